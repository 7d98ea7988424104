// The viewer control's layout calculators.
#include "pdf/viewer/layout_calculators.h"

#include <algorithm>
#include <cmath>

#include "pdf/viewer/viewer_control.h"

namespace qv::pdf {

// Runs the preview's layout for the viewer, then adds an anchored scroll after a zoom change and a
// page selection that follows scrolling. Layout enters through Calculate, called by the base
// CalculateAll; scrolling enters through ScrollContent, where the base stores the new position
// before a page is picked for it. The viewer holds the shared state: zoom counters, scroll
// position and selected page. The column variant replaces the rule that ends a row and shifts
// pages onto one centre line.
PDFViewerCustomLayoutCalculator::PDFViewerCustomLayoutCalculator(PDFCustomViewer& viewer)
    : PreviewLayoutCalculator(viewer), viewer_(viewer) {}

int32_t PDFViewerCustomLayoutCalculator::ContentHeight() {
  return PreviewLayoutCalculator::ContentHeight();
}

int32_t PDFViewerCustomLayoutCalculator::ContentWidth() {
  return PreviewLayoutCalculator::ContentWidth();
}

void PDFViewerCustomLayoutCalculator::Calculate() {
  if (viewer_.UpdateCount() > 0 || !viewer_.IsDocumentLoaded() || viewer_.IsDocumentClearing())
    return;
  PreviewLayoutCalculator::Calculate();
  if (viewer_.ZoomProcessCount() > 0 && viewer_.ZoomStateNeedsUpdate()) {
    // SetScrollPosition clamps to the content size, so the new size must be in place before the
    // anchored scroll; CalculateAll sets it after this method returns, which is too late.
    viewer_.SetContentSize({ContentWidth(), ContentHeight()});
    AnchoredScroll();
  }
}

void PDFViewerCustomLayoutCalculator::AnchoredScroll() {
  viewer_.SetZoomStateNeedsUpdate(false);
  core::Point p = viewer_.PointerPosition();
  if (!viewer_.PointerOverPages()) {
    const core::Rect area = PageArea();
    p = {area.Width() / 2, area.Height() / 2};
  }
  const core::Point scroll = viewer_.ScrollPosition();
  double nx = 0, ny = 0;
  if (viewer_.PreviousZoomFactor() != 0) {
    // Zoom 100 to 200 gives k = 2: with scroll (100, 200) and pointer (50, 60), content point
    // (150, 260) moves to (300, 520), and taking the pointer off again gives scroll (250, 460).
    const float k = float(viewer_.ZoomFactor()) / float(viewer_.PreviousZoomFactor());
    nx = double(float(scroll.X + p.X) * k);
    ny = double(float(scroll.Y + p.Y) * k);
  }
  // Round to the nearest integer, halves to the even one.
  const auto round = [](double v) {
    return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2e9, 2e9));
  };
  viewer_.SetScrollPosition({round(nx - p.X + 0.5), round(ny - p.Y + 0.5)});
  // The scroll above goes through ScrollContent, whose own update is skipped during a zoom, so the
  // page is picked here.
  UpdateSelectedPage(false);
}

void PDFViewerCustomLayoutCalculator::ScrollContent(core::Point offset) {
  PreviewLayoutCalculator::ScrollContent(offset);
  UpdateSelectedPage(true);
}

void PDFViewerCustomLayoutCalculator::UpdateSelectedPage(bool skipWhileZooming) {
  if (skipWhileZooming && viewer_.ZoomProcessCount() > 0) return;
  if (viewer_.ResizeProcessCount() > 0 || viewer_.PageCount() == 0) return;
  viewer_.SetSelPageIndex(VisibleSelectedPage());
}

void PDFViewerCustomLayoutCalculator::SelectPageUnderRect(const core::Rect& rect) {
  int32_t selected = viewer_.SelPageIndex();
  for (int32_t i = 0; i < viewer_.PageCount(); ++i) {
    const core::Rect b = viewer_.Page(i)->Bounds();
    if (b.Left < rect.Right && rect.Left < b.Right && b.Top < rect.Bottom && rect.Top < b.Bottom) {
      selected = i;
      break;
    }
  }
  viewer_.SetSelPageIndex(selected);
}

bool PDFViewerColumnContinuousCalculator::IsRowFull(int32_t pagesInRow, const core::Rect& area,
                                                    const core::Rect& rowSoFar,
                                                    core::Size pageSize) {
  (void)area;
  (void)rowSoFar;
  (void)pageSize;
  // The count must be at least 1: ArrangeRows takes true to mean that a row already exists and
  // closes it.
  return pagesInRow >= columnCount_;
}

void PDFViewerColumnContinuousCalculator::AlignRows() {
  PreviewLayoutCalculator::AlignRows();
  // Pages of different widths share one centre line: the largest centre of them all.
  int64_t line = 0;
  for (int32_t i = 0; i < Viewer().PageCount(); ++i) {
    const core::Rect& b = Viewer().Page(i)->ContentBounds();
    line = std::max<int64_t>(line, (int64_t(b.Left) + b.Right) / 2);
  }
  for (int32_t i = 0; i < Viewer().PageCount(); ++i) {
    PreviewPage& page = *Viewer().Page(i);
    const core::Rect b = page.ContentBounds();
    // Bounds 10..610 and 10..410 have centres 310 and 210, so the second page moves right by 100
    // to 110..510.
    const int32_t dx = static_cast<int32_t>(line - (int64_t(b.Left) + b.Right) / 2);
    page.SetContentBounds({b.Left + dx, b.Top, b.Right + dx, b.Bottom});
  }
}

}  // namespace qv::pdf
