// The text functions: characters and codes, case, joining and comparing, taking parts,
// finding (SEARCH through the wildcard matcher), replacing, numbers as text (FIXED and
// DOLLAR in the user's locale, TEXT through the number formats) and VALUE. Text is
// UTF-16: positions count code units from 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/exception.h"
#include "platform/text/case_mapping.h"
#include "platform/text/code_pages.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/mask_match.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::String;
using core::Variant;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using function_helpers::NumberArgument;
using function_helpers::NumberArgumentDef;

// The argument as text; false when it carries an error (left on the stack).
bool TextOf(Result& sender, Token* params, int32_t index, String& text) {
  // The text is assigned before the check, so it means nothing when this returns false. Callers
  // then return without adding a value, which leaves the error as the result.
  text = sender.ExtractStringParameter(params, index);
  return sender.Validate();
}

// A count or position toward zero, held to what a text can use: counts past the longest
// text mean "all of it". False (a range fault) for values outside 64 bits.
bool TextTrunc(Result& sender, double x, int64_t& n) {
  const double t = std::trunc(x);
  // The test is negated so that NaN fails too. The upper bound is exclusive because 2^63 is a
  // double but does not fit int64_t, while -2^63 does fit; casting a value outside the range would
  // be undefined. LEFT("abc",1E300) ends here with #NUM!.
  if (!(t >= -9.2233720368547758e18 && t < 9.2233720368547758e18)) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  n = static_cast<int64_t>(t);
  return true;
}

// Returns void so that a function can set #VALUE! and leave in a single return statement.
void TextValueError(Result& sender) {
  sender.SetError(FormulaError::ecValue);
}

// ---- Characters and codes ------------------------------------------------------------

// The code page CHAR and CODE count in: the workbook's (one an XLS file names), else the
// ANSI code page, as on the system the file was made on.
int32_t TextCodePage(const Result& sender) {
  // Read at each call, so a change of the workbook's code page counts from the next calculation.
  // Zero or less means that no page is named.
  const int32_t page = sender.FormatSettings().CodePage;
  return page > 0 ? page : platform::text::SystemAnsiCodePage();
}

void fnChar(Result& sender, Token* params) {
  double x;
  if (!NumberArgument(sender, params, 0, x)) return;
  const double n = std::trunc(x);
  // Checked after truncation: 65.9 becomes 65 and gives "A", while 0 and 256 are #VALUE!. The
  // negated form also turns NaN away before the cast to a byte.
  if (!(n >= 1 && n <= 255)) return TextValueError(sender);
  // One converter per thread and code page, kept: CHAR over a column runs it often.
  thread_local platform::text::CodePageDecoder decoder;
  const uint8_t byte = static_cast<uint8_t>(n);
  String text;
  try {
    decoder.Decode(TextCodePage(sender), {&byte, 1}, text);
  } catch (const core::Exception&) {
    // A failed decode may leave part of a text behind; clearing it sends the call to the fallback
    // below.
    text.clear();
  }
  // A lead byte of a double-byte page, or a page nobody knows: the byte's own character.
  if (text.size() != 1) text.assign(1, static_cast<char16_t>(byte));
  sender.AddValue(std::move(text));
}

void fnCode(Result& sender, Token* params) {
  String text;
  if (!TextOf(sender, params, 0, text)) return;
  // Must come before text[0] is read below.
  if (text.empty()) return TextValueError(sender);
  // The first character's code in the code page ("?", 63, for one it cannot hold); a
  // double-byte character counts its lead byte times 256 plus the trail byte.
  thread_local platform::text::CodePageEncoder encoder;
  std::string bytes;
  try {
    // One UTF-16 unit is encoded, not a whole character. For an emoji that is the first half of a
    // surrogate pair, which gives 63.
    encoder.EncodeChar(TextCodePage(sender), text[0], bytes);
  } catch (const core::Exception&) {
    bytes.clear();
  }
  // Without any bytes the result is the UTF-16 unit's own number, which can be well above 255.
  if (bytes.empty()) {
    sender.AddValue(static_cast<int32_t>(text[0]));
    return;
  }
  // One byte is the code itself; two combine, as 130 and 160 to 33440. The cast to uint8_t matters
  // where char is signed: the byte 233 would otherwise count as -23.
  int32_t code = 0;
  for (size_t i = 0; i < bytes.size() && i < 2; ++i)
    code = code * 256 + static_cast<uint8_t>(bytes[i]);
  sender.AddValue(code);
}

void fnClean(Result& sender, Token* params) {
  String text;
  if (!TextOf(sender, params, 0, text)) return;
  // A text without control characters is moved on as it is; only the others are rebuilt. The limit
  // is 32, so code 127 stays in the result.
  if (std::none_of(text.begin(), text.end(), [](char16_t c) { return c < 32; })) {
    sender.AddValue(std::move(text));
    return;
  }
  String out;
  out.reserve(text.size());
  for (const char16_t c : text)
    if (c >= 32) out.push_back(c);
  sender.AddValue(std::move(out));
}

void fnLen(Result& sender, Token* params) {
  String text;
  // Code units are counted, so an emoji made of a surrogate pair adds 2 and, followed by "a",
  // gives 3.
  if (TextOf(sender, params, 0, text)) sender.AddValue(static_cast<int32_t>(text.size()));
}

// ---- Case ------------------------------------------------------------------------------

void fnLower(Result& sender, Token* params) {
  String text;
  if (TextOf(sender, params, 0, text)) sender.AddValue(platform::text::ToLowerBuffer(text));
}

void fnUpper(Result& sender, Token* params) {
  String text;
  if (TextOf(sender, params, 0, text)) sender.AddValue(platform::text::ToUpperBuffer(text));
}

// The first letter of each word in capitals by the ASCII rule, the rest in lower case; a
// word starts after a character without case.
void fnProper(Result& sender, Token* params) {
  String text;
  if (!TextOf(sender, params, 0, text)) return;
  const String lower = platform::text::ToLowerBuffer(text);
  String out = lower;
  for (size_t i = 0; i < out.size(); ++i) {
    bool starts = i == 0;
    if (!starts) {
      const char16_t before = lower[i - 1];
      // A character has no case when neither mapping changes it, as with a digit, hyphen, space or
      // apostrophe. So "2-way's" becomes "2-Way'S".
      starts = platform::text::ToUpperChar(before) == before &&
               platform::text::ToLowerChar(before) == before;
    }
    // Only a to z are raised, by the ASCII distance of 32. An accented first letter stays lower,
    // and because it has case, the letter after it does not start a word.
    if (starts && out[i] >= u'a' && out[i] <= u'z') out[i] = static_cast<char16_t>(out[i] - 32);
  }
  sender.AddValue(std::move(out));
}

// ---- Joining and comparing ---------------------------------------------------------------

void fnConcatenate(Result& sender, Token* params) {
  const int32_t count = Result::GetParamsCount(params);
  String out;
  for (int32_t i = 0; i < count; ++i) {
    String text;
    // Arguments are read left to right and the first error ends the loop, so in
    // CONCATENATE("a",A3,1/0) the result is the error of A3.
    if (!TextOf(sender, params, i, text)) return;
    out += text;
  }
  sender.AddValue(std::move(out));
}

void fnExact(Result& sender, Token* params) {
  String a, b;
  // Identical units settle the answer at once; only differing texts go on to CompareStr, whose 0
  // also counts as equal. An error in either argument leaves no value added.
  if (TextOf(sender, params, 0, a) && TextOf(sender, params, 1, b))
    sender.AddValue(Variant(a == b || platform::text::CompareStr(a, b) == 0));
}

void fnT(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) return;
  // Numbers and logical values give an empty text and not an error, so T("x")&T(1)&T(TRUE) is "x".
  // An error argument has already left through the check above.
  sender.AddValue(v.Type() == core::VariantType::String ? v.AsString() : String());
}

// ---- Taking parts of a text ----------------------------------------------------------------

void TextLeftRight(Result& sender, Token* params, bool left) {
  String text;
  double x;
  // The two defaults differ: a count left out is 1, an empty one, as in LEFT("abc",), is 0.
  if (!TextOf(sender, params, 0, text) || !NumberArgumentDef(sender, params, 1, 1, 0, x)) return;
  // The sign is tested before truncation, so -0.5 is #VALUE! here, although it would truncate to
  // 0.
  if (x < 0) return TextValueError(sender);
  int64_t n;
  if (!TextTrunc(sender, x, n)) return;
  // Compared as 64-bit numbers before narrowing. Past this point the count is below the length, so
  // the subtraction for RIGHT cannot wrap: RIGHT("abc",2) takes from index 1.
  if (n >= static_cast<int64_t>(text.size())) {
    sender.AddValue(std::move(text));
    return;
  }
  const size_t count = static_cast<size_t>(n);
  sender.AddValue(left ? text.substr(0, count) : text.substr(text.size() - count));
}

void fnLeft(Result& sender, Token* params) {
  TextLeftRight(sender, params, true);
}
void fnRight(Result& sender, Token* params) {
  TextLeftRight(sender, params, false);
}

void fnMid(Result& sender, Token* params) {
  String text;
  double x, y;
  int64_t start, count;
  if (!TextOf(sender, params, 0, text) || !NumberArgument(sender, params, 1, x) ||
      !NumberArgument(sender, params, 2, y) || !TextTrunc(sender, x, start) ||
      !TextTrunc(sender, y, count))
    return;
  // These tests follow truncation, so a count of -0.5 has become 0 and gives an empty text, not an
  // error.
  if (start < 1 || count < 0) return TextValueError(sender);
  const int64_t length = static_cast<int64_t>(text.size());
  // A start past the end is no error: MID("abc",4,1) is empty. It also keeps substr below from a
  // position beyond the text, which would throw.
  if (start > length || count == 0) {
    sender.AddValue(String());
    return;
  }
  // From start, length - start + 1 units remain, and the count is cut to that. MID("abcdef",2,3)
  // takes min(3, 5) = 3 units from index 1, "bcd".
  sender.AddValue(text.substr(static_cast<size_t>(start - 1),
                              static_cast<size_t>(std::min(count, length - start + 1))));
}

// ---- Finding ---------------------------------------------------------------------------------

// The start position of FIND and SEARCH, tested against the text searched.
bool TextStart(Result& sender, double x, const String& within, int64_t& start) {
  if (!TextTrunc(sender, x, start)) return false;
  // The start must lie on an existing character, so an empty text has no valid start and
  // FIND("","") is #VALUE!. The bound also lets callers narrow the start to 32 bits for texts of
  // ordinary size.
  if (start < 1 || start > static_cast<int64_t>(within.size())) {
    TextValueError(sender);
    return false;
  }
  return true;
}

void fnFind(Result& sender, Token* params) {
  String find, within;
  double x;
  int64_t start;
  if (!TextOf(sender, params, 0, find) || !TextOf(sender, params, 1, within) ||
      !NumberArgumentDef(sender, params, 2, 1, 0, x) || !TextStart(sender, x, within, start))
    return;
  // An empty search text is found where the search starts, after that start has been checked:
  // FIND("","abc",2) is 2.
  if (find.empty()) {
    sender.AddValue(static_cast<int32_t>(start));
    return;
  }
  // Positions turn from 1-based to 0-based and back: FIND("b","abcb",3) searches from index 2,
  // finds index 3 and returns 4. Units are compared exactly, so case counts.
  const size_t at = within.find(find, static_cast<size_t>(start - 1));
  if (at == String::npos) return TextValueError(sender);
  sender.AddValue(static_cast<int32_t>(at + 1));
}

void fnSearch(Result& sender, Token* params) {
  String find, within;
  Variant v;
  int64_t start;
  // The order of the chain matters: TextStart needs both the number extracted into v and the text
  // in within. A start left out is 1.
  if (!TextOf(sender, params, 0, find) || !TextOf(sender, params, 1, within) ||
      !sender.ExtractNumericParameterDefWithoutBoolean(v, Variant(int32_t{1}), 2, params) ||
      !TextStart(sender, ArgumentNumber(v), within, start))
    return;
  if (find.empty()) {
    sender.AddValue(static_cast<int32_t>(start));
    return;
  }
  // MaskSearch takes and returns positions counted from 1, with 0 for no match, so nothing is
  // adjusted here. "a?c" in "xxabc" gives 3, and "~*" finds the asterisk itself in "a*b" at 2.
  const int32_t at = MaskSearch(find, within, static_cast<int32_t>(start), true);
  if (at == 0) return TextValueError(sender);
  sender.AddValue(at);
}

// ---- Replacing -------------------------------------------------------------------------------

void fnReplace(Result& sender, Token* params) {
  String text, replacement;
  double x, y;
  int64_t start, count;
  if (!TextOf(sender, params, 0, text) || !NumberArgument(sender, params, 1, x) ||
      !NumberArgument(sender, params, 2, y) || !TextOf(sender, params, 3, replacement) ||
      !TextTrunc(sender, x, start) || !TextTrunc(sender, y, count))
    return;
  if (start < 1 || count < 0) return TextValueError(sender);
  const int64_t length = static_cast<int64_t>(text.size());
  // Past the end there is nothing to remove, so the replacement is appended:
  // REPLACE("abc",10,2,"X") is "abcX", with no padding up to position 10.
  if (start > length) {
    sender.AddValue(text + replacement);
    return;
  }
  // The count is cut to what remains. REPLACE("abcdef",3,2,"X") removes min(2, 4) = 2 units from
  // index 2 and gives "abXef".
  text.replace(static_cast<size_t>(start - 1),
               static_cast<size_t>(std::min(count, length - start + 1)), replacement);
  sender.AddValue(std::move(text));
}

void fnSubstitute(Result& sender, Token* params) {
  String text, old, replacement;
  if (!TextOf(sender, params, 0, text) || !TextOf(sender, params, 1, old) ||
      !TextOf(sender, params, 2, replacement))
    return;
  // 0 stands for "no instance given" and replaces every occurrence. A number under 1 in the
  // formula is refused below, so it cannot be taken for this.
  int64_t instance = 0;
  if (sender.ParameterExists(params, 3)) {
    double x;
    if (!NumberArgument(sender, params, 3, x) || !TextTrunc(sender, x, instance)) return;
    if (instance < 1) return TextValueError(sender);
  }
  // Must come before the searches: an empty text is found at every position, and the loop below
  // would never move on.
  if (old.empty()) {
    sender.AddValue(std::move(text));
    return;
  }
  if (instance == 0) {
    String out;
    size_t from = 0;
    // Each round copies the piece before a match, then the replacement, and goes on after the
    // whole match. "aaaa" with "aa" to "x" matches at 0 and 2, giving "xx". Inserted text is not
    // searched again.
    for (size_t at; (at = text.find(old, from)) != String::npos; from = at + old.size()) {
      out.append(text, from, at - from);
      out += replacement;
    }
    // The rest after the last match, or the whole text if there was none.
    out.append(text, from, String::npos);
    sender.AddValue(std::move(out));
    return;
  }
  // The n-th occurrence, counting overlapping ones.
  size_t at = text.find(old);
  // Searching again from at + 1 lets matches overlap: in "aaaa" the second "aa" is at index 1, so
  // the result is "axa". The loop also stops when no match is left, so asking for the fifth "-" in
  // "a-b-c" returns the text unchanged.
  for (int64_t seen = 1; at != String::npos && seen < instance; ++seen) at = text.find(old, at + 1);
  if (at != String::npos) text.replace(at, old.size(), replacement);
  sender.AddValue(std::move(text));
}

void fnRept(Result& sender, Token* params) {
  String text;
  double x;
  if (!TextOf(sender, params, 0, text) || !NumberArgument(sender, params, 1, x)) return;
  const double n = std::trunc(x);
  // The length limit is tested in double, before the result is built: 16383 * 2 = 32766 passes,
  // 16384 * 2 = 32768 is #VALUE!.
  if (n < 0 || n * static_cast<double>(text.size()) > 32767) return TextValueError(sender);
  String out;
  out.reserve(static_cast<size_t>(n) * text.size());
  for (int64_t i = 0; i < static_cast<int64_t>(n); ++i) out += text;
  sender.AddValue(std::move(out));
}

void fnTrim(Result& sender, Token* params) {
  String text;
  if (!TextOf(sender, params, 0, text)) return;
  // The kept part is [first, last). Anything up to code 32 is cut at the ends, tabs included; a
  // text of blanks only ends with first equal to last and gives an empty result.
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= 32) ++first;
  while (last > first && text[last - 1] <= 32) --last;
  String out;
  out.reserve(last - first);
  // Inside the text only a space that follows a kept space is dropped. A tab is copied, so "a\tb
  // c" becomes "a\tb c".
  for (size_t i = first; i < last; ++i)
    if (!(text[i] == u' ' && !out.empty() && out.back() == u' ')) out.push_back(text[i]);
  sender.AddValue(std::move(out));
}

// ---- Numbers as text ---------------------------------------------------------------------------

// The rounded number in fixed notation with the user's separators: at most 18 significant
// digits, `decimals` (0 to 18) decimals; 1E18 and above in general notation.
String TextFixedNumber(double rounded, int32_t decimals, bool commas) {
  const platform::text::FormatSettings user = platform::text::UserFormatSettings();
  if (std::fabs(rounded) >= 1e18) return platform::text::FloatToStrLocale(rounded);
  if (rounded == 0) rounded = 0;  // no "-0"
  // Enough room: below 1E18 there are at most 18 whole digits, and with sign, point, 18 decimals
  // and the terminator that makes 39. Callers must keep decimals within 0 to 18.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  std::string digits = buffer;
  // Digits past the 18th significant one are noise of the binary value.
  int significant = 0;
  // Leading zeros do not count: in 0.05 the first significant digit is the 5. Later digits are
  // overwritten, not removed, so the point keeps its place. With 17 whole digits and 18 decimals,
  // one decimal survives and the other 17 become 0.
  for (char& c : digits) {
    if (c < '0' || c > '9') continue;
    if (significant > 0 || c != '0') ++significant;
    if (significant > 18) c = '0';
  }
  const bool negative = !digits.empty() && digits[0] == '-';
  const size_t point = digits.find('.');
  // The digits between the sign and the point; with 0 decimals there is no point, and they run to
  // the end.
  const std::string whole = digits.substr(
      negative ? 1 : 0, (point == std::string::npos ? digits.size() : point) - (negative ? 1 : 0));
  String out;
  if (negative) out.push_back(u'-');
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes before a digit when the number of digits from there on is a multiple of 3.
    // In 1234567 that is at 6 and 3 left, giving 1,234,567; the test i > 0 keeps "123" from
    // starting with one.
    if (commas && i > 0 && (whole.size() - i) % 3 == 0) out.push_back(user.ThousandSeparator);
    out.push_back(static_cast<char16_t>(whole[i]));
  }
  if (point != std::string::npos) {
    out.push_back(user.DecimalSeparator);
    for (size_t i = point + 1; i < digits.size(); ++i)
      out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

// Rounds as ROUND does; false with #NUM! when the power of ten overflows.
bool TextRound(Result& sender, double number, int64_t decimals, double& rounded) {
  long double r;
  // decimals may be negative: -2 rounds 1234.567 to 1200. Finiteness is tested after narrowing,
  // since a long double can hold values that become infinite as a double.
  if (!function_helpers::RoundToDigits(number, static_cast<long double>(decimals), r) ||
      !std::isfinite(static_cast<double>(r))) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  rounded = static_cast<double>(r);
  return true;
}

void fnFixed(Result& sender, Token* params) {
  double number, x, y;
  int64_t decimals, noCommas;
  // Decimals are 2 whether left out or empty, unlike in DOLLAR, where an empty argument means 0.
  // The last argument is truncated as well, so 0.5 still counts as 0 and keeps the thousands
  // separators.
  if (!NumberArgument(sender, params, 0, number) ||
      !NumberArgumentDef(sender, params, 1, 2, 2, x) ||
      !NumberArgumentDef(sender, params, 2, 0, 0, y) || !TextTrunc(sender, x, decimals) ||
      !TextTrunc(sender, y, noCommas))
    return;
  double rounded;
  if (!TextRound(sender, number, decimals, rounded)) return;
  // Rounding has used the decimals as given; only the printing is held to 0 to 18. So -2 prints
  // 1200 without decimals, as "1,200".
  sender.AddValue(TextFixedNumber(
      rounded, static_cast<int32_t>(std::clamp<int64_t>(decimals, 0, 18)), noCommas == 0));
}

void fnDollar(Result& sender, Token* params) {
  double number, x;
  int64_t decimals;
  // DOLLAR(1234.567) uses 2 decimals, while the empty argument in DOLLAR(1234.567,) means 0 and
  // gives "$1,235".
  if (!NumberArgument(sender, params, 0, number) ||
      !NumberArgumentDef(sender, params, 1, 2, 0, x) || !TextTrunc(sender, x, decimals))
    return;
  double rounded;
  if (!TextRound(sender, number, decimals, rounded)) return;
  // The amount goes in without its sign, because the negative pattern shows it: -1234.567 becomes
  // "1,234.57" and then "($1,234.57)".
  const String amount = TextFixedNumber(
      std::fabs(rounded), static_cast<int32_t>(std::clamp<int64_t>(decimals, 0, 18)), true);
  const SpreadSheetFormatSettings& settings = sender.FormatSettings();
  // The sign is taken after rounding, so a small negative number that rounds to zero uses the
  // positive pattern.
  sender.AddValue(rounded >= 0
                      ? SpreadSheetCurrencyFormatHelper::GetPositiveFormat(
                            settings.CurrencyFormat, amount, false, settings.Data.CurrencyFormat)
                      : SpreadSheetCurrencyFormatHelper::GetNegativeFormat(
                            settings.CurrencyFormat, amount, false, settings.Data.NegCurrFormat));
}

// Every doubled `quote` of the text as one.
String TextUndouble(const String& text, char16_t quote) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Skips the second of a pair, so four quotes in a row become two and a single one stays.
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

// The format of a code, parsed once for a run of calls with the same code (a column of
// TEXT calls usually shares one).
const SpreadSheetNumberFormat& TextParsedFormat(const String& code) {
  // Kept per thread, so no lock is needed. The returned reference holds only until the next call
  // on the same thread with another code.
  thread_local String lastCode;
  thread_local std::unique_ptr<SpreadSheetNumberFormat> last;
  // The test for null is needed on a thread's first call: an empty code would equal the still
  // empty lastCode, and there would be no format to return.
  if (!last || lastCode != code) {
    // Built before lastCode changes, so if the constructor throws, the old code and the old format
    // still belong together.
    last = std::make_unique<SpreadSheetNumberFormat>(code, -1);
    lastCode = code;
  }
  return *last;
}

void fnText(Result& sender, Token* params) {
  Variant value, format;
  if (!sender.ExtractParameterDef(value, Variant(int32_t{0}), 0, params) ||
      !sender.ExtractParameterDef(format, Variant(String()), 1, params))
    return;
  // A format that is not text is an error, not converted: TEXT(1,5) is #VALUE!.
  if (format.Type() != core::VariantType::String) return TextValueError(sender);
  // Doubled double quotes are reduced first, then doubled apostrophes in the result of that.
  const String code = TextUndouble(TextUndouble(format.AsString(), u'"'), u'\'');
  // A number with an empty format gives an empty text. Logical values are set apart by their type
  // and go on to the formatter, as texts do.
  if (code.empty() && value.Type() != core::VariantType::Boolean && value.IsNumeric()) {
    sender.AddValue(String());
    return;
  }
  SpreadSheetNumberFormatResult result;
  TextParsedFormat(code).Format(value, DataTypeOfVariant(value), result, sender.FormatSettings());
  if (result.IsError) return TextValueError(sender);
  sender.AddValue(std::move(result.Text));
}

void fnValue(Result& sender, Token* params) {
  Variant value;
  // VALUE tries three readings in turn: a number, a date or time, then typed input. Logical values
  // are left out of the first two and the third takes only text, so VALUE(TRUE) ends as #VALUE!.
  if (sender.ExtractNumericParameterWithoutBoolean(value, params, 0)) {
    sender.AddValue(value);
    return;
  }
  // Clears any error the failed attempt set, so that the next one is judged on its own.
  sender.SetError(FormulaError::ecNone);
  if (sender.ExtractDateTimeParameterWithoutBoolean(value, params, 0)) {
    sender.AddValue(value);
    return;
  }
  // Else the text as typed input would read.
  sender.SetError(FormulaError::ecNone);
  // An error argument comes out here: its error was cleared after the earlier attempts, and this
  // extraction brings it back, so VALUE(A3) is #DIV/0! and not #VALUE!.
  if (!sender.ExtractParameter(value, params, 0)) return;
  Variant converted;
  // A conversion that succeeds but yields null is no value either, and falls through to #VALUE!.
  if (value.Type() == core::VariantType::String &&
      TryTextToCellValue(value.AsString(), converted, sender.FormatSettings()) &&
      !converted.IsNull()) {
    sender.AddValue(converted);
    return;
  }
  TextValueError(sender);
}

// ---- Registration ------------------------------------------------------------------------------

void TextValueAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  // In each of these helpers the count has to match the number of kinds listed, and the order is
  // that of the formula's arguments. The default of an optional argument is not stated here but
  // where the function extracts it.
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void TextTwoAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void TextValueAndTwoOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue};
}
void TextThreeValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue};
}
void TextThreeAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 4;
  // For SUBSTITUTE, which asks ParameterExists about the fourth argument instead of giving it a
  // default.
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void TextFourValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 4;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue, Kind::fpkValue};
}

// One row of the registration table. A name that is only recognised has null for both Proc and
// Params.
struct TextEntry {
  const char16_t* Resource;
  const char16_t* Name;
  // The function's number, by which the repository also finds it (48 is TEXT);
  // kNoBiffFunctionToken where there is none.
  uint16_t Biff;
  // 0 for most names; 1 for those that carry the "_xlfn." prefix, such as UNICHAR.
  int32_t Prefix;
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
};

}  // namespace

void RegisterTextFunctions() {
  using function_helpers::OneValue;
  using function_helpers::TwoValues;
  using function_helpers::UnlimitedValues;
  constexpr uint16_t kNone = kNoBiffFunctionToken;
  // The family in its registration order, recognised-only names included.
  static const TextEntry kEntries[] = {
      {u"sfnASC", u"ASC", 214, 0, nullptr, nullptr},
      {u"sfnBAHTTEXT", u"BAHTTEXT", 368, 0, nullptr, nullptr},
      {u"sfnCHAR", u"CHAR", 111, 0, fnChar, OneValue},
      {u"sfnCLEAN", u"CLEAN", 162, 0, fnClean, OneValue},
      {u"sfnCODE", u"CODE", 121, 0, fnCode, OneValue},
      {u"sfnCONCATENATE", u"CONCATENATE", 336, 0, fnConcatenate, UnlimitedValues},
      {u"sfnDBCS", u"DBCS", 215, 0, nullptr, nullptr},
      {u"sfnDOLLAR", u"DOLLAR", 13, 0, fnDollar, TextValueAndOptional},
      {u"sfnEXACT", u"EXACT", 117, 0, fnExact, TwoValues},
      {u"sfnFIND", u"FIND", 124, 0, fnFind, TextTwoAndOptional},
      {u"sfnFINDB", u"FINDB", 205, 0, nullptr, nullptr},
      {u"sfnFIXED", u"FIXED", 14, 0, fnFixed, TextValueAndTwoOptional},
      {u"sfnLEFT", u"LEFT", 115, 0, fnLeft, TextValueAndOptional},
      {u"sfnLEFTB", u"LEFTB", 208, 0, nullptr, nullptr},
      {u"sfnLEN", u"LEN", 32, 0, fnLen, OneValue},
      {u"sfnLENB", u"LENB", 211, 0, nullptr, nullptr},
      {u"sfnLOWER", u"LOWER", 112, 0, fnLower, OneValue},
      {u"sfnMID", u"MID", 31, 0, fnMid, TextThreeValues},
      {u"sfnMIDB", u"MIDB", 210, 0, nullptr, nullptr},
      {u"sfnNUMBERVALUE", u"NUMBERVALUE", kNone, 1, nullptr, nullptr},
      {u"sfnPHONETIC", u"PHONETIC", 360, 0, nullptr, nullptr},
      {u"sfnPROPER", u"PROPER", 114, 0, fnProper, OneValue},
      {u"sfnREPLACE", u"REPLACE", 119, 0, fnReplace, TextFourValues},
      {u"sfnREPLACEB", u"REPLACEB", 207, 0, nullptr, nullptr},
      {u"sfnREPT", u"REPT", 30, 0, fnRept, TwoValues},
      {u"sfnRIGHT", u"RIGHT", 116, 0, fnRight, TextValueAndOptional},
      {u"sfnRIGHTB", u"RIGHTB", 209, 0, nullptr, nullptr},
      {u"sfnSEARCH", u"SEARCH", 82, 0, fnSearch, TextTwoAndOptional},
      {u"sfnSEARCHB", u"SEARCHB", 206, 0, nullptr, nullptr},
      {u"sfnSUBSTITUTE", u"SUBSTITUTE", 120, 0, fnSubstitute, TextThreeAndOptional},
      {u"sfnT", u"T", 130, 0, fnT, OneValue},
      {u"sfnTEXT", u"TEXT", 48, 0, fnText, TwoValues},
      {u"sfnTRIM", u"TRIM", 118, 0, fnTrim, OneValue},
      {u"sfnUNICHAR", u"UNICHAR", kNone, 1, nullptr, nullptr},
      {u"sfnUNICODE", u"UNICODE", kNone, 1, nullptr, nullptr},
      {u"sfnUPPER", u"UPPER", 113, 0, fnUpper, OneValue},
      {u"sfnVALUE", u"VALUE", 33, 0, fnValue, OneValue},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const TextEntry& e : kEntries) {
    // Ties the resource key to the function's name first, since Add below is given only the key.
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    // CONCATENATE is told apart by its procedure; it alone is registered as frkNonArrayValue.
    const bool join = e.Proc == fnConcatenate;
    // A null Proc becomes an empty SpreadSheetFunction. The name and number are still known, so a
    // formula with LENB keeps its text but calculates to #NAME?.
    repository.Add(e.Resource, e.Proc ? SpreadSheetFunction(e.Proc) : SpreadSheetFunction(),
                   e.Params,
                   join ? SpreadSheetFunctionResultKind::frkNonArrayValue
                        : SpreadSheetFunctionResultKind::frkValue,
                   e.Biff, SpreadSheetFunctionType::ftText, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
