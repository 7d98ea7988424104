// The scheduler view: where items are painted in day columns and month cells, and what
// synthesized mouse and key input reports.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "platform/ui/application.h"
#include "platform/ui/views/scheduler_view.h"

namespace qv::platform::ui {
namespace {

constexpr uint32_t kAllDay = 0x80C0FF, kSeries = 0x90EE90, kLeft = 0xFFB060, kRight = 0xE080E0;

double SvAt(double day, int hour, int minute = 0) {
  return day + (hour * 60 + minute) / 1440.0;
}

SchedulerViewItem SvItem(double start, double finish, uint32_t color, bool allDay = false) {
  SchedulerViewItem i;
  i.Start = start;
  i.Finish = finish;
  i.Color = color;
  i.AllDay = allDay;
  i.Caption = u"x";
  return i;
}

// The share of the pixels of `r` below its first text line and left of its series mark that
// have `color`.
double SvCoverage(const Snapshot& s, const Rect& r, uint32_t color) {
  int hit = 0, all = 0;
  for (int y = r.Top + 17; y < r.Top + r.Height - 2; ++y)
    for (int x = r.Left + 2; x < r.Left + r.Width - 14; ++x, ++all)
      if ((s.Pixel(x, y) & 0xFFFFFF) == color) ++hit;
  return all ? double(hit) / all : 0;
}

class SchedulerViewTest : public ::testing::Test {
 protected:
  const double monday = core::EncodeDate(2026, 3, 2);  // a Monday
  SchedulerView view;
  void Week() {
    std::vector<double> days;
    for (int d = 0; d < 7; ++d) days.push_back(monday + d);
    view.SetSize(SchedulerView::kRulerWidth + 7 * 100, 1000);
    view.SetLayout(SchedulerViewLayout::DayColumns, days);
    view.SetTimeScale(30);
  }
  // The rectangle the week's grid gives a timed item of day `d` from `from` to `to` minutes.
  Rect Expected(int d, int from, int to) const {
    const int top = SchedulerView::kHeaderHeight + view.AllDayAreaHeight();
    return {SchedulerView::kRulerWidth + d * 100, top + from / 30 * SchedulerView::kRowHeight, 100,
            (to - from) / 30 * SchedulerView::kRowHeight};
  }
};

TEST_F(SchedulerViewTest, TheWeekPaintsEachLabelColourOverItsSlotsOverlapsSideBySide) {
  Week();
  std::vector<SchedulerViewItem> items = {
      SvItem(monday, monday + 1, kAllDay, true),
      SvItem(SvAt(monday + 1, 9), SvAt(monday + 1, 10), kSeries),
      SvItem(SvAt(monday + 3, 9), SvAt(monday + 3, 10), kSeries),
      SvItem(SvAt(monday + 2, 10), SvAt(monday + 2, 12), kLeft),
      SvItem(SvAt(monday + 2, 11), SvAt(monday + 2, 13), kRight),
  };
  items[1].Recurring = items[2].Recurring = true;
  view.SetItems(items);
  const Snapshot s = view.Grab();
  ASSERT_EQ(s.Width, view.Width());
  s.SavePng(u"scheduler_week.png");

  // The all-day event fills Monday's all-day row.
  const Rect allDay{SchedulerView::kRulerWidth, SchedulerView::kHeaderHeight, 100,
                    SchedulerView::kAllDayRowHeight};
  int allDayHits = 0;
  for (int x = allDay.Left + 4; x < allDay.Left + allDay.Width - 4; ++x)
    allDayHits += (s.Pixel(x, allDay.Top + allDay.Height - 3) & 0xFFFFFF) == kAllDay;
  EXPECT_GT(allDayHits, 85);

  struct Case {
    int day, from, to;
    uint32_t color;
    int half;  // 0 the whole column, 1 its left half, 2 its right half
  } cases[] = {
      {1, 540, 600, kSeries, 0},
      {3, 540, 600, kSeries, 0},
      {2, 600, 720, kLeft, 1},
      {2, 660, 780, kRight, 2},
  };
  for (const Case& c : cases) {
    Rect r = Expected(c.day, c.from, c.to);
    if (c.half) r = {r.Left + (c.half == 1 ? 2 : 50), r.Top, 48, r.Height};
    EXPECT_GT(SvCoverage(s, r, c.color), 0.8) << c.day << " " << c.from;
    // Nothing of the colour just above its start row or below its finish row.
    for (int x = r.Left + 4; x < r.Left + r.Width - 4; x += 7) {
      EXPECT_NE(s.Pixel(x, r.Top - 3) & 0xFFFFFF, c.color);
      EXPECT_NE(s.Pixel(x, r.Top + r.Height + 3) & 0xFFFFFF, c.color);
    }
  }
  // Where the two overlap, each keeps to its half.
  const Rect both = Expected(2, 690, 720);
  EXPECT_NE(s.Pixel(both.Left + 75, both.Top + 10) & 0xFFFFFF, kLeft);
  EXPECT_NE(s.Pixel(both.Left + 25, both.Top + 10) & 0xFFFFFF, kRight);
}

TEST_F(SchedulerViewTest, TheMonthPutsBarsInTheirCellsAndBreaksThemAtWeekEnds) {
  std::vector<double> days;
  for (int d = 0; d < 35; ++d) days.push_back(monday + d);
  view.SetSize(7 * 100, SchedulerView::kHeaderHeight + 5 * 120);
  view.SetLayout(SchedulerViewLayout::Month, days);
  view.SetItems({SvItem(SvAt(monday + 9, 10), SvAt(monday + 9, 11), kLeft),
                 SvItem(monday + 5, monday + 9, kAllDay, true)});  // Saturday to Tuesday
  const Snapshot s = view.Grab();
  s.SavePng(u"scheduler_month.png");
  const Rect cell = view.DayCellRect(9);
  EXPECT_EQ(cell.Left, 200);
  EXPECT_EQ(cell.Top, SchedulerView::kHeaderHeight + 120);
  const std::vector<Rect> timed = view.ItemRects(0);
  ASSERT_EQ(timed.size(), 1u);
  EXPECT_EQ(timed[0].Left, cell.Left + 2);
  EXPECT_EQ(s.Pixel(cell.Left + 90, timed[0].Top + 8) & 0xFFFFFF, kLeft);
  const std::vector<Rect> spans = view.ItemRects(1);
  ASSERT_EQ(spans.size(), 2u);  // Saturday and Sunday, then Monday and Tuesday
  EXPECT_EQ(spans[0].Left, 5 * 100 + 2);
  EXPECT_EQ(spans[0].Width, 2 * 100 - 4);
  EXPECT_EQ(spans[1].Left, 2);
  EXPECT_EQ(spans[1].Width, 2 * 100 - 4);
  EXPECT_EQ(s.Pixel(650, spans[0].Top + 8) & 0xFFFFFF, kAllDay);
}

TEST_F(SchedulerViewTest, AGroupedMonthSplitsItsCellsByGroupOrDrawsAMonthPerGroup) {
  std::vector<double> days;
  for (int d = 0; d < 35; ++d) days.push_back(monday + d);
  const int weekTop = 2 * SchedulerView::kHeaderHeight;  // group captions and weekday names
  view.SetSize(2 * 7 * 60, weekTop + 5 * 120);
  view.SetLayout(SchedulerViewLayout::Month, days);
  view.SetGroups({u"Anna", u"Bruno"}, false);
  // One event of both groups on Tuesday (an item each), one of the second Saturday to
  // Tuesday (the first weekend ends at index 6).
  std::vector<SchedulerViewItem> items = {SvItem(SvAt(monday + 1, 10), SvAt(monday + 1, 11), kLeft),
                                          SvItem(SvAt(monday + 1, 10), SvAt(monday + 1, 11), kLeft),
                                          SvItem(monday + 5, monday + 9, kAllDay, true)};
  items[1].Group = 1;
  items[2].Group = 1;
  view.SetItems(items);
  Snapshot s = view.Grab();
  s.SavePng(u"scheduler_month_by_resource.png");
  // By resource: the first group's month, then the second's beside it.
  EXPECT_EQ(view.GroupCellRect(1, 0).Left, 60);
  EXPECT_EQ(view.GroupCellRect(1, 1).Left, 7 * 60 + 60);
  EXPECT_EQ(view.GroupCellRect(1, 1).Top, weekTop);
  struct Case {
    size_t item;
    std::vector<std::pair<int, int>> lefts;  // each piece's first day and its width in days
    int group;
  } cases[] = {{0, {{1, 1}}, 0}, {1, {{1, 1}}, 1}, {2, {{5, 2}, {7, 2}}, 1}};
  for (const Case& c : cases) {
    const std::vector<Rect> rects = view.ItemRects(c.item);
    ASSERT_EQ(rects.size(), c.lefts.size()) << c.item;
    for (size_t k = 0; k < rects.size(); ++k) {
      const Rect cell = view.GroupCellRect(size_t(c.lefts[k].first), c.group);
      EXPECT_EQ(rects[k].Left, cell.Left + 2) << c.item;
      EXPECT_EQ(rects[k].Top, cell.Top + 18) << c.item;  // the first lane under the day line
      EXPECT_EQ(rects[k].Width, c.lefts[k].second * 60 - 4) << c.item;
    }
  }
  // Painted in the second group's Saturday, not in the first's.
  const Rect saturday = view.ItemRects(2)[0];
  EXPECT_EQ(s.Pixel(saturday.Left + 50, saturday.Top + 8) & 0xFFFFFF, kAllDay);
  EXPECT_NE(s.Pixel(saturday.Left + 50 - 7 * 60, saturday.Top + 8) & 0xFFFFFF, kAllDay);
  double t = 0;
  bool allDay = false;
  const Rect second = view.GroupCellRect(9, 1);
  ASSERT_TRUE(view.TimeAt(second.Left + 5, second.Top + 5, t, allDay));
  EXPECT_EQ(t, monday + 9);
  EXPECT_TRUE(allDay);
  EXPECT_FALSE(view.TimeAt(second.Left + 5, SchedulerView::kHeaderHeight + 5, t, allDay));
  // A double click there makes an item of that group.
  EXPECT_EQ(view.GroupAt(second.Left + 5, second.Top + 50), 1);
  EXPECT_EQ(view.GroupAt(view.GroupCellRect(9, 0).Left + 5, second.Top + 50), 0);
  int created = 0;
  view.OnCreate = [&](double start, double, bool) {
    ++created;
    EXPECT_EQ(start, monday + 9);
  };
  view.UserDoubleClick(second.Left + 5, second.Top + 50);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(view.SelGroup(), 1);
  // The marked day shows in that group's cell only.
  s = view.Grab();
  const Rect first = view.GroupCellRect(9, 0);
  EXPECT_EQ(s.Pixel(second.Left + 40, second.Top + 9) & 0xFFFFFF, 0xCCE4F7u);
  EXPECT_NE(s.Pixel(first.Left + 40, first.Top + 9) & 0xFFFFFF, 0xCCE4F7u);
  EXPECT_EQ(view.ContentHeight(), weekTop + 5 * (18 + 17 + 2));

  // By date: each day's cell holds both groups' columns; a bar over days goes day by day.
  view.SetGroups({u"Anna", u"Bruno"}, true);
  s = view.Grab();
  s.SavePng(u"scheduler_month_by_date.png");
  EXPECT_EQ(view.GroupCellRect(1, 0).Left, 2 * 60);
  EXPECT_EQ(view.GroupCellRect(1, 1).Left, 3 * 60);
  ASSERT_EQ(view.ItemRects(0).size(), 1u);
  EXPECT_EQ(view.ItemRects(0)[0].Left, 2 * 60 + 2);
  EXPECT_EQ(view.ItemRects(1)[0].Left, 3 * 60 + 2);
  const std::vector<Rect> pieces = view.ItemRects(2);
  ASSERT_EQ(pieces.size(), 4u);
  for (size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_EQ(pieces[k].Left, view.GroupCellRect(5 + k, 1).Left + 2) << k;
    EXPECT_EQ(pieces[k].Width, 60 - 4) << k;
  }
  ASSERT_TRUE(
      view.TimeAt(view.GroupCellRect(9, 1).Left + 5, view.GroupCellRect(9, 1).Top + 30, t, allDay));
  EXPECT_EQ(t, monday + 9);
  EXPECT_EQ(view.GroupAt(view.GroupCellRect(9, 1).Left + 5, view.GroupCellRect(9, 1).Top + 30), 1);
  // Compressed weekends: six columns a group, Saturday over Sunday in each group's last.
  view.SetCompressWeekends(true);
  view.SetGroups({u"Anna", u"Bruno"}, false);
  EXPECT_EQ(view.GroupCellRect(6, 1).Left, (6 + 5) * 70);
  EXPECT_EQ(view.GroupCellRect(6, 1).Top,
            view.GroupCellRect(5, 1).Top + view.GroupCellRect(5, 1).Height);
  view.SetCompressWeekends(false);
  // Without groups the cells span the whole width again.
  view.SetGroups({}, false);
  EXPECT_EQ(view.SelGroup(), -1);
  EXPECT_EQ(view.GroupAt(5, SchedulerView::kHeaderHeight + 30), -1);
  EXPECT_EQ(view.GroupCellRect(1, 1).Left, 120);
  EXPECT_EQ(view.ItemRects(2).size(), 2u);
}

TEST_F(SchedulerViewTest, SynthesizedInputReportsSelectionsDragsResizesAndCreation) {
  Week();
  view.SetItems({SvItem(SvAt(monday + 1, 9), SvAt(monday + 1, 10), kLeft)});
  const Rect r = view.ItemRects(0).at(0);
  std::vector<SchedulerDrag> drops;
  std::vector<std::pair<double, double>> created;
  int clicks = 0, opened = 0, cancels = 0, deletes = 0;
  view.OnItemClick = [&](size_t, MouseButton, SchedulerShift) { ++clicks; };
  view.OnItemOpen = [&](size_t) { ++opened; };
  view.OnDrop = [&](const SchedulerDrag& d) { drops.push_back(d); };
  view.OnDragCancel = [&] { ++cancels; };
  view.OnCreate = [&](double a, double b, bool) { created.emplace_back(a, b); };
  view.OnKey = [&](SchedulerKey k) { deletes += k == SchedulerKey::Delete; };
  const double slot = 30 / 1440.0;
  const int cx = r.Left + r.Width / 2, cy = r.Top + r.Height / 2;

  struct Case {
    int pressY;
    bool ctrl;
    SchedulerDragKind kind;
  } cases[] = {
      {cy, false, SchedulerDragKind::Move},
      {cy, true, SchedulerDragKind::Copy},
      {r.Top + 1, false, SchedulerDragKind::ResizeStart},
      {r.Top + r.Height - 2, false, SchedulerDragKind::ResizeFinish},
  };
  for (const Case& c : cases) {
    drops.clear();
    view.UserMouseDown(MouseButton::Left, cx, c.pressY, {false, c.ctrl});
    view.UserMouseMove(cx, c.pressY + SchedulerView::kRowHeight, {false, c.ctrl});
    view.UserMouseUp(MouseButton::Left, cx, c.pressY + SchedulerView::kRowHeight, {false, c.ctrl});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].Kind, c.kind);
    EXPECT_NEAR(drops[0].Time - drops[0].PressTime, slot, 1e-9);  // one slot down
  }
  EXPECT_EQ(clicks, 4);

  // Escape ends a drag without a drop.
  drops.clear();
  view.UserMouseDown(MouseButton::Left, cx, cy, {});
  view.UserMouseMove(cx + 100, cy, {});
  EXPECT_TRUE(view.Dragging());
  view.UserKey(SchedulerKey::Escape);
  view.UserMouseUp(MouseButton::Left, cx + 100, cy, {});
  EXPECT_TRUE(drops.empty());
  EXPECT_EQ(cancels, 1);

  // Marking three slots of Wednesday and pressing Enter creates over them; a double-click
  // on a free slot creates over that slot; one on the item opens it.
  const Rect w8 = view.SlotRect(2, 16);
  view.UserMouseDown(MouseButton::Left, w8.Left + 5, w8.Top + 5, {});
  view.UserMouseMove(w8.Left + 5, w8.Top + 5 + 2 * SchedulerView::kRowHeight, {});
  view.UserMouseUp(MouseButton::Left, w8.Left + 5, w8.Top + 5 + 2 * SchedulerView::kRowHeight, {});
  view.UserKey(SchedulerKey::Enter);
  view.UserDoubleClick(w8.Left + 5, w8.Top - 5);
  view.UserDoubleClick(cx, cy);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_NEAR(created[0].first, SvAt(monday + 2, 8), 1e-9);
  EXPECT_NEAR(created[0].second, SvAt(monday + 2, 9, 30), 1e-9);
  EXPECT_NEAR(created[1].first, SvAt(monday + 2, 7, 30), 1e-9);
  EXPECT_NEAR(created[1].second, SvAt(monday + 2, 8), 1e-9);
  EXPECT_EQ(opened, 1);
  view.UserKey(SchedulerKey::Delete);
  EXPECT_EQ(deletes, 1);

  // The time under the mouse, with work time only and a 15-minute scale.
  view.SetVisibleMinutes(8 * 60, 17 * 60);
  view.SetTimeScale(15);
  double t;
  bool allDay;
  const Rect s0 = view.SlotRect(4, 0), s5 = view.SlotRect(4, 5);
  ASSERT_TRUE(view.TimeAt(s0.Left + 1, s0.Top + 1, t, allDay));
  EXPECT_NEAR(t, SvAt(monday + 4, 8), 1e-9);
  ASSERT_TRUE(view.TimeAt(s5.Left + 1, s5.Top + s5.Height - 1, t, allDay));
  EXPECT_NEAR(t, SvAt(monday + 4, 9, 15), 1e-9);
  EXPECT_FALSE(allDay);
  EXPECT_FALSE(view.TimeAt(5, s0.Top, t, allDay));                              // the ruler
  EXPECT_FALSE(view.TimeAt(s0.Left, view.SlotRect(4, 36).Top + 1, t, allDay));  // after 17:00
}

TEST_F(SchedulerViewTest, TimelineYearAgendaAndCompressedWeekendsPlaceItemsOnTheirDays) {
  const std::vector<SchedulerViewItem> items = {
      SvItem(SvAt(monday + 1, 9), SvAt(monday + 1, 12), kLeft),    // Tuesday morning
      SvItem(monday + 5, monday + 7, kAllDay, true),               // the weekend
      SvItem(SvAt(monday + 1, 10), SvAt(monday + 1, 11), kRight),  // overlaps the first
  };
  std::vector<double> week;
  for (int d = 0; d < 7; ++d) week.push_back(monday + d);

  // The timeline: 7 days of 24 hourly slots, 6 pixels each; overlapping bars in two lanes.
  view.SetSize(7 * 24 * 6, 300);
  view.SetTimeScale(60);
  view.SetLayout(SchedulerViewLayout::Timeline, week);
  view.SetItems(items);
  ASSERT_EQ(view.ItemRects(0).size(), 1u);
  const Rect morning = view.ItemRects(0)[0], overlap = view.ItemRects(2)[0];
  EXPECT_EQ(morning.Left, (24 + 9) * 6 + 1);
  EXPECT_EQ(morning.Width, 3 * 6 - 2);
  EXPECT_EQ(overlap.Left, (24 + 10) * 6 + 1);
  EXPECT_GT(overlap.Top, morning.Top);
  EXPECT_EQ(view.ItemRects(1)[0].Left, 5 * 24 * 6 + 1);
  EXPECT_EQ(view.ItemRects(1)[0].Width, 2 * 24 * 6 - 2);
  double t = 0;
  bool allDay = true;
  ASSERT_TRUE(view.TimeAt((24 + 9) * 6 + 3, 100, t, allDay));
  EXPECT_NEAR(t, SvAt(monday + 1, 9), 1e-9);
  ASSERT_TRUE(view.TimeAt((24 + 9) * 6 + 3, 100, t, allDay, true));
  EXPECT_NEAR(t, SvAt(monday + 1, 9, 30), 1e-9);  // half through the slot
  Snapshot shot = view.Grab();
  EXPECT_EQ(shot.Pixel(morning.Left + 3, morning.Top + 8) & 0xFFFFFF, kLeft);

  // The year: March's row, cells aligned by weekday (1 March 2026 is a Sunday).
  std::vector<double> year;
  for (double d = core::EncodeDate(2026, 1, 1); d < core::EncodeDate(2027, 1, 1); d += 1)
    year.push_back(d);
  view.SetSize(80 + 37 * 20, 12 * 40 + SchedulerView::kHeaderHeight);
  view.SetLayout(SchedulerViewLayout::Year, year);
  const Rect tuesday = view.DayCellRect(size_t(monday + 1 - year.front()));
  EXPECT_EQ(tuesday.Left, 80 + 2 * 20);
  EXPECT_EQ(tuesday.Top, SchedulerView::kHeaderHeight + 2 * 40);
  ASSERT_EQ(view.ItemRects(0).size(), 1u);
  EXPECT_EQ(view.ItemRects(0)[0].Left, tuesday.Left + 1);
  ASSERT_TRUE(view.TimeAt(tuesday.Left + 5, tuesday.Top + 5, t, allDay));
  EXPECT_EQ(t, monday + 1);

  // The agenda lists Tuesday (two items by start) and the weekend days.
  view.SetSize(600, 400);
  view.SetLayout(SchedulerViewLayout::Agenda, week);
  ASSERT_EQ(view.ItemRects(0).size(), 1u);
  EXPECT_LT(view.ItemRects(0)[0].Top, view.ItemRects(2)[0].Top);
  EXPECT_EQ(view.ItemRects(1).size(), 2u);   // Saturday and Sunday
  EXPECT_EQ(view.DayCellRect(0).Height, 0);  // Monday has nothing
  ASSERT_TRUE(view.TimeAt(10, view.ItemRects(2)[0].Top + 5, t, allDay));
  EXPECT_EQ(t, monday + 1);

  // A month with weekends compressed: six columns, Saturday over Sunday in the last.
  std::vector<double> month;
  for (int d = 0; d < 35; ++d) month.push_back(monday - 7 + d);
  view.SetSize(600, 500);
  view.SetCompressWeekends(true);
  view.SetLayout(SchedulerViewLayout::Month, month);
  const Rect saturday = view.DayCellRect(12), sunday = view.DayCellRect(13);
  EXPECT_EQ(saturday.Left, 5 * 100);
  EXPECT_EQ(sunday.Left, 5 * 100);
  EXPECT_EQ(sunday.Top, saturday.Top + saturday.Height);
  ASSERT_EQ(view.ItemRects(1).size(), 2u);  // the weekend bar split into its two cells
  EXPECT_EQ(view.ItemRects(1)[1].Top - view.ItemRects(1)[0].Top, saturday.Height);
  ASSERT_TRUE(view.TimeAt(saturday.Left + 5, sunday.Top + 5, t, allDay));
  EXPECT_EQ(t, monday + 6);
  shot = view.Grab();
  shot.SavePng(u"scheduler_month_compressed.png");
}

TEST_F(SchedulerViewTest, TheTimeGridScrollsWhenItsRowsDoNotFit) {
  Week();
  view.SetSize(SchedulerView::kRulerWidth + 7 * 100, 300);
  view.SetItems({SvItem(SvAt(monday, 1), SvAt(monday, 2), kLeft),
                 SvItem(SvAt(monday, 8), SvAt(monday, 9), kRight)});
  view.ScrollToMinute(8 * 60);
  ASSERT_EQ(view.TopRow(), 16);
  const int top = SchedulerView::kHeaderHeight + view.AllDayAreaHeight();
  EXPECT_EQ(view.SlotRect(0, 16).Top, top);
  EXPECT_EQ(view.ItemRects(1).at(0).Top, top);
  double t = 0;
  bool allDay = false;
  ASSERT_TRUE(view.TimeAt(SchedulerView::kRulerWidth + 5, top + 2, t, allDay));
  EXPECT_NEAR(t, SvAt(monday, 8), 1e-9);
  // The 1:00 item lies above the visible grid: the header there is not the item.
  size_t hit = 99;
  const Rect early = view.ItemRects(0).at(0);
  EXPECT_LT(early.Top + early.Height, top);
  EXPECT_FALSE(view.ItemAt(early.Left + 5, SchedulerView::kHeaderHeight - 2, hit) && hit == 0);
  const Snapshot shot = view.Grab();
  EXPECT_NE(shot.Pixel(early.Left + 5, SchedulerView::kHeaderHeight + 2) & 0xFFFFFF, kLeft);
  view.UserScroll(-3);
  EXPECT_EQ(view.TopRow(), 13);
  view.SetTopRow(1000);  // no further than the last rows filling the grid
  EXPECT_EQ(view.TopRow(), 48 - (300 - top) / SchedulerView::kRowHeight);
}

}  // namespace
}  // namespace qv::platform::ui
