// The font configuration loaded ahead on a thread of its own while other threads ask for it
// again and measure: each measure waits for the one loading and gets the font's metrics. A
// program of its own, so that nothing has loaded the configuration before.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "platform/fonts/font_metrics.h"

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

}  // namespace
}  // namespace qv::platform::fonts
