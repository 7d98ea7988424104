// A prepared report holding a rich text split across pages: the prepared-report file keeps
// each part, LibreOffice reads a part's RTF with its substituted values, the report printed
// to a file gives every word once and in order through pdftotext, its PDF export passes
// qpdf and pdftotext, and the CSV and XLSX exports give the text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "reports/export/pdf/pdf_export.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/xlsx/xlsx_export.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/objects/richtext/rich_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using enginetest::EngineReport;

const bool kRichReportRegistered = [] {
  script::library::RegisterScriptLibrary();
  RegisterRichTextObject();
  return true;
}();

constexpr int kRichReportWords = 300;

// A title band with a rich text of numbered words and two expressions, longer than a page.
RichView* AddLongRichText(EngineReport& r) {
  r.report->OnGetValue = [](const core::String& name, core::Variant& value) {
    if (name == u"Who") value = core::Variant(u"Zebulon");
    if (name == u"Sum") value = core::Variant(4711);
  };
  Band* title = r.AddBand<ReportTitle>(u"Title", 0, 40);
  title->Stretched = true;
  auto* view = new RichView(title);
  view->SetName(u"Rich1");
  view->SetBounds(0, 0, 400, 40);
  view->SetStretchMode(StretchMode::ActualHeight);
  std::string rtf = "{\\rtf1\\ansi\\fs28 Dear [Who], you owe [Sum].\\par ";
  for (int i = 0; i < kRichReportWords; ++i)
    rtf += "w" + std::to_string(i) + (i % 11 == 10 ? "\\par " : " ");
  rtf += "\\par}";
  view->LoadContent(std::vector<uint8_t>(rtf.begin(), rtf.end()));
  return view;
}

std::vector<RichView*> PrintedRichViews(PreviewPages& pages) {
  std::vector<RichView*> views;
  for (int32_t i = 0; i < pages.Count(); ++i)
    for (Component* c : pages.GetPage(i)->AllObjects())
      if (auto* v = dynamic_cast<RichView*>(c)) views.push_back(v);
  return views;
}

// Every numbered word appears once, in order, in the text (line ends as spaces).
void ExpectEveryWordOnceInOrder(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\f') c = ' ';
  text += ' ';
  size_t from = 0;
  for (int i = 0; i < kRichReportWords; ++i) {
    const std::string word = " w" + std::to_string(i) + " ";
    const size_t at = text.find(word, from);
    ASSERT_NE(at, std::string::npos) << word << " after " << from << ": " << text.substr(0, 300);
    EXPECT_EQ(text.find(word, at + 1), std::string::npos) << word;
    from = at + word.size() - 1;
  }
}

std::string FileText(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RichReportTest, SplitPartsSurviveThePreparedFileAndThePeersReadThem) {
  (void)kRichReportRegistered;
  test::TempDir dir;
  EngineReport r;
  AddLongRichText(r);
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  ASSERT_GT(r.Pages().Count(), 1);
  const std::vector<RichView*> printed = PrintedRichViews(r.Pages());
  ASSERT_GT(printed.size(), 1u);
  std::string all = " ";
  for (RichView* v : printed) all += core::U8(v->Text()) + " ";
  ExpectEveryWordOnceInOrder(all);
  EXPECT_NE(all.find("Dear Zebulon, you owe 4711."), std::string::npos);

  // The prepared-report file keeps each part's content.
  const String zrp = dir.File(u"rich.zrp");
  r.Pages().SaveToFile(zrp);
  EngineReport other;
  ASSERT_TRUE(other.Pages().LoadFromFile(zrp, true));
  const std::vector<RichView*> reread = PrintedRichViews(other.Pages());
  ASSERT_EQ(reread.size(), printed.size());
  for (size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(reread[i]->Text(), printed[i]->Text()) << i;

  // LibreOffice reads the first part's RTF with the values in place.
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const std::vector<uint8_t> part = printed[0]->ContentBytes();
  const String rtfFile = dir.Write(u"part.rtf", std::string(part.begin(), part.end()));
  std::string out;
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(rtfFile)},
                             out),
            0)
      << out;
  const std::string txt = FileText(dir.File(u"out/part.txt"));
  EXPECT_NE(txt.find("Dear Zebulon, you owe 4711."), std::string::npos) << txt;
  EXPECT_NE(txt.find("w0 w1"), std::string::npos) << txt;

  // Printed to a file, the split report gives every word once and in order.
  const std::string pdftotext = test::FindProgram("pdftotext");
  const std::string qpdf = test::FindProgram("qpdf");
  if (pdftotext.empty() || qpdf.empty()) QV_PEER_MISSING() << "poppler-utils or qpdf is missing";
  r.report->GetPrintOptions().ShowDialog = false;
  r.report->GetPrintOptions().PrnOutFileName = dir.File(u"printed.pdf");
  ASSERT_TRUE(r.Pages().Print());
  std::string text;
  ASSERT_EQ(test::RunProgram({pdftotext, core::U8(dir.File(u"printed.pdf")), "-"}, text), 0)
      << text;
  ExpectEveryWordOnceInOrder(" " + text);
  EXPECT_NE(text.find("Dear Zebulon, you owe 4711."), std::string::npos);

  // The PDF export of the same pages is a sound document of as many pages.
  PDFExport pdf;
  pdf.SetShowDialog(false);
  pdf.ShowProgress = false;
  pdf.SetFileName(dir.File(u"exported.pdf"));
  ASSERT_TRUE(r.report->Export(pdf));
  ASSERT_EQ(test::RunProgram({qpdf, "--check", core::U8(dir.File(u"exported.pdf"))}, out), 0)
      << out;
  ASSERT_EQ(test::RunProgram({qpdf, "--show-npages", core::U8(dir.File(u"exported.pdf"))}, out), 0);
  EXPECT_EQ(std::stoi(out), r.Pages().Count());
  // Its text is text, not outlines: every word once and in order, in fonts it embeds.
  std::string exported;
  ASSERT_EQ(test::RunProgram({pdftotext, core::U8(dir.File(u"exported.pdf")), "-"}, exported), 0)
      << exported;
  ExpectEveryWordOnceInOrder(" " + exported);
  EXPECT_NE(exported.find("Dear Zebulon, you owe 4711."), std::string::npos) << exported;
  const std::string pdffonts = test::FindProgram("pdffonts");
  if (pdffonts.empty()) QV_PEER_MISSING() << "pdffonts is not installed";
  ASSERT_EQ(test::RunProgram({pdffonts, core::U8(dir.File(u"exported.pdf"))}, out), 0) << out;
  int fonts = 0, embedded = 0;
  for (size_t at = out.find("Identity-H"); at != std::string::npos;
       at = out.find("Identity-H", at + 1)) {
    ++fonts;
    if (out.compare(out.find_first_not_of(' ', at + 10), 3, "yes") == 0) ++embedded;
  }
  EXPECT_GT(fonts, 0) << out;
  EXPECT_EQ(embedded, fonts) << out;
}

// The CSV export gives the rich text's plain text; the XLSX export makes it its cell's text,
// its runs' formatting in the shared string, which LibreOffice reads back as the cell.
TEST(RichReportTest, CsvAndXlsxGiveTheTextAndXlsxItsRuns) {
  test::TempDir dir;
  EngineReport r;
  r.report->OnGetValue = [](const core::String& name, core::Variant& value) {
    if (name == u"Who") value = core::Variant(u"Ann");
  };
  Band* title = r.AddBand<ReportTitle>(u"Title", 0, 40);
  auto* view = new RichView(title);
  view->SetName(u"Rich1");
  view->SetBounds(0, 0, 300, 30);
  const std::string_view rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier "
      "New;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0\\fs20 {\\b Hello} [Who], {\\i\\cf1\\fs28 red} {\\f1 mono}x{\\super 2}\\par}";
  view->LoadContent(std::vector<uint8_t>(rtf.begin(), rtf.end()));
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  CSVExport csv;
  csv.SetShowDialog(false);
  csv.ShowProgress = false;
  csv.SetFileName(dir.File(u"rich.csv"));
  ASSERT_TRUE(r.report->Export(csv));
  const std::string text = FileText(dir.File(u"rich.csv"));
  EXPECT_NE(text.find("Hello Ann, red monox2"), std::string::npos) << text;
  EXPECT_EQ(text.find("rtf1"), std::string::npos) << text;

  XLSXExport xlsx;
  xlsx.SetShowDialog(false);
  xlsx.ShowProgress = false;
  xlsx.SetFileName(dir.File(u"rich.xlsx"));
  ASSERT_TRUE(r.report->Export(xlsx));
  const std::string python = "/usr/bin/python3";
  std::string out;
  if (test::RunProgram({python, "-c", "import zipfile"}, out) != 0)
    QV_PEER_MISSING() << "python3 is not installed";
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import zipfile,sys\n"
                              "z=zipfile.ZipFile(sys.argv[1])\n"
                              "print(any(n.startswith('xl/media/') for n in z.namelist()))\n"
                              "print(z.read('xl/sharedStrings.xml').decode())\n",
                              core::U8(dir.File(u"rich.xlsx"))},
                             out),
            0)
      << out;
  EXPECT_EQ(out.rfind("False\n", 0), 0u) << out;
  for (const char* run :
       {"<r><rPr><b/><sz val=\"10\"/><rFont val=\"Arial\"/></rPr><t "
        "xml:space=\"preserve\">Hello</t></r>",
        "<r><rPr><i/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/></rPr><t "
        "xml:space=\"preserve\">red</t></r>",
        "<rFont val=\"Courier New\"/></rPr><t xml:space=\"preserve\">mono</t>",
        "<vertAlign val=\"superscript\"/>"})
    EXPECT_NE(out.find(run), std::string::npos) << run << "\n" << out;

  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "csv", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"rich.xlsx"))},
                             out),
            0)
      << out;
  const std::string cells = FileText(dir.File(u"out/rich.csv"));
  EXPECT_NE(cells.find("Hello Ann, red monox2"), std::string::npos) << cells;
}

}  // namespace
}  // namespace qv::report
