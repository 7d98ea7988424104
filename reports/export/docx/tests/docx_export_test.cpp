// The DOCX export: page tables with spacer rows, spans and vertical merges, the 63-column
// limit and its notice, pictures stored once, hyperlinks per paragraph, section breaks and
// orientation, objects mode frames and watermarks, and peers reading the documents.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/components/string_list.h"
#include "platform/graphics/graphic.h"
#include "reports/export/docx/docx_export.h"
#include "reports/export/ooxml/tests/package_parts.h"
#include "reports/model/options/report_options.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/views/fills_frames.h"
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
using ooxmltest::CountMarkup;
using ooxmltest::PackageParts;

// Builds small reports in memory, exports them to DOCX files in a temporary folder and searches
// the unpacked XML parts for exact markup. BuildDocxReport supplies the two-page report that two
// of the tests share, and ExportDocx runs the export and returns the parts by name, so a test
// prepares its report first, then exports, then checks. The last test hands the files to outside
// programs and looks for the texts in what they read. The script library is registered once, by
// the initializer of this constant.
const bool kDocxLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Dialog and progress are turned off so that the export runs unattended. The report must be
// prepared already. A failed export is recorded without ending the test, and the package is still
// read from the file.
PackageParts ExportDocx(EngineReport& r, const String& file,
                        DOCXExportType type = DOCXExportType::qeTable) {
  DOCXExport e;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.ExportType = type;
  e.SetFileName(file);
  EXPECT_TRUE(r.report->Export(e));
  return ooxmltest::ReadPackageParts(file);
}

// The bitmap has the size of the view and nothing is drawn into it, so pictures made here have
// equal content. The check that a repeated picture is stored once depends on this.
PictureView* AddDocxPicture(Band* band, const char16_t* name, long double left) {
  auto* picture = new PictureView(band);
  picture->SetName(name);
  picture->SetBounds(left, 0, 40, 30);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(40, 30);
  picture->GetPicture().TakeGraphic(std::move(bitmap));
  return picture;
}

// A first page of a tall memo beside three short ones, a wide memo, a memo with a link on
// two paragraphs and the same picture twice, 10 pixels below the top margin; a second,
// landscape page.
void BuildDocxReport(EngineReport& r) {
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 140);
  r.AddText(title, u"Tall", u"tall")->SetBounds(0, 10, 100, 60);
  // The tops are 10, 30 and 50 with a height of 20, so together the three cover 10 to 70, just the
  // height of the tall memo. That splits the tall memo over three table rows.
  for (int i = 0; i < 3; ++i)
    r.AddText(title, (u"Short" + core::IntToStr(i)).c_str(), u"short")
        ->SetBounds(100, 10 + i * 20, 100, 20);
  // Markup characters in the text show whether the export escapes it.
  r.AddText(title, u"Wide", u"wide & <wider>")->SetBounds(0, 70, 200, 20);
  MemoView* link = r.AddText(title, u"Link", u"first paragraph\r\nsecond paragraph");
  link->SetBounds(0, 90, 200, 40);
  link->SetParagraphGap(4);
  link->GetHyperlink().Kind = HyperlinkKind::URL;
  // The ampersand and the quotes have to reach the Target attribute of the relationship escaped.
  link->GetHyperlink().Value = u"http://example.com/?a=1&b=\"2\"";
  auto* pictures = r.AddBand<MasterData>(u"Pictures", 160, 40);
  pictures->SetRowCount(1);
  // The picture edges at 40 and 140 cut the table's columns too: with 0, 100 and 200 they give
  // four columns, so the tall and the short memos span two each and the wide one four.
  AddDocxPicture(pictures, u"P1", 0);
  AddDocxPicture(pictures, u"P2", 100);
  auto* second = new ReportPage(r.report.get());
  second->SetName(u"Second");
  second->SetOrientation(PrinterOrientation::poLandscape);
  auto* band = r.AddBand<ReportTitle>(u"Title2", 0, 20, second);
  // Two characters outside ASCII, two and three bytes long in UTF-8; the peer test looks for those
  // bytes.
  r.AddText(band, u"Last", u"landscape \u00E9\u4E2D");
}

TEST(DOCXExportTest, TablesSpansSectionsPicturesAndLinks) {
  (void)kDocxLibrary;
  test::TempDir dir;
  EngineReport r;
  BuildDocxReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 2);
  PackageParts parts = ExportDocx(r, dir.File(u"table.docx"));
  const std::string& doc = parts["word/document.xml"];
  EXPECT_EQ(CountMarkup(doc, "<w:tbl>"), 2u);
  // The first table starts 10 pixels below the top margin: a spacer row of 150.
  EXPECT_NE(doc.find("<w:trHeight w:hRule=\"exact\" w:val=\"150\"/></w:trPr><w:tc>"),
            std::string::npos)
      << doc.substr(0, 3000);
  // The tall memo opens one vertical merge and continues it in the next two rows. Its text stands
  // in the opening cell alone, hence the single match below.
  EXPECT_EQ(CountMarkup(doc, "<w:vMerge w:val=\"restart\"/>"), 1u);
  EXPECT_EQ(CountMarkup(doc, "<w:vMerge/>"), 2u);
  EXPECT_EQ(CountMarkup(doc, ">tall<"), 1u);
  EXPECT_NE(doc.find("<w:gridSpan w:val=\"2\"/>"), std::string::npos);
  EXPECT_NE(doc.find(">wide &amp; &lt;wider&gt;<"), std::string::npos);
  // One section break between the pages, the second page's section at the end.
  EXPECT_EQ(CountMarkup(doc, "<w:sectPr>"), 2u);
  // The last section belongs to the second page. The first landscape mark of the whole document
  // must also be the first one after this position, which proves that the portrait page has none.
  const size_t last = doc.rfind("<w:sectPr>");
  EXPECT_NE(doc.find("w:orient=\"landscape\"", last), std::string::npos);
  EXPECT_EQ(doc.find("w:orient=\"landscape\""), doc.find("w:orient=\"landscape\"", last));
  // The search starts 300 characters before the last section, where a paragraph one point high (20
  // twentieths) is expected.
  EXPECT_NE(doc.find("<w:spacing w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>", last - 300),
            std::string::npos);
  // Two paragraphs of one link: two hyperlinks with their own relationships.
  const std::string& rels = parts["word/_rels/document.xml.rels"];
  EXPECT_NE(doc.find("<w:hyperlink r:id=\"rURLId1\">"), std::string::npos);
  EXPECT_NE(doc.find("<w:hyperlink r:id=\"rURLId2\">"), std::string::npos);
  EXPECT_EQ(CountMarkup(rels, "TargetMode=\"External\""), 2u);
  EXPECT_NE(rels.find("Target=\"http://example.com/?a=1&amp;b=&quot;2&quot;\""), std::string::npos)
      << rels;
  // The same picture twice: stored once and related once.
  int media = 0;
  // Finding the folder at position 0 is a prefix test, so the sum counts the stored pictures.
  for (const auto& [name, data] : parts) media += name.rfind("word/media/", 0) == 0 ? 1 : 0;
  EXPECT_EQ(media, 1);
  EXPECT_EQ(parts.count("word/media/image1.png"), 1u);
  EXPECT_EQ(CountMarkup(rels, "relationships/image\""), 1u);
  EXPECT_EQ(CountMarkup(doc, "<a:blip r:embed=\"picId1\"/>"), 2u);
  for (const char* part : {"word/styles.xml", "word/fontTable.xml", "word/settings.xml",
                           "docProps/app.xml", "docProps/core.xml", "[Content_Types].xml"})
    EXPECT_EQ(parts.count(part), 1u) << part;

  // The markup checks come first because they need no outside program. An empty result below means
  // that no part was rejected.
  const std::string xmllint = test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  EXPECT_EQ(ooxmltest::RejectedXmlParts(parts, xmllint, dir.Path()), "");
}

TEST(DOCXExportTest, ColumnsBeyondTheLimitAreReported) {
  test::TempDir dir;
  EngineReport r;
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 20);
  // Seventy memos side by side give 70 columns, seven over the limit. Counted from 0, c62 is the
  // 63rd and last one kept and c63 the first one left out.
  for (int i = 0; i < 70; ++i) {
    MemoView* m = r.AddText(title, (u"C" + core::IntToStr(i)).c_str(), u"c" + core::IntToStr(i));
    m->SetBounds(i * 30, 0, 30, 20);  // past the page's width: still exported
  }
  ASSERT_TRUE(r.Prepare());
  PackageParts parts = ExportDocx(r, dir.File(u"wide.docx"));
  const std::string& doc = parts["word/document.xml"];
  EXPECT_NE(doc.find(">c62<"), std::string::npos) << doc;
  EXPECT_EQ(doc.find(">c63<"), std::string::npos);
  // Cells stop at the limit while the grid still declares all 70 columns.
  EXPECT_EQ(CountMarkup(doc, "<w:tc>"), 63u);
  EXPECT_EQ(CountMarkup(doc, "<w:gridCol "), 70u);
  const platform::components::StringList& errors = r.report->Errors();
  ASSERT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.Strings(0), u"Columns beyond 63 were left out on pages 1");
}

TEST(DOCXExportTest, ObjectsModeFramesAndWatermarks) {
  test::TempDir dir;
  EngineReport r;
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 100);
  MemoView* boxed = r.AddText(title, u"Boxed", u"boxed");
  boxed->SetBounds(0, 0, 100, 20);
  // Four sides can be the rectangle's own stroke. A single side cannot, so the other memo is
  // expected as a rectangle without stroke plus a line.
  boxed->GetFrame().SetTyp({FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
  MemoView* side = r.AddText(title, u"Side", u"one side");
  side->SetBounds(0, 30, 100, 20);
  side->GetFrame().SetTyp({FrameType::Left});
  AddDocxPicture(title, u"Pic", 120);
  ASSERT_TRUE(r.Prepare());
  PackageParts parts = ExportDocx(r, dir.File(u"objects.docx"), DOCXExportType::qeObjects);
  const std::string& doc = parts["word/document.xml"];
  EXPECT_EQ(doc.find("<w:tbl>"), std::string::npos);
  EXPECT_NE(doc.find("<v:rect id=\"Boxed\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("stroked=\"t\""), std::string::npos);
  EXPECT_NE(doc.find("<v:rect id=\"Side\""), std::string::npos);
  EXPECT_EQ(CountMarkup(doc, "stroked=\"f\""), 2u);  // the side memo and the picture
  // This one line is the left side of the Side memo; the Boxed memo needs none.
  EXPECT_EQ(CountMarkup(doc, "<v:shape type=\"#_x0000_t32\""), 1u);
  EXPECT_NE(doc.find("<v:fill r:id=\"picId1\" o:title=\"1\""), std::string::npos);
  EXPECT_EQ(parts.count("word/media/image1.png"), 1u);

  // A text watermark in table mode: placed shapes in a paragraph of their own.
  EngineReport w;
  r.AddText(w.AddBand<ReportTitle>(u"T", 0, 20), u"Body", u"body");
  ASSERT_TRUE(w.Prepare());
  // The mark is added to the prepared pages, so this has to follow Prepare.
  Watermark* mark = w.Pages().Watermarks().Add();
  mark->TextSettings().SetText(u"DRAFT");
  mark->VisibilityTypes = {VisibilityType::Preview, VisibilityType::Print, VisibilityType::Export};
  PackageParts marked = ExportDocx(w, dir.File(u"marked.docx"));
  const std::string& withMark = marked["word/document.xml"];
  const size_t shape = withMark.find("DRAFT");
  ASSERT_NE(shape, std::string::npos) << withMark;
  // The last rectangle opened before the text is the one that holds it, and it must precede the
  // page's table.
  EXPECT_LT(withMark.rfind("<v:rect", shape), withMark.find("<w:tbl>"));
}

TEST(DOCXExportTest, PeersReadTheDocument) {
  test::TempDir dir;
  EngineReport r;
  BuildDocxReport(r);
  ASSERT_TRUE(r.Prepare());
  ExportDocx(r, dir.File(u"peer.docx"));
  ExportDocx(r, dir.File(u"objects.docx"), DOCXExportType::qeObjects);
  const std::string soffice = test::FindProgram("soffice");
  const std::string pdftotext = test::FindProgram("pdftotext");
  if (soffice.empty() || pdftotext.empty())
    QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  std::string out;
  // A profile inside the temporary folder keeps the conversion apart from an office already
  // running and from the user's settings.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"p"));
  ASSERT_EQ(
      test::RunProgram({soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8",
                        "--outdir", core::U8(dir.File(u"out")), core::U8(dir.File(u"peer.docx"))},
                       out),
      0)
      << out;
  // Text boxes are not part of a text export: the placed shapes are read from a PDF.
  ASSERT_EQ(test::RunProgram({soffice, profile, "--headless", "--convert-to", "pdf", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"objects.docx"))},
                             out),
            0)
      << out;
  ASSERT_EQ(test::RunProgram({pdftotext, core::U8(dir.File(u"out/objects.pdf")),
                              core::U8(dir.File(u"out/objects.txt"))},
                             out),
            0)
      << out;
  // Both modes must give the same texts, one through the text filter and one through the PDF.
  for (const char16_t* name : {u"out/peer.txt", u"out/objects.txt"}) {
    std::ifstream in(core::U8(dir.File(name)), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* expected :
         {"tall", "short", "wide & <wider>", "first paragraph", "second paragraph", "landscape"})
      EXPECT_NE(text.find(expected), std::string::npos)
          << core::U8(name) << ": " << expected << "\n"
          << text;
    EXPECT_NE(text.find("\xC3\xA9"), std::string::npos) << text;
    EXPECT_NE(text.find("\xE4\xB8\xAD"), std::string::npos) << text;
  }
  if (!test::HasPythonModule("docx")) QV_PEER_MISSING() << "python3-docx is not installed";
  const String script = dir.File(u"tables.py");
  // The unnamed stream is destroyed at the end of this statement, so the script is closed before
  // Python starts. Row 0 is the spacer, rows 1 to 3 belong to the tall memo and row 4 to the wide
  // one; the comparisons ask whether rows share one cell element.
  std::ofstream(core::U8(script)) << "import sys, docx\n"
                                     "d = docx.Document(sys.argv[1])\n"
                                     "t = d.tables[0]\n"
                                     "print(len(d.tables), len(t.rows))\n"
                                     "cells = [c.text for c in t.rows[1].cells]\n"
                                     "print('|'.join(cells))\n"
                                     "c = [r.cells[0]._tc for r in t.rows]\n"
                                     "print(c[1] is c[2] and c[1] is c[3], c[1] is c[4])\n";
  ASSERT_EQ(test::RunProgram(
                {"/usr/bin/python3", core::U8(script), core::U8(dir.File(u"peer.docx"))}, out),
            0)
      << out;
  // Two tables; below the spacer row the tall memo's cell spans three rows (the reader
  // gives the merged cell for each of them).
  EXPECT_EQ(out.substr(0, 2), "2 ") << out;
  // The reader repeats a spanned cell for each grid column it covers, so two memos appear as four
  // texts.
  EXPECT_NE(out.find("tall|tall|short|short"), std::string::npos) << out;
  EXPECT_NE(out.find("True False"), std::string::npos) << out;
}

}  // namespace
}  // namespace qv::report
