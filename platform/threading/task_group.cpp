// The task group: a shared queue that workers and the waiting caller take tasks from.
#include "platform/threading/task_group.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/threading/task_dispatcher.h"

namespace qv::platform::threading {

struct TaskGroup::State {
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<std::function<void()>> waiting;
  size_t unfinished = 0;
  std::exception_ptr error;

  // Runs one waiting task on the calling thread; false when none is waiting.
  bool RunOne() {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex);
      if (waiting.empty()) return false;
      task = std::move(waiting.front());
      waiting.pop_front();
    }
    std::exception_ptr failure;
    try {
      task();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex);
    if (failure && !error) error = failure;
    if (--unfinished == 0) finished.notify_all();
    return true;
  }
};

namespace {

// One worker's share of a group: whichever task is waiting when the worker gets to it
// (the caller may have run them all by then).
class GroupTask final : public ITask {
 public:
  explicit GroupTask(std::shared_ptr<TaskGroup::State> state) : state_(std::move(state)) {}
  TaskCompletedStatus Run(const TaskCancelCallback&) override {
    state_->RunOne();
    return TaskCompletedStatus::Success;
  }
  void OnComplete(TaskCompletedStatus) override {}

 private:
  std::shared_ptr<TaskGroup::State> state_;
};

}  // namespace

TaskGroup::TaskGroup() : TaskGroup(TaskDispatcher::Instance()) {}

TaskGroup::TaskGroup(TaskDispatcher& dispatcher)
    : dispatcher_(dispatcher), state_(std::make_shared<State>()) {}

TaskGroup::~TaskGroup() {
  try {
    Wait();
  } catch (...) {
    // A destructor reports nothing; Wait is where errors are seen.
  }
}

void TaskGroup::Add(std::function<void()> task) {
  if (task) added_.push_back(std::move(task));
}

void TaskGroup::Run() {
  const size_t count = added_.size();
  if (count == 0) return;
  {
    std::lock_guard lock(state_->mutex);
    for (auto& task : added_) state_->waiting.push_back(std::move(task));
    state_->unfinished += count;
  }
  added_.clear();
  for (size_t i = 0; i < count; ++i) dispatcher_.RunDetached(std::make_shared<GroupTask>(state_));
}

void TaskGroup::Wait() {
  while (state_->RunOne()) {
  }
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->unfinished == 0; });
  if (state_->error) std::rethrow_exception(std::exchange(state_->error, nullptr));
}

}  // namespace qv::platform::threading
