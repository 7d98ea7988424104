/*
 * Checks message delivery through a chain of hooks and the ticking of a timer. Hooks run in the
 * order they were added until one returns true, and the Result set by then is what SendMessage
 * returns. The timer test pumps ProcessEvents itself, with a deadline so that a silent timer can't
 * hang it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ui/application.h"
#include "platform/ui/message_window.h"
#include "platform/ui/services/timer.h"

namespace qv::platform::ui {
namespace {

TEST(MessageWindow, HooksSeeMessagesInOrderUntilOneHandlesIt) {
  MessageWindow& w = ApplicationMessageWindow();
  EXPECT_NE(w.Handle(), 0u);
  std::string log;
  // Declared ahead of the first hook, whose lambda captures it by reference and reads the token
  // assigned later.
  MessageWindow::HookToken second = 0;
  const auto first = w.HookMainWindow([&](WindowMessage& m) {
    log += "1";
    EXPECT_EQ(m.Window, w.Handle());
    EXPECT_EQ(m.Message, WM_USER);
    w.UnhookMainWindow(second);  // removing a later hook while delivering skips it
    return false;
  });
  second = w.HookMainWindow([&](WindowMessage&) {
    log += "2";
    return true;
  });
  const auto third = w.HookMainWindow([&](WindowMessage& m) {
    log += "3";
    m.Result = 7;
    return true;
  });
  const auto fourth = w.HookMainWindow([&](WindowMessage&) {
    log += "4";
    return false;
  });
  EXPECT_EQ(w.SendMessage(WM_USER, 0, 0), 7);
  EXPECT_EQ(log, "13");
  // The window is the application's and the lambdas refer to this test's locals, so the three
  // hooks left must go.
  w.UnhookMainWindow(first);
  w.UnhookMainWindow(third);
  w.UnhookMainWindow(fourth);
  EXPECT_EQ(w.HookCount(), 0u);
  EXPECT_EQ(w.SendMessage(WM_USER, 0, 0), 0);
}

TEST(Timer, TicksWhileEnabled) {
  Timer t;
  t.SetInterval(10);
  int ticks = 0;
  t.OnTimer = [&] {
    if (++ticks == 3) t.SetEnabled(false);
  };
  t.SetEnabled(true);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (t.Enabled() && std::chrono::steady_clock::now() < end) {
    ProcessEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(ticks, 3);
  for (int i = 0; i < 10; ++i) ProcessEvents();
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace qv::platform::ui
