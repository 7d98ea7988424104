// TIFF reading (the first page, through libtiff's RGBA interface) and writing of one RGB or
// RGBA page. libtiff reads from and writes to memory through client procedures; its
// errors arrive at a handler of the open file and are kept for the exception. Sizes are
// checked against the data before anything is allocated, and libtiff's own buffers are
// capped.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <tiffio.h>

#include "core/shared_library.h"
#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace {

// libtiff's functions, loaded with it when a TIFF picture is first read or written: a program that
// reads no such picture starts without it.
#define QV_TIFF_FUNCTIONS(X)              \
  X(TIFFClientOpenExt)                    \
  X(TIFFClose)                            \
  X(TIFFGetField)                         \
  X(TIFFGetFieldDefaulted)                \
  X(TIFFOpenOptionsAlloc)                 \
  X(TIFFOpenOptionsFree)                  \
  X(TIFFOpenOptionsSetErrorHandlerExtR)   \
  X(TIFFOpenOptionsSetMaxSingleMemAlloc)  \
  X(TIFFOpenOptionsSetWarningHandlerExtR) \
  X(TIFFRGBAImageOK)                      \
  X(TIFFReadRGBAImageOriented)            \
  X(TIFFSetField)                         \
  X(TIFFWriteDirectory)                   \
  X(TIFFWriteScanline)
// Each name in the list expands twice: here to a null pointer typed from the declaration in
// tiffio.h, and in Tiff() to the lookup that fills it. A function added to the list is thus
// declared and loaded together; one called through Tiff() without being listed does not compile.
struct TiffLibrary {
#define QV_TIFF_MEMBER(name) decltype(&::name) name = nullptr;
  QV_TIFF_FUNCTIONS(QV_TIFF_MEMBER)
#undef QV_TIFF_MEMBER
};

// Loaded once; throws ImagingException with the reason when it cannot be (then and at every
// later call).
const TiffLibrary& Tiff() {
  // A function-local static, so its initialization runs once even when several threads ask for
  // their first TIFF picture together.
  static const auto loaded =
      core::Load<TiffLibrary>(QV_LIBTIFF_FILE, "TIFF pictures need libtiff", "libtiff",
                              [](core::SharedLibrary& library, TiffLibrary& table) {
#define QV_TIFF_FIND(name) library.Find(table.name, #name);
                                QV_TIFF_FUNCTIONS(QV_TIFF_FIND)
#undef QV_TIFF_FIND
                              });
  return loaded.Get<ImagingException>();
}

}  // namespace

// Named, not anonymous: TiffPagesEncoder::Impl, a type with linkage, holds them.
namespace tiff_codec_memory {
// The client handle of an open TIFF: the callbacks below get its address back from libtiff and
// treat it as a file with a position. It must therefore stay at the same address, and outlive the
// TIFF*, until TIFFClose has returned.
struct Memory {
  // Reading: the caller's bytes. Writing: a buffer grown with realloc, so that no C++
  // exception crosses libtiff.
  const uint8_t* data = nullptr;
  // Owned here and freed by the destructor; it stays null while reading and until the first write
  // that needs room.
  uint8_t* out = nullptr;
  // size is the end of the valid bytes, capacity what out has room for, pos the file position. A
  // seek may leave pos beyond size; OnRead then gives nothing and OnWrite fills the gap.
  uint64_t size = 0, capacity = 0, pos = 0;
  // Set when OnWrite cannot store bytes. TIFFClose returns nothing, so a failure during its final
  // flush is known only from this flag.
  bool failed = false;
  char message[256] = {};
  ~Memory() { std::free(out); }
};

// An open TIFF, closed at the end of its scope.
struct File {
  // Whoever closes the TIFF by hand sets this to null first, or the destructor would close it a
  // second time.
  TIFF* tif = nullptr;
  ~File() {
    if (tif) Tiff().TIFFClose(tif);
  }
};

}  // namespace tiff_codec_memory

namespace {

using tiff_codec_memory::File;
using tiff_codec_memory::Memory;

// Largest single buffer libtiff may allocate for strips, tiles and tag arrays.
constexpr tmsize_t kMaxLibtiffAllocation = tmsize_t{256} << 20;

int OnError(TIFF*, void* user, const char* /*module*/, const char* fmt, va_list ap) {
  auto* m = static_cast<Memory*>(user);
  // The first error wins and later ones are dropped. Text beyond 255 characters is cut off, with
  // the terminator kept.
  if (!m->message[0]) std::vsnprintf(m->message, sizeof m->message, fmt, ap);
  // Nonzero tells libtiff that the error is dealt with, so it does not go on to the process-wide
  // handler.
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

tmsize_t OnRead(thandle_t h, void* buffer, tmsize_t count) {
  auto* m = static_cast<Memory*>(h);
  // The output buffer can be read as well, because libtiff reads back what it wrote, for example
  // to link a further page into the chain of directories.
  const uint8_t* src = m->data ? m->data : m->out;
  if (count <= 0 || m->pos >= m->size) return 0;
  // A read across the end is cut short: at pos 90 of 100 bytes, a request for 20 copies 10 and
  // returns 10.
  const uint64_t n = std::min<uint64_t>(uint64_t(count), m->size - m->pos);
  std::memcpy(buffer, src + m->pos, size_t(n));
  m->pos += n;
  return tmsize_t(n);
}

tmsize_t OnWrite(thandle_t h, void* buffer, tmsize_t count) {
  auto* m = static_cast<Memory*>(h);
  if (m->data || count < 0) return -1;  // reading only
  const uint64_t end = m->pos + uint64_t(count);
  // Output stops at 4 GiB, the reach of the 32-bit offsets of a classic TIFF.
  if (end > (uint64_t{1} << 32)) {
    m->failed = true;
    return -1;
  }
  if (end > m->capacity) {
    // Doubling keeps the number of copies low as the file grows. From an empty buffer, a write
    // ending at 200,000 tries 65,536, then 131,072, and allocates 262,144.
    uint64_t cap = std::max<uint64_t>(m->capacity * 2, 65536);
    while (cap < end) cap *= 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(m->out, size_t(cap)));
    // A failed realloc leaves the old block valid and still owned by out, so the destructor can
    // free it.
    if (!grown) {
      m->failed = true;
      return -1;
    }
    m->out = grown;
    m->capacity = cap;
  }
  // After a seek past the end the bytes between are fresh from realloc and undefined; they become
  // zeros, as in a sparse file.
  if (m->pos > m->size) std::memset(m->out + m->size, 0, size_t(m->pos - m->size));
  std::memcpy(m->out + m->pos, buffer, size_t(count));
  m->pos = end;
  // A write inside the existing data, such as patching an offset in the header, must not shorten
  // the file.
  m->size = std::max(m->size, end);
  return count;
}

toff_t OnSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<Memory*>(h);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->pos;
  if (whence == SEEK_END) base = m->size;
  // offset is unsigned, so a negative one arrives as a huge value and the sum wraps around. From
  // base 100 an offset of -10 gives 90, which is below base and is refused by the next test.
  const uint64_t target = base + offset;
  if (target < base || target > (uint64_t{1} << 40)) return toff_t(-1);
  m->pos = target;
  return target;
}

// Nothing to release: the bytes belong to Memory, which outlives the TIFF and is still read after
// closing when a file was written.
int OnClose(thandle_t) {
  return 0;
}

toff_t OnSize(thandle_t h) {
  return static_cast<Memory*>(h)->size;
}

// Only the caller's bytes can be mapped. The output buffer may move at the next realloc, so 0 is
// returned for it and libtiff falls back to the read callback.
int OnMap(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<Memory*>(h);
  if (!m->data) return 0;
  *base = const_cast<uint8_t*>(m->data);
  *size = m->size;
  return 1;
}

void OnUnmap(thandle_t, void*, toff_t) {}

// Returns null when the options cannot be allocated or libtiff refuses the data; callers turn that
// into an exception with FailTiff, which uses the message OnError left in m.
TIFF* Open(Memory& m, const char* mode) {
  TIFFOpenOptions* options = Tiff().TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
  Tiff().TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &m);
  Tiff().TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &m);
  TIFF* tif = Tiff().TIFFClientOpenExt("TIFF", mode, &m, OnRead, OnWrite, OnSeek, OnClose, OnSize,
                                       OnMap, OnUnmap, options);
  // The open has taken over the settings, so the options can go whether it succeeded or not; &m,
  // however, stays in use as handle and as error context.
  Tiff().TIFFOpenOptionsFree(options);
  return tif;
}

[[noreturn]] void FailTiff(const Memory& m, const char* fallback) {
  detail::Fail("TIFF", m.message[0] ? m.message : fallback);
}

// The first two bytes give the byte order in which the next two are read: "II" followed by 2A 00
// is 42, as is "MM" followed by 00 2A. 42 marks a classic TIFF, 43 a BigTIFF with 64-bit offsets.
bool IsTiffSignature(std::span<const uint8_t> data) {
  if (data.size() < 8) return false;
  const bool little = data[0] == 'I' && data[1] == 'I';
  const bool big = data[0] == 'M' && data[1] == 'M';
  if (!little && !big) return false;
  const unsigned version =
      little ? unsigned(data[2] | (data[3] << 8)) : unsigned(data[3] | (data[2] << 8));
  return version == 42 || version == 43;
}

// The header facts of the first page, with the size checked against the limits and against
// what the data can hold at the page's compression.
struct Page {
  uint32_t width = 0, height = 0;
  uint16_t photometric = 0, bitsPerSample = 1, samplesPerPixel = 1;
  Resolution dpi;
};

// Reads tags only and decodes no pixels, so its size checks run before a bitmap is allocated.
// dataSize is the length of the whole file, which is at least what the page's own data takes up.
Page ReadPage(TIFF* tif, const Memory& m, size_t dataSize, const DecodeOptions& options) {
  Page p;
  if (!Tiff().TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width) ||
      !Tiff().TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height))
    FailTiff(m, "the image size is missing");
  Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bitsPerSample);
  Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samplesPerPixel);
  if (!Tiff().TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
    p.photometric = PHOTOMETRIC_MINISWHITE;
  uint16_t compression = COMPRESSION_NONE;
  Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);

  // Pixels per byte of data that no stream of the compression can exceed.
  const uint64_t bitsPerPixel =
      std::max<uint64_t>(1, uint64_t(p.bitsPerSample) * p.samplesPerPixel);
  std::optional<int64_t> maxPixels;
  const int64_t bytes = int64_t(dataSize);
  switch (compression) {
    case COMPRESSION_NONE:
      // 3,000 bytes at 24 bits per pixel hold at most 1,000 pixels.
      maxPixels = int64_t(uint64_t(bytes) * 8 / bitsPerPixel);
      break;
    case COMPRESSION_PACKBITS:  // two bytes give at most 128
      maxPixels = int64_t(uint64_t(bytes) * 64 * 8 / bitsPerPixel) + 65536;
      break;
    case COMPRESSION_LZW:  // a code of at least 9 bits stands for at most 4096 bytes
      // 4096 bytes per 9 bits is 4096 * 8 / 9, rounded up to 3641 bytes for each byte of data.
      maxPixels = int64_t(uint64_t(bytes) * 3641 * 8 / bitsPerPixel) + 65536;
      break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      maxPixels = int64_t(uint64_t(bytes) * 1032 * 8 / bitsPerPixel) + 65536;
      break;
    case COMPRESSION_JPEG:  // every 8 x 8 block of a component takes at least two bits
      // 64 pixels in two bits make 32 per bit, so 256 per byte.
      maxPixels = bytes * 256 + 65536;
      break;
    // Width has no bound here, so the rows are checked instead and maxPixels stays empty: 100
    // bytes allow at most 808 rows.
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
      // A coded row takes at least one bit whatever its width.
      if (int64_t(p.height) > bytes * 8 + 8)
        detail::Fail("TIFF", "the data is too short for an image of " + std::to_string(p.width) +
                                 " x " + std::to_string(p.height));
      break;
    // A compression without a known bound is refused, even where libtiff itself could decode it.
    default:
      detail::Fail("TIFF", "the compression " + std::to_string(compression) + " is not supported");
  }
  detail::CheckDecodeSize("TIFF", p.width, p.height, options, maxPixels);

  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit != RESUNIT_NONE && Tiff().TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) &&
      Tiff().TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) && std::isfinite(x) && std::isfinite(y) &&
      x > 0 && y > 0) {
    // Values per centimetre become values per inch: 100 becomes 254. When the unit is none or a
    // value is missing or unusable, dpi keeps its default.
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    p.dpi = Resolution{x * scale, y * scale};
  }
  return p;
}

// libtiff's RGBA reader stores R, G, B, A in memory order with associated alpha; a bitmap
// wants B, G, R with straight alpha.
void ToBgraStraight(Bitmap& b) {
  uint8_t* p = b.Bits();
  const size_t n = size_t(b.Width()) * size_t(b.Height());
  for (size_t i = 0; i < n; ++i, p += 4) {
    std::swap(p[0], p[2]);
    const unsigned a = p[3];
    // Opaque pixels need no division and fully transparent ones cannot have it. Otherwise the
    // division rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap catches
    // a colour larger than its alpha, where 200 at alpha 100 would give 510.
    if (a != 255 && a != 0)
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255u, (p[c] * 255u + a / 2) / a));
  }
}

// Writes one page and closes its directory. libtiff then starts an empty directory, which is why
// each page sets its full set of tags again.
bool WritePage(TIFF* tif, const Bitmap& bitmap, bool alpha, Resolution dpi) {
  const uint32_t w = uint32_t(bitmap.Width()), h = uint32_t(bitmap.Height());
  const uint16_t samples = alpha ? 4 : 3;
  Tiff().TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  Tiff().TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  Tiff().TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  Tiff().TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  Tiff().TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
  Tiff().TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  Tiff().TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
  Tiff().TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
  // Stores differences between neighbouring pixels, which LZW usually packs better; it must be set
  // after the compression, whose codec defines the tag.
  Tiff().TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
  if (alpha) {
    // The bitmap's alpha is straight, so it is declared unassociated; otherwise readers would take
    // the colours as premultiplied.
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    Tiff().TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
  }
  Tiff().TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi.X > 0 ? dpi.X : 96.0));
  Tiff().TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi.Y > 0 ? dpi.Y : 96.0));
  Tiff().TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
  // Strips of about 64 KiB.
  const uint32_t rowBytes = w * samples;
  // A row of 1,000 RGB pixels takes 3,000 bytes, giving 21 rows to a strip; a row longer than 64
  // KiB gets a strip of its own.
  Tiff().TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                      std::max<uint32_t>(1, 65536 / std::max<uint32_t>(1, rowBytes)));
  uint8_t* row = static_cast<uint8_t*>(std::malloc(rowBytes));
  if (!row) return false;
  bool ok = true;
  // A failed row ends the loop through ok rather than by returning, so the row buffer is still
  // freed.
  for (uint32_t y = 0; ok && y < h; ++y) {
    const uint8_t* s = bitmap.ScanLine(int32_t(y));
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* o = row + size_t(x) * samples;
      o[0] = s[x * 4 + 2];
      o[1] = s[x * 4 + 1];
      o[2] = s[x * 4];
      if (alpha) o[3] = s[x * 4 + 3];
    }
    ok = Tiff().TIFFWriteScanline(tif, row, y, 0) == 1;
  }
  std::free(row);
  return ok && Tiff().TIFFWriteDirectory(tif) == 1;
}

}  // namespace

namespace detail {

bool HasTiffSignature(std::span<const uint8_t> data) {
  return IsTiffSignature(data);
}

ImageInfo ReadTiffInfo(std::span<const uint8_t> data, const DecodeOptions& options) {
  if (!IsTiffSignature(data)) Fail("TIFF", "the file does not start with a TIFF header");
  Memory m;
  m.data = data.data();
  m.size = data.size();
  // Declared after m, so it is destroyed first, also when an exception passes: closing still uses
  // m.
  File f;
  // The m in the mode turns memory mapping off, so libtiff fetches the bytes through OnRead with
  // its bounds check.
  f.tif = Open(m, "rm");
  if (!f.tif) FailTiff(m, "the file cannot be read");
  const Page p = ReadPage(f.tif, m, data.size(), options);
  ImageInfo info;
  info.Format = ImageFormat::Tiff;
  info.Width = int32_t(p.width);
  info.Height = int32_t(p.height);
  info.Dpi = p.dpi;
  // A palette page of 4 bits reports 16 entries, one of 8 bits 256.
  if (p.photometric == PHOTOMETRIC_PALETTE && p.bitsPerSample <= 8)
    info.PaletteSize = 1 << p.bitsPerSample;
  return info;
}

}  // namespace detail

Bitmap DecodeTiff(std::span<const uint8_t> data, const DecodeOptions& options) {
  if (!IsTiffSignature(data)) detail::Fail("TIFF", "the file does not start with a TIFF header");
  Memory m;
  m.data = data.data();
  m.size = data.size();
  File f;
  f.tif = Open(m, "rm");
  if (!f.tif) FailTiff(m, "the file cannot be read");
  const Page p = ReadPage(f.tif, m, data.size(), options);
  char why[1024] = {};
  // Asked before the bitmap is allocated; why has the 1024 bytes libtiff expects for its reason.
  if (!Tiff().TIFFRGBAImageOK(f.tif, why))
    detail::Fail("TIFF", why[0] ? why : "the pixel layout is not supported");
  Bitmap out(int32_t(p.width), int32_t(p.height), 0);
  static_assert(sizeof(uint32_t) == 4);
  // Decodes straight into the bitmap. The orientation asks for the top row first, where libtiff's
  // plain call would put the bottom row first; the final 1 makes it stop at the first error
  // instead of returning a partly filled picture.
  if (!Tiff().TIFFReadRGBAImageOriented(f.tif, p.width, p.height,
                                        reinterpret_cast<uint32_t*>(out.Bits()),
                                        ORIENTATION_TOPLEFT, 1))
    FailTiff(m, "the pixels cannot be read");
  ToBgraStraight(out);
  return out;
}

std::vector<uint8_t> EncodeTiff(const Bitmap& bitmap, Resolution dpi) {
  if (bitmap.Empty()) throw ImagingException("TIFF: cannot write an empty image");
  Memory m;
  File f;
  f.tif = Open(m, "w");
  if (!f.tif) FailTiff(m, "cannot create the encoder");
  const bool ok = WritePage(f.tif, bitmap, bitmap.HasAlpha(), dpi);
  TIFF* tif = f.tif;
  // Detached before closing, so that f does not close it again when the scope ends or the check
  // below throws.
  f.tif = nullptr;
  Tiff().TIFFClose(tif);  // flushes
  // Checked only after the close, since the flush can still run out of room.
  if (!ok || m.failed) FailTiff(m, "cannot write the image");
  return std::vector<uint8_t>(m.out, m.out + m.size);
}

// Held through a pointer so that m keeps its address while libtiff refers to it. The order of the
// members matters: f is destroyed, and the TIFF closed, before m frees the buffer.
struct TiffPagesEncoder::Impl {
  tiff_codec_memory::Memory m;
  tiff_codec_memory::File f;
};

TiffPagesEncoder::TiffPagesEncoder() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as unique_ptr needs. An encoder dropped without Finish
// closes its TIFF and discards the bytes.
TiffPagesEncoder::~TiffPagesEncoder() = default;

void TiffPagesEncoder::AddPage(const Bitmap& bitmap, Resolution dpi) {
  if (bitmap.Empty()) throw ImagingException("TIFF: cannot write an empty image");
  if (!impl_) throw ImagingException("TIFF: the file was finished already");
  // Opened with the first page, so creating an encoder does not load libtiff yet; later pages go
  // on in the same open file.
  if (!impl_->f.tif) {
    impl_->f.tif = Open(impl_->m, "w");
    if (!impl_->f.tif) FailTiff(impl_->m, "cannot create the encoder");
  }
  if (!WritePage(impl_->f.tif, bitmap, bitmap.HasAlpha(), dpi) || impl_->m.failed)
    FailTiff(impl_->m, "cannot write the image");
  // Counts only pages written in full; Finish refuses when there are none, even if a failed first
  // page left the TIFF open.
  ++pages_;
}

std::vector<uint8_t> TiffPagesEncoder::Finish() {
  if (!impl_ || !impl_->f.tif || pages_ == 0)
    throw ImagingException("TIFF: cannot write a file without pages");
  // Taking impl_ ends the encoder's use: a later AddPage or Finish throws, also when the close
  // below fails. Moving the pointer leaves Impl, and so the handle libtiff holds, where it was.
  std::unique_ptr<Impl> impl = std::move(impl_);
  TIFF* tif = impl->f.tif;
  impl->f.tif = nullptr;
  Tiff().TIFFClose(tif);
  if (impl->m.failed) FailTiff(impl->m, "cannot write the image");
  return std::vector<uint8_t>(impl->m.out, impl->m.out + impl->m.size);
}

}  // namespace qv::platform::imaging
