// The highlight whose look follows the cell's value within its group: two- and
// three-colour scales (a fill colour), data bars and icon sets (drawn into the cell).
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "olap/slice/highlights.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::olap {

class HighlightImageList;

enum class ContinuousHighlightKind : uint8_t {
  chkTwoColorScale,
  chkThreeColorScale,
  chkBarChart,
  chkIconSet
};
// How a threshold is obtained.
enum class ContinuousHighlightValue : uint8_t { chvBound, chvNumber, chvPercent, chvPercentile };
enum class ContinuousHighlightBarAxisPosition : uint8_t { chbAuto, chbMiddle, chbNone };

struct IconRule {
  int32_t ImageIndex = 0;
  bool GreaterEqual = true;
  double Value = 0;
  ContinuousHighlightValue ValueType = ContinuousHighlightValue::chvPercent;
  bool operator==(const IconRule&) const = default;
};

// The 20 icon sets: image indexes into the shared image list, icon 0 first.
const std::vector<std::vector<int32_t>>& ContinuousHighlightIconSets();

// The colour between a and b (0x00BBGGRR) at x: each byte a + round((b - a) * x), halves to
// even.
int32_t ColorBetween(int32_t a, int32_t b, double x);

// Where a data bar goes in a cell: the bar (before its frame), the axis line when there is
// one, and whether the bar is a negative one drawn towards the axis.
struct DataBarGeometry {
  core::Rect Bar;
  bool HasAxis = false;
  int32_t AxisX = 0;
  bool TowardsAxis = false;
};

class ContinuousHighlight : public GraphicHighlight {
 public:
  explicit ContinuousHighlight(CustomHighlights* collection);
  core::String ClassName() const override { return u"TolContinuousHighlight"; }
  core::String GetCaptionForEditor() const override;
  core::String AsString() const override;
  bool CustomDrawn() const override {
    return kind_ == ContinuousHighlightKind::chkBarChart ||
           kind_ == ContinuousHighlightKind::chkIconSet;
  }
  bool HideValue() const override { return !showCellValue_; }
  // Every cell with a number.
  bool AcceptCell(const MeasureCell& cell) override;
  // The colour scales fill the style with the cell's colour.
  const CustomThemeStyle& GetStyleFor(const MeasureCell& cell) const override;
  // A bar or an icon drawn into `rect` (an icon moves its left edge past itself); at the
  // end the two flags stay set only while the cell's value is shown.
  void DrawValue(platform::graphics::Canvas& canvas, int32_t scale, core::Rect& rect,
                 const MeasureCell& cell, bool& canDrawImage, bool& canDrawText) const;
  // The editor's preview of the kind: the scale's gradient, a bar, or the set's icons.
  void DrawExample(platform::graphics::Canvas& canvas, const core::Rect& rect) const override;
  // The icons of a set side by side, the first 5 pixels from the left, 3 pixels apart,
  // vertically centred (the set picker).
  static void DrawIconSet(platform::graphics::Canvas& canvas, core::Rect& rect, int32_t iconSet);
  // The shared image list the icons come from.
  const HighlightImageList* ImageList() const;
  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;
  void Assign(const CustomHighlight& source) override;

  // ---- the pieces the drawing uses
  // The cell's thresholds and value along the scan direction.
  struct Thresholds {
    double Min = 0, Mid = 0, Max = 0, Value = 0;
  };
  Thresholds ThresholdsOf(const MeasureCell& cell) const;
  int32_t ScaleColor(const Thresholds& t) const;
  DataBarGeometry BarGeometry(const core::Rect& rect, const Thresholds& t, bool axisLine) const;
  // The icon (0 .. ImageCount-1) the cell shows.
  int32_t IconOf(const MeasureCell& cell) const;

  // ---- properties
  ContinuousHighlightKind Kind() const { return kind_; }
  void SetKind(ContinuousHighlightKind v) { Store(kind_, v); }
  double MinValue() const { return minValue_; }
  void SetMinValue(double v) { Store(minValue_, v); }
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v) { Store(maxValue_, v); }
  double MidValue() const { return midValue_; }
  void SetMidValue(double v) { Store(midValue_, v); }
  ContinuousHighlightValue MinValueType() const { return minValueType_; }
  void SetMinValueType(ContinuousHighlightValue v) { Store(minValueType_, v); }
  ContinuousHighlightValue MaxValueType() const { return maxValueType_; }
  void SetMaxValueType(ContinuousHighlightValue v) { Store(maxValueType_, v); }
  ContinuousHighlightValue MidValueType() const { return midValueType_; }
  void SetMidValueType(ContinuousHighlightValue v) { Store(midValueType_, v); }
  int32_t MinValueColor() const { return minValueColor_; }
  void SetMinValueColor(int32_t v) { Store(minValueColor_, v); }
  int32_t MaxValueColor() const { return maxValueColor_; }
  void SetMaxValueColor(int32_t v) { Store(maxValueColor_, v); }
  int32_t MidValueColor() const { return midValueColor_; }
  void SetMidValueColor(int32_t v) { Store(midValueColor_, v); }
  // The bar colour is the minimum colour.
  int32_t BarColor() const { return minValueColor_; }
  void SetBarColor(int32_t v) { SetMinValueColor(v); }
  int32_t NegativeBarColor() const {
    return negativeBarColor_ == kColorNone ? minValueColor_ : negativeBarColor_;
  }
  bool NegativeBarColorIsEmpty() const { return negativeBarColor_ == kColorNone; }
  void SetNegativeBarColor(int32_t v) { Store(negativeBarColor_, v); }
  int32_t FrameColor() const { return frameColor_; }
  void SetFrameColor(int32_t v) { Store(frameColor_, v); }
  int32_t NegativeFrameColor() const {
    return negativeFrameColor_ == kColorNone ? frameColor_ : negativeFrameColor_;
  }
  bool NegativeFrameColorIsEmpty() const { return negativeFrameColor_ == kColorNone; }
  void SetNegativeFrameColor(int32_t v) { Store(negativeFrameColor_, v); }
  int32_t BarAxisColor() const { return barAxisColor_; }
  void SetBarAxisColor(int32_t v) { Store(barAxisColor_, v); }
  ContinuousHighlightBarAxisPosition BarAxisPosition() const { return barAxisPosition_; }
  void SetBarAxisPosition(ContinuousHighlightBarAxisPosition v) { Store(barAxisPosition_, v); }
  bool GradientDraw() const { return gradientDraw_; }
  void SetGradientDraw(bool v) { Store(gradientDraw_, v); }
  bool ShowCellValue() const { return showCellValue_; }
  void SetShowCellValue(bool v) { Store(showCellValue_, v); }
  int32_t IconSet() const { return iconSet_; }
  // Replaces the rules by the set's; a set outside 0..19 raises the list-index error.
  void SetIconSet(int32_t set);
  int32_t ImageCount() const { return static_cast<int32_t>(icons_.size()); }
  const IconRule& Icon(int32_t icon) const;
  int32_t ImageIndex(int32_t icon) const { return Icon(icon).ImageIndex; }
  double GetImageValue(int32_t icon) const { return Icon(icon).Value; }
  void SetImageValue(int32_t icon, double v);
  ContinuousHighlightValue GetImageValueType(int32_t icon) const { return Icon(icon).ValueType; }
  void SetImageValueType(int32_t icon, ContinuousHighlightValue v);
  bool GetImageValueGE(int32_t icon) const { return Icon(icon).GreaterEqual; }
  void SetImageValueGE(int32_t icon, bool v);
  // The editor's text for an icon's rule.
  core::String GetImageInfo(int32_t icon) const;
  // The images in reverse order over the same thresholds.
  void ImageReverseOrder();

 private:
  IconRule& MutableIcon(int32_t icon);
  void SetRules(int32_t set);
  ContinuousHighlightKind kind_ = ContinuousHighlightKind::chkTwoColorScale;
  double minValue_ = 0, maxValue_ = 0, midValue_ = 50;
  ContinuousHighlightValue minValueType_ = ContinuousHighlightValue::chvBound;
  ContinuousHighlightValue maxValueType_ = ContinuousHighlightValue::chvBound;
  ContinuousHighlightValue midValueType_ = ContinuousHighlightValue::chvPercentile;
  int32_t minValueColor_ = 255;
  int32_t maxValueColor_ = 32768;
  int32_t midValueColor_ = 65535;
  bool showCellValue_ = true;
  bool gradientDraw_ = true;
  int32_t negativeBarColor_ = 255;
  int32_t frameColor_ = 255;
  int32_t negativeFrameColor_ = 255;
  int32_t barAxisColor_ = 0;
  ContinuousHighlightBarAxisPosition barAxisPosition_ = ContinuousHighlightBarAxisPosition::chbAuto;
  int32_t iconSet_ = 0;
  std::vector<IconRule> icons_;
  // The style a colour scale hands out for one cell.
  mutable CustomThemeStyle cellStyle_;
};

}  // namespace qv::olap
