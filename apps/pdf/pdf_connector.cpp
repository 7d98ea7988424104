// The PDF connector.
#include "apps/pdf/pdf_connector.h"

namespace qv::apps::pdf {

PdfConnector::PdfConnector() : BaseConnector(std::make_unique<FormPDF>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::pdf
