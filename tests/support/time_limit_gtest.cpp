/*
 * Reports each GoogleTest test's start and end to NoteRunningCase, so that the time limit can name
 * the case that was running.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/time_limit.h"

namespace qv::test {
namespace {

class TimeLimitListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    NoteRunningCase((std::string(info.test_suite_name()) + "." + info.name()).c_str());
  }
  void OnTestEnd(const testing::TestInfo&) override { NoteRunningCase(nullptr); }
};

}  // namespace

void ArmTimeLimitForGoogleTest() {
  ArmTimeLimit();
  // GoogleTest owns the appended listener and deletes it.
  testing::UnitTest::GetInstance()->listeners().Append(new TimeLimitListener);
}

}  // namespace qv::test
