// The trees behind an axis: the source tree of the axis's values as the records hold them
// and the sort tree of their display order. Here they keep their levels and the place of
// the measures; their nodes are built by the slice's rebuild.
#pragma once

#include <cstdint>

namespace qv::olap {

class AxisContainer;

class AxisSourceTree {
 public:
  explicit AxisSourceTree(AxisContainer* axis) : axis_(axis) {}
  AxisSourceTree(const AxisSourceTree&) = delete;
  AxisSourceTree& operator=(const AxisSourceTree&) = delete;

  int32_t LevelCount() const { return levelCount_; }
  // -1 when the measures are not on this axis.
  int32_t MeasuresLevel() const { return measuresLevel_; }
  bool Filled() const { return filled_; }
  // True while a level gathers a Top-N Other node.
  bool HasTopNLevels() const { return topNCheck_; }

  void Clear();
  void Build();
  void UpdateGoodRecords(bool fromAxisTree);
  void UpdateMeasuresLayout();
  // ANDs every property byte with the mask.
  void ClearStateBits(uint8_t mask);

 private:
  void ComputeMeasuresLevel();
  AxisContainer* axis_;
  int32_t levelCount_ = 0;
  int32_t measuresLevel_ = -1;
  bool filled_ = false;
  bool topNCheck_ = false;
};

class AxisSortTree {
 public:
  explicit AxisSortTree(AxisContainer* axis) : axis_(axis) {}
  AxisSortTree(const AxisSortTree&) = delete;
  AxisSortTree& operator=(const AxisSortTree&) = delete;
  void Reset() {}
  void BuildNodes() {}
  void Sort() {}

 private:
  [[maybe_unused]] AxisContainer* axis_;
};

}  // namespace qv::olap
