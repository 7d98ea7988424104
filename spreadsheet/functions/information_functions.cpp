// The information functions: type tests of a value, N and NA, and the names the engine
// only recognises.
#include <cmath>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

using core::Variant;
using function_helpers::AddValueClearingError;
using function_helpers::ClearErrorAddValue;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// Answers TRUE only for an empty or null value. When the argument cannot be extracted nothing is
// pushed, so unlike ISNUMBER or ISTEXT this test does not turn a failure into an answer.
void fnIsBlank(Result& sender, Token* params) {
  Variant v;
  if (sender.ExtractParameter(v, params, 0)) sender.AddValue(Variant(v.IsEmpty() || v.IsNull()));
}

// ISERROR, ISERR and ISNA: the argument is evaluated apart, so they never give an error.
void IsErrorKind(Result& sender, Token* params, bool any, bool withNA) {
  Token* param = Result::GetParam(params, 0);
  // The error code is read from the argument's own chain, and a missing argument counts as #N/A.
  // With `any` set, every error answers TRUE except that #N/A also needs `withNA`: for #N/A ISERR
  // gives FALSE, ISERROR TRUE and ISNA TRUE. Without `any`, only #N/A counts and `withNA` plays no
  // part.
  const FormulaError e = param ? sender.ExtractErrorCode(param->FirstChild()) : FormulaError::ecNA;
  bool answer;
  if (any)
    answer = e != FormulaError::ecNone && (withNA || e != FormulaError::ecNA);
  else
    answer = e == FormulaError::ecNA;
  // The error is cleared after the push, so an error met while testing the argument does not
  // become the result of the test.
  AddValueClearingError(sender, Variant(answer));
}

void fnIsErr(Result& sender, Token* params) {
  IsErrorKind(sender, params, true, false);
}
void fnIsError(Result& sender, Token* params) {
  IsErrorKind(sender, params, true, true);
}
void fnIsNA(Result& sender, Token* params) {
  IsErrorKind(sender, params, false, true);
}

// ISEVEN and ISODD share this test, and `even` picks which of the two answers is pushed. If the
// argument cannot be extracted or converted to a number, nothing is pushed.
void IsParity(Result& sender, Token* params, bool even) {
  // A number as text converts also when a cell holds it (ISEVEN(A1) of "4").
  Variant v;
  bool canConvert = false;
  if (!sender.ExtractParameter(v, canConvert, 0, params) || !sender.ConvertToNumeric(v, true, true))
    return;
  double d = 0;
  v.TryAsDouble(d);
  // The fraction is cut off toward zero before the test, so 2.9 counts as 2 and is even. For -3
  // fmod gives -1, which is why the remainder is compared with 0 and not with 1: a test for 1
  // would miss negative odd numbers.
  const bool isEven = std::fmod(std::trunc(d), 2.0) == 0;
  sender.AddValue(Variant(even ? isEven : !isEven));
}

void fnIsEven(Result& sender, Token* params) {
  IsParity(sender, params, true);
}
void fnIsOdd(Result& sender, Token* params) {
  IsParity(sender, params, false);
}

// Looks at the type alone, without conversion, so the number 1 gives FALSE. A failed extraction
// pushes nothing.
void fnIsLogical(Result& sender, Token* params) {
  Variant v;
  if (sender.ExtractParameter(v, params, 0))
    sender.AddValue(Variant(v.Type() == core::VariantType::Boolean));
}

// An argument that fails to extract is not a text, so the failure itself answers TRUE and its
// error is cleared. An empty value also gives TRUE, since its type is not String.
void fnIsNonText(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) {
    ClearErrorAddValue(sender, Variant(true));
    return;
  }
  sender.AddValue(Variant(v.Type() != core::VariantType::String));
}

// A failed extraction answers FALSE instead of passing its error on. Booleans are excluded by
// type, so TRUE and FALSE do not count as numbers even if the variant treats them as numeric.
void fnIsNumber(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) {
    ClearErrorAddValue(sender, Variant(false));
    return;
  }
  sender.AddValue(Variant(v.IsNumeric() && v.Type() != core::VariantType::Boolean));
}

// The counterpart of ISNONTEXT: a failed extraction gives FALSE here and TRUE there, so the two
// answers stay opposite in that case too.
void fnIsText(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) {
    ClearErrorAddValue(sender, Variant(false));
    return;
  }
  sender.AddValue(Variant(v.Type() == core::VariantType::String));
}

// ISREF looks at the argument without evaluating it as a value.
void fnIsRef(Result& sender, Token* params) {
  Token* param = Result::GetParam(params, 0);
  Token* chain = param ? param->FirstChild() : nullptr;
  bool answer = false;
  // Only a chain of exactly one token can be a reference, so A1+1 answers FALSE without being
  // calculated. A missing or empty argument also keeps the initial FALSE.
  if (chain && !chain->Next()) {
    if (auto* reference = dynamic_cast<SpreadSheetFormulaReferenceToken*>(chain)) {
      answer = reference->IsValid();
    } else if (dynamic_cast<SpreadSheetFormulaCustomDefinedNameToken*>(chain) && sender.Owner()) {
      // A defined name has to be evaluated to learn what it stands for, and that needs the owning
      // formula. `evaluated` keeps the result stack alive while its last item is examined; the
      // name counts as a reference only if that item is a valid reference token.
      std::unique_ptr<Result> evaluated = sender.Owner()->EvaluateChain(chain);
      if (evaluated->Count() > 0)
        if (auto* last = dynamic_cast<SpreadSheetFormulaReferenceToken*>(evaluated->LastItem()))
          answer = last->IsValid();
    }
  }
  sender.AddValue(Variant(answer));
}

void fnN(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractParameter(v, params, 0)) return;
  if (v.IsEmpty() || v.IsNull()) return;  // no value: the result is empty
  // Every text gives 0, even one that reads as a number: N("5") is 0. This test must come before
  // the numeric branch, whose extraction converts number texts.
  if (v.Type() == core::VariantType::String) {
    sender.AddValue(int32_t{0});
    return;
  }
  // The argument is read a second time through the numeric reader, and the result is pushed as a
  // double. Booleans are mapped by hand to 1 and 0, because the variant's own conversion would
  // give -1 for TRUE.
  if (v.IsNumeric() || v.Type() == core::VariantType::Boolean) {
    Variant n;
    if (!sender.ExtractNumericParameter(n, params, 0)) return;
    double d = 0;
    if (n.Type() == core::VariantType::Boolean)
      d = n.AsBoolean() ? 1 : 0;
    else
      n.TryAsDouble(d);
    ClearErrorAddValue(sender, Variant(d));
    return;
  }
  sender.SetError(FormulaError::ecValue);
}

// The result is the error itself; no value is pushed.
void fnNA(Result& sender, Token*) {
  sender.SetError(FormulaError::ecNA);
}

// One row of the registration table. A null Proc, paired with null Params, marks a name that is
// recognised but has no calculation here. Prefix is handed to the repository as in the shared
// unlimited entries, where 1 means the file name carries "_xlfn.".
struct InformationEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
};

}  // namespace

void RegisterInformationFunctions() {
  // In the family's registration order; entries without a procedure are only recognised.
  static const InformationEntry kEntries[] = {
      {u"sfnCELL", u"CELL", 125, 0, nullptr, nullptr},
      {u"sfnERRORTYPE", u"ERROR.TYPE", 261, 0, nullptr, nullptr},
      {u"sfnINFO", u"INFO", 244, 0, nullptr, nullptr},
      {u"sfnISBLANK", u"ISBLANK", 129, 0, fnIsBlank, function_helpers::OneValue},
      {u"sfnISERR", u"ISERR", 126, 0, fnIsErr, function_helpers::OneValue},
      {u"sfnISERROR", u"ISERROR", 3, 0, fnIsError, function_helpers::OneValue},
      {u"sfnISEVEN", u"ISEVEN", kNoBiffFunctionToken, 0, fnIsEven, function_helpers::OneValue},
      {u"sfnISFORMULA", u"ISFORMULA", kNoBiffFunctionToken, 0, nullptr, nullptr},
      {u"sfnISLOGICAL", u"ISLOGICAL", 198, 0, fnIsLogical, function_helpers::OneValue},
      {u"sfnISNA", u"ISNA", 2, 0, fnIsNA, function_helpers::OneValue},
      {u"sfnISNONTEXT", u"ISNONTEXT", 190, 0, fnIsNonText, function_helpers::OneValue},
      {u"sfnISNUMBER", u"ISNUMBER", 128, 0, fnIsNumber, function_helpers::OneValue},
      {u"sfnISODD", u"ISODD", kNoBiffFunctionToken, 0, fnIsOdd, function_helpers::OneValue},
      {u"sfnISREF", u"ISREF", 105, 0, fnIsRef, function_helpers::OneValue},
      {u"sfnISTEXT", u"ISTEXT", 127, 0, fnIsText, function_helpers::OneValue},
      {u"sfnN", u"N", 131, 0, fnN, function_helpers::OneValue},
      {u"sfnNA", u"NA", 10, 0, fnNA, function_helpers::NoParams},
      {u"sfnSHEET", u"SHEET", kNoBiffFunctionToken, 1, nullptr, nullptr},
      {u"sfnSHEETS", u"SHEETS", kNoBiffFunctionToken, 1, nullptr, nullptr},
      {u"sfnTYPE", u"TYPE", 86, 0, nullptr, nullptr},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // Table order is kept because lookups by BIFF number depend on which entry was added first, and
  // several rows share kNoBiffFunctionToken.
  for (const InformationEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    // A row without a procedure is added with an empty function object, so its name and BIFF
    // number are still known to the repository.
    repository.Add(e.Resource, e.Proc ? SpreadSheetFunction(e.Proc) : SpreadSheetFunction(),
                   e.Params, SpreadSheetFunctionResultKind::frkValue, e.Biff,
                   SpreadSheetFunctionType::ftInformation, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
