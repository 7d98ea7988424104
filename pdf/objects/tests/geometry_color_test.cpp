/*
 * Checks the numeric behaviour of the PDF geometry, fixed-point and colour types against values
 * worked out by hand. The tests share no state: each builds its own values and compares results
 * exactly, or within a tolerance where trigonometry or decimal factors bring in rounding. Two
 * helpers serve the rectangle cases, one building an array operand and one comparing the four
 * sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pdf/objects/color.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {
namespace {

// Callers pass get() straight into a constructor, which works because the temporary Ref lives
// until the end of the full expression.
Ref<PDFArray> Numbers(std::initializer_list<double> values) {
  auto array = MakeRef<PDFArray>();
  for (double v : values) array->Add(v);
  return array;
}

void ExpectRect(const PDFRectangle& r, float l, float b, float rt, float t) {
  EXPECT_FLOAT_EQ(r.Left, l);
  EXPECT_FLOAT_EQ(r.Bottom, b);
  EXPECT_FLOAT_EQ(r.Right, rt);
  EXPECT_FLOAT_EQ(r.Top, t);
}

TEST(Rectangles, ConstructionAndSetOperations) {
  // The corners may come in any order: x values 10 and 0 give Left 0 and Right 10, y values 20 and
  // 5 give Bottom 5 and Top 20.
  ExpectRect(PDFRectangle(Numbers({10, 20, 0, 5}).get()), 0, 5, 10, 20);
  EXPECT_TRUE(PDFRectangle(Numbers({1, 2, 3}).get()).IsNull());
  EXPECT_TRUE(PDFRectangle(static_cast<const PDFArray*>(nullptr)).IsNull());
  const core::PointF points[] = {{3, 1}, {-1, 4}, {2, -2}};
  ExpectRect(PDFRectangle(std::span<const core::PointF>(points)), -1, -2, 3, 4);

  const PDFRectangle r(0, 0, 10, 10);
  EXPECT_TRUE(PDFRectangle::Equals(PDFRectangle::Union(PDFRectangle::Null(), r), r));
  EXPECT_TRUE(PDFRectangle::Equals(PDFRectangle::Union(r, PDFRectangle::Null()), r));
  // Sharing an edge intersects, with a rectangle of width 0.
  const PDFRectangle edge = PDFRectangle::Intersect(r, PDFRectangle(10, 0, 20, 10));
  EXPECT_FLOAT_EQ(edge.GetWidth(), 0);
  EXPECT_FLOAT_EQ(edge.GetHeight(), 10);
  EXPECT_TRUE(PDFRectangle::Intersect(r, PDFRectangle(11, 0, 20, 10)).IsNull());
  EXPECT_TRUE(PDFRectangle::Trim(r, PDFRectangle(11, 0, 20, 10)).IsNull());
  ExpectRect(PDFRectangle::Inflate(r, 6), 0, 0, 10, 10);  // too small: unchanged
  // A positive amount moves each side inwards, 0 + 2 = 2 and 10 - 2 = 8; with 6 the sides would
  // cross at 6 and 4.
  ExpectRect(PDFRectangle::Inflate(r, 2), 2, 2, 8, 8);
  // The null test has a tolerance, so a side of 0.00005 still counts as zero.
  EXPECT_TRUE(PDFRectangle(0.00005f, 0, 0, 0).IsNull());
  EXPECT_EQ(r.ToRectF(), (core::RectF{0, 10, 10, 0}));
}

TEST(Matrices, ProductsInversesAndTests) {
  const core::PointF rotated = PDFTransformationMatrix::CreateRotate(90).Transform({1, 0});
  EXPECT_NEAR(rotated.X, 0, 1e-6);
  EXPECT_NEAR(rotated.Y, 1, 1e-6);
  // The first matrix is applied first.
  const PDFTransformationMatrix product = PDFTransformationMatrix::Multiply(
      PDFTransformationMatrix::CreateScale(2, 2), PDFTransformationMatrix(1, 0, 0, 1, 5, 0));
  // (1, 1) is scaled to (2, 2), then moved to (7, 2); the opposite order would give (12, 2).
  EXPECT_EQ(product.Transform({1, 1}), (core::PointF{7, 2}));
  PDFTransformationMatrix inPlace = PDFTransformationMatrix::CreateScale(2, 2);
  // With true the shift follows the existing scale and stays 5 instead of being doubled to 10.
  inPlace.Translate(5, 0, true);
  EXPECT_EQ(inPlace, product);

  const PDFTransformationMatrix m(2, 0, 0, 4, 1, 1);
  const PDFTransformationMatrix inverse = m.Invert();
  // (3, 5) maps to (7, 21) and back. The inverse scales 0.5 and 0.25 are exact in binary, so exact
  // comparison holds.
  EXPECT_EQ(inverse.Transform(m.Transform({3, 5})), (core::PointF{3, 5}));
  EXPECT_TRUE(m.IsInvertible());
  // The determinant is 1 * 4 - 2 * 2 = 0.
  const PDFTransformationMatrix singular(1, 2, 2, 4, 0, 0);
  EXPECT_FALSE(singular.IsInvertible());
  EXPECT_THROW(singular.Invert(), PDFException);
  EXPECT_THROW(PDFTransformationMatrix::Null().Invert(), PDFException);

  EXPECT_TRUE(PDFTransformationMatrix().IsIdentity());
  EXPECT_FALSE(PDFTransformationMatrix::Null().IsIdentity());
  EXPECT_EQ(PDFTransformationMatrix::Null().GetA(), 0);
  EXPECT_FALSE(PDFTransformationMatrix::CreateScale(2, 3).IsOblique());
  // A quarter turn keeps the axes parallel to the page axes, so it is not oblique, unlike 30
  // degrees.
  EXPECT_FALSE(PDFTransformationMatrix(0, 1, -1, 0, 0, 0).IsOblique());
  EXPECT_TRUE(PDFTransformationMatrix::CreateRotate(30).IsOblique());
  EXPECT_FLOAT_EQ(PDFTransformationMatrix(3, 4, 0, 2, 0, 0).GetScaleX(), 5);
  // The turn sends (x, y) to (-y, x), so corner (2, 1) lands on (-1, 2) and the result is the box
  // around the turned corners.
  const PDFRectangle box =
      PDFTransformationMatrix::CreateRotate(90).Transform(PDFRectangle(0, 0, 2, 1));
  EXPECT_NEAR(box.Left, -1, 1e-6);
  EXPECT_NEAR(box.Top, 2, 1e-6);
  // The shift is added after the matrix, 1 + 1 = 2; applied before it, the scale would make it 3.
  EXPECT_EQ(PDFTransformationMatrix::Translate(m, {1, 2}).GetE(), 2);
}

TEST(OrientedRects, AnglesCornersAndContainment) {
  const float pi = static_cast<float>(std::numbers::pi);
  // Negative angles are brought into the positive range by a full turn: -pi/2 + 2 pi = 3 pi/2.
  EXPECT_FLOAT_EQ(PDFOrientedRect({0, 0}, 1, 1, -pi / 2).Angle, 3 * pi / 2);
  EXPECT_FALSE(PDFOrientedRect().IsValid());
  // The point is the top left corner and the height runs downwards, so the bottom is 20 - 2 = 18.
  const PDFOrientedRect r({10, 20}, 4, 2, 0);
  EXPECT_TRUE(r.IsValid());
  EXPECT_EQ(r.GetTopRight(), (core::PointF{14, 20}));
  EXPECT_FLOAT_EQ(r.GetBottom(), 18);
  EXPECT_FLOAT_EQ(r.GetRight(), 14);
  EXPECT_EQ(r.GetBounds(), (core::RectF{10, 18, 14, 20}));
  EXPECT_TRUE(r.Contains({12, 19}, 0, 0));
  EXPECT_FALSE(r.Contains({15, 19}, 0, 0));
  // The horizontal tolerance moves the right edge from 14 to 15, and the edge itself counts as
  // inside.
  EXPECT_TRUE(r.Contains({15, 19}, 1, 0));
  EXPECT_TRUE(PDFOrientedRect::Equals(r, PDFOrientedRect({10.5f, 20}, 4, 2, 0)));
}

TEST(FixedPoint, RawValuesWrapAndRoundToBytes) {
  // One is 2^22, leaving 22 fraction bits.
  EXPECT_EQ(PDFFixedPointNumber::Create(1.0f).Value, 4194304);
  EXPECT_EQ(PDFFixedPointNumber::Create(1e10f).Value, 2147483647);         // clamped
  EXPECT_EQ(PDFFixedPointNumber::FromRaw(1071644672).RoundToByte(), 255);  // 255.5
  // Raw -4194304 is -1.0, which wraps to 255 as a byte, while the tiny negative fraction below
  // gives 0.
  EXPECT_EQ(PDFFixedPointNumber::FromRaw(-4194304).RoundToByte(), 255);
  EXPECT_EQ(PDFFixedPointNumber::FromRaw(-1).RoundToByte(), 0);
  EXPECT_EQ(PDFFixedPointNumber::FromRaw(4194304 * 3).RoundToByte(), 3);
  // Products keep their low 32 bits.
  EXPECT_EQ((4 * PDFFixedPointNumber::FromRaw(0x40000000)).Value, 0);
  EXPECT_EQ((PDFFixedPointNumber::FromRaw(2147483647) + PDFFixedPointNumber::FromRaw(1)).Value,
            -2147483647 - 1);
  EXPECT_EQ(PDFQuadrilateral({1, 2}, {3, 4}, {5, 6}, {7, 8}).GetAsArray()[5], 6);
  EXPECT_FALSE(PDFPagePoint::Invalid().IsValid());
  EXPECT_TRUE(PDFPageRect(0, {}).IsValid());
}

TEST(Colors, ComponentsConversionsAndCmyk) {
  auto array = MakeRef<PDFArray>();
  array->Add(0.5);
  array->Add(int32_t{2});
  array->Add(u"x");
  // Values above 1 are clamped, so 2 becomes 1, and an element that is not a number counts as 0.
  EXPECT_EQ(PDFColor::FromArray(array.get()).Components(), (std::vector<double>{0.5, 1, 0}));

  // Small inputs take the linear part of the sRGB curve: 12.92 * 0.002 = 0.02584.
  EXPECT_NEAR(PDFColor::ColorComponentTransferFunction(0.002), 0.02584, 1e-9);
  EXPECT_DOUBLE_EQ(PDFColor::ColorComponentTransferFunction(1), 1);
  EXPECT_EQ(PDFColor::ColorComponentTransferFunction(-1), 0);

  // The last case lies halfway between white and full cyan, so it checks linear blending: green is
  // (1 + 0.6784) / 2 = 0.8392.
  struct CmykCase {
    double C, M, Y, K, R, G, B;
  } cmyk[] = {{0, 0, 0, 0, 1, 1, 1},
              {0, 0, 0, 1, 0.1373, 0.1216, 0.1255},
              {1, 1, 1, 1, 0, 0, 0},
              {1, 0, 0, 0, 0, 0.6784, 0.9373},
              {0.5, 0, 0, 0, 0.5, (1 + 0.6784) / 2, (1 + 0.9373) / 2}};
  for (const CmykCase& c : cmyk) {
    const PDFARGBColor rgb = PDFARGBColor::CreateFromCMYK(c.C, c.M, c.Y, c.K);
    EXPECT_NEAR(rgb.Red, c.R, 1e-9);
    EXPECT_NEAR(rgb.Green, c.G, 1e-9);
    EXPECT_NEAR(rgb.Blue, c.B, 1e-9);
  }
  // Two components match no supported colour space here and give black.
  const PDFARGBColor black(PDFColor({0.3, 0.7}));
  EXPECT_EQ(black.Red + black.Green + black.Blue, 0);
  const PDFARGBColor gray(PDFColor({0.25}));
  EXPECT_EQ(gray.Green, 0.25);

  // 127.5 rounds half to even, to 128.
  EXPECT_EQ(PDFColor({1, 0.5, 0}).ToColor(), 0x000080FFu);
  EXPECT_TRUE(PDFColor::FromPlatformColor(kColorNone).IsNull());
  EXPECT_EQ(PDFColor::FromPlatformColor(kColorNone).ToColor(), kColorNone);
  EXPECT_EQ(PDFColor::FromPlatformColor(0x00FF8000).Components(),
            (std::vector<double>{0, 128 / 255.0, 1}));
  // A system colour resolves through the default theme (button face: F0 F0 F0).
  EXPECT_EQ(PDFColor::FromPlatformColor(0xFF00000F).ToColor(), 0x00F0F0F0u);
  EXPECT_EQ(PDFUtils::ConvertToColor(PDFColor({1, 0, 0})), 0x000000FFu);
  // Here red sits in the third byte, whereas ConvertToColor puts it in the lowest; alpha 0.5
  // becomes 0x80.
  EXPECT_EQ(PDFUtils::ConvertToAlphaColor(PDFColor({1, 0, 0}), 0.5), 0x80FF0000u);

  const std::vector<double> white = PDFColor::GetComponents(0.9505, 1.0, 1.089, 1.089);
  for (double v : white) EXPECT_NEAR(v, 1, 0.01);
}

}  // namespace
}  // namespace qv::pdf
