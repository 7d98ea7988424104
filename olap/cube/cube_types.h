// The shared vocabulary of the OLAP engine: its enumerations, records, constant tables and
// the small routines (locale name comparison, sorted-text search, ticks) every part uses.
#pragma once

#include <cstdint>
#include <span>

#include "core/strings.h"
#include "core/variant.h"
#include "platform/components/enum_set.h"

namespace qv::platform::components {
class StringList;
class Object;
}  // namespace qv::platform::components

namespace qv::olap {

using core::String;
using core::StringView;

enum class DataType : uint8_t {
  oldt_Error,
  oldt_NotImplemented,
  oldt_Integer,
  oldt_Byte,
  oldt_Word,
  oldt_DateTime,
  oldt_Date,
  oldt_Time,
  oldt_SmallInteger,
  oldt_LargeInteger,
  oldt_Double,
  oldt_BCD,
  oldt_String,
  oldt_WideString,
  oldt_Boolean,
  oldt_Currency,
  oldt_TimeStamp,
  oldt_Single,
  oldt_ShortInteger,
};
inline constexpr int kDataTypeCount = 19;

enum class VarType : uint8_t { olvtString, olvtOrdinal, olvtFloat, olvtDate };
enum class DateType : uint8_t {
  odt_None,
  odt_Year,
  odt_Month,
  odt_Day,
  odt_DayOfWeek,
  odt_Quarter,
  odt_WeekNumber,
  odt_DayOfYear,
  odt_HalfYear,
};
enum class TimeType : uint8_t { ott_None, ott_Hour, ott_Minute, ott_Second, ott_Millisecond };
enum class AttributeType : uint8_t { olsft_Reference, olsft_Custom, olsft_Date, olsft_Time };
enum class CaseSensitive : uint8_t { cs_Default, cs_Sensitive, cs_InSensitive };
enum class CalculationType : uint8_t { olctExpression, olctScriptFunction };
enum class CalcScriptType : uint8_t {
  cst_MeasureFormula,
  cst_MeasureFormulaDetail,
  cst_MeasureFilter
};
enum class AgrFunc : uint8_t {
  af_None,
  af_Sum,
  af_Count,
  af_Min,
  af_Max,
  af_Avg,
  af_Mul,
  af_Variance,
  af_StdDev,
  af_VarianceS,
  af_StdDevS,
  af_Formula,
  af_CountOfUnique,
  af_FirstValue,
  af_ListOfUnique,
  af_LastValue,
  af_FormulaDetail,
  af_Median,
  af_WeightedMean,
};
// The subrange af_None .. af_Avg.
using SelAgrFunc = AgrFunc;
enum class MonthDisplayFormat : uint8_t { mdf_Long, mdf_Short, mdf_Custom };
enum class WeekDayDisplayFormat : uint8_t { wddf_Long, wddf_Short, wddf_Custom };
enum class QuarterDisplayFormat : uint8_t { qdf_System, qdf_Custom };
enum class WeekNumberDisplayFormat : uint8_t { wndf_System, wndf_Custom };
enum class SortDirection : uint8_t { olsd_Asc, olsd_Desc };
enum class TotalPosition : uint8_t { oltp_Before, oltp_After, oltp_Hide };
enum class ShowTotalAs : uint8_t { sta_AsTotal, sta_AsParentValue, sta_AsTotalWithParentValue };
enum class TotalsConflictResolve : uint8_t { tcrEmptyValue, tcrUseXAxis, tcrUseYAxis };
enum class RegionOfField : uint8_t { rf_Page, rf_CapXAx, rf_CapYAx, rf_CapFacts, rf_None };
enum class FieldsOrder : uint8_t {
  olfloByDataSet,
  olfloByFieldName,
  olfloByFieldDisplayLabel,
  olfloCustom
};
enum class UVFilterType : uint8_t { uvft_None, uvft_Single, uvft_Set };
enum class TopType : uint8_t { ttMax, ttMin };
enum class ItemForStoreWithSlice : uint8_t { oliss_Groups, oliss_Filters, oliss_Charts };
enum class ProgressType : uint8_t { olpExporting, olpFetchingData };
enum class CheckState : uint8_t { csUnchecked, csChecked, csGrayed };
enum class PropertyOfCellAxis : uint8_t {
  pca_Simple,
  pca_GrandTotal,
  pca_GroupValue,
  pca_LastLevel,
  pca_StartTotal,
  pca_Expanded,
  pca_Collapsed,
  pca_HExpanded,
  pca_HCollapsed,
  pca_GExpanded,
  pca_GCollapsed,
  pca_GSingle,
  pca_Empty,
  pca_EmptySubGroup,
  pca_Sort,
  pca_TreeMeasureCell,
  pca_TreeCellWithMeasure,
  pca_Other,
  pca_MeasureCell,
};
enum class HighlightApplyToEnum : uint8_t { hatCells, hatTotals, hatGrandTotal };

// The grids' vocabulary (no engine logic).
enum class ZoneRestriction : uint8_t {
  zrDontMoveItems,
  zrDontShowPopupMenu,
  zrDontEditItemProperties,
  zrDontShowDropDown
};
enum class DragPosition : uint8_t { oldpBefore, oldpAfter };
enum class ScrollParam : uint8_t { spMin, spMax, spPosition, spSmallChange, spLargeChange };
enum class ThemeCellState : uint8_t { tcsFocused, tcsSelected, tcsTotal };
enum class ThemeGradientDirection : uint8_t {
  tgdNone,
  tgdHorizontal,
  tgdVertical,
  tgdHorizontalCenter,
  tgdVerticalCenter,
  tgdDiagonal1,
  tgdDiagonal2,
  tgdDiagonal1Center,
  tgdDiagonal2Center,
  tgdCorner1,
  tgdCorner2,
  tgdCorner3,
  tgdCorner4,
  tgdCenter,
};
enum class ThemeSortType : uint8_t { tstUp, tstDown, tstUnknown };
enum class ThemeButtonOption : uint8_t {
  tboHasSortArrow,
  tboHasDropDownButton,
  tboHasFilteredValues
};
enum class TreeButtonKind : uint8_t {
  tbkPlusButton,
  tbkMinusButton,
  tbkTreeButtonPlus,
  tbkTreeButtonMinus
};

using platform::components::EnumSet;

using DateTypes = EnumSet<DateType>;
using TimeTypes = EnumSet<TimeType>;
using SetAgrFunc = EnumSet<AgrFunc>;
using RegionsOfField = EnumSet<RegionOfField>;
// As a byte: Groups 1, Filters 2, Charts 4.
using ItemsForStoreWithSlice = EnumSet<ItemForStoreWithSlice>;
using PropertiesOfCellAxis = EnumSet<PropertyOfCellAxis>;
using HighlightApplyTo = EnumSet<HighlightApplyToEnum>;
using ZoneRestrictions = EnumSet<ZoneRestriction>;
using DataTypeSet = EnumSet<DataType>;

struct FieldProperties {
  String CubeFieldName;
  String CubeFieldDisplayLabel;
  qv::olap::DataType DataType = qv::olap::DataType::oldt_Error;
  bool CaseSensitive = false;
  String NullStr;
  bool Saved = false;
  bool CalculateAfterAll = false;
};

struct Expression {
  String Text;
  bool UseFields = false;
};

struct DateTimeConsts {
  bool DayOfWeekISO8601 = false;
  bool WeekNumberISO8601 = false;
};

struct DataPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const DataPoint&) const = default;
};

struct DataRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  DataPoint LeftTop() const { return {Left, Top}; }
  DataPoint BottomRight() const { return {Right, Bottom}; }
  bool operator==(const DataRect&) const = default;
};

struct GridSelection {
  DataRect Rect;
  DataPoint Start;
  DataPoint Last;
  bool Fixed = false;
};

struct RecPointerArray {
  void** PointerArray = nullptr;
  int32_t Count = 0;
};

// Constant tables indexed by the enumerations' ordinals.
extern const char16_t* const DatePathCaptionKeys[9];
extern const char16_t* const DatePathNamePrefixes[9];
extern const char16_t* const TimePathCaptionKeys[5];
extern const char16_t* const TimePathNamePrefixes[5];
extern const char16_t* const AgrFuncCaptionKeys[19];
extern const char16_t* const AgrFuncPrefixKeys[19];
// The OLE variant type code that holds a value of each data type (10 error, 3 32-bit, 17
// byte, 18 word, 7 date, 2 16-bit, 20 64-bit, 5 double, 256 8-bit text, 8 OLE text, 11
// Boolean, 4 single, 16 8-bit signed).
extern const uint16_t DataTypeVarTypes[kDataTypeCount];
inline constexpr DataTypeSet DateSplitDataTypes{DataType::oldt_DateTime, DataType::oldt_Date,
                                                DataType::oldt_TimeStamp};
inline constexpr DataTypeSet TimeSplitDataTypes{DataType::oldt_DateTime, DataType::oldt_Time,
                                                DataType::oldt_TimeStamp};

// Case-insensitive comparison in the user's locale with string-sort rules: -1, 0 or 1.
int32_t CompareTextLocale(StringView a, StringView b);
// Binary search of a list sorted by CompareTextLocale: true when found; `index` is the
// lowest matching position or the insertion point.
bool FindSortedText(const platform::components::StringList& list, StringView text, int32_t& index);
// Copies the text and a terminator into a buffer the caller sized (text length + 1).
void CopyTextToBuffer(char16_t* buffer, StringView text);
int32_t CompareInteger(int32_t a, int32_t b);
// True when the object's class or one of its ancestors is named `name` (the published
// class chain of the component platform).
bool InheritsFromClassName(const platform::components::Object* object, StringView name);
String VariantToText(const core::Variant& value);
DataRect MakeDataRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
DataPoint MakeDataPoint(int32_t x, int32_t y);
bool SameDataPoint(const DataPoint& a, const DataPoint& b);
String ApplicationExeName();
// A steady millisecond clock; every timing of the engine uses it.
uint32_t TickCount();

}  // namespace qv::olap
