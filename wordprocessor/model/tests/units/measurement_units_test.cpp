/*
 * Pins down the exact results of the unit conversions, above all how they round, what a zero
 * resolution gives and what happens beyond the 32-bit range. The integer routines run through one
 * table, while the size, point and float forms have tests of their own. The page setup tests
 * compare the inch and millimetre systems with a base converter that leaves values alone. The last
 * tests cover the choice of units by locale and the screen resolution.
 */
#include "wordprocessor/model/units/measurement_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/dpi_support.h"

namespace qv::wp {
namespace {

// The limits serve both as inputs that force an overflow and as the saturated results expected
// from it.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Both numbers are 64 bits wide, so results of the 32-bit and 64-bit routines fit one table
// without being narrowed.
struct IntCase {
  const char* name;
  int64_t got;
  int64_t want;
};

TEST(MeasurementUnits, IntegerRoutinesTruncateAndGuardTheirDivisors) {
  // TwipsToPixels adds 0.99 and then truncates toward zero: -1440 twips at 96 dpi are -96 pixels,
  // -95.01 after the addition, hence -95. Other routines just truncate, as 23 twips are 4.79
  // documents and give 4. A zero divisor has no common result: PixelsToTwips gives 0, MulDiv and
  // PixelsToLoMetric give -1, and PixelsToPixels saturates by sign. One twip is 635 EMU, so
  // 3381864 twips give 2147483640, the last multiple that fits in 32 bits, and one twip more
  // saturates.
  const IntCase cases[] = {
      {"TwipsToPixels -1440 @96", TwipsToPixels(-1440, 96), -95},
      {"TwipsToPixels 1 @96", TwipsToPixels(1, 96), 1},
      {"TwipsToPixels 0 @96", TwipsToPixels(0, 96), 0},
      {"TwipsToPixels 14 @96 (0.93 + 0.99)", TwipsToPixels(14, 96), 1},
      {"TwipsToPixels 16 @96 (1.07 + 0.99)", TwipsToPixels(16, 96), 2},
      {"TwipsToPixels -14 @96 (-0.93 + 0.99)", TwipsToPixels(-14, 96), 0},
      {"DocumentsToTwips -1", DocumentsToTwips(-1), -4},
      {"TwipsToDocuments 23", TwipsToDocuments(23), 4},
      {"TwipsToDocuments -23", TwipsToDocuments(-23), -4},
      {"PixelsToTwips 1 @96", PixelsToTwips(1, 96), 15},
      {"PixelsToTwips 1 @72", PixelsToTwips(1, 72), 20},
      {"PixelsToTwips 1 @120", PixelsToTwips(1, 120), 12},
      {"PixelsToTwips 1 @0", PixelsToTwips(1, 0), 0},
      {"PixelsToDocuments 96 @0", PixelsToDocuments(96, 0), 0},
      {"PixelsToDocuments 96 @96", PixelsToDocuments(96, 96), 300},
      {"MulDiv by 0", MulDiv(1, 2, 0), -1},
      {"MulDiv", MulDiv(100, 3, 7), 42},
      {"PixelsToLoMetric @0", PixelsToLoMetric(1, 0), -1},
      {"PixelsToLoMetric 96 @96", PixelsToLoMetric(96, 96), 254},
      {"LoMetricToPixels 254 @96", LoMetricToPixels(254, 96), 96},
      {"HundredthsOfMillimeterToTwips 2540", HundredthsOfMillimeterToTwips(2540), 1440},
      {"TwipsToHundredthsOfMillimeter 1440", TwipsToHundredthsOfMillimeter(Size{1440, -1440}).Width,
       2540},
      {"TwipsToHundredthsOfMillimeter -1440",
       TwipsToHundredthsOfMillimeter(Size{1440, -1440}).Height, -2540},
      {"TwipsToHundredthsOfInch 13", TwipsToHundredthsOfInch(13), 0},
      {"HundredthsOfInchToTwips 100", HundredthsOfInchToTwips(100), 1440},
      {"EmuToTwips 914400", EmuToTwips(914400), 1440},
      {"EmuToTwips -634", EmuToTwips(-634), 0},
      {"EmuToTwipsL", EmuToTwipsL(int64_t{914400} * 1000000), int64_t{1440} * 1000000},
      {"TwipsToEmuF 1.5", TwipsToEmuF(1.5f), 952},
      {"PixelsToPixels", PixelsToPixels(10, 96, 72), 13},
      {"ToTenths 0.25 (2.5 ties to 2)", ToTenths(0.25f), 2},
      {"ToTenths 0.75 (7.5 ties to 8)", ToTenths(0.75f), 8},
      {"ToTenths -0.25", ToTenths(-0.25f), -2},
      // Results that leave the 32-bit range saturate instead of wrapping.
      {"TwipsToEmu max", TwipsToEmu(kMax), kMax},
      {"TwipsToEmu min", TwipsToEmu(kMin), kMin},
      {"TwipsToEmu 3381865 (> 2^31)", TwipsToEmu(3381865), kMax},
      {"TwipsToEmu 3381864 (< 2^31)", TwipsToEmu(3381864), 2147483640},
      {"TwipsToEmu 1440", TwipsToEmu(1440), 914400},
      {"TwipsToEmuL max", TwipsToEmuL(std::numeric_limits<int64_t>::max()),
       std::numeric_limits<int64_t>::max()},
      {"PointsToTwips 200000000", PointsToTwips(200000000), kMax},
      {"PointsToTwips -200000000", PointsToTwips(-200000000), kMin},
      {"DocumentsToTwips max", DocumentsToTwips(kMax), kMax},
      {"HundredthsOfInchToTwips max", HundredthsOfInchToTwips(kMax), kMax},
      {"MulDiv overflow", MulDiv(kMax, kMax, 1), kMax},
      {"TwipsToPixels huge", TwipsToPixels(kMax, 1e30f), kMax},
      {"TwipsToPixels nan", TwipsToPixels(5, std::nanf("")), 0},
      {"PixelsToPixels by 0", PixelsToPixels(-5, 96, 0), kMin},
  };
  // The name is printed on failure, since the loop gives the same source line for all rows.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(MeasurementUnits, SizeFormsTakeAZeroResolutionAsNoChange) {
  // The two directions are handled apart: a zero horizontal resolution leaves the width at 3,
  // while the height is converted, 1 pixel at 96 dpi being 15 twips.
  EXPECT_EQ(PixelsToTwips(Size{3, 1}, 0, 96), (Size{3, 15}));
  // This conversion treats zero differently from the one above: the height becomes 0 instead of
  // staying 96.
  EXPECT_EQ(PixelsToHundredthsOfMillimeter(Size{96, 96}, 96, 0), (Size{2540, 0}));
  // 2540 / 96 is 26.46 and three times that is 79.375; both are cut to whole numbers. The product
  // must be formed before the division, or 3 pixels would give 3 * 26 = 78.
  EXPECT_EQ(PixelsToHundredthsOfMillimeter(Size{1, 3}, 96, 96), (Size{26, 79}));
  EXPECT_EQ(DocumentsToTwips(Size{5, -5}), (Size{24, -24}));
  EXPECT_EQ(LoMetricToPixels(Point{254, 127}, 96), (Point{96, 48}));
}

TEST(MeasurementUnits, FloatRoutinesRoundTripTheirExamples) {
  EXPECT_FLOAT_EQ(TwipsToPointsFRound(30), 2);  // 1.5 ties to 2
  EXPECT_FLOAT_EQ(TwipsToPointsFRound(50), 2);  // 2.5 ties to 2
  EXPECT_FLOAT_EQ(TwipsToPointsFRound(-30), -2);
  // EXPECT_EQ on floats asks for exact equality, whereas EXPECT_FLOAT_EQ allows a few units in the
  // last place. Reordering the arithmetic inside a routine can therefore break these lines even if
  // the result is mathematically the same.
  EXPECT_EQ(TwipsToCentimetersF(1440), 2.54f);
  EXPECT_EQ(TwipsToMillimetersF(1440), 25.4f);
  EXPECT_EQ(CentimetersToTwipsF(2.54f), 1440);
  EXPECT_EQ(MillimetersToTwipsF(25.4f), 1440);
  EXPECT_EQ(PointsToCentimetersF(72), 2.54f);
  EXPECT_EQ(CentimetersToPointsF(2.54f), 72);
  EXPECT_EQ(InchesToMillimetersF(1), 25.4f);
  EXPECT_EQ(CentimetersToInchesF(2.54f), 1);
  EXPECT_EQ(DocumentsToTwipsF(300), 1440);
  EXPECT_EQ(TwipsToDocumentsF(1440), 300);
  EXPECT_EQ(DocumentsToPointsF(25), 6);
  EXPECT_FLOAT_EQ(DocumentsToCentimetersF(300), 2.54f);
  // A zero resolution gives 0 here, not an infinity from the division.
  EXPECT_EQ(PixelsToTwipsF(1, 0), 0);
  EXPECT_EQ(PixelsToPointsF(96, 0), 0);
  EXPECT_EQ(PixelsToPointsF(96, 96), 72);
  EXPECT_EQ(TwipsToPixelsF(1440, 96), 96);
  EXPECT_EQ(EmuToTwipsF(635), 1);
  EXPECT_EQ(PicasToTwipsF(1), 240);
}

TEST(MeasurementUnits, PageSetupUnitSystemsSnapWhenMovingBetweenSystems) {
  const UnitsConverter& base = UnitsConverter::Instance();
  const InchesUnits& in = InchesUnits::Instance();
  const MillimetersUnits& mm = MillimetersUnits::Instance();
  EXPECT_EQ(in.ToMM(1001), 25420);  // 2542.5 ties to the even 2542
  EXPECT_EQ(in.ToMM(1000), 25400);
  // 1000 / 25.4 is about 39, but the result snaps to 0. A small value therefore does not survive a
  // trip to the other system and back.
  EXPECT_EQ(mm.ToInch(1000), 0);
  EXPECT_EQ(mm.ToInch(25400), 1000);
  EXPECT_EQ(mm.FromInch(1001), 25420);
  EXPECT_EQ(in.FromMM(25400), 1000);
  EXPECT_EQ(in.ToLoMetric(1), 254);
  EXPECT_EQ(mm.ToLoMetric(25), 250);
  EXPECT_FLOAT_EQ(mm.ToLoMetric(2.5f), 20);  // Round(2.5) is 2
  EXPECT_FLOAT_EQ(in.FromLoMetric(int32_t{254}), 1);
  EXPECT_FLOAT_EQ(mm.FromLoMetric(int32_t{25}), 2);
  // The base converter returns its input, so 1001 is not snapped as it is by the inch units.
  EXPECT_EQ(base.ToMM(1001), 1001);
  EXPECT_EQ(base.FromLoMetric(int32_t{7}), 7);
  EXPECT_EQ(in.FromLoMetric(Point{127, 381}), (Point{0, 2}));  // 0.5 and 1.5 round to even
  // The four edges are converted one by one with the rounding of the single-value form, so 1001
  // again becomes 25420.
  EXPECT_EQ(in.ToMM(Rect{1000, 1001, 0, -1000}), (Rect{25400, 25420, 0, -25400}));
  // Dispatch goes through the class: the base's overloads call the override.
  const UnitsConverter& asBase = mm;
  // The call through the base reference must give the millimetre results seen above, 25400 to 1000
  // and 1000 to 0, for each coordinate.
  EXPECT_EQ(asBase.ToInch(Point{25400, 1000}), (Point{1000, 0}));
}

TEST(MeasurementUnits, DefaultMeasurementUnitsFollowTheLocale) {
  EXPECT_EQ(GetActualMeasurementUnits(MeasurementUnits::muInches), MeasurementUnits::muInches);
  EXPECT_EQ(GetActualMeasurementUnits(MeasurementUnits::muMillimeters),
            MeasurementUnits::muMillimeters);
  // The expectation is taken from the same locale query, so the test holds on metric and
  // non-metric machines alike. The explicit units above must come back unchanged whatever the
  // locale.
  const MeasurementUnits expected = platform::text::LocaleUsesMetricSystem()
                                        ? MeasurementUnits::muMillimeters
                                        : MeasurementUnits::muInches;
  EXPECT_EQ(GetActualMeasurementUnits(MeasurementUnits::muDefault), expected);
}

TEST(DpiSupport, ScreenResolutionAndExplicitValues) {
  const DpiSupport screen;
  EXPECT_EQ(screen.ScreenDpi(), 96);  // no real screen in tests
  EXPECT_EQ(DpiSupport::GetScreenDpiX(), 96);
  const DpiSupport two(120, 144);
  EXPECT_EQ(two.ScreenDpiX(), 120);
  EXPECT_EQ(two.ScreenDpiY(), 144);
  // With two values given, the general resolution equals the horizontal one, 120.
  EXPECT_EQ(two.ScreenDpi(), 120);
  // A third value sets the general resolution by itself, so it may differ from both directions.
  const DpiSupport three(120, 144, 72);
  EXPECT_EQ(three.ScreenDpi(), 72);
}

}  // namespace
}  // namespace qv::wp
