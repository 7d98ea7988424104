// The statistical functions over two arrays of one shape taken in pairs: CORREL, PEARSON,
// RSQ, COVARIANCE.P, COVARIANCE.S, SLOPE, INTERCEPT, FORECAST and STEYX. Positions where
// either element is no number drop out of both (pairwise deletion).
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"
#include "spreadsheet/functions/statistical_registration.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using Kind = SpreadSheetFunctionParamKind;

// The kept pairs with their means and sums of products of deviations; X is the first
// argument, Y the second (for the regressions the first is known y, the second known x).
struct PairedSums {
  long double Count = 0;
  long double MeanX = 0;
  long double MeanY = 0;
  long double Sxx = 0;
  long double Syy = 0;
  long double Sxy = 0;
};

// One argument taken whole: its stack (kept alive while read) and its token.
struct PairedOperand {
  std::unique_ptr<Result> Stack;
  Token* Value = nullptr;
};

bool PairedOperandOf(Result& sender, Token* param, PairedOperand& out) {
  Token* first = param ? param->FirstChild() : nullptr;
  if (!first || !sender.Owner()) return false;
  if (!first->Next() && dynamic_cast<SpreadSheetFormulaReferenceToken*>(first)) {
    out.Value = first;
    return true;
  }
  out.Stack = sender.Owner()->EvaluateChain(first);
  out.Value = out.Stack->Validate() ? out.Stack->LastItem() : nullptr;
  return out.Value != nullptr;
}

// The elements of an argument row by row: numbers of an area or an array constant, null
// for anything else.
std::vector<std::optional<double>> PairedElements(Token* token,
                                                  const SpreadSheetFormulaTokenDimension& d) {
  std::vector<std::optional<double>> out(static_cast<size_t>(d.Count()));
  const bool area = dynamic_cast<SpreadSheetFormulaAreaReferenceToken*>(token) != nullptr;
  const bool array = dynamic_cast<SpreadSheetFormulaArrayToken*>(token) != nullptr;
  if (!area && !array) return out;
  for (int32_t r = 0; r < d.RowCount; ++r)
    for (int32_t c = 0; c < d.ColumnCount; ++c) {
      Variant value;
      FormulaError error = FormulaError::ecNone;
      token->GetValueAsArrayItem(r, c, value, error);
      double number;
      if (error == FormulaError::ecNone && value.IsNumeric() && value.TryAsDouble(number))
        out[static_cast<size_t>(r) * d.ColumnCount + c] = number;
    }
  return out;
}

// Reads the two arguments from `params` on and sums over the positions where both are
// numbers; false with the error set (#N/A for unequal shapes, #DIV/0! for `minimum` pairs
// or fewer).
bool PairedArrays(Result& sender, Token* params, int32_t minimum, PairedSums& sums) {
  PairedOperand a, b;
  if (!PairedOperandOf(sender, params, a) || !PairedOperandOf(sender, params->Next(), b)) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  FormulaError errorA = FormulaError::ecNone, errorB = FormulaError::ecNone;
  const SpreadSheetFormulaTokenDimension da = a.Value->GetDimension(errorA);
  const SpreadSheetFormulaTokenDimension db = b.Value->GetDimension(errorB);
  if (errorA != FormulaError::ecNone || errorB != FormulaError::ecNone || !(da == db)) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  if (da.Count() > kMaxFormulaArrayElements) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  const std::vector<std::optional<double>> x = PairedElements(a.Value, da);
  const std::vector<std::optional<double>> y = PairedElements(b.Value, db);
  long double sumX = 0, sumY = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] && y[i]) {
      sums.Count += 1;
      sumX += *x[i];
      sumY += *y[i];
    }
  if (!(sums.Count > minimum)) {
    sender.SetError(FormulaError::ecDivByZero);
    return false;
  }
  sums.MeanX = sumX / sums.Count;
  sums.MeanY = sumY / sums.Count;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] && y[i]) {
      const long double dx = *x[i] - sums.MeanX, dy = *y[i] - sums.MeanY;
      sums.Sxx += dx * dx;
      sums.Syy += dy * dy;
      sums.Sxy += dx * dy;
    }
  return true;
}

// Pushes numerator / denominator, #DIV/0! for a denominator of 0.
void PairedPushQuotient(Result& sender, long double numerator, long double denominator) {
  if (denominator == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  sender.AddValue(static_cast<double>(numerator / denominator));
}

void PairedCovariance(Result& sender, Token* params, bool sample) {
  if (Result::GetParamsCount(params) < 2) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  PairedSums s;
  if (PairedArrays(sender, params, 0, s))
    PairedPushQuotient(sender, s.Sxy, sample ? s.Count - 1 : s.Count);
}

void fnCovarianceS(Result& sender, Token* params) {
  PairedCovariance(sender, params, true);
}

// The correlation r, and r squared for RSQ.
void PairedCorrelation(Result& sender, Token* params, bool squared) {
  PairedSums s;
  if (!PairedArrays(sender, params, 1, s)) return;
  const long double denominator = std::sqrt(s.Sxx * s.Syy);
  if (denominator == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  const long double r = s.Sxy / denominator;
  sender.AddValue(static_cast<double>(squared ? r * r : r));
}

void fnCorrel(Result& sender, Token* params) {
  PairedCorrelation(sender, params, false);
}
void fnRsq(Result& sender, Token* params) {
  PairedCorrelation(sender, params, true);
}

// The regression of the first argument (known y) on the second (known x): slope and
// intercept; false with the error set.
bool PairedRegression(Result& sender, Token* params, long double& slope, long double& intercept) {
  PairedSums s;
  if (!PairedArrays(sender, params, 1, s)) return false;
  if (s.Syy == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return false;
  }
  slope = s.Sxy / s.Syy;
  intercept = s.MeanX - slope * s.MeanY;
  return true;
}

void fnSlope(Result& sender, Token* params) {
  long double slope, intercept;
  if (PairedRegression(sender, params, slope, intercept))
    sender.AddValue(static_cast<double>(slope));
}

void fnIntercept(Result& sender, Token* params) {
  long double slope, intercept;
  if (PairedRegression(sender, params, slope, intercept))
    sender.AddValue(static_cast<double>(intercept));
}

void fnForecast(Result& sender, Token* params) {
  Variant x;
  if (!sender.ExtractNumericParameter(x, params, 0)) return;
  double x0 = 0;
  if (x.Type() == core::VariantType::Boolean)
    x0 = x.AsBoolean() ? 1 : 0;
  else
    x.TryAsDouble(x0);
  long double slope, intercept;
  if (PairedRegression(sender, params->Next(), slope, intercept))
    sender.AddValue(static_cast<double>(intercept + slope * x0));
}

void fnSteyx(Result& sender, Token* params) {
  PairedSums s;
  if (!PairedArrays(sender, params, 2, s)) return;
  const long double denominator = (s.Count - 2) * s.Syy;
  if (denominator == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  const long double quotient = (s.Syy * s.Sxx - s.Sxy * s.Sxy) / denominator;
  sender.AddValue(static_cast<double>(std::sqrt(quotient < 0 ? 0 : quotient)));
}

void PairedTwoArrays(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkArray, Kind::fpkArray};
}
void PairedForecastParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkArray, Kind::fpkArray};
}

}  // namespace

void fnCovarianceP(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params) {
  PairedCovariance(sender, params, false);
}

void AppendPairedStatisticsEntries(std::vector<StatFunctionEntry>& entries) {
  using RK = SpreadSheetFunctionResultKind;
  entries.insert(
      entries.end(),
      {
          {u"sfnCORREL", u"CORREL", 307, 0, fnCorrel, PairedTwoArrays, RK::frkNonArrayValue, false},
          {u"sfnCOVARIANCEP", u"COVARIANCE.P", 255, 1, fnCovarianceP, PairedTwoArrays,
           RK::frkNonArrayValue, false},
          {u"sfnCOVARIANCES", u"COVARIANCE.S", 255, 1, fnCovarianceS, PairedTwoArrays,
           RK::frkNonArrayValue, false},
          {u"sfnFORECAST", u"FORECAST", 309, 0, fnForecast, PairedForecastParams, RK::frkValue,
           false},
          {u"sfnINTERCEPT", u"INTERCEPT", 311, 0, fnIntercept, PairedTwoArrays,
           RK::frkNonArrayValue, false},
          {u"sfnPEARSON", u"PEARSON", 312, 0, fnCorrel, PairedTwoArrays, RK::frkNonArrayValue,
           false},
          {u"sfnRSQ", u"RSQ", 313, 0, fnRsq, PairedTwoArrays, RK::frkNonArrayValue, false},
          {u"sfnSLOPE", u"SLOPE", 315, 0, fnSlope, PairedTwoArrays, RK::frkNonArrayValue, false},
          {u"sfnSTEYX", u"STEYX", 314, 0, fnSteyx, PairedTwoArrays, RK::frkNonArrayValue, false},
      });
}

}  // namespace qv::sheet
