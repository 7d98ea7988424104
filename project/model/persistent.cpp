// The persistent base: update nesting, reset and copy.
#include "project/model/persistent.h"

namespace qv::prj {

// Changes funnel into Changed, which advances the shared model generation even while updates are
// open but calls PropagateChange only when IsLocked is false. Reset and Assign hold one update
// level around their work, and on an exception they close it through EndUpdate before rethrowing,
// so the count stays balanced.
GanttControlPersistent::~GanttControlPersistent() = default;

void GanttControlPersistent::EndUpdate() {
  --lockCount_;
  Changed();
}

void GanttControlPersistent::Changed() {
  TouchModel();
  if (!IsLocked()) PropagateChange();
}

void GanttControlPersistent::Reset() {
  BeginUpdate();
  try {
    if (beforeResetHandlers_) beforeResetHandlers_->Invoke(this);
    DoReset();
    if (afterResetHandlers_) afterResetHandlers_->Invoke(this);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void GanttControlPersistent::Assign(const GanttControlPersistent* source) {
  if (!source) {
    Reset();
    return;
  }
  BeginUpdate();
  try {
    AssignContent(*source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

GanttControlPersistent::NotifyEvent& GanttControlPersistent::AfterResetHandlers() {
  if (!afterResetHandlers_) afterResetHandlers_ = std::make_unique<NotifyEvent>();
  return *afterResetHandlers_;
}

GanttControlPersistent::NotifyEvent& GanttControlPersistent::BeforeResetHandlers() {
  if (!beforeResetHandlers_) beforeResetHandlers_ = std::make_unique<NotifyEvent>();
  return *beforeResetHandlers_;
}

void GanttControlPersistent::AssignContent(const GanttControlPersistent&) {}

void GanttControlPersistent::AfterConstruction() {
  // This outer level keeps the count above zero when Reset ends its own: 0, 1, 2, then 1 at its
  // EndUpdate; CancelUpdate then drops it to 0 silently.
  BeginUpdate();
  try {
    Reset();
  } catch (...) {
    CancelUpdate();
    throw;
  }
  CancelUpdate();
  AfterConstructed();
}

}  // namespace qv::prj
