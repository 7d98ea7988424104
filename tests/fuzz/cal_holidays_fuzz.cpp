// Holiday files (".hol": UTF-16 or 8-bit text of locations and dated holidays). What loads
// must save and load again.
#include "calendar/holidays/holidays.h"
#include "core/exception.h"
#include "core/stream.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::cal::SchedulerHolidays holidays;
  try {
    qv::core::MemoryStream stream(data, size);
    holidays.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused file: what the reader promises
  }
  qv::core::MemoryStream saved;
  holidays.SaveToStream(saved);
  saved.SetPosition(0);
  qv::cal::SchedulerHolidays again;
  again.LoadFromStream(saved);
  return 0;
}
