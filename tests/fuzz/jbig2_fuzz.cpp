// JBIG2 embedded streams through the decoder: two bytes give the length of the global
// segments, which come first; the page's segments follow. The pixel limit is small, so
// inputs explore the segments rather than allocate.
#include "core/exception.h"
#include "platform/imaging/jbig2.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const size_t globalsLength = input.U16();
  const std::span<const uint8_t> globals = input.Bytes(globalsLength);
  const std::span<const uint8_t> page = input.Rest();
  qv::platform::imaging::DecodeOptions options;
  options.MaxPixels = 1 << 22;
  try {
    qv::platform::imaging::DecodeJbig2(page, globals, options);
  } catch (const qv::core::Exception&) {
    // a refused stream: what the decoder promises
  }
  return 0;
}
