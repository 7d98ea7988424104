// Page base, report and dialog pages, and the subreport list.
#include "reports/model/pages/page.h"

#include <algorithm>

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "reports/model/bands/band.h"
#include "reports/model/tree/model_utils.h"

namespace qv::report {

using platform::components::PropertyTable;

Page::Page(platform::components::Component* owner)
    : Component(owner),
      hGuides_(std::make_unique<platform::components::StringList>()),
      vGuides_(std::make_unique<platform::components::StringList>()) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::AcceptsFrxComponents));
}

Page::~Page() = default;

const ClassInfo& Page::StaticClassInfo() {
  static const ClassInfo info(u"TrpPage", &Component::StaticClassInfo(),
                              PropertyTable<Page>()
                                  .Object(u"Font", [](Page& p) { return &p.Font(); })
                                  .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
                                  .Default(1)
                                  .Object(u"HGuides", [](Page& p) { return &p.HGuides(); })
                                  .Object(u"VGuides", [](Page& p) { return &p.VGuides(); })
                                  .Take());
  return info;
}

core::Rect Page::EditorArea(long double scaleX, long double scaleY, long double offsetX,
                            long double offsetY) const {
  return core::Rect{static_cast<int32_t>(RoundHalfEven(offsetX * scaleX)),
                    static_cast<int32_t>(RoundHalfEven(offsetY * scaleY)),
                    static_cast<int32_t>(RoundHalfEven(scaleX * (offsetX + Width()))),
                    static_cast<int32_t>(RoundHalfEven(scaleY * (offsetY + Height())))};
}

void Page::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                long double offsetX, long double offsetY) {
  if (IComponentEditorsManager* editors = ComponentEditors())
    editors->DrawCustomEditor(canvas, EditorArea(scaleX, scaleY, offsetX, offsetY));
}

// ---- subreport list --------------------------------------------------------

SubreportsList::~SubreportsList() {
  Clear();
}

void SubreportsList::Add(Subreport* subreport) {
  list_.push_back(subreport);
}

void SubreportsList::Remove(Subreport* subreport) {
  const auto it = std::find(list_.begin(), list_.end(), subreport);
  if (it == list_.end()) return;
  const auto index = static_cast<int32_t>(it - list_.begin());
  list_.erase(it);
  if (index <= activeSubreport_ && activeSubreport_ > 0) --activeSubreport_;
}

Subreport* SubreportsList::ActiveSubreport() const {
  if (activeSubreport_ < 0 || activeSubreport_ >= Count()) return nullptr;
  return list_[static_cast<size_t>(activeSubreport_)];
}

void SubreportsList::SetActiveSubreport(Subreport* subreport) {
  if (!subreport) {
    activeSubreport_ = Count() - 1;
    return;
  }
  const auto it = std::find(list_.begin(), list_.end(), subreport);
  activeSubreport_ = it == list_.end() ? -1 : static_cast<int32_t>(it - list_.begin());
}

Subreport* SubreportsList::GetLastSubreport() const {
  return list_.empty() ? nullptr : list_.back();
}

void SubreportsList::Clear() {
  for (Subreport* s : list_) s->ForgetPage();
  list_.clear();
}

// ---- report and dialog pages -----------------------------------------------

const ClassInfo& ReportPage::StaticClassInfo() {
  static const ClassInfo info(u"TrpReportPage", &Page::StaticClassInfo(), {},
                              platform::components::ComponentFactory<ReportPage>());
  return info;
}

ReportPage::~ReportPage() {
  subreports_.reset();
}

void ReportPage::RegisterSubreport(Subreport* subreport) {
  if (!subreports_) subreports_ = std::make_unique<SubreportsList>();
  subreports_->Add(subreport);
}

void ReportPage::UnregisterSubreport(Subreport* subreport) {
  if (subreports_) subreports_->Remove(subreport);
}

const ClassInfo& DialogPage::StaticClassInfo() {
  static const ClassInfo info(u"TrpDialogPage", &Page::StaticClassInfo(), {},
                              platform::components::ComponentFactory<DialogPage>());
  return info;
}

const ClassInfo& DataPage::StaticClassInfo() {
  static const ClassInfo info(u"TrpDataPage", &Page::StaticClassInfo(), {},
                              platform::components::ComponentFactory<DataPage>());
  return info;
}

void ReportPage::SetPaperWidth(long double mm) {
  paperWidth_ = RoundTo8Decimals(mm);
  SetWidth(static_cast<long double>(RoundHalfEven(paperWidth_ * 3.77953L)));
}

void ReportPage::SetPaperHeight(long double mm) {
  paperHeight_ = RoundTo8Decimals(mm);
  SetHeight(static_cast<long double>(RoundHalfEven(paperHeight_ * 3.77953L)));
}

}  // namespace qv::report
