// Multicast event: listeners are called in the order they were added.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qv::core {

// A list of listeners. Add returns a token that Remove takes (std::function has no
// equality); a listener added twice has two tokens and is called twice. Adding and
// removing are guarded by the event's own lock, so listeners may come and go from other
// threads. The list is copied on write: Invoke takes the current list without copying
// it, so raising an event costs no allocation, and a listener may add or remove
// listeners (itself included) while it runs without affecting the call in progress.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Token Add(Handler handler) {
    const Token token = NextToken();
    std::lock_guard lock(mutex_);
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    next->emplace_back(token, std::move(handler));
    listeners_ = std::move(next);
    return token;
  }

  // Removes the listener of `token`; an unknown token is ignored.
  void Remove(Token token) {
    std::lock_guard lock(mutex_);
    if (!listeners_) return;
    for (size_t i = 0; i < listeners_->size(); ++i) {
      if ((*listeners_)[i].first != token) continue;
      if (listeners_->size() == 1) {
        listeners_.reset();
      } else {
        auto next = std::make_shared<List>(*listeners_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        listeners_ = std::move(next);
      }
      return;
    }
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    listeners_.reset();
  }

  bool Empty() const {
    std::lock_guard lock(mutex_);
    return !listeners_ || listeners_->empty();
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return listeners_ ? listeners_->size() : 0;
  }

  // A new event holding the same listeners (with the same tokens); later changes to
  // either event do not reach the other.
  Event Clone() const { return Event(Snapshot()); }
  // Replaces this event's listeners by those of `other`.
  void Assign(const Event& other) {
    if (&other == this) return;
    auto list = other.Snapshot();
    std::lock_guard lock(mutex_);
    listeners_ = std::move(list);
  }

  void Invoke(Args... args) const {
    const auto snapshot = Snapshot();
    if (!snapshot) return;
    for (auto& entry : *snapshot) entry.second(args...);
  }

  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

 private:
  using List = std::vector<std::pair<Token, Handler>>;

  explicit Event(std::shared_ptr<const List> listeners) : listeners_(std::move(listeners)) {}

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(mutex_);
    return listeners_;
  }

  // Tokens are unique in the process: an event and its clone share the tokens of the
  // listeners they share, and listeners added later never clash.
  static Token NextToken() {
    static std::atomic<Token> last{0};
    return ++last;
  }

  mutable std::mutex mutex_;
  std::shared_ptr<const List> listeners_;
};

}  // namespace qv::core
