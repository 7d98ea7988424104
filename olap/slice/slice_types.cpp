// Enumeration name tables and the slice engine's texts.
#include "olap/slice/slice_types.h"

#include <mutex>
#include <unordered_map>

#include "core/resource_strings.h"
#include "olap/cube/cube_errors.h"

namespace qv::olap {

namespace {
// Converts enumeration ordinals to names and back, and finds the slice engine's texts by name.
// Each name table is indexed by ordinal: EnumOrdinal returns a position and the header's
// EnumFromName casts it straight to the enumeration, so a table must list its names in the order
// of the enumerators. The accessors hand out spans over these constant arrays. Text lookups go
// through TextIndex, which registers kSliceTexts on first use, and then through CubeText, which is
// given the registered spelling of the name.
constexpr const char16_t* kAgrFuncNames[] = {
    u"af_None",          u"af_Sum",        u"af_Count",        u"af_Min",
    u"af_Max",           u"af_Avg",        u"af_Mul",          u"af_Variance",
    u"af_StdDev",        u"af_VarianceS",  u"af_StdDevS",      u"af_Formula",
    u"af_CountOfUnique", u"af_FirstValue", u"af_ListOfUnique", u"af_LastValue",
    u"af_FormulaDetail", u"af_Median",     u"af_WeightedMean"};
constexpr const char16_t* kSortDirectionNames[] = {u"olsd_Asc", u"olsd_Desc"};
constexpr const char16_t* kTotalPositionNames[] = {u"oltp_Before", u"oltp_After", u"oltp_Hide"};
constexpr const char16_t* kAlignmentNames[] = {u"taLeftJustify", u"taRightJustify", u"taCenter"};
// The position is the value: da_RowRank stands at index 6 here and is the enumerator with value 6
// in DisplayAs. A name inserted in only one of the two places would shift every later member.
constexpr const char16_t* kDisplayAsNames[] = {
    u"da_Value",           u"da_RowPercentTotal",   u"da_ColPercentTotal", u"da_RowPercentLevel",
    u"da_ColPercentLevel", u"da_GrandTotalPercent", u"da_RowRank",         u"da_ColRank"};
constexpr const char16_t* kConflictNames[] = {u"tcrEmptyValue", u"tcrUseXAxis", u"tcrUseYAxis"};
constexpr const char16_t* kTypeSortAxisNames[] = {u"md_tsa_ByAxisValue", u"md_tsa_ByTotalValue",
                                                  u"md_tsa_BySelected"};
constexpr const char16_t* kAxisTypeNames[] = {u"at_Standard", u"at_Tree"};
constexpr const char16_t* kTopTypeNames[] = {u"ttMax", u"ttMin"};

// Some entries are format patterns, so a changed or translated text must keep its placeholders and
// their order; sIfValue1, for instance, takes a string first and a number second. Names may differ
// in the case of their first letter, as SCounter and sOther do, because SliceText folds case
// before it searches.
constexpr core::ResourceStringEntry kSliceTexts[] = {
    {u"sMeasures", u"Measures"},
    {u"sCountPrefix", u"Count of "},
    {u"SCounter", u"(counter)"},
    {u"sOther", u"Other"},
    {u"sTopMax", u"most"},
    {u"sTopMin", u"least"},
    {u"sCreateOthers", u"Create <others>"},
    {u"SError", u"??.?? %"},
    {u"sGrandTotal", u"Grand total"},
    {u"sExample", u"Example"},
    {u"sExpressionHighlightCaption", u"Highlight only cells that matches the expression"},
    {u"sUniqueHighlightCaption", u"Highlight only cells with unique or repeatable values"},
    {u"sTopHighlightCaption", u"Highlight only cells with the most or least values"},
    {u"sAverageHighlightCaption", u"Highlight only cells that above or below the average"},
    {u"sRangeHighlightCaption", u"Highlight cells matched condition"},
    {u"sContinuousHighlightCaption", u"Highlight all cells dependent on value"},
    {u"sCellRepeatableValues", u"Repeatable values"},
    {u"sCellUniqueValues", u"Unique values"},
    {u"sCellMostValues", u"Most %s cell values"},
    {u"sCellLeastValues", u"Least %s cell values"},
    {u"sCellValueAboveAverage", u"Cell value is above average"},
    {u"sCellValueBelowAverage", u"Cell value is below average"},
    {u"sCellValueAboveOrEqualAverage", u"Cell value is above or equal average"},
    {u"sCellValueBelowOrEqualAverage", u"Cell value is below or equal average"},
    {u"sByStdDev", u"by %f standard deviation"},
    {u"sTwoColorScale", u"Two color scale"},
    {u"sThreeColorScale", u"Three color scale"},
    {u"sBarChart", u"Bar"},
    {u"sIconSet", u"Icon set"},
    {u"sIfValue", u"if value"},
    {u"sIfValue1", u"if %s %g"},
    {u"sAnd", u"and"},
    {u"sTotal", u"Total"},
    {u"sSumCaption", u"Sum"},
    {u"sCountCaption", u"Count"},
    {u"sMinCaption", u"Minimum"},
    {u"sMaxCaption", u"Maximum"},
    {u"sAvgCaption", u"Average"},
    {u"sMulCaption", u"Multiplication "},
    {u"sVarianceCaption", u"Variance"},
    {u"sStdDevCaption", u"Std Dev"},
    {u"sVarianceSCaption", u"VarianceS"},
    {u"sStdDevSCaption", u"Std DevS"},
    {u"sFuncCaption", u"Calculation"},
    {u"sCountOfUniqueCaption", u"Count unique"},
    {u"sFirstValue", u"First value"},
    {u"sListOfUniqueCaption", u"List unique"},
    {u"sLastValue", u"Last value"},
    {u"sFuncDetCaption", u"Calculation (detail)"},
    {u"sMedianCaption", u"Median"},
    {u"sWeightedMeanCaption", u"Weighted arithmetic mean"},
};

// The registered names by their case-folded spelling.
struct SliceTextIndex {
  // Key is the folded name, value the spelling used at registration. Both are owned strings, so a
  // view of a value stays valid as long as the index does.
  std::unordered_map<String, String> ByFolded;
};

// The static local is built once, on the first call, and the language makes concurrent first
// callers wait for it. The index is never deleted, so references and views into it hold until the
// program ends.
const SliceTextIndex& TextIndex() {
  static const SliceTextIndex* index = [] {
    CubeResources().Register(kSliceTexts, std::size(kSliceTexts));
    auto* built = new SliceTextIndex();
    // With emplace the first entry wins if two names differ only in case; the later one could not
    // be reached through the index.
    for (const core::ResourceStringEntry& e : kSliceTexts)
      built->ByFolded.emplace(core::AsciiLower(e.Name), String(e.Name));
    return built;
  }();
  return *index;
}
}  // namespace

std::span<const char16_t* const> AgrFuncNames() {
  return kAgrFuncNames;
}
std::span<const char16_t* const> SortDirectionNames() {
  return kSortDirectionNames;
}
std::span<const char16_t* const> TotalPositionNames() {
  return kTotalPositionNames;
}
std::span<const char16_t* const> AlignmentNames() {
  return kAlignmentNames;
}
std::span<const char16_t* const> DisplayAsNames() {
  return kDisplayAsNames;
}
std::span<const char16_t* const> TotalsConflictResolveNames() {
  return kConflictNames;
}
std::span<const char16_t* const> TypeSortAxisNames() {
  return kTypeSortAxisNames;
}
std::span<const char16_t* const> AxisTypeNames() {
  return kAxisTypeNames;
}
std::span<const char16_t* const> TopTypeNames() {
  return kTopTypeNames;
}

// A linear scan that returns the first match. Among the TopTypeNames, "ttMin" gives 1, while
// "ttmin" and an empty name give -1, which EnumFromName turns into its fallback.
int32_t EnumOrdinal(std::span<const char16_t* const> names, StringView name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<int32_t>(i);
  return -1;
}

String SliceText(StringView name) {
  // Must come before CubeText, even for names that are not in the index, because this call is what
  // registers the slice texts.
  const SliceTextIndex& index = TextIndex();
  // Asking for "SCOUNTER" folds to "scounter", finds the entry and passes "SCounter" on to
  // CubeText.
  const auto it = index.ByFolded.find(core::AsciiLower(name));
  // Names of the cube's own table are found as they are spelled.
  return CubeText(it == index.ByFolded.end() ? name : StringView(it->second));
}

}  // namespace qv::olap
