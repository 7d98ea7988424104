// The visible entries of an axis and their reverse map.
#include "olap/slice/visible_nodes.h"

#include <algorithm>
#include <cstddef>

namespace qv::olap {

namespace {
// Entries the arrays gain at a time, so that filling an axis does not resize them on every call.
constexpr int32_t kGrowBy = 1000;
}

// Tells whether a cell has one copy per measure. A null axis or a single measure gives false, and
// the stored measure indexes are then ignored.
bool VisibleAxisNodes::PerMeasure() const {
  return axis_ && axis_->MeasuresOnAxis() && axis_->MeasureCount() > 1;
}

int32_t VisibleAxisNodes::MeasureCount() const {
  return axis_ ? axis_->MeasureCount() : 0;
}

// Dereferences axis_ unchecked: BuildReverseIndex and GetVisibleIndex return before reaching it
// when the axis is null.
bool VisibleAxisNodes::IsLastLevel(int32_t cell) const {
  return axis_->LevelOfCell(cell) == axis_->LastLevel();
}

int32_t VisibleAxisNodes::AdditionalCount(int32_t cell) const {
  // A negative count is raised to 0, so a cell above the last level keeps at least its own slot
  // per measure.
  return std::max(axis_->GetCountAdditionalTotalFunctionsInLevel(axis_->LevelOfCell(cell)), 0);
}

void VisibleAxisNodes::Clear() {
  indexes_ = {};
  measureIndexes_ = {};
  additionalTotalsIndexes_ = {};
  visIndexes_ = {};
  count_ = 0;
  capacity_ = 0;
}

void VisibleAxisNodes::Grow(bool withMeasures) {
  // Room is left, so only the measure array may need creating. It stays empty until the first
  // AddMeasureNode, and the resize gives the entries stored before that measure 0.
  if (count_ < capacity_) {
    if (withMeasures && measureIndexes_.size() < static_cast<size_t>(capacity_))
      measureIndexes_.resize(static_cast<size_t>(capacity_));
    return;
  }
  capacity_ += kGrowBy;
  const auto n = static_cast<size_t>(capacity_);
  indexes_.resize(n);
  additionalTotalsIndexes_.resize(n);
  // Once the measure array exists it must keep the length of the others, since Add writes to it
  // too.
  if (withMeasures || !measureIndexes_.empty()) measureIndexes_.resize(n);
}

void VisibleAxisNodes::Add(int32_t cellIndex, int32_t additionalTotalIndex) {
  Grow(false);
  const auto i = static_cast<size_t>(count_++);
  indexes_[i] = cellIndex;
  // The cast turns -1 into 65535; BuildReverseIndex casts back through int16_t to recover it.
  additionalTotalsIndexes_[i] = static_cast<uint16_t>(additionalTotalIndex);
  if (!measureIndexes_.empty()) measureIndexes_[i] = 0;
}

void VisibleAxisNodes::AddMeasureNode(int32_t cellIndex, int32_t measureIndex,
                                      int32_t additionalTotalIndex) {
  Grow(true);
  const auto i = static_cast<size_t>(count_++);
  indexes_[i] = cellIndex;
  measureIndexes_[i] = static_cast<uint16_t>(measureIndex);
  additionalTotalsIndexes_[i] = static_cast<uint16_t>(additionalTotalIndex);
}

void VisibleAxisNodes::Delete(int32_t index) {
  if (index < 0 || index >= count_ - 1) return;
  const auto i = static_cast<ptrdiff_t>(index);
  std::copy(indexes_.begin() + i + 1, indexes_.begin() + count_, indexes_.begin() + i);
  std::copy(additionalTotalsIndexes_.begin() + i + 1, additionalTotalsIndexes_.begin() + count_,
            additionalTotalsIndexes_.begin() + i);
  --count_;
}

void VisibleAxisNodes::DeleteMeasureNode(int32_t index) {
  if (index < 0 || index >= count_ - 1) return;
  // The measures shift first because Delete lowers count_, which bounds this copy.
  if (!measureIndexes_.empty()) {
    const auto i = static_cast<ptrdiff_t>(index);
    std::copy(measureIndexes_.begin() + i + 1, measureIndexes_.begin() + count_,
              measureIndexes_.begin() + i);
  }
  Delete(index);
}

// Gives each cell a block of slots and writes each entry's position into its slot. A last-level
// cell has one slot per measure; another cell has, per measure, one for itself and one per
// additional total. With 2 totals and 3 measures that is 9 slots, and measure 1 with total 0 lands
// in 3 * 1 + 0 + 1 = 4. Add and Delete leave this map alone.
void VisibleAxisNodes::BuildReverseIndex() {
  visIndexes_.clear();
  if (!axis_) return;
  const int32_t cells = axis_->CellsCount();
  const bool perMeasure = PerMeasure();
  const int32_t m = perMeasure ? MeasureCount() : 1;
  visIndexes_.resize(static_cast<size_t>(std::max(cells, 0)));
  for (int32_t c = 0; c < cells; ++c) {
    const int32_t slots = IsLastLevel(c) ? m : (AdditionalCount(c) + 1) * m;
    visIndexes_[static_cast<size_t>(c)].assign(static_cast<size_t>(slots), -1);
  }
  for (int32_t k = 0; k < count_; ++k) {
    const int32_t cell = indexes_[static_cast<size_t>(k)];
    if (cell < 0 || cell >= cells) continue;
    const int32_t t = static_cast<int16_t>(additionalTotalsIndexes_[static_cast<size_t>(k)]);
    const int32_t measure =
        perMeasure && !measureIndexes_.empty() ? measureIndexes_[static_cast<size_t>(k)] : 0;
    int32_t slot = 0;
    if (IsLastLevel(cell))
      slot = measure;
    else
      slot = (AdditionalCount(cell) + 1) * measure + t + 1;
    std::vector<int32_t>& entry = visIndexes_[static_cast<size_t>(cell)];
    // Slots outside the block are dropped; of two entries for one slot the later position stays.
    if (slot >= 0 && slot < static_cast<int32_t>(entry.size()))
      entry[static_cast<size_t>(slot)] = k;
  }
}

int32_t VisibleAxisNodes::GetIndex(int32_t index) const {
  return index < 0 || index >= count_ ? -1 : indexes_[static_cast<size_t>(index)];
}

int32_t VisibleAxisNodes::GetMeasureIndex(int32_t index) const {
  if (index < 0 || index >= count_) return -1;
  if (!PerMeasure() || measureIndexes_.empty()) return 0;
  return measureIndexes_[static_cast<size_t>(index)];
}

int32_t VisibleAxisNodes::GetAdditionalTotalIndex(int32_t index) const {
  if (index < 0 || index >= count_) return -1;
  return additionalTotalsIndexes_[static_cast<size_t>(index)];
}

int32_t VisibleAxisNodes::GetLevelOf(int32_t index) const {
  return axis_->LevelOfCell(indexes_[static_cast<size_t>(index)]);
}

int32_t VisibleAxisNodes::GetVisibleIndex(int32_t absIndex, int32_t measureIndex,
                                          int32_t additionalTotalIndex) const {
  if (absIndex < 0) absIndex = 0;
  if (measureIndex == -1) measureIndex = 0;
  if (!axis_ || measureIndex >= MeasureCount()) return 0;
  if (absIndex >= count_ || absIndex >= axis_->CellsCount() ||
      static_cast<size_t>(absIndex) >= visIndexes_.size())
    return 0;
  // The slot must be computed as in BuildReverseIndex, so the two formulas have to change
  // together. A copy that is not visible gives -1, and so does a slot outside the block.
  const std::vector<int32_t>& entry = visIndexes_[static_cast<size_t>(absIndex)];
  const int32_t m = PerMeasure() ? measureIndex : 0;
  int32_t slot = 0;
  if (IsLastLevel(absIndex))
    slot = m;
  else
    slot = (AdditionalCount(absIndex) + 1) * m + additionalTotalIndex + 1;
  if (slot < 0 || slot >= static_cast<int32_t>(entry.size())) return -1;
  return entry[static_cast<size_t>(slot)];
}

}  // namespace qv::olap
