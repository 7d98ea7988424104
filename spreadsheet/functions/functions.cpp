// The registration of the function library.
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {

void RegisterSpreadSheetFunctions() {
  static const bool registered = [] {
    // The statistical, math, compatibility, date and time and financial families come
    // before these, and lookup and reference, the recognised-only names and text after.
    RegisterInformationFunctions();
    RegisterLogicalFunctions();
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
