// The PDF host window.
#include "apps/pdf/form_pdf.h"

#include "shell/empty_host_form.h"

namespace qv::apps::pdf {

FormPDF::FormPDF() : designer_(std::make_unique<PdfFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV PDF");
}

FormPDF::~FormPDF() = default;

}  // namespace qv::apps::pdf
