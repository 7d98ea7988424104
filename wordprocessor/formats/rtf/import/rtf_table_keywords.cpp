// The table structure, table property and border keyword families of the piece-table
// destination.
#include <cstdlib>

#include "wordprocessor/formats/rtf/common/rtf_art_border_styles.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/tables/table_borders.h"

namespace qv::wp {

namespace {

// The handlers below keep no state of their own. Each one asks the importer for the reader and
// changes the definitions that the reader currently holds, so the meaning of a keyword depends on
// those read before it.
RtfTableReader& Reader(RtfImporter& importer) {
  return importer.TableReader();
}
RtfTableProperties& TableDefinitions(RtfImporter& importer) {
  return Reader(importer).TableProperties();
}
RtfTableRowProperties& RowDefinitions(RtfImporter& importer) {
  return Reader(importer).RowProperties();
}
RtfTableCellProperties& CellDefinition(RtfImporter& importer) {
  return Reader(importer).CellProperties();
}

// For values stored in model units at once, such as row heights, floating distances and border
// widths. Preferred widths, margins and indents do not pass through here and are stored as they
// are read.
int32_t TableTwips(RtfImporter& importer, int32_t value) {
  return importer.GetUnitConverter()->TwipsToModelUnits(value);
}

// ---- Value rules ----

void SetWidthValue(WidthUnit& unit, int32_t value, bool hasParameter) {
  // A missing or negative number leaves the earlier value in place. Only the number is written
  // here; its unit comes from the paired type keyword, so no conversion can be made at this point.
  if (hasParameter && value >= 0) unit.SetValue(value);
}

// The type codes that RTF uses for preferred widths. A code of 2 makes the number fiftieths of a
// percent, so \clftsWidth2 with \clwWidth2500 means 2500 / 50 = 50 percent of the width. Code 0
// and unknown codes both end as Nil.
void SetWidthType(WidthUnit& unit, int32_t value) {
  switch (value) {
    case 1:
      unit.SetType(WidthUnitType::Auto);
      break;
    case 2:
      unit.SetType(WidthUnitType::FiftiethsOfPercent);
      break;
    case 3:
      unit.SetType(WidthUnitType::ModelUnits);
      break;
    default:
      unit.SetType(WidthUnitType::Nil);
      break;
  }
}

// Margins and cell spacing know just two type codes, 3 and 0. In contrast to SetWidthType, another
// code leaves the type untouched instead of turning it into Nil.
void SetMarginType(WidthUnit& unit, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  if (value == 3)
    unit.SetType(WidthUnitType::ModelUnits);
  else if (value == 0)
    unit.SetType(WidthUnitType::Nil);
}

// RTF's rule for toggles: the bare keyword means on, and a parameter of 0 means off. \trhdr and
// \trhdr1 give true, \trhdr0 gives false. The callers act on true alone, so a 0 leaves the
// property as it was.
bool FlagSet(int32_t value, bool hasParameter) {
  return !hasParameter || value != 0;
}

// The colour table's colour N; false when there is none to take.
bool ColorByIndex(RtfImporter& importer, int32_t value, bool hasParameter, AlphaColor& color) {
  // With three colours in the table, index 2 is taken and index 3 is refused. On false the output
  // argument is not written, so a caller must test the result before it uses the colour.
  const RtfColorCollection& colors = importer.DocumentProperties().Colors();
  if (!hasParameter || value >= colors.Count()) return false;
  color = colors.GetRtfColorById(value);
  return true;
}

// ---- Structure ----

void InTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The mark belongs to the paragraph formatting in the current position, not to the reader, so it
  // is carried with that formatting.
  importer.Position().EditParagraphFormattingInfo().InTableParagraph = true;
}

// No paragraph is inserted here, since the row's cells have already ended theirs.
void RowKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Reader(importer).OnEndRow();
}

void CellKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The reader is told first, while the position is still in front of the cell's paragraph mark;
  // after the insertion it would already be past it. The keyword also ends the cell's last
  // paragraph, which is why RTF needs no \par before \cell.
  Reader(importer).OnEndCell();
  importer.InsertParagraph();
}

// The same order as for \cell: the reader closes the nested cell before its paragraph is ended.
void NestedCellKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Reader(importer).OnEndNestedCell();
  importer.InsertParagraph();
}

// In RTF the definitions of a nested row follow its cells, inside the \nesttableprops group, and
// \nestrow closes the row after them. The order is thus cells, definitions, row end, while an
// outer row may have its definitions in front.
void NestedRowKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Reader(importer).OnEndNestedRow();
}

// Tells the reader that the definitions which follow belong to a nested row, before the first of
// them arrives.
void NestedTablePropertiesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Reader(importer).OnStartNestedTableProperties();
}

// The fallback text for readers without nested tables is dropped up to its paragraph mark.
void NoNestedTablesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The nested cells have been read through \nestcell already, so keeping the fallback would bring
  // a second version of the content into the document.
  importer.SetDestination(std::make_unique<SkipNestedTableDestination>(&importer));
}

void NestingLevelKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // In RTF level 0 is text outside tables, 1 a cell of an outer table and 2 a cell of a table
  // nested in it. A negative level is ignored and the former one stays.
  if (value >= 0) importer.Position().EditParagraphFormattingInfo().NestingLevel = value;
}

// ---- Row definition start, table style, cell boundary ----

void RowDefaultsKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // In RTF this keyword starts a row definition from the defaults, so the row, cell and table
  // keywords meant for the row have to come after it.
  Reader(importer).OnTableRowDefaults();
}

void TableStyleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Where the document does not allow table styles the keyword is dropped, and the table
  // definition keeps the style index it had.
  if (!importer.DocumentModel()->DocumentCapabilities()->TableStyleAllowed()) return;
  // The number read refers to the file's own list of styles, so the importer has to translate it
  // before it is stored.
  TableDefinitions(importer).TableStyleIndex = importer.GetTableStyleIndex(value, 0);
}

void CellxKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // In RTF \cellx closes the definition of one cell, and the cell keywords in front of it describe
  // that cell. The value is a right boundary, not a width: after \cellx2000, a \cellx5000 ends a
  // second cell that is 3000 twips wide.
  Reader(importer).OnCellxProperty(value);
}

// ---- Cell definitions ----

void CellWidthKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SetWidthValue(CellDefinition(importer).PreferredWidth(), value, hasParameter);
}

void CellWidthTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Without a parameter the type is left alone; passing such a call on could turn a type set
  // earlier into Nil.
  if (hasParameter) SetWidthType(CellDefinition(importer).PreferredWidth(), value);
}

void FirstMergedCellKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfTableCellProperties& cell = CellDefinition(importer);
  // The test lets \clmrg win over \clmgf within one definition. In either order the state ends as
  // Continue, because \clmgf changes only None and \clmrg overwrites whatever is there.
  if (cell.HorizontalMerging == MergingState::None) cell.HorizontalMerging = MergingState::Restart;
}

void MergedCellKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CellDefinition(importer).HorizontalMerging = MergingState::Continue;
}

// The state is a template argument because the handlers share one signature without room for extra
// data; each instantiation is a plain function that the keyword table can hold. Unlike horizontal
// merging, the last keyword read decides.
template <MergingState State>
void VerticalMergingKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CellDefinition(importer).SetVerticalMerging(State);
}

void FitTextKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A \clFitText0 does not take back an earlier \clFitText. The flag handlers below follow the
  // same pattern.
  if (FlagSet(value, hasParameter)) CellDefinition(importer).SetFitText(true);
}

void NoWrapKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (FlagSet(value, hasParameter)) CellDefinition(importer).SetNoWrap(true);
}

void HideCellMarkKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (FlagSet(value, hasParameter)) CellDefinition(importer).SetHideCellMark(true);
}

// The alignment comes from the keyword itself, so a parameter is ignored, and of several alignment
// keywords in one definition the last one counts.
template <VerticalAlignment Alignment>
void CellVerticalAlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CellDefinition(importer).SetVerticalAlignment(Alignment);
}

template <TextDirection Direction>
void CellTextDirectionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CellDefinition(importer).SetTextDirection(Direction);
}

// Used as a template argument, so that one handler body serves the four margins of a cell or a
// table.
enum class Side : uint8_t { Top, Left, Bottom, Right };

// Returns a reference into the margins passed in, so a change made through it lands in the
// definition directly.
WidthUnit& MarginOf(CellMargins& margins, Side side) {
  switch (side) {
    case Side::Top:
      return margins.Top();
    case Side::Left:
      return margins.Left();
    case Side::Bottom:
      return margins.Bottom();
    case Side::Right:
      // Right leaves the switch for the return below it, which gives the function a result on
      // every path.
      break;
  }
  return margins.Right();
}

// The cell keywords name the side their value goes to: \clpadl and \clpadfl write the top
// margin, \clpadt and \clpadft the left one.
template <Side S>
void CellMarginKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The value rules of SetWidthValue apply: the number is stored as read, and a negative one is
  // ignored.
  SetWidthValue(MarginOf(CellDefinition(importer).CellMargins(), S), value, hasParameter);
}

template <Side S>
void CellMarginTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Through SetMarginType just the codes 0 and 3 have an effect here.
  SetMarginType(MarginOf(CellDefinition(importer).CellMargins(), S), value, hasParameter);
}

void CellBackgroundKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The initial 0 is never stored, since the setter runs only after a successful lookup. With an
  // index beyond the colour table the cell keeps the background it had.
  AlphaColor color = 0;
  if (ColorByIndex(importer, value, hasParameter, color))
    CellDefinition(importer).SetBackgroundColor(color);
}

void CellForegroundKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  AlphaColor color = 0;
  if (ColorByIndex(importer, value, hasParameter, color))
    CellDefinition(importer).SetForegroundColor(color);
}

void CellShadingKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // RTF gives the shading in hundredths of a percent, so 2500 stands for 25 percent. The model
  // takes a pattern instead, which is why the number passes through GetShadingPattern.
  if (hasParameter)
    CellDefinition(importer).SetShading(DestinationPieceTable::GetShadingPattern(value));
}

// ---- Row definitions ----

void RowLeftKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Taken as read, in twips and without a sign check: a negative value such as -108 is valid in
  // RTF and moves the row's left edge out past the margin.
  RowDefinitions(importer).Left = value;
}

void HeaderRowKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (FlagSet(value, hasParameter)) RowDefinitions(importer).SetHeader(true);
}

void CantSplitKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (FlagSet(value, hasParameter)) RowDefinitions(importer).SetCantSplit(true);
}

// RTF packs two facts into one number, the height and how binding it is. \trrh400 becomes a
// minimum of 400 twips, \trrh-400 an exact height of 400 twips, and \trrh0 an automatic height.
void RowHeightKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  HeightUnit& height = RowDefinitions(importer).Height();
  // The magnitude of INT32_MIN does not fit into int32_t and std::abs on it is undefined, so that
  // one value is replaced by the largest positive number first.
  const int32_t magnitude = value == INT32_MIN ? INT32_MAX : std::abs(value);
  height.SetValue(TableTwips(importer, magnitude));
  // The type is taken from the signed value read, not from the magnitude, in which the sign is
  // already lost.
  height.SetType(value < 0    ? HeightUnitType::Exact
                 : value == 0 ? HeightUnitType::Auto
                              : HeightUnitType::Minimum);
}

template <RichTextTableRowAlignment Alignment>
void RowAlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RowDefinitions(importer).SetTableRowAlignment(Alignment);
}

void WidthBeforeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The width in front of the first cell, held by the row and not by a cell. Its unit comes from
  // the type keyword, as for preferred widths.
  SetWidthValue(RowDefinitions(importer).WidthBefore(), value, hasParameter);
}

void WidthBeforeTypeKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SetWidthType(RowDefinitions(importer).WidthBefore(), value);
}

void WidthAfterKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The width behind the last cell, under the same rules as the one before the first.
  SetWidthValue(RowDefinitions(importer).WidthAfter(), value, hasParameter);
}

void WidthAfterTypeKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SetWidthType(RowDefinitions(importer).WidthAfter(), value);
}

// ---- Table definitions ----

void HalfSpaceKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // In RTF this is half of the gap between neighbouring cells, so 108 stands for a gap of 216
  // twips. It is kept as read, and a negative value is ignored.
  if (hasParameter && value >= 0) TableDefinitions(importer).SetHalfSpace(value);
}

// Writes the margins of the table definition, apart from those of the cell definition that
// CellMarginKeywordHandler sets; neither handler touches the other's values.
template <Side S>
void TableMarginKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SetWidthValue(MarginOf(TableDefinitions(importer).CellMargins(), S), value, hasParameter);
}

template <Side S>
void TableMarginTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SetMarginType(MarginOf(TableDefinitions(importer).CellMargins(), S), value, hasParameter);
}

// The four sides of the cell spacing are one value.
void CellSpacingKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The keywords for the four sides all end here, so the last one read decides: \trspdl10 followed
  // by \trspdt20 leaves a spacing of 20.
  SetWidthValue(TableDefinitions(importer).CellSpacing(), value, hasParameter);
}

void CellSpacingTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The type is shared by the four sides as well, and codes other than 0 and 3 do not change it.
  SetMarginType(TableDefinitions(importer).CellSpacing(), value, hasParameter);
}

void TableWidthKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SetWidthValue(TableDefinitions(importer).PreferredWidth(), value, hasParameter);
}

void TableWidthTypeKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SetWidthType(TableDefinitions(importer).PreferredWidth(), value);
}

void TableIndentKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Writes the unit directly instead of through SetWidthValue, because an indent may be negative:
  // \tblind-108 moves the table 108 twips to the left, and the shared rule would drop it.
  if (hasParameter) TableDefinitions(importer).TableIndent().SetValue(value);
}

void TableIndentTypeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Uses the full set of width codes, so here, unlike for margins, an unknown code gives Nil.
  if (hasParameter) SetWidthType(TableDefinitions(importer).TableIndent(), value);
}

void NoOverlapKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The keyword states a prohibition while the property states a permission, hence the false for a
  // flag that is on. \tabsnoovrlp0 leaves the permission as it is.
  if (FlagSet(value, hasParameter)) TableDefinitions(importer).SetIsTableOverlap(false);
}

void AutofitKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Both 1 and -1 select automatic layout and 0 a fixed one. With any other value the layout
  // chosen earlier stays.
  if (value == 1 || value == -1)
    TableDefinitions(importer).SetTableLayout(RichTextTableLayoutType::Autofit);
  else if (value == 0)
    TableDefinitions(importer).SetTableLayout(RichTextTableLayoutType::Fixed);
}

void RowBandSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A band size of 0 passes the check and is stored; only a missing or negative number is ignored.
  if (hasParameter && value >= 0) TableDefinitions(importer).SetTableStyleRowBandSize(value);
}

void ColumnBandSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (hasParameter && value >= 0) TableDefinitions(importer).SetTableStyleColBandSize(value);
}

// Each look keyword adds its bit and keeps those set before, so their order does not matter.
// \tbllkhdrrows and \tbllkhdrcols together give 1 | 4 = 5. No keyword here takes a bit away again.
template <RichTextTableLookTypes Bit>
void TableLookKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfTableProperties& table = TableDefinitions(importer);
  table.SetTableLook(static_cast<RichTextTableLookTypes>(table.TableLook() | Bit));
}

// ---- Floating position ----

TableFloatingPositionInfo& Floating(RtfImporter& importer) {
  // The floating position is kept with the row definitions, although it describes where the table
  // stands; code that looks for it among the table definitions will not find these values.
  return RowDefinitions(importer).FloatingPosition;
}

// The setter is a template argument, so one body serves the four distances. The value is converted
// to model units before it is stored, and a negative one is passed on.
template <void (TableFloatingPositionInfo::*Setter)(int32_t)>
void DistanceFromTextKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (hasParameter) (Floating(importer).*Setter)(TableTwips(importer, value));
}

// Wrap tells whether naming the anchor is enough to make text flow around the table. It is false
// for \tphcol and \tpvmrg, which name RTF's default anchors, so a file that merely spells out the
// defaults does not turn its table into a floating one.
template <HorizontalAnchorTypes Anchor, bool Wrap>
void HorizontalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  TableFloatingPositionInfo& info = Floating(importer);
  if (Wrap) info.SetTextWrapping(TextWrapping::Around);
  info.SetHorizontalAnchor(Anchor);
}

template <VerticalAnchorTypes Anchor, bool Wrap>
void VerticalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  TableFloatingPositionInfo& info = Floating(importer);
  // As with the horizontal anchor, wrapping is switched on here but never off, so a default anchor
  // read later does not undo it.
  if (Wrap) info.SetTextWrapping(TextWrapping::Around);
  info.SetVerticalAnchor(Anchor);
}

void HorizontalPositionKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  TableFloatingPositionInfo& info = Floating(importer);
  info.SetTableHorizontalPosition(TableTwips(importer, value));
  // A position of 0 is stored but does not make the table float by itself; \tposx720 does both.
  // Returning to 0 later leaves the wrapping switched on.
  if (value != 0) info.SetTextWrapping(TextWrapping::Around);
}

void VerticalPositionKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  TableFloatingPositionInfo& info = Floating(importer);
  // The rule of the horizontal position applies here too: any offset other than 0, negative ones
  // included, switches the wrapping on.
  if (value != 0) info.SetTextWrapping(TextWrapping::Around);
  info.SetTableVerticalPosition(TableTwips(importer, value));
}

// Alignment alone does not switch wrapping on. That is left to the anchors and to the offsets.
template <HorizontalAlignMode Mode>
void HorizontalAlignKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Floating(importer).SetHorizontalAlign(Mode);
}

template <VerticalAlignMode Mode>
void VerticalAlignKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Floating(importer).SetVerticalAlign(Mode);
}

// ---- Borders ----

enum class CellBorder : uint8_t { Top, Left, Bottom, Right, TopLeftDiagonal, TopRightDiagonal };
// Separate from CellBorder because the last two members differ: a table has inside borders where
// these cell keywords have diagonals.
enum class TableBorder : uint8_t { Top, Left, Bottom, Right, InsideHorizontal, InsideVertical };

// Selects a border and changes nothing in it; the \brdr keywords that follow do the work. In
// \clbrdrt\brdrs\brdrw10 the first keyword picks the top border, the second makes it a single line
// and the third sets its width.
template <CellBorder B>
void CellBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  TableCellBorders& borders = CellDefinition(importer).Borders();
  // The switch covers every member of the enumeration, so the pointer is set by the time it is
  // handed over. A member added without a case would select nothing.
  BorderBase* border = nullptr;
  switch (B) {
    case CellBorder::Top:
      border = &borders.TopBorder();
      break;
    case CellBorder::Left:
      border = &borders.LeftBorder();
      break;
    case CellBorder::Bottom:
      border = &borders.BottomBorder();
      break;
    case CellBorder::Right:
      border = &borders.RightBorder();
      break;
    case CellBorder::TopLeftDiagonal:
      border = &borders.TopLeftDiagonalBorder();
      break;
    case CellBorder::TopRightDiagonal:
      border = &borders.TopRightDiagonalBorder();
      break;
  }
  // The reader gets a pointer into the cell definition, not a copy, so later changes reach the
  // definition at once. The pointer must not be used after that definition is gone.
  Reader(importer).ProcessedBorder = border;
}

// Shares the reader's single selection with the cell borders: picking a table border ends the work
// on a cell border picked before it, and the other way round.
template <TableBorder B>
void TableBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  TableBorders& borders = TableDefinitions(importer).Borders();
  BorderBase* border = nullptr;
  switch (B) {
    case TableBorder::Top:
      border = &borders.TopBorder();
      break;
    case TableBorder::Left:
      border = &borders.LeftBorder();
      break;
    case TableBorder::Bottom:
      border = &borders.BottomBorder();
      break;
    case TableBorder::Right:
      border = &borders.RightBorder();
      break;
    case TableBorder::InsideHorizontal:
      border = &borders.InsideHorizontalBorder();
      break;
    case TableBorder::InsideVertical:
      border = &borders.InsideVerticalBorder();
      break;
  }
  Reader(importer).ProcessedBorder = border;
}

void NoTableBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfTableReader& reader = Reader(importer);
  // Without a selected border there is nothing to switch off, and the pointer must not be
  // followed.
  if (!reader.ProcessedBorder) return;
  reader.ProcessedBorder->SetStyle(BorderLineStyle::None);
  // The selection is dropped so that style or width keywords coming later do not bring the border
  // back. A selected paragraph border is not affected by this keyword.
  reader.ProcessedBorder = nullptr;
}

// Runs the change on the reader's border and on the paragraph's selected border, where set.
template <typename TableChange, typename ParagraphChange>
void ChangeBorders(RtfImporter& importer, TableChange tableChange,
                   ParagraphChange paragraphChange) {
  // The \brdr keywords are shared by tables and paragraphs, and both selections may be set at
  // once, in which case both borders change. The two callbacks are needed because table borders
  // are live objects while paragraph borders are plain values.
  BorderBase* border = Reader(importer).ProcessedBorder;
  const RtfParagraphBorderSide side = importer.Position().ParagraphFormattingInfo().ProcessedBorder;
  if (border) tableChange(*border);
  // The editable formatting is requested only after this test, so a keyword meant for a table
  // border does not touch the paragraph's formatting.
  if (side == RtfParagraphBorderSide::None) return;
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  using S = RtfParagraphBorderSide;
  // The border arrives by value, the caller's change works on that copy, and the setter then
  // stores the result. Without the last step the change would be lost.
  const auto change = [&](S which, BorderInfo value, auto set) {
    // Box stands for the four sides together. With Left selected just one of the calls below gets
    // past this test; with Box all four do, and each side is changed from its own former value.
    if (side != which && side != S::Box) return;
    paragraphChange(value);
    set(value);
  };
  change(S::Top, info.TopBorder(), [&](const BorderInfo& v) { info.SetTopBorder(v); });
  change(S::Bottom, info.BottomBorder(), [&](const BorderInfo& v) { info.SetBottomBorder(v); });
  change(S::Left, info.LeftBorder(), [&](const BorderInfo& v) { info.SetLeftBorder(v); });
  change(S::Right, info.RightBorder(), [&](const BorderInfo& v) { info.SetRightBorder(v); });
}

// The way for style keywords to reach both kinds of border; a style does not alter the width,
// colour or offset set before.
void SetBorderStyle(RtfImporter& importer, BorderLineStyle style) {
  ChangeBorders(
      importer, [style](BorderBase& border) { border.SetStyle(style); },
      [style](BorderInfo& border) { border.SetStyle(style); });
}

template <BorderLineStyle Style>
void BorderStyleKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SetBorderStyle(importer, Style);
}

void NilBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The style has to be written before the selections are cleared, since ChangeBorders finds its
  // borders through them.
  SetBorderStyle(importer, BorderLineStyle::Nil);
  Reader(importer).ProcessedBorder = nullptr;
  // The selection is read first, so the formatting is opened for editing only when there is
  // something to clear.
  if (importer.Position().ParagraphFormattingInfo().ProcessedBorder != RtfParagraphBorderSide::None)
    importer.Position().EditParagraphFormattingInfo().ProcessedBorder =
        RtfParagraphBorderSide::None;
}

void BorderWidthKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // The width is limited to 0 to 255 twips before the conversion, so \brdrw400 counts as 255 and a
  // negative number as 0.
  const int32_t twips = value < 1 ? 0 : value > 255 ? 255 : value;
  int32_t width = TableTwips(importer, twips);
  // A width that converts to 0 is raised to one model unit, so \brdrw0 still gives a line with a
  // thickness. To remove a border a file has to use a style keyword.
  if (width <= 0) width = 1;
  ChangeBorders(
      importer, [width](BorderBase& border) { border.SetWidth(width); },
      [width](BorderInfo& border) { border.SetWidth(width); });
}

void BorderColorKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  AlphaColor color = 0;
  // The colour is looked up before any border is touched, so a negative or unknown index leaves
  // both selected borders as they were.
  if (value < 0 || !ColorByIndex(importer, value, hasParameter, color)) return;
  ChangeBorders(
      importer, [color](BorderBase& border) { border.SetColor(color); },
      [color](BorderInfo& border) { border.SetColor(color); });
}

void BorderFrameKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // A parameter of 0 ends here and does not remove a frame set earlier.
  if (!FlagSet(value, hasParameter)) return;
  ChangeBorders(
      importer, [](BorderBase& border) { border.SetFrame(true); },
      [](BorderInfo& border) { border.SetFrame(true); });
}

void BorderSpaceKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // An offset of 0 is accepted and stored as 0; unlike the width, it has no lower limit of one
  // unit.
  if (!hasParameter || value < 0) return;
  const int32_t offset = TableTwips(importer, value);
  ChangeBorders(
      importer, [offset](BorderBase& border) { border.SetOffset(offset); },
      [offset](BorderInfo& border) { border.SetOffset(offset); });
}

void BorderShadowKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Follows the rule of the frame keyword: the shadow can be switched on here, but not off.
  if (!FlagSet(value, hasParameter)) return;
  ChangeBorders(
      importer, [](BorderBase& border) { border.SetShadow(true); },
      [](BorderInfo& border) { border.SetShadow(true); });
}

// Doubles without overflow. 1073741823 still fits and gives 2147483646; from 1073741824 on the
// result stays at INT32_MAX.
int32_t Doubled(int32_t width) {
  return width > INT32_MAX / 2 ? INT32_MAX : width * 2;
}

// Works from the width the border has at this moment, so the order of the keywords matters:
// \brdrw15\brdrth doubles the 15 twips, while \brdrth\brdrw15 ends with the plain 15. A second
// \brdrth doubles once more.
void ThickBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  ChangeBorders(
      importer,
      [](BorderBase& border) {
        // Each border is doubled from its own width, so the sides of a box with different widths
        // keep their proportions.
        border.SetWidth(Doubled(border.Width()));
        border.SetStyle(BorderLineStyle::Single);
      },
      [](BorderInfo& border) {
        border.SetWidth(Doubled(border.Width()));
        border.SetStyle(BorderLineStyle::Single);
      });
}

// A hairline is stored as a single line of one model unit, not as a style of its own. A \brdrw
// read later replaces that width.
void HairlineBorderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  ChangeBorders(
      importer,
      [](BorderBase& border) {
        border.SetStyle(BorderLineStyle::Single);
        border.SetWidth(1);
      },
      [](BorderInfo& border) {
        border.SetStyle(BorderLineStyle::Single);
        border.SetWidth(1);
      });
}

// The number of the art border is the parameter, so the style is looked up at run time instead of
// being a template argument.
void ArtBorderKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SetBorderStyle(importer, GetArtBorderStyle(value));
}

// The selecting keywords come first, then those that change the selected border. The cl and ts
// forms share their handlers, so definitions in rows and in table styles are read alike.
void AppendBorderKeywords(KeywordTranslatorTable& table) {
  using B = BorderLineStyle;
  table.Add("clbrdrt", CellBorderKeywordHandler<CellBorder::Top>);
  table.Add("tsbrdrt", CellBorderKeywordHandler<CellBorder::Top>);
  table.Add("clbrdrl", CellBorderKeywordHandler<CellBorder::Left>);
  table.Add("tsbrdrl", CellBorderKeywordHandler<CellBorder::Left>);
  table.Add("clbrdrb", CellBorderKeywordHandler<CellBorder::Bottom>);
  table.Add("tsbrdrb", CellBorderKeywordHandler<CellBorder::Bottom>);
  table.Add("clbrdrr", CellBorderKeywordHandler<CellBorder::Right>);
  table.Add("tsbrdrr", CellBorderKeywordHandler<CellBorder::Right>);
  // In RTF \cldglu is the line from the top left to the bottom right and \cldgll the one from the
  // top right to the bottom left. The model names a diagonal by the corner where it starts at the
  // top.
  table.Add("cldglu", CellBorderKeywordHandler<CellBorder::TopLeftDiagonal>);
  table.Add("tsbrdrdgl", CellBorderKeywordHandler<CellBorder::TopLeftDiagonal>);
  table.Add("cldgll", CellBorderKeywordHandler<CellBorder::TopRightDiagonal>);
  table.Add("tsbrdrdgr", CellBorderKeywordHandler<CellBorder::TopRightDiagonal>);
  table.Add("trbrdrt", TableBorderKeywordHandler<TableBorder::Top>);
  table.Add("trbrdrl", TableBorderKeywordHandler<TableBorder::Left>);
  table.Add("trbrdrb", TableBorderKeywordHandler<TableBorder::Bottom>);
  table.Add("trbrdrr", TableBorderKeywordHandler<TableBorder::Right>);
  table.Add("trbrdrh", TableBorderKeywordHandler<TableBorder::InsideHorizontal>);
  table.Add("trbrdrv", TableBorderKeywordHandler<TableBorder::InsideVertical>);
  // Both this keyword and \brdrnil end the selection, but this one writes the style None to the
  // reader's border alone, while \brdrnil writes Nil to the paragraph's border as well.
  table.Add("brdrtbl", NoTableBorderKeywordHandler);
  table.Add("brdrnil", NilBorderKeywordHandler);
  table.Add("brdrw", BorderWidthKeywordHandler);
  table.Add("brdrcf", BorderColorKeywordHandler);
  table.Add("brdrframe", BorderFrameKeywordHandler);
  table.Add("brsp", BorderSpaceKeywordHandler);
  table.Add("brdrsh", BorderShadowKeywordHandler);
  table.Add("brdrth", ThickBorderKeywordHandler);
  table.Add("brdrhair", HairlineBorderKeywordHandler);
  table.Add("brdrs", BorderStyleKeywordHandler<B::Single>);
  table.Add("brdrdb", BorderStyleKeywordHandler<B::Double>);
  table.Add("brdrdot", BorderStyleKeywordHandler<B::Dotted>);
  table.Add("brdrdash", BorderStyleKeywordHandler<B::Dashed>);
  table.Add("brdrdashsm", BorderStyleKeywordHandler<B::DashSmallGap>);
  // RTF has a short and a long spelling for this style and the next one; both spellings have to be
  // listed, as each is looked up by its own name.
  table.Add("brdrdashd", BorderStyleKeywordHandler<B::DotDash>);
  table.Add("brdrdashdot", BorderStyleKeywordHandler<B::DotDash>);
  table.Add("brdrdashdd", BorderStyleKeywordHandler<B::DotDotDash>);
  table.Add("brdrdashdotdot", BorderStyleKeywordHandler<B::DotDotDash>);
  table.Add("brdrdashdotstr", BorderStyleKeywordHandler<B::DashDotStroked>);
  table.Add("brdrtriple", BorderStyleKeywordHandler<B::Triple>);
  // The letters mislead here: RTF describes \brdrtnthsg as thick-thin and \brdrthtnsg as
  // thin-thick. The medium and large gaps below follow the same pattern.
  table.Add("brdrtnthsg", BorderStyleKeywordHandler<B::ThickThinSmallGap>);
  table.Add("brdrthtnsg", BorderStyleKeywordHandler<B::ThinThickSmallGap>);
  table.Add("brdrtnthtnsg", BorderStyleKeywordHandler<B::ThinThickThinSmallGap>);
  table.Add("brdrtnthmg", BorderStyleKeywordHandler<B::ThickThinMediumGap>);
  table.Add("brdrthtnmg", BorderStyleKeywordHandler<B::ThinThickMediumGap>);
  table.Add("brdrtnthtnmg", BorderStyleKeywordHandler<B::ThinThickThinMediumGap>);
  table.Add("brdrtnthlg", BorderStyleKeywordHandler<B::ThickThinLargeGap>);
  table.Add("brdrthtnlg", BorderStyleKeywordHandler<B::ThinThickLargeGap>);
  table.Add("brdrtnthtnlg", BorderStyleKeywordHandler<B::ThinThickThinLargeGap>);
  table.Add("brdrwavy", BorderStyleKeywordHandler<B::Wave>);
  table.Add("brdrwavydb", BorderStyleKeywordHandler<B::DoubleWave>);
  table.Add("brdremboss", BorderStyleKeywordHandler<B::ThreeDEmboss>);
  table.Add("brdrengrave", BorderStyleKeywordHandler<B::ThreeDEngrave>);
  table.Add("brdrinset", BorderStyleKeywordHandler<B::Inset>);
  table.Add("brdroutset", BorderStyleKeywordHandler<B::Outset>);
  // Sets the style None but keeps the selection, so a style keyword that follows still reaches the
  // same border.
  table.Add("brdrnone", BorderStyleKeywordHandler<B::None>);
  table.Add("brdrart", ArtBorderKeywordHandler);
}

}  // namespace

// Adds the keywords that build rows and cells out of the text, then those that define their
// properties. The second group has a method of its own, so a keyword table can also be filled with
// the properties alone.
void DestinationPieceTable::AppendTableKeywords(KeywordTranslatorTable& table) {
  table.Add("intbl", InTableKeywordHandler);
  table.Add("row", RowKeywordHandler);
  table.Add("cell", CellKeywordHandler);
  table.Add("nestcell", NestedCellKeywordHandler);
  table.Add("nestrow", NestedRowKeywordHandler);
  table.Add("nesttableprops", NestedTablePropertiesKeywordHandler);
  table.Add("nonesttables", NoNestedTablesKeywordHandler);
  table.Add("itap", NestingLevelKeywordHandler);
  AppendTablePropertiesKeywords(table);
}

// Needs nothing but the keyword table, and adds the border keywords itself at the end, so a caller
// must not expect to add them separately.
void DestinationPieceTable::AppendTablePropertiesKeywords(KeywordTranslatorTable& table) {
  using TD = TextDirection;
  using VA = VerticalAlignment;
  using RA = RichTextTableRowAlignment;
  using HA = HorizontalAlignMode;
  using VM = VerticalAlignMode;
  table.Add("trowd", RowDefaultsKeywordHandler);
  // The ts forms come from table styles and the tr or cl forms from rows. They share handlers, so
  // both write to the definitions the reader holds.
  table.Add("tsrowd", RowDefaultsKeywordHandler);
  table.Add("ts", TableStyleKeywordHandler);
  table.Add("cellx", CellxKeywordHandler);
  // Cell definitions.
  table.Add("clwWidth", CellWidthKeywordHandler);
  table.Add("clftsWidth", CellWidthTypeKeywordHandler);
  table.Add("clmgf", FirstMergedCellKeywordHandler);
  table.Add("clmrg", MergedCellKeywordHandler);
  table.Add("clvmgf", VerticalMergingKeywordHandler<MergingState::Restart>);
  table.Add("clvmrg", VerticalMergingKeywordHandler<MergingState::Continue>);
  table.Add("clFitText", FitTextKeywordHandler);
  table.Add("clNoWrap", NoWrapKeywordHandler);
  table.Add("tsnowrap", NoWrapKeywordHandler);
  table.Add("clhidemark", HideCellMarkKeywordHandler);
  table.Add("clvertalt", CellVerticalAlignmentKeywordHandler<VA::Top>);
  table.Add("tsvertalt", CellVerticalAlignmentKeywordHandler<VA::Top>);
  table.Add("clvertalc", CellVerticalAlignmentKeywordHandler<VA::Center>);
  table.Add("tsvertalc", CellVerticalAlignmentKeywordHandler<VA::Center>);
  table.Add("clvertalb", CellVerticalAlignmentKeywordHandler<VA::Bottom>);
  table.Add("tsvertalb", CellVerticalAlignmentKeywordHandler<VA::Bottom>);
  table.Add("cltxlrtb", CellTextDirectionKeywordHandler<TD::LeftToRightTopToBottom>);
  table.Add("cltxtbrl", CellTextDirectionKeywordHandler<TD::TopToBottomRightToLeft>);
  table.Add("cltxbtlr", CellTextDirectionKeywordHandler<TD::BottomToTopLeftToRight>);
  table.Add("cltxlrtbv", CellTextDirectionKeywordHandler<TD::LeftToRightTopToBottomRotated>);
  table.Add("cltxtbrlv", CellTextDirectionKeywordHandler<TD::TopToBottomRightToLeftRotated>);
  table.Add("clpadb", CellMarginKeywordHandler<Side::Bottom>);
  table.Add("clpadl", CellMarginKeywordHandler<Side::Top>);
  table.Add("clpadr", CellMarginKeywordHandler<Side::Right>);
  table.Add("clpadt", CellMarginKeywordHandler<Side::Left>);
  table.Add("clpadfb", CellMarginTypeKeywordHandler<Side::Bottom>);
  table.Add("clpadfl", CellMarginTypeKeywordHandler<Side::Top>);
  table.Add("clpadfr", CellMarginTypeKeywordHandler<Side::Right>);
  table.Add("clpadft", CellMarginTypeKeywordHandler<Side::Left>);
  table.Add("clcbpat", CellBackgroundKeywordHandler);
  // The raw form and the plain one write the same property; where a file gives both, the one read
  // last counts.
  table.Add("clcbpatraw", CellBackgroundKeywordHandler);
  table.Add("tscellcbpat", CellBackgroundKeywordHandler);
  table.Add("clcfpat", CellForegroundKeywordHandler);
  table.Add("clcfpatraw", CellForegroundKeywordHandler);
  table.Add("clshdng", CellShadingKeywordHandler);
  table.Add("clshdngraw", CellShadingKeywordHandler);
  // Row definitions.
  table.Add("trleft", RowLeftKeywordHandler);
  table.Add("trhdr", HeaderRowKeywordHandler);
  table.Add("trkeep", CantSplitKeywordHandler);
  table.Add("trrh", RowHeightKeywordHandler);
  table.Add("trql", RowAlignmentKeywordHandler<RA::Left>);
  table.Add("trqc", RowAlignmentKeywordHandler<RA::Center>);
  table.Add("trqr", RowAlignmentKeywordHandler<RA::Right>);
  table.Add("trwWidthB", WidthBeforeKeywordHandler);
  table.Add("trftsWidthB", WidthBeforeTypeKeywordHandler);
  table.Add("trwWidthA", WidthAfterKeywordHandler);
  table.Add("trftsWidthA", WidthAfterTypeKeywordHandler);
  // Table definitions.
  table.Add("trgaph", HalfSpaceKeywordHandler);
  table.Add("trpaddb", TableMarginKeywordHandler<Side::Bottom>);
  table.Add("tscellpaddb", TableMarginKeywordHandler<Side::Bottom>);
  table.Add("trpaddl", TableMarginKeywordHandler<Side::Left>);
  table.Add("tscellpaddl", TableMarginKeywordHandler<Side::Left>);
  table.Add("trpaddr", TableMarginKeywordHandler<Side::Right>);
  table.Add("tscellpaddr", TableMarginKeywordHandler<Side::Right>);
  table.Add("trpaddt", TableMarginKeywordHandler<Side::Top>);
  table.Add("tscellpaddt", TableMarginKeywordHandler<Side::Top>);
  table.Add("trpaddfb", TableMarginTypeKeywordHandler<Side::Bottom>);
  table.Add("tscellpaddfb", TableMarginTypeKeywordHandler<Side::Bottom>);
  table.Add("trpaddfl", TableMarginTypeKeywordHandler<Side::Left>);
  table.Add("tscellpaddfl", TableMarginTypeKeywordHandler<Side::Left>);
  table.Add("trpaddfr", TableMarginTypeKeywordHandler<Side::Right>);
  table.Add("tscellpaddfr", TableMarginTypeKeywordHandler<Side::Right>);
  table.Add("trpaddft", TableMarginTypeKeywordHandler<Side::Top>);
  table.Add("tscellpaddft", TableMarginTypeKeywordHandler<Side::Top>);
  // The four sides are registered with one handler because the model has a single spacing for
  // them.
  for (const char* keyword : {"trspdb", "trspdl", "trspdr", "trspdt"})
    table.Add(keyword, CellSpacingKeywordHandler);
  for (const char* keyword : {"trspdfb", "trspdfl", "trspdfr", "trspdft"})
    table.Add(keyword, CellSpacingTypeKeywordHandler);
  table.Add("trwWidth", TableWidthKeywordHandler);
  table.Add("trftsWidth", TableWidthTypeKeywordHandler);
  table.Add("tblind", TableIndentKeywordHandler);
  table.Add("tblindtype", TableIndentTypeKeywordHandler);
  table.Add("tabsnoovrlp", NoOverlapKeywordHandler);
  table.Add("trautofit", AutofitKeywordHandler);
  table.Add("tscbandsh", RowBandSizeKeywordHandler);
  table.Add("tscbandsv", ColumnBandSizeKeywordHandler);
  // The arguments are separate powers of two, so each keyword owns one bit and the values can be
  // combined. A new keyword must take a bit that is not used yet.
  table.Add("tbllkhdrrows", TableLookKeywordHandler<1>);
  table.Add("tbllklastrow", TableLookKeywordHandler<2>);
  table.Add("tbllkhdrcols", TableLookKeywordHandler<4>);
  table.Add("tbllklastcol", TableLookKeywordHandler<8>);
  table.Add("tbllknorowband", TableLookKeywordHandler<16>);
  table.Add("tbllknocolband", TableLookKeywordHandler<32>);
  // Floating position.
  table.Add("tdfrmtxtLeft",
            DistanceFromTextKeywordHandler<&TableFloatingPositionInfo::SetLeftFromText>);
  table.Add("tdfrmtxtRight",
            DistanceFromTextKeywordHandler<&TableFloatingPositionInfo::SetRightFromText>);
  table.Add("tdfrmtxtTop",
            DistanceFromTextKeywordHandler<&TableFloatingPositionInfo::SetTopFromText>);
  table.Add("tdfrmtxtBottom",
            DistanceFromTextKeywordHandler<&TableFloatingPositionInfo::SetBottomFromText>);
  // The second argument is false for the default anchor of each direction and true for the others,
  // which make the table float.
  table.Add("tphcol", HorizontalAnchorKeywordHandler<HorizontalAnchorTypes::Column, false>);
  table.Add("tphmrg", HorizontalAnchorKeywordHandler<HorizontalAnchorTypes::Margin, true>);
  table.Add("tphpg", HorizontalAnchorKeywordHandler<HorizontalAnchorTypes::Page, true>);
  table.Add("tpvmrg", VerticalAnchorKeywordHandler<VerticalAnchorTypes::Margin, false>);
  table.Add("tpvpara", VerticalAnchorKeywordHandler<VerticalAnchorTypes::Paragraph, true>);
  table.Add("tpvpg", VerticalAnchorKeywordHandler<VerticalAnchorTypes::Page, true>);
  table.Add("tposx", HorizontalPositionKeywordHandler);
  // The form for negative positions shares the handler of \tposx, and the sign is taken from the
  // number as it was read.
  table.Add("tposnegx", HorizontalPositionKeywordHandler);
  table.Add("tposy", VerticalPositionKeywordHandler);
  table.Add("tposnegy", VerticalPositionKeywordHandler);
  table.Add("tposxc", HorizontalAlignKeywordHandler<HA::Center>);
  table.Add("tposxi", HorizontalAlignKeywordHandler<HA::Inside>);
  table.Add("tposxl", HorizontalAlignKeywordHandler<HA::Left>);
  table.Add("tposxo", HorizontalAlignKeywordHandler<HA::Outside>);
  table.Add("tposxr", HorizontalAlignKeywordHandler<HA::Right>);
  table.Add("tposyb", VerticalAlignKeywordHandler<VM::Bottom>);
  table.Add("tposyc", VerticalAlignKeywordHandler<VM::Center>);
  table.Add("tposyil", VerticalAlignKeywordHandler<VM::Inline>);
  table.Add("tposyin", VerticalAlignKeywordHandler<VM::Inside>);
  table.Add("tposyout", VerticalAlignKeywordHandler<VM::Outside>);
  table.Add("tposyt", VerticalAlignKeywordHandler<VM::Top>);
  AppendBorderKeywords(table);
}

}  // namespace qv::wp
