// BIFF8 record ids (MS-XLS names) and the helpers that the XLS writer and reader share: the
// BIFF error codes and the clamps to the format's byte and word fields.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/strings.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {
struct SpreadSheetFunctionInfo;
}

namespace qv::sheet::xls {

inline constexpr uint16_t kFormula = 0x0006, kEOF = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D,
                          kRefMode = 0x000F, kDelta = 0x0010, kIteration = 0x0011,
                          kProtect = 0x0012, kPassword = 0x0013, kHeader = 0x0014, kFooter = 0x0015,
                          kExternSheet = 0x0017, kName = 0x0018, kVerticalPageBreaks = 0x001A,
                          kHorizontalPageBreaks = 0x001B, kNote = 0x001C, kSelection = 0x001D,
                          kDate1904 = 0x0022, kExternName = 0x0023, kLeftMargin = 0x0026,
                          kRightMargin = 0x0027, kTopMargin = 0x0028, kBottomMargin = 0x0029,
                          kPrintHeaders = 0x002A, kPrintGridLines = 0x002B, kFilePass = 0x002F,
                          kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D, kPane = 0x0041,
                          kCodePage = 0x0042, kDefColWidth = 0x0055, kObj = 0x005D,
                          kColInfo = 0x007D, kGuts = 0x0080, kWsBool = 0x0081, kHCenter = 0x0083,
                          kVCenter = 0x0084, kBoundSheet = 0x0085, kPalette = 0x0092,
                          kAutoFilterInfo = 0x009D, kStandardWidth = 0x0099, kScl = 0x00A0,
                          kSetup = 0x00A1, kMulRk = 0x00BD, kMulBlank = 0x00BE, kRString = 0x00D6,
                          kXF = 0x00E0, kMergeCells = 0x00E5, kMsoDrawingGroup = 0x00EB,
                          kMsoDrawing = 0x00EC, kSST = 0x00FC, kLabelSST = 0x00FD, kExtSST = 0x00FF,
                          kTabID = 0x013D, kCodePageAlias = 0x0142, kSupBook = 0x01AE,
                          kCondFmt = 0x01B0, kCF = 0x01B1, kTxO = 0x01B6, kHLink = 0x01B8,
                          kRecalcID = 0x01C1, kDimensions = 0x0200, kBlank = 0x0201,
                          kNumber = 0x0203, kLabel = 0x0204, kBoolErr = 0x0205, kString = 0x0207,
                          kRow = 0x0208, kIndex = 0x020B, kArray = 0x0221,
                          kDefaultRowHeight = 0x0225, kWindow2 = 0x023E, kRK = 0x027E,
                          kStyle = 0x0293, kFormat = 0x041E, kShrFmla = 0x04BC,
                          kHLinkTooltip = 0x0800, kBOF = 0x0809, kContinueFrt = 0x0812,
                          kFeatHdr = 0x0867, kXFCRC = 0x087C, kCFEx = 0x087B, kXFExt = 0x087D,
                          kNameCmt = 0x0894, kTheme = 0x0896;
// A pivot table's view (only counted among what the reader drops), and the cached values of
// an external workbook's sheet (read for formulas, counted as dropped: a save loses them).
inline constexpr uint16_t kSxView = 0x00B0, kXct = 0x0059, kCrn = 0x005A;

// Parsed-expression token ids (MS-XLS Ptg) as the reference class writes them; the value
// and array classes add 0x20 and 0x40 to the operand tokens from 0x20 on.
inline constexpr uint8_t kPtgExp = 0x01, kPtgTbl = 0x02, kPtgAdd = 0x03, kPtgUnion = 0x10,
                         kPtgUplus = 0x12, kPtgPercent = 0x14, kPtgParen = 0x15, kPtgMissArg = 0x16,
                         kPtgStr = 0x17, kPtgAttr = 0x19, kPtgErr = 0x1C, kPtgBool = 0x1D,
                         kPtgInt = 0x1E, kPtgNum = 0x1F, kPtgArray = 0x20, kPtgFunc = 0x21,
                         kPtgFuncVar = 0x22, kPtgName = 0x23, kPtgRef = 0x24, kPtgArea = 0x25,
                         kPtgMemArea = 0x26, kPtgMemErr = 0x27, kPtgMemNoMem = 0x28,
                         kPtgMemFunc = 0x29, kPtgRefErr = 0x2A, kPtgAreaErr = 0x2B, kPtgRefN = 0x2C,
                         kPtgAreaN = 0x2D, kPtgMemAreaN = 0x2E, kPtgMemNoMemN = 0x2F,
                         kPtgNameX = 0x39, kPtgRef3d = 0x3A, kPtgArea3d = 0x3B, kPtgRefErr3d = 0x3C,
                         kPtgAreaErr3d = 0x3D;
// The class bits of an operand token, and the token with them cleared (reference class).
inline constexpr uint8_t kPtgClassMask = 0x60;
inline constexpr uint8_t PtgBase(uint8_t ptg) {
  return ptg < 0x20 ? ptg : uint8_t((ptg & 0x1F) | 0x20);
}
// PtgAttr options: volatile, if, choose, skip, sum, assignment, space.
inline constexpr uint8_t kAttrVolatile = 0x01, kAttrIf = 0x02, kAttrChoose = 0x04, kAttrSkip = 0x08,
                         kAttrSum = 0x10, kAttrSpace = 0x40;
// SUPBOOK's marks of this workbook and of add-in functions in its name-length field.
inline constexpr uint16_t kSupBookSelf = 0x0401, kSupBookAddIn = 0x3A01;
// The function table numbers the reader meets itself: SUM, and the add-in call.
inline constexpr uint16_t kFunctionSum = 4, kFunctionAddIn = 255;
// A variable-argument call's number with this bit is a macro command's, not a function's;
// such a call is kept as an unknown function of the name kCommandPrefix and the number.
inline constexpr uint16_t kFunctionCommand = 0x8000;
inline constexpr char16_t kCommandPrefix[] = u"COMMAND.";
// The command number in an unknown function's name, -1 for any other name.
int32_t CommandNumberOf(core::StringView name);
// The function table number of a function the format has that the engine does not
// calculate (DATEDIF), by its name; -1 for any other name.
int32_t BuiltInFunctionNumberOf(core::StringView name);
// The name of such a function by its number, with the count of its fixed arguments in
// `arguments`; empty for any other number.
core::StringView BuiltInFunctionNameOf(uint16_t number, int32_t& arguments);
// The name the format stores for a function without a number of its own: the functions
// newer than the format under "_xlfn." (those Excel 2007 added to the calculation engine,
// and the later ones), the add-in functions (the Analysis ToolPak's) by their names.
core::String StoredFunctionName(const SpreadSheetFunctionInfo& info);

// BOF substream types.
inline constexpr uint16_t kGlobalsSubstream = 0x0005, kWorksheetSubstream = 0x0010,
                          kChartSubstream = 0x0020, kMacroSubstream = 0x0040;
// The BOUNDSHEET type of a chart sheet.
inline constexpr uint8_t kChartSheetType = 0x02;

// The format's last row and column.
inline constexpr int32_t kLastRow = 65535, kLastColumn = 255;

inline uint8_t ClampByte(int64_t v) {
  return uint8_t(std::clamp<int64_t>(v, 0, 255));
}
inline uint16_t ClampWord(int64_t v) {
  return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

// A model error as a BIFF error code (none and #NULL! give 0x00), and back (an unknown
// code gives none).
uint8_t ErrorCode(SpreadSheetFormulaErrorCode e);
SpreadSheetFormulaErrorCode ErrorFromCode(uint8_t code);

// A border style as a BIFF line style, and back (the styles BIFF has none for give the
// default).
uint8_t BorderStyleCode(SpreadSheetCellBorderStyle s);
SpreadSheetCellBorderStyle BorderStyleFromCode(uint8_t code);
// A fill style as a BIFF fill pattern, and back: false for no pattern (0) and those the
// model has no style for.
uint8_t FillPatternCode(SpreadSheetCellFillStyle s);
bool FillStyleFromPattern(uint8_t pattern, SpreadSheetCellFillStyle& style);

}  // namespace qv::sheet::xls
