// Metafiles of report objects as the PDF export plays them: the converter writing a page
// content stream from arbitrary bytes (the player's interpreter below it has a target of its
// own, metafile_play).
#include "core/exception.h"
#include "core/stream.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::core::MemoryStream content, pdf;
  qv::report::PDFObjectsHelper poh;
  qv::report::PDFXObjectArray images;
  poh.SetPdfStream(&pdf);
  poh.SetXObjects(&images);
  qv::report::PDFRectF rect;
  rect.Left = 10, rect.Top = 200, rect.Right = 300, rect.Bottom = 20;
  qv::report::EMFtoPDFExport converter({data, size}, content, rect, poh);
  try {
    converter.PlayMetaFile();
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
