/*
 * Turns a print choice, from the dialog, the backstage page or Ctrl+P, into a list of pages
 * counted from 0 and sends it to a printer or a PDF file. Print fills a dialog request and hands
 * the confirmed one to PrintChoice, which resolves the pages with PagesOfRequest and ends in
 * PrintPages; QuickPrint goes straight to PrintPages. That method runs the job, the progress
 * window and the link's progress callback, with busy_ refusing a second run meanwhile.
 * DocsPrintPage builds a request from its own controls and joins the same path at PrintChoice.
 */
#include "apps/docs/docs_printing.h"

#include <algorithm>

#include "apps/docs/print_link.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "core/exception.h"
#include "platform/printing/page_ranges.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/input_events.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
namespace printing = platform::printing;

namespace {

constexpr uint16_t kPrintKey = 'P';

// An empty reason leaves the first sentence alone, which is what a print that returns false
// without throwing shows.
void ShowPrintFailure(core::StringView reason) {
  core::String message = u"The document could not be printed.";
  if (!reason.empty()) message += u"\n" + core::String(reason);
  ui::MessageDlg(message, ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
}

}  // namespace

DocsPrinting::DocsPrinting(PrintLink& link, wp::DocumentModel& model)
    : link_(link), model_(model) {}

DocsPrinting::~DocsPrinting() = default;

// A position outside the main story means nothing to the link's page lookup, so a caret in a
// header or another side story counts as page 0.
int32_t DocsPrinting::CaretPage() {
  wp::CustomPieceTable* story = model_.GetActivePieceTableCore();
  if (!story || !story->IsMain()) return 0;
  return link_.PageOf(model_.GetSelection()->End());
}

// The request's From, To and typed ranges count pages from 1, the resulting list from 0. The list
// is cleared first, so what the caller left in it does not matter.
bool DocsPrinting::PagesOfRequest(const ui::PrintDialogRequest& request,
                                  std::vector<int32_t>& pages, std::optional<int32_t> currentPage) {
  pages.clear();
  const int32_t count = link_.PageCount();
  switch (request.Range) {
    case ui::PrintRange::AllPages:
      for (int32_t i = 0; i < count; ++i) pages.push_back(i);
      break;
    case ui::PrintRange::CurrentPage:
      // The caller's page wins over the caret's, and either is held inside the document: page
      // index 9 of a 5-page document prints index 4.
      if (count > 0) pages.push_back(std::clamp(currentPage.value_or(CaretPage()), 0, count - 1));
      break;
    case ui::PrintRange::Selection: {
      wp::CustomPieceTable* story = model_.GetActivePieceTableCore();
      if (!story || !story->IsMain()) {
        pages.push_back(0);
        break;
      }
      // Every item of a multiple selection, each page once, in page order.
      const wp::Selection& selection = *model_.GetSelection();
      // One flag a page merges items that overlap: items on pages 2 to 3 and 3 to 4 set the flags
      // 2, 3 and 4, and page 3 is listed once.
      std::vector<bool> chosen(static_cast<size_t>(count), false);
      for (int32_t i = 0; i < selection.Items().Count(); ++i) {
        const wp::SelectionItem& item = *selection.Items().Items(i);
        const int32_t first = std::clamp(link_.PageOf(item.NormalizedStart()), 0, count - 1);
        // The end is after the last character chosen: a selection ending at the start of
        // a page does not take that page.
        const int32_t end = std::max(item.NormalizedStart(), item.NormalizedEnd() - 1);
        // The lower bound is the first page, so the span never runs backwards; an empty item still
        // gives the page it stands on.
        const int32_t last = std::clamp(link_.PageOf(end), first, count - 1);
        for (int32_t p = first; p <= last; ++p) chosen[static_cast<size_t>(p)] = true;
      }
      for (int32_t p = 0; p < count; ++p)
        if (chosen[static_cast<size_t>(p)]) pages.push_back(p);
      break;
    }
    case ui::PrintRange::PageNums:
      if (request.AllowPageRanges && !request.PageRanges.empty()) {
        // A text that does not parse drops any pages already collected, so one wrong entry prints
        // nothing instead of a part.
        if (!printing::ParsePageRanges(request.PageRanges, count, pages)) pages.clear();
      } else {
        // From 0 To 99 in a 5-page document becomes 1 to 5 and lists 0 to 4; From 4 To 2 lists
        // nothing, and the choice is refused.
        const int32_t from = std::max(request.FromPage, 1);
        const int32_t to = std::min(request.ToPage, count);
        for (int32_t p = from; p <= to; ++p) pages.push_back(p - 1);
      }
      break;
  }
  return !pages.empty();
}

bool DocsPrinting::Print(std::optional<int32_t> currentPage) {
  // Checked before the dialog opens; PrintPages checks again because QuickPrint and PrintChoice
  // reach it without passing here.
  if (busy_) return false;
  ui::PrintDialogRequest request;
  const int32_t count = link_.PageCount();
  request.MinPage = 1;
  request.MaxPage = count;
  request.FromPage = 1;
  request.ToPage = count;
  request.AllowPrinter = true;
  request.PrinterName = printing::CurrentPrinter();
  request.AllowCurrentPage = true;
  request.AllowPageRanges = true;
  request.AllowPageNums = true;
  request.AllowSelection = model_.GetSelection()->Length() != 0;
  request.AllowPrintToFile = true;
  if (!ui::ExecutePrintDialog(request)) return false;
  return PrintChoice(request, currentPage);
}

bool DocsPrinting::PrintChoice(const ui::PrintDialogRequest& request,
                               std::optional<int32_t> currentPage) {
  std::vector<int32_t> pages;
  if (!PagesOfRequest(request, pages, currentPage)) {
    // Typed ranges that gave no page are answered with the accepted form; any other empty choice
    // only says that there is nothing to print.
    const bool typed = request.Range == ui::PrintRange::PageNums && request.AllowPageRanges &&
                       !request.PageRanges.empty();
    ShowPrintFailure(typed ? u"Enter page numbers and ranges of the document separated by "
                             u"commas, such as 1-3,5."
                           : u"There are no pages to print.");
    return false;
  }
  printing::PrintJobOptions options;
  // A request without a printer name, as the backstage page makes when its list is empty, falls
  // back to the current printer.
  options.Printer = request.PrinterName.empty() ? printing::CurrentPrinter() : request.PrinterName;
  // The next Print offers the printer chosen now.
  if (!request.PrintToFile && !request.PrinterName.empty())
    printing::SetCurrentPrinter(request.PrinterName);
  options.Copies = std::max(request.Copies, 1);
  options.Collate = request.Collate;
  return PrintPages(pages, options, request.PrintToFile ? request.FileName : core::String());
}

bool DocsPrinting::QuickPrint() {
  const std::vector<core::String> printers = printing::Printers();
  printing::PrintJobOptions options;
  if (!printers.empty()) options.Printer = printers.front();
  // The empty page list stands for the whole document, as the total in PrintPages shows.
  return PrintPages({}, options);
}

bool DocsPrinting::PrintPages(const std::vector<int32_t>& pages,
                              const printing::PrintJobOptions& options, const core::String& file) {
  if (busy_) return false;
  // Clears the flag on every way out, early return and exception alike, so a job that could not
  // start does not block the next one.
  struct BusyScope {
    bool& flag;
    explicit BusyScope(bool& f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
  } busy(busy_);
  printing::PrintJob job;
  job.Options() = options;
  // Set after the options are copied, which would otherwise overwrite the title.
  job.Options().Title = Title;
  job.OutputFile = file;
  if (!job.BeginDoc()) {
    ShowPrintFailure(u"No printer is installed.");
    return false;
  }
  const int32_t total = pages.empty() ? link_.PageCount() : static_cast<int32_t>(pages.size());
  progress_ = std::make_unique<ui::ProgressWindow>();
  progress_->Start(total, u"Printing");
  bool cancelled = false;
  // The callback uses the local cancelled flag and the progress window, so it must be off the link
  // before either goes away. Its false result tells the link to stop.
  link_.OnProgress = [&](int32_t done, int32_t all) {
    progress_->Tick();
    progress_->SetMessage(u"Printing page " + core::IntToStr(done) + u" of " + core::IntToStr(all));
    if (OnPagePrinted) OnPagePrinted(done, all);
    cancelled = progress_->Stopped();
    return !cancelled;
  };
  bool printed = false;
  core::String failure;
  try {
    printed = link_.Print(job, pages);
  } catch (const core::Exception& e) {
    failure = e.Message();
  }
  link_.OnProgress = nullptr;
  progress_.reset();
  // A job still open at this point, after a cancel or a failure, is dropped instead of being left
  // pending.
  if (job.Printing()) job.Abort();
  // Cancelling is the user's own choice and shows no message.
  if (printed || cancelled) return printed;
  ShowPrintFailure(failure);
  return false;
}

void DocsPrinting::AttachShortcut(RichTextEditorViewAdapter& adapter) {
  // The handler keeps this object's address, so the printing must outlive the adapter's use of it.
  adapter.OnHostKey = [this](const ui::RichTextKeyEvent& event) {
    if (event.Key != kPrintKey || event.AutoRepeat) return false;
    const uint32_t mods =
        event.Shift & (ui::ShiftBits::Shift | ui::ShiftBits::Alt | ui::ShiftBits::Ctrl);
    // Only plain Ctrl counts, so Ctrl+Shift+P passes on. Once taken, the key is reported as
    // handled even when the dialog is cancelled.
    if (mods != ui::ShiftBits::Ctrl) return false;
    Print();
    return true;
  };
}

DocsPrintPage::DocsPrintPage(DocsPrinting& printing, ui::Container& sheet)
    : printing_(printing),
      heading_(std::make_unique<ui::Label>(u"Print")),
      printerRow_(std::make_unique<ui::Container>()),
      copiesRow_(std::make_unique<ui::Container>()),
      pagesRow_(std::make_unique<ui::Container>()),
      printerLabel_(std::make_unique<ui::Label>(u"Printer")),
      copiesLabel_(std::make_unique<ui::Label>(u"Copies")),
      pagesLabel_(std::make_unique<ui::Label>(u"Pages")),
      printer_(std::make_unique<ui::ComboBox>()),
      copies_(std::make_unique<ui::SpinEdit>()),
      pages_(std::make_unique<ui::Edit>()),
      toFile_(std::make_unique<ui::CheckBox>(u"Print to file (PDF)")),
      print_(std::make_unique<ui::Button>(u"Print")) {
  sheet.SetPadding(24);
  sheet.SetSpacing(8);
  heading_->SetFontSize(20);
  heading_->SetParent(sheet, ui::Align::Top);
  const struct {
    ui::Container* row;
    ui::Label* label;
    ui::Widget* control;
  } rows[] = {{printerRow_.get(), printerLabel_.get(), printer_.get()},
              {copiesRow_.get(), copiesLabel_.get(), copies_.get()},
              {pagesRow_.get(), pagesLabel_.get(), pages_.get()}};
  for (const auto& r : rows) {
    r.row->SetHeight(26);
    r.row->SetParent(sheet, ui::Align::Top);
    r.label->SetWidth(80);
    r.label->SetParent(*r.row, ui::Align::Left);
    r.control->SetWidth(260);
    r.control->SetParent(*r.row, ui::Align::Left);
  }
  copies_->SetRange(1, 999);
  copies_->SetValue(1);
  toFile_->SetHeight(26);
  toFile_->SetParent(sheet, ui::Align::Top);
  print_->SetHeight(40);
  print_->SetParent(sheet, ui::Align::Top);
  print_->OnClick = [this] {
    ui::PrintDialogRequest request = Request();
    if (request.PrintToFile) {
      ui::SaveDialogRequest save;
      save.Title = u"Print to file";
      save.Filter = u"PDF file (*.pdf)|*.pdf";
      save.DefaultExt = u".pdf";
      save.FileName = printing_.Title;
      // Cancelling the file question ends the click with nothing printed.
      if (!ui::ExecuteSaveDialog(save, request.FileName)) return;
    }
    printing_.PrintChoice(request);
  };
  Refresh();
}

DocsPrintPage::~DocsPrintPage() = default;

void DocsPrintPage::Refresh() {
  const core::String current = printing::CurrentPrinter();
  printer_->Clear();
  for (const core::String& name : printing::Printers()) printer_->AddItem(name, name);
  // A current printer at index 2 gives 2; one missing from the list gives -1, raised to the first
  // entry; with an empty list -1 stays, meaning no choice.
  printer_->SetItemIndex(std::max(printer_->IndexOfCode(current), printer_->Count() > 0 ? 0 : -1));
  // Without a printer, a file is the one place the pages can go.
  if (printer_->Count() == 0) toFile_->SetChecked(true);
}

ui::PrintDialogRequest DocsPrintPage::Request() const {
  ui::PrintDialogRequest request;
  const int32_t index = printer_->ItemIndex();
  if (index >= 0) request.PrinterName = printer_->ItemCode(index);
  request.Copies = copies_->Value();
  request.AllowPageRanges = true;
  request.PageRanges = pages_->Text();
  // Blank text means the whole document; anything typed, such as "1-3", goes to the range parser
  // in PagesOfRequest.
  request.Range = request.PageRanges.empty() ? ui::PrintRange::AllPages : ui::PrintRange::PageNums;
  request.AllowPrintToFile = true;
  request.PrintToFile = toFile_->Checked();
  return request;
}

}  // namespace qv::apps::docs
