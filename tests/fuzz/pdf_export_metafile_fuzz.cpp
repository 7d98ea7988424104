// Enhanced metafiles played by the export writer's metafile player onto a PDF page: every
// record the reader accepts is drawn or skipped, whatever its fields say.
#include "core/exception.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pg = qv::platform::graphics;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  pg::GraphicMetafile graphic;
  try {
    graphic.SetMetafile(pg::Metafile(pg::EmfMetafile::Read({data, size})));
  } catch (const qv::core::Exception&) {
    return 0;
  }
  qv::pdf::test::CallbackReportLink link{1, nullptr, {612, 792}};
  qv::pdf::PSPDFReportExportProvider provider{link};
  provider.SetPage(provider.PDFFile().AddPage());
  qv::pdf::PSPDFReportRenderCanvas canvas(provider);
  canvas.SetCanvasExts({612, 792}, 0, 1, 1, {0, 0, 612, 792});
  try {
    canvas.DrawGraphic(graphic, {10, 10, 400, 300});
  } catch (const qv::core::Exception&) {
    // A drawing the canvas refuses (an oversized bitmap, say) ends the picture.
  }
  return 0;
}
