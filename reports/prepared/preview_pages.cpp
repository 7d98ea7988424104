// Prepared pages in memory, their anchors, and the outline tree.
#include "reports/prepared/preview_pages.h"

#include <algorithm>
#include <cmath>

#include "platform/components/type_info.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::report {

namespace {

int32_t RoundToEven(long double v) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(v)));
}

// A copy of `source` with its name and children, made by its class outside every tree
// (null for a class that cannot be made). The page it goes to frees it.
std::unique_ptr<Component> CopyOf(Component& source) {
  auto* made = source.GetClassInfo().Create(nullptr);
  auto* copy = dynamic_cast<Component*>(made);
  if (!copy) {
    delete made;
    return nullptr;
  }
  copy->SetName(source.Name());
  copy->AssignAll(&source);
  return std::unique_ptr<Component>(copy);
}

}  // namespace

PreviewPages::PreviewPages(report::Report* report)
    : CustomPreviewPages(report), anchors_(std::make_unique<foundation::XMLItem>()) {
  anchors_->SetName(u"anchors");
}

PreviewPages::~PreviewPages() = default;

ReportPage* PreviewPages::GetPage(int32_t index) {
  if (index < 0 || index >= Count()) return nullptr;
  return pages_[static_cast<size_t>(index)].get();
}

core::Point PreviewPages::GetPageSize(int32_t index) {
  ReportPage* page = GetPage(index);
  if (!page) return {};
  return {static_cast<int32_t>(std::lround(static_cast<double>(page->Width()))),
          static_cast<int32_t>(std::lround(static_cast<double>(page->Height())))};
}

void PreviewPages::Clear() {
  pages_.clear();
  lastColumns_.clear();
  cut_.clear();
  pageSizes_.clear();
  firstPageIndex_ = -1;
  firstObjectIndex_ = firstOutlineIndex_ = 0;
  anchors_->Clear();
  CurPage = -1;
  PostProcessor().Clear();
  RefreshPages();
}

void PreviewPages::AddPage(ReportPage* page) {
  ++CurPage;
  // Going back to an earlier page (a later column, a report printed on the previous
  // page) writes over it; otherwise a new page follows.
  if (CurPage >= Count() || AddPageAction == AddPageAction::apAdd) {
    std::unique_ptr<ReportPage> prepared(ReportPage::CreateInPreview(nullptr, Report()));
    if (page) {
      prepared->Assign(*page);
      prepared->SetName(page->Name());
      for (auto& [source, size] : pageSizes_)
        if (source == page) {
          prepared->SetPaperWidth(size.first);
          prepared->SetPaperHeight(size.second);
        }
    }
    pages_.push_back(std::move(prepared));
    lastColumns_.emplace_back();
    AddPageAction = AddPageAction::apWriteOver;
    CurPage = Count() - 1;
  }
  CustomPreviewPages::AddPage(page);
}

void PreviewPages::AddObject(Component* component) {
  ReportPage* page = GetPage(CurPage);
  if (!component || !page || !component->Visible()) return;
  if (std::unique_ptr<Component> copy = CopyOf(*component)) {
    copy->SetOriginalComponent(component);
    copy->SetParent(page);
    copy.release();  // the page owns its objects
  }
}

int32_t PreviewPages::GetCurPosition() {
  ReportPage* page = GetPage(CurPage);
  return page ? page->ObjectCount() : 0;
}

void PreviewPages::CutObjects(int32_t position) {
  ReportPage* page = GetPage(CurPage);
  if (!page) return;
  for (int32_t i = std::max(position, 0); i < page->ObjectCount();) {
    Component* c = page->ObjectAt(i);
    c->SetParent(nullptr);
    cut_.emplace_back(c);
  }
}

void PreviewPages::PasteObjects(long double x, long double y) {
  ReportPage* page = GetPage(CurPage);
  if (cut_.empty()) return;
  Component& first = *cut_.front();
  long double dX = x - first.Left();
  if (dynamic_cast<NullBand*>(&first) && dX < 0 && x == 0) dX = 0;
  const long double dY = y - first.Top();
  std::vector<std::unique_ptr<Component>> held;
  held.swap(cut_);
  if (!page) return;
  for (auto& c : held) {
    if (dX != 0) c->SetLeft(c->Left() + dX);
    c->SetTop(c->Top() + dY);
    c->SetParent(page);
    c.release();
  }
}

void PreviewPages::DeleteObjects(int32_t position) {
  ReportPage* page = GetPage(CurPage);
  if (!page) return;
  while (page->ObjectCount() > std::max(position, 0))
    delete page->ObjectAt(page->ObjectCount() - 1);
}

bool PreviewPages::BandExists(Band* band) {
  ReportPage* page = GetPage(CurPage);
  if (!page || !band) return false;
  const bool pageFooter = dynamic_cast<PageFooter*>(band) != nullptr;
  const bool columnFooter = dynamic_cast<ColumnFooter*>(band) != nullptr;
  for (int32_t i = 0; i < page->ObjectCount(); ++i) {
    Component* c = page->ObjectAt(i);
    if (c->OriginalComponent() == band) return true;
    if (pageFooter && dynamic_cast<PageFooter*>(c)) return true;
    if (columnFooter && dynamic_cast<ColumnFooter*>(c)) return true;
  }
  return false;
}

long double PreviewPages::GetLastY(long double columnPosition) {
  ReportPage* page = GetPage(CurPage);
  if (!page) return 0;
  long double lastY = 0;
  for (int32_t i = 0; i < page->ObjectCount(); ++i) {
    auto* band = dynamic_cast<Band*>(page->ObjectAt(i));
    if (!band || dynamic_cast<PageFooter*>(band) || dynamic_cast<Overlay*>(band)) continue;
    const long double left = band->Left();
    long double extent = 0;
    for (int32_t j = 0; j < band->ObjectCount(); ++j) {
      Component* c = band->ObjectAt(j);
      extent = std::max(extent, c->Left() + c->Width());
    }
    auto* data = dynamic_cast<DataBand*>(band);
    extent = std::min(extent, data && data->Columns > 1 ? data->ColumnWidth : band->Width());
    const bool counts = columnPosition == 0 ||
                        std::fabs(static_cast<double>(columnPosition - left)) < 0.001 ||
                        (columnPosition > left && left + extent - columnPosition > 1) ||
                        dynamic_cast<PageHeader*>(band) || dynamic_cast<ReportTitle*>(band);
    if (counts) lastY = std::max(lastY, band->Top() + band->Height());
  }
  return lastY;
}

void PreviewPages::BeginPass() {
  firstPageIndex_ = Count() - 1;
  if (ReportPage* page = GetPage(firstPageIndex_)) firstObjectIndex_ = page->ObjectCount();
  if (auto* outline = dynamic_cast<report::Outline*>(Outline()))
    firstOutlineIndex_ = outline->Root().Count();
  ResetLogicalPageNumber();
}

void PreviewPages::ClearFirstPassPages() {
  auto* outline = dynamic_cast<report::Outline*>(Outline());
  if (firstPageIndex_ < 0) {
    pages_.clear();
    lastColumns_.clear();
    if (outline) outline->DeleteItems(nullptr);
  } else {
    if (ReportPage* page = GetPage(firstPageIndex_))
      while (page->ObjectCount() > firstObjectIndex_)
        delete page->ObjectAt(page->ObjectCount() - 1);
    pages_.resize(static_cast<size_t>(firstPageIndex_) + 1);
    lastColumns_.resize(pages_.size());
    if (outline) {
      foundation::XMLItem& root = outline->Root();
      while (root.Count() > firstOutlineIndex_) root.DeleteItem(root.Count() - 1);
      outline->LevelRoot();
    }
  }
  cut_.clear();
  ResetLogicalPageNumber();
  CurPage = firstPageIndex_;
  AddPageAction = AddPageAction::apAdd;
}

void PreviewPages::UpdatePageLastColumn(int32_t column, long double x, bool reset) {
  if (CurPage < 0 || CurPage >= Count()) return;
  LastColumn& last = lastColumns_[static_cast<size_t>(CurPage)];
  if (reset || column > 0) last.Column = column;
  if (reset || x != 0) {
    last.X = x;
    last.HasX = true;
  }
}

void PreviewPages::GetLastColumnPos(int32_t& column, long double& x) {
  if (CurPage < 0) CurPage = Count() - 1;
  if (CurPage < 0 || CurPage >= Count()) return;
  const LastColumn& last = lastColumns_[static_cast<size_t>(CurPage)];
  if (last.Column >= 0) column = last.Column;
  if (last.HasX) x = last.X;
}

void PreviewPages::UpdatePageDimension(int32_t index, long double width, long double height,
                                       PrinterOrientation orientation) {
  (void)orientation;  // the size says it
  if (ReportPage* page = GetPage(index)) {
    page->SetPaperWidth(width);
    page->SetPaperHeight(height);
  }
}

void PreviewPages::UpdatePageDimensions(Page* page, long double width, long double height) {
  constexpr long double kUnitsPerMillimetre = 3.77953L;
  const std::pair<long double, long double> size{width / kUnitsPerMillimetre,
                                                 height / kUnitsPerMillimetre};
  bool known = false;
  for (auto& entry : pageSizes_)
    if (entry.first == page) entry.second = size, known = true;
  if (!known) pageSizes_.emplace_back(page, size);
  if (ReportPage* current = GetPage(CurPage)) {
    current->SetPaperWidth(size.first);
    current->SetPaperHeight(size.second);
  }
}

void PreviewPages::AddEmptyPage(int32_t index) {
  if (index < 0 || index > Count()) return;
  pages_.insert(pages_.begin() + index,
                std::unique_ptr<ReportPage>(ReportPage::CreateInPreview(nullptr, Report())));
  lastColumns_.insert(lastColumns_.begin() + index, LastColumn());
  RefreshPages();
}

void PreviewPages::DeletePage(int32_t index) {
  if (index < 0 || index >= Count()) return;
  pages_.erase(pages_.begin() + index);
  lastColumns_.erase(lastColumns_.begin() + index);
  if (CurPage >= Count()) CurPage = Count() - 1;
  RefreshPages();
}

void PreviewPages::ModifyPage(int32_t index, ReportPage* page) {
  ReportPage* target = GetPage(index);
  if (!target || !page) return;
  target->Clear();
  target->AssignAll(page);
  NeedRefresh = true;
}

void PreviewPages::ModifyObject(Component* component) {
  ReportPage* page = GetPage(CurPage);
  if (!component || !page) return;
  std::unique_ptr<Component> copy = CopyOf(*component);
  if (!copy) return;
  // The copy takes the old object's place (the page's name index holds one object per
  // name, so the old one goes first).
  int32_t at = -1;
  for (int32_t i = 0; i < page->ObjectCount() && at < 0; ++i)
    if (core::AsciiEqualsIgnoreCase(page->ObjectAt(i)->Name(), component->Name())) at = i;
  if (at >= 0) delete page->ObjectAt(at);
  copy->SetParent(page);
  Component* placed = copy.release();
  const int32_t now = page->Objects().IndexOf(placed);
  if (at >= 0 && now >= 0 && at != now) page->Objects().Move(now, at);
  NeedRefresh = true;
}

void PreviewPages::DeleteAnchors(int32_t from) {
  for (int32_t i = anchors_->Count() - 1; i >= 0; --i)
    if (anchors_->GetItems(i)->GetPropAsInteger(u"page") >= from) anchors_->DeleteItem(i);
}

void PreviewPages::AddAnchor(const String& text) {
  foundation::XMLItem* item = anchors_->Add(u"item");
  item->SetProp(u"text", text);
  item->SetPropAsInteger(u"page", CurPage);
  item->SetPropAsInteger(u"top", Engine() ? RoundToEven(Engine()->CurY) : 0);
}

int32_t PreviewPages::GetAnchorPage(const String& text) const {
  for (int32_t i = 0; i < anchors_->Count(); ++i) {
    foundation::XMLItem* item = anchors_->GetItems(i);
    if (item->GetProp(u"text") == text) return item->GetPropAsInteger(u"page") + 1;
  }
  return 1;
}

// ---- outline ---------------------------------------------------------------------------

Outline::Outline(CustomPreviewPages* previewPages)
    : CustomOutline(previewPages), root_(std::make_unique<foundation::XMLItem>()) {
  root_->SetName(u"outline");
  CurItem = root_.get();
}

Outline::~Outline() = default;

void Outline::AddItem(const String& text, int32_t top) {
  if (!CurItem) CurItem = root_.get();
  foundation::XMLItem* item = CurItem->Add(u"item");
  item->SetProp(u"text", text);
  item->SetPropAsInteger(u"page", PreviewPages() ? PreviewPages()->CurPage : 0);
  item->SetPropAsInteger(u"top", top);
  CurItem = item;
}

void Outline::DeleteItems(foundation::XMLItem* from) {
  if (!from || from == root_.get()) {
    root_->Clear();
    CurItem = root_.get();
    return;
  }
  foundation::XMLItem* parent = from->Parent();
  if (!parent) return;
  for (foundation::XMLItem* c = CurItem; c; c = c->Parent())
    if (c == from) CurItem = parent;
  parent->DeleteItem(parent->IndexOf(from));
}

void Outline::LevelDown(int32_t index) {
  if (CurItem && index >= 0 && index < CurItem->Count()) CurItem = CurItem->GetItems(index);
}

void Outline::LevelUp() {
  if (CurItem && CurItem != root_.get() && CurItem->Parent()) CurItem = CurItem->Parent();
}

void Outline::GetItem(int32_t index, String& text, int32_t& page, int32_t& top) {
  text.clear();
  page = top = 0;
  if (!CurItem || index < 0 || index >= CurItem->Count()) return;
  foundation::XMLItem* item = CurItem->GetItems(index);
  text = item->GetProp(u"text");
  page = item->GetPropAsInteger(u"page");
  top = item->GetPropAsInteger(u"top");
}

void RegisterPreviewPages() {
  SetPreviewPagesFactory([](report::Report& r) { return std::make_unique<PreviewPages>(&r); });
  SetOutlineFactory([](CustomPreviewPages& p) { return std::make_unique<Outline>(&p); });
}

}  // namespace qv::report
