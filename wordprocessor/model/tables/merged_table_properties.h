// Resolving the value a table, row or cell shows: combined infos (one snapshot of all the
// values of a properties object) and merged properties, accumulators created from the
// highest-priority source and offered lower ones in turn; a value is taken from a source
// only when the source sets it and the accumulator does not have it yet.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

class TableCellProperties;
class TableProperties;
class TableRowProperties;

// The owning snapshots (a clone is always a deep copy). Equality is identity.
class CombinedTableRowPropertiesInfo : public CloneableOf<CombinedTableRowPropertiesInfo> {
 public:
  // Plain values: a Minimum height of 0, alignment Both.
  CombinedTableRowPropertiesInfo() = default;
  explicit CombinedTableRowPropertiesInfo(const TableRowProperties& row);
  void CopyFrom(const Cloneable& source) override;

  WidthUnitInfo WidthAfter;
  WidthUnitInfo WidthBefore;
  WidthUnitInfo CellSpacing;
  TableRowGeneralSettingsInfo GeneralSettings;
  HeightUnitInfo Height;
};

class CombinedCellPropertiesInfo : public CloneableOf<CombinedCellPropertiesInfo> {
 public:
  CombinedCellPropertiesInfo() = default;
  // The borders refer to the cell's current border values (a clone owns copies).
  explicit CombinedCellPropertiesInfo(const TableCellProperties& cell);
  void CopyFrom(const Cloneable& source) override;

  WidthUnitInfo PreferredWidth;
  CombinedCellMarginsInfo CellMargins;
  CombinedCellBordersInfo Borders;
  TableCellGeneralSettingsInfo GeneralSettings;
};

class CombinedTablePropertiesInfo : public CloneableOf<CombinedTablePropertiesInfo> {
 public:
  CombinedTablePropertiesInfo() = default;
  explicit CombinedTablePropertiesInfo(const TableProperties& table);
  void CopyFrom(const Cloneable& source) override;

  WidthUnitInfo TableIndent;
  TableFloatingPositionInfo FloatingPosition;
  WidthUnitInfo PreferredWidth;
  CombinedTableBordersInfo Borders;
  CombinedCellMarginsInfo CellMargins;
  WidthUnitInfo CellSpacing;
  TableGeneralSettingsInfo GeneralSettings;
};

// The accumulators: plain values (no history, no notifications) owning their info and mask.
#define QV_WP_MERGED_TABLE_KIND(Class, InfoType, OptionsType, PropertiesType)                    \
  class Class : public MergedProperties<InfoType, OptionsType> {                                 \
   public:                                                                                       \
    Class(const InfoType& info, const OptionsType& options) : MergedProperties(info, options) {} \
    explicit Class(const PropertiesType& properties);                                            \
    Class(const Class& other) : MergedProperties(other.Info(), other.Options()) {}               \
    void Merge(const PropertiesType& properties);                                                \
    void Merge(const Class& other) { MergeCore(other.Info(), other.Options()); }                 \
                                                                                                 \
   private:                                                                                      \
    void MergeCore(const InfoType& info, const OptionsType& options);                            \
  };
QV_WP_MERGED_TABLE_KIND(MergedTableRowProperties, CombinedTableRowPropertiesInfo,
                        TableRowPropertiesOptions, TableRowProperties)
QV_WP_MERGED_TABLE_KIND(MergedTableCellProperties, CombinedCellPropertiesInfo,
                        TableCellPropertiesOptions, TableCellProperties)
QV_WP_MERGED_TABLE_KIND(MergedTableProperties, CombinedTablePropertiesInfo, TablePropertiesOptions,
                        TableProperties)
#undef QV_WP_MERGED_TABLE_KIND

}  // namespace qv::wp
