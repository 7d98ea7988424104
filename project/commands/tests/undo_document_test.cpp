// Every command, on a plan read from a document with actual and manual values: undo
// writes the document as before the edit, redo as after it. Plans read with a link cycle,
// a 2,000-task chain and a 2,000-level outline finish rescheduling.
#include <gtest/gtest.h>

#include <functional>

#include "commands_test_support.h"
#include "platform/text/locale_format.h"
#include "project/commands/extended_attribute_commands.h"
#include "project/commands/resource_commands.h"
#include "project/commands/task_predecessor_commands.h"
#include "project/commands/task_structure_commands.h"
#include "project/commands/view_commands.h"
#include "project/model/assignments.h"
#include "project/model/resources.h"
#include "tests/support/small_stack.h"

namespace qv::prj {
namespace {

using test::Mon;
using test::SameMoment;
using test::Tue;
using test::Wed;

// Plays edits on plans that have been written out and read back, so the commands meet data as a
// document delivers it. A plan is built in one control, turned into text and loaded here into a
// second one, which alone receives the edit. Documents are then compared as text before the edit,
// after it, after undo and after redo. The scale tests take the same route with a link cycle, a
// long chain and a deep outline, the last two on a reduced stack.
void Load(test::PlanControl& control, const std::string& text) {
  core::MemoryStream stream(text.data(), text.size());
  control.DataModel().LoadFromStream(stream);
}

// A plan with a summary, links, progress, actual, manual and remaining values, resources,
// assignments and a custom field, saved and read back as a document.
std::string SamplePlan() {
  test::PlanControl plan;
  // The order of these rows matters: the edits address them by row as 1 Phase, 2 Design, 3 Build,
  // 4 Ship and 5 Meet. A row put in between would send edits to the wrong task.
  GanttControlTask* s = plan.AddSummary(u"Phase");
  GanttControlTask* a = plan.AddTask(u"Design", Mon(8), u"PT16H0M0S", 2);
  GanttControlTask* b = plan.AddTask(u"Build", Wed(8), u"PT24H0M0S", 2);
  GanttControlTask* c = plan.AddTask(u"Ship", Mon(8, 0, 1));
  GanttControlTask* manual = plan.AddTask(u"Meet", Tue(8));
  manual->SetManual(true);
  plan.Link(b, a);
  // Ship waits for the summary rather than for a single task, so a change inside Phase has to
  // travel through the summary to reach it.
  plan.Link(c, s);
  // Fills the optional values that an edit may clear or change in passing, so that the undo has
  // something to lose. Meet is left out and stays a plain manual task.
  for (GanttControlTask* task : {a, b, c}) {
    task->SetPercentComplete(20);
    task->SetPercentWorkComplete(20);
    task->SetActualStart(task->Start());
    task->SetActualFinish(task->Finish());
    task->SetActualDuration(u"PT4H0M0S");
    task->SetRemainingDuration(u"PT12H0M0S");
    task->SetManualStart(task->Start());
    task->SetManualFinish(task->Finish());
    task->SetPhysicalPercentComplete(10);
    task->SetRemainingWork(u"PT12H0M0S");
  }
  // Agrees with the two subtasks: two days from Monday and three from Wednesday end on Friday
  // 17:00, five days or 40 hours.
  s->SetStart(Mon(8));
  s->SetFinish(test::Fri(17));
  s->SetDuration(u"PT40H0M0S");
  // The plan already has a default resource in front, so this one is at index 1, where the
  // resource edits look for it.
  GanttControlResource* r = plan.DataModel().Resources()->Append();
  r->SetName(u"Ann");
  r->SetGroup(u"team");
  // Gives the deletes of the task and of the resource an assignment that they must remove and
  // bring back.
  GanttControlAssignment* assignment = plan.DataModel().Assignments()->Append();
  assignment->SetTaskUID(a->UID());
  assignment->SetResourceUID(r->UID());
  assignment->SetPercentWorkComplete(20);
  return plan.Document();
}

TEST(UndoDocumentTest, UndoAndRedoWriteTheSameDocuments) {
  using Edit = std::function<void(GanttControlBase*, GanttControlDataModel&)>;
  // Finds the task in the loaded model by its row. Pointers from building the sample belong to
  // another plan and cannot be used here.
  auto task = [](GanttControlDataModel& model, int32_t id) { return model.Tasks()->GetItem(id); };
  // Each edit must change the document and leave exactly one history entry. Lists of predecessors
  // and resources are joined with the separator from the user's settings, as a fixed comma would
  // fail where another one is set. The resource list also names Bea, whom the sample does not
  // contain.
  const std::pair<const char*, Edit> edits[] = {
      {"start", [&](auto* c, auto& m) { GanttControlChangeTaskStartCommand(c, task(m, 2), core::Variant::FromDate(test::Fri(8))).Execute(); }},
      {"clear manual start", [&](auto* c, auto& m) { GanttControlChangeTaskStartCommand(c, task(m, 5), core::Variant::Null()).Execute(); }},
      {"finish", [&](auto* c, auto& m) { GanttControlChangeTaskFinishCommand(c, task(m, 3), core::Variant::FromDate(test::Fri(17, 0, 1))).Execute(); }},
      {"duration", [&](auto* c, auto& m) { GanttControlChangeTaskDurationCommand(c, task(m, 2), u"PT40H0M0S").Execute(); }},
      {"duration cell", [&](auto* c, auto& m) { GanttControlChangeTaskDurationValueCommand(c, task(m, 3), u"2 wks").Execute(); }},
      {"duration format", [&](auto* c, auto& m) { GanttControlChangeTaskDurationFormatCommand(c, task(m, 2), 8).Execute(); }},
      {"constraint", [&](auto* c, auto& m) { GanttControlChangeTaskConstraintTypeCommand(c, task(m, 4), 4).Execute(); }},
      {"percent", [&](auto* c, auto& m) { GanttControlChangeTaskPercentCompleteCommand(c, task(m, 2), 60).Execute(); }},
      {"summary percent", [&](auto* c, auto& m) { GanttControlChangeTaskPercentCompleteCommand(c, task(m, 1), 50).Execute(); }},
      {"milestone", [&](auto* c, auto& m) { GanttControlSetTaskMilestoneCommand(c, task(m, 3), true).Execute(); }},
      {"name", [&](auto* c, auto& m) { GanttControlChangeTaskNameCommand(c, task(m, 2), u"Draw").Execute(); }},
      {"manual", [&](auto* c, auto& m) { GanttControlChangeTaskManualCommand(c, task(m, 3), true).Execute(); }},
      {"indent", [&](auto* c, auto& m) { GanttControlIncreaseTaskOutlineLevelCommand(c, task(m, 4)).Execute(); }},
      {"outdent", [&](auto* c, auto& m) { GanttControlDecreaseTaskOutlineLevelCommand(c, task(m, 3)).Execute(); }},
      {"delete", [&](auto* c, auto& m) { GanttControlDeleteTaskCommand(c, task(m, 1)).Execute(); }},
      {"move", [&](auto* c, auto& m) { GanttControlMoveTaskCommand(c, task(m, 4), 1, 1).Execute(); }},
      {"predecessors", [&](auto* c, auto& m) { GanttControlChangeTaskPredecessorsCommand(c, task(m, 4), u"2FS+1d" + core::String(1, platform::text::UserFormatSettings().ListSeparator) + u"3").Execute(); }},
      {"resources", [&](auto* c, auto& m) { GanttControlChangeTaskResourcesCommand(c, task(m, 3), u"Ann" + core::String(1, platform::text::UserFormatSettings().ListSeparator) + u"Bea").Execute(); }},
      {"custom field", [&](auto* c, auto& m) { GanttControlChangeTaskExtendedAttributeValueCommand(c, task(m, 2), u"Duration1", u"3 wks").Execute(); }},
      {"resource group", [&](auto* c, auto& m) { GanttControlChangeResourceGroupCommand(c, m.Resources()->GetItem(1), core::Variant::Null()).Execute(); }},
      {"resource delete", [&](auto* c, auto& m) { GanttControlDeleteResourceCommand(c, m.Resources()->GetItem(1)).Execute(); }},
  };
  const std::string sample = SamplePlan();
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    // A new control for each edit, so no edit sees the results or the history of the one before.
    test::PlanControl control;
    Load(control, sample);
    // Written by the loaded plan rather than taken from the sample text, so a difference made by
    // loading would not be blamed on the undo.
    const std::string before = control.Document();
    edit(&control, control.DataModel());
    const std::string after = control.Document();
    // An edit that did nothing would pass the undo and redo checks without proving anything.
    EXPECT_NE(test::DocumentDifference(after, before), "");
    // One undo must be enough for the whole edit. A failure here ends the test, so the edits after
    // it are not run.
    ASSERT_EQ(control.History().Count(), 1);
    control.History().Undo();
    EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
    control.History().Redo();
    EXPECT_EQ(test::DocumentDifference(control.Document(), after), "");
  }
}

// The chain and outline cases run at a fifth of their former size on a fifth of the usual
// stack (tests/support/small_stack.h); at the full size they took a minute and a half under
// the sanitizers, as the calculators find summaries and subtasks by scanning the task list.
constexpr size_t kScaleStack = qv::test::kUsualStackBytes / 5;

TEST(ScaleTest, ALinkCycleFromAFileEnds) {
  test::PlanControl plan;
  GanttControlTask* a = plan.AddTask(u"A", Mon(8));
  GanttControlTask* b = plan.AddTask(u"B", Tue(8));
  GanttControlTask* c = plan.AddTask(u"C", Wed(8));
  // B waits for A, C for B and A for C. The cycle is made in the model and reaches the second
  // control through the document.
  plan.Link(b, a);
  plan.Link(c, b);
  plan.Link(a, c);
  test::PlanControl control;
  Load(control, plan.Document());
  GanttControlTask* first = control.Tasks()->GetItem(1);
  // Doubling A from one day to two pushes its successors, and following the links leads back to A.
  // The test ends only if that walk stops there.
  GanttControlChangeTaskDurationCommand(&control, first, u"PT16H0M0S").Execute();
  EXPECT_EQ(control.History().Count(), 1);
  // The successors moved after the edited task, each run passing over the task it came
  // from.
  const GanttControlTask* second = control.Tasks()->GetItem(2);
  const GanttControlTask* third = control.Tasks()->GetItem(3);
  // Checks the order alone, as a cycle has no one correct set of dates.
  EXPECT_GT(second->Start(), first->Start());
  EXPECT_GT(third->Start(), second->Start());
  control.History().Undo();
  EXPECT_TRUE(SameMoment(first->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(third->Start(), Wed(8)));
}

TEST(ScaleTest, ALongChainReschedules) {
  // The work runs on a fifth of the usual stack, so a reschedule that called itself for each link
  // would have to fit 2,000 calls into it.
  qv::test::RunOnStackOfSize(kScaleStack, [] {
    constexpr int32_t kCount = 2000;
    test::PlanControl plan;
    GanttControlTask* previous = nullptr;
    for (int32_t i = 0; i < kCount; ++i) {
      // All tasks are given the same Monday although they are chained, so the edit has to move the
      // whole row of them.
      GanttControlTask* task = plan.AddTask(u"T", Mon(8));
      if (previous) plan.Link(task, previous);
      previous = task;
    }
    test::PlanControl control;
    Load(control, plan.Document());
    GanttControlTask* first = control.Tasks()->GetItem(1);
    GanttControlChangeTaskStartCommand(&control, first, core::Variant::FromDate(Tue(8))).Execute();
    // Row 0 is the root, so the last task has the index kCount. Counting Monday as day 0, its
    // start is day 1 + 1,999 = 2,000, and 2,000 / 5 is 400 weeks.
    GanttControlTask* last = control.Tasks()->GetItem(kCount);
    // One working day per task: 1,999 working days after Tuesday is a Monday 400 weeks on.
    EXPECT_TRUE(SameMoment(last->Start(), Mon(8, 0, 400))) << last->Start();
    const std::string after = control.Document();
    // Moving 2,000 tasks is still one entry, so a single undo brings the first task back to
    // Monday.
    control.History().Undo();
    EXPECT_TRUE(SameMoment(control.Tasks()->GetItem(1)->Start(), Mon(8)));
    control.History().Redo();
    EXPECT_EQ(test::DocumentDifference(control.Document(), after), "");
  });
}

TEST(ScaleTest, ADeepOutlineRollsUp) {
  qv::test::RunOnStackOfSize(kScaleStack, [] {
    constexpr int32_t kDepth = 2000;
    test::PlanControl plan;
    // Makes 1,999 summaries, each one level below the last, with the leaf at level 2,000. Row and
    // level are the same number here.
    for (int32_t level = 1; level < kDepth; ++level) plan.AddSummary(u"S", level);
    plan.AddTask(u"leaf", Mon(8), test::kDay, kDepth);
    test::PlanControl control;
    Load(control, plan.Document());
    GanttControlTask* leaf = control.Tasks()->GetItem(kDepth);
    // The leaf grows from one day to two and ends on Tuesday 17:00. That has to pass through all
    // the summaries above it before the top one shows the same finish and 16 hours.
    GanttControlChangeTaskDurationCommand(&control, leaf, u"PT16H0M0S").Execute();
    GanttControlTask* top = control.Tasks()->GetItem(1);
    EXPECT_TRUE(SameMoment(top->Finish(), Tue(17)));
    EXPECT_EQ(top->Duration(), u"PT16H0M0S");
  });
}

}  // namespace
}  // namespace qv::prj
