// Content-stream operators of the page canvas.
#include "pdf/writers/imagepdf/canvas.h"

#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

// Drops the previous page's stream and font list before looking up the new ones, so a null page,
// or one without these entries, leaves the canvas unbound rather than writing into the old page.
void PdfCanvas::SetPage(PdfPage* page) {
  page_ = page;
  contents_ = nullptr;
  pageFontList_ = nullptr;
  if (page) {
    // The cast yields null when "Contents" is not a single stream, and the operators below then
    // write nothing.
    contents_ = dynamic_cast<PdfStream*>(page->ValueByName("Contents"));
    if (PdfDictionary* res = page->PdfDictionaryByName("Resources"))
      pageFontList_ = res->PdfDictionaryByName("Font");
  }
  // At 96 pixels per inch this gives 0.75, the same as the field's initial value.
  if (doc_) factor_ = 72.0f / float(doc_->ScreenLogPixels());
}

PdfPage& PdfCanvas::Page() const {
  if (!page_) throw PdfInvalidOperation("GetPage");
  return *page_;
}

PdfDocument& PdfCanvas::Doc() const {
  if (!doc_) throw PdfInvalidOperation("GetDoc");
  return *doc_;
}

// Ends the operator line. Operands must already be in the stream, followed by a space; where the
// operand is written without one, the caller passes the operator with a leading space, as in " J".
void PdfCanvas::Op(std::string_view op) {
  if (contents_) contents_->Writer().Add(op).Add('\n');
}

void PdfCanvas::Numbers(std::initializer_list<double> values) {
  if (!contents_) return;
  for (double v : values) contents_->Writer().AddWithSpace(v);
}

void PdfCanvas::GSave() {
  Op("q");
}
void PdfCanvas::GRestore() {
  Op("Q");
}

// Writes its operands itself instead of through Numbers, which has no way to pass the number of
// decimals.
void PdfCanvas::ConcatToCTM(double a, double b, double c, double d, double e, double f,
                            int decimals) {
  if (!contents_) return;
  for (double v : {a, b, c, d, e, f}) contents_->Writer().AddWithSpace(v, decimals);
  Op("cm");
}

void PdfCanvas::SetFlat(uint8_t flatness) {
  if (contents_) contents_->Writer().Add(int32_t{flatness});
  Op(" i");
}

// The enumerator's position is the PDF operand (0 butt, 1 round, 2 projecting square), so the
// order of the enum must not change. The same holds for the line joins.
void PdfCanvas::SetLineCap(PdfLineCapStyle style) {
  if (contents_) contents_->Writer().Add(int32_t(style));
  Op(" J");
}

void PdfCanvas::SetLineJoin(PdfLineJoinStyle style) {
  if (contents_) contents_->Writer().Add(int32_t(style));
  Op(" j");
}

// An empty list or a leading zero gives an empty array, which means a solid line. Dashes 3 and 2
// with phase 0 come out as "[3 2 ] 0 d".
void PdfCanvas::SetDash(const std::vector<int32_t>& dashes, int32_t phase) {
  if (!contents_) return;
  PdfWrite& w = contents_->Writer();
  w.Add('[');
  if (!dashes.empty() && dashes[0] != 0)
    for (int32_t d : dashes) w.AddWithSpace(d);
  w.Add(std::string_view("] ")).Add(phase);
  Op(" d");
}

void PdfCanvas::SetLineWidth(double width) {
  Numbers({width});
  Op("w");
}
void PdfCanvas::SetMiterLimit(double limit) {
  Numbers({limit});
  Op("M");
}
void PdfCanvas::MoveTo(double x, double y) {
  Numbers({x, y});
  Op("m");
}
void PdfCanvas::LineTo(double x, double y) {
  Numbers({x, y});
  Op("l");
}
void PdfCanvas::CurveToC(double x1, double y1, double x2, double y2, double x3, double y3) {
  Numbers({x1, y1, x2, y2, x3, y3});
  Op("c");
}
// The current point serves as the first control point, so only the second one and the end point
// are written.
void PdfCanvas::CurveToV(double x2, double y2, double x3, double y3) {
  Numbers({x2, y2, x3, y3});
  Op("v");
}
// The end point doubles as the second control point.
void PdfCanvas::CurveToY(double x1, double y1, double x3, double y3) {
  Numbers({x1, y1, x3, y3});
  Op("y");
}
void PdfCanvas::Rectangle(double x, double y, double width, double height) {
  Numbers({x, y, width, height});
  Op("re");
}
void PdfCanvas::Closepath() {
  Op("h");
}
// Ends the path without painting it. After Clip or EoClip this is the step that makes the new
// clipping region take effect.
void PdfCanvas::NewPath() {
  Op("n");
  newPath_ = true;
}
void PdfCanvas::Stroke() {
  Op("S");
}
void PdfCanvas::ClosePathStroke() {
  Op("s");
}
void PdfCanvas::Fill() {
  Op("f");
}
void PdfCanvas::EoFill() {
  Op("f*");
}
void PdfCanvas::FillStroke() {
  Op("B");
}
void PdfCanvas::ClosepathFillStroke() {
  Op("b");
}
void PdfCanvas::EofillStroke() {
  Op("B*");
}
void PdfCanvas::ClosepathEofillStroke() {
  Op("b*");
}
// Only marks the current path for clipping; a path-painting operator or NewPath has to follow.
void PdfCanvas::Clip() {
  Op("W");
}
void PdfCanvas::EoClip() {
  Op("W*");
}

void PdfCanvas::ExecuteXObject(std::string_view name) {
  if (contents_) contents_->Writer().Add('/').AddEscapeName(name);
  Op(" Do");
}

void PdfCanvas::SetRGBFillColor(int32_t color) {
  if (contents_) contents_->Writer().AddColorStr(color);
  Op("rg");
}
void PdfCanvas::SetRGBStrokeColor(int32_t color) {
  if (contents_) contents_->Writer().AddColorStr(color);
  Op("RG");
}
// Components are percentages, so 50 is written as 0.5. Nothing is clamped here.
void PdfCanvas::SetCMYKFillColor(double c, double m, double y, double k) {
  Numbers({c / 100, m / 100, y / 100, k / 100});
  Op("k");
}
void PdfCanvas::SetCMYKStrokeColor(double c, double m, double y, double k) {
  Numbers({c / 100, m / 100, y / 100, k / 100});
  Op("K");
}

// Makes the name resolvable from the page before it is drawn. Both drawing methods call this
// first, so an unknown name or a missing resource list throws before "q" is written and the stream
// stays balanced.
void PdfCanvas::PlaceXObject(const std::string& name) {
  PdfXObject* xobject = Doc().GetXObject(name);
  if (!xobject) throw PdfInvalidValue("DrawXObject: unknown " + name);
  PdfDictionary* res = Page().PdfDictionaryByName("Resources");
  PdfDictionary* list = res ? res->PdfDictionaryByName("XObject") : nullptr;
  if (!list) throw PdfInvalidValue("DrawXObject: no XObject");
  // Registered XObjects are indirect: the resources hold a reference to them.
  if (!list->ValueByName(name)) list->AddItem(name, MakeRef<PDFReference>(xobject->Number(), 0));
  // The fonts of the XObject also become known to the page under their own keys. A key the page
  // already has keeps the page's entry.
  if (PdfDictionary* fonts = xobject->FontList(); fonts && pageFontList_) {
    for (const auto& e : fonts->Entries()) {
      const std::string key = core::U8(e.Key);
      if (!pageFontList_->ValueByName(key)) pageFontList_->AddItem(key, e.Value);
    }
  }
}

void PdfCanvas::DrawXObject(double x, double y, double width, double height,
                            const std::string& name) {
  PlaceXObject(name);
  GSave();
  // An image fills the unit square, so the matrix stretches that square to width by height and
  // moves its corner to (x, y).
  ConcatToCTM(width, 0, 0, height, x, y, 6);
  ExecuteXObject(name);
  GRestore();
}

void PdfCanvas::DrawXObjectEx(double x, double y, double width, double height, double clipX,
                              double clipY, double clipWidth, double clipHeight,
                              const std::string& name) {
  PlaceXObject(name);
  GSave();
  // The clip path has to come before the matrix, since its coordinates are those of the page and
  // not of the unit square.
  Rectangle(clipX, clipY, clipWidth, clipHeight);
  Clip();
  NewPath();
  ConcatToCTM(width, 0, 0, height, x, y, 6);
  ExecuteXObject(name);
  GRestore();
}

}  // namespace qv::pdf
