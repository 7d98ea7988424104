// The statistical and compatibility entries that several units contribute: each unit
// appends its entries, and the category registers them together in its own order.
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/formulas/function_repository.h"

namespace qv::sheet {

struct StatFunctionEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;  // 1: the file name carries "_xlfn."
  void (*Proc)(SpreadSheetFormulaResult&, SpreadSheetFormulaToken*);  // null: recognised only
  SpreadSheetFunctionParamInfo Params;
  SpreadSheetFunctionResultKind ResultKind = SpreadSheetFunctionResultKind::frkValue;
  bool Available = true;  // offered outside sheets too
};

// The units' entries.
void AppendAggregateEntries(std::vector<StatFunctionEntry>& entries);
void AppendConditionalStatisticalEntries(std::vector<StatFunctionEntry>& entries);
void AppendDistributionEntries(std::vector<StatFunctionEntry>& entries);
void AppendOrderStatisticsEntries(std::vector<StatFunctionEntry>& entries);
void AppendPairedStatisticsEntries(std::vector<StatFunctionEntry>& entries);
// The legacy names of the distribution functions.
void AppendDistributionCompatibilityEntries(std::vector<StatFunctionEntry>& entries);

// Registers the names and appends the entries in the category's order: alphabetical by
// English name, with COVARIANCE.P and COVARIANCE.S between CORREL and COUNT.
void RegisterStatEntries(std::vector<StatFunctionEntry> entries, SpreadSheetFunctionType type);

}  // namespace qv::sheet
