// The number format code parser: a state machine over the locale's designators.
#include "spreadsheet/values/number_format_parser.h"

#include "core/css_colors.h"
#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"

namespace qv::sheet {

namespace number_format_parser_detail {

using D = NumberFormatDesignator;

// A table key is the bitwise OR of designators, because one character can play several roles in a
// locale. Find compares whole masks, so V(nfdMonth, nfdAmPm) is a key of its own and is matched
// neither by the month bit nor by the AM/PM bit alone.
constexpr uint32_t V(D d) {
  return static_cast<uint32_t>(d);
}
// Peels off one designator per step and ORs it with the mask of the rest; the one-argument
// overload ends the recursion. The order of the arguments does not change the key.
template <typename... Rest>
constexpr uint32_t V(D d, Rest... rest) {
  return static_cast<uint32_t>(d) | V(rest...);
}

// Folds A to Z and nothing else, so keyword matching does not depend on the casing rules of a
// language.
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Tests whether the word stands at pos, ignoring ASCII case. It is a prefix test: whatever follows
// the word is not looked at. An empty word never matches, so a locale with an empty General word
// cannot match everywhere, and a word that would run past the end fails before any character is
// read.
bool AsciiEqualsAt(StringView text, size_t pos, StringView word) {
  if (word.empty() || pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (AsciiLower(text[pos + i]) != AsciiLower(word[i])) return false;
  return true;
}

// A null pointer gives false, as dynamic_cast passes null through. HDtMinuteMonth relies on this
// when NearestDatePart finds nothing.
bool IsTimePart(const NumberFormatElement* e) {
  return dynamic_cast<const NumberFormatElementTimeBase*>(e) != nullptr;
}
bool IsAmPm(const NumberFormatElement* e) {
  return dynamic_cast<const NumberFormatElementAmPm*>(e) != nullptr;
}
// AM/PM markers are left out on purpose: backward searches for the nearest date or time part have
// to step over them as they do over literals.
bool IsDateOrTimePart(const NumberFormatElement* e) {
  return dynamic_cast<const NumberFormatElementDateBase*>(e) != nullptr && !IsAmPm(e);
}

}  // namespace number_format_parser_detail

using number_format_parser_detail::D;
using number_format_parser_detail::V;

// ---- Tables ----------------------------------------------------------------------------

namespace number_format_parser_detail {
// The date and time letters of the sixteen families, alone and combined.
constexpr uint32_t kLetters[] = {V(D::nfdAmPm, D::nfdDayOfWeek),
                                 V(D::nfdMonth, D::nfdAmPm),
                                 V(D::nfdMonth, D::nfdDayOfWeek, D::nfdAmPm),
                                 V(D::nfdYear, D::nfdAmPm),
                                 V(D::nfdDayOfWeek),
                                 V(D::nfdDay),
                                 V(D::nfdHour),
                                 V(D::nfdHour, D::nfdEra),
                                 V(D::nfdEra),
                                 V(D::nfdEra, D::nfdDay),
                                 V(D::nfdMinute),
                                 V(D::nfdMonth),
                                 V(D::nfdMinute, D::nfdMonth),
                                 V(D::nfdSecond),
                                 V(D::nfdThaiYear),
                                 V(D::nfdYear),
                                 V(D::nfdAmPm)};
// Letters that are also the first letter of the General word.
constexpr uint32_t kGeneralLetters[] = {
    V(D::nfdDay, D::nfdGeneral), V(D::nfdSecond, D::nfdGeneral), V(D::nfdEra, D::nfdGeneral),
    V(D::nfdEra, D::nfdDay, D::nfdGeneral), V(D::nfdInvariantYear, D::nfdGeneral)};
}  // namespace number_format_parser_detail

#define QV_ENTRY(designator, method)        \
  NumberFormatParser::TableEntry {          \
    designator, &NumberFormatParser::method \
  }

// For the first character of a section and for those after it that do not yet settle its kind. The
// HStart handlers pick the state for the rest of the section, while literals, quotes and padding
// leave the parser here. Built once, on first use, like the other tables.
const NumberFormatParser::Table& NumberFormatParser::SectionStartTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HStartDateTime));
    for (const uint32_t letter : kGeneralLetters)
      t.Entries.push_back(QV_ENTRY(letter, HStartGeneralOrDateTime));
    // These go in front of the letters added above, and Find returns the first match. That is how
    // nfdDayOfWeek alone reaches HStartDayOfWeek although kLetters also lists it with
    // HStartDateTime. Appending them instead would silently disable that entry.
    t.Entries.insert(t.Entries.begin(), {QV_ENTRY(V(D::nfdDayOfWeek), HStartDayOfWeek),
                                         QV_ENTRY(V(D::nfdInvariantYear), HStartInvariantYear),
                                         QV_ENTRY(V(D::nfdDigitEmpty), HStartNumeric),
                                         QV_ENTRY(V(D::nfdDigitSpace), HStartNumeric),
                                         QV_ENTRY(V(D::nfdDigitZero), HStartNumeric),
                                         QV_ENTRY(V(D::nfdDecimalSeparator), HStartNumeric),
                                         QV_ENTRY(V(D::nfdPercent), HStartNumeric),
                                         QV_ENTRY(V(D::nfdAt), HStartText),
                                         QV_ENTRY(V(D::nfdGeneral), HStartGeneral),
                                         QV_ENTRY(V(D::nfdBracket), HStartBracket),
                                         QV_ENTRY(V(D::nfdSectionSeparator), HStartEnd),
                                         QV_ENTRY(V(D::nfdDateSeparator), HError),
                                         QV_ENTRY(V(D::nfdSlash), HError),
                                         QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral),
                                         QV_ENTRY(V(D::nfdTimeSeparator), HLiteral),
                                         QV_ENTRY(V(D::nfdNone), HLiteral),
                                         QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
                                         QV_ENTRY(V(D::nfdBackslash), HBackslash),
                                         QV_ENTRY(V(D::nfdQuote), HQuote),
                                         QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    // Consulted by Dispatch when a character's exact mask has no entry. The first role in this
    // list that the character has decides, so the order is a priority and differs between the
    // tables.
    t.Fallback = {D::nfdDateSeparator, D::nfdTimeSeparator, D::nfdDecimalSeparator,
                  D::nfdThousandsSeparator, D::nfdSlash};
    return t;
  }();
  return table;
}

// The state for the rest of a date or time section. It has no Fallback list, and Dispatch takes
// the empty list as the sign to call DateTimeFallback, which also weighs the neighbouring text.
// Adding a list here would switch that off.
const NumberFormatParser::Table& NumberFormatParser::DateTimeTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    t.Entries = {
        QV_ENTRY(V(D::nfdAmPm, D::nfdDayOfWeek), HDtAmPmDoW),
        QV_ENTRY(V(D::nfdAmPm), HDtAmPmDoW),
        QV_ENTRY(V(D::nfdMonth, D::nfdAmPm), HDtMonthAmPm),
        QV_ENTRY(V(D::nfdMonth, D::nfdDayOfWeek, D::nfdAmPm), HDtMonthAmPm),
        QV_ENTRY(V(D::nfdYear, D::nfdAmPm), HDtYearAmPm),
        QV_ENTRY(V(D::nfdDayOfWeek), HDtDayOfWeek),
        QV_ENTRY(V(D::nfdDay), HDtDay),
        QV_ENTRY(V(D::nfdEra, D::nfdDay), HDtDay),
        QV_ENTRY(V(D::nfdMonth), HDtMonth),
        QV_ENTRY(V(D::nfdMinute), HDtMinute),
        QV_ENTRY(V(D::nfdMinute, D::nfdMonth), HDtMinuteMonth),
        QV_ENTRY(V(D::nfdHour), HDtHour),
        QV_ENTRY(V(D::nfdHour, D::nfdEra), HDtHour),
        QV_ENTRY(V(D::nfdSecond), HDtSecond),
        QV_ENTRY(V(D::nfdYear), HDtYear),
        QV_ENTRY(V(D::nfdInvariantYear), HDtInvariantYear),
        QV_ENTRY(V(D::nfdEra), HDtEra),
        QV_ENTRY(V(D::nfdThaiYear), HDtThaiYear),
        QV_ENTRY(V(D::nfdDateSeparator), HDtDateSeparator),
        QV_ENTRY(V(D::nfdTimeSeparator), HDtTimeSeparator),
        QV_ENTRY(V(D::nfdSlash), HDtSlash),
        QV_ENTRY(V(D::nfdDecimalSeparator), HDtDecimal),
        QV_ENTRY(V(D::nfdDay, D::nfdGeneral), HDtDayGeneral),
        QV_ENTRY(V(D::nfdEra, D::nfdDay, D::nfdGeneral), HDtDayGeneral),
        QV_ENTRY(V(D::nfdSecond, D::nfdGeneral), HDtSecondGeneral),
        QV_ENTRY(V(D::nfdInvariantYear, D::nfdGeneral), HDtInvariantYearGeneral),
        QV_ENTRY(V(D::nfdEra, D::nfdGeneral), HDtEraGeneral),
        QV_ENTRY(V(D::nfdGeneral), HDtGeneral),
        QV_ENTRY(V(D::nfdAt), HError),
        QV_ENTRY(V(D::nfdDigitEmpty), HError),
        QV_ENTRY(V(D::nfdDigitSpace), HError),
        QV_ENTRY(V(D::nfdDigitZero), HError),
        QV_ENTRY(V(D::nfdPercent), HError),
        QV_ENTRY(V(D::nfdBracket), HDtBracket),
        QV_ENTRY(V(D::nfdSectionSeparator), HDtEnd),
        QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral),
        QV_ENTRY(V(D::nfdNone), HLiteral),
        QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
        QV_ENTRY(V(D::nfdBackslash), HBackslash),
        QV_ENTRY(V(D::nfdQuote), HQuote),
        QV_ENTRY(V(D::nfdUnderline), HUnderline),
    };
    return t;
  }();
  return table;
}

// The state for the integer, decimal and numerator parts of a number. Letters of dates are refused
// by default; the exceptions are placed in front of them.
const NumberFormatParser::Table& NumberFormatParser::NumericTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    for (const uint32_t letter : kGeneralLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    // Being first, these override the HError entries from both letter lists. The mask of
    // nfdInvariantYear with nfdGeneral needs its own entry, or the exponent "E" would be an error
    // in a locale whose General word starts with that letter.
    t.Entries.insert(t.Entries.begin(),
                     {QV_ENTRY(V(D::nfdDigitEmpty), HNumDigit),
                      QV_ENTRY(V(D::nfdDigitSpace), HNumDigit),
                      QV_ENTRY(V(D::nfdDigitZero), HNumDigit),
                      QV_ENTRY(V(D::nfdDecimalSeparator), HNumDecimal),
                      QV_ENTRY(V(D::nfdThousandsSeparator), HNumThousands),
                      QV_ENTRY(V(D::nfdPercent), HNumPercent),
                      QV_ENTRY(V(D::nfdInvariantYear), HNumExponent),
                      QV_ENTRY(V(D::nfdInvariantYear, D::nfdGeneral), HNumExponent),
                      QV_ENTRY(V(D::nfdSlash), HNumFraction),
                      QV_ENTRY(V(D::nfdDayOfWeek), HNumDayOfWeek),
                      QV_ENTRY(V(D::nfdGeneral), HNumGeneral),
                      QV_ENTRY(V(D::nfdSectionSeparator), HNumEnd),
                      QV_ENTRY(V(D::nfdBracket), HBracket),
                      QV_ENTRY(V(D::nfdNone), HLiteral),
                      QV_ENTRY(V(D::nfdDateSeparator), HError),
                      QV_ENTRY(V(D::nfdTimeSeparator), HError),
                      QV_ENTRY(V(D::nfdAt), HError),
                      QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
                      QV_ENTRY(V(D::nfdBackslash), HBackslash),
                      QV_ENTRY(V(D::nfdQuote), HQuote),
                      QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    // Number roles come before date roles here. A character that is both decimal and date
    // separator is therefore read as the decimal separator once a number has begun, while the
    // section start table would choose the date role.
    t.Fallback = {D::nfdDecimalSeparator, D::nfdThousandsSeparator, D::nfdSlash,
                  D::nfdDateSeparator, D::nfdTimeSeparator};
    return t;
  }();
  return table;
}

// In force after "E+" or "E-". HNumExponent switches to it by setting table_, so the RunState loop
// that was reading the number goes on with these entries. Digits now count towards the exponent,
// through HExpDigit.
const NumberFormatParser::Table& NumberFormatParser::ExponentTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    for (const uint32_t letter : kGeneralLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    t.Entries.insert(
        t.Entries.begin(),
        {QV_ENTRY(V(D::nfdDigitEmpty), HExpDigit), QV_ENTRY(V(D::nfdDigitSpace), HExpDigit),
         QV_ENTRY(V(D::nfdDigitZero), HExpDigit), QV_ENTRY(V(D::nfdDecimalSeparator), HNumDecimal),
         QV_ENTRY(V(D::nfdPercent), HLiteral), QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral),
         QV_ENTRY(V(D::nfdSectionSeparator), HExpEnd), QV_ENTRY(V(D::nfdGeneral), HError),
         QV_ENTRY(V(D::nfdAt), HError), QV_ENTRY(V(D::nfdSlash), HError),
         QV_ENTRY(V(D::nfdInvariantYear), HError), QV_ENTRY(V(D::nfdDateSeparator), HError),
         QV_ENTRY(V(D::nfdTimeSeparator), HError), QV_ENTRY(V(D::nfdBracket), HBracket),
         QV_ENTRY(V(D::nfdNone), HLiteral), QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
         QV_ENTRY(V(D::nfdBackslash), HBackslash), QV_ENTRY(V(D::nfdQuote), HQuote),
         QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    t.Fallback = {D::nfdDecimalSeparator, D::nfdThousandsSeparator, D::nfdSlash,
                  D::nfdDateSeparator, D::nfdTimeSeparator};
    return t;
  }();
  return table;
}

// In force after the "/" of a fraction. "0" has a handler of its own because it can be a
// placeholder or a digit of a fixed denominator, depending on what was read before it. Characters
// with no designator go to HFracOther, which picks out the denominator digits.
const NumberFormatParser::Table& NumberFormatParser::FractionTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    for (const uint32_t letter : kGeneralLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    t.Entries.insert(
        t.Entries.begin(),
        {QV_ENTRY(V(D::nfdDigitEmpty), HFracPlaceholder),
         QV_ENTRY(V(D::nfdDigitSpace), HFracPlaceholder), QV_ENTRY(V(D::nfdDigitZero), HFracZero),
         QV_ENTRY(V(D::nfdPercent), HFracPercent), QV_ENTRY(V(D::nfdSectionSeparator), HFracEnd),
         QV_ENTRY(V(D::nfdDecimalSeparator), HError), QV_ENTRY(V(D::nfdGeneral), HError),
         QV_ENTRY(V(D::nfdInvariantYear), HError), QV_ENTRY(V(D::nfdAt), HError),
         QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral), QV_ENTRY(V(D::nfdSlash), HLiteral),
         QV_ENTRY(V(D::nfdDateSeparator), HLiteral), QV_ENTRY(V(D::nfdTimeSeparator), HLiteral),
         QV_ENTRY(V(D::nfdBracket), HBracket), QV_ENTRY(V(D::nfdNone), HFracOther),
         QV_ENTRY(V(D::nfdAsterisk), HAsterisk), QV_ENTRY(V(D::nfdBackslash), HBackslash),
         QV_ENTRY(V(D::nfdQuote), HQuote), QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    t.Fallback = {D::nfdDecimalSeparator, D::nfdThousandsSeparator, D::nfdSlash,
                  D::nfdDateSeparator, D::nfdTimeSeparator};
    return t;
  }();
  return table;
}

// The state for sections holding "@". Run also tries it first for a fourth section, which
// therefore does not need an "@" to count as text.
const NumberFormatParser::Table& NumberFormatParser::TextTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    for (const uint32_t letter : kGeneralLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    t.Entries.insert(
        t.Entries.begin(),
        {QV_ENTRY(V(D::nfdAt), HTextAt), QV_ENTRY(V(D::nfdSectionSeparator), HTextEnd),
         QV_ENTRY(V(D::nfdDigitEmpty), HError), QV_ENTRY(V(D::nfdDigitSpace), HError),
         QV_ENTRY(V(D::nfdDigitZero), HError), QV_ENTRY(V(D::nfdDecimalSeparator), HError),
         QV_ENTRY(V(D::nfdSlash), HError), QV_ENTRY(V(D::nfdPercent), HError),
         QV_ENTRY(V(D::nfdInvariantYear), HError), QV_ENTRY(V(D::nfdGeneral), HError),
         QV_ENTRY(V(D::nfdDateSeparator), HError), QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral),
         QV_ENTRY(V(D::nfdTimeSeparator), HLiteral), QV_ENTRY(V(D::nfdBracket), HBracket),
         QV_ENTRY(V(D::nfdNone), HLiteral), QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
         QV_ENTRY(V(D::nfdBackslash), HBackslash), QV_ENTRY(V(D::nfdQuote), HQuote),
         QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    t.Fallback = {D::nfdSlash, D::nfdDecimalSeparator, D::nfdThousandsSeparator,
                  D::nfdDateSeparator, D::nfdTimeSeparator};
    return t;
  }();
  return table;
}

const NumberFormatParser::Table& NumberFormatParser::GeneralTable() {
  static const Table table = [] {
    using namespace number_format_parser_detail;
    Table t;
    for (const uint32_t letter : kLetters) t.Entries.push_back(QV_ENTRY(letter, HError));
    // Letters that can begin the General word are not refused outright here, unlike in the number
    // and text tables: HGenWord looks ahead to see whether the whole word is there.
    for (const uint32_t letter : kGeneralLetters) t.Entries.push_back(QV_ENTRY(letter, HGenWord));
    t.Entries.insert(
        t.Entries.begin(),
        {QV_ENTRY(V(D::nfdGeneral), HGenWord), QV_ENTRY(V(D::nfdSectionSeparator), HGenEnd),
         QV_ENTRY(V(D::nfdDecimalSeparator), HLiteral),
         QV_ENTRY(V(D::nfdThousandsSeparator), HLiteral),
         QV_ENTRY(V(D::nfdDateSeparator), HLiteral), QV_ENTRY(V(D::nfdTimeSeparator), HLiteral),
         QV_ENTRY(V(D::nfdSlash), HLiteral), QV_ENTRY(V(D::nfdDigitEmpty), HError),
         QV_ENTRY(V(D::nfdDigitSpace), HError), QV_ENTRY(V(D::nfdDigitZero), HError),
         QV_ENTRY(V(D::nfdAt), HError), QV_ENTRY(V(D::nfdPercent), HError),
         QV_ENTRY(V(D::nfdInvariantYear), HError), QV_ENTRY(V(D::nfdBracket), HBracket),
         QV_ENTRY(V(D::nfdNone), HLiteral), QV_ENTRY(V(D::nfdAsterisk), HAsterisk),
         QV_ENTRY(V(D::nfdBackslash), HBackslash), QV_ENTRY(V(D::nfdQuote), HQuote),
         QV_ENTRY(V(D::nfdUnderline), HUnderline)});
    t.Fallback = {D::nfdSlash, D::nfdDecimalSeparator, D::nfdThousandsSeparator,
                  D::nfdDateSeparator, D::nfdTimeSeparator};
    return t;
  }();
  return table;
}

#undef QV_ENTRY

// ---- Driver ------------------------------------------------------------------------------

std::unique_ptr<NumberFormat> NumberFormatParser::Parse(StringView code, int32_t codeId) {
  return Parse(code, codeId, kDefaultLocaleId);
}

// Null means the code was refused. An empty code is not a failure: it gives the General format,
// and since that test comes first it does so for ids 14 and 22 too.
std::unique_ptr<NumberFormat> NumberFormatParser::Parse(StringView code, int32_t codeId,
                                                        uint32_t localeId) {
  if (code.empty()) return std::make_unique<GeneralNumberFormat>();
  if (code.size() > kMaxCodeLength) return nullptr;
  // For these two ids the text of the code is not parsed at all. The system formats stand in for
  // it, so even a malformed code gives a format here as long as it is neither empty nor too long.
  if (codeId == 14) return std::make_unique<DateTimeSystemShortDateNumberFormat>();
  if (codeId == 22) return std::make_unique<DateTimeSystemFullDateTimeNumberFormat>();
  NumberFormatParser parser(localeId);
  return parser.Run(code);
}

NumberFormatParser::NumberFormatParser(uint32_t localeId) : localizer_(localeId) {}

std::unique_ptr<NumberFormat> NumberFormatParser::Run(StringView code) {
  text_.assign(code);
  // The extra ";" lets the last section end like the others, through the End handler of its state.
  // It also means that looking one character ahead of a character of the code stays inside text_.
  text_.push_back(u';');
  pos_ = 0;
  const size_t length = text_.size();
  while (pos_ < length) {
    // Each turn reads one character at section level. A handler may consume more, up to a whole
    // section, but leaves pos_ on the last character it used, so the single increment at the
    // bottom moves on correctly.
    table_ = &SectionStartTable();
    Dispatch();
    if (error_) return nullptr;
    // An unclosed quote ends the parse without refusing it: the sections completed so far are kept
    // and the broken one is dropped. The code 0;"abc gives the format of "0" alone, while "abc
    // with no section before it ends in null.
    if (truncated_) break;
    if (part_) {
      formats_.Add(std::move(part_));
      ResetSection();
      // pos_ is on the ";" that closed the third section. For "0;0;0" that is the added one, so
      // there is no fourth. For "0;0;0;" one more ";" follows, and the empty fourth section
      // becomes a text format without elements.
      if (formats_.Count() == 3 && pos_ + 1 < length) {
        // The fourth section: text, else General, and nothing after it.
        const size_t fourth = pos_ + 1;
        pos_ = fourth;
        RunState(TextTable());
        if (error_ || truncated_ || !part_) {
          // The text attempt may have stopped anywhere, so its flags, part, elements and position
          // are all put back before the same characters are read again as General. A leftover
          // error_ would end RunState after its first character.
          error_ = false;
          truncated_ = false;
          part_.reset();
          ResetSection();
          pos_ = fourth;
          RunState(GeneralTable());
          if (error_ || truncated_ || !part_) return nullptr;
        }
        // HTextEnd checks for the end of the code itself but HGenEnd does not, so a fifth section
        // after a General one is caught here.
        if (pos_ + 1 != length) return nullptr;
        formats_.Add(std::move(part_));
        break;
      }
    }
    ++pos_;
  }
  // Running off the end inside a section (a "\" before the end) is an error.
  if (!truncated_ && !elements_.Empty()) return nullptr;
  // Reached with no sections when an unclosed quote cut off the first one.
  if (formats_.Count() == 0) return nullptr;
  // One section with a condition holds only the numbers that meet it.
  if (formats_.Count() == 1 && !ConditionalNumberFormat::ConditionOf(*formats_[0]))
    return formats_.Take(0);
  return std::make_unique<ConditionalNumberFormat>(formats_);
}

// Reads from pos_ until a handler fails, is cut short or delivers part_. The character at pos_ is
// dispatched first, so an HStart handler that has consumed nothing has its own character read
// again under the new table. The table is fetched through table_ on each turn, which lets handlers
// change state in mid-section.
void NumberFormatParser::RunState(const Table& table) {
  table_ = &table;
  while (true) {
    // A section has to end at a ";". This is hit when that ";" was swallowed: in "0\" the
    // backslash takes the added one as its character, and the code is refused.
    if (pos_ >= text_.size()) {
      SetError();
      return;
    }
    Dispatch();
    // Returns without advancing, so pos_ stays on the closing ";" and the caller's own increment
    // steps over it.
    if (error_ || truncated_ || part_) return;
    ++pos_;
  }
}

// Compares the whole mask and returns the first hit, which makes the order of entries matter. Null
// means that this combination of roles has no entry, and Dispatch then falls back.
NumberFormatParser::Handler NumberFormatParser::Find(const Table& table,
                                                     NumberFormatDesignator d) const {
  const uint32_t value = static_cast<uint32_t>(d);
  for (const TableEntry& entry : table.Entries)
    if (entry.Designator == value) return entry.Method;
  return nullptr;
}

// Sets symbol_ and designator_ for the handler it calls. Handlers that move pos_ do not refresh
// them, so both keep describing the character the dispatch started from.
void NumberFormatParser::Dispatch() {
  symbol_ = text_[pos_];
  designator_ = localizer_.DesignatorOf(symbol_);
  const Table& table = *table_;
  Handler method = Find(table, designator_);
  if (!method) {
    if (table.Fallback.empty()) {
      method = DateTimeFallback(designator_);
    } else {
      // If the character has none of the listed roles, the lookup goes on with nfdNone. An
      // unexpected mix of roles is then treated as an ordinary character, not as an error.
      NumberFormatDesignator chosen = D::nfdNone;
      for (const D bit : table.Fallback)
        if (HasDesignator(designator_, bit)) {
          chosen = bit;
          break;
        }
      method = Find(table, chosen);
    }
  }
  if (method)
    (this->*method)();
  else
    SetError();
}

// Settles characters with several roles inside a date-time section, most specific reading first.
// Single roles have entries in the table and do not get here.
NumberFormatParser::Handler NumberFormatParser::DateTimeFallback(NumberFormatDesignator d) {
  // The decimal reading needs a "0" right behind it, since a decimal separator matters here only
  // in fractions of a second such as "ss.00". Otherwise the same character can still be a date or
  // time separator.
  if (HasDesignator(d, D::nfdDecimalSeparator) && At(pos_ + 1) == u'0')
    return &NumberFormatParser::HDtDecimal;
  if (HasDesignator(d, D::nfdDateSeparator)) {
    // With both roles, the element just before decides: after hours the character separates times,
    // after a day it separates dates. Just the last element is looked at, so a literal in between
    // leads to the date reading.
    if (HasDesignator(d, D::nfdTimeSeparator) &&
        number_format_parser_detail::IsTimePart(elements_.Last()))
      return &NumberFormatParser::HDtTimeSeparator;
    return &NumberFormatParser::HDtDateSeparator;
  }
  if (HasDesignator(d, D::nfdSlash)) return &NumberFormatParser::HDtSlash;
  if (HasDesignator(d, D::nfdTimeSeparator)) return &NumberFormatParser::HDtTimeSeparator;
  if (HasDesignator(d, D::nfdThousandsSeparator)) return &NumberFormatParser::HLiteral;
  return &NumberFormatParser::HError;
}

// ---- Helpers ---------------------------------------------------------------------------

int NumberFormatParser::RunLength() const {
  // Counts the same letter from pos_ on, in either case, so "Mm" is a run of 2. The current
  // character is included and the result is at least 1. Nothing is consumed: callers move pos_ by
  // the run less one, because the loop adds the last step.
  const char16_t lower = platform::text::ToLowerChar(symbol_);
  int run = 1;
  while (pos_ + static_cast<size_t>(run) < text_.size() &&
         platform::text::ToLowerChar(text_[pos_ + static_cast<size_t>(run)]) == lower)
    ++run;
  return run;
}

// Looks ahead for the locale's General word without consuming it. Handlers for letters that could
// begin the word call this before giving the letter its other meaning.
bool NumberFormatParser::IsGeneralWordHere() const {
  return number_format_parser_detail::AsciiEqualsAt(text_, pos_, localizer_.Designators().General);
}

void NumberFormatParser::AddLiteral() {
  elements_.Add(std::make_unique<NumberFormatElementBackslashedText>(String(1, symbol_)));
}

// Clears what belongs to one section. error_, truncated_, part_ and pos_ are not touched, so code
// that retries a section has to restore those itself.
void NumberFormatParser::ResetSection() {
  elements_.Clear();
  locale_ = nullptr;
  localeTagRead_ = false;
  elapsed_ = false;
  hasMilliseconds_ = false;
  generalRead_ = false;
  ResetNumeric();
}

// Index fields use -1 for "not seen", because 0 is a valid element position. Counts and flags
// start at zero.
void NumberFormatParser::ResetNumeric() {
  decimalCount_ = 0;
  decimalSeparatorIndex_ = -1;
  displayFactor_ = 0;
  dividendCount_ = 0;
  grouping_ = false;
  integerCount_ = 0;
  isDecimal_ = false;
  percentCount_ = 0;
  preFractionIndex_ = -1;
  expCount_ = 0;
  expIndex_ = -1;
  explicitSign_ = false;
  divisor_ = 0;
  divisorCount_ = 0;
  divisorDigits_ = 0;
  divisorEndIndex_ = -1;
  fractionSeparatorIndex_ = -1;
}

// Colours found in the middle of a section are moved to the front of the element list. That shifts
// the elements behind them, so positions noted earlier have to follow.
void NumberFormatParser::InsertFront(std::unique_ptr<NumberFormatElement> element) {
  elements_.Insert(0, std::move(element));
  // Indexes recorded so far move with the elements.
  for (int* index :
       {&decimalSeparatorIndex_, &expIndex_, &divisorEndIndex_, &fractionSeparatorIndex_})
    if (*index >= 0) ++*index;
  // Raised even from -1, which here means that the numerator starts at element 0. In "?/?[Red]" it
  // goes from -1 to 0, the new colour element, while the fraction separator index goes from 1 to 2
  // and the divisor end from 2 to 3.
  ++preFractionIndex_;
}

// Gives a grouped number at least four integer placeholders by putting empty ones before its first
// digit. "#,#" has two, so two are added; "#,##0" has four and stays as it is. Callers must first
// move dividendCount_ into integerCount_ if those digits belong to the integer part.
void NumberFormatParser::ApplyGroupingPadding() {
  if (!grouping_ || integerCount_ > 3) return;
  size_t first = 0;
  while (first < elements_.Count() && !elements_[first]->IsDigit()) ++first;
  if (first == elements_.Count()) return;
  const int inserted = 4 - integerCount_;
  for (int i = 0; i < inserted; ++i)
    elements_.Insert(first, std::make_unique<NumberFormatElementDigitEmpty>());
  integerCount_ = 4;
  // Positions at or behind the insertion point move along: in "#,#.0" the decimal separator goes
  // from index 2 to 4. The exponent and fraction positions need no shift, as their handlers record
  // them after the padding.
  if (decimalSeparatorIndex_ >= static_cast<int>(first)) decimalSeparatorIndex_ += inserted;
  if (preFractionIndex_ >= static_cast<int>(first)) preFractionIndex_ += inserted;
}

// Fails for an unclosed bracket and for "[]", and close is then left alone. Success means at least
// one character between the brackets, which HDtBracket needs to read text[0].
bool NumberFormatParser::FindClosingBracket(size_t& close) const {
  const size_t found = text_.find(u']', pos_ + 1);
  if (found == String::npos || found == pos_ + 1) return false;
  close = found;
  return true;
}

// Accepts a CSS colour name or "color" with a number. index is -1 for a named colour and the
// zero-based palette position for a numbered one.
bool NumberFormatParser::TryColor(StringView text, Color& color, int& index) const {
  uint32_t argb = 0;
  if (core::LookupCssColor(text, argb)) {
    // Swaps the red and blue bytes and drops the top byte: 0xFFFF8000 becomes 0x0080FF.
    color = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
    index = -1;
    return true;
  }
  // The length limits leave one to three digits after the word. "color" alone fails, and so does
  // "color 5", because the blank is not a digit.
  if (!number_format_parser_detail::AsciiEqualsAt(text, 0, u"color") || text.size() < 6 ||
      text.size() > 8)
    return false;
  int n = 0;
  for (size_t i = 5; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    n = n * 10 + (text[i] - u'0');
  }
  // Numbers in the code count from 1 and the palette from 0, so "color3" takes entry 2. 0 and
  // numbers above the palette size are not colours; the bracket is then tried as something else.
  if (n < 1 || n > kDefaultPaletteSize) return false;
  color = DefaultPalette()[n - 1];
  index = n - 1;
  return true;
}

// Reads "$text-hex". Null means only that the text does not begin with "$"; a missing or malformed
// id still gives an element, with id -1.
std::unique_ptr<NumberFormatElementDisplayLocale> NumberFormatParser::TryDisplayLocale(
    StringView text) const {
  if (text.empty() || text[0] != u'$') return nullptr;
  const size_t dash = text.find(u'-');
  if (dash == StringView::npos)
    return std::make_unique<NumberFormatElementDisplayLocale>(-1, String(text.substr(1)));
  const StringView hex = text.substr(dash + 1);
  // Up to eight hex digits are taken, which fit in the 64-bit id without turning negative. Any
  // other character sets the id to -1 and ends the loop. "$-411" gives 4 * 256 + 16 + 1 = 1041 and
  // an empty text.
  int64_t id = hex.empty() || hex.size() > 8 ? -1 : 0;
  for (size_t i = 0; id >= 0 && i < hex.size(); ++i) {
    const char16_t c = hex[i];
    const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10
                      : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                               : -1;
    id = digit < 0 ? -1 : id * 16 + digit;
  }
  return std::make_unique<NumberFormatElementDisplayLocale>(id, String(text.substr(1, dash - 1)));
}

// Walks back over literals, separators that are not date parts and AM/PM markers. The pointer
// still belongs to elements_; null means that no date or time part has been read.
NumberFormatElement* NumberFormatParser::NearestDatePart() const {
  for (size_t i = elements_.Count(); i-- > 0;)
    if (number_format_parser_detail::IsDateOrTimePart(elements_[i])) return elements_[i];
  return nullptr;
}

// ---- Shared handlers -----------------------------------------------------------------

void NumberFormatParser::HLiteral() {
  AddLiteral();
}

void NumberFormatParser::HError() {
  SetError();
}

// Takes the next character literally, whatever its role. If the backslash ends the code, that
// character is the added ";", so the section never closes and the code is refused.
void NumberFormatParser::HBackslash() {
  ++pos_;
  elements_.Add(std::make_unique<NumberFormatElementBackslashedText>(String(1, At(pos_))));
}

void NumberFormatParser::HAsterisk() {
  ++pos_;
  elements_.Add(std::make_unique<NumberFormatElementAsterisk>(String(1, At(pos_))));
}

void NumberFormatParser::HUnderline() {
  ++pos_;
  elements_.Add(std::make_unique<NumberFormatElementUnderline>(String(1, At(pos_))));
}

void NumberFormatParser::HQuote() {
  const size_t close = text_.find(u'"', pos_ + 1);
  // There is no escape inside quotes: the next quote mark closes. Without one, truncated_ is set
  // instead of error_, so Run can keep the sections before this one.
  if (close == String::npos) {
    truncated_ = true;
    return;
  }
  elements_.Add(
      std::make_unique<NumberFormatElementQuotedText>(text_.substr(pos_ + 1, close - pos_ - 1)));
  pos_ = close;
}

// Bracket handling once a number, text or General section is under way. A colour is tried first,
// then a locale tag, and anything else is kept as a condition. Unlike in date-time sections, the
// locale tag is just an element here and locale_ is not set.
void NumberFormatParser::HBracket() {
  size_t close = 0;
  if (!FindClosingBracket(close)) {
    AddLiteral();
    return;
  }
  const StringView text = StringView(text_).substr(pos_ + 1, close - pos_ - 1);
  Color color = 0;
  int index = -1;
  if (TryColor(text, color, index))
    InsertFront(std::make_unique<NumberFormatElementColor>(color, index));
  else if (auto locale = TryDisplayLocale(text))
    elements_.Add(std::move(locale));
  else
    elements_.Add(std::make_unique<NumberFormatElementExprCondition>(String(text)));
  pos_ = close;
}

// ---- Section start ---------------------------------------------------------------------

void NumberFormatParser::HStartDateTime() {
  // Nothing is consumed here, so the date-time table reads this same letter again and measures its
  // run.
  RunState(DateTimeTable());
}

void NumberFormatParser::HStartDayOfWeek() {
  const int run = RunLength();
  // One or two letters are not a weekday. Only the current one becomes a literal and the parser
  // stays at section level, so the second letter and the kind of section are still open.
  if (run < 3) {
    AddLiteral();
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementDayOfWeek>(run == 3 ? 3 : 4));
  // Moves past the whole run, not to its last letter as HDtDayOfWeek does, because RunState
  // dispatches at pos_ before it advances.
  pos_ += static_cast<size_t>(run);
  RunState(DateTimeTable());
}

void NumberFormatParser::HStartInvariantYear() {
  // Lower case "e" starts a date section. The capital form means an exponent, which needs digits
  // before it, so it cannot open a section.
  if (symbol_ >= u'A' && symbol_ <= u'Z')
    SetError();
  else
    RunState(DateTimeTable());
}

void NumberFormatParser::HStartNumeric() {
  // The counters may be stale: a date-time attempt abandoned by HStartBracket can have raised
  // preFractionIndex_ through InsertFront.
  ResetNumeric();
  RunState(NumericTable());
}

void NumberFormatParser::HStartText() {
  RunState(TextTable());
}

void NumberFormatParser::HStartGeneral() {
  RunState(GeneralTable());
}

// The same letter can begin the General word or a date part. If the word were "Standard", "s"
// would start General only when the whole word follows, and seconds otherwise.
void NumberFormatParser::HStartGeneralOrDateTime() {
  if (IsGeneralWordHere())
    HStartGeneral();
  else
    HStartDateTime();
}

// A bracket in front of the section's content may be a colour, a locale tag, an elapsed time or a
// condition. Colours and locale tags leave the kind of section open. The last two are told apart
// by trying to read the whole section as date-time.
void NumberFormatParser::HStartBracket() {
  size_t close = 0;
  if (!FindClosingBracket(close)) {
    AddLiteral();
    return;
  }
  const StringView text = StringView(text_).substr(pos_ + 1, close - pos_ - 1);
  Color color = 0;
  int index = -1;
  if (TryColor(text, color, index)) {
    elements_.Add(std::make_unique<NumberFormatElementColor>(color, index));
    pos_ = close;
    return;
  }
  if (auto locale = TryDisplayLocale(text)) {
    // elements_ owns the tag and locale_ only points into it, so the pointer must not outlive the
    // element. ResetSection clears both.
    locale_ = static_cast<NumberFormatElementDisplayLocale*>(elements_.Add(std::move(locale)));
    localeTagRead_ = true;
    pos_ = close;
    return;
  }
  // "[h]", "[mm]" and "[ss]" start a date-time section.
  const size_t start = pos_;
  const size_t count = elements_.Count();
  const auto* locale = locale_;
  const bool localeTagRead = localeTagRead_;
  // The attempt starts at the "[" again, so HDtBracket reads it. In "[h]:mm" it runs to the end of
  // the section and delivers part_, which finishes the section at once.
  RunState(DateTimeTable());
  if (!error_ && !truncated_ && part_) return;
  // Without this, Run would refuse "[>100]0.0": its date-time attempt fails at the first "0". Once
  // the flags are clear, the bracket is kept as a condition and the "0" is free to start a number.
  error_ = false;
  truncated_ = false;
  part_.reset();
  elements_.Truncate(count);
  // The attempt can have pointed locale_ at a tag that Truncate has just removed, so the earlier
  // pointer is put back.
  locale_ = locale;
  localeTagRead_ = localeTagRead;
  elapsed_ = false;
  hasMilliseconds_ = false;
  pos_ = start;
  elements_.Add(std::make_unique<NumberFormatElementExprCondition>(String(text)));
  pos_ = close;
}

void NumberFormatParser::HStartEnd() {
  // A section that ends before any digit, date letter or "@", such as quoted text alone or the
  // empty second section of "0;". It becomes a numeric format with no digits and no decimal
  // separator, hence -1 and the zeros.
  part_ = std::make_unique<SimpleNumericNumberFormat>(elements_, IsNegativePart(), false, -1, 0, 0,
                                                      0, 0);
}

// ---- Date-time section -------------------------------------------------------------------

bool NumberFormatParser::TryAmPm() {
  std::unique_ptr<NumberFormatElementAmPm> marker;
  size_t length = 0;
  // Returns true once the marker is recognised, even when that ends in an error, so callers must
  // not try the letter's other meaning then. False leaves everything as it was.
  if (number_format_parser_detail::AsciiEqualsAt(text_, pos_, u"am/pm")) {
    marker = std::make_unique<NumberFormatElementAmPm>();
    length = 5;
  } else if (number_format_parser_detail::AsciiEqualsAt(text_, pos_, u"a/p")) {
    // The short form keeps the case of each letter separately, so "a/P" is lower case first and
    // upper case second. The long form keeps no case.
    marker =
        std::make_unique<NumberFormatElementAmPm>(text_[pos_] == u'a', text_[pos_ + 2] == u'p');
    length = 3;
  } else {
    return false;
  }
  // An elapsed time such as "[h]" counts past a day and has no morning or afternoon, so the
  // combination is refused.
  if (elapsed_) {
    SetError();
    return true;
  }
  // The nearest earlier hours, looking back over time parts, turn to a 12-hour clock.
  for (size_t i = elements_.Count(); i-- > 0;) {
    NumberFormatElement* e = elements_[i];
    // In "h:mm AM/PM" the hours were added as a 24-hour part before the marker was seen, so they
    // are changed afterwards. Hours that follow a marker are dealt with by HDtHour.
    if (auto* hours = dynamic_cast<NumberFormatElementHours*>(e)) {
      hours->SetIs12HourTime(true);
      break;
    }
    if (number_format_parser_detail::IsDateOrTimePart(e) &&
        !number_format_parser_detail::IsTimePart(e))
      break;
  }
  elements_.Add(std::move(marker));
  pos_ += length - 1;
  return true;
}

void NumberFormatParser::HDtAmPmDoW() {
  // The marker is tried first because it is the longer and more specific text. If TryAmPm reported
  // failure through error_, it still returned true, and the weekday reading is skipped.
  if (TryAmPm()) return;
  HDtDayOfWeek();
}

void NumberFormatParser::HDtMonthAmPm() {
  if (TryAmPm()) return;
  HDtMonth();
}

void NumberFormatParser::HDtYearAmPm() {
  if (TryAmPm()) return;
  HDtYear();
}

void NumberFormatParser::HDtDayOfWeek() {
  const int run = RunLength();
  // A short run adds just one literal and is looked at again from its next letter, which then also
  // has fewer than three.
  if (run < 3) {
    AddLiteral();
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementDayOfWeek>(run == 3 ? 3 : 4));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtDay() {
  const int run = RunLength();
  // Runs longer than four count as four, but all their letters are consumed.
  elements_.Add(std::make_unique<NumberFormatElementDay>(run < 4 ? run : 4));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtMonth() {
  const int run = RunLength();
  // Five letters are a form of their own. Six or more fall back to the four-letter form, not to
  // the five-letter one.
  elements_.Add(std::make_unique<NumberFormatElementMonth>(run > 5 ? 4 : run));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtMinute() {
  const int run = RunLength();
  elements_.Add(std::make_unique<NumberFormatElementMinutes>(run < 2 ? run : 2, false));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtMinuteMonth() {
  const int run = RunLength();
  // One or two letters are minutes only when the nearest earlier date or time part is a time, as
  // in "h:mm". In "mm:ss" nothing stands before them, so they become a month for now and HDtSecond
  // corrects that. Three or more are always a month.
  if (run < 3 && number_format_parser_detail::IsTimePart(NearestDatePart()))
    HDtMinute();
  else
    HDtMonth();
}

void NumberFormatParser::HDtHour() {
  const int run = RunLength();
  // 12-hour when an AM/PM marker stands earlier with only minutes, seconds, fractions of
  // seconds and literals between.
  bool twelveHour = false;
  for (size_t i = elements_.Count(); i-- > 0;) {
    NumberFormatElement* e = elements_[i];
    if (number_format_parser_detail::IsAmPm(e)) {
      twelveHour = true;
      break;
    }
    if (dynamic_cast<NumberFormatElementMinutes*>(e) ||
        dynamic_cast<NumberFormatElementSeconds*>(e) ||
        dynamic_cast<NumberFormatElementMilliseconds*>(e) ||
        !number_format_parser_detail::IsDateOrTimePart(e))
      continue;
    // Hours or a date part between the marker and this point end the search, so a marker that
    // belongs to an earlier time does not reach this one.
    break;
  }
  elements_.Add(std::make_unique<NumberFormatElementHours>(run > 1 ? 2 : 1, false, twelveHour));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtSecond() {
  const int run = RunLength();
  // "mm:ss": the minutes were read as a month until now.
  for (size_t i = elements_.Count(); i-- > 0;) {
    NumberFormatElement* e = elements_[i];
    // Only the nearest date or time part is examined. If that is a month, it turns into minutes of
    // the same length; anything else stays as it is, and months further back are never touched.
    if (!number_format_parser_detail::IsDateOrTimePart(e)) continue;
    if (auto* month = dynamic_cast<NumberFormatElementMonth*>(e))
      elements_.Replace(i, std::make_unique<NumberFormatElementMinutes>(month->Count(), false));
    break;
  }
  elements_.Add(std::make_unique<NumberFormatElementSeconds>(run > 1 ? 2 : 1, false));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtYear() {
  const int run = RunLength();
  // One or two letters give the two-digit year, three or more the four-digit one.
  elements_.Add(std::make_unique<NumberFormatElementYear>(run > 2 ? 4 : 2));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtInvariantYear() {
  // The check in HStartInvariantYear covers only the first letter of a section, so it is repeated
  // for those further on.
  if (symbol_ >= u'A' && symbol_ <= u'Z') {
    SetError();
    return;
  }
  const int run = RunLength();
  // The run is not clipped, and HDtEnd carries the count over if the element has to become a year
  // of the Japanese era.
  elements_.Add(std::make_unique<NumberFormatElementInvariantYear>(run));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtEra() {
  const int run = RunLength();
  elements_.Add(std::make_unique<NumberFormatElementJapaneseEra>(run < 3 ? run : 3));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtThaiYear() {
  const int run = RunLength();
  const char16_t after = At(pos_ + static_cast<size_t>(run));
  // A "1" or "2" directly behind the run makes the code invalid, whatever the length of the run:
  // "b1" and "bb2" are both refused.
  if (after == u'1' || after == u'2') {
    SetError();
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementThaiYear>(run > 2 ? 4 : 2));
  pos_ += static_cast<size_t>(run - 1);
}

void NumberFormatParser::HDtDateSeparator() {
  elements_.Add(std::make_unique<NumberFormatElementDateSeparator>());
}

void NumberFormatParser::HDtTimeSeparator() {
  elements_.Add(std::make_unique<NumberFormatElementTimeSeparator>());
}

void NumberFormatParser::HDtSlash() {
  elements_.Add(std::make_unique<NumberFormatElementDefaultDateSeparator>());
}

void NumberFormatParser::HDtDecimal() {
  // The zeros after the separator give the number of digits for fractions of a second: "ss.00"
  // gives 2. They have to be consumed here, because the date-time table refuses a "0" on its own.
  int zeros = 0;
  while (At(pos_ + 1 + static_cast<size_t>(zeros)) == u'0') ++zeros;
  // With no zero behind it, the separator is plain text, as in a date written with dots.
  if (zeros == 0) {
    AddLiteral();
    return;
  }
  // More than three zeros would ask for finer steps than milliseconds, so ".0000" is refused.
  if (zeros > 3) {
    SetError();
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementMilliseconds>(zeros));
  hasMilliseconds_ = true;
  pos_ += static_cast<size_t>(zeros);
}

void NumberFormatParser::HDtDayGeneral() {
  // The General word cannot appear inside a date section. A single letter that only looks like its
  // start keeps its date meaning. The three handlers below follow the same rule.
  if (IsGeneralWordHere())
    SetError();
  else
    HDtDay();
}

void NumberFormatParser::HDtSecondGeneral() {
  if (IsGeneralWordHere())
    SetError();
  else
    HDtSecond();
}

void NumberFormatParser::HDtInvariantYearGeneral() {
  if (IsGeneralWordHere())
    SetError();
  else
    HDtInvariantYear();
}

void NumberFormatParser::HDtEraGeneral() {
  if (IsGeneralWordHere())
    SetError();
  else
    HDtEra();
}

void NumberFormatParser::HDtGeneral() {
  if (IsGeneralWordHere())
    SetError();
  else
    AddLiteral();
}

// Unlike HBracket, this also knows elapsed times and records the locale tag that HDtEnd needs. The
// order of the tests matters: a condition is whatever none of the others claimed.
void NumberFormatParser::HDtBracket() {
  size_t close = 0;
  if (!FindClosingBracket(close)) {
    AddLiteral();
    return;
  }
  const StringView text = StringView(text_).substr(pos_ + 1, close - pos_ - 1);
  Color color = 0;
  int index = -1;
  if (TryColor(text, color, index)) {
    InsertFront(std::make_unique<NumberFormatElementColor>(color, index));
    pos_ = close;
    return;
  }
  if (auto locale = TryDisplayLocale(text)) {
    // A second locale tag in one section is read as ordinary characters.
    if (localeTagRead_) {
      // Just the "[" is added and pos_ stays on it. The characters behind it are then dispatched
      // one at a time by this same table, and one of them can still make the section fail.
      AddLiteral();
      return;
    }
    locale_ = static_cast<NumberFormatElementDisplayLocale*>(elements_.Add(std::move(locale)));
    localeTagRead_ = true;
    pos_ = close;
    return;
  }
  // An elapsed time: one letter of hours, minutes or seconds, repeated.
  const char16_t first = platform::text::ToLowerChar(text[0]);
  bool sameLetter = true;
  for (const char16_t c : text)
    if (platform::text::ToLowerChar(c) != first) sameLetter = false;
  const NumberFormatDesignator letter = localizer_.DesignatorOf(first);
  // The bits are tested singly, so a letter that means both month and minute counts as a time
  // letter: "[mm]" is elapsed minutes, never a month.
  const bool timeLetter = HasDesignator(letter, D::nfdHour) ||
                          HasDesignator(letter, D::nfdMinute) ||
                          HasDesignator(letter, D::nfdSecond);
  if (sameLetter && timeLetter) {
    // A section holds one elapsed time. In "[h]:[mm]" the second "[" becomes a literal, "mm" is
    // read as ordinary minutes because hours precede it, and "]" is a literal again.
    if (elapsed_) {
      AddLiteral();
      return;
    }
    // The count is kept in full, while ordinary hours, minutes and seconds stop at two.
    const int count = static_cast<int>(text.size());
    if (HasDesignator(letter, D::nfdHour))
      elements_.Add(std::make_unique<NumberFormatElementHours>(count, true, false));
    else if (HasDesignator(letter, D::nfdMinute))
      elements_.Add(std::make_unique<NumberFormatElementMinutes>(count, true));
    else
      elements_.Add(std::make_unique<NumberFormatElementSeconds>(count, true));
    // Also read by TryAmPm, which refuses a marker from here on.
    elapsed_ = true;
    pos_ = close;
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementExprCondition>(String(text)));
  pos_ = close;
}

void NumberFormatParser::HDtEnd() {
  // "e" is the year of the Japanese era in a section with an era or a Japanese locale, the
  // four-digit year elsewhere.
  bool japanese = locale_ && (locale_->LocaleId() & 0x3FF) == 0x11 && locale_->LocaleId() < 0xF000;
  // The search covers the whole section and runs only at its end, because the era can stand behind
  // the "e" it affects. The locale test above uses the low ten bits of the id: 0x411 & 0x3FF is
  // 0x11.
  for (size_t i = 0; i < elements_.Count() && !japanese; ++i)
    japanese = dynamic_cast<const NumberFormatElementJapaneseEra*>(elements_[i]) != nullptr;
  for (size_t i = 0; japanese && i < elements_.Count(); ++i)
    if (const auto* year = dynamic_cast<const NumberFormatElementInvariantYear*>(elements_[i]))
      elements_.Replace(i, std::make_unique<NumberFormatElementJapaneseEraYear>(year->Count()));
  // Two reserved ids select the system's long date and long time. locale_ is null when the section
  // has no tag, so it is tested before each use.
  if (locale_ && locale_->LocaleId() == 0xF800)
    part_ = std::make_unique<DateTimeSystemLongDateNumberFormat>(elements_);
  else if (locale_ && locale_->LocaleId() == 0xF400)
    part_ = std::make_unique<DateTimeSystemLongTimeNumberFormat>(elements_);
  else
    part_ = std::make_unique<DateTimeNumberFormat>(elements_, hasMilliseconds_, locale_);
}

// ---- Numeric section -------------------------------------------------------------------

void NumberFormatParser::HNumDigit() {
  // A comma adds no element, so in "#,#" the element before the second "#" is still a digit and
  // both belong to one group.
  const NumberFormatElement* previous = elements_.Last();
  if (!previous || !previous->IsDigit()) {
    // A new digit group begins, and the group before it turns out to be integer digits, not a
    // numerator. In "# ?/?" the "?" follows a blank: preFractionIndex_ becomes 1, the index of the
    // blank, integerCount_ becomes 1, and dividendCount_ starts again for the numerator.
    preFractionIndex_ = static_cast<int>(elements_.Count()) - 1;
    integerCount_ += dividendCount_;
    dividendCount_ = 0;
  } else if (displayFactor_ == 1) {
    // Exactly one comma between two digits asks for grouping. In "#,,#" the factor is 2 and
    // grouping stays off.
    grouping_ = true;
  }
  // Commas followed by a further digit do not scale the number. Only those after the last digit
  // survive to HNumEnd, so "0,," ends with 2.
  displayFactor_ = 0;
  if (isDecimal_)
    ++decimalCount_;
  else
    ++dividendCount_;
  if (designator_ == D::nfdDigitEmpty)
    elements_.Add(std::make_unique<NumberFormatElementDigitEmpty>());
  else if (designator_ == D::nfdDigitSpace)
    elements_.Add(std::make_unique<NumberFormatElementDigitSpace>());
  else
    elements_.Add(std::make_unique<NumberFormatElementDigitZero>());
}

void NumberFormatParser::HNumDecimal() {
  // The first separator alone sets the index, noted before the element is added so that it is the
  // separator's own position: 1 in "0.0". Further ones are stored as elements but change nothing
  // in the counts.
  if (!isDecimal_) {
    isDecimal_ = true;
    decimalSeparatorIndex_ = static_cast<int>(elements_.Count());
  }
  elements_.Add(std::make_unique<NumberFormatElementDecimalSeparator>());
}

void NumberFormatParser::HNumThousands() {
  const NumberFormatElement* previous = elements_.Last();
  // Only counted, not stored, when it follows a digit. Its meaning, grouping or scaling, depends
  // on whether another digit comes after it.
  if (previous && previous->IsDigit())
    ++displayFactor_;
  else
    AddLiteral();
}

void NumberFormatParser::HNumPercent() {
  ++percentCount_;
  elements_.Add(std::make_unique<NumberFormatElementPercent>());
}

void NumberFormatParser::HNumExponent() {
  // Only the capital letter is an exponent; "0e+0" is refused.
  if (symbol_ != u'E') {
    SetError();
    return;
  }
  // The group still open is the integer part when no decimal separator has been read. It has to be
  // counted before the padding, and the padding has to precede expIndex_, or the index would be
  // off by the inserted placeholders.
  integerCount_ += dividendCount_;
  dividendCount_ = 0;
  ApplyGroupingPadding();
  const char16_t sign = At(pos_ + 1);
  ++pos_;  // the sign, or the character dropped with the "E"
  // Without a sign there is no exponent and the number simply goes on: "0E0" is read as "0". In
  // "0E" the dropped character is the added ";", so RunState passes the end and the code is
  // refused.
  if (sign != u'+' && sign != u'-') return;
  explicitSign_ = sign == u'+';
  // The index of the sign element: in "0.00E+00" four elements come before it, so it is 4. The "E"
  // itself is not stored.
  expIndex_ = static_cast<int>(elements_.Count());
  elements_.Add(std::make_unique<NumberFormatElementBackslashedText>(String(1, sign)));
  // Changes the table under the running RunState loop; a nested RunState call here would read the
  // sign a second time.
  table_ = &ExponentTable();
}

void NumberFormatParser::HNumFraction() {
  // A fraction needs a numerator and cannot follow a decimal separator. Grouping without an
  // integer part, as in "#,#/#", would have to apply to the numerator and is refused.
  if (isDecimal_ || dividendCount_ == 0 || (integerCount_ == 0 && grouping_)) {
    SetError();
    return;
  }
  // The numerator is still in dividendCount_, so the padding counts and fills only the integer
  // part. In "#,# ?/?" it moves preFractionIndex_ from 2 to 4.
  if (integerCount_ > 0) ApplyGroupingPadding();
  displayFactor_ = -1;
  divisorCount_ = 0;
  divisor_ = 0;
  divisorDigits_ = 0;
  // The "/" adds no element. The index is that of whatever follows it, 1 in "?/?", and the divisor
  // is empty until its end index moves.
  fractionSeparatorIndex_ = static_cast<int>(elements_.Count());
  divisorEndIndex_ = fractionSeparatorIndex_;
  table_ = &FractionTable();
}

void NumberFormatParser::HNumDayOfWeek() {
  // Three or more letters would be a weekday, which a number cannot hold. One or two are literals,
  // by the same limit as in the date handlers.
  if (RunLength() >= 3)
    SetError();
  else
    AddLiteral();
}

void NumberFormatParser::HNumGeneral() {
  if (IsGeneralWordHere())
    SetError();
  else
    AddLiteral();
}

void NumberFormatParser::HNumEnd() {
  // Closes the last group. For "#,##0.00" this gives 4 integer digits, 2 decimals, a separator at
  // index 4 and grouping. displayFactor_ then holds the trailing commas alone.
  integerCount_ += dividendCount_;
  dividendCount_ = 0;
  ApplyGroupingPadding();
  part_ = std::make_unique<SimpleNumericNumberFormat>(elements_, IsNegativePart(), grouping_,
                                                      decimalSeparatorIndex_, displayFactor_,
                                                      decimalCount_, integerCount_, percentCount_);
}

void NumberFormatParser::HExpDigit() {
  // Kept apart from the digit counts of HNumDigit, so exponent digits neither raise integerCount_
  // nor trigger grouping.
  ++expCount_;
  if (designator_ == D::nfdDigitEmpty)
    elements_.Add(std::make_unique<NumberFormatElementDigitEmpty>());
  else if (designator_ == D::nfdDigitSpace)
    elements_.Add(std::make_unique<NumberFormatElementDigitSpace>());
  else
    elements_.Add(std::make_unique<NumberFormatElementDigitZero>());
}

void NumberFormatParser::HExpEnd() {
  // The integer count needs no more work, as HNumExponent closed the last group and did the
  // padding before it changed the table.
  part_ = std::make_unique<NumericNumberFormatExponent>(
      elements_, IsNegativePart(), grouping_, explicitSign_, expCount_, expIndex_,
      decimalSeparatorIndex_, decimalCount_, integerCount_);
}

void NumberFormatParser::HFracPlaceholder() {
  ++divisorCount_;
  if (designator_ == D::nfdDigitSpace)
    elements_.Add(std::make_unique<NumberFormatElementDigitSpace>());
  else if (designator_ == D::nfdDigitEmpty)
    elements_.Add(std::make_unique<NumberFormatElementDigitEmpty>());
  else
    elements_.Add(std::make_unique<NumberFormatElementDigitZero>());
  // One past the last divisor element. Literals added later do not move it, so text behind the
  // fraction stays outside the divisor.
  divisorEndIndex_ = static_cast<int>(elements_.Count());
}

void NumberFormatParser::HFracZero() {
  // Before any fixed digit, "0" is a placeholder. After one it is part of the denominator: in
  // "?/10" the "1" has set divisorDigits_, so the "0" makes the divisor 10.
  if (divisorDigits_ == 0) {
    HFracPlaceholder();
    return;
  }
  // HFracOther shares this limit of five digits, which keeps divisor_ at 99999 or below.
  if (++divisorDigits_ > 5) {
    SetError();
    return;
  }
  divisor_ *= 10;
  divisorEndIndex_ = static_cast<int>(elements_.Count());
}

void NumberFormatParser::HFracPercent() {
  ++percentCount_;
  elements_.Add(std::make_unique<NumberFormatElementPercent>());
}

void NumberFormatParser::HFracOther() {
  // Reached by characters without a designator, which include the digits 1 to 9. Anything that is
  // not a digit is a literal and does not end the denominator.
  if (!platform::text::IsDigitChar(symbol_)) {
    AddLiteral();
    return;
  }
  // An explicit denominator: "?/16".
  if (++divisorDigits_ > 5) {
    SetError();
    return;
  }
  // "?/16" builds 1 and then 1 * 10 + 6 = 16. The digits are kept only as a number and add no
  // elements, so the end index does not grow with them.
  divisor_ = divisor_ * 10 + platform::text::DigitValue(symbol_);
  divisorEndIndex_ = static_cast<int>(elements_.Count());
}

void NumberFormatParser::HFracEnd() {
  // A fixed denominator wins when digits were read, even if placeholders were read too. With
  // neither, as in "?/", the fraction has no denominator and is refused.
  if (divisorDigits_ == 0) {
    if (divisorCount_ == 0) {
      SetError();
      return;
    }
    part_ = std::make_unique<NumericFractionNumberFormat>(
        elements_, IsNegativePart(), grouping_, divisorCount_, dividendCount_, divisorEndIndex_,
        fractionSeparatorIndex_, preFractionIndex_, integerCount_, percentCount_);
    return;
  }
  part_ = std::make_unique<ExplicitNumericFractionNumberFormat>(
      elements_, IsNegativePart(), grouping_, static_cast<int>(divisor_), dividendCount_,
      divisorEndIndex_, fractionSeparatorIndex_, preFractionIndex_, integerCount_, percentCount_);
}

// ---- Text and General sections --------------------------------------------------------

void NumberFormatParser::HTextAt() {
  elements_.Add(std::make_unique<NumberFormatElementTextContent>());
}

void NumberFormatParser::HTextEnd() {
  // True unless pos_ is on the added ";". Both "0;@;0" and "@;" are refused for this reason.
  if (pos_ + 1 != text_.size()) {
    SetError();  // a text section can only be the last
    return;
  }
  part_ = std::make_unique<TextNumberFormat>(elements_);
}

void NumberFormatParser::HGenWord() {
  if (!IsGeneralWordHere()) {
    if (designator_ == D::nfdGeneral)
      AddLiteral();
    else
      SetError();  // a date letter that is also the word's first letter
    return;
  }
  // The word may appear once in a section; literals can stand on either side of it.
  if (generalRead_) {
    SetError();
    return;
  }
  elements_.Add(std::make_unique<NumberFormatElementGeneral>());
  generalRead_ = true;
  // Skips to the last character of the word. Its length comes from the locale, as the word does.
  pos_ += localizer_.Designators().General.size() - 1;
}

void NumberFormatParser::HGenEnd() {
  // A section can enter this state through a letter that only resembles the start of the word, as
  // "Gx" does when the word is "General". Those letters become literals, and without the word
  // itself the section is refused here.
  if (!generalRead_) {
    SetError();
    return;
  }
  part_ = std::make_unique<GeneralNumberFormat>(elements_);
}

}  // namespace qv::sheet
