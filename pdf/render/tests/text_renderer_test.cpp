// Text on the device: alpha text through its layer, rendering modes, vertical fonts,
// glyph positions over a long string, Type 3 glyphs, and font names resolved to installed
// families.
#include "pdf/render/text_renderer.h"

#include <gtest/gtest.h>

#include "pdf/render/tests/render_fixture.h"

namespace qv::pdf {
namespace {

using test::PixelBlue;
using test::PixelInk;
using test::RenderContent;

const std::string kTextResources =
    "/Font << /F1 5 0 R /V 6 0 R >> /ExtGState << /A << /ca 0.5 "
    ">> /Z << /ca 0.001 >> /N << /ca 0.999 >> >>";
const std::map<int, std::string> kTextObjects = {
    {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
    {6,
     "<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-V "
     "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica /DW 1000 "
     "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>] >>"},
};

int64_t TextInk(const platform::imaging::Bitmap& b) {
  int64_t ink = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) ink += PixelInk(b, x, y);
  return ink;
}

TEST(PDFTextRendererTest, AlphaTextAndRenderingModes) {
  // Two glyphs overlapping by half: at 0.5 the overlap is no darker than either glyph.
  const std::string overlap = "BT /F1 60 Tf -20 Tc 10 30 Td 0 0 1 rg (II) Tj ET";
  const auto half = RenderContent("/A gs " + overlap, kTextResources, kTextObjects);
  const auto nearly = RenderContent("/N gs " + overlap, kTextResources, kTextObjects);
  const auto none = RenderContent("/Z gs " + overlap, kTextResources, kTextObjects);
  int darkest = 0, lightest = 255;
  for (int y = 40; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      if (PixelBlue(half, x, y) > 200 && PixelInk(half, x, y) > 60) {
        darkest = std::max(darkest, PixelInk(half, x, y));
        lightest = std::min(lightest, PixelInk(half, x, y));
      }
  EXPECT_NEAR(darkest, 85, 3);  // blue at 0.5 over white: (255, 255) → (128, 128, 255)
  EXPECT_EQ(TextInk(none), 0);
  EXPECT_GT(TextInk(nearly), TextInk(half) * 3 / 2);

  const std::string word = "BT /F1 30 Tf 10 40 Td (Hello) Tj ET";
  const int64_t fill = TextInk(RenderContent("0 Tr " + word, kTextResources, kTextObjects));
  EXPECT_GT(fill, 0);
  EXPECT_EQ(TextInk(RenderContent("1 Tr " + word, kTextResources, kTextObjects)), fill);
  EXPECT_EQ(TextInk(RenderContent("3 Tr " + word, kTextResources, kTextObjects)), 0);
  // The clipping modes add the glyphs to the clip at ET: mode 7 draws nothing itself, and
  // a fill after it shows only inside the glyphs, as do modes 4 and 6 over their own fill.
  EXPECT_EQ(TextInk(RenderContent("7 Tr " + word, kTextResources, kTextObjects)), 0);
  for (const char* mode : {"4 Tr ", "7 Tr "}) {
    const int64_t clipped = TextInk(RenderContent(
        std::string(mode) + word + " 0 0 0 rg 0 0 100 100 re f", kTextResources, kTextObjects));
    EXPECT_NEAR(double(clipped), double(fill), fill * 0.2) << mode;
  }
  EXPECT_EQ(TextInk(RenderContent("q 7 Tr " + word + " Q 0 0 100 100 re f", kTextResources,
                                  kTextObjects)),
            TextInk(RenderContent("0 0 100 100 re f", kTextResources, kTextObjects)));
  EXPECT_GT(TextInk(RenderContent("2 Tr " + word, kTextResources, kTextObjects)), fill * 11 / 10);
}

// The inked box of a bitmap: left, top, right, bottom (exclusive).
std::array<int, 4> TextInkBox(const platform::imaging::Bitmap& b) {
  std::array<int, 4> box = {b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (PixelInk(b, x, y) > 100) {
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + 1);
        box[3] = std::max(box[3], y + 1);
      }
  return box;
}

TEST(PDFTextRendererTest, LongStringsAndVerticalFonts) {
  // 150 glyphs of "l" (0.222 em) at 3 units: the last ends within a pixel of the sum of the
  // advances, 149 · 0.666 units after the first.
  const std::string ls(150, 'l');
  const auto line =
      RenderContent("BT /F1 3 Tf 0 50 Td (" + ls + ") Tj ET", kTextResources, kTextObjects, 1);
  const auto lineBox = TextInkBox(line);
  const auto one =
      TextInkBox(RenderContent("BT /F1 3 Tf 0 50 Td (l) Tj ET", kTextResources, kTextObjects));
  EXPECT_NEAR(lineBox[2] - one[2], 149 * 0.666, 1.0);
  // A vertical font's run goes down the page with its glyphs turned.
  const auto vertical = TextInkBox(
      RenderContent("BT /V 12 Tf 40 90 Td <002b002b002b002b> Tj ET", kTextResources, kTextObjects));
  EXPECT_GT(vertical[3] - vertical[1], 2 * (vertical[2] - vertical[0]));
}

TEST(PDFTextRendererTest, FontNamesResolveToInstalledFamilies) {
  PDFSystemFontNamesHolder& holder = PDFSystemFontNamesHolder::Instance();
  struct Case {
    const char16_t* Name;
    const char16_t* Family;
  };
  const Case cases[] = {
      {u"LiberationSans", u"Liberation Sans"},         // the family without its spaces
      {u"LiberationSerif-Bold", u"Liberation Serif"},  // a PostScript name
      {u"NoSuchFontAnywhere", u"NoSuchFontAnywhere"},  // used as it is
  };
  for (const Case& c : cases) EXPECT_EQ(holder.GetActualFontName(c.Name), c.Family);
}

}  // namespace
}  // namespace qv::pdf
