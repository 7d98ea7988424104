/*
 * Pins down the arithmetic between the model's twips and the three layout units: documents at 300
 * per inch, twips at 1440 and pixels at a chosen resolution. Layout converters are tested first,
 * then the model converter, then the objects it creates or that wrap it. Much of the expected data
 * records how fractions and a resolution of 0 are treated, which differs from one converter and
 * one overload to the next. Changing a rounding rule to make two of them agree will therefore fail
 * here.
 */
#include "wordprocessor/model/units/unit_converters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace qv::wp {
namespace {

TEST(LayoutUnitConverters, CreateConverterAndTheirScales) {
  // The resolution matters for pixels alone: the other two are given 0 and still report 300 and
  // 1440 below.
  const auto doc = DocumentLayoutUnitConverter::CreateConverter(DocumentLayoutUnit::Document, 0);
  const auto twips = DocumentLayoutUnitConverter::CreateConverter(DocumentLayoutUnit::Twip, 0);
  const auto pixels = DocumentLayoutUnitConverter::CreateConverter(DocumentLayoutUnit::Pixel, 96);
  // ASSERT rather than EXPECT, because the rows below dereference these pointers.
  ASSERT_TRUE(dynamic_cast<DocumentLayoutUnitDocumentConverter*>(doc.get()));
  ASSERT_TRUE(dynamic_cast<DocumentLayoutUnitTwipsConverter*>(twips.get()));
  ASSERT_TRUE(dynamic_cast<DocumentLayoutUnitPixelsConverter*>(pixels.get()));
  struct Row {
    const DocumentLayoutUnitConverter* c;
    // A layout size times fontScale is a size in fontUnit: 20 twips * 0.05 = 1 point, and 96
    // pixels * 0.75 = 72 points.
    float dpi, fontScale, printScale;
    GraphicsUnit fontUnit;
    float pageScale;
    GraphicsUnit pageUnit;
  } rows[] = {
      {doc.get(), 300, 1, 1, GraphicsUnit::Document, 1, GraphicsUnit::Document},
      {twips.get(), 1440, 0.05f, 20, GraphicsUnit::Point, 0.05f, GraphicsUnit::Point},
      {pixels.get(), 96, 0.75f, 1, GraphicsUnit::Point, 1, GraphicsUnit::Pixel},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.c->Dpi(), r.dpi);
    EXPECT_FLOAT_EQ(r.c->FontSizeScale(), r.fontScale) << r.dpi;
    EXPECT_EQ(r.c->FontSizeScaleForPrinting(), r.printScale) << r.dpi;
    EXPECT_EQ(r.c->FontUnit(), r.fontUnit) << r.dpi;
    EXPECT_FLOAT_EQ(r.c->GraphicsPageScale(), r.pageScale) << r.dpi;
    EXPECT_EQ(r.c->GraphicsPageUnit(), r.pageUnit) << r.dpi;
    EXPECT_EQ(r.c->ScreenDpi(), 96);
  }
  // Pins the numeric values, so reordering the enumeration shows up here.
  EXPECT_EQ(static_cast<int>(GraphicsUnit::Document), 5);
  EXPECT_EQ(static_cast<int>(GraphicsUnit::Point), 3);
}

// Pixel results are pushed up by 0.99 and then cut. The twips converter adds it whatever the sign,
// so -1440 gives -96 + 0.99 = -95.01 and thus -95; the document converter follows the sign, so
// -300 gives -96.99 and thus -96. Other conversions just cut: 23 twips are 4.79 documents and give
// 4.
TEST(LayoutUnitConverters, RoundingOfEachConverter) {
  DocumentLayoutUnitDocumentConverter doc;
  DocumentLayoutUnitTwipsConverter twips;
  DocumentLayoutUnitPixelsConverter px(96);
  struct Case {
    // The calls run while the table is built, so a failure would otherwise show two bare numbers.
    const char* name;
    // Wide enough for the 64-bit overloads, whose results of 5 and 24 billion would not fit 32
    // bits.
    int64_t got, want;
  } cases[] = {
      {"twips LayoutUnitsToPixels 1", twips.LayoutUnitsToPixels(1, 96), 1},
      {"twips LayoutUnitsToPixels -1440", twips.LayoutUnitsToPixels(-1440, 96), -95},
      {"doc LayoutUnitsToPixels -300 (-96.99)", doc.LayoutUnitsToPixels(-300, 96), -96},
      {"doc LayoutUnitsToPixels 1 (0.32 + 0.99)", doc.LayoutUnitsToPixels(1, 96), 1},
      {"doc LayoutUnitsToPixels -1 (-0.32 - 0.99)", doc.LayoutUnitsToPixels(-1, 96), -1},
      {"doc LayoutUnitsToHundredthsOfInch 301", doc.LayoutUnitsToHundredthsOfInch(301), 100},
      {"twips LayoutUnitsToHundredthsOfInch 1440", twips.LayoutUnitsToHundredthsOfInch(1440), 100},
      {"px LayoutUnitsToHundredthsOfInch 96", px.LayoutUnitsToHundredthsOfInch(96), 100},
      {"twips SnapToPixels 100 @96", twips.SnapToPixels(100, 96), 105},
      {"twips SnapToPixels 100 @0", twips.SnapToPixels(100, 0), 100},
      {"doc SnapToPixels", doc.SnapToPixels(101, 96), 101},
      {"px PointsToLayoutUnits 12", px.PointsToLayoutUnits(12), 16},
      {"px PointsToLayoutUnits 1 (1.33 + 0.99)", px.PointsToLayoutUnits(1), 2},
      {"px LayoutUnitsToPixels 96 @192", px.LayoutUnitsToPixels(96, 192), 192},
      {"px PixelsToLayoutUnits 96 @192", px.PixelsToLayoutUnits(96, 192), 48},
      {"px TwipsToLayoutUnits 1", px.TwipsToLayoutUnits(1), 1},
      {"px LayoutUnitsToTwips 96", px.LayoutUnitsToTwips(96), 1440},
      {"px DocumentsToLayoutUnits -300", px.DocumentsToLayoutUnits(-300), -96},
      {"doc TwipsToLayoutUnits 23", doc.TwipsToLayoutUnits(23), 4},
      {"doc TwipsToLayoutUnits int64", doc.TwipsToLayoutUnits(int64_t{24} * 1000000000),
       int64_t{5} * 1000000000},
      {"doc LayoutUnitsToTwips int64", doc.LayoutUnitsToTwips(int64_t{5} * 1000000000),
       int64_t{24} * 1000000000},
      {"doc PointsToLayoutUnits 6", doc.PointsToLayoutUnits(6), 25},
      {"twips PointsToLayoutUnits 3", twips.PointsToLayoutUnits(3), 60},
      {"twips DocumentsToLayoutUnits 5", twips.DocumentsToLayoutUnits(5), 24},
      {"doc PixelsToLayoutUnits @0", doc.PixelsToLayoutUnits(96, 0), 0},
      {"twips PixelsToLayoutUnits @0", twips.PixelsToLayoutUnits(96, 0), 0},
      {"doc PixelsToLayoutUnits screen", doc.PixelsToLayoutUnits(96), 300},
      {"twips LayoutUnitsToPixels screen", twips.LayoutUnitsToPixels(1440), 96},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // The size and rectangle forms take a resolution of 0 as the converter's own.
  EXPECT_EQ(doc.PixelsToLayoutUnits(Size{96, 96}, 0, 96), (Size{96, 300}));
  // Each axis uses its own resolution. Horizontally a pixel at 96 is 15 twips; vertically 0 stands
  // for 1440, so a pixel is one twip and 2 and 4 stay.
  EXPECT_EQ(twips.PixelsToLayoutUnits(Rect{1, 2, 3, 4}, 96, 0), (Rect{15, 2, 45, 4}));
  EXPECT_EQ(twips.PixelsToLayoutUnits(Point{1, 1}, 96, 0), (Point{15, 0}));  // the scalar rule
  // 1440 twips at 96 and 720 twips at 192 both make 96 pixels.
  EXPECT_EQ(twips.LayoutUnitsToPixels(Size{1440, 720}, 96, 192), (Size{96, 96}));
  // The factor is 300 / 96 = 3.125, so 48 becomes 150.
  EXPECT_EQ(px.LayoutUnitsToDocuments(Rect{96, 0, 192, 48}), (Rect{300, 0, 600, 150}));
  EXPECT_EQ(twips.DocumentsToLayoutUnits(Rect{5, 10, -5, 0}), (Rect{24, 48, -24, 0}));
  // The floating-point rectangle keeps the fraction: 3 * 4.8 = 14.4.
  EXPECT_FLOAT_EQ(twips.DocumentsToLayoutUnits(RectF{1, 2, 3, 4}).Right, 14.4f);
  // A pixel converter without a resolution gives 0 where it divides by it.
  DocumentLayoutUnitPixelsConverter zero(0);
  EXPECT_EQ(zero.LayoutUnitsToTwips(96), 0);
  EXPECT_EQ(zero.LayoutUnitsToPointsF(96), 0);
  EXPECT_EQ(zero.LayoutUnitsToDocuments(Rect{5, 0, 0, 0}).Left, 5);  // taken as 300
}

// Equality goes by content, not identity: a and b are separate objects of the same class at 96 and
// count as equal, while c differs just in its 120. A null argument is unequal and not an error.
TEST(LayoutUnitConverters, EqualsComparesClassAndResolution) {
  DocumentLayoutUnitPixelsConverter a(96), b(96), c(120);
  DocumentLayoutUnitTwipsConverter t;
  DocumentLayoutUnitDocumentConverter d;
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(&c));
  EXPECT_FALSE(t.Equals(&d));
  EXPECT_FALSE(t.Equals(nullptr));
  DocumentLayoutUnitTwipsConverter t2;
  EXPECT_TRUE(t.Equals(&t2));
}

// Angles are held in 1/60000 degree, and the FD form has 65536 steps to a degree, so 65536
// converts to 60000. One twip is 914400 / 1440 = 635 EMU.
TEST(ModelUnitConverter, AnglesEmuAndFixedPoint) {
  DocumentModelUnitTwipsConverter m;
  const IDocumentModelUnitConverter& i = m;
  EXPECT_EQ(i.FDToModelUnits(65536), 60000);
  EXPECT_EQ(i.ModelUnitsToFD(60000), 65536);
  EXPECT_EQ(i.DegreeToModelUnits(0.5f), 30000);
  // -90000 is -1.5 degrees; the integer form cuts towards zero, the float form below keeps the
  // half.
  EXPECT_EQ(i.ModelUnitsToDegree(-90000), -1);
  EXPECT_FLOAT_EQ(m.ModelUnitsToDegreeF(-90000), -1.5f);
  EXPECT_FLOAT_EQ(m.ModelUnitsToRadians(180 * 60000), std::numbers::pi_v<float>);
  EXPECT_EQ(m.EmuToModelUnits(635), 1);
  // One EMU short of a twip gives 0, as the division cuts.
  EXPECT_EQ(m.EmuToModelUnits(634), 0);
  EXPECT_EQ(m.ModelUnitsToEmu(1440), 914400);
  // The 32-bit form stops at the maximum instead of overflowing; the 64-bit form below has room
  // for the full product.
  EXPECT_EQ(m.ModelUnitsToEmu(std::numeric_limits<int32_t>::max()),
            std::numeric_limits<int32_t>::max());
  EXPECT_EQ(m.ModelUnitsToEmuL(int64_t{1} << 40), (int64_t{1} << 40) * 635);
  // 2.5 * 635 = 1587.5, and the half is cut off.
  EXPECT_EQ(m.ModelUnitsToEmuF(2.5f), 1587);
  EXPECT_EQ(m.AdjAngleToModelUnits(7), 7);
  // 2540 hundredths of a millimetre are one inch, so the rounding and the cutting form agree here.
  EXPECT_EQ(i.HundredthsOfMillimeterToModelUnitsRound(2540), 1440);
  EXPECT_EQ(i.HundredthsOfMillimeterToModelUnits(2540), 1440);
  EXPECT_EQ(i.PointsToModelUnits(12), 240);
  EXPECT_EQ(i.ModelUnitsToPixels(1440, 96), 96);
  EXPECT_EQ(m.PixelsToModelUnits(1), 15);
  EXPECT_EQ(m.PixelsToModelUnits(Size{1, 2}), (Size{15, 30}));
  EXPECT_FLOAT_EQ(i.CentimetersToModelUnitsF(2.54f), 1440);
  EXPECT_FLOAT_EQ(i.ModelUnitsToPointsFRound(30), 2);
  EXPECT_EQ(i.ModelUnitsToHundredthsOfInch(Size{1440, 720}), (Size{100, 50}));
}

// The model side is in twips, so 24 of them make 5 documents and 15 make one pixel at 96.
TEST(ModelUnitConverter, ConvertersToTheLayoutUnit) {
  DocumentModelUnitTwipsConverter m;
  const auto doc = m.CreateConverterToLayoutUnits(DocumentLayoutUnit::Document);
  const auto twips = m.CreateConverterToLayoutUnits(DocumentLayoutUnit::Twip);
  const auto px = m.CreateConverterToLayoutUnits(DocumentLayoutUnit::Pixel);  // screen: 96
  const auto px0 = m.CreateConverterToLayoutUnits(DocumentLayoutUnit::Pixel, 0);
  // The argument's type picks the overload: int32_t gives whole units, the float literal below
  // goes through the floating-point form.
  EXPECT_EQ(doc->ToLayoutUnits(int32_t{24}), 5);
  EXPECT_EQ(doc->ToModelUnits(int32_t{5}), 24);
  EXPECT_FLOAT_EQ(doc->ToLayoutUnits(48.0f), 10);
  EXPECT_EQ(twips->ToLayoutUnits(int32_t{77}), 77);
  EXPECT_EQ(px->ToLayoutUnits(int32_t{1440}), 96);
  // A single twip is a fifteenth of a pixel but still takes up a whole one.
  EXPECT_EQ(px->ToLayoutUnits(int32_t{1}), 1);
  EXPECT_EQ(px->ToModelUnits(int32_t{96}), 1440);
  // Without a resolution the way back to model units gives 0 in both overloads, so no division by
  // zero occurs.
  EXPECT_EQ(px0->ToModelUnits(int32_t{96}), 0);
  EXPECT_EQ(px0->ToModelUnits(96.0f), 0);
}

// ToUnits leads into model units and FromUnits out of them: half an inch is 720 twips, and 30
// twips are 1.5 points.
TEST(ModelUnitConverter, UnitConvertersGoThroughTheModelConverter) {
  DocumentModelUnitTwipsConverter m;
  CentimetersToModelUnitsConverter cm(&m);
  InchesToModelUnitsConverter in(&m);
  PointsToModelUnitsConverter pt(&m);
  MillimetersToModelUnitsConverter mm(&m);
  DocumentsToModelUnitsConverter docs(&m);
  // The wrapper keeps the pointer it was given, so the model converter has to outlive it.
  EXPECT_EQ(cm.Converter(), &m);
  EXPECT_FLOAT_EQ(cm.ToUnits(2.54f), 1440);
  EXPECT_FLOAT_EQ(cm.FromUnits(1440), 2.54f);
  EXPECT_FLOAT_EQ(in.ToUnits(0.5f), 720);
  EXPECT_FLOAT_EQ(pt.FromUnits(30), 1.5f);
  EXPECT_FLOAT_EQ(mm.ToUnits(25.4f), 1440);
  EXPECT_FLOAT_EQ(docs.ToUnits(300), 1440);
}

}  // namespace
}  // namespace qv::wp
