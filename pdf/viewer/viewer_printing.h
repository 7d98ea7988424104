// Printing the viewer's document: which pages to print (all, the current page, a range,
// the thumbnail pane's selected pages, or the pages of selected bookmarks with or without
// their sections) and the print routine that draws each of them as vectors onto a page of
// a print job, in the rendering device's print mode (only annotations flagged Print).
//
// A host's print command, once its dialog has answered:
//
//   PDFViewerReportLink link(viewer);
//   if (!link.CanPrint()) return;          // nothing loaded, or printing not allowed
//   PDFViewerPrintPages what;
//   what.Range = PDFViewerPrintRange::prPageRange;
//   what.FromPage = 2;
//   what.ToPage = 4;
//   platform::printing::PrintJob job;
//   job.Options().Printer = printer;       // or job.OutputFile = fileName
//   link.CancelCallback = [&] { return progressBox.Cancelled(); };
//   switch (link.Print(job, what)) { ... }  // raises when the document cannot be handed over
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qv::platform::printing {
class PrintJob;
}

namespace qv::pdf {

class PDFCustomViewer;
class PDFDocumentOutlineList;
class PDFDocumentPageThumbnailViewer;

enum class PDFViewerPrintRange : uint8_t {
  prAll,
  prCurrentPage,
  // FromPage to ToPage, one-based and inclusive, cut to the document's pages.
  prPageRange,
  // The thumbnail pane's selected pages (GetSelectedPageNumbers).
  prSelectedPages,
  // The pages of the selected bookmarks (GetPageNumbers, with or without sections).
  prBookmarks,
};

struct PDFViewerPrintPages {
  PDFViewerPrintRange Range = PDFViewerPrintRange::prAll;
  int32_t FromPage = 1;
  int32_t ToPage = 1;
  const PDFDocumentPageThumbnailViewer* Thumbnails = nullptr;
  // The outline list the bookmarks are rows of, and the selected rows' IDs.
  const PDFDocumentOutlineList* Outlines = nullptr;
  std::vector<int32_t> OutlineIDs;
  bool WithSections = false;
};

enum class PDFViewerPrintResult : uint8_t {
  prPrinted,
  // No document is loaded, or the document does not allow printing.
  prRefused,
  // The choice names none of the document's pages.
  prNoPages,
  // The job has neither a printer nor an output file.
  prNoPrinter,
  // The cancel callback asked to stop; nothing was handed over.
  prCancelled,
};

// The viewer's report link: the pages of the viewer's document as the printing system
// prints them.
class PDFViewerReportLink {
 public:
  explicit PDFViewerReportLink(PDFCustomViewer& viewer) : viewer_(viewer) {}

  // A document is loaded and it allows printing.
  bool CanPrint() const;
  // The zero-based indexes of the chosen pages, ascending, each once; pages the document
  // does not have are left out.
  std::vector<int32_t> PageIndexes(const PDFViewerPrintPages& pages) const;
  // Prints the chosen pages as one job: BeginDoc, then for each page a sheet of its size
  // and orientation as the viewer shows it (its own rotation applied, the view's turn
  // not), then EndDoc. Refused without CanPrint. A cancel or an error aborts the job,
  // so nothing is handed over; errors (a document that cannot be written or sent) are
  // raised again.
  PDFViewerPrintResult Print(platform::printing::PrintJob& job, const PDFViewerPrintPages& pages);

  // Polled before each page and while a page is drawn; true stops the job.
  std::function<bool()> CancelCallback;
  // After each page: pages printed so far and the pages to print.
  std::function<void(int32_t done, int32_t total)> OnProgress;

 private:
  PDFCustomViewer& viewer_;
};

}  // namespace qv::pdf
