// The PDF host window. Its PDF viewer engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/pdf/pdf_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::pdf {

class FormPDF : public platform::ui::Form {
 public:
  FormPDF();
  ~FormPDF() override;
  PdfFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<PdfFormDesigner> designer_;
};

}  // namespace qv::apps::pdf
