// Reducing table, row and cell properties against their parents: what equals the parent's
// value loses its use flag.
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

namespace {

// Writing the object's own value back sets its use flag.
template <typename Unit, typename Info>
void KeepWhenDifferent(Unit& unit, const Info& parent) {
  // The comparison covers the whole info object, so one differing part is enough to keep the unit
  // as the target's own. With an own width of 100 and a parent's of 100 nothing is written and the
  // flag stays cleared; with a parent's of 120 the 100 is copied onto itself and the flag comes
  // back.
  if (!unit.Info().Equals(parent)) unit.CopyFrom(unit.Info());
}

}  // namespace

// Leaves the target's values as they are and works only on which of them count as its own. The use
// flags are cleared at the start, then each property listed is compared with the merged parent and
// written back where it differs. A property that gets added to the table settings needs a line
// here too, or its flag stays cleared after the reset.
void RtfImporter::ApplyTableProperties(TableProperties& target,
                                       const MergedTableProperties& merged) {
  const CombinedTablePropertiesInfo& parent = merged.Info();
  // The scope object lives until the function returns, so the reset and the writes after it fall
  // into one update of the target.
  PropertiesUpdateScope batch(target);
  // This has to come before the comparisons: run later, it would clear the flags that the
  // write-backs have just set.
  target.ResetAllUse();
  TableBorders& borders = target.Borders();
  KeepWhenDifferent(borders.TopBorder(), parent.Borders.TopBorder);
  KeepWhenDifferent(borders.RightBorder(), parent.Borders.RightBorder);
  KeepWhenDifferent(borders.LeftBorder(), parent.Borders.LeftBorder);
  KeepWhenDifferent(borders.BottomBorder(), parent.Borders.BottomBorder);
  KeepWhenDifferent(borders.InsideHorizontalBorder(), parent.Borders.InsideHorizontalBorder);
  KeepWhenDifferent(borders.InsideVerticalBorder(), parent.Borders.InsideVerticalBorder);
  // The four margins are compared one by one, so a table can own its left margin and still inherit
  // the other three.
  CellMargins& margins = target.CellMargins();
  KeepWhenDifferent(margins.Top(), parent.CellMargins.Top());
  KeepWhenDifferent(margins.Right(), parent.CellMargins.Right());
  KeepWhenDifferent(margins.Left(), parent.CellMargins.Left());
  KeepWhenDifferent(margins.Bottom(), parent.CellMargins.Bottom());
  KeepWhenDifferent(target.CellSpacing(), parent.CellSpacing);
  KeepWhenDifferent(target.FloatingPosition(), parent.FloatingPosition);
  // The general settings are single values without an info object of their own, so they are
  // compared through their getters and restored through their setters instead of
  // KeepWhenDifferent.
  const TableGeneralSettingsInfo& general = parent.GeneralSettings;
  // Setting a property to its own current value looks idle, but it is what marks the value as used
  // again after the reset.
  if (target.IsTableOverlap() != general.IsTableOverlap())
    target.SetIsTableOverlap(target.IsTableOverlap());
  if (target.TableLayout() != general.TableLayout()) target.SetTableLayout(target.TableLayout());
  if (target.TableLook() != general.TableLook()) target.SetTableLook(target.TableLook());
  if (target.TableStyleColBandSize() != general.TableStyleColBandSize())
    target.SetTableStyleColBandSize(target.TableStyleColBandSize());
  if (target.TableStyleRowBandSize() != general.TableStyleRowBandSize())
    target.SetTableStyleRowBandSize(target.TableStyleRowBandSize());
  KeepWhenDifferent(target.PreferredWidth(), parent.PreferredWidth);
  KeepWhenDifferent(target.TableIndent(), parent.TableIndent);
}

// Works as ApplyTableProperties does, for the row's settings. The parent is the merged result, so
// a value counts as inherited whichever level of the merge supplied it.
void RtfImporter::ApplyTableRowProperties(TableRowProperties& target,
                                          const MergedTableRowProperties& merged) {
  const CombinedTableRowPropertiesInfo& parent = merged.Info();
  PropertiesUpdateScope batch(target);
  // From here to the end no property counts as the row's own until a difference brings it back.
  target.ResetAllUse();
  KeepWhenDifferent(target.CellSpacing(), parent.CellSpacing);
  const TableRowGeneralSettingsInfo& general = parent.GeneralSettings;
  if (target.CantSplit() != general.CantSplit()) target.SetCantSplit(target.CantSplit());
  // GridBefore and GridAfter are reduced like formatting, although they describe the row's place
  // in the grid: a row with 1 column skipped under a parent with 0 keeps its own 1.
  if (target.GridAfter() != general.GridAfter()) target.SetGridAfter(target.GridAfter());
  if (target.GridBefore() != general.GridBefore()) target.SetGridBefore(target.GridBefore());
  if (target.Header() != general.Header()) target.SetHeader(target.Header());
  if (target.HideCellMark() != general.HideCellMark())
    target.SetHideCellMark(target.HideCellMark());
  if (target.TableRowAlignment() != general.TableRowAlignment())
    target.SetTableRowAlignment(target.TableRowAlignment());
  KeepWhenDifferent(target.Height(), parent.Height);
  KeepWhenDifferent(target.WidthAfter(), parent.WidthAfter);
  KeepWhenDifferent(target.WidthBefore(), parent.WidthBefore);
}

// Works as ApplyTableProperties does, for a cell. The merging state and the column span take part
// as well, so they too stop being the cell's own when they equal the parent's.
void RtfImporter::ApplyTableCellProperties(TableCellProperties& target,
                                           const MergedTableCellProperties& merged) {
  const CombinedCellPropertiesInfo& parent = merged.Info();
  PropertiesUpdateScope batch(target);
  target.ResetAllUse();
  // A cell has two diagonal borders on top of the six that a table has.
  TableCellBorders& borders = target.Borders();
  KeepWhenDifferent(borders.TopBorder(), parent.Borders.TopBorder());
  KeepWhenDifferent(borders.RightBorder(), parent.Borders.RightBorder());
  KeepWhenDifferent(borders.LeftBorder(), parent.Borders.LeftBorder());
  KeepWhenDifferent(borders.BottomBorder(), parent.Borders.BottomBorder());
  KeepWhenDifferent(borders.InsideHorizontalBorder(), parent.Borders.InsideHorizontalBorder());
  KeepWhenDifferent(borders.InsideVerticalBorder(), parent.Borders.InsideVerticalBorder());
  KeepWhenDifferent(borders.TopLeftDiagonalBorder(), parent.Borders.TopLeftDiagonalBorder());
  KeepWhenDifferent(borders.TopRightDiagonalBorder(), parent.Borders.TopRightDiagonalBorder());
  CellMargins& margins = target.CellMargins();
  KeepWhenDifferent(margins.Top(), parent.CellMargins.Top());
  KeepWhenDifferent(margins.Right(), parent.CellMargins.Right());
  KeepWhenDifferent(margins.Left(), parent.CellMargins.Left());
  KeepWhenDifferent(margins.Bottom(), parent.CellMargins.Bottom());
  const TableCellGeneralSettingsInfo& general = parent.GeneralSettings;
  if (target.BackgroundColor() != general.BackgroundColor())
    target.SetBackgroundColor(target.BackgroundColor());
  if (target.ForegroundColor() != general.ForegroundColor())
    target.SetForegroundColor(target.ForegroundColor());
  if (target.Shading() != general.Shading()) target.SetShading(target.Shading());
  if (target.CellConditionalFormatting() != general.CellConditionalFormatting())
    target.SetCellConditionalFormatting(target.CellConditionalFormatting());
  // A span of 3 against a parent's 1 is written back and stays the cell's own; a span of 1 against
  // 1 is left to the parent.
  if (target.ColumnSpan() != general.ColumnSpan()) target.SetColumnSpan(target.ColumnSpan());
  if (target.FitText() != general.FitText()) target.SetFitText(target.FitText());
  if (target.HideCellMark() != general.HideCellMark())
    target.SetHideCellMark(target.HideCellMark());
  if (target.NoWrap() != general.NoWrap()) target.SetNoWrap(target.NoWrap());
  if (target.TextDirection() != general.TextDirection())
    target.SetTextDirection(target.TextDirection());
  if (target.VerticalAlignment() != general.VerticalAlignment())
    target.SetVerticalAlignment(target.VerticalAlignment());
  if (target.VerticalMerging() != general.VerticalMerging())
    target.SetVerticalMerging(target.VerticalMerging());
  KeepWhenDifferent(target.PreferredWidth(), parent.PreferredWidth);
}

}  // namespace qv::wp
