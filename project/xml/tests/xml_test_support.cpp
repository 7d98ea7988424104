// The model that uses every part of the project document.
#include "xml_test_support.h"

#include "core/date_time.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/extended_attributes.h"
#include "project/model/outline_codes.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project/model/wbs_masks.h"

namespace qv::prj::test {

namespace {

// One model is filled in memory with values chosen to differ from each other, so that a value lost
// or mixed up on saving or loading shows. The order of the sections matters: calendars, custom
// field definitions and outline codes come first, then tasks, then the links between them, then
// resources, and last the assignments that join tasks to resources. Objects refer to each other by
// the UID read back from the object, or by field and value IDs that are repeated as literals and
// must be kept in step. RichDate supplies the dates, always in 2024, and ignores the encoder's
// result, so its arguments must form a real date.
double RichDate(int month, int day, int hour = 0, int minute = 0) {
  double value = 0;
  core::TryEncodeDateTime({2024, month, day, hour, minute}, value);
  return value;
}

}  // namespace

// The caller owns the returned model. The raw pointers used on the way come from the model and its
// collections, and nothing here deletes them.
std::unique_ptr<GanttControlDataModel> RichModel() {
  auto model = NewDocumentModel();
  GanttControlDataModelProperties* p = model->Properties();
  // Holds characters that XML must escape, along with a Cyrillic and a Chinese letter, so both
  // escaping and encoding are exercised.
  p->SetName(u"Rich <plan> & \u0436\u4E2D");
  p->SetProjectStart(RichDate(1, 1, 8));
  p->SetProjectFinish(RichDate(3, 29, 17));
  p->SetFYStartDate(GanttControlCalendarMonth::April);
  p->SetCurrencyDigits(GanttControlCurrencyDigits::TwoDigits);
  p->SetDefaultStandardRate(12.5);
  p->SetMarkNewTasksAsManuallyScheduled(false);
  p->SetDurationFormat(7);

  GanttControlCalendar* standard = model->Calendars()->StandardCalendar();
  GanttControlCalendarWeekDay* holiday = standard->WeekDays()->Append();
  holiday->SetDayType(GanttControlWeekDayType::Exception);
  holiday->SetWorkday(false);
  // CreateTimePeriod comes first, and the end is then set on the same period through TimePeriod;
  // the other periods below follow the same order.
  holiday->CreateTimePeriod()->SetFromDate(RichDate(1, 3));
  holiday->TimePeriod()->SetToDate(RichDate(1, 3, 23, 59));
  GanttControlCalendarException* exception = standard->Exceptions()->Append();
  exception->SetName(u"Inventory");
  // 65 is 1 + 64, Sunday and Saturday, which matches the period set below: 3 February 2024 is a
  // Saturday and the 4th a Sunday.
  exception->SetDaysOfWeek(65);
  exception->SetWorkday(true);
  exception->CreateTimePeriod()->SetFromDate(RichDate(2, 3));
  exception->TimePeriod()->SetToDate(RichDate(2, 4, 23, 59));
  // Work across midnight takes two entries, 18:00 to the end of the day and 00:00 to 04:00. The
  // later one is appended first, so the list is deliberately not in time order.
  GanttControlCalendarWeekDayWorkTime* late = exception->WorkTimes()->Append();
  late->SetFromTime(18.0 / 24);
  late->SetToTime(kEndOfDay);
  GanttControlCalendarWeekDayWorkTime* early = exception->WorkTimes()->Append();
  early->SetFromTime(0);
  early->SetToTime(4.0 / 24);
  GanttControlCalendarWorkWeek* week = standard->WorkWeeks()->Append();
  week->SetName(u"Fair");
  week->CreateTimePeriod()->SetFromDate(RichDate(2, 12));
  week->TimePeriod()->SetToDate(RichDate(2, 16, 23, 59));
  // Monday 12 to Friday 16 February is the span of this work week, and only its Friday is
  // overridden.
  GanttControlCalendarWeekDay* friday = week->WeekDays()->Append();
  friday->SetDayType(GanttControlWeekDayType::Friday);
  friday->SetWorkday(false);
  GanttControlCalendar* night = model->Calendars()->CreateNightCalendar();
  GanttControlCalendar* derived = model->Calendars()->Append();
  derived->SetName(u"Derived");
  // The derived calendar points at the standard one; Ann uses it below, while one leaf task uses
  // the night calendar.
  derived->SetBaseCalendar(standard);

  GanttControlExtendedAttribute* text = model->ExtendedAttributes()->Add(u"Text1", 20);
  text->SetAlias(u"Stage");
  text->ValueList()->Append()->SetValue(u"Alpha");
  // Item 0 is the value appended on the line before, which holds only while this list starts out
  // empty.
  text->ValueList()->GetItem(0)->SetID(1);
  GanttControlExtendedAttributeLookupValue* beta = text->ValueList()->Append();
  beta->SetID(2);
  // Leaf 0 gets a custom value with this same text further down.
  beta->SetValue(u"Beta");
  beta->SetDescription(u"Second");
  model->ExtendedAttributes()->Add(u"Cost1", 20);
  model->ExtendedAttributes()->Add(u"Date1", 20);
  model->ExtendedAttributes()->Add(u"Flag1", 20);
  model->ExtendedAttributes()->Add(u"Number1", 20);

  GanttControlOutlineCode* code = model->OutlineCodes()->Append();
  // Leaf 0's outline code reference repeats this field ID and the value ID 1 given below.
  code->SetFieldID(188744096);
  code->SetAlias(u"Region");
  GanttControlOutlineCodeMask* mask = code->Masks()->Append();
  mask->SetLevel(1);
  mask->SetType(GanttControlOutlineCodeMaskType::UppercaseLetters);
  mask->SetLength(2);
  GanttControlOutlineCodeValue* region = code->Values()->Append();
  region->SetValueID(1);
  region->SetValue(u"EU");
  model->WBSMasks()->SetPrefix(u"LX");
  // Each of the two masks sets a single property and leaves the other at its default.
  model->WBSMasks()->Append()->SetLength(2);
  model->WBSMasks()->Append()->SetType(GanttControlWBSMaskType::LowercaseLetters);

  GanttControlTasks* tasks = model->Tasks();
  // Nothing has been appended yet, so a new model already holds a task at index 0; the resources
  // below are treated the same way.
  GanttControlTask* root = tasks->GetItem(0);
  root->SetName(u"Rich");
  GanttControlTask* phase = tasks->Append();
  phase->SetName(u"Phase");
  // The list is flat and nesting comes from level and position: Phase at 1, Design at 2, and the
  // leaves at 3 directly after them.
  phase->SetOutlineLevel(1);
  phase->SetSummary(true);
  GanttControlTask* design = tasks->Append();
  design->SetName(u"Design");
  design->SetOutlineLevel(2);
  design->SetSummary(true);
  // The summaries carry their leaves' span, as a saved plan does (a load would add it).
  for (GanttControlTask* summary : {phase, design}) {
    // The span follows from the loop below: leaf 0 starts on 8 January and leaf 5 finishes on 9 +
    // 5 = 14 January. Changing the number of leaves or their offsets means changing these dates
    // too.
    summary->SetStart(RichDate(1, 8, 8));
    summary->SetFinish(RichDate(1, 14, 17));
    summary->SetDuration(u"PT48H0M0S");
  }
  std::vector<GanttControlTask*> leaves;
  for (int i = 0; i < 6; ++i) {
    GanttControlTask* task = tasks->Append();
    task->SetName(u"Leaf " + core::IntToStr(i));
    task->SetOutlineLevel(3);
    task->SetStart(RichDate(1, 8 + i, 8));
    task->SetFinish(RichDate(1, 9 + i, 17));
    task->SetDuration(u"PT16H0M0S");
    // Gives 0, 25, 50, 75, 0 and 25 percent over the six leaves.
    task->SetPercentComplete(25 * (i % 4));
    task->SetCost(1234.5 + i);
    // AmountText drops a fraction this small and gives "7", whereas the cost above keeps two
    // decimals, as in "1234.50".
    task->SetFixedCost(7.001);
    task->SetWorkVariance(7);
    task->SetConstraintType(i == 2 ? GanttControlTaskConstraintType::AsLateAsPossible
                                   : GanttControlTaskConstraintType::AsSoonAsPossible);
    leaves.push_back(task);
  }
  // The two colours take the two paths of ColorText: this one has a keyword, the next is written
  // as hex digits.
  leaves[0]->SetColor(0x0000FF);
  leaves[1]->SetColor(0x563412);
  // The text already contains "&amp;", so its ampersand has to be escaped again on saving or it
  // would load as a bare "&". The line break and accented letters must survive as well.
  leaves[2]->SetNotes(u"Line one\r\nline two <b>&amp;</b> \u00E9\u00E8");
  leaves[3]->SetCalendarUID(night->UID());
  leaves[4]->SetActualDuration(u"PT1H0M0S");
  leaves[5]->SetRemainingDuration(u"PT2H0M0S");
  // Links of every type with lags in every unit.
  const DurationFormatCode formats[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 20};
  // Paired with formats by index, so both arrays need as many entries as the loop below has
  // passes.
  const int32_t lags[] = {300, 600, -1200, 1800, 9600, 14400, 24000, 201600, 96000, 432000, 50, 25};
  for (int i = 0; i < 12; ++i) {
    // The successor is the leaf right after the predecessor, so links only run forward and cannot
    // form a cycle. Twelve links over five pairs give leaves 1 and 2 three each and the others
    // two; leaf 0 has none.
    GanttControlTask* successor = leaves[1 + i % 5];
    GanttControlTaskPredecessorLink* link = successor->PredecessorLinks()->Append();
    link->SetPredecessorUID(leaves[static_cast<size_t>(i % 5)]->UID());
    // The cast needs the link types to be numbered 0 to 3. As 4 and 5 share no factor, repeated
    // links between the same two leaves differ in type: the first pair gets types 0, 1 and 2.
    link->SetType(static_cast<GanttControlTaskPredecessorLinkType>(i % 4));
    link->SetLinkLag(lags[i]);
    link->SetLagFormat(formats[i]);
  }
  GanttControlTaskBaseline* baseline = leaves[0]->Baselines()->Add(0);
  baseline->SetStart(RichDate(1, 8, 8));
  baseline->SetDuration(u"PT16H0M0S");
  baseline->SetCost(99.5);
  GanttControlTimephasedDataItem* phased = baseline->TimephasedDataItems()->Append();
  phased->SetType(4);
  phased->SetValue(u"PT8H0M0S");
  // Baseline 3 follows baseline 0 directly, so the numbers have a gap and cannot be taken for
  // positions in the list.
  leaves[0]->Baselines()->Add(3)->SetInterim(true);
  GanttControlTimephasedDataItem* taskPhased = leaves[0]->TimephasedDataItems()->Append();
  taskPhased->SetType(1);
  taskPhased->SetStart(RichDate(1, 8, 8));
  taskPhased->SetUnit(TimephasedDataUnit::Days);
  // Leaf 0 gets five custom values, each holding a different kind of Variant: text, currency,
  // date, boolean and floating-point number.
  GanttControlExtendedAttributeValue* stage = leaves[0]->ExtendedAttributes()->Append();
  stage->SetFieldID(188743731);
  stage->SetValue(core::Variant(u"Beta"));
  GanttControlExtendedAttributeValue* cost = leaves[0]->ExtendedAttributes()->Append();
  cost->SetFieldID(188743786);
  cost->SetValue(core::Variant::FromCurrency(125000));
  GanttControlExtendedAttributeValue* date = leaves[0]->ExtendedAttributes()->Append();
  date->SetFieldID(188743945);
  date->SetValue(core::Variant::FromDate(RichDate(2, 1, 12)));
  GanttControlExtendedAttributeValue* flag = leaves[0]->ExtendedAttributes()->Append();
  flag->SetFieldID(188743752);
  flag->SetValue(core::Variant(true));
  GanttControlExtendedAttributeValue* number = leaves[0]->ExtendedAttributes()->Append();
  number->SetFieldID(188743767);
  number->SetValue(core::Variant(2.25));
  GanttControlOutlineCodeReference* reference = leaves[0]->OutlineCodes()->Append();
  reference->SetFieldID(188744096);
  reference->SetValueID(1);
  GanttControlEnterpriseExtendedAttribute* enterprise =
      leaves[1]->EnterpriseExtendedAttributes()->Append();
  enterprise->SetFieldID(255852547);
  enterprise->SetFieldIDInHex(u"F3FA003");
  enterprise->Value()->SetID(7);
  enterprise->Value()->SetValue(u"Gold");
  GanttControlTask* recurring = tasks->Append();
  recurring->SetName(u"Weekly review");
  recurring->SetOutlineLevel(1);
  recurring->SetSummary(true);
  recurring->SetRecurring(true);
  GanttControlRecurrencePattern* pattern = recurring->RecurrencePattern();
  pattern->SetType(GanttControlRecurrenceType::Weekly);
  // In the day mask where Sunday is 1 and Saturday 64, this is Monday and Friday.
  pattern->SetDays(2 | 32);
  pattern->SetCount(6);
  pattern->SetInterval(2);
  pattern->SetStart(RichDate(1, 1, 8));
  pattern->SetDuration(u"PT1H0M0S");
  tasks->AppendBlank();

  GanttControlResources* resources = model->Resources();
  resources->GetItem(0)->SetName(u"Unassigned");
  GanttControlResource* ann = resources->Append();
  ann->SetName(u"Ann");
  ann->SetType(GanttControlResourceType::Work);
  ann->SetMaxUnits(1);
  ann->SetStandardRate(45.5);
  ann->SetCalendarUID(derived->UID());
  GanttControlResourceRate* rate = ann->Rates()->Append();
  // Only the end of the rate is set, and below only the start of the availability period, so each
  // leaves its other bound at the default.
  rate->SetRatesTo(RichDate(12, 31, 23, 59));
  rate->SetStandardRate(45.5);
  rate->SetOvertimeRate(60);
  GanttControlResourceAvailabilityPeriod* period = ann->AvailabilityPeriods()->Append();
  period->SetAvailableFrom(RichDate(1, 1, 8));
  period->SetAvailableUnits(0.5);
  ann->Baselines()->Add(1)->SetCost(10);
  GanttControlExtendedAttributeValue* resourceText = ann->ExtendedAttributes()->Append();
  resourceText->SetFieldID(205520904);
  resourceText->SetValue(core::Variant(u"Senior"));
  GanttControlResource* bob = resources->Append();
  bob->SetName(u"Bob");
  bob->SetType(GanttControlResourceType::Material);

  GanttControlAssignments* assignments = model->Assignments();
  for (size_t i = 0; i < leaves.size(); ++i) {
    GanttControlAssignment* a = assignments->Append();
    a->SetTaskUID(leaves[i]->UID());
    // Even leaves go to Ann and odd ones to Bob, three each, so both a work and a material
    // resource are assigned.
    a->SetResourceUID(i % 2 == 0 ? ann->UID() : bob->UID());
    a->SetUnits(1);
    a->SetWork(u"PT16H0M0S");
  }
  // This is the loop's first assignment, leaf 0 to Ann; unlike tasks and resources, the
  // assignments are taken to start out empty.
  GanttControlAssignment* first = assignments->GetItem(0);
  first->Baselines()->Add(0)->SetStart(RichDate(1, 8, 8));
  first->TimephasedDataItems()->Append()->SetValue(u"PT8H0M0S");
  // Number 2 is added before number 0, so the order of adding differs from the numeric order.
  model->Baselines()->Add(2)->SetDescription(u"Second plan");
  model->Baselines()->Add(0)->SetCreated(RichDate(1, 2, 9));
  return model;
}

}  // namespace qv::prj::test
