// The PDF lexer and value reader: every value the bytes hold, one after the other, as
// content and structure readers walk them (numbers in their malformed forms, strings,
// names, arrays, dictionaries, comments).
#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/parser.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::span<const uint8_t> bytes(data, size);
  pdf::PDFBaseParser parser;
  int64_t position = 0;
  try {
    while (position < static_cast<int64_t>(size)) {
      const pdf::Ref<pdf::PDFBase> value = parser.ReadObject(bytes, position);
      // Past a byte that starts no value.
      position = parser.CurrentPosition() > position ? parser.CurrentPosition() : position + 1;
      (void)value;
    }
  } catch (const qv::core::Exception&) {
    // malformed input the reader stops on: what it promises
  }
  try {
    parser.ReadDictionary(bytes);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
