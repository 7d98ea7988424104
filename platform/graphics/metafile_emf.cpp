// Reading and writing EMF bits.
#include "platform/graphics/metafile_emf.h"
#include "core/byte_order.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace qv::platform::graphics {
namespace {

// Turns EMF bits into a header, a list of records and a palette, and writes them back. Read takes
// the header fields in file order, seeks to the description and pixel format, then walks the
// records up to the end record. Write computes sizes, counts and offsets again instead of
// repeating what a file declared, so records may be edited freely in between. Records keep their
// parameters without the eight-byte type and size prefix, while offsets inside a record count from
// its start, so code here converts between the two by 8.
constexpr uint32_t kBaseHeaderSize = 88;
constexpr uint32_t kHeaderExtension1Size = 100;
constexpr uint32_t kHeaderExtension2Size = 108;

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8 and 0 stays 0.
uint32_t PaddedSize(size_t n) {
  return static_cast<uint32_t>((n + 3) & ~size_t{3});
}

// Tells whether a record's first parameter is an index into the object table. Write needs this to
// make the handle count cover the highest index; a creating type left out here would not be
// counted.
bool CreatesObject(uint32_t type) {
  switch (type) {
    case emf::kCreatePen:
    case emf::kCreateBrushIndirect:
    case 49:  // EMR_CREATEPALETTE
    case 82:  // EMR_EXTCREATEFONTINDIRECTW
    case 93:  // EMR_CREATEMONOBRUSH
    case 94:  // EMR_CREATEDIBPATTERNBRUSHPT
    case emf::kExtCreatePen:
    case 99:   // EMR_CREATECOLORSPACE
    case 122:  // EMR_CREATECOLORSPACEW
      return true;
    default:
      return false;
  }
}

std::string At(size_t pos) {
  return " at byte " + std::to_string(pos);
}

// Micrometres come first because whole millimetres are coarse: 1080 pixels over 285750 micrometres
// give 96, over 286 millimetres only about 95.9. Without usable sizes the answer is 96, so callers
// never divide by zero.
double Dpi(int32_t pixels, int32_t micrometres, int32_t millimetres) {
  if (pixels > 0 && micrometres > 0) return pixels * 25400.0 / micrometres;
  if (pixels > 0 && millimetres > 0) return pixels * 25.4 / millimetres;
  return 96;
}

}  // namespace

double EmfHeader::DpiX() const {
  return Dpi(Device.Cx, Micrometers.Cx, Millimeters.Cx);
}

double EmfHeader::DpiY() const {
  return Dpi(Device.Cy, Micrometers.Cy, Millimeters.Cy);
}

EmfMetafile EmfMetafile::CreateWithPixelFrame(int32_t width, int32_t height, double dpi) {
  // Written as !(dpi > 0) so that a NaN is refused too. The upper limit keeps dpi * 20 at no more
  // than 2000000 pixels.
  if (width < 0 || height < 0 || !(dpi > 0) || dpi > 100000)
    throw MetafileException("A metafile frame needs a size of at least 0 and a resolution");
  EmfMetafile m;
  EmfHeader& h = m.header_;
  // A reference device of 20 x 11.25 inches at the resolution asked for.
  h.Device = {static_cast<int32_t>(std::lround(dpi * 20)),
              static_cast<int32_t>(std::lround(dpi * 11.25))};
  h.Micrometers = {508000, 285750};
  h.Millimeters = {508, 286};
  // At 96 dpi a width of 96 pixels becomes 2540 hundredths of a millimetre, one inch.
  h.Frame = {0, 0, static_cast<int32_t>(std::lround(width * 2540.0 / dpi)),
             static_cast<int32_t>(std::lround(height * 2540.0 / dpi))};
  // Bounds include their last pixel, hence the - 1. A width of 0 gives Right = -1, which marks an
  // empty box.
  h.Bounds = {0, 0, width - 1, height - 1};
  return m;
}

// The size test comes first so that both loads stay inside the data. The signature lies at byte
// 40, after type, size and two rectangles of 16 bytes.
bool EmfMetafile::HasEmfSignature(std::span<const uint8_t> data) {
  return data.size() >= kBaseHeaderSize && core::LoadLe32(data.data()) == emf::kHeader &&
         core::LoadLe32(data.data() + 40) == emf::kSignature;
}

EmfMetafile EmfMetafile::Read(std::span<const uint8_t> data) {
  if (data.size() < kBaseHeaderSize)
    throw MetafileException("The data is too short to be an enhanced metafile");
  ByteReader r(data, "The enhanced metafile header");
  if (r.U32() != emf::kHeader) r.Fail("is missing");
  const uint32_t headerSize = r.U32();
  if (headerSize < kBaseHeaderSize || headerSize % 4 != 0 || headerSize > data.size())
    r.Fail("has a size outside the file");
  EmfMetafile m;
  EmfHeader& h = m.header_;
  h.Bounds = r.Rect32();
  h.Frame = r.Rect32();
  if (r.U32() != emf::kSignature) r.Fail("lacks the EMF signature");
  h.Version = r.U32();
  h.Bytes = r.U32();
  h.Records = r.U32();
  h.Handles = r.U16();
  r.Skip(2);
  const uint32_t descriptionLength = r.U32();
  const uint32_t descriptionOffset = r.U32();
  h.PaletteEntries = r.U32();
  h.Device = r.Size32();
  h.Millimeters = r.Size32();
  // Together with the next check this keeps headerSize <= Bytes <= data.size(), on which the
  // subtraction of pos in the record loop relies.
  if (h.Bytes < headerSize) r.Fail("declares fewer bytes than the header holds");
  if (h.Bytes > data.size())
    throw MetafileException("The enhanced metafile is truncated: its header declares " +
                            std::to_string(h.Bytes) + " bytes, " + std::to_string(data.size()) +
                            " are there");

  uint32_t pixelFormatSize = 0;
  uint32_t pixelFormatOffset = 0;
  // A description may start right after the base header, at byte 88. The bytes there are then text
  // and not extension fields, even if headerSize is 108, so an extension counts as present only
  // when the variable parts begin behind it.
  const bool extension1 = headerSize >= kHeaderExtension1Size &&
                          (descriptionLength == 0 || descriptionOffset >= kHeaderExtension1Size);
  if (extension1) {
    pixelFormatSize = r.U32();
    pixelFormatOffset = r.U32();
    h.OpenGL = r.U32() != 0;
  }
  const bool extension2 = extension1 && headerSize >= kHeaderExtension2Size &&
                          (descriptionLength == 0 || descriptionOffset >= kHeaderExtension2Size) &&
                          (pixelFormatSize == 0 || pixelFormatOffset >= kHeaderExtension2Size);
  // Zeros make DpiX and DpiY fall back to the millimetres.
  h.Micrometers = extension2 ? r.Size32() : SizeL{0, 0};

  if (descriptionLength > 0) {
    // The sums are done in 64 bits, so a huge length cannot wrap round and pass the test. The
    // length counts UTF-16 units, two bytes each.
    if (descriptionOffset < kBaseHeaderSize ||
        uint64_t{descriptionOffset} + uint64_t{descriptionLength} * 2 > headerSize)
      r.Fail("has a description outside the header");
    r.Seek(descriptionOffset);
    h.Description.resize(descriptionLength);
    for (uint32_t i = 0; i < descriptionLength; ++i) h.Description[i] = r.U16();
  }
  if (pixelFormatSize > 0) {
    if (pixelFormatOffset < kHeaderExtension1Size ||
        uint64_t{pixelFormatOffset} + pixelFormatSize > headerSize)
      r.Fail("has a pixel format outside the header");
    r.Seek(pixelFormatOffset);
    const auto pf = r.Bytes(pixelFormatSize);
    h.PixelFormat.assign(pf.begin(), pf.end());
  }

  const auto body = data.first(h.Bytes);
  size_t pos = headerSize;
  // Ends at the end record or by throwing. A size of at least 8 makes pos advance each time round,
  // and the test against the rest of the body keeps pos within it. Whatever follows the end record
  // is ignored.
  for (;;) {
    if (body.size() - pos < 8) throw MetafileException("The enhanced metafile has no end record");
    const uint32_t type = core::LoadLe32(body.data() + pos);
    const uint32_t size = core::LoadLe32(body.data() + pos + 4);
    if (size < 8 || size % 4 != 0 || size > body.size() - pos)
      throw MetafileException("An enhanced metafile record" + At(pos) +
                              " has a size outside the file");
    const auto params = body.subspan(pos + 8, size - 8);
    if (type == emf::kHeader)
      throw MetafileException("The enhanced metafile has a second header" + At(pos));
    if (type == emf::kEof) {
      ByteReader er(params, "The enhanced metafile's end record");
      const uint32_t count = er.U32();
      const uint32_t offset = er.U32();
      if (count > 0) {
        // The offset counts from the record's start; the last four bytes repeat its size.
        if (offset < 16 || uint64_t{offset} + uint64_t{count} * 4 > size - 4)
          er.Fail("has a palette outside the record");
        // params begins eight bytes into the record, so an offset of 16 means position 8 here,
        // just behind the count and the offset.
        er.Seek(offset - 8);
        const auto entries = er.Bytes(size_t{count} * 4);
        m.palette_.assign(entries.begin(), entries.end());
      }
      break;
    }
    m.records_.push_back(EmfRecord{type, std::vector<uint8_t>(params.begin(), params.end())});
    pos += size;
  }
  return m;
}

void EmfMetafile::AddRecord(uint32_t type, std::vector<uint8_t> params) {
  params.resize(PaddedSize(params.size()), 0);
  records_.push_back(EmfRecord{type, std::move(params)});
}

std::vector<uint8_t> EmfMetafile::Write() const {
  const EmfHeader& h = header_;
  const uint32_t descriptionBytes = PaddedSize(h.Description.size() * 2);
  const uint32_t pixelFormatBytes = PaddedSize(h.PixelFormat.size());
  const uint64_t headerSize = uint64_t{kHeaderExtension2Size} + descriptionBytes + pixelFormatBytes;
  // Twenty bytes are type, size, count, offset and the repeated size. A palette that does not end
  // on a whole entry loses the rest: 10 bytes are written as 8.
  const uint64_t eofSize = 20 + palette_.size() / 4 * 4;
  uint64_t total = headerSize + eofSize;
  // This pass has to add up exactly what the writing pass below puts out, since the total goes
  // into the header before the records are written.
  uint32_t handles = std::max<uint32_t>(h.Handles, 1);
  for (const auto& rec : records_) {
    total += 8 + PaddedSize(rec.Params.size());
    if (CreatesObject(rec.Type) && rec.Params.size() >= 4) {
      const uint32_t index = core::LoadLe32(rec.Params.data());
      // Index 0 is the metafile itself, so a table that holds index 5 needs 6 handles. Indexes
      // from 0xFFFF up do not fit the 16-bit field and are passed over.
      if (index < 0xFFFF) handles = std::max(handles, index + 1);
    }
  }
  if (total > 0xFFFFFFFFull) throw MetafileException("The enhanced metafile is too large to write");

  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  ByteWriter w(out);
  w.U32(emf::kHeader);
  w.U32(static_cast<uint32_t>(headerSize));
  w.Rect32(h.Bounds);
  w.Rect32(h.Frame);
  w.U32(emf::kSignature);
  w.U32(h.Version);
  w.U32(static_cast<uint32_t>(total));
  // The two extra records are the header and the end record, which are not in records_.
  w.U32(static_cast<uint32_t>(records_.size() + 2));
  w.U16(static_cast<uint16_t>(std::min<uint32_t>(handles, 0xFFFF)));
  w.U16(0);
  w.U32(static_cast<uint32_t>(h.Description.size()));
  // The header is written with both extensions, so the description starts at byte 108 and the
  // pixel format follows its padded text, whatever layout was read.
  w.U32(h.Description.empty() ? 0 : kHeaderExtension2Size);
  w.U32(static_cast<uint32_t>(palette_.size() / 4));
  w.Size32(h.Device);
  w.Size32(h.Millimeters);
  w.U32(static_cast<uint32_t>(h.PixelFormat.size()));
  w.U32(h.PixelFormat.empty() ? 0 : kHeaderExtension2Size + descriptionBytes);
  w.U32(h.OpenGL ? 1 : 0);
  // When either micrometre value is missing both are derived from the millimetres, 508 becoming
  // 508000, so the written extension does not hold an empty size.
  const SizeL micrometres =
      (h.Micrometers.Cx > 0 && h.Micrometers.Cy > 0)
          ? h.Micrometers
          : SizeL{RoundToInt32(h.Millimeters.Cx * 1000.0), RoundToInt32(h.Millimeters.Cy * 1000.0)};
  w.Size32(micrometres);
  for (const char16_t c : h.Description) w.U16(c);
  w.PadTo(4);
  w.Bytes(h.PixelFormat);
  w.PadTo(4);
  for (const auto& rec : records_) {
    w.U32(rec.Type);
    w.U32(8 + PaddedSize(rec.Params.size()));
    w.Bytes(rec.Params);
    w.PadTo(4);
  }
  w.U32(emf::kEof);
  w.U32(static_cast<uint32_t>(eofSize));
  w.U32(static_cast<uint32_t>(palette_.size() / 4));
  w.U32(palette_.empty() ? 0 : 16);
  w.Bytes(std::span(palette_).first(palette_.size() / 4 * 4));
  w.U32(static_cast<uint32_t>(eofSize));
  return out;
}

// The first extent record long enough to hold both values wins; shorter ones are passed over
// instead of being read beyond their end.
std::optional<SizeL> EmfMetafile::WindowExtent() const {
  for (const auto& rec : records_)
    if (rec.Type == emf::kSetWindowExtEx && rec.Params.size() >= 8)
      return SizeL{static_cast<int32_t>(core::LoadLe32(rec.Params.data())),
                   static_cast<int32_t>(core::LoadLe32(rec.Params.data() + 4))};
  return std::nullopt;
}

std::optional<PointL> EmfMetafile::WindowOrigin() const {
  for (const auto& rec : records_)
    if (rec.Type == emf::kSetWindowOrgEx && rec.Params.size() >= 8)
      return PointL{static_cast<int32_t>(core::LoadLe32(rec.Params.data())),
                    static_cast<int32_t>(core::LoadLe32(rec.Params.data() + 4))};
  return std::nullopt;
}

// The edges are subtracted as doubles, since far apart 32-bit values could overflow. At 96 dpi a
// frame 5080 wide gives 192 pixels.
SizeL EmfMetafile::FrameSizeInPixels() const {
  const double w =
      (static_cast<double>(header_.Frame.Right) - header_.Frame.Left) * header_.DpiX() / 2540.0;
  const double h =
      (static_cast<double>(header_.Frame.Bottom) - header_.Frame.Top) * header_.DpiY() / 2540.0;
  return SizeL{RoundToInt32(w), RoundToInt32(h)};
}

// The bounds are inclusive: origin 10 and extent 5 end at 14. The stored sizes are the unpadded
// ones while the bits' offset uses the padded size, so a 42-byte bitmap info is recorded as 42 and
// puts the bits at 80 + 44 = 124.
EmfRecord MakeStretchDiBits(const StretchDiBitsPlacement& p, std::span<const uint8_t> bitmapInfo,
                            std::span<const uint8_t> bits) {
  EmfRecord rec;
  rec.Type = emf::kStretchDiBits;
  ByteWriter w(rec.Params);
  constexpr uint32_t kFixed = 80;  // the record's fixed part, with its type and size
  const uint32_t bmiSize = PaddedSize(bitmapInfo.size());
  auto edge = [](int32_t origin, int32_t extent) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{origin} + extent - 1, INT32_MIN, INT32_MAX));
  };
  w.Rect32({p.XDest, p.YDest, edge(p.XDest, p.CxDest), edge(p.YDest, p.CyDest)});
  w.I32(p.XDest);
  w.I32(p.YDest);
  w.I32(p.XSrc);
  w.I32(p.YSrc);
  w.I32(p.CxSrc);
  w.I32(p.CySrc);
  w.U32(kFixed);
  w.U32(static_cast<uint32_t>(bitmapInfo.size()));
  w.U32(kFixed + bmiSize);
  w.U32(static_cast<uint32_t>(bits.size()));
  w.U32(p.Usage);
  w.U32(p.Rop);
  w.I32(p.CxDest);
  w.I32(p.CyDest);
  w.Bytes(bitmapInfo);
  w.PadTo(4);
  w.Bytes(bits);
  w.PadTo(4);
  return rec;
}

// Turns edges into extents as Right - Left, without the inclusive + 1. Swapped edges give negative
// extents, which are passed on as they are.
EmfRecord MakeStretchDiBits(const RectL& dest, int32_t sourceWidth, int32_t sourceHeight,
                            std::span<const uint8_t> bitmapInfo, std::span<const uint8_t> bits,
                            uint32_t rop) {
  auto span32 = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{b} - a, INT32_MIN, INT32_MAX));
  };
  StretchDiBitsPlacement p;
  p.XDest = dest.Left;
  p.YDest = dest.Top;
  p.CxDest = span32(dest.Left, dest.Right);
  p.CyDest = span32(dest.Top, dest.Bottom);
  p.CxSrc = sourceWidth;
  p.CySrc = sourceHeight;
  p.Rop = rop;
  return MakeStretchDiBits(p, bitmapInfo, bits);
}

}  // namespace qv::platform::graphics
