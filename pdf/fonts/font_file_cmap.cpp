// Reading, writing and looking up the subtables of the cmap table.
#include "pdf/fonts/font_file_cmap.h"

#include <algorithm>
#include <numeric>

#include "pdf/fonts/glyph_names.h"

namespace qv::pdf {

namespace font_file_cmap_detail {

// The next position not taken yet at or after a code (union of taken runs), so that a walk
// over overlapping ranges visits each code once.
class UntakenCodes {
 public:
  // The extra entry 65536 is never taken, so it is its own root. After code 65535 is taken, Find
  // gives 65536, a value above any 16-bit end code, and the caller's walk stops.
  UntakenCodes() : next_(65537) { std::iota(next_.begin(), next_.end(), 0u); }
  // Follows the links to an entry that points to itself, then points each entry passed straight at
  // it, which keeps later walks short. After Take(5) and Take(6), Find(5) goes 5, 6, 7, returns 7
  // and sets entry 5 to 7.
  uint32_t Find(uint32_t code) {
    uint32_t root = code;
    while (next_[root] != root) root = next_[root];
    while (next_[code] != root) code = std::exchange(next_[code], root);
    return root;
  }
  // The code must be at most 65535: taking 65536 would link it to an entry that does not exist.
  void Take(uint32_t code) { next_[code] = code + 1; }

 private:
  std::vector<uint32_t> next_;
};

}  // namespace font_file_cmap_detail

namespace fcd = font_file_cmap_detail;

// --- Records -----------------------------------------------------------------------------

std::unique_ptr<FontFileCMapCustomFormatRecord> FontFileCMapCustomFormatRecord::Read(
    FontFilePlatformID platform, uint8_t encoding, std::span<const uint8_t> table, size_t offset) {
  // A null result, here or for a format without a class, makes the table constructor drop that
  // directory entry.
  if (offset >= table.size()) return nullptr;
  // The subtable's data run to the end of the table; its own counts are bounded by them.
  FontTableReader r(table.subspan(offset), 0);
  // Only the low byte of the format word picks the class. The word is consumed here, so each
  // record constructor starts with the reader just behind it, two bytes into the subtable.
  switch (r.UShort() & 0xFF) {
    case 0:
      return std::make_unique<FontFileCMapByteEncodingRecord>(platform, encoding, r);
    case 2:
      return std::make_unique<FontFileCMapHighByteMappingThroughRecord>(platform, encoding, r);
    case 4:
      return std::make_unique<FontFileCMapSegmentMappingRecord>(platform, encoding, r);
    case 6:
      return std::make_unique<FontFileCMapTrimmedMappingRecord>(platform, encoding, r);
    case 8:
      return std::make_unique<FontFileCMapMixedCoverageRecord>(platform, encoding, r);
    case 10:
      return std::make_unique<FontFileCMapTrimmedArrayRecord>(platform, encoding, r);
    case 12:
      return std::make_unique<FontFileCMapSegmentedCoverageRecord>(platform, encoding, r);
    case 13:
      return std::make_unique<FontFileCMapManyToOneRangeMappingRecord>(platform, encoding, r);
    case 14:
      return std::make_unique<FontFileCMapUnicodeVariationSequenciesRecord>(platform, encoding, r);
    default:
      return nullptr;
  }
}

// Holds the part common to all formats. The overrides call it first, because the format word opens
// each subtable.
void FontFileCMapCustomFormatRecord::Write(FontTableWriter& writer) const {
  writer.UShort(static_cast<uint32_t>(GetFormat()));
}

void FontFileCMapShortFormatRecord::ReadHeader(FontTableReader& reader) {
  // The six bytes taken off are the format, length and language words. A declared length of 262
  // leaves a body of 256; one below 6 leaves 0 and not a negative count.
  bodyLength_ = std::max<int64_t>(int64_t{reader.UShort()} - 6, 0);
  // The language is widened with its sign, so 0xFFFF is held as 0xFFFFFFFF. Write masks it back to
  // 16 bits and the file gets the same word again.
  language_ = static_cast<uint32_t>(static_cast<int32_t>(reader.Short()));
}

void FontFileCMapShortFormatRecord::Write(FontTableWriter& writer) const {
  FontFileCMapCustomFormatRecord::Write(writer);
  // The length is worked out from the record's present contents through Size(), not taken from the
  // length that was read, which may have claimed more data than there were.
  writer.UShort(static_cast<uint32_t>(Size()) & 0xFFFF);
  writer.UShort(language_ & 0xFFFF);
}

// --- Format 0 ----------------------------------------------------------------------------

FontFileCMapByteEncodingRecord::FontFileCMapByteEncodingRecord(FontFilePlatformID platform,
                                                               uint8_t encoding,
                                                               FontTableReader& reader)
    : FontFileCMapShortFormatRecord(platform, encoding) {
  ReadHeader(reader);
  // Both the declared body and the data left limit the array. With a declared length of 262 and
  // only 100 bytes left, it gets 100 entries, so the other methods test its size before they index
  // it.
  glyphIdArray_.resize(static_cast<size_t>(
      std::min<int64_t>(bodyLength_, static_cast<int64_t>(reader.Remaining()))));
  for (uint8_t& glyph : glyphIdArray_) glyph = reader.Byte();
}

FontFileCMapByteEncodingRecord::FontFileCMapByteEncodingRecord(FontFilePlatformID platform,
                                                               uint8_t encoding,
                                                               std::vector<uint8_t> glyphIds)
    : FontFileCMapShortFormatRecord(platform, encoding), glyphIdArray_(std::move(glyphIds)) {}

// An entry that is not 0 was set by an earlier record and is kept, so the order in which the table
// calls its records decides which one wins.
void FontFileCMapByteEncodingRecord::FillEncoding(FontFileSimpleEncoding& encoding) const {
  for (size_t i = 0; i < 256 && i < glyphIdArray_.size(); ++i)
    if (encoding[i] == 0) encoding[i] = glyphIdArray_[i];
}

void FontFileCMapByteEncodingRecord::Write(FontTableWriter& writer) const {
  FontFileCMapShortFormatRecord::Write(writer);
  writer.Bytes(glyphIdArray_);
}

// The test against 255 is separate from the size test because a long declared length can make the
// array larger than 256 entries.
int32_t FontFileCMapByteEncodingRecord::MapCode(uint32_t code) const {
  return code <= 255 && code < glyphIdArray_.size() ? glyphIdArray_[code] : 0;
}

// --- Format 2 ----------------------------------------------------------------------------

FontFileCMapHighByteMappingThroughRecord::FontFileCMapHighByteMappingThroughRecord(
    FontFilePlatformID platform, uint8_t encoding, FontTableReader& reader)
    : FontFileCMapShortFormatRecord(platform, encoding) {
  ReadHeader(reader);
  std::vector<int16_t> keys;
  for (int16_t& key : subHeaderKeys_) {
    key = reader.Short();
    // The subtable does not store how many subheaders it has, so the distinct keys are counted.
    // The keys 0, 0, 8, 16, 8 stand for three subheaders.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  // A subheader is four 16-bit fields, eight bytes, so the count is cut to what the data left can
  // fill.
  const size_t count = std::min(keys.size(), reader.Remaining() / 8);
  subHeaders_.resize(count);
  int64_t arrayLength = 0;
  for (size_t j = 0; j < count; ++j) {
    FontFileCMapHighByteMappingThroughSubHeader& sub = subHeaders_[j];
    sub.FirstCode = reader.Short();
    sub.EntryCount = reader.Short();
    sub.IdDelta = reader.Short();
    // GlyphOffset, worked out next, turns this byte distance into an index into the glyph index
    // array. With two subheaders the array starts at byte 534. In subheader 0 the field is at byte
    // 524, so an IdRangeOffset of 10 gives (10 + 0 + 6 - 16) / 2 = 0, the first glyph.
    sub.IdRangeOffset = reader.Short();
    // The idRangeOffset counts from its own field (518 + 8j + 6 into the subtable); the
    // glyph index array follows the subheaders.
    sub.GlyphOffset =
        static_cast<int32_t>((int64_t{sub.IdRangeOffset} + 8 * static_cast<int64_t>(j) + 6 -
                              8 * static_cast<int64_t>(count)) /
                             2);
    // The glyph index array has no stored length either. It has to reach the furthest entry that
    // some subheader can address.
    arrayLength = std::max(arrayLength, int64_t{sub.GlyphOffset} + sub.EntryCount);
  }
  // The length is at least 0, as GlyphOffset can be negative, and at most what the data left can
  // fill. MapCode therefore checks each index against the real size.
  glyphIndexArray_.resize(static_cast<size_t>(
      std::clamp<int64_t>(arrayLength, 0, static_cast<int64_t>(reader.Remaining() / 2))));
  for (int16_t& glyph : glyphIndexArray_) glyph = reader.Short();
}

// The 518 bytes are the 6-byte header and 256 keys of two bytes. Each subheader adds eight bytes
// and each glyph two.
int64_t FontFileCMapHighByteMappingThroughRecord::Size() const {
  return 518 + 8 * static_cast<int64_t>(subHeaders_.size()) +
         2 * static_cast<int64_t>(glyphIndexArray_.size());
}

void FontFileCMapHighByteMappingThroughRecord::FillEncoding(
    FontFileSimpleEncoding& encoding) const {
  for (size_t code = 0; code < 256 && code < glyphIndexArray_.size(); ++code)
    if (subHeaderKeys_[code] == 0 && encoding[code] == 0 && glyphIndexArray_[code] != 0)
      encoding[code] = static_cast<uint16_t>(glyphIndexArray_[code]);
}

// GlyphOffset is derived and is not written. The stored IdRangeOffset values still hold, because
// the subheaders go out in the order and number in which they were read.
void FontFileCMapHighByteMappingThroughRecord::Write(FontTableWriter& writer) const {
  FontFileCMapShortFormatRecord::Write(writer);
  for (const int16_t key : subHeaderKeys_) writer.Short(key);
  for (const auto& sub : subHeaders_) {
    writer.Short(sub.FirstCode);
    writer.Short(sub.EntryCount);
    writer.Short(sub.IdDelta);
    writer.Short(sub.IdRangeOffset);
  }
  for (const int16_t glyph : glyphIndexArray_) writer.Short(glyph);
}

int32_t FontFileCMapHighByteMappingThroughRecord::MapCode(uint32_t code) const {
  if (code > 0xFFFF) return 0;
  // The high byte of the code selects a key, and a key is eight times the index of its subheader.
  // A key of 8 for high byte 0x81 sends code 0x8141 to subheader 1.
  const int32_t k = subHeaderKeys_[code >> 8] / 8;
  // Subheader 0 is for single-byte codes. It is compared with the whole code, so a two-byte code
  // whose high byte has key 0 falls outside a range that lies within 0 to 255.
  const int32_t byte = k == 0 ? static_cast<int32_t>(code) : static_cast<int32_t>(code & 0xFF);
  if (k < 0 || static_cast<size_t>(k) >= subHeaders_.size()) return 0;
  const FontFileCMapHighByteMappingThroughSubHeader& sub = subHeaders_[static_cast<size_t>(k)];
  if (byte < sub.FirstCode || byte >= sub.FirstCode + sub.EntryCount) return 0;
  // For code 0x8141, with FirstCode 0x40 and GlyphOffset 256, the index is 256 + 0x41 - 0x40 =
  // 257.
  const int64_t index = int64_t{sub.GlyphOffset} + byte - sub.FirstCode;
  if (index < 0 || index >= static_cast<int64_t>(glyphIndexArray_.size())) return 0;
  const auto glyph = static_cast<uint16_t>(glyphIndexArray_[static_cast<size_t>(index)]);
  // A stored 0 means no glyph and must not be shifted by the delta. Other values wrap modulo
  // 65536, so glyph 10 with IdDelta -3 gives 7.
  return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + sub.IdDelta);
}

// --- Format 4 ----------------------------------------------------------------------------

FontFileCMapSegmentMappingRecord::FontFileCMapSegmentMappingRecord(FontFilePlatformID platform,
                                                                   uint8_t encoding)
    : FontFileCMapShortFormatRecord(platform, encoding) {}

FontFileCMapSegmentMappingRecord::FontFileCMapSegmentMappingRecord(FontFilePlatformID platform,
                                                                   uint8_t encoding,
                                                                   FontTableReader& reader)
    : FontFileCMapShortFormatRecord(platform, encoding) {
  ReadHeader(reader);
  // Each segment takes eight bytes: no more are read than the data hold.
  const size_t segCountX2 = reader.UShort();  // read before Remaining() is asked
  // The field holds twice the number of segments. The eight bytes are one 16-bit value in each of
  // the four parallel arrays.
  const size_t segCount = std::min<size_t>(segCountX2 / 2, reader.Remaining() / 8);
  // These are the three binary search fields. They follow from the segment count, so Write works
  // them out again.
  reader.Skip(6);
  const auto readArray = [&](std::vector<uint16_t>& values) {
    values.resize(segCount);
    for (uint16_t& value : values) value = reader.UShort();
  };
  readArray(endCode_);
  // A padding word stands between the end codes and the start codes. Without this skip the three
  // arrays after it would be read one word off.
  reader.Skip(2);
  readArray(startCode_);
  readArray(idDelta_);
  readArray(idRangeOffset_);
  // What the body holds beyond the segments is the glyph array. The 10 bytes are the segment
  // count, the three search fields and the padding word. A length of 32 with two segments gives a
  // body of 26, and 26 - (16 + 10) leaves no glyphs.
  const int64_t glyphs =
      std::max<int64_t>((bodyLength_ - (8 * static_cast<int64_t>(segCount) + 10)) / 2, 0);
  glyphIdArray_.resize(
      static_cast<size_t>(std::min<int64_t>(glyphs, static_cast<int64_t>(reader.Remaining() / 2))));
  for (uint16_t& glyph : glyphIdArray_) glyph = reader.UShort();
  UpdateSorted();
}

// Must run after every change to the segments. MapCode chooses binary search by sorted_, and
// GlyphRanges returns its stored list until the flag is cleared here.
void FontFileCMapSegmentMappingRecord::UpdateSorted() {
  sorted_ = std::is_sorted(endCode_.begin(), endCode_.end());
  glyphRangesBuilt_ = false;
}

// Appends to all four arrays so that one index always means one segment. It does not refresh
// sorted_, so whoever adds segments calls UpdateSorted when done.
void FontFileCMapSegmentMappingRecord::AddSegment(uint16_t start, uint16_t end, uint16_t delta,
                                                  uint16_t rangeOffset) {
  startCode_.push_back(start);
  endCode_.push_back(end);
  idDelta_.push_back(delta);
  idRangeOffset_.push_back(rangeOffset);
}

// The fixed 16 bytes are the 6-byte header, the segment count, three search fields and the padding
// word. This must match what Write puts out, as the table derives subtable offsets from it.
int64_t FontFileCMapSegmentMappingRecord::Size() const {
  return 8 * static_cast<int64_t>(endCode_.size()) + 16 +
         2 * static_cast<int64_t>(glyphIdArray_.size());
}

void FontFileCMapSegmentMappingRecord::Write(FontTableWriter& writer) const {
  FontFileCMapShortFormatRecord::Write(writer);
  const uint32_t segCount = static_cast<uint32_t>(endCode_.size());
  // The selector ends as the whole part of log2 of the segment count, and searchRange is twice
  // that power of two. For 39 segments the fields are 78, 64, 5 and 14. No segments give four
  // zeros.
  uint32_t selector = 0;
  while (segCount >> (selector + 1)) ++selector;
  const uint32_t searchRange = segCount == 0 ? 0 : 2u << selector;
  writer.UShort(2 * segCount);
  writer.UShort(searchRange);
  writer.UShort(segCount == 0 ? 0 : selector);
  writer.UShort(2 * segCount - searchRange);
  for (const uint16_t v : endCode_) writer.UShort(v);
  writer.UShort(0);
  // The glyph array has to follow the range offsets directly, because those offsets count from
  // their own slots across the rest of that array into the glyphs.
  for (const auto* values : {&startCode_, &idDelta_, &idRangeOffset_, &glyphIdArray_})
    for (const uint16_t v : *values) writer.UShort(v);
}

// The code is the value as the segment stores it, while original is the code the caller asked for.
// They differ when MapCode has moved a symbolic code up by 0xF000. The caller has already checked
// that the code lies in the segment.
int32_t FontFileCMapSegmentMappingRecord::SegmentGlyph(size_t index, uint32_t code,
                                                       uint32_t original) const {
  // Without a range offset the glyph is the code plus the delta modulo 65536. Code 0 gives no
  // glyph here, even when its shifted form 0xF000 lies in the segment.
  if (idRangeOffset_[index] == 0) {
    if (original == 0) return 0;
    return static_cast<uint16_t>(code + idDelta_[index]);
  }
  // Half the range offset is a distance in words from the segment's own slot, and size minus index
  // words separate that slot from the glyph array. With three segments, index 1, offset 4, start
  // 0x20 and code 0x22, the position is 2 + 2 + 1 - 3 = 2.
  const int64_t at = int64_t{code} - startCode_[index] + idRangeOffset_[index] / 2 +
                     static_cast<int64_t>(index) - static_cast<int64_t>(endCode_.size());
  if (at < 0 || at >= static_cast<int64_t>(glyphIdArray_.size())) return 0;
  const uint16_t glyph = glyphIdArray_[static_cast<size_t>(at)];
  // As in format 2, a stored 0 stays 0 and the delta applies only to real glyphs.
  return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + idDelta_[index]);
}

int32_t FontFileCMapSegmentMappingRecord::MapCode(uint32_t code) const {
  if (code > 0xFFFF) return 0;
  // In a symbolic subtable, codes outside 0xF000 to 0xF0FF may mean a character stored in that
  // block. Codes inside it are looked up as they are.
  const bool shifts = IsSymbolic() && (code < 0xF000 || code > 0xF0FF);
  // Binary search needs ascending end codes. Shifting breaks that order, because segments from
  // 0xF000 up are then compared as if they began near 0, so shifted lookups go through the linear
  // scan.
  if (!shifts && sorted_) {
    // The first segment whose end is at or above the code; overlapping segments after it
    // are tried in order.
    auto it = std::lower_bound(endCode_.begin(), endCode_.end(), code);
    for (auto i = static_cast<size_t>(it - endCode_.begin()); i < endCode_.size(); ++i)
      if (startCode_[i] <= code && code <= endCode_[i]) return SegmentGlyph(i, code, code);
    return 0;
  }
  for (size_t i = 0; i < endCode_.size(); ++i) {
    if (shifts && startCode_[i] >= 0xF000) {
      // A segment 0xF020 to 0xF0FF is compared as 0x20 to 0xFF, so code 0x41 matches and the glyph
      // is fetched for 0xF041.
      const uint32_t start = startCode_[i] - 0xF000u;
      const uint32_t end = endCode_[i] >= 0xF000 ? endCode_[i] - 0xF000u : 0;
      if (start <= code && code <= end) return SegmentGlyph(i, code + 0xF000, code);
      // A segment from 0xF000 up is tested only at its shifted place in this mode and does not
      // fall through to the direct test.
      continue;
    }
    if (startCode_[i] <= code && code <= endCode_[i]) return SegmentGlyph(i, code, code);
  }
  return 0;
}

void FontFileCMapSegmentMappingRecord::FillEncoding(FontFileSimpleEncoding& encoding) const {
  const bool symbolic = IsSymbolic();
  for (size_t i = 0; i < endCode_.size(); ++i) {
    uint32_t start = startCode_[i];
    uint32_t end = endCode_[i];
    uint32_t shift = 0;
    if (symbolic && start >= 0xF000) {
      shift = 0xF000;
      start -= shift;
      end = end >= shift ? end - shift : 0;
    }
    // The first segment starting above 0x100 ends the whole walk, so segments after it are not
    // looked at.
    if (start > 0x100) break;
    // The limit keeps c a valid index into the 256 entries. A segment starting at exactly 0x100
    // then has an empty loop.
    end = std::min<uint32_t>(end, 255);
    for (uint32_t c = start; c <= end; ++c) {
      if (encoding[c] != 0) continue;
      // The sum is done here when there is no range offset because SegmentGlyph returns 0 for code
      // 0, whereas here entry 0 takes the segment's delta.
      const int32_t glyph = idRangeOffset_[i] == 0 ? static_cast<uint16_t>(c + shift + idDelta_[i])
                                                   : SegmentGlyph(i, c + shift, c + shift);
      encoding[c] = static_cast<uint16_t>(glyph);
    }
  }
}

// Puts the segments in ascending order of end code and returns true if it had to move some, which
// the table uses as its sign that the data must be written again.
bool FontFileCMapSegmentMappingRecord::Validate() {
  if (endCode_.size() < 2) return false;
  // The last segment is left out of the check and the sort, so the terminator keeps its place at
  // the end.
  const size_t count = endCode_.size() - 1;
  if (std::is_sorted(endCode_.begin(), endCode_.begin() + static_cast<std::ptrdiff_t>(count))) {
    UpdateSorted();
    return false;
  }
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  // The indexes are sorted and not the arrays, since four arrays must move alike. The comparison
  // reads those arrays, so the sort has to finish before the first of them is reordered.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (endCode_[a] != endCode_[b]) return endCode_[a] < endCode_[b];
    if (startCode_[a] != startCode_[b]) return startCode_[a] < startCode_[b];
    return idDelta_[a] < idDelta_[b];
  });
  const auto reorder = [&](std::vector<uint16_t>& values) {
    std::vector<uint16_t> copy(values);
    for (size_t j = 0; j < count; ++j) values[j] = copy[order[j]];
  };
  std::vector<uint16_t> offsets(idRangeOffset_);
  reorder(endCode_);
  reorder(startCode_);
  reorder(idDelta_);
  // An idRangeOffset counts from its own place: moved from i to j, it grows by 2 (i - j).
  for (size_t j = 0; j < count; ++j) {
    // A segment with offset 10 moved from 3 to 1 gets 14. Both point to the same glyph, as 10 / 2
    // + 3 equals 14 / 2 + 1. An offset of 0 stays 0, because it means that the glyph array is not
    // used.
    const size_t i = order[j];
    idRangeOffset_[j] = offsets[i] == 0
                            ? 0
                            : static_cast<uint16_t>(offsets[i] + 2 * (static_cast<int64_t>(i) -
                                                                      static_cast<int64_t>(j)));
  }
  UpdateSorted();
  return true;
}

// Builds the list on first use and keeps it. The reference is to the record's own list, whose
// contents are replaced by the first call after UpdateSorted.
const std::vector<FontFileCMapGlyphRange>& FontFileCMapSegmentMappingRecord::GlyphRanges() const {
  if (!glyphRangesBuilt_) {
    glyphRanges_.clear();
    // The list ends at the first segment that reaches 0xFFFF, which is normally the terminator.
    for (size_t i = 0; i < endCode_.size() && endCode_[i] != 0xFFFF; ++i)
      glyphRanges_.push_back({startCode_[i], endCode_[i]});
    glyphRangesBuilt_ = true;
  }
  return glyphRanges_;
}

// Maps glyph names to character codes. An empty name list gives an empty map, while a glyph number
// without a name gives no map at all, so callers can tell the two apart.
std::optional<std::unordered_map<std::string, uint16_t>>
FontFileCMapSegmentMappingRecord::CreateGlyphMapping(
    const std::vector<std::string>& glyphNames) const {
  std::unordered_map<std::string, uint16_t> mapping;
  if (glyphNames.empty()) return mapping;
  fcd::UntakenCodes untaken;
  for (size_t i = 0; i < endCode_.size(); ++i) {
    if (startCode_[i] == 0xFFFF) continue;
    // Codes taken by an earlier segment are passed over, so the first segment covering a code
    // decides its glyph, as in MapCode for an unshifted code. The counter is 32 bits wide, so an
    // end of 0xFFFF is passed and the loop ends.
    for (uint32_t c = untaken.Find(startCode_[i]); c <= endCode_[i]; c = untaken.Find(c)) {
      untaken.Take(c);
      const int32_t glyph = SegmentGlyph(i, c, c);
      // The glyph is checked as a signed 16-bit number, so 0x8000 and above count as negative and
      // end the whole mapping, however many names there are.
      if (static_cast<int16_t>(glyph) < 0 ||
          static_cast<size_t>(static_cast<int16_t>(glyph)) >= glyphNames.size())
        return std::nullopt;
      // When several codes lead to the same name, the one visited last stays in the map.
      mapping[glyphNames[static_cast<size_t>(glyph)]] = static_cast<uint16_t>(c);
    }
  }
  return mapping;
}

std::unique_ptr<FontFileCMapSegmentMappingRecord> FontFileCMapSegmentMappingRecord::CreateDefault(
    uint8_t encoding) {
  auto record =
      std::make_unique<FontFileCMapSegmentMappingRecord>(FontFilePlatformID::Microsoft, encoding);
  // With the terminator there are two segments, so an offset of 4 bytes steps over both range
  // offset slots to glyph 0 of the array. Code 0 thus maps to the single entry, which is 0.
  record->AddSegment(0, 0, 0, 4);
  record->AddTerminator();
  record->glyphIdArray_ = {0};
  record->UpdateSorted();
  return record;
}

std::unique_ptr<FontFileCMapSegmentMappingRecord>
FontFileCMapSegmentMappingRecord::CreateFromTrimmedMapping(
    uint8_t encoding, const FontFileCMapTrimmedMappingRecord& source) {
  auto record =
      std::make_unique<FontFileCMapSegmentMappingRecord>(FontFilePlatformID::Microsoft, encoding);
  // The first code is taken as unsigned here, so a stored negative value becomes a code from
  // 0x8000 up.
  uint32_t first = static_cast<uint16_t>(source.FirstCode());
  const uint32_t count = static_cast<uint32_t>(source.GlyphIdArray().size());
  // For encoding 0, low codes move into the block at 0xF000 where MapCode looks for symbolic
  // characters. A first code of 0x20 with 224 glyphs becomes the segment 0xF020 to 0xF0FF.
  if (encoding == 0 && first + count < 0x1000) first += 0xF000;
  // An empty source still gets a segment of one code, which SegmentGlyph maps to 0 because the
  // glyph array is empty. The upper limit keeps 0xFFFF free for the terminator.
  const uint32_t last = std::min<uint32_t>(first + std::max<uint32_t>(count, 1) - 1, 0xFFFE);
  // The offset of 4 again skips the two range offset slots, so the segment's first code uses the
  // first glyph and the source array can be taken over unchanged.
  record->AddSegment(static_cast<uint16_t>(first), static_cast<uint16_t>(last), 0, 4);
  record->AddTerminator();
  record->glyphIdArray_ = source.GlyphIdArray();
  record->UpdateSorted();
  return record;
}

std::unique_ptr<FontFileCMapSegmentMappingRecord>
FontFileCMapSegmentMappingRecord::CreateFromByteEncoding(
    uint8_t encoding, const FontFileCMapByteEncodingRecord& source) {
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  const std::vector<uint8_t>& glyphs = source.GlyphIdArray();
  for (size_t i = 0; i < glyphs.size() && i < 256; ++i) {
    // Glyph 0 means no character, and a code without a segment gives 0 anyway.
    if (glyphs[i] == 0) continue;
    uint16_t code = static_cast<uint16_t>(i);
    if (encoding == 0) {
      code = static_cast<uint16_t>(0xF000 + i);
    } else if (source.PlatformId() == FontFilePlatformID::Macintosh) {
      // Macintosh codes go to Unicode through the character's name in the Mac Roman encoding. A
      // code whose name or Unicode value is not found is left out. Codes from other platforms are
      // kept as they are.
      const core::String* name = qeFontFileMacRomanEncoding().Find(static_cast<uint8_t>(i));
      if (!name || !qeFontFileUnicodeConverter().FindCode(*name, code)) continue;
    }
    pairs.emplace_back(code, glyphs[i]);
  }
  // Unicode values do not follow the order of Mac Roman codes, so the pairs are sorted again to
  // give the ascending end codes that binary search needs.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto record =
      std::make_unique<FontFileCMapSegmentMappingRecord>(FontFilePlatformID::Microsoft, encoding);
  // Each code gets a segment of its own, with the delta modulo 65536. Code 0x41 with glyph 36
  // stores 65507, and 65 + 65507 wraps round to 36.
  for (const auto& [code, glyph] : pairs)
    record->AddSegment(code, code, static_cast<uint16_t>(glyph - code), 0);
  record->AddTerminator();
  record->UpdateSorted();
  return record;
}

std::unique_ptr<FontFileCMapSegmentMappingRecord>
FontFileCMapSegmentMappingRecord::CreateFromSegmentMapping(
    uint8_t encoding, const FontFileCMapSegmentMappingRecord& source) {
  auto record =
      std::make_unique<FontFileCMapSegmentMappingRecord>(FontFilePlatformID::Microsoft, encoding);
  // All arrays are copied in their old order, so the range offsets stay right. The source's last
  // segment comes along too, and no terminator is added.
  record->endCode_ = source.endCode_;
  record->startCode_ = source.startCode_;
  record->idDelta_ = source.idDelta_;
  record->idRangeOffset_ = source.idRangeOffset_;
  record->glyphIdArray_ = source.glyphIdArray_;
  record->UpdateSorted();
  return record;
}

// The charset is looked up by SID and gives the glyph. The walk goes over the Unicode table
// instead, so one glyph can get several characters when they share a SID.
std::unique_ptr<FontFileCMapSegmentMappingRecord>
FontFileCMapSegmentMappingRecord::CreateFromCharset(
    const std::unordered_map<uint16_t, uint16_t>& charset) {
  std::vector<std::pair<uint16_t, uint16_t>> pairs;
  for (const auto& [character, sid] : qeFontFileUnicodeToStandardSID())
    if (const auto it = charset.find(sid); it != charset.end())
      pairs.emplace_back(static_cast<uint16_t>(character), it->second);
  // Sorting by character gives the ascending end codes on which MapCode's binary search depends.
  std::sort(pairs.begin(), pairs.end());
  auto record =
      std::make_unique<FontFileCMapSegmentMappingRecord>(FontFilePlatformID::Microsoft, 1);
  // An empty charset still gets one segment besides the terminator. It covers only code 0 and maps
  // it to glyph 0.
  if (pairs.empty()) record->AddSegment(0, 0, 0, 0);
  for (const auto& [code, glyph] : pairs)
    record->AddSegment(code, code, static_cast<uint16_t>(glyph - code), 0);
  record->AddTerminator();
  record->UpdateSorted();
  return record;
}

std::unique_ptr<FontFileCMapSegmentMappingRecord>
FontFileCMapSegmentMappingRecord::CreateFromGroups(FontFilePlatformID platform, uint8_t encoding,
                                                   const std::vector<FontFileCMapGroup>& groups) {
  auto record = std::make_unique<FontFileCMapSegmentMappingRecord>(platform, encoding);
  // Start and end are cut to 16 bits, so the groups must lie within 0xFFFF. A group 0x30 to 0x39
  // starting at glyph 19 stores a delta of -29 modulo 65536, and code 0x35 gives 53 - 29 = 24.
  for (const FontFileCMapGroup& group : groups)
    record->AddSegment(static_cast<uint16_t>(group.StartCharCode),
                       static_cast<uint16_t>(group.EndCharCode),
                       static_cast<uint16_t>(group.GlyphID - group.StartCharCode), 0);
  record->AddTerminator();
  record->UpdateSorted();
  return record;
}

// --- Format 6 ----------------------------------------------------------------------------

FontFileCMapTrimmedMappingRecord::FontFileCMapTrimmedMappingRecord(FontFilePlatformID platform,
                                                                   uint8_t encoding,
                                                                   FontTableReader& reader)
    : FontFileCMapShortFormatRecord(platform, encoding) {
  ReadHeader(reader);
  firstCode_ = reader.Short();
  entryCount_ = reader.Short();
  // A count of zero or less leaves the array empty, and a larger one is cut to the glyphs that the
  // data can fill.
  if (entryCount_ > 0)
    glyphIdArray_.resize(
        std::min<size_t>(static_cast<size_t>(entryCount_), reader.Remaining() / 2));
  for (uint16_t& glyph : glyphIdArray_) glyph = reader.UShort();
}

void FontFileCMapTrimmedMappingRecord::FillEncoding(FontFileSimpleEncoding& encoding) const {
  for (int64_t i = 0; i < static_cast<int64_t>(glyphIdArray_.size()); ++i) {
    // The first code is signed here. Entries that would land below 0 are skipped and the walk
    // stops at 256, which keeps the index inside the encoding.
    const int64_t code = int64_t{firstCode_} + i;
    if (code < 0) continue;
    if (code >= 256) break;
    if (encoding[static_cast<size_t>(code)] == 0)
      encoding[static_cast<size_t>(code)] = glyphIdArray_[static_cast<size_t>(i)];
  }
}

void FontFileCMapTrimmedMappingRecord::Write(FontTableWriter& writer) const {
  FontFileCMapShortFormatRecord::Write(writer);
  writer.Short(firstCode_);
  // The number of glyphs held is written and not entryCount_, which can be larger when the data
  // were short. The count thus agrees with the array behind it.
  writer.UShort(static_cast<uint32_t>(glyphIdArray_.size()));
  for (const uint16_t glyph : glyphIdArray_) writer.UShort(glyph);
}

int32_t FontFileCMapTrimmedMappingRecord::MapCode(uint32_t code) const {
  // The subtraction is done in 64 bits, so a code below the first one gives a negative index and
  // not a huge one. With first code 0x20, code 0x41 reads entry 33.
  const int64_t index = int64_t{code} - static_cast<uint16_t>(firstCode_);
  return index >= 0 && index < static_cast<int64_t>(glyphIdArray_.size())
             ? glyphIdArray_[static_cast<size_t>(index)]
             : 0;
}

// --- Formats 8, 10, 12, 13 ------------------------------------------------------------------

void FontFileCMapLongRecord::ReadHeader(FontTableReader& reader) {
  // A reserved word and the 32-bit length are passed over. The readers go by the data left and not
  // by this length, and Write works it out anew.
  reader.Skip(2);
  reader.Skip(4);
  language_ = reader.ULong();
}

void FontFileCMapLongRecord::Write(FontTableWriter& writer) const {
  FontFileCMapCustomFormatRecord::Write(writer);
  writer.UShort(0);
  writer.ULong(static_cast<uint32_t>(Size()));
  writer.ULong(language_);
}

std::vector<FontFileCMapGroup> FontFileCMapLongRecord::ReadGroups(FontTableReader& reader) {
  const size_t declared = reader.ULong();  // read before Remaining() is asked
  // A group is three 32-bit values, twelve bytes. With 120 bytes left, even a declared count of
  // 0xFFFFFFFF allocates only ten groups.
  const size_t count = std::min<size_t>(declared, reader.Remaining() / 12);
  std::vector<FontFileCMapGroup> groups(count);
  for (FontFileCMapGroup& group : groups) {
    group.StartCharCode = reader.ULong();
    group.EndCharCode = reader.ULong();
    group.GlyphID = reader.ULong();
  }
  return groups;
}

void FontFileCMapLongRecord::WriteGroups(FontTableWriter& writer,
                                         const std::vector<FontFileCMapGroup>& groups) {
  writer.ULong(static_cast<uint32_t>(groups.size()));
  for (const FontFileCMapGroup& group : groups) {
    writer.ULong(group.StartCharCode);
    writer.ULong(group.EndCharCode);
    writer.ULong(group.GlyphID);
  }
}

// The result points into the vector passed in and is null when no group holds the code. The groups
// must be in order, as ReadGroups keeps the order of the file.
const FontFileCMapGroup* FontFileCMapLongRecord::FindGroup(
    const std::vector<FontFileCMapGroup>& groups, uint32_t code) {
  // Groups are sorted by their start codes: the last group starting at or before the code.
  auto it =
      std::upper_bound(groups.begin(), groups.end(), code,
                       [](uint32_t c, const FontFileCMapGroup& g) { return c < g.StartCharCode; });
  // All groups start above the code, or there are none, so there is no group to step back to.
  if (it == groups.begin()) return nullptr;
  --it;
  // The code may fall in a gap. With groups 0x20 to 0x7E and 0xA0 to 0xFF, code 0x90 steps back to
  // the first group and fails this test.
  return code <= it->EndCharCode ? &*it : nullptr;
}

FontFileCMapMixedCoverageRecord::FontFileCMapMixedCoverageRecord(FontFilePlatformID platform,
                                                                 uint8_t encoding,
                                                                 FontTableReader& reader)
    : FontFileCMapLongRecord(platform, encoding) {
  ReadHeader(reader);
  // The 8192 bytes hold one bit for each 16-bit value. MapCode does not consult them; they are
  // kept so that Write can put them back before the groups.
  is32_.resize(8192);
  for (uint8_t& b : is32_) b = reader.Byte();
  groups_ = ReadGroups(reader);
}

void FontFileCMapMixedCoverageRecord::Write(FontTableWriter& writer) const {
  FontFileCMapLongRecord::Write(writer);
  writer.Bytes(is32_);
  WriteGroups(writer, groups_);
}

// Glyphs run on with the codes inside a group. For a group starting at 0x20 with glyph 3, code
// 0x41 gives 3 + 33 = 36. The result is cut to 16 bits.
int32_t FontFileCMapMixedCoverageRecord::MapCode(uint32_t code) const {
  const FontFileCMapGroup* group = FindGroup(groups_, code);
  return group ? static_cast<int32_t>((group->GlyphID + (code - group->StartCharCode)) & 0xFFFF)
               : 0;
}

FontFileCMapTrimmedArrayRecord::FontFileCMapTrimmedArrayRecord(FontFilePlatformID platform,
                                                               uint8_t encoding,
                                                               FontTableReader& reader)
    : FontFileCMapLongRecord(platform, encoding) {
  ReadHeader(reader);
  startCharacterCode_ = reader.ULong();
  const size_t declared = reader.ULong();  // read before Remaining() is asked
  // Each glyph takes two bytes, so the declared count is cut to half the bytes left. Write puts
  // out the resulting size and not the declared one.
  glyphs_.resize(std::min<size_t>(declared, reader.Remaining() / 2));
  for (uint16_t& glyph : glyphs_) glyph = reader.UShort();
}

void FontFileCMapTrimmedArrayRecord::Write(FontTableWriter& writer) const {
  FontFileCMapLongRecord::Write(writer);
  writer.ULong(startCharacterCode_);
  writer.ULong(static_cast<uint32_t>(glyphs_.size()));
  for (const uint16_t glyph : glyphs_) writer.UShort(glyph);
}

int32_t FontFileCMapTrimmedArrayRecord::MapCode(uint32_t code) const {
  // One run of codes has a plain array, so the distance from the start code is the index. Codes
  // before the run give a negative index and glyph 0.
  const int64_t index = int64_t{code} - startCharacterCode_;
  return index >= 0 && index < static_cast<int64_t>(glyphs_.size())
             ? glyphs_[static_cast<size_t>(index)]
             : 0;
}

FontFileCMapRangeMappingRecord::FontFileCMapRangeMappingRecord(FontFilePlatformID platform,
                                                               uint8_t encoding,
                                                               FontTableReader& reader)
    : FontFileCMapLongRecord(platform, encoding) {
  ReadHeader(reader);
  groups_ = ReadGroups(reader);
}

void FontFileCMapRangeMappingRecord::Write(FontTableWriter& writer) const {
  FontFileCMapLongRecord::Write(writer);
  WriteGroups(writer, groups_);
}

int32_t FontFileCMapSegmentedCoverageRecord::MapCode(uint32_t code) const {
  const FontFileCMapGroup* group = FindGroup(groups_, code);
  return group ? static_cast<int32_t>((group->GlyphID + (code - group->StartCharCode)) & 0xFFFF)
               : 0;
}

// Unlike segmented coverage, the position within the group is not added, so all codes of a group
// share one glyph.
int32_t FontFileCMapManyToOneRangeMappingRecord::MapCode(uint32_t code) const {
  const FontFileCMapGroup* group = FindGroup(groups_, code);
  return group ? static_cast<int32_t>(group->GlyphID & 0xFFFF) : 0;
}

// --- Format 14 ---------------------------------------------------------------------------

FontFileCMapUnicodeVariationSequenciesRecord::FontFileCMapUnicodeVariationSequenciesRecord(
    FontFilePlatformID platform, uint8_t encoding, FontTableReader& reader)
    : FontFileCMapCustomFormatRecord(platform, encoding) {
  // The offsets in the records count from the start of the subtable, which is two bytes back
  // because the format word has been read already.
  const size_t start = reader.Position() - 2;
  reader.Skip(4);
  const size_t declared = reader.ULong();  // read before Remaining() is asked
  const size_t count =
      std::min<size_t>(declared, reader.Remaining() / kVariationSelectorRecordSize);
  variationSelectorRecords_.resize(count);
  for (FontFileCMapUnicodeVariationSelectorRecord& record : variationSelectorRecords_) {
    record.VarSelector = reader.UInt24();
    const uint32_t defaultOffset = reader.ULong();
    const uint32_t nonDefaultOffset = reader.ULong();
    // Reading the two lists moves the reader elsewhere in the subtable. The place of the next
    // record is kept here and restored at the end of the loop body.
    const size_t next = reader.Position();
    // An offset of 0 means that the selector has no such list, which leaves the vector empty.
    if (defaultOffset != 0) {
      reader.SetPosition(start + defaultOffset);
      const size_t declared = reader.ULong();  // read before Remaining() is asked
      record.DefaultUVSTables.resize(
          std::min<size_t>(declared, reader.Remaining() / kDefaultUVSTableSize));
      for (DefaultUVSTable& range : record.DefaultUVSTables) {
        range.StartUnicodeValue = reader.UInt24();
        // The count is of further characters, so a start of 0x4E00 with 3 covers the four
        // characters 0x4E00 to 0x4E03.
        range.AdditionalCount = reader.Byte();
      }
    }
    if (nonDefaultOffset != 0) {
      reader.SetPosition(start + nonDefaultOffset);
      const size_t declared = reader.ULong();  // read before Remaining() is asked
      record.NonDefaultUVSTables.resize(
          std::min<size_t>(declared, reader.Remaining() / kNonDefaultUVSTableSize));
      for (NonDefaultUVSTable& mapping : record.NonDefaultUVSTables) {
        mapping.UnicodeValue = reader.UInt24();
        mapping.GlyphId = reader.UShort();
      }
    }
    reader.SetPosition(next);
  }
  // The jumps leave no useful position behind, so the reader is set to the end of the subtable as
  // Size() counts it from the lists read.
  reader.SetPosition(start + static_cast<size_t>(Size()));
}

// A list that is not empty takes a 4-byte count plus 4 bytes for each default range or 5 for each
// non-default mapping. Empty lists add nothing, because Write gives them offset 0 and no data.
int64_t FontFileCMapUnicodeVariationSequenciesRecord::Size() const {
  int64_t size = kHeaderLength + kVariationSelectorRecordSize *
                                     static_cast<int64_t>(variationSelectorRecords_.size());
  for (const auto& record : variationSelectorRecords_) {
    if (!record.DefaultUVSTables.empty())
      size += 4 + kDefaultUVSTableSize * static_cast<int64_t>(record.DefaultUVSTables.size());
    if (!record.NonDefaultUVSTables.empty())
      size += 4 + kNonDefaultUVSTableSize * static_cast<int64_t>(record.NonDefaultUVSTables.size());
  }
  return size;
}

// Writes only the fixed-size record. The given offset is where its lists will start, and the
// return value is the first byte behind them. From 21, two default ranges lead to 33, and three
// non-default mappings then lead to 52.
uint32_t FontFileCMapUnicodeVariationSelectorRecord::Write(FontTableWriter& writer,
                                                           uint32_t offset) const {
  writer.UInt24(VarSelector);
  if (DefaultUVSTables.empty()) {
    writer.ULong(0);
  } else {
    writer.ULong(offset);
    offset += 4 + 4 * static_cast<uint32_t>(DefaultUVSTables.size());
  }
  if (NonDefaultUVSTables.empty()) {
    writer.ULong(0);
  } else {
    writer.ULong(offset);
    offset += 4 + 5 * static_cast<uint32_t>(NonDefaultUVSTables.size());
  }
  return offset;
}

void FontFileCMapUnicodeVariationSequenciesRecord::Write(FontTableWriter& writer) const {
  FontFileCMapCustomFormatRecord::Write(writer);
  writer.ULong(static_cast<uint32_t>(Size()));
  writer.ULong(static_cast<uint32_t>(variationSelectorRecords_.size()));
  // The first list starts right behind the header and all the records.
  uint32_t offset = kHeaderLength + kVariationSelectorRecordSize *
                                        static_cast<uint32_t>(variationSelectorRecords_.size());
  for (const auto& record : variationSelectorRecords_) offset = record.Write(writer, offset);
  // This second pass must write the lists in the order in which the offsets were handed out:
  // record by record, default before non-default, with empty ones left out. Otherwise the offsets
  // would point to the wrong data.
  for (const auto& record : variationSelectorRecords_) {
    if (!record.DefaultUVSTables.empty()) {
      writer.ULong(static_cast<uint32_t>(record.DefaultUVSTables.size()));
      for (const DefaultUVSTable& range : record.DefaultUVSTables) {
        writer.UInt24(range.StartUnicodeValue);
        writer.Byte(range.AdditionalCount);
      }
    }
    if (!record.NonDefaultUVSTables.empty()) {
      writer.ULong(static_cast<uint32_t>(record.NonDefaultUVSTables.size()));
      for (const NonDefaultUVSTable& mapping : record.NonDefaultUVSTables) {
        writer.UInt24(mapping.UnicodeValue);
        writer.UShort(mapping.GlyphId);
      }
    }
  }
}

// --- Table -------------------------------------------------------------------------------

FontFileCMapTable::FontFileCMapTable(std::vector<uint8_t> data)
    : FontFileBinaryTable(std::move(data)) {
  name_ = Tag();
  FontTableReader r(data_);
  version_ = r.Short();
  const int16_t count = r.Short();
  // The directory is read only as far as whole 8-byte entries remain. A negative count reads none.
  for (int32_t i = 0; i < count && r.Remaining() >= 8; ++i) {
    const auto platform = static_cast<FontFilePlatformID>(r.UShort() & 0xFF);
    const auto encoding = static_cast<uint8_t>(r.UShort());
    const uint32_t offset = r.ULong();
    // Two entries with the same offset become two separate records, and each is later written with
    // data of its own.
    if (auto record = FontFileCMapCustomFormatRecord::Read(platform, encoding, data_, offset))
      cmapTables_.push_back(std::move(record));
  }
}

FontFileCMapTable::FontFileCMapTable(std::unique_ptr<FontFileCMapSegmentMappingRecord> record) {
  name_ = Tag();
  cmapTables_.push_back(std::move(record));
  // The table starts without file data, so it has to be written from the record.
  needWrite_ = true;
}

std::unique_ptr<FontFileCMapTable> FontFileCMapTable::CreateFromCharset(
    const std::unordered_map<uint16_t, uint16_t>& charset) {
  return std::make_unique<FontFileCMapTable>(
      FontFileCMapSegmentMappingRecord::CreateFromCharset(charset));
}

// Returns a format 4 record for the Microsoft platform, with encoding 0 for symbolic fonts and 1
// for others, building one if none fits. The table owns it, so the pointer lasts only as long as
// the record stays in the table.
FontFileCMapSegmentMappingRecord* FontFileCMapTable::Validate(bool skipEncodingValidation,
                                                              bool isSymbolic) {
  const uint8_t wanted = isSymbolic ? 0 : 1;
  for (const auto& record : cmapTables_) {
    if (record->GetFormat() != 4 || record->PlatformId() != FontFilePlatformID::Microsoft ||
        (!skipEncodingValidation && record->EncodingId() != wanted))
      continue;
    auto* segments = static_cast<FontFileCMapSegmentMappingRecord*>(record.get());
    // Writing is needed only if the segments had to be put in order; a subtable that was already
    // sorted is left as it is.
    needWrite_ = segments->Validate();
    return segments;
  }
  const FontFileCMapCustomFormatRecord* last6 = nullptr;
  const FontFileCMapCustomFormatRecord* last0 = nullptr;
  const FontFileCMapCustomFormatRecord* last4 = nullptr;
  // No record fits, so a source is looked for among all platforms. When a format occurs more than
  // once, the last record of that format is used.
  for (const auto& record : cmapTables_) {
    if (record->GetFormat() == 6) last6 = record.get();
    if (record->GetFormat() == 0) last0 = record.get();
    if (record->GetFormat() == 4) last4 = record.get();
  }
  std::unique_ptr<FontFileCMapSegmentMappingRecord> built;
  // Format 6 is preferred, then format 0, then a format 4 record with another platform or
  // encoding. If there is none of them, the default maps nothing.
  if (last6)
    built = FontFileCMapSegmentMappingRecord::CreateFromTrimmedMapping(
        wanted, *static_cast<const FontFileCMapTrimmedMappingRecord*>(last6));
  else if (last0)
    built = FontFileCMapSegmentMappingRecord::CreateFromByteEncoding(
        wanted, *static_cast<const FontFileCMapByteEncodingRecord*>(last0));
  else if (last4)
    built = FontFileCMapSegmentMappingRecord::CreateFromSegmentMapping(
        wanted, *static_cast<const FontFileCMapSegmentMappingRecord*>(last4));
  else
    built = FontFileCMapSegmentMappingRecord::CreateDefault(wanted);
  FontFileCMapSegmentMappingRecord* result = built.get();
  // The sources belong to this list, so it may be cleared only after the new record has been built
  // from them. The new record then becomes the only subtable.
  cmapTables_.clear();
  cmapTables_.push_back(std::move(built));
  needWrite_ = true;
  // The stored glyphs came from the subtables just removed.
  mappedGlyphCache_.clear();
  return result;
}

void FontFileCMapTable::PopulateEncoding(FontFileSimpleEncoding& encoding) const {
  // Zero marks an entry as free for FillEncoding, so the array has to be cleared before the first
  // record.
  encoding.fill(0);
  // Format 4 records go first because FillEncoding does not replace entries already set. The other
  // formats only fill the gaps that are left. Records with another encoding ID take no part.
  for (const auto& record : cmapTables_)
    if (record->EncodingId() == 0 && record->GetFormat() == 4) record->FillEncoding(encoding);
  for (const auto& record : cmapTables_)
    if (record->EncodingId() == 0 && record->GetFormat() != 4) record->FillEncoding(encoding);
}

int32_t FontFileCMapTable::MapCode(uint32_t code) {
  // Only 16-bit codes are looked up, so 0x10041 gives the glyph of 0x41.
  code &= 0xFFFF;
  // The cache is created on the first lookup. In it, -1 means not looked up yet, and 0 means
  // looked up without finding a glyph, so failed searches are not repeated.
  if (mappedGlyphCache_.empty()) mappedGlyphCache_.assign(65536, -1);
  int32_t& cached = mappedGlyphCache_[code];
  if (cached >= 0) return cached;
  cached = 0;
  // The first record in table order that gives a glyph other than 0 wins.
  for (const auto& record : cmapTables_)
    if (const int32_t glyph = record->MapCode(code); glyph != 0) {
      cached = glyph;
      break;
    }
  return cached;
}

std::vector<int32_t> FontFileCMapTable::MapCodes(core::StringView text) {
  std::vector<int32_t> glyphs;
  glyphs.reserve(text.size());
  // The result has one glyph for each UTF-16 unit, so its indexes match those of the text. A
  // surrogate pair is looked up as two separate codes.
  for (const char16_t unit : text) glyphs.push_back(MapCode(unit));
  return glyphs;
}

void FontFileCMapTable::DoApplyChanges() {
  FontTableWriter w(data_);
  w.Short(version_);
  w.UShort(static_cast<uint32_t>(cmapTables_.size()));
  // The first subtable follows the 4-byte header and the 8-byte directory entries. With two
  // records it starts at 20, and if its Size() is 262 the second starts at 282.
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(cmapTables_.size());
  for (const auto& record : cmapTables_) {
    w.UShort(static_cast<uint32_t>(record->PlatformId()));
    w.UShort(record->EncodingId());
    w.ULong(offset);
    offset += static_cast<uint32_t>(record->Size());
  }
  // The records must follow in directory order, and each must write exactly Size() bytes, or the
  // offsets of those behind it would be wrong.
  for (const auto& record : cmapTables_) record->Write(w);
}

}  // namespace qv::pdf
