// Enhanced-metafile bytes played into an image-to-PDF page by the one metafile player with
// the writer's PDF back end, then the document saved: every record is drawn or skipped,
// whatever its fields say.
#include "core/exception.h"
#include "core/stream.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::pdf::PdfDocument doc(0, true);
  doc.AddPage();
  try {
    doc.Canvas().RenderMetaFile({data, size});
    qv::core::MemoryStream out;
    doc.SaveToStream(out);
  } catch (const qv::core::Exception&) {
    // A drawing the writer refuses (a bitmap too large to hold) ends the page.
  }
  return 0;
}
