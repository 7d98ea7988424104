// The Duration cell command.
#include "project/commands/view_commands.h"

#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"

namespace qv::prj {

void GanttControlActivateViewHistoryItem::DoRedo() {
  view_->Control()->MakeViewActive(view_->ViewType());
}

void GanttControlActivateViewHistoryItem::DoUndo() {
  if (oldActiveView_) oldActiveView_->Control()->MakeViewActive(oldActiveView_->ViewType());
}

bool GanttControlActivateViewCommand::IsChecked() const {
  GanttControlView* view = GetView();
  return view && view->Active();
}

void GanttControlActivateViewCommand::DoExecute() {
  GanttControlView* view = GetView();
  if (!view || view->Active()) return;
  GanttControlView* old = Control()->ActiveView();
  auto item =
      std::make_unique<GanttControlActivateViewHistoryItem>(&Control()->History(), view, old);
  if (old) {
    RecordAndExecute(Control(), std::move(item));
  } else {
    item->Execute();  // the first activation, as the control is first shown, is not recorded
  }
}

void GanttControlActivateViewCommand::SetActiveView(GanttControlBase* control,
                                                    GanttControlViewType type) {
  switch (type) {
    case GanttControlViewType::None:
      return;
    case GanttControlViewType::ResourceSheet:
      GanttControlActivateResourceSheetViewCommand(control).Execute();
      return;
    case GanttControlViewType::Timeline:
      GanttControlActivateTimelineViewCommand(control).Execute();
      return;
    default:
      GanttControlActivateChartViewCommand(control).Execute();
      return;
  }
}

GanttControlChangeTaskDurationValueCommand::GanttControlChangeTaskDurationValueCommand(
    GanttControlBase* control, GanttControlTask* task, core::Variant newValue)
    : GanttControlChangeTaskPropertyCommand(control, task, std::move(newValue)) {
  const DurationFormatCode d = task->GetRealDurationFormat();
  const core::String text =
      newValue_.IsNull() ? core::String() : core::Trim(VariantToString(newValue_));
  if (text.empty()) {
    durationFormat_ = d;
    duration_ = core::Variant::Null();
    return;
  }
  const char16_t decimal = platform::text::UserDecimalSeparator();
  size_t end = 0;
  while (end < text.size() &&
         ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'-' || text[end] == decimal))
    ++end;
  DurationFormatCode f = DurationFormatFromUnitText(core::StringView(text).substr(end), d);
  if ((d == 21 && f == 7) || (d == 53 && f == 39)) f = d;
  durationFormat_ = f;
  double value = 0;
  if (!core::TryStrToFloat(core::StringView(text).substr(0, end), value, decimal)) value = 0;
  duration_ = GanttControlDuration(f, value).Duration();
  estimated_ = durationFormat_ >= 35 && durationFormat_ <= 53;
}

void GanttControlChangeTaskDurationValueCommand::BeforeExecute() {
  if (!task_->Manual() && duration_.IsNull()) duration_ = core::String(kDefaultDurationText);
  GanttControlChangeTaskPropertyCommand::BeforeExecute();
}

void GanttControlChangeTaskDurationValueCommand::ChangeValue() {
  GanttControlChangeTaskDurationFormatCommand(Control(), task_, durationFormat_).Execute();
  GanttControlChangeTaskDurationCommand(Control(), task_, duration_).Execute();
  GanttControlChangeTaskEstimatedCommand(Control(), task_, estimated_).Execute();
}

}  // namespace qv::prj
