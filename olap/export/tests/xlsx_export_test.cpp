// The XLSX export: cell references, the package's parts of a cube and of a slice (styles
// shared, the palette's nearest colour, merges, control characters), the previous file
// kept after a failed export, and the workbook read back by openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/cube/formats.h"
#include "olap/cube/ranges.h"
#include "olap/export/xlsx_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/storage/xml_reader.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

using Parts = std::map<std::string, std::string>;

// Indexing the returned map with a missing part's name gives an empty string, so a test's search
// then fails instead of crashing. Two entries of the same name would show up as one, the later.
Parts PartsOf(const std::vector<uint8_t>& bytes) {
  platform::storage::ZipArchiveReader zip(bytes);
  Parts parts;
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    const std::vector<uint8_t> data = zip.Extract(i);
    parts[core::U8(zip.Entries()[static_cast<size_t>(i)].Name)] =
        std::string(data.begin(), data.end());
  }
  return parts;
}

// Runs one export into memory. The stream is local, so the filter's pointer to it is cleared
// before returning; that also lets a test export again with the same filter. EXPECT is used
// because ASSERT cannot leave a function that returns a value.
Parts Exported(XLSXExport& f) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  f.ShowProgress = false;
  EXPECT_TRUE(f.PerformExport());
  f.Stream = nullptr;
  return PartsOf(out.Data());
}

// The search resumes one character after a match. Pieces such as "<mergeCell " carry their
// trailing space so that the enclosing "<mergeCells" is not counted with them.
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The cube's first three columns.
void ThreeColumns(XLSXExport& f, Cube& cube) {
  // The callback holds the cube by reference, so the cube has to outlive the exports made with
  // this filter.
  f.OnGetCubeColumns = [&cube](CustomExportFilter&, CubeDataColumns& columns) {
    columns.Update(&cube);
    columns.GetAbsItem(3)->Visible = false;
  };
}

TEST(OlapXLSXExport, CellReferences) {
  // The cases sit on both sides of a change in length. Column letters have no zero digit: 26
  // columns take one letter and 26 * 26 = 676 take two, so 701 is the last of two letters and 702
  // the first of three. Rows are zero-based too, so row 10 is written as 11.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "A1"}, {25, "Z1"}, {26, "AA1"}, {701, "ZZ1"}, {702, "AAA1"}};
  for (const auto& [col, ref] : cases) EXPECT_EQ(XLSXExport::CellRef(col, 0), ref);
  EXPECT_EQ(XLSXExport::CellRef(3, 10), "D11");
}

TEST(OlapXLSXExport, CubePartsAndSharedStyles) {
  std::vector<SaleRow> rows;
  // Record 0 carries a tab, a control character, markup characters and a CR LF pair; the other
  // nine share one city. Quantities run from 0 to 9 and prices from 0 to 13.5.
  for (int i = 0; i < 10; ++i)
    rows.push_back({i == 0 ? u"Tab\there\x01<&>\r\nnext" : u"Oslo", i, i * 1.5, 45000.0 + i});
  SalesCube cube(rows);
  XLSXExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  ThreeColumns(f, cube.cube);
  Parts parts = Exported(f);
  for (const char* name : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml",
                           "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                           "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"})
    EXPECT_EQ(parts.count(name), 1u) << name;
  const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  EXPECT_NE(sheet.find("<dimension ref=\"A1:D11\"/>"), std::string::npos);
  // One header row and ten records.
  EXPECT_EQ(Count(sheet, "<row "), 11u);
  EXPECT_NE(sheet.find("<row r=\"11\">"), std::string::npos);
  // The last record, i = 9, stands in row 11 below the header, with its price 9 * 1.5 = 13.5. Both
  // cells have the right-aligned format of their column.
  EXPECT_NE(sheet.find("<c r=\"B11\" s=\"5\"><v>9</v></c><c r=\"C11\" s=\"7\"><v>13.5</v></c>"),
            std::string::npos)
      << sheet;
  // Equal cells share one format: the header's, then each column's left and right ones,
  // all with one font, border and fill; the price's two share their number format.
  EXPECT_EQ(Count(sheet, " s=\"5\">"), 10u);
  const std::string& styles = parts["xl/styles.xml"];
  // Eight is index 0, the header's format and a left and a right one for three columns. The pairs
  // follow one another, so the quantity's right format is 5 and the price's is 7.
  EXPECT_NE(styles.find("<cellXfs count=\"8\">"), std::string::npos) << styles;
  EXPECT_NE(styles.find("<fonts count=\"2\">"), std::string::npos);
  EXPECT_NE(styles.find("<numFmts count=\"1\"><numFmt numFmtId=\"166\" formatCode=\"#,##0.00\" />"),
            std::string::npos);
  EXPECT_EQ(Count(styles, "<xf numFmtId=\"166\""), 2u);
  EXPECT_NE(styles.find("<borders count=\"2\">"), std::string::npos);
  EXPECT_NE(styles.find("<font><sz val=\"12\"/><color rgb=\"FF000000\"/><name val=\"Arial\"/>"
                        "</font>\r\n"),
            std::string::npos);
  EXPECT_NE(styles.find("<fill><patternFill patternType=\"gray125\"/></fill>"), std::string::npos);
  EXPECT_NE(styles.find("<rgbColor rgb=\"FFFFFFFF\"/><rgbColor rgb=\"FF0000FF\"/>"),
            std::string::npos);
  // Control characters other than CR and LF are dropped; the rest is escaped, the CR as a
  // reference, so that a reader's line-end normalisation keeps it.
  const std::string& strings = parts["xl/sharedStrings.xml"];
  EXPECT_NE(strings.find(">Tabhere&lt;&amp;&gt;&#13;\nnext</t>"), std::string::npos) << strings;
  // The raw text alone would not show what a consumer gets, so the part is parsed as well: a
  // literal CR LF would come back as a bare LF.
  platform::storage::XmlReader reader(std::vector<uint8_t>(strings.begin(), strings.end()),
                                      u"sharedStrings.xml");
  bool found = false;
  while (reader.Read())
    found = found || (reader.NodeType() == platform::storage::XmlNodeType::Text &&
                      reader.Value() == u"Tabhere<&>\r\nnext");
  EXPECT_TRUE(found) << "the text read back lost its carriage return";
  // Thirteen uses are the three captions and ten cities; the five distinct texts are the captions,
  // the odd city and Oslo.
  EXPECT_NE(strings.find("count=\"13\" uniqueCount=\"5\""), std::string::npos);
  EXPECT_NE(parts["docProps/core.xml"].find("<dc:creator>RavaVodavi</dc:creator>"),
            std::string::npos);
  EXPECT_NE(parts["xl/workbook.xml"].find("<sheet name=\"Page 1\" sheetId=\"1\" r:id=\"rId1\"/>"),
            std::string::npos);
}

TEST(OlapXLSXExport, PaletteAndNumberFormats) {
  XLSXExport f{CustomExportFilter::NoRegister{}};
  core::MemoryStream out;
  f.Stream = &out;
  // Start is called directly, without PerformExport, so that colours and formats can be asked for
  // one by one. The stream set above stands in for a file name.
  ASSERT_TRUE(f.Start());
  EXPECT_EQ(f.AddColor(0), f.AddColor(0xFFFFFF));  // black is taken as white
  // White has entry 0, so these 55 colours fill the palette's 56 entries exactly. Adding a colour
  // before this point would shift the indexes expected below.
  for (int32_t i = 1; i < 56; ++i) EXPECT_EQ(f.AddColor(i << 16), i);
  // The 57th colour takes the nearest of the 56 by the bytes of their exclusive or:
  // 56 ^ 48 is 8, the least.
  EXPECT_EQ(f.AddColor(56 << 16), 48);
  // The palette is full, and this colour differs from white by a single bit, so it takes white's
  // entry.
  EXPECT_EQ(f.AddColor(0xFEFFFF), 0);
  Format format;
  // The order of the cases matters. New format codes get ids from 166 upwards as they first
  // appear, so a case put in the middle can move the ids after it. "%m" and the second "%.2n"
  // resolve to a code already known and get 166 again.
  const struct {
    FormatKind Kind;
    const char16_t* Text;
    int32_t Id;
  } cases[] = {{FormatKind::fkText, u"", 49},
               {FormatKind::fkDateTime, u"", 14},
               {FormatKind::fkNumeric, u"%.2n", 166},
               {FormatKind::fkNumeric, u"%.3f", 167},
               {FormatKind::fkNumeric, u"%g", 0},
               {FormatKind::fkNumeric, u"%m", 166},
               {FormatKind::fkNumeric, u"0.0E+00", 168},
               {FormatKind::fkNumeric, u"# ##0.0x", 169},
               {FormatKind::fkNumeric, u"%.2n", 166},
               {FormatKind::fkBoolean, u"", 0}};
  // One Format object is rewritten for each case, so the ids have to follow its contents and not
  // its address.
  for (const auto& c : cases) {
    format.GetTypeFormat().SetQuietly(c.Kind, c.Text, u".");
    EXPECT_EQ(f.NumFmtId(&format), c.Id) << core::U8(c.Text);
  }
  EXPECT_EQ(f.NumFmtId(nullptr), 0);
  // Closes by hand what Start opened; false marks the export as not completed.
  f.Finish(false);
}

// City and the measures on the columns, Qty on the rows, Qty highlighted from 5.
struct XLSXSlice {
  // The cube is declared before the slice because the slice is built on its address and has to be
  // destroyed first.
  XLSXSlice() : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.BeginUpdate();
    s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
    s.EndUpdate();
    auto* high = s.MeasuresContainer().GetMeasure(0)->Highlights().Add<RangeHighlight>();
    // The low end is inclusive: Oslo's sum of exactly 5 is highlighted in ReadByPeers.
    high->GetRange().SetLowRange(5);
    high->GetRange().SetHighRange(1000);
    high->Style().SetFillColor(0x0000FF);  // red
    Format price;
    // The price's format differs from the quantity's, so the peers can tell whether a number
    // format reaches its own measure's cells and no others.
    price.GetTypeFormat().SetQuietly(FormatKind::fkNumeric, u"%.2n", u".");
    s.MeasuresContainer().GetMeasure(1)->SetDisplayFormat(price);
  }
  SalesCube cube;
  WatchedSlice w;
};

TEST(OlapXLSXExport, SliceLayoutMergesAndRepeats) {
  XLSXSlice t;
  XLSXExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&t.w.slice);
  Parts parts = Exported(f);
  // A copy, not a reference: parts is replaced by the second export below, and this sheet is still
  // needed for the comparison at the end.
  const std::string sheet = parts["xl/worksheets/sheet1.xml"];
  // The corner over two rows, and each measure over its four columns.
  EXPECT_EQ(Count(sheet, "<mergeCell "), 3u) << sheet;
  EXPECT_NE(sheet.find("<mergeCell ref=\"A1:A2\"/>"), std::string::npos);
  // A merged block has its text in the first cell and empty cells of the same style in the rest.
  EXPECT_NE(sheet.find("<c r=\"B2\" s=\"4\" t=\"s\"><v>0</v></c><c r=\"C2\" s=\"4\"/>"),
            std::string::npos);
  EXPECT_NE(sheet.find("<mergeCell ref=\"B2:E2\"/>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<mergeCell ref=\"F2:I2\"/>"), std::string::npos);
  const std::string& strings = parts["xl/sharedStrings.xml"];
  EXPECT_NE(strings.find(">Town</t>"), std::string::npos);
  f.RepeatValues = true;
  parts = Exported(f);
  // With repeated values only the corner stays merged. The two measure captions, each spread over
  // four columns, now fill their three other cells as well, which makes 2 * 3 = 6 more text cells.
  EXPECT_EQ(Count(parts["xl/worksheets/sheet1.xml"], "<mergeCell "), 1u);
  EXPECT_EQ(Count(parts["xl/worksheets/sheet1.xml"], " t=\"s\"><v>"),
            Count(sheet, " t=\"s\"><v>") + 6);
}

TEST(OlapXLSXExport, FailedExportKeepsThePreviousFile) {
  SalesCube cube(FiveSales());
  test::TempDir dir;
  const String name = dir.File(u"t.xlsx");
  {
    // The stream's block ends before the export, so the old file is written and closed by then.
    core::FileStream old(name, core::FileMode::Create);
    old.WriteBuffer("old", 3);
  }
  XLSXExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetCube(&cube.cube);
  f.FileName = name;
  // The failure comes at the fourth of five rows, when the export is already under way, and not at
  // its start.
  f.OnGetCubeRowIndex = [](CustomExportFilter&, int32_t row, int32_t&) {
    if (row == 3) throw std::runtime_error("source gone");
  };
  EXPECT_THROW(f.PerformExport(), std::runtime_error);
  {
    core::FileStream kept(name, core::FileMode::OpenRead);
    // Three bytes are the length of "old", so the file was neither replaced nor truncated.
    EXPECT_EQ(kept.ReadToEnd().size(), 3u);
  }
  // The same filter is used again, so a failed export must leave it fit for another run.
  f.OnGetCubeRowIndex = nullptr;
  EXPECT_TRUE(f.PerformExport());
  core::FileStream written(name, core::FileMode::OpenRead);
  EXPECT_GT(written.ReadToEnd().size(), 1000u);
  // A file that cannot be made is an error, not a silent success.
  f.FileName = dir.File(u"missing/t.xlsx");
  EXPECT_ANY_THROW(f.PerformExport());
}

TEST(OlapXLSXExport, ReadByPeers) {
  XLSXSlice t;
  test::TempDir dir;
  XLSXExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetSlice(&t.w.slice);
  f.FileName = dir.File(u"slice.xlsx");
  ASSERT_TRUE(f.PerformExport());
  // Set by either peer. The test reports a missing peer if neither could read the workbook.
  bool ran = false;
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  // Python may be installed without openpyxl, so the import is tried first and its exit code
  // decides.
  if (!python.empty() && test::RunProgram({python, "-c", "import openpyxl"}, probe) == 0) {
    ran = true;
    std::string output;
    ASSERT_EQ(test::RunProgram(
                  {python, "-c",
                   "import openpyxl,sys\n"
                   "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                   "print(sorted(str(r) for r in ws.merged_cells.ranges))\n"
                   "for ref in ('C5','D9','H9'):\n"
                   "  c=ws[ref]\n"
                   "  print(ref,c.value,c.fill.patternType,c.fill.fgColor.indexed,c.number_format)",
                   core::U8(f.FileName)},
                  output),
              0)
        << output;
    // Oslo's 5 is highlighted red (palette entry 3), Bergen's 1 keeps the data cells' white;
    // the prices have their number format.
    EXPECT_EQ(output,
              "['A1:A2', 'B2:E2', 'F2:I2']\n"
              "C5 1 solid 0 General\n"
              "D9 5 solid 3 General\n"
              "H9 2.5 solid 0 #,##0.00\n")
        << output;
  }
  const std::string soffice = test::FindProgram("soffice");
  if (!soffice.empty()) {
    ran = true;
    std::string output;
    // LibreOffice gets a profile of its own in the temporary directory, so a running instance or
    // the user's settings do not interfere. The CSV takes its name from the workbook.
    ASSERT_EQ(
        test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                          "--headless", "--convert-to", "csv", "--outdir", core::U8(dir.Path()),
                          core::U8(f.FileName)},
                         output),
        0)
        << output;
    core::FileStream csv(dir.File(u"slice.csv"), core::FileMode::OpenRead);
    const std::vector<uint8_t> bytes = csv.ReadToEnd();
    const std::string text(bytes.begin(), bytes.end());
    // Each measure's total comes before its three cities: the quantity is a sum, 5 + 7 + 3 = 15,
    // and the price a maximum, 10.5 out of 4, 10.5 and 7.25.
    EXPECT_NE(text.find("Grand total,15,5,7,3,10.5,4,10.5,7.25"), std::string::npos) << text;
  }
  if (!ran) QV_PEER_MISSING() << "neither openpyxl nor LibreOffice is installed";
}

}  // namespace
}  // namespace qv::olap::slice_test
