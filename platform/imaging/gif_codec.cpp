// GIF reading (the first frame, through giflib's record interface so that every size is
// checked before anything is allocated) and writing of one quantised frame.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gif_lib.h>

#include "core/shared_library.h"
#include "platform/imaging/codec_support.h"
#include "platform/imaging/color_quantizer.h"

namespace qv::platform::imaging {

namespace {

// giflib's functions, loaded with it when a GIF picture is first read or written: a program that
// reads no such picture starts without it.
#define QV_GIF_FUNCTIONS(X) \
  X(DGifCloseFile)          \
  X(DGifExtensionToGCB)     \
  X(DGifGetExtension)       \
  X(DGifGetExtensionNext)   \
  X(DGifGetImageDesc)       \
  X(DGifGetLine)            \
  X(DGifGetRecordType)      \
  X(DGifOpen)               \
  X(EGifCloseFile)          \
  X(EGifGCBToExtension)     \
  X(EGifOpen)               \
  X(EGifPutExtension)       \
  X(EGifPutImageDesc)       \
  X(EGifPutLine)            \
  X(EGifPutScreenDesc)      \
  X(EGifSetGifVersion)      \
  X(GifErrorString)         \
  X(GifFreeMapObject)       \
  X(GifMakeMapObject)
// Reads and writes GIF through function pointers that Gif() resolves from giflib on first use. For
// reading, OnRead feeds giflib from a Source cursor over the caller's bytes, while DecodeGif walks
// the records to the first image and maps its indices through a palette. For writing, EncodeGif
// quantises the bitmap and OnWrite gathers giflib's output in a growing Sink. giflib reports
// errors as codes, which FailGif turns into exceptions, so its handles must also be closed on
// those paths.
struct GifLibrary {
// Takes each pointer's type from the declaration in gif_lib.h, so a name added to the list gains a
// correctly typed member here and its lookup in Gif().
#define QV_GIF_MEMBER(name) decltype(&::name) name = nullptr;
  QV_GIF_FUNCTIONS(QV_GIF_MEMBER)
#undef QV_GIF_MEMBER
};

// Loaded once; throws ImagingException with the reason when it cannot be (then and at every
// later call).
const GifLibrary& Gif() {
  static const auto loaded =
      core::Load<GifLibrary>(QV_GIFLIB_FILE, "GIF pictures need giflib", "giflib",
                             [](core::SharedLibrary& library, GifLibrary& table) {
#define QV_GIF_FIND(name) library.Find(table.name, #name);
                               QV_GIF_FUNCTIONS(QV_GIF_FIND)
#undef QV_GIF_FIND
                             });
  return loaded.Get<ImagingException>();
}

}  // namespace

namespace {

// One LZW code of at most 12 bits never stands for more than 4096 pixels.
constexpr int64_t kMaxLzwPixelsPerByte = 2731;

// A view of the caller's bytes, not a copy; pos never exceeds size, so size - pos in OnRead cannot
// wrap.
struct Source {
  const uint8_t* data;
  size_t size, pos;
};

int OnRead(GifFileType* gif, GifByteType* out, int len) {
  auto* s = static_cast<Source*>(gif->UserData);
  // Near the end this hands over fewer bytes than asked, down to 0, which giflib takes as a read
  // error instead of running past the data.
  const size_t n = std::min<size_t>(size_t(len < 0 ? 0 : len), s->size - s->pos);
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  return int(n);
}

// Closes the handle on every way out of DecodeGif, including the exceptions FailGif and
// CheckDecodeSize throw in mid-file.
struct GifReader {
  GifFileType* gif = nullptr;
  ~GifReader() {
    int err = 0;
    if (gif) Gif().DGifCloseFile(gif, &err);
  }
};

[[noreturn]] void FailGif(int code) {
  // giflib returns null for a code it does not know, hence the fallback text.
  const char* text = Gif().GifErrorString(code);
  detail::Fail("GIF", text ? text : "the file cannot be read");
}

struct Sink {
  uint8_t* data = nullptr;
  size_t size = 0, capacity = 0;
  bool failed = false;
  ~Sink() { std::free(data); }
};

int OnWrite(GifFileType* gif, const GifByteType* bytes, int len) {
  auto* s = static_cast<Sink*>(gif->UserData);
  if (len <= 0) return 0;
  if (s->size + size_t(len) > s->capacity) {
    // Doubles from at least 64 KiB until the bytes fit: with 65000 bytes held in 65536, a write of
    // 1000 needs 66000 and grows the buffer to 131072.
    size_t cap = std::max<size_t>(s->capacity * 2, 65536);
    while (cap < s->size + size_t(len)) cap *= 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(s->data, cap));
    if (!grown) {
      // The old block is still valid after a failed realloc and stays owned by data. The flag is
      // never cleared, so EncodeGif notices the lost bytes even if later writes succeed.
      s->failed = true;
      return 0;
    }
    s->data = grown;
    s->capacity = cap;
  }
  std::memcpy(s->data + s->size, bytes, size_t(len));
  s->size += size_t(len);
  return len;
}

}  // namespace

Bitmap DecodeGif(std::span<const uint8_t> data, const DecodeOptions& options) {
  if (data.size() < 13 || std::memcmp(data.data(), "GIF", 3) != 0)
    detail::Fail("GIF", "the file does not start with GIF");
  Source src{data.data(), data.size(), 0};
  int err = 0;
  GifReader r;
  // giflib keeps the pointer to src for its callbacks; src is declared before r and so outlives
  // the handle.
  r.gif = Gif().DGifOpen(&src, OnRead, &err);
  if (!r.gif) FailGif(err);
  GifFileType* gif = r.gif;
  int transparent = -1;
  // The most pixels the file could encode, used to refuse sizes before allocating: 1000 bytes
  // allow 2,735,096.
  const int64_t dataLimit = int64_t(data.size()) * kMaxLzwPixelsPerByte + 4096;
  for (;;) {
    GifRecordType type;
    if (Gif().DGifGetRecordType(gif, &type) == GIF_ERROR) FailGif(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) detail::Fail("GIF", "the file holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (Gif().DGifGetExtension(gif, &code, &ext) == GIF_ERROR) FailGif(gif->Error);
      // ext[0] is the sub-block's length and its data start at ext + 1. giflib gives -1 as
      // TransparentColor when the block sets none, so a later block also cancels an earlier one.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (Gif().DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK)
          transparent = gcb.TransparentColor;
      }
      // The remaining sub-blocks must be read up to the null that ends them, or the next record
      // type would be taken from the middle of the extension.
      while (ext) {
        if (Gif().DGifGetExtensionNext(gif, &ext) == GIF_ERROR) FailGif(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (Gif().DGifGetImageDesc(gif) == GIF_ERROR) FailGif(gif->Error);
    const GifImageDesc& desc = gif->Image;
    const int64_t fw = desc.Width, fh = desc.Height, left = desc.Left, top = desc.Top;
    detail::CheckDecodeSize("GIF", fw, fh, options, dataLimit);
    // The canvas is the logical screen, grown when the frame reaches beyond it.
    const int64_t cw = std::max<int64_t>(gif->SWidth, left + fw);
    // A screen 100 high with a frame 80 high at top 50 gives a canvas of 130, so top + y and left
    // + x below stay inside the bitmap.
    const int64_t ch = std::max<int64_t>(gif->SHeight, top + fh);
    detail::CheckDecodeSize("GIF", cw, ch, options, dataLimit);
    // The frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || map->ColorCount > 256 || !map->Colors)
      detail::Fail("GIF", "the image has no colour table");
    Argb palette[256];
    // Filling all 256 entries keeps the lookup in bounds for any index byte; one beyond the stored
    // table becomes opaque black.
    for (int i = 0; i < 256; ++i) {
      if (i < map->ColorCount) {
        const GifColorType& c = map->Colors[i];
        palette[i] = MakeArgb(c.Red, c.Green, c.Blue);
      } else {
        palette[i] = MakeArgb(0, 0, 0);
      }
    }
    if (transparent >= 0 && transparent < 256) palette[transparent] = 0;

    Bitmap out(int32_t(cw), int32_t(ch), 0);
    std::vector<GifPixelType> line(static_cast<size_t>(fw));
    // Interlaced frames arrive in four passes: every 8th row from 0, from 4, every 4th from
    // 2, every 2nd from 1.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    // For 10 rows the passes fill 0 and 8, then 4, then 2 and 6, then the odd rows.
    for (int pass = 0; pass < passes; ++pass) {
      const int64_t start = desc.Interlace ? kStart[pass] : 0;
      const int64_t step = desc.Interlace ? kStep[pass] : 1;
      for (int64_t y = start; y < fh; y += step) {
        // The LZW stream can only be read in stored order, so y chooses just the destination row.
        // A failure in any row throws, and no partial picture is returned.
        if (Gif().DGifGetLine(gif, line.data(), int(fw)) == GIF_ERROR) FailGif(gif->Error);
        uint8_t* row = out.ScanLine(int32_t(top + y)) + size_t(left) * 4;
        for (int64_t x = 0; x < fw; ++x) std::memcpy(row + x * 4, &palette[line[size_t(x)]], 4);
      }
    }
    return out;
  }
}

std::vector<uint8_t> EncodeGif(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw ImagingException("GIF: cannot write an empty image");
  const detail::IndexedImage indexed = detail::Quantize(bitmap);
  const int used = int(indexed.Palette.size() / 3);
  // giflib accepts only table sizes that are powers of two: 5 colours get a table of 8, padded
  // with black.
  int size = 2;
  while (size < used) size *= 2;
  std::vector<GifColorType> colors(size_t(size), GifColorType{0, 0, 0});
  for (int i = 0; i < used; ++i)
    colors[size_t(i)] = {indexed.Palette[size_t(i) * 3], indexed.Palette[size_t(i) * 3 + 1],
                         indexed.Palette[size_t(i) * 3 + 2]};
  // This function owns the map, as giflib copies it into the file handle. Until both are released
  // below, errors are collected in ok rather than thrown, since no destructor would free them.
  ColorMapObject* map = Gif().GifMakeMapObject(size, colors.data());
  if (!map) throw ImagingException("GIF: out of memory");

  Sink sink;
  int err = 0;
  GifFileType* gif = Gif().EGifOpen(&sink, OnWrite, &err);
  if (!gif) {
    Gif().GifFreeMapObject(map);
    FailGif(err);
  }
  // Must come before the screen descriptor, which writes the version stamp; the transparency
  // extension belongs to GIF89a.
  Gif().EGifSetGifVersion(gif, true);
  bool ok = Gif().EGifPutScreenDesc(gif, bitmap.Width(), bitmap.Height(), 8, 0, map) == GIF_OK;
  // The control block applies to the image that follows it, so it goes before the image
  // descriptor.
  if (ok && indexed.TransparentIndex >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = indexed.TransparentIndex;
    GifByteType ext[4];
    const size_t len = Gif().EGifGCBToExtension(&gcb, ext);
    ok = Gif().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
  }
  ok = ok &&
       Gif().EGifPutImageDesc(gif, 0, 0, bitmap.Width(), bitmap.Height(), false, nullptr) == GIF_OK;
  for (int32_t y = 0; ok && y < bitmap.Height(); ++y)
    ok = Gif().EGifPutLine(
             gif,
             const_cast<GifPixelType*>(indexed.Indices.data() + size_t(y) * size_t(bitmap.Width())),
             bitmap.Width()) == GIF_OK;
  // Read before closing, because EGifCloseFile frees the handle.
  const int code = gif->Error;
  int closeErr = 0;
  const bool closed = Gif().EGifCloseFile(gif, &closeErr) == GIF_OK;
  Gif().GifFreeMapObject(map);
  if (!ok) FailGif(code);
  // Closing writes the trailer, so its failure also spoils the file. When only the sink failed,
  // closeErr may be 0 and the write error code stands in.
  if (!closed || sink.failed) FailGif(closeErr ? closeErr : E_GIF_ERR_WRITE_FAILED);
  return std::vector<uint8_t>(sink.data, sink.data + sink.size);
}

}  // namespace qv::platform::imaging
