// Element and list bases: UID lists, assigned bits, index bookkeeping, numbered baselines
// and the shared records.
#include <gtest/gtest.h>

#include <vector>

#include "core/exception.h"
#include "project/model/assignments.h"
#include "project/model/data_model.h"
#include "project/model/enterprise_attributes.h"
#include "project/model/tasks.h"
#include "project/model/timephased_data.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

// Members are initialised in the order they are declared, so the model has to stay ahead of the
// reference to its assignments.
struct ModelFixture : ::testing::Test {
  std::unique_ptr<GanttControlDataModel> model = test::NewModel();
  GanttControlAssignments& assignments = *model->Assignments();
  int assignmentEvents = 0;
  // The handler is attached before the test body runs, so events from appending count as well.
  // Tests compare against a count they saved, not against zero.
  void SetUp() override {
    model->AssignmentChangedHandlers().Add(
        [this](GanttControlDataModel*, GanttControlAssignment*) { ++assignmentEvents; });
  }
};

TEST_F(ModelFixture, UIDListsGenerateFindAndTolerateDuplicates) {
  EXPECT_EQ(assignments.Append()->UID(), 1);
  // CreateItem returns an item that isn't in the list yet, so the UID 7 is set before the list
  // gets to know it. The next generated UID then follows the highest one seen, giving 8.
  std::unique_ptr<GanttControlModelElementListItem> made = assignments.CreateItem();
  static_cast<GanttControlAssignment*>(made.get())->SetUID(7);
  assignments.AddItem(std::move(made));
  EXPECT_EQ(assignments.Append()->UID(), 8);

  GanttControlAssignment* a = assignments.GetItem(0);
  const int before = assignmentEvents;
  a->SetUID(1);  // its own id: nothing, no notification
  EXPECT_EQ(assignmentEvents, before);

  // Out of the list, out of the dictionary; back in, reachable again.
  std::unique_ptr<GanttControlModelElementListItem> taken = assignments.Extract(a);
  EXPECT_EQ(assignments.GetItemByUID(1), nullptr);
  assignments.Insert(0, std::move(taken));
  EXPECT_EQ(assignments.GetItemByUID(1), a);
  assignments.Remove(a);
  EXPECT_EQ(assignments.GetItemByUID(1), nullptr);

  // A second element with a UID in use keeps it but the first holder stays the one found.
  GanttControlAssignment* first = assignments.GetItemByUID(8);
  GanttControlAssignment* second = assignments.Append();
  second->SetUID(8);
  EXPECT_EQ(second->UID(), 8);
  EXPECT_EQ(assignments.GetItemByUID(8), first);
  // The generator doesn't fall back when a UID is given up. Going by the UIDs present, 7, 8 and 8,
  // the next would be 9, but 9 was already handed out.
  EXPECT_EQ(assignments.Append()->UID(), 10);  // the second took 9 when it was added

  // A reset starts the ids again from 1.
  assignments.Reset();
  EXPECT_EQ(assignments.Count(), 0);
  EXPECT_EQ(assignments.Append()->UID(), 1);
}

// A setter does nothing only if the value is equal and already assigned. The bit therefore tells a
// default 0 from a 0 that was set on purpose.
TEST_F(ModelFixture, AssignedBitsFollowTheSetterRule) {
  GanttControlAssignment* a = assignments.Append();
  int events = assignmentEvents;
  EXPECT_FALSE(a->IsValueAssigned(GanttAssignmentAssignedValue::TaskUID));
  EXPECT_EQ(a->TaskUID(), 0);
  a->SetTaskUID(0);  // the value it holds, but unassigned: assigns and notifies
  EXPECT_TRUE(a->IsValueAssigned(GanttAssignmentAssignedValue::TaskUID));
  // `events` holds the expected count and is raised here together with the real one.
  EXPECT_EQ(assignmentEvents, ++events);
  a->SetTaskUID(0);
  EXPECT_EQ(assignmentEvents, events);

  a->SetUnits(1);
  // The difference of 1e-13 is ignored completely: no event, and the stored number stays exactly
  // 1.
  a->SetUnits(1.0000000000001);  // the same value within the tolerance
  EXPECT_EQ(assignmentEvents, events + 1);
  EXPECT_EQ(a->Units(), 1);

  a->ResetValue(GanttAssignmentAssignedValue::Start);  // unassigned: nothing
  EXPECT_EQ(assignmentEvents, events + 1);
  a->ResetValue(GanttAssignmentAssignedValue::Units);
  EXPECT_FALSE(a->IsValueAssigned(GanttAssignmentAssignedValue::Units));
  EXPECT_EQ(a->Units(), 1);  // the value stays
  EXPECT_EQ(assignmentEvents, events + 2);

  // A copy takes the values and the set, and then the source's UID.
  GanttControlAssignment* b = assignments.Append();
  // Gives b a bit that a lacks, to show that Assign replaces the set of assigned values and
  // doesn't merge the two.
  b->SetNotes(u"will be unassigned");
  b->Assign(a);
  // Both elements are in the same list, so copying leaves two of them with UID 1.
  EXPECT_EQ(b->UID(), a->UID());
  EXPECT_EQ(b->Units(), 1);
  EXPECT_TRUE(b->IsValueAssigned(GanttAssignmentAssignedValue::TaskUID));
  EXPECT_FALSE(b->IsValueAssigned(GanttAssignmentAssignedValue::Units));
  EXPECT_FALSE(b->IsValueAssigned(GanttAssignmentAssignedValue::Notes));
}

// The list starts as 0 1 2 3 4, named by creation order; the steps below change it to 0 1 3 4,
// then 1 3 4 0, then 1 3 0.
TEST_F(ModelFixture, IndexesFollowPositionsAndListEventsReportActions) {
  std::vector<GanttControlAssignment*> items;
  for (int i = 0; i < 5; ++i) items.push_back(assignments.Append());
  std::vector<std::pair<GanttControlModelElementListItem*, CollectionNotification>> seen;
  // Attached after the five appends, so `seen` holds only what follows.
  assignments.ListChangedHandlers().Add([&](GanttControlModelElementList*,
                                            GanttControlModelElementListItem* item,
                                            CollectionNotification action) {
    seen.push_back({item, action});
  });
  std::unique_ptr<GanttControlModelElementListItem> taken = assignments.Extract(items[2]);
  // The items behind the gap move up and are numbered 0 to 3 without holes.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(assignments.GetItem(i)->Index(), i);
  // An extracted item keeps its last index, so Index() doesn't tell whether an item is still in a
  // list.
  EXPECT_EQ(taken->Index(), 2);
  assignments.Move(items[0], 3);
  // The target is the position after the move: items[0] ends up at 3 and the items it passed shift
  // down by one.
  EXPECT_EQ(assignments.GetItem(3), items[0]);
  EXPECT_EQ(items[1]->Index(), 0);
  assignments.Remove(items[4]);
  ASSERT_EQ(seen.size(), 2u);  // a move raises no list-changed event
  EXPECT_EQ(seen[0].second, CollectionNotification::Extracted);
  // Compared by address only, since the item has left the list by now.
  EXPECT_EQ(seen[1].first, items[4]);
  EXPECT_EQ(seen[1].second, CollectionNotification::Removed);

  try {
    assignments.GetItem(7);
    FAIL();
  } catch (const core::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
  // Three items are left, so position 5 lies beyond the end.
  EXPECT_THROW(assignments.Insert(5, std::move(taken)), core::ArgumentOutOfRangeException);
}

TEST_F(ModelFixture, ChangesInsideAListUpdateNotifyTheOwnerOnceAtTheEnd) {
  GanttControlTask* task = model->Tasks()->Append();
  GanttControlTimephasedDataItems* items = task->TimephasedDataItems();
  int taskEvents = 0;
  // Registered once the task and its list exist, so the count starts at zero for the changes
  // below.
  model->TaskChangedHandlers().Add([&](GanttControlDataModel*, GanttControlTask* t) {
    ++taskEvents;
    EXPECT_EQ(t, task);
  });
  // An update opened on the inner list holds back what its items report. Two appends, a value and
  // a unit are set before EndUpdate, and the task is reported once for the four of them.
  items->BeginUpdate();
  items->Append()->SetValue(u"PT1H0M0S");
  items->Append();
  items->GetItem(0)->SetUnit(TimephasedDataUnit::Days);
  EXPECT_EQ(taskEvents, 0);
  items->EndUpdate();
  EXPECT_EQ(taskEvents, 1);
  // The owner's UID comes from the list the item was appended to; nothing sets it here.
  EXPECT_EQ(items->GetItem(1)->OwnerUID(), task->UID());
}

TEST_F(ModelFixture, NumberedBaselinesStaySortedAndCopyAsNewObjects) {
  GanttControlTaskBaselines* baselines = model->Tasks()->Append()->Baselines();
  for (int n : {0, 1, 5}) baselines->Add(n);
  // Add puts the baseline in its sorted place, index 2 between 1 and 5, not at the end.
  GanttControlTaskBaseline* three = baselines->Add(3);
  std::vector<int> numbers;
  for (int i = 0; i < baselines->Count(); ++i) numbers.push_back(baselines->GetItem(i)->Number());
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(baselines->GetItem(2), three);
  // Adding a number that exists returns the baseline already there, so numbers stay unique.
  EXPECT_EQ(baselines->Add(1), baselines->GetItem(1));
  EXPECT_EQ(baselines->Find(4), nullptr);
  // 0, 1 and 3 come before 4, so it would go to index 3, in front of 5. Asking for the position
  // adds nothing.
  EXPECT_EQ(baselines->InsertPosition(4), 3);
  baselines->Delete(4);  // no such number: nothing
  EXPECT_EQ(baselines->Count(), 4);
  three->SetCost(12.5);

  GanttControlTaskBaselines* copy = model->Tasks()->Append()->Baselines();
  // Assign builds separate baselines in the target list. That is why deleting number 3 from the
  // source below leaves the copy with four.
  copy->Assign(baselines);
  ASSERT_EQ(copy->Count(), 4);
  EXPECT_NE(copy->GetItem(2), three);
  EXPECT_EQ(copy->GetItem(2)->Number(), 3);
  EXPECT_EQ(copy->GetItem(2)->Cost(), 12.5);
  EXPECT_TRUE(copy->GetItem(2)->IsValueAssigned(GanttBaselineAssignedValue::Cost));
  baselines->Delete(3);
  EXPECT_EQ(baselines->Count(), 3);
  EXPECT_EQ(copy->Count(), 4);
}

TEST(SharedElements, TimephasedEnterpriseAndPeriodCopies) {
  auto model = test::NewModel();
  GanttControlTask* task = model->Tasks()->Append();
  GanttControlTimephasedDataItem* item = task->TimephasedDataItems()->Append();
  item->SetStart(45000);
  item->SetValue(u"PT8H0M0S");
  GanttControlTaskBaseline* baseline = task->Baselines()->Add(2);
  // Source and target lists belong to different kinds of owner. Values and assigned bits are
  // copied, but the owner UID is taken from the target, here the baseline's number 2.
  baseline->TimephasedDataItems()->Assign(task->TimephasedDataItems());
  GanttControlTimephasedDataItem* copied = baseline->TimephasedDataItems()->GetItem(0);
  EXPECT_EQ(copied->OwnerUID(), 2);  // a baseline's items carry its number
  EXPECT_TRUE(copied->IsValueAssigned(GanttTimephasedDataAssignedValue::Start));
  EXPECT_FALSE(copied->IsValueAssigned(GanttTimephasedDataAssignedValue::Finish));
  // Reset withdraws the assigned bits and leaves the stored text readable.
  copied->Reset();
  EXPECT_FALSE(copied->IsValueAssigned(GanttTimephasedDataAssignedValue::Value));
  EXPECT_EQ(copied->Value(), u"PT8H0M0S");

  GanttControlEnterpriseExtendedAttribute* attribute =
      task->EnterpriseExtendedAttributes()->Append();
  EXPECT_EQ(attribute->FieldID(), -1);
  EXPECT_EQ(attribute->Value()->ID(), -1);
  attribute->SetFieldID(0x0B400033);
  attribute->Value()->SetID(4);
  attribute->Value()->SetDescription(u"d");
  GanttControlEnterpriseExtendedAttribute* other = task->EnterpriseExtendedAttributes()->Append();
  // Remembered before the copy, to show that Assign fills the existing value object. Pointers
  // obtained from Value() earlier stay valid.
  GanttControlEnterpriseExtendedAttributeValue* ownValue = other->Value();
  other->Assign(attribute);
  EXPECT_EQ(other->Value(), ownValue);  // keeps its own value object
  EXPECT_EQ(ownValue->ID(), 4);
  EXPECT_TRUE(
      ownValue->IsValueAssigned(GanttEnterpriseExtendedAttributeAssignedValue::Description));
  EXPECT_FALSE(ownValue->IsValueAssigned(GanttEnterpriseExtendedAttributeAssignedValue::Value));
  // Reset reaches the nested value too and puts both identifiers back to -1.
  other->Reset();
  EXPECT_EQ(other->FieldID(), -1);
  EXPECT_EQ(ownValue->ID(), -1);
  EXPECT_EQ(ownValue->Description(), u"d");  // the texts stay
}

TEST(SharedElements, TaskListKeepsItsRootAndCopiesElementLists) {
  auto model = test::NewModel();
  GanttControlTasks* tasks = model->Tasks();
  // A new model already has its root task at index 0 with UID 0, so the first appended task is at
  // index 1.
  ASSERT_EQ(tasks->Count(), 1);
  GanttControlTask* root = tasks->GetItem(0);
  EXPECT_EQ(root->UID(), 0);
  // The root ignores both setters: it stays at level 0 and stays a summary.
  root->SetOutlineLevel(3);
  root->SetSummary(false);
  EXPECT_EQ(root->OutlineLevel(), 0);
  EXPECT_TRUE(root->Summary());
  GanttControlTask* task = tasks->Append();
  EXPECT_EQ(task->UID(), 1);
  // Level 0 is kept for the root, so another task asking for it ends up at 1.
  task->SetOutlineLevel(0);
  EXPECT_EQ(task->OutlineLevel(), 1);

  EXPECT_FALSE(task->IsValueAssigned(GanttTaskAssignedValue::Baselines));
  // Just calling the accessor marks the baselines as assigned. Code that only wants to know
  // whether there are some should ask IsValueAssigned first.
  task->Baselines();
  EXPECT_TRUE(task->IsValueAssigned(GanttTaskAssignedValue::Baselines));
  task->ResetValue(GanttTaskAssignedValue::Baselines);
  EXPECT_FALSE(task->IsValueAssigned(GanttTaskAssignedValue::Baselines));

  task->SetName(u"Build");
  auto other = test::NewModel();
  other->Tasks()->Assign(tasks);
  // Root plus one task; adding the source's root as another element would have given three.
  ASSERT_EQ(other->Tasks()->Count(), 2);  // the source root copied onto the own one
  EXPECT_EQ(other->Tasks()->GetItem(1)->Name(), u"Build");
  EXPECT_EQ(other->Tasks()->GetItemByUID(1), other->Tasks()->GetItem(1));
  // The copy also moves the target's UID generator past the copied UID 1.
  EXPECT_EQ(other->Tasks()->Append()->UID(), 2);
}

}  // namespace
}  // namespace qv::prj
