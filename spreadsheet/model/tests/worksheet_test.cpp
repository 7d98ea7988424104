// The worksheet: sparse rows and columns, sizes and positions, dimensions, frozen panes,
// style lookup, locked state and the engine's view of the cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

// The result is dereferenced without a check, so the workbook must have an active worksheet, as a
// new one does.
SpreadSheetTableView& FirstWorksheet(CustomSpreadSheet& book) {
  return *book.ActiveSheetAsTable();
}

TEST(WorksheetListTest, CountFirstLastAndEnumerationThatFreesItems) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  SpreadSheetTableRows& rows = sheet.Rows();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(rows.FirstIndex(), 0);
  EXPECT_EQ(rows.LastIndex(), -1);
  // Count is the last index plus one and so jumps to 10, while ItemCount tells how many row
  // objects exist, here one. Creating the same row again returns the existing object.
  rows.CreateRow(9);
  EXPECT_EQ(rows.Count(), 10);
  SpreadSheetTableRow* again = rows.CreateRow(9);
  EXPECT_EQ(rows.ItemCount(), 1u);
  EXPECT_EQ(again, rows.Items(9));

  // Random insertion keeps the order; freeing the current item inside ForEach is safe.
  std::vector<int32_t> indexes;
  // As 7 and 3001 share no factor, the 3000 values are all different. They lie between 10 and 3010
  // and so never meet row 9.
  for (int32_t i = 0; i < 3000; ++i) indexes.push_back(i * 7 % 3001 + 10);
  // The fixed seed keeps the insertion order the same from run to run, so a failure can be
  // repeated.
  std::mt19937 rng(5);
  std::shuffle(indexes.begin(), indexes.end(), rng);
  for (int32_t i : indexes) rows.CreateRow(i);
  int32_t previous = -1, seen = 0;
  for (SpreadSheetTableRow* r = rows.First(); r; r = r->Next()) {
    EXPECT_GT(r->Index(), previous);
    previous = r->Index();
    ++seen;
  }
  EXPECT_EQ(static_cast<size_t>(seen), rows.ItemCount());
  // The callback destroys the item it is given, so ForEach must not touch that item after the
  // call. Row 9 has an odd index and survives with the others.
  rows.ForEach(
      [](DynamicListItem* item) {
        if (item->Index() % 2 == 0) delete item;
      },
      0, kMaxRowIndex);
  for (SpreadSheetTableRow* r = rows.First(); r; r = r->Next()) EXPECT_EQ(r->Index() % 2, 1);
  EXPECT_EQ(rows.Items(10), nullptr);
  EXPECT_NE(rows.Items(11), nullptr);
}

TEST(WorksheetListTest, InOrderAppendsThenInsertionsBetween) {
  // Many full chunks made in order, then items put between them: every index is found
  // from anywhere, and the links stay in order.
  CustomSpreadSheet book;
  SpreadSheetTableRows& rows = FirstWorksheet(book).Rows();
  for (int32_t i = 0; i < 2000; ++i) rows.CreateRow(i * 2);
  // Puts an odd row after every third even one: 1, 7, 13 and so on up to 3997, which is 667 rows.
  for (int32_t i = 0; i < 2000; i += 3) rows.CreateRow(i * 2 + 1);
  std::vector<int32_t> probes;
  for (int32_t i = 0; i < 4002; ++i) probes.push_back(i);
  std::mt19937 rng(7);
  std::shuffle(probes.begin(), probes.end(), rng);
  for (int32_t i : probes) {
    // Repeats the two loops above as a rule. Index 7 was made, since 7 / 2 is 3 and divisible by
    // 3; index 3 was not, since 3 / 2 is 1. The probes 4000 and 4001 lie past the last row.
    const bool made = i < 4000 && (i % 2 == 0 || (i / 2) % 3 == 0);
    SpreadSheetTableRow* row = rows.Items(i);
    ASSERT_EQ(row != nullptr, made) << i;
    if (row) EXPECT_EQ(row->Index(), i);
  }
  int32_t previous = -1;
  for (SpreadSheetTableRow* r = rows.First(); r; r = r->Next()) {
    EXPECT_GT(r->Index(), previous);
    previous = r->Index();
  }
  EXPECT_EQ(rows.ItemCount(), 2000u + 667u);
}

TEST(WorksheetListTest, PositionsDistancesAndIndexAtPoint) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  SpreadSheetTableRows& rows = sheet.Rows();
  // Rows without an object count with the default height of 20, so row 3 starts at 60.
  EXPECT_EQ(rows.GetPosition(0), 0);
  EXPECT_EQ(rows.GetPosition(3), 60);
  sheet.SetFrozenRow(1);
  // Neither a frozen row nor the width of its separator is part of a row position.
  book.OptionsView().SetFrozenPaneSeparatorWidth(1);
  EXPECT_EQ(rows.GetPosition(3), 60);
  sheet.SetFrozenRow(-1);
  // A distance includes both ends, so 0 to 0 is one full row, and a range that runs backwards
  // gives 0.
  EXPECT_EQ(rows.GetDistance(5, 4), 0);
  EXPECT_EQ(rows.GetDistance(0, 0), 20);

  rows.CreateRow(2)->SetSize(50);
  rows.CreateRow(4)->SetVisible(false);
  // Rows 0..6: 20, 20, 50, 20, 0 (hidden), 20, 20.
  const int32_t expected[] = {0, 20, 40, 90, 110, 110, 130, 150};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(rows.GetPosition(i), expected[i]) << i;
  // Ascending, then a smaller index, gives the fresh results.
  EXPECT_EQ(rows.GetPosition(1000), 110 + 995 * 20);
  EXPECT_EQ(rows.GetPosition(2), 40);
  // Rows 2, 3 and 4 add up to 50 + 20 + 0.
  EXPECT_EQ(rows.GetDistance(2, 4), 70);
  EXPECT_EQ(rows.GetIndexAtPosition(0), 0);
  // Row 2 covers the positions 40 to 89, so both of these fall inside it.
  EXPECT_EQ(rows.GetIndexAtPosition(45), 2);
  EXPECT_EQ(rows.GetIndexAtPosition(89), 2);
  EXPECT_EQ(rows.GetIndexAtPosition(110), 5);  // the hidden row 4 starts where 5 does
  EXPECT_EQ(rows.GetIndexAtPosition(20010), 1000);
  // A position past the end of the sheet gives the last row instead of an error, and the search
  // for a visible row stops there as well.
  EXPECT_EQ(rows.GetIndexAtPosition(30000000), kMaxRowIndex);
  EXPECT_EQ(rows.GetNextVisibleItemIndex(3, true), 5);
  EXPECT_EQ(rows.GetNextVisibleItemIndex(kMaxRowIndex, true), kMaxRowIndex);

  int32_t row = -1, column = -1;
  // Columns are 85 wide by default, so x = 86 is in column 1, and y = 45 is in the enlarged row 2.
  EXPECT_TRUE(sheet.CellAtPoint(core::Point{86, 45}, row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
}

TEST(WorksheetItemTest, SizesVisibilityAndBestFit) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  SpreadSheetTableRow* row = sheet.Rows().CreateRow(3);
  EXPECT_EQ(row->Size(), 20);
  EXPECT_TRUE(row->DefaultSize());
  EXPECT_TRUE(row->Visible());
  row->SetVisible(false);
  EXPECT_EQ(row->Size(), 0);
  row->SetSize(30);  // a size shows the row
  EXPECT_TRUE(row->Visible());
  EXPECT_EQ(row->Size(), 30);
  row->SetSize(0);
  row->SetVisible(true);  // dragged to 0, shown again: the default height
  EXPECT_EQ(row->Size(), 20);

  SpreadSheetTableColumn* column = sheet.Columns().CreateColumn(2);
  column->SetSize(50);
  column->ApplyBestFit();  // no cells: the default width as an explicit size
  EXPECT_EQ(column->Size(), 85);
  EXPECT_FALSE(column->DefaultSize());
  // Best fit makes the size explicit, so it is no longer the default, yet it does not count as one
  // set by the user.
  EXPECT_FALSE(column->IsCustomSize());
  column->SetVisible(false);
  // Unlike SetSize, best fit does not bring a hidden column back.
  column->ApplyBestFit();
  EXPECT_FALSE(column->Visible());

  sheet.CreateCell(3, 7);
  EXPECT_NE(sheet.Columns().Items(7), nullptr);  // every column that held a cell has an item
  // The text must name a column alone; a cell reference throws.
  EXPECT_THROW(sheet.Columns().CreateColumn(u"A1"), SpreadSheetError);
  EXPECT_EQ(sheet.Columns().CreateColumn(u"C")->Index(), 2);
}

TEST(WorksheetTest, DimensionsFrozenPanesAndCellReferences) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  EXPECT_EQ(sheet.Dimensions(), (Area{0, 0, 0, 0}));
  // A row with its own height extends the used area even without cells.
  sheet.Rows().CreateRow(99)->SetSize(30);
  EXPECT_EQ(sheet.Dimensions().Bottom, 99);
  // Area lists left, top, right and bottom, so this merge reaches column 4 and row 9. The cell at
  // row 5, column 6 then sets the right edge, while row 99 keeps the bottom.
  sheet.MergedCells().Add(Area{2, 1, 4, 9});
  sheet.CreateCell(5, 6);
  EXPECT_EQ(sheet.Dimensions(), (Area{0, 0, 6, 99}));
  delete sheet.GetCell(5, 6);
  EXPECT_EQ(sheet.Dimensions(), (Area{0, 0, 4, 99}));  // walked again after a removal

  // Too large an index is cut to the last row, and any negative one below becomes -1, which means
  // that nothing is frozen.
  sheet.SetFrozenRow(2000000);
  EXPECT_EQ(sheet.FrozenRow(), kMaxRowIndex);
  sheet.SetFrozenColumn(-5);
  EXPECT_EQ(sheet.FrozenColumn(), -1);
  sheet.FreezePanes(4, 2);
  // Freezing columns alone releases the frozen row set just before.
  sheet.FreezeColumns(3);
  EXPECT_EQ(sheet.FrozenRow(), -1);
  EXPECT_EQ(sheet.FrozenColumn(), 3);
  // C5 is row 4, column 2 counted from zero, and those indexes are stored unchanged, so the named
  // cell is itself the last frozen one.
  sheet.FreezePanes(u"C5");
  EXPECT_EQ(sheet.FrozenRow(), 4);
  EXPECT_EQ(sheet.FrozenColumn(), 2);

  EXPECT_EQ(sheet.GetCell(7, 7), nullptr);  // GetCell never creates
  SpreadSheetCell* h8 = sheet.CreateCell(u"H8");
  EXPECT_EQ(h8, sheet.GetCell(7, 7));
  EXPECT_THROW(sheet.CreateCell(u"8H"), SpreadSheetError);
  EXPECT_THROW(sheet.ForEachCell(u"A1:", [](SpreadSheetCell*) {}), SpreadSheetError);
  // 36 characters of the identifier plus the two braces.
  EXPECT_EQ(sheet.GUID().size(), 38u);
  EXPECT_EQ(sheet.GUID().front(), u'{');
}

TEST(WorksheetTest, StyleLookupAndLockedState) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  SpreadSheetCellStyleHandle* def = book.CellStyles().DefaultStyle();
  EXPECT_EQ(sheet.GetCellStyleHandle(0, 0), def);
  // An index of -1 is accepted here and gives the default style.
  EXPECT_EQ(sheet.GetCellStyleHandle(-1, 0), def);
  SpreadSheetTableColumn* column = sheet.Columns().CreateColumn(1);
  column->Style().Brush().SetBackgroundColor(0x0000FF);
  // A row object with the default style must not hide the style of the column.
  sheet.Rows().CreateRow(4);  // a row with the default style
  EXPECT_EQ(sheet.GetCellStyleHandle(4, 1), column->StyleHandle());
  SpreadSheetTableRow* row = sheet.Rows().CreateRow(5);
  row->Style().Brush().SetBackgroundColor(0x00FF00);
  // Where the styled row crosses the styled column a cell was made to hold the result, and the
  // fill of the row wins. At column 3 no styled column is involved, so the lookup gives the row's
  // own handle.
  EXPECT_EQ(sheet.GetCellStyleHandle(5, 1), sheet.GetCell(5, 1)->StyleHandle());
  EXPECT_EQ(sheet.GetCell(5, 1)->StyleHandle()->Brush()->BackgroundColor, 0x00FF00u);
  EXPECT_EQ(sheet.GetCellStyleHandle(5, 3), row->StyleHandle());
  // A row's fill reaches its cells and makes cells where a styled column crosses it.
  SpreadSheetCell* c = sheet.CreateCell(6, 4);
  // Row 6 has an object because creating the cell above made one; Items would give null otherwise.
  sheet.Rows().Items(6)->Style().Brush().SetBackgroundColor(0x123456);
  EXPECT_EQ(c->StyleHandle()->Brush()->BackgroundColor, 0x123456u);
  EXPECT_NE(sheet.GetCell(6, 1), nullptr);

  const Area area{10, 10, 11, 11};
  // The result is 1 when the whole area is locked, 0 when none of it is, and 2 when it is mixed.
  // Cells that do not exist count with the default style, which is locked.
  EXPECT_EQ(sheet.GetLockedStateOfCellsInArea(area), 1);
  for (int32_t r = 10; r <= 11; ++r)
    for (int32_t col = 10; col <= 11; ++col) sheet.CreateCell(r, col)->Style().SetLocked(false);
  EXPECT_EQ(sheet.GetLockedStateOfCellsInArea(area), 0);
  sheet.GetCell(10, 10)->Style().SetLocked(true);
  EXPECT_EQ(sheet.GetLockedStateOfCellsInArea(area), 2);
}

TEST(WorksheetTest, EngineViewNextCellsAndVisibility) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  sheet.CreateCell(2, 3)->SetAsFloat(1);
  sheet.CreateCell(2, 9)->SetAsFloat(2);
  sheet.CreateCell(40, 3)->SetAsFloat(3);
  // The search starts beyond the given cell, so column 3 finds 9 and not itself. When nothing is
  // left, the result is one past the last index going forward and -1 going back.
  EXPECT_EQ(sheet.GetNextColumnWithNonEmptyCell(2, 3, true), 9);
  EXPECT_EQ(sheet.GetNextColumnWithNonEmptyCell(2, 9, true), kMaxColumnIndex + 1);
  EXPECT_EQ(sheet.GetNextColumnWithNonEmptyCell(2, 9, false), 3);
  EXPECT_EQ(sheet.GetNextColumnWithNonEmptyCell(2, 3, false), -1);
  EXPECT_EQ(sheet.GetNextRowWithNonEmptyCell(2, 3, true), 40);
  EXPECT_EQ(sheet.GetNextRowWithNonEmptyCell(40, 3, false), 2);
  EXPECT_EQ(sheet.GetNextRowWithNonEmptyCell(40, 3, true), kMaxRowIndex + 1);
  sheet.Rows().Items(40)->SetVisible(false);
  EXPECT_FALSE(sheet.IsRowVisible(40));
  // Row 41 has no object, and such a row counts as visible.
  EXPECT_TRUE(sheet.IsRowVisible(41));
  std::vector<int32_t> seen;
  sheet.ForEachCell(
      Area{0, 0, 10, 100},
      [&](int32_t r, int32_t c, const ISpreadSheetCellData&) { seen.push_back(r * 100 + c); },
      false);
  // The false argument walks backwards through rows and columns. Row 40 is hidden but still
  // visited: 40 * 100 + 3 is 4003, then come 209 and 203.
  EXPECT_EQ(seen, (std::vector<int32_t>{4003, 209, 203}));
}

TEST(WorksheetListTest, ShiftingIndexesMovesRowsColumnsAndCells) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = FirstWorksheet(book);
  sheet.CreateCell(0, 2)->SetAsFloat(2);
  sheet.CreateCell(1, 5)->SetAsFloat(5);
  // Everything from column 2 on moves right by 3: the cell in column 2 goes to 5, and the one that
  // was in column 5 goes to 8, so neither overwrites the other.
  sheet.Columns().ShiftIndexes(2, 3);
  EXPECT_EQ(sheet.GetCell(0, 2), nullptr);
  EXPECT_EQ(sheet.GetCell(0, 5)->GetAsFloat(), 2);
  EXPECT_EQ(sheet.GetCell(1, 8)->GetAsFloat(), 5);
  EXPECT_EQ(sheet.Columns().Items(2), nullptr);
  EXPECT_NE(sheet.Columns().Items(8), nullptr);
  sheet.Rows().ShiftIndexes(0, 10);
  EXPECT_EQ(sheet.GetCell(11, 8)->GetAsFloat(), 5);
  // The rows now stand at 10 and 11, and a negative shift moves them up to 5 and 6. The last index
  // is then 6, which makes Count 7.
  sheet.Rows().ShiftIndexes(5, -5);
  EXPECT_EQ(sheet.GetCell(5, 5)->GetAsFloat(), 2);
  EXPECT_EQ(sheet.Rows().Count(), 7);
}

}  // namespace
}  // namespace qv::sheet
