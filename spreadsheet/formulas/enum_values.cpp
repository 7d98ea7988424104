// The accumulators' classification of values.
#include "spreadsheet/formulas/enum_values.h"

#include <algorithm>
#include <functional>

#include "platform/text/case_mapping.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/mask_match.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// Sorts the values an aggregating function meets into counts and numbers, and decides whether a
// value satisfies a criterion. The two checks raise the total count first and a count by kind
// after it, then hand back a usable Boolean or number; filling the list runs the numeric check on
// what the result enumerates and appends what passes. An error stored in the accumulator ends the
// reading of further arguments. Methods that add to or remove from the list set the numeric count
// to its length, replacing what the checks counted. Criterion matching uses none of this state and
// works on its arguments alone.
bool SpreadSheetEnumValues::CheckValueOnLogical(const core::Variant& value, bool direct,
                                                core::Variant& output) {
  ++count_;
  output = core::Variant();
  switch (value.Type()) {
    case core::VariantType::Empty:
      ++emptyCount_;
      return true;
    case core::VariantType::Null:
      if (!direct) {
        // A null from a range is refused and counted apart, while a direct one goes on to count as
        // a number and gives FALSE.
        ++nullCount_;
        return false;
      }
      ++numericCount_;
      output = core::Variant(false);
      return true;
    case core::VariantType::String: {
      ++stringCount_;
      if (!direct) return true;  // a text in a range is ignored
      const core::String& text = value.AsString();
      if (SameTextInLocale(text, TrueWord())) {
        // The text was counted before its meaning was known, so that count is taken back once it
        // proves to be a Boolean word.
        --stringCount_;
        output = core::Variant(true);
        ++trueCount_;
        return true;
      }
      if (SameTextInLocale(text, FalseWord())) {
        --stringCount_;
        output = core::Variant(false);
        return true;
      }
      return false;
    }
    case core::VariantType::Boolean:
      ++numericCount_;
      output = value;
      break;
    default: {
      double d = 0;
      // A value refused here has raised only the total count, so the counts by kind need not add
      // up to it.
      if (!value.IsNumeric() || !value.TryAsDouble(d)) return false;
      ++numericCount_;
      output = core::Variant(d != 0);
      break;
    }
  }
  if (output.AsBoolean()) ++trueCount_;
  return true;
}

bool SpreadSheetEnumValues::CheckValueOnNumeric(const core::Variant& value, bool direct,
                                                bool withoutSimilarNumericByReference,
                                                double& output) {
  ++count_;
  // Set before any return, so a caller may pass an uninitialised variable, as PopulateNumericList
  // does. A direct null also relies on it, being accepted as 0.
  output = 0;
  switch (value.Type()) {
    case core::VariantType::Empty:
      ++emptyCount_;
      return false;
    case core::VariantType::Null:
      if (!direct) {
        ++nullCount_;
        return false;
      }
      ++numericCount_;
      return true;
    case core::VariantType::Boolean:
      // A Boolean skipped this way raises no count by kind.
      if (withoutSimilarNumericByReference && !direct) return false;
      ++numericCount_;
      output = value.AsBoolean() ? 1 : 0;
      return true;
    case core::VariantType::String: {
      core::Variant converted;
      double d = 0;
      static const SpreadSheetCustomFormatSettings kInvariant;
      const SpreadSheetCustomFormatSettings& settings =
          formatSettings_ ? static_cast<const SpreadSheetCustomFormatSettings&>(*formatSettings_)
                          : kInvariant;
      // The date reader runs only when the general conversion fails or yields null or empty, and
      // its result must be above zero. A text from a range is never converted, even when it looks
      // like a number; it only raises the text count.
      if (direct && !value.AsString().empty() &&
          ((TryTextToCellValue(value.AsString(), converted, settings) && !converted.IsNull() &&
            !converted.IsEmpty()) ||
           (TryTextToDateTime(value.AsString(), d, settings) && d > 0))) {
        if (converted.Type() == core::VariantType::Boolean)
          output = converted.AsBoolean() ? 1 : 0;
        else if (!converted.TryAsDouble(output))
          output = d;
        ++numericCount_;
        return true;
      }
      ++stringCount_;
      return false;
    }
    default:
      if (!value.IsNumeric() || !value.TryAsDouble(output)) return false;
      ++numericCount_;
      return true;
  }
}

bool SpreadSheetEnumValues::AddToNumericList(const core::Variant& value, bool valueIsChecked) {
  double d = 0;
  // A checked null is appended as 0, because d keeps its initial value. A Boolean gets in only
  // when the caller vouches for it with valueIsChecked.
  const bool take =
      (valueIsChecked || (value.Type() != core::VariantType::Boolean && value.IsNumeric())) &&
      (value.TryAsDouble(d) || value.Type() == core::VariantType::Null);
  if (take) numericList_.push_back(d);
  numericCount_ = static_cast<int32_t>(numericList_.size());
  return take;
}

bool SpreadSheetEnumValues::InsertIntoNumericList(int32_t index, double number) {
  // The size is made signed before the subtraction, so an empty list gives -2 and refuses every
  // index. With three numbers, 0 and 1 are accepted and 2 is refused.
  const bool fits = index >= 0 && index <= static_cast<int32_t>(numericList_.size()) - 2;
  if (fits) numericList_.insert(numericList_.begin() + index, number);
  numericCount_ = static_cast<int32_t>(numericList_.size());
  return fits;
}

bool SpreadSheetEnumValues::DeleteFromNumericList(int32_t index) {
  // Any existing position will do; an empty list has none, so every index is refused.
  const bool fits = index >= 0 && index < static_cast<int32_t>(numericList_.size());
  if (fits) numericList_.erase(numericList_.begin() + index);
  numericCount_ = static_cast<int32_t>(numericList_.size());
  return fits;
}

// Sorts once, in place; numbers appended or inserted afterwards are not put in order.
void SpreadSheetEnumValues::SortNumericList() {
  if (processingInfo_.NumericListSortedInAscendingOrder)
    std::sort(numericList_.begin(), numericList_.end());
  else
    std::sort(numericList_.begin(), numericList_.end(), std::greater<double>());
}

FormulaError SpreadSheetEnumValues::PopulateNumericList(SpreadSheetFormulaResult& result,
                                                        SpreadSheetFormulaToken* params,
                                                        bool allArguments) {
  const int32_t count = SpreadSheetFormulaResult::GetParamsCount(params);
  if (count == 0) errorCode_ = FormulaError::ecNA;
  // The final-result test comes before each argument, so an accumulator that already holds an
  // error or is marked calculated reads nothing. Numbers already in the list are kept, and new
  // ones follow them.
  for (int32_t i = 0; i < (allArguments ? count : std::min(count, 1)) && !IsFinalResult(); ++i) {
    result.ForEach(
        SpreadSheetFormulaResult::GetParam(params, i),
        [&](core::Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          if (error != FormulaError::ecNone) {
            errorCode_ = error;
            return false;
          }
          // A value counts as direct only when it may be converted and comes from no cell; this
          // decides whether texts are read as numbers and whether a misfit is an error.
          const bool direct = canConvert && cell == nullptr;
          double d;
          if (CheckValueOnNumeric(value, direct, true, d)) {
            numericList_.push_back(d);
            return true;
          }
          // A direct text that reads as no number ends the run with an error, while a direct empty
          // value is passed over like a misfit in a range.
          if (direct && !value.IsEmpty()) {
            errorCode_ = FormulaError::ecValue;
            return false;
          }
          return true;
        },
        this);
    // The result's own error is taken over only when the callback stored none, so the more
    // specific first error is not overwritten.
    if (!result.Validate() && errorCode_ == FormulaError::ecNone) errorCode_ = result.ErrorCode();
  }
  // The numeric check has already raised this count for each number; setting it to the length also
  // takes in numbers listed before the call.
  numericCount_ = static_cast<int32_t>(numericList_.size());
  return errorCode_;
}

namespace enum_values_detail {

// A number, date or currency as a number; a text that reads as one (not as a Boolean word)
// likewise. False for anything else.
bool CriterionNumber(const core::Variant& value, const SpreadSheetFormatSettings& settings,
                     double& number) {
  if (value.Type() == core::VariantType::String) {
    core::Variant converted;
    // Without the Boolean test, a criterion text such as TRUE could be ordered against numbers.
    if (!TryTextToCellValue(value.AsString(), converted, settings) ||
        converted.Type() == core::VariantType::Boolean || !converted.IsNumeric())
      return false;
    return converted.TryAsDouble(number);
  }
  return value.Type() != core::VariantType::Boolean && value.IsNumeric() &&
         value.TryAsDouble(number);
}

// The ordering operators: false when the two values cannot be ordered.
bool CriterionOrder(const core::Variant& value, SpreadSheetFormulaOperation operation,
                    const core::Variant& criterion, const SpreadSheetFormatSettings& settings) {
  // Negative, zero or positive as the value stands before, level with or after the criterion; the
  // switch below turns it into the operator's answer.
  int order = 0;
  const bool valueBoolean = value.Type() == core::VariantType::Boolean;
  const bool criterionBoolean = criterion.Type() == core::VariantType::Boolean;
  if (valueBoolean || criterionBoolean) {
    // A Boolean orders only against a Boolean (FALSE before TRUE).
    if (!valueBoolean || !criterionBoolean) return false;
    // FALSE against TRUE gives 0 - 1 = -1, so FALSE < TRUE holds.
    order = static_cast<int>(value.AsBoolean()) - static_cast<int>(criterion.AsBoolean());
  } else if (value.Type() == core::VariantType::String &&
             criterion.Type() == core::VariantType::String) {
    // Two texts are ordered as texts even if both read as numbers; the numeric route needs at
    // least one side that is not a text.
    order = platform::text::CompareText(value.AsString(), criterion.AsString());
  } else {
    double a = 0, b = 0;
    // A pair without numbers on both sides fails every operator, so "<" and ">=" can both be false
    // for it. The text "10" against the number 9 does get through, and gives order 1.
    if (!CriterionNumber(value, settings, a) || !CriterionNumber(criterion, settings, b))
      return false;
    order = a < b ? -1 : (a > b ? 1 : 0);
  }
  using Op = SpreadSheetFormulaOperation;
  switch (operation) {
    case Op::opLT:
      return order < 0;
    case Op::opLE:
      return order <= 0;
    case Op::opGE:
      return order >= 0;
    case Op::opGT:
      return order > 0;
    default:
      return false;
  }
}

// Whether a criterion text can match other than by plain equality.
bool HasPatternCharacters(const core::String& text) {
  return text.find_first_of(u"*?~\"") != core::String::npos;
}

}  // namespace enum_values_detail

bool MatchCriterion(const core::Variant& value, SpreadSheetFormulaOperation operation,
                    const core::Variant& criterion, const SpreadSheetFormatSettings& settings) {
  using Op = SpreadSheetFormulaOperation;
  // Only the value is put in capitals here; the criterion is used as it comes, so a caller must
  // supply its text in capitals already.
  const core::Variant upper = value.Type() == core::VariantType::String
                                  ? core::Variant(UpperCaseText(value.AsString()))
                                  : value;
  const bool valueEmpty = IsEmptyOrNullVariant(upper);
  const bool criterionEmpty = IsEmptyOrNullVariant(criterion);
  if (valueEmpty || criterionEmpty) {
    // An empty value is not treated as 0: against a criterion of 0 it fails "=", "<=" and ">=",
    // and satisfies "<>".
    const bool both = valueEmpty && criterionEmpty;
    if (operation == Op::opNE) return !both;
    return both && (operation == Op::opLE || operation == Op::opEQ || operation == Op::opGE);
  }
  if (operation != Op::opEQ && operation != Op::opNE)
    return enum_values_detail::CriterionOrder(upper, operation, criterion, settings);
  bool equal = false;
  try {
    equal = VarCompare(upper, criterion, true) == 0;
  } catch (const SpreadSheetError&) {
    // Returns at once instead of leaving equal false, since the last line would turn that into a
    // match for "<>".
    return false;
  }
  // The pattern is tried only after plain equality fails. For the value "apple" and the criterion
  // "A*", "APPLE" differs from "A*" but the mask covers it, so "=" matches and "<>" does not.
  if (!equal && criterion.Type() == core::VariantType::String &&
      upper.Type() == core::VariantType::String &&
      enum_values_detail::HasPatternCharacters(criterion.AsString()))
    equal = MaskMatch(criterion, upper, 1, false, MaskMatchMode::WholeText) == 1;
  return operation == Op::opEQ ? equal : !equal;
}

}  // namespace qv::sheet
