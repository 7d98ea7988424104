// The calendar storage: IDs, batches and notices, deletion of each kind, custom fields and
// the calendar document with its older versions and failure paths.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "calendar/events/task_links.h"
#include "calendar/storage/data_controller.h"
#include "calendar/storage/reminders.h"
#include "calendar/tests/calendar_fixtures.h"
#include "calendar/time/scheduler_exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/byte_mutator.h"

namespace qv::cal {
namespace {

using test::AddEvent;
using test::Date;

// Counts the notices of a storage and keeps the types of removed events in order of arrival. The
// tests create it after the storage, so it is destroyed first; RemoveListener must therefore run
// before the test ends, or the storage would hold a dangling pointer.
class CountingListener : public IStorageListener2 {
 public:
  void StorageChanged(CustomSchedulerStorage*) override { ++changed; }
  void StorageRemoved(CustomSchedulerStorage*) override { ++removed; }
  void EventChanged(SchedulerEvent*) override { ++eventChanged; }
  // Copies the type instead of keeping the pointer, so the list stays readable once the events are
  // gone.
  void EventRemoved(SchedulerEvent* e) override { removedOrder.push_back(e->EventType()); }
  int changed = 0, removed = 0, eventChanged = 0;
  std::vector<EventType> removedOrder;
};

std::vector<uint8_t> Save(SchedulerStorage& s) {
  core::MemoryStream m;
  s.SaveToStream(m);
  return m.Data();
}

// Exceptions from LoadFromStream pass straight through, which the tests with damaged documents
// depend on.
void Load(SchedulerStorage& s, const std::vector<uint8_t>& bytes) {
  core::MemoryStream m(bytes);
  s.LoadFromStream(m);
}

// Posts a daily series of one-hour events, as times count in days and 1.0 / 24 is one hour. Start
// 1 January 9:00 with count 10 covers 1 to 10 January, and the occurrence indexes run from 0 to 9.
SchedulerEvent* AddPattern(SchedulerStorage& s, double start, int count) {
  SchedulerEvent* p = s.createEvent();
  p->SetStart(start);
  p->SetFinish(start + 1.0 / 24);
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetPeriodicity(1);
  p->RecurrenceInfo().SetCount(count);
  p->Post();
  return p;
}

TEST(SchedulerStorageTest, NewStorageHasTheInternalFieldsAndCountsIDsFromZero) {
  SchedulerStorage s;
  EXPECT_EQ(s.FieldCount(), 23);
  EXPECT_TRUE(s.Active());
  EXPECT_EQ(s.EventCount(), 0);
  EXPECT_EQ(s.NextEventID(), 0);
  SchedulerEvent* a = AddEvent(s, Date(2024, 3, 5, 10), Date(2024, 3, 5, 11));
  SchedulerEvent* b = AddEvent(s, Date(2024, 3, 6, 10), Date(2024, 3, 6, 11));
  EXPECT_TRUE(core::VariantEquals(a->GetID(), core::Variant(0)));
  EXPECT_TRUE(core::VariantEquals(b->GetID(), core::Variant(1)));
  EXPECT_EQ(s.GetEventByID(core::Variant(1)), b);
  // An Int8 zero finds the event whose ID was checked against a plain integer 0, so the lookup
  // goes by value and not by the exact variant type. A null ID finds nothing.
  EXPECT_EQ(s.GetEventByID(core::Variant::FromInt8(0)), a);
  EXPECT_EQ(s.GetEventByID(core::Variant::Null()), nullptr);
}

TEST(SchedulerStorageTest, NewEventHasTheDefaults) {
  SchedulerStorage s;
  s.GetReminders().SetDefaultReminder(true);
  s.GetReminders().SetDefaultMinutesBeforeStart(30);
  const double before = core::DateTimeNow();
  SchedulerEvent* e = s.createEvent();
  // The clock is read before the event is created and cut down to the whole minute, so the bound
  // holds even if a new minute begins between the two calls. The slack of 1e-9 day is below a
  // tenth of a millisecond.
  EXPECT_GE(e->Start(), std::floor(before * 1440) / 1440 - 1e-9);
  EXPECT_NEAR(e->Finish() - e->Start(), 5.0 / 1440, 1e-9);
  EXPECT_EQ(e->State(), 2);
  EXPECT_EQ(e->LabelColor(), kDefaultColor);
  EXPECT_EQ(e->RecurrenceIndex(), -1);
  EXPECT_TRUE(e->Enabled());
  EXPECT_TRUE(e->Reminder());
  EXPECT_EQ(e->ReminderMinutesBeforeStart(), 30);
  EXPECT_EQ(e->RecurrenceInfo().Recurrence(), Recurrence::qcreWeekly);
  e->Post();
  EXPECT_EQ(s.EventCount(), 1);
}

TEST(SchedulerStorageTest, NullFieldsReadTheirDefaults) {
  SchedulerStorage s;
  SchedulerEvent* e = AddEvent(s, Date(2024, 1, 1, 9), Date(2024, 1, 1, 10));
  // Nulls are written straight into the record here, so the checks below exercise the defaults of
  // the getters and not the values that createEvent fills in.
  e->SetParentID(core::Variant::Null());
  e->SetValue(InternalField::ReminderMinutesBeforeStart, core::Variant::Null());
  e->SetValue(InternalField::RecurrenceIndex, core::Variant::Null());
  e->SetValue(InternalField::TaskIndex, core::Variant::Null());
  // This one is a number and not null: a stored 7 reads back as tsNotStarted, so the getter has to
  // check the value before it treats it as a status.
  e->SetValue(InternalField::TaskStatus, core::Variant(7));
  e->SetValue(InternalField::LabelColor, core::Variant::Null());
  // The null defaults differ by field: -2 for the parent and the reminder minutes, -1 for the
  // recurrence and task indexes. Code that tests for "not set" must use the right one.
  EXPECT_EQ(e->ParentID(), -2);
  EXPECT_EQ(e->ReminderMinutesBeforeStart(), -2);
  EXPECT_EQ(e->RecurrenceIndex(), -1);
  EXPECT_EQ(e->TaskIndex(), -1);
  EXPECT_EQ(e->TaskStatus(), EventTaskStatus::tsNotStarted);
  EXPECT_EQ(e->LabelColor(), kDefaultColor);
  EXPECT_EQ(e->TaskComplete(), 0);
  EXPECT_TRUE(e->GroupID().IsNull());
}

TEST(SchedulerStorageTest, TimesThatAreNotNumbersGiveDayZero) {
  // As a damaged document can store them.
  SchedulerStorage s;
  // Converting NaN to an integer is undefined in C++, so the day numbers need a check before the
  // conversion; both are expected to be 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SchedulerEvent* e = AddEvent(s, nan, nan);
  EXPECT_EQ(e->Info().DayStart, 0);
  EXPECT_EQ(e->Info().DayFinish, 0);
}

TEST(SchedulerStorageTest, AllDaySwitchTable) {
  // Switching on moves both ends to midnight, and a finish on the start's own day goes to the next
  // one: 1 May 10:00 to 11:00 becomes 1 May to 2 May. A finish on a later day only loses its time,
  // so 3 May 9:00 becomes 3 May 0:00.
  struct Case {
    double Start, Finish, OnStart, OnFinish, OffStart, OffFinish;
  } cases[] = {
      {Date(2024, 5, 1, 10), Date(2024, 5, 1, 11), Date(2024, 5, 1), Date(2024, 5, 2),
       Date(2024, 5, 1, 8), Date(2024, 5, 2, 8, 30)},
      {Date(2024, 5, 1, 10), Date(2024, 5, 3, 9), Date(2024, 5, 1), Date(2024, 5, 3),
       Date(2024, 5, 1, 8), Date(2024, 5, 3, 8, 30)},
  };
  SchedulerStorage s;
  for (const auto& c : cases) {
    SchedulerEvent* e = AddEvent(s, c.Start, c.Finish);
    e->SetAllDayEvent(true);
    EXPECT_NEAR(e->Start(), c.OnStart, 1e-9);
    EXPECT_NEAR(e->Finish(), c.OnFinish, 1e-9);
    // Switching off does not bring the old times back. It puts 8:00 on the all-day start and 8:30
    // on the all-day finish, so the first case ends as 1 May 8:00 to 2 May 8:30 and not as 10:00
    // to 11:00.
    e->SetAllDayEvent(false);
    EXPECT_NEAR(e->Start(), c.OffStart, 1e-9);
    EXPECT_NEAR(e->Finish(), c.OffFinish, 1e-9);
  }
}

TEST(SchedulerStorageTest, TaskCompletionAndStatusTable) {
  SchedulerStorage s;
  SchedulerEvent* e = AddEvent(s, Date(2024, 1, 1, 9), Date(2024, 1, 1, 11));
  e->SetTaskComplete(40);
  EXPECT_EQ(e->TaskStatus(), EventTaskStatus::tsInProgress);
  e->SetTaskComplete(100);
  EXPECT_EQ(e->TaskStatus(), EventTaskStatus::tsComplete);
  // Leaving the complete state restores the percentage held before it: 40 was set, 100 replaced
  // it, and going back to tsInProgress gives 40 again.
  e->SetTaskStatus(EventTaskStatus::tsInProgress);
  EXPECT_EQ(e->TaskComplete(), 40);
  e->SetTaskStatus(EventTaskStatus::tsWaiting);
  // Zero percent does not mean "not started" here: from tsWaiting, setting 0 moves the status to
  // tsInProgress. Only the explicit status below gives tsNotStarted.
  e->SetTaskComplete(0);
  EXPECT_EQ(e->TaskStatus(), EventTaskStatus::tsInProgress);
  e->SetTaskStatus(EventTaskStatus::tsNotStarted);
  EXPECT_EQ(e->TaskComplete(), 0);
  e->SetTaskStatus(EventTaskStatus::tsComplete);
  EXPECT_EQ(e->TaskComplete(), 100);
}

TEST(SchedulerStorageTest, OneChangeNoticePerOutermostBatch) {
  SchedulerStorage s;
  CountingListener l;
  s.AddListener(&l);
  s.BeginUpdate();
  s.BeginUpdate();
  // The five events are posted two batches deep. Ending the inner batch leaves the outer one open,
  // so the count of notices must still be 0 there and become 1, not 5, at the second EndUpdate.
  for (int i = 0; i < 5; ++i) AddEvent(s, Date(2024, 1, 1 + i, 9), Date(2024, 1, 1 + i, 10));
  s.EndUpdate();
  EXPECT_EQ(l.changed, 0);
  s.EndUpdate();
  EXPECT_EQ(l.changed, 1);
  EXPECT_EQ(s.EventCount(), 5);
  s.RemoveListener(&l);
}

TEST(SchedulerStorageTest, DeletingEachKind) {
  SchedulerStorage s;
  SchedulerEvent* p = AddPattern(s, Date(2024, 1, 1, 9), 10);
  // Deleting an occurrence adds an exception record.
  SchedulerEvent* occurrence = p->GetOccurrence(Date(2024, 1, 3));
  ASSERT_NE(occurrence, nullptr);
  EXPECT_EQ(occurrence->EventType(), EventType::etOccurrence);
  EXPECT_EQ(occurrence->RecurrenceIndex(), 2);
  occurrence->Delete();
  delete occurrence;
  // Two events are now stored: the pattern at index 0 and the new exception at index 1. The
  // assertion stops the test before GetEvent(1) could run on a shorter list.
  ASSERT_EQ(s.EventCount(), 2);
  SchedulerEvent* exception = s.GetEvent(1);
  EXPECT_EQ(exception->EventType(), EventType::etException);
  EXPECT_EQ(exception->Pattern(), p);
  EXPECT_TRUE(p->HasExceptions());
  EXPECT_EQ(p->FindException(2), exception);
  // Once a record exists for that day, GetOccurrence hands out the stored event itself. Unlike the
  // occurrence above, this pointer belongs to the storage and must not be deleted by the caller.
  EXPECT_EQ(p->GetOccurrence(Date(2024, 1, 3)), exception);
  // Deleting the exception record brings the occurrence back.
  exception->Delete();
  EXPECT_EQ(s.EventCount(), 1);
  EXPECT_FALSE(p->HasExceptions());
  // A changed occurrence turns into an exception when deleted.
  SchedulerEvent* custom = s.CreateOccurrence(p, Date(2024, 1, 4), EventType::etCustom);
  ASSERT_NE(custom, nullptr);
  custom->Post();
  ASSERT_EQ(s.EventCount(), 2);
  // Deleting a custom occurrence changes its type in place. The record stays, the count remains 2
  // and the pointer is still valid for the check that follows.
  custom->Delete();
  EXPECT_EQ(custom->EventType(), EventType::etException);
  EXPECT_EQ(s.EventCount(), 2);
  // Deleting the pattern removes its chain first.
  CountingListener l;
  // Registered only now, so that the earlier deletions do not show up in removedOrder.
  s.AddListener(&l);
  p->Delete();
  EXPECT_EQ(s.EventCount(), 0);
  // The exception has to go before the pattern it refers to. The size is asserted first because
  // the next two lines index into the list.
  ASSERT_EQ(l.removedOrder.size(), 2u);
  EXPECT_EQ(l.removedOrder[0], EventType::etException);
  EXPECT_EQ(l.removedOrder[1], EventType::etPattern);
  s.RemoveListener(&l);
}

TEST(SchedulerStorageTest, CreateOccurrenceOnlyForExceptionsAndCustomOfPatterns) {
  SchedulerStorage s;
  SchedulerEvent* p = AddPattern(s, Date(2024, 1, 1, 9), 5);
  SchedulerEvent* plain = AddEvent(s, Date(2024, 1, 1, 9), Date(2024, 1, 1, 10));
  // Both conditions count: a pattern with the type etOccurrence is refused, and so is a plain
  // event with the allowed type etException. Refusal is a null result and not an exception.
  EXPECT_EQ(s.CreateOccurrence(p, Date(2024, 1, 2), EventType::etOccurrence), nullptr);
  EXPECT_EQ(s.CreateOccurrence(plain, Date(2024, 1, 2), EventType::etException), nullptr);
  SchedulerEvent* e = s.CreateOccurrence(p, Date(2024, 1, 2), EventType::etException);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->RecurrenceIndex(), 1);
  // The original start is the date that was passed in, at midnight, and not the 9:00 at which the
  // series begins.
  EXPECT_EQ(e->RecurrenceInfo().OriginalStart(), Date(2024, 1, 2));
  e->Cancel();  // frees the unposted event
  EXPECT_EQ(s.NewEvents().Count(), 0);
}

TEST(SchedulerStorageTest, RemoveRecurrenceLeavesOnePlainEvent) {
  SchedulerStorage s;
  SchedulerEvent* p = AddPattern(s, Date(2024, 1, 1, 9), 5);
  SchedulerEvent* o = p->GetOccurrence(Date(2024, 1, 2));
  // Delete stores an exception for 2 January, while the C++ delete below frees only the temporary
  // occurrence. The pattern therefore has one chained record when the recurrence is removed.
  o->Delete();
  delete o;
  ASSERT_EQ(s.EventCount(), 2);
  // The pattern object survives as the plain event, so p stays valid. Its exception is dropped and
  // its rule returns to the values of a new event: weekly, with count -1.
  p->RemoveRecurrence();
  EXPECT_EQ(s.EventCount(), 1);
  EXPECT_EQ(p->EventType(), EventType::etNone);
  EXPECT_EQ(p->RecurrenceInfo().Recurrence(), Recurrence::qcreWeekly);
  EXPECT_EQ(p->RecurrenceInfo().Count(), -1);
}

TEST(SchedulerStorageTest, ExceptionReadsInheritedFieldsThroughTheRecordOnly) {
  SchedulerStorage s;
  SchedulerEvent* p = AddPattern(s, Date(2024, 1, 1, 9), 5);
  p->SetCaption(u"Series");
  SchedulerEvent* e = s.CreateOccurrence(p, Date(2024, 1, 2), EventType::etCustom);
  e->Post();
  // A text is set and then replaced by null, so the event's own caption is known to be null
  // whatever it held after Post.
  e->SetCaption(u"x");
  e->SetValue(InternalField::Caption, core::Variant::Null());
  const int32_t captionIndex = s.InternalFieldRef(InternalField::Caption)->Index();
  // Reading by field index falls back to the pattern's caption, while the Caption getter does not
  // and returns an empty text. Callers that want the inherited value have to go through the index.
  EXPECT_EQ(core::VariantToText(e->GetValueByIndex(captionIndex)), u"Series");
  EXPECT_EQ(e->Caption(), u"");
}

TEST(SchedulerStorageTest, ClearWithAVetoingHandlerEnds) {
  SchedulerStorage s;
  for (int i = 0; i < 6; ++i) AddEvent(s, Date(2024, 2, 1 + i, 9), Date(2024, 2, 1 + i, 10));
  // Setting handled keeps the event. Index() is the current position, which shifts as events go: a
  // walk from the last one down removes 5, 3 and 1 and keeps 4, 2 and 0, which gives the 3
  // expected below. A loop that ran until the storage was empty would not end here.
  s.OnEventDeleted = [](CustomSchedulerStorage*, SchedulerEvent* e, bool& handled) {
    handled = e->Index() % 2 == 0;
  };
  s.Clear();
  EXPECT_EQ(s.EventCount(), 3);
  s.OnEventDeleted = nullptr;
  s.Clear();
  EXPECT_EQ(s.EventCount(), 0);
}

TEST(SchedulerStorageTest, ClearInsideABatchFreesAtTheOutermostEnd) {
  SchedulerStorage s;
  AddEvent(s, Date(2024, 2, 1, 9), Date(2024, 2, 1, 10));
  s.BeginUpdate();
  s.Clear();
  // The count drops to 0 while the batch is still open, and ending the batch must not bring the
  // event back.
  EXPECT_EQ(s.EventCount(), 0);
  s.EndUpdate();
  EXPECT_EQ(s.EventCount(), 0);
}

TEST(SchedulerStorageTest, CustomFieldGrowsAndShrinksEveryRecord) {
  SchedulerStorage s;
  SchedulerEvent* a = AddEvent(s, Date(2024, 2, 1, 9), Date(2024, 2, 1, 10), u"a");
  StorageField* f = s.CustomFields().Add();
  f->SetName(u"Room");
  EXPECT_EQ(s.FieldCount(), 24);
  // The event was posted before the field was added, so existing records must get the new slot
  // too. Access by field index relies on each record having as many values as the storage has
  // fields.
  EXPECT_EQ(a->RecordHandle()->Values.size(), 24u);
  // Field names are matched without regard to case, and a slot that was never written reads as
  // null. An unknown name, by contrast, throws.
  EXPECT_TRUE(a->GetCustomFieldValueByName(u"room").IsNull());
  a->SetCustomFieldValueByName(u"Room", core::Variant(u"B12"));
  EXPECT_EQ(core::VariantToText(a->GetCustomFieldValue(f)), u"B12");
  EXPECT_THROW(a->GetCustomFieldValueByName(u"Nope"), SchedulerException);
  SchedulerStorage other;
  StorageField* foreign = other.CustomFields().Add();
  // The field has the same position in its own storage, yet it is refused: what counts is the
  // storage it belongs to, not its index.
  EXPECT_THROW(a->GetCustomFieldValue(foreign), SchedulerException);
  // The stream lists the internal classes first, then the custom ones.
  const auto bytes = Save(s);
  SchedulerStorage copy;
  // The document records the value types of its columns and not the field names, so the copy has
  // to declare the same custom field before loading.
  copy.CustomFields().Add()->SetName(u"Room");
  Load(copy, bytes);
  EXPECT_EQ(core::VariantToText(copy.GetEvent(0)->GetCustomFieldValueByIndex(0)), u"B12");
  s.CustomFields().Delete(0);
  EXPECT_EQ(s.FieldCount(), 23);
  EXPECT_EQ(a->RecordHandle()->Values.size(), 23u);
  EXPECT_EQ(a->Caption(), u"a");
}

TEST(SchedulerStorageTest, GroupsSpanTheirChildren) {
  SchedulerStorage s;
  // The group's own time, 8:00 to 8:30, lies outside those of its children. The span of 9:00 to
  // 12:30 checked below shows that it does not count while there are children.
  SchedulerEvent* g = AddEvent(s, Date(2024, 3, 1, 8), Date(2024, 3, 1, 8, 30));
  SchedulerEvent* c1 = AddEvent(s, Date(2024, 3, 1, 9), Date(2024, 3, 1, 10));
  SchedulerEvent* c2 = AddEvent(s, Date(2024, 3, 1, 11), Date(2024, 3, 1, 12, 30));
  c1->SetParentGroup(g);
  c2->SetParentGroup(g);
  EXPECT_TRUE(g->IsGroup());
  EXPECT_NEAR(g->Start(), Date(2024, 3, 1, 9), 1e-9);
  EXPECT_NEAR(g->Finish(), Date(2024, 3, 1, 12, 30), 1e-9);
  // MoveTo keeps the length: 11:00 to 12:30 is an hour and a half, so the child now ends at 15:30
  // and the group's finish follows it.
  c2->MoveTo(Date(2024, 3, 1, 14));
  EXPECT_NEAR(g->Finish(), Date(2024, 3, 1, 15, 30), 1e-9);
  // A group never joins one of its own children.
  g->SetParentGroup(c1);
  EXPECT_EQ(g->ParentGroup(), nullptr);
  // The GroupID field carries membership through the document.
  const auto bytes = Save(s);
  SchedulerStorage copy;
  Load(copy, bytes);
  EXPECT_EQ(copy.GetEvent(1)->ParentGroup(), copy.GetEvent(0));
  EXPECT_NEAR(copy.GetEvent(0)->Finish(), Date(2024, 3, 1, 15, 30), 1e-9);
  c1->SetParentGroup(nullptr);
  c2->SetParentGroup(nullptr);
  // After the last child leaves, the event is still a group, but its own start of 8:00 shows
  // again. The span of the children must therefore never overwrite the stored times.
  EXPECT_TRUE(g->IsGroup());
  EXPECT_NEAR(g->Start(), Date(2024, 3, 1, 8), 1e-9);
}

TEST(SchedulerStorageTest, LinksKeepOwnersAndTravelInTheDocument) {
  SchedulerStorage s;
  SchedulerEvent* a = AddEvent(s, Date(2024, 3, 1, 9), Date(2024, 3, 1, 10));
  SchedulerEvent* b = AddEvent(s, Date(2024, 3, 1, 11), Date(2024, 3, 1, 12));
  // Two kinds of link are refused with a null result: one from an event to itself, and a second
  // one to the same event, even when the relation differs.
  EXPECT_EQ(a->TaskLinks().Add(a, EventRelation::trFinishToStart), nullptr);
  ASSERT_NE(a->TaskLinks().Add(b, EventRelation::trStartToStart), nullptr);
  EXPECT_EQ(a->TaskLinks().Add(b, EventRelation::trFinishToStart), nullptr);
  EXPECT_EQ(b->TaskLinkOwners().Count(), 1);
  EXPECT_TRUE(a->TaskLinks().IsEventLinked(b));
  // The links are kept in the event's own record as a byte string, which is how they reach the
  // document along with the other fields.
  const core::Variant stored = a->GetValueDef(InternalField::TaskLinks, core::Variant::Null());
  ASSERT_EQ(stored.Type(), core::VariantType::ByteString);
  const auto bytes = Save(s);
  SchedulerStorage copy;
  Load(copy, bytes);
  SchedulerEvent* ca = copy.GetEvent(0);
  ASSERT_EQ(ca->TaskLinks().Count(), 1);
  // The loaded link has to point at the event of the copy and not at the one in the source
  // storage.
  EXPECT_EQ(ca->TaskLinks().ItemLink(0)->Link(), copy.GetEvent(1));
  EXPECT_EQ(ca->TaskLinks().ItemLink(0)->Relation(), EventRelation::trStartToStart);
  // Becoming recurring drops the links in both directions.
  b->SetEventType(EventType::etPattern);
  EXPECT_EQ(a->TaskLinks().Count(), 0);
  EXPECT_TRUE(a->GetValueDef(InternalField::TaskLinks, core::Variant::Null()).IsNull());
}

// The document.

TEST(SchedulerDocumentTest, EmptySaveEqualsTheGoldenBytes) {
  std::vector<uint8_t> golden;
  // Writes the low byte first whatever the byte order of the machine: 11 becomes 0B 00 00 00.
  // Texts are preceded by their length in this form.
  auto i32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) golden.push_back(uint8_t(v >> (8 * i)));
  };
  auto text = [&](std::string_view s) { golden.insert(golden.end(), s.begin(), s.end()); };
  i32(11);
  text("deDovezudod");
  // 2011.2 as an IEEE double, little-endian.
  for (uint8_t b : {0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0x6C, 0x9F, 0x40}) golden.push_back(b);
  i32(15);
  text("DataController1");
  i32(23);
  // One class name per internal field, in field order. Reordering the fields or changing the type
  // of one alters these bytes and with them the file format.
  for (const char* name : {"TqcStringValueType",  "TqcIntegerValueType",  "TqcDateTimeValueType",
                           "TqcIntegerValueType", "TqcStringValueType",   "TqcStringValueType",
                           "TqcIntegerValueType", "TqcIntegerValueType",  "TqcIntegerValueType",
                           "TqcVariantValueType", "TqcDateTimeValueType", "TqcIntegerValueType",
                           "TqcVariantValueType", "TqcDateTimeValueType", "TqcIntegerValueType",
                           "TqcIntegerValueType", "TqcIntegerValueType",  "TqcIntegerValueType",
                           "TqcIntegerValueType", "TqcVariantValueType",  "TqcIntegerValueType",
                           "TqcVariantValueType", "TqcVariantValueType"}) {
    i32(uint32_t(std::string_view(name).size()));
    text(name);
  }
  i32(0);
  SchedulerStorage s;
  EXPECT_EQ(Save(s), golden);
  SchedulerStorage loaded;
  Load(loaded, golden);
  EXPECT_EQ(loaded.EventCount(), 0);
}

TEST(SchedulerDocumentTest, SaveClearLoadKeepsEveryEventAndID) {
  SchedulerStorage s;
  // The events get the IDs 0 to 4. Removing the third leaves a gap at 2, and the pattern added
  // below takes 5, so after loading the next ID must be 6 and the gap is not filled.
  for (int i = 0; i < 5; ++i) AddEvent(s, Date(2024, 4, 1 + i, 9), Date(2024, 4, 1 + i, 10), u"é");
  s.GetEvent(2)->Delete();
  SchedulerEvent* shared = s.GetEvent(0);
  shared->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(u"R2")}));
  AddPattern(s, Date(2024, 4, 1, 9), 3);
  const auto bytes = Save(s);
  std::vector<std::string> ids;
  for (int i = 0; i < s.EventCount(); ++i)
    ids.push_back(core::U8(core::VariantToText(s.GetEvent(i)->GetID())));
  s.Clear();
  Load(s, bytes);
  ASSERT_EQ(s.EventCount(), int(ids.size()));
  for (int i = 0; i < s.EventCount(); ++i)
    EXPECT_EQ(core::U8(core::VariantToText(s.GetEvent(i)->GetID())), ids[size_t(i)]);
  EXPECT_EQ(s.NextEventID(), 6);
  EXPECT_EQ(s.GetEvent(0)->ResourceIDCount(), 2);
  EXPECT_EQ(s.GetEvent(1)->Caption(), u"é");
  EXPECT_EQ(s.GetEvent(s.EventCount() - 1)->EventType(), EventType::etPattern);
  // Saving the loaded storage again must give the same bytes, which also catches values and
  // orderings that the checks above do not look at.
  EXPECT_EQ(Save(s), bytes);
}

TEST(SchedulerDocumentTest, LargestRecordIDDoesNotOverflowTheCounter) {
  SchedulerStorage s;
  SchedulerEvent* e = AddEvent(s, Date(2024, 4, 1, 9), Date(2024, 4, 1, 10));
  e->SetID(core::Variant(INT32_MAX));
  const auto bytes = Save(s);
  SchedulerStorage t;
  Load(t, bytes);
  // The counter is wider than the 32-bit IDs and holds 2147483648 here. That no longer fits an ID,
  // so the next event gets 0, which is free because the only loaded event has 2147483647.
  EXPECT_EQ(t.NextEventID(), int64_t(INT32_MAX) + 1);
  SchedulerEvent* next = AddEvent(t, Date(2024, 4, 2, 9), Date(2024, 4, 2, 10));
  EXPECT_TRUE(core::VariantEquals(next->GetID(), core::Variant(0)));
}

// An old document: no header, the internal fields of that version.
std::vector<uint8_t> OldStream(int fieldCount, bool withEvent) {
  SchedulerStorage s;
  if (withEvent) AddEvent(s, Date(2024, 5, 1, 9), Date(2024, 5, 1, 10), u"old");
  std::vector<uint8_t> full = Save(s);
  // Rebuild the stream keeping the first `fieldCount` columns.
  ByteWriter w;
  w.String8("DataController1");
  // The field count is what tells these documents apart. It must not exceed the number of fields
  // in the storage, since both loops below index the fields and the record with it.
  w.I32(fieldCount);
  for (int i = 0; i < fieldCount; ++i) w.String8(ValueTypeClassName(s.GetField(i)->GetValueType()));
  w.I32(withEvent ? 1 : 0);
  if (withEvent) {
    SchedulerEvent* e = s.GetEvent(0);
    w.Bytes("QVUFMT");
    w.U8(0);
    w.I32(0);
    for (int i = 0; i < fieldCount; ++i) {
      const core::Variant v = e->RecordHandle()->Values[size_t(i)];
      // A flag byte precedes each value: 1 stands for empty or null and nothing follows, 0 is
      // followed by the value in the form of its column type.
      if (v.IsEmpty() || v.IsNull()) {
        w.U8(1);
        continue;
      }
      w.U8(0);
      switch (s.GetField(i)->GetValueType()) {
        case ValueType::String:
          w.String16(v.AsString());
          break;
        case ValueType::Integer:
          w.I32(v.AsInteger());
          break;
        case ValueType::DateTime:
          w.F64(v.AsDate());
          break;
        // The remaining columns can hold values of differing types, so the value is written with
        // its type tag.
        default:
          WriteTaggedVariant(w, v);
      }
    }
  }
  return w.Data();
}

TEST(SchedulerDocumentTest, OlderVersionsLoadWithTheNewerFieldsNull) {
  // With 17 columns all three fields listed below are missing. With 22 only the last column is, so
  // just GroupID is checked for null.
  for (int fields : {17, 22}) {
    SchedulerStorage s;
    Load(s, OldStream(fields, true));
    ASSERT_EQ(s.EventCount(), 1) << fields;
    EXPECT_EQ(s.FieldCount(), 23);
    // Loading an older document must leave the fields in creation order, because records are read
    // by field index.
    for (int i = 0; i < 23; ++i)
      EXPECT_EQ(s.GetField(i), s.InternalFields().Item(i)) << "creation order";
    SchedulerEvent* e = s.GetEvent(0);
    EXPECT_EQ(e->Caption(), u"old");
    for (InternalField f :
         {InternalField::GroupID, InternalField::TaskLinks, InternalField::TaskStatus}) {
      if (fields == 17 || f == InternalField::GroupID) {
        EXPECT_TRUE(e->GetValueDef(f, core::Variant::Null()).IsNull());
      }
    }
  }
}

TEST(SchedulerDocumentTest, VersionOneAndBadHeadersFailAndKeepTheEvents) {
  SchedulerStorage s;
  AddEvent(s, Date(2024, 5, 1, 9), Date(2024, 5, 1, 10), u"keep");
  std::vector<uint8_t> badHeader{11, 0, 0, 0};
  for (char c : std::string("deDovezudod")) badHeader.push_back(uint8_t(c));
  // The signature is right, but eight zero bytes stand where the version belongs, which read as
  // the double 0.0.
  for (int i = 0; i < 8; ++i) badHeader.push_back(0);
  for (char c : std::string("garbage that is no record stream")) badHeader.push_back(uint8_t(c));
  for (const auto& bytes : {OldStream(15, true), badHeader}) {
    try {
      Load(s, bytes);
      // Records the failure without throwing, so the handler below cannot swallow it and the
      // checks after it still run.
      ADD_FAILURE() << "loaded";
    } catch (const core::Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid stream format");
    }
    // A refused document must leave the storage as it was, so the load may not give up the present
    // events before the stream has proved readable.
    ASSERT_EQ(s.EventCount(), 1);
    EXPECT_EQ(s.GetEvent(0)->Caption(), u"keep");
    EXPECT_EQ(s.FieldCount(), 23);
  }
}

TEST(SchedulerDocumentTest, FailingSaveKeepsTheOldFile) {
  qv::test::TempDir dir;
  SchedulerStorage s;
  AddEvent(s, Date(2024, 5, 1, 9), Date(2024, 5, 1, 10), u"first");
  const core::String path = dir.File(u"a.qvcal");
  s.SaveToFile(path);
  const std::string before = qv::test::ReadFile(path);
  // A value without a stream form makes the writer fail.
  s.GetEvent(0)->SetResourceID(core::Variant::FromUnknown(std::make_shared<int>(1)));
  EXPECT_THROW(s.SaveToFile(path), core::Exception);
  // The file must be byte for byte the one saved first. A save that emptied the target before the
  // document was complete would fail here.
  EXPECT_EQ(qv::test::ReadFile(path), before);
  SchedulerStorage t;
  t.LoadFromFile(path);
  EXPECT_EQ(t.GetEvent(0)->Caption(), u"first");
}

TEST(SchedulerDocumentTest, MutatedDocumentsLoadOrFailKeepingTheStorage) {
  SchedulerStorage s;
  for (int i = 0; i < 8; ++i) AddEvent(s, Date(2024, 6, 1 + i, 9), Date(2024, 6, 1 + i, 10), u"ev");
  AddPattern(s, Date(2024, 6, 1, 9), 4);
  // Links, a group, an array of resources and a pattern are put into the seed so that the
  // mutations also hit those parts of the format.
  s.GetEvent(0)->TaskLinks().Add(s.GetEvent(1), EventRelation::trFinishToStart);
  s.GetEvent(2)->SetParentGroup(s.GetEvent(3));
  s.GetEvent(4)->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(2)}));
  const auto seed = Save(s);
  // The fixed seed makes the generator produce the same sequence on each run.
  std::mt19937 rng(14);
  SchedulerStorage target;
  AddEvent(target, Date(2024, 1, 1, 9), Date(2024, 1, 1, 10), u"old");
  constexpr int kRounds = 300;
  int loaded = 0, refused = 0;
  for (int i = 0; i < kRounds; ++i) {
    const auto bytes = qv::test::MutateBytes(seed, rng);
    try {
      Load(target, bytes);
      // Sorting and reading the captions uses the data after the load; a core::Exception raised
      // here also counts the document as refused.
      target.GetSortedList();
      for (int k = 0; k < target.EventCount(); ++k) target.GetEvent(k)->Caption();
      ++loaded;
      // Puts one known event back, so that a refusal in the next round can be checked against a
      // storage that is not empty. If this load failed, the round would be counted twice and the
      // sum below would not match.
      Load(target, OldStream(23, true));
    } catch (const core::Exception&) {
      ++refused;
      ASSERT_GE(target.EventCount(), 1);
    }
  }
  EXPECT_EQ(loaded + refused, kRounds);
  // Both outcomes have to occur: if all documents loaded or all were refused, the rounds would
  // cover only one of the two paths.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qv::cal
