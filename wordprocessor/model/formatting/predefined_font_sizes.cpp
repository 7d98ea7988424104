// Font-size stepping and clamping.
#include "wordprocessor/model/formatting/predefined_font_sizes.h"

#include <cmath>

#include "wordprocessor/model/units/measurement_units.h"

namespace qv::wp {

namespace {

// Takes 64 bits so that a doubled step beyond the 32-bit range arrives unwrapped; the narrowing
// happens only once the value is inside the limits.
int32_t ClampDoubleFontSize(int64_t value) {
  if (value < PredefinedFontSizeCollection::kMinDoubleFontSize)
    return PredefinedFontSizeCollection::kMinDoubleFontSize;
  if (value > PredefinedFontSizeCollection::kMaxDoubleFontSize)
    return PredefinedFontSizeCollection::kMaxDoubleFontSize;
  return static_cast<int32_t>(value);
}

}  // namespace

void PredefinedFontSizeCollection::FillPredefinedSizes() {
  // The order must stay ascending, because stepping uses a binary search and reads the first and
  // last items as the smallest and largest.
  for (const int32_t size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    Add(size);
}

int32_t PredefinedFontSizeCollection::ValidateDoubleFontSize(int32_t value) {
  return ClampDoubleFontSize(value);
}

float PredefinedFontSizeCollection::ValidateFontSize(float value) {
  // Clamped before rounding, so a huge size from a file cannot overflow the integer.
  double doubled = static_cast<double>(value) * 2;
  if (!(doubled >= kMinDoubleFontSize)) doubled = kMinDoubleFontSize;  // NaN too
  if (doubled > kMaxDoubleFontSize) doubled = kMaxDoubleFontSize;
  // Halfway cases go to the even neighbour (the default rounding mode).
  const auto rounded = static_cast<int32_t>(std::nearbyint(doubled));
  // 11.3 doubles to 22.6, rounds to 23 and comes back as 11.5.
  return static_cast<float>(rounded) / 2;
}

int32_t PredefinedFontSizeCollection::CalculateNextDoubleFontSize(int32_t doubleFontSize) const {
  const int64_t next = CalculateNextFontSize(doubleFontSize / 2);
  return ClampDoubleFontSize(next * 2);
}

int32_t PredefinedFontSizeCollection::CalculatePreviousDoubleFontSize(
    int32_t doubleFontSize) const {
  const int64_t previous = CalculatePreviousFontSize(doubleFontSize / 2);
  // At the minimum, 2 halves to 1 point, steps down to 0 and is clamped back to 2.
  return ClampDoubleFontSize(previous * 2);
}

int32_t PredefinedFontSizeCollection::CalculateNextFontSize(int32_t fontSize) const {
  const int64_t p = fontSize;
  if (Count() == 0 || p < First()) return SaturateToInt32(p + 1);
  int32_t index = 0;
  // A hit must move past itself, while a miss already yields the place of the next larger size: 11
  // is found at index 3 and gives item 4, which is 12; 13 is missed at index 5 and gives 14.
  if (BinarySearch(fontSize, index)) ++index;
  if (index < Count()) return GetItem(index);
  return SaturateToInt32(p - p % 10 + 10);
}

int32_t PredefinedFontSizeCollection::CalculatePreviousFontSize(int32_t fontSize) const {
  const int64_t p = fontSize;
  // Returning here for sizes up to the first keeps index - 1 below from going negative.
  if (Count() == 0 || First() >= p) return SaturateToInt32(p - 1);
  int32_t index = 0;
  const bool found = BinarySearch(fontSize, index);
  const int64_t last = Last();
  const int64_t tenAboveLast = last - last % 10 + 10;
  // 73 to 80 all fall back to 72.
  if (found || index < Count() || p <= tenAboveLast) return GetItem(index - 1);
  // Above 80, 85 goes to 80 and 90 also goes to 80.
  return SaturateToInt32(p % 10 == 0 ? p - 10 : p - p % 10);
}

}  // namespace qv::wp
