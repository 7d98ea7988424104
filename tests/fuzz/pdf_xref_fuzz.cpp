// Whole PDF files: the header, "startxref", cross-reference tables and streams with their
// trailers and Prev chains, hybrid files, the rebuild scan of damaged files, encryption
// (the password "user" is offered once), object streams; then every object is loaded and
// every stream decoded, as a viewer reaches them.
#include <algorithm>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // 64 MiB per filter: a decode at the default limit (512 MiB) is bounded but takes
  // longer than the fuzzer's time limit under the sanitizers.
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  document.OnGetPassword = [](const void*, qv::core::String& answer) {
    answer = u"user";
    return true;
  };
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused file: what the loader promises
  }
  try {
    // The page tree is read when asked for, so a damaged one fails here.
    document.PageCount();
  } catch (const qv::core::Exception&) {
  }
  pdf::PDFDocumentRepository& repository = document.Repository();
  // The numbers a file may claim run far beyond the objects it holds.
  const int32_t last = std::min(repository.MaxObjectNumber(), 4096);
  for (int32_t n = 0; n <= last; ++n) {
    try {
      if (auto* stream = dynamic_cast<pdf::PDFStream*>(repository.GetObject(n)))
        stream->UncompressedData();
    } catch (const qv::core::Exception&) {
      // one object that fails to load or decode leaves the others readable
    }
  }
  return 0;
}
