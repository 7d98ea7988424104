// The PDF canvas: Cairo's PDF surface writing through a stream.
#include "platform/graphics/canvas_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

#include "core/stream.h"

namespace qv::platform::graphics {

namespace {

cairo_status_t PdfWriteToStream(void* closure, const unsigned char* data, unsigned int length) {
  try {
    auto* stream = static_cast<core::Stream*>(closure);
    return stream->Write(data, length) == static_cast<int64_t>(length) ? CAIRO_STATUS_SUCCESS
                                                                       : CAIRO_STATUS_WRITE_ERROR;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;  // the error must not cross the library
  }
}

void* PdfSurfaceOf(core::Stream& out, double width, double height) {
  return cairo_pdf_surface_create_for_stream(PdfWriteToStream, &out, std::max(width, 1.0),
                                             std::max(height, 1.0));
}

}  // namespace

PdfCanvas::PdfCanvas(core::Stream& out, double widthPoints, double heightPoints,
                     int32_t unitsPerInch)
    : CairoCanvas(PdfSurfaceOf(out, widthPoints, heightPoints)) {
  unitsPerInch = std::max(unitsPerInch, 1);
  SetPixelsPerInch(unitsPerInch, unitsPerInch);
  // Below every save of the context, so it holds on every page.
  const double k = 72.0 / unitsPerInch;
  cairo_scale(static_cast<cairo_t*>(CairoContext()), k, k);
}

PdfCanvas::~PdfCanvas() {
  if (!finished_) cairo_surface_finish(static_cast<cairo_surface_t*>(CairoSurface()));
}

void PdfCanvas::NewPage(double widthPoints, double heightPoints) {
  if (finished_) return;
  cairo_show_page(static_cast<cairo_t*>(CairoContext()));
  cairo_pdf_surface_set_size(static_cast<cairo_surface_t*>(CairoSurface()),
                             std::max(widthPoints, 1.0), std::max(heightPoints, 1.0));
  ++pages_;
}

void PdfCanvas::Finish() {
  if (finished_) return;
  finished_ = true;
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  // The last page is emitted even when nothing was drawn on it (an empty back side).
  cairo_show_page(static_cast<cairo_t*>(CairoContext()));
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw GraphicsException("The PDF document could not be written");
}

}  // namespace qv::platform::graphics
