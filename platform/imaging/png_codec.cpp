// PNG reading and writing through libpng. libpng reports errors by a long jump, so every call
// into it sits in a small function that holds no C++ object with a destructor.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "core/byte_order.h"
#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace {

// Deflate never expands data by more than this factor.
constexpr uint64_t kMaxDeflateRatio = 1032;
// The most a text, profile or other chunk beside the image data may hold.
constexpr uint32_t kMaxPngChunkBytes = 8u << 20;

// libpng only warns about a chunk beyond its limit and then allocates and clears a buffer
// of the length the chunk claims, so the lengths are checked first: a chunk other than
// the image data may hold at most kMaxPngChunkBytes and no more than the file has left.
// Image data is read as it streams and fails on its own when the file ends early.
const char* CheckPngChunkLengths(std::span<const uint8_t> data) {
  for (size_t pos = 8; pos + 8 <= data.size();) {
    const uint32_t length = core::LoadBe32(data.data() + pos);
    const uint8_t* type = data.data() + pos + 4;
    const uint64_t end = uint64_t(pos) + 12 + length;
    if (std::memcmp(type, "IDAT", 4) != 0) {
      if (length > kMaxPngChunkBytes) return "a chunk is larger than the limit";
      if (end > data.size()) return "the file is truncated";
    }
    if (std::memcmp(type, "IEND", 4) == 0 || end > data.size()) break;
    pos = size_t(end);
  }
  return nullptr;
}

struct Context {
  const uint8_t* data = nullptr;
  size_t size = 0, pos = 0;
  // The encoder's output, grown with realloc so that no C++ exception crosses libpng.
  uint8_t* out = nullptr;
  size_t outSize = 0, outCapacity = 0;
  char message[256] = {};
};

void OnError(png_structp png, png_const_charp msg) {
  auto* c = static_cast<Context*>(png_get_error_ptr(png));
  std::snprintf(c->message, sizeof c->message, "%s", msg ? msg : "unknown error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t count) {
  auto* c = static_cast<Context*>(png_get_io_ptr(png));
  if (count > c->size - c->pos) png_error(png, "the file is truncated");
  std::memcpy(out, c->data + c->pos, count);
  c->pos += count;
}

void OnWrite(png_structp png, png_bytep data, png_size_t count) {
  auto* c = static_cast<Context*>(png_get_io_ptr(png));
  if (c->outSize + count > c->outCapacity) {
    size_t cap = std::max<size_t>(c->outCapacity * 2, 65536);
    while (cap < c->outSize + count) cap *= 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(c->out, cap));
    if (!grown) png_error(png, "out of memory");
    c->out = grown;
    c->outCapacity = cap;
  }
  std::memcpy(c->out + c->outSize, data, count);
  c->outSize += count;
}

void OnFlush(png_structp) {}

struct Reader {
  Context ctx;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0, channels = 0;
  ~Reader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

bool ReadHeader(Reader& r) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r.ctx, OnError, OnWarning);
  if (!r.png) {
    std::snprintf(r.ctx.message, sizeof r.ctx.message, "out of memory");
    return false;
  }
  r.info = png_create_info_struct(r.png);
  if (!r.info) {
    std::snprintf(r.ctx.message, sizeof r.ctx.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r.ctx, OnRead);
  png_set_user_limits(r.png, kMaxBitmapSide, kMaxBitmapSide);
  png_set_chunk_malloc_max(r.png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(r.png, 1000);
  png_read_info(r.png, r.info);
  png_get_IHDR(r.png, r.info, &r.width, &r.height, &r.bitDepth, &r.colorType, &r.interlace, nullptr,
               nullptr);
  r.channels = png_get_channels(r.png, r.info);
  // Everything becomes 8-bit B, G, R, A.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  if (png_get_rowbytes(r.png, r.info) != size_t(r.width) * 4) {
    std::snprintf(r.ctx.message, sizeof r.ctx.message, "unexpected row layout");
    return false;
  }
  return true;
}

bool ReadRows(Reader& r, png_bytepp rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_image(r.png, rows);
  png_read_end(r.png, nullptr);
  return true;
}

struct Writer {
  Context ctx;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Writer() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    std::free(ctx.out);
  }
};

bool WriteImage(Writer& w, const Bitmap& bitmap, bool alpha, Resolution dpi,
                PngCompression compression, png_bytepp rows) {
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w.ctx, OnError, OnWarning);
  if (!w.png) return false;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return false;
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_set_write_fn(w.png, &w.ctx, OnWrite, OnFlush);
  if (compression == PngCompression::Fast) {
    // Trying every filter on each row and zlib's default level cost four fifths of a
    // rendered page's writing; Sub alone suits text and pictures alike.
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  png_set_IHDR(w.png, w.info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const uint32_t ppmX = detail::DpiToPixelsPerMetre(dpi.X),
                 ppmY = detail::DpiToPixelsPerMetre(dpi.Y);
  if (ppmX && ppmY) png_set_pHYs(w.png, w.info, ppmX, ppmY, PNG_RESOLUTION_METER);
  png_write_info(w.png, w.info);
  png_set_bgr(w.png);
  if (!alpha) png_set_filler(w.png, 0, PNG_FILLER_AFTER);  // drops the fourth byte
  png_write_image(w.png, rows);
  png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

Bitmap DecodePng(std::span<const uint8_t> data, const DecodeOptions& options) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0)
    detail::Fail("PNG", "the file does not start with the PNG signature");
  if (const char* fault = CheckPngChunkLengths(data)) detail::Fail("PNG", fault);
  Reader r;
  r.ctx.data = data.data();
  r.ctx.size = data.size();
  if (!ReadHeader(r)) detail::Fail("PNG", r.ctx.message);
  detail::CheckDecodeSize("PNG", r.width, r.height, options, std::nullopt);
  const uint64_t sourceRow =
      (uint64_t(r.width) * uint64_t(r.channels) * uint64_t(r.bitDepth) + 7) / 8;
  if (uint64_t(r.height) * (sourceRow + 1) > uint64_t(data.size()) * kMaxDeflateRatio + 4096)
    detail::Fail("PNG", "the data is too short for an image of " + std::to_string(r.width) + " x " +
                            std::to_string(r.height));
  Bitmap out(int32_t(r.width), int32_t(r.height), 0);
  std::vector<png_bytep> rows(r.height);
  for (png_uint_32 y = 0; y < r.height; ++y) rows[y] = out.ScanLine(int32_t(y));
  if (!ReadRows(r, rows.data())) detail::Fail("PNG", r.ctx.message);
  return out;
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap, Resolution dpi, PngCompression compression) {
  if (bitmap.Empty()) throw ImagingException("PNG: cannot write an empty image");
  std::vector<png_bytep> rows(size_t(bitmap.Height()));
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    rows[size_t(y)] = const_cast<png_bytep>(bitmap.ScanLine(y));
  Writer w;
  if (!WriteImage(w, bitmap, bitmap.HasAlpha(), dpi, compression, rows.data()))
    detail::Fail("PNG", w.ctx.message[0] ? w.ctx.message : "cannot create the encoder");
  return std::vector<uint8_t>(w.ctx.out, w.ctx.out + w.ctx.outSize);
}

}  // namespace qv::platform::imaging
