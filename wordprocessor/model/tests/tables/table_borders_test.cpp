// Table and cell border sets: copy and merge by the owner's use bits, within and across
// documents, and the border snapshots of merged properties.
#include <gtest/gtest.h>

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties_base.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

// A properties object over a table or cell use mask that owns a border set.
template <typename TOptions, typename TBorders>
class BorderOwner : public PropertiesBase<TOptions> {
 public:
  explicit BorderOwner(CustomPieceTable* pieceTable)
      : PropertiesBase<TOptions>(pieceTable), borders(pieceTable, this) {}
  TBorders borders;

 protected:
  using Accessor = typename PropertiesBase<TOptions>::Accessor;
  UniqueItemsCache<TOptions>& GetCache(CustomDocumentModel* documentModel) const override {
    if constexpr (std::is_same_v<TOptions, TablePropertiesOptions>)
      return GetFullDocumentCache(documentModel).GetTablePropertiesOptionsCache();
    else
      return GetFullDocumentCache(documentModel).GetTableCellPropertiesOptionsCache();
  }
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override { return {}; }
  std::optional<Accessor> GetAccessor(Properties property) const override {
    switch (property) {
      case Properties::LeftBorder:
        return Accessor{borders.LeftBorderMask()};
      case Properties::RightBorder:
        return Accessor{borders.RightBorderMask()};
      case Properties::TopBorder:
        return Accessor{borders.TopBorderMask()};
      case Properties::BottomBorder:
        return Accessor{borders.BottomBorderMask()};
      case Properties::InsideHorizontalBorder:
        return Accessor{borders.InsideHorizontalBorderMask()};
      case Properties::InsideVerticalBorder:
        return Accessor{borders.InsideVerticalBorderMask()};
      case Properties::TopLeftDiagonalBorder:
        return Accessor{0x40000};
      case Properties::TopRightDiagonalBorder:
        return Accessor{0x80000};
      default:
        return std::nullopt;
    }
  }
};
using TableOwner = BorderOwner<TablePropertiesOptions, TableBorders>;
using CellOwner = BorderOwner<TableCellPropertiesOptions, TableCellBorders>;

class TableBordersFixture : public ::testing::Test {
 protected:
  CustomPieceTable* Story() { return model.MainPieceTable(); }
  test::FullModel model;
};

TEST_F(TableBordersFixture, CopyTakesOnlyTheSidesTheSourceUses) {
  TableOwner source{Story()}, target{Story()};
  source.borders.TopBorder().SetWidth(20);
  target.borders.LeftBorder().SetWidth(5);
  source.borders.BottomBorder().BeginInit();
  source.borders.BottomBorder().SetWidth(40);  // a value whose bit is not set
  source.borders.BottomBorder().EndInit();
  ASSERT_EQ(source.UseValue(), 0x8000);
  const int32_t history = model.History()->Count();
  target.borders.CopyFrom(source.borders);
  EXPECT_EQ(model.History()->Count(), history + 1);
  EXPECT_EQ(target.borders.TopBorder().Index(), source.borders.TopBorder().Index());
  EXPECT_EQ(target.borders.LeftBorder().Width(), 5);
  EXPECT_EQ(target.borders.BottomBorder().Width(), 0);
  EXPECT_TRUE(target.borders.UseTopBorder() && target.borders.UseLeftBorder());
  EXPECT_FALSE(target.borders.AreSame(source.borders));

  // Across documents the values are copied into the target's caches.
  test::FullModel other;
  TableOwner foreign{other.MainPieceTable()};
  foreign.borders.CopyFrom(source.borders);
  EXPECT_EQ(foreign.borders.TopBorder().Width(), 20);
  EXPECT_TRUE(foreign.borders.UseTopBorder());
  EXPECT_EQ(foreign.borders.BottomBorder().Width(), 0);
}

TEST_F(TableBordersFixture, MergeKeepsWhatIsSetHere) {
  TableOwner table{Story()};
  CellOwner cell{Story()};
  table.borders.LeftBorder().SetWidth(10);
  table.borders.RightBorder().SetWidth(11);
  table.borders.InsideVerticalBorder().SetWidth(12);
  cell.borders.LeftBorder().SetWidth(99);
  cell.borders.TopLeftDiagonalBorder().BeginInit();
  cell.borders.TopLeftDiagonalBorder().SetWidth(7);
  cell.borders.TopLeftDiagonalBorder().EndInit();
  cell.borders.Merge(table.borders);
  EXPECT_EQ(cell.borders.LeftBorder().Width(), 99);
  EXPECT_EQ(cell.borders.RightBorder().Width(), 11);
  EXPECT_EQ(cell.borders.InsideVerticalBorder().Width(), 12);
  EXPECT_TRUE(cell.borders.UseRightBorder());
  EXPECT_FALSE(cell.borders.UseTopLeftDiagonalBorder());
  EXPECT_EQ(cell.borders.TopLeftDiagonalBorder().Width(), 7);

  CellOwner other{Story()};
  other.borders.TopRightDiagonalBorder().SetWidth(3);
  cell.borders.Merge(other.borders);
  EXPECT_TRUE(cell.borders.UseTopRightDiagonalBorder());
  EXPECT_EQ(cell.borders.TopRightDiagonalBorder().Width(), 3);
}

TEST_F(TableBordersFixture, SnapshotsCopyAllEightBorders) {
  CellOwner source{Story()}, target{Story()};
  source.borders.TopRightDiagonalBorder().BeginInit();
  source.borders.TopRightDiagonalBorder().SetWidth(8);
  source.borders.TopRightDiagonalBorder().EndInit();
  source.borders.BottomBorder().BeginInit();
  source.borders.BottomBorder().SetStyle(BorderLineStyle::Double);
  source.borders.BottomBorder().EndInit();
  std::unique_ptr<CombinedCellBordersInfo> owned;
  {
    CombinedCellBordersInfo view(source.borders);
    EXPECT_FALSE(view.IsOwner());
    EXPECT_EQ(view.TopRightDiagonalBorder().Width(), 8);
    owned = CloneAs(view);
  }  // the view frees nothing of the cache
  EXPECT_TRUE(owned->IsOwner());
  EXPECT_EQ(source.borders.TopRightDiagonalBorder().Width(), 8);
  target.borders.CopyFrom(*owned);
  EXPECT_EQ(target.UseValue(), 0xFF000);
  EXPECT_EQ(target.borders.TopRightDiagonalBorder().Width(), 8);
  EXPECT_EQ(target.borders.BottomBorder().Style(), BorderLineStyle::Double);

  TableOwner table{Story()};
  table.borders.InsideHorizontalBorder().SetWidth(6);
  CombinedTableBordersInfo tableSnapshot(table.borders);
  EXPECT_EQ(tableSnapshot.InsideHorizontalBorder.Width(), 6);
  EXPECT_EQ(CloneAs(tableSnapshot)->InsideHorizontalBorder.Width(), 6);
}

}  // namespace
}  // namespace qv::wp
