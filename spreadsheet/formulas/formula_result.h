// The value stack of one evaluation, with the argument extractors and the coercions that
// every function procedure uses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/formulas/formula_tokens.h"

namespace qv::sheet {

// A stack of tokens: the formula's own tokens are pushed as they are, tokens the stack
// creates are owned by it. The first error stops the chain being evaluated.
class SpreadSheetFormulaResult {
 public:
  explicit SpreadSheetFormulaResult(SpreadSheetCustomFormula* owner);
  ~SpreadSheetFormulaResult();
  SpreadSheetFormulaResult(const SpreadSheetFormulaResult&) = delete;
  SpreadSheetFormulaResult& operator=(const SpreadSheetFormulaResult&) = delete;

  int32_t Count() const { return static_cast<int32_t>(values_.size()); }
  FormulaError ErrorCode() const { return errorCode_; }
  void SetError(FormulaError code) { errorCode_ = code; }
  bool Validate() const { return errorCode_ == FormulaError::ecNone; }
  bool HasCircularReferences() const { return hasCircularReferences_; }
  void SetHasCircularReferences(bool value) { hasCircularReferences_ = value; }
  SpreadSheetCustomFormula* Owner() const { return owner_; }
  const SpreadSheetFormatSettings& FormatSettings() const;

  SpreadSheetFormulaToken* FirstItem() const;
  SpreadSheetFormulaToken* LastItem() const;
  SpreadSheetFormulaToken* Item(int32_t index) const { return values_[index].Token; }
  bool IsOwned(int32_t index) const { return values_[index].Owned; }

  // The value of the top token for the owner's anchor cell; an empty stack gives
  // #VALUE!, and any error gives its text.
  core::Variant Value();
  core::String ValueAsText();
  // Empty, or the top token is not an enumeration.
  bool IsSingleValue() const;

  void Add(SpreadSheetFormulaToken* token);
  void AddTemporary(std::unique_ptr<SpreadSheetFormulaToken> token);
  void AddValue(double value);
  void AddExtendedValue(long double value);
  void AddValue(int32_t value);
  void AddValue(core::String value);
  void AddDateTimeValue(double value);
  void AddValue(const core::Variant& value);
  // Appends the other stack's tokens, or takes its error; null gives #VALUE!.
  void AddResultValue(std::unique_ptr<SpreadSheetFormulaResult> other);
  // Resolves a single top value once so that an error found there becomes the stack's.
  void CheckValue();
  void Clear();
  void ClearValues();
  // Empty and without error for another evaluation by `owner`, keeping the room it has and
  // one value token it held (see TakeSpareValue).
  void Reuse(SpreadSheetCustomFormula* owner);
  // A value token an earlier evaluation on this stack made, for an operator's result to be
  // held in instead of a new one; null when there is none.
  std::unique_ptr<SpreadSheetFormulaVariantToken> TakeSpareValue() {
    return std::move(spareValue_);
  }
  // What the operators' cell reads take from a formula, found once for an evaluation: its
  // sheet, the sheet's cells, its controller and whether the sheet has array formulas at
  // all; none of these changes while it evaluates.
  struct CellReads {
    SpreadSheetCustomFormula* Owner = nullptr;
    LinkedObject* Sheet = nullptr;
    ISpreadSheetViewData* ViewData = nullptr;
    SpreadSheetCustomFormulaController* Controller = nullptr;
    bool ArrayFormulas = false;
  };
  CellReads& OperandCellReads() { return cellReads_; }
  void Delete(int32_t index);
  // Removes the top entry without freeing its token (the caller takes an owned one).
  void ReleaseLast() { values_.pop_back(); }
  // Gives back the room reserved for evaluating.
  void ShrinkToFit() { values_.shrink_to_fit(); }
  // Removes the token; `owned` tells whether the caller now owns it.
  SpreadSheetFormulaToken* ExtractToken(SpreadSheetFormulaToken* token, bool& owned);
  SpreadSheetFormulaToken* ExtractValueToken(bool& owned);
  core::Variant ExtractValue(bool& canConvertStrToNumber);

  // ---- Arguments (counted from 0; `params` is the first argument's container) ------
  static int32_t GetParamsCount(SpreadSheetFormulaToken* params);
  static SpreadSheetFormulaToken* GetParam(SpreadSheetFormulaToken* params, int32_t index);
  bool ParameterExists(SpreadSheetFormulaToken* params, int32_t index) const {
    return index < GetParamsCount(params);
  }
  bool ParameterIsNull(core::Variant& value, SpreadSheetFormulaToken* params, int32_t index);

  bool ExtractParameter(core::Variant& value, bool& canConvertStrToNumber, int32_t index,
                        SpreadSheetFormulaToken* params);
  bool ExtractParameter(core::Variant& value, SpreadSheetFormulaToken* params, int32_t index);
  bool ExtractParameterDef(core::Variant& value, const core::Variant& defaultIfNull, int32_t index,
                           SpreadSheetFormulaToken* params);
  bool ExtractParameterDef(core::Variant& value, const core::Variant& defaultIfAbsent,
                           int32_t index, SpreadSheetFormulaToken* params,
                           const core::Variant& defaultIfNull);
  bool ExtractNumericParameter(core::Variant& value, SpreadSheetFormulaToken* params,
                               int32_t index);
  bool ExtractNumericParameterWithoutBoolean(core::Variant& value, SpreadSheetFormulaToken* params,
                                             int32_t index);
  bool ExtractNumericParameterDef(core::Variant& value, const core::Variant& defaultIfAbsent,
                                  int32_t index, SpreadSheetFormulaToken* params,
                                  const core::Variant& defaultIfNull);
  bool ExtractNumericParameterDefWithoutBoolean(core::Variant& value,
                                                const core::Variant& defaultValue, int32_t index,
                                                SpreadSheetFormulaToken* params);
  core::String ExtractStringParameter(SpreadSheetFormulaToken* params, int32_t index);
  bool ExtractDateTimeParameter(core::Variant& value, SpreadSheetFormulaToken* params,
                                int32_t index);
  bool ExtractDateTimeParameterWithoutBoolean(core::Variant& value, SpreadSheetFormulaToken* params,
                                              int32_t index);
  bool ExtractDateTimeOnlyParameter(core::Variant& value, SpreadSheetFormulaToken* params,
                                    int32_t index);
  FormulaError ExtractErrorCode(SpreadSheetFormulaToken* chain);
  bool ExtractCondition(SpreadSheetFormulaToken* params, int32_t maxCount,
                        SpreadSheetFormulaOperation& operation, core::Variant& conditionValue,
                        int32_t index);
  std::unique_ptr<SpreadSheetVector> ExtractColumnFromRange(SpreadSheetFormulaToken* range,
                                                            int32_t index, FormulaError& error);
  std::unique_ptr<SpreadSheetVector> ExtractRowFromRange(SpreadSheetFormulaToken* range,
                                                         int32_t index, FormulaError& error);
  // Visits the values of one argument (its container).
  bool ForEach(SpreadSheetFormulaToken* param, const SpreadSheetForEachCallBack& callback,
               SpreadSheetForEachData* data);
  // Text, Booleans, empty values to a number (see the cpp); sets #VALUE! on failure.
  bool ConvertToNumeric(core::Variant& value, bool canConvertText, bool withoutBoolean);
  // A workbook serial (not negative, else #NUM!) or a date text of the user's locale to a
  // calendar date-time, as the date extractors read their argument; sets #VALUE! on failure.
  bool ConvertToDateTime(core::Variant& value, bool canConvertText, bool withoutBoolean);

 private:
  struct Entry {
    SpreadSheetFormulaToken* Token;
    bool Owned;
  };
  bool ExtractDateTimeParameterCore(core::Variant& value, SpreadSheetFormulaToken* params,
                                    int32_t index, bool withoutBoolean);
  void FreeEntry(const Entry& entry);

  SpreadSheetCustomFormula* owner_;
  std::vector<Entry> values_;
  std::unique_ptr<SpreadSheetFormulaVariantToken> spareValue_;
  CellReads cellReads_;
  FormulaError errorCode_ = FormulaError::ecNone;
  bool hasCircularReferences_ = false;
};

// A date (and time) typed in the user's locale, after 1899-12-30: the calendar date-time.
bool TryUserDateText(core::StringView text, double& date);

// Calculates every token of a chain onto the stack; with `nullToZero`, a null or empty
// variant on top becomes 0.
void CalculateChain(SpreadSheetFormulaToken* first, SpreadSheetFormulaResult& result,
                    bool nullToZero);
// A token that is no reference is calculated and replaced by the stack's top; true when
// the token is now a reference token.
bool TryGetReferenceToken(SpreadSheetFormulaToken*& token, SpreadSheetFormulaResult& result);

}  // namespace qv::sheet
