// Row properties and a table's floating position over the properties base: use bits marked by every
// write, one undo step per change, properties batches, argument errors, copy, merge and reset.
#include <gtest/gtest.h>

#include <string>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/formatting_fixtures.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using O = TableRowPropertiesOptions;

// Counts the change actions that reach the story.
class CountingModel : public test::FullModel {
 public:
  void ApplyChangesCore(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                        int32_t first, int32_t last) override {
    ++applies;
    FullModel::ApplyChangesCore(pieceTable, actions, first, last);
  }
  int applies = 0;
};

class TableRowPropertiesFixture : public ::testing::Test {
 protected:
  TableRowPropertiesFixture() {
    row.OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
      args.SetStart(0);
      args.SetEnd(0);
    });
  }
  int32_t HistoryCount() { return model.History()->Count(); }
  CountingModel model;
  TableRowProperties row{model.MainPieceTable()};
};

TEST_F(TableRowPropertiesFixture, NewPropertiesHoldDefaultsAndNoUseBit) {
  EXPECT_EQ(row.UseValue(), 0);
  EXPECT_EQ(row.Height().Type(), HeightUnitType::Auto);
  EXPECT_EQ(row.Height().Value(), 0);
  EXPECT_EQ(row.WidthBefore().Type(), WidthUnitType::Nil);
  EXPECT_EQ(row.CellSpacing().Value(), 0);
  EXPECT_FALSE(row.CantSplit() || row.Header() || row.HideCellMark());
  EXPECT_EQ(row.GridBefore() + row.GridAfter(), 0);
  EXPECT_EQ(row.TableRowAlignment(), RichTextTableRowAlignment::Left);
  EXPECT_THROW(TableRowProperties{nullptr}, core::ArgumentNullException);
}

TEST_F(TableRowPropertiesFixture, UnchangedWriteSetsOnlyTheUseBit) {
  const int32_t before = HistoryCount();
  row.SetHeader(false);
  EXPECT_TRUE(row.UseHeader());
  EXPECT_EQ(row.UseValue(), 1024);
  EXPECT_EQ(row.GeneralSettings().Index(), 0);
  EXPECT_EQ(HistoryCount(), before + 1);
  model.Undo();
  EXPECT_FALSE(row.UseHeader());

  // A value change and its bit are one step, with the field's change actions.
  row.SetGridBefore(2);
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(model.lastActions.Bits(), 0x4001Bu);
  row.SetCantSplit(true);
  EXPECT_EQ(model.lastActions.Bits(), 0x1Bu);
  row.Height().SetValue(300);
  EXPECT_TRUE(row.UseHeight());
  EXPECT_EQ(model.lastActions.Bits(), 0x4009Bu);
  row.WidthAfter().SetType(WidthUnitType::ModelUnits);
  EXPECT_TRUE(row.UseWidthAfter());
  model.Undo();
  EXPECT_FALSE(row.UseWidthAfter());
  EXPECT_EQ(row.WidthAfter().Type(), WidthUnitType::Nil);
  EXPECT_TRUE(row.GetUse(O::MaskUseHeight | O::MaskUseHeader));
  EXPECT_FALSE(row.GetUse(O::MaskUseHeader | O::MaskUseWidthAfter));
}

TEST_F(TableRowPropertiesFixture, ArgumentErrorsChangeNothing) {
  const int32_t before = HistoryCount();
  struct Case {
    void (*Write)(TableRowProperties&);
    const char* Name;
    int32_t Mask;
  };
  for (const Case& c :
       {Case{[](TableRowProperties& r) { r.SetGridAfter(-1); }, "GridAfter", O::MaskUseGridAfter},
        Case{[](TableRowProperties& r) { r.SetGridBefore(-5); }, "GridBefore",
             O::MaskUseGridBefore},
        Case{[](TableRowProperties& r) { r.Height().SetValue(-1); }, "Value", O::MaskUseHeight}}) {
    try {
      c.Write(row);
      ADD_FAILURE() << c.Name;
    } catch (const RichTextException& e) {
      EXPECT_NE(std::string(e.what()).find(c.Name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(row.GetUse(c.Mask));
  }
  EXPECT_EQ(row.GridAfter(), 0);
  EXPECT_EQ(HistoryCount(), before);
  EXPECT_EQ(model.History()->TransactionLevel(), 0);
}

TEST_F(TableRowPropertiesFixture, PropertiesBatchIsOneStepAppliedOnce) {
  const int32_t before = HistoryCount();
  model.applies = 0;
  row.BeginPropertiesUpdate();
  row.BeginPropertiesUpdate();
  row.SetHeader(true);
  row.SetGridAfter(3);
  row.WidthBefore().SetValue(100);
  row.EndPropertiesUpdate();
  EXPECT_EQ(model.applies, 0);
  EXPECT_EQ(HistoryCount(), before);
  row.EndPropertiesUpdate();
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(model.applies, 1);
  EXPECT_EQ(model.lastActions.Bits(), 0x4009Bu);
  EXPECT_EQ(row.UseValue(), O::MaskUseHeader | O::MaskUseGridAfter | O::MaskUseWidthBefore);
  model.Undo();
  EXPECT_EQ(row.UseValue(), 0);
  EXPECT_FALSE(row.Header());
  EXPECT_EQ(row.WidthBefore().Value(), 0);

  // A batch whose changes ask for nothing applies nothing.
  model.applies = 0;
  row.BeginPropertiesUpdate();
  row.ResetPropertyUse(Properties::Header);
  row.EndPropertiesUpdate();
  EXPECT_EQ(model.applies, 0);
}

TEST_F(TableRowPropertiesFixture, UseBitsWithoutValues) {
  // Clearing a clear bit records nothing; a property rows have no bit for still opens and
  // closes a transaction and leaves the mask.
  const int32_t before = HistoryCount();
  row.ResetPropertyUse(Properties::Header);
  EXPECT_EQ(HistoryCount(), before);
  row.BeginChanging(Properties::TableLayout);
  EXPECT_EQ(model.History()->TransactionLevel(), 1);
  row.EndChanging();
  EXPECT_EQ(model.History()->TransactionLevel(), 0);
  EXPECT_EQ(row.UseValue(), 0);

  row.SetHeader(true);
  row.ResetPropertyUse(Properties::Header);
  EXPECT_FALSE(row.UseHeader());
  EXPECT_TRUE(row.Header());
}

TEST_F(TableRowPropertiesFixture, CopyMergeAndReset) {
  TableRowProperties source{model.MainPieceTable()};
  source.SetHideCellMark(false);
  source.Height().SetValue(500);
  source.SetGridBefore(4);
  source.CellSpacing().SetValue(30);
  row.Height().SetValue(200);
  row.Merge(source);
  EXPECT_EQ(row.Height().Value(), 200);  // already set here
  EXPECT_TRUE(row.UseHideCellMark());
  EXPECT_FALSE(row.HideCellMark());
  EXPECT_EQ(row.GridBefore(), 4);
  EXPECT_EQ(row.CellSpacing().Index(), source.CellSpacing().Index());
  EXPECT_FALSE(row.UseHeader());

  // A value without its bit is not merged.
  TableRowProperties unmarked{model.MainPieceTable()};
  unmarked.SetHeader(true);
  unmarked.ResetAllUse();
  ASSERT_TRUE(unmarked.Header());
  row.Merge(unmarked);
  EXPECT_FALSE(row.Header());

  TableRowProperties copy{model.MainPieceTable()};
  copy.CopyFrom(source);
  EXPECT_EQ(copy.UseValue(), source.UseValue());
  EXPECT_EQ(copy.Height().Index(), source.Height().Index());
  EXPECT_EQ(copy.GeneralSettings().Index(), source.GeneralSettings().Index());

  // Across documents the values land in the target's caches; the source is left alone.
  test::FullModel other;
  TableRowProperties foreign{other.MainPieceTable()};
  const int32_t sourceHeights = GetFullDocumentCache(&model).GetHeightUnitInfoCache().Count();
  foreign.CopyFrom(source);
  EXPECT_EQ(foreign.Height().Value(), 500);
  EXPECT_EQ(foreign.GridBefore(), 4);
  EXPECT_EQ(foreign.UseValue(), source.UseValue());
  EXPECT_EQ(GetFullDocumentCache(&other).GetHeightUnitInfoCache().Count(), 2);
  EXPECT_EQ(GetFullDocumentCache(&model).GetHeightUnitInfoCache().Count(), sourceHeights);

  const int32_t before = HistoryCount();
  row.Reset();
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(row.UseValue(), 0);
  EXPECT_EQ(row.Height().Value(), 0);
  EXPECT_EQ(row.GridBefore(), 0);
  model.Undo();
  EXPECT_EQ(row.Height().Value(), 200);
  EXPECT_EQ(row.GridBefore(), 4);
  EXPECT_TRUE(row.UseHideCellMark());

  // The defaults set every bit (bit 512 too, which no write sets).
  row.CopyFrom(
      static_cast<IDefaultTablePropertiesContainer&>(model).GetDefaultTableRowProperties());
  EXPECT_EQ(row.UseValue(), 0x07FFFFFF);
  row.ResetUse(O::MaskUseHeader);
  EXPECT_EQ(row.UseValue(), 0x07FFFFFF & ~0x400);
  EXPECT_TRUE(row.GetUse(512));
}

TEST_F(TableRowPropertiesFixture, FloatingPositionMarksItsOwnerAndReachesTheStory) {
  test::TablePropertiesOwner owner(&model, model.MainPieceTable());
  TableFloatingPosition position(model.MainPieceTable(), &owner);
  EXPECT_EQ(position.HorizontalAnchor(), HorizontalAnchorTypes::Page);
  EXPECT_EQ(position.VerticalAnchor(), VerticalAnchorTypes::Page);
  EXPECT_EQ(position.TextWrapping(), TextWrapping::Never);
  EXPECT_FALSE(position.IsHorizontalRelativePositionUse() ||
               position.IsVerticalRelativePositionUse());

  // The current value: no new cache item, but the owner's bit.
  TableFloatingPositionInfoCache& cache =
      GetFullDocumentCache(&model).GetTableFloatingPositionInfoCache();
  position.SetHorizontalAnchor(HorizontalAnchorTypes::Page);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_TRUE(owner.Uses(Properties::TableFloatingPosition));
  EXPECT_EQ(owner.beginChanging, owner.endChanging);

  // A change reaches the owner's story with the layout resets.
  position.SetHorizontalAlign(HorizontalAlignMode::Center);
  EXPECT_TRUE(position.IsHorizontalRelativePositionUse());
  ASSERT_FALSE(owner.applied.empty());
  EXPECT_EQ(owner.applied.back().Bits(), 0x4001Bu);
  position.SetHorizontalAlign(HorizontalAlignMode::None);
  EXPECT_EQ(position.Index(), 0);
  position.SetTableVerticalPosition(-40);  // no range check
  EXPECT_EQ(position.TableVerticalPosition(), -40);

  TableFloatingPosition other(model.MainPieceTable(), nullptr);
  other.CopyFrom(position);
  EXPECT_EQ(other.Index(), position.Index());
}

}  // namespace
}  // namespace qv::wp
