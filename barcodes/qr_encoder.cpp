// The QR Code encoder: mode choice, segments, version choice, blocks, matrix and masks.
#include "barcodes/qr_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "barcodes/gs1_element_strings.h"
#include "barcodes/linear_encoder.h"
#include "platform/text/encoding.h"

namespace qv::barcode {

namespace {

using core::String;

// ISO/IEC 18004 Table 9: per version and level (L, M, Q, H) the check codewords per
// block and the two groups (blocks, data codewords per block).
struct BlockRow {
  // Ec holds for both groups of a row; C2 and D2 are zero when the blocks have a single size.
  int16_t Ec, C1, D1, C2, D2;
};
// Indexed by version - 1, then by level ordinal. Where there is a second group, its blocks hold
// one data codeword more than the first group's. EncodeQRCode relies on this: it works out block
// sizes from the totals and puts the shorter blocks first, without reading the groups.
constexpr BlockRow kBlocks[40][4] = {
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
    {{18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16}},
    {{20, 4, 81, 0, 0}, {30, 1, 50, 4, 51}, {28, 4, 22, 4, 23}, {24, 3, 12, 8, 13}},
    {{24, 2, 92, 2, 93}, {22, 6, 36, 2, 37}, {26, 4, 20, 6, 21}, {28, 7, 14, 4, 15}},
    {{26, 4, 107, 0, 0}, {22, 8, 37, 1, 38}, {24, 8, 20, 4, 21}, {22, 12, 11, 4, 12}},
    {{30, 3, 115, 1, 116}, {24, 4, 40, 5, 41}, {20, 11, 16, 5, 17}, {24, 11, 12, 5, 13}},
    {{22, 5, 87, 1, 88}, {24, 5, 41, 5, 42}, {30, 5, 24, 7, 25}, {24, 11, 12, 7, 13}},
    {{24, 5, 98, 1, 99}, {28, 7, 45, 3, 46}, {24, 15, 19, 2, 20}, {30, 3, 15, 13, 16}},
    {{28, 1, 107, 5, 108}, {28, 10, 46, 1, 47}, {28, 1, 22, 15, 23}, {28, 2, 14, 17, 15}},
    {{30, 5, 120, 1, 121}, {26, 9, 43, 4, 44}, {28, 17, 22, 1, 23}, {28, 2, 14, 19, 15}},
    {{28, 3, 113, 4, 114}, {26, 3, 44, 11, 45}, {26, 17, 21, 4, 22}, {26, 9, 13, 16, 14}},
    {{28, 3, 107, 5, 108}, {26, 3, 41, 13, 42}, {30, 15, 24, 5, 25}, {28, 15, 15, 10, 16}},
    {{28, 4, 116, 4, 117}, {26, 17, 42, 0, 0}, {28, 17, 22, 6, 23}, {30, 19, 16, 6, 17}},
    {{28, 2, 111, 7, 112}, {28, 17, 46, 0, 0}, {30, 7, 24, 16, 25}, {24, 34, 13, 0, 0}},
    {{30, 4, 121, 5, 122}, {28, 4, 47, 14, 48}, {30, 11, 24, 14, 25}, {30, 16, 15, 14, 16}},
    {{30, 6, 117, 4, 118}, {28, 6, 45, 14, 46}, {30, 11, 24, 16, 25}, {30, 30, 16, 2, 17}},
    {{26, 8, 106, 4, 107}, {28, 8, 47, 13, 48}, {30, 7, 24, 22, 25}, {30, 22, 15, 13, 16}},
    {{28, 10, 114, 2, 115}, {28, 19, 46, 4, 47}, {28, 28, 22, 6, 23}, {30, 33, 16, 4, 17}},
    {{30, 8, 122, 4, 123}, {28, 22, 45, 3, 46}, {30, 8, 23, 26, 24}, {30, 12, 15, 28, 16}},
    {{30, 3, 117, 10, 118}, {28, 3, 45, 23, 46}, {30, 4, 24, 31, 25}, {30, 11, 15, 31, 16}},
    {{30, 7, 116, 7, 117}, {28, 21, 45, 7, 46}, {30, 1, 23, 37, 24}, {30, 19, 15, 26, 16}},
    {{30, 5, 115, 10, 116}, {28, 19, 47, 10, 48}, {30, 15, 24, 25, 25}, {30, 23, 15, 25, 16}},
    {{30, 13, 115, 3, 116}, {28, 2, 46, 29, 47}, {30, 42, 24, 1, 25}, {30, 23, 15, 28, 16}},
    {{30, 17, 115, 0, 0}, {28, 10, 46, 23, 47}, {30, 10, 24, 35, 25}, {30, 19, 15, 35, 16}},
    {{30, 17, 115, 1, 116}, {28, 14, 46, 21, 47}, {30, 29, 24, 19, 25}, {30, 11, 15, 46, 16}},
    {{30, 13, 115, 6, 116}, {28, 14, 46, 23, 47}, {30, 44, 24, 7, 25}, {30, 59, 16, 1, 17}},
    {{30, 12, 121, 7, 122}, {28, 12, 47, 26, 48}, {30, 39, 24, 14, 25}, {30, 22, 15, 41, 16}},
    {{30, 6, 121, 14, 122}, {28, 6, 47, 34, 48}, {30, 46, 24, 10, 25}, {30, 2, 15, 64, 16}},
    {{30, 17, 122, 4, 123}, {28, 29, 46, 14, 47}, {30, 49, 24, 10, 25}, {30, 24, 15, 46, 16}},
    {{30, 4, 122, 18, 123}, {28, 13, 46, 32, 47}, {30, 48, 24, 14, 25}, {30, 42, 15, 32, 16}},
    {{30, 20, 117, 4, 118}, {28, 40, 47, 7, 48}, {30, 43, 24, 22, 25}, {30, 10, 15, 67, 16}},
    {{30, 19, 118, 6, 119}, {28, 18, 47, 31, 48}, {30, 34, 24, 34, 25}, {30, 20, 15, 61, 16}},
};

// Builds the whole table in one go for the static in Version::Get. Unused centre slots keep their
// -1, which BuildMatrix skips.
std::array<Version, 40> BuildVersions() {
  std::array<Version, 40> versions;
  for (int32_t v = 1; v <= 40; ++v) {
    Version& ver = versions[static_cast<size_t>(v - 1)];
    ver.Number = v;
    // Annex E: the centres run from 6 to size - 7 in equal even steps (26 at version 32).
    if (v >= 2) {
      const int32_t count = v / 7 + 2;
      // The integer division followed by * 2 keeps the step even, so centres fall on dark timing
      // modules. Version 7 has count 3 and (28 + 6 + 1) / 4 * 2 = 16, giving 6, 22, 38. For
      // version 32 the formula would yield 28, hence the special case.
      const int32_t step = v == 32 ? 26 : (v * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
      ver.AlignmentCenters[0] = 6;
      // Fills from the far end backwards, so an uneven gap ends up between the first centre, fixed
      // at 6, and the second.
      for (int32_t i = count - 1, pos = ver.Dimension() - 7; i >= 1; --i, pos -= step)
        ver.AlignmentCenters[i] = pos;
    }
    for (int32_t l = 0; l < 4; ++l) {
      const BlockRow& row = kBlocks[v - 1][l];
      ver.Blocks[l] = {row.Ec, {{row.C1, row.D1}, {row.C2, row.D2}}};
    }
    // The total does not depend on the level, so level L is enough: version 1 gives 19 + 7 at L
    // and 9 + 17 at H, both 26.
    const ECBlocks& low = ver.Blocks[0];
    ver.TotalCodewords = 0;
    for (const ECB& g : low.Groups)
      ver.TotalCodewords += g.Count * (g.DataCodewords + low.ECCodewordsPerBlock);
  }
  return versions;
}

// The level is the ordinal of ErrorCorrectionLevel, not its format bits, which are numbered
// differently.
int32_t DataCodewords(const Version& v, int32_t level) {
  return v.TotalCodewords - v.Blocks[level].TotalECCodewords();
}

// The 45-character set; -1 for characters without a value.
int32_t AlphanumericCode(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int32_t>(c - U'0');
  if (c >= U'A' && c <= U'Z') return static_cast<int32_t>(c - U'A') + 10;
  switch (c) {
    case U' ':
      return 36;
    case U'$':
      return 37;
    case U'%':
      return 38;
    case U'*':
      return 39;
    case U'+':
      return 40;
    case U'-':
      return 41;
    case U'.':
      return 42;
    case U'/':
      return 43;
    case U':':
      return 44;
    default:
      return -1;
  }
}

// Stands for the "&1;" separators in GS1 text. It has no alphanumeric value of its own, so the
// mode test and the alphanumeric packing handle it separately.
constexpr char16_t kGroupSeparator = 0x1D;

struct EciPair {
  int32_t Eci;
  int32_t CodePage;
};
// The last entry, kNoECIDesignator, is KOI8-R, which has no ECI assignment.
constexpr EciPair kEciTable[] = {
    {3, 28591},  {4, 28592},  {5, 28593},  {6, 28594}, {7, 28595},  {8, 28596},  {9, 28597},
    {10, 28598}, {11, 28599}, {12, 28600}, {13, 874},  {15, 28603}, {16, 28604}, {17, 28605},
    {18, 28606}, {20, 932},   {21, 1250},  {22, 1251}, {23, 1252},  {24, 1256},  {25, 1200},
    {26, 65001}, {27, 20127}, {28, 950},   {29, 936},  {30, 949},   {-1, 20866}};
// CodePageOfECI(kNoECIDesignator) must find the KOI8-R row, or text after its token would be
// converted with the default page.
static_assert(kEciTable[std::size(kEciTable) - 1].Eci == kNoECIDesignator);

// Code page 0 means 1252 here, which is also how an ECI number missing from the table ends up
// being converted.
std::vector<uint8_t> BytesIn(int32_t codePage, core::StringView text) {
  return platform::text::Encoding::GetEncoding(
             static_cast<uint32_t>(codePage == 0 ? 1252 : codePage))
      .GetBytes(text);
}

// The gap between the ranges holds lead bytes 0xA0 to 0xDF, where Shift_JIS has its single-byte
// katakana.
bool IsKanjiPair(uint32_t value) {
  return (value >= 0x8140 && value <= 0x9FFC) || (value >= 0xE040 && value <= 0xEBBF);
}

// An ECI token: "&ECI", two characters, ";".
bool TokenAt(const String& text, size_t at) {
  return at + 7 <= text.size() && text.compare(at, 4, u"&ECI") == 0 && text[at + 6] == u';';
}

// The segments of ECI mode with byte counts of `countBits` bits.
BitArray EciSegments(const String& text, int32_t codePage, int32_t countBits) {
  BitArray bits;
  int32_t eci = ECIOfCodePage(codePage);
  size_t at = 0;
  while (at < text.size()) {
    if (TokenAt(text, at)) {
      const char16_t a = text[at + 4];
      const char16_t b = text[at + 5];
      // "KR" selects the entry without a designator; two digits give their number, so "26" selects
      // UTF-8; other characters fall back to 3.
      if (a == u'K' && b == u'R')
        eci = kNoECIDesignator;
      else
        eci = (a >= u'0' && a <= u'9' && b >= u'0' && b <= u'9') ? (a - u'0') * 10 + (b - u'0') : 3;
      at += 7;
      continue;
    }
    // The current position is known not to start a token, so a stretch has at least one character
    // and the outer loop moves forward.
    size_t end = at + 1;
    while (end < text.size() && !TokenAt(text, end)) ++end;
    const std::vector<uint8_t> bytes =
        BytesIn(CodePageOfECI(eci), core::StringView(text).substr(at, end - at));
    if (eci != kNoECIDesignator) {
      bits.AppendBits(static_cast<uint32_t>(Mode::qmECI), 4);
      // One byte is enough for the designator: two digits reach at most 99, and ECI numbers up to
      // 127 take the single-byte form.
      bits.AppendBits(static_cast<uint32_t>(eci), 8);
    }
    bits.AppendBits(static_cast<uint32_t>(Mode::qmByte), 4);
    // The count is in bytes after conversion, not in characters, which matters for multi-byte
    // pages such as 932 or 65001.
    bits.AppendBits(static_cast<uint32_t>(bytes.size()), countBits);
    for (uint8_t byte : bytes) bits.AppendBits(byte, 8);
    at = end;
  }
  return bits;
}

bool HasToken(const String& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (TokenAt(text, i)) return true;
  return false;
}

// The smallest version whose data codewords hold `bits`; 0 for none.
int32_t SmallestVersion(int32_t bits, int32_t level) {
  // Rounds up to whole codewords: 153 bits need 20 bytes, which no longer fit the 19 data
  // codewords of version 1 at L.
  const int32_t bytes = (bits + 7) / 8;
  for (int32_t v = 1; v <= 40; ++v)
    if (DataCodewords(Version::Get(v), level) >= bytes) return v;
  return 0;
}

[[noreturn]] void TooBig() {
  throw BarcodeException(u"The text is too big.");
}

// ---- matrix

constexpr int8_t kEmpty = -1;

// The loops run one module beyond the 7 by 7 pattern on each side to lay down the separator along
// with it. x0 and y0 are the pattern's top left module.
void FinderPattern(ByteMatrix& m, int32_t x0, int32_t y0) {
  for (int32_t y = -1; y <= 7; ++y)
    for (int32_t x = -1; x <= 7; ++x) {
      const int32_t x1 = x0 + x;
      const int32_t y1 = y0 + y;
      // At a symbol corner part of the separator lies outside the matrix, and ByteMatrix does no
      // bounds checks.
      if (x1 < 0 || y1 < 0 || x1 >= m.Width() || y1 >= m.Height()) continue;
      const bool ring = x == 0 || x == 6 || y == 0 || y == 6;
      const bool core = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      const bool inside = x >= 0 && x <= 6 && y >= 0 && y <= 6;
      m.Set(x1, y1, inside && (ring || core) ? 1 : 0);  // the separator is light
    }
}

// Remainder of a polynomial division over bits, where subtraction is XOR. msb is the generator's
// degree and so the number of check bits. For value 8 and 0x537 (degree 10): 0x2000 ^ 0x29B8 =
// 0x09B8, then ^ 0x0A6E = 0x03D6, which has ten bits and ends the loop.
uint32_t Bch(uint32_t value, uint32_t generator) {
  int32_t msb = 0;
  for (uint32_t g = generator; g > 1; g >>= 1) ++msb;
  value <<= msb;
  const auto bitLength = [](uint32_t v) {
    int32_t n = 0;
    for (; v; v >>= 1) ++n;
    return n;
  };
  while (bitLength(value) > msb) value ^= generator << (bitLength(value) - msb - 1);
  return value;
}

// True means the data module is inverted. x is the column and y the row; the default branch is
// mask 7.
bool MaskBit(int32_t mask, int32_t x, int32_t y) {
  switch (mask) {
    case 0:
      return (x + y) % 2 == 0;
    case 1:
      return y % 2 == 0;
    case 2:
      return x % 3 == 0;
    case 3:
      return (x + y) % 3 == 0;
    case 4:
      return (x / 3 + y / 2) % 2 == 0;
    case 5:
      return (x * y) % 2 + (x * y) % 3 == 0;
    case 6:
      return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default:
      return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
  }
}

// Function patterns, format and version information go in first, and the data then takes the cells
// still at kEmpty. Anything reserved must therefore be drawn before the data loop, or data bits
// would occupy its place and shift the rest of the stream.
void BuildMatrix(const BitArray& stream, const ErrorCorrectionLevel& level, const Version& version,
                 int32_t mask, ByteMatrix& m) {
  m.Clear(kEmpty);
  const int32_t size = m.Width();
  FinderPattern(m, 0, 0);
  FinderPattern(m, size - 7, 0);
  FinderPattern(m, 0, size - 7);
  // The fixed dark module. The format bits below start at row size - 7 in this column and leave it
  // alone.
  m.Set(8, size - 8, 1);
  if (version.Number >= 2)
    for (int32_t cy : version.AlignmentCenters)
      for (int32_t cx : version.AlignmentCenters) {
        // Skips unused slots (-1) and the three centres that fall on finder patterns. This needs
        // the finders drawn already and the timing lines not yet drawn, since centres on row or
        // column 6 would otherwise look occupied.
        if (cx < 0 || cy < 0 || m.Get(cx, cy) != kEmpty) continue;
        for (int32_t y = -2; y <= 2; ++y)
          for (int32_t x = -2; x <= 2; ++x)
            m.Set(cx + x, cy + y, std::max(std::abs(x), std::abs(y)) == 1 ? int8_t{0} : int8_t{1});
      }
  // Timing lines run between the separators, dark on even coordinates, and leave modules already
  // set by alignment patterns as they are.
  for (int32_t i = 8; i < size - 8; ++i) {
    if (m.Get(i, 6) == kEmpty) m.Set(i, 6, i % 2 == 0 ? 1 : 0);
    if (m.Get(6, i) == kEmpty) m.Set(6, i, i % 2 == 0 ? 1 : 0);
  }
  // Format information, least significant bit first.
  const uint32_t format5 = (static_cast<uint32_t>(level.Bits) << 3) | static_cast<uint32_t>(mask);
  // Level M with mask 0 has the value 0, whose check bits are also 0; the XOR turns that into
  // 0x5412 instead of fifteen light modules. Level L with mask 0 gives 0x2000 | 0x03D6 = 0x23D6,
  // and 0x77C4 after the XOR.
  const uint32_t format = ((format5 << 10) | Bch(format5, 0x537)) ^ 0x5412;
  for (int32_t i = 0; i < 15; ++i) {
    const int8_t bit = static_cast<int8_t>((format >> i) & 1u);
    // First copy, around the top left finder: down column 8, then left along row 8. The jumps at i
    // = 6 and i = 9 step over the timing lines at coordinate 6.
    if (i < 6)
      m.Set(8, i, bit);
    else if (i == 6)
      m.Set(8, 7, bit);
    else if (i == 7)
      m.Set(8, 8, bit);
    else if (i == 8)
      m.Set(7, 8, bit);
    else
      m.Set(14 - i, 8, bit);
    // Second copy, split in two: bits 0 to 7 along row 8 from the right edge, bits 8 to 14 down
    // column 8 to the bottom edge.
    if (i < 8)
      m.Set(size - 1 - i, 8, bit);
    else
      m.Set(8, size - 15 + i, bit);
  }
  if (version.Number >= 7) {
    const uint32_t v = static_cast<uint32_t>(version.Number);
    // Six version bits followed by twelve check bits. Version 7 gives 0x7000 with remainder
    // 0x0C94, so 0x7C94.
    const uint32_t info = (v << 12) | Bch(v, 0x1F25);
    for (int32_t i = 0; i < 18; ++i) {
      const int8_t bit = static_cast<int8_t>((info >> i) & 1u);
      // The two copies are transposes of each other, beside the bottom left and top right finders.
      m.Set(i / 3, size - 11 + i % 3, bit);
      m.Set(size - 11 + i % 3, i / 3, bit);
    }
  }
  // Data in column pairs from the right, up and down in turn.
  int32_t bitIndex = 0;
  int32_t direction = -1;
  int32_t y = size - 1;
  for (int32_t x = size - 1; x > 0; x -= 2) {
    // Column 6 is the vertical timing line and belongs to no pair; moving to 5 makes the remaining
    // pairs 5-4, 3-2 and 1-0.
    if (x == 6) x = 5;
    for (; y >= 0 && y < size; y += direction)
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t xx = x - k;
        if (m.Get(xx, y) != kEmpty) continue;
        bool bit = false;
        // Some versions have a few cells more than the stream has bits. These count as light, but
        // are still masked like data.
        if (bitIndex < stream.GetSize()) bit = stream.Get(bitIndex++);
        if (MaskBit(mask, xx, y)) bit = !bit;
        m.Set(xx, y, bit ? 1 : 0);
      }
    // The inner loop leaves y one step outside the matrix. Reversing first and then stepping once
    // puts it back on the edge row, where the next column pair starts.
    direction = -direction;
    y += direction;
  }
}

}  // namespace

// ---- tables

int32_t CharacterCountBits(Mode mode, int32_t version) {
  // Field widths change at versions 10 and 27, so the version must be known, at least
  // provisionally, before the header can be sized.
  const int32_t range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  switch (mode) {
    case Mode::qmNumeric:
      return std::array{10, 12, 14}[static_cast<size_t>(range)];
    case Mode::qmAlphanumeric:
      return std::array{9, 11, 13}[static_cast<size_t>(range)];
    case Mode::qmByte:
      return std::array{8, 16, 16}[static_cast<size_t>(range)];
    case Mode::qmKanji:
    case Mode::qmHanzi:
      return std::array{8, 10, 12}[static_cast<size_t>(range)];
    // ECI mode lands here too; EciSegments receives its count widths directly.
    default:
      return 0;
  }
}

// Page 0 is not in the table, so it yields 3 as well, as happens when a token switches automatic
// encoding to ECI with no code page set.
int32_t ECIOfCodePage(int32_t codePage) {
  for (const EciPair& p : kEciTable)
    if (p.CodePage == codePage) return p.Eci;
  return 3;
}

int32_t CodePageOfECI(int32_t eci) {
  for (const EciPair& p : kEciTable)
    if (p.Eci == eci) return p.CodePage;
  return 0;
}

bool FitsKanjiMode(std::span<const uint8_t> sjis) {
  // The even size is what makes reading sjis[i + 1] valid in the loop.
  if (sjis.empty() || sjis.size() % 2 != 0) return false;
  for (size_t i = 0; i < sjis.size(); i += 2)
    if (!IsKanjiPair(static_cast<uint32_t>(sjis[i]) << 8 | sjis[i + 1])) return false;
  return true;
}

ErrorCorrectionLevel ErrorCorrectionLevel::Of(QRErrorLevels level) {
  // The format bits do not follow the order of the levels: L is 1, M is 0, Q is 3, H is 2. Use
  // Ordinal for table lookups and Bits for the format information.
  static constexpr int32_t kBits[4] = {1, 0, 3, 2};
  const int32_t ordinal = static_cast<int32_t>(level) & 3;
  return {ordinal, kBits[ordinal]};
}

const Version& Version::Get(int32_t number) {
  // Built on first use; C++ makes this initialisation happen once even with several threads. The
  // returned references stay valid until program exit.
  static const std::array<Version, 40> versions = BuildVersions();
  return versions[static_cast<size_t>(std::clamp(number, 1, 40) - 1)];
}

// ---- penalties

int32_t MaskPenalty(const ByteMatrix& m) {
  const int32_t w = m.Width();
  const int32_t h = m.Height();
  int32_t penalty = 0;
  auto dark = [&m](int32_t x, int32_t y) { return m.Get(x, y) == 1; };
  // Runs of five and more, in rows and columns.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t outer = pass == 0 ? h : w;
    const int32_t inner = pass == 0 ? w : h;
    for (int32_t i = 0; i < outer; ++i) {
      int32_t run = 0;
      bool previous = false;
      for (int32_t j = 0; j < inner; ++j) {
        const bool d = pass == 0 ? dark(j, i) : dark(i, j);
        if (j > 0 && d == previous) {
          ++run;
        } else {
          // A run is scored when the colour changes: five modules cost 3 and each further one 1,
          // so seven cost 5.
          if (run >= 5) penalty += 3 + (run - 5);
          run = 1;
          previous = d;
        }
      }
      // The last run of a line ends without a colour change and needs scoring here.
      if (run >= 5) penalty += 3 + (run - 5);
    }
  }
  // Two-by-two blocks.
  for (int32_t y = 0; y + 1 < h; ++y)
    for (int32_t x = 0; x + 1 < w; ++x) {
      // Squares overlap, so a 3 by 3 area of one colour contains four of them and costs 12.
      const bool d = dark(x, y);
      if (dark(x + 1, y) == d && dark(x, y + 1) == d && dark(x + 1, y + 1) == d) penalty += 3;
    }
  // 1:1:3:1:1 finder-like patterns with four light modules after or before.
  static constexpr bool kPattern[7] = {true, false, true, true, true, false, true};
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t outer = pass == 0 ? h : w;
    const int32_t inner = pass == 0 ? w : h;
    auto at = [&](int32_t i, int32_t j) { return pass == 0 ? dark(j, i) : dark(i, j); };
    auto lightRun = [&](int32_t i, int32_t from, int32_t to) {
      // The four light modules must lie inside the matrix; the area beyond the edge does not count
      // as light.
      if (from < 0 || to > inner) return false;
      for (int32_t j = from; j < to; ++j)
        if (at(i, j)) return false;
      return true;
    };
    for (int32_t i = 0; i < outer; ++i)
      for (int32_t j = 0; j + 7 <= inner; ++j) {
        bool match = true;
        for (int32_t k = 0; k < 7 && match; ++k) match = at(i, j + k) == kPattern[k];
        // A pattern with light modules on both sides still costs 40 once.
        if (match && (lightRun(i, j + 7, j + 11) || lightRun(i, j - 4, j))) penalty += 40;
      }
  }
  // Balance of dark and light.
  int64_t darkCount = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) darkCount += dark(x, y) ? 1 : 0;
  const int64_t total = static_cast<int64_t>(w) * h;
  if (total > 0)
    penalty += static_cast<int32_t>(10 * (std::llabs(20 * darkCount - 10 * total) / total));
  return penalty;
}

// ---- encoding

QRCode EncodeQRCode(const String& input, QRErrorLevels errorLevel, QRCodeEncoding& encoding,
                    int32_t codePage, bool gs1) {
  QRCode code;
  code.ECLevel = ErrorCorrectionLevel::Of(errorLevel);
  const int32_t level = code.ECLevel.Ordinal;
  String text = input;
  if (gs1) {
    // The leading FNC1 marker becomes the first-position indicator, the others GS.
    if (text.compare(0, 3, u"&1;") == 0) text.erase(0, 3);
    // Each marker shrinks from three characters to one; at then moves past the separator just
    // written.
    for (size_t at = text.find(u"&1;"); at != String::npos; at = text.find(u"&1;", at)) {
      text.replace(at, 3, 1, kGroupSeparator);
      ++at;
    }
  }
  auto isAlnum = [gs1](char16_t c) {
    return AlphanumericCode(c) >= 0 || (gs1 && c == kGroupSeparator);
  };

  // Mode choice.
  Mode mode = Mode::qmByte;
  std::vector<uint8_t> sjis;
  switch (encoding) {
    case QRCodeEncoding::qrShift_JIS: {
      // The bytes are kept outside the switch because both outcomes use them: Kanji mode packs
      // them in pairs, byte mode writes them as they are. One character that is not a Kanji pair
      // sends the whole text to byte mode.
      sjis = BytesIn(932, text);
      mode = FitsKanjiMode(sjis) ? Mode::qmKanji : Mode::qmByte;
      break;
    }
    case QRCodeEncoding::qrAuto: {
      // std::all_of is true for an empty range, so empty text is excluded explicitly and goes to
      // byte mode.
      const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c >= u'0' && c <= u'9';
      });
      const bool alnum = !text.empty() && std::all_of(text.begin(), text.end(), isAlnum);
      // Tested before the digit and alphanumeric checks, so with a code page set even pure digits
      // become ECI segments. The other encodings do not look at codePage or tokens.
      if (HasToken(text) || codePage != 0) {
        mode = Mode::qmECI;
      } else if (digits) {
        mode = Mode::qmNumeric;
      } else if (alnum) {
        mode = Mode::qmAlphanumeric;
      } else {
        mode = Mode::qmByte;
        const bool latin =
            std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
        // Written back through the reference: the byte branch below switches on it, and the caller
        // sees the choice.
        encoding =
            latin && !text.empty() ? QRCodeEncoding::qrISO88591 : QRCodeEncoding::qrUTF8NoBOM;
      }
      break;
    }
    case QRCodeEncoding::qrNumeric:
      mode = Mode::qmNumeric;
      break;
    case QRCodeEncoding::qrAlphanumeric:
      mode = Mode::qmAlphanumeric;
      break;
    default:
      mode = Mode::qmByte;
      break;
  }
  code.CodeMode = mode;

  // Filtering and data bits.
  BitArray data;
  int32_t count = 0;
  switch (mode) {
    case Mode::qmNumeric: {
      // With an explicit numeric encoding the text may hold anything; characters other than digits
      // are dropped, and count covers what remains.
      std::string digits;
      for (char16_t c : text)
        if (c >= u'0' && c <= u'9') digits += static_cast<char>(c);
      count = static_cast<int32_t>(digits.size());
      for (size_t i = 0; i < digits.size(); i += 3) {
        const size_t n = std::min<size_t>(3, digits.size() - i);
        // Groups of three take 10 bits, a remainder of two 7 and of one 4: "12345" becomes 123 in
        // 10 bits and 45 in 7.
        data.AppendBits(static_cast<uint32_t>(std::stoi(digits.substr(i, n))), n == 3   ? 10
                                                                               : n == 2 ? 7
                                                                                        : 4);
      }
      break;
    }
    case Mode::qmAlphanumeric: {
      std::vector<int32_t> values;
      for (char16_t c : text) {
        if (gs1 && c == kGroupSeparator) {
          values.push_back(38);  // GS is "%" under FNC1
        } else if (const int32_t v = AlphanumericCode(c); v >= 0) {
          values.push_back(v);
          if (gs1 && c == u'%') values.push_back(38);  // a literal "%" is doubled
        }
      }
      // Taken after separators and doubled percent signs are in place, since the count field must
      // match the values actually packed.
      count = static_cast<int32_t>(values.size());
      for (size_t i = 0; i < values.size(); i += 2) {
        // Pairs are packed in base 45: "AB" gives 10 * 45 + 11 = 461. The largest pair, 44 * 45 +
        // 44 = 2024, fits in 11 bits.
        if (i + 1 < values.size())
          data.AppendBits(static_cast<uint32_t>(values[i] * 45 + values[i + 1]), 11);
        else
          data.AppendBits(static_cast<uint32_t>(values[i]), 6);
      }
      break;
    }
    case Mode::qmKanji: {
      count = static_cast<int32_t>(sjis.size() / 2);
      for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
        uint32_t value = static_cast<uint32_t>(sjis[i]) << 8 | sjis[i + 1];
        // Closes the gap between the two ranges, so that lead byte 0xE0 follows directly on 0x9F.
        // Example: 0x935F - 0x8140 = 0x121F, then 0x12 * 0xC0 + 0x1F = 3487.
        value -= value <= 0x9FFC ? 0x8140 : 0xC140;
        data.AppendBits((value >> 8) * 0xC0 + (value & 0xFF), 13);
      }
      break;
    }
    case Mode::qmByte: {
      std::vector<uint8_t> bytes;
      switch (encoding) {
        case QRCodeEncoding::qrISO88591:
          // Characters from 0x100 up have no byte here and are left out; automatic mode picks this
          // encoding just for texts without them.
          for (char16_t c : text)
            if (c < 0x100) bytes.push_back(static_cast<uint8_t>(c));
          break;
        case QRCodeEncoding::qrShift_JIS:
          bytes = sjis;
          break;
        case QRCodeEncoding::qrUTF8BOM:
          bytes = {0xEF, 0xBB, 0xBF};
          [[fallthrough]];
        default: {
          const std::vector<uint8_t> utf8 = platform::text::Encoding::UTF8().GetBytes(text);
          bytes.insert(bytes.end(), utf8.begin(), utf8.end());
          break;
        }
      }
      count = static_cast<int32_t>(bytes.size());
      for (uint8_t b : bytes) data.AppendBits(b, 8);
      break;
    }
    default:
      break;
  }

  // Version choice.
  const int32_t fnc1Bits = gs1 ? 4 : 0;
  int32_t version = 0;
  if (mode == Mode::qmECI) {
    // The width of the count fields depends on the version, and the version on the length. The
    // segments are built with 8-bit counts first and again with 16-bit ones from version 10. A
    // stretch of 256 bytes cannot stay on the 8-bit path, as version 9 holds at most 232 data
    // codewords.
    data = EciSegments(text, codePage, 8);
    version = SmallestVersion(fnc1Bits + data.GetSize(), level);
    if (version >= 10) {
      data = EciSegments(text, codePage, 16);
      version = SmallestVersion(fnc1Bits + data.GetSize(), level);
    }
    if (version == 0) TooBig();
  } else {
    // The first search uses the narrowest count field, the second the field of the version it
    // found. If the second moves from 26 to 27, the field grows by two more bits, which the much
    // larger capacity of version 27 absorbs.
    const int32_t provisional =
        SmallestVersion(fnc1Bits + 4 + CharacterCountBits(mode, 1) + data.GetSize(), level);
    if (provisional == 0) TooBig();
    version = SmallestVersion(fnc1Bits + 4 + CharacterCountBits(mode, provisional) + data.GetSize(),
                              level);
    if (version == 0) TooBig();
  }
  const Version& ver = Version::Get(version);

  BitArray bits;
  // The FNC1 indicator precedes the mode indicator; its four bits were included in the version
  // search as fnc1Bits.
  if (gs1) bits.AppendBits(static_cast<uint32_t>(Mode::qmFNC1FirstPosition), 4);
  // ECI segments already carry their own mode indicators and counts.
  if (mode != Mode::qmECI) {
    bits.AppendBits(static_cast<uint32_t>(mode), 4);
    bits.AppendBits(static_cast<uint32_t>(count), CharacterCountBits(mode, version));
  }
  bits.AppendBitArray(data);
  code.DataBits = bits;

  // Terminator and padding.
  const int32_t numDataBytes = DataCodewords(ver, level);
  const int32_t capacity = numDataBytes * 8;
  // The terminator is cut short when fewer than four bits are left, and the bits are then filled
  // up to a whole byte.
  for (int32_t i = 0; i < 4 && bits.GetSize() < capacity; ++i) bits.AppendBit(false);
  while (bits.GetSize() % 8 != 0) bits.AppendBit(false);
  // Alternates 0xEC and 0x11. Both the current size and the capacity are multiples of 8, so the
  // loop ends exactly at the capacity.
  for (uint32_t pad = 0xEC; bits.GetSize() < capacity; pad ^= 0xEC ^ 0x11) bits.AppendBits(pad, 8);

  // Blocks and their check codewords, interleaved.
  const ECBlocks& blocks = ver.Blocks[level];
  const int32_t total = ver.TotalCodewords;
  const int32_t n = blocks.NumBlocks();
  // Works because blocks differ by at most one data codeword. Version 5 at Q has total 134, data
  // 62 and n 4: 134 / 4 - 62 / 4 = 33 - 15 = 18 check codewords, and 4 - 134 % 4 = 2 short blocks.
  const int32_t ecPerBlock = total / n - numDataBytes / n;
  const int32_t shortBlocks = n - total % n;
  std::vector<uint8_t> dataBytes(static_cast<size_t>(numDataBytes));
  bits.ToBytes(0, dataBytes, 0, numDataBytes);
  // One encoder per thread, kept between calls, so threads do not share it and it is not set up
  // again for every symbol.
  thread_local ReedSolomonEncoder rs(GenericGF::QRCodeField256());
  std::vector<std::vector<int32_t>> blockData;
  std::vector<std::vector<int32_t>> blockEc;
  size_t offset = 0;
  int32_t maxData = 0;
  for (int32_t b = 0; b < n; ++b) {
    const int32_t size = numDataBytes / n + (b < shortBlocks ? 0 : 1);
    // Data codewords come first, with ecPerBlock zero entries behind them; after Encode the check
    // codewords are read from that tail.
    std::vector<int32_t> symbols(static_cast<size_t>(size + ecPerBlock), 0);
    for (int32_t i = 0; i < size; ++i) symbols[static_cast<size_t>(i)] = dataBytes[offset++];
    rs.Encode(symbols, ecPerBlock);
    blockData.emplace_back(symbols.begin(), symbols.begin() + size);
    blockEc.emplace_back(symbols.begin() + size, symbols.end());
    maxData = std::max(maxData, size);
  }
  BitArray stream;
  // Takes one codeword from each block in turn. Short blocks run out one round early: in version 5
  // at Q the sixteenth round draws on the last two blocks alone.
  for (int32_t i = 0; i < maxData; ++i)
    for (const std::vector<int32_t>& d : blockData)
      if (i < static_cast<int32_t>(d.size()))
        stream.AppendBits(static_cast<uint32_t>(d[static_cast<size_t>(i)]), 8);
  for (int32_t i = 0; i < ecPerBlock; ++i)
    for (const std::vector<int32_t>& e : blockEc)
      stream.AppendBits(static_cast<uint32_t>(e[static_cast<size_t>(i)]), 8);

  // The mask with the lowest penalty, the lower number on a tie.
  const int32_t dim = ver.Dimension();
  ByteMatrix matrix(dim, dim);
  int32_t bestMask = 0;
  int32_t bestPenalty = INT32_MAX;
  // The same matrix serves all eight trials, since BuildMatrix clears it first.
  for (int32_t mask = 0; mask < 8; ++mask) {
    BuildMatrix(stream, code.ECLevel, ver, mask, matrix);
    const int32_t penalty = MaskPenalty(matrix);
    if (penalty < bestPenalty) {
      bestPenalty = penalty;
      bestMask = mask;
    }
  }
  // The matrix still holds mask 7 after the loop, so the winner is built again.
  BuildMatrix(stream, code.ECLevel, ver, bestMask, matrix);

  code.VersionNumber = version;
  code.MatrixWidth = dim;
  code.MaskPattern = bestMask;
  code.NumTotalBytes = total;
  code.NumDataBytes = numDataBytes;
  code.NumECBytes = total - numDataBytes;
  code.NumRSBlocks = n;
  code.Matrix.push_back(std::move(matrix));
  return code;
}

// ---- generator

void QRCodeGenerator::SetData(const String& value) {
  if (value == data_) return;
  data_ = value;
  Update();
}

void QRCodeGenerator::SetEncoding(QRCodeEncoding value) {
  if (value == encoding_) return;
  encoding_ = value;
  Update();
}

// Having no equality check, this can also encode the initial empty data, which SetData skips
// because an empty value equals the starting one.
void QRCodeGenerator::SetErrorLevels(QRErrorLevels value) {
  errorLevels_ = value;
  Update();
}

// The matrix does not depend on the quiet zone; Update is needed here for rows_ and columns_,
// which include it.
void QRCodeGenerator::SetQuietZone(int32_t value) {
  if (value == quietZone_ || value < 0 || value > 100) return;
  quietZone_ = value;
  Update();
}

void QRCodeGenerator::SetCodePage(int32_t value) {
  if (value == codePage_) return;
  codePage_ = value;
  Update();
}

void QRCodeGenerator::SetGS1Rule(bool value) {
  if (value == gs1Rule_) return;
  gs1Rule_ = value;
  Update();
}

// Works on locals and assigns the members at the end, so an exception from the conversion or the
// encoder leaves the previous symbol in place.
void QRCodeGenerator::Update() {
  String text = data_;
  if (gs1Rule_) {
    // The GS1 conversion works on single bytes, so the text passes through code page 1252 on the
    // way in and out. An empty result means the element strings were rejected.
    const std::vector<uint8_t> ansi = BytesIn(0, text);
    const std::string converted = ConvertGS1ElementStrings(std::string(ansi.begin(), ansi.end()));
    if (converted.empty()) throw BarcodeException(u"Invalid Barcode");
    const auto* p = reinterpret_cast<const uint8_t*>(converted.data());
    text = platform::text::Encoding::GetEncoding(1252).GetString({p, converted.size()});
  }
  // A copy, because EncodeQRCode may overwrite it; the stored setting stays qrAuto and the next
  // text gets its own choice.
  QRCodeEncoding encoding = encoding_;
  QRCode code = EncodeQRCode(text, errorLevels_, encoding, codePage_, gs1Rule_);
  const ByteMatrix& m = code.Matrix.front();
  BooleanArray2D elements(m.Width(), m.Height());
  for (int32_t x = 0; x < m.Width(); ++x)
    for (int32_t y = 0; y < m.Height(); ++y) elements.Set(x, y, m.Get(x, y) == 1);
  elements_ = std::move(elements);
  code_ = std::move(code);
  // m is still usable after code was moved, because moving the vector hands its buffer, and the
  // matrix in it, to code_.
  rows_ = columns_ = m.Height() + 2 * quietZone_;
}

bool QRCodeGenerator::GetIsBlack(int32_t row, int32_t column) const {
  row -= quietZone_;
  column -= quietZone_;
  // The quiet zone and positions beyond it read as light. Before the first encoding rows_ is 0 and
  // the limit is not positive, so elements_ is not touched.
  if (row < 0 || column < 0 || row >= rows_ - 2 * quietZone_ || column >= columns_ - 2 * quietZone_)
    return false;
  return elements_.Get(column, row);
}

}  // namespace qv::barcode
