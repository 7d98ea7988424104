// The shared format conversions on a real producer's and consumer's files: openpyxl writes
// a workbook with print titles (rows first), a print area of two ranges, outline levels, a
// header of two sections and a theme colour with a tint; we read it, save it, and openpyxl
// reads ours back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// One test drives the whole round trip, with a Python script at each end. This script creates the
// source workbook at the path in its argument; the test loads that file, checks the model directly
// and saves it again. The second script then prints what it finds in the saved file, and that text
// is compared as a whole. Both files live in a temporary directory, and each step needs the result
// of the one before. Rows count from 1 in the scripts and from 0 in the model.
constexpr const char kWrite[] = R"PY(
import sys, openpyxl
from openpyxl.styles import PatternFill
from openpyxl.styles.colors import Color
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "My Data"
# openpyxl's own print titles are written without "$" ("'My Data'!1:3"), which the formula
# reader does not take yet: the titles go in as Excel writes them.
book.defined_names.append(openpyxl.workbook.defined_name.DefinedName(
    "_xlnm.Print_Titles", localSheetId=0, attr_text="'My Data'!$1:$3,'My Data'!$A:$B"))
sheet.print_area = ["B2:C3", "E5:F9"]
sheet.row_dimensions.group(5, 6, outline_level=2)
sheet.column_dimensions.group("C", "G", outline_level=1)
sheet["A1"].fill = PatternFill("solid", fgColor=Color(theme=4, tint=0.3999755851924192))
sheet.oddHeader.left.text = "Left"
sheet.oddHeader.right.text = "Page &P"
book.save(sys.argv[1])
)PY";

// The order and spacing of these prints must match the expected text at the end of the test. Row 7
// is printed as well, to show that the grouping ends after row 6.
constexpr const char kRead[] = R"PY(
import sys, warnings, openpyxl
warnings.simplefilter("ignore")  # openpyxl's notes on styles it supplies itself
sheet = openpyxl.load_workbook(sys.argv[1]).active
print("titles", sheet.print_title_rows, sheet.print_title_cols)
print("area", ",".join(sheet.print_area) if isinstance(sheet.print_area, list) else sheet.print_area)
print("rows", sheet.row_dimensions[5].outline_level, sheet.row_dimensions[6].outline_level,
      sheet.row_dimensions[7].outline_level)
print("columns", sheet.column_dimensions["C"].outline_level)
print("header", sheet.oddHeader.left.text, "|", sheet.oddHeader.right.text)
)PY";

TEST(FormatHelpersPeer, OpenpyxlsPrintTitlesAreasOutlinesHeadersAndTintsReadAndWriteBack) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is not installed";
  RegisterSpreadSheetFormats();
  const test::TempDir dir;
  const std::string theirs = core::U8(dir.File(u"theirs.xlsx"));
  const std::string ours = core::U8(dir.File(u"ours.xlsx"));
  std::string output;
  // A failed script stops the test here, since there would be no workbook to load; its output is
  // shown with the failure.
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", core::U8(dir.Write(u"write.py", kWrite)), theirs},
                             output),
            0)
      << output;

  CustomSpreadSheet book;
  book.CreateNew();
  {
    const std::string bytes = test::ReadFile(core::U16(theirs));
    core::MemoryStream stream(bytes.data(), bytes.size());
    book.LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
  }
  auto& sheet = *dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  SpreadSheetTableViewOptionsPrintSource& source = sheet.OptionsPrint().Source();
  EXPECT_EQ(source.Area().Rect(), (Area{1, 1, 5, 8}));
  // The script lists the rows before the columns, so these checks also show that the order in the
  // name does not matter. Both must be assigned before their rectangles mean anything.
  ASSERT_TRUE(source.RowsToRepeat().Assigned());
  ASSERT_TRUE(source.ColumnsToRepeat().Assigned());
  EXPECT_EQ(source.RowsToRepeat().Rect().Top, 0);
  EXPECT_EQ(source.RowsToRepeat().Rect().Bottom, 2);
  EXPECT_EQ(source.ColumnsToRepeat().Rect().Left, 0);
  EXPECT_EQ(source.ColumnsToRepeat().Rect().Right, 1);
  // Excel's levels count from 1, the outline's groups from 0.
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Rows(), 4), 1);
  // Rows 5 and 6 of the file are indexes 4 and 5, and their level 2 becomes group level 1. Index 6
  // lies just past the group and has none, hence -1.
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Rows(), 5), 1);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Rows(), 6), -1);
  // Columns C and G are indexes 2 and 6, the two ends of the group, so both ends are shown to be
  // included.
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Columns(), 2), 0);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Columns(), 6), 0);
  SpreadSheetTableViewOptionsPrintHeaderFooterText& header =
      sheet.OptionsPrint().HeaderFooter().CommonHeader();
  EXPECT_EQ(core::U8(header.LeftSection()), "Left");
  // The page code is part of the section's text and must come through as written, not be taken for
  // a section marker.
  EXPECT_EQ(core::U8(header.RightSection()), "Page &P");
  // Accent 1 (4F81BD) lighter by 40 % is Excel's 95B3D7, within a step a channel.
  SpreadSheetCell* cell = sheet.GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  const Color fill = cell->Style().Brush().BackgroundColor();
  // Listed as red, green, blue, while the model's colour keeps red in its lowest byte; shifting by
  // 8 * i therefore picks the matching channel, with blue, 0xD7, at bits 16 to 23.
  const int expected[] = {0x95, 0xB3, 0xD7};
  for (int i = 0; i < 3; ++i)
    EXPECT_LE(std::abs(static_cast<int>((fill >> (8 * i)) & 0xFF) - expected[i]), 1) << i;

  {
    core::MemoryStream stream;
    book.SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    dir.Write(u"ours.xlsx", std::string(stream.Data().begin(), stream.Data().end()));
  }
  ASSERT_EQ(
      test::RunProgram({"/usr/bin/python3", core::U8(dir.Write(u"read.py", kRead)), ours}, output),
      0)
      << output;
  // The print area comes back as one range, because loading joined the two into the rectangle
  // around them. Levels count from 1 again, so the rows' group level 1 reads as 2, and 0 stands
  // for a row outside the outline.
  EXPECT_EQ(output,
            "titles $1:$3 $A:$B\n"
            "area $B$2:$F$9\n"
            "rows 2 2 0\n"
            "columns 1\n"
            "header Left | Page &P\n");
}

}  // namespace
}  // namespace qv::sheet
