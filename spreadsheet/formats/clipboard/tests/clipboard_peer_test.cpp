// Other programs on an X display read what a copy puts on the clipboard and write text the
// sheet pastes: xclip against this program under Xvfb. The test runs itself again on a
// virtual display (xvfb-run) where the clipboard is the X selection; it is skipped where
// xclip or xvfb-run is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/peers.h"

namespace qv::sheet {
namespace {

constexpr const char* kPeerChildVariable = "QV_CLIPBOARD_PEER_CHILD";

// Runs the program while this one keeps serving its clipboard; its standard output.
QByteArray RunBesideEventLoop(const QString& program, const QStringList& arguments,
                              const QByteArray& input = {}) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(5000)) return {};
  if (!input.isNull()) {
    process.write(input);
    process.closeWriteChannel();
  }
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(20);
  }
  return process.readAllStandardOutput();
}

// Lets the clipboard hear of another program's write.
void SpinEventLoop(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(ClipboardPeerTest, XclipReadsACopyAndWritesTextThatPastes) {
  if (!std::getenv(kPeerChildVariable)) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty())
      QV_PEER_MISSING() << "xclip or xvfb-run is not installed";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kPeerChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The X client library keeps its own allocations for the process's life.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun, {"-a", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=ClipboardPeerTest.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return;
  }
  RegisterSpreadSheetClipboardFormats();
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  sheet.CreateCell(0, 0)->SetAsFloat(1);
  sheet.CreateCell(0, 1)->SetAsString(u"caf\u00E9");
  sheet.CreateCell(1, 0)->SetAsFloat(3);
  sheet.CreateCell(1, 1)->SetAsFloat(4);
  sheet.Selection().Add(u"A1:B2", SpreadSheetShiftState::None);
  sheet.CopyToClipboard();

  const QString targets = QString::fromUtf8(
      RunBesideEventLoop("xclip", {"-selection", "clipboard", "-o", "-t", "TARGETS"}));
  for (const char* type :
       {"text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "text/html",
        "application/x-qvoffice-qvspreadsheet", "application/x-qvoffice-xml-spreadsheet"})
    EXPECT_TRUE(targets.split('\n').contains(type)) << type << " in\n" << targets.toStdString();
  EXPECT_EQ(RunBesideEventLoop("xclip", {"-selection", "clipboard", "-o", "-t", "text/plain"}),
            QByteArray("1\tcaf\xC3\xA9\r\n3\t4\r\n"));
  const QByteArray html =
      RunBesideEventLoop("xclip", {"-selection", "clipboard", "-o", "-t", "text/html"});
  EXPECT_FALSE(html.startsWith("Version:"));  // the page alone
  EXPECT_TRUE(html.contains("<table")) << html.toStdString();

  // Text another program owns pastes into the sheet; the marked copy goes.
  RunBesideEventLoop("xclip", {"-selection", "clipboard", "-i"}, "7\t8\n9");
  SpinEventLoop(300);
  EXPECT_TRUE(book.ClipboardArea().IsEmpty());
  sheet.Selection().SelectCell(0, 3);
  sheet.PasteFromClipboard();
  ASSERT_NE(sheet.GetCell(0, 3), nullptr);
  EXPECT_EQ(sheet.GetCell(0, 3)->GetAsFloat(), 7);
  ASSERT_NE(sheet.GetCell(0, 4), nullptr);
  EXPECT_EQ(sheet.GetCell(0, 4)->GetAsFloat(), 8);
  ASSERT_NE(sheet.GetCell(1, 3), nullptr);
  EXPECT_EQ(sheet.GetCell(1, 3)->GetAsFloat(), 9);
}

}  // namespace
}  // namespace qv::sheet
