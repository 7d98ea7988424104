// Export to PDF tried as a new user would, in a window on an X display: a DOCX that
// LibreOffice writes (headings, a table, a picture, some pages of text) is shown in the
// editor, the window's Export to PDF button opens the options window (worked on screen while
// its modal loop runs, "open after export" left off) and the save dialog; the written file's text
// (pdftotext) holds the heading, the table's cells and the body, its picture's page renders in
// colour (pdftoppm), and nothing is opened. The test runs itself again on a virtual display
// (xvfb-run); it is skipped where xvfb-run, soffice, pdftotext or pdftoppm is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "apps/docs/dialogs/pdf_export_dialog_form.h"
#include "apps/docs/docs_export_pdf.h"
#include "apps/docs/docs_report_link.h"
#include "apps/docs/print_link.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "platform/ui/controls.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kDocsExportChildVariable = "QV_DOCS_EXPORT_NEW_USER_CHILD";

// The colours (up to 16) of the first page of `pdf` as pdftoppm renders it, and whether one
// of them is a strong colour rather than a grey of the text.
std::pair<size_t, bool> RenderedPageColours(const test::TempDir& folder, const core::String& pdf) {
  std::string output;
  const std::string prefix = core::U8(folder.File(u"page"));
  if (test::RunProgram(
          {"pdftoppm", "-f", "1", "-l", "1", "-r", "50", "-singlefile", core::U8(pdf), prefix},
          output) != 0)
    return {0, false};
  // A binary PPM: "P6", width, height, maximum value, one white space, then RGB triples.
  const std::string ppm = test::ReadFile(core::U16(prefix + ".ppm"));
  size_t at = 0;
  int fields[3] = {0, 0, 0};
  if (ppm.compare(0, 2, "P6") != 0) return {0, false};
  at = 2;
  for (int& field : fields) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && std::isdigit(static_cast<unsigned char>(ppm[at])))
      field = field * 10 + (ppm[at++] - '0');
  }
  ++at;
  if (fields[2] != 255 || ppm.size() < at + size_t(fields[0]) * size_t(fields[1]) * 3)
    return {0, false};
  std::set<uint32_t> colours;
  bool strong = false;
  for (size_t i = at; i + 2 < ppm.size(); i += 3) {
    const int r = static_cast<unsigned char>(ppm[i]);
    const int g = static_cast<unsigned char>(ppm[i + 1]);
    const int b = static_cast<unsigned char>(ppm[i + 2]);
    if (colours.size() < 16) colours.insert(uint32_t(r << 16 | g << 8 | b));
    if (std::max({r, g, b}) - std::min({r, g, b}) > 60) strong = true;
  }
  return {colours.size(), strong};
}

// The save dialog answered with the file of the test's folder.
class ExportSaveAnswer : public platform::ui::FileDialogPresenter {
 public:
  explicit ExportSaveAnswer(core::String target) : target_(std::move(target)) {
    old_ = platform::ui::SetFileDialogPresenter(this);
  }
  ~ExportSaveAnswer() override { platform::ui::SetFileDialogPresenter(old_); }
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::SaveDialogAnswer PresentSave(const platform::ui::SaveDialogRequest& r) override {
    Asked.push_back(r.FileName);
    return {target_, 1};
  }
  std::vector<core::String> Asked;

 private:
  core::String target_;
  platform::ui::FileDialogPresenter* old_;
};

TEST(DocsExportNewUserTest, ExportToPdfFromTheWindowWritesTheDocumentsWords) {
  if (!std::getenv(kDocsExportChildVariable)) {
    if (const std::string missing =
            MissingProgram({"xvfb-run", "soffice", "pdftotext", "pdftoppm"});
        !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child = RunUnderXvfb(kDocsExportChildVariable, "DocsExportNewUserTest.*");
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

  // The editor in a window with an Export to PDF button above it.
  RichTextControl control(model);
  PrintLink printLink(model);
  DocsReportLink reportLink(printLink);
  reportLink.CaretLogPosition = [&model] { return model.GetSelection()->NormalizedStart(); };
  platform::ui::Form window;
  window.SetCaption(u"Docs");
  window.SetClientSize(1000, 800);
  platform::ui::Button exportButton(u"Export to PDF");
  exportButton.SetParent(window, platform::ui::Align::Top);
  platform::ui::RichTextEditorView editor;
  editor.SetParent(window, platform::ui::Align::Client);
  RichTextEditorViewAdapter adapter(control, editor);

  const char* keep = std::getenv("QV_DOCS_SCREENSHOT");
  const core::String target = folder.File(u"report.pdf");
  ExportSaveAnswer save(target);
  std::vector<core::String> opened;
  platform::ui::ShellOpener previousOpener =
      platform::ui::SetShellOpener([&opened](const core::String& file) {
        opened.push_back(file);
        return true;
      });
  bool optionsShown = false;
  DocsPdfExportHooks hooks;
  hooks.RunOptionsDialog = [&](DialogForm& form) {
    QTimer::singleShot(300, [&] {
      optionsShown = form.Visible();
      auto& options = dynamic_cast<PdfExportDialogForm&>(form);
      EXPECT_FALSE(options.OpenAfterBox().Checked());
      EXPECT_EQ(options.RangeGroup().ItemIndex(), 0);
      const platform::ui::Snapshot shot = form.Grab();
      std::set<uint32_t> colours;
      for (uint32_t pixel : shot.Pixels) colours.insert(pixel & 0xFFFFFF);
      EXPECT_GT(colours.size(), 2u) << "the options window is one flat colour";
      if (keep) shot.SavePng(core::U16(std::string(keep) + ".pdf_options.png"));
      if (!form.PressOk()) form.SetModalResult(platform::ui::ModalResult::Cancel);
    });
    return form.ShowModal() == platform::ui::ModalResult::OK;
  };
  bool exported = false;
  exportButton.OnClick = [&] { exported = ExportDocsToPdf(reportLink, docx, hooks); };
  window.ShowWindow();
  SpinEventLoop(1000);
  if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + ".export.png"));

  exportButton.Click();
  SpinEventLoop(200);
  platform::ui::SetShellOpener(previousOpener);
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(exported);
  ASSERT_EQ(save.Asked.size(), 1u);
  EXPECT_EQ(save.Asked[0], u"report.pdf");
  EXPECT_TRUE(opened.empty());
  std::string output;
  ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(target), "-"}, output), 0) << output;
  EXPECT_NE(output.find(fixtures::kReportHeading), std::string::npos) << output;
  for (const char* cell : fixtures::kReportCells)
    EXPECT_NE(output.find(cell), std::string::npos) << cell << " in " << output;
  EXPECT_NE(output.find(fixtures::kReportBody), std::string::npos) << output;
  // Page 1 holds the picture: it renders in colour, not one flat page.
  const auto [colours, strong] = RenderedPageColours(folder, target);
  EXPECT_GT(colours, 2u) << "page 1 is one flat colour";
  EXPECT_TRUE(strong) << "page 1 shows no picture";
}

}  // namespace
}  // namespace qv::apps::docs
