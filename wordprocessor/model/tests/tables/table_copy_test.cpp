// Copying a table's and a cell's formatting from another document: own properties, the
// style copied by name into the target, and the table's effective layout type.
#include <gtest/gtest.h>

#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

TEST(TableCopyProperties, CopiesOwnValuesStylesAndLayoutIntoAnotherDocument) {
  test::FullModel source;
  test::FullModel target;
  // The layout type comes from the source's style only, so it reaches the target as its own.
  auto* grid = new TableStyle(&source, u"Grid", source.TableStyles().GetItem(1));
  const int32_t gridIndex = source.TableStyles().Add(grid);
  grid->GetTableProperties().SetTableLayout(RichTextTableLayoutType::Fixed);
  auto* shade = new TableCellStyle(&source, u"Shade", source.TableCellStyles().GetItem(1));
  const int32_t shadeIndex = source.TableCellStyles().Add(shade);
  shade->GetTableCellProperties().SetBackgroundColor(0xFF00FF00);

  Table from(source.Main(), 1, 1);
  from.SetStyleIndex(gridIndex);
  from.SetTableStyleRowBandSize(3);
  TableCell& fromCell = *from.FirstRow()->FirstCell();
  fromCell.SetStyleIndex(shadeIndex);
  fromCell.SetNoWrap(true);

  Table to(target.Main(), 1, 1);
  to.CopyProperties(from);
  ASSERT_EQ(target.TableStyles().Count(), 3);
  EXPECT_EQ(to.StyleIndex(), 2);
  EXPECT_EQ(target.TableStyles().GetItem(2)->StyleName(), u"Grid");
  EXPECT_EQ(to.GetTableProperties().TableStyleRowBandSize(), 3);
  EXPECT_TRUE(to.GetTableProperties().UseTableLayout());
  EXPECT_EQ(to.GetTableProperties().TableLayout(), RichTextTableLayoutType::Fixed);
  EXPECT_FALSE(from.GetTableProperties().UseTableLayout());

  TableCell& toCell = *to.FirstRow()->FirstCell();
  toCell.CopyProperties(fromCell);
  EXPECT_TRUE(toCell.Properties().NoWrap());
  ASSERT_EQ(target.TableCellStyles().Count(), 3);
  EXPECT_EQ(toCell.StyleIndex(), 2);
  EXPECT_EQ(target.TableCellStyles().GetItem(2)->StyleName(), u"Shade");
  EXPECT_EQ(toCell.BackgroundColor(), 0xFF00FF00u);

  // Copying again reuses the styles of those names.
  to.CopyProperties(from);
  toCell.CopyProperties(fromCell);
  EXPECT_EQ(target.TableStyles().Count(), 3);
  EXPECT_EQ(target.TableCellStyles().Count(), 3);
  EXPECT_EQ(to.StyleIndex(), 2);
}

}  // namespace
}  // namespace qv::wp
