// The bridge between the scheduler view and the calendar storage: the view's cached event
// list, the items handed to the view, the selection, and drags posted as moves, copies
// and resizes of events and occurrences.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "calendar/storage/cached_event_list.h"
#include "platform/ui/views/scheduler_view.h"

namespace qv::apps::calendar {

class SchedulerAdapter {
 public:
  SchedulerAdapter(cal::SchedulerStorage& storage, platform::ui::SchedulerView& view);
  ~SchedulerAdapter();
  SchedulerAdapter(const SchedulerAdapter&) = delete;
  SchedulerAdapter& operator=(const SchedulerAdapter&) = delete;

  // Shows `days` in `layout` and queries their events.
  void ShowDays(platform::ui::SchedulerViewLayout layout, std::vector<double> days);
  // `count` days from the week's first day (0 Sunday to 6 Saturday) on or before `date`.
  static std::vector<double> WeekDays(double date, int firstDayOfWeek, int count = 7);
  // Queries the shown days again (after the storage changed).
  void Refresh();
  cal::CachedEventList& List() { return list_; }
  // The control event behind the view's item `index` (null for a clone).
  cal::SchedulerControlEvent* EventOfItem(size_t index) const;

  // Event operations are refused while read-only (the editor opens read-only).
  bool ReadOnly = false;

  // Opens the event editor on a shown event; an occurrence asks first whether the
  // occurrence or the series is meant.
  void OpenEvent(cal::SchedulerControlEvent* event);
  // Opens the editor on a new event over the range (a recurring one starts in the
  // recurrence editor); true when it was posted.
  bool NewEvent(double start, double finish, bool allDay, bool recurring = false);
  // Deletes the selected events; each occurrence asks: this one or the series.
  void DeleteSelection();
  std::vector<cal::SchedulerControlEvent*> SelectedEvents() const;

  // The colour the view paints for an event's label colour (a 0x00BBGGRR value, or the
  // default colour).
  static uint32_t ItemColor(uint32_t labelColor);

 private:
  void Rebuild();
  void DragStart(const platform::ui::SchedulerDrag& drag);
  void DragMove(const platform::ui::SchedulerDrag& drag);
  void Drop(const platform::ui::SchedulerDrag& drag);
  void CancelDrag();

  struct CloneStart {
    cal::SchedulerControlEvent* clone;
    double start, finish;
  };
  cal::SchedulerStorage& storage_;
  platform::ui::SchedulerView& view_;
  cal::CachedEventList list_;
  std::vector<cal::SchedulerControlEvent*> itemEvents_;  // per view item; null for clones
  std::vector<CloneStart> clones_;
};

}  // namespace qv::apps::calendar
