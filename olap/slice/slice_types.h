// The slice engine's own vocabulary: sort and layout kinds of the axes, display forms,
// header alignments, the events of region changes, the name tables of the enumerations
// its XML elements write, and its localized texts.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/strings.h"
#include "olap/cube/cube_types.h"

namespace qv::olap {

enum class TypeSortAxis : uint8_t { md_tsa_ByAxisValue, md_tsa_ByTotalValue, md_tsa_BySelected };
enum class AxisType : uint8_t { at_Standard, at_Tree };
enum class Alignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class DisplayAs : uint8_t {
  da_Value,
  da_RowPercentTotal,
  da_ColPercentTotal,
  da_RowPercentLevel,
  da_ColPercentLevel,
  da_GrandTotalPercent,
  da_RowRank,
  da_ColRank,
};

// (slice field name, region, allow): a handler that clears `allow` stops the change.
using SliceFieldRegionChange =
    std::function<void(const String& sliceFieldName, RegionOfField region, bool& allow)>;
// (index of the field in its region, region)
using SliceFieldRegionChanged = std::function<void(int32_t regionFieldIndex, RegionOfField region)>;
// (first field name, second field name): negative, 0 or positive.
using FieldsListSortCompare = std::function<int32_t(const String& name1, const String& name2)>;

// ---- enumeration names as the XML elements write them

// The members' names in ordinal order.
std::span<const char16_t* const> AgrFuncNames();
std::span<const char16_t* const> SortDirectionNames();
std::span<const char16_t* const> TotalPositionNames();
std::span<const char16_t* const> AlignmentNames();
std::span<const char16_t* const> DisplayAsNames();
std::span<const char16_t* const> TotalsConflictResolveNames();
std::span<const char16_t* const> TypeSortAxisNames();
std::span<const char16_t* const> AxisTypeNames();
std::span<const char16_t* const> TopTypeNames();

// The ordinal of `name` among `names` (exact spelling), -1 when none.
int32_t EnumOrdinal(std::span<const char16_t* const> names, StringView name);
// The member named `name`; `fallback` when the name is missing or unknown.
template <typename E>
E EnumFromName(std::span<const char16_t* const> names, StringView name, E fallback) {
  const int32_t ordinal = EnumOrdinal(names, name);
  return ordinal < 0 ? fallback : static_cast<E>(ordinal);
}
template <typename E>
String EnumName(std::span<const char16_t* const> names, E value) {
  const auto ordinal = static_cast<size_t>(value);
  return ordinal < names.size() ? String(names[ordinal]) : String();
}

// ---- localized texts

// The slice engine's text registered under `name`, the name compared without regard to
// case; the name itself when none is, a leading "!" dropped.
String SliceText(StringView name);

}  // namespace qv::olap
