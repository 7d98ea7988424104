// The helpers the XLS writer and reader share.
#include "spreadsheet/formats/xls/xls_records.h"

#include <algorithm>
#include <iterator>

#include "spreadsheet/formulas/function_repository.h"

namespace qv::sheet::xls {

// Translates between the model's functions, errors, borders and fills and the numbers and names
// stored in XLS files. The functions keep no state; paired lookups for built-in functions, borders
// and fills search one shared table in both directions, so a changed row affects reading and
// writing alike. Values without a match get a fallback, such as -1, an empty name or a default
// style, and nothing is thrown.
int32_t CommandNumberOf(core::StringView name) {
  const core::StringView prefix = kCommandPrefix;
  // At least one and at most five characters may follow the prefix, which keeps the number at
  // 99,999 or less, well inside int32_t.
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 5 ||
      name.substr(0, prefix.size()) != prefix)
    return -1;
  int32_t number = 0;
  for (char16_t c : name.substr(prefix.size())) {
    if (c < u'0' || c > u'9') return -1;
    number = number * 10 + (c - u'0');
  }
  // Numbers from kFunctionCommand up are refused like a malformed name.
  return number < kFunctionCommand ? number : -1;
}

namespace {

struct BuiltInFunction {
  core::StringView Name;
  uint16_t Number;
  int32_t Arguments;
};
constexpr BuiltInFunction kBuiltInFunctions[] = {{u"DATEDIF", 351, 3}};

}  // namespace

int32_t BuiltInFunctionNumberOf(core::StringView name) {
  for (const BuiltInFunction& f : kBuiltInFunctions)
    if (core::AsciiEqualsIgnoreCase(name, f.Name)) return f.Number;
  return -1;
}

// `arguments` is written only on a match, so test the returned name for emptiness first. The name
// views a literal and stays valid.
core::StringView BuiltInFunctionNameOf(uint16_t number, int32_t& arguments) {
  for (const BuiltInFunction& f : kBuiltInFunctions)
    if (f.Number == number) {
      arguments = f.Arguments;
      return f.Name;
    }
  return {};
}

core::String StoredFunctionName(const SpreadSheetFunctionInfo& info) {
  // Excel 2007's own new functions; its other new ones came from the Analysis ToolPak.
  static constexpr core::StringView kFutureIn2007[] = {
      u"AVERAGEIF",    u"AVERAGEIFS",         u"COUNTIFS",         u"CUBEKPIMEMBER",
      u"CUBEMEMBER",   u"CUBEMEMBERPROPERTY", u"CUBERANKEDMEMBER", u"CUBESET",
      u"CUBESETCOUNT", u"CUBEVALUE",          u"IFERROR",          u"SUMIFS"};
  const bool future =
      info.PrefixID == 1 ||
      std::any_of(std::begin(kFutureIn2007), std::end(kFutureIn2007),
                  [&](core::StringView n) { return core::AsciiEqualsIgnoreCase(n, info.Name); });
  // A function qualifies by its prefix ID or by the list, whose comparison ignores ASCII case:
  // SUMIFS is stored as _xlfn.SUMIFS.
  return future ? u"_xlfn." + info.Name : info.Name;
}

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
      // ecNull has no case of its own and gets its 0x00 here, as does any other unlisted value.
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
      // An unknown code gives ecNone, which keeps it apart from 0x00, a real error code.
      return E::ecNone;
  }
}

namespace {

// By model style, sscbsDefault .. sscbsNone.
constexpr uint8_t kBorderStyleCodes[] = {0, 7, 4, 11, 9, 3, 1, 12, 13, 10, 8, 2, 5, 6, 0};
// By model style, sscfsSolid .. sscfsThinThickCrossHatch.
constexpr uint8_t kFillPatterns[] = {1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};

}  // namespace

uint8_t BorderStyleCode(SpreadSheetCellBorderStyle s) {
  const size_t i = size_t(s);
  return i < std::size(kBorderStyleCodes) ? kBorderStyleCodes[i] : 0;
}

SpreadSheetCellBorderStyle BorderStyleFromCode(uint8_t code) {
  // Code 0 stands in the table twice, for the first and the last style, so it skips the search and
  // reads as sscbsDefault. The other codes occur once: 7 is found at index 1.
  for (size_t i = 0; code != 0 && i < std::size(kBorderStyleCodes); ++i)
    if (kBorderStyleCodes[i] == code) return SpreadSheetCellBorderStyle(i);
  return SpreadSheetCellBorderStyle::sscbsDefault;
}

uint8_t FillPatternCode(SpreadSheetCellFillStyle s) {
  const size_t i = size_t(s);
  // A style outside the table is written as 1, the code of the solid fill.
  return i < std::size(kFillPatterns) ? kFillPatterns[i] : 1;
}

// Returns false and leaves `style` untouched for pattern 0 and for patterns not in the table, so
// the caller's earlier value stands. Pattern 17 is found at index 4.
bool FillStyleFromPattern(uint8_t pattern, SpreadSheetCellFillStyle& style) {
  for (size_t i = 0; pattern != 0 && i < std::size(kFillPatterns); ++i)
    if (kFillPatterns[i] == pattern) {
      style = SpreadSheetCellFillStyle(i);
      return true;
    }
  return false;
}

}  // namespace qv::sheet::xls
