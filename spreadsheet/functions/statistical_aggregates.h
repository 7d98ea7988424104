// The statistical aggregates that SUBTOTAL shares with the worksheet functions, with the
// flags that make them skip hidden rows and nested subtotals, and the cell filter behind
// those flags.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/formula_result.h"

namespace qv::sheet {

// What SUBTOTAL asks of a walk: skip cells whose formula calls SUBTOTAL, skip hidden rows,
// and refuse arguments that are no references (#VALUE!). The worksheet functions pass all
// three off.
struct StatAggregateFlags {
  bool ForSubTotal = false;
  bool IgnoreHiddenRows = false;
  bool ErrorIfNonReferenceToken = false;
};

// The processing info of a walk with these flags (numeric list ascending).
SpreadSheetEnumValuesProcessingInfo StatProcessingInfo(const StatAggregateFlags& flags);

// Whether a value takes part: values without a cell, and cells of a sheet without cell
// data, always do; otherwise hidden rows (IgnoreHiddenRows) and cells whose formula calls
// SUBTOTAL at any depth (ForSubTotal) are skipped.
bool StatCellFilter(const SpreadSheetEnumValuesProcessingInfo& info,
                    const SpreadSheetCellInfo* cell);

// Visits the values of one argument as the stack's ForEach does, except that under the
// filter's flags a lone cell reference keeps its cell also when it holds an error, so a
// hidden error cell is skipped.
bool StatForEach(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* param,
                 const SpreadSheetForEachCallBack& callback, SpreadSheetEnumValues& values);

// The numbers of the arguments from `params` on (that one alone with `firstOnly`) under the
// plain rules: numbers and dates, Booleans and number texts given directly, numbers only
// from ranges. False with the error set at the first error value or a direct text that is
// no number.
bool StatCollectNumbers(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                        bool firstOnly, std::vector<double>& list);

// AVERAGE and AVERAGEA (`lenient`).
void StatAverage(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                 const StatAggregateFlags& flags, bool lenient);
// COUNT.
void StatCount(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
               const StatAggregateFlags& flags);
// COUNTA.
void StatCountA(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                const StatAggregateFlags& flags);
// MAX, MIN, MAXA and MINA.
void StatMaxMin(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params, bool max,
                const StatAggregateFlags& flags, bool lenient);
// The variance and the standard deviation with `freedom` subtracted from the count (1 for
// the sample forms, 0 for the population forms).
void StatVariance(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params,
                  int32_t freedom, const StatAggregateFlags& flags, bool lenient);
void StatStdDev(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params, int32_t freedom,
                const StatAggregateFlags& flags, bool lenient);

// The procedures that legacy names share: PERCENTILE, QUARTILE, RANK and COVAR.
void fnPercentileInc(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnQuartileInc(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnRankEq(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);
void fnCovarianceP(SpreadSheetFormulaResult& sender, SpreadSheetFormulaToken* params);

}  // namespace qv::sheet
