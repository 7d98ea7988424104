// Faults: exceptions that escaped a worker's task or an event handler. They are handed to
// the one fault handler the user interface installs, which shows each in the window whose
// work raised it, so that one document's fault never ends the process.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace qv::platform::threading {

// Whose work runs on this thread: the key of the window that shows its faults (a host
// window), or null. Work handed on from a thread (a task queued, a worker started, work
// posted to the UI thread) carries the owner that was current when it was handed on.
class FaultScope {
 public:
  explicit FaultScope(const void* owner);
  // A scope whose owner is looked up only when it is first asked for (work handed on, a
  // fault), on this thread: `find(subject)`, or the enclosing scope's owner when that
  // answers null. The event dispatch opens one for every event, and most events neither
  // hand work on nor fail. The subject outlives the scope.
  FaultScope(const void* (*find)(const void* subject), const void* subject);
  ~FaultScope();
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;

  // The scope's owner, looked up now if it was not yet.
  const void* Owner() const;

 private:
  friend void HandOverFaultScopes(const void* closing, const void* heir);
  const FaultScope* previous_;
  // Filled on first use (scopes are declared const).
  mutable const void* owner_ = nullptr;
  mutable const void* (*find_)(const void* subject) = nullptr;
  const void* subject_ = nullptr;
};

// The owner of the innermost open scope on this thread; null outside any.
const void* CurrentFaultOwner();

// For a window that closes within work of its own on this thread (a click that closes it):
// the open scopes whose owner it was have `heir` (the window that held or opened it; null:
// none) as their owner from now on, so that what that work still hands on or fails with
// does not go to the window that is gone.
void HandOverFaultScopes(const void* closing, const void* heir);

// Runs on the UI thread with the owner the fault belongs to (null when none is known).
using FaultHandler = std::function<void(const void* owner, std::exception_ptr error)>;

// Installs the handler (the user interface's; empty: faults are written to the error
// output). Returns the handler it replaces.
FaultHandler SetFaultHandler(FaultHandler handler);

// Installs a handler for its lifetime and then puts back the one it replaced (a test that
// collects the faults its work reports), however the scope is left.
class ScopedFaultHandler {
 public:
  explicit ScopedFaultHandler(FaultHandler handler)
      : previous_(SetFaultHandler(std::move(handler))) {}
  ~ScopedFaultHandler() { SetFaultHandler(std::move(previous_)); }
  ScopedFaultHandler(const ScopedFaultHandler&) = delete;
  ScopedFaultHandler& operator=(const ScopedFaultHandler&) = delete;

 private:
  FaultHandler previous_;
};

// Hands a fault to the handler: at once on the UI thread, else posted to it. Callable from
// any thread; a handler that throws is ignored; a null error is no fault. A worker reports
// after its catch block, with the only reference it holds moved in: the exception then ends
// on the UI thread, never on the worker while the handler still reads it (the reference
// count lives in the C++ runtime, whose order the race checker cannot see).
void ReportFault(const void* owner, std::exception_ptr error);

// Starts a worker thread of its own: the body runs in the fault scope of the thread that
// starts it, and what escapes the body is reported as a fault of that owner instead of
// ending the process.
std::thread StartWorkerThread(std::function<void()> body);

// The exception's own text (what()), or a general one for an exception of another kind.
std::string FaultText(const std::exception_ptr& error);

}  // namespace qv::platform::threading
