// The fills that paint a view's background (brush, gradient, glass) and the frame with
// its four side lines and drop shadow, how each draws in device pixels, and the
// attribute text each contributes to prepared pages.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/components/enum_set.h"
#include "platform/components/persistent.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::components {
struct EnumInfo;
class ClassInfo;
}  // namespace qv::platform::components

namespace qv::report {

using core::String;
using core::StringView;
using platform::graphics::BrushStyle;

inline constexpr uint32_t kClNone = 0x1FFFFFFF;

enum class FillType : uint8_t { Brush, Gradient, Glass };
enum class GradientStyle : uint8_t {
  Horizontal,
  Vertical,
  Elliptic,
  Rectangle,
  VertCenter,
  HorizCenter
};
enum class GlassFillOrientation : uint8_t {
  Vertical,
  Horizontal,
  VerticalMirror,
  HorizontalMirror
};

const platform::components::EnumInfo& FillTypeInfo();
const platform::components::EnumInfo& BrushStyleInfo();
const platform::components::EnumInfo& GradientStyleInfo();

// The base of the fills. Draw paints the device rectangle (x, y)-(x1, y1) without its
// right column and bottom row; the scales are not used by fills.
class CustomFill : public platform::components::Persistent {
 public:
  // The declared class of fill properties; the fill kinds derive from it.
  static const platform::components::ClassInfo& StaticClassInfo();
  virtual void Draw(platform::graphics::Canvas& canvas, int32_t x, int32_t y, int32_t x1,
                    int32_t y1, long double scaleX, long double scaleY) = 0;
  // The attributes that differ from `fill` (all of them when it is another kind), each
  // named `add` + "." + property.
  virtual String Diff(const CustomFill* fill, StringView add) const = 0;
};

class BrushFill : public CustomFill {
 public:
  String ClassName() const override { return u"TrpBrushFill"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  void Draw(platform::graphics::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1,
            long double scaleX, long double scaleY) override;
  String Diff(const CustomFill* fill, StringView add) const override;

  uint32_t BackColor = kClNone;
  uint32_t ForeColor = 0;
  BrushStyle Style = BrushStyle::Solid;
};

class GradientFill : public CustomFill {
 public:
  String ClassName() const override { return u"TrpGradientFill"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  void Draw(platform::graphics::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1,
            long double scaleX, long double scaleY) override;
  String Diff(const CustomFill* fill, StringView add) const override;
  // The colour half-way from start to end.
  uint32_t GetColor() const;

  uint32_t StartColor = 0xFFFFFF;
  uint32_t EndColor = 0;
  GradientStyle Style = GradientStyle::Horizontal;
};

class GlassFill : public CustomFill {
 public:
  String ClassName() const override { return u"TrpGlassFill"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  void Draw(platform::graphics::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1,
            long double scaleX, long double scaleY) override;
  String Diff(const CustomFill* fill, StringView add) const override;
  uint32_t GetColor() const { return Color; }
  // Each component moved towards white by Blend.
  uint32_t BlendColor() const;
  // The blended colour darkened by 6 in each component.
  uint32_t HatchColor() const;

  uint32_t Color = 0x808080;
  long double Blend = 0.5;
  bool Hatch = false;
  GlassFillOrientation Orientation = GlassFillOrientation::Horizontal;
};

// A new fill of the kind; the kind of a fill (a brush for anything not gradient or glass).
std::unique_ptr<CustomFill> CreateFill(FillType type);
FillType GetFillType(const CustomFill* fill);

// The fill of a view or band: a brush (what nearly every object has) held in place, the
// other kinds made when chosen.
class FillSlot {
 public:
  CustomFill& Get() const { return other_ ? *other_ : brush_; }
  // A fresh fill of the kind in place of the current one.
  void Reset(FillType type) {
    if (type == FillType::Gradient || type == FillType::Glass) {
      other_ = CreateFill(type);
    } else {
      other_.reset();
      brush_ = BrushFill();
    }
  }

 private:
  mutable BrushFill brush_;
  std::unique_ptr<CustomFill> other_;
};

enum class FrameStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Double, AltDot, Square };
enum class FrameType : uint8_t { Left, Right, Top, Bottom };
using FrameTypes = platform::components::EnumSet<FrameType>;

class Frame;

// One side of a frame. Its colour, style and width are stored only where they differ
// from the frame's.
class FrameLine : public platform::components::Persistent {
 public:
  explicit FrameLine(Frame* frame) : frame_(frame) {}
  String ClassName() const override { return u"TrpFrameLine"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;
  // Exchanges colour, style and width with another line of the same frame.
  void SwapValues(FrameLine& other) {
    std::swap(color_, other.color_);
    std::swap(style_, other.style_);
    std::swap(width_, other.width_);
  }

  uint32_t Color() const { return color_; }
  void SetColor(uint32_t v) { color_ = v; }
  FrameStyle Style() const { return style_; }
  void SetStyle(FrameStyle v) { style_ = v; }
  long double Width() const { return width_; }
  void SetWidth(long double v) { width_ = v; }
  bool IsColorStored() const;
  bool IsStyleStored() const;
  bool IsWidthStored() const;

  // The line's attributes that differ by the frame's rule, as bits of kColorDiffers,
  // kStyleDiffers and kWidthDiffers: a property whose frame value changed differs when the
  // line does not follow the frame, any other when it differs from `line`'s.
  static constexpr unsigned kColorDiffers = 1, kStyleDiffers = 2, kWidthDiffers = 4;
  unsigned Differences(const FrameLine& line, bool widthChanged, bool styleChanged,
                       bool colorChanged) const;
  // Appends the attributes of `differences`, named `lineName` + "." + property.
  void AppendDifferences(String& out, StringView lineName, unsigned differences) const;

 private:
  Frame* frame_;
  uint32_t color_ = 0;
  FrameStyle style_ = FrameStyle::Solid;
  long double width_ = 1;
};

// The border of a view: the chosen sides, each a line of its own, and a drop shadow.
// Setting the frame's colour, style or width sets the four lines' too.
class Frame : public platform::components::Persistent {
 public:
  Frame() = default;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  String ClassName() const override { return u"TrpFrame"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  FrameLine& LeftLine() const { return left_; }
  FrameLine& TopLine() const { return top_; }
  FrameLine& RightLine() const { return right_; }
  FrameLine& BottomLine() const { return bottom_; }
  void SetLeftLine(const FrameLine& v) { left_.Assign(v); }
  void SetTopLine(const FrameLine& v) { top_.Assign(v); }
  void SetRightLine(const FrameLine& v) { right_.Assign(v); }
  void SetBottomLine(const FrameLine& v) { bottom_.Assign(v); }
  // Exchanges the left and right lines with their side bits (mirrored appearance).
  void SwapLeftRight();
  void SwapTopBottom();

  uint32_t Color() const { return color_; }
  void SetColor(uint32_t v);
  bool DropShadow() const { return dropShadow_; }
  void SetDropShadow(bool v) { dropShadow_ = v; }
  long double ShadowWidth() const { return shadowWidth_; }
  void SetShadowWidth(long double v) { shadowWidth_ = v; }
  uint32_t ShadowColor() const { return shadowColor_; }
  void SetShadowColor(uint32_t v) { shadowColor_ = v; }
  FrameStyle Style() const { return style_; }
  void SetStyle(FrameStyle v);
  FrameTypes Typ() const { return typ_; }
  void SetTyp(FrameTypes v) { typ_ = v; }
  long double Width() const { return width_; }
  void SetWidth(long double v);

  // The shadow and the chosen sides of the device rectangle; line widths scale by scaleX.
  void Draw(platform::graphics::Canvas& canvas, int32_t fx, int32_t fy, int32_t fx1, int32_t fy1,
            long double scaleX, long double scaleY) const;
  String Diff(const Frame& frame) const;

 private:
  void DrawLine(platform::graphics::Canvas& canvas, const FrameLine& line, int32_t x, int32_t y,
                int32_t x1, int32_t y1, bool startNeighbour, bool endNeighbour, bool outerIsLow,
                long double scale) const;

  // Held in the frame itself: a frame is part of every view and band.
  mutable FrameLine left_{this}, top_{this}, right_{this}, bottom_{this};
  uint32_t color_ = 0;
  bool dropShadow_ = false;
  long double shadowWidth_ = 4;
  uint32_t shadowColor_ = 0;
  FrameStyle style_ = FrameStyle::Solid;
  FrameTypes typ_;
  long double width_ = 1;
};

// Draws (x, y)-(x1, y1) as parallel one-pixel lines, w of them (0 counts as 1), across
// the line's main direction.
void DrawThickLine(platform::graphics::Canvas& canvas, int32_t x, int32_t y, int32_t x1, int32_t y1,
                   int32_t w);

}  // namespace qv::report
