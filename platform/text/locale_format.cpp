// The locale layer over ICU's locale data: format settings by name and by Windows locale
// id, the user's settings, the regional-change hook and the measurement system.
#include "platform/text/locale_format.h"

#include "platform/text/date_format.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/date_time.h"

namespace qv::platform::text {

namespace locale_format_detail {

// The settings hold one UTF-16 unit for a separator, so an empty or longer ICU symbol is replaced
// by the fallback instead of being cut.
char16_t FirstUnit(const icu::UnicodeString& s, char16_t fallback) {
  return s.length() == 1 ? static_cast<char16_t>(s.charAt(0)) : fallback;
}

// The length is passed explicitly because getBuffer does not promise a terminating zero.
String FromIcuString(const icu::UnicodeString& s) {
  return String(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

// ICU patterns often put no-break spaces beside the currency symbol. The three listed characters
// are space separators themselves, so naming them only saves the lookup.
bool IsSpaceUnit(char16_t c) {
  return c == u' ' || c == u'\u00A0' || c == u'\u202F' || u_charType(c) == U_SPACE_SEPARATOR;
}

// The shape of a currency subpattern: "$" for the symbol, "n" for the number, and the
// minus sign, parentheses and blanks around them.
String CurrencyShape(const String& pattern) {
  String shape;
  bool quoted = false;
  for (const char16_t c : pattern) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == u'\u00A4') {
      shape.push_back(u'$');
    } else if (c == u'#' || c == u',' || c == u'.' || (c >= u'0' && c <= u'9')) {
      if (shape.empty() || shape.back() != u'n') shape.push_back(u'n');
    } else if (c == u'-' || c == u'(' || c == u')') {
      shape.push_back(c);
    } else if (IsSpaceUnit(c)) {
      if (!shape.empty() && shape.back() != u' ') shape.push_back(u' ');
    }
  }
  while (!shape.empty() && shape.back() == u' ') shape.pop_back();
  return shape;
}

// The currency part of the locale: its symbol's position and spacing (read off the
// positive currency pattern, "\u00A4#,##0.00" or "#,##0.00\u00A0\u00A4"), the negative
// order by the pattern's shape (a minus before the positive form when the pattern has no
// negative part of its own) and its decimals.
void ReadCurrency(const icu::Locale& locale, FormatSettings& result) {
  // Each early return leaves the remaining currency fields at the values they already had in
  // result.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_FAILURE(status) || !format) return;
  // Read before the cast below, so the decimals are set even for a format that has no pattern to
  // inspect.
  result.CurrencyDecimals =
      static_cast<uint8_t>(std::clamp(format->getMaximumFractionDigits(), 0, 9));
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (!decimal) return;
  icu::UnicodeString pattern;
  decimal->toPattern(pattern);
  const String whole = FromIcuString(pattern);
  // ICU separates the positive and negative subpatterns by a semicolon. With none, npos makes the
  // next line take the whole pattern.
  const size_t semicolon = whole.find(u';');
  const String text = whole.substr(0, semicolon);
  const size_t sign = text.find(u'\u00A4');
  const size_t number = text.find_first_of(u"#0");
  if (sign == String::npos || number == String::npos) return;
  if (sign < number) {
    const bool space = sign + 1 < text.size() && IsSpaceUnit(text[sign + 1]);
    result.CurrencyFormat = space ? 2 : 0;
  } else {
    const bool space = sign > 0 && IsSpaceUnit(text[sign - 1]);
    result.CurrencyFormat = space ? 3 : 1;
  }
  // The position in this table is the NegCurrFormat value, so the order must stay the same as that
  // of forms in format_text.cpp.
  static constexpr const char16_t* kNegative[] = {
      u"($n)", u"-$n",  u"$-n",  u"$n-",  u"(n$)", u"-n$",  u"n-$",   u"n$-",
      u"-n $", u"-$ n", u"n $-", u"$ n-", u"$ -n", u"n- $", u"($ n)", u"(n $)"};
  const String negative = semicolon == String::npos ? u"-" + CurrencyShape(text)
                                                    : CurrencyShape(whole.substr(semicolon + 1));
  // A shape that is not in the table leaves NegCurrFormat as it was.
  for (uint8_t i = 0; i < 16; ++i)
    if (negative == kNegative[i]) result.NegCurrFormat = i;
}

// The primary and secondary grouping of the locale's decimal pattern ("#,##,##0.###" is
// {3, 2}); no grouping is {0}.
void ReadGrouping(const icu::Locale& locale, FormatSettings& result) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
  // The cast also yields null when no format was created, so the single test below covers both
  // cases.
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (U_FAILURE(status) || !decimal) return;
  const int32_t primary = decimal->isGroupingUsed() ? decimal->getGroupingSize() : 0;
  const int32_t secondary = decimal->getSecondaryGroupingSize();
  // The second size is added only when it differs from the first, so a plain three-digit locale
  // gives {3} and not {3, 3}.
  result.NumberGroupSizes.assign(1, static_cast<uint8_t>(std::clamp(primary, 0, 9)));
  if (primary > 0 && secondary > 0 && secondary != primary)
    result.NumberGroupSizes.push_back(static_cast<uint8_t>(std::clamp(secondary, 0, 9)));
}

// Returns an empty string when ICU gives no pattern-based format; the caller then keeps its
// default pattern.
String DatePattern(const icu::Locale& locale, bool time, icu::DateFormat::EStyle style) {
  std::unique_ptr<icu::DateFormat> format(time
                                              ? icu::DateFormat::createTimeInstance(style, locale)
                                              : icu::DateFormat::createDateInstance(style, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return FromIcuString(pattern);
}

// Starts from the defaults of FormatSettings and overwrites only what ICU can supply, so a partial
// failure still gives a complete record. It takes no lock and does not touch the shared state.
FormatSettings ReadLocaleSettings(const icu::Locale& locale) {
  FormatSettings result;
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    result.DecimalSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), u'.');
    result.ThousandSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol), u',');
    const String currency =
        FromIcuString(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
    if (!currency.empty()) result.CurrencyString = currency;
  }
  // Depends on the decimal separator set above: where a comma marks decimals, lists need another
  // character, as in "1,5;2,5".
  result.ListSeparator = result.DecimalSeparator == u',' ? u';' : u',';
  ReadGrouping(locale, result);
  ReadCurrency(locale, result);
  if (std::string_view(locale.getName()).empty()) {
    // Root's dates are ISO; the invariant locale writes them as systems' invariant
    // culture does.
    result.ShortDateFormat = u"MM/dd/yyyy";
    result.ShortTimeFormat = u"HH:mm";
  } else {
    using Style = icu::DateFormat::EStyle;
    if (String p = DatePattern(locale, false, Style::kShort); !p.empty())
      result.ShortDateFormat = p;
    if (String p = DatePattern(locale, true, Style::kShort); !p.empty()) result.ShortTimeFormat = p;
  }
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_SUCCESS(status) && calendar) {
    const int first = calendar->getFirstDayOfWeek(status);
    // ICU numbers the days from Sunday as 1, whereas FirstDayOfWeek starts with Sunday as 0, so
    // Monday is stored as 1.
    if (U_SUCCESS(status) && first >= UCAL_SUNDAY && first <= UCAL_SATURDAY)
      result.FirstDayOfWeek = static_cast<uint8_t>(first - UCAL_SUNDAY);
  }
  return result;
}

// The ICU locale of a Windows locale id; false when ICU knows none.
bool IcuLocaleName(uint32_t localeId, std::string& name) {
  // Only the low 16 bits carry the language; the sort order above them is dropped, so 0x10407 is
  // looked up as 0x0407.
  const uint32_t languageId = localeId & 0xFFFF;
  if (languageId == kInvariantLocaleId) {
    name = "root";
    return true;
  }
  if (languageId == 0) return false;
  char buffer[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = uloc_getLocaleForLCID(languageId, buffer, sizeof buffer, &status);
  // An answer of "root" counts as unknown, since only kInvariantLocaleId may stand for root. The
  // name is left untouched on failure.
  if (U_FAILURE(status) || length <= 0 || std::string_view(buffer) == "root") return false;
  name.assign(buffer, static_cast<size_t>(length));
  return true;
}

// Works from the environment, not from the shared state, so it needs no lock. An unset or
// unrecognized locale falls back to 1033.
uint32_t ProcessLocaleId() {
  const std::string name = UserDefaultLocaleName();
  if (name == "C" || name == "POSIX") return kInvariantLocaleId;
  if (name.empty()) return 1033;
  const uint32_t id = uloc_getLCID(name.c_str());
  return id == 0 ? 1033 : id;
}

// Everything read so far, under one lock.
struct State {
  // Guards all the fields below. It is not recursive, so code that holds it must not call the
  // public functions that lock it.
  std::mutex Mutex;
  // Takes precedence over User while set.
  std::optional<FormatSettings> Replacement;
  // Filled on first use and dropped by NotifyRegionalSettingsChanged. It may share its object with
  // an entry of ById.
  std::shared_ptr<const FormatSettings> User;
  std::map<uint32_t, std::shared_ptr<const FormatSettings>> ById;
  uint32_t UserLocaleId = 0;  // 0: the process locale
};

// A local static is built on first use, with thread-safe initialization, so callers don't depend
// on the order in which globals are constructed.
State& TheState() {
  static State state;
  return state;
}

// The caller must hold the mutex. Reading a locale from ICU happens once per id; later calls find
// it in the map until the cache is cleared.
std::shared_ptr<const FormatSettings> ByIdLocked(State& state, uint32_t localeId) {
  std::string name;
  if (!IcuLocaleName(localeId, name)) name = "root";
  // Unknown ids share the entry of the invariant locale, so they don't each add a copy of root's
  // settings. Ids that differ only in their high bits share an entry too.
  const uint32_t key = name == "root" ? kInvariantLocaleId : localeId & 0xFFFF;
  if (const auto it = state.ById.find(key); it != state.ById.end()) return it->second;
  const icu::Locale locale = name == "root" ? icu::Locale::getRoot() : icu::Locale(name.c_str());
  auto settings = std::make_shared<const FormatSettings>(ReadLocaleSettings(locale));
  state.ById.emplace(key, settings);
  return settings;
}

// The caller must hold the mutex and copy what it needs before letting go, because the reference
// points into state that another thread may reset. A replacement wins, then the cached settings,
// then a fresh read by the chosen id or ICU's default locale.
const FormatSettings& UserLocked(State& state) {
  if (state.Replacement) return *state.Replacement;
  if (!state.User)
    state.User =
        state.UserLocaleId != 0
            ? ByIdLocked(state, state.UserLocaleId)
            : std::make_shared<const FormatSettings>(ReadLocaleSettings(icu::Locale::getDefault()));
  return *state.User;
}

}  // namespace locale_format_detail

FormatSettings UserFormatSettings() {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  // The returned copy is made before the guard unlocks.
  return locale_format_detail::UserLocked(state);
}

// Copies a single character under the lock, which spares callers a copy of the whole record with
// its strings.
char16_t UserDecimalSeparator() {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  return locale_format_detail::UserLocked(state).DecimalSeparator;
}

// Reads ICU afresh at each call, past the cache and any replacement. Null means ICU's default
// locale.
FormatSettings LocaleFormatSettings(const char* localeName) {
  return locale_format_detail::ReadLocaleSettings(localeName ? icu::Locale(localeName)
                                                             : icu::Locale::getDefault());
}

// The replacement holds until it is reset or the regional settings change. No event is raised, so
// listeners are not told.
void SetUserFormatSettings(const FormatSettings& value) {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  state.Replacement = value;
}

void ResetUserFormatSettings() {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  // User is kept, so settings that were already read come back without another read.
  state.Replacement.reset();
}

bool IsValidLocaleId(uint32_t localeId) {
  std::string name;
  return locale_format_detail::IcuLocaleName(localeId, name);
}

// Accepts any id: one that IsValidLocaleId rejects gets the settings of the root locale.
FormatSettings LocaleIdFormatSettings(uint32_t localeId) {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  return *locale_format_detail::ByIdLocked(state, localeId);
}

// The inner block ends the lock before the environment is read, since that part needs no shared
// state.
uint32_t UserLocaleId() {
  auto& state = locale_format_detail::TheState();
  {
    std::lock_guard lock(state.Mutex);
    if (state.UserLocaleId != 0) return state.UserLocaleId;
  }
  return locale_format_detail::ProcessLocaleId();
}

// The first variable that leaves a usable name wins, in the order listed. The codeset and modifier
// are cut off, so "de_DE.UTF-8" gives "de_DE"; a value with nothing before the point is passed
// over. Empty when none is usable.
std::string UserDefaultLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string name(value);
    name = name.substr(0, name.find_first_of(".@"));
    if (!name.empty()) return name;
  }
  return {};
}

// Unlike UserLocaleId, this returns 0 when no id has been chosen and does not substitute the
// process locale.
uint32_t ChosenUserLocaleId() {
  auto& state = locale_format_detail::TheState();
  std::lock_guard lock(state.Mutex);
  return state.UserLocaleId;
}

bool LocaleNameOfId(uint32_t localeId, std::string& name) {
  return locale_format_detail::IcuLocaleName(localeId, name);
}

// The id is stored unchecked; an unknown one later yields root's settings, and 0 returns to the
// process locale. The block must close before the notification, which locks the same mutex and
// would otherwise deadlock.
void SetUserLocaleId(uint32_t localeId) {
  {
    auto& state = locale_format_detail::TheState();
    std::lock_guard lock(state.Mutex);
    state.UserLocaleId = localeId;
  }
  NotifyRegionalSettingsChanged();
}

core::Event<>& RegionalSettingsChanged() {
  static core::Event<> event;
  return event;
}

// The caches are cleared first and the event comes last, outside the lock, so handlers can call
// UserFormatSettings without deadlock and get newly read values. A replacement is dropped as well,
// but the chosen UserLocaleId stays.
void NotifyRegionalSettingsChanged() {
  {
    auto& state = locale_format_detail::TheState();
    std::lock_guard lock(state.Mutex);
    state.Replacement.reset();
    state.User.reset();
    state.ById.clear();
  }
  ResetUserDateFormatSettings();
  RegionalSettingsChanged().Invoke();
}

bool LocaleUsesMetricSystem(const char* localeName) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = localeName ? localeName : icu::Locale::getDefault().getName();
  const UMeasurementSystem system = ulocdata_getMeasurementSystem(name, &status);
  if (U_FAILURE(status)) return true;
  // Only the US system counts as not metric, so ICU's separate UK system gives true, as does a
  // failed lookup.
  return system != UMS_US;
}

// Writes numbers only, and copies letters other than d, M, L and y as they stand. "dd.MM.yy" for 5
// March 2024 gives "05.03.24".
String FormatShortDate(StringView pattern, int year, int month, int day) {
  auto digits = [](int value, size_t width) {
    String s = core::IntToStr(value);
    while (s.size() < width) s.insert(s.begin(), u'0');
    return s;
  };
  String out;
  bool quoted = false;
  for (size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    if (c == u'\'') {
      // A doubled apostrophe is one literal apostrophe, inside or outside quoted text, so it must
      // be tested before the quote state is toggled.
      if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
        out.push_back(c);
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The length of a run of equal letters picks the width. Three or more d or M still give two
    // digits, not a name.
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == u'd') {
      out += digits(day, run >= 2 ? 2 : 1);
    } else if (c == u'M' || c == u'L') {
      out += digits(month, run >= 2 ? 2 : 1);
    } else if (c == u'y') {
      // Exactly two letters give the last two digits, kept within 0 to 99 even for a negative
      // year; other runs are a minimum width, so "yyyy" writes year 33 as 0033.
      out += run == 2 ? digits(((year % 100) + 100) % 100, 2) : digits(year, run);
    } else {
      out += String(run, c);
    }
    i += run;
  }
  return out;
}

String DateToStrLocale(double dateTime) {
  const core::DateTimeParts d = core::DecodeDateTime(dateTime);
  return FormatShortDate(UserFormatSettings().ShortDateFormat, d.Year, d.Month, d.Day);
}

String FloatToStrLocale(double value) {
  return core::FloatToStr(value, UserDecimalSeparator());
}

// Reads the same separator as FloatToStrLocale, so both follow a replacement set by
// SetUserFormatSettings.
bool TryStrToFloatLocale(StringView s, double& value) {
  return core::TryStrToFloat(s, value, UserDecimalSeparator());
}

// Takes ICU pattern letters, so "MMM" gives a month name here, unlike in FormatShortDate. A value
// that is out of range or not finite, or a pattern ICU rejects, gives an empty string.
String FormatDateTimePattern(double dateTime, StringView pattern) {
  // 0001-01-01 and 9999-12-31 as date-time values.
  if (!std::isfinite(dateTime) || dateTime < -693593 || dateTime >= 2958466) return {};
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString icuPattern(reinterpret_cast<const UChar*>(pattern.data()),
                                      static_cast<int32_t>(pattern.size()));
  icu::SimpleDateFormat format(icuPattern, icu::Locale::getDefault(), status);
  if (U_FAILURE(status)) return {};
  // The value is a wall time: formatting it in GMT shows it unchanged.
  format.adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
  // Milliseconds since 1970-01-01, the time of day rounded to the millisecond.
  const UDate ms = std::round((dateTime - 25569.0) * 86400000.0);
  // As an example, 25569.5 has become 43200000 ms, half a day, and "HH:mm" prints it as 12:00.
  icu::UnicodeString out;
  format.format(ms, out);
  return locale_format_detail::FromIcuString(out);
}

}  // namespace qv::platform::text
