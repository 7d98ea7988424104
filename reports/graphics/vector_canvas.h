// The vector canvas: a recording of positioned text outputs (position, options, clip
// rectangle, text and per-character advances) that exports read for exact glyph
// positions. It draws nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::platform::graphics {
class Canvas;
enum class BackgroundMode : uint8_t;
}  // namespace qv::platform::graphics

namespace qv::report::graphics {

using CharacterDistance = std::vector<int32_t>;

// One recorded text output.
class Vector_ExtTextOut {
 public:
  Vector_ExtTextOut(int32_t x, int32_t y, int32_t options, const core::Rect& rect, core::String str,
                    CharacterDistance dx)
      : x_(x), y_(y), options_(options), rect_(rect), dx_(std::move(dx)), str_(std::move(str)) {}
  virtual ~Vector_ExtTextOut() = default;

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  int32_t Options() const { return options_; }  // 128 right-to-left reading, 4 clipped
  const core::Rect& Rect() const { return rect_; }
  const CharacterDistance& Dx() const { return dx_; }
  const core::String& Str() const { return str_; }
  // The sum of the advances; 0 when there are none.
  int64_t TextLength() const;
  // A readable dump, lines separated by CR LF.
  core::String AsString() const;

 private:
  int32_t x_, y_, options_;
  core::Rect rect_;
  CharacterDistance dx_;
  core::String str_;
};

class Vector_ExtTextOutW : public Vector_ExtTextOut {
 public:
  using Vector_ExtTextOut::Vector_ExtTextOut;
};
class Vector_ExtTextOutA : public Vector_ExtTextOut {
 public:
  using Vector_ExtTextOut::Vector_ExtTextOut;
};

// Owns its records, in the order of the calls.
class VectorCanvas {
 public:
  // Appends a record of `count` wide characters of `str`; dx, when given, holds `count`
  // advances.
  void ExtTextOutW(int32_t x, int32_t y, int32_t options, const core::Rect& rect,
                   core::StringView str, int32_t count, const int32_t* dx);
  // The same for `count` bytes of code-page text, turned into wide text with the system
  // code page (Windows-1252).
  void ExtTextOutA(int32_t x, int32_t y, int32_t options, const core::Rect& rect,
                   std::span<const uint8_t> str, int32_t count, const int32_t* dx);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const Vector_ExtTextOut& Items(int32_t index) const {
    return *items_[static_cast<size_t>(index)];
  }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<Vector_ExtTextOut>> items_;
};

// Whether a record is a recorded text output of either kind.
bool IsVectorExtTextOut(const Vector_ExtTextOut* object);

// Sets the background mix mode of a canvas.
void SetBkMode(platform::graphics::Canvas& canvas, platform::graphics::BackgroundMode mode);

}  // namespace qv::report::graphics
