// Helpers of the calendar tests: dates, storages with events and the Python peers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::cal::test {

inline double Date(int y, int m, int d, int h = 0, int n = 0) {
  return core::EncodeDate(y, m, d) + core::EncodeTime(h, n, 0, 0);
}

// A posted plain event.
inline SchedulerEvent* AddEvent(CustomSchedulerStorage& storage, double start, double finish,
                                StringView caption = u"") {
  SchedulerEvent* e = storage.createEvent();
  e->SetStart(start);
  e->SetFinish(finish);
  e->SetCaption(caption);
  e->Post();
  return e;
}

// Runs a Python script with the interpreter that has `module` (Debian's python3 first):
// false when none has it; a failing script fails the test with its output.
inline bool RunPython(const std::string& module, const std::string& script, std::string& output) {
  qv::test::TempDir dir;
  const core::String path = dir.Write(u"peer.py", script);
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    std::string probe;
    if (qv::test::RunProgram({python, "-c", "import " + module}, probe) != 0) continue;
    const int status = qv::test::RunProgram({python, core::U8(path)}, output);
    EXPECT_EQ(status, 0) << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    return status == 0;
  }
  return false;
}

}  // namespace qv::cal::test
