// The XLSX export: sheet layouts (one sheet, one per page, chunks of rows), shared
// styles across sheets, the palette, numbers read with the format's separators, merges,
// rotations, sheet names spreadsheets accept, pictures stored once, and peers that open
// the workbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/graphic.h"
#include "platform/storage/zip_archive.h"
#include "reports/export/xlsx/xlsx_export.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// Runs during static initialisation, so the script library is registered before the first test
// body starts. The value itself carries nothing; the first test names it with a void cast just to
// keep it in use.
const bool kLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

using Parts = std::map<std::string, std::string>;

// Unpacks the whole archive into a map keyed by the part's name in UTF-8. Tests index the map with
// [], which adds an empty string for an absent part, so presence is checked with count() on a name
// not yet indexed. References into the map survive such insertions, but not a new assignment to
// the map.
Parts ReadParts(const String& file) {
  core::FileStream stream(file, core::FileMode::OpenRead);
  auto reader = platform::storage::ZipArchiveReader::Open(stream);
  Parts parts;
  for (int32_t i = 0; i < static_cast<int32_t>(reader->Entries().size()); ++i) {
    const std::vector<uint8_t> data = reader->Extract(i);
    parts[core::U8(reader->Entries()[static_cast<size_t>(i)].Name)] =
        std::string(data.begin(), data.end());
  }
  return parts;
}

// The search restarts one character after each hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// One band of `rows` memos 20 pixels tall on a page of its own.
ReportPage* AddPage(EngineReport& r, const char16_t* name, int32_t rows,
                    ReportPage* page = nullptr) {
  // A null page asks for a new one created on the report; callers pass r.page to fill the page the
  // fixture already has.
  if (!page) {
    page = new ReportPage(r.report.get());
    page->SetName(name);
  }
  auto* md = r.AddBand<MasterData>((String(name) + u"MD").c_str(), 0, 20, page);
  md->SetRowCount(rows);
  // The page name and line number make each text distinct, which lets tests count shared strings:
  // two pages of two rows give four.
  MemoView* memo = r.AddText(md, (String(name) + u"M").c_str(), String(name) + u" [Line#]");
  memo->SetBounds(0, 0, 100, 20);
  return page;
}

// Turns off the dialog and progress so the export runs unattended, and passes on the report's own
// result. Options such as SingleSheet and ChunkSize must be set on the export before this call.
bool RunExport(EngineReport& r, XLSXExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

TEST(XLSXExportTest, EmptyReportAndTwoPagesOnOneSheet) {
  (void)kLibrary;
  test::TempDir dir;
  {
    // The scope keeps this empty report apart from the two-page one below, which uses the same
    // variable names.
    EngineReport r;
    ASSERT_TRUE(r.Prepare());
    XLSXExport e;
    ASSERT_TRUE(RunExport(r, e, dir.File(u"empty.xlsx")));
    Parts parts = ReadParts(dir.File(u"empty.xlsx"));
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    // Even with no cells the sheet must state a dimension, the single cell A1, while the column
    // list is left out and the row data is an empty element.
    EXPECT_NE(sheet.find("<dimension ref=\"A1:A1\"/>"), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("<cols>"), std::string::npos);
    EXPECT_NE(sheet.find("<sheetData></sheetData>"), std::string::npos);
    EXPECT_EQ(parts.count("docProps/core.xml"), 1u);
    // A UTF-8 byte-order mark would put three bytes ahead of the XML declaration, so the first
    // three characters show that there is none.
    EXPECT_EQ(parts["[Content_Types].xml"].substr(0, 3), "<?x");  // no byte-order mark
  }
  EngineReport r;
  AddPage(r, u"First", 2, r.page);
  AddPage(r, u"Second", 2);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 2);
  XLSXExport e;
  ASSERT_TRUE(RunExport(r, e, dir.File(u"two.xlsx")));
  Parts parts = ReadParts(dir.File(u"two.xlsx"));
  EXPECT_EQ(parts.count("xl/worksheets/sheet2.xml"), 0u);
  EXPECT_NE(parts["xl/workbook.xml"].find("<sheet name=\"Page 1\" sheetId=\"1\" r:id=\"rId1\"/>"),
            std::string::npos);
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  // The break carries id 2 because the first page fills two rows; the second page goes on from row
  // 3 of the same sheet.
  EXPECT_NE(sheet.find("<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"2\" max=\"16383\""),
            std::string::npos)
      << sheet;
  // The space after "<row" matters: without it "<rowBreaks" would be counted as a fifth row.
  EXPECT_EQ(Count(sheet, "<row "), 4u);
  EXPECT_EQ(Count(parts["xl/sharedStrings.xml"], "<si>"), 4u);
}

TEST(XLSXExportTest, SheetsPerPageChunksAndSharedStyles) {
  test::TempDir dir;
  EngineReport r;
  AddPage(r, u"First", 2, r.page);
  AddPage(r, u"Second", 2);
  ASSERT_TRUE(r.Prepare());
  XLSXExport perPage;
  perPage.SingleSheet = false;
  // Hostile names from the hook: too long, forbidden characters, repeated.
  perPage.OnGenerateSheetName = [](const String& page, int32_t number) {
    return number == 1 ? String(u"a/very:long*name?that[goes]past\\the limit")
                       : page.substr(0, 0) + u"A/very:long*name?that[goes]past\\the limit";
  };
  ASSERT_TRUE(RunExport(r, perPage, dir.File(u"pages.xlsx")));
  Parts parts = ReadParts(dir.File(u"pages.xlsx"));
  const std::string& book = parts["xl/workbook.xml"];
  // Each forbidden character becomes an underscore and the name is cut to 31 characters, which
  // ends it exactly after "past".
  EXPECT_NE(book.find("name=\"a_very_long_name_that_goes_past\""), std::string::npos) << book;
  // The suffix must fit inside the limit as well: 27 characters of the name plus the four of "
  // (2)" make 31 again.
  EXPECT_NE(book.find("name=\"A_very_long_name_that_goes_ (2)\""), std::string::npos) << book;
  EXPECT_EQ(Count(parts["xl/worksheets/sheet2.xml"], "<row "), 2u);
  // The memos of both pages share one font, one border and one cell format.
  const std::string& styles = parts["xl/styles.xml"];
  // Four memos on two sheets add a single font to one that does not come from them. Formats kept
  // per sheet or per memo would push these counts above two.
  EXPECT_NE(styles.find("<fonts count=\"2\">"), std::string::npos) << styles;
  EXPECT_NE(styles.find("<cellXfs count=\"2\">"), std::string::npos) << styles;

  // 120 rows of memos over several report pages: one sheet holds them all (with the rows
  // the page boundaries add), sheets of 50 rows cut the same grid.
  EngineReport tall;
  AddPage(tall, u"Rows", 120, tall.page);
  ASSERT_TRUE(tall.Prepare());
  XLSXExport single;
  // SingleSheet keeps its default here, so the chunk size must have no effect; the missing sheet2
  // below proves it.
  single.ChunkSize = 50;
  ASSERT_TRUE(RunExport(tall, single, dir.File(u"single.xlsx")));
  parts = ReadParts(dir.File(u"single.xlsx"));
  // The exact number of rows depends on what the page boundaries add, so it is measured here and
  // reused for the chunked export. The upper bound of 150 also ensures that three sheets of 50 are
  // enough.
  const size_t total = Count(parts["xl/worksheets/sheet1.xml"], "<row ");
  EXPECT_GE(total, 120u);
  EXPECT_LT(total, 150u);
  EXPECT_EQ(parts.count("xl/worksheets/sheet2.xml"), 0u);
  XLSXExport chunks;
  chunks.SingleSheet = false;
  chunks.ChunkSize = 50;
  ASSERT_TRUE(RunExport(tall, chunks, dir.File(u"chunks.xlsx")));
  parts = ReadParts(dir.File(u"chunks.xlsx"));
  EXPECT_EQ(Count(parts["xl/worksheets/sheet1.xml"], "<row "), 50u);
  EXPECT_EQ(Count(parts["xl/worksheets/sheet2.xml"], "<row "), 50u);
  // The last sheet takes the remainder: if the single sheet has 123 rows, the three sheets hold
  // 50, 50 and 23. No row may be lost or repeated at a cut.
  EXPECT_EQ(Count(parts["xl/worksheets/sheet3.xml"], "<row "), total - 100);
  EXPECT_EQ(parts.count("xl/worksheets/sheet4.xml"), 0u);
  // Row numbers start again at 1 on each sheet instead of continuing from the grid, where this row
  // would be number 51.
  EXPECT_NE(parts["xl/worksheets/sheet2.xml"].find("<row r=\"1\""), std::string::npos);
  EXPECT_NE(parts["xl/workbook.xml"].find("name=\"Page 3\" sheetId=\"3\""), std::string::npos);
}

// Sheets cut from one grid share its cell formats: every custom number format a cell
// format names is defined, and a peer reads the same format on the first and last sheet.
TEST(XLSXExportTest, ChunkedSheetsShareTheNumberFormats) {
  const std::string python = "/usr/bin/python3";
  std::string out;
  // A trial import comes first, so that a missing module is told apart from a workbook that
  // openpyxl fails to read.
  if (test::RunProgram({python, "-c", "import openpyxl"}, out) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  // With sheets of 50 rows, 120 rows need a third sheet, and each row holds one number and one
  // date. The last sheet therefore uses both formats long after the first sheet introduced them.
  md->SetRowCount(120);
  MemoView* number = r.AddText(md, u"N", u"[Line#]");
  number->SetBounds(0, 0, 100, 20);
  number->DisplayFormat().Kind = FormatKind::Numeric;
  number->DisplayFormat().FormatStr = u"%2.2f";
  number->DisplayFormat().DecimalSeparator = u".";
  MemoView* date = r.AddText(md, u"D", u"01.02.2026");
  date->SetBounds(100, 0, 100, 20);
  date->DisplayFormat().Kind = FormatKind::DateTime;
  date->DisplayFormat().FormatStr = u"dd.mm.yyyy";
  ASSERT_TRUE(r.Prepare());
  XLSXExport e;
  e.SingleSheet = false;
  e.ChunkSize = 50;
  const String file = dir.File(u"chunks.xlsx");
  ASSERT_TRUE(RunExport(r, e, file));
  Parts parts = ReadParts(file);
  ASSERT_EQ(parts.count("xl/worksheets/sheet3.xml"), 1u);
  const std::string& styles = parts["xl/styles.xml"];
  // Cuts out the text from the opening of an element to its closing tag, or gives an empty string
  // if either is absent. Searching "<cellXfs" does not stop at "<cellStyleXfs", so only the
  // formats that cells refer to are read.
  auto section = [&](const std::string& name) {
    const size_t from = styles.find("<" + name);
    const size_t to = styles.find("</" + name + ">");
    return from == std::string::npos || to == std::string::npos ? std::string()
                                                                : styles.substr(from, to - from);
  };
  // Collects each numFmtId in the given text; atoi stops at the closing quote, so no end position
  // is needed.
  auto ids = [](const std::string& text) {
    std::vector<int> found;
    const std::string key = "numFmtId=\"";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
      found.push_back(std::atoi(text.c_str() + at + key.size()));
    return found;
  };
  const std::vector<int> defined = ids(section("numFmts"));
  const std::vector<int> used = ids(section("cellXfs"));
  // An empty list would let the loop below pass without checking a single id.
  ASSERT_FALSE(used.empty()) << styles;
  // Ids below 164 are built into the spreadsheet format and need no definition. From 164 on they
  // are custom, and a cell format that names one missing from numFmts would point at nothing.
  for (int id : used)
    if (id >= 164)
      EXPECT_NE(std::find(defined.begin(), defined.end(), id), defined.end())
          << "numFmtId " << id << " is not defined\n"
          << styles;
  // Prints one line for the first sheet and one for the third, so equal lines mean that the
  // formats reach past the first cut.
  const char* script =
      "import openpyxl,sys\n"
      "wb=openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in (wb.worksheets[0], wb.worksheets[2]):\n"
      "  print(len(wb.worksheets), ws['A1'].number_format, ws['B1'].number_format,\n"
      "        ws['A1'].data_type, ws['B1'].is_date)\n";
  ASSERT_EQ(test::RunProgram({python, "-c", script, core::U8(file)}, out), 0) << out;
  // Three sheets, the number and date formats, "n" for a numeric cell and True for a date cell.
  // The date separators are escaped in the format code, hence the backslashes.
  const std::string line = "3 0.00 dd\\.mm\\.yyyy;@ n True\n";
  EXPECT_EQ(out, line + line);
}

TEST(XLSXExportTest, NumbersMergesRotationsAndPalette) {
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 100);
  md->SetRowCount(1);
  auto memo = [&](const char16_t* name, long double x, long double y, long double w, long double h,
                  const String& text) {
    MemoView* m = r.AddText(md, name, text);
    m->SetBounds(x, y, w, h);
    return m;
  };
  // Covers six grid cells, because its neighbours cut the grid under it: the edges of B1 to B3 at
  // 20 and 40 give three rows, and the right edge of N at 100 gives two columns. The merge is
  // therefore A1:B3.
  MemoView* span = memo(u"Span", 0, 0, 200, 60, u"span");
  memo(u"B1", 200, 0, 100, 20, u"b1");
  memo(u"B2", 200, 20, 100, 20, u"b2");
  memo(u"B3", 200, 40, 100, 20, u"b3");
  // Covers three conversions at once: parentheses mean a negative number, the space is dropped as
  // the thousand separator and the comma becomes a point, giving -1234.5.
  MemoView* number = memo(u"N", 0, 60, 100, 20, u"(1 234,50)");
  number->DisplayFormat().Kind = FormatKind::Numeric;
  number->DisplayFormat().DecimalSeparator = u",";
  number->DisplayFormat().ThousandSeparator = u" ";
  number->DisplayFormat().FormatStr = u"%2.2n";
  const int32_t rotations[] = {45, 180, 270, 300};
  for (int i = 0; i < 4; ++i) {
    MemoView* m = memo((u"R" + core::IntToStr(i)).c_str(), 100.0L * i, 80, 100, 20, u"r");
    m->SetRotation(rotations[i]);
    m->Font().SetSize(11 + i);  // a style of its own
  }
  (void)span;
  ASSERT_TRUE(r.Prepare());
  XLSXExport e;
  ASSERT_TRUE(RunExport(r, e, dir.File(u"cells.xlsx")));
  Parts parts = ReadParts(dir.File(u"cells.xlsx"));
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  EXPECT_NE(sheet.find("<v>-1234.5</v>"), std::string::npos) << sheet;
  EXPECT_EQ(Count(sheet, "<mergeCell ref=\"A1:B3\"/>"), 1u) << sheet;
  // Six cells of one format; the value only in the first.
  const size_t a1 = sheet.find("<c r=\"A1\" s=\"");
  ASSERT_NE(a1, std::string::npos);
  // The offset 13 is the length of the searched text up to and including the opening quote of the
  // style, so this takes the style index alone.
  const std::string format = sheet.substr(a1 + 13, sheet.find('"', a1 + 13) - a1 - 13);
  // The covered cells keep the style of the merged one but have no value element; borders and fill
  // would otherwise be missing from part of the merged area.
  for (const char* ref : {"B1", "A2", "B2", "A3", "B3"})
    EXPECT_NE(sheet.find(std::string("<c r=\"") + ref + "\" s=\"" + format + "\" t=\"s\"></c>"),
              std::string::npos)
        << ref << sheet;
  const std::string& styles = parts["xl/styles.xml"];
  // Spreadsheet rotation runs up to 90 counterclockwise, and clockwise angles are stored as 90
  // plus the angle. So 45 stays 45, 270 is 90 clockwise and becomes 180, and 300 is 60 clockwise
  // and becomes 150. The upside-down 180 has no counterpart and is expected as 0.
  for (const char* rotation : {"textRotation=\"45\"", "textRotation=\"0\"", "textRotation=\"180\"",
                               "textRotation=\"150\""})
    EXPECT_NE(styles.find(rotation), std::string::npos) << rotation;

  // Sixty distinct fills: the palette stops at 56 and the rest take the nearest colour.
  EngineReport colours;
  auto* band = colours.AddBand<MasterData>(u"MD", 0, 20);
  band->SetRowCount(1);
  for (int i = 0; i < 60; ++i) {
    MemoView* m = colours.AddText(band, (u"C" + core::IntToStr(i)).c_str(), u"c");
    m->SetBounds(10 * i, 0, 10, 20);
    // Multiplying by 9 to 68 keeps each colour byte below 256 (68 gives 0x4488CC), so nothing
    // carries into the next byte and the sixty colours are all distinct.
    m->SetColor(static_cast<uint32_t>(0x010203 * (i + 9)));
  }
  ASSERT_TRUE(colours.Prepare());
  XLSXExport palette;
  ASSERT_TRUE(RunExport(colours, palette, dir.File(u"palette.xlsx")));
  parts = ReadParts(dir.File(u"palette.xlsx"));
  EXPECT_EQ(Count(parts["xl/styles.xml"], "<rgbColor "), 56u);
}

TEST(XLSXExportTest, APictureOnTwoSheetsIsStoredOnce) {
  test::TempDir dir;
  EngineReport r;
  // The first pass fills the fixture's page; the null second pass makes AddPage create another.
  for (ReportPage* page : {r.page, static_cast<ReportPage*>(nullptr)}) {
    ReportPage* on = AddPage(r, page ? u"First" : u"Second", 1, page);
    auto* band = r.AddBand<MasterData>(page ? u"PB1" : u"PB2", 40, 40, on);
    band->SetRowCount(1);
    auto* picture = new PictureView(band);
    picture->SetName(page ? u"P1" : u"P2");
    picture->SetBounds(0, 0, 40, 30);
    // Each page gets a bitmap object of its own, same in size and not drawn on. Storing it once
    // therefore takes a comparison of content, not of objects.
    auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
    bitmap->SetSize(40, 30);
    picture->GetPicture().TakeGraphic(std::move(bitmap));
  }
  ASSERT_TRUE(r.Prepare());
  XLSXExport e;
  e.SingleSheet = false;
  ASSERT_TRUE(RunExport(r, e, dir.File(u"pictures.xlsx")));
  Parts parts = ReadParts(dir.File(u"pictures.xlsx"));
  std::vector<std::string> media;
  for (const auto& [name, data] : parts)
    if (name.rfind("xl/media/", 0) == 0) media.push_back(name);
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0].substr(media[0].size() - 4), ".png");
  // The PNG signature starts with a non-text byte, so the letters are looked for from the second
  // byte on.
  EXPECT_EQ(parts[media[0]].substr(1, 3), "PNG");
  // Dropping the nine characters of "xl/media/" leaves the file name. Targets are relative to the
  // drawing's folder, hence the step up; both drawings must point at the same part.
  const std::string target = "../media/" + media[0].substr(9);
  EXPECT_NE(parts["xl/drawings/_rels/drawing1.xml.rels"].find(target), std::string::npos);
  EXPECT_NE(parts["xl/drawings/_rels/drawing2.xml.rels"].find(target), std::string::npos);
  EXPECT_NE(parts["[Content_Types].xml"].find("Extension=\"png\" ContentType=\"image/png\""),
            std::string::npos);
  // The package holds no metafile, so its content types should not mention one.
  EXPECT_EQ(parts["[Content_Types].xml"].find("emf"), std::string::npos);
}

// Sheets cut from one grid keep every picture: one whose rows reach past a sheet's last row
// goes on the sheet that holds its top.
TEST(XLSXExportTest, ChunkedSheetsKeepPicturesAcrossTheirEdges) {
  test::TempDir dir;
  EngineReport r;
  // Two stacked memos of 20 pixels split each band into two grid rows, and the 40-pixel picture
  // beside them spans both. A sheet edge after an odd number of grid rows therefore falls inside a
  // picture.
  auto* md = r.AddBand<MasterData>(u"MD", 0, 40);
  md->SetRowCount(10);
  r.AddText(md, u"Upper", u"[Line]")->SetBounds(0, 0, 100, 20);
  r.AddText(md, u"Lower", u"below")->SetBounds(0, 20, 100, 20);
  auto* picture = new PictureView(md);
  picture->SetName(u"Tall");
  picture->SetBounds(150, 0, 40, 40);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 40);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
  ASSERT_TRUE(r.Prepare());
  // Odd sizes are needed: with 3, the second picture (grid rows 3 and 4) crosses the first edge,
  // and with 5 the third one (rows 5 and 6) does. An even size would cut between pictures.
  for (const int32_t chunk : {3, 5}) {
    XLSXExport e;
    e.SingleSheet = false;
    e.ChunkSize = chunk;
    const String file = dir.File(u"tall" + core::IntToStr(chunk) + u".xlsx");
    ASSERT_TRUE(RunExport(r, e, file));
    size_t pictures = 0;
    // The prefix matches the drawing parts but not their relationship files, which lie under
    // xl/drawings/_rels.
    for (const auto& [name, data] : ReadParts(file))
      if (name.rfind("xl/drawings/drawing", 0) == 0) pictures += Count(data, "<xdr:pic>");
    // Ten in total means that a picture on an edge is neither dropped nor repeated on the
    // following sheet.
    EXPECT_EQ(pictures, 10u) << chunk;
  }
}

// A report of three pages: a header with a picture and transparent texts on a coloured
// memo on every page, rows of framed, numeric and two-column memos, and a memo over a corner of
// a framed one (cut into fragments with reduced frames).
void AddLayoutReport(EngineReport& r) {
  auto* header = r.AddBand<PageHeader>(u"PH", 0, 40);
  auto* picture = new PictureView(header);
  picture->SetName(u"Logo");
  picture->SetBounds(400, 2, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
  // Returns the memo so that a call can go on to set a colour, font style or size in the same
  // statement.
  auto text = [&](Band* band, const char16_t* name, const String& value, long double x,
                  long double y, long double w, long double h) {
    MemoView* m = r.AddText(band, name, value);
    m->SetBounds(x, y, w, h);
    m->Font().SetCharset(platform::fonts::kAnsiCharset);
    return m;
  };
  // The coloured memo has no text of its own. Title and PageNo together cover exactly its 350
  // pixels, so their cells have to take over its colour.
  text(header, u"Back", u"", 0, 0, 350, 20)->SetColor(0xCCEEFF);
  text(header, u"Title", u"Layout & <rows>", 0, 0, 250, 20)
      ->Font()
      .SetStyle({platform::fonts::FontStyle::Bold});
  text(header, u"PageNo", u"Page [Page#]", 250, 0, 100, 20);
  auto* md = r.AddBand<MasterData>(u"MD", 60, 45);
  md->SetRowCount(60);
  MemoView* framed = text(md, u"Framed", u"Row [Line#]", 0, 0, 100, 20);
  framed->GetFrame().SetTyp({FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
  framed->GetFrame().SetWidth(2);
  // The text uses a comma, as in "1,5" for the first row, so it becomes a number only through the
  // decimal separator set below.
  MemoView* number = text(md, u"Number", u"[Line#],5", 100, 0, 150, 20);
  number->DisplayFormat().Kind = FormatKind::Numeric;
  number->DisplayFormat().DecimalSeparator = u",";
  number->DisplayFormat().FormatStr = u"%2.2n";
  number->SetHAlign(HAlign::haRight);
  // Spans 60 to 140 across and 10 to 35 down, so it covers the lower right corner of Framed and
  // also parts of Number and Wide. Its edges add grid lines inside all three, which is where
  // fragments and merges come from.
  text(md, u"Over", u"over", 60, 10, 80, 25)->SetColor(0x00FFFF);
  text(md, u"Wide", u"two columns [Line#]", 0, 25, 250, 18)->Font().SetSize(8);
  auto* footer = r.AddBand<PageFooter>(u"PF", 1000, 20);
  text(footer, u"Foot", u"end of page", 0, 0, 350, 20);
}

// The workbook of a multi-page report on one sheet and on sheets cut from the grid of all
// pages (cuts within pages and through objects), part by part as the export wrote it when
// every object stayed in the matrix until the end: merges, formats, column widths, row
// heights, breaks, the drawings and the strings, with and without empty rows.
// QV_XLSX_RECORD=1 writes the expected parts anew.
TEST(XLSXExportTest, ASingleSheetOfManyPagesKeepsItsLayout) {
  test::TempDir dir;
  EngineReport r;
  AddLayoutReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  const char* folder = std::getenv("QV_XLSX_EXPECTED");
  // The folder of expected parts comes from the environment; without it the test fails here rather
  // than building a path from a null pointer.
  ASSERT_NE(folder, nullptr);
  // The variable only has to exist; its value is not looked at, so even "0" turns recording on.
  const bool record = std::getenv("QV_XLSX_RECORD") != nullptr;
  const struct {
    const char* name;
    bool emptyLines;
    int32_t chunk;  // 0: one sheet
  } cases[] = {{"layout_rows", true, 0},
               {"layout_packed", false, 0},
               {"layout_chunks", true, 100},
               {"layout_chunks_packed", false, 41}};
  for (const auto& c : cases) {
    XLSXExport e;
    e.EmptyLines = c.emptyLines;
    e.SingleSheet = c.chunk == 0;
    e.ChunkSize = c.chunk;
    const String file = dir.File(core::U16(c.name) + u".xlsx");
    ASSERT_TRUE(RunExport(r, e, file));
    Parts parts = ReadParts(file);
    parts.erase("docProps/core.xml");  // the time of the export
    std::string all;
    // The map is sorted by name, so the combined text has a stable order. Pictures are left out,
    // since only the text parts are compared.
    for (const auto& [name, data] : parts)
      if (name.rfind("xl/media/", 0) != 0) all += "== " + name + "\n" + data + "\n";
    const std::string expected = std::string(folder) + "/" + c.name + ".txt";
    // Recording comes before the read below, so a recording run compares the parts with what it
    // has just written and says nothing about whether the layout is right.
    if (record) core::WriteFileAtomic(core::U16(expected), std::string_view(all));
    // A file that cannot be opened yields an empty text and thus no wanted parts, and the count
    // check on the first part then fails with its name.
    std::ifstream in(expected, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Part by part, so that a difference names its part.
    std::map<std::string, std::string> wanted;
    // Undoes the joining above: a name runs from "== " to the line end, and its data up to the
    // newline before the next "== ". For "== a", "X", "== b", "Y" on four lines this gives X for a
    // and Y for b. It relies on no part having a line that starts with "== ".
    for (size_t at = want.find("== "); at != std::string::npos;) {
      const size_t eol = want.find('\n', at);
      const size_t next = want.find("\n== ", eol);
      wanted[want.substr(at + 3, eol - at - 3)] =
          want.substr(eol + 1, (next == std::string::npos ? want.size() - 1 : next) - eol - 1);
      // The end marker must be kept as it is: adding 1 to npos gives 0, and the loop would start
      // over from the beginning.
      at = next == std::string::npos ? next : next + 1;
    }
    size_t compared = 0;
    for (const auto& [name, data] : parts) {
      if (name.rfind("xl/media/", 0) == 0) continue;
      ASSERT_EQ(wanted.count(name), 1u) << name;
      EXPECT_EQ(data, wanted[name]) << name << " of " << c.name;
      ++compared;
    }
    // The loop catches parts the expected file lacks; this count catches the reverse, an expected
    // part that the export no longer writes.
    EXPECT_EQ(compared, wanted.size());
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<mergeCells count=\""), std::string::npos);
    // Three pages on one sheet need two breaks between them. In the chunked cases there must
    // instead be at least a third sheet.
    if (c.chunk == 0)
      EXPECT_NE(sheet.find("<rowBreaks count=\"2\""), std::string::npos) << sheet.substr(0, 400);
    else
      EXPECT_EQ(parts.count("xl/worksheets/sheet3.xml"), 1u) << c.name;
  }
  const std::string python = "/usr/bin/python3";
  std::string out;
  if (test::RunProgram({python, "-c", "import openpyxl"}, out) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  const char* script =
      "import openpyxl,sys\n"
      "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(ws.max_row, ws.max_column, len(ws.merged_cells.ranges), ws['A5'].value,\n"
      "      ws.column_dimensions['A'].width, ws.row_dimensions[1].height)\n";
  ASSERT_EQ(test::RunProgram({python, "-c", script, core::U8(dir.File(u"layout_rows.xlsx"))}, out),
            0)
      << out;
  // The 7 columns follow from the memo edges at 0, 60, 100, 140, 250, 350, 400 and 440. Row 1 is
  // the strip of 2 pixels above the logo, about 1.5 points high, and the first data row begins in
  // row 5, below the header's rows.
  EXPECT_EQ(out, "377 7 252 Row 1 6.68 1.51\n");
}

// A temporary store that cannot give a stream.
class FullDiskTransport : public CustomIOTransport {
 public:
  using CustomIOTransport::CustomIOTransport;

 protected:
  // Returns the same failing class, so a transport created from this one refuses streams as well.
  std::unique_ptr<CustomIOTransport> NewInstance() const override {
    return std::make_unique<FullDiskTransport>();
  }
  // Fails by throwing rather than by returning null; the test looks for this message in the
  // report's error list.
  std::unique_ptr<core::Stream> DoCreateStream(String&, const String&) override {
    throw core::IOException(u"No space left on device");
  }
};

// Without a file or stream nothing starts; a package that cannot be set up stops the
// export at Start (no pages go into a broken package) and keeps the old file.
TEST(XLSXExportTest, StartRefusesWhatCannotBeWritten) {
  // Start is called directly, with no report, file name or stream, and must answer false.
  XLSXExport none;
  EXPECT_FALSE(none.Start());
  test::TempDir dir;
  EngineReport r;
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  AddPage(r, u"First", 1, r.page);
  ASSERT_TRUE(r.Prepare());
  const String file = dir.File(u"old.xlsx");
  core::WriteFileAtomic(file, std::string_view("the old file"));
  // The factory is shared by the whole process, so the current one is kept and put back straight
  // after the export. No ASSERT may stand in between: it would leave the test early and let later
  // tests run with the failing store.
  const IOTransportFactory previous = TempIOTransportClass();
  SetTempIOTransportClass([] { return std::make_unique<FullDiskTransport>(); });
  XLSXExport e;
  const bool exported = RunExport(r, e, file);
  SetTempIOTransportClass(previous);
  EXPECT_FALSE(exported);
  EXPECT_NE(r.report->Errors().Text().find(u"No space left"), String::npos);
  // The file must still hold its earlier bytes, which shows that the export did not truncate or
  // replace it before failing.
  std::ifstream in(core::U8(file), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "the old file");
}

TEST(XLSXExportTest, NumberAndFormatCodes) {
  // The arguments after the text are the decimal and the thousand separator. The result is plain
  // text with a point, whatever the separators were, and empty for text that is not a number.
  EXPECT_EQ(XLSXExport::NumberValue(u"(1 234,50)", u",", u" "), "-1234.5");
  EXPECT_EQ(XLSXExport::NumberValue(u"12.", u".", u","), "12");
  EXPECT_EQ(XLSXExport::NumberValue(u"1,234.5", u".", u","), "1234.5");
  EXPECT_EQ(XLSXExport::NumberValue(u"abc", u".", u","), "");
  EXPECT_EQ(XLSXExport::NumberValue(u"", u".", u","), "");
  // The digit after the point sets the number of decimals, and "n" differs from "f" by grouping
  // thousands. A format with no counterpart, such as "%g", gives an empty code.
  EXPECT_EQ(XLSXExport::NumberFormatCode(u"%2.2f"), u"0.00");
  EXPECT_EQ(XLSXExport::NumberFormatCode(u"%2.3n"), u"#,##0.000");
  EXPECT_EQ(XLSXExport::NumberFormatCode(u"%g"), u"");
  // The currency sign is dropped, but the space before it stays.
  EXPECT_EQ(XLSXExport::NumberFormatCode(u"#,##0.00 \u20AC"), u"#,##0.00 ");
  EXPECT_EQ(XLSXExport::NumberFormatCode(u"0.00E+00"), u"0.00E+00");
  // Minutes are "nn" in the report's format and "mm" in the spreadsheet's. Separators are escaped
  // to be taken literally, and ";@" is added at the end.
  EXPECT_EQ(XLSXExport::DateFormatCode(u"dd.mm.yyyy hh:nn"), u"dd\\.mm\\.yyyy hh\\:mm;@");
  // Columns count from 0 here. One and two letters cover 26 + 676 = 702 columns, so 701 is the
  // last with two letters and 702 the first with three.
  EXPECT_EQ(XLSXExport::ColumnLetters(0), "A");
  EXPECT_EQ(XLSXExport::ColumnLetters(25), "Z");
  EXPECT_EQ(XLSXExport::ColumnLetters(26), "AA");
  EXPECT_EQ(XLSXExport::ColumnLetters(701), "ZZ");
  EXPECT_EQ(XLSXExport::ColumnLetters(702), "AAA");
}

// LibreOffice converts our workbook to CSV; openpyxl reads values, merges, fonts, fills,
// margins and sheet names; every XML part is well-formed and the archive tests clean.
TEST(XLSXExportTest, PeersOpenTheWorkbook) {
  const std::string python = "/usr/bin/python3";
  std::string out;
  if (test::RunProgram({python, "-c", "import openpyxl"}, out) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  test::TempDir dir;
  EngineReport r;
  // The ampersand has to be escaped in the properties part; the peer must read it back unchanged
  // as the title.
  r.report->GetReportOptions().Name = u"Peer & test";
  auto* md = r.AddBand<MasterData>(u"MD", 0, 40);
  md->SetRowCount(1);
  // Mixes a non-ASCII letter, markup characters, a tab and a control character that XML 1.0 does
  // not allow. The peer is expected to read the text back without the last two.
  MemoView* head = r.AddText(md, u"H", u"Caf\u00E9 <b>\t\u0001");
  // Twice as wide as the memos below it, so the heading becomes the merged range A1:B1 and B1
  // reads as None.
  head->SetBounds(0, 0, 200, 20);
  head->Font().SetStyle({platform::fonts::FontStyle::Bold});
  head->SetColor(0x0000FF);
  MemoView* value = r.AddText(md, u"V", u"42.5");
  value->SetBounds(0, 20, 100, 20);
  value->DisplayFormat().Kind = FormatKind::Numeric;
  value->DisplayFormat().FormatStr = u"%2.2f";
  value->DisplayFormat().DecimalSeparator = u".";
  MemoView* tail = r.AddText(md, u"T", u"tail");
  tail->SetBounds(100, 20, 100, 20);
  ASSERT_TRUE(r.Prepare());
  XLSXExport e;
  const String file = dir.File(u"peer.xlsx");
  ASSERT_TRUE(RunExport(r, e, file));
  // The archive check is an assert inside the script, so a damaged entry shows up as a non-zero
  // exit code.
  const char* script =
      "import openpyxl,sys,zipfile\n"
      "z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None\n"
      "wb=openpyxl.load_workbook(sys.argv[1]); ws=wb.active\n"
      "print(wb.sheetnames, [[c.value for c in row] for row in ws.iter_rows()])\n"
      "print(list(map(str, ws.merged_cells.ranges)), ws['A1'].font.b, ws['A1'].fill.fill_type,\n"
      "      round(ws.page_margins.left, 2), wb.properties.title)\n";
  ASSERT_EQ(test::RunProgram({python, "-c", script, core::U8(file)}, out), 0) << out;
  // 42.5 appears without quotes because it was stored as a number, not as text. The left margin is
  // in inches: 0.39 is 10 mm.
  EXPECT_EQ(out,
            "['Page 1'] [['Caf\xC3\xA9 <b>', None], [42.5, 'tail']]\n"
            "['A1:B1'] True solid 0.39 Peer & test\n");
  if (!test::FindProgram("xmllint").empty()) {
    for (const auto& [name, data] : ReadParts(file)) {
      if (name.size() < 4 ||
          (name.substr(name.size() - 4) != ".xml" && name.substr(name.size() - 5) != ".rels"))
        continue;
      // Part names contain folders, so each part is written in turn to the same scratch file; the
      // failure message gives the real name.
      const String part = dir.File(u"part.xml");
      core::WriteFileAtomic(part, std::string_view(data));
      EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(part)}, out), 0) << name << out;
    }
  }
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // A profile inside the temporary folder keeps the run independent of the user's settings and of
  // a LibreOffice already open. The filter numbers choose a comma as separator, a double quote
  // around text and UTF-8.
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                        "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                        "--outdir", core::U8(dir.File(u"out")), core::U8(file)},
                       out),
      0)
      << out;
  std::ifstream csv(core::U8(dir.File(u"out/peer.csv")), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
  // The comma at the end of the first line is the empty second cell of the merged heading.
  EXPECT_EQ(text, "Caf\xC3\xA9 <b>,\n42.50,tail\n");  // shown with its format 0.00
}

}  // namespace
}  // namespace qv::report
