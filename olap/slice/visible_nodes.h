// The visible entries of one slice axis, in display order: per entry the axis cell, the
// measure index and the additional-total index, and the reverse map from a cell's copies
// to their visible positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::olap {

// What the visible entries read of their axis: its cells, their levels, and the measures
// and additional totals that multiply the copies of a cell.
class IAxisCells {
 public:
  virtual ~IAxisCells() = default;
  virtual int32_t CellsCount() const = 0;
  // The axis level of a cell (-1 for the grand total).
  virtual int32_t LevelOfCell(int32_t cell) const = 0;
  // The deepest axis level (-1 without fields).
  virtual int32_t LastLevel() const = 0;
  virtual int32_t GetCountAdditionalTotalFunctionsInLevel(int32_t level) const = 0;
  // True when the measures lie on this axis.
  virtual bool MeasuresOnAxis() const = 0;
  virtual int32_t MeasureCount() const = 0;
};

class VisibleAxisNodes {
 public:
  explicit VisibleAxisNodes(const IAxisCells* axis) : axis_(axis) {}
  VisibleAxisNodes(const VisibleAxisNodes&) = delete;
  VisibleAxisNodes& operator=(const VisibleAxisNodes&) = delete;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  void Clear();
  // `additionalTotalIndex` -1 is the node itself.
  void Add(int32_t cellIndex, int32_t additionalTotalIndex);
  void AddMeasureNode(int32_t cellIndex, int32_t measureIndex, int32_t additionalTotalIndex);
  // Removes an entry that has later entries (the last entry stays).
  void Delete(int32_t index);
  void DeleteMeasureNode(int32_t index);
  // Builds the reverse map once the list is complete.
  void BuildReverseIndex();

  // -1 outside 0..Count-1.
  int32_t GetIndex(int32_t index) const;
  // The entry's measure when the measures lie on this axis with more than one; else 0.
  int32_t GetMeasureIndex(int32_t index) const;
  // Read unsigned: the node's own total reads 65535.
  int32_t GetAdditionalTotalIndex(int32_t index) const;
  // The axis level of the entry's cell (no range check).
  int32_t GetLevelOf(int32_t index) const;
  // The visible position of a cell's copy; 0 for arguments outside the axis.
  int32_t GetVisibleIndex(int32_t absIndex, int32_t measureIndex,
                          int32_t additionalTotalIndex) const;

 private:
  // The measures lie on this axis with more than one measure.
  bool PerMeasure() const;
  int32_t MeasureCount() const;
  bool IsLastLevel(int32_t cell) const;
  int32_t AdditionalCount(int32_t cell) const;
  void Grow(bool withMeasures);

  const IAxisCells* axis_;
  std::vector<int32_t> indexes_;
  std::vector<uint16_t> measureIndexes_;
  std::vector<uint16_t> additionalTotalsIndexes_;
  // Per cell: the visible positions of its copies, -1 where a copy is not visible.
  std::vector<std::vector<int32_t>> visIndexes_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

}  // namespace qv::olap
