// The statistical functions that count, average or pick the extreme of their arguments:
// COUNT, COUNTA, COUNTBLANK, AVERAGE, AVERAGEA, MAX, MAXA, MIN, MINA.
#include <algorithm>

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
          {u"sfnAVERAGE", u"AVERAGE", 5, fnAverage},
          {u"sfnAVERAGEA", u"AVERAGEA", 361, fnAverageA},
          {u"sfnCOUNT", u"COUNT", 0, fnCount},
          {u"sfnCOUNTA", u"COUNTA", 169, fnCountA},
          {u"sfnCOUNTBLANK", u"COUNTBLANK", 347, fnCountBlank},
          {u"sfnMAX", u"MAX", 7, fnMax},
          {u"sfnMAXA", u"MAXA", 362, fnMaxA},
          {u"sfnMIN", u"MIN", 6, fnMin},
          {u"sfnMINA", u"MINA", 363, fnMinA},
      },
      SpreadSheetFunctionType::ftStatistical);
}

}  // namespace qv::sheet
