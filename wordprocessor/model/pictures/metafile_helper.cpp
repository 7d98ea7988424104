// Metafile pictures from bits, declared metafile sizes, and BMP files around bitmaps.
#include "wordprocessor/model/pictures/metafile_helper.h"
#include "core/byte_order.h"

#include <cstdlib>
#include <optional>

#include "wordprocessor/model/units/measurement_units.h"

namespace qv::wp {

namespace gfx = platform::graphics;
using platform::imaging::Argb;
using platform::imaging::MakeArgb;

namespace {

// Turns picture bytes into office images and measures metafiles. CreateMetafile tries the metafile
// readers in turn and falls back to the general image loader. The size calculator scans a
// metafile's records, carrying the window extent and mapping mode in its fields from the scan to
// the conversion. The two bitmap functions check the sizes they are given, put a BMP file header
// in front of the pixel data and pass the finished file to this decoder, so all decoding of
// bitmaps goes through OfficeImage::CreateImage.
std::unique_ptr<OfficeImage> DecodeBmpFile(std::vector<uint8_t> file) {
  return OfficeImage::CreateImage(std::move(file));
}

}  // namespace

// MetafileHelper

std::unique_ptr<OfficeImage> MetafileHelper::CreateMetafile(core::Stream& stream,
                                                            gfx::MapMode /*mapMode*/,
                                                            int32_t /*width*/, int32_t /*height*/) {
  stream.SetPosition(0);
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  // Plain WMF bits, EMF bits, then a metafile file as it is stored on disk.
  std::optional<gfx::Metafile> metafile;
  // A reader that throws leaves metafile empty, which lets the next one try. The first success
  // skips the remaining readers.
  try {
    metafile.emplace(gfx::WmfMetafile::ReadBits(bytes));
  } catch (const gfx::MetafileException&) {
  }
  if (!metafile) {
    try {
      metafile.emplace(gfx::EmfMetafile::Read(bytes));
    } catch (const gfx::MetafileException&) {
    }
  }
  if (!metafile) {
    try {
      metafile.emplace(gfx::Metafile::Load(bytes));
    } catch (const gfx::MetafileException&) {
    }
  }
  // The image class follows the kind of metafile that was read, so bits from the EMF reader and
  // the placeable loader end up in the class that writes them back.
  if (metafile) {
    std::unique_ptr<OfficeImage> image;
    if (metafile->IsEnhanced())
      image = std::make_unique<OfficeEmfImage>();
    else
      image = std::make_unique<OfficeWmfImage>();
    // An ImageException here is not final: the half-built image is dropped and the general loader
    // below gets the same bytes.
    try {
      image->SetMetafile(*metafile);
      return image;
    } catch (const gfx::ImageException&) {
    }
  }
  // ReadToEnd has consumed the stream and CreateImageFromStream reads from the current position,
  // so without this rewind the fallback would see no data.
  stream.SetPosition(0);
  return CreateImageFromStream(stream);
}

// MetafilePhysicalDimensionCalculator

Size MetafilePhysicalDimensionCalculator::Calculate(const OfficeMetafile& metafile,
                                                    std::span<const uint8_t> bytes) {
  // Both fields keep their values between calls, so they are reset here; otherwise a metafile
  // without its own extent would be measured with the previous one's. Code that calls the WMF or
  // EMF method directly gets no such reset.
  windowExtent_ = Size{};
  mapMode_ = 3;
  try {
    return CalculateWmfPhysicalDimension(metafile, gfx::WmfMetafile::ReadBits(bytes));
  } catch (const gfx::MetafileException&) {
  }
  try {
    return CalculateEmfPhysicalDimension(metafile, gfx::EmfMetafile::Read(bytes));
  } catch (const gfx::MetafileException&) {
  }
  // Reached when neither reader accepts the bytes; the size then comes from the loaded picture
  // instead of its records.
  const SizeF d = metafile.GetPhysicalDimension();
  return Size{RoundToInt32(d.Width), RoundToInt32(d.Height)};
}

Size MetafilePhysicalDimensionCalculator::CalculateWmfPhysicalDimension(
    const OfficeMetafile& metafile, const gfx::WmfMetafile& wmf) {
  // The scan runs to the end without stopping at a match, so a later record overrides an earlier
  // one. Records with too few parameter bytes are passed over, which keeps the loads below in
  // bounds.
  for (const gfx::WmfRecord& r : wmf.Records()) {
    // Parameters are signed 16-bit words; a negative extent flips an axis and measures
    // its absolute value.
    if (r.Function == gfx::wmf::kSetWindowExt && r.Params.size() >= 4) {
      // The WMF record holds the height before the width. The bytes 9C FF load as 0xFF9C, become
      // -100 as a signed word and give 100; widening to 32 bits before abs also covers -32768.
      const int16_t y = int16_t(core::LoadLe16(r.Params.data())),
                    x = int16_t(core::LoadLe16(r.Params.data() + 2));
      windowExtent_ = Size{std::abs(int32_t{x}), std::abs(int32_t{y})};
    } else if (r.Function == gfx::wmf::kSetMapMode && r.Params.size() >= 2) {
      mapMode_ = r.Params[0];
    }
  }
  // The pixel size replaces the extent just when both components are zero; an extent of 0 by 100
  // is kept.
  Size result = windowExtent_;
  if (result == Size{}) result = metafile.GetSizeInPixels();
  // In mode 3 the extent is already in hundredths of a millimetre. In other modes an extent of 960
  // by 480 becomes 25400 by 12700. Calculate starts from 3, so a WMF that sets no mode is returned
  // unconverted.
  if (mapMode_ != 3) result = ConvertLogicalUnitsToHundredthsOfMillimeter(result);
  return result;
}

Size MetafilePhysicalDimensionCalculator::CalculateEmfPhysicalDimension(
    const OfficeMetafile& metafile, const gfx::EmfMetafile& emf) {
  // Here the width comes first, as 32-bit values. Signs are left in place because the conversion
  // takes absolute values, and mapping mode records are not looked at.
  for (const gfx::EmfRecord& r : emf.Records())
    if (r.Type == gfx::emf::kSetWindowExtEx && r.Params.size() >= 8)
      windowExtent_ = Size{int32_t(core::LoadLe32(r.Params.data())),
                           int32_t(core::LoadLe32(r.Params.data() + 4))};
  Size result = windowExtent_;
  if (result == Size{}) result = metafile.GetSizeInPixels();
  return ConvertLogicalUnitsToHundredthsOfMillimeter(result);
}

Size MetafilePhysicalDimensionCalculator::ConvertLogicalUnitsToHundredthsOfMillimeter(Size value) {
  auto convert = [](int32_t v) {
    // The value is widened before it is negated, since negating the smallest int32 directly would
    // overflow. 96 gives 2540, -48 gives 1270 and 100 gives 2645.83, rounded to 2646.
    const long double a = v < 0 ? -static_cast<long double>(v) : v;
    return RoundToInt32(a * 2540 / 96);
  };
  return Size{convert(value.Width), convert(value.Height)};
}

// Bitmaps

std::unique_ptr<OfficeImage> CreateImageFromDib(core::Stream& stream) {
  stream.SetPosition(0);
  const std::vector<uint8_t> dib = stream.ReadToEnd();
  // Twelve bytes is the smallest header accepted, and this check also covers the four-byte load
  // that follows.
  if (dib.size() < 12) return nullptr;
  const uint32_t headerSize = core::LoadLe32(dib.data());
  // The header must lie within the block, and the file size, 14 bytes more than the block, must
  // fit the 32-bit field written below.
  if (headerSize < 12 || headerSize > dib.size() || dib.size() > UINT32_MAX - 14) return nullptr;
  // The bits follow the header, the bit masks of a 40-byte header with bit fields and the
  // colour table.
  uint64_t offset = uint64_t{14} + headerSize;
  // The 12-byte header keeps its depth at byte 10 and uses three-byte colours with no count of its
  // own. At 8 bits the table takes 3 << 8 = 768 bytes, so the pixels start at 14 + 12 + 768 = 794.
  if (headerSize == 12) {
    const uint32_t bpp = core::LoadLe16(dib.data() + 10);
    if (bpp <= 8) offset += uint64_t{3} << bpp;
  } else {
    // Headers of 13 to 39 bytes are refused; from 40 on, the loads at offsets 14, 16 and 32 are
    // inside the block.
    if (headerSize < 40) return nullptr;
    const uint32_t bpp = core::LoadLe16(dib.data() + 14),
                   compression = core::LoadLe32(dib.data() + 16);
    const uint32_t colorsUsed = core::LoadLe32(dib.data() + 32);
    // Three or four 4-byte masks follow a 40-byte header; longer headers hold the masks
    // themselves, so nothing is added for them.
    if (headerSize == 40 && compression == 3) offset += 12;
    if (headerSize == 40 && compression == 6) offset += 16;
    // A count of zero means the full table for depths up to 8. A 40-byte header at 8 bits gives 14
    // + 40 + 256 * 4 = 1078. The 64-bit sum keeps a huge declared count from wrapping past the
    // check below.
    const uint64_t colors = colorsUsed ? colorsUsed : (bpp <= 8 ? uint64_t{1} << bpp : 0);
    offset += colors * 4;
  }
  if (offset > uint64_t{14} + dib.size()) return nullptr;
  std::vector<uint8_t> file;
  file.reserve(dib.size() + 14);
  // The 14-byte file header: signature, file size, four reserved bytes and the offset of the
  // pixels from the start of the file.
  file.push_back('B');
  file.push_back('M');
  core::AppendLe32(file, uint32_t(dib.size() + 14));
  core::AppendLe32(file, 0);
  core::AppendLe32(file, uint32_t(offset));
  file.insert(file.end(), dib.begin(), dib.end());
  return DecodeBmpFile(std::move(file));
}

std::unique_ptr<OfficeImage> CreateImageFromBitmapBits(core::Stream& stream, int32_t width,
                                                       int32_t height, int32_t bytesPerRow,
                                                       int32_t bitsPerPixel, int32_t planes) {
  if (width <= 0 || height <= 0 || planes != 1) return nullptr;
  switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return nullptr;
  }
  // Bits are rounded up to whole bytes: 10 pixels at 1 bit need 2 bytes, 3 pixels at 24 bits need
  // 9, which the stride below pads to 12.
  const uint64_t rowBytes = (uint64_t(width) * uint64_t(bitsPerPixel) + 7) / 8;
  if (bytesPerRow <= 0 || uint64_t(bytesPerRow) < rowBytes) return nullptr;
  // Reading starts at the stream's current position, unlike CreateImageFromDib, which rewinds
  // first. Bytes beyond the last row are ignored.
  const std::vector<uint8_t> rows = stream.ReadToEnd();
  if (uint64_t(rows.size()) < uint64_t(bytesPerRow) * uint64_t(height)) return nullptr;
  // A device-dependent bitmap's rows run from the top, each padded to 16 bits; a DIB's run
  // from the bottom, each padded to 32 bits.
  const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  const std::vector<Argb>& palette = GetDefaultPalette(bitsPerPixel);
  const uint64_t n = palette.size();
  const uint64_t imageSize = stride * uint64_t(height);
  // The checks above hold rowBytes below 2^31, so the 64-bit products cannot wrap. 54 is the
  // 14-byte file header plus the 40-byte info header.
  if (imageSize + 4 * n + 54 > UINT32_MAX) return nullptr;
  std::vector<uint8_t> file;
  file.reserve(size_t(imageSize + 4 * n + 54));
  file.push_back('B');
  file.push_back('M');
  core::AppendLe32(file, uint32_t(imageSize + 4 * n + 54));
  core::AppendLe32(file, 0);
  core::AppendLe32(file, uint32_t(4 * n + 54));
  core::AppendLe32(file, 40);
  core::AppendLe32(file, uint32_t(width));
  // A positive height declares rows stored from the bottom up, which is why the copy loop below
  // runs backwards.
  core::AppendLe32(file, uint32_t(height));
  core::AppendLe16(file, uint32_t(planes));
  core::AppendLe16(file, uint32_t(bitsPerPixel));
  core::AppendLe32(file, 0);
  core::AppendLe32(file, uint32_t(imageSize));
  core::AppendLe32(file, 0);
  core::AppendLe32(file, 0);
  core::AppendLe32(file, uint32_t(n));
  core::AppendLe32(file, 0);
  // Table entries are stored as blue, green, red and a zero byte, lowest byte of the colour first.
  for (const Argb c : palette) {
    file.push_back(uint8_t(c));
    file.push_back(uint8_t(c >> 8));
    file.push_back(uint8_t(c >> 16));
    file.push_back(0);
  }
  // For three rows the order is 2, 1, 0. Just rowBytes are taken from a source row, so its own
  // padding is dropped and zeros fill up to the stride.
  for (int64_t y = height - 1; y >= 0; --y) {
    const uint8_t* row = rows.data() + size_t(y) * size_t(bytesPerRow);
    file.insert(file.end(), row, row + rowBytes);
    file.resize(file.size() + size_t(stride - rowBytes), 0);
  }
  return DecodeBmpFile(std::move(file));
}

const std::vector<Argb>& GetDefaultPalette(int32_t bitsPerPixel) {
  static const std::vector<Argb> kNone;
  static const std::vector<Argb> k1 = {MakeArgb(0, 0, 0), MakeArgb(255, 255, 255)};
  static const std::vector<Argb> k4 = {
      MakeArgb(0, 0, 0),      MakeArgb(128, 0, 0),     MakeArgb(0, 128, 0),
      MakeArgb(128, 128, 0),  MakeArgb(0, 0, 128),     MakeArgb(128, 0, 128),
      MakeArgb(0, 128, 128),  MakeArgb(192, 192, 192), MakeArgb(128, 128, 128),
      MakeArgb(255, 0, 0),    MakeArgb(0, 255, 0),     MakeArgb(255, 255, 0),
      MakeArgb(0, 0, 255),    MakeArgb(255, 0, 255),   MakeArgb(0, 255, 255),
      MakeArgb(255, 255, 255)};
  // Built from k4, which must therefore be declared first. The cube colour r, g, b sits at index
  // 16 + 36r + 6g + b, so pure red (5, 0, 0) is entry 196; the steps of 51 run from 0 to 255.
  static const std::vector<Argb> k8 = [] {
    std::vector<Argb> p = k4;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p.push_back(MakeArgb(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)));
    p.resize(256, MakeArgb(0, 0, 0));
    return p;
  }();
  // The palettes are function statics, so the returned reference stays valid after the call, and
  // kNone gives other depths an empty table to refer to.
  switch (bitsPerPixel) {
    case 1:
      return k1;
    case 4:
      return k4;
    case 8:
      return k8;
    default:
      return kNone;
  }
}

}  // namespace qv::wp
