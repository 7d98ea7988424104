// The registration of the function library.
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {

void RegisterSpreadSheetFunctions() {
  static const bool registered = [] {
    // The statistical family comes first, compatibility, date and time and financial
    // after math, and lookup and reference, the recognised-only names and text last.
    RegisterMathFunctions();
    RegisterMathRangeFunctions();
    RegisterInformationFunctions();
    RegisterLogicalFunctions();
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
