// Print and Quick Print of the Docs editor: the print dialog's choice (printer, all pages,
// the current page, the selection's pages or typed ranges, copies and their collation)
// printed page by page through the print link onto a print job, under a progress window
// whose Cancel aborts the job; Quick Print sends every page to the default printer without
// a dialog. A job that fails is reported in a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"

namespace qv::platform::printing {
struct PrintJobOptions;
}
namespace qv::platform::ui {
class Button;
class CheckBox;
class ComboBox;
class Container;
class Edit;
class Label;
class ProgressWindow;
class SpinEdit;
struct PrintDialogRequest;
}  // namespace qv::platform::ui
namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

class PrintLink;
class RichTextEditorViewAdapter;

class DocsPrinting {
 public:
  // Prints `model` through `link` (the link over the same model); neither owned.
  DocsPrinting(PrintLink& link, wp::DocumentModel& model);
  ~DocsPrinting();
  DocsPrinting(const DocsPrinting&) = delete;
  DocsPrinting& operator=(const DocsPrinting&) = delete;

  // The job's name in the printer's queue.
  core::String Title = u"Document";

  // The print dialog, then the chosen pages to the chosen printer. False when the dialog
  // was cancelled, the user cancelled the printing, or the job failed (its message shown);
  // also, doing nothing, while a printing is under way. `currentPage` (from 0) is the page
  // the dialog's "current page" prints; without it, the caret's page.
  bool Print(std::optional<int32_t> currentPage = std::nullopt);
  // Every page, one copy, to the system's default printer; no dialog.
  bool QuickPrint();
  // Prints what a confirmed print dialog's request chose: its pages, printer (the current
  // one when empty) or file, copies and collation. False as for Print.
  bool PrintChoice(const platform::ui::PrintDialogRequest& request,
                   std::optional<int32_t> currentPage = std::nullopt);
  // The pages (from 0, in printing order) a confirmed print dialog's choice gives: all, the
  // current page (`currentPage`, else the caret's), the pages the selection spans, or the
  // typed ranges (or From to To). False when the choice names no page of the document.
  bool PagesOfRequest(const platform::ui::PrintDialogRequest& request, std::vector<int32_t>& pages,
                      std::optional<int32_t> currentPage = std::nullopt);
  // Ctrl+P in the editor opens Print.
  void AttachShortcut(RichTextEditorViewAdapter& adapter);

  // The progress window of the printing under way (null between printings).
  platform::ui::ProgressWindow* Progress() const { return progress_.get(); }
  // After each page printed, with the pages done and the pages to print.
  std::function<void(int32_t done, int32_t total)> OnPagePrinted;

 private:
  // The caret's page and the pages of the selection's start and end (main story only;
  // the first page elsewhere).
  int32_t CaretPage();
  // To the printer of `options`, or to `file` (a PDF) when one is given.
  bool PrintPages(const std::vector<int32_t>& pages,
                  const platform::printing::PrintJobOptions& options,
                  const core::String& file = core::String());

  PrintLink& link_;
  wp::DocumentModel& model_;
  std::unique_ptr<platform::ui::ProgressWindow> progress_;
  // A printing is under way: the progress window lets the user's input through, and a
  // second Print or Quick Print then is refused.
  bool busy_ = false;
};

// The backstage Print page, for the Docs window to place on its backstage sheet: the
// printer, the copies and the pages to print (empty for all, or ranges such as "1-3,5"),
// and its Print button printing them through the printing above.
class DocsPrintPage {
 public:
  // Builds the page's controls into `sheet` (not owned; it outlives the page).
  DocsPrintPage(DocsPrinting& printing, platform::ui::Container& sheet);
  ~DocsPrintPage();
  DocsPrintPage(const DocsPrintPage&) = delete;
  DocsPrintPage& operator=(const DocsPrintPage&) = delete;

  // Reads the system's printers again, the current one chosen (when the page is shown).
  void Refresh();
  // The choice of the page as a print dialog's request.
  platform::ui::PrintDialogRequest Request() const;

  platform::ui::ComboBox& Printer() { return *printer_; }
  platform::ui::SpinEdit& Copies() { return *copies_; }
  platform::ui::Edit& Pages() { return *pages_; }
  // Prints into a PDF file, asked for when Print is pressed (checked while there is no
  // printer).
  platform::ui::CheckBox& ToFile() { return *toFile_; }
  platform::ui::Button& PrintButton() { return *print_; }

 private:
  DocsPrinting& printing_;
  std::unique_ptr<platform::ui::Label> heading_;
  std::unique_ptr<platform::ui::Container> printerRow_, copiesRow_, pagesRow_;
  std::unique_ptr<platform::ui::Label> printerLabel_, copiesLabel_, pagesLabel_;
  std::unique_ptr<platform::ui::ComboBox> printer_;
  std::unique_ptr<platform::ui::SpinEdit> copies_;
  std::unique_ptr<platform::ui::Edit> pages_;
  std::unique_ptr<platform::ui::CheckBox> toFile_;
  std::unique_ptr<platform::ui::Button> print_;
};

}  // namespace qv::apps::docs
