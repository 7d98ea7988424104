// The statistical functions that count, average or pick the extreme of their arguments:
// COUNT, COUNTA, COUNTBLANK, AVERAGE, AVERAGEA, MAX, MAXA, MIN, MINA; and those that measure
// spread around the mean: AVEDEV, DEVSQ, GEOMEAN and the STDEV and VAR families.
#include <algorithm>
#include <cmath>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// How a walk treats its values: the count walks never stop at an error; the lenient walk
// (the "A" functions) takes Booleans from ranges and counts other range values as 0.
struct StatWalkMode {
  bool Count = false;
  bool Lenient = false;
};

// Walks every value of every argument; `take` receives each number taken (a non-empty
// non-number from a range is 0 in the lenient form). Returns false when the walk ended in
// an error, which is then set on the stack.
template <typename Take>
bool StatWalk(Result& sender, Token* params, StatWalkMode mode, SpreadSheetEnumValues& values,
              Take take) {
  const int32_t count = Result::GetParamsCount(params);
  if (count == 0) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  for (int32_t i = 0; i < count && !values.IsFinalResult(); ++i) {
    sender.ForEach(
        Result::GetParam(params, i),
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          const bool direct = canConvert && cell == nullptr;
          if (error != FormulaError::ecNone) {
            if (!mode.Count) {
              values.SetErrorCode(error);
              return false;
            }
            // A count sees an error as its text, a value that is no number.
            value = Variant(ErrorCodeToText(error));
            error = FormulaError::ecNone;
          }
          double d;
          if (values.CheckValueOnNumeric(value, direct, !mode.Lenient, d)) {
            take(d);
            return true;
          }
          if (direct && !value.IsEmpty() && !mode.Count) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          if (mode.Lenient && !mode.Count && !direct && !value.IsEmpty() && !value.IsNull())
            take(0);
          return true;
        },
        &values);
    if (!mode.Count && !sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  if (mode.Count) sender.SetError(FormulaError::ecNone);
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return false;
  }
  return true;
}

SpreadSheetEnumValuesProcessingInfo StatPlainInfo() {
  SpreadSheetEnumValuesProcessingInfo info;
  info.Init(false, false, false, true, false);
  return info;
}

void StatCount(Result& sender, Token* params, bool blanks, bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatPlainInfo());
  if (!StatWalk(sender, params, {true, lenient}, values, [](double) {})) return;
  if (!lenient)
    sender.AddValue(values.NumericCount());
  else if (blanks)
    sender.AddValue(values.EmptyCount() + values.NullCount());
  else
    sender.AddValue(values.Count() - values.EmptyCount() - values.NullCount());
}

void StatAverage(Result& sender, Token* params, bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatPlainInfo());
  long double sum = 0;
  int32_t taken = 0;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        sum += d;
        ++taken;
      }))
    return;
  if (taken < 1) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  sender.AddValue(static_cast<double>(sum / taken));
}

void StatMaxMin(Result& sender, Token* params, bool max, bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatPlainInfo());
  double result = 0;
  bool any = false;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        if (!any || (max ? d > result : d < result)) result = d;
        any = true;
      }))
    return;
  if (!any) {
    sender.AddValue(int32_t{0});
    return;
  }
  sender.AddValue(result);
}

// Collects the numbers taken (a non-empty non-number from a range is 0 in the lenient form)
// and their mean. Returns false when the walk ended in an error.
bool StatCollect(Result& sender, Token* params, bool lenient, std::vector<double>& list,
                 long double& mean) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatPlainInfo());
  long double sum = 0;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        sum += d;
        list.push_back(d);
      }))
    return false;
  mean = list.empty() ? 0 : sum / static_cast<long double>(list.size());
  return true;
}

long double StatSquaredDeviations(const std::vector<double>& list, long double mean) {
  long double ss = 0;
  for (double x : list) ss += (x - mean) * (x - mean);
  return ss;
}

// The variance (or its square root) with `freedom` subtracted from the count: 1 for the
// sample forms, 0 for the population forms.
void StatVariance(Result& sender, Token* params, int32_t freedom, bool lenient, bool root) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, lenient, list, mean)) return;
  const int64_t m = static_cast<int64_t>(list.size()) - freedom;
  if (m < 1) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  const long double variance = StatSquaredDeviations(list, mean) / m;
  sender.AddValue(static_cast<double>(root ? std::sqrt(variance) : variance));
}

void fnAveDev(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, false, list, mean)) return;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  long double sum = 0;
  for (double x : list) sum += std::fabs(x - mean);
  sender.AddValue(static_cast<double>(sum / static_cast<long double>(list.size())));
}

void fnDevSq(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, false, list, mean)) return;
  sender.AddValue(static_cast<double>(StatSquaredDeviations(list, mean)));
}

void fnGeoMean(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, false, list, mean)) return;
  if (list.empty() || std::any_of(list.begin(), list.end(), [](double x) { return x <= 0; })) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const double exponent = 1.0 / static_cast<double>(list.size());
  double product = 1;
  for (double x : list) product *= x;
  double result = std::pow(product, exponent);
  // A product past the double range (or below it) still yields the mean through the roots.
  if (!std::isfinite(product) || product == 0 || result == 0) {
    result = 1;
    for (double x : list) result *= std::pow(x, exponent);
  }
  if (!(result > 0) || !std::isfinite(result)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(result);
}

void fnStDevS(Result& sender, Token* params) {
  StatVariance(sender, params, 1, false, true);
}
void fnStDevP(Result& sender, Token* params) {
  StatVariance(sender, params, 0, false, true);
}
void fnStDevA(Result& sender, Token* params) {
  StatVariance(sender, params, 1, true, true);
}
void fnStDevPA(Result& sender, Token* params) {
  StatVariance(sender, params, 0, true, true);
}
void fnVarS(Result& sender, Token* params) {
  StatVariance(sender, params, 1, false, false);
}
void fnVarP(Result& sender, Token* params) {
  StatVariance(sender, params, 0, false, false);
}
void fnVarA(Result& sender, Token* params) {
  StatVariance(sender, params, 1, true, false);
}
void fnVarPA(Result& sender, Token* params) {
  StatVariance(sender, params, 0, true, false);
}

void fnCount(Result& sender, Token* params) {
  StatCount(sender, params, false, false);
}
void fnCountA(Result& sender, Token* params) {
  StatCount(sender, params, false, true);
}
void fnCountBlank(Result& sender, Token* params) {
  StatCount(sender, params, true, true);
}
void fnAverage(Result& sender, Token* params) {
  StatAverage(sender, params, false);
}
void fnAverageA(Result& sender, Token* params) {
  StatAverage(sender, params, true);
}
void fnMax(Result& sender, Token* params) {
  StatMaxMin(sender, params, true, false);
}
void fnMaxA(Result& sender, Token* params) {
  StatMaxMin(sender, params, true, true);
}
void fnMin(Result& sender, Token* params) {
  StatMaxMin(sender, params, false, false);
}
void fnMinA(Result& sender, Token* params) {
  StatMaxMin(sender, params, false, true);
}

}  // namespace

void RegisterStatisticalFunctions() {
  // In alphabetical order, as the whole family is registered.
  function_helpers::RegisterUnlimitedEntries(
      {
          {u"sfnAVEDEV", u"AVEDEV", 269, fnAveDev},
          {u"sfnAVERAGE", u"AVERAGE", 5, fnAverage},
          {u"sfnAVERAGEA", u"AVERAGEA", 361, fnAverageA},
          {u"sfnCOUNT", u"COUNT", 0, fnCount},
          {u"sfnCOUNTA", u"COUNTA", 169, fnCountA},
          {u"sfnCOUNTBLANK", u"COUNTBLANK", 347, fnCountBlank},
          {u"sfnDEVSQ", u"DEVSQ", 318, fnDevSq},
          {u"sfnGEOMEAN", u"GEOMEAN", 319, fnGeoMean},
          {u"sfnMAX", u"MAX", 7, fnMax},
          {u"sfnMAXA", u"MAXA", 362, fnMaxA},
          {u"sfnMIN", u"MIN", 6, fnMin},
          {u"sfnMINA", u"MINA", 363, fnMinA},
          {u"sfnSTDEVP", u"STDEV.P", 255, fnStDevP, 1},
          {u"sfnSTDEVS", u"STDEV.S", 255, fnStDevS, 1},
          {u"sfnSTDEVA", u"STDEVA", 366, fnStDevA},
          {u"sfnSTDEVPA", u"STDEVPA", 364, fnStDevPA},
          {u"sfnVARP", u"VAR.P", 255, fnVarP, 1},
          {u"sfnVARS", u"VAR.S", 255, fnVarS, 1},
          {u"sfnVARA", u"VARA", 367, fnVarA},
          {u"sfnVARPA", u"VARPA", 365, fnVarPA},
      },
      SpreadSheetFunctionType::ftStatistical);
}

}  // namespace qv::sheet
