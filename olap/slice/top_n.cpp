// Top-N processors and the slice's set.
#include "olap/slice/top_n.h"

#include "olap/cube/filter_manager.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/slice.h"

namespace qv::olap {

using C = ChangeInSlice;

TopNProcessor::TopNProcessor(AxisField* axisField) : axisField_(axisField) {}

TopNProcessor::~TopNProcessor() {
  if (active_ && Set()) {
    --Set()->activeCount_;
    if (Set()->filterTopN_ == this) Set()->filterTopN_ = nullptr;
  }
}

Slice* TopNProcessor::GetSlice() const {
  return axisField_ ? axisField_->GetSlice() : nullptr;
}

TopNs* TopNProcessor::Set() const {
  Slice* slice = GetSlice();
  return slice ? slice->TopNsIfAny() : nullptr;
}

void TopNProcessor::SetActive(bool on) {
  if (on == active_ || !measure_) return;
  Slice* slice = GetSlice();
  TopNs* set = Set();
  if (!slice || !set) {
    active_ = on;
    return;
  }
  slice->StartChange();
  if (on) {
    if (!createOthers_ || set->asFilter_)
      set->ClearAll();
    else
      set->ClearAxis(axisField_->Region() == RegionOfField::rf_CapXAx);
  }
  set->activeCount_ += on ? 1 : -1;
  active_ = on;
  set->asFilter_ = !createOthers_;
  set->filterTopN_ = createOthers_ ? nullptr : this;
  slice->StopChange({C::chs_TopNChanged});
}

namespace {
// A change of one Top-N setting.
template <typename T>
void ChangeTopNSetting(Slice* slice, T& stored, T value) {
  if (stored == value) return;
  if (!slice) {
    stored = value;
    return;
  }
  slice->StartChange();
  stored = value;
  slice->StopChange({C::chs_TopNChanged});
}
}  // namespace

void TopNProcessor::SetMeasure(MeasureField* measure) {
  ChangeTopNSetting(GetSlice(), measure_, measure);
}
void TopNProcessor::SetTopType(olap::TopType type) {
  ChangeTopNSetting(GetSlice(), topType_, type);
}
void TopNProcessor::SetTopCount(int32_t count) {
  ChangeTopNSetting(GetSlice(), topCount_, count);
}

void TopNProcessor::SetCreateOthers(bool on) {
  if (on == createOthers_) return;
  Slice* slice = GetSlice();
  if (slice) slice->StartChange();
  if (!on && Set()) Set()->ClearAll();
  createOthers_ = on;
  if (slice) slice->StopChange({C::chs_TopNChanged});
}

bool TopNProcessor::DropMeasure(const MeasureField* measure) {
  if (!measure_ || measure_ != measure) return false;
  const bool wasActive = active_;
  if (active_) {
    if (TopNs* set = Set()) {
      if (set->filterTopN_ == this) {
        set->filterTopN_ = nullptr;
        set->asFilter_ = false;
      }
      --set->activeCount_;
    }
    active_ = false;
  }
  measure_ = nullptr;
  return wasActive;
}

// ---- the set

namespace {
template <typename F>
void ForEachProcessor(Slice* slice, bool xAxis, F&& visit) {
  AxisContainer& axis = xAxis ? slice->XAxisContainer() : slice->YAxisContainer();
  for (int32_t i = 0; i < axis.Fields().Count(); ++i)
    visit(axis.Fields().GetItem(i)->TopNProcessor());
}
}  // namespace

bool TopNs::AxisHasActive(bool xAxis) const {
  bool any = false;
  ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) { any = any || p.Active(); });
  return any;
}

void TopNs::ClearAxis(bool xAxis) {
  ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) {
    if (!p.active_) return;
    p.active_ = false;
    --activeCount_;
  });
}

void TopNs::ClearAll() {
  ClearAxis(true);
  ClearAxis(false);
  asFilter_ = false;
  filterTopN_ = nullptr;
  activeCount_ = 0;
  step_ = 0;
}

void TopNs::SetTopN(AxisField* dimension, MeasureField* measure, TopType topType, int32_t topCount,
                    bool createOthers) {
  if (!dimension) return;
  slice_->StartChange();
  if (!createOthers || asFilter_)
    ClearAll();
  else
    ClearAxis(dimension->Region() == RegionOfField::rf_CapXAx);
  TopNProcessor& p = dimension->TopNProcessor();
  p.measure_ = measure;
  p.topType_ = topType;
  p.topCount_ = topCount;
  p.createOthers_ = createOthers;
  if (!p.active_ && measure) {
    p.active_ = true;
    ++activeCount_;
  }
  asFilter_ = !createOthers;
  filterTopN_ = createOthers ? nullptr : &p;
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::ClearTopN() {
  if (activeCount_ <= 0) return;
  slice_->StartChange();
  ClearAll();
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::ClearTopNInAxis(bool xAxis) {
  if (activeCount_ <= 0) return;
  slice_->StartChange();
  step_ = 0;
  ClearAxis(xAxis);
  slice_->StopChange({C::chs_TopNChanged});
}

void TopNs::MeasureRemoved(const MeasureField* measure) {
  slice_->StartChange();
  bool anyActive = false;
  for (bool xAxis : {true, false})
    ForEachProcessor(slice_, xAxis, [&](TopNProcessor& p) { anyActive |= p.DropMeasure(measure); });
  slice_->StopChange(anyActive ? ChangesInSlice{C::chs_TopNChanged} : ChangesInSlice{});
}

bool TopNs::NeedSortXAxis() const {
  return !asFilter_ && activeCount_ > 0 && AxisHasActive(true);
}
bool TopNs::NeedSortYAxis() const {
  return !asFilter_ && activeCount_ > 0 && AxisHasActive(false);
}

void TopNs::Reset() {
  step_ = 0;
  slice_->TraceStep(u"TopN.Reset");
}

void TopNs::Rank() {
  step_ = 1;
  slice_->TraceStep(u"TopN.Rank");
}

int32_t TopNs::GoodRecCount() const {
  const FilterManager* manager = slice_->GetFilterManager();
  return manager ? manager->GoodRecCount() : 0;
}

bool TopNs::IsOther(int32_t, bool, int32_t) const {
  return false;
}

}  // namespace qv::olap
