// The XML Spreadsheet 2003 export: the style block, alignment and rotation words, number
// formats, the split modes, escaping, and LibreOffice opening the workbook.
#include <gtest/gtest.h>

#include <fstream>

#include "core/file_utils.h"
#include "platform/text/locale_format.h"
#include "reports/export/xml2003/xml2003_export.h"
#include "reports/model/views/highlights.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// The initialiser registers the script library as a side effect, so it is done without a call in
// each test. The value itself carries nothing.
const bool kLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Binary mode keeps the CR LF pairs as they are on disk, since the tests compare them byte for
// byte. A file that cannot be opened reads as an empty string.
std::string FileText(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Turns the dialog and the progress display off so that the export can run unattended, then
// returns the result of Export.
bool RunExport(EngineReport& r, XMLExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

// Returns the new memo so that a test can set its font, frame or format before Prepare() builds
// the pages.
MemoView* Memo(EngineReport& r, Band* band, const char16_t* name, long double x, long double y,
               long double w, long double h, const String& text) {
  MemoView* m = r.AddText(band, name, text);
  m->SetBounds(x, y, w, h);
  return m;
}

// The layout forces a merge: C1 to C4 bring column edges at 100, 200 and 300, and A above B brings
// a row edge at 20. The 300 by 40 memo therefore covers three columns and two rows, which gives
// MergeAcross 2 and MergeDown 1.
TEST(XMLExportTest, StylesCellsAndEscaping) {
  (void)kLibrary;
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 60);
  md->SetRowCount(1);
  MemoView* merged = Memo(r, md, u"M", 0, 0, 300, 40, u"merged & <x>");
  merged->Font().SetStyle(
      {platform::fonts::FontStyle::Bold, platform::fonts::FontStyle::Underline});
  merged->GetFrame().SetTyp({FrameType::Left, FrameType::Bottom});
  Memo(r, md, u"A", 300, 0, 100, 20, u"a");
  Memo(r, md, u"B", 300, 20, 100, 20, u"b");
  // Covers the special characters. EscapeText drops a CR, so the expected &#10; after "cr" comes
  // from the memo lines being joined again with CR LF. The bell has no form in XML 1.0 and must
  // vanish.
  Memo(r, md, u"C1", 0, 40, 100, 20, u"tab\tlf\ncr\rbell\u0007");
  Memo(r, md, u"C2", 100, 40, 100, 20, u"");
  MemoView* rotated = Memo(r, md, u"C3", 200, 40, 100, 20, u"up");
  // At 90 degrees the two alignments trade axes: haRight becomes Vertical "Top" and vaBottom
  // becomes Horizontal "Right".
  rotated->SetRotation(90);
  rotated->SetHAlign(report::HAlign::haRight);
  rotated->SetVAlign(report::VAlign::vaBottom);
  MemoView* number = Memo(r, md, u"C4", 300, 40, 100, 20, u"1 234,50");
  number->DisplayFormat().Kind = FormatKind::Numeric;
  // The memo's own decimal separator takes precedence over the one in the user settings when the
  // text is turned into a number.
  number->DisplayFormat().DecimalSeparator = u",";
  number->DisplayFormat().FormatStr = u"%3.1n";
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  const platform::text::FormatSettings saved = settings;
  // With a blank as thousand separator "1 234,50" first loses the blank, then the comma becomes a
  // point, which leaves 1234.50.
  settings.ThousandSeparator = u' ';
  platform::text::SetUserFormatSettings(settings);
  ASSERT_TRUE(r.Prepare());
  XMLExport e;
  const String file = dir.File(u"cells.xls");
  const bool exported = RunExport(r, e, file);
  // The settings are shared by the whole process, so they are put back before the ASSERT below,
  // which returns from the test on failure.
  platform::text::SetUserFormatSettings(saved);
  ASSERT_TRUE(exported);
  const std::string xml = FileText(file);
  // The declaration has 21 characters and CR LF adds two, hence 23.
  EXPECT_EQ(xml.substr(0, 23), "<?xml version=\"1.0\"?>\r\n");
  EXPECT_NE(xml.find("<?rp-application created=\"RavaVodavi\"?>\r\n"), std::string::npos);
  // Underline follows Bold directly, which also proves that no Italic or StrikeThrough attribute
  // was written between them.
  EXPECT_NE(xml.find("ss:Bold=\"1\" ss:Underline=\"Single\"/>\r\n"), std::string::npos) << xml;
  // Bottom stands right after Left, so the sides missing from the frame type, Right and Top,
  // produce no Border element.
  EXPECT_NE(xml.find("<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\" "
                     "ss:Color=\"#000000\"/>\r\n<Border ss:Position=\"Bottom\""),
            std::string::npos);
  EXPECT_NE(xml.find("<Interior ss:Color=\"#FFFFFF\" ss:Pattern=\"Solid\"/>"), std::string::npos);
  EXPECT_NE(
      xml.find("ss:Horizontal=\"Right\" ss:Vertical=\"Top\" ss:WrapText=\"1\" ss:Rotate=\"90\"/>"),
      std::string::npos);
  EXPECT_NE(xml.find("<NumberFormat ss:Format=\"#,##0.0\"/>"), std::string::npos);
  EXPECT_NE(xml.find("ss:MergeAcross=\"2\" ss:MergeDown=\"1\""), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"String\">merged &amp; &lt;x&gt;</Data>"), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"String\">tab&#9;lf&#10;cr&#10;bell</Data>"),
            std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">1234.50</Data>"), std::string::npos) << xml;
  EXPECT_EQ(Count(xml, "<Worksheet "), 1u);
  EXPECT_NE(xml.find("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\">"),
            std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 13), "</Workbook>\r\n");
}

TEST(XMLExportTest, FormatsAndOptions) {
  // The digits between the point and the last letter give the decimals: "2" in "%2.2f" yields two
  // zeros.
  EXPECT_EQ(XMLExport::NumberFormat(u"%2.2f"), u"0.00");
  EXPECT_EQ(XMLExport::NumberFormat(u"%g"), u"0.##");
  EXPECT_EQ(XMLExport::NumberFormat(u"%3.1n"), u"#,##0.0");
  EXPECT_EQ(XMLExport::NumberFormat(u"%m"), u"#,##0.00");
  // The last character is no known letter, but the E marks an exponent format, which passes
  // through unchanged. "%x" below has neither and gets the default.
  EXPECT_EQ(XMLExport::NumberFormat(u"0.00E+00"), u"0.00E+00");
  EXPECT_EQ(XMLExport::NumberFormat(u"%x"), u"#,##0.00");
  XMLExport e;
  // Setting the row count also switches Split, in both directions: 50 selects the split by rows
  // and 0 turns splitting off.
  e.SetRowsCount(50);
  EXPECT_EQ(e.Split, SplitToSheet::ssRowsCount);
  e.SetRowsCount(0);
  EXPECT_EQ(e.Split, SplitToSheet::ssNotSplit);
  // SplitType is handled by the export's own helper and takes short words, while Creator falls
  // through to the general property code.
  e.GetRTTIHelper().SetProp(u"SplitType", u"string", u"printonprev");
  EXPECT_EQ(e.Split, SplitToSheet::ssPrintOnPrev);
  e.GetRTTIHelper().SetProp(u"Creator", u"string", u"me");
  EXPECT_EQ(e.Creator, u"me");
  EXPECT_EQ(e.GetExportType(ExportType::fretExportType), u"xls");
  EXPECT_EQ(e.GetExportType(ExportType::fretExportName), u"xml");
  // No file name and no stream were given, so Start refuses before it creates the matrix.
  EXPECT_FALSE(e.Start());
}

// One page of 120 rows split by 50 rows; pages named A, B, A split by page; a page printed
// on the previous one keeps its worksheet.
TEST(XMLExportTest, SplitModes) {
  test::TempDir dir;
  {
    EngineReport r;
    auto* md = r.AddBand<MasterData>(u"MD", 0, 5);
    md->SetRowCount(120);
    // The 120 bands of height 5 take 600 units, and the page count asserted below confirms that
    // they stay on one page. All splitting here thus comes from the row limit.
    Memo(r, md, u"M", 0, 0, 100, 5, u"[Line#]");
    ASSERT_TRUE(r.Prepare());
    ASSERT_EQ(r.Pages().Count(), 1);
    XMLExport e;
    e.SetRowsCount(50);
    ASSERT_TRUE(RunExport(r, e, dir.File(u"rows.xls")));
    const std::string xml = FileText(dir.File(u"rows.xls"));
    EXPECT_EQ(Count(xml, "<Worksheet "), 3u) << xml.substr(0, 3000);
    EXPECT_NE(xml.find("<Worksheet ss:Name=\"Page1\">"), std::string::npos);
    EXPECT_NE(xml.find("<Worksheet ss:Name=\"UnnamedPage_1\">"), std::string::npos);
    EXPECT_NE(xml.find("<Worksheet ss:Name=\"UnnamedPage_2\">"), std::string::npos);
    // Break rows count from the top of their own worksheet, so the breaks after rows 50 and 100 of
    // the grid both read 50. The last sheet, with 20 rows, has none.
    EXPECT_EQ(Count(xml, "<Row>50</Row>"), 2u);
    // 50, 50 and 20 rows (each Row element of the cells starts with ss:Height).
    const size_t second = xml.find("UnnamedPage_1"), third = xml.find("UnnamedPage_2");
    EXPECT_EQ(Count(xml.substr(0, second), "<Row ss:Height"), 50u);
    EXPECT_EQ(Count(xml.substr(second, third - second), "<Row ss:Height"), 50u);
    EXPECT_EQ(Count(xml.substr(third), "<Row ss:Height"), 20u);
  }
  // Pages named A, B, A (the second printed on the previous page when asked).
  auto threePages = [](EngineReport& r, bool bOnPrevious) {
    r.page->SetName(u"A");
    auto add = [&](ReportPage* page, const char16_t* name) {
      auto* md = r.AddBand<MasterData>((String(name) + u"MD").c_str(), 0, 20, page);
      md->SetRowCount(1);
      Memo(r, md, (String(name) + u"M").c_str(), 0, 0, 100, 20, name);
    };
    add(r.page, u"A1");
    auto* b = new ReportPage(r.report.get());
    b->SetName(u"B");
    b->PrintOnPreviousPage = bOnPrevious;
    add(b, u"B1");
    auto* again = new ReportPage(r.report.get());
    // The page names differ, but firstLetter cuts both A and A2 to "A", so the sheet names repeat.
    again->SetName(u"A2");
    add(again, u"A2");
  };
  // Has the signature of OnGenerateSheetName; the page index is not used.
  auto firstLetter = [](const String& name, int32_t) { return name.substr(0, 1); };
  {
    EngineReport r;
    threePages(r, false);
    ASSERT_TRUE(r.Prepare());
    XMLExport pages;
    pages.Split = SplitToSheet::ssRPages;
    pages.OnGenerateSheetName = firstLetter;
    ASSERT_TRUE(RunExport(r, pages, dir.File(u"pages.xls")));
    const std::string xml = FileText(dir.File(u"pages.xls"));
    EXPECT_EQ(Count(xml, "<Worksheet "), 3u);
    // Sheet names must be unique within a workbook, so the second "A" gets a number.
    EXPECT_NE(xml.find("<Worksheet ss:Name=\"A (2)\">"), std::string::npos) << xml;
    // Exports the same prepared report again. Turning EmptyLines off also turns the page breaks
    // off in Start.
    XMLExport noBreaks;
    noBreaks.EmptyLines = false;
    ASSERT_TRUE(RunExport(r, noBreaks, dir.File(u"nobreaks.xls")));
    EXPECT_EQ(FileText(dir.File(u"nobreaks.xls")).find("<PageBreaks"), std::string::npos);
  }
  EngineReport r;
  threePages(r, true);
  ASSERT_TRUE(r.Prepare());
  XMLExport previous;
  // Page B stays on the sheet of A because of its flag, so its name must never show up as a
  // worksheet.
  previous.Split = SplitToSheet::ssPrintOnPrev;
  previous.OnGenerateSheetName = firstLetter;
  ASSERT_TRUE(RunExport(r, previous, dir.File(u"previous.xls")));
  const std::string xml = FileText(dir.File(u"previous.xls"));
  EXPECT_EQ(xml.find("ss:Name=\"B\""), std::string::npos) << xml;
}

// Without any bands the row loop has nothing to write, yet one worksheet is still opened and
// closed, so the file stays complete.
TEST(XMLExportTest, AnEmptyReportIsAWholeWorkbook) {
  test::TempDir dir;
  EngineReport r;
  ASSERT_TRUE(r.Prepare());
  XMLExport e;
  ASSERT_TRUE(RunExport(r, e, dir.File(u"empty.xls")));
  const std::string xml = FileText(dir.File(u"empty.xls"));
  EXPECT_EQ(Count(xml, "<Worksheet "), 1u);
  EXPECT_NE(xml.find("</Table>\r\n<WorksheetOptions"), std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 13), "</Workbook>\r\n");
}

// The workbook is well-formed XML and LibreOffice converts it to CSV with the cell texts.
TEST(XMLExportTest, PeersOpenTheWorkbook) {
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 40);
  md->SetRowCount(1);
  // The accented letter checks the UTF-8 output and the ampersand checks the escaping, both
  // through a foreign reader.
  Memo(r, md, u"A", 0, 0, 100, 20, u"Caf\u00E9 & co");
  MemoView* n = Memo(r, md, u"B", 100, 0, 100, 20, u"12.5");
  n->DisplayFormat().Kind = FormatKind::Numeric;
  // At 200 wide the memo spans both columns, so the CSV shows "wide" followed by an empty second
  // field.
  Memo(r, md, u"C", 0, 20, 200, 20, u"wide");
  ASSERT_TRUE(r.Prepare());
  XMLExport e;
  const String file = dir.File(u"peer.xml");
  ASSERT_TRUE(RunExport(r, e, file));
  std::string out;
  if (!test::FindProgram("xmllint").empty())
    EXPECT_EQ(test::RunProgram({"xmllint", "--noout", core::U8(file)}, out), 0) << out;
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // A private profile directory keeps the run apart from the user's own LibreOffice. The input
  // filter is named outright, so the format is not left to detection, and 44 and 34 are the
  // character codes of the comma and the double quote.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--infilter=MS Excel 2003 XML", "--convert-to",
                              "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(file)},
                             out),
            0)
      << out;
  EXPECT_EQ(FileText(dir.File(u"out/peer.csv")), "Caf\xC3\xA9 & co,12.5\nwide,\n");
}

}  // namespace
}  // namespace qv::report
