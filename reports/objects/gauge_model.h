// The gauge model: a measuring instrument drawn as a straight (horizontal or vertical)
// scale or a circular arc, with a minor and a major scale of ticks and value labels and
// a pointer marking one value or an interval. A plain persistent object without a
// window: the gauge objects own one, hand it their pixel rectangle and scales to draw,
// and forward the preview's mouse to it, with which the user drags or wheels the value.
// All geometry goes through a converter between values and points on the scale line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/components/persistent.h"
#include "platform/fonts/font.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::report {

using core::String;

struct FloatPoint {
  long double X = 0, Y = 0;
};
// A point on the scale line with the direction across the line (Angle, radians, along
// which ticks are drawn) and along it (Tangent = Angle + pi/2).
struct Ray {
  FloatPoint FP;
  long double Angle = 0, Tangent = 0;
};

enum class GaugeKind : uint8_t { gkHorizontal, gkVertical, gkCircle };
enum class GaugePointerKind : uint8_t { pkSegment, pkTriangle, pkDiamond, pkPentagon, pkBand };
enum class SelectedPointer : uint8_t { spNo, spStart, spEnd, spBoth };

class BaseGauge;

// Ticks are drawn at most this many times per scale: a step below the resolution of the
// values would otherwise never leave the loop.
inline constexpr int32_t kGaugeMaxTicks = 10000;

class GaugeScaleTicks : public platform::components::Persistent {
 public:
  explicit GaugeScaleTicks(BaseGauge* gauge) : gauge_(gauge) {}
  String ClassName() const override { return u"TGaugeScaleTicks"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  int32_t Length() const { return length_; }
  void SetLength(int32_t v);
  int32_t Width() const { return width_; }
  void SetWidth(int32_t v);
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t v);

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;

 private:
  BaseGauge* gauge_;
  int32_t length_ = 18, width_ = 1;
  uint32_t color_ = 0;
};

class GaugeMargin : public platform::components::Persistent {
 public:
  explicit GaugeMargin(BaseGauge* gauge) : gauge_(gauge) {}
  String ClassName() const override { return u"TGaugeMargin"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Right() const { return right_; }
  int32_t Bottom() const { return bottom_; }
  void SetLeft(int32_t v);
  void SetTop(int32_t v);
  void SetRight(int32_t v);
  void SetBottom(int32_t v);

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;

 private:
  BaseGauge* gauge_;
  int32_t left_ = 20, top_ = 10, right_ = 20, bottom_ = 10;
};

// One scale: its ticks and the labels of their values.
class GaugeScale : public platform::components::Persistent {
 public:
  explicit GaugeScale(BaseGauge* gauge);
  ~GaugeScale() override;
  String ClassName() const override { return u"TGaugeScale"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::fonts::Font& Font() const { return *font_; }
  GaugeScaleTicks& Ticks() const { return *ticks_; }
  const String& ValueFormat() const { return valueFormat_; }
  void SetValueFormat(const String& v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool VisibleDigits() const { return visibleDigits_; }
  void SetVisibleDigits(bool v);
  bool Bilateral() const { return bilateral_; }
  void SetBilateral(bool v);

  // Drawing (the gauge's geometry set up): the font and the label size, the indent the
  // scale needs, its ticks and labels every `step` from the minimum.
  void SetupCanvas(platform::graphics::Canvas& canvas);
  FloatPoint Indent() const;
  void Draw(platform::graphics::Canvas& canvas, long double step);
  // While a value is dragged only it is labelled.
  void OneDigitAt(long double value) {
    oneDigit_ = true;
    oneValue_ = value;
  }
  void MultiDigits() { oneDigit_ = false; }
  // The label of a value in ValueFormat.
  String ValueText(long double value) const;

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;

 private:
  void DrawDigit(platform::graphics::Canvas& canvas, const Ray& ray, long double value);
  BaseGauge* gauge_;
  std::unique_ptr<platform::fonts::Font> font_;
  std::unique_ptr<GaugeScaleTicks> ticks_;
  String valueFormat_ = u"%1.0f";
  bool visible_ = true, visibleDigits_ = true, bilateral_ = false;
  core::Size textSize_{};
  bool oneDigit_ = false;
  long double oneValue_ = 0;
};

// The pointer; its outline follows its kind.
class GaugePointer : public platform::components::Persistent {
 public:
  explicit GaugePointer(BaseGauge* gauge) : gauge_(gauge) {}
  String ClassName() const override { return u"TGaugePointer"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  virtual GaugePointerKind Kind() const = 0;

  uint32_t Color() const { return color_; }
  void SetColor(uint32_t v);
  int32_t BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int32_t v);
  uint32_t BorderColor() const { return borderColor_; }
  void SetBorderColor(uint32_t v);
  int32_t Width() const { return width_; }
  void SetWidth(int32_t v);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t v);

  void SetupCanvas(platform::graphics::Canvas& canvas) const;
  virtual void DrawValue(platform::graphics::Canvas& canvas, long double value) = 0;
  virtual void DrawInterval(platform::graphics::Canvas& canvas, long double start,
                            long double end) = 0;
  virtual bool IsPublishedWidth() const { return false; }
  virtual bool IsPublishedHeight() const { return false; }
  virtual bool IsPublishedColor() const { return false; }

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;
  // The outline given in pointer units (u along the scale, w across it) at the value.
  void PolygonAt(platform::graphics::Canvas& canvas, std::span<const FloatPoint> points,
                 long double value) const;
  BaseGauge* gauge_;

 private:
  uint32_t color_ = 0xFFFF, borderColor_ = 0;
  int32_t borderWidth_ = 1, width_ = 8, height_ = 20;
};

// A pointer of the kind for the gauge, with the default settings.
std::unique_ptr<GaugePointer> MakeGaugePointer(GaugePointerKind kind, BaseGauge* gauge);

// The converter between values and points of the scale area of the last draw.
class GaugeCoordinateConverter {
 public:
  explicit GaugeCoordinateConverter(BaseGauge& gauge) : gauge_(gauge) {}
  void Init(const core::Rect& rect, const FloatPoint& indent);
  // (v - Minimum) / (Maximum - Minimum) within 0..1; 1 for an empty range.
  long double Ratio(long double v) const;
  Ray ScreenRay(long double v) const;
  long double Value(long double x, long double y) const;
  long double Range() const { return range_; }
  const FloatPoint& Center() const { return center_; }
  long double Radius() const { return radius_; }
  const core::Rect& Rect() const { return rect_; }
  const FloatPoint& IndentOf() const { return indent_; }

 private:
  BaseGauge& gauge_;
  core::Rect rect_{};
  int32_t width_ = 0, height_ = 0;
  FloatPoint indent_;
  long double range_ = 0;
  FloatPoint center_;
  long double radius_ = 0, angle_ = 0;
};

class BaseGauge : public platform::components::Persistent {
 public:
  BaseGauge();
  ~BaseGauge() override;
  String ClassName() const override { return u"TrpBaseGauge"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  GaugeKind Kind() const { return kind_; }
  void SetKind(GaugeKind kind);
  // 1 to 360: a written value becomes value mod 360, plus 360 when that is not positive.
  int32_t Angle() const { return angle_; }
  void SetAngle(int32_t value);
  long double Radians() const;
  GaugeScale& MinorScale() const { return *minorScale_; }
  GaugeScale& MajorScale() const { return *majorScale_; }
  GaugePointer& Pointer() const { return *pointer_; }
  GaugePointerKind PointerKind() const { return pointer_->Kind(); }
  // A pointer of the new kind takes the old one's settings.
  void SetPointerKind(GaugePointerKind kind);
  long double MajorStep() const { return majorStep_; }
  void SetMajorStep(long double v);
  long double MinorStep() const { return minorStep_; }
  void SetMinorStep(long double v);
  GaugeMargin& Margin() const { return *margin_; }
  long double Minimum() const { return minimum_; }
  long double Maximum() const { return maximum_; }
  // Refused when the minimum would exceed the maximum; the values are clamped after.
  void SetMinimum(long double v);
  void SetMaximum(long double v);

  long double ScaleX() const { return scaleX_; }
  long double ScaleY() const { return scaleY_; }
  long double Scale() const { return scale_; }
  bool IsPrinting() const { return isPrinting_; }
  void SetXYScales(bool isPrinting, long double scaleX, long double scaleY);
  GaugeCoordinateConverter& Converter() const { return *cc_; }

  void Draw(platform::graphics::Canvas& canvas, const core::Rect& clientRect);
  // Canvas pixels of the last draw; each answers whether the gauge must be repainted.
  bool DoMouseDown(int32_t x, int32_t y, bool leftButton);
  bool DoMouseMove(int32_t x, int32_t y, bool leftHeld);
  bool DoMouseUp(int32_t x, int32_t y, bool leftButton);
  virtual bool DoMouseWheel(int32_t wheelDelta) = 0;
  bool Dragging() const { return leftPressed_; }

  // The pointer kind changed (the inspector must be refreshed); any setting changed.
  std::function<void()> OnUpdateOI, OnRepaint;
  void Repaint() const {
    if (OnRepaint) OnRepaint();
  }

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;
  virtual void SetValueAt(int32_t x, int32_t y) = 0;
  virtual void EndDrag();
  virtual void MaximumChanged() = 0;
  virtual void MinimumChanged() = 0;
  virtual void DrawPointer(platform::graphics::Canvas& canvas) = 0;

 private:
  GaugeKind kind_ = GaugeKind::gkHorizontal;
  int32_t angle_ = 180;
  std::unique_ptr<GaugeScale> minorScale_, majorScale_;
  std::unique_ptr<GaugePointer> pointer_;
  long double majorStep_ = 25, minorStep_ = 5;
  std::unique_ptr<GaugeMargin> margin_;
  long double minimum_ = 0, maximum_ = 100;
  long double scaleX_ = 1, scaleY_ = 1, scale_ = 1;
  bool isPrinting_ = false;
  bool leftPressed_ = false;
  std::unique_ptr<GaugeCoordinateConverter> cc_;
};

// A gauge of one value.
class Gauge : public BaseGauge {
 public:
  String ClassName() const override { return u"TrpGauge"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  long double CurrentValue() const { return currentValue_; }
  // Ignored outside [Minimum, Maximum].
  void SetCurrentValue(long double v);
  // The value written as it is (a stored macro index, a clamp).
  void SetCurrentValueField(long double v) { currentValue_ = v; }
  bool DoMouseWheel(int32_t wheelDelta) override;

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;
  void SetValueAt(int32_t x, int32_t y) override;
  void MaximumChanged() override;
  void MinimumChanged() override;
  void DrawPointer(platform::graphics::Canvas& canvas) override;

 private:
  long double currentValue_ = 33;
};

// A gauge of an interval.
class IntervalGauge : public BaseGauge {
 public:
  String ClassName() const override { return u"TrpIntervalGauge"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  long double StartValue() const { return startValue_; }
  long double EndValue() const { return endValue_; }
  // Ignored outside [Minimum, EndValue] and [StartValue, Maximum].
  void SetStartValue(long double v);
  void SetEndValue(long double v);
  void SetStartValueField(long double v) { startValue_ = v; }
  void SetEndValueField(long double v) { endValue_ = v; }
  SelectedPointer Selected() const { return selected_; }
  bool DoMouseWheel(int32_t wheelDelta) override;

 protected:
  void AssignTo(platform::components::Persistent& dest) const override;
  void SetValueAt(int32_t x, int32_t y) override;
  void EndDrag() override;
  void MaximumChanged() override;
  void MinimumChanged() override;
  void DrawPointer(platform::graphics::Canvas& canvas) override;

 private:
  long double startValue_ = 33, endValue_ = 67;
  SelectedPointer selected_ = SelectedPointer::spNo;
};

}  // namespace qv::report
