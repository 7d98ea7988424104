// Table, row and cell properties and a table's floating position over the properties base: use bits
// marked by every write, one undo step per change, properties batches, argument errors, copy, merge
// and reset.
#include <gtest/gtest.h>

#include <string>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_properties.h"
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
  // Counts the call, then passes the same arguments to the base, so the tests can still read what
  // FullModel keeps, such as lastActions.
  void ApplyChangesCore(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                        int32_t first, int32_t last) override {
    ++applies;
    FullModel::ApplyChangesCore(pieceTable, actions, first, last);
  }
  int applies = 0;
};

// GoogleTest builds a new fixture for each test, so history and caches start afresh. The row is
// declared after the model because it is built from the model's main piece table; it is also
// destroyed first.
class TablePropertiesFixture : public ::testing::Test {
 protected:
  TablePropertiesFixture() {
    // This row sits in no table that could tell which runs a change affects, so the handler
    // answers with the range 0 to 0.
    row.OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
      args.SetStart(0);
      args.SetEnd(0);
    });
  }
  int32_t HistoryCount() { return model.History()->Count(); }
  CountingModel model;
  TableRowProperties row{model.MainPieceTable()};
};

TEST_F(TablePropertiesFixture, NewPropertiesHoldDefaultsAndNoUseBit) {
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

TEST_F(TablePropertiesFixture, UnchangedWriteSetsOnlyTheUseBit) {
  const int32_t before = HistoryCount();
  // False is already the value, so the settings keep index 0, the default item. What the write
  // records is the use bit, 1024 for the header, and that alone makes a history step.
  row.SetHeader(false);
  EXPECT_TRUE(row.UseHeader());
  EXPECT_EQ(row.UseValue(), 1024);
  EXPECT_EQ(row.GeneralSettings().Index(), 0);
  EXPECT_EQ(HistoryCount(), before + 1);
  model.Undo();
  EXPECT_FALSE(row.UseHeader());

  // A value change and its bit are one step, with the field's change actions.
  row.SetGridBefore(2);
  // The undone header step no longer counts: one undo and one new write give before + 1 again, not
  // before + 2.
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(model.lastActions.Bits(), 0x4001Bu);
  // Fields differ in the actions they ask for. GridBefore gave 0x4001B, CantSplit gives 0x1B
  // without the 0x40000 bit, and the height below gives 0x4009B, which is 0x4001B plus 0x80.
  row.SetCantSplit(true);
  EXPECT_EQ(model.lastActions.Bits(), 0x1Bu);
  // Height() returns a part with a value of its own. A write to the part must also mark the bit in
  // the row that holds it.
  row.Height().SetValue(300);
  EXPECT_TRUE(row.UseHeight());
  EXPECT_EQ(model.lastActions.Bits(), 0x4009Bu);
  row.WidthAfter().SetType(WidthUnitType::ModelUnits);
  EXPECT_TRUE(row.UseWidthAfter());
  model.Undo();
  EXPECT_FALSE(row.UseWidthAfter());
  EXPECT_EQ(row.WidthAfter().Type(), WidthUnitType::Nil);
  // GetUse is true when at least one of the given bits is set. The height is marked and the header
  // was undone, so the first mask passes; both bits of the second mask are clear.
  EXPECT_TRUE(row.GetUse(O::MaskUseHeight | O::MaskUseHeader));
  EXPECT_FALSE(row.GetUse(O::MaskUseHeader | O::MaskUseWidthAfter));
}

TEST_F(TablePropertiesFixture, ArgumentErrorsChangeNothing) {
  const int32_t before = HistoryCount();
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing. Name must appear in
    // the error text and Mask is the use bit that must stay clear. The height's error speaks of
    // Value, not of Height.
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
  // A refused value must not leave a transaction open, since later writes would join it instead of
  // becoming steps of their own.
  EXPECT_EQ(model.History()->TransactionLevel(), 0);
}

TEST_F(TablePropertiesFixture, PropertiesBatchIsOneStepAppliedOnce) {
  const int32_t before = HistoryCount();
  model.applies = 0;
  // Batches nest. The first EndPropertiesUpdate closes the inner level and neither records nor
  // applies anything; the second closes the outer one, and the three writes become one history
  // step and one apply. A missing End would leave the changes pending.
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
  // The undo above has already cleared the header bit, so this reset changes nothing and the batch
  // ends with no actions.
  row.ResetPropertyUse(Properties::Header);
  row.EndPropertiesUpdate();
  EXPECT_EQ(model.applies, 0);
}

TEST_F(TablePropertiesFixture, UseBitsWithoutValues) {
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

  // Clearing the bit leaves the value: the header stays true but no longer counts as set on this
  // row. Merge goes by the bit, as CopyMergeAndReset checks.
  row.SetHeader(true);
  row.ResetPropertyUse(Properties::Header);
  EXPECT_FALSE(row.UseHeader());
  EXPECT_TRUE(row.Header());
}

TEST_F(TablePropertiesFixture, CopyMergeAndReset) {
  TableRowProperties source{model.MainPieceTable()};
  // False is the default, so this write adds a use bit without a new value. Merge has to carry
  // over such a bit too.
  source.SetHideCellMark(false);
  source.Height().SetValue(500);
  source.SetGridBefore(4);
  source.CellSpacing().SetValue(30);
  row.Height().SetValue(200);
  // Merge fills in what the target has not marked itself: the row's height of 200 wins over the
  // source's 500, while GridBefore, CellSpacing and HideCellMark come from the source with their
  // bits.
  row.Merge(source);
  EXPECT_EQ(row.Height().Value(), 200);  // already set here
  EXPECT_TRUE(row.UseHideCellMark());
  EXPECT_FALSE(row.HideCellMark());
  EXPECT_EQ(row.GridBefore(), 4);
  // Both rows use the caches of one document, so a merged part can share the source's index.
  EXPECT_EQ(row.CellSpacing().Index(), source.CellSpacing().Index());
  EXPECT_FALSE(row.UseHeader());

  // A value without its bit is not merged.
  TableRowProperties unmarked{model.MainPieceTable()};
  unmarked.SetHeader(true);
  unmarked.ResetAllUse();
  // Stops the test if ResetAllUse had changed the value as well, because the merge below would
  // then prove nothing.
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
  // The two items are the default and the height of 500. The 200 of the other row stays in the
  // first document.
  EXPECT_EQ(GetFullDocumentCache(&other).GetHeightUnitInfoCache().Count(), 2);
  EXPECT_EQ(GetFullDocumentCache(&model).GetHeightUnitInfoCache().Count(), sourceHeights);

  const int32_t before = HistoryCount();
  // Reset returns the bits, the row's values and its parts to the defaults in one step, so a
  // single undo brings back both the 200 set here and the 4 merged from the source.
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
  // CopyFrom takes over the mask as a whole, so a bit that no write sets arrives too. The low 27
  // bits are set; clearing 0x400 leaves 0x07FFFBFF.
  EXPECT_EQ(row.UseValue(), 0x07FFFFFF);
  row.ResetUse(O::MaskUseHeader);
  EXPECT_EQ(row.UseValue(), 0x07FFFFFF & ~0x400);
  EXPECT_TRUE(row.GetUse(512));
}

TEST_F(TablePropertiesFixture, FloatingPositionMarksItsOwnerAndReachesTheStory) {
  // The owner plays the part of the table: it receives the use bit, counts the calls that begin
  // and end a change, and keeps the actions applied through it.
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
  // A count of 1 means that the write found its value in the default item. The begin and end calls
  // on the owner must pair up even then.
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_TRUE(owner.Uses(Properties::TableFloatingPosition));
  EXPECT_EQ(owner.beginChanging, owner.endChanging);

  // A change reaches the owner's story with the layout resets.
  position.SetHorizontalAlign(HorizontalAlignMode::Center);
  EXPECT_TRUE(position.IsHorizontalRelativePositionUse());
  ASSERT_FALSE(owner.applied.empty());
  EXPECT_EQ(owner.applied.back().Bits(), 0x4001Bu);
  // With None the position equals the default again. The cache finds that item instead of adding
  // one, so the index returns to 0.
  position.SetHorizontalAlign(HorizontalAlignMode::None);
  EXPECT_EQ(position.Index(), 0);
  position.SetTableVerticalPosition(-40);  // no range check
  EXPECT_EQ(position.TableVerticalPosition(), -40);

  TableFloatingPosition other(model.MainPieceTable(), nullptr);
  other.CopyFrom(position);
  EXPECT_EQ(other.Index(), position.Index());
}

TEST_F(TablePropertiesFixture, TablePropertiesDefaultsAndUseBits) {
  TableProperties table{model.MainPieceTable()};
  EXPECT_EQ(table.UseValue(), 0);
  EXPECT_EQ(table.TableLayout(), RichTextTableLayoutType::Autofit);
  EXPECT_EQ(table.TableLook(), 0);
  EXPECT_EQ(table.TableAlignment(), RichTextTableRowAlignment::Left);
  EXPECT_EQ(table.TableStyleColBandSize(), 1);
  EXPECT_EQ(table.TableStyleRowBandSize(), 1);
  EXPECT_TRUE(table.IsTableOverlap());
  EXPECT_FALSE(table.AvoidDoubleBorders());
  EXPECT_EQ(table.BackgroundColor(), 0u);

  TableGeneralSettingsInfoCache& settings =
      GetFullDocumentCache(&model).GetTableGeneralSettingsInfoCache();
  const int32_t before = HistoryCount();
  table.SetTableLayout(RichTextTableLayoutType::Autofit);
  EXPECT_EQ(settings.Count(), 1);
  EXPECT_TRUE(table.UseTableLayout());
  EXPECT_EQ(HistoryCount(), before + 1);
  model.Undo();
  EXPECT_FALSE(table.UseTableLayout());

  // Zero is the smallest size accepted and -1 is refused. The undo restores the size of 1 and
  // clears the bit, so the checks after the error compare with the unset state.
  table.SetTableStyleColBandSize(0);
  EXPECT_EQ(table.TableStyleColBandSize(), 0);
  model.Undo();
  const int32_t beforeError = HistoryCount();
  try {
    table.SetTableStyleColBandSize(-1);
    ADD_FAILURE();
  } catch (const RichTextException& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("-1"), std::string::npos) << message;
    EXPECT_NE(message.find("TableStyleColumnBandSize"), std::string::npos) << message;
  }
  EXPECT_EQ(table.TableStyleColBandSize(), 1);
  EXPECT_FALSE(table.UseTableStyleColBandSize());
  EXPECT_EQ(HistoryCount(), beforeError);

  // Borders: one border bit makes UseBorders true; resetting it clears the six only.
  table.Borders().TopBorder().SetWidth(10);
  // This bit lies outside the border mask. After the reset it must be the one bit left, though two
  // borders were written.
  table.SetBackgroundColor(0xFF00FF00);
  EXPECT_TRUE(table.GetUse(TablePropertiesOptions::MaskUseBorders));
  table.Borders().LeftBorder().SetWidth(10);
  table.ResetUse(TablePropertiesOptions::MaskUseBorders);
  EXPECT_EQ(table.UseValue(), TablePropertiesOptions::MaskUseBackgroundColor);
}

TEST_F(TablePropertiesFixture, TableBatchesMergeCopyAndReset) {
  TableProperties table{model.MainPieceTable()};
  table.OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(0);
    args.SetEnd(0);
  });
  const int32_t before = HistoryCount();
  model.applies = 0;
  table.BeginPropertiesUpdate();
  table.SetBackgroundColor(0xFF112233);
  table.SetTableStyleRowBandSize(3);
  table.EndPropertiesUpdate();
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(model.applies, 1);
  EXPECT_EQ(model.lastActions.Bits(), 0xBu);

  // Moving a floating table reaches the table's story.
  table.FloatingPosition().SetTableHorizontalPosition(720);
  EXPECT_TRUE(table.UseFloatingPosition());
  EXPECT_EQ(model.lastActions.Bits(), 0x4001Bu);

  TableProperties& defaults =
      static_cast<IDefaultTablePropertiesContainer&>(model).GetDefaultTableProperties();
  EXPECT_EQ(defaults.UseValue(), 0x7FFFFFFF);
  TableProperties merged{model.MainPieceTable()};
  merged.SetTableStyleRowBandSize(5);
  // The order of the merges decides which value stays: the 5 set here beats the table's 3, and the
  // table's color and position beat the defaults, which come last and fill in what is still
  // unmarked.
  merged.Merge(table);
  merged.Merge(defaults);
  EXPECT_EQ(merged.TableStyleRowBandSize(), 5);
  EXPECT_EQ(merged.BackgroundColor(), 0xFF112233u);
  EXPECT_EQ(merged.FloatingPosition().TableHorizontalPosition(), 720);
  // Merge does not take over the defaults' mask as a whole. 0x7FFFFFFF without 0x7FC00000 leaves
  // the low 22 bits, 0x003FFFFF, and the AvoidDoubleBorders bit is taken out as well.
  EXPECT_EQ(merged.UseValue(),
            0x7FFFFFFF & ~TablePropertiesOptions::MaskUseAvoidDoubleBorders & ~0x7FC00000);

  TableProperties copy{model.MainPieceTable()};
  copy.CopyFrom(table);
  EXPECT_TRUE(copy.AreSame(table));
  test::FullModel other;
  TableProperties foreign{other.MainPieceTable()};
  // The documents have separate caches, so an index from one means nothing in the other. The
  // checks therefore compare values, not indexes.
  foreign.CopyFrom(table);
  EXPECT_EQ(foreign.UseValue(), table.UseValue());
  EXPECT_EQ(foreign.BackgroundColor(), 0xFF112233u);
  EXPECT_EQ(foreign.FloatingPosition().TableHorizontalPosition(), 720);

  const int32_t beforeReset = HistoryCount();
  table.Reset();
  EXPECT_EQ(HistoryCount(), beforeReset + 1);
  EXPECT_EQ(table.UseValue(), 0);
  EXPECT_EQ(table.TableStyleRowBandSize(), 1);
  EXPECT_EQ(table.FloatingPosition().TableHorizontalPosition(), 0);
  model.Undo();
  EXPECT_EQ(table.TableStyleRowBandSize(), 3);
}

// With true the mask comes back unchanged. With false, left becomes inside vertical, top and
// bottom become inside horizontal, and bits such as TableLayout or CellSpacing pass through; top
// and left together give both inside bits. The O declared here hides the file's O, which names the
// row options.
TEST(TablePropertiesOptionsTest, OuterOrInside) {
  using O = TablePropertiesOptions;
  struct Case {
    int32_t Mask, Inner;
  };
  for (const Case& c : {Case{O::MaskUseLeftBorder, O::MaskUseInsideVerticalBorder},
                        Case{O::MaskUseTopBorder | O::MaskUseLeftBorder,
                             O::MaskUseInsideHorizontalBorder | O::MaskUseInsideVerticalBorder},
                        Case{O::MaskUseTableLayout | O::MaskUseBottomBorder,
                             O::MaskUseTableLayout | O::MaskUseInsideHorizontalBorder},
                        Case{O::MaskUseCellSpacing, O::MaskUseCellSpacing}}) {
    EXPECT_EQ(O::OuterOrInside(c.Mask, false), c.Inner) << c.Mask;
    EXPECT_EQ(O::OuterOrInside(c.Mask, true), c.Mask) << c.Mask;
  }
}

// Counts the history items it makes for its cell properties.
class TestCellOwner : public ICellPropertiesOwner {
 public:
  // Cell properties ask their owner for the history item of a change. The item made here works on
  // the properties object itself, as the cell belongs to no table in which it could be looked up.
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties& properties) override {
    ++items;
    return std::make_unique<IndexChangedHistoryItem>(properties.PieceTable(), &properties);
  }
  int items = 0;
};

TEST_F(TablePropertiesFixture, CellPropertiesWithoutBitsForSpanAndMerging) {
  TestCellOwner owner;
  TableCellProperties cell{model.MainPieceTable(), &owner};
  EXPECT_EQ(cell.UseValue(), 0);
  EXPECT_EQ(cell.ColumnSpan(), 1);
  EXPECT_EQ(cell.VerticalMerging(), MergingState::None);
  EXPECT_EQ(cell.GeneralSettings().HorizontalMerging(), MergingState::None);
  EXPECT_EQ(cell.VerticalAlignment(), VerticalAlignment::Top);
  EXPECT_EQ(cell.TextDirection(), TextDirection::LeftToRightTopToBottom);
  EXPECT_EQ(cell.CellConditionalFormatting(), 0x1000);
  EXPECT_EQ(cell.Shading(), ShadingPattern::Clear);
  EXPECT_EQ(cell.BackgroundColor() | cell.ForegroundColor(), 0u);
  EXPECT_FALSE(cell.HideCellMark() || cell.NoWrap() || cell.FitText());

  const int32_t before = HistoryCount();
  try {
    cell.SetColumnSpan(0);
    ADD_FAILURE();
  } catch (const RichTextException& e) {
    EXPECT_NE(std::string(e.what()).find("ColumnSpan"), std::string::npos) << e.what();
  }
  EXPECT_EQ(HistoryCount(), before);
  // The span and the merging have no use bit, so writing the current span of 1, a new span of 3
  // and a merging state leaves the mask at 0. The undo then takes back the merging, the last of
  // these writes.
  cell.SetColumnSpan(1);
  cell.SetColumnSpan(3);
  cell.SetVerticalMerging(MergingState::Restart);
  EXPECT_EQ(cell.UseValue(), 0);
  EXPECT_EQ(cell.ColumnSpan(), 3);
  model.Undo();
  EXPECT_EQ(cell.VerticalMerging(), MergingState::None);

  TableCellGeneralSettingsInfoCache& settings =
      GetFullDocumentCache(&model).GetTableCellGeneralSettingsInfoCache();
  // Read after the span and merging writes, so that the comparison below concerns the shading
  // write alone.
  const int32_t items = settings.Count();
  cell.SetShading(ShadingPattern::Clear);
  EXPECT_TRUE(cell.UseShading());
  EXPECT_EQ(settings.Count(), items);
  EXPECT_GT(owner.items, 0);
}

TEST_F(TablePropertiesFixture, CellMergeCopyAndReset) {
  TableCellProperties& defaults =
      static_cast<IDefaultTablePropertiesContainer&>(model).GetDefaultTableCellProperties();
  EXPECT_EQ(defaults.UseValue(), 0x07FFFFFF);
  TableCellProperties cell{model.MainPieceTable(), nullptr};
  cell.SetBackgroundColor(0xFF0000FF);
  cell.Merge(defaults);
  EXPECT_EQ(cell.BackgroundColor(), 0xFF0000FFu);
  EXPECT_EQ(cell.UseValue(), 0x3FFBFF);  // all but shading (and bit 1024, which has no value)

  TableCellProperties source{model.MainPieceTable(), nullptr};
  source.SetShading(ShadingPattern::Pct50);
  // The span has no use bit, yet CopyFrom must carry it, even into another document. The border
  // and the margin are written because they are separate parts that have to be copied as well.
  source.SetColumnSpan(2);
  source.Borders().TopLeftDiagonalBorder().SetWidth(9);
  source.CellMargins().Left().SetValue(40);
  TableCellProperties copy{model.MainPieceTable(), nullptr};
  copy.CopyFrom(source);
  EXPECT_EQ(copy.UseValue(), source.UseValue());
  EXPECT_EQ(copy.GeneralSettings().Index(), source.GeneralSettings().Index());
  EXPECT_EQ(copy.Borders().TopLeftDiagonalBorder().Index(),
            source.Borders().TopLeftDiagonalBorder().Index());
  test::FullModel other;
  TableCellProperties foreign{other.MainPieceTable(), nullptr};
  foreign.CopyFrom(source);
  EXPECT_EQ(foreign.UseValue(), source.UseValue());
  EXPECT_EQ(foreign.Shading(), ShadingPattern::Pct50);
  EXPECT_EQ(foreign.ColumnSpan(), 2);
  EXPECT_EQ(foreign.Borders().TopLeftDiagonalBorder().Width(), 9);
  EXPECT_EQ(foreign.CellMargins().Left().Value(), 40);

  const int32_t before = HistoryCount();
  // Properties without an owner still record their history. Reset is one step and returns the span
  // to 1, though no bit tells that it was set.
  copy.Reset();
  EXPECT_EQ(HistoryCount(), before + 1);
  EXPECT_EQ(copy.UseValue(), 0);
  EXPECT_EQ(copy.ColumnSpan(), 1);
  model.Undo();
  EXPECT_EQ(copy.Shading(), ShadingPattern::Pct50);
}

}  // namespace
}  // namespace qv::wp
