// The colour, font, print and printer set-up dialogs. They go through a replaceable
// presenter, so tests answer them without a human and without a display.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;

struct ColorDialogRequest {
  uint32_t Color = 0;  // 0x00BBGGRR, in and out
  bool FullOpen = false;
};

struct FontDialogRequest {  // in and out
  String Name = u"Tahoma";
  int32_t Size = 8;  // points
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  uint32_t Color = 0;  // 0x00BBGGRR
};

// PageNums is From to To, or the typed ranges where the dialog offers them.
enum class PrintRange { AllPages, Selection, PageNums, CurrentPage };

struct PrintDialogRequest {  // in and out
  PrintRange Range = PrintRange::AllPages;
  int32_t FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  int32_t Copies = 1;
  bool AllowPageNums = false, AllowSelection = false;
  // "Current page" offered.
  bool AllowCurrentPage = false;
  // The pages typed as ranges ("1-3,5") instead of From and To; the dialog refuses text
  // that is not a list of ranges of 1 to MaxPage.
  bool AllowPageRanges = false;
  String PageRanges;
  // The printer box, with the system's printers (PrinterName, or the current printer, chosen).
  bool AllowPrinter = false;
  // The copies printed as whole documents one after the other.
  bool Collate = true;
  String PrinterName;  // the printer box's or the printer set-up dialog's choice
  // The "Print to file" choice, offered when allowed: the document is written to FileName
  // (a PDF) instead of going to the printer.
  bool AllowPrintToFile = false;
  bool PrintToFile = false;
  String FileName;
};

// Each answers whether the user confirmed, with the request changed to the choice.
class CommonDialogPresenter {
 public:
  virtual ~CommonDialogPresenter() = default;
  virtual bool PresentColor(ColorDialogRequest& request) = 0;
  virtual bool PresentFont(FontDialogRequest& request) = 0;
  virtual bool PresentPrint(PrintDialogRequest& request) = 0;
  virtual bool PresentPrinterSetup(PrintDialogRequest& request) = 0;
};

// Installs a presenter (not owned); null restores the toolkit's dialogs. Returns the
// previous one.
CommonDialogPresenter* SetCommonDialogPresenter(CommonDialogPresenter* presenter);
// The toolkit's dialogs, installed by the application object (null when it ends); while
// none is installed every dialog is cancelled. Returns the previous one.
CommonDialogPresenter* SetToolkitCommonDialogPresenter(CommonDialogPresenter* presenter);

bool ExecuteColorDialog(ColorDialogRequest& request);
bool ExecuteFontDialog(FontDialogRequest& request);
// Pages, selection or all (and, when allowed, the current page, ranges and the printer), the
// number of copies and their collation and, when allowed, printing to a file (checked
// without a name, the file is asked for; cancelling that cancels the dialog).
bool ExecutePrintDialog(PrintDialogRequest& request);
// The printer to print to, from the system's printers.
bool ExecutePrinterSetupDialog(PrintDialogRequest& request);

}  // namespace qv::platform::ui
