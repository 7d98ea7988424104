// The legacy names of the statistical functions that older workbooks use: STDEV, STDEVP,
// VAR and VARP compute as STDEV.S, STDEV.P, VAR.S and VAR.P; the legacy names whose
// statistics are not computed are only recognised.
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_aggregates.h"

namespace qv::sheet {

namespace {

using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

void fnCompatStDev(Result& sender, Token* params) {
  StatStdDev(sender, params, 1, {}, false);
}
void fnCompatStDevP(Result& sender, Token* params) {
  StatStdDev(sender, params, 0, {}, false);
}
void fnCompatVar(Result& sender, Token* params) {
  StatVariance(sender, params, 1, {}, false);
}
void fnCompatVarP(Result& sender, Token* params) {
  StatVariance(sender, params, 0, {}, false);
}

struct CompatEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  void (*Proc)(Result&, Token*);  // null: recognised only
};

}  // namespace

void RegisterCompatibilityFunctions() {
  // In the family's order; the names whose procedures are still to come are left out. The
  // resources carry "Compat" (STDEVP and STDEV.P would share one otherwise).
  static const CompatEntry kEntries[] = {
      {u"sfnCompatCHITEST", u"CHITEST", 306, nullptr},
      {u"sfnCompatCRITBINOM", u"CRITBINOM", 278, nullptr},
      {u"sfnCompatFDIST", u"FDIST", 281, nullptr},
      {u"sfnCompatFINV", u"FINV", 282, nullptr},
      {u"sfnCompatFTEST", u"FTEST", 310, nullptr},
      {u"sfnCompatLOGINV", u"LOGINV", 291, nullptr},
      {u"sfnCompatLOGNORMDIST", u"LOGNORMDIST", 290, nullptr},
      {u"sfnCompatMODE", u"MODE", 330, nullptr},
      {u"sfnCompatNEGBINOMDIST", u"NEGBINOMDIST", 292, nullptr},
      {u"sfnCompatPERCENTRANK", u"PERCENTRANK", 329, nullptr},
      {u"sfnCompatSTDEV", u"STDEV", 12, fnCompatStDev},
      {u"sfnCompatSTDEVP", u"STDEVP", 193, fnCompatStDevP},
      {u"sfnCompatTTEST", u"TTEST", 316, nullptr},
      {u"sfnCompatVAR", u"VAR", 46, fnCompatVar},
      {u"sfnCompatVARP", u"VARP", 194, fnCompatVarP},
      {u"sfnCompatZTEST", u"ZTEST", 324, nullptr},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const CompatEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    if (e.Proc)
      repository.Add(e.Resource, e.Proc, function_helpers::UnlimitedValues,
                     SpreadSheetFunctionResultKind::frkNonArrayValue, e.Biff,
                     SpreadSheetFunctionType::ftCompatibility);
    else
      repository.Add(e.Resource, nullptr, nullptr, SpreadSheetFunctionResultKind::frkValue, e.Biff,
                     SpreadSheetFunctionType::ftCompatibility);
  }
}

}  // namespace qv::sheet
