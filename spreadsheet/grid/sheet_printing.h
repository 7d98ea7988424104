// Print, print preview and page setup of a workbook for the windows that show one (the
// Sheets window, the cube's export page): the print layout's pages in the platform's print
// preview window, the platform's page setup dialog over a sheet's print options, and the
// print dialog's choice printed page by page onto a print job under a progress window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "platform/ui/views/report_preview_view.h"

namespace qv::platform::printing {
class PrintJob;
}
namespace qv::platform::ui {
class PrintPreviewWindow;
class ProgressWindow;
struct PageSetupOptions;
struct PrintDialogRequest;
}  // namespace qv::platform::ui

namespace qv::sheet {

class CustomSpreadSheet;
class SpreadSheetPrintLayout;
class SpreadSheetTableView;

// The layout's pages for the preview view: sizes in pixels at 96 per inch (the view's
// 100 %), each page drawn on white paper at the view's zoom.
class SheetPrintPreviewSource : public platform::ui::ReportPreviewSource {
 public:
  explicit SheetPrintPreviewSource(SpreadSheetPrintLayout& layout) : layout_(layout) {}
  int32_t PageCount() override;
  core::Size PageSize(int32_t index) override;
  platform::imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) override;

 private:
  SpreadSheetPrintLayout& layout_;
};

class SheetPrinting {
 public:
  // The workbook is not owned and must outlive this.
  explicit SheetPrinting(CustomSpreadSheet& book);
  ~SheetPrinting();
  SheetPrinting(const SheetPrinting&) = delete;
  SheetPrinting& operator=(const SheetPrinting&) = delete;

  // The workbook's file (for "&F" and "&Z") and the job's name in the printer's queue.
  core::String FileName;
  core::String Title = u"Workbook";

  // The workbook's pages as they are now (laid out anew on each call).
  SpreadSheetPrintLayout& Layout();

  // The page setup dialog over the active sheet's print options; true when the user
  // confirmed it (the options then hold the choices; references that are no areas are
  // reported and leave their option as it was).
  bool PageSetup();
  bool PageSetup(SpreadSheetTableView& sheet);

  // The print dialog, then the chosen pages to the chosen printer. False when cancelled,
  // when there is nothing to print or the job failed (its message shown).
  bool Print(std::optional<int32_t> currentPage = std::nullopt);
  bool PrintChoice(const platform::ui::PrintDialogRequest& request,
                   std::optional<int32_t> currentPage = std::nullopt);
  // Every page to the job (its output file or printer as set), no dialog, no progress
  // window; the job's failure propagates.
  bool PrintTo(platform::printing::PrintJob& job, const std::vector<int32_t>& pages = {});

  // Opens the print preview window (or brings it forward with its pages anew) at the
  // active sheet's first page; its Print and Page Setup are these.
  void PrintPreview();
  // The preview window while it is open (null before the first preview).
  platform::ui::PrintPreviewWindow* Preview() const { return preview_.get(); }
  // Tells an open preview that the workbook or its options changed.
  void Changed();

  // After page setup changed a sheet's options (the window refreshes its page-break view).
  std::function<void()> OnPageSetupChanged;

  // The dialog's view of a sheet's print options, and the dialog's choices given to them
  // (false with a message when a reference is no area; the rest is still applied).
  static platform::ui::PageSetupOptions OptionsOfSheet(SpreadSheetTableView& sheet);
  static bool ApplyOptions(SpreadSheetTableView& sheet,
                           const platform::ui::PageSetupOptions& options);

 private:
  // To the printer, or to `file` (a PDF) when one is given.
  bool PrintPages(const std::vector<int32_t>& pages, const core::String& printer,
                  const core::String& file, int32_t copies, bool collate);

  CustomSpreadSheet& book_;
  std::unique_ptr<SpreadSheetPrintLayout> layout_;
  std::unique_ptr<SheetPrintPreviewSource> source_;
  std::unique_ptr<platform::ui::PrintPreviewWindow> preview_;
  bool busy_ = false;
};

}  // namespace qv::sheet
