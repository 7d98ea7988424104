// The graphics device on pages of object syntax: fills and their rules, exact rectangles,
// hairlines, dots and zero-area pieces, clips and "Q", stencil masks, seams between
// images, blend modes, soft masks, groups, patterns, shadings and cancellation.
#include "pdf/render/graphics_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pdf/render/tests/render_fixture.h"

namespace qv::pdf {
namespace {

using test::PixelBlue;
using test::PixelGreen;
using test::PixelInk;
using test::PixelRed;
using test::RenderContent;

TEST(PDFGraphicsDeviceTest, FillRulesAndThePaper) {
  // Two squares of one turn: the inner one is a hole for the even-odd rule only.
  const std::string squares = "10 10 80 80 re 30 30 40 40 re ";
  const auto nonzero = RenderContent(squares + "f");
  const auto evenodd = RenderContent(squares + "f*");
  EXPECT_EQ(PixelInk(nonzero, 50, 50), 255);
  EXPECT_EQ(PixelInk(evenodd, 50, 50), 0);
  EXPECT_EQ(PixelInk(evenodd, 20, 50), 255);
  EXPECT_EQ(PixelInk(nonzero, 5, 5), 0);  // white paper around
  EXPECT_EQ(nonzero.Pixel(5, 5) >> 24, 255u);
}

// How many pixels of a row or column carry ink.
int InkedRun(const platform::imaging::Bitmap& b, int fixed, bool column, int from, int to) {
  int count = 0;
  for (int i = from; i < to; ++i) count += PixelInk(b, column ? fixed : i, column ? i : fixed) > 40;
  return count;
}

TEST(PDFGraphicsDeviceTest, RectanglesHairlinesAndZeroAreaPieces) {
  struct Case {
    const char* Name;
    std::string Content;
    double Scale;
    int X, Y;    // a pixel that must be inked
    int Column;  // a column whose inked run is measured, from 0 to the height
    int Run;     // its length (-1: not measured)
  };
  const Case cases[] = {
      // A lone rectangle under a scale is an exact device box: no partly inked pixels.
      {"exact box", "10.3 10.3 20.4 20.4 re f", 2, 40, 150, 40, 40},
      {"box thinner than a pixel", "10 10 0.1 50 re f", 1, 10, 60, 10, 50},
      // A hairline is one pixel at any zoom.
      {"hairline", "0 w 10 50.5 m 90 50.5 l S", 1, 50, 49, 50, 1},
      {"hairline zoomed", "0 w 10 50.5 m 90 50.5 l S", 3, 150, 148, 150, 1},
      // A line of no length still marks a pixel.
      {"zero length", "1 w 40 40 m 40 40 l S", 1, 40, 59, -1, -1},
      // Out and back along itself: no area, drawn a pixel wide.
      {"out and back", "10 50.5 m 90 50.5 l 10 50.5 l f", 1, 50, 49, 50, 1},
  };
  for (const Case& c : cases) {
    const auto b = RenderContent(c.Content, {}, {}, c.Scale);
    EXPECT_GT(PixelInk(b, c.X, c.Y), 200) << c.Name;
    if (c.Run >= 0) EXPECT_EQ(InkedRun(b, c.Column, true, 0, b.Height()), c.Run) << c.Name;
  }
  // The exact box has no grey edge; turned by 30 degrees it is drawn smooth.
  const auto exact = RenderContent("10.3 10.3 20.4 20.4 re f", {}, {}, 2);
  const auto turned = RenderContent("0.866 0.5 -0.5 0.866 50 20 cm 0 0 40 40 re f");
  int exactGrey = 0, turnedGrey = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const int a = PixelInk(exact, x, y), b = PixelInk(turned, x, y);
      exactGrey += a > 10 && a < 245;
      turnedGrey += b > 10 && b < 245;
    }
  EXPECT_EQ(exactGrey, 0);
  EXPECT_GT(turnedGrey, 20);
}

TEST(PDFGraphicsDeviceTest, DashesAndDotsFollowTheZoom) {
  // Round dots every 4 units; at twice the zoom every 8 pixels.
  for (double scale : {1.0, 2.0}) {
    const auto b = RenderContent("1 J 2 w [0 4] 0 d 10 50 m 90 50 l S", {}, {}, scale);
    const int y = static_cast<int>(50 * scale);
    const int step = static_cast<int>(4 * scale);
    const int x0 = static_cast<int>(10 * scale);
    EXPECT_GT(PixelInk(b, x0 + 4 * step, y), 100) << scale;
    EXPECT_LT(PixelInk(b, x0 + 4 * step + step / 2, y), 60) << scale;
  }
  // A dash of 10 and a gap of 10 from phase 5.
  const auto dashed = RenderContent("4 w [10 10] 5 d 0 50 m 100 50 l S");
  EXPECT_GT(PixelInk(dashed, 2, 50), 200);
  EXPECT_LT(PixelInk(dashed, 8, 50), 30);
}

// Under a matrix four times taller than wide a rectangle's sides take the pen across
// them (8 pixels for the top and bottom, 2 for the sides), and so do the segments of a
// polyline.
TEST(PDFGraphicsDeviceTest, PensAcrossEachSideUnderAStretch) {
  for (const std::string& path :
       {std::string("20 5 60 10 re S"), std::string("20 5 m 80 5 l 80 15 l 20 15 l h S")}) {
    const auto b = RenderContent("1 0 0 4 0 0 cm 2 w " + path);
    EXPECT_GT(PixelInk(b, 20, 60), 200) << path;  // the left side
    EXPECT_EQ(PixelInk(b, 23, 60), 0) << path;    // 2 pixels wide
    EXPECT_GT(PixelInk(b, 50, 37), 200) << path;  // the top, 8 pixels wide
    EXPECT_GT(PixelInk(b, 50, 43), 200) << path;
  }
}

TEST(PDFGraphicsDeviceTest, ClipsAndRestore) {
  const std::string fill = "1 0 0 rg 0 0 100 100 re f";
  struct Case {
    const char* Name;
    std::string Content;
    bool RightInked;  // pixel (75, 50)
  };
  const Case cases[] = {
      {"clip", "0 0 50 100 re W n " + fill, false},
      {"clip then Q", "q 0 0 50 100 re W n Q " + fill, true},
      // A "Q" with nothing to restore keeps the clip.
      {"Q without q", "0 0 50 100 re W n Q " + fill, false},
      {"even-odd clip", "0 0 100 100 re 50 0 50 100 re W* n " + fill, false},
      // Clipped to a line out and back: that line, a pixel wide.
      {"zero-area clip", "10 50.5 m 90 50.5 l 10 50.5 l W n " + fill, false},
  };
  for (const Case& c : cases) {
    const auto b = RenderContent(c.Content);
    EXPECT_EQ(PixelRed(b, 75, 50) == 255 && PixelBlue(b, 75, 50) < 50, c.RightInked) << c.Name;
  }
  const auto line = RenderContent("10 50.5 m 90 50.5 l 10 50.5 l W n " + fill);
  EXPECT_EQ(InkedRun(line, 50, true, 0, 100), 1);
}

TEST(PDFGraphicsDeviceTest, StencilMasksAndSeams) {
  // Samples 0 paint the fill colour; 1 leaves the page (no Decode).
  const auto mask =
      RenderContent("0 0 1 rg q 100 0 0 100 0 0 cm BI /IM true /W 2 /H 1 /BPC 1 ID \x40 EI Q");
  EXPECT_GT(PixelBlue(mask, 25, 50), 200);
  EXPECT_LT(PixelRed(mask, 25, 50), 50);
  EXPECT_EQ(PixelInk(mask, 75, 50), 0);
  // Two opaque gray images side by side at a fraction of a pixel: no lighter seam.
  const std::string image = "BI /W 2 /H 2 /CS /G /BPC 8 ID \x40\x40\x40\x40 EI";
  const auto seam = RenderContent("q 30.3 0 0 80 10 10 cm " + image +
                                  " Q q 30.3 0 0 80 40.3 10 cm " + image + " Q");
  for (int x = 38; x <= 42; ++x) EXPECT_EQ(PixelRed(seam, x, 50), 0x40) << x;
}

// Greys between the black and the white half of a two-pixel image drawn 80 units wide:
// smooth below a zoom of 4/3, sharp for a magnified 1-bit image above it.
TEST(PDFGraphicsDeviceTest, ImageInterpolation) {
  struct Case {
    const char* Name;
    std::string Image;
    double Scale;
    bool Smooth;
  };
  const Case cases[] = {
      {"1 bit at zoom 1", "BI /W 2 /H 1 /CS /G /BPC 1 ID \x40 EI", 1, true},
      {"1 bit at zoom 2", "BI /W 2 /H 1 /CS /G /BPC 1 ID \x40 EI", 2, false},
  };
  for (const Case& c : cases) {
    const auto b = RenderContent("q 80 0 0 40 10 30 cm " + c.Image + " Q", {}, {}, c.Scale);
    int greys = 0;
    const int y = static_cast<int>(50 * c.Scale);
    for (int x = static_cast<int>(10 * c.Scale); x < static_cast<int>(90 * c.Scale); ++x)
      greys += PixelRed(b, x, y) > 20 && PixelRed(b, x, y) < 235;
    EXPECT_EQ(greys > 2, c.Smooth) << c.Name << " " << greys;
  }
}

TEST(PDFGraphicsDeviceTest, BlendModesAndGroups) {
  const std::string resources =
      "/ExtGState << /M << /BM /Multiply >> /S << /BM /Screen >> /D << /BM /Darken >> /H << /ca "
      "0.5 >> >>";
  const std::string backdrop = "0.5 0.5 1 rg 0 0 100 100 re f ";
  const std::string top = "1 0.5 0.5 rg 20 20 60 60 re f";
  const auto normal = RenderContent(backdrop + top, resources);
  const auto screen = RenderContent(backdrop + "/S gs " + top, resources);
  const auto multiply = RenderContent(backdrop + "/M gs " + top, resources);
  const auto darken = RenderContent(backdrop + "/D gs " + top, resources);
  // Screen: 1 − (1 − a)(1 − b) per channel.
  EXPECT_NEAR(PixelRed(screen, 50, 50), 255, 2);
  EXPECT_NEAR(PixelGreen(screen, 50, 50), 191, 2);
  EXPECT_NEAR(PixelBlue(screen, 50, 50), 255, 2);
  EXPECT_EQ(screen.Pixel(10, 10), normal.Pixel(10, 10));
  EXPECT_NEAR(PixelRed(multiply, 50, 50), 128, 2);
  EXPECT_NEAR(PixelBlue(multiply, 50, 50), 128, 2);
  EXPECT_NEAR(PixelRed(darken, 50, 50), 128, 2);
  EXPECT_NEAR(PixelBlue(darken, 50, 50), 128, 2);
  EXPECT_EQ(multiply.Pixel(10, 10), normal.Pixel(10, 10));  // outside the drawing
  // A group at 0.5: its two overlapping squares show one layer.
  const std::map<int, std::string> group = {
      {5, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                           "/Transparency >>",
                           "0 0 0 rg 10 10 50 50 re f 40 40 50 50 re f")}};
  const auto grouped = RenderContent("/H gs /G Do", resources + " /XObject << /G 5 0 R >>", group);
  EXPECT_NEAR(PixelInk(grouped, 20, 80), 128, 3);
  EXPECT_EQ(PixelInk(grouped, 50, 50), PixelInk(grouped, 20, 80));
}

// Transfer functions on fills and images, every blend mode, function-based and mesh
// shadings, and a soft mask set before a "q" and a new matrix, each probed at one pixel.
TEST(PDFGraphicsDeviceTest, TransferBlendModesShadingsAndMaskPlacement) {
  struct Case {
    const char* Name;
    std::string Content;
    int X, Y;
    uint32_t Rgb;
  };
  const std::string backdrop = "0.5 0.5 1 rg 0 0 100 100 re f 1 0.5 0.5 rg ";
  const Case cases[] = {
      {"fill through an inverting transfer", "/Inv gs 0.2 0.4 0.8 rg 0 0 100 100 re f", 50, 50,
       0xCC9933},
      {"four transfer functions", "/Inv4 gs 0.2 0.4 0.8 rg 0 0 100 100 re f", 50, 50, 0x3399CC},
      {"image through the transfer", "/Inv gs 100 0 0 100 0 0 cm /I Do", 25, 50, 0xCC9966},
      {"screen", backdrop + "/BM2 gs 0 0 100 100 re f", 50, 50, 0xFFBFFF},
      {"overlay", backdrop + "/BM3 gs 0 0 100 100 re f", 50, 50, 0xFF80FF},
      {"lighten", backdrop + "/BM5 gs 0 0 100 100 re f", 50, 50, 0xFF80FF},
      {"difference", backdrop + "/BM10 gs 0 0 100 100 re f", 50, 50, 0x800080},
      {"exclusion", backdrop + "/BM11 gs 0 0 100 100 re f", 50, 50, 0x808080},
      {"luminosity of gray over blue", "0 0 1 rg 0 0 100 100 re f /BM15 gs 0.11 g 0 0 100 100 re f",
       50, 50, 0x0000FF},
      {"function-based shading", "/Fn sh", 25, 25, 0x40BF80},
      {"free-form triangles", "/Tri sh", 20, 80, 0xFF0000},
      {"outside the triangles", "/Tri sh", 80, 20, 0xFFFFFF},
      {"lattice", "/Lat sh", 80, 20, 0x0000FF},
      {"Coons patch", "/Coons sh", 50, 50, 0x00FF00},
      {"tensor patch", "/Tensor sh", 50, 50, 0xFFFF00},
      // The mask is placed by the matrix in force at "gs" (shifted right by 50), whatever
      // the matrix of the fill.
      {"mask where it was set",
       "1 0 0 1 50 0 cm /L gs q 1 0 0 1 -50 0 cm 0 0 1 rg 0 0 100 100 re "
       "f Q",
       75, 50, 0x0000FF},
      {"mask where it was set, outside",
       "1 0 0 1 50 0 cm /L gs q 1 0 0 1 -50 0 cm 0 0 1 rg 0 0 100 "
       "100 re f Q",
       25, 50, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    const auto b = RenderContent(c.Content, test::FidelityResources(), test::FidelityObjects());
    EXPECT_NEAR(PixelRed(b, c.X, c.Y), int(c.Rgb >> 16), 6) << c.Name;
    EXPECT_NEAR(PixelGreen(b, c.X, c.Y), int((c.Rgb >> 8) & 0xFF), 6) << c.Name;
    EXPECT_NEAR(PixelBlue(b, c.X, c.Y), int(c.Rgb & 0xFF), 6) << c.Name;
  }
}

TEST(PDFGraphicsDeviceTest, SoftMasks) {
  // A luminosity mask white on the left half: the fill shows there only.
  const std::map<int, std::string> objects = {
      {5, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                           "/Transparency /CS /DeviceGray >>",
                           "1 g 0 0 50 100 re f")},
      {6, "<< /Type /Mask /S /Luminosity /G 5 0 R >>"},
      {7, "<< /Type /Mask /S /Alpha /G 5 0 R >>"},
  };
  const std::string resources = "/ExtGState << /L << /SMask 6 0 R >> /A << /SMask 7 0 R >> >>";
  for (const char* name : {"/L", "/A"}) {
    const auto b =
        RenderContent(std::string(name) + " gs 0 0 1 rg 0 0 100 100 re f", resources, objects);
    EXPECT_GT(PixelBlue(b, 25, 50), 200) << name;
    EXPECT_LT(PixelRed(b, 25, 50), 30) << name;
    EXPECT_EQ(PixelInk(b, 75, 50), 0) << name;
  }
}

TEST(PDFGraphicsDeviceTest, TilingPatternsAndShadings) {
  // Cells of 10 units every 5: the cells overlap, so the whole area is inked.
  const std::map<int, std::string> objects = {
      {5, test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 "
                           "10 10] /XStep 5 /YStep 5 /Resources << >>",
                           "0 0 0 rg 0 0 6 6 re f")},
      {6,
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [25 0 75 0] /Function << "
       "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
      {7,
       "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [25 0 75 0] /Extend [true true] "
       "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
      {8,
       "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 30] /Extend [true "
       "true] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>"},
  };
  const std::string resources =
      "/Pattern << /P 5 0 R >> /Shading << /Band 6 0 R /Extended 7 0 R /Radial 8 0 R >>";
  const auto tiled = RenderContent("/Pattern cs /P scn 0 0 100 100 re f", resources, objects);
  int blank = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 90; ++x) blank += PixelInk(tiled, x, y) < 128;
  EXPECT_EQ(blank, 0);

  const auto band = RenderContent("/Band sh", resources, objects);
  EXPECT_EQ(PixelInk(band, 10, 50), 0);  // outside the band without Extend
  EXPECT_GT(PixelRed(band, 27, 50), 230);
  EXPECT_GT(PixelBlue(band, 73, 50), 230);
  const auto extended = RenderContent("/Extended sh", resources, objects);
  EXPECT_GT(PixelRed(extended, 5, 50), 250);
  EXPECT_GT(PixelBlue(extended, 95, 50), 250);
  // A shading pattern's Background fills where its band does not reach; "sh" paints none.
  std::map<int, std::string> withBackground = objects;
  withBackground[9] =
      "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Background [0 1 0] "
      "/Coords [25 0 75 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
      "/N 1 >> >> >>";
  const auto patterned = RenderContent("/Pattern cs /B scn 0 0 100 100 re f",
                                       resources + " /Pattern << /B 9 0 R >>", withBackground);
  EXPECT_GT(test::PixelGreen(patterned, 10, 50), 250);
  EXPECT_LT(PixelRed(patterned, 10, 50), 5);
  EXPECT_GT(PixelRed(patterned, 27, 50), 230);
  // Circles of one radius moving along a line, extended: a capsule both ways.
  std::map<int, std::string> capsule = objects;
  capsule[8] =
      "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [30 50 10 70 50 10] /Extend "
      "[true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] "
      "/N 1 >> >>";
  const auto moving = RenderContent("/Radial sh", resources, capsule);
  EXPECT_GT(PixelRed(moving, 5, 50), 240);
  EXPECT_GT(PixelBlue(moving, 95, 50), 240);
  EXPECT_EQ(PixelInk(moving, 50, 10), 0);
  const auto radial = RenderContent("/Radial sh", resources, objects);
  EXPECT_GT(PixelRed(radial, 50, 50), 240);
  EXPECT_GT(PixelBlue(radial, 3, 3), 250);  // outside the end circle, extended
}

TEST(PDFGraphicsDeviceTest, SelfPaintingPatternsAndHugeBoxesStayBounded) {
  const std::map<int, std::string> objects = {
      {5, test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 "
                           "10 10] /XStep 10 /YStep 10 /Resources << /Pattern << /P 5 0 R >> >>",
                           "/Pattern cs /P scn 0 0 10 10 re f 0 g 0 0 4 4 re f")},
      {6, test::StreamBody("/Type /XObject /Subtype /Form /BBox [-1000000000 -1000000000 "
                           "1000000000 1000000000] /Group << "
                           "/S /Transparency >>",
                           "0 g -1000000000 -1000000000 2000000000 2000000000 re f")},
      {7, test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 "
                           "1000000000 1000000000] /XStep 0.001 /YStep 0.001 /Resources << >>",
                           "0 g 0 0 1 1 re f")},
  };
  const std::string resources =
      "/Pattern << /P 5 0 R /Tiny 7 0 R >> /XObject << /Huge 6 0 R >> /ExtGState << /H << /ca "
      "0.5 >> >>";
  const auto start = std::chrono::steady_clock::now();
  const auto self = RenderContent("/Pattern cs /P scn 0 0 100 100 re f", resources, objects);
  EXPECT_GT(PixelInk(self, 2, 98), 200);  // the cell's own square shows
  const auto huge = RenderContent("/H gs /Huge Do", resources, objects);
  EXPECT_NEAR(PixelInk(huge, 50, 50), 128, 3);
  RenderContent("/Pattern cs /Tiny scn 0 0 100 100 re f", resources, objects);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(PDFGraphicsDeviceTest, CancellingFromAnotherThreadStopsBetweenOperators) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "0 0 1 1 re f\n";
  content += "1 0 0 rg 0 0 100 100 re f";
  std::atomic<bool> cancel = false;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel = true;
  });
  const auto rendered =
      test::RenderFile(test::RenderPageFile(content), 1, [&] { return cancel.load(); });
  canceller.join();
  EXPECT_TRUE(cancel);
  EXPECT_NE(PixelRed(rendered->Pixels, 50, 50) == 255 && PixelBlue(rendered->Pixels, 50, 50) == 0,
            true);
}

}  // namespace
}  // namespace qv::pdf
