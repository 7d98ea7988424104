// Designator maps of the sixteen locale families, the localizer and the code builder.
#include "spreadsheet/values/number_format_designators.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"

namespace qv::sheet {

namespace number_format_designators_detail {

using D = NumberFormatDesignator;
// A letter with two meanings is stored as one mask, because the map keeps a single entry per
// character.
constexpr D kAmPmDoW = D::nfdAmPm | D::nfdDayOfWeek;
constexpr D kMinMon = D::nfdMinute | D::nfdMonth;
// For the families whose year letter is a: am/pm stays on that letter too, and the day of the week
// moves to o.
constexpr D kYearAmPm = D::nfdYear | D::nfdAmPm;

// Char is in lower case, because DesignatorOf and MustBeEscaped lower a character before they look
// it up.
struct Letter {
  char16_t Char;
  D Bits;
};

// LocaleIds holds only the low 16 bits of locale ids, the form in which AddLocaleDesignators asks
// for a family.
struct Family {
  std::vector<uint16_t> LocaleIds;
  const char16_t* General;
  std::vector<Letter> Letters;
};

// The date and time letters and the General word of each family; every locale not
// listed (and the invariant locale) uses the first.
const Family& FamilyOf(uint32_t localeId) {
  // Built once, on the first call, and kept for the life of the program, so the references handed
  // out stay valid. The first entry lists no locale ids: the search below can't match it, and it
  // serves only as the fallback.
  static const Family kFamilies[] = {
      {{},
       u"General",
       {{u'a', kAmPmDoW},
        {u'd', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'y', D::nfdYear},
        {u'g', D::nfdEra | D::nfdGeneral}}},
      {{1029},
       u"V\u0161eobecn\u00fd",
       {{u'a', kAmPmDoW},
        {u'd', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'r', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1030, 1044, 2068, 4155, 5179, 1083, 2107, 6203, 7227, 1053},
       u"Standard",
       {{u'a', kAmPmDoW},
        {u'd', D::nfdDay},
        {u't', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'\u00e5', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{2067, 1043, 1122},
       u"Standaard",
       {{u'a', kAmPmDoW},
        {u'd', D::nfdDay},
        {u'u', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'j', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1035, 9275, 3131, 8251, 2077},
       u"Yleinen",
       {{u'a', kAmPmDoW},
        {u'p', D::nfdDay},
        {u't', D::nfdHour},
        {u'm', D::nfdMinute},
        {u'k', D::nfdMonth},
        {u's', D::nfdSecond},
        {u'v', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1156, 1150, 1155, 2060, 3084, 1036, 4108, 1154},
       u"Standard",
       {{u'o', D::nfdDayOfWeek},
        {u'a', kYearAmPm},
        {u'j', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'g', D::nfdEra}}},
      {{3079, 1031, 5127, 2055, 2094, 1070},
       u"Standard",
       {{u'a', kAmPmDoW},
        {u't', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'j', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1032},
       u"\u0393\u03b5\u03bd\u03b9\u03ba\u03cc\u03c2 \u03c4\u03cd\u03c0\u03bf\u03c2",
       {{u'a', kAmPmDoW},
        {u'\u03b7', D::nfdDay},
        {u'\u03c9', D::nfdHour},
        {u'\u03bb', D::nfdMinute},
        {u'\u03bc', D::nfdMonth},
        {u'\u03b4', D::nfdSecond},
        {u'\u03b5', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1038},
       u"Norm\u00e1l",
       {{u'a', kAmPmDoW},
        {u'n', D::nfdDay},
        {u'\u00f3', D::nfdHour},
        {u'p', D::nfdMinute},
        {u'h', D::nfdMonth},
        {u'm', D::nfdSecond},
        {u'\u00e9', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1040, 2064},
       u"Standard",
       {{u'o', D::nfdDayOfWeek},
        {u'a', kYearAmPm},
        {u'g', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'x', D::nfdEra}}},
      {{1045},
       u"Standardowy",
       {{u'a', kAmPmDoW},
        {u'd', D::nfdDay},
        {u'g', D::nfdHour | D::nfdEra},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'r', D::nfdYear}}},
      {{1046},
       u"Geral",
       {{u'o', D::nfdDayOfWeek},
        {u'a', kYearAmPm},
        {u'd', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'g', D::nfdEra}}},
      {{2070},
       u"Estandar",
       {{u'o', D::nfdDayOfWeek},
        {u'a', kYearAmPm},
        {u'd', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'g', D::nfdEra}}},
      {{1133, 1059, 1087, 1049, 1157, 1092, 2115, 1091},
       u"\u041e\u0441\u043d\u043e\u0432\u043d\u043e\u0439",
       {{u'a', kAmPmDoW},
        {u'\u0434', D::nfdDay},
        {u'\u0447', D::nfdHour},
        {u'\u043c', kMinMon},
        {u'\u0441', D::nfdSecond},
        {u'\u0433', D::nfdYear},
        {u'g', D::nfdEra}}},
      {{1069, 1027, 1110, 2058, 3082, 2051},
       u"Est\u00e1ndar",
       {{u'o', D::nfdDayOfWeek},
        {u'a', kYearAmPm},
        {u'd', D::nfdDay},
        {u'h', D::nfdHour},
        {u'm', kMinMon},
        {u's', D::nfdSecond},
        {u'g', D::nfdEra}}},
      {{1055},
       u"Genel",
       {{u'a', D::nfdMonth | D::nfdDayOfWeek | D::nfdAmPm},
        {u'g', D::nfdEra | D::nfdDay},
        {u's', D::nfdHour},
        {u'd', D::nfdMinute},
        {u'n', D::nfdSecond},
        {u'y', D::nfdYear}}},
  };
  // The first family that lists the id wins. The same letter can differ between families: for 1031
  // t is the day, for 1030 it is the hour, so a code's letters mean nothing without its locale.
  for (const Family& family : kFamilies)
    if (std::find(family.LocaleIds.begin(), family.LocaleIds.end(), localeId) !=
        family.LocaleIds.end())
      return family;
  return kFamilies[0];
}

// The sixteen designators that one character writes back, in the order characters claim
// them.
constexpr D kWritten[] = {D::nfdAmPm,
                          D::nfdYear,
                          D::nfdInvariantYear,
                          D::nfdMonth,
                          D::nfdMinute,
                          D::nfdDateSeparator,
                          D::nfdDecimalSeparator,
                          D::nfdSlash,
                          D::nfdThousandsSeparator,
                          D::nfdTimeSeparator,
                          D::nfdDay,
                          D::nfdSecond,
                          D::nfdGeneral,
                          D::nfdEra,
                          D::nfdDayOfWeek,
                          D::nfdHour};

}  // namespace number_format_designators_detail

NumberFormatDesignatorMap::NumberFormatDesignatorMap() {
  // Zero marks a character without an entry, which is why the table stores the index plus one.
  std::memset(latin_, 0, sizeof latin_);
}

// Gives the position in entries_, or -1. Characters below U+0100 take one table read; the others,
// such as Greek and Cyrillic letters, are searched in the list.
int NumberFormatDesignatorMap::IndexOf(char16_t c) const {
  // An empty slot holds 0 and so yields -1 without a separate test.
  if (c < 256) return latin_[c] - 1;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].first == c) return static_cast<int>(i);
  return -1;
}

NumberFormatDesignator NumberFormatDesignatorMap::Find(char16_t c) const {
  const int i = IndexOf(c);
  return i < 0 ? NumberFormatDesignator::nfdNone : entries_[static_cast<size_t>(i)].second;
}

// The first meaning stays: a character that is already present keeps its bits and the new ones are
// dropped. Use Append where both have to survive.
void NumberFormatDesignatorMap::AddIfAbsent(char16_t c, NumberFormatDesignator bits) {
  if (IndexOf(c) >= 0) return;
  entries_.emplace_back(c, bits);
  // Set after the insertion, when the size equals the new index plus one: the third entry stores
  // 3, and IndexOf returns 2. Without this line a Latin character would look absent and be added
  // twice.
  if (c < 256) latin_[c] = static_cast<int16_t>(entries_.size());
}

// The merged entry keeps its place in the list. That matters because NumberFormatLocalizer lets
// earlier entries claim a designator first.
void NumberFormatDesignatorMap::Append(char16_t c, NumberFormatDesignator bits) {
  const int i = IndexOf(c);
  if (i < 0) {
    AddIfAbsent(c, bits);
    return;
  }
  auto& entry = entries_[static_cast<size_t>(i)].second;
  entry = entry | bits;
}

void AddLocaleDesignators(uint32_t localeId, NumberFormatDesignatorMap& map) {
  // The upper half of a locale id carries the sort order, not the language, so it is masked off:
  // 0x10407 becomes 0x0407 (1031) and finds the German letters.
  const auto& family = number_format_designators_detail::FamilyOf(localeId & 0xFFFF);
  // A letter that is also a separator of the locale keeps both meanings.
  for (const auto& letter : family.Letters) map.Append(letter.Char, letter.Bits);
  map.General = family.General;
}

// The order of the steps below decides the result. Separators go in first, then the family's
// letters, then the fixed characters where still free, then the initials of the General word; the
// reverse list is built last, from the finished map.
NumberFormatLocalizer::NumberFormatLocalizer(uint32_t localeId)
    : localeId_(localeId),
      settings_(platform::text::LocaleIdFormatSettings(localeId)),
      dates_(platform::text::LocaleIdDateFormatSettings(localeId)) {
  using D = NumberFormatDesignator;
  const char16_t decimal = settings_.DecimalSeparator;
  char16_t thousands = settings_.ThousandSeparator;
  // Equal separators would put both meanings on one character, so the thousands separator gives
  // way: it becomes a period when the decimal separator is a comma, and a comma otherwise.
  if (thousands == decimal) thousands = decimal == u',' ? u'.' : u',';
  // Any kind of space, such as a no-break space, is stored as the plain space that a typed code
  // contains.
  if (platform::text::IsSpaceChar(thousands)) thousands = u' ';
  designators_.Append(decimal, D::nfdDecimalSeparator);
  designators_.Append(dates_.DateSeparator, D::nfdDateSeparator);
  designators_.Append(thousands, D::nfdThousandsSeparator);
  designators_.Append(dates_.TimeSeparator, D::nfdTimeSeparator);
  // Append, not AddIfAbsent: where the date separator is itself a slash, the one entry has to
  // carry both nfdDateSeparator and nfdSlash.
  designators_.Append(u'/', D::nfdSlash);
  AddLocaleDesignators(localeId, designators_);
  // E and e are separate entries with different meanings. DesignatorOf lowers its argument and so
  // answers for e in both cases; the entry of E is reached by calling Find with the exact
  // character.
  static constexpr std::pair<char16_t, D> kFixed[] = {
      {u'*', D::nfdAsterisk},   {u'@', D::nfdAt},
      {u'\\', D::nfdBackslash}, {u'[', D::nfdBracket},
      {u'#', D::nfdDigitEmpty}, {u'?', D::nfdDigitSpace},
      {u'0', D::nfdDigitZero},  {u';', D::nfdSectionSeparator},
      {u'E', D::nfdExponent},   {u'e', D::nfdInvariantYear},
      {u'%', D::nfdPercent},    {u'"', D::nfdQuote},
      {u'_', D::nfdUnderline},  {u'b', D::nfdThaiYear}};
  // A character that the locale already uses as a separator or a letter keeps that meaning alone.
  for (const auto& [c, bits] : kFixed) designators_.AddIfAbsent(c, bits);
  if (!designators_.General.empty()) {
    // Runs after the fixed characters on purpose. For a word such as Estandar, adding the initial
    // earlier would make e and E present, and AddIfAbsent would then drop their fixed meanings.
    const char16_t first = designators_.General[0];
    designators_.Append(platform::text::ToLowerChar(first), D::nfdGeneral);
    designators_.Append(platform::text::ToUpperChar(first), D::nfdGeneral);
  }

  // Builds the reverse list, from one designator to the character that writes it. Entries are
  // visited in insertion order and the first character to hold a designator claims it. An entry
  // for m with the minute and month bits is recorded twice, once under each single bit.
  for (const auto& [c, bits] : designators_.Entries()) {
    bool any = false;
    for (const D bit : number_format_designators_detail::kWritten) {
      if (!HasDesignator(bits, bit)) continue;
      any = true;
      const uint32_t key = static_cast<uint32_t>(bit);
      const bool taken = std::any_of(chars_.begin(), chars_.end(),
                                     [key](const auto& entry) { return entry.first == key; });
      if (!taken) chars_.emplace_back(key, c);
    }
    // An entry with none of the bits in kWritten is recorded under its whole mask; the percent
    // sign, for example, under nfdPercent.
    const uint32_t whole = static_cast<uint32_t>(bits);
    if (!any && std::none_of(chars_.begin(), chars_.end(),
                             [whole](const auto& entry) { return entry.first == whole; }))
      chars_.emplace_back(whole, c);
  }
}

NumberFormatDesignator NumberFormatLocalizer::DesignatorOf(char16_t c) const {
  return designators_.Find(platform::text::ToLowerChar(c));
}

// Compares the whole key, not single bits, so ask for one designator at a time: the minute and
// month bits combined find nothing. On false, c is left as it was.
bool NumberFormatLocalizer::CharOf(NumberFormatDesignator designator, char16_t& c) const {
  const uint32_t key = static_cast<uint32_t>(designator);
  for (const auto& [bits, ch] : chars_)
    if (bits == key) {
      c = ch;
      return true;
    }
  return false;
}

void NumberFormatCodeAbstractBuilder::AppendInteger(int64_t value) {
  Append(core::IntToStr(value));
}

NumberFormatCodeBuilder::NumberFormatCodeBuilder(uint32_t localeId) : localizer_(localeId) {
  text_.reserve(256);
}

// The text goes in as it is; escaping is up to the caller, who can ask MustBeEscaped.
void NumberFormatCodeBuilder::Append(StringView text) {
  text_.append(text);
}

void NumberFormatCodeBuilder::AppendDesignator(NumberFormatDesignator designator) {
  if (designator == NumberFormatDesignator::nfdNone) return;
  // Handled before CharOf, which would return a single letter for nfdGeneral where the code needs
  // the whole word.
  if (designator == NumberFormatDesignator::nfdGeneral) {
    text_ += localizer_.Designators().General;
    return;
  }
  char16_t c = 0;
  if (!localizer_.CharOf(designator, c))
    throw core::ArgumentException(
        core::Format(u"No one character is associated with %d designator",
                     {core::IntToStr(static_cast<uint32_t>(designator))}));
  text_.push_back(c);
}

bool NumberFormatCodeBuilder::MustBeEscaped(char16_t c) const {
  const char16_t lower = platform::text::ToLowerChar(c);
  // The letter n is tested apart because not every locale has it in the map.
  return lower == u'n' || localizer_.Designators().Contains(lower);
}

platform::text::FormatSettings NumberFormatCodeBuilder::GetFormatSettings() const {
  return localizer_.LocaleSettings();
}

platform::text::DateFormatSettings NumberFormatCodeBuilder::GetDateFormatSettings() const {
  return localizer_.DateSettings();
}

}  // namespace qv::sheet
