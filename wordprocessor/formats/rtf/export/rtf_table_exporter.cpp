/*
 * Turns a document table into RTF control words and text, row by row. RtfTableExporter climbs to
 * the outermost table and runs a state for it; the state walks rows, cells and paragraphs, hands
 * paragraph text to the content exporter, and starts another state one level deeper for a table
 * found inside a cell. Row definitions are put together by the table, row and cell property
 * exporters, with measures taken from the helper's cached grid. They all write to one shared
 * builder, so the order of calls is the order of words in the output. The table-style exporters
 * reuse the same writers and swap keywords through virtual methods.
 */
#include "wordprocessor/formats/rtf/export/rtf_table_exporter.h"

#include <climits>

#include "wordprocessor/formats/rtf/common/rtf_shading_patterns.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Table properties.

void RtfTablePropertiesExporter::WriteTableBorders(const BorderInfo& top, const BorderInfo& left,
                                                   const BorderInfo& insideVertical,
                                                   const BorderInfo& insideHorizontal,
                                                   const BorderInfo& right,
                                                   const BorderInfo& bottom) {
  const BorderInfo& defaults = DefaultBorder();
  const auto write = [&](const BorderInfo& border, const char16_t* keyword) {
    // A border equal to the default leaves out its keyword as well as its properties. For the
    // others the keyword goes first, because RTF applies border properties to the border named
    // just before them.
    if (border.IsEqual(&defaults)) return;
    Builder().WriteCommand(keyword);
    WriteBorderProperties(border);
  };
  // The parameters arrive in another order (inside vertical before inside horizontal, right before
  // bottom). All six have the same type, so a swapped argument would still compile.
  write(top, TopBorderKeyword());
  write(left, LeftBorderKeyword());
  write(bottom, BottomBorderKeyword());
  write(right, RightBorderKeyword());
  write(insideHorizontal, InsideHorizontalBorderKeyword());
  write(insideVertical, InsideVerticalBorderKeyword());
}

void RtfTablePropertiesExporter::WriteTableFloatingPosition(
    const TableFloatingPositionInfo& position) {
  // A table that text does not wrap around gets no position words at all, even if its stored
  // offsets are not 0.
  if (position.TextWrapping() != TextWrapping::Around) return;
  RtfBuilder& builder = Builder();
  // Other anchors write no keyword, which RTF reads as its default frame: the column here, and the
  // margin for the vertical anchor below.
  switch (position.HorizontalAnchor()) {
    case HorizontalAnchorTypes::Margin:
      builder.WriteCommand(u"\\tphmrg");
      break;
    case HorizontalAnchorTypes::Page:
      builder.WriteCommand(u"\\tphpg");
      break;
    default:
      break;
  }
  // A position of 0 would read back as no position: one model unit stands for it.
  const int32_t x =
      position.TableHorizontalPosition() == 0 ? 1 : position.TableHorizontalPosition();
  // The sign picks the keyword but also stays in the number: an x of -20 goes out as \tposnegx
  // with the negative twips value, not its absolute value.
  builder.WriteCommand(x < 0 ? u"\\tposnegx" : u"\\tposx", ToTwips(x));
  // Indexed by the numeric value of the horizontal alignment, so the entries must stay in the
  // order of that enum. Value 0 has no keyword, and a value past the end is skipped by the size
  // check.
  static constexpr const char16_t* kHorizontal[] = {nullptr,     u"\\tposxc", u"\\tposxi",
                                                    u"\\tposxl", u"\\tposxo", u"\\tposxr"};
  if (const auto h = static_cast<size_t>(position.HorizontalAlign());
      h < std::size(kHorizontal) && kHorizontal[h])
    builder.WriteCommand(kHorizontal[h]);
  switch (position.VerticalAnchor()) {
    case VerticalAnchorTypes::Page:
      builder.WriteCommand(u"\\tpvpg");
      break;
    case VerticalAnchorTypes::Paragraph:
      builder.WriteCommand(u"\\tpvpara");
      break;
    default:
      break;
  }
  const int32_t y = position.TableVerticalPosition() == 0 ? 1 : position.TableVerticalPosition();
  builder.WriteCommand(y < 0 ? u"\\tposnegy" : u"\\tposy", ToTwips(y));
  // Follows the order of the vertical alignment enum in the same way; a new enum value needs its
  // keyword at the matching place here.
  static constexpr const char16_t* kVertical[] = {
      nullptr, u"\\tposyb", u"\\tposyc", u"\\tposyil", u"\\tposyin", u"\\tposyout", u"\\tposyt"};
  if (const auto v = static_cast<size_t>(position.VerticalAlign());
      v < std::size(kVertical) && kVertical[v])
    builder.WriteCommand(kVertical[v]);
  // The four distances to the surrounding text are independent of one another, and a distance of 0
  // is left out.
  if (position.LeftFromText() != 0)
    builder.WriteCommand(u"\\tdfrmtxtLeft", ToTwips(position.LeftFromText()));
  if (position.BottomFromText() != 0)
    builder.WriteCommand(u"\\tdfrmtxtBottom", ToTwips(position.BottomFromText()));
  if (position.RightFromText() != 0)
    builder.WriteCommand(u"\\tdfrmtxtRight", ToTwips(position.RightFromText()));
  if (position.TopFromText() != 0)
    builder.WriteCommand(u"\\tdfrmtxtTop", ToTwips(position.TopFromText()));
}

void RtfTablePropertiesExporter::WriteTableWidth(const WidthUnitInfo& preferredWidth) {
  // \trftsWidth tells the reader which unit the number in \trwWidth is in, so the two keywords
  // belong together.
  WriteWidthUnit(preferredWidth, u"\\trftsWidth", u"\\trwWidth");
}

void RtfTablePropertiesExporter::WriteTableLayout(bool autofit) {
  // A fixed layout needs no word, since RTF rows do not autofit unless told to.
  if (autofit) Builder().WriteCommand(u"\\trautofit", 1);
}

void RtfTablePropertiesExporter::WriteTableCellMargins(const WidthUnitInfo& left,
                                                       const WidthUnitInfo& bottom,
                                                       const WidthUnitInfo& right,
                                                       const WidthUnitInfo& top) {
  // The keywords come from virtual methods, so this one body writes \trpaddl and its kin for a
  // table and \tscellpaddl and its kin for a table style. A margin that ShouldExportMarginUnit
  // turns down leaves out both its unit and its value.
  if (ShouldExportMarginUnit(left))
    WriteMarginUnit(left, LeftPaddingUnitKeyword(), LeftPaddingKeyword());
  if (ShouldExportMarginUnit(bottom))
    WriteMarginUnit(bottom, BottomPaddingUnitKeyword(), BottomPaddingKeyword());
  if (ShouldExportMarginUnit(right))
    WriteMarginUnit(right, RightPaddingUnitKeyword(), RightPaddingKeyword());
  if (ShouldExportMarginUnit(top))
    WriteMarginUnit(top, TopPaddingUnitKeyword(), TopPaddingKeyword());
}

void RtfTablePropertiesExporter::WriteTableLook(uint8_t look) {
  if (look == 0) return;
  using L = RichTextTableLookType;
  // The look is a set of bits, and several words may follow from one value: first row together
  // with no column banding gives \tbllkhdrrows\tbllknocolband. The two banding words are negative,
  // so they appear when banding is switched off.
  const auto has = [look](L bit) { return (look & static_cast<uint8_t>(bit)) != 0; };
  RtfBuilder& builder = Builder();
  if (has(L::ApplyFirstColumn)) builder.WriteCommand(u"\\tbllkhdrcols");
  if (has(L::ApplyFirstRow)) builder.WriteCommand(u"\\tbllkhdrrows");
  if (has(L::ApplyLastColumn)) builder.WriteCommand(u"\\tbllklastcol");
  if (has(L::ApplyLastRow)) builder.WriteCommand(u"\\tbllklastrow");
  if (has(L::DoNotApplyColumnBanding)) builder.WriteCommand(u"\\tbllknocolband");
  if (has(L::DoNotApplyRowBanding)) builder.WriteCommand(u"\\tbllknorowband");
}

void RtfTablePropertiesExporter::WriteTableIndent(const WidthUnitInfo& indent) {
  WriteWidthUnit(indent, u"\\tblindtype", u"\\tblind", true);
}

void RtfTablePropertiesExporter::WriteBandSizes(int32_t rowBandSize, int32_t columnBandSize,
                                                bool styleHasRowBanding,
                                                bool styleHasColumnBanding) {
  // A band size of 0 is never written, and a size of 1 only if the style has banding of that kind.
  // Without row banding in the style, a size of 1 writes nothing and a size of 2 writes
  // \tscbandsh2.
  if (rowBandSize != 0 && (styleHasRowBanding || rowBandSize > 1))
    Builder().WriteCommand(u"\\tscbandsh", rowBandSize);
  if (columnBandSize != 0 && (styleHasColumnBanding || columnBandSize > 1))
    Builder().WriteCommand(u"\\tscbandsv", columnBandSize);
}

void RtfTableStyleTablePropertiesExporter::ExportTableProperties(
    const MergedTableProperties& properties, bool styleHasRowBanding, bool styleHasColumnBanding) {
  const CombinedTablePropertiesInfo& info = properties.Info();
  // Only the padding keywords are replaced for a style; the borders written below keep the \trbrdr
  // words of an ordinary table. No layout word is written here, unlike in a row definition.
  WriteBandSizes(info.GeneralSettings.TableStyleRowBandSize(),
                 info.GeneralSettings.TableStyleColBandSize(), styleHasRowBanding,
                 styleHasColumnBanding);
  const CombinedTableBordersInfo& borders = info.Borders;
  WriteTableBorders(borders.TopBorder, borders.LeftBorder, borders.InsideVerticalBorder,
                    borders.InsideHorizontalBorder, borders.RightBorder, borders.BottomBorder);
  WriteTableFloatingPosition(info.FloatingPosition);
  WriteTableWidth(info.PreferredWidth);
  WriteTableCellMargins(info.CellMargins.Left(), info.CellMargins.Bottom(),
                        info.CellMargins.Right(), info.CellMargins.Top());
  WriteTableLook(info.GeneralSettings.TableLook());
  WriteTableIndent(info.TableIndent);
}

// Row properties.

void RtfTableRowPropertiesExporter::WriteLastRowMark() {
  Builder().WriteCommand(u"\\lastrow");
}

void RtfTableRowPropertiesExporter::WriteHalfSpaceBetweenCells(int32_t twips) {
  // A gap of 0 or less is left out, so the caller may pass the plain result of its margin sum.
  if (twips > 0) Builder().WriteCommand(u"\\trgaph", twips);
}

void RtfTableRowPropertiesExporter::WriteRowAlignment(uint8_t alignment) {
  // Other values, left among them, write nothing, because an RTF row is aligned left by default.
  switch (static_cast<RichTextTableRowAlignment>(alignment)) {
    case RichTextTableRowAlignment::Center:
      Builder().WriteCommand(u"\\trqc");
      break;
    case RichTextTableRowAlignment::Right:
      Builder().WriteCommand(u"\\trqr");
      break;
    default:
      break;
  }
}

void RtfTableRowPropertiesExporter::WriteRowHeader(bool header) {
  // The word appears only when the flag is on. Each row definition starts with \trowd, which
  // resets the row's properties, so a header flag does not carry over to the next row.
  if (header) WriteBoolCommand(u"\\trhdr", true);
}

void RtfTableRowPropertiesExporter::WriteRowCantSplit(bool cantSplit) {
  if (cantSplit) WriteBoolCommand(u"\\trkeep", true);
}

void RtfTableRowPropertiesExporter::WriteRowHeight(uint8_t type, int32_t value) {
  // RTF puts the height rule into the sign: a height of 400 twips becomes \trrh400 for "at least"
  // and \trrh-400 for "exactly". Other types write nothing and leave the height to the content.
  switch (static_cast<HeightUnitType>(type)) {
    case HeightUnitType::Minimum:
      Builder().WriteCommand(u"\\trrh", ToTwips(value));
      break;
    case HeightUnitType::Exact:
      Builder().WriteCommand(u"\\trrh", -ToTwips(value));
      break;
    default:
      break;
  }
}

void RtfTableRowPropertiesExporter::WriteWidthBefore(const WidthUnitInfo& width) {
  WriteWidthUnit(width, u"\\trftsWidthB", u"\\trwWidthB");
}

void RtfTableRowPropertiesExporter::WriteWidthAfter(const WidthUnitInfo& width) {
  WriteWidthUnit(width, u"\\trftsWidthA", u"\\trwWidthA");
}

void RtfTableRowPropertiesExporter::WriteRowCellSpacing(const WidthUnitInfo& spacing) {
  // The model has one spacing for the row while RTF wants one per side, so the same value is
  // written four times. There is no ShouldExportMarginUnit test here, unlike for the paddings.
  WriteMarginUnit(spacing, u"\\trspdfl", u"\\trspdl");
  WriteMarginUnit(spacing, u"\\trspdfb", u"\\trspdb");
  WriteMarginUnit(spacing, u"\\trspdfr", u"\\trspdr");
  WriteMarginUnit(spacing, u"\\trspdft", u"\\trspdt");
}

// Cell properties.

const BorderInfo& RtfTableCellPropertiesExporter::NoneBorder() {
  // One shared object that lives until the program ends, so WriteCellProperties can hand out a
  // reference to it in place of a cell's own border.
  static const BorderInfo kNone(BorderLineStyle::None, 0, 0);
  return kNone;
}

void RtfTableCellPropertiesExporter::WriteCellVerticalMerging(MergingState merging) {
  // The first cell of a vertical merge gets \clvmgf and the cells below it \clvmrg. A cell outside
  // any merge writes neither.
  if (merging == MergingState::Restart)
    Builder().WriteCommand(u"\\clvmgf");
  else if (merging == MergingState::Continue)
    Builder().WriteCommand(u"\\clvmrg");
}

void RtfTableCellPropertiesExporter::WriteCellVerticalAlignment(VerticalAlignment alignment) {
  // Every alignment ends in a keyword, top included. The virtual getters choose the family, for
  // example \clvertalc for a cell and \tsvertalc for a table style.
  switch (alignment) {
    case VerticalAlignment::Center:
      Builder().WriteCommand(VerticalAlignmentCenterKeyword());
      break;
    case VerticalAlignment::Bottom:
      Builder().WriteCommand(VerticalAlignmentBottomKeyword());
      break;
    default:
      // Top, and Both, which DOCX files carry ("both") and RTF has no word for.
      Builder().WriteCommand(VerticalAlignmentTopKeyword());
      break;
  }
}

void RtfTableCellPropertiesExporter::WriteCellBackgroundColor(AlphaColor cellColor,
                                                              AlphaColor tableColor) {
  AlphaColor color = cellColor;
  // The table's colour is used only if the cell has none; if both are missing, no word is written
  // and the cell stays unfilled.
  if (IsRtfNoColor(color)) color = tableColor;
  if (IsRtfNoColor(color)) return;
  // The keyword takes an index into the document's colour table, not a colour. Entries there have
  // no alpha, so a translucent colour is first blended with white.
  Builder().WriteCommand(BackgroundColorKeyword(),
                         ExportHelper().GetColorIndex(RtfExportHelper::BlendWithWhite(color)));
}

void RtfTableCellPropertiesExporter::WriteCellForegroundColor(AlphaColor color) {
  // There is no fallback to the table here: a cell without a foreground colour writes nothing.
  if (IsRtfNoColor(color)) return;
  Builder().WriteCommand(ForegroundColorKeyword(),
                         ExportHelper().GetColorIndex(RtfExportHelper::BlendWithWhite(color)));
}

void RtfTableCellPropertiesExporter::WriteCellShading(ShadingPattern shading) {
  if (shading == ShadingPattern::Clear) return;
  // A pattern that maps to 0 is left out just as Clear is, so the keyword never appears with the
  // value 0.
  if (const int32_t value = GetShadingValue(shading); value != 0)
    Builder().WriteCommand(ShadingKeyword(), value);
}

void RtfTableCellPropertiesExporter::WriteCellBasicBorders(const BorderInfo& top,
                                                           const BorderInfo& left,
                                                           const BorderInfo& bottom,
                                                           const BorderInfo& right) {
  const auto write = [this](const BorderInfo& border, const char16_t* keyword) {
    // All four sides are written, even those equal to the default border. The table-style override
    // below leaves such sides out.
    Builder().WriteCommand(keyword);
    WriteBorderProperties(border);
  };
  write(top, TopBorderKeyword());
  write(left, LeftBorderKeyword());
  write(bottom, BottomBorderKeyword());
  write(right, RightBorderKeyword());
}

void RtfTableStyleTableCellPropertiesExporter::WriteCellBasicBorders(const BorderInfo& top,
                                                                     const BorderInfo& left,
                                                                     const BorderInfo& bottom,
                                                                     const BorderInfo& right) {
  const BorderInfo& defaults = DefaultBorder();
  const auto write = [&](const BorderInfo& border, const char16_t* keyword) {
    // Skipping default sides keeps the style down to the borders it really changes.
    // WriteCellSettings reaches this version through the virtual call.
    if (border.IsEqual(&defaults)) return;
    Builder().WriteCommand(keyword);
    WriteBorderProperties(border);
  };
  write(top, TopBorderKeyword());
  write(left, LeftBorderKeyword());
  write(bottom, BottomBorderKeyword());
  write(right, RightBorderKeyword());
}

void RtfTableCellPropertiesExporter::WriteCellTextDirection(TextDirection direction) {
  // The two rotated directions have words of their own, ending in v. A direction not listed here
  // writes nothing.
  switch (direction) {
    case TextDirection::LeftToRightTopToBottom:
      Builder().WriteCommand(u"\\cltxlrtb");
      break;
    case TextDirection::TopToBottomRightToLeft:
      Builder().WriteCommand(u"\\cltxtbrl");
      break;
    case TextDirection::BottomToTopLeftToRight:
      Builder().WriteCommand(u"\\cltxbtlr");
      break;
    case TextDirection::LeftToRightTopToBottomRotated:
      Builder().WriteCommand(u"\\cltxlrtbv");
      break;
    case TextDirection::TopToBottomRightToLeftRotated:
      Builder().WriteCommand(u"\\cltxtbrlv");
      break;
    default:
      break;
  }
}

void RtfTableCellPropertiesExporter::WriteCellFitText(bool value) {
  if (value) Builder().WriteCommand(u"\\clFitText");
}

void RtfTableCellPropertiesExporter::WriteCellNoWrap(bool value) {
  if (value) Builder().WriteCommand(NoWrapKeyword());
}

void RtfTableCellPropertiesExporter::WriteCellHideCellMark(bool value) {
  if (value) Builder().WriteCommand(u"\\clhidemark");
}

void RtfTableCellPropertiesExporter::WriteCellPreferredWidth(const WidthUnitInfo& width) {
  // As for the table width, the first keyword gives the unit of the number in the second.
  WriteWidthUnit(width, u"\\clftsWidth", u"\\clwWidth");
}

void RtfTableCellPropertiesExporter::WriteCellMargins(const WidthUnitInfo& top,
                                                      const WidthUnitInfo& left,
                                                      const WidthUnitInfo& right,
                                                      const WidthUnitInfo& bottom) {
  if (ShouldExportMarginUnit(bottom)) WriteMarginUnit(bottom, u"\\clpadfb", u"\\clpadb");
  if (ShouldExportMarginUnit(top)) WriteMarginUnit(top, u"\\clpadfl", u"\\clpadl");
  if (ShouldExportMarginUnit(right)) WriteMarginUnit(right, u"\\clpadfr", u"\\clpadr");
  if (ShouldExportMarginUnit(left)) WriteMarginUnit(left, u"\\clpadft", u"\\clpadt");
}

void RtfTableCellPropertiesExporter::WriteCellRight(int32_t twips) {
  // In RTF \cellx closes the definition of a cell, so it must come after all the other words of
  // that cell. The number is the cell's right edge, not its width.
  Builder().WriteCommand(u"\\cellx", twips);
}

void RtfTableCellPropertiesExporter::WriteCellSettings(
    const TableCellGeneralSettingsInfo& settings, AlphaColor tableColor, const BorderInfo& top,
    const BorderInfo& left, const BorderInfo& bottom, const BorderInfo& right,
    const WidthUnitInfo& preferredWidth, const CombinedCellMarginsInfo& margins) {
  // WriteCellProperties writes the same kinds of words in the same order for a real cell, but from
  // the cell's resolved values. A new cell property that both should carry has to be added in both
  // places.
  WriteCellVerticalMerging(settings.VerticalMerging());
  WriteCellVerticalAlignment(settings.VerticalAlignment());
  WriteCellBackgroundColor(settings.BackgroundColor(), tableColor);
  WriteCellForegroundColor(settings.ForegroundColor());
  WriteCellShading(settings.Shading());
  WriteCellBasicBorders(top, left, bottom, right);
  WriteCellTextDirection(settings.TextDirection());
  WriteCellFitText(settings.FitText());
  WriteCellNoWrap(settings.NoWrap());
  WriteCellHideCellMark(settings.HideCellMark());
  WriteCellPreferredWidth(preferredWidth);
  WriteCellMargins(margins.Top(), margins.Left(), margins.Right(), margins.Bottom());
}

void RtfTableStyleTableCellPropertiesExporter::ExportTableCellProperties(
    const MergedTableCellProperties& properties) {
  const CombinedCellPropertiesInfo& info = properties.Info();
  // The 0 fills the place of the table colour, since a style's cell properties come with no table.
  // No \cellx follows, because a style has no cell edges.
  WriteCellSettings(info.GeneralSettings, 0, info.Borders.TopBorder(), info.Borders.LeftBorder(),
                    info.Borders.BottomBorder(), info.Borders.RightBorder(), info.PreferredWidth,
                    info.CellMargins);
}

// The table helper.

RtfTableExportHelper::RtfTableExportHelper(Table& table) : table_(table) {}
RtfTableExportHelper::~RtfTableExportHelper() = default;

const TableGrid& RtfTableExportHelper::Grid() {
  // Computed once and then kept, so a table changed during the export would still be measured by
  // its old grid. The returned reference is valid as long as this helper lives.
  if (!grid_) grid_ = TableGridCalculator::CalculateTableGridWithoutLayout(table_);
  return *grid_;
}

int32_t RtfTableExportHelper::GetCellWidth(int32_t leftGridIndex, int32_t columnSpan) {
  // A span of 0 is an error and not a width of 0, so callers must test for an empty range first,
  // as CalculateRowLeft does with GridBefore.
  if (leftGridIndex < 0 || columnSpan < 1) RaiseInternalError();
  const TableGridColumnList& columns = Grid().Columns();
  int64_t width = 0;
  // With columns 100 and 0 wide, index 0 and span 3 give 100 + 1 + 1 = 102: the second column is
  // raised to 1 and the third lies beyond the grid. The minimum keeps the edges of neighbouring
  // cells apart in layout units.
  for (int32_t i = leftGridIndex; i < leftGridIndex + columnSpan; ++i) {
    // A cell beyond the grid counts its columns as 1 wide, as a column of no width does.
    const int32_t column =
        i < static_cast<int32_t>(columns.size()) ? columns[static_cast<size_t>(i)].Width : 1;
    width += std::max(column, 1);
  }
  // The sum is kept in 64 bits and capped here, so very wide columns give the largest int32_t and
  // do not wrap to a negative width.
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int32_t RtfTableExportHelper::GetLastParagraphIndex() const {
  // Needs a table with at least one row and a last row with at least one cell. Tables nested in
  // earlier cells lie before this index, so it marks the end of the whole table in the story.
  return table_.LastRow()->LastCell()->EndParagraphIndex();
}

// The states.

RtfTableExporterStateBase::RtfTableExporterStateBase(RtfContentExporter& rtfExporter,
                                                     int32_t nestingLevel, Table& table)
    : rtfExporter_(rtfExporter),
      nestingLevel_(nestingLevel),
      tableHelper_(table),
      rowExporter_(rtfExporter.DocumentModel(), rtfExporter.Builder(),
                   rtfExporter.ExportHelperPtr()),
      cellExporter_(rtfExporter.DocumentModel(), rtfExporter.Builder(),
                    rtfExporter.ExportHelperPtr()),
      tableExporter_(rtfExporter.DocumentModel(), rtfExporter.Builder(),
                     rtfExporter.ExportHelperPtr()) {
  // The model's style index is not the number used in the RTF output, so the style is looked up by
  // name in the export helper's map. With index 0, no such style or a name not in the map,
  // tableStyleIndex_ stays -1 and no \ts word is written.
  if (table.StyleIndex() != 0) {
    if (TableStyle* style =
            rtfExporter.DocumentModel()->TableStyles().GetItem(table.StyleIndex())) {
      const auto& numbers = rtfExporter.ExportHelper().TableStylesCollectionIndex();
      if (auto it = numbers.find(style->StyleName()); it != numbers.end())
        tableStyleIndex_ = it->second;
    }
  }
}

RtfTableExporterStateBase::~RtfTableExporterStateBase() = default;

RtfBuilder& RtfTableExporterStateBase::Builder() const {
  return rtfExporter_.Builder();
}

void RtfTableExporterStateBase::ExportRows() {
  // Rows go out in model order, and the index passed on is what \irow reports, starting at 0.
  TableRowCollection& rows = tableHelper_.GetTable().Rows();
  for (int32_t i = 0; i < rows.Count(); ++i) ExportRow(*rows.Items(i), i);
}

void RtfTableExporterStateBase::ExportRowCells(TableRow& row, int32_t rowIndex) {
  TableCellCollection& cells = row.Cells();
  for (int32_t i = 0; i < cells.Count(); ++i) ExportCellContent(*cells.Items(i), row, rowIndex);
}

Table* RtfTableExporterStateBase::FindNestedTable(TableCell& cell, TableCell* paragraphCell) {
  // Climbs from the paragraph's cell until it meets the table that sits directly in `cell`. If
  // `cell` holds table A and a cell of A holds table B, a paragraph in B leads from B to A, and A
  // is returned; B is then found by the state that exports A.
  for (TableCell* current = paragraphCell; current;) {
    Table* table = current->GetTable();
    if (!table) return nullptr;
    if (table->ParentCell() == &cell) return table;
    current = table->ParentCell();
  }
  return nullptr;
}

void RtfTableExporterStateBase::ExportCellContent(TableCell& cell, TableRow& row,
                                                  int32_t rowIndex) {
  auto* story = static_cast<wp::PieceTable*>(tableHelper_.GetTable().PieceTable());
  const int32_t first = cell.StartParagraphIndex();
  const int32_t last = cell.EndParagraphIndex();
  // The range covers the paragraphs of nested tables too, so the body moves p forward itself when
  // it meets one. The cell mark is written along with paragraph `last`, so a nested table must be
  // followed by a paragraph of the cell itself.
  for (int32_t p = first; p <= last; ++p) {
    auto* paragraph = static_cast<Paragraph*>(story->Paragraphs().GetItem(p));
    auto* paragraphCell = static_cast<TableCell*>(paragraph->GetCellCore());
    // A paragraph of another cell means that a nested table starts here. If no such table is
    // found, the paragraph is written below as the cell's own text.
    if (paragraphCell && paragraphCell != &cell) {
      if (Table* nested = FindNestedTable(cell, paragraphCell)) {
        // The nested state has its own grid, style number and row offset, so nothing of this
        // table's measures leaks into it. One level more makes its paragraphs and cell ends come
        // out as nested ones.
        RtfNestedTableExporterState state(rtfExporter_, nestingLevel_ + 1, *nested);
        state.Export();
        // Jumps to the last paragraph the nested state wrote, and the loop's ++p then goes on
        // behind it. Without this the nested text would be exported a second time.
        p = state.TableHelper().GetLastParagraphIndex();
        // The text after the nested table carries the outer row's properties again.
        if (nestingLevel_ == 1) WriteRowDefinition(row, rowIndex);
        continue;
      }
    }
    // An outer row is defined before its contents, once, at the first paragraph of its first cell.
    // If that cell opens with a nested table, the branch above is taken and writes the definition
    // after that table. Nested rows are defined only behind their cells, in ExportRow.
    if (nestingLevel_ == 1 && p == first && cell.IsFirstCellInRow())
      WriteRowDefinition(row, rowIndex);
    rtfExporter_.ExportParagraphCore(*paragraph, nestingLevel_,
                                     cell.CellConditionalFormattingMasks(), tableStyleIndex_);
    // The cell mark also ends the last paragraph, so that one gets no \par: three paragraphs come
    // out as text \par text \par text \cell.
    if (p == last)
      WriteCellEnd();
    else
      Builder().WriteCommand(u"\\par");
  }
}

void RtfTableExporterStateBase::WriteRowDefinition(TableRow& row, int32_t rowIndex) {
  // The row words must come first, since they open with \trowd, which would wipe out cell
  // definitions written before it.
  WriteRowProperties(row, rowIndex);
  const DocumentModelUnitToLayoutUnitConverter* converter =
      tableHelper_.GetTable().DocumentModel()->ToDocumentLayoutUnitConverter();
  // A cell reaches from the previous cell's edge, or from the row's left edge ("\trleft":
  // the row's columns before its first cell, the table's indent, less the first cell's
  // margin), to its own edge; the edges are measured from the text's left as "\trleft" is.
  const int64_t left = CalculateRowLeft(row);
  // The running total is converted, not each width, so rounding errors do not add up from cell to
  // cell. With a left edge of -108 and cells of 2000 and 3000 twips the edges are 1892 and 4892.
  int64_t width = 0;
  // The columns before the first cell are skipped here because CalculateRowLeft has already
  // counted their width in `left`.
  int32_t gridIndex = row.GridBefore();
  TableCellCollection& cells = row.Cells();
  for (int32_t i = 0; i < cells.Count(); ++i) {
    TableCell& cell = *cells.Items(i);
    const int32_t span = cell.ColumnSpan();
    width += tableHelper_.GetCellWidth(gridIndex, span);
    gridIndex += span;
    // The total stays in 64 bits and is capped only for the converter, which takes 32 bits; the
    // edge itself is clamped again after `left` is added.
    const int32_t layoutWidth = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    const int64_t edge = left + cellExporter_.UnitConverter().ModelUnitsToTwips(
                                    converter->ToModelUnits(layoutWidth));
    WriteCellProperties(cell,
                        static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX)));
  }
}

int32_t RtfTableExporterStateBase::RowLeftOffset() {
  // The offset is taken from the table's first cell and kept for all rows, so that rows whose own
  // first cells have other margins still line up.
  if (rowLeftOffset_ == kRowLeftOffsetNotComputed) {
    TableCell* firstCell = tableHelper_.GetTable().FirstRow()->FirstCell();
    const int32_t halfBorder = firstCell->GetActualLeftCellBorder().Width() / 2;
    const WidthUnitInfo& margin = firstCell->GetActualLeftMargin().Info();
    // A margin in any other unit counts as 0. The larger of the two values wins: a border 30 wide
    // with a margin of 10 gives 15, with a margin of 108 it gives 108.
    const int32_t leftMargin = margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
    rowLeftOffset_ = std::max(halfBorder, leftMargin);
  }
  return rowLeftOffset_;
}

int32_t RtfTableExporterStateBase::CalculateRowLeft(TableRow& row) {
  const DocumentModelUnitConverter& units = cellExporter_.UnitConverter();
  int32_t left = 0;
  // The test is needed because GetCellWidth raises an error for a span of 0, which is the value
  // for a row that starts in the first column.
  if (row.GridBefore() >= 1)
    left = units.ModelUnitsToTwips(
        tableHelper_.GetTable().DocumentModel()->ToDocumentLayoutUnitConverter()->ToModelUnits(
            tableHelper_.GetCellWidth(0, row.GridBefore())));
  const WidthUnitInfo& indent = tableHelper_.GetTable().GetTableIndent().Info();
  // Only an indent in model units can be turned into twips here; an indent of another type does
  // not move the row.
  if (indent.Type() == WidthUnitType::ModelUnits) left += units.ModelUnitsToTwips(indent.Value());
  // Moves the row left so that the text of the first cell, not its border, lines up with the
  // indent. With no columns before, no indent and an offset of 108 twips the result is -108.
  return left - units.ModelUnitsToTwips(RowLeftOffset());
}

void RtfTableExporterStateBase::WriteRowProperties(TableRow& row, int32_t rowIndex) {
  Table& table = tableHelper_.GetTable();
  RtfBuilder& builder = Builder();
  // Resets the row properties to their defaults, so it must stay ahead of all the other words of
  // the row.
  builder.WriteCommand(u"\\trowd");
  builder.WriteCommand(u"\\irow", rowIndex);
  const bool firstRowLook =
      (table.TableLook() & static_cast<uint8_t>(RichTextTableLookType::ApplyFirstRow)) != 0;
  // If the first row has a look of its own it is not counted in the bands: row 0 gets -1 and row 1
  // starts the bands at 0. Otherwise the number equals \irow.
  builder.WriteCommand(u"\\irowband", firstRowLook ? rowIndex - 1 : rowIndex);
  if (row.IsLastRowInTable()) rowExporter_.WriteLastRowMark();
  if (tableStyleIndex_ != -1) builder.WriteCommand(u"\\ts", tableStyleIndex_);
  const DocumentModelUnitConverter& units = rowExporter_.UnitConverter();
  const auto marginTwips = [&units](const WidthUnitInfo& margin) {
    // A margin in a unit other than model units counts as 0 twips in the sum below.
    return margin.Type() == WidthUnitType::ModelUnits ? units.ModelUnitsToTwips(margin.Value()) : 0;
  };
  // \trgaph holds half the gap between the texts of two neighbouring cells, which is the mean of
  // the left and right margins: 108 and 108 give 108, while 108 and 0 give 54.
  rowExporter_.WriteHalfSpaceBetweenCells(
      (marginTwips(table.LeftMargin().Info()) + marginTwips(table.RightMargin().Info())) / 2);
  rowExporter_.WriteRowAlignment(static_cast<uint8_t>(row.TableRowAlignment()));
  tableExporter_.WriteTableBorders(
      table.GetActualTopBorder().Info(), table.GetActualLeftBorder().Info(),
      table.GetActualInsideVerticalBorder().Info(), table.GetActualInsideHorizontalBorder().Info(),
      table.GetActualRightBorder().Info(), table.GetActualBottomBorder().Info());
  tableExporter_.WriteTableFloatingPosition(table.GetTableProperties().FloatingPosition().Info());
  // The same value is the starting point of the \cellx edges in WriteRowDefinition. Both come from
  // CalculateRowLeft and must go on doing so, or the first cell would get a wrong width.
  builder.WriteCommand(u"\\trleft", CalculateRowLeft(row));
  rowExporter_.WriteRowHeight(static_cast<uint8_t>(row.Height().Type()), row.Height().Value());
  rowExporter_.WriteRowHeader(row.Header());
  rowExporter_.WriteRowCantSplit(row.CantSplit());
  tableExporter_.WriteTableWidth(table.GetPreferredWidth().Info());
  rowExporter_.WriteWidthBefore(row.GetWidthBefore().Info());
  rowExporter_.WriteWidthAfter(row.GetWidthAfter().Info());
  tableExporter_.WriteTableLayout(table.TableLayout() == RichTextTableLayoutType::Autofit);
  rowExporter_.WriteRowCellSpacing(row.GetCellSpacing().Info());
  tableExporter_.WriteTableCellMargins(table.LeftMargin().Info(), table.BottomMargin().Info(),
                                       table.RightMargin().Info(), table.TopMargin().Info());
  tableExporter_.WriteTableLook(table.TableLook());
  tableExporter_.WriteTableIndent(table.GetTableIndent().Info());
  TableStyle* style = table.GetTableStyle();
  // The style may be null; both banding flags are then false, and only band sizes above 1 are
  // written.
  tableExporter_.WriteBandSizes(table.TableStyleRowBandSize(), table.TableStyleColBandSize(),
                                style && style->HasRowBandingStyleProperties(),
                                style && style->HasColumnBandingStyleProperties());
}

void RtfTableExporterStateBase::WriteCellProperties(TableCell& cell, int32_t rightEdge) {
  RtfTableCellPropertiesExporter& exporter = cellExporter_;
  exporter.WriteCellVerticalMerging(cell.VerticalMerging());
  exporter.WriteCellVerticalAlignment(cell.VerticalAlignment());
  exporter.WriteCellBackgroundColor(cell.BackgroundColor(),
                                    tableHelper_.GetTable().BackgroundColor());
  exporter.WriteCellForegroundColor(cell.ForegroundColor());
  exporter.WriteCellShading(cell.Shading());
  const TableCellBorders& own = cell.Properties().Borders();
  // A Nil side that the cell sets itself is written as an explicit None border; a Nil side it does
  // not set is passed on unchanged. The declared return type keeps this a reference, so no border
  // is copied.
  const auto side = [](const BorderInfo& actual, bool used) -> const BorderInfo& {
    return actual.Style() == BorderLineStyle::Nil && used
               ? RtfTableCellPropertiesExporter::NoneBorder()
               : actual;
  };
  // The resolved borders are written, while the flags come from the cell's own properties; that is
  // how a side set on the cell is told apart from one that was inherited.
  exporter.WriteCellBasicBorders(side(cell.GetActualTopCellBorder(), own.UseTopBorder()),
                                 side(cell.GetActualLeftCellBorder(), own.UseLeftBorder()),
                                 side(cell.GetActualBottomCellBorder(), own.UseBottomBorder()),
                                 side(cell.GetActualRightCellBorder(), own.UseRightBorder()));
  exporter.WriteCellTextDirection(cell.TextDirection());
  exporter.WriteCellFitText(cell.FitText());
  exporter.WriteCellNoWrap(cell.NoWrap());
  exporter.WriteCellHideCellMark(cell.HideCellMark());
  exporter.WriteCellPreferredWidth(cell.GetPreferredWidth().Info());
  exporter.WriteCellMargins(cell.GetActualTopMargin().Info(), cell.GetActualLeftMargin().Info(),
                            cell.GetActualRightMargin().Info(),
                            cell.GetActualBottomMargin().Info());
  // Must stay last, because it ends this cell's definition; any word after it would belong to the
  // next cell.
  exporter.WriteCellRight(rightEdge);
}

void RtfTableExporterState::ExportRow(TableRow& row, int32_t rowIndex) {
  ExportRowCells(row, rowIndex);
  // The definition is written again behind the cells, so that the row's properties are in force
  // when \row ends it, even if nested tables came between.
  WriteRowDefinition(row, rowIndex);
  Builder().WriteCommand(u"\\row");
}

void RtfTableExporterState::WriteCellEnd() {
  Builder().WriteCommand(u"\\cell");
}

void RtfNestedTableExporterState::ExportRow(TableRow& row, int32_t rowIndex) {
  // The contents come first: a nested row gets its definition only afterwards, in the group that
  // also ends the row.
  ExportRowCells(row, rowIndex);
  RtfBuilder& builder = Builder();
  builder.OpenGroup();
  // Marks the group as one that a reader may skip if it does not know \nesttableprops. Such a
  // reader then loses the nested row's layout but keeps its text.
  builder.WriteCommand(u"\\*");
  builder.WriteCommand(u"\\nesttableprops");
  WriteRowDefinition(row, rowIndex);
  // Has to be inside the group, behind the definition it applies to.
  builder.WriteCommand(u"\\nestrow");
  builder.CloseGroup();
}

void RtfNestedTableExporterState::WriteCellEnd() {
  RtfBuilder& builder = Builder();
  builder.WriteCommand(u"\\nestcell");
  builder.OpenGroup();
  // Readers that know nested tables ignore this group. Others skip \nestcell and take the \par
  // instead, so the texts of neighbouring cells do not run together.
  builder.WriteCommand(u"\\nonesttables");
  builder.WriteCommand(u"\\par");
  builder.CloseGroup();
}

int32_t RtfTableExporter::Export(Table& table) {
  Table* outer = &table;
  // A nested table cannot be written alone, as its rows need the enclosing cell, so the climb goes
  // on until no cell with a table encloses the current one. For a table inside a cell of another
  // table, the outer one is exported as a whole.
  while (outer->ParentCell() && outer->ParentCell()->GetTable())
    outer = outer->ParentCell()->GetTable();
  RtfTableExporterState state(exporter_, *outer);
  state.Export();
  // The index belongs to the outermost table, not to the one passed in, so a caller that goes on
  // after it passes over everything written here.
  return state.TableHelper().GetLastParagraphIndex();
}

}  // namespace qv::wp
