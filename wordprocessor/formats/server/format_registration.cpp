// Registers the document formats in their start-up order.
#include "wordprocessor/formats/server/format_registration.h"

#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/plaintext/plain_text_formats.h"

namespace qv::wp {

void RegisterWordProcessorFormats() {
  RegisterPlainTextFormats();
  RegisterOpenXmlImportFormat();
}

void UnregisterWordProcessorFormats() {
  UnregisterOpenXmlImportFormat();
  UnregisterPlainTextFormats();
}

}  // namespace qv::wp
