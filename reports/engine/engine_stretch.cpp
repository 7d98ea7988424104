// Stretching a band before it is placed: object events and data, objects that grow or
// shrink to their content with the objects below them moved, content scaled to fit the
// free space (given back when it still does not fit), the band's height and its
// bottom-aligned objects; and the after-print steps.
#include <algorithm>
#include <cmath>

#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

// The container's own views (not those nested in them).
std::vector<View*> StretchViewsOf(Band& band) {
  std::vector<View*> views;
  for (int32_t i = 0; i < band.ObjectCount(); ++i)
    if (auto* v = dynamic_cast<View*>(band.ObjectAt(i))) views.push_back(v);
  return views;
}

bool OverlapsHorizontally(const Component& a, const Component& b) {
  return std::min(a.Left() + a.Width(), b.Left() + b.Width()) - std::max(a.Left(), b.Left()) >
         0.0001L;
}

// The objects below `object` follow its change of height by `delta` (the object's old
// bottom is its top plus `oldHeight`), as their shift modes allow.
void ShiftObjectsBelow(std::vector<View*>& views, View& object, long double oldHeight,
                       long double delta) {
  const long double oldBottom = object.Top() + oldHeight;
  const long double newBottom = object.Top() + oldHeight + delta;
  for (View* v : views) {
    if (v == &object || v->Top() < oldBottom - 0.0001L || !OverlapsHorizontally(*v, object))
      continue;
    switch (v->GetShiftMode()) {
      case ShiftMode::Always:
        v->SetTop(v->Top() + delta);
        break;
      case ShiftMode::WhenOverlapped:
        if (newBottom > v->Top()) v->SetTop(newBottom);
        break;
      case ShiftMode::DontShift:
        break;
    }
  }
}

// The lowest bottom of the views (0 without any).
long double StretchBottom(const std::vector<View*>& views) {
  long double bottom = 0;
  for (View* v : views) bottom = std::max(bottom, v->Top() + v->Height());
  return bottom;
}

}  // namespace

void Engine::Stretch(Band* band, bool skipGetData) {
  // Aggregates of the band's objects are looked up under the band being stretched (a page
  // footer is stretched outside DoShowBand).
  curBand_ = band;
  PrepareShiftTree(band);
  report::Report& report = *Report();
  report.CurObject = band->Name();
  band->BeforePrint();
  report.DoBeforePrint(band);

  // Objects evaluated; those that stretch or shrink take their content's height.
  std::vector<Stretcheable*> scaling;
  std::vector<std::pair<View*, long double>> changed;  // with the old height
  for (Component* c : band->AllObjects()) {
    auto* rc = dynamic_cast<ReportComponent*>(c);
    if (!rc) continue;
    if (!skipGetData) {
      report.CurObject = c->Name();
      rc->BeforePrint();
      if (band->Visible()) {
        Band* const saved = curBand_;
        report.DoBeforePrint(c);
        curBand_ = saved;
      }
      auto* view = dynamic_cast<View*>(c);
      if (c->Visible() && (!view || view->GetProcessing().ProcessAt == ProcessAtMode::Default)) {
        report.SetSelfValue(c);
        rc->GetData();  // runs the object's after-data event
      }
    }
    auto* s = dynamic_cast<Stretcheable*>(c);
    if (!s || !band->Visible() || !c->Visible()) continue;
    if (s->IsCanScaleContent() &&
        s->GetContentScaleOptions().AutoScale == ContentAutoScale::Dynamic)
      scaling.push_back(s);
    if (s->GetStretchMode() == StretchMode::DontStretch && !s->CanShrink()) continue;
    const long double h = s->CalcHeight();
    const bool grows = s->GetStretchMode() != StretchMode::DontStretch && s->Height() < h;
    const bool shrinks = s->CanShrink() && s->Height() > h;
    if ((grows || shrinks) && std::fabs(static_cast<double>(h - s->Height())) > 0.0001) {
      changed.emplace_back(s, s->Height());
      s->SetHeight(h);
    }
  }
  if (!band->Visible()) return;

  std::vector<View*> views = StretchViewsOf(*band);
  // Objects below a changed one follow it, the highest change first.
  std::sort(changed.begin(), changed.end(),
            [](const auto& a, const auto& b) { return a.first->Top() < b.first->Top(); });
  for (auto& [view, oldHeight] : changed)
    if (view->Parent() == band)
      ShiftObjectsBelow(views, *view, oldHeight, view->Height() - oldHeight);

  // The band's height, content scaled down while it does not fit the free space.
  long double bottom = StretchBottom(views);
  const long double firstBottom = bottom;
  if (!scaling.empty()) {
    std::vector<std::pair<long double, long double>> saved;  // top and height of each view
    for (View* v : views) saved.emplace_back(v->Top(), v->Height());
    const long double free = FreeSpace();
    const int32_t iterations = report.GetEngineOptions().ContentScaleMaxIterations;
    for (int32_t i = 1; i <= iterations && bottom > free; ++i) {
      for (Stretcheable* s : scaling) {
        const long double height = s->ScaleContent(i, &scaling, free - bottom);
        if (s->Height() - height > 0.0001) {
          const long double old = s->Height();
          s->SetHeight(height);
          if (s->Parent() == band) ShiftObjectsBelow(views, *s, old, height - old);
        }
        bottom = StretchBottom(views);
        if (bottom <= free) break;
      }
    }
    if (bottom > free) {
      // It still does not fit: every object goes back to its unscaled size.
      for (Stretcheable* s : scaling) s->RestoreContentScale();
      for (size_t i = 0; i < views.size(); ++i) {
        views[i]->SetTop(saved[i].first);
        views[i]->SetHeight(saved[i].second);
      }
      bottom = firstBottom;
    }
  }
  if (band->Stretched) band->SetHeight(bottom);
  report.CurObject = band->Name();
  if (!band->OnAfterCalcHeight().empty()) report.DoNotifyEvent(band, band->OnAfterCalcHeight());
  for (View* v : views) {
    v->AlignToBottom(3, bottom);
    if (auto* s = dynamic_cast<Stretcheable*>(v);
        s && s->IsCanScaleContent() &&
        s->GetContentScaleOptions().AutoScale == ContentAutoScale::Static)
      s->ScaleContentToFitBounds();
  }
}

void Engine::UnStretch(Band* band) {
  report::Report& report = *Report();
  const std::vector<Component*> objects = band->AllObjects();
  if (band->Visible())
    for (Component* c : objects) {
      report.CurObject = c->Name();
      report.DoAfterPrint(c);
    }
  band->LockAnchorsUpdate();
  struct Unlock {
    Band& B;
    ~Unlock() { B.UnlockAnchorsUpdate(); }
  } unlock{*band};
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (auto* rc = dynamic_cast<ReportComponent*>(*it)) rc->AfterPrint();
  report.DoAfterPrint(band);
  band->AfterPrint();
  if (FinalPass) band->DisposeFillMemo();
}

}  // namespace qv::report
