// A canvas over a PDF document written page by page (Cairo's PDF surface). Page sizes are
// in points (72 per inch); the drawing units are a device resolution of their own (points
// by default, finer for printing, where whole units place glyphs and lines); each page may
// have its own size.
#pragma once

#include <cstdint>
#include <span>

#include "core/strings.h"
#include "platform/graphics/canvas_cairo.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::graphics {

class PdfCanvas : public CairoCanvas {
 public:
  // The document goes to `out`, which the caller keeps until Finish; the first page has
  // the given size. The canvas draws `unitsPerInch` units to the inch and reports that as
  // its resolution.
  PdfCanvas(core::Stream& out, double widthPoints, double heightPoints, int32_t unitsPerInch = 72);
  // Finishes the document when that was not done.
  ~PdfCanvas() override;

  // Ends the current page and starts one of that size.
  void NewPage(double widthPoints, double heightPoints);
  // Ends the last page and completes the document; nothing may be drawn afterwards.
  // Raises GraphicsException when writing failed.
  void Finish();
  int32_t PageCount() const { return pages_; }
  bool KeepsGlyphText() const override { return true; }
  // Keeps the text under the glyphs. Glyphs of another paint than a solid colour, or
  // clusters out of order, are drawn as DrawGlyphs draws them.
  void DrawGlyphText(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                     const AffineMatrix& glyphToUser, const Paint& paint, bool bold,
                     core::StringView text, std::span<const uint32_t> clusters) override;

 private:
  int32_t pages_ = 1;
  bool finished_ = false;
};

}  // namespace qv::platform::graphics
