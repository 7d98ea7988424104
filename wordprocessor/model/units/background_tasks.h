// The background task service through which engine parts run work off the UI thread.
#pragma once

#include <memory>

#include "platform/threading/task_dispatcher.h"

namespace qv::wp {

using ITask = platform::threading::ITask;
using TaskCompletedStatus = platform::threading::TaskCompletedStatus;
using TaskCancelCallback = platform::threading::TaskCancelCallback;

// Registered in a document's service container by the editor control.
class IThreadPoolService {
 public:
  virtual ~IThreadPoolService() = default;
  // Returns at once; the task runs on a worker thread and must synchronise its own
  // access to the model. Its completion comes back on the UI thread when the task was
  // handed over from there.
  virtual void AddTask(std::shared_ptr<ITask> task) = 0;
};

// Hands tasks to the process-wide task dispatcher.
class BackgroundTaskController : public IThreadPoolService {
 public:
  void AddTask(std::shared_ptr<ITask> task) override;
};

}  // namespace qv::wp
