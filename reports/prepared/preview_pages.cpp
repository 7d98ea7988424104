// The prepared-pages store: source pages and the dictionary, page and object elements
// written by the engine, cut and paste by position, the last Y, passes, page sizes and
// columns, and the editing of prepared pages.
#include "reports/prepared/preview_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/picture_cache.h"

namespace qv::report {

namespace {

// Divides a size in report units to give millimetres: 793.7013 / 3.77953 = 210.
constexpr long double kPixelsPerMillimetre = 3.77953L;

// Formats with the user's decimal separator. The value is narrowed to double first, so digits
// beyond double precision are lost.
String StoreFloatText(long double value) {
  return core::FloatToStr(static_cast<double>(value),
                          platform::text::UserFormatSettings().DecimalSeparator);
}

// A number attribute; `fallback` when the element lacks it.
long double StoreFloatProp(const foundation::XMLItem& item, StringView name, long double fallback) {
  // An attribute is absent when the object did not differ from its source, so GetLastY passes the
  // source band's own value as the fallback, while PasteObjects passes 0.
  if (!item.PropExists(name)) return fallback;
  return foundation::TextToFloat(item.GetProp(name));
}

// A new object of `source`'s class outside every tree (null when the class cannot make
// one).
Component* NewOfClass(const Component& source) {
  // The class information hands back a raw object the caller owns. If it is not a Component it is
  // deleted here, and deleting null does nothing.
  platform::components::Persistent* made = source.GetClassInfo().Create(nullptr);
  auto* copy = dynamic_cast<Component*>(made);
  if (!copy) delete made;
  return copy;
}

// A copy of `from` and, depth first, of its preview-visible children; every template
// object is listed with its copy (null for those not copied) in that order.
void CopyPreviewVisible(Component& from, Component& to,
                        std::vector<std::pair<Component*, Component*>>& pairs) {
  for (int32_t i = 0; i < from.ObjectCount(); ++i) {
    Component* child = from.ObjectAt(i);
    Component* copy = nullptr;
    if (child->RfComponentStyle().Has(ComponentStyleFlag::PreviewVisible))
      copy = NewOfClass(*child);
    if (copy) {
      copy->SetParent(&to);
      copy->AssignToDict(child);
      copy->SetName(child->Name());
    }
    // Listed before its children are visited, so a parent's pair precedes the pairs below it. The
    // null entries matter too: AddSourcePage calls AddSourceObjects on every object that got no
    // copy.
    pairs.emplace_back(child, copy);
    if (copy) {
      CopyPreviewVisible(*child, *copy, pairs);
    } else {
      // Objects below one that is not copied are not copied either.
      std::vector<Component*> stack{child};
      while (!stack.empty()) {
        Component* c = stack.back();
        stack.pop_back();
        for (int32_t j = c->ObjectCount() - 1; j >= 0; --j) {
          pairs.emplace_back(c->ObjectAt(j), nullptr);
          stack.push_back(c->ObjectAt(j));
        }
      }
    }
  }
}

// One lower-case letter to start an alias with: a base name of "Memo" gives "m", an empty one
// gives "o". Only A to Z are lowered; any other first character is kept as it is.
String AliasBaseOf(const Component& copy) {
  const String base = copy.BaseName();
  if (base.empty()) return u"o";
  char16_t c = base[0];
  if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return String(1, c);
}

}  // namespace

PreviewPages::PreviewPages(report::Report* report)
    : CustomPreviewPages(report),
      dictionary_(std::make_unique<report::Dictionary>()),
      xmlDoc_(std::make_unique<foundation::XMLDocument>()),
      pictureCache_(std::make_unique<report::PictureCache>()) {
  xmlDoc_->Root().SetName(u"preparedreport");
}

// Live pages are freed here while every member still exists. Left to member destruction,
// pageCache_ would go only after the mutexes, which are declared later and so destroyed earlier.
PreviewPages::~PreviewPages() {
  DropPageCache();
}

// Strips spaces only, not tabs or line ends; a text of nothing but spaces becomes empty.
String PreviewPages::TrimLeadingBlank(String text) {
  size_t start = 0;
  while (start < text.size() && text[start] == u' ') ++start;
  text.erase(0, start);
  return text;
}

bool PreviewPages::IsWholePage(StringView name) {
  return core::AsciiEqualsIgnoreCase(name, u"TrpReportPage") ||
         core::AsciiEqualsIgnoreCase(name, u"TrpDMPPage");
}

std::unique_ptr<ReportPage> PreviewPages::NewSourcePage(bool dotMatrix, report::Report* report) {
  if (dotMatrix) return std::make_unique<DMPPage>(nullptr);
  return std::unique_ptr<ReportPage>(ReportPage::CreateInPreview(nullptr, report));
}

foundation::XMLItem& PreviewPages::Section(StringView name) {
  return *xmlDoc_->Root().FindItem(name);
}

int32_t PreviewPages::Count() {
  // Uses Find rather than Section, because Section would add an empty "previewpages" element
  // merely for being asked.
  const int32_t at = xmlDoc_->Root().Find(u"previewpages");
  return at < 0 ? 0 : xmlDoc_->Root().GetItems(at)->Count();
}

ReportPage* PreviewPages::SourcePage(int32_t index) const {
  return index >= 0 && index < SourcePageCount() ? sourcePages_[static_cast<size_t>(index)].get()
                                                 : nullptr;
}

foundation::XMLItem* PreviewPages::PageItemToRead(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  foundation::XMLItem* item = PagesItem().GetItems(index);
  // Children of an unloaded element are not in memory, so the element is loaded before anyone gets
  // to see it.
  if (item->Unloadable() && !item->Loaded()) xmlDoc_->LoadItem(*item);
  return item;
}

foundation::XMLItem* PreviewPages::PageItem(int32_t index) {
  foundation::XMLItem* item = PageItemToRead(index);
  if (item) item->SetModified(true);  // unloaded again, it is written anew
  return item;
}

Component* PreviewPages::SourceOf(const foundation::XMLItem& item) const {
  return dictionary_->GetObject(item.Name());
}

bool PreviewPages::UseFileCache() const {
  return Report() && Report()->GetEngineOptions().UseFileCache;
}

bool PreviewPages::InFinalOfDoublePass() const {
  return Engine() && Engine()->FinalPass && Engine()->DoublePass();
}

// ---- run bracket ---------------------------------------------------------------------

void PreviewPages::Clear() {
  // The order matters: the hovered view belongs to a live page, and live pages point into the
  // elements and depend on the source pages. Hover goes first, then live pages, then sources and
  // document.
  ForgetHover();
  DropPageCache();
  // Keyed by the address of a source component, so entries must not outlive sourcePages_: a later
  // component could be given the same address.
  preparedSources_.clear();
  writtenSources_.clear();
  sourcePages_.clear();
  xmlDoc_->Clear();
  dictionary_->Clear();
  PostProcessor().Clear();
  pictureCache_->Clear();
  // With -1 there is no current page: CurrentPageItem returns null and the writing methods do
  // nothing until AddPage moves on to page 0.
  CurPage = -1;
  xmlSize_ = 0;
  lastY_ = 0;
  // Pointed into the tree that was just cleared; AddPage fetches it again.
  pagesItem_ = nullptr;
  firstPageIndex_ = -1;
  firstObjectIndex_ = firstOutlineIndex_ = 0;
  logicalPageN_ = 0;
  ResetOutline();
  ClearStyles();
  SetWatermarks(nullptr);
  compositeIndex_ = 0;
  RefreshPages();
}

void PreviewPages::ResetOutline() {
  if (Outline()) Outline()->CurItem = nullptr;
}

void PreviewPages::Initialize() {
  if (!Report()) return;
  xmlDoc_->SetTempDir(Report()->GetEngineOptions().TempDir);
  Report()->InternalOnProgressStart(ProgressType::ptRunning);
  // The first run on an empty store keeps index 0. A second run that finds pages moves to 1, which
  // is also what makes IsCompositeReport true.
  if (Count() > 0) ++compositeIndex_;
  // The run's pages carry the composite index, so each report part keeps its own.
  Report()->GetWatermarks().UpdatePreviewPagesCollection(OwnWatermarks(), compositeIndex_, false,
                                                         Count());
}

void PreviewPages::BeginPass() {
  // Marks where this run's output starts, for ClearFirstPassPages to cut back to. With 3 pages
  // present the mark is 2, together with that page's object count and the number of top-level
  // outline entries. An empty store gives -1, for which PageItem returns null and the other two
  // marks are left alone.
  firstPageIndex_ = Count() - 1;
  if (foundation::XMLItem* last = PageItem(firstPageIndex_)) {
    firstObjectIndex_ = last->Count();
    if (auto* outline = dynamic_cast<report::Outline*>(Outline()))
      firstOutlineIndex_ = outline->Root().Count();
  }
  ResetLogicalPageNumber();
}

void PreviewPages::ClearFirstPassPages() {
  ForgetHover();
  DropPageCache();
  auto* outline = dynamic_cast<report::Outline*>(Outline());
  // Nothing preceded this run, so whole sections are emptied. Anchors and logical page numbers are
  // spared because the final pass reads what the first one collected.
  if (firstPageIndex_ < 0) {
    foundation::XMLItem& root = xmlDoc_->Root();
    for (int32_t i = 0; i < root.Count(); ++i) {
      foundation::XMLItem* child = root.GetItems(i);
      if (core::AsciiEqualsIgnoreCase(child->Name(), u"anchors") ||
          core::AsciiEqualsIgnoreCase(child->Name(), u"logicalpagenumbers"))
        continue;
      child->Clear();
    }
  } else {
    // Earlier output exists and the run may have added to its last page. With marks 2 and 14, page
    // 2 keeps objects 0 to 13, pages from 3 on are deleted, and the outline is cut back in the
    // same way.
    if (foundation::XMLItem* page = PageItem(firstPageIndex_))
      while (page->Count() > firstObjectIndex_) page->DeleteItem(page->Count() - 1);
    foundation::XMLItem& pages = PagesItem();
    while (pages.Count() > firstPageIndex_ + 1) pages.DeleteItem(pages.Count() - 1);
    if (outline) {
      foundation::XMLItem& root = outline->Root();
      while (root.Count() > firstOutlineIndex_) root.DeleteItem(root.Count() - 1);
    }
  }
  // The current outline entry may be one of those just deleted. Once it is null, the outline
  // starts again from its root.
  ResetOutline();
  ResetLogicalPageNumber();
  // AddPage increments CurPage before using it, so the next page lands just after the mark.
  CurPage = firstPageIndex_;
  xmlSize_ = 0;
}

void PreviewPages::Finish() {
  CustomPreviewPages::Finish();
  lastY_ = 0;
  ClearPageCache();
  writtenSources_.clear();
  // The links between template objects and their copies hold while the run lasts; the
  // template may be reloaded afterwards, so neither side keeps a pointer to the other.
  for (auto& source : sourcePages_) {
    // The page link runs one way: AddSourcePage sets none on the template page, so only the copy
    // has one to clear.
    source->SetOriginalComponent(nullptr);
    std::vector<Component*> stack{source.get()};
    while (!stack.empty()) {
      Component* c = stack.back();
      stack.pop_back();
      for (int32_t i = 0; i < c->ObjectCount(); ++i) {
        Component* copy = c->ObjectAt(i);
        if (Component* original = copy->OriginalComponent()) {
          // A template object holds one link, overwritten each time it is copied, so it is cleared
          // only if it still names this copy.
          if (original->OriginalComponent() == copy) original->SetOriginalComponent(nullptr);
          copy->SetOriginalComponent(nullptr);
        }
        stack.push_back(copy);
      }
    }
  }
  if (Report()) Report()->InternalOnProgressStop(ProgressType::ptRunning);
}

// ---- source pages --------------------------------------------------------------------

void PreviewPages::AddSourcePage(Page* page) {
  auto* reportPage = dynamic_cast<ReportPage*>(page);
  if (!reportPage) return;
  writtenSources_.clear();
  std::unique_ptr<ReportPage> copy =
      NewSourcePage(dynamic_cast<DMPPage*>(page) != nullptr, Report());
  copy->AssignToDict(reportPage);
  copy->SetName(reportPage->Name());
  std::vector<std::pair<Component*, Component*>> pairs;
  CopyPreviewVisible(*reportPage, *copy, pairs);
  copy->SetCompositeIndex(compositeIndex_);
  copy->SetOriginalComponent(reportPage);
  // Stored before aliases are made: the key prefix uses SourcePageCount() - 1 as this page's
  // index, and AddToSourcePage works on the last source page. The first page's objects get keys
  // such as "Page0.Memo1".
  sourcePages_.push_back(std::move(copy));
  const String prefix = u"Page" + core::IntToStr(SourcePageCount() - 1) + u".";
  XMLSerializer serializer;
  serializer.SetSerializeState(SerializeState::PreviewDictionary);
  for (auto& [original, made] : pairs) {
    if (!made) {
      original->AddSourceObjects();
      continue;
    }
    // Both directions are used: WriteObject goes from the template object to its copy to take
    // differences, while BandExists goes from the copy back to the template band.
    made->SetOriginalComponent(original);
    original->SetOriginalComponent(made);
    // Must be read before SetBaseName below, which replaces the base name with the object's
    // serialized text.
    const String base = dynamic_cast<Band*>(made) ? String(u"b") : AliasBaseOf(*made);
    const String alias = dictionary_->AddUnique(base, prefix + made->Name(), made);
    if (auto* memo = dynamic_cast<CustomMemoView*>(made)) {
      // The data binding is dropped before the copy is serialized, so the prepared form names no
      // data set or field.
      memo->SetDataSet(nullptr);
      memo->SetDataField(String());
    }
    made->SetBaseName(serializer.WriteComponentStr(*made));
    made->SetAliasName(alias);
    original->SetAliasName(alias);
  }
}

void PreviewPages::AddToSourcePage(Component* component) {
  // Needs an earlier AddSourcePage. Without one the component gets no alias here, and WriteObject
  // writes an object without an alias in full under its class name.
  if (!component || sourcePages_.empty()) return;
  ReportPage& source = *sourcePages_.back();
  Component* copy = NewOfClass(*component);
  if (!copy) return;
  copy->SetParent(&source);
  copy->AssignToDict(component);
  // Several objects made during a run may share a name, and the name is part of the dictionary
  // key.
  copy->CreateUniqueName();
  const String alias = dictionary_->AddUnique(
      AliasBaseOf(*copy), u"Page" + core::IntToStr(SourcePageCount() - 1) + u"." + copy->Name(),
      copy);
  // WriteObject stores such objects with AllDiff, which does not rest on a serialized base text,
  // so the class name is enough here.
  if (copy->RfComponentStyle().Has(ComponentStyleFlag::DefaultDiff)) {
    copy->SetBaseName(copy->ClassName());
  } else {
    XMLSerializer serializer;
    serializer.SetSerializeState(SerializeState::PreviewDictionary);
    copy->SetBaseName(serializer.WriteComponentStr(*copy));
  }
  component->SetOriginalComponent(copy);
  component->SetAliasName(alias);
  copy->SetAliasName(alias);
}

// ---- pages and objects ---------------------------------------------------------------

void PreviewPages::UnloadPages() {
  // Starts at the page before the last, so the last page stays loaded. Reaching an element that is
  // already unloaded ends the walk. A page that is locked or not unloadable is passed over without
  // ending it.
  for (int32_t i = Count() - 2; i >= 0; --i) {
    foundation::XMLItem* item = PagesItem().GetItems(i);
    if (item->Unloadable() && !item->Loaded()) break;
    const bool locked = std::any_of(pageCache_.begin(), pageCache_.end(), [&](const auto& e) {
      return e.Index == i && e.Page.get() == lockedPage_ && lockedPage_;
    });
    if (!item->Unloadable() || locked) continue;
    // Live pages of the element point into its children, which unloading frees.
    pageCache_.erase(std::remove_if(pageCache_.begin(), pageCache_.end(),
                                    [&](const auto& e) { return e.Index == i; }),
                     pageCache_.end());
    xmlDoc_->UnloadItem(*item);
  }
}

void PreviewPages::AddPage(ReportPage* page) {
  pagesItem_ = &PagesItem();
  // The limit is given in units of 1048576 bytes and is multiplied in 64 bits: 2048 would give
  // 2147483648, one more than int32_t can hold. The running estimate starts again at 0 after
  // unloading.
  if (UseFileCache() &&
      xmlSize_ > static_cast<int64_t>(Report()->GetEngineOptions().MaxMemSize) * 1048576) {
    UnloadPages();
    xmlSize_ = 0;
  }
  ++CurPage;
  // A page is appended when the position is past the end or an append was asked for. Otherwise the
  // existing element at CurPage becomes the current page and later objects are added to it.
  if (CurPage >= Count() || AddPageAction == AddPageAction::apAdd) {
    int32_t source = -1;
    // Matches through the link set by AddSourcePage. Finish clears those links, so sources from a
    // finished run are not picked up. A page with no match, or a null one, is named "page-1".
    for (int32_t i = 0; i < SourcePageCount() && source < 0; ++i)
      if (page && sourcePages_[static_cast<size_t>(i)]->OriginalComponent() == page) source = i;
    foundation::XMLItem* item = pagesItem_->Add(u"page" + core::IntToStr(source));
    // Count() already includes the new element, so the third page is the first that may be
    // unloaded and the first two stay in memory.
    if (Count() > 2) item->SetUnloadable(true);
    if (Report()) Report()->InternalOnProgress(ProgressType::ptRunning, CurPage + 1);
    // An append request holds for one page only.
    AddPageAction = AddPageAction::apWriteOver;
    // A forced append goes to the end whatever the position was: with 5 pages and CurPage raised
    // from 1 to 2, the new page is number 5 counting from 0.
    CurPage = Count() - 1;
    IncLogicalPageNumber();
  }
  CustomPreviewPages::AddPage(page);
}

void PreviewPages::WriteObject(Component& object, foundation::XMLItem& parent, bool whole) {
  // Returning here leaves out the object's children as well, even those that are visible
  // themselves.
  if (!object.Visible() || !object.RfComponentStyle().Has(ComponentStyleFlag::PreviewVisible))
    return;
  auto* view = CastOnceAType<View>(&object);
  if (view && view->IsPostProcessAllowed())
    view->SaveContentToDictionary(Report(), PostProcessor());
  foundation::XMLItem* item = parent.Add();
  Component* source = object.OriginalComponent();
  // Without a source copy to compare with, or on a page stored whole, the element must stand
  // alone: it takes the class name and the full set of differences from nothing. Otherwise the
  // alias leads back to the source through the dictionary.
  if (!source || whole || object.AliasName().empty()) {
    item->SetName(object.ClassName());
    item->SetText(TrimLeadingBlank(object.AllDiff(nullptr)));
  } else {
    item->SetName(object.AliasName());
    // Without an engine, as when objects are written outside a run, the output counts as final.
    const bool finalPass = !Engine() || Engine()->FinalPass;
    if (finalPass) {
      // Comes before the difference text is taken, so anything caching changes on the object is
      // included in that text.
      if (auto* cached = CastOnceAType<ICachedView>(&object)) cached->SaveToCache(*pictureCache_);
      item->SetText(TrimLeadingBlank(object.RfComponentStyle().Has(ComponentStyleFlag::DefaultDiff)
                                         ? object.AllDiff(source)
                                         : object.Diff(source)));
    } else {
      // The qualified call bypasses the override in the object's class, so only what Component
      // itself compares is written. Pictures are not cached in this pass either.
      item->SetText(TrimLeadingBlank(object.Component::Diff(source)));
    }
  }
  // Adds to the estimate AddPage tests against the memory limit: a name of 2 and a text of 30
  // characters count as 2 + 30 + 68 = 100.
  xmlSize_ += static_cast<int64_t>(item->Name().size() + item->Text().size()) + 68;
  for (int32_t i = 0; i < object.ObjectCount(); ++i) WriteObject(*object.ObjectAt(i), *item, whole);
}

void PreviewPages::AddObject(Component* component) {
  foundation::XMLItem* page = CurrentPageItem();
  if (!component || !page) return;
  WriteObject(*component, *page, IsWholePage(page->Name()));
}

// Equals the index the next object will get. Passed later to CutObjects or DeleteObjects, it
// selects exactly what was written since.
int32_t PreviewPages::GetCurPosition() {
  foundation::XMLItem* page = CurrentPageItem();
  return page ? page->Count() : 0;
}

void PreviewPages::CutObjects(int32_t position) {
  foundation::XMLItem* page = CurrentPageItem();
  if (!page) return;
  foundation::XMLItem& held = Section(u"cutted");
  // AddItem takes the element out of the page, so the same index is read each time and the order
  // is kept: cutting a page of 12 at 9 takes index 9 three times.
  const int32_t from = std::max(position, 0);
  while (page->Count() > from) held.AddItem(page->GetItems(from));
}

void PreviewPages::PasteObjects(long double x, long double y) {
  foundation::XMLItem& root = xmlDoc_->Root();
  // Uses Find so that pasting with nothing cut leaves the tree untouched.
  const int32_t at = root.Find(u"cutted");
  if (at < 0) return;
  foundation::XMLItem* held = root.GetItems(at);
  foundation::XMLItem* page = CurrentPageItem();
  if (page && held->Count() > 0) {
    const foundation::XMLItem& first = *held->GetItems(0);
    // Both offsets come from the first element and are fixed before the loop moves it. If the
    // first has top 100 and the next 118, pasting at y = 40 gives dY = -60 and tops of 40 and 58.
    long double dX = x - StoreFloatProp(first, u"l", 0);
    // When such an element leads and the target is x = 0, nothing is pulled left: a first left of
    // 30 would give -30, which becomes 0.
    if (core::AsciiEqualsIgnoreCase(first.Name(), u"TrpNullBand") && dX < 0 && x == 0) dX = 0;
    const long double dY = y - StoreFloatProp(first, u"t", 0);
    while (held->Count() > 0) {
      foundation::XMLItem* item = held->GetItems(0);
      // With no horizontal offset the left attribute is not touched, so an element without one
      // does not gain it. The top is written in any case.
      if (dX != 0) item->SetProp(u"l", StoreFloatText(StoreFloatProp(*item, u"l", 0) + dX));
      item->SetProp(u"t", StoreFloatText(StoreFloatProp(*item, u"t", 0) + dY));
      page->AddItem(item);
    }
  }
  // The section goes even when there was no current page to paste on, and the held elements go
  // with it.
  root.DeleteItem(at);
}

void PreviewPages::DeleteObjects(int32_t position) {
  foundation::XMLItem* page = CurrentPageItem();
  if (!page) return;
  while (page->Count() > std::max(position, 0)) page->DeleteItem(page->Count() - 1);
}

bool PreviewPages::BandExists(Band* band) {
  foundation::XMLItem* page = CurrentPageItem();
  if (!page || !band) return false;
  const bool pageFooter = dynamic_cast<PageFooter*>(band) != nullptr;
  const bool columnFooter = dynamic_cast<ColumnFooter*>(band) != nullptr;
  for (int32_t i = 0; i < page->Count(); ++i) {
    Component* source = SourceOf(*page->GetItems(i));
    if (!source) continue;
    if (source->OriginalComponent() == band) return true;
    if (pageFooter && dynamic_cast<PageFooter*>(source)) return true;
    if (columnFooter && dynamic_cast<ColumnFooter*>(source)) return true;
  }
  return false;
}

long double PreviewPages::GetLastY(long double columnPosition) {
  foundation::XMLItem* page = CurrentPageItem();
  long double lastY = 0;
  for (int32_t i = 0; page && i < page->Count(); ++i) {
    const foundation::XMLItem& item = *page->GetItems(i);
    auto* band = dynamic_cast<Band*>(SourceOf(item));
    // Page footers and overlays do not push the following bands down. Elements that stand for no
    // band are skipped too.
    if (!band || dynamic_cast<PageFooter*>(band) || dynamic_cast<Overlay*>(band)) continue;
    const long double left = StoreFloatProp(item, u"l", band->Left());
    long double extent = 0;
    // Measures how far right the source band's contents reach, then caps that at the column width
    // for a multi-column data band, or at the band's width otherwise.
    for (int32_t j = 0; j < band->ObjectCount(); ++j) {
      Component* c = band->ObjectAt(j);
      extent = std::max(extent, c->Left() + c->Width());
    }
    auto* data = dynamic_cast<DataBand*>(band);
    extent = std::min(extent, data && data->Columns > 1 ? data->ColumnWidth : band->Width());
    // A band counts if it starts at the column, or starts to the left and reaches more than 1 unit
    // into it. For a column at 200, a band at 0 whose contents end at 300 counts (100 > 1), but
    // one ending at 200.5 does not. Page headers and report titles count for every column.
    const bool counts = columnPosition == 0 ||
                        std::fabs(static_cast<double>(columnPosition - left)) < 0.001 ||
                        (columnPosition > left && left + extent - columnPosition > 1) ||
                        dynamic_cast<PageHeader*>(band) || dynamic_cast<ReportTitle*>(band);
    if (counts)
      lastY = std::max(lastY, StoreFloatProp(item, u"t", band->Top()) +
                                  StoreFloatProp(item, u"h", band->Height()));
  }
  // No band gave a bottom, so the position left by SetLastY, if there is one, is used.
  if (lastY == 0 && lastY_ != 0) return lastY_;
  return lastY;
}

// ---- columns and page sizes ----------------------------------------------------------

void PreviewPages::UpdatePageLastColumn(int32_t column, long double x, bool reset) {
  foundation::XMLItem* page = CurrentPageItem();
  if (!page) return;
  // Without a reset, a column or position of 0 leaves the stored value alone; only a reset can
  // write 0.
  if (reset || column > 0) page->SetPropAsInteger(u"c", column);
  if (reset || x != 0) page->SetProp(u"cp", StoreFloatText(x));
}

void PreviewPages::GetLastColumnPos(int32_t& column, long double& x) {
  // Settles on the last page when none is current, and CurPage keeps that value afterwards. Both
  // outputs keep the caller's values where the page lacks the attribute.
  if (CurPage < 0) CurPage = Count() - 1;
  foundation::XMLItem* page = CurrentPageItem();
  if (!page) return;
  if (page->PropExists(u"c")) column = page->GetPropAsInteger(u"c");
  if (page->PropExists(u"cp")) x = foundation::TextToFloat(page->GetProp(u"cp"));
}

void PreviewPages::UpdatePageDimension(int32_t index, long double width, long double height,
                                       PrinterOrientation orientation) {
  (void)orientation;  // the size says it
  foundation::XMLItem* page = PageItem(index);
  if (!page) return;
  // Whole sizes are written without decimals, others with two and the user's separator: 210 gives
  // "210", and 215.9 gives "215.90" where the separator is a point.
  const auto millimetres = [](long double v) {
    if (v == std::floor(v)) return core::IntToStr(static_cast<int64_t>(v));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    String text = core::U16(buffer);
    std::replace(text.begin(), text.end(), u'.',
                 platform::text::UserFormatSettings().DecimalSeparator);
    return text;
  };
  // Changes this one page element only, with sizes already in millimetres. UpdatePageDimensions
  // instead changes the source page and converts from report units.
  page->SetProp(u"PaperSize", u"256");
  page->SetProp(u"PaperWidth", millimetres(width));
  page->SetProp(u"PaperHeight", millimetres(height));
}

void PreviewPages::UpdatePageDimensions(Page* page, long double width, long double height) {
  // The written forms carry the old paper size and must be made again.
  writtenSources_.clear();
  for (auto& source : sourcePages_) {
    if (source->OriginalComponent() != page) continue;
    source->SetPaperSize(256);
    source->SetPaperWidth(width / kPixelsPerMillimetre);
    source->SetPaperHeight(height / kPixelsPerMillimetre);
  }
}

// ---- pictures ------------------------------------------------------------------------

void PreviewPages::AddPicture(PictureView* picture) {
  if (picture)
    picture->SetImageIndex(pictureCache_->AddPicture(picture->GetPicture().GetGraphic()));
}

std::shared_ptr<ICachedGraphic> PreviewPages::GetPicture(CachedGraphicType cacheType,
                                                         int32_t imageIndex) {
  return pictureCache_->GetCachedBitmap(cacheType, imageIndex);
}

int32_t PreviewPages::AddGraphic(const platform::graphics::Graphic* graphic) {
  return pictureCache_->AddPicture(graphic);
}

// ---- editing -------------------------------------------------------------------------

void RegisterPreviewPages() {
  // Only the factories are stored here; a store or an outline is built when one of them is called,
  // and the caller owns the result.
  SetPreviewPagesFactory([](report::Report& r) { return std::make_unique<PreviewPages>(&r); });
  SetOutlineFactory([](CustomPreviewPages& p) { return std::make_unique<Outline>(&p); });
}

}  // namespace qv::report
