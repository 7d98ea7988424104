// A thread pool of our own that runs tasks off the user-interface thread and hands
// their completion back to the thread that handed them over.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace qv::platform::threading {

enum class TaskCompletedStatus { Success, Fail, Cancelled };

// Answers true when the running task is to stop.
using TaskCancelCallback = std::function<bool()>;

// One unit of background work; shared by whoever made it and the dispatcher.
class ITask {
 public:
  virtual ~ITask() = default;
  // Runs on a worker thread. Asks `isCancelled` between its steps and answers how it
  // ended; an exception counts as Fail and is reported (fault_report.h) to the fault owner
  // of the thread that queued the task, as is one that OnComplete raises.
  virtual TaskCompletedStatus Run(const TaskCancelCallback& isCancelled) = 0;
  // Runs after Run with its answer: on the UI thread (PostToUiThread) when the task was
  // handed over from the UI thread, otherwise on the worker right after Run.
  virtual void OnComplete(TaskCompletedStatus status) = 0;
};

// Runs tasks on its worker threads in the order they arrive. Cancelling is cooperative:
// a cancelled task still runs (its cancel query answers true from then on), so it can
// end cleanly and report Cancelled; a task cancelled before it started sees true at
// once. Destroying the dispatcher cancels every task and waits for the workers.
class TaskDispatcher {
 public:
  // threadCount 0: one worker per processor the process may run on (AvailableProcessorCount),
  // at least 2 and at most 8.
  explicit TaskDispatcher(int threadCount = 0);
  ~TaskDispatcher();
  TaskDispatcher(const TaskDispatcher&) = delete;
  TaskDispatcher& operator=(const TaskDispatcher&) = delete;

  // Queues the task and returns at once. A null task is ignored.
  void Run(std::shared_ptr<ITask> task);
  // Queues the task like Run; a completion posted to the UI thread is posted on behalf of
  // `completionOwner`, so the owner can withdraw it (RemoveUiThreadWork) before it goes.
  void Run(std::shared_ptr<ITask> task, const void* completionOwner);
  // Queues the task like Run, but its completion runs on the worker right after Run
  // whichever thread queued it (for callers that wait for the task themselves).
  void RunDetached(std::shared_ptr<ITask> task);
  // Cancels a queued or running task; false when the dispatcher does not hold it.
  bool Cancel(const ITask* task);
  void CancelAll();
  // Waits until no task is queued or running; false when `timeout` passed first.
  // Completions posted to the UI thread are not waited for.
  bool WaitIdle(std::chrono::milliseconds timeout);
  int ThreadCount() const;

  // The process-wide dispatcher, started on first use and never destroyed (its
  // workers end with the process).
  static TaskDispatcher& Instance();

 private:
  struct Impl;
  void Queue(std::shared_ptr<ITask> task, bool completeOnUiThread, const void* owner);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::threading
