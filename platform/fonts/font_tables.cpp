// The OpenType table readers: big-endian fields at fixed offsets, every read checked
// against the table's length.
#include "platform/fonts/font_tables.h"

#include <algorithm>
#include <bitset>
#include <memory>

namespace qv::platform::fonts {

namespace {

// Reads big-endian values; a read past the end answers false and 0.
class TableReader {
 public:
  explicit TableReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  // Subtracts instead of adding, so a huge offset or length cannot wrap: with 10 bytes, offset 8
  // and length 4 compare 4 <= 2 and fail.
  bool Has(size_t offset, size_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  uint8_t U8(size_t offset) const { return Has(offset, 1) ? bytes_[offset] : 0; }
  uint16_t U16(size_t offset) const {
    return Has(offset, 2) ? static_cast<uint16_t>((bytes_[offset] << 8) | bytes_[offset + 1]) : 0;
  }
  int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  uint32_t U32(size_t offset) const {
    return (static_cast<uint32_t>(U16(offset)) << 16) | U16(offset + 2);
  }

 private:
  std::span<const uint8_t> bytes_;
};

using CharacterBits = std::bitset<0x10000>;

// Clamping `last` bounds the loop as well as the bitset index, since a format 12 group may name
// characters up to 0xFFFFFFFF.
void MarkRange(CharacterBits& bits, uint32_t first, uint32_t last) {
  if (first > 0xFFFF) return;
  if (last > 0xFFFF) last = 0xFFFF;
  for (uint32_t c = first; c <= last; ++c) bits.set(c);
}

// Six header bytes, then one glyph byte for each of the 256 character codes.
bool ReadCmapFormat0(const TableReader& r, size_t offset, CharacterBits& bits) {
  if (!r.Has(offset, 6 + 256)) return false;
  for (uint32_t c = 0; c < 256; ++c)
    if (r.U8(offset + 6 + c) != 0) bits.set(c);
  return true;
}

bool ReadCmapFormat4(const TableReader& r, size_t offset, CharacterBits& bits) {
  if (!r.Has(offset, 14)) return false;
  // The field holds twice the segment count. Four parallel arrays of 16-bit values follow, with
  // two padding bytes after the first: for 3 segments at offset 0, ends start at 14, starts at 22,
  // deltas at 28 and range offsets at 34.
  const size_t segments = r.U16(offset + 6) / 2;
  const size_t ends = offset + 14;
  const size_t starts = ends + 2 * segments + 2;
  const size_t deltas = starts + 2 * segments;
  const size_t rangeOffsets = deltas + 2 * segments;
  // The range offsets are the last of the four arrays, so this one check covers them all; the
  // glyph array behind them is checked per character.
  if (!r.Has(rangeOffsets, 2 * segments)) return false;
  // Segments come sorted by their ends; a character is looked at once, so overlapping
  // segments of a hostile table cost no more than the plane.
  uint32_t next = 0;
  for (size_t i = 0; i < segments && next <= 0xFFFF; ++i) {
    const uint32_t end = r.U16(ends + 2 * i);
    const uint32_t start = std::max<uint32_t>(r.U16(starts + 2 * i), next);
    // A segment that is reversed or wholly covered by earlier ones is skipped, and `next` stays
    // where it was.
    if (end < start) continue;
    next = end + 1;
    const uint16_t delta = r.U16(deltas + 2 * i);
    const size_t rangeOffsetAt = rangeOffsets + 2 * i;
    const uint16_t rangeOffset = r.U16(rangeOffsetAt);
    for (uint32_t c = start; c <= end && c <= 0xFFFF; ++c) {
      uint16_t glyph = 0;
      if (rangeOffset == 0) {
        // The sum wraps modulo 65536, which is how a delta moves glyph numbers down: character
        // 0x41 with delta 0xFFC2 gives 0x10003, so glyph 3.
        glyph = static_cast<uint16_t>(c + delta);
      } else {
        // A range offset counts bytes from its own position in the table, not from the start of
        // the subtable.
        const size_t at = rangeOffsetAt + rangeOffset + 2 * (c - start);
        // Later characters of the segment lie further on still, so only this segment ends here;
        // the following ones are read as usual.
        if (!r.Has(at, 2)) break;
        glyph = r.U16(at);
        // A stored 0 means no glyph and must stay 0; adding the delta would make the character
        // look mapped.
        if (glyph != 0) glyph = static_cast<uint16_t>(glyph + delta);
      }
      if (glyph != 0) bits.set(c);
    }
  }
  return true;
}

bool ReadCmapFormat12(const TableReader& r, size_t offset, CharacterBits& bits) {
  if (!r.Has(offset, 16)) return false;
  const uint32_t groups = r.U32(offset + 12);
  // Groups are 12 bytes each: first character, last character, first glyph. Checking the whole
  // array here bounds the loop by the table's real size, whatever count it claims.
  if (!r.Has(offset + 16, static_cast<size_t>(groups) * 12)) return false;
  // Groups come sorted; as in format 4, each character is looked at once.
  uint32_t next = 0;
  for (uint32_t i = 0; i < groups && next <= 0xFFFF; ++i) {
    const size_t at = offset + 16 + static_cast<size_t>(i) * 12;
    uint32_t first = r.U32(at);
    const uint32_t last = r.U32(at + 4);
    const uint32_t glyph = r.U32(at + 8);
    // A group starting at glyph 0 maps its first character to the missing glyph.
    if (glyph == 0 && first < 0xFFFFFFFF) ++first;
    first = std::max(first, next);
    if (last < first) continue;
    MarkRange(bits, first, last);
    // The jump to 0x10000 ends the loop and avoids `last + 1` wrapping to 0 when `last` is
    // 0xFFFFFFFF.
    next = last >= 0xFFFF ? 0x10000 : last + 1;
  }
  return true;
}

// False for any other format makes ReadCmapRanges pass over the record and keep looking.
bool ReadCmapSubtable(const TableReader& r, size_t offset, CharacterBits& bits) {
  switch (r.U16(offset)) {
    case 0:
      return ReadCmapFormat0(r, offset, bits);
    case 4:
      return ReadCmapFormat4(r, offset, bits);
    case 12:
      return ReadCmapFormat12(r, offset, bits);
    default:
      return false;
  }
}

}  // namespace

bool ReadHeadTable(std::span<const uint8_t> bytes, HeadTable& table) {
  const TableReader r(bytes);
  if (!r.Has(0, 54)) return false;
  table.UnitsPerEm = r.U16(18);
  table.MacStyle = r.U16(44);
  return true;
}

bool ReadHheaTable(std::span<const uint8_t> bytes, HheaTable& table) {
  const TableReader r(bytes);
  if (!r.Has(0, 10)) return false;
  table.Ascender = r.S16(4);
  table.Descender = r.S16(6);
  table.LineGap = r.S16(8);
  return true;
}

bool ReadOs2Table(std::span<const uint8_t> bytes, Os2Table& table) {
  const TableReader r(bytes);
  if (!r.Has(0, 78)) return false;  // the fields of version 0
  // Clears what an earlier read left in `table`, so fields the font's version lacks are 0 and not
  // stale.
  table = Os2Table();
  table.Version = r.U16(0);
  table.AvgCharWidth = r.S16(2);
  table.WeightClass = r.U16(4);
  table.SubscriptXSize = r.S16(10);
  table.SubscriptYSize = r.S16(12);
  table.SubscriptXOffset = r.S16(14);
  table.SubscriptYOffset = r.S16(16);
  table.SuperscriptXSize = r.S16(18);
  table.SuperscriptYSize = r.S16(20);
  table.SuperscriptXOffset = r.S16(22);
  table.SuperscriptYOffset = r.S16(24);
  table.StrikeoutSize = r.S16(26);
  table.StrikeoutPosition = r.S16(28);
  for (size_t i = 0; i < table.Panose.size(); ++i) table.Panose[i] = r.U8(32 + i);
  for (size_t i = 0; i < table.UnicodeRange.size(); ++i) table.UnicodeRange[i] = r.U32(42 + 4 * i);
  table.FsSelection = r.U16(62);
  table.TypoAscender = r.S16(68);
  table.TypoDescender = r.S16(70);
  table.TypoLineGap = r.S16(72);
  table.WinAscent = r.U16(74);
  table.WinDescent = r.U16(76);
  // A table that claims version 1 but stops after 78 bytes still counts as read, with both code
  // page words 0.
  if (table.Version >= 1 && r.Has(78, 8)) {
    table.CodePageRange[0] = r.U32(78);
    table.CodePageRange[1] = r.U32(82);
  }
  return true;
}

bool ReadPostTable(std::span<const uint8_t> bytes, PostTable& table) {
  const TableReader r(bytes);
  if (!r.Has(0, 16)) return false;
  table.UnderlinePosition = r.S16(8);
  table.UnderlineThickness = r.S16(10);
  // The field is 32 bits wide and any nonzero value means fixed pitch.
  table.IsFixedPitch = r.U32(12) != 0;
  return true;
}

std::vector<CharacterRange> ReadCmapRanges(std::span<const uint8_t> bytes) {
  const TableReader r(bytes);
  std::vector<CharacterRange> ranges;
  if (!r.Has(0, 4)) return ranges;
  const size_t count = r.U16(2);
  if (!r.Has(4, count * 8)) return ranges;
  // The subtable to read: full Unicode first, then the BMP, then a symbol font's.
  const auto rank = [](uint16_t platform, uint16_t encoding) {
    if (platform == 3 && encoding == 10) return 6;
    if (platform == 0 && (encoding == 4 || encoding == 6)) return 5;
    if (platform == 3 && encoding == 1) return 4;
    // Takes in the remaining platform 0 encodings too; one whose subtable has another format, such
    // as variation sequences, then fails in ReadCmapSubtable.
    if (platform == 0) return 3;
    if (platform == 3 && encoding == 0) return 2;
    return 0;
  };
  auto bits = std::make_unique<CharacterBits>();
  int bestRank = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 4 + 8 * i;
    const int recordRank = rank(r.U16(record), r.U16(record + 2));
    // Rank 0 never beats the starting value, so unknown encodings are not tried; among equal ranks
    // the first readable record wins.
    if (recordRank <= bestRank) continue;
    // Each candidate fills its own bitset, so a subtable that fails halfway leaves no marks in the
    // result. It does not raise `bestRank` either, which lets a later record of lower rank still
    // be chosen.
    auto candidate = std::make_unique<CharacterBits>();
    if (!ReadCmapSubtable(r, r.U32(record + 4), *candidate)) continue;
    bits = std::move(candidate);
    bestRank = recordRank;
  }
  // Ascending order makes the ranges sorted and disjoint: characters 0x41, 0x42 and 0x44 give
  // {0x41, 0x42} and {0x44, 0x44}.
  for (int32_t c = 0; c <= 0xFFFF; ++c) {
    if (!bits->test(static_cast<size_t>(c))) continue;
    if (!ranges.empty() && ranges.back().High == c - 1)
      ranges.back().High = c;
    else
      ranges.push_back({c, c});
  }
  return ranges;
}

}  // namespace qv::platform::fonts
