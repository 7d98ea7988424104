// Ribbons and backstage views, composed of panels, buttons and page stacks.
#include "platform/ui/ribbon.h"

namespace qv::platform::ui {

namespace {
constexpr uint32_t kRibbonColor = 0xF3F3F3;
constexpr uint32_t kBackstageColor = 0x2B579A;
}  // namespace

// ---- RibbonGroup ----

RibbonGroup::RibbonGroup(Container& tabPage, StringView caption) : caption_(caption) {
  panel_.SetParent(tabPage, Align::Left);
  panel_.SetBorder(true);
  panel_.SetPadding(2);
  caption_.SetParent(panel_, Align::Bottom);
  caption_.SetAlignment(TextAlign::Center);
  caption_.SetHeight(18);
  content_.SetParent(panel_, Align::Client);
  content_.SetSpacing(2);
}

void RibbonGroup::Add(Widget& control) {
  control.SetParent(content_, Align::Left);
}

// ---- RibbonTab ----

RibbonTab::RibbonTab(Container& header, PageControl& pages, StringView caption) : button_(caption) {
  button_.SetParent(header, Align::Left);
  button_.SetFlat(true);
  button_.SetCheckable(true);
  page_.SetPadding(2);
  page_.SetSpacing(3);
  pages.AddPage(page_);
}

RibbonGroup& RibbonTab::AddGroup(StringView caption) {
  groups_.push_back(std::make_unique<RibbonGroup>(page_, caption));
  return *groups_.back();
}

// ---- Ribbon ----

Ribbon::Ribbon() : applicationButton_(u"File") {
  SetColor(kRibbonColor);
  header_.SetParent(*this, Align::Top);
  header_.SetHeight(28);
  header_.SetSpacing(2);
  applicationButton_.SetParent(header_, Align::Left);
  applicationButton_.SetWidth(64);
  pages_.SetParent(*this, Align::Top);
  pages_.SetHeight(100);
}

Ribbon::~Ribbon() {
  // The tabs' pages leave the page stack before it goes.
  tabs_.clear();
}

RibbonTab& Ribbon::AddTab(StringView caption) {
  tabs_.push_back(std::make_unique<RibbonTab>(header_, pages_, caption));
  const int index = static_cast<int>(tabs_.size()) - 1;
  tabs_.back()->TabButton().OnClick = [this, index] { SetActiveTab(index); };
  if (index == 0) SetActiveTab(0);
  return *tabs_.back();
}

void Ribbon::SetActiveTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  pages_.SetActivePageIndex(index);
  for (size_t i = 0; i < tabs_.size(); ++i)
    tabs_[i]->TabButton().SetChecked(static_cast<int>(i) == index);
}

void Ribbon::SetShowTabGroups(bool show) {
  showTabGroups_ = show;
  pages_.SetVisible(show);
}

// ---- BackstageView ----

BackstageView::BackstageView() : back_(u"<") {
  column_.SetParent(*this, Align::Left);
  column_.SetWidth(170);
  column_.SetColor(kBackstageColor);
  column_.SetPadding(4);
  column_.SetSpacing(4);
  back_.SetParent(column_, Align::Top);
  back_.SetFlat(true);
  back_.OnClick = [this] {
    if (auto handler = OnBack) handler();
  };
  pages_.SetParent(*this, Align::Client);
}

BackstageView::~BackstageView() {
  sheets_.clear();
}

Container& BackstageView::AddSheet(StringView caption) {
  sheets_.push_back(std::make_unique<SheetEntry>());
  SheetEntry& e = *sheets_.back();
  e.button.SetCaption(caption);
  e.button.SetParent(column_, Align::Top);
  e.button.SetFlat(true);
  e.button.SetCheckable(true);
  e.page.SetPadding(12);
  pages_.AddPage(e.page);
  const int index = static_cast<int>(sheets_.size()) - 1;
  e.button.OnClick = [this, index] { SetActiveSheetIndex(index); };
  if (index == 0) SetActiveSheetIndex(0);
  return e.page;
}

void BackstageView::SetSheetCaption(size_t index, StringView caption) {
  sheets_.at(index)->button.SetCaption(caption);
}

void BackstageView::SetActiveSheetIndex(int index) {
  if (index < 0 || index >= static_cast<int>(sheets_.size())) return;
  pages_.SetActivePageIndex(index);
  for (size_t i = 0; i < sheets_.size(); ++i)
    sheets_[i]->button.SetChecked(static_cast<int>(i) == index);
}

}  // namespace qv::platform::ui
