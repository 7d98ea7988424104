// Printing tried as a new user would, in a window on an X display: a DOCX that LibreOffice
// writes from a flat OpenDocument text (headings, a table, a picture, a few pages) is shown
// in the editor; Ctrl+P opens the print dialog (kept as a screenshot), which refuses ranges
// that are no list of pages and prints the page typed; its OK prints every page of the
// document to a recording print sink, and pdftotext reads the document's words from the job. The
// test runs itself again on a virtual display (xvfb-run); it is skipped where xvfb-run or soffice
// is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <regex>

#include "apps/docs/docs_printing.h"
#include "apps/docs/print_link.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "apps/docs/tests/new_user_support.h"
#include "apps/docs/tests/report_docx.h"
#include "core/file_utils.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {
namespace {

constexpr const char* kDocsPrintChildVariable = "QV_DOCS_PRINT_NEW_USER_CHILD";

// A flat OpenDocument text: a heading, a table, a picture and enough paragraphs for pages.
std::string PrintNewUserFlatOdt() {
  std::string body =
      "<text:h text:outline-level=\"1\">Quarterly report</text:h>"
      "<table:table table:name=\"Figures\"><table:table-column "
      "table:number-columns-repeated=\"2\"/>"
      "<table:table-row><table:table-cell><text:p>North</text:p></table:table-cell>"
      "<table:table-cell><text:p>120</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell><text:p>South</text:p></table:table-cell>"
      "<table:table-cell><text:p>95</text:p></table:table-cell></table:table-row></table:table>"
      "<text:p><draw:frame draw:name=\"Chart\" text:anchor-type=\"as-char\" svg:width=\"3cm\" "
      "svg:height=\"3cm\"><draw:image><office:binary-data>"
      "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAGUlEQVR4nGNQcDhwQEEBk2TAKgokGQalDgCSTkQB7"
      "CzRMAAAAABJRU5ErkJggg==</office:binary-data></draw:image></draw:frame></text:p>";
  for (int i = 1; i <= 90; ++i)
    body += "<text:p>Paragraph " + std::to_string(i) +
            " of the northern office figures, kept for the printed copy.</text:p>";
  return fixtures::FlatOdtText(body);
}

TEST(DocsPrintNewUserTest, CtrlPShowsThePrintDialogAndPrintsThePages) {
  if (!std::getenv(kDocsPrintChildVariable)) {
    if (const std::string missing = MissingProgram({"xvfb-run", "soffice"}); !missing.empty())
      QV_PEER_MISSING() << missing << " is not installed";
    const NewUserChild child = RunUnderXvfb(kDocsPrintChildVariable, "DocsPrintNewUserTest.*");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    return;
  }
  namespace pp = platform::printing;
  wp::RegisterWordProcessorFormats();
  test::TempDir folder;
  const core::String docx = fixtures::MakeDocxFromFlatOdt(folder, "printed", PrintNewUserFlatOdt());
  ASSERT_FALSE(docx.empty()) << "soffice did not write the DOCX";
  std::shared_ptr<wp::InternalRichTextDocumentServer> server =
      wp::InternalRichTextDocumentServer::Create();
  server->InnerServer()->LoadDocument(docx, wp::RichTextDocumentFormat::OpenXml);
  wp::DocumentModel& model = *server->GetDocumentModel();

  // The printer's queue is a recorder.
  std::vector<std::vector<uint8_t>> jobs;
  const pp::PrinterSource printers =
      pp::SetPrinterSource([] { return std::vector<core::String>{u"Office Laser"}; });
  const pp::PrintSink sink =
      pp::SetPrintSink([&](const core::String& file, const pp::PrintJobOptions&) {
        jobs.push_back(core::ReadFileBytes(file));
        return true;
      });

  RichTextControl control(model);
  platform::ui::Form window;
  window.SetCaption(u"Docs");
  window.SetClientSize(1000, 800);
  platform::ui::RichTextEditorView editor;
  editor.SetParent(window, platform::ui::Align::Client);
  RichTextEditorViewAdapter adapter(control, editor);
  PrintLink link(model);
  DocsPrinting printing(link, model);
  printing.AttachShortcut(adapter);
  window.ShowWindow();
  SpinEventLoop(1000);

  // Ctrl+P: the print dialog comes up; ranges that are no list of pages keep it open with a
  // warning, page 2 typed prints that page; the next Ctrl+P and OK print every page.
  test::MessageDialogRecorder messages;
  QString title;
  int offeredCopies = 0;
  bool keptOpen = false;
  const char* keep = std::getenv("QV_DOCS_SCREENSHOT");
  auto answer = [&](const QString& ranges) {
    QTimer::singleShot(500, [&, ranges] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      title = dialog->windowTitle();
      if (keep) dialog->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral(".print.png"));
      if (auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies")))
        offeredCopies = copies->value();
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("pageRanges"));
      if (!buttons || !edit) return dialog->reject();
      if (!ranges.isEmpty()) {
        for (auto* choice : dialog->findChildren<QRadioButton*>())
          if (choice->text() == QStringLiteral("Pages")) choice->setChecked(true);
        edit->setText(QStringLiteral("5-3"));
        buttons->button(QDialogButtonBox::Ok)->click();
        keptOpen = dialog->isVisible() && messages.Requests.size() == 1;
        edit->setText(ranges);
      }
      buttons->button(QDialogButtonBox::Ok)->click();
    });
  };
  answer(QStringLiteral("2"));
  editor.UserKey('P', platform::ui::ShiftBits::Ctrl);
  SpinEventLoop(100);
  answer(QString());
  editor.UserKey('P', platform::ui::ShiftBits::Ctrl);
  SpinEventLoop(100);
  pp::SetPrintSink(sink);
  pp::SetPrinterSource(printers);

  EXPECT_TRUE(keptOpen);
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Requests[0].message.find(u"1-3,5"), core::String::npos);
  static const std::regex box(R"(/MediaBox\s*\[)");
  auto pagesOf = [&](const std::vector<uint8_t>& bytes) {
    const std::string pdf(bytes.begin(), bytes.end());
    return static_cast<int32_t>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), box), std::sregex_iterator()));
  };
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(pagesOf(jobs[0]), 1);
  jobs.erase(jobs.begin());
  EXPECT_EQ(title, QStringLiteral("Print"));
  EXPECT_EQ(offeredCopies, 1);
  EXPECT_GE(link.PageCount(), 2);
  EXPECT_EQ(pagesOf(jobs[0]), link.PageCount());
  if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    const core::String printed = folder.File(u"job.pdf");
    core::WriteFileAtomic(printed, std::span<const uint8_t>(jobs[0]));
    QProcess text;
    text.start("pdftotext", {QString::fromStdString(core::U8(printed)), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string words = text.readAllStandardOutput().toStdString();
    EXPECT_NE(words.find("Quarterly report"), std::string::npos) << words.substr(0, 400);
    EXPECT_NE(words.find("Paragraph 90"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::apps::docs
