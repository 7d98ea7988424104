// The cross-tab matrix: the order of rows under the four sort kinds with nulls, mixed
// kinds and strings equal only in a locale's eyes, grouping by leading keys; cells made on
// the way, added to and indexed by creation order; totals of every function, subtotals
// with their captions and hidden, text cells without duplicates and null records.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/cross_matrix.h"

namespace qv::report {
namespace {

using core::String;
using core::Variant;

std::vector<Variant> Keys(std::initializer_list<Variant> keys) {
  return keys;
}

// The rows' keys as text, level keys joined by ',' and rows by ' '.
std::string RowsOf(const CrossRows& rows) {
  std::string out;
  for (int32_t i = 0; i < rows.Count(); ++i) {
    if (i) out += ' ';
    const IndexItem& item = *rows.Items(i);
    for (size_t l = 0; l < item.Indexes.size(); ++l) {
      if (l) out += ',';
      out += item.Indexes[l].IsNull() ? std::string("null")
                                      : core::U8(foundation::VarToText(item.Indexes[l]));
    }
  }
  return out;
}

std::string Ordered(CrossSortOrder order, int32_t levels,
                    const std::vector<std::vector<Variant>>& records) {
  CrossRows rows;
  rows.IndexesCount = levels;
  rows.SortOrder.fill(order);
  for (const std::vector<Variant>& r : records) rows.Row(r);
  return RowsOf(rows);
}

TEST(CrossMatrixTest, KeyOrdersOfTheFourSortKinds) {
  using O = CrossSortOrder;
  const Variant A(String(u"A")), B(String(u"B")), N = Variant::Null();
  struct Case {
    O Order;
    int32_t Levels;
    std::vector<std::vector<Variant>> Records;
    const char* Rows;
  };
  const Case cases[] = {
      {O::soAscending, 1, {{B}, {A}, {B}}, "A B"},
      {O::soNone, 1, {{B}, {A}, {B}}, "B A"},
      {O::soDescending, 1, {{B}, {A}, {B}}, "B A"},
      {O::soGrouping, 1, {{B}, {A}, {B}}, "B A"},
      // Nulls first ascending, last descending.
      {O::soAscending, 1, {{B}, {N}, {A}}, "null A B"},
      {O::soDescending, 1, {{B}, {N}, {A}}, "B A null"},
      // Unsorted keeps first appearance; grouping keeps the leading keys together.
      {O::soNone, 2, {{A, Variant(1)}, {B, Variant(1)}, {A, Variant(2)}}, "A,1 B,1 A,2"},
      {O::soGrouping, 2, {{A, Variant(1)}, {B, Variant(1)}, {A, Variant(2)}}, "A,1 A,2 B,1"},
      {O::soGrouping,
       3,
       {{A, Variant(1), Variant(1)},
        {A, Variant(2), Variant(1)},
        {B, Variant(1), Variant(1)},
        {A, Variant(1), Variant(2)}},
       "A,1,1 A,1,2 A,2,1 B,1,1"},
      // Numbers by value whatever their kind; a numeric text matches a number, but a
      // text of another spelling is a key of its own.
      {O::soAscending,
       1,
       {{Variant(2.5)}, {Variant(int64_t{1})}, {Variant(String(u"1"))}, {Variant(1.0)}},
       "1 2.5"},
      {O::soAscending, 1, {{Variant(String(u"1"))}, {Variant(String(u"1.0"))}}, "1 1.0"},
      {O::soNone, 1, {{Variant(1)}, {Variant(String(u"1.0"))}, {Variant(1.0)}}, "1 1.0"},
      // Strings a locale would call equal (a ligature, a different case) stay apart.
      {O::soAscending,
       1,
       {{Variant(String(u"strasse"))},
        {Variant(String(u"stra\u00DFe"))},
        {Variant(String(u"Strasse"))}},
       "Strasse strasse stra\xC3\x9F"
       "e"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Ordered(c.Order, c.Levels, c.Records), c.Rows)
        << static_cast<int>(c.Order) << " " << c.Rows;
}

TEST(CrossMatrixTest, FindGivesThePlaceOfAMissingTuple) {
  CrossColumns columns;
  columns.SortOrder.fill(CrossSortOrder::soAscending);
  for (int v : {30, 10, 20}) columns.Column(Keys({Variant(v)}));
  int32_t at = -1;
  EXPECT_TRUE(columns.Find(Keys({Variant(20)}), at));
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(columns.Find(Keys({Variant(25)}), at));
  EXPECT_EQ(at, 2);
  EXPECT_FALSE(columns.Find(Keys({Variant(99)}), at));
  EXPECT_EQ(at, 3);
  // Columns keep their creation index wherever they are placed.
  EXPECT_EQ(columns.Items(0)->CellIndex, 1);  // 10, made second
  EXPECT_EQ(columns.Items(2)->CellIndex, 0);  // 30, made first
}

TEST(CrossMatrixTest, CellsAreMadeOnTheWayAndAddUp) {
  CrossRows rows;
  rows.CellLevels = 2;
  CrossRow* row = rows.Row(Keys({Variant(String(u"r"))}));
  EXPECT_EQ(row->GetCell(-1), nullptr);
  CrossCell* chain = row->GetCell(3);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(row->ChainCount(), 4);
  ASSERT_NE(chain->Next, nullptr);
  EXPECT_EQ(chain->Next->Next, nullptr);
  EXPECT_TRUE(chain->Value.IsNull());
  EXPECT_EQ(chain->Count, 1);
  row->SetCellValue(3, 1, Variant(5));
  row->SetCellValue(3, 1, Variant(7));
  row->SetCellValue(3, 0, Variant(String(u"x")));
  EXPECT_EQ(foundation::VarToInt32(row->GetCellValue(3, 1)), 12);
  EXPECT_EQ(foundation::VarToText(row->GetCellValue(3, 0)), u"x");
  EXPECT_TRUE(row->GetCellValue(3, 2).IsNull());  // past the chain
  EXPECT_TRUE(row->GetCellValue(9, 0).IsNull());  // outside the chains
  row->SetCellValue(-1, 0, Variant(1));           // ignored
  EXPECT_EQ(row->ChainCount(), 4);
}

// The memos a cross-tab keeps, owned by a page: the header and total memos of each axis
// (two levels each) and the corner memos.
struct CrossMemos {
  Report report;
  ReportPage* page = new ReportPage(&report);
  MemoView* Memo(const String& text) {
    auto* m = new MemoView(page);
    m->SetText(text);
    return m;
  }
  void Into(CrossMatrix& m) {
    m.RowMemos = {Memo(u"Region"), Memo(u"City")};
    m.RowTotalMemos = {Memo(u"Grand"), Memo(u"Total [value]")};
    m.ColumnMemos = {Memo(u"Year"), Memo(u"Month")};
    m.ColumnTotalMemos = {Memo(u"All years"), Memo(u"Year total")};
    m.CornerMemos = {Memo(u"Corner"), Memo(u"Title"), Memo(u"Cells"), Memo(u"Region"),
                     Memo(u"City")};
  }
};

double CrossNumber(const Variant& v) {
  return v.IsNull() ? -1 : foundation::VarToDouble(v);
}

TEST(CrossMatrixTest, TotalsOfEveryFunction) {
  using F = CrossFunction;
  CrossMemos memos;
  CrossMatrix m;
  m.RowLevels = m.ColumnLevels = 1;
  m.CellLevels = 5;
  m.CellFunctions = {F::cfSum, F::cfCount, F::cfMin, F::cfMax, F::cfAvg};
  memos.Into(m);
  m.InitMatrix();
  auto add = [&](const char16_t* region, int year, Variant v) {
    const Variant row[] = {Variant(String(region))}, column[] = {Variant(year)};
    const Variant cells[] = {v, v, v, v, v};
    m.AddValue(row, column, cells);
  };
  add(u"North", 2020, Variant(4));
  add(u"North", 2020, Variant(6));
  add(u"North", 2021, Variant(20));
  add(u"South", 2020, Variant::Null());
  add(u"South", 2021, Variant(7));
  m.BuildHeaders();
  m.CalcTotals();
  ASSERT_EQ(m.RowCount(), 3);
  ASSERT_EQ(m.ColCount(), 3);
  // Per cell (rows North, South, total; columns 2020, 2021, total): sum, count, min, max,
  // average; -1 for a null cell.
  const double expected[3][3][5] = {
      {{10, 2, 10, 10, 10}, {20, 1, 20, 20, 20}, {30, 3, 10, 20, 15}},
      {{-1, 0, -1, -1, -1}, {7, 1, 7, 7, 7}, {7, 1, 7, 7, 7}},
      {{10, 2, 10, 10, 10}, {27, 2, 7, 20, 13.5}, {37, 4, 7, 20, 37.0 / 3}}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c)
      for (int32_t l = 0; l < 5; ++l)
        EXPECT_NEAR(CrossNumber(m.GetValue(r, c, l)), expected[r][c][l], 1e-9)
            << r << " " << c << " " << l;
  EXPECT_TRUE(m.IsTotalRow(2));
  EXPECT_TRUE(m.IsGrandTotalRow(2));
  EXPECT_FALSE(m.IsTotalColumn(1));
  EXPECT_TRUE(m.IsTotalColumn(2));
}

TEST(CrossMatrixTest, SubtotalsCaptionsAndHiddenTotals) {
  for (const bool subtotals : {true, false}) {
    CrossMemos memos;
    CrossMatrix m;
    m.RowLevels = 2;
    m.ColumnLevels = 0;  // one column, key null, without a grand total
    m.CellFunctions[0] = CrossFunction::cfSum;
    memos.Into(m);
    m.RowTotalMemos[1]->SetVisible(subtotals);
    m.InitMatrix();
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"North", u"A"}, {u"North", u"B"}, {u"South", u"C"}};
    int value = 1;
    for (const auto& [region, city] : keys) {
      const Variant row[] = {Variant(String(region)), Variant(String(city))};
      const Variant cells[] = {Variant(value)};
      m.AddValue(row, {}, cells);
      value *= 2;
    }
    m.BuildHeaders();
    m.CalcTotals();
    EXPECT_EQ(m.ColCount(), 1);
    if (subtotals) {
      ASSERT_EQ(m.RowCount(), 6);  // A, B, North's total, C, South's total, grand total
      EXPECT_EQ(CrossNumber(m.GetValue(2, 0, 0)), 3);
      EXPECT_EQ(CrossNumber(m.GetValue(4, 0, 0)), 4);
      EXPECT_EQ(CrossNumber(m.GetValue(5, 0, 0)), 7);
      EXPECT_TRUE(m.IsTotalRow(2));
      EXPECT_FALSE(m.IsTotalRow(3));
      // The caption of North's total, its placeholder matched in any case.
      CrossHeader* north = m.RowHeader()->Items(0);
      ASSERT_EQ(north->Count(), 3);
      EXPECT_EQ(foundation::VarToText(north->Items(2)->Value), u"Total North");
      EXPECT_TRUE(north->Items(2)->IsTotal);
      EXPECT_EQ(north->Items(2)->TotalIndex, 1);
      EXPECT_EQ(m.RowHeader()->Items(2)->TotalIndex, 2);  // the grand total
    } else {
      ASSERT_EQ(m.RowCount(), 4);
      EXPECT_EQ(CrossNumber(m.GetValue(3, 0, 0)), 7);
      EXPECT_TRUE(m.IsGrandTotalRow(3));
    }
  }
}

TEST(CrossMatrixTest, TextCellsAndNullRecords) {
  CrossMemos memos;
  CrossMatrix m;
  m.RowLevels = m.ColumnLevels = 1;
  m.AllowDuplicates = false;
  m.SuppressNullRecords = true;
  memos.Into(m);
  m.InitMatrix();
  const Variant row[] = {Variant(String(u"r"))}, column[] = {Variant(String(u"c"))};
  for (const char16_t* text : {u"x", u"y", u"x", u"xy"}) {
    const Variant cells[] = {Variant(String(text))};
    m.AddValue(row, column, cells);
  }
  EXPECT_EQ(foundation::VarToText(m.GetValue(0, 0, 0)), u"x\r\ny\r\nxy");
  // A record of nothing but nulls is skipped while null records are suppressed.
  const Variant nulls[] = {Variant::Null()};
  m.AddValue(nulls, nulls, nulls);
  EXPECT_EQ(m.RowCount(), 1);
  m.SuppressNullRecords = false;
  m.AddValue(nulls, nulls, nulls);
  EXPECT_EQ(m.RowCount(), 2);
}

// Unsorted and grouped axes find tuples through buckets of their leading keys: on 20,000
// random tuples each of mixed kinds (numbers of three kinds, texts that read as the same
// numbers or in other spellings, nulls, other texts on their own level) every position is
// the one the ordered scan gives. The keys make at most 704 distinct tuples, the rarest
// drawn once in about 2,000, so 20,000 draws reach each of them many times over (100,000
// took a minute under the sanitizers).
TEST(CrossMatrixTest, BucketsGiveTheScansPositions) {
  std::mt19937 random(20261219);
  auto keyOf = [&](int32_t level) -> Variant {
    const int32_t v = static_cast<int32_t>(random() % (level == 0 ? 3 : 2));
    if (level == 1) {  // texts only, and nulls
      if (random() % 9 == 0) return Variant::Null();
      return Variant(String(1, static_cast<char16_t>(u'a' + random() % 3)));
    }
    switch (random() % 6) {
      case 0:
        return Variant(v);
      case 1:
        return Variant(static_cast<double>(v));
      case 2:
        return Variant(int64_t{v});
      case 3:
        return Variant(core::U16(std::to_string(v)));
      case 4:
        return Variant(core::U16(std::to_string(v) + ".0"));
      default:
        return Variant::Null();
    }
  };
  for (CrossSortOrder order : {CrossSortOrder::soGrouping, CrossSortOrder::soNone}) {
    CrossRows indexed, scanned;
    scanned.SetBucketsEnabled(false);
    for (CrossRows* rows : {&indexed, &scanned}) {
      rows->IndexesCount = 3;
      rows->SortOrder.fill(order);
    }
    int32_t mismatches = 0;
    for (int32_t n = 0; n < 20'000 && mismatches < 5; ++n) {
      const std::vector<Variant> keys = {keyOf(0), keyOf(1), keyOf(2)};
      int32_t a = -1, b = -1;
      const bool foundA = indexed.Find(keys, a), foundB = scanned.Find(keys, b);
      if (foundA != foundB || a != b) ++mismatches;
      // What Row does, without searching again.
      if (!foundA) indexed.InsertItem(a, keys);
      if (!foundB) scanned.InsertItem(b, keys);
    }
    EXPECT_TRUE(indexed.UsesBuckets());
    EXPECT_EQ(mismatches, 0) << static_cast<int>(order);
    EXPECT_EQ(RowsOf(indexed), RowsOf(scanned)) << static_cast<int>(order);
    EXPECT_GT(indexed.Count(), 50);
  }
}

}  // namespace
}  // namespace qv::report
