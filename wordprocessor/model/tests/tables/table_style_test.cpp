// Table styles: the region walk along the style chain, the border translation for inner
// cells, merged lookups, region presence and band sizes.
#include <gtest/gtest.h>

#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Region = ConditionalTableStyleFormattingType;
using Row = ConditionalRowType;
using Column = ConditionalColumnType;
// The mask names the one value a lookup asks about. Properties that exist but do not set that
// value are passed over.
constexpr int32_t kShading = TableCellPropertiesOptions::MaskUseShading;

// The helpers return live objects of the document. Tests compare their addresses to see exactly
// which style or region answered a lookup.
class TableStyleLookups : public ::testing::Test {
 protected:
  // A style added to the document, with its parent.
  TableStyle* NewStyle(const char16_t* name, TableStyle* parent = nullptr) {
    auto* style = new TableStyle(&model, name, parent);
    model.TableStyles().Add(style);
    return style;
  }
  // GetStyleSafe creates the region when the style does not have it yet, so calling this helper
  // alone is enough to give a style a region. Presence tests rely on that and must not name a
  // region they expect to be missing.
  TableConditionalStyle& RegionOf(TableStyle* style, Region region) {
    return style->ConditionalStyleProperties().GetStyleSafe(region);
  }
  TableCellProperties& CellOf(TableStyle* style, Region region) {
    return RegionOf(style, region).GetTableCellProperties();
  }
  test::FullModel model;
};

TEST_F(TableStyleLookups, MaskedLookupsTakeRegionsOfTheWholeChainBeforeOwnProperties) {
  TableStyle* parent = NewStyle(u"Parent");
  TableStyle* style = NewStyle(u"Child", parent);
  CellOf(style, Region::TopLeftCell).SetShading(ShadingPattern::Pct10);
  CellOf(style, Region::FirstRow).SetShading(ShadingPattern::Pct20);
  CellOf(style, Region::FirstColumn).SetNoWrap(true);  // exists, sets no shading
  // This is the fallback for the last two cases: the first-column region exists but sets no
  // shading, and no band region exists at all.
  style->GetTableCellProperties().SetShading(ShadingPattern::Solid);

  // The expected values are addresses. Two property objects with equal shading would still be told
  // apart.
  struct Case {
    Row row;
    Column column;
    TableCellProperties* expected;
  } cases[] = {
      {Row::FirstRow, Column::FirstColumn, &CellOf(style, Region::TopLeftCell)},
      {Row::FirstRow, Column::Normal, &CellOf(style, Region::FirstRow)},
      // The corner is asked only for a first or last row and column together.
      {Row::Normal, Column::FirstColumn, &style->GetTableCellProperties()},
      {Row::OddRowBand, Column::EvenColumnBand, &style->GetTableCellProperties()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(style->GetTableCellProperties(kShading, c.row, c.column), c.expected);

  // A parent's last-row region outranks the style's own column and whole-table regions
  // and its own properties.
  CellOf(parent, Region::LastRow).SetShading(ShadingPattern::Pct50);
  CellOf(style, Region::LastColumn).SetShading(ShadingPattern::Pct30);
  // This also creates the style's whole-table region, whose cell properties are the style's own
  // and so carry the solid shading.
  RegionOf(style, Region::WholeTable).GetTableRowProperties().SetCantSplit(true);
  // Each region is looked for along the whole chain before the next, more general one is tried. If
  // the walk finished with the child first, its whole-table region would answer with solid shading
  // before the parent's last row was reached.
  EXPECT_EQ(style->GetTableCellProperties(kShading, Row::LastRow, Column::Normal),
            &CellOf(parent, Region::LastRow));
  EXPECT_EQ(style->GetTableCellProperties(kShading, Row::Normal, Column::LastColumn),
            &CellOf(style, Region::LastColumn));
  // Nothing anywhere: null, the table then falls back to the document defaults.
  EXPECT_EQ(style->GetTableCellProperties(TableCellPropertiesOptions::MaskUseFitText, Row::Normal,
                                          Column::Normal),
            nullptr);
  // Rows and character values follow the same order.
  EXPECT_EQ(
      style->GetTableRowProperties(TableRowPropertiesOptions::MaskUseCantSplit, Row::FirstRow),
      &RegionOf(style, Region::WholeTable).GetTableRowProperties());
  // Bold is set only here. The child's first-row region exists but leaves it open, so the lookup
  // runs through the regions and the child's own values up to the parent's.
  parent->GetCharacterProperties().SetFontBold(true);
  RegionOf(parent, Region::FirstRow).GetCharacterProperties().SetFontItalic(true);
  EXPECT_EQ(style->GetCharacterProperties(RichTextUsedCharacterFormattingOption::UseFontBold,
                                          Row::FirstRow, Column::Normal),
            &parent->GetCharacterProperties());
  EXPECT_EQ(style->GetCharacterProperties(RichTextUsedCharacterFormattingOption::UseFontItalic,
                                          Row::FirstRow, Column::Normal),
            &RegionOf(parent, Region::FirstRow).GetCharacterProperties());
}

TEST_F(TableStyleLookups, InnerCellsAskForTheInsideBorderExceptInCorners) {
  constexpr int32_t kLeft = TablePropertiesOptions::MaskUseLeftBorder;
  constexpr int32_t kTop = TablePropertiesOptions::MaskUseTopBorder;
  TableStyle* style = NewStyle(u"Borders");
  // Only the inside vertical border is set, so a lookup for the left border can succeed only if it
  // is translated to the inside one.
  style->GetTableProperties().Borders().InsideVerticalBorder().SetWidth(7);
  // The lookup reports through this flag which border to read from the result: true means the
  // inside border, false the border that was asked for. It starts false so that the first check
  // proves it was written.
  bool inside = false;
  EXPECT_EQ(style->GetTableProperties(kLeft, Row::Normal, inside, false, Column::Normal),
            &style->GetTableProperties());
  EXPECT_TRUE(inside);
  // The edge cell asks for the left border itself, which nothing sets.
  EXPECT_EQ(style->GetTableProperties(kLeft, Row::Normal, inside, true, Column::Normal), nullptr);

  TableProperties& corner = RegionOf(style, Region::TopLeftCell).GetTableProperties();
  // For a corner cell the region's real left border is asked, even though the cell is not marked
  // as an edge cell. Its width 3 is found before the style's own inside border of width 7.
  corner.Borders().LeftBorder().SetWidth(3);
  EXPECT_EQ(style->GetTableProperties(kLeft, Row::FirstRow, inside, false, Column::FirstColumn),
            &corner);
  EXPECT_FALSE(inside);
  // A first-row region is asked for the top border itself, also for an inner cell.
  TableProperties& firstRow = RegionOf(style, Region::FirstRow).GetTableProperties();
  firstRow.Borders().TopBorder().SetWidth(4);
  EXPECT_EQ(style->GetTableProperties(kTop, Row::FirstRow, inside, false, Column::Normal),
            &firstRow);
  EXPECT_FALSE(inside);
  // The whole-table region has no table properties of its own to answer with.
  EXPECT_EQ(RegionOf(style, Region::WholeTable).GetTableProperties(kLeft), nullptr);
}

TEST_F(TableStyleLookups, MergedCellPropertiesPutOwnValuesBeforeRegions) {
  TableStyle* parent = NewStyle(u"Base");
  TableStyle* style = NewStyle(u"Merged", parent);
  // Solid here and 20 percent in the first-row region set the same value on purpose. This merge
  // starts with the style's own values, so solid wins, while the masked lookup further down asks
  // the regions first and returns the first-row object for the same cell.
  style->GetTableCellProperties().SetShading(ShadingPattern::Solid);
  CellOf(style, Region::FirstRow).SetShading(ShadingPattern::Pct20);
  CellOf(style, Region::FirstRow).SetNoWrap(true);
  // Neither the child nor its regions set fit-text, so this value shows that the merge goes on to
  // the parent.
  parent->GetTableCellProperties().SetFitText(true);
  std::unique_ptr<MergedTableCellProperties> merged =
      style->GetMergedTableCellProperties(Row::FirstRow, Column::Normal);
  EXPECT_EQ(merged->Info().GeneralSettings.Shading(), ShadingPattern::Solid);
  EXPECT_TRUE(merged->Info().GeneralSettings.NoWrap());
  EXPECT_TRUE(merged->Info().GeneralSettings.FitText());
  EXPECT_EQ(style->GetTableCellProperties(kShading, Row::FirstRow, Column::Normal),
            &CellOf(style, Region::FirstRow));

  // Character merges take the regions before the style's own values, level by level.
  style->GetCharacterProperties().SetDoubleFontSize(30);
  RegionOf(style, Region::FirstRow).GetCharacterProperties().SetDoubleFontSize(40);
  parent->GetCharacterProperties().SetFontName(u"Cambria");
  std::unique_ptr<MergedCharacterProperties> characters =
      style->GetMergedCharacterProperties(Row::FirstRow, Column::Normal);
  EXPECT_EQ(characters->Info().DoubleFontSize(), 40);
  EXPECT_EQ(characters->Info().FontName(), u"Cambria");
  EXPECT_EQ(
      style->GetMergedCharacterProperties(Row::Normal, Column::Normal)->Info().DoubleFontSize(),
      30);
  // One region: the nearest style with that region.
  CellOf(parent, Region::FirstRow).SetFitText(false);
  // The child's first row gives the 20 percent shading, and fit-text reaches the result from the
  // parent because the child never sets it. The option only says that a value is set, so it is
  // true although the region's value is false.
  std::unique_ptr<MergedTableCellProperties> region =
      style->GetMergedTableCellProperties(Region::FirstRow);
  EXPECT_EQ(region->Info().GeneralSettings.Shading(), ShadingPattern::Pct20);
  EXPECT_TRUE(region->Options().UseFitText());
  // No style on the chain has a last-row region, so the result is empty. It does not fall back to
  // the solid shading among the style's own values.
  EXPECT_EQ(style->GetMergedTableCellProperties(Region::LastRow)->Options().Value(), 0);
  // With the defaults every value is set.
  EXPECT_EQ(style->GetMergedWithDefaultTableCellProperties()->Options().Value() & 0x3FFBFF,
            0x3FFBFF);
}

TEST_F(TableStyleLookups, TheWholeTableRegionSharesTheStylesOwnFormatting) {
  TableStyle* style = NewStyle(u"Whole");
  TableConditionalStyle& whole = RegionOf(style, Region::WholeTable);
  // These are comparisons of addresses: the region hands out the style's own objects, so a write
  // through either side is seen by both.
  EXPECT_EQ(&whole.GetTableProperties(), &style->GetTableProperties());
  EXPECT_EQ(&whole.GetTableCellProperties(), &style->GetTableCellProperties());
  EXPECT_EQ(&whole.GetParagraphProperties(), &style->GetParagraphProperties());
  EXPECT_EQ(&whole.GetCharacterProperties(), &style->GetCharacterProperties());
  // Row properties are the exception. The region keeps a separate object, which is why a row
  // lookup can return the region's properties instead of the style's.
  EXPECT_NE(&whole.GetTableRowProperties(), &style->GetTableRowProperties());
  whole.GetCharacterProperties().SetFontBold(true);
  EXPECT_TRUE(style->GetCharacterProperties().UseFontBold());
}

TEST_F(TableStyleLookups, RegionPresenceLooksAtTheNearestStyleWithRegions) {
  TableStyle* parent = NewStyle(u"AllRegions");
  // The loop turns every number below kRegionCount into a region, so it needs the enum values to
  // run from 0 without gaps.
  for (int32_t i = 0; i < TableConditionalStyleProperties::kRegionCount; ++i)
    RegionOf(parent, static_cast<Region>(i));
  TableStyle* style = NewStyle(u"NoRegions", parent);
  // The mask is built from the style's own regions only and stays 0, while HasRowStyle passes the
  // question on to the parent when the style has no regions.
  EXPECT_EQ(style->GetConditionalPropertiesMask(Row::FirstRow, Column::FirstColumn), 0);
  EXPECT_TRUE(style->HasRowStyle(Row::FirstRow));  // asked of the parent
  EXPECT_FALSE(style->HasConditionalStyleProperties());

  TableStyle* corner = NewStyle(u"Corner", parent);
  // A single region is enough to stop the walk at this style. The top-right corner counts for both
  // the first row and the last column; the last row and first column are reported missing although
  // the parent has them.
  RegionOf(corner, Region::TopRightCell);
  EXPECT_TRUE(corner->HasRowStyle(Row::FirstRow));
  EXPECT_FALSE(corner->HasRowStyle(Row::LastRow));  // the parent's regions are not asked
  EXPECT_TRUE(corner->HasColumnStyle(Column::LastColumn));
  EXPECT_FALSE(corner->HasColumnStyle(Column::FirstColumn));

  TableStyle* four = NewStyle(u"Four");
  for (Region r : {Region::TopLeftCell, Region::FirstRow, Region::FirstColumn, Region::WholeTable})
    RegionOf(four, r);
  // Each of the four regions adds one bit: 4096 + 2048 + 512 + 4 = 6660. An ordinary cell matches
  // only the whole-table region, which leaves 4096.
  EXPECT_EQ(four->GetConditionalPropertiesMask(Row::FirstRow, Column::FirstColumn), 6660);
  EXPECT_EQ(four->GetConditionalPropertiesMask(Row::Normal, Column::Normal), 4096);
}

TEST_F(TableStyleLookups, AddingABandRegionGivesTheStyleABandSizeOnce) {
  TableStyle* style = NewStyle(u"Bands");
  TableProperties& table = style->GetTableProperties();
  ASSERT_FALSE(table.UseTableStyleRowBandSize());
  // Adding a band region sets the band size to 1 if the style has none, and only for its own
  // direction, so the column band size stays unset.
  style->ConditionalStyleProperties().AddStyle(
      std::make_unique<TableConditionalStyle>(style, Region::OddRowBanding));
  EXPECT_TRUE(table.UseTableStyleRowBandSize());
  EXPECT_EQ(table.TableStyleRowBandSize(), 1);
  EXPECT_FALSE(table.UseTableStyleColBandSize());
  // The size is changed to 2 before the second row band is added. If adding a region always wrote
  // 1, this choice would be lost.
  table.SetTableStyleRowBandSize(2);
  style->ConditionalStyleProperties().AddStyle(
      std::make_unique<TableConditionalStyle>(style, Region::EvenRowBanding));
  EXPECT_EQ(table.TableStyleRowBandSize(), 2);
  EXPECT_TRUE(style->HasRowBandingStyleProperties());
  EXPECT_FALSE(style->HasColumnBandingStyleProperties());
  style->ConditionalStyleProperties().AddStyle(
      std::make_unique<TableConditionalStyle>(style, Region::OddColumnBanding));
  EXPECT_EQ(table.TableStyleColBandSize(), 1);
}

TEST_F(TableStyleLookups, DeletedStylesRaiseAndChainsStayBounded) {
  TableStyle* parent = NewStyle(u"Gone");
  TableStyle* child = NewStyle(u"Stays", parent);
  // The value exists only on the parent, so finding it on the child after the deletion shows that
  // it was merged in.
  parent->GetTableCellProperties().SetNoWrap(true);
  model.TableStyles().Delete(parent);
  EXPECT_TRUE(parent->Deleted());
  // The child is linked to the deleted style's own parent, which is null here.
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_TRUE(child->GetTableCellProperties().UseNoWrap());  // merged in before re-parenting
  EXPECT_THROW(parent->GetMergedTableCellProperties(), RichTextException);
  EXPECT_THROW(parent->GetTableCellProperties(kShading, Row::Normal, Column::Normal),
               RichTextException);
  EXPECT_THROW(parent->GetMergedWithDefaultTableProperties(), RichTextException);
  // The lookup for a single region does not check for deletion, unlike the lookups above.
  EXPECT_NO_THROW(parent->GetMergedTableCellProperties(Region::FirstRow));

  // A cycle built by direct assignment ends at the depth bound instead of looping.
  TableStyle* a = NewStyle(u"A");
  TableStyle* b = NewStyle(u"B", a);
  // SetParentStyleCore links the styles without looking for cycles, so b leads to a and a back to
  // b. The lookups below must still end, with null, false or an empty merge, as neither style sets
  // anything.
  a->SetParentStyleCore(b);
  EXPECT_EQ(b->GetTableCellProperties(kShading, Row::Normal, Column::Normal), nullptr);
  EXPECT_FALSE(b->HasRowStyle(Row::FirstRow));
  EXPECT_EQ(b->GetMergedTableProperties()->Options().Value(), 0);
  // The cycle is taken apart again so that the document is torn down with ordinary chains.
  a->SetParentStyleCore(nullptr);
}

}  // namespace
}  // namespace qv::wp
