// Packed device-independent bitmaps (a header, its colour table and the bits in one
// block, as a scanner's native transfer hands them over) through the decoder.
#include "core/exception.h"
#include "platform/imaging/dib.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    qv::platform::imaging::DecodePackedDib({data, size});
  } catch (const qv::core::Exception&) {
    // a refused block: what the reader promises
  }
  return 0;
}
