// The task dispatcher: a fixed set of worker threads over one queue.
#include "platform/threading/task_dispatcher.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/threading/fault_report.h"
#include "platform/threading/processor_count.h"
#include "platform/threading/ui_thread.h"

namespace qv::platform::threading {

// Named for the file, not anonymous: TaskDispatcher::Impl, a type with linkage, holds Jobs.
namespace task_dispatcher_jobs {
struct Job {
  // Shared with the caller and with any completion posted to the UI thread, so the task outlives
  // whichever of them lets go first.
  std::shared_ptr<ITask> Task;
  bool CompleteOnUiThread = false;
  // Read only when the completion goes to the UI thread; null posts it without an owner.
  const void* Owner = nullptr;
  // Whose work the task is (the fault owner where it was queued): its faults go there.
  const void* FaultOwner = nullptr;
  // Held by its own pointer rather than inside the job, so a cancel query that a task keeps stays
  // valid after the job is gone.
  std::shared_ptr<std::atomic<bool>> Cancelled = std::make_shared<std::atomic<bool>>(false);
};

// Called on the worker or from work posted to the UI thread. The scope makes tasks that the
// handler queues inherit the same fault owner.
void Complete(const std::shared_ptr<ITask>& task, TaskCompletedStatus status,
              const void* faultOwner) {
  const FaultScope scope(faultOwner);
  // A completion handler must not take the worker or the UI loop down with it.
  std::exception_ptr error;
  try {
    task->OnComplete(status);
  } catch (...) {
    error = std::current_exception();
  }
  ReportFault(faultOwner, std::move(error));
}
}  // namespace task_dispatcher_jobs

struct TaskDispatcher::Impl {
  // Guards `queue`, `running` and `stopping`. It is not held while a task runs, so a task may
  // itself queue or cancel work.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::shared_ptr<task_dispatcher_jobs::Job>> queue;
  // Jobs taken from the queue whose Execute has not returned, which lets Cancel still reach them
  // and WaitIdle wait for them.
  std::vector<std::shared_ptr<task_dispatcher_jobs::Job>> running;
  std::vector<std::thread> workers;
  bool stopping = false;

  void WorkerLoop() {
    for (;;) {
      std::shared_ptr<task_dispatcher_jobs::Job> job;
      {
        std::unique_lock lock(mutex);
        // A stop does not end the loop while jobs are left: the worker goes on taking them,
        // already cancelled, and returns only once the queue is empty.
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;  // stopping and drained
        job = std::move(queue.front());
        queue.pop_front();
        if (stopping) job->Cancelled->store(true);
        // Done under the same lock as the pop, so a job is always in one of the two lists and
        // WaitIdle cannot see both empty between them.
        running.push_back(job);
      }
      Execute(*job);
      {
        std::lock_guard lock(mutex);
        // The search is by job, not by task: a task queued twice has two jobs, and finishing one
        // leaves the other listed.
        running.erase(std::find(running.begin(), running.end(), job));
        if (queue.empty() && running.empty()) idle.notify_all();
      }
    }
  }

  // Cancels what is queued or running and joins every worker.
  void Stop() {
    {
      // Setting the flag under the mutex keeps a worker from missing the wake between testing its
      // predicate and going to sleep.
      std::lock_guard lock(mutex);
      stopping = true;
      for (auto& job : queue) job->Cancelled->store(true);
      for (auto& job : running) job->Cancelled->store(true);
    }
    wake.notify_all();
    // Joined without the mutex, which the workers need to finish. A task that ignores its cancel
    // query holds this up until it returns.
    for (auto& worker : workers) worker.join();
    workers.clear();
  }

  static void Execute(task_dispatcher_jobs::Job& job) {
    auto cancelled = job.Cancelled;
    const TaskCancelCallback isCancelled = [cancelled] { return cancelled->load(); };
    TaskCompletedStatus status;
    {
      // Tasks that Run queues from this worker read their fault owner from this scope.
      const FaultScope scope(job.FaultOwner);
      // The task fails, and its owner's window says why.
      std::exception_ptr error;
      try {
        status = job.Task->Run(isCancelled);
      } catch (...) {
        status = TaskCompletedStatus::Fail;
        error = std::current_exception();
      }
      ReportFault(job.FaultOwner, std::move(error));
    }
    if (job.CompleteOnUiThread) {
      // The work holds the task and its status by value, so it can still run after the job and the
      // dispatcher are gone.
      auto work = [task = job.Task, status, owner = job.FaultOwner] {
        task_dispatcher_jobs::Complete(task, status, owner);
      };
      if (job.Owner)
        PostToUiThread(job.Owner, std::move(work));
      else
        PostToUiThread(std::move(work));
    } else {
      // Still inside Execute, so the job counts as running and WaitIdle waits for this completion
      // too.
      task_dispatcher_jobs::Complete(job.Task, status, job.FaultOwner);
    }
  }
};

TaskDispatcher::TaskDispatcher(int threadCount) : impl_(std::make_unique<Impl>()) {
  // One processor gives 2 workers and sixteen give 8; a positive count from the caller is taken as
  // it is.
  if (threadCount <= 0) threadCount = std::clamp(AvailableProcessorCount(), 2, 8);
  impl_->workers.reserve(static_cast<size_t>(threadCount));
  try {
    for (int i = 0; i < threadCount; ++i)
      impl_->workers.emplace_back([this] { impl_->WorkerLoop(); });
  } catch (...) {
    // A worker that cannot start fails the dispatcher; the ones started are stopped first, as
    // a joinable thread must not be destroyed.
    impl_->Stop();
    throw;
  }
}

TaskDispatcher::~TaskDispatcher() {
  impl_->Stop();
}

void TaskDispatcher::Run(std::shared_ptr<ITask> task) {
  // The thread is asked here, in the caller, because on the worker the answer would no longer tell
  // who queued the task.
  Queue(std::move(task), IsUiThread(), nullptr);
}

void TaskDispatcher::Run(std::shared_ptr<ITask> task, const void* completionOwner) {
  Queue(std::move(task), IsUiThread(), completionOwner);
}

void TaskDispatcher::RunDetached(std::shared_ptr<ITask> task) {
  Queue(std::move(task), false, nullptr);
}

void TaskDispatcher::Queue(std::shared_ptr<ITask> task, bool completeOnUiThread,
                           const void* owner) {
  if (!task) return;
  auto job = std::make_shared<task_dispatcher_jobs::Job>();
  job->Task = std::move(task);
  job->CompleteOnUiThread = completeOnUiThread;
  job->Owner = owner;
  // Must be read on the queuing thread, whose scope may have ended by the time a worker takes the
  // job.
  job->FaultOwner = CurrentFaultOwner();
  {
    std::lock_guard lock(impl_->mutex);
    // A running task can still queue work during Stop; such a job is run before the workers leave,
    // but sees cancellation from its start.
    if (impl_->stopping) job->Cancelled->store(true);
    impl_->queue.push_back(std::move(job));
  }
  impl_->wake.notify_one();
}

bool TaskDispatcher::Cancel(const ITask* task) {
  std::lock_guard lock(impl_->mutex);
  bool found = false;
  // Marks every job that holds the task, so one queued twice is cancelled in both places.
  auto mark = [&](const std::shared_ptr<task_dispatcher_jobs::Job>& job) {
    if (job->Task.get() != task) return;
    job->Cancelled->store(true);
    found = true;
  };
  for (auto& job : impl_->queue) mark(job);
  for (auto& job : impl_->running) mark(job);
  return found;
}

void TaskDispatcher::CancelAll() {
  std::lock_guard lock(impl_->mutex);
  for (auto& job : impl_->queue) job->Cancelled->store(true);
  for (auto& job : impl_->running) job->Cancelled->store(true);
}

bool TaskDispatcher::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(impl_->mutex);
  // A completion that queues another task on the worker prolongs the wait, as its own job is still
  // listed when the new one arrives.
  return impl_->idle.wait_for(lock, timeout,
                              [&] { return impl_->queue.empty() && impl_->running.empty(); });
}

int TaskDispatcher::ThreadCount() const {
  return static_cast<int>(impl_->workers.size());
}

TaskDispatcher& TaskDispatcher::Instance() {
  static TaskDispatcher* instance = new TaskDispatcher();
  return *instance;
}

}  // namespace qv::platform::threading
