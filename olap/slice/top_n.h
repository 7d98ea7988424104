// Top-N: the per-field processor (the measure it ranks by, its count, kind and whether it
// gathers an Other node) and the slice's set that coordinates them. The ranking and the
// record maps of the filter mode are computed by the slice's rebuild.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube_types.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class AxisField;
class MeasureField;
class Slice;
class TopNs;

class TopNProcessor {
 public:
  explicit TopNProcessor(AxisField* axisField);
  // Deactivates the processor first when it is active and its slice still has its set.
  ~TopNProcessor();
  TopNProcessor(const TopNProcessor&) = delete;
  TopNProcessor& operator=(const TopNProcessor&) = delete;

  AxisField* GetAxisField() const { return axisField_; }
  MeasureField* Measure() const { return measure_; }
  void SetMeasure(MeasureField* measure);
  olap::TopType TopType() const { return topType_; }
  void SetTopType(olap::TopType type);
  int32_t TopCount() const { return topCount_; }
  void SetTopCount(int32_t count);
  bool CreateOthers() const { return createOthers_; }
  void SetCreateOthers(bool on);
  bool Active() const { return active_; }
  // Nothing when unchanged or without a measure.
  void SetActive(bool on);
  // The processor's measure is being deleted: it leaves the filter mode, goes inactive and
  // forgets the measure; true when it was active.
  bool DropMeasure(const MeasureField* measure);

  // The other-flag of a good record: set when the record is not in the top.
  bool GetIsOther(int32_t recIndex) const;
  void SetIsOther(int32_t recIndex, bool value);
  int32_t Count() const { return count_; }
  // Per node of the level: its dense rank within the top, else 0.
  const std::vector<int32_t>& RankList() const { return rankList_; }
  int32_t RankListCount() const { return static_cast<int32_t>(rankList_.size()); }
  // "most 10 Sum of Qty / City (Create <others>)".
  String AsString() const;
  // A "topnprocessor" item: "dimension", "measure", "topcount", "createother", "toptype".
  void SaveToXML(platform::storage::XMLItem& item) const;
  // Nothing when "measure" names no measure; else the settings, then activation.
  void LoadFromXML(const platform::storage::XMLItem& item);

 private:
  friend class TopNs;
  TopNs* Set() const;
  Slice* GetSlice() const;
  AxisField* axisField_;
  MeasureField* measure_ = nullptr;
  olap::TopType topType_ = olap::TopType::ttMax;
  int32_t topCount_ = 0;
  bool createOthers_ = true;
  bool active_ = false;
  // One bit per good record (least significant first).
  std::vector<uint8_t> list_;
  int32_t count_ = 0;
  std::vector<int32_t> rankList_;
};

class TopNs {
 public:
  explicit TopNs(Slice* slice) : slice_(slice) {}
  TopNs(const TopNs&) = delete;
  TopNs& operator=(const TopNs&) = delete;

  Slice* GetSlice() const { return slice_; }
  bool AsFilter() const { return asFilter_; }
  TopNProcessor* FilterTopN() const { return filterTopN_; }
  int32_t ActiveCount() const { return activeCount_; }
  int32_t Step() const { return step_; }
  void SetStep(int32_t step) { step_ = step; }

  void SetTopN(AxisField* dimension, MeasureField* measure, TopType topType, int32_t topCount,
               bool createOthers);
  void ClearTopN();
  // The "topn" element: one child per active processor, column-axis fields first.
  void SaveToXML(platform::storage::XMLItem& item) const;
  void LoadFromXML(const platform::storage::XMLItem& item);
  // `xAxis`: the column axis, else the row axis.
  void ClearTopNInAxis(bool xAxis);
  // Every processor ranking by the measure drops it (the measure is being deleted).
  void MeasureRemoved(const MeasureField* measure);
  bool NeedSortXAxis() const;
  bool NeedSortYAxis() const;
  // In the filter mode after the ranking: the filter-manager good index of a kept record,
  // and its reverse (-1 for a record cut); otherwise the argument itself.
  int32_t GetGoodIndex(int32_t goodTopNRecord) const;
  int32_t GetGoodTopNRec(int32_t goodIndex) const;
  // Ranking has run (step 1) with active entries in the filter mode: the good records are
  // those the filter keeps.
  bool FilterActive() const { return step_ == 1 && activeCount_ > 0 && asFilter_; }
  // The good records the Top-N filter keeps.
  int32_t GoodRecCount() const;
  // The good record falls outside the top of the Top-N of axis field `fieldIndex`.
  bool IsOther(int32_t fieldIndex, bool xAxis, int32_t goodIndex) const;

  // The rebuild's steps: the reset before the first pass and the ranking after it.
  void Reset();
  void Rank();

 private:
  friend class TopNProcessor;
  bool AxisHasActive(bool xAxis) const;
  // Deactivates without a change of its own (inside the caller's change).
  void ClearAll();
  void ClearAxis(bool xAxis);
  void DropMaps();
  // Ranks the nodes of the processor's level and clears the other-flags of their records.
  void RankLevel(TopNProcessor& processor, bool xAxis, int32_t fieldIndex);

  Slice* slice_;
  bool asFilter_ = false;
  TopNProcessor* filterTopN_ = nullptr;
  int32_t activeCount_ = 0;
  int32_t step_ = 0;
  // The filter mode's maps: kept number -> filter-manager good index, and back (-1: cut).
  int32_t goodRecCount_ = 0;
  std::vector<int32_t> goodRecIndex_;
  std::vector<int32_t> goodRecIndexReverse_;
};

}  // namespace qv::olap
