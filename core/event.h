// Multicast event: listeners are called in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qv::core {

// A list of listeners. Add returns a token that Remove takes (std::function has no
// equality). Adding and removing are guarded by the event's own lock, so listeners may
// come and go from other threads; Invoke calls a snapshot of the list, so a listener
// may add or remove listeners (itself included) while it runs.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Add(Handler handler) {
    std::lock_guard lock(mutex_);
    const Token token = ++lastToken_;
    listeners_.emplace_back(token, std::move(handler));
    return token;
  }

  // Removes the listener of `token`; an unknown token is ignored.
  void Remove(Token token) {
    std::lock_guard lock(mutex_);
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->first == token) {
        listeners_.erase(it);
        return;
      }
    }
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return listeners_.empty();
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return listeners_.size();
  }

  void Invoke(Args... args) const {
    std::vector<std::pair<Token, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      if (listeners_.empty()) return;
      snapshot = listeners_;
    }
    for (auto& entry : snapshot) entry.second(args...);
  }

  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Token, Handler>> listeners_;
  Token lastToken_ = 0;
};

}  // namespace qv::core
