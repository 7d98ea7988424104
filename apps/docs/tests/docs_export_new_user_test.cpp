// Export to PDF tried as a new user would, in a window on an X display: a DOCX that
// LibreOffice writes is shown in the editor, the window's Export to PDF button opens the
// options window (worked on screen while its modal loop runs, "open after export" left off)
// and the save dialog; the written file's text (pdftotext) holds the document's words and
// nothing is opened. The test runs itself again on a virtual display (xvfb-run); it is
// skipped where xvfb-run, soffice or pdftotext is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <set>

#include "apps/docs/dialogs/pdf_export_dialog_form.h"
#include "apps/docs/docs_export_pdf.h"
#include "apps/docs/docs_report_link.h"
#include "apps/docs/print_link.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/formats/server/internal_document_server.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kDocsExportChildVariable = "QV_DOCS_EXPORT_NEW_USER_CHILD";

// A flat OpenDocument text: a heading and two paragraphs in Liberation Sans.
constexpr const char* kExportFlatOdt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="Liberation Sans" fo:font-size="12pt"/>
  </style:default-style>
 </office:styles>
 <office:body><office:text>
  <text:h text:outline-level="1">Harbour inspection summary</text:h>
  <text:p>The western pier needs fresh paint before the autumn storms.</text:p>
  <text:p>Lanterns along the quay were replaced in spring.</text:p>
 </office:text></office:body>
</office:document>
)";

void SpinExportEventLoop(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("soffice").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
      GTEST_SKIP() << "xvfb-run, soffice or pdftotext is not installed";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDocsExportChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The X client library keeps its own allocations for the process's life.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun,
                {"-a", "-s", "-screen 0 1280x1024x24", QCoreApplication::applicationFilePath(),
                 "--gtest_filter=DocsExportNewUserTest.*"});
    ASSERT_TRUE(child.waitForFinished(600000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return;
  }
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String flat = folder.Write(u"harbour.fodt", kExportFlatOdt);
  std::string output;
  ASSERT_EQ(test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(folder.File(u"profile")),
                 "--headless", "--norestore", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                 core::U8(folder.Path()), core::U8(flat)},
                output),
            0)
      << output;
  const core::String docx = folder.File(u"harbour.docx");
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
  const core::String target = folder.File(u"harbour.pdf");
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
  SpinExportEventLoop(1000);
  if (keep) editor.Grab().SavePng(core::U16(std::string(keep) + ".export.png"));

  exportButton.Click();
  SpinExportEventLoop(200);
  platform::ui::SetShellOpener(previousOpener);
  EXPECT_TRUE(optionsShown);
  EXPECT_TRUE(exported);
  ASSERT_EQ(save.Asked.size(), 1u);
  EXPECT_EQ(save.Asked[0], u"harbour.pdf");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(test::RunProgram({"pdftotext", core::U8(target), "-"}, output), 0) << output;
  for (const char* words :
       {"Harbour inspection summary", "western pier needs fresh paint", "Lanterns along the quay"})
    EXPECT_NE(output.find(words), std::string::npos) << output;
}

}  // namespace
}  // namespace qv::apps::docs
