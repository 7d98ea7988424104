// ZIP archives: the central directory listed, every entry looked up by name and inflated
// within the reader's bounds.
#include <vector>

#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace storage = qv::platform::storage;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  storage::ZipReaderLimits limits;
  limits.MaxTotalSize = 64 << 20;  // the fuzzer's memory limit, not a document's
  try {
    storage::ZipArchiveReader reader(std::vector<uint8_t>(data, data + size), limits);
    for (size_t i = 0; i < reader.Entries().size(); ++i) {
      reader.Find(reader.Entries()[i].Name);
      try {
        qv::core::MemoryStream out;
        reader.ExtractTo(static_cast<int32_t>(i), out);
      } catch (const storage::ZipArchiveError&) {
      }
    }
  } catch (const storage::ZipArchiveError&) {
  }
  return 0;
}
