// Registers the document formats in their start-up order.
#include "wordprocessor/server/format_registration.h"

#include "wordprocessor/formats/docx/export/openxml_exporter.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/plaintext/plain_text_formats.h"
#include "wordprocessor/formats/rtf/import/rtf_formats.h"

namespace qv::wp {

void RegisterWordProcessorFormats() {
  RegisterPlainTextFormats();
  RegisterRtfFormats();
  // Open XML keeps its reader and its writer in separate registrations, so both calls are needed:
  // with only the first, documents in that format could be loaded through the registries but not
  // saved through them.
  RegisterOpenXmlImportFormat();
  RegisterOpenXmlExportFormat();
}

void UnregisterWordProcessorFormats() {
  UnregisterOpenXmlImportFormat();
  UnregisterOpenXmlExportFormat();
  UnregisterRtfFormats();
  UnregisterPlainTextFormats();
}

}  // namespace qv::wp
