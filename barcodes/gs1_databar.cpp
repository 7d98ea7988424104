// GS1 DataBar Expanded: the input checks, the encodation methods with the compressed GTIN
// and weight fields, the general-purpose field, element widths by the combinatorial
// procedure, the check character, finder patterns and the stacked layout.
#include "barcodes/gs1_databar.h"

#include <algorithm>
#include <array>
#include <utility>

#include "barcodes/linear_encoder.h"
#include "core/strings.h"

namespace qv::barcode {
namespace {

// The five character groups of an Expanded symbol character: the first value, the number
// of even-element combinations, the modules and the widest element of each side.
struct DatabarGroup {
  int32_t Sum;
  int32_t EvenCombinations;
  int32_t OddModules;
  int32_t EvenModules;
  int32_t OddWidest;
  int32_t EvenWidest;
};
constexpr DatabarGroup kDatabarGroups[5] = {{0, 4, 12, 5, 7, 2},
                                            {348, 20, 10, 7, 5, 4},
                                            {1388, 52, 8, 9, 4, 5},
                                            {2948, 104, 6, 11, 3, 6},
                                            {3988, 204, 4, 13, 1, 8}};
constexpr int32_t kDatabarValues = 4192;

// The finder patterns A to F, each five elements from a space.
constexpr int32_t kDatabarFinders[6][5] = {{1, 8, 4, 1, 1}, {3, 6, 4, 1, 1}, {3, 4, 6, 1, 1},
                                           {3, 2, 8, 1, 1}, {2, 6, 5, 1, 1}, {2, 2, 9, 1, 1}};

// The finder sequences for 2 to 11 finders: 1 = A1, 2 = A2 (A reversed), 3 = B1, ...
constexpr int8_t kDatabarSequences[10][11] = {{1, 2},
                                              {1, 4, 3},
                                              {1, 6, 3, 8},
                                              {1, 10, 3, 8, 5},
                                              {1, 10, 3, 8, 7, 12},
                                              {1, 10, 3, 8, 9, 12, 11},
                                              {1, 2, 3, 4, 5, 6, 7, 8},
                                              {1, 2, 3, 4, 5, 6, 7, 10, 9},
                                              {1, 2, 3, 4, 5, 6, 7, 10, 11, 12},
                                              {1, 2, 3, 4, 5, 8, 7, 10, 9, 12, 11}};

int64_t Combinations(int32_t n, int32_t r) {
  if (r < 0 || n < 0 || r > n) return 0;
  r = std::min(r, n - r);
  int64_t result = 1;
  for (int32_t i = 1; i <= r; ++i) result = result * (n - r + i) / i;
  return result;
}

// The widths of `elements` elements of `modules` modules in all for `value`, none wider than
// `maxWidth`; without `noNarrow` at least one element is a single module.
std::array<int32_t, 4> DatabarWidths(int32_t value, int32_t modules, int32_t maxWidth,
                                     bool noNarrow) {
  constexpr int32_t elements = 4;
  std::array<int32_t, 4> widths{};
  int64_t val = value;
  int32_t n = modules;
  int32_t narrowMask = 0;
  int32_t bar = 0;
  for (; bar < elements - 1; ++bar) {
    int32_t width = 1;
    int64_t sub = 0;
    narrowMask |= 1 << bar;
    for (;; ++width, narrowMask &= ~(1 << bar)) {
      sub = Combinations(n - width - 1, elements - bar - 2);
      if (!noNarrow && narrowMask == 0 && n - width - (elements - bar - 1) >= elements - bar - 1)
        sub -= Combinations(n - width - (elements - bar), elements - bar - 2);
      if (elements - bar - 1 > 1) {
        int64_t less = 0;
        for (int32_t widest = n - width - (elements - bar - 2); widest > maxWidth; --widest)
          less += Combinations(n - width - widest - 1, elements - bar - 3);
        sub -= less * (elements - 1 - bar);
      } else if (n - width > maxWidth) {
        --sub;
      }
      val -= sub;
      if (val < 0 || width >= n) break;
    }
    val += sub;
    n -= width;
    widths[bar] = width;
  }
  widths[bar] = n;
  return widths;
}

// The eight element widths of a character value, odd elements first in each pair.
std::array<int32_t, 8> DatabarCharacter(int32_t value) {
  if (value < 0 || value >= kDatabarValues) throw BarcodeException(u"Error in ParseGS1 505");
  int32_t g = 4;
  while (value < kDatabarGroups[g].Sum) --g;
  const DatabarGroup& group = kDatabarGroups[g];
  const int32_t odd = (value - group.Sum) / group.EvenCombinations;
  const int32_t even = (value - group.Sum) % group.EvenCombinations;
  const std::array<int32_t, 4> o = DatabarWidths(odd, group.OddModules, group.OddWidest, false);
  const std::array<int32_t, 4> e = DatabarWidths(even, group.EvenModules, group.EvenWidest, true);
  return {o[0], e[0], o[1], e[1], o[2], e[2], o[3], e[3]};
}

// The bracketed text as (AI, data) fields, after the checks in their order.
std::vector<std::pair<std::string, std::string>> CheckedFields(const std::string& text) {
  for (char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 128) throw BarcodeException(u"Extended ASCII characters are not supported by GS1");
    if (c < 32) throw BarcodeException(u"Control characters are not supported by GS1");
  }
  if (text.empty() || text[0] != '(') throw BarcodeException(u"Data does not start with an AI");
  int32_t level = 0;
  int32_t deepest = 0;
  int32_t aiLength = 0;
  int32_t longest = 0;
  int32_t shortest = 1 << 30;
  bool nonNumeric = false;
  bool unbalanced = false;
  for (char c : text) {
    if (c == '(') {
      deepest = std::max(deepest, ++level);
      aiLength = 0;
    } else if (c == ')') {
      // A closing bracket before its opening one does not balance either.
      unbalanced |= --level < 0;
      longest = std::max(longest, aiLength);
      shortest = std::min(shortest, aiLength);
    } else if (level > 0) {
      ++aiLength;
      if (c < '0' || c > '9') nonNumeric = true;
    }
  }
  if (level != 0 || unbalanced)
    throw BarcodeException(u"Malformed AI in input data (brackets don't match)");
  if (deepest > 1) throw BarcodeException(u"Found nested brackets in input data");
  if (longest > 4) throw BarcodeException(u"Invalid AI in input data (AI too long)");
  if (shortest <= 1) throw BarcodeException(u"Invalid AI in input data (AI too short)");
  if (nonNumeric)
    throw BarcodeException(u"Invalid AI in input data (non-numeric characters in AI)");
  std::vector<std::pair<std::string, std::string>> fields;
  size_t i = 0;
  while (i < text.size()) {
    const size_t close = text.find(')', i);
    const size_t next = text.find('(', close);
    fields.emplace_back(
        text.substr(i + 1, close - i - 1),
        text.substr(close + 1, (next == std::string::npos ? text.size() : next) - close - 1));
    i = next == std::string::npos ? text.size() : next;
  }
  for (const auto& f : fields)
    if (f.second.empty()) throw BarcodeException(u"Empty data field in input data");
  const char16_t* error = nullptr;
  auto in = [](int32_t v, int32_t from, int32_t to) { return v >= from && v <= to; };
  for (const auto& [ai, data] : fields) {
    const int32_t v = std::stoi(ai);
    const auto n = static_cast<int32_t>(data.size());
    bool badLength = false;
    if (v == 0)
      badLength = n != 18;
    else if (in(v, 1, 3))
      badLength = n != 14;
    else if (v == 4)
      badLength = n != 16;
    else if (in(v, 11, 19))
      badLength = n != 6;
    else if (v == 20)
      badLength = n != 2;
    else if (in(v, 3100, 3699))
      badLength = n != 6;
    else if (in(v, 410, 415))
      badLength = n != 13;
    if (badLength) error = u"Invalid data _length for AI";
    if (in(v, 23, 25) || in(v, 39, 42) || v == 70 || v == 80 || v == 81 || in(v, 100, 179) ||
        in(v, 1000, 1799) || in(v, 200, 229) || in(v, 2000, 2299) || in(v, 300, 309) ||
        in(v, 3000, 3099) || in(v, 31, 36) || in(v, 310, 369) || in(v, 370, 379) ||
        in(v, 3700, 3799) || in(v, 4100, 4199) || in(v, 700, 703) || in(v, 800, 810) ||
        in(v, 900, 999) || in(v, 9000, 9999))
      error = u"Invalid AI value";
  }
  if (error) throw BarcodeException(error);
  return fields;
}

// The fields without brackets, an FNC1 ("(") after each field of variable length but the
// last.
std::string ReducedData(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    out += fields[i].first + fields[i].second;
    const int32_t head = std::stoi(fields[i].first.substr(0, 2));
    const bool fixed = head <= 4 || (head >= 11 && head <= 20) || head == 23 ||
                       (head >= 31 && head <= 36) || head == 41;
    if (!fixed && i + 1 < fields.size()) out += '(';
  }
  return out;
}

void AppendBits(std::string& bits, int32_t value, int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) bits += ((value >> i) & 1) ? '1' : '0';
}

int32_t DigitsValue(const std::string& s, size_t from, size_t count) {
  int32_t v = 0;
  for (size_t i = 0; i < count; ++i) v = v * 10 + (s[from + i] - '0');
  return v;
}

bool IsDatabarDigit(char c) {
  return c >= '0' && c <= '9';
}

enum class DatabarClass : uint8_t { Numeric, Alpha, Iso };

// The classes a character of the general-purpose field can take; raises for characters
// it cannot carry.
DatabarClass ClassOf(char c) {
  if (IsDatabarDigit(c) || c == '(') return DatabarClass::Numeric;
  if ((c >= 'A' && c <= 'Z') || c == '*' || c == ',' || c == '-' || c == '.' || c == '/')
    return DatabarClass::Alpha;
  const auto u = static_cast<uint8_t>(c);
  // ISO/IEC 646 as GS1 data has it: no "#", "$", "@", "[", "\", "]", "^" or "`".
  if (u < 32 || u > 122 || u == 35 || u == 36 || u == 64 || u == 91 || u == 92 || u == 93 ||
      u == 94 || u == 96)
    throw BarcodeException(u"Error in ParseGS1 02");
  return DatabarClass::Iso;
}

// The modes of the general-purpose field's characters by its block rules; true when the
// last block is numeric of odd length (its last digit is written on its own).
bool GeneralModes(const std::string& field, std::vector<DatabarClass>& modes) {
  struct Block {
    int32_t Length;
    DatabarClass Class;
    bool Capable;  // a class the block could take, not yet chosen
  };
  std::vector<Block> blocks;
  for (char c : field) {
    const DatabarClass k = ClassOf(c);
    if (!blocks.empty() && blocks.back().Class == k)
      ++blocks.back().Length;
    else
      blocks.push_back({1, k, true});
  }
  // Capable classes: Numeric stands for "numeric-capable", Alpha for "alphanumeric-capable".
  std::vector<DatabarClass> chosen(blocks.size());
  std::vector<bool> decided(blocks.size(), false);
  for (size_t i = 0; i < blocks.size(); ++i) {
    DatabarClass current = decided[i] ? chosen[i] : blocks[i].Class;
    if (!decided[i]) {
      // An alphanumeric-capable block becomes alphanumeric, a numeric-capable one numeric.
      chosen[i] = current;
      decided[i] = true;
    }
    if (i + 1 >= blocks.size()) continue;
    const Block& next = blocks[i + 1];
    if (current == DatabarClass::Iso) {
      if (next.Class == DatabarClass::Numeric) {
        chosen[i + 1] = next.Length >= 4 ? DatabarClass::Numeric : DatabarClass::Iso;
        decided[i + 1] = true;
      } else if (next.Class == DatabarClass::Alpha) {
        chosen[i + 1] = next.Length >= 5 ? DatabarClass::Alpha : DatabarClass::Iso;
        decided[i + 1] = true;
      }
    } else if (current == DatabarClass::Alpha && next.Class == DatabarClass::Numeric) {
      if (next.Length >= 6)
        chosen[i + 1] = DatabarClass::Numeric;
      else if (i + 2 == blocks.size() && next.Length >= 4)
        chosen[i + 1] = DatabarClass::Numeric;
      else
        chosen[i + 1] = DatabarClass::Alpha;
      decided[i + 1] = true;
    }
  }
  // Adjacent blocks of one mode merge; a numeric block of odd length hands its last
  // character to the next block.
  std::vector<Block> merged;
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!merged.empty() && merged.back().Class == chosen[i])
      merged.back().Length += blocks[i].Length;
    else
      merged.push_back({blocks[i].Length, chosen[i], false});
  }
  for (size_t i = 0; i + 1 < merged.size(); ++i) {
    if (merged[i].Class == DatabarClass::Numeric && merged[i].Length % 2 == 1) {
      --merged[i].Length;
      ++merged[i + 1].Length;
    }
  }
  modes.clear();
  for (const Block& b : merged) modes.insert(modes.end(), static_cast<size_t>(b.Length), b.Class);
  return !merged.empty() && merged.back().Class == DatabarClass::Numeric &&
         merged.back().Length % 2 == 1;
}

// The bits left to the next symbol character boundary (at least 36 bits in all).
int32_t BitsToBoundary(const std::string& bits) {
  const auto n = static_cast<int32_t>(bits.size());
  if (n < 36) return 36 - n;
  return (12 - n % 12) % 12;
}

}  // namespace

std::string DatabarExpandedBits(const std::string& text) {
  const std::string data = ReducedData(CheckedFields(text));
  // The encodation method and how much of the data its compressed part takes.
  int32_t method = 2;
  size_t read = 0;
  if (data.size() > 15 && data[0] == '0' && data[1] == '1') {
    method = 1;
    read = 16;
    if (data[2] == '9') {
      const std::string next = data.substr(16);
      auto weight = [&](size_t at) {
        for (size_t k = at; k < at + 6; ++k)
          if (!IsDatabarDigit(data[k])) return -1;
        return DigitsValue(data, at, 6);
      };
      if (data.size() == 26 && next.compare(0, 4, "3103") == 0 && weight(20) >= 0 &&
          weight(20) <= 32767) {
        method = 3;
        read = 26;
      } else if (data.size() == 26 &&
                 ((next.compare(0, 4, "3202") == 0 && weight(20) >= 0 && weight(20) <= 9999) ||
                  (next.compare(0, 4, "3203") == 0 && weight(20) >= 0 && weight(20) <= 22767))) {
        method = 4;
        read = 26;
      } else if (data.size() >= 20 && next.compare(0, 3, "392") == 0 && data[19] >= '0' &&
                 data[19] <= '3') {
        method = 5;
        read = 20;
      } else if (data.size() >= 23 && next.compare(0, 3, "393") == 0 && data[19] >= '0' &&
                 data[19] <= '3') {
        method = 6;
        read = 23;
      } else if (data.size() == 34 &&
                 (next.compare(0, 3, "310") == 0 || next.compare(0, 3, "320") == 0) &&
                 data[26] == '1' &&
                 (data[27] == '1' || data[27] == '3' || data[27] == '5' || data[27] == '7') &&
                 data[20] == '0') {
        // 310x or 320x with a date: 0111000 to 0111111, the date AI first.
        method = 7 + (data[27] - '1') + (next[1] == '2' ? 1 : 0);
        read = 34;
      }
    }
  }
  for (size_t i = 0; i < read; ++i)
    if (!IsDatabarDigit(data[i]) && data[i] != '(') throw BarcodeException(u"Error in ParseGS1 01");

  std::string bits = "0";  // no composite component linked
  switch (method) {
    case 1:
      bits += "1XX";
      break;
    case 2:
      bits += "00XX";
      break;
    case 3:
      bits += "0100";
      break;
    case 4:
      bits += "0101";
      break;
    case 5:
      bits += "01100XX";
      break;
    case 6:
      bits += "01101XX";
      break;
    default:
      bits += "0111";
      AppendBits(bits, method - 7, 3);
      break;
  }
  if (method == 1) AppendBits(bits, data[2] - '0', 4);
  if (method != 2)
    for (size_t g = 0; g < 4; ++g) AppendBits(bits, DigitsValue(data, 3 + 3 * g, 3), 10);
  if (method == 3) AppendBits(bits, DigitsValue(data, 20, 6), 15);
  if (method == 4) AppendBits(bits, DigitsValue(data, 20, 6) + (data[19] == '3' ? 10000 : 0), 15);
  if (method == 5) AppendBits(bits, data[19] - '0', 2);
  if (method == 6) {
    AppendBits(bits, data[19] - '0', 2);
    AppendBits(bits, DigitsValue(data, 20, 3), 10);
  }
  if (method >= 7) {
    AppendBits(bits, (data[19] - '0') * 100000 + DigitsValue(data, 21, 5), 20);
    AppendBits(bits,
               DigitsValue(data, 28, 2) * 384 + (DigitsValue(data, 30, 2) - 1) * 32 +
                   DigitsValue(data, 32, 2),
               16);
  }

  // The general-purpose field, starting in numeric mode.
  const std::string field = data.substr(read);
  std::vector<DatabarClass> modes;
  const bool oddDigit = GeneralModes(field, modes);
  DatabarClass mode = DatabarClass::Numeric;
  const size_t end = oddDigit ? field.size() - 1 : field.size();
  size_t i = 0;
  while (i < end) {
    const char c = field[i];
    switch (modes[i]) {
      case DatabarClass::Numeric: {
        if (mode != DatabarClass::Numeric) bits += "000";
        mode = DatabarClass::Numeric;
        const int32_t d1 = c == '(' ? 10 : c - '0';
        const int32_t d2 = field[i + 1] == '(' ? 10 : field[i + 1] - '0';
        AppendBits(bits, 11 * d1 + d2 + 8, 7);
        i += 2;
        break;
      }
      case DatabarClass::Alpha:
        if (mode == DatabarClass::Numeric) bits += "0000";
        if (mode == DatabarClass::Iso) bits += "00100";
        mode = DatabarClass::Alpha;
        if (IsDatabarDigit(c)) {
          AppendBits(bits, c - 43, 5);
        } else if (c >= 'A' && c <= 'Z') {
          AppendBits(bits, c - 33, 6);
        } else if (c == '(') {
          bits += "01111";
          mode = DatabarClass::Numeric;
        } else {
          const std::string specials = "*,-./";
          AppendBits(bits, 58 + static_cast<int32_t>(specials.find(c)), 6);
        }
        ++i;
        break;
      case DatabarClass::Iso:
        if (mode == DatabarClass::Numeric) bits += "000000100";
        if (mode == DatabarClass::Alpha) bits += "00100";
        mode = DatabarClass::Iso;
        if (IsDatabarDigit(c)) {
          AppendBits(bits, c - 43, 5);
        } else if (c >= 'A' && c <= 'Z') {
          AppendBits(bits, c - 1, 7);
        } else if (c >= 'a' && c <= 'z') {
          AppendBits(bits, c - 7, 7);
        } else if (c == '(') {
          bits += "01111";
          mode = DatabarClass::Numeric;
        } else {
          const std::string specials = "!\"%&'()*+,-./:;<=>?_ ";
          AppendBits(bits, 232 + static_cast<int32_t>(specials.find(c)), 8);
        }
        ++i;
        break;
    }
  }
  if (oddDigit) {
    const int32_t d = field.back() - '0';
    if (mode == DatabarClass::Numeric) {
      const int32_t left = BitsToBoundary(bits);
      if (left >= 4 && left <= 6)
        AppendBits(bits, d + 1, 4);
      else
        AppendBits(bits, 11 * d + 10 + 8, 7);
    } else {
      AppendBits(bits, d + 5, 5);
    }
  }
  // Padding: the alphanumeric latch first where the field ended numeric, then the latch
  // pattern 00100 repeated.
  const int32_t left = BitsToBoundary(bits);
  std::string pad = mode == DatabarClass::Numeric ? "0000" : "";
  while (static_cast<int32_t>(pad.size()) < left) pad += "00100";
  bits += pad.substr(0, static_cast<size_t>(left));
  if (bits.size() > 252) throw BarcodeException(u"Error in ParseGS1 03");
  // The variable-length bits: an odd number of symbol characters, more than 14 of them.
  const auto chars = static_cast<int32_t>(bits.size() / 12) + 1;
  const char odd = chars % 2 == 1 ? '1' : '0';
  const char many = chars > 14 ? '1' : '0';
  const size_t at = method == 1 ? 2 : (method == 2 ? 3 : 6);
  if (method == 1 || method == 2 || method == 5 || method == 6) {
    bits[at] = odd;
    bits[at + 1] = many;
  }
  return bits;
}

DatabarSymbol EncodeDatabarExpanded(const std::string& text, bool stacked, int32_t columns) {
  const std::string bits = DatabarExpandedBits(text);
  DatabarSymbol s;
  s.DataChars = static_cast<int32_t>(bits.size() / 12);
  const int32_t chars = s.DataChars + 1;  // with the check character
  std::vector<std::array<int32_t, 8>> widths(static_cast<size_t>(chars));
  for (int32_t i = 0; i < s.DataChars; ++i) {
    int32_t value = 0;
    for (int32_t b = 0; b < 12; ++b) value = value * 2 + (bits[12 * i + b] == '1' ? 1 : 0);
    widths[i + 1] = DatabarCharacter(value);
  }
  const int32_t finders = (chars + 1) / 2;
  const int8_t* sequence = kDatabarSequences[finders - 2];
  // The check character: the weighted widths of the data characters, each weighted by the
  // row its finder and side select (powers of 3 modulo 211).
  int32_t checksum = 0;
  for (int32_t i = 1; i < chars; ++i) {
    const int32_t finder = sequence[i / 2];
    const int32_t row = 2 * (finder - 1) + i % 2 - 1;
    int32_t weight = 1;
    for (int32_t k = 0; k < 8 * row; ++k) weight = weight * 3 % 211;
    for (int32_t j = 0; j < 8; ++j) {
      checksum = (checksum + widths[i][j] * weight) % 211;
      weight = weight * 3 % 211;
    }
  }
  widths[0] = DatabarCharacter(211 * (s.DataChars - 3) + checksum);

  // One row: the guards, then per finder its left character, the finder and its right
  // character reversed.
  const int32_t count = 4 + 8 * chars + 5 * finders;
  s.Elements.assign(static_cast<size_t>(count), 0);
  s.Elements[0] = s.Elements[1] = 1;
  s.Elements[count - 2] = s.Elements[count - 1] = 1;
  for (int32_t f = 0; f < finders; ++f) {
    const int32_t code = sequence[f];
    const int32_t* pattern = kDatabarFinders[(code - 1) / 2];
    for (int32_t j = 0; j < 5; ++j)
      s.Elements[21 * f + 10 + j] = code % 2 == 1 ? pattern[j] : pattern[4 - j];
  }
  for (int32_t i = 0; i < chars; ++i) {
    for (int32_t j = 0; j < 8; ++j) {
      if (i % 2 == 1)
        s.Elements[21 * ((i - 1) / 2) + 15 + j] = widths[i][7 - j];
      else
        s.Elements[21 * (i / 2) + 2 + j] = widths[i][j];
    }
  }
  s.Width = 0;
  for (int32_t e : s.Elements) s.Width += e;
  if (!stacked) {
    s.Rows = 1;
    s.RowHeight = {0};
    std::vector<uint8_t> row;
    bool dark = false;
    for (int32_t e : s.Elements) {
      row.insert(row.end(), static_cast<size_t>(e), dark ? 1 : 0);
      dark = !dark;
    }
    s.Symbol = {row};
    return s;
  }

  // Stacked: rows of `columns` segment pairs, every other row reversed when the pairs per
  // row are even, three separator rows between two data rows.
  columns = std::max(columns, 1);
  const int32_t pairs = finders;
  const int32_t dataRows = (pairs + columns - 1) / columns;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<int32_t> heights;
  int32_t block = 0;
  s.Width = 0;
  for (int32_t r = 1; r <= dataRows; ++r) {
    std::vector<int32_t> sub = {1, 1};
    bool leftToRight = true;
    int32_t reader = 0;
    const bool lastShort = r == dataRows && pairs != r * columns && (r * columns - pairs) % 2 == 1;
    const size_t pattern = s.Elements.size();
    do {
      std::vector<int32_t> piece(21, -1);
      if (columns % 2 == 1 || r % 2 == 1 || lastShort) {
        leftToRight = true;
        const int32_t from = 2 + block * 21;
        for (int32_t j = 0; j < 21; ++j)
          if (static_cast<size_t>(from + j) < pattern - 2) piece[j] = s.Elements[from + j];
      } else {
        leftToRight = false;
        // The row's blocks from its last one backwards (a short last row has fewer).
        const int32_t from = 2 + (std::min(r * columns, pairs) - reader - 1) * 21;
        for (int32_t j = 0; j < 21; ++j)
          if (static_cast<size_t>(from + j) < pattern - 2) piece[20 - j] = s.Elements[from + j];
      }
      for (int32_t w : piece)
        if (w >= 0) sub.push_back(w);
      ++reader;
      ++block;
    } while (reader < columns && block < pairs);
    sub.push_back(1);
    sub.push_back(1);
    // A row starts with the colour of its first segment's first element (blocks alternate
    // in colour, as the single row does); the short last row's first element is wider.
    const int32_t firstBlock = leftToRight ? (r - 1) * columns : std::min(r * columns, pairs) - 1;
    bool dark = firstBlock % 2 == 1;
    if (lastShort) sub[0] = 2;
    std::vector<uint8_t> row;
    for (int32_t w : sub) {
      row.insert(row.end(), static_cast<size_t>(w), dark ? 1 : 0);
      dark = !dark;
    }
    const auto width = static_cast<int32_t>(row.size());
    s.Width = std::max(s.Width, width);
    auto separator = [&](const std::vector<uint8_t>& data, int32_t correction) {
      std::vector<uint8_t> sep(row.size(), 0);
      for (int32_t j = 4; j < width - 4; ++j) sep[j] = data[j] ? 0 : 1;
      // Over each finder pattern the separator leaves light the modules whose neighbour
      // in the data row is light as well.
      for (int32_t j = 0; j < reader; ++j) {
        const int32_t k = 49 * j + correction;
        if (leftToRight) {
          for (int32_t m = 0; m < 15; ++m)
            if (k + m < width && k + m - 1 >= 0 && !data[k + m - 1] && !data[k + m] && sep[k + m])
              sep[k + m] = 0;
        } else {
          for (int32_t m = 14; m >= 0; --m)
            if (k + m + 1 < width && !data[k + m + 1] && !data[k + m] && sep[k + m]) sep[k + m] = 0;
        }
      }
      return sep;
    };
    if (r != 1) {
      // Above this row: the middle pattern, then this row's own separator.
      std::vector<uint8_t> middle(static_cast<size_t>(std::max<int32_t>(width, 49 * columns)), 0);
      for (int32_t j = 5; j < 49 * columns && j < static_cast<int32_t>(middle.size()); j += 2)
        middle[j] = 1;
      rows.push_back(middle);
      heights.push_back(1);
      rows.push_back(separator(row, lastShort ? 19 : 18));
      heights.push_back(1);
    }
    rows.push_back(row);
    heights.push_back(0);
    if (r != dataRows) {
      rows.push_back(separator(row, 18));
      heights.push_back(1);
    }
  }
  for (auto& row : rows) row.resize(static_cast<size_t>(s.Width), 0);
  s.Rows = static_cast<int32_t>(rows.size());
  s.RowHeight = std::move(heights);
  s.Symbol = std::move(rows);
  return s;
}

GS1Databar::GS1Databar() {
  pixelWidth_ = pixelHeight_ = 1;
  quietZone_ = 0;
  height_ = 0;
  text_ = u"(01)12345678901234";
}

GS1Databar::~GS1Databar() = default;

void GS1Databar::Assign(const Barcode2DBase& source) {
  Barcode2DBase::Assign(source);
  const auto* s = dynamic_cast<const GS1Databar*>(&source);
  if (!s) return;
  height_ = s->height_;
  quietZone_ = s->quietZone_;
}

void GS1Databar::Update(const core::String& text, bool reencode, bool stacked, int32_t columns) {
  ClearFigures();
  if (reencode) {
    base_.reset();
    try {
      std::string ascii;
      for (char16_t c : text) {
        if (c == 0) break;
        ascii += static_cast<char>(c > 0xFF ? 0x80 : c);
      }
      base_ = std::make_unique<DatabarSymbol>(EncodeDatabarExpanded(ascii, stacked, columns));
    } catch (const core::Exception& e) {
      SetErrorText(e.Message());
    }
  }
  if (!base_) {
    if (ErrorText().empty()) SetErrorText(u"base = nil");
    return;
  }
  SetErrorText(u"");
  if (!stacked) {
    int32_t x = 0;
    for (size_t i = 0; i < base_->Elements.size(); ++i) {
      const int32_t w = base_->Elements[i];
      if (i % 2 == 1) FVectorPrimitivesAdd(x, 0, height_, w);
      x += w;
    }
    width_ = x;
    return;
  }
  int32_t separators = 0;
  for (int32_t h : base_->RowHeight) separators += h;
  const int32_t rowHeight = std::max(1, (height_ - separators) / (separators / 3 + 1));
  int32_t y = 0;
  for (int32_t r = 0; r < base_->Rows; ++r) {
    const int32_t h = base_->RowHeight[r] == 1 ? 1 : rowHeight;
    const std::vector<uint8_t>& row = base_->Symbol[r];
    for (size_t c = 0; c < row.size();) {
      size_t e = c;
      while (e < row.size() && row[e] == row[c]) ++e;
      if (row[c]) FVectorPrimitivesAdd(static_cast<int32_t>(c), y, h, static_cast<int32_t>(e - c));
      c = e;
    }
    y += h;
  }
  width_ = base_->Symbol.empty() ? 0 : static_cast<int32_t>(base_->Symbol.front().size());
}

GS1DatabarE::GS1DatabarE() {
  UpdateFigures(text_, true);
}

void GS1DatabarE::UpdateFigures(const core::String& text, bool reencode) {
  Update(text, reencode, false, 1);
}

GS1DatabarES::GS1DatabarES() {
  UpdateFigures(text_, true);
}

void GS1DatabarES::UpdateFigures(const core::String& text, bool reencode) {
  Update(text, reencode, true, columns_);
}

void GS1DatabarES::SetColumns(int32_t value) {
  columns_ = value;
  UpdateFigures(text_, true);
}

}  // namespace qv::barcode
