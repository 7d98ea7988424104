// The print link of the Docs editor: the document laid out for printing on request (a copy
// made for export, laid out in print layout by the brick document printer, kept until the
// document changes) with its pages counted, sized and drawn onto any canvas with the print
// options, and printed page by page onto a print job with progress and cancellation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::platform::graphics {
class Canvas;
}
namespace qv::platform::printing {
class PrintJob;
}
namespace qv::wp {
class DocumentLayout;
class DocumentLayoutPainter;
class DocumentModel;
class Page;
struct PagePaintPlacement;
}  // namespace qv::wp

namespace qv::apps::docs {

// What a printed page shows beside its content: never formatting marks, the selection, the
// caret or field shading.
struct PrintLinkOptions {
  // Text formatted as hidden: printed when on; when off it is not laid out (no gaps).
  bool PrintHiddenText = false;
};

class PrintLink {
 public:
  explicit PrintLink(wp::DocumentModel& model);
  ~PrintLink();
  PrintLink(const PrintLink&) = delete;
  PrintLink& operator=(const PrintLink&) = delete;

  // Changing the options takes effect at the next layout: call Invalidate after.
  PrintLinkOptions& Options() { return options_; }
  // Drops the layout; the next question lays the document out again. The end of each batch
  // of changes of the document (and a document cleared or loaded) does this too. While the
  // layout is held, the drop waits for the last release.
  void Invalidate();
  // Keeps the layout (laid out now when there is none) through changes of the document until
  // the matching ReleaseLayout, so that a print or an export draws every page of one version
  // even when the user edits meanwhile; Print holds it for the whole job.
  void HoldLayout();
  void ReleaseLayout();
  // Lays the document out when there is no layout (the copy is made with the editor's
  // formatting held); the document in print layout.
  wp::DocumentLayout& Layout();
  bool LaidOut() const { return layout_ != nullptr; }

  // The pages of the layout (at least 1).
  int32_t PageCount();
  // The layout's units per inch (300: the copy is laid out in document units).
  double LayoutUnitsPerInch();
  // Page i (from 0) in layout units, and in millimetres as the paper lies (a landscape
  // page is wider than high); landscape as its section says.
  int32_t PageWidth(int32_t index);
  int32_t PageHeight(int32_t index);
  double PageWidthMm(int32_t index);
  double PageHeightMm(int32_t index);
  bool PageLandscape(int32_t index);
  // The page (from 0) that shows the main story's log position; 0 before every page, the
  // last page past the end.
  int32_t PageOf(int32_t logPosition);

  // Page i drawn onto the canvas with the print options; the placement's Scale is device
  // pixels per layout unit (see PlacementFor).
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas,
                const wp::PagePaintPlacement& placement);
  // The placement of page i at `dpi` device pixels per inch, its top-left corner at the
  // device point (originX, originY).
  wp::PagePaintPlacement PlacementFor(int32_t index, double dpi, double originX = 0,
                                      double originY = 0);

  // Called after each page printed with the pages done and the pages to print; false
  // cancels before the next page.
  std::function<bool(int32_t done, int32_t total)> OnProgress;
  // Prints the pages (indexes from 0, in order; all pages when empty) onto the job, each on
  // its own page of its section's paper at the job's resolution: BeginDoc, the pages, EndDoc.
  // False when the job could not begin or was cancelled: then the job is aborted and nothing
  // is handed over. A failure of the job (core::IOException from EndDoc) aborts it and
  // propagates.
  bool Print(platform::printing::PrintJob& job, const std::vector<int32_t>& pages = {});

 private:
  wp::Page& PageAt(int32_t index);

  wp::DocumentModel& model_;
  PrintLinkOptions options_;
  std::unique_ptr<wp::DocumentModel> copy_;
  std::unique_ptr<wp::DocumentLayout> layout_;
  std::unique_ptr<wp::DocumentLayoutPainter> painter_;
  int32_t holds_ = 0;
  bool stale_ = false;
  uint64_t endUpdateToken_ = 0;
  uint64_t clearedToken_ = 0;
};

}  // namespace qv::apps::docs
