// The PDF view: a three-page document written through the PDF canvas, printed in parts by
// the engine (each part stored with only its pages, checked by qpdf, pdfinfo and
// pdftotext), fitted and turned pages, page ranges, drawing, options and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/canvas_pdf.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace gr = platform::graphics;
using enginetest::EngineReport;

// Runs during static initialization, so the class is registered before a test starts. The template
// round trip at the end depends on it, since the view there is read back from a stream.
const bool kPdfViewRegistered = [] {
  RegisterPDFViewObject();
  return true;
}();

// Blue sits in the high byte, so pure blue is 0xFF0000 and pure red is 0x0000FF. The value is
// compared directly with what the image canvas returns for a pixel.
constexpr uint32_t kPdfTestBlue = 0xFF0000;  // 0x00BBGGRR

// Three landscape pages of 300 x 150 points, each with its word and a blue band over its
// top half.
std::vector<uint8_t> ThreePagePdf() {
  core::MemoryStream out;
  {
    // The canvas lives in an inner block, so that it is finished and destroyed before the bytes
    // are taken from the stream it writes to.
    gr::PdfCanvas canvas(out, 300, 150);
    const char16_t* words[] = {u"Alpha", u"Bravo", u"Charlie"};
    for (int i = 0; i < 3; ++i) {
      // The constructor has already opened the first page at this size. A new page is needed for
      // the second and third words alone, otherwise the document would begin with a blank page.
      if (i > 0) canvas.NewPage(300, 150);
      gr::Brush blue;
      blue.Color = kPdfTestBlue;
      canvas.SetBrush(blue);
      canvas.FillRect({0, 0, 300, 75});
      platform::fonts::Font font;
      font.SetName(u"DejaVu Sans");
      font.SetSize(20);
      canvas.SetFont(font);
      gr::Brush clear;
      // The blue brush is replaced before the word is written, so the text in the white lower half
      // does not depend on the fill used for the band.
      clear.Style = gr::BrushStyle::Clear;
      canvas.SetBrush(clear);
      canvas.TextOut(20, 100, words[i]);
    }
    canvas.Finish();
  }
  return out.Data();
}

// Built once, on first use, and shared by the tests. Later comparisons with a stored document rely
// on these being the very same bytes.
const std::vector<uint8_t>& Fixture() {
  static const std::vector<uint8_t> bytes = ThreePagePdf();
  return bytes;
}

// The range is set before the load, so the one load below already reads with it. The view is
// created with the given owner, and the tests do not delete it themselves.
PDFView* NewLoadedView(Component* owner, const String& range = {}) {
  auto* view = new PDFView(owner);
  view->SetPagesRange(range);
  core::MemoryStream stream(Fixture());
  view->LoadPDFFromStream(stream);
  return view;
}

// Every PDF view of the prepared pages, in page order.
std::vector<PDFView*> PrintedViews(EngineReport& r) {
  std::vector<PDFView*> views;
  for (int32_t i = 0; i < r.Pages().Count(); ++i)
    for (Component* c : r.Pages().GetPage(i)->AllObjects())
      if (auto* v = dynamic_cast<PDFView*>(c)) views.push_back(v);
  return views;
}

// Built from iterators, not from a C string, so zero bytes inside the PDF do not cut it short.
std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Checks each printed part twice: through the view's own document, then through the three external
// programs. If one of the programs is not installed, the external half is skipped and the rest of
// the test still counts.
TEST(PDFViewTest, PartsHoldTheirOwnPagesAndPassThePeers) {
  (void)kPdfViewRegistered;
  struct Case {
    StretchMode Stretch;
    DetailStretchMode Detail;
    String Range;
    // One entry for each part expected, with a blank between the words of its pages. "Bravo
    // Charlie" therefore means one part of two pages.
    std::vector<std::string> Parts;  // the words of each stored part
  };
  // Without stretching, the first page alone is printed, and nothing continues. The range "3, 1"
  // shows that pages come in the order written, with a blank after the comma accepted.
  const Case cases[] = {
      {StretchMode::ActualHeight,
       DetailStretchMode::pdOneToOneStrongStretch,
       u"",
       {"Alpha", "Bravo", "Charlie"}},
      {StretchMode::DontStretch, DetailStretchMode::pdOneToOneStrongStretch, u"", {"Alpha"}},
      // The stored parts are read without the range: the part of pages 2 and 3 keeps both.
      {StretchMode::ActualHeight,
       DetailStretchMode::pdManyToOneNormalize,
       u"2-3",
       {"Bravo Charlie"}},
      {StretchMode::ActualHeight,
       DetailStretchMode::pdOneToOneNormalize,
       u"3, 1",
       {"Charlie", "Alpha"}},
  };
  const std::string qpdf = test::FindProgram("qpdf");
  const std::string pdftotext = test::FindProgram("pdftotext");
  const std::string pdfinfo = test::FindProgram("pdfinfo");
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Range) + " mode " + std::to_string(static_cast<int>(c.Detail)));
    EngineReport r;
    Band* title = r.AddBand<ReportTitle>(u"Title", 0, 400);
    title->Stretched = true;
    PDFView* view = NewLoadedView(title, c.Range);
    view->SetName(u"PDF1");
    view->SetBounds(0, 0, 600, 400);
    view->SetStretchMode(c.Stretch);
    view->SetDetailStretchMode(c.Detail);
    // A copy, because MemoryPDF returns a reference to bytes that are replaced while the parts are
    // drawn. A reference would compare the document with itself after the run.
    const std::vector<uint8_t> stored = view->MemoryPDF();
    ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
    // The template keeps its document after the run.
    auto* after = dynamic_cast<PDFView*>(r.report->FindObject(u"PDF1"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->MemoryPDF(), stored);
    const std::vector<PDFView*> printed = PrintedViews(r);
    // Must stop the test on a mismatch, as the loop below uses the index of a printed view to read
    // the expected parts.
    ASSERT_EQ(printed.size(), c.Parts.size());
    for (size_t i = 0; i < printed.size(); ++i) {
      SCOPED_TRACE(i);
      const std::string& words = c.Parts[i];
      const int32_t pages = 1 + static_cast<int32_t>(std::count(words.begin(), words.end(), ' '));
      EXPECT_EQ(printed[i]->PDFDocument().PageCount(), pages);
      EXPECT_EQ(printed[i]->PDFDocument().ErrorText(), u"");
      if (qpdf.empty() || pdftotext.empty() || pdfinfo.empty()) continue;
      const test::TempDir dir;
      const std::string file = core::U8(dir.Write(u"part.pdf", AsText(printed[i]->MemoryPDF())));
      std::string log, text, info;
      EXPECT_EQ(test::RunProgram({"qpdf", "--check", file}, log), 0) << log;
      ASSERT_EQ(test::RunProgram({"pdfinfo", file}, info), 0);
      // The label is six characters long, so the number is parsed from six past its start; stoi
      // skips the blanks between them.
      const size_t line = info.find("Pages:");
      ASSERT_NE(line, std::string::npos) << info;
      EXPECT_EQ(std::stoi(info.substr(line + 6)), pages) << info;
      ASSERT_EQ(test::RunProgram({"pdftotext", file, "-"}, text), 0);
      size_t at = 0;
      // Walks the words and searches for each from where the previous one was found, so the page
      // order is checked too. For "Bravo Charlie", 13 characters, from goes 0, 6, 14 and the loop
      // ends. A word not found leaves at at npos, which makes the following words fail as well.
      for (size_t from = 0; from <= words.size();) {
        const size_t end = std::min(words.find(' ', from), words.size());
        const std::string word = words.substr(from, end - from);
        at = text.find(word, at);
        EXPECT_NE(at, std::string::npos) << word << " in " << text;
        from = end + 1;
      }
    }
  }
}

// Plays the engine's part by hand: BeforePrint, the saved height, one DrawPart for each part while
// HasNextDataPart agrees, then AfterPrint. Two pages take 2 x 150 = 300 of the 400 available; a
// third would need 450.
TEST(PDFViewTest, ManyToOneCollectsWhatFitsAndTheLastPartShrinks) {
  Report report;
  PDFView* view = NewLoadedView(new ReportPage(&report));
  view->SetDetailStretchMode(DetailStretchMode::pdManyToOneNormalize);
  view->SetStretchMode(StretchMode::ActualHeight);
  view->SetBounds(0, 0, 300, 400);
  view->BeforePrint();
  view->SetSaveHeight(400);
  // Pages fitted to 300 x 150: two fit into 400, the third goes to the next part.
  view->DrawPart();
  // A separate document opens the stored bytes, so the count is what the part itself holds, not
  // what the view has open.
  PdfDocument part;
  part.LoadFromBytes(view->MemoryPDF(), u"", u"");
  EXPECT_EQ(part.PageCount(), 2);
  EXPECT_TRUE(view->HasNextDataPart(0));
  view->DrawPart();
  part.LoadFromBytes(view->MemoryPDF(), u"", u"");
  EXPECT_EQ(part.PageCount(), 1);
  EXPECT_FALSE(view->HasNextDataPart(0));
  // The last part shrinks to its one page: 150 of 400.
  EXPECT_EQ(view->GetLastShiftAmount(400), 400 - 400 + (150 - 400));
  // AfterPrint must bring back the whole document, because each DrawPart has replaced the stored
  // bytes with its own pages.
  view->AfterPrint();
  part.LoadFromBytes(view->MemoryPDF(), u"", u"");
  EXPECT_EQ(part.PageCount(), 3);
}

TEST(PDFViewTest, FittingKeepsTheRatioAndAutoRotationTurns) {
  struct Case {
    DetailStretchMode Mode;
    int32_t Rotation;
    core::Rect Expected;
    bool Turned;
  };
  // The smaller of the two scales wins. Upright, 300 x 150 in 200 x 400 gives 200/300 against
  // 400/150, so the result is 200 x 100. As 150 x 300, both scales are 4/3 and the rectangle is
  // filled exactly.
  const Case cases[] = {
      // A landscape page in a portrait rectangle: the width kept, half as high.
      {DetailStretchMode::pdOneToOneNormalize, 0, {0, 0, 200, 100}, false},
      // Turned by a quarter: portrait 150 x 300 fills the height.
      {DetailStretchMode::pdOneToOneNormalizeAutoRotation, 0, {0, 0, 200, 400}, true},
      // A page rotated by 90 degrees is portrait already: no turn, the height filled.
      {DetailStretchMode::pdOneToOneNormalizeAutoRotation, 90, {0, 0, 200, 400}, false},
  };
  for (const Case& c : cases) {
    Report report;
    PDFView* view = NewLoadedView(new ReportPage(&report));
    view->SetDetailStretchMode(c.Mode);
    view->SetRotation(c.Rotation);
    core::Rect r{0, 0, 200, 400};
    // The arguments go left, top, bottom, right, while the rectangle's own order puts right before
    // bottom. They are all int32_t references, so a swapped pair would still compile.
    EXPECT_EQ(view->FitPageRect(r.Left, r.Top, r.Bottom, r.Right), c.Turned);
    EXPECT_EQ(r, c.Expected) << r.Right << " x " << r.Bottom;
  }
}

// The same shrinking with one page to a part: a 300 x 150 page fitted to a width of 200 is 100
// high, so 300 of the 400 are given back.
TEST(PDFViewTest, NormalizedLastPageShrinksThePart) {
  Report report;
  PDFView* view = NewLoadedView(new ReportPage(&report), u"1");
  view->SetDetailStretchMode(DetailStretchMode::pdOneToOneNormalize);
  view->SetStretchMode(StretchMode::ActualHeight);
  view->SetBounds(0, 0, 200, 400);
  view->BeforePrint();
  view->SetSaveHeight(400);
  view->DrawPart();
  EXPECT_FALSE(view->HasNextDataPart(0));
  EXPECT_EQ(view->GetLastShiftAmount(400), 100 - 400);
  view->AfterPrint();
}

TEST(PDFViewTest, PagesRangeIsTrimmedAndReloadsOnlyWhenChanged) {
  Report report;
  PDFView* view = NewLoadedView(new ReportPage(&report));
  view->SetPagesRange(u"  2-3 ");
  EXPECT_EQ(view->PagesRange(), u"2-3");
  EXPECT_EQ(view->PDFDocument().PageCount(), 2);
  // Moving off the first page marks the document as loaded. A reload would lose the mark, so
  // finding index 1 afterwards proves that setting an equal range did nothing.
  view->PDFDocument().SetPageIndex(1);
  view->SetPagesRange(u"2-3");
  EXPECT_EQ(view->PDFDocument().PageIndex(), 1);  // not reloaded
  struct Case {
    const char16_t* Range;
    int32_t Pages;
    bool Error;
  };
  // A range that runs past the end is cut: "2-9" gives pages 2 and 3 without an error. One that
  // selects no page, is reversed or is not a number gives no pages and an error text. The empty
  // range comes last and shows that the stored document has survived the failures before it.
  const Case cases[] = {{u"1,3", 2, false}, {u"2-9", 2, false}, {u"7", 0, true},
                        {u"x", 0, true},    {u"3-1", 0, true},  {u"", 3, false}};
  for (const Case& c : cases) {
    view->SetPagesRange(c.Range);
    EXPECT_EQ(view->PDFDocument().PageCount(), c.Pages) << core::U8(c.Range);
    EXPECT_EQ(!view->PDFDocument().ErrorText().empty(), c.Error) << core::U8(c.Range);
  }
}

TEST(PDFViewTest, MissingFileLinkKeepsTheDocumentAndBadBytesBecomeTheErrorText) {
  Report report;
  PDFView* view = NewLoadedView(new ReportPage(&report));
  view->SetFileLink(u"/nonexistent/none.pdf");
  view->GetData();
  EXPECT_EQ(view->PDFDocument().PageCount(), 3);

  const test::TempDir dir;
  // The file holds the three-page fixture whatever its name says; the count of two comes from the
  // range.
  view->SetFileLink(dir.Write(u"two.pdf", AsText(Fixture())));
  view->SetPagesRange(u"2-3");
  view->GetData();
  EXPECT_EQ(view->PDFDocument().PageCount(), 2);

  core::MemoryStream empty;
  EXPECT_FALSE(view->LoadDataLinkContent(empty, u""));
  EXPECT_EQ(view->PDFDocument().ErrorText(), u"Empty document.");
  // For bytes that are not a PDF, the presence of an error text is checked and not its wording.
  core::MemoryStream junk(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'd', 'f'});
  EXPECT_FALSE(view->LoadDataLinkContent(junk, u""));
  EXPECT_FALSE(view->PDFDocument().ErrorText().empty());
  // The parts stop at an error.
  view->BeforePrint();
  // With an error, a part takes no height and reports no successor. Otherwise a caller that loops
  // until the parts run out would go on.
  EXPECT_EQ(view->DrawPart(), 0);
  EXPECT_FALSE(view->HasNextDataPart(0));
  view->AfterPrint();
}

TEST(PDFViewTest, DrawsStretchedTurnedGrayOrTheErrorText) {
  struct Case {
    int32_t Rotation;
    bool Gray;
    core::Point Blue;   // a point of the blue half
    core::Point White;  // a point of the other half
  };
  // The view has the page's 2:1 ratio, so the page fills it and the blue ends at y = 50, or at x =
  // 100 after a quarter turn. The points lie well away from that border and from the word.
  const Case cases[] = {
      {0, false, {100, 20}, {100, 80}},
      {180, false, {100, 80}, {100, 20}},
      // A quarter turn clockwise: the top half goes to the right.
      {90, false, {150, 50}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rotation);
    Report report;
    PDFView* view = NewLoadedView(new ReportPage(&report));
    view->SetBounds(0, 0, 200, 100);
    view->SetRotation(c.Rotation);
    gr::ImageCanvas canvas(200, 100);
    view->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(canvas.Pixel(c.Blue.X, c.Blue.Y), kPdfTestBlue);
    EXPECT_EQ(canvas.Pixel(c.White.X, c.White.Y), 0xFFFFFFu);
  }
  {
    Report report;
    PDFView* view = NewLoadedView(new ReportPage(&report));
    view->SetBounds(0, 0, 200, 100);
    view->GetDrawOptions().Set(PdfDrawOption::pdoGrayScale, true);
    gr::ImageCanvas canvas(200, 100);
    view->Draw(canvas, 1, 1, 0, 0);
    const uint32_t p = canvas.Pixel(100, 20);
    // Equal channels mean gray. The upper bound tells the converted blue, which is dark, from the
    // white paper.
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
    EXPECT_LT(p & 0xFF, 0x80u);
  }
  {
    Report report;
    auto* view = new PDFView(new ReportPage(&report));
    view->SetBounds(0, 0, 200, 100);
    gr::ImageCanvas canvas(200, 100);
    view->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(view->PDFDocument().ErrorText(), u"Empty document.");
    // The view was never loaded, so the message is drawn in place of a page. Pure red pixels are
    // counted near the top, which does not tie the test to glyph shapes.
    int red = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 200; ++x) red += canvas.Pixel(x, y) == 0x0000FFu;
    EXPECT_GT(red, 0);
  }
}

TEST(PDFViewTest, DrawOptionsCopyIntoTheirOwnView) {
  Report report;
  auto* a = new PDFView(new ReportPage(&report));
  auto* b = new PDFView(new ReportPage(&report));
  a->GetDrawOptions().Set(PdfDrawOption::pdoAnnotations, true);
  a->GetDrawOptions().Set(PdfDrawOption::pdoFastDraw, true);
  a->GetDrawOptions().Set(PdfDrawOption::pdoPrintTextWithGDI, true);
  b->GetDrawOptions().Set(PdfDrawOption::pdoGrayScale, true);
  // The target starts with a bit the source lacks, so the sets become equal only if copying clears
  // options as well as setting them. The options must still refer to their own view afterwards.
  b->SetDrawOptions(a->GetDrawOptions());
  EXPECT_EQ(b->PDFDrawOptions, a->PDFDrawOptions);
  EXPECT_EQ(&b->GetDrawOptions().Whose(), b);
  b->GetDrawOptions().Set(PdfDrawOption::pdoNoCatch, true);
  EXPECT_FALSE(a->GetDrawOptions().Get(PdfDrawOption::pdoNoCatch));
}

TEST(PDFViewTest, TemplateKeepsTheDocumentAndTheSettings) {
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  PDFView* view = NewLoadedView(page, u"1-2");
  view->SetName(u"PDF1");
  view->SetDetailStretchMode(DetailStretchMode::pdManyToOneNormalize);
  view->SetRotation(270);
  view->GetDrawOptions().Set(PdfDrawOption::pdoLCDOptimized, true);
  core::MemoryStream stream;
  report.SaveToStream(stream);
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  Report back;
  back.LoadFromStream(stream);
  auto* read = dynamic_cast<PDFView*>(back.FindObject(u"PDF1"));
  ASSERT_NE(read, nullptr);
  // All three pages are stored although the range is "1-2". The range limits what is opened from
  // the bytes, not the bytes themselves, hence two pages below.
  EXPECT_EQ(read->MemoryPDF(), Fixture());
  EXPECT_EQ(read->PagesRange(), u"1-2");
  EXPECT_EQ(read->PDFDocument().PageCount(), 2);
  EXPECT_EQ(read->GetDetailStretchMode(), DetailStretchMode::pdManyToOneNormalize);
  EXPECT_EQ(read->Rotation(), 270);
  EXPECT_EQ(read->PDFDrawOptions, view->PDFDrawOptions);
}

}  // namespace
}  // namespace qv::report
