// The container of TrueType and OpenType programs (sfnt): the table directory of one face
// and the faces of a collection ("ttcf"), and the search fields and checksums a written
// directory carries. The PDF engine's font files, the export writer's
// TrueType engine and the report export's font files read their directories here, each
// deciding what a damaged directory means for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pdf {

inline constexpr uint32_t kSfntTrueTypeVersion = 0x00010000u;
inline constexpr uint32_t kSfntOpenTypeVersion = 0x4F54544Fu;  // "OTTO"
inline constexpr uint32_t kSfntCollectionTag = 0x74746366u;    // "ttcf"

// One record of a table directory, as stored.
struct SfntTableRecord {
  std::string Tag;  // four characters
  uint32_t Checksum = 0;
  uint32_t Offset = 0;
  uint32_t Length = 0;
  // Whether the table's bytes lie inside the data the directory was read from.
  bool Fits(size_t dataSize) const { return uint64_t{Offset} + Length <= dataSize; }
};

// The directory of one face: its version, the number of tables it declares and the records
// that lie inside the data, in stored order.
struct SfntDirectory {
  uint32_t Version = 0;
  uint16_t DeclaredCount = 0;
  std::vector<SfntTableRecord> Records;
  // False when the header or the records ran past the data (the records that fit stay).
  bool Complete = false;
  const SfntTableRecord* Find(std::string_view tag) const;
};

// The directory at `offset` of the data (a face of a collection, or 0 for a single font).
SfntDirectory ReadSfntDirectory(std::span<const uint8_t> data, uint32_t offset = 0);

// A collection's header: its version and the offsets of its faces. False when the data do
// not start with "ttcf", or the offsets run past the data.
struct SfntCollection {
  uint32_t Version = 0;
  std::vector<uint32_t> FaceOffsets;
};
bool ReadSfntCollection(std::span<const uint8_t> data, SfntCollection& collection);

// The search fields of the header of a directory of `count` tables (all 0 for none):
// 16 times the largest power of two not above the count, its exponent, and the rest.
struct SfntSearchFields {
  uint16_t SearchRange = 0;
  uint16_t EntrySelector = 0;
  uint16_t RangeShift = 0;
};
SfntSearchFields SfntSearchFieldsOf(uint16_t count);
// A table's checksum: its big-endian 32-bit words summed, a last partial word padded with
// zeros.
uint32_t SfntChecksum(std::span<const uint8_t> bytes);

// One table of a font file to write: its tag and its bytes (viewed, not owned).
struct SfntTableData {
  std::string Tag;
  std::span<const uint8_t> Data;
};
// A font file of the tables, laid out once for every writer: the directory sorted by tag
// without regard to case (ties keep their order), the data in the same order, each table
// padded with zeros to four bytes (an empty one is four zero bytes of length 4), the
// checksums of the data (the head table's with its checkSumAdjustment counted as 0), and
// that field set so the whole file sums to 0xB1B0AFBA.
std::vector<uint8_t> WriteSfntFile(uint32_t version, std::vector<SfntTableData> tables);

// The big-endian value at `at`, or 0 past the end of the data.
uint32_t SfntU32(std::span<const uint8_t> data, uint64_t at);
uint16_t SfntU16(std::span<const uint8_t> data, uint64_t at);

}  // namespace qv::pdf
