// Functions the formula tests register in the repository: a sum over every argument's
// values, an absolute value computed element by element, a call counter and functions
// that fail the way a faulty procedure would.
#pragma once

#include <cmath>
#include <stdexcept>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formula_result.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet::testing_sheet {

// Fills the function repository with small procedures that drive different paths of the formula
// engine. Each one is entered under a resource key, which is first given the name used in
// formulas, together with a procedure, an optional parameter descriptor and a result kind. A
// procedure takes its arguments from the token it is handed and leaves a value or an error on the
// sender, or throws. The call counter is a single static for the whole process that nothing here
// resets, so a reading means something only as a difference from an earlier one.
inline int& CountCallsCounter() {
  static int count = 0;
  return count;
}

inline void RegisterTestFunctions() {
  // The static initialiser runs the lambda on the first call only, so every fixture may call this
  // without adding the functions twice.
  static const bool done = [] {
    using Kind = SpreadSheetFunctionParamKind;
    SpreadSheetResources().Register({{u"tstSUM", u"SUM"},
                                     {u"tstABS", u"ABS"},
                                     {u"tstCOUNTCALLS", u"COUNTCALLS"},
                                     {u"tstTHROWRANGE", u"THROWRANGE"},
                                     {u"tstTHROWOTHER", u"THROWOTHER"},
                                     {u"tstEXP", u"EXP"},
                                     {u"tstIFNA", u"IFNA"},
                                     {u"tstCOUNTIFLIKE", u"COUNTIF"}});
    auto& r = SpreadSheetFunctionsRepository::Instance();
    r.Add(
        u"tstSUM",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params) {
          double total = 0;
          const int32_t count = SpreadSheetFormulaResult::GetParamsCount(params);
          // Validate() in the loop condition ends the sum at the first argument that leaves an
          // error; later arguments are not visited.
          for (int32_t i = 0; i < count && sender.Validate(); ++i)
            sender.ForEach(
                SpreadSheetFormulaResult::GetParam(params, i),
                [&total](core::Variant& value, bool canConvert, FormulaError& error,
                         SpreadSheetForEachData*, const SpreadSheetCellInfo* info) {
                  if (error != FormulaError::ecNone) return false;
                  double d;
                  // A boolean that comes with cell info adds nothing, while one without it goes on
                  // to the sum below as 1 or 0.
                  if (value.Type() == core::VariantType::Boolean && info) return true;
                  if (value.Type() == core::VariantType::String) {
                    // Text is passed over when it comes with cell info or may not be converted.
                    // Otherwise it must read as a number: "12" adds 12, "abc" ends the walk with
                    // ecValue.
                    if (!canConvert || info) return true;
                    if (!core::TryStrToFloat(value.AsString(), d)) {
                      error = FormulaError::ecValue;
                      return false;
                    }
                    total += d;
                    return true;
                  }
                  // A value that does not convert adds nothing and the walk goes on.
                  if (value.TryAsDouble(d))
                    total += value.Type() == core::VariantType::Boolean
                                 ? (value.AsBoolean() ? 1 : 0)
                                 : d;
                  return true;
                },
                nullptr);
          // The total is added only when no argument failed, so an error is not followed by a
          // value. With no values at all the result is 0.
          if (sender.Validate()) sender.AddValue(total);
        },
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 1;
          kinds = {Kind::fpkUnlimited};
        },
        SpreadSheetFunctionResultKind::frkNonArrayValue, 4, SpreadSheetFunctionType::ftMath);
    r.Add(
        u"tstABS",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params) {
          core::Variant v;
          // On failure nothing is added, and the sender stays as the extraction left it.
          if (!sender.ExtractNumericParameter(v, params, 0)) return;
          double d = 0;
          v.TryAsDouble(d);
          sender.AddValue(std::fabs(d));
        },
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 1;
          kinds = {Kind::fpkValue};
        },
        SpreadSheetFunctionResultKind::frkValue, 24, SpreadSheetFunctionType::ftMath);
    r.Add(
        u"tstCOUNTCALLS",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken*) {
          // The increment comes first, so the first call in the process yields 1 and every
          // recalculation yields a new value.
          sender.AddValue(int32_t{++CountCallsCounter()});
        },
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 0;
          kinds.clear();
        },
        SpreadSheetFunctionResultKind::frkNonArrayValue, 255, SpreadSheetFunctionType::ftCommon);
    r.Add(
        u"tstTHROWRANGE",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken*) {
          // A value is added before the throw, so whoever catches the exception finds a result
          // that already holds 1.
          sender.AddValue(int32_t{1});
          // std::range_error derives from std::runtime_error, which tstTHROWOTHER throws, so a
          // handler tells the two apart only by catching range_error first.
          throw std::range_error("out of range");
        },
        nullptr, SpreadSheetFunctionResultKind::frkNonArrayValue, 255,
        SpreadSheetFunctionType::ftCommon);
    r.Add(
        u"tstTHROWOTHER",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken*) {
          sender.AddValue(int32_t{1});
          throw std::runtime_error("broken");
        },
        nullptr, SpreadSheetFunctionResultKind::frkNonArrayValue, 255,
        SpreadSheetFunctionType::ftCommon);
    r.Add(
        u"tstEXP",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params) {
          core::Variant v;
          if (!sender.ExtractNumericParameter(v, params, 0)) return;
          double d = 0;
          v.TryAsDouble(d);
          sender.AddValue(std::exp(d));
        },
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 1;
          kinds = {Kind::fpkValue};
        },
        SpreadSheetFunctionResultKind::frkValue, 21, SpreadSheetFunctionType::ftMath);
    // Recognised with the prefix; returns its first argument unless that is #N/A.
    r.Add(
        u"tstIFNA",
        [](SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params) {
          core::Variant v;
          sender.ExtractParameter(v, params, 0);
          // Only #N/A is cleared, and it has to be cleared before the second extraction or the
          // Validate() below would still fail. With #N/A and 5 the result is 5; with #DIV/0! and 5
          // the error stays and no value is added.
          if (sender.ErrorCode() == FormulaError::ecNA) {
            sender.SetError(FormulaError::ecNone);
            sender.ExtractParameter(v, params, 1);
          }
          if (sender.Validate()) sender.AddValue(v);
        },
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 2;
          kinds = {Kind::fpkValue, Kind::fpkValue};
        },
        SpreadSheetFunctionResultKind::frkParamValue, 255, SpreadSheetFunctionType::ftLogical, {},
        1);
    // The null procedure leaves a function with a name and two declared parameters but no
    // calculation of its own.
    r.Add(
        u"tstCOUNTIFLIKE", nullptr,
        [](int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
          count = 2;
          kinds = {Kind::fpkArray, Kind::fpkValue};
        },
        SpreadSheetFunctionResultKind::frkNonArrayValue, 346,
        SpreadSheetFunctionType::ftStatistical);
    return true;
  }();
  (void)done;
}

}  // namespace qv::sheet::testing_sheet
