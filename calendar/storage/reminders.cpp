// The reminder manager: the reminder event list, due reminders, dismiss and snooze, the
// timers and the reminder window.
#include "calendar/storage/reminders.h"

#include <cmath>

#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/timer.h"

namespace qv::cal {

namespace reminders_detail {

// Dates and delays are doubles counted in days, so a second is 1/86400 of 1.0.
constexpr double kSecond = 1.0 / 86400;

// The platform's timer behind the manager's timer interface.
class PlatformReminderTimer : public IReminderTimer {
 public:
  // The handler is copied before the call, so a handler that replaces or clears OnTimer while it
  // runs does not destroy itself. An unset handler makes the tick do nothing.
  PlatformReminderTimer() {
    timer_.OnTimer = [this] {
      if (auto handler = OnTimer) handler();
    };
  }
  int Interval() const override { return timer_.Interval(); }
  void SetInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
  bool Enabled() const override { return timer_.Enabled(); }
  void SetEnabled(bool enabled) override { timer_.SetEnabled(enabled); }

 private:
  platform::ui::Timer timer_;
};

// A function-local static, built on first use; it stays empty until SetReminderTimerFactory fills
// it, and CreateTimer then uses it in place of the platform timer.
ReminderTimerFactory& TimerFactory() {
  static ReminderTimerFactory factory;
  return factory;
}

std::unique_ptr<IReminderTimer> CreateTimer() {
  if (auto& factory = TimerFactory()) return factory();
  return std::make_unique<PlatformReminderTimer>();
}

bool IsSeriesType(EventType type) {
  return type == EventType::etPattern || type == EventType::etOccurrence ||
         type == EventType::etException;
}

// The first entry of the data for a resource (neither Empty, and equal).
ReminderResource* FindEntry(ReminderResourcesData& data, const core::Variant& resourceID) {
  // An Empty ID matches nothing, not even an entry whose own ID is Empty. The returned pointer
  // points into data.Resources and lasts only until that vector changes.
  if (resourceID.IsEmpty()) return nullptr;
  for (auto& entry : data.Resources)
    if (!entry.ResourceID.IsEmpty() && core::VariantEquals(entry.ResourceID, resourceID))
      return &entry;
  return nullptr;
}

// Returns a decoded copy: changes to it reach the event only through WriteResourcesData. A null
// event gives data without resources.
ReminderResourcesData ResourcesDataOf(SchedulerEvent* event) {
  if (!event) return {};
  return UnpackReminderResources(
      event->GetValueDef(InternalField::ReminderResourcesData, core::Variant::Null()));
}

void WriteResourcesData(SchedulerEvent* event, const ReminderResourcesData& data) {
  if (event) event->SetValue(InternalField::ReminderResourcesData, PackReminderResources(data));
}

}  // namespace reminders_detail

namespace remd = reminders_detail;

// Takes effect for managers built afterwards, since a manager creates its two timers in its
// constructor.
void SetReminderTimerFactory(ReminderTimerFactory factory) {
  remd::TimerFactory() = std::move(factory);
}

// Due times.

ReminderDueTimeInfo CalcDueTimeInfo(int32_t minutes) {
  // Turns signed minutes (negative: overdue) into one unit and a whole count, dropping the
  // remainder: 135 gives 2 hours, -90 gives 1 hour overdue. Zero returns the default info at once.
  ReminderDueTimeInfo info;
  if (minutes == 0) return info;
  info.DueKind = minutes < 0 ? ReminderDueTimeKind::dtkOverdue : ReminderDueTimeKind::dtkActual;
  const int32_t a = minutes < 0 ? -minutes : minutes;
  info.Minutes = a;
  if (a < 60) {
    info.Element = ReminderDueTimeElement::dteMinute;
    info.ElementValue = a;
  } else if (a < 1440) {
    info.Element = ReminderDueTimeElement::dteHour;
    info.ElementValue = a / 60;
  } else if (a < 20160) {
    // Days run up to two weeks (20160 minutes), so 10080 minutes reads as 7 days and the week
    // count starts at 2.
    info.Element = ReminderDueTimeElement::dteDay;
    info.ElementValue = a / 1440;
  } else {
    info.Element = ReminderDueTimeElement::dteWeek;
    info.ElementValue = a / 10080;
  }
  return info;
}

String FormatDueTimeText(const ReminderDueTimeInfo& info) {
  if (info.DueKind == ReminderDueTimeKind::dtkNow) return CalendarText(u"sqcDueNow");
  // Indexed by the numeric value of Element, so the order here must match the enumerators: minute,
  // hour, day, week.
  static constexpr const char16_t* kWords[] = {u"sqcSuffixMinute", u"sqcSuffixHour",
                                               u"sqcSuffixDay", u"sqcSuffixWeek"};
  const String word = CalendarText(kWords[static_cast<size_t>(info.Element)]);
  const String plural = info.ElementValue > 1 ? CalendarText(u"sqcPluralEnding") : String();
  const String format =
      CalendarText(info.DueKind == ReminderDueTimeKind::dtkOverdue ? u"sqcOverdue" : u"sqcDueIn");
  return core::Format(format, {core::IntToStr(info.ElementValue), word, plural});
}

// Identities.

ReminderEventID::ReminderEventID(SchedulerEvent& event) : SchedulerControlEventID(event) {
  // Takes a snapshot of the event's values in unique fields; the other columns stay Null.
  // SameEvent compares the snapshot later, so the ID remains usable after the event copy it came
  // from is gone.
  EventType = cal::EventType::etNone;
  CustomSchedulerStorage* storage = event.Storage();
  const int32_t count = storage ? storage->FieldCount() : 0;
  Values.resize(size_t(count), core::Variant::Null());
  for (int32_t i = 0; i < count; ++i)
    if (storage->GetField(i)->IsUnique()) Values[size_t(i)] = event.GetValueByIndex(i);
}

bool ReminderEventID::SameEvent(SchedulerEvent& event) {
  // The base comparison decides first; then each unique field must still hold the value of the
  // snapshot. The loop stops at the shorter of the snapshot and the current field list, so fields
  // added since are not compared.
  if (!SchedulerControlEventID::SameEvent(event)) return false;
  CustomSchedulerStorage* storage = event.Storage();
  if (!storage) return true;
  for (size_t i = 0; i < Values.size() && int32_t(i) < storage->FieldCount(); ++i)
    if (storage->GetField(int32_t(i))->IsUnique() &&
        !core::VariantEquals(event.GetValueByIndex(int32_t(i)), Values[i]))
      return false;
  return true;
}

// Containers.

void SchedulerEventReminders::AddReminder(SchedulerReminder* reminder) {
  Reminders.push_back(reminder);
  reminder->eventReminders_ = this;
}

SchedulerReminder* SchedulerEventReminders::Find(const core::Variant& resourceID,
                                                 double reminderDate) const {
  // Resource and date together identify a reminder within its event, and the date must match
  // exactly. A snoozed reminder has a new date, so it is not found here and counts as a new one.
  for (SchedulerReminder* r : Reminders)
    if (r->reminderDate_ == reminderDate && core::VariantEquals(r->resourceID_, resourceID))
      return r;
  return nullptr;
}

void SchedulerEventReminders::FreeReminderByIndex(size_t index) {
  // Taken out of the list before the delete, so the container never lists a destroyed reminder
  // while the destructor calls back into the manager.
  SchedulerReminder* r = Reminders.at(index);
  Reminders.erase(Reminders.begin() + static_cast<std::ptrdiff_t>(index));
  delete r;
}

void SchedulerEventReminders::FreeReminders() {
  while (!Reminders.empty()) FreeReminderByIndex(Reminders.size() - 1);
}

void SchedulerEventReminders::Invalidate() {
  // Marks the container and its reminders as stale ahead of a rebuild. BindToEvent clears the mark
  // of each reminder that is still wanted, and RemoveInvalidReminders frees those left marked.
  invalid_ = true;
  for (SchedulerReminder* r : Reminders) r->invalid_ = true;
}

void SchedulerEventReminders::RemoveInvalidReminders() {
  // Runs from the end, so an erase does not shift the entries still to be visited.
  for (size_t i = Reminders.size(); i-- > 0;)
    if (Reminders[i]->invalid_) FreeReminderByIndex(i);
}

// The reminder event list.

double ReminderEventsList::ListTimeBias() const {
  return GetDateTimeHelper().TimeZoneBiasDelta(reminders_->TimeZone()) +
         (storage_ ? storage_->TimeBias() : 0);
}

double ReminderEventsList::GetDaylightBias(double date) const {
  if (!reminders_->TimeZoneDaylightSaving()) return 0;
  // The helper's bias is in minutes; the factor turns it into a fraction of a day, as ListTimeBias
  // uses.
  return GetDateTimeHelper().TimeZoneDaylightBias(reminders_->TimeZone(), date) * kOneMinute;
}

// A reminder.

SchedulerReminder::SchedulerReminder(Reminders* owner, SchedulerControlEvent* event)
    : eventID_(event ? event->GetID() : core::Variant::Null()), event_(event), owner_(owner) {}

SchedulerReminder::~SchedulerReminder() {
  // Drops the reminder from the manager's flat item list. During ClearReminders that call returns
  // at once, because the list has been emptied as a whole.
  if (owner_) owner_->RemoveReminder(this);
}

void SchedulerReminder::BindToEvent(SchedulerControlEvent* event) {
  // Attaches a surviving reminder to the event copy of the latest load and clears its stale mark,
  // so the same reminder object lives on across a reload.
  invalid_ = false;
  event_ = event;
  eventID_ = event->GetID();
}

SchedulerEvent* SchedulerReminder::PatternOrSource() {
  if (event_->EventType() == EventType::etOccurrence) return event_->Pattern();
  return event_->Source();
}

double SchedulerReminder::GetOccurrenceDismissDate() {
  // Whole days only: an occurrence starting at 45000.75 is dismissed as day 45000.
  return std::trunc(event_->Start());
}

void SchedulerReminder::DoDismiss() {
  // The application's handler comes first; if it reports the dismiss as handled, nothing is
  // written to the event.
  if (owner_->DoDismissReminder(this)) return;
  // One batch: the writes must not re-query the events (and free this reminder's event)
  // before the dismiss is complete.
  owner_->BeginUpdate();
  try {
    DismissEvent();
  } catch (...) {
    owner_->EndUpdate();
    throw;
  }
  owner_->EndUpdate();
}

void SchedulerReminder::DismissEvent() {
  if (owner_->IsReminderByResourceAvailable() && event_->Shared())
    DismissResourceReminder();
  else
    DismissEventReminder();
}

void SchedulerReminder::DismissEventReminder() {
  const EventType type = event_->EventType();
  // A series has no reminder flag per occurrence to clear in the store, so its pattern records the
  // day up to which it is dismissed. A single event just has its source's flag switched off. In
  // both cases the loaded copy is switched off too.
  if (remd::IsSeriesType(type)) {
    SchedulerEvent* pattern = type == EventType::etPattern ? event_->Source() : event_->Pattern();
    if (pattern) pattern->RecurrenceInfo().SetDismissDate(GetOccurrenceDismissDate());
  } else if (event_->Source()) {
    event_->Source()->SetReminder(false);
  }
  event_->SetReminder(false);
}

void SchedulerReminder::DismissResourceReminder() {
  SchedulerEvent* target = PatternOrSource();
  ReminderResourcesData data = remd::ResourcesDataOf(target);
  ReminderResource* entry = remd::FindEntry(data, resourceID_);
  // No entry for this resource means there is nothing to dismiss, and the event is left as it is.
  if (!entry) return;
  const EventType type = event_->EventType();
  if (type == EventType::etOccurrence || type == EventType::etException) {
    entry->DismissDate = GetOccurrenceDismissDate();
    remd::WriteResourcesData(event_->Pattern(), data);
    event_->SetReminder(false);
    return;
  }
  // With one resource left, dismissing it dismisses the event's reminder as a whole. With two or
  // more, only this resource's entry is removed and the others keep theirs.
  if (data.Resources.size() < 2) {
    DismissEventReminder();
    return;
  }
  // The entry pointer becomes an index by subtracting the start of the array; it is not used after
  // the erase, which invalidates it.
  data.Resources.erase(data.Resources.begin() + (entry - data.Resources.data()));
  remd::WriteResourcesData(event_->Source(), data);
  event_->SetReminder(false);
}

void SchedulerReminder::DoSnooze(double snoozeTime) {
  // The handler gets snoozeTime by reference, so it can change the time and still leave the work
  // to SnoozeEvent, which then uses the changed value.
  if (owner_->DoSnoozeReminder(this, snoozeTime)) return;
  owner_->BeginUpdate();
  try {
    SnoozeEvent(snoozeTime);
  } catch (...) {
    owner_->EndUpdate();
    throw;
  }
  owner_->EndUpdate();
}

void SchedulerReminder::SnoozeEvent(double snoozeTime) {
  auto& helper = GetDateTimeHelper();
  const double now = owner_->GetNow();
  double next;
  // A positive time is a delay from now, at least one minute. Zero or a negative time is relative
  // to the event's start: minus five minutes on a 10:00 event means 9:55. If that moment has
  // passed, the snooze is dropped and nothing is written.
  if (snoozeTime > 0) {
    next = helper.RoundTime(std::max(kOneMinute, snoozeTime) + now);
  } else {
    next = helper.RoundTime(event_->Start() + snoozeTime);
    if (now >= next) return;
  }
  if (owner_->IsReminderByResourceAvailable() && event_->Shared()) {
    SnoozeResourceReminder(next);
    return;
  }
  const EventType type = event_->EventType();
  if (type == EventType::etNone || type == EventType::etCustom) {
    if (event_->Source()) event_->Source()->SetReminderDate(next);
  } else if (SchedulerEvent* pattern =
                 type == EventType::etPattern ? event_->Source() : event_->Pattern()) {
    // The new date and the dismiss date are changed within one edit and posted together. The
    // dismiss date lands one minute before midnight of the new day, so that day itself does not
    // count as dismissed.
    pattern->BeginEditing();
    try {
      pattern->SetReminderDate(next);
      pattern->RecurrenceInfo().SetDismissDate(std::trunc(next) - kOneMinute);
    } catch (...) {
      pattern->EndEditing();
      throw;
    }
    pattern->EndEditing();
    pattern->Post();
  }
  event_->SetReminderDate(next);
}

void SchedulerReminder::SnoozeResourceReminder(double newDate) {
  const EventType type = event_->EventType();
  const bool plain = type == EventType::etNone || type == EventType::etCustom;
  SchedulerEvent* target = plain ? event_->Source() : event_->Pattern();
  ReminderResourcesData data = remd::ResourcesDataOf(target);
  ReminderResource* entry = remd::FindEntry(data, resourceID_);
  if (!entry) return;
  // The entry belongs to a local copy of the data, so both changes take effect with the write
  // below. The dismiss date must stay under the day of the new reminder: 45010.4 gives about
  // 45009.9993, which passes the "DismissDate < today" test in ReminderPairs on day 45010.
  entry->ReminderDate = newDate;
  entry->DismissDate = std::trunc(newDate) - kOneMinute;
  remd::WriteResourcesData(target, data);
  event_->SetReminderDate(newDate);
}

// The manager.

Reminders::Reminders(CustomSchedulerStorage* storage) : events_(this), storage_(storage) {
  // The timers must exist before ActivateReminders, which uses them without a null check. The
  // one-second intervals are only a start: RestartTimer sets a new one after each update.
  updateEventsTimer_ = remd::CreateTimer();
  updateRemindersTimer_ = remd::CreateTimer();
  updateEventsTimer_->SetInterval(1000);
  updateRemindersTimer_->SetInterval(1000);
  updateEventsTimer_->OnTimer = [this] { Refresh(); };
  updateRemindersTimer_->OnTimer = [this] { UpdateReminders(); };
  regionalToken_ = platform::text::RegionalSettingsChanged().Add([this] { Refresh(); });
  // Set directly rather than through SetActive, which would also notify the storage. It must
  // precede ActivateReminders, because Refresh and RestartTimer do nothing while inactive.
  active_ = true;
  ActivateReminders();
}

Reminders::~Reminders() {
  // The callbacks capture this, so the subscription and the timers go first. The window pointer is
  // cleared before Close, so a ReminderWindowDestroyed call made while closing finds nothing to
  // reset. Reminders go before the event copies they point to.
  platform::text::RegionalSettingsChanged().Remove(regionalToken_);
  StopTimers();
  updateEventsTimer_.reset();
  updateRemindersTimer_.reset();
  if (reminderWindow_) {
    IReminderWindow* window = reminderWindow_;
    reminderWindow_ = nullptr;
    window->Close();
  }
  ClearReminders();
  events_.DestroyItems();
}

void Reminders::Assign(const Reminders& source) {
  // Options whose change needs a refresh or a new layout go through their setters, which do
  // nothing when the value is the same. The time zone and the event handlers are not copied.
  SetActive(source.active_);
  defaultReminder_ = source.defaultReminder_;
  defaultMinutesBeforeStart_ = source.defaultMinutesBeforeStart_;
  SetReminderByResource(source.reminderByResource_);
  SetShowResourcesInReminderWindow(source.showResourcesInReminderWindow_);
  useReminderWindow_ = source.useReminderWindow_;
}

void Reminders::SetActive(bool v) {
  if (v == active_) return;
  // The flag changes before the work, since ActivateReminders ends in a Refresh that checks it.
  active_ = v;
  if (v)
    ActivateReminders();
  else
    DeactivateReminders();
  if (storage_) storage_->NotifyChanged();
}

void Reminders::ActivateReminders() {
  updateEventsTimer_->SetEnabled(true);
  updateRemindersTimer_->SetEnabled(true);
  Refresh();
}

void Reminders::DeactivateReminders() {
  // Timers stop first, so no tick rebuilds what is being torn down; the reminders are freed before
  // the event copies they refer to.
  StopTimers();
  HideReminderWindow();
  ClearReminders();
  events_.DestroyItems();
}

void Reminders::ClearReminders() {
  // The containers own the reminders; the item list only lists them.
  clearingItems_ = true;
  // Freeing the containers destroys their reminders, and each destructor calls RemoveReminder. The
  // flag makes those calls return immediately instead of searching the list. The index holds raw
  // container pointers, so it is marked out of date before the containers go.
  try {
    items_.clear();
    containerIndexValid_ = false;
    eventRemindersList_.clear();
  } catch (...) {
    clearingItems_ = false;
    throw;
  }
  clearingItems_ = false;
}

void Reminders::RemoveReminder(SchedulerReminder* reminder) {
  if (clearingItems_) return;
  auto it = std::find(items_.begin(), items_.end(), reminder);
  if (it != items_.end()) items_.erase(it);
}

void Reminders::SetReminderByResource(bool v) {
  if (v == reminderByResource_) return;
  reminderByResource_ = v;
  Refresh();
  if (IsReminderWindowShown()) reminderWindow_->RefreshLayout();
}

void Reminders::SetShowResourcesInReminderWindow(bool v) {
  if (v == showResourcesInReminderWindow_) return;
  showResourcesInReminderWindow_ = v;
  if (IsReminderWindowShown()) reminderWindow_->RefreshLayout();
}

int32_t Reminders::TimeZone() const {
  // A stored index outside the helper's table reads as -1, so callers never pass on an index past
  // its end.
  return timeZone_ >= 0 && timeZone_ < GetDateTimeHelper().TimeZoneCount() ? timeZone_ : -1;
}

void Reminders::SetTimeZone(int32_t v) {
  // Clamped to -1 up to the last zone: with five zones, 9 becomes 4 and -7 becomes -1.
  timeZone_ = std::max(std::min(v, GetDateTimeHelper().TimeZoneCount() - 1), -1);
  if (storage_) storage_->FullRefresh();
}

SchedulerReminder* Reminders::Items(int32_t index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)] : nullptr;
}

void Reminders::BeginUpdate() {
  // Calls nest, and only the outermost pair reaches the storage. While the count is above zero,
  // IsLocked holds back event reloads and window updates.
  if (++lockCount_ == 1 && storage_) storage_->BeginUpdate();
}

void Reminders::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count cannot go below zero.
  if (lockCount_ == 0) return;
  // Lowered first, so the rebuild the storage runs at the end of its batch is not blocked.
  if (--lockCount_ == 0 && storage_) storage_->EndUpdate();
}

void Reminders::DismissAll() {
  if (items_.empty()) return;
  BeginUpdate();
  try {
    // Walks from the end and checks the index again at each step, because a handler or a dismiss
    // may shorten the list meanwhile. The batch postpones the storage's refresh until the last
    // reminder is done.
    for (size_t i = items_.size(); i-- > 0;)
      if (i < items_.size()) items_[i]->Dismiss();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void Reminders::SnoozeAll(double snoozeTime) {
  if (items_.empty()) return;
  BeginUpdate();
  try {
    // Same walk as in DismissAll: the list may shrink during a step, so an index past its end is
    // skipped.
    for (size_t i = items_.size(); i-- > 0;)
      if (i < items_.size()) items_[i]->Snooze(snoozeTime);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String Reminders::GetEventDueTimeText(SchedulerReminder* reminder, double time) {
  // Days to the start times 1440 gives minutes: positive before the start, negative once it has
  // passed. The handler runs last and can replace the finished text.
  const double minutes = (reminder->Event()->Start() - time) * 1440;
  // Exact minutes stored as binary fractions must not lose one.
  const auto m = static_cast<int32_t>(std::trunc(minutes + (minutes >= 0 ? 1e-6 : -1e-6)));
  const ReminderDueTimeInfo info = CalcDueTimeInfo(m);
  String text = FormatDueTimeText(info);
  if (OnGetEventDueTimeText) OnGetEventDueTimeText(this, reminder, info, text);
  return text;
}

String Reminders::GetReminderWindowCaption() {
  String caption = Count() == 1
                       ? CalendarText(u"sqcOneReminder")
                       : core::Format(CalendarText(u"sqcReminders"), {core::IntToStr(Count())});
  DoGetReminderWindowCaption(caption);
  return caption;
}

bool Reminders::StorageAllowsRefresh() const {
  return storage_ && !storage_->IsBusy() && !storage_->IsLocked();
}

bool Reminders::IsLocked() const {
  // The manager's own count covers its batches and a running RebuildReminders; the rest depends on
  // the storage being present, idle and unlocked. Without a storage the manager counts as locked
  // for good.
  return lockCount_ >= 1 || !StorageAllowsRefresh();
}

bool Reminders::IsReminderByResourceAvailable() const {
  return reminderByResource_ && storage_ && storage_->IsReminderByResourceAvailable();
}

bool Reminders::IsReminderValid(SchedulerReminder* reminder) {
  // The pointer is looked up before it is used, so one whose reminder has been freed and unlisted
  // is not dereferenced. The event must also still be in the loaded list.
  return std::find(items_.begin(), items_.end(), reminder) != items_.end() &&
         events_.FindEventByID(reminder->EventID()) != nullptr;
}

bool Reminders::IsReminderWindowShown() const {
  return reminderWindow_ && !reminderWindow_->IsDestroying() && reminderWindow_->IsShowing();
}

double Reminders::GetNow() {
  // Clock replaces the system time when set. The daylight bias is looked up for the time already
  // moved into the target zone, then added in minutes.
  const double local = Clock ? Clock() : core::DateTimeNow();
  auto& helper = GetDateTimeHelper();
  double now = local + helper.TimeZoneBiasDelta(TimeZone());
  if (timeZoneDaylightSaving_) now += helper.TimeZoneDaylightBias(TimeZone(), now) * kOneMinute;
  return now;
}

void Reminders::RestartTimer(IReminderTimer& timer, double delay) {
  if (!active_) return;
  // The delay is in days and 86400000 is the milliseconds in one, so half a minute becomes about
  // 30000. Switching the timer off and on makes the wait start afresh.
  timer.SetEnabled(false);
  timer.SetInterval(static_cast<int>(std::trunc(delay * 86400000.0)));
  timer.SetEnabled(true);
}

void Reminders::StopTimers() {
  if (updateEventsTimer_) updateEventsTimer_->SetEnabled(false);
  if (updateRemindersTimer_) updateRemindersTimer_->SetEnabled(false);
}

double Reminders::GetNextEventsUpdateTime(bool locked, double now) {
  // The events are loaded up to the next midnight, so the next load is due then: at 45000.6 that
  // is 45001. If locked, it is tried again after a second.
  return locked ? now + remd::kSecond : std::trunc(now) + 1;
}

double Reminders::GetEarliestReminderDate(SchedulerEvent* event, double now) {
  // Where reminders are not kept per resource, or the event has no resource entries, its own
  // reminder date is used.
  if (!IsReminderByResourceAvailable() || !event->Shared()) return event->ReminderDate();
  const ReminderResourcesData data = remd::ResourcesDataOf(event);
  if (data.Resources.empty()) return event->ReminderDate();
  double d = data.Resources[0].ReminderDate;
  for (size_t i = 1; i < data.Resources.size(); ++i) {
    const double date = data.Resources[i].ReminderDate;
    if (date > now && date < d) d = date;
  }
  return d;
}

double Reminders::GetNextRemindersUpdateTime(bool locked, double now) {
  if (locked) return now + remd::kSecond;
  // The wait is the time to the nearest reminder ahead, held between 1 and 30 seconds: one due in
  // 12 seconds gives 12, one in five minutes gives 30, one in 0.2 seconds gives 1. Dates already
  // reached do not shorten it.
  double next = now + 30 * remd::kSecond;
  for (SchedulerEvent* e : events_.Items()) {
    auto* copy = static_cast<SchedulerControlEvent*>(e);
    SchedulerEvent* source = copy->Source() ? copy->Source() : copy;
    const double d = GetEarliestReminderDate(source, now);
    if (d > now) next = std::min(next, d);
  }
  return std::max(now + remd::kSecond, next);
}

void Reminders::Refresh() {
  // UpdateReminders follows only if the events were really loaded. If the manager is locked, the
  // events timer has been set to try again in a second.
  if (active_ && UpdateReminderEvents()) UpdateReminders();
}

bool Reminders::UpdateReminderEvents() {
  const bool locked = IsLocked();
  const double now = GetNow();
  const double next = GetNextEventsUpdateTime(locked, now);
  if (!locked) {
    // The selection is saved before the rebuild changes the list; the flag tells
    // UpdateReminderWindow to restore it.
    if (IsReminderWindowShown()) {
      reminderWindow_->SaveSelection();
      needRestoreSelection_ = true;
    }
    // Marked stale before the load, since the reminders point at the previous event copies. The
    // rebuild binds those still due to the new copies and drops the containers that stay invalid.
    for (auto& container : eventRemindersList_) container->Invalidate();
    storage_->GetReminderEvents(events_, std::trunc(next));
    RebuildReminders();
  }
  RestartTimer(*updateEventsTimer_, next - now);
  return !locked;
}

void Reminders::UpdateReminders() {
  const double now = GetNow();
  const bool locked = IsLocked();
  // Existing reminders are not invalidated here: the events are the ones already loaded, and the
  // pass looks for reminders that have become due since. The timer is restarted even when locked,
  // so the polling goes on.
  const double next = GetNextRemindersUpdateTime(locked, now);
  if (StorageAllowsRefresh()) RebuildReminders();
  UpdateReminderWindow();
  RestartTimer(*updateRemindersTimer_, next - now);
}

void Reminders::RebuildReminders() {
  // Raises the count without opening a storage batch: handlers called during the rebuild find the
  // manager locked and cannot start another load. It is lowered on the exception path too, or the
  // manager would stay locked.
  ++lockCount_;
  try {
    for (int32_t p = events_.Count() - 1; p >= 0; --p) {
      auto* e = events_.ControlEvent(p);
      // SelectOccurrenceReminder handles the whole run of a series and moves p to the run's lowest
      // index, so the loop goes on with the entry before it.
      if (e->EventType() == EventType::etOccurrence)
        SelectOccurrenceReminder(p);
      else
        CheckEventReminders(e);
    }
    for (size_t i = eventRemindersList_.size(); i-- > 0;)
      if (!eventRemindersList_[i]->IsValid()) {
        // The index holds raw pointers to containers, so it is marked for rebuilding before one is
        // erased.
        containerIndexValid_ = false;
        eventRemindersList_.erase(eventRemindersList_.begin() + static_cast<std::ptrdiff_t>(i));
      }
  } catch (...) {
    --lockCount_;
    throw;
  }
  --lockCount_;
}

void Reminders::SelectOccurrenceReminder(int32_t& position) {
  SchedulerEvent* pattern = events_.ControlEvent(position)->Pattern();
  const double now = GetNow();
  const double today = std::trunc(now);
  SchedulerControlEvent* chosen = nullptr;
  bool picked = false;
  // Walks down the neighbouring entries of one pattern, so a series must stand together in the
  // list. At most one occurrence is chosen, so a daily event does not raise a reminder for each
  // missed day. Today's occurrence wins; otherwise a later one whose lead time has begun, the last
  // such one met; otherwise the first one met from an earlier day.
  int32_t q = position;
  for (; q >= 0; --q) {
    SchedulerControlEvent* e = events_.ControlEvent(q);
    if (!e->IsRecurring() || e->Pattern() != pattern) break;
    const EventType type = e->EventType();
    if (type == EventType::etException || !(e->ReminderDate() < now)) continue;
    if (type != EventType::etOccurrence) {
      CheckEventReminders(e);
      continue;
    }
    // Once the choice is final, the walk still runs to the end of the series so that the position
    // below is right.
    if (picked) continue;
    const double day = std::trunc(e->Start());
    if (day > today) {
      if (now > e->Start() - e->ReminderMinutesBeforeStart() * kOneMinute) chosen = e;
    } else if (day == today) {
      chosen = e;
      picked = true;
    } else {
      if (!chosen) chosen = e;
      picked = true;
    }
  }
  // q stopped one below the run: for entries 4 to 7 it is 3, so the position becomes 4 and the
  // caller's decrement leads to 3. If nothing was chosen, the null passed on is ignored.
  position = q + 1;
  CheckEventReminders(chosen);
}

SchedulerEventReminders* Reminders::FindForEvent(SchedulerControlEvent* event) {
  // Only a container with the event's ID can be the same event: an index by ID keeps a
  // rebuild over many due events linear.
  if (!containerIndexValid_) {
    containerIndex_.clear();
    for (auto& container : eventRemindersList_)
      containerIndex_[core::VariantToText(container->EventID.ID)].push_back(container.get());
    containerIndexValid_ = true;
  }
  // The text of the ID only narrows the search; SameEvent makes the decision, so several events
  // under one key are kept apart.
  auto it = containerIndex_.find(core::VariantToText(event->GetID()));
  if (it == containerIndex_.end()) return nullptr;
  for (SchedulerEventReminders* container : it->second)
    if (container->EventID.SameEvent(*event)) return container;
  return nullptr;
}

void Reminders::CheckEventReminders(SchedulerControlEvent* event) {
  if (!event) return;
  if (SchedulerEventReminders* container = FindForEvent(event))
    UpdateEventReminders(container, event);
  else
    AddEventReminders(event);
}

std::vector<Reminders::Pair> Reminders::ReminderPairs(SchedulerControlEvent* event) {
  std::vector<Pair> pairs;
  // Gives one pair per resource entry for a shared event, otherwise a single pair from the event
  // itself. Occurrences read the entries of their pattern and leave out those dismissed today or
  // later: an entry dismissed on day 45000 is hidden that day and returns on 45001.
  if (IsReminderByResourceAvailable() && event->Shared()) {
    const bool occurrence = event->EventType() == EventType::etOccurrence;
    const ReminderResourcesData data =
        remd::ResourcesDataOf(occurrence ? event->Pattern() : static_cast<SchedulerEvent*>(event));
    const double today = std::trunc(GetNow());
    for (const auto& entry : data.Resources)
      if (!occurrence || entry.DismissDate < today)
        pairs.push_back({entry.ResourceID, entry.ReminderDate});
    return pairs;
  }
  pairs.push_back({event->ResourceID(), event->ReminderDate()});
  return pairs;
}

void Reminders::AddEventReminders(SchedulerControlEvent* event) {
  // Starts as null and is filled by the first reminder really created, so an event with nothing
  // due leaves no empty container; later pairs join the same one.
  SchedulerEventReminders* container = nullptr;
  for (const Pair& pair : ReminderPairs(event))
    CreateReminderIfDue(event, pair.ResourceID, container, pair.Date);
}

void Reminders::UpdateEventReminders(SchedulerEventReminders* container,
                                     SchedulerControlEvent* event) {
  for (const Pair& pair : ReminderPairs(event)) {
    if (SchedulerReminder* r = container->Find(pair.ResourceID, pair.Date)) {
      // A known reminder is bound again rather than recreated, so the alert handler is not called
      // twice for it. If its time is not reached, for example after the event moved, it is not
      // bound and keeps any stale mark.
      if (IsReminderTimeReached(event, pair.Date)) r->BindToEvent(event);
    } else {
      CreateReminderIfDue(event, pair.ResourceID, container, pair.Date);
    }
  }
  container->Validate();
}

void Reminders::CreateReminderIfDue(SchedulerControlEvent* event, const core::Variant& resourceID,
                                    SchedulerEventReminders*& container, double date) {
  if (IsReminderTimeReached(event, date)) CreateReminder(event, resourceID, container, date);
}

void Reminders::CreateReminder(SchedulerControlEvent* event, const core::Variant& resourceID,
                               SchedulerEventReminders*& container, double date) {
  SchedulerReminder* reminder = GetReminderClass(event);
  reminder->reminderDate_ = date;
  reminder->resourceID_ = resourceID;
  // The handler sees the reminder before it is listed anywhere. If it handles the alert, or the
  // event's reminder is off, the object is deleted here, as no container owns it yet.
  if (DoAlertReminder(reminder) || !event->Reminder()) {
    delete reminder;
    return;
  }
  items_.push_back(reminder);
  if (!container) {
    // The container takes ownership of the reminder, while items_ only lists it. A new container
    // is also entered in a valid index, or FindForEvent would miss it and a second one would be
    // created for the same event.
    eventRemindersList_.push_back(std::make_unique<SchedulerEventReminders>(*event));
    container = eventRemindersList_.back().get();
    if (containerIndexValid_)
      containerIndex_[core::VariantToText(container->EventID.ID)].push_back(container);
  }
  container->AddReminder(reminder);
  needShowWindow_ = useReminderWindow_;
}

bool Reminders::IsReminderTimeReached(SchedulerEvent* event, double reminderDate) {
  const double now = GetNow();
  if (now < reminderDate) return false;
  // The date can come from the pattern and be long past, so an occurrence starting today must also
  // have entered its own lead time: for 15:00 with 15 minutes, 14:00 is too early and 14:45 is
  // reached.
  if (event->EventType() == EventType::etOccurrence &&
      std::trunc(event->Start()) == std::trunc(now) &&
      now < event->Start() - event->ReminderMinutesBeforeStart() * kOneMinute)
    return false;
  return true;
}

SchedulerReminder* Reminders::GetReminderClass(SchedulerControlEvent* event) {
  // The caller owns the new object until it hands it to a container.
  return new SchedulerReminder(this, event);
}

bool Reminders::DoAlertReminder(SchedulerReminder* reminder) {
  bool handled = false;
  if (OnAlertReminder) OnAlertReminder(this, reminder, handled);
  return handled;
}

bool Reminders::DoDismissReminder(SchedulerReminder* reminder) {
  bool handled = false;
  if (OnDismissReminder) OnDismissReminder(this, reminder, handled);
  return handled;
}

bool Reminders::DoSnoozeReminder(SchedulerReminder* reminder, double& snoozeTime) {
  bool handled = false;
  if (OnSnoozeReminder) OnSnoozeReminder(this, reminder, snoozeTime, handled);
  return handled;
}

void Reminders::DoGetReminderWindowCaption(String& caption) {
  if (OnGetReminderWindowCaption) OnGetReminderWindowCaption(this, caption);
}

void Reminders::DoOpenEvent(SchedulerControlEvent* event) {
  if (OnOpenEvent) OnOpenEvent(this, event);
}

void Reminders::DoShowReminderWindow() {
  if (OnShowReminderWindow) OnShowReminderWindow(this);
}

void Reminders::DoHideReminderWindow() {
  if (OnHideReminderWindow) OnHideReminderWindow(this);
}

IReminderWindow* Reminders::CreateReminderWindow() {
  return ReminderWindowFactory ? ReminderWindowFactory(this) : nullptr;
}

void Reminders::UpdateReminderWindow() {
  if (IsLocked() || updatingReminderList_) return;
  // Guards against re-entry: ShowReminderWindow calls this method unless the flag is set. Both
  // flags are reset on the exception path as well, so one failure does not block later updates.
  updatingReminderList_ = true;
  bool restore = needRestoreSelection_;
  needRestoreSelection_ = false;
  try {
    if (IsReminderWindowShown()) {
      if (!HasReminders()) {
        HideReminderWindow();
      } else {
        // New reminders arrived without a reload having saved the selection, so it is saved now,
        // before the restore below.
        if (needShowWindow_ && !restore) {
          reminderWindow_->SaveSelection();
          restore = true;
        }
        if (restore) reminderWindow_->RestoreSelection();
        reminderWindow_->Flash();
      }
    } else if (needShowWindow_ && HasReminders() && !IsLocked()) {
      ShowReminderWindow();
    }
  } catch (...) {
    needShowWindow_ = false;
    updatingReminderList_ = false;
    throw;
  }
  needShowWindow_ = false;
  updatingReminderList_ = false;
}

void Reminders::ShowReminderWindow() {
  // Read before anything changes, so that the show handler runs only when the window was not
  // visible. Without a factory, or if it returns null, no window is shown.
  const bool visible = IsReminderWindowShown();
  if (!reminderWindow_) reminderWindow_ = CreateReminderWindow();
  if (!reminderWindow_) return;
  if (!updatingReminderList_) UpdateReminderWindow();
  reminderWindow_->RestoreSelection();
  reminderWindow_->Show(!visible);
  reminderWindow_->Flash();
  if (!visible) DoShowReminderWindow();
}

void Reminders::HideReminderWindow() {
  if (!IsReminderWindowShown()) return;
  reminderWindow_->Close();
  DoHideReminderWindow();
}

void Reminders::ReminderWindowDestroyed(IReminderWindow* window) {
  // Only the current window clears the pointer; a report from any other window changes nothing.
  if (window == reminderWindow_) reminderWindow_ = nullptr;
}

void Reminders::RemoveDeletedEvent(SchedulerEvent* event) {
  if (!storage_ || storage_->IsDestroying()) return;
  bool removed = false;
  auto& items = events_.Items();
  // Drops the loaded copies made from this event; the source pointer is only compared. The walk
  // runs backwards because entries are erased, and the reminders are rebuilt only if a copy was
  // removed.
  for (size_t i = items.size(); i-- > 0;) {
    auto* copy = static_cast<SchedulerControlEvent*>(items[i]);
    if (copy->Source() != event) continue;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    delete copy;
    removed = true;
  }
  if (removed) RebuildRemindersNow();
}

void Reminders::RebuildRemindersNow() {
  if (storage_->IsLocked()) return;
  // Works on the events already loaded, without asking the storage for them again. The storage
  // batch spans the rebuild and is closed on failure too. The caller must have checked that
  // storage_ is set.
  for (auto& container : eventRemindersList_) container->Invalidate();
  storage_->BeginUpdate();
  try {
    needShowWindow_ = false;
    RebuildReminders();
  } catch (...) {
    storage_->EndUpdate();
    throw;
  }
  storage_->EndUpdate();
}

}  // namespace qv::cal
