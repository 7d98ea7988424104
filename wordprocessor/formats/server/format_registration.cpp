// Registers the document formats in their start-up order.
#include "wordprocessor/formats/server/format_registration.h"

#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/plaintext/plain_text_formats.h"
#include "wordprocessor/formats/rtf/import/rtf_formats.h"

namespace qv::wp {

// Registers plain text, then RTF, then OpenXML import, and unregisters them in the reverse order;
// a format added to one function needs its mirrored place in the other.
void RegisterWordProcessorFormats() {
  RegisterPlainTextFormats();
  RegisterRtfFormats();
  RegisterOpenXmlImportFormat();
}

void UnregisterWordProcessorFormats() {
  UnregisterOpenXmlImportFormat();
  UnregisterRtfFormats();
  UnregisterPlainTextFormats();
}

}  // namespace qv::wp
