// Task property commands: the generic pattern with its assigned bits and undo, the time
// bounds with the minimum-start correction, progress kept across duration changes, the
// duration format, percentages, milestones, summaries made manual, the composite copy
// and the Duration cell.
#include <gtest/gtest.h>

#include "commands_test_support.h"
#include "project/commands/task_baseline_commands.h"
#include "project/commands/task_structure_commands.h"
#include "project/commands/view_commands.h"
#include "project/model/exceptions.h"

namespace qv::prj {
namespace {

using test::Fri;
using test::Mon;
using test::SameMoment;
using test::Tue;
using test::Wed;
using V = GanttTaskAssignedValue;
using CT = GanttControlTaskConstraintType;

// Edits single tasks through property commands and compares the resulting dates, durations,
// percentages and assigned bits with values worked out by hand. Setters prepare the task without
// touching the history; a command then makes its change together with all that follows from it,
// such as a moved finish or a summary's percentage. Undo must bring back both the values and their
// bits. The dates rest on working days from 08:00 to 17:00 with 8 hours of work and on five-day
// weeks, and the optional last argument of a day helper counts weeks.
struct TaskCommandTest : ::testing::Test {
  test::PlanControl control;
  GanttControlHistory& history = control.History();
};

TEST_F(TaskCommandTest, GenericPropertyCommandAndUndo) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8));
  // The name is already "A", and a command that would change nothing is disabled.
  GanttControlChangeTaskNameCommand same(&control, task, u"A");
  EXPECT_FALSE(same.Enabled());

  // This task never had a name, so undo has to return it to "not assigned" rather than to an empty
  // name.
  GanttControlTask* unnamed = control.Tasks()->Append();
  unnamed->SetOutlineLevel(1);
  GanttControlChangeTaskNameCommand(&control, unnamed, u"B").Execute();
  EXPECT_EQ(unnamed->Name(), u"B");
  EXPECT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_FALSE(unnamed->IsValueAssigned(V::Name));
  history.Redo();
  EXPECT_EQ(unnamed->Name(), u"B");

  // A null value clears the bit and keeps the text; undo sets it again.
  GanttControlChangeTaskNameCommand(&control, task, core::Variant::Null()).Execute();
  EXPECT_FALSE(task->IsValueAssigned(V::Name));
  EXPECT_EQ(task->Name(), u"A");
  history.Undo();
  EXPECT_TRUE(task->IsValueAssigned(V::Name));
  EXPECT_EQ(task->Name(), u"A");
}

TEST_F(TaskCommandTest, ClearingStart) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8));
  task->SetActualStart(Mon(9));
  task->SetManualStart(Mon(9));
  // The task is automatically scheduled at this point, and its start cannot be cleared. The same
  // command works below once the task is manual.
  EXPECT_FALSE(GanttControlChangeTaskStartCommand(&control, task, core::Variant::Null()).Enabled());

  task->SetManual(true);
  // Taken after the switch to manual, which the setter made outside the history and the undo
  // therefore does not reverse.
  const std::string before = control.Document();
  // The start loses its bit but keeps its date. The duration, actual start and manual start lose
  // their bits with it, while the finish stays assigned.
  GanttControlChangeTaskStartCommand(&control, task, core::Variant::Null()).Execute();
  EXPECT_FALSE(task->IsValueAssigned(V::Start));
  EXPECT_TRUE(SameMoment(task->Start(), Mon(8)));
  EXPECT_FALSE(task->IsValueAssigned(V::Duration));
  EXPECT_TRUE(task->IsValueAssigned(V::Finish));
  EXPECT_FALSE(task->IsValueAssigned(V::ActualStart));
  EXPECT_FALSE(task->IsValueAssigned(V::ManualStart));
  history.Undo();
  // The values the edit only cleared come back with their bits.
  EXPECT_TRUE(task->IsValueAssigned(V::ActualStart));
  EXPECT_TRUE(task->IsValueAssigned(V::ManualStart));
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
}

TEST_F(TaskCommandTest, StartBeforeThePredecessorsIsCorrected) {
  GanttControlTask* a = control.AddTask(u"A", Mon(8), u"PT16H0M0S");
  GanttControlTask* b = control.AddTask(u"B", Wed(8));
  control.Link(b, a);
  // A takes 16 hours, Monday and Tuesday, so B cannot start before Wednesday 08:00. The start is
  // corrected to that moment, while the constraint keeps the Tuesday that was asked for.
  GanttControlChangeTaskStartCommand(&control, b, core::Variant::FromDate(Tue(8))).Execute();
  EXPECT_TRUE(SameMoment(b->Start(), Wed(8)));
  EXPECT_EQ(b->ConstraintType(), CT::StartNoEarlierThan);
  EXPECT_TRUE(SameMoment(b->ConstraintDate(), Tue(8)));

  // Friday lies after the earliest possible start and is taken as it is. The finish follows by the
  // one-day duration.
  GanttControlChangeTaskStartCommand(&control, b, core::Variant::FromDate(Fri(8))).Execute();
  EXPECT_TRUE(SameMoment(b->Start(), Fri(8)));
  EXPECT_TRUE(SameMoment(b->Finish(), Fri(17)));
  EXPECT_EQ(history.Count(), 2);  // each edit with all it caused is one entry
  // Returns to the corrected Wednesday left by the first edit, not to the Tuesday that was
  // entered.
  history.Undo();
  EXPECT_TRUE(SameMoment(b->Start(), Wed(8)));
  EXPECT_TRUE(SameMoment(b->Finish(), Wed(17)));
}

TEST_F(TaskCommandTest, StartOfATaskWithOnlyAFinish) {
  GanttControlTask* task = control.Tasks()->Append();
  task->SetOutlineLevel(1);
  task->SetManual(false);
  // The task has a finish but neither start nor duration, so there is no length to carry along
  // when the start is set.
  task->SetFinish(Mon(17));
  // The new start lies after the old finish on Monday. The task gets one day, 8 hours, and its
  // finish moves to Tuesday 17:00.
  GanttControlChangeTaskStartCommand(&control, task, core::Variant::FromDate(Tue(8))).Execute();
  EXPECT_TRUE(SameMoment(task->Start(), Tue(8)));
  EXPECT_TRUE(SameMoment(task->Finish(), Tue(17)));
  EXPECT_EQ(task->Duration(), u"PT8H0M0S");
}

TEST_F(TaskCommandTest, FinishBeforeStart) {
  GanttControlTask* automatic = control.AddTask(u"auto", Wed(8), u"PT16H0M0S");
  automatic->SetManual(false);
  // An automatic task keeps its duration and moves its start: 16 working hours back from Tuesday
  // 17:00 is Monday 08:00.
  GanttControlChangeTaskFinishCommand(&control, automatic, core::Variant::FromDate(Tue(17)))
      .Execute();
  EXPECT_TRUE(SameMoment(automatic->Start(), Mon(8)));
  EXPECT_EQ(automatic->Duration(), u"PT16H0M0S");

  GanttControlTask* manual = control.AddTask(u"manual", Wed(8), u"PT16H0M0S");
  manual->SetManual(true);
  // A manual task does not move back. Its start is pulled to the new finish, which leaves a
  // duration of zero and makes it a milestone.
  GanttControlChangeTaskFinishCommand(&control, manual, core::Variant::FromDate(Tue(17))).Execute();
  EXPECT_TRUE(SameMoment(manual->Start(), Tue(17)));
  EXPECT_TRUE(manual->Milestone());
  // Compares seconds, so the check does not depend on how a zero duration is written.
  EXPECT_EQ(GanttControlDuration(manual->Duration()).TotalSeconds(), 0);
}

TEST_F(TaskCommandTest, DurationChangeKeepsTheWorkDone) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8), u"PT80H0M0S");
  task->SetPercentComplete(50);
  task->SetPercentWorkComplete(50);
  task->SetActualDuration(u"PT40H0M0S");
  // Half of 80 hours is 40 hours done, and 40 of 160 hours is 25 percent. The new length is 20
  // working days, which ends on the Friday of the fourth week.
  GanttControlChangeTaskDurationCommand(&control, task, u"PT160H0M0S").Execute();
  EXPECT_EQ(task->PercentWorkComplete(), 25);
  EXPECT_EQ(task->PercentComplete(), 25);
  EXPECT_TRUE(SameMoment(task->Finish(), Fri(17, 0, 3)));
  // The stored 40 hours of actual duration are cleared by the edit rather than recalculated.
  EXPECT_FALSE(task->IsValueAssigned(V::ActualDuration));
  EXPECT_FALSE(task->Milestone());

  // With no duration left there is nothing to divide the work done by, so the task counts as
  // complete and becomes a milestone.
  GanttControlChangeTaskDurationCommand(&control, task, u"PT0H0M0S").Execute();
  EXPECT_EQ(task->PercentWorkComplete(), 100);
  EXPECT_TRUE(task->Milestone());
  EXPECT_TRUE(SameMoment(task->Finish(), task->Start()));
  history.Undo();
  // The second undo passes the first duration edit as well: back to 80 hours, ten working days,
  // which end on the Friday of the second week.
  history.Undo();
  EXPECT_EQ(task->PercentWorkComplete(), 50);
  EXPECT_TRUE(task->IsValueAssigned(V::ActualDuration));
  EXPECT_TRUE(SameMoment(task->Finish(), Fri(17, 0, 1)));
}

TEST_F(TaskCommandTest, DurationFormatMovesTheFinishAndSetsEstimated) {
  // As working time, 24 hours are three days, Monday to Wednesday. The format decides how the same
  // hours are laid on the calendar.
  GanttControlTask* task = control.AddTask(u"A", Mon(8), u"PT24H0M0S");
  task->SetDurationFormat(7);
  GanttControlChangeTaskDurationFormatCommand(&control, task, 8).Execute();
  // Elapsed: 24 hours of clock time.
  EXPECT_TRUE(SameMoment(task->Finish(), Tue(8)));
  EXPECT_FALSE(task->Estimated());
  // Format 39 counts working time again, so the finish returns to Wednesday 17:00, and it marks
  // the duration as estimated as well.
  GanttControlChangeTaskDurationFormatCommand(&control, task, 39).Execute();
  EXPECT_TRUE(task->Estimated());
  EXPECT_TRUE(SameMoment(task->Finish(), Wed(17)));
}

TEST_F(TaskCommandTest, PercentCompleteOfATaskAndOfASummary) {
  GanttControlTask* summary = control.AddSummary(u"S");
  GanttControlTask* a = control.AddTask(u"A", Mon(8), test::kDay, 2);
  GanttControlTask* b = control.AddTask(u"B", Tue(8), test::kDay, 2);
  GanttControlChangeTaskPercentCompleteCommand(&control, a, 40).Execute();
  EXPECT_EQ(a->PercentWorkComplete(), 40);
  // The subtasks are equally long, so 40 percent of one and nothing of the other make 20 percent
  // of the whole.
  EXPECT_EQ(summary->PercentComplete(), 20);
  EXPECT_EQ(summary->PercentWorkComplete(), 20);

  // Half of the two days is one day of work. It is handed out in row order, so A is filled to 100
  // percent and B gets nothing, instead of both getting 50.
  GanttControlChangeTaskPercentCompleteCommand(&control, summary, 50).Execute();
  EXPECT_EQ(a->PercentComplete(), 100);
  EXPECT_EQ(b->PercentComplete(), 0);
  EXPECT_EQ(summary->PercentWorkComplete(), 50);
  history.Undo();
  // A returns to the 40 of the earlier edit, so the entry for the summary also holds what it did
  // to the subtasks.
  EXPECT_EQ(a->PercentComplete(), 40);
  EXPECT_EQ(summary->PercentComplete(), 20);
}

TEST_F(TaskCommandTest, EditedSummaryBecomesManual) {
  GanttControlTask* summary = control.AddSummary(u"S");
  control.AddTask(u"A", Mon(8), test::kDay, 2);
  // An automatic summary takes its dates from its subtasks, and A starts on Monday. Only as a
  // manual task can the summary keep the Tuesday entered here.
  GanttControlChangeTaskStartCommand(&control, summary, core::Variant::FromDate(Tue(8))).Execute();
  EXPECT_TRUE(summary->Manual());
  EXPECT_TRUE(SameMoment(summary->Start(), Tue(8)));
}

TEST_F(TaskCommandTest, MilestoneMovesTheFinishToTheStart) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8), u"PT16H0M0S");
  // The start stays put and the finish comes back to it from Tuesday 17:00. The constraint is set
  // in the same edit.
  GanttControlSetTaskMilestoneCommand(&control, task, true).Execute();
  EXPECT_TRUE(SameMoment(task->Finish(), Mon(8)));
  EXPECT_EQ(GanttControlDuration(task->Duration()).TotalSeconds(), 0);
  EXPECT_EQ(task->ConstraintType(), CT::FinishNoEarlierThan);
}

TEST_F(TaskCommandTest, CompositeCopiesTheNewTasksValues) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8));
  GanttControlTask* source = control.AddTask(u"copy", Tue(8), u"PT16H0M0S");
  source->SetManual(true);
  // The source is a row of the same plan and is only read. Name, mode and dates are changed in
  // turn, but the whole copy is one history entry.
  GanttControlChangeTaskCommand(&control, task, source).Execute();
  EXPECT_EQ(task->Name(), u"copy");
  EXPECT_TRUE(task->Manual());
  EXPECT_TRUE(SameMoment(task->Start(), Tue(8)));
  EXPECT_TRUE(SameMoment(task->Finish(), Wed(17)));
  EXPECT_EQ(history.Count(), 1);

  const int32_t count = control.Tasks()->Count();
  // Null in place of a source task means that the row is to be removed.
  GanttControlChangeTaskCommand(&control, task, nullptr).Execute();
  EXPECT_EQ(control.Tasks()->Count(), count - 1);
  EXPECT_TRUE(control.messages.empty());  // deleted without a question
}

TEST_F(TaskCommandTest, DurationCell) {
  struct Case {
    const char16_t* text;
    bool manual;
    const char16_t* duration;  // null: no duration
    DurationFormatCode format;
    bool estimated;
  };
  // Working units follow the calendar, so "2" is two 8-hour days, while "1.5 ed" is elapsed time,
  // 1.5 times 24 hours. A question mark marks the value as estimated and changes the format with
  // it. Spaces give one day, but empty text on a manual task takes the duration away.
  const Case cases[] = {
      {u"3 wks", false, u"PT120H0M0S", 9, false},
      {u"2", false, u"PT16H0M0S", 7, false},
      {u"1.5 ed", false, u"PT36H0M0S", 8, false},
      {u"4 h?", false, u"PT4H0M0S", 37, true},
      {u"  ", false, u"PT8H0M0S", 7, false},
      {u"", true, nullptr, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    // A new plan for each text, so that the history count below covers this command alone.
    test::PlanControl plan;
    GanttControlTask* task = plan.AddTask(u"A", Mon(8), u"PT16H0M0S");
    task->SetManual(c.manual);
    GanttControlChangeTaskDurationValueCommand command(&plan, task, core::String(c.text));
    // Both are read before Execute, as the text is already parsed in the constructor.
    EXPECT_EQ(command.DurationFormat(), c.format);
    EXPECT_EQ(command.Estimated(), c.estimated);
    command.Execute();
    EXPECT_EQ(task->DurationFormat(), c.format);
    EXPECT_EQ(task->Estimated(), c.estimated);
    if (c.duration) {
      EXPECT_EQ(task->Duration(), c.duration);
      // Duration, format and estimated flag may all change, but they must be undone together as
      // one entry.
      EXPECT_EQ(plan.History().Count(), 1);
    } else {
      EXPECT_FALSE(task->IsValueAssigned(V::Duration));
    }
  }
  // A text that is no duration is refused, not read as none: the task keeps its own.
  for (const char16_t* text : {u"abc", u"3 parsecs", u"1-2 d", u"d"}) {
    SCOPED_TRACE(core::U8(text));
    test::PlanControl plan;
    GanttControlTask* task = plan.AddTask(u"A", Mon(8), u"PT16H0M0S");
    // The command is only constructed, never executed: the error comes from parsing, before the
    // task can be touched.
    EXPECT_THROW(GanttControlChangeTaskDurationValueCommand(&plan, task, core::String(text)),
                 GanttControlException);
    EXPECT_EQ(task->Duration(), u"PT16H0M0S");
  }
}

// Setting a baseline: created whole and removed by one undo; an existing one follows the
// task's moves, value by value, and is disabled once all eight agree.
TEST_F(TaskCommandTest, SetBaselineCreatesThenUpdates) {
  GanttControlTask* task = control.AddTask(u"A", Mon(8));
  const std::string before = control.Document();
  GanttControlTaskSetBaselineCommand(&control, task, 0).Execute();
  GanttControlTaskBaseline* baseline = task->Baselines()->Find(0);
  ASSERT_NE(baseline, nullptr);
  EXPECT_TRUE(SameMoment(baseline->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(baseline->Finish(), task->Finish()));
  EXPECT_EQ(baseline->Duration(), task->Duration());
  EXPECT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_EQ(task->Baselines()->Find(0), nullptr);
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
  history.Redo();
  // Undo took the baseline out of the list, so it is looked up again instead of trusting the
  // earlier pointer.
  baseline = task->Baselines()->Find(0);
  ASSERT_NE(baseline, nullptr);
  EXPECT_FALSE(GanttControlTaskSetBaselineCommand(&control, task, 0).Enabled());

  GanttControlChangeTaskStartCommand(&control, task, core::Variant::FromDate(Tue(8))).Execute();
  // Read before the baseline is set, so the check compares with the finish the move produced.
  const double finish = task->Finish();
  const std::string moved = control.Document();
  // The existing baseline is updated in place, which is why the pointer taken before still shows
  // the new dates.
  GanttControlTaskSetBaselineCommand(&control, task, 0).Execute();
  EXPECT_TRUE(SameMoment(baseline->Start(), Tue(8)));
  EXPECT_TRUE(SameMoment(baseline->Finish(), finish));
  EXPECT_FALSE(GanttControlTaskSetBaselineCommand(&control, task, 0).Enabled());
  // Reverses the baseline update alone. The move of the start is an entry of its own and stays, so
  // the document must equal the one written after the move.
  history.Undo();
  EXPECT_TRUE(SameMoment(baseline->Start(), Mon(8)));
  EXPECT_EQ(test::DocumentDifference(control.Document(), moved), "");

  GanttControlTask* blank = control.Tasks()->AppendBlank();
  // A blank row holds no task values to record, so the command is disabled.
  EXPECT_FALSE(GanttControlTaskSetBaselineCommand(&control, blank, 1).Enabled());
}

// One member of an existing baseline whose bit differs from the task's: the update and
// its undo, which puts back exactly what the baseline had.
TEST_F(TaskCommandTest, SetBaselineMemberBits) {
  using BV = GanttTaskBaselineAssignedValue;
  struct Case {
    const char* name;
    bool clearTaskDuration;  // else the baseline's Duration is cleared
    bool baselineHasAfter;
  };
  const Case cases[] = {
      {"task lacks the duration: the baseline loses it", true, false},
      {"baseline lacks the duration: it receives the task's", false, true},
  };
  // The passes share one control and its history. Each adds its own task and undoes only its last
  // command, so earlier entries do not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GanttControlTask* task = control.AddTask(u"A", Mon(8), u"PT16H0M0S");
    GanttControlTaskSetBaselineCommand(&control, task, 0).Execute();
    GanttControlTaskBaseline* baseline = task->Baselines()->Find(0);
    ASSERT_NE(baseline, nullptr);
    // Clears the bit behind the command's back. Since the baseline was just copied from the task,
    // the duration is the one member in which the two differ.
    if (c.clearTaskDuration)
      task->ResetValue(V::Duration);
    else
      baseline->ResetValue(BV::Duration);
    const bool hadBefore = baseline->IsValueAssigned(BV::Duration);
    const std::string before = control.Document();
    GanttControlTaskSetBaselineCommand command(&control, task, 0);
    // A difference in the assigned bit is enough to enable the command.
    EXPECT_TRUE(command.Enabled());
    command.Execute();
    EXPECT_EQ(baseline->IsValueAssigned(BV::Duration), c.baselineHasAfter);
    // Holds in both cases for different reasons: a baseline that loses the bit keeps its old text,
    // and one that gains it receives the task's 16 hours.
    EXPECT_EQ(baseline->Duration(), u"PT16H0M0S");
    history.Undo();
    // The bit was set in the first case and clear in the second, so an undo that simply set or
    // cleared it would fail one of them.
    EXPECT_EQ(baseline->IsValueAssigned(BV::Duration), hadBefore);
    EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
  }
}

}  // namespace
}  // namespace qv::prj
