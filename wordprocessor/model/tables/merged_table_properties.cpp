// Snapshots of table, row and cell values and the merge of lower-priority sources into an
// accumulator, value by value in a fixed order.
#include "wordprocessor/model/tables/merged_table_properties.h"

#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

CombinedTableRowPropertiesInfo::CombinedTableRowPropertiesInfo(const TableRowProperties& row)
    : WidthAfter(row.WidthAfter().Info()),
      WidthBefore(row.WidthBefore().Info()),
      CellSpacing(row.CellSpacing().Info()),
      GeneralSettings(row.GeneralSettings().Info()),
      Height(row.Height().Info()) {}

void CombinedTableRowPropertiesInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<CombinedTableRowPropertiesInfo>(source);
  if (!s) return;
  Height.CopyFrom(s->Height);
  WidthBefore.CopyFrom(s->WidthBefore);
  WidthAfter.CopyFrom(s->WidthAfter);
  CellSpacing.CopyFrom(s->CellSpacing);
  GeneralSettings.CopyFrom(s->GeneralSettings);
}

CombinedCellPropertiesInfo::CombinedCellPropertiesInfo(const TableCellProperties& cell)
    : PreferredWidth(cell.PreferredWidth().Info()),
      CellMargins(&cell.CellMargins()),
      Borders(cell.Borders()),
      GeneralSettings(cell.GeneralSettings().Info()) {}

void CombinedCellPropertiesInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<CombinedCellPropertiesInfo>(source);
  if (!s) return;
  PreferredWidth.CopyFrom(s->PreferredWidth);
  CellMargins.CopyFrom(s->CellMargins);
  Borders.CopyFrom(s->Borders);
  GeneralSettings.CopyFrom(s->GeneralSettings);
}

CombinedTablePropertiesInfo::CombinedTablePropertiesInfo(const TableProperties& table)
    : TableIndent(table.TableIndent().Info()),
      FloatingPosition(table.FloatingPosition().Info()),
      PreferredWidth(table.PreferredWidth().Info()),
      Borders(table.Borders()),
      CellMargins(&table.CellMargins()),
      CellSpacing(table.CellSpacing().Info()),
      GeneralSettings(table.GeneralSettings().Info()) {}

void CombinedTablePropertiesInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<CombinedTablePropertiesInfo>(source);
  if (!s) return;
  TableIndent.CopyFrom(s->TableIndent);
  FloatingPosition.CopyFrom(s->FloatingPosition);
  PreferredWidth.CopyFrom(s->PreferredWidth);
  Borders.CopyFrom(s->Borders);
  CellMargins.CopyFrom(s->CellMargins);
  CellSpacing.CopyFrom(s->CellSpacing);
  GeneralSettings.CopyFrom(s->GeneralSettings);
}

namespace merged_table_properties_impl {
// Whether the accumulator takes the value of `bit` from the source; marks it taken.
template <typename TOptions>
bool Take(TOptions& target, const TOptions& source, int32_t bit) {
  if (target.GetValue(bit) || !source.GetValue(bit)) return false;
  target.SetValue(bit, true);
  return true;
}
}  // namespace merged_table_properties_impl

MergedTableRowProperties::MergedTableRowProperties(const TableRowProperties& row)
    : MergedProperties(CombinedTableRowPropertiesInfo(row), row.Info()) {}

void MergedTableRowProperties::Merge(const TableRowProperties& row) {
  MergeCore(CombinedTableRowPropertiesInfo(row), row.Info());
}

void MergedTableRowProperties::MergeCore(const CombinedTableRowPropertiesInfo& source,
                                         const TableRowPropertiesOptions& options) {
  using O = TableRowPropertiesOptions;
  CombinedTableRowPropertiesInfo& info = Info();
  TableRowGeneralSettingsInfo& settings = info.GeneralSettings;
  const TableRowGeneralSettingsInfo& from = source.GeneralSettings;
  auto take = [&](int32_t bit) {
    return merged_table_properties_impl::Take(Options(), options, bit);
  };
  if (take(O::MaskUseCellSpacing)) info.CellSpacing.CopyFrom(source.CellSpacing);
  if (take(O::MaskUseHeight)) info.Height.CopyFrom(source.Height);
  if (take(O::MaskUseWidthBefore)) info.WidthBefore.CopyFrom(source.WidthBefore);
  if (take(O::MaskUseWidthAfter)) info.WidthAfter.CopyFrom(source.WidthAfter);
  if (take(O::MaskUseCantSplit)) settings.SetCantSplit(from.CantSplit());
  if (take(O::MaskUseGridAfter)) settings.SetGridAfter(from.GridAfter());
  if (take(O::MaskUseGridBefore)) settings.SetGridBefore(from.GridBefore());
  if (take(O::MaskUseHeader)) settings.SetHeader(from.Header());
  if (take(O::MaskUseHideCellMark)) settings.SetHideCellMark(from.HideCellMark());
  if (take(O::MaskUseTableRowAlignment)) settings.SetTableRowAlignment(from.TableRowAlignment());
}

MergedTableCellProperties::MergedTableCellProperties(const TableCellProperties& cell)
    : MergedProperties(CombinedCellPropertiesInfo(cell), cell.Info()) {}

void MergedTableCellProperties::Merge(const TableCellProperties& cell) {
  MergeCore(CombinedCellPropertiesInfo(cell), cell.Info());
}

void MergedTableCellProperties::MergeCore(const CombinedCellPropertiesInfo& source,
                                          const TableCellPropertiesOptions& options) {
  using O = TableCellPropertiesOptions;
  CombinedCellPropertiesInfo& info = Info();
  CombinedCellBordersInfo& borders = info.Borders;
  const CombinedCellBordersInfo& fromBorders = source.Borders;
  TableCellGeneralSettingsInfo& settings = info.GeneralSettings;
  const TableCellGeneralSettingsInfo& from = source.GeneralSettings;
  auto take = [&](int32_t bit) {
    return merged_table_properties_impl::Take(Options(), options, bit);
  };
  if (take(O::MaskUseBottomBorder))
    borders.MutableBottomBorder().CopyFrom(fromBorders.BottomBorder());
  if (take(O::MaskUseTopBorder)) borders.MutableTopBorder().CopyFrom(fromBorders.TopBorder());
  if (take(O::MaskUseLeftBorder)) borders.MutableLeftBorder().CopyFrom(fromBorders.LeftBorder());
  if (take(O::MaskUseRightBorder)) borders.MutableRightBorder().CopyFrom(fromBorders.RightBorder());
  if (take(O::MaskUseInsideHorizontalBorder))
    borders.MutableInsideHorizontalBorder().CopyFrom(fromBorders.InsideHorizontalBorder());
  if (take(O::MaskUseInsideVerticalBorder))
    borders.MutableInsideVerticalBorder().CopyFrom(fromBorders.InsideVerticalBorder());
  if (take(O::MaskUseTopLeftDiagonalBorder))
    borders.MutableTopLeftDiagonalBorder().CopyFrom(fromBorders.TopLeftDiagonalBorder());
  if (take(O::MaskUseTopRightDiagonalBorder))
    borders.MutableTopRightDiagonalBorder().CopyFrom(fromBorders.TopRightDiagonalBorder());
  if (take(O::MaskUseTopMargin)) info.CellMargins.Top().CopyFrom(source.CellMargins.Top());
  if (take(O::MaskUseLeftMargin)) info.CellMargins.Left().CopyFrom(source.CellMargins.Left());
  if (take(O::MaskUseRightMargin)) info.CellMargins.Right().CopyFrom(source.CellMargins.Right());
  if (take(O::MaskUseBottomMargin)) info.CellMargins.Bottom().CopyFrom(source.CellMargins.Bottom());
  if (take(O::MaskUseBackgroundColor)) settings.SetBackgroundColor(from.BackgroundColor());
  if (take(O::MaskUseCellConditionalFormatting))
    settings.SetCellConditionalFormatting(from.CellConditionalFormatting());
  if (take(O::MaskUseFitText)) settings.SetFitText(from.FitText());
  if (take(O::MaskUseHideCellMark)) settings.SetHideCellMark(from.HideCellMark());
  if (take(O::MaskUseNoWrap)) settings.SetNoWrap(from.NoWrap());
  if (take(O::MaskUseTextDirection)) settings.SetTextDirection(from.TextDirection());
  if (take(O::MaskUseVerticalAlignment)) settings.SetVerticalAlignment(from.VerticalAlignment());
  if (take(O::MaskUsePreferredWidth)) info.PreferredWidth.CopyFrom(source.PreferredWidth);
  // Also taken from later sources (the shading stays the first source's).
  if (take(O::MaskUseForegroundColor)) settings.SetForegroundColor(from.ForegroundColor());
}

MergedTableProperties::MergedTableProperties(const TableProperties& table)
    : MergedProperties(CombinedTablePropertiesInfo(table), table.Info()) {}

void MergedTableProperties::Merge(const TableProperties& table) {
  MergeCore(CombinedTablePropertiesInfo(table), table.Info());
}

void MergedTableProperties::MergeCore(const CombinedTablePropertiesInfo& source,
                                      const TablePropertiesOptions& options) {
  using O = TablePropertiesOptions;
  CombinedTablePropertiesInfo& info = Info();
  CombinedTableBordersInfo& borders = info.Borders;
  TableGeneralSettingsInfo& settings = info.GeneralSettings;
  const TableGeneralSettingsInfo& from = source.GeneralSettings;
  auto take = [&](int32_t bit) {
    return merged_table_properties_impl::Take(Options(), options, bit);
  };
  if (take(O::MaskUseBottomBorder)) borders.BottomBorder.CopyFrom(source.Borders.BottomBorder);
  if (take(O::MaskUseTopBorder)) borders.TopBorder.CopyFrom(source.Borders.TopBorder);
  if (take(O::MaskUseLeftBorder)) borders.LeftBorder.CopyFrom(source.Borders.LeftBorder);
  if (take(O::MaskUseRightBorder)) borders.RightBorder.CopyFrom(source.Borders.RightBorder);
  if (take(O::MaskUseInsideHorizontalBorder))
    borders.InsideHorizontalBorder.CopyFrom(source.Borders.InsideHorizontalBorder);
  if (take(O::MaskUseInsideVerticalBorder))
    borders.InsideVerticalBorder.CopyFrom(source.Borders.InsideVerticalBorder);
  if (take(O::MaskUseLeftMargin)) info.CellMargins.Left().CopyFrom(source.CellMargins.Left());
  if (take(O::MaskUseRightMargin)) info.CellMargins.Right().CopyFrom(source.CellMargins.Right());
  if (take(O::MaskUseTopMargin)) info.CellMargins.Top().CopyFrom(source.CellMargins.Top());
  if (take(O::MaskUseBottomMargin)) info.CellMargins.Bottom().CopyFrom(source.CellMargins.Bottom());
  if (take(O::MaskUseCellSpacing)) info.CellSpacing.CopyFrom(source.CellSpacing);
  if (take(O::MaskUseFloatingPosition)) info.FloatingPosition.CopyFrom(source.FloatingPosition);
  if (take(O::MaskUseIsTableOverlap)) settings.SetIsTableOverlap(from.IsTableOverlap());
  if (take(O::MaskUseTableLayout)) settings.SetTableLayout(from.TableLayout());
  if (take(O::MaskUseTableLook)) settings.SetTableLook(from.TableLook());
  if (take(O::MaskUseTableStyleColBandSize))
    settings.SetTableStyleColBandSize(from.TableStyleColBandSize());
  if (take(O::MaskUseTableStyleRowBandSize))
    settings.SetTableStyleRowBandSize(from.TableStyleRowBandSize());
  if (take(O::MaskUseTableIndent)) info.TableIndent.CopyFrom(source.TableIndent);
  if (take(O::MaskUsePreferredWidth)) info.PreferredWidth.CopyFrom(source.PreferredWidth);
  // Also taken from later sources (the double-borders setting stays the first source's).
  if (take(O::MaskUseBackgroundColor)) settings.SetBackgroundColor(from.BackgroundColor());
  if (take(O::MaskUseTableAlignment)) settings.SetTableAlignment(from.TableAlignment());
}

}  // namespace qv::wp
