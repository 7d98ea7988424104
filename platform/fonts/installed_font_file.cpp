// Installed font files read whole; faces of collections taken out.
#include "platform/fonts/installed_font_file.h"

#include <fstream>
#include <iterator>

namespace qv::platform::fonts {

namespace {

// Gives 0 when the four bytes do not all lie inside the data.
uint32_t InstalledBig32(std::span<const uint8_t> data, size_t offset) {
  if (offset + 4 > data.size()) return 0;
  return uint32_t{data[offset]} << 24 | uint32_t{data[offset + 1]} << 16 |
         uint32_t{data[offset + 2]} << 8 | data[offset + 3];
}

uint16_t InstalledBig16(std::span<const uint8_t> data, size_t offset) {
  if (offset + 2 > data.size()) return 0;
  return static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]);
}

// Unchecked: the caller makes sure that four bytes exist at `offset`.
void InstalledPut32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::vector<uint8_t> ExtractCollectionFace(std::span<const uint8_t> collection, int32_t index) {
  if (collection.size() < 12 || InstalledBig32(collection, 0) != 0x74746366)  // "ttcf"
    return {};
  const uint32_t count = InstalledBig32(collection, 8);
  if (index < 0 || static_cast<uint32_t>(index) >= count) return {};
  // The header's 12 bytes are followed by one 4-byte offset per face, so face 2 is looked up at
  // byte 20.
  const size_t face = InstalledBig32(collection, 12 + 4 * static_cast<size_t>(index));
  const uint16_t tables = InstalledBig16(collection, face + 4);
  // An sfnt directory is 12 bytes and 16 more per table: 172 bytes for 10 tables.
  const size_t directory = 12 + 16 * size_t{tables};
  if (face + directory > collection.size()) return {};
  // Copying the directory whole keeps each table's tag, checksum and length; only the offsets need
  // rewriting, as they count from the start of the collection.
  std::vector<uint8_t> out(collection.begin() + static_cast<std::ptrdiff_t>(face),
                           collection.begin() + static_cast<std::ptrdiff_t>(face + directory));
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = face + 12 + 16 * i;
    const size_t offset = InstalledBig32(collection, record + 8);
    const size_t length = InstalledBig32(collection, record + 12);
    if (offset > collection.size() || length > collection.size() - offset) return {};
    // Must come before the insert: the current end of `out` is where this table will start. With
    // 10 tables the first lands at 172.
    InstalledPut32(out, 12 + 16 * i + 8, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), collection.begin() + static_cast<std::ptrdiff_t>(offset),
               collection.begin() + static_cast<std::ptrdiff_t>(offset + length));
    // Pads with zeros to a multiple of four, say 173 to 176, so the next table starts aligned. The
    // directory keeps the unpadded length.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

bool ReadInstalledFontFile(const core::String& family, bool bold, bool italic,
                           InstalledFontFile& file) {
  // Fills in the location first, so it may be set even when reading the file then fails.
  if (!ResolveInstalledFace(family, bold, italic, file.Location)) return false;
  std::ifstream in(file.Location.File, std::ios::binary);
  if (!in) return false;
  // One read of the whole file (a character-by-character copy costs seconds for the
  // large collections).
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg answers -1 on failure, which must not become a vector size.
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return false;
  // A collection's offsets count from the start of the whole file, so the chosen face is rebuilt
  // as a program of its own; any other file is passed on unchanged.
  if (bytes.size() >= 4 && InstalledBig32(bytes, 0) == 0x74746366) {
    file.Data = ExtractCollectionFace(bytes, file.Location.Index);
    return !file.Data.empty();
  }
  file.Data = std::move(bytes);
  return !file.Data.empty();
}

}  // namespace qv::platform::fonts
