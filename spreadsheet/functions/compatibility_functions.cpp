// The legacy names of the statistical functions that older workbooks use: STDEV, STDEVP,
// VAR, VARP, PERCENTILE, QUARTILE, RANK and COVAR compute as their modern twins, the
// distributions' legacy
// names come with them; the legacy names whose statistics are not computed are only
// recognised.
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"
#include "spreadsheet/functions/statistical_registration.h"

namespace qv::sheet {

namespace {

using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// Enters the old statistical names in the function repository by pointing them at shared
// calculations. Four thin wrappers fix the arguments of the common deviation and variance
// routines, while the other computed names use the modern procedures directly. Small descriptor
// functions state the parameters where the old form needs its own. Registration gathers everything
// in one list, lets the distributions add their names and hands the list over under a single
// function type.
void fnCompatStDev(Result& sender, Token* params) {
  StatStdDev(sender, params, 1, {}, false);
}
// Passes 0 where STDEV passes 1: the divisor is the full count of values instead of the count less
// one.
void fnCompatStDevP(Result& sender, Token* params) {
  StatStdDev(sender, params, 0, {}, false);
}
void fnCompatVar(Result& sender, Token* params) {
  StatVariance(sender, params, 1, {}, false);
}
// For 1, 2, 3 and 4 the squared deviations from 2.5 add up to 5, so VAR gives 5 / 3 and VARP gives
// 5 / 4.
void fnCompatVarP(Result& sender, Token* params) {
  StatVariance(sender, params, 0, {}, false);
}

// Shared by PERCENTILE and QUARTILE. As in the other descriptors, `count` must agree with the
// number of kinds listed.
void CompatArrayAndValue(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {SpreadSheetFunctionParamKind::fpkArray, SpreadSheetFunctionParamKind::fpkValue};
}
void CompatTwoArrays(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {SpreadSheetFunctionParamKind::fpkArray, SpreadSheetFunctionParamKind::fpkArray};
}
// RANK declares its second argument a value, unlike RANK.EQ.
void CompatRankParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  // The count includes the optional third argument, which a formula may leave out.
  count = 3;
  kinds = {SpreadSheetFunctionParamKind::fpkValue, SpreadSheetFunctionParamKind::fpkValue,
           SpreadSheetFunctionParamKind::fpkNonRequiredValue};
}

}  // namespace

void RegisterCompatibilityFunctions() {
  // The resources carry "Compat" (STDEVP and STDEV.P would share one otherwise).
  using RK = SpreadSheetFunctionResultKind;
  using function_helpers::UnlimitedValues;
  // A local, changeable list, since more entries are appended before it is given away. An entry
  // with two nulls has neither a procedure nor a descriptor, so its name is known but not
  // calculated.
  std::vector<StatFunctionEntry> entries = {
      {u"sfnCompatCHITEST", u"CHITEST", 306, 0, nullptr, nullptr},
      {u"sfnCompatCOVAR", u"COVAR", 308, 0, fnCovarianceP, CompatTwoArrays, RK::frkNonArrayValue,
       false},
      {u"sfnCompatCRITBINOM", u"CRITBINOM", 278, 0, nullptr, nullptr},
      {u"sfnCompatFDIST", u"FDIST", 281, 0, nullptr, nullptr},
      {u"sfnCompatFINV", u"FINV", 282, 0, nullptr, nullptr},
      {u"sfnCompatFTEST", u"FTEST", 310, 0, nullptr, nullptr},
      {u"sfnCompatLOGINV", u"LOGINV", 291, 0, nullptr, nullptr},
      {u"sfnCompatLOGNORMDIST", u"LOGNORMDIST", 290, 0, nullptr, nullptr},
      {u"sfnCompatMODE", u"MODE", 330, 0, nullptr, nullptr},
      {u"sfnCompatNEGBINOMDIST", u"NEGBINOMDIST", 292, 0, nullptr, nullptr},
      {u"sfnCompatPERCENTILE", u"PERCENTILE", 328, 0, fnPercentileInc, CompatArrayAndValue,
       RK::frkValue, false},
      {u"sfnCompatPERCENTRANK", u"PERCENTRANK", 329, 0, nullptr, nullptr},
      {u"sfnCompatQUARTILE", u"QUARTILE", 327, 0, fnQuartileInc, CompatArrayAndValue, RK::frkValue,
       false},
      {u"sfnCompatRANK", u"RANK", 216, 0, fnRankEq, CompatRankParams, RK::frkValue, true},
      {u"sfnCompatSTDEV", u"STDEV", 12, 0, fnCompatStDev, UnlimitedValues, RK::frkNonArrayValue},
      {u"sfnCompatSTDEVP", u"STDEVP", 193, 0, fnCompatStDevP, UnlimitedValues,
       RK::frkNonArrayValue},
      {u"sfnCompatTTEST", u"TTEST", 316, 0, nullptr, nullptr},
      {u"sfnCompatVAR", u"VAR", 46, 0, fnCompatVar, UnlimitedValues, RK::frkNonArrayValue},
      {u"sfnCompatVARP", u"VARP", 194, 0, fnCompatVarP, UnlimitedValues, RK::frkNonArrayValue},
      {u"sfnCompatZTEST", u"ZTEST", 324, 0, nullptr, nullptr},
  };
  // Has to come before the move below, after which the contents of `entries` can no longer be
  // relied on.
  AppendDistributionCompatibilityEntries(entries);
  RegisterStatEntries(std::move(entries), SpreadSheetFunctionType::ftCompatibility);
}

}  // namespace qv::sheet
