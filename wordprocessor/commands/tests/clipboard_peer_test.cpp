// Other programs on an X display and the editor's clipboard: the RTF a copy offers, read by
// xclip and converted to text by LibreOffice, gives the selected text; RTF, a URI list and a
// PNG picture that xclip puts there paste as expected. The test runs itself again on a
// virtual display (xvfb-run); it is skipped where xvfb-run, xclip or soffice is missing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

constexpr const char* kWpPeerChildVariable = "QV_WP_CLIPBOARD_PEER_CHILD";

// Runs the program while this one keeps serving its clipboard; its standard output.
QByteArray RunBesideTheEventLoop(const QString& program, const QStringList& arguments,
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
  while (process.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    process.waitForFinished(20);
  }
  return process.readAllStandardOutput();
}

void SpinTheEventLoop(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ClipboardPeerFixture : public ::testing::Test {
 protected:
  ClipboardPeerFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    RegisterWordProcessorFormats();
    control.UseSystemClipboard = true;
  }
  String Text() {
    return story->GetPlainText(DocumentModelPosition::FromLogPosition(story, 0),
                               DocumentModelPosition::FromDocumentEnd(story));
  }
  int32_t Pictures() {
    int32_t count = 0;
    for (int32_t i = 0; i < story->Runs().Count(); ++i)
      count += dynamic_cast<InlinePictureRun*>(story->Runs().GetItem(i)) != nullptr;
    return count;
  }
  void PasteAtEnd() {
    const int32_t end = story->DocumentEndLogPosition();
    control.Model().GetSelection()->SetInterval(end, end);
    PasteSelectionCommand(&control).Execute();
  }
  // xclip owns the clipboard with the data under the type.
  void PutWithXclip(const char* type, const QByteArray& data) {
    RunBesideTheEventLoop("xclip", {"-selection", "clipboard", "-t", type, "-i"}, data);
    SpinTheEventLoop(300);
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(ClipboardPeerFixture, OtherProgramsReadTheCopyAndWriteWhatPastes) {
  if (!std::getenv(kWpPeerChildVariable)) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty() || QStandardPaths::findExecutable("xclip").isEmpty() ||
        QStandardPaths::findExecutable("soffice").isEmpty())
      QV_PEER_MISSING() << "xvfb-run, xclip or soffice is not installed";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kWpPeerChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // The X client library keeps its own allocations for the process's life.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(xvfbRun, {"-a", QCoreApplication::applicationFilePath(),
                          "--gtest_filter=ClipboardPeerFixture.*"});
    ASSERT_TRUE(child.waitForFinished(300000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return;
  }
  story->InsertPlainText(0, u"Keep Copied words here");
  control.View().Print();
  control.Model().GetSelection()->SetInterval(5, 17);
  CopySelectionCommand(&control).Execute();
  SpinTheEventLoop(200);

  // The RTF on the clipboard, converted by LibreOffice.
  test::TempDir folder;
  const QByteArray rtf =
      RunBesideTheEventLoop("xclip", {"-selection", "clipboard", "-t", "text/rtf", "-o"});
  ASSERT_TRUE(rtf.startsWith("{\\rtf")) << rtf.left(200).toStdString();
  const String rtfFile = folder.Write(u"copy.rtf", std::string(rtf.constData(), rtf.size()));
  QProcess soffice;
  soffice.start(
      "soffice",
      {"--headless",
       "-env:UserInstallation=file://" + QString::fromStdString(core::U8(folder.File(u"profile"))),
       "--convert-to", "txt:Text", "--outdir", QString::fromStdString(core::U8(folder.Path())),
       QString::fromStdString(core::U8(rtfFile))});
  ASSERT_TRUE(soffice.waitForFinished(180000));
  const std::string text = test::ReadFile(folder.File(u"copy.txt"));
  EXPECT_NE(text.find("Copied words"), std::string::npos) << text;
  EXPECT_EQ(text.find("Keep"), std::string::npos) << text;

  // RTF another program owns pastes with its text.
  PutWithXclip("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 from xclip}");
  PasteAtEnd();
  EXPECT_NE(Text().find(u"from xclip"), String::npos);

  // A PNG picture and a URI list naming a picture file paste as pictures.
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  PutWithXclip("image/png", png);
  PasteAtEnd();
  EXPECT_EQ(Pictures(), 1);
  const String picture = folder.Write(u"red picture.png", std::string(png.constData(), png.size()));
  PutWithXclip("text/uri-list",
               QByteArray("file://") +
                   QByteArray::fromStdString(core::U8(folder.Path())).replace(" ", "%20") +
                   "/red%20picture.png\r\n");
  PasteAtEnd();
  EXPECT_EQ(Pictures(), 2);
  (void)picture;
}

}  // namespace
}  // namespace qv::wp
