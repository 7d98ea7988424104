// Attribute-text codecs and typed attribute values.
#include "platform/storage/xml_item_codecs.h"

#include <algorithm>
#include <ctime>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/variant.h"
#include "platform/text/case_mapping.h"
#include "platform/text/locale_format.h"

namespace qv::platform::storage {

namespace {

// XMLNeedsEscape and XMLEscape share this test, so they agree on which texts change. A tab is not
// in the set and passes through unencoded.
bool IsEscapedChar(char16_t c) {
  switch (c) {
    case 0:
    case 10:
    case 13:
    case 34:
    case 38:
    case 39:
    case 60:
    case 62:
      return true;
    default:
      return false;
  }
}

void AppendReference(String& out, uint32_t code) {
  out += u"&#";
  out += core::IntToStr(code);
  out.push_back(u';');
}

// The message quotes the text between "&#" and ";" only, so a caller sees what failed to parse.
[[noreturn]] void ThrowBadReference(StringView digits) {
  throw core::ConvertException(u"'" + String(digits) + u"' is not a valid integer value");
}

// substr stops at the end of the text, so an entity cut off there compares unequal and needs no
// length check by the caller.
bool MatchAt(StringView text, size_t pos, StringView what) {
  return text.substr(pos, what.size()) == what;
}

// Reads up to `count` decimal digits at text[pos...]; false when there are fewer.
bool ReadDigits(StringView text, size_t& pos, size_t minDigits, size_t maxDigits, int& value) {
  // Reading stops after maxDigits even when more digits follow. They are left for the caller's
  // next check, so "123." as a day stops at the 3 and fails the test for '.'.
  size_t n = 0;
  int v = 0;
  while (pos < text.size() && n < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
    v = v * 10 + (text[pos] - u'0');
    ++pos, ++n;
  }
  // On failure `value` is untouched, but `pos` has already moved past the digits that were read.
  if (n < minDigits) return false;
  value = v;
  return true;
}

// The year is taken in the local time zone; tm_year counts from 1900.
int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace

const XMLFormatSettingsRecord& XMLFormatSettings() {
  static const XMLFormatSettingsRecord settings;
  return settings;
}

bool XMLNeedsEscape(StringView text) {
  return std::any_of(text.begin(), text.end(), IsEscapedChar);
}

String XMLEscape(StringView text) {
  size_t first = 0;
  while (first < text.size() && !IsEscapedChar(text[first])) ++first;
  if (first == text.size()) return String(text);
  String out;
  out.reserve(text.size() + 16);
  out.append(text.substr(0, first));
  // Decided by the length of the whole input, not of what is left: a character 0 becomes "&#0;" in
  // a text of 31 characters and a blank in one of 32.
  const bool longText = text.size() >= 32;
  for (size_t i = first; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsEscapedChar(c)) {
      out.push_back(c);
    } else if (c == u'&' && MatchAt(text, i, u"&quot;")) {
      out += u"&#34;";
      // The loop's own ++i makes this six characters, the length of "&quot;". Without this branch
      // the '&' would be encoded by itself, giving "&#38;quot;".
      i += 5;
    } else if (c == 0 && longText) {
      out.push_back(u' ');
    } else {
      AppendReference(out, c);
    }
  }
  return out;
}

String XMLUnescape(StringView text) {
  size_t amp = text.find(u'&');
  if (amp == StringView::npos) return String(text);
  String out;
  out.reserve(text.size());
  out.append(text.substr(0, amp));
  for (size_t i = amp; i < text.size();) {
    const char16_t c = text[i];
    if (c != u'&') {
      out.push_back(c);
      ++i;
      continue;
    }
    // The shortest reference, "&#1;", has four characters. The ';' is searched for up to the end
    // of the text, and everything before it must then parse as a number.
    if (text.size() - i > 3 && text[i + 1] == u'#') {
      const size_t semi = text.find(u';', i + 2);
      if (semi != StringView::npos) {
        const StringView digits = text.substr(i + 2, semi - i - 2);
        int32_t code = 0;
        if (!core::TryStrToInt(digits, code) || code < 0 || code > 0x10FFFF)
          ThrowBadReference(digits);
        if (code <= 0xFFFF) {
          out.push_back(static_cast<char16_t>(code));
        } else {
          // Code points above U+FFFF split into two units: 128512 (1F600 hex) leaves F600, whose
          // upper bits give D83D and lower ten bits DE00.
          const uint32_t v = static_cast<uint32_t>(code) - 0x10000;
          out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
          out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
        i = semi + 1;
        continue;
      }
    }
    static constexpr struct {
      const char16_t* Entity;
      char16_t Char;
    } kEntities[] = {
        {u"&quot;", u'"'}, {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&apos;", u'\''}};
    bool replaced = false;
    for (const auto& e : kEntities) {
      if (MatchAt(text, i, e.Entity)) {
        out.push_back(e.Char);
        // Going on after the entity keeps its result from being decoded twice: "&amp;lt;" yields
        // "&lt;", not "<".
        i += StringView(e.Entity).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out.push_back(u'&');
      ++i;
    }
  }
  return out;
}

String XMLValueToText(const core::Variant& value) {
  using core::VariantType;
  const char16_t sep = platform::text::UserFormatSettings().DecimalSeparator;
  switch (value.Type()) {
    case VariantType::Integer:
      return core::IntToStr(value.AsInteger());
    case VariantType::Double:
      return core::FloatToStr(value.AsDouble(), sep);
    case VariantType::Currency:
      // Currency is held as an integer count of ten-thousandths, so 12345 is written as 1.2345.
      return core::FloatToStr(static_cast<double>(value.AsCurrency()) / 10000.0, sep);
    case VariantType::Date:
      return platform::text::DateToStrLocale(value.AsDate());
    case VariantType::String:
      return XMLEscape(value.AsString());
    case VariantType::Boolean:
      // XMLBoolToText writes true as "-1" instead; XMLTextToBool reads both as true.
      return value.AsBoolean() ? u"1" : u"0";
    default:
      return String();
  }
}

bool XMLSameName(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i], y = b[i];
    // Case mapping is looked up only for units that differ, so names spelled alike never need it.
    if (x != y && platform::text::ToUpperChar(x) != platform::text::ToUpperChar(y)) return false;
  }
  return true;
}

String XMLBoolToText(bool value) {
  return value ? u"-1" : u"0";
}

bool XMLTextToBool(StringView text, bool& value) {
  if (core::AsciiEqualsIgnoreCase(text, u"true")) {
    value = true;
    return true;
  }
  if (core::AsciiEqualsIgnoreCase(text, u"false")) {
    value = false;
    return true;
  }
  double d = 0;
  // Any nonzero number counts as true. On failure `value` keeps what the caller had in it.
  if (!core::TryStrToFloat(text, d, XMLFormatSettings().DecimalSeparator)) return false;
  value = d != 0;
  return true;
}

String XMLFloatToText(double value) {
  return core::FloatToStr(value, XMLFormatSettings().DecimalSeparator, 15);
}

bool XMLTextToFloat(StringView text, double& value) {
  return core::TryStrToFloat(text, value, XMLFormatSettings().DecimalSeparator);
}

String XMLDateTimeToText(double dateTime) {
  const core::DateTimeParts d = core::DecodeDateTime(dateTime);
  auto pad = [](int v, size_t width) {
    String s = core::IntToStr(v);
    while (s.size() < width) s.insert(s.begin(), u'0');
    return s;
  };
  String out = pad(d.Day, 2) + u"." + pad(d.Month, 2) + u"." + pad(d.Year, 4);
  if (d.Hour != 0 || d.Minute != 0 || d.Second != 0 || d.Millisecond != 0)
    out += u" " + pad(d.Hour, 2) + u":" + pad(d.Minute, 2) + u":" + pad(d.Second, 2) + u":" +
           pad(d.Millisecond, 3);
  return out;
}

// Accepts more than XMLDateTimeToText writes: single digits, and a time that stops after any part.
// "1.2.2024 9" is 1 February 2024, 09:00.
bool XMLTextToDateTime(StringView text, double& dateTime) {
  const String s = core::Trim(text);
  const StringView v(s);
  size_t p = 0;
  int day = 0, month = 0, year = 0;
  // The bounds test must come before v[p++], which both checks the separator and steps over it.
  if (!ReadDigits(v, p, 1, 2, day) || p >= v.size() || v[p++] != u'.') return false;
  if (!ReadDigits(v, p, 1, 2, month) || p >= v.size() || v[p++] != u'.') return false;
  const size_t yearStart = p;
  if (!ReadDigits(v, p, 1, 4, year)) return false;
  // The number of digits decides, not the value: "24" gets a century, while "0024" stays year 24.
  if (p - yearStart <= 2) {
    // Two-digit years fall in the 100 years that end 50 years after the current one.
    const int window = XMLFormatSettings().TwoDigitYearCenturyWindow;
    // If the current year is 2025, `century` is 1975. "80" becomes 1980 and stays; "24" becomes
    // 1924, which is below 1975, and so moves to 2024.
    const int century = CurrentYear() - window;
    year += century / 100 * 100;
    if (year < century) year += 100;
  }
  int hour = 0, minute = 0, second = 0, ms = 0;
  if (p < v.size()) {
    if (v[p++] != u' ') return false;
    while (p < v.size() && v[p] == u' ') ++p;
    if (!ReadDigits(v, p, 1, 2, hour)) return false;
    if (p < v.size() && v[p] == u':') {
      ++p;
      if (!ReadDigits(v, p, 1, 2, minute)) return false;
      if (p < v.size() && v[p] == u':') {
        ++p;
        if (!ReadDigits(v, p, 1, 2, second)) return false;
        // The last part is a whole number of milliseconds, so ":5" means 5 ms.
        if (p < v.size() && (v[p] == u':' || v[p] == u'.')) {
          ++p;
          if (!ReadDigits(v, p, 1, 3, ms)) return false;
        }
      }
    }
    if (p != v.size()) return false;
  }
  core::DateTimeParts parts;
  parts.Year = year;
  parts.Month = month;
  parts.Day = day;
  parts.Hour = hour;
  parts.Minute = minute;
  parts.Second = second;
  parts.Millisecond = ms;
  // So far only digit counts were checked, so a day of 99 gets this far; the encoder's answer
  // becomes the result.
  return core::TryEncodeDateTime(parts, dateTime);
}

}  // namespace qv::platform::storage
