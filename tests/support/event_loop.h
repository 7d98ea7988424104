// Running the event loop until a condition holds, for tests of work that arrives through it
// (the web engine's, timers, work posted to the UI thread).
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace qv::test {

// Runs the event loop until `done` holds (checked every `pollMs` milliseconds) or `timeoutMs`
// have passed; whether it held.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000,
                           int pollMs = 5) {
  if (done()) return true;
  bool met = false;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!met && done()) {
      met = true;
      loop.quit();
    }
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  poll.start(pollMs);
  loop.exec();
  return met;
}

}  // namespace qv::test
