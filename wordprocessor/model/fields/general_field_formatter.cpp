// The general formatter, the keyword tables and their handlers.
#include "wordprocessor/model/fields/general_field_formatter.h"

#include <cmath>
#include <cstdio>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "wordprocessor/model/fields/mathematical_calculator.h"
#include "wordprocessor/model/fields/number_to_char_converters.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"
#include "wordprocessor/model/numbering/number_converters.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

namespace {

using platform::text::ToLower;
using platform::text::ToLowerChar;
using platform::text::ToUpper;
using platform::text::ToUpperChar;

// ---------------------------------------------------------------------------------------
// Number keywords

double NumberOf(const FormatKeywordValue& value) {
  // get_if gives null when the variant holds text or a piece table, so such a value ends in the
  // numeric format error and not in std::bad_variant_access. The throw has to leave the function,
  // because the return dereferences the pointer.
  const double* number = std::get_if<double>(&value);
  if (!number) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  return *number;
}

// The number rounded to the nearest integer, ties to even. A value outside the 32-bit
// range is refused rather than cut to its low 32 bits, which would give the text of
// another number.
int32_t RoundedOf(const FormatKeywordValue& value) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested on the
  // rounded number: 2147483647.4 still passes, 2147483647.5 rounds up to 2147483648 and is
  // refused.
  const double rounded = std::nearbyint(NumberOf(value));
  // Written as a negated in-range test so that NaN, which fails both comparisons, is refused too.
  // The cast below is undefined for NaN and for values outside the range, so this test must stay
  // ahead of it.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
    FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  return static_cast<int32_t>(rounded);
}

String DecimalText(int32_t n) { return core::IntToStr(n); }

String Picture(StringView picture, double number, const CultureInfo& culture) {
  NumericFieldFormatter formatter(culture);
  return formatter.FormatWithPicture(picture, number);
}

// Converters by single characters: a negative number is refused; numbers the table
// holds give its character, others their decimal text.
void FormatSingleChar(const FormatKeywordValue& value, const NumberToSingleCharConverter& converter,
                      String& result) {
  // The sign is tested before rounding, so -0.4 is refused although it would round to 0. NaN
  // passes this comparison and is refused by RoundedOf.
  if (NumberOf(value) < 0) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  const int32_t n = RoundedOf(value);
  // A number the converter doesn't take is no error: whatever result holds is then replaced by the
  // plain digits.
  if (!converter.TryConvert(n, result)) result = DecimalText(n);
}

// The limits apply to the rounded number: 780.4 is accepted as 780, 780.6 becomes 781 and is
// refused, and -0.4 counts as 0.
void FormatLetters(const FormatKeywordValue& value, bool upper, String& result) {
  const int32_t n = RoundedOf(value);
  if (n < 0 || n > 780) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  // Zero gives empty text without an error and never reaches the converter.
  if (n == 0) {
    result.clear();
    return;
  }
  const auto converter = upper ? OrdinalBasedNumberConverter::GetUpperLatinLetterNumberConverter()
                               : OrdinalBasedNumberConverter::GetLowerLatinLetterNumberConverter();
  result = converter->ConvertNumber(n);
}

// Unlike FormatLetters, this raises no error below 1: 0 and -5 both give empty text, and the
// converter is called for 1 and up only. The one refusal left is RoundedOf's, for a number outside
// the 32-bit range.
void FormatRoman(const FormatKeywordValue& value, bool upper, String& result) {
  const int32_t n = RoundedOf(value);
  const auto converter = upper ? OrdinalBasedNumberConverter::GetUpperRomanNumberConverterClassic()
                               : OrdinalBasedNumberConverter::GetLowerRomanNumberConverterClassic();
  result = n < 1 ? String() : converter->ConvertNumber(n);
}

// The rounded number must lie in 0 to 999999, so 999999.4 is accepted and 999999.5 becomes 1000000
// and is refused. Zero is passed on to the converter like other numbers. The words come out in
// lower case whatever case the converter uses.
void FormatWords(const FormatKeywordValue& value, const OrdinalBasedNumberConverter& converter,
                 String& result) {
  const int32_t n = RoundedOf(value);
  if (n < 0 || n > 999999) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  result = ToLower(converter.ConvertNumber(n));
}

void FormatUpperAlphabetic(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatLetters(v, true, r);
}
void FormatLowerAlphabetic(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatLetters(v, false, r);
}
void FormatArabic(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  r = DecimalText(RoundedOf(v));
}
// The rounded number goes through the culture's picture formatter, not through DecimalText, and
// then gets a hyphen and a space on both sides, in the shape "- 7 -".
void FormatArabicDash(const FormatKeywordValue& v, const CultureInfo& culture, String& r) {
  r = u"- " + Picture(u"0", RoundedOf(v), culture) + u" -";
}
void FormatCardText(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatWords(v, DescriptiveCardinalEnglishNumberConverter(), r);
}
void FormatOrdText(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatWords(v, DescriptiveOrdinalEnglishNumberConverter(), r);
}
void FormatCircleNum(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToEnclosedCircleNumberConverter(), r);
}
// The number is handed over unrounded, so the converter sees its fraction and RoundedOf's range
// test doesn't apply. FormatDbNum1 below rounds first.
void FormatDbChar(const FormatKeywordValue& v, const CultureInfo& culture, String& r) {
  r = NumberToDoubleByteNumberConverter().Convert(culture, NumberOf(v));
}
void FormatDbNum1(const FormatKeywordValue& v, const CultureInfo& culture, String& r) {
  r = NumberToDigitalIdeographsConverter().Convert(culture, RoundedOf(v));
}
void FormatDollarText(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  const double number = NumberOf(v);
  // The range is tested on the unrounded number because the converter gets the fraction as well:
  // 999999.99 passes, 1000000 is refused. The negated form also refuses NaN.
  if (!(number >= 0 && number < 1000000)) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  r = ToLower(NumberToEnglishDollarTextConverter().Convert(number));
}
void FormatGb1(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToNumberFollowedByPeriodConverter(), r);
}
void FormatGb2(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToEnclosedBracketsNumberConverter(), r);
}
// The rounded number decides: 10.6 becomes 11 and is written as digits, while 10.4 becomes 10 and
// goes to the circled characters. Negative numbers take that second path too and are refused in
// FormatSingleChar.
void FormatGb3(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  const int32_t n = RoundedOf(v);
  if (n > 10)
    r = DecimalText(n);
  else
    FormatSingleChar(v, NumberToEnclosedCircleNumberConverter(), r);
}
void FormatGb4(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToIdeographsEnclosedBracketsConverter(), r);
}
void FormatHex(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  char buffer[16];
  // The cast to unsigned shows a negative number as its 32-bit two's complement: 255 gives FF and
  // -1 gives FFFFFFFF. Eight digits and the terminator are the longest output, which fits the
  // buffer.
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<uint32_t>(RoundedOf(v)));
  r = core::U16(buffer);
}
void FormatOrdinal(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  r = OrdinalEnglishNumberConverter().ConvertNumber(RoundedOf(v));
}
void FormatUpperRoman(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatRoman(v, true, r);
}
void FormatLowerRoman(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatRoman(v, false, r);
}
void FormatSbChar(const FormatKeywordValue& v, const CultureInfo& culture, String& r) {
  // The number isn't rounded to an integer first, so 2.5 keeps its fraction here, where arabic
  // gives 2.
  r = Picture(u"0.##############", NumberOf(v), culture);
}
void FormatZodiac1(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToTraditionalIdeographsConverter(), r);
}
void FormatZodiac2(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  FormatSingleChar(v, NumberToZodiacIdeographsConverter(), r);
}
void FormatZodiac3(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  const double number = NumberOf(v);
  // Values this close to zero are caught ahead of the sign test, so a tiny negative left over from
  // a calculation, such as -1e-17, reads as 0. A real negative such as -0.3 goes on and is
  // refused.
  if (std::fabs(number) <= 1e-16) {
    r = u"0";
    return;
  }
  if (number < 0) FieldFormatter::ThrowIncorrectNumericFieldFormatError();
  const int32_t n = RoundedOf(v);
  // A small positive number such as 0.3 rounds to 0 and is written as "0", so the converter gets 1
  // or more.
  r = n == 0 ? String(u"0") : NumberToTraditionalZodiacIdeographsConverter().Convert(n);
}

// ---------------------------------------------------------------------------------------
// String keywords

const String& TextOf(const FormatKeywordValue& value) {
  // The function returns a reference, so the fallback must outlive the call. A value that isn't
  // text reads as empty here, where NumberOf would throw.
  static const String empty;
  const String* text = std::get_if<String>(&value);
  return text ? *text : empty;
}

bool IsLetterOrDigit(char16_t c) { return platform::text::IsLetterOrDigit(c); }

void FormatCaps(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  // The whole text is lowered first, so capitals inside a word don't survive: "hELLO wORLD"
  // becomes "Hello World".
  r = ToLower(TextOf(v));
  bool inWord = false;
  for (char16_t& c : r) {
    const bool letterOrDigit = IsLetterOrDigit(c);
    // A word is a run of letters and digits, and its first character alone is raised. In "2ND" the
    // digit opens the word, so the result is "2nd".
    if (letterOrDigit && !inWord) c = ToUpperChar(c);
    inWord = letterOrDigit;
  }
}
void FormatFirstCap(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  r = TextOf(v);
  // The first character is raised wherever the words begin, so text with a leading space stays as
  // it is; the rest keeps its case. The test guards the index on empty text.
  if (!r.empty()) r[0] = ToUpperChar(r[0]);
}
void FormatLower(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  r = ToLower(TextOf(v));
}
void FormatUpper(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  r = ToUpper(TextOf(v));
}

// ---------------------------------------------------------------------------------------
// Document-model keywords: the text buffer of a result piece table changed in place

SimplePieceTable* PieceTableOf(const FormatKeywordValue& value) {
  // Null stands both for a value of another kind and for a stored null pointer. CapitalizeWords
  // and MapBuffer return at once on it.
  SimplePieceTable* const* pieceTable = std::get_if<SimplePieceTable*>(&value);
  return pieceTable ? *pieceTable : nullptr;
}

// The buffer index of the character at a position.
int32_t BufferIndex(SimplePieceTable& pieceTable, const DocumentModelPosition& position) {
  // A log position can't index the buffer directly: the offset inside the run is added to the
  // place where the run's text starts. With a run that starts at buffer index 40 and log position
  // 10, log position 13 gives 40 + 13 - 10 = 43.
  const TextRunBase* run = pieceTable.Runs().GetItem(position.RunIndex);
  return run->StartIndex() + position.LogPosition - position.RunStartLogPosition;
}

void UpperCaseAt(SimplePieceTable& pieceTable, const DocumentModelPosition& position) {
  ChunkedStringBuilder& buffer = pieceTable.TextBuffer();
  const int32_t index = BufferIndex(pieceTable, position);
  // One character replaces one character, so the buffer keeps its length and the start indexes
  // held by the runs stay valid.
  buffer.SetChar(index, ToUpperChar(buffer.GetChar(index)));
}

// Upper-cases the first character of the first word, or of every word.
void CapitalizeWords(SimplePieceTable* pieceTable, bool everyWord) {
  if (!pieceTable) return;
  WordsDocumentModelIterator words(pieceTable);
  DocumentModelPosition position = DocumentModelPosition::FromLogPosition(pieceTable, 0);
  // Text may open with spaces or punctuation; the walk then starts at the next word, so firstcap
  // changes a word here, unlike FormatFirstCap, which looks at index 0 only.
  if (!words.IsInsideWord(position)) position = words.MoveForward(position);
  const int32_t end = pieceTable->DocumentEndLogPosition();
  while (position.LogPosition < end) {
    UpperCaseAt(*pieceTable, position);
    if (!everyWord) return;
    const DocumentModelPosition next = words.MoveForward(position);
    // The end of the text may leave the iterator where it is. Without this test the loop would
    // then raise the same character forever.
    if (next.LogPosition <= position.LogPosition) return;
    position = next;
  }
}

void MapBuffer(SimplePieceTable* pieceTable, char16_t (*map)(char16_t)) {
  if (!pieceTable) return;
  ChunkedStringBuilder& buffer = pieceTable->TextBuffer();
  // The map runs over the whole buffer without looking at runs, one character for one, so run
  // offsets still hold afterwards.
  for (int32_t i = 0; i < buffer.Length(); ++i) buffer.SetChar(i, map(buffer.GetChar(i)));
}

// The changed piece table is the output; the string is cleared because there is no text to hand
// back. The three handlers below do the same.
void FormatDocumentCaps(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  CapitalizeWords(PieceTableOf(v), true);
  r.clear();
}
void FormatDocumentFirstCap(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  CapitalizeWords(PieceTableOf(v), false);
  r.clear();
}
void FormatDocumentLower(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  MapBuffer(PieceTableOf(v), ToLowerChar);
  r.clear();
}
void FormatDocumentUpper(const FormatKeywordValue& v, const CultureInfo&, String& r) {
  MapBuffer(PieceTableOf(v), ToUpperChar);
  r.clear();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tables

FormatKeywordTable::FormatKeywordTable(std::initializer_list<Entry> entries) {
  // emplace keeps the first handler if a keyword is listed twice; a later entry with the same key
  // has no effect.
  for (const Entry& entry : entries) handlers_.emplace(entry.Keyword, entry.Handler);
}

FormatKeywordHandler FormatKeywordTable::Find(StringView keyword) const {
  // The map is keyed by String, so the view is copied for the lookup. Case counts: "ROMAN" and
  // "roman" are different keys, and folding the case is left to the caller.
  const auto it = handlers_.find(String(keyword));
  return it == handlers_.end() ? nullptr : it->second;
}

const FormatKeywordTable& GeneralNumberFormatter::KeywordTable() {
  // Built on the first call and shared from then on. Only keywords whose case changes the output
  // have an upper-case entry, and each of those has a lower-case twin; Format reaches the others
  // through its lower-case lookup. A new upper-case key needs its twin as well, or ContainsKeyword
  // would accept spellings that Format can't find.
  static const FormatKeywordTable table{
      {u"ALPHABETIC", FormatUpperAlphabetic}, {u"alphabetic", FormatLowerAlphabetic},
      {u"arabic", FormatArabic},              {u"arabicdash", FormatArabicDash},
      {u"cardtext", FormatCardText},          {u"circlenum", FormatCircleNum},
      {u"dbchar", FormatDbChar},              {u"dbnum1", FormatDbNum1},
      {u"kanjinum1", FormatDbNum1},           {u"dollartext", FormatDollarText},
      {u"gb1", FormatGb1},                    {u"gb2", FormatGb2},
      {u"gb3", FormatGb3},                    {u"gb4", FormatGb4},
      {u"hex", FormatHex},                    {u"ordinal", FormatOrdinal},
      {u"ordtext", FormatOrdText},            {u"ROMAN", FormatUpperRoman},
      {u"roman", FormatLowerRoman},           {u"sbchar", FormatSbChar},
      {u"zodiac1", FormatZodiac1},            {u"zodiac2", FormatZodiac2},
      {u"zodiac3", FormatZodiac3},
  };
  return table;
}

const FormatKeywordTable& GeneralStringFormatter::KeywordTable() {
  static const FormatKeywordTable table{
      {u"caps", FormatCaps},
      {u"firstcap", FormatFirstCap},
      {u"lower", FormatLower},
      {u"upper", FormatUpper},
  };
  return table;
}

const FormatKeywordTable& GeneralDocumentModelStringFormatter::KeywordTable() {
  // These are the same keys as in the string table, so a keyword such as "upper" is known to both;
  // the method called, Format or FormatPieceTable, decides which table runs.
  static const FormatKeywordTable table{
      {u"caps", FormatDocumentCaps},
      {u"firstcap", FormatDocumentFirstCap},
      {u"lower", FormatDocumentLower},
      {u"upper", FormatDocumentUpper},
  };
  return table;
}

// ---------------------------------------------------------------------------------------
// Keyword formatters

String GeneralFormatterBase::Format(const FormatKeywordValue& value, StringView keyword) const {
  String result;
  const FormatKeywordTable& table = GetKeywordTable();
  // The first character alone picks the case: "Roman" is looked up as "ROMAN" and gives capitals,
  // "rOMAN" as "roman". "Upper" is tried as "UPPER", which is no key, and then found as "upper".
  const bool upperFirst = !keyword.empty() && platform::text::GetUnicodeCategory(keyword[0]) ==
                                                  platform::text::UnicodeCategory::UppercaseLetter;
  const String lower = ToLower(keyword);
  FormatKeywordHandler handler = table.Find(upperFirst ? ToUpper(keyword) : lower);
  if (!handler) handler = table.Find(lower);
  if (handler) handler(value, culture_, result);
  return result;
}

bool GeneralFormatterBase::ContainsKeyword(const FormatKeywordTable& table, StringView keyword) {
  // Both spellings are tried whatever the first letter is.
  return table.Contains(ToUpper(keyword)) || table.Contains(ToLower(keyword));
}

GeneralFieldFormatter::~GeneralFieldFormatter() = default;

// The formatters copy the culture when they are made, so making them for each call lets them
// follow the current Culture().
void GeneralFieldFormatter::CreateFormatters() {
  numberFormatter_ = std::make_unique<GeneralNumberFormatter>(Culture());
  stringFormatter_ = std::make_unique<GeneralStringFormatter>(Culture());
  documentModelStringFormatter_ = std::make_unique<GeneralDocumentModelStringFormatter>(Culture());
}

void GeneralFieldFormatter::FreeFormatters() {
  numberFormatter_.reset();
  stringFormatter_.reset();
  documentModelStringFormatter_.reset();
}

String GeneralFieldFormatter::Format(const core::Variant& value, StringView formattedValue,
                                     StringView keyword) {
  // FormatCore and the methods it calls dereference these formatters, so they must exist before it
  // runs. They are released on the error path too, and the error then goes on to the caller.
  CreateFormatters();
  String result;
  try {
    result = FormatCore(value, formattedValue, keyword);
  } catch (...) {
    FreeFormatters();
    throw;
  }
  FreeFormatters();
  return result;
}

bool GeneralFieldFormatter::IsGeneralDocumentModelStringFormatter(StringView keyword) const {
  return GeneralDocumentModelStringFormatter::ContainsKeyword(keyword, Culture());
}

void GeneralFieldFormatter::FormatPieceTable(SimplePieceTable* pieceTable, StringView keyword) {
  // An unknown keyword, or one for numbers, returns here without an error, while Format raises one
  // for a keyword it doesn't know.
  if (!IsGeneralDocumentModelStringFormatter(keyword)) return;
  CreateFormatters();
  try {
    // The pointer becomes the piece-table alternative of the keyword value. The returned string is
    // empty and is dropped.
    documentModelStringFormatter_->Format(pieceTable, keyword);
  } catch (...) {
    FreeFormatters();
    throw;
  }
  FreeFormatters();
}

String GeneralFieldFormatter::FormatCore(const core::Variant& value, StringView formattedValue,
                                         StringView keyword) {
  const CultureInfo culture = Culture();
  // The number and string tables share no key, so the order of these two tests doesn't affect the
  // outcome. The last call must throw, since no value is returned after it.
  if (GeneralNumberFormatter::ContainsKeyword(keyword, culture))
    return FormatAsNumber(value, formattedValue, keyword);
  if (GeneralStringFormatter::ContainsKeyword(keyword, culture))
    return FormatAsString(value, formattedValue, keyword);
  ThrowUnknownSwitchArgumentError();
}

String GeneralFieldFormatter::FormatAsNumber(const core::Variant& value, StringView formattedValue,
                                             StringView keyword) {
  // The handler runs inside the try as well, so a refusal by the keyword, not only a failed
  // conversion, leads on to the text. Value -1 with ALPHABETIC is refused in FormatLetters, and
  // the formatted text is then evaluated.
  try {
    const double number = static_cast<double>(ValueToFloat(value));
    return numberFormatter_->Format(number, keyword);
  } catch (...) {
  }
  double calculated = 0;
  // This call is outside the try, so a refusal of the calculated number does reach the caller.
  // Text that can't be evaluated is returned unchanged.
  if (TryCalculateValue(formattedValue, calculated))
    return numberFormatter_->Format(calculated, keyword);
  return String(formattedValue);
}

// The value is ignored: the keyword works on the text produced so far, so several keywords build
// on one another. The view is copied because the keyword value holds a String.
String GeneralFieldFormatter::FormatAsString(const core::Variant&, StringView formattedValue,
                                             StringView keyword) {
  if (formattedValue.empty()) return {};
  return stringFormatter_->Format(String(formattedValue), keyword);
}

bool GeneralFieldFormatter::TryCalculateValue(StringView text, double& value) {
  // Set first so that the caller finds 0 after a failure: when Calculate throws, the assignment
  // below never happens.
  value = 0;
  if (text.empty()) return false;
  try {
    MathematicalCalculator calculator;
    value = calculator.Calculate(text, Culture());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace qv::wp
