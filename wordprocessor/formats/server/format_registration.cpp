// Registers the document formats in their start-up order.
#include "wordprocessor/formats/server/format_registration.h"

#include "wordprocessor/formats/plaintext/plain_text_formats.h"

namespace qv::wp {

void RegisterWordProcessorFormats() {
  RegisterPlainTextFormats();
}

void UnregisterWordProcessorFormats() {
  UnregisterPlainTextFormats();
}

}  // namespace qv::wp
