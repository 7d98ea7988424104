// The "%0:s" formatter of list display format strings.
#include "wordprocessor/model/numbering/display_format.h"

#include <algorithm>

#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace display_format {

[[noreturn]] void RaiseInvalidFormat(StringView pattern) {
  throw RichTextException(u"Format '" + String(pattern) +
                          u"' invalid or incompatible with argument");
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Reads digits at i, saturating at the bound; false when there are none.
bool ReadNumber(StringView pattern, size_t& i, int32_t bound, int32_t& value) {
  if (i >= pattern.size() || !IsDigit(pattern[i])) return false;
  value = 0;
  while (i < pattern.size() && IsDigit(pattern[i])) {
    // The product is formed in 64 bits before clamping, so it cannot overflow. With a bound of
    // 214748364, "9999999999" gives 214748364 and all ten digits are still consumed.
    value =
        static_cast<int32_t>(std::min<int64_t>(bound, int64_t{value} * 10 + (pattern[i] - u'0')));
    ++i;
  }
  return true;
}

}  // namespace display_format

String FormatDisplayString(StringView pattern, const String* args, size_t count) {
  using display_format::RaiseInvalidFormat;
  using display_format::ReadNumber;
  String result;
  result.reserve(pattern.size() + 16);
  // Index of the next argument. It persists between placeholders, so "%1:s %s" takes arguments 1
  // and 2.
  size_t next = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    const char16_t c = pattern[i++];
    if (c != u'%') {
      result.push_back(c);
      continue;
    }
    if (i >= pattern.size()) RaiseInvalidFormat(pattern);
    if (pattern[i] == u'%') {
      result.push_back(u'%');
      ++i;
      continue;
    }
    // An index is a number followed by a colon; a number without one is the width.
    int32_t number = -1;
    // In "%0:5s" the 0 becomes the index and the 5 is read later as the width; in "%5s" the 5 is
    // already the width.
    const bool hasNumber = ReadNumber(pattern, i, INT32_MAX / 10, number);
    int32_t width = -1;
    if (hasNumber && i < pattern.size() && pattern[i] == u':') {
      next = static_cast<size_t>(number);
      ++i;
    } else if (hasNumber) {
      width = number;
    }
    bool leftJustify = false;
    // Skipped once a width is known, so a minus sign after the digits, as in "%5-s", ends in the
    // exception below.
    if (width < 0) {
      if (i < pattern.size() && pattern[i] == u'-') {
        leftJustify = true;
        ++i;
      }
      ReadNumber(pattern, i, INT32_MAX / 10, width);
    }
    int32_t precision = -1;
    if (i < pattern.size() && pattern[i] == u'.') {
      ++i;
      // A dot without digits means precision 0, so "%.s" yields an empty text.
      if (!ReadNumber(pattern, i, INT32_MAX / 10, precision)) precision = 0;
    }
    if (i >= pattern.size() || (pattern[i] != u's' && pattern[i] != u'S'))
      RaiseInvalidFormat(pattern);
    ++i;
    if (next >= count) RaiseInvalidFormat(pattern);
    StringView text = args[next++];
    // Cutting comes before padding: "%0:8.3s" with "abcdef" gives five blanks and "abc".
    if (precision >= 0 && static_cast<size_t>(precision) < text.size())
      text = text.substr(0, static_cast<size_t>(precision));
    const size_t padding =
        width > 0 ? static_cast<size_t>(std::min(width, kMaxDisplayFormatWidth)) : 0;
    const size_t blanks = padding > text.size() ? padding - text.size() : 0;
    if (!leftJustify) result.append(blanks, u' ');
    result.append(text);
    if (leftJustify) result.append(blanks, u' ');
  }
  return result;
}

}  // namespace qv::wp
