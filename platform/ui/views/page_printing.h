// Printing of a view's pages for the hosts whose views paint themselves (the Calendar's
// scheduler, the Project's Gantt chart): the page setup's paper, margins, header and footer
// around each page's content, the pages in the platform's print preview window, the
// platform's page setup dialog, and the print dialog's choice printed page by page onto a
// print job (a printer through CUPS, or a PDF file) under a progress window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "platform/ui/page_setup_dialog.h"

namespace qv::platform::graphics {
class Canvas;
}
namespace qv::platform::printing {
class PrintJob;
}

namespace qv::platform::ui {

class PrintPreviewWindow;
struct PrintDialogRequest;

// What a host prints: its pages laid out for a content area, each drawn on a canvas.
class PrintPageSource {
 public:
  virtual ~PrintPageSource() = default;
  // Lays the pages out for the options and a content area (the paper inside the margins) of
  // width x height pixels at 96 to the inch.
  virtual void Paginate(const PageSetupOptions& options, int width, int height) = 0;
  virtual int32_t PageCount() const = 0;
  // Draws a page's content with the content area's top-left corner at (x, y) of the canvas,
  // each pixel `scale` canvas units wide.
  virtual void DrawPage(int32_t index, graphics::Canvas& canvas, double x, double y,
                        double scale) = 0;
  // What "&A" shows on the page: the title of what it shows (a date range, a project).
  virtual core::String PageTitle(int32_t index) const {
    (void)index;
    return {};
  }
};

// The pages (from 0) a print dialog's choice names among `count`: `currentPage` (clamped)
// for the current page, the numbers or ranges asked, else every page.
std::vector<int32_t> PrintDialogChoicePages(const PrintDialogRequest& request, int32_t count,
                                            int32_t currentPage);
// Runs `print` under a progress window ("Printing page N of M", with Cancel); `print` calls
// the callback it is given after each page (false back: cancelled). True when it printed;
// false when it was cancelled (`failure` empty) or failed (`failure` the job's message, or
// "No printer is installed." when the job did not begin).
bool PrintUnderProgress(
    int32_t pages, const std::function<bool(const std::function<bool(int32_t, int32_t)>&)>& print,
    core::String& failure);

class PagePrinting {
 public:
  // The source is not owned and must outlive this.
  explicit PagePrinting(PrintPageSource& source);
  ~PagePrinting();
  PagePrinting(const PagePrinting&) = delete;
  PagePrinting& operator=(const PagePrinting&) = delete;

  // The page setup the pages follow (the dialog edits it).
  PageSetupOptions Options;
  // The job's name in the printer's queue, and the document's file for "&F".
  core::String Title = u"Document";
  core::String FileName;

  // Lays the pages out anew for the options; the number of pages.
  int32_t Paginate();
  int32_t PageCount() const { return source_.PageCount(); }
  // The paper as it is oriented, in millimetres.
  double PageWidthMm() const;
  double PageHeightMm() const;
  // The content area in pixels at 96 to the inch.
  int ContentWidth() const;
  int ContentHeight() const;
  // A whole page (content, header and footer) on a canvas of `dpi` units to the inch, the
  // paper's top-left corner at the canvas's origin.
  void DrawPage(int32_t index, graphics::Canvas& canvas, double dpi);
  // A header or footer section with its codes for a page ("&P" page, "&N" pages, "&D" date,
  // "&T" time, "&A" title, "&F" file, "&&" an ampersand).
  core::String ExpandCodes(core::StringView text, int32_t index) const;

  // The page setup dialog over the options; true when the user confirmed it.
  bool PageSetup();
  // The print dialog, then the chosen pages to the chosen printer or file. False when
  // cancelled, with nothing to print, or when the job failed (its message shown).
  bool Print(std::optional<int32_t> currentPage = std::nullopt);
  bool PrintChoice(const PrintDialogRequest& request,
                   std::optional<int32_t> currentPage = std::nullopt);
  // The pages (every one when empty) to the job as it is set, no dialog; the job's failure
  // propagates.
  bool PrintTo(printing::PrintJob& job, const std::vector<int32_t>& pages = {});

  // Opens the print preview window at the first page (or brings it forward with its pages
  // anew); its Print and Page Setup are these.
  void PrintPreview();
  PrintPreviewWindow* Preview() const { return preview_.get(); }
  // Tells an open preview that the document or the options changed.
  void Changed();
  // After the page setup changed the options.
  std::function<void()> OnPageSetupChanged;

 private:
  class PreviewSource;
  // The dialog over a copy of the options, kept on OK.
  bool EditOptions();
  bool PrintPages(const std::vector<int32_t>& pages, const core::String& printer,
                  const core::String& file, int32_t copies, bool collate);
  bool PrintPagesTo(printing::PrintJob& job, const std::vector<int32_t>& pages,
                    const std::function<bool(int32_t, int32_t)>& progress);

  PrintPageSource& source_;
  double printTime_ = 0;
  std::unique_ptr<PreviewSource> previewSource_;
  std::unique_ptr<PrintPreviewWindow> preview_;
  bool busy_ = false;
};

}  // namespace qv::platform::ui
