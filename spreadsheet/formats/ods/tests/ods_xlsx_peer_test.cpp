// An XLSX we write, turned into ODS by LibreOffice: our load of the ODS gives the values of
// LibreOffice's CSV of it, and the styles, merges, names, comments, rules, hidden rows,
// groups and print area of the XLSX (a headless conversion writes no view settings, so
// frozen panes do not reach the ODS). Skipped without LibreOffice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Builds a workbook, saves it as XLSX, and has LibreOffice convert that to ODS and then the ODS to
// CSV. Our reader loads the ODS; the plain values are compared with the CSV, and the styles and
// sheet parts with the constants that FillPeerSource used, so a change to the source needs the
// same change in the expectations. Indices are zero-based: cell calls take the row first, while
// Area and Rect list left, top, right, bottom.
constexpr int kPeerRows = 40;

// The source: equal neighbouring rows and cells, styles, a merge, a cross-sheet formula, a
// name, a comment, two rules, a picture, a hidden row, a row group, frozen panes and a
// print area.
void FillPeerSource(CustomSpreadSheet& book) {
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  sheet->SetCaption(u"Main");
  auto* other = dynamic_cast<SpreadSheetTableView*>(book.AddSheet(u"Other"));
  other->CreateCell(0, 0)->SetAsFloat(21);
  // Equal neighbours can be stored in ODS as one cell or row with a repeat count, so these runs
  // make the reader expand such counts.
  for (int32_t r = 0; r < kPeerRows; ++r) {
    // Integer division gives bands of ten equal rows: rows 0 to 9 hold 0, rows 10 to 19 hold 1,
    // and row 25 reads 2,2,2,same text.
    const double group = r / 10;
    for (int32_t c = 0; c < 3; ++c) sheet->CreateCell(r, c)->SetAsFloat(group);
    sheet->CreateCell(r, 3)->SetAsString(u"same text");
  }
  SpreadSheetCellStyle& style = sheet->CreateCell(0, 5)->Style();
  style.BeginUpdate();
  style.Font().SetName(u"Arial");
  style.Font().SetSize(14);
  style.Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  style.Brush().SetBackgroundColor(static_cast<Color>(0x0000FF));
  style.GetBorder(Border::bBottom).SetStyle(SpreadSheetCellBorderStyle::sscbsDouble);
  style.DataFormat().SetFormatCode(u"0.000%");
  style.EndUpdate();
  sheet->CreateCell(0, 5)->SetAsFloat(0.5);
  // Row 1, column 5 is F2. The formula doubles the 21 stored in the other sheet, so it must
  // calculate to 42, and the name Answer below points at this same cell.
  sheet->CreateCell(1, 5)->SetText(u"=Other!A1*2");
  // Columns 5 to 7 and rows 3 to 4, that is F4:H5, clear of the compared columns 0 to 3.
  sheet->MergedCells().Add(Area{5, 3, 7, 4});
  book.DefinedNames().Add(u"Answer", u"=Main!$F$2");
  SpreadSheetCommentContainer* comment =
      sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 2));
  comment->SetAuthor(u"Ann");
  comment->TextBox().SetTextAsString(u"Look here");
  // The two rules get a column each, rows 0 to 9 of columns 0 and 1, so their ranges do not
  // overlap.
  sheet->ConditionalFormatting().Add(Area{0, 0, 0, 9},
                                     &SpreadSheetConditionalFormattingRuleThreeColorScale::Create);
  static_cast<SpreadSheetConditionalFormattingRuleIconSet*>(
      sheet->ConditionalFormatting().Add(Area{1, 0, 1, 9},
                                         &SpreadSheetConditionalFormattingRuleIconSet::Create))
      ->SetPresetName(u"3Arrows");
  // The hidden row lies inside the compared rows. The value check takes CSV lines by row index, so
  // it relies on the CSV keeping a line for this row.
  sheet->Rows().CreateRow(7)->SetVisible(false);
  // Rows 12 to 14 inclusive; the check looks the group up by row 13, in its middle.
  sheet->Rows().Groups().Add(12, 14);
  sheet->FreezePanes(0, 0);
  // Columns 0 to 3 and rows 0 to 19, fewer than the filled rows, so the area cannot be mistaken
  // for the used range.
  sheet->OptionsPrint().Source().Area().SetRect(core::Rect{0, 0, 3, 19});
  auto* picture = static_cast<SpreadSheetPictureContainer*>(
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  picture->BeginUpdate();
  picture->SetAnchorType(SpreadSheetContainerAnchorType::catTwoCell);
  picture->AnchorPoint1().SetCell(sheet->CreateCell(3, 8));
  picture->AnchorPoint2().SetCell(sheet->CreateCell(8, 11));
  platform::graphics::Image image;
  // The width differs from the height, so an image with swapped sides would fail the width check
  // of 16.
  image.SetBitmap(platform::imaging::Bitmap(16, 8, 0xFF2060A0));
  picture->Picture().SetImage(&image);
  picture->EndUpdate();
}

// Splits at each line feed and drops carriage returns, so both line endings give the same records;
// a last line without a line feed is kept. Quotes are not interpreted, which is enough while the
// source's cell texts hold no commas, quotes or line breaks.
std::vector<std::string> PeerCsvRecords(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(OdsXlsxPeer, LibreOfficeOdsOfOurXlsxKeepsValuesStylesAndSheetParts) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  CustomSpreadSheet source;
  FillPeerSource(source);
  core::MemoryStream xlsx;
  source.SaveToStream(xlsx, &SpreadSheetXLSXFormat::Instance());
  dir.Write(u"in/book.xlsx", std::string_view(reinterpret_cast<const char*>(xlsx.Data().data()),
                                              xlsx.Data().size()));
  // LibreOffice names its result after the input file, hence book.ods and book.csv in the output
  // directories. The profile directory inside the temporary one keeps the run apart from the
  // user's own profile and from an instance already running with it.
  const auto convert = [&](const std::string& to, const core::String& file, const char16_t* out) {
    std::string output;
    return test::RunProgram(
               {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")), "--headless",
                "--convert-to", to, "--outdir", core::U8(dir.File(out)), core::U8(file)},
               output) == 0;
  };
  ASSERT_TRUE(convert("ods", dir.File(u"in/book.xlsx"), u"ods"));
  // The CSV is made from the ODS, not from the XLSX, so LibreOffice and our reader are compared on
  // the very same file.
  ASSERT_TRUE(convert("csv", dir.File(u"ods/book.ods"), u"csv"));
  const std::string ods = test::ReadFile(dir.File(u"ods/book.ods"));
  ASSERT_FALSE(ods.empty());
  core::MemoryStream stream(ods.data(), ods.size());
  CustomSpreadSheet book;
  book.LoadFromStream(stream);
  ASSERT_EQ(book.SheetCount(), 2);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);

  // The values of LibreOffice's CSV of the same file (the first four columns).
  const std::vector<std::string> csv = PeerCsvRecords(test::ReadFile(dir.File(u"csv/book.csv")));
  // Guards the indexing by row in the loop below.
  ASSERT_GE(csv.size(), static_cast<size_t>(kPeerRows));
  for (int32_t r = 0; r < kPeerRows; ++r) {
    std::string ours;
    for (int32_t c = 0; c < 4; ++c) {
      SpreadSheetCell* cell = sheet->GetCell(r, c);
      ASSERT_NE(cell, nullptr) << r << "," << c;
      ours += (c ? "," : "") + core::U8(cell->GetAsString());
    }
    // Only the start of the line is compared, because column 5 also has content in rows 0 and 1
    // and adds further fields to the CSV.
    EXPECT_EQ(csv[static_cast<size_t>(r)].substr(0, ours.size()), ours) << "row " << r;
  }
  // Calculates with our own engine before the check, so the loaded formula and its reference to
  // the second sheet have to work: 21 * 2 = 42.
  book.FormulaController().Calculate();
  EXPECT_EQ(sheet->GetCell(1, 5)->GetAsFloat(), 42);

  // Styles, merges and names as the XLSX has them.
  const SpreadSheetCellStyleHandle* style = sheet->GetCell(0, 5)->StyleHandle();
  EXPECT_EQ(core::U8(style->Font()->Name), "Arial");
  EXPECT_EQ(style->Font()->Size, 14);
  EXPECT_TRUE(HasStyle(style->Font()->Style, FontStyle::fsBold));
  EXPECT_EQ(style->Brush()->BackgroundColor, 0x0000FFu);
  EXPECT_EQ(style->Borders()->BorderStyle[static_cast<size_t>(Border::bBottom)],
            SpreadSheetCellBorderStyle::sscbsDouble);
  EXPECT_EQ(core::U8(style->DataFormat()->FormatCode()), "0.000%");
  // The stored 0.5 shown through the format with three decimals; this ties the value and the
  // number format together.
  EXPECT_EQ(core::U8(sheet->GetCell(0, 5)->DisplayText()), "50.000%");
  Area merged;
  // Asks with the top left cell, row 3 and column 5, and gets the whole merged area back, whose
  // far corner is checked next.
  EXPECT_TRUE(sheet->MergedCells().Contains(3, 5, &merged));
  EXPECT_EQ(merged.Right, 7);
  EXPECT_EQ(merged.Bottom, 4);
  EXPECT_GE(book.DefinedNames().IndexOf(u"Answer"), 0);

  // Comments, rules, hidden rows, groups, panes and the print area.
  SpreadSheetCommentContainer* comment = sheet->Containers().FindCommentContainer(1, 2);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(core::U8(comment->TextBox().TextAsString()), "Look here");
  // The order of the rules after two conversions is not part of the test, so all of them are
  // searched and each kind only has to turn up once.
  bool scale = false, icons = false;
  for (int32_t i = 0; i < sheet->ConditionalFormatting().RuleCount(); ++i) {
    scale = scale || dynamic_cast<SpreadSheetConditionalFormattingRuleThreeColorScale*>(
                         sheet->ConditionalFormatting().GetRule(i));
    if (auto* set = dynamic_cast<SpreadSheetConditionalFormattingRuleIconSet*>(
            sheet->ConditionalFormatting().GetRule(i)))
      icons = icons || set->PresetName() == u"3Arrows";
  }
  EXPECT_TRUE(scale);
  EXPECT_TRUE(icons);
  SpreadSheetPictureContainer* picture = nullptr;
  // The collection may hold other kinds of container, such as the comment's, so the cast picks out
  // the picture. The source has a single one, so keeping the last match is enough.
  for (int32_t i = 0; i < sheet->Containers().Count(); ++i)
    if (auto* p = dynamic_cast<SpreadSheetPictureContainer*>(sheet->Containers().Items(i)))
      picture = p;
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->Picture().Image());
  EXPECT_EQ(picture->Picture().Image()->Width(), 16);
  // The anchor's cell is a pointer, so it is checked before its indices are read; row 3 and column
  // 8 are those of the source's first anchor point.
  ASSERT_NE(picture->AnchorPoint1().Cell(), nullptr);
  EXPECT_EQ(picture->AnchorPoint1().Cell()->RowIndex(), 3);
  EXPECT_EQ(picture->AnchorPoint1().Cell()->ColumnIndex(), 8);
  ASSERT_NE(sheet->Rows().Items(7), nullptr);
  EXPECT_FALSE(sheet->Rows().Items(7)->Visible());
  SpreadSheetTableItemGroup* group = sheet->Rows().Groups().Find(13);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->StartIndex(), 12);
  EXPECT_EQ(group->FinishIndex(), 14);
  const core::Rect& area = sheet->OptionsPrint().Source().Area().Rect();
  EXPECT_EQ(area.Right, 3);
  EXPECT_EQ(area.Bottom, 19);
}

}  // namespace
}  // namespace qv::sheet
