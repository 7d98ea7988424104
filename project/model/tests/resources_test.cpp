// Resources, their periods, rates and baselines, the resource list's Insert and name
// lookup; assignments and outline codes.
#include <gtest/gtest.h>

#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/outline_codes.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

using R = GanttResourceAssignedValue;

// Checks the resource, assignment and outline code lists through data models that each test builds
// for itself, so the tests share no state and can run in any order. The longer ones set values on
// a list element, copy the model or the list into a second new model, and read the values back
// there by UID or by position. Two rules recur: a value can be stored yet count as absent until
// its assigned bit is set, and a reset gives an element a new GUID.
TEST(Resources, InsertReplacesABlankRowOrPadsTheList) {
  auto model = test::NewModel();
  GanttControlResources* resources = model->Resources();
  ASSERT_EQ(resources->Count(), 1);
  // A new list holds one row, with ID 0. Asking for row 3 first adds blank rows 1 and 2, which
  // makes four rows.
  GanttControlResource* three = resources->Insert(3);
  ASSERT_EQ(resources->Count(), 4);
  EXPECT_EQ(three->ID(), 3);
  EXPECT_TRUE(resources->GetItem(1)->Blank());
  EXPECT_TRUE(resources->GetItem(2)->Blank());

  GanttControlResource* one = resources->Insert(1);  // replaces the blank row 1
  EXPECT_EQ(resources->Count(), 4);
  EXPECT_EQ(one->ID(), 1);
  EXPECT_FALSE(one->Blank());
  resources->Insert(1);  // moves the resource 1 down
  EXPECT_EQ(resources->Count(), 5);
  EXPECT_EQ(one->ID(), 2);
  // Row 2 is now the resource that "one" points to, so that pointer is not read again after this
  // call.
  resources->Delete(2);
  EXPECT_EQ(resources->Count(), 4);
}

TEST(Resources, NamesAreFoundIgnoringCaseFirstByID) {
  auto model = test::NewModel();
  GanttControlResource* first = model->Resources()->Append();
  // The two names also differ in the case of a non-ASCII letter. Folding ASCII letters alone would
  // find the second resource instead of the first.
  first->SetName(u"\u0160EF");
  model->Resources()->Append()->SetName(u"\u0161ef");
  EXPECT_EQ(model->Resources()->GetItemByName(u"\u0161ef"), first);
  EXPECT_EQ(model->Resources()->GetItemByName(u"nobody"), nullptr);
}

TEST(Resources, PeriodsRatesBaselinesAndTheirCopy) {
  auto model = test::NewModel();
  GanttControlResource* r = model->Resources()->Append();
  GanttControlResourceRate* rate = r->Rates()->Append();
  EXPECT_EQ(rate->RatesFrom(), kFirstDate);
  EXPECT_FALSE(rate->IsValueAssigned(GanttResourceRateAssignedValue::StandardRate));
  rate->SetStandardRate(12.5);
  rate->SetRateTable(GanttControlCostRateTable::C);
  GanttControlResourceAvailabilityPeriod* period = r->AvailabilityPeriods()->Append();
  period->SetAvailableUnits(0.5);
  r->OutlineCodes()->Append()->SetValueID(4);
  r->SetCost(100);
  r->SetWork(u"PT8H0M0S");
  // Cost becomes absent although 100 was set, while Work stays assigned. This leaves
  // AssignCurrentValues one value to skip and one to copy.
  r->ResetValue(R::Cost);
  GanttControlResourceBaseline* baseline = r->Baselines()->Add(2);
  baseline->SetCost(7);
  baseline->AssignCurrentValues(r);  // the resource's Cost is absent: the baseline's stays
  EXPECT_EQ(baseline->Work(), u"PT8H0M0S");
  EXPECT_EQ(baseline->Cost(), 7);
  EXPECT_TRUE(baseline->IsValueAssigned(GanttBaselineAssignedValue::Cost));

  GanttControlCalendar* night = model->Calendars()->CreateNightCalendar();
  // Without a calendar UID of its own, the resource works with the Standard calendar.
  EXPECT_EQ(r->RealCalendar(), test::Standard(*model));
  r->SetCalendarUID(night->UID());
  EXPECT_EQ(r->RealCalendar(), night);

  auto copy = test::NewModel();
  copy->Assign(model.get());
  const GanttControlResource* c = copy->Resources()->GetItemByUID(r->UID());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Rates()->GetItem(0)->StandardRate(), 12.5);
  EXPECT_EQ(c->Rates()->GetItem(0)->RateTable(), GanttControlCostRateTable::C);
  EXPECT_EQ(c->AvailabilityPeriods()->GetItem(0)->AvailableUnits(), 0.5);
  EXPECT_EQ(c->OutlineCodes()->GetItem(0)->ValueID(), 4);
  EXPECT_EQ(c->GUID(), r->GUID());

  // Saved before the reset, because a copy keeps the GUID while Reset must replace it.
  const core::String guid = r->GUID();
  r->Reset();
  EXPECT_NE(r->GUID(), guid);
  EXPECT_EQ(r->Rates()->Count(), 0);
  EXPECT_EQ(r->AvailabilityPeriods()->Count(), 0);
  EXPECT_EQ(r->OutlineCodes()->Count(), 0);
}

TEST(Assignments, SameValueToleranceAndCopy) {
  auto model = test::NewModel();
  GanttControlAssignment* a = model->Assignments()->Append();
  EXPECT_EQ(a->TaskUID(), 0);
  EXPECT_FALSE(a->IsValueAssigned(GanttAssignmentAssignedValue::TaskUID));
  int changes = 0;
  model->AssignmentChangedHandlers().Add(
      [&](GanttControlDataModel*, GanttControlAssignment*) { ++changes; });
  a->SetUnits(1);
  // The difference is 1e-13, inside the setter's tolerance, so it counts as the same value and
  // raises no second event.
  a->SetUnits(1.0000000000001);
  EXPECT_EQ(changes, 1);
  a->SetTaskUID(5);
  auto copy = test::NewModel();
  copy->Assignments()->Assign(model->Assignments());
  EXPECT_EQ(copy->Assignments()->AssignmentsOfTask(5).size(), 1u);
  EXPECT_EQ(copy->Assignments()->GetItem(0)->UID(), a->UID());
}

TEST(OutlineCodes, ResetsGiveNewGuidsAndRowsKeepTheirType) {
  auto model = test::NewModel();
  GanttControlOutlineCode* code = model->OutlineCodes()->Append();
  const core::String guid = code->GUID();
  code->Reset();
  EXPECT_NE(code->GUID(), guid);
  EXPECT_FALSE(code->IsValueAssigned(GanttOutlineCodeAssignedValue::FieldID));
  GanttControlOutlineCodeValue* row = code->Values()->Append();
  // No type was set here: 21 is what a newly appended row reports.
  EXPECT_EQ(row->Type(), 21);
  GanttControlOutlineCodeMask* mask = code->Masks()->Append();
  mask->SetLevel(3);  // stored, not taken from the position
  EXPECT_EQ(mask->Level(), 3);
  EXPECT_EQ(mask->Index(), 0);
}

}  // namespace
}  // namespace qv::prj
