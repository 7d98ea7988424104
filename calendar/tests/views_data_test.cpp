// The views' data side: cached lists kept while scrolling, selection, drag clones, posting
// new events, and open edits of events and series.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "calendar/events/editing_event_infos.h"
#include "calendar/storage/cached_event_list.h"
#include "calendar/tests/calendar_fixtures.h"

namespace qv::cal {
namespace {

using test::AddEvent;
using test::Date;

// Fills small storages with events, lists them through a cached list and checks what scrolling,
// clicking, dragging, deleting and editing do to the list and the storage. AddSeries and
// ListedView do the set-up: a test posts events, calls Show for a period, then looks items up with
// Find. Changes in the storage reach the list as notices and show after the next Show, so tests
// search again after a rebuild instead of keeping old item pointers. The editor tests first
// install a fake manager whose list of open editors mirrors the windows still alive. Times are day
// numbers with the time of day as fraction.
constexpr double kSeriesHour = 1.0 / 24;

// Posts a one-hour pattern with periodicity 1. With days left at 0 the recurrence keeps the
// weekdays it already had, which suits the daily series; the weekly test passes a bit mask.
SchedulerEvent* AddSeries(SchedulerStorage& s, double start, Recurrence kind, Days days = 0) {
  SchedulerEvent* p = s.createEvent();
  p->SetStart(start);
  p->SetFinish(start + kSeriesHour);
  p->SetCaption(u"series");
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(kind);
  p->RecurrenceInfo().SetDayType(kind == Recurrence::qcreDaily ? DayType::qcdtEveryDay
                                                               : DayType::qcdtDay);
  if (days) p->RecurrenceInfo().SetOccurDays(days);
  p->RecurrenceInfo().SetPeriodicity(1);
  p->RecurrenceInfo().SetCount(-1);
  p->Post();
  return p;
}

// Ties a cached list to a storage for the length of a test. It must be declared after the storage,
// since its destructor still calls RemoveListener on it.
struct ListedView {
  explicit ListedView(SchedulerStorage& s) : storage(s) { s.AddListener(&list); }
  ~ListedView() { storage.RemoveListener(&list); }
  // The selected period is set before the query, so the list already knows the range when
  // GetEvents fills it.
  void Show(double start, double finish) {
    list.SetSelStart(start);
    list.SetSelFinish(finish);
    storage.GetEvents(list, start, finish);
  }
  SchedulerControlEvent* Find(double start) {
    // Starts are compared with a tolerance of 1e-9 day, about 0.09 ms, because occurrence times
    // come from floating-point sums. The first match wins, so tests give the events they look up
    // distinct starts.
    for (SchedulerEvent* e : list.Items())
      if (std::fabs(e->Start() - start) < 1e-9) return static_cast<SchedulerControlEvent*>(e);
    return nullptr;
  }
  SchedulerStorage& storage;
  CachedEventList list;
};

TEST(CachedEventListTest, ScrollingByOneDayAddsNothingTwice) {
  SchedulerStorage s;
  for (int d = 0; d < 20; ++d) {
    AddEvent(s, Date(2026, 5, 1 + d, 10), Date(2026, 5, 1 + d, 11));
    AddEvent(s, Date(2026, 5, 1 + d, 23), Date(2026, 5, 2 + d, 1));  // over midnight
  }
  AddEvent(s, Date(2026, 4, 20), Date(2026, 6, 1), u"long");
  AddSeries(s, Date(2026, 5, 1, 8), Recurrence::qcreDaily);
  ListedView view(s);
  for (int d = 0; d < 10; ++d) {
    // One minute short of the next midnight: the window for 3 May ends at 23:59, so events
    // starting on 4 May stay out.
    const double start = Date(2026, 5, 3 + d), finish = start + 1 - 1.0 / 1440;
    view.Show(start, finish);
    // Occurrences of one series share their source, so the recurrence index is needed to tell them
    // apart. A failed insert means that the same event was listed twice while scrolling.
    std::set<std::pair<SchedulerEvent*, int32_t>> seen;
    for (SchedulerEvent* e : view.list.Items()) {
      auto* copy = static_cast<SchedulerControlEvent*>(e);
      EXPECT_TRUE(seen.insert({copy->Source(), copy->RecurrenceIndex()}).second) << d;
    }
    // A list without history, filled by the same query, gives the expected number for each step.
    FilteredEventList fresh;
    s.GetEvents(fresh, start, finish);
    EXPECT_EQ(view.list.Count(), fresh.Count()) << d;
    EXPECT_EQ(view.list.AbsoluteCount(), fresh.Count()) << d;
  }
  // After a change notice the next query starts from scratch.
  SchedulerControlEvent* before = view.list.ControlEvent(0);
  // The list is a listener of the storage, so posting this event is enough to raise its
  // force-update flag. The next query clears it again.
  AddEvent(s, Date(2026, 5, 12, 15), Date(2026, 5, 12, 16));
  EXPECT_TRUE(view.list.NeedForceUpdate());
  view.Show(Date(2026, 5, 12), Date(2026, 5, 12, 23, 59));
  EXPECT_FALSE(view.list.NeedForceUpdate());
  // Six on 12 May: the 10:00 event, the 23:00 event, the one from 11 May that runs until 01:00,
  // the long event, the 08:00 occurrence and the new one at 15:00.
  EXPECT_EQ(view.list.Count(), 6);
  (void)before;
}

TEST(CachedEventListTest, DraggingAnOccurrenceMakesACustomOccurrenceAndCopyingAPlainEvent) {
  SchedulerStorage s;
  // Weekday bits count from Sunday as bit 0, so Tuesday is bit 2. 5 May 2026, where the series
  // starts, is a Tuesday.
  constexpr Days kTuesday = 1 << 2;
  SchedulerEvent* p = AddSeries(s, Date(2026, 5, 5, 9), Recurrence::qcreWeekly, kTuesday);
  ListedView view(s);
  view.Show(Date(2026, 5, 11), Date(2026, 5, 17, 23, 59));
  SchedulerControlEvent* occurrence = view.Find(Date(2026, 5, 12, 9));
  ASSERT_NE(occurrence, nullptr);
  view.list.Add(occurrence, 0);
  EXPECT_TRUE(occurrence->Selected());
  // Clones are made from the selection, so the occurrence has to be selected first. The drag then
  // changes the clone's times and leaves the listed occurrence alone until posting.
  view.list.CreateClones();
  ASSERT_EQ(view.list.Clones().Count(), 1);
  auto* clone = view.list.Clones().ControlEvent(0);
  EXPECT_TRUE(clone->IsClone());
  EXPECT_TRUE(occurrence->IsSource());
  clone->SetStart(Date(2026, 5, 13, 14));
  clone->SetFinish(Date(2026, 5, 13, 15));
  // False posts the clones as a move, true further down as a copy. Either way the clone list is
  // expected to be empty afterwards.
  view.list.PostClones(false);
  EXPECT_EQ(view.list.Clones().Count(), 0);
  SchedulerEvent* custom = nullptr;
  for (SchedulerEvent* e : s.Events().Items())
    if (e->EventType() == EventType::etCustom) custom = e;
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->ParentID(), 0);
  EXPECT_EQ(custom->Start(), Date(2026, 5, 13, 14));
  EXPECT_EQ(p->Start(), Date(2026, 5, 5, 9));
  // The pattern and the custom occurrence. Plain occurrences are worked out from the pattern and
  // are not stored events.
  EXPECT_EQ(s.EventCount(), 2);
  // The week now shows the custom occurrence instead of the occurrence.
  view.Show(Date(2026, 5, 11), Date(2026, 5, 17, 23, 59));
  ASSERT_EQ(view.list.Count(), 1);
  EXPECT_EQ(view.list.Item(0)->EventType(), EventType::etCustom);
  // Copying an occurrence by drag makes a plain event.
  SchedulerControlEvent* next = nullptr;
  view.Show(Date(2026, 5, 18), Date(2026, 5, 24, 23, 59));
  next = view.Find(Date(2026, 5, 19, 9));
  ASSERT_NE(next, nullptr);
  view.list.Add(next, 0);
  view.list.CreateClones();
  view.list.Clones().Item(0)->SetStart(Date(2026, 5, 20, 9));
  view.list.Clones().Item(0)->SetFinish(Date(2026, 5, 20, 10));
  view.list.PostClones(true);
  int plain = 0;
  for (SchedulerEvent* e : s.Events().Items())
    if (e->EventType() == EventType::etNone) {
      ++plain;
      EXPECT_EQ(e->Start(), Date(2026, 5, 20, 9));
      // An index of -1 shows that the copy has no tie to the series left.
      EXPECT_EQ(e->RecurrenceIndex(), -1);
    }
  EXPECT_EQ(plain, 1);
}

TEST(CachedEventListTest, ClicksSelectAndNewEventsAreSelected) {
  SchedulerStorage s;
  AddEvent(s, Date(2026, 5, 4, 9), Date(2026, 5, 4, 11));
  SchedulerEvent* second = AddEvent(s, Date(2026, 5, 4, 10), Date(2026, 5, 4, 12));
  AddEvent(s, Date(2026, 5, 4, 14), Date(2026, 5, 4, 15));
  ListedView view(s);
  view.Show(Date(2026, 5, 4), Date(2026, 5, 4, 23, 59));
  auto* a = view.Find(Date(2026, 5, 4, 9));
  auto* b = view.Find(Date(2026, 5, 4, 10));
  auto* c = view.Find(Date(2026, 5, 4, 14));
  EventSelection& selection = view.list.Selection();
  int changes = 0;
  selection.OnEventSelectionChanged = [&](SchedulerControlEvent*) { ++changes; };
  struct Step {
    SchedulerControlEvent* Event;
    ShiftState Shift;
    std::vector<SchedulerControlEvent*> Selected;
  } steps[] = {
      {a, kShiftLeft, {a}},     {b, kShiftCtrl, {a, b}},
      {a, kShiftRight, {a, b}},  // right-clicking a selected event keeps the selection
      {c, kShiftRight, {c}},    {b, kShiftShift, {b, c}},
      {b, kShiftCtrl, {c}},  // Ctrl-clicking a selected event removes it
      {nullptr, 0, {}},
  };
  for (const auto& step : steps) {
    view.list.Add(step.Event, step.Shift);
    // The vectors are compared in order: Shift-clicking b after c gives b before c, the order of
    // the list and not of the clicks.
    EXPECT_EQ(selection.Events(), step.Selected);
  }
  // Seven steps, seven notices: the right-click that leaves a and b selected counts as well.
  EXPECT_EQ(changes, 7);
  // Two selected events that overlap conflict at the start of a drag only when both are busy.
  view.list.Add(a, 0);
  view.list.Add(b, kShiftCtrl);
  EXPECT_TRUE(view.list.HasConflict(false, true));
  // The state is set on the stored event, not on the listed copy, so the list has to be shown
  // again before HasConflict can see it.
  second->SetState(0);
  view.Show(Date(2026, 5, 4), Date(2026, 5, 4, 23, 59));
  EXPECT_EQ(selection.Count(), 2);  // kept by identity across the refresh
  EXPECT_FALSE(view.list.HasConflict(false, true));
  // A new event posted from the view is selected at the next refresh.
  SchedulerControlEvent* fresh = view.list.CreateEvent(true);
  fresh->SetStart(Date(2026, 5, 4, 16));
  fresh->SetFinish(Date(2026, 5, 4, 17));
  view.list.PostEvent(fresh);
  view.Show(Date(2026, 5, 4), Date(2026, 5, 4, 23, 59));
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(selection.Item(0)->Start(), Date(2026, 5, 4, 16));
  // Three events from the set-up and the one posted through the view.
  EXPECT_EQ(s.EventCount(), 4);
  std::vector<SchedulerControlEvent*> day;
  view.list.ExtractEvents(day, Date(2026, 5, 4));
  EXPECT_EQ(day.size(), 4u);
}

TEST(CachedEventListTest, RefreshesDuringADragAndDeletedPatterns) {
  SchedulerStorage s;
  SchedulerEvent* p = AddSeries(s, Date(2026, 5, 4, 9), Recurrence::qcreDaily);
  AddEvent(s, Date(2026, 5, 5, 13), Date(2026, 5, 5, 14));
  ListedView view(s);
  view.Show(Date(2026, 5, 5), Date(2026, 5, 5, 23, 59));
  SchedulerControlEvent* occurrence = view.Find(Date(2026, 5, 5, 9));
  ASSERT_NE(occurrence, nullptr);
  view.list.Add(occurrence, 0);
  view.list.CreateClones();
  // The items are made anew while clones exist: the clones follow the selection.
  view.list.SetNeedForceUpdate(true);
  view.Show(Date(2026, 5, 5), Date(2026, 5, 5, 23, 59));
  ASSERT_EQ(view.list.Clones().Count(), 1);
  // The rebuild replaced the listed items, so the clone must point to the new item for 09:00. The
  // pointer taken before the rebuild is not used again.
  EXPECT_EQ(view.list.Clones().ControlEvent(0)->Source(), view.Find(Date(2026, 5, 5, 9)));
  view.list.CancelClones();
  // A pattern deleted while its occurrences are listed and selected.
  p->Delete();
  view.list.Selection().Update();
  view.Show(Date(2026, 5, 5), Date(2026, 5, 5, 23, 59));
  // What remains is the plain event at 13:00. The selection has to drop the occurrence along with
  // its pattern.
  EXPECT_EQ(view.list.Count(), 1);
  EXPECT_EQ(view.list.Selection().Count(), 0);
}

// Editors as the platform would keep them.
class FakeEditor : public IEventEditorForm {
 public:
  // Editors enter themselves in the manager's list and leave it in the destructor, so the list
  // holds just the living ones and later positions move down when one closes.
  explicit FakeEditor(std::vector<FakeEditor*>& open) : open_(open) { open_.push_back(this); }
  ~FakeEditor() override { open_.erase(std::find(open_.begin(), open_.end(), this)); }
  bool ShowModal(bool& modified) override {
    modified = true;
    return true;
  }
  void Show() override {}
  void BringToFront() override { ++fronts; }
  bool IsActive() override { return false; }
  // Deletes the object itself, so an editor must come from new, as CreateEditor does it, and must
  // not be touched after Free, Release or Close.
  void Free() override { delete this; }
  void Release() override { delete this; }
  // The user closes the window.
  void Close() {
    // The callback is copied to a local first, so it stays alive even if its own run resets the
    // member. It must not free the editor, because the delete comes next.
    if (auto done = OnDestroyed) done();
    delete this;
  }
  int fronts = 0;

 private:
  std::vector<FakeEditor*>& open_;
};

class FakeEditorManager : public IEventEditorFormManager {
 public:
  IEventEditorForm* CreateEditor(const EventEditInfo&, SchedulerControlEvent* event,
                                 EditingEventInfo*) override {
    events.push_back(event);
    return new FakeEditor(open);
  }
  std::vector<FakeEditor*> open;
  // Grows with each editor created and does not shrink on closing, unlike open, so back() is the
  // event of the latest editor.
  std::vector<SchedulerControlEvent*> events;
};

// Declared ahead of the storage in both tests, so it is destroyed after it and the manager is
// still there while the storage goes away.
struct EditorsInstalled {
  EditorsInstalled() { SetEventEditorFormManager(&manager); }
  ~EditorsInstalled() { SetEventEditorFormManager(nullptr); }
  FakeEditorManager manager;
};

TEST(OpenEditsTest, OneEditorPerOccurrenceOrSeries) {
  EditorsInstalled editors;
  SchedulerStorage s;
  SchedulerEvent* p = AddSeries(s, Date(2026, 5, 4, 9), Recurrence::qcreDaily);
  ListedView view(s);
  view.Show(Date(2026, 5, 4), Date(2026, 5, 10, 23, 59));
  auto* first = view.Find(Date(2026, 5, 5, 9));
  auto* second = view.Find(Date(2026, 5, 6, 9));
  ASSERT_TRUE(first && second);
  EditingEventInfoList& edits = s.EditingEventInfos();
  auto open = [&](SchedulerControlEvent* e, bool series) {
    EventEditInfo info;
    info.Event = e;
    info.ShowModal = false;
    info.ForcePatternEditing = series;
    edits.ShowEditor(info);
  };
  open(first, false);
  open(second, false);
  EXPECT_EQ(edits.Count(), 2);
  EXPECT_FALSE(view.Find(Date(2026, 5, 7, 9))->OpenedInEditor());
  open(first, false);
  EXPECT_EQ(edits.Count(), 2);
  // Asking again for an occurrence that is being edited brings its window to the front and opens
  // no second one.
  EXPECT_EQ(editors.manager.open[0]->fronts, 1);
  EXPECT_TRUE(first->OpenedInEditor());
  open(first, true);
  ASSERT_EQ(edits.Count(), 3);
  EXPECT_EQ(editors.manager.events.back()->EventType(), EventType::etPattern);
  // The series editor works on an event whose source is the stored pattern, even though it was
  // opened from an occurrence.
  EXPECT_EQ(editors.manager.events.back()->Source(), p);
  open(second, true);
  EXPECT_EQ(edits.Count(), 3);
  // Opened from another occurrence, the request still finds the same series editor, the third one
  // created.
  EXPECT_EQ(editors.manager.open[2]->fronts, 1);
  // A changed rule closes the editors of the occurrences at the storage's next update; the
  // series' own editor sees the new rule too and closes.
  s.BeginUpdate();
  p->RecurrenceInfo().SetPeriodicity(2);
  // Nothing closes inside the update block; the editors are checked against the new rule when
  // EndUpdate runs.
  EXPECT_EQ(edits.Count(), 3);
  s.EndUpdate();
  EXPECT_EQ(edits.Count(), 0);
  EXPECT_TRUE(editors.manager.open.empty());
}

TEST(OpenEditsTest, ClosingAndDeletingEndTheOpenEdit) {
  EditorsInstalled editors;
  SchedulerStorage s;
  AddEvent(s, Date(2026, 5, 4, 9), Date(2026, 5, 4, 10));
  AddEvent(s, Date(2026, 5, 4, 11), Date(2026, 5, 4, 12));
  ListedView view(s);
  view.Show(Date(2026, 5, 4), Date(2026, 5, 4, 23, 59));
  EditingEventInfoList& edits = s.EditingEventInfos();
  SchedulerControlEvent* after = nullptr;
  EventEditInfo info;
  info.Event = view.Find(Date(2026, 5, 4, 9));
  info.ShowModal = false;
  info.OnAfterEditingProc = [&](SchedulerControlEvent* e) { after = e; };
  edits.ShowEditor(info);
  info.Event = view.Find(Date(2026, 5, 4, 11));
  edits.ShowEditor(info);
  ASSERT_EQ(edits.Count(), 2);
  // After this the second editor has moved to position 0 of open.
  editors.manager.open[0]->Close();
  EXPECT_EQ(edits.Count(), 1);
  EXPECT_EQ(after, view.Find(Date(2026, 5, 4, 9)));
  view.Find(Date(2026, 5, 4, 11))->Delete();
  EXPECT_EQ(edits.Count(), 0);
  EXPECT_TRUE(editors.manager.open.empty());
  // A modal editor answers and is gone when it closes.
  view.Show(Date(2026, 5, 4), Date(2026, 5, 4, 23, 59));
  info.Event = view.Find(Date(2026, 5, 4, 9));
  info.ShowModal = true;
  bool modified = false;
  // This overload hands back the editor's answer and its modified flag; FakeEditor sets both to
  // true.
  EXPECT_TRUE(edits.ShowEditor(info, modified));
  EXPECT_TRUE(modified);
  EXPECT_EQ(edits.Count(), 0);
}

}  // namespace
}  // namespace qv::cal
