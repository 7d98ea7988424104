// Recurrence patterns, their validation and the occurrence walk.
#include "calendar/time/recurrence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"

namespace qv::cal {

namespace recurrence_detail {

// The caller must ensure that `offset + sizeof(T)` lies inside `s`, as nothing is checked here. T
// is deduced from the argument, so the C++ type of the value decides how many bytes are written.
// memcpy is used because an offset need not be aligned for T.
template <typename T>
void PutField(std::string& s, size_t offset, T value) {
  std::memcpy(s.data() + offset, &value, sizeof(T));
}

template <typename T>
T GetField(std::string_view s, size_t offset) {
  T value;
  std::memcpy(&value, s.data() + offset, sizeof(T));
  return value;
}

// Truncates a date-time to its day. NaN is tested first, since it would pass through std::clamp
// and converting it to an integer is undefined; it yields kDateSequenceEnd. Clamping before the
// cast keeps huge values within int32_t: 45000.75 gives 45000, and 1e300 gives 2958465.
int32_t DayNumberClamped(double dateTime) {
  if (!(dateTime == dateTime)) return kDateSequenceEnd;
  return static_cast<int32_t>(std::trunc(std::clamp(dateTime, kMinDateTime, kMaxDateTime)));
}

}  // namespace recurrence_detail

namespace rd = recurrence_detail;
namespace ro = recurrence_offsets;

// The record. The host is little-endian (x86-64 and ARM64 Linux), so the fields are copied
// as they lie.
std::string RecurrenceInfoRecord::Pack() const {
  // Filling with zeros first gives bytes that belong to no field a fixed value, so equal records
  // pack to equal strings.
  std::string s(kSize, '\0');
  rd::PutField(s, ro::kCount, Count);
  rd::PutField(s, ro::kDayNumber, DayNumber);
  rd::PutField(s, ro::kDayType, DayType);
  rd::PutField(s, ro::kFinish, Finish);
  rd::PutField(s, ro::kOccurDays, OccurDays);
  rd::PutField(s, ro::kPeriodicity, Periodicity);
  rd::PutField(s, ro::kRecurrence, Recurrence);
  rd::PutField(s, ro::kOriginalStart, OriginalStart);
  rd::PutField(s, ro::kYearPeriodicity, YearPeriodicity);
  rd::PutField(s, ro::kMarker, Marker);
  rd::PutField(s, ro::kDismissDate, DismissDate);
  return s;
}

bool RecurrenceInfoRecord::Unpack(std::string_view s, RecurrenceInfoRecord& r) {
  // The reset comes before the size test, so a string of the wrong length leaves the caller with a
  // default record as well as a false result.
  r = RecurrenceInfoRecord{};
  if (s.size() != kSize) return false;
  r.Count = rd::GetField<int32_t>(s, ro::kCount);
  r.DayNumber = rd::GetField<int32_t>(s, ro::kDayNumber);
  r.DayType = rd::GetField<uint8_t>(s, ro::kDayType);
  r.Finish = rd::GetField<double>(s, ro::kFinish);
  r.OccurDays = rd::GetField<uint8_t>(s, ro::kOccurDays);
  r.Periodicity = rd::GetField<int32_t>(s, ro::kPeriodicity);
  r.Recurrence = rd::GetField<uint8_t>(s, ro::kRecurrence);
  r.OriginalStart = rd::GetField<double>(s, ro::kOriginalStart);
  r.YearPeriodicity = rd::GetField<int32_t>(s, ro::kYearPeriodicity);
  r.Marker = rd::GetField<uint8_t>(s, ro::kMarker);
  r.DismissDate = rd::GetField<int32_t>(s, ro::kDismissDate);
  return true;
}

// The pattern object.

void CustomRecurrenceInfo::Assign(const CustomRecurrenceInfo& source) {
  // Copies through the packed string, so every packed field travels at once, including the marker
  // and the dismiss date. A source that has no value clears this object's value instead of leaving
  // the old pattern in place.
  std::string value;
  if (!source.GetValue(value)) value.clear();
  SetValue(value);
}

void CustomRecurrenceInfo::GetData(RecurrenceInfoRecord& record) const {
  std::string value;
  // When GetValue fails, Unpack is not reached and `record` could still hold the caller's old
  // contents, hence the explicit reset.
  if (!GetValue(value) || !RecurrenceInfoRecord::Unpack(value, record))
    record = RecurrenceInfoRecord{};
}

// Read, modify and write of the whole packed string: one changed field costs a full GetValue and
// SetValue. A value that is absent or of another size is replaced by a packed default record, so
// the first setter called on an empty pattern also stores defaults for the other fields.
void CustomRecurrenceInfo::WriteField(size_t offset, size_t size, const void* bytes) {
  std::string value;
  if (!GetValue(value) || value.size() != RecurrenceInfoRecord::kSize)
    value = RecurrenceInfoRecord{}.Pack();
  // A field that would reach past the record is dropped silently, and SetValue is not called.
  if (offset + size > value.size()) return;
  std::memcpy(value.data() + offset, bytes, size);
  SetValue(value);
}

// T must be exactly the type of the stored field. That is why callers write `int32_t{1}`,
// `uint8_t{1}` or a cast: a plain int passed for a one-byte field would overwrite the three bytes
// after it.
template <typename T>
void CustomRecurrenceInfo::WriteValue(size_t offset, T value) {
  WriteField(offset, sizeof(T), &value);
}

namespace {
RecurrenceInfoRecord DataOf(const CustomRecurrenceInfo& info) {
  RecurrenceInfoRecord r;
  info.GetData(r);
  return r;
}
}  // namespace

// Zero means that the pattern ends by its finish date, a positive value that it ends after that
// many occurrences, and a negative value that it has no end of its own. Init, IsValidOccurrence
// and GetEndDate all depend on this split.
int32_t CustomRecurrenceInfo::Count() const {
  return DataOf(*this).Count;
}
void CustomRecurrenceInfo::SetCount(int32_t v) {
  WriteValue(ro::kCount, v);
}
int32_t CustomRecurrenceInfo::DayNumber() const {
  return DataOf(*this).DayNumber;
}
void CustomRecurrenceInfo::SetDayNumber(int32_t v) {
  WriteValue(ro::kDayNumber, v);
}
cal::DayType CustomRecurrenceInfo::DayType() const {
  return static_cast<cal::DayType>(DataOf(*this).DayType);
}
void CustomRecurrenceInfo::SetDayType(cal::DayType v) {
  WriteValue(ro::kDayType, static_cast<uint8_t>(v));
}
int32_t CustomRecurrenceInfo::DismissDate() const {
  return DataOf(*this).DismissDate;
}
// Takes a date-time but stores a whole day, so the time part is lost.
void CustomRecurrenceInfo::SetDismissDate(double date) {
  WriteValue(ro::kDismissDate, rd::DayNumberClamped(date));
}
Days CustomRecurrenceInfo::OccurDays() const {
  return DataOf(*this).OccurDays;
}
void CustomRecurrenceInfo::SetOccurDays(Days v) {
  WriteValue(ro::kOccurDays, v);
}
// The stored value keeps its time of day; it is cut off here, on reading.
double CustomRecurrenceInfo::OriginalStart() const {
  return std::trunc(DataOf(*this).OriginalStart);
}
void CustomRecurrenceInfo::SetOriginalStart(double v) {
  // Two separate writes, so SetValue runs twice, and between them the new start is stored with the
  // old marker.
  WriteValue(ro::kOriginalStart, v);
  WriteValue(ro::kMarker, uint8_t{1});
}
int32_t CustomRecurrenceInfo::Periodicity() const {
  return DataOf(*this).Periodicity;
}
void CustomRecurrenceInfo::SetPeriodicity(int32_t v) {
  WriteValue(ro::kPeriodicity, v);
}
cal::Recurrence CustomRecurrenceInfo::Recurrence() const {
  return static_cast<cal::Recurrence>(DataOf(*this).Recurrence);
}
void CustomRecurrenceInfo::SetRecurrence(cal::Recurrence v) {
  WriteValue(ro::kRecurrence, static_cast<uint8_t>(v));
}
int32_t CustomRecurrenceInfo::YearPeriodicity() const {
  return DataOf(*this).YearPeriodicity;
}
void CustomRecurrenceInfo::SetYearPeriodicity(int32_t v) {
  WriteValue(ro::kYearPeriodicity, v);
}
double CustomRecurrenceInfo::StoredFinish() const {
  return DataOf(*this).Finish;
}
bool CustomRecurrenceInfo::IsInfinity() const {
  const auto r = DataOf(*this);
  // The exact comparison is sound because -1.0 has an exact double representation and
  // ApplyPatternDefaults writes that same literal. Counts of 0 and -1 both qualify, provided the
  // finish is -1.
  return r.Count < 1 && r.Finish == -1.0;
}

// Resets the pattern to every week on the weekday of the start, without end. A start on a
// Wednesday (day 3) gives the set 1 << 3 = 8. The original start, its marker and the dismiss date
// are left as they were.
void CustomRecurrenceInfo::ApplyPatternDefaults() {
  const Days weekday = static_cast<Days>(1u << core::DayOfWeek(GetStart()));
  WriteValue(ro::kCount, int32_t{-1});
  WriteValue(ro::kDayNumber, int32_t{1});
  WriteValue(ro::kDayType, static_cast<uint8_t>(cal::DayType::qcdtDay));
  WriteValue(ro::kFinish, -1.0);
  WriteValue(ro::kOccurDays, weekday);
  WriteValue(ro::kPeriodicity, int32_t{1});
  WriteValue(ro::kRecurrence, static_cast<uint8_t>(cal::Recurrence::qcreWeekly));
  WriteValue(ro::kYearPeriodicity, int32_t{1});
}

// A calculator for patterns whose owner has no duration or bias of its own.
class PlainRecurrenceCalculator : public RecurrenceCalculator {
 public:
  using RecurrenceCalculator::RecurrenceCalculator;
  double GetOccurrenceDuration() const override { return 0; }
  double GetPatternStart() const override { return info_.GetStart(); }
  double OwnerTimeBias() const override { return 0; }
};

std::unique_ptr<RecurrenceCalculator> CustomRecurrenceInfo::CreateCalculator(
    double visibleStart, double visibleFinish) const {
  auto calc = std::make_unique<PlainRecurrenceCalculator>(*this, visibleStart, visibleFinish);
  // Init calls virtual methods of the calculator, which would not reach the derived overrides from
  // the base constructor. It therefore has to run after construction and before the first
  // GetNextOccurrence.
  calc->Init();
  return calc;
}

// Returns kNullDate for a pattern without end and the finish for one that ends by date. For a
// counted pattern it walks to the last occurrence: three weekly Mondays starting on day 100 end on
// day 114. If the walk stops early, the result is the day the calculator had reached.
double CustomRecurrenceInfo::GetEndDate() const {
  const int32_t count = Count();
  if (count < 0) return kNullDate;
  if (count == 0) return GetFinish();
  auto calc = CreateCalculator(0, kMaxRecurrenceDay);
  calc->CalcOccurrence(count);
  return std::trunc(calc->OccurrenceStart());
}

namespace {

// Judges the stored fields alone, without walking the pattern. A recurrence value outside the
// enumeration falls through to rvsInvalidPattern.
RecurrenceValidStatus FieldStatus(const RecurrenceInfoRecord& r) {
  const auto dayType = static_cast<DayType>(r.DayType);
  switch (static_cast<Recurrence>(r.Recurrence)) {
    case Recurrence::qcreDaily:
      // The weekday form needs a periodicity of 1 because CalcNextDate goes to the next matching
      // day and ignores the periodicity there.
      if ((dayType == DayType::qcdtEveryDay && r.Periodicity > 0) ||
          (dayType == DayType::qcdtWeekDay && r.Periodicity == 1))
        return RecurrenceValidStatus::rvsValid;
      return RecurrenceValidStatus::rvsInvalidPattern;
    case Recurrence::qcreWeekly:
      return r.Periodicity > 0 && (r.OccurDays & 0x7F) != 0
                 ? RecurrenceValidStatus::rvsValid
                 : RecurrenceValidStatus::rvsInvalidPattern;
    case Recurrence::qcreMonthly:
      if (r.Periodicity < 1) return RecurrenceValidStatus::rvsInvalidPattern;
      if (dayType != DayType::qcdtDay) return RecurrenceValidStatus::rvsValid;
      if (r.DayNumber < 1 || r.DayNumber > 31) return RecurrenceValidStatus::rvsInvalidPattern;
      // Days 29 to 31 are missing from some months. GetDayForMonth then uses the month's last day,
      // so 31 becomes 30 in April, and this status reports that replacement.
      return r.DayNumber >= 29 ? RecurrenceValidStatus::rvsReplaceOccurrenceDate
                               : RecurrenceValidStatus::rvsValid;
    case Recurrence::qcreYearly:
      // For yearly patterns the periodicity holds the month, 1 to 12; the interval in years is
      // yearPeriodicity.
      if (r.Periodicity < 1 || r.Periodicity > 12) return RecurrenceValidStatus::rvsInvalidPattern;
      if (dayType != DayType::qcdtDay) return RecurrenceValidStatus::rvsValid;
      // 2000 is a leap year, so 29 February is accepted, while 30 February and 31 April are not.
      return r.DayNumber > 0 && r.DayNumber <= core::DaysInMonth(2000, r.Periodicity)
                 ? RecurrenceValidStatus::rvsValid
                 : RecurrenceValidStatus::rvsInvalidPattern;
  }
  return RecurrenceValidStatus::rvsInvalidPattern;
}

}  // namespace

// Checks the fields first and then walks real occurrences to see whether neighbours overlap. The
// field status is kept to the end, so rvsReplaceOccurrenceDate survives a successful walk.
RecurrenceValidStatus CustomRecurrenceInfo::GetValidStatus() const {
  if (!IsOwnerRecurring()) return RecurrenceValidStatus::rvsValid;
  const RecurrenceInfoRecord r = DataOf(*this);
  const RecurrenceValidStatus status = FieldStatus(r);
  if (status == RecurrenceValidStatus::rvsInvalidPattern) return status;
  auto calc = CreateCalculator(GetStart(), kMaxRecurrenceDay);
  if (!calc->GetNextOccurrence()) return RecurrenceValidStatus::rvsInvalidDuration;
  if (r.Count == 1) return status;
  const double s0 = calc->OccurrenceStart();
  double previousFinish = calc->OccurrenceFinish();
  const auto kind = static_cast<cal::Recurrence>(r.Recurrence);
  const bool shortWalk =
      kind == cal::Recurrence::qcreMonthly || kind == cal::Recurrence::qcreYearly;
  // Daily and weekly patterns are compared pair by pair up to 14 days after the first start, which
  // bounds the walk for endless patterns. Monthly and yearly patterns compare just the first two
  // occurrences.
  while (calc->GetNextOccurrence()) {
    if (!shortWalk && calc->OccurrenceStart() > s0 + 14) break;
    if (OccurrencesOverlap(calc->OccurrenceStart(), previousFinish))
      return RecurrenceValidStatus::rvsInvalidDuration;
    previousFinish = calc->OccurrenceFinish();
    if (shortWalk) break;
  }
  return status;
}

// Moves the start onto the first real occurrence. A weekly Monday pattern that starts on a
// Wednesday gets the following Monday, with the time of day kept. A pattern that yields no
// occurrence raises an error and leaves the start unchanged.
void CustomRecurrenceInfo::Validate() {
  auto calc = CreateCalculator(GetStart(), kMaxRecurrenceDay);
  if (!calc->GetNextOccurrence()) RaiseSchedulerError(CalendarText(u"sqcWrongPattern"));
  SetStart(calc->OccurrenceStart());
}

// The calculator.

RecurrenceCalculator::RecurrenceCalculator(const CustomRecurrenceInfo& info, double visibleStart,
                                           double visibleFinish)
    : info_(info) {
  auto& helper = GetDateTimeHelper();
  workDays_ = helper.WorkDays();
  // The week arithmetic adds this value to a day number and takes it modulo 7, so it must stay
  // within 0 to 6.
  startOfWeek_ = std::clamp(helper.StartOfWeek(), 0, 6);
  // The visible range is moved by the same display bias that Init subtracts from the pattern
  // start, so both sides of later comparisons are on one time base.
  visibleStart_ = visibleStart - info.DisplayTimeBias();
  visibleFinish_ = visibleFinish - info.DisplayTimeBias();
  RecurrenceInfoRecord r;
  info.GetData(r);
  recurCount_ = r.Count;
  dayNumber_ = r.DayNumber;
  dayType_ = static_cast<cal::DayType>(r.DayType);
  dismissDate_ = r.DismissDate;
  occurDays_ = r.OccurDays & 0x7F;
  periodicity_ = r.Periodicity;
  recurrence_ = static_cast<cal::Recurrence>(r.Recurrence);
  yearPeriodicity_ = r.YearPeriodicity;
}

// Puts the walk back before its first occurrence; CalcOccurrence and GetOccurrenceCount call it to
// start over. It does not reload recurCount_, so the -1 set by CalcOccurrence stays in force on
// that calculator.
void RecurrenceCalculator::Init() {
  if (recurCount_ == 0)
    finishDate_ = info_.GetFinish();
  else if (GetCalcForReminders() && recurCount_ > 0)
    finishDate_ = info_.GetEndDate();
  else
    finishDate_ = visibleFinish_;
  occurrenceStart_ = GetPatternStart() - info_.DisplayTimeBias() + OwnerTimeBias();
  occurrenceFinish_ = occurrenceStart_ + GetOccurrenceDuration();
  // occurrenceStart_ moves with the walk, while actualStart_ keeps the pattern's start for
  // CalcFirstDate.
  actualStart_ = occurrenceStart_;
  // -1 means that nothing has been produced yet and makes GetNextOccurrence call CalcFirstDate.
  index_ = -1;
}

// Guards the loop in GetNextOccurrence: a step of zero or less would never move the date forward
// to the visible range. Daily patterns on weekdays pass with any periodicity, since they do not
// use it.
bool RecurrenceCalculator::StepsForward() const {
  switch (recurrence_) {
    case cal::Recurrence::qcreDaily:
      return dayType_ != cal::DayType::qcdtEveryDay || periodicity_ >= 1;
    case cal::Recurrence::qcreWeekly:
    case cal::Recurrence::qcreMonthly:
      return periodicity_ >= 1;
    case cal::Recurrence::qcreYearly:
      return yearPeriodicity_ >= 1 && periodicity_ >= 1 && periodicity_ <= 12;
  }
  return false;
}

// Advances to the next occurrence on or after the visible start day and leaves it in
// occurrenceStart_ and occurrenceFinish_. The week or month position is rebuilt from the current
// occurrence on each call. When IsValidOccurrence rejects the new occurrence, those two members
// have already moved to it.
bool RecurrenceCalculator::GetNextOccurrence() {
  if (!StepsForward()) return false;
  date_ = rd::DayNumberClamped(occurrenceStart_);
  if (date_ > kMaxRecurrenceDay) return false;
  switch (recurrence_) {
    case cal::Recurrence::qcreWeekly:
      // Finds the first day of the week that holds date_. With weeks starting on Monday (1), a
      // Wednesday gives date_ - 3 + 1, two days back. A Sunday gives date_ + 1, which lies ahead,
      // so 7 is taken off and the result is six days back.
      weekStart_ = date_ - core::DayOfWeek(date_) + startOfWeek_;
      if (weekStart_ > date_) weekStart_ -= 7;
      break;
    case cal::Recurrence::qcreMonthly:
      core::DecodeDate(date_, year_, month_, day_);
      break;
    case cal::Recurrence::qcreYearly:
      core::DecodeDate(date_, year_, month_, day_);
      month_ = periodicity_;
      break;
    default:
      break;
  }
  for (;;) {
    if (index_ == -1)
      CalcFirstDate();
    else
      CalcNextDate();
    // Tested before the occurrence members are changed, so when the sequence ends they still hold
    // the last occurrence.
    if (date_ == kDateSequenceEnd || date_ > kMaxRecurrenceDay) return false;
    const double time = core::TimeOf(occurrenceStart_);
    // The finish must be moved before the start, because it needs the old start day. For 100.25 to
    // 100.75 and a new day of 107, the finish becomes 107.75 and the start 107.25, so time and
    // duration are kept.
    occurrenceFinish_ = occurrenceFinish_ - std::trunc(occurrenceStart_) + date_;
    occurrenceStart_ = time + date_;
    // Occurrences skipped before the visible range are numbered too; otherwise a counted pattern
    // would run longer when viewed from a later date.
    ++index_;
    const double from = GetCalcForReminders() ? actualStart_ : visibleStart_;
    if (std::trunc(occurrenceStart_) >= std::trunc(from)) break;
  }
  return IsValidOccurrence();
}

bool RecurrenceCalculator::IsValidOccurrence() const {
  const double day = std::trunc(occurrenceStart_);
  if (day > visibleFinish_) return false;
  // index_ counts from zero, so a count of 3 accepts the indexes 0, 1 and 2. Without a count the
  // whole day is compared, so an occurrence late on the finish day still belongs to the pattern.
  if (recurCount_ > 0) return index_ < recurCount_;
  return day <= finishDate_;
}

void RecurrenceCalculator::CalcFirstDate() {
  date_ = rd::DayNumberClamped(actualStart_);
  switch (recurrence_) {
    case cal::Recurrence::qcreDaily:
      if (dayType_ == cal::DayType::qcdtWeekDay || dayType_ == cal::DayType::qcdtWeekEndDay)
        date_ = FindDayOfType(date_, 1, dayType_ == cal::DayType::qcdtWeekEndDay);
      break;
    case cal::Recurrence::qcreWeekly:
      weekStart_ = date_ - core::DayOfWeek(date_) + startOfWeek_;
      if (weekStart_ > date_) weekStart_ -= 7;
      // Passing the day before lets the start day itself match. The period is 1 whatever the
      // periodicity, so if no chosen day is left in the starting week, the search goes on in the
      // very next week.
      date_ = FindNextWeekDay(date_ - 1, 1);
      break;
    case cal::Recurrence::qcreMonthly:
      core::DecodeDate(date_, year_, month_, day_);
      date_ = GetDayForMonth();
      break;
    case cal::Recurrence::qcreYearly: {
      core::DecodeDate(date_, year_, month_, day_);
      month_ = periodicity_;
      date_ = GetDayForMonth();
      // If this year's date lies before the start, the next year is taken: a start on 20 June with
      // a 10 March pattern begins the following March. The year interval applies from the second
      // occurrence on. The end marker is a very small number, so it has to be excluded before the
      // comparison.
      if (date_ != kDateSequenceEnd && date_ < std::trunc(occurrenceStart_)) {
        year_ += 1;
        date_ = GetDayForMonth();
      }
      break;
    }
  }
}

void RecurrenceCalculator::CalcNextDate() {
  switch (recurrence_) {
    case cal::Recurrence::qcreDaily:
      // Added in 64 bits, because a large periodicity could overflow int32_t before the limit is
      // tested.
      if (dayType_ == cal::DayType::qcdtEveryDay)
        date_ = int64_t(date_) + periodicity_ > kMaxRecurrenceDay ? kDateSequenceEnd
                                                                  : date_ + periodicity_;
      else
        date_ = FindDayOfType(date_ + 1, 1, dayType_ == cal::DayType::qcdtWeekEndDay);
      break;
    case cal::Recurrence::qcreWeekly:
      date_ = FindNextWeekDay(date_, periodicity_);
      break;
    case cal::Recurrence::qcreMonthly: {
      // Day 1 exists in every month, so the month step cannot run into a missing day;
      // GetDayForMonth chooses the real day afterwards.
      int32_t day = 1;
      if (periodicity_ > 12 * 4000) {
        date_ = kDateSequenceEnd;
        break;
      }
      DateTimeHelper::IncMonth(year_, month_, day, periodicity_);
      date_ = GetDayForMonth();
      break;
    }
    case cal::Recurrence::qcreYearly:
      if (int64_t(year_) + yearPeriodicity_ > 9999) {
        date_ = kDateSequenceEnd;
        break;
      }
      year_ += yearPeriodicity_;
      date_ = GetDayForMonth();
      break;
  }
}

// Returns the first chosen weekday later than `after`, beginning in the week at weekStart_, which
// must fall on the startOfWeek_ weekday. With Monday and Thursday chosen, weeks from Monday,
// weekStart_ 100 and a period of 2, `after` 100 gives 103. Then 103 finds nothing more in that
// week, weekStart_ becomes 114, and 114 is returned.
int32_t RecurrenceCalculator::FindNextWeekDay(int32_t after, int32_t period) {
  if (occurDays_ == 0 || period < 1) return kDateSequenceEnd;
  for (;;) {
    if (weekStart_ > kMaxRecurrenceDay) return kDateSequenceEnd;
    for (int32_t i = 0; i < 7; ++i) {
      const int32_t d = (i + startOfWeek_) % 7;
      if (HasDay(occurDays_, d) && weekStart_ + i > after) return weekStart_ + i;
    }
    if (int64_t(weekStart_) + 7 * int64_t(period) > kMaxRecurrenceDay) return kDateSequenceEnd;
    weekStart_ += 7 * period;
  }
}

// Finds the n-th working day, or non-working day with `weekend`, counted from `from` inclusive.
// Which days are which comes from the helper's work days, not from a fixed Saturday and Sunday. If
// `from` is a Saturday with Monday to Friday worked, n = 1 gives from + 2.
int32_t RecurrenceCalculator::FindDayOfType(int32_t from, int32_t n, bool weekend) {
  auto matches = [&](int32_t day) { return HasDay(workDays_, core::DayOfWeek(day)) != weekend; };
  bool any = false;
  // Without this test the searches below would never end, for example when all seven days are
  // working days and a weekend day is wanted.
  for (int32_t d = 0; d < 7; ++d) any = any || (HasDay(workDays_, d) != weekend);
  // No month holds more than 31 matching days: larger numbers are no day at all.
  if (n < 1 || n > 31 || !any || from > kMaxRecurrenceDay) return kDateSequenceEnd;
  // 5 stands for the last matching day of the month, not the fifth, so the search runs backwards
  // from the month's end.
  if (n == 5) {
    int32_t y = 0, m = 0, d = 0;
    core::DecodeDate(from, y, m, d);
    int32_t day = from - d + core::DaysInMonth(y, m);
    while (!matches(day)) --day;
    return day;
  }
  int32_t day = from;
  for (int32_t found = 0;; ++day) {
    if (matches(day) && ++found == n) return day;
  }
}

// `first` must be the first day of a month, and the weekday members of DayType must be consecutive
// from Sunday to Saturday.
int32_t RecurrenceCalculator::FindWeekDayOfMonth(int32_t first, int32_t n, cal::DayType dayType) {
  if (n < 1 || n > 5) return kDateSequenceEnd;
  const int32_t w =
      static_cast<int32_t>(dayType) - static_cast<int32_t>(cal::DayType::qcdtSunday) + 1;
  const int32_t f = core::DayOfWeek(first) + 1;
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(first, y, m, d);
  // The +7 keeps the remainder from being negative. In a 31-day month starting on Wednesday (f =
  // 4), Monday (w = 2) has offset 5, the 6th. For n = 5 the offset is 33, past the end, and
  // becomes 26, the 27th. One step back is enough: the largest offset is 34, and 27 fits even a
  // 28-day month.
  int32_t offset = (w - f + 7) % 7 + 7 * (n - 1);
  if (offset >= core::DaysInMonth(y, m)) offset -= 7;
  return first + offset;
}

// Turns year_, month_ and the day rule into a day number, or kDateSequenceEnd if the month cannot
// be encoded, lies past the limit or has an unknown day type.
int32_t RecurrenceCalculator::GetDayForMonth() {
  double first = 0;
  if (!core::TryEncodeDate(year_, month_, 1, first) || first > kMaxRecurrenceDay)
    return kDateSequenceEnd;
  const auto a = static_cast<int32_t>(first);
  const int32_t len = core::DaysInMonth(year_, month_);
  switch (dayType_) {
    case cal::DayType::qcdtDay:
      return a + std::clamp(dayNumber_, 1, len) - 1;
    case cal::DayType::qcdtEveryDay:
      // Here too 5 selects the last day of the month, which is 29 in February 2000.
      return dayNumber_ == 5 ? a + len - 1 : a + std::clamp(dayNumber_, 1, len) - 1;
    case cal::DayType::qcdtWeekDay:
    case cal::DayType::qcdtWeekEndDay:
      return FindDayOfType(a, dayNumber_, dayType_ == cal::DayType::qcdtWeekEndDay);
    default:
      if (dayType_ > cal::DayType::qcdtSaturday) return kDateSequenceEnd;
      return FindWeekDayOfMonth(a, dayNumber_, dayType_);
  }
}

// Walks to the n-th occurrence without regard to the pattern's own end, which GetEndDate needs
// because it is computing that end. The two overrides must follow Init, since Init sets
// finishDate_. The visible finish still limits the walk.
void RecurrenceCalculator::CalcOccurrence(int32_t n) {
  Init();
  finishDate_ = kMaxRecurrenceDay;
  recurCount_ = -1;
  for (int32_t i = 0; i < n; ++i)
    if (!GetNextOccurrence()) break;
}

// Counts the occurrences from the visible start through the day of `endDate` inclusive. The
// pattern's own end and the visible finish can stop the count sooner.
int32_t RecurrenceCalculator::GetOccurrenceCount(double endDate) {
  Init();
  int32_t count = 0;
  const double last = std::trunc(endDate);
  while (GetNextOccurrence() && std::trunc(occurrenceStart_) <= last) ++count;
  return count;
}

// Descriptions.

String RecurrencePatternText(const CustomRecurrenceInfo& info) {
  const auto s = platform::text::UserDateFormatSettings();
  RecurrenceInfoRecord r;
  info.GetData(r);
  const auto dayType = static_cast<DayType>(r.DayType);
  auto num = [](int32_t v) { return core::IntToStr(v); };
  auto weekText = [&]() -> String {
    static constexpr const char16_t* kWeeks[] = {u"sqcFirst", u"sqcSecond", u"sqcThird",
                                                 u"sqcFourth", u"sqcLast"};
    // The fifth text is the one for "last", matching the meaning of 5 in the date search. Numbers
    // outside 1 to 5 give an empty text.
    return r.DayNumber >= 1 && r.DayNumber <= 5 ? CalendarText(kWeeks[r.DayNumber - 1]) : String();
  };
  auto dayText = [&]() -> String {
    if (dayType == DayType::qcdtEveryDay) return CalendarText(u"sqcDay");
    if (dayType == DayType::qcdtWeekDay) return CalendarText(u"sqcWeekday");
    if (dayType == DayType::qcdtWeekEndDay) return CalendarText(u"sqcWeekendDay");
    if (dayType >= DayType::qcdtSunday && dayType <= DayType::qcdtSaturday)
      return s.LongDayNames[static_cast<int>(dayType) - static_cast<int>(DayType::qcdtSunday)];
    return String();
  };
  auto monthName = [&](int32_t m) {
    return m >= 1 && m <= 12 ? s.LongMonthNames[m - 1] : String();
  };
  switch (static_cast<Recurrence>(r.Recurrence)) {
    case Recurrence::qcreDaily:
      if (dayType == DayType::qcdtWeekDay) return CalendarText(u"sqcEveryWeekday");
      if (r.Periodicity == 1) return CalendarText(u"sqcEveryDay");
      return core::Format(CalendarText(u"sqcEveryDays"), {num(r.Periodicity)});
    case Recurrence::qcreWeekly: {
      std::vector<String> names;
      for (int d = 0; d < 7; ++d)
        if (HasDay(r.OccurDays, d)) names.push_back(s.LongDayNames[d]);
      String list;
      for (size_t i = 0; i < names.size(); ++i) {
        // With three names, the first is followed by a comma and a space, the second by a space,
        // and the third is preceded by the sqcAnd text. No space is added after that text, so it
        // has to bring its own. A single name gets no separator.
        if (names.size() > 1 && i + 1 == names.size()) list += CalendarText(u"sqcAnd");
        list += names[i];
        if (i + 2 < names.size())
          list += u", ";
        else if (i + 2 == names.size())
          list += u" ";
      }
      if (r.Periodicity == 1) return core::Format(CalendarText(u"sqcEveryWeek"), {list});
      return core::Format(CalendarText(u"sqcEveryWeeks"), {num(r.Periodicity), list});
    }
    case Recurrence::qcreMonthly:
      if (dayType == DayType::qcdtDay) {
        if (r.Periodicity == 1)
          return core::Format(CalendarText(u"sqcDayOfEveryMonth"), {num(r.DayNumber)});
        return core::Format(CalendarText(u"sqcDayOfEveryMonths"),
                            {num(r.DayNumber), num(r.Periodicity)});
      }
      if (r.Periodicity == 1)
        return core::Format(CalendarText(u"sqcTheOfEveryMonth"), {weekText(), dayText()});
      return core::Format(CalendarText(u"sqcTheOfEveryMonths"),
                          {weekText(), dayText(), num(r.Periodicity)});
    case Recurrence::qcreYearly:
      // The periodicity is passed as the month here, and the texts do not mention the interval in
      // years.
      if (dayType == DayType::qcdtDay)
        return core::Format(CalendarText(u"sqcEveryYearDay"),
                            {monthName(r.Periodicity), num(r.DayNumber)});
      return core::Format(CalendarText(u"sqcTheOfMonth"),
                          {weekText(), dayText(), monthName(r.Periodicity)});
  }
  return String();
}

}  // namespace qv::cal
