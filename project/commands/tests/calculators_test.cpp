// Scheduling calculators: lags, constraints against links, summary links, the late
// bound, the default start, link validation, sub-task walks; the roll-ups with the 99
// rule and halves to even, and the spread of a summary's percentage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_support.h"
#include "project/commands/task_calculators.h"

namespace qv::prj {
namespace {

using test::Fri;
using test::Mon;
using test::SameMoment;
using test::Tue;
using test::Wed;
using LinkType = GanttControlTaskPredecessorLinkType;
using CT = GanttControlTaskConstraintType;

// WeekDay takes the week before the hour, while this helper takes the hour first, so the arguments
// are reordered here. Day 4 is Thursday counting Monday as 1, and week 1 is the week after the one
// the plans start in.
double Thu(int hour, int minute = 0, int week = 0) {
  return test::WeekDay(4, week, hour, minute);
}

// GoogleTest builds a new fixture for each test, so rows and links added to control never carry
// over from one test to another.
struct CalculatorTest : ::testing::Test {
  test::PlanControl control;
  // The calculation runs inside InUpdate, as the direct calculator calls in these tests do. With
  // force left false it is the ordinary pass, which is what every caller here uses.
  void Schedule(GanttControlTask* task, bool force = false) {
    control.InUpdate([&] { DependentLinksCalculator::CalculateLink(&control, task, force); });
  }
};

// Only B is scheduled in each case. A keeps the dates it was added with, and B's start must come
// from A's finish plus the lag, counted in working hours.
TEST_F(CalculatorTest, LagsCountFromTheNextWorkingTime) {
  // The unit of lag depends on format. With format 7, 4800 is one working day of 8 hours, so the
  // unit is a tenth of a minute; with format 19 the number is itself the percentage of the
  // predecessor's duration.
  struct Case {
    const char* name;
    const char16_t* predecessorDuration;
    int32_t lag;
    DurationFormatCode format;
    double start;
  };
  // The two-day predecessor ends Tuesday 17:00. A lead of 8 working hours goes back to Tuesday
  // 08:00; the 50 % lag uses up Wednesday, ends at 17:00, and so the start moves to Thursday
  // 08:00.
  const Case cases[] = {
      // One working day after a predecessor ending at 17:00: counted from Tuesday 08:00,
      // ending Tuesday 17:00, moved to Wednesday 08:00.
      {"one day", test::kDay, 4800, 7, Wed(8)},
      // A lead of one day before a two-day predecessor's finish.
      {"minus one day", u"PT16H0M0S", -4800, 7, Tue(8)},
      // 50 % of two days is 8 working hours.
      {"fifty percent", u"PT16H0M0S", 50, 19, Thu(8)},
      {"no lag", test::kDay, 0, 7, Tue(8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plan of its own for each case keeps the rows and links of earlier cases out of the
    // calculation.
    test::PlanControl plan;
    GanttControlTask* a = plan.AddTask(u"A", Mon(8), c.predecessorDuration);
    GanttControlTask* b = plan.AddTask(u"B", Mon(8));
    // The successor comes first and the predecessor second: B waits for A.
    plan.Link(b, a, LinkType::FS, c.lag, c.format);
    plan.InUpdate([&] { DependentLinksCalculator::CalculateLink(&plan, b, false); });
    EXPECT_TRUE(SameMoment(b->Start(), c.start)) << b->Start();
    // Scheduling moves the task as a whole; its length must survive the new start.
    EXPECT_EQ(b->Duration(), test::kDay);
  }
}

TEST_F(CalculatorTest, ConstraintsAgainstLinks) {
  struct Case {
    const char* name;
    CT type;
    double date;
    double start;
  };
  // The link alone would give Wednesday 08:00, as A fills Monday and Tuesday. A fixed start beats
  // the link, "no earlier" yields the later of the two dates, and "no later" caps the start at
  // Tuesday 10:00 although A is still running. 12:30 lies in the midday break and moves to 13:00.
  // A one-day task finishing Friday 17:00 has to start Friday 08:00.
  const Case cases[] = {
      {"must start on", CT::MustStartOn, Mon(8), Mon(8)},
      {"must start on, moved to working time", CT::MustStartOn, Mon(12, 30), Mon(13)},
      {"start no earlier than, after the link", CT::StartNoEarlierThan, Fri(8), Fri(8)},
      {"start no earlier than, before the link", CT::StartNoEarlierThan, Mon(8), Wed(8)},
      {"start no later than, before the link", CT::StartNoLaterThan, Tue(10), Tue(10)},
      {"finish no earlier than", CT::FinishNoEarlierThan, Fri(17), Fri(8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PlanControl plan;
    GanttControlTask* a = plan.AddTask(u"A", Mon(8), u"PT16H0M0S");
    GanttControlTask* b = plan.AddTask(u"B", Mon(8));
    plan.Link(b, a);
    b->SetConstraintType(c.type);
    b->SetConstraintDate(c.date);
    plan.InUpdate([&] { DependentLinksCalculator::CalculateLink(&plan, b, false); });
    EXPECT_TRUE(SameMoment(b->Start(), c.start)) << b->Start();
  }
}

// Only the summary S is ever passed to Schedule. The subtasks must move because the link of S is
// pushed down to them, through the nested summary as well, and the summaries then take their dates
// back from the subtasks.
TEST_F(CalculatorTest, SummaryLinksBoundItsSubtasks) {
  GanttControlTask* p = control.AddTask(u"P", Mon(8), u"PT16H0M0S");
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* nested = control.AddSummary(u"N", 2);
  GanttControlTask* n1 = control.AddTask(u"N1", Mon(8), test::kDay, 3);
  GanttControlTask* c2 = control.AddTask(u"C2", Mon(8), test::kDay, 2);
  GanttControlTaskPredecessorLink* link = control.Link(s, p, LinkType::FF);
  Schedule(s);
  EXPECT_TRUE(SameMoment(n1->Start(), Mon(8)));  // an FF link does not bound subtasks
  EXPECT_TRUE(SameMoment(c2->Start(), Mon(8)));
  // The same link is changed in place. P ends Tuesday 17:00, so as a finish-to-start link it now
  // holds every subtask until Wednesday 08:00.
  link->SetType(LinkType::FS);
  Schedule(s);
  // The later direct subtask after a nested summary is scheduled too.
  EXPECT_TRUE(SameMoment(n1->Start(), Wed(8)));
  EXPECT_TRUE(SameMoment(c2->Start(), Wed(8)));
  // The roll-up followed: the summaries span their subtasks.
  EXPECT_TRUE(SameMoment(nested->Start(), Wed(8)));
  EXPECT_TRUE(SameMoment(s->Start(), Wed(8)));
  EXPECT_TRUE(SameMoment(s->Finish(), Wed(17)));
}

// The start is worked out backwards from the project finish: one day before Friday 17:00 is Friday
// 08:00.
TEST_F(CalculatorTest, AsLateAsPossibleFinishesAtTheLimit) {
  control.DataModel().Properties()->SetProjectFinish(Fri(17));
  GanttControlTask* x = control.AddTask(u"X", Mon(8));
  x->SetConstraintType(CT::AsLateAsPossible);
  Schedule(x);
  EXPECT_TRUE(SameMoment(x->Start(), Fri(8)));
  EXPECT_TRUE(SameMoment(x->Finish(), Fri(17)));

  GanttControlTask* y = control.AddTask(u"Y", Mon(8));
  control.Link(y, x);
  // The new link is stored on Y, not on X, and X has been scheduled once already. X is therefore
  // marked dirty before the second unforced pass.
  control.Tasks()->MarkTaskDirty(x->UID());
  Schedule(x);
  // One successor level moves the limit back by X's own duration.
  EXPECT_TRUE(SameMoment(x->Start(), Thu(8)));
}

// X is never scheduled directly; setting the finish on row 0, the project's own row, has to reach
// it. The 40-hour task fills Monday 08:00 to Friday 17:00, so the plan really extends to the new
// finish.
TEST_F(CalculatorTest, ANewProjectFinishMovesTheLateTasks) {
  GanttControlTask* root = control.Tasks()->GetItem(0);
  root->SetStart(Mon(8));
  root->SetFinish(Wed(17));
  control.AddTask(u"week", Mon(8), u"PT40H0M0S");
  GanttControlTask* x = control.AddTask(u"X", Mon(8));
  x->SetConstraintType(CT::AsLateAsPossible);
  control.InUpdate([&] { TaskCalculator::SetFinish(&control, root, Fri(17)); });
  EXPECT_TRUE(SameMoment(x->Start(), Fri(8)));
  EXPECT_TRUE(SameMoment(x->Finish(), Fri(17)));
}

// A plan that ended before today ends with its last task, not today.
TEST_F(CalculatorTest, TheProjectFinishesWithItsLastTask) {
  GanttControlTask* a = control.AddTask(u"A", Mon(8));
  GanttControlTask* b = control.AddTask(u"B", Tue(8), u"PT16H0M0S");
  control.Link(b, a);
  // Predecessor first: B's start is derived from A's finish. A ends Monday 17:00, and B's 16 hours
  // then run from Tuesday 08:00 to Wednesday 17:00.
  Schedule(a);
  Schedule(b);
  const GanttControlDataModel& model = control.DataModel();
  EXPECT_TRUE(SameMoment(model.RealProjectFinish(), Wed(17))) << model.RealProjectFinish();
}

// Each task is added on Friday so that a start left untouched cannot pass for a calculated one.
// Without links or constraints the task falls back to the project start, Monday 08:00.
TEST_F(CalculatorTest, DefaultStarts) {
  GanttControlTask* free = control.AddTask(u"free", Fri(8));
  Schedule(free);
  EXPECT_TRUE(SameMoment(free->Start(), Mon(8)));

  // Links only to predecessors without dates: the first working time of the day it was
  // created.
  GanttControlTask* undated = control.Tasks()->Append();
  GanttControlTask* linked = control.AddTask(u"linked", Fri(8));
  linked->SetCreated(Wed(15));
  control.Link(linked, undated);
  Schedule(linked);
  EXPECT_TRUE(SameMoment(linked->Start(), Wed(8)));

  GanttControlTask* manual = control.AddTask(u"manual", Fri(8));
  manual->SetManual(true);
  manual->SetConstraintType(CT::MustStartOn);
  manual->SetConstraintDate(Fri(8));
  // The basic start of a manual task ignores its constraint: "must start on Friday" still yields
  // the project start.
  EXPECT_TRUE(SameMoment(TaskCalculator::CalculateBasicStart(manual), Mon(8)));
  // Saturday 09:00 is not working time, so the default becomes 08:00 on Monday of the following
  // week.
  control.DataModel().Properties()->SetProjectStart(test::Sat(9));
  EXPECT_TRUE(SameMoment(TaskCalculator::CalculateBasicStart(free), Mon(8, 0, 1)));
}

// AllowLink takes the successor first and the proposed predecessor second, the same order as Link.
TEST_F(CalculatorTest, AllowLinkRefusesCyclesAndSummaryLinks) {
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* c = control.AddTask(u"C", Mon(8), test::kDay, 2);
  GanttControlTask* a = control.AddTask(u"A", Mon(8));
  GanttControlTask* b = control.AddTask(u"B", Mon(8));
  GanttControlTask* d = control.AddTask(u"D", Mon(8));
  control.Link(b, a);
  control.Link(d, b);
  EXPECT_FALSE(TaskCalculator::AllowLink(a, a));
  EXPECT_FALSE(TaskCalculator::AllowLink(c, s));  // to its own summary
  EXPECT_FALSE(TaskCalculator::AllowLink(s, c));  // from a summary to its subtask
  EXPECT_FALSE(TaskCalculator::AllowLink(a, d));  // closes a -> b -> d -> a
  // No task has this number, and a link to nothing is refused.
  EXPECT_FALSE(TaskCalculator::AllowLink(a, 999));
  // D already follows A through B. A second, direct link in the same direction closes no cycle, so
  // it is allowed.
  EXPECT_TRUE(TaskCalculator::AllowLink(d, a));
  // C lies inside S, but A does not, so linking across the edge of the summary is fine.
  EXPECT_TRUE(TaskCalculator::AllowLink(a, c));
  EXPECT_TRUE(DependentLinksCalculator::CheckLinks(d));
}

TEST_F(CalculatorTest, SubTasksAndSummaries) {
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* n = control.AddSummary(u"N", 2);
  GanttControlTask* n1 = control.AddTask(u"N1", Mon(8), test::kDay, 3);
  GanttControlTask* blank = control.Tasks()->AppendBlank();
  GanttControlTask* c = control.AddTask(u"C", Mon(8), test::kDay, 2);
  GanttControlTask* trailing = control.Tasks()->AppendBlank();
  GanttControlTask* next = control.AddTask(u"next", Mon(8));
  using V = std::vector<GanttControlTask*>;
  // The first flag adds blank rows, the second goes down into nested summaries. With both off only
  // the direct subtasks N and C remain, in row order.
  EXPECT_EQ(TaskCalculator::GetSubTasks(s, false, false), (V{n, c}));
  EXPECT_EQ(TaskCalculator::GetSubTasks(s, false, true), (V{n, n1, c}));
  // The blank row after C still belongs to S, because the subtree runs on until the next task at
  // S's own level.
  EXPECT_EQ(TaskCalculator::GetSubTasks(s, true, true), (V{n, n1, blank, c, trailing}));
  EXPECT_EQ(TaskCalculator::GetSummary(n1), n);
  EXPECT_EQ(TaskCalculator::GetSummary(c), s);
  // A top-level task has row 0 as its summary, and row 0 itself has none.
  EXPECT_EQ(TaskCalculator::GetSummary(next), control.Tasks()->GetItem(0));
  EXPECT_EQ(TaskCalculator::GetSummary(control.Tasks()->GetItem(0)), nullptr);
}

// The summary of each row follows every change of the outline: levels, summary and blank
// marks, rows added, deleted and moved, a mark's value cleared, a row copied over.
TEST_F(CalculatorTest, SummariesFollowEveryChangeOfTheOutline) {
  GanttControlTasks* tasks = control.Tasks();
  // The nearest row above that is a summary one level up, found by a walk.
  auto walkedSummary = [tasks](int32_t row) -> GanttControlTask* {
    // Row 0 has level 0, so the level sought would be -1 and the answer is null. The walk does not
    // stop at a shallower row; it goes on up until a summary of exactly the right level turns up.
    const int32_t level = tasks->GetItem(row)->OutlineLevel() - 1;
    if (level < 0) return nullptr;
    for (int32_t i = row - 1; i >= 0; --i) {
      GanttControlTask* above = tasks->GetItem(i);
      // A mark whose value was cleared counts as no summary, so the assigned flag is tested along
      // with the value.
      if (above->IsValueAssigned(GanttTaskAssignedValue::Summary) && above->Summary() &&
          above->OutlineLevel() == level)
        return above;
    }
    return nullptr;
  };
  // Every row is compared after every step, since one change can alter the summary of rows far
  // below it.
  auto expectSummariesAsWalked = [&](const char* step) {
    SCOPED_TRACE(step);
    for (int32_t i = 0; i < tasks->Count(); ++i)
      EXPECT_EQ(TaskCalculator::GetSummary(tasks->GetItem(i)), walkedSummary(i)) << "row " << i;
  };
  GanttControlTask* s = control.AddSummary(u"S");
  GanttControlTask* n = control.AddSummary(u"N", 2);
  GanttControlTask* a = control.AddTask(u"A", Mon(8), test::kDay, 3);
  GanttControlTask* b = control.AddTask(u"B", Mon(8), test::kDay, 3);
  GanttControlTask* c = control.AddTask(u"C", Mon(8), test::kDay, 2);
  control.AddTask(u"D", Mon(8), test::kDay, 1);
  expectSummariesAsWalked("built");
  // B leaves N for S: at level 2 it needs a summary at level 1.
  b->SetOutlineLevel(2);
  expectSummariesAsWalked("level");
  // A stays at level 3 and now has no level 2 summary above it, so its summary must become null
  // rather than S.
  n->SetSummary(false);
  expectSummariesAsWalked("summary mark");
  n->SetSummary(true);
  n->ResetValue(GanttTaskAssignedValue::Summary);
  expectSummariesAsWalked("summary mark cleared");
  n->SetSummary(true);
  tasks->Insert(2)->SetOutlineLevel(3);
  expectSummariesAsWalked("inserted");
  a->SetID(tasks->Count() - 1);
  expectSummariesAsWalked("moved");
  tasks->Delete(n->ID());
  expectSummariesAsWalked("deleted");
  c->SetBlank(true);
  c->SetOutlineLevel(0);
  expectSummariesAsWalked("blank");
  c->Assign(s);
  expectSummariesAsWalked("copied over");
  tasks->Delete(s->ID());
  expectSummariesAsWalked("summary deleted");
}

// Roll-up and spreading.

struct RollupTest : CalculatorTest {
  // The base fixture is constructed first, so control is ready when this initializer runs. Every
  // roll-up test thus starts with this summary, and level 2 rows appended next fall under it.
  GanttControlTask* summary = control.AddSummary(u"S");
  GanttControlTask* Child(double start, const char16_t* duration, int32_t percent) {
    GanttControlTask* task = control.AddTask(u"C", start, duration, 2);
    task->SetPercentComplete(percent);
    task->SetPercentWorkComplete(percent);
    return task;
  }
};

// Half of 8 hours is done out of 8 + 24, that is 4 of 32 hours or 12.5 %. Rounding the half to
// even gives 12, where rounding up would give 13.
TEST_F(RollupTest, PercentCompleteRoundsHalvesToEven) {
  Child(Mon(8), test::kDay, 50);
  Child(Tue(8), u"PT24H0M0S", 0);
  control.InUpdate([&] { DependentSummaryCalculator::UpdateSummary(&control, summary); });
  EXPECT_EQ(summary->PercentComplete(), 12);  // 12.5
  // This holds the whole 32 hours, not the 4 that are done: 480000 stands for one 8-hour day, and
  // there are four of them.
  EXPECT_EQ(summary->CompleteDuration(), 4 * 480000);
  EXPECT_TRUE(SameMoment(summary->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(summary->Finish(), Thu(17)));
  EXPECT_EQ(summary->Duration(), u"PT32H0M0S");
}

// 4800 of 4801 minutes are done, about 99.98 %. Plain rounding would show 100 while a subtask is
// still open, so the value is held at 99 until the last one is finished.
TEST_F(RollupTest, NinetyNineUntilEverySubtaskIsDone) {
  GanttControlTask* done = Child(Mon(8), u"PT80H0M0S", 100);
  GanttControlTask* minute = Child(Mon(8), u"PT0H1M0S", 0);
  control.InUpdate(
      [&] { DependentSummaryCalculator::UpdateSummaryPercentComplete(&control, summary); });
  EXPECT_EQ(summary->PercentComplete(), 99);
  minute->SetPercentComplete(100);
  (void)done;
  control.InUpdate(
      [&] { DependentSummaryCalculator::UpdateSummaryPercentComplete(&control, summary); });
  EXPECT_EQ(summary->PercentComplete(), 100);
}

// The late task sits in the following week. Were it counted, the summary would finish there
// instead of on Tuesday.
TEST_F(RollupTest, DatesSkipLateTasksAndDefaultWithoutDatedSubtasks) {
  GanttControlTask* late = Child(Mon(8, 0, 1), test::kDay, 0);
  late->SetConstraintType(CT::AsLateAsPossible);
  Child(Tue(8), test::kDay, 0);
  control.InUpdate(
      [&] { DependentSummaryCalculator::CalculateSummaryStartAndFinish(&control, summary); });
  EXPECT_TRUE(SameMoment(summary->Start(), Tue(8)));
  EXPECT_TRUE(SameMoment(summary->Finish(), Tue(17)));

  // This summary's only subtask has no dates, so both of its own dates fall back to the project
  // start.
  GanttControlTask* empty = control.AddSummary(u"E");
  GanttControlTask* undated = control.Tasks()->Append();
  undated->SetOutlineLevel(2);
  control.InUpdate(
      [&] { DependentSummaryCalculator::CalculateSummaryStartAndFinish(&control, empty); });
  EXPECT_TRUE(SameMoment(empty->Start(), Mon(8)));
  EXPECT_TRUE(SameMoment(empty->Finish(), Mon(8)));
}

// The budget is spent in time order, not evenly. 25 % of two 8-hour days is 4 hours, all of which
// goes to A on Monday and makes it 50 % done; B gets nothing until A's day is used up.
TEST_F(RollupTest, SpreadByTimeSlices) {
  struct Case {
    int32_t percent;
    int32_t first;
    int32_t second;
  };
  for (const Case& c : {Case{50, 100, 0}, Case{100, 100, 100}, Case{0, 0, 0}, Case{25, 50, 0}}) {
    SCOPED_TRACE(c.percent);
    test::PlanControl plan;
    GanttControlTask* s = plan.AddSummary(u"S");
    GanttControlTask* a = plan.AddTask(u"A", Mon(8), test::kDay, 2);
    GanttControlTask* b = plan.AddTask(u"B", Tue(8), test::kDay, 2);
    s->SetPercentComplete(c.percent);
    plan.InUpdate([&] { DependentSummaryCalculator::CalculateSummaryPercentComplete(&plan, s); });
    EXPECT_EQ(a->PercentComplete(), c.first);
    EXPECT_EQ(b->PercentComplete(), c.second);
    EXPECT_EQ(a->PercentWorkComplete(), c.first);
  }
}

TEST_F(RollupTest, SpreadGivesAMilestone100AndPassesOverEmptyShares) {
  GanttControlTask* milestone = control.AddTask(u"M", Mon(8), u"PT0H0M0S", 2);
  GanttControlTask* a = control.AddTask(u"A", Mon(8), test::kDay, 2);
  GanttControlTask* zero = control.AddTask(u"Z", Mon(8), test::kDay, 2);
  zero->SetCompleteDuration(0);  // a share of 0 takes nothing
  // The budget is 50 % of 480000, or 240000. Split between the two leaves in the slice it gives A
  // 120000 of its 480000, which is 25 %. Z's half is not handed on to A, or A would reach 50 %.
  summary->SetCompleteDuration(480000);
  summary->SetPercentComplete(50);
  control.InUpdate(
      [&] { DependentSummaryCalculator::CalculateSummaryPercentComplete(&control, summary); });
  EXPECT_EQ(milestone->PercentComplete(), 100);
  // Two leaves run in the slice, so A takes half the budget; Z takes nothing.
  EXPECT_EQ(a->PercentComplete(), 25);
  EXPECT_EQ(zero->PercentComplete(), 0);
}

// Overlapping leaves of many lengths, milestones among them and one leaf running over the
// whole plan, spread at several percentages; the shares are the ones the time-slice walk
// gave when it visited every leaf in every slice.
TEST_F(RollupTest, SpreadOverOverlappingLeavesKeepsItsShares) {
  struct Case {
    int32_t percent;
    const char* shares;
  };
  const Case cases[] = {
      {10,
       "12,39,0,0,0,0,0,0,0,0,17,0,0,0,69,0,0,50,0,0,0,0,0,0,0,0,0,0,0,0,49,0,0,0,0,0,0,0,0,84,0"},
      {50,
       "47,100,100,0,100,59,0,99,100,0,100,0,100,0,100,100,100,100,39,0,0,100,17,0,0,0,100,5,"
       "0,0,100,100,100,61,0,100,0,100,0,100,100"},
      {95,
       "83,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,"
       "100,100,63,100,100,100,100,100,86,100,100,100,100,100,100,100,100,100,100,100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    test::PlanControl plan;
    GanttControlTask* s = plan.AddSummary(u"S");
    std::vector<GanttControlTask*> leaves;
    // The seed restarts with each case, so all three percentages are spread over the same plan.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps by definition, so the multiplication may overflow freely. The
    // result is taken from the upper 16 bits and lies between 0 and range - 1.
    auto next = [&seed](uint32_t range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % range;
    };
    // 160 hours are four working weeks. The other leaves start within the first three weeks and
    // last 40 hours at most, so this one overlaps them all.
    leaves.push_back(plan.AddTask(u"Long", Mon(8), u"PT160H0M0S", 2));
    for (int i = 0; i < 40; ++i) {
      const double start = test::WeekDay(1 + static_cast<int>(next(5)), static_cast<int>(next(3)),
                                         8 + static_cast<int>(next(8)));
      const char16_t* durations[] = {u"PT0H0M0S", u"PT4H0M0S", u"PT8H0M0S", u"PT20H0M0S",
                                     u"PT40H0M0S"};
      leaves.push_back(plan.AddTask(u"L", start, durations[next(5)], 2));
    }
    s->SetPercentComplete(c.percent);
    plan.InUpdate([&] { DependentSummaryCalculator::CalculateSummaryPercentComplete(&plan, s); });
    // Joined in the order the leaves were added, the long one first, so that a mismatch prints the
    // whole distribution at once.
    std::string shares;
    for (const GanttControlTask* leaf : leaves) {
      if (!shares.empty()) shares += ',';
      shares += std::to_string(leaf->PercentComplete());
    }
    EXPECT_EQ(shares, c.shares);
  }
}

TEST_F(RollupTest, SpreadWithoutLeavesChangesNothing) {
  GanttControlTask* nested = control.AddSummary(u"N", 2);
  summary->SetPercentComplete(40);
  // Counted after the percentage is set, so that only entries made by the calculation itself could
  // change the number.
  const int32_t entries = control.History().Count();
  control.InUpdate(
      [&] { DependentSummaryCalculator::CalculateSummaryPercentComplete(&control, summary); });
  // The flag is checked rather than the value, because a written 0 would look the same as no write
  // at all.
  EXPECT_FALSE(nested->IsValueAssigned(GanttTaskAssignedValue::PercentComplete));
  EXPECT_EQ(control.History().Count(), entries);
}

}  // namespace
}  // namespace qv::prj
