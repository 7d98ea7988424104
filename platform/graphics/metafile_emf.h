// Enhanced metafiles (EMF): the record model, reading and writing the bits, the header
// with its bounds, frame and reference device, and the record types the converters know.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/metafile_records.h"

namespace qv::platform::graphics {

// Record types (the Type field of an EMF record).
namespace emf {
inline constexpr uint32_t kHeader = 1;
inline constexpr uint32_t kPolygon = 3;
inline constexpr uint32_t kPolyline = 4;
inline constexpr uint32_t kPolyPolygon = 8;
inline constexpr uint32_t kSetWindowExtEx = 9;
inline constexpr uint32_t kSetWindowOrgEx = 10;
inline constexpr uint32_t kSetViewportExtEx = 11;
inline constexpr uint32_t kSetViewportOrgEx = 12;
inline constexpr uint32_t kEof = 14;
inline constexpr uint32_t kSetMapMode = 17;
inline constexpr uint32_t kSetBkMode = 18;
inline constexpr uint32_t kSetPolyFillMode = 19;
inline constexpr uint32_t kSetRop2 = 20;
inline constexpr uint32_t kSetStretchBltMode = 21;
inline constexpr uint32_t kSetTextAlign = 22;
inline constexpr uint32_t kSetTextColor = 24;
inline constexpr uint32_t kSetBkColor = 25;
inline constexpr uint32_t kMoveToEx = 27;
inline constexpr uint32_t kIntersectClipRect = 30;
inline constexpr uint32_t kSaveDc = 33;
inline constexpr uint32_t kRestoreDc = 34;
inline constexpr uint32_t kSelectObject = 37;
inline constexpr uint32_t kCreatePen = 38;
inline constexpr uint32_t kCreateBrushIndirect = 39;
inline constexpr uint32_t kDeleteObject = 40;
inline constexpr uint32_t kEllipse = 42;
inline constexpr uint32_t kRectangle = 43;
inline constexpr uint32_t kRoundRect = 44;
inline constexpr uint32_t kLineTo = 54;
inline constexpr uint32_t kBeginPath = 59;
inline constexpr uint32_t kEndPath = 60;
inline constexpr uint32_t kSelectClipPath = 67;
inline constexpr uint32_t kGdiComment = 70;
inline constexpr uint32_t kStretchDiBits = 81;
inline constexpr uint32_t kExtCreateFontIndirectW = 82;
inline constexpr uint32_t kExtTextOutW = 84;
inline constexpr uint32_t kPolygon16 = 86;
inline constexpr uint32_t kPolyline16 = 87;
inline constexpr uint32_t kPolyPolygon16 = 91;
inline constexpr uint32_t kExtCreatePen = 95;
inline constexpr uint32_t kAlphaBlend = 114;

inline constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
// Object indexes with this bit set name stock objects.
inline constexpr uint32_t kStockObjectFlag = 0x80000000;
}  // namespace emf

// One record: its type and its bytes after the eight-byte type and size prefix (a
// multiple of four).
struct EmfRecord {
  uint32_t Type = 0;
  std::vector<uint8_t> Params;
};

// The EMR_HEADER record. Bytes and Records are what the file said; Write computes them
// again, and Handles too when the records need more.
struct EmfHeader {
  RectL Bounds{0, 0, -1, -1};  // device units of the reference device, inclusive
  RectL Frame;                 // hundredths of a millimetre; the size is Right - Left
  uint32_t Version = 0x00010000;
  uint32_t Bytes = 0;
  uint32_t Records = 0;
  uint16_t Handles = 1;  // the object table's size; index 0 is the metafile itself
  uint32_t PaletteEntries = 0;
  SizeL Device{1920, 1080};     // reference device in pixels
  SizeL Millimeters{508, 286};  // and in millimetres
  // The reference device in micrometres (header extension 2); 0, 0 when absent.
  SizeL Micrometers{508000, 285750};
  // The description: UTF-16 text as stored, including its NUL separators.
  core::String Description;
  std::vector<uint8_t> PixelFormat;  // a PIXELFORMATDESCRIPTOR; empty when none
  bool OpenGL = false;

  // Pixels per inch of the reference device (from micrometres when present); 96 when
  // the header gives no usable size.
  double DpiX() const;
  double DpiY() const;
};

// An EMF picture as a list of records. Reading validates every record against the bytes
// (sizes, the header's offsets and counts, the end record) and throws MetafileException
// otherwise.
class EmfMetafile {
 public:
  // An empty picture against a reference device of 96 pixels per inch.
  EmfMetafile() = default;
  // An empty picture of `width` x `height` pixels at `dpi`: the reference device takes
  // that resolution, the frame is the pixel rectangle in hundredths of a millimetre.
  static EmfMetafile CreateWithPixelFrame(int32_t width, int32_t height, double dpi = 96);

  // Bytes after the size the header declares are ignored.
  static EmfMetafile Read(std::span<const uint8_t> data);
  // A quick check: an EMR_HEADER with the " EMF" signature.
  static bool HasEmfSignature(std::span<const uint8_t> data);

  std::vector<uint8_t> Write() const;

  const EmfHeader& Header() const { return header_; }
  EmfHeader& Header() { return header_; }

  // The records between the header and the end record.
  const std::vector<EmfRecord>& Records() const { return records_; }
  std::vector<EmfRecord>& Records() { return records_; }
  // Appends a record; parameter bytes are padded with zeros to a multiple of four.
  void AddRecord(uint32_t type, std::vector<uint8_t> params);

  // The palette of the end record: LOGPALETTEENTRY values, four bytes each.
  const std::vector<uint8_t>& Palette() const { return palette_; }
  void SetPalette(std::vector<uint8_t> entries) { palette_ = std::move(entries); }

  // The first window extent and origin the records set.
  std::optional<SizeL> WindowExtent() const;
  std::optional<PointL> WindowOrigin() const;

  // The frame's size in pixels of the reference device.
  SizeL FrameSizeInPixels() const;

 private:
  EmfHeader header_;
  std::vector<EmfRecord> records_;
  std::vector<uint8_t> palette_;
};

// The placement of an EMR_STRETCHDIBITS record: destination and source rectangles in
// logical units and bitmap pixels, the colour usage (0 = RGB colours, 1 = palette
// indexes) and the raster operation (SRCCOPY by default).
struct StretchDiBitsPlacement {
  int32_t XDest = 0, YDest = 0, CxDest = 0, CyDest = 0;
  int32_t XSrc = 0, YSrc = 0, CxSrc = 0, CySrc = 0;
  uint32_t Usage = 0;
  uint32_t Rop = 0x00CC0020;
};
EmfRecord MakeStretchDiBits(const StretchDiBitsPlacement& placement,
                            std::span<const uint8_t> bitmapInfo, std::span<const uint8_t> bits);

// An EMR_STRETCHDIBITS record that draws a device-independent bitmap (BITMAPINFO and
// pixel bits) stretched into `dest` (logical units), from the whole source bitmap of
// `sourceWidth` x `sourceHeight`, with the raster operation `rop` (SRCCOPY by default).
EmfRecord MakeStretchDiBits(const RectL& dest, int32_t sourceWidth, int32_t sourceHeight,
                            std::span<const uint8_t> bitmapInfo, std::span<const uint8_t> bits,
                            uint32_t rop = 0x00CC0020);

}  // namespace qv::platform::graphics
