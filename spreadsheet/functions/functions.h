// The spreadsheet function library: one explicit registration of every family in the
// program's order (statistical, math, compatibility, date and time, financial,
// information, logical, lookup and reference, the recognised-only names, text), so
// lookups by BIFF number see the same first entries on every run.
#pragma once

namespace qv::sheet {

// Registers every family once per process; later calls do nothing.
void RegisterSpreadSheetFunctions();

// The families (each appends its entries in its table's order). The statistical family
// takes in COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS and the distributions.
void RegisterStatisticalFunctions();
void RegisterMathFunctions();
// SUM, SUMSQ, PRODUCT, SUMPRODUCT, SUBTOTAL, SUMX2MY2, SUMX2PY2, SUMXMY2 and MMULT
// (registered with the math entries).
void RegisterMathRangeFunctions();
// SUMIF and SUMIFS (after the math range entries).
void RegisterConditionalSumFunctions();
// The legacy names of the statistical functions.
void RegisterCompatibilityFunctions();
// The date and time family, the workday functions included.
void RegisterDateTimeFunctions();
void RegisterFinancialFunctions();
void RegisterInformationFunctions();
void RegisterLogicalFunctions();
void RegisterLookupFunctions();
// The text family, recognised-only names included (registered last).
void RegisterTextFunctions();

}  // namespace qv::sheet
