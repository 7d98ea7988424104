// Printing prepared pages: the page selection, copies and collation, reverse order, odd
// and even pages, each page on its own paper with its tray and duplex mode, and the three
// ways of fitting pages to sheets (scaled, split over several sheets, joined on one).
// Pages are drawn on the print job's PDF canvas.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/components/string_list.h"
#include "platform/graphics/canvas.h"
#include "platform/printing/paper.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/services/common_dialogs.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

namespace pp = platform::printing;

// The initialiser runs while the program's static objects are built, so both texts are registered
// before Print() looks them up by key.
const bool kPrintingMessages = [] {
  foundation::ReportMessages().Register({
      {u"clNoPrinters", u"No printers installed on your system"},
      {u"clPrinterNotValid", u"Printer selected is not valid"},
  });
  return true;
}();

// The paper tray of a page's bin number (the platform's bin numbers; 7 is automatic).
String PrintTrayOfBin(int32_t bin) {
  // Bins without a name here, 7 among them, give an empty tray name.
  switch (bin) {
    case 1:
      return u"Upper";
    case 2:
      return u"Lower";
    case 3:
      return u"Middle";
    case 4:
      return u"Manual";
    case 5:
      return u"Envelope";
    case 6:
      return u"EnvManual";
    case 8:
      return u"Tractor";
    case 14:
      return u"LargeCapacity";
    default:
      return String();
  }
}

// Converts by number, so the two enumerations must keep the same values for the same modes; a mode
// added to one has to be added at the same place in the other.
pp::DuplexMode PrintDuplexOf(report::DuplexMode mode) {
  return static_cast<pp::DuplexMode>(static_cast<uint8_t>(mode));
}

// Sheets needed for `length` over sheets of `sheet` (millimetres): rounded up, or to the
// nearest number when the length is within 11 millimetres of a whole number of sheets.
int32_t PrintSheetsFor(double length, double sheet) {
  // A sheet without size would divide by zero below, so it counts as one sheet.
  if (sheet <= 0) return 1;
  const double n = length / sheet;
  const double nearest = std::round(n);
  // For example, 420 over 205 gives 2.05; the nearest number 2 covers 410, which is 10 short, so 2
  // sheets are used and not 3. 297 over 210 is 87 away from one sheet and is rounded up to 2.
  if (std::fabs(length - nearest * sheet) <= 11 && nearest >= 1)
    return static_cast<int32_t>(nearest);
  // The lower limit of 1 gives a page of no length a sheet too.
  return std::max(1, static_cast<int32_t>(std::ceil(n)));
}

// Pages that fit along a sheet: rounded down, or to the nearest number within 11
// millimetres.
int32_t PrintPagesAlong(double sheet, double page) {
  if (page <= 0) return 1;
  const double n = sheet / page;
  const double nearest = std::round(n);
  // For example, two pages of 149 need 298 on a sheet of 297; they are 1 millimetre too long, so 2
  // is returned where rounding down would give 1.
  if (std::fabs(sheet - nearest * page) <= 11 && nearest >= 1) return static_cast<int32_t>(nearest);
  // A page larger than the sheet still gets one place, so callers can multiply and divide by the
  // result.
  return std::max(1, static_cast<int32_t>(std::floor(n)));
}

}  // namespace

// The state of one print run.
struct PreviewPages::PrintRun {
  pp::PrintJob Job;
  // A working copy that the print dialog may change without touching the report's own options.
  PrintOptions Options;
  std::vector<int32_t> Pages;                  // page numbers from 1; empty: all
  int32_t Count = 0;                           // positions to visit
  double SheetWidth = 210, SheetHeight = 297;  // the fitting modes' sheet (mm)
  // Set when the options name a duplex mode; it then overrides the mode of each page.
  std::optional<pp::DuplexMode> DialogDuplex;
  // Bins that a page of this run has already asked for, which decides between a page's Bin and its
  // BinOtherPages.
  std::set<int32_t> BinsSeen;
  // True while the last two-sided sheet has a printed front and a free back.
  bool BackSideOpen = false;
  std::optional<pp::DuplexMode> LastDuplex;
  // Size of the last sheet begun by PrintPageOn, reused for the blank page between collated
  // copies.
  double LastWidth = 210, LastHeight = 297;
  // Set together with aborting the job; the loops of Print and PrintPass test it and end.
  bool Stopped = false;
};

// Prints one page, with `index` counted from 0, in the default, scaled or split mode. Joined pages
// don't come here, since PrintPass draws several of them on one sheet.
void PreviewPages::PrintPageOn(PrintRun& run, int32_t index, int32_t copyNo) {
  report::Report& report = *Report();
  ReportPage* page = GetPage(index);
  if (!page) return;
  // The handler runs before the bin, duplex mode and paper size are read, so what it changes on
  // the page counts for this sheet.
  if (report.OnPrintPage) report.OnPrintPage(report, *page, copyNo);
  // insert() reports true just for the first page with this bin, which takes the tray of Bin;
  // later pages with the same bin take the tray of BinOtherPages.
  const bool firstOfBin = run.BinsSeen.insert(page->Bin).second;
  const String tray = PrintTrayOfBin(firstOfBin ? page->Bin : page->BinOtherPages);
  const pp::DuplexMode duplex = run.DialogDuplex ? *run.DialogDuplex : PrintDuplexOf(page->Duplex);
  // Another duplex mode begins on a new sheet, so the count of sides starts again before this page
  // is counted.
  if (run.LastDuplex && *run.LastDuplex != duplex) run.BackSideOpen = false;
  // Each page in a two-sided mode flips the flag: after three pages it is true, as the third lies
  // on the front of the second sheet.
  if (duplex == pp::DuplexMode::dmVertical || duplex == pp::DuplexMode::dmHorizontal)
    run.BackSideOpen = !run.BackSideOpen;
  run.LastDuplex = duplex;

  const double pageWidth = static_cast<double>(page->PaperWidth());
  const double pageHeight = static_cast<double>(page->PaperHeight());
  // Page drawing works in units of 96 per inch; this factor turns them into the job's dots.
  const double k = static_cast<double>(pp::PrintJob::kDpi) / 96.0;
  if (run.Options.PrintMode == PrintMode::pmScale) {
    const bool landscape = page->Orientation() == PrinterOrientation::poLandscape;
    double w = run.SheetWidth, h = run.SheetHeight;
    // Turns the sheet to the page's orientation: a landscape page on a 210 x 297 sheet gets 297 x
    // 210.
    if (landscape != (w > h)) std::swap(w, h);
    // Width and height are fitted separately, so the page fills the sheet even when the
    // proportions differ. A page of 210 x 297 on 148 x 210 gives 0.705 and 0.707; the smaller is
    // passed on as the overall scale.
    const double sx = w / pageWidth, sy = h / pageHeight;
    SetPrintScale(std::min(sx, sy), sx, sy);
    run.Job.BeginPage(w, h, tray, duplex);
    DrawPage(index, run.Job.PageCanvas(), sx * k, sy * k, 0, 0, false);
    run.Job.EndPage();
    run.LastWidth = w;
    run.LastHeight = h;
    return;
  }
  if (run.Options.PrintMode == PrintMode::pmSplit) {
    // The sheet upright or turned, whichever needs fewer sheets; neighbouring sheets
    // overlap by the splicing line.
    const double overlap = std::max(run.Options.SplicingLine, 0);
    double w = run.SheetWidth, h = run.SheetHeight;
    // Counts the sheets for one way of laying them, without the overlap; it serves the choice of
    // orientation and not the final count.
    auto sheets = [&](double sw, double sh) {
      return PrintSheetsFor(pageWidth, sw) * PrintSheetsFor(pageHeight, sh);
    };
    // A page of 420 x 297 on 210 x 297 needs 2 x 1 sheets upright but 2 x 2 turned, so it stays
    // upright; equal counts don't turn it either.
    if (sheets(h, w) < sheets(w, h)) std::swap(w, h);
    // Each sheet adds its width less the overlap. With an overlap of 10, a page 420 wide is
    // divided by 200 and needs 3 sheets of 210 across. The limit of 1 keeps the divisor positive
    // when the overlap is as wide as the sheet.
    const int32_t across = PrintSheetsFor(pageWidth, std::max(w - overlap, 1.0));
    const int32_t down = PrintSheetsFor(pageHeight, std::max(h - overlap, 1.0));
    for (int32_t row = 0; row < down; ++row)
      for (int32_t column = 0; column < across; ++column) {
        run.Job.BeginPage(w, h, tray, duplex);
        platform::graphics::Canvas& canvas = run.Job.PageCanvas();
        const double px = pp::PrintJob::kDpi / 25.4;
        canvas.SaveClip();
        // Keeps the drawing within this sheet, as the whole page is drawn each time and just
        // shifted. Rounding up keeps the last partly covered dot.
        canvas.IntersectClipRect(core::Rect{0, 0, static_cast<int32_t>(std::ceil(w * px)),
                                            static_cast<int32_t>(std::ceil(h * px))});
        // The page is moved left and up by the part already printed. With a width of 210 and an
        // overlap of 10, the second column starts 200 millimetres into the page, so the strip from
        // 200 to 210 appears on both sheets.
        DrawPage(index, canvas, k, k, -column * (w - overlap) * px, -row * (h - overlap) * px,
                 false);
        canvas.RestoreClip();
        run.Job.EndPage();
      }
    run.LastWidth = w;
    run.LastHeight = h;
    return;
  }
  // As it is: the page's own paper.
  SetPrintScale(1, 1, 1);
  run.Job.BeginPage(pageWidth, pageHeight, tray, duplex);
  DrawPage(index, run.Job.PageCanvas(), k, k, 0, 0, false);
  run.Job.EndPage();
  run.LastWidth = pageWidth;
  run.LastHeight = pageHeight;
}

// Goes once through the selected pages. Print() calls it once per collated copy, and otherwise a
// single time with the copies left to the job or, when joining, to the cells below.
void PreviewPages::PrintPass(PrintRun& run, int32_t copyNo) {
  report::Report& report = *Report();
  const int32_t count = Count();
  std::vector<int32_t> joined;  // pages waiting for a joined sheet
  for (int32_t step = 0; step < run.Count && !run.Stopped; ++step) {
    // In reverse order, five positions are visited as 4, 3, 2, 1, 0.
    const int32_t k = run.Options.Reverse ? run.Count - 1 - step : step;
    int32_t index = k;
    if (!run.Pages.empty()) {
      index = run.Pages[static_cast<size_t>(k)] - 1;
      // Numbers outside the report are skipped, including 0, which Print() stores for an entry
      // that is no number.
      if (index < 0 || index >= count) continue;
    }
    if (index >= count) continue;
    // Odd and even go by the page number in the report and not by the place in the selection: with
    // the selection 2, 4 and odd pages wanted, nothing is printed.
    const int32_t number = index + 1;
    if ((run.Options.PrintPages == PrintPages::ppOdd && number % 2 == 0) ||
        (run.Options.PrintPages == PrintPages::ppEven && number % 2 == 1))
      continue;
    // A request to stop takes effect between pages, so a page that was begun is also ended.
    if (report.Terminated()) {
      run.Job.Abort();
      run.Stopped = true;
      break;
    }
    if (run.Options.PrintMode == PrintMode::pmJoin)
      joined.push_back(index);
    else
      PrintPageOn(run, index, copyNo);
    report.InternalOnProgress(ProgressType::ptPrinting, number);
    ClearPageCache();
  }
  if (run.Stopped || joined.empty()) return;
  // Joined: a grid of pages per sheet, each page drawn Copies times in consecutive cells.
  ReportPage* first = GetPage(joined.front());
  if (!first) return;
  const double pageWidth = static_cast<double>(first->PaperWidth());
  const double pageHeight = static_cast<double>(first->PaperHeight());
  double w = run.SheetWidth, h = run.SheetHeight;
  auto cells = [&](double sw, double sh) {
    return PrintPagesAlong(sw, pageWidth) * PrintPagesAlong(sh, pageHeight);
  };
  // The sheet is turned when that gives more cells. Pages of 148 x 210 fit once on an upright 210
  // x 297 sheet but twice on the turned one. The first page's size sets the grid for all joined
  // pages.
  if (cells(h, w) > cells(w, h)) std::swap(w, h);
  const int32_t across = PrintPagesAlong(w, pageWidth), down = PrintPagesAlong(h, pageHeight);
  // At least 1, because PrintPagesAlong never returns less; the sheet loop below relies on it to
  // move on.
  const int32_t perSheet = across * down;
  const int32_t copies = std::max(run.Options.Copies, 1);
  std::vector<std::pair<int32_t, int32_t>> cellsToDraw;  // page index, copy number
  // Pages 1 and 2 with two copies give the cells 1, 1, 2, 2.
  for (int32_t index : joined)
    for (int32_t c = 1; c <= copies; ++c) cellsToDraw.emplace_back(index, c);
  const double k = static_cast<double>(pp::PrintJob::kDpi) / 96.0;
  const double px = pp::PrintJob::kDpi / 25.4;
  for (size_t start = 0; start < cellsToDraw.size() && !run.Stopped; start += perSheet) {
    if (report.Terminated()) {
      run.Job.Abort();
      run.Stopped = true;
      break;
    }
    // Joined sheets are one-sided, whatever duplex mode the pages or the options name.
    run.Job.BeginPage(w, h, PrintTrayOfBin(first->Bin), pp::DuplexMode::dmNone);
    for (size_t cell = 0; cell < static_cast<size_t>(perSheet) && start + cell < cellsToDraw.size();
         ++cell) {
      const auto [index, copy] = cellsToDraw[start + cell];
      // Copies can differ from cell to cell on one sheet, so the number is set before each cell is
      // drawn.
      SetPrintCopyNo(copy);
      // Cells fill row by row: with two across, cell 3 is column 1 of row 1.
      const int32_t column = static_cast<int32_t>(cell) % across;
      const int32_t row = static_cast<int32_t>(cell) / across;
      if (ReportPage* page = GetPage(index); page && report.OnPrintPage)
        report.OnPrintPage(report, *page, copy);
      DrawPage(index, run.Job.PageCanvas(), k, k, column * pageWidth * px, row * pageHeight * px,
               false);
    }
    run.Job.EndPage();
    // Progress counts sheets here: start 4 with two pages per sheet reports sheet 3.
    report.InternalOnProgress(ProgressType::ptPrinting, static_cast<int32_t>(start / perSheet) + 1);
    ClearPageCache();
  }
}

// Returns false without a report, without both printer and output file, or when the dialog is
// cancelled; a run stopped halfway still returns true. A dot-matrix report returns the result of
// its export.
bool PreviewPages::Print() {
  (void)kPrintingMessages;
  report::Report* report = Report();
  if (!report) return false;
  PrintOptions& options = report->GetPrintOptions();
  // A dot-matrix report goes to the printer through the dot-matrix export, which takes
  // the print options' dialog flag and page range.
  if (report->DotMatrixReport())
    if (CustomExportFilter* dotMatrix = DotMatrixPrintFilter()) {
      // Without a dot-matrix filter, such a report is printed below like the others.
      dotMatrix->SetShowDialog(options.ShowDialog);
      dotMatrix->PageNumbers = options.PageNumbers;
      return Export(*dotMatrix);
    }
  String outputFile = options.PrnOutFileName;
  // Printing to a file needs no printer.
  if (outputFile.empty() && pp::Printers().empty()) {
    platform::ui::ShowMessage(foundation::ReportMessages().Get(u"clNoPrinters"));
    return false;
  }
  SetPrintScale(1, 1, 1);
  PrintRun run;
  run.Options.Assign(options);  // what printing may change; the rest is read from there
  run.Options.Duplex = options.Duplex;
  // Puts the saved options back into the report on each way out, exceptions included. It is
  // declared before previewBack and so destroyed after it: the OnAfterPrintReport handler still
  // sees the options used for printing.
  struct OptionsBack {
    PrintOptions& Target;
    PrintOptions Saved;
    ~OptionsBack() { Target.Assign(Saved); }
  } optionsBack{options, run.Options};
  const bool threadSafe = report->GetEngineOptions().EnableThreadSafe;
  report->SelectPrinter();
  // With any other value DialogDuplex stays empty and each page keeps its own mode.
  if (run.Options.Duplex > 0 && run.Options.Duplex <= 3)
    run.DialogDuplex = static_cast<pp::DuplexMode>(run.Options.Duplex);
  // A thread-safe report prints without asking, even when the options want the dialog.
  if (run.Options.ShowDialog && !threadSafe) {
    platform::ui::PrintDialogRequest request;
    request.MinPage = 1;
    request.MaxPage = Count();
    request.Copies = std::max(run.Options.Copies, 1);
    request.AllowPageNums = true;
    request.AllowPrintToFile = true;
    request.PrintToFile = !outputFile.empty();
    request.FileName = outputFile;
    // Cancelling leaves before OnPrintReport is raised and before the preview is locked.
    if (!platform::ui::ExecutePrintDialog(request)) {
      SetPrintCopyNo(0);
      return false;
    }
    run.Options.Copies = request.Copies;
    // A range of 2 to 5 becomes "2-5", the text form that is parsed below; other choices keep the
    // page numbers of the options.
    if (request.Range == platform::ui::PrintRange::PageNums)
      run.Options.PageNumbers =
          core::IntToStr(request.FromPage) + u"-" + core::IntToStr(request.ToPage);
    // Goes into the report's options, because the printer lookup below reads the name there.
    if (!request.PrinterName.empty()) options.Printer = request.PrinterName;
    outputFile = request.PrintToFile ? request.FileName : String();
  }
  // A printer name that isn't installed falls back to the current printer.
  run.Job.Options().Printer =
      pp::PrinterIndex(options.Printer) >= 0 ? options.Printer : pp::CurrentPrinter();
  run.Job.OutputFile = outputFile;
  run.Job.Options().Title = report->GetReportOptions().Name.empty()
                                ? report->FileName()
                                : report->GetReportOptions().Name;
  if (run.Options.PrintMode != PrintMode::pmDefault) {
    double w = 0, h = 0;
    // The sheet comes from the paper chosen in the options; custom paper, or one whose size isn't
    // known, takes the default printer's paper instead.
    if (run.Options.PrintOnSheet != pp::kPaperCustom &&
        pp::PaperSize(run.Options.PrintOnSheet, w, h)) {
      run.SheetWidth = w;
      run.SheetHeight = h;
    } else {
      const pp::PaperInfo paper = pp::DefaultPrinterPaper();
      run.SheetWidth = paper.Width;
      run.SheetHeight = paper.Height;
    }
  }
  if (report->OnPrintReport) report->OnPrintReport(*report);
  if (!report->OnReportPrint.empty()) report->DoNotifyEvent(report, report->OnReportPrint);
  CustomPreview* preview = report->Preview();
  if (preview) preview->Lock();
  // Unlocks the preview and raises OnAfterPrintReport on each way out from here, also when the
  // document can't be begun or a page throws.
  struct PreviewBack {
    CustomPreview* Preview;
    report::Report& R;
    ~PreviewBack() {
      if (Preview) Preview->Unlock(true);
      if (R.OnAfterPrintReport) R.OnAfterPrintReport(R);
    }
  } previewBack{preview, *report};

  if (!run.Job.BeginDoc()) {
    platform::ui::ShowMessage(foundation::ReportMessages().Get(u"clPrinterNotValid"));
    return true;
  }
  if (!core::Trim(run.Options.PageNumbers).empty()) {
    platform::components::StringList list;
    foundation::PageRangeToList(run.Options.PageNumbers, list, Count());
    for (int32_t i = 0; i < list.Count(); ++i)
      run.Pages.push_back(core::StrToIntDef(list.Strings(i), 0));
  }
  run.Count = run.Pages.empty() ? Count() : static_cast<int32_t>(run.Pages.size());
  ClearPageCache();
  // A stop request left from earlier work would otherwise end this run at its first page.
  report->SetTerminated(false);
  report->InternalOnProgressStart(ProgressType::ptPrinting);
  const int32_t copies = std::max(run.Options.Copies, 1);
  try {
    if (run.Options.PrintMode == PrintMode::pmJoin) {
      // PrintPass repeats the pages in the cells itself, so the job must not multiply them again.
      run.Job.Options().Copies = 1;
      PrintPass(run, 1);
    } else if (run.Options.Collate) {
      // Collated copies are separate passes: three pages in two copies print as 1, 2, 3, 1, 2, 3,
      // with the job's own count at 1.
      run.Job.Options().Copies = 1;
      for (int32_t copy = 1; copy <= copies && !run.Stopped; ++copy) {
        SetPrintCopyNo(copy);
        PrintPass(run, copy);
        // Each copy begins on a sheet of its own.
        if (run.BackSideOpen && !run.Stopped) {
          // An empty page fills the free back side. With three two-sided pages, the third is on
          // the front of the second sheet; without this page the next copy would start on its
          // back.
          run.Job.BeginPage(run.LastWidth, run.LastHeight, String(),
                            run.LastDuplex.value_or(pp::DuplexMode::dmNone));
          run.Job.EndPage();
          run.BackSideOpen = false;
        }
        if (report->Terminated()) break;
      }
    } else {
      // The job repeats the pages here, so there is one pass, and events and page content see copy
      // number 1.
      run.Job.Options().Copies = copies;
      run.Job.Options().Collate = false;
      SetPrintCopyNo(1);
      PrintPass(run, 1);
    }
    if (run.Job.Printing()) run.Job.EndDoc();
  } catch (...) {
    // Ends the progress and resets the copy number and page cache as a normal run does, then
    // passes the error on; the two guard objects above restore the rest.
    run.Job.Abort();
    report->InternalOnProgressStop(ProgressType::ptPrinting);
    SetPrintCopyNo(0);
    ClearPageCache();
    throw;
  }
  report->InternalOnProgressStop(ProgressType::ptPrinting);
  SetPrintCopyNo(0);
  ClearPageCache();
  return true;
}

}  // namespace qv::report
