// Prepared pages in memory, their anchors, and the outline tree.
#include "reports/prepared/preview_pages.h"

#include <cmath>

#include "platform/components/type_info.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/tree/objects_notify_list.h"
#include "reports/model/template/report.h"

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
  anchors_->Clear();
  CurPage = -1;
  PostProcessor().Clear();
  RefreshPages();
}

void PreviewPages::AddPage(ReportPage* page) {
  std::unique_ptr<ReportPage> prepared(ReportPage::CreateInPreview(nullptr, Report()));
  if (page) {
    prepared->Assign(*page);
    prepared->SetName(page->Name());
  }
  pages_.push_back(std::move(prepared));
  CurPage = Count() - 1;
  CustomPreviewPages::AddPage(page);
}

void PreviewPages::AddObject(Component* component) {
  ReportPage* page = GetPage(CurPage);
  if (!component || !page) return;
  if (std::unique_ptr<Component> copy = CopyOf(*component)) {
    copy->SetParent(page);
    copy.release();  // the page owns its objects
  }
}

void PreviewPages::AddEmptyPage(int32_t index) {
  if (index < 0 || index > Count()) return;
  pages_.insert(pages_.begin() + index,
                std::unique_ptr<ReportPage>(ReportPage::CreateInPreview(nullptr, Report())));
  RefreshPages();
}

void PreviewPages::DeletePage(int32_t index) {
  if (index < 0 || index >= Count()) return;
  pages_.erase(pages_.begin() + index);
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
