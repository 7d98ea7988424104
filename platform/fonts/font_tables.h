// Readers of the OpenType tables that layout metrics come from ("head", "hhea", "OS/2",
// "post" and "cmap"), over the raw bytes of one table. Values stay in font design units.
// Every reader accepts any bytes: a table shorter than its version needs reads as absent
// (false), never past its end.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::platform::fonts {

// A table tag as the four characters read big-endian ('OS/2' is 0x4F532F32).
constexpr uint32_t MakeTableTag(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) | static_cast<uint8_t>(d);
}
inline constexpr uint32_t kHeadTag = MakeTableTag('h', 'e', 'a', 'd');
inline constexpr uint32_t kHheaTag = MakeTableTag('h', 'h', 'e', 'a');
inline constexpr uint32_t kOs2Tag = MakeTableTag('O', 'S', '/', '2');
inline constexpr uint32_t kPostTag = MakeTableTag('p', 'o', 's', 't');
inline constexpr uint32_t kCmapTag = MakeTableTag('c', 'm', 'a', 'p');
inline constexpr uint32_t kVdmxTag = MakeTableTag('V', 'D', 'M', 'X');

struct HeadTable {
  uint16_t UnitsPerEm = 0;
  uint16_t MacStyle = 0;
};

struct HheaTable {
  int16_t Ascender = 0;
  int16_t Descender = 0;  // negative below the baseline
  int16_t LineGap = 0;
};

// The OS/2 table's fields; those of later versions stay 0 in an earlier one.
struct Os2Table {
  uint16_t Version = 0;
  int16_t AvgCharWidth = 0;
  uint16_t WeightClass = 0;
  int16_t SubscriptXSize = 0, SubscriptYSize = 0, SubscriptXOffset = 0, SubscriptYOffset = 0;
  int16_t SuperscriptXSize = 0, SuperscriptYSize = 0, SuperscriptXOffset = 0,
          SuperscriptYOffset = 0;
  int16_t StrikeoutSize = 0, StrikeoutPosition = 0;
  std::array<uint8_t, 10> Panose{};
  std::array<uint32_t, 4> UnicodeRange{};
  uint16_t FsSelection = 0;
  int16_t TypoAscender = 0, TypoDescender = 0, TypoLineGap = 0;
  uint16_t WinAscent = 0, WinDescent = 0;
  std::array<uint32_t, 2> CodePageRange{};  // version 1 on
};
// fsSelection bit 7: the typographic metrics are the line metrics.
inline constexpr uint16_t kFsSelectionUseTypoMetrics = 0x80;

struct PostTable {
  int16_t UnderlinePosition = 0;  // negative below the baseline
  int16_t UnderlineThickness = 0;
  bool IsFixedPitch = false;
};

// An inclusive interval of UTF-16 code units that a font maps to glyphs.
struct CharacterRange {
  int32_t Low = 0;
  int32_t High = 0;
  friend bool operator==(const CharacterRange&, const CharacterRange&) = default;
};

bool ReadHeadTable(std::span<const uint8_t> bytes, HeadTable& table);
bool ReadHheaTable(std::span<const uint8_t> bytes, HheaTable& table);
bool ReadOs2Table(std::span<const uint8_t> bytes, Os2Table& table);
bool ReadPostTable(std::span<const uint8_t> bytes, PostTable& table);
// The Basic Multilingual Plane characters of the best Unicode subtable (3/10, 0/4, 3/1 or
// 0/3, in formats 4, 12 and 0), merged into sorted, disjoint ranges; characters that map to
// glyph 0 are left out. A symbol font's 3/0 subtable counts as well. Empty when the table
// has no usable subtable.
std::vector<CharacterRange> ReadCmapRanges(std::span<const uint8_t> bytes);

}  // namespace qv::platform::fonts
