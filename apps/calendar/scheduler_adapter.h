// The bridge between the scheduler view and the calendar storage: the view's cached event
// list, the items handed to the view, the selection, drags posted as moves, copies and
// resizes of events and occurrences, the editors, deleting, and the clipboard keys.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "calendar/exchange/event_clipboard.h"
#include "calendar/storage/cached_event_list.h"
#include "platform/ui/views/scheduler_view.h"

namespace qv::apps::calendar {

class SchedulerAdapter : public cal::ISchedulerClipboardControl {
 public:
  SchedulerAdapter(cal::SchedulerStorage& storage, platform::ui::SchedulerView& view);
  ~SchedulerAdapter() override;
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
  // Drags move by whole time slots; off, by the minute under the mouse.
  bool SnapToSlots = true;
  // Off: a drop whose events would overlap others is refused.
  bool AllowIntersections = true;
  // The group columns an event shows in while the view is grouped (unset: none); an
  // event of several resources shows in each of theirs.
  std::function<std::vector<int>(cal::SchedulerEvent& event)> GroupsOf;
  // The resource of a group (null for none): an event made in a group's column or cell
  // starts with that resource; one moved or copied into another group's takes its resource
  // in place of the first group's ("(Any)": no resource).
  std::function<cal::StorageResourceItem*(int group)> GroupResource;

  // Opens the event editor on a shown event; an occurrence asks first whether the
  // occurrence or the series is meant.
  void OpenEvent(cal::SchedulerControlEvent* event);
  // Opens the editor on a new event over the range (a recurring one starts in the
  // recurrence editor), shared with `resource` when one is given; true when it was posted.
  // A posted event is brought into sight: OnEventCreated (the view's day) and the grid
  // scrolled to its start.
  bool NewEvent(double start, double finish, bool allDay, bool recurring = false,
                cal::StorageResourceItem* resource = nullptr);
  // A new event was posted with this start: its owner shows the event's day when the view
  // does not.
  std::function<void(double start)> OnEventCreated;
  // Deletes the selected events; each occurrence asks: this one or the series.
  void DeleteSelection();
  // The clipboard: the selected events copied or cut, and pasted at the start of the
  // marked time range (or of the first shown day).
  cal::SchedulerClipboardController& Clipboard() { return clipboard_; }
  void Copy();
  void Cut();
  void Paste();

  // The view as the clipboard sees it.
  cal::CustomSchedulerStorage* Storage() override;
  std::vector<cal::SchedulerControlEvent*> SelectedEvents() override;
  double SelectionStart() override;
  // The resource of the group the time range was marked in (pasted events take it).
  cal::StorageResourceItem* SelectedResource() override {
    return GroupResource ? GroupResource(view_.SelGroup()) : nullptr;
  }
  bool CanCreateEvents() override { return !ReadOnly; }
  bool CanDeleteEvents() override { return !ReadOnly; }
  bool CanIntersectEvents() override { return AllowIntersections; }
  // Deletes the selection without questions (a cut occurrence leaves an exception).
  void DeleteSelectedEvents() override;

  // The colour the view paints for an event's label colour (a 0x00BBGGRR value, or the
  // default colour).
  static uint32_t ItemColor(uint32_t labelColor);
  // The item the view paints for an event (not selected, no clone).
  static platform::ui::SchedulerViewItem ViewItem(cal::SchedulerControlEvent& event);

 private:
  void Rebuild();
  void DragStart(const platform::ui::SchedulerDrag& drag);
  void DragMove(const platform::ui::SchedulerDrag& drag);
  void Drop(const platform::ui::SchedulerDrag& drag);
  void CancelDrag();
  // Deletes `single` events (occurrences leave exceptions) and whole `series` in one batch.
  void DeleteEvents(const std::vector<cal::SchedulerControlEvent*>& single,
                    const std::vector<cal::SchedulerEvent*>& series);

  struct CloneStart {
    cal::SchedulerControlEvent* clone;
    double start, finish;
    core::Variant resources;
  };
  cal::SchedulerStorage& storage_;
  platform::ui::SchedulerView& view_;
  cal::CachedEventList list_;
  std::vector<cal::SchedulerControlEvent*> itemEvents_;  // per view item; null for clones
  std::vector<CloneStart> clones_;
  cal::SchedulerClipboardController clipboard_{this};
};

}  // namespace qv::apps::calendar
