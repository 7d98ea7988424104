// The post-processing dictionary: recording, deferred values, duplicates and its file
// form.
#include "reports/model/postprocess/post_processor.h"

#include <algorithm>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Records the text each report object produces and fills in texts that are known only when a later
// event happens. PostProcessor::Add stores a value under the object's case-folded name and, for a
// deferred mode, puts the item on the waiting list. ProcessExpressions or ProcessObject then
// raises the processing flag, lets the template object recompute the item and takes it off that
// list. While the flag is up, GetItem also answers unready texts and SetItem marks what it writes
// as ready. The group and data levels kept here decide which waiting items an ending group or data
// run concerns.
const pc::EnumInfo& ProcessAtModeInfo() {
  // The names stand in the order of the ProcessAtMode enumerators, so position 0 is paDefault. A
  // new mode needs its name at the same position.
  static const pc::EnumInfo info{
      u"TrpProcessAtMode",
      {u"paDefault", u"paReportFinished", u"paReportPageFinished", u"paPageFinished",
       u"paColumnFinished", u"paDataFinished", u"paGroupFinished", u"paCustom"}};
  return info;
}

}  // namespace

const pc::ClassInfo& ObjectProcessing::StaticClassInfo() {
  using P = ObjectProcessing;
  static const pc::ClassInfo info(
      u"TrpObjectProcessing", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Enumeration(u"ProcessAt", ProcessAtModeInfo(), &P::ProcessAt,
                       pc::FieldSetter<&P::ProcessAt>)
          .Default(0)
          .Integer(u"GroupLevel", &P::GroupLevel, pc::FieldSetter<&P::GroupLevel>)
          .Default(0)
          .Take());
  return info;
}

void ObjectProcessing::Assign(const pc::Persistent& source) {
  // A source of another class is ignored and leaves both fields as they were.
  if (const auto* s = dynamic_cast<const ObjectProcessing*>(&source)) {
    ProcessAt = s->ProcessAt;
    GroupLevel = s->GroupLevel;
  }
}

// ---- values of one object

int32_t MacrosItem::AddObject(const String& text, bool ready, bool suppress) {
  // With suppress, the texts A, A, B get the indexes 0, 0, 1. If NeedReset is raised before the
  // second A, that A is appended as well and the indexes become 0, 1, 2. The flag drops on the
  // append, so one reset breaks one run of equal values.
  if (suppress && !values_.empty() && !NeedReset && values_.back() == text) return Count() - 1;
  values_.push_back(text);
  ready_.push_back(ready ? 1 : 0);
  NeedReset = false;
  return Count() - 1;
}

void MacrosItem::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count())
    throw core::Exception(core::Format(u"List index out of bounds (%s)", {core::IntToStr(index)}));
}

String MacrosItem::GetItem(int32_t index) const {
  CheckIndex(index);
  // An item without a Parent, as LoadFromXML makes them, depends on the ready flag alone.
  if (ready_[static_cast<size_t>(index)] || (Parent && Parent->Processing()))
    return values_[static_cast<size_t>(index)];
  return String();
}

void MacrosItem::SetItem(int32_t index, const String& text) {
  CheckIndex(index);
  values_[static_cast<size_t>(index)] = text;
  // Outside a processing pass the text changes but the flag keeps its state, so a deferred value
  // stays hidden from GetItem.
  if (Parent && Parent->Processing()) ready_[static_cast<size_t>(index)] = 1;
}

bool MacrosItem::IsReady(int32_t index) const {
  CheckIndex(index);
  return ready_[static_cast<size_t>(index)] != 0;
}

// ---- the dictionary

PostProcessor::PostProcessor() = default;
PostProcessor::~PostProcessor() = default;

MacrosItem* PostProcessor::NewItem(StringView name) {
  auto item = std::make_unique<MacrosItem>();
  item->name_ = String(name);
  MacrosItem* raw = item.get();
  // This assignment would destroy an item already stored under the folded name, and processList_
  // may still point to it. Callers therefore ask GetMacroList first.
  items_[platform::text::FoldCase(name)] = std::move(item);
  return raw;
}

MacrosItem* PostProcessor::GetMacroList(StringView objectName) const {
  if (items_.empty()) return nullptr;  // no name to fold: pages read objects by the thousand
  const auto it = items_.find(platform::text::FoldCase(objectName));
  return it == items_.end() ? nullptr : it->second.get();
}

int32_t PostProcessor::Add(StringView bandName, StringView objectName, const String& content,
                           ProcessAtMode mode, View* templateObject, bool suppress, bool blank) {
  MacrosItem* item = GetMacroList(objectName);
  if (!item) {
    item = NewItem(objectName);
    // These fields are fixed by the first value recorded for the name. Later calls with another
    // mode or template object do not change them.
    item->ProcessAt = mode;
    item->BaseComponent = templateObject;
    item->GroupLevel = groupLevel_;
    item->DataLevel = dataLevel_;
    item->Parent = this;
  }
  // The first band name that is not empty stays; ResetDuplicates matches against it.
  if (!bandName.empty() && item->BandName.empty()) item->BandName = String(bandName);
  const int32_t before = item->Count();
  const int32_t index =
      item->AddObject(content, item->ProcessAt == ProcessAtMode::Default, suppress);
  // A suppressed duplicate adds no slot, so it must neither be blanked nor put the item on the
  // waiting list again.
  const bool appended = item->Count() > before;
  // The slot stays and just its text is emptied, so the returned index remains valid.
  if (appended && blank) item->values_.back().clear();
  if (item->ProcessAt != ProcessAtMode::Default && appended &&
      (processList_.empty() || processList_.back() != item))
    processList_.push_back(item);
  return index;
}

bool PostProcessor::LoadValue(ReportComponent* component) {
  return LoadValue(component, dynamic_cast<View*>(component));
}

bool PostProcessor::LoadValue(ReportComponent* component, View* view) {
  if (!component) return false;
  // Runs before the name test so that unnamed views are updated too.
  if (view) view->UpdateMacroValues(*this);
  if (component->Name().empty()) return false;
  MacrosItem* item = GetMacroList(component->Name());
  bool result = false;
  if (item && view) result = view->LoadContentFromDictionary(nullptr, *item);
  // After a true result the caller's pointer is dead.
  if (result) delete component;
  return result;
}

void PostProcessor::ProcessItem(MacrosItem& item, Report* report) {
  if (item.BaseComponent) item.BaseComponent->ProcessDictionary(item, report, *this);
}

void PostProcessor::ProcessExpressions(Report* report, StringView, ProcessAtMode mode) {
  // Cleared on every path: a value computed while the flag stays set would read as
  // final ever after.
  struct ProcessingScope {
    bool& flag;
    explicit ProcessingScope(bool& f) : flag(f) { flag = true; }
    ~ProcessingScope() { flag = false; }
  } scope(processing_);
  for (size_t i = 0; i < processList_.size();) {
    MacrosItem* item = processList_[i];
    bool qualifies = item->ProcessAt != ProcessAtMode::Default && item->ProcessAt == mode;
    // Data run by data run: with dataLevel_ at 2, an item first recorded at level 1 keeps waiting
    // until the level is back at 1.
    if (qualifies && mode == ProcessAtMode::DataFinished) qualifies = item->DataLevel == dataLevel_;
    if (qualifies && mode == ProcessAtMode::GroupFinished) {
      const int32_t level =
          item->BaseComponent ? item->BaseComponent->GetProcessing().GroupLevel : 0;
      // A template GroupLevel of 2 matches when groupLevel_ is 2. With 0, an item first recorded
      // at level 1 matches when groupLevel_ is 1.
      qualifies = level == groupLevel_ || (level == 0 && item->GroupLevel == groupLevel_);
    }
    if (!qualifies) {
      ++i;
      continue;
    }
    ProcessItem(*item, report);
    // The next item moves into slot i, so i is not advanced. If ProcessItem throws, the item is
    // still on the list.
    processList_.erase(processList_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The level drops after the loop because the comparisons above need the level of the group that
  // is ending.
  if (mode == ProcessAtMode::GroupFinished) LeaveGroup();
}

void PostProcessor::ProcessObject(Report* report, View* component) {
  const auto it = std::find_if(processList_.begin(), processList_.end(), [&](MacrosItem* m) {
    return m->ProcessAt != ProcessAtMode::Default && m->BaseComponent == component;
  });
  if (it == processList_.end()) return;
  MacrosItem* item = *it;
  processing_ = true;
  try {
    ProcessItem(*item, report);
  } catch (...) {
    processing_ = false;
    throw;
  }
  processing_ = false;
  // The item is searched again because an Add during the recompute could grow the list and
  // invalidate the first iterator.
  processList_.erase(std::find(processList_.begin(), processList_.end(), item));
}

void PostProcessor::ResetDuplicates(StringView bandName) {
  // An empty band name marks the items of all bands.
  for (auto& [key, item] : items_)
    if (bandName.empty() || item->BandName == bandName) item->NeedReset = true;
}

void PostProcessor::ResetSuppressed() {
  for (auto& [key, item] : items_) {
    item->LastIndex = -1;
    item->Component = nullptr;
  }
}

void PostProcessor::Clear() {
  // The waiting list holds plain pointers into items_, so it is emptied before the items are
  // destroyed.
  processList_.clear();
  items_.clear();
  groupLevel_ = 0;
  dataLevel_ = 0;
}

void PostProcessor::SaveToXML(foundation::XMLItem& element) const {
  std::vector<const MacrosItem*> sorted;
  sorted.reserve(items_.size());
  for (const auto& [key, item] : items_) sorted.push_back(item.get());
  // The hash map has no defined order; sorting by name keeps the output steady. Ready flags are
  // not written.
  std::sort(sorted.begin(), sorted.end(), [](const MacrosItem* a, const MacrosItem* b) {
    return platform::text::CompareText(a->Name(), b->Name()) < 0;
  });
  for (const MacrosItem* item : sorted) {
    foundation::XMLItem* child = element.Add(item->Name());
    for (const String& value : item->values_) child->Add(u"i")->SetProp(u"cnt", value);
  }
}

void PostProcessor::LoadFromXML(foundation::XMLItem& element) {
  for (int32_t i = 0; i < element.Count(); ++i) {
    const foundation::XMLItem* child = element.GetItems(i);
    MacrosItem* item = GetMacroList(child->Name());
    // An item that already exists is extended, so loaded values follow its present ones.
    // Suppression is off below so that equal neighbours keep separate indexes.
    if (!item) item = NewItem(child->Name());
    for (int32_t j = 0; j < child->Count(); ++j)
      item->AddObject(child->GetItems(j)->GetProp(u"cnt"), true, false);
  }
  element.Clear();
}

}  // namespace qv::report
