// A timer that raises its event on the UI thread at a fixed interval while enabled.
#pragma once

#include <functional>
#include <memory>

namespace qv::platform::ui {

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  // Milliseconds between ticks; a running timer restarts with the new interval.
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace qv::platform::ui
