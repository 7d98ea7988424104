// ZIP archives: the central directory listed, every entry looked up by name and inflated
// within the reader's bounds; read in pieces, each entry gives what its tolerant extraction
// gives (bytes and damage), or fails where it fails.
#include <cstdlib>
#include <memory>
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
  try {
    storage::ZipArchiveReader whole(std::vector<uint8_t>(data, data + size), limits);
    storage::ZipArchiveReader pieces(std::vector<uint8_t>(data, data + size), limits);
    const size_t piece = 1 + (size > 0 ? data[size - 1] : 0) * 61;
    std::vector<uint8_t> buffer(piece);
    for (size_t i = 0; i < whole.Entries().size(); ++i) {
      const auto index = static_cast<int32_t>(i);
      bool wholeFailed = false, piecesFailed = false;
      std::vector<uint8_t> expected, read;
      qv::core::String damage, pieceDamage;
      try {
        expected = whole.ExtractTolerant(index, damage);
      } catch (const storage::ZipArchiveError&) {
        wholeFailed = true;
      }
      try {
        std::unique_ptr<storage::ZipEntryReader> entry = pieces.OpenEntry(index, true);
        for (size_t n; (n = entry->Read(buffer.data(), piece)) > 0;)
          read.insert(read.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
        pieceDamage = entry->Damage();
      } catch (const storage::ZipArchiveError&) {
        piecesFailed = true;
      }
      if (wholeFailed != piecesFailed) std::abort();
      if (wholeFailed) break;  // the readers' budgets part here
      if (read != expected || damage != pieceDamage) std::abort();
    }
  } catch (const storage::ZipArchiveError&) {
  }
  return 0;
}
