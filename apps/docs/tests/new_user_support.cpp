// The new-user tests' child process under xvfb-run and their LibreOffice runs.
#include "apps/docs/tests/new_user_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <set>

#include "core/strings.h"
#include "platform/ui/widget.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::docs {

std::string MissingProgram(std::initializer_list<const char*> programs) {
  for (const char* program : programs)
    if (QStandardPaths::findExecutable(program).isEmpty()) return program;
  return {};
}

// Blocks the caller until the child ends: events of this process are not handled meanwhile, unlike
// in RunSoffice.
NewUserChild RunUnderXvfb(const char* childVariable, const char* filter) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(childVariable, "1");
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  child.setProcessEnvironment(env);
  // Standard error joins standard output, so the single readAll below returns both in the order
  // written.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStandardPaths::findExecutable("xvfb-run"),
              {"-a", "-s", "-screen 0 1280x1024x24", QCoreApplication::applicationFilePath(),
               QString("--gtest_filter=") + filter});
  NewUserChild result;
  if (!child.waitForFinished(600000)) {
    child.kill();
    // After the kill this waits for the process to be gone, so its remaining output can be read
    // and QProcess is not destroyed while it runs.
    child.waitForFinished();
    result.output = "the test program did not end within ten minutes\n";
  } else {
    result.exitCode = child.exitCode();
  }
  // Appended, so after a timeout the message comes first and what the child had printed follows
  // it.
  result.output += child.readAll().toStdString();
  return result;
}

void SpinEventLoop(int milliseconds) {
  // One processEvents call returns as soon as no event is pending, so the clock decides when to
  // stop.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int DistinctColours(const platform::ui::Snapshot& shot, int limit) {
  std::set<uint32_t> colours;
  for (uint32_t pixel : shot.Pixels) {
    colours.insert(pixel & 0xFFFFFF);
    // Ends the scan early: with a limit of 3, a photo and a three-coloured picture both give 3.
    if (static_cast<int>(colours.size()) >= limit) break;
  }
  return static_cast<int>(colours.size());
}

bool RunSoffice(const test::TempDir& folder, const QStringList& arguments) {
  QProcess soffice;
  // With a profile of its own, soffice does not hand its arguments to an instance already running
  // on the user's profile.
  QStringList all = {"--headless", "-env:UserInstallation=file://" +
                                       QString::fromStdString(core::U8(folder.File(u"profile")))};
  all += arguments;
  soffice.start("soffice", all);
  if (!soffice.waitForStarted(10000)) return false;
  while (soffice.state() != QProcess::NotRunning) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    soffice.waitForFinished(50);
  }
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  return soffice.exitStatus() == QProcess::NormalExit && soffice.exitCode() == 0;
}

}  // namespace qv::apps::docs
