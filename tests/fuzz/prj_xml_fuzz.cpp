// MS Project XML documents through the project document reader. What reads must write and
// read again, since Project saves the plan it opened.
#include "core/exception.h"
#include "core/stream.h"
#include "project/model/data_model.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace prj = qv::prj;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  try {
    qv::core::MemoryStream stream(data, size);
    model->LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;  // a refused document: what the reader promises
  }
  qv::core::MemoryStream saved;
  model->SaveToStream(saved);
  saved.SetPosition(0);
  auto again = prj::CreateObject<prj::GanttControlDataModel>();
  again->LoadFromStream(saved);
  return 0;
}
