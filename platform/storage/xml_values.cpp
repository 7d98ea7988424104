// XML text to booleans and XML Schema date-times.
#include "platform/storage/xml_values.h"

#include <cmath>

#include "core/date_time.h"
#include "core/exception.h"

namespace qv::platform::storage {

namespace {

// Converts XML text to booleans and day counts, and encodes or decodes _xHHHH_ escapes. A
// date-time is trimmed of blanks, read strictly from left to right by a scanner that throws at the
// first misfit, then encoded as a day count and shifted by its offset. Decoding and both encoders
// rely on XmlEscapeAt to recognise an escape. Nothing is kept between calls.
bool IsXmlBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

core::StringView TrimXmlBlanks(core::StringView s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && IsXmlBlank(s[first])) ++first;
  while (last > first && IsXmlBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Reads the parts of a date-time text in order, failing at the first character that
// does not fit.
class DateTimeScanner {
 public:
  // Only the trimmed text is scanned; the whole one is kept for the error message, which thus
  // shows the input with its blanks.
  DateTimeScanner(core::StringView text, core::StringView whole) : text_(text), whole_(whole) {}

  // Reports the character at pos_, so a check has to fail before the position moves on.
  [[noreturn]] void Unexpected() const {
    core::String token;
    if (pos_ < text_.size())
      token.assign(1, text_[pos_]);
    else
      token = u"#0";
    throw core::ConvertException(core::Format(u"Unexpected token was found (\"%s\" in \"%s\")",
                                              {token, core::String(whole_)}));
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The zero character at the end matches no digit or separator, so callers can compare without
  // testing for the end first.
  char16_t Peek() const { return AtEnd() ? u'\0' : text_[pos_]; }
  void Expect(char16_t c) {
    if (Peek() != c) Unexpected();
    ++pos_;
  }
  // Takes exactly `count` digits and leaves further ones to the next check: the year in
  // "12345-01-01" reads as 1234, then Expect fails at the 5.
  int32_t Digits(int count) {
    int32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const char16_t c = Peek();
      if (c < u'0' || c > u'9') Unexpected();
      value = value * 10 + (c - u'0');
      ++pos_;
    }
    return value;
  }
  // The digits after the decimal point as a fraction (at most 9 are read exactly).
  double Fraction() {
    double value = 0;
    double scale = 0.1;
    const size_t start = pos_;
    while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9') {
      // For "25" this adds 2 * 0.1 and 5 * 0.01, giving 0.25.
      value += (Peek() - u'0') * scale;
      scale /= 10;
      ++pos_;
    }
    // A decimal point needs at least one digit after it.
    if (pos_ == start) Unexpected();
    return value;
  }

 private:
  core::StringView text_;
  core::StringView whole_;
  size_t pos_ = 0;
};

[[noreturn]] void InvalidDateTime(core::StringView text) {
  throw core::ConvertException(u"'" + core::String(text) + u"' is not a valid date and time");
}

}  // namespace

bool XmlTextToBoolean(core::StringView text) {
  const core::StringView s = TrimXmlBlanks(text);
  int32_t number = 0;
  // The integer test comes first, so "-5" is true and "0" false. Text that is neither an integer
  // nor "true" gives false without an error.
  if (core::TryStrToInt(s, number)) return number != 0;
  return core::AsciiEqualsIgnoreCase(s, u"true");
}

double XmlTextToDateTime(core::StringView text) {
  const core::StringView s = TrimXmlBlanks(text);
  DateTimeScanner scan(s, text);
  core::DateTimeParts parts;
  parts.Year = scan.Digits(4);
  scan.Expect(u'-');
  parts.Month = scan.Digits(2);
  scan.Expect(u'-');
  parts.Day = scan.Digits(2);
  double fraction = 0;
  bool endOfDay = false;
  // The time is optional, and a "Z" or an offset may follow the date directly.
  if (scan.Peek() == u'T') {
    scan.Expect(u'T');
    parts.Hour = scan.Digits(2);
    scan.Expect(u':');
    parts.Minute = scan.Digits(2);
    scan.Expect(u':');
    parts.Second = scan.Digits(2);
    if (scan.Peek() == u'.') {
      scan.Expect(u'.');
      fraction = scan.Fraction();
    }
    // Hour 24 is encoded as midnight of the same day and one day is added to the result, so month
    // ends need no handling here: 2024-02-28T24:00:00 becomes 29 February.
    if (parts.Hour == 24) {
      if (parts.Minute != 0 || parts.Second != 0 || fraction != 0) InvalidDateTime(text);
      parts.Hour = 0;
      endOfDay = true;
    }
  }
  int32_t offsetMinutes = 0;
  if (scan.Peek() == u'Z') {
    scan.Expect(u'Z');
  } else if (scan.Peek() == u'+' || scan.Peek() == u'-') {
    const bool negative = scan.Peek() == u'-';
    scan.Expect(scan.Peek());
    const int32_t hours = scan.Digits(2);
    int32_t minutes = 0;
    if (scan.Peek() == u':') {
      scan.Expect(u':');
      minutes = scan.Digits(2);
    }
    if (hours > 23 || minutes > 59) InvalidDateTime(text);
    // "-05:30" gives -330, and subtracting that later moves the time forward by five and a half
    // hours.
    offsetMinutes = (hours * 60 + minutes) * (negative ? -1 : 1);
  }
  // Checked before encoding, so trailing characters are reported as a token even when the date is
  // impossible too.
  if (!scan.AtEnd()) scan.Unexpected();
  double value = 0;
  if (!core::TryEncodeDateTime(parts, value)) InvalidDateTime(text);
  if (endOfDay) value += 1;
  // Within the day the fraction counts forward from midnight, also before 1899-12-30.
  const double dayPart = fraction / 86400.0 - offsetMinutes / 1440.0;
  // The offset can move the result to a neighbouring day: 2024-01-01T00:30:00+01:00 loses 60 of
  // 1440 minutes and lands at 23:30 on 31 December.
  return value + dayPart;
}

// ---- _xHHHH_ escapes ----------------------------------------------------------------------

namespace {

int XmlHexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The character of an escape at `i`, or -1.
int32_t XmlEscapeAt(core::StringView text, size_t i) {
  // An escape takes seven units, and the length test comes first so that the indexes up to i + 6
  // stay inside the text.
  if (i + 7 > text.size() || text[i] != u'_' || (text[i + 1] != u'x' && text[i + 1] != u'X') ||
      text[i + 6] != u'_')
    return -1;
  int32_t v = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int d = XmlHexDigit(text[i + k]);
    if (d < 0) return -1;
    // "_x000D_" gives 13. Four digits reach at most 0xFFFF, so the result fits one char16_t.
    v = v * 16 + d;
  }
  return v;
}

// Judges one UTF-16 unit by its neighbours: either half of a proper pair passes, a lone half does
// not.
bool XmlNeedsEscape(core::StringView text, size_t i, bool allControls) {
  const char16_t c = text[i];
  if (c < 0x20) return allControls || (c != u'\t' && c != u'\r' && c != u'\n');
  if (c == 0xFFFE || c == 0xFFFF) return true;
  if (c >= 0xD800 && c <= 0xDBFF)
    return !(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
  return c == u'_' && XmlEscapeAt(text, i) >= 0;
}

// Takes a whole code point, so a surrogate pair has to be joined before the call.
bool IsNameStartCharacter(char32_t c) {
  return c == u':' || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCharacter(char32_t c) {
  return IsNameStartCharacter(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') ||
         c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

void AppendEscape(core::String& out, char16_t c) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  out += u"_x";
  out += kHex[(c >> 12) & 15];
  out += kHex[(c >> 8) & 15];
  out += kHex[(c >> 4) & 15];
  out += kHex[c & 15];
  out += u'_';
}

}  // namespace

core::String XmlConvert::DecodeEscapes(core::StringView text) {
  // Without an underscore there can be no escape.
  if (text.find(u'_') == core::StringView::npos) return core::String(text);
  core::String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const int32_t c = XmlEscapeAt(text, i);
    if (c >= 0) {
      out += static_cast<char16_t>(c);
      // Skipping all seven units keeps decoded characters from being read again: "_x005F_x0041_"
      // gives "_x0041_", not "A".
      i += 7;
    } else {
      // Only one unit is copied, as an escape may start at the next: "__x0041_" gives "_A".
      out += text[i++];
    }
  }
  return out;
}

bool XmlConvert::NeedsEscapes(core::StringView text, bool allControls) {
  for (size_t i = 0; i < text.size(); ++i)
    if (XmlNeedsEscape(text, i, allControls)) return true;
  return false;
}

core::String XmlConvert::EncodeEscapes(core::StringView text, bool allControls) {
  if (!NeedsEscapes(text, allControls)) return core::String(text);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  core::String out;
  // An escape adds six units, so the spare 16 cover two before the string has to grow.
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks at the source text, not at the output, so underscores of escapes just written are not
    // escaped again.
    if (!XmlNeedsEscape(text, i, allControls)) {
      out += text[i];
      continue;
    }
    const char16_t c = text[i];
    out += u"_x";
    out += kHex[(c >> 12) & 15];
    out += kHex[(c >> 8) & 15];
    out += kHex[(c >> 4) & 15];
    out += kHex[c & 15];
    out += u'_';
  }
  return out;
}

core::String XmlConvert::EncodeName(core::StringView text) {
  core::String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] <= 0xDFFF;
    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    const char32_t code =
        pair ? 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00) : c;
    const bool surrogate = !pair && c >= 0xD800 && c <= 0xDFFF;
    // The first position has the stricter rule: "1a" becomes "_x0031_a", while "a1" stays.
    const bool valid = !surrogate && (i == 0 ? IsNameStartCharacter(code) : IsNameCharacter(code));
    // Tested before `valid`, because an underscore is itself a name character and would otherwise
    // be copied.
    if (c == u'_' && XmlEscapeAt(text, i) >= 0) {
      AppendEscape(out, c);
    } else if (valid) {
      out += c;
      // The second half is consumed here, so the loop does not meet it again as a lone surrogate.
      if (pair) out += text[++i];
    } else {
      AppendEscape(out, c);
      if (pair) AppendEscape(out, text[++i]);
    }
  }
  return out;
}

}  // namespace qv::platform::storage
