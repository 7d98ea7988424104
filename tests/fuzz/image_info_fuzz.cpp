// The picture-header reader, and its promise to the decoder: a file whose header it
// refuses does not decode either, and a file that decodes has the size its header gives.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/exception.h"
#include "platform/imaging/image_info.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace imaging = qv::platform::imaging;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  std::optional<imaging::ImageInfo> info;
  try {
    info = imaging::ReadImageInfo({data, size});
  } catch (const qv::core::Exception&) {
    // a refused header: what the reader promises
  }
  std::optional<imaging::Bitmap> bitmap;
  try {
    bitmap = imaging::DecodeImage({data, size});
  } catch (const qv::core::Exception&) {
  }
  if (bitmap && !info) {
    std::fprintf(stderr, "the header was refused, yet the picture decodes\n");
    std::abort();
  }
  if (bitmap && (bitmap->Width() != info->Width || bitmap->Height() != info->Height)) {
    std::fprintf(stderr, "header %dx%d, picture %dx%d\n", info->Width, info->Height,
                 bitmap->Width(), bitmap->Height());
    std::abort();
  }
  return 0;
}
