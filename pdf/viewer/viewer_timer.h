// The timers the viewer runs on: an interface the host implements over its toolkit's
// timer, and timers on a clock that tests and tools advance by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::pdf {

// A timer that raises OnTimer on the user-interface thread every Interval milliseconds
// while it is enabled; enabling it, or a new interval while enabled, starts it anew.
class IViewerTimer {
 public:
  virtual ~IViewerTimer() = default;
  virtual int32_t Interval() const = 0;
  virtual void SetInterval(int32_t milliseconds) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  std::function<void()> OnTimer;
};

using ViewerTimerFactory = std::function<std::unique_ptr<IViewerTimer>()>;

// The factory a viewer made without one uses: set once by the host at start-up; until
// then timers never fire.
void SetDefaultViewerTimerFactory(ViewerTimerFactory factory);
ViewerTimerFactory DefaultViewerTimerFactory();

class ManualTimer;

// A clock of milliseconds that only moves when Advance is called; its timers fire during
// Advance, in the order they fall due (by creation order for the same moment).
class ManualTimerClock {
 public:
  ManualTimerClock() = default;
  ~ManualTimerClock();
  ManualTimerClock(const ManualTimerClock&) = delete;
  ManualTimerClock& operator=(const ManualTimerClock&) = delete;

  std::unique_ptr<IViewerTimer> CreateTimer();
  ViewerTimerFactory Factory();
  int64_t Now() const { return now_; }
  // Moves the clock on, firing every tick that falls due on the way.
  void Advance(int64_t milliseconds);
  // How often timers fired since the clock was made.
  int64_t Ticks() const { return ticks_; }

 private:
  friend class ManualTimer;
  std::vector<ManualTimer*> timers_;
  int64_t now_ = 0;
  int64_t ticks_ = 0;
};

}  // namespace qv::pdf
