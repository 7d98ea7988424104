// Underline and strikeout lines: one stateless line object per kind that knows where
// its line lies inside a run's line box and which painter operation draws it, the
// repositories that hold one object per kind, and the resolution of the automatic
// text colour against a background.
#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/model/units/typed_values.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

enum class RichTextUnderlineType : uint8_t {
  None,
  Single,
  Dotted,
  Dashed,
  DashDotted,
  DashDotDotted,
  Double,
  HeavyWave,
  LongDashed,
  ThickSingle,
  ThickDotted,
  ThickDashed,
  ThickDashDotted,
  ThickDashDotDotted,
  ThickLongDashed,
  DoubleWave,
  Wave,
  DashSmallGap,
};
inline constexpr int32_t kUnderlineTypeCount = 18;

enum class RichTextStrikeoutType : uint8_t { None, Single, Double };
inline constexpr int32_t kStrikeoutTypeCount = 3;

class Underline;
class UnderlineSingle;
class UnderlineDotted;
class UnderlineDashed;
class UnderlineDashSmallGap;
class UnderlineDashDotted;
class UnderlineDashDotDotted;
class UnderlineDouble;
class UnderlineHeavyWave;
class UnderlineLongDashed;
class UnderlineThickSingle;
class UnderlineThickDotted;
class UnderlineThickDashed;
class UnderlineThickDashDotted;
class UnderlineThickDashDotDotted;
class UnderlineThickLongDashed;
class UnderlineDoubleWave;
class UnderlineWave;
class Strikeout;
class StrikeoutSingle;
class StrikeoutDouble;

// The common base of the painters; the painting code implements the specific ones.
class IPatternLinePainter {
 public:
  virtual ~IPatternLinePainter() = default;
};

class IUnderlinePainter : public virtual IPatternLinePainter {
 public:
  virtual void DrawUnderline(const UnderlineSingle& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDotted& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDashed& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDashSmallGap& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDashDotted& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDashDotDotted& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDouble& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineHeavyWave& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineLongDashed& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickSingle& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickDotted& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickDashed& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickDashDotted& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickDashDotDotted& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineThickLongDashed& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineDoubleWave& line, const RectF& bounds,
                             AlphaColor c) = 0;
  virtual void DrawUnderline(const UnderlineWave& line, const RectF& bounds, AlphaColor c) = 0;
};

class IStrikeoutPainter : public virtual IPatternLinePainter {
 public:
  virtual void DrawStrikeout(const StrikeoutSingle& line, const RectF& bounds, AlphaColor c) = 0;
  virtual void DrawStrikeout(const StrikeoutDouble& line, const RectF& bounds, AlphaColor c) = 0;
};

// A line of one kind. Stateless: one object per class serves every document and the
// layout thread.
class PatternLineBase {
 public:
  PatternLineBase() = default;
  PatternLineBase(const PatternLineBase&) = delete;
  PatternLineBase& operator=(const PatternLineBase&) = delete;
  virtual ~PatternLineBase() = default;

  // 0 only for the lines that draw nothing.
  virtual int32_t GetId() const = 0;
  // The line's rectangle inside a run's box of the given line thickness.
  virtual core::Rect CalcLineBounds(const core::Rect& bounds, int32_t thickness) const = 0;
  virtual void Draw(IPatternLinePainter& painter, const RectF& bounds, AlphaColor color) const = 0;
  // Half the height; 0 for the lines that fill their bounds.
  virtual float CalcLinePenVerticalOffset(const RectF& bounds) const {
    return (bounds.Bottom - bounds.Top) / 2;
  }
};

template <typename T>
class PatternLine : public PatternLineBase {
 public:
  using KindType = T;
};

// Draws through IUnderlinePainter when the painter has it, else nothing.
class Underline : public PatternLine<RichTextUnderlineType> {
 public:
  void Draw(IPatternLinePainter& painter, const RectF& bounds, AlphaColor color) const override;
  virtual void Draw(IUnderlinePainter& painter, const RectF& bounds, AlphaColor color) const = 0;
};

class Strikeout : public PatternLine<RichTextStrikeoutType> {
 public:
  void Draw(IPatternLinePainter& painter, const RectF& bounds, AlphaColor color) const override;
  virtual void Draw(IStrikeoutPainter& painter, const RectF& bounds, AlphaColor color) const = 0;
};

// The size families: thin lines sit at the bottom of the box, thick ones leave half
// their thickness below, full-size ones fill the box.
class UnderlineThinSize : public Underline {
 public:
  core::Rect CalcLineBounds(const core::Rect& bounds, int32_t thickness) const override;
};
class UnderlineFullSize : public Underline {
 public:
  core::Rect CalcLineBounds(const core::Rect& bounds, int32_t) const override { return bounds; }
  float CalcLinePenVerticalOffset(const RectF&) const override { return 0; }
};
class UnderlineThickSize : public Underline {
 public:
  core::Rect CalcLineBounds(const core::Rect& bounds, int32_t thickness) const override;
};

// No line: an empty rectangle, nothing drawn. UnderlineNone is the underline
// repository's first line; NoneUnderline stands for "no line" among border lines.
class UnderlineNone : public Underline {
 public:
  using Underline::Draw;
  int32_t GetId() const override { return 0; }
  core::Rect CalcLineBounds(const core::Rect&, int32_t) const override { return {}; }
  void Draw(IPatternLinePainter&, const RectF&, AlphaColor) const override {}
  void Draw(IUnderlinePainter&, const RectF&, AlphaColor) const override {}
};
class NoneUnderlineLine : public Underline {
 public:
  using Underline::Draw;
  int32_t GetId() const override { return 0; }
  core::Rect CalcLineBounds(const core::Rect&, int32_t) const override { return {}; }
  void Draw(IPatternLinePainter&, const RectF&, AlphaColor) const override {}
  void Draw(IUnderlinePainter&, const RectF&, AlphaColor) const override {}
};
// The process-wide no-line object, created on first request.
NoneUnderlineLine* NoneUnderline();

#define QV_WP_UNDERLINE_CLASS(Name, Family)                                                      \
  class Underline##Name : public Underline##Family {                                             \
   public:                                                                                       \
    using Underline::Draw;                                                                       \
    int32_t GetId() const override { return static_cast<int32_t>(RichTextUnderlineType::Name); } \
    void Draw(IUnderlinePainter& painter, const RectF& bounds, AlphaColor c) const override {    \
      painter.DrawUnderline(*this, bounds, c);                                                   \
    }                                                                                            \
  };
QV_WP_UNDERLINE_CLASS(Single, ThinSize)
QV_WP_UNDERLINE_CLASS(Dotted, ThinSize)
QV_WP_UNDERLINE_CLASS(Dashed, ThinSize)
QV_WP_UNDERLINE_CLASS(DashDotted, ThinSize)
QV_WP_UNDERLINE_CLASS(DashDotDotted, ThinSize)
QV_WP_UNDERLINE_CLASS(Double, FullSize)
QV_WP_UNDERLINE_CLASS(HeavyWave, FullSize)
QV_WP_UNDERLINE_CLASS(LongDashed, ThinSize)
QV_WP_UNDERLINE_CLASS(ThickSingle, ThickSize)
QV_WP_UNDERLINE_CLASS(ThickDotted, ThickSize)
QV_WP_UNDERLINE_CLASS(ThickDashed, ThickSize)
QV_WP_UNDERLINE_CLASS(ThickDashDotted, ThickSize)
QV_WP_UNDERLINE_CLASS(ThickDashDotDotted, ThickSize)
QV_WP_UNDERLINE_CLASS(ThickLongDashed, ThickSize)
QV_WP_UNDERLINE_CLASS(DoubleWave, FullSize)
QV_WP_UNDERLINE_CLASS(Wave, FullSize)
QV_WP_UNDERLINE_CLASS(DashSmallGap, ThinSize)
#undef QV_WP_UNDERLINE_CLASS

class StrikeoutSingle : public Strikeout {
 public:
  using Strikeout::Draw;
  int32_t GetId() const override { return 1; }
  core::Rect CalcLineBounds(const core::Rect& bounds, int32_t thickness) const override;
  void Draw(IStrikeoutPainter& painter, const RectF& bounds, AlphaColor c) const override {
    painter.DrawStrikeout(*this, bounds, c);
  }
};
class StrikeoutDouble : public Strikeout {
 public:
  using Strikeout::Draw;
  int32_t GetId() const override { return 2; }
  core::Rect CalcLineBounds(const core::Rect& bounds, int32_t thickness) const override;
  float CalcLinePenVerticalOffset(const RectF&) const override { return 0; }
  void Draw(IStrikeoutPainter& painter, const RectF& bounds, AlphaColor c) const override {
    painter.DrawStrikeout(*this, bounds, c);
  }
};

// One line object per class, owned. Filled once by the constructor of each kind.
class PatternLineRepository {
 public:
  PatternLineRepository() = default;
  PatternLineRepository(const PatternLineRepository&) = delete;
  PatternLineRepository& operator=(const PatternLineRepository&) = delete;
  virtual ~PatternLineRepository() = default;

  // False (and the caller keeps the line) when a line of that exact class is present.
  bool RegisterPatternLine(std::unique_ptr<PatternLineBase>& line);
  bool UnregisterPatternLine(std::type_index lineClass);
  bool UnregisterPatternLine(const PatternLineBase& line) {
    return UnregisterPatternLine(std::type_index(typeid(line)));
  }
  // The registered line of exactly that class, or null.
  const PatternLineBase* GetPatternLineByType(std::type_index lineClass) const;
  // The same, falling back to the first registered line.
  const PatternLineBase* GetPatternLineByTypeInternal(std::type_index lineClass) const;
  int32_t Count() const { return static_cast<int32_t>(collection_.size()); }

 protected:
  // Removes the line from the list without freeing it (a shared object registered here).
  void Forget(const PatternLineBase* line);

  std::vector<std::unique_ptr<PatternLineBase>> collection_;
};

class UnderlineRepository : public PatternLineRepository {
 public:
  UnderlineRepository();
  using PatternLineRepository::GetPatternLineByType;
  // core::Exception "Error StrikeoutType" outside 0..17.
  const Underline* GetPatternLineByType(RichTextUnderlineType type) const;
};

class StrikeoutRepository : public PatternLineRepository {
 public:
  StrikeoutRepository();
  using PatternLineRepository::GetPatternLineByType;
  // core::Exception "Error StrikeoutType" for anything but Single and Double.
  const Strikeout* GetPatternLineByType(RichTextStrikeoutType type) const;
};

// The process-wide repositories every document model refers to.
const UnderlineRepository& DefaultUnderlineRepository();
const StrikeoutRepository& DefaultStrikeoutRepository();

// The colours that resolve the automatic text colour.
class TextColors {
 public:
  TextColors(AlphaColor defaultBackgroundColor, int32_t darkBoundary, AlphaColor darkTextColor,
             AlphaColor lightTextColor)
      : defaultBackgroundColor_(defaultBackgroundColor),
        lightTextColor_(lightTextColor),
        darkTextColor_(darkTextColor),
        darkBoundary_(darkBoundary) {}

  static TextColors FromSkinColors(AlphaColor backgroundColor, AlphaColor textColor);

  AlphaColor DefaultBackgroundColor() const { return defaultBackgroundColor_; }
  AlphaColor LightTextColor() const { return lightTextColor_; }
  AlphaColor DarkTextColor() const { return darkTextColor_; }
  int32_t DarkBoundary() const { return darkBoundary_; }

 private:
  AlphaColor defaultBackgroundColor_;
  AlphaColor lightTextColor_;
  AlphaColor darkTextColor_;
  int32_t darkBoundary_;
};

// R x 19595 + G x 38470 + B x 7471: 0 to 16,711,680.
int32_t GetColorBrightness(AlphaColor color);
inline bool IsDarkColor(AlphaColor color, int32_t boundary) {
  return GetColorBrightness(color) < boundary;
}
// An explicit fore colour as it is; the automatic colour (0) dark on an empty or light
// background, light on a dark one.
AlphaColor GetActualTextForeColor(AlphaColor backColor, AlphaColor foreColor,
                                  const TextColors& colors);
// From the window colour (white here) and opaque black.
const TextColors& DefaultTextColors();

}  // namespace qv::wp
