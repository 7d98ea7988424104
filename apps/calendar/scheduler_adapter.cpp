// The scheduler view over the calendar storage.
#include "apps/calendar/scheduler_adapter.h"

#include <algorithm>
#include <cmath>

#include "apps/calendar/calendar_dialogs.h"
#include "apps/calendar/event_editor.h"
#include "calendar/events/editing_event_infos.h"
#include "calendar/events/event_groups.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/date_time_helper.h"
#include "core/date_time.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace scheduler_adapter_detail {

// Turns the storage's events into items for the view, and the view's clicks, keys and drags into
// changes of the storage. Refresh queries the shown days into list_, and Rebuild makes view items
// from it, filling itemEvents_ in parallel so that an item index leads back to its event. A drag
// works on clones: DragStart creates them, DragMove places them, and Drop posts them or CancelDrag
// discards them. A non-empty clones_ means a drag is running. Operations that change the storage
// end in Refresh, while changes of selection or clones need just Rebuild.
constexpr uint32_t kDefaultItemColor = 0xD8E6F5;  // a pale blue for events without a label
// Times are doubles counted in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

// Whether every resource the event is shared with may be changed: an event of a read-only
// resource is neither dragged nor edited, and no drag gives an event to such a resource.
bool ResourcesModifiable(cal::SchedulerEvent& event, cal::CustomSchedulerStorage& storage) {
  // The first read-only resource that the event belongs to settles the answer; a storage without
  // resources allows the change.
  cal::StorageResourceItems& items = storage.Resources().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    cal::StorageResourceItem* item = items.Item(i);
    if (!item->CanModify() && event.IsResourceEvent(item, false)) return false;
  }
  return true;
}
}  // namespace scheduler_adapter_detail

SchedulerAdapter::SchedulerAdapter(cal::SchedulerStorage& storage, ui::SchedulerView& view)
    : storage_(storage), view_(view) {
  // The list listens to the storage for the adapter's whole life, so the destructor must
  // unregister it before the member goes away.
  storage_.AddListener(&list_);
  view_.OnItemClick = [this](size_t index, ui::MouseButton button, ui::SchedulerShift shift) {
    cal::SchedulerControlEvent* e = EventOfItem(index);
    if (!e) return;
    cal::ShiftState state = 0;
    if (shift.Shift) state |= cal::kShiftShift;
    if (shift.Ctrl) state |= cal::kShiftCtrl;
    // A right click on a selected event keeps the selection for its menu.
    if (button == ui::MouseButton::Right && e->Selected()) return;
    // The list works out the new selection from the modifier keys; the rebuild then carries it
    // into the items' Selected flags.
    list_.Add(e, state);
    Rebuild();
  };
  view_.OnItemOpen = [this](size_t index) {
    if (cal::SchedulerControlEvent* e = EventOfItem(index)) OpenEvent(e);
  };
  view_.OnCreate = [this](double start, double finish, bool allDay) {
    // The event takes the resource of the group the range was marked in, or none when no
    // GroupResource is set.
    NewEvent(start, finish, allDay, false,
             GroupResource ? GroupResource(view_.SelGroup()) : nullptr);
  };
  view_.OnKey = [this](ui::SchedulerKey key) {
    switch (key) {
      case ui::SchedulerKey::Delete:
        DeleteSelection();
        break;
      case ui::SchedulerKey::Copy:
        Copy();
        break;
      case ui::SchedulerKey::Cut:
        Cut();
        break;
      case ui::SchedulerKey::Paste:
        Paste();
        break;
      default:
        break;
    }
  };
  view_.OnDragStart = [this](const ui::SchedulerDrag& d) { DragStart(d); };
  view_.OnDragMove = [this](const ui::SchedulerDrag& d) { DragMove(d); };
  view_.OnDrop = [this](const ui::SchedulerDrag& d) { Drop(d); };
  view_.OnDragCancel = [this] { CancelDrag(); };
}

SchedulerAdapter::~SchedulerAdapter() {
  // The handlers capture this, and the view is held by reference and may live on, so each one is
  // cleared before the adapter is gone.
  for (auto* f : {&view_.OnDragStart, &view_.OnDragMove, &view_.OnDrop}) *f = nullptr;
  view_.OnItemClick = nullptr;
  view_.OnItemOpen = nullptr;
  view_.OnDragCancel = nullptr;
  view_.OnCreate = nullptr;
  view_.OnKey = nullptr;
  storage_.RemoveListener(&list_);
}

uint32_t SchedulerAdapter::ItemColor(uint32_t labelColor) {
  // The default colour, or a value with its top byte set, is not a plain colour and gets the pale
  // blue. Otherwise red and blue change places: 0x00112233 becomes 0x332211.
  if (labelColor == cal::kDefaultColor || (labelColor >> 24) != 0)
    return scheduler_adapter_detail::kDefaultItemColor;
  return ((labelColor & 0xFF) << 16) | (labelColor & 0xFF00) | ((labelColor >> 16) & 0xFF);
}

ui::SchedulerViewItem SchedulerAdapter::ViewItem(cal::SchedulerControlEvent& e) {
  ui::SchedulerViewItem item;
  item.Start = e.Start();
  item.Finish = e.Finish();
  item.Caption = e.Caption();
  item.Location = e.Location();
  item.Color = ItemColor(e.ActualLabelColor());
  item.AllDay = e.AllDayEvent();
  // An occurrence that follows its series is marked recurring, one changed on its own an
  // exception; other event types get neither mark.
  item.Recurring = e.EventType() == cal::EventType::etOccurrence;
  item.Exception = e.EventType() == cal::EventType::etCustom;
  return item;
}

std::vector<double> SchedulerAdapter::WeekDays(double date, int firstDayOfWeek, int count) {
  // Drops the time of day, then steps back to the week's first day: from a Wednesday with Monday
  // (1) as first day, two steps. firstDayOfWeek must be within 0 to 6, or the loop finds no match.
  double first = std::floor(date);
  while (core::DayOfWeek(first) != firstDayOfWeek) first -= 1;
  std::vector<double> days;
  for (int d = 0; d < count; ++d) days.push_back(first + d);
  return days;
}

void SchedulerAdapter::ShowDays(ui::SchedulerViewLayout layout, std::vector<double> days) {
  // The layout is set first because Refresh reads the days from the view.
  view_.SetLayout(layout, std::move(days));
  Refresh();
}

void SchedulerAdapter::Refresh() {
  const std::vector<double>& days = view_.Days();
  if (days.empty()) {
    itemEvents_.clear();
    view_.SetItems({});
    return;
  }
  // The range runs from the first shown day to the last minute of the last one: for days 100 to
  // 106 it ends at 106 + 1439/1440, short of midnight of day 107. The days must be in ascending
  // order.
  const double start = days.front(), finish = days.back() + 1 - scheduler_adapter_detail::kMinute;
  list_.SetSelStart(start);
  list_.SetSelFinish(finish);
  // A load or a clear replaces the events without a change notice to the list.
  list_.SetNeedForceUpdate(true);
  storage_.GetEvents(list_, start, finish);
  Rebuild();
}

cal::SchedulerControlEvent* SchedulerAdapter::EventOfItem(size_t index) const {
  return index < itemEvents_.size() ? itemEvents_[index] : nullptr;
}

// itemEvents_ and the view's items must grow together, one entry for one item. An item index is
// therefore good just until the next rebuild.
void SchedulerAdapter::Rebuild() {
  std::vector<ui::SchedulerViewItem> items;
  itemEvents_.clear();
  auto add = [&](cal::SchedulerControlEvent* e, bool clone) {
    ui::SchedulerViewItem item = ViewItem(*e);
    item.Selected = !clone && list_.IsSelected(e);
    item.Clone = clone;
    // An event in two groups gives two items with the same event behind them. Without group
    // columns one item is enough, and an empty answer from GroupsOf leaves the event out of the
    // view.
    std::vector<int> groups = GroupsOf ? GroupsOf(*e) : std::vector<int>{0};
    if (!view_.ShowsGroups() && groups.size() > 1) groups.resize(1);
    for (int group : groups) {
      item.Group = group;
      items.push_back(item);
      // Clones get null, so a click or a drag on one finds no event and is ignored.
      itemEvents_.push_back(clone ? nullptr : e);
    }
  };
  for (int32_t i = 0; i < list_.Count(); ++i) add(list_.ControlEvent(i), false);
  for (int32_t i = 0; i < list_.Clones().Count(); ++i) add(list_.Clones().ControlEvent(i), true);
  view_.SetItems(std::move(items));
}

void SchedulerAdapter::DragStart(const ui::SchedulerDrag& drag) {
  if (ReadOnly) return;
  cal::SchedulerControlEvent* e = EventOfItem(drag.Item);
  if (!e) return;
  const bool resize = drag.Kind == ui::SchedulerDragKind::ResizeStart ||
                      drag.Kind == ui::SchedulerDragKind::ResizeFinish;
  // Resizing and moving are permitted separately, so the kind of drag decides which test applies.
  if (resize ? !cal::CanResizeEvent(*e) : !cal::CanMoveEvent(*e)) return;
  if (!scheduler_adapter_detail::ResourcesModifiable(*e, storage_)) return;
  // A pressed event that is not selected becomes selected before the clones are made, so it takes
  // part in the drag.
  if (!e->Selected()) list_.Add(e, 0);
  list_.CreateClones();
  clones_.clear();
  for (int32_t i = 0; i < list_.Clones().Count(); ++i) {
    cal::SchedulerControlEvent* c = list_.Clones().ControlEvent(i);
    // The times and resources at the start are kept because each later move is worked out from
    // them, not from where the clone was last put.
    clones_.push_back({c, c->Start(), c->Finish(), c->ResourceID()});
  }
  Rebuild();
}

void SchedulerAdapter::DragMove(const ui::SchedulerDrag& drag) {
  if (clones_.empty()) return;
  // Without snapping, the distance is rounded to whole minutes: 0.01 of a day is 14.4 minutes and
  // moves the event by 14.
  const double delta = SnapToSlots ? drag.Time - drag.PressTime
                                   : std::round((drag.ExactTime - drag.ExactPressTime) * 1440) *
                                         scheduler_adapter_detail::kMinute;
  // One time slot is the shortest length a resize leaves: a scale of 30 minutes gives 1/48 of a
  // day.
  const double slot = view_.TimeScale() * scheduler_adapter_detail::kMinute;
  // Resources change just when a move or copy crosses from one group to another; a resize keeps
  // them, as does a drag with no group at either end.
  bool regroup =
      GroupResource && drag.PressGroup >= 0 && drag.Group >= 0 && drag.Group != drag.PressGroup &&
      (drag.Kind == ui::SchedulerDragKind::Move || drag.Kind == ui::SchedulerDragKind::Copy);
  cal::StorageResourceItem* from = regroup ? GroupResource(drag.PressGroup) : nullptr;
  cal::StorageResourceItem* to = regroup ? GroupResource(drag.Group) : nullptr;
  // Into or out of a read-only resource the events keep their resources (the time moves).
  if ((from && !from->CanModify()) || (to && !to->CanModify())) {
    regroup = false;
    from = to = nullptr;
  }
  for (const CloneStart& c : clones_) {
    // Starts from the original resources on each move; otherwise a drag from group A through B to
    // C would leave B's resource behind.
    c.clone->SetResourceID(c.resources);
    // A target group without a resource clears the clone's resources altogether.
    if (regroup && !to) {
      c.clone->SetResourceID(core::Variant::Null());
    } else if (regroup) {
      // Just the resource of the group left is exchanged, so an event shared by A and B that is
      // dragged from A to C ends up with B and C.
      if (from) c.clone->UnshareWithResource(from);
      c.clone->ShareWithResource(to);
    }
    double start = c.start, finish = c.finish;
    switch (drag.Kind) {
      case ui::SchedulerDragKind::Move:
      case ui::SchedulerDragKind::Copy:
        start += delta;
        finish += delta;
        break;
      case ui::SchedulerDragKind::ResizeStart:
        // The start stops one slot before the finish: for 9:00 to 10:00 with 30-minute slots it
        // gets no later than 9:30. The finish is held in the same way below.
        start = std::min(start + delta, finish - slot);
        break;
      case ui::SchedulerDragKind::ResizeFinish:
        finish = std::max(finish + delta, start + slot);
        break;
    }
    c.clone->SetStart(start);
    c.clone->SetFinish(finish);
  }
  Rebuild();
}

void SchedulerAdapter::Drop(const ui::SchedulerDrag& drag) {
  if (clones_.empty()) return;
  // Applies the final position and kind once more, so the checks and the posting below see the
  // clones exactly where they were dropped.
  DragMove(drag);
  const bool copy = drag.Kind == ui::SchedulerDragKind::Copy;
  // A copy leaves the source occurrence in its place, so its bounds in the series are not checked.
  if (!copy) {
    // An occurrence may not move past its neighbours in the series.
    for (const CloneStart& c : clones_) {
      cal::SchedulerControlEvent* source = c.clone;
      if (!source->IsRecurring()) continue;
      const cal::OccurrenceDateStatus status = cal::ValidateTimeBoundsForOccurrence(
          *source, c.start, c.finish, source->Start(), source->Finish());
      if (status == cal::OccurrenceDateStatus::odsValid) continue;
      // The message reads the clone, so it is made before CancelDrag discards the clones. One
      // refused occurrence cancels the whole drop.
      const String message = cal::OccurrenceValidationMessage(*source, status);
      CancelDrag();
      ui::ShowMessage(message);
      return;
    }
  }
  // A drop refused for overlapping is undone without a message.
  if (!AllowIntersections && list_.HasConflict(copy, false)) {
    CancelDrag();
    return;
  }
  // Emptied before posting, so that a move or cancel arriving meanwhile finds no drag and returns
  // at once.
  clones_.clear();
  list_.PostClones(copy);
  Refresh();
}

void SchedulerAdapter::OpenEvent(cal::SchedulerControlEvent* event) {
  if (!event) return;
  // Stays false for a plain event, which is opened without a question.
  bool series = false;
  const cal::EventType type = event->EventType();
  if (type == cal::EventType::etOccurrence || type == cal::EventType::etCustom) {
    const RecurringChoice choice = AskRecurringChoice(event->Caption(), false);
    if (choice == RecurringChoice::Cancel) return;
    series = choice == RecurringChoice::Series;
  }
  InstallEventEditor();
  cal::EventEditInfo info;
  info.Event = event;
  info.ForcePatternEditing = series;
  // A read-only resource makes this one event read-only even when the adapter is not; deleting
  // from the editor is then ruled out too.
  info.ReadOnly = ReadOnly || !scheduler_adapter_detail::ResourcesModifiable(*event, storage_);
  info.AllowDelete = !info.ReadOnly;
  bool modified = false;
  storage_.EditingEventInfos().ShowEditor(info, modified);
  if (modified) Refresh();
}

bool SchedulerAdapter::NewEvent(double start, double finish, bool allDay, bool recurring,
                                cal::StorageResourceItem* resource) {
  if (ReadOnly) return false;
  InstallEventEditor();
  // This local event is just the editor's starting point and has to live until ShowEditor returns.
  cal::SchedulerControlEvent event(&storage_);
  event.SetAllDayEvent(allDay);
  event.SetStart(start);
  event.SetFinish(finish);
  if (resource) event.ShareWithResource(resource);
  if (recurring) {
    event.RecurrenceInfo().ApplyPatternDefaults();
    event.SetEventType(cal::EventType::etPattern);
  }
  cal::EventEditInfo info;
  info.Event = &event;
  bool modified = false;
  // The editor posts a copy of its own: where it went is heard as it is inserted.
  double postedStart = start;
  bool postedAllDay = allDay;
  // Puts the former handler back however the function is left, by an exception too. The temporary
  // handler refers to local variables and must not outlive them.
  struct InsertedHeard {
    cal::SchedulerStorage& Storage;
    cal::NotificationEvent Previous;
    ~InsertedHeard() { Storage.OnEventInserted = std::move(Previous); }
  } heard{storage_, storage_.OnEventInserted};
  storage_.OnEventInserted = [&](cal::CustomSchedulerStorage* s, cal::SchedulerEvent* e,
                                 bool& handled) {
    if (e) {
      postedStart = e->Start();
      postedAllDay = e->AllDayEvent();
    }
    // The former handler is still called, so whoever set it hears of the insertion as usual.
    if (heard.Previous) heard.Previous(s, e, handled);
  };
  const bool posted = storage_.EditingEventInfos().ShowEditor(info, modified);
  if (!posted) return false;
  Refresh();
  // Where the user can see it: its day, then its time.
  if (OnEventCreated) OnEventCreated(postedStart);
  if (!postedAllDay) view_.ScrollIntoView(postedStart);
  return true;
}

std::vector<cal::SchedulerControlEvent*> SchedulerAdapter::SelectedEvents() {
  std::vector<cal::SchedulerControlEvent*> selected;
  // Goes by the items shown, so a selected event that is not in the view is left out; the null
  // entries of clones are skipped.
  for (cal::SchedulerControlEvent* e : itemEvents_)
    if (e && list_.IsSelected(e)) selected.push_back(e);
  return selected;
}

cal::CustomSchedulerStorage* SchedulerAdapter::Storage() {
  return &storage_;
}

double SchedulerAdapter::SelectionStart() {
  // An empty range counts as no mark: the first shown day is used, or today at midnight when no
  // days are shown.
  if (view_.SelFinish() > view_.SelStart()) return view_.SelStart();
  return view_.Days().empty() ? std::floor(core::DateTimeNow()) : view_.Days().front();
}

void SchedulerAdapter::DeleteSelectedEvents() {
  const std::vector<cal::SchedulerControlEvent*> selected = SelectedEvents();
  // With no series given, DeleteEvents treats each selected event singly.
  if (!ReadOnly && !selected.empty()) DeleteEvents(selected, {});
}

void SchedulerAdapter::Copy() {
  // Allowed while read-only too, since copying leaves the storage unchanged.
  clipboard_.Copy();
}

void SchedulerAdapter::Cut() {
  if (ReadOnly) return;
  clipboard_.Cut();
}

void SchedulerAdapter::Paste() {
  if (ReadOnly) return;
  clipboard_.Paste();
  Refresh();
}

void SchedulerAdapter::DeleteSelection() {
  if (ReadOnly) return;
  const std::vector<cal::SchedulerControlEvent*> selected = SelectedEvents();
  if (selected.empty()) return;
  // Ask every question first: the events stay valid until the batch ends.
  std::vector<cal::SchedulerEvent*> series;
  std::vector<cal::SchedulerControlEvent*> single;
  for (cal::SchedulerControlEvent* e : selected) {
    const cal::EventType type = e->EventType();
    if ((type == cal::EventType::etOccurrence || type == cal::EventType::etCustom) &&
        e->Pattern()) {
      // The series is asked about no more once the user has chosen to delete it: with three of its
      // occurrences selected, "Series" at the first settles the other two.
      if (std::find(series.begin(), series.end(), e->Pattern()) != series.end()) continue;
      const RecurringChoice choice = AskRecurringChoice(e->Caption(), true);
      // Cancel spares this event alone; the questions go on with the next one.
      if (choice == RecurringChoice::Cancel) continue;
      if (choice == RecurringChoice::Series) {
        series.push_back(e->Pattern());
        continue;
      }
    }
    single.push_back(e);
  }
  DeleteEvents(single, series);
}

void SchedulerAdapter::DeleteEvents(const std::vector<cal::SchedulerControlEvent*>& single,
                                    const std::vector<cal::SchedulerEvent*>& series) {
  // The events are deleted inside one update, which keeps the pointers gathered by the callers
  // usable until the last deletion.
  storage_.BeginUpdate();
  try {
    // An occurrence may have been answered singly before its series was chosen at a later one. It
    // is passed over here, as deleting the pattern covers it.
    for (cal::SchedulerControlEvent* e : single)
      if (std::find(series.begin(), series.end(), e->Pattern()) == series.end())
        list_.DeleteEvent(e);
    for (cal::SchedulerEvent* p : series) p->Delete();
  } catch (...) {
    // The update must be ended on failure as well, or the storage would stay locked in it. The
    // view then shows whatever was deleted before the exception goes on.
    storage_.EndUpdate();
    Refresh();
    throw;
  }
  storage_.EndUpdate();
  // Cleared before Refresh, which asks the list about the selection while it builds the items.
  list_.Selection().Clear();
  Refresh();
}

void SchedulerAdapter::CancelDrag() {
  if (clones_.empty()) return;
  // The pointers are dropped before the list discards the clones they point to. The storage was
  // not touched by the drag, so a rebuild without a new query is enough.
  clones_.clear();
  list_.CancelClones();
  Rebuild();
}

}  // namespace qv::apps::calendar
