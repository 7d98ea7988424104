// The aggregate processors: one stateless processor per aggregate function, which sizes,
// starts, feeds, reads and frees the measure cells of its function, the two tables that
// map an aggregate function to its processor, and the per-measure state the distinct
// kinds and the median share between the cells of one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/variant.h"
#include "olap/cube/cube_types.h"

namespace qv::olap {

class SliceField;

// What the aggregation pass feeds: 1 "sums" (the variance family's running sums), 2
// "normal".
enum class PassMode : uint8_t { pmSums = 1, pmNormal = 2 };

// Every cell begins with its value; the state-keeping kinds add their fields after it.
struct MeasureValue {
  core::Variant Value;
};

// The unique-value indexes a median cell has received (duplicates kept). Rows are
// appended and put in order once when the median is read; a cell whose values may be
// empty keeps them in order as they come, because its median is needed at every step.
struct MedianValueList {
  std::vector<int32_t> Rows;
  // The number of rows the last median was taken over (0: none pending).
  int32_t PendingCount = 0;
  bool InOrder = false;
};

// The (unique value, cell) pairs already counted by the distinct kinds of one measure: an
// open-addressing hash set, so the already-counted test costs the same however many cells
// one value reaches.
class DistinctCellSet {
 public:
  // True when the pair was not in the set; it is then added.
  bool Insert(int32_t row, const void* cell);
  bool Contains(int32_t row, const void* cell) const;
  void Clear();
  size_t Size() const { return size_; }

 private:
  struct Slot {
    const void* Cell = nullptr;
    int32_t Row = 0;
  };
  size_t SlotOf(int32_t row, const void* cell) const;
  void Grow();
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// The state the processors share across the cells of one measure: the distinct pairs
// (the measure's distinct lists) and the median lists (its value lists), and the field
// through which a median reads the value of a unique-value index. Owned by the measure;
// the lists outlive the cells that point at them until the measure clears its pass.
class MeasureCellsState {
 public:
  DistinctCellSet& Distinct() { return distinct_; }
  // A new empty median list, owned here.
  MedianValueList* NewValueList();
  int32_t ValueListCount() const { return static_cast<int32_t>(valueLists_.size()); }
  // Frees the distinct pairs and the median lists.
  void Clear();

  // The field whose values a median reads (the measure's slice field; may be null).
  SliceField* ValueField = nullptr;
  // True when the distinct field is the value field itself, so an empty value marks an
  // empty median candidate.
  bool DistinctIsValueField = true;
  // Reads the value at a unique-value index; by default the value field's.
  core::Variant ValueAt(int32_t index) const;

 private:
  DistinctCellSet distinct_;
  std::vector<std::unique_ptr<MedianValueList>> valueLists_;
};

// A processor has no state of its own: the pass calls its operations with the cell. No
// operation raises: a failing variant operation leaves the cell as it was.
class MeasureProcessor {
 public:
  virtual ~MeasureProcessor() = default;
  virtual const char16_t* ClassName() const { return u"TolMeasureProcessor"; }
  // The bytes of one cell.
  virtual int32_t CellSize() const { return sizeof(MeasureValue); }
  virtual void GetResult(const MeasureValue& cell, core::Variant& result) const;
  // A new cell in its starting state.
  virtual MeasureValue* CreateCell(MeasureCellsState& state) const;
  virtual void FreeCell(MeasureValue* cell) const;
  // `row` is the unique-value index of the measure's distinct field (-1 for none).
  virtual void AddValue(MeasureValue& cell, core::Variant value, MeasureCellsState& state,
                        int32_t row, PassMode mode) const;
  virtual void AddValueWithWeight(MeasureValue& cell, core::Variant value, MeasureCellsState& state,
                                  int32_t row, PassMode mode, const core::Variant& extra) const;
  // True for the kinds whose cells keep more than their value (replaced by their result at
  // the end of the pass).
  virtual bool KeepsState() const { return false; }
  // The variance family between its two modes: the running sum becomes the mean.
  virtual void EndSums(MeasureValue&) const {}
};

// The processor of `func`; `distinct` takes the distinct table.
const MeasureProcessor* GetMeasureProcessor(AgrFunc func, bool distinct);
// The tables themselves, indexed by the aggregate function's ordinal (19 entries).
std::span<const MeasureProcessor* const> PlainMeasureProcessors();
std::span<const MeasureProcessor* const> DistinctMeasureProcessors();

// The state a detail formula keeps between its steps (the script's custom object); the
// cell must be one of the af_FormulaDetail processor.
void*& FormulaDetailSaved(MeasureValue& cell);

// The end of the pass for one cell: a state-keeping cell is freed and replaced by a plain
// cell holding its result; other cells stay.
MeasureValue* FinishMeasureCell(const MeasureProcessor& processor, MeasureValue* cell);

}  // namespace qv::olap
