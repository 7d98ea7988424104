// The page operators in both writers' styles and the shared page canvas: numbers, path
// figures, clips by path and by region, and masks as runs.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "pdf/writers/common/page_canvas.h"
#include "platform/graphics/region.h"

namespace qv::pdf {
namespace {

namespace pg = platform::graphics;

constexpr PDFOperatorStyle kFixedCrLf{PDFNumberStyle::Fixed, 4, "\r\n", " ", false};
constexpr PDFOperatorStyle kTrimmedLf{PDFNumberStyle::Trimmed, 2, "\n", "", true};

// A canvas whose page space is its own, y flipped on a page 100 high.
class RecordingPageCanvas : public PDFPageCanvas {
 public:
  explicit RecordingPageCanvas(const PDFOperatorStyle& style) : out(style) {}
  PDFOperatorText out;
  std::vector<core::Rect> maskRuns;

  using PDFPageCanvas::ClipToPath;
  using PDFPageCanvas::WritePath;
  void LineTo(int32_t, int32_t) override {}
  void FillRect(const core::Rect&) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void RoundRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void Polygon(std::span<const core::Point>) override {}
  void Polyline(std::span<const core::Point>) override {}
  void SaveClip() override {}
  void RestoreClip() override {}
  void IntersectClipRect(const core::Rect&) override {}
  void BeginPath() override {}
  void SelectClipPath() override {}
  void TextOut(int32_t, int32_t, core::StringView) override {}
  core::Size TextExtent(core::StringView) override { return {}; }

 protected:
  PDFOperatorWriter& Operators() override { return out; }
  PDFContentPoint PagePoint(double x, double y) const override { return {x, 100 - y}; }
  void FillMaskRuns(std::span<const core::Rect> runs, uint32_t) override {
    maskRuns.assign(runs.begin(), runs.end());
  }
};

TEST(PageOperators, NumbersInBothStyles) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    long double value;
    int32_t decimals;
    PDFNumberStyle style;
    const char* text;
  } cases[] = {
      {1.5, 4, PDFNumberStyle::Fixed, "1.5000"},
      {-0.00004, 4, PDFNumberStyle::Fixed, "0.0000"},
      {-2.00005, 4, PDFNumberStyle::Fixed, "-2.0001"},
      {12.34567, 2, PDFNumberStyle::Fixed, "12.35"},
      {nan, 4, PDFNumberStyle::Fixed, "0.0000"},
      {1e15, 4, PDFNumberStyle::Fixed, "1000000000000000.0000"},
      {1e13, 6, PDFNumberStyle::Fixed, "10000000000000.000000"},
      {-1e13, 9, PDFNumberStyle::Fixed, "-10000000000000.000000000"},
      {-1e-12, 10, PDFNumberStyle::Fixed, "0.0000000000"},
      {1.5, 4, PDFNumberStyle::Trimmed, "1.5"},
      {2.0, 2, PDFNumberStyle::Trimmed, "2"},
      {-0.001, 2, PDFNumberStyle::Trimmed, "0"},
      {612.125, 3, PDFNumberStyle::Trimmed, "612.125"},
      {nan, 2, PDFNumberStyle::Trimmed, "0"},
      {7, 0, PDFNumberStyle::Trimmed, "7"},
  };
  for (const Case& c : cases) {
    std::string s;
    AppendPDFNumber(s, c.value, c.decimals, c.style);
    EXPECT_EQ(s, c.text) << double(c.value) << " with " << c.decimals;
  }
  // The writer takes values within 1e-9 of zero as zero, whatever their sign.
  PDFOperatorText out(kTrimmedLf);
  EXPECT_EQ(out.Number(-1e-10, 12), "0");
}

TEST(PageOperators, PathsAndClipsInEachWritersStyle) {
  pg::CanvasPath path;
  path.LineTo(10, 20);  // no current point yet
  path.CurveTo(1, 2, 3, 4, 5.5, 6);
  path.Close();

  RecordingPageCanvas fixed(kFixedCrLf);
  EXPECT_TRUE(fixed.WritePath(path));
  EXPECT_EQ(fixed.out.Text,
            "10.0000 80.0000 l \r\n1.0000 98.0000 3.0000 96.0000 5.5000 94.0000 c\r\nh\r\n");

  RecordingPageCanvas trimmed(kTrimmedLf);
  EXPECT_TRUE(trimmed.WritePath(path));
  EXPECT_EQ(trimmed.out.Text, "0 100 m\n10 80 l\n1 98 3 96 5.5 94 c\nh\n");

  // A close before any figure is left out where figures start open.
  pg::CanvasPath onlyClose;
  onlyClose.Close();
  RecordingPageCanvas empty(kTrimmedLf);
  EXPECT_FALSE(empty.WritePath(onlyClose));
  EXPECT_EQ(empty.out.Text, "");

  RecordingPageCanvas clip(kTrimmedLf);
  clip.ClipToPath(pg::CanvasPath(), pg::FillRule::EvenOdd);
  EXPECT_EQ(clip.out.Text, "0 100 0 0 re\nW*\nn\n");

  // A region of two rectangles clips by both; one of a single rectangle by its bounds.
  PDFOperatorText region(kFixedCrLf);
  pg::Region two(pg::RectL{0, 0, 10, 10});
  two.Combine(pg::Region(pg::RectL{20, 0, 30, 10}), pg::RegionCombineMode::Or);
  region.ClipToRegion(two, 50);
  EXPECT_EQ(region.Text,
            "0.0000 40.0000 10.0000 10.0000 re \r\n20.0000 40.0000 10.0000 10.0000 re \r\n"
            "W\r\nn\r\n");
  region.Text.clear();
  region.ClipToRegion(pg::Region(), 50);
  EXPECT_EQ(region.Text, "0.0000 50.0000 0.0000 0.0000 re \r\nW\r\nn\r\n");
}

TEST(PageOperators, MasksPaintTheirRunsRowByRow) {
  pg::MaskBitmap mask(5, 2);
  for (int32_t x : {0, 1, 3}) mask.Set(x, 0);
  mask.Set(4, 1);
  RecordingPageCanvas canvas(kTrimmedLf);
  canvas.PaintMask(mask, 10, 20, 0);
  ASSERT_EQ(canvas.maskRuns.size(), 3u);
  EXPECT_EQ(canvas.maskRuns[0], (core::Rect{10, 20, 12, 21}));
  EXPECT_EQ(canvas.maskRuns[1], (core::Rect{13, 20, 14, 21}));
  EXPECT_EQ(canvas.maskRuns[2], (core::Rect{14, 21, 15, 22}));
  // At the end of the coordinate range the runs stop there instead of overflowing.
  pg::MaskBitmap wide(4, 1);
  for (int32_t x = 0; x < 4; ++x) wide.Set(x, 0);
  canvas.PaintMask(wide, INT32_MAX - 1, 0, 0);
  ASSERT_EQ(canvas.maskRuns.size(), 1u);
  EXPECT_EQ(canvas.maskRuns[0].Right, INT32_MAX);
}

}  // namespace
}  // namespace qv::pdf
