// The Docs print preview on the offscreen platform: its pages are the print layout's with
// their sizes and orientation, a page is blank and framed until drawn and then shows its
// text, the tool bar's zoom and page commands reach the view, Print hands over the page
// shown (or, with the editor's printing, opens its print dialog and prints the choice, its
// current page the page shown), and a jump to the last of 1,000 pages draws only the pages
// shown.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "apps/docs/docs_printing.h"
#include "apps/docs/print_link.h"
#include "apps/docs/print_preview.h"
#include "apps/docs/tests/print_test_document.h"
#include "core/file_utils.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/views/report_preview_view.h"
#include "platform/ui/widget.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// A document of `pages` paragraphs "Page n of the preview", each on a page of its own.
std::unique_ptr<wp::DocumentModel> PreviewPagedDocument(int32_t pages) {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  core::String text;
  for (int32_t i = 1; i <= pages; ++i) {
    if (i > 1) text += u'\r';
    text += u"Page " + core::U16(std::to_string(i)) + u" of the preview";
  }
  story->InsertPlainText(0, text);
  for (int32_t i = 1; i < pages; ++i)
    static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(i))->SetPageBreakBefore(true);
  return model;
}

// The colours of a snapshot's rectangle (at most `enough` of them), and how many of its
// pixels are dark.
std::pair<size_t, int> PreviewColours(const ui::Snapshot& shot, const ui::Rect& r,
                                      size_t enough = 16) {
  std::set<uint32_t> colours;
  int dark = 0;
  for (int y = std::max(0, r.Top); y < std::min(shot.Height, r.Top + r.Height); ++y)
    for (int x = std::max(0, r.Left); x < std::min(shot.Width, r.Left + r.Width); ++x) {
      const uint32_t pixel = shot.Pixel(x, y) & 0xFFFFFF;
      if (colours.size() < enough) colours.insert(pixel);
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200) ++dark;
    }
  return {colours.size(), dark};
}

// A page's inside (its frame left out) in the view's picture.
ui::Rect PreviewPageInside(ui::ReportPreviewView& view, int32_t page) {
  const ui::Rect r = view.PageRect(page);
  return {r.Left - view.ScrollX() + 2, r.Top - view.ScrollY() + 2, r.Width - 4, r.Height - 4};
}

TEST(PrintPreviewTest, PagesAreTheLayoutsBlankUntilDrawnThenShowTheirText) {
  std::unique_ptr<wp::DocumentModel> model = fixtures::CreatePrintTestDocument();
  PrintLink link(*model);
  PrintPreviewForm form(link);
  form.SetSize(900, 760);
  ui::ReportPreviewView& view = form.View();

  // The pages are the print layout's, each the size of its section's paper at 96 pixels an
  // inch as it lies.
  ASSERT_EQ(view.PageCount(), link.Layout().Pages.Count());
  ASSERT_EQ(view.PageCount(), fixtures::kPrintTestPages);
  const int32_t last = view.PageCount() - 1;
  for (int32_t i = 0; i < view.PageCount(); ++i) {
    const core::Size size = form.Source().PageSize(i);
    const fixtures::PrintTestPaper paper = fixtures::PrintTestPaperOf(i);
    EXPECT_NEAR(size.Width, paper.WidthMm / 25.4 * 96, 2) << i;
    EXPECT_NEAR(size.Height, paper.HeightMm / 25.4 * 96, 2) << i;
    EXPECT_EQ(size.Width > size.Height, paper.Landscape) << i;
  }

  // Shown, before any turn of the event loop: page 1 is framed white paper.
  form.ShowWindow();
  EXPECT_FALSE(view.PageDrawn(0));
  const ui::Snapshot blank = view.Grab();
  ASSERT_GT(blank.Width, 100);
  const auto [blankColours, blankDark] = PreviewColours(blank, PreviewPageInside(view, 0));
  EXPECT_EQ(blankColours, 1u);
  EXPECT_EQ(blankDark, 0);

  // Drawn: page 1 shows its text, and only the pages shown (and the next) were drawn.
  while (view.DrawPendingPage()) {
  }
  EXPECT_TRUE(view.PageDrawn(0));
  EXPECT_LE(view.PagesDrawnCount(), static_cast<int64_t>(view.VisiblePages().size()) + 1);
  const ui::Snapshot drawn = view.Grab();
  const auto [colours, dark] = PreviewColours(drawn, PreviewPageInside(view, 0));
  EXPECT_GT(colours, 2u) << "one flat colour";
  EXPECT_GT(dark, 20);

  // Zoom and layout through the tool bar's commands.
  form.SetZoomPercent(200);
  EXPECT_DOUBLE_EQ(view.Zoom(), 2.0);
  EXPECT_EQ(form.ZoomBox.ItemCode(form.ZoomBox.ItemIndex()), u"200");
  form.ZoomIn();
  EXPECT_DOUBLE_EQ(view.Zoom(), 3.0);
  EXPECT_EQ(form.ZoomBox.ItemCode(form.ZoomBox.ItemIndex()), u"300");
  // At any zoom a drawn page fills the rectangle the view gives it, not a pixel short.
  for (double zoom : {0.37, 0.83}) {
    view.SetZoom(zoom);
    for (int32_t page : {0, 6}) {
      const platform::imaging::Bitmap image = form.Source().DrawPage(page, view.Zoom(), false);
      EXPECT_EQ(image.Width(), view.PageRect(page).Width) << zoom;
      EXPECT_EQ(image.Height(), view.PageRect(page).Height) << zoom;
    }
  }
  form.SetZoomMode(ui::PreviewZoomMode::FitPage);
  EXPECT_EQ(form.ZoomBox.ItemCode(form.ZoomBox.ItemIndex()), u"page");
  form.SetTwoPages(true);
  EXPECT_TRUE(form.TwoPagesButton.Checked());
  EXPECT_FALSE(form.OnePageButton.Checked());
  EXPECT_EQ(view.PageRect(1).Top, view.PageRect(0).Top);
  EXPECT_GT(view.PageRect(1).Left, view.PageRect(0).Left + view.PageRect(0).Width);
  form.SetTwoPages(false);
  EXPECT_GT(view.PageRect(1).Top, view.PageRect(0).Top);

  // Paging, and Print with the page shown; without printing set Print is disabled.
  EXPECT_FALSE(form.PrintButton.Enabled());
  std::vector<int32_t> printed;
  form.SetOnPrint([&](int32_t page) { printed.push_back(page); });
  EXPECT_TRUE(form.PrintButton.Enabled());
  form.NextPageButton.Click();
  EXPECT_EQ(view.CurrentPage(), 1);
  form.PrintButton.Click();
  form.LastPageButton.Click();
  EXPECT_EQ(view.CurrentPage(), last);
  form.PriorPageButton.Click();
  EXPECT_EQ(view.CurrentPage(), last - 1);
  form.FirstPageButton.Click();
  EXPECT_EQ(view.CurrentPage(), 0);
  EXPECT_TRUE(form.GoToPageNumber(last + 1));
  EXPECT_EQ(view.CurrentPage(), last);
  EXPECT_FALSE(form.GoToPageNumber(0));
  EXPECT_FALSE(form.GoToPageNumber(last + 2));
  form.PrintButton.Click();
  EXPECT_EQ(printed, (std::vector<int32_t>{1, last}));

  // The document changed: the preview follows the new layout.
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  story->InsertPlainText(0, u"More\r");
  static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(1))->SetPageBreakBefore(true);
  link.Invalidate();
  form.Refresh();
  EXPECT_EQ(view.PageCount(), last + 2);
  EXPECT_FALSE(view.PageDrawn(0));
  form.Close();
}

// Answers the print dialog (all pages, or cancelled) and counts the dialogs shown.
class PreviewPrintDialogAnswer : public ui::CommonDialogPresenter {
 public:
  PreviewPrintDialogAnswer() { previous_ = ui::SetCommonDialogPresenter(this); }
  ~PreviewPrintDialogAnswer() override { ui::SetCommonDialogPresenter(previous_); }
  bool PresentColor(ui::ColorDialogRequest&) override { return false; }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  bool PresentPrint(ui::PrintDialogRequest& request) override {
    ++Shown;
    request.Range = Range;
    return Confirm;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }
  ui::PrintRange Range = ui::PrintRange::AllPages;
  bool Confirm = true;
  int Shown = 0;

 private:
  ui::CommonDialogPresenter* previous_ = nullptr;
};

// A spooled PDF's page sizes in points, from its page boxes.
std::vector<std::pair<double, double>> PreviewPrintedPageSizes(const std::string& pdf) {
  static const std::regex box(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
  std::vector<std::pair<double, double>> sizes;
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
       ++it)
    sizes.emplace_back(std::stod((*it)[3]) - std::stod((*it)[1]),
                       std::stod((*it)[4]) - std::stod((*it)[2]));
  return sizes;
}

TEST(PrintPreviewTest, PrintOpensTheEditorsPrintDialogAndPrintsItsChoice) {
  std::unique_ptr<wp::DocumentModel> model = fixtures::CreatePrintTestDocument();
  PrintLink link(*model);
  DocsPrinting printing(link, *model);
  PrintPreviewForm form(link);
  form.SetPrinting(&printing);
  ASSERT_TRUE(form.PrintButton.Enabled());

  // The spooled PDFs.
  test::TempDir folder;
  std::vector<std::string> jobs;
  const platform::printing::PrinterSource printers =
      platform::printing::SetPrinterSource([] { return std::vector<core::String>{u"Office"}; });
  const platform::printing::PrintSink sink = platform::printing::SetPrintSink(
      [&](const core::String& file, const platform::printing::PrintJobOptions&) {
        const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
        jobs.emplace_back(bytes.begin(), bytes.end());
        return true;
      });
  PreviewPrintDialogAnswer dialog;
  form.PrintButton.Click();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PreviewPrintedPageSizes(jobs[0]).size(),
            static_cast<size_t>(fixtures::kPrintTestPages));

  // "Current page" prints the page the preview shows, not the caret's (on page 1): page 5
  // (A4 like page 1, told by its marker word where pdftotext is installed) and page 10
  // (Letter).
  const bool haveText = !test::FindProgram("pdftotext").empty();
  dialog.Range = ui::PrintRange::CurrentPage;
  for (int32_t shown : {5, 10}) {
    jobs.clear();
    ASSERT_TRUE(form.GoToPageNumber(shown));
    form.PrintButton.Click();
    ASSERT_EQ(jobs.size(), 1u) << shown;
    const auto sizes = PreviewPrintedPageSizes(jobs[0]);
    ASSERT_EQ(sizes.size(), 1u) << shown;
    const fixtures::PrintTestPaper paper = fixtures::PrintTestPaperOf(shown - 1);
    EXPECT_NEAR(sizes[0].first, paper.WidthMm * 72 / 25.4, 1.5) << shown;
    EXPECT_NEAR(sizes[0].second, paper.HeightMm * 72 / 25.4, 1.5) << shown;
    if (haveText) {
      const core::String file = folder.Write(u"shown.pdf", jobs[0]);
      std::string text;
      ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(file), "-"}, text), 0);
      EXPECT_NE(text.find(core::U8(fixtures::PrintTestMarker(shown - 1))), std::string::npos)
          << shown << ": " << text;
    }
  }

  jobs.clear();
  dialog.Confirm = false;
  form.PrintButton.Click();
  platform::printing::SetPrintSink(sink);
  platform::printing::SetPrinterSource(printers);
  EXPECT_EQ(dialog.Shown, 4);
  EXPECT_TRUE(jobs.empty());

  form.SetPrinting(nullptr);
  EXPECT_FALSE(form.PrintButton.Enabled());
}

TEST(PrintPreviewTest, AJumpToTheLastOfAThousandPagesDrawsOnlyThePagesShown) {
  std::unique_ptr<wp::DocumentModel> model = PreviewPagedDocument(1000);
  PrintLink link(*model);
  PrintPreviewForm form(link);
  ui::ReportPreviewView& view = form.View();
  view.SetViewportSize(800, 600);
  form.SetZoomPercent(100);
  ASSERT_EQ(view.PageCount(), 1000);
  EXPECT_EQ(view.PagesDrawnCount(), 0);

  form.LastPage();
  while (view.DrawPendingPage()) {
  }
  const std::vector<int32_t> shown = view.VisiblePages();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 999);
  EXPECT_EQ(view.PagesDrawnCount(), static_cast<int64_t>(shown.size()));
  for (int32_t page : shown) EXPECT_TRUE(view.PageDrawn(page)) << page;
  EXPECT_FALSE(view.PageDrawn(0));
  EXPECT_LE(view.CachedPageCount(), shown.size());
}

TEST(PrintPreviewTest, APageGoneSinceTheViewCountedIsDrawnBlank) {
  // The document shrinks under an open preview before the host refreshes it: the view still
  // asks for its last pages, which must come out blank, not as another page of the new layout.
  std::unique_ptr<wp::DocumentModel> model = PreviewPagedDocument(6);
  PrintLink link(*model);
  PrintPreviewForm form(link);
  form.SetSize(900, 760);
  ui::ReportPreviewView& view = form.View();
  form.ShowWindow();
  ASSERT_EQ(view.PageCount(), 6);
  form.LastPage();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  for (int32_t i = 1; i < 6; ++i)
    static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(i))->SetPageBreakBefore(false);
  link.Invalidate();
  ASSERT_EQ(link.PageCount(), 1);
  while (view.DrawPendingPage()) {
  }
  ASSERT_EQ(view.CurrentPage(), 5);
  ASSERT_TRUE(view.PageDrawn(5));
  const auto [colours, dark] = PreviewColours(view.Grab(), PreviewPageInside(view, 5));
  EXPECT_EQ(colours, 1u);
  EXPECT_EQ(dark, 0);
  // Refreshed, it shows the one page there is, with its text.
  form.Refresh();
  ASSERT_EQ(view.PageCount(), 1);
  while (view.DrawPendingPage()) {
  }
  EXPECT_GT(PreviewColours(view.Grab(), PreviewPageInside(view, 0)).second, 20);
  form.Close();
}

}  // namespace
}  // namespace qv::apps::docs
