// sfnt table directories and collection headers.
#include "pdf/fonts/sfnt_directory.h"

#include <algorithm>
#include <cctype>

namespace qv::pdf {

// Reads the table directory of a font face and the face list of a collection, and writes a font
// file from separate tables. The big-endian readers return 0 past the end, so the parsing code
// checks bounds itself wherever a real 0 must be told from missing data. ReadSfntCollection gives
// the offsets that ReadSfntDirectory takes as its start. WriteSfntFile sorts the tables, fills the
// directory while it appends their data, and settles the whole-file checksum last.
uint32_t SfntU32(std::span<const uint8_t> data, uint64_t at) {
  if (at + 4 > data.size()) return 0;
  return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
         data[at + 3];
}

uint16_t SfntU16(std::span<const uint8_t> data, uint64_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
}

// The first record wins when a tag occurs twice. The pointer refers into Records and lasts only as
// long as that vector is unchanged.
const SfntTableRecord* SfntDirectory::Find(std::string_view tag) const {
  for (const SfntTableRecord& record : Records)
    if (record.Tag == tag) return &record;
  return nullptr;
}

SfntDirectory ReadSfntDirectory(std::span<const uint8_t> data, uint32_t offset) {
  SfntDirectory directory;
  const uint64_t start = offset;
  if (start + 6 > data.size()) return directory;
  directory.Version = SfntU32(data, start);
  directory.DeclaredCount = SfntU16(data, start + 4);
  directory.Records.reserve(directory.DeclaredCount);
  for (uint32_t i = 0; i < directory.DeclaredCount; ++i) {
    // Records start after the 12-byte header and take 16 bytes each. The 64-bit sum cannot wrap
    // even for an offset near the 32-bit limit.
    const uint64_t at = start + 12 + 16 * uint64_t{i};
    // Returns with Complete still false and the records read so far.
    if (at + 16 > data.size()) return directory;
    SfntTableRecord record;
    record.Tag.assign(reinterpret_cast<const char*>(data.data() + at), 4);
    record.Checksum = SfntU32(data, at + 4);
    record.Offset = SfntU32(data, at + 8);
    record.Length = SfntU32(data, at + 12);
    directory.Records.push_back(std::move(record));
  }
  directory.Complete = true;
  return directory;
}

// For 10 tables the largest power of two is 8: EntrySelector is 3, SearchRange 16 * 8 = 128 and
// RangeShift 160 - 128 = 32.
SfntSearchFields SfntSearchFieldsOf(uint16_t count) {
  SfntSearchFields fields;
  if (count == 0) return fields;
  while (count >> (fields.EntrySelector + 1)) ++fields.EntrySelector;
  fields.SearchRange = static_cast<uint16_t>(16u << fields.EntrySelector);
  fields.RangeShift = static_cast<uint16_t>(16u * count - fields.SearchRange);
  return fields;
}

uint32_t SfntChecksum(std::span<const uint8_t> bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t word = 0;
    // The bytes 01 02 03 04 05 give the words 0x01020304 and 0x05000000, so the sum is 0x06020304.
    // Overflow wraps modulo 2^32.
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < bytes.size() ? bytes[i + k] : 0);
    sum += word;
  }
  return sum;
}

bool ReadSfntCollection(std::span<const uint8_t> data, SfntCollection& collection) {
  collection = {};
  if (data.size() < 12 || SfntU32(data, 0) != kSfntCollectionTag) return false;
  collection.Version = SfntU32(data, 4);
  const uint32_t count = SfntU32(data, 8);
  // Dividing the space left avoids the overflow that 4 * count could have; the size check above
  // keeps the subtraction from wrapping. On this failure Version is already set but FaceOffsets is
  // empty.
  if (count > (data.size() - 12) / 4) return false;
  collection.FaceOffsets.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    collection.FaceOffsets.push_back(SfntU32(data, 12 + 4 * uint64_t{i}));
  return true;
}

namespace {

bool SfntTagBefore(const SfntTableData& a, const SfntTableData& b) {
  for (size_t i = 0; i < std::min(a.Tag.size(), b.Tag.size()); ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a.Tag[i]));
    const int y = std::tolower(static_cast<unsigned char>(b.Tag[i]));
    if (x != y) return x < y;
  }
  return a.Tag.size() < b.Tag.size();
}

void SfntPut32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + size_t(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

}  // namespace

std::vector<uint8_t> WriteSfntFile(uint32_t version, std::vector<SfntTableData> tables) {
  std::stable_sort(tables.begin(), tables.end(), SfntTagBefore);
  const size_t count = tables.size();
  const SfntSearchFields search = SfntSearchFieldsOf(static_cast<uint16_t>(count));
  // The directory gets its full size first, so each table's offset is simply the size of out when
  // its turn comes.
  std::vector<uint8_t> out(12 + 16 * count, 0);
  SfntPut32(out, 0, version);
  out[4] = uint8_t(count >> 8), out[5] = uint8_t(count);
  out[6] = uint8_t(search.SearchRange >> 8), out[7] = uint8_t(search.SearchRange);
  out[8] = uint8_t(search.EntrySelector >> 8), out[9] = uint8_t(search.EntrySelector);
  out[10] = uint8_t(search.RangeShift >> 8), out[11] = uint8_t(search.RangeShift);
  size_t adjustmentAt = 0;
  for (size_t i = 0; i < count; ++i) {
    const SfntTableData& t = tables[i];
    const size_t entry = 12 + 16 * i, offset = out.size();
    for (size_t c = 0; c < 4; ++c) out[entry + c] = c < t.Tag.size() ? uint8_t(t.Tag[c]) : ' ';
    if (t.Data.empty()) {
      out.insert(out.end(), 4, 0);
    } else {
      out.insert(out.end(), t.Data.begin(), t.Data.end());
      // Rounds up to a multiple of four, for example 10 bytes to 12. The directory is a multiple
      // of four too, so every table starts aligned.
      out.resize((out.size() + 3) / 4 * 4, 0);
    }
    const bool head = t.Tag == "head" && t.Data.size() >= 12;
    // The field must be zero before the checksum below is taken; the copy in out is changed, not
    // the caller's bytes.
    if (head) {
      adjustmentAt = offset + 8;
      SfntPut32(out, adjustmentAt, 0);
    }
    // The length is stored without the padding, though the checksum covers it; zeros do not alter
    // the sum.
    const size_t length = t.Data.empty() ? 4 : t.Data.size();
    SfntPut32(out, entry + 4,
              SfntChecksum(std::span<const uint8_t>(out).subspan(offset, out.size() - offset)));
    SfntPut32(out, entry + 8, uint32_t(offset));
    SfntPut32(out, entry + 12, uint32_t(length));
  }
  // Must come after every directory entry is written, since the sum covers the whole file. 0 means
  // no head table was seen, as no table can start inside the header.
  if (adjustmentAt != 0) SfntPut32(out, adjustmentAt, 0xB1B0AFBAu - SfntChecksum(out));
  return out;
}

}  // namespace qv::pdf
