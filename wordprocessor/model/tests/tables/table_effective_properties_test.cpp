// Effective table, row and cell values: row and column types from the look and the style,
// the border resolution (edge, inside, spacing, style regions on the edge, double borders
// of nested tables), the cell-margin chain, the row spacing identity rule, and deleted
// styles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Region = ConditionalTableStyleFormattingType;
using Look = RichTextTableLookType;

RichTextTableLookTypes LookOf(std::initializer_list<Look> flags) {
  RichTextTableLookTypes look = 0;
  for (Look f : flags) look |= static_cast<RichTextTableLookTypes>(f);
  return look;
}

class EffectiveTableValues : public ::testing::Test {
 protected:
  // A table over `rows` x `cells` paragraphs from `first` on (one a cell), in the story's
  // tables.
  Table* AddTableOver(int32_t cells, int32_t rows, int32_t first, TableCell* parent = nullptr) {
    auto table = std::make_unique<Table>(story, cells, rows, parent);
    table->ForEachCell([&](TableCell& cell) {
      cell.SetStartParagraphIndex(first);
      cell.SetEndParagraphIndex(first++);
    });
    return story->Tables().Add(std::move(table));
  }
  // A table over new paragraphs at the story's end (the story's last paragraph is filled
  // first, and one more stays after the table).
  Table* AddTable(int32_t cells, int32_t rows) {
    const int32_t first = story->Paragraphs().Count() - 1;
    model.AppendParagraphs(story, std::vector<String>(static_cast<size_t>(cells * rows + 1), u"x"));
    return AddTableOver(cells, rows, first);
  }
  TableStyle* AddStyle(const char16_t* name, TableStyle* parent = nullptr) {
    auto* style = new TableStyle(&model, name, parent);
    const int32_t index = model.TableStyles().Add(style);
    (void)index;
    return style;
  }
  void UseStyle(Table* table, TableStyle* style) {
    table->SetStyleIndex(model.TableStyles().IndexOf(style));
  }
  static void ResetTypes(Table* table) { TableConditionalFormattingReset(table).ResetFromRow(0); }
  std::vector<ConditionalRowType> RowTypes(Table* table) {
    ResetTypes(table);
    std::vector<ConditionalRowType> types;
    for (int32_t i = 0; i < table->Rows().Count(); ++i)
      types.push_back(table->GetRowTypeByIndex(i));
    return types;
  }
  TableCell* Cell(Table* table, int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }

  test::FullModel model;
  PieceTable* story = model.Main();
};

TEST_F(EffectiveTableValues, RowTypesFollowTheLookTheStyleChainAndTheBandSize) {
  using R = ConditionalRowType;
  Table* table = AddTable(1, 4);
  TableStyle* parent = AddStyle(u"Heading rows");
  parent->ConditionalStyleProperties().GetStyleSafe(Region::FirstRow);
  TableStyle* style = AddStyle(u"Child", parent);
  UseStyle(table, style);
  TableProperties& own = table->GetTableProperties();
  own.SetTableLook(LookOf({Look::ApplyFirstRow}));
  own.SetTableStyleRowBandSize(1);
  // The first-row region comes from the parent.
  EXPECT_EQ(RowTypes(table),
            (std::vector<R>{R::FirstRow, R::OddRowBand, R::EvenRowBand, R::OddRowBand}));
  own.SetTableStyleRowBandSize(2);
  EXPECT_EQ(RowTypes(table),
            (std::vector<R>{R::FirstRow, R::OddRowBand, R::OddRowBand, R::EvenRowBand}));
  // A band size of 0 is accepted by the properties and counts as 1 here.
  own.SetTableStyleRowBandSize(0);
  EXPECT_EQ(RowTypes(table),
            (std::vector<R>{R::FirstRow, R::OddRowBand, R::EvenRowBand, R::OddRowBand}));
  own.SetTableLook(LookOf({Look::ApplyFirstRow, Look::DoNotApplyRowBanding}));
  EXPECT_EQ(RowTypes(table), (std::vector<R>{R::FirstRow, R::Normal, R::Normal, R::Normal}));

  // Without a first-row region row 0 is banded; a last row with a region is LastRow even
  // as row 0.
  Table* single = AddTable(2, 1);
  TableStyle* last = AddStyle(u"Totals");
  last->ConditionalStyleProperties().GetStyleSafe(Region::LastRow);
  UseStyle(single, last);
  single->GetTableProperties().SetTableLook(LookOf({Look::ApplyFirstRow}));
  EXPECT_EQ(RowTypes(single), std::vector<R>{R::OddRowBand});
  single->GetTableProperties().SetTableLook(LookOf({Look::ApplyLastRow}));
  EXPECT_EQ(RowTypes(single), std::vector<R>{R::LastRow});

  // Columns count positions in the row, not grid columns.
  Table* columns = AddTable(3, 1);
  TableStyle* firstColumn = AddStyle(u"Key column");
  firstColumn->ConditionalStyleProperties().GetStyleSafe(Region::FirstColumn);
  UseStyle(columns, firstColumn);
  columns->GetTableProperties().SetTableLook(LookOf({Look::ApplyFirstColumn}));
  columns->Rows().First()->Properties().SetGridBefore(2);
  ResetTypes(columns);
  EXPECT_EQ(columns->GetColumnTypeByIndex(0, 0), ConditionalColumnType::FirstColumn);
  EXPECT_EQ(columns->GetColumnTypeByIndex(0, 1), ConditionalColumnType::OddColumnBand);
  EXPECT_EQ(columns->GetColumnTypeByIndex(0, 2), ConditionalColumnType::EvenColumnBand);
  EXPECT_EQ(columns->Rows().First()->GridBefore(), 2);
}

TEST_F(EffectiveTableValues, BordersComeFromTheEdgeOrInsideSources) {
  Table* table = AddTable(3, 3);
  TableBorders& borders = table->GetTableProperties().Borders();
  borders.LeftBorder().SetWidth(11);
  borders.RightBorder().SetWidth(12);
  borders.TopBorder().SetWidth(13);
  borders.BottomBorder().SetWidth(14);
  borders.InsideVerticalBorder().SetWidth(21);
  borders.InsideHorizontalBorder().SetWidth(22);
  TableCell* middle = Cell(table, 1, 1);
  EXPECT_EQ(middle->GetActualLeftCellBorder().Width(), 21);
  EXPECT_EQ(middle->GetActualRightCellBorder().Width(), 21);
  EXPECT_EQ(middle->GetActualTopCellBorder().Width(), 22);
  EXPECT_EQ(middle->GetActualBottomCellBorder().Width(), 22);
  TableCell* first = Cell(table, 0, 0);
  EXPECT_EQ(first->GetActualLeftCellBorder().Width(), 11);
  EXPECT_EQ(first->GetActualTopCellBorder().Width(), 13);
  EXPECT_EQ(first->GetActualRightCellBorder().Width(), 21);
  EXPECT_EQ(Cell(table, 2, 2)->GetActualBottomCellBorder().Width(), 14);
  // The row exception and the cell's own border come first.
  table->Rows().Items(1)->TablePropertiesException().Borders().InsideVerticalBorder().SetWidth(31);
  EXPECT_EQ(middle->GetActualLeftCellBorder().Width(), 31);
  middle->Properties().Borders().LeftBorder().SetWidth(41);
  EXPECT_EQ(middle->GetActualLeftCellBorder().Width(), 41);

  // Spaced cells take the inside border even on the edge.
  table->GetTableProperties().CellSpacing().SetType(WidthUnitType::ModelUnits);
  table->GetTableProperties().CellSpacing().SetValue(20);
  EXPECT_EQ(first->GetActualLeftCellBorder().Width(), 21);
}

TEST_F(EffectiveTableValues, AStyleRegionsCellBorderCountsOnlyOnTheTableEdge) {
  Table* table = AddTable(3, 2);
  table->GetTableProperties().Borders().InsideVerticalBorder().SetWidth(21);
  TableStyle* style = AddStyle(u"Column lines");
  TableCellBorders& region = style->ConditionalStyleProperties()
                                 .GetStyleSafe(Region::FirstColumn)
                                 .GetTableCellProperties()
                                 .Borders();
  region.LeftBorder().SetWidth(51);
  region.RightBorder().SetWidth(52);
  UseStyle(table, style);
  table->GetTableProperties().SetTableLook(LookOf({Look::ApplyFirstColumn}));
  ResetTypes(table);
  TableCell* first = Cell(table, 1, 0);
  EXPECT_EQ(first->GetActualLeftCellBorder().Width(), 51);
  // Not the row's last cell: the region's right border is skipped.
  EXPECT_EQ(first->GetActualRightCellBorder().Width(), 21);
  // A cell style's border counts anywhere.
  auto* cellStyle = new TableCellStyle(&model, u"Boxed");
  const int32_t cellStyleIndex = model.TableCellStyles().Add(cellStyle);
  cellStyle->GetTableCellProperties().Borders().RightBorder().SetWidth(61);
  first->SetStyleIndex(cellStyleIndex);
  EXPECT_EQ(first->GetActualRightCellBorder().Width(), 61);
  EXPECT_EQ(first->GetMinCellWidth(),
            first->GetActualLeftMargin().Value() + first->GetActualRightMargin().Value() + 61 + 51);
}

TEST_F(EffectiveTableValues, NestedTablesAvoidDoubledOuterBorders) {
  // One host cell over "a", "b" and an empty paragraph; the nested table covers the first
  // two.
  model.AppendParagraphs(story, {u"a", u"b"});
  story->InsertParagraph(story->DocumentEndLogPosition());
  Table* outer = AddTableOver(1, 1, 0);
  TableCell* host = Cell(outer, 0, 0);
  host->SetEndParagraphIndex(2);
  Table* table = AddTableOver(1, 1, 0, host);
  TableCell* inner = Cell(table, 0, 0);
  inner->SetEndParagraphIndex(1);
  TableBorders& borders = table->GetTableProperties().Borders();
  borders.TopBorder().SetWidth(13);
  borders.TopBorder().SetStyle(BorderLineStyle::Single);
  borders.BottomBorder().SetWidth(14);
  EXPECT_EQ(inner->GetActualTopCellBorder().Width(), 13);
  EXPECT_EQ(inner->GetActualBottomCellBorder().Width(), 14);
  table->GetTableProperties().SetAvoidDoubleBorders(true);
  EXPECT_TRUE(inner->AvoidDoubleBorders());
  EXPECT_EQ(inner->GetActualTopCellBorder().Width(), 0);
  EXPECT_EQ(inner->GetActualTopCellBorder().Style(), BorderLineStyle::None);
  // Only the empty paragraph of the host follows: the bottom would be doubled too.
  EXPECT_EQ(inner->GetActualBottomCellBorder().Width(), 0);
  // With text of the host after the nested table the bottom border stays.
  inner->SetEndParagraphIndex(0);
  EXPECT_EQ(inner->GetActualBottomCellBorder().Width(), 14);
  host->SetEndParagraphIndex(1);
  inner->SetEndParagraphIndex(0);
  EXPECT_EQ(inner->GetActualBottomCellBorder().Width(), 14);  // "b" has text
}

TEST_F(EffectiveTableValues, CellMarginsFollowTheSevenStepChain) {
  Table* table = AddTable(2, 2);
  TableCell* cell = Cell(table, 1, 1);
  TableStyle* normal = model.TableStyles().GetItem(0);  // the table's style
  TableStyle* padded = AddStyle(u"Padded", normal);
  auto right = [&] { return &cell->GetActualRightMargin(); };
  // "Normal Table" sets the table margins: 108 on the right.
  EXPECT_EQ(right(), &normal->GetTableProperties().CellMargins().Right());
  EXPECT_EQ(right()->Value(), 108);
  UseStyle(table, padded);  // the chain's table margins still answer
  EXPECT_EQ(right(), &normal->GetTableProperties().CellMargins().Right());
  // Each higher-ranked source takes over.
  MarginUnitBase& own = table->GetTableProperties().CellMargins().Right();
  own.SetValue(201);
  EXPECT_EQ(right(), &own);
  TableProperties& exception = table->Rows().Items(1)->TablePropertiesException();
  exception.CellMargins().Right().SetValue(202);
  EXPECT_EQ(right(), &exception.CellMargins().Right());
  MarginUnitBase& styleCells = normal->GetTableCellProperties().CellMargins().Right();
  styleCells.SetValue(203);  // a parent's base cell margins, not a region's
  EXPECT_EQ(right(), &styleCells);
  auto* base = new TableCellStyle(&model, u"Base cell");
  auto* cellStyle = new TableCellStyle(&model, u"Cell", base);
  cell->SetStyleIndex(model.TableCellStyles().Add(cellStyle));
  base->GetTableCellProperties().CellMargins().Right().SetValue(204);
  cell->Properties().CellMargins().Left().SetValue(5);  // only the left margin is own
  EXPECT_EQ(right(), &base->GetTableCellProperties().CellMargins().Right());
  EXPECT_EQ(cell->GetActualLeftMargin().Value(), 5);
  cell->Properties().CellMargins().Right().SetValue(205);
  EXPECT_EQ(right(), &cell->Properties().CellMargins().Right());
  // The row's view of the margins: the exception, else the table.
  EXPECT_EQ(&table->Rows().Items(1)->GetRightCellMarginConsiderExceptions(),
            &exception.CellMargins().Right());
  EXPECT_EQ(&table->Rows().Items(0)->GetRightCellMarginConsiderExceptions(), &own);
}

TEST_F(EffectiveTableValues, RowSpacingAndWidthsResolveByTheirRules) {
  Table* table = AddTable(1, 2);
  TableRow* row = table->Rows().Items(1);
  TableStyle* style = AddStyle(u"Spaced rows");
  style->GetTableRowProperties().CellSpacing().SetType(WidthUnitType::ModelUnits);
  style->GetTableRowProperties().CellSpacing().SetValue(40);
  UseStyle(table, style);
  // The table's spacing is the default's own object: the style's row spacing applies.
  EXPECT_EQ(&row->GetCellSpacing(), &style->GetTableRowProperties().CellSpacing());
  table->GetTableProperties().CellSpacing().SetValue(0);  // set, though equal in value
  EXPECT_EQ(&row->GetCellSpacing(), &table->GetTableProperties().CellSpacing());
  row->Properties().CellSpacing().SetValue(7);
  EXPECT_EQ(row->GetCellSpacing().Value(), 7);

  // Alignment: own row, then the exception, then the table.
  table->GetTableProperties().SetTableAlignment(RichTextTableRowAlignment::Center);
  EXPECT_EQ(row->TableRowAlignment(), RichTextTableRowAlignment::Center);
  row->TablePropertiesException().SetTableAlignment(RichTextTableRowAlignment::Right);
  EXPECT_EQ(row->TableRowAlignment(), RichTextTableRowAlignment::Right);

  table->GetTableProperties().PreferredWidth().SetType(WidthUnitType::ModelUnits);
  table->GetTableProperties().PreferredWidth().SetValue(0);
  EXPECT_EQ(table->GetActualPreferredWidth().Type(), WidthUnitType::Nil);
  table->GetTableProperties().PreferredWidth().SetValue(3000);
  EXPECT_EQ(table->GetActualPreferredWidth().Type(), WidthUnitType::ModelUnits);

  // Colours: solid shading shows the foreground; an empty colour falls back to the
  // table's own background.
  TableCell* cell = Cell(table, 0, 0);
  table->GetTableProperties().SetBackgroundColor(0xFF112233);
  EXPECT_EQ(cell->GetActualBackgroundColor(), 0xFF112233u);
  cell->SetBackgroundColor(0xFF445566);
  EXPECT_EQ(cell->GetActualBackgroundColor(), 0xFF445566u);
  cell->Properties().SetForegroundColor(0xFF778899);
  cell->Properties().SetShading(ShadingPattern::Solid);
  EXPECT_EQ(cell->GetActualBackgroundColor(), 0xFF778899u);
}

TEST_F(EffectiveTableValues, DeletedStylesSendTablesAndCellsBackToTheDefault) {
  Table* table = AddTable(2, 1);
  TableStyle* style = AddStyle(u"Temporary");
  UseStyle(table, style);
  auto* cellStyle = new TableCellStyle(&model, u"Temporary cell");
  const int32_t cellStyleIndex = model.TableCellStyles().Add(cellStyle);
  Cell(table, 0, 1)->SetStyleIndex(cellStyleIndex);
  model.TableStyles().Delete(style);
  model.TableCellStyles().Delete(cellStyle);
  EXPECT_EQ(table->StyleIndex(), 0);
  EXPECT_EQ(Cell(table, 0, 1)->StyleIndex(), 0);
  // A table that still names a deleted style raises on lookup.
  table->SetTableStyleIndexCore(model.TableStyles().IndexOf(style));
  EXPECT_THROW(Cell(table, 0, 0)->GetActualLeftCellBorder(), RichTextException);
  model.Undo();
  model.Undo();
  EXPECT_EQ(Cell(table, 0, 1)->StyleIndex(), cellStyleIndex);
}

TEST_F(EffectiveTableValues, StyleChangesResetCachedTypesAndReachTheWholeDocument) {
  Table* table = AddTable(1, 2);
  TableRow* row = table->Rows().First();
  table->GetRowTypeByIndex(0);
  ASSERT_NE(row->ConditionalType(), ConditionalRowType::Unknown);
  TableStyle* style = AddStyle(u"Later regions");
  style->ConditionalStyleProperties().AddStyle(
      std::make_unique<TableConditionalStyle>(style, Region::FirstRow));
  EXPECT_EQ(row->ConditionalType(), ConditionalRowType::Unknown);
  table->GetRowTypeByIndex(0);
  AddStyle(u"Copied")->CopyProperties(*style);
  EXPECT_EQ(row->ConditionalType(), ConditionalRowType::Unknown);

  // A region made the plain way (as readers and copies do) still lays out everything.
  model.lastRange = {-1, -1};
  style->ConditionalStyleProperties()
      .GetStyleSafe(Region::LastRow)
      .GetTableCellProperties()
      .SetNoWrap(true);
  EXPECT_EQ(model.lastRange.first, 0);
  EXPECT_GE(model.lastRange.second, story->Runs().Count() - 1);
}

}  // namespace
}  // namespace qv::wp
