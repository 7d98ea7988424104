// GIF files through the decoder, at the product's own pixel limits.
#include "core/exception.h"
#include "platform/imaging/image_codecs.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    qv::platform::imaging::DecodeGif({data, size});
  } catch (const qv::core::Exception&) {
    // a refused file: what the reader promises
  }
  return 0;
}
