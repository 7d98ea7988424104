// Stored PDF view content: the first byte picks the detail and stretch modes and the part
// height, the text up to the first zero byte is the page range, the rest the "PDFStream"
// bytes. The document is loaded with the range, split into parts at that height until the
// parts end, and each stored part is read back and drawn small.
// A range text beginning with "~" makes the rest "RichText" content instead, the range's
// other text its expression delimiters: the content is read, its expressions replaced, it
// is measured, drawn and split likewise, and each stored part read back and drawn.
#include <algorithm>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/pdfview/pdf_view.h"
#include "reports/objects/richtext/rich_view.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void FuzzRichTextContent(uint8_t mode, const std::string& delimiters,
                         const std::vector<uint8_t>& bytes) {
  namespace report = qv::report;
  report::Report owner;
  owner.OnGetValue = [](const qv::core::String& name, qv::core::Variant& value) {
    value = qv::core::Variant(name.size() % 2 ? name + name : qv::core::String(u"{\\rtf1 v}"));
  };
  auto* page = new report::ReportPage(&owner);
  auto* view = new report::RichView(page);
  view->SetExpressionDelimiters(qv::core::U16(delimiters));
  view->SetStretchMode(report::StretchMode::ActualHeight);
  const long double height = 4 + 30 * (mode >> 6);
  view->SetBounds(0, 0, 40 + 60 * ((mode >> 4) & 3), height);
  view->GapX = mode & 3;
  view->GapY = (mode >> 2) & 3;
  qv::platform::graphics::ImageCanvas canvas(40, 40);
  try {
    view->LoadContent(bytes);
    view->SubstituteExpressions();
    (void)view->CalcHeight();
    view->Draw(canvas, 0.25, 0.25, 0, 0);
    view->SetSaveHeight(height);
    view->InitPart();
    auto* stored = new report::RichView(page);
    stored->SetBounds(0, 0, view->Width(), height);
    // Each part advances by a row at least, so the parts end.
    for (int32_t part = 0; part < 4096; ++part) {
      view->SetHeight(height);
      view->DrawPart();
      stored->LoadContent(view->ContentBytes());
      stored->Draw(canvas, 0.25, 0.25, 0, 0);
      if (!view->HasNextDataPart(0)) break;
    }
  } catch (const qv::core::Exception&) {
    // an expression the report cannot evaluate, or one not found in the text
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace report = qv::report;
  if (size < 2 || size > qv::fuzz::kMaxInputSize) return 0;
  const uint8_t mode = data[0];
  const uint8_t* end = std::find(data + 1, data + size, uint8_t{0});
  if (end == data + size) return 0;
  const std::string range(reinterpret_cast<const char*>(data + 1), end - data - 1);
  const std::vector<uint8_t> bytes(end + 1, data + size);
  if (!range.empty() && range[0] == '~') {
    FuzzRichTextContent(mode, range.substr(1), bytes);
    return 0;
  }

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
