// Metafiles of report objects as the PDF export plays them: the interpreter's loop, the
// record objects and the device context's queries over arbitrary bytes, and the converter
// writing a page content stream from them.
#include "core/exception.h"
#include "core/stream.h"
#include "reports/export/pdf/emf_interpreter.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Calls the accessors of one record object; each may refuse the record.
void TouchRecordObject(const qv::report::EnhMetaObj& obj) {
  using namespace qv::report;
  if (auto* h = dynamic_cast<const EnhMetaHeaderObj*>(&obj)) {
    h->Extension();
    h->Description();
    h->PixelFormatDescriptor();
  } else if (auto* e = dynamic_cast<const EoFObj*>(&obj)) {
    e->NSizeLast();
  } else if (auto* p = dynamic_cast<const EMRPolyPolygon16Obj*>(&obj)) {
    for (uint32_t i = 0; i < p->NPolys() && i < 64; ++i)
      for (uint32_t j = 0; j < p->PointCount(i) && j < 64; ++j) p->GetPolyPoint(i, j);
  } else if (auto* p32 = dynamic_cast<const EMRPolyPolygonObj*>(&obj)) {
    for (uint32_t i = 0; i < p32->NPolys() && i < 64; ++i)
      for (uint32_t j = 0; j < p32->PointCount(i) && j < 64; ++j) p32->GetPolyPoint(i, j);
  } else if (auto* c = dynamic_cast<const EMRExtSelectClipRgnObj*>(&obj)) {
    for (uint32_t i = 0; i < c->RegionCount() && i < 64; ++i) c->GetRegion(i);
  } else if (auto* b = dynamic_cast<const EMRCreateBrushObj*>(&obj)) {
    b->CountMonoColors();
    b->PixelFormat();
    b->GetBitmap32OutOf1();
  } else if (auto* a = dynamic_cast<const EMRAlphaBlendObj*>(&obj)) {
    a->GetBitmap24();
  } else if (auto* bm = dynamic_cast<const EMRBitmap*>(&obj)) {
    bm->GetBitmap(EMRGetBitmapMethod::egmFlipVertical);
  } else if (auto* t = dynamic_cast<const EMRExtTextOutWObj*>(&obj)) {
    t->TextLength();
    t->OutputDy();
    t->OutputString(u"Serif", true);
  } else if (auto* s = dynamic_cast<const EMRSmallTextOutObj*>(&obj)) {
    s->IsANSI() ? (void)s->OutputStringANSI() : (void)s->OutputStringWide();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::report::EMFAbstractExport player({data, size});
  try {
    player.PlayMetaFile();
  } catch (const qv::core::Exception&) {
  }
  for (const auto& obj : player.EMRList()) {
    try {
      TouchRecordObject(*obj);
    } catch (const qv::core::Exception&) {
    }
  }
  const auto& dc = player.DC();
  try {
    dc.PenStyleEntry();
    dc.FontFamily();
    dc.LineOrientation();
    for (uint32_t ih = 0; ih < player.EMRLastCreated().size() && ih < 64; ++ih)
      dc.BrushAverageColor(ih, player.EMRLastCreated());
  } catch (const qv::core::Exception&) {
  }
  player.ToDevice(1e9, -1e9);
  player.LengthToDevice(1e9);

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
