// Subreports: another report page printed in a band, either straight into the prepared
// pages from the subreport's position (side by side ones all start there and the report
// goes on below the one that ended last), or collected in an output band whose objects
// then become part of the parent band.
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/view.h"

namespace qv::report {

SubreportOutputStack::SubreportOutputStack() = default;

SubreportOutputStack::~SubreportOutputStack() = default;

void SubreportOutputStack::Clear() {
  while (!bands_.empty()) PopOutputBand();
}

NullBand* SubreportOutputStack::PeekOutputBand() const {
  return bands_.empty() ? nullptr : bands_.back().get();
}

void SubreportOutputStack::PushOutputBand() {
  bands_.push_back(std::make_unique<NullBand>(nullptr));
}

void SubreportOutputStack::PopOutputBand() {
  if (!bands_.empty()) bands_.pop_back();
}

void Engine::RunSubreport(Subreport* subreport) {
  ReportPage* page = subreport->PrintedPage();
  if (!page) return;
  subreport->ActivatePage();
  struct Release {
    Subreport* S;
    ~Release() { S->UnActivatePage(); }
  } release{subreport};
  RunPage(page);
}

void Engine::ShowSubreports(Band* band) {
  std::vector<Subreport*> subreports;
  for (int32_t i = 0; i < band->ObjectCount(); ++i)
    if (auto* s = CastOnceAType<Subreport>(band->ObjectAt(i));
        s && s->Visible() && !s->PrintOnParent)
      subreports.push_back(s);
  if (subreports.empty()) return;
  CustomPreviewPages& pages = *PreviewPages();
  const int32_t column = CurColumn;
  const long double x = CurX, savedPageCurX = pageCurX_;
  int32_t bandPage = pages.CurPage;
  long double bandBottom = CurY;
  int32_t bestPage = bandPage, bestColumn = column;
  long double bestY = CurY;
  for (Subreport* sub : subreports) {
    subSavePageN_ = -1;
    subSaveCurY_ = -1;
    const long double keepOffset = keeping_ ? bandBottom - keepCurY_ : 0;
    pages.CurPage = bandPage;
    pageCurX_ = savedPageCurX + sub->Left();
    CurColumn = column;
    CurX = x + sub->Left();
    CurY = bandBottom - band->StretchedHeight + sub->Top();
    RunSubreport(sub);
    // A keep block moved the band to another page: later subreports start from there.
    if (subSavePageN_ != -1 && subSaveCurY_ >= 0) {
      bandPage = subSavePageN_;
      bandBottom = keepOffset + subSaveCurY_;
    }
    const bool later = pages.CurPage > bestPage ||
                       (pages.CurPage == bestPage && CurColumn > bestColumn) ||
                       (pages.CurPage == bestPage && CurColumn == bestColumn && CurY > bestY);
    if (later) {
      bestPage = pages.CurPage;
      bestColumn = CurColumn;
      bestY = CurY;
    }
  }
  pages.CurPage = bestPage;
  CurColumn = bestColumn;
  CurY = bestY;
  pageCurX_ = savedPageCurX;
  CurX = CurrentOutputBand() ? x : savedPageCurX + CurColumnPos();
}

void Engine::ShowSubreportsOnParent(Band* container) {
  const int32_t original = container->ObjectCount();
  container->SetOriginalObjectsCount(original);
  outputStack_->PushOutputBand();
  struct Pop {
    SubreportOutputStack& Stack;
    ~Pop() { Stack.PopOutputBand(); }
  } pop{*outputStack_};
  CustomPreviewPages& pages = *PreviewPages();
  const long double x = CurX, y = CurY, savedPageCurX = pageCurX_;
  const int32_t page = pages.CurPage;
  std::vector<Subreport*> subreports;
  for (int32_t i = 0; i < original; ++i)
    if (auto* s = CastOnceAType<Subreport>(container->ObjectAt(i));
        s && s->Visible() && s->PrintOnParent)
      subreports.push_back(s);
  for (Subreport* sub : subreports) {
    pageCurX_ = savedPageCurX + sub->Left();
    CurX = sub->Left();
    CurY = sub->Top();
    const bool keepFooter = keepFooter_;
    RunSubreport(sub);
    pages.CurPage = page;
    keepFooter_ = keepFooter;
  }
  CurX = x;
  CurY = y;
  pageCurX_ = savedPageCurX;

  // The printed objects join the container at their place in the output, keeping their own
  // fonts; they are measured already.
  NullBand* output = CurrentOutputBand();
  std::vector<std::pair<Component*, std::pair<long double, long double>>> moving;
  for (Component* c : output->AllObjects())
    if (CastOnceAType<View>(c) && !CastOnceAType<Subreport>(c))
      moving.push_back({c, {c->AbsLeft(), c->AbsTop()}});
  for (auto& [c, at] : moving) {
    c->SetLeft(at.first);
    c->SetTop(at.second);
    c->SetParentFont(false);
    c->SetParent(container);
    if (auto* s = CastOnceAType<Stretcheable>(c)) s->SetStretchMode(StretchMode::DontStretch);
  }
}

}  // namespace qv::report
