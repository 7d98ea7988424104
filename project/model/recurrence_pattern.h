// The recurrence pattern a recurring task carries: the kind of recurrence, its days,
// interval and range, with a value record to read, write and compare a whole pattern.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

enum class GanttControlRecurrenceType : uint8_t {
  Daily,
  Weekly,
  AbsoluteMonthly,
  RelativeMonthly,
  AbsoluteYearly,
  RelativeYearly
};
enum class GanttControlRecurrenceDayType : uint8_t {
  Day,
  Workday,
  Sunday,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday
};
enum class GanttControlRecurrenceIndex : uint8_t { First, Second, Third, Fourth, Last };
enum class GanttControlRecurrenceFinishType : uint8_t { Count, Date };

struct GanttControlRecurrencePatternData {
  bool IsEmpty = true;
  int32_t CalendarUID = 0;
  uint16_t Count = 0;
  uint16_t DayOfMonth = 0;
  prj::Days Days = 0;
  GanttControlRecurrenceDayType DayType = GanttControlRecurrenceDayType::Day;
  core::String Duration;
  uint8_t DurationFormat = 7;
  double Finish = 0;
  GanttControlRecurrenceFinishType FinishType = GanttControlRecurrenceFinishType::Count;
  GanttControlRecurrenceIndex Index = GanttControlRecurrenceIndex::First;
  uint16_t Interval = 1;
  int32_t Month = 1;
  double Start = 0;
  GanttControlRecurrenceType Type = GanttControlRecurrenceType::Daily;
  bool operator==(const GanttControlRecurrencePatternData&) const = default;
};

// No assigned values: IsEmpty tells that no pattern is defined. Every setter stores a
// different value, makes the pattern non-empty and notifies; Month is held in 1..12 and
// Interval in 1..12 (as a 16-bit unsigned value).
class GanttControlRecurrencePattern : public GanttControlModelOwnedElement {
 public:
  int32_t CalendarUID() const { return data_.CalendarUID; }
  void SetCalendarUID(int32_t value);
  uint16_t Count() const { return data_.Count; }
  void SetCount(uint16_t value);
  uint16_t DayOfMonth() const { return data_.DayOfMonth; }
  void SetDayOfMonth(uint16_t value);
  prj::Days Days() const { return data_.Days; }
  void SetDays(prj::Days value);
  GanttControlRecurrenceDayType DayType() const { return data_.DayType; }
  void SetDayType(GanttControlRecurrenceDayType value);
  const core::String& Duration() const { return data_.Duration; }
  void SetDuration(const core::String& value);
  DurationFormatCode DurationFormat() const { return data_.DurationFormat; }
  void SetDurationFormat(DurationFormatCode value);
  double Finish() const { return data_.Finish; }
  void SetFinish(double value);
  GanttControlRecurrenceFinishType FinishType() const { return data_.FinishType; }
  void SetFinishType(GanttControlRecurrenceFinishType value);
  GanttControlRecurrenceIndex Index() const { return data_.Index; }
  void SetIndex(GanttControlRecurrenceIndex value);
  uint16_t Interval() const { return data_.Interval; }
  void SetInterval(uint16_t value);
  bool IsEmpty() const { return data_.IsEmpty; }
  void SetIsEmpty(bool value);
  int32_t Month() const { return data_.Month; }
  void SetMonth(int32_t value);
  double Start() const { return data_.Start; }
  void SetStart(double value);
  GanttControlRecurrenceType Type() const { return data_.Type; }
  void SetType(GanttControlRecurrenceType value);

  // Makes the pattern empty; the other fields keep their values.
  void Clear() { SetIsEmpty(true); }
  void GetData(GanttControlRecurrencePatternData& data) const { data = data_; }
  // Writes every field through its setter, IsEmpty last (so the record's decides).
  void SetData(const GanttControlRecurrencePatternData& data);
  bool IsEqual(const GanttControlRecurrencePatternData& data) const { return data_ == data; }

 protected:
  explicit GanttControlRecurrencePattern(GanttControlModelElement* owner)
      : GanttControlModelOwnedElement(owner) {}
  void DoReset() override;
  // Copies the source's record, then the owning task reports a change.
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  template <class T, class V>
  void SetField(T& field, V value);

  GanttControlRecurrencePatternData data_;
};

}  // namespace qv::prj
