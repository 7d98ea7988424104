// The metafile player of the export writer: an enhanced metafile drawn on the PDF report
// canvas by the one metafile player (platform/graphics), so lines, fills and text stay
// vector drawing and text with the report's embedded fonts instead of a picture.
#pragma once

#include "core/geometry.h"

namespace qv::platform::graphics {
class EmfMetafile;
class GraphicMetafile;
}  // namespace qv::platform::graphics

namespace qv::pdf {

class PSPDFReportRenderCanvas;

// Plays metafiles on one canvas. A RESTOREDC record restores one saved state, whatever level
// it names.
class PSPDFMetaFileExportProvider {
 public:
  explicit PSPDFMetaFileExportProvider(PSPDFReportRenderCanvas& canvas) : canvas_(canvas) {}

  // Plays the metafile's frame stretched into the rectangle; the canvas's clip, transform
  // and font are as they were afterwards, also when drawing fails.
  void Render(const platform::graphics::EmfMetafile& metafile, const core::Rect& rect);

 private:
  PSPDFReportRenderCanvas& canvas_;
};

// Draws the metafile stretched into the rectangle of the canvas (nothing for an empty
// rectangle); a WMF is played as the EMF it converts to.
void PSPDFDrawMetafile(PSPDFReportRenderCanvas& canvas,
                       const platform::graphics::GraphicMetafile& graphic, const core::Rect& rect);

}  // namespace qv::pdf
