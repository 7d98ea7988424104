// The aggregate processors and their tables.
#include "olap/slice/measure_processors.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "olap/slice/slice_field.h"
#include "platform/text/variant_rules.h"

namespace qv::olap {

using core::Variant;
using platform::text::VariantOp;

namespace {

// Implements the aggregate functions as shared processors without state of their own, working on
// cells handed to them, and the tables that pick one by function ordinal. A cell comes from
// CreateCell, is fed through AddValue or AddValueWithWeight and read by GetResult;
// FinishMeasureCell then swaps a state-keeping cell for a plain one. The variance kinds need two
// runs over the same values, with EndSums between them. Distinct and median cells point into a
// shared MeasureCellsState, which must outlive their use. Empty and Null both count as no value.
bool IsEmptyValue(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

// The platform's variant operation; false (and `out` untouched) when it raises. Sums of
// doubles and of 32-bit integers, the hot path of every pass, skip the general rules.
bool VariantOpInto(VariantOp op, const Variant& a, const Variant& b, Variant& out) {
  if (op == VariantOp::Add) {
    if (a.Type() == core::VariantType::Double && b.Type() == core::VariantType::Double) {
      out = Variant(a.AsDouble() + b.AsDouble());
      return true;
    }
    if (a.Type() == core::VariantType::Integer && b.Type() == core::VariantType::Integer) {
      // The sum is formed in 64 bits and narrowed when it fits, so 2147483647 + 1 gives 2147483648
      // as a 64-bit variant instead of wrapping.
      const int64_t r = int64_t{a.AsInteger()} + b.AsInteger();
      out = r == static_cast<int32_t>(r) ? Variant(static_cast<int32_t>(r)) : Variant(r);
      return true;
    }
  }
  try {
    // The result is complete before it is assigned, so callers may pass one variant as both `a`
    // and `out`, and an operation that raises leaves the running value intact.
    out = platform::text::VarBinary(op, a, b);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A failed comparison also returns 0, the same as equality, so `ok` has to be tested before the
// result is used.
int CompareValues(const Variant& a, const Variant& b, bool& ok) {
  try {
    ok = true;
    return static_cast<int>(platform::text::VarCompare(a, b));
  } catch (const std::exception&) {
    ok = false;
    return 0;
  }
}

String TextOf(const Variant& v) {
  try {
    return platform::text::VarToText(v);
  } catch (const std::exception&) {
    return core::VariantToText(v);
  }
}

// ---- cell layouts

struct AvgCell : MeasureValue {
  // Stays -1 until the first value sets it to 1. GetResult divides only above 1, so an untouched
  // cell yields its empty value.
  int32_t Count = -1;
};
// Value holds the sum of squared deviations; Count and Mean come from the sums run and stay fixed
// during the normal run.
struct VarianceCell : MeasureValue {
  int32_t Count = 0;
  Variant Mean;  // the running sum in the "sums" mode, then the mean
};
struct BitMaskCell : MeasureValue {
  DistinctCellSet* Lists = nullptr;
};
struct ValuesListCell : MeasureValue {
  // Owned by the MeasureCellsState that created it, so freeing the cell leaves the list alive
  // until that state is cleared.
  MedianValueList* List = nullptr;
  const MeasureCellsState* State = nullptr;  // reads the values of the rows
};
struct WeightedCell : MeasureValue {
  Variant Weights;
};
struct FormulaDetailCell : MeasureValue {
  // An opaque pointer handed out by FormulaDetailSaved. Deleting the cell does not free what it
  // points at.
  void* Saved = nullptr;
};

// A processor whose cells are of layout T.
template <typename T>
class CellKind : public MeasureProcessor {
 public:
  int32_t CellSize() const override { return sizeof(T); }
  MeasureValue* CreateCell(MeasureCellsState&) const override { return new T(); }
  // MeasureValue has no virtual destructor, so the cast to T is what runs the right one. The cell
  // must have this processor's layout.
  void FreeCell(MeasureValue* cell) const override { delete static_cast<T*>(cell); }
};

// The first value is stored as it is, so no neutral start value is needed and MulProcessor can
// reuse the method: 2, 3, 4 gives 2, 6, 24.
class SumProcessor : public MeasureProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolSumMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    if (IsEmptyValue(cell.Value)) {
      cell.Value = std::move(v);
    } else if (!IsEmptyValue(v)) {
      VariantOpInto(op_, cell.Value, v, cell.Value);
    }
  }

 protected:
  VariantOp op_ = VariantOp::Add;
};

class MulProcessor : public SumProcessor {
 public:
  MulProcessor() { op_ = VariantOp::Multiply; }
  const char16_t* ClassName() const override { return u"TolMulMeasureProcessor"; }
};

class CountProcessor : public MeasureProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolCountMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    // The zero is set before `v` is tested, so a cell that received nothing but empty values shows
    // 0. In CountOfUniqueProcessor such a cell stays empty.
    if (IsEmptyValue(cell.Value)) cell.Value = Variant(int32_t{0});
    if (!IsEmptyValue(v))
      VariantOpInto(VariantOp::Add, cell.Value, Variant(int32_t{1}), cell.Value);
  }
};

// Min keeps the value when the new one is smaller; Max when it is greater. Ties keep the
// earlier value.
class ExtremeProcessor : public MeasureProcessor {
 public:
  explicit ExtremeProcessor(bool max) : max_(max) {}
  const char16_t* ClassName() const override {
    return max_ ? u"TolMaxMeasureProcessor" : u"TolMinMeasureProcessor";
  }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    if (IsEmptyValue(v)) return;
    if (IsEmptyValue(cell.Value)) {
      cell.Value = std::move(v);
      return;
    }
    bool ok = false;
    const int c = CompareValues(cell.Value, v, ok);
    // `c` ranks the stored value against the new one. With 3 stored and 5 arriving it is negative:
    // Max takes 5, Min keeps 3. Values that cannot be compared leave the cell alone.
    if (ok && (max_ ? c < 0 : c > 0)) cell.Value = std::move(v);
  }

 private:
  bool max_;
};

class FirstValueProcessor : public MeasureProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolFirstValueMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    if (IsEmptyValue(cell.Value) && !IsEmptyValue(v)) cell.Value = std::move(v);
  }
};

class LastValueProcessor : public MeasureProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolLastValueMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    if (!IsEmptyValue(v)) cell.Value = std::move(v);
  }
};

class FormulaProcessor : public MeasureProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolFormulaMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    cell.Value = std::move(v);
  }
};

class FormulaDetailProcessor : public CellKind<FormulaDetailCell> {
 public:
  const char16_t* ClassName() const override { return u"TolFormulaDetailMeasureProcessor"; }
  void AddValue(MeasureValue& cell, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    cell.Value = std::move(v);
  }
  bool KeepsState() const override { return true; }
};

class AvgProcessor : public CellKind<AvgCell> {
 public:
  const char16_t* ClassName() const override { return u"TolAvgMeasureProcessor"; }
  void AddValue(MeasureValue& base, Variant v, MeasureCellsState&, int32_t,
                PassMode) const override {
    auto& cell = static_cast<AvgCell&>(base);
    if (IsEmptyValue(v)) return;
    if (IsEmptyValue(cell.Value)) {
      cell.Value = std::move(v);
      cell.Count = 1;
    } else if (VariantOpInto(VariantOp::Add, cell.Value, v, cell.Value)) {
      // Counted only after a successful addition, so a value that cannot be added affects neither
      // sum nor divisor. For 2, 4, 9 the cell holds 15 and 3, read as 5.
      ++cell.Count;
    }
  }
  void GetResult(const MeasureValue& base, Variant& result) const override {
    const auto& cell = static_cast<const AvgCell&>(base);
    if (cell.Count <= 1) {
      result = cell.Value;
    } else if (cell.Value.IsText()) {
      // A text total has its length divided instead: 6 characters from 3 values give the first 2
      // characters.
      const String text = TextOf(cell.Value);
      result = Variant(text.substr(0, text.size() / static_cast<size_t>(cell.Count)));
    } else if (!VariantOpInto(VariantOp::Divide, cell.Value, Variant(cell.Count), result)) {
      result = Variant();
    }
  }
  bool KeepsState() const override { return true; }
};

// The variance family: the "sums" mode collects the mean, the "normal" mode the sum of the
// squared deviations from it.
class VarianceProcessor : public CellKind<VarianceCell> {
 public:
  // `sample` divides by n, `root` takes the square root.
  VarianceProcessor(const char16_t* name, bool sample, bool root)
      : name_(name), sample_(sample), root_(root) {}
  const char16_t* ClassName() const override { return name_; }
  // The sums run fills Mean and Count; the normal run measures the same values against the
  // finished mean. For 2, 4, 6 the first run leaves 12 and 3, EndSums turns 12 into 4, and the
  // second run adds 4 + 0 + 4 = 8 into Value.
  void AddValue(MeasureValue& base, Variant v, MeasureCellsState&, int32_t,
                PassMode mode) const override {
    auto& cell = static_cast<VarianceCell&>(base);
    if (IsEmptyValue(v)) return;
    if (mode == PassMode::pmSums) {
      if (IsEmptyValue(cell.Mean)) {
        cell.Mean = std::move(v);
        cell.Count = 1;
      } else if (VariantOpInto(VariantOp::Add, cell.Mean, v, cell.Mean)) {
        ++cell.Count;
      }
      return;
    }
    Variant difference;
    if (!VariantOpInto(VariantOp::Subtract, v, cell.Mean, difference)) return;
    double d = 0;
    try {
      d = platform::text::VarToDouble(difference);
    } catch (const std::exception&) {
      return;
    }
    if (IsEmptyValue(cell.Value))
      cell.Value = Variant(d * d);
    else
      VariantOpInto(VariantOp::Add, cell.Value, Variant(d * d), cell.Value);
  }
  // Must run once per cell, between the two runs: a second call would divide the mean again, and
  // without it the deviations would be taken from the sum. Count is kept as the basis of
  // GetResult's divisor.
  void EndSums(MeasureValue& base) const override {
    auto& cell = static_cast<VarianceCell&>(base);
    if (!IsEmptyValue(cell.Mean) && cell.Count != 0)
      VariantOpInto(VariantOp::Divide, cell.Mean, Variant(cell.Count), cell.Mean);
  }
  void GetResult(const MeasureValue& base, Variant& result) const override {
    const auto& cell = static_cast<const VarianceCell&>(base);
    const int32_t n = cell.Count;
    if (n == -1) {
      result = cell.Value;
      return;
    }
    // One value has no spread and would make the n - 1 divisor 0. The result is 0 even for a cell
    // that got no value.
    if (n < 2) {
      result = Variant(int32_t{0});
      return;
    }
    Variant quotient;
    // Squares of 8 from 3 values give 8 / 2 = 4, or 8 / 3 when `sample_` is set.
    if (!VariantOpInto(VariantOp::Divide, cell.Value, Variant(sample_ ? n : n - 1), quotient)) {
      result = Variant();
      return;
    }
    if (!root_) {
      result = std::move(quotient);
      return;
    }
    try {
      result = Variant(std::sqrt(platform::text::VarToDouble(quotient)));
    } catch (const std::exception&) {
      result = Variant();
    }
  }
  bool KeepsState() const override { return true; }

 private:
  const char16_t* name_;
  bool sample_;
  bool root_;
};

// The distinct kinds: a record counts only when its unique value has not yet been counted
// in this cell (a record without a row always counts).
class BitMaskProcessor : public CellKind<BitMaskCell> {
 public:
  MeasureValue* CreateCell(MeasureCellsState& state) const override {
    auto* cell = new BitMaskCell();
    cell->Lists = &state.Distinct();
    return cell;
  }
  void AddValue(MeasureValue& base, Variant v, MeasureCellsState&, int32_t row,
                PassMode) const override {
    auto& cell = static_cast<BitMaskCell&>(base);
    // The pair is recorded before the empty test, so the first record with a given row decides: if
    // its value is empty, a later record with that row is still skipped here. The cell's address
    // is part of the key, so a row can count once in each cell it reaches.
    if (row >= 0 && cell.Lists && !cell.Lists->Insert(row, &cell)) return;
    if (IsEmptyValue(v)) return;
    Accumulate(cell, std::move(v));
  }

 protected:
  virtual void Accumulate(BitMaskCell& cell, Variant v) const = 0;
};

class CountOfUniqueProcessor : public BitMaskProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolCntUniMeasureProcessor"; }
  bool KeepsState() const override { return true; }

 protected:
  void Accumulate(BitMaskCell& cell, Variant) const override {
    if (IsEmptyValue(cell.Value))
      cell.Value = Variant(int32_t{1});
    else
      VariantOpInto(VariantOp::Add, cell.Value, Variant(int32_t{1}), cell.Value);
  }
};

class ListOfUniqueProcessor : public BitMaskProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolListOfUniqueProcessor"; }
  bool KeepsState() const override { return true; }

 protected:
  // The first value is turned into text too, so the cell holds text from the start: 1, then 2
  // gives "1, 2".
  void Accumulate(BitMaskCell& cell, Variant v) const override {
    if (IsEmptyValue(cell.Value))
      cell.Value = Variant(TextOf(v));
    else
      cell.Value = Variant(TextOf(cell.Value) + u", " + TextOf(v));
  }
};

class DistinctSumProcessor : public BitMaskProcessor {
 public:
  const char16_t* ClassName() const override { return u"TolDistinctSumMeasureProcessor"; }
  // Its cells are read as plain values.
  void Accumulate(BitMaskCell& cell, Variant v) const override {
    if (IsEmptyValue(cell.Value))
      cell.Value = std::move(v);
    else
      VariantOpInto(VariantOp::Add, cell.Value, v, cell.Value);
  }
  bool KeepsState() const override { return true; }
};

// The median of the values at the rows received. Rows are appended and the median taken
// once when it is read, over the rows the last step would have taken it over; a cell whose
// candidates may be empty (an empty value came, or the rows are of another field than the
// values) takes it at every step as the rows come, because an empty median changes what
// the next step does.
class MedianProcessor : public CellKind<ValuesListCell> {
 public:
  const char16_t* ClassName() const override { return u"TolMedianMeasureProcessor"; }
  MeasureValue* CreateCell(MeasureCellsState& state) const override {
    auto* cell = new ValuesListCell();
    cell->List = state.NewValueList();
    cell->State = &state;
    return cell;
  }
  void AddValue(MeasureValue& base, Variant v, MeasureCellsState& state, int32_t row,
                PassMode) const override {
    auto& cell = static_cast<ValuesListCell&>(base);
    MedianValueList& list = *cell.List;
    // The pending median is settled before the new row is added, so that it covers the earlier
    // rows alone. From here on the list stays sorted and later medians are taken as soon as a
    // value arrives.
    if (!list.InOrder && (IsEmptyValue(v) || !state.DistinctIsValueField)) {
      Settle(cell, state);
      std::sort(list.Rows.begin(), list.Rows.end());
      list.InOrder = true;
    }
    if (row >= 0) {
      // upper_bound puts a duplicate after its equals, so row 5 goes into 2, 5, 7 as 2, 5, 5, 7
      // and keeps its weight in the median.
      if (list.InOrder)
        list.Rows.insert(std::upper_bound(list.Rows.begin(), list.Rows.end(), row), row);
      else
        list.Rows.push_back(row);
    }
    // A lone value is its own median and leaves PendingCount at 0. From the second value on, the
    // count marks a median that is due, and unless the list is sorted the work waits for
    // GetResult.
    if (IsEmptyValue(cell.Value)) {
      cell.Value = std::move(v);
    } else if (!IsEmptyValue(v)) {
      list.PendingCount = static_cast<int32_t>(list.Rows.size());
      if (list.InOrder) Settle(cell, state);
    }
  }
  // The cell is const but its list is not: a read may sort the rows, so it must not run alongside
  // another use of the same cell.
  void GetResult(const MeasureValue& base, Variant& result) const override {
    const auto& cell = static_cast<const ValuesListCell&>(base);
    if (cell.List && cell.List->PendingCount > 0)
      result = MedianOf(*cell.List, cell.List->PendingCount, cell.State);
    else
      result = cell.Value;
  }
  bool KeepsState() const override { return true; }

  // The cell's pending median becomes its value.
  static void Settle(ValuesListCell& cell, const MeasureCellsState& state) {
    MedianValueList& list = *cell.List;
    if (list.PendingCount <= 0) return;
    cell.Value = MedianOf(list, list.PendingCount, &state);
    list.PendingCount = 0;
  }

 private:
  // The median of the first `count` rows received (all of them once in order).
  static Variant MedianOf(MedianValueList& list, int32_t count, const MeasureCellsState* state) {
    if (!state || count <= 0) return Variant();
    std::vector<int32_t>& rows = list.Rows;
    const auto c = static_cast<size_t>(count);
    if (!list.InOrder) {
      if (c == rows.size()) {
        std::sort(rows.begin(), rows.end());
        list.InOrder = true;
      } else {
        std::vector<int32_t> first(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(c));
        std::sort(first.begin(), first.end());
        return MedianOfSorted(first, c, *state);
      }
    }
    return MedianOfSorted(rows, c, *state);
  }
  static Variant MedianOfSorted(const std::vector<int32_t>& rows, size_t c,
                                const MeasureCellsState& state) {
    // Rows are positions among the unique values, so the middle row gives the median only if
    // positions follow the order of the values. Rows 2, 5, 7 read the value at 5; rows 2, 2, 5, 7
    // average the values at 2 and 5.
    if (c % 2 == 1) return state.ValueAt(rows[c / 2]);
    Variant sum;
    Variant result;
    if (!VariantOpInto(VariantOp::Add, state.ValueAt(rows[c / 2 - 1]), state.ValueAt(rows[c / 2]),
                       sum) ||
        !VariantOpInto(VariantOp::Divide, sum, Variant(int32_t{2}), result))
      return Variant();
    return result;
  }
};

class WeightedMeanProcessor : public CellKind<WeightedCell> {
 public:
  const char16_t* ClassName() const override { return u"TolWeightedMeanMeasureProcessor"; }
  void AddValueWithWeight(MeasureValue& base, Variant v, MeasureCellsState&, int32_t, PassMode,
                          const Variant& w) const override {
    auto& cell = static_cast<WeightedCell&>(base);
    if (IsEmptyValue(v) || IsEmptyValue(w)) return;
    Variant product;
    if (!VariantOpInto(VariantOp::Multiply, v, w, product)) return;
    // Both totals are worked out on copies and stored together, so a failing addition cannot leave
    // a product without its weight. Values 10 and 20 with weights 1 and 3 collect 70 and 4, read
    // as 17.5.
    Variant value = cell.Value;
    Variant weights = cell.Weights;
    if (IsEmptyValue(value))
      value = std::move(product);
    else if (!VariantOpInto(VariantOp::Add, value, product, value))
      return;
    if (IsEmptyValue(weights))
      weights = w;
    else if (!VariantOpInto(VariantOp::Add, weights, w, weights))
      return;
    cell.Value = std::move(value);
    cell.Weights = std::move(weights);
  }
  void GetResult(const MeasureValue& base, Variant& result) const override {
    const auto& cell = static_cast<const WeightedCell&>(base);
    if (cell.Value.IsText() || cell.Weights.IsText()) {
      result = Variant();
      return;
    }
    double w = 0;
    // A zero total weight, as from 1 and -1, would mean dividing by zero, so the sum of products
    // is returned undivided.
    if (cell.Weights.TryAsDouble(w) && w == 0) {
      result = cell.Value;
      return;
    }
    if (IsEmptyValue(cell.Weights) ||
        !VariantOpInto(VariantOp::Divide, cell.Value, cell.Weights, result))
      result = IsEmptyValue(cell.Weights) ? cell.Value : Variant();
  }
  bool KeepsState() const override { return true; }
};

// The processors are built on the first call and then shared, which works because their methods
// are const and the running state lives in the cells.
const MeasureProcessor* const* Tables() {
  static const MeasureProcessor none;
  static const SumProcessor sum;
  static const CountProcessor count;
  static const ExtremeProcessor min(false), max(true);
  static const AvgProcessor avg;
  static const MulProcessor mul;
  static const VarianceProcessor variance(u"TolVarianceMeasureProcessor", false, false);
  static const VarianceProcessor stdDev(u"TolStdDevMeasureProcessor", false, true);
  static const VarianceProcessor varianceS(u"TolVarianceSMeasureProcessor", true, false);
  static const VarianceProcessor stdDevS(u"TolStdDevSMeasureProcessor", true, true);
  static const FormulaProcessor formula;
  static const CountOfUniqueProcessor countOfUnique;
  static const FirstValueProcessor firstValue;
  static const ListOfUniqueProcessor listOfUnique;
  static const LastValueProcessor lastValue;
  static const FormulaDetailProcessor formulaDetail;
  static const MedianProcessor median;
  static const WeightedMeanProcessor weightedMean;
  static const DistinctSumProcessor distinctSum;
  // The position in each half must equal the AgrFunc ordinal, so a new function needs an entry at
  // the same place in both halves, and the 19 used as offset and length has to change with it.
  static const MeasureProcessor* const tables[38] = {
      // plain
      &none, &sum, &count, &min, &max, &avg, &mul, &variance, &stdDev, &varianceS, &stdDevS,
      &formula, &countOfUnique, &firstValue, &listOfUnique, &lastValue, &formulaDetail, &median,
      &weightedMean,
      // distinct
      &none, &distinctSum, &countOfUnique, &min, &max, &avg, &mul, &variance, &stdDev, &varianceS,
      &stdDevS, &formula, &countOfUnique, &firstValue, &listOfUnique, &lastValue, &formulaDetail,
      &median, &weightedMean};
  return tables;
}

}  // namespace

// ---- the distinct pairs

namespace {
size_t HashPair(int32_t row, const void* cell) {
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cell)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(row)) * 0xC2B2AE3D27D4EB4Full;
  // The slot is taken from the low bits, which vary little in aligned cell addresses; the shift
  // folds high bits into them.
  h ^= h >> 29;
  return static_cast<size_t>(h);
}
}  // namespace

// Returns the slot of the pair, or the free slot where it belongs. The table needs a power-of-two
// size for the mask and at least one free slot, or the probe would not end. A null cell marks a
// free slot, so it cannot serve as a key.
size_t DistinctCellSet::SlotOf(int32_t row, const void* cell) const {
  const size_t mask = slots_.size() - 1;
  size_t i = HashPair(row, cell) & mask;
  while (slots_[i].Cell && (slots_[i].Cell != cell || slots_[i].Row != row)) i = (i + 1) & mask;
  return i;
}

// Pairs are placed anew because the mask changes with the size. Doubling from 64 keeps the size a
// power of two.
void DistinctCellSet::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot());
  for (const Slot& s : old)
    if (s.Cell) slots_[SlotOf(s.Row, s.Cell)] = s;
}

bool DistinctCellSet::Insert(int32_t row, const void* cell) {
  // Keeps the table at most half full: 64 slots hold 32 pairs, and the next insertion doubles
  // them. Growing comes first because it would invalidate the slot reference taken below.
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(row, cell)];
  if (slot.Cell) return false;
  slot.Cell = cell;
  slot.Row = row;
  ++size_;
  return true;
}

bool DistinctCellSet::Contains(int32_t row, const void* cell) const {
  return !slots_.empty() && slots_[SlotOf(row, cell)].Cell != nullptr;
}

// Pairs identify cells by address, so one left over from a freed cell would make a new cell at
// that address skip the row.
void DistinctCellSet::Clear() {
  slots_.clear();
  size_ = 0;
}

// ---- the shared state

MedianValueList* MeasureCellsState::NewValueList() {
  // Held through unique_ptr so that the address given to a cell stays valid when the vector grows.
  valueLists_.push_back(std::make_unique<MedianValueList>());
  return valueLists_.back().get();
}

// Median cells of this state point at these lists and must not be fed or read afterwards.
void MeasureCellsState::Clear() {
  distinct_.Clear();
  valueLists_.clear();
}

Variant MeasureCellsState::ValueAt(int32_t index) const {
  return ValueField ? ValueField->GetUVValue(index) : Variant();
}

// ---- the base processor

void MeasureProcessor::GetResult(const MeasureValue& cell, Variant& result) const {
  result = cell.Value;
}

MeasureValue* MeasureProcessor::CreateCell(MeasureCellsState&) const {
  return new MeasureValue();
}

void MeasureProcessor::FreeCell(MeasureValue* cell) const {
  delete cell;
}

// WeightedMeanProcessor keeps this empty version, since it takes its input through
// AddValueWithWeight, which the other kinds leave empty in turn. The caller has to choose the
// method that fits the function.
void MeasureProcessor::AddValue(MeasureValue&, Variant, MeasureCellsState&, int32_t,
                                PassMode) const {}

void MeasureProcessor::AddValueWithWeight(MeasureValue&, Variant, MeasureCellsState&, int32_t,
                                          PassMode, const Variant&) const {}

const MeasureProcessor* GetMeasureProcessor(AgrFunc func, bool distinct) {
  // With `distinct`, ordinal 1 reads entry 20, the distinct sum, and ordinal 2 entry 21, the
  // unique count. The ordinal is not checked and must lie in 0..18.
  return Tables()[static_cast<size_t>(func) + (distinct ? 19 : 0)];
}

std::span<const MeasureProcessor* const> PlainMeasureProcessors() {
  return {Tables(), 19};
}

std::span<const MeasureProcessor* const> DistinctMeasureProcessors() {
  return {Tables() + 19, 19};
}

void*& FormulaDetailSaved(MeasureValue& cell) {
  return static_cast<FormulaDetailCell&>(cell).Saved;
}

// Hands back the cell to use from now on. A replacement has the plain layout, so FreeCell and
// AddValue of the old processor no longer fit it.
MeasureValue* FinishMeasureCell(const MeasureProcessor& processor, MeasureValue* cell) {
  if (!cell || !processor.KeepsState()) return cell;
  auto* plain = new MeasureValue();
  // Read before FreeCell, since the result is computed from the cell's extra fields.
  processor.GetResult(*cell, plain->Value);
  processor.FreeCell(cell);
  return plain;
}

}  // namespace qv::olap
