// The statistics highlights compare a cell with: for every group of neighbouring cells of a
// measure (siblings on one axis beside one node of the other), its count, distinct count,
// sum, extremes, standard deviation and percentiles, and which cells repeat a value; the
// two calculators that compute them over the computed cells, and their small containers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::olap {

class CellStore;
class MeasureField;

// Distinct doubles in ascending order, each with its occurrence count and the index of the
// first value that brought it.
class DoubleArray {
 public:
  explicit DoubleArray(int32_t count = 0);
  // Appends with count 1; returns the position.
  int32_t Add(double value, int32_t valueIndex);
  // Counts a value already present, else inserts it at its place; returns the position.
  int32_t AddUnique(double value, int32_t valueIndex);
  // True with the position when found, else false with the insertion position.
  bool BinarySearch(double value, int32_t& index) const;
  void Insert(double value, int32_t index, int32_t valueIndex);
  double Item(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  // Writing past the end extends the count.
  void SetItem(int32_t index, double value);
  int32_t GetCountAtIndex(int32_t index) const { return counts_[static_cast<size_t>(index)]; }
  int32_t GetFirstValueIndexAtIndex(int32_t index) const {
    return first_[static_cast<size_t>(index)];
  }
  int32_t Count() const { return count_; }
  void SetCount(int32_t count);
  int32_t Capacity() const { return capacity_; }
  void SetCapacity(int32_t capacity);
  void Recapacity() { SetCapacity(count_); }

 private:
  void Grow();
  std::vector<double> items_;
  std::vector<int32_t> counts_;
  std::vector<int32_t> first_;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

class BitArray {
 public:
  explicit BitArray(int32_t count = 0) { SetCount(count); }
  bool Bits(int32_t index) const {
    return (bytes_[static_cast<size_t>(index) / 8] >> (index % 8)) & 1;
  }
  void SetBit(int32_t index, bool on = true);
  void ResetBits();
  // Every bit of the count set; the unused bits of the last byte stay clear.
  void SetBits();
  int32_t Count() const { return count_; }
  void SetCount(int32_t count);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void ClearTail();
  std::vector<uint8_t> bytes_;
  int32_t count_ = 0;
};

// The statistics of one group of cells.
struct HighlightAggregates {
  int32_t Count = 0;
  int32_t Distinct = 0;
  double Sum = 0;
  double Min = 0;
  double Max = 0;
  // The sample standard deviation; 0 below two cells.
  double StdDev = 0;
  // One per computed percentile, in the order of the measure's percentile list.
  std::vector<double> Percentiles;
};

// Kept by a stored cell for the groups it is the parent cell of: its children along the
// base axis (beside the same second node) and along the second axis.
struct HighlightGroupStats {
  HighlightAggregates Base;
  HighlightAggregates Second;
};

// The statistics of one measure's cells, kept by the measure until its cells are cleared.
class HighlightTables {
 public:
  // Null where the pair stores no such cell.
  const HighlightGroupStats* Stats(int32_t baseLevel, int32_t secondLevel, int32_t baseNode,
                                   int32_t position) const;
  // Whether the cell's value occurs again in its group along the base or the second axis.
  bool BaseIsRepeatable(int32_t baseLevel, int32_t secondLevel, int32_t baseNode,
                        int32_t position) const;
  bool SecondIsRepeatable(int32_t baseLevel, int32_t secondLevel, int32_t baseNode,
                          int32_t position) const;
  const std::vector<double>& Percentiles() const { return percentiles_; }
  // The position of a computed percentile (exact match), -1 when absent.
  int32_t PercentileIndex(double percentile) const;

 private:
  friend class CustomHighlighteCalculator;
  friend class FieldAggregatesCalculator;
  friend class PercentileCalculator;
  int32_t Index(int32_t b, int32_t s) const { return (b + 1) * (secondLevels_ + 1) + s + 1; }
  bool Inside(int32_t b, int32_t s, int32_t n, int32_t pos) const;
  int32_t baseLevels_ = 0;
  int32_t secondLevels_ = 0;
  // [pair][base node][position]
  std::vector<std::vector<std::vector<HighlightGroupStats>>> cells_;
  // [pair][base node]
  std::vector<std::vector<BitArray>> baseRepeat_;
  std::vector<std::vector<BitArray>> secondRepeat_;
  std::vector<double> percentiles_;
};

// One cell of a group: its base node, its position in the base node's row, its number.
struct HighlightGroupCell {
  int32_t BaseNode;
  int32_t Position;
  double Value;
};

// Walks every group of a measure's stored cells, level pair by level pair from the deepest,
// handing each complete group to the descendant.
class CustomHighlighteCalculator {
 public:
  CustomHighlighteCalculator(MeasureField& measure, const CellStore& cells);
  virtual ~CustomHighlighteCalculator() = default;

 protected:
  // The siblings (on the base axis) beside second node `secondNode`, below base node
  // `baseParent` of the level above; and the siblings on the second axis in base node
  // `baseNode`'s row, below second node `secondParent`.
  virtual void FinishBaseGroup(int32_t secondNode, int32_t baseParent,
                               std::vector<HighlightGroupCell>& group) = 0;
  virtual void FinishSecondGroup(int32_t baseNode, int32_t secondParent,
                                 std::vector<HighlightGroupCell>& group) = 0;
  void Traverse();
  // The parent cell's record of a group, null when the pair does not store it.
  HighlightGroupStats* ParentStats(HighlightTables& tables, bool baseGroup, int32_t node,
                                   int32_t parent) const;
  MeasureField& measure_;
  const CellStore& cells_;
  int32_t measureIndex_;
  int32_t currentBaseLevel_ = 0;
  int32_t currentSecondLevel_ = 0;

 private:
  void ScanSecondAxis();
  void ScanBaseAxis();
};

// Counts, sums, extremes, standard deviations and repeat marks of every group; hands the
// tables to the measure.
class FieldAggregatesCalculator : public CustomHighlighteCalculator {
 public:
  using CustomHighlighteCalculator::CustomHighlighteCalculator;
  void Calculate();

 private:
  void FinishBaseGroup(int32_t secondNode, int32_t baseParent,
                       std::vector<HighlightGroupCell>& group) override;
  void FinishSecondGroup(int32_t baseNode, int32_t secondParent,
                         std::vector<HighlightGroupCell>& group) override;
  // The statistics of a sorted group; sets the repeat bits of its cells.
  void Summarize(std::vector<HighlightGroupCell>& group, HighlightAggregates& into, bool baseGroup);
  std::unique_ptr<HighlightTables> tables_;
};

// One more percentile of every group, appended to the measure's list; the measure's
// statistics must exist.
class PercentileCalculator : public CustomHighlighteCalculator {
 public:
  using CustomHighlighteCalculator::CustomHighlighteCalculator;
  void Calculate(double percentile);

 private:
  void FinishBaseGroup(int32_t secondNode, int32_t baseParent,
                       std::vector<HighlightGroupCell>& group) override;
  void FinishSecondGroup(int32_t baseNode, int32_t secondParent,
                         std::vector<HighlightGroupCell>& group) override;
  void Append(std::vector<HighlightGroupCell>& group, HighlightAggregates* into);
  HighlightTables* tables_ = nullptr;
  double koeff_ = 0;
};

// The p-th percentile of ascending values (at least one).
double PercentileOfSorted(const std::vector<double>& sorted, double koeff);

}  // namespace qv::olap
