// General functions of the report foundation.
#include "reports/foundation/functions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/display/screen.h"
#include "platform/fonts/font.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/lists.h"

namespace qv::report::foundation {

namespace {

// Converts and scales single values, reshapes text and looks up components, keeping no state of
// its own between calls. MulDiv does the integer scaling for font heights, ScreenDPI also answers
// for WindowDPI, and FindComponent wraps the private path walk to turn its exceptions into one
// type. Bad input to MulDiv or HexToStream is answered with a fallback value instead of an error.
int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

platform::components::Component* FindByPath(platform::components::Component* owner,
                                            StringView name) {
  using platform::components::Component;
  const size_t dot = name.find(u'.');
  if (dot == StringView::npos) {
    if (!owner) return nullptr;
    if (Component* c = owner->FindComponent(name)) return c;
    // The fallback climbs a single level and only for a CustomComponent; any other owner ends the
    // search here.
    if (dynamic_cast<CustomComponent*>(owner) && owner->Owner())
      return owner->Owner()->FindComponent(name);
    return nullptr;
  }
  Component* global = platform::components::FindGlobalComponent(name.substr(0, dot));
  if (!global) return nullptr;
  const StringView rest = name.substr(dot + 1);
  const size_t dot2 = rest.find(u'.');
  if (dot2 == StringView::npos) return global->FindComponent(rest);
  // A further dot means four or more parts, which are answered with null before any part below the
  // global component is looked up.
  if (rest.find(u'.', dot2 + 1) != StringView::npos) return nullptr;
  Component* middle = global->FindComponent(rest.substr(0, dot2));
  return middle ? middle->FindComponent(rest.substr(dot2 + 1)) : nullptr;
}

}  // namespace

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
  return std::max(std::min(value, high), low);
}

float ClampFloat(float value, float low, float high) {
  return std::max(std::min(value, high), low);
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  // Tested before the zero check, so MulDiv(7, 0, 0) is 7 and not -1.
  if (numerator == denominator) return number;
  if (denominator == 0) return -1;
  const int64_t p = int64_t{number} * numerator;
  const int64_t d = denominator;
  // Adding half the divisor to the magnitude rounds halves away from zero, and the sign is put
  // back afterwards: for -5 * 1 / 2 this is (5 + 1) / 2 = 3, giving -3.
  const int64_t q = (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d);
  const int64_t r = (p < 0) != (d < 0) ? -q : q;
  if (r > INT32_MAX || r < INT32_MIN) return -1;
  return static_cast<int32_t>(r);
}

String FloatToStr(long double value) {
  const char16_t sep = platform::text::UserFormatSettings().DecimalSeparator;
  // An infinity equals its own truncation, so the finite test is what keeps it out of the
  // whole-number branch.
  if (std::isfinite(value) && value == std::trunc(value))
    return core::FloatToStr(static_cast<double>(value), sep);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%2.2Lf", value);
  String out = core::U16(buf);
  for (char16_t& c : out)
    if (c == u'.') c = sep;
  return out;
}

void HexToStream(StringView hex, core::Stream& stream) {
  // The integer division ignores an odd last digit: "ABC" gives the single byte 0xAB.
  std::vector<uint8_t> bytes(hex.size() / 2, 0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigitValue(hex[2 * i]), lo = HexDigitValue(hex[2 * i + 1]);
    // Leaving the loop still writes the whole zero-filled buffer, so "41zz42" gives 41 00 00.
    if (hi < 0 || lo < 0) break;
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  stream.SetPosition(0);
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::unique_ptr<platform::components::StringList> SplitDelimited(StringView text,
                                                                 char16_t delimiter) {
  auto list = std::make_unique<platform::components::StringList>();
  list->SetDelimiter(delimiter);
  list->SetQuoteChar(u'"');
  list->SetStrictDelimiter(false);
  list->SetDelimitedText(text);
  // Runs backwards so that a deletion does not shift items still to be visited.
  for (int32_t i = list->Count() - 1; i >= 0; --i) {
    const String item = core::Trim(list->Get(i));
    if (item.empty())
      list->Delete(i);
    else
      list->Put(i, item);
  }
  return list;
}

String SpaceSigns(StringView text) {
  String out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'+' || c == u'-') {
      // An exponent sign follows an 'e' that follows a digit or a decimal point.
      const bool exponent = i >= 2 && (text[i - 1] == u'e' || text[i - 1] == u'E') &&
                            ((text[i - 2] >= u'0' && text[i - 2] <= u'9') || text[i - 2] == u'.');
      if (exponent) {
        // The letter was the last character appended, so it can be overwritten in place: "1E+5"
        // becomes "1e+5", while "a-b" becomes "a -b".
        out.back() = u'e';
      } else {
        out.push_back(u' ');
      }
    }
    out.push_back(c);
  }
  return out;
}

platform::components::Component* FindComponent(platform::components::Component* owner,
                                               StringView name) {
  try {
    return FindByPath(owner, name);
  } catch (const std::exception&) {
    // Only an exception ends up here; a name that is simply not found has already been returned as
    // null.
    throw platform::components::ClassNotFound(u"Missing " + String(name));
  }
}

double FileTimeToDateTime(uint64_t fileTime) {
  double base = 0;
  core::DateTimeParts epoch;
  epoch.Year = 1601;
  epoch.Month = 1;
  epoch.Day = 1;
  core::TryEncodeDateTime(epoch, base);
  // One millisecond is 10,000 units of 100 ns; the remainder is cut off, not rounded.
  const uint64_t ms = fileTime / 10000;
  const double day = base + static_cast<double>(ms / 86400000);
  const double time = static_cast<double>(ms % 86400000) / 86400000.0;
  // Before 1899-12-30 the fraction counts forward from midnight of the negative day.
  return day < 0 ? day - time : day + time;
}

bool IsLeadByte(uint8_t) {
  return false;
}

int32_t WindowDPI(const void*) {
  return ScreenDPI();
}

int32_t ScreenDPI() {
  return static_cast<int32_t>(std::lround(platform::display::ScreenDpi()));
}

intptr_t SetThreadDpiContext(intptr_t) {
  return 0;
}

intptr_t GetThreadDpiContext() {
  return -1;
}

int32_t FontHeight(double sizeInPoints, int32_t dpi) {
  // At 96 dots per inch a size of 10 gives 13.33 and so a height of -13.
  return -static_cast<int32_t>(std::nearbyint(sizeInPoints * dpi / 72.0));
}

std::unique_ptr<platform::fonts::Font> CreateDefaultFont() {
  auto font = std::make_unique<platform::fonts::Font>();
  // The resolution is fixed at 96 and not taken from ScreenDPI, so the default height is the same
  // on every display.
  font->SetHeight(FontHeight(font->Size(), 96));
  return font;
}

void ScaleFontHeight(platform::fonts::Font& font, int32_t numerator, int32_t denominator) {
  // MulDiv keeps the sign, so negative heights stay negative: -13 scaled by 3/2 is -19.5 and
  // becomes -20.
  font.SetHeight(MulDiv(font.Height(), numerator, denominator));
}

void AssignScreenFont(platform::fonts::Font& source, platform::fonts::Font& target) {
  const bool was = source.IsScreenFont();
  // The flag is set on the source only while Assign reads it, and both the normal and the
  // exception path put the old value back.
  source.SetIsScreenFont(true);
  try {
    target.Assign(source);
  } catch (...) {
    source.SetIsScreenFont(was);
    throw;
  }
  source.SetIsScreenFont(was);
}

}  // namespace qv::report::foundation
