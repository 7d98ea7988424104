// Sheets printing: the layout's pages drawn for the preview, the page setup dialog's
// options read from and given to a sheet's print options, and the print dialog's choice.
#include "spreadsheet/grid/sheet_printing.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/printing/page_ranges.h"
#include "platform/printing/paper.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/page_setup_dialog.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/page_printing.h"
#include "platform/ui/views/print_preview_window.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/value_utils.h"
#include "spreadsheet/view/print_layout.h"

namespace qv::sheet {

namespace ui = platform::ui;
namespace printing = platform::printing;

namespace {

// Lays a workbook out into pages and carries them to a preview window, a print dialog or a print
// job, and moves page setup choices between a sheet and the dialog. Layout() is the hub: it
// replaces the layout and the preview source drawn from it, and the printing and preview methods
// then work on that fresh layout. Page numbers inside the code count from 0, while the print
// dialog's range starts at 1. OptionsOfSheet() and ApplyOptions() are a pair: the second reads the
// sheet again through the first and writes back what differs.
constexpr double kSheetPrintPreviewDpi = 96;
constexpr double kMmPerInch = 25.4;

// The reason goes on a line of its own under the general sentence; an empty reason leaves that
// sentence alone.
void ShowSheetPrintFailure(core::StringView reason) {
  core::String message = u"The workbook could not be printed.";
  if (!reason.empty()) message += u"\n" + core::String(reason);
  ui::MessageDlg(message, ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
}

// The counterpart of SheetPrintSetRect: an unassigned option becomes an empty text, which that
// function reads as clearing, so the two agree on what "none" looks like.
core::String SheetPrintRectText(SpreadSheetTableViewOptionsPrintRect& rect) {
  if (!rect.Assigned()) return core::String();
  const core::Rect& r = rect.Rect();
  return AreaToReferenceTextNoSheet(Area{r.Left, r.Top, r.Right, r.Bottom});
}

// An empty text clears the option; false when the text is no area.
bool SheetPrintSetRect(SpreadSheetTableViewOptionsPrintRect& rect, core::StringView text) {
  // Trimmed first, so that a text of blanks alone clears the option instead of failing as a
  // reference.
  const core::String trimmed = core::Trim(text);
  if (trimmed.empty()) {
    rect.Reset();
    rect.Changed();
    return true;
  }
  Area area;
  // Returns before the option is touched, so a text that does not parse leaves the earlier area in
  // place.
  if (!TryStrToArea(trimmed, false, area)) return false;
  // The far edges are cut to the sheet's last column and row, so that a reference reaching beyond
  // them does not store an area larger than the sheet.
  area.Right = std::min(area.Right, kMaxColumnIndex);
  area.Bottom = std::min(area.Bottom, kMaxRowIndex);
  rect.SetRect(core::Rect{area.Left, area.Top, area.Right, area.Bottom});
  return true;
}

}  // namespace

// ---- the preview's pages ------------------------------------------------------------------

int32_t SheetPrintPreviewSource::PageCount() {
  return layout_.PageCount();
}

core::Size SheetPrintPreviewSource::PageSize(int32_t index) {
  // An index outside the layout gets a size of one pixel instead of reaching the layout, which may
  // have fewer pages than the caller last saw.
  if (index < 0 || index >= layout_.PageCount()) return core::Size{1, 1};
  // Pixels per millimetre, about 3.78: a page 210 mm wide gives 793.7, rounded to 794 pixels.
  const double perMm = kSheetPrintPreviewDpi / kMmPerInch;
  return core::Size{
      std::max(1, static_cast<int32_t>(std::lround(layout_.PageWidthMm(index) * perMm))),
      std::max(1, static_cast<int32_t>(std::lround(layout_.PageHeightMm(index) * perMm)))};
}

// The bitmap's size comes from the rounded size PageSize() reports, so at scale 1 the two match
// exactly; a width of 794 at scale 1.5 gives 1191. Thumbnails are drawn like full pages, with the
// scale as the one difference.
platform::imaging::Bitmap SheetPrintPreviewSource::DrawPage(int32_t index, double scale, bool) {
  if (index < 0 || index >= layout_.PageCount()) return platform::imaging::Bitmap(1, 1);
  const core::Size size = PageSize(index);
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(size.Width * scale)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::lround(size.Height * scale)));
  platform::graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
  // The resolution grows with the bitmap: at scale 2 the page is drawn at 192 per inch, so its
  // content fills the doubled size instead of one corner of it.
  layout_.DrawPage(index, canvas, kSheetPrintPreviewDpi * scale);
  return canvas.ToBitmap();
}

// ---- the printing -------------------------------------------------------------------------

SheetPrinting::SheetPrinting(CustomSpreadSheet& book) : book_(book) {}

// The window holds a plain pointer to source_, so it is made to let go before any member is
// destroyed.
SheetPrinting::~SheetPrinting() {
  if (preview_) preview_->SetPreviewSource(nullptr);
}

// The order matters: the window drops its pointer, the source goes before the layout it refers to,
// and the new source is attached once it stands on the new layout. References to the earlier
// layout are invalid afterwards, and page indexes taken from it may mean other pages.
SpreadSheetPrintLayout& SheetPrinting::Layout() {
  if (preview_) preview_->SetPreviewSource(nullptr);
  source_.reset();
  layout_ = std::make_unique<SpreadSheetPrintLayout>(book_);
  // Handed over on each call, so a FileName changed later shows from the next layout on.
  layout_->FileName = FileName;
  source_ = std::make_unique<SheetPrintPreviewSource>(*layout_);
  if (preview_) preview_->SetPreviewSource(source_.get());
  return *layout_;
}

// Without a preview there is nothing to bring up to date, because Print(), PrintChoice() and
// PrintTo() lay the workbook out themselves.
void SheetPrinting::Changed() {
  if (!preview_) return;
  Layout();
  preview_->Refresh();
}

// Also the baseline ApplyOptions() compares against, so an option added to the dialog has to be
// read here and compared there, in the same unit. Sizes and margins arrive in points, 72 to the
// inch, and leave in millimetres.
ui::PageSetupOptions SheetPrinting::OptionsOfSheet(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  const SpreadSheetPrintSetup setup = SpreadSheetPrintLayout::ResolveSetup(sheet);
  ui::PageSetupOptions o;
  const double widthMm = setup.PaperWidth / 72 * kMmPerInch;
  const double heightMm = setup.PaperHeight / 72 * kMmPerInch;
  o.Landscape = setup.Landscape;
  // Landscape exchanges the two sides, so that the paper is given upright and the flag carries the
  // turn: 842 by 595 points become about 210 by 297 mm.
  o.PaperWidth = setup.Landscape ? heightMm : widthMm;
  o.PaperHeight = setup.Landscape ? widthMm : heightMm;
  // A paper number stored with the sheet wins; without one it is looked up from the upright size,
  // which therefore has to be filled in first.
  o.Paper = page.Paper().SizeID() > 0 ? page.Paper().SizeID()
                                      : printing::PaperNumberOfSize(o.PaperWidth, o.PaperHeight);
  o.FitToPages = page.ScaleMode() == SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmFitToPage;
  // The percentage and the page counts are filled in whichever scale mode is on, so the dialog has
  // values to show when the user switches between them.
  o.ScalePercent = page.Scale();
  o.FitWide = static_cast<int32_t>(page.FitToWidth());
  o.FitTall = static_cast<int32_t>(page.FitToHeight());
  o.FirstPageNumber = static_cast<int32_t>(page.FirstPageNumber());
  // For example 50.4 points are 0.7 inch, which gives 17.78 mm.
  o.MarginLeft = setup.MarginLeft / 72 * kMmPerInch;
  o.MarginRight = setup.MarginRight / 72 * kMmPerInch;
  o.MarginTop = setup.MarginTop / 72 * kMmPerInch;
  o.MarginBottom = setup.MarginBottom / 72 * kMmPerInch;
  o.MarginHeader = setup.MarginHeader / 72 * kMmPerInch;
  o.MarginFooter = setup.MarginFooter / 72 * kMmPerInch;
  o.CenterHorizontally = setup.CenterHorizontally;
  o.CenterVertically = setup.CenterVertically;
  SpreadSheetTableViewOptionsPrintHeaderFooterText& header = print.HeaderFooter().CommonHeader();
  SpreadSheetTableViewOptionsPrintHeaderFooterText& footer = print.HeaderFooter().CommonFooter();
  o.Header = {header.LeftSection(), header.CenterSection(), header.RightSection()};
  o.Footer = {footer.LeftSection(), footer.CenterSection(), footer.RightSection()};
  o.ShowSheetPage = true;
  o.PrintArea = SheetPrintRectText(print.Source().Area());
  o.RowsToRepeat = SheetPrintRectText(print.Source().RowsToRepeat());
  o.ColumnsToRepeat = SheetPrintRectText(print.Source().ColumnsToRepeat());
  // The sheet's own choice (a draft prints no grid lines, but keeps the choice).
  o.GridLines = print.Source().ActualGridLines();
  o.Headings = setup.Headings;
  o.OverThenDown = setup.OverThenDown;
  o.BlackAndWhite = print.Printing().ActualBlackAndWhite();
  o.Draft = print.Printing().ActualDraft();
  using Comments = SpreadSheetTableViewOptionsPrintSourceCellComments;
  const Comments comments = print.Source().CellComments();
  // The dialog's numbers are 1 for comments at the end, 2 for as displayed and 0 for anything
  // else; ApplyOptions() turns them back by the same numbers.
  o.Comments = comments == Comments::psccAtEnd ? 1 : comments == Comments::psccAsDisplayed ? 2 : 0;
  // Copied into the function below, which leaves with the options and so must not refer to a local
  // of this call.
  core::String caption = sheet.GetCaption();
  o.ExpandCodes = [caption](core::StringView text) {
    return SpreadSheetPrintLayout::PreviewHeaderFooter(text, caption);
  };
  return o;
}

// Writes just the options that differ from the sheet's present ones, so that confirming an
// untouched dialog does not turn values the sheet merely inherits into choices of its own. A bad
// reference makes the result false but undoes nothing already written.
bool SheetPrinting::ApplyOptions(SpreadSheetTableView& sheet, const ui::PageSetupOptions& o) {
  const ui::PageSetupOptions before = OptionsOfSheet(sheet);
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  if (o.Paper != before.Paper) {
    if (o.Paper == printing::kPaperCustom)
      page.Paper().SetCustomSize(o.PaperWidth, o.PaperHeight);
    else
      page.Paper().SetSizeID(o.Paper);
  }
  if (o.Landscape != before.Landscape)
    page.SetOrientation(o.Landscape
                            ? SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape
                            : SpreadSheetTableViewOptionsPrintPageOrientation::oppoPortrait);
  // The four values are compared as one group, since a change to one of them may mean the other
  // mode: with fitting on the page counts are written, otherwise the percentage, and the values of
  // the mode not chosen stay as they were.
  if (o.FitToPages != before.FitToPages || o.FitWide != before.FitWide ||
      o.FitTall != before.FitTall || o.ScalePercent != before.ScalePercent) {
    if (o.FitToPages) {
      // Raised to 0 before the cast, because -1 as an unsigned number would ask for 4294967295
      // pages.
      page.SetFitToWidth(static_cast<uint32_t>(std::max(0, o.FitWide)));
      page.SetFitToHeight(static_cast<uint32_t>(std::max(0, o.FitTall)));
    } else {
      page.SetScale(o.ScalePercent);
    }
  }
  if (o.FirstPageNumber != before.FirstPageNumber)
    page.SetFirstPageNumber(static_cast<uint32_t>(std::max(0, o.FirstPageNumber)));
  // Comparing doubles exactly works here because the earlier values come from the same conversion
  // of the same setup, so a margin nobody touched is equal to the last bit.
  if (o.MarginLeft != before.MarginLeft || o.MarginRight != before.MarginRight ||
      o.MarginTop != before.MarginTop || o.MarginBottom != before.MarginBottom ||
      o.MarginHeader != before.MarginHeader || o.MarginFooter != before.MarginFooter) {
    using M = SpreadSheetTableViewOptionsPrintPageMargins;
    // One changed margin writes all six, converted from millimetres to inches: 17.78 becomes 0.7.
    M& m = page.Margins();
    m.SetValue(M::Left, o.MarginLeft / kMmPerInch);
    m.SetValue(M::Right, o.MarginRight / kMmPerInch);
    m.SetValue(M::Top, o.MarginTop / kMmPerInch);
    m.SetValue(M::Bottom, o.MarginBottom / kMmPerInch);
    m.SetValue(M::Header, o.MarginHeader / kMmPerInch);
    m.SetValue(M::Footer, o.MarginFooter / kMmPerInch);
    m.SetAssigned(true);
  }
  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  // Gives an explicit true or false and never the default state, which is why each use is guarded
  // by a comparison first.
  const auto toDefault = [](bool on) {
    return on ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  };
  if (o.CenterHorizontally != before.CenterHorizontally)
    printing.HorizontalCentered = toDefault(o.CenterHorizontally);
  if (o.CenterVertically != before.CenterVertically)
    printing.VerticalCentered = toDefault(o.CenterVertically);
  if (o.BlackAndWhite != before.BlackAndWhite) printing.BlackAndWhite = toDefault(o.BlackAndWhite);
  if (o.Draft != before.Draft) printing.Draft = toDefault(o.Draft);
  if (o.Comments != before.Comments) {
    using Comments = SpreadSheetTableViewOptionsPrintSourceCellComments;
    print.Source().SetCellComments(o.Comments == 1   ? Comments::psccAtEnd
                                   : o.Comments == 2 ? Comments::psccAsDisplayed
                                                     : Comments::psccNone);
  }
  if (o.OverThenDown != before.OverThenDown)
    printing.PageOrder = o.OverThenDown
                             ? SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown
                             : SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppDownThenOver;
  // The settings above are plain fields, so the notice is given by hand, once for all of them and
  // even when none changed.
  printing.Changed();
  SpreadSheetTableViewOptionsPrintHeaderFooterText& header = print.HeaderFooter().CommonHeader();
  SpreadSheetTableViewOptionsPrintHeaderFooterText& footer = print.HeaderFooter().CommonFooter();
  if (o.Header != before.Header) {
    header.SetLeftSection(o.Header[0]);
    header.SetCenterSection(o.Header[1]);
    header.SetRightSection(o.Header[2]);
  }
  if (o.Footer != before.Footer) {
    footer.SetLeftSection(o.Footer[0]);
    footer.SetCenterSection(o.Footer[1]);
    footer.SetRightSection(o.Footer[2]);
  }
  if (o.GridLines != before.GridLines) print.Source().SetGridLines(toDefault(o.GridLines));
  if (o.Headings != before.Headings) print.Source().SetHeaders(toDefault(o.Headings));
  bool valid = true;
  // Each entry ties the new text and the old text to the option they belong to. The entries hold
  // references, so the options and the baseline must stay alive through the loop.
  const std::tuple<const core::String&, const core::String&, SpreadSheetTableViewOptionsPrintRect&>
      rects[] = {{o.PrintArea, before.PrintArea, print.Source().Area()},
                 {o.RowsToRepeat, before.RowsToRepeat, print.Source().RowsToRepeat()},
                 {o.ColumnsToRepeat, before.ColumnsToRepeat, print.Source().ColumnsToRepeat()}};
  core::String wrong;
  for (const auto& [text, old, rect] : rects) {
    // Texts are compared rather than areas: an untouched field is skipped without being parsed,
    // while "A1:C5" emptied by the user differs and clears its option.
    if (text == old) continue;
    if (!SheetPrintSetRect(rect, text)) {
      valid = false;
      // Refused texts are gathered, so that two bad references give one message naming both, and a
      // good one between them is still applied.
      if (!wrong.empty()) wrong += u", ";
      wrong += text;
    }
  }
  if (!valid) ui::ShowMessage(u"These references are not valid: " + wrong);
  return valid;
}

bool SheetPrinting::PageSetup() {
  SpreadSheetTableView* sheet = book_.ActiveSheetAsTable();
  // False without a dialog when the active sheet is not a table sheet.
  return sheet && PageSetup(*sheet);
}

bool SheetPrinting::PageSetup(SpreadSheetTableView& sheet) {
  ui::PageSetupOptions options = OptionsOfSheet(sheet);
  if (!ui::ExecutePageSetupDialog(options)) return false;
  ApplyOptions(sheet, options);
  // The host hears of the change after the options are written but before an open preview is laid
  // out anew.
  if (OnPageSetupChanged) OnPageSetupChanged();
  Changed();
  return true;
}

bool SheetPrinting::Print(std::optional<int32_t> currentPage) {
  // Refused here, before Layout() could replace the layout that a running job is still reading.
  if (busy_) return false;
  const int32_t count = Layout().PageCount();
  if (count == 0) {
    ShowSheetPrintFailure(u"There is nothing to print.");
    return false;
  }
  ui::PrintDialogRequest request;
  request.MinPage = 1;
  request.MaxPage = count;
  request.FromPage = 1;
  request.ToPage = count;
  request.AllowPrinter = true;
  request.PrinterName = printing::CurrentPrinter();
  request.AllowCurrentPage = true;
  request.AllowPageRanges = true;
  request.AllowPageNums = true;
  request.AllowPrintToFile = true;
  if (!ui::ExecutePrintDialog(request)) return false;
  // PrintChoice() lays the workbook out once more, so the pages printed show it as it is after the
  // dialog closed.
  return PrintChoice(request, currentPage);
}

bool SheetPrinting::PrintChoice(const ui::PrintDialogRequest& request,
                                std::optional<int32_t> currentPage) {
  const int32_t count = Layout().PageCount();
  // The current page: the preview's, else the active sheet's first.
  int32_t page = currentPage.value_or(-1);
  if (page < 0)
    if (SpreadSheetTableView* sheet = book_.ActiveSheetAsTable())
      page = layout_->FirstPageOfSheet(*sheet);
  // The page may still be negative here, when no page was passed and the active sheet has none in
  // the layout.
  const std::vector<int32_t> pages = ui::PrintDialogChoicePages(request, count, page);
  if (pages.empty()) {
    ShowSheetPrintFailure(u"There are no pages to print.");
    return false;
  }
  // A printer chosen for real printing becomes the current one; printing to a file leaves the
  // current printer alone.
  if (!request.PrintToFile && !request.PrinterName.empty())
    printing::SetCurrentPrinter(request.PrinterName);
  return PrintPages(pages,
                    request.PrinterName.empty() ? printing::CurrentPrinter() : request.PrinterName,
                    request.PrintToFile ? request.FileName : core::String(),
                    std::max(request.Copies, 1), request.Collate);
}

bool SheetPrinting::PrintTo(printing::PrintJob& job, const std::vector<int32_t>& pages) {
  return Layout().Print(job, pages);
}

// Prints from the layout the caller has just built and does not build one itself, because the page
// indexes were chosen from that layout.
bool SheetPrinting::PrintPages(const std::vector<int32_t>& pages, const core::String& printer,
                               const core::String& file, int32_t copies, bool collate) {
  if (busy_) return false;
  busy_ = true;
  printing::PrintJob job;
  job.Options().Printer = printer;
  job.Options().Title = Title;
  job.Options().Copies = copies;
  job.Options().Collate = collate;
  job.OutputFile = file;
  core::String failure;
  const bool printed = ui::PrintUnderProgress(
      static_cast<int32_t>(pages.size()),
      [&](const std::function<bool(int32_t, int32_t)>& progress) {
        return layout_->Print(job, pages, progress);
      },
      failure);
  // Cleared before the failure message opens, so printing is possible again while it shows.
  busy_ = false;
  // A job that did not print but gave no reason returns false without a message.
  if (printed || failure.empty()) return printed;
  ShowSheetPrintFailure(failure);
  return false;
}

void SheetPrinting::PrintPreview() {
  // The window is made once and used again for later previews, so its handlers are set just here.
  // They capture this object, which owns the window.
  if (!preview_) {
    preview_ = std::make_unique<ui::PrintPreviewWindow>();
    preview_->SetOnPrint([this](int32_t page) { Print(page); });
    preview_->SetOnPageSetup([this] {
      // Starts from the active sheet, which is what remains when the page shown lies past the end
      // of the layout.
      SpreadSheetTableView* sheet = book_.ActiveSheetAsTable();
      // The sheet of the page shown is the one set up.
      if (layout_ && preview_->View().CurrentPage() < layout_->PageCount())
        sheet = layout_->Page(preview_->View().CurrentPage()).Sheet;
      if (!sheet) return false;
      ui::PageSetupOptions options = OptionsOfSheet(*sheet);
      if (!ui::ExecutePageSetupDialog(options)) return false;
      ApplyOptions(*sheet, options);
      if (OnPageSetupChanged) OnPageSetupChanged();
      // Laid out after the options are written, so the new paper and margins count; this also
      // gives the window its new source.
      Layout();
      return true;
    });
  }
  // Comes first because both the refresh and the search for the sheet's first page need the new
  // layout.
  Layout();
  preview_->Refresh();
  if (SpreadSheetTableView* sheet = book_.ActiveSheetAsTable()) {
    // Negative when the sheet has no page in the layout; the view then stays on the page it shows.
    const int32_t first = layout_->FirstPageOfSheet(*sheet);
    if (first >= 0) preview_->View().GoToPage(first);
  }
  preview_->ShowWindow();
}

}  // namespace qv::sheet
