// Holidays, their locations, the holiday file and the stored settings.
#include "calendar/holidays/holidays.h"

#include <algorithm>
#include <cmath>

#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/encoding.h"

namespace qv::cal {

namespace holidays_detail {

// The loop variable is unsigned so that c >> 4 stays within 0 to 15; a signed char above 0x7F
// would give a negative index into kHex. The byte 0x2F becomes "2F".
std::string HexEncode(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Reverses HexEncode and also takes lowercase digits. An empty text succeeds with no bytes. An odd
// length fails before `bytes` is touched, but a bad digit fails with the bytes decoded so far
// still in it, so callers must go by the result.
bool HexDecode(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

String TwoDigits(int32_t v) {
  String s = core::IntToStr(v);
  return s.size() < 2 ? u"0" + s : s;
}

// Dates the file's Gregorian "yyyy/mm/dd" holds and reads back as they are: none for a
// holiday of a calendar no handler converted, and none before the year 100, whose years
// would read as two-digit ones.
bool IsHolidayDateWritable(double date) {
  if (date == kNullDate) return false;
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(date, y, m, d);
  return y >= 100 && y <= 9999;
}

// The year is padded to four digits: 476 is written as "0476", which reads back as 476 because
// ParseDecimal ignores leading zeros and ExpandYear leaves years from 100 on alone.
String HolidayDateText(double date) {
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(date, y, m, d);
  String year = core::IntToStr(y);
  while (year.size() < 4) year = u"0" + year;
  return year + u"/" + TwoDigits(m) + u"/" + TwoDigits(d);
}

bool IsHolidaySeparator(char16_t c, StringView separators) {
  return separators.find(c) != StringView::npos;
}

// The last field before `pos`: blanks and separators to the left are skipped; the field runs
// back to the previous separator; `pos` ends before that separator.
String TakeLastField(StringView text, size_t& pos, StringView separators) {
  // With "Easter,2024/3/31" and a comma as separator, the first call returns "2024/3/31" and sets
  // `pos` to 6, the index of the comma; the next call returns "Easter" and sets `pos` to 0.
  // Neighbouring separators are skipped together, so an empty field between them is not returned.
  size_t end = std::min(pos, text.size());
  while (end > 0 && (IsHolidaySeparator(text[end - 1], separators) || text[end - 1] == u' ')) --end;
  size_t begin = end;
  while (begin > 0 && !IsHolidaySeparator(text[begin - 1], separators)) --begin;
  pos = begin > 0 ? begin - 1 : 0;
  if (begin == 0 && end == 0) pos = 0;
  return String(text.substr(begin, end - begin));
}

// Takes blanks around the number and one leading sign. A lone sign, an empty text or any other
// character fails, and `value` is then left as it was.
bool ParseDecimal(StringView s, int32_t& value) {
  const String t = core::Trim(s);
  if (t.empty()) return false;
  int64_t v = 0;
  size_t i = 0;
  bool negative = false;
  if (t[0] == u'-' || t[0] == u'+') {
    negative = t[0] == u'-';
    i = 1;
  }
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    v = v * 10 + (t[i] - u'0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is. The
    // limit applies before the sign, so the lowest result is -2147483647.
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// Three integers of a year/month/day text.
bool SplitDate(StringView text, int32_t& year, int32_t& month, int32_t& day) {
  // The fields are taken from the right, so the day comes first: "2024/3/31" gives 31, 3 and 2024.
  // A missing part leaves an empty field, which ParseDecimal refuses. On failure, some of the
  // outputs may already be set.
  size_t pos = text.size();
  const String d = TakeLastField(text, pos, u",/");
  const String m = TakeLastField(text, pos, u",/");
  const String y = TakeLastField(text, pos, u",/");
  return ParseDecimal(y, year) && ParseDecimal(m, month) && ParseDecimal(d, day);
}

// The two-digit years of the fixed holiday format fall into the century window around now.
int32_t ExpandYear(int32_t year) {
  // The window is fixed: 0 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999. Years of
  // other calendars, such as 1445 or 5784, pass through unchanged.
  if (year >= 100) return year;
  return year < 50 ? 2000 + year : 1900 + year;
}

// CR, LF and CR LF each end one line. Blank lines are kept as empty strings, and a last line
// without a line end still counts.
std::vector<String> SplitHolidayLines(const String& text) {
  std::vector<String> lines;
  String current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(current);
      current.clear();
      // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each real
      // one.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// The byte order mark chooses the encoding and is cut off before decoding, so that it does not
// become the first character of the first line. Bytes without a mark are read as code page 1252.
String DecodeHolidayText(const std::vector<uint8_t>& bytes) {
  using platform::text::Encoding;
  std::span<const uint8_t> b(bytes);
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE)
    return Encoding::Unicode().GetString(b.subspan(2));
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF)
    return Encoding::BigEndianUnicode().GetString(b.subspan(2));
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return Encoding::UTF8().GetString(b.subspan(3));
  return Encoding::GetEncoding(1252).GetString(b);
}

}  // namespace holidays_detail

namespace hd = holidays_detail;

// The pattern of a holiday.

double SchedulerHolidayRecurrenceInfo::GetFinish() const {
  return StoredFinish();
}

// The start is not kept in the pattern's record: it is the holiday's own date without its time, so
// moving the holiday moves its pattern too.
double SchedulerHolidayRecurrenceInfo::GetStart() const {
  return std::trunc(holiday_->Date());
}

// Unlike the start, the finish is written into the record itself, after rounding by the date
// helper.
void SchedulerHolidayRecurrenceInfo::SetFinish(double date) {
  const double v = GetDateTimeHelper().RoundTime(date);
  WriteField(recurrence_offsets::kFinish, sizeof(double), &v);
}

// Goes through the holiday's setter, so a new date also notifies the component's listeners.
void SchedulerHolidayRecurrenceInfo::SetStart(double date) {
  holiday_->SetDate(date);
}

// The calculator is handed out after Init, so callers go straight to GetNextOccurrence.
std::unique_ptr<RecurrenceCalculator> SchedulerHolidayRecurrenceInfo::CreateCalculator(
    double visibleStart, double visibleFinish) const {
  auto calc = std::make_unique<SchedulerHolidayCalculator>(*this, visibleStart, visibleFinish);
  calc->Init();
  return calc;
}

// The holiday keeps the record as hex text, and this turns it back into bytes. False means there
// is no usable pattern: the holiday does not recur, or its text is not valid hex.
bool SchedulerHolidayRecurrenceInfo::GetValue(std::string& value) const {
  if (!holiday_->IsRecurring()) {
    value.clear();
    return false;
  }
  return hd::HexDecode(holiday_->RecurrenceData(), value);
}

void SchedulerHolidayRecurrenceInfo::SetValue(const std::string& value) {
  holiday_->SetRecurrenceData(value.empty() ? std::string() : hd::HexEncode(value));
}

bool SchedulerHolidayRecurrenceInfo::IsOwnerRecurring() const {
  return holiday_->IsRecurring();
}

// Compares whole days, so an occurrence may start on the day the previous one finishes: a start of
// 100.2 after a finish of 100.9 is no overlap, as 100 < 100 is false.
bool SchedulerHolidayRecurrenceInfo::OccurrencesOverlap(double nextStart,
                                                        double previousFinish) const {
  return std::trunc(nextStart) < std::trunc(previousFinish);
}

// Gives an empty text for a holiday that does not recur. The "until" part is added only when Count
// is 0 or more; a negative count leaves the sentence without an end date.
String HolidayRecurrenceDescription(const SchedulerHolidayRecurrenceInfo& info) {
  if (!info.IsOwnerRecurring()) return String();
  String text = CalendarText(u"sqcOccurs") + RecurrencePatternText(info) +
                CalendarText(u"sqcEffective") +
                platform::text::FormatDateTime(u"ddddd", info.GetStart());
  if (info.Count() >= 0)
    text += CalendarText(u"sqcUntil") + platform::text::FormatDateTime(u"ddddd", info.GetEndDate());
  return text + u".";
}

// A replaceable hook, set to the description above by default. An empty function assigned here
// would make a call through it throw.
std::function<String(const SchedulerHolidayRecurrenceInfo&)> HolidayDescriptionProc =
    HolidayRecurrenceDescription;

// A holiday.

SchedulerHolidaysLocationHoliday::SchedulerHolidaysLocationHoliday(
    SchedulerHolidaysLocation* location)
    : location_(location),
      recurrenceInfo_(std::make_unique<SchedulerHolidayRecurrenceInfo>(this)) {}

SchedulerHolidaysLocationHoliday::~SchedulerHolidaysLocationHoliday() = default;

// Changes travel from holiday to location to component, and the component decides whether
// listeners hear of them. A holiday without a location tells no one.
void SchedulerHolidaysLocationHoliday::Changed() {
  if (location_) location_->Changed();
}

// Setting the value already held returns early, here and in the setters below, so listeners are
// not told of a change that did not happen.
void SchedulerHolidaysLocationHoliday::SetDate(double v) {
  if (v == date_) return;
  date_ = v;
  Changed();
}

void SchedulerHolidaysLocationHoliday::SetName(StringView v) {
  if (v == name_) return;
  name_ = String(v);
  Changed();
}

void SchedulerHolidaysLocationHoliday::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

// Stores the hex text as given; the check of its form and length is made in SetPropertyValue,
// before this is called.
void SchedulerHolidaysLocationHoliday::SetRecurrenceData(std::string hex) {
  if (hex == recurrenceData_) return;
  recurrenceData_ = std::move(hex);
  Changed();
}

// A holiday shows only when both it and its location are visible; without a location its own flag
// decides.
bool SchedulerHolidaysLocationHoliday::IsVisible() const {
  return visible_ && (!location_ || location_->Visible());
}

String SchedulerHolidaysLocationHoliday::DisplayText() const {
  return location_ ? name_ + u" (" + location_->Name() + u")" : name_;
}

// Writes no calendar number, so ParseHolidayLine reads the date back as Gregorian. Only the name
// and date go into the line; the visibility and the recurrence do not.
String SchedulerHolidaysLocationHoliday::FileLine() const {
  return name_ + u"," + hd::HolidayDateText(date_);
}

void SchedulerHolidaysLocationHoliday::RemoveRecurrence() {
  SetRecurrenceData(std::string());
}

// Copies the fields directly instead of through the setters. The location is not copied: the
// holiday stays with the one it was created for.
void SchedulerHolidaysLocationHoliday::Assign(const SchedulerHolidaysLocationHoliday& source) {
  date_ = source.date_;
  name_ = source.name_;
  visible_ = source.visible_;
  recurrenceData_ = source.recurrenceData_;
  recurrenceInfo_->Assign(*source.recurrenceInfo_);
  Changed();
}

// Tests only the holiday's own flag; the location's flag is tested by the location's method of the
// same name before it calls this one.
void SchedulerHolidaysLocationHoliday::PopulateHolidayDates(DateList& list, double start,
                                                            double finish, bool onlyVisible) {
  if (onlyVisible && !visible_) return;
  if (IsRecurring()) {
    // The calculator limits the occurrences to the range from start to finish, so the holiday's
    // first date is not added separately.
    auto calc = recurrenceInfo_->CreateCalculator(start, finish);
    while (calc->GetNextOccurrence()) list.Add(calc->OccurrenceStart());
  } else if (start <= date_ && date_ <= finish) {
    list.Add(date_);
  }
}

// The name comes from the position in the location, such as "Holiday0" for the first, so it
// changes when holidays before it are deleted or the list is sorted.
String SchedulerHolidaysLocationHoliday::GetObjectName() {
  if (!location_) return u"Holiday";
  for (int32_t i = 0; i < location_->Count(); ++i)
    if (location_->Holiday(i) == this) return u"Holiday" + core::IntToStr(i);
  return u"Holiday";
}

// A name listed here needs a branch in both GetPropertyValue and SetPropertyValue to be stored and
// read back.
bool SchedulerHolidaysLocationHoliday::GetProperties(std::vector<String>& names) {
  names.insert(names.end(), {u"Date", u"Name", u"Visible", u"RecurrenceData"});
  return true;
}

// The recurrence is handed out as its hex text, so the binary record can be stored as a string.
// For an unknown name, `value` is left untouched.
void SchedulerHolidaysLocationHoliday::GetPropertyValue(const String& name, core::Variant& value) {
  if (name == u"Date")
    value = core::Variant::FromDate(date_);
  else if (name == u"Name")
    value = core::Variant(name_);
  else if (name == u"Visible")
    value = core::Variant(visible_);
  else if (name == u"RecurrenceData")
    value = core::Variant(core::U16(recurrenceData_));
}

void SchedulerHolidaysLocationHoliday::SetPropertyValue(const String& name,
                                                        const core::Variant& value) {
  double d = 0;
  // A date that does not convert to a number is ignored, and the holiday keeps the one it has.
  if (name == u"Date" && value.TryAsDouble(d)) {
    SetDate(d);
  } else if (name == u"Name") {
    SetName(core::VariantToText(value));
  } else if (name == u"Visible" && value.TryAsDouble(d)) {
    SetVisible(d != 0);
  } else if (name == u"RecurrenceData") {
    // An empty text is accepted as well and removes the recurrence.
    const std::string hex = core::U8(core::VariantToText(value));
    std::string bytes;
    // Only a well-formed record is taken; anything else leaves the holiday as it is.
    if (hex.empty() || (hd::HexDecode(hex, bytes) && bytes.size() == RecurrenceInfoRecord::kSize))
      SetRecurrenceData(hex);
  }
}

// A location.

SchedulerHolidaysLocation::SchedulerHolidaysLocation(SchedulerHolidays* owner) : owner_(owner) {}
SchedulerHolidaysLocation::~SchedulerHolidaysLocation() = default;

// The owner is null for the detached locations that ReadHolidayFile creates, so filling them
// notifies no one.
void SchedulerHolidaysLocation::Changed() {
  if (owner_) owner_->Changed();
}

void SchedulerHolidaysLocation::SetName(StringView v) {
  if (v == name_) return;
  name_ = String(v);
  Changed();
}

void SchedulerHolidaysLocation::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

// Fills the fields before the holiday joins the list, so listeners get one notice and already find
// the complete holiday there. The location owns the result; the pointer survives later additions
// and sorts, which move only the owning pointers, and ends with the holiday's deletion.
SchedulerHolidaysLocationHoliday* SchedulerHolidaysLocation::AddHoliday(StringView name,
                                                                        double date) {
  auto holiday = std::make_unique<SchedulerHolidaysLocationHoliday>(this);
  holiday->name_ = String(name);
  holiday->date_ = date;
  holidays_.push_back(std::move(holiday));
  Changed();
  return holidays_.back().get();
}

void SchedulerHolidaysLocation::Clear() {
  if (holidays_.empty()) return;
  holidays_.clear();
  Changed();
}

// The index must lie within 0 to Count() - 1; it is not checked here.
void SchedulerHolidaysLocation::Delete(int32_t index) {
  holidays_.erase(holidays_.begin() + index);
  Changed();
}

// Ignores case in the name, but the date must match exactly, including any time of day. With
// duplicates the first one is returned.
SchedulerHolidaysLocationHoliday* SchedulerHolidaysLocation::Find(StringView name,
                                                                  double date) const {
  for (const auto& h : holidays_)
    if (platform::text::EqualsIgnoreCase(h->Name(), name) && h->Date() == date) return h.get();
  return nullptr;
}

void SchedulerHolidaysLocation::Sort(SortOrder order, bool byDate) {
  if (order == SortOrder::soNone) return;
  const bool descending = order == SortOrder::soDescending;
  // Strict in both directions: items that compare equal never count as "before" each other, so
  // they keep their relative order.
  auto before = [&](const SchedulerHolidaysLocationHoliday& a,
                    const SchedulerHolidaysLocationHoliday& b) {
    const int c = byDate ? (a.Date() < b.Date()   ? -1
                            : a.Date() > b.Date() ? 1
                                                  : 0)
                         : platform::text::CompareText(a.Name(), b.Name());
    return descending ? c > 0 : c < 0;
  };
  // Each later item that belongs before item i moves to position i.
  for (size_t i = 0; i < holidays_.size(); ++i)
    for (size_t j = i + 1; j < holidays_.size(); ++j)
      if (before(*holidays_[j], *holidays_[i])) {
        // Dates 3, 1, 2 sorted ascending: 1 moves ahead of 3, giving 1, 3, 2, and then 2 moves
        // ahead of 3. The pointer is taken out before the erase, which would otherwise destroy the
        // holiday; position i stays valid because i is less than j.
        auto item = std::move(holidays_[j]);
        holidays_.erase(holidays_.begin() + static_cast<std::ptrdiff_t>(j));
        holidays_.insert(holidays_.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
      }
  Changed();
}

// A hidden location contributes nothing when onlyVisible is set, whatever the flags of its
// holidays.
void SchedulerHolidaysLocation::PopulateHolidayDates(DateList& list, double start, double finish,
                                                     bool onlyVisible) {
  if (onlyVisible && !visible_) return;
  for (const auto& h : holidays_) h->PopulateHolidayDates(list, start, finish, onlyVisible);
}

// The source must be another location, as this one's holidays are cleared before the copy. Each
// copied holiday reports its own change, so a caller that wants a single notice wraps the call in
// BeginUpdate and EndUpdate, as AssignLocations does.
void SchedulerHolidaysLocation::Assign(const SchedulerHolidaysLocation& source) {
  name_ = source.name_;
  visible_ = source.visible_;
  holidays_.clear();
  for (const auto& h : source.holidays_) {
    auto copy = std::make_unique<SchedulerHolidaysLocationHoliday>(this);
    copy->Assign(*h);
    holidays_.push_back(std::move(copy));
  }
  Changed();
}

String SchedulerHolidaysLocation::GetObjectName() {
  if (!owner_) return u"Location";
  for (int32_t i = 0; i < owner_->LocationCount(); ++i)
    if (owner_->Location(i) == this) return u"Location" + core::IntToStr(i);
  return u"Location";
}

bool SchedulerHolidaysLocation::GetProperties(std::vector<String>& names) {
  names.insert(names.end(), {u"Name", u"Visible"});
  return true;
}

void SchedulerHolidaysLocation::GetPropertyValue(const String& name, core::Variant& value) {
  if (name == u"Name")
    value = core::Variant(name_);
  else if (name == u"Visible")
    value = core::Variant(visible_);
}

void SchedulerHolidaysLocation::SetPropertyValue(const String& name, const core::Variant& value) {
  double d = 0;
  if (name == u"Name")
    SetName(core::VariantToText(value));
  else if (name == u"Visible" && value.TryAsDouble(d))
    SetVisible(d != 0);
}

void SchedulerHolidaysLocation::GetChildren(
    std::vector<platform::storage::IStoredObject*>& children) {
  for (auto& h : holidays_) children.push_back(h.get());
}

// The given name is ignored, since object names come from the position. The holiday starts with an
// empty name and date 0, and SetPropertyValue fills in the rest.
platform::storage::IStoredObject* SchedulerHolidaysLocation::CreateChild(const String&) {
  return AddHoliday(u"", 0);
}

// Finds the child by its address; one that is not in this location is ignored.
void SchedulerHolidaysLocation::DeleteChild(const String&,
                                            platform::storage::IStoredObject* child) {
  for (size_t i = 0; i < holidays_.size(); ++i)
    if (holidays_[i].get() == child) {
      Delete(static_cast<int32_t>(i));
      return;
    }
}

// The component.

SchedulerHolidays::SchedulerHolidays() = default;

SchedulerHolidays::~SchedulerHolidays() {
  // Listeners are told first, while the locations still exist and can be read. The flag set next
  // blocks change notices during the clearing.
  NotifyListeners(true);
  isDestroying_ = true;
  locations_.clear();
}

// Duplicate names are not refused here; GetLocationByName then finds the first of them.
SchedulerHolidaysLocation* SchedulerHolidays::AddLocation(StringView name) {
  auto location = std::make_unique<SchedulerHolidaysLocation>(this);
  location->name_ = String(name);
  locations_.push_back(std::move(location));
  Changed();
  return locations_.back().get();
}

SchedulerHolidaysLocation* SchedulerHolidays::GetLocationByName(StringView name) const {
  for (const auto& l : locations_)
    if (platform::text::EqualsIgnoreCase(l->Name(), name)) return l.get();
  return nullptr;
}

void SchedulerHolidays::DeleteLocation(int32_t index) {
  locations_.erase(locations_.begin() + index);
  Changed();
}

void SchedulerHolidays::SortLocations(SortOrder order) {
  // Every caller sorts ascending; soNone leaves the order as it is.
  if (order == SortOrder::soNone) return;
  const bool descending = order == SortOrder::soDescending;
  for (size_t i = 0; i < locations_.size(); ++i)
    for (size_t j = i + 1; j < locations_.size(); ++j) {
      const int c = platform::text::CompareText(locations_[j]->Name(), locations_[i]->Name());
      if (descending ? c > 0 : c < 0) {
        // The same stable move to the front as in the location's Sort.
        auto item = std::move(locations_[j]);
        locations_.erase(locations_.begin() + static_cast<std::ptrdiff_t>(j));
        locations_.insert(locations_.begin() + static_cast<std::ptrdiff_t>(i), std::move(item));
      }
    }
  Changed();
}

// Returns null for an unknown location and does not create it.
SchedulerHolidaysLocationHoliday* SchedulerHolidays::AddHoliday(StringView locationName,
                                                                StringView name, double date) {
  SchedulerHolidaysLocation* location = GetLocationByName(locationName);
  return location ? location->AddHoliday(name, date) : nullptr;
}

void SchedulerHolidays::AssignLocations(
    const std::vector<std::unique_ptr<SchedulerHolidaysLocation>>& source) {
  // Each copy reports changes to this component while it is filled; the lock holds these back, so
  // listeners get one notice from EndUpdate. The source must not be this component's own list,
  // which is cleared first.
  BeginUpdate();
  locations_.clear();
  for (const auto& l : source) {
    auto copy = std::make_unique<SchedulerHolidaysLocation>(this);
    copy->Assign(*l);
    locations_.push_back(std::move(copy));
  }
  EndUpdate();
}

void SchedulerHolidays::Assign(const SchedulerHolidays& source) {
  // Without this check, a self-assignment would clear the list it is about to copy.
  if (&source == this) return;
  AssignLocations(source.locations_);
}

void SchedulerHolidays::Clear() {
  if (locations_.empty()) return;
  locations_.clear();
  Changed();
}

int32_t SchedulerHolidays::Count() const {
  int32_t n = 0;
  for (const auto& l : locations_) n += l->Count();
  return n;
}

// Numbers the holidays through all locations in order. With locations of 3 and 2 holidays, index 4
// becomes 4 - 3 = 1, the second holiday of the second location. A negative index or one past the
// end gives null.
SchedulerHolidaysLocationHoliday* SchedulerHolidays::Item(int32_t index) const {
  for (const auto& l : locations_) {
    if (index < l->Count()) return index >= 0 ? l->Holiday(index) : nullptr;
    index -= l->Count();
  }
  return nullptr;
}

// Listeners are notified when the last lock goes, even if nothing changed in between. The count
// does not fall below zero, so a surplus call only sends a notice.
void SchedulerHolidays::EndUpdate() {
  if (lockCount_ > 0) --lockCount_;
  Changed();
}

// Null and repeated listeners are ignored, so each one is called once per notice.
void SchedulerHolidays::AddListener(IHolidaysListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void SchedulerHolidays::RemoveListener(IHolidaysListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void SchedulerHolidays::Changed() {
  if (lockCount_ == 0) NotifyListeners(false);
}

// The notice of removal goes out even during a lock or a load, because listeners must drop their
// reference before the component is gone; change notices are held back then.
void SchedulerHolidays::NotifyListeners(bool removed) {
  if (!removed && (isDestroying_ || isLoading_ || lockCount_ > 0)) return;
  // Works on a copy, so a listener may add or remove listeners while it is called. One removed
  // during the round is still called in it and must stay alive until then. The last one added is
  // called first.
  const std::vector<IHolidaysListener*> listeners = listeners_;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    if (removed)
      (*it)->HolidaysRemoved(this);
    else
      (*it)->HolidaysChanged(this);
  }
}

// Returns one "name (location)" line per holiday of the day and false when there are none.
// Holidays without a name are left out.
bool SchedulerHolidays::GetHolidayNamesByDate(double date, String& names, bool onlyVisible) {
  names.clear();
  for (const auto& l : locations_) {
    if (onlyVisible && !l->Visible()) continue;
    for (const auto& h : l->holidays_) {
      if ((onlyVisible && !h->IsVisible()) || h->Name().empty()) continue;
      // An exact comparison, so `date` is expected to be a whole day when the holidays' dates are.
      bool counts = h->Date() == date;
      if (!counts && h->IsRecurring()) {
        // A range of just this one day: a single occurrence found is enough.
        auto calc = h->RecurrenceInfo().CreateCalculator(date, date);
        counts = calc->GetNextOccurrence();
      }
      if (!counts) continue;
      if (!names.empty()) names += u"\r\n";
      names += h->DisplayText();
    }
  }
  return !names.empty();
}

// With clearList false the dates are added to those already in the list, so several components can
// fill one list.
void SchedulerHolidays::PopulateHolidayDates(DateList& list, double start, double finish,
                                             bool onlyVisible, bool clearList) {
  if (clearList) list.Clear();
  for (const auto& l : locations_) l->PopulateHolidayDates(list, start, finish, onlyVisible);
}

bool SchedulerHolidays::DoExportHoliday(SchedulerHolidaysLocationHoliday* holiday) {
  bool accept = true;
  if (OnExportHoliday) OnExportHoliday(this, holiday, accept);
  return accept;
}

bool SchedulerHolidays::DoImportHoliday(SchedulerHolidaysLocationHoliday* holiday) {
  // Without a handler every holiday is accepted, both here and on export.
  bool accept = true;
  if (OnImportHoliday) OnImportHoliday(this, holiday, accept);
  return accept;
}

bool SchedulerHolidays::DoImportUnknownDate(uint16_t& year, uint16_t& month, uint16_t& day,
                                            uint16_t calendar) {
  // Refused by default: without a handler the date of an unknown calendar stays unconverted.
  bool accept = false;
  if (OnImportUnknownDate) OnImportUnknownDate(this, year, month, day, calendar, accept);
  return accept;
}

// The holiday file.

void SchedulerHolidays::SaveToStream(core::Stream& stream) {
  // The lines of a location are collected first, because its header carries their count: with
  // three holidays, one of them refused by the handler, the header ends in 2. The handler is not
  // asked about holidays whose date cannot be written.
  String text;
  for (const auto& l : locations_) {
    std::vector<String> lines;
    for (const auto& h : l->holidays_)
      if (hd::IsHolidayDateWritable(h->Date()) && DoExportHoliday(h.get()))
        lines.push_back(h->FileLine());
    // A location without any line to write gets no header either, so it does not come back on
    // import.
    if (lines.empty()) continue;
    text += l->FileHeader() + u" " + core::IntToStr(int64_t(lines.size())) + u"\r\n";
    for (const String& line : lines) text += line + u"\r\n";
  }
  if (text.empty()) return;
  // The byte order mark of little-endian UTF-16, by which DecodeHolidayText recognises the
  // encoding.
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  const auto body = platform::text::Encoding::Unicode().GetBytes(text);
  bytes.insert(bytes.end(), body.begin(), body.end());
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void SchedulerHolidays::SaveToFile(const String& fileName) {
  // The export is completed in memory before the file is touched, so an exception from an export
  // handler leaves an existing file as it was.
  core::MemoryStream stream;
  SaveToStream(stream);
  core::WriteFileAtomic(fileName, stream.Data());
}

// Reads "name,date" or "name,date,calendar" from the right. In "Eid,1445/10/1,6" the last field
// has no slash, so it is the calendar number 6, and the date is the field before it. False marks a
// malformed line; a blank line is fine and adds nothing.
bool SchedulerHolidays::ParseHolidayLine(StringView line, SchedulerHolidaysLocation& location) {
  if (core::Trim(line).empty()) return true;
  size_t pos = line.size();
  String last = hd::TakeLastField(line, pos, u",");
  int32_t calendar = 1;
  String dateText;
  if (last.find(u'/') != String::npos) {
    dateText = last;
  } else {
    if (!hd::ParseDecimal(last, calendar)) return false;
    dateText = hd::TakeLastField(line, pos, u",");
  }
  const String name = hd::TakeLastField(line, pos, u",");
  double date = kNullDate;
  if (calendar == 1 || calendar == 6 || calendar == 8) {
    int32_t y = 0, m = 0, d = 0;
    if (!hd::SplitDate(dateText, y, m, d)) return false;
    const auto kind = calendar == 1   ? platform::text::CalendarKind::Gregorian
                      : calendar == 6 ? platform::text::CalendarKind::IslamicCivil
                                      : platform::text::CalendarKind::Hebrew;
    if (!platform::text::TryCalendarDateToDateTime(kind, hd::ExpandYear(y), m, d, date))
      return false;
  } else {
    // For other calendars the import handler does the conversion and gets the year as written,
    // without the two-digit expansion. Numbers that do not fit its 16-bit parameters raise the
    // format error here instead of returning false.
    int32_t y = 0, m = 0, d = 0;
    if (!hd::SplitDate(dateText, y, m, d) || y < 0 || y > 65535 || m < 0 || m > 65535 || d < 0 ||
        d > 65535)
      RaiseSchedulerError(CalendarText(u"sqcOutlookFormatMismatch"));
    auto year = static_cast<uint16_t>(y), month = static_cast<uint16_t>(m),
         day = static_cast<uint16_t>(d);
    // The handler may replace year, month and day with Gregorian values. If it declines, or they
    // form no valid date, the holiday is still added, with kNullDate, and SaveToStream later
    // leaves it out.
    if (DoImportUnknownDate(year, month, day,
                            static_cast<uint16_t>(std::clamp(calendar, 0, 65535)))) {
      double encoded = 0;
      if (core::TryEncodeDate(year, month, day, encoded)) date = encoded;
    }
  }
  // The holiday is added before the handler is asked, so the handler sees it in place with its
  // location. A refusal removes the last entry, which relies on the handler not having added
  // holidays after it.
  SchedulerHolidaysLocationHoliday* holiday = location.AddHoliday(name, date);
  if (!DoImportHoliday(holiday)) location.holidays_.pop_back();
  return true;
}

bool SchedulerHolidays::ReadHolidayFile(
    core::Stream& stream, std::vector<std::unique_ptr<SchedulerHolidaysLocation>>& locations) {
  const String text = hd::DecodeHolidayText(stream.ReadToEnd());
  bool valid = true;
  // Reading goes on after a bad line, so `locations` holds everything that could be read even when
  // the result is false.
  for (const String& line : hd::SplitHolidayLines(text)) {
    const size_t open = line.find(u'['), close = line.find(u']');
    if (open != String::npos && close != String::npos && open < close) {
      // A detached location: its changes reach no component until it is copied in.
      auto location = std::make_unique<SchedulerHolidaysLocation>(nullptr);
      // "[Germany] 12" gives the name "Germany". The count behind the bracket is not used, so a
      // wrong one does no harm.
      location->name_ = line.substr(open + 1, close - open - 1);
      locations.push_back(std::move(location));
      continue;
    }
    // Before the first header there is no location to add to, so any line there, even a blank one,
    // makes the file invalid.
    if (locations.empty()) {
      valid = false;
      continue;
    }
    if (!ParseHolidayLine(line, *locations.back())) valid = false;
  }
  return valid;
}

void SchedulerHolidays::LoadFromStream(core::Stream& stream) {
  // The file is read into a separate list first, so a format error leaves the current holidays
  // unchanged. On success the new locations replace all existing ones.
  std::vector<std::unique_ptr<SchedulerHolidaysLocation>> locations;
  if (!ReadHolidayFile(stream, locations))
    RaiseSchedulerError(CalendarText(u"sqcOutlookFormatMismatch"));
  for (auto& l : locations) {
    // Imported locations start hidden with all their holidays visible, so making a location
    // visible is enough to show all of its holidays.
    l->visible_ = false;
    for (auto& h : l->holidays_) h->visible_ = true;
  }
  AssignLocations(locations);
}

void SchedulerHolidays::LoadFromFile(const String& fileName) {
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadFromStream(stream);
}

// Stored settings.

String SchedulerHolidays::GetObjectName() {
  // The name given to the last Store or Restore takes precedence and stays in force afterwards.
  return storingName_.empty() ? name_ : storingName_;
}

// The component has no stored values of its own; its content is stored entirely through its
// children.
bool SchedulerHolidays::GetProperties(std::vector<String>&) {
  return false;
}

void SchedulerHolidays::GetPropertyValue(const String&, core::Variant&) {}
void SchedulerHolidays::SetPropertyValue(const String&, const core::Variant&) {}

void SchedulerHolidays::GetChildren(std::vector<platform::storage::IStoredObject*>& children) {
  for (auto& l : locations_) children.push_back(l.get());
}

platform::storage::IStoredObject* SchedulerHolidays::CreateChild(const String&) {
  return AddLocation(u"");
}

void SchedulerHolidays::DeleteChild(const String&, platform::storage::IStoredObject* child) {
  for (size_t i = 0; i < locations_.size(); ++i)
    if (locations_[i].get() == child) {
      DeleteLocation(static_cast<int32_t>(i));
      return;
    }
}

void SchedulerHolidays::Store(platform::storage::ComponentStorage& storage, StringView name) {
  // Set before the storage runs, as GetObjectName reports this name to it.
  storingName_ = String(name);
  storage.ReCreate = true;
  storage.Store(*this);
}

void SchedulerHolidays::Restore(platform::storage::ComponentStorage& storage, StringView name) {
  storingName_ = String(name);
  // Lets the storage call CreateChild and DeleteChild, so that the locations and holidays can be
  // matched to the stored ones.
  storage.CanCreateChildren = true;
  storage.CanDeleteChildren = true;
  // Children and values arrive one at a time, and each would notify the listeners; the lock turns
  // this into one notice at the end.
  BeginUpdate();
  try {
    storage.Restore(*this);
  } catch (...) {
    // The lock must be released on failure too, otherwise listeners would get no further change
    // notices. They are notified here as well, since part of the data may already have been
    // restored.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// This and the five methods below differ only in where the data is kept; the storage object lasts
// just for the call.
void SchedulerHolidays::StoreToIniFile(const String& fileName, StringView storeName) {
  platform::storage::ComponentStorage storage(platform::storage::StorageKind::IniFile, fileName);
  Store(storage, storeName);
}

void SchedulerHolidays::StoreToRegistry(const String& keyPath, StringView storeName) {
  platform::storage::ComponentStorage storage(platform::storage::StorageKind::Registry, keyPath);
  Store(storage, storeName);
}

void SchedulerHolidays::StoreToStream(core::Stream& stream, StringView storeName) {
  platform::storage::ComponentStorage storage(stream);
  Store(storage, storeName);
}

void SchedulerHolidays::RestoreFromIniFile(const String& fileName, StringView restoreName) {
  platform::storage::ComponentStorage storage(platform::storage::StorageKind::IniFile, fileName);
  Restore(storage, restoreName);
}

void SchedulerHolidays::RestoreFromRegistry(const String& keyPath, StringView restoreName) {
  platform::storage::ComponentStorage storage(platform::storage::StorageKind::Registry, keyPath);
  Restore(storage, restoreName);
}

void SchedulerHolidays::RestoreFromStream(core::Stream& stream, StringView restoreName) {
  platform::storage::ComponentStorage storage(stream);
  Restore(storage, restoreName);
}

}  // namespace qv::cal
