// Task structure commands: blank rows, scheduling modes, the summary flag, indent and
// outdent with the subtree and the circular-relationship errors, delete with its
// question, outside links and assignments, and move with the position check.
#include <gtest/gtest.h>

#include "project/commands/task_predecessor_commands.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/assignments.h"
#include "project/model/exceptions.h"
#include "project/model/resources.h"
#include "commands_test_support.h"

namespace qv::prj {
namespace {

using test::Mon;
using test::SameMoment;
using test::Tue;
using test::Wed;
using V = GanttTaskAssignedValue;

// Builds small outlines in memory, runs one structure command at a time and checks levels, dates,
// links and row counts, then in many cases the undo. Row 0 is the root, so the first task has ID 1
// and counts include one row more than the tasks added. Link takes the successor first and the
// predecessor second. Where an edit must leave no trace, the written document before and after is
// compared, which covers values the test does not name.
struct StructureTest : ::testing::Test {
  test::PlanControl control;
  GanttControlTasks* tasks = control.Tasks();
  GanttControlHistory& history = control.History();

  // Lists the outline levels in row order. It starts at 1 to leave out the root, so {1, 1, 2}
  // describes three tasks, the third below the second.
  std::vector<int32_t> Levels() const {
    std::vector<int32_t> levels;
    for (int32_t i = 1; i < tasks->Count(); ++i) levels.push_back(tasks->GetItem(i)->OutlineLevel());
    return levels;
  }
};

TEST_F(StructureTest, BlankRowBecomesATaskBelowItsSummary) {
  GanttControlTask* summary = control.AddSummary(u"S");
  control.AddTask(u"A", Mon(8), test::kDay, 2);
  GanttControlTask* blank = tasks->AppendBlank();
  // The blank row follows A at level 2, so the new task takes level 2 and lands below S. It
  // becomes automatically scheduled and gets a start although none was entered.
  GanttControlChangeTaskNameCommand(&control, blank, u"new").Execute();
  EXPECT_FALSE(blank->Blank());
  EXPECT_EQ(blank->OutlineLevel(), 2);
  EXPECT_FALSE(blank->Manual());
  EXPECT_TRUE(SameMoment(blank->Start(), Mon(8)));
  (void)summary;
  // The level, mode, dates and name were all set by the one command, so a single undo makes the
  // row blank again.
  history.Undo();
  EXPECT_TRUE(blank->Blank());
  EXPECT_FALSE(blank->IsValueAssigned(V::Name));
}

TEST_F(StructureTest, SchedulingModeFromText) {
  GanttControlTask* task = control.AddTask(u"A", Wed(8));
  // Going manual freezes the task where it stands, on Wednesday. Going back to automatic drops
  // that hold, and without a predecessor the task returns to Monday.
  GanttControlChangeTaskManualCommand(&control, task, u"Manually Scheduled").Execute();
  EXPECT_TRUE(task->Manual());
  EXPECT_TRUE(SameMoment(task->Start(), Wed(8)));
  GanttControlChangeTaskManualCommand(&control, task, u"Auto Scheduled").Execute();
  EXPECT_FALSE(task->Manual());
  EXPECT_TRUE(SameMoment(task->Start(), Mon(8)));  // moved to its earliest start
}

TEST_F(StructureTest, IndentMakesTheRowAboveASummary) {
  GanttControlTask* a = control.AddTask(u"A", Mon(8));
  GanttControlTask* b = control.AddTask(u"B", Tue(8));
  // C sits below B, so it has to move one level along with B or it would end up as B's sibling.
  GanttControlTask* child = control.AddTask(u"C", Tue(8), test::kDay, 2);
  // A is the predecessor of B. Once A is also the summary of B, the subtask would wait for its own
  // summary, so the indent has to remove the link.
  control.Link(b, a);
  GanttControlIncreaseTaskOutlineLevelCommand first(&control, a);
  EXPECT_FALSE(first.Enabled());  // no sibling above

  // B goes from level 1 to 2 and C from 2 to 3. Freed from its link, B falls back from Tuesday to
  // Monday, and A as a summary then runs from Monday 08:00 to 17:00.
  GanttControlIncreaseTaskOutlineLevelCommand(&control, b).Execute();
  EXPECT_TRUE(a->Summary());
  EXPECT_FALSE(a->Manual());
  EXPECT_EQ(b->OutlineLevel(), 2);
  EXPECT_EQ(child->OutlineLevel(), 3);
  EXPECT_EQ(b->PredecessorLinks()->Count(), 0);  // the link to its new summary is gone
  EXPECT_TRUE(SameMoment(b->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(a->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(a->Finish(), Mon(17)));
  EXPECT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_EQ(Levels(), (std::vector<int32_t>{1, 1, 2}));
  EXPECT_FALSE(a->Summary());
  EXPECT_EQ(b->PredecessorLinks()->Count(), 1);
}

TEST_F(StructureTest, OutdentTheOnlyChildAndAMiddleChild) {
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* only = control.AddTask(u"A", Wed(8), test::kDay, 2);
  GanttControlDecreaseTaskOutlineLevelCommand(&control, only).Execute();
  // Without subtasks S becomes an ordinary task of one 8-hour day. It starts on Monday, not on the
  // Wednesday of the task that left it.
  EXPECT_FALSE(s->Summary());
  EXPECT_EQ(s->Duration(), u"PT8H0M0S");
  EXPECT_TRUE(SameMoment(s->Start(), Mon(8)));
  EXPECT_EQ(only->OutlineLevel(), 1);

  test::PlanControl plan;
  plan.AddSummary(u"S");
  plan.AddTask(u"A", Mon(8), test::kDay, 2);
  GanttControlTask* middle = plan.AddTask(u"B", Mon(8), test::kDay, 2);
  GanttControlTask* after = plan.AddTask(u"C", Mon(8), test::kDay, 2);
  // B rises to level 1 while C stays at level 2 right after it. C therefore changes parent from S
  // to B, and that makes B a summary.
  GanttControlDecreaseTaskOutlineLevelCommand(&plan, middle).Execute();
  EXPECT_EQ(middle->OutlineLevel(), 1);
  EXPECT_TRUE(middle->Summary());
  EXPECT_EQ(after->OutlineLevel(), 2);
}

TEST_F(StructureTest, CircularRelationshipsLeaveTheListUnchanged) {
  GanttControlTask* a = control.AddTask(u"A", Mon(8));
  GanttControlTask* b = control.AddTask(u"B", Mon(8));
  // Here the row above waits for B, the reverse of the indent test. A summary cannot wait for its
  // own subtask, and this case raises an error instead of dropping the link.
  control.Link(a, b);
  const std::string before = control.Document();
  try {
    GanttControlIncreaseTaskOutlineLevelCommand(&control, b).Execute();
    ADD_FAILURE() << "no error";
  } catch (const GanttControlException& e) {
    EXPECT_NE(e.Message().find(u"outline change will generate a circular"), core::String::npos);
  }
  // The error must leave neither a half-done outline nor a history entry behind, or a later undo
  // would start from the wrong state.
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
  EXPECT_EQ(history.Count(), 0);

  // Moving B under a summary whose predecessor B then is.
  test::PlanControl plan;
  GanttControlTask* s = plan.AddSummary(u"S");
  plan.AddTask(u"C", Mon(8), test::kDay, 2);
  GanttControlTask* x = plan.AddTask(u"X", Mon(8));
  plan.Link(s, x);
  const std::string planBefore = plan.Document();
  // Row 2 at level 2 is the place of the first subtask of S, while S has X as its predecessor.
  EXPECT_THROW(GanttControlMoveTaskCommand(&plan, x, 2, 2).Execute(), GanttControlException);
  EXPECT_EQ(test::DocumentDifference(plan.Document(), planBefore), "");
}

TEST_F(StructureTest, DeleteASummaryWithItsSubtreeLinksAndAssignments) {
  GanttControlTask* outside = control.AddTask(u"O", Mon(8));
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* a = control.AddTask(u"A", Tue(8), test::kDay, 2);
  GanttControlTask* b = control.AddTask(u"B", Tue(8), test::kDay, 2);
  GanttControlTask* after = control.AddTask(u"after", Wed(8));
  // The links cross the edge of the subtree both ways: A waits for a task outside it, and a task
  // outside it waits for B. The link between A and B lies wholly inside.
  control.Link(a, outside);
  control.Link(b, a);
  control.Link(after, b);
  GanttControlAssignments* assignments = control.DataModel().Assignments();
  // A is listed twice with B between, so the assignments to be removed belong to different tasks
  // and those of A are not adjacent.
  for (GanttControlTask* t : {a, b, a}) {
    GanttControlAssignment* assignment = assignments->Append();
    assignment->SetTaskUID(t->UID());
    assignment->SetResourceUID(1);
  }
  tasks->AppendBlank();
  const std::string before = control.Document();

  control.answers = {false};
  GanttControlDeleteTaskCommand(&control, s).Execute();
  // Stops the test if no question was recorded, as the next check reads the first message.
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_EQ(control.messages[0].second,
            u"'S' is a summary task. If you delete it, all its subtasks will be deleted as well. "
            u"Do you wish to continue?");
  // The root, O, S, A, B, after and the blank row: a "no" keeps all seven.
  EXPECT_EQ(tasks->Count(), 7);
  EXPECT_EQ(history.Count(), 0);

  GanttControlDeleteTaskCommand(&control, s).Execute();
  EXPECT_EQ(tasks->Count(), 4);  // root, O, after and the blank row
  EXPECT_EQ(assignments->Count(), 0);
  // Its only predecessor was B, so the link must go with B or it would point at a task that no
  // longer exists.
  EXPECT_EQ(after->PredecessorLinks()->Count(), 0);
  history.Undo();
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
}

TEST_F(StructureTest, DeletingTheLastChildEndsTheSummaryAndTrailingBlanks) {
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* only = control.AddTask(u"A", Mon(8), test::kDay, 2);
  control.AddTask(u"B", Mon(8));
  // Switches the question off for this control; the last check shows that neither delete asked.
  control.SetConfirmDelete(false);
  GanttControlDeleteTaskCommand(&control, only).Execute();
  EXPECT_FALSE(s->Summary());
  // The root, S and B are left. S stays in the list as an ordinary task.
  EXPECT_EQ(tasks->Count(), 3);

  // The blank row lies between B and E, so deleting E makes it the last row.
  tasks->AppendBlank();
  GanttControlTask* end = control.AddTask(u"E", Mon(8));
  GanttControlDeleteTaskCommand(&control, end).Execute();
  EXPECT_EQ(tasks->Count(), 3);  // the blank row before it went with it
  EXPECT_TRUE(control.messages.empty());
}

TEST_F(StructureTest, MoveCarriesTheSubtree) {
  GanttControlTask* a = control.AddTask(u"A", Mon(8));
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* c1 = control.AddTask(u"C1", Mon(8), test::kDay, 2);
  GanttControlTask* c2 = control.AddTask(u"C2", Mon(8), test::kDay, 2);
  // S goes to row 1 at level 1 and its two subtasks follow in their old order, which pushes A from
  // row 1 to row 4.
  GanttControlMoveTaskCommand(&control, s, 1, 1).Execute();
  EXPECT_EQ(s->ID(), 1);
  EXPECT_EQ(c1->ID(), 2);
  EXPECT_EQ(c2->ID(), 3);
  EXPECT_EQ(a->ID(), 4);
  history.Undo();
  EXPECT_EQ(a->ID(), 1);
  EXPECT_EQ(c2->ID(), 4);
}

}  // namespace
}  // namespace qv::prj
