// Packing a sheet: what it frees and what it keeps.
#include <gtest/gtest.h>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/pack_helper.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {
namespace {

TEST(PackTest, FreesOnlyWhatShowsNothingOfItsOwn) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  // An empty cell on the default style under a styled column keeps the column's style away.
  sheet.Columns().ItemAt(1)->Style().Font().SetSize(20);
  SpreadSheetCell* guard = sheet.CreateCell(0, 1);
  guard->SetStyleHandle(book.CellStyles().DefaultStyle());
  sheet.CreateCell(0, 2);                     // empty, default style: freed
  sheet.CreateCell(1, 1);                     // takes the column's style: freed
  sheet.CreateCell(2, 2)->SetAsInteger(1);    // a value: kept
  sheet.MergedCells().Add(Area{3, 3, 4, 3});  // merged: kept
  sheet.CreateCell(3, 4);
  sheet.Rows().ItemAt(6)->SetVisible(false);  // hidden: kept
  sheet.Rows().ItemAt(7)->SetSize(40);        // custom height: kept
  sheet.Rows().ItemAt(8);                     // nothing: freed
  SpreadSheetTableViewPackHelper::Pack(sheet);
  EXPECT_TRUE(sheet.GetCell(0, 1));
  EXPECT_FALSE(sheet.GetCell(0, 2));
  EXPECT_FALSE(sheet.GetCell(1, 1));
  EXPECT_TRUE(sheet.GetCell(2, 2));
  EXPECT_TRUE(sheet.GetCell(3, 4));
  EXPECT_TRUE(sheet.Rows().Items(6));
  EXPECT_TRUE(sheet.Rows().Items(7));
  EXPECT_FALSE(sheet.Rows().Items(8));
  EXPECT_TRUE(sheet.Columns().Items(1));

  // With the column's style back to the default, the guard goes too.
  sheet.Columns().ItemAt(1)->Style().SetIsDefault(true);
  SpreadSheetTableViewPackHelper::Pack(sheet);
  EXPECT_FALSE(sheet.GetCell(0, 1));
}

}  // namespace
}  // namespace qv::sheet
