// Numeric, scientific and fraction number formats: digits laid into placeholders.
#include "spreadsheet/values/number_formats.h"

#include <cmath>

#include "spreadsheet/values/decimal_digits.h"

namespace qv::sheet {

namespace numeric_number_formats_detail {

// Numbers become text by being loaded into a DigitBuffer, scaled and rounded there, and then laid
// into the section's elements. The integer part is written right to left by inserting at one fixed
// position, the decimals left to right by appending. The scientific format runs this twice, for
// mantissa and exponent, and the fraction formats use it for whole part and numerator after
// Approximate has chosen a denominator. In the Format methods the minus sign goes in last, at the
// remembered start, so that positions taken earlier stay valid. The BuildCode methods walk the
// same elements and indices to write the format code back. Types that fail this test, which counts
// dates as numbers, get the General text.
bool IsNumeric(SpreadSheetCellDataType type) {
  return type == SpreadSheetCellDataType::cdtCurrency ||
         type == SpreadSheetCellDataType::cdtFloat ||
         type == SpreadSheetCellDataType::cdtDateTime ||
         type == SpreadSheetCellDataType::cdtInteger;
}

// Writes an element's empty form at `position`, keeping what it says about the result.
void InsertEmpty(const NumberFormatElement& element, size_t position, NumberFormatResult& result,
                 const SpreadSheetCustomFormatSettings& settings) {
  // The element writes into a separate piece because its text may have to land in the middle of
  // the result. Color and IsText are handed in first and copied back after, so an element that
  // leaves them alone does not reset them.
  NumberFormatResult piece;
  piece.Color = result.Color;
  piece.IsText = result.IsText;
  element.FormatEmpty(settings, piece);
  result.Insert(position, piece.Text);
  // FillAt counts from the start of the piece, so it is shifted by the insert position; a negative
  // one means the element set no fill.
  if (piece.FillAt >= 0)
    result.SetFill(position + static_cast<size_t>(piece.FillAt), piece.FillChar);
  result.Color = piece.Color;
  result.IsText = piece.IsText;
  // An error is kept once raised: a later element without one does not clear it.
  result.IsError = result.IsError || piece.IsError;
}

void AppendEmpty(const NumberFormatElement& element, NumberFormatResult& result,
                 const SpreadSheetCustomFormatSettings& settings) {
  InsertEmpty(element, result.Length(), result, settings);
}

// The value passes through a double, so it is exact up to 2^53. Exponents stay far below that;
// very large numerators may not.
DigitBuffer LoadInteger(int64_t value) {
  DigitBuffer b;
  b.Load(static_cast<double>(value));
  return b;
}

// Rounds halves to the even neighbour under the default floating-point rounding mode: 2.5 gives 2,
// 3.5 gives 4. NaN gives 0, and values near or beyond the int64_t range are clamped first, because
// casting a double that does not fit is undefined.
int64_t RoundHalfEven(double x) {
  if (!(x == x)) return 0;
  if (x >= 9.2e18) return INT64_MAX;
  if (x <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(x));
}

}  // namespace numeric_number_formats_detail

// The base constructor takes the elements into list_, and the indices given here are positions in
// that list. The power is 10^(3 * displayFactor): 1 for no scaling, 1000000 for a factor of 2.
SimpleNumericNumberFormat::SimpleNumericNumberFormat(NumberFormatElementList& elements,
                                                     bool isNegativePart, bool grouping,
                                                     int decimalSeparatorIndex, int displayFactor,
                                                     int decimalCount, int integerCount,
                                                     int percentCount)
    : SimpleNumberFormat(elements),
      decimalCount_(decimalCount),
      decimalSeparatorIndex_(decimalSeparatorIndex),
      displayFactor_(displayFactor),
      displayFactorPower_(std::pow(10.0, 3.0 * displayFactor)),
      grouping_(grouping),
      integerCount_(integerCount),
      isNegativePart_(isNegativePart),
      percentCount_(percentCount) {}

// Both bounds are inclusive, so a range with last below first, such as 0 to -1, writes nothing.
// Callers rely on this when a part has no elements.
void SimpleNumericNumberFormat::WriteEmpty(int first, int last, NumberFormatResult& result,
                                           const SpreadSheetCustomFormatSettings& settings) const {
  for (int i = first; i <= last; ++i)
    numeric_number_formats_detail::AppendEmpty(*list_[static_cast<size_t>(i)], result, settings);
}

// Literals between placeholders keep their place counted from the right: 5551234 in "000-0000"
// gives 555-1234. With grouping, 1234567 in "#,##0" first fills the four placeholders as 4,567,
// and the remaining digits then go in front to make 1,234,567.
void SimpleNumericNumberFormat::WriteIntegerPart(
    const DigitBuffer& digits, int first, int last, int placeholders, bool grouping, size_t start,
    NumberFormatResult& result, const SpreadSheetCustomFormatSettings& settings) const {
  const char16_t separator = settings.Data.ThousandSeparator;
  int next = digits.Point - 1;  // the digit that goes next, right to left
  int placed = 0;
  const auto place = [&](int digit) {
    char16_t text[2] = {static_cast<char16_t>(u'0' + digit), separator};
    // The separator is inserted together with the digit on its left, and only once a further digit
    // exists, so a number never starts with one: 123 stays 123, while the 4 of 4567 goes in as
    // "4,".
    const bool separate = grouping && placed > 0 && placed % 3 == 0;
    result.Insert(start, StringView(text, separate ? 2 : 1));
    ++placed;
  };
  int e = last;
  int filled = 0;
  // Stops at the last placeholder filled, not at the first element, so that literals further left
  // are still unwritten when surplus digits are placed.
  while (e >= first && next >= 0 && filled < placeholders) {
    const NumberFormatElement& element = *list_[static_cast<size_t>(e)];
    if (element.IsDigit()) {
      place(digits.Digit(next--));
      ++filled;
    } else {
      numeric_number_formats_detail::InsertEmpty(element, start, result, settings);
    }
    --e;
  }
  // Digits beyond the placeholders are written in full, next to the leftmost one: 1234 in "0"
  // shows 1234. A section with neither integer placeholders nor a separator element, such as one
  // of literals alone, shows no digits.
  if (next >= 0 && (placeholders > 0 || decimalSeparatorIndex_ >= 0))
    while (next >= 0) place(digits.Digit(next--));
  // What is left here is either literals before the number or placeholders the number was too
  // short for; both get their empty form.
  for (; e >= first; --e)
    numeric_number_formats_detail::InsertEmpty(*list_[static_cast<size_t>(e)], start, result,
                                               settings);
}

// The first decimal is the digit at index Point. Placeholders past the buffer's Length get their
// empty form, so Length decides how many decimals appear as digits; the scientific format sets it
// for that purpose.
void SimpleNumericNumberFormat::WriteDecimalPart(
    const DigitBuffer& digits, int first, int last, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  int next = digits.Point;
  for (int e = first; e <= last; ++e) {
    const NumberFormatElement& element = *list_[static_cast<size_t>(e)];
    if (element.IsDigit() && next < digits.Length)
      result.Append(static_cast<char16_t>(u'0' + digits.Digit(next++)));
    else
      numeric_number_formats_detail::AppendEmpty(element, result, settings);
  }
}

void SimpleNumericNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                       NumberFormatResult& result,
                                       const SpreadSheetCustomFormatSettings& settings) const {
  if (!numeric_number_formats_detail::IsNumeric(type)) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  const int last = static_cast<int>(list_.Count()) - 1;
  double x = VariantToDouble(value);
  // Values this close to zero skip the digit buffer: the whole section, its separator element
  // included, is written in empty form and without a sign. The test is made before any scaling.
  if (std::fabs(x) <= 1e-16) {
    WriteEmpty(0, last, result, settings);
    result.IsText = DefaultBoolean::bFalse;
    return;
  }
  if (percentCount_ > 0) x *= 100;
  // Scaling comes before rounding, so the decimals are those of the scaled number: 1234567 with a
  // display factor of 2 becomes 1.234567 and shows 1.2 with one decimal.
  if (displayFactorPower_ > 1) x /= displayFactorPower_;
  DigitBuffer digits;
  digits.Load(x);
  digits.Round(decimalCount_);
  const size_t start = result.Length();
  if (decimalSeparatorIndex_ < 0) {
    WriteIntegerPart(digits, 0, last, integerCount_, grouping_, start, result, settings);
  } else {
    WriteIntegerPart(digits, 0, decimalSeparatorIndex_ - 1, integerCount_, grouping_, start, result,
                     settings);
    // The separator has its own element in the list, but both ranges leave it out and the
    // settings' character is written instead. It appears even when no decimal placeholder follows.
    result.Append(settings.Data.DecimalSeparator);
    WriteDecimalPart(digits, decimalSeparatorIndex_ + 1, last, result, settings);
  }
  // Inserted at the start of the section, so the sign stands before leading literals as well. A
  // section for negative numbers gets none.
  if (digits.Negative && !isNegativePart_) result.Insert(start, u"-");
  // Set after the elements, since InsertEmpty copies their IsText into the result.
  result.IsText = DefaultBoolean::bFalse;
}

// For "#,##0,," there are four integer placeholders: after the first, three remain to its right,
// so a separator follows it; after the last, the display factor of 2 adds two more.
void SimpleNumericNumberFormat::BuildNumericCode(NumberFormatCodeAbstractBuilder& builder, int end,
                                                 int displayFactor) const {
  // The digit placeholders are counted beforehand so that the second loop can recognise the last
  // one, after which the scaling separators belong, even if literals follow it.
  int digitsTotal = 0;
  for (int i = 0; i < end; ++i)
    if (list_[static_cast<size_t>(i)]->IsDigit()) ++digitsTotal;
  int digitsWritten = 0;
  int integersWritten = 0;
  for (int i = 0; i < end; ++i) {
    const NumberFormatElement& element = *list_[static_cast<size_t>(i)];
    element.BuildCode(builder);
    if (!element.IsDigit()) continue;
    ++digitsWritten;
    if (integersWritten < integerCount_) {
      ++integersWritten;
      const int right = integerCount_ - integersWritten;
      if (grouping_ && right > 0 && right % 3 == 0)
        builder.AppendDesignator(NumberFormatDesignator::nfdThousandsSeparator);
    }
    if (digitsWritten == digitsTotal)
      for (int k = 0; k < displayFactor; ++k)
        builder.AppendDesignator(NumberFormatDesignator::nfdThousandsSeparator);
  }
}

void SimpleNumericNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  BuildNumericCode(builder, static_cast<int>(list_.Count()), displayFactor_);
}

// ---- Scientific ------------------------------------------------------------------------

NumericNumberFormatExponent::NumericNumberFormatExponent(NumberFormatElementList& elements,
                                                         bool isNegativePart, bool grouping,
                                                         bool explicitSign, int expCount,
                                                         int expIndex, int decimalSeparatorIndex,
                                                         int decimalCount, int integerCount)
    : SimpleNumericNumberFormat(elements, isNegativePart, grouping, decimalSeparatorIndex, 0,
                                decimalCount, integerCount, 0),
      explicitSign_(explicitSign),
      expCount_(expCount),
      expIndex_(expIndex) {}

void NumericNumberFormatExponent::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings& settings) const {
  if (!numeric_number_formats_detail::IsNumeric(type)) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  const double v = VariantToDouble(value);
  DigitBuffer digits;
  // The mantissa is laid out unsigned; the sign is taken from v at the end.
  digits.Load(std::fabs(v));
  // The exponent is a multiple of the integer places ("##0.0E+0" is engineering notation:
  // 12345.6789 shows 12.3E+3), so the mantissa has from one digit to as many as there are
  // places; without integer places it is below one.
  const int places = integerCount_;
  // Zero has no leading digit to measure, so its exponent stays 0.
  int exponent = 0;
  if (!digits.IsZero()) {
    // The power of ten of the first significant digit: 4 for 12345.6789, -3 for 0.00123.
    const int leading =
        digits.Point >= 1 ? digits.Point - 1 : digits.Point - digits.FirstNonZero() - 1;
    if (places <= 0) {
      exponent = leading + 1;
    } else {
      // Rounds down to a multiple of places. Integer division truncates towards zero, so negative
      // powers need the added places - 1: with three places, 0.000123 has leading -4, giving -((4
      // + 2) / 3) * 3 = -6 and a mantissa of 123.
      exponent =
          leading >= 0 ? leading / places * places : -((-leading + places - 1) / places) * places;
    }
  }
  // Moving the point divides by the power of ten without touching the digits. It must precede
  // Round, which counts decimals from the point.
  digits.Point -= exponent;
  digits.Round(decimalCount_);
  // A mantissa that rounds up to one more digit than the places hold (9.999 as 10.00)
  // moves to the next exponent: 1.00E+01.
  const int step = places <= 0 ? 1 : places;
  // With three places, 999.96 to one decimal becomes 1000.0 with four integer digits; the point
  // moves back by three and the exponent rises by 3, giving 1.0E+3.
  if (digits.Point > std::max(places, 0)) {
    digits.Point -= step;
    exponent += step;
  }
  // Makes WriteDecimalPart find exactly decimalCount_ digits after the point, so the decimal
  // placeholders are filled with digits and not with their empty form.
  digits.Length = decimalCount_ + digits.Point;

  const size_t start = result.Length();
  const int mantissaLast = expIndex_ - 1;
  if (decimalSeparatorIndex_ >= 0 && decimalSeparatorIndex_ < expIndex_) {
    WriteIntegerPart(digits, 0, decimalSeparatorIndex_ - 1, integerCount_, grouping_, start, result,
                     settings);
    result.Append(settings.Data.DecimalSeparator);
    WriteDecimalPart(digits, decimalSeparatorIndex_ + 1, mantissaLast, result, settings);
  } else {
    WriteIntegerPart(digits, 0, mantissaLast, integerCount_, grouping_, start, result, settings);
  }
  // The element at expIndex_ stands for the E and its sign. It is skipped by the mantissa and
  // exponent ranges and written here by hand.
  result.Append(u'E');
  // A negative exponent shows its minus in both forms; explicitSign_ decides only whether a plus
  // is written for the others.
  if (exponent < 0)
    result.Append(u'-');
  else if (explicitSign_)
    result.Append(u'+');
  const DigitBuffer magnitude =
      numeric_number_formats_detail::LoadInteger(exponent < 0 ? -exponent : exponent);
  // The range runs to the end of the list, so literals after the exponent are written here too.
  // Surplus exponent digits are kept: 100 in "E+00" shows E+100.
  WriteIntegerPart(magnitude, expIndex_ + 1, static_cast<int>(list_.Count()) - 1, expCount_, false,
                   result.Length(), result, settings);
  if (v < 0 && !isNegativePart_) result.Insert(start, u"-");
  result.IsText = DefaultBoolean::bFalse;
}

void NumericNumberFormatExponent::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  BuildNumericCode(builder, expIndex_, 0);
  builder.Append(explicitSign_ ? u"E+" : u"E-");
  for (size_t i = static_cast<size_t>(expIndex_) + 1; i < list_.Count(); ++i)
    list_[i]->BuildCode(builder);
}

// ---- Fractions ---------------------------------------------------------------------------

NumericFractionNumberFormat::NumericFractionNumberFormat(
    NumberFormatElementList& elements, bool isNegativePart, bool grouping, int divisorCount,
    int dividendCount, int divisorIndex, int fractionSeparatorIndex, int preFractionIndex,
    int integerCount, int percentCount)
    : SimpleNumericNumberFormat(elements, isNegativePart, grouping, preFractionIndex, 0,
                                fractionSeparatorIndex, integerCount, percentCount),
      dividendCount_(dividendCount),
      divisorCount_(divisorCount),
      divisorIndex_(divisorIndex) {}

// With one placeholder, 0.3 first runs down 1/2, 1/3 and keeps 1/3 as the upper bound, then runs
// up 1/4, 2/7 and keeps 2/7 as the lower. The next mediant would have denominator 10, so 2/7 is
// the result.
void NumericFractionNumberFormat::Approximate(double x, int64_t& denominator,
                                              int64_t& numerator) const {
  const double whole = std::floor(x);
  const int64_t w = numeric_number_formats_detail::RoundHalfEven(whole);
  const double f = x - whole;
  // The negated comparison also catches NaN, including the one that infinity minus infinity gives.
  if (!(f >= 0.0000001)) {  // whole, or not a finite number
    denominator = 1;
    numerator = w;
    return;
  }
  struct Fraction {
    int64_t Num;
    int64_t Den;
  };
  // Starts from the nearer of 0 and 1, which is the answer if no mediant comes closer.
  Fraction best = f < 1 - f ? Fraction{0, 1} : Fraction{1, 1};
  double bestError = f < 1 - f ? f : 1 - f;
  // Denominators must stay below the limit: one placeholder allows up to 9, two up to 99. The cap
  // of seven keeps the limit at ten million for wider sections.
  int64_t limit = 1;
  for (int i = 0; i < std::min(divisorCount_, 7); ++i) limit *= 10;
  // Stern-Brocot descent by mediants below the limit. A run of steps to the same side
  // moves monotonically towards f, so its last step is its best: runs are taken at once.
  Fraction lower{0, 1}, upper{1, 1};
  const auto consider = [&](const Fraction& m) {
    const double error = std::fabs(f - static_cast<double>(m.Num) / static_cast<double>(m.Den));
    // Denominators grow during the descent, so the strict comparison keeps the smaller one when
    // two errors are equal.
    if (error < bestError) {
      bestError = error;
      best = m;
    }
  };
  const auto belowOrAt = [f](int64_t num, int64_t den) {
    return static_cast<double>(num) <= f * static_cast<double>(den);
  };
  while (lower.Den + upper.Den < limit) {
    const Fraction first{lower.Num + upper.Num, lower.Den + upper.Den};
    const bool toLower = belowOrAt(first.Num, first.Den);
    // Steps of the run: lower + k*upper (or k*lower + upper), k = 1, 2, ...
    const Fraction& fixed = toLower ? lower : upper;
    const Fraction& step = toLower ? upper : lower;
    // At least 1, because the loop condition has already established that the first mediant fits.
    int64_t maxK = (limit - 1 - fixed.Den) / step.Den;  // keeps the denominator below the limit
    const auto stays = [&](int64_t k) {
      return belowOrAt(fixed.Num + k * step.Num, fixed.Den + k * step.Den) == toLower;
    };
    // The largest k whose mediant stays on this side, found by doubling and bisection.
    int64_t good = 1, bad = maxK + 1;
    for (int64_t probe = 2; probe <= maxK && stays(probe); probe *= 2) good = probe;
    if (good * 2 <= maxK) bad = std::min(bad, good * 2);
    while (bad - good > 1) {
      const int64_t mid = good + (bad - good) / 2;
      if (stays(mid))
        good = mid;
      else
        bad = mid;
    }
    // Copied into m before lower or upper is assigned, as fixed and step are references to those
    // two.
    const Fraction m{fixed.Num + good * step.Num, fixed.Den + good * step.Den};
    consider(m);
    if (toLower)
      lower = m;
    else
      upper = m;
  }
  // The whole part is folded into the numerator: 2.5 has w = 2 and best 1/2, giving 2 * 2 + 1 = 5
  // over 2. Format passes the bare fraction when the section has integer placeholders, and w is
  // then 0.
  denominator = best.Den;
  // Numbers too large for the numerator saturate it.
  if (__builtin_mul_overflow(w, best.Den, &numerator) ||
      __builtin_add_overflow(numerator, best.Num, &numerator))
    numerator = w < 0 ? INT64_MIN : INT64_MAX;
}

// Writes the digits from the left, so surplus placeholders end up on the right in empty form. For
// 12, p starts at 100; the first placeholder takes 12 / 10 = 1 and leaves 2, the second takes 2 /
// 1 = 2.
void NumericFractionNumberFormat::FormatDivisor(
    int64_t denominator, int endIndex, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  int64_t p = 1;
  for (int64_t d = denominator; d > 0; d /= 10) p *= 10;
  int64_t rest = denominator;
  for (int e = decimalCount_; e < endIndex; ++e) {
    const NumberFormatElement& element = *list_[static_cast<size_t>(e)];
    if (p > 1 && element.IsDigit()) {
      p /= 10;
      result.Append(static_cast<char16_t>(u'0' + rest / p));
      rest %= p;
    } else {
      numeric_number_formats_detail::AppendEmpty(element, result, settings);
    }
  }
}

// With integer placeholders the number is split, so 2.5 in "# ?/?" shows a whole 2 and 1/2;
// without them the fraction is improper, 5/2. The "/" has no element: the numerator ends just
// before decimalCount_ and the denominator's elements begin at it.
void NumericFractionNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings& settings) const {
  using numeric_number_formats_detail::InsertEmpty;
  if (!numeric_number_formats_detail::IsNumeric(type)) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  const double v = VariantToDouble(value);
  const size_t start = result.Length();
  double x = std::fabs(v);
  for (int i = 0; i < percentCount_; ++i) x *= 100;
  const double whole = std::floor(x);
  const int preFraction = decimalSeparatorIndex_;
  const int separator = decimalCount_;
  int64_t den = 1, num = 0;
  // The numerator's elements written as zero: literals as they are, the rightmost digit
  // placeholder "0", the others empty.
  const auto writeZero = [&](int first, int last, size_t at) {
    bool zeroWritten = false;
    for (int e = last; e >= first; --e) {
      const NumberFormatElement& element = *list_[static_cast<size_t>(e)];
      if (element.IsDigit() && !zeroWritten) {
        result.Insert(at, u"0");
        zeroWritten = true;
      } else {
        InsertEmpty(element, at, result, settings);
      }
    }
  };
  if (integerCount_ < 1) {
    Approximate(x, den, num);
    WriteEmpty(0, preFraction, result, settings);
  } else {
    Approximate(x - whole, den, num);
    // Literals before the first whole placeholder are written separately, so that wholeStart lies
    // after them and the blanking below leaves them alone.
    int firstDigit = 0;
    while (firstDigit <= preFraction && !list_[static_cast<size_t>(firstDigit)]->IsDigit())
      ++firstDigit;
    WriteEmpty(0, firstDigit - 1, result, settings);
    const size_t wholeStart = result.Length();
    if (whole != 0) {
      DigitBuffer digits;
      digits.Load(whole);
      WriteIntegerPart(digits, firstDigit, preFraction, integerCount_, grouping_, wholeStart,
                       result, settings);
    } else {
      writeZero(firstDigit, preFraction, wholeStart);
      // A zero whole part is blanked when a fraction follows, so 0.5 shows just 1/2 after the
      // spaces. When the fraction is zero too, the 0 stays.
      if (num != 0) result.FillBySpaces(wholeStart);
    }
  }
  const size_t fractionStart = result.Length();
  if (num == 0) {
    writeZero(preFraction + 1, separator - 1, fractionStart);
    result.Append(u'/');
    FormatDivisor(den, divisorIndex_, result, settings);
    // A number without a fraction shows its whole part followed by spaces. Without integer
    // placeholders the zero fraction remains, as it is then the only number shown.
    if (integerCount_ >= 1) result.FillBySpaces(fractionStart);
  } else {
    WriteIntegerPart(numeric_number_formats_detail::LoadInteger(num), preFraction + 1,
                     separator - 1, dividendCount_, false, fractionStart, result, settings);
    result.Append(u'/');
    FormatDivisor(den, divisorIndex_, result, settings);
  }
  // Trailing literals come after the blanking, which would otherwise wipe them out as well.
  WriteEmpty(divisorIndex_, static_cast<int>(list_.Count()) - 1, result, settings);
  if (v < 0 && !isNegativePart_) result.Insert(start, u"-");
  result.IsText = DefaultBoolean::bFalse;
}

// The "/" is added by hand between the numerator's elements and those from decimalCount_ on.
void NumericFractionNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  BuildNumericCode(builder, decimalCount_, 0);
  builder.Append(u"/");
  for (size_t i = static_cast<size_t>(decimalCount_); i < list_.Count(); ++i)
    list_[i]->BuildCode(builder);
}

void ExplicitNumericFractionNumberFormat::Approximate(double x, int64_t& denominator,
                                                      int64_t& numerator) const {
  const double whole = std::floor(x);
  const int64_t d = divisorCount_ > 0 ? divisorCount_ : 1;
  denominator = d;
  const int64_t w = numeric_number_formats_detail::RoundHalfEven(whole);
  const int64_t part =
      numeric_number_formats_detail::RoundHalfEven((x - whole) * static_cast<double>(d));
  // Numbers too large for the numerator saturate it.
  if (__builtin_mul_overflow(w, d, &numerator) ||
      __builtin_add_overflow(numerator, part, &numerator))
    numerator = w < 0 ? INT64_MIN : INT64_MAX;
}

void ExplicitNumericFractionNumberFormat::FormatDivisor(
    int64_t denominator, int endIndex, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  // The fixed denominator has no element of its own. Those from decimalCount_ up to endIndex stand
  // between the "/" and the number, so they are written first.
  WriteEmpty(decimalCount_, endIndex - 1, result, settings);
  result.Append(core::IntToStr(denominator));
}

void ExplicitNumericFractionNumberFormat::BuildCode(
    NumberFormatCodeAbstractBuilder& builder) const {
  BuildNumericCode(builder, decimalCount_, 0);
  builder.Append(u"/");
  for (int i = decimalCount_; i < divisorIndex_; ++i)
    list_[static_cast<size_t>(i)]->BuildCode(builder);
  // Goes in at divisorIndex_, the same place FormatDivisor puts the number, so that the code and
  // the shown text keep the same order.
  builder.AppendInteger(divisorCount_);
  for (size_t i = static_cast<size_t>(divisorIndex_); i < list_.Count(); ++i)
    list_[i]->BuildCode(builder);
}

}  // namespace qv::sheet
