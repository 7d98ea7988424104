// The default timer factory and the manually advanced clock.
#include "pdf/viewer/viewer_timer.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace qv::pdf {

namespace {

// Supplies the viewer's default timer factory and a clock whose timers fire only while Advance
// runs. The factory lives in one slot behind a mutex; while it is empty, callers get timers that
// keep their settings but never fire. Manual timers and their clock hold raw pointers to each
// other: a timer enters and leaves the clock's list with its own lifetime, and a dying clock
// detaches the timers left, so either may go first. A factory obtained from a clock captures it
// and must not be called after it is gone.
class SilentViewerTimer : public IViewerTimer {
 public:
  int32_t Interval() const override { return interval_; }
  void SetInterval(int32_t milliseconds) override { interval_ = milliseconds; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  int32_t interval_ = 1000;
  bool enabled_ = false;
};

std::mutex& DefaultFactoryLock() {
  static std::mutex lock;
  return lock;
}

ViewerTimerFactory& DefaultFactorySlot() {
  static ViewerTimerFactory factory;
  return factory;
}

}  // namespace

void SetDefaultViewerTimerFactory(ViewerTimerFactory factory) {
  std::lock_guard lock(DefaultFactoryLock());
  DefaultFactorySlot() = std::move(factory);
}

ViewerTimerFactory DefaultViewerTimerFactory() {
  std::lock_guard lock(DefaultFactoryLock());
  // Returns a copy, so the caller runs the factory outside the lock.
  if (DefaultFactorySlot()) return DefaultFactorySlot();
  return [] { return std::make_unique<SilentViewerTimer>(); };
}

class ManualTimer : public IViewerTimer {
 public:
  explicit ManualTimer(ManualTimerClock* clock) : clock_(clock) { clock_->timers_.push_back(this); }
  ~ManualTimer() override {
    if (clock_) std::erase(clock_->timers_, this);
  }
  int32_t Interval() const override { return interval_; }
  void SetInterval(int32_t milliseconds) override {
    // An interval of 0 would never move the due time past the target, and Advance would loop
    // forever.
    interval_ = std::max(1, milliseconds);
    if (enabled_) Restart();
  }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled_) Restart();
  }

  void Detach() { clock_ = nullptr; }
  int64_t Due() const { return due_; }
  // Counts from the due time, not from now: at an interval of 100, Advance(250) from 0 fires at
  // 100 and 200 and leaves 300 due.
  void Fired() { due_ += interval_; }

 private:
  void Restart() { due_ = (clock_ ? clock_->Now() : 0) + interval_; }

  ManualTimerClock* clock_;
  int32_t interval_ = 1000;
  bool enabled_ = false;
  int64_t due_ = 0;
};

ManualTimerClock::~ManualTimerClock() {
  for (ManualTimer* timer : timers_) timer->Detach();
}

std::unique_ptr<IViewerTimer> ManualTimerClock::CreateTimer() {
  return std::make_unique<ManualTimer>(this);
}

ViewerTimerFactory ManualTimerClock::Factory() {
  return [this] { return CreateTimer(); };
}

void ManualTimerClock::Advance(int64_t milliseconds) {
  const int64_t target = now_ + std::max<int64_t>(0, milliseconds);
  for (;;) {
    ManualTimer* next = nullptr;
    for (ManualTimer* timer : timers_)
      if (timer->Enabled() && timer->Due() <= target && (!next || timer->Due() < next->Due()))
        next = timer;
    if (!next) break;
    now_ = std::max(now_, next->Due());
    // Must precede the handler, which may restart the timer with a due time of its own or free it.
    next->Fired();
    ++ticks_;
    // The handler may free the timer or others; the list is searched again afterwards.
    if (next->OnTimer) {
      // The copy keeps the function alive if the handler destroys the timer that holds it.
      auto handler = next->OnTimer;
      handler();
    }
  }
  now_ = target;
}

}  // namespace qv::pdf
