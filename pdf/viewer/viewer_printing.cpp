// The viewer's report link: the chosen pages, and each drawn onto a print job's page.
#include "pdf/viewer/viewer_printing.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "pdf/model/document.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/printing/print_job.h"

namespace qv::pdf {

namespace {

// Turns a choice of pages into ascending indexes and draws each page onto its own sheet of a print
// job. Print tests permission, the choice and a cancel before it begins the job, so those early
// results leave the job unstarted. Lengths pass through three units: PDF units of 1/72 inch,
// millimetres for the sheet and dots for the drawing area. Once the page loop is entered, the job
// is closed by EndDoc or, on a cancel or an exception, by Abort.
constexpr double kMillimetresPerUnit = 25.4 / 72;
// A sheet's side in millimetres at most (the largest a PDF page may be, 14,400 units).
constexpr double kMaxSheetMm = 14400 * kMillimetresPerUnit;

// A side of 612 units becomes 215.9 mm, and 14,400 units reach the limit of 5,080 mm. The
// finiteness test must come first, since std::clamp would pass a NaN through.
double SheetSide(double units) {
  if (!std::isfinite(units) || units <= 0) return 1;
  return std::clamp(units * kMillimetresPerUnit, 1.0, kMaxSheetMm);
}

// Draws one page onto the job's current page: the page box fills the sheet, turned by the
// page's own rotation.
void DrawPrintedPage(PDFPage& page, platform::printing::PrintJob& job, double widthMm,
                     double heightMm, const std::function<bool()>& cancel) {
  constexpr double kDotsPerMm = platform::printing::PrintJob::kDpi / 25.4;
  const core::PointF size = page.Size();
  // The smaller ratio makes the whole page fit when SheetSide has limited one side. A 612-unit
  // width on a 215.9 mm sheet gives 1; with a user unit of 2 the sheet is 431.8 mm wide and the
  // scale 2. The 1e-6 floor prevents a division by zero.
  const double scale = std::min(widthMm / std::max(1e-6, double(std::fabs(size.X))),
                                heightMm / std::max(1e-6, double(std::fabs(size.Y)))) /
                       kMillimetresPerUnit;
  PDFRenderParameters parameters;
  parameters.Canvas = &job.PageCanvas();
  parameters.Rect = {0, 0, int32_t(std::lround(widthMm * kDotsPerMm)),
                     int32_t(std::lround(heightMm * kDotsPerMm))};
  // From sheet scale to dots per PDF unit: at scale 1, one inch of 72 units covers kDpi dots.
  parameters.ScaleFactor = float(scale * platform::printing::PrintJob::kDpi / 72);
  parameters.Rotation = PDFRotationAngle::Angle0;
  parameters.CancelCallback = cancel;
  PDFGraphicsDevice device;
  device.SetPrinting(true);
  device.Render(page, parameters);
}

}  // namespace

bool PDFViewerReportLink::CanPrint() const {
  return viewer_.IsDocumentLoaded() && viewer_.GetDocument().AllowPrinting();
}

// The set sorts the indexes and drops duplicates. Without a document the count is 0, so every
// range comes out empty.
std::vector<int32_t> PDFViewerReportLink::PageIndexes(const PDFViewerPrintPages& pages) const {
  const int32_t count = viewer_.IsDocumentLoaded() ? viewer_.GetDocument().Pages().Count() : 0;
  std::set<int32_t> chosen;
  const auto addNumbers = [&](const std::vector<int32_t>& numbers) {
    // Page numbers are one-based: in a document of 5 pages, 0, 3, 3 and 9 leave only index 2.
    for (const int32_t n : numbers)
      if (n >= 1 && n <= count) chosen.insert(n - 1);
  };
  switch (pages.Range) {
    case PDFViewerPrintRange::prAll:
      for (int32_t i = 0; i < count; ++i) chosen.insert(i);
      break;
    case PDFViewerPrintRange::prCurrentPage:
      // The clamp turns an index of -1 into the first page.
      if (count > 0) chosen.insert(std::clamp(viewer_.CurrentPageIndex(), 0, count - 1));
      break;
    case PDFViewerPrintRange::prPageRange:
      // With 5 pages, 2 to 9 gives indexes 1 to 4; a range whose start lies after its end gives
      // none, which Print reports as prNoPages.
      for (int32_t n = std::max(1, pages.FromPage); n <= std::min(count, pages.ToPage); ++n)
        chosen.insert(n - 1);
      break;
    case PDFViewerPrintRange::prSelectedPages:
      if (pages.Thumbnails) addNumbers(pages.Thumbnails->GetSelectedPageNumbers());
      break;
    case PDFViewerPrintRange::prBookmarks:
      if (pages.Outlines)
        addNumbers(pages.Outlines->GetPageNumbers(pages.OutlineIDs, pages.WithSections));
      break;
  }
  return {chosen.begin(), chosen.end()};
}

PDFViewerPrintResult PDFViewerReportLink::Print(platform::printing::PrintJob& job,
                                                const PDFViewerPrintPages& pages) {
  if (!CanPrint()) return PDFViewerPrintResult::prRefused;
  const std::vector<int32_t> indexes = PageIndexes(pages);
  if (indexes.empty()) return PDFViewerPrintResult::prNoPages;
  const auto cancelled = [this] { return CancelCallback && CancelCallback(); };
  if (cancelled()) return PDFViewerPrintResult::prCancelled;
  if (!job.BeginDoc()) return PDFViewerPrintResult::prNoPrinter;
  PDFPageList& list = viewer_.GetDocument().Pages();
  try {
    int32_t done = 0;
    for (const int32_t index : indexes) {
      if (cancelled()) {
        job.Abort();
        return PDFViewerPrintResult::prCancelled;
      }
      PDFPage* page = list.GetPage(index);
      // The sheet is the page as shown: its box turned by its rotation, in user units.
      const core::PointF size = page ? page->Size() : core::PointF{612, 792};
      // A page that cannot be had still gets a blank sheet of 612 by 792 units, so the sheet count
      // matches the choice. User units below 1 count as 1.
      const double unit = page ? std::max(1, page->UserUnit()) : 1;
      const double widthMm = SheetSide(std::fabs(double(size.X)) * unit);
      const double heightMm = SheetSide(std::fabs(double(size.Y)) * unit);
      job.BeginPage(widthMm, heightMm);
      if (page) DrawPrintedPage(*page, job, widthMm, heightMm, CancelCallback);
      job.EndPage();
      if (OnProgress) OnProgress(++done, int32_t(indexes.size()));
    }
    // Catches a cancel made while the last page was drawn, which no further pass of the loop would
    // notice. Drawing reports no result here, so the callback has to go on answering true until it
    // is polled again.
    if (cancelled()) {
      job.Abort();
      return PDFViewerPrintResult::prCancelled;
    }
    job.EndDoc();
  } catch (...) {
    // Exceptions from the callbacks inside the loop and from EndDoc end up here too.
    job.Abort();
    throw;
  }
  return PDFViewerPrintResult::prPrinted;
}

}  // namespace qv::pdf
