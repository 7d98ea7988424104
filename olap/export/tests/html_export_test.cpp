// The HTML export in both flavours: the head with one class per style, spanned or
// repeated headers, data cells, and a table LibreOffice reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/export/html_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

// Runs an HTML export into memory and checks the markup by searching the returned text. The filter
// is lent a local stream, told to show no dialog, run, and then detached, because the stream ends
// with the call. Each test changes options on one filter and exports again, so a setting stays in
// force until it is reset. With no stream attached the same filter writes to its file name, which
// is how the second test feeds LibreOffice.
std::string HtmlOf(HTMLExport& f) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  EXPECT_TRUE(f.PerformExport());
  f.Stream = nullptr;
  return std::string(out.Data().begin(), out.Data().end());
}

// Counts matches that may overlap, since the search resumes one character after the last hit: "aa"
// in "aaa" gives 2. The piece must not be empty, as an empty one matches at each position.
size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(OlapHTMLExport, FlavoursOfTheHead) {
  SalesCube cube({{u"A<&>", 2, 10.5, 45000.25}});
  HTMLExport f{CustomExportFilter::NoRegister{}};
  f.SetCube(&cube.cube);
  ThemeFont font;
  font.Name = u"Tahoma";
  font.Size = 10;
  font.Bold = true;
  font.Underline = true;
  font.StrikeOut = true;
  f.Styles().Style(SliceGridStyle::HeaderCells).SetFont(font);
  // The same font goes to a second style without the underline, so the two rules can be told apart
  // below.
  font.Underline = false;
  f.Styles().Style(SliceGridStyle::Measure).SetFont(font);
  const std::string plain = HtmlOf(f);
  EXPECT_EQ(plain.rfind("<HTML>\r\n<HEAD>\r\n<TITLE>VadeVavo Export</TITLE>\r\n", 0), 0u);
  EXPECT_EQ(Occurrences(plain, "mso-number-format"), 0u);
  EXPECT_EQ(Occurrences(plain, "x:ExcelWorkbook"), 0u);
  EXPECT_EQ(Occurrences(plain, "{\r\n  background:"), 13u);
  // The font's 10 points are 13.33 pixels at 96 per inch (10 * 96 / 72), written as 13px.
  EXPECT_NE(plain.find(".gs2 {\r\n  background: #e8e8e8;\r\n  color: #000000;\r\n"
                       "  vertical-align: top;\r\n font-family: Tahoma;\r\n font-size: 13px;\r\n"
                       " font-weight: bold;\r\n font-style: normal;\r\n"
                       " text-decoration: underline line-through;\r\n}"),
            std::string::npos)
      << plain;
  EXPECT_NE(plain.find("font-style: normal;\r\n text-decoration: line-through;\r\n}"),
            std::string::npos);
  EXPECT_NE(plain.find("<CAPTION>Report Data</CAPTION>"), std::string::npos);
  EXPECT_NE(plain.find("<TD class=\"gs2\" align=center>Town</TD>"), std::string::npos);
  EXPECT_NE(plain.find("<TD class=\"gs5\" NOWRAP align=left>A&lt;&amp;&gt;</TD>"),
            std::string::npos);
  // The value's caption in the plain table, the raw number in the worksheet.
  EXPECT_NE(plain.find("<TD class=\"gs5\" NOWRAP align=right>10.50</TD>"), std::string::npos);
  f.HTMLFormat = HTMLFormat::hfExcel;
  const std::string excel = HtmlOf(f);
  EXPECT_EQ(excel.rfind("<html xmlns:o=", 0), 0u);
  EXPECT_NE(excel.find(" <x:Name>Cube data</x:Name>"), std::string::npos);
  EXPECT_NE(excel.find("<TD class=\"gs5\" NOWRAP align=right>10.5</TD>"), std::string::npos);
  // In Excel the format "@" means text, so cells of a class without it can stay numbers. Of the 13
  // classes, 13 - 4 = 9 carry it.
  EXPECT_EQ(Occurrences(excel, "mso-number-format:\"\\@\";"), 9u);  // all but 4, 5, 6 and 11
  for (const char* plainClass : {".gs4 {", ".gs5 {", ".gs6 {", ".gs11 {"}) {
    const size_t at = excel.find(plainClass);
    ASSERT_NE(at, std::string::npos);
    // The text is cut at the rule's closing brace, or the search would run on into later classes
    // that do carry the format.
    EXPECT_EQ(excel.substr(at, excel.find('}', at) - at).find("mso-number"), std::string::npos);
  }
}

TEST(OlapHTMLExport, SliceHeadersSpannedOrRepeated) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  s.BeginUpdate();
  s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
  s.EndUpdate();
  HTMLExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&s);
  const std::string spanned = HtmlOf(f);
  // The corner, the captions of the fields and the measures, a measure spanning its four
  // columns, and a total cell.
  EXPECT_NE(spanned.find("<TD ROWSPAN=2 class=\"gs1\" align=center>&nbsp;</TD>"), std::string::npos)
      << spanned;
  EXPECT_NE(spanned.find("class=\"gs10\" align=center>Measures</TD>"), std::string::npos);
  EXPECT_NE(spanned.find("class=\"gs8\" align=center>Town</TD>"), std::string::npos);
  EXPECT_EQ(Occurrences(spanned, "<TD COLSPAN=4 class=\"gs2\""), 2u);
  EXPECT_NE(spanned.find("class=\"gs11\" NOWRAP align=right>15</TD>"), std::string::npos);
  f.RepeatValues = true;
  const std::string repeated = HtmlOf(f);
  EXPECT_EQ(Occurrences(repeated, "COLSPAN=4"), 0u);
  // One heading over four columns becomes four cells, each with the text.
  EXPECT_EQ(Occurrences(repeated, "class=\"gs2\" align=left>Qty</TD>"), 4u) << repeated;

  // LibreOffice reads the table of either flavour back with the same values.
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  test::TempDir dir;
  f.RepeatValues = false;
  f.ShowDialog = false;
  for (const HTMLFormat format : {HTMLFormat::hfHTML, HTMLFormat::hfExcel}) {
    f.HTMLFormat = format;
    // A name for each flavour keeps the two CSV files apart, so the second pass cannot read the
    // result of the first.
    const String name = format == HTMLFormat::hfHTML ? u"plain" : u"sheet";
    f.FileName = dir.File(name + u".html");
    ASSERT_TRUE(f.PerformExport());
    std::string output;
    // The profile inside the temporary directory keeps the run off the user's own LibreOffice
    // settings. The input filter is named so that the HTML opens as a spreadsheet and not as a
    // text document, which could not become CSV.
    ASSERT_EQ(
        test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                          "--headless", "--infilter=HTML (StarCalc)", "--convert-to", "csv",
                          "--outdir", core::U8(dir.Path()), core::U8(f.FileName)},
                         output),
        0)
        << output;
    core::FileStream csv(dir.File(name + u".csv"), core::FileMode::OpenRead);
    const std::vector<uint8_t> bytes = csv.ReadToEnd();
    const std::string text(bytes.begin(), bytes.end());
    // For each measure the total comes first, then the three towns: quantities 15 = 5 + 7 + 3, and
    // 10.5 as the highest of 4, 10.5 and 7.25.
    EXPECT_NE(text.find("Grand total,15,5,7,3,10.5,4,10.5,7.25"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qv::olap::slice_test
