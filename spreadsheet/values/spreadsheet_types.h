// The small value types every spreadsheet target shares: value kinds, date systems,
// formula error codes and operations, colours and cell areas.
#pragma once

#include <cstdint>

#include "core/default_boolean.h"
#include "core/geometry.h"
#include "core/strings.h"

namespace qv::sheet {

using core::String;
using core::StringView;

// The kind of a cell's value.
enum class SpreadSheetCellDataType : uint8_t {
  cdtBlank,
  cdtBoolean,
  cdtError,
  cdtCurrency,
  cdtFloat,
  cdtDateTime,
  cdtInteger,
  cdtString,
  cdtFormula,
};

// Day 0 is 1899-12-30 in the 1900 system; the 1904 system counts 1462 days less.
enum class SpreadSheetDateTimeSystem : uint8_t { dts1900, dts1904, dtsDefault };

// A Boolean setting that may follow its owner's (bDefault).
using DefaultBoolean = core::DefaultBoolean;

// The error values of formulas and cells.
enum class SpreadSheetFormulaErrorCode : uint8_t {
  ecNone,
  ecNull,
  ecDivByZero,
  ecValue,
  ecRefErr,
  ecName,
  ecNUM,
  ecNA
};

// The operators of formulas, in the order of the format settings' operation texts.
enum class SpreadSheetFormulaOperation : uint8_t {
  opAdd,
  opSub,
  opMul,
  opDiv,
  opPower,
  opConcat,
  opLT,
  opLE,
  opEQ,
  opGE,
  opGT,
  opNE,
  opIsect,
  opUnion,
  opRange,
  opUplus,
  opUminus,
  opPercent,
  opParen,
};
inline constexpr int kFormulaOperationCount = 19;

// Colours are 0x00BBGGRR values or system colours (0xFF000000 + index).
using Color = uint32_t;
inline constexpr Color clDefault = 0x20000000;  // use the default colour
inline constexpr Color clNone = 0x1FFFFFFF;     // no colour
inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;

// A cell area: Left and Right are the first and last column, Top and Bottom the first
// and last row, all 0-based and inclusive (unlike core::Rect's own convention).
using Area = core::Rect;
inline constexpr int32_t kMaxColumnIndex = 0x3FFF;  // 16383, column XFD
inline constexpr int32_t kMaxRowIndex = 0xFFFFF;    // 1048575
inline constexpr Area kInvalidArea{-1, -1, -1, -1};

// Options of reference texts, a set of bits.
enum class SpreadSheetCellReferenceOption : uint8_t {
  croAbsoluteColumn = 1,
  croAbsoluteRow = 2,
  croSheetName = 4,
};
using SpreadSheetCellReferenceOptions = uint8_t;
inline constexpr bool HasOption(SpreadSheetCellReferenceOptions set,
                                SpreadSheetCellReferenceOption option) {
  return (set & static_cast<uint8_t>(option)) != 0;
}
inline constexpr SpreadSheetCellReferenceOptions operator|(SpreadSheetCellReferenceOption a,
                                                           SpreadSheetCellReferenceOption b) {
  return static_cast<uint8_t>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

}  // namespace qv::sheet
