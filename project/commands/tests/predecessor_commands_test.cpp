// Predecessor and resource texts and the commands that apply them.
#include <gtest/gtest.h>

#include "platform/text/locale_format.h"
#include "project/commands/predecessor_text.h"
#include "project/commands/task_predecessor_commands.h"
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
using LinkType = GanttControlTaskPredecessorLinkType;

// Checks how typed lists of predecessors and resources turn into links and assignments of a task.
// The text is parsed into candidate links or resources, and the change commands apply them as one
// undoable step, reschedule the task and report problems through the control's recorded message
// boxes. Tests start from five unlinked one-day tasks that begin on Monday at 08:00. That setup
// goes straight into the model and leaves no history entry, so an undo reverts a command and not
// the setup. The user's format settings are shared state, so the fixture fixes the separators
// before a test and resets them afterwards.
struct PredecessorTest : ::testing::Test {
  PredecessorTest() {
    platform::text::FormatSettings settings = platform::text::UserFormatSettings();
    settings.ListSeparator = u';';
    settings.DecimalSeparator = u'.';
    platform::text::SetUserFormatSettings(settings);
    for (int i = 1; i <= 5; ++i) control.AddTask(u"T", Mon(8));
  }
  ~PredecessorTest() override { platform::text::ResetUserFormatSettings(); }
  // IDs double as list positions here: the added tasks are 1 to 5, and position 0 is taken by a
  // task with ID 0, so Count() is 6 before a test adds more.
  GanttControlTask* Row(int32_t id) { return control.Tasks()->GetItem(id); }
  std::vector<int32_t> PredecessorIDs(GanttControlTask* task) {
    return task->PredecessorLinks()->ToArray();
  }

  test::PlanControl control;
  GanttControlHistory& history = control.History();
};

TEST_F(PredecessorTest, ParserTable) {
  struct Case {
    const char16_t* text;
    bool parses;
    int32_t count;
    // A number that matches no task yields a link whose PredecessorUID is the negated number, so
    // "9" gives -9 with five tasks.
    int32_t id;  // of the last link; -n for a placeholder
    LinkType type;
    // Lags are in tenths of a minute, with a working day of 480 minutes: "+2d" is 9600 and "-1.5
    // h" is -900. An elapsed day has 24 hours, so "+2ed" is 28800. A percentage is stored as the
    // plain number.
    int32_t lag;
    DurationFormatCode format;
  };
  // A bare ID means FS with no lag, and a lag without a unit counts as days. Empty text is valid
  // and gives no links, while a bad unit, a double sign or a missing number rejects the whole
  // text. "999999d" would be 4,799,995,200, more than an int32_t lag can hold.
  const Case cases[] = {
      {u"3", true, 1, 3, LinkType::FS, 0, 7},
      {u"3ss", true, 1, 3, LinkType::SS, 0, 7},
      {u"3FS+2d", true, 1, 3, LinkType::FS, 9600, 7},
      {u"3 FS -1.5 h", true, 1, 3, LinkType::FS, -900, 5},
      {u"3FF+50%", true, 1, 3, LinkType::FF, 50, 19},
      {u"3FS+2ed", true, 1, 3, LinkType::FS, 28800, 8},
      {u"3SF+1", true, 1, 3, LinkType::SF, 4800, 7},
      {u"3;5SS+1d", true, 2, 5, LinkType::SS, 4800, 7},
      {u"0", true, 1, 0, LinkType::FS, 0, 7},
      {u"9", true, 1, -9, LinkType::FS, 0, 7},
      {u"", true, 0, 0, LinkType::FS, 0, 7},
      {u"3FS+2q", false, 0, 0, LinkType::FS, 0, 7},
      {u"3FS+1x", false, 0, 0, LinkType::FS, 0, 7},
      {u"-3", false, 0, 0, LinkType::FS, 0, 7},
      {u"3FS+d", false, 0, 0, LinkType::FS, 0, 7},
      {u"3FS+-1d", false, 0, 0, LinkType::FS, 0, 7},
      {u"3XX", false, 0, 0, LinkType::FS, 0, 7},
      {u"3FS+999999d", false, 0, 0, LinkType::FS, 0, 7},
  };
  GanttControlTask* task = Row(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.text));
    auto links = GanttControlTaskCandidatePredecessorLinks::CreateFromString(task, c.text);
    ASSERT_EQ(links != nullptr, c.parses);
    if (!links) continue;
    ASSERT_EQ(links->Count(), c.count);
    if (c.count == 0) continue;
    const GanttControlTaskPredecessorLink* link = links->GetItem(c.count - 1);
    const int32_t uid = link->PredecessorUID();
    // A negative UID belongs to a placeholder and has no task to look up, so it is compared
    // directly; a real UID is turned back into the row ID.
    EXPECT_EQ(uid < 0 ? uid : control.Tasks()->GetItemByUID(uid)->ID(), c.id);
    EXPECT_EQ(link->Type(), c.type);
    EXPECT_EQ(link->LinkLag(), c.lag);
    EXPECT_EQ(link->LagFormat(), c.format);
  }
  auto twice = GanttControlTaskCandidatePredecessorLinks::CreateFromString(task, u"3;3");
  ASSERT_EQ(twice->Count(), 2);
  // CheckDuplicate returns true when the list has no duplicates, not when it finds one.
  EXPECT_FALSE(twice->CheckDuplicate());
  twice->RemoveDuplicated();
  EXPECT_EQ(twice->Count(), 1);
  EXPECT_TRUE(twice->CheckDuplicate());
}

TEST_F(PredecessorTest, ResourceNames) {
  GanttControlResource* carol = control.DataModel().Resources()->Append();
  carol->SetName(u"Carol");
  auto names =
      GanttControlTaskCandidateResources::CreateFromString(Row(1), u"  Alice ;Bob;; carol ");
  // Blanks around a name are trimmed and the empty entry between the two separators is dropped,
  // which leaves three names.
  ASSERT_EQ(names->Count(), 3);
  EXPECT_EQ(names->GetItem(0)->Name(), u"Alice");
  // An existing resource is found without regard to case, so "carol" resolves to Carol.
  EXPECT_EQ(names->GetItem(2)->Resource(), carol);
  EXPECT_TRUE(names->CheckDuplicate());
  auto cased = GanttControlTaskCandidateResources::CreateFromString(Row(1), u"Dan;dan");
  // Neither spelling names a resource added here, and names that differ only in case do not count
  // as duplicates at this stage.
  EXPECT_TRUE(cased->CheckDuplicate());
}

TEST_F(PredecessorTest, TextReplacesAndReordersLinks) {
  GanttControlTask* task = Row(5);
  control.Link(task, Row(1));
  control.Link(task, Row(2));
  GanttControlChangeTaskPredecessorsCommand(&control, task, u"3;1").Execute();
  // The links follow the order of the text, not of the IDs: 2 is removed, 3 is added and 1 moves
  // behind it.
  EXPECT_EQ(PredecessorIDs(task), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_EQ(PredecessorIDs(task), (std::vector<int32_t>{1, 2}));
}

TEST_F(PredecessorTest, TextWithLagsSchedulesTheTask) {
  GanttControlTask* task = Row(2);
  GanttControlChangeTaskPredecessorsCommand(&control, task, u"1FS+1d").Execute();
  const GanttControlTaskPredecessorLink* link = task->PredecessorLinks()->GetItem(0);
  EXPECT_EQ(link->LinkLag(), 4800);
  // Task 1 finishes on Monday at 17:00, one working day of lag leads to Tuesday 17:00, and the
  // next working moment is Wednesday 08:00.
  EXPECT_TRUE(SameMoment(task->Start(), Wed(8)));
}

TEST_F(PredecessorTest, DuplicatesAndInvalidText) {
  GanttControlTask* task = Row(4);
  GanttControlChangeTaskPredecessorsCommand(&control, task, u"2FS+3d;2SS").Execute();
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_EQ(control.messages[0].first, GanttControlMessageKind::Information);
  // For a predecessor named twice the first entry wins, so the FS link with 3 days stays and the
  // SS one is dropped.
  ASSERT_EQ(task->PredecessorLinks()->Count(), 1);
  EXPECT_EQ(task->PredecessorLinks()->GetItem(0)->LinkLag(), 3 * 4800);

  // Taken after the first command, so the comparison also proves that rejected text leaves the
  // existing link alone.
  const std::string before = control.Document();
  GanttControlChangeTaskPredecessorsCommand(&control, task, u"2FS+3q").Execute();
  ASSERT_EQ(control.messages.size(), 2u);
  EXPECT_EQ(control.messages[1].first, GanttControlMessageKind::Warning);
  // The first 32 characters are exactly this sentence; whatever follows it in the message is not
  // checked.
  EXPECT_EQ(control.messages[1].second.substr(0, 32), u"Invalid predecessor information.");
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
}

TEST_F(PredecessorTest, RowPastTheLastAppendsATask) {
  GanttControlTask* task = Row(1);
  const int32_t count = control.Tasks()->Count();
  GanttControlChangeTaskPredecessorsCommand(&control, task, u"42").Execute();
  ASSERT_EQ(control.Tasks()->Count(), count + 1);
  // The new task takes the next free row, 6, and not row 42 as typed; the link points to that row.
  GanttControlTask* added = Row(count);
  EXPECT_EQ(PredecessorIDs(task), (std::vector<int32_t>{count}));
  EXPECT_FALSE(added->Blank());
  // A single undo has to remove both the link and the appended task.
  history.Undo();
  EXPECT_EQ(control.Tasks()->Count(), count);
  EXPECT_EQ(task->PredecessorLinks()->Count(), 0);
}

TEST_F(PredecessorTest, SummaryRefusal) {
  test::PlanControl plan;
  GanttControlTask* s = plan.AddSummary(u"S");
  // Level 2 directly below S makes T its subtask, while O at level 1 stands outside the summary.
  GanttControlTask* t = plan.AddTask(u"T", Mon(8), test::kDay, 2);
  GanttControlTask* other = plan.AddTask(u"O", Mon(8));
  // By default a refused link is skipped without an exception; the caller has to ask for one with
  // SetRaiseValidateException.
  GanttControlTaskAddPredecessorCommand silent(&plan, t, s->UID());
  silent.Execute();
  EXPECT_EQ(t->PredecessorLinks()->Count(), 0);

  GanttControlTaskAddPredecessorCommand raising(&plan, t, s->UID());
  raising.SetRaiseValidateException(true);
  try {
    raising.Execute();
    ADD_FAILURE() << "no error";
  } catch (const GanttControlException& e) {
    EXPECT_NE(e.Message().find(u"cannot link a summary to its subtask"), core::String::npos);
  }
  // Text naming the summary links the others only.
  GanttControlChangeTaskPredecessorsCommand(&plan, t, u"1;3FS+2d").Execute();
  ASSERT_EQ(t->PredecessorLinks()->Count(), 1);
  EXPECT_EQ(t->PredecessorLinks()->GetItem(0)->PredecessorUID(), other->UID());
  EXPECT_EQ(t->PredecessorLinks()->GetItem(0)->LinkLag(), 2 * 4800);
}

TEST_F(PredecessorTest, AddPredecessorRefusals) {
  GanttControlTask* a = Row(1);
  GanttControlTask* b = Row(2);
  GanttControlTask* c = Row(3);
  control.Link(b, a);
  control.Link(c, b);
  // Returns the text of the refusal, or an empty string when the link was accepted. An accepted
  // call really adds its link, so the one legal pair comes last.
  auto message = [&](GanttControlTask* task, GanttControlTask* predecessor) {
    GanttControlTaskAddPredecessorCommand command(&control, task, predecessor->UID());
    command.SetRaiseValidateException(true);
    try {
      command.Execute();
    } catch (const GanttControlException& e) {
      return e.Message();
    }
    return core::String();
  };
  EXPECT_EQ(message(b, a), u"You cannot link a predecessor task to the same successor task twice.");
  EXPECT_EQ(message(a, b), u"These tasks are already linked to each other.");
  // With 1 before 2 and 2 before 3, making 3 a predecessor of 1 would close a loop through task 2.
  EXPECT_EQ(message(a, c),
            u"You cannot link these tasks because they are already linked through another task "
            u"chain.");
  EXPECT_EQ(message(Row(5), a), u"");
}

TEST_F(PredecessorTest, IDsAndLinkProperties) {
  GanttControlTask* task = Row(4);
  GanttControlChangeTaskPredecessorsCommand(&control, task,
                                            core::Variant::FromArray({1, 2, 99})).Execute();
  // In an array of IDs the unknown 99 is dropped, whereas an unknown row in a text appends a task.
  EXPECT_EQ(PredecessorIDs(task), (std::vector<int32_t>{1, 2}));
  GanttControlTaskPredecessorLink* link = task->PredecessorLinks()->GetItem(0);
  link->ResetValue(GanttTaskPredecessorLinkAssignedValue::LinkLag);
  // An unassigned lag differs from an assigned 0, so setting 0 still counts as a change.
  EXPECT_TRUE(GanttControlChangeTaskPredecessorLinkLagCommand(&control, link, 0).Enabled());
  GanttControlChangeTaskPredecessorLinkLagCommand(&control, link, 4800).Execute();
  // The lagged link from task 1 asks for Wednesday and the plain link from task 2 for Tuesday; the
  // later date wins.
  EXPECT_TRUE(SameMoment(task->Start(), Wed(8)));
  EXPECT_FALSE(GanttControlChangeTaskPredecessorLinkLagCommand(&control, link, 4800).Enabled());
  history.Undo();
  // Undo has to bring back the unassigned state as well, not merely a lag of 0.
  EXPECT_FALSE(link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::LinkLag));
  EXPECT_TRUE(SameMoment(task->Start(), Tue(8)));
}

TEST_F(PredecessorTest, ResourcesText) {
  GanttControlResources* resources = control.DataModel().Resources();
  GanttControlAssignments* assignments = control.DataModel().Assignments();
  GanttControlResource* anna = resources->Append();
  anna->SetName(u"Anna");
  // Counted after Anna is added, so the check at the end shows that undo removes Bob, whom the
  // command creates.
  const int32_t count = resources->Count();
  GanttControlTask* task = Row(1);
  GanttControlAssignment* placeholder = assignments->Append();
  placeholder->SetTaskUID(task->UID());
  // This assignment stands for no named resource. It must stay out of the resource text and
  // survive the clearing of that text.
  placeholder->SetResourceUID(-65535);
  GanttControlChangeTaskResourcesCommand(&control, task, u"Anna; Bob").Execute();
  EXPECT_EQ(task->ResourceName(), u"Anna; Bob");
  ASSERT_NE(resources->GetItemByName(u"Bob"), nullptr);

  GanttControlChangeTaskResourcesCommand(&control, task, u"Anna;anna").Execute();
  EXPECT_EQ(control.messages.back().first, GanttControlMessageKind::Information);
  // Both spellings find the existing Anna, so they count as one resource named twice and a single
  // assignment remains.
  EXPECT_EQ(task->ResourceName(), u"Anna");

  GanttControlChangeTaskResourcesCommand(&control, task, u"").Execute();
  ASSERT_EQ(assignments->Count(), 1);
  EXPECT_EQ(assignments->GetItem(0), placeholder);
  // One undo for each of the three commands, back to the state with only the placeholder.
  history.Undo();
  history.Undo();
  history.Undo();
  EXPECT_EQ(resources->Count(), count);
  EXPECT_EQ(assignments->Count(), 1);
}

}  // namespace
}  // namespace qv::prj
