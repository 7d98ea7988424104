// SVG pictures: a document drawn at its size and at another, its own size, and bytes that
// are no SVG refused; without librsvg, pictures refused and the painters told once.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/svg_image.h"
#include "platform/threading/fault_report.h"

namespace qv::platform::graphics {
namespace {

std::span<const uint8_t> SvgTestBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view kHalves =
    "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8' viewBox='0 0 8 8'>"
    "<rect x='0' y='0' width='4' height='8' fill='#ff0000'/>"
    "<rect x='4' y='0' width='4' height='8' fill='#0000ff' fill-opacity='0.5'/></svg>";

TEST(SvgImage, DrawsTheDocumentToFitWithStraightAlpha) {
  double w = 0, h = 0;
  ASSERT_TRUE(SvgSize(SvgTestBytes(kHalves), w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  for (int32_t side : {8, 32}) {
    const imaging::Bitmap b = RenderSvg(SvgTestBytes(kHalves), side, side);
    ASSERT_EQ(b.Width(), side);
    EXPECT_EQ(b.Pixel(1, side / 2), imaging::MakeArgb(255, 0, 0)) << side;
    // Half-transparent blue keeps its full blue once the alpha is taken out.
    const imaging::Argb blue = b.Pixel(side - 2, side / 2);
    EXPECT_NEAR(int(blue >> 24), 128, 1) << side;
    EXPECT_EQ(blue & 0xFFFFFF, 0x0000FFu) << side;
  }
  // A wider bitmap keeps the square centred, with transparent sides.
  const imaging::Bitmap wide = RenderSvg(SvgTestBytes(kHalves), 16, 8);
  EXPECT_EQ(wide.Pixel(0, 4) >> 24, 0u);
  EXPECT_EQ(wide.Pixel(5, 4), imaging::MakeArgb(255, 0, 0));
}

TEST(SvgImage, BytesThatAreNoSvgAreRefused) {
  double w = 0, h = 0;
  EXPECT_FALSE(SvgSize(SvgTestBytes("not a picture"), w, h));
  EXPECT_THROW(RenderSvg(SvgTestBytes("<html><body/></html>"), 8, 8), ImageException);
  EXPECT_THROW(RenderSvg(SvgTestBytes(""), 8, 8), ImageException);
}

TEST(SvgImage, WithoutTheLibraryPicturesAreRefusedAndPaintersToldOnce) {
  std::vector<std::string> faults;
  const threading::ScopedFaultHandler collect([&faults](const void*, std::exception_ptr error) {
    faults.push_back(threading::FaultText(error));
  });
  {
    ScopedSvgLibraryMissing missing;
    double w = 0, h = 0;
    // Not taken for bytes that are no SVG document.
    EXPECT_THROW(SvgSize(SvgTestBytes(kHalves), w, h), ImageException);
    EXPECT_THROW(RenderSvg(SvgTestBytes(kHalves), 8, 8), ImageException);
    for (int repaint = 0; repaint < 3; ++repaint) EXPECT_FALSE(SvgPicturesDrawable());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("librsvg"), std::string::npos) << faults[0];
  }
  // Back with the library: pictures are drawn and nothing more is reported.
  EXPECT_TRUE(SvgPicturesDrawable());
  EXPECT_EQ(RenderSvg(SvgTestBytes(kHalves), 8, 8).Pixel(1, 4), imaging::MakeArgb(255, 0, 0));
  EXPECT_EQ(faults.size(), 1u);
}

}  // namespace
}  // namespace qv::platform::graphics
