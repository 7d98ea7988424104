// The event clipboard: its data, pasting at the selection, resources and all-day events,
// damaged data, and a round trip through the application's clipboard.
#include <gtest/gtest.h>

#include <random>

#include "calendar/events/resources.h"
#include "calendar/exchange/event_clipboard.h"
#include "calendar/storage/event_lists.h"
#include "calendar/tests/calendar_fixtures.h"
#include "platform/ui/services/clipboard.h"
#include "tests/support/byte_mutator.h"

namespace qv::cal {
namespace {

using test::AddEvent;
using test::Date;

// Tests the event clipboard controller against a control with no window, whose selection, start
// time and resource are plain fields that a test sets. A typical test posts events, has Select
// turn them into control-event copies, calls Copy, moves selectionStart or resource, calls Paste
// and inspects the events added at the end of the storage. Further tests call the controller's
// static save, validate and load functions on raw bytes, intact or altered. The last one puts
// bytes on the application's clipboard itself.
class FakeControl : public ISchedulerClipboardControl {
 public:
  explicit FakeControl(SchedulerStorage& s) : storage(s) {}
  CustomSchedulerStorage* Storage() override { return &storage; }
  std::vector<SchedulerControlEvent*> SelectedEvents() override { return selected; }
  double SelectionStart() override { return selectionStart; }
  StorageResourceItem* SelectedResource() override { return resource; }
  bool CanCreateEvents() override { return true; }
  bool CanDeleteEvents() override { return true; }
  bool CanIntersectEvents() override { return true; }
  void DeleteSelectedEvents() override {
    for (SchedulerControlEvent* e : selected) e->Delete();
    selected.clear();
  }
  // Selects copies of events of the storage.
  void Select(const std::vector<SchedulerEvent*>& events) {
    // Destroys the copies of the previous selection, so the pointers in selected are stale until
    // the clear on the next line. A test that needs an older copy must not call Select again.
    copies.DestroyItems();
    selected.clear();
    for (SchedulerEvent* e : events) {
      auto* copy = SchedulerControlEvent::FromSource(e);
      copies.Add(copy);
      selected.push_back(copy);
    }
  }
  SchedulerStorage& storage;
  FilteredEventList copies;
  std::vector<SchedulerControlEvent*> selected;
  double selectionStart = 0;
  StorageResourceItem* resource = nullptr;
};

// The posted events created by a paste, by start.
std::vector<SchedulerEvent*> Pasted(SchedulerStorage& s, size_t before) {
  // Relies on new events being appended: everything from position before onward counts as pasted.
  // Take before right ahead of the paste, with no deletion in between, or the range is wrong.
  std::vector<SchedulerEvent*> v(s.Events().Items().begin() + std::ptrdiff_t(before),
                                 s.Events().Items().end());
  // std::sort does not keep the order of equal elements, so tests that index the result use events
  // with different starts.
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->Start() < b->Start(); });
  return v;
}

TEST(EventClipboardTest, PastingKeepsRelativeTimesFromTheSelectionStart) {
  SchedulerStorage s;
  FakeControl control(s);
  SchedulerClipboardController clipboard(&control);
  std::vector<SchedulerEvent*> events;
  for (int h : {9, 10, 14})
    events.push_back(AddEvent(s, Date(2026, 7, 1, h), Date(2026, 7, 1, h, 30)));
  control.Select(events);
  ASSERT_TRUE(clipboard.CanCopy());
  clipboard.Copy();
  ASSERT_TRUE(clipboard.CanPaste());
  // The earliest event, 9:00 on 1 July, moves to 16:00 on 8 July. The others shift by the same 7
  // days and 7 hours: 10:00 becomes 17:00 and 14:00 becomes 21:00.
  control.selectionStart = Date(2026, 7, 8, 16);
  clipboard.Paste();
  const auto pasted = Pasted(s, 3);
  ASSERT_EQ(pasted.size(), 3u);
  EXPECT_EQ(pasted[0]->Start(), Date(2026, 7, 8, 16));
  EXPECT_EQ(pasted[1]->Start(), Date(2026, 7, 8, 17));
  EXPECT_EQ(pasted[2]->Start(), Date(2026, 7, 8, 21));
  EXPECT_EQ(pasted[2]->Finish(), Date(2026, 7, 8, 21, 30));
  // Ctrl+X cuts: copies, then the control deletes its selection.
  control.Select({pasted[0]});
  // 24 is the control character of Ctrl+X, X being the 24th letter. Three originals and three
  // pasted events make six, and the cut leaves five.
  EXPECT_TRUE(clipboard.HandleKeyPress(24));
  EXPECT_EQ(s.EventCount(), 5);
  // An ordinary letter is reported as not handled.
  EXPECT_FALSE(clipboard.HandleKeyPress(u'a'));
}

TEST(EventClipboardTest, AllDayEventsOccurrencesAndResources) {
  SchedulerStorage s;
  // Resources get the IDs 1, 2 and 3 at positions 0, 1 and 2, so Item(2) below is the resource
  // with ID 3.
  for (int i = 1; i <= 3; ++i) s.Resources().Items().Add()->SetResourceID(core::Variant(i));
  FakeControl control(s);
  SchedulerClipboardController clipboard(&control);
  SchedulerEvent* allDay = AddEvent(s, Date(2026, 7, 1), Date(2026, 7, 2));
  allDay->SetAllDayEvent(true);
  allDay->SetState(0);
  control.Select({allDay});
  clipboard.Copy();
  // The same copied all-day event is pasted twice. At 10:30 it becomes a half-hour event with
  // state 2; at midnight it stays an all-day event of one day and keeps state 0.
  struct Case {
    double At;
    bool AllDay;
    double Start, Finish;
    int State;
  } cases[] = {{Date(2026, 7, 3, 10, 30), false, Date(2026, 7, 3, 10, 30), Date(2026, 7, 3, 11), 2},
               {Date(2026, 7, 4), true, Date(2026, 7, 4), Date(2026, 7, 5), 0}};
  for (const auto& c : cases) {
    const size_t before = size_t(s.EventCount());
    control.selectionStart = c.At;
    clipboard.Paste();
    const auto pasted = Pasted(s, before);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->AllDayEvent(), c.AllDay);
    EXPECT_EQ(pasted[0]->Start(), c.Start);
    EXPECT_EQ(pasted[0]->Finish(), c.Finish);
    EXPECT_EQ(pasted[0]->State(), c.State);
  }
  // Two resources pasted while a third is selected keep their own; the earliest overall
  // goes to the selection start.
  SchedulerEvent* r1 = AddEvent(s, Date(2026, 7, 10, 9), Date(2026, 7, 10, 10));
  r1->SetResourceID(core::Variant(1));
  SchedulerEvent* r2 = AddEvent(s, Date(2026, 7, 10, 8), Date(2026, 7, 10, 9));
  r2->SetResourceID(core::Variant(2));
  // r1 runs from 9:00 with resource 1 and r2 from 8:00 with resource 2, so the later event comes
  // first in the selection.
  control.Select({r1, r2});
  clipboard.Copy();
  control.resource = s.Resources().Items().Item(2);
  control.selectionStart = Date(2026, 7, 11, 12);
  size_t before = size_t(s.EventCount());
  clipboard.Paste();
  auto pasted = Pasted(s, before);
  ASSERT_EQ(pasted.size(), 2u);
  // r2 is the earliest and lands on 12:00; r1, an hour later, lands on 13:00. Sorted by start,
  // resource 2 therefore comes before resource 1.
  EXPECT_EQ(pasted[0]->Start(), Date(2026, 7, 11, 12));
  EXPECT_TRUE(core::VariantEquals(pasted[0]->ResourceID(), core::Variant(2)));
  EXPECT_TRUE(core::VariantEquals(pasted[1]->ResourceID(), core::Variant(1)));
  // With the first resource selected, its event aligns with the selection start.
  control.resource = s.Resources().Items().Item(0);
  before = size_t(s.EventCount());
  clipboard.Paste();
  pasted = Pasted(s, before);
  ASSERT_EQ(pasted.size(), 2u);
  // Now r1, the event of resource 1, takes 12:00 and r2 falls an hour before it at 11:00, which
  // makes r1 the second in the sorted result.
  EXPECT_EQ(pasted[1]->Start(), Date(2026, 7, 11, 12));
  // Into a view not grouped by resource (none selected) events keep their resources,
  // shared ones too; one of a single resource pasted into another resource takes that one.
  r1->ShareWithResource(s.Resources().Items().Item(2));
  // The order of the two rounds matters: the last one leaves r2 alone on the clipboard, and the
  // paste after the loop uses that data.
  for (const bool both : {true, false}) {
    control.Select(both ? std::vector<SchedulerEvent*>{r1, r2} : std::vector<SchedulerEvent*>{r2});
    clipboard.Copy();
    control.resource = nullptr;
    before = size_t(s.EventCount());
    clipboard.Paste();
    pasted = Pasted(s, before);
    ASSERT_EQ(pasted.size(), both ? 2u : 1u);
    EXPECT_TRUE(core::VariantEquals(pasted[0]->ResourceID(), core::Variant(2)));
    // r1 belongs to resources 1 and 3 by now, so the whole ResourceID value is compared rather
    // than a single number.
    if (both) EXPECT_TRUE(core::VariantEquals(pasted[1]->ResourceID(), r1->ResourceID()));
  }
  control.resource = s.Resources().Items().Item(0);
  before = size_t(s.EventCount());
  clipboard.Paste();
  pasted = Pasted(s, before);
  ASSERT_EQ(pasted.size(), 1u);
  // r2 came from resource 2 but was pasted with resource 1 selected, so it changes over.
  EXPECT_TRUE(core::VariantEquals(pasted[0]->ResourceID(), core::Variant(1)));
  // An occurrence pastes as a simple event.
  SchedulerEvent* p = s.createEvent();
  p->SetStart(Date(2026, 7, 13, 9));
  p->SetFinish(Date(2026, 7, 13, 10));
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  // The series runs from 13 to 17 July; the query for 14 July alone then finds exactly one
  // occurrence.
  p->RecurrenceInfo().SetCount(5);
  p->Post();
  FilteredEventList week;
  s.GetEvents(week, Date(2026, 7, 14), Date(2026, 7, 14, 23, 59));
  ASSERT_EQ(week.Count(), 1);
  // Points straight at the occurrence in week instead of going through Select, so week has to stay
  // alive until the copy is taken.
  control.selected = {week.ControlEvent(0)};
  control.resource = nullptr;
  clipboard.Copy();
  control.selectionStart = Date(2026, 7, 20, 9);
  before = size_t(s.EventCount());
  clipboard.Paste();
  pasted = Pasted(s, before);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->EventType(), EventType::etNone);
}

TEST(EventClipboardTest, DataLayoutAndValidation) {
  SchedulerStorage s;
  // The custom field is added last, which gives it the highest field index, FieldCount() - 1, and
  // puts its value at the end of a record.
  s.CustomFields().Add()->SetValueType(ValueType::Boolean);
  SchedulerEvent* e = AddEvent(s, Date(2026, 7, 1, 9), Date(2026, 7, 1, 10));
  e->SetValueByFieldIndex(s.FieldCount() - 1, core::Variant(true));
  // 200 is above 127, the largest value of a signed byte, so it needs the two-byte form checked
  // below.
  e->SetState(200);
  auto copy = std::unique_ptr<SchedulerControlEvent>(SchedulerControlEvent::FromSource(e));
  // One copy listed three times still gives three records, as the count of the loaded list shows.
  const std::vector<uint8_t> data =
      SchedulerClipboardController::SaveEventsToStream({copy.get(), copy.get(), copy.get()});
  ASSERT_GT(data.size(), 16u);
  EXPECT_TRUE(SchedulerClipboardController::ValidateClipboardData(data));
  EXPECT_EQ(data.back(), 9);  // the Boolean true, the last field
  // State 200 is written with tag 3 as C8 00.
  const std::string bytes(data.begin(), data.end());
  // The explicit length 3 keeps the trailing zero byte, at which a plain C string would end.
  EXPECT_NE(bytes.find(std::string("\x03\xC8\x00", 3)), std::string::npos);
  FilteredEventList list;
  double earliest = 0;
  EXPECT_TRUE(SchedulerClipboardController::LoadEventsFromStream(data, &s, list, earliest));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(earliest, Date(2026, 7, 1, 9));
  EXPECT_EQ(list.Item(0)->Start(), Date(2026, 7, 1, 9));
  // A header count of 3 over two records, and a size that is not the data's, are refused.
  std::vector<uint8_t> two =
      SchedulerClipboardController::SaveEventsToStream({copy.get(), copy.get()});
  // Byte 4 is the low byte of the record count; raising it from 2 to 3 promises a record that is
  // not there.
  two[4] = 3;
  EXPECT_FALSE(SchedulerClipboardController::ValidateClipboardData(two));
  EXPECT_FALSE(SchedulerClipboardController::LoadEventsFromStream(two, &s, list, earliest));
  std::vector<uint8_t> sized = data;
  // Flipping the lowest bit changes the stored size by one while the data keeps its length.
  sized[0] ^= 1;
  EXPECT_FALSE(SchedulerClipboardController::ValidateClipboardData(sized));
  // A record whose end does not lie after its start ends the reading.
  std::vector<uint8_t> stuck = data;
  // Bytes 16 to 19 hold the first record's end, low byte first. Writing 16 there makes the end
  // equal to the record's own start.
  stuck[16] = 16, stuck[17] = stuck[18] = stuck[19] = 0;
  EXPECT_FALSE(SchedulerClipboardController::LoadEventsFromStream(stuck, &s, list, earliest));
  // Byte arrays come back as arrays of bytes' values.
  const core::Variant restored = SchedulerClipboardController::RestoreByteArray(
      core::Variant::FromArray({core::Variant::FromInt8(-56), core::Variant::FromInt16(7)}));
  ASSERT_TRUE(restored.IsArray());
  // The signed byte -56 comes back as 200, which is -56 + 256.
  EXPECT_TRUE(core::VariantEquals(restored.AsArray()[0], core::Variant(200)));
}

TEST(EventClipboardTest, MutatedDataLoadsOrIsRefused) {
  SchedulerStorage s;
  std::vector<SchedulerControlEvent*> copies;
  FilteredEventList owner;
  for (int i = 0; i < 4; ++i) {
    SchedulerEvent* e = AddEvent(s, Date(2026, 7, 1, 9 + i), Date(2026, 7, 1, 10 + i));
    // An array holding a number and a text gives the mutations nested values to damage, not just
    // plain ones.
    e->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(u"room")}));
    auto* copy = SchedulerControlEvent::FromSource(e);
    owner.Add(copy);
    copies.push_back(copy);
  }
  const std::vector<uint8_t> seed = SchedulerClipboardController::SaveEventsToStream(copies);
  // The fixed seed makes mt19937 yield the same sequence on each run, so a failing round can be
  // repeated by its number.
  std::mt19937 rng(21);
  constexpr int kRounds = 3000;
  int loaded = 0, refused = 0;
  for (int i = 0; i < kRounds; ++i) {
    const std::vector<uint8_t> data = qv::test::MutateBytes(seed, rng);
    FilteredEventList list;
    double earliest = 0;
    // The conditional selects one of the two counters and the increment applies to that one. A
    // core::Exception also counts as a refusal.
    try {
      (SchedulerClipboardController::LoadEventsFromStream(data, &s, list, earliest) ? loaded
                                                                                    : refused)++;
    } catch (const core::Exception&) {
      ++refused;
    } catch (const std::exception& e) {
      // Such a round is added to neither counter, so the total after the loop falls short as well.
      ADD_FAILURE() << "round " << i << " threw " << e.what();
    }
  }
  EXPECT_EQ(loaded + refused, kRounds);
  // Both outcomes must occur, otherwise the mutations would be too mild or too harsh to exercise
  // both paths.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(EventClipboardTest, RoundTripThroughTheApplicationClipboard) {
  // The zero in the middle and the 255 show that the data travels as bytes, not as text.
  const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
  ASSERT_TRUE(platform::ui::SetClipboardData(kEventClipboardFormat, bytes));
  EXPECT_TRUE(platform::ui::ClipboardHasFormat(kEventClipboardFormat));
  std::vector<uint8_t> back;
  ASSERT_TRUE(platform::ui::GetClipboardData(kEventClipboardFormat, back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(platform::ui::ClipboardHasFormat(u"Another 1.0"));
  EXPECT_EQ(platform::ui::ClipboardMimeType(kEventClipboardFormat),
            u"application/x-qvoffice-vivadazedadezudi-2.0");
  // Data of the format that does not validate is nothing to paste.
  SchedulerStorage s;
  FakeControl control(s);
  SchedulerClipboardController clipboard(&control);
  // The five bytes set above are still on the clipboard under the right format name, so the
  // refusal comes from their content.
  EXPECT_FALSE(clipboard.CanPaste());
  clipboard.Paste();
  EXPECT_EQ(s.EventCount(), 0);
}

}  // namespace
}  // namespace qv::cal
