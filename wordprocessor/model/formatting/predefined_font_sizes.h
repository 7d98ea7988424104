// The predefined font sizes through which the grow and shrink font commands step, and
// the clamping of font sizes to the range the model stores.
#pragma once

#include <cstdint>

#include "core/integer_list.h"

namespace qv::wp {

// The sizes in points, ascending: 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36,
// 48, 72. Above 72 the steps are multiples of ten; below 8 they are one point. Double
// font sizes count half-points and stay within 2 ... 3276 (1 to 1638 points).
class PredefinedFontSizeCollection : public core::IntegerList {
 public:
  static constexpr int32_t kMinDoubleFontSize = 2;
  static constexpr int32_t kMaxDoubleFontSize = 3276;

  PredefinedFontSizeCollection() { FillPredefinedSizes(); }

  // The value clamped to 2 ... 3276.
  static int32_t ValidateDoubleFontSize(int32_t value);
  // Points clamped to 1 ... 1638 and rounded to the nearest half point (halves to the
  // even half-point count). A NaN gives the smallest size.
  static float ValidateFontSize(float value);

  // One step up or down from a double font size, clamped to the valid range.
  int32_t CalculateNextDoubleFontSize(int32_t doubleFontSize) const;
  int32_t CalculatePreviousDoubleFontSize(int32_t doubleFontSize) const;

  // One step up or down from a size in points (not clamped).
  virtual int32_t CalculatePreviousFontSize(int32_t fontSize) const;
  virtual int32_t CalculateNextFontSize(int32_t fontSize) const;

 protected:
  // Appends the sixteen sizes (the constructor's step, so not virtual here).
  void FillPredefinedSizes();
};

}  // namespace qv::wp
