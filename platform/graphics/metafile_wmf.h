// Windows metafiles (WMF): the record model, reading and writing the bits with or without
// the placeable (Aldus) header, and the record functions the converters know.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <span>
#include <vector>

#include "platform/graphics/metafile_records.h"

namespace qv::platform::graphics {

// Record functions (the RecordFunction word of a WMF record).
namespace wmf {
inline constexpr uint16_t kEof = 0x0000;
inline constexpr uint16_t kSaveDc = 0x001E;
inline constexpr uint16_t kCreatePalette = 0x00F7;
inline constexpr uint16_t kSetBkMode = 0x0102;
inline constexpr uint16_t kSetMapMode = 0x0103;
inline constexpr uint16_t kSetRop2 = 0x0104;
inline constexpr uint16_t kSetPolyFillMode = 0x0106;
inline constexpr uint16_t kSetStretchBltMode = 0x0107;
inline constexpr uint16_t kRestoreDc = 0x0127;
inline constexpr uint16_t kSelectObject = 0x012D;
inline constexpr uint16_t kSetTextAlign = 0x012E;
inline constexpr uint16_t kDibCreatePatternBrush = 0x0142;
inline constexpr uint16_t kDeleteObject = 0x01F0;
inline constexpr uint16_t kCreatePatternBrush = 0x01F9;
inline constexpr uint16_t kSetBkColor = 0x0201;
inline constexpr uint16_t kSetTextColor = 0x0209;
inline constexpr uint16_t kSetWindowOrg = 0x020B;
inline constexpr uint16_t kSetWindowExt = 0x020C;
inline constexpr uint16_t kSetViewportOrg = 0x020D;
inline constexpr uint16_t kSetViewportExt = 0x020E;
inline constexpr uint16_t kLineTo = 0x0213;
inline constexpr uint16_t kMoveTo = 0x0214;
inline constexpr uint16_t kCreatePenIndirect = 0x02FA;
inline constexpr uint16_t kCreateFontIndirect = 0x02FB;
inline constexpr uint16_t kCreateBrushIndirect = 0x02FC;
inline constexpr uint16_t kPolygon = 0x0324;
inline constexpr uint16_t kPolyline = 0x0325;
inline constexpr uint16_t kEllipse = 0x0418;
inline constexpr uint16_t kRectangle = 0x041B;
inline constexpr uint16_t kPolyPolygon = 0x0538;
inline constexpr uint16_t kRoundRect = 0x061C;
inline constexpr uint16_t kEscape = 0x0626;
inline constexpr uint16_t kCreateRegion = 0x06FF;
inline constexpr uint16_t kStretchDib = 0x0F43;

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// True for the functions that add an object to the metafile's object table (each takes
// the lowest free index).
bool CreatesObject(uint16_t function);
}  // namespace wmf

// The object table of a WMF: every new object takes the lowest free index.
class WmfObjectTable {
 public:
  uint32_t Add();
  // False when the index is not in use.
  bool Remove(uint32_t index);
  bool InUse(uint32_t index) const { return index < used_.size() && used_[index]; }
  // One more than the highest index ever used.
  uint32_t Size() const { return static_cast<uint32_t>(used_.size()); }

 private:
  std::vector<bool> used_;
  std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<>> free_;
};

// One record: its function and its parameter bytes (an even number), without the
// six-byte size and function prefix.
struct WmfRecord {
  uint16_t Function = 0;
  std::vector<uint8_t> Params;
};

// The META_HEADER record. Size and MaxRecord are what the file said; Write computes
// them again.
struct WmfHeader {
  uint16_t Type = 1;  // 1 in memory, 2 on disk
  uint16_t Version = 0x0300;
  uint32_t SizeInWords = 0;
  uint16_t NumberOfObjects = 0;
  uint32_t MaxRecord = 0;
  uint16_t NumberOfMembers = 0;
};

// The placeable (Aldus) header that WMF files on disk often begin with: the picture's
// bounding box in logical units and how many of them make an inch.
struct WmfPlaceableHeader {
  RectL BoundingBox;  // 16-bit values in the file
  uint16_t Inch = 1440;
  uint16_t Hwmf = 0;
  uint32_t Reserved = 0;
  uint16_t Checksum = 0;  // as read; Write stores ComputeChecksum()

  // XOR of the ten 16-bit words before the checksum.
  uint16_t ComputeChecksum() const;
  bool ChecksumValid() const { return Checksum == ComputeChecksum(); }
};

// A WMF picture as a list of records. Reading validates every record against the bytes
// (sizes, the header's size, the end record) and throws MetafileException otherwise.
class WmfMetafile {
 public:
  WmfMetafile() = default;

  // The bits of a metafile, with or without a placeable header before them. Bytes after
  // the size the header declares are ignored.
  static WmfMetafile Read(std::span<const uint8_t> data);
  // Only the plain bits (no placeable header), as a memory metafile holds them.
  static WmfMetafile ReadBits(std::span<const uint8_t> data);
  // A quick check of the first bytes: the placeable key, or a plausible META_HEADER.
  static bool HasWmfSignature(std::span<const uint8_t> data);

  // The placeable header (when there is one) and the bits.
  std::vector<uint8_t> Write() const;
  // The bits alone.
  std::vector<uint8_t> WriteBits() const;

  const WmfHeader& Header() const { return header_; }
  WmfHeader& Header() { return header_; }
  const std::optional<WmfPlaceableHeader>& Placeable() const { return placeable_; }
  void SetPlaceable(std::optional<WmfPlaceableHeader> placeable) { placeable_ = placeable; }

  // The records between the header and the end record (which is implied).
  const std::vector<WmfRecord>& Records() const { return records_; }
  std::vector<WmfRecord>& Records() { return records_; }
  // Appends a record; an odd number of parameter bytes gets a zero byte.
  void AddRecord(uint16_t function, std::vector<uint8_t> params);

  // The first window origin, window extent and mapping mode the records set.
  std::optional<PointL> WindowOrigin() const;
  std::optional<SizeL> WindowExtent() const;
  std::optional<MapMode> FirstMapMode() const;

 private:
  WmfHeader header_;
  std::optional<WmfPlaceableHeader> placeable_;
  std::vector<WmfRecord> records_;
};

}  // namespace qv::platform::graphics
