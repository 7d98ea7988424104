// The Docs print preview: the print link's pages through the page preview view, and its
// window.
#include "apps/docs/print_preview.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/docs/docs_printing.h"
#include "apps/docs/print_link.h"
#include "platform/graphics/canvas_argb.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

namespace {

// A length in layout units as preview pixels at 100 %, at least one pixel.
int32_t PreviewPixels(int32_t units, double unitsPerInch) {
  const double pixels = units * PrintPreviewSource::kPixelsPerInch / unitsPerInch;
  return std::max(1, static_cast<int32_t>(std::lround(pixels)));
}

}  // namespace

// ---- the pages ---------------------------------------------------------------------------

int32_t PrintPreviewSource::PageCount() {
  return link_.PageCount();
}

core::Size PrintPreviewSource::PageSize(int32_t index) {
  // The document may have changed since the view counted its pages: a page no longer
  // there is a dot until the view counts again.
  if (index < 0 || index >= link_.PageCount()) return core::Size{1, 1};
  const double unitsPerInch = link_.LayoutUnitsPerInch();
  return core::Size{PreviewPixels(link_.PageWidth(index), unitsPerInch),
                    PreviewPixels(link_.PageHeight(index), unitsPerInch)};
}

platform::imaging::Bitmap PrintPreviewSource::DrawPage(int32_t index, double scale,
                                                       bool thumbnail) {
  (void)thumbnail;  // the painter scales pictures to the zoom it draws at
  // The view makes a page gone since it counted them a white one of the size it expects.
  if (index < 0 || index >= link_.PageCount()) return platform::imaging::Bitmap(1, 1);
  // The bitmap has the size the view gives the page at this zoom (its size at 100 % scaled
  // and rounded); the page is drawn at the resolution of that zoom.
  const core::Size size = PageSize(index);
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(size.Width * scale)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::lround(size.Height * scale)));
  platform::graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
  link_.DrawPage(index, canvas, link_.PlacementFor(index, kPixelsPerInch * scale));
  return canvas.ToBitmap();
}

// ---- the window --------------------------------------------------------------------------

PrintPreviewForm::PrintPreviewForm(PrintLink& link) : source_(link) {
  SetPreviewSource(&source_);
}

PrintPreviewForm::~PrintPreviewForm() {
  SetPreviewSource(nullptr);
}

void PrintPreviewForm::SetPrinting(DocsPrinting* printing) {
  if (printing) {
    // The dialog's "current page" is the page shown here, not the editor's caret page.
    SetOnPrint([printing](int32_t page) { printing->Print(page); });
  } else {
    SetOnPrint(nullptr);
  }
}

}  // namespace qv::apps::docs
