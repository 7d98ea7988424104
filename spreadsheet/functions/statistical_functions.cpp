// The statistical functions that count, average or pick the extreme of their arguments:
// COUNT, COUNTA, COUNTBLANK, AVERAGE, AVERAGEA, MAX, MAXA, MIN, MINA; and those that measure
// spread around the mean: AVEDEV, DEVSQ, GEOMEAN, SKEW, SKEW.P and the STDEV and VAR families;
// with the aggregate entry points and the cell filter that SUBTOTAL shares.
#include <algorithm>
#include <cmath>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"
#include "spreadsheet/functions/statistical_registration.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Every function here sends its arguments through StatWalk, which filters values by cell, settles
// errors and passes each accepted number to a callback. The callback sums, collects or compares,
// and the calling function then pushes one result or one error on the stack. A
// SpreadSheetEnumValues object travels with each walk and carries the flags, the counters and the
// error that ended it. Functions measuring spread collect a list first, because they need the mean
// before a second pass. SUBTOTAL's flags enter through the Stat entry points, while the worksheet
// functions mostly pass empty ones. The table at the end ties names to procedures.
constexpr uint16_t kStatSubTotalBiff = 344;

// Whether a chain calls SUBTOTAL, at any depth.
bool StatCallsSubTotal(const SpreadSheetFormulaToken* chain) {
  // Siblings are followed by the loop and nested content by recursion, so SUBTOTAL is found both
  // in 1+SUBTOTAL(9,A1) and inside ROUND(SUBTOTAL(9,A1),2). A null chain gives false.
  for (const SpreadSheetFormulaToken* t = chain; t; t = t->Next()) {
    const auto* call = dynamic_cast<const SpreadSheetFormulaFunctionToken*>(t);
    // The match is on the function's number, not its name. A call without information cannot
    // match, but its children are still searched below.
    if (call && call->Information() && call->Information()->Token == kStatSubTotalBiff) return true;
    if (t->FirstChild() && StatCallsSubTotal(t->FirstChild())) return true;
  }
  return false;
}

}  // namespace

SpreadSheetEnumValuesProcessingInfo StatProcessingInfo(const StatAggregateFlags& flags) {
  SpreadSheetEnumValuesProcessingInfo info;
  // Init takes these flags by position and in another order than StatAggregateFlags declares them.
  // All are bools, so a swapped pair would compile and silently change what is skipped.
  info.Init(flags.ErrorIfNonReferenceToken, flags.ForSubTotal, flags.IgnoreHiddenRows, true, false);
  return info;
}

bool StatCellFilter(const SpreadSheetEnumValuesProcessingInfo& info,
                    const SpreadSheetCellInfo* cell) {
  // With both flags off no sheet is looked up, which keeps ordinary worksheet walks cheap.
  if (!cell || (!info.ForSubTotal && !info.IgnoreHiddenRows)) return true;
  auto* view = ViewDataOf(cell->Sheet);
  if (!view) return true;
  // Visibility is tested first, so the formulas of hidden rows need no search when such rows are
  // ignored anyway.
  if (info.IgnoreHiddenRows && !view->IsRowVisible(cell->Row)) return false;
  if (info.ForSubTotal) {
    const ISpreadSheetCellData* data = view->GetCellData(cell->Row, cell->Column);
    // Skipping nested subtotals keeps data from entering twice. With 1 and 2 in A1:A2 and their
    // subtotal 3 in A3, a subtotal average over A1:A3 takes 1 and 2 and gives 1.5, not 2.
    if (data && data->DataType() == SpreadSheetCellDataType::cdtFormula && data->Formula() &&
        StatCallsSubTotal(data->Formula()->Tokens()))
      return false;
  }
  return true;
}

bool StatForEach(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* param,
                 const SpreadSheetForEachCallBack& callback, SpreadSheetEnumValues& values) {
  const SpreadSheetEnumValuesProcessingInfo& info = values.ProcessingInfo();
  SpreadSheetFormulaToken* first = param ? param->FirstChild() : nullptr;
  // The direct route needs an active flag and an argument made of exactly one reference token.
  // Anything compound, such as A1+1, goes to the stack's own ForEach below.
  if ((info.ForSubTotal || info.IgnoreHiddenRows) && sender.Validate() && first && !first->Next() &&
      dynamic_cast<SpreadSheetFormulaReferenceToken*>(first)) {
    FormulaError error = FormulaError::ecNone;
    first->ForEachValue(callback, &values, error);
    // The error is copied to the stack so that both routes report failure in the same place, which
    // StatWalk reads after each argument.
    if (error != FormulaError::ecNone) sender.SetError(error);
    return sender.Validate();
  }
  return sender.ForEach(param, callback, &values);
}

namespace {

using core::Variant;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// How a walk treats its values: the count walks never stop at an error; the lenient walk
// (the "A" functions) takes Booleans from ranges and counts other range values as 0.
struct StatWalkMode {
  // Callers fill this struct by position as {Count, Lenient}, so the order of the fields matters.
  bool Count = false;
  bool Lenient = false;
  bool Single = false;  // the first argument only
};

// Walks every value of the arguments from `params` on; `take` receives each number taken (a
// non-empty non-number from a range is 0 in the lenient form). Returns false when the walk ended in
// an error, which is then set on the stack.
template <typename Take>
bool StatWalk(Result& sender, Token* params, StatWalkMode mode, SpreadSheetEnumValues& values,
              Take take) {
  if (!params) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  // From the given argument to the last (SUBTOTAL starts at its second).
  for (Token* param = params; param && !values.IsFinalResult();
       param = mode.Single ? nullptr : param->Next()) {
    StatForEach(
        sender, param,
        [&](Variant& value, bool canConvert, FormulaError& error, SpreadSheetForEachData*,
            const SpreadSheetCellInfo* cell) {
          // Values the filter rejects are skipped, errors and all.
          if (!StatCellFilter(values.ProcessingInfo(), cell)) {
            error = FormulaError::ecNone;
            return true;
          }
          // This test comes before any look at the mode, so even a count ends in #VALUE! when
          // references are required and a value comes without a cell.
          if (values.ProcessingInfo().ErrorIfNonReferenceToken && cell == nullptr) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          // Direct means written into the argument list rather than read from a cell. It decides
          // below whether an unusable value is an error or is passed over.
          const bool direct = canConvert && cell == nullptr;
          if (error != FormulaError::ecNone) {
            if (!mode.Count) {
              values.SetErrorCode(error);
              return false;
            }
            // A count sees an error as its text, a value that is no number.
            value = Variant(ErrorCodeToText(error));
            // The error is a reference shared with the enumerator. It is cleared once it has
            // become text, so that the walk goes on with the next value.
            error = FormulaError::ecNone;
          }
          double d;
          if (values.CheckValueOnNumeric(value, direct, !mode.Lenient, d)) {
            take(d);
            return true;
          }
          // AVERAGE(1,"abc") ends in #VALUE! here, while the same text in a referenced cell is
          // merely left out. Counts pass over it in both cases.
          if (direct && !value.IsEmpty() && !mode.Count) {
            values.SetErrorCode(FormulaError::ecValue);
            return false;
          }
          // For cells holding 2, 4 and the text x, AVERAGEA takes 2, 4 and 0 and gives 2, where
          // AVERAGE gives 3. Empty and null values are excluded, so blanks do not pull the mean
          // down.
          if (mode.Lenient && !mode.Count && !direct && !value.IsEmpty() && !value.IsNull())
            take(0);
          return true;
        },
        values);
    // An error raised while evaluating the argument itself sits on the stack. It is moved into
    // values because the check after the loop asks only there.
    if (!mode.Count && !sender.Validate()) values.SetErrorCode(sender.ErrorCode());
  }
  // Counts drop whatever error an argument left on the stack. This must precede the check on
  // values, so that a #VALUE! recorded there for a missing reference still gets out.
  if (mode.Count) sender.SetError(FormulaError::ecNone);
  if (!values.Validate()) {
    sender.SetError(values.ErrorCode());
    return false;
  }
  return true;
}

// The lenient flag is tested first, so blanks has an effect only together with it.
void StatCountKind(Result& sender, Token* params, const StatAggregateFlags& flags, bool blanks,
                   bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatProcessingInfo(flags));
  // The callback is empty because the results come from the counters that values keeps during the
  // walk.
  if (!StatWalk(sender, params, {true, lenient}, values, [](double) {})) return;
  // If values reports 5 values, of which 1 is empty and 1 null, COUNTA gives 5 - 1 - 1 = 3 and
  // COUNTBLANK gives 1 + 1 = 2.
  if (!lenient)
    sender.AddValue(values.NumericCount());
  else if (blanks)
    sender.AddValue(values.EmptyCount() + values.NullCount());
  else
    sender.AddValue(values.Count() - values.EmptyCount() - values.NullCount());
}

// Collects the numbers taken (a non-empty non-number from a range is 0 in the lenient form)
// and their mean. Returns false when the walk ended in an error.
bool StatCollect(Result& sender, Token* params, const StatAggregateFlags& flags, bool lenient,
                 std::vector<double>& list, long double& mean) {
  // The list must arrive empty: numbers are appended to it, and the mean divides this walk's sum
  // by the size of the whole list. On failure the mean stays unset.
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatProcessingInfo(flags));
  long double sum = 0;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        sum += d;
        list.push_back(d);
      }))
    return false;
  // Finding no numbers still counts as success, with a mean of 0. Each caller decides what an
  // empty list means for it.
  mean = list.empty() ? 0 : sum / static_cast<long double>(list.size());
  return true;
}

// For 1, 2, 3, 4 with mean 2.5 this gives 2.25 + 0.25 + 0.25 + 2.25 = 5. An empty list gives 0.
long double StatSquaredDeviations(const std::vector<double>& list, long double mean) {
  long double ss = 0;
  for (double x : list) ss += (x - mean) * (x - mean);
  return ss;
}

void StatVarianceKind(Result& sender, Token* params, int32_t freedom,
                      const StatAggregateFlags& flags, bool lenient, bool root) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, flags, lenient, list, mean)) return;
  // The size is made signed before subtracting. In unsigned arithmetic 0 - 1 would wrap to a huge
  // number and pass the test below. A single number gives #DIV/0! in the sample forms but a spread
  // of 0 in the population forms.
  const int64_t m = static_cast<int64_t>(list.size()) - freedom;
  if (m < 1) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  // For 1, 2, 3, 4 the squares sum to 5, so the sample variance is 5 / 3, about 1.67, and the
  // population variance 5 / 4 = 1.25.
  const long double variance = StatSquaredDeviations(list, mean) / m;
  sender.AddValue(static_cast<double>(root ? std::sqrt(variance) : variance));
}

void fnAveDev(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, {}, false, list, mean)) return;
  if (list.empty()) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  long double sum = 0;
  // For 1, 2, 3, 4 the distances from 2.5 are 1.5, 0.5, 0.5 and 1.5, and their mean is 1.
  for (double x : list) sum += std::fabs(x - mean);
  sender.AddValue(static_cast<double>(sum / static_cast<long double>(list.size())));
}

void fnDevSq(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, {}, false, list, mean)) return;
  // No test for an empty list is needed, since nothing is divided: without numbers the result is
  // 0.
  sender.AddValue(static_cast<double>(StatSquaredDeviations(list, mean)));
}

void fnGeoMean(Result& sender, Token* params) {
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, {}, false, list, mean)) return;
  // One zero or negative number makes the whole call #NUM!, so the powers below see positive bases
  // only.
  if (list.empty() || std::any_of(list.begin(), list.end(), [](double x) { return x <= 0; })) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const double exponent = 1.0 / static_cast<double>(list.size());
  double product = 1;
  for (double x : list) product *= x;
  // For 2 and 8 the product is 16, and 16 to the power 0.5 gives 4.
  double result = std::pow(product, exponent);
  // A product past the double range (or below it) still yields the mean through the roots.
  if (!std::isfinite(product) || product == 0 || result == 0) {
    // The result restarts at 1 because the first attempt may have left infinity or 0 in it. Three
    // values of 1e200 overflow as a product, but their cube roots, each about 4.6e66, multiply
    // back to about 1e200.
    result = 1;
    for (double x : list) result *= std::pow(x, exponent);
  }
  // Written as a negated comparison so that NaN is caught as well.
  if (!(result > 0) || !std::isfinite(result)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(result);
}

// SKEW and SKEW.P (`population`): values in hidden rows do not take part.
void StatSkew(Result& sender, Token* params, bool population) {
  StatAggregateFlags flags;
  flags.IgnoreHiddenRows = true;
  std::vector<double> list;
  long double mean;
  if (!StatCollect(sender, params, flags, false, list, mean)) return;
  const double n = static_cast<double>(list.size());
  // The sample form divides by n - 1 and n - 2, so it needs three numbers. The population form
  // keeps the same minimum.
  if (list.size() < 3) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  const long double ss = StatSquaredDeviations(list, mean);
  double cubes = 0;
  for (double x : list) {
    const long double d = x - mean;
    cubes += static_cast<double>(d * d * d);
  }
  double result;
  if (population) {
    const double sigma = static_cast<double>(std::sqrt(ss / n));
    // For 1, 2, 6 the mean is 3, the squares sum to 14 and the cubes to -8 - 1 + 27 = 18. Sigma is
    // about 2.16, and 6 / 10.08 gives about 0.595.
    result = (cubes / n) / (sigma * sigma * sigma);
  } else {
    const double s = static_cast<double>(std::sqrt(ss / (n - 1)));
    // The same 1, 2, 6 give s of about 2.646 and 3 * 18 / 2 / 1 = 27, so the result is 27 / 18.52,
    // about 1.458.
    result = n * cubes / (n - 1) / (n - 2) / (s * s * s);
  }
  // Zero spread is not tested beforehand. It shows up here, as 0 / 0 yields NaN.
  if (!std::isfinite(result)) {
    sender.SetError(FormulaError::ecDivByZero);  // every number equal: no spread
    return;
  }
  sender.AddValue(result);
}

void fnSkew(Result& sender, Token* params) {
  StatSkew(sender, params, false);
}
void fnSkewP(Result& sender, Token* params) {
  StatSkew(sender, params, true);
}

// In this family the number is the freedom subtracted from the count, and the last two flags are
// lenient and root.
void fnStDevS(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 1, {}, false, true);
}
void fnStDevP(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 0, {}, false, true);
}
void fnStDevA(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 1, {}, true, true);
}
void fnStDevPA(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 0, {}, true, true);
}
void fnVarS(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 1, {}, false, false);
}
void fnVarP(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 0, {}, false, false);
}
void fnVarA(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 1, {}, true, false);
}
void fnVarPA(Result& sender, Token* params) {
  StatVarianceKind(sender, params, 0, {}, true, false);
}

void fnCount(Result& sender, Token* params) {
  StatCount(sender, params, {});
}
void fnCountA(Result& sender, Token* params) {
  StatCountA(sender, params, {});
}
// Both flags must be true: without lenient the shared routine would return the count of numbers
// instead.
void fnCountBlank(Result& sender, Token* params) {
  StatCountKind(sender, params, {}, true, true);
}
void fnAverage(Result& sender, Token* params) {
  StatAverage(sender, params, {}, false);
}
void fnAverageA(Result& sender, Token* params) {
  StatAverage(sender, params, {}, true);
}
void fnMax(Result& sender, Token* params) {
  StatMaxMin(sender, params, true, {}, false);
}
void fnMaxA(Result& sender, Token* params) {
  StatMaxMin(sender, params, true, {}, true);
}
void fnMin(Result& sender, Token* params) {
  StatMaxMin(sender, params, false, {}, false);
}
void fnMinA(Result& sender, Token* params) {
  StatMaxMin(sender, params, false, {}, true);
}

}  // namespace

void StatAverage(Result& sender, Token* params, const StatAggregateFlags& flags, bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatProcessingInfo(flags));
  long double sum = 0;
  int32_t taken = 0;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        sum += d;
        ++taken;
      }))
    return;
  // Arguments may be present and still hold no number, for example a range of text only. That is
  // an error here, whereas StatMaxMin answers 0.
  if (taken < 1) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  sender.AddValue(static_cast<double>(sum / taken));
}

void StatCount(Result& sender, Token* params, const StatAggregateFlags& flags) {
  StatCountKind(sender, params, flags, false, false);
}

void StatCountA(Result& sender, Token* params, const StatAggregateFlags& flags) {
  StatCountKind(sender, params, flags, false, true);
}

void StatMaxMin(Result& sender, Token* params, bool max, const StatAggregateFlags& flags,
                bool lenient) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatProcessingInfo(flags));
  double result = 0;
  bool any = false;
  if (!StatWalk(sender, params, {false, lenient}, values, [&](double d) {
        // The first number is taken whatever it is. Without the any flag the starting 0 would win
        // in MAX over -5 and -2, which must give -2.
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

// Numbers are appended in the order they are visited. When the result is false, the list may
// already hold those met before the error.
bool StatCollectNumbers(Result& sender, Token* params, bool firstOnly, std::vector<double>& list) {
  SpreadSheetEnumValues values(&sender.FormatSettings(), StatProcessingInfo({}));
  StatWalkMode mode;
  mode.Single = firstOnly;
  return StatWalk(sender, params, mode, values, [&](double d) { list.push_back(d); });
}

void StatVariance(Result& sender, Token* params, int32_t freedom, const StatAggregateFlags& flags,
                  bool lenient) {
  StatVarianceKind(sender, params, freedom, flags, lenient, false);
}

void StatStdDev(Result& sender, Token* params, int32_t freedom, const StatAggregateFlags& flags,
                bool lenient) {
  StatVarianceKind(sender, params, freedom, flags, lenient, true);
}

void AppendAggregateEntries(std::vector<StatFunctionEntry>& entries) {
  // Several rows share the number 255, so that number alone does not identify a function. Those
  // rows also set a prefix of 1 as their last field.
  static const function_helpers::UnlimitedEntry kEntries[] = {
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
      {u"sfnSKEW", u"SKEW", 323, fnSkew},
      {u"sfnSKEWP", u"SKEW.P", 255, fnSkewP, 1},
      {u"sfnSTDEVP", u"STDEV.P", 255, fnStDevP, 1},
      {u"sfnSTDEVS", u"STDEV.S", 255, fnStDevS, 1},
      {u"sfnSTDEVA", u"STDEVA", 366, fnStDevA},
      {u"sfnSTDEVPA", u"STDEVPA", 364, fnStDevPA},
      {u"sfnVARP", u"VAR.P", 255, fnVarP, 1},
      {u"sfnVARS", u"VAR.S", 255, fnVarS, 1},
      {u"sfnVARA", u"VARA", 367, fnVarA},
      {u"sfnVARPA", u"VARPA", 365, fnVarPA},
  };
  // Prefix and procedure change places here: a table row ends with the prefix, while the
  // registered entry expects it before the procedure.
  for (const function_helpers::UnlimitedEntry& e : kEntries)
    entries.push_back({e.Resource, e.Name, e.Biff, e.Prefix, e.Proc,
                       function_helpers::UnlimitedValues,
                       SpreadSheetFunctionResultKind::frkNonArrayValue});
}

}  // namespace qv::sheet
