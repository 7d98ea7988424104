// Resource and assignment commands and custom field value commands.
#include <gtest/gtest.h>

#include "project/commands/extended_attribute_commands.h"
#include "project/commands/resource_commands.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/extended_attributes.h"
#include "project/model/resources.h"
#include "commands_test_support.h"

namespace qv::prj {
namespace {

using R = GanttResourceAssignedValue;
using E = GanttExtendedAttributeValueAssignedValue;

// Runs commands as temporaries against an in-memory plan and reads the result straight from the
// model. Rows are set up through the model's own setters, which add nothing to the history, so the
// history holds just what the commands did. The plan control stands in for the user too: it takes
// its replies from a queue and records the questions it was asked. The control must stay the first
// member, because the other pointers and the history reference are taken from it during
// construction.
struct ResourceTest : ::testing::Test {
  test::PlanControl control;
  GanttControlResources* resources = control.DataModel().Resources();
  GanttControlAssignments* assignments = control.DataModel().Assignments();
  GanttControlHistory& history = control.History();

  GanttControlResource* Add(const char16_t* name) {
    GanttControlResource* resource = resources->Append();
    resource->SetName(name);
    resource->SetType(GanttControlResourceType::Work);
    return resource;
  }
};

TEST_F(ResourceTest, NameIntoABlankRow) {
  GanttControlResource* blank = resources->AppendBlank();
  // Naming a blank row both ends its blank state and sets the name, yet it counts as one history
  // entry, so one undo reverses both.
  GanttControlChangeResourceNameCommand(&control, blank, u"Ann").Execute();
  EXPECT_FALSE(blank->Blank());
  EXPECT_EQ(blank->Name(), u"Ann");
  EXPECT_EQ(history.Count(), 1);
  history.Undo();
  EXPECT_TRUE(blank->Blank());
  // The undo has to clear the assigned bit, not just write an empty name, or the row would come
  // back as a named one.
  EXPECT_FALSE(blank->IsValueAssigned(R::Name));
}

TEST_F(ResourceTest, TypeFromText) {
  GanttControlResource* r = Add(u"R");
  struct Case {
    const char16_t* text;
    GanttControlResourceType type;
  };
  // Add leaves the type at Work, so the cases run Cost, Material, Work and each one is a real
  // change. The last text names no type and still gives Work, which is the fallback for unknown
  // text.
  for (const Case& c : {Case{u"Cost", GanttControlResourceType::Cost},
                        Case{u"Material", GanttControlResourceType::Material},
                        Case{u"anything", GanttControlResourceType::Work}}) {
    GanttControlChangeResourceTypeCommand(&control, r, c.text).Execute();
    EXPECT_EQ(r->Type(), c.type);
  }
  // The loop ended on Work, so asking for Work again changes nothing and the command is disabled.
  EXPECT_FALSE(GanttControlChangeResourceTypeCommand(&control, r, u"Work").Enabled());
}

TEST_F(ResourceTest, CalendarByNameAndGroupCleared) {
  GanttControlResource* r = Add(u"R");
  // Starts from -1 so that the UID checked below comes from the lookup by name and not from a
  // default.
  r->SetCalendarUID(-1);
  const GanttControlCalendar* standard = control.DataModel().Calendars()->StandardCalendar();
  GanttControlChangeResourceCalendarUIDCommand(&control, r, standard->Name()).Execute();
  EXPECT_EQ(r->CalendarUID(), standard->UID());
  // A name that matches no calendar leaves the present calendar in place; it does not clear it.
  GanttControlChangeResourceCalendarUIDCommand(&control, r, u"no such calendar").Execute();
  EXPECT_EQ(r->CalendarUID(), standard->UID());

  r->SetGroup(u"team");
  // Null clears the assigned bit and leaves the text, so Group still returns "team". Code that
  // needs to know whether there is a group must ask for the bit, not look at the text.
  GanttControlChangeResourceGroupCommand(&control, r, core::Variant::Null()).Execute();
  EXPECT_FALSE(r->IsValueAssigned(R::Group));
  EXPECT_EQ(r->Group(), u"team");
  history.Undo();
  EXPECT_TRUE(r->IsValueAssigned(R::Group));
}

TEST_F(ResourceTest, DeleteWithAssignmentsAndTheQuestion) {
  GanttControlResource* keep = Add(u"K");
  GanttControlResource* r = Add(u"R");
  for (int i = 0; i < 3; ++i) {
    GanttControlAssignment* a = assignments->Append();
    // Passes 0 and 2 go to R and pass 1 to K, so the assignments to be removed do not lie next to
    // each other. A loop that removes while it counts upwards would be caught here.
    a->SetTaskUID(1);
    a->SetResourceUID(i == 1 ? keep->UID() : r->UID());
  }
  // This one has no task UID set and still has to go with its resource.
  assignments->Append()->SetResourceUID(r->UID());
  const std::string before = control.Document();
  const int32_t count = resources->Count();  // the default resource comes first
  // Queues a single "no". It is used up by the first delete, which must then leave both the list
  // and the history alone.
  control.answers = {false};
  GanttControlDeleteResourceCommand(&control, r).Execute();
  EXPECT_EQ(control.messages.back().second, u"Are you sure you want to delete the 'R' resource?");
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(resources->Count(), count);

  // The queue is empty now and the delete goes ahead, so an unqueued question counts as a yes.
  GanttControlDeleteResourceCommand(&control, r).Execute();
  EXPECT_EQ(resources->Count(), count - 1);
  // Four assignments were made and three belonged to R, so only the one of K is left.
  EXPECT_EQ(assignments->Count(), 1);
  history.Undo();
  // Comparing whole documents also shows that the removed rows returned to their old places. An
  // empty difference means equal.
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");

  // The questions about R are still recorded, so they are dropped before checking that a blank row
  // is deleted without one.
  control.messages.clear();
  GanttControlDeleteResourceCommand(&control, resources->AppendBlank()).Execute();
  EXPECT_TRUE(control.messages.empty());
}

TEST_F(ResourceTest, MoveDropsTrailingBlankRows) {
  GanttControlResource* a = Add(u"A");
  Add(u"B");
  resources->AppendBlank();
  resources->AppendBlank();
  const int32_t first = a->ID();
  // IDs follow the rows: A is at first, B at first + 1 and the blanks at first + 2 and first + 3.
  // Moving A below B also removes the two blanks at the end, which leaves first + 2 rows.
  GanttControlMoveResourceCommand(&control, a, first + 1).Execute();
  EXPECT_EQ(resources->Count(), first + 2);
  EXPECT_EQ(a->ID(), first + 1);
  // The dropped blank rows belong to the same entry as the move, so one undo brings back both and
  // the count is first + 4 again.
  history.Undo();
  EXPECT_EQ(resources->Count(), first + 4);
  EXPECT_EQ(a->ID(), first);
}

TEST_F(ResourceTest, AssignmentPercentWorkComplete) {
  GanttControlAssignment* a = assignments->Append();
  a->SetPercentWorkComplete(30);
  // The percentage is already 30, so the command has nothing to change.
  EXPECT_FALSE(GanttControlChangeAssignmentPercentWorkCompleteCommand(&control, a, 30).Enabled());
  GanttControlChangeAssignmentPercentWorkCompleteCommand(&control, a, 60).Execute();
  EXPECT_EQ(a->PercentWorkComplete(), 60);
}

// Custom field values.

TEST_F(ResourceTest, TextValueCreatesItemAndDefinition) {
  GanttControlTask* task = control.AddTask(u"A", test::Mon(8));
  // The plan has no definition for Text1 yet. The command adds the definition to the data model
  // and the value to the task, and one undo takes both away.
  GanttControlChangeTaskExtendedAttributeValueCommand(&control, task, u"Text1", u"hello").Execute();
  GanttControlExtendedAttributeValue* value = task->ExtendedAttributes()->GetItem(core::Variant(u"Text1"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Value(), core::Variant(u"hello"));
  // A value refers to its definition by field ID, so the two must agree or the field would have no
  // name.
  const GanttControlExtendedAttribute* definition =
      control.DataModel().ExtendedAttributes()->Find(value->FieldID());
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->FieldName(), u"Text1");
  history.Undo();
  EXPECT_EQ(task->ExtendedAttributes()->Count(), 0);
  EXPECT_EQ(control.DataModel().ExtendedAttributes()->Count(), 0);

  // A null value for a field the task does not have is disabled.
  GanttControlChangeExtendedAttributeValueCommand remove(
      &control, [task]() -> GanttControlExtendedAttributeValues* { return task->ExtendedAttributes(); },
      u"Text2", core::Variant::Null());
  EXPECT_FALSE(remove.Enabled());
}

TEST_F(ResourceTest, DurationValues) {
  GanttControlTask* task = control.AddTask(u"A", test::Mon(8));
  // Looks the item up again after each edit, so the result is null once an edit has removed it.
  auto set = [&](core::Variant value) {
    GanttControlChangeTaskExtendedAttributeValueCommand(&control, task, u"Duration1", value).Execute();
    return task->ExtendedAttributes()->GetItem(core::Variant(u"Duration1"));
  };
  // Three weeks of five 8-hour days are 120 hours. The unit in the text also chooses the stored
  // format, 9 here.
  GanttControlExtendedAttributeValue* value = set(u"3 wks");
  EXPECT_EQ(value->Value(), core::Variant(u"PT120H0M0S"));
  EXPECT_EQ(value->DurationFormat(), 9);
  set(u"2");
  // A number without a unit counts as days, so "2" is 16 hours with format 7. The pointer from the
  // first edit still works because the item is changed in place.
  EXPECT_EQ(value->Value(), core::Variant(u"PT16H0M0S"));
  EXPECT_EQ(value->DurationFormat(), 7);

  set(u"");
  // Empty text clears the value and its format but keeps the item; null, further down, removes the
  // item itself.
  EXPECT_FALSE(value->IsValueAssigned(E::Value));
  EXPECT_FALSE(value->IsValueAssigned(E::DurationFormat));
  history.Undo();  // the cleared value and format come back
  EXPECT_TRUE(value->IsValueAssigned(E::Value));
  EXPECT_TRUE(value->IsValueAssigned(E::DurationFormat));

  set(core::Variant::Null());
  EXPECT_EQ(task->ExtendedAttributes()->Count(), 0);
  history.Undo();
  // Compares pointers: undo puts the same object back rather than a copy, so pointers taken before
  // the removal are good again.
  EXPECT_EQ(task->ExtendedAttributes()->GetItem(0), value);
}

TEST_F(ResourceTest, ResourceCustomField) {
  GanttControlResource* r = Add(u"R");
  GanttControlChangeResourceExtendedAttributeValueCommand(&control, r, u"Text1", u"x").Execute();
  // Stops here when the count is wrong, as the next line reads item 0.
  ASSERT_EQ(r->ExtendedAttributes()->Count(), 1);
  EXPECT_EQ(r->ExtendedAttributes()->GetItem(0)->Value(), core::Variant(u"x"));
}

}  // namespace
}  // namespace qv::prj
