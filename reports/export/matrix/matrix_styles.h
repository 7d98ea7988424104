// The shared cell style of the export matrix: font, alignment, borders, background and
// text layout, with the equality that decides which cells share one style.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"
#include "reports/text/draw_text.h"

namespace qv::report {

struct IEMFrameLine {
  uint32_t Color = 0;
  FrameStyle Style = FrameStyle::Solid;
  long double Width = 1;
  friend bool operator==(const IEMFrameLine&, const IEMFrameLine&) = default;
};

struct IEMFormat {
  FormatKind Kind = FormatKind::Text;
  core::String DecimalSeparator;
  core::String FormatStr;
  // Carried for the exports that read numbers back; styles are told apart without it.
  core::String ThousandSeparator;
  friend bool operator==(const IEMFormat& a, const IEMFormat& b) {
    return a.Kind == b.Kind && a.DecimalSeparator == b.DecimalSeparator &&
           a.FormatStr == b.FormatStr;
  }
};

class IEMStyle {
 public:
  IEMStyle();
  IEMStyle(const IEMStyle& other) : IEMStyle() { Assign(other); }
  IEMStyle& operator=(const IEMStyle& other) {
    Assign(other);
    return *this;
  }
  void Assign(const IEMStyle& source);
  // The fields FindOrAddStyle compares, and a hash over exactly those.
  bool Equals(const IEMStyle& other) const;
  size_t Hash() const;

  std::unique_ptr<platform::fonts::Font> Font;
  long double LineSpacing = 0;
  text::VAlign VAlign = text::VAlign::vaTop;
  text::HAlign HAlign = text::HAlign::haLeft;
  FrameTypes FrameTyp;
  IEMFrameLine LeftLine, TopLine, RightLine, BottomLine;
  uint32_t Color = 0;
  int32_t Rotation = 0;
  platform::graphics::BrushStyle BrushStyle = platform::graphics::BrushStyle::Solid;
  long double ParagraphGap = 0, GapX = 0, GapY = 0, CharSpacing = 0;
  bool WordBreak = false, WordWrap = false;
  int32_t Charset = 0;
  IEMFormat DisplayFormat;
};

}  // namespace qv::report
