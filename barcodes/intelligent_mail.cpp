// The USPS Intelligent Mail encoder: data value, frame check sequence, codewords,
// characters and bars (USPS-B-3200).
#include "barcodes/intelligent_mail.h"

#include <cstddef>

namespace qv::barcode {

namespace {

// An unsigned 128-bit integer, enough for the 102-bit data value.
struct U128 {
  uint64_t High = 0;
  uint64_t Low = 0;

  // Sets the value to value * factor + addend, limb by limb. Each step fits 64 bits, as (2^32 -
  // 1)^2 + 2^32 - 1 is below 2^64; a carry out of the top limb is dropped.
  void MulAdd(uint32_t factor, uint32_t addend) {
    // In 32-bit limbs, least significant first.
    uint32_t limbs[4] = {static_cast<uint32_t>(Low), static_cast<uint32_t>(Low >> 32),
                         static_cast<uint32_t>(High), static_cast<uint32_t>(High >> 32)};
    uint64_t carry = addend;
    for (uint32_t& limb : limbs) {
      const uint64_t v = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(v);
      carry = v >> 32;
    }
    Low = limbs[0] | (static_cast<uint64_t>(limbs[1]) << 32);
    High = limbs[2] | (static_cast<uint64_t>(limbs[3]) << 32);
  }
  // Divides in place and returns the remainder.
  uint32_t DivMod(uint32_t divisor) {
    // Most significant limb first, because long division hands each remainder down to the next
    // limb. The remainder stays below the divisor, so each partial quotient fits 32 bits.
    uint32_t limbs[4] = {static_cast<uint32_t>(High >> 32), static_cast<uint32_t>(High),
                         static_cast<uint32_t>(Low >> 32), static_cast<uint32_t>(Low)};
    uint64_t rest = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t v = (rest << 32) | limb;
      limb = static_cast<uint32_t>(v / divisor);
      rest = v % divisor;
    }
    High = (static_cast<uint64_t>(limbs[0]) << 32) | limbs[1];
    Low = (static_cast<uint64_t>(limbs[2]) << 32) | limbs[3];
    return static_cast<uint32_t>(rest);
  }
  // Byte i of the 13-byte big-endian form.
  uint8_t Byte(int i) const {
    const int shift = (12 - i) * 8;
    // Bytes 0 to 4 lie in High. The split is needed because shifting a 64-bit value by 64 or more
    // is undefined.
    if (shift >= 64) return static_cast<uint8_t>(High >> (shift - 64));
    return static_cast<uint8_t>(Low >> shift);
  }
};

// The 11-bit frame check sequence of the 13 bytes (the first one's 6 low bits only).
uint32_t FrameCheckSequence(const U128& value) {
  constexpr uint32_t kGenerator = 0x0F35;
  uint32_t fcs = 0x07FF;
  // Moves bit 5 of the byte to bit 10, the one tested with 0x400, so six rounds use up the byte's
  // low bits. The full bytes below are shifted by 3 for the same reason.
  uint32_t data = static_cast<uint32_t>(value.Byte(0)) << 5;
  for (int bit = 2; bit < 8; ++bit) {
    fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
    fcs &= 0x7FF;
    data <<= 1;
  }
  for (int i = 1; i < 13; ++i) {
    data = static_cast<uint32_t>(value.Byte(i)) << 3;
    for (int bit = 0; bit < 8; ++bit) {
      fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ kGenerator : fcs << 1;
      fcs &= 0x7FF;
      data <<= 1;
    }
  }
  return fcs;
}

uint16_t Reverse13(uint16_t value) {
  uint16_t result = 0;
  for (int i = 0; i < 13; ++i) result = static_cast<uint16_t>((result << 1) | ((value >> i) & 1));
  return result;
}

// Fills the table with the 13-bit values that have `bits` bits set: mirror pairs from the front,
// values equal to their own mirror image from the back. N has to be the exact count of such
// values, 78 for two bits. There entries 0 and 1 are 3 and 6144, and entry 77 is 160.
template <size_t N>
void BuildTable(std::array<uint16_t, N>& table, int bits) {
  size_t lower = 0;
  size_t upper = N - 1;
  for (uint16_t count = 0; count < 8192; ++count) {
    int set = 0;
    for (int i = 0; i < 13; ++i) set += (count >> i) & 1;
    if (set != bits) continue;
    const uint16_t reverse = Reverse13(count);
    if (reverse < count) continue;  // added with its twin
    if (reverse == count) {
      table[upper--] = count;
    } else {
      table[lower++] = count;
      table[lower++] = reverse;
    }
  }
}

// Per bar: the descender's character and bit, the ascender's character and bit.
struct BarSource {
  uint8_t DescenderChar, DescenderBit, AscenderChar, AscenderBit;
};
constexpr BarSource kBarSources[65] = {
    {7, 2, 4, 3},  {1, 10, 0, 0},  {9, 12, 2, 8}, {5, 5, 6, 11}, {8, 9, 3, 1},  {0, 1, 5, 12},
    {2, 5, 1, 8},  {4, 4, 9, 11},  {6, 3, 8, 10}, {3, 9, 7, 6},  {5, 11, 1, 4}, {8, 5, 2, 12},
    {9, 10, 0, 2}, {7, 1, 6, 7},   {3, 6, 4, 9},  {0, 3, 8, 6},  {6, 4, 2, 7},  {1, 1, 9, 9},
    {7, 10, 5, 2}, {4, 0, 3, 8},   {6, 2, 0, 4},  {8, 11, 1, 0}, {9, 8, 3, 12}, {2, 6, 7, 7},
    {5, 1, 4, 10}, {1, 12, 6, 9},  {7, 3, 8, 0},  {5, 8, 9, 7},  {4, 6, 2, 10}, {3, 4, 0, 5},
    {8, 4, 5, 7},  {7, 11, 1, 9},  {6, 0, 9, 6},  {0, 6, 4, 8},  {2, 1, 3, 2},  {5, 9, 8, 12},
    {4, 11, 6, 1}, {9, 5, 7, 4},   {3, 3, 1, 2},  {0, 7, 2, 0},  {1, 3, 4, 1},  {6, 10, 3, 5},
    {8, 7, 9, 4},  {2, 11, 5, 6},  {0, 8, 7, 12}, {4, 2, 8, 1},  {5, 10, 3, 0}, {9, 3, 0, 9},
    {6, 5, 2, 4},  {7, 8, 1, 7},   {5, 0, 4, 5},  {2, 3, 0, 10}, {6, 12, 9, 2}, {3, 11, 1, 6},
    {8, 8, 7, 9},  {5, 4, 0, 11},  {1, 5, 2, 2},  {9, 1, 4, 12}, {8, 3, 6, 6},  {7, 0, 3, 7},
    {4, 7, 7, 5},  {0, 12, 1, 11}, {2, 9, 9, 0},  {6, 8, 5, 3},  {3, 10, 8, 2},
};

}  // namespace

const OneCode& OneCode::Instance() {
  static const OneCode instance;
  return instance;
}

OneCode::OneCode() {
  BuildTable(table5of13_, 5);
  BuildTable(table2of13_, 2);
}

std::string OneCode::Bars(std::string_view source) const {
  std::string digits;
  digits.reserve(31);
  for (char c : source) {
    if (c == ' ' || c == '-' || c == '.') continue;
    if (c < '0' || c > '9' || digits.size() == 31) return {};
    digits += c;
  }
  const size_t n = digits.size();
  // The length test comes first so that digits[1] exists when it is read. That digit is limited to
  // 0 to 4 because it is folded in with factor 5 below.
  if ((n != 20 && n != 25 && n != 29 && n != 31) || digits[1] > '4') return {};

  U128 value;
  for (size_t i = 20; i < n; ++i) value.MulAdd(10, static_cast<uint32_t>(digits[i] - '0'));
  // Offsets keep the different lengths apart: 20 digits leave 0, five more give 1 to 100000, nine
  // more start at 100001 and eleven more at 1000100001.
  if (n == 25)
    value.MulAdd(1, 1);
  else if (n == 29)
    value.MulAdd(1, 100001);
  else if (n == 31)
    value.MulAdd(1, 1000100001);
  value.MulAdd(10, static_cast<uint32_t>(digits[0] - '0'));
  value.MulAdd(5, static_cast<uint32_t>(digits[1] - '0'));
  for (size_t i = 2; i < 20; ++i) value.MulAdd(10, static_cast<uint32_t>(digits[i] - '0'));

  // Has to run before the divisions, which use up the value.
  const uint32_t fcs = FrameCheckSequence(value);
  uint32_t codewords[10];
  codewords[9] = value.DivMod(636);
  for (int i = 8; i >= 1; --i) codewords[i] = value.DivMod(1365);
  // What is left is at most 658, so adding 659 below records the eleventh check bit without
  // ambiguity; the other ten bits each invert one character.
  codewords[0] = static_cast<uint32_t>(value.Low);
  codewords[9] *= 2;
  if (fcs >> 10) codewords[0] += 659;

  uint16_t characters[10];
  for (int i = 0; i < 10; ++i) {
    const uint32_t cw = codewords[i];
    uint16_t c = cw < 1287 ? table5of13_[cw] : table2of13_[(cw - 1287) % 78];
    // An inverted character has 8 or 11 bits set instead of 5 or 2, so the count shows whether the
    // check bit was set.
    if ((fcs >> i) & 1) c = static_cast<uint16_t>(~c & 0x1FFF);
    characters[i] = c;
  }
  std::string bars(65, 'T');
  for (size_t i = 0; i < 65; ++i) {
    // Bar 0 reads bit 2 of character 7 for its descender and bit 3 of character 4 for its
    // ascender; both set give 'F', neither gives 'T'.
    const BarSource& s = kBarSources[i];
    const bool descender = (characters[s.DescenderChar] >> s.DescenderBit) & 1;
    const bool ascender = (characters[s.AscenderChar] >> s.AscenderBit) & 1;
    bars[i] = descender ? (ascender ? 'F' : 'D') : (ascender ? 'A' : 'T');
  }
  return bars;
}

}  // namespace qv::barcode
