// sfnt table directories and collection headers.
#include "pdf/fonts/sfnt_directory.h"

namespace qv::pdf {

uint32_t SfntU32(std::span<const uint8_t> data, uint64_t at) {
  if (at + 4 > data.size()) return 0;
  return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
         data[at + 3];
}

uint16_t SfntU16(std::span<const uint8_t> data, uint64_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
}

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
    const uint64_t at = start + 12 + 16 * uint64_t{i};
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
  if (count > (data.size() - 12) / 4) return false;
  collection.FaceOffsets.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    collection.FaceOffsets.push_back(SfntU32(data, 12 + 4 * uint64_t{i}));
  return true;
}

}  // namespace qv::pdf
