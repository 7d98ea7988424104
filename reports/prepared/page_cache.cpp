// Live pages rebuilt from their elements, the cache that keeps the most recently used
// ones, and page sizes read without building pages.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/components/string_list.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

constexpr long double kCachePixelsPerMillimetre = 3.77953L;

int32_t CachedSourceIndex(StringView name) {
  if (name.size() <= 4) return -1;
  const StringView digits = name.substr(4, 5);
  int32_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

void PrefetchBytes(const void* at, size_t size) {
  for (size_t offset = 0; offset < size; offset += 64)
    __builtin_prefetch(static_cast<const char*>(at) + offset);
}

// The elements of a page read at random are out of the processor's caches, each reached
// through its parent's list. While element `i` is read, those after it are fetched a
// level a step: the element four ahead, the list of the one three ahead, the children of
// the one two ahead, the texts of the next one and of its children (a few of them).
void PrefetchElementsAfter(foundation::XMLItem* const* elements, int32_t count, int32_t i) {
  constexpr int32_t kChildrenAhead = 8;
  using foundation::XMLItem;
  if (i + 4 < count) PrefetchBytes(elements[i + 4], sizeof(XMLItem));
  if (i + 3 < count) __builtin_prefetch(elements[i + 3]->Items());
  if (i + 2 < count) {
    const XMLItem& e = *elements[i + 2];
    for (int32_t j = 0; j < e.Count() && j < kChildrenAhead; ++j)
      PrefetchBytes(e.Items()[j], sizeof(XMLItem));
  }
  if (i + 1 < count) {
    const XMLItem& e = *elements[i + 1];
    __builtin_prefetch(e.Text().data());
    for (int32_t j = 0; j < e.Count() && j < kChildrenAhead; ++j)
      __builtin_prefetch(e.Items()[j]->Text().data());
  }
}

// Texts compared as bytes: a source's text is checked before each of its objects is read.
bool SameSourceText(StringView a, StringView b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

}  // namespace

PreviewPages::SourceObject& PreviewPages::PreparedSource(const Component& source) {
  SourceObject& record = preparedSources_[&source];
  // Every BaseName answers the object's own base name when it has one: compared in place.
  if (const String& own = source.OwnBaseName(); !own.empty()) {
    if (!record.Prepared || !SameSourceText(record.Prepared->Text(), own))
      record.Prepared = XMLSerializer::PrepareAttributes(own);
    return record;
  }
  String text = source.BaseName();
  if (!record.Prepared || !SameSourceText(record.Prepared->Text(), text))
    record.Prepared = XMLSerializer::PrepareAttributes(std::move(text));
  return record;
}

void PreviewPages::FillObjects(foundation::XMLItem& item, Component& parent,
                               XMLSerializer& serializer, std::vector<SourceOfName>& names) {
  const int32_t count = item.Count();
  foundation::XMLItem* const* elements = item.Items();
  // The parent's child list grows once, not step by step.
  ObjectsNotifyList& children = parent.Objects();
  if (children.Capacity() < children.Count() + count)
    children.SetCapacity(children.Count() + count);
  PrefetchBytes(elements, static_cast<size_t>(std::min(count, 64)) * sizeof(elements[0]));
  for (int32_t i = 0; i < count; ++i) {
    foundation::XMLItem& element = *elements[i];
    PrefetchElementsAfter(elements, count, i);
    // A page repeats a few names: each is looked up and its source's text checked once.
    const StringView name = element.Name();
    auto known = std::find_if(names.begin(), names.end(),
                              [name](const SourceOfName& n) { return n.Name == name; });
    Component* source = nullptr;
    SourceObject* record = nullptr;
    if (known != names.end()) {
      source = known->Source;
      record = known->Record;
    } else {
      source = SourceOf(element);
      record = source ? &PreparedSource(*source) : nullptr;
      if (names.size() < 32) names.push_back({name, source, record});
    }
    // Each object is read as by a serializer of its own: references are found from the
    // object itself, and no message of one object stays for the next.
    serializer.SetOwner(nullptr);
    serializer.Errors().Clear();
    // The source's text is read once for all the objects made from it.
    Component* object =
        record ? serializer.ReadComponentStr(nullptr, *record->Prepared, element.Text())
               : serializer.ReadComponentStr(nullptr, element.Name() + u" " + element.Text());
    if (!object) continue;
    // The source's text names the object already, as a rule.
    if (source && object->Name() != source->Name()) object->SetName(source->Name());
    View* view = nullptr;
    CustomMemoView* memo = nullptr;
    ReportComponent* rc = nullptr;
    bool cachedView = true;  // TakeCachedGraphic asks the view itself
    if (record && record->Type && typeid(*object) == *record->Type) {
      // An object of the type met before: what it is is known.
      view = record->View ? static_cast<View*>(object) : nullptr;
      memo = record->Memo ? static_cast<CustomMemoView*>(object) : nullptr;
      rc = record->ReportComponent ? static_cast<ReportComponent*>(object) : nullptr;
      cachedView = record->CachedView;
    } else {
      view = dynamic_cast<View*>(object);
      memo = dynamic_cast<CustomMemoView*>(object);
      rc = view ? view : dynamic_cast<ReportComponent*>(object);
      if (record) {
        record->Type = &typeid(*object);
        record->View = view != nullptr;
        record->Memo = memo != nullptr;
        record->ReportComponent = rc != nullptr;
        record->CachedView = dynamic_cast<ICachedView*>(object) != nullptr;
      }
    }
    if (view) {
      if (cachedView) TakeCachedGraphic(*view, buildGraphicState_);
      if (!view->Style().empty())
        view->ApplyStyle(IsStylesActive() ? Styles().Find(view->Style()) : nullptr);
      if (memo) memo->ApplyPreviewHighlight();
    }
    if (rc && PostProcessor().LoadValue(rc, view)) continue;  // a suppressed duplicate, freed by it
    object->SetParent(&parent);
    object->SetSerializedItem(&element);
    FillObjects(element, *object, serializer, names);
    object->UpdateBounds(false);
  }
}

ReportPage* PreviewPages::GetPage(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  const size_t insertAt = lockedPage_ ? 1 : 0;
  const bool running = Engine() && Engine()->Running;
  if (!running) {
    for (size_t i = 0; i < pageCache_.size(); ++i) {
      if (pageCache_[i].Index != index) continue;
      ReportPage* hit = pageCache_[i].Page.get();
      if (hit != lockedPage_ && pageCache_.size() > 1 && i != insertAt)
        std::swap(pageCache_[i], pageCache_[insertAt]);
      return hit;
    }
  }
  std::lock_guard build(buildMutex_);
  foundation::XMLItem& item = *PageItemToRead(index);
  if (!IsWholePage(item.Name()) && signaturePages_.Active() &&
      signaturePages_.IsContaine(item.Name()))
    return nullptr;
  // The pages go before the page is built, which then takes the memory they held.
  MakeRoomInCache(index);
  return InsertInCache(index, BuildPage(item, running, cachedGraphicState_));
}

void PreviewPages::LoadToRead(foundation::XMLItem& item) {
  if (item.Unloadable() && !item.Loaded()) xmlDoc_->LoadItem(item);
}

void PreviewPages::UnloadRead(foundation::XMLItem& item) {
  if (UseFileCache() && item.Unloadable() && item.Loaded()) xmlDoc_->UnloadItem(item);
}

void PreviewPages::MakeRoomInCache(int32_t index) {
  // The least recently used pages go until the cache holds PagesInCache with the page
  // read; the locked page stays beside it.
  const size_t insertAt = lockedPage_ ? 1 : 0;
  const size_t limit = std::max(
      static_cast<size_t>(std::max(Report() ? Report()->GetPreviewOptions().PagesInCache : 50, 0)),
      insertAt + 1);
  while (pageCache_.size() >= limit) {
    const int32_t evicted = pageCache_.back().Index;
    if (UseFileCache() && evicted >= 0 && evicted < Count() && evicted != index) {
      foundation::XMLItem* e = PagesItem().GetItems(evicted);
      const bool stillCached = std::any_of(pageCache_.begin(), pageCache_.end() - 1,
                                           [&](const auto& c) { return c.Index == evicted; });
      if (e->Unloadable() && e->Loaded() && !stillCached) xmlDoc_->UnloadItem(*e);
    }
    ForgetHover();  // the hovered object may have lived on the evicted page
    pageCache_.pop_back();
  }
}

ReportPage* PreviewPages::InsertInCache(int32_t index, std::unique_ptr<ReportPage> page) {
  ReportPage* result = page.get();
  pageCache_.insert(pageCache_.begin() + (lockedPage_ ? 1 : 0), CachedPage{index, std::move(page)});
  return result;
}

std::unique_ptr<ReportPage> PreviewPages::BuildPage(foundation::XMLItem& item, bool running,
                                                    CachedGraphicType pictures) {
  buildGraphicState_ = pictures;
  const bool whole = IsWholePage(item.Name());
  std::unique_ptr<ReportPage> page;
  uint64_t serial = 0;
  if (whole) {
    const bool dotMatrix = core::AsciiEqualsIgnoreCase(item.Name(), u"TrpDMPPage");
    // Read outside the report, whose names the page's repeated object names would clash
    // with, then moved onto a page of the report.
    std::unique_ptr<ReportPage> read(dotMatrix ? new DMPPage(nullptr)
                                               : ReportPage::CreateInPreview(nullptr, nullptr));
    XMLSerializer serializer;
    serializer.SetSerializeState(SerializeState::PreviewPages);
    serializer.SetOldFormat(xmlDoc_->OldVersion());
    // Objects of one name repeat on a page: each element is an object of its own.
    serializer.SetSerializeNamesState(SerializeNamesState::NeverSerialize);
    serializer.ReadRootComponent(*read, &item);
    page.reset(dotMatrix ? new DMPPage(nullptr) : ReportPage::CreateInPreview(nullptr, Report()));
    page->Assign(*read);
    page->SetName(read->Name());
    page->SetCompositeIndex(read->CompositeIndex());
    while (read->ObjectCount() > 0) read->ObjectAt(0)->SetParent(page.get());
  } else {
    ReportPage* source = SourcePage(CachedSourceIndex(item.Name()));
    if (source && dynamic_cast<DMPPage*>(source))
      page = std::make_unique<DMPPage>(nullptr);
    else
      page.reset(ReportPage::CreateInPreview(nullptr, Report()));
    if (source && !running) {
      // The source page's written form is read into each page built from it.
      const auto at = static_cast<size_t>(CachedSourceIndex(item.Name()));
      if (writtenSources_.size() <= at) writtenSources_.resize(at + 1);
      WrittenSource& written = writtenSources_[at];
      if (!written.Document) {
        written.Document = Component::WrittenForPrepared(*source);
        const foundation::XMLItem& root = written.Document->Root();
        written.Text = XMLSerializer::PrepareAttributes(root.Name() + u" " + root.Text());
        written.Serial = ++writtenSerials_;
      }
      serial = written.Serial;
      page->AssignWritten(*written.Document, written.Text.get());
      page->SetName(source->Name());
    } else if (source) {
      page->AssignToPrepared(source);
      page->SetName(source->Name());
    }
    if (item.Text().size() > 10) {
      XMLSerializer serializer;
      serializer.XMLToObj(item.Text(), *page);
    }
    XMLSerializer objects;
    objects.SetSerializeState(SerializeState::PreviewPages);
    std::vector<SourceOfName> names;
    FillObjects(item, *page, objects, names);
  }
  page->AlignChildren(false, page->MirrorMode);
  PostProcessor().ResetSuppressed();
  lastBuilt_.Page = page.get();
  lastBuilt_.Serial = serial;
  if (serial && item.Text().size() > 10)
    lastBuilt_.Text = item.Text();
  else
    lastBuilt_.Text.clear();
  return page;
}

core::Point PreviewPages::GetPageSize(int32_t index) {
  if (index < 0 || index >= Count()) return {};
  std::lock_guard build(buildMutex_);
  const foundation::XMLItem& item = *PagesItem().GetItems(index);
  const auto pixels = [](long double v) {
    return static_cast<int32_t>(std::lround(static_cast<double>(v)));
  };
  if (IsWholePage(item.Name())) {
    ReportPage* page = GetPage(index);
    return page ? core::Point{pixels(page->Width()), pixels(page->Height())} : core::Point{};
  }
  core::Point size;
  if (ReportPage* source = SourcePage(CachedSourceIndex(item.Name())))
    size = {pixels(source->Width()), pixels(source->Height())};
  if (item.Text().size() > 10) {
    const String width = item.GetProp(u"PaperWidth"), height = item.GetProp(u"PaperHeight");
    if (!width.empty()) size.X = pixels(foundation::TextToFloat(width) * kCachePixelsPerMillimetre);
    if (!height.empty())
      size.Y = pixels(foundation::TextToFloat(height) * kCachePixelsPerMillimetre);
  }
  return size;
}

void PreviewPages::ClearPageCache() {
  std::lock_guard build(buildMutex_);
  // The preview paints none of the pages being freed.
  CustomPreview* preview = Report() ? Report()->Preview() : nullptr;
  if (preview) preview->Lock();
  struct Unlock {
    CustomPreview* Preview;
    ~Unlock() {
      if (Preview) Preview->Unlock(false);
    }
  } unlock{preview};
  CachedPage locked;
  std::vector<CachedPage> cache;
  cache.swap(pageCache_);
  for (auto& entry : cache) {
    if (lockedPage_ && entry.Page.get() == lockedPage_) {
      locked = std::move(entry);
      continue;
    }
    const bool lockedIndex = locked.Page && locked.Index == entry.Index;
    if (UseFileCache() && !lockedIndex && entry.Index >= 0 && entry.Index < Count()) {
      foundation::XMLItem* item = PagesItem().GetItems(entry.Index);
      entry.Page.reset();
      if (item->Unloadable() && item->Loaded()) xmlDoc_->UnloadItem(*item);
    }
    entry.Page.reset();
  }
  if (locked.Page) pageCache_.push_back(std::move(locked));
  ForgetHover();
  RefreshPages();
}

void PreviewPages::LockPage() {
  if (pageCache_.empty()) return;
  lockedPage_ = pageCache_.front().Page.get();
}

void PreviewPages::DropPageCache() {
  lockedPage_ = nullptr;
  pageCache_.clear();
}

}  // namespace qv::report
