// Printer-definition documents of the dot-matrix export: read into a list of definitions,
// whose commands are then looked at; a refused document keeps what was read before.
#include "core/exception.h"
#include "reports/export/dmp/dmp_printers.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::report::DMPrinters printers;
  try {
    printers.ReadPrinters(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const qv::core::Exception&) {
    // A refused document: what the reader promises.
  }
  size_t total = 0;
  for (int32_t i = 0; i < printers.Count(); ++i)
    for (int32_t c = 0; c < qv::report::kDMPCommandCount; ++c)
      total += printers.GetItem(i)->Commands(c).size();
  return total > size * 64 + 4096 ? 1 : 0;
}
