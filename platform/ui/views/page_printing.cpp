// A view's pages on paper: the content inside the margins, the header and footer sections
// in the margins, the preview's bitmaps and the print job's pages.
#include "platform/ui/views/page_printing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/date_time.h"
#include "core/exception.h"
#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/printing/page_ranges.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/text/date_format.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/print_preview_window.h"
#include "platform/ui/views/report_preview_view.h"

namespace qv::platform::ui {

namespace page_printing_detail {

// Lays out a page source in the area inside the margins and draws its pages either into preview
// bitmaps or onto a print job's canvas. Both routes end in PagePrinting::DrawPage and differ there
// in the canvas and the dpi passed. Layout is counted in pixels at 96 per inch whatever the output
// resolution, and the source gets the scale from there. Paginate has to run after Options change
// and before pages are counted or drawn. A print from the dialog turns the request into zero-based
// page indices, then runs the job under a progress window, with busy_ turning away a second Print
// meanwhile.
constexpr double kPagePrintDpi = 96;
constexpr double kPagePrintMmPerInch = 25.4;
constexpr double kHeaderFooterPoints = 9;

void ShowPagePrintFailure(core::StringView reason) {
  core::String message = u"The document could not be printed.";
  if (!reason.empty()) message += u"\n" + core::String(reason);
  MessageDlg(message, MsgDlgType::Error, {MsgDlgBtn::OK});
}

// Rounds down so the content never claims a pixel that doesn't fully fit: 170 mm is 642.5 pixels
// and gives 642. The floor of 1 covers margins that together exceed the paper, so the source is
// never asked to lay out in a zero or negative size.
int PixelsOfMm(double mm) {
  return std::max(1, static_cast<int>(std::floor(mm / kPagePrintMmPerInch * kPagePrintDpi)));
}

}  // namespace page_printing_detail

// The pages for the preview view: sizes in pixels at 96 per inch (the view's 100 %), each
// page drawn on white paper at the view's zoom.
class PagePrinting::PreviewSource : public ReportPreviewSource {
 public:
  explicit PreviewSource(PagePrinting& owner) : owner_(owner) {}
  int32_t PageCount() override { return owner_.PageCount(); }
  // Rounds to nearest, unlike PixelsOfMm: a 210 x 297 mm page becomes 794 x 1123 pixels.
  core::Size PageSize(int32_t) override {
    using namespace page_printing_detail;
    const double perMm = kPagePrintDpi / kPagePrintMmPerInch;
    return core::Size{
        std::max(1, static_cast<int32_t>(std::lround(owner_.PageWidthMm() * perMm))),
        std::max(1, static_cast<int32_t>(std::lround(owner_.PageHeightMm() * perMm)))};
  }
  imaging::Bitmap DrawPage(int32_t index, double scale, bool) override {
    // An index outside the current pagination yields a 1 x 1 bitmap instead of reaching the
    // source.
    if (index < 0 || index >= owner_.PageCount()) return imaging::Bitmap(1, 1);
    const core::Size size = PageSize(index);
    const int32_t width = std::max(1, static_cast<int32_t>(std::lround(size.Width * scale)));
    const int32_t height = std::max(1, static_cast<int32_t>(std::lround(size.Height * scale)));
    graphics::ArgbImageCanvas canvas(width, height, 0xFFFFFFFF);
    // The zoom is passed on as resolution: at scale 1.5 the page is drawn at 144 dpi, so margins,
    // content and header text grow together with the bitmap.
    owner_.DrawPage(index, canvas, page_printing_detail::kPagePrintDpi * scale);
    return canvas.ToBitmap();
  }

 private:
  PagePrinting& owner_;
};

PagePrinting::PagePrinting(PrintPageSource& source) : source_(source) {
  // Gives the date and time codes a value even before the first Paginate.
  printTime_ = core::DateTimeNow();
  Options.ShowScaling = false;
  Options.Header = {core::String(), u"&A", core::String()};
  Options.Footer = {core::String(), u"Page &P of &N", core::String()};
}

PagePrinting::~PagePrinting() {
  // The window holds a raw pointer to previewSource_, which in turn refers to this object, so it
  // is detached before the members are destroyed.
  if (preview_) preview_->SetPreviewSource(nullptr);
}

// Sorting the two sides first makes Landscape alone decide the orientation: paper stored as 210 x
// 297 or as 297 x 210 is 210 wide in portrait and 297 in landscape. PageHeightMm mirrors this and
// must keep doing so.
double PagePrinting::PageWidthMm() const {
  const double w = std::min(Options.PaperWidth, Options.PaperHeight);
  const double h = std::max(Options.PaperWidth, Options.PaperHeight);
  return Options.Landscape ? h : w;
}

double PagePrinting::PageHeightMm() const {
  const double w = std::min(Options.PaperWidth, Options.PaperHeight);
  const double h = std::max(Options.PaperWidth, Options.PaperHeight);
  return Options.Landscape ? w : h;
}

int PagePrinting::ContentWidth() const {
  return page_printing_detail::PixelsOfMm(PageWidthMm() - Options.MarginLeft - Options.MarginRight);
}

int PagePrinting::ContentHeight() const {
  return page_printing_detail::PixelsOfMm(PageHeightMm() - Options.MarginTop -
                                          Options.MarginBottom);
}

int32_t PagePrinting::Paginate() {
  // Taken once per pagination, so every page of a run prints the same date and time.
  printTime_ = core::DateTimeNow();
  source_.Paginate(Options, ContentWidth(), ContentHeight());
  return source_.PageCount();
}

// Replaces the & codes of a header or footer section for one zero-based page; letters work in
// either case. The codes are read in a single pass, so text that was inserted, such as a title
// containing &P, is not expanded again.
core::String PagePrinting::ExpandCodes(core::StringView text, int32_t index) const {
  core::String out;
  const int32_t first = Options.FirstPageNumber > 0 ? Options.FirstPageNumber : 1;
  for (size_t i = 0; i < text.size(); ++i) {
    // An & at the very end has no code after it and is copied as it stands.
    if (text[i] != u'&' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char16_t code = text[++i];
    switch (code) {
      case u'P':
      case u'p':
        out += core::IntToStr(first + index);
        break;
      case u'N':
      case u'n':
        // The number of the last page, not the count: with a first number of 5 and 10 pages, &P
        // runs from 5 to 14 and &N gives 14.
        out += core::IntToStr(first + std::max(0, PageCount()) - 1);
        break;
      case u'D':
      case u'd':
        out += text::FormatDateTime(u"ddddd", printTime_);
        break;
      case u'T':
      case u't':
        out += text::FormatDateTime(u"t", printTime_);
        break;
      case u'A':
      case u'a':
        out += source_.PageTitle(index);
        break;
      case u'F':
      case u'f': {
        const size_t slash = FileName.find_last_of(u'/');
        out += slash == core::String::npos ? FileName : FileName.substr(slash + 1);
        break;
      }
      case u'&':
        // The second & is already consumed here, so "&&P" prints as "&P" and not as a page number.
        out += u'&';
        break;
      default:
        // An unknown code keeps its &, so ordinary text such as "R&X" comes out unchanged.
        out += u'&';
        out += code;
        break;
    }
  }
  return out;
}

// Draws one page at the given resolution, with the canvas origin at the paper's corner. Options
// are in millimetres and are converted through perMm; the source instead gets a factor relative to
// 96 dpi, for example 3.125 at 300 dpi.
void PagePrinting::DrawPage(int32_t index, graphics::Canvas& canvas, double dpi) {
  using namespace page_printing_detail;
  if (index < 0 || index >= PageCount()) return;
  const double perMm = dpi / kPagePrintMmPerInch;
  const double left = Options.MarginLeft * perMm, top = Options.MarginTop * perMm;
  const double right = (PageWidthMm() - Options.MarginRight) * perMm;
  canvas.SaveClip();
  // Left and top round down, right and bottom up, so a pixel the content area covers partly is
  // kept: at 96 dpi, edges of 20 and 190 mm clip from 75 to 719.
  canvas.IntersectClipRect(
      core::Rect{static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                 static_cast<int32_t>(std::ceil(right)),
                 static_cast<int32_t>(std::ceil((PageHeightMm() - Options.MarginBottom) * perMm))});
  source_.DrawPage(index, canvas, left, top, dpi / kPagePrintDpi);
  // The clip must go before the header and footer, since they lie in the margins it cuts off.
  canvas.RestoreClip();
  // The header and footer: left, centre and right sections in the margins.
  fonts::FontDescription font{u"Arial", static_cast<float>(kHeaderFooterPoints * dpi / 96)};
  canvas.SetFont(font, 0);
  canvas.SetBackgroundMode(graphics::BackgroundMode::Transparent);
  const auto sections = [&](const std::array<core::String, 3>& texts, bool header) {
    for (size_t s = 0; s < 3; ++s) {
      const core::String text = ExpandCodes(texts[s], index);
      if (text.empty()) continue;
      const core::Size extent = canvas.TextExtent(text);
      const double x = s == 0   ? left
                       : s == 1 ? (left + right - extent.Width) / 2
                                : right - extent.Width;
      // The header margin is measured to the top of the text, the footer margin to its bottom,
      // hence the subtracted height.
      const double y = header ? Options.MarginHeader * perMm
                              : (PageHeightMm() - Options.MarginFooter) * perMm - extent.Height;
      canvas.TextOut(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                     text);
    }
  };
  sections(Options.Header, true);
  sections(Options.Footer, false);
}

// Works on a copy, so a cancelled dialog leaves Options untouched. It doesn't repaginate; callers
// do that after it returns true.
bool PagePrinting::EditOptions() {
  PageSetupOptions options = Options;
  // Lets the dialog show codes expanded as for the first page. It is cleared again before the copy
  // is stored, so Options keeps no callback bound to this object.
  options.ExpandCodes = [this](core::StringView text) { return ExpandCodes(text, 0); };
  if (!ExecutePageSetupDialog(options)) return false;
  options.ExpandCodes = nullptr;
  Options = std::move(options);
  if (OnPageSetupChanged) OnPageSetupChanged();
  return true;
}

bool PagePrinting::PageSetup() {
  if (!EditOptions()) return false;
  Changed();
  return true;
}

bool PagePrinting::Print(std::optional<int32_t> currentPage) {
  if (busy_) return false;
  const int32_t count = Paginate();
  if (count == 0) {
    page_printing_detail::ShowPagePrintFailure(u"There is nothing to print.");
    return false;
  }
  PrintDialogRequest request;
  request.MinPage = 1;
  request.MaxPage = count;
  request.FromPage = 1;
  request.ToPage = count;
  request.AllowPrinter = true;
  request.PrinterName = printing::CurrentPrinter();
  request.AllowCurrentPage = currentPage.has_value();
  request.AllowPageRanges = true;
  request.AllowPageNums = true;
  request.AllowPrintToFile = true;
  if (!ExecutePrintDialog(request)) return false;
  return PrintChoice(request, currentPage);
}

std::vector<int32_t> PrintDialogChoicePages(const PrintDialogRequest& request, int32_t count,
                                            int32_t currentPage) {
  std::vector<int32_t> pages;
  switch (request.Range) {
    case PrintRange::CurrentPage:
      // Clamped to the current count: page index 7 of a 5-page document selects index 4.
      if (count > 0) pages.push_back(std::clamp(currentPage, 0, count - 1));
      break;
    case PrintRange::PageNums:
      // Typed ranges win over FromPage and ToPage. If they can't be parsed the list is left empty,
      // which PrintChoice reports as no pages to print.
      if (request.AllowPageRanges && !request.PageRanges.empty()) {
        if (!printing::ParsePageRanges(request.PageRanges, count, pages)) pages.clear();
      } else {
        // The dialog counts from 1, the result from 0. From 0 to 9 with 5 pages gives indices 0 to
        // 4; a start beyond the end gives none.
        for (int32_t p = std::max(request.FromPage, 1); p <= std::min(request.ToPage, count); ++p)
          pages.push_back(p - 1);
      }
      break;
    default:
      for (int32_t i = 0; i < count; ++i) pages.push_back(i);
      break;
  }
  return pages;
}

bool PrintUnderProgress(
    int32_t pages, const std::function<bool(const std::function<bool(int32_t, int32_t)>&)>& print,
    core::String& failure) {
  ProgressWindow progress;
  progress.Start(pages, u"Printing");
  bool cancelled = false, printed = false;
  // Set in advance for a print that returns false without throwing; an exception's message
  // replaces it.
  failure = u"No printer is installed.";
  try {
    printed = print([&](int32_t done, int32_t total) {
      progress.Tick();
      progress.SetMessage(u"Printing page " + core::IntToStr(done) + u" of " +
                          core::IntToStr(total));
      cancelled = progress.Stopped();
      return !cancelled;
    });
  } catch (const core::Exception& e) {
    failure = e.Message();
  }
  // An empty failure with a false result therefore means the user cancelled, and PrintPages then
  // shows no message.
  if (printed || cancelled) failure.clear();
  return printed;
}

bool PagePrinting::PrintChoice(const PrintDialogRequest& request,
                               std::optional<int32_t> currentPage) {
  // Paginates again, so the choice is resolved against the page count of the current Options.
  const int32_t count = Paginate();
  const std::vector<int32_t> pages =
      PrintDialogChoicePages(request, count, currentPage.value_or(0));
  if (pages.empty()) {
    page_printing_detail::ShowPagePrintFailure(u"There are no pages to print.");
    return false;
  }
  // Printing to a file leaves the current printer as it was.
  if (!request.PrintToFile && !request.PrinterName.empty())
    printing::SetCurrentPrinter(request.PrinterName);
  return PrintPages(pages,
                    request.PrinterName.empty() ? printing::CurrentPrinter() : request.PrinterName,
                    request.PrintToFile ? request.FileName : core::String(),
                    std::max(request.Copies, 1), request.Collate);
}

// Prints to a job the caller has set up, with no dialog, progress window or busy_ check.
bool PagePrinting::PrintTo(printing::PrintJob& job, const std::vector<int32_t>& pages) {
  Paginate();
  return PrintPagesTo(job, pages, nullptr);
}

// Relies on the caller having paginated, as both PrintTo and PrintChoice do. Each page reports the
// same paper size.
bool PagePrinting::PrintPagesTo(printing::PrintJob& job, const std::vector<int32_t>& pages,
                                const std::function<bool(int32_t, int32_t)>& progress) {
  return printing::PrintPageSequence(
      job, pages, PageCount(),
      [this](int32_t, double& width, double& height) {
        width = PageWidthMm();
        height = PageHeightMm();
      },
      [this](int32_t index, graphics::Canvas& canvas, double dpi) { DrawPage(index, canvas, dpi); },
      progress);
}

bool PagePrinting::PrintPages(const std::vector<int32_t>& pages, const core::String& printer,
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
  const bool printed = PrintUnderProgress(
      static_cast<int32_t>(pages.size()),
      [&](const std::function<bool(int32_t, int32_t)>& progress) {
        return PrintPagesTo(job, pages, progress);
      },
      failure);
  busy_ = false;
  if (printed || failure.empty()) return printed;
  page_printing_detail::ShowPagePrintFailure(failure);
  return false;
}

void PagePrinting::Changed() {
  Paginate();
  if (preview_) preview_->Refresh();
}

void PagePrinting::PrintPreview() {
  // The window and its source are built on first use and kept, so later calls only refresh them.
  if (!preview_) {
    previewSource_ = std::make_unique<PreviewSource>(*this);
    preview_ = std::make_unique<PrintPreviewWindow>();
    preview_->SetOnPrint([this](int32_t page) { Print(page); });
    preview_->SetOnPageSetup([this] {
      // False tells the window the dialog was cancelled; the pages then stay as they were.
      if (!EditOptions()) return false;
      Paginate();
      return true;
    });
    preview_->SetPreviewSource(previewSource_.get());
  }
  Paginate();
  preview_->Refresh();
  preview_->View().GoToPage(0);
  preview_->ShowWindow();
}

}  // namespace qv::platform::ui
