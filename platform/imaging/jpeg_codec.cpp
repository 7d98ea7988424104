// JPEG reading and writing through libjpeg-turbo. libjpeg reports errors by a long jump, so
// every call into it sits in a small function that holds no C++ object with a destructor.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/imaging/codec_support.h"
#include "platform/imaging/jpeg_rows.h"

namespace qv::platform::imaging {

// Named, not anonymous: JpegRowReader::State holds a Decoder.
namespace jpeg_codec_detail {

// Progressive files with an absurd number of scans make decoding arbitrarily slow.
constexpr int kMaxScans = 1000;

// The callbacks receive only the jpeg_error_mgr pointer and cast it back to ErrorManager, which
// works because pub is the first member. Keep it first.
struct ErrorManager {
  jpeg_error_mgr pub;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats the text before jumping, since the message parameters live in the libjpeg object that
// the caller may destroy afterwards. The jump lands in whichever function last called setjmp on
// this buffer, and that function must still be running.
[[noreturn]] void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<ErrorManager*>(c->err);
  (*c->err->format_message)(c, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings about damaged but readable data are ignored; running out of data is an error,
// so a truncated file is refused instead of being completed with grey.
void OnMessage(j_common_ptr c, int level) {
  // Levels of 0 and above are trace messages; warnings come as -1. This replaces libjpeg's own
  // handler, which also counts warnings, so num_warnings stays 0 and cannot be used to detect
  // damage.
  if (level >= 0) return;
  if (c->err->msg_code == JWRN_JPEG_EOF) OnError(c);
}

void OnProgress(j_common_ptr c) {
  if (!c->is_decompressor) return;
  auto* d = reinterpret_cast<j_decompress_ptr>(c);
  // Scan 1000 still passes and scan 1001 jumps out. The check runs from inside libjpeg's decoding
  // passes, so it also stops a long jpeg_start_decompress that has not yet returned.
  if (d->input_scan_number > kMaxScans) {
    auto* e = reinterpret_cast<ErrorManager*>(c->err);
    std::snprintf(e->message, sizeof e->message, "the file has more than %d scans", kMaxScans);
    std::longjmp(e->jump, 1);
  }
}

// Must run before the libjpeg object is created, because creation can already report an error
// through these callbacks.
void InitErrors(ErrorManager& e) {
  jpeg_std_error(&e.pub);
  e.pub.error_exit = OnError;
  e.pub.emit_message = OnMessage;
  e.message[0] = 0;
}

// Once a header has been read, info.err and info.progress point into err of the same object, so a
// Decoder must stay at its address and must not be copied.
struct Decoder {
  jpeg_decompress_struct info{};
  ErrorManager err{};
  // Set after jpeg_create_decompress returns; until then there is no libjpeg state for the
  // destructor to release.
  bool created = false;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

bool ReadHeader(Decoder& d, const uint8_t* data, size_t size) {
  InitErrors(d.err);
  d.info.err = &d.err.pub;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  // Creation clears the struct apart from err and client_data, so the progress hook and the memory
  // limit have to be set after it.
  d.err.progress.progress_monitor = OnProgress;
  d.info.progress = &d.err.progress;
  // 1 << 30 is 1 GiB, the limit for libjpeg's own working memory, which matters for progressive
  // files whose coefficients are held for the whole image.
  d.info.mem->max_memory_to_use = long(1) << 30;
  jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d.info, TRUE);
  // libjpeg turns gray, YCbCr and RGB into BGRA by itself but has no conversion from CMYK to RGB.
  // YCCK is therefore taken only as far as CMYK, and ReadPixels does the rest.
  switch (d.info.jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
      d.info.out_color_space = JCS_CMYK;
      break;
    default:
      d.info.out_color_space = JCS_EXT_BGRA;
      break;
  }
  return true;
}

// Decodes into `out` (already of the image's size). CMYK rows are converted in place.
bool ReadPixels(Decoder& d, Bitmap& out) {
  // Each function sets the jump again: the target left by ReadHeader became invalid when that
  // function returned.
  if (setjmp(d.err.jump)) return false;
  jpeg_start_decompress(&d.info);
  // Rows are written straight into the bitmap, so a different width, height or pixel size would
  // write outside its scan lines.
  if (int32_t(d.info.output_width) != out.Width() ||
      int32_t(d.info.output_height) != out.Height() || d.info.output_components != 4) {
    std::snprintf(d.err.message, sizeof d.err.message, "the decoder gave an unexpected layout");
    return false;
  }
  const bool cmyk = d.info.out_color_space == JCS_CMYK;
  const bool inverted = d.info.saw_Adobe_marker;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = out.ScanLine(int32_t(d.info.output_scanline));
    jpeg_read_scanlines(&d.info, &row, 1);
    if (cmyk) {
      for (int32_t x = 0; x < out.Width(); ++x) {
        uint8_t* p = row + size_t(x) * 4;
        // All four inks are copied out first because the results overwrite the same bytes: p[0] is
        // cyan on input and blue on output.
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        // Adobe files store inverted inks: the value is already 255 - ink.
        p[2] = uint8_t(c * k / 255);
        // With plain inks C 0, M 255, Y 255, K 0, the inversion gives 255, 0, 0, 255, and the
        // products give R 255, G 0, B 0: red.
        p[1] = uint8_t(m * k / 255);
        p[0] = uint8_t(y * k / 255);
        p[3] = 255;
      }
    }
  }
  // Reads on to the end of the file, so data that breaks off after the last row can still make the
  // decode fail here.
  jpeg_finish_decompress(&d.info);
  return true;
}

// Reads the header and starts decompressing into the components as stored.
bool StartRows(Decoder& d, const uint8_t* data, size_t size) {
  InitErrors(d.err);
  d.info.err = &d.err.pub;
  if (setjmp(d.err.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.err.progress.progress_monitor = OnProgress;
  d.info.progress = &d.err.progress;
  d.info.mem->max_memory_to_use = long(1) << 30;
  jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d.info, TRUE);
  // The output is chosen by component count, not by the stored colour space, so that a row always
  // has as many bytes per pixel as the file has components.
  switch (d.info.num_components) {
    case 1:
      d.info.out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      d.info.out_color_space = JCS_RGB;
      break;
    case 4:
      d.info.out_color_space = JCS_CMYK;
      break;
    default:
      std::snprintf(d.err.message, sizeof d.err.message, "the image has %d components",
                    d.info.num_components);
      return false;
  }
  // Decompression has not begun yet: the constructor checks the size first and then calls
  // StartDecompress.
  return true;
}

// The scale has to be set between these two steps, since jpeg_read_header resets it to 1/1 and
// jpeg_start_decompress fixes the output size from it.
bool StartDecompress(Decoder& d, int scaleDenominator) {
  if (setjmp(d.err.jump)) return false;
  d.info.scale_num = 1;
  d.info.scale_denom = static_cast<unsigned>(scaleDenominator);
  jpeg_start_decompress(&d.info);
  return true;
}

bool ReadOneRow(Decoder& d, uint8_t* row) {
  if (setjmp(d.err.jump)) return false;
  JSAMPROW rows[1] = {row};
  // Truncated data normally leaves through the jump in OnMessage; this covers a call that returns
  // without delivering a row.
  if (jpeg_read_scanlines(&d.info, rows, 1) != 1) {
    std::snprintf(d.err.message, sizeof d.err.message, "the data ends before the last row");
    return false;
  }
  return true;
}

struct Encoder {
  jpeg_compress_struct info{};
  ErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  bool created = false;
  ~Encoder() {
    if (created) jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

bool WritePixels(Encoder& e, const Bitmap& bitmap, int quality, Resolution dpi, bool gray) {
  InitErrors(e.err);
  e.info.err = &e.err.pub;
  if (setjmp(e.err.jump)) return false;
  jpeg_create_compress(&e.info);
  e.created = true;
  // Starting from a null buffer, libjpeg allocates the output with malloc and enlarges it as
  // needed. The pointer and length are final only after jpeg_finish_compress.
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  e.info.image_width = JDIMENSION(bitmap.Width());
  e.info.image_height = JDIMENSION(bitmap.Height());
  e.info.input_components = 4;
  e.info.in_color_space = JCS_EXT_BGRA;
  // The defaults depend on in_color_space and overwrite the other settings, so colour space,
  // quality and density must follow this call.
  jpeg_set_defaults(&e.info);
  if (gray) jpeg_set_colorspace(&e.info, JCS_GRAYSCALE);
  jpeg_set_quality(&e.info, quality, TRUE);
  // The density fields hold 16 bits. The bounds keep the rounded value within 1 to 65535: 0.5
  // becomes 1 and 72.4 becomes 72. Outside them, or for NaN, libjpeg's default of no stated unit
  // stays.
  if (dpi.X >= 0.5 && dpi.Y >= 0.5 && dpi.X < 65535.5 && dpi.Y < 65535.5) {
    e.info.density_unit = 1;  // dots per inch
    e.info.X_density = UINT16(dpi.X + 0.5);
    e.info.Y_density = UINT16(dpi.Y + 0.5);
  }
  jpeg_start_compress(&e.info, TRUE);
  while (e.info.next_scanline < e.info.image_height) {
    // The cast only satisfies libjpeg's non-const row type; the compressor reads the row and does
    // not change it.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.ScanLine(int32_t(e.info.next_scanline)));
    jpeg_write_scanlines(&e.info, &row, 1);
  }
  jpeg_finish_compress(&e.info);
  return true;
}

}  // namespace jpeg_codec_detail

// What an unnamed namespace gives, with names other units can see.
using namespace jpeg_codec_detail;

// The header is read first so that the size limits are applied before memory for the bitmap is
// allocated.
Bitmap DecodeJpeg(std::span<const uint8_t> data, const DecodeOptions& options) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
    detail::Fail("JPEG", "the file does not start with a JPEG marker");
  Decoder d;
  if (!ReadHeader(d, data.data(), data.size())) detail::Fail("JPEG", d.err.message);
  detail::CheckDecodeSize("JPEG", d.info.image_width, d.info.image_height, options, std::nullopt);
  Bitmap out(int32_t(d.info.image_width), int32_t(d.info.image_height), 0);
  if (!ReadPixels(d, out)) detail::Fail("JPEG", d.err.message);
  return out;
}

namespace {
std::vector<uint8_t> EncodeJpegOf(const Bitmap& bitmap, int32_t quality, Resolution dpi,
                                  bool gray) {
  if (bitmap.Empty()) throw ImagingException("JPEG: cannot write an empty image");
  // Out-of-range qualities are accepted and moved to the nearest end: 0 becomes 1 and 150 becomes
  // 100.
  quality = std::clamp(quality, 1, 100);
  Bitmap blended;
  const Bitmap* source = &bitmap;
  // JPEG has no alpha channel, so a picture with alpha is flattened onto white in a copy, and the
  // caller's bitmap stays unchanged.
  if (bitmap.HasAlpha()) {
    blended = bitmap;
    for (int32_t y = 0; y < blended.Height(); ++y) {
      uint8_t* row = blended.ScanLine(y);
      for (int32_t x = 0; x < blended.Width(); ++x) {
        uint8_t* p = row + size_t(x) * 4;
        uint8_t rgb[3];
        detail::BlendOnWhite(p, rgb);
        // The blended bytes go back in reverse, because the bitmap stores B, G, R, A.
        p[0] = rgb[2];
        p[1] = rgb[1];
        p[2] = rgb[0];
        p[3] = 255;
      }
    }
    source = &blended;
  }
  Encoder e;
  if (!WritePixels(e, *source, quality, dpi, gray)) detail::Fail("JPEG", e.err.message);
  return std::vector<uint8_t>(e.buffer, e.buffer + e.size);
}
}  // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int32_t quality, Resolution dpi) {
  return EncodeJpegOf(bitmap, quality, dpi, false);
}

std::vector<uint8_t> EncodeJpegGray(const Bitmap& bitmap, int32_t quality) {
  return EncodeJpegOf(bitmap, quality, {}, true);
}

struct JpegRowReader::State {
  Decoder decoder;
};

// If a check throws, the already built state_ member is still destroyed, which releases the
// decoder.
JpegRowReader::JpegRowReader(std::span<const uint8_t> data, const DecodeOptions& options,
                             int32_t scaleDenominator)
    : state_(std::make_unique<State>()) {
  if (scaleDenominator != 1 && scaleDenominator != 2 && scaleDenominator != 4 &&
      scaleDenominator != 8)
    detail::Fail("JPEG", "the scale must be 1/1, 1/2, 1/4 or 1/8");
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
    detail::Fail("JPEG", "the data does not start with a JPEG marker");
  Decoder& d = state_->decoder;
  if (!StartRows(d, data.data(), data.size())) detail::Fail("JPEG", d.err.message);
  detail::CheckDecodeSize("JPEG", d.info.image_width, d.info.image_height, options, std::nullopt);
  if (!StartDecompress(d, scaleDenominator)) detail::Fail("JPEG", d.err.message);
  width_ = static_cast<int32_t>(d.info.output_width);
  height_ = static_cast<int32_t>(d.info.output_height);
  components_ = d.info.output_components;
  // libjpeg rounds reduced sizes up: 1001 pixels at 1/8 give (1001 + 7) / 8 = 126. The 64-bit sum
  // cannot overflow for a large size.
  const auto reduced = [scaleDenominator](JDIMENSION size) {
    return static_cast<int32_t>((int64_t{size} + scaleDenominator - 1) / scaleDenominator);
  };
  if (width_ != reduced(d.info.image_width) || height_ != reduced(d.info.image_height) ||
      components_ != d.info.num_components)
    detail::Fail("JPEG", "the decoder gave an unexpected layout");
  if (d.info.saw_Adobe_marker) adobeTransform_ = d.info.Adobe_transform;
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
JpegRowReader::~JpegRowReader() = default;

// A decoding failure leaves libjpeg in the middle of a row, so failed_ blocks further calls. row_
// advances only after a row has been delivered.
void JpegRowReader::ReadRow(uint8_t* row) {
  if (failed_) detail::Fail("JPEG", "the image could not be decoded");
  if (row_ >= height_) detail::Fail("JPEG", "every row has been read");
  Decoder& d = state_->decoder;
  if (!ReadOneRow(d, row)) {
    failed_ = true;
    detail::Fail("JPEG", d.err.message);
  }
  ++row_;
}

}  // namespace qv::platform::imaging
