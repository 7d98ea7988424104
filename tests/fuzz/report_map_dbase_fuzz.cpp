// dBASE tables: the first byte gives the rows asked for, the second whether the ".cpg"
// says UTF-8; every value of every row reads as text.
#include "core/exception.h"
#include "reports/maps/dbase_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const size_t rows = input.Byte();
  const bool utf8 = input.Byte() & 1;
  try {
    const report::ERSIDBFFile table(input.Rest(), utf8 ? u"UTF-8" : u"", rows);
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      for (size_t r = 0; r < rows; ++r) table.GetLegendToString(c, r);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused table: what the reader promises
  }
  return 0;
}
