// The page painter: draws a laid-out page onto a canvas through the canvas interface alone,
// so the editor's tiles, printing and the PDF export share one drawing of text, marks,
// lines, shading, borders, pictures and text boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::wp {

class DocumentLayout;
class Page;

// What a page shows beside its content.
struct LayoutPaintOptions {
  // Spaces, tabs, paragraph and line-break marks, breaks with their labels and the dotted
  // line under hidden text.
  bool ShowFormattingMarks = false;
  // Text formatted as hidden; off leaves its boxes unpainted.
  bool ShowHiddenText = true;
  // The grey behind fields.
  bool ShowFieldShading = true;
  // The brackets around bookmarks (the model's bookmark visibility lays them out).
  bool ShowBookmarks = true;
  // The dashed frame around the header and footer areas with their labels (while editing
  // them).
  bool ShowHeaderFooterFrames = false;
  // Selected rectangles in layout units of the page, painted last as a translucent overlay
  // (the editor draws its selection apart; printing a selection does not).
  std::vector<core::Rect> Selection;
  uint32_t SelectionArgb = 0x503399FF;
  // The page's paper (0xAARRGGBB); an alpha of 0 leaves the canvas as it is.
  uint32_t PaperArgb = 0xFFFFFFFF;
};

// Where a page lands on the canvas: the page's layout point (x, y) goes to the device point
// (OriginX + x * Scale, OriginY + y * Scale). Only what meets Clip (device pixels; empty for
// the whole canvas) is walked and drawn.
struct PagePaintPlacement {
  double Scale = 1;
  double OriginX = 0;
  double OriginY = 0;
  core::Rect Clip;
  // A tile of the page at the scale: `tile` in pixels from the page's top-left corner, drawn
  // with that corner at the canvas's (0, 0) and clipped to the tile's size.
  static PagePaintPlacement ForTile(const Page& page, double scale, const core::Rect& tile);
};

// Paints the pages of one layout. Keeps, between pages, the outline faces of the layout's
// fonts and the pictures scaled to the last zooms (within a memory bound), so painting
// page after page decodes and scales each picture once per zoom; a picture that does not
// decode is tried once per zoom too. One painter per thread.
class DocumentLayoutPainter {
 public:
  explicit DocumentLayoutPainter(DocumentLayout& layout);
  ~DocumentLayoutPainter();
  DocumentLayoutPainter(const DocumentLayoutPainter&) = delete;
  DocumentLayoutPainter& operator=(const DocumentLayoutPainter&) = delete;

  LayoutPaintOptions& Options() { return options_; }
  // Device pixels per layout unit at a zoom (1 = 100 %) on a device of `dpi` pixels per inch.
  double ScaleFor(double zoom, double dpi) const;
  // The page's paper, then what lies behind text, the header, main and footer areas, frames
  // and the objects over text, then the selection.
  void PaintPage(Page& page, platform::graphics::Canvas& canvas,
                 const PagePaintPlacement& placement);
  // Drops the scaled pictures and the failures remembered (a picture changed, or memory is
  // short).
  void ClearPictureCache();
  // How often a picture's pixels were made for a size (decoded, played or scaled), failing
  // or not. A picture drawn from its scaled copy, or one that failed before with the same
  // data at the same size, is not made again.
  size_t PicturesMade() const;
  // The bytes the scaled pictures take now, and the bound (64 MB by default).
  size_t PictureCacheBytes() const;
  void SetPictureCacheLimit(size_t bytes);
  // Why pictures painted so far were drawn as grey boxes (their data does not decode, they
  // are empty or too large to show): each reason once, in the order met; empty when every
  // picture was drawn.
  const std::vector<core::String>& PicturesNotShown() const;

  struct Caches;

 private:
  DocumentLayout& layout_;
  LayoutPaintOptions options_;
  std::unique_ptr<Caches> caches_;
};

}  // namespace qv::wp
