// Stored PDF view content: the first byte picks the detail and stretch modes and the part
// height, the text up to the first zero byte is the page range, the rest the "PDFStream"
// bytes. The document is loaded with the range, split into parts at that height until the
// parts end, and each stored part is read back and drawn small.
#include <algorithm>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size < 2 || size > qv::fuzz::kMaxInputSize) return 0;
  const uint8_t mode = data[0];
  const uint8_t* end = std::find(data + 1, data + size, uint8_t{0});
  if (end == data + size) return 0;
  const std::string range(reinterpret_cast<const char*>(data + 1), end - data - 1);
  const std::vector<uint8_t> bytes(end + 1, data + size);

  report::Report owner;
  auto* view = new report::PDFView(new report::ReportPage(&owner));
  view->SetDetailStretchMode(static_cast<report::DetailStretchMode>(mode & 3));
  view->SetStretchMode(static_cast<report::StretchMode>((mode >> 2) & 3));
  view->SetRotation(90 * ((mode >> 4) & 3));
  view->SetPagesRange(qv::core::U16(range));
  qv::core::MemoryStream stream(bytes);
  view->LoadPDFFromStream(stream);
  const long double height = 5 + 40 * (mode >> 6);
  view->SetBounds(0, 0, 120, height);
  qv::platform::graphics::ImageCanvas canvas(40, 40);
  try {
    view->Draw(canvas, 0.25, 0.25, 0, 0);
    view->BeforePrint();
    view->SetSaveHeight(height);
    // Each part takes a page at least, so the parts end within the document's pages.
    for (int32_t part = 0; part < 4096; ++part) {
      view->SetHeight(height);
      view->DrawPart();
      report::PdfDocument stored;
      stored.LoadFromBytes(view->MemoryPDF(), u"", u"");
      if (stored.PageCount() > 0) stored.Paint(canvas, {0, 0, 20, 20}, 0, part % 4);
      if (!view->HasNextDataPart(0)) break;
    }
    view->AfterPrint();
  } catch (const qv::core::Exception&) {
    // a page the renderer refuses: reported to the caller of the draw
  }
  return 0;
}
