// Helpers of the command tests: a control whose plan starts on Monday 2024-01-01 08:00
// on the Standard calendar (08:00-12:00, 13:00-17:00, Monday to Friday), tasks and links
// made directly in the model, message boxes answered from a queue, and the plan's
// document text for comparing states.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "project/commands/task_calculators.h"
#include "project/commands/task_commands.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/tasks.h"
#include "../../model/tests/project_test_support.h"

namespace qv::prj::test {

inline constexpr const char16_t* kDay = u"PT8H0M0S";

class PlanControl : public GanttControlBase {
 public:
  PlanControl() {
    DataModel().Properties()->SetProjectStart(Mon(8));
    DataModel().Properties()->SetMarkNewTasksAsManuallyScheduled(false);
    SetMessageBoxHandler([this](GanttControlMessageKind kind, const core::String& text) {
      messages.emplace_back(kind, text);
      if (answers.empty()) return true;
      const bool answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  GanttControlTasks* Tasks() { return DataModel().Tasks(); }

  // An auto-scheduled task at level 1 (or `level`) with a start and duration and the
  // finish they give on the Standard calendar.
  GanttControlTask* AddTask(const char16_t* name, double start, core::StringView duration = kDay,
                            int32_t level = 1) {
    GanttControlTask* task = Tasks()->Append();
    task->SetName(name);
    task->SetManual(false);
    task->SetOutlineLevel(level);
    task->SetSummary(false);
    task->SetStart(start);
    task->SetDuration(core::String(duration));
    task->SetFinish(GanttControlDuration(duration).GetWorkFinish(start, task->RealCalendar(), 7));
    return task;
  }
  GanttControlTask* AddSummary(const char16_t* name, int32_t level = 1) {
    GanttControlTask* task = Tasks()->Append();
    task->SetName(name);
    task->SetManual(false);
    task->SetOutlineLevel(level);
    task->SetSummary(true);
    return task;
  }
  GanttControlTaskPredecessorLink* Link(
      GanttControlTask* successor, GanttControlTask* predecessor,
      GanttControlTaskPredecessorLinkType type = GanttControlTaskPredecessorLinkType::FS,
      int32_t lag = 0, DurationFormatCode format = 7) {
    GanttControlTaskPredecessorLink* link = successor->PredecessorLinks()->Append();
    link->SetPredecessorUID(predecessor->UID());
    link->SetType(type);
    link->SetLinkLag(lag);
    link->SetLagFormat(format);
    return link;
  }
  // Runs `step` inside one update of the control (one history entry).
  template <class Step>
  void InUpdate(Step&& step) {
    BeginUpdate();
    try {
      step();
    } catch (...) {
      History().CancelTransaction();
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  std::string Document() {
    core::MemoryStream stream;
    DataModel().SaveToStream(stream);
    return std::string(stream.Data().begin(), stream.Data().end());
  }

  std::deque<bool> answers;
  std::vector<std::pair<GanttControlMessageKind, core::String>> messages;
};

// Empty when the two documents are equal, else the first line that differs in each.
inline std::string DocumentDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  auto line = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
  return line(a) + " <> " + line(b);
}

}  // namespace qv::prj::test
