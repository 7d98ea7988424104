// Combined infos and merged properties: resolution along a chain of sources, each value
// taken only from the first source that sets it.
#include <gtest/gtest.h>

#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

class MergedTablePropertiesFixture : public ::testing::Test {
 protected:
  IDefaultTablePropertiesContainer& Defaults() { return model; }
  CustomPieceTable* Story() { return model.MainPieceTable(); }
  test::FullModel model;
};

TEST_F(MergedTablePropertiesFixture, RowsResolveFromTheFirstSourceThatSetsAValue) {
  TableRowProperties row{Story()};
  MergedTableRowProperties merged(row);
  EXPECT_EQ(merged.Options().Value(), 0);
  merged.Merge(Defaults().GetDefaultTableRowProperties());
  EXPECT_EQ(merged.Options().Value(), 0x5FF);
  EXPECT_EQ(merged.Info().GeneralSettings.TableRowAlignment(), RichTextTableRowAlignment::Left);
  EXPECT_EQ(merged.Info().Height.Type(), HeightUnitType::Auto);

  // A source setting Header false fills it; a later source's true is ignored.
  TableRowProperties first{Story()}, second{Story()};
  first.SetHeader(false);
  second.SetHeader(true);
  second.SetGridAfter(2);
  MergedTableRowProperties chain(TableRowProperties{Story()});
  chain.Merge(first);
  chain.Merge(second);
  chain.Merge(second);
  EXPECT_FALSE(chain.Info().GeneralSettings.Header());
  EXPECT_EQ(chain.Info().GeneralSettings.GridAfter(), 2);
  EXPECT_EQ(chain.Options().Value(),
            TableRowPropertiesOptions::MaskUseHeader | TableRowPropertiesOptions::MaskUseGridAfter);

  // A snapshot's clone owns its values.
  TableRowProperties live{Story()};
  live.Height().SetValue(300);
  std::unique_ptr<CombinedTableRowPropertiesInfo> clone =
      CloneAs(CombinedTableRowPropertiesInfo(live));
  live.Height().SetValue(600);
  EXPECT_EQ(clone->Height.Value(), 300);
  EXPECT_EQ(CombinedTableRowPropertiesInfo().Height.Type(), HeightUnitType::Minimum);
}

TEST_F(MergedTablePropertiesFixture, CellsAndTablesMergeValueByValue) {
  TableCellProperties cell{Story(), nullptr};
  cell.Borders().TopBorder().SetWidth(5);
  TableCellProperties bottomOnly{Story(), nullptr};
  bottomOnly.Borders().BottomBorder().SetWidth(30);
  bottomOnly.Borders().TopBorder().BeginInit();
  bottomOnly.Borders().TopBorder().SetWidth(99);  // not marked as set
  bottomOnly.Borders().TopBorder().EndInit();
  MergedTableCellProperties merged(cell);
  merged.Merge(bottomOnly);
  EXPECT_EQ(merged.Info().Borders.BottomBorder().Width(), 30);
  EXPECT_EQ(merged.Info().Borders.TopBorder().Width(), 5);
  EXPECT_EQ(merged.Info().Borders.LeftBorder().Width(), 0);
  MergedTableCellProperties copy(merged);
  TableCellProperties& defaults = Defaults().GetDefaultTableCellProperties();
  copy.Merge(defaults);
  EXPECT_EQ(copy.Options().Value(), 0x3FFBFF | TableCellPropertiesOptions::MaskUseForegroundColor);
  EXPECT_EQ(copy.Info().Borders.TopBorder().Width(), 5);

  // Writing the result into properties leaves exactly the merged mask.
  TableCellProperties target{Story(), nullptr};
  target.SetShading(ShadingPattern::Solid);
  target.CopyFrom(merged);
  EXPECT_EQ(target.UseValue(), merged.Options().Value());
  EXPECT_EQ(target.Borders().BottomBorder().Width(), 30);
  EXPECT_EQ(target.Shading(), ShadingPattern::Clear);

  // Tables take background and alignment from later sources, never the double borders.
  TableProperties table{Story()};
  TableProperties style{Story()};
  style.SetBackgroundColor(0xFF123456);
  style.SetTableAlignment(RichTextTableRowAlignment::Center);
  style.SetAvoidDoubleBorders(true);
  style.FloatingPosition().SetLeftFromText(100);
  MergedTableProperties resolved(table);
  resolved.Merge(style);
  EXPECT_EQ(resolved.Info().GeneralSettings.BackgroundColor(), 0xFF123456u);
  EXPECT_EQ(resolved.Info().GeneralSettings.TableAlignment(), RichTextTableRowAlignment::Center);
  EXPECT_FALSE(resolved.Info().GeneralSettings.AvoidDoubleBorders());
  EXPECT_FALSE(resolved.Options().UseAvoidDoubleBorders());
  EXPECT_EQ(resolved.Info().FloatingPosition.LeftFromText(), 100);
}

}  // namespace
}  // namespace qv::wp
