// Graphics faults of producers' files, each a small page drawn beside pdftoppm: strokes
// under matrices that stretch one way more than another, images with masks, groups,
// shadings, patterns, Type 3 glyphs, ICC colours and annotations without appearances.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pdf/render/tests/peer_compare.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

struct GraphicsPage {
  std::string Name;
  std::string Content;
  std::string Resources;
  std::map<int, std::string> Objects;
  double Threshold;
};

void ExpectPagesLikePdftoppm(const std::vector<GraphicsPage>& pages) {
  if (!test::PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  for (const GraphicsPage& page : pages)
    test::ExpectCloseToPdftoppm(
        dir, page.Name, test::RenderPageFile(page.Content, page.Resources, page.Objects, 200, 200),
        0, page.Threshold);
}

// The pen is a circle of user space: under a matrix that stretches x four times, a
// vertical line is four times as wide as a horizontal one of the same width, round ends are
// ellipses, square ends reach half the width along the line in user space, and dashes are
// user lengths along it.
TEST(GraphicsPeers, StrokesWidenedInUserSpace) {
  ExpectPagesLikePdftoppm({
      {"stroke-stretched-lines",
       "q 4 0 0 1 0 0 cm 5 w 1 J 10 20 m 10 180 l S 2 J 20 20 m 20 180 l S 0 J 30 40 m 45 40 l "
       "S Q",
       "",
       {},
       0.002},
      {"stroke-stretched-joins",
       "q 1 0 0 3 0 0 cm 6 w 0 j 20 10 m 100 50 l 180 10 l S 1 j 20 30 m 100 60 l 180 30 l S "
       "Q",
       "",
       {},
       0.002},
      {"stroke-stretched-dashes",
       "q 3 0 0 0.5 0 0 cm 4 w [6 4] 0 d 5 50 m 60 350 l S 1 J [0 8] 0 d 5 300 m 60 300 l S Q",
       "",
       {},
       0.002},
      {"stroke-stretched-circle",
       "q 1 0 0 0.4 0 0 cm 8 w 100 250 m 100 305 145 350 200 350 c 255 350 300 305 300 250 c "
       "S Q",
       "",
       {},
       0.002},
      // Thinner than a pixel across one direction: still a pixel wide there.
      {"stroke-thin-across",
       "q 0.05 0 0 2 0 0 cm 1 w 200 10 m 3800 10 l S 3000 20 m 3000 90 l S 400 30 m 3800 95 l S "
       "0 0 1 RG /A gs 400 50 m 3800 50 l 2000 20 m 2000 95 l S Q",
       "/ExtGState << /A << /CA 0.5 >> >>",
       {},
       0.006},
      {"stroke-skewed-box", "q 1 0 0.8 1 0 0 cm 6 w 20 20 100 120 re S Q", "", {}, 0.002},
  });
}

// An image whose explicit mask is a one-bit image without ImageMask (with or without a
// colour space, inverted by Decode, of another size than the image, over a bilevel or a
// large image) shows through the mask: samples 0 paint, 1 leave the page. Against the
// known pixels: pdftoppm leaves every such image out.
TEST(GraphicsPeers, ExplicitMasksGivenAsImages) {
  const auto imageOf = [](int size, int bits, const std::string& samples) {
    return test::StreamBody("/Type /XObject /Subtype /Image /Width " + std::to_string(size) +
                                " /Height " + std::to_string(size) +
                                " /ColorSpace /DeviceGray /BitsPerComponent " +
                                std::to_string(bits) + " /Mask 6 0 R",
                            samples);
  };
  // Gray 0xC0 above, black below; white and black rows; 0x40 throughout.
  const std::string halves = imageOf(4, 8, std::string(8, '\xC0') + std::string(8, '\0'));
  const std::string rows = imageOf(8, 1, std::string("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8));
  const std::string large = imageOf(300, 8, std::string(300 * 300, '\x40'));
  // The mask's top row: 1 0 1 0, masking the first and third quarters.
  const std::string checker("\xA0\x50\xA0\x50", 4);
  struct Case {
    const char* Name;
    std::string Image;
    std::string MaskKeys;
    std::string MaskBits;
    core::Point Masked, Painted;
    int PaintedGray;
  };
  const std::string plain = "/Width 4 /Height 4 /BitsPerComponent 1";
  const Case cases[] = {
      {"bare", halves, plain, checker, {40, 40}, {80, 40}, 0xC0},
      {"gray space", halves, plain + " /ColorSpace /DeviceGray", checker, {40, 40}, {80, 40}, 0xC0},
      {"inverted", halves, plain + " /Decode [1 0]", checker, {80, 40}, {40, 40}, 0xC0},
      {"no bits", halves, "/Width 4 /Height 4", checker, {40, 40}, {80, 40}, 0xC0},
      {"larger mask",
       halves,
       "/Width 8 /Height 2 /BitsPerComponent 1",
       std::string("\xF0\x3C", 2),
       {40, 60},
       {160, 60},
       0xC0},
      {"bilevel image", rows, plain, checker, {40, 30}, {80, 30}, 0xFF},
      {"large image", large, plain, checker, {40, 40}, {80, 40}, 0x40},
  };
  for (const Case& c : cases) {
    const auto page = test::RenderFile(test::RenderPageFile(
        "0 0 1 rg 0 0 200 200 re f q 160 0 0 160 20 20 cm /I Do Q", "/XObject << /I 5 0 R >>",
        {{5, c.Image},
         {6, test::StreamBody("/Type /XObject /Subtype /Image " + c.MaskKeys, c.MaskBits)}},
        200, 200));
    EXPECT_EQ(page->Pixels.Pixel(c.Masked.X, c.Masked.Y), 0xFF0000FFu) << c.Name;
    EXPECT_NEAR(test::PixelRed(page->Pixels, c.Painted.X, c.Painted.Y), c.PaintedGray, 8) << c.Name;
    EXPECT_NEAR(test::PixelBlue(page->Pixels, c.Painted.X, c.Painted.Y), c.PaintedGray, 8)
        << c.Name;
  }
}

// A luminosity mask's group without BC composites over black in its colour space (the
// space's initial colour: 0 0 0 1 in DeviceCMYK), so an empty group hides what it masks;
// BC [0 0 0 0] shows it. pdftoppm draws the same.
TEST(GraphicsPeers, LuminosityMaskBackdrops) {
  const std::string image = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string("\xFF\x00\x00\x00\x80\x00", 6));
  std::vector<GraphicsPage> pages;
  for (const auto& [name, space, backdrop] : std::vector<std::array<std::string, 3>>{
           {"smask-cmyk-empty", "/CS /DeviceCMYK", ""},
           {"smask-cmyk-empty-white", "/CS /DeviceCMYK", "/BC [0 0 0 0]"},
           {"smask-gray-empty", "/CS /DeviceGray", ""},
           {"smask-none-empty", "", ""},
       })
    pages.push_back(
        {name,
         "0 0 1 rg 0 0 200 200 re f 1 1 0 rg 0 190 10 10 re f q /S gs 160 0 0 160 20 20 cm /I Do Q",
         "/XObject << /I 5 0 R >> /ExtGState << /S << /SMask << /S /Luminosity /G 6 0 R " +
             backdrop + " >> >> >>",
         {{5, image},
          {6, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S "
                               "/Transparency " +
                                   space + " >>",
                               "0 0 100 200 re n")}},
         0.002});
  ExpectPagesLikePdftoppm(pages);
}

// The page is a group of its own over a transparent backdrop, composited onto the white
// paper: content and groups drawn in modes that white changes (Difference, Exclusion,
// Screen) over nothing show their own colours, and over the page's content blend with it.
TEST(GraphicsPeers, BlendModesOverThePaper) {
  const std::string squares = "1 0 0 rg 20 20 100 100 re f 0 0 1 rg 80 80 100 100 re f";
  const std::string group =
      "/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency";
  const std::map<int, std::string> groups = {{5, test::StreamBody(group + " >>", squares)},
                                             {6, test::StreamBody(group + " /I true >>", squares)}};
  const std::string resources =
      "/XObject << /G 5 0 R /H 6 0 R >> /ExtGState << /D << /BM /Difference >> /X << /BM "
      "/Exclusion >> /S << /BM /Screen >> >>";
  const std::string gray = "0.5 g 0 0 60 200 re f ";
  // The groups' content is drawn as a layer, whose rectangles pdftoppm smooths at their
  // edges where it snaps them on the page.
  ExpectPagesLikePdftoppm({
      {"difference-group-paper", "/D gs /G Do", resources, groups, 0.006},
      {"difference-isolated-group-paper", "/D gs /H Do", resources, groups, 0.006},
      {"difference-group-over-gray", gray + "/D gs /G Do", resources, groups, 0.006},
      {"difference-fill-paper", "/D gs " + squares, resources, {}, 0.002},
      {"exclusion-fill-paper", "/X gs " + squares, resources, {}, 0.002},
      {"screen-fill-over-gray", gray + "/S gs " + squares, resources, {}, 0.002},
  });
}

// A shading's BBox (in its own space: user space for "sh", pattern space for a shading
// pattern) clips what it paints, the corners in either order.
TEST(GraphicsPeers, ShadingBoxesClip) {
  const auto axial = [](const std::string& box) {
    return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Extend [true true] "
           "/BBox " +
           box + " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
  };
  const auto radial = [](const std::string& box) {
    return "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [100 100 0 100 100 90] /Extend [true "
           "true] "
           "/BBox " +
           box + " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> >>";
  };
  const std::string resources = "/Shading << /A 5 0 R /R 6 0 R >> /Pattern << /P 7 0 R /Q 8 0 R >>";
  const std::map<int, std::string> objects = {
      {5, axial("[20 30 150 120]")},
      {6, radial("[180 170 40 60]")},
      {7, "<< /PatternType 2 /Shading 5 0 R /Matrix [1 0 0 1 10 40] >>"},
      {8, "<< /PatternType 2 /Shading 6 0 R >>"}};
  // pdftoppm fills the box's partly covered edge pixels whole where "sh" paints it.
  ExpectPagesLikePdftoppm({
      {"shading-box-sh", "/A sh", resources, objects, 0.01},
      {"shading-box-sh-turned", "0.8 0.6 -0.6 0.8 100 0 cm /A sh", resources, objects, 0.01},
      {"shading-box-sh-corners", "/R sh", resources, objects, 0.01},
      {"shading-box-pattern", "/Pattern cs /P scn 0 0 200 200 re f", resources, objects, 0.004},
      {"shading-box-pattern-radial", "/Pattern cs /Q scn 0 0 200 200 re f", resources, objects,
       0.004},
      {"shading-box-pattern-stroke", "/Pattern CS /P SCN 20 w 40 40 100 100 re S", resources,
       objects, 0.004},
  });
}

// A tiling cell larger than the page is rendered at device resolution: its fine lines and
// edges stay as sharp as on the page.
TEST(GraphicsPeers, LargeTilingCellsAtDeviceResolution) {
  const std::string cell =
      "0 0 0 RG 0.5 w 0 0 m 300 300 l S 10 290 m 290 10 l S 1 0 0 rg 40 40 3 3 re f 60 40 2 2 re f "
      "0 0 1 rg 100 100 m 150 100 l 125 150 l f";
  const auto pattern = [&](const std::string& box, const std::string& step,
                           const std::string& matrix) {
    return test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox " +
                                box + " " + step + " /Matrix " + matrix + " /Resources << >>",
                            cell);
  };
  ExpectPagesLikePdftoppm({
      {"tiling-large-cell",
       "/Pattern cs /P scn 0 0 200 200 re f",
       "/Pattern << /P 5 0 R >>",
       {{5, pattern("[0 0 300 300]", "/XStep 300 /YStep 300", "[1 0 0 1 -20 -30]")}},
       0.004},
      {"tiling-large-cell-scaled",
       "/Pattern cs /P scn 0 0 200 200 re f",
       "/Pattern << /P 5 0 R >>",
       {{5, pattern("[0 0 300 300]", "/XStep 320 /YStep 310", "[2 0 0 1.5 -150 -100]")}},
       0.004},
      {"tiling-large-cell-turned",
       "/Pattern cs /P scn 0 0 200 200 re f",
       "/Pattern << /P 5 0 R >>",
       {{5, pattern("[0 0 300 300]", "/XStep 300 /YStep 300", "[0.8 0.6 -0.6 0.8 100 -80]")}},
       0.006},
  });
}

// A Type 3 glyph that begins with d1 is a shape painted in the text's fill colour: its
// strokes too, whatever the stroking colour (its own colour operators do nothing). A glyph
// that fills and strokes against its known pixels: pdftoppm leaves out such a stroke.
TEST(GraphicsPeers, Type3ShapeGlyphsStrokeInTheFillColour) {
  const std::map<int, std::string> objects = {
      {5,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
       "/CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << /Type /Encoding /Differences [65 /a /b] "
       ">> /FirstChar 65 /LastChar 66 /Widths [12 12] /Resources << >> >>"},
      {6, test::StreamBody("", "12 0 0 0 10 10 d1 1.5 w 1 J 1 1 m 9 9 l 1 9 m 9 1 l S")},
      {7, test::StreamBody("", "12 0 0 0 10 10 d1 0 1 1 RG 2 w 1 1 8 8 re B")}};
  ExpectPagesLikePdftoppm({
      {"type3-d1-strokes",
       "BT /F5 60 Tf 1 0 0 rg 0 0 1 RG 10 120 Td (AAA) Tj 0.2 0.6 0.2 rg 0 -90 Td (A) Tj ET",
       "/Font << /F5 5 0 R >>", objects, 0.01},
  });
  // The box's stroke (0 to 2 glyph units from its edge) in red, its fill in red too.
  const auto page =
      test::RenderFile(test::RenderPageFile("BT /F5 100 Tf 1 0 0 rg 0 0 1 RG 0 0 Td (B) Tj ET",
                                            "/Font << /F5 5 0 R >>", objects, 100, 100));
  for (const core::Point p : {core::Point{1, 95}, core::Point{5, 50}, core::Point{50, 50}}) {
    EXPECT_EQ(page->Pixels.Pixel(p.X, p.Y), 0xFFFF0000u) << p.X << "," << p.Y;
  }
}

// A page whose annotations (objects from 20 on) have no appearance streams.
std::string AnnotatedPage(const std::map<int, std::string>& annotations) {
  std::string list;
  for (const auto& [number, body] : annotations) list += std::to_string(number) + " 0 R ";
  std::map<int, std::string> objects = annotations;
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [" +
               list + "] /Resources << >> >>";
  return test::RenderPageFile("0.9 g 0 0 100 200 re f", "", objects, 200, 200);
}

// Links whose borders are thinner than a pixel (Border [0 0 .5], BS W 0.3) show all four
// sides at 96 dpi, each a pixel wide: sides whose pen falls between pixel centres were
// lost at the box's clip.
TEST(GraphicsPeers, LinkBordersThinnerThanAPixel) {
  const std::map<int, std::string> links = {
      {20, "<< /Type /Annot /Subtype /Link /Rect [10 10 90 40] /Border [0 0 .5] /C [1 0 0] >>"},
      {21, "<< /Type /Annot /Subtype /Link /Rect [110 10 190 40] /Border [0 0 0.3] /C [0 0 1] >>"},
      {22, "<< /Type /Annot /Subtype /Link /Rect [110 60 190 90] /BS << /W 0.5 >> /C [1 0 1] >>"},
      {23,
       "<< /Type /Annot /Subtype /Link /Rect [10.4 60.2 89.7 90.6] /Border [0 0 0.4] /C [0 0 1] "
       ">>"}};
  const std::string file = AnnotatedPage(links);
  const auto page = test::RenderFile(file, 96.0 / 72);
  // Each side's middle: a pixel within two of the side's place is inked.
  const struct {
    double Left, Bottom, Right, Top;
  } rects[] = {{10, 10, 90, 40}, {110, 10, 190, 40}, {110, 60, 190, 90}, {10.4, 60.2, 89.7, 90.6}};
  const double k = 96.0 / 72, height = 200 * k;
  const auto inked = [&](double x, double y, bool across) {
    for (int d = -2; d <= 2; ++d) {
      const int px = int(std::floor(x)) + (across ? d : 0),
                py = int(std::floor(y)) + (across ? 0 : d);
      if (test::PixelInk(page->Pixels, px, py) > 60) return true;
    }
    return false;
  };
  for (const auto& r : rects) {
    const double midX = (r.Left + r.Right) / 2 * k, midY = height - (r.Bottom + r.Top) / 2 * k;
    EXPECT_TRUE(inked(r.Left * k, midY, true)) << r.Left << " left";
    EXPECT_TRUE(inked(r.Right * k, midY, true)) << r.Left << " right";
    EXPECT_TRUE(inked(midX, height - r.Top * k, false)) << r.Left << " top";
    EXPECT_TRUE(inked(midX, height - r.Bottom * k, false)) << r.Left << " bottom";
  }
  if (!test::PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  test::ExpectCloseToPdftoppm(dir, "link-thin-borders", file, 0, 0.01);
}

// A note (Text annotation) without an appearance whose rectangle has no size, as producers
// write notes that are not zoomed, shows its icon 24 units square from the rectangle's upper
// left corner; one with a rectangle fills it. Against the known pixels: our icons are drawn
// as Acrobat's, pdftoppm draws icons of its own.
TEST(GraphicsPeers, NoteIconsWithoutAppearances) {
  struct Case {
    const char* Name;
    std::string Rect;
    core::Rect Box;  // where the icon lies, top down
  };
  const Case cases[] = {
      {"no size", "[120 150 120 150]", {120, 50, 144, 74}},
      {"no width, corners swapped", "[60 130 60 150]", {60, 50, 84, 74}},
      {"a rectangle", "[20 20 60 60]", {20, 140, 60, 180}},
  };
  for (const Case& c : cases) {
    const auto page =
        test::RenderFile(AnnotatedPage({{20, "<< /Type /Annot /Subtype /Text /Rect " + c.Rect +
                                                 " /Name /Comment /C [0 0.6 1] >>"}}));
    int64_t inside = 0, outside = 0;
    for (int32_t y = 0; y < page->Pixels.Height(); ++y)
      for (int32_t x = 0; x < page->Pixels.Width(); ++x) {
        const bool blue =
            test::PixelBlue(page->Pixels, x, y) > 200 && test::PixelRed(page->Pixels, x, y) < 60;
        const bool in = x >= c.Box.Left && x < c.Box.Right && y >= c.Box.Top && y < c.Box.Bottom;
        (in ? inside : outside) += blue;
      }
    EXPECT_GT(inside, int64_t{c.Box.Width()} * c.Box.Height() / 3) << c.Name;
    EXPECT_EQ(outside, 0) << c.Name;
  }
}

// An RGB display profile of matrix and tone curves: the colorants (adapted to D50) and one
// gamma for the three curves, as ICC version 2 lays them out.
std::string RgbMatrixProfile(const std::array<std::array<double, 3>, 3>& colorants, double gamma) {
  const auto u32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  const auto s15 = [&](double v) { return u32(uint32_t(int32_t(std::lround(v * 65536)))); };
  const auto xyz = [&](const std::array<double, 3>& c) {
    return "XYZ " + u32(0) + s15(c[0]) + s15(c[1]) + s15(c[2]);
  };
  const std::string curve =
      "curv" + u32(0) + u32(1) +
      std::string{char(int(gamma)), char(std::lround((gamma - int(gamma)) * 256)), 0, 0};
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"wtpt", xyz({0.9642, 1.0, 0.8249})},
      {"rXYZ", xyz(colorants[0])},
      {"gXYZ", xyz(colorants[1])},
      {"bXYZ", xyz(colorants[2])},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve}};
  std::string table = u32(uint32_t(tags.size())), data;
  const size_t start = 128 + 4 + tags.size() * 12;
  for (const auto& [signature, body] : tags) {
    table += signature + u32(uint32_t(start + data.size())) + u32(uint32_t(body.size()));
    data += body;
  }
  std::string header = u32(uint32_t(128 + table.size() + data.size())) + u32(0) + u32(0x02100000) +
                       "mntrRGB XYZ " + std::string(12, '\0') + "acsp" + std::string(24, '\0') +
                       u32(0) + s15(0.9642) + s15(1.0) + s15(0.8249) + std::string(48, '\0');
  return header + table + data;
}

// Colours and images of an ICC-based RGB space whose profile is not sRGB's (Adobe RGB's
// colorants, gamma 2.2, and a linear one) are converted through the profile to sRGB.
TEST(GraphicsPeers, IccBasedRgbThroughItsProfile) {
  const std::array<std::array<double, 3>, 3> adobe = {
      {{0.6097, 0.3111, 0.0195}, {0.2053, 0.6257, 0.0609}, {0.1492, 0.0632, 0.7446}}};
  const std::array<std::array<double, 3>, 3> srgbColorants = {
      {{0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}}};
  std::string samples;
  for (int k = 0; k < 16; ++k)
    samples += std::string{char(k * 17), char(255 - k * 17), char(k * 8 + 60)};
  std::vector<GraphicsPage> pages;
  for (const auto& [name, profile] : std::vector<std::pair<std::string, std::string>>{
           {"icc-adobe-rgb", RgbMatrixProfile(adobe, 2.2)},
           {"icc-linear-rgb", RgbMatrixProfile(srgbColorants, 1.0)}})
    pages.push_back(
        {name,
         "/C cs 1 0 0 sc 0 100 40 100 re f 0 1 0 sc 40 100 40 100 re f 0.2 0.4 0.9 sc 80 100 40 "
         "100 re "
         "f 0.5 0.5 0.5 sc 120 100 40 100 re f 0.3 0.8 0.3 sc 160 100 40 100 re f q 200 0 0 100 0 "
         "0 cm "
         "/I Do Q",
         "/ColorSpace << /C [/ICCBased 5 0 R] >> /XObject << /I 6 0 R >>",
         {{5, test::StreamBody("/N 3 /Alternate /DeviceRGB", profile)},
          {6, test::StreamBody("/Type /XObject /Subtype /Image /Width 16 /Height 1 /ColorSpace "
                               "[/ICCBased 5 0 R] /BitsPerComponent 8",
                               samples)}},
         0.002});
  ExpectPagesLikePdftoppm(pages);
}

}  // namespace
}  // namespace qv::pdf
