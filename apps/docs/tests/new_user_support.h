// What the Docs new-user tests share: running the test program again on a virtual display,
// LibreOffice headless with a profile of its own, and turning the event loop meanwhile.
#pragma once

#include <QStringList>
#include <initializer_list>
#include <string>

namespace qv::test {
class TempDir;
}

namespace qv::platform::ui {
struct Snapshot;
}

namespace qv::apps::docs {

// The first of the programs that is not installed; empty when all are.
std::string MissingProgram(std::initializer_list<const char*> programs);

// The test program run again under xvfb-run (a 1280 x 1024 screen, Qt's X platform, no
// leak report: the X client library keeps its allocations for the process's life) with
// `childVariable` set and only the tests `filter` names. Exit code -1 when it did not end
// within ten minutes.
struct NewUserChild {
  int exitCode = -1;
  std::string output;
};
NewUserChild RunUnderXvfb(const char* childVariable, const char* filter);

// Handles the window system's events for the time given.
void SpinEventLoop(int milliseconds);

// The number of distinct colours (alpha ignored) in the picture, counted up to `limit`: a
// drawn page has more than two, a blank or failed one a single flat colour.
int DistinctColours(const platform::ui::Snapshot& shot, int limit);

// Runs soffice headless with a profile in the folder, the event loop turning meanwhile;
// true when it ended well.
bool RunSoffice(const test::TempDir& folder, const QStringList& arguments);

}  // namespace qv::apps::docs
