// The registration of the function library.
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {

void RegisterSpreadSheetFunctions() {
  static const bool registered = [] {
    // Compatibility, date and time and financial come after math, and lookup and
    // reference, the recognised-only names and text last.
    RegisterStatisticalFunctions();
    RegisterConditionalFunctions();
    RegisterMathFunctions();
    RegisterMathRangeFunctions();
    RegisterConditionalSumFunctions();
    RegisterCompatibilityFunctions();
    RegisterInformationFunctions();
    RegisterLogicalFunctions();
    RegisterTextFunctions();
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
