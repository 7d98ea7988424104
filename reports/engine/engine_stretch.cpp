// Stretching a band before it is placed: object events and data, objects that grow or
// shrink to their content with the objects below them moved by the shift engine, content
// scaled to fit the free space (given back when it still does not fit), the band's height
// and its bottom-aligned objects; the after-print steps; and printing a band in parts
// across pages and columns.
#include <algorithm>
#include <cmath>
#include <limits>

#include "reports/engine/engine.h"
#include "reports/engine/shift_engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/dmp_styles.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"

namespace qv::report {

namespace {

constexpr long double kStretchTolerance = 0.0001L;

// The container's own views (not those nested in them).
std::vector<View*> StretchViewsOf(const Component& band) {
  std::vector<View*> views;
  for (int32_t i = 0; i < band.ObjectCount(); ++i)
    if (auto* v = CastOnceAType<View>(band.ObjectAt(i))) views.push_back(v);
  return views;
}

// The view with the lowest bottom (the first such), or null.
View* StretchLowest(const std::vector<View*>& views) {
  View* lowest = nullptr;
  for (View* v : views)
    if (!lowest || v->Top() + v->Height() > lowest->Top() + lowest->Height()) lowest = v;
  return lowest;
}

long double StretchBottomOf(const View* v) {
  return v ? v->Top() + v->Height() : 0;
}

bool IsMaxHeightObject(const Component* c) {
  const auto* s = CastOnceAType<const Stretcheable>(c);
  return s && (s->GetStretchMode() == StretchMode::MaxHeight ||
               s->GetStretchMode() == StretchMode::PartMaxHeight);
}

bool IsPartMaxHeightObject(const Component* c) {
  const auto* s = CastOnceAType<const Stretcheable>(c);
  return s && s->GetStretchMode() == StretchMode::PartMaxHeight;
}

bool StretchOverlapH(const Component& a, const Component& b) {
  return std::min(a.Left() + a.Width(), b.Left() + b.Width()) - std::max(a.Left(), b.Left()) >
         kStretchTolerance;
}

bool StretchHasScaling(const Stretcheable& s, ContentAutoScale kind) {
  return s.IsCanScaleContent() && s.HasContentScaleOptions() &&
         const_cast<Stretcheable&>(s).GetContentScaleOptions().AutoScale == kind;
}

// The container's direct children before `limit` (all for a negative limit), each followed
// by its descendants.
std::vector<Component*> StretchObjectsUpTo(Component& container, int32_t limit) {
  std::vector<Component*> out;
  const int32_t n = limit < 0 ? container.ObjectCount() : std::min(limit, container.ObjectCount());
  for (int32_t i = 0; i < n; ++i) {
    Component* c = container.ObjectAt(i);
    out.push_back(c);
    for (Component* d : c->AllObjects()) out.push_back(d);
  }
  return out;
}

}  // namespace

void Engine::PrepareShiftTree(Component* container) {
  shiftEngine_->PrepareShiftTree(CastOnceAType<ReportComponent>(container));
}

void Engine::Stretch(Band* band, bool skipGetData) {
  // Aggregates of the band's objects are looked up under the band being stretched (a page
  // footer is stretched outside DoShowBand).
  curBand_ = band;
  PrepareShiftTree(band);
  report::Report& report = *Report();
  if (band != vMasterBand_) {
    report.CurObject = band->Name();
    band->BeforePrint();
    report.DoBeforePrint(band);
  }
  std::vector<Stretcheable*> scaling;
  bool changed = false, onParent = false;
  PrepareObjects(band, skipGetData, scaling, changed, onParent);
  if (!band->Visible()) return;
  if (changed) shiftEngine_->ShiftObjects(band);
  if (onParent) ShowSubreportsOnParent(band);
  CalcContainerHeight(band, scaling);
}

void Engine::PrepareObjects(Band* band, bool skipGetData, std::vector<Stretcheable*>& scaling,
                            bool& changed, bool& onParent) {
  report::Report& report = *Report();
  // The cells the vertical run added to the master band are evaluated already.
  const int32_t evaluated = band == vMasterBand_ ? band->OriginalObjectsCount() : -1;
  for (int32_t i = 0; i < band->ObjectCount(); ++i) {
    Component* top = band->ObjectAt(i);
    if (auto* sub = CastOnceAType<Subreport>(top); sub && sub->PrintOnParent) onParent = true;
    const bool getData = !skipGetData && (evaluated < 0 || i < evaluated);
    auto prepare = [&](Component* c) {
      auto* rc = CastOnceAType<ReportComponent>(c);
      if (!rc) return;
      if (getData) {
        report.CurObject = c->Name();
        rc->BeforePrint();
        if (band->Visible()) {
          Band* const saved = curBand_;
          report.DoBeforePrint(c);
          curBand_ = saved;
        }
        auto* view = CastOnceAType<View>(c);
        if (c->Visible() && (!view || view->GetProcessing().ProcessAt == ProcessAtMode::Default)) {
          report.SetSelfValue(c);
          rc->GetData();  // runs the object's after-data event
        }
      }
      shiftEngine_->InitShiftAmount(rc, 0);
      auto* s = CastOnceAType<Stretcheable>(c);
      if (!s || !band->Visible() || !c->Visible()) return;
      if (StretchHasScaling(*s, ContentAutoScale::Dynamic)) scaling.push_back(s);
      if (s->GetStretchMode() == StretchMode::DontStretch && !s->CanShrink()) return;
      const long double h = s->CalcHeight();
      const bool grows = s->GetStretchMode() != StretchMode::DontStretch && s->Height() < h;
      const bool shrinks = s->CanShrink() && s->Height() > h;
      if (!grows && !shrinks) return;
      shiftEngine_->InitShiftAmount(s, h - s->Height());
      if (std::fabs(static_cast<double>(h - s->Height())) > 0.0001) s->SetHeight(h);
      changed = true;
    };
    // The object's descendants as they are before it runs (most objects have none).
    if (top->AllObjects().empty()) {
      prepare(top);
      continue;
    }
    const std::vector<Component*> descendants = top->AllObjects();
    prepare(top);
    for (Component* c : descendants) prepare(c);
  }
}

void Engine::CalcContainerHeight(Band* band, std::vector<Stretcheable*>& scaling) {
  report::Report& report = *Report();
  std::vector<View*> views = StretchViewsOf(*band);
  View* lowest = StretchLowest(views);
  long double bottom = StretchBottomOf(lowest);
  const long double firstBottom = bottom;
  if (!scaling.empty()) {
    std::vector<std::pair<long double, long double>> saved;  // top and height of each view
    saved.reserve(views.size());
    for (View* v : views) saved.emplace_back(v->Top(), v->Height());
    const long double free = FreeSpace();
    const int32_t iterations = report.GetEngineOptions().ContentScaleMaxIterations;
    for (int32_t i = 1; i <= iterations && bottom > free; ++i) {
      for (Stretcheable* s : scaling) {
        const long double height = s->ScaleContent(i, &scaling, free - bottom);
        if (s->Height() - height > kStretchTolerance) {
          shiftEngine_->InitShiftAmount(s, -(s->Height() - height));
          shiftEngine_->ReShiftNodeUP(band, s, height);
          // An object outside any shift structure takes its new height itself.
          if (std::fabs(static_cast<double>(s->Height() - height)) > 0.0001) s->SetHeight(height);
          lowest = StretchLowest(views);
        }
        bottom = StretchBottomOf(lowest);
        if (bottom <= free) break;
      }
    }
    if (bottom > free) {
      // It still does not fit: every object goes back to its unscaled size.
      shiftEngine_->RestoreState(band);
      for (Stretcheable* s : scaling) s->RestoreContentScale();
      for (size_t i = 0; i < views.size(); ++i) {
        views[i]->SetTop(saved[i].first);
        views[i]->SetHeight(saved[i].second);
      }
      lowest = StretchLowest(views);
      bottom = firstBottom;
    }
  }
  // A dot-matrix text with a bottom frame line needs one more text row for it.
  if (auto* dmp = CastOnceAType<DMPMemoView>(lowest);
      dmp && dmp->GetFrame().Typ().Has(FrameType::Bottom))
    bottom += kDMPCellHeight;
  if (band->Stretched) band->SetHeight(bottom);
  report.CurObject = band->Name();
  if (!band->OnAfterCalcHeight().empty()) report.DoNotifyEvent(band, band->OnAfterCalcHeight());
  for (View* v : views) {
    v->AlignToBottom(3, bottom);
    if (auto* s = CastOnceAType<Stretcheable>(v);
        s && StretchHasScaling(*s, ContentAutoScale::Static))
      s->ScaleContentToFitBounds();
  }
}

void Engine::UnStretch(Band* band) {
  report::Report& report = *Report();
  const int32_t limit = band == vMasterBand_ ? band->OriginalObjectsCount() : -1;
  const std::vector<Component*> all = band->AllObjects();
  if (band->Visible())
    for (Component* c : all) {
      report.CurObject = c->Name();
      report.DoAfterPrint(c);
    }
  band->LockAnchorsUpdate();
  struct Unlock {
    Band& B;
    ~Unlock() { B.UnlockAnchorsUpdate(); }
  } unlock{*band};
  const std::vector<Component*> objects = limit < 0 ? all : StretchObjectsUpTo(*band, limit);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (auto* rc = CastOnceAType<ReportComponent>(*it)) rc->AfterPrint();
  report.DoAfterPrint(band);
  band->AfterPrint();
  if (FinalPass) band->DisposeFillMemo();
  // Objects added during the print (cells, subreport output) go again, the last first.
  if (const int32_t original = band->OriginalObjectsCount(); original != -1) {
    band->SetOriginalObjectsCount(-1);
    while (band->ObjectCount() > original) delete band->ObjectAt(band->ObjectCount() - 1);
  }
}

// ---- splitting --------------------------------------------------------------------------

void Engine::ShowSplitBand(Band* band) {
  if (FinalPass) band->DisposeFillMemo();
  std::vector<Component*> saved, split;
  InitializeSplit(band, saved, split);
  struct GiveBack {
    Engine& E;
    Band* B;
    std::vector<Component*>& Saved;
    ~GiveBack() {
      if (E.FinalPass) B->DisposeFillMemo();
      B->Objects().Clear();
      for (Component* c : Saved) B->Objects().Add(c);
      if (E.FinalPass) B->CreateFillMemo();
    }
  } giveBack{*this, band, saved};
  splitFreshPart_ = false;
  while (!split.empty()) {
    ProcessMessages();
    if (Terminated()) break;
    const long double x = FreeSpace();
    // A fresh page or column with no room at all would never make progress.
    if (splitFreshPart_ && x <= kStretchTolerance) break;
    SplitObjects(band, saved, split, x);
    if (FinalPass) band->CreateFillMemo();
    band->SetLeft(CurX);
    band->SetTop(CurY);
    PreviewPages()->AddObject(band);
    CurY += band->Height();
    curBand_ = band;
    if (FinalPass) band->DisposeFillMemo();
    if (!split.empty()) {
      NewColumn();
      splitFreshPart_ = true;
    }
    FinalizeSplit(band, saved, split, x);
  }
}

void Engine::InitializeSplit(Component* container, std::vector<Component*>& savedObjects,
                             std::vector<Component*>& splitObjects) {
  for (int32_t i = 0; i < container->ObjectCount(); ++i) {
    Component* c = container->ObjectAt(i);
    savedObjects.push_back(c);
    auto* view = CastOnceAType<View>(c);
    if (!view) continue;
    if (!CastOnceAType<Subreport>(c)) splitObjects.push_back(c);
    if (auto* s = CastOnceAType<Stretcheable>(c)) {
      s->InitPart();
      s->SetSaveHeight(s->Height());
    }
    view->AlignToBottom(1, container->Height());
  }
  container->Objects().Clear();
}

void Engine::ShiftSplitObjects(std::vector<Component*>& splitObjects,
                               std::vector<Component*>& moved, Component* object,
                               long double amount) {
  long double reach = object->Height();
  if (auto* s = CastOnceAType<Stretcheable>(object))
    reach = IsMaxHeightObject(s) ? std::numeric_limits<long double>::infinity() : s->SaveHeight();
  const long double below = object->Top() + reach - kStretchTolerance;
  for (Component* other : splitObjects) {
    if (other == object || std::find(moved.begin(), moved.end(), other) != moved.end()) continue;
    if (other->Top() < below || !StretchOverlapH(*other, *object)) continue;
    other->SetTop(other->Top() + amount);
    moved.push_back(other);
  }
}

bool Engine::SplitObjects(Component* container, std::vector<Component*>& savedObjects,
                          std::vector<Component*>& splitObjects, long double height) {
  (void)savedObjects;
  bool partial = false;
  std::vector<Component*> moved;
  std::vector<Component*> leftSplit;  // objects of this part that are done
  size_t i = 0;
  while (i < splitObjects.size()) {
    Component* object = splitObjects[i];
    auto* view = static_cast<View*>(object);
    auto* s = CastOnceAType<Stretcheable>(object);
    long double part = 0, full = object->Height();
    bool complete = height >= object->Top() + object->Height();
    if (s) {
      s->SetSavedTop(s->Top());
      if (s->Top() < height) {
        s->SetHeight(height - s->Top());
        part = s->DrawPart();
        full = s->SaveHeight();
        complete = !s->HasNextDataPart(height);
        if (complete) {
          const long double shift = s->GetLastShiftAmount(height);
          part = shift;
          if (std::fabs(static_cast<double>(shift)) > 0.0001) {
            full += shift;
            s->SetHeight(full);
            const size_t before = moved.size();
            ShiftSplitObjects(splitObjects, moved, s, shift);
            // Objects earlier in the list that just moved are looked at again.
            for (size_t m = before; m < moved.size(); ++m) {
              auto at = std::find(splitObjects.begin(), splitObjects.begin() + i, moved[m]);
              if (at == splitObjects.begin() + i) continue;
              splitObjects.erase(at);
              splitObjects.push_back(moved[m]);
              --i;
            }
          }
        }
      }
    }
    if (complete) {
      object->SetHeight(full);
      container->Objects().Add(view->GetSaveToComponent());
      leftSplit.push_back(object);
      splitObjects.erase(splitObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (s && s->Top() < height) {
      ShiftSplitObjects(splitObjects, moved, s, part);
      if (std::fabs(static_cast<double>(part - s->Height())) <= 0.0001) {
        if (splitFreshPart_ && s->Top() <= kStretchTolerance) {
          // Nothing of it fits even at the top of a fresh page (a line taller than the
          // page body): it prints cut at the part's edge instead of moving on forever.
          if (auto* memo = CastOnceAType<CustomMemoView>(s)) memo->SetText(memo->PartMemo());
          container->Objects().Add(s->GetSaveToComponent());
          leftSplit.push_back(object);
          splitObjects.erase(splitObjects.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
        // Nothing of it printed: it moves whole to the next part.
        s->SetTop(height);
        s->SetHeight(s->SaveHeight());
      } else {
        container->Objects().Add(s->GetSaveToComponent());
        s->SetSaveHeight(s->SaveHeight() - s->Height() + part);
        partial = true;
      }
    } else if (!s && object->Height() > PageHeight() - FooterHeight()) {
      // It would fit on no page: printed now, cut by the part.
      container->Objects().Add(view->GetSaveToComponent());
      leftSplit.push_back(object);
      splitObjects.erase(splitObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    } else if (!s && object->Top() < height) {
      ShiftSplitObjects(splitObjects, moved, object, height - object->Top());
      object->SetTop(height);
    }
    ++i;
  }
  FinishSplitPart(container, splitObjects, leftSplit);
  return partial;
}

void Engine::FinishSplitPart(Component* container, std::vector<Component*>& splitObjects,
                             const std::vector<Component*>& leftSplit) {
  const std::vector<View*> views = StretchViewsOf(*container);
  container->SetHeight(StretchBottomOf(StretchLowest(views)));
  if (!splitObjects.empty()) {
    // A part-height frame comes again in every later part, as tall as that part.
    for (Component* c : leftSplit)
      if (IsPartMaxHeightObject(c)) {
        static_cast<Stretcheable*>(c)->SetSaveHeight(0);
        splitObjects.push_back(c);
      }
    for (View* v : views)
      if (IsPartMaxHeightObject(v)) v->AlignToBottom(2, container->Height());
  } else {
    for (View* v : views) {
      v->UnlockAnchorsUpdate();
      v->AlignToBottom(3, container->Height());
    }
  }
}

void Engine::FinalizeSplit(Component* container, std::vector<Component*>& savedObjects,
                           std::vector<Component*>& splitObjects, long double splitHeight) {
  (void)savedObjects;
  container->Objects().Clear();
  for (Component* c : splitObjects) {
    c->SetTop(c->Top() - splitHeight);
    if (auto* s = CastOnceAType<Stretcheable>(c)) {
      if (s->Top() < 0) s->SetTop(0);
      s->SetHeight(s->SaveHeight());
      s->AlignToBottom(2, container->Height());
    }
  }
}

}  // namespace qv::report
