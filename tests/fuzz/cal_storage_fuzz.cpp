// Calendar documents (".qvcal"): the header and the record stream of every version the
// reader knows, with its tagged variants and packed blocks. What loads must save and load
// again, since the calendar saves the document it opened.
#include <vector>

#include "calendar/storage/scheduler_storage.h"
#include "core/exception.h"
#include "core/stream.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::cal::SchedulerStorage storage;
  try {
    qv::core::MemoryStream stream(data, size);
    storage.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused document: what the reader promises
  }
  qv::core::MemoryStream saved;
  storage.SaveToStream(saved);
  saved.SetPosition(0);
  qv::cal::SchedulerStorage again;
  again.LoadFromStream(saved);
  return 0;
}
