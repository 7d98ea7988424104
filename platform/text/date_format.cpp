// Date and time formats over ICU's patterns and symbols, and the engines' own formatter.
#include "platform/text/date_format.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/date_time.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {

namespace {

// Guards both dateSettings and dateSettingsById. Functions whose name ends in Locked expect the
// caller to hold it already, since a std::mutex cannot be taken twice by one thread.
std::mutex dateSettingsMutex;
// Empty until the first UserDateFormatSettings call and again after a reset; also holds whatever
// SetUserDateFormatSettings stored.
std::optional<DateFormatSettings> dateSettings;
std::map<uint32_t, DateFormatSettings> dateSettingsById;

String ToString(const icu::UnicodeString& s) {
  // The length is passed along because getBuffer() does not promise a terminating zero.
  return String(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

// An ICU pattern in the engines' notation. `twelveHour` reports h or K hours.
String FromIcuPattern(const icu::UnicodeString& pattern, bool* twelveHour = nullptr,
                      String* windowsTime = nullptr) {
  // Walks the pattern run by run. The engines write minutes as n because m is the month, while
  // `windowsTime` collects the same fields with H and h kept apart: "h:mm a" gives "h:nn ampm" in
  // the result and "h:mm tt" there.
  const String p = ToString(pattern);
  String out;
  for (size_t i = 0; i < p.size();) {
    const char16_t c = p[i];
    if (c == u'\'') {
      // Quoted text; '' is a quote.
      size_t j = i + 1;
      String lit;
      // A doubled quote outside quoted text is a literal apostrophe. It is wrapped in double
      // quotes, since a bare one would open a literal in FormatInto.
      if (j < p.size() && p[j] == u'\'') {
        out += u"\"'\"";
        i += 2;
        continue;
      }
      while (j < p.size()) {
        if (p[j] == u'\'') {
          if (j + 1 < p.size() && p[j + 1] == u'\'') {
            lit += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        lit += p[j++];
      }
      out += u'"' + lit + u'"';
      // Steps past the closing quote. With an unclosed quote j is already the size, so i passes
      // the end and the outer loop stops.
      i = j + 1;
      continue;
    }
    // ICU encodes the width of a field in the number of repeated letters, so the whole run is
    // taken as one field.
    size_t n = 1;
    while (i + n < p.size() && p[i + n] == c) ++n;
    switch (c) {
      case u'y':
      case u'u':
        // Only a run of exactly two means a short year; ICU's single y is the full year, hence
        // "yyyy".
        out += n == 2 ? u"yy" : u"yyyy";
        if (windowsTime) *windowsTime += n == 2 ? u"yy" : u"yyyy";
        break;
      case u'M':
      case u'L':
        out += n == 1 ? u"m" : n == 2 ? u"mm" : n == 3 ? u"mmm" : u"mmmm";
        break;
      case u'd':
        out += n == 1 ? u"d" : u"dd";
        break;
      case u'E':
      case u'c':
      case u'e':
        out += n >= 4 ? u"dddd" : u"ddd";
        break;
      case u'H':
      case u'k':
        // The letter no longer tells 24-hour from 12-hour here. FormatInto decides that by looking
        // for an AM/PM marker in the whole format.
        out += n == 1 ? u"h" : u"hh";
        if (windowsTime) *windowsTime += n == 1 ? u"H" : u"HH";
        break;
      case u'h':
      case u'K':
        out += n == 1 ? u"h" : u"hh";
        if (twelveHour) *twelveHour = true;
        if (windowsTime) *windowsTime += n == 1 ? u"h" : u"hh";
        break;
      case u'm':
        out += n == 1 ? u"n" : u"nn";
        if (windowsTime) *windowsTime += n == 1 ? u"m" : u"mm";
        break;
      case u's':
        out += n == 1 ? u"s" : u"ss";
        if (windowsTime) *windowsTime += n == 1 ? u"s" : u"ss";
        break;
      case u'a':
      case u'b':
      case u'B':
        out += u"ampm";
        if (windowsTime) *windowsTime += u"tt";
        break;
      default:
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
          // Eras, zones, quarters: not part of the engines' formats.
        } else {
          // ICU's narrow and no-break spaces are plain blanks in the engines' formats.
          const char16_t plain = c == u'\u202F' || c == u'\u00A0' ? u' ' : c;
          for (size_t k = 0; k < n; ++k) {
            out += plain;
            if (windowsTime) *windowsTime += plain;
          }
        }
        break;
    }
    i += n;
  }
  // Dropped fields can leave stray blanks and commas at the ends.
  while (!out.empty() && (out.back() == u' ' || out.back() == u',')) out.pop_back();
  while (!out.empty() && out.front() == u' ') out.erase(0, 1);
  return out;
}

// The first unquoted character that is neither an ASCII letter nor a blank: "m/d/yyyy" gives '/',
// "d. m. yyyy" gives '.'. The fallback is returned when there is none.
char16_t FirstSeparator(StringView format, char16_t fallback) {
  bool quoted = false;
  for (char16_t c : format) {
    if (c == u'"') quoted = !quoted;
    if (quoted || c == u'"') continue;
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u' ')) return c;
  }
  return fallback;
}

// Gathers patterns, separators and names from ICU for one locale. A part ICU cannot supply, or a
// format that is not a SimpleDateFormat, leaves the matching fields at the defaults of
// DateFormatSettings.
DateFormatSettings ReadDateSettings(const icu::Locale& locale) {
  DateFormatSettings s;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> shortDate(
      icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> longDate(
      icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
  std::unique_ptr<icu::DateFormat> shortTime(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
  // The medium style is the one that carries seconds; the short style above normally stops at
  // minutes.
  std::unique_ptr<icu::DateFormat> longTime(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  if (auto* f = dynamic_cast<icu::SimpleDateFormat*>(shortDate.get())) {
    icu::UnicodeString p;
    f->toPattern(p);
    s.ShortDateFormat = FromIcuPattern(p);
    // A four-digit year reads better than ICU's short two-digit one.
    if (s.ShortDateFormat.find(u"yyyy") == String::npos) {
      const size_t y = s.ShortDateFormat.find(u"yy");
      if (y != String::npos) s.ShortDateFormat.replace(y, 2, u"yyyy");
    }
    s.DateSeparator = FirstSeparator(s.ShortDateFormat, u'/');
  }
  if (auto* f = dynamic_cast<icu::SimpleDateFormat*>(longDate.get())) {
    icu::UnicodeString p;
    f->toPattern(p);
    s.LongDateFormat = FromIcuPattern(p);
  }
  bool twelve = false;
  if (auto* f = dynamic_cast<icu::SimpleDateFormat*>(shortTime.get())) {
    icu::UnicodeString p;
    f->toPattern(p);
    String windows;
    s.ShortTimeFormat = FromIcuPattern(p, &twelve, &windows);
    s.TimeSeparator = FirstSeparator(s.ShortTimeFormat, u':');
  }
  if (auto* f = dynamic_cast<icu::SimpleDateFormat*>(longTime.get())) {
    icu::UnicodeString p;
    f->toPattern(p);
    String windows;
    s.LongTimeFormat = FromIcuPattern(p, nullptr, &windows);
    // TimeFormat stays in Windows notation, where minutes are m and AM/PM is tt, unlike the other
    // formats, which are in the engines' notation.
    s.TimeFormat = windows;
  }
  icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    using Sym = icu::DateFormatSymbols;
    // Languages with cases have two forms: the standalone one names the month by itself, the
    // format one stands beside a day number. FormatInto writes the standalone names for "mmmm".
    const icu::UnicodeString* m = symbols.getMonths(count, Sym::STANDALONE, Sym::WIDE);
    // The count bounds the loop because the number of names comes from ICU; a thirteenth month,
    // which some calendars have, is not kept.
    for (int i = 0; i < 12 && i < count; ++i) s.LongMonthNames[i] = ToString(m[i]);
    m = symbols.getMonths(count, Sym::FORMAT, Sym::WIDE);
    for (int i = 0; i < 12 && i < count; ++i) s.GenitiveMonthNames[i] = ToString(m[i]);
    m = symbols.getMonths(count, Sym::FORMAT, Sym::ABBREVIATED);
    for (int i = 0; i < 12 && i < count; ++i) s.ShortMonthNames[i] = ToString(m[i]);
    const icu::UnicodeString* d = symbols.getWeekdays(count, Sym::FORMAT, Sym::WIDE);
    // ICU's weekday arrays start at index 1 with Sunday and leave index 0 unused, so the shift
    // puts Sunday in slot 0. FormatInto indexes these names directly with the result of
    // core::DayOfWeek.
    for (int i = 0; i < 7 && i + 1 < count; ++i) s.LongDayNames[i] = ToString(d[i + 1]);
    d = symbols.getWeekdays(count, Sym::FORMAT, Sym::ABBREVIATED);
    for (int i = 0; i < 7 && i + 1 < count; ++i) s.ShortDayNames[i] = ToString(d[i + 1]);
    const icu::UnicodeString* ampm = symbols.getAmPmStrings(count);
    if (count >= 2) {
      s.TimeAMString = ToString(ampm[0]);
      s.TimePMString = ToString(ampm[1]);
    }
  }
  // The long-date order follows the positions of day, month and year in the short date.
  const size_t dPos = s.ShortDateFormat.find(u'd');
  const size_t mPos = s.ShortDateFormat.find(u'm');
  const size_t yPos = s.ShortDateFormat.find(u'y');
  // A field that is absent has position npos, the largest value, and so never counts as first.
  // "yyyy-mm-dd" gives 2, "dd.mm.yyyy" gives 1 and "m/d/yyyy" gives 0.
  if (yPos != String::npos && yPos < dPos && yPos < mPos)
    s.LongDateOrder = 2;
  else if (dPos != String::npos && dPos < mPos)
    s.LongDateOrder = 1;
  else
    s.LongDateOrder = 0;
  return s;
}

// `digits` is a minimum width that never cuts a number, and the sign is not counted in it: 5 with
// width 2 gives "05", 123 gives "123", -5 gives "-05".
void AppendNumber(String& out, int64_t value, int digits) {
  String t = core::IntToStr(value < 0 ? -value : value);
  if (value < 0) out += u'-';
  for (int i = static_cast<int>(t.size()); i < digits; ++i) out += u'0';
  out += t;
}

bool StartsWithNoCase(StringView s, size_t at, StringView word) {
  // This check keeps the indexing below in range when the word would run past the end. Only ASCII
  // letters are folded.
  if (at + word.size() > s.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t a = s[at + i], b = word[i];
    if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
    if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    if (a != b) return false;
  }
  return true;
}

// Appends to `out`, and calls itself for the specifiers that stand for a whole format of the
// settings (c, ddddd, dddddd, t, tt). Those formats could contain such specifiers themselves, so
// `depth` ends the recursion: from depth 2 on they add nothing.
void FormatInto(String& out, StringView f, double dt, const DateFormatSettings& s, int depth) {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  core::DecodeDate(dt, year, month, day);
  core::DecodeTime(dt, hour, minute, second, ms);
  const int32_t dow = core::DayOfWeek(dt);
  // Whether the format shows AM/PM anywhere: then hours count 1 to 12.
  bool twelve = false;
  {
    // The scan must come before any output, since the marker usually follows the hour it affects.
    // Markers inside quotes do not count, and a nested format is scanned by its own call.
    bool quoted = false;
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] == u'"' || f[i] == u'\'') quoted = !quoted;
      if (!quoted && (StartsWithNoCase(f, i, u"am/pm") || StartsWithNoCase(f, i, u"a/p") ||
                      StartsWithNoCase(f, i, u"ampm")))
        twelve = true;
    }
  }
  // Lets m mean minutes after an hour. Separators and literals leave the flag set, so in "hh:mm"
  // the mm is minutes, while in "mm/dd" it is the month.
  bool lastWasHour = false;
  for (size_t i = 0; i < f.size();) {
    const char16_t c = f[i];
    if (c == u'"' || c == u'\'') {
      size_t j = i + 1;
      while (j < f.size() && f[j] != c) out += f[j++];
      // The literal ends only at the kind of quote that opened it, so "'" in double quotes yields
      // an apostrophe. An unclosed literal runs to the end of the format.
      i = j + 1;
      continue;
    }
    char16_t lc = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    size_t n = 1;
    while (i + n < f.size()) {
      char16_t d = f[i + n];
      if (d >= u'A' && d <= u'Z') d = char16_t(d + 32);
      if (d != lc) break;
      ++n;
    }
    switch (lc) {
      case u'c':
        if (depth < 2) {
          FormatInto(out, s.ShortDateFormat, dt, s, depth + 1);
          // At exactly midnight only the date is written.
          if (core::TimeOf(dt) != 0) {
            out += u' ';
            FormatInto(out, s.LongTimeFormat, dt, s, depth + 1);
          }
        }
        i += 1;
        continue;
      case u'd':
        // At most six letters are consumed at once; a longer run continues as a new specifier, so
        // seven d's give the long date followed by the day number.
        if (n >= 6) {
          if (depth < 2) FormatInto(out, s.LongDateFormat, dt, s, depth + 1);
          i += 6;
        } else if (n == 5) {
          if (depth < 2) FormatInto(out, s.ShortDateFormat, dt, s, depth + 1);
          i += 5;
        } else if (n == 4) {
          out += s.LongDayNames[dow];
          i += 4;
        } else if (n == 3) {
          out += s.ShortDayNames[dow];
          i += 3;
        } else {
          AppendNumber(out, day, int(n));
          i += n;
        }
        lastWasHour = false;
        continue;
      case u'm':
        // Only m and mm can be minutes; three or more letters are a month name even right after an
        // hour.
        if (lastWasHour && n <= 2) {
          AppendNumber(out, minute, int(n));
        } else if (n >= 4) {
          out += s.LongMonthNames[month - 1];
          // Consumes four letters at most, so a fifth m is read afresh and adds the month number.
          n = 4;
        } else if (n == 3) {
          out += s.ShortMonthNames[month - 1];
        } else {
          AppendNumber(out, month, int(n));
        }
        i += n;
        lastWasHour = false;
        continue;
      case u'y':
        if (n <= 2) {
          AppendNumber(out, year % 100, 2);
        } else {
          AppendNumber(out, year, 4);
        }
        i += n;
        lastWasHour = false;
        continue;
      case u'h': {
        int32_t h = hour;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (twelve) {
          h = hour % 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = true;
        continue;
      }
      case u'n':
        AppendNumber(out, minute, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = false;
        continue;
      case u's':
        AppendNumber(out, second, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = false;
        continue;
      case u'z':
        // Only zzz pads: 7 milliseconds give "007" there, but "7" for z or zz.
        AppendNumber(out, ms, n >= 3 ? 3 : 1);
        i += n;
        continue;
      case u't':
        if (depth < 2)
          FormatInto(out, n >= 2 ? s.LongTimeFormat : s.ShortTimeFormat, dt, s, depth + 1);
        i += n >= 2 ? 2 : 1;
        continue;
      case u'a':
        // For am/pm and a/p the case of the first letter in the format sets the case of the
        // output; ampm writes the locale's own strings instead. An a that starts none of them is
        // copied as it stands.
        if (StartsWithNoCase(f, i, u"am/pm")) {
          const bool upper = c == u'A';
          out += hour >= 12 ? (upper ? u"PM" : u"pm") : (upper ? u"AM" : u"am");
          i += 5;
        } else if (StartsWithNoCase(f, i, u"a/p")) {
          out += hour >= 12 ? (c == u'A' ? u"P" : u"p") : (c == u'A' ? u"A" : u"a");
          i += 3;
        } else if (StartsWithNoCase(f, i, u"ampm")) {
          out += hour >= 12 ? s.TimePMString : s.TimeAMString;
          i += 4;
        } else {
          out += c;
          i += 1;
        }
        continue;
      // The slash and the colon are placeholders for the separators of the settings: with
      // DateSeparator '.', "dd/mm" gives "15.03". A literal slash has to be quoted.
      case u'/':
        out += s.DateSeparator;
        i += 1;
        continue;
      case u':':
        out += s.TimeSeparator;
        i += 1;
        continue;
      default:
        out += c;
        i += 1;
        continue;
    }
  }
}

// ICU calendars count in milliseconds from 1970-01-01 UTC.
constexpr double kUnixEpochDays = 25569.0;

std::unique_ptr<icu::Calendar> MakeCalendar(CalendarKind kind) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = kind == CalendarKind::Hebrew         ? "en@calendar=hebrew"
                     : kind == CalendarKind::IslamicCivil ? "en@calendar=islamic-civil"
                                                          : "en@calendar=gregorian";
  // GMT makes each day exactly 86400000 ms long and start on a multiple of that, which the day
  // arithmetic of the callers relies on. createInstance takes ownership of the cloned zone.
  std::unique_ptr<icu::Calendar> cal(
      icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale(name), status));
  if (U_FAILURE(status)) return nullptr;
  // A strict calendar reports an error for a day its month does not have, where a lenient one
  // would roll over into the next month.
  cal->setLenient(false);
  return cal;
}

bool HebrewLeapYear(int32_t year) {
  // Seven years of each 19-year cycle are leap. For 5784, 7 * 5784 + 1 = 40489 is 0 modulo 19, so
  // it is leap; 5783 gives 12 and is not. Adding 19 before the second modulo keeps negative years
  // in range.
  return ((7 * static_cast<int64_t>(year) + 1) % 19 + 19) % 19 < 7;
}

// The invariant locale: the invariant culture's patterns and English names.
DateFormatSettings InvariantDateSettings() {
  // Month, day and AM/PM names stay as ICU's English ones; the patterns, separators and order are
  // overwritten below, including the order derived from the short date.
  DateFormatSettings s = ReadDateSettings(icu::Locale::getEnglish());
  s.ShortDateFormat = u"mm/dd/yyyy";
  s.LongDateFormat = u"dddd, dd mmmm yyyy";
  s.ShortTimeFormat = u"hh:nn";
  s.LongTimeFormat = u"hh:nn:ss";
  s.TimeFormat = u"HH:mm:ss";
  s.DateSeparator = u'/';
  s.TimeSeparator = u':';
  s.LongDateOrder = 1;
  return s;
}

// The caller holds dateSettingsMutex and copies the result before releasing it, because a reset
// clears the map the reference points into.
const DateFormatSettings& DatesByIdLocked(uint32_t localeId) {
  std::string name;
  // An id that has no name, or names only the root locale, shares the invariant entry.
  if (!LocaleNameOfId(localeId, name) || name == "root") localeId = kInvariantLocaleId;
  const uint32_t key = localeId & 0xFFFF;
  auto it = dateSettingsById.find(key);
  if (it == dateSettingsById.end())
    it = dateSettingsById
             .emplace(key, key == kInvariantLocaleId ? InvariantDateSettings()
                                                     : ReadDateSettings(icu::Locale(name.c_str())))
             .first;
  return it->second;
}

}  // namespace

// The settings are worked out once and then kept, so a later change of the chosen locale shows
// only after ResetUserDateFormatSettings. The result is a copy, taken while the lock is held.
DateFormatSettings UserDateFormatSettings() {
  const uint32_t chosen = ChosenUserLocaleId();
  std::lock_guard lock(dateSettingsMutex);
  if (!dateSettings)
    dateSettings =
        chosen != 0 ? DatesByIdLocked(chosen) : ReadDateSettings(icu::Locale::getDefault());
  return *dateSettings;
}

DateFormatSettings LocaleIdDateFormatSettings(uint32_t localeId) {
  std::lock_guard lock(dateSettingsMutex);
  return DatesByIdLocked(localeId);
}

// Replaces the user's settings until the next call or a reset; the settings cached by locale id
// are not affected.
void SetUserDateFormatSettings(const DateFormatSettings& settings) {
  std::lock_guard lock(dateSettingsMutex);
  dateSettings = settings;
}

// Drops the settings stored by SetUserDateFormatSettings along with both caches; the next request
// reads them anew.
void ResetUserDateFormatSettings() {
  std::lock_guard lock(dateSettingsMutex);
  dateSettings.reset();
  dateSettingsById.clear();
}

// Neither cached nor locked: each call builds the settings from ICU again.
DateFormatSettings DateFormatSettingsForLocale(const char* localeName) {
  return ReadDateSettings(icu::Locale(localeName));
}

String FormatDateTime(StringView format, double dateTime, const DateFormatSettings& settings) {
  String out;
  // Written as a negated comparison so that NaN fails too. Values of three million days or more,
  // some 8200 years either side of day zero, give an empty string.
  if (!(std::fabs(dateTime) < 3e6)) return out;
  FormatInto(out, format, dateTime, settings, 0);
  return out;
}

String FormatDateTime(StringView format, double dateTime) {
  return FormatDateTime(format, dateTime, UserDateFormatSettings());
}

namespace {

// ICU's default calendar of each locale id that does not use the Gregorian one (null for
// those that do), read once per id.
std::mutex localeCalendarsMutex;
std::map<uint32_t, std::unique_ptr<icu::Calendar>> localeCalendars;

// Returns a clone, because setTime and get change a calendar's state; the caller can then work on
// its own copy after the lock is gone.
std::unique_ptr<icu::Calendar> LocaleCalendar(uint32_t localeId) {
  const uint32_t key = localeId & 0xFFFF;
  std::lock_guard lock(localeCalendarsMutex);
  auto it = localeCalendars.find(key);
  if (it == localeCalendars.end()) {
    std::unique_ptr<icu::Calendar> calendar;
    std::string name;
    if (LocaleNameOfId(localeId, name) && name != "root") {
      UErrorCode status = U_ZERO_ERROR;
      calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                   icu::Locale(name.c_str()), status));
      // Gregorian locales and failures both end as a null entry, which is cached as well, so ICU
      // is asked once per key.
      if (U_FAILURE(status) || (calendar && std::string_view(calendar->getType()) == "gregorian"))
        calendar.reset();
    }
    it = localeCalendars.emplace(key, std::move(calendar)).first;
  }
  return it->second ? std::unique_ptr<icu::Calendar>(it->second->clone()) : nullptr;
}

}  // namespace

void LocaleCalendarDate(uint32_t localeId, double dateTime, int32_t& year, int32_t& month,
                        int32_t& day) {
  // The Gregorian date is written first and stays as the answer on every early return below.
  core::DecodeDate(dateTime, year, month, day);
  if (!(std::fabs(dateTime) < 3e6)) return;
  const std::unique_ptr<icu::Calendar> calendar = LocaleCalendar(localeId);
  if (!calendar) return;
  UErrorCode status = U_ZERO_ERROR;
  // The integral part names the day and the fraction is the time within it, so trunc is needed for
  // negative values: -1.25 belongs to day -1, where floor would give -2. As a positive example,
  // 45000.75 becomes 45000 - 25569 = 19431 days after the epoch.
  calendar->setTime((std::trunc(dateTime) - kUnixEpochDays) * 86400000.0, status);
  // Read into locals so that a failure in any of the three leaves the Gregorian date whole. A Thai
  // locale, whose calendar is Buddhist, turns 2024 into 2567.
  const int32_t y = calendar->get(UCAL_YEAR, status);
  const int32_t m = calendar->get(UCAL_MONTH, status);
  const int32_t d = calendar->get(UCAL_DATE, status);
  if (U_FAILURE(status)) return;
  year = y;
  month = m + 1;
  day = d;
}

bool TryCalendarDateToDateTime(CalendarKind kind, int32_t year, int32_t month, int32_t day,
                               double& dateTime) {
  if (kind == CalendarKind::Gregorian) return core::TryEncodeDate(year, month, day, dateTime);
  // A coarse filter for the non-Gregorian kinds. The upper limit of the month depends on the kind
  // and is checked below; the real length of the month is left to the strict calendar.
  if (year < 1 || year > 9999 || month < 1 || day < 1 || day > 31) return false;
  int32_t icuMonth = month - 1;
  if (kind == CalendarKind::Hebrew) {
    // ICU numbers the Hebrew months with a fixed slot for Adar I (5), present in leap
    // years only; the counted months skip it in common years.
    const bool leap = HebrewLeapYear(year);
    if (month > (leap ? 13 : 12)) return false;
    // In a common year month 5 maps to slot 4 and month 6 to slot 6, passing over slot 5. In a
    // leap year month 6 is slot 5 and month 13 is slot 12.
    icuMonth = leap || month < 6 ? month - 1 : month;
  } else if (month > 12) {
    return false;
  }
  auto cal = MakeCalendar(kind);
  if (!cal) return false;
  UErrorCode status = U_ZERO_ERROR;
  // A new calendar holds the current moment; without clearing it, the present time of day would
  // remain in the result.
  cal->clear();
  cal->set(UCAL_YEAR, year);
  cal->set(UCAL_MONTH, icuMonth);
  cal->set(UCAL_DATE, day);
  // The setters only store the fields; they are checked and combined here, so an impossible date
  // shows up as a failed status.
  const UDate ms = cal->getTime(status);
  if (U_FAILURE(status)) return false;
  dateTime = std::floor(ms / 86400000.0) + kUnixEpochDays;
  return true;
}

bool TryDateTimeToCalendarDate(CalendarKind kind, double dateTime, int32_t& year, int32_t& month,
                               int32_t& day) {
  if (kind == CalendarKind::Gregorian) {
    core::DecodeDate(dateTime, year, month, day);
    return true;
  }
  auto cal = MakeCalendar(kind);
  if (!cal || !(std::fabs(dateTime) < 3e6)) return false;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime((std::trunc(dateTime) - kUnixEpochDays) * 86400000.0, status);
  // ICU calls do nothing more once the status has failed, so one check after the three reads is
  // enough. Year and day may already be overwritten when false is returned.
  year = cal->get(UCAL_YEAR, status);
  const int32_t icuMonth = cal->get(UCAL_MONTH, status);
  day = cal->get(UCAL_DATE, status);
  if (U_FAILURE(status)) return false;
  month = icuMonth + 1;
  // The inverse of the slot mapping in TryCalendarDateToDateTime: in a common year slot 4 is month
  // 5, but slot 6 is month 6 and slot 12 is month 12, because slot 5 does not occur.
  if (kind == CalendarKind::Hebrew && !HebrewLeapYear(year) && icuMonth > 5) month = icuMonth;
  return true;
}

}  // namespace qv::platform::text
