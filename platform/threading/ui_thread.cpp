// The UI-thread hand-over: a replaceable poster with a built-in queue behind it.
#include "platform/threading/ui_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qv::platform::threading {

namespace {
// Static initialisers run on the main thread before main().
const std::thread::id mainThread = std::this_thread::get_id();

struct UiState {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<UiWork> queue;
  UiPoster poster;
};

UiState& State() {
  static UiState state;
  return state;
}
}  // namespace

void PostToUiThread(UiWork work) {
  if (!work) return;
  UiState& s = State();
  UiPoster poster;
  {
    std::lock_guard lock(s.mutex);
    if (!s.poster) {
      s.queue.push_back(std::move(work));
      s.posted.notify_all();
      return;
    }
    poster = s.poster;
  }
  poster(std::move(work));
}

void SetUiThreadPoster(UiPoster poster) {
  UiState& s = State();
  std::deque<UiWork> pending;
  {
    std::lock_guard lock(s.mutex);
    s.poster = std::move(poster);
    if (s.poster) pending.swap(s.queue);
  }
  // Work queued before the toolkit came up goes to its loop, in order.
  for (auto& work : pending) PostToUiThread(std::move(work));
}

bool IsUiThread() {
  return std::this_thread::get_id() == mainThread;
}

int PumpUiThread(std::chrono::milliseconds wait) {
  UiState& s = State();
  std::deque<UiWork> batch;
  {
    std::unique_lock lock(s.mutex);
    if (s.queue.empty() && wait.count() > 0)
      s.posted.wait_for(lock, wait, [&] { return !s.queue.empty(); });
    batch.swap(s.queue);
  }
  int count = 0;
  while (!batch.empty()) {
    UiWork work = std::move(batch.front());
    batch.pop_front();
    try {
      work();
    } catch (...) {
      // What was not run yet stays first in line for the next call.
      std::lock_guard lock(s.mutex);
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) s.queue.push_front(std::move(*it));
      throw;
    }
    ++count;
  }
  return count;
}

}  // namespace qv::platform::threading
