// Groups and task timing, link rules, conflicts and free time; documents whose links chain
// many events.
#include <gtest/gtest.h>

#include "calendar/events/event_conflicts.h"
#include "calendar/events/event_groups.h"
#include "calendar/events/resources.h"
#include "calendar/events/task_links.h"
#include "calendar/tests/calendar_fixtures.h"
#include "core/stream.h"
#include "tests/support/small_stack.h"

namespace qv::cal {
namespace {

using test::AddEvent;
using test::Date;

// Times are doubles counted in days, so an hour is 1/24; the layered test multiplies this to get
// an event's expected offset.
constexpr double kH = 1.0 / 24;

// Clock times in these tests fall on 6 April 2026 unless a whole number of days is added: At(9) +
// 1 is 9:00 on 7 April.
double At(int h, int m = 0) {
  return Date(2026, 4, 6, h, m);
}

// A group with children takes its time from them: the earliest start and the latest finish. Its
// own 8:00 to 8:30 stays stored behind that and shows again once the last child has left, which
// the end of this test relies on.
TEST(EventGroupsTest, GroupsSpanTheirChildrenAndRefuseCycles) {
  SchedulerStorage s;
  SchedulerEvent* group = AddEvent(s, At(8), At(8, 30), u"group");
  SchedulerEvent* a = AddEvent(s, At(9), At(10), u"a");
  SchedulerEvent* b = AddEvent(s, At(11), At(12, 30), u"b");
  a->SetParentGroup(group);
  b->SetParentGroup(group);
  EXPECT_EQ(group->Start(), At(9));
  EXPECT_EQ(group->Finish(), At(12, 30));
  // MoveTo() keeps the duration of 1.5 hours, so b now ends at 15:30. The group follows without
  // any call on the group itself.
  b->MoveTo(At(14));
  EXPECT_EQ(group->Finish(), At(15, 30));
  // A refused parent raises no error. The call simply leaves ParentGroup() null, so a caller that
  // needs to know must ask afterwards.
  group->SetParentGroup(a);  // into one of its own children
  EXPECT_EQ(group->ParentGroup(), nullptr);
  // The resource passed here is a newly added item. A group with children is refused for a given
  // resource but accepted when none is named.
  EXPECT_FALSE(CanResizeEventInResource(*group, s.Resources().Items().Add()));
  EXPECT_TRUE(CanResizeEventInResource(*group, nullptr));
  a->SetParentGroup(nullptr);
  b->SetParentGroup(nullptr);
  // Being a group does not depend on having children at the moment: the flag survives after both
  // are detached.
  EXPECT_TRUE(group->IsGroup());
  EXPECT_EQ(group->Start(), At(8));
}

// With finish-to-start, the part of the successor already done may lie before the predecessor's
// end. B lasts two hours and is half complete, so its earliest start is 12:00 less one hour, which
// is 11:00.
TEST(TaskLinksTest, FinishToStartBoundsTheSuccessorByItsCompletedPart) {
  SchedulerStorage s;
  SchedulerEvent* a = AddEvent(s, At(10), At(12), u"A");
  SchedulerEvent* b = AddEvent(s, At(13), At(15), u"B");
  // The link must exist before the rest makes sense, and ItemLink(0) is read near the end, hence
  // ASSERT and not EXPECT.
  ASSERT_NE(a->TaskLinks().Add(b, EventRelation::trFinishToStart), nullptr);
  b->SetTaskComplete(50);
  double start = 0, finish = 0;
  b->GetValidTaskTimeRange(start, finish);
  EXPECT_NEAR(start, At(11), 1e-9);
  // 10:30 lies before the bound of 11:00. CanMoveTo() says so, and MoveTo() applies the same rule
  // by leaving b at 13:00; the bound itself is still allowed.
  EXPECT_FALSE(b->CanMoveTo(At(10, 30)));
  b->MoveTo(At(10, 30));
  EXPECT_EQ(b->Start(), At(13));
  b->MoveTo(At(11));
  EXPECT_EQ(b->Start(), At(11));
  EXPECT_EQ(b->Finish(), At(13));
  // A completed task is not bound at all. The half-complete formula would give 12:00 less two
  // hours, or 10:00, yet 5:00 is accepted.
  b->SetTaskComplete(100);
  EXPECT_TRUE(b->CanMoveTo(At(5)));
  // Moving the owner later pushes the successor along.
  b->SetTaskComplete(0);
  // A now runs from 12:00 to 14:00. With nothing of b complete the full rule applies, so b, which
  // stood at 11:00, is pushed to 14:00.
  a->MoveTo(At(12));
  EXPECT_EQ(b->Start(), At(14));
  // Updating a link whose successor already satisfies it changes nothing, so the call may be
  // repeated without the event drifting.
  a->TaskLinks().ItemLink(0)->UpdateLinkedEventTime();
  EXPECT_EQ(b->Start(), At(14));
}

// Add() answers a refused link with null and an accepted one with the new link. The events a, b
// and c carry no resource, so the resource rule tested last does not interfere with the first
// checks.
TEST(TaskLinksTest, LinkRules) {
  SchedulerStorage s;
  auto* r1 = s.Resources().Items().Add();
  r1->SetResourceID(core::Variant(1));
  s.Resources().Items().Add()->SetResourceID(core::Variant(2));
  s.Resources().Items().Add()->SetResourceID(core::Variant(3));
  SchedulerEvent* a = AddEvent(s, At(8), At(9), u"A");
  SchedulerEvent* b = AddEvent(s, At(9), At(10), u"B");
  SchedulerEvent* c = AddEvent(s, At(10), At(11), u"C");
  EXPECT_NE(a->TaskLinks().Add(b, EventRelation::trFinishToStart), nullptr);
  EXPECT_EQ(a->TaskLinks().Add(b, EventRelation::trFinishToStart), nullptr);  // twice
  EXPECT_EQ(b->TaskLinks().Add(a, EventRelation::trFinishToStart), nullptr);  // cycle
  EXPECT_NE(b->TaskLinks().Add(c, EventRelation::trFinishToStart), nullptr);
  EXPECT_EQ(c->TaskLinks().Add(a, EventRelation::trFinishToStart), nullptr);  // longer cycle
  // The event's own IsEventLinked() follows whole chains: c holds no link itself and is tied to a
  // only through b. The method of the same name on TaskLinks(), used further down, is asked about
  // a direct link.
  EXPECT_TRUE(c->IsEventLinked(a));
  // Groups: neither an event's own group nor one of its children.
  SchedulerEvent* group = AddEvent(s, At(12), At(13), u"G");
  SchedulerEvent* child = AddEvent(s, At(12), At(13), u"child");
  child->SetParentGroup(group);
  // The ban holds in both directions, since a group's time is derived from the child it would be
  // linked with.
  EXPECT_EQ(child->TaskLinks().Add(group, EventRelation::trFinishToStart), nullptr);
  EXPECT_EQ(group->TaskLinks().Add(child, EventRelation::trFinishToStart), nullptr);
  // A finish-bound link to a group does not stay valid.
  EventItemLink* ff = c->TaskLinks().Add(group, EventRelation::trFinishToFinish);
  ASSERT_NE(ff, nullptr);
  EventItemLink* fs = a->TaskLinks().Add(group, EventRelation::trFinishToStart);
  ASSERT_NE(fs, nullptr);
  // Add() accepts the finish-to-finish link, and only validation drops it. The finish-to-start
  // link to the same group survives, so the outcome depends on the relation. The test then asks
  // the lists and no longer touches ff.
  c->ValidateTaskLinks();
  a->ValidateTaskLinks();
  EXPECT_FALSE(c->TaskLinks().IsEventLinked(group));
  EXPECT_TRUE(a->TaskLinks().IsEventLinked(group));
  // Resources.
  SchedulerEvent* shared = AddEvent(s, At(14), At(15), u"shared");
  // An event may belong to several resources; its ID is then an array, and sharing one element is
  // enough for a link.
  shared->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(2)}));
  SchedulerEvent* of1 = AddEvent(s, At(15), At(16));
  of1->SetResourceID(core::Variant(1));
  SchedulerEvent* of2 = AddEvent(s, At(15), At(16));
  of2->SetResourceID(core::Variant(2));
  SchedulerEvent* of3 = AddEvent(s, At(15), At(16));
  of3->SetResourceID(core::Variant(3));
  SchedulerEvent* without = AddEvent(s, At(15), At(16));
  EXPECT_TRUE(shared->CanLink(of1));
  EXPECT_TRUE(shared->CanLink(of2));
  EXPECT_FALSE(shared->CanLink(of3));
  // Having no resource is not a wildcard. Such an event links with another that has none, as a
  // does, but not with one that has a resource, whichever side asks.
  EXPECT_FALSE(shared->CanLink(without));
  EXPECT_TRUE(without->CanLink(a));
  EXPECT_FALSE(without->CanLink(of1));
}

// Both occurrences come from one daily pattern and have no resource, so their common series is the
// reason for the refusal.
TEST(TaskLinksTest, OccurrencesOfOneSeriesCannotBeLinked) {
  SchedulerStorage s;
  SchedulerEvent* p = s.createEvent();
  p->SetStart(At(9));
  p->SetFinish(At(10));
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetCount(10);
  p->Post();
  // Adding whole days picks the slots of 7 and 8 April at 9:00, both within the ten occurrences
  // that begin on 6 April.
  SchedulerEvent* x = s.CreateOccurrence(p, At(9) + 1, EventType::etCustom);
  SchedulerEvent* y = s.CreateOccurrence(p, At(9) + 2, EventType::etCustom);
  x->Post();
  y->Post();
  EXPECT_FALSE(x->CanLink(y));
}

// Returns a copy of the bytes, so that a second storage can read them through a fresh stream that
// starts at the beginning.
std::vector<uint8_t> SaveDocument(SchedulerStorage& s) {
  core::MemoryStream m;
  s.SaveToStream(m);
  return m.Data();
}

// Chains and layered graphs of links load without deep recursion and give every time. The
// chains run at a fifth of their former 10,000 links on a fifth of the usual stack
// (tests/support/small_stack.h): the full size took most of a minute under the sanitizers.
TEST(TaskLinksTest, LongChainsAndLayeredGraphsLoadAndGiveTimes) {
  // Two shapes strain the loader differently. A chain of 2,000 events would nest 2,000 calls if
  // followed recursively. In 40 layers of 12, each event links to all 12 of the next layer, giving
  // 39 * 144 = 5,616 links but 12 to the power of 39 paths, so work done once per path would never
  // end.
  struct Case {
    int Layers, Width;
    // In the backward cases the events created first come last in time, so the loader meets
    // successors before the events they wait for.
    bool Backward;  // links from each layer to the one before
  } cases[] = {{2000, 1, false}, {2000, 1, true}, {40, 12, false}, {40, 12, true}};
  for (const auto& c : cases)
    qv::test::RunOnStackOfSize(qv::test::kUsualStackBytes / 5, [&] {
      SchedulerStorage s;
      s.BeginUpdate();
      // All events are created at 8:00 to 9:00, whatever their layer. The hourly steps checked
      // after loading can therefore only come from the links.
      std::vector<std::vector<SchedulerEvent*>> layers(size_t(c.Layers));
      for (int l = 0; l < c.Layers; ++l)
        for (int w = 0; w < c.Width; ++w) layers[size_t(l)].push_back(AddEvent(s, At(8), At(9)));
      s.EndUpdate();
      s.BeginUpdate();
      for (int l = 0; l + 1 < c.Layers; ++l)
        for (SchedulerEvent* from : layers[size_t(l)])
          for (SchedulerEvent* to : layers[size_t(l + 1)])
            if (c.Backward)
              ASSERT_NE(to->TaskLinks().Add(from, EventRelation::trFinishToStart), nullptr);
            else
              ASSERT_NE(from->TaskLinks().Add(to, EventRelation::trFinishToStart), nullptr);
      s.EndUpdate();
      const std::vector<uint8_t> bytes = SaveDocument(s);
      SchedulerStorage loaded;
      core::MemoryStream m(bytes);
      loaded.LoadFromStream(m);
      // A failed ASSERT returns from the lambda only, so the remaining cases of the loop still
      // run.
      ASSERT_EQ(loaded.EventCount(), c.Layers * c.Width);
      // Every event starts one hour after the events it follows.
      const auto& sorted = loaded.GetSortedList();
      ASSERT_EQ(sorted.size(), size_t(c.Layers * c.Width));
      for (int i = 0; i < loaded.EventCount(); ++i) {
        SchedulerEvent* e = loaded.GetEvent(i);
        // Events load in the order of creation, layer by layer, so the index gives the layer. With
        // 12 per layer, event 25 is in layer 2 and starts at 10:00; in the backward case it counts
        // as 40 - 1 - 2 = 37 and starts at 21:00 the next day.
        const int layer = c.Backward ? c.Layers - 1 - i / c.Width : i / c.Width;
        EXPECT_NEAR(e->Start(), At(8) + layer * kH, 1e-6) << i;
        if (e->Start() != At(8) + layer * kH) break;
      }
    });
}

TEST(ConflictsTest, BusyOverlapsWithSharedResourcesConflict) {
  SchedulerStorage s;
  s.Resources().Items().Add()->SetResourceID(core::Variant(1));
  // State 0 makes an event free and 2 does not. State and resource are both set through here
  // because a conflict depends on both as well as on the time.
  auto add = [&](double a, double b, int state, const core::Variant& resource) {
    SchedulerEvent* e = AddEvent(s, a, b);
    e->SetState(state);
    e->SetResourceID(resource);
    return e;
  };
  SchedulerEvent* e = add(At(10), At(11), 2, core::Variant(1));
  SchedulerEvent* touching = add(At(11), At(12), 2, core::Variant(1));
  // Sharing only the moment 11:00 is no overlap, in either direction. Range queries are wider and
  // do list events that merely touch the range.
  EXPECT_FALSE(e->Conflicts(false));
  EXPECT_FALSE(touching->Conflicts(false));
  SchedulerEvent* free = add(At(10, 30), At(11, 30), 0, core::Variant(1));
  EXPECT_FALSE(free->Conflicts(false));  // a free event never conflicts
  EXPECT_FALSE(e->Conflicts(false));     // nor does a free one count against others
  // This event lies wholly inside e's hour but has no resource. The argument of Conflicts()
  // decides whether such events count: false leaves them out, true includes them.
  SchedulerEvent* without = add(At(10, 15), At(10, 45), 2, core::Variant::Null());
  EXPECT_FALSE(e->Conflicts(false));
  EXPECT_TRUE(e->Conflicts(true));
  // Made free again so that the conflict found next can come only from the event added below,
  // which shares resource 1.
  without->SetState(0);
  add(At(10, 30), At(10, 40), 2, core::Variant(1));
  EXPECT_TRUE(e->Conflicts(false));
  // The handler has the last word: the same pair conflicted a moment ago, and setting allow
  // removes the conflict without changing either event.
  s.OnEventIntersect = [](CustomSchedulerStorage*, SchedulerEvent*, SchedulerEvent*, bool& allow) {
    allow = true;
  };
  EXPECT_FALSE(e->Conflicts(false));
}

// The first two events overlap and merge into one busy stretch from 10:00 to 12:00. The third has
// no length and takes no time, yet it still cuts the rest of the day at 13:00 into two ranges.
TEST(ConflictsTest, FreeTimeSplitsAtZeroLengthEvents) {
  SchedulerStorage s;
  s.Resources().Items().Add()->SetResourceID(core::Variant(1));
  for (auto [a, b] :
       {std::pair{At(10), At(11)}, std::pair{At(10, 30), At(12)}, std::pair{At(13), At(13)}}) {
    SchedulerEvent* e = AddEvent(s, a, b);
    e->SetResourceID(core::Variant(1));
  }
  EventConflictsInfo info(&s, false, At(9), At(17), core::Variant(1), nullptr);
  // The loop below reads items 0 to 2, so a wrong count has to end the test here.
  ASSERT_EQ(info.TimeRanges().Count(), 3);
  const std::pair<double, double> expected[] = {
      {At(9), At(10)}, {At(12), At(13)}, {At(13), At(17)}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(info.TimeRanges().Item(i).Start, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(info.TimeRanges().Item(i).Finish, expected[i].second, 1e-9) << i;
  }
  // On entry start is where the search begins, and the length comes from the separate argument of
  // 1.5 hours. The gaps at 9:00 and 12:00 last one hour each, so the first fit is 13:00 to 14:30;
  // a search that ignored the cut would answer 12:00.
  double start = At(9), finish = At(9);
  EXPECT_TRUE(
      s.FindAvailableTime(start, finish, nullptr, 1.5 * kH, false, core::Variant(1), false));
  EXPECT_NEAR(start, At(13), 1e-9);
  EXPECT_NEAR(finish, At(14, 30), 1e-9);
}

TEST(ConflictsTest, FindAvailableTimeForPatternsAndAllDayEvents) {
  SchedulerStorage s;
  s.Resources().Items().Add()->SetResourceID(core::Variant(1));
  // A blocker over two whole days makes every position of the next 24 hours conflict.
  SchedulerEvent* blocker = AddEvent(s, Date(2026, 4, 6), Date(2026, 4, 9));
  // The blocker runs from midnight to midnight and so fills 6, 7 and 8 April; 9 April is the first
  // day it leaves open.
  blocker->SetResourceID(core::Variant(1));
  SchedulerEvent* p = s.createEvent();
  p->SetStart(At(9));
  p->SetFinish(At(10));
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetCount(2);
  p->SetResourceID(core::Variant(1));
  p->Post();
  // The search below is only worth testing if the pattern conflicts where it stands.
  ASSERT_TRUE(p->Conflicts(false));
  double start = 0, finish = 0;
  // A pattern fits only where its occurrences do. When no place is found, the event keeps its own
  // times, which the next two checks confirm.
  EXPECT_FALSE(s.FindAvailableTime(p, false, start, finish));
  EXPECT_EQ(p->Start(), At(9));
  EXPECT_EQ(p->Finish(), At(10));
  // A plain event finds the first free place after the blocker.
  SchedulerEvent* e = AddEvent(s, At(12), At(13));
  e->SetResourceID(core::Variant(1));
  // The search starts from the event's present time and overwrites both variables. The answer is
  // exactly the moment the blocker ends, because touching events do not conflict.
  start = At(12);
  finish = At(13);
  EXPECT_TRUE(s.FindAvailableTime(e, false, start, finish));
  EXPECT_NEAR(start, Date(2026, 4, 9), 1e-9);
  // All-day: days whose events are all free count; 31 days are looked at.
  start = Date(2026, 4, 6);
  finish = start;
  EXPECT_TRUE(s.FindAvailableAllDay(start, finish, 1, false, core::Variant(1)));
  EXPECT_EQ(start, Date(2026, 4, 9)) << e->Start();
  // Together with the blocker this fills every day from 6 April to 10 May, which is longer than
  // the 31 days searched, so the search gives up.
  SchedulerEvent* month = AddEvent(s, Date(2026, 4, 9), Date(2026, 5, 11));
  month->SetResourceID(core::Variant(1));
  // The previous search moved start to 9 April, so it is put back before each new one.
  start = Date(2026, 4, 6);
  EXPECT_FALSE(s.FindAvailableAllDay(start, finish, 1, false, core::Variant(1)));
  // Both long events still cover the days, but as free events they no longer count.
  month->SetState(0);
  blocker->SetState(0);
  start = Date(2026, 4, 6);
  EXPECT_TRUE(s.FindAvailableAllDay(start, finish, 1, false, core::Variant(1)));
  EXPECT_EQ(start, Date(2026, 4, 8));  // the pattern's occurrences keep the first two days
}

}  // namespace
}  // namespace qv::cal
