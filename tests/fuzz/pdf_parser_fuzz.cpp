// The PDF structure parser: values with references, hexadecimal strings and streams
// (whose "Length" may be an indirect number), read one after the other from the bytes,
// bound to a repository holding a few numbers as a document's would.
#include "core/exception.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/parser.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  const std::span<const uint8_t> bytes(data, size);
  auto repository = pdf::MakeRef<pdf::PDFCustomRepository>();
  repository->Add(1, new pdf::PDFInteger(5), false);
  repository->Add(2, new pdf::PDFInteger(-1), false);
  repository->Add(3, new pdf::PDFInteger(1 << 30), false);
  pdf::PDFStructureParser parser(repository.get());
  int64_t position = 0;
  try {
    while (position < static_cast<int64_t>(size)) {
      const pdf::Ref<pdf::PDFBase> value = parser.ReadObject(bytes, position);
      position = parser.CurrentPosition() > position ? parser.CurrentPosition() : position + 1;
      (void)value;
    }
  } catch (const qv::core::Exception&) {
    // malformed input the reader stops on: what it promises
  }
  return 0;
}
