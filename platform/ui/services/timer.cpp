// Timers over QTimer.
#include "platform/ui/services/timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv::platform::ui {

struct Timer::Impl {
  QTimer timer;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(interval_);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // Copy the handler: it may replace itself or disable the timer while it runs.
    if (auto handler = OnTimer) handler();
  });
}

Timer::~Timer() = default;

void Timer::SetInterval(int milliseconds) {
  interval_ = milliseconds < 0 ? 0 : milliseconds;
  impl_->timer.setInterval(interval_);
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // Without an application there is no event loop to run the timer.
  if (enabled && QCoreApplication::instance())
    impl_->timer.start();
  else
    impl_->timer.stop();
}

}  // namespace qv::platform::ui
