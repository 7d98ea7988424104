// Peer programs run by the tests: the environment they are given, and a program that
// overruns its time, stopped with what it started.
#include "tests/support/run_program.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "core/environment.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

TEST(RunProgram, TheGivenVariablesReplaceTheInheritedOnes) {
  struct Case {
    const char* entry;
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"QV_RUN_PROGRAM_PROBE=given", "printf %s \"$QV_RUN_PROGRAM_PROBE\"", "given"},
      {"HOME=/elsewhere", "printf '%s %s' \"$HOME\" \"$(env | grep -c '^HOME=')\"", "/elsewhere 1"},
      {"QV_RUN_PROGRAM_EMPTY=", "printf '[%s]' \"${QV_RUN_PROGRAM_EMPTY-unset}\"", "[]"},
  };
  for (const Case& c : cases) {
    std::string output;
    qv::test::ProgramOptions options;
    options.Environment = {c.entry};
    EXPECT_EQ(qv::test::RunProgram({"sh", "-c", c.script}, output, options), 0) << output;
    EXPECT_EQ(output, c.expected) << c.entry;
  }
}

// A test's variable reaches the suite's own code and the programs the test starts, and
// leaves the process's environment alone; it is restored, also where scopes nest.
TEST(ScopedEnv, GivesTheCodeAndTheProgramsStartedTheValueButNotTheProcess) {
  const auto child = [](const char* script) {
    std::string output;
    EXPECT_EQ(qv::test::RunProgram({"sh", "-c", script}, output), 0) << output;
    return output;
  };
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  {
    const qv::test::ScopedEnv probe("QV_SCOPED_ENV_PROBE", "outer");
    EXPECT_EQ(qv::core::EnvironmentVariable("QV_SCOPED_ENV_PROBE"), "outer");
    EXPECT_EQ(std::getenv("QV_SCOPED_ENV_PROBE"), nullptr);
    {
      const qv::test::ScopedEnv inner("QV_SCOPED_ENV_PROBE", "inner");
      const qv::test::ScopedEnv noHome("HOME", nullptr);
      EXPECT_EQ(qv::core::EnvironmentVariable("QV_SCOPED_ENV_PROBE"), "inner");
      EXPECT_EQ(qv::core::EnvironmentVariable("HOME"), std::nullopt);
      EXPECT_STREQ(std::getenv("HOME"), home);
      EXPECT_EQ(child("printf '%s %s' \"$QV_SCOPED_ENV_PROBE\" \"${HOME-unset}\""), "inner unset");
      // A variable given to the program itself wins.
      qv::test::ProgramOptions options;
      options.Environment = {"QV_SCOPED_ENV_PROBE=given"};
      std::string output;
      EXPECT_EQ(
          qv::test::RunProgram({"sh", "-c", "printf %s \"$QV_SCOPED_ENV_PROBE\""}, output, options),
          0);
      EXPECT_EQ(output, "given");
    }
    EXPECT_EQ(qv::core::EnvironmentVariable("QV_SCOPED_ENV_PROBE"), "outer");
    EXPECT_EQ(qv::core::EnvironmentVariable("HOME"), home);
  }
  EXPECT_EQ(qv::core::EnvironmentVariable("QV_SCOPED_ENV_PROBE"), std::nullopt);
  EXPECT_EQ(child("printf '%s' \"${QV_SCOPED_ENV_PROBE-unset}\""), "unset");
}

// True once the process has ended (gone, or a zombie waiting for its parent).
bool ProcessEnded(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(RunProgram, AProgramPastItsTimeIsStoppedWithItsGroupAndFailsTheTest) {
  const qv::test::TempDir dir;
  const std::string pidFile = qv::core::U8(dir.File(u"background.pid"));
  std::string output;
  qv::test::ProgramOptions options;
  options.TimeoutSeconds = 1;
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(
      status = qv::test::RunProgram(
          {"sh", "-c", "sleep 60 & echo $! > '" + pidFile + "'; sleep 60"}, output, options),
      "sh did not finish within 1 s");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(status, -1);
  EXPECT_NE(output.find("did not finish within 1 s"), std::string::npos) << output;
  std::string background;
  std::ifstream(pidFile) >> background;
  ASSERT_FALSE(background.empty());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!ProcessEnded(background) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(ProcessEnded(background)) << "the program's background child still runs";
}

// Output that ends before the program does, and a program that exits while what it left
// running still holds its output: both are held to the time and fail the test.
TEST(RunProgram, TheTimeCoversTheExitAndOutputHeldOpenPastIt) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"exec >/dev/null 2>&1; sleep 60", "sh did not finish within 1 s"},
      {"sleep 60 & echo started; exit 0", "sh exited, but what it left running still held"},
  };
  for (const Case& c : cases) {
    std::string output;
    qv::test::ProgramOptions options;
    options.TimeoutSeconds = 1;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(status = qv::test::RunProgram({"sh", "-c", c.script}, output, options),
                            c.message);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << c.script;
    EXPECT_EQ(status, -1) << c.script;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}

}  // namespace
