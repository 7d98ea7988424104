// The aggregate processors: every aggregate over small tables of values, the distinct
// kinds' once-per-cell counting, the median over the values of a cube field, the cells
// replaced by their results and the two processor tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "olap/slice/measure_processors.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"

namespace qv::olap::slice_test {
namespace {

using core::Variant;

// A null value, written apart from the empty Variant() in the tables below: a sum of nulls is
// expected to be kNull, an average of nothing Variant().
const Variant kNull = Variant::Null();

// One cell of `func` fed with the values (the variance family in both of its modes).
Variant Aggregate(AgrFunc func, const std::vector<Variant>& values, bool distinct = false,
                  const std::vector<int32_t>& rows = {}, MeasureCellsState* shared = nullptr) {
  // Without a shared state each call starts with a fresh one, so the pairs recorded for one table
  // row cannot suppress values of the next. The median test passes its own state because it has to
  // set ValueField first.
  MeasureCellsState local;
  MeasureCellsState& state = shared ? *shared : local;
  const MeasureProcessor& p = *GetMeasureProcessor(func, distinct);
  MeasureValue* cell = p.CreateCell(state);
  // Values beyond the end of `rows` are fed with row -1, which marks a record without a row;
  // leaving `rows` out therefore switches the once-per-cell check off.
  auto feed = [&](PassMode mode) {
    for (size_t i = 0; i < values.size(); ++i)
      p.AddValue(*cell, values[i], state, i < rows.size() ? rows[i] : -1, mode);
  };
  const bool variance = func == AgrFunc::af_Variance || func == AgrFunc::af_VarianceS ||
                        func == AgrFunc::af_StdDev || func == AgrFunc::af_StdDevS;
  // The variance kinds need every value twice: the pmSums pass comes first and EndSums closes it,
  // then the pmNormal pass feeds the same values again. The other kinds get the normal pass only.
  if (variance) {
    feed(PassMode::pmSums);
    p.EndSums(*cell);
  }
  feed(PassMode::pmNormal);
  Variant result;
  // The result goes into a variable of its own, because the cell is freed before the function
  // returns.
  p.GetResult(*cell, result);
  p.FreeCell(cell);
  return result;
}

bool SameResult(const Variant& a, const Variant& b) {
  // Results of different types still match when both convert to numbers, so an average may come
  // back as 5 or 5.0. If either side does not convert, the comparison fails.
  if (a.Type() != b.Type()) {
    double x = 0, y = 0;
    return a.TryAsDouble(x) && b.TryAsDouble(y) && std::fabs(x - y) < 1e-9;
  }
  // The tolerance is needed for results such as 8/3 and its square root; all other equal types are
  // compared exactly.
  if (a.Type() == core::VariantType::Double) return std::fabs(a.AsDouble() - b.AsDouble()) < 1e-9;
  return a == b;
}

TEST(OlapSliceProcessors, EveryAggregateOverATableOfValues) {
  using A = AgrFunc;
  struct Case {
    const char* Name;
    A Func;
    std::vector<Variant> Values;
    Variant Expected;
  };
  // Nulls count neither as values nor as records: 1, 2, null, 6 average to 9 / 3 = 3. For 2, 4, 6
  // the mean is 4 and the squared deviations add up to 4 + 0 + 4 = 8, which gives 8 / 2 = 4 for
  // af_Variance and 8 / 3 for af_VarianceS. The list of unique keeps its second "b" here because
  // no rows are given.
  const Case cases[] = {
      {"sum skips nulls", A::af_Sum, {Variant(1), kNull, Variant(2)}, Variant(3)},
      {"sum of nulls stays null", A::af_Sum, {kNull, kNull}, kNull},
      {"sum of doubles", A::af_Sum, {Variant(1.5), Variant(2.25)}, Variant(3.75)},
      {"count skips nulls", A::af_Count, {Variant(1), kNull, Variant(2)}, Variant(2)},
      {"count of nulls is 0", A::af_Count, {kNull, kNull}, Variant(0)},
      {"min", A::af_Min, {Variant(4), kNull, Variant(-2), Variant(7)}, Variant(-2)},
      {"max", A::af_Max, {Variant(4), Variant(9), kNull, Variant(7)}, Variant(9)},
      {"average", A::af_Avg, {Variant(1), Variant(2), kNull, Variant(6)}, Variant(3.0)},
      {"average of one value is the value", A::af_Avg, {Variant(5)}, Variant(5)},
      {"average of texts keeps the first share",
       A::af_Avg,
       {Variant(u"abcd"), Variant(u"ef")},
       Variant(u"abc")},
      {"average of nothing is empty", A::af_Avg, {kNull}, Variant()},
      {"product", A::af_Mul, {Variant(2), Variant(3), kNull, Variant(4)}, Variant(24)},
      {"variance", A::af_Variance, {Variant(2), Variant(4), Variant(6)}, Variant(4.0)},
      {"variance over n",
       A::af_VarianceS,
       {Variant(2), Variant(4), Variant(6)},
       Variant(8.0 / 3.0)},
      {"standard deviation", A::af_StdDev, {Variant(2), Variant(4), Variant(6)}, Variant(2.0)},
      {"standard deviation over n",
       A::af_StdDevS,
       {Variant(2), Variant(4), Variant(6)},
       Variant(std::sqrt(8.0 / 3.0))},
      {"variance of one value", A::af_Variance, {Variant(5)}, Variant(0)},
      {"standard deviation of one value", A::af_StdDevS, {Variant(5)}, Variant(0)},
      {"first value", A::af_FirstValue, {kNull, Variant(3), Variant(8)}, Variant(3)},
      {"last value", A::af_LastValue, {Variant(3), Variant(8), kNull}, Variant(8)},
      {"formula keeps what it is given", A::af_Formula, {Variant(3), kNull}, kNull},
      {"no aggregate", A::af_None, {Variant(3)}, Variant()},
      {"list of unique without rows",
       A::af_ListOfUnique,
       {Variant(u"b"), Variant(u"a"), Variant(u"b")},
       Variant(u"b, a, b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Variant got = Aggregate(c.Func, c.Values);
    // EXPECT_TRUE on a helper would report only "false", so both values are added to the message
    // as text.
    EXPECT_TRUE(SameResult(got, c.Expected)) << core::U8(core::VariantToText(got)) << " vs "
                                             << core::U8(core::VariantToText(c.Expected));
  }
}

TEST(OlapSliceProcessors, DistinctKindsCountEachValueOncePerCell) {
  using A = AgrFunc;
  struct Case {
    const char* Name;
    A Func;
    bool Distinct;
    std::vector<Variant> Values;
    std::vector<int32_t> Rows;
    Variant Expected;
  };
  // The row, not the value, decides what is a repeat. In the distinct sum 5 comes twice with row 3
  // and is added once, then 6 with row 4 gives 11; with row -1 both fives are added. A null also
  // uses up its row: null at row 0 makes "x" at row 0 a repeat, so only "y" is counted.
  const Case cases[] = {
      {"list of unique",
       A::af_ListOfUnique,
       false,
       {Variant(u"b"), Variant(u"a"), Variant(u"b")},
       {1, 0, 1},
       Variant(u"b, a")},
      {"count of unique",
       A::af_CountOfUnique,
       false,
       {Variant(u"x"), Variant(u"y"), Variant(u"x"), Variant(u"x")},
       {0, 1, 0, 0},
       Variant(2)},
      {"count of unique: an empty first record marks its value",
       A::af_CountOfUnique,
       false,
       {kNull, Variant(u"x"), Variant(u"y")},
       {0, 0, 1},
       Variant(1)},
      {"distinct count",
       A::af_Count,
       true,
       {Variant(5), Variant(5), Variant(6)},
       {3, 3, 4},
       Variant(2)},
      {"distinct sum",
       A::af_Sum,
       true,
       {Variant(5), Variant(5), Variant(6)},
       {3, 3, 4},
       Variant(11)},
      {"a record without a row always counts",
       A::af_Sum,
       true,
       {Variant(5), Variant(5)},
       {-1, -1},
       Variant(10)},
      {"distinct does not change the average",
       A::af_Avg,
       true,
       {Variant(2), Variant(2)},
       {1, 1},
       Variant(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(SameResult(Aggregate(c.Func, c.Values, c.Distinct, c.Rows), c.Expected));
  }

  // Two cells of one measure share its distinct pairs but count apart.
  MeasureCellsState state;
  const MeasureProcessor& p = *GetMeasureProcessor(A::af_CountOfUnique, false);
  MeasureValue* a = p.CreateCell(state);
  MeasureValue* b = p.CreateCell(state);
  // The values cycle, so after the first 10 additions to `a` and the first 7 to `b` each further
  // one is a repeat that must leave the count alone.
  for (int32_t i = 0; i < 1000; ++i) {
    p.AddValue(*a, Variant(i % 10), state, i % 10, PassMode::pmNormal);
    p.AddValue(*b, Variant(i % 7), state, i % 7, PassMode::pmNormal);
  }
  EXPECT_EQ(a->Value, Variant(10));
  EXPECT_EQ(b->Value, Variant(7));
  // A pair is a row together with its cell: 10 rows for `a` plus 7 for `b` make 17, although rows
  // 0 to 6 occur in both.
  EXPECT_EQ(state.Distinct().Size(), 17u);
  EXPECT_TRUE(state.Distinct().Contains(6, b));
  // Row 9 was seen by `a` alone, so it must not be found for `b`.
  EXPECT_FALSE(state.Distinct().Contains(9, b));
  // The end of the pass replaces them by plain cells holding their results.
  MeasureValue* done = FinishMeasureCell(p, a);
  EXPECT_EQ(done->Value, Variant(10));
  // The finished cell is a plain one and is freed through the af_None processor. `b` was never
  // finished, so it goes back to the processor that created it.
  GetMeasureProcessor(A::af_None, false)->FreeCell(done);
  p.FreeCell(b);
}

TEST(OlapSliceProcessors, MedianOverTheValuesOfACubeField) {
  // Price values 1, 3, 5, 7 (and a record without a price): indexes follow the value order.
  SalesCube cube({{u"a", 1, 5.0, 45000.0},
                  {u"b", 1, 1.0, 45000.0},
                  {u"c", 1, 3.0, 45000.0},
                  {u"d", 1, 7.0, 45000.0}});
  WatchedSlice w(&cube.cube);
  SliceField* price = w.Field(u"Price");
  ASSERT_EQ(price->UVCount(), 4);
  // Finds the index of a price in the field's value list, here 0 to 3 for 1, 3, 5, 7, or -1 when
  // the price is not there.
  auto rowOf = [&](double v) {
    for (int32_t i = 0; i < price->UVCount(); ++i)
      if (price->GetUVValue(i) == Variant(v)) return i;
    return -1;
  };
  MeasureCellsState state;
  // The median cells work with value indexes, so the state must know the field these refer to
  // before the first value is added.
  state.ValueField = price;
  struct Case {
    const char* Name;
    std::vector<double> Values;
    double Expected;
  };
  // 5, 1, 3 have the indexes 2, 0, 1, whose middle is index 1, the value 3. With an even count the
  // middle two are averaged: (3 + 5) / 2 = 4. For 7, 7, 1 the answer is 7; dropping the duplicate
  // would give (1 + 7) / 2 = 4.
  const Case cases[] = {
      {"odd count", {5, 1, 3}, 3},
      {"even count: the middle two", {5, 1, 3, 7}, 4},
      {"duplicates kept", {7, 7, 1}, 7},
      {"one value", {3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<Variant> values;
    std::vector<int32_t> rows;
    for (double v : c.Values) {
      values.emplace_back(v);
      rows.push_back(rowOf(v));
    }
    EXPECT_TRUE(SameResult(Aggregate(AgrFunc::af_Median, values, false, rows, &state),
                           Variant(c.Expected)));
  }
  // A cell whose records include an empty value takes the median step by step, so it gives
  // what taking it at each step gives: here the empty first value is replaced by the next.
  EXPECT_TRUE(SameResult(Aggregate(AgrFunc::af_Median, {kNull, Variant(5.0), Variant(1.0)}, false,
                                   {-1, rowOf(5), rowOf(1)}, &state),
                         Variant(3.0)));
  // Aggregate has freed all its cells by now, yet the value lists are still there: they belong to
  // the state and go only with Clear.
  EXPECT_GT(state.ValueListCount(), 0);
  state.Clear();
  EXPECT_EQ(state.ValueListCount(), 0);
}

TEST(OlapSliceProcessors, WeightedMeanAndFailingArithmetic) {
  const MeasureProcessor& p = *GetMeasureProcessor(AgrFunc::af_WeightedMean, false);
  MeasureCellsState state;
  // Runs one cell through (value, weight) pairs. The plain AddValue before each weighted one shows
  // that this kind takes values only together with a weight.
  auto weighted = [&](const std::vector<std::pair<Variant, Variant>>& pairs) {
    MeasureValue* cell = p.CreateCell(state);
    for (const auto& [v, weight] : pairs) {
      p.AddValue(*cell, v, state, -1, PassMode::pmNormal);  // ignored
      p.AddValueWithWeight(*cell, v, state, -1, PassMode::pmNormal, weight);
    }
    Variant result;
    p.GetResult(*cell, result);
    p.FreeCell(cell);
    return result;
  };
  // (2 * 1 + 4 * 3) / (1 + 3) = 14 / 4 = 3.5.
  EXPECT_TRUE(
      SameResult(weighted({{Variant(2), Variant(1)}, {Variant(4), Variant(3)}}), Variant(3.5)));
  // Weights that add up to zero give 0 instead of a division by zero.
  EXPECT_TRUE(
      SameResult(weighted({{Variant(2), Variant(0)}, {Variant(4), Variant(0)}}), Variant(0)));
  // A pair lacking its value or its weight adds nothing, so with no complete pair the result is
  // empty rather than 0.
  EXPECT_TRUE(SameResult(weighted({{Variant(2), kNull}, {kNull, Variant(2)}}), Variant()));
  EXPECT_EQ(weighted({{Variant(u"t"), Variant(1)}}), Variant());

  // Arithmetic that fails leaves the cell as it was.
  EXPECT_EQ(Aggregate(AgrFunc::af_Sum, {Variant(2), Variant(u"no number")}), Variant(2));
  EXPECT_EQ(Aggregate(AgrFunc::af_Min, {Variant(2), Variant(2.0)}), Variant(2));  // ties: first
  const MeasureProcessor& avg = *GetMeasureProcessor(AgrFunc::af_Avg, false);
  MeasureValue* cell = avg.CreateCell(state);
  // The text that cannot be added must not raise the record count either, or the result would be 3
  // / 2 instead of 3.
  avg.AddValue(*cell, Variant(3), state, -1, PassMode::pmNormal);
  avg.AddValue(*cell, Variant(u"x"), state, -1, PassMode::pmNormal);
  Variant result;
  avg.GetResult(*cell, result);
  EXPECT_EQ(result, Variant(3));
  avg.FreeCell(cell);
}

TEST(OlapSliceProcessors, TheTwoTables) {
  const auto plain = PlainMeasureProcessors();
  const auto distinct = DistinctMeasureProcessors();
  // The sizes are asserted, not just expected, because the loop below indexes both tables up to
  // 18.
  ASSERT_EQ(plain.size(), 19u);
  ASSERT_EQ(distinct.size(), 19u);
  for (size_t f = 0; f < 19; ++f) {
    SCOPED_TRACE(f);
    const auto func = static_cast<AgrFunc>(f);
    // The tables are indexed by the number of the aggregate. Only sum and count have a processor
    // of their own for distinct; for every other kind both tables hold the same object, so asking
    // for distinct changes nothing there.
    if (func == AgrFunc::af_Sum || func == AgrFunc::af_Count)
      EXPECT_NE(plain[f], distinct[f]);
    else
      EXPECT_EQ(plain[f], distinct[f]);
  }
  // The loop shows only that these entries differ from the plain ones; the class names pin down
  // which processors they are.
  EXPECT_EQ(core::U8(distinct[1]->ClassName()), "TolDistinctSumMeasureProcessor");
  EXPECT_EQ(core::U8(distinct[2]->ClassName()), "TolCntUniMeasureProcessor");
  EXPECT_EQ(core::U8(plain[static_cast<size_t>(AgrFunc::af_StdDevS)]->ClassName()),
            "TolStdDevSMeasureProcessor");
  // Cells of the state-keeping kinds are larger than one value.
  EXPECT_GT(plain[static_cast<size_t>(AgrFunc::af_Variance)]->CellSize(),
            plain[static_cast<size_t>(AgrFunc::af_Sum)]->CellSize());
  // The running value of a sum is already its result, while a median has to hold on to what it was
  // fed until the middle can be taken.
  EXPECT_FALSE(plain[static_cast<size_t>(AgrFunc::af_Sum)]->KeepsState());
  EXPECT_TRUE(plain[static_cast<size_t>(AgrFunc::af_Median)]->KeepsState());
}

}  // namespace
}  // namespace qv::olap::slice_test
