// Working-time calendars: week days with their working times, dated exceptions held as
// week days, the stored exception and work-week records of the project document, the
// three built-in calendars and the calendar queries (working day, working moment, start
// and end of a day's work, next and previous working moment).
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "project/model/model_element.h"
#include "project/model/timephased_data.h"

namespace qv::prj {

class GanttControlCalendar;
class GanttControlCalendarWeekDays;

enum class GanttControlWeekDayType : uint8_t {
  Exception,
  Sunday,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};

// One working period of a day, as fractions of a day (00:00 to 24:00 after a reset).
class GanttControlCalendarWeekDayWorkTime : public GanttControlModelElementListItem {
 public:
  double FromTime() const { return fromTime_; }
  void SetFromTime(double value);
  double ToTime() const { return toTime_; }
  void SetToTime(double value);

 protected:
  explicit GanttControlCalendarWeekDayWorkTime(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  void Unsort();

  double fromTime_ = 0;
  double toTime_ = 1.0;
};

class GanttControlCalendarWeekDayWorkTimes : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlCalendarWeekDayWorkTimes(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlCalendarWeekDayWorkTime* Append() {
    return static_cast<GanttControlCalendarWeekDayWorkTime*>(
        GanttControlModelElementList::Append());
  }
  GanttControlCalendarWeekDayWorkTime* GetItem(int32_t index) const {
    return static_cast<GanttControlCalendarWeekDayWorkTime*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
  void Clear() override;
  void Move(Item* item, int32_t newIndex) override;

  bool IsSorted() const { return isSorted_; }
  // Unless marked sorted: sorts by FromTime (times closer than 0.1 ms count as equal),
  // notifies, then marks the list sorted. Any change of the list or its times clears
  // the mark.
  virtual void Sort();

 protected:
  void ItemChanged(Item* item) override;
  void DoListChanged(Item* item, CollectionNotification action) override;

 private:
  friend class GanttControlCalendarWeekDayWorkTime;
  bool isSorted_ = false;
};

enum class GanttCalendarWeekDayAssignedValue : uint8_t { DayType, Workday };

// A day of the working pattern, or (type Exception with a time period) a dated exception
// that replaces the usual day for the dates of its period.
class GanttControlCalendarWeekDay : public GanttControlModelElementListItem {
 public:
  ~GanttControlCalendarWeekDay() override;

  GanttControlWeekDayType DayType() const { return dayType_; }
  void SetDayType(GanttControlWeekDayType value);
  bool Workday() const { return workday_; }
  void SetWorkday(bool value);
  // The optional period; null when there is none.
  GanttControlTimePeriod* TimePeriod() const { return timePeriod_.get(); }
  // Null frees the period; a period is copied into the own one.
  void SetTimePeriod(const GanttControlTimePeriod* value);
  GanttControlTimePeriod* CreateTimePeriod();
  void DestroyTimePeriod();
  GanttControlCalendarWeekDayWorkTimes* WorkTimes() const { return workTimes_.get(); }

  bool IsValueAssigned(GanttCalendarWeekDayAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttCalendarWeekDayAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlCalendarWeekDay(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttCalendarWeekDayAssignedValue, 2> assignedValues_;
  GanttControlWeekDayType dayType_ = GanttControlWeekDayType::Exception;
  bool workday_ = false;
  std::unique_ptr<GanttControlTimePeriod> timePeriod_;
  std::unique_ptr<GanttControlCalendarWeekDayWorkTimes> workTimes_;
};

// The answer of the day lookup: the week day that applies (or none) and whether the day
// is worked.
struct GanttControlDayLookup {
  GanttControlCalendarWeekDay* Day = nullptr;
  bool Worked = true;
};

// A start or end of a day's work and the week day it came from (or none).
struct GanttControlDayTime {
  double Value = 0;
  GanttControlCalendarWeekDay* Day = nullptr;
};

class GanttControlCalendarWeekDays : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlCalendarWeekDays(GanttControlModelElement* owner);
  ~GanttControlCalendarWeekDays() override;

  GanttControlCalendarWeekDay* Append() {
    return static_cast<GanttControlCalendarWeekDay*>(GanttControlModelElementList::Append());
  }
  GanttControlCalendarWeekDay* GetItem(int32_t index) const {
    return static_cast<GanttControlCalendarWeekDay*>(GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;

  // The first week day from the start that is not an exception and is a workday, its
  // working times sorted; used for a non-working day that a range only partly covers.
  GanttControlCalendarWeekDay* DefaultWorkdayPattern() const;
  // The week day that applies to `date` (the last matching one) and whether the day is
  // worked; a non-working day asked about only from `start` > 0 or up to `finish` before
  // the end of the day is worked with the default pattern. Dates before 1984-01-01 and
  // dates no week day matches give none and true.
  GanttControlDayLookup GetDay(double date, double start, double finish) const;
  // The start and end of a day's work; NoDate when the day is not worked. A working day
  // without working times fails with the list's index error.
  GanttControlDayTime GetStartTime(double date) const;
  GanttControlDayTime GetFinishTime(double date) const;
  // How many consecutive dates from `date` on (or back, `date` included) no dated week
  // day covers, so that the day of the week alone decides them: the walks of the
  // duration arithmetic cross such weeks at once. Up to 2^31 days.
  int64_t PlainDays(double date, bool forward) const;

 private:
  struct DayIndex;
  const DayIndex& Index() const;
  mutable std::unique_ptr<DayIndex> index_;
};

enum class GanttCalendarExceptionAssignedValue : uint8_t {
  DaysOfWeek,
  Workday,
  EnteredByOccurrences,
  Month,
  MonthDay,
  MonthItem,
  MonthPosition,
  Name,
  Occurrences,
  Period,
  Type
};

enum class GanttControlExceptionMonthItem : uint8_t {
  Day,
  Weekday,
  WeekendDay,
  Sunday,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};

enum class GanttControlExceptionMonthPosition : uint8_t { First, Second, Third, Fourth, Last };

// A stored exception record of the project document. The queries do not read it: the
// reader turns exceptions into week days of type Exception.
class GanttControlCalendarException : public GanttControlModelElementListItem {
 public:
  ~GanttControlCalendarException() override;

  Days DaysOfWeek() const { return daysOfWeek_; }
  void SetDaysOfWeek(Days value);
  bool Workday() const { return workday_; }
  void SetWorkday(bool value);
  bool EnteredByOccurrences() const { return enteredByOccurrences_; }
  void SetEnteredByOccurrences(bool value);
  GanttControlCalendarMonth Month() const { return month_; }
  void SetMonth(GanttControlCalendarMonth value);
  int32_t MonthDay() const { return monthDay_; }
  void SetMonthDay(int32_t value);
  GanttControlExceptionMonthItem MonthItem() const { return monthItem_; }
  void SetMonthItem(GanttControlExceptionMonthItem value);
  GanttControlExceptionMonthPosition MonthPosition() const { return monthPosition_; }
  void SetMonthPosition(GanttControlExceptionMonthPosition value);
  const core::String& Name() const { return name_; }
  void SetName(const core::String& value);
  int32_t Occurrences() const { return occurrences_; }
  void SetOccurrences(int32_t value);
  int32_t Period() const { return period_; }
  void SetPeriod(int32_t value);
  // The exception's recurrence type code of the project document.
  int32_t Type() const { return type_; }
  void SetType(int32_t value);
  GanttControlTimePeriod* TimePeriod() const { return timePeriod_.get(); }
  void SetTimePeriod(const GanttControlTimePeriod* value);
  GanttControlTimePeriod* CreateTimePeriod();
  void DestroyTimePeriod();
  GanttControlCalendarWeekDayWorkTimes* WorkTimes() const { return workTimes_.get(); }

  bool IsValueAssigned(GanttCalendarExceptionAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttCalendarExceptionAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlCalendarException(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttCalendarExceptionAssignedValue, 11> assignedValues_;
  Days daysOfWeek_ = 0;
  bool workday_ = false;
  bool enteredByOccurrences_ = false;
  GanttControlCalendarMonth month_ = GanttControlCalendarMonth::January;
  int32_t monthDay_ = 0;
  GanttControlExceptionMonthItem monthItem_ = GanttControlExceptionMonthItem::Day;
  GanttControlExceptionMonthPosition monthPosition_ = GanttControlExceptionMonthPosition::First;
  core::String name_;
  int32_t occurrences_ = 0;
  int32_t period_ = 0;
  std::unique_ptr<GanttControlTimePeriod> timePeriod_;
  int32_t type_ = 0;
  std::unique_ptr<GanttControlCalendarWeekDayWorkTimes> workTimes_;
};

class GanttControlCalendarExceptions : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlCalendarExceptions(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlCalendarException* Append() {
    return static_cast<GanttControlCalendarException*>(GanttControlModelElementList::Append());
  }
  GanttControlCalendarException* GetItem(int32_t index) const {
    return static_cast<GanttControlCalendarException*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

enum class GanttCalendarWorkWeekAssignedValue : uint8_t { Name, TimePeriod };

// A stored work-week record of the project document (not read by the queries).
class GanttControlCalendarWorkWeek : public GanttControlModelElementListItem {
 public:
  ~GanttControlCalendarWorkWeek() override;

  const core::String& Name() const { return name_; }
  void SetName(const core::String& value);
  GanttControlTimePeriod* TimePeriod() const { return timePeriod_.get(); }
  // A period sets the bit and is copied; null clears the bit and frees the own one.
  void SetTimePeriod(const GanttControlTimePeriod* value);
  // The own period, made (and its bit set) when there is none.
  GanttControlTimePeriod* CreateTimePeriod();
  GanttControlCalendarWeekDays* WeekDays() const { return weekDays_.get(); }

  bool IsValueAssigned(GanttCalendarWorkWeekAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttCalendarWorkWeekAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlCalendarWorkWeek(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttCalendarWorkWeekAssignedValue, 2> assignedValues_;
  std::unique_ptr<GanttControlTimePeriod> timePeriod_;
  core::String name_;
  std::unique_ptr<GanttControlCalendarWeekDays> weekDays_;
};

class GanttControlCalendarWorkWeeks : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlCalendarWorkWeeks(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlCalendarWorkWeek* Append() {
    return static_cast<GanttControlCalendarWorkWeek*>(GanttControlModelElementList::Append());
  }
  GanttControlCalendarWorkWeek* GetItem(int32_t index) const {
    return static_cast<GanttControlCalendarWorkWeek*>(GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

enum class GanttCalendarAssignedValue : uint8_t { BaselineCalendar, Name };

class GanttControlCalendars;

// A working-time calendar. A derived calendar names its base calendar by UID; the queries
// use the own week days first and turn to the base calendar only when none applies,
// while the duration arithmetic reads the base calendar's week days. A chain of base
// calendars ends at the first calendar met twice. Walks that find no working time stop
// after ten years with NoDate.
class GanttControlCalendar : public GanttControlModelUIDElement {
 public:
  ~GanttControlCalendar() override;

  GanttControlCalendars* Owner() const;

  const core::String& Name() const { return name_; }
  void SetName(const core::String& value);
  bool BaselineCalendar() const { return baselineCalendar_; }
  void SetBaselineCalendar(bool value);
  // Below 1 marks a base calendar (0 after a reset, -1 once the base calendar was removed).
  int32_t BaseCalendarUID() const { return baseCalendarUID_; }
  void SetBaseCalendarUID(int32_t value) { SetPlain(baseCalendarUID_, value); }
  // The calendar of the same list whose UID is BaseCalendarUID, or null.
  GanttControlCalendar* BaseCalendar() const;
  // Null makes this a base calendar; a calendar of another list is ignored.
  void SetBaseCalendar(const GanttControlCalendar* value);
  bool IsBaseCalendar() const { return baseCalendarUID_ < 1; }
  const core::String& GUID() const { return guid_; }
  void SetGUID(const core::String& value) { SetPlain(guid_, value); }

  GanttControlCalendarWeekDays* WeekDays() const { return weekDays_.get(); }
  void SetWeekDays(const GanttControlCalendarWeekDays* value);
  GanttControlCalendarExceptions* Exceptions() const { return exceptions_.get(); }
  void SetExceptions(const GanttControlCalendarExceptions* value);
  GanttControlCalendarWorkWeeks* WorkWeeks() const { return workWeeks_.get(); }
  void SetWorkWeeks(const GanttControlCalendarWorkWeeks* value);

  bool IsWorkday(double date) const;
  bool IsWorkTime(double dateTime) const;
  // The start and end of the day's work; NoDate for a day that is not worked.
  double GetStartWorkTime(double date) const;
  double GetFinishWorkTime(double date) const;
  // The first working moment at or after `dateTime`; NoDate after ten years without
  // working time; the latest date-time when the walk passes 9999-12-31.
  double GetNextWorkTime(double dateTime) const;
  // The last working moment at or before `dateTime`; NoDate after ten years without
  // working time.
  double GetPreviousWorkTime(double dateTime) const;

  // The calendar whose week days the duration arithmetic reads: the end of the chain of
  // base calendars.
  const GanttControlCalendar* ArithmeticCalendar() const;

  bool IsValueAssigned(GanttCalendarAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttCalendarAssignedValue value) { ResetAssigned(assignedValues_, value); }

 protected:
  explicit GanttControlCalendar(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // The next calendar of the base chain walked from `start`, or null at its end.
  const GanttControlCalendar* NextBase(const GanttControlCalendar* current,
                                       const GanttControlCalendar* start) const;
  double DefaultTime(double date, bool start) const;

  AssignedValueSet<GanttCalendarAssignedValue, 2> assignedValues_;
  int32_t baseCalendarUID_ = 0;
  std::unique_ptr<GanttControlCalendarExceptions> exceptions_;
  core::String guid_;
  bool baselineCalendar_ = false;
  core::String name_;
  std::unique_ptr<GanttControlCalendarWeekDays> weekDays_;
  std::unique_ptr<GanttControlCalendarWorkWeeks> workWeeks_;
};

// The data model's calendars. A reset leaves the Standard calendar with UID 1.
class GanttControlCalendars : public GanttControlModelUIDElementList {
 public:
  using CreateStandardCalendarEvent = core::Event<GanttControlCalendars*, GanttControlCalendar*>;

  explicit GanttControlCalendars(GanttControlCustomDataModel* dataModel)
      : GanttControlModelUIDElementList(dataModel) {}

  GanttControlCalendar* Append() {
    return static_cast<GanttControlCalendar*>(GanttControlModelElementList::Append());
  }
  GanttControlCalendar* GetItem(int32_t index) const {
    return static_cast<GanttControlCalendar*>(GanttControlModelElementList::GetItem(index));
  }
  GanttControlCalendar* GetCalendarByUID(int32_t uid) const {
    return static_cast<GanttControlCalendar*>(GetItemByUID(uid));
  }
  // The first calendar whose name equals `value` ignoring ASCII case.
  GanttControlCalendar* GetCalendarByName(core::StringView value) const;
  // The Standard calendar the last reset made; null once it has left the list.
  GanttControlCalendar* StandardCalendar() const { return standardCalendar_; }
  CreateStandardCalendarEvent& CreateStandardCalendarHandlers() { return createStandard_; }

  virtual GanttControlCalendar* CreateStandardCalendar();
  virtual GanttControlCalendar* Create24HoursCalendar();
  virtual GanttControlCalendar* CreateNightCalendar();

  std::unique_ptr<Item> CreateItem() override;
  void Clear() override;
  std::unique_ptr<Item> Extract(Item* item) override;
  // Calendars derived from the removed one become base calendars (BaseCalendarUID -1).
  void Remove(Item* item) override;

 protected:
  void ItemChanged(Item* item) override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  GanttControlCalendar* standardCalendar_ = nullptr;
  CreateStandardCalendarEvent createStandard_;
};

}  // namespace qv::prj
