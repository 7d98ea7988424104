// Tasks: lazily made lists, reset and copy, Insert, the duration display cache and the
// real values, predecessor link and lag texts, the successor cache, the late-as-possible
// tasks, resources of a task, recurrence patterns, hints and the delete question.
#include <gtest/gtest.h>

#include <random>

#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "project/model/assignments.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/history_items.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

using V = GanttTaskAssignedValue;
using L = GanttTaskPredecessorLinkAssignedValue;

// Gives each fixture test a new model with a root task in row 0, so the first task a test appends
// gets ID 1. The tests change tasks, links or assignments through their setters and then check
// what is derived from them: display texts, successor lists, late-as-possible tasks and resource
// lists. Links and assignments refer to tasks by UID, while the texts shown to users use IDs,
// which shift when rows are inserted or removed. Tests that change the user format settings reset
// them before they end. The history test builds a whole control instead, since undo needs its
// history.
struct TaskFixture : ::testing::Test {
  std::unique_ptr<GanttControlDataModel> model = test::NewModel();
  GanttControlTasks* tasks = model->Tasks();

  GanttControlTask* NewTask(const char16_t* name) {
    GanttControlTask* task = tasks->Append();
    task->SetName(name);
    return task;
  }
  // The link is stored with the successor and names the predecessor by UID, so it still points to
  // the same task after rows move and IDs change.
  GanttControlTaskPredecessorLink* Link(GanttControlTask* successor,
                                        GanttControlTask* predecessor) {
    GanttControlTaskPredecessorLink* link = successor->PredecessorLinks()->Append();
    link->SetPredecessorUID(predecessor->UID());
    return link;
  }
};

TEST_F(TaskFixture, LazyListsSetTheirBitsAndResetFreesThem) {
  GanttControlTask* task = NewTask(u"a");
  for (V bit : {V::PredecessorLinks, V::OutlineCodes}) EXPECT_FALSE(task->IsValueAssigned(bit));
  // The call is made for its side effect: reading the list creates it, and that alone sets the
  // assigned bit, even with no link in it.
  task->PredecessorLinks();
  task->OutlineCodes()->Append()->SetFieldID(188743731);
  EXPECT_TRUE(task->IsValueAssigned(V::PredecessorLinks));
  EXPECT_TRUE(task->IsValueAssigned(V::OutlineCodes));
  task->ResetValue(V::PredecessorLinks);
  EXPECT_FALSE(task->IsValueAssigned(V::PredecessorLinks));
  task->SetOutlineCodes(nullptr);
  EXPECT_FALSE(task->IsValueAssigned(V::OutlineCodes));
  EXPECT_EQ(task->OutlineCodes()->Count(), 0);  // a new, empty list

  task->SetColor(0xFF);
  task->SetStart(test::Mon(8));
  task->RecurrencePattern()->SetCount(3);
  // Reset stamps a new creation time, so the clock is read first. The slack of 1e-6 days below is
  // about 0.09 seconds.
  const double before = core::DateTimeNow();
  task->Reset();
  EXPECT_EQ(task->Color(), kGanttControlDefaultColor);
  EXPECT_GE(task->Created(), before - 1e-6);
  EXPECT_FALSE(task->IsValueAssigned(V::Start));
  EXPECT_EQ(task->Start(), test::Mon(8));  // the value stays, but counts as absent
  EXPECT_TRUE(task->RecurrencePattern()->IsEmpty());
  EXPECT_EQ(task->RecurrencePattern()->DurationFormat(), 7);
}

TEST_F(TaskFixture, InsertPadsWithBlanksAndMovesTheTaskThere) {
  NewTask(u"one");
  // The list holds rows 0 and 1, so rows 2 to 4 are filled with blanks and the new task lands in
  // row 5, six rows in all.
  GanttControlTask* five = tasks->Insert(5);
  ASSERT_EQ(tasks->Count(), 6);
  EXPECT_EQ(five->ID(), 5);
  for (int i = 2; i <= 4; ++i) EXPECT_TRUE(tasks->GetItem(i)->Blank()) << i;
  EXPECT_FALSE(tasks->GetItem(1)->Blank());

  GanttControlTask* one = tasks->GetItem(1);
  GanttControlTask* two = tasks->GetItem(2);
  // Row 1 holds a real task, so nothing is replaced: the tasks from there on move down by one and
  // the count goes from 6 to 7.
  GanttControlTask* inserted = tasks->Insert(1);
  EXPECT_EQ(inserted->ID(), 1);
  EXPECT_EQ(one->ID(), 2);
  EXPECT_EQ(two->ID(), 3);
  // A negative position throws before the list is changed, as the count of 7 on the next line
  // shows.
  EXPECT_THROW(tasks->Insert(-1), core::ArgumentOutOfRangeException);
  EXPECT_EQ(tasks->Count(), 7);
  tasks->Delete(1);
  EXPECT_EQ(one->ID(), 1);
}

TEST_F(TaskFixture, ListCopiesKeepTheTargetsRoot) {
  NewTask(u"a");
  NewTask(u"b");
  auto target = test::NewModel();
  target->Tasks()->Assign(tasks);
  EXPECT_EQ(target->Tasks()->Count(), 3);  // the source root went onto the target's

  auto rootless = test::NewModel();
  // Clear also takes out the root, so the tasks appended next have UIDs other than 0. Copying such
  // a list must leave the target a root: its own root plus x and y make three rows.
  rootless->Tasks()->Clear();
  rootless->Tasks()->Append()->SetName(u"x");
  rootless->Tasks()->Append()->SetName(u"y");
  ASSERT_NE(rootless->Tasks()->GetItem(0)->UID(), 0);
  target->Tasks()->Assign(rootless->Tasks());
  ASSERT_EQ(target->Tasks()->Count(), 3);  // the target's own root first
  EXPECT_EQ(target->Tasks()->GetItem(0)->UID(), 0);
  EXPECT_EQ(target->Tasks()->GetItem(1)->Name(), u"x");
}

TEST_F(TaskFixture, DurationDisplayIsCachedUntilItsInputsChange) {
  GanttControlTask* task = NewTask(u"t");
  int changes = 0;
  model->TaskChangedHandlers().Add([&](GanttControlDataModel*, GanttControlTask*) { ++changes; });
  EXPECT_EQ(task->RealDuration(), u"");
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"0 days");
  task->SetStart(test::Mon(8));
  // Setting the same start again raises no event, so the handler has run once.
  task->SetStart(test::Mon(8));
  EXPECT_EQ(changes, 1);
  task->SetFinish(test::Tue(17));
  EXPECT_EQ(task->RealDuration(), u"PT16H0M0S");  // two working days on Standard
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"2 days");
  // RealDuration is worked out from the dates and turns empty without a start, but the display
  // value still comes from the cache. Only the next SetDuration replaces it: 12 hours at 8 hours a
  // day give 1.5 days.
  task->ResetValue(V::Start);  // does not empty the cache
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"2 days");
  EXPECT_EQ(task->RealDuration(), u"");
  task->SetDuration(u"PT12H0M0S");
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"1.5 days");
  task->SetDurationFormat(5);
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"12 hrs");
  // Format 39 shows days like format 7, but with a question mark after the unit.
  task->SetDurationFormat(39);
  task->SetDuration(u"PT8H0M0S");
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"1 day?");
  task->SetDuration(u"PT1H0M0S");
  task->SetDurationFormat(7);
  EXPECT_EQ(task->DurationAsDisplayValue().AsString(), u"0.125 days");
  // The setter accepts an unknown format code; the exception comes only when the display text is
  // built.
  task->SetDurationFormat(99);
  EXPECT_THROW(task->DurationAsDisplayValue(), GanttControlException);
  task->ResetValue(V::DurationFormat);
  EXPECT_EQ(task->GetRealDurationFormat(), 7);
  EXPECT_EQ(task->GetDurationInfo(), u"Duration: 0.125 days");
}

TEST_F(TaskFixture, RealCalendarAndManual) {
  GanttControlTask* task = NewTask(u"t");
  GanttControlCalendar* night = model->Calendars()->CreateNightCalendar();
  EXPECT_EQ(task->RealCalendar(), test::Standard(*model));
  task->SetCalendarUID(night->UID());
  EXPECT_EQ(task->RealCalendar(), night);
  // No calendar has this UID, so the task falls back to Standard instead of returning null.
  task->SetCalendarUID(999);
  EXPECT_EQ(task->RealCalendar(), test::Standard(*model));
  EXPECT_TRUE(task->RealManual());  // the project's default
  task->SetManual(false);
  EXPECT_FALSE(task->RealManual());
  EXPECT_EQ(task->GetRealPercentComplete(), 0);
  task->SetPercentComplete(40);
  EXPECT_EQ(task->GetRealPercentComplete(), 40);
  EXPECT_EQ(task->GetPercentCompleteInfo(), u"% Complete: 40%");
  EXPECT_EQ(task->GetStartInfo(), u"");
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  // Fixed patterns make the expected texts independent of the machine's locale. A failed EXPECT
  // does not end the test, so the reset at the end still runs.
  settings.ShortDateFormat = u"yyyy-MM-dd";
  settings.ShortTimeFormat = u"HH:mm";
  platform::text::SetUserFormatSettings(settings);
  task->SetStart(test::Moment(2024, 3, 5, 9, 30));
  task->SetFinish(test::Moment(2024, 3, 6, 17, 0));
  EXPECT_EQ(task->GetStartInfo(), u"Task Start: 2024-03-05 09:30");
  EXPECT_EQ(task->GetFinishInfo(), u"Task Finish: 2024-03-06 17:00");
  platform::text::ResetUserFormatSettings();
}

TEST_F(TaskFixture, LinkAndLagTexts) {
  GanttControlTask* one = NewTask(u"1");
  GanttControlTask* two = NewTask(u"2");
  GanttControlTask* three = NewTask(u"3");
  GanttControlTask* four = NewTask(u"4");
  GanttControlTaskPredecessorLink* link = Link(four, three);
  EXPECT_EQ(link->ToString(), u"3");
  link->SetType(GanttControlTaskPredecessorLinkType::SS);
  EXPECT_EQ(link->ToString(), u"3SS");
  link->SetType(GanttControlTaskPredecessorLinkType::FS);
  link->SetLagFormat(7);
  // A lag of zero adds no text, and without a lag the default type FS is left out too.
  link->SetLinkLag(0);
  EXPECT_EQ(link->ToString(), u"3");
  // Lags are stored in tenths of a minute: 4800 is 480 minutes, or 8 working hours, which is one
  // day.
  link->SetLinkLag(4800);
  EXPECT_EQ(link->ToString(), u"3FS+1 day");
  link->ResetValue(L::Type);  // the type text still comes with a lag
  EXPECT_EQ(link->ToString(), u"3FS+1 day");

  struct Lag {
    int32_t Value;
    DurationFormatCode Format;
    const char16_t* Text;
  };
  // Working units use 8 hours a day, 5 days a week and 20 days a month; elapsed units use 24 hours
  // and 30 days. So 24000 is 2400 minutes or 40 hours, one week, and 432000 is 720 hours, one
  // elapsed month. Percent formats take the value as it is: 50 gives +50%. The sign is printed for
  // positive lags too, and the unit is singular only for one.
  for (const Lag& lag :
       {Lag{-9600, 7, u"-2 days"}, Lag{24000, 9, u"+1 wk"}, Lag{432000, 12, u"+1 emon"},
        Lag{-600, 5, u"-1 hr"}, Lag{28800, 8, u"+2 edays"}, Lag{50, 19, u"+50%"},
        Lag{30, 3, u"+3 mins"}, Lag{150, 4, u"+15 emins"}, Lag{1200, 6, u"+2 ehrs"},
        Lag{72000, 9, u"+3 wks"}, Lag{48000, 11, u"+0.5 mons"}, Lag{-25, 20, u"-25e%"}}) {
    link->SetLagFormat(lag.Format);
    link->SetLinkLag(lag.Value);
    EXPECT_EQ(link->GetLagText(), lag.Text) << lag.Value << " " << lag.Format;
  }
  link->ResetValue(L::LagFormat);
  EXPECT_EQ(link->GetLagText(), u"");

  Link(four, one)->SetType(GanttControlTaskPredecessorLinkType::FF);
  Link(four, two);
  // Removing the second task moves the third from ID 3 to ID 2. The link texts look the ID up when
  // they are built, and the link to the removed task no longer appears in them. The order is that
  // of the links, not of the IDs.
  tasks->Remove(two);
  link->ResetValue(L::LinkLag);
  EXPECT_EQ(four->PredecessorLinks()->ToString(), u"2,1FF");  // three moved up to ID 2
  EXPECT_EQ(four->PredecessorLinks()->ToArray(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(four->PredecessorLinks()->GetItemByPredecessorUID(one->UID())->Task(), four);
  EXPECT_EQ(four->PredecessorLinks()->GetItemByPredecessorUID(12345), nullptr);
}

TEST_F(TaskFixture, SuccessorCacheFollowsLinksAndUIDs) {
  GanttControlTask* a = NewTask(u"a");
  GanttControlTask* b = NewTask(u"b");
  GanttControlTask* c = NewTask(u"c");
  tasks->UpdateLinks();
  EXPECT_FALSE(tasks->IsTaskDirty(a));
  // A link changes the successor list of its predecessor, so a becomes dirty while c, which only
  // gains a predecessor, stays clean.
  GanttControlTaskPredecessorLink* ba = Link(b, a);
  Link(c, a);
  EXPECT_TRUE(tasks->IsTaskDirty(a));
  EXPECT_FALSE(tasks->IsTaskDirty(c));
  tasks->UpdateTaskLinks(a);
  EXPECT_EQ(a->Links(), (std::vector<GanttControlTask*>{b, c}));
  EXPECT_FALSE(tasks->IsTaskDirty(a));
  // Both lists change: a loses b as a successor and c gains it. Marking only the new predecessor
  // would leave b in the cached list of a.
  ba->SetPredecessorUID(c->UID());  // the old and the new predecessor
  EXPECT_TRUE(tasks->IsTaskDirty(a));
  EXPECT_TRUE(tasks->IsTaskDirty(c));
  tasks->UpdateLinks();
  EXPECT_EQ(a->Links(), (std::vector<GanttControlTask*>{c}));
  EXPECT_EQ(c->Links(), (std::vector<GanttControlTask*>{b}));
  b->PredecessorLinks()->Remove(ba);
  EXPECT_TRUE(tasks->IsTaskDirty(c));
  b->SetUID(40);
  EXPECT_TRUE(tasks->IsTaskDirty(b));
}

TEST_F(TaskFixture, RebuildingEveryTaskInTurnMatchesTheFullRebuild) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated. The random
  // pairs may link a task to itself or repeat an earlier link.
  std::mt19937 random(7);
  std::vector<GanttControlTask*> all;
  for (int i = 0; i < 60; ++i) all.push_back(NewTask(u"t"));
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 40; ++i) {
      GanttControlTask* successor = all[random() % all.size()];
      GanttControlTask* predecessor = all[random() % all.size()];
      // About one draw in four moves an existing first link to another predecessor, so the cache
      // must also drop successors and not just add them.
      if (random() % 4 == 0 && successor->PredecessorLinks()->Count() > 0)
        successor->PredecessorLinks()->GetItem(0)->SetPredecessorUID(predecessor->UID());
      else
        Link(successor, predecessor);
    }
    std::vector<std::vector<GanttControlTask*>> single;
    // Marking the task dirty first forces the single-task rebuild, even where the cache was
    // already up to date.
    for (GanttControlTask* task : all) {
      tasks->MarkTaskDirty(task->UID());
      tasks->UpdateTaskLinks(task);
      single.push_back(task->Links());
    }
    // The walk the cache stands for, once per successor.
    for (size_t i = 0; i < all.size(); ++i) {
      std::vector<GanttControlTask*> expected;
      // The assigned bit is tested first because reading PredecessorLinks would create a list on
      // tasks that have none. A successor with several links to the same predecessor is expected
      // once, in task list order.
      for (GanttControlTask* t : all)
        if (t->IsValueAssigned(V::PredecessorLinks) &&
            t->PredecessorLinks()->GetItemByPredecessorUID(all[i]->UID()))
          expected.push_back(t);
      EXPECT_EQ(single[i], expected) << round << " " << i;
    }
  }
}

TEST_F(TaskFixture, LateAsPossibleTasksAreKeptInStep) {
  GanttControlTask* task = NewTask(u"late");
  task->SetConstraintType(GanttControlTaskConstraintType::AsLateAsPossible);
  EXPECT_EQ(tasks->LateAsPossibleTasks(), (std::vector<GanttControlTask*>{task}));
  task->SetConstraintType(GanttControlTaskConstraintType::MustStartOn);
  EXPECT_TRUE(tasks->LateAsPossibleTasks().empty());
  task->SetConstraintType(GanttControlTaskConstraintType::AsLateAsPossible);
  // Extract hands over ownership, so the task stays alive outside the list and its pointer is
  // still good when it is inserted again. It must leave the late-as-possible tasks meanwhile and
  // rejoin them on insertion.
  std::unique_ptr<GanttControlModelElementListItem> taken = tasks->Extract(task);
  EXPECT_TRUE(tasks->LateAsPossibleTasks().empty());
  tasks->Insert(1, std::move(taken));
  EXPECT_EQ(tasks->LateAsPossibleTasks().size(), 1u);
  auto copy = test::NewModel();
  copy->Tasks()->Assign(tasks);
  EXPECT_EQ(copy->Tasks()->LateAsPossibleTasks().size(), 1u);
  tasks->Remove(task);
  EXPECT_TRUE(tasks->LateAsPossibleTasks().empty());
  // The copy keeps its own record, which the removal from the source did not touch, so it has to
  // be emptied by its own reset.
  copy->Reset();
  EXPECT_TRUE(copy->Tasks()->LateAsPossibleTasks().empty());
}

TEST_F(TaskFixture, ResourcesOfATaskInFirstSeenOrder) {
  GanttControlTask* task = NewTask(u"t");
  GanttControlResource* ann = model->Resources()->Append();
  ann->SetName(u"Ann");
  GanttControlResource* bob = model->Resources()->Append();
  bob->SetName(u"Bob");
  GanttControlAssignments* assignments = model->Assignments();
  auto assign = [&](int32_t taskUID, int32_t resourceUID) {
    GanttControlAssignment* a = assignments->Append();
    a->SetTaskUID(taskUID);
    a->SetResourceUID(resourceUID);
    return a;
  };
  assign(task->UID(), bob->UID());
  // Resource UID 0 is skipped, like the UID 77 below that no resource has. Bob is assigned twice
  // but listed once.
  assign(task->UID(), 0);
  GanttControlAssignment* other = assign(99, ann->UID());
  assign(task->UID(), bob->UID());
  assign(task->UID(), 77);  // no such resource
  EXPECT_EQ(task->Resources(), (std::vector<int32_t>{bob->UID()}));
  // Ann's assignment pointed to task 99 until now. Changing its task must refresh the resources of
  // this task, where it comes after Bob's first assignment.
  other->SetTaskUID(task->UID());
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  settings.ListSeparator = u';';
  platform::text::SetUserFormatSettings(settings);
  EXPECT_EQ(task->ResourceName(), u"Bob; Ann");
  platform::text::ResetUserFormatSettings();
  // The order follows the assignment list: with this assignment in front, Ann comes before Bob.
  assignments->Move(other, 0);
  EXPECT_EQ(task->ResourceNames(), (std::vector<core::String>{u"Ann", u"Bob"}));
  assignments->Remove(other);
  EXPECT_EQ(task->Resources(), (std::vector<int32_t>{bob->UID()}));
  assignments->Clear();
  EXPECT_EQ(task->ResourceName(), u"");
}

TEST_F(TaskFixture, RecurrencePatternClampsAndItsRecord) {
  GanttControlTask* task = NewTask(u"r");
  GanttControlRecurrencePattern* pattern = task->RecurrencePattern();
  EXPECT_TRUE(pattern->IsEmpty());
  pattern->SetInterval(0);  // clamped to the stored 1: nothing changes
  EXPECT_TRUE(pattern->IsEmpty());
  pattern->SetInterval(5);
  EXPECT_FALSE(pattern->IsEmpty());
  pattern->SetInterval(0);
  EXPECT_EQ(pattern->Interval(), 1);
  // Values outside the range are clamped, not rejected: 40 becomes 12 here, and months stay within
  // 1 to 12.
  pattern->SetInterval(40);
  EXPECT_EQ(pattern->Interval(), 12);
  pattern->SetMonth(13);
  EXPECT_EQ(pattern->Month(), 12);
  pattern->SetMonth(-3);
  EXPECT_EQ(pattern->Month(), 1);

  GanttControlRecurrencePatternData data;
  pattern->GetData(data);
  EXPECT_TRUE(pattern->IsEqual(data));
  data.Count = 5;
  // SetData takes the flag as given instead of working it out, so the pattern counts as empty
  // despite its count of 5.
  data.IsEmpty = true;
  pattern->SetData(data);
  EXPECT_EQ(pattern->Count(), 5);
  EXPECT_TRUE(pattern->IsEmpty());

  task->SetRecurring(true);
  pattern->SetCount(6);
  EXPECT_FALSE(task->IsRecurrencePattern());  // not a summary
  // A recurring task counts as a recurrence pattern only if it is also a summary and not blank;
  // the next steps change one condition at a time.
  task->SetSummary(true);
  EXPECT_TRUE(task->IsRecurrencePattern());
  task->SetBlank(true);
  EXPECT_FALSE(task->IsRecurrencePattern());
  auto copy = test::NewModel();
  copy->Tasks()->Assign(tasks);
  EXPECT_EQ(copy->Tasks()->GetItem(1)->RecurrencePattern()->Count(), 6);
}

TEST_F(TaskFixture, DeleteQuestionNamesTheTaskOrItsID) {
  // A name of white space only counts as no name, so the question shows the ID instead.
  GanttControlTask* task = NewTask(u" \t");
  EXPECT_EQ(GetDeleteTaskConfirmationText(*task),
            u"Are you sure you want to delete the '(ID 1)' task?");
  task->SetName(u"Build");
  task->SetSummary(true);
  EXPECT_EQ(GetDeleteTaskConfirmationText(*task),
            u"'Build' is a summary task. If you delete it, all its subtasks will be deleted as "
            u"well. Do you wish to continue?");
}

TEST(TaskHistoryItems, PredecessorLinksAreCreatedAndRemovedWithUndo) {
  GanttControlBase control;
  GanttControlTask* task = control.DataModel().Tasks()->Append();
  GanttControlHistory& history = control.History();
  control.BeginUpdate();
  auto create = std::make_unique<GanttControlCreatePredecessorHistoryItem>(&history, task);
  create->SetIndex(0);
  // AddItem takes over the unique_ptr, so a raw pointer is kept to run the item. Adding does not
  // apply the change; Execute does.
  GanttControlHistoryItem* raw = create.get();
  history.AddItem(std::move(create));
  raw->Execute();
  control.EndUpdate();
  ASSERT_EQ(task->PredecessorLinks()->Count(), 1);
  GanttControlTaskPredecessorLink* link = task->PredecessorLinks()->GetItem(0);
  history.Undo();
  EXPECT_EQ(task->PredecessorLinks()->Count(), 0);
  history.Redo();
  // Redo puts back the same link object, not an equal new one, so pointers to it held elsewhere
  // still match.
  EXPECT_EQ(task->PredecessorLinks()->GetItem(0), link);

  control.BeginUpdate();
  auto remove = std::make_unique<GanttControlRemovePredecessorHistoryItem>(&history, task);
  remove->SetIndex(0);
  raw = remove.get();
  history.AddItem(std::move(remove));
  raw->Execute();
  control.EndUpdate();
  EXPECT_EQ(task->PredecessorLinks()->Count(), 0);
  // Undoing the removal must also restore the original object, at its old index 0.
  history.Undo();
  EXPECT_EQ(task->PredecessorLinks()->GetItem(0), link);
}

}  // namespace
}  // namespace qv::prj
