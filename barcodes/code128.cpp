// The Code 128 family: escapes, the automatic choice of code sets, the EAN-128 FNC1 and
// check digit, GS1-128 through the element string conversion, and the symbol values
// with their check, as width patterns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "barcodes/gs1_element_strings.h"
#include "barcodes/linear_encoder.h"

namespace qv::barcode::symbology {

namespace {

// Width patterns of the values 0-105 (bar first).
constexpr std::array<std::string_view, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven widths where the table's patterns have six, as the stop ends with an extra bar.
// EncodeCode128 appends it itself, so it never appears among the symbol values.
constexpr std::string_view kStop = "2331112";

constexpr std::string_view kEscapeLetters = "ABCS1234";

// The escape at `at` ("&A;" ... "&4;", either case) as its upper-case letter, or 0.
char EscapeAt(std::string_view text, size_t at) {
  // The length test comes first, so a position at or near the end of the text is answered with 0
  // and nothing is read past it.
  if (at + 3 > text.size() || text[at] != '&' || text[at + 2] != ';') return 0;
  char c = text[at + 1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return kEscapeLetters.find(c) == std::string_view::npos ? 0 : c;
}

bool IsFunctionEscape(char e) {
  return e >= '1' && e <= '4';
}

// Turns the six-character form into the three-character one that EscapeAt knows. It matches all
// upper or all lower case; a mixed "&Fnc1;" stays as plain text.
std::string RewriteFnc1(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "&FNC1;") == 0 || text.compare(i, 6, "&fnc1;") == 0) {
      result += "&1;";
      i += 6;
    } else {
      result += text[i++];
    }
  }
  return result;
}

enum class CharClass { A, B, Both };

// Control characters exist in set A alone, 96 to 127 in set B alone. Bytes from 128 up also land
// in class A, where ValueIn finds no value for them and the encoding ends in an exception.
CharClass ClassOf(char ch) {
  const int c = static_cast<unsigned char>(ch);
  if (c >= 96 && c <= 127) return CharClass::B;
  if (c >= 32 && c <= 95) return CharClass::Both;
  return CharClass::A;
}

bool IsCode128Digit(char c) {
  return c >= '0' && c <= '9';
}

// A digit run starts at `at`: 4 digits or more follow and 5 characters or more remain.
bool StartsDigitRun(std::string_view text, size_t at) {
  // The subtraction is unsigned, so `at` must not lie beyond the end. "1234" on its own is no run;
  // "12345" is one.
  if (text.size() - at < 5) return false;
  for (size_t i = 0; i < 4; ++i)
    if (!IsCode128Digit(text[at + i])) return false;
  return true;
}

// Code set escapes for the text, run by run (function escapes are kept).
std::string SelectSets(std::string_view input) {
  std::string text;
  text.reserve(input.size());
  for (size_t i = 0; i < input.size();) {
    const char e = EscapeAt(input, i);
    // Set switches and shifts in the input are dropped, since the sets are chosen afresh below.
    if (e && !IsFunctionEscape(e)) {
      i += 3;
      continue;
    }
    text += input[i++];
  }
  std::string out;
  out.reserve(text.size() + 16);
  char current = 0;
  size_t at = 0;
  while (at < text.size()) {
    std::string_view prefix;
    if (const char e = EscapeAt(text, at); e) {
      // The function escape is held back until the set of the run after it is known, so that it
      // follows the switch: "&1;12345" becomes "&C;&1;1234&B;5".
      prefix = std::string_view(text).substr(at, 3);
      at += 3;
      if (at >= text.size() || EscapeAt(text, at)) {
        // A function character on its own: in the current set, B when none yet.
        if (!current) {
          out += "&B;";
          current = 'B';
        }
        out += prefix;
        continue;
      }
    }
    if (StartsDigitRun(text, at)) {
      size_t n = 0;
      while (at + n < text.size() && IsCode128Digit(text[at + n])) ++n;
      // Set C takes digits in pairs, so an odd last digit is left for the next run.
      n &= ~size_t{1};
      if (current != 'C') out += "&C;";
      out += prefix;
      out.append(text, at, n);
      at += n;
      current = 'C';
      continue;
    }
    // Characters that fit both sets leave the class open; the first one that needs A or B settles
    // it, and the run ends before a character that needs the other.
    CharClass runClass = ClassOf(text[at]);
    size_t end = at + 1;
    while (end < text.size()) {
      if (EscapeAt(text, end) || StartsDigitRun(text, end)) break;
      const CharClass c = ClassOf(text[end]);
      if (c != CharClass::Both) {
        if (runClass == CharClass::Both)
          runClass = c;
        else if (c != runClass)
          break;
      }
      ++end;
    }
    const char set = runClass == CharClass::A ? 'A' : 'B';
    if (set != current) {
      // A single character of the other set gets a shift, and the current set stays: "ab", a tab
      // and "cd" give "&B;ab&S;", the tab, then "cd" with no further switch. With no set yet, or
      // in C, a real switch is written instead.
      if (end - at == 1 && (current == 'A' || current == 'B')) {
        out += prefix;
        out += "&S;";
        out += text[at];
        at = end;
        continue;
      }
      out += set == 'A' ? "&A;" : "&B;";
      current = set;
    }
    out += prefix;
    out.append(text, at, end - at);
    at = end;
  }
  return out;
}

// The value of a character in set A or B, or -1.
int ValueIn(char set, char ch) {
  const int c = static_cast<unsigned char>(ch);
  if (set == 'A') {
    if (c >= 32 && c <= 95) return c - 32;
    if (c < 32) return c + 64;
    return -1;
  }
  if (c >= 32 && c <= 127) return c - 32;
  return -1;
}

[[noreturn]] void InvalidBarcode() {
  throw BarcodeException(std::string_view("Invalid Barcode"));
}

// The text must open with a set escape, which becomes the start value: 103, 104 or 105 for A, B or
// C. The check adds each later value times its position, modulo 103. "&C;1234" gives 105, 12 and
// 34; the sum goes from 105 to 14 to 82, and 82 is appended.
void EncodeValues(std::string_view text, std::vector<int>& values) {
  const char first = EscapeAt(text, 0);
  if (first != 'A' && first != 'B' && first != 'C') InvalidBarcode();
  char set = first;
  const int start = 103 + (first - 'A');
  values.push_back(start);
  int64_t sum = start;
  int64_t position = 0;
  auto put = [&](int value) {
    values.push_back(value);
    sum = (sum + ++position * value) % 103;
  };
  size_t at = 3;
  while (at < text.size()) {
    if (const char e = EscapeAt(text, at); e) {
      at += 3;
      switch (e) {
        case 'A':
          put(101);
          set = 'A';
          break;
        case 'B':
          put(100);
          set = 'B';
          break;
        case 'C':
          put(99);
          set = 'C';
          break;
        case '1':
          put(102);
          break;
        case '2':
          put(97);
          break;
        case '3':
          put(96);
          break;
        case '4':
          // FNC4 shares its value with the switch to the set that is already current, so it
          // depends on `set`: 101 in A, 100 in B.
          put(set == 'A' ? 101 : 100);
          break;
        default: {  // SHIFT: the next character from the other of sets A and B
          put(98);
          if (at >= text.size()) InvalidBarcode();
          // `set` is left as it is, so the character after this one is read in the old set again.
          const int value = ValueIn(set == 'A' ? 'B' : 'A', text[at++]);
          if (value < 0) InvalidBarcode();
          put(value);
          break;
        }
      }
      continue;
    }
    if (set == 'C') {
      // Both characters of a pair must be digits: "123" in set C fails at the lone 3.
      if (at + 2 > text.size() || !IsCode128Digit(text[at]) || !IsCode128Digit(text[at + 1]))
        InvalidBarcode();
      put((text[at] - '0') * 10 + (text[at + 1] - '0'));
      at += 2;
      continue;
    }
    const int value = ValueIn(set, text[at++]);
    if (value < 0) InvalidBarcode();
    put(value);
  }
  values.push_back(static_cast<int>(sum));
}

}  // namespace

std::string RemoveCode128Escapes(std::string_view text) {
  // The long FNC1 form is rewritten first, otherwise EscapeAt would not recognise it and its
  // letters would stay in the result.
  const std::string rewritten = RewriteFnc1(text);
  std::string result;
  result.reserve(rewritten.size());
  for (size_t i = 0; i < rewritten.size();) {
    if (EscapeAt(rewritten, i)) {
      i += 3;
      continue;
    }
    result += rewritten[i++];
  }
  return result;
}

// A fixed set is put in front of the text as its start escape, and escapes already in the text
// still take effect. The remaining types leave the choice to SelectSets, GS1-128 after its
// conversion.
std::vector<int> Code128SymbolValues(BarcodeType type, const std::string& original,
                                     const EncodeSettings& s) {
  using T = BarcodeType;
  const std::string text = RewriteFnc1(original);
  std::string prepared;
  switch (type) {
    case T::bcCode128A:
    case T::bcCodeEAN128A:
      prepared = "&A;" + text;
      break;
    case T::bcCode128B:
    case T::bcCodeEAN128B:
      prepared = "&B;" + text;
      break;
    case T::bcCode128C:
    case T::bcCodeEAN128C: {
      prepared = "&C;";
      // An opening parenthesis becomes FNC1 and a closing one disappears: "(01)12" gives
      // "&C;&1;0112".
      for (char c : text) {
        if (c == '(')
          prepared += "&1;";
        else if (c != ')')
          prepared += c;
      }
      break;
    }
    case T::bcGS1Code128:
      prepared = SelectSets(ConvertGS1ElementStrings(text));
      break;
    default:
      prepared = SelectSets(text);
      break;
  }
  const bool ean = type == T::bcCodeEAN128 || type == T::bcCodeEAN128A ||
                   type == T::bcCodeEAN128B || type == T::bcCodeEAN128C;
  if (ean) {
    // FNC1 belongs directly behind the three-character start escape and is not doubled when it
    // already stands there. The size test keeps compare from throwing on an empty text, which gets
    // FNC1 at position 0.
    if (prepared.size() < 3 || prepared.compare(3, 3, "&1;") != 0)
      prepared.insert(std::min<size_t>(3, prepared.size()), "&1;");
    // The digit is computed without the escapes, so the inserted FNC1 has no influence on it.
    if (s.Checksum) prepared += Modulo10(RemoveCode128Escapes(prepared));
  }
  std::vector<int> values;
  values.reserve(prepared.size() + 3);
  EncodeValues(prepared, values);
  return values;
}

void EncodeCode128(BarcodeType type, const std::string& text, const EncodeSettings& s,
                   std::string& out) {
  // The values are complete before the first pattern is appended, so an invalid text throws with
  // `out` unchanged. They stay within 0 to 105, the range of the table.
  for (int value : Code128SymbolValues(type, text, s))
    AppendWidths(kCode128[static_cast<size_t>(value)], out);
  AppendWidths(kStop, out);
}

}  // namespace qv::barcode::symbology
