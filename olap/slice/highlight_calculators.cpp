// Highlight statistics: the group walk over a measure's stored cells, the aggregates and
// repeat marks of every group, percentiles on request; each group's values are sorted
// once, equal values counted from the sorted run.
#include "olap/slice/highlight_calculators.h"

#include <algorithm>
#include <cmath>

#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/measure_field.h"

namespace qv::olap {

// ---- DoubleArray

DoubleArray::DoubleArray(int32_t count) {
  // Capacity comes first because SetCapacity trims the count to the capacity. The new items start
  // as 0.0.
  SetCapacity(count);
  count_ = count;
}

// The three arrays run in parallel: one index holds a value, how often AddUnique met it and the
// value index given when it was inserted. They must be resized together, and a smaller capacity
// also cuts the count.
void DoubleArray::SetCapacity(int32_t capacity) {
  capacity = std::max(capacity, 0);
  items_.resize(static_cast<size_t>(capacity));
  counts_.resize(static_cast<size_t>(capacity));
  first_.resize(static_cast<size_t>(capacity));
  capacity_ = capacity;
  count_ = std::min(count_, capacity_);
}

void DoubleArray::SetCount(int32_t count) {
  // Grows to exactly the count asked, without the reserve that Grow adds. A smaller count keeps
  // the capacity.
  if (count > capacity_) SetCapacity(count);
  count_ = std::max(count, 0);
}

void DoubleArray::Grow() {
  // From empty the capacity runs 8, 16, 32, 48, 64, 80, 120, 180: small fixed steps first, then
  // half as much again.
  SetCapacity(capacity_ + (capacity_ <= 8 ? 8 : capacity_ <= 64 ? 16 : capacity_ / 2));
}

// The index must lie between 0 and the count. The tails of the three arrays move up by one place,
// from the back because source and target overlap, and the growth beforehand provides the extra
// slot.
void DoubleArray::Insert(double value, int32_t index, int32_t valueIndex) {
  if (count_ == capacity_) Grow();
  const auto at = static_cast<size_t>(index);
  const auto end = static_cast<size_t>(count_);
  std::move_backward(items_.begin() + static_cast<std::ptrdiff_t>(at),
                     items_.begin() + static_cast<std::ptrdiff_t>(end),
                     items_.begin() + static_cast<std::ptrdiff_t>(end + 1));
  std::move_backward(counts_.begin() + static_cast<std::ptrdiff_t>(at),
                     counts_.begin() + static_cast<std::ptrdiff_t>(end),
                     counts_.begin() + static_cast<std::ptrdiff_t>(end + 1));
  std::move_backward(first_.begin() + static_cast<std::ptrdiff_t>(at),
                     first_.begin() + static_cast<std::ptrdiff_t>(end),
                     first_.begin() + static_cast<std::ptrdiff_t>(end + 1));
  items_[at] = value;
  counts_[at] = 1;
  first_[at] = valueIndex;
  ++count_;
}

// Appends without regard to order. BinarySearch and AddUnique need ascending values, so mixing
// them with Add requires values that arrive sorted.
int32_t DoubleArray::Add(double value, int32_t valueIndex) {
  Insert(value, count_, valueIndex);
  return count_ - 1;
}

bool DoubleArray::BinarySearch(double value, int32_t& index) const {
  const auto begin = items_.begin();
  // The range stops at the count, since the slots behind it are spare capacity. On a miss the
  // index is the place to insert: looking for 4 in 1, 3, 5 gives 2.
  const auto it = std::lower_bound(begin, begin + count_, value);
  index = static_cast<int32_t>(it - begin);
  return index < count_ && *it == value;
}

// Keeps the values ascending and distinct. Adding 5, 3, 5 with value indexes 0, 1, 2 leaves 3, 5
// with counts 1, 2 and first indexes 1, 0: a repeat raises the count and its own value index is
// dropped.
int32_t DoubleArray::AddUnique(double value, int32_t valueIndex) {
  if (count_ == 0) return Add(value, valueIndex);
  int32_t index = 0;
  if (BinarySearch(value, index)) {
    ++counts_[static_cast<size_t>(index)];
    return index;
  }
  Insert(value, index, valueIndex);
  return index;
}

// Writes the value alone, leaving its repeat count and first index untouched, and does not restore
// the order that BinarySearch needs.
void DoubleArray::SetItem(int32_t index, double value) {
  if (index >= count_) SetCount(index + 1);
  items_[static_cast<size_t>(index)] = value;
}

// ---- BitArray

void BitArray::SetBit(int32_t index, bool on) {
  // Bits are numbered from the low end of each byte: bit 10 is in byte 1 under mask 4. The index
  // is not checked and must be below the count.
  uint8_t& byte = bytes_[static_cast<size_t>(index) / 8];
  const auto mask = static_cast<uint8_t>(1u << (index % 8));
  byte = on ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

void BitArray::ResetBits() {
  std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
}

void BitArray::SetBits() {
  std::fill(bytes_.begin(), bytes_.end(), uint8_t{0xff});
  // The fill also set the unused bits of the last byte, which have to stay 0.
  ClearTail();
}

void BitArray::SetCount(int32_t count) {
  count_ = std::max(count, 0);
  // Rounds up to whole bytes, so 10 bits take 2. Clearing the tail after a shrink keeps dropped
  // bits from reappearing when the count grows again.
  bytes_.resize((static_cast<size_t>(count_) + 7) / 8, 0);
  ClearTail();
}

void BitArray::ClearTail() {
  // For 10 bits the mask is 3, which keeps the two used bits of the last byte. A multiple of 8 has
  // no tail.
  if (count_ % 8 != 0 && !bytes_.empty())
    bytes_.back() &= static_cast<uint8_t>((1u << (count_ % 8)) - 1);
}

// ---- HighlightTables

bool HighlightTables::Inside(int32_t b, int32_t s, int32_t n, int32_t pos) const {
  // Level -1 is valid on both axes and stands above the first level with a single node. Rows
  // differ in length, so the position is checked against its own row.
  if (b < -1 || b >= baseLevels_ || s < -1 || s >= secondLevels_ || n < 0 || pos < 0) return false;
  const auto& rows = cells_[static_cast<size_t>(Index(b, s))];
  return static_cast<size_t>(n) < rows.size() &&
         static_cast<size_t>(pos) < rows[static_cast<size_t>(n)].size();
}

const HighlightGroupStats* HighlightTables::Stats(int32_t b, int32_t s, int32_t n,
                                                  int32_t pos) const {
  if (!Inside(b, s, n, pos)) return nullptr;
  return &cells_[static_cast<size_t>(Index(b, s))][static_cast<size_t>(n)]
                [static_cast<size_t>(pos)];
}

bool HighlightTables::BaseIsRepeatable(int32_t b, int32_t s, int32_t n, int32_t pos) const {
  // The repeat marks are sized together with the cells, so the one range check covers them too.
  return Inside(b, s, n, pos) &&
         baseRepeat_[static_cast<size_t>(Index(b, s))][static_cast<size_t>(n)].Bits(pos);
}

bool HighlightTables::SecondIsRepeatable(int32_t b, int32_t s, int32_t n, int32_t pos) const {
  return Inside(b, s, n, pos) &&
         secondRepeat_[static_cast<size_t>(Index(b, s))][static_cast<size_t>(n)].Bits(pos);
}

// Compares doubles exactly, so the caller must pass the same value that was given to Calculate.
// The result also indexes the Percentiles of each aggregate that had a group.
int32_t HighlightTables::PercentileIndex(double percentile) const {
  for (size_t i = 0; i < percentiles_.size(); ++i)
    if (percentiles_[i] == percentile) return static_cast<int32_t>(i);
  return -1;
}

// ---- the group walk

namespace {

int32_t NodesOf(const AxisContainer* axis, int32_t level) {
  return level < 0 ? 1 : axis->AxisTreeLevelAt(level).Count;
}

// Empty, Null and text values count as 0.
double CellNumber(const core::Variant& v) {
  if (v.IsEmpty() || v.IsNull() || v.IsText()) return 0;
  double d = 0;
  return v.TryAsDouble(d) ? d : 0;
}

}  // namespace

// The measure's index is read once here, so a calculator must not be kept across a reordering of
// the measures.
CustomHighlighteCalculator::CustomHighlighteCalculator(MeasureField& measure,
                                                       const CellStore& cells)
    : measure_(measure), cells_(cells), measureIndex_(measure.Index()) {}

// Visits each pair of levels and passes finished groups to the FinishBaseGroup and
// FinishSecondGroup of the derived class. A group is the set of cells whose nodes on one axis
// share a parent one level up.
void CustomHighlighteCalculator::Traverse() {
  if (cells_.IsCleared() || !cells_.BaseContainer() || !cells_.SecondContainer()) return;
  for (int32_t b = cells_.BaseLevelCount() - 1; b >= -1; --b) {
    for (int32_t s = cells_.SecondLevelCount() - 1; s >= -1; --s) {
      // Kept as members because the scans, ParentStats and Summarize read the current pair from
      // here.
      currentBaseLevel_ = b;
      currentSecondLevel_ = s;
      // Level -1 has no level above it and therefore no parent to group under, so that axis is not
      // scanned.
      if (s >= 0) ScanSecondAxis();
      if (b >= 0) ScanBaseAxis();
    }
  }
}

// Walks one base node's row in position order and closes a group whenever the parent changes.
// Parents 0, 0, 1 give a group of two and a group of one, which relies on siblings being adjacent
// in the row.
void CustomHighlighteCalculator::ScanSecondAxis() {
  const int32_t b = currentBaseLevel_, s = currentSecondLevel_, m = measureIndex_;
  std::vector<HighlightGroupCell> group;
  const int32_t bases = NodesOf(cells_.BaseContainer(), b);
  for (int32_t n = 0; n < bases; ++n) {
    group.clear();
    int32_t parent = -1;
    const int32_t count = cells_.RowCellCount(b, s, n, m);
    for (int32_t pos = 0; pos < count; ++pos) {
      const MeasureValue* cell = cells_.CellAtDirect(b, s, n, pos, m, -1, -1);
      // Places without a stored cell are left out, so they count neither as a value nor as a zero.
      if (!cell) continue;
      const int32_t k = cells_.SecondNodeAt(b, s, n, pos, m);
      const int32_t p = cells_.AncestorOf(false, s, k, s - 1);
      // The empty check covers the first cell, whose parent may differ from the initial -1 with
      // nothing collected yet.
      if (p != parent && !group.empty()) {
        FinishSecondGroup(n, parent, group);
        group.clear();
      }
      parent = p;
      group.push_back({n, pos, CellNumber(cells_.FinalValue(*cell, b, s, m, -1, -1))});
    }
    // The last group has no following cell to close it. A row without cells yields no call, so the
    // finish methods never receive an empty group.
    if (!group.empty()) FinishSecondGroup(n, parent, group);
  }
}

// Rows are stored by base node, so groups along the base axis run across rows. One pass sorts the
// cells into a list per second node, and each list is then cut by parent as in ScanSecondAxis.
void CustomHighlighteCalculator::ScanBaseAxis() {
  const int32_t b = currentBaseLevel_, s = currentSecondLevel_, m = measureIndex_;
  // The pair's cells by second node, each list in base node order.
  std::vector<std::vector<HighlightGroupCell>> bySecond(
      static_cast<size_t>(NodesOf(cells_.SecondContainer(), s)));
  const int32_t bases = NodesOf(cells_.BaseContainer(), b);
  for (int32_t n = 0; n < bases; ++n) {
    const int32_t count = cells_.RowCellCount(b, s, n, m);
    for (int32_t pos = 0; pos < count; ++pos) {
      const MeasureValue* cell = cells_.CellAtDirect(b, s, n, pos, m, -1, -1);
      if (!cell) continue;
      const int32_t k = cells_.SecondNodeAt(b, s, n, pos, m);
      if (k < 0 || static_cast<size_t>(k) >= bySecond.size()) continue;
      // The position is the cell's place in its own row and can differ from row to row for the
      // same second node. It is kept so that Summarize can mark the right bit.
      bySecond[static_cast<size_t>(k)].push_back(
          {n, pos, CellNumber(cells_.FinalValue(*cell, b, s, m, -1, -1))});
    }
  }
  std::vector<HighlightGroupCell> group;
  for (size_t k = 0; k < bySecond.size(); ++k) {
    group.clear();
    int32_t parent = -1;
    for (const HighlightGroupCell& c : bySecond[k]) {
      const int32_t p = cells_.AncestorOf(true, b, c.BaseNode, b - 1);
      if (p != parent && !group.empty()) {
        FinishBaseGroup(static_cast<int32_t>(k), parent, group);
        group.clear();
      }
      parent = p;
      group.push_back(c);
    }
    if (!group.empty()) FinishBaseGroup(static_cast<int32_t>(k), parent, group);
  }
}

// A group's statistics are stored at the parent's cell. With base level 1 and second level 0, the
// base group under parent 2 for second node 5 belongs to levels (0, 0), row 2, at the position
// node 5 has there. Both calculators use this lookup, so percentiles land beside the aggregates.
HighlightGroupStats* CustomHighlighteCalculator::ParentStats(HighlightTables& tables,
                                                             bool baseGroup, int32_t node,
                                                             int32_t parent) const {
  const int32_t b = currentBaseLevel_, s = currentSecondLevel_, m = measureIndex_;
  const int32_t pb = baseGroup ? b - 1 : b;
  const int32_t ps = baseGroup ? s : s - 1;
  const int32_t row = baseGroup ? parent : node;
  const int32_t pos = cells_.DirectIndex(pb, ps, row, baseGroup ? node : parent, m);
  // Gives null when the parent cell has no place in the tables; the callers must handle that.
  if (!tables.Inside(pb, ps, row, pos)) return nullptr;
  return &tables.cells_[static_cast<size_t>(tables.Index(pb, ps))][static_cast<size_t>(row)]
                       [static_cast<size_t>(pos)];
}

// ---- aggregates

void FieldAggregatesCalculator::Calculate() {
  // Starts from fresh tables without percentiles, so those have to be calculated again after this.
  tables_ = std::make_unique<HighlightTables>();
  HighlightTables& t = *tables_;
  if (!cells_.IsCleared() && cells_.BaseContainer() && cells_.SecondContainer()) {
    t.baseLevels_ = cells_.BaseLevelCount();
    t.secondLevels_ = cells_.SecondLevelCount();
    // The extra one on each axis is for level -1: 2 base and 3 second levels give 3 * 4 = 12
    // pairs.
    const size_t pairs =
        static_cast<size_t>(t.baseLevels_ + 1) * static_cast<size_t>(t.secondLevels_ + 1);
    t.cells_.resize(pairs);
    t.baseRepeat_.resize(pairs);
    t.secondRepeat_.resize(pairs);
    for (int32_t b = -1; b < t.baseLevels_; ++b) {
      for (int32_t s = -1; s < t.secondLevels_; ++s) {
        const auto at = static_cast<size_t>(t.Index(b, s));
        const int32_t bases = NodesOf(cells_.BaseContainer(), b);
        t.cells_[at].resize(static_cast<size_t>(bases));
        t.baseRepeat_[at].resize(static_cast<size_t>(bases));
        t.secondRepeat_[at].resize(static_cast<size_t>(bases));
        for (int32_t n = 0; n < bases; ++n) {
          // Rows are sized from the same cell counts that the walk uses, so each position it
          // reports fits. This must be finished before Traverse.
          const int32_t count = cells_.RowCellCount(b, s, n, measureIndex_);
          t.cells_[at][static_cast<size_t>(n)].resize(static_cast<size_t>(count));
          t.baseRepeat_[at][static_cast<size_t>(n)].SetCount(count);
          t.secondRepeat_[at][static_cast<size_t>(n)].SetCount(count);
        }
      }
    }
    Traverse();
  }
  // Handed over even if the store was cleared, so old statistics do not outlive it. tables_ is
  // null afterwards, and Summarize may run only during the walk.
  measure_.SetHighlightTables(std::move(tables_));
}

// Needs a group with at least one cell, as it reads the first and the last, and leaves the group
// sorted by value.
void FieldAggregatesCalculator::Summarize(std::vector<HighlightGroupCell>& group,
                                          HighlightAggregates& into, bool baseGroup) {
  double sum = 0;
  for (const HighlightGroupCell& c : group) sum += c.Value;
  // Sorting puts the minimum first, the maximum last and equal values side by side, which the run
  // count below depends on.
  std::stable_sort(
      group.begin(), group.end(),
      [](const HighlightGroupCell& a, const HighlightGroupCell& b) { return a.Value < b.Value; });
  const auto count = static_cast<int32_t>(group.size());
  into.Count = count;
  into.Sum = sum;
  into.Min = group.front().Value;
  into.Max = group.back().Value;
  into.Distinct = 0;
  // The marks belong to the group's own cells and so use the current level pair, while the
  // aggregates go to the parent's pair.
  std::vector<BitArray>& repeat =
      (baseGroup ? tables_->baseRepeat_ : tables_->secondRepeat_)[static_cast<size_t>(
          tables_->Index(currentBaseLevel_, currentSecondLevel_))];
  // Takes one run of equal values per turn. For 2, 5, 5, 7 it counts 3 distinct values and marks
  // both cells holding 5.
  for (size_t i = 0; i < group.size();) {
    size_t j = i + 1;
    while (j < group.size() && group[j].Value == group[i].Value) ++j;
    ++into.Distinct;
    if (j - i >= 2)
      for (size_t r = i; r < j; ++r)
        repeat[static_cast<size_t>(group[r].BaseNode)].SetBit(group[r].Position);
    i = j;
  }
  into.StdDev = 0;
  // The sample deviation, divided by count - 1: for 2, 4, 6 the squares add up to 8, and 8 / 2
  // gives a deviation of 2. A single value keeps 0, which avoids a division by zero.
  if (count >= 2) {
    const double mean = sum / count;
    double squares = 0;
    for (const HighlightGroupCell& c : group) squares += (c.Value - mean) * (c.Value - mean);
    into.StdDev = std::sqrt(squares / (count - 1));
  }
}

void FieldAggregatesCalculator::FinishBaseGroup(int32_t secondNode, int32_t baseParent,
                                                std::vector<HighlightGroupCell>& group) {
  HighlightGroupStats* parent = ParentStats(*tables_, true, secondNode, baseParent);
  // Without a parent cell the aggregates go to a scratch object, but Summarize still has to run to
  // set the repeat marks.
  HighlightAggregates scratch;
  Summarize(group, parent ? parent->Base : scratch, true);
}

void FieldAggregatesCalculator::FinishSecondGroup(int32_t baseNode, int32_t secondParent,
                                                  std::vector<HighlightGroupCell>& group) {
  HighlightGroupStats* parent = ParentStats(*tables_, false, baseNode, secondParent);
  HighlightAggregates scratch;
  Summarize(group, parent ? parent->Second : scratch, false);
}

// ---- percentiles

double PercentileOfSorted(const std::vector<double>& sorted, double koeff) {
  // Expects ascending values and a fraction, not a percentage. For 10, 20, 30, 40 a fraction of
  // 0.25 falls exactly on 1 and averages the first two to 15, while 0.3 gives 1.2 and picks the
  // second value, 20.
  const size_t n = sorted.size();
  if (n < 2) return n ? sorted[0] : 0;
  const double x = static_cast<double>(n) * koeff;
  const auto m = static_cast<size_t>(std::max(std::floor(x), 0.0));
  if (m == 0 || x != static_cast<double>(m)) return sorted[std::min(m, n - 1)];
  // A fraction of 1 falls exactly on the count, where there is no next value to average with.
  if (m >= n) return sorted[n - 1];
  return (sorted[m - 1] + sorted[m]) / 2;
}

// Works on the tables that FieldAggregatesCalculator gave to the measure and does nothing without
// them. The cells must not have changed since, because rows and positions are looked up in those
// tables.
void PercentileCalculator::Calculate(double percentile) {
  tables_ = measure_.HighlightTablesOrNull();
  if (!tables_) return;
  koeff_ = percentile / 100;
  // Each call adds one entry here and one to each aggregate reached by the walk, which keeps the
  // two lists in step. Repeating a percentile adds a second set, while PercentileIndex still finds
  // the first.
  tables_->percentiles_.push_back(percentile);
  Traverse();
}

void PercentileCalculator::Append(std::vector<HighlightGroupCell>& group,
                                  HighlightAggregates* into) {
  // A group without a parent cell has nowhere to keep its percentile, and there are no marks to
  // set here, so no scratch object is needed.
  if (!into) return;
  // Sorts a copy of the values, so the group keeps its walk order.
  std::vector<double> values;
  values.reserve(group.size());
  for (const HighlightGroupCell& c : group) values.push_back(c.Value);
  std::sort(values.begin(), values.end());
  into->Percentiles.push_back(PercentileOfSorted(values, koeff_));
}

void PercentileCalculator::FinishBaseGroup(int32_t secondNode, int32_t baseParent,
                                           std::vector<HighlightGroupCell>& group) {
  HighlightGroupStats* parent = ParentStats(*tables_, true, secondNode, baseParent);
  Append(group, parent ? &parent->Base : nullptr);
}

void PercentileCalculator::FinishSecondGroup(int32_t baseNode, int32_t secondParent,
                                             std::vector<HighlightGroupCell>& group) {
  HighlightGroupStats* parent = ParentStats(*tables_, false, baseNode, secondParent);
  Append(group, parent ? &parent->Second : nullptr);
}

}  // namespace qv::olap
