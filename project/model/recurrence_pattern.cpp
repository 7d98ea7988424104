// The recurrence pattern of a recurring task.
#include "project/model/recurrence_pattern.h"

#include <algorithm>

namespace qv::prj {

// Holds a recurrence pattern as one data record and funnels writes through setters that ignore an
// equal value, otherwise store it, mark the pattern non-empty and raise Changed. Whole-record
// writes, reset and copying reuse those setters, so they must settle IsEmpty after the other
// fields. During Assign or Reset the open update level holds back the pattern's own notifications.
template <class T, class V>
void GanttControlRecurrencePattern::SetField(T& field, V value) {
  if (field == static_cast<T>(value)) return;
  field = static_cast<T>(value);
  data_.IsEmpty = false;
  Changed();
}

void GanttControlRecurrencePattern::SetCalendarUID(int32_t value) {
  SetField(data_.CalendarUID, value);
}
void GanttControlRecurrencePattern::SetCount(uint16_t value) {
  SetField(data_.Count, value);
}
void GanttControlRecurrencePattern::SetDayOfMonth(uint16_t value) {
  SetField(data_.DayOfMonth, value);
}
void GanttControlRecurrencePattern::SetDays(prj::Days value) {
  SetField(data_.Days, value);
}
void GanttControlRecurrencePattern::SetDayType(GanttControlRecurrenceDayType value) {
  SetField(data_.DayType, value);
}
void GanttControlRecurrencePattern::SetDuration(const core::String& value) {
  if (data_.Duration == value) return;
  data_.Duration = value;
  data_.IsEmpty = false;
  Changed();
}
void GanttControlRecurrencePattern::SetDurationFormat(DurationFormatCode value) {
  SetField(data_.DurationFormat, static_cast<uint8_t>(value));
}
void GanttControlRecurrencePattern::SetFinish(double value) {
  SetField(data_.Finish, value);
}
void GanttControlRecurrencePattern::SetFinishType(GanttControlRecurrenceFinishType value) {
  SetField(data_.FinishType, value);
}
void GanttControlRecurrencePattern::SetIndex(GanttControlRecurrenceIndex value) {
  SetField(data_.Index, value);
}
void GanttControlRecurrencePattern::SetInterval(uint16_t value) {
  // The clamp comes before the comparison: 0 is stored as 1 and 20 as 12, and passing 20 when 12
  // is already stored changes nothing, not even IsEmpty.
  SetField(data_.Interval, std::clamp<uint16_t>(value, 1, 12));
}
void GanttControlRecurrencePattern::SetIsEmpty(bool value) {
  // Written out by hand because SetField would force the flag to false after storing it, so true
  // could never stick.
  if (data_.IsEmpty == value) return;
  data_.IsEmpty = value;
  Changed();
}
void GanttControlRecurrencePattern::SetMonth(int32_t value) {
  SetField(data_.Month, std::clamp(value, 1, 12));
}
void GanttControlRecurrencePattern::SetStart(double value) {
  SetField(data_.Start, value);
}
void GanttControlRecurrencePattern::SetType(GanttControlRecurrenceType value) {
  SetField(data_.Type, value);
}

void GanttControlRecurrencePattern::SetData(const GanttControlRecurrencePatternData& data) {
  SetCalendarUID(data.CalendarUID);
  SetCount(data.Count);
  SetDayOfMonth(data.DayOfMonth);
  SetDays(data.Days);
  SetDayType(data.DayType);
  SetDuration(data.Duration);
  SetDurationFormat(data.DurationFormat);
  SetFinish(data.Finish);
  SetFinishType(data.FinishType);
  SetIndex(data.Index);
  SetInterval(data.Interval);
  SetMonth(data.Month);
  SetStart(data.Start);
  SetType(data.Type);
  // Must stay last. With Count 5 and IsEmpty true written to an empty pattern whose Count is 0,
  // SetCount clears the flag and this call sets it again.
  SetIsEmpty(data.IsEmpty);
}

void GanttControlRecurrencePattern::DoReset() {
  GanttControlModelOwnedElement::DoReset();
  SetDurationFormat(7);
  // Follows SetDurationFormat, which clears the flag when the stored format was not 7.
  SetIsEmpty(true);
}

void GanttControlRecurrencePattern::AssignContent(const GanttControlPersistent& source) {
  if (const auto* pattern = dynamic_cast<const GanttControlRecurrencePattern*>(&source)) {
    GanttControlRecurrencePatternData data;
    pattern->GetData(data);
    SetData(data);
    // Runs even when the copied record equals the current one; a pattern without an owner skips
    // it.
    if (GanttControlModelElement* owner = Owner()) owner->Changed();
  }
  GanttControlModelOwnedElement::AssignContent(source);
}

}  // namespace qv::prj
