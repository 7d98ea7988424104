// The font configuration loaded ahead on a thread of its own while other threads ask for it
// again and measure: each measure waits for the one loading and gets the font's metrics; a
// process that ends without measuring does not wait for it. A program of its own, so that
// nothing has loaded the configuration before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fonts/font_metrics.h"
#include "platform/threading/task_dispatcher.h"

namespace qv::platform::fonts {
namespace {

TEST(FontMetricsAheadTest, MeasuresWaitForTheConfigurationLoadingAhead) {
  PrepareFontMetrics();
  constexpr size_t kThreads = 6;
  std::array<FontMetrics, kThreads> metrics;
  std::array<bool, kThreads> found{};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      PrepareFontMetrics();
      found[i] = GetFontMetrics(FontDescription{u"Calibri", 11}, metrics[i]);
    });
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < kThreads; ++i) {
    ASSERT_TRUE(found[i]) << i;
    EXPECT_EQ(metrics[i].Ascent, 14) << i;  // Carlito's Windows metrics, as Calibri's
    EXPECT_EQ(metrics[i].Descent, 4) << i;
  }
  PrepareFontMetrics();  // loaded: nothing more starts
  FontMetrics again;
  ASSERT_TRUE(GetFontMetrics(FontDescription{u"Calibri", 11}, again));
  EXPECT_EQ(again.Height(), 18);
}

// Where the dispatcher's workers meet: each waits there until all have come.
struct MeetingPoint {
  std::mutex mutex;
  std::condition_variable allCame;
  int arrived = 0;
};

// Waits on its worker until every worker of the dispatcher runs one of these. A worker that
// never comes (held by the loading) keeps the others waiting: the dispatcher does not get
// idle, which the test's own limit tells.
class Meeting : public threading::ITask {
 public:
  Meeting(MeetingPoint& point, int workers) : point_(point), workers_(workers) {}
  threading::TaskCompletedStatus Run(const threading::TaskCancelCallback&) override {
    std::unique_lock<std::mutex> lock(point_.mutex);
    if (++point_.arrived == workers_) point_.allCame.notify_all();
    point_.allCame.wait(lock, [this] { return point_.arrived >= workers_; });
    return threading::TaskCompletedStatus::Success;
  }
  void OnComplete(threading::TaskCompletedStatus) override {}

 private:
  MeetingPoint& point_;
  const int workers_;
};

// A configuration file that is a pipe nobody writes to: its loading never ends. It holds
// none of the dispatcher's workers, nor the exit.
TEST(FontMetricsAheadTest, TheProcessEndsWithoutWaitingForALoadingNothingNeeded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("qv-fonts-pipe-" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        alarm(20);  // an exit held by the loading fails instead of hanging
        setenv("FONTCONFIG_FILE", fifo.c_str(), 1);
        PrepareFontMetrics();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto& dispatcher = threading::TaskDispatcher::Instance();
        const int workers = dispatcher.ThreadCount();
        MeetingPoint point;
        for (int i = 0; i < workers; ++i)
          dispatcher.RunDetached(std::make_shared<Meeting>(point, workers));
        if (!dispatcher.WaitIdle(std::chrono::seconds(15))) std::_Exit(2);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace qv::platform::fonts
