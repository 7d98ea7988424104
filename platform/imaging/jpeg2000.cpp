// JPEG 2000 decoding through OpenJPEG, reading from memory.
#include "platform/imaging/jpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/shared_library.h"
#include "platform/imaging/codec_support.h"

namespace qv::platform::imaging {

namespace {

// OpenJPEG's functions, loaded with it when a JPEG 2000 picture is first read: a program that reads
// no such picture starts without it.
#define QV_OPENJPEG_FUNCTIONS(X)        \
  X(opj_create_decompress)              \
  X(opj_decode)                         \
  X(opj_destroy_codec)                  \
  X(opj_destroy_cstr_info)              \
  X(opj_end_decompress)                 \
  X(opj_get_cstr_info)                  \
  X(opj_get_decoded_tile)               \
  X(opj_image_destroy)                  \
  X(opj_read_header)                    \
  X(opj_set_default_decoder_parameters) \
  X(opj_set_error_handler)              \
  X(opj_set_info_handler)               \
  X(opj_set_warning_handler)            \
  X(opj_setup_decoder)                  \
  X(opj_stream_create)                  \
  X(opj_stream_destroy)                 \
  X(opj_stream_set_read_function)       \
  X(opj_stream_set_seek_function)       \
  X(opj_stream_set_skip_function)       \
  X(opj_stream_set_user_data)           \
  X(opj_stream_set_user_data_length)
// One function pointer for each name in the list above. The same list drives both these members
// and the lookups in OpenJpeg(), so adding a function there declares it and loads it in one step.
struct OpenJpegLibrary {
// The leading :: makes decltype look at the function declared by openjpeg.h and not at the member
// of the same name, so each pointer has the library's exact signature.
#define QV_OPENJPEG_MEMBER(name) decltype(&::name) name = nullptr;
  QV_OPENJPEG_FUNCTIONS(QV_OPENJPEG_MEMBER)
#undef QV_OPENJPEG_MEMBER
};

// Loaded once; throws ImagingException with the reason when it cannot be (then and at every
// later call).
const OpenJpegLibrary& OpenJpeg() {
  // A function-local static is initialised once even when several threads arrive together, so the
  // table is complete before any caller sees it.
  static const auto loaded =
      core::Load<OpenJpegLibrary>(QV_OPENJPEG_FILE, "JPEG 2000 pictures need OpenJPEG", "OpenJPEG",
                                  [](core::SharedLibrary& library, OpenJpegLibrary& table) {
// Each lookup uses the function's own name turned into a string, so pointer and symbol cannot be
// mismatched.
#define QV_OPENJPEG_FIND(name) library.Find(table.name, #name);
                                    QV_OPENJPEG_FUNCTIONS(QV_OPENJPEG_FIND)
#undef QV_OPENJPEG_FIND
                                  });
  return loaded.Get<ImagingException>();
}

}  // namespace

namespace {

// The first byte is 0 while a raw codestream starts with 0xFF, so once IsJpeg2000 has accepted the
// data, that one byte is enough to tell the two forms apart.
constexpr uint8_t kJp2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint32_t kMaxJpeg2000Components = 256;

// The read cursor that the three stream callbacks share. They keep position at or below
// data.size(), so the subtraction giving the bytes left cannot wrap.
struct Jpeg2000Input {
  std::span<const uint8_t> data;
  size_t position = 0;
};

OPJ_SIZE_T ReadJpeg2000Input(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* input = static_cast<Jpeg2000Input*>(user);
  const size_t left = input->data.size() - input->position;
  // OpenJPEG takes -1, not 0, as the end of the stream. With 100 bytes left and 65536 asked for,
  // one call gives 100 and the next gives -1.
  if (left == 0) return static_cast<OPJ_SIZE_T>(-1);
  const size_t n = std::min<size_t>(left, count);
  std::memcpy(buffer, input->data.data() + input->position, n);
  input->position += n;
  return n;
}

OPJ_OFF_T SkipJpeg2000Input(OPJ_OFF_T count, void* user) {
  auto* input = static_cast<Jpeg2000Input*>(user);
  if (count < 0) return -1;
  const size_t left = input->data.size() - input->position;
  const size_t n = std::min<size_t>(left, static_cast<size_t>(count));
  input->position += n;
  return static_cast<OPJ_OFF_T>(n);
}

OPJ_BOOL SeekJpeg2000Input(OPJ_OFF_T offset, void* user) {
  auto* input = static_cast<Jpeg2000Input*>(user);
  // An offset equal to the size is accepted: it places the cursor at the end, where the next read
  // reports the end of the stream. A refused seek leaves the cursor where it was.
  if (offset < 0 || static_cast<uint64_t>(offset) > input->data.size()) return OPJ_FALSE;
  input->position = static_cast<size_t>(offset);
  return OPJ_TRUE;
}

void KeepJpeg2000Error(const char* message, void* user) {
  auto* text = static_cast<std::string*>(user);
  // Only the first message is kept, since later ones tend to be consequences of it. Trailing line
  // breaks are cut so that the text can go into an exception.
  if (text->empty() && message) {
    *text = message;
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  }
}

void IgnoreJpeg2000Message(const char*, void*) {}

// Owns the OpenJPEG handles of one decoding. OpenJpeg2000 fills them in one by one and may throw
// between any two, so the destructor frees just those that were set.
struct Jpeg2000Decoder {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Jpeg2000Decoder() {
    // The null tests also keep OpenJpeg() from being called, and from throwing in a destructor,
    // when the library never loaded: a handle that is set proves that it did.
    if (image) OpenJpeg().opj_image_destroy(image);
    if (stream) OpenJpeg().opj_stream_destroy(stream);
    if (codec) OpenJpeg().opj_destroy_codec(codec);
  }
};

Jpeg2000ColorSpace ColorSpaceOf(OPJ_COLOR_SPACE space) {
  switch (space) {
    case OPJ_CLRSPC_SRGB:
      return Jpeg2000ColorSpace::SRGB;
    case OPJ_CLRSPC_GRAY:
      return Jpeg2000ColorSpace::Gray;
    case OPJ_CLRSPC_SYCC:
      return Jpeg2000ColorSpace::SYCC;
    case OPJ_CLRSPC_EYCC:
      return Jpeg2000ColorSpace::EYCC;
    case OPJ_CLRSPC_CMYK:
      return Jpeg2000ColorSpace::CMYK;
    default:
      return Jpeg2000ColorSpace::Unspecified;
  }
}

}  // namespace

bool IsJpeg2000(std::span<const uint8_t> data) {
  if (data.size() >= sizeof kJp2Signature &&
      std::memcmp(data.data(), kJp2Signature, sizeof kJp2Signature) == 0)
    return true;
  return data.size() >= 4 && data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF &&
         data[3] == 0x51;
}

namespace {

// Creates the decoder over the input, reads the header and checks the sizes before anything
// of the image data is allocated.
void OpenJpeg2000(Jpeg2000Decoder& d, Jpeg2000Input& input, std::string& error,
                  const DecodeOptions& options, bool keepIndices = false) {
  const std::span<const uint8_t> data = input.data;
  if (!IsJpeg2000(data))
    detail::Fail("JPEG 2000", "the data is neither a JP2 file nor a codestream");
  const bool jp2 = data[0] == 0;
  d.codec = OpenJpeg().opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  d.stream = OpenJpeg().opj_stream_create(64 * 1024, OPJ_TRUE);
  if (!d.codec || !d.stream) detail::Fail("JPEG 2000", "the decoder could not be created");
  OpenJpeg().opj_set_error_handler(d.codec, KeepJpeg2000Error, &error);
  OpenJpeg().opj_set_warning_handler(d.codec, IgnoreJpeg2000Message, nullptr);
  OpenJpeg().opj_set_info_handler(d.codec, IgnoreJpeg2000Message, nullptr);
  // The stream keeps a pointer to the caller's input, so the input must outlive the decoder;
  // callers declare it first for that reason. The null free function leaves ownership with the
  // caller.
  OpenJpeg().opj_stream_set_user_data(d.stream, &input, nullptr);
  // OpenJPEG cannot find the size through the callbacks, and uses this length to work out how many
  // bytes remain.
  OpenJpeg().opj_stream_set_user_data_length(d.stream, data.size());
  OpenJpeg().opj_stream_set_read_function(d.stream, ReadJpeg2000Input);
  OpenJpeg().opj_stream_set_skip_function(d.stream, SkipJpeg2000Input);
  OpenJpeg().opj_stream_set_seek_function(d.stream, SeekJpeg2000Input);
  opj_dparameters_t parameters;
  OpenJpeg().opj_set_default_decoder_parameters(&parameters);
  if (keepIndices) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  // Prefers the library's own message, collected by the error handler, and falls back to the given
  // text when there was none.
  auto failed = [&](const char* what) {
    detail::Fail("JPEG 2000", error.empty() ? std::string(what) : error);
  };
  if (!OpenJpeg().opj_setup_decoder(d.codec, &parameters))
    failed("the decoder could not be set up");
  if (!OpenJpeg().opj_read_header(d.stream, d.codec, &d.image) || !d.image)
    failed("the header is malformed");

  const opj_image_t& header = *d.image;
  if (header.numcomps == 0 || header.numcomps > kMaxJpeg2000Components)
    detail::Fail("JPEG 2000", "the image has " + std::to_string(header.numcomps) + " components");
  // The coordinates are unsigned, so an inverted area would wrap to a huge size in the
  // subtractions made here and later. Past this test x1 - x0 and y1 - y0 are at least 1.
  if (header.x1 <= header.x0 || header.y1 <= header.y0) failed("the image area is empty");
  detail::CheckDecodeSize("JPEG 2000", int64_t{header.x1} - header.x0,
                          int64_t{header.y1} - header.y0, options, std::nullopt);
  int64_t samples = 0;
  for (uint32_t c = 0; c < header.numcomps; ++c) {
    const opj_image_comp_t& comp = header.comps[c];
    const int64_t count = int64_t{comp.w} * comp.h;
    // Samples are handed on as int32_t, hence the limit of 31 bits. The pixel limit is applied to
    // each component by itself first, and to the sum after the loop.
    if (count > options.MaxPixels || comp.prec == 0 || comp.prec > 31)
      failed("a component is too large");
    samples += count;
  }
  // Four full-size components at the pixel limit still pass and a fifth does not. Subsampled ones
  // count by their real size: one full plane and two of half width and height add up to 1.5
  // planes.
  if (samples > 4 * options.MaxPixels) failed("the components are too large");
}

// The decoded samples of the decoder's image (the whole image or the tile last decoded).
Jpeg2000Image TakeJpeg2000Image(const opj_image_t& image, const std::string& error) {
  Jpeg2000Image result;
  result.X0 = static_cast<int32_t>(image.x0);
  result.Y0 = static_cast<int32_t>(image.y0);
  result.Width = static_cast<int32_t>(image.x1 - image.x0);
  result.Height = static_cast<int32_t>(image.y1 - image.y0);
  result.ColorSpace = ColorSpaceOf(image.color_space);
  result.Components.resize(image.numcomps);
  for (uint32_t c = 0; c < image.numcomps; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    Jpeg2000Component& out = result.Components[c];
    out.X0 = static_cast<int32_t>(comp.x0);
    out.Y0 = static_cast<int32_t>(comp.y0);
    out.Width = static_cast<int32_t>(comp.w);
    out.Height = static_cast<int32_t>(comp.h);
    // A step of at least 1 lets users of the result divide by it.
    out.Dx = static_cast<int32_t>(std::max<uint32_t>(comp.dx, 1));
    out.Dy = static_cast<int32_t>(std::max<uint32_t>(comp.dy, 1));
    out.Precision = static_cast<int32_t>(comp.prec);
    out.Signed = comp.sgnd != 0;
    out.IsAlpha = comp.alpha != 0;
    // Checked again although the header was: applying a JP2 palette while decoding can replace the
    // components that the header described.
    if (!comp.data || comp.prec == 0 || comp.prec > 31)
      detail::Fail("JPEG 2000", error.empty() ? "a component has no data" : error);
    // Copies the samples, because the OpenJPEG image is freed with its decoder. Widening to size_t
    // before multiplying keeps the count from wrapping at 32 bits.
    out.Data.assign(comp.data, comp.data + size_t{comp.w} * comp.h);
  }
  return result;
}

}  // namespace

Jpeg2000Image DecodeJpeg2000(std::span<const uint8_t> data, const DecodeOptions& options) {
  Jpeg2000Input input{data, 0};
  Jpeg2000Decoder d;
  std::string error;
  OpenJpeg2000(d, input, error, options);
  // Ending the decompression reads what follows the image data, and a failure there rejects the
  // picture too.
  if (!OpenJpeg().opj_decode(d.codec, d.stream, d.image) ||
      !OpenJpeg().opj_end_decompress(d.codec, d.stream))
    detail::Fail("JPEG 2000", error.empty() ? "the data could not be decoded" : error);
  return TakeJpeg2000Image(*d.image, error);
}

namespace {

// The contiguous codestream box of a JP2 file (the data itself when it is a codestream or
// holds none): decoded alone, its components come as coded, without the file's palette,
// mapping and channel definitions.
std::vector<uint8_t> Jpeg2000Codestream(std::vector<uint8_t> data) {
  // The constructor calls this before the format is checked, so the data may be anything, even
  // empty; what is not recognised goes back unchanged for OpenJpeg2000 to judge.
  if (data.empty() || data[0] != 0) return data;
  size_t at = 0;
  while (at + 8 <= data.size()) {
    // A box starts with a big-endian length, which includes the header, and a four-character type.
    // The signature box begins 00 00 00 0C, so its length is 12 and the next box is read at offset
    // 12.
    uint64_t length = uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 |
                      uint64_t(data[at + 2]) << 8 | data[at + 3];
    size_t header = 8;
    // Length 1 means that the real length is in the eight bytes after the type, which makes the
    // header 16 bytes long. Length 0 means that the box runs to the end of the data.
    if (length == 1 && at + 16 <= data.size()) {
      length = 0;
      for (size_t k = 0; k < 8; ++k) length = (length << 8) | data[at + 8 + k];
      header = 16;
    } else if (length == 0) {
      length = data.size() - at;
    }
    // Requiring at least the header's length makes each step move forward, so the loop ends.
    // Comparing with the bytes left, not with at + length, avoids overflow for huge 64-bit
    // lengths.
    if (length < header || length > data.size() - at) break;
    if (std::memcmp(data.data() + at + 4, "jp2c", 4) == 0)
      return std::vector<uint8_t>(data.begin() + ptrdiff_t(at + header),
                                  data.begin() + ptrdiff_t(at + length));
    at += size_t(length);
  }
  return data;
}

}  // namespace

Jpeg2000TileDecoder::Jpeg2000TileDecoder(std::vector<uint8_t> data, const DecodeOptions& options,
                                         bool keepIndices)
    : data_(keepIndices ? Jpeg2000Codestream(std::move(data)) : std::move(data)),
      options_(options),
      keepIndices_(keepIndices) {
  Jpeg2000Input input{data_, 0};
  Jpeg2000Decoder d;
  std::string error;
  OpenJpeg2000(d, input, error, options_, keepIndices_);
  x0_ = static_cast<int32_t>(d.image->x0);
  y0_ = static_cast<int32_t>(d.image->y0);
  width_ = static_cast<int32_t>(d.image->x1 - d.image->x0);
  height_ = static_cast<int32_t>(d.image->y1 - d.image->y0);
  components_ = static_cast<int32_t>(d.image->numcomps);
  opj_codestream_info_v2_t* info = OpenJpeg().opj_get_cstr_info(d.codec);
  if (!info) detail::Fail("JPEG 2000", "the tile grid could not be read");
  tileX0_ = info->tx0;
  tileY0_ = info->ty0;
  tileWidth_ = info->tdx;
  tileHeight_ = info->tdy;
  const int64_t columns = info->tw;
  const int64_t rows = info->th;
  // The values are copied out and the info freed before the checks below, which may throw.
  OpenJpeg().opj_destroy_cstr_info(&info);
  // The limit on the product keeps tileColumns_ * tileRows_ within int32_t. A grid origin at or
  // before the image origin means TileRowOf never divides a negative distance for rows inside the
  // image.
  if (tileWidth_ <= 0 || tileHeight_ <= 0 || columns <= 0 || rows <= 0 || columns * rows > 65535 ||
      tileX0_ > x0_ || tileY0_ > y0_)
    detail::Fail("JPEG 2000", "the tile grid is malformed");
  tileColumns_ = static_cast<int32_t>(columns);
  tileRows_ = static_cast<int32_t>(rows);
}

int32_t Jpeg2000TileDecoder::TileRowOf(int32_t y) const {
  // Image rows count from the image's top but tiles from the grid's origin, so the offset between
  // them is added first. With y0_ 100, tileY0_ 0 and tileHeight_ 256, row 155 is in tile row 0 and
  // row 156 in tile row 1. Rows outside the image are clamped to the first or last tile row.
  const int64_t row = (int64_t{y0_} + y - tileY0_) / tileHeight_;
  return static_cast<int32_t>(std::clamp<int64_t>(row, 0, tileRows_ - 1));
}

Jpeg2000Image Jpeg2000TileDecoder::DecodeTile(int32_t index) const {
  // Tiles are numbered row by row: in a grid of 4 columns, column 1 of row 2 is index 9.
  if (index < 0 || index >= tileColumns_ * tileRows_)
    detail::Fail("JPEG 2000", "the tile index is outside the grid");
  // Input, decoder and error text are local to the call and data_ is only read, which is what lets
  // threads decode tiles at the same time. The price is that the header is parsed again for each
  // tile.
  Jpeg2000Input input{data_, 0};
  Jpeg2000Decoder d;
  std::string error;
  OpenJpeg2000(d, input, error, options_, keepIndices_);
  if (!OpenJpeg().opj_get_decoded_tile(d.codec, d.stream, d.image, static_cast<OPJ_UINT32>(index)))
    detail::Fail("JPEG 2000", error.empty() ? "the tile could not be decoded" : error);
  return TakeJpeg2000Image(*d.image, error);
}

}  // namespace qv::platform::imaging
