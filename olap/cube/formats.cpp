// Display formats: type formats, date-path formats, the field format and its XML form.
#include "olap/cube/formats.h"

#include <cmath>

#include "olap/cube/cube_errors.h"
#include "olap/cube/custom_formats.h"
#include "olap/cube/type_processors.h"
#include "platform/storage/xml_items.h"
#include "platform/text/date_format.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

using core::String;
using core::Variant;

namespace {
// Each table is indexed by the enum's numeric value, so its order must match the enum declaration:
// u"fkDateTime" stands at index 2 and is read back as the kind with value 2. The names are also
// the stored XML text, so renaming an entry stops previously saved items from matching.
const char16_t* const kFormatKindNames[] = {u"fkText", u"fkNumeric", u"fkDateTime", u"fkBoolean",
                                            u"fkCustom"};
const char16_t* const kQuarterNames[] = {u"qdf_System", u"qdf_Custom"};
const char16_t* const kWeekDayNames[] = {u"wddf_Long", u"wddf_Short", u"wddf_Custom"};
const char16_t* const kWeekNumberNames[] = {u"wndf_System", u"wndf_Custom"};
const char16_t* const kMonthNames[] = {u"mdf_Long", u"mdf_Short", u"mdf_Custom"};

// Returns false and leaves `out` untouched when no name matches, so a caller can preload it with
// the value to keep. FromXML depends on this for absent or unknown names.
template <typename E, size_t N>
bool EnumByName(const String& name, const char16_t* const (&names)[N], E& out) {
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

template <typename E, size_t N>
String NameOfEnum(E value, const char16_t* const (&names)[N]) {
  // The cast to an unsigned type turns a negative value into a huge one, so the single upper bound
  // covers both ends. A value outside the table gives an empty string, which EnumByName later
  // matches to nothing.
  const auto i = static_cast<size_t>(value);
  return i < N ? String(names[i]) : String();
}

// Being noreturn, it lets NumberOf and IntegerOf use it as the end of a failing branch without
// returning a dummy value.
[[noreturn]] void FormatDoesNotFit(core::StringView format) {
  throw platform::text::FormatError(u"Format '" + String(format) +
                                    u"' invalid or incompatible with argument");
}

// The formatter clamps widths and precisions above 4,096; a format string that asks for
// more comes from a file and is refused rather than padded to the clamp.
void CheckDirectiveSizes(core::StringView format) {
  // Walks each directive from its percent sign through flags, digits, point, colon and star until
  // another character ends it. In "%10.2f" it reads 10, then 2, and stops at the f. Every digit
  // run is held to the limit, including an argument index before a colon.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    size_t j = i + 1;
    // A doubled percent is literal text. Moving `i` to the second sign keeps it from opening a
    // directive, so "%%5000" passes.
    if (j < format.size() && format[j] == u'%') {
      i = j;
      continue;
    }
    for (; j < format.size(); ++j) {
      const char16_t c = format[j];
      if (c >= u'0' && c <= u'9') {
        int64_t value = 0;
        while (j < format.size() && format[j] >= u'0' && format[j] <= u'9') {
          value = value * 10 + (format[j] - u'0');
          // Tested after every digit, so a long run is refused before `value` can overflow. 4096
          // is accepted and 4097 is not.
          if (value > 4096) FormatDoesNotFit(format);
          ++j;
        }
        // The digit loop stops one past the number; stepping back lets the outer loop's increment
        // land on that character instead of skipping it.
        --j;
      } else if (c != u'-' && c != u'.' && c != u':' && c != u'*') {
        break;
      }
    }
    i = j;
  }
}

// Dates are taken by their own accessor before the general conversion is tried. A value with no
// numeric reading throws, and FormatData then falls back to plain text.
double NumberOf(const Variant& v, core::StringView format) {
  double d = 0;
  if (v.Type() == core::VariantType::Date) return v.AsDate();
  if (!v.TryAsDouble(d)) FormatDoesNotFit(format);
  return d;
}

int32_t IntegerOf(const Variant& v, core::StringView format) {
  // Ordinals go through int64 rather than double, and one outside the int32 range is refused
  // instead of being truncated.
  if (v.IsOrdinal()) {
    int64_t n = 0;
    if (v.TryAsInt64(n) && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    FormatDoesNotFit(format);
  }
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double d = std::nearbyint(NumberOf(v, format));
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too. It must precede the cast, since converting an out-of-range double to int32 is undefined.
  if (!(d >= INT32_MIN && d <= INT32_MAX)) FormatDoesNotFit(format);
  return static_cast<int32_t>(d);
}

// A value that is not Boolean counts as true when it converts to a nonzero number; one that does
// not convert counts as false.
bool IsTrue(const Variant& v) {
  if (v.Type() == core::VariantType::Boolean) return v.AsBoolean();
  double d = 0;
  return v.TryAsDouble(d) && d != 0;
}
}  // namespace

// Tells FormatValue whether to pass its single argument as an integer or as a double. A percent
// sign starts the scan and a non-integer conversion letter ends it, so "%.2f" gives false and
// "%8d" gives true.
bool FormatHoldsIntegerConversion(core::StringView format) {
  bool scanning = false;
  for (const char16_t c : format) {
    if (c == u'%') {
      scanning = true;
      continue;
    }
    if (!scanning) continue;
    // Setting bit 0x20 folds ASCII capitals to lower case, so 'D' (0x44) becomes 'd' (0x64).
    const char16_t lower = static_cast<char16_t>(c | 0x20);
    if (lower == u'd' || lower == u'u') return true;
    if (lower == u'e' || lower == u'f' || lower == u'g' || lower == u'm' || lower == u'n' ||
        lower == u'p' || lower == u's' || lower == u'x')
      scanning = false;
  }
  return false;
}

// ---- TypeFormat

TypeFormat::TypeFormat() : decimalSeparator_(1, platform::text::UserDecimalSeparator()) {}

void TypeFormat::Changed() {
  if (OnChange) OnChange(*this);
}

// Like the other setters here, it returns early on an equal value, so listeners hear only of real
// changes.
void TypeFormat::SetKind(FormatKind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  Changed();
}

void TypeFormat::SetFormatStr(const String& text) {
  if (formatStr_ == text) return;
  formatStr_ = text;
  Changed();
}

void TypeFormat::SetDecSeparator(const String& separator) {
  if (decimalSeparator_ == separator) return;
  decimalSeparator_ = separator;
  Changed();
}

// Replaces all three parts without notifying, so that a caller can follow with one Changed() and
// no listener sees a half-updated format.
void TypeFormat::SetQuietly(FormatKind kind, String formatStr, String separator) {
  kind_ = kind;
  formatStr_ = std::move(formatStr);
  decimalSeparator_ = std::move(separator);
}

bool TypeFormat::Equal(const TypeFormat& other) const {
  return kind_ == other.kind_ && formatStr_ == other.formatStr_ &&
         decimalSeparator_ == other.decimalSeparator_;
}

// A destination of another type is left to the base class. The target keeps its own OnChange
// handler and is notified once, even if the copied values equal the old ones.
void TypeFormat::AssignTo(platform::components::Persistent& dest) const {
  auto* target = dynamic_cast<TypeFormat*>(&dest);
  if (!target) return Persistent::AssignTo(dest);
  target->SetQuietly(kind_, formatStr_, decimalSeparator_);
  target->Changed();
}

// ---- DatePathFormat

void DatePathFormat::Changed() {
  if (OnChange) OnChange(*this);
}

// Unlike the single setters, this notifies even when the defaults were already in place.
void DatePathFormat::SetDefaults() {
  month_ = olap::MonthDisplayFormat::mdf_Long;
  quarter_ = olap::QuarterDisplayFormat::qdf_System;
  weekDay_ = olap::WeekDayDisplayFormat::wddf_Long;
  weekNumber_ = olap::WeekNumberDisplayFormat::wndf_System;
  Changed();
}

void DatePathFormat::SetMonthDisplayFormat(olap::MonthDisplayFormat v) {
  if (month_ == v) return;
  month_ = v;
  Changed();
}
void DatePathFormat::SetWeekDayDisplayFormat(olap::WeekDayDisplayFormat v) {
  if (weekDay_ == v) return;
  weekDay_ = v;
  Changed();
}
void DatePathFormat::SetQuarterDisplayFormat(olap::QuarterDisplayFormat v) {
  if (quarter_ == v) return;
  quarter_ = v;
  Changed();
}
void DatePathFormat::SetWeekNumberDisplayFormat(olap::WeekNumberDisplayFormat v) {
  if (weekNumber_ == v) return;
  weekNumber_ = v;
  Changed();
}

void DatePathFormat::SetQuietly(olap::MonthDisplayFormat m, olap::WeekDayDisplayFormat w,
                                olap::QuarterDisplayFormat q, olap::WeekNumberDisplayFormat n) {
  month_ = m;
  weekDay_ = w;
  quarter_ = q;
  weekNumber_ = n;
}

bool DatePathFormat::Equal(const DatePathFormat& other) const {
  return month_ == other.month_ && weekDay_ == other.weekDay_ && quarter_ == other.quarter_ &&
         weekNumber_ == other.weekNumber_;
}

void DatePathFormat::AssignTo(platform::components::Persistent& dest) const {
  auto* target = dynamic_cast<DatePathFormat*>(&dest);
  if (!target) return Persistent::AssignTo(dest);
  target->SetQuietly(month_, weekDay_, quarter_, weekNumber_);
  target->Changed();
}

// ---- Format

Format::Format(BaseUniqueValues* uniqueArray)
    : uniqueArray_(uniqueArray),
      ownDatePathFormat_(std::make_unique<olap::DatePathFormat>()),
      datePathFormat_(ownDatePathFormat_.get()) {
  // Both parts forward to this object's OnChange, so a listener receives the whole format rather
  // than the part that changed. OnChange is looked up at call time and may be set later. The
  // lambda holds `this`, so the object must stay at its address.
  typeFormat_.OnChange = [this](Persistent&) {
    if (OnChange) OnChange(*this);
  };
  datePathFormat_->OnChange = typeFormat_.OnChange;
}

Format::~Format() = default;

// Frees the owned object and keeps a plain pointer, so `shared` must be non-null, must not be the
// object owned here, and must outlive this format. Its OnChange is not rewired to this format.
void Format::ShareDatePathFormat(olap::DatePathFormat* shared) {
  ownDatePathFormat_.reset();
  datePathFormat_ = shared;
}

// Compares contents, not pointers, so formats with separate date path objects can be equal. A null
// `other` gives false.
bool Format::Equal(const Format* other) const {
  return other && typeFormat_.Equal(other->typeFormat_) &&
         datePathFormat_->Equal(*other->datePathFormat_);
}

void Format::AssignTo(platform::components::Persistent& dest) const {
  auto* target = dynamic_cast<Format*>(&dest);
  if (!target) return Persistent::AssignTo(dest);
  target->typeFormat_.Assign(typeFormat_);
  // Writes into the target's existing date path object instead of repointing it. If that object is
  // shared, every format using it sees the new settings.
  target->datePathFormat_->Assign(*datePathFormat_);
}

// Null is settled before any formatting, by the processor's caption or, without a processor, an
// empty string. A standard exception from FormatValue, such as a failed conversion, ends in the
// value's plain text, so one bad format string does not stop the caller.
String Format::FormatData(const Variant& value, const DataTypeProcessor* processor) const {
  if (value.IsNull()) return processor ? processor->NullCaption() : String();
  try {
    return FormatValue(value);
  } catch (const std::exception&) {
    return core::VariantToText(value);
  }
}

String Format::FormatValue(const Variant& value) const {
  const FormatKind kind = typeFormat_.Kind();
  const String& format = typeFormat_.FormatStr();
  // Text values skip the format whatever the kind is, so a numeric format never tries to convert
  // them.
  if (kind == FormatKind::fkText || value.IsText()) return core::VariantToText(value);
  switch (kind) {
    case FormatKind::fkNumeric: {
      const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
      String text;
      // A leading '#' selects the mask formatter, as in "#,##0.00"; anything else is treated as a
      // percent-style format such as "%.2f".
      if (!format.empty() && format[0] == u'#') {
        text = platform::text::FormatFloat(format, NumberOf(value, format), settings);
      } else {
        CheckDirectiveSizes(format);
        // The argument's type has to agree with the conversion letter, so the format is inspected
        // before the value is wrapped.
        if (FormatHoldsIntegerConversion(format))
          text =
              platform::text::FormatVariants(format, {Variant(IntegerOf(value, format))}, settings);
        else
          text =
              platform::text::FormatVariants(format, {Variant(NumberOf(value, format))}, settings);
      }
      const String& separator = typeFormat_.DecSeparator();
      // The text was built with the user's separator, which is swapped afterwards: with '.' in the
      // settings and ',' here, "1234.5" becomes "1234,5". An empty or longer separator leaves the
      // text as it is.
      if (separator.size() == 1 && separator[0] != settings.DecimalSeparator)
        for (char16_t& c : text)
          if (c == settings.DecimalSeparator) c = separator[0];
      return text;
    }
    case FormatKind::fkDateTime:
      return platform::text::FormatDateTime(format, NumberOf(value, format));
    case FormatKind::fkBoolean: {
      // The false caption comes before the first comma and the true caption after it: "No,Yes"
      // gives "Yes" for true and "No" for false. Without a comma the whole string is the true
      // caption and false shows as empty.
      const size_t comma = format.find(u',');
      if (IsTrue(value)) return format.substr(comma == String::npos ? 0 : comma + 1, 255);
      return comma == String::npos ? String() : format.substr(0, comma);
    }
    case FormatKind::fkCustom: {
      CustomFormats& registry = CustomFormatsRegistry();
      // For this kind the format string is a lookup key in the registry; an unregistered one
      // yields the plain text of the value.
      const int32_t index = registry.FindFormat(format);
      if (index < 0) return core::VariantToText(value);
      return registry.GetFormat(index)->FormatData(value, typeFormat_.DecSeparator());
    }
    default:
      return core::VariantToText(value);
  }
}

String Format::FormatDatePath(int32_t value, DateType type, DateTimeConsts consts) const {
  const String notAssigned = CubeText(u"SCustomFormatNotAssigned");
  switch (type) {
    case DateType::odt_Month: {
      if (datePathFormat_->MonthDisplayFormat() == olap::MonthDisplayFormat::mdf_Custom)
        return notAssigned;
      // Guards the array index below. Breaking out leads to the final return, so 13 is shown as
      // "13".
      if (value < 1 || value > 12) break;
      const auto settings = platform::text::UserDateFormatSettings();
      return datePathFormat_->MonthDisplayFormat() == olap::MonthDisplayFormat::mdf_Long
                 ? settings.LongMonthNames[value - 1]
                 : settings.ShortMonthNames[value - 1];
    }
    case DateType::odt_DayOfWeek: {
      // ISO numbering runs from Monday 1 to Sunday 7, while the name tables start at Sunday. The
      // shift turns Monday into 2 and Sunday into 1, and must come before the range check and
      // indexing.
      if (consts.DayOfWeekISO8601) value = value % 7 + 1;
      if (datePathFormat_->WeekDayDisplayFormat() == olap::WeekDayDisplayFormat::wddf_Custom)
        return notAssigned;
      if (value < 1 || value > 7) break;
      const auto settings = platform::text::UserDateFormatSettings();
      return datePathFormat_->WeekDayDisplayFormat() == olap::WeekDayDisplayFormat::wddf_Long
                 ? settings.LongDayNames[value - 1]
                 : settings.ShortDayNames[value - 1];
    }
    case DateType::odt_Quarter:
      if (datePathFormat_->QuarterDisplayFormat() == olap::QuarterDisplayFormat::qdf_Custom)
        return notAssigned;
      // The number becomes part of the text key, so quarter 3 looks up "SQuarter_3".
      return CubeText(u"SQuarter_" + core::IntToStr(value));
    case DateType::odt_WeekNumber:
      if (datePathFormat_->WeekNumberDisplayFormat() == olap::WeekNumberDisplayFormat::wndf_Custom)
        return notAssigned;
      // The value carries the year as an offset: below 54 it is a week number shown with the
      // previous-year text, below 200 it is reduced by 100, so 112 shows as "12", and from 200 up
      // a fixed text replaces the number.
      if (value < 54) return core::IntToStr(value) + CubeText(u"SPrevYear");
      if (value < 200) return core::IntToStr(value - 100);
      return CubeText(u"SNextYearWeek");
    default:
      break;
  }
  return core::IntToStr(value);
}

String Format::FormatTimePath(int32_t value, TimeType) const {
  return core::IntToStr(value);
}

// Enums are written by name rather than number, using the same tables and property names that
// FromXML reads.
void Format::ToXML(platform::storage::XMLItem& item) const {
  item.SetProp(u"decimal_separator", typeFormat_.DecSeparator());
  item.SetProp(u"format_str", typeFormat_.FormatStr());
  item.SetProp(u"kind", NameOfEnum(typeFormat_.Kind(), kFormatKindNames));
  item.SetProp(u"QuarterDisplayFormat",
               NameOfEnum(datePathFormat_->QuarterDisplayFormat(), kQuarterNames));
  item.SetProp(u"WeekDayDisplayFormat",
               NameOfEnum(datePathFormat_->WeekDayDisplayFormat(), kWeekDayNames));
  item.SetProp(u"WeekNumberDisplayFormat",
               NameOfEnum(datePathFormat_->WeekNumberDisplayFormat(), kWeekNumberNames));
  item.SetProp(u"MonthDisplayFormat",
               NameOfEnum(datePathFormat_->MonthDisplayFormat(), kMonthNames));
}

void Format::FromXML(platform::storage::XMLItem& item) {
  // An item without a version is accepted; one with a version other than 1 leaves the format
  // wholly unchanged.
  if (item.PropExists(u"Version") && item.GetProp(u"Version") != u"1") return;
  FormatKind kind = typeFormat_.Kind();
  EnumByName(item.GetProp(u"kind"), kFormatKindNames, kind);
  typeFormat_.SetQuietly(kind, item.GetProp(u"format_str"), item.GetProp(u"decimal_separator"));
  typeFormat_.Changed();
  // The current settings are loaded first so that a missing or unknown name keeps the existing
  // choice, because EnumByName writes only on a match.
  olap::QuarterDisplayFormat q = datePathFormat_->QuarterDisplayFormat();
  olap::WeekDayDisplayFormat w = datePathFormat_->WeekDayDisplayFormat();
  olap::WeekNumberDisplayFormat n = datePathFormat_->WeekNumberDisplayFormat();
  olap::MonthDisplayFormat m = datePathFormat_->MonthDisplayFormat();
  EnumByName(item.GetProp(u"QuarterDisplayFormat"), kQuarterNames, q);
  EnumByName(item.GetProp(u"WeekDayDisplayFormat"), kWeekDayNames, w);
  EnumByName(item.GetProp(u"WeekNumberDisplayFormat"), kWeekNumberNames, n);
  EnumByName(item.GetProp(u"MonthDisplayFormat"), kMonthNames, m);
  datePathFormat_->SetQuietly(m, w, q, n);
}

}  // namespace qv::olap
