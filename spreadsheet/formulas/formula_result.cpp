// The value stack: pushes, pops, the value of the top, argument extractors, coercion to
// numbers and dates, conditions and the enumeration of an argument's values.
#include "spreadsheet/formulas/formula_result.h"

#include <cmath>
#include <typeinfo>

#include "core/date_time.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::String;
using core::StringView;
using core::Variant;
using core::VariantType;

namespace formula_result_detail {

// A result may be built without an owner; values that depend on a cell are then read relative to
// (0, 0).
core::Point AnchorOf(const SpreadSheetCustomFormula* owner) {
  return owner ? owner->Anchor() : core::Point{0, 0};
}

// A positive date in the user's locale, of numbers or with the month by name ("June 9,
// 1969").
bool TryPlatformDate(StringView text, double& date) {
  // The numeric form is tried before the one with a month name, and the test for a positive date
  // covers both. On false, date may still hold a rejected value, so callers must not read it.
  const platform::text::DateFormatSettings settings = platform::text::UserDateFormatSettings();
  return (platform::text::TryReadDateTime(text, settings, platform::text::UserDecimalSeparator(),
                                          date) ||
          platform::text::TryReadTextualDate(text, settings, date)) &&
         date > 0;
}

// The format found along with the date is dropped here; callers want just the date.
bool TryIsoDateText(StringView text, const SpreadSheetFormatSettings& settings, double& date) {
  String format;
  return TryTextToIsoDate(text, date, format, settings) && date > 0;
}

// A date as TryPlatformDate reads it, or an ISO date.
bool TryDateText(StringView text, const SpreadSheetFormatSettings& settings, double& date) {
  return TryPlatformDate(text, date) || TryIsoDateText(text, settings, date);
}

// Empty text is refused, and so are signs, spaces and separators. SplitTwoParts relies on this
// before it calls std::stoll, which throws on text without digits.
bool IsDigits(StringView s) {
  if (s.empty()) return false;
  for (char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Grouped or currency text: 1,234.50, (1,234), $1,234 and 1,234$.
bool TryGroupedOrCurrencyText(StringView source, const SpreadSheetFormatSettings& settings,
                              double& value) {
  String text = core::Trim(source);
  bool negative = false;
  if (const size_t minus = text.find(u'-'); minus != String::npos) {
    negative = true;
    text.erase(minus, 1);
  } else if (text.size() >= 2 && text.front() == u'(' && text.back() == u')') {
    // Parentheses are a negative sign only when the text had no minus. "(1,234)" loses both of
    // them here, is read as 1234 and is returned as -1234.
    negative = true;
    text = text.substr(1, text.size() - 2);
  }
  // Taking the sign away can expose new blanks at the edges, as in "( 5 )", and these would hide a
  // currency sign from the prefix and suffix tests.
  text = core::Trim(text);
  if (text.empty()) return false;
  const String& currency = settings.CurrencyFormat;
  // An empty currency string must skip this block: find() locates an empty string at 0, so the
  // check at its end would reject every text.
  if (!currency.empty()) {
    if (core::StartsWith(text, currency))
      text = core::Trim(StringView(text).substr(currency.size()));
    else if (core::EndsWith(text, currency))
      text = core::Trim(StringView(text).substr(0, text.size() - currency.size()));
    // A currency sign may stand at one end only. "$5$" loses the first sign and is refused because
    // of the second.
    if (text.empty() || text.find(currency) != String::npos) return false;
  }
  // The number itself, plain or with the settings' groups.
  double number;
  String format;
  if (!core::TryStrToFloat(text, number, settings.Data.DecimalSeparator) &&
      !TryTextToGroupedNumber(text, number, format, settings))
    return false;
  value = negative ? -number : number;
  return true;
}

// Cuts the text at the first separator and accepts just two runs of digits. If the separator of
// the settings does not occur, '-' falls back to '/', '.' to '/' and then '-', and '/' to '-';
// another separator has no substitute. In "1/2/3" the second part would be "2/3", which is not all
// digits, so full dates fail here.
bool SplitTwoParts(StringView text, char16_t separator, int64_t& first, int64_t& second) {
  size_t at = text.find(separator);
  if (at == StringView::npos) {
    if (separator == u'-') {
      at = text.find(u'/');
    } else if (separator == u'.') {
      at = text.find(u'/');
      if (at == StringView::npos) at = text.find(u'-');
    } else if (separator == u'/') {
      at = text.find(u'-');
    }
  }
  if (at == StringView::npos) return false;
  const String a = core::Trim(text.substr(0, at));
  const String b = core::Trim(text.substr(at + 1));
  // Nine digits at most keep the values within int32_t, so std::stoll cannot overflow and the
  // casts in TryTwoPartDate lose nothing.
  if (!IsDigits(a) || !IsDigits(b) || a.size() > 9 || b.size() > 9) return false;
  first = std::stoll(core::U8(a));
  second = std::stoll(core::U8(b));
  return first != 0 && second != 0;
}

// Month and year (1..12 and above 12), or day and month of this year in the order of
// the short date format.
bool TryTwoPartDate(StringView text, const SpreadSheetFormatSettings& settings, double& date) {
  int64_t first, second;
  if (!SplitTwoParts(text, settings.Dates.DateSeparator, first, second)) return false;
  // This case comes before the day and month order is looked at, so it holds for each short date
  // format. "5/28" is the first of May 2028, "5/75" is May 1975 and "5/1950" is May 1950, while a
  // second number from 100 to 1899 is refused. The two-digit years turn at 29: 29 gives 2029, 30
  // gives 1930.
  if (first >= 1 && first <= 12 && second > 12) {
    int64_t year;
    if (second <= 29)
      year = 2000 + second;
    else if (second <= 99)
      year = 1900 + second;
    else if (second >= 1900 && second <= 9999)
      year = second;
    else
      return false;
    return core::TryEncodeDate(static_cast<int32_t>(year), static_cast<int32_t>(first), 1, date);
  }
  // Only the order of the first 'd' and the first 'm' counts. With "dd/mm/yyyy", "28/5" is day 28
  // of month 5; with "m/d/yyyy" the same text would need month 28 and fails below. A format
  // without a 'd' is taken as month first.
  const String format = core::AsciiLower(settings.Dates.ShortDateFormat);
  const size_t d = format.find(u'd'), m = format.find(u'm');
  const bool dayFirst = d != String::npos && (m == String::npos || d < m);
  const int64_t day = dayFirst ? first : second, month = dayFirst ? second : first;
  if (day > 31 || month > 12) return false;
  int32_t year, unusedMonth, unusedDay;
  core::DecodeDate(core::DateTimeNow(), year, unusedMonth, unusedDay);
  return core::TryEncodeDate(year, static_cast<int32_t>(month), static_cast<int32_t>(day), date);
}

// Turns a date into the serial number that formulas calculate with. In the 1904 system the count
// starts 1462 days later, so date 1500 becomes 38. In the other system dates from 1 up to 61 move
// down by one: 60 becomes 59 but 61 stays 61, which leaves serial 60 without a date of its own.
double DateToSerial(double date, SpreadSheetDateTimeSystem system) {
  if (system == SpreadSheetDateTimeSystem::dts1904) return date - 1462;
  if (date >= 1 && date < 61) return date - 1;
  return date;
}

}  // namespace formula_result_detail

// ---- The stack ------------------------------------------------------------------------

SpreadSheetFormulaResult::SpreadSheetFormulaResult(SpreadSheetCustomFormula* owner)
    : owner_(owner) {
  values_.reserve(16);
}

// Only entries marked as owned are deleted; tokens that came in through Add outlive the stack.
SpreadSheetFormulaResult::~SpreadSheetFormulaResult() {
  for (const Entry& e : values_) FreeEntry(e);
}

// Deletes the token but leaves the entry where it is, so the caller must drop the entry from
// values_ or never use it again.
void SpreadSheetFormulaResult::FreeEntry(const Entry& entry) {
  if (entry.Owned) delete entry.Token;
}

// Without an owner, one default set is shared by all such results. It is built on first use and
// never deleted, so the returned reference stays valid until the program ends.
const SpreadSheetFormatSettings& SpreadSheetFormulaResult::FormatSettings() const {
  if (owner_) return owner_->FormatSettings();
  static const SpreadSheetFormatSettings* settings = new SpreadSheetFormatSettings;
  return *settings;
}

SpreadSheetFormulaToken* SpreadSheetFormulaResult::FirstItem() const {
  return values_.empty() ? nullptr : values_.front().Token;
}

SpreadSheetFormulaToken* SpreadSheetFormulaResult::LastItem() const {
  return values_.empty() ? nullptr : values_.back().Token;
}

// Reads the top without popping it. This is not a pure query: an empty stack records ecValue, and
// an error met while the token gives its value is recorded too. In a failed state the returned
// variant is the text of the error, so callers that need to tell it from a real string must look
// at the error code.
Variant SpreadSheetFormulaResult::Value() {
  if (Validate() && !values_.empty()) {
    Variant value;
    FormulaError error = FormulaError::ecNone;
    values_.back().Token->GetValueRelatedWithCell(formula_result_detail::AnchorOf(owner_), value,
                                                  error);
    if (error != FormulaError::ecNone) SetError(error);
    // Asked a second time because reading the token may have just set an error.
    if (Validate()) return value;
  } else if (Validate()) {
    SetError(FormulaError::ecValue);
  }
  return Variant(ErrorCodeToText(errorCode_));
}

// A token that can supply its own text is preferred over formatting its value. Otherwise the text
// comes from Value(), with the same side effects and the error text on failure.
String SpreadSheetFormulaResult::ValueAsText() {
  String text;
  if (Validate() && !values_.empty() && values_.back().Token->GetValueAsText(text)) return text;
  return FormulaValueToText(Value(), FormatSettings().DecimalSeparator());
}

// An empty stack counts as a single value.
bool SpreadSheetFormulaResult::IsSingleValue() const {
  return values_.empty() || !values_.back().Token->IsEnumeration();
}

// The stack only borrows this token: the caller keeps ownership and must keep it alive while the
// entry is on the stack.
void SpreadSheetFormulaResult::Add(SpreadSheetFormulaToken* token) {
  values_.push_back(Entry{token, false});
}

// The stack takes ownership and ties the token to the formula of this result. The token is
// dereferenced at once, so it must not be null.
void SpreadSheetFormulaResult::AddTemporary(std::unique_ptr<SpreadSheetFormulaToken> token) {
  token->SetOwner(owner_);
  values_.push_back(Entry{token.release(), true});
}

void SpreadSheetFormulaResult::AddValue(double value) {
  // Arithmetic does not trap: a result that overflowed or is not a number is a fault.
  if (!std::isfinite(value)) {
    SetError(FormulaError::ecNUM);
    return;
  }
  AddTemporary(std::make_unique<SpreadSheetFormulaFloatValueToken>(value));
}

// The check is made after narrowing, because a value such as 1e400 can be finite as a long double
// and yet not fit a double.
void SpreadSheetFormulaResult::AddExtendedValue(long double value) {
  const double d = static_cast<double>(value);
  if (!std::isfinite(d)) {
    SetError(FormulaError::ecNUM);
    return;
  }
  AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(Variant(d)));
}

void SpreadSheetFormulaResult::AddValue(int32_t value) {
  AddTemporary(std::make_unique<SpreadSheetFormulaIntegerValueToken>(value));
}

void SpreadSheetFormulaResult::AddValue(String value) {
  AddTemporary(std::make_unique<SpreadSheetFormulaStringValueToken>(std::move(value)));
}

void SpreadSheetFormulaResult::AddDateTimeValue(double value) {
  if (!std::isfinite(value)) {
    SetError(FormulaError::ecNUM);
    return;
  }
  AddTemporary(std::make_unique<SpreadSheetFormulaDateTimeValueToken>(value));
}

void SpreadSheetFormulaResult::AddValue(const Variant& value) {
  double d;
  // Only these two types are tested for infinity and NaN; a variant of another type is pushed as
  // it is.
  if ((value.Type() == VariantType::Double || value.Type() == VariantType::Date) &&
      value.TryAsDouble(d) && !std::isfinite(d)) {
    SetError(FormulaError::ecNUM);
    return;
  }
  AddTemporary(std::make_unique<SpreadSheetFormulaVariantToken>(value));
}

// Moves the entries of the other result on top of this stack in their order, with their ownership
// flags. If the other result failed, just its error code is taken over and its tokens die with it.
void SpreadSheetFormulaResult::AddResultValue(std::unique_ptr<SpreadSheetFormulaResult> other) {
  if (!other) {
    SetError(FormulaError::ecValue);
    return;
  }
  if (other->Validate()) {
    for (const Entry& e : other->values_) {
      if (e.Owned) e.Token->SetOwner(owner_);
      values_.push_back(e);
    }
    // The owned tokens now belong to this stack. Without this the destructor of the other result
    // would delete them as well.
    other->values_.clear();
  } else {
    SetError(other->ErrorCode());
  }
}

// Reads the top just for its side effect: an error hidden in it, for instance behind a reference,
// reaches the error code now and not at a later read. Enumerations are left unread.
void SpreadSheetFormulaResult::CheckValue() {
  if (!Validate() || values_.empty()) return;
  const SpreadSheetFormulaToken* top = values_.back().Token;
  // A computed value (most results) gives itself without an error: nothing to resolve.
  if (typeid(*top) == typeid(SpreadSheetFormulaVariantToken) || top->IsEnumeration()) return;
  Value();
}

// Resets tokens, error and the circular mark but keeps the owner and the recorded cell reads;
// Reuse resets those too.
void SpreadSheetFormulaResult::Clear() {
  ClearValues();
  errorCode_ = FormulaError::ecNone;
  hasCircularReferences_ = false;
}

// Readies the same object for another formula. At most one owned variant token is kept aside in
// spareValue_ instead of being freed; if a spare is already held, all owned entries are freed.
void SpreadSheetFormulaResult::Reuse(SpreadSheetCustomFormula* owner) {
  for (const Entry& e : values_) {
    // The exact type is compared, so a derived token is never kept and the static_cast below is
    // valid.
    if (!spareValue_ && e.Owned && typeid(*e.Token) == typeid(SpreadSheetFormulaVariantToken)) {
      e.Token->SetOwner(nullptr);
      spareValue_.reset(static_cast<SpreadSheetFormulaVariantToken*>(e.Token));
      // spareValue_ owns the token from here on, so it must not reach FreeEntry.
      continue;
    }
    FreeEntry(e);
  }
  values_.clear();
  errorCode_ = FormulaError::ecNone;
  hasCircularReferences_ = false;
  owner_ = owner;
  cellReads_ = CellReads();
}

// The entries are swapped out first, so values_ is already empty while the tokens are being
// deleted. The error code is left as it was.
void SpreadSheetFormulaResult::ClearValues() {
  std::vector<Entry> values;
  values.swap(values_);
  for (const Entry& e : values) FreeEntry(e);
}

// The index counts from the bottom of the stack, and one outside the stack is ignored.
void SpreadSheetFormulaResult::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  const Entry e = values_[index];
  values_.erase(values_.begin() + index);
  FreeEntry(e);
}

// Takes the given token out of the stack, wherever it stands, searching from the top; if it was
// pushed twice only the upper entry goes. When owned comes back true the caller must delete the
// token, which no longer has an owner formula. A token that is not found gives null.
SpreadSheetFormulaToken* SpreadSheetFormulaResult::ExtractToken(SpreadSheetFormulaToken* token,
                                                                bool& owned) {
  owned = false;
  for (size_t i = values_.size(); i-- > 0;) {
    if (values_[i].Token != token) continue;
    owned = values_[i].Owned;
    values_.erase(values_.begin() + static_cast<ptrdiff_t>(i));
    if (owned) token->SetOwner(nullptr);
    return token;
  }
  return nullptr;
}

// Pops the top and passes its ownership on through the flag. A failed state gives null; an empty
// stack gives a new null token that the caller must delete, so a missing operand reads as a null
// value and not as an error.
SpreadSheetFormulaToken* SpreadSheetFormulaResult::ExtractValueToken(bool& owned) {
  owned = false;
  if (!Validate()) return nullptr;
  if (values_.empty()) {
    owned = true;
    return new SpreadSheetFormulaNullToken;
  }
  const Entry e = values_.back();
  values_.pop_back();
  owned = e.Owned;
  // An owned token keeps its owner formula while its value is read.
  return e.Token;
}

// Pops and reads in one step, so operands come back in reverse: after pushing 7 and then 2, the
// first call gives 2. Null is returned both for a failed state and for a null operand, so callers
// have to check the error code.
Variant SpreadSheetFormulaResult::ExtractValue(bool& canConvertStrToNumber) {
  canConvertStrToNumber = false;
  bool owned = false;
  SpreadSheetFormulaToken* token = ExtractValueToken(owned);
  if (!token) return Variant::Null();
  // Deletes an owned token on return, after its value has been read; a borrowed one is left alone.
  std::unique_ptr<SpreadSheetFormulaToken> holder(owned ? token : nullptr);
  canConvertStrToNumber = token->CanConvertStrToNumber();
  Variant value;
  FormulaError error = FormulaError::ecNone;
  token->GetValueRelatedWithCell(formula_result_detail::AnchorOf(owner_), value, error);
  if (error != FormulaError::ecNone) SetError(error);
  return value;
}

// ---- Arguments ------------------------------------------------------------------------

int32_t SpreadSheetFormulaResult::GetParamsCount(SpreadSheetFormulaToken* params) {
  if (!params) return 0;
  // params is the first argument of a call. Its parent knows the number of arguments; a chain
  // without a parent is counted by its siblings.
  return params->Parent() ? params->Parent()->ChildCount() : params->SiblingCount();
}

// Walks the sibling links, so the cost grows with the index. Past the last argument it gives null;
// an index of zero or below gives params itself.
SpreadSheetFormulaToken* SpreadSheetFormulaResult::GetParam(SpreadSheetFormulaToken* params,
                                                            int32_t index) {
  SpreadSheetFormulaToken* t = params;
  while (t && index-- > 0) t = t->Next();
  return t;
}

// False means either a value that is not null or a failed extraction; the error code tells them
// apart. An absent argument counts as null as long as the call has at least one.
bool SpreadSheetFormulaResult::ParameterIsNull(Variant& value, SpreadSheetFormulaToken* params,
                                               int32_t index) {
  return ExtractParameter(value, params, index) && value.IsNull();
}

// Has the owner evaluate the argument in a result of its own, so this stack is not disturbed, and
// copies back the value or the error. The typed extractors below build on it. No arguments at all
// is ecNA, and true means that this result is still free of errors.
bool SpreadSheetFormulaResult::ExtractParameter(Variant& value, bool& canConvertStrToNumber,
                                                int32_t index, SpreadSheetFormulaToken* params) {
  value = Variant::Null();
  canConvertStrToNumber = false;
  if (!Validate()) return false;
  const int32_t count = GetParamsCount(params);
  if (count == 0) {
    SetError(FormulaError::ecNA);
    return false;
  }
  // An argument that was not given is no error: value stays Null, and the callers that take
  // defaults replace it.
  if (index < 0 || index >= count) return true;
  SpreadSheetFormulaToken* param = GetParam(params, index);
  if (!owner_) {
    SetError(FormulaError::ecValue);
    return false;
  }
  std::unique_ptr<SpreadSheetFormulaResult> result = owner_->EvaluateChain(param->FirstChild());
  if (result->Validate()) {
    value = result->Value();
    // Copied after Value(), which can itself set an error on a result that was valid a line
    // earlier.
    SetError(result->ErrorCode());
    // The flag comes from the first token of the argument's chain, not from the computed value.
    if (param->FirstChild()) canConvertStrToNumber = param->FirstChild()->CanConvertStrToNumber();
  } else {
    SetError(result->ErrorCode());
  }
  return Validate();
}

bool SpreadSheetFormulaResult::ExtractParameter(Variant& value, SpreadSheetFormulaToken* params,
                                                int32_t index) {
  bool canConvert;
  return ExtractParameter(value, canConvert, index, params);
}

bool SpreadSheetFormulaResult::ExtractParameterDef(Variant& value, const Variant& defaultIfNull,
                                                   int32_t index, SpreadSheetFormulaToken* params) {
  if (!ExtractParameter(value, params, index)) return false;
  if (value.IsNull()) value = defaultIfNull;
  return true;
}

bool SpreadSheetFormulaResult::ExtractParameterDef(Variant& value, const Variant& defaultIfAbsent,
                                                   int32_t index, SpreadSheetFormulaToken* params,
                                                   const Variant& defaultIfNull) {
  if (!Validate()) return false;
  // Tells an argument that was left out from one that is present but null. With two defaults, f(1)
  // takes defaultIfAbsent for index 1 and f(1,) takes defaultIfNull if the empty argument
  // evaluates to null.
  if (index >= GetParamsCount(params)) {
    value = defaultIfAbsent;
    return true;
  }
  return ExtractParameterDef(value, defaultIfNull, index, params);
}

bool SpreadSheetFormulaResult::ExtractNumericParameter(Variant& value,
                                                       SpreadSheetFormulaToken* params,
                                                       int32_t index) {
  bool canConvert;
  if (!ExtractParameter(value, canConvert, index, params)) return false;
  const Variant original = value;
  if (ConvertToNumeric(value, canConvert, false)) return true;
  double date;
  // Second chance for text that did not convert, including text refused because canConvert is
  // false. The value becomes a date variant here, not a serial number.
  if (original.Type() == VariantType::String &&
      formula_result_detail::TryDateText(original.AsString(), FormatSettings(), date)) {
    // The failed conversion has just recorded ecValue; unless it is reset, the Validate() below
    // would report failure for a date that was read.
    SetError(FormulaError::ecNone);
    value = Variant::FromDate(date);
  }
  return Validate();
}

// Booleans give ecValue here, and there is no second attempt to read the text as a date.
bool SpreadSheetFormulaResult::ExtractNumericParameterWithoutBoolean(
    Variant& value, SpreadSheetFormulaToken* params, int32_t index) {
  bool canConvert;
  if (!ExtractParameter(value, canConvert, index, params)) return false;
  return ConvertToNumeric(value, canConvert, true);
}

bool SpreadSheetFormulaResult::ExtractNumericParameterDef(Variant& value,
                                                          const Variant& defaultIfAbsent,
                                                          int32_t index,
                                                          SpreadSheetFormulaToken* params,
                                                          const Variant& defaultIfNull) {
  if (!Validate()) return false;
  if (index >= GetParamsCount(params)) {
    value = defaultIfAbsent;
    return true;
  }
  bool canConvert;
  if (!ExtractParameter(value, canConvert, index, params)) return false;
  // Must come before ConvertToNumeric, which turns null into 0 and would hide the default. The
  // default itself is handed back unconverted.
  if (value.IsNull()) {
    value = defaultIfNull;
    return true;
  }
  return ConvertToNumeric(value, canConvert, false);
}

// One default serves both an absent and a null argument; otherwise it works as
// ExtractNumericParameterDef, but refuses booleans.
bool SpreadSheetFormulaResult::ExtractNumericParameterDefWithoutBoolean(
    Variant& value, const Variant& defaultValue, int32_t index, SpreadSheetFormulaToken* params) {
  if (!Validate()) return false;
  if (index >= GetParamsCount(params)) {
    value = defaultValue;
    return true;
  }
  bool canConvert;
  if (!ExtractParameter(value, canConvert, index, params)) return false;
  if (value.IsNull()) {
    value = defaultValue;
    return true;
  }
  return ConvertToNumeric(value, canConvert, true);
}

// A failed extraction gives an empty string, which an argument may also give; the error code tells
// the two apart.
String SpreadSheetFormulaResult::ExtractStringParameter(SpreadSheetFormulaToken* params,
                                                        int32_t index) {
  Variant value;
  if (!ExtractParameter(value, params, index)) return String();
  return FormulaValueToText(value, FormatSettings().DecimalSeparator());
}

bool SpreadSheetFormulaResult::ExtractDateTimeParameterCore(Variant& value,
                                                            SpreadSheetFormulaToken* params,
                                                            int32_t index, bool withoutBoolean) {
  bool canConvert;
  if (!ExtractParameter(value, canConvert, index, params)) return false;
  return ConvertToDateTime(value, canConvert, withoutBoolean);
}

// Tries the value as a serial number first and then, for strings, as a date text. Failure always
// leaves an error code: ecNUM for a negative serial, ecValue for the rest.
bool SpreadSheetFormulaResult::ConvertToDateTime(Variant& value, bool canConvert,
                                                 bool withoutBoolean) {
  const Variant original = value;
  const bool is1904 = FormatSettings().DateTimeSystem == SpreadSheetDateTimeSystem::dts1904;
  if (ConvertToNumeric(value, canConvert, withoutBoolean)) {
    double serial = 0;
    value.TryAsDouble(serial);
    if (serial < 0) {
      SetError(FormulaError::ecNUM);
      return false;
    }
    // Undoes the shift of DateToSerial for the 1904 system: serial 38 becomes date 1500 again.
    value = Variant::FromDate(is1904 ? serial + 1462 : serial);
    return true;
  }
  double date;
  // In the 1904 system a date text before 1462 would have a negative serial, so it is refused.
  if (original.Type() == VariantType::String &&
      formula_result_detail::TryDateText(original.AsString(), FormatSettings(), date) &&
      (!is1904 || date >= 1462)) {
    SetError(FormulaError::ecNone);
    // Early dates move down by one as in DateToSerial, so 60 gives 59 and 61 stays 61. In the 1904
    // system the date is already in the form that the numeric path produces.
    value = Variant::FromDate(!is1904 && date <= 60 ? date - 1 : date);
    return true;
  }
  SetError(FormulaError::ecValue);
  return false;
}

bool SpreadSheetFormulaResult::ExtractDateTimeParameter(Variant& value,
                                                        SpreadSheetFormulaToken* params,
                                                        int32_t index) {
  return ExtractDateTimeParameterCore(value, params, index, false);
}

bool SpreadSheetFormulaResult::ExtractDateTimeParameterWithoutBoolean(
    Variant& value, SpreadSheetFormulaToken* params, int32_t index) {
  return ExtractDateTimeParameterCore(value, params, index, true);
}

bool SpreadSheetFormulaResult::ExtractDateTimeOnlyParameter(Variant& value,
                                                            SpreadSheetFormulaToken* params,
                                                            int32_t index) {
  if (!ExtractParameter(value, params, index)) return false;
  double number, date;
  // Accepts date texts only. A text that reads as a plain number, such as "45", is refused before
  // the date readers see it, and a value that is not a string ends in ecValue.
  if (value.Type() == VariantType::String &&
      !core::TryStrToFloat(value.AsString(), number, platform::text::UserDecimalSeparator()) &&
      formula_result_detail::TryDateText(value.AsString(), FormatSettings(), date)) {
    value = Variant::FromDate(date);
    return true;
  }
  SetError(FormulaError::ecValue);
  return false;
}

// Evaluates the chain only to learn its error code; the error state of this result is not touched.
FormulaError SpreadSheetFormulaResult::ExtractErrorCode(SpreadSheetFormulaToken* chain) {
  if (!owner_) return FormulaError::ecValue;
  return owner_->EvaluateChain(chain)->ErrorCode();
}

bool SpreadSheetFormulaResult::ExtractCondition(SpreadSheetFormulaToken* params, int32_t maxCount,
                                                SpreadSheetFormulaOperation& operation,
                                                Variant& conditionValue, int32_t index) {
  conditionValue = Variant::Null();
  if (!Validate()) return false;
  const int32_t count = GetParamsCount(params);
  SpreadSheetFormulaToken* param = index < count ? GetParam(params, index) : nullptr;
  // A maxCount of zero or less means no upper limit on the number of arguments.
  if (!param || (maxCount > 0 && maxCount < count) || !param->FirstChild() || !owner_) {
    SetError(FormulaError::ecValue);
    return false;
  }
  // Set before the evaluation, so operation is defined even if that fails; the earlier exits leave
  // it untouched.
  operation = SpreadSheetFormulaOperation::opEQ;
  std::unique_ptr<SpreadSheetFormulaResult> result = owner_->EvaluateChain(param->FirstChild());
  // Read before Validate() is asked, since an error may only show up when the value is read.
  Variant value = result->Value();
  if (!result->Validate()) {
    SetError(result->ErrorCode());
    return false;
  }
  // A criterion that is empty or null is compared as the number 0, not as empty text.
  if (IsEmptyOrNullVariant(value)) value = Variant(int32_t{0});
  ParseCriterion(FormulaValueToText(value, FormatSettings().DecimalSeparator()), FormatSettings(),
                 conditionValue, operation);
  return true;
}

// The error goes both to the caller and into this result. The range is dereferenced, so it must
// not be null.
std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaResult::ExtractColumnFromRange(
    SpreadSheetFormulaToken* range, int32_t index, FormulaError& error) {
  std::unique_ptr<SpreadSheetVector> vector = range->ExtractColumn(index, error);
  if (error != FormulaError::ecNone) SetError(error);
  return vector;
}

// The counterpart of ExtractColumnFromRange for rows, with the same handling of errors.
std::unique_ptr<SpreadSheetVector> SpreadSheetFormulaResult::ExtractRowFromRange(
    SpreadSheetFormulaToken* range, int32_t index, FormulaError& error) {
  std::unique_ptr<SpreadSheetVector> vector = range->ExtractRow(index, error);
  if (error != FormulaError::ecNone) SetError(error);
  return vector;
}

// Feeds each value of one argument to the callback. A lone enumeration is walked directly;
// anything else is evaluated first and the tokens left on its stack are walked from the bottom up.
// The return value tells whether this result is still free of errors, not whether the callback
// went through to the end.
bool SpreadSheetFormulaResult::ForEach(SpreadSheetFormulaToken* param,
                                       const SpreadSheetForEachCallBack& callback,
                                       SpreadSheetForEachData* data) {
  if (!Validate() || !param) return false;
  SpreadSheetFormulaToken* first = param->FirstChild();
  if (first && !first->Next() && first->IsEnumeration()) {
    first->ForEachValue(callback, data, errorCode_);
    return Validate();
  }
  if (!owner_) {
    SetError(FormulaError::ecValue);
    return false;
  }
  std::unique_ptr<SpreadSheetFormulaResult> result = owner_->EvaluateChain(first);
  if (result->Count() == 1 && result->Item(0)->IsEnumeration()) {
    // The callback is called once with an empty value and ecNull. Its local error is not copied
    // back, so in this branch ecNull does not become the error of this result.
    if (result->ErrorCode() == FormulaError::ecNull) {
      FormulaError local = FormulaError::ecNull;
      Variant empty;
      callback(empty, false, local, data, nullptr);
    } else {
      result->Item(0)->ForEachValue(callback, data, errorCode_);
    }
    return Validate();
  }
  if (!result->Validate()) {
    const FormulaError code = result->ErrorCode();
    // Turns the failure into one error value, so the callback gets to see it like any other value.
    // ClearValues keeps the error code, which the loop below still reads.
    result->ClearValues();
    result->AddTemporary(std::make_unique<SpreadSheetFormulaErrorValueToken>(code));
  }
  for (int32_t i = 0; i < result->Count(); ++i) {
    // Each item starts with the error of the evaluated result, but what local holds after the call
    // decides whether an error is recorded here.
    FormulaError local = result->ErrorCode();
    const bool goOn = result->Item(i)->ForEachValue(callback, data, local);
    if (local != FormulaError::ecNone) SetError(local);
    if (!goOn) break;
  }
  return Validate();
}

// Converts the value in place; every failing path leaves it unchanged, so callers can still try
// the original text as a date. Empty and null become 0, and true and false become 1 and 0 unless
// withoutBoolean is set. An error that was already recorded still makes the call return false.
bool SpreadSheetFormulaResult::ConvertToNumeric(Variant& value, bool canConvertText,
                                                bool withoutBoolean) {
  switch (value.Type()) {
    case VariantType::Empty:
    case VariantType::Null:
      value = Variant(int32_t{0});
      return Validate();
    case VariantType::Boolean:
      if (withoutBoolean) {
        SetError(FormulaError::ecValue);
        return false;
      }
      value = Variant(int32_t{value.AsBoolean() ? 1 : 0});
      return Validate();
    case VariantType::String:
    case VariantType::ByteString:
      break;
    default:
      if (value.IsNumeric()) return Validate();
      SetError(FormulaError::ecValue);
      return false;
  }
  if (!canConvertText) {
    SetError(FormulaError::ecValue);
    return false;
  }
  const String text =
      value.Type() == VariantType::String ? value.AsString() : core::VariantToText(value);
  const SpreadSheetFormatSettings& settings = FormatSettings();
  double number;
  // Numbers are tried before dates, so a text that could be either becomes a number.
  if (core::TryStrToFloat(text, number, platform::text::UserDecimalSeparator()) ||
      formula_result_detail::TryGroupedOrCurrencyText(text, settings, number)) {
    value = Variant(number);
    return Validate();
  }
  double date;
  if (TryTextToDateTime(text, date, settings) ||
      formula_result_detail::TryTwoPartDate(text, settings, date)) {
    // The result is a plain number in the date system of the settings, not a date variant: date
    // 1500 gives 38 in the 1904 system.
    value = Variant(formula_result_detail::DateToSerial(date, settings.DateTimeSystem));
    return Validate();
  }
  SetError(FormulaError::ecValue);
  return false;
}

// ---- Helpers ----------------------------------------------------------------------------

bool TryUserDateText(StringView text, double& date) {
  return formula_result_detail::TryPlatformDate(text, date);
}

// Runs the tokens in chain order on one shared stack, so each works on what the earlier ones left
// there, and stops at the first error.
void CalculateChain(SpreadSheetFormulaToken* first, SpreadSheetFormulaResult& result,
                    bool nullToZero) {
  for (auto* t = first; t && result.Validate(); t = t->Next()) t->Calculate(result);
  if (!nullToZero || !result.Validate() || result.Count() == 0) return;
  if (auto* top = dynamic_cast<SpreadSheetFormulaVariantToken*>(result.LastItem()))
    if (result.IsOwned(result.Count() - 1)) top->ConvertNullValueToZero();
}

// A reference token is accepted as it is, without being calculated; otherwise the chain is run and
// token is replaced by the top of the stack. That token may be owned by result, so result must
// live as long as token is used. The replacement happens even when the answer is false.
bool TryGetReferenceToken(SpreadSheetFormulaToken*& token, SpreadSheetFormulaResult& result) {
  if (!token) return false;
  if (!dynamic_cast<SpreadSheetFormulaReferenceToken*>(token)) {
    CalculateChain(token, result, false);
    if (result.Count() > 0) token = result.LastItem();
  }
  return dynamic_cast<SpreadSheetFormulaReferenceToken*>(token) != nullptr;
}

}  // namespace qv::sheet
