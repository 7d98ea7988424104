// The UI-thread hand-over: a replaceable poster with a built-in queue behind it.
#include "platform/threading/ui_thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::platform::threading {

namespace {
// Static initialisers run on the main thread before main().
const std::thread::id mainThread = std::this_thread::get_id();

struct UiState {
  std::mutex mutex;
  std::condition_variable posted;
  std::deque<UiWork> queue;
  UiPoster poster;
  // Work posted with an owner waits here (by posting order) until its turn comes; the
  // queue or the toolkit holds only a call that looks it up.
  std::map<uint64_t, std::pair<const void*, UiWork>> owned;
  uint64_t nextOwnedId = 0;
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

void PostToUiThread(const void* owner, UiWork work) {
  if (!work) return;
  UiState& s = State();
  uint64_t id = 0;
  {
    std::lock_guard lock(s.mutex);
    id = ++s.nextOwnedId;
    s.owned.emplace(id, std::make_pair(owner, std::move(work)));
  }
  PostToUiThread([id] {
    UiState& state = State();
    UiWork taken;
    {
      std::lock_guard lock(state.mutex);
      auto it = state.owned.find(id);
      if (it == state.owned.end()) return;  // withdrawn
      taken = std::move(it->second.second);
      state.owned.erase(it);
    }
    taken();
  });
}

int RemoveUiThreadWork(const void* owner) {
  UiState& s = State();
  std::vector<UiWork> withdrawn;  // destroyed outside the lock
  {
    std::lock_guard lock(s.mutex);
    for (auto it = s.owned.end(); it != s.owned.begin();) {
      --it;
      if (it->second.first != owner) continue;
      withdrawn.push_back(std::move(it->second.second));
      it = s.owned.erase(it);
    }
  }
  return static_cast<int>(withdrawn.size());
}

void RunInUiThread(const UiWork& work) {
  if (!work) return;
  if (IsUiThread()) {
    work();
    return;
  }
  // The waiter's state outlives the posted call even when the wait ends first.
  struct Rendezvous {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
  };
  auto rendezvous = std::make_shared<Rendezvous>();
  PostToUiThread([rendezvous, &work] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(rendezvous->mutex);
    rendezvous->error = error;
    rendezvous->finished = true;
    rendezvous->done.notify_all();
  });
  std::unique_lock lock(rendezvous->mutex);
  rendezvous->done.wait(lock, [&] { return rendezvous->finished; });
  if (rendezvous->error) std::rethrow_exception(rendezvous->error);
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
