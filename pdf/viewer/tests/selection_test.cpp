// The viewer's marks: image selection edges and comparisons, text highlights of whole pages
// and of ranges, same-as rules, removing ranges, the click series, the selected text
// computed once; and selecting every page as LibreOffice's pages read in pdftotext.
#include "pdf/viewer/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/model/document.h"
#include "pdf/model/page_tree.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

constexpr uint32_t kColor = kPDFSelectionDefaultColor;

// Rectangles here are left, top, right, bottom. The last argument is a clip: an empty one leaves
// the image's bounds whole, and any other cuts them to the common part. For the clipped selection
// that gives left max(10, 20) = 20, top max(10, 0) = 10, right min(50, 80) = 50 and bottom min(30,
// 20) = 20.
TEST(ViewerSelection, ImageSelectionEdgesAndSameAs) {
  PDFImageSelection whole(kColor, kColor, u"Im1", 0, {10, 10, 50, 30}, {});
  PDFImageSelection clipped(kColor, kColor, u"Im1", 0, {10, 10, 50, 30}, {20, 0, 80, 20});
  // The left and top edges belong to the selection, the right and bottom ones do not: (10, 10) is
  // inside, x = 50 or y = 30 is outside. A point within the bounds still fails on another page.
  // For the clipped selection, (15, 15) lies left of the clip and (25, 25) beyond its bottom edge,
  // though both are on the image.
  const struct {
    PDFImageSelection* selection;
    int32_t page;
    core::PointF point;
    bool inside;
  } cases[] = {
      {&whole, 0, {10, 10}, true},   {&whole, 0, {49.9f, 29.9f}, true},
      {&whole, 0, {50, 20}, false},  {&whole, 0, {20, 30}, false},
      {&whole, 1, {20, 20}, false},  {&clipped, 0, {15, 15}, false},
      {&clipped, 0, {25, 15}, true}, {&clipped, 0, {25, 25}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.selection->Contains(c.page, c.point), c.inside) << c.point.X << "," << c.point.Y;
  EXPECT_EQ(clipped.Bounds().Left, 20);
  EXPECT_EQ(clipped.Bounds().Bottom, 20);
  // As floats 30 and 30.00001 are different numbers, so the comparison has to allow a small
  // difference between edges.
  PDFImageSelection again(kColor, kColor, u"Im1", 0, {10, 10, 50, 30.00001f}, {});
  EXPECT_TRUE(whole.SameAs(&again));
  EXPECT_FALSE(whole.SameAs(&clipped));
  EXPECT_FALSE(whole.SameAs(nullptr));
}

// Page 0 holds the words one (1), two (2) and three (3) on two lines, page 1 the word four (1).
// Selections get a pointer into this document, so declare it before them: it is then destroyed
// after them.
struct TextPages {
  PDFDocument document;
  TextPages() {
    test::LoadFixture(document, test::TextFixturePdf({{"one two", "three"}, {"four"}}));
  }
  const PDFPageList* Pages() const { return &document.Pages(); }
};

TEST(ViewerSelection, HighlightRectanglesAndRemoval) {
  TextPages run;
  // A page index alone stands for the whole page; with four more numbers the range goes from word
  // and offset to word and offset, here all of "two". The two ranges overlap on purpose.
  const PDFPageTextRange whole = PDFPageTextRange::Create(0);
  const PDFPageTextRange two = PDFPageTextRange::Create(0, 2, 0, 2, 3);
  PDFTextHighlight highlight(kColor, kColor, run.Pages(), {whole, two});
  ASSERT_NE(highlight.Rects(0), nullptr);
  EXPECT_EQ(highlight.Rects(0)->size(), 3u);  // two lines, then the word
  // A page without a range gives null, not an empty list.
  EXPECT_EQ(highlight.Rects(1), nullptr);
  const auto centre = [](const core::RectF& r) {
    return core::PointF{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  };
  // Copies, because removing a range below changes the list they come from.
  const core::RectF firstLine = (*highlight.Rects(0))[0], secondLine = (*highlight.Rects(0))[1];
  EXPECT_GT(firstLine.Bottom, secondLine.Bottom);  // page space, y up
  EXPECT_TRUE(highlight.Contains(0, centre(firstLine)));
  EXPECT_TRUE(highlight.Contains(0, centre(secondLine)));
  EXPECT_FALSE(highlight.Contains(0, {firstLine.Right + 20, centre(firstLine).Y}));
  EXPECT_FALSE(highlight.Contains(0, {firstLine.Right, centre(firstLine).Y}));  // right edge
  EXPECT_FALSE(highlight.RemoveRange(PDFPageTextRange::Create(1)));
  // Removing the whole page takes away its two line rectangles but not the one for "two", although
  // that word lies on the same page: ranges are matched as they were given, not by the area they
  // cover.
  EXPECT_TRUE(highlight.RemoveRange(whole));
  ASSERT_EQ(highlight.Rects(0)->size(), 1u);
  EXPECT_FALSE(highlight.Contains(0, {firstLine.Left + 1, centre(firstLine).Y}));  // "one"
  const core::RectF word = highlight.Rects(0)->front();
  EXPECT_TRUE(highlight.Contains(0, {(word.Left + word.Right) / 2, (word.Top + word.Bottom) / 2}));
}

TEST(ViewerSelection, SameAsRulesAndTextComputedOnce) {
  TextPages run;
  const PDFPageTextRange a = PDFPageTextRange::Create(0, 1, 0, 1, 3);
  const PDFPageTextRange b = PDFPageTextRange::Create(1);
  PDFTextSelection ab(kColor, kColor, run.Pages(), {a, b});
  PDFTextSelection abAgain(kColor, kColor, run.Pages(), {a, b});
  // The same ranges in another order make a different selection.
  PDFTextSelection ba(kColor, kColor, run.Pages(), {b, a});
  PDFTextHighlight highlight(kColor, kColor, run.Pages(), {a, b});
  EXPECT_TRUE(ab.SameAs(&abAgain));
  EXPECT_FALSE(ab.SameAs(&ba));
  // A highlight and a selection with equal ranges differ, whichever of the two is asked.
  EXPECT_FALSE(highlight.SameAs(&ab));
  EXPECT_FALSE(ab.SameAs(&highlight));
  // A range that ends within its page does not run into the next page's text.
  EXPECT_EQ(core::U8(ab.Text()), "one\r\nfour\r\n");
  // Reading the text again must give the kept result, so the count below stays at 1.
  EXPECT_EQ(core::U8(ab.Text()), "one\r\nfour\r\n");
  EXPECT_EQ(ab.ConversionCount(), 1);
}

// The clock is a variable, so no real time passes. Clicks 100 ms apart count 1, 2, 3, 4 and then
// start again at 1. The next would be 2, but lies 5 pixels off and gives 1; one 4 pixels from that
// still continues the series with 2. Another button, or a gap of 501 ms against the limit of 500,
// starts at 1.
TEST(ViewerSelection, ClickSeries) {
  int64_t now = 1000;
  PDFViewerClickController clicks(500, [&] { return now; });
  std::vector<int32_t> counts;
  for (int i = 0; i < 5; ++i) {
    counts.push_back(clicks.Click(1, 10, 10));
    now += 100;
  }
  counts.push_back(clicks.Click(1, 15, 10));  // 5 pixels away
  counts.push_back(clicks.Click(1, 15, 14));
  counts.push_back(clicks.Click(2, 15, 14));  // another button
  now += 501;
  counts.push_back(clicks.Click(2, 15, 14));  // too late
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 4, 1, 1, 2, 1, 1}));
}

TEST(ViewerSelection, ControllerSelectsAndClears) {
  TextPages run;
  const PDFPageList* pages = run.Pages();
  PDFViewerSelectionController controller([&] { return pages; });
  int changes = 0;
  controller.OnSelectionChanged = [&] { ++changes; };
  // An empty list and an invalid range select nothing and report nothing, or the count of 1 below
  // would be higher.
  controller.Select(PDFPageTextRanges{});
  controller.Select(PDFPageTextRange::Invalid());
  EXPECT_TRUE(controller.IsEmpty());
  controller.SelectAll();
  controller.SelectAll();  // the same selection again changes nothing
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(core::U8(controller.AsText()), "one two\r\nthree\r\nfour\r\n");
  controller.Clear();
  controller.Clear();
  // One change for selecting and one for clearing; the second Clear finds nothing to drop and
  // stays silent.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(controller.AsText(), u"");
}

// The ranges come out in document order whichever end is the anchor. Word 0 offset 0 is the page's
// start, and an end of word 0 offset -1 its end. From page index 1 to 3 that gives the rest of
// page 1, all of page 2 and page 3 up to word 2 offset 1. An invalid position gives no ranges.
TEST(ViewerSelection, RangesFromAnchorToPosition) {
  const auto text = [](const PDFPageTextRanges& ranges) {
    std::string out;
    for (const PDFPageTextRange& r : ranges)
      out += std::to_string(r.PageIndex) + (r.WholePage ? "all" : "") + ":" +
             std::to_string(r.StartPosition.WordIndex) + "." +
             std::to_string(r.StartPosition.Offset) + "-" +
             std::to_string(r.EndPosition.WordIndex) + "." + std::to_string(r.EndPosition.Offset) +
             " ";
    return out;
  };
  const struct {
    const char* name;
    PDFTextPosition anchor, position;
    const char* ranges;
  } cases[] = {
      {"on one page", PDFTextPosition::Create(1, 2, 1), PDFTextPosition::Create(1, 4, 3),
       "1:2.1-4.3 "},
      {"backward on one page", PDFTextPosition::Create(1, 4, 3), PDFTextPosition::Create(1, 4, 1),
       "1:4.1-4.3 "},
      {"from page 2 to 4", PDFTextPosition::Create(1, 5, 2), PDFTextPosition::Create(3, 2, 1),
       "1:5.2-0.-1 2all:0.0-0.0 3:0.0-2.1 "},
      {"backward over pages", PDFTextPosition::Create(3, 2, 1), PDFTextPosition::Create(2, 7, 0),
       "2:7.0-0.-1 3:0.0-2.1 "},
      {"no position", PDFTextPosition::Create(1, 2, 1), PDFTextPosition::Invalid(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(PDFViewerSelectionController::RangesBetween(c.anchor, c.position)), c.ranges)
        << c.name;
}

TEST(ViewerSelection, TextOptionCopyRightAndClipboard) {
  TextPages run;
  const PDFPageList* pages = run.Pages();
  PDFViewerSelectionController controller([&] { return pages; });
  // The callbacks capture these flags by reference, so flipping one changes what the existing
  // controller does from its next call on.
  bool textAllowed = false, canCopy = true;
  std::vector<std::string> clipboard;
  controller.TextAllowed = [&] { return textAllowed; };
  controller.ContentExtractionAllowed = [&] { return canCopy; };
  controller.SetClipboardText = [&](const core::String& text) {
    clipboard.push_back(core::U8(text));
  };
  controller.SelectAll();  // text selection is off
  EXPECT_TRUE(controller.IsEmpty());
  textAllowed = true;
  controller.Select(PDFPageTextRange::Create(1));
  controller.CopyToClipboard();
  canCopy = false;  // the document forbids extraction
  EXPECT_EQ(controller.AsText(), u"");
  // The selection is still there, but this copy must not reach the clipboard callback: the earlier
  // "four" stays its one entry instead of being followed by empty text.
  controller.CopyToClipboard();
  EXPECT_EQ(clipboard, (std::vector<std::string>{"four\r\n"}));
}

// Every page of a LibreOffice file selected reads as pdftotext reads it, up to white space
// and the hyphens that end lines.
TEST(ViewerSelection, SelectAllReadsAsPdftotext) {
  if (qv::test::FindProgram("soffice").empty() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "LibreOffice or pdftotext is not installed";
  qv::test::TempDir dir;
  std::string text;
  // Enough paragraphs to fill more than one page, which is asserted after loading, so that
  // selecting all has to cross a page boundary.
  for (int i = 0; i < 40; ++i)
    text += "Paragraph " + std::to_string(i) +
            " of plain words that run over a line or two of the page, with commas, full "
            "stops. And more words.\n"
            "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d\n"
            "\xd9\xa1\xd9\xa2\xd9\xa3 items\n";
  dir.Write(u"text.txt", text);
  std::string log;
  // A profile of its own in the temporary directory keeps the conversion apart from the user's
  // settings and from an office already running.
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                 core::U8(dir.Path()), core::U8(dir.File(u"text.txt"))},
                log),
            0)
      << log;
  const std::string pdf = core::U8(dir.File(u"text.pdf"));
  ASSERT_EQ(qv::test::RunProgram(
                {"pdftotext", "-q", "-enc", "UTF-8", pdf, core::U8(dir.File(u"out.txt"))}, log),
            0);
  // Without white space, embedding marks and line-ending hyphens.
  const auto squeeze = [](core::String s) {
    core::String out;
    for (size_t i = 0; i < s.size(); ++i) {
      const char16_t c = s[i];
      if (c <= u' ' || c == u'\u202B' || c == u'\u202C' || c == u'\u202A' || c == u'\f') continue;
      if (c == u'-' && i + 1 < s.size() && (s[i + 1] == u'\n' || s[i + 1] == u'\r')) continue;
      out.push_back(c);
    }
    return out;
  };
  PDFDocument document;
  test::LoadFixture(document, qv::test::ReadFile(dir.File(u"text.pdf")));
  ASSERT_GT(document.PageCount(), 1);
  const PDFPageList* pages = &document.Pages();
  PDFViewerSelectionController controller([&] { return pages; });
  controller.SelectAll();
  EXPECT_EQ(core::U8(squeeze(controller.AsText())),
            core::U8(squeeze(core::U16(qv::test::ReadFile(dir.File(u"out.txt"))))));
}

}  // namespace
}  // namespace qv::pdf
