// The print preview tried as a new user would, in a window on an X display: a DOCX that
// LibreOffice writes from a flat OpenDocument text (headings, a table, a picture, some pages
// of text) is opened through a document server into the editor; Print Preview over it shows
// page 1 (its picture not one flat colour), Next Page goes on to page 2 and Close ends the
// preview; the status bar shows the page and, once, the zoom. The test runs itself again on a
// virtual display (xvfb-run); it is skipped where xvfb-run or soffice is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "apps/docs/print_link.h"
#include "apps/docs/print_preview.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/report_preview_view.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kPreviewNewUserChildVariable = "QV_DOCS_PREVIEW_NEW_USER_CHILD";

// How many colours (up to 16) a page's inside shows in the view's picture, and how many
// of its pixels are dark.
std::pair<size_t, int> ShownPageColours(platform::ui::ReportPreviewView& view, int32_t page) {
  const platform::ui::Snapshot shot = view.Grab();
  const platform::ui::Rect r = view.PageRect(page);
  std::set<uint32_t> colours;
  int dark = 0;
  const int top = std::max(0, r.Top - view.ScrollY() + 2);
  const int left = std::max(0, r.Left - view.ScrollX() + 2);
  for (int y = top; y < std::min(shot.Height, r.Top - view.ScrollY() + r.Height - 2); ++y)
    for (int x = left; x < std::min(shot.Width, r.Left - view.ScrollX() + r.Width - 2); ++x) {
      const uint32_t pixel = shot.Pixel(x, y) & 0xFFFFFF;
      if (colours.size() < 16) colours.insert(pixel);
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200) ++dark;
    }
  if (const char* keep = std::getenv("QV_DOCS_PREVIEW_SCREENSHOT"))
    shot.SavePng(core::U16(std::string(keep) + std::to_string(page + 1) + ".png"));
  return {colours.size(), dark};
}

// The texts of the view's shown labels (its status bar's).
std::vector<std::string> ShownLabelTexts(const platform::ui::Widget& view) {
  std::vector<std::string> texts;
  if (QWidget* native = platform::ui::NativeWidget(view))
    for (const QLabel* label : native->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        texts.push_back(label->text().toStdString());
  return texts;
}

// The status bar shows the page and, once, the zoom in percent.
void ExpectStatusBar(platform::ui::ReportPreviewView& view, int32_t pages) {
  const std::vector<std::string> texts = ShownLabelTexts(view);
  const std::string zoom = std::to_string(std::lround(view.Zoom() * 100)) + "%";
  const std::string page =
      "Page " + std::to_string(view.CurrentPage() + 1) + " of " + std::to_string(pages);
  int percents = 0;
  std::string all;
  for (const std::string& text : texts) {
    percents += static_cast<int>(std::count(text.begin(), text.end(), '%'));
    all += "[" + text + "]";
  }
  EXPECT_EQ(percents, 1) << all;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), zoom), 1) << all;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), page), 1) << all;
}

TEST(DocsPrintPreviewNewUserTest, PreviewShowsPageOneAndGoesOn) {
  if (!std::getenv(kPreviewNewUserChildVariable)) {
    if (const std::string missing = MissingProgram({"xvfb-run", "soffice"}); !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child =
        RunUnderXvfb(kPreviewNewUserChildVariable, "DocsPrintPreviewNewUserTest.*");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return;
  }
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String docx = fixtures::MakeReportDocx(folder, "report");
  ASSERT_FALSE(docx.empty()) << "soffice did not write the DOCX";
  std::shared_ptr<wp::InternalRichTextDocumentServer> server =
      wp::InternalRichTextDocumentServer::Create();
  server->InnerServer()->LoadDocument(docx, wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& model = *server->GetDocumentModel();

  // The editor in its window.
  RichTextControl control(model);
  platform::ui::Form window;
  window.SetCaption(u"Docs");
  window.SetClientSize(1000, 800);
  platform::ui::RichTextEditorView editor;
  editor.SetParent(window, platform::ui::Align::Client);
  RichTextEditorViewAdapter adapter(control, editor);
  window.ShowWindow();
  SpinEventLoop(1000);

  // Print Preview over it, as the host opens it: a modal window, worked while it runs.
  PrintLink link(model);
  PrintPreviewForm preview(link);
  preview.SetSize(900, 900);
  platform::ui::ReportPreviewView& view = preview.View();
  int32_t pages = 0;
  bool worked = false;
  QTimer::singleShot(0, [&] {
    SpinEventLoop(1500);
    pages = view.PageCount();
    EXPECT_EQ(pages, link.Layout().Pages.Count());
    EXPECT_EQ(view.CurrentPage(), 0);
    EXPECT_TRUE(view.PageDrawn(0));
    const auto [colours, dark] = ShownPageColours(view, 0);
    EXPECT_GT(colours, 2u) << "page 1 is one flat colour";
    EXPECT_GT(dark, 50);
    ExpectStatusBar(view, pages);

    // Next Page: page 2 comes to the top and is drawn with its text.
    preview.NextPageButton.Click();
    SpinEventLoop(800);
    EXPECT_EQ(view.CurrentPage(), 1);
    EXPECT_TRUE(view.PageDrawn(1));
    const auto [colours2, dark2] = ShownPageColours(view, 1);
    EXPECT_GT(colours2, 1u);
    EXPECT_GT(dark2, 50);
    ExpectStatusBar(view, pages);
    // Two pages side by side at the whole page's zoom.
    preview.TwoPagesButton.Click();
    preview.SetZoomMode(platform::ui::PreviewZoomMode::FitPage);
    SpinEventLoop(500);
    EXPECT_EQ(view.PageRect(1).Top, view.PageRect(0).Top);
    ExpectStatusBar(view, pages);
    worked = true;
    preview.CloseButton.Click();
  });
  preview.ShowModal();
  EXPECT_TRUE(worked);
  EXPECT_GE(pages, 2);
  EXPECT_FALSE(preview.Visible());
}

}  // namespace
}  // namespace qv::apps::docs
