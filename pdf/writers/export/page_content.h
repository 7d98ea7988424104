// The content stream of one export page: drawing calls in report coordinates (y down)
// become PDF operators with the y axis flipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf {

class PSPDFPageContent : public PSPDFCustomObject {
 public:
  explicit PSPDFPageContent(PSPDFPage& parent);
  ~PSPDFPageContent() override;

  PSPDFStreamType GetStreamType() const override;
  void WriteStreamContent(PSPDFWriter& writer) override;

  // One command line: the text in the ANSI code page, then CR LF.
  void WriteCommand(std::string_view command);
  const std::string& ContentBytes() const { return content_; }

  PSPDFPage& Parent() const { return parent_; }

 private:
  PSPDFPage& parent_;
  std::string content_;
};

}  // namespace qv::pdf
