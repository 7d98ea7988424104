// Format directives, number pictures and edit masks.
#include "platform/text/format_text.h"

#include <cmath>
#include <cstdio>

#include "platform/text/case_mapping.h"

namespace qv::platform::text {

namespace format_text {

// Digits of |value| rounded to `decimals` places, halves away from zero as the run time
// rounds its decimal digits (2.25 to one place is 2.3).
void FixedDigits(double value, int decimals, std::string& integer, std::string& fraction) {
  // The sign is dropped here, so callers add it themselves once they know whether a nonzero digit
  // is left after rounding.
  decimals = std::clamp(decimals, 0, 18);
  char buffer[400];
  // Twenty digits beyond the wanted places keep printf's own rounding far from the digit tested
  // below, so the decision rests on the stored binary value: 2.25 is exact and rounds up, while
  // 1.005 is stored slightly lower and gives 1.00 at two places.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 20, std::fabs(value));
  std::string s = buffer;
  const size_t point = s.find('.');
  std::string digits = s.substr(0, point) + s.substr(point + 1);
  // With the point removed, digits[keep] is the first digit to be cut. For 2.25 to one place the
  // digits start "225", keep is 2, and the 5 found there turns "22" into "23".
  const size_t keep = point + static_cast<size_t>(decimals);
  const bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
        // A carry out of the first digit lengthens the string: 9.99 to one place goes from "99" to
        // "100", which the split below turns into "10" and "0".
        if (i == 0) digits.insert(digits.begin(), '1');
      } else {
        ++digits[i];
        break;
      }
    }
    if (digits.empty()) digits = "1";
  }
  // Counted from the right, because a carry may have added a digit and the old position of the
  // point no longer holds.
  const size_t intLength = digits.size() - static_cast<size_t>(decimals);
  integer = intLength == 0 ? std::string("0") : digits.substr(0, intLength);
  fraction = digits.substr(intLength);
}

// A separator goes in wherever the number of digits still to come is a multiple of three, so
// "1234567" gets one before the 2 and one before the 5. A zero separator means no grouping.
String Grouped(const std::string& integer, char16_t separator) {
  String out;
  const size_t n = integer.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0 && separator) out.push_back(separator);
    out.push_back(static_cast<char16_t>(integer[i]));
  }
  return out;
}

// The result has no minus, even for a negative value. The caller decides on the sign from the
// finished text.
String Fixed(double value, int decimals, const FormatSettings& fs, bool thousands) {
  std::string integer, fraction;
  FixedDigits(value, decimals, integer, fraction);
  String out = thousands ? Grouped(integer, fs.ThousandSeparator) : core::U16(integer);
  if (!fraction.empty()) {
    out.push_back(fs.DecimalSeparator);
    out += core::U16(fraction);
  }
  return out;
}

// d.ddd...E+ddd with `digits` significant digits and at least `expDigits` exponent digits.
String Scientific(double value, int digits, int expDigits, char16_t decimal, bool plusSign = true) {
  // printf counts the digits after the point, hence digits - 1. Its exponent is parsed back and
  // padded anew, because C promises only two exponent digits: 1234.5 with three digits and
  // expDigits 3 becomes "1.23E+003". The value's sign is left to the caller.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", std::clamp(digits - 1, 0, 17), std::fabs(value));
  std::string s = buffer;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  int exponent = std::atoi(s.c_str() + e + 1);
  String out;
  for (char c : mantissa) out.push_back(c == '.' ? decimal : static_cast<char16_t>(c));
  out.push_back(u'E');
  // A negative exponent keeps its minus whatever plusSign says; the flag only governs the plus.
  if (exponent < 0 || plusSign) out.push_back(exponent < 0 ? u'-' : u'+');
  std::string ed = std::to_string(std::abs(exponent));
  while (static_cast<int>(ed.size()) < expDigits) ed.insert(ed.begin(), '0');
  out += core::U16(ed);
  return out;
}

// Places the sign itself, unlike Fixed and Scientific, because the minus or the parentheses may
// stand between or around the symbol and the amount.
String CurrencyText(double value, int decimals, const FormatSettings& fs) {
  const String amount = Fixed(value, decimals, fs, true);
  const String& cur = fs.CurrencyString;
  // An amount that rounds to zero takes the positive form, so -0.001 with two decimals shows no
  // minus.
  if (value >= 0 || amount.find_first_not_of(u"0.,") == String::npos) {
    switch (fs.CurrencyFormat) {
      case 1:
        return amount + cur;
      case 2:
        return cur + u" " + amount;
      case 3:
        return amount + u" " + cur;
      default:
        return cur + amount;
    }
  }
  // Indexed by NegCurrFormat, with C standing for the currency string and A for the unsigned
  // amount; other characters are copied. The order must match kNegative in locale_format.cpp,
  // which finds the index for a locale. Form 8, "-A C", turns -12.5 with a currency string of "kr"
  // into "-12.50 kr".
  static const char16_t* const forms[16] = {u"(CA)", u"-CA",  u"C-A",   u"CA-",  u"(AC)", u"-AC",
                                            u"A-C",  u"AC-",  u"-A C",  u"-C A", u"A C-", u"C A-",
                                            u"C -A", u"A- C", u"(C A)", u"(A C)"};
  String out;
  // The mask keeps the index inside the sixteen forms for whatever value the settings hold.
  for (const char16_t* p = forms[fs.NegCurrFormat & 15]; *p; ++p) {
    if (*p == u'C')
      out += cur;
    else if (*p == u'A')
      out += amount;
    else
      out.push_back(*p);
  }
  return out;
}

// Being noreturn, it lets callers go on using a converted value right after the check without a
// dead return. The message quotes the whole format, not the failing directive.
[[noreturn]] void Invalid(StringView format) {
  throw FormatError(core::Format(u"Format '%s' invalid or incompatible with argument", {format}));
}

// Boolean is shut out by name, so a Boolean argument fails under the integer directives and as a
// "*" width or precision.
bool IsIntegerVariant(const core::Variant& v) {
  return v.IsOrdinal() && v.Type() != core::VariantType::Boolean;
}

}  // namespace format_text

// Scans the format once. Width, precision and value all draw from one argument cursor, in that
// order, so "%*d" uses two arguments. A failed check throws, so no partial text is returned.
String FormatVariants(StringView format, const std::vector<core::Variant>& args,
                      const FormatSettings& settings) {
  using namespace format_text;
  String out;
  size_t argIndex = 0;
  // Null and Empty are replaced here, before the directive's type check, so they print as 0 under
  // "%d" but are rejected by "%s", which takes text only.
  auto next = [&]() -> core::Variant {
    if (argIndex >= args.size()) Invalid(format);
    const core::Variant& v = args[argIndex++];
    return v.IsNull() || v.IsEmpty() ? core::Variant(0) : v;
  };
  // Reads a "*" or a run of digits at i and moves i past it, returning whether anything was there.
  // Without digits value becomes 0. The cap of 4096 is applied at each digit, so a long run can't
  // overflow the int.
  auto number = [&](size_t& i, int& value) {
    if (i < format.size() && format[i] == u'*') {
      ++i;
      const core::Variant v = next();
      int64_t n = 0;
      if (!IsIntegerVariant(v) || !v.TryAsInt64(n)) Invalid(format);
      value = static_cast<int>(std::clamp<int64_t>(n, -4096, 4096));
      return true;
    }
    bool any = false;
    value = 0;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
      value = std::min(value * 10 + (format[i] - u'0'), 4096);
      ++i;
      any = true;
    }
    return any;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out.push_back(format[i]);
      continue;
    }
    ++i;
    if (i >= format.size()) Invalid(format);
    if (format[i] == u'%') {
      out.push_back(u'%');
      continue;
    }
    int width = -1, precision = -1;
    bool left = false;
    // An argument index before ":".
    {
      // Reads ahead on a copy of the position, since digits may be an index or a width: "%5:d"
      // commits the jump, "%5d" leaves i alone and the digits are read again as the width. The
      // digit test keeps "*" out, so this trial can't use up an argument.
      size_t j = i;
      int value = 0;
      if (format[i] >= u'0' && format[i] <= u'9' && number(j, value) && j < format.size() &&
          format[j] == u':') {
        // Later directives continue from the new place: "%1:s %s" prints arguments 1 and 2. An
        // index past the end is caught when next() runs.
        argIndex = static_cast<size_t>(std::max(value, 0));
        i = j + 1;
      }
    }
    if (i < format.size() && format[i] == u'-') {
      left = true;
      ++i;
    }
    int value = 0;
    // A negative width from "*" behaves as no width, because padding happens only when the width
    // exceeds the text's length.
    if (number(i, value)) width = value;
    if (i < format.size() && format[i] == u'.') {
      ++i;
      // The return value is ignored on purpose: a point without digits means precision 0, so "%.f"
      // prints 3.7 as "4". A negative precision from "*" counts as absent.
      number(i, value);
      precision = value;
    }
    if (i >= format.size()) Invalid(format);
    // Setting this bit folds ASCII capitals to small letters, so "%D" and "%d" take the same case.
    const char16_t type = static_cast<char16_t>(format[i] | 0x20);
    const core::Variant arg = next();
    String text;
    switch (type) {
      case u'd':
      case u'u':
      case u'x': {
        int64_t n = 0;
        if (!IsIntegerVariant(arg) || !arg.TryAsInt64(n)) Invalid(format);
        // Arguments that are not Int64 are cut to 32 bits first, so -1 prints as FFFFFFFF rather
        // than sixteen F's.
        if (type == u'x') {
          char buffer[32];
          std::snprintf(buffer, sizeof buffer, "%llX",
                        static_cast<unsigned long long>(
                            arg.Type() == core::VariantType::Int64 ? n : static_cast<uint32_t>(n)));
          text = core::U16(buffer);
        } else if (type == u'u') {
          text = core::IntToStr(arg.Type() == core::VariantType::Int64
                                    ? n
                                    : static_cast<int64_t>(static_cast<uint32_t>(n)));
        } else {
          text = core::IntToStr(n < 0 ? -n : n);
        }
        // Zeros are added before the sign, so precision counts digits only: "%.4d" of -42 gives
        // "-0042".
        while (precision > 0 && static_cast<int>(text.size()) < precision)
          text.insert(text.begin(), u'0');
        if (type == u'd' && n < 0) text.insert(text.begin(), u'-');
        break;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        double d = 0;
        // Text and Boolean are refused before a conversion is tried, so a numeric string does not
        // pass as a number.
        if (arg.IsText() || arg.Type() == core::VariantType::Boolean || !arg.TryAsDouble(d))
          Invalid(format);
        if (type == u'e') {
          text = Scientific(d, precision < 0 ? 15 : std::max(precision, 1), 3,
                            settings.DecimalSeparator);
        } else if (type == u'f') {
          text = Fixed(d, precision < 0 ? 2 : precision, settings, false);
        } else if (type == u'n') {
          text = Fixed(d, precision < 0 ? 2 : precision, settings, true);
        } else if (type == u'g') {
          text = core::FloatToStr(std::fabs(d), settings.DecimalSeparator,
                                  precision < 0 ? 15 : std::clamp(precision, 1, 18));
        } else {
          // The break leaves the switch and so skips the sign step below; CurrencyText has already
          // placed the sign.
          text = CurrencyText(d, precision < 0 ? settings.CurrencyDecimals : precision, settings);
          break;
        }
        // The text is searched for a character other than zeros, separators and exponent marks, so
        // "%.2f" of -0.001 prints "0.00" and not "-0.00".
        if (d < 0 && text.find_first_not_of(u"0.,E+-") != String::npos)
          text.insert(text.begin(), u'-');
        break;
      }
      case u'p': {
        int64_t n = 0;
        if (!arg.TryAsInt64(n)) Invalid(format);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%08llX", static_cast<unsigned long long>(n));
        text = core::U16(buffer);
        break;
      }
      case u's': {
        if (!arg.IsText()) Invalid(format);
        text = core::VariantToText(arg);
        // For text, precision is a maximum length in UTF-16 units: "%.3s" of "abcdef" gives "abc".
        if (precision >= 0 && static_cast<int>(text.size()) > precision)
          text.resize(static_cast<size_t>(precision));
        break;
      }
      default:
        Invalid(format);
    }
    // Width only pads; longer text is kept whole.
    if (width > static_cast<int>(text.size())) {
      const String pad(static_cast<size_t>(width) - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// Works in passes: split the picture into sections, choose one by the value's sign, measure its
// placeholders, format the digits, then put the literals around them. Quotes stay in the sections
// because each later pass tracks them again.
String FormatFloat(StringView picture, double value, const FormatSettings& settings) {
  using namespace format_text;
  // Sections outside quotes.
  std::vector<String> sections(1);
  char16_t quote = 0;
  for (char16_t c : picture) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      // Once three sections exist, further semicolons are kept as ordinary characters of the
      // third.
      quote = c;
    } else if (c == u';' && sections.size() < 3) {
      sections.emplace_back();
      continue;
    }
    sections.back().push_back(c);
  }
  size_t chosen = 0;
  bool signShown = true;
  // A section for negatives carries its own sign, so -2.5 with "0.0;(0.0)" gives "(2.5)". If that
  // section is empty the first is used with a minus. The zero section needs an exact zero, not one
  // reached by rounding.
  if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
    chosen = 1;
    signShown = false;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    chosen = 2;
  }
  const String& section = sections[chosen];
  if (section.empty()) return core::FloatToStr(value, settings.DecimalSeparator);
  // The picture's shape.
  int zerosBefore = 0, minDecimals = 0, maxDecimals = 0, expDigits = 0;
  bool thousands = false, point = false, scientific = false, expPlus = false, anyDigit = false;
  char16_t expLetter = u'E';
  size_t firstDigit = String::npos, lastDigit = 0;
  quote = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char16_t c = section[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    if (scientific) {
      if (c == u'0') {
        ++expDigits;
        lastDigit = i;
        continue;
      }
      // The first character after the exponent's zeros ends the scan and begins the trailing
      // literals.
      break;
    }
    if (c == u'0' || c == u'#') {
      anyDigit = true;
      if (firstDigit == String::npos) firstDigit = i;
      lastDigit = i;
      if (point) {
        ++maxDecimals;
        // The last "0" after the point sets the minimum, so "0.0##" needs one decimal and allows
        // three.
        if (c == u'0') minDecimals = maxDecimals;
      } else if (c == u'0' || zerosBefore > 0) {
        if (c == u'0') ++zerosBefore;
      }
    } else if (c == u'.') {
      point = true;
      if (firstDigit == String::npos) firstDigit = i;
      lastDigit = i;
    } else if (c == u',') {
      thousands = true;
    } else if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
               (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      scientific = true;
      expLetter = c;
      expPlus = section[i + 1] == u'+';
      // Skips the exponent sign and counts it as a placeholder, so it isn't copied again as a
      // literal.
      ++i;
      lastDigit = i;
    }
  }
  if (!anyDigit && !point) {
    // Only literal text: the picture itself without quotes.
    String out;
    quote = 0;
    for (char16_t c : section) {
      if (quote) {
        if (c == quote)
          quote = 0;
        else
          out.push_back(c);
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else {
        out.push_back(c);
      }
    }
    return out;
  }
  String number;
  if (scientific) {
    // "0.00E+00" asks for 1 + 2 digits, which turns 12345 into "1.23E+04".
    const int digits = std::max(zerosBefore, 1) + maxDecimals;
    String s =
        Scientific(value, digits, std::max(expDigits, 1), settings.DecimalSeparator, expPlus);
    if (expLetter == u'e') std::replace(s.begin(), s.end(), u'E', u'e');
    number = s;
  } else {
    std::string integer, fraction;
    FixedDigits(value, maxDecimals, integer, fraction);
    // Removes only zeros that "#" made optional: 2.5 under "0.0##" comes as "500" and is cut to
    // "5".
    while (fraction.size() > static_cast<size_t>(minDecimals) && !fraction.empty() &&
           fraction.back() == '0')
      fraction.pop_back();
    // Without a "0" before the point the lone zero goes, so 0.5 under "#.##" shows as ".5".
    if (integer == "0" && zerosBefore == 0) integer.clear();
    while (static_cast<int>(integer.size()) < zerosBefore) integer.insert(integer.begin(), '0');
    // Grouping comes after the zero padding so that added zeros are grouped too: 7 under "0,000"
    // gives "0,007".
    number = thousands ? Grouped(integer, settings.ThousandSeparator) : core::U16(integer);
    if (!fraction.empty()) {
      number.push_back(settings.DecimalSeparator);
      number += core::U16(fraction);
    }
    const bool zero = number.find_first_not_of(u"0.,") == String::npos ||
                      number.find_first_of(u"123456789") == String::npos;
    if (value < 0 && signShown && !zero) number.insert(number.begin(), u'-');
  }
  if (scientific && value < 0 && signShown) number.insert(number.begin(), u'-');
  // Literals before the first and after the last placeholder.
  auto literals = [&](size_t from, size_t to) {
    // Unquoted commas are left out because they only switch grouping on; a quoted comma is copied.
    String out;
    char16_t q = 0;
    for (size_t i = from; i < to && i < section.size(); ++i) {
      const char16_t c = section[i];
      if (q) {
        if (c == q)
          q = 0;
        else
          out.push_back(c);
      } else if (c == u'"' || c == u'\'') {
        q = c;
      } else if (c != u',') {
        out.push_back(c);
      }
    }
    return out;
  };
  // The minus belongs to number, so it follows the leading literals: -5 under "$0.00" gives
  // "$-5.00".
  return literals(0, firstDigit) + number + literals(lastDigit + 1, section.size());
}

String FormatMaskText(StringView editMask, StringView value) {
  // The mask's sections: the mask, whether literals are saved, the blank character.
  String mask(editMask);
  bool saveLiterals = true;
  char16_t blank = u'_';
  // The options are split off from the right, and a semicolon after a backslash stays in the mask.
  // "00/00;0;*" yields the mask "00/00", literals not saved and "*" as the blank.
  const size_t s1 = mask.rfind(u';');
  if (s1 != String::npos && s1 > 0 && mask[s1 - 1] != u'\\') {
    const size_t s0 = mask.rfind(u';', s1 - 1);
    if (s0 != String::npos && (s0 == 0 || mask[s0 - 1] != u'\\')) {
      saveLiterals = mask.substr(s0 + 1, s1 - s0 - 1) != u"0";
      if (s1 + 1 < mask.size()) blank = mask[s1 + 1];
      mask.resize(s0);
    } else {
      saveLiterals = mask.substr(s1 + 1) != u"0";
      mask.resize(s1);
    }
  }
  String out;
  size_t v = 0;
  int casing = 0;  // 1 upper, -1 lower
  for (size_t i = 0; i < mask.size(); ++i) {
    const char16_t c = mask[i];
    switch (c) {
      case u'!':
        continue;
      case u'>':
        if (i + 1 < mask.size() && mask[i + 1] == u'<') {
          casing = 0;
          ++i;
        } else {
          casing = 1;
        }
        continue;
      case u'<':
        casing = -1;
        continue;
      case u'L':
      case u'l':
      case u'A':
      case u'a':
      case u'C':
      case u'c':
      case u'0':
      case u'9':
      case u'#': {
        // These mask characters are handled alike: each takes the next character of the value
        // without checking its kind, or the blank once the value has run out.
        char16_t ch = v < value.size() ? value[v++] : blank;
        if (casing > 0) ch = ToUpperChar(ch);
        if (casing < 0) ch = ToLowerChar(ch);
        out.push_back(ch);
        continue;
      }
      case u'\\':
        // The character after a backslash is copied even if it is a mask character; a backslash at
        // the very end stands for itself.
        if (i + 1 < mask.size()) ++i;
        [[fallthrough]];
      default: {
        const char16_t literal = mask[i];
        out.push_back(literal);
        // When the value includes its literals, one of its characters is passed over for each
        // literal. "12/34" under "00/00" and "1234" under "00/00;0" therefore both give "12/34".
        if (saveLiterals && v < value.size()) ++v;
        continue;
      }
    }
  }
  return out;
}

}  // namespace qv::platform::text
