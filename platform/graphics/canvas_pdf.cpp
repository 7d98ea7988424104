// The PDF canvas: Cairo's PDF surface writing through a stream.
#include "platform/graphics/canvas_pdf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/cairo_library.h"
#include "platform/graphics/glyph_outlines.h"

namespace qv::platform::graphics {

namespace {

// The status is the only way to tell Cairo of a failure, so a short write counts as an error. It
// stays on the surface until Finish reads it.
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
  // Keeps the division below from meeting zero.
  unitsPerInch = std::max(unitsPerInch, 1);
  SetPixelsPerInch(unitsPerInch, unitsPerInch);
  // Below every save of the context, so it holds on every page.
  const double k = 72.0 / unitsPerInch;
  cairo_scale(static_cast<cairo_t*>(CairoContext()), k, k);
}

// Finishing still writes to the stream, so the stream must be alive here. A write error goes
// unreported on this way; only Finish raises it.
PdfCanvas::~PdfCanvas() {
  if (!finished_) cairo_surface_finish(static_cast<cairo_surface_t*>(CairoSurface()));
}

void PdfCanvas::NewPage(double widthPoints, double heightPoints) {
  if (finished_) return;
  // The page is ended before the size changes, because the new size is meant for the next page
  // only.
  cairo_show_page(static_cast<cairo_t*>(CairoContext()));
  cairo_pdf_surface_set_size(static_cast<cairo_surface_t*>(CairoSurface()),
                             std::max(widthPoints, 1.0), std::max(heightPoints, 1.0));
  ++pages_;
}

void PdfCanvas::Finish() {
  if (finished_) return;
  // Set before anything can raise, so neither a second call nor the destructor finishes the
  // surface again.
  finished_ = true;
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  // The last page is emitted even when nothing was drawn on it (an empty back side).
  cairo_show_page(static_cast<cairo_t*>(CairoContext()));
  cairo_surface_finish(surface);
  // Read after finishing, because that step still writes. The surface keeps an earlier error, so
  // one test covers all pages.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw GraphicsException("The PDF document could not be written");
}

void PdfCanvas::DrawGlyphText(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                              const AffineMatrix& glyphToUser, const Paint& paint, bool bold,
                              core::StringView text, std::span<const uint32_t> clusters) {
  const size_t n = glyphs.size();
  const AffineMatrix m = CurrentTransform().After(glyphToUser);
  const double em =
      std::max({std::fabs(m.M11), std::fabs(m.M12), std::fabs(m.M21), std::fabs(m.M22)});
  // One failed test sends the whole run to DrawGlyphs, which fills outlines and leaves the text
  // out; a run is never split between the two ways.
  bool plain = n > 0 && clusters.size() == n && !text.empty() && !InPathMode() &&
               paint.Kind == PaintKind::Solid && em > 0 && em <= 1e6;
  // Clusters that never descend, with the last one inside the text, are all inside it, so the
  // slices below can't run past its end.
  for (size_t i = 1; plain && i < n; ++i) plain = clusters[i] >= clusters[i - 1];
  if (plain) plain = clusters[n - 1] < text.size();
  // The glyphs at their exact places (a vector surface needs no pixel phases).
  std::vector<cairo_glyph_t> placed;
  placed.reserve(n);
  for (size_t i = 0; plain && i < n; ++i) {
    const double x = m.M11 * glyphs[i].X + m.M21 * glyphs[i].Y + m.Dx;
    const double y = m.M12 * glyphs[i].X + m.M22 * glyphs[i].Y + m.Dy;
    plain = std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 1e6 && std::fabs(y) <= 1e6;
    placed.push_back({glyphs[i].Index, x, y});
  }
  if (!plain) {
    DrawGlyphs(face, glyphs, glyphToUser, paint, bold);
    return;
  }
  // One cluster per run of glyphs that share a first unit, over the units up to the next.
  std::string utf8;
  std::vector<cairo_text_cluster_t> parts;
  for (size_t g = 0; g < n;) {
    size_t h = g + 1;
    while (h < n && clusters[h] == clusters[g]) ++h;
    // With 5 units of text and clusters 0, 0, 2, 3 the parts are units 0-1 with two glyphs, unit 2
    // with one and units 3-4 with one. The first part starts at 0 whatever its cluster, since
    // Cairo requires the parts to cover the whole text.
    const size_t from = g == 0 ? 0 : clusters[g];
    const size_t to = h < n ? clusters[h] : text.size();
    const std::string part = core::U8(text.substr(from, to - from));
    parts.push_back({static_cast<int>(part.size()), static_cast<int>(h - g)});
    utf8 += part;
    g = h;
  }
  auto* cr = static_cast<cairo_t*>(CairoContext());
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_font_face(cr, static_cast<cairo_font_face_t*>(face.CairoFontFace(bold, 0, 0)));
  cairo_matrix_t fontMatrix;
  // No translation here, because `placed` already holds the mapped positions.
  cairo_matrix_init(&fontMatrix, m.M11, m.M12, m.M21, m.M22, 0, 0);
  cairo_set_font_matrix(cr, &fontMatrix);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit shapes and advances to a pixel grid, which a vector page doesn't have.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  const uint32_t argb = paint.Argb;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), placed.data(),
                         static_cast<int>(n), parts.data(), static_cast<int>(parts.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  cairo_restore(cr);
}

}  // namespace qv::platform::graphics
