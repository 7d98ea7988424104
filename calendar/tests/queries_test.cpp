// Event lists: ranges, occurrences and exceptions, resources, occurrence moves, navigation
// and descriptions; a month of a weekly pattern against python3-dateutil.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "calendar/events/control_event.h"
#include "calendar/events/resources.h"
#include "calendar/storage/event_lists.h"
#include "calendar/tests/calendar_fixtures.h"
#include "platform/text/date_format.h"
#include "tests/support/peers.h"

namespace qv::cal {
namespace {

using test::AddEvent;
using test::Date;

// Dates and durations are counted in days, so one hour is 1/24.
constexpr double kHour = 1.0 / 24;

// Posts a pattern that recurs every week on the given days. The duration is in days, and the days
// are a bit mask in which bit 1 is Monday, bit 3 Wednesday and bit 5 Friday.
SchedulerEvent* AddWeekly(SchedulerStorage& s, double start, double duration, Days days,
                          StringView caption = u"weekly") {
  SchedulerEvent* p = s.createEvent();
  p->SetStart(start);
  p->SetFinish(start + duration);
  p->SetCaption(caption);
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreWeekly);
  p->RecurrenceInfo().SetDayType(DayType::qcdtDay);
  p->RecurrenceInfo().SetOccurDays(days);
  p->RecurrenceInfo().SetPeriodicity(1);
  // A count of -1 sets no limit, which lets a pattern from January still give occurrences in
  // March.
  p->RecurrenceInfo().SetCount(-1);
  p->Post();
  return p;
}

// Like AddWeekly(), but with an occurrence every day and a fixed caption. The test of the move
// messages expects that caption in its text, so change both together.
SchedulerEvent* AddDaily(SchedulerStorage& s, double start, double duration) {
  SchedulerEvent* p = s.createEvent();
  p->SetStart(start);
  p->SetFinish(start + duration);
  p->SetCaption(u"daily");
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetPeriodicity(1);
  p->RecurrenceInfo().SetCount(-1);
  p->Post();
  return p;
}

// Both ends of a range are inclusive. The event that ends at 11:00 is listed for a range that
// starts at 11:00 and is gone when the range starts at 11:01; the long event covers both ranges,
// which makes the counts 2 and 1.
TEST(EventListsTest, PlainEventsAreInRangesThatTouchThemAtEitherEnd) {
  SchedulerStorage s;
  AddEvent(s, Date(2026, 3, 2, 10), Date(2026, 3, 2, 11), u"a");
  AddEvent(s, Date(2026, 3, 1, 8), Date(2026, 3, 9, 8), u"long");
  struct Case {
    double Start, Finish;
    size_t Count;
  } cases[] = {
      {Date(2026, 3, 2, 11), Date(2026, 3, 2, 12), 2},
      {Date(2026, 3, 2, 9), Date(2026, 3, 2, 10), 2},
      {Date(2026, 3, 2, 11, 1), Date(2026, 3, 2, 12), 1},
      {Date(2026, 3, 5), Date(2026, 3, 6), 1},
      {Date(2026, 3, 10), Date(2026, 3, 11), 0},
      {Date(2026, 2, 1), Date(2026, 2, 28), 0},
  };
  for (const auto& c : cases) {
    FilteredEventList list;
    // GetEvents() also returns whether it listed anything, so the result must agree with the
    // count.
    EXPECT_EQ(s.GetEvents(list, c.Start, c.Finish), c.Count > 0);
    EXPECT_EQ(size_t(list.Count()), c.Count) << c.Start;
    // Plain events too are listed as control events, which stand in for the stored ones, so
    // callers can treat the list's items alike.
    for (SchedulerEvent* e : list.Items()) EXPECT_NE(AsControlEvent(e), nullptr);
  }
}

// One occurrence is deleted and one is moved, then the rest of March is compared with dateutil's
// answer for the same rule. The two changed days are excluded there as well, and the moved event
// is checked separately.
TEST(EventListsTest, WeeklyPatternMonthMatchesDateutilWithAnExdate) {
  SchedulerStorage s;
  constexpr Days kMonWedFri = (1 << 1) | (1 << 3) | (1 << 5);
  // 5 January 2026 is a Monday, so the pattern's start is itself its first occurrence, just as
  // dtstart is in the script.
  SchedulerEvent* p = AddWeekly(s, Date(2026, 1, 5, 9), kHour, kMonWedFri);
  // Delete the occurrence of Wednesday 2026-03-11 and move the one of Friday 03-13.
  FilteredEventList march;
  s.GetEvents(march, Date(2026, 3, 1), Date(2026, 3, 31, 23, 59));
  // Both pointers refer to items that march owns. That list must outlive their last use, and the
  // second query therefore fills a list of its own.
  SchedulerControlEvent* deleted = nullptr;
  SchedulerControlEvent* moved = nullptr;
  for (SchedulerEvent* e : march.Items()) {
    if (std::trunc(e->Start()) == Date(2026, 3, 11)) deleted = AsControlEvent(e);
    if (std::trunc(e->Start()) == Date(2026, 3, 13)) moved = AsControlEvent(e);
  }
  ASSERT_TRUE(deleted && moved);
  // An occurrence is not stored. It leads back to its pattern and reports the pattern's ID, so the
  // ID alone cannot tell two occurrences apart.
  EXPECT_EQ(deleted->Source(), p);
  EXPECT_EQ(deleted->Pattern(), p);
  EXPECT_TRUE(core::VariantEquals(deleted->GetID(), p->GetID()));
  // Deleting an occurrence leaves the pattern alone and stores an exception event, which marks the
  // slot by its recurrence index.
  deleted->Delete();
  // The date names the slot to replace, and no time of day is needed. The new times then put the
  // event on Saturday 14 March, a day the pattern itself never uses.
  SchedulerEvent* custom = s.CreateOccurrence(p, Date(2026, 3, 13), EventType::etCustom);
  ASSERT_NE(custom, nullptr);
  custom->SetStart(Date(2026, 3, 14, 15));
  custom->SetFinish(Date(2026, 3, 14, 16));
  custom->Post();
  // Only the deletion may have left an exception; the moved occurrence is stored as etCustom and
  // must not add a second one.
  int exceptions = 0;
  for (SchedulerEvent* e : s.Events().Items())
    if (e->EventType() == EventType::etException) {
      ++exceptions;
      EXPECT_EQ(e->RecurrenceIndex(), deleted->RecurrenceIndex());
      EXPECT_EQ(e->ParentID(), 0);
    }
  EXPECT_EQ(exceptions, 1);
  FilteredEventList list;
  s.GetEvents(list, Date(2026, 3, 1), Date(2026, 3, 31, 23, 59));
  std::vector<int> days;
  int customs = 0;
  for (SchedulerEvent* e : list.Items()) {
    // The custom event is counted apart and kept out of the days, since the script knows nothing
    // of its new date.
    if (e->EventType() == EventType::etCustom) {
      ++customs;
      EXPECT_EQ(e->Start(), Date(2026, 3, 14, 15));
      continue;
    }
    EXPECT_EQ(e->EventType(), EventType::etOccurrence);
    // Whole day numbers are compared, counted from 30 December 1899 as in the script: 2 March 2026
    // is 46083 on both sides.
    days.push_back(int(std::trunc(e->Start())));
  }
  EXPECT_EQ(customs, 1);
  // The order of the list is not part of this check, while the script prints its dates in
  // ascending order.
  std::sort(days.begin(), days.end());
  // The slot of 13 March is excluded along with the deleted one, because a moved occurrence no
  // longer appears in its old place. That leaves 11 of the 13 Mondays, Wednesdays and Fridays in
  // the month.
  const std::string script =
      "from datetime import datetime, date\n"
      "from dateutil.rrule import rrule, rruleset, WEEKLY, MO, WE, FR\n"
      "base = date(1899, 12, 30).toordinal()\n"
      "r = rruleset()\n"
      "r.rrule(rrule(WEEKLY, byweekday=(MO, WE, FR), dtstart=datetime(2026, 1, 5, 9)))\n"
      "r.exdate(datetime(2026, 3, 11, 9))\n"
      "r.exdate(datetime(2026, 3, 13, 9))\n"
      "print(' '.join(str(d.toordinal() - base) for d in r.between(datetime(2026, 3, 1), "
      "datetime(2026, 3, 31, 23, 59), inc=True)))\n";
  std::string output;
  if (!test::RunPython("dateutil", script, output)) QV_PEER_MISSING() << "python3-dateutil missing";
  std::istringstream numbers(output);
  std::vector<int> theirs;
  // Reading stops at the first thing that is not a number, normally the end of the output. If the
  // script printed nothing, the list stays empty and the comparison fails.
  for (int v; numbers >> v;) theirs.push_back(v);
  EXPECT_EQ(days, theirs);
}

TEST(EventListsTest, FiltersAndResourcesDecideWhatIsListed) {
  SchedulerStorage s;
  for (int i = 0; i < 3; ++i) s.Resources().Items().Add()->SetResourceID(core::Variant(i + 1));
  SchedulerEvent* none = AddEvent(s, Date(2026, 3, 2, 9), Date(2026, 3, 2, 10), u"none");
  SchedulerEvent* shared = AddEvent(s, Date(2026, 3, 2, 11), Date(2026, 3, 2, 12), u"shared");
  shared->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(2)}));
  SchedulerEvent* third = AddEvent(s, Date(2026, 3, 2, 13), Date(2026, 3, 2, 14), u"third");
  third->SetResourceID(core::Variant(3));
  // The series starts on the first day of the queried week, so it adds exactly seven occurrences
  // wherever resource 2 is asked for.
  SchedulerEvent* daily = AddDaily(s, Date(2026, 3, 1, 7), kHour);
  daily->SetResourceID(core::Variant(2));
  (void)none;
  // A null resource lists everything, 3 plain events and 7 occurrences. An array asks for events
  // of any of its resources, and an event that matches two of them is still listed once: for 1 and
  // 2 that is the shared event plus 7.
  struct Case {
    core::Variant Resource;
    bool ExceptWithout;
    size_t Count;
  } cases[] = {
      {core::Variant::Null(), false, 3 + 7},
      {core::Variant(1), false, 1},
      {core::Variant(1), true, 2},
      {core::Variant(2), false, 1 + 7},
      {core::Variant::FromArray({core::Variant(1), core::Variant(2)}), false, 1 + 7},
      {core::Variant::FromArray({core::Variant(3), core::Variant(1)}), false, 2},
  };
  for (const auto& c : cases) {
    FilteredEventList list;
    // Must be set before the query. It exempts events without a resource from the resource filter,
    // so asking for resource 1 gives the shared event and also the one that has none.
    list.SetExceptEventsWithoutResources(c.ExceptWithout);
    s.GetEvents(list, c.Resource, Date(2026, 3, 1), Date(2026, 3, 7, 23, 59));
    EXPECT_EQ(size_t(list.Count()), c.Count) << core::U8(core::VariantToText(c.Resource));
  }
  // A filter that rejects the pattern's occurrences on even days.
  s.SetOnFilterEvent([](CustomSchedulerStorage*, SchedulerEvent* e, bool& accept) {
    // accept is left alone for other events, so the shared event stays. Of the day numbers 46082
    // to 46088 only 46083, 46085 and 46087 are odd, which keeps 2, 4 and 6 March.
    if (e->EventType() == EventType::etOccurrence) accept = int(std::trunc(e->Start())) % 2 != 0;
  });
  FilteredEventList list;
  s.GetEvents(list, core::Variant(2), Date(2026, 3, 1), Date(2026, 3, 7, 23, 59));
  for (SchedulerEvent* e : list.Items())
    if (e->EventType() == EventType::etOccurrence) {
      EXPECT_NE(int(std::trunc(e->Start())) % 2, 0);
    }
  // Without the filter this query gives 8. The check matters because the loop above would also
  // pass if nothing had been rejected on the days it happened to see, or on an empty list.
  EXPECT_LT(list.Count(), 8);
}

TEST(EventListsTest, OccurrenceMovesAreValidatedWithTheirMessages) {
  SchedulerStorage s;
  SchedulerEvent* daily = AddDaily(s, Date(2026, 3, 2, 9), kHour);
  constexpr Days kMonday = 1 << 1;
  SchedulerEvent* weekly = AddWeekly(s, Date(2026, 3, 2, 9), kHour, kMonday, u"Standup");
  // Finds the pattern's occurrence on a day and hands it to the caller, or an empty pointer if
  // there is none. The range stops at 0.99 of the day because ends are inclusive and must not
  // reach the next midnight.
  auto occurrence = [&](SchedulerEvent* p, double day) {
    auto list = std::make_unique<FilteredEventList>();
    s.GetEvents(*list, day, day + 0.99);
    for (SchedulerEvent* e : list->Items())
      if (e->Pattern() == p) {
        // The list owns its items. Taking the pointer out first leaves the unique_ptr as the only
        // owner, so the event outlives the list and is not freed twice.
        list->Items().erase(std::find(list->Items().begin(), list->Items().end(), e));
        return std::unique_ptr<SchedulerEvent>(e);
      }
    return std::unique_ptr<SchedulerEvent>();
  };
  auto d = occurrence(daily, Date(2026, 3, 4));
  auto w = occurrence(weekly, Date(2026, 3, 9));
  ASSERT_TRUE(d && w);
  // The daily occurrence of 4 March may change its hour but not its day, since 5 March has one
  // already. The weekly one of 9 March may move to the 10th, but moving to the 17th would jump
  // over the occurrence of 16 March.
  struct Case {
    SchedulerEvent* Event;
    double NewStart;
    OccurrenceDateStatus Status;
  } cases[] = {
      {d.get(), Date(2026, 3, 5, 9), OccurrenceDateStatus::odsOccupied},
      {d.get(), Date(2026, 3, 4, 11), OccurrenceDateStatus::odsValid},
      {w.get(), Date(2026, 3, 10, 9), OccurrenceDateStatus::odsValid},
      {w.get(), Date(2026, 3, 17, 9), OccurrenceDateStatus::odsIntersectRange},
  };
  for (const auto& c : cases) {
    // The new times are only judged and the event stays where it is, so two cases can start from
    // the same occurrence.
    const auto status = ValidateTimeBoundsForOccurrence(
        *c.Event, c.Event->Start(), c.Event->Finish(), c.NewStart, c.NewStart + kHour);
    EXPECT_EQ(status, c.Status) << c.NewStart;
  }
  // The messages quote the caption of the series, and a valid status has no message.
  EXPECT_EQ(OccurrenceValidationMessage(*d, OccurrenceDateStatus::odsOccupied),
            u"Two occurrences of \"daily\" cannot occur on the same day.");
  EXPECT_EQ(OccurrenceValidationMessage(*w, OccurrenceDateStatus::odsIntersectRange),
            u"Cannot reschedule an occurrence of the recurring appointment \"Standup\" if it "
            u"skips over a later occurrence of the same appointment.");
  EXPECT_EQ(OccurrenceValidationMessage(*w, OccurrenceDateStatus::odsValid), u"");
}

TEST(EventListsTest, NearestOccurrencesAndNavigation) {
  SchedulerStorage s;
  SchedulerEvent* daily = AddDaily(s, Date(2026, 3, 10, 9), kHour);
  // The calculator covers the whole span of allowed dates, so a missing neighbour means that the
  // series has none and not that the search was cut short.
  auto calc = OccurrenceCalculator::Create(*daily, kMinDateTime, kMaxRecurrenceDay);
  double before = 0, after = 0;
  // The series begins on 10 March, so nothing precedes the interval and before is set to
  // kMaxDateTime. The distance after runs from the interval's end: 2 March to 10 March at 9:00 is
  // 8.375 days.
  calc->CalcNearestOccurrenceIntervals(Date(2026, 3, 1), Date(2026, 3, 2), before, after);
  EXPECT_EQ(before, kMaxDateTime);
  EXPECT_NEAR(after, Date(2026, 3, 10, 9) - Date(2026, 3, 2), 1e-9);
  // The distance before is measured to the start of the earlier occurrence and not to its end:
  // from 11 March at 9:00 to midnight is 15 hours, although that occurrence lasts until 10:00.
  calc->CalcNearestOccurrenceIntervals(Date(2026, 3, 12), Date(2026, 3, 12, 8), before, after);
  EXPECT_NEAR(before, Date(2026, 3, 12) - Date(2026, 3, 11, 9), 1e-9);
  EXPECT_NEAR(after, kHour, 1e-9);
  AddEvent(s, Date(2026, 2, 20, 10), Date(2026, 2, 20, 11));
  std::vector<ContentNavigationInfo> infos;
  // Both kinds of event count here. The plain one of 20 February is the nearest before and the
  // pattern's first occurrence the nearest after. With no resources in the storage, one entry
  // covers everything.
  ContentNavigationCalculator::FindNavigationIntervals(&s, &infos, Date(2026, 3, 1),
                                                       Date(2026, 3, 2), true, false, 1.0 / 48);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NEAR(infos[0].IntervalBefore, Date(2026, 3, 1) - Date(2026, 2, 20, 10), 1e-9);
  EXPECT_NEAR(infos[0].IntervalAfter, Date(2026, 3, 10, 9) - Date(2026, 3, 2), 1e-9);
}

TEST(EventListsTest, RecurrenceDescriptions) {
  SchedulerStorage s;
  SchedulerEvent* allDay = AddDaily(s, Date(2026, 3, 2), 1);
  allDay->SetAllDayEvent(true);
  // Expected dates and times go through the same formatter as the description, so the test does
  // not depend on how the platform writes them.
  const String date = platform::text::FormatDateTime(u"ddddd", Date(2026, 3, 2));
  // With true the text is a full sentence with the start date. An all-day series names no times.
  EXPECT_EQ(RecurrenceDescriptionText(allDay->RecurrenceInfo(), true),
            u"Occurs every day effective " + date + u".");
  SchedulerEvent* timed = AddDaily(s, Date(2026, 3, 2, 10), kHour);
  const String from = platform::text::FormatDateTime(u"t", Date(2026, 3, 2, 10));
  const String to = platform::text::FormatDateTime(u"t", Date(2026, 3, 2, 11));
  // With false only the rule itself is given, without the opening words, the date or the full
  // stop, so it can be put inside another text.
  EXPECT_EQ(RecurrenceDescriptionText(timed->RecurrenceInfo(), false),
            u"every day from " + from + u" to " + to);
  SchedulerEvent* plain = AddEvent(s, Date(2026, 3, 2, 10), Date(2026, 3, 2, 11));
  // An event that does not recur has no description, even when the full sentence is asked for.
  EXPECT_EQ(RecurrenceDescriptionText(plain->RecurrenceInfo(), true), u"");
}

// Compares the range query with a plain scan of all stored events. A query that stops early could
// miss an event that begins long before the range and still reaches into it, so the data contains
// such events on purpose.
TEST(EventListsTest, BoundedWalkKeepsTheAnswerOfAFullWalk) {
  SchedulerStorage s;
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  for (int i = 0; i < 400; ++i) {
    const double start = Date(2026, 1, 1) + std::uniform_real_distribution<double>(0, 120)(rng);
    // Every 17th event, 24 of the 400, lasts from 1 to 40 days; the others stay under a day. The
    // long ones reach into ranges that start weeks after them.
    const double length = i % 17 == 0 ? std::uniform_real_distribution<double>(1, 40)(rng)
                                      : std::uniform_real_distribution<double>(0, 0.9)(rng);
    AddEvent(s, start, start + length);
  }
  // The patterns put occurrences among the plain events in the lists; those are left out of both
  // counts below.
  for (int i = 0; i < 5; ++i) AddDaily(s, Date(2026, 1, 3 + i, 8), kHour);
  // Ranges of 7 days at steps of 9.5 give 13 windows over the 120 days, which begin by turns at
  // midnight and at noon.
  for (double day = Date(2026, 1, 1); day < Date(2026, 5, 1); day += 9.5) {
    FilteredEventList ranged;
    s.GetEvents(ranged, day, day + 7);
    // The reference count uses <= and >= because an event that only touches the range is listed
    // too.
    size_t expected = 0;
    for (SchedulerEvent* e : s.Events().Items())
      if (e->EventType() == EventType::etNone && e->Start() <= day + 7 && e->Finish() >= day)
        ++expected;
    size_t plain = 0;
    for (SchedulerEvent* e : ranged.Items())
      if (e->EventType() == EventType::etNone) ++plain;
    EXPECT_EQ(plain, expected) << day;
  }
}

}  // namespace
}  // namespace qv::cal
