// The scheduler view: paints the calendar items an adapter hands it in day columns (day,
// work week, week, next seven days), month cells (weekends optionally compressed into one
// column), a timeline, a year of month rows or an agenda list, and reports what the user
// does with them. It knows no calendar engine: items are times, texts and colours, and the
// caller maps them to its events.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::ui {

// One painted item. Times are date-time values (days; the fraction is the time of day).
struct SchedulerViewItem {
  double Start = 0;
  double Finish = 0;
  String Caption;
  String Location;
  uint32_t Color = 0xFFFFFF;  // the label colour, 0xRRGGBB
  bool AllDay = false;
  bool Recurring = false;  // an occurrence of a series
  bool Exception = false;  // a changed occurrence of a series
  bool Selected = false;
  bool Clone = false;  // a copy following the mouse while dragging
  int Group = 0;       // the group column it shows in while day columns are grouped
};

// DayColumns: a column per day with a time ruler. Month: weeks of seven cells. Timeline:
// the days side by side along one time axis, items as bars in lanes. Year: a row per month
// of the days' year, a cell per day aligned by weekday. Agenda: the days with items, each
// with its items one per line.
enum class SchedulerViewLayout { DayColumns, Month, Timeline, Year, Agenda };

// Modifier keys held with a mouse action.
struct SchedulerShift {
  bool Shift = false;
  bool Ctrl = false;
};

enum class SchedulerDragKind { Move, Copy, ResizeStart, ResizeFinish };

// A drag in progress: the item it started on and the time under the mouse.
struct SchedulerDrag {
  SchedulerDragKind Kind = SchedulerDragKind::Move;
  size_t Item = 0;
  double PressTime = 0;  // the time under the mouse when the button went down
  double Time = 0;       // the time under the mouse now
  // The same times to the minute, not snapped to slot starts.
  double ExactPressTime = 0;
  double ExactTime = 0;
  bool AllDayArea = false;
  // The groups under the press and under the mouse now (-1 without groups).
  int PressGroup = -1;
  int Group = -1;
};

enum class SchedulerKey { Delete, Copy, Cut, Paste, Enter, Escape };

class SchedulerView : public Widget {
 public:
  SchedulerView();
  ~SchedulerView() override;

  // What is shown: the days in order (whole date values), one column each, or the weeks
  // of a month view (a multiple of seven days).
  void SetLayout(SchedulerViewLayout layout, std::vector<double> days);
  SchedulerViewLayout Layout() const { return layout_; }
  const std::vector<double>& Days() const { return days_; }
  // The time scale in minutes and the hours shown (work time only shows fewer rows).
  void SetTimeScale(int minutes);
  int TimeScale() const { return scale_; }
  void SetVisibleMinutes(int firstMinute, int lastMinute);
  int FirstMinute() const { return firstMinute_; }
  int LastMinute() const { return lastMinute_; }
  // The first time row shown at the top of the day columns' grid (the grid scrolls when
  // its rows do not fit); clamped to the rows there are.
  void SetTopRow(int row);
  int TopRow() const { return topRow_; }
  // Scrolls the grid so the row holding `minute` of the day comes first.
  void ScrollToMinute(int minute);
  // Scrolls the day columns' grid, when the time of day of `time` is out of sight, so that
  // its row shows near the top (a new item the user would not see otherwise).
  void ScrollIntoView(double time);
  // The width of the grid's scroll bar while it shows (the rows do not all fit a view on
  // screen), else 0.
  static constexpr int kScrollBarWidth = 16;
  int ScrollBarWidth() const;
  // In the month view, Saturday and Sunday share one column (when they are neighbours in
  // the week).
  void SetCompressWeekends(bool compress);
  bool CompressWeekends() const { return compressWeekends_; }
  // Day columns split by group (the resources): a column per group within each day
  // (`dateFirst`), or each group's days side by side under its caption. The month likewise:
  // each day's cell split into its groups' columns, or a month per group side by side under
  // its caption. The timeline shows a
  // band per group under its caption, the agenda each day's items under their groups'
  // captions. No captions: no groups. Items show in the column (band, list) of their Group.
  void SetGroups(std::vector<String> captions, bool dateFirst);
  const std::vector<String>& Groups() const { return groups_; }
  // The timeline's and the agenda's group caption lines: the group, the line's top.
  const std::vector<std::pair<int, int>>& GroupLines() const { return groupLines_; }
  bool GroupsDateFirst() const { return groupsDateFirst_; }
  // Whether the layout shows items by group: the year shows each item once, whatever its
  // group (callers hand it one item per event).
  bool ShowsGroups() const { return layout_ != SchedulerViewLayout::Year; }
  // The text over each day column or month cell; empty gives the day number.
  std::function<String(double day)> DayHeaderText;

  void SetItems(std::vector<SchedulerViewItem> items);
  const std::vector<SchedulerViewItem>& Items() const { return items_; }
  // Replaces one item in place (a clone following the mouse) and repaints.
  void UpdateItem(size_t index, const SchedulerViewItem& item);
  // The selected time range (a slot range the user marked), empty when Start == Finish.
  double SelStart() const { return selStart_; }
  double SelFinish() const { return selFinish_; }
  void SetSelection(double start, double finish);
  // The group the user last pressed or double-clicked in (its column, cell, band or list;
  // -1 without groups or outside them): the group a created item belongs to.
  int SelGroup() const { return selGroup_; }

  // Geometry, in the view's coordinates.
  static constexpr int kHeaderHeight = 22;
  static constexpr int kRulerWidth = 48;
  static constexpr int kRowHeight = 18;
  static constexpr int kAllDayRowHeight = 20;
  // The rectangles of an item (one per day column or week row it covers; none when it is
  // not visible).
  std::vector<Rect> ItemRects(size_t index) const;
  // The rectangle of the time slot of `day` (its index in Days()) and `row` (counted from
  // FirstMinute()), or of a month cell.
  Rect SlotRect(size_t day, int row) const;
  // The same in the column of a group (grouped day columns).
  Rect GroupSlotRect(size_t day, int group, int row) const;
  Rect DayCellRect(size_t day) const;
  // The month cell of a day in a group's column (grouped months); other layouts: the day's.
  Rect GroupCellRect(size_t day, int group) const;
  int AllDayAreaHeight() const;
  // The time under a point (snapped to the start of its slot unless `exact`, then to the
  // minute) and whether the point lies in the all-day area or a whole-day cell; false
  // outside the days.
  bool TimeAt(int x, int y, double& time, bool& allDayArea, bool exact = false) const;
  // The group under a point: -1 without groups or outside the days.
  int GroupAt(int x, int y) const;
  // The height that shows every row and item at the present width (items that do not fit
  // the view's height are left out of it).
  int ContentHeight() const { return contentHeight_; }
  // The topmost item under a point; false when there is none.
  bool ItemAt(int x, int y, size_t& index) const;

  // Paints the view as it is laid out at its size onto a canvas (printing): its top-left
  // corner at (originX, originY) of the canvas, each pixel `scale` canvas units wide.
  void PaintOn(graphics::Canvas& canvas, double originX, double originY, double scale) const;

  // What the user does, reported to the owner.
  std::function<void(size_t item, MouseButton button, SchedulerShift shift)> OnItemClick;
  std::function<void(size_t item)> OnItemOpen;
  std::function<void(double start, double finish, bool allDay)> OnCreate;
  std::function<void(double start, double finish)> OnSelectionChanged;
  std::function<void(const SchedulerDrag& drag)> OnDragStart;
  std::function<void(const SchedulerDrag& drag)> OnDragMove;
  std::function<void(const SchedulerDrag& drag)> OnDrop;
  std::function<void()> OnDragCancel;
  std::function<void(SchedulerKey key)> OnKey;

  // The input as the toolkit delivers it; tests call them to synthesize the user.
  void UserMouseDown(MouseButton button, int x, int y, SchedulerShift shift);
  void UserMouseMove(int x, int y, SchedulerShift shift);
  void UserMouseUp(MouseButton button, int x, int y, SchedulerShift shift);
  void UserDoubleClick(int x, int y);
  void UserKey(SchedulerKey key);
  // The mouse wheel: `rows` up (negative) or down.
  void UserScroll(int rows);
  bool Dragging() const { return dragging_; }

 private:
  friend class SchedulerViewWidget;
  struct Placed {
    size_t item;
    Rect rect;
  };
  void Relayout();
  void Repaint();
  int ColumnWidth() const;
  // The groups the day columns show (1 without groups), the column of a day's group, and
  // the header's height (a second line for the group captions).
  int GroupCount() const;
  int ColumnIndex(size_t day, int group) const;
  int TopHeaderHeight() const;
  // The month's columns of one week (six while the weekend shares one).
  int MonthColumns() const;
  // Whether the marked time range shows in a group's columns or cells.
  bool MarkedGroup(int group) const;
  int RowCount() const;
  // The top of row 0 of the time grid (above the visible grid once scrolled) and the top
  // of the visible grid.
  int GridTop() const;
  int VisibleGridTop() const;
  int DayIndexOf(double day) const;
  void LayoutDayColumns();
  void LayoutMonth();
  void LayoutTimeline();
  void LayoutYear();
  void LayoutAgenda();
  bool WeekendShared(size_t day) const;
  int TimelineSlotWidth() const;
  int TimelineSlot(double time, bool end) const;
  // Whether drags may start: the views with a time or day position along their axis.
  bool CanDrag() const;

  SchedulerViewLayout layout_ = SchedulerViewLayout::DayColumns;
  std::vector<double> days_;
  int scale_ = 30;
  int firstMinute_ = 0;
  int lastMinute_ = 24 * 60;
  std::vector<SchedulerViewItem> items_;
  std::vector<Placed> placed_;
  int allDayRows_ = 1;
  int contentHeight_ = 0;
  int topRow_ = 0;
  bool compressWeekends_ = false;
  std::vector<String> groups_;
  bool groupsDateFirst_ = false;
  // Agenda: the header line of each listed day (index into days_, top).
  std::vector<std::pair<size_t, int>> agendaDays_;
  // The group caption lines of the timeline's bands and the agenda's days: group, top.
  std::vector<std::pair<int, int>> groupLines_;
  double selStart_ = 0, selFinish_ = 0;
  int selGroup_ = -1;

  // The mouse.
  bool pressed_ = false;
  bool dragging_ = false;
  bool selecting_ = false;
  int pressX_ = 0, pressY_ = 0;
  double pressTime_ = 0;
  SchedulerDrag drag_;
};

}  // namespace qv::platform::ui
