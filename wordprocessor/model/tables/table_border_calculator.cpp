/*
 * Turns a border's line style into drawing measures and settles which of two borders wins a shared
 * edge. One static table, built on first use, holds the lines and gaps of the styles from Single
 * to Inset, and the lookup over it feeds the width, line count, compound array and weight
 * calculations. Null from that lookup means the style has no lines, and the callers turn it into a
 * result such as 0, an empty array or false. The table and the shared empty array are constant, so
 * the methods can be called in any order.
 */
#include "wordprocessor/model/tables/table_border_calculator.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <vector>

#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

namespace {

// Lays a style out in abstract units: {0, 1, 2, 10} is a line from 0 to 1, a gap to 2 and a line
// to 10. Divider is how many of these units the border's nominal width covers, so with Divider 8 a
// width of 8 draws 10 wide. The list must not be empty or end in 0, because its last value is read
// and divided by.
struct BorderLineStyleMeasure {
  int32_t Divider;
  int32_t Multiplier;
  int32_t LineCount;
  std::vector<float> DrawingCompoundArray;

  // The multiplier is the compound array's total, the line count half its length.
  BorderLineStyleMeasure(std::initializer_list<int32_t> compoundArray, int32_t divider)
      : Divider(divider),
        Multiplier(*(compoundArray.end() - 1)),
        LineCount(static_cast<int32_t>(compoundArray.size() / 2)) {
    // {0, 1, 2, 10} becomes 0, 0.1, 0.2 and 1, fractions that hold for any border width.
    for (const int32_t boundary : compoundArray)
      DrawingCompoundArray.push_back(static_cast<float>(boundary) / static_cast<float>(Multiplier));
  }
};

// The styles from Single to Inset by ordinal; others have no line information, except the
// art borders, which draw as Single.
const BorderLineStyleMeasure* BorderLineStyleMeasureOf(BorderLineStyle style) {
  // A row's position is its style's ordinal minus that of Single, so the rows must follow the enum
  // order without gaps; a missing row would shift the styles after it. The table does not change
  // once built, which keeps the row pointers handed out valid.
  static const std::vector<BorderLineStyleMeasure> kTable = [] {
    const std::initializer_list<int32_t> single = {0, 1};
    std::vector<BorderLineStyleMeasure> table;
    table.reserve(25);
    table.emplace_back(single, 1);                                            // Single
    table.emplace_back(single, 1);                                            // Thick
    // The list type is spelled out because emplace_back cannot deduce a type from a bare braced
    // list.
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 3}, 1);        // Double
    table.emplace_back(single, 1);                                            // Dotted
    table.emplace_back(single, 1);                                            // Dashed
    table.emplace_back(single, 1);                                            // DotDash
    table.emplace_back(single, 1);                                            // DotDotDash
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 3, 4, 5}, 1);  // Triple
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 10}, 8);       // ThinThickSmallGap
    table.emplace_back(std::initializer_list<int32_t>{0, 8, 9, 10}, 8);       // ThickThinSmallGap
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 10, 11, 12},
                       8);                                              // ThinThickThinSmallGap
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 4}, 2);  // ThinThickMediumGap
    table.emplace_back(std::initializer_list<int32_t>{0, 2, 3, 4}, 2);  // ThickThinMediumGap
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 2, 4, 5, 6},
                       2);                                                // ThinThickThinMediumGap
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 9, 11}, 8);   // ThinThickLargeGap
    table.emplace_back(std::initializer_list<int32_t>{0, 2, 10, 11}, 8);  // ThickThinLargeGap
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 9, 11, 19, 20},
                       8);                                                 // ThinThickThinLargeGap
    table.emplace_back(single, 1);                                         // Wave
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 1, 2}, 1);     // DoubleWave
    table.emplace_back(single, 1);                                         // DashSmallGap
    table.emplace_back(single, 1);                                         // DashDotStroked
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 1, 5, 6}, 4);  // ThreeDEmboss
    table.emplace_back(std::initializer_list<int32_t>{0, 1, 1, 5, 6}, 4);  // ThreeDEngrave
    table.emplace_back(single, 1);                                         // Outset
    table.emplace_back(single, 1);                                         // Inset
    return table;
  }();
  const int ordinal = static_cast<int>(style);
  const int single = static_cast<int>(BorderLineStyle::Single);
  const int inset = static_cast<int>(BorderLineStyle::Inset);
  // Must come before the fallback to the first row, or these three styles would be measured as
  // Single.
  if (style == BorderLineStyle::Nil || style == BorderLineStyle::None ||
      style == BorderLineStyle::Disabled)
    return nullptr;
  if (ordinal >= single && ordinal <= inset) return &kTable[static_cast<size_t>(ordinal - single)];
  return &kTable[0];
}

// The weight is the style's ordinal times its line count; border width plays no part. Ordinals fit
// in a byte and no row has more than three lines, so a drawn style reaches at most 765 and
// Disabled, at INT32_MAX, outweighs it. Nil and None weigh 0.
int64_t BorderWeight(const BorderInfo& border) {
  const BorderLineStyleMeasure* measure = BorderLineStyleMeasureOf(border.Style());
  if (measure) return static_cast<int64_t>(border.Style()) * measure->LineCount;
  return border.Style() == BorderLineStyle::Disabled ? INT32_MAX : 0;
}

// Smaller is darker, in three steps.
int32_t BorderBrightness(AlphaColor color, int step) {
  // Bits above the low 24 are ignored, so two colours that differ only there compare as equal.
  const int32_t r = static_cast<int32_t>((color >> 16) & 0xFF);
  const int32_t g = static_cast<int32_t>((color >> 8) & 0xFF);
  const int32_t b = static_cast<int32_t>(color & 0xFF);
  // Each step drops one channel to break a tie of the step before. Pure red and pure blue both
  // give 255 here, then 0 and 255 in step 1, so red counts as darker. A tie in all three steps
  // means equal red, green and blue.
  if (step == 0) return r + b + 2 * g;
  if (step == 1) return b + 2 * g;
  return g;
}

}  // namespace

int32_t TableBorderCalculator::GetActualWidth(BorderLineStyle style, int32_t width) {
  const BorderLineStyleMeasure* measure = BorderLineStyleMeasureOf(style);
  if (!measure) return 0;
  // The product is taken in 64 bits so that a large width cannot overflow before the clamp.
  // Division truncates: ThinThickSmallGap at width 6 gives 60 / 8 = 7.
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

const std::vector<float>& TableBorderCalculator::GetDrawingCompoundArray(BorderLineStyle style) {
  // Static because the method returns a reference, which must outlive the call.
  static const std::vector<float> kNone;
  const BorderLineStyleMeasure* measure = BorderLineStyleMeasureOf(style);
  return measure ? measure->DrawingCompoundArray : kNone;
}

const std::vector<float>& TableBorderCalculator::GetDrawingCompoundArray(const BorderInfo* border) {
  // A null border is looked up as Nil, which gives the empty array.
  return GetDrawingCompoundArray(border ? border->Style() : BorderLineStyle::Nil);
}

const std::vector<float>& TableBorderCalculator::GetDrawingCompoundArray(const BorderBase& border) {
  return GetDrawingCompoundArray(border.Style());
}

bool TableBorderCalculator::IsVisuallyAdjacentBorder(const BorderInfo* border1,
                                                     const BorderInfo* border2,
                                                     bool sameDirection) {
  if (!border1 || !border2) return false;
  // The same object matches itself even when its style has no lines; two null pointers were
  // already rejected above.
  if (border1 == border2) return true;
  if (!BorderLineStyleMeasureOf(border1->Style()) || !BorderLineStyleMeasureOf(border2->Style()))
    return false;
  // Compares drawn widths, not nominal ones: Double at width 2 and ThinThickSmallGap at width 5
  // both draw 6 wide with two lines, so they join at a turn but not in the same direction.
  if (GetActualWidth(border1) != GetActualWidth(border2) ||
      GetLineCount(border1) != GetLineCount(border2))
    return false;
  return !sameDirection || border1->Style() == border2->Style();
}

const BorderInfo* TableBorderCalculator::GetVerticalBorderSource(
    const BorderInfo* firstCellBorder, const BorderInfo* secondCellBorder) {
  if (!firstCellBorder) return secondCellBorder;
  if (!secondCellBorder) return firstCellBorder;
  const int64_t firstWeight = BorderWeight(*firstCellBorder);
  const int64_t secondWeight = BorderWeight(*secondCellBorder);
  if (firstWeight != secondWeight)
    return firstWeight > secondWeight ? firstCellBorder : secondCellBorder;
  // Different styles can tie on weight, for example Nil and None, both 0; the larger enum value
  // then wins.
  if (firstCellBorder->Style() != secondCellBorder->Style())
    return firstCellBorder->Style() > secondCellBorder->Style() ? firstCellBorder
                                                                : secondCellBorder;
  for (int step = 0; step < 3; ++step) {
    const int32_t first = BorderBrightness(firstCellBorder->Color(), step);
    const int32_t second = BorderBrightness(secondCellBorder->Color(), step);
    if (first != second) return first < second ? firstCellBorder : secondCellBorder;
  }
  // Reached when style and colour channels all match, even if the widths differ.
  return firstCellBorder;
}

}  // namespace qv::wp
