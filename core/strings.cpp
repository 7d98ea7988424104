// UTF conversions and small string helpers of the engines' string type.
#include "core/strings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/ascii.h"

namespace qv::core {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Code points above U+FFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600: its top ten
// bits, 0x3D, give 0xD83D and its low ten, 0x200, give 0xDE00. The caller has already ruled out
// surrogates and values above 0x10FFFF.
void AppendCodePoint(String& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Takes in U+0000 and all control characters, but not U+00A0 or other Unicode spaces.
bool IsBlank(char16_t c) {
  return c <= u' ';
}
}  // namespace

String Utf8ToUtf16(std::string_view in) {
  String out;
  AppendUtf8AsUtf16(out, in);
  return out;
}

void AppendUtf8AsUtf16(String& out, std::string_view in) {
  // Text is mostly ASCII: all of it tested with one OR and widened in one pass.
  const size_t at = out.size();
  if (IsAscii(std::span(reinterpret_cast<const uint8_t*>(in.data()), in.size()))) {
    out.resize(at + in.size());
    char16_t* to = out.data() + at;
    for (size_t k = 0; k < in.size(); ++k) to[k] = static_cast<unsigned char>(in[k]);
    return;
  }
  // Enough for the whole text: no sequence yields more units than it has bytes (four bytes give
  // two units, a rejected byte gives one), so the appends below don't reallocate.
  out.reserve(at + in.size());
  size_t i = 0;
  const size_t n = in.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
      // A run of ASCII, as most text is, widens in one loop.
      size_t end = i + 1;
      while (end < n && static_cast<unsigned char>(in[end]) < 0x80) ++end;
      // Hides the outer `at`: the run starts at the present end of `out`, behind whatever earlier
      // sequences added.
      const size_t at = out.size();
      out.resize(at + (end - i));
      for (size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<unsigned char>(in[k]);
      i = end;
      continue;
    }
    int extra;
    uint32_t cp;
    // The smallest code point that needs this many bytes; a lower result is an overlong form. C0
    // 80 decodes to 0, below 0x80, and is rejected.
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      // A continuation byte without a lead, or F8 to FF: one replacement for this one byte.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (static_cast<unsigned char>(in[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(in[j]) & 0x3F);
    }
    // Besides overlong forms this rejects encoded surrogates and values past the last code point,
    // such as F4 90 80 80, which decodes to 0x110000.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // A complete but forbidden sequence is skipped whole. A broken one gives up its lead byte
      // alone, so a valid character behind it survives: E2 82 41 becomes U+FFFD for E2, U+FFFD for
      // the stray 82, then "A".
      i = ok ? j : i + 1;
      continue;
    }
    AppendCodePoint(out, cp);
    i = j;
  }
}

namespace {
bool IsHighSurrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Text is mostly ASCII: it is taken in blocks of 16 units, each tested with one OR (a loop
// without an early exit, which vectorises), and unit by unit only where a block holds more.
constexpr size_t kAsciiBlock = 16;
bool IsAsciiBlock(const char16_t* units) {
  return IsAscii(std::span<const char16_t, kAsciiBlock>(units, kAsciiBlock));
}

}  // namespace

// A lone surrogate counts as U+FFFD.
size_t Utf8Length(StringView in) {
  size_t bytes = 0;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAsciiBlock <= n && IsAsciiBlock(in.data() + i)) {
      bytes += kAsciiBlock;
      // The loop's own ++i adds the last step of the sixteen.
      i += kAsciiBlock - 1;
      continue;
    }
    const uint32_t u = in[i];
    if (u < 0x80) {
      ++bytes;
    } else if (u < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(in[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      // Three bytes also fit a lone surrogate, because U+FFFD, written in its place, takes three.
      bytes += 3;
    }
  }
  return bytes;
}

std::string Utf16ToUtf8(StringView in) {
  // Sized once, then written in place, without the per-character growth checks of appending.
  std::string out(Utf8Length(in), '\0');
  Utf16ToUtf8(in, out.data());
  return out;
}

// Writes no terminating zero and checks no room: `o` must have space for Utf8Length(in) bytes.
char* Utf16ToUtf8(StringView in, char* o) {
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAsciiBlock <= n && IsAsciiBlock(in.data() + i)) {
      for (size_t k = 0; k < kAsciiBlock; ++k) o[k] = static_cast<char>(in[i + k]);
      o += kAsciiBlock;
      i += kAsciiBlock - 1;
      continue;
    }
    uint32_t cp = in[i];
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
      continue;
    }
    if (IsHighSurrogate(cp) && i + 1 < n && IsLowSurrogate(in[i + 1])) {
      // Reverses AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // ++i consumes the low half, which would otherwise be written again as a lone surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // lone surrogate
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return o;
}

// The second loop stops at `b`, so a text of blanks alone gives an empty string.
String Trim(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

String TrimLeft(StringView s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return String(s.substr(b));
}

String TrimRight(StringView s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return String(s.substr(0, e));
}

String ReplaceAll(StringView s, StringView from, StringView to) {
  // An empty `from` would be found at `pos` without moving it, and the loop would never end.
  if (from.empty()) return String(s);
  String out;
  out.reserve(s.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = s.find(from, pos);
    if (hit == StringView::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // The search goes on behind the match in `s`, so inserted text is not searched again:
    // replacing "aa" by "a" in "aaaa" gives "aa".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

bool StartsWith(StringView s, StringView prefix) {
  // The first character first: most texts that differ differ there.
  return s.size() >= prefix.size() && (prefix.empty() || s[0] == prefix[0]) &&
         s.substr(0, prefix.size()) == prefix;
}

bool EndsWith(StringView s, StringView suffix) {
  // The length test has to come first: with a longer suffix the subtraction would wrap and substr
  // would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

String AsciiLower(StringView s) {
  String out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

// Folds unit by unit without building lowered copies; letters outside A to Z must match exactly.
bool AsciiEqualsIgnoreCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

String IntToStr(int64_t value) {
  const std::string s = std::to_string(value);
  // Digits and the minus sign are ASCII, so copying char by char into UTF-16 units is a full
  // conversion.
  return String(s.begin(), s.end());
}

// The sign stands before the hex prefix, so "-$10" is -16. `value` is left untouched when the
// result is false.
bool TryStrToInt(StringView text, int32_t& value) {
  const String s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16, i += 2;
  }
  // Catches empty text as well as a bare sign or prefix, such as "-" or "0x".
  if (i >= s.size()) return false;
  int64_t acc = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    int d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    acc = acc * base + d;
    // Tested after every digit, which also keeps `acc` far from overflowing 64 bits however long
    // the text is. Decimal values get the narrower signed check below.
    if (acc > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) return false;
  }
  if (negative) acc = -acc;
  if (base == 10 &&
      (acc > std::numeric_limits<int32_t>::max() || acc < std::numeric_limits<int32_t>::min()))
    return false;
  // Hexadecimal may use all 32 bits and is taken as a bit pattern: "$FFFFFFFF" gives -1, while
  // decimal 4294967295 has been refused above.
  value = static_cast<int32_t>(base == 16 ? static_cast<uint32_t>(acc) : acc);
  return true;
}

// Parses like TryStrToInt, but no wider type holds the sum, so overflow is tested before each step
// instead of after it.
bool TryStrToInt64(StringView text, int64_t& value) {
  const String s = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  unsigned base = 10;
  if (i < s.size() && s[i] == u'$') {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    base = 16, i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t acc = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // Rearranged from acc * base + d > max, which could itself wrap.
    if (acc > (std::numeric_limits<uint64_t>::max() - d) / base) return false;
    acc = acc * base + d;
  }
  if (base == 16) {
    // Hexadecimal text gives the bit pattern, as for 32 bits.
    const auto bits = static_cast<int64_t>(acc);
    value = negative ? static_cast<int64_t>(0 - acc) : bits;
    return true;
  }
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // The negative side reaches one further: 9223372036854775808 passes with a minus sign and fails
  // without. Subtracting from 0 in unsigned arithmetic then yields the lowest value without a
  // signed overflow.
  if (acc > kMaxPositive + (negative ? 1 : 0)) return false;
  value = negative ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
  return true;
}

int32_t StrToIntDef(StringView s, int32_t def) {
  // `v` has no initial value; it is read only after a successful parse has set it.
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

// Takes the digits and the exponent from the C library's scientific form and lays them out anew.
// 1234.5 gives digits "12345" and exponent 3, hence four digits before the separator.
String FloatToStr(double value, char16_t decimalSeparator, int precision) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  // Also catches negative zero, which is therefore written without a sign.
  if (value == 0) return u"0";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  // d.ddd...e<exp> with `precision` significant digits, rounded by the C library.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
  const std::string_view text(buf);
  const size_t ePos = text.find('e');
  std::string digits;
  // Collecting digits alone drops the sign and the decimal point, whatever character the C locale
  // uses for it.
  for (size_t i = 0; i < ePos; ++i)
    if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(buf + ePos + 1);  // value = d.ddd x 10^exponent
  const int intDigits = exponent + 1;
  String out;
  if (value < 0) out.push_back(u'-');
  auto put = [&out](std::string_view part) { out.append(part.begin(), part.end()); };
  // With precision 15, 1E14 has 15 integer digits and stays fixed, while 1E15 has 16 and turns
  // scientific. At the low end 0.0001 gives -3 and stays fixed; 0.00001 gives -4 and becomes
  // "1E-5".
  if (intDigits > precision || intDigits < -3) {
    out.push_back(static_cast<char16_t>(digits[0]));
    if (digits.size() > 1) {
      out.push_back(decimalSeparator);
      put(std::string_view(digits).substr(1));
    }
    out.push_back(u'E');
    put(std::to_string(exponent));
  } else if (intDigits <= 0) {
    out.push_back(u'0');
    out.push_back(decimalSeparator);
    // Zeros between the separator and the first digit: 0.00015 has intDigits -3, so three zeros
    // precede "15".
    out.append(static_cast<size_t>(-intDigits), u'0');
    put(digits);
  } else {
    const size_t n = static_cast<size_t>(intDigits);
    if (digits.size() <= n) {
      put(digits);
      // Restores zeros that were stripped as trailing: 1500 has digits "15" and needs two more.
      out.append(n - digits.size(), u'0');
    } else {
      put(std::string_view(digits).substr(0, n));
      out.push_back(decimalSeparator);
      put(std::string_view(digits).substr(n));
    }
  }
  return out;
}

// Checks the syntax itself while copying the number to ASCII with a '.' separator, then lets
// from_chars convert it.
bool TryStrToFloat(StringView text, double& value, char16_t decimalSeparator) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == u' ') ++i;
  while (n > i && text[n - 1] == u' ') --n;
  std::string ascii;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) {
    // A leading plus is dropped because from_chars does not accept one; in the exponent it does.
    if (text[i] == u'-') ascii.push_back('-');
    ++i;
  }
  bool anyDigit = false;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') {
    ascii.push_back(static_cast<char>(text[i++]));
    anyDigit = true;
  }
  if (i < n && text[i] == decimalSeparator) {
    ascii.push_back('.');
    ++i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
      ascii.push_back(static_cast<char>(text[i++]));
      anyDigit = true;
    }
  }
  // Digits on one side of the separator suffice, so "5." and ".5" pass this test and "." does not.
  if (!anyDigit) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ascii.push_back('e');
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
      ascii.push_back(static_cast<char>(text[i++]));
    bool expDigit = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
      ascii.push_back(static_cast<char>(text[i++]));
      expDigit = true;
    }
    if (!expDigit) return false;
  }
  if (i != n) return false;
  double parsed = 0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  const auto result = std::from_chars(first, last, parsed);
  // An out-of-range number ends here through `ec`, with `value` unchanged.
  if (result.ec != std::errc() || result.ptr != last) return false;
  value = parsed;
  return true;
}

// "%s" and "%d" act alike: each inserts the next argument's text as it stands, and percent signs
// within it are not expanded. Surplus arguments are ignored; an unknown placeholder or a final '%'
// is copied.
String Format(StringView pattern, std::initializer_list<StringView> args) {
  String out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'%' && i + 1 < pattern.size()) {
      const char16_t spec = pattern[i + 1];
      if (spec == u'%') {
        out.push_back(u'%');
        ++i;
        continue;
      }
      if (spec == u's' || spec == u'd') {
        if (next != args.end()) out.append(*next++);
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace qv::core
