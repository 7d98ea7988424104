// A group of tasks run on the dispatcher's workers and waited for together.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace qv::platform::threading {

class TaskDispatcher;

// Tasks are added, then run together; Wait blocks until every task has run. The
// waiting caller runs the group's tasks that no worker has taken yet itself, so a
// group waited for on a worker thread (or while every worker is busy) cannot
// deadlock. Tasks may run on several threads at once.
class TaskGroup {
 public:
  // Runs on the process-wide dispatcher unless another is given.
  TaskGroup();
  explicit TaskGroup(TaskDispatcher& dispatcher);
  // Waits for the tasks already run (their exceptions are dropped).
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Adds a task; it starts with the next Run.
  void Add(std::function<void()> task);
  // Hands the tasks added since the last Run to the workers and returns at once.
  void Run();
  // Waits until every task run so far has finished, running waiting ones on the
  // caller. The first exception a task raised is rethrown here; the other tasks still
  // run to their end.
  void Wait();

  // The queue the group shares with the workers that run its tasks.
  struct State;

 private:
  TaskDispatcher& dispatcher_;
  std::shared_ptr<State> state_;
  std::vector<std::function<void()>> added_;
};

}  // namespace qv::platform::threading
