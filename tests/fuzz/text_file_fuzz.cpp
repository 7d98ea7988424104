// UTF-8 text files (line lists such as the recent-file lists): decoding with a
// byte-order mark, and the split into lines.
#include "core/strings.h"
#include "core/text_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const qv::core::String text = qv::core::DecodeUtf8Text({data, size});
  qv::core::SplitLines(text);
  qv::core::U8(text);
  return 0;
}
