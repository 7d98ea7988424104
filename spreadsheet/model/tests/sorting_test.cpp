// Sorting a range: mixed values in one order whatever the input order, several keys, empty
// lines kept below, descending order, key choice, and undo and redo in one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/table_view_sorting.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

using SO = SortOrder;

class SortingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book.OptionsBehavior().SetHistory(true);
    sheet = book.ActiveSheetAsTable();
  }
  void Reset() {
    book.ClearAll();
    sheet = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Sheet1"));
    book.SetActiveSheet(sheet);
  }
  // "a,1;b,2" into columns from A, rows from 1; "" leaves a cell out, "#" makes it blank.
  void Fill(const std::vector<std::vector<std::string>>& rows) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const std::string& v = rows[r][c];
        if (v.empty()) continue;
        SpreadSheetCell* cell = sheet->CreateCell(static_cast<int32_t>(r), static_cast<int32_t>(c));
        if (v == "#") continue;
        if (v == "TRUE" || v == "FALSE")
          cell->SetAsBoolean(v == "TRUE");
        else if (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-')
          cell->SetAsFloat(std::stod(v));
        else
          cell->SetAsString(core::U16(v));
      }
    book.History().Clear();
  }
  // The column's texts from the first row down to `rows`, "." for no value.
  std::string Column(int32_t column, int32_t rows) {
    std::string out;
    for (int32_t r = 0; r < rows; ++r) {
      if (r) out += ',';
      SpreadSheetCell* cell = sheet->GetCell(r, column);
      out += cell && !cell->IsEmptyValue() ? core::U8(cell->DisplayText()) : ".";
    }
    return out;
  }
  void Sort(const Area& area, std::vector<SO> orders = {}, std::vector<int32_t> columns = {}) {
    SpreadSheetTableViewSortingHelper(sheet).SortByColumnValues(area, orders, columns);
  }
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = nullptr;
};

TEST_F(SortingTest, MixedValuesSortInOneOrderWhateverTheInput) {
  // Numbers before texts before Booleans, in every starting order.
  std::vector<std::string> values = {"b", "10", "TRUE", "a", "2", "FALSE"};
  std::sort(values.begin(), values.end());
  std::string first;
  do {
    Reset();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& v : values) rows.push_back({v});
    Fill(rows);
    Sort(Area{0, 0, 0, 5});
    const std::string sorted = Column(0, 6);
    if (first.empty()) first = sorted;
    ASSERT_EQ(sorted, first);
  } while (std::next_permutation(values.begin(), values.end()));
  EXPECT_EQ(first, "2,10,a,b,FALSE,TRUE");
}

TEST_F(SortingTest, KeysOrdersAndEmptyLines) {
  struct Case {
    const char* name;
    std::vector<SO> orders;
    std::vector<int32_t> columns;
    const char* a;  // column A afterwards
    const char* b;  // column B afterwards
  };
  // Rows: (x,2,p) (blank row) (y,1,q) (x,1,r) (only C) (y,3,s)
  const Case cases[] = {
      {"every column ascending", {}, {}, "x,x,y,y,.,.", "1,2,1,3,.,."},
      {"A descending then B",
       {SO::soDescending, SO::soAscending},
       {0, 1},
       "y,y,x,x,.,.",
       "1,3,1,2,.,."},
      {"B descending only, equal values in their order",
       {SO::soDescending},
       {1},
       "y,x,y,x,.,.",
       "3,2,1,1,.,."},
      {"a key outside the range is skipped",
       {SO::soDescending, SO::soAscending},
       {7, 1},
       "y,x,x,y,.,.",
       "1,1,2,3,.,."},
      {"orders without columns",
       {SO::soAscending, SO::soDescending},
       {},
       "x,x,y,y,.,.",
       "2,1,3,1,.,."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Fill({{"x", "2", "p"}, {}, {"y", "1", "q"}, {"x", "1", "r"}, {"", "", "#"}, {"y", "3", "s"}});
    Sort(Area{0, 0, 1, 5}, c.orders, c.columns);
    EXPECT_EQ(Column(0, 6), c.a);
    EXPECT_EQ(Column(1, 6), c.b);
    // Column C lies outside the sorted range.
    EXPECT_EQ(Column(2, 6), "p,.,q,r,.,s");
  }
}

TEST_F(SortingTest, BlankKeysGoLastInEitherOrder) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    SO order;
    const char* b;  // column B afterwards
  };
  // A missing key cell and a cell without a value are both blank keys.
  const Case cases[] = {
      {"missing, ascending",
       {{"3", "a"}, {"", "b"}, {"1", "c"}, {"2", "d"}},
       SO::soAscending,
       "c,d,a,b"},
      {"missing, descending",
       {{"3", "a"}, {"", "b"}, {"1", "c"}, {"2", "d"}},
       SO::soDescending,
       "a,d,c,b"},
      {"empty cell first, ascending",
       {{"#", "a"}, {"z", "b"}, {"", "c"}, {"m", "d"}},
       SO::soAscending,
       "d,b,a,c"},
      {"empty cell first, descending",
       {{"#", "a"}, {"z", "b"}, {"", "c"}, {"m", "d"}},
       SO::soDescending,
       "b,d,a,c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Fill(c.rows);
    Sort(Area{0, 0, 1, 3}, {c.order}, {0});
    EXPECT_EQ(Column(1, 4), c.b);
  }
}

TEST_F(SortingTest, OneUndoStepAndNoneForNothingToSort) {
  Fill({{"c", "3"}, {"a", "1"}, {"b", "2"}});
  Sort(Area{0, 0, 1, 2});
  EXPECT_EQ(Column(0, 3), "a,b,c");
  EXPECT_EQ(Column(1, 3), "1,2,3");
  ASSERT_EQ(book.History().UndoActionCount(), 1);
  book.History().Undo();
  EXPECT_EQ(Column(0, 3), "c,a,b");
  EXPECT_EQ(Column(1, 3), "3,1,2");
  book.History().Redo();
  EXPECT_EQ(Column(0, 3), "a,b,c");

  // Blank rows only: nothing changes and no step is stored.
  Reset();
  Fill({{"#"}, {"#"}});
  Sort(Area{0, 0, 0, 1});
  EXPECT_EQ(book.History().UndoActionCount(), 0);
}

TEST_F(SortingTest, ColumnsByRowValues) {
  Fill({{"3", "1", "2"}, {"c", "a", "b"}});
  SpreadSheetTableViewSortingHelper(sheet).SortByRowValues(Area{0, 0, 2, 1}, {SO::soAscending},
                                                           {0});
  EXPECT_EQ(Column(0, 2), "1,a");
  EXPECT_EQ(Column(2, 2), "3,c");
}

TEST_F(SortingTest, TheCompareEventDecides) {
  Fill({{"1"}, {"2"}, {"3"}});
  book.OnCompare = [](SpreadSheetTableView*, const SpreadSheetCellData&, const SpreadSheetCellData&,
                      int& compare) { compare = -compare; };
  Sort(Area{0, 0, 0, 2});
  EXPECT_EQ(Column(0, 3), "3,2,1");
}

}  // namespace
}  // namespace qv::sheet
