// Work handed to the user-interface thread. The toolkit layer (platform/ui) installs a
// poster backed by its event loop; without one, posted work waits in a queue that the
// UI thread runs with PumpUiThread (tests and programs without a user interface).
#pragma once

#include <chrono>
#include <functional>

namespace qv::platform::threading {

using UiWork = std::function<void()>;
using UiPoster = std::function<void(UiWork)>;

// Runs `work` on the UI thread later (never inside this call). Callable from any thread.
void PostToUiThread(UiWork work);

// The same on behalf of `owner`: until the work starts, RemoveUiThreadWork(owner) can
// withdraw it (an owner about to be destroyed withdraws what it queued).
void PostToUiThread(const void* owner, UiWork work);

// Withdraws every queued item of the owner that has not started, under the queue's lock,
// newest first; the number withdrawn. Callable from any thread.
int RemoveUiThreadWork(const void* owner);

// Runs `work` on the UI thread and waits until it has run: at once on the UI thread
// itself, otherwise posted. An exception it throws is thrown again here. The UI thread
// must be running its event loop (or PumpUiThread) meanwhile, or the caller waits.
void RunInUiThread(const UiWork& work);

// Installs the toolkit's poster; an empty poster returns to the built-in queue.
void SetUiThreadPoster(UiPoster poster);

// The UI thread is the program's main thread (the thread that started the process).
bool IsUiThread();

// Runs the work of the built-in queue on the calling thread (the UI thread), waiting up
// to `wait` for the first item when the queue is empty. Work posted while it runs waits
// for the next call. Returns the number of items run.
int PumpUiThread(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

}  // namespace qv::platform::threading
