// General functions of the report foundation: pickers and clamps, scaling, numbers as
// text, hexadecimal text to bytes, delimited lists, component lookup by dotted name,
// file times, resolutions and font heights.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Component;
class StringList;
}  // namespace qv::platform::components
namespace qv::platform::fonts {
class Font;
}

namespace qv::report::foundation {

using core::String;
using core::StringView;

inline int32_t IfInt(bool condition, int32_t first, int32_t second) {
  return condition ? first : second;
}
inline int32_t IfInt2(bool condition, int32_t first, int32_t second) {
  return condition ? first : second;
}
inline String IfStr(bool condition, StringView first, StringView second) {
  return String(condition ? first : second);
}
inline long double IfFloat(bool condition, long double first, long double second) {
  return condition ? first : second;
}
// The smaller of value and high, then the larger of that and low (low wins over high).
int32_t ClampInt(int32_t value, int32_t low, int32_t high);
float ClampFloat(float value, float low, float high);
// number * numerator / denominator rounded half away from zero through 64 bits, or the
// number itself when numerator equals denominator; -1 for a zero denominator or a
// result outside 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);
// A whole value in the shortest form, any other with two decimals ("%2.2f"), both with
// the user's decimal separator.
String FloatToStr(long double value);
// Pairs of hexadecimal digits to bytes, written from the stream's start: half as many
// bytes as the text has characters, zeros from the first pair that is not hexadecimal.
void HexToStream(StringView hex, core::Stream& stream);
// Delimited-text items (blanks separate too, double quotes group), trimmed, empty ones
// dropped.
std::unique_ptr<platform::components::StringList> SplitDelimited(StringView text,
                                                                 char16_t delimiter);
// A blank before every '+' and '-' except those of a number's exponent, whose letter
// becomes a lower-case 'e'.
String SpaceSigns(StringView text);
// A component by name: "Name" among the owner's components (then, for a foundation
// component with an owner, among the owner's owner's), "Form.Name" and
// "Form.Frame.Name" from the global component of the first part. Null when none; an
// error while searching raises platform::components::ClassNotFound "Missing <name>".
platform::components::Component* FindComponent(platform::components::Component* owner,
                                               StringView name);
// A file time (100 ns units since 1601-01-01 UTC) as a date-time, to the millisecond.
double FileTimeToDateTime(uint64_t fileTime);
// No double-byte ANSI code page exists here: always false.
bool IsLeadByte(uint8_t byte);
// Resolutions from platform/display (there are no per-window or per-thread settings).
int32_t WindowDPI(const void* window);
int32_t ScreenDPI();
intptr_t SetThreadDpiContext(intptr_t context);
intptr_t GetThreadDpiContext();
// The negative pixel height of a font: -(size * dpi / 72), rounded half to even.
int32_t FontHeight(double sizeInPoints, int32_t dpi);
// A new font with its height set from its default size at 96 dots per inch.
std::unique_ptr<platform::fonts::Font> CreateDefaultFont();
void ScaleFontHeight(platform::fonts::Font& font, int32_t numerator, int32_t denominator);
// Copies the source font into the target as a screen font (its pixel height as it is).
void AssignScreenFont(platform::fonts::Font& source, platform::fonts::Font& target);

}  // namespace qv::report::foundation
