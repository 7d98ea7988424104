// The table and cell style collections with their built-ins, cell styles, and copying
// styles into another document.
#include <gtest/gtest.h>

#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Region = ConditionalTableStyleFormattingType;

// Each test gets a new fixture and with it a new document. Both accessors go through that same
// model, which the tests also pass to the style constructors, so styles and collections belong to
// one document.
class TableStyleCollections : public ::testing::Test {
 protected:
  TableStyleCollection& tables() { return model.TableStyles(); }
  TableCellStyleCollection& cells() { return model.TableCellStyles(); }
  test::FullModel model;
};

TEST_F(TableStyleCollections, ANewDocumentHasTheBuiltInStyles) {
  ASSERT_EQ(tables().Count(), 2);
  TableStyle* normal = tables().GetItem(0);
  TableStyle* simple = tables().GetItem(1);
  EXPECT_EQ(normal->StyleName(), u"Normal Table");
  EXPECT_EQ(normal->Parent(), nullptr);
  EXPECT_EQ(normal->GetStyleCategory(), StyleType::TableStyle);
  EXPECT_EQ(normal->GetTableProperties().UseValue(), 15);
  EXPECT_EQ(normal->GetTableProperties().CellMargins().Left().Value(), 108);
  EXPECT_EQ(normal->GetTableProperties().CellMargins().Left().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(normal->GetTableProperties().CellMargins().Top().Type(), WidthUnitType::ModelUnits);
  EXPECT_EQ(simple->StyleName(), u"Table Simple 1");
  EXPECT_EQ(simple->Parent(), normal);
  EXPECT_EQ(simple->GetTableProperties().UseValue(), 516111);
  // All four margins are marked as set, though only left and right carry values.
  EXPECT_EQ(simple->GetTableProperties().CellMargins().Right().Value(), 108);
  EXPECT_EQ(simple->GetTableProperties().CellMargins().Top().Type(), WidthUnitType::Nil);
  EXPECT_EQ(simple->GetTableProperties().Borders().InsideVerticalBorder().Style(),
            BorderLineStyle::Single);
  EXPECT_EQ(simple->GetTableProperties().Borders().TopBorder().Width(), 10);

  ASSERT_EQ(cells().Count(), 2);
  EXPECT_EQ(cells().GetItem(0)->StyleName(), u"Normal Table Cell");
  EXPECT_EQ(cells().GetItem(0)->GetTableCellProperties().UseValue(), 0);
  TableCellStyle* cellSimple = cells().GetItem(1);
  EXPECT_EQ(cellSimple->StyleName(), u"Table Cell Simple 1");
  EXPECT_EQ(cellSimple->Parent(), cells().GetItem(0));
  EXPECT_EQ(cellSimple->GetStyleCategory(), StyleType::TableCellStyle);
  EXPECT_EQ(cellSimple->GetTableCellProperties().UseValue(), 258288);
  EXPECT_EQ(cellSimple->GetTableCellProperties().Borders().BottomBorder().Width(), 10);
  // Setting up the built-in styles leaves the history empty, so a new document starts with no step
  // that undo could take back.
  EXPECT_EQ(model.History()->Count(), 0);

  // The result is an index into the table style collection, 1 here for the second built-in, and -1
  // once that style has been deleted.
  EXPECT_EQ(tables().GetTableSimpleStyle(), 1);
  tables().Delete(simple);
  EXPECT_EQ(tables().GetTableSimpleStyle(), -1);
}

TEST_F(TableStyleCollections, CellStylesWalkTheirOwnChain) {
  // Only cell is handed to Add; base comes in as its parent. The chain is cell, then base, then
  // the default cell style.
  auto* base = new TableCellStyle(&model, u"Base", cells().GetDefaultItem());
  auto* cell = new TableCellStyle(&model, u"Cell", base);
  cells().Add(cell);
  // The values are spread over two levels, no-wrap and bold on base and shading on cell, so each
  // result below shows which level it came from.
  base->GetTableCellProperties().SetNoWrap(true);
  base->GetCharacterProperties().SetFontBold(true);
  cell->GetTableCellProperties().SetShading(ShadingPattern::Pct25);
  // A masked lookup returns the properties object that sets the asked value, not a merged copy.
  // cell leaves no-wrap unset, so the address is that of its parent's object, and the next lookup
  // gives null because no style on the chain sets fit-text.
  EXPECT_EQ(cell->GetTableCellProperties(TableCellPropertiesOptions::MaskUseNoWrap),
            &base->GetTableCellProperties());
  EXPECT_EQ(cell->GetTableCellProperties(TableCellPropertiesOptions::MaskUseFitText), nullptr);
  // The merge collects from the whole chain: no-wrap comes from base and the 25 percent shading
  // from cell itself.
  std::unique_ptr<MergedTableCellProperties> merged = cell->GetMergedTableCellProperties();
  EXPECT_TRUE(merged->Info().GeneralSettings.NoWrap());
  EXPECT_EQ(merged->Info().GeneralSettings.Shading(), ShadingPattern::Pct25);
  EXPECT_TRUE(
      cell->GetMergedCharacterProperties(ConditionalRowType::Normal, ConditionalColumnType::Normal)
          ->Info()
          .FontBold());
  // The defaults come after the own values only (the parent is not merged there).
  EXPECT_FALSE(cell->GetMergedWithDefaultCharacterProperties(ConditionalRowType::Normal,
                                                             ConditionalColumnType::Normal)
                   ->Info()
                   .FontBold());

  // Deleting a style in the middle of a chain first merges its values into the child and then
  // links the child to the deleted style's parent. cell therefore keeps no-wrap and bold, now as
  // its own values.
  cells().Delete(base);
  EXPECT_EQ(cell->Parent(), cells().GetItem(0));
  EXPECT_TRUE(cell->GetTableCellProperties().NoWrap());
  EXPECT_TRUE(cell->GetCharacterProperties().FontBold());
  // The deleted object can still be reached through the old pointer, but its merged and masked
  // lookups throw instead of answering from a style that has left the document.
  EXPECT_THROW(base->GetMergedTableCellProperties(), RichTextException);
  EXPECT_THROW(base->GetTableCellProperties(TableCellPropertiesOptions::MaskUseNoWrap),
               RichTextException);
}

TEST_F(TableStyleCollections, CopyingMatchesByNameOrCopiesTheChain) {
  test::FullModel target;
  // Copy returns an index in the target's collection. The target already has a style with this
  // name at index 1, so nothing is added and the count stays 2.
  EXPECT_EQ(tables().GetItem(1)->Copy(&target), 1);  // the target's own built-in
  EXPECT_EQ(target.TableStyles().Count(), 2);

  // The parent is a built-in that the target can match by name, so copying this chain adds one
  // style and not two.
  auto* grid = new TableStyle(&model, u"Grid", tables().GetItem(1));
  tables().Add(grid);
  // Table, row and region formatting each get a value, so a kind of property left out of the copy
  // would show up below.
  grid->GetTableProperties().SetTableStyleRowBandSize(3);
  grid->GetTableRowProperties().SetCantSplit(true);
  grid->ConditionalStyleProperties()
      .GetStyleSafe(Region::FirstRow)
      .GetTableCellProperties()
      .SetShading(ShadingPattern::Solid);
  grid->ConditionalStyleProperties()
      .GetStyleSafe(Region::FirstRow)
      .GetCharacterProperties()
      .SetFontBold(true);
  // The source's default font reaches the copy as its own value in the target.
  model.DefaultCharacterProperties().SetFontName(u"Source Font");
  // The two documents need different default fonts, otherwise the font check on the copy could not
  // tell a carried-over value from the target's default.
  target.DefaultCharacterProperties().SetFontName(u"Target Font");

  const int32_t index = grid->Copy(&target);
  ASSERT_EQ(index, 2);
  TableStyle* copy = target.TableStyles().GetItem(index);
  EXPECT_EQ(copy->StyleName(), u"Grid");
  // The parent must be the target's own style object. A pointer back to the source's parent would
  // tie the two documents together.
  EXPECT_EQ(copy->Parent(), target.TableStyles().GetItem(1));
  EXPECT_EQ(copy->GetTableProperties().TableStyleRowBandSize(), 3);
  EXPECT_TRUE(copy->GetTableRowProperties().CantSplit());
  TableConditionalStyle* firstRow = copy->ConditionalStyleProperties().GetItem(Region::FirstRow);
  ASSERT_NE(firstRow, nullptr);
  EXPECT_EQ(firstRow->GetTableCellProperties().Shading(), ShadingPattern::Solid);
  EXPECT_TRUE(firstRow->GetCharacterProperties().FontBold());
  // Regions that the source style lacks are not created in the copy.
  EXPECT_FALSE(copy->ConditionalStyleProperties().ContainsStyle(Region::LastRow));
  EXPECT_TRUE(copy->GetCharacterProperties().UseFontName());
  EXPECT_EQ(copy->GetCharacterProperties().FontName(), u"Source Font");
  // A second copy reuses the style of that name.
  EXPECT_EQ(grid->Copy(&target), index);
  EXPECT_EQ(target.TableStyles().Count(), 3);

  // Cell styles follow the same scheme in their own collection: the parent is matched by name, the
  // new style is added, and the source's default font becomes a value of the copy.
  auto* shade = new TableCellStyle(&model, u"Shade", cells().GetItem(1));
  cells().Add(shade);
  shade->GetTableCellProperties().SetBackgroundColor(0xFF00FF00);
  const int32_t cellIndex = shade->Copy(&target);
  TableCellStyle* cellCopy = target.TableCellStyles().GetItem(cellIndex);
  EXPECT_EQ(cellCopy->StyleName(), u"Shade");
  EXPECT_EQ(cellCopy->Parent(), target.TableCellStyles().GetItem(1));
  EXPECT_EQ(cellCopy->GetTableCellProperties().BackgroundColor(), 0xFF00FF00u);
  EXPECT_EQ(cellCopy->GetCharacterProperties().FontName(), u"Source Font");
}

}  // namespace
}  // namespace qv::wp
