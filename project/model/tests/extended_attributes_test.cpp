// Custom fields: the catalogue, definitions shared by resource and assignment fields,
// values and their duration display text.
#include <gtest/gtest.h>

#include <set>

#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/extended_attributes.h"
#include "project/model/tasks.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

// Each name is built from a family and a number, looked up once per kind, and the identifier found
// is turned back into name and kind. A wrong entry in either direction of the catalogue therefore
// shows up here.
TEST(ExtendedAttributeCatalogue, EveryKindHasItsNumberedFields) {
  struct Family {
    const char16_t* Name;
    // Numbers run from 1 to Count inclusive; the nine counts add up to 130 names.
    int Count;
  };
  const Family families[] = {{u"Cost", 10},   {u"Date", 10}, {u"Duration", 10},
                             {u"Finish", 10}, {u"Flag", 20}, {u"Number", 20},
                             {u"Start", 10},  {u"Text", 30}, {u"Outline Code", 10}};
  // Shared by the three kinds, so it also catches an identifier that two kinds have in common.
  std::set<int32_t> all;
  for (int kind : {20, 21, 23}) {
    int found = 0;
    for (const Family& f : families)
      for (int n = 1; n <= f.Count; ++n) {
        const core::String name = f.Name + core::IntToStr(n);
        const int32_t id = GetExtendedAttributeFieldID(name, kind);
        // -1 means the kind has no such field. The miss is skipped here and shows up in the total
        // checked after the loops.
        if (id == -1) continue;
        ++found;
        all.insert(id);
        EXPECT_EQ(GetExtendedAttributeFieldName(id), name);
        EXPECT_EQ(GetExtendedAttributeElemType(id), kind);
      }
    // Kinds 20 and 21 must know all 130 names, while kind 23 must lack exactly ten of them.
    EXPECT_EQ(found, kind == 23 ? 120 : 130);
  }
  // 130 + 130 + 120 = 380; a repeated identifier would make the set smaller than the sum.
  EXPECT_EQ(all.size(), 380u);  // no identifier twice

  // Identifiers don't run on with the field number: Finish5 ends in 0x041 and Finish10 in 0x123,
  // which is 226 further for five numbers. They have to be looked up, not computed from the first
  // field of a family.
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Finish5", 20), 0x0B400041);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Finish10", 20), 0x0B400123);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Text30", 20), 0x0B400150);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Outline Code10", 21), 0x0C400128);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Flag10", 21), 0x0C40007E);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Date10", 21), 0x0C4000B6);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Text30", 23), 0x0F4000ED);
  // Names are matched by case, and a kind outside the catalogue gives -1 just as an unknown name
  // does. In the other direction an unknown identifier gives 255 as its kind and an empty name.
  EXPECT_EQ(GetExtendedAttributeFieldID(u"text1", 20), -1);
  EXPECT_EQ(GetExtendedAttributeFieldID(u"Text1", 22), -1);
  EXPECT_EQ(GetExtendedAttributeElemType(0x12345678), 255);
  EXPECT_EQ(GetExtendedAttributeFieldName(0x12345678), u"");

  EXPECT_EQ(GetExtendedAttributeCFType(GetExtendedAttributeFieldID(u"Number12", 20)),
            GanttControlExtendedAttributeCFType::Number);
  EXPECT_EQ(GetExtendedAttributeCFType(GetExtendedAttributeFieldID(u"Flag20", 23)),
            GanttControlExtendedAttributeCFType::Flag);
  // Unknown doesn't prove that the identifier is missing: Outline Code3 is in the catalogue for
  // kind 20, as the count of 130 requires, yet it has no value type.
  EXPECT_EQ(GetExtendedAttributeCFType(GetExtendedAttributeFieldID(u"Outline Code3", 20)),
            GanttControlExtendedAttributeCFType::Unknown);
  EXPECT_EQ(GetExtendedAttributeCFType(0), GanttControlExtendedAttributeCFType::Unknown);
}

// Adding the assignment identifier stores the resource one as FieldID and keeps the assignment one
// as SecondaryPID, so both lead to a single definition.
TEST(ExtendedAttributes, ResourceAndAssignmentFieldsShareADefinition) {
  auto model = test::NewModel();
  GanttControlExtendedAttributes* definitions = model->ExtendedAttributes();
  GanttControlExtendedAttribute* text1 = definitions->Add(0x0F400058);  // assignment Text1
  ASSERT_NE(text1, nullptr);
  EXPECT_EQ(text1->FieldID(), 0x0C400008);
  EXPECT_EQ(text1->SecondaryPID(), 0x0F400058);
  EXPECT_EQ(text1->FieldName(), u"Text1");
  EXPECT_EQ(definitions->Find(0x0F400058), text1);
  EXPECT_EQ(definitions->Find(0x0C400008), text1);
  // Adding a field that is already defined returns the existing definition, here through its other
  // identifier, and the count stays 1.
  EXPECT_EQ(definitions->Add(0x0C400008), text1);
  EXPECT_EQ(definitions->Count(), 1);

  GanttControlExtendedAttribute* date1 = definitions->Add(u"Date1", 21);
  EXPECT_EQ(date1->SecondaryPID(), GetExtendedAttributeFieldID(u"Date1", 23));
  // Text fields end at 30, so the name can't be resolved and no definition is made; callers have
  // to expect a null result.
  EXPECT_EQ(definitions->Add(u"Text31", 20), nullptr);
  EXPECT_EQ(definitions->Find(u"Date1", 23), date1);
  // A task field has no counterpart, so its SecondaryPID stays unassigned.
  GanttControlExtendedAttribute* task = definitions->Add(0x0B400033);
  EXPECT_FALSE(task->IsValueAssigned(GanttExtendedAttributeAssignedValue::SecondaryPID));

  // A copy takes the fields, the lookup table and the set; a reset empties the table.
  text1->SetAlias(u"Site");
  text1->ValueList()->Append()->SetValue(u"North");
  GanttControlExtendedAttribute* copy = definitions->Append();
  copy->Assign(text1);
  EXPECT_EQ(copy->Alias(), u"Site");
  EXPECT_EQ(copy->ValueList()->GetItem(0)->Value(), u"North");
  // No ID was set on the source's table entry, so the copied one reads -1.
  EXPECT_EQ(copy->ValueList()->GetItem(0)->ID(), -1);
  EXPECT_FALSE(copy->IsValueAssigned(GanttExtendedAttributeAssignedValue::Formula));
  // Reset clears the assigned bit of the alias but leaves its text, so Alias() alone can't tell
  // whether an alias is set.
  copy->Reset();
  EXPECT_EQ(copy->ValueList()->Count(), 0);
  EXPECT_EQ(copy->Alias(), u"Site");
  EXPECT_FALSE(copy->IsValueAssigned(GanttExtendedAttributeAssignedValue::Alias));
}

TEST(ExtendedAttributes, ValuesNotifyOnChangeAndShowDurations) {
  // The expected texts contain a decimal point, so the separator is fixed here instead of being
  // taken from the user's settings.
  platform::text::FormatSettings culture = platform::text::UserFormatSettings();
  culture.DecimalSeparator = u'.';
  platform::text::SetUserFormatSettings(culture);
  auto model = test::NewModel();
  GanttControlTask* task = model->Tasks()->Append();
  int events = 0;
  model->TaskChangedHandlers().Add([&](GanttControlDataModel*, GanttControlTask*) { ++events; });
  GanttControlExtendedAttributeValue* value = task->ExtendedAttributes()->Append();
  value->SetFieldID(GetExtendedAttributeFieldID(u"Duration1", 20));
  // Appending the value and setting its field may notify too; counting starts after them.
  events = 0;
  value->SetValue(core::Variant(u"PT8H0M0S"));
  // Equal to the assigned value, so nothing is raised.
  value->SetValue(core::Variant(u"PT8H0M0S"));
  EXPECT_EQ(events, 1);
  // The reset is the second event. The same text then counts as a change again because the value
  // is no longer assigned, which makes three.
  value->ResetValue(GanttExtendedAttributeValueAssignedValue::Value);
  value->SetValue(core::Variant(u"PT8H0M0S"));
  EXPECT_EQ(events, 3);
  EXPECT_TRUE(value->IsValueAssigned(GanttExtendedAttributeValueAssignedValue::Value));

  EXPECT_EQ(value->Type(), GanttControlExtendedAttributeCFType::Duration);
  // A day counts as eight hours here, and the unit is singular for exactly one.
  EXPECT_EQ(value->DurationAsDisplayValue(), core::Variant(u"1 day"));
  value->SetValue(core::Variant(u"PT16H0M0S"));
  EXPECT_EQ(value->DurationAsDisplayValue(), core::Variant(u"2 days"));
  // 9 h 52 min 36 s is 9.876667 hours; divided by 8 that is 1.234583 days, shown with four
  // decimals.
  value->SetValue(core::Variant(u"PT9H52M36S"));  // 1.234583 days
  EXPECT_EQ(value->DurationAsDisplayValue(), core::Variant(u"1.2346 days"));
  value->SetDurationFormat(37);
  EXPECT_EQ(value->DurationAsDisplayValue(), core::Variant(u"9.8767 hrs?"));
  // A format that can't be displayed throws instead of falling back to another one.
  value->SetDurationFormat(19);
  EXPECT_THROW(value->DurationAsDisplayValue(), GanttControlException);
  // With its own format unassigned, the value follows the one in the model's properties.
  value->ResetValue(GanttExtendedAttributeValueAssignedValue::DurationFormat);
  model->Properties()->SetDurationFormat(5);
  value->SetValue(core::Variant(u"PT1H0M0S"));
  EXPECT_EQ(value->DurationAsDisplayValue(), core::Variant(u"1 hr"));

  // The definition's type wins over the catalogue's.
  GanttControlExtendedAttributeValue* text = task->ExtendedAttributes()->Append();
  text->SetFieldID(GetExtendedAttributeFieldID(u"Text1", 20));
  text->SetValue(core::Variant(u"PT1H0M0S"));
  // Text1 is a text field in the catalogue, so the result is null even though the value would read
  // as a duration.
  EXPECT_TRUE(text->DurationAsDisplayValue().IsNull());
  model->ExtendedAttributes()
      ->Add(text->FieldID())
      ->SetCFType(GanttControlExtendedAttributeCFType::Duration);
  EXPECT_EQ(text->DurationAsDisplayValue(), core::Variant(u"1 hr"));

  GanttControlTaskExtendedAttributeValues* values = task->ExtendedAttributes();
  // The variant's type selects the lookup: a string is a field name, an integer a position. An
  // unknown name or a null variant gives nullptr, but a position outside the list throws.
  EXPECT_EQ(values->GetItem(core::Variant(u"Text1")), text);
  EXPECT_EQ(values->GetItem(core::Variant(u"Text31")), nullptr);
  EXPECT_EQ(values->GetItem(core::Variant(int32_t{0})), value);
  EXPECT_EQ(values->GetItem(core::Variant::Null()), nullptr);
  EXPECT_THROW(values->GetItem(core::Variant(int32_t{5})), core::ArgumentOutOfRangeException);

  // A copy carries the display text along.
  GanttControlExtendedAttributeValue* copy = values->Append();
  copy->Assign(value);
  EXPECT_EQ(copy->Value(), value->Value());
  EXPECT_EQ(copy->DurationAsDisplayValue(), value->DurationAsDisplayValue());
  // The separator was set outside the model and would otherwise carry over into later tests.
  platform::text::ResetUserFormatSettings();
}

}  // namespace
}  // namespace qv::prj
