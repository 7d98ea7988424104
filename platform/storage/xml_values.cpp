// XML text to booleans and XML Schema date-times.
#include "platform/storage/xml_values.h"

#include <cmath>

#include "core/date_time.h"
#include "core/exception.h"

namespace qv::platform::storage {

namespace {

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
  DateTimeScanner(core::StringView text, core::StringView whole) : text_(text), whole_(whole) {}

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
  char16_t Peek() const { return AtEnd() ? u'\0' : text_[pos_]; }
  void Expect(char16_t c) {
    if (Peek() != c) Unexpected();
    ++pos_;
  }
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
      value += (Peek() - u'0') * scale;
      scale /= 10;
      ++pos_;
    }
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
    offsetMinutes = (hours * 60 + minutes) * (negative ? -1 : 1);
  }
  if (!scan.AtEnd()) scan.Unexpected();
  double value = 0;
  if (!core::TryEncodeDateTime(parts, value)) InvalidDateTime(text);
  if (endOfDay) value += 1;
  // Within the day the fraction counts forward from midnight, also before 1899-12-30.
  const double dayPart = fraction / 86400.0 - offsetMinutes / 1440.0;
  return value + dayPart;
}

}  // namespace qv::platform::storage
