// The PDF report canvas: clip regions, transforms, paths and text boxes.
#include <gtest/gtest.h>

#include <regex>

#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "pdf/writers/export/text_layout.h"
#include "platform/fonts/font.h"

namespace qv::pdf {
namespace {

using platform::graphics::AffineMatrix;

// A canvas over one page of 792 points whose logical units are points (scale 1).
struct CanvasFixture {
  // The order of these members matters: the provider is built on the link and the canvas on the
  // provider, and they are destroyed the other way round.
  test::CallbackReportLink link{1, nullptr, {612, 792}};
  PSPDFReportExportProvider provider{link};
  std::unique_ptr<PSPDFReportRenderCanvas> canvas;
  CanvasFixture() {
    // The page has to be set before anything is drawn, since both the canvas and Content() reach
    // the page content through the provider.
    provider.SetPage(provider.PDFFile().AddPage());
    canvas = std::make_unique<PSPDFReportRenderCanvas>(provider);
    // With scale 1 and no offset, test coordinates can be read straight from the output, apart
    // from y being turned into 792 - y.
    canvas->SetCanvasExts({612, 792}, 0, 1, 1, {0, 0, 612, 792});
  }
  const std::string& Content() const { return provider.PageContent()->ContentBytes(); }
  // Counts raw text matches, so patterns bring the blank or line end that sets the operator apart
  // from longer ones.
  size_t Count(const std::string& what) const {
    size_t n = 0;
    for (size_t p = Content().find(what); p != std::string::npos; p = Content().find(what, p + 1))
      ++n;
    return n;
  }
};

platform::fonts::FontDescription SansFont(float points = 12) {
  platform::fonts::FontDescription f;
  f.Name = u"DejaVu Sans";
  f.SizeInPoints = points;
  return f;
}

TEST(PSPDFReportCanvasTest, ClipAndVisibility) {
  CanvasFixture f;
  f.canvas->IntersectClipRgn({0, 0, 100, 100});
  // Nothing visible means nothing written at all, not even the q and the clip path that would
  // otherwise come first.
  f.canvas->FillRect({200, 200, 300, 300}, 0xFF);  // outside the clip
  EXPECT_EQ(f.Content(), "");
  f.canvas->DrawFrame({0, 0, 50, 50}, 0, 0, 1, 0);  // no borders
  f.canvas->DrawFrame({0, 0, 50, 50}, kPSPDFColorNone, kPSPDFAllBorders, 1, kPSPDFColorNone);
  EXPECT_EQ(f.Content(), "");
  f.canvas->FillRect({10, 10, 20, 20}, 0xFF);
  // A visible fill carries its own clip: q, the region as a path with W and n, the rectangle, then
  // Q, so the clip can't outlive the call. The region's origin is 792 - 100 = 692.
  EXPECT_EQ(f.Content(),
            "q\r\n0.0000 692.0000 100.0000 100.0000 re \r\nW\r\nn\r\n"
            "10.0000 772.0000 10.0000 10.0000 re \r\n1.0000 0.0000 0.0000 rg\r\nf\r\nQ\r\n");
  // Restoring the saved clip brings back the wider one.
  f.canvas->SaveClipRgn();
  // Takes the upper half out of the clip, and the rectangle from 10 to 20 lies wholly within it.
  f.canvas->ExcludeClipRect({0, 0, 100, 50});
  EXPECT_FALSE(f.canvas->IsRectVisible({10, 10, 20, 20}));
  f.canvas->RestoreClipRgn();
  EXPECT_TRUE(f.canvas->IsRectVisible({10, 10, 20, 20}));
  // Inside the clip but of zero width, so it counts as not visible.
  EXPECT_FALSE(f.canvas->IsRectVisible({10, 10, 10, 20}));
}

TEST(PSPDFReportCanvasTest, WorldTransformsAndRegionsUnderThem) {
  CanvasFixture f;
  // The origin is subtracted, so x moves by -5; y moves by +7 because the axis points the other
  // way in PDF.
  f.canvas->SetWindowOrigin({5, 7});
  // Turning y round negates the two middle terms and brings in the page height: 1 and -1 become -1
  // and 1, and the offsets become -792 and 792.
  f.canvas->SetWorldTransform(AffineMatrix{0, 1, -1, 0, 0, 0});  // 90 degrees
  f.canvas->FillRect({10, 10, 20, 20}, 0xFF);
  // After the window-origin translation, the transform carried to y-up space.
  EXPECT_NE(f.Content().find("q\r\n1.0000 0.0000 0.0000 1.0000 -5.0000 7.0000 cm\r\n"
                             "0.0000 -1.0000 1.0000 0.0000 -792.0000 792.0000 cm\r\n"),
            std::string::npos)
      << f.Content();

  CanvasFixture g;
  g.canvas->IntersectClipRgn({0, 0, 300, 300});
  g.canvas->SetWorldTransform(AffineMatrix{2, 0, 0, 2, 0, 0});
  // A clip region keeps the transform it was made under. This one counts in doubled units, and it
  // has to be written that way even though the fill comes after the transform has been reset.
  g.canvas->IntersectClipRgn({0, 0, 100, 100});
  // The scale must be undone in the output before the fill: 2 with offset 792 - 2 * 792 = -792 is
  // followed by 0.5 with offset 792 - 396 = 396, and the fill then shows its plain coordinates.
  g.canvas->SetWorldTransform(AffineMatrix{});
  g.canvas->FillRect({10, 10, 20, 20}, 0xFF);
  // The first region under the identity (its cm is left out), the second between its
  // transform and the inverse.
  std::regex twoRegions(
      "q\r\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 cm\r\n|q\r\n0.0000 492.0000 300.0000 "
      "300.0000 re \r\nW\r\nn\r\n2.0000 0.0000 0.0000 2.0000 0.0000 -792.0000 cm\r\n"
      "0.0000 692.0000 100.0000 100.0000 re \r\nW\r\nn\r\n"
      "0.5000 0.0000 0.0000 0.5000 0.0000 396.0000 cm\r\n10.0000 772.0000");
  EXPECT_TRUE(std::regex_search(g.Content(), twoRegions)) << g.Content();
}

TEST(PSPDFReportCanvasTest, Paths) {
  const core::Point pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {6, 6}};
  {
    CanvasFixture f;
    // A start point and three more make exactly one curve.
    f.canvas->PolyBezier(std::span(pts, 4), 0, 1, kPSPDFColorNone);
    EXPECT_EQ(f.Count(" c\r\n"), 1u);
    EXPECT_EQ(f.Count("S\r\n"), 1u);
  }
  {
    CanvasFixture f;
    // The start point, a full group of three and two points left over: the second curve has its
    // control points (5, 5) and (6, 6) but no end, and is closed at pts[0].
    f.canvas->PolyBezier(std::span(pts, 6), 0, 1, kPSPDFColorNone);
    EXPECT_EQ(f.Count(" c\r\n"), 2u);
    EXPECT_NE(f.Content().find("6.0000 786.0000 0.0000 792.0000 c\r\n"), std::string::npos)
        << "the second group ends at the first point";
  }
  struct Case {
    // The bit 0x80 on the last point closes the figure: 0x81 ends in s, which closes and strokes,
    // 0x01 in S, which leaves the path open.
    uint8_t lastType;
    uint32_t color, back;
    const char* op;
  } cases[] = {{0x81, 0, kPSPDFColorNone, "s\r\nQ"},
               {0x01, 0, kPSPDFColorNone, "S\r\nQ"},
               {0x01, 0, 0xFF, "b*\r\nQ"},
               {0x01, kPSPDFColorNone, 0xFF, "f*\r\nQ"}};
  for (const Case& c : cases) {
    CanvasFixture f;
    // Type 0 starts the figure and 1 draws a line, so the path has three points and only the last
    // type varies.
    const uint8_t types[] = {0, 1, c.lastType};
    f.canvas->DrawPath(std::span(pts, 3), types, {0, 0, 10, 10}, c.color, 1, c.back);
    // The Q in the pattern ties the paint operator to the end of the drawing, so an earlier
    // operator can't satisfy it.
    EXPECT_NE(f.Content().find(c.op), std::string::npos) << f.Content();
  }
}

TEST(PSPDFReportCanvasTest, TextBoxRows) {
  platform::fonts::Font probe;
  probe.SetName(u"DejaVu Sans");
  CanvasFixture f;
  f.canvas->DrawText({0, 0, 400, 100}, u"Fits", SansFont(), 0, 0, 0, 1);
  // Text that fits is written in one piece, with no character spacing to squeeze or stretch it.
  EXPECT_EQ(f.Count(" Tc\r\n"), 0u);
  EXPECT_EQ(f.Count(" Tj\r\n"), 1u);
  // Rows: calc-row-count gives the count, otherwise the height.
  core::Rect r{0, 0, 60, 1000};
  int32_t rows = f.canvas->CalculateTextRect(u"one two three four", r,
                                             kTextFormatWordBreak | kTextFormatCalcRowCount,
                                             SansFont(), 0, 0, 1);
  EXPECT_GE(rows, 2);
  // A fresh rectangle, as the call writes its result into the one it is given.
  core::Rect r2{0, 0, 60, 1000};
  // Without the row count flag the result is the height, the same value that the rectangle has
  // afterwards.
  int32_t height = f.canvas->CalculateTextRect(u"one two three four", r2, kTextFormatWordBreak,
                                               SansFont(), 0, 0, 1);
  EXPECT_EQ(height, r2.Height());
  // At 12 points a row is more than 10 units high, so the height has to exceed ten times the rows
  // counted above.
  EXPECT_GT(height, rows * 10);
}

TEST(PSPDFReportCanvasTest, WideTextShrinksAndJustifiedRowsSpreadTheirBlanks) {
  CanvasFixture f;
  // Drawn into a row narrower than the PDF width: the font size is reduced to fit.
  f.canvas->DrawTextLine(u"A rather long line of text", core::PointF{0, 0}, {0, 0, 612, 792}, 40, 0,
                         0, 0, true);
  std::smatch m;
  // Reads the size from the first font selection; it is below 12 only if the text was measured
  // before the font was written.
  ASSERT_TRUE(std::regex_search(f.Content(), m, std::regex("/F0 ([0-9.]+) Tf")));
  EXPECT_LT(std::stod(m[1]), 12);
  // The reduced size is still the current one after the call, so measuring the same text now gives
  // the row width of 40.
  EXPECT_NEAR(f.provider.PageContent()->TextWidth(u"A rather long line of text"), 40, 0.01);

  CanvasFixture g;
  // Works on the layout helper directly, with the row's measurements set by hand, so the numbers
  // don't depend on an installed font.
  PSPDFExportHorizontalTextHelper helper(*g.canvas, static_cast<uint32_t>(TextAlignX::taJustifyX));
  TextRow row;
  row.TextExtents = {90, 14};
  row.BreakCount = 2;
  core::Rect t{0, 0, 100, 100};
  int32_t extra = 0;
  core::Rect out = helper.CalculateTextRowOutRect(row, t, extra);
  // The free width is shared among the breaks: (100 - 90) / 2 = 5.
  EXPECT_EQ(extra, 5);
  EXPECT_EQ(out, (core::Rect{0, 0, 100, 14}));
  // The call also moves the top of t past the row, so that the next row starts at 14.
  EXPECT_EQ(t.Top, 14);
}

TEST(PSPDFReportCanvasTest, RowsShortenedAndEndEllipsis) {
  CanvasFixture f;
  f.canvas->SelectFontAndColor(SansFont(), 0);
  // Rows of 20 overflowing a box by 3 lose one unit each.
  struct Helper : PSPDFExportHorizontalTextHelper {
    using PSPDFExportHorizontalTextHelper::PSPDFExportHorizontalTextHelper;
    // Fills the rows and the row height directly, without a layout pass. Both have to agree, since
    // the rows are meant to be equally high.
    void Set(int n, int h) {
      rows_.assign(static_cast<size_t>(n), TextRow{u"x", 1, {5, h}, 0});
      params_.RowHeight = h;
    }
    void Adjust(int height) { AdjustTextRows(height, 1); }
  } helper(*f.canvas, 0);
  helper.Set(3, 20);
  // Three rows of 20 need 60 and the box has 57; the missing 3 are spread as one unit for each
  // row, not taken from the last.
  helper.Adjust(57);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(helper.GetTextRow(i).TextExtents.Height, 19);

  CanvasFixture g;
  // A width of 80 is too narrow for the text at 12 points, and without word breaking it can't go
  // on in a second row.
  g.canvas->DrawText({0, 0, 80, 100}, u"An overlong single row", SansFont(), kTextFormatEndEllipsis,
                     0, 0, 1);
  // The dots end the same string as the text they shorten, not a separate Tj.
  EXPECT_NE(g.Content().find("...) Tj"), std::string::npos) << g.Content();
  EXPECT_EQ(g.Content().find("single row"), std::string::npos);
}

TEST(PSPDFReportCanvasTest, RotatedText) {
  CanvasFixture f;
  // With the canvas rotation at 0, the quarter turn in the output can only come from the direction
  // passed to RotatedTextOut.
  f.canvas->SetTextRotation(0);
  f.canvas->RotatedTextOut({100, 100, 130, 300}, u"Up", SansFont(), 0, 0, false,
                           VerticalTextDirection::vtdBottomToTop);
  // The rotation by 90 degrees about the row's origin.
  EXPECT_NE(f.Content().find("0.0000 1.0000 -1.0000 0.0000 0.0000 0.0000 cm\r\n"),
            std::string::npos)
      << f.Content();
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

TEST(PSPDFReportCanvasTest, CustomDrawingIsPlayedAsVectors) {
  CanvasFixture f;
  // The canvas returned counts from the corner of the bounds, so the rectangle at (0, 0) below
  // appears at (100, 100) on the page.
  platform::graphics::Canvas& c = f.canvas->BeginCustomDraw({100, 100, 200, 150}, SansFont(), 0);
  c.SetBrush({0x0000FF});
  c.FillRect({0, 0, 50, 25});
  // Ends the custom drawing; the content is examined only after this call.
  f.canvas->EndCustomDraw();
  // Clipped to the bounds, moved to their corner, the rectangle filled as it was drawn.
  EXPECT_NE(f.Content().find("100.0000 642.0000 100.0000 50.0000 re \r\nW\r\nn\r\n"),
            std::string::npos)
      << f.Content();
  // The shift down is -100 because y points up. The rectangle keeps its own coordinates, 792 - 25
  // = 767, and the cm in front moves it into place.
  EXPECT_NE(f.Content().find("1.0000 0.0000 0.0000 1.0000 100.0000 -100.0000 cm\r\n"
                             "0.0000 767.0000 50.0000 25.0000 re \r\n1.0000 0.0000 0.0000 rg"),
            std::string::npos)
      << f.Content();
  // Do would paint an external object such as a picture; its absence shows that the drawing wasn't
  // turned into a bitmap.
  EXPECT_EQ(f.Content().find("Do"), std::string::npos);
  // The clip of the custom drawing is gone again.
  EXPECT_TRUE(f.canvas->IsRectVisible({300, 300, 310, 310}));
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

TEST(PSPDFReportCanvasTest, PathsBecomeClipsWithoutPainting) {
  CanvasFixture f;
  // Between BeginPath and EndPath the shapes are collected instead of painted, which is why the
  // content is still empty afterwards.
  f.canvas->BeginPath();
  f.canvas->Rectangle(0, 0, 100, 100);
  f.canvas->Ellipse(200, 200, 250, 250);
  f.canvas->EndPath();
  EXPECT_EQ(f.Content(), "");
  // The clip becomes the union of both shapes, not their overlap, which would be empty here.
  f.canvas->SelectClipPath();
  EXPECT_TRUE(f.canvas->IsRectVisible({10, 10, 20, 20}));
  // Well inside the ellipse: its centre is (225, 225) with radius 25, and the farthest corner
  // (210, 210) is about 21 away.
  EXPECT_TRUE(f.canvas->IsRectVisible({210, 210, 220, 220}));
  // Lies between the two shapes, so it would count as visible if the clip were just the box around
  // both.
  EXPECT_FALSE(f.canvas->IsRectVisible({120, 120, 180, 180}));
}

}  // namespace
}  // namespace qv::pdf
