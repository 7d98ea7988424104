// The calendar's date, time and time-zone helpers: constants, week days, the date-time
// helper (zones and daylight time, rounding, texts of days and hours), duration texts, the
// sorted day list, time ranges, event labels and the list visit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/text/time_zone.h"

namespace qv::cal {

using core::String;
using core::StringView;

inline constexpr double kNullDate = -700000.0;
inline constexpr int32_t kDateSequenceEnd = -699999;
inline constexpr int32_t kMaxRecurrenceDay = 767010;  // 3999-12-31
inline constexpr double kMinDateTime = -657434.0;     // 0100-01-01
inline constexpr double kMaxDateTime = 2958465.99999999;
inline constexpr uint32_t kDefaultColor = 0x20000000;  // clDefault
inline constexpr uint32_t kNoColor = 0x1FFFFFFF;       // clNone
inline constexpr double kOneMinute = 1.0 / 1440.0;

// TDay: Sunday = 0 ... Saturday = 6; Days is a one-byte set, bit d for day d.
enum class Day : uint8_t { dSunday, dMonday, dTuesday, dWednesday, dThursday, dFriday, dSaturday };
using Days = uint8_t;
inline constexpr Days kDefaultWorkDays = 62;  // Monday to Friday
inline bool HasDay(Days days, int32_t day) {
  return day >= 0 && day < 7 && (days & (1u << day)) != 0;
}

enum class StartOfWeekOption {
  swSystem,
  swSunday,
  swMonday,
  swTuesday,
  swWednesday,
  swThursday,
  swFriday,
  swSaturday
};

using platform::text::SystemTime;
using platform::text::TimeZoneRule;

struct DSTInfo {
  uint16_t Year = 0;
  double DaylightDate = 0;
  double StandardDate = 0;
};

struct TimeZoneInformation {
  String Display;
  String StandardName;
  String DaylightName;
  int32_t Index = -1;
  String MapId;
  TimeZoneRule TZI;
  std::vector<DSTInfo> DynamicDST;
};

// The date-time helper. Its state is process-wide and its operations run on the
// user-interface thread (RoundTime, StartOfWeek and WorkDays are safe on any thread). A
// program may install a descendant with SetDateTimeHelper.
class DateTimeHelper {
 public:
  DateTimeHelper();
  virtual ~DateTimeHelper();

  virtual bool Is24HourTimeFormat();
  virtual void InitializeHelper();
  virtual void FinalizeHelper();
  virtual double ConvertToGlobalTime(int32_t zone, double dateTime);
  virtual double ConvertToLocalTime(int32_t zone, double dateTime);
  virtual int32_t CurrentTimeZone();
  virtual double CurrentTimeZoneBias();
  virtual double TimeZoneBias(int32_t index);
  virtual double TimeZoneBiasDelta(int32_t index);
  virtual int32_t TimeZoneCount();
  virtual int32_t TimeZoneDaylightBias(int32_t zone, double dateTime);
  virtual TimeZoneInformation TimeZoneInfo(int32_t index);
  virtual String DateToLongDateStr(double date);
  virtual String DayToStr(double date, int32_t formatIndex, bool compressed);
  virtual String HourToStr(double time);
  virtual String MonthYearToStr(int32_t month, int32_t year);
  virtual String MonthToStrNominative(double date);
  virtual String TimeToStr(double time);
  virtual void Refresh();
  // The 25 reminder-advance choices: text and minutes.
  virtual void FillAdvanceStrings(std::vector<std::pair<String, int32_t>>& strings);
  virtual int32_t StartOfWeek();
  virtual Days WorkDays();
  virtual double WorkFinish();
  virtual double WorkStart();
  virtual String TimeAMString();
  virtual String TimePMString();
  virtual double RoundTime(double dateTime);

  // Between zones; a date-time takes each zone's offset at that instant, a bare time of day
  // (below 1) the base biases.
  double ConvertToAnotherTimeZone(int32_t zone, int32_t nextZone, double dateTime);
  // Whether the zone keeps daylight time at that local date-time (its offset at that
  // instant).
  bool IsDaylightDateTime(int32_t zone, double dateTime);
  int32_t AddDSTInfo(TimeZoneInformation& info, int32_t year, const SystemTime& daylight,
                     const SystemTime& standard);
  int32_t AddDSTInfo(TimeZoneInformation& info, int32_t year, double daylight, double standard);
  int32_t AddDSTInfo(int32_t zone, int32_t year, double daylight, double standard);
  static double CalculateTransitionDate(int32_t year, const SystemTime& rule);

  static bool Intersect(double start1, double finish1, double start2, double finish2);
  static bool IsWeekEnd(Days workDays, double date);
  static bool IsFreeTime(double dateTime, Days workDays, double workStart, double workFinish);
  static bool IsWeeksFull(double start, double finish);
  static bool IsOddMonth(double date);
  static int32_t WeekCount(double start, double finish);
  static void IncMonth(int32_t& year, int32_t& month, int32_t& day, int32_t months);
  String GetMeridiem(bool isPM, bool upperCase);

  int32_t DayToStrFormatCount();
  String GetDayMonthFormat(int32_t index, bool updateFirst);
  void LockUpdateDayMonthFormat(bool lock);
  bool LockedUpdateDayMonthFormat() const { return dayMonthLocked_; }
  void UpdateDayMonthFormat();

  // The program's own week-start choice (swSystem: the locale's).
  void SetStartOfWeekOption(StartOfWeekOption option);

 protected:
  const platform::text::TimeZoneEntry& ZoneEntry(int32_t zone);

 private:
  int32_t startOfWeek_ = 0;
  StartOfWeekOption startOfWeekOption_ = StartOfWeekOption::swSystem;
  bool is24Hour_ = true;
  int32_t longDateOrder_ = 1;
  std::vector<String> dayMonthFormats_;
  bool dayMonthLocked_ = false;
  int32_t cachedZone_ = -2, cachedNextZone_ = -2;
  double cachedDelta_ = 0;
  std::vector<TimeZoneInformation> zones_;  // DynamicDST filled on demand
};

// The helper in use (created with the first call).
DateTimeHelper& GetDateTimeHelper();
void SetDateTimeHelper(std::unique_ptr<DateTimeHelper> helper);

// Durations in minutes as text (90 gives "1.5 hours") and back.
String DurationMinutesToText(int32_t minutes);
bool TextToDurationMinutes(StringView text, int32_t& minutes);
// The routines the editors and descriptions call; a host may replace them.
extern std::function<String(int32_t)> MinutesToTextProc;
extern std::function<bool(StringView, int32_t&)> TextToMinutesProc;

// Whole day numbers in ascending order (equal days kept as separate items).
class DateList {
 public:
  // Inserts the day of `date` in order; returns the index at which it was appended before
  // ordering (the previous count), as callers of the original list expect.
  int32_t Add(double date);
  // Appends without ordering.
  int32_t AddEx(double date);
  int32_t IndexOf(double date) const;
  bool ExistDate(double date) const { return IndexOf(date) >= 0; }
  void ShiftPeriod(int32_t deltaDays);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  double Item(int32_t index) const { return items_.at(size_t(index)); }
  void SetItem(int32_t index, double date);
  void Delete(int32_t index);
  void Clear();
  // The changed flag, reset by reading it.
  bool Changed();

 private:
  std::vector<int32_t> items_;
  bool sorted_ = true;
  bool changed_ = false;
};

struct TimeRange {
  double Start = 0;
  double Finish = 0;
  double Duration() const { return Finish - Start; }
};

class TimeRanges {
 public:
  TimeRanges() = default;
  explicit TimeRanges(void* owner) : owner_(owner) {}
  TimeRange& Add(double start, double finish);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const TimeRange& Item(int32_t index) const { return items_.at(size_t(index)); }
  void Clear() { items_.clear(); }
  void* Owner() const { return owner_; }

 private:
  void* owner_ = nullptr;
  std::vector<TimeRange> items_;
};

class EventLabels;

// A label: a colour and a caption. The eleven default labels keep theirs in process-wide
// tables (the caption as a named text), so a change reaches every user.
class EventLabel {
 public:
  String Caption() const;
  void SetCaption(StringView caption);
  uint32_t Color() const;
  void SetColor(uint32_t color);
  int32_t OriginalIndex() const { return originalIndex_; }

 private:
  friend class EventLabels;
  EventLabel(EventLabels* owner, int32_t originalIndex, uint32_t color, String caption)
      : owner_(owner), caption_(std::move(caption)), color_(color), originalIndex_(originalIndex) {}
  EventLabels* owner_;
  String caption_;
  uint32_t color_;
  int32_t originalIndex_;
};

// The labels; a new collection holds the eleven defaults. The label pictures of the views
// are the view's concern (Changed counts the changes a view redraws them after).
class EventLabels {
 public:
  EventLabels();
  ~EventLabels();
  EventLabel& Add(uint32_t color, StringView caption);
  int32_t IndexOfColor(uint32_t color) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  EventLabel& Item(int32_t index) { return *items_.at(size_t(index)); }
  int32_t ChangeCount() const { return changeCount_; }

 private:
  friend class EventLabel;
  void Changed() { ++changeCount_; }
  std::vector<std::unique_ptr<EventLabel>> items_;
  int32_t changeCount_ = 0;
};

EventLabels& GlobalEventLabels();
// A colour as RGB: clDefault is the window colour, clNone black, system colours resolved.
uint32_t ColorToRGB(uint32_t color);

// Calls `callback(index)` for every index below `count`, spread over worker threads when
// the platform allows (otherwise in order, last to first with `reverse`).
void IterateItems(size_t count, const std::function<void(size_t)>& callback, bool reverse);

}  // namespace qv::cal
