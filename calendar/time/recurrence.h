// Recurrence patterns: the packed 40-byte record, the pattern object over its owner's
// stored record, validation, the calculator that steps through occurrence dates and the
// pattern's description.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "calendar/time/date_time_helper.h"

namespace qv::cal {

enum class Recurrence : uint8_t { qcreDaily, qcreWeekly, qcreMonthly, qcreYearly };
enum class DayType : uint8_t {
  qcdtDay,
  qcdtEveryDay,
  qcdtWeekDay,
  qcdtWeekEndDay,
  qcdtSunday,
  qcdtMonday,
  qcdtTuesday,
  qcdtWednesday,
  qcdtThursday,
  qcdtFriday,
  qcdtSaturday
};
enum class RecurrenceValidStatus {
  rvsValid,
  rvsReplaceOccurrenceDate,
  rvsInvalidPattern,
  rvsInvalidDuration
};

// The stored record; Pack gives its 40 bytes (little-endian, unaligned).
struct RecurrenceInfoRecord {
  int32_t Count = 10;
  int32_t DayNumber = 1;
  uint8_t DayType = 0;
  double Finish = -1.0;
  Days OccurDays = 0;
  int32_t Periodicity = 1;
  uint8_t Recurrence = 0;
  double OriginalStart = 0.0;
  int32_t YearPeriodicity = 1;
  uint8_t Marker = 1;
  int32_t DismissDate = 0;

  static constexpr size_t kSize = 40;
  std::string Pack() const;
  // False (and the default record) unless `bytes` holds exactly 40 bytes.
  static bool Unpack(std::string_view bytes, RecurrenceInfoRecord& record);
};

// Byte offsets of the fields, for WriteField.
namespace recurrence_offsets {
inline constexpr size_t kCount = 0, kDayNumber = 4, kDayType = 8, kFinish = 9, kOccurDays = 17,
                        kPeriodicity = 18, kRecurrence = 22, kOriginalStart = 23,
                        kYearPeriodicity = 31, kMarker = 35, kDismissDate = 36;
}

class RecurrenceCalculator;

// A pattern over its owner's stored record (an event's recurrence field or a holiday's
// hex text). It holds no copy: every read takes the whole record from the owner and every
// write stores the record back.
class CustomRecurrenceInfo {
 public:
  virtual ~CustomRecurrenceInfo() = default;

  virtual void Assign(const CustomRecurrenceInfo& source);
  virtual double GetFinish() const = 0;
  virtual double GetStart() const = 0;
  virtual void SetFinish(double date) = 0;
  virtual void SetStart(double date) = 0;
  virtual void ApplyPatternDefaults();
  virtual void GetData(RecurrenceInfoRecord& record) const;
  // A calculator of the owner's kind over the range, initialised.
  virtual std::unique_ptr<RecurrenceCalculator> CreateCalculator(double visibleStart,
                                                                 double visibleFinish) const;
  virtual bool GetValue(std::string& value) const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual void WriteField(size_t offset, size_t size, const void* bytes);

  // Owner facts the validation needs.
  virtual bool IsOwnerRecurring() const = 0;
  virtual bool OccurrencesOverlap(double nextStart, double previousFinish) const = 0;

  int32_t Count() const;
  void SetCount(int32_t v);
  int32_t DayNumber() const;
  void SetDayNumber(int32_t v);
  cal::DayType DayType() const;
  void SetDayType(cal::DayType v);
  int32_t DismissDate() const;
  void SetDismissDate(double date);
  Days OccurDays() const;
  void SetOccurDays(Days v);
  double OriginalStart() const;
  void SetOriginalStart(double v);
  int32_t Periodicity() const;
  void SetPeriodicity(int32_t v);
  cal::Recurrence Recurrence() const;
  void SetRecurrence(cal::Recurrence v);
  int32_t YearPeriodicity() const;
  void SetYearPeriodicity(int32_t v);
  double Start() const { return GetStart(); }
  void SetStartDate(double v) { SetStart(v); }
  double Finish() const { return GetFinish(); }
  void SetFinishDate(double v) { SetFinish(v); }
  bool IsInfinity() const;
  // The stored Finish as it is (no time bias taken off).
  double StoredFinish() const;

  double DisplayTimeBias() const { return displayTimeBias_; }
  void SetDisplayTimeBias(double v) { displayTimeBias_ = v; }

  // The null date without an end; Finish for Count 0; else the day of the Count-th occurrence.
  double GetEndDate() const;
  RecurrenceValidStatus GetValidStatus() const;
  // Moves the owner onto the first occurrence; raises SchedulerException for a pattern
  // without occurrences.
  virtual void Validate();

 protected:
  double displayTimeBias_ = 0;

 private:
  template <typename T>
  void WriteValue(size_t offset, T value);
};

// Steps through the occurrence dates of a pattern inside a visible range. Owners supply
// the four abstract operations; construction does not run Init (CreateCalculator does).
class RecurrenceCalculator {
 public:
  RecurrenceCalculator(const CustomRecurrenceInfo& info, double visibleStart, double visibleFinish);
  virtual ~RecurrenceCalculator() = default;

  virtual bool GetCalcForReminders() const { return false; }
  virtual int32_t GetDayForMonth();
  virtual double GetOccurrenceDuration() const = 0;
  virtual double GetPatternStart() const = 0;
  virtual double OwnerTimeBias() const = 0;
  // Resets the walk to before the first occurrence.
  virtual void Init();
  virtual bool GetNextOccurrence();

  // Positions on the n-th occurrence (1-based), ignoring the pattern's own end.
  void CalcOccurrence(int32_t n);
  // The number of occurrences whose start day is not after `endDate`'s day.
  int32_t GetOccurrenceCount(double endDate);

  int32_t Index() const { return index_; }
  double OccurrenceStart() const { return occurrenceStart_; }
  double OccurrenceFinish() const { return occurrenceFinish_; }
  int32_t StartOfWeek() const { return startOfWeek_; }
  double VisibleStart() const { return visibleStart_; }
  double VisibleFinish() const { return visibleFinish_; }
  Days WorkDays() const { return workDays_; }
  void SetWorkDays(Days v) { workDays_ = v; }
  const CustomRecurrenceInfo& RecurrenceInfo() const { return info_; }

 protected:
  void CalcFirstDate();
  void CalcNextDate();
  bool IsValidOccurrence() const;
  int32_t FindNextWeekDay(int32_t after, int32_t period);
  int32_t FindDayOfType(int32_t from, int32_t n, bool weekend);
  int32_t FindWeekDayOfMonth(int32_t first, int32_t n, cal::DayType dayType);
  // Whether the stored fields allow any step at all (bad periods never advance).
  bool StepsForward() const;

  const CustomRecurrenceInfo& info_;
  double actualStart_ = 0;
  int32_t date_ = 0;
  int32_t year_ = 0, month_ = 0, day_ = 0;
  int32_t weekStart_ = 0;
  int32_t dayNumber_ = 0;
  cal::DayType dayType_ = cal::DayType::qcdtDay;
  Days occurDays_ = 0;
  int32_t periodicity_ = 1;
  cal::Recurrence recurrence_ = cal::Recurrence::qcreDaily;
  int32_t yearPeriodicity_ = 1;
  int32_t dismissDate_ = 0;
  int32_t recurCount_ = 0;
  double finishDate_ = 0;
  int32_t index_ = -1;
  double occurrenceStart_ = 0, occurrenceFinish_ = 0;
  double visibleStart_ = 0, visibleFinish_ = 0;
  int32_t startOfWeek_ = 0;
  Days workDays_ = kDefaultWorkDays;
};

// The pattern in words ("every 2 weeks on Monday and Friday").
String RecurrencePatternText(const CustomRecurrenceInfo& info);

}  // namespace qv::cal
