// The XLSX enumeration texts.
#include "spreadsheet/formats/xlsx/xlsx_helper.h"

#include <array>
#include <span>

#include "platform/text/case_mapping.h"

namespace qv::sheet {

namespace {

// Turns enumeration values into attribute texts and back through constant tables in which an
// entry's position is the enumerator's ordinal. Writing goes through TextAt, which yields an empty
// text for an ordinal past the table's end. Reading mostly goes through FromText, which scans from
// the start, so the first of two equal entries wins, and returns a per-type fallback when nothing
// matches. Some readers have their own loops because they match exact case, fold case through the
// platform, search for substrings or accept aliases. Reordering a table or its enum alone
// therefore changes both directions at once.
template <size_t N>
const char* TextAt(const std::array<const char*, N>& table, size_t index) {
  return index < N ? table[index] : "";
}

// The ordinal of the first entry the text matches by the ASCII rule, else `fallback`.
template <typename E, size_t N>
E FromText(StringView text, const std::array<const char*, N>& table, E fallback) {
  // An empty entry is matched by an empty text like any other: with kPageOrder, "" returns ordinal
  // 0 without needing the fallback.
  for (size_t i = 0; i < N; ++i)
    if (XlsxAsciiSame(text, table[i])) return static_cast<E>(i);
  return fallback;
}

// Leaves case folding to the platform comparison, where XlsxAsciiSame folds only a to z. The VML
// alignment readers use it.
bool SameIgnoringCase(StringView a, std::string_view b) {
  return platform::text::EqualsIgnoreCase(a, core::U16(std::string(b)));
}

// The index is the enum value in both directions: ordinal 2 writes "center", and "center" reads
// back as ordinal 2.
constexpr std::array<const char*, 7> kAlignHorz = {"general", "left",    "center",     "right",
                                                   "fill",    "justify", "distributed"};
constexpr std::array<const char*, 5> kAlignVert = {"top", "center", "bottom", "justify",
                                                   "distributed"};
// The empty text and "none" are separate styles: "" is ordinal 0 and "none" is ordinal 14, so an
// empty attribute and an explicit "none" read as different values.
constexpr std::array<const char*, 15> kBorderStyle = {"",
                                                      "hair",
                                                      "dotted",
                                                      "dashDotDot",
                                                      "dashDot",
                                                      "dashed",
                                                      "thin",
                                                      "mediumDashDotDot",
                                                      "slantDashDot",
                                                      "mediumDashDot",
                                                      "mediumDashed",
                                                      "medium",
                                                      "thick",
                                                      "double",
                                                      "none"};
// There is no "none" here; FillStyleToString supplies it. The dark patterns run Grid, Trellis (10,
// 11) but the light ones Trellis, Grid (16, 17), so a light ordinal cannot be derived from its
// dark one by a fixed offset.
constexpr std::array<const char*, 18> kFillPattern = {
    "solid",           "darkGray",      "mediumGray", "lightGray", "gray125",      "gray0625",
    "darkHorizontal",  "darkVertical",  "darkDown",   "darkUp",    "darkGrid",     "darkTrellis",
    "lightHorizontal", "lightVertical", "lightDown",  "lightUp",   "lightTrellis", "lightGrid"};
constexpr std::array<const char*, 4> kBorderSides = {"left", "top", "right", "bottom"};
constexpr std::array<const char*, 4> kFontStyles = {"b", "i", "u", "strike"};
constexpr std::array<const char*, 3> kShapeTypes = {"rect", "roundRect", "ellipse"};
// "solid" stands at 0 and again at 5, so a pen style with ordinal 5 is written as solid. Reading
// yields 0 for that text.
constexpr std::array<const char*, 6> kPenStyles = {"solid",   "dash",         "dot",
                                                   "dashDot", "lgDashDotDot", "solid"};
constexpr std::array<const char*, 5> kRestrictions = {"noCrop", "noMove", "noResize", "noRot",
                                                      "noChangeAspect"};
// The order is left, right, centre, so the centre is ordinal 2 and not 1. The vertical table and
// both VML tables follow the same scheme.
constexpr std::array<const char*, 3> kTextAlignHorz = {"l", "r", "ctr"};
constexpr std::array<const char*, 3> kTextAlignVert = {"t", "b", "ctr"};
constexpr std::array<const char*, 3> kVmlAlignHorz = {"Left", "Right", "Center"};
constexpr std::array<const char*, 3> kVmlAlignVert = {"Top", "Bottom", "Center"};
// Parallel to SpreadSheetXLSXCellType. The empty text stands for both sxctUndefined (1) and
// sxctFormula (9), so neither has a type text of its own when written.
constexpr std::array<const char*, 10> kCellTypes = {"?", "",    "b",         "e", "n",
                                                    "s", "str", "inlineStr", "d", ""};
constexpr std::array<const char*, 3> kOrientation = {"default", "landscape", "portrait"};
constexpr std::array<const char*, 3> kPageOrder = {"", "downThenOver", "overThenDown"};
constexpr std::array<const char*, 5> kErrorIndication = {"", "blank", "dash", "displayed", "NA"};
constexpr std::array<const char*, 3> kCellComments = {"asDisplayed", "atEnd", "none"};
// Empty entries hold the places of ordinals without a name here, which keeps "SHA-1" at 4 and
// "SHA-256" at 12. Removing one would shift every algorithm after it.
constexpr std::array<const char*, 15> kHashAlgorithms = {
    "", "MD2", "MD4", "MD5", "SHA-1",   "",        "RIPEMD-128", "RIPEMD-160",
    "", "",    "",    "",    "SHA-256", "SHA-384", "SHA-512"};
constexpr std::array<const char*, 8> kCellIsOperators = {
    "between",  "equal",           "greaterThan", "greaterThanOrEqual",
    "lessThan", "lessThanOrEqual", "notBetween",  "notEqual"};
// Entry 0 is the limit type, whose text is "min" or "max" and so cannot come from a single table
// entry.
constexpr std::array<const char*, 5> kStopValueTypes = {"", "num", "percent", "formula",
                                                        "percentile"};
constexpr std::array<const char*, 3> kAxisPositions = {"automatic", "middle", "none"};
constexpr std::array<const char*, 3> kBarDirections = {"context", "leftToRight", "rightToLeft"};

}  // namespace

// Used for most attribute readers, so "SOLID" matches "solid".
bool XlsxAsciiSame(StringView a, std::string_view b) {
  // Comparing lengths first rules out prefix matches and keeps b[i] within range in the loop.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a large
    // char16_t.
    char16_t y = static_cast<unsigned char>(b[i]);
    // Lower and upper case ASCII letters lie 32 apart: 'a' (97) becomes 'A' (65).
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

const char* SpreadSheetXLSXHelper::AlignHorzToString(SpreadSheetDataAlignHorz v) {
  return TextAt(kAlignHorz, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::AlignVertToString(SpreadSheetDataAlignVert v) {
  return TextAt(kAlignVert, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::BorderStyleToString(SpreadSheetCellBorderStyle v) {
  return TextAt(kBorderStyle, static_cast<size_t>(v));
}
// The colour decides only for solid brushes. Solid with clNone gives "none", solid with a real
// colour gives "solid", and gray125 with clDefault still gives "gray125".
const char* SpreadSheetXLSXHelper::FillStyleToString(const SpreadSheetBrushHandle& brush) {
  const bool real = brush.BackgroundColor != clNone && brush.BackgroundColor != clDefault;
  if (!real && brush.Style == SpreadSheetCellFillStyle::sscfsSolid) return "none";
  return TextAt(kFillPattern, static_cast<size_t>(brush.Style));
}
// Looks at the style alone, so solid is "solid" here whatever the brush colours are.
const char* SpreadSheetXLSXHelper::FillPatternToString(SpreadSheetCellFillStyle v) {
  return TextAt(kFillPattern, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::PenStyleToString(platform::graphics::GPPenStyle v) {
  return TextAt(kPenStyles, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::ShapeTypeToString(SpreadSheetShapeType v) {
  return TextAt(kShapeTypes, static_cast<size_t>(v));
}
// A negative side becomes a huge size_t in the cast, fails the range check in TextAt and gives the
// empty text.
const char* SpreadSheetXLSXHelper::BorderSideToString(int side) {
  return TextAt(kBorderSides, static_cast<size_t>(side));
}
// Takes the bit's number, not its mask: 2 gives "u", while 4 is past the table and gives the empty
// text.
const char* SpreadSheetXLSXHelper::FontStyleToString(int bit) {
  return TextAt(kFontStyles, static_cast<size_t>(bit));
}
const char* SpreadSheetXLSXHelper::CellTypeToString(SpreadSheetXLSXCellType v) {
  return TextAt(kCellTypes, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::PrintPageOrientationToString(
    SpreadSheetTableViewOptionsPrintPageOrientation v) {
  return TextAt(kOrientation, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::PrintPageOrderToString(
    SpreadSheetTableViewOptionsPrintPrintingPageOrder v) {
  return TextAt(kPageOrder, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::PrintErrorIndicationToString(
    SpreadSheetTableViewOptionsPrintSourceErrorIndication v) {
  return TextAt(kErrorIndication, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::PrintCellCommentsToString(
    SpreadSheetTableViewOptionsPrintSourceCellComments v) {
  return TextAt(kCellComments, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::HashAlgorithmToString(platform::crypto::HashAlgorithmType v) {
  return TextAt(kHashAlgorithms, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::ContainerRestrictionToString(int restriction) {
  return TextAt(kRestrictions, static_cast<size_t>(restriction));
}
const char* SpreadSheetXLSXHelper::TextAlignHorzToString(Alignment v) {
  return TextAt(kTextAlignHorz, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::TextAlignVertToString(VerticalAlignment v) {
  return TextAt(kTextAlignVert, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::CfCellIsRuleOperatorToString(
    SpreadSheetConditionalFormattingRuleCellIsComparisonOperator v) {
  return TextAt(kCellIsOperators, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::StopValueTypeToString(
    SpreadSheetConditionalFormattingRuleCustomScaleStopValueType v) {
  return TextAt(kStopValueTypes, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::AxisPositionToString(
    SpreadSheetConditionalFormattingRuleDataBarAxisPosition v) {
  return TextAt(kAxisPositions, static_cast<size_t>(v));
}
const char* SpreadSheetXLSXHelper::DataBarDirectionToString(
    SpreadSheetConditionalFormattingRuleDataBarDirection v) {
  return TextAt(kBarDirections, static_cast<size_t>(v));
}

SpreadSheetDataAlignHorz SpreadSheetXLSXHelper::StringToAlignHorz(StringView text) {
  return FromText(text, kAlignHorz, SpreadSheetDataAlignHorz::ssahGeneral);
}
// An unlisted text falls back to bottom, not to the table's first entry, top.
SpreadSheetDataAlignVert SpreadSheetXLSXHelper::StringToAlignVert(StringView text) {
  return FromText(text, kAlignVert, SpreadSheetDataAlignVert::ssavBottom);
}
Alignment SpreadSheetXLSXHelper::StringToAlignment(StringView text) {
  return FromText(text, kTextAlignHorz, Alignment::taLeftJustify);
}
VerticalAlignment SpreadSheetXLSXHelper::StringToVerticalAlignment(StringView text) {
  return FromText(text, kTextAlignVert, VerticalAlignment::taAlignTop);
}
SpreadSheetCellBorderStyle SpreadSheetXLSXHelper::StringToBorderStyle(StringView text) {
  return FromText(text, kBorderStyle, SpreadSheetCellBorderStyle::sscbsDefault);
}
// An empty type and an unlisted one stay distinguishable: "" gives sxctUndefined, "xyz" gives
// sxctUnknown. sxctFormula is never returned, as its empty entry shares its text with
// sxctUndefined.
SpreadSheetXLSXCellType SpreadSheetXLSXHelper::StringToCellType(StringView text) {
  if (text.empty()) return SpreadSheetXLSXCellType::sxctUndefined;
  return FromText(text, kCellTypes, SpreadSheetXLSXCellType::sxctUnknown);
}
// "none" is not in the table, so it reads as solid like any unlisted text. A caller that has to
// tell the two apart must look at the text itself.
SpreadSheetCellFillStyle SpreadSheetXLSXHelper::StringToFillStyle(StringView text) {
  return FromText(text, kFillPattern, SpreadSheetCellFillStyle::sscfsSolid);
}
// Matches exact case, unlike most readers here: "SHA-512" gives ordinal 14, while "sha-512" gives
// None. The `*kHashAlgorithms[i]` test skips the unnamed places.
platform::crypto::HashAlgorithmType SpreadSheetXLSXHelper::StringToHashAlgorithm(StringView text) {
  if (text.empty()) return platform::crypto::HashAlgorithmType::None;
  for (size_t i = 0; i < kHashAlgorithms.size(); ++i)
    if (*kHashAlgorithms[i] && text == core::U16(kHashAlgorithms[i]))
      return static_cast<platform::crypto::HashAlgorithmType>(i);
  return platform::crypto::HashAlgorithmType::None;
}
platform::graphics::GPPenStyle SpreadSheetXLSXHelper::StringToPenStyle(StringView text) {
  using P = platform::graphics::GPPenStyle;
  // The bound of 5 leaves out the second "solid", which could never be the first match anyway.
  for (size_t i = 0; i < 5; ++i)
    if (XlsxAsciiSame(text, kPenStyles[i])) return static_cast<P>(i);
  // The remaining DrawingML dashes are folded onto the nearest style the pen has, so the
  // distinction is lost on saving: "sysDot" is read as a dot and written as "dot".
  if (XlsxAsciiSame(text, "lgDash") || XlsxAsciiSame(text, "sysDash")) return P::gppsDash;
  if (XlsxAsciiSame(text, "lgDashDot") || XlsxAsciiSame(text, "sysDashDot")) return P::gppsDashDot;
  if (XlsxAsciiSame(text, "sysDashDotDot")) return P::gppsDashDotDot;
  if (XlsxAsciiSame(text, "sysDot")) return P::gppsDot;
  return P::gppsSolid;
}
SpreadSheetTableViewOptionsPrintSourceCellComments SpreadSheetXLSXHelper::StringToPrintCellComments(
    StringView text) {
  return FromText(text, kCellComments,
                  SpreadSheetTableViewOptionsPrintSourceCellComments::psccNone);
}
SpreadSheetTableViewOptionsPrintSourceErrorIndication
SpreadSheetXLSXHelper::StringToPrintErrorIndication(StringView text) {
  return FromText(text, kErrorIndication,
                  SpreadSheetTableViewOptionsPrintSourceErrorIndication::pseiDefault);
}
SpreadSheetTableViewOptionsPrintPrintingPageOrder SpreadSheetXLSXHelper::StringToPrintPageOrder(
    StringView text) {
  return FromText(text, kPageOrder, SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppDefault);
}
SpreadSheetTableViewOptionsPrintPageOrientation SpreadSheetXLSXHelper::StringToPrintPageOrientation(
    StringView text) {
  return FromText(text, kOrientation, SpreadSheetTableViewOptionsPrintPageOrientation::oppoDefault);
}
SpreadSheetShapeType SpreadSheetXLSXHelper::StringToShapeType(StringView text) {
  return FromText(text, kShapeTypes, SpreadSheetShapeType::stRect);
}
// Searches for parts of the text, so prefixes such as "long" or "short" do not matter: "shortdash"
// gives a dash. A text without either word, such as the number pattern "1 1", gives solid.
platform::graphics::GPPenStyle SpreadSheetXLSXHelper::StringToVMLDashStyle(StringView text) {
  using P = platform::graphics::GPPenStyle;
  const String upper = platform::text::ToUpper(text);
  // The longest name has to be tested first, since "LONGDASHDOTDOT" also contains DASHDOT, DASH
  // and DOT and would otherwise stop at a shorter one.
  if (upper.find(u"DASHDOTDOT") != String::npos) return P::gppsDashDotDot;
  if (upper.find(u"DASHDOT") != String::npos) return P::gppsDashDot;
  if (upper.find(u"DASH") != String::npos) return P::gppsDash;
  if (upper.find(u"DOT") != String::npos) return P::gppsDot;
  return P::gppsSolid;
}
// The index is cast straight to Alignment, so kVmlAlignHorz must keep the ordinal order of
// kTextAlignHorz: "center" gives 2 in either syntax.
Alignment SpreadSheetXLSXHelper::StringToVMLTextAlignHorz(StringView text) {
  for (size_t i = 0; i < kVmlAlignHorz.size(); ++i)
    if (SameIgnoringCase(text, kVmlAlignHorz[i])) return static_cast<Alignment>(i);
  return Alignment::taLeftJustify;
}
VerticalAlignment SpreadSheetXLSXHelper::StringToVMLTextAlignVert(StringView text) {
  for (size_t i = 0; i < kVmlAlignVert.size(); ++i)
    if (SameIgnoringCase(text, kVmlAlignVert[i])) return static_cast<VerticalAlignment>(i);
  return VerticalAlignment::taAlignTop;
}
// An unknown operator becomes "equal", although "between" is the table's first entry.
SpreadSheetConditionalFormattingRuleCellIsComparisonOperator
SpreadSheetXLSXHelper::StringToCfCellIsRuleOperator(StringView text) {
  return FromText(text, kCellIsOperators,
                  SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoEqual);
}
SpreadSheetConditionalFormattingRuleCustomScaleStopValueType
SpreadSheetXLSXHelper::StringToColorScaleStopValueType(StringView text) {
  using T = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
  // Both ends give the same type, so the caller has to keep the text to know which end was meant.
  if (text == u"max" || text == u"min") return T::cssvtLimitValue;
  // Starts at 1 because entry 0 is the empty placeholder of the limit type. The comparison is
  // exact: "percent" gives ordinal 2, while "Percent" falls through to the limit type.
  for (size_t i = 1; i < kStopValueTypes.size(); ++i)
    if (text == core::U16(kStopValueTypes[i])) return static_cast<T>(i);
  return T::cssvtLimitValue;
}
SpreadSheetConditionalFormattingRuleDataBarAxisPosition SpreadSheetXLSXHelper::StringToAxisPosition(
    StringView text) {
  return FromText(text, kAxisPositions,
                  SpreadSheetConditionalFormattingRuleDataBarAxisPosition::dbapAuto);
}
// Compares exact case, unlike StringToAxisPosition: "leftToRight" gives ordinal 1, while
// "LeftToRight" falls back to dbdAuto.
SpreadSheetConditionalFormattingRuleDataBarDirection
SpreadSheetXLSXHelper::StringToDataBarDirection(StringView text) {
  for (size_t i = 0; i < kBarDirections.size(); ++i)
    if (text == core::U16(kBarDirections[i]))
      return static_cast<SpreadSheetConditionalFormattingRuleDataBarDirection>(i);
  return SpreadSheetConditionalFormattingRuleDataBarDirection::dbdAuto;
}

}  // namespace qv::sheet
