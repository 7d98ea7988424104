// The values that apply to tables, rows and cells: each from the first source that sets
// it in the chain own properties, row exception, cell style, table style regions for the
// cell's row and column type, style parents, document defaults.
#include <algorithm>

#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Border accessors: which masks and which border of a set stand for one side. Stateless.
class TableBorderAccessor {
 public:
  virtual ~TableBorderAccessor() = default;
  // The table-properties mask of the outer border, the cell-properties mask of the border,
  // the table-properties mask of the inside border.
  virtual int32_t UseMask() const = 0;
  virtual int32_t CellUseMask() const = 0;
  virtual int32_t UseInsideBorderMask() const = 0;
  virtual BorderBase& GetBorder(TableCellBorders& borders) const = 0;
  virtual BorderBase& GetBorder(TableBorders& borders) const = 0;
  virtual BorderBase& GetInsideBorder(TableCellBorders& borders) const = 0;
  virtual BorderBase& GetInsideBorder(TableBorders& borders) const = 0;
  // The flag is the insideBorder value a property lookup hands back, so the border read here
  // belongs to the side the lookup settled on.
  BorderBase& GetTableBorder(TableBorders& borders, bool isInside) const {
    return isInside ? GetInsideBorder(borders) : GetBorder(borders);
  }
};

// Each use defines one accessor class: Left yields TableLeftBorderAccessor, whose GetBorder calls
// LeftBorder(). The table and cell masks are separate arguments because they come from different
// option sets, even where their names match.
#define QV_WP_TABLE_BORDER_ACCESSOR(Side, TableMask, CellMask, InsideMask, Inside)                 \
  class Table##Side##BorderAccessor : public TableBorderAccessor {                                 \
   public:                                                                                         \
    int32_t UseMask() const override { return TablePropertiesOptions::TableMask; }                 \
    int32_t CellUseMask() const override { return TableCellPropertiesOptions::CellMask; }          \
    int32_t UseInsideBorderMask() const override { return TablePropertiesOptions::InsideMask; }    \
    BorderBase& GetBorder(TableCellBorders& borders) const override {                              \
      return borders.Side##Border();                                                               \
    }                                                                                              \
    BorderBase& GetBorder(TableBorders& borders) const override { return borders.Side##Border(); } \
    BorderBase& GetInsideBorder(TableCellBorders& borders) const override {                        \
      return borders.Inside##Border();                                                             \
    }                                                                                              \
    BorderBase& GetInsideBorder(TableBorders& borders) const override {                            \
      return borders.Inside##Border();                                                             \
    }                                                                                              \
  };
// The left and right sides pair with the inside vertical border, the top and bottom sides with the
// inside horizontal one, since those are the lines that run parallel to them between cells.
QV_WP_TABLE_BORDER_ACCESSOR(Left, MaskUseLeftBorder, MaskUseLeftBorder, MaskUseInsideVerticalBorder,
                            InsideVertical)
QV_WP_TABLE_BORDER_ACCESSOR(Right, MaskUseRightBorder, MaskUseRightBorder,
                            MaskUseInsideVerticalBorder, InsideVertical)
QV_WP_TABLE_BORDER_ACCESSOR(Top, MaskUseTopBorder, MaskUseTopBorder, MaskUseInsideHorizontalBorder,
                            InsideHorizontal)
QV_WP_TABLE_BORDER_ACCESSOR(Bottom, MaskUseBottomBorder, MaskUseBottomBorder,
                            MaskUseInsideHorizontalBorder, InsideHorizontal)
#undef QV_WP_TABLE_BORDER_ACCESSOR

namespace {

// Raises the internal error for a null model as well as for a missing container, so callers can
// use the reference without a test of their own.
IDefaultTablePropertiesContainer& TableDefaultsOf(CustomDocumentModel* model) {
  auto* container = model ? model->GetDefaultTablePropertiesContainer() : nullptr;
  if (!container) RaiseInternalError();
  return *container;
}

// A band size below 1 (which the properties accept) counts as 1.
int32_t UsableBandSize(int32_t size) {
  // The banding code divides by this value, so a stored 0 must not get through.
  return std::max(size, 1);
}

// No line, no width: a border the avoid-double-borders rule leaves out.
const BorderInfo& EmptyTableBorder() {
  // The static object lives on after the call, which the callers need because they pass the
  // reference on.
  static const BorderInfo empty;
  return empty;
}

using Look = RichTextTableLookType;
bool HasLook(RichTextTableLookTypes look, Look flag) {
  return (look & static_cast<RichTextTableLookTypes>(flag)) != 0;
}

}  // namespace

// Tables: styles, row and column types.

TableStyle* Table::GetTableStyle() const {
  // A missing model, a missing container or an index past the end of the collection all give null,
  // which the callers treat as a table without a style.
  auto* container = DocumentModel() ? DocumentModel()->GetTableStylesContainer() : nullptr;
  if (!container) return nullptr;
  TableStyleCollection& styles = container->TableStyles();
  return styleIndex_ < styles.Count() ? styles.GetItem(styleIndex_) : nullptr;
}

// A row type counts as present when the style or one of its ancestors defines it. The depth limit
// ends the walk even if the parent links form a loop, and a null style gives false.
bool Table::HasRowStyle(const TableStyle* style, ConditionalRowType type) {
  int32_t depth = 0;
  for (const TableStyle* s = style; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (s->HasRowStyle(type)) return true;
  return false;
}

// The same bounded walk up the parents as for row types.
bool Table::HasColumnStyle(const TableStyle* style, ConditionalColumnType type) {
  int32_t depth = 0;
  for (const TableStyle* s = style; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (s->HasColumnStyle(type)) return true;
  return false;
}

// The type is worked out on first request and kept in the row, although this method is const. A
// later change of look, style, band size or row order shows up only once the row's type has been
// set back to Unknown.
ConditionalRowType Table::GetRowTypeByIndex(int32_t rowIndex) const {
  TableRow* row = rows_.Items(rowIndex);
  if (row->ConditionalType() == ConditionalRowType::Unknown)
    row->SetConditionalType(GetRowTypeByIndexCore(rowIndex));
  return row->ConditionalType();
}

// The first row is tested before the last, so the single row of a one-row table becomes FirstRow
// when both apply. A special row needs both the look flag and a style chain that defines it;
// otherwise the row takes part in the banding.
ConditionalRowType Table::GetRowTypeByIndexCore(int32_t rowIndex) const {
  const RichTextTableLookTypes look = TableLook();
  const TableStyle* style = GetTableStyle();
  int32_t offset = 0;
  if (HasLook(look, Look::ApplyFirstRow) && HasRowStyle(style, ConditionalRowType::FirstRow)) {
    if (rowIndex == 0) return ConditionalRowType::FirstRow;
    // Banding starts below the first row once the style formats that row on its own.
    offset = 1;
  }
  if (HasLook(look, Look::ApplyLastRow) && rowIndex == rows_.Count() - 1 &&
      HasRowStyle(style, ConditionalRowType::LastRow))
    return ConditionalRowType::LastRow;
  // This comes after the first and last row tests, so those rows keep their formatting with
  // banding switched off.
  if (HasLook(look, Look::DoNotApplyRowBanding)) return ConditionalRowType::Normal;
  // With a first row and band size 2, rows 1 and 2 give band 0 and rows 3 and 4 give band 1. Bands
  // are numbered from 0, so band 0 is the odd one.
  const int32_t band = (rowIndex - offset) / UsableBandSize(TableStyleRowBandSize());
  return band % 2 != 0 ? ConditionalRowType::EvenRowBand : ConditionalRowType::OddRowBand;
}

// Cached in the cell in the same way as the row type, and just as stale after a change until the
// cell is set back to Unknown.
ConditionalColumnType Table::GetColumnTypeByIndex(int32_t rowIndex, int32_t columnIndex) const {
  TableCell* cell = rows_.Items(rowIndex)->Cells().Items(columnIndex);
  if (cell->ConditionalType() == ConditionalColumnType::Unknown)
    cell->SetConditionalType(GetColumnTypeByIndexCore(rowIndex, columnIndex));
  return cell->ConditionalType();
}

// Columns are counted as cells of this row and not as grid columns, so a cell spanning three grid
// columns still moves the band on by one.
ConditionalColumnType Table::GetColumnTypeByIndexCore(int32_t rowIndex, int32_t columnIndex) const {
  const RichTextTableLookTypes look = TableLook();
  const TableStyle* style = GetTableStyle();
  int32_t offset = 0;
  if (HasLook(look, Look::ApplyFirstColumn) &&
      HasColumnStyle(style, ConditionalColumnType::FirstColumn)) {
    if (columnIndex == 0) return ConditionalColumnType::FirstColumn;
    offset = 1;
  }
  // The last column is judged row by row: index 2 in a row of three cells, index 3 in a row of
  // four. In a row with one cell the first column test wins.
  if (HasLook(look, Look::ApplyLastColumn) &&
      columnIndex + 1 == rows_.Items(rowIndex)->Cells().Count() &&
      HasColumnStyle(style, ConditionalColumnType::LastColumn))
    return ConditionalColumnType::LastColumn;
  if (HasLook(look, Look::DoNotApplyColumnBanding)) return ConditionalColumnType::Normal;
  // Without a first column and with band size 1, cells 0, 1 and 2 come out as odd, even and odd.
  const int32_t band = (columnIndex - offset) / UsableBandSize(TableStyleColBandSize());
  return band % 2 != 0 ? ConditionalColumnType::EvenColumnBand
                       : ConditionalColumnType::OddColumnBand;
}

// Goes through the cached row type, so asking for a cell's formatting can fill the cache of its
// row.
ConditionalRowType Table::GetCellRowType(const TableCell& cell) const {
  return GetRowTypeByIndex(cell.RowIndex());
}
// The index is the cell's place in its row, as the column type rules expect.
ConditionalColumnType Table::GetCellColumnType(const TableCell& cell) const {
  return GetColumnTypeByIndex(cell.RowIndex(), cell.IndexInRow());
}

RichTextConditionalTableStyleFormattingTypes Table::GetTableCellConditionalTypes(
    const TableCell& cell) const {
  // Without a table style no conditional region can apply, hence the mask 0.
  TableStyle* style = GetTableStyle();
  return style ? style->GetConditionalPropertiesMask(GetCellRowType(cell), GetCellColumnType(cell))
               : 0;
}

// Tables: property sources.

TableProperties& Table::GetTablePropertiesSource(int32_t mask, ConditionalRowType rowType,
                                                 bool& insideBorder, bool isBorderCell,
                                                 ConditionalColumnType columnType) const {
  // The table's own properties win over the style, and the style over the document defaults. For a
  // cell side inside the table isBorderCell is false, and the use flag tested is then the one of
  // the inside border that matches the outer mask.
  if (properties_->GetUse(TablePropertiesOptions::OuterOrInside(mask, isBorderCell))) {
    // Tells the caller which border of the returned set to read. Here and for the defaults it
    // follows from isBorderCell alone, while the style lookup sets it itself.
    insideBorder = !isBorderCell;
    return *properties_;
  }
  if (TableStyle* style = GetTableStyle())
    if (TableProperties* found =
            style->GetTableProperties(mask, rowType, insideBorder, isBorderCell, columnType))
      return *found;
  // Set again because the style lookup took the flag by reference before it came back empty.
  insideBorder = !isBorderCell;
  return TableDefaultsOf(DocumentModel()).GetDefaultTableProperties();
}

// Looks a value up for the table as a whole, with no conditional region. The row and column type
// rules read the table look and the band sizes through this overload, so it must not work out a
// row or column type itself, or the two would call each other without end.
TableProperties& Table::GetTablePropertiesSource(int32_t mask) const {
  bool insideBorder = false;
  return GetTablePropertiesSource(mask, ConditionalRowType::Normal, insideBorder, true,
                                  ConditionalColumnType::Normal);
}

// For callers that already know the region; the inside flag is dropped because the lookup runs as
// for an outer border.
TableProperties& Table::GetTablePropertiesSource(int32_t mask, ConditionalRowType rowType,
                                                 ConditionalColumnType columnType) const {
  bool insideBorder = false;
  return GetTablePropertiesSource(mask, rowType, insideBorder, true, columnType);
}

// Turns indexes into region types first, which fills the caches of the row and the cell. Both
// indexes must be valid, as they are used to fetch the row and the cell.
TableProperties& Table::GetTablePropertiesSource(int32_t mask, int32_t rowIndex, bool& insideBorder,
                                                 bool isBorderCell, int32_t columnIndex) const {
  return GetTablePropertiesSource(mask, GetRowTypeByIndex(rowIndex), insideBorder, isBorderCell,
                                  GetColumnTypeByIndex(rowIndex, columnIndex));
}

// For properties where the difference between outer and inside borders doesn't matter to the
// caller.
TableProperties& Table::GetTablePropertiesSource(int32_t mask, int32_t rowIndex,
                                                 int32_t columnIndex) const {
  bool insideBorder = false;
  return GetTablePropertiesSource(mask, rowIndex, insideBorder, true, columnIndex);
}

// Used for cell borders, where the caller needs insideBorder back to pick the right border from
// the returned set.
TableProperties& Table::GetTablePropertiesSourceForCell(int32_t mask, const TableCell& cell,
                                                        bool& insideBorder,
                                                        bool isBorderCell) const {
  return GetTablePropertiesSource(mask, cell.RowIndex(), insideBorder, isBorderCell,
                                  cell.IndexInRow());
}

TableProperties& Table::GetTablePropertiesSourceForCell(int32_t mask, const TableCell& cell) const {
  bool insideBorder = false;
  return GetTablePropertiesSourceForCell(mask, cell, insideBorder, true);
}

// Null means that no table style sets the value for this cell, and the caller goes on to its next
// source.
TableCellProperties* Table::GetTableCellProperties(int32_t mask, const TableCell& cell) const {
  TableStyle* style = GetTableStyle();
  return style ? style->GetTableCellProperties(mask, GetCellRowType(cell), GetCellColumnType(cell))
               : nullptr;
}

// Rows have no column type, so only the row's region takes part in the choice.
TableRowProperties* Table::GetTableRowProperties(int32_t mask, const TableRow& row) const {
  TableStyle* style = GetTableStyle();
  return style ? style->GetTableRowProperties(mask, GetRowTypeByIndex(row.IndexInTable()))
               : nullptr;
}

// The region comes from the cell's position, so the same style can yield different properties for
// two cells of one table.
CharacterProperties* Table::GetCharacterProperties(RichTextUsedCharacterFormattingOption mask,
                                                   const TableCell& cell) const {
  TableStyle* style = GetTableStyle();
  return style ? style->GetCharacterProperties(mask, GetCellRowType(cell), GetCellColumnType(cell))
               : nullptr;
}

ParagraphProperties* Table::GetParagraphProperties(RichTextUsedParagraphFormattingOption mask,
                                                   const TableCell& cell) const {
  TableStyle* style = GetTableStyle();
  return style ? style->GetParagraphProperties(mask, GetCellRowType(cell), GetCellColumnType(cell))
               : nullptr;
}

// Tables: effective values.

MarginUnitBase& Table::LeftMargin() const {
  // The reference leads into the source that was found, which may be a style or the document
  // default. A write through it would then reach other tables too, and the same holds for the
  // other getters here that return references.
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseLeftMargin).CellMargins().Left();
}
MarginUnitBase& Table::RightMargin() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseRightMargin).CellMargins().Right();
}
MarginUnitBase& Table::TopMargin() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTopMargin).CellMargins().Top();
}
MarginUnitBase& Table::BottomMargin() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseBottomMargin)
      .CellMargins()
      .Bottom();
}
// TableRow::GetCellSpacing compares the address of this result with the document default's object,
// so it has to stay a reference into the source and not become a copy.
WidthUnit& Table::GetCellSpacing() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseCellSpacing).CellSpacing();
}
WidthUnit& Table::GetTableIndent() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableIndent).TableIndent();
}
RichTextTableLayoutType Table::TableLayout() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableLayout).TableLayout();
}
// Read while row and column types are being determined, so it has to keep using the lookup without
// regions.
RichTextTableLookTypes Table::TableLook() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableLook).TableLook();
}
WidthUnit& Table::GetPreferredWidth() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUsePreferredWidth).PreferredWidth();
}
// May return a size below 1; the banding code corrects that itself.
int32_t Table::TableStyleColBandSize() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableStyleColBandSize)
      .TableStyleColBandSize();
}
int32_t Table::TableStyleRowBandSize() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableStyleRowBandSize)
      .TableStyleRowBandSize();
}
bool Table::IsTableOverlap() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseIsTableOverlap).IsTableOverlap();
}
// The table-wide border, with no account taken of cell borders, row exceptions or conditional
// regions. The border a given cell shows is resolved by the TableCell methods further down.
BorderBase& Table::GetActualLeftBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseLeftBorder).Borders().LeftBorder();
}
BorderBase& Table::GetActualRightBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseRightBorder)
      .Borders()
      .RightBorder();
}
BorderBase& Table::GetActualTopBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTopBorder).Borders().TopBorder();
}
BorderBase& Table::GetActualBottomBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseBottomBorder)
      .Borders()
      .BottomBorder();
}
// The mask already names the inside border, so the lookup runs like that of a plain property and
// needs no inside flag.
BorderBase& Table::GetActualInsideHorizontalBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseInsideHorizontalBorder)
      .Borders()
      .InsideHorizontalBorder();
}
BorderBase& Table::GetActualInsideVerticalBorder() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseInsideVerticalBorder)
      .Borders()
      .InsideVerticalBorder();
}
uint32_t Table::BackgroundColor() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseBackgroundColor).BackgroundColor();
}
RichTextTableRowAlignment Table::TableAlignment() const {
  return GetTablePropertiesSource(TablePropertiesOptions::MaskUseTableAlignment).TableAlignment();
}

// A width of 0 in model units is reported as Nil, which stands for no preferred width. A 0 of
// another type keeps its type, and so does a model unit width such as 500.
WidthUnitInfo Table::GetActualPreferredWidth() const {
  const WidthUnit& width = GetPreferredWidth();
  WidthUnitInfo result;
  if (width.Type() == WidthUnitType::ModelUnits && width.Value() == 0) {
    result.SetType(WidthUnitType::Nil);
    result.SetValue(0);
  } else {
    result.SetType(width.Type());
    result.SetValue(width.Value());
  }
  return result;
}

// Color 0 counts as no color. The fallback reads the table's own properties directly, whether or
// not their use flag is set.
uint32_t Table::GetActualBackgroundColor() const {
  const uint32_t color = BackgroundColor();
  return color != 0 ? color : properties_->BackgroundColor();
}

// A margin in another unit type counts as 0 and is not converted.
int32_t Table::GetLayoutMarginValue(const WidthUnit& margin) {
  return margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
}

// Starts from the table's own properties and then takes in those of its style. Document defaults
// are not added here.
std::unique_ptr<MergedTableProperties> Table::GetMergedWithStyleTableProperties() const {
  auto merged = std::make_unique<MergedTableProperties>(*properties_);
  if (TableStyle* style = GetTableStyle()) merged->Merge(style->GetTableProperties());
  return merged;
}

// What the table gets from its surroundings, without its own properties. The style goes in before
// the defaults, in the same order as the single-value lookups.
std::unique_ptr<MergedTableProperties> Table::GetParentMergedTableProperties() const {
  TableProperties& defaults = TableDefaultsOf(DocumentModel()).GetDefaultTableProperties();
  TableStyle* style = GetTableStyle();
  if (!style) return std::make_unique<MergedTableProperties>(defaults);
  std::unique_ptr<MergedTableProperties> merged = style->GetMergedTableProperties();
  merged->Merge(defaults);
  return merged;
}

std::unique_ptr<MergedCharacterProperties> Table::GetMergedCharacterProperties(
    const TableCell& cell) const {
  // Without a style the caller gets an empty set and not null, so it can merge the result without
  // a test.
  TableStyle* style = GetTableStyle();
  return style ? style->GetMergedCharacterProperties(GetCellRowType(cell), GetCellColumnType(cell))
               : std::make_unique<MergedCharacterProperties>();
}

std::unique_ptr<MergedParagraphProperties> Table::GetMergedParagraphProperties(
    const TableCell& cell) const {
  // As with the character properties, a missing style gives an empty set.
  TableStyle* style = GetTableStyle();
  return style ? style->GetMergedParagraphProperties(GetCellRowType(cell), GetCellColumnType(cell))
               : std::make_unique<MergedParagraphProperties>();
}

std::unique_ptr<MergedCharacterProperties> Table::GetMergedCharacterProperties(
    const TableCell&, TableStyle& tableStyle) const {
  // Evaluates the style passed in, not the table's own one, and with Normal types, so neither the
  // cell's position nor the cached types play a part.
  return tableStyle.GetMergedCharacterProperties(ConditionalRowType::Normal,
                                                 ConditionalColumnType::Normal);
}

std::unique_ptr<MergedParagraphProperties> Table::GetMergedParagraphProperties(
    TableStyle& tableStyle, const TableCell&) const {
  return tableStyle.GetMergedParagraphProperties(ConditionalRowType::Normal,
                                                 ConditionalColumnType::Normal);
}

// Rows.

TableRowProperties& TableRow::GetRowPropertiesSource(int32_t mask) const {
  // The row's own value comes first, then the table style's for this row's type, then the document
  // default. The row's table exceptions are left out, as they hold table properties; getters that
  // need them ask them separately.
  if (properties_->GetUse(mask)) return *properties_;
  if (TableRowProperties* style = table_->GetTableRowProperties(mask, *this)) return *style;
  return TableDefaultsOf(table_->DocumentModel()).GetDefaultTableRowProperties();
}

HeightUnit& TableRow::Height() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseHeight).Height();
}
bool TableRow::CantSplit() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseCantSplit).CantSplit();
}
bool TableRow::HideCellMark() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseHideCellMark).HideCellMark();
}
// The width calculator starts a row's first cell at this grid column. It is the effective value,
// so a style can shift the row as well.
int32_t TableRow::GridBefore() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseGridBefore).GridBefore();
}
int32_t TableRow::GridAfter() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseGridAfter).GridAfter();
}
WidthUnit& TableRow::GetWidthBefore() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseWidthBefore).WidthBefore();
}
WidthUnit& TableRow::GetWidthAfter() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseWidthAfter).WidthAfter();
}
bool TableRow::Header() const {
  return GetRowPropertiesSource(TableRowPropertiesOptions::MaskUseHeader).Header();
}

WidthUnit& TableRow::GetCellSpacing() const {
  // Spacing exists on both the row and the table level, so the plain row lookup would not do: the
  // exception and the table have to be asked between the row's own value and the style's row
  // spacing.
  if (properties_->UseCellSpacing()) return properties_->CellSpacing();
  if (tablePropertiesException_->UseCellSpacing()) return tablePropertiesException_->CellSpacing();
  // The table's spacing counts unless it is the document default's very object; only then
  // may the style's row spacing apply.
  WidthUnit& spacing = table_->GetCellSpacing();
  IDefaultTablePropertiesContainer& defaults = TableDefaultsOf(table_->DocumentModel());
  // Objects are compared and not values: a table that explicitly sets the same spacing as the
  // default still wins over the style's row spacing.
  if (&spacing != &defaults.GetDefaultTableProperties().CellSpacing()) return spacing;
  if (TableRowProperties* style =
          table_->GetTableRowProperties(TableRowPropertiesOptions::MaskUseCellSpacing, *this))
    return style->CellSpacing();
  // With no other source left the default comes from the row properties, not from the table
  // default just compared.
  return defaults.GetDefaultTableRowProperties().CellSpacing();
}

// Own value, then exception, then the table's effective alignment. Row properties of the table
// style are not asked here.
RichTextTableRowAlignment TableRow::TableRowAlignment() const {
  if (properties_->UseTableRowAlignment()) return properties_->TableRowAlignment();
  if (tablePropertiesException_->UseTableAlignment())
    return tablePropertiesException_->TableAlignment();
  return table_->TableAlignment();
}

// Covers the row exception and the table sources, each side on its own, so an exception may
// replace the left margin alone. Margins set on a cell or its style are not seen here; the
// GetActual margin methods of the cell include them.
MarginUnitBase& TableRow::GetLeftCellMarginConsiderExceptions() const {
  return tablePropertiesException_->UseLeftMargin()
             ? tablePropertiesException_->CellMargins().Left()
             : table_->LeftMargin();
}
MarginUnitBase& TableRow::GetRightCellMarginConsiderExceptions() const {
  return tablePropertiesException_->UseRightMargin()
             ? tablePropertiesException_->CellMargins().Right()
             : table_->RightMargin();
}
MarginUnitBase& TableRow::GetTopCellMarginConsiderExceptions() const {
  return tablePropertiesException_->UseTopMargin() ? tablePropertiesException_->CellMargins().Top()
                                                   : table_->TopMargin();
}
MarginUnitBase& TableRow::GetBottomCellMarginConsiderExceptions() const {
  return tablePropertiesException_->UseBottomMargin()
             ? tablePropertiesException_->CellMargins().Bottom()
             : table_->BottomMargin();
}

// The values the row would inherit: the style's for this row's type, then the defaults. The row's
// own properties and its exceptions do not go in.
std::unique_ptr<MergedTableRowProperties> TableRow::GetParentMergedTableRowProperties() const {
  TableRowProperties& defaults =
      TableDefaultsOf(table_->DocumentModel()).GetDefaultTableRowProperties();
  // Without a style the defaults alone make up the result, and no row type is worked out.
  TableStyle* style = table_->GetTableStyle();
  if (!style) return std::make_unique<MergedTableRowProperties>(defaults);
  std::unique_ptr<MergedTableRowProperties> merged =
      style->GetMergedTableRowProperties(table_->GetRowTypeByIndex(IndexInTable()));
  merged->Merge(defaults);
  return merged;
}

// Cells.

TableCellStyle* TableCell::GetTableCellStyle() const {
  // Null has the same causes as for the table style: no model, no container, or an index past the
  // end.
  auto* container = DocumentModel() ? DocumentModel()->GetTableStylesContainer() : nullptr;
  if (!container) return nullptr;
  TableCellStyleCollection& styles = container->TableCellStyles();
  return styleIndex_ < styles.Count() ? styles.GetItem(styleIndex_) : nullptr;
}

TableCellProperties& TableCell::GetCellPropertiesSource(int32_t mask) const {
  // The cell's own value wins, then its cell style, then the table style's region for its
  // position, then the document default. A cell style thus outranks the formatting of a first row
  // or a band.
  if (properties_->GetUse(mask)) return *properties_;
  if (TableCellStyle* style = GetTableCellStyle())
    if (TableCellProperties* found = style->GetTableCellProperties(mask)) return *found;
  if (TableCellProperties* found = GetTable()->GetTableCellProperties(mask, *this)) return *found;
  return TableDefaultsOf(DocumentModel()).GetDefaultTableCellProperties();
}

WidthUnit& TableCell::GetPreferredWidth() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUsePreferredWidth)
      .PreferredWidth();
}
bool TableCell::HideCellMark() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseHideCellMark).HideCellMark();
}
bool TableCell::NoWrap() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseNoWrap).NoWrap();
}
bool TableCell::FitText() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseFitText).FitText();
}
wp::TextDirection TableCell::TextDirection() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseTextDirection).TextDirection();
}
wp::VerticalAlignment TableCell::VerticalAlignment() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseVerticalAlignment)
      .VerticalAlignment();
}
RichTextConditionalTableStyleFormattingTypes TableCell::CellConditionalFormatting() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseCellConditionalFormatting)
      .CellConditionalFormatting();
}
// The stored color alone; shading and the table's color come in with GetActualBackgroundColor.
uint32_t TableCell::BackgroundColor() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseBackgroundColor)
      .BackgroundColor();
}
uint32_t TableCell::ForegroundColor() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseForegroundColor)
      .ForegroundColor();
}
ShadingPattern TableCell::Shading() const {
  return GetCellPropertiesSource(TableCellPropertiesOptions::MaskUseShading).Shading();
}
RichTextConditionalTableStyleFormattingTypes TableCell::CellConditionalFormattingMasks() const {
  // Worked out from the cell's position and the table style, whereas CellConditionalFormatting
  // returns a value stored in the properties.
  return GetTable()->GetTableCellConditionalTypes(*this);
}

namespace {

// The first of: the cell's own border, the cell style's, the table style region's (on
// the table's edge only), then the row exception's and the table property sources' outer
// border (on the edge, cells not spaced) or inside border.
const BorderInfo& ResolveCellBorder(const TableCell& cell, const TableBorderAccessor& accessor,
                                    bool isEdge) {
  // Cell-level and table-level properties number their use flags separately, so cell sources are
  // tested with this mask and table sources with the accessor's other two.
  const int32_t cellMask = accessor.CellUseMask();
  TableCellProperties& own = cell.Properties();
  // The use flag decides, not the look of the border: a border explicitly set to no line still
  // hides those of the later sources.
  if (own.GetUse(cellMask)) return accessor.GetBorder(own.Borders()).Info();
  if (TableCellStyle* style = cell.GetTableCellStyle())
    if (TableCellProperties* found = style->GetTableCellProperties(cellMask))
      return accessor.GetBorder(found->Borders()).Info();
  wp::Table* table = cell.GetTable();
  // An inner side skips the style region's cell border and goes on to the inside borders below.
  if (isEdge)
    if (TableCellProperties* found = table->GetTableCellProperties(cellMask, cell))
      return accessor.GetBorder(found->Borders()).Info();
  TableProperties& exception = cell.Row()->TablePropertiesException();
  bool inside = false;
  // In a row of three cells the left side of the first takes the table's left border when the
  // table's cell spacing is 0. With a positive spacing the cells stand apart from the table's
  // edge, and the same side takes the inside vertical border.
  if (isEdge && table->GetCellSpacing().Value() <= 0) {
    if (exception.GetUse(accessor.UseMask())) return accessor.GetBorder(exception.Borders()).Info();
    TableProperties& source =
        table->GetTablePropertiesSourceForCell(accessor.UseMask(), cell, inside, true);
    return accessor.GetBorder(source.Borders()).Info();
  }
  // A row exception outranks the table and its style for inside borders, just as it does for outer
  // ones.
  if (exception.GetUse(accessor.UseInsideBorderMask()))
    return accessor.GetInsideBorder(exception.Borders()).Info();
  // The outer mask goes in with isBorderCell false. The lookup reports through the inside flag
  // which border it found, and GetTableBorder reads that one.
  TableProperties& source =
      table->GetTablePropertiesSourceForCell(accessor.UseMask(), cell, inside, false);
  return accessor.GetTableBorder(source.Borders(), inside).Info();
}

}  // namespace

const BorderInfo& TableCell::GetActualLeftCellBorder() const {
  // For this side the edge means the first cell of its row, so a row that starts further right has
  // an edge there too.
  return ResolveCellBorder(*this, TableLeftBorderAccessor(), IsFirstCellInRow());
}
const BorderInfo& TableCell::GetActualRightCellBorder() const {
  return ResolveCellBorder(*this, TableRightBorderAccessor(), IsLastCellInRow());
}

// A nested table that begins with the first paragraph of its parent cell touches that cell's top,
// and its first row then gives up its top border. The first cell's start stands for the whole row,
// so its cells agree.
const BorderInfo& TableCell::GetActualTopCellBorder() const {
  wp::Table* table = GetTable();
  TableCell* parent = table->ParentCell();
  // The setting is read from the table's own properties, not through the style chain.
  if (parent && table->GetTableProperties().AvoidDoubleBorders() && IsFirstRow() &&
      row_->FirstCell()->StartParagraphIndex() == parent->StartParagraphIndex())
    return EmptyTableBorder();
  return ResolveCellBorder(*this, TableTopBorderAccessor(), IsFirstRow());
}

const BorderInfo& TableCell::GetActualBottomCellBorder() const {
  wp::Table* table = GetTable();
  TableCell* parent = table->ParentCell();
  // The bottom counterpart of the top rule. It needs more steps because the parent cell goes on
  // for one more paragraph after the nested table.
  if (parent && table->GetTableProperties().AvoidDoubleBorders() && IsLastRow()) {
    const TableCell* last = row_->LastCell();
    // If more than one paragraph follows the nested table, its bottom doesn't touch the parent's,
    // and the normal border applies.
    if (parent->EndParagraphIndex() == last->EndParagraphIndex() + 1) {
      SimplePieceTable* pieceTable = PieceTable();
      const ParagraphBaseCollection& paragraphs = pieceTable->Paragraphs();
      const int32_t lastRun = paragraphs.GetItemBase(last->EndParagraphIndex())->LastRunIndex();
      const int32_t parentLastRun =
          paragraphs.GetItemBase(parent->EndParagraphIndex())->LastRunIndex();
      const VisibleTextFilterBase* filter = pieceTable->VisibleTextFilter();
      // Looks for content in the closing paragraph. If the nested table ends with run 20 and the
      // parent cell's last run is 21, next is 21 and the border is dropped. If the parent's last
      // run is 22, run 21 is content and the border stays, unless the filter hides that run.
      const int32_t next = filter ? filter->GetNextVisibleRunIndex(lastRun) : lastRun + 1;
      if (next >= parentLastRun) return EmptyTableBorder();
    }
  }
  return ResolveCellBorder(*this, TableBottomBorderAccessor(), IsLastRow());
}

namespace {

// The first of: the own cell margins, the cell style chain's cell margins, the table
// style chain's base cell margins, the row exception's, the table's own, the table style
// chain's table margins, the document default.
MarginUnitBase& ResolveCellMargin(const TableCell& cell,
                                  const MarginUnitBase::MarginPropertyAccessorBase& accessor) {
  // The same side has one flag among the cell properties and another among the table properties;
  // each source below is tested with its own.
  const int32_t cellMask = static_cast<int32_t>(accessor.CellPropertiesMask());
  const int32_t tableMask = static_cast<int32_t>(accessor.TablePropertiesMask());
  TableCellProperties& own = cell.Properties();
  if (own.GetUse(cellMask)) return accessor.GetValue(own.CellMargins());
  int32_t depth = 0;
  // The cell style chain is walked here one style at a time, with the depth limit as a stop for
  // looping parents.
  for (TableCellStyle* s = cell.GetTableCellStyle(); s && depth < kMaxTableStyleChainDepth;
       s = s->Parent(), ++depth)
    if (s->GetTableCellProperties().GetUse(cellMask))
      return accessor.GetValue(s->GetTableCellProperties().CellMargins());
  wp::Table* table = cell.GetTable();
  TableStyle* tableStyle = table->GetTableStyle();
  depth = 0;
  // Reads the cell margins of each style itself, without regions, so a first row or band has no
  // say in margins here.
  for (TableStyle* s = tableStyle; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (s->GetTableCellProperties().GetUse(cellMask))
      return accessor.GetValue(s->GetTableCellProperties().CellMargins());
  // The exception comes after the cell margins of both style chains, so a style's cell margin
  // beats a row exception.
  TableProperties& exception = cell.Row()->TablePropertiesException();
  if (exception.GetUse(tableMask)) return accessor.GetValue(exception.CellMargins());
  if (table->GetTableProperties().GetUse(tableMask))
    return accessor.GetValue(table->GetTableProperties().CellMargins());
  // The style's table-level margins are asked after the table's own, which lets direct formatting
  // of the table win over them.
  depth = 0;
  for (TableStyle* s = tableStyle; s && depth < kMaxTableStyleChainDepth; s = s->Parent(), ++depth)
    if (s->GetTableProperties().GetUse(tableMask))
      return accessor.GetValue(s->GetTableProperties().CellMargins());
  // The last resort is the default of the cell properties, whereas Table::LeftMargin and its
  // siblings end at the default of the table properties.
  return accessor.GetValue(
      TableDefaultsOf(cell.DocumentModel()).GetDefaultTableCellProperties().CellMargins());
}

}  // namespace

// The accessor picks the side, so the four margin methods share one order of sources and a change
// to it reaches them together.
MarginUnitBase& TableCell::GetActualLeftMargin() const {
  return ResolveCellMargin(*this, LeftMarginAccessor());
}
MarginUnitBase& TableCell::GetActualRightMargin() const {
  return ResolveCellMargin(*this, RightMarginAccessor());
}
MarginUnitBase& TableCell::GetActualTopMargin() const {
  return ResolveCellMargin(*this, TopMarginAccessor());
}
MarginUnitBase& TableCell::GetActualBottomMargin() const {
  return ResolveCellMargin(*this, BottomMarginAccessor());
}

uint32_t TableCell::GetActualBackgroundColor() const {
  // Solid shading covers the cell with the foreground color, so that color replaces the
  // background. Color 0 from either falls through to the table's own background color, without a
  // look at the table's style.
  const uint32_t color = Shading() == ShadingPattern::Solid ? ForegroundColor() : BackgroundColor();
  return color != 0 ? color : GetTable()->GetTableProperties().BackgroundColor();
}

bool TableCell::AvoidDoubleBorders() const {
  return GetTable()->GetTableProperties().AvoidDoubleBorders();
}

int32_t TableCell::GetMinCellWidth() const {
  // Adds what the cell needs besides its content: margins of 100 on each side and borders of 10
  // each give 220. Effective values are used, so a style change can alter the result.
  return GetActualLeftMargin().Value() + GetActualRightMargin().Value() +
         GetActualRightCellBorder().Width() + GetActualLeftCellBorder().Width();
}

std::unique_ptr<MergedCharacterProperties> TableCell::GetMergedCharacterProperties() const {
  TableCellStyle* style = GetTableCellStyle();
  wp::Table* table = GetTable();
  // The cell style is asked for the region the cell takes in its table; without a cell style the
  // result is an empty set, not null.
  return style ? style->GetMergedCharacterProperties(table->GetCellRowType(*this),
                                                     table->GetCellColumnType(*this))
               : std::make_unique<MergedCharacterProperties>();
}

std::unique_ptr<MergedParagraphProperties> TableCell::GetMergedParagraphProperties() const {
  TableCellStyle* style = GetTableCellStyle();
  // Unlike the character properties, these don't depend on the cell's row and column type.
  return style ? style->GetMergedParagraphProperties()
               : std::make_unique<MergedParagraphProperties>();
}

std::unique_ptr<MergedTableCellProperties> TableCell::GetParentMergedTableCellProperties() const {
  // Fetched up front, so a missing defaults container raises the error even when styles would
  // supply values.
  TableCellProperties& defaults = TableDefaultsOf(DocumentModel()).GetDefaultTableCellProperties();
  std::unique_ptr<MergedTableCellProperties> merged;
  // The first set becomes the base and later ones are merged into it, so the order of the calls
  // below sets the precedence: cell style, table style, defaults. The cell's own properties are
  // not part of the result.
  auto mergeIn = [&merged](std::unique_ptr<MergedTableCellProperties> next) {
    if (merged)
      merged->Merge(*next);
    else
      merged = std::move(next);
  };
  if (TableCellStyle* style = GetTableCellStyle()) mergeIn(style->GetMergedTableCellProperties());
  wp::Table* table = GetTable();
  if (TableStyle* style = table->GetTableStyle())
    mergeIn(style->GetMergedTableCellProperties(table->GetCellRowType(*this),
                                                table->GetCellColumnType(*this)));
  // With neither a cell style nor a table style there is nothing to merge into, and the defaults
  // form the result alone.
  if (!merged) return std::make_unique<MergedTableCellProperties>(defaults);
  merged->Merge(defaults);
  return merged;
}

}  // namespace qv::wp
