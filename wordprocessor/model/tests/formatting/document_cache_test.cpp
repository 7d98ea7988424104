// The full model's cache set: one default item in every info cache, the formatting that
// each floating-object, shape and text box cache appends, and the table kinds' defaults,
// masks and lookups.
#include <gtest/gtest.h>

#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

TEST(DocumentCacheTest, NewSetHoldsEveryKindWithItsDefaults) {
  test::FullModel model;
  DocumentCache& c = model.Cache();
  // Kinds that hold just their default item. The position in this list is what a failure prints,
  // so a new cache is best added at the end.
  const int32_t counts[] = {
      c.GetMarginsInfoCache().Count(),
      c.GetColumnsInfoCache().Count(),
      c.GetPageInfoCache().Count(),
      c.GetGeneralSectionInfoCache().Count(),
      c.GetPageNumberingInfoCache().Count(),
      c.GetLineNumberingInfoCache().Count(),
      c.GetListLevelInfoCache().Count(),
      c.GetTableGeneralSettingsInfoCache().Count(),
      c.GetTableFloatingPositionInfoCache().Count(),
      c.GetTableCellGeneralSettingsInfoCache().Count(),
      c.GetTableRowGeneralSettingsInfoCache().Count(),
      c.GetRangePermissionInfoCache().Count(),
      c.GetDocumentProtectionInfoCache().Count(),
      c.GetFloatingObjectInfoCache().Count(),
      c.GetFloatingObjectFormattingCache().Count(),
      c.GetShapeInfoCache().Count(),
      c.GetShapeFormattingCache().Count(),
      c.GetTextBoxInfoCache().Count(),
      c.GetTextBoxFormattingCache().Count(),
  };
  for (size_t i = 0; i < std::size(counts); ++i) EXPECT_EQ(counts[i], 1) << i;
  // The frame caches hold a new info at 0 and the readers' default at 1.
  EXPECT_EQ(c.GetParagraphFrameFormattingInfoCache().Count(), 2);
  EXPECT_EQ(c.GetMergedParagraphFrameFormattingInfoCache().Count(), 2);
  // The notes' cache holds the default footnote at 0 and the default endnote at 1; the
  // three masks hold nothing set at 0 and everything set at 1.
  EXPECT_EQ(c.GetFootNoteInfoCache().Count(), 2);
  // The built-in table styles add their masks after those two.
  EXPECT_EQ(c.GetTablePropertiesOptionsCache().Count(), 4);
  EXPECT_EQ(c.GetTablePropertiesOptionsCache().GetItem(3).Value(), 516111);
  EXPECT_EQ(c.GetTableCellPropertiesOptionsCache().Count(), 3);
  EXPECT_EQ(c.GetTableCellPropertiesOptionsCache().GetItem(2).Value(), 258288);
  EXPECT_EQ(c.GetTableRowPropertiesOptionsCache().Count(), 2);
  EXPECT_EQ(c.GetTablePropertiesOptionsCache().GetItem(0).Value(), 0);
  // The full table mask has 31 bits set, the cell and row masks only 27, so the full masks are not
  // interchangeable.
  EXPECT_EQ(c.GetTablePropertiesOptionsCache().GetItem(1).Value(), 0x7FFFFFFF);
  EXPECT_EQ(c.GetTableCellPropertiesOptionsCache().GetItem(1).Value(), 0x07FFFFFF);
  EXPECT_EQ(c.GetTableRowPropertiesOptionsCache().GetItem(1).Value(), 0x07FFFFFF);

  const ShapeFormatting& shape = c.GetShapeFormattingCache().GetItem(0);
  EXPECT_EQ(shape.Options().Val, 0);
  EXPECT_TRUE(shape.Info()->Equals(ShapeInfo()));
  // The formatting item points back to the model that owns the cache, not to a shared or empty
  // one.
  EXPECT_EQ(shape.DocumentModel(), &model);

  // Clearing the document makes a new set with the same defaults.
  c.GetShapeInfoCache().GetItemIndex([] {
    // The rotation makes this info differ from the default, so the lookup adds it as a second
    // item. That gives the clearing below something to drop.
    ShapeInfo info;
    info.SetRotation(5400000);
    return info;
  }());
  EXPECT_EQ(c.GetShapeInfoCache().Count(), 2);
  model.ClearDocument();
  // Asks the model for its cache again, because c still refers to the set from before the
  // clearing.
  EXPECT_EQ(model.Cache().GetShapeInfoCache().Count(), 1);
  EXPECT_EQ(model.Cache().GetTableRowPropertiesOptionsCache().Count(), 2);
}

// A default-constructed info is not the document default. Code that needs the default has to start
// from the cache's item 0; a new info would, for example, anchor a floating table to the margin
// instead of the page.
TEST(DocumentCacheTest, TableDefaultsDifferFromNewInfos) {
  test::FullModel model;
  DocumentCache& c = model.Cache();
  const TableGeneralSettingsInfo& table = c.GetTableGeneralSettingsInfoCache().DefaultItem();
  EXPECT_EQ(table.TableStyleColBandSize(), 1);
  EXPECT_EQ(table.TableStyleRowBandSize(), 1);
  EXPECT_TRUE(table.IsTableOverlap());
  EXPECT_FALSE(table.AvoidDoubleBorders());
  EXPECT_EQ(table.TableLayout(), RichTextTableLayoutType::Autofit);
  EXPECT_EQ(table.TableLook(), 0);
  EXPECT_EQ(table.BackgroundColor(), 0u);
  EXPECT_EQ(table.TableAlignment(), RichTextTableRowAlignment::Left);
  EXPECT_FALSE(table.Equals(TableGeneralSettingsInfo()));

  const TableFloatingPositionInfo& floating = c.GetTableFloatingPositionInfoCache().DefaultItem();
  EXPECT_EQ(floating.HorizontalAnchor(), HorizontalAnchorTypes::Page);
  EXPECT_EQ(floating.VerticalAnchor(), VerticalAnchorTypes::Page);
  EXPECT_EQ(floating.TextWrapping(), TextWrapping::Never);
  EXPECT_TRUE(floating.IsHorizontalAbsolutePositionUse());
  EXPECT_EQ(TableFloatingPositionInfo().HorizontalAnchor(), HorizontalAnchorTypes::Margin);

  const TableCellGeneralSettingsInfo& cell = c.GetTableCellGeneralSettingsInfoCache().DefaultItem();
  EXPECT_EQ(cell.ColumnSpan(), 1);
  // The column span is 1 in both, but this field is 0x1000 in the default item and 0 in a new
  // info, so the two would get separate cache items.
  EXPECT_EQ(cell.CellConditionalFormatting(), 0x1000);
  EXPECT_EQ(cell.Shading(), ShadingPattern::Clear);
  EXPECT_EQ(cell.VerticalMerging(), MergingState::None);
  EXPECT_EQ(TableCellGeneralSettingsInfo().ColumnSpan(), 1);
  EXPECT_EQ(TableCellGeneralSettingsInfo().CellConditionalFormatting(), 0);
  EXPECT_EQ(static_cast<int>(ShadingPattern::VertStripe), 37);

  EXPECT_EQ(c.GetTableRowGeneralSettingsInfoCache().DefaultItem().TableRowAlignment(),
            RichTextTableRowAlignment::Left);
  // The row alignment differs as well: Both in a new info, Left in the default item.
  EXPECT_EQ(TableRowGeneralSettingsInfo().TableRowAlignment(), RichTextTableRowAlignment::Both);
}

TEST(DocumentCacheTest, TableValuesMeetInTheirCaches) {
  test::FullModel model;
  DocumentCache& c = model.Cache();
  // Equal values find the existing items, the default first even when later ones exist.
  TableRowPropertiesOptions all(0x07FFFFFF);
  // The full mask is already stored at index 1, so the lookup returns that and the count stays at
  // 2.
  EXPECT_EQ(c.GetTableRowPropertiesOptionsCache().GetItemIndex(all), 1);
  EXPECT_EQ(c.GetTableRowPropertiesOptionsCache().Count(), 2);

  // Starts from the default item so that just one field differs. With Restart it is added at index
  // 1; set back to None it equals the default and finds 0 again.
  TableCellGeneralSettingsInfo merged;
  merged.CopyFrom(c.GetTableCellGeneralSettingsInfoCache().DefaultItem());
  merged.SetHorizontalMerging(MergingState::Restart);
  TableCellGeneralSettingsInfoCache& cells = c.GetTableCellGeneralSettingsInfoCache();
  EXPECT_EQ(cells.GetItemIndex(merged), 1);
  merged.SetHorizontalMerging(MergingState::None);
  EXPECT_EQ(cells.GetItemIndex(merged), 0);
  // The item at 1 stays although the last lookup no longer matches it; looking up another value
  // removes nothing.
  EXPECT_EQ(cells.Count(), 2);

  // Masks: a named bit sets and clears only itself; the border bits read as one.
  TablePropertiesOptions table;
  table.SetUseTableLook(true);
  table.SetUseLeftBorder(true);
  EXPECT_EQ(table.Value(), 0x80 | 0x2000);
  // One set border bit is enough for the combined getter to be true.
  EXPECT_TRUE(table.UseBorders());
  // Clears the border bits together but no others: 0x2080 becomes 0x80, the bit of the table look.
  table.SetUseBorders(false);
  EXPECT_EQ(table.Value(), 0x80);
  TableRowPropertiesOptions row;
  row.SetUseHeader(true);
  EXPECT_EQ(row.Value(), 0x400);
  TableCellPropertiesOptions cell;
  cell.SetUseLeftMargin(true);
  EXPECT_EQ(cell.Value(), 0x10);
  // The kind of mask counts in equality as well as the value, since the same bit can mean another
  // property in a table than in a cell.
  EXPECT_FALSE(cell.Equals(TablePropertiesOptions(0x10)));
  EXPECT_TRUE(cell.Equals(TableCellPropertiesOptions(0x10)));
}

}  // namespace
}  // namespace qv::wp
