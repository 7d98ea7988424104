// The Calendar's Gantt view: linked events as bars with arrows, the grouping by date and by
// resource (one "(Any)" group without resources), the resources dialog and the event
// editor's resource choice, and working hours that follow the resources shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "apps/calendar/calendar_gantt.h"
#include "apps/calendar/event_editor.h"
#include "apps/calendar/form_calendar.h"
#include "apps/calendar/resources_editor.h"
#include "apps/calendar/scheduler_adapter.h"
#include "apps/calendar/scheduler_printing.h"
#include "apps/calendar/tests/scripted_dialogs.h"
#include "calendar/events/resources.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/events/task_links.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/printing/print_job.h"
#include "platform/text/locale_format.h"
#include "platform/ui/application.h"
#include "platform/ui/views/page_printing.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/pdf_page_text.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using calendar_test::ScriptedDialogs;
using core::String;

class CalendarGantt : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder messages;
  ScriptedDialogs dialogs;
  std::unique_ptr<FormCalendar> form = std::make_unique<FormCalendar>();
  const double monday = core::EncodeDate(2026, 3, 2);
  cal::SchedulerEvent* design = nullptr;
  cal::SchedulerEvent* build = nullptr;
  cal::SchedulerEvent* review = nullptr;

  void SetUp() override {
    cal::SchedulerStorage& s = form->qcSchedulerStorage();
    const auto add = [&](const char16_t* caption, double start, double days) {
      cal::SchedulerEvent* e = s.createEvent();
      e->SetCaption(caption);
      e->SetStart(start);
      e->SetFinish(start + days);
      e->Post();
      return e;
    };
    design = add(u"Design", monday + 9.0 / 24, 1);
    build = add(u"Build", monday + 2 + 9.0 / 24, 2);
    review = add(u"Review", monday + 2 + 9.0 / 24, 0.5);
    design->TaskLinks().Add(build, cal::EventRelation::trFinishToStart);
    build->TaskLinks().Add(review, cal::EventRelation::trStartToStart);
  }
  void TearDown() override {
    form->Designer().SetModified(false);
    form.reset();
    ui::ProcessEvents();
  }
  const std::vector<CalendarGanttAdapter::Row>& Rows() { return form->Gantt().Rows(); }
  int RowOf(const char16_t* caption, int after = -1) {
    for (size_t r = size_t(after + 1); r < Rows().size(); ++r)
      if (Rows()[r].Caption == caption) return int(r);
    return -1;
  }
  // The resources dialog adding `names`, answered OK.
  void AddResources(std::vector<String> names) {
    dialogs.Then<FormResources>([names](FormResources& f) {
      for (const String& name : names) {
        f.BtnAdd.Click();
        f.ResourceName.SetText(name);
      }
      return int(ui::ModalResult::OK);
    });
    form->ActionResources.Execute();
  }
  // The event editor opened on an event of the week view, only its `resource`th resource
  // checked (0: none).
  void ChooseResource(const char16_t* caption, int resource) {
    form->ShowView(FormCalendar::ViewKind::Week, monday);
    SchedulerAdapter& adapter = form->Adapter();
    for (size_t i = 0; i < form->Scheduler.Items().size(); ++i) {
      cal::SchedulerControlEvent* e = adapter.EventOfItem(i);
      if (!e || e->Caption() != caption) continue;
      dialogs.Then<FormEventEditor>([resource](FormEventEditor& editor) {
        for (int i = 0; i < editor.ResourceList.Count(); ++i)
          editor.ResourceList.SetChecked(i, i + 1 == resource);
        editor.BtnOK.Click();
        return editor.GetModalResult();
      });
      adapter.OpenEvent(e);
      return;
    }
    ADD_FAILURE() << "no event " << core::U8(caption);
  }
};

TEST_F(CalendarGantt, LinkedEventsShowAsBarsWithArrowsIntoTheirSuccessors) {
  form->SetSize(1400, 700);
  form->ShowWindow();
  form->ShowView(FormCalendar::ViewKind::Gantt, monday);
  EXPECT_TRUE(form->EventGantt.Visible());
  EXPECT_FALSE(form->Scheduler.Visible());
  ASSERT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Rows()[0].Caption, u"Design");
  const int buildRow = RowOf(u"Build"), reviewRow = RowOf(u"Review");
  ASSERT_GE(buildRow, 0);
  ASSERT_EQ(Rows()[size_t(buildRow)].Predecessors.size(), 1u);
  EXPECT_EQ(Rows()[size_t(buildRow)].Predecessors[0].FromRow, 0);
  EXPECT_EQ(Rows()[size_t(buildRow)].Predecessors[0].Kind, ui::GanttLinkKind::FinishToStart);
  ASSERT_EQ(Rows()[size_t(reviewRow)].Predecessors.size(), 1u);
  EXPECT_EQ(Rows()[size_t(reviewRow)].Predecessors[0].Kind, ui::GanttLinkKind::StartToStart);

  // The picture: the bars in the task colour, the arrow's head just left of Build's bar.
  ui::GanttView& v = form->EventGantt;
  v.SetSheetWidth(300);
  v.SetFirstVisibleDate(monday - 1);
  ui::ProcessEvents();
  const ui::Snapshot shot = v.Grab();
  ASSERT_GT(shot.Width, 0);
  const auto colourAt = [&](int x, int y) { return shot.Pixel(x, y) & 0xFFFFFF; };
  const ui::Rect bar = v.BarRect(buildRow);
  ASSERT_GT(bar.Width, 4);
  EXPECT_EQ(colourAt(bar.Left + bar.Width / 2, bar.Top + 1), ui::GanttView::kTaskBarColor);
  const int y = v.RowTop(buildRow) + ui::GanttView::kRowHeight / 2;
  EXPECT_EQ(colourAt(bar.Left - 2, y), ui::GanttView::kLinkColor);
  form->Hide();
}

// Switched to from the week view the Gantt view's scale starts at the week shown, its
// events in sight (also those of the next month's days); a month further on it starts at
// the week of that month's first day.
TEST_F(CalendarGantt, TheTimeScaleStartsAtTheWeekShown) {
  cal::SchedulerStorage& s = form->qcSchedulerStorage();
  const double date = core::EncodeDate(2026, 12, 29);
  const double newYear = core::EncodeDate(2027, 1, 1);
  for (const auto& [caption, start] :
       {std::pair{u"Wrap up", date + 9.0 / 24}, std::pair{u"New year", newYear + 10.0 / 24}}) {
    cal::SchedulerEvent* e = s.createEvent();
    e->SetCaption(caption);
    e->SetStart(start);
    e->SetFinish(start + 2.0 / 24);
    e->Post();
  }
  const int firstDay = platform::text::UserFormatSettings().FirstDayOfWeek;
  form->SetSize(1400, 700);
  form->ShowWindow();
  form->ShowView(FormCalendar::ViewKind::Week, date);
  form->ActionGanttView.Execute();
  ui::ProcessEvents();
  ui::GanttView& v = form->EventGantt;
  ASSERT_TRUE(v.Visible());
  EXPECT_EQ(v.FirstVisibleDate(), SchedulerAdapter::WeekDays(date, firstDay).front());
  for (const char16_t* caption : {u"Wrap up", u"New year"}) {
    const int row = RowOf(caption);
    ASSERT_GE(row, 0) << core::U8(caption);
    EXPECT_GE(Rows()[size_t(row)].Start, v.FirstVisibleDate()) << core::U8(caption);
    EXPECT_LE(Rows()[size_t(row)].Finish, v.LastVisibleDate()) << core::U8(caption);
  }
  form->GoBy(1);
  EXPECT_EQ(v.FirstVisibleDate(), SchedulerAdapter::WeekDays(newYear, firstDay).front());
  EXPECT_GE(RowOf(u"New year"), 0);
  form->Hide();
}

// The time-scale buttons give the Gantt view cells of their minutes, from the first event's
// hour; a zoom goes back to days.
TEST_F(CalendarGantt, TheTimeScaleButtonsSetTheGanttsColumns) {
  form->SetSize(1400, 700);
  form->ShowWindow();
  form->ShowView(FormCalendar::ViewKind::Gantt, monday);
  ui::GanttView& v = form->EventGantt;
  EXPECT_EQ(v.MinorUnit(), ui::GanttScaleUnit::Day);
  const struct {
    int button;
    ui::GanttScaleUnit minor;
    double cellsPerDay;
  } cases[] = {{0, ui::GanttScaleUnit::Hour, 24},
               {1, ui::GanttScaleUnit::Minute, 48},
               {2, ui::GanttScaleUnit::Minute, 96},
               {5, ui::GanttScaleUnit::Minute, 288}};
  for (const auto& c : cases) {
    form->ActionTimeScale[c.button].Execute();
    EXPECT_EQ(v.MinorUnit(), c.minor) << c.button;
    EXPECT_NEAR(v.PixelsPerDay() / c.cellsPerDay, 30, 12) << c.button;  // readable cells
    // Design, at 9 o'clock, is in sight.
    EXPECT_LE(v.FirstVisibleDate(), design->Start()) << c.button;
    EXPECT_GT(v.FirstVisibleDate(), design->Start() - 1.0 / 24) << c.button;
    EXPECT_GT(v.BarRect(RowOf(u"Design")).Width, 0) << c.button;
  }
  v.UserKey(ui::GanttViewKey::ZoomOut);
  EXPECT_EQ(v.TimeScale(), 0);
  EXPECT_NE(v.MinorUnit(), ui::GanttScaleUnit::Minute);
  form->Hide();
}

TEST_F(CalendarGantt, GroupingByResourceFollowsTheResourcesAndTheEditorsChoice) {
  // Without resources every event is in one "(Any)" group.
  form->ShowView(FormCalendar::ViewKind::Gantt, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  ASSERT_EQ(Rows().size(), 4u);
  EXPECT_TRUE(Rows()[0].Group);
  EXPECT_EQ(Rows()[0].Caption, u"(Any)");

  // Two resources from the dialog; the editor gives Design and Build the first (links hold
  // between events of a shared resource).
  AddResources({u"Anna", u"Bruno"});
  cal::StorageResourceItems& items = form->qcSchedulerStorage().Resources().Items();
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Item(0)->Name(), u"Anna");
  EXPECT_FALSE(items.Item(0)->ResourceID() == items.Item(1)->ResourceID());
  ChooseResource(u"Design", 1);
  ChooseResource(u"Build", 1);
  EXPECT_TRUE(design->ResourceID() == items.Item(0)->ResourceID());
  form->SetGrouping(SchedulerGrouping::Resource);
  EXPECT_EQ(RowOf(u"Anna"), 0);
  EXPECT_EQ(RowOf(u"Design"), 1);
  EXPECT_EQ(RowOf(u"Build"), 2);
  EXPECT_EQ(RowOf(u"Bruno"), 3);  // a group without events
  EXPECT_EQ(RowOf(u"(Any)"), 4);  // Review has no resource
  EXPECT_EQ(RowOf(u"Review"), 5);
  EXPECT_EQ(Rows()[0].Start, Rows()[1].Start);  // the group's bar spans its events
  EXPECT_EQ(Rows()[0].Finish, Rows()[2].Finish);
  ASSERT_EQ(Rows()[2].Predecessors.size(), 1u);
  EXPECT_EQ(Rows()[2].Predecessors[0].FromRow, 1);

  // The layout: Bruno moved first and Anna hidden.
  dialogs.Then<FormResources>([](FormResources& f) {
    f.SelectRow(1);
    f.BtnMoveUp.Click();
    f.Resources.UserSetChecked(1, false);
    return int(ui::ModalResult::OK);
  });
  form->ActionResources.Execute();
  EXPECT_EQ(RowOf(u"Bruno"), 0);
  EXPECT_EQ(RowOf(u"Anna"), -1);
  EXPECT_EQ(RowOf(u"Design"), -1);  // only in the hidden group
  EXPECT_EQ(items.Item(0)->Name(), u"Bruno");

  // Grouping by date: a heading per day with each event that day covers (Design Monday 9:00
  // to Tuesday 9:00, Build Wednesday to Friday, Review on Wednesday).
  form->SetGrouping(SchedulerGrouping::Date);
  ASSERT_EQ(Rows().size(), 5u + 6u);
  EXPECT_TRUE(Rows()[0].Group);
  EXPECT_EQ(Rows()[1].Caption, u"Design");
  EXPECT_TRUE(Rows()[2].Group);
  EXPECT_EQ(Rows()[3].Caption, u"Design");
  EXPECT_TRUE(Rows()[4].Group);
  EXPECT_EQ(Rows()[5].Caption, u"Review");  // the shorter first
  EXPECT_EQ(Rows()[6].Caption, u"Build");
  // A group's glyph collapses it and expands it again.
  form->EventGantt.OnToggleExpand(0);
  ASSERT_EQ(Rows().size(), 5u + 5u);
  EXPECT_FALSE(Rows()[0].Expanded);
  EXPECT_TRUE(Rows()[1].Group);
  form->EventGantt.OnToggleExpand(0);
  EXPECT_EQ(Rows().size(), 5u + 6u);
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(CalendarGantt, ResourcesKeepTheirSettingsAndSetTheWorkingHours) {
  dialogs.Then<FormResources>([](FormResources& f) {
    f.BtnAdd.Click();
    f.ResourceName.SetText(u"Early");
    f.WorkStart.SetMinutes(6 * 60);
    f.WorkStart.OnChange();
    f.WorkDays[6].SetChecked(true);
    f.WorkDays[6].OnClick();
    return int(ui::ModalResult::OK);
  });
  form->ActionResources.Execute();
  cal::StorageResourceItem* early = form->qcSchedulerStorage().Resources().Items().Item(0);
  EXPECT_DOUBLE_EQ(early->WorkStart(), 6.0 / 24);
  EXPECT_EQ(early->WorkDays(), 62 | 64);
  form->ActionWorkTimeOnly.Execute();
  EXPECT_EQ(form->Scheduler.FirstMinute(), 6 * 60);
  EXPECT_EQ(form->Scheduler.LastMinute(), 17 * 60);

  // A new window reads them back from the component settings.
  form->Designer().SetModified(false);
  form.reset();
  form = std::make_unique<FormCalendar>();
  ASSERT_EQ(form->qcSchedulerStorage().Resources().Items().Count(), 1);
  const cal::StorageResourceItem* again = form->qcSchedulerStorage().Resources().Items().Item(0);
  EXPECT_EQ(again->Name(), u"Early");
  EXPECT_DOUBLE_EQ(again->WorkStart(), 6.0 / 24);
  EXPECT_EQ(again->WorkDays(), 62 | 64);
  EXPECT_FALSE(again->ResourceID().IsEmpty());
}

TEST_F(CalendarGantt, TheResourcesLayoutEditorShowsHidesAndOrdersTheGroups) {
  AddResources({u"Anna", u"Bruno", u"Carla"});
  form->ShowView(FormCalendar::ViewKind::Month, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  // The View tab's editor: only the list and its order; Carla first, Bruno hidden.
  dialogs.Then<FormResources>([](FormResources& f) {
    EXPECT_EQ(f.Caption(), u"Resources Layout");
    EXPECT_FALSE(f.BtnAdd.Visible());
    EXPECT_FALSE(f.ResourceName.Visible());
    EXPECT_TRUE(f.BtnMoveUp.Visible());
    const ui::Rect ok = f.BtnOK.Bounds();
    EXPECT_EQ(f.ClientHeight(), ok.Top + ok.Height + 10);  // no room for the hidden boxes
    f.SelectRow(2);
    f.BtnMoveUp.Click();
    f.BtnMoveUp.Click();
    f.Resources.UserSetChecked(2, false);
    return int(ui::ModalResult::OK);
  });
  form->ActionResourcesLayout.Execute();
  EXPECT_EQ(form->Scheduler.Groups(), (std::vector<String>{u"Carla", u"Anna", u"(Any)"}));
  // Kept with the resources' settings: a new window shows the same layout.
  form->Designer().SetModified(false);
  form.reset();
  form = std::make_unique<FormCalendar>();
  form->ShowView(FormCalendar::ViewKind::Month, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  EXPECT_EQ(form->Scheduler.Groups(), (std::vector<String>{u"Carla", u"Anna", u"(Any)"}));
  EXPECT_EQ(form->qcSchedulerStorage().Resources().Items().Count(), 3);
}

TEST_F(CalendarGantt, AnEventMadeOrDroppedInAResourcesColumnOrCellTakesThatResource) {
  AddResources({u"Anna", u"Bruno"});
  ui::SchedulerView& v = form->Scheduler;
  v.SetSize(ui::SchedulerView::kRulerWidth + 7 * 3 * 40, 900);
  cal::StorageResourceItems& items = form->qcSchedulerStorage().Resources().Items();
  struct Case {
    FormCalendar::ViewKind view;
    SchedulerGrouping grouping;
    int group;  // Bruno's, or "(Any)"
  } cases[] = {
      {FormCalendar::ViewKind::Month, SchedulerGrouping::Resource, 1},
      {FormCalendar::ViewKind::Month, SchedulerGrouping::Date, 1},
      {FormCalendar::ViewKind::Month, SchedulerGrouping::Date, 2},
      {FormCalendar::ViewKind::Week, SchedulerGrouping::Resource, 1},
      {FormCalendar::ViewKind::Week, SchedulerGrouping::Date, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    form->ShowView(c.view, monday);
    form->SetGrouping(c.grouping);
    // Thursday's cell (the month) or its 20th time slot (the week) in the group's column.
    const size_t thursday =
        size_t(std::find(v.Days().begin(), v.Days().end(), monday + 3) - v.Days().begin());
    const ui::Rect r = c.view == FormCalendar::ViewKind::Month
                           ? v.GroupCellRect(thursday, c.group)
                           : v.GroupSlotRect(thursday, c.group, 20);
    std::vector<bool> checked;
    dialogs.Then<FormEventEditor>([&checked](FormEventEditor& e) {
      for (int i = 0; i < e.ResourceList.Count(); ++i) checked.push_back(e.ResourceList.Checked(i));
      e.BtnCancel.Click();
      return e.GetModalResult();
    });
    v.UserDoubleClick(r.Left + 5, r.Top + r.Height - 5);
    EXPECT_EQ(checked, (std::vector<bool>{false, c.group == 1}));
  }
  // Pasted into Anna's column, a copy of Review becomes hers.
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  const size_t reviewItem =
      size_t(std::find_if(v.Items().begin(), v.Items().end(),
                          [](const ui::SchedulerViewItem& i) { return i.Caption == u"Review"; }) -
             v.Items().begin());
  ASSERT_LT(reviewItem, v.Items().size());
  const ui::Rect reviewRect = v.ItemRects(reviewItem).at(0);
  v.UserMouseDown(ui::MouseButton::Left, reviewRect.Left + 3, reviewRect.Top + 6, {});
  v.UserMouseUp(ui::MouseButton::Left, reviewRect.Left + 3, reviewRect.Top + 6, {});
  form->Adapter().Copy();
  const ui::Rect slot = v.GroupSlotRect(4, 0, 24);  // the fifth day at 12:00 (by half hours)
  v.UserMouseDown(ui::MouseButton::Left, slot.Left + 5, slot.Top + 5, {});
  v.UserMouseUp(ui::MouseButton::Left, slot.Left + 5, slot.Top + 5, {});
  form->Adapter().Paste();
  cal::SchedulerStorage& s = form->qcSchedulerStorage();
  ASSERT_EQ(s.EventCount(), 4);
  cal::SchedulerEvent* pasted = s.GetEvent(3);
  EXPECT_EQ(pasted->Caption(), u"Review");
  EXPECT_TRUE(pasted->IsSharedWithResource(items.Item(0)));
  EXPECT_EQ(std::floor(pasted->Start()), v.Days()[4]);

  // Dragged from "(Any)" into Bruno's column of the same day, Review becomes his; from
  // Anna's cell of the month (by date) into "(Any)", Design loses its resource; Build, shared
  // by Anna and Bruno, dragged from Anna's cell to Bruno's keeps Bruno alone.
  build->ShareWithResource(items.Item(0));
  build->ShareWithResource(items.Item(1));
  design->ShareWithResource(items.Item(0));
  const auto drag = [&](cal::SchedulerEvent* event, int fromGroup, int toGroup) {
    const size_t day = size_t(
        std::find(v.Days().begin(), v.Days().end(), std::floor(event->Start())) - v.Days().begin());
    size_t item = v.Items().size();
    for (size_t i = 0; i < v.Items().size(); ++i)
      if (v.Items()[i].Caption == event->Caption() && v.Items()[i].Group == fromGroup) item = i;
    ASSERT_LT(item, v.Items().size()) << core::U8(event->Caption());
    const ui::Rect r = v.ItemRects(item).at(0);
    // The same day and time in the other group's column or cell.
    const int x = (v.Layout() == ui::SchedulerViewLayout::Month ? v.GroupCellRect(day, toGroup)
                                                                : v.GroupSlotRect(day, toGroup, 0))
                      .Left +
                  3;
    v.UserMouseDown(ui::MouseButton::Left, r.Left + 3, r.Top + 6, {});
    v.UserMouseMove(x, r.Top + 6, {});
    v.UserMouseUp(ui::MouseButton::Left, x, r.Top + 6, {});
  };
  const double reviewStart = review->Start();
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  drag(review, 2, 1);
  EXPECT_TRUE(core::VariantEquals(review->ResourceID(), items.Item(1)->ResourceID()));
  EXPECT_DOUBLE_EQ(review->Start(), reviewStart);
  form->ShowView(FormCalendar::ViewKind::Month, monday);
  form->SetGrouping(SchedulerGrouping::Date);
  drag(design, 0, 2);
  EXPECT_TRUE(design->ResourceID().IsNull());
  drag(build, 0, 1);
  EXPECT_TRUE(core::VariantEquals(build->ResourceID(), items.Item(1)->ResourceID()));
  EXPECT_TRUE(messages.Requests.empty());

  // A read-only resource's events stay its own, and no drag gives it another's.
  items.Item(0)->SetReadOnly(true);
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  const double pastedStart = pasted->Start();
  drag(pasted, 0, 1);
  EXPECT_TRUE(core::VariantEquals(pasted->ResourceID(), items.Item(0)->ResourceID()));
  EXPECT_DOUBLE_EQ(pasted->Start(), pastedStart);
  drag(review, 1, 0);
  EXPECT_TRUE(core::VariantEquals(review->ResourceID(), items.Item(1)->ResourceID()));
}

TEST_F(CalendarGantt, DayColumnsSplitByResourceOrByDate) {
  AddResources({u"Anna", u"Bruno"});
  ChooseResource(u"Design", 1);
  ChooseResource(u"Build", 2);
  form->SetSize(1400, 800);
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  ui::SchedulerView& v = form->Scheduler;
  v.SetSize(ui::SchedulerView::kRulerWidth + 7 * 3 * 40, 900);
  const auto dayIndex = [&](double t) {
    const auto& days = v.Days();
    return size_t(std::find(days.begin(), days.end(), std::floor(t)) - days.begin());
  };
  // Each event in its resource's column of its first day (Review, with none, in "(Any)").
  const auto checkColumns = [&](const char* how) {
    SCOPED_TRACE(how);
    const std::pair<const char16_t*, int> expected[] = {
        {u"Design", 0}, {u"Build", 1}, {u"Review", 2}};
    for (const auto& [caption, group] : expected) {
      size_t item = v.Items().size();
      for (size_t i = 0; i < v.Items().size(); ++i)
        if (v.Items()[i].Caption == caption) item = i;
      ASSERT_LT(item, v.Items().size()) << core::U8(caption);
      EXPECT_EQ(v.Items()[item].Group, group) << core::U8(caption);
      const ui::Rect column = v.GroupSlotRect(dayIndex(v.Items()[item].Start), group, 0);
      const std::vector<ui::Rect> rects = v.ItemRects(item);
      ASSERT_FALSE(rects.empty()) << core::U8(caption);
      // Its first day's piece starts in that column (Design and Build run over days).
      EXPECT_GE(rects[0].Left, column.Left) << core::U8(caption);
      EXPECT_LT(rects[0].Left, column.Left + column.Width) << core::U8(caption);
    }
  };
  form->SetGrouping(SchedulerGrouping::Resource);
  EXPECT_EQ(v.Groups(), (std::vector<String>{u"Anna", u"Bruno", u"(Any)"}));
  EXPECT_FALSE(v.GroupsDateFirst());
  // By resource: Anna's seven days, then Bruno's.
  EXPECT_EQ(v.GroupSlotRect(0, 1, 0).Left,
            v.GroupSlotRect(6, 0, 0).Left + v.GroupSlotRect(0, 0, 0).Width);
  checkColumns("by resource");
  // By date: each day holds the three columns side by side.
  form->SetGrouping(SchedulerGrouping::Date);
  EXPECT_TRUE(v.GroupsDateFirst());
  EXPECT_EQ(v.GroupSlotRect(1, 0, 0).Left,
            v.GroupSlotRect(0, 2, 0).Left + v.GroupSlotRect(0, 0, 0).Width);
  checkColumns("by date");
  // A press in Bruno's column of Build's day is a time of that day.
  const double buildDay = std::floor(build->Start());
  const ui::Rect slot = v.GroupSlotRect(dayIndex(buildDay), 1, 20);
  double time = 0;
  bool allDay = false;
  ASSERT_TRUE(v.TimeAt(slot.Left + 2, slot.Top + 2, time, allDay));
  EXPECT_EQ(std::floor(time), buildDay);
  // The timeline's bands and the agenda's lists: each event under its resource's caption.
  for (const auto kind : {FormCalendar::ViewKind::TimeGrid, FormCalendar::ViewKind::Agenda}) {
    form->ShowView(kind, monday);
    SCOPED_TRACE(int(v.Layout()));
    const std::pair<const char16_t*, int> expected[] = {
        {u"Design", 0}, {u"Build", 1}, {u"Review", 2}};
    for (const auto& [caption, group] : expected) {
      for (size_t i = 0; i < v.Items().size(); ++i) {
        if (v.Items()[i].Caption != caption) continue;
        const std::vector<ui::Rect> rects = v.ItemRects(i);
        ASSERT_FALSE(rects.empty()) << core::U8(caption);
        int under = -1;
        for (const auto& [g, top] : v.GroupLines())
          if (top <= rects[0].Top) under = g;
        EXPECT_EQ(under, group) << core::U8(caption);
      }
    }
  }
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  form->SetGrouping(SchedulerGrouping::None);
  EXPECT_TRUE(v.Groups().empty());
  EXPECT_EQ(v.Items().size(), 3u);
}

TEST_F(CalendarGantt, EventsOfARemovedResourceAreInAnyOrUnderTheResourcesLeft) {
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "poppler-utils is not installed";
  AddResources({u"Anna", u"Bruno"});
  cal::StorageResourceItems& items = form->qcSchedulerStorage().Resources().Items();
  design->ShareWithResource(items.Item(0));
  build->ShareWithResource(items.Item(0));
  build->ShareWithResource(items.Item(1));
  // Anna removed: her ID leaves the events, Design's only one and one of Build's.
  dialogs.Then<FormResources>([](FormResources& f) {
    f.SelectRow(0);
    f.BtnRemove.Click();
    return int(ui::ModalResult::OK);
  });
  form->ActionResources.Execute();
  ASSERT_EQ(items.Count(), 1);
  EXPECT_TRUE(design->ResourceID().IsNull());
  EXPECT_TRUE(build->IsSharedWithResource(items.Item(0)));
  EXPECT_EQ(build->ResourceIDCount(), 1);
  const std::pair<const char16_t*, int> expected[] = {
      {u"Design", 1}, {u"Build", 0}, {u"Review", 1}};  // Bruno 0, "(Any)" 1

  form->ShowView(FormCalendar::ViewKind::Gantt, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  EXPECT_EQ(RowOf(u"Bruno"), 0);
  EXPECT_EQ(RowOf(u"Build"), 1);
  EXPECT_EQ(RowOf(u"(Any)"), 2);
  EXPECT_GT(RowOf(u"Design", 2), 2);
  EXPECT_GT(RowOf(u"Review", 2), 2);
  EXPECT_EQ(RowOf(u"Build", 2), -1);  // not in "(Any)" as well

  // The day columns and the month, by resource and by date; printed as shown.
  ui::SchedulerView& v = form->Scheduler;
  for (const auto kind : {FormCalendar::ViewKind::Week, FormCalendar::ViewKind::Month})
    for (const auto grouping : {SchedulerGrouping::Resource, SchedulerGrouping::Date}) {
      form->ShowView(kind, monday);
      form->SetGrouping(grouping);
      SCOPED_TRACE(int(kind) * 10 + int(grouping));
      for (const auto& [caption, group] : expected) {
        std::vector<int> groups;
        for (const ui::SchedulerViewItem& item : v.Items())
          if (item.Caption == caption) groups.push_back(item.Group);
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        EXPECT_EQ(groups, std::vector<int>{group}) << core::U8(caption);
      }
    }
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  form->SetGrouping(SchedulerGrouping::Resource);
  platform::printing::PrintJob job;
  job.OutputFile = dir.File(u"grouped.pdf");
  ASSERT_TRUE(form->Printing().PrintTo(job));
  for (const auto& [caption, group] : expected)
    EXPECT_EQ(form->PrintSource().GroupsOf(*(caption == String(u"Design")  ? design
                                             : caption == String(u"Build") ? build
                                                                           : review)),
              std::vector<int>{group});
  const std::vector<std::string> pages = test::PdfPageTexts(core::U8(job.OutputFile), 1);
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages[0].find("Design"), std::string::npos);
  EXPECT_TRUE(messages.Requests.empty());
}

}  // namespace
}  // namespace qv::apps::calendar
