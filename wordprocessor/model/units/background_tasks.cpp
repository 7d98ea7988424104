// The background task controller over the platform's dispatcher.
#include "wordprocessor/model/units/background_tasks.h"

namespace qv::wp {

void BackgroundTaskController::AddTask(std::shared_ptr<ITask> task) {
  platform::threading::TaskDispatcher::Instance().Run(std::move(task));
}

}  // namespace qv::wp
