// The function call token: argument containers as children, the call itself with its
// per-pass result cache, and element-by-element calls over array arguments.
#pragma once

#include <memory>
#include <vector>

#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/function_repository.h"

namespace qv::sheet {

// Holds one function call as a list token: a pointer to the function's description plus two pieces
// of state that start out unset. The parameter count and kinds begin marked dirty, and
// InitializeParamInfo is declared to fill them. The result cache is a flag, an error code and a
// value that belong together and begin absent. The description may be null, in which case the
// token reports itself as not calculable, so test the pointer before use.
class SpreadSheetFormulaFunctionToken : public SpreadSheetListToken {
 public:
  explicit SpreadSheetFormulaFunctionToken(SpreadSheetFunctionInfo* information)
      : information_(information) {}
  ~SpreadSheetFormulaFunctionToken() override;
  SpreadSheetFormulaToken* CopyToken(CopyBlock& block) const override;
  std::size_t CopySize() const override;

  SpreadSheetFunctionInfo* Information() const { return information_; }
  int32_t MaxParamCount();
  const SpreadSheetFunctionParamKindInfo& ParamKind();
  void InitializeParamInfo();

  void BuildText(SpreadSheetFormulaTextStack& stack) override;
  void Calculate(SpreadSheetFormulaResult& result) override;
  void CalculateDimension(SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error) override;
  void ClearCachedResults() override;
  bool ForEachValue(const SpreadSheetForEachCallBack& callback, SpreadSheetForEachData* data,
                    FormulaError& error) override;
  bool IsDimensionDynamic() const override { return true; }
  bool IsEnumeration() const override;
  bool IsCalculable() override { return information_ && information_->IsValid(); }

  // Array arguments found in the call or its nested calls.
  bool HasArrayArguments() const;

 private:
  struct ElementCall;
  void CallNormal(SpreadSheetFormulaResult& result);
  void CallProc(SpreadSheetFormulaResult& result, SpreadSheetFormulaToken* params);
  bool TakesValue(int32_t position);
  void PrepareElementCall(ElementCall& call, SpreadSheetFormulaTokenDimension& dimension,
                          FormulaError& error);
  void RunElementLoop(SpreadSheetFormulaResult& result, ElementCall& call,
                      const SpreadSheetFormulaTokenDimension& dimension);

  SpreadSheetFunctionInfo* information_;
  bool isDirtyParamInfo_ = true;
  int32_t maxParamCount_ = 0;
  SpreadSheetFunctionParamKindInfo paramKind_;
  // This flag alone tells whether the two fields below hold a result. Their starting values,
  // ecNone and an empty variant, could also be what a successful call leaves, so they cannot mark
  // absence themselves.
  bool isCachedResultPresent_ = false;
  FormulaError cachedResultErrorCode_ = FormulaError::ecNone;
  core::Variant cachedResultValue_;
};

}  // namespace qv::sheet
