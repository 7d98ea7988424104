// The helpers the XLS writer and reader share.
#include "spreadsheet/formats/xls/xls_records.h"

namespace qv::sheet::xls {

uint8_t ErrorCode(SpreadSheetFormulaErrorCode e) {
  switch (e) {
    case SpreadSheetFormulaErrorCode::ecDivByZero:
      return 0x07;
    case SpreadSheetFormulaErrorCode::ecValue:
      return 0x0F;
    case SpreadSheetFormulaErrorCode::ecRefErr:
      return 0x17;
    case SpreadSheetFormulaErrorCode::ecName:
      return 0x1D;
    case SpreadSheetFormulaErrorCode::ecNUM:
      return 0x24;
    case SpreadSheetFormulaErrorCode::ecNA:
      return 0x2A;
    default:
      return 0x00;
  }
}

SpreadSheetFormulaErrorCode ErrorFromCode(uint8_t code) {
  using E = SpreadSheetFormulaErrorCode;
  switch (code) {
    case 0x00:
      return E::ecNull;
    case 0x07:
      return E::ecDivByZero;
    case 0x0F:
      return E::ecValue;
    case 0x17:
      return E::ecRefErr;
    case 0x1D:
      return E::ecName;
    case 0x24:
      return E::ecNUM;
    case 0x2A:
      return E::ecNA;
    default:
      return E::ecNone;
  }
}

}  // namespace qv::sheet::xls
