// XLSX against real peers: LibreOffice's conversion of CSV files (numbers, dates, quotes,
// line breaks, 100,000 rows) loads with the CSV's values, our saved files converted back
// to CSV (recalculated on load) give them too, and openpyxl reads what we write. Skipped
// when the peers are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/csv_records.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Checks the XLSX reader and writer against LibreOffice and openpyxl, both run as child programs
// on files in a temporary directory. A test builds a workbook, Save writes it there, and a peer
// either converts it with Convert or prints what it sees through a small Python script, whose
// output is searched for expected lines. Files made by LibreOffice come back through Load and are
// compared with the model or with CSV records. LibreOffice() has to succeed before Convert is
// called, because it finds the program and writes the profile that Convert names. FillSheetParts
// gives two tests the same sheet, so both peers judge the same content.
std::string Utf8(StringView s) {
  return core::U8(String(s));
}

// GoogleTest builds a new fixture object for each test, so the directory, the LibreOffice profile
// and the program path are not shared between tests.
class XlsxPeerTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the formats are registered by the time a
  // test loads or saves.
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }

  // A profile that recalculates every formula of a file it loads (mode 0) or none (1).
  bool LibreOffice(int recalcMode = 0) {
    // An empty path means the program was not found. The caller then skips before anything is
    // written to the directory.
    soffice_ = test::FindProgram("soffice");
    if (soffice_.empty()) return false;
    // LibreOffice reads this file at start from the user folder of its profile, so it has to be in
    // place before the first Convert.
    dir_.Write(u"profile/user/registrymodifications.xcu",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
               "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop "
               "oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>" +
                   std::to_string(recalcMode) +
                   "</value></prop></item>\n"
                   "</oor:items>\n");
    return true;
  }
  // Builds one command line: program, profile, the caller's options, output directory, then the
  // input files, which can be several. The result is true for exit code 0. That alone does not
  // tell which files were written.
  bool Convert(const std::vector<std::string>& options, const std::vector<core::String>& files,
               const core::String& outDir) {
    std::vector<std::string> argv = {
        soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")), "--headless"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--outdir");
    argv.push_back(core::U8(outDir));
    for (const core::String& file : files) argv.push_back(core::U8(file));
    // The program's messages are collected because RunProgram wants a place for them, and are then
    // dropped.
    std::string output;
    return test::RunProgram(argv, output) == 0;
  }
  static void Load(CustomSpreadSheet& book, const core::String& file) {
    // The stream is built over these bytes, which are declared first and so outlive it.
    const std::string bytes = test::ReadFile(file);
    core::MemoryStream stream(bytes.data(), bytes.size());
    book.LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
  }
  void Save(CustomSpreadSheet& book, const core::String& relative) {
    core::MemoryStream stream;
    book.SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    // The view carries an explicit length. A package is a ZIP file with zero bytes inside, and a
    // view built from the pointer alone would end at the first of them.
    dir_.Write(relative, std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                          stream.Data().size()));
  }

  test::TempDir dir_;
  // Empty until LibreOffice() has found the program. Convert uses it as the first argument of the
  // command.
  std::string soffice_;
};

// The first four tokens equal those of the CSV import filter in the first test, so text goes in
// and comes out in the same CSV dialect.
constexpr const char* kCsvExport = "csv:Text - txt - csv (StarCalc):44,34,76,1";

// The same CSV is checked twice: once cell by cell in our model after LibreOffice made the XLSX,
// and once as CSV again after LibreOffice converted our saved file.
TEST_F(XlsxPeerTest, LibreOfficeCsvConversionsRoundTrip) {
  if (!LibreOffice()) QV_PEER_MISSING() << "LibreOffice is not installed";
  constexpr int kRows = 100000;
  std::string csv = "id,value,date,text\n";
  // Inside a quoted field a doubled quote stands for one quote and the comma is text, so the
  // record holds: say "hi", ok.
  csv += "1,0.1,2020-01-15,\"say \"\"hi\"\", ok\"\n";
  // The line break sits inside the quotes, so this record covers two lines of the file. Rows must
  // therefore be counted as records, not as lines.
  csv += "2,-12345.678,1999-12-31,\"line one\nline two\"\n";
  // Starts at 3 because ids 1 and 2 are written above. Row 20 becomes "20,20.25,,t20": the value
  // is exact in binary and the date is empty.
  for (int i = 3; i <= kRows; ++i)
    csv += std::to_string(i) + "," + std::to_string(i) + ".25,,t" + std::to_string(i) + "\n";
  dir_.Write(u"in/data.csv", csv);
  ASSERT_TRUE(Convert({"--infilter=CSV:44,34,76,1,,1033,false,true", "--convert-to", "xlsx"},
                      {dir_.File(u"in/data.csv")}, dir_.File(u"lo")));

  CustomSpreadSheet book;
  book.CreateNew();
  Load(book, dir_.File(u"lo/data.xlsx"));
  auto& sheet = *dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  const auto rows = test::CsvRecords(csv);
  // One header record plus 100,000 data records. The assertion also protects the indexing of rows
  // below.
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRows + 1));
  EXPECT_EQ(Utf8(sheet.GetCell(0, 3)->GetAsString()), "text");
  // Checks rows 1 to 10 one by one, then every 997th: 1007, 2004 and so on up to 99710. That is
  // 110 rows instead of 100,000, still spread over the whole sheet.
  for (int r = 1; r <= kRows; r += (r < 10 ? 1 : 997)) {
    SCOPED_TRACE(r);
    // An exact comparison is right here, since both sides should be the double nearest to the same
    // decimal text.
    EXPECT_EQ(sheet.GetCell(r, 0)->GetAsFloat(), std::stod(rows[static_cast<size_t>(r)][0]));
    EXPECT_EQ(sheet.GetCell(r, 1)->GetAsFloat(), std::stod(rows[static_cast<size_t>(r)][1]));
    EXPECT_EQ(Utf8(sheet.GetCell(r, 3)->GetAsString()), rows[static_cast<size_t>(r)][3]);
  }
  // The dates are day numbers with a date format.
  EXPECT_EQ(sheet.GetCell(1, 2)->GetAsFloat(), 43845);
  // The number alone would also match a plain numeric cell. The format is what makes it a date.
  EXPECT_TRUE(sheet.GetCell(1, 2)->StyleHandle()->DataFormat()->IsDateTime());
  // Day 36526 is 2000-01-01, so the day before it is 36525.
  EXPECT_EQ(sheet.GetCell(2, 2)->GetAsFloat(), 36525);

  // Ours with a formula column, back to CSV through LibreOffice (which recalculates).
  sheet.CreateCell(0, 4)->SetAsString(u"twice");
  // Cell indexes count from 0 and references from 1, so row index 1 gets "=B2*2", which doubles
  // the value 0.1 of its own row.
  for (int r = 1; r <= 20; ++r)
    sheet.CreateCell(r, 4)->SetText(u"=B" + core::U16(std::to_string(r + 1)) + u"*2");
  Save(book, u"lo/ours.xlsx");
  // Both files go through the same export, so number and date formatting by LibreOffice is equal
  // on both sides and any difference comes from our file. The results take the names of their
  // inputs, ours.csv and data.csv.
  ASSERT_TRUE(Convert({"--convert-to", kCsvExport},
                      {dir_.File(u"lo/ours.xlsx"), dir_.File(u"lo/data.xlsx")},
                      dir_.File(u"back")));
  const auto ours = test::CsvRecords(test::ReadFile(dir_.File(u"back/ours.csv")));
  const auto theirs = test::CsvRecords(test::ReadFile(dir_.File(u"back/data.csv")));
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t r = 0; r < ours.size(); ++r) {
    ASSERT_GE(ours[r].size(), 4u) << r;
    // Stops at the first difference. A general fault would otherwise report up to 400,004 cells.
    for (size_t c = 0; c < 4; ++c) ASSERT_EQ(ours[r][c], theirs[r][c]) << r << "," << c;
  }
  // Equality of the two exports would also hold if both had lost the quotes or the line break, so
  // two texts are compared with literals.
  EXPECT_EQ(ours[1][3], "say \"hi\", ok");
  EXPECT_EQ(ours[2][3], "line one\nline two");
  // Doubling a double is exact, so 0.1 * 2 is the very double that "0.2" parses to. Row 20 gives
  // 20.25 * 2 = 40.5.
  EXPECT_EQ(std::stod(ours[1][4]), 0.2);
  EXPECT_EQ(std::stod(ours[20][4]), 40.5);
}

TEST_F(XlsxPeerTest, OpenpyxlReadsWhatWeWrite) {
  const std::string python = "/usr/bin/python3";
  std::string probe;
  // A failed import makes Python exit with a code other than 0, which is taken as a missing
  // module.
  if (test::RunProgram({python, "-c", "import openpyxl"}, probe) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  CustomSpreadSheet book;
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  sheet->SetCaption(u"Main");
  // This sum is the double 0.30000000000000004, which needs 17 significant digits. A writer
  // stopping at 15 would give 0.3 to the reader.
  sheet->CreateCell(0, 0)->SetAsFloat(0.1 + 0.2);
  sheet->CreateCell(0, 1)->SetAsString(u"text");
  sheet->CreateCell(0, 2)->SetText(u"=A1*2");
  sheet->CreateCell(0, 3)->SetAsBoolean(true);
  SpreadSheetCellStyle& style = sheet->CreateCell(1, 0)->Style();
  style.BeginUpdate();
  style.Font().SetName(u"Arial");
  style.Font().SetSize(14);
  style.Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  // The lowest byte of a Color is red, so 0x0000FF is pure red and openpyxl reports it as FFFF0000
  // in ARGB order.
  style.Brush().SetBackgroundColor(static_cast<Color>(0x0000FF));
  style.GetBorder(Border::bBottom).SetStyle(SpreadSheetCellBorderStyle::sscbsDouble);
  style.DataFormat().SetFormatCode(u"0.000%");
  style.EndUpdate();
  // The cell already exists with its style. Setting the value afterwards must leave the format,
  // font, fill and border in place, as the expected lines for A2 check.
  sheet->CreateCell(1, 0)->SetAsFloat(0.5);
  // An Area is left, top, right, bottom, counted from 0: columns 1 to 3 and rows 3 to 4 are B4:D5.
  sheet->MergedCells().Add(Area{1, 3, 3, 4});
  // Sizes are in pixels. Column 5 is F and row 6 is the sheet's row 7, whose 60 pixels at 96 dpi
  // are 45 points.
  sheet->Columns().CreateColumn(5)->SetSize(150);
  sheet->Rows().CreateRow(6)->SetSize(60);
  // Row 0 and column 0 are the last frozen ones, so the first cell that scrolls is B2.
  sheet->FreezePanes(0, 0);
  book.DefinedNames().Add(u"Answer", u"=Main!$A$1");
  book.AddSheet(u"Hidden")->SetVisible(false);
  Save(book, u"ours.xlsx");
  // Defined names are taken either from a definedName list or from a mapping, so the script runs
  // with openpyxl releases of either shape.
  dir_.Write(u"read.py",
             "import sys, openpyxl\n"
             "wb = openpyxl.load_workbook(sys.argv[1])\n"
             "for ws in wb.worksheets:\n"
             "    print('sheet', ws.title, ws.sheet_state)\n"
             "ws = wb['Main']\n"
             "for ref in ('A1', 'B1', 'C1', 'D1', 'A2'):\n"
             "    print('cell', ref, repr(ws[ref].value))\n"
             "c = ws['A2']\n"
             "print('format', c.number_format)\n"
             "print('font', c.font.name, c.font.sz, c.font.b)\n"
             "print('fill', c.fill.fill_type, c.fill.fgColor.rgb)\n"
             "print('border', c.border.bottom.style)\n"
             "print('merged', [str(r) for r in ws.merged_cells.ranges])\n"
             "print('width', round(ws.column_dimensions['F'].width, 2))\n"
             "print('height', ws.row_dimensions[7].height)\n"
             "print('freeze', ws.freeze_panes)\n"
             "dn = wb.defined_names\n"
             "items = dn.definedName if hasattr(dn, 'definedName') else [dn[n] for n in dn]\n"
             "names = [(d.name, d.attr_text) for d in items]\n"
             "print('names', names)\n");
  std::string output;
  ASSERT_EQ(
      test::RunProgram({python, core::U8(dir_.File(u"read.py")), core::U8(dir_.File(u"ours.xlsx"))},
                       output),
      0)
      << output;
  // Each text is searched anywhere in the output, so the order of the prints does not matter.
  for (const char* line :
       {"sheet Main visible", "sheet Hidden hidden", "cell A1 0.30000000000000004",
        "cell B1 'text'", "cell C1 '=A1*2'", "cell D1 True", "cell A2 0.5", "format 0.000%",
        "font Arial 14.0 True", "fill solid FFFF0000", "border double", "merged ['B4:D5']",
        "height 45.0", "freeze B2", "('Answer', 'Main!$A$1')"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  // The width in characters depends on the default font's digit width, so just the presence of the
  // line is checked.
  EXPECT_NE(output.find("width "), std::string::npos);
}

TEST_F(XlsxPeerTest, ReadersThatDoNotCalculateSeeOurFormulasValues) {
  // A formula of each kind of value, saved with its value: openpyxl's cached values and
  // LibreOffice without recalculation show them.
  CustomSpreadSheet book;
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  // A number, a text, a boolean, an error and a formula over the first one: A1 is 42, so E1 is 42
  // / 4 = 10.5.
  const char16_t* formulas[] = {u"=20*2+2", u"=\"a\"&\"b\"", u"=1>0", u"=1/0", u"=A1/4"};
  for (int32_t c = 0; c < 5; ++c) sheet->CreateCell(0, c)->SetText(formulas[c]);
  Save(book, u"ours.xlsx");
  const std::string python = "/usr/bin/python3";
  std::string output;
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  // With data_only openpyxl returns the value stored beside a formula, and None where there is
  // none, so a formula saved without its value would show.
  dir_.Write(u"read.py",
             "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
             "print(repr([c.value for c in ws[1]]))\n");
  ASSERT_EQ(
      test::RunProgram({python, core::U8(dir_.File(u"read.py")), core::U8(dir_.File(u"ours.xlsx"))},
                       output),
      0)
      << output;
  EXPECT_NE(output.find("[42, 'ab', True, '#DIV/0!', 10.5]"), std::string::npos) << output;
  // Mode 1 is essential: recalculating would fill in LibreOffice's own results and hide a missing
  // stored value. The openpyxl half comes first, so it is checked even without LibreOffice.
  if (!LibreOffice(1)) QV_PEER_MISSING() << "LibreOffice is not installed";
  ASSERT_TRUE(Convert({"--convert-to", kCsvExport}, {dir_.File(u"ours.xlsx")}, dir_.File(u"csv")));
  const auto rows = test::CsvRecords(test::ReadFile(dir_.File(u"csv/ours.csv")));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"42", "ab", "TRUE", "#DIV/0!", "10.5"}));
}

// A sheet "Main" with values in A1:A10 under a three-colour scale, a comment on C2 filled
// with a 4 x 2 tile, a picture over D4:G9, A4 paper at 75% with a centred header, and a strong
// (SHA-256) protection.
void FillSheetParts(CustomSpreadSheet& book) {
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  sheet->SetCaption(u"Main");
  for (int32_t r = 0; r < 10; ++r) sheet->CreateCell(r, 0)->SetAsFloat(r + 1);
  // The area is given column first, so this is column 0, rows 0 to 9. CreateCell takes the row
  // first, and (1, 2) below is C2.
  sheet->ConditionalFormatting().Add(Area{0, 0, 0, 9},
                                     &SpreadSheetConditionalFormattingRuleThreeColorScale::Create);
  SpreadSheetCommentContainer* comment =
      sheet->Containers().AddCommentContainer(sheet->CreateCell(1, 2));
  comment->SetAuthor(u"Ann");
  comment->TextBox().SetTextAsString(u"Look here");
  SpreadSheetShape look;
  // The shape is changed on a copy and handed back with SetShape, which puts the new brush into
  // the comment.
  look.Assign(comment->Shape());
  platform::graphics::GPBrush tile;
  tile.Style = platform::graphics::GPBrushStyle::gpbsTexture;
  auto tileImage = std::make_shared<platform::graphics::Image>();
  tileImage->SetBitmap(platform::imaging::Bitmap(4, 2, 0xFFC04000));
  tile.Texture = tileImage;
  look.SetBrush(tile);
  comment->SetShape(look);
  auto* picture = static_cast<SpreadSheetPictureContainer*>(
      sheet->Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
  picture->BeginUpdate();
  picture->SetAnchorType(SpreadSheetContainerAnchorType::catTwoCell);
  // The corners are given as row and column: (3, 3) is D4 and (8, 6) is G9.
  picture->AnchorPoint1().SetCell(sheet->CreateCell(3, 3));
  picture->AnchorPoint2().SetCell(sheet->CreateCell(8, 6));
  platform::graphics::Image image;
  image.SetBitmap(platform::imaging::Bitmap(16, 8, 0xFF2060A0));
  picture->Picture().SetImage(&image);
  picture->EndUpdate();
  SpreadSheetTableViewOptionsPrint& print = sheet->OptionsPrint();
  print.Page().Paper().SetSizeID(9);
  print.Page().SetScale(75);
  print.HeaderFooter().CommonHeader().SetCenterSection(u"Report");
  sheet->OptionsProtection().SetProtectionInfo(
      std::make_shared<SpreadSheetStrongProtectionInfo>(u"secret"));
  sheet->OptionsProtection().SetProtected(true);
}

TEST_F(XlsxPeerTest, OpenpyxlReadsRulesCommentsPicturesPrintSettingsAndProtection) {
  const std::string python = "/usr/bin/python3";
  std::string probe;
  // Pillow is probed as well, because openpyxl leaves pictures out when it is not available.
  if (test::RunProgram({python, "-c", "import openpyxl, PIL"}, probe) != 0)
    QV_PEER_MISSING() << "python3-openpyxl or python3-pil is not installed";
  CustomSpreadSheet book;
  book.CreateNew();
  FillSheetParts(book);
  Save(book, u"parts.xlsx");
  dir_.Write(u"parts.py",
             "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1])['Main']\n"
             "for cf in ws.conditional_formatting:\n"
             "    for rule in cf.rules:\n"
             "        print('rule', str(cf.sqref), rule.type, len(rule.colorScale.cfvo),\n"
             "              len(rule.colorScale.color))\n"
             "c = ws['C2'].comment\n"
             "print('comment', c.author, repr(c.text))\n"
             "print('images', len(ws._images))\n"
             "for im in ws._images:\n"
             "    a = im.anchor\n"
             "    print('anchor', a._from.col, a._from.row, a.to.col, a.to.row, im.format)\n"
             "print('page', ws.page_setup.paperSize, ws.page_setup.scale)\n"
             "print('header', ws.oddHeader.center.text)\n"
             "print('protection', ws.protection.sheet, ws.protection.algorithmName)\n");
  std::string output;
  ASSERT_EQ(
      test::RunProgram(
          {python, core::U8(dir_.File(u"parts.py")), core::U8(dir_.File(u"parts.xlsx"))}, output),
      0)
      << output;
  // The anchor prints column before row, counted from 0, so D4 to G9 reads 3 3 6 8. The rule line
  // counts three stops and three colours.
  for (const char* line :
       {"rule A1:A10 colorScale 3 3", "comment Ann 'Look here'", "images 1", "anchor 3 3 6 8 png",
        "page 9 75", "header Report", "protection True SHA-256"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
}

TEST_F(XlsxPeerTest, LibreOfficeTakesRulesCommentsAndPicturesThroughOds) {
  if (!LibreOffice()) QV_PEER_MISSING() << "LibreOffice is not installed";
  CustomSpreadSheet book;
  book.CreateNew();
  FillSheetParts(book);
  Save(book, u"ours.xlsx");
  ASSERT_TRUE(Convert({"--convert-to", "ods"}, {dir_.File(u"ours.xlsx")}, dir_.File(u"ods")));
  // Convert looks at the exit code alone, so the file itself is checked before it is read.
  ASSERT_TRUE(std::filesystem::exists(core::U8(dir_.File(u"ods/ours.ods"))));
  {
    // LibreOffice took the comment box's tile as the fill picture of its note.
    CustomSpreadSheet ods;
    ods.CreateNew();
    const std::string bytes = test::ReadFile(dir_.File(u"ods/ours.ods"));
    core::MemoryStream stream(bytes.data(), bytes.size());
    // The ODS format is passed here directly, since the fixture's Load reads XLSX.
    ods.LoadFromStream(stream, &SpreadSheetODSFormat::Instance());
    SpreadSheetCommentContainer* note =
        dynamic_cast<SpreadSheetTableView*>(ods.Sheets(0))->Containers().FindCommentContainer(1, 2);
    ASSERT_TRUE(note);
    const platform::graphics::GPBrush& fill = note->Shape().Brush();
    EXPECT_EQ(fill.Style, platform::graphics::GPBrushStyle::gpbsTexture);
    ASSERT_TRUE(fill.Texture);
    EXPECT_EQ(fill.Texture->PixelSize(), (core::Size{4, 2}));
    // Size and pixel together show that the tile itself arrived, not just some texture.
    EXPECT_EQ(fill.Texture->Pixels().Pixel(1, 1), 0xFFC04000u);
  }
  ASSERT_TRUE(Convert({"--convert-to", "xlsx:Calc Office Open XML"}, {dir_.File(u"ods/ours.ods")},
                      dir_.File(u"back")));
  CustomSpreadSheet theirs;
  theirs.CreateNew();
  Load(theirs, dir_.File(u"back/ours.xlsx"));
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(theirs.Sheets(0));
  EXPECT_EQ(sheet->GetCell(9, 0)->GetAsFloat(), 10);
  EXPECT_TRUE(sheet->OptionsProtection().Protected());
  SpreadSheetCommentContainer* comment = sheet->Containers().FindCommentContainer(1, 2);
  ASSERT_TRUE(comment);
  EXPECT_EQ(Utf8(comment->TextBox().TextAsString()), "Look here");
  SpreadSheetPictureContainer* picture = nullptr;
  // The comment is in the same list of containers, so the picture is picked out by its type.
  for (int32_t i = 0; i < sheet->Containers().Count(); ++i)
    if (auto* p = dynamic_cast<SpreadSheetPictureContainer*>(sheet->Containers().Items(i)))
      picture = p;
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->Picture().Image());
  // This is the width of the stored image, 16 pixels, and not that of the box on the sheet.
  EXPECT_EQ(picture->Picture().Image()->Width(), 16);
  ASSERT_TRUE(picture->AnchorPoint1().Cell());
  EXPECT_EQ(picture->AnchorPoint1().Cell()->RowIndex(), 3);
  EXPECT_EQ(picture->AnchorPoint1().Cell()->ColumnIndex(), 3);
  // Exactly one rule: the way through ODS must neither lose the scale nor split it into several.
  ASSERT_EQ(sheet->ConditionalFormatting().RuleCount(), 1);
  EXPECT_TRUE(dynamic_cast<SpreadSheetConditionalFormattingRuleThreeColorScale*>(
      sheet->ConditionalFormatting().GetRule(0)));
}

}  // namespace
}  // namespace qv::sheet
