// The accumulators that aggregating functions hand to value enumeration: counts of the
// values visited by kind, a numeric list and a running result; and the accumulator of
// conditional functions with its criterion and further (range, criterion) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/formulas/formula_tokens.h"

namespace qv::sheet {

struct SpreadSheetEnumValuesProcessingInfo {
  bool ErrorIfNonReferenceToken = false;
  bool ForSubTotal = false;
  bool IgnoreHiddenRows = false;
  bool NumericListSortedInAscendingOrder = true;
  bool PopulateNumericListWhenAccumulateResult = false;

  void Init(bool errorIfNonReferenceToken, bool forSubTotal, bool ignoreHiddenRows,
            bool numericListSortedInAscendingOrder, bool populateNumericListWhenAccumulateResult) {
    ErrorIfNonReferenceToken = errorIfNonReferenceToken;
    ForSubTotal = forSubTotal;
    IgnoreHiddenRows = ignoreHiddenRows;
    NumericListSortedInAscendingOrder = numericListSortedInAscendingOrder;
    PopulateNumericListWhenAccumulateResult = populateNumericListWhenAccumulateResult;
  }
};

// Counts what an enumeration visited. The format settings are not owned.
class SpreadSheetEnumValues : public SpreadSheetForEachData {
 public:
  SpreadSheetEnumValues(const SpreadSheetFormatSettings* settings,
                        const SpreadSheetEnumValuesProcessingInfo& info)
      : SpreadSheetEnumValues(settings, core::Variant(int32_t{0}), info) {}
  SpreadSheetEnumValues(const SpreadSheetFormatSettings* settings, core::Variant initialResult,
                        const SpreadSheetEnumValuesProcessingInfo& info)
      : formatSettings_(settings), processingInfo_(info), resultValue_(std::move(initialResult)) {}

  // Empty cells of a sparse range passed without a visit each.
  void IncrementPassedCellCount(int32_t count) {
    emptyCount_ += count;
    count_ += count;
  }
  // A function that adds up numbers takes those of range cells (numbers and dates held by
  // the cells) here, in order and in runs, without a value and a visit each; each is counted
  // as a number read from a range. Only for walks without a cell filter.
  using RangeNumberSink = std::function<void(const double* numbers, size_t count)>;
  void SetRangeNumberSink(RangeNumberSink sink) { rangeNumberSink_ = std::move(sink); }
  bool TakesRangeNumbers() const { return static_cast<bool>(rangeNumberSink_); }
  void AddRangeNumbers(const double* numbers, size_t count) {
    if (count == 0) return;
    count_ += static_cast<int32_t>(count);
    numericCount_ += static_cast<int32_t>(count);
    rangeNumberSink_(numbers, count);
  }
  // A sum takes the numbers of range cells (numbers and dates, formulas' results among
  // them) as one subtotal a block of a column's rows
  // (SpreadSheetCustomFormulaController::kRangeSumBlockShift), each added up from zero in
  // row order, so that a block whose subtotal the controller kept is not read again; the
  // callback sees the other values. Range numbers taken so are not counted. Only for walks
  // without a cell filter.
  using RangeSumSink = std::function<void(long double sum)>;
  void SetRangeSumSink(RangeSumSink sink) { rangeSumSink_ = std::move(sink); }
  bool TakesRangeSums() const { return static_cast<bool>(rangeSumSink_); }
  void AddRangeSum(long double sum) { rangeSumSink_(sum); }
  bool IsFinalResult() const { return calculated_ || errorCode_ != FormulaError::ecNone; }
  void SetCalculated(bool value) { calculated_ = value; }
  void SetErrorCode(FormulaError code) { errorCode_ = code; }
  bool Validate() const { return errorCode_ == FormulaError::ecNone; }

  int32_t Count() const { return count_; }
  int32_t EmptyCount() const { return emptyCount_; }
  FormulaError ErrorCode() const { return errorCode_; }
  const core::Variant& ResultValue() const { return resultValue_; }
  void SetResultValue(core::Variant value) { resultValue_ = std::move(value); }
  const SpreadSheetFormatSettings* FormatSettings() const { return formatSettings_; }
  const SpreadSheetEnumValuesProcessingInfo& ProcessingInfo() const { return processingInfo_; }
  std::vector<double>& NumericList() { return numericList_; }
  int32_t NullCount() const { return nullCount_; }
  int32_t NumericCount() const { return numericCount_; }
  int32_t StringCount() const { return stringCount_; }
  int32_t TrueCount() const { return trueCount_; }
  // Whether a logical function accepts the value (`direct`: given in the formula, not read
  // from a range); the output is a Boolean or empty (ignored). Counts what it saw.
  bool CheckValueOnLogical(const core::Variant& value, bool direct, core::Variant& output);
  // Whether the value counts as a number (`withoutSimilarNumericByReference`: a value from a
  // range only when it is a number or a date); the output is the number.
  bool CheckValueOnNumeric(const core::Variant& value, bool direct,
                           bool withoutSimilarNumericByReference, double& output);

  // ---- The numeric list (the numeric count follows its length) ------------------------
  // Appends the value as a number when `valueIsChecked`, or when it is a number or a date
  // (not a Boolean); true when it appended.
  bool AddToNumericList(const core::Variant& value, bool valueIsChecked);
  // Inserts at 0 to count - 2 only; false elsewhere.
  bool InsertIntoNumericList(int32_t index, double number);
  bool DeleteFromNumericList(int32_t index);
  // Ascending, or descending when the processing info says so.
  void SortNumericList();
  // Fills the list from the first argument or from all: a value with an error stops with
  // it, numbers and dates are taken, a direct value that is no number gives #VALUE!, and
  // other range values are skipped. Returns the accumulator's error.
  FormulaError PopulateNumericList(SpreadSheetFormulaResult& result,
                                   SpreadSheetFormulaToken* params, bool allArguments);

 protected:
  int32_t index_ = 0;
  int32_t count_ = 0;
  int32_t emptyCount_ = 0;
  int32_t nullCount_ = 0;
  int32_t numericCount_ = 0;
  int32_t stringCount_ = 0;
  int32_t trueCount_ = 0;
  FormulaError errorCode_ = FormulaError::ecNone;
  const SpreadSheetFormatSettings* formatSettings_;
  bool calculated_ = false;
  std::vector<double> numericList_;
  SpreadSheetEnumValuesProcessingInfo processingInfo_;
  core::Variant resultValue_;
  RangeNumberSink rangeNumberSink_;
  RangeSumSink rangeSumSink_;
};

// A further (range, criterion) pair of a conditional function; the range is not owned.
struct SpreadSheetAdditionalCondition {
  SpreadSheetFormulaToken* Range = nullptr;
  core::Variant Value;
  SpreadSheetFormulaOperation Operation = SpreadSheetFormulaOperation::opEQ;
};

// The accumulator of conditional functions. The ranges are not owned.
class SpreadSheetEnumValuesWithCondition : public SpreadSheetForEachData {
 public:
  void AddAdditionalCondition(SpreadSheetFormulaToken* range, core::Variant value,
                              SpreadSheetFormulaOperation operation) {
    AdditionalConditions.push_back(std::make_unique<SpreadSheetAdditionalCondition>(
        SpreadSheetAdditionalCondition{range, std::move(value), operation}));
  }
  // Before each use.
  void Reset() {
    ResultValue = core::Variant(int32_t{0});
    ErrorCode = FormulaError::ecNone;
    CountValues = 0;
    ConditionValue = core::Variant();
    Operation = SpreadSheetFormulaOperation::opEQ;
  }

  std::vector<std::unique_ptr<SpreadSheetAdditionalCondition>> AdditionalConditions;
  core::Variant ConditionValue;
  int32_t CountValues = 0;
  int32_t Iteration = 0;
  FormulaError ErrorCode = FormulaError::ecNone;
  SpreadSheetFormulaOperation Operation = SpreadSheetFormulaOperation::opEQ;
  core::Variant ResultValue = core::Variant(int32_t{0});
  core::Variant Value1;
  core::Variant Value2;
  SpreadSheetFormulaToken* ConditionRange = nullptr;
  SpreadSheetFormulaToken* ResultRange = nullptr;
};

// The criterion test of the conditional functions: a cell value against an operation and
// a criterion value read by the criterion reader (texts in capitals). Both empty matches
// "<=", "=" and ">="; one empty matches only "<>". The ordering operators compare numbers,
// texts in the locale's order, Booleans only against Booleans, and a text against a number
// as the number it reads as (`settings`); "=" and "<>" never equate a text with a number,
// and also take a text criterion as a wildcard pattern that must cover the whole text. A
// comparison that cannot be made is no match.
bool MatchCriterion(const core::Variant& value, SpreadSheetFormulaOperation operation,
                    const core::Variant& criterion, const SpreadSheetFormatSettings& settings);

}  // namespace qv::sheet
