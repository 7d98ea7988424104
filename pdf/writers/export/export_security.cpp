// The encryption object of a save with security off.
#include "pdf/writers/export/export_security.h"

#include "core/stream.h"
#include "pdf/writers/export/pdf_writer.h"

namespace qv::pdf {

PSPDFEncryptCustomHelper::PSPDFEncryptCustomHelper(const PSPDFSecurityOptions& options) {
  if (options.Enabled)
    throw PSPDFException(std::string_view("Password security is not available for PDF export"));
}

void PSPDFEncryptCustomHelper::EncryptBuffer(uint8_t*, size_t, int32_t) {}

void PSPDFEncryptCustomHelper::EncryptStream(core::MemoryStream& stream, int32_t objectNumber) {
  if (!enabled_ || stream.Data().empty()) return;
  EncryptBuffer(stream.Data().data(), stream.Data().size(), objectNumber);
}

void PSPDFEncryptCustomHelper::PopulateExportList(PSPDFObjectList&) {}

}  // namespace qv::pdf
