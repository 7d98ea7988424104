#include "wordprocessor/model/tables/table_border_calculator.h"

#include <algorithm>
#include <climits>

#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

namespace {

struct BorderLineStyleMeasure {
  int32_t Divider;
  int32_t Multiplier;
  int32_t LineCount;
};

// The styles from Single to Inset by ordinal; others have no line information, except the
// art borders, which draw as Single.
const BorderLineStyleMeasure* BorderLineStyleMeasureOf(BorderLineStyle style) {
  static const BorderLineStyleMeasure kSingle{1, 1, 1};
  static const BorderLineStyleMeasure kTable[] = {
      {1, 1, 1},   // Single
      {1, 1, 1},   // Thick
      {1, 3, 2},   // Double
      {1, 1, 1},   // Dotted
      {1, 1, 1},   // Dashed
      {1, 1, 1},   // DotDash
      {1, 1, 1},   // DotDotDash
      {1, 5, 3},   // Triple
      {8, 10, 2},  // ThinThickSmallGap
      {8, 10, 2},  // ThickThinSmallGap
      {8, 12, 3},  // ThinThickThinSmallGap
      {2, 4, 2},   // ThinThickMediumGap
      {2, 4, 2},   // ThickThinMediumGap
      {2, 6, 3},   // ThinThickThinMediumGap
      {8, 11, 2},  // ThinThickLargeGap
      {8, 11, 2},  // ThickThinLargeGap
      {8, 20, 3},  // ThinThickThinLargeGap
      {1, 1, 1},   // Wave
      {1, 2, 2},   // DoubleWave
      {1, 1, 1},   // DashSmallGap
      {1, 1, 1},   // DashDotStroked
      {4, 6, 2},   // ThreeDEmboss
      {4, 6, 2},   // ThreeDEngrave
      {1, 1, 1},   // Outset
      {1, 1, 1},   // Inset
  };
  const int ordinal = static_cast<int>(style);
  const int single = static_cast<int>(BorderLineStyle::Single);
  const int inset = static_cast<int>(BorderLineStyle::Inset);
  if (style == BorderLineStyle::Nil || style == BorderLineStyle::None ||
      style == BorderLineStyle::Disabled)
    return nullptr;
  if (ordinal >= single && ordinal <= inset) return &kTable[ordinal - single];
  return &kSingle;
}

int64_t BorderWeight(const BorderInfo& border) {
  const BorderLineStyleMeasure* measure = BorderLineStyleMeasureOf(border.Style());
  if (measure) return static_cast<int64_t>(border.Style()) * measure->LineCount;
  return border.Style() == BorderLineStyle::Disabled ? INT32_MAX : 0;
}

// Smaller is darker, in three steps.
int32_t BorderBrightness(AlphaColor color, int step) {
  const int32_t r = static_cast<int32_t>((color >> 16) & 0xFF);
  const int32_t g = static_cast<int32_t>((color >> 8) & 0xFF);
  const int32_t b = static_cast<int32_t>(color & 0xFF);
  if (step == 0) return r + b + 2 * g;
  if (step == 1) return b + 2 * g;
  return g;
}

}  // namespace

int32_t TableBorderCalculator::GetActualWidth(BorderLineStyle style, int32_t width) {
  const BorderLineStyleMeasure* measure = BorderLineStyleMeasureOf(style);
  if (!measure) return 0;
  const int64_t value = static_cast<int64_t>(width) * measure->Multiplier / measure->Divider;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t TableBorderCalculator::GetActualWidth(const BorderInfo* border) {
  return border ? GetActualWidth(border->Style(), border->Width()) : 0;
}

int32_t TableBorderCalculator::GetActualWidth(const BorderBase& border) {
  return GetActualWidth(border.Style(), border.Width());
}

int32_t TableBorderCalculator::GetLineCount(const BorderInfo* border) {
  const BorderLineStyleMeasure* measure =
      border ? BorderLineStyleMeasureOf(border->Style()) : nullptr;
  return measure ? measure->LineCount : 0;
}

const BorderInfo* TableBorderCalculator::GetVerticalBorderSource(
    const BorderInfo* firstCellBorder, const BorderInfo* secondCellBorder) {
  if (!firstCellBorder) return secondCellBorder;
  if (!secondCellBorder) return firstCellBorder;
  const int64_t firstWeight = BorderWeight(*firstCellBorder);
  const int64_t secondWeight = BorderWeight(*secondCellBorder);
  if (firstWeight != secondWeight)
    return firstWeight > secondWeight ? firstCellBorder : secondCellBorder;
  if (firstCellBorder->Style() != secondCellBorder->Style())
    return firstCellBorder->Style() > secondCellBorder->Style() ? firstCellBorder
                                                                : secondCellBorder;
  for (int step = 0; step < 3; ++step) {
    const int32_t first = BorderBrightness(firstCellBorder->Color(), step);
    const int32_t second = BorderBrightness(secondCellBorder->Color(), step);
    if (first != second) return first < second ? firstCellBorder : secondCellBorder;
  }
  return firstCellBorder;
}

}  // namespace qv::wp
