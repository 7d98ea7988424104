// Auto-fill series: numbers on a line, texts with a number, quarters, dates and times, lone
// cells copied, several runs on a line, merged blocks repeated.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "spreadsheet/model/auto_fill.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {
namespace {

// Fills a small source range on a real sheet and compares the cells that appear beyond it with the
// expected series. The fixture turns short strings into typed cells, runs the fill helper and
// reads results back as strings, so a table of cases can describe numbers and texts alike. Dates,
// times and merged blocks set up their cells directly where a string can't express them. Rows and
// columns count from 0, with the row first in cell calls, while an Area lists left, top, right,
// bottom.
class AutoFillSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override { sheet = book.ActiveSheetAsTable(); }
  void Put(int32_t row, int32_t column, const std::string& v) {
    SpreadSheetCell* cell = sheet->CreateCell(row, column);
    // Only strings made wholly of digits, dots and minus signs become numbers; "1 apple" and "1st"
    // start with a digit but stay texts, which their cases rely on.
    if (!v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-') &&
        v.find_first_not_of("0123456789.-") == std::string::npos)
      cell->SetAsFloat(std::stod(v));
    else
      cell->SetAsString(core::U16(v));
  }
  std::string Text(int32_t row, int32_t column) {
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    // The dot tells a cell that does not exist from one holding an empty text.
    if (!cell) return ".";
    if (cell->DataType() == SpreadSheetCellDataType::cdtString)
      return core::U8(cell->GetAsString());
    char text[32];
    // %g drops trailing zeros, so 5.0 reads back as "5" and matches the table.
    std::snprintf(text, sizeof text, "%g", cell->GetAsFloat());
    return text;
  }
  void Fill(const Area& source, Direction direction, int32_t count) {
    SpreadSheetTableViewAutoFillingHelper(sheet).Fill(source, direction, count);
  }
  CustomSpreadSheet book;
  // Points into book, which owns the sheet.
  SpreadSheetTableView* sheet = nullptr;
};

TEST_F(AutoFillSeriesTest, NumbersAndTexts) {
  struct Case {
    const char* name;
    std::vector<std::string> source;  // along the fill, from B2 rightwards or downwards
    Direction direction;
    std::vector<std::string> filled;  // outward from the source
  };
  // A number that is the whole source is copied, yet in the last case 1 and 3, parted by a text,
  // each go on by one to 2 and 4 while the text repeats.
  const Case cases[] = {
      {"a lone number is copied", {"5"}, Direction::dirRight, {"5", "5", "5"}},
      {"two numbers continue their line", {"1", "3"}, Direction::dirRight, {"5", "7", "9"}},
      {"leftwards the line runs back", {"1", "3"}, Direction::dirLeft, {"-1", "-3", "-5"}},
      {"a text with a number counts", {"Item 1"}, Direction::dirDown, {"Item 2", "Item 3"}},
      {"past nine", {"Item 9"}, Direction::dirDown, {"Item 10"}},
      {"quarters wrap", {"Qtr 3"}, Direction::dirDown, {"Qtr 4", "Qtr 1", "Qtr 2"}},
      {"a leading number before a space", {"1 apple"}, Direction::dirDown, {"2 apple"}},
      {"a number inside a word is no number", {"1st"}, Direction::dirDown, {"1st", "1st"}},
      {"several runs on one line", {"1", "a", "3"}, Direction::dirRight, {"2", "a", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one sheet, so cells left by an earlier case could be taken for results of
    // this one.
    sheet->DeleteAllCells();
    const bool horizontal = c.direction == Direction::dirRight || c.direction == Direction::dirLeft;
    // The leftward case fills three cells from column 5, reaching column 2.
    const int32_t first = horizontal ? 5 : 1;  // room to the left for leftward fills
    for (size_t i = 0; i < c.source.size(); ++i) {
      const int32_t at = first + static_cast<int32_t>(i);
      horizontal ? Put(1, at, c.source[i]) : Put(at, 1, c.source[i]);
    }
    const int32_t last = first + static_cast<int32_t>(c.source.size()) - 1;
    const Area source = horizontal ? Area{first, 1, last, 1} : Area{1, first, 1, last};
    Fill(source, c.direction, static_cast<int32_t>(c.filled.size()));
    for (size_t i = 0; i < c.filled.size(); ++i) {
      // Distance from the source's edge, so leftward results are read away from the source: 1, 3
      // in columns 5 and 6 expects -1 in column 4, -3 in 3 and -5 in 2.
      const int32_t k = static_cast<int32_t>(i) + 1;
      const std::string got = c.direction == Direction::dirRight  ? Text(1, last + k)
                              : c.direction == Direction::dirLeft ? Text(1, first - k)
                                                                  : Text(last + k, 1);
      EXPECT_EQ(got, c.filled[i]) << i;
    }
  }
}

TEST_F(AutoFillSeriesTest, DatesAndTimes) {
  // A lone date goes on by days, a lone time by hours; month ends go on by months.
  SpreadSheetCell* date = sheet->CreateCell(0, 0);
  // The format goes on beside the value because a date or time is stored as a plain number.
  date->Style().DataFormat().SetFormatCodeID(14);
  date->SetAsDateTime(core::EncodeDate(2024, 1, 30));
  SpreadSheetCell* time = sheet->CreateCell(0, 1);
  time->Style().DataFormat().SetFormatCodeID(20);
  time->SetAsDateTime(core::EncodeTime(10, 0, 0, 0));
  for (int32_t r = 0; r < 2; ++r) {
    SpreadSheetCell* end = sheet->CreateCell(r, 2);
    end->Style().DataFormat().SetFormatCodeID(14);
    end->SetAsDateTime(r == 0 ? core::EncodeDate(2024, 1, 31) : core::EncodeDate(2024, 2, 29));
  }
  // The first fill covers the lone date and the lone time together, down to rows 1 and 2; the
  // second continues the two month ends in column 2 into row 2.
  Fill(Area{0, 0, 1, 0}, Direction::dirDown, 2);
  Fill(Area{2, 0, 2, 1}, Direction::dirDown, 1);
  EXPECT_DOUBLE_EQ(sheet->GetCell(1, 0)->GetAsDateTime(), core::EncodeDate(2024, 1, 31));
  // The second step crosses the month: January 30 plus two days is February 1.
  EXPECT_DOUBLE_EQ(sheet->GetCell(2, 0)->GetAsDateTime(), core::EncodeDate(2024, 2, 1));
  // An hour is a fraction of a day with no exact binary form, so times are compared with a
  // tolerance.
  EXPECT_NEAR(sheet->GetCell(1, 1)->GetAsDateTime(), core::EncodeTime(11, 0, 0, 0), 1e-9);
  EXPECT_NEAR(sheet->GetCell(2, 1)->GetAsDateTime(), core::EncodeTime(12, 0, 0, 0), 1e-9);
  // Tells months from days: January 31 to February 29 is 29 days, and a step of 29 days would give
  // March 29.
  EXPECT_DOUBLE_EQ(sheet->GetCell(2, 2)->GetAsDateTime(), core::EncodeDate(2024, 3, 31));
}

TEST_F(AutoFillSeriesTest, MergedBlocksRepeat) {
  Put(0, 0, "x");
  sheet->MergedCells().Add(Area{0, 0, 1, 0});
  Put(1, 0, "y");
  // The source is two rows high, a merged row and a plain one, so four filled rows hold two whole
  // repeats in rows 2 to 5.
  Fill(Area{0, 0, 1, 1}, Direction::dirDown, 4);
  EXPECT_TRUE(sheet->MergedCells().FindCell(2, 1));
  // Asked at column 1, not the block's first cell, so the copy must span both columns.
  EXPECT_EQ(sheet->MergedCells().FindCell(2, 1)->GetArea(), (Area{0, 2, 1, 2}));
  EXPECT_EQ(Text(2, 0), "x");
  EXPECT_EQ(Text(3, 0), "y");
  // Row 3 repeats the plain row 1, and row 4 starts the second repeat with a merged block again.
  EXPECT_FALSE(sheet->MergedCells().FindCell(3, 1));
  EXPECT_TRUE(sheet->MergedCells().FindCell(4, 1));
}

}  // namespace
}  // namespace qv::sheet
