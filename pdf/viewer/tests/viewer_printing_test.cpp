// Printing the viewer's document: the chosen pages, the printed file read back here and by
// the peers, turned pages, annotations left out of print, refusals and cancelling.
#include "pdf/viewer/viewer_printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/security_options.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/printing/print_job.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf::test {
namespace {

using platform::imaging::Bitmap;
using platform::printing::PrintJob;

// Prints generated documents to PDF files and checks the files against the pages they came from.
// PrintFixture writes the source from PrintPage and PrintAnnotation values, PrintBench loads it
// into a viewer and prints it through a new link and job, and Rendered and Difference compare a
// printed sheet with its page as pixels. Range builds page choices that count from 1, while the
// page lists that come back count from 0. Where outside programs check a print, they read the same
// printed file.
struct PrintAnnotation {
  int X = 0, Y = 0;
  // Written as the annotation's F entry, a set of bits: 4 is Print and 2 is Hidden, so 6 is both.
  int Flags = 0;
  const char* Colour = "0 1 0";
};

struct PrintPage {
  int Width = 200, Height = 100, Rotate = 0;
  std::vector<PrintAnnotation> Annotations;
};

// Pages with a blue bar near the bottom-left corner, a red square near the top-right one
// (so a turn or a mirror shows), a line of text and a line of half-transparent text;
// annotations are 30-unit squares filled by their appearance. With `outline`, bookmarks
// A (page 2) and B (page 5).
std::string PrintFixture(const std::vector<PrintPage>& pages, bool outline = false) {
  // An object's number is its place in this list plus 1. The first two, catalog and page tree,
  // stay empty until the end, because they name objects whose numbers are not known yet.
  std::vector<std::string> bodies = {
      "", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /ExtGState /ca 0.5 >>"};
  const std::string content =
      "0 0 1 rg 10 10 60 20 re f 1 0 0 rg 160 60 30 30 re f 0 g BT /F1 14 Tf 20 70 Td (Printed "
      "text) Tj ET q /G1 gs BT /F1 12 Tf 20 45 Td (Half shown) Tj ET Q";
  std::vector<int> pageObjects;
  for (const PrintPage& page : pages) {
    // The number is taken and an empty slot kept before anything else is added, so the page's
    // content is number + 1; the first page is object 5 and its content 6.
    const int number = int(bodies.size()) + 1;
    pageObjects.push_back(number);
    bodies.emplace_back();
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
    std::string annots;
    for (const PrintAnnotation& a : page.Annotations) {
      const std::string look = std::string(a.Colour) + " rg 0 0 30 30 re f";
      bodies.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 30 30] /Length " +
                       std::to_string(look.size()) + " >>\nstream\n" + look + "\nendstream");
      // Read after the push, the size is the number of the form just added, which the annotation's
      // AP entry names.
      const int form = int(bodies.size());
      bodies.push_back("<< /Type /Annot /Subtype /Square /Rect [" + std::to_string(a.X) + " " +
                       std::to_string(a.Y) + " " + std::to_string(a.X + 30) + " " +
                       std::to_string(a.Y + 30) + "] /F " + std::to_string(a.Flags) +
                       " /AP << /N " + std::to_string(form) + " 0 R >> >>");
      annots += std::to_string(bodies.size()) + " 0 R ";
    }
    bodies[size_t(number - 1)] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.Width) + " " +
        std::to_string(page.Height) + "] /Rotate " + std::to_string(page.Rotate) + " /Contents " +
        std::to_string(number + 1) +
        " 0 R /Resources << /Font << /F1 3 0 R >> /ExtGState << /G1 4 0 R >> >> /Annots [" +
        annots + "] >>";
  }
  std::string catalog = "<< /Type /Catalog /Pages 2 0 R";
  if (outline) {
    // The two bookmarks refer to each other and to their parent, so the numbers are fixed in
    // advance: root, root + 1 and root + 2, pushed in that order. The destinations are the second
    // and fifth pages, so an outline needs at least five pages.
    const int root = int(bodies.size()) + 1;
    const auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    bodies.push_back("<< /Type /Outlines /First " + ref(root + 1) + " /Last " + ref(root + 2) +
                     " /Count 2 >>");
    bodies.push_back("<< /Title (A) /Parent " + ref(root) + " /Next " + ref(root + 2) + " /Dest [" +
                     ref(pageObjects[1]) + " /Fit] >>");
    bodies.push_back("<< /Title (B) /Parent " + ref(root) + " /Prev " + ref(root + 1) + " /Dest [" +
                     ref(pageObjects[4]) + " /Fit] >>");
    catalog += " /Outlines " + ref(root);
  }
  bodies[0] = catalog + " >>";
  std::string kids;
  for (const int n : pageObjects) kids += std::to_string(n) + " 0 R ";
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return BuildClassicPdf(bodies).Bytes;
}

// Members are built in the order they stand: Viewer takes its timers from Clock, and Output its
// folder from Dir, so neither pair may be swapped.
struct PrintBench {
  ManualTimerClock Clock;
  PDFCustomViewer Viewer{Clock.Factory()};
  qv::test::TempDir Dir;
  core::String Output = Dir.File(u"printed.pdf");

  explicit PrintBench(const std::string& bytes) {
    Viewer.SetClientSize({400, 400});
    core::MemoryStream stream(bytes.data(), bytes.size());
    Viewer.LoadFromStream(stream);
  }
  PDFViewerPrintResult Print(const PDFViewerPrintPages& pages) {
    PDFViewerReportLink link(Viewer);
    PrintJob job;
    job.OutputFile = Output;
    return link.Print(job, pages);
  }
  bool Printed() const { return std::filesystem::exists(core::U8(Output)); }
};

PDFViewerPrintPages Range(int32_t from, int32_t to) {
  PDFViewerPrintPages pages;
  pages.Range = PDFViewerPrintRange::prPageRange;
  pages.FromPage = from;
  pages.ToPage = to;
  return pages;
}

Bitmap Rendered(PDFPage& page) {
  Bitmap bitmap;
  EXPECT_TRUE(PDFDocumentExport::RenderPageByZoom(page, 1, PDFRotationAngle::Angle0, bitmap, {}));
  return bitmap;
}

// Of the 4 × 4 pixel blocks inked in either bitmap, the share whose mean colours differ by
// more than edges drawn a little differently make (1 when the sizes differ).
double Difference(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
  constexpr int32_t kBlock = 4;
  int64_t inked = 0, differ = 0;
  // Whole blocks are compared; a rest of up to 3 pixels at the right and bottom edges is left out.
  // Of 133 rows, the first 132 count.
  for (int32_t by = 0; by + kBlock <= a.Height(); by += kBlock)
    for (int32_t bx = 0; bx + kBlock <= a.Width(); bx += kBlock) {
      bool ink = false, different = false;
      for (int shift = 0; shift < 24; shift += 8) {
        int sumA = 0, sumB = 0;
        for (int32_t y = by; y < by + kBlock; ++y)
          for (int32_t x = bx; x < bx + kBlock; ++x) {
            sumA += int((a.Pixel(x, y) >> shift) & 0xFF);
            sumB += int((b.Pixel(x, y) >> shift) & 0xFF);
          }
        const int meanA = sumA / (kBlock * kBlock), meanB = sumB / (kBlock * kBlock);
        // A block is inked when a channel's mean is below 224 in either bitmap. Two means of 224
        // or more differ by at most 31, so a block that differs by more than 48 is inked too and
        // the share stays between 0 and 1. White against full blue gives 255 and 0 in red: inked
        // and different.
        ink = ink || meanA < 224 || meanB < 224;
        different = different || std::abs(meanA - meanB) > 48;
      }
      inked += ink;
      differ += different;
    }
  // Two blank pages have no inked block; they count as equal, and the division by zero is avoided.
  return inked ? double(differ) / double(inked) : 0;
}

TEST(ViewerPrinting, ChoicesOfPages) {
  PrintBench bench(PrintFixture(std::vector<PrintPage>(6), true));
  PDFViewerReportLink link(bench.Viewer);
  PDFDocumentPageThumbnailViewer thumbnails(bench.Clock.Factory());
  thumbnails.MeasureCaption = [](const core::String& text) {
    return core::Size{int32_t(7 * text.size()), 14};
  };
  thumbnails.SetClientSize({400, 400});
  thumbnails.SetDocument(&bench.Viewer.ViewerDocument());
  // The plain click selects page 4 and the one with ctrl adds page 1; the expected list is 1, 4,
  // in page order and not in click order.
  for (const auto& [page, ctrl] : {std::pair{4, false}, {1, true}}) {
    // Scrolling moves the thumbnails, so the page is brought into view before its bounds are read
    // for the click.
    thumbnails.MakePageVisible(page, false);
    const core::Rect b = thumbnails.Page(page)->Bounds();
    thumbnails.MouseDown(PDFViewerMouseButton::Left, {false, ctrl},
                         {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
  }
  PDFDocumentOutlineList outlines;
  outlines.Populate(bench.Viewer.GetDocument().Catalog());
  bench.Viewer.SetCurrentPageIndex(3);

  using Indexes = std::vector<int32_t>;
  PDFViewerPrintPages current, selected, marks, sections;
  current.Range = PDFViewerPrintRange::prCurrentPage;
  selected.Range = PDFViewerPrintRange::prSelectedPages;
  selected.Thumbnails = &thumbnails;
  marks.Range = sections.Range = PDFViewerPrintRange::prBookmarks;
  marks.Outlines = sections.Outlines = &outlines;
  // ID 1 is bookmark A, on page index 1. With sections, the choice runs on to the page before B's,
  // which is index 4, and so gives 1, 2 and 3.
  marks.OutlineIDs = sections.OutlineIDs = {1};
  sections.WithSections = true;
  const struct {
    const char* Name;
    PDFViewerPrintPages Pages;
    Indexes Expected;
  } cases[] = {
      {"all", {}, {0, 1, 2, 3, 4, 5}},
      {"current", current, {3}},
      {"range", Range(2, 4), {1, 2, 3}},
      {"range past the end", Range(5, 99), {4, 5}},
      {"range before the start", Range(-3, 1), {0}},
      {"reversed range", Range(4, 2), {}},
      {"thumbnails", selected, {1, 4}},
      {"bookmark", marks, {1}},
      {"bookmark section", sections, {1, 2, 3}},
  };
  // The ranges show the clipping: with six pages, 5 to 99 ends at index 5 and -3 to 1 starts at
  // index 0, while 4 to 2 gives an empty list and is not turned round.
  for (const auto& c : cases) EXPECT_EQ(link.PageIndexes(c.Pages), c.Expected) << c.Name;
  thumbnails.SetDocument(nullptr);
}

TEST(ViewerPrinting, PagesTwoToFourToAFile) {
  std::vector<PrintPage> pages(6);
  // The middle page of the printed range has another size and shape, so sheets in the wrong order
  // or of one common size would be noticed.
  pages[2] = {100, 300, 0, {}};
  PrintBench bench(PrintFixture(pages));
  int32_t progress = 0;
  PDFViewerReportLink link(bench.Viewer);
  link.OnProgress = [&](int32_t done, int32_t total) {
    EXPECT_EQ(total, 3);
    progress = done;
  };
  PrintJob job;
  job.OutputFile = bench.Output;
  ASSERT_EQ(link.Print(job, Range(2, 4)), PDFViewerPrintResult::prPrinted);
  EXPECT_EQ(progress, 3);
  EXPECT_FALSE(job.Printing());

  // Each sheet has its page's size, and shows what the page shows.
  PDFDocument printed;
  printed.LoadFromFile(bench.Output);
  ASSERT_EQ(printed.Pages().Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    PDFPage& original = *bench.Viewer.GetDocument().Pages().GetPage(i + 1);
    PDFPage& sheet = *printed.Pages().GetPage(i);
    EXPECT_NEAR(sheet.Size().X, original.Size().X, 0.5) << i;
    EXPECT_NEAR(sheet.Size().Y, original.Size().Y, 0.5) << i;
    EXPECT_LT(Difference(Rendered(sheet), Rendered(original)), 0.02) << i;
  }

  const std::string pdfinfo = qv::test::FindProgram("pdfinfo");
  const std::string qpdf = qv::test::FindProgram("qpdf");
  if (pdfinfo.empty() || qpdf.empty()) QV_PEER_MISSING() << "pdfinfo or qpdf is not installed";
  std::string info, check;
  ASSERT_EQ(qv::test::RunProgram({pdfinfo, core::U8(bench.Output)}, info), 0) << info;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  EXPECT_EQ(qv::test::RunProgram({qpdf, "--check", core::U8(bench.Output)}, check), 0) << check;
}

TEST(ViewerPrinting, TurnedPagesPrintAsShownAndOnlyPrintableAnnotations) {
  std::vector<PrintPage> pages = {
      {200, 100, 90, {}},
      {200, 100, 270, {}},
      {200, 100, 0, {{20, 50, 4, "1 0 1"}, {100, 50, 0, "0 1 0"}, {130, 10, 6, "0 1 0"}}},
  };
  PrintBench bench(PrintFixture(pages));
  // The view's own turn is not printed.
  bench.Viewer.RotateClockwise();
  ASSERT_EQ(bench.Print({}), PDFViewerPrintResult::prPrinted);
  PDFDocument printed;
  printed.LoadFromFile(bench.Output);
  ASSERT_EQ(printed.Pages().Count(), 3);
  for (int32_t i = 0; i < 2; ++i) {
    PDFPage& sheet = *printed.Pages().GetPage(i);
    // The page is 200 by 100 and turned by 90 or 270 degrees, so the sheet is 100 by 200; had the
    // view's clockwise turn been printed as well, it would be 200 by 100 again.
    EXPECT_NEAR(sheet.Size().X, 100, 0.5) << i;
    EXPECT_NEAR(sheet.Size().Y, 200, 0.5) << i;
    EXPECT_LT(Difference(Rendered(sheet), Rendered(*bench.Viewer.GetDocument().Pages().GetPage(i))),
              0.02)
        << i;
  }
  // Page 3 keeps the annotation flagged Print (magenta) and loses the hidden one and the
  // one without the flag (green), which the screen shows.
  const Bitmap sheet = Rendered(*printed.Pages().GetPage(2));
  const auto at = [&](int x, int y) {  // a page point at zoom 100 %
    // PDF counts y upwards from the bottom and the bitmap downwards from the top, so y is taken
    // from the page height of 100: point (35, 65) is pixel (46, 46). The mask drops the alpha
    // byte.
    return sheet.Pixel(int32_t(x * 96 / 72), int32_t((100 - y) * 96 / 72)) & 0xFFFFFF;
  };
  EXPECT_EQ(at(35, 65), 0xFF00FFu);
  EXPECT_EQ(at(115, 65), 0xFFFFFFu);
  // This one has flag 6: Print is set, but Hidden keeps it off the sheet.
  EXPECT_EQ(at(145, 25), 0xFFFFFFu);
  const Bitmap screen = Rendered(*bench.Viewer.GetDocument().Pages().GetPage(2));
  EXPECT_EQ(screen.Pixel(int32_t(115 * 96 / 72), int32_t(35 * 96 / 72)) & 0xFFFFFF, 0x00FF00u);
}

TEST(ViewerPrinting, RefusalsCancelsAndMissingPrinters) {
  const std::string bytes = PrintFixture(std::vector<PrintPage>(3));
  {
    // Nothing loaded.
    ManualTimerClock clock;
    PDFCustomViewer empty(clock.Factory());
    PDFViewerReportLink link(empty);
    PrintJob job;
    job.OutputFile = u"/nonexistent/never.pdf";
    EXPECT_FALSE(link.CanPrint());
    EXPECT_EQ(link.Print(job, {}), PDFViewerPrintResult::prRefused);
  }
  {
    // Printing not allowed: a file that opens without a password but denies printing.
    PDFDocument document;
    LoadFixture(document, bytes);
    PDFSecurityOptions options;
    options.Enabled = true;
    options.OwnerPassword = u"owner";
    options.Permissions.Exclude(PDFDocumentPermission::AllowPrint);
    // The options take effect in the saved file, so the document is written to memory and the
    // bench loads that copy.
    document.SetSecurityOptions(options);
    core::MemoryStream protectedFile;
    document.SaveToStream(protectedFile);
    PrintBench bench(std::string(protectedFile.Data().begin(), protectedFile.Data().end()));
    // Without this, a file that failed to load would be refused too and the test would pass for
    // the wrong reason.
    ASSERT_TRUE(bench.Viewer.IsDocumentLoaded());
    EXPECT_FALSE(PDFViewerReportLink(bench.Viewer).CanPrint());
    EXPECT_EQ(bench.Print({}), PDFViewerPrintResult::prRefused);
    EXPECT_FALSE(bench.Printed());
  }
  PrintBench bench(bytes);
  // The whole range lies past the three pages: the answer is prNoPages, not a refusal.
  EXPECT_EQ(bench.Print(Range(7, 9)), PDFViewerPrintResult::prNoPages);
  {
    // Cancelled after the first page: the job is dropped, no file is written.
    PDFViewerReportLink link(bench.Viewer);
    int32_t pagesDone = 0;
    link.OnProgress = [&](int32_t done, int32_t) { pagesDone = done; };
    // Turns true once the first page has been reported, so the job stops before it has printed all
    // three.
    link.CancelCallback = [&] { return pagesDone >= 1; };
    PrintJob job;
    job.OutputFile = bench.Output;
    EXPECT_EQ(link.Print(job, {}), PDFViewerPrintResult::prCancelled);
    EXPECT_FALSE(job.Printing());
    EXPECT_FALSE(bench.Printed());
  }
  {
    // Neither a printer nor a file.
    PDFViewerReportLink link(bench.Viewer);
    PrintJob job;
    EXPECT_EQ(link.Print(job, {}), PDFViewerPrintResult::prNoPrinter);
  }
  {
    // A file that cannot be written raises, and the job is dropped.
    PDFViewerReportLink link(bench.Viewer);
    PrintJob job;
    job.OutputFile = bench.Dir.File(u"missing/folder/printed.pdf");
    EXPECT_ANY_THROW(link.Print(job, {}));
    EXPECT_FALSE(job.Printing());
  }
}

// The words pdftotext reads from a PDF file, one string each.
std::vector<std::string> PdftotextWords(const std::string& pdftotext, const core::String& file) {
  std::string text;
  EXPECT_EQ(qv::test::RunProgram({pdftotext, core::U8(file), "-"}, text), 0) << text;
  std::vector<std::string> words;
  std::string word;
  // The space added at the end closes the last word, so no extra step is needed after the loop.
  // Runs of separators give no empty words.
  for (const char c : text + " ") {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// A printed page keeps its text: pdftotext reads from the printed file what it reads from
// LibreOffice's (embedded subset fonts, whose own character maps mean nothing), and from a
// page of a standard font.
TEST(ViewerPrinting, PrintedFileKeepsTheText) {
  const std::string soffice = qv::test::FindProgram("soffice");
  const std::string pdftotext = qv::test::FindProgram("pdftotext");
  if (soffice.empty() || pdftotext.empty())
    QV_PEER_MISSING() << "LibreOffice or pdftotext is not installed";
  qv::test::TempDir dir;
  // The accented letters and the dash are UTF-8 bytes, and the round brackets are characters that
  // PDF strings have to escape. One literal is split before an e, because that letter is a hex
  // digit and would be read as part of the escape in front of it.
  const core::String source =
      dir.Write(u"letter.txt",
                "Dear reader, the quarterly figures rose by 12.5%.\n"
                "Gr\xc3\xbc\xc3\x9f"
                "e aus K\xc3\xb6ln, na\xc3\xafve caf\xc3\xa9 \xe2\x80\x94 fin.\n"
                "(Printed) [text] {kept} office-suite 2026\n");
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"lo")), "--headless",
                 "--convert-to", "pdf", "--outdir", core::U8(dir.Path()), core::U8(source)},
                log),
            0)
      << log;
  const core::String original = dir.File(u"letter.pdf");
  // The words expected are those read from LibreOffice's own PDF and not from the text file, so
  // pdftotext's habits apply to both sides.
  const std::vector<std::string> expected = PdftotextWords(pdftotext, original);
  // The text has exactly 20 words between spaces, so a lost one stops the test before the
  // comparison.
  ASSERT_GE(expected.size(), 20u);
  const struct {
    std::string Bytes;
    std::vector<std::string> Words;
  } cases[] = {{qv::test::ReadFile(original), expected},
               {PrintFixture(std::vector<PrintPage>(1)), {"Printed", "text", "Half", "shown"}}};
  for (const auto& c : cases) {
    PrintBench bench(c.Bytes);
    ASSERT_EQ(bench.Print({}), PDFViewerPrintResult::prPrinted);
    EXPECT_EQ(PdftotextWords(pdftotext, bench.Output), c.Words);
  }
}

}  // namespace
}  // namespace qv::pdf::test
