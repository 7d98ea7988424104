// The page content builder of the export writer.
#include "pdf/writers/export/page_content.h"

namespace qv::pdf {

PSPDFPageContent::PSPDFPageContent(PSPDFPage& parent) : parent_(parent) {}
PSPDFPageContent::~PSPDFPageContent() = default;

PSPDFStreamType PSPDFPageContent::GetStreamType() const {
  return content_.empty() ? PSPDFStreamType::pstNone : PSPDFStreamType::pstText;
}

void PSPDFPageContent::WriteStreamContent(PSPDFWriter& writer) {
  writer.WriteBytes(content_.data(), content_.size());
}

void PSPDFPageContent::WriteCommand(std::string_view command) {
  content_ += command;
  content_ += "\r\n";
}

}  // namespace qv::pdf
