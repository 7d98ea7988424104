// Timers over QTimer.
#include "platform/ui/services/timer.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/threading/fault_report.h"
#include "platform/ui/services/handler_faults.h"

namespace qv::platform::ui {

struct Timer::Impl {
  QTimer timer;
  // Whose work the ticks are: the fault owner current when the timer was started.
  const void* faultOwner = nullptr;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {
  impl_->timer.setInterval(interval_);
  QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
    // Copy the handler: it may replace itself or disable the timer while it runs.
    if (auto handler = OnTimer) {
      const threading::FaultScope scope(impl_->faultOwner);
      RunHandler(handler);
    }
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
  if (enabled && QCoreApplication::instance()) {
    impl_->faultOwner = threading::CurrentFaultOwner();
    impl_->timer.start();
  } else
    impl_->timer.stop();
}

}  // namespace qv::platform::ui
