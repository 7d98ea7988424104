// Date and time parts, the path fields' values objects and the paths managers.
#include "olap/cube/date_paths.h"

#include "olap/cube/cube_errors.h"
#include "olap/cube/fields.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

using core::String;

// ---- parts

namespace {
// Splits day numbers and milliseconds into calendar and clock parts, and manages the path fields
// that expose those parts under a master field. A paths manager creates a field through the
// master's sub-field list and keeps a non-owning pointer in the slot of its type. Each path
// field's values object combines a processor, built in the derived constructor, with an optional
// groups manager built on that processor. Captions and group loading or saving go from manager to
// field to processor, and a missing path yields an empty result.
constexpr int32_t kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                       {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

bool IsLeapYear(int32_t year) {
  // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The weekday (Monday 1 to Sunday 7) of January 1 of the year in which `day` is the
// `dayOfYear`-th day.
int32_t JanuaryFirstWeekday(int32_t day, int32_t dayOfYear) {
  // The difference counts the days before that January 1, and day 1 is a Monday. For year 1 it is
  // 0, giving 1 (Monday); for year 2 it is 365, and 365 % 7 + 1 gives 2 (Tuesday).
  return (day - dayOfYear) % 7 + 1;
}

// Days from the Monday that starts week 1 (at least four days of the year in it).
int32_t DaysFromFirstMonday(int32_t dayOfYear, int32_t januaryFirst) {
  // The count is 1 on that Monday itself, and zero or negative before it. With January 1 on a
  // Thursday (4), that day gives 4, since week 1 began in December. With a Friday (5), January 1
  // gives -2 and January 4 gives 1.
  return januaryFirst <= 4 ? dayOfYear + januaryFirst - 1 : dayOfYear - (8 - januaryFirst);
}

int32_t WeekOf(int32_t w) {
  // Rounds up, so counts 1 to 7 are week 1 and 8 starts week 2. It expects a positive count;
  // DecodeDateParts handles the others separately.
  return w / 7 + (w % 7 != 0 ? 1 : 0);
}

// The weekday of December 31 (Monday 1 to Sunday 7) from that of January 1.
int32_t DecemberLastWeekday(int32_t januaryFirst, bool leap) {
  // A common year has 52 weeks plus one day, so it ends on the weekday it began on. A leap year
  // ends one weekday later, with Sunday wrapping to Monday.
  if (!leap) return januaryFirst;
  return januaryFirst == 7 ? 1 : januaryFirst + 1;
}
}  // namespace

// Peels off 400-, 100-, 4- and 1-year blocks from a zero-based day count, then walks the months.
// The week comes last because it needs the year and day of year.
DateParts DecodeDateParts(int32_t day, bool withWeek, DateTimeConsts consts) {
  DateParts p;
  if (day < 1) return p;
  int32_t t = day - 1;
  int32_t year = 1;
  year += 400 * (t / 146097);
  t %= 146097;
  int32_t n = t / 36524;
  // The last day of a 400-year block makes this quotient 4, as the fourth century is one day
  // longer. For day 146097, t is 146096 and 146096 / 36524 is 4; capping it at 3 keeps the date at
  // December 31 of year 400 instead of spilling into year 401.
  if (n == 4) n = 3;
  t -= n * 36524;
  year += 100 * n;
  year += 4 * (t / 1461);
  t %= 1461;
  n = t / 365;
  // The same cap for December 31 of a leap year, where t is 1460 and 1460 / 365 is 4.
  if (n == 4) n = 3;
  t -= n * 365;
  year += n;
  p.Year = year;
  p.DayOfYear = t + 1;
  const bool leap = IsLeapYear(year);
  // Whole months are subtracted until the remainder fits in one. With t = 59, a common year leaves
  // 0 after January and February, giving March 1; a leap year stops at 28 in February, giving
  // February 29.
  int32_t rest = t;
  int32_t month = 0;
  while (month < 11 && rest >= kMonthDays[leap][month]) rest -= kMonthDays[leap][month++];
  p.Month = month + 1;
  p.Day = rest + 1;
  p.Quarter = (p.Month - 1) / 3 + 1;
  p.HalfYear = (p.Month - 1) / 6 + 1;
  // With the flag, Monday is 1 and Sunday 7; without it, Sunday is 1 and Saturday 7. Day 1, a
  // Monday, gives 1 or 2 accordingly.
  p.DayOfWeek = consts.DayOfWeekISO8601 ? (day - 1) % 7 + 1 : day % 7 + 1;
  // Week and WeekYear stay 0 here, which WeekCode reads as having no week.
  if (!withWeek) return p;
  const int32_t j = JanuaryFirstWeekday(day, p.DayOfYear);
  const int32_t w = DaysFromFirstMonday(p.DayOfYear, j);
  p.WeekYear = year;
  if (w > 0) {
    p.Week = WeekOf(w);
    // Under ISO numbering, a week 53 whose year ends before Thursday has most of its days in the
    // next year and so becomes its week 1. December 31, 2018 is a Monday: the count 365 gives week
    // 53, which turns into week 1 of 2019. Without the flag it stays 53.
    if (p.Week > 52 && consts.WeekNumberISO8601 && DecemberLastWeekday(j, leap) < 4) {
      p.Week = 1;
      p.WeekYear = year + 1;
    }
    return p;
  }
  // Without ISO numbering, days before the first Monday are counted in week 1 of their own year,
  // so WeekYear keeps the value set above.
  if (!consts.WeekNumberISO8601) {
    p.Week = 1;
    return p;
  }
  // Before the first Monday of a year that starts on Friday to Sunday: the last week of
  // the previous year.
  const bool prevLeap = IsLeapYear(year - 1);
  const int32_t prevDays = prevLeap ? 366 : 365;
  // Subtracting DayOfYear gives the day number of the previous December 31, whose day of year is
  // prevDays. Year 1 starts on a Monday and never gets this far, so a previous year exists.
  const int32_t prevJ = JanuaryFirstWeekday(day - p.DayOfYear, prevDays);
  // For January 1, 2021, the previous year has 366 days and began on a Wednesday (3). The count is
  // 366 + 3 - 1 = 368, so the day falls in week 53 of 2020.
  const int32_t lastWeek = WeekOf(DaysFromFirstMonday(prevDays, prevJ));
  if (lastWeek >= 52 && DecemberLastWeekday(prevJ, prevLeap) < 4) {
    p.Week = 1;
  } else {
    p.WeekYear = year - 1;
    p.Week = lastWeek;
  }
  return p;
}

// Expects a non-negative count. For example, 3723004 is 62 whole minutes with 3004 left over,
// giving 1 hour, 2 minutes, 3 seconds and 4 milliseconds.
TimeParts DecodeTimeParts(int32_t m) {
  TimeParts p;
  p.Hour = (m / 60000) / 60;
  p.Minute = (m / 60000) % 60;
  p.Second = (m % 60000) / 1000;
  p.Millisecond = m % 1000;
  return p;
}

// The codes sort in calendar order within a year: previous-year weeks stay below 101, own weeks
// run from 101, and 200 comes last. January 1, 2021 under ISO numbering gives 53, and January 4
// gives 101.
int32_t WeekCode(const DateParts& p) {
  if (p.Week == 0) return 0;
  if (p.WeekYear == p.Year) return p.Week + 100;
  if (p.WeekYear < p.Year) return p.Week;
  return 200;
}

// The week number is meaningful only if the parts were decoded with withWeek; otherwise it comes
// out as 0.
int32_t DatePartValue(const DateParts& p, DateType type) {
  switch (type) {
    case DateType::odt_Year:
      return p.Year;
    case DateType::odt_Month:
      return p.Month;
    case DateType::odt_Day:
      return p.Day;
    case DateType::odt_DayOfWeek:
      return p.DayOfWeek;
    case DateType::odt_Quarter:
      return p.Quarter;
    case DateType::odt_WeekNumber:
      return WeekCode(p);
    case DateType::odt_DayOfYear:
      return p.DayOfYear;
    case DateType::odt_HalfYear:
      return p.HalfYear;
    case DateType::odt_None:
      break;
  }
  return 0;
}

// The result for no type is -1 because 0 is a valid hour, minute, second or millisecond.
int32_t TimePartValue(const TimeParts& p, TimeType type) {
  switch (type) {
    case TimeType::ott_Hour:
      return p.Hour;
    case TimeType::ott_Minute:
      return p.Minute;
    case TimeType::ott_Second:
      return p.Second;
    case TimeType::ott_Millisecond:
      return p.Millisecond;
    case TimeType::ott_None:
      break;
  }
  return -1;
}

// ---- path values objects

StandardPathUniqueValues::StandardPathUniqueValues(CommonStdPathField* field,
                                                   BaseUniqueValues* baseValues)
    : field_(field), baseValues_(baseValues) {}

StandardPathUniqueValues::~StandardPathUniqueValues() {
  // The groups manager was created with a raw pointer to the processor, so it must go first.
  groupManager_.reset();
}

void StandardPathUniqueValues::SetWithGroup(bool on) {
  // Switching on twice must not replace the manager, as that would drop the existing groups.
  // Switching off destroys the manager together with its groups.
  if (on == WithGroup()) return;
  if (on)
    groupManager_ = CreateGroupManager();
  else
    groupManager_.reset();
}

CommonGroupManager& StandardPathUniqueValues::GroupManager() const {
  if (!groupManager_) RaiseCubeError(2);
  return *groupManager_;
}

bool StandardPathUniqueValues::HasUserGroups() const {
  return groupManager_ && groupManager_->GroupCount() > 0;
}

// Relies on processor_, which the base constructor leaves null and each derived constructor fills.
int32_t StandardPathUniqueValues::GetUVIndex(const core::Variant& value) const {
  return processor_->GetUVIndex(value);
}

// With groups off, no value belongs to a group, hence -1 here and false from GetUVInGroup.
int32_t StandardPathUniqueValues::GetGroupIndexOfUV(int32_t index) const {
  return groupManager_ ? groupManager_->GetGroupIndexOfUV(index) : -1;
}

bool StandardPathUniqueValues::GetUVInGroup(int32_t index) const {
  return groupManager_ && groupManager_->GetUVInGroup(index);
}

DatePathUniqueValues::DatePathUniqueValues(CommonStdPathField* field, BaseUniqueValues* baseValues,
                                           DateType type)
    : StandardPathUniqueValues(field, baseValues), dateType_(type) {
  processor_ = std::make_unique<CommonDatePathDTP>(this, baseValues, type);
}

CommonDatePathDTP& DatePathUniqueValues::DatePathProcessor() const {
  // The unchecked cast holds because the constructor stores exactly this processor type; replacing
  // processor_ with another kind would break it.
  return static_cast<CommonDatePathDTP&>(*processor_);
}

std::unique_ptr<CommonGroupManager> DatePathUniqueValues::CreateGroupManager() {
  return std::make_unique<DatePathGroupManager>(baseValues_, processor_.get(), dateType_);
}

TimePathUniqueValues::TimePathUniqueValues(CommonStdPathField* field, BaseUniqueValues* baseValues,
                                           TimeType type)
    : StandardPathUniqueValues(field, baseValues), timeType_(type) {
  processor_ = std::make_unique<CommonTimePathDTP>(this, baseValues, type);
}

CommonTimePathDTP& TimePathUniqueValues::TimePathProcessor() const {
  return static_cast<CommonTimePathDTP&>(*processor_);
}

std::unique_ptr<CommonGroupManager> TimePathUniqueValues::CreateGroupManager() {
  return std::make_unique<TimePathGroupManager>(baseValues_, processor_.get(), timeType_);
}

// ---- paths managers

StandardPathsManager::StandardPathsManager(BaseUniqueValues* uniqueValues, int32_t pathsCount)
    : uniqueValues_(uniqueValues), pathFields_(static_cast<size_t>(pathsCount), nullptr) {}

CommonStdPathField* StandardPathsManager::PathField(int32_t type) const {
  // Slot 0 is never handed out, and the -1 that TypeByName returns for an unknown name is rejected
  // here too.
  if (type <= 0 || type >= PathsCount()) return nullptr;
  return pathFields_[static_cast<size_t>(type)];
}

// A field whose values object does not exist yet is skipped, so the result can be shorter than
// Count().
std::vector<CommonStdPathDTP*> StandardPathsManager::Processors(bool onlyNotSaved) const {
  std::vector<CommonStdPathDTP*> out;
  for (CommonStdPathField* f : pathFields_)
    if (f && f->PathValues() && !(onlyNotSaved && f->Saved()))
      out.push_back(&f->PathValues()->DataTypeProcessor());
  return out;
}

void StandardPathsManager::RegisterPathField(int32_t type, CommonStdPathField* field) {
  // The first field registered for a type wins; leaving early keeps count_ equal to the number of
  // filled slots.
  if (type <= 0 || type >= PathsCount() || pathFields_[static_cast<size_t>(type)]) return;
  pathFields_[static_cast<size_t>(type)] = field;
  ++count_;
}

void StandardPathsManager::UnregisterPathField(const CommonField* field) {
  for (CommonStdPathField*& f : pathFields_) {
    if (f && f == field) {
      f = nullptr;
      --count_;
    }
  }
}

void StandardPathsManager::DeletePath(int32_t type) {
  CommonStdPathField* field = PathField(type);
  if (!field) return;
  // The slot is emptied before the field is deleted, so no dangling pointer remains, and an
  // UnregisterPathField call for this field during deletion would find nothing and not lower
  // count_ twice.
  pathFields_[static_cast<size_t>(type)] = nullptr;
  --count_;
  if (CommonField* master = uniqueValues_->fcField())
    if (master->GetFields()) master->GetFields()->DeleteField(field);
}

void StandardPathsManager::ClearGroups() {
  for (CommonStdPathDTP* p : Processors(false)) p->ClearGroups();
}

void StandardPathsManager::SaveGroupsToXML(platform::storage::XMLItem& item,
                                           bool onlyForNotSavedFields) const {
  if (count_ == 0) return;
  platform::storage::XMLItem* own = item.Add(ElementName());
  for (CommonStdPathDTP* p : Processors(onlyForNotSavedFields)) p->SaveGroupsToXML(*own);
  // The element is added before it is known whether any processor writes to it, so an empty one is
  // taken out again.
  if (own->Count() == 0) item.DeleteItem(item.IndexOf(own));
}

// Expects the element that SaveGroupsToXML adds, not its parent, because the children are read
// directly. Paths must already exist: entries for unknown types or absent paths are skipped, not
// created.
void StandardPathsManager::LoadGroupsFromXML(const platform::storage::XMLItem& item) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    const platform::storage::XMLItem* child = item.GetItems(i);
    const int32_t type = TypeByName(child->GetProp(TypeAttribute()));
    if (CommonStdPathField* field = PathField(type))
      if (field->PathValues()) field->PathValues()->DataTypeProcessor().LoadGroupsFromXML(*child);
  }
}

namespace {
FieldProperties PathFieldProperties(const CommonField& master, const char16_t* prefix,
                                    const char16_t* captionKey) {
  FieldProperties p;
  // The prefix differs by path type, so several path fields can sit under one master without
  // sharing a name.
  p.CubeFieldName = String(prefix) + master.CubeFieldName();
  p.CubeFieldDisplayLabel = CubeText(captionKey) + master.CubeFieldDisplayLabel();
  p.DataType = DataType::oldt_Word;
  p.CaseSensitive = master.CaseSensitive();
  p.NullStr = master.NullStr();
  p.Saved = false;
  p.CalculateAfterAll = false;
  return p;
}
}  // namespace

FieldProperties DatePathFieldProperties(const CommonField& master, DateType type) {
  // The enum value indexes the prefix and caption tables directly, so their order must follow the
  // enum.
  const size_t t = static_cast<size_t>(type);
  return PathFieldProperties(master, DatePathNamePrefixes[t], DatePathCaptionKeys[t]);
}

FieldProperties TimePathFieldProperties(const CommonField& master, TimeType type) {
  const size_t t = static_cast<size_t>(type);
  return PathFieldProperties(master, TimePathNamePrefixes[t], TimePathCaptionKeys[t]);
}

// Besides an existing path, the None type and a missing master field also give -1.
int32_t DatePathsManager::AddPath(DateType type) {
  if (type == DateType::odt_None || GetUseDatePath(type)) return -1;
  CommonField* master = uniqueValues_->fcField();
  if (!master) return -1;
  // The master's sub-field list is created on demand, because it will own the new field.
  if (!master->GetFields())
    master->SetFields(std::make_unique<AttributeFields>(master->GetCube(), master));
  CommonDatePathField* field =
      master->GetFields()->AddDatePathField(DatePathFieldProperties(*master, type), type);
  RegisterPathField(static_cast<int32_t>(type), field);
  return field->Index();
}

// Paths already present are left alone, as AddPath refuses duplicates, so they keep their field
// and groups. The bound 8 matches the nine slots less slot 0.
void DatePathsManager::SetPaths(DateTypes paths) {
  for (int32_t t = 1; t <= 8; ++t) {
    const auto type = static_cast<DateType>(t);
    if (paths.Contains(type))
      AddPath(type);
    else
      DeletePath(type);
  }
}

DateTypes DatePathsManager::Paths() const {
  DateTypes set;
  for (int32_t t = 1; t <= 8; ++t)
    if (PathField(t)) set.Include(static_cast<DateType>(t));
  return set;
}

// Takes a position among the path's values, whereas GetCaptionAtValue takes the part value itself.
// Both return an empty string when the path is not in use.
String DatePathsManager::GetCaptionAtIndex(DateType type, int32_t index) const {
  CommonStdPathField* field = GetDatePathField(type);
  return field && field->PathValues()
             ? field->PathValues()->DataTypeProcessor().GetCaptionAtIndex(index)
             : String();
}

String DatePathsManager::GetCaptionAtValue(DateType type, int32_t value) const {
  CommonStdPathField* field = GetDatePathField(type);
  return field && field->PathValues() ? field->PathValues()->DataTypeProcessor().GetCaption(value)
                                      : String();
}

int32_t DatePathsManager::TypeByName(const String& name) const {
  for (int32_t t = 1; t <= 8; ++t)
    if (name == DateTypeName(static_cast<DateType>(t))) return t;
  return -1;
}

// Follows the same steps as the date version, with the field registered in the slot that
// GetUseTimePath checks.
int32_t TimePathsManager::AddPath(TimeType type) {
  if (type == TimeType::ott_None || GetUseTimePath(type)) return -1;
  CommonField* master = uniqueValues_->fcField();
  if (!master) return -1;
  if (!master->GetFields())
    master->SetFields(std::make_unique<AttributeFields>(master->GetCube(), master));
  CommonTimePathField* field =
      master->GetFields()->AddTimePathField(TimePathFieldProperties(*master, type), type);
  RegisterPathField(static_cast<int32_t>(type), field);
  return field->Index();
}

void TimePathsManager::SetPaths(TimeTypes paths) {
  // Types 1 to 4 fill the five slots less slot 0; a new time type needs this bound, the other
  // loops here and the slot count raised together.
  for (int32_t t = 1; t <= 4; ++t) {
    const auto type = static_cast<TimeType>(t);
    if (paths.Contains(type))
      AddPath(type);
    else
      DeletePath(type);
  }
}

TimeTypes TimePathsManager::Paths() const {
  TimeTypes set;
  for (int32_t t = 1; t <= 4; ++t)
    if (PathField(t)) set.Include(static_cast<TimeType>(t));
  return set;
}

String TimePathsManager::GetCaptionAtIndex(TimeType type, int32_t index) const {
  CommonStdPathField* field = GetTimePathField(type);
  return field && field->PathValues()
             ? field->PathValues()->DataTypeProcessor().GetCaptionAtIndex(index)
             : String();
}

String TimePathsManager::GetCaptionAtValue(TimeType type, int32_t value) const {
  CommonStdPathField* field = GetTimePathField(type);
  return field && field->PathValues() ? field->PathValues()->DataTypeProcessor().GetCaption(value)
                                      : String();
}

int32_t TimePathsManager::TypeByName(const String& name) const {
  for (int32_t t = 1; t <= 4; ++t)
    if (name == TimeTypeName(static_cast<TimeType>(t))) return t;
  return -1;
}

}  // namespace qv::olap
