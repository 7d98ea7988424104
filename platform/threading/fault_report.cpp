// The fault handler, the thread's fault owner, and the hand-over to the UI thread.
#include "platform/threading/fault_report.h"

#include <cstdio>
#include <iterator>
#include <mutex>
#include <utility>

#include "platform/threading/ui_thread.h"

namespace qv::platform::threading {

namespace {
thread_local const FaultScope* tFaultScope = nullptr;

struct FaultHandlerSlot {
  std::mutex mutex;
  FaultHandler handler;
};

FaultHandlerSlot& HandlerSlot() {
  static FaultHandlerSlot slot;
  return slot;
}

// Whether the fault was delivered already: a fault reported where it arose and raised on
// to the event dispatch (a layout that stopped on it, say) is the same exception again.
// The last few faults are kept (on the UI thread), which also ends them there.
bool DeliveredBefore(const std::exception_ptr& error) {
  static std::exception_ptr recent[8];
  static size_t next = 0;
  for (const std::exception_ptr& e : recent)
    if (e == error) return true;
  recent[next] = error;
  next = (next + 1) % std::size(recent);
  return false;
}

void DeliverFault(const void* owner, const std::exception_ptr& error) {
  if (DeliveredBefore(error)) return;
  FaultHandler handler;
  {
    FaultHandlerSlot& slot = HandlerSlot();
    std::lock_guard lock(slot.mutex);
    handler = slot.handler;
  }
  if (!handler) {
    std::fprintf(stderr, "QV Office: %s\n", FaultText(error).c_str());
    return;
  }
  try {
    handler(owner, error);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the handler is the last resort
  }
}
}  // namespace

FaultScope::FaultScope(const void* owner) : previous_(tFaultScope), owner_(owner) {
  tFaultScope = this;
}

FaultScope::FaultScope(const void* (*find)(const void* subject), const void* subject)
    : previous_(tFaultScope), find_(find), subject_(subject) {
  tFaultScope = this;
}

FaultScope::~FaultScope() {
  tFaultScope = previous_;
}

const void* FaultScope::Owner() const {
  if (find_) {
    owner_ = std::exchange(find_, nullptr)(subject_);
    if (!owner_ && previous_) owner_ = previous_->Owner();
  }
  return owner_;
}

const void* CurrentFaultOwner() {
  return tFaultScope ? tFaultScope->Owner() : nullptr;
}

void HandOverFaultScopes(const void* closing, const void* heir) {
  for (const FaultScope* s = tFaultScope; s; s = s->previous_)
    if (!s->find_ && s->owner_ == closing) s->owner_ = heir;
}

FaultHandler SetFaultHandler(FaultHandler handler) {
  FaultHandlerSlot& slot = HandlerSlot();
  std::lock_guard lock(slot.mutex);
  return std::exchange(slot.handler, std::move(handler));
}

void ReportFault(const void* owner, std::exception_ptr error) {
  if (!error) return;
  if (IsUiThread()) {
    DeliverFault(owner, error);
    return;
  }
  PostToUiThread([owner, error = std::move(error)] { DeliverFault(owner, error); });
}

std::thread StartWorkerThread(std::function<void()> body) {
  return std::thread([owner = CurrentFaultOwner(), body = std::move(body)] {
    const FaultScope scope(owner);
    std::exception_ptr error;
    try {
      body();
    } catch (...) {
      error = std::current_exception();
    }
    ReportFault(owner, std::move(error));
  });
}

std::string FaultText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "An unknown error occurred.";
  }
}

}  // namespace qv::platform::threading
