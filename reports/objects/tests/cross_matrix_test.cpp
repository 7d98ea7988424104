// The cross-tab matrix's index collections and cells: the order of rows under the four
// sort kinds with nulls, mixed kinds and strings equal only in a locale's eyes, grouping
// by leading keys, and cells made on the way, added to and indexed by creation order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/foundation/variant_rules.h"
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

}  // namespace
}  // namespace qv::report
