// The vector canvas records.
#include "reports/graphics/vector_canvas.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/text/encoding.h"

namespace qv::report::graphics {

namespace {
// A null pointer or a count of zero or less gives an empty list. The values are copied, so the
// caller's array need not outlive the call.
CharacterDistance VectorCanvasCopyDx(const int32_t* dx, int32_t count) {
  return dx && count > 0 ? CharacterDistance(dx, dx + count) : CharacterDistance();
}
}  // namespace

int64_t Vector_ExtTextOut::TextLength() const {
  // The sum is 64 bits wide, so adding many 32-bit advances does not overflow.
  int64_t sum = 0;
  for (int32_t d : dx_) sum += d;
  return sum;
}

core::String Vector_ExtTextOut::AsString() const {
  using core::IntToStr;
  core::String s = u"ExtTextOutW\r\n  X, Y, Options: " + IntToStr(x_) + u", " + IntToStr(y_) +
                   u", " + IntToStr(options_) + u"\r\n  Rect: " + IntToStr(rect_.Left) + u" " +
                   IntToStr(rect_.Top) + u" " + IntToStr(rect_.Right) + u" " +
                   IntToStr(rect_.Bottom) + u"\r\n  Text: " + str_ + u"\r\n  Dx:";
  // Each advance brings its own leading space, so a record without advances ends in "Dx:".
  for (int32_t d : dx_) s += u" " + IntToStr(d);
  return s;
}

void VectorCanvas::ExtTextOutW(int32_t x, int32_t y, int32_t options, const core::Rect& rect,
                               core::StringView str, int32_t count, const int32_t* dx) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  // The text length then caps it: "abc" with a count of 2 gives 2, and with 5 gives 3.
  const size_t n = std::min(str.size(), static_cast<size_t>(std::max(count, 0)));
  items_.push_back(std::make_unique<Vector_ExtTextOutW>(
      x, y, options, rect, core::String(str.substr(0, n)), VectorCanvasCopyDx(dx, count)));
}

void VectorCanvas::ExtTextOutA(int32_t x, int32_t y, int32_t options, const core::Rect& rect,
                               std::span<const uint8_t> str, int32_t count, const int32_t* dx) {
  const size_t n = std::min(str.size(), static_cast<size_t>(std::max(count, 0)));
  // Windows-1252 maps each byte to one character, so the advances still line up with the text
  // after the conversion.
  core::String wide = platform::text::Encoding::GetEncoding(1252).GetString(str.first(n));
  items_.push_back(std::make_unique<Vector_ExtTextOutA>(x, y, options, rect, std::move(wide),
                                                        VectorCanvasCopyDx(dx, count)));
}

// A dynamic_cast of a null pointer yields null, so null gives false without a separate check.
bool IsVectorExtTextOut(const Vector_ExtTextOut* object) {
  return dynamic_cast<const Vector_ExtTextOutW*>(object) ||
         dynamic_cast<const Vector_ExtTextOutA*>(object);
}

void SetBkMode(platform::graphics::Canvas& canvas, platform::graphics::BackgroundMode mode) {
  canvas.SetBackgroundMode(mode);
}

}  // namespace qv::report::graphics
