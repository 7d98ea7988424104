// The input loaded as form data in each format and by its content, assigned to a second
// tree, reset, and saved in every format.
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/forms/form_data.h"
#include "tests/fuzz/fuzz_support.h"

// Takes the same input through five loads: format -1 uses the overload without a format, 0 to 3
// name one. Whatever a load leaves, even after an exception, is assigned to a target tree and
// saved in four formats, each output being loaded back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  for (int format = -1; format < 4; ++format) {
    pdf::PDFFormData read;
    try {
      qv::core::MemoryStream stream(data, size);
      if (format < 0)
        read.LoadFromStream(stream);
      else
        read.LoadFromStream(stream, static_cast<pdf::PDFFormDataFormat>(format));
    } catch (const qv::core::Exception&) {
    }
    pdf::PDFFormData target;
    for (const auto& [name, item] : read.Walk()) {
      // The first name longer than 64 characters ends the filling of the target, not just its own
      // turn; Assign still runs over the full tree that was read.
      if (name.size() > 64) break;
      target.GetItem(name);
    }
    target.Assign(read);
    for (int out = 0; out < 4; ++out) {
      qv::core::MemoryStream saved;
      read.SaveToStream(saved, static_cast<pdf::PDFFormDataFormat>(out));
      pdf::PDFFormData again;
      try {
        qv::core::MemoryStream input(saved.Data().data(), saved.Data().size());
        again.LoadFromStream(input, static_cast<pdf::PDFFormDataFormat>(out));
      } catch (const qv::core::Exception&) {
      }
    }
    target.Reset();
  }
  return 0;
}
