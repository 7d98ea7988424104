// The PDF connector: creates the PDF window and configures it from outside.
#pragma once

#include "apps/pdf/form_pdf.h"
#include "shell/base_connector.h"

namespace qv::apps::pdf {

class PdfConnector : public shell::BaseConnector {
 public:
  PdfConnector();
  // The window, while it has not closed itself.
  FormPDF* Window() const { return static_cast<FormPDF*>(Form()); }
};

}  // namespace qv::apps::pdf
