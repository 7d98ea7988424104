// The scheduler view over a storage: synthesized drags move, copy and resize events, and an
// occurrence may not be dropped on the day of the next one.
#include <gtest/gtest.h>

#include "apps/calendar/scheduler_adapter.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/message_dialogs.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using core::String;

double AdHour(double day, int hour, int minute = 0) {
  return day + (hour * 60 + minute) / 1440.0;
}

class SchedulerAdapterTest : public ::testing::Test {
 protected:
  const double monday = core::EncodeDate(2026, 3, 2);
  test::MessageDialogRecorder messages;
  cal::SchedulerStorage storage;
  ui::SchedulerView view;
  std::unique_ptr<SchedulerAdapter> adapter;

  void SetUp() override {
    view.SetSize(ui::SchedulerView::kRulerWidth + 7 * 100, 1000);
    adapter = std::make_unique<SchedulerAdapter>(storage, view);
    std::vector<double> days;
    for (int d = 0; d < 7; ++d) days.push_back(monday + d);
    adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, days);
  }
  void TearDown() override { adapter.reset(); }
  cal::SchedulerEvent* Add(double start, double finish, const char16_t* caption) {
    cal::SchedulerEvent* e = storage.createEvent();
    e->SetCaption(caption);
    e->SetStart(start);
    e->SetFinish(finish);
    e->Post();
    return e;
  }
  size_t ItemOf(const char16_t* caption, double start) {
    for (size_t i = 0; i < view.Items().size(); ++i)
      if (view.Items()[i].Caption == caption && std::abs(view.Items()[i].Start - start) < 1e-6)
        return i;
    ADD_FAILURE() << "no item";
    return 0;
  }
  // Presses at (x, y) of item `index`'s first rectangle offset by `dy`, and drags by
  // `rows` slot rows and `columns` day columns.
  void Drag(size_t index, int pressDy, int rows, int columns, bool ctrl) {
    const ui::Rect r = view.ItemRects(index).at(0);
    const int x = r.Left + r.Width / 2, y = r.Top + pressDy;
    const int tx = x + columns * 100, ty = y + rows * ui::SchedulerView::kRowHeight;
    view.UserMouseDown(ui::MouseButton::Left, x, y, {false, ctrl});
    view.UserMouseMove(x, y + (rows ? 4 : 0), {false, ctrl});
    view.UserMouseMove(tx, ty, {false, ctrl});
    view.UserMouseUp(ui::MouseButton::Left, tx, ty, {false, ctrl});
  }
};

TEST_F(SchedulerAdapterTest, DragsMoveByOneSlotCtrlCopiesAndAnEdgeResizes) {
  cal::SchedulerEvent* e = Add(AdHour(monday + 1, 9), AdHour(monday + 1, 10), u"Plan");
  adapter->Refresh();
  ASSERT_EQ(view.Items().size(), 1u);
  Drag(0, 18, 1, 0, false);
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday + 1, 9, 30));
  EXPECT_DOUBLE_EQ(e->Finish(), AdHour(monday + 1, 10, 30));
  EXPECT_EQ(storage.EventCount(), 1);

  Drag(ItemOf(u"Plan", e->Start()), 18, 0, 1, true);  // a copy on Wednesday
  ASSERT_EQ(storage.EventCount(), 2);
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday + 1, 9, 30));
  EXPECT_DOUBLE_EQ(storage.GetEvent(1)->Start(), AdHour(monday + 2, 9, 30));

  const size_t item = ItemOf(u"Plan", e->Start());
  const int height = view.ItemRects(item).at(0).Height;
  Drag(item, height - 2, 2, 0, false);  // the bottom edge, two slots down
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday + 1, 9, 30));
  EXPECT_DOUBLE_EQ(e->Finish(), AdHour(monday + 1, 11, 30));

  // Escape during a drag leaves the event where it was.
  const size_t again = ItemOf(u"Plan", e->Start());
  const ui::Rect r = view.ItemRects(again).at(0);
  view.UserMouseDown(ui::MouseButton::Left, r.Left + 5, r.Top + 20, {});
  view.UserMouseMove(r.Left + 105, r.Top + 20, {});
  EXPECT_FALSE(view.Items().back().Caption.empty());
  EXPECT_TRUE(view.Items().back().Clone);
  view.UserKey(ui::SchedulerKey::Escape);
  view.UserMouseUp(ui::MouseButton::Left, r.Left + 105, r.Top + 20, {});
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday + 1, 9, 30));
  for (const auto& i : view.Items()) EXPECT_FALSE(i.Clone);
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(SchedulerAdapterTest, AnOccurrenceDroppedOnTheNextOnesDayShowsTheMessageAndStays) {
  // A daily series of one hour at 9:00 from Monday.
  cal::SchedulerEvent* p = storage.createEvent();
  p->SetCaption(u"Daily");
  p->SetStart(AdHour(monday, 9));
  p->SetFinish(AdHour(monday, 10));
  p->SetEventType(cal::EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(cal::Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(cal::DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetPeriodicity(1);
  p->RecurrenceInfo().SetCount(-1);
  p->Post();
  adapter->Refresh();
  const size_t tuesday = ItemOf(u"Daily", AdHour(monday + 1, 9));
  EXPECT_TRUE(view.Items()[tuesday].Recurring);
  Drag(tuesday, 18, 0, 1, false);  // onto Wednesday, which has its own occurrence
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].message,
            cal::OccurrenceValidationMessage(*p, cal::OccurrenceDateStatus::odsOccupied));
  EXPECT_EQ(storage.EventCount(), 1);
  const size_t still = ItemOf(u"Daily", AdHour(monday + 1, 9));
  EXPECT_TRUE(view.Items()[still].Recurring);

  // One slot later on its own day is fine and makes a changed occurrence.
  Drag(still, 18, 1, 0, false);
  EXPECT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(storage.EventCount(), 2);
  const size_t moved = ItemOf(u"Daily", AdHour(monday + 1, 9, 30));
  EXPECT_TRUE(view.Items()[moved].Exception);
}

TEST_F(SchedulerAdapterTest, UnsnappedDragsMoveByTheMinuteAndConflictsCanBeRefused) {
  cal::SchedulerEvent* e = Add(AdHour(monday, 9), AdHour(monday, 10), u"Free");
  Add(AdHour(monday, 11), AdHour(monday, 12), u"Fixed");
  adapter->Refresh();
  // Half a row (a quarter of an hour at 30 minutes a slot) below the press point.
  adapter->SnapToSlots = false;
  const ui::Rect r = view.ItemRects(ItemOf(u"Free", e->Start())).at(0);
  const int x = r.Left + 10, y = r.Top + 18, half = ui::SchedulerView::kRowHeight / 2;
  view.UserMouseDown(ui::MouseButton::Left, x, y, {});
  view.UserMouseMove(x, y + 4, {});
  view.UserMouseUp(ui::MouseButton::Left, x, y + half, {});
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday, 9, 15));

  // With intersections forbidden, a drop onto "Fixed" is refused.
  adapter->SnapToSlots = true;
  adapter->AllowIntersections = false;
  Drag(ItemOf(u"Free", e->Start()), 18, 4, 0, false);
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday, 9, 15));
  Drag(ItemOf(u"Free", e->Start()), 18, 1, 0, false);  // still clear of it
  EXPECT_DOUBLE_EQ(e->Start(), AdHour(monday, 9, 45));
}

TEST(SchedulerAdapterColors, LabelColoursBecomeTheViewsRgb) {
  EXPECT_EQ(SchedulerAdapter::ItemColor(0x0000FF), 0xFF0000u);  // red as 0x00BBGGRR
  EXPECT_EQ(SchedulerAdapter::ItemColor(0x804020), 0x204080u);
  EXPECT_EQ(SchedulerAdapter::ItemColor(cal::kDefaultColor),
            SchedulerAdapter::ItemColor(0xFF000000u));
}

}  // namespace
}  // namespace qv::apps::calendar
