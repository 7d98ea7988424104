// Frame collection and DIB layout.
#include "platform/scan/dib_builder.h"
#include "core/byte_order.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::platform::scan {

namespace {

// One 8-bit sample: sample `index` of a line (pixel × channels + channel).
uint8_t Sample(const uint8_t* line, size_t index, int depth) {
  switch (depth) {
    case 8:
      return line[index];
    case 16: {
      uint16_t v;
      std::memcpy(&v, line + 2 * index, 2);  // SANE sends 16-bit samples in host order
      // The high byte is kept, so 0xABCD becomes 0xAB.
      return static_cast<uint8_t>(v >> 8);
    }
    default:  // 1 bit, most significant bit first
      // Index 10 lies in byte 1 at shift 5. A set bit means full intensity here, which suits
      // colour samples; 1-bit grey images do not come this way, as Build inverts them bytewise.
      return ((line[index >> 3] >> (7 - (index & 7))) & 1) ? 255 : 0;
  }
}

int32_t PelsPerMeter(double dpi) {
  // The negated test also catches NaN. The upper bound keeps the result within 32 bits: 1e6 dpi
  // gives about 39.4 million. 0 leaves the resolution unstated, while 300 dpi gives 11811.
  if (!(dpi > 0) || dpi > 1e6) return 0;
  return static_cast<int32_t>(std::lround(dpi / 0.0254));
}

}  // namespace

bool DibBuilder::BeginFrame(const sane::Parameters& p) {
  // If this frame is refused, current_ stays null and Append returns false instead of adding to
  // the previous frame.
  current_ = nullptr;
  Frame* f = nullptr;
  int channels = 1;
  switch (p.Kind) {
    case sane::FrameKind::Gray:
      f = &gray_;
      break;
    case sane::FrameKind::Rgb:
      f = &rgb_;
      channels = 3;
      break;
    case sane::FrameKind::Red:
      f = &red_;
      break;
    case sane::FrameKind::Green:
      f = &green_;
      break;
    case sane::FrameKind::Blue:
      f = &blue_;
      break;
    default:
      error_ = "The scanner sent a kind of image that cannot be read.";
      return false;
  }
  if (p.Depth != 1 && p.Depth != 8 && p.Depth != 16) {
    error_ = "The scanner sent an image with " + std::to_string(p.Depth) +
             " bits per sample, which cannot be read.";
    return false;
  }
  // Computed in 64 bits, with a negative width taken as 0 because the range check comes only
  // afterwards.
  const uint64_t needBits = static_cast<uint64_t>(std::max(p.PixelsPerLine, 0)) * channels *
                            static_cast<uint64_t>(p.Depth);
  // A line may be longer than its pixels need, but not shorter: 100 RGB pixels of 8 bits need 2400
  // bits, so 300 bytes pass and 299 do not. Lines of -1 means the height is not known in advance.
  // Build relies on these checks when it divides by BytesPerLine and indexes into a line.
  if (p.PixelsPerLine <= 0 || p.PixelsPerLine > 1 << 20 || p.BytesPerLine <= 0 ||
      static_cast<uint64_t>(p.BytesPerLine) * 8 < needBits || p.Lines < -1 || p.Lines > 1 << 20) {
    error_ = "The scanner sent image parameters that do not fit together.";
    return false;
  }
  // The frames of one colour image must agree on their geometry.
  for (const Frame* other : {&gray_, &rgb_, &red_, &green_, &blue_}) {
    // A frame of the same kind is no conflict: it replaces the earlier one below.
    if (!other->present || other == f) continue;
    const bool separate = p.Kind == sane::FrameKind::Red || p.Kind == sane::FrameKind::Green ||
                          p.Kind == sane::FrameKind::Blue;
    const bool otherSeparate = other == &red_ || other == &green_ || other == &blue_;
    // Only separate colour frames may stand together, and they must share width and depth. Line
    // length and line count may differ, since Build steps through each plane by its own
    // BytesPerLine and takes the smallest height.
    if (!separate || !otherSeparate || other->params.PixelsPerLine != p.PixelsPerLine ||
        other->params.Depth != p.Depth) {
      error_ = "The scanner sent frames that do not belong to one image.";
      return false;
    }
  }
  // The bytes of a replaced frame no longer count towards kMaxBytes.
  total_ -= f->bytes.size();
  f->params = p;
  f->bytes.clear();
  f->present = true;
  if (p.Lines > 0) {
    const uint64_t announced = static_cast<uint64_t>(p.Lines) * p.BytesPerLine;
    // Reserving only saves reallocations. A larger announcement is not refused here, as Append
    // checks the bytes that really arrive.
    if (announced <= kMaxBytes) f->bytes.reserve(static_cast<size_t>(announced));
  }
  current_ = f;
  return true;
}

bool DibBuilder::Append(const uint8_t* data, size_t size) {
  if (!current_) return false;
  size_t take = size;
  if (current_->params.Lines >= 0) {
    const uint64_t announced =
        static_cast<uint64_t>(current_->params.Lines) * current_->params.BytesPerLine;
    const uint64_t have = current_->bytes.size();
    // With 1000 bytes announced and 950 held, a block of 200 adds 50 and later blocks add nothing.
    // The result is still true, so the caller reads on to the end of the frame.
    take = have >= announced ? 0 : static_cast<size_t>(std::min<uint64_t>(size, announced - have));
  }
  // total_ spans all frames, so three colour planes share one limit.
  if (total_ + take > kMaxBytes) {
    error_ = "The scanned image is too large.";
    return false;
  }
  current_->bytes.insert(current_->bytes.end(), data, data + take);
  total_ += take;
  return true;
}

std::vector<uint8_t> DibBuilder::Build(double dpiX, double dpiY) {
  const bool separate = red_.present || green_.present || blue_.present;
  // Red stands for all three planes, whose width and depth BeginFrame has matched. It is also the
  // fallback when no frame came, which the presence check below catches.
  const Frame* base = rgb_.present ? &rgb_ : gray_.present ? &gray_ : &red_;
  if (separate && !(red_.present && green_.present && blue_.present)) {
    error_ = "The scanner did not send all three colours of the image.";
    return {};
  }
  if (!base->present) {
    error_ = "The scanner sent no image.";
    return {};
  }
  const int width = base->params.PixelsPerLine;
  const int depth = base->params.Depth;
  // Only whole lines count: 1000 bytes at 300 per line give 3 lines, and the last 100 bytes are
  // left out. The height comes from the data, so an unknown or overstated line count does no harm.
  size_t height = base->bytes.size() / static_cast<size_t>(base->params.BytesPerLine);
  if (separate)
    for (const Frame* f : {&green_, &blue_})
      height = std::min(height, f->bytes.size() / static_cast<size_t>(f->params.BytesPerLine));
  if (height == 0) {
    error_ = "The scanner sent an empty image.";
    return {};
  }

  const bool color = rgb_.present || separate;
  const int bitCount = color ? 24 : (depth == 1 ? 1 : 8);
  const int colors = bitCount == 1 ? 2 : bitCount == 8 ? 256 : 0;
  // Rows are rounded up to 32 bits: 10 pixels at 24 bits are 240 bits, which gives 8 words or 32
  // bytes.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
  const uint64_t imageSize = stride * height;
  // The pixels start after 48 bytes for 1 bit, 1064 for 8 bits and 40 for 24 bits.
  const uint64_t headerSize = kBitmapInfoHeaderSize + 4u * colors;
  if (headerSize + imageSize > kMaxBytes || height > 0x7FFFFFFF) {
    error_ = "The scanned image is too large.";
    return {};
  }

  // The zero fill also supplies the row padding and the reserved fourth byte of each palette
  // entry.
  std::vector<uint8_t> dib(static_cast<size_t>(headerSize + imageSize), 0);
  uint8_t* h = dib.data();
  core::StoreLe32(h + 0, kBitmapInfoHeaderSize);
  core::StoreLe32(h + 4, static_cast<uint32_t>(width));
  core::StoreLe32(h + 8, static_cast<uint32_t>(height));  // positive: bottom-up
  core::StoreLe16(h + 12, 1);
  core::StoreLe16(h + 14, static_cast<uint16_t>(bitCount));
  core::StoreLe32(h + 16, 0);  // BI_RGB
  core::StoreLe32(h + 20, static_cast<uint32_t>(imageSize));
  core::StoreLe32(h + 24, static_cast<uint32_t>(PelsPerMeter(dpiX)));
  core::StoreLe32(h + 28, static_cast<uint32_t>(PelsPerMeter(dpiY)));
  core::StoreLe32(h + 32, static_cast<uint32_t>(colors));
  core::StoreLe32(h + 36, 0);
  uint8_t* palette = h + kBitmapInfoHeaderSize;
  for (int i = 0; i < colors; ++i) {
    const uint8_t v = static_cast<uint8_t>(colors == 2 ? i * 255 : i);
    palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = v;
  }
  uint8_t* bits = h + headerSize;

  for (size_t y = 0; y < height; ++y) {
    uint8_t* out = bits + (height - 1 - y) * stride;
    if (bitCount == 1) {
      // SANE marks black with 1; the colour table puts black at index 0.
      const uint8_t* in = gray_.bytes.data() + y * gray_.params.BytesPerLine;
      const size_t full = static_cast<size_t>(width) / 8;
      for (size_t i = 0; i < full; ++i) out[i] = static_cast<uint8_t>(~in[i]);
      // A width of 10 leaves 2 pixels: 0xFF00 >> 2 has the low byte 0xC0, which keeps the top two
      // bits. With no pixels left over, in[full] may lie past the end of the data and must not be
      // read.
      if (const int rest = width % 8)
        out[full] = static_cast<uint8_t>(~in[full] & (0xFF00 >> rest));
    } else if (bitCount == 8) {
      const uint8_t* in = gray_.bytes.data() + y * gray_.params.BytesPerLine;
      for (int x = 0; x < width; ++x) out[x] = Sample(in, static_cast<size_t>(x), depth);
    } else if (!separate) {
      const uint8_t* in = rgb_.bytes.data() + y * rgb_.params.BytesPerLine;
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(x) * 3;
        // The input interleaves red, green and blue, while the DIB stores blue first.
        out[3 * x + 2] = Sample(in, i, depth);
        out[3 * x + 1] = Sample(in, i + 1, depth);
        out[3 * x] = Sample(in, i + 2, depth);
      }
    } else {
      // Each plane has its own line length, so the three pointers advance separately.
      const uint8_t* r = red_.bytes.data() + y * red_.params.BytesPerLine;
      const uint8_t* g = green_.bytes.data() + y * green_.params.BytesPerLine;
      const uint8_t* b = blue_.bytes.data() + y * blue_.params.BytesPerLine;
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(x);
        out[3 * x + 2] = Sample(r, i, depth);
        out[3 * x + 1] = Sample(g, i, depth);
        out[3 * x] = Sample(b, i, depth);
      }
    }
  }
  return dib;
}

}  // namespace qv::platform::scan
