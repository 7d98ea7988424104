// A test program whose one case never ends, with a second thread waiting beside it: what
// time_limit_test runs to see a program stop itself at its limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

TEST(TimeLimitHang, WaitsForever) {
  std::thread waiter([] {
    for (;;) pause();
  });
  waiter.detach();
  for (;;) pause();
}
