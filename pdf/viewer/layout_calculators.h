// The viewer control's layout calculators: the automatic layout and the single column,
// the fit zooms, the anchored scroll after a zoom change and the selected page while
// scrolling.
#pragma once

#include "pdf/viewer/preview.h"

namespace qv::pdf {

class PDFCustomViewer;

class PDFViewerCustomLayoutCalculator : public PreviewLayoutCalculator {
 public:
  explicit PDFViewerCustomLayoutCalculator(PDFCustomViewer& viewer);
  PDFCustomViewer& Viewer() const { return viewer_; }

  int32_t ContentHeight() override;
  int32_t ContentWidth() override;
  void Calculate() override;
  void ScrollContent(core::Point offset) override;
  // Keeps the point under the pointer (or the page area's centre) where it was.
  void AnchoredScroll();
  // Selects the visible page the preview picks, unless `skipWhileZooming` and a zoom is
  // in progress, or a resize is.
  void UpdateSelectedPage(bool skipWhileZooming);
  // The first page meeting the rectangle (client pixels), else the selected page.
  void SelectPageUnderRect(const core::Rect& rect);

 private:
  PDFCustomViewer& viewer_;
};

class PDFViewerAutomaticLayoutCalculator : public PDFViewerCustomLayoutCalculator {
 public:
  using PDFViewerCustomLayoutCalculator::PDFViewerCustomLayoutCalculator;
};

// One page per row (a column of `columnCount` pages), every page on one centre line.
class PDFViewerColumnContinuousCalculator : public PDFViewerCustomLayoutCalculator {
 public:
  PDFViewerColumnContinuousCalculator(PDFCustomViewer& viewer, int32_t columnCount)
      : PDFViewerCustomLayoutCalculator(viewer), columnCount_(columnCount) {}
  bool IsRowFull(int32_t pagesInRow, const core::Rect& area, const core::Rect& rowSoFar,
                 core::Size pageSize) override;
  void AlignRows() override;

 private:
  int32_t columnCount_;
};

}  // namespace qv::pdf
