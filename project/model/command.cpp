// The command frame and the project-baseline stamp command.
#include "project/model/command.h"

#include "core/date_time.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/history_items.h"

namespace qv::prj {

GanttControlDataModel& GanttControlCommand::DataModel() const {
  return control_->DataModel();
}

bool GanttControlCommand::Enabled() const {
  return control_->IsEditable();
}

void GanttControlCommand::BeginUpdate() {
  control_->BeginUpdate();
}

void GanttControlCommand::EndUpdate() {
  control_->EndUpdate();
}

void GanttControlCommand::Execute() {
  if (!Enabled() || !Visible()) return;
  BeginUpdate();
  try {
    BeforeExecute();
    DoExecute();
    AfterExecute();
  } catch (...) {
    try {
      control_->History().CancelTransaction();
    } catch (...) {
      // The command's own failure is the one to report.
    }
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void GanttControlDataModelBaselineUpdateCommand::DoExecute() {
  GanttControlHistory& history = Control()->History();
  auto item =
      std::make_unique<GanttControlDataModelBaselineChangeCreatedHistoryItem>(&history, baseline_);
  item->SetNewValue(core::DateTimeNow());
  GanttControlHistoryItem* raw = item.get();
  history.AddItem(std::move(item));
  raw->Execute();
}

}  // namespace qv::prj
