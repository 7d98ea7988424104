// The registration of the function library.
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {

void RegisterSpreadSheetFunctions() {
  static const bool registered = [] {
    // Lookup and reference and the recognised-only names come before text.
    RegisterStatisticalFunctions();
    RegisterMathFunctions();
    RegisterMathRangeFunctions();
    RegisterConditionalSumFunctions();
    RegisterCompatibilityFunctions();
    RegisterDateTimeFunctions();
    RegisterFinancialFunctions();
    RegisterInformationFunctions();
    RegisterLogicalFunctions();
    RegisterLookupFunctions();
    RegisterTextFunctions();
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
