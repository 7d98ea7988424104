#include "tests/support/time_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace {

// A program over its limit stops itself before ctest would, naming the case that ran and
// printing the stacks of both its threads.
TEST(TestTimeLimit, ProgramPastItsLimitNamesTheRunningCaseAndAborts) {
  const char* hang = std::getenv("QV_TIME_LIMIT_HANG");
  ASSERT_NE(hang, nullptr);
  // Six seconds less the five kept for the report: the program stops itself after one.
  qv::test::ProgramOptions options;
  options.Environment = {"QV_TEST_TIME_LIMIT=6"};
  const auto start = std::chrono::steady_clock::now();
  std::string output;
  const int status = qv::test::RunProgram({hang}, output, options);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(status, -1) << output;  // ended by a signal, not by an exit
  EXPECT_LT(seconds.count(), 6) << output;
  EXPECT_NE(output.find("ran into its time limit of 6 s"), std::string::npos) << output;
  EXPECT_NE(output.find("s: TimeLimitHang.WaitsForever\n"), std::string::npos) << output;
  // The stack of the case's own thread, and of the other one.
  EXPECT_NE(output.find("WaitsForever_Test::TestBody"), std::string::npos) << output;
  EXPECT_NE(output.find("--- thread "), std::string::npos) << output;
  EXPECT_NE(output.find("Aborting before ctest stops the program"), std::string::npos) << output;
}

}  // namespace
