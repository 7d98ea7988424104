// Calendar elements, the day lookup with its index of dated week days, the built-in
// calendars and the calendar queries.
#include "project/model/calendars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "core/date_time.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/resource_strings.h"
#include "project/model/utils.h"

namespace qv::prj {

namespace {

// Ten years: a walk that meets no working time for this long gives up.
constexpr double kCalendarWalkLimitDays = 3653;

// Day type of a date: Sunday 1 to Saturday 7.
int CalendarDayTypeOf(double date) {
  // Adding 1 to the zero-based day matches the day type numbers, which leaves slot 0 of the
  // index's Undated array for no real day.
  return 1 + core::DayOfWeek(date);
}

// Dates the day lookup reads as days of the week; outside them no week day matches.
bool CalendarDateInRange(double date) {
  // NaN fails both comparisons and so counts as out of range, which keeps it away from the
  // day-of-week computation.
  return date >= kFirstDate && date < 1.0e9;
}

// Converts days to whole milliseconds, so 0.5 becomes 43200000. Results are clamped to plus or
// minus 9.0e15, a size that double and int64_t both hold exactly.
int64_t CalendarToMs(double value) {
  constexpr double kLimit = 9.0e15;
  const double scaled = value * 86400000.0;
  // Written as a negated comparison so that NaN lands here as well and never reaches llround,
  // whose result for it is unspecified.
  if (!(scaled > -kLimit)) return static_cast<int64_t>(-kLimit);
  if (!(scaled < kLimit)) return static_cast<int64_t>(kLimit);
  return std::llround(scaled);
}

// Three-way comparison to the millisecond.
int CalendarCompareMs(double a, double b) {
  // Rounding first makes times that differ only by floating-point noise compare as equal, which
  // the walks need at the edges of work periods.
  const int64_t x = CalendarToMs(a);
  const int64_t y = CalendarToMs(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// The calendars met while following base calendars, so a chain that leads back to a
// calendar already met ends there. Chains are short; the first few live inline.
class CalendarChain {
 public:
  // The starting calendar counts as met, so a chain that returns to it ends too.
  explicit CalendarChain(const GanttControlCalendar* start) { Add(start); }

  // The base calendar of `calendar`, or null when it has none or it was met already.
  const GanttControlCalendar* Next(const GanttControlCalendar* calendar) {
    const GanttControlCalendar* base = calendar->BaseCalendar();
    // With A based on B and B based on A, a chain begun at A gives B and then null.
    if (!base || Contains(base)) return nullptr;
    Add(base);
    return base;
  }

 private:
  bool Contains(const GanttControlCalendar* calendar) const {
    // Only the filled slots are compared; the rest hold null.
    for (size_t i = 0; i < inlineCount_; ++i)
      if (inline_[i] == calendar) return true;
    return std::find(more_.begin(), more_.end(), calendar) != more_.end();
  }
  void Add(const GanttControlCalendar* calendar) {
    if (inlineCount_ < inline_.size())
      inline_[inlineCount_++] = calendar;
    else
      more_.push_back(calendar);
  }

  std::array<const GanttControlCalendar*, 8> inline_{};
  size_t inlineCount_ = 0;
  // Stays empty, and so allocates nothing, until a ninth calendar is met.
  std::vector<const GanttControlCalendar*> more_;
};

// A work time's end as the end of a day's work reads it: 0 is midnight at the end.
double CalendarDayEnd(double toTime) {
  return toTime == 0 ? 1.0 : toTime;
}

}  // namespace

// Working times

void GanttControlCalendarWeekDayWorkTime::Unsort() {
  // The cast gives null when the work time is not in such a list, and then there is no flag to
  // drop.
  if (auto* list = dynamic_cast<GanttControlCalendarWeekDayWorkTimes*>(Owner()))
    list->isSorted_ = false;
}

void GanttControlCalendarWeekDayWorkTime::SetFromTime(double value) {
  if (fromTime_ == value) return;
  // The flag is dropped before the value changes, so anything that runs in response to the change
  // finds the list marked unsorted.
  Unsort();
  SetPlain(fromTime_, value);
}

void GanttControlCalendarWeekDayWorkTime::SetToTime(double value) {
  if (toTime_ == value) return;
  Unsort();
  SetPlain(toTime_, value);
}

void GanttControlCalendarWeekDayWorkTime::DoReset() {
  GanttControlModelElementListItem::DoReset();
  // The times below are written directly and not through the setters, so the list has to be told
  // here that its order may be gone.
  Unsort();
  fromTime_ = 0;
  // A reset work time covers the whole day, from 0 to 1.0.
  toTime_ = 1.0;
}

void GanttControlCalendarWeekDayWorkTime::AssignContent(const GanttControlPersistent& source) {
  if (const auto* time = dynamic_cast<const GanttControlCalendarWeekDayWorkTime*>(&source)) {
    // Copying through the setters leaves the list's sorted flag alone when both times are already
    // equal.
    SetFromTime(time->fromTime_);
    SetToTime(time->toTime_);
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem>
GanttControlCalendarWeekDayWorkTimes::CreateItem() {
  return CreateObject<GanttControlCalendarWeekDayWorkTime>(this);
}

void GanttControlCalendarWeekDayWorkTimes::Clear() {
  isSorted_ = false;
  GanttControlElementCustomOwnedList::Clear();
}

void GanttControlCalendarWeekDayWorkTimes::Move(Item* item, int32_t newIndex) {
  // An explicit move may break the order by start time, so the next Sort must do its work again.
  isSorted_ = false;
  GanttControlElementCustomOwnedList::Move(item, newIndex);
}

void GanttControlCalendarWeekDayWorkTimes::Sort() {
  // Queries call Sort freely before reading by position; this exit makes repeated calls cheap and
  // keeps them from notifying again.
  if (isSorted_) return;
  // Ordered by FromTime counted in 0.1 ms steps, so times closer than that are equal and
  // the order stays a strict weak ordering.
  GanttControlModelElementList::Sort([](const Item* a, const Item* b) {
    const auto key = [](const Item* item) {
      return std::llround(
          static_cast<const GanttControlCalendarWeekDayWorkTime*>(item)->FromTime() / kTolerance);
    };
    return key(a) < key(b);
  });
  // Marked before notifying, so a handler that queries the calendar finds it sorted.
  isSorted_ = true;
  Changed();
}

void GanttControlCalendarWeekDayWorkTimes::ItemChanged(Item* item) {
  // A named item may have a new start time, so the order is no longer certain; a call without an
  // item leaves the flag as it is.
  if (item) isSorted_ = false;
  GanttControlElementCustomOwnedList::ItemChanged(item);
}

void GanttControlCalendarWeekDayWorkTimes::DoListChanged(Item* item,
                                                         CollectionNotification action) {
  isSorted_ = false;
  GanttControlElementCustomOwnedList::DoListChanged(item, action);
}

// Week days

GanttControlCalendarWeekDay::GanttControlCalendarWeekDay(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      workTimes_(CreateObject<GanttControlCalendarWeekDayWorkTimes>(this)) {}

GanttControlCalendarWeekDay::~GanttControlCalendarWeekDay() = default;

void GanttControlCalendarWeekDay::SetDayType(GanttControlWeekDayType value) {
  SetAssigned(assignedValues_, GanttCalendarWeekDayAssignedValue::DayType, dayType_, value);
}

void GanttControlCalendarWeekDay::SetWorkday(bool value) {
  SetAssigned(assignedValues_, GanttCalendarWeekDayAssignedValue::Workday, workday_, value);
}

GanttControlTimePeriod* GanttControlCalendarWeekDay::CreateTimePeriod() {
  if (!timePeriod_) {
    // The period is created with this week day as its owner, and the change is reported only on
    // creation, so asking again for an existing period has no side effect.
    timePeriod_ = CreateObject<GanttControlTimePeriod>(this);
    Changed();
  }
  return timePeriod_.get();
}

void GanttControlCalendarWeekDay::DestroyTimePeriod() {
  if (!timePeriod_) return;
  // Released before the notification, so a handler already sees a week day without a period.
  timePeriod_.reset();
  Changed();
}

// Null removes the period. Otherwise the contents are copied into this week day's own period
// object, so the caller keeps ownership of the argument.
void GanttControlCalendarWeekDay::SetTimePeriod(const GanttControlTimePeriod* value) {
  if (!value) {
    DestroyTimePeriod();
    return;
  }
  // The week day's own period was passed in, so there is nothing to copy.
  if (value == timePeriod_.get()) return;
  CreateTimePeriod()->Assign(value);
}

void GanttControlCalendarWeekDay::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
  // Released directly and not through DestroyTimePeriod, so this step sends no change notification
  // of its own.
  timePeriod_.reset();
  workTimes_->Reset();
}

void GanttControlCalendarWeekDay::AssignContent(const GanttControlPersistent& source) {
  if (const auto* day = dynamic_cast<const GanttControlCalendarWeekDay*>(&source)) {
    SetDayType(day->dayType_);
    SetWorkday(day->workday_);
    SetTimePeriod(day->timePeriod_.get());
    workTimes_->Assign(day->workTimes_.get());
    // Comes after the setters, which work on the same set: a day type or workday flag that was
    // unassigned in the source must end up unassigned here too.
    assignedValues_ = day->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

// The day lookup's index. The last matching week day wins; week days without a period
// are found by day type, week days with one through the stretches between the periods'
// ends, each stretch knowing the last week day of each day type that covers it.
struct GanttControlCalendarWeekDays::DayIndex {
  // The model generation the index was built for; a different current generation makes Index
  // rebuild it.
  uint64_t Generation = 0;
  std::array<int32_t, 8> Undated{};  // by day type 1..7
  // Position of the first working week day that has a day type, or -1. GetDay uses it when part of
  // a non-working day is asked for.
  int32_t DefaultPattern = -1;
  // Every distinct start and end of the usable periods, ascending. It is empty when no week day
  // has a usable period.
  std::vector<double> Bounds;
  std::vector<std::array<int32_t, 7>> Covering;  // stretch [Bounds[i], Bounds[i + 1])

  // Returns the list position of the week day that applies, or -1. The binary search keeps the
  // cost low even with many dated week days.
  int32_t Find(double date, int dayType) const {
    int32_t winner = Undated[static_cast<size_t>(dayType)];
    // The first bound after the date closes its stretch. With bounds 10, 20, 30, date 20 falls in
    // stretch 1, while 30 lies past the last stretch and only undated week days can match.
    const auto next = std::upper_bound(Bounds.begin(), Bounds.end(), date);
    if (next != Bounds.begin() && next != Bounds.end()) {
      const auto stretch = static_cast<size_t>(next - Bounds.begin() - 1);
      // The higher position wins, dated or not: an undated match at 4 beats a dated one at 2. The
      // -1 for no match loses to any position.
      winner = std::max(winner, Covering[stretch][static_cast<size_t>(dayType) - 1]);
    }
    return winner;
  }
};

GanttControlCalendarWeekDays::GanttControlCalendarWeekDays(GanttControlModelElement* owner)
    : GanttControlElementCustomOwnedList(owner) {}

GanttControlCalendarWeekDays::~GanttControlCalendarWeekDays() = default;

std::unique_ptr<GanttControlModelElementListItem> GanttControlCalendarWeekDays::CreateItem() {
  return CreateObject<GanttControlCalendarWeekDay>(this);
}

// Returns the lookup index, rebuilding it when the model has changed since the last build. A
// rebuild replaces the object, so callers must not hold the reference across a change to the
// model.
const GanttControlCalendarWeekDays::DayIndex& GanttControlCalendarWeekDays::Index() const {
  if (index_ && index_->Generation == ModelGeneration()) return *index_;
  // Sorting may notify (and so move the generation on): sort first, then read it.
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->WorkTimes()->Sort();
  auto index = std::make_unique<DayIndex>();
  index->Generation = ModelGeneration();
  index->Undated.fill(-1);

  struct Dated {
    double From, To;
    int32_t Position;
    uint8_t Types;  // bit t-1 for day type t
  };
  std::vector<Dated> dated;
  for (int32_t i = 0; i < Count(); ++i) {
    const GanttControlCalendarWeekDay* day = GetItem(i);
    const auto type = static_cast<int>(day->DayType());
    // The first match is kept here, unlike the undated slots below, where the last one is. Week
    // days with a period qualify as well.
    if (index->DefaultPattern < 0 && type != 0 && day->Workday()) index->DefaultPattern = i;
    const GanttControlTimePeriod* period = day->TimePeriod();
    if (!period) {
      // A later week day of the same type overwrites the earlier one, which gives the last match.
      // An undated week day of type 0 is left out of the index.
      if (type != 0) index->Undated[static_cast<size_t>(type)] = i;
      continue;
    }
    if (!(period->FromDate() < period->ToDate())) continue;  // matches no moment
    // Type 0 sets all seven bits and so covers every day of the week; type 2, Monday, gives 1 <<
    // 1, which is 2.
    dated.push_back({period->FromDate(), period->ToDate(), i,
                     static_cast<uint8_t>(type == 0 ? 0x7F : 1u << (type - 1))});
  }
  if (!dated.empty()) {
    for (const Dated& d : dated) {
      index->Bounds.push_back(d.From);
      index->Bounds.push_back(d.To);
    }
    std::sort(index->Bounds.begin(), index->Bounds.end());
    // Duplicates are removed so that no stretch is empty: periods 10 to 20 and 20 to 30 leave the
    // bounds 10, 20, 30.
    index->Bounds.erase(std::unique(index->Bounds.begin(), index->Bounds.end()),
                        index->Bounds.end());
    // Sweep the stretches in order, keeping the covering week days by position.
    std::vector<const Dated*> byFrom;
    std::vector<const Dated*> byTo;
    for (const Dated& d : dated) {
      // Pointers into dated stay valid because nothing is added to that vector after this point.
      byFrom.push_back(&d);
      byTo.push_back(&d);
    }
    std::sort(byFrom.begin(), byFrom.end(), [](auto a, auto b) { return a->From < b->From; });
    std::sort(byTo.begin(), byTo.end(), [](auto a, auto b) { return a->To < b->To; });
    // Sorted with the highest list position first, so the first entry that covers a day type is
    // the one that wins.
    std::set<std::pair<int32_t, uint8_t>, std::greater<>> active;
    size_t nextFrom = 0;
    size_t nextTo = 0;
    // Each kept period has a start below its end, so at least two distinct bounds exist and the
    // subtraction cannot wrap.
    index->Covering.resize(index->Bounds.size() - 1);
    for (size_t s = 0; s + 1 < index->Bounds.size(); ++s) {
      const double at = index->Bounds[s];
      // A period's end is exclusive, so one that ends exactly at this bound no longer covers the
      // stretch starting here.
      while (nextTo < byTo.size() && byTo[nextTo]->To <= at) {
        active.erase({byTo[nextTo]->Position, byTo[nextTo]->Types});
        ++nextTo;
      }
      while (nextFrom < byFrom.size() && byFrom[nextFrom]->From <= at) {
        if (byFrom[nextFrom]->To > at)
          active.insert({byFrom[nextFrom]->Position, byFrom[nextFrom]->Types});
        ++nextFrom;
      }
      std::array<int32_t, 7>& covering = index->Covering[s];
      covering.fill(-1);
      // Bits of the day types still without a winner. If position 7 covers Monday only and
      // position 3 covers all days, Monday gets 7, its bit is cleared, and 3 fills the other six.
      uint8_t missing = 0x7F;
      for (const auto& [position, types] : active) {
        for (int t = 0; t < 7; ++t)
          if ((missing & types & (1u << t)) != 0) covering[static_cast<size_t>(t)] = position;
        missing = static_cast<uint8_t>(missing & ~types);
        // Lower positions cannot win once each day type has its week day.
        if (missing == 0) break;
      }
    }
  }
  index_ = std::move(index);
  return *index_;
}

// Counts how many dates, stepping by whole days from the given one and including it, stay clear of
// all dated week days. The result is 0 when the date itself is covered or out of range, and it is
// capped at 2^31.
int64_t GanttControlCalendarWeekDays::PlainDays(double date, bool forward) const {
  constexpr int64_t kMany = int64_t{1} << 31;
  if (!CalendarDateInRange(date)) return 0;
  const DayIndex& index = Index();
  const std::vector<double>& bounds = index.Bounds;
  // Without dated week days there is no bound to run into in either direction.
  if (bounds.empty()) return kMany;
  const auto next = std::upper_bound(bounds.begin(), bounds.end(), date);
  // One covering day type is enough to count the whole stretch as covered, whatever the weekday of
  // the date.
  const bool covered =
      next != bounds.begin() && next != bounds.end() &&
      std::any_of(index.Covering[static_cast<size_t>(next - bounds.begin() - 1)].begin(),
                  index.Covering[static_cast<size_t>(next - bounds.begin() - 1)].end(),
                  [](int32_t p) { return p >= 0; });
  if (covered) return 0;
  if (forward) {
    // Dates date + j with date + j < the next bound.
    if (next == bounds.end()) return kMany;
    // From 10.5 with the next bound at 13, ceil(2.5) gives 3: the dates 10.5, 11.5 and 12.5. From
    // exactly 10 it is also 3, as 13 itself is excluded.
    return std::min<int64_t>(kMany, static_cast<int64_t>(std::ceil(*next - date)));
  }
  // Dates date - j at or after the stretch's first bound.
  if (next == bounds.begin()) return kMany;
  // From 10.5 back to a bound at 8, floor(2.5) + 1 gives 3: the dates 10.5, 9.5 and 8.5. The added
  // 1 counts the date itself, and a date exactly on the bound still belongs to the stretch.
  return std::min<int64_t>(kMany, static_cast<int64_t>(std::floor(date - *(next - 1))) + 1);
}

GanttControlCalendarWeekDay* GanttControlCalendarWeekDays::DefaultWorkdayPattern() const {
  // The reference from Index is used only within this statement; the position is what is carried
  // on.
  const int32_t position = Index().DefaultPattern;
  return position < 0 ? nullptr : GetItem(position);
}

GanttControlDayLookup GanttControlCalendarWeekDays::GetDay(double date, double start,
                                                           double finish) const {
  if (!CalendarDateInRange(date) || Count() == 0) return {};
  const DayIndex& index = Index();
  const int32_t position = index.Find(date, CalendarDayTypeOf(date));
  if (position < 0) return {};
  GanttControlCalendarWeekDay* day = GetItem(position);
  // Asking for only part of a day that is not worked makes that day count as worked, with the
  // first working week day as its pattern. Asking for 0 to kEndOfDay leaves it a non-working day.
  if (!day->Workday() && (start > 0 || finish < kEndOfDay)) {
    const int32_t pattern = index.DefaultPattern;
    return {pattern < 0 ? nullptr : GetItem(pattern), true};
  }
  return {day, day->Workday()};
}

GanttControlDayTime GanttControlCalendarWeekDays::GetStartTime(double date) const {
  // The full day range keeps GetDay from substituting the default pattern for a non-working day.
  const GanttControlDayLookup lookup = GetDay(date, 0, kEndOfDay);
  // The deciding week day is returned along with kNoDate, so a caller can tell a day off from a
  // date that no week day covers.
  if (!lookup.Worked) return {kNoDate, lookup.Day};
  const double day = DateOf(date);
  if (lookup.Day) {
    GanttControlCalendarWeekDayWorkTimes* times = lookup.Day->WorkTimes();
    // Position 0 is the earliest start only once the list is sorted.
    times->Sort();
    return {day + times->GetItem(0)->FromTime(), lookup.Day};
  }
  // Reached when no indexed week day decides. The scan takes the earliest start among the week
  // days that may apply; if none has one, the result is the end of the day with a null holder,
  // which sends callers on to the base calendar.
  double best = 1.0;
  GanttControlCalendarWeekDay* holder = nullptr;
  // Out-of-range dates get -1, which equals no day type, so only working week days of type 0 can
  // still take part.
  const int type = CalendarDateInRange(date) ? CalendarDayTypeOf(date) : -1;
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlCalendarWeekDay* w = GetItem(i);
    const auto wType = static_cast<int>(w->DayType());
    if (wType != type && !(w->Workday() && wType == 0)) continue;
    if (const GanttControlTimePeriod* p = w->TimePeriod();
        p && !(p->FromDate() <= date && date < p->ToDate()))
      continue;
    for (int32_t k = 0; k < w->WorkTimes()->Count(); ++k) {
      const double from = w->WorkTimes()->GetItem(k)->FromTime();
      // The strict comparison keeps the first holder when two week days start at the same time.
      if (from < best) {
        best = from;
        holder = w;
      }
    }
  }
  return {day + best, holder};
}

GanttControlDayTime GanttControlCalendarWeekDays::GetFinishTime(double date) const {
  const GanttControlDayLookup lookup = GetDay(date, 0, kEndOfDay);
  if (!lookup.Worked) return {kNoDate, lookup.Day};
  const double day = DateOf(date);
  if (lookup.Day) {
    GanttControlCalendarWeekDayWorkTimes* times = lookup.Day->WorkTimes();
    times->Sort();
    // Takes the end of the period that starts last. An end stored as 0 reads as 1.0, so a day
    // worked until midnight finishes at the start of the next date and not at its own start.
    return {day + CalendarDayEnd(times->GetItem(times->Count() - 1)->ToTime()), lookup.Day};
  }
  // Mirrors the scan for the start: the latest end wins, and with no candidate the result is the
  // day's own midnight with a null holder.
  double best = 0;
  GanttControlCalendarWeekDay* holder = nullptr;
  const int type = CalendarDateInRange(date) ? CalendarDayTypeOf(date) : -1;
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlCalendarWeekDay* w = GetItem(i);
    const auto wType = static_cast<int>(w->DayType());
    if (wType != type && !(w->Workday() && wType == 0)) continue;
    if (const GanttControlTimePeriod* p = w->TimePeriod();
        p && !(p->FromDate() <= date && date < p->ToDate()))
      continue;
    for (int32_t k = 0; k < w->WorkTimes()->Count(); ++k) {
      const double to = CalendarDayEnd(w->WorkTimes()->GetItem(k)->ToTime());
      if (to > best) {
        best = to;
        holder = w;
      }
    }
  }
  return {day + best, holder};
}

// Exceptions and work weeks (stored records)

GanttControlCalendarException::GanttControlCalendarException(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      workTimes_(CreateObject<GanttControlCalendarWeekDayWorkTimes>(this)) {}

GanttControlCalendarException::~GanttControlCalendarException() = default;

void GanttControlCalendarException::SetDaysOfWeek(Days value) {
  // The mask keeps the seven weekday bits, so 0xFF is stored as 0x7F.
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::DaysOfWeek, daysOfWeek_,
              static_cast<Days>(value & 0x7F));
}
void GanttControlCalendarException::SetWorkday(bool value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Workday, workday_, value);
}
void GanttControlCalendarException::SetEnteredByOccurrences(bool value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::EnteredByOccurrences,
              enteredByOccurrences_, value);
}
void GanttControlCalendarException::SetMonth(GanttControlCalendarMonth value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Month, month_, value);
}
void GanttControlCalendarException::SetMonthDay(int32_t value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::MonthDay, monthDay_, value);
}
void GanttControlCalendarException::SetMonthItem(GanttControlExceptionMonthItem value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::MonthItem, monthItem_, value);
}
void GanttControlCalendarException::SetMonthPosition(GanttControlExceptionMonthPosition value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::MonthPosition, monthPosition_,
              value);
}
void GanttControlCalendarException::SetName(const core::String& value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Name, name_, value);
}
void GanttControlCalendarException::SetOccurrences(int32_t value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Occurrences, occurrences_,
              value);
}
void GanttControlCalendarException::SetPeriod(int32_t value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Period, period_, value);
}
void GanttControlCalendarException::SetType(int32_t value) {
  SetAssigned(assignedValues_, GanttCalendarExceptionAssignedValue::Type, type_, value);
}

GanttControlTimePeriod* GanttControlCalendarException::CreateTimePeriod() {
  if (!timePeriod_) {
    timePeriod_ = CreateObject<GanttControlTimePeriod>(this);
    Changed();
  }
  return timePeriod_.get();
}

void GanttControlCalendarException::DestroyTimePeriod() {
  if (!timePeriod_) return;
  timePeriod_.reset();
  Changed();
}

void GanttControlCalendarException::SetTimePeriod(const GanttControlTimePeriod* value) {
  if (!value) {
    DestroyTimePeriod();
    return;
  }
  // The exception's own period was passed in; assigning it to itself would achieve nothing.
  if (value == timePeriod_.get()) return;
  CreateTimePeriod()->Assign(value);
}

void GanttControlCalendarException::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
  timePeriod_.reset();
  workTimes_->Reset();
}

void GanttControlCalendarException::AssignContent(const GanttControlPersistent& source) {
  if (const auto* e = dynamic_cast<const GanttControlCalendarException*>(&source)) {
    SetEnteredByOccurrences(e->enteredByOccurrences_);
    SetDaysOfWeek(e->daysOfWeek_);
    SetWorkday(e->workday_);
    SetMonth(e->month_);
    SetMonthDay(e->monthDay_);
    SetMonthItem(e->monthItem_);
    SetMonthPosition(e->monthPosition_);
    SetName(e->name_);
    SetOccurrences(e->occurrences_);
    SetPeriod(e->period_);
    SetTimePeriod(e->timePeriod_.get());
    SetType(e->type_);
    workTimes_->Assign(e->workTimes_.get());
    // Replaces the marks left by the setters above with the source's exact set, so optional values
    // keep their unassigned state in the copy.
    assignedValues_ = e->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlCalendarExceptions::CreateItem() {
  return CreateObject<GanttControlCalendarException>(this);
}

// The work week gets its own list of week days, of the same type a calendar uses.
GanttControlCalendarWorkWeek::GanttControlCalendarWorkWeek(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      weekDays_(CreateObject<GanttControlCalendarWeekDays>(this)) {}

GanttControlCalendarWorkWeek::~GanttControlCalendarWorkWeek() = default;

void GanttControlCalendarWorkWeek::SetName(const core::String& value) {
  SetAssigned(assignedValues_, GanttCalendarWorkWeekAssignedValue::Name, name_, value);
}

void GanttControlCalendarWorkWeek::SetTimePeriod(const GanttControlTimePeriod* value) {
  if (!value) {
    // Remembers whether there was anything to clear, so that setting null on a work week without a
    // period stays silent.
    const bool had =
        timePeriod_ || assignedValues_.Contains(GanttCalendarWorkWeekAssignedValue::TimePeriod);
    assignedValues_.Exclude(GanttCalendarWorkWeekAssignedValue::TimePeriod);
    timePeriod_.reset();
    if (had) Changed();
    return;
  }
  if (value == timePeriod_.get()) return;
  // Unlike week days and exceptions, a work week also records its period in the assigned set, so
  // the mark and the object have to change together.
  assignedValues_.Include(GanttCalendarWorkWeekAssignedValue::TimePeriod);
  if (!timePeriod_) timePeriod_ = CreateObject<GanttControlTimePeriod>(this);
  timePeriod_->Assign(value);
  Changed();
}

GanttControlTimePeriod* GanttControlCalendarWorkWeek::CreateTimePeriod() {
  if (!timePeriod_) {
    // The mark is set here as well, so a period made through this method counts as assigned.
    assignedValues_.Include(GanttCalendarWorkWeekAssignedValue::TimePeriod);
    timePeriod_ = CreateObject<GanttControlTimePeriod>(this);
    Changed();
  }
  return timePeriod_.get();
}

void GanttControlCalendarWorkWeek::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
  timePeriod_.reset();
  weekDays_->Reset();
}

void GanttControlCalendarWorkWeek::AssignContent(const GanttControlPersistent& source) {
  if (const auto* w = dynamic_cast<const GanttControlCalendarWorkWeek*>(&source)) {
    SetTimePeriod(w->timePeriod_.get());
    SetName(w->name_);
    weekDays_->Assign(w->weekDays_.get());
    // SetTimePeriod and SetName have altered the marks by now, so the source's set goes in last.
    assignedValues_ = w->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlCalendarWorkWeeks::CreateItem() {
  return CreateObject<GanttControlCalendarWorkWeek>(this);
}

// Calendars

GanttControlCalendar::GanttControlCalendar(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      exceptions_(CreateObject<GanttControlCalendarExceptions>(this)),
      weekDays_(CreateObject<GanttControlCalendarWeekDays>(this)),
      workWeeks_(CreateObject<GanttControlCalendarWorkWeeks>(this)) {}

GanttControlCalendar::~GanttControlCalendar() = default;

GanttControlCalendars* GanttControlCalendar::Owner() const {
  // Null when the calendar is not in a calendar list, and then BaseCalendar has nowhere to search.
  return dynamic_cast<GanttControlCalendars*>(GanttControlModelUIDElement::Owner());
}

void GanttControlCalendar::SetName(const core::String& value) {
  SetAssigned(assignedValues_, GanttCalendarAssignedValue::Name, name_, value);
}

void GanttControlCalendar::SetBaselineCalendar(bool value) {
  SetAssigned(assignedValues_, GanttCalendarAssignedValue::BaselineCalendar, baselineCalendar_,
              value);
}

GanttControlCalendar* GanttControlCalendar::BaseCalendar() const {
  // Both 0, the value after a reset, and -1, which Remove leaves in calendars based on a removed
  // one, mean there is no base.
  if (baseCalendarUID_ < 1) return nullptr;
  GanttControlCalendars* list = Owner();
  return list ? list->GetCalendarByUID(baseCalendarUID_) : nullptr;
}

void GanttControlCalendar::SetBaseCalendar(const GanttControlCalendar* value) {
  if (!value) {
    SetBaseCalendarUID(0);
    return;
  }
  // The base is stored as a UID that is looked up in this calendar's own list, so a calendar from
  // another list, or from none, leaves the current base unchanged.
  if (value->Owner() && value->Owner() == Owner()) SetBaseCalendarUID(value->UID());
}

void GanttControlCalendar::SetWeekDays(const GanttControlCalendarWeekDays* value) {
  // The contents are copied into the list this calendar owns; passing that same list is a no-op.
  if (value != weekDays_.get()) weekDays_->Assign(value);
}

void GanttControlCalendar::SetExceptions(const GanttControlCalendarExceptions* value) {
  if (value != exceptions_.get()) exceptions_->Assign(value);
}

void GanttControlCalendar::SetWorkWeeks(const GanttControlCalendarWorkWeeks* value) {
  if (value != workWeeks_.get()) workWeeks_->Assign(value);
}

// Follows the bases to the last calendar of the chain. With A based on B and B based on C the
// result is C, and a calendar without a base returns itself.
const GanttControlCalendar* GanttControlCalendar::ArithmeticCalendar() const {
  CalendarChain chain(this);
  const GanttControlCalendar* calendar = this;
  while (const GanttControlCalendar* base = chain.Next(calendar)) calendar = base;
  return calendar;
}

bool GanttControlCalendar::IsWorkday(double date) const {
  CalendarChain chain(this);
  for (const GanttControlCalendar* c = this;;) {
    const GanttControlDayLookup day = c->weekDays_->GetDay(date, 0, kEndOfDay);
    // The nearest calendar with a matching week day decides, even when that day is off; bases are
    // asked only when there is no match.
    if (day.Day) return day.Worked;
    const GanttControlCalendar* base = chain.Next(c);
    // At the end of the chain the last calendar's own lookup result stands.
    if (!base) return day.Worked;
    c = base;
  }
}

bool GanttControlCalendar::IsWorkTime(double dateTime) const {
  CalendarChain chain(this);
  for (const GanttControlCalendar* c = this;;) {
    const GanttControlDayLookup day = c->weekDays_->GetDay(dateTime, 0, kEndOfDay);
    if (!day.Worked) return false;
    if (!day.Day) {
      const GanttControlCalendar* base = chain.Next(c);
      if (!base) return true;
      c = base;
      continue;
    }
    if (!day.Day->Workday()) return false;
    // Compared in milliseconds, so a time that should be exactly 8:00 is not missed through
    // rounding in the fraction of a day.
    const int64_t t = CalendarToMs(TimeOf(dateTime));
    const GanttControlCalendarWeekDayWorkTimes* times = day.Day->WorkTimes();
    for (int32_t i = 0; i < times->Count(); ++i) {
      const GanttControlCalendarWeekDayWorkTime* time = times->GetItem(i);
      // The start is included and the end is not: in a period from 8:00 to 12:00, 8:00 is work
      // time and 12:00 is not.
      if (CalendarToMs(time->FromTime()) <= t && t < CalendarToMs(time->ToTime())) return true;
    }
    return false;
  }
}

// Applies the project-wide start or finish time to the given date. The result is kNoDate without a
// full data model or when the property was never assigned, which tells callers to keep their own
// value.
double GanttControlCalendar::DefaultTime(double date, bool start) const {
  const auto* model = dynamic_cast<const GanttControlDataModel*>(DataModel());
  if (!model) return kNoDate;
  const GanttControlDataModelProperties* properties = model->Properties();
  if (start && properties->IsValueAssigned(GanttPropertiesAssignedValue::DefaultStartTime))
    return DateOf(date) + properties->DefaultStartTime();
  if (!start && properties->IsValueAssigned(GanttPropertiesAssignedValue::DefaultFinishTime))
    return DateOf(date) + properties->DefaultFinishTime();
  return kNoDate;
}

double GanttControlCalendar::GetStartWorkTime(double date) const {
  CalendarChain chain(this);
  for (const GanttControlCalendar* c = this;;) {
    const GanttControlDayTime start = c->weekDays_->GetStartTime(date);
    // A found week day ends the search even when it is a day off, and the value is then kNoDate.
    if (start.Day) return start.Value;
    const GanttControlCalendar* base = chain.Next(c);
    if (base) {
      c = base;
      continue;
    }
    // Project defaults come last, after the whole base chain has been tried without a deciding
    // week day.
    const double fallback = c->DefaultTime(date, true);
    return fallback != kNoDate ? fallback : start.Value;
  }
}

double GanttControlCalendar::GetFinishWorkTime(double date) const {
  CalendarChain chain(this);
  for (const GanttControlCalendar* c = this;;) {
    const GanttControlDayTime finish = c->weekDays_->GetFinishTime(date);
    if (finish.Day) return finish.Value;
    const GanttControlCalendar* base = chain.Next(c);
    if (base) {
      c = base;
      continue;
    }
    // Passing false picks the default finish time.
    const double fallback = c->DefaultTime(date, false);
    return fallback != kNoDate ? fallback : finish.Value;
  }
}

double GanttControlCalendar::GetNextWorkTime(double dateTime) const {
  // NaN would fail the limit comparisons below, so it is turned away before the walk begins.
  if (std::isnan(dateTime)) return kNoDate;
  double x = dateTime;
  // Bounds the walk, so a calendar without any working time ends with kNoDate and does not loop
  // on.
  const double limit = DateOf(dateTime) + kCalendarWalkLimitDays;
  CalendarChain chain(this);
  const GanttControlCalendar* c = this;
  for (;;) {
    if (x > kMaxDateTime || DateOf(x) > kLastDate) return kMaxDateTime;
    if (DateOf(x) > limit) return kNoDate;
    // A moment that is already work time is returned unchanged.
    if (c->IsWorkTime(x)) return x;
    const double day = DateOf(x);
    // On the standard calendar, Friday 18:00 is past the 17:00 finish and moves to Saturday 0:00.
    // Saturday and Sunday are skipped as days off, and Monday 0:00 then yields Monday 8:00 below.
    if (!c->IsWorkday(x) || CalendarCompareMs(x, c->GetFinishWorkTime(x)) >= 0) {
      x = day + 1;
      continue;
    }
    const double start = c->GetStartWorkTime(x);
    // Covers a moment before the day's first period; a later one lies in a gap between periods and
    // is handled next.
    if (start >= x) return start;
    const GanttControlDayTime own = c->weekDays_->GetStartTime(x);
    if (own.Day) {
      GanttControlCalendarWeekDayWorkTimes* times = own.Day->WorkTimes();
      times->Sort();
      for (int32_t i = 0; i < times->Count(); ++i) {
        const double from = day + times->GetItem(i)->FromTime();
        // At 12:30 on a day worked from 8:00 to 12:00 and 13:00 to 17:00, the first period has
        // already begun, so the result is 13:00.
        if (from >= x) return from;
      }
      // No period of the day starts later: go on with the next day.
      x = day + 1;
      continue;
    }
    const GanttControlCalendar* base = chain.Next(c);
    if (!base) return own.Value;
    c = base;
  }
}

// Finds the latest moment at or before the given one up to which work was done, so the end of a
// period is a valid answer here although IsWorkTime excludes it.
double GanttControlCalendar::GetPreviousWorkTime(double dateTime) const {
  if (std::isnan(dateTime)) return kNoDate;
  double x = dateTime;
  const double limit = DateOf(dateTime) - kCalendarWalkLimitDays;
  CalendarChain chain(this);
  const GanttControlCalendar* c = this;
  for (;;) {
    if (DateOf(x) < limit) return kNoDate;
    const double day = DateOf(x);
    // A moment exactly at the day's start has no work before it on that day, hence the comparison
    // with 0 included.
    if (!c->IsWorkday(x) || CalendarCompareMs(x, c->GetStartWorkTime(x)) <= 0) {
      // Steps to one minute before midnight, 1/1440 of a day, so the next round looks at the
      // previous date. From Monday 7:00 on the standard calendar, the walk passes Sunday and
      // Saturday and returns Friday 17:00.
      x = day - 1.0 / 1440;
      continue;
    }
    const GanttControlDayTime own = c->weekDays_->GetFinishTime(x);
    if (own.Day) {
      if (CalendarCompareMs(x, own.Value) >= 0) return own.Value;
      GanttControlCalendarWeekDayWorkTimes* times = own.Day->WorkTimes();
      times->Sort();
      // Goes from the last period to the first. With periods 8:00 to 12:00 and 13:00 to 17:00,
      // 12:30 skips the later one and returns 12:00, while 15:00 lies inside it and is returned as
      // it is.
      for (int32_t i = times->Count() - 1; i >= 0; --i) {
        const GanttControlCalendarWeekDayWorkTime* time = times->GetItem(i);
        const double to = day + time->ToTime();
        if (CalendarCompareMs(x, to) >= 0) return to;
        if (CalendarCompareMs(day + time->FromTime(), x) < 0) return x;
      }
    }
    // No own week day decides: the base calendar does, else the own day's end.
    const GanttControlCalendar* base = chain.Next(c);
    if (!base) return own.Value;
    c = base;
  }
}

void GanttControlCalendar::DoReset() {
  GanttControlModelUIDElement::DoReset();
  baseCalendarUID_ = 0;
  // A reset calendar gets a new identity and does not keep its earlier GUID.
  guid_ = GanttControlUtils::GenerateGUID();
  weekDays_->Reset();
  exceptions_->Reset();
  workWeeks_->Reset();
  assignedValues_.Clear();
}

void GanttControlCalendar::AssignContent(const GanttControlPersistent& source) {
  if (const auto* calendar = dynamic_cast<const GanttControlCalendar*>(&source)) {
    SetName(calendar->name_);
    SetGUID(calendar->guid_);
    // The UID is copied as a number, so the copy's base is whichever calendar has that UID in the
    // copy's own list.
    SetBaseCalendarUID(calendar->baseCalendarUID_);
    exceptions_->Assign(calendar->exceptions_.get());
    weekDays_->Assign(calendar->weekDays_.get());
    workWeeks_->Assign(calendar->workWeeks_.get());
    SetBaselineCalendar(calendar->baselineCalendar_);
    // Has to follow the setters for the name and the baseline flag, which change the same set.
    assignedValues_ = calendar->assignedValues_;
  }
  GanttControlModelUIDElement::AssignContent(source);
}

// The calendar list

GanttControlCalendar* GanttControlCalendars::GetCalendarByName(core::StringView value) const {
  // When several names match, the first in list order is returned. Letter case is ignored for
  // ASCII letters only.
  for (int32_t i = 0; i < Count(); ++i)
    if (core::AsciiEqualsIgnoreCase(GetItem(i)->Name(), value)) return GetItem(i);
  return nullptr;
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlCalendars::CreateItem() {
  return CreateObject<GanttControlCalendar>(this);
}

namespace {

// Start and end are fractions of a day, so 0.5 is noon.
struct CalendarPeriod {
  double From, To;
};

// Appends a calendar with one week day per day Sunday to Saturday, each worked in the
// given periods (none: not a working day).
GanttControlCalendar* AppendBuiltInCalendar(
    GanttControlCalendars& list, core::StringView nameResource,
    const std::array<std::vector<CalendarPeriod>, 7>& week) {
  // The calendar, its week days and their times are built inside one update of the list.
  list.BeginUpdate();
  GanttControlCalendar* calendar = nullptr;
  try {
    calendar = list.Append();
    calendar->SetName(GetResString(nameResource));
    calendar->SetBaseCalendarUID(0);
    for (size_t d = 0; d < week.size(); ++d) {
      GanttControlCalendarWeekDay* day = calendar->WeekDays()->Append();
      // The array starts with Sunday at 0 while day types start at 1, so index 1 becomes type 2,
      // Monday.
      day->SetDayType(static_cast<GanttControlWeekDayType>(d + 1));
      // An empty period list makes a day off, which still gets its own week day, so no day of the
      // week is left undecided.
      day->SetWorkday(!week[d].empty());
      for (const CalendarPeriod& p : week[d]) {
        GanttControlCalendarWeekDayWorkTime* time = day->WorkTimes()->Append();
        time->SetFromTime(p.From);
        time->SetToTime(p.To);
      }
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
  return calendar;
}

constexpr double CalendarHours(double h) {
  // Eight hours become 8 / 24, a third of a day.
  return h / 24;
}

}  // namespace

GanttControlCalendar* GanttControlCalendars::CreateStandardCalendar() {
  // Two periods of four hours with a break from 12:00 to 13:00 make an eight-hour day, used for
  // Monday to Friday.
  const std::vector<CalendarPeriod> work = {{CalendarHours(8), CalendarHours(12)},
                                            {CalendarHours(13), CalendarHours(17)}};
  // This outer update encloses the one in AppendBuiltInCalendar, so the event handler's changes to
  // the new calendar fall into the same update.
  BeginUpdate();
  GanttControlCalendar* calendar = nullptr;
  try {
    calendar = AppendBuiltInCalendar(*this, sqeGanttControlStandardCalendarName,
                                     {{{}, work, work, work, work, work, {}}});
    // Raised once the calendar is complete, so a handler can adjust it. The list's
    // standardCalendar_ is set later, by the callers that store the returned pointer.
    createStandard_.Invoke(this, calendar);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return calendar;
}

GanttControlCalendar* GanttControlCalendars::Create24HoursCalendar() {
  const std::vector<CalendarPeriod> all = {{0, kEndOfDay}};
  return AppendBuiltInCalendar(*this, sqeGanttControl24HoursCalendarName,
                               {{all, all, all, all, all, all, all}});
}

GanttControlCalendar* GanttControlCalendars::CreateNightCalendar() {
  // Monday holds just the first hour of a shift that runs past midnight, from 23:00.
  const std::vector<CalendarPeriod> monday = {{CalendarHours(23), kEndOfDay}};
  // Each of these days ends the previous night's shift and starts the next: 3 + 4 + 1 makes eight
  // hours. With one hour on Monday and seven on Saturday, the week comes to 40.
  const std::vector<CalendarPeriod> night = {
      {0, CalendarHours(3)}, {CalendarHours(4), CalendarHours(8)}, {CalendarHours(23), kEndOfDay}};
  const std::vector<CalendarPeriod> saturday = {{0, CalendarHours(3)},
                                                {CalendarHours(4), CalendarHours(8)}};
  return AppendBuiltInCalendar(*this, sqeGanttControlNightCalendarName,
                               {{{}, monday, night, night, night, night, saturday}});
}

void GanttControlCalendars::Clear() {
  // Forgotten before the base class empties the list, so the pointer never refers to a calendar
  // that is gone.
  standardCalendar_ = nullptr;
  GanttControlModelUIDElementList::Clear();
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlCalendars::Extract(Item* item) {
  // The membership test leaves the pointer alone when the item is not in this list.
  if (item && item == standardCalendar_ && IndexOf(item) >= 0) standardCalendar_ = nullptr;
  return GanttControlModelUIDElementList::Extract(item);
}

void GanttControlCalendars::Remove(Item* item) {
  if (IndexOf(item) < 0) return;
  // Read before the removal, after which the item may no longer exist.
  const int32_t uid = static_cast<GanttControlCalendar*>(item)->UID();
  // Calendars based on the removed one are detached with -1, so their UID cannot later resolve to
  // another calendar that receives the same number.
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->BaseCalendarUID() == uid) GetItem(i)->SetBaseCalendarUID(-1);
  if (item == standardCalendar_) standardCalendar_ = nullptr;
  GanttControlModelUIDElementList::Remove(item);
}

void GanttControlCalendars::ItemChanged(Item* item) {
  // Changes go to the data model with the list and the calendar concerned; a list without a model
  // drops them.
  if (GanttControlCustomDataModel* model = DataModel())
    model->CalendarChanged(this, static_cast<GanttControlCalendar*>(item));
}

void GanttControlCalendars::DoReset() {
  GanttControlModelUIDElementList::DoReset();
  // A reset list is not left empty: it gets a newly built standard calendar.
  standardCalendar_ = CreateStandardCalendar();
}

void GanttControlCalendars::AssignContent(const GanttControlPersistent& source) {
  GanttControlModelUIDElementList::AssignContent(source);
  // Copying from an empty list still leaves one calendar here, the standard one.
  if (Count() == 0) standardCalendar_ = CreateStandardCalendar();
}

}  // namespace qv::prj
