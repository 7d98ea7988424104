// The PPTX export: slides and their size, shape ids through the presentation, colours
// or-ed with 010101, frame connectors, pictures stored once with hashing and related once
// per slide either way, valid XML, and LibreOffice reading the presentation.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "reports/export/ooxml/tests/package_parts.h"
#include "reports/export/pptx/pptx_export.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/shapes.h"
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

// The initializer runs once, when the test program starts, so the script library is registered
// before the tests prepare their reports. The first test names the constant only to mark it as
// used.
const bool kPptxLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Each call builds a new exporter, so no picture numbers or shape ids carry over from an earlier
// export. The dialog and the progress display are off so that it runs unattended. A failed export
// is recorded without stopping, and the package is still read.
PackageParts ExportPptx(EngineReport& r, const String& file, bool hashing = true) {
  PPTXExport e;
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.CalculatePictureHash = hashing;
  e.SetFileName(file);
  EXPECT_TRUE(r.report->Export(e));
  return ooxmltest::ReadPackageParts(file);
}

// Two pages: the second landscape, with a black memo framed on its left only, an empty
// memo, a double frame and the same shape twice.
void BuildPptxReport(EngineReport& r) {
  auto* title = r.AddBand<ReportTitle>(u"Title", 0, 100);
  MemoView* black = r.AddText(title, u"Black", u"black <text> & more");
  black->SetBounds(0, 0, 100, 20);
  // Both colours have zero channels, which makes the or with 010101 visible: 000000 becomes 010101
  // and 00FF00 becomes 01FF01.
  black->Font().SetColor(0x000000);
  black->SetColor(0x00FF00);
  black->GetFrame().SetTyp({FrameType::Left});
  MemoView* empty = r.AddText(title, u"Empty", u"");
  empty->SetBounds(0, 20, 100, 20);
  MemoView* doubled = r.AddText(title, u"Double", u"framed");
  doubled->SetBounds(0, 40, 100, 20);
  doubled->GetFrame().SetTyp({FrameType::Top});
  doubled->GetFrame().SetStyle(FrameStyle::Double);
  doubled->GetFrame().SetWidth(1);
  // The two shapes differ only in name and left edge, 110 and 160. Their size and colour match,
  // and so do those of the shape on the second page, so hashing can treat all three as one
  // picture.
  for (int i = 0; i < 2; ++i) {
    auto* shape = new ShapeView(title);
    shape->SetName(u"Shape" + core::IntToStr(i));
    shape->SetBounds(110 + i * 50, 0, 40, 30);
    shape->SetColor(0x0000FF);
  }
  auto* second = new ReportPage(r.report.get());
  second->SetName(u"Second");
  second->SetOrientation(PrinterOrientation::poLandscape);
  auto* band = r.AddBand<ReportTitle>(u"Title2", 0, 40, second);
  // The last two characters take two and three bytes in UTF-8, so the text also tests encoding
  // beyond ASCII.
  r.AddText(band, u"Last", u"last page \u00E9\u4E2D");
  auto* shape = new ShapeView(band);
  shape->SetName(u"Shape2");
  shape->SetBounds(110, 0, 40, 30);
  shape->SetColor(0x0000FF);
}

TEST(PPTXExportTest, SlidesShapesColoursAndConnectors) {
  (void)kPptxLibrary;
  test::TempDir dir;
  EngineReport r;
  BuildPptxReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 2);
  PackageParts parts = ExportPptx(r, dir.File(u"deck.pptx"));
  ASSERT_EQ(parts.count("ppt/slides/slide1.xml"), 1u);
  ASSERT_EQ(parts.count("ppt/slides/slide2.xml"), 1u);
  const std::string& presentation = parts["ppt/presentation.xml"];
  // Slide ids start at 256, the lowest value the format allows, and follow page order.
  EXPECT_NE(presentation.find("<p:sldId id=\"256\" r:id=\"rId1\"/><p:sldId id=\"257\" "
                              "r:id=\"rId2\"/>"),
            std::string::npos)
      << presentation;
  // The slide size is the last page's: landscape A4 at 12,000 EMU per pixel.
  const ReportPage* last = r.Pages().GetPage(1);
  EXPECT_NE(presentation.find(
                "<p:sldSz cx=\"" + std::to_string(static_cast<int64_t>(last->Width() * 12000)) +
                "\" cy=\"" + std::to_string(static_cast<int64_t>(last->Height() * 12000)) + "\""),
            std::string::npos)
      << presentation;
  // A landscape last page is what lets the size check above tell it from a portrait first page.
  EXPECT_GT(last->Width(), last->Height());

  const std::string& slide = parts["ppt/slides/slide1.xml"];
  // Black text and a green fill, each or-ed with 010101; the line colour is not.
  EXPECT_NE(slide.find("<a:srgbClr val=\"010101\" />"), std::string::npos) << slide;
  // The match runs on to the closing tag, so the fill must come last in the shape's properties,
  // with no outline after it. Frame sides are connectors of their own.
  EXPECT_NE(slide.find("<a:solidFill><a:srgbClr val=\"01FF01\"/></a:solidFill></p:spPr>"),
            std::string::npos);
  EXPECT_NE(slide.find("<a:t>black &lt;text&gt; &amp; more</a:t>"), std::string::npos);
  EXPECT_NE(slide.find("<a:t> </a:t>"), std::string::npos);  // the empty memo
  // The left side alone: one connector of width 0; the double top line of 1 pixel.
  EXPECT_EQ(CountMarkup(slide, "<p:cxnSp>"), 2u);
  EXPECT_NE(slide.find("name=\"Line2\"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr><a:xfrm>"
                       "<a:off x=\""),
            std::string::npos);
  // The left side of a memo 20 pixels high: 20 * 12,000 = 240,000, and the expected height is one
  // more.
  EXPECT_NE(slide.find("<a:ext cx=\"0\" cy=\"240001\"/>"), std::string::npos) << slide;
  // A double line of width 1 is expected at three pixel widths: 3 * 12,000 = 36,000.
  EXPECT_NE(slide.find("<a:ln w=\"36000\">"), std::string::npos);
  // Shape ids run through the presentation: the second slide goes on from the first.
  std::regex ids("<p:cNvPr id=\"(\\d+)\"");
  std::vector<int> seen;
  // The order of the names matters, as the ids of both slides go into one sequence. Id 1 is left
  // out. Were the second slide to start again at 2, the sequence would fall and the sort check
  // would fail.
  for (const char* name : {"ppt/slides/slide1.xml", "ppt/slides/slide2.xml"})
    for (auto it = std::sregex_iterator(parts[name].begin(), parts[name].end(), ids);
         it != std::sregex_iterator(); ++it)
      if (std::stoi((*it)[1]) != 1) seen.push_back(std::stoi((*it)[1]));
  // This must stop the test, since front() below is undefined on an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Sorting alone accepts equal neighbours; with this check the ids must rise strictly.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.front(), 2);

  const std::string xmllint = test::FindProgram("xmllint");
  // The program is looked for last, so the checks above run without it.
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  EXPECT_EQ(ooxmltest::RejectedXmlParts(parts, xmllint, dir.Path()), "");
}

TEST(PPTXExportTest, RepeatedPictureWithAndWithoutHashing) {
  test::TempDir dir;
  EngineReport r;
  BuildPptxReport(r);
  ASSERT_TRUE(r.Prepare());
  // The report is prepared once and exported in both modes, so hashing is the only difference that
  // can change the counts.
  for (bool hashing : {true, false}) {
    SCOPED_TRACE(hashing);
    PackageParts parts = ExportPptx(r, dir.File(hashing ? u"hash.pptx" : u"plain.pptx"), hashing);
    int media = 0;
    for (const auto& [name, data] : parts)
      if (name.rfind("ppt/media/", 0) == 0) {
        ++media;
        EXPECT_EQ(name.substr(name.size() - 4), ".png");
        // A PNG file begins with one non-text byte and then these three letters, hence the offset
        // of 1.
        EXPECT_EQ(data.substr(1, 3), "PNG");
      }
    // Three uses of one picture: stored once with hashing, three times without.
    EXPECT_EQ(media, hashing ? 1 : 3);
    const std::string& rels = parts["ppt/slides/_rels/slide1.xml.rels"];
    const std::string& slide = parts["ppt/slides/slide1.xml"];
    EXPECT_EQ(CountMarkup(slide, "<p:pic>"), 2u);
    // The slide shows two pictures in either mode. With hashing both share one relationship;
    // without it each has its own stored picture and relationship.
    EXPECT_EQ(CountMarkup(rels, "relationships/image\""), hashing ? 1u : 2u) << rels;
    // No Id twice in one part.
    std::regex id("Id=\"([^\"]+)\"");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(rels.begin(), rels.end(), id); it != std::sregex_iterator();
         ++it)
      EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
    // Relationships belong to a single slide, so the second slide needs its own even when hashing
    // finds the picture already stored.
    EXPECT_NE(parts["ppt/slides/_rels/slide2.xml.rels"].find("relationships/image\""),
              std::string::npos);
    EXPECT_NE(parts["[Content_Types].xml"].find("Extension=\"png\" ContentType=\"image/png\""),
              std::string::npos);
  }
}

TEST(PPTXExportTest, LibreOfficeShowsTheSlides) {
  test::TempDir dir;
  EngineReport r;
  BuildPptxReport(r);
  ASSERT_TRUE(r.Prepare());
  ExportPptx(r, dir.File(u"peer.pptx"));
  const std::string soffice = test::FindProgram("soffice");
  const std::string pdftotext = test::FindProgram("pdftotext");
  const std::string pdfinfo = test::FindProgram("pdfinfo");
  if (soffice.empty() || pdftotext.empty() || pdfinfo.empty())
    QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  std::string out;
  // A profile inside the temporary directory keeps the run apart from the user's settings and from
  // a LibreOffice already open. The converter names its result after the input, so peer.pptx gives
  // out/peer.pdf.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "pdf", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"peer.pptx"))},
                             out),
            0)
      << out;
  const std::string pdf = core::U8(dir.File(u"out/peer.pdf"));
  ASSERT_EQ(test::RunProgram({pdfinfo, pdf}, out), 0) << out;
  // The newline in the pattern keeps a count such as 20 from matching.
  EXPECT_TRUE(std::regex_search(out, std::regex("Pages:\\s+2\n"))) << out;
  ASSERT_EQ(test::RunProgram({pdftotext, pdf, "-"}, out), 0) << out;
  // The escaped characters must come back as plain text. The last two characters are searched for
  // separately, so a gap between them in the extracted text does no harm.
  for (const char* text : {"black <text> & more", "framed", "last page \xC3\xA9", "\xE4\xB8\xAD"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
}

}  // namespace
}  // namespace qv::report
