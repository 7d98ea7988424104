// A worksheet's rows and columns: row and column items with their sizes, visibility and
// own styles, each row's sparse list of cells, and the two collections with their default
// sizes and pixel positions (answered from a prefix index over the sizes that every size
// change resets).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "spreadsheet/model/dynamic_list.h"
#include "spreadsheet/model/item_pool.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetTableItemGroups;
class SpreadSheetTableItems;
class SpreadSheetTableRow;
class SpreadSheetTableView;

// A row or column that differs from the sheet's defaults (or a row that holds cells).
class SpreadSheetTableItem : public DynamicListItem, public ISpreadSheetCellStyleOwner {
 public:
  SpreadSheetTableItem(SpreadSheetTableItems* owner, int32_t index);
  ~SpreadSheetTableItem() override;

  // Sizes, visibility and a clone of the style (works between workbooks).
  virtual void Assign(const SpreadSheetTableItem& source);
  virtual SpreadSheetCell* GetCell(int32_t index) = 0;
  virtual int32_t GetCellCount() = 0;
  virtual SpreadSheetCell* CreateCell(int32_t index) = 0;
  virtual void EnumCells(const std::function<void(SpreadSheetCell*)>& proc) = 0;
  virtual bool HasCells() = 0;
  virtual bool HasNonEmptyCells(int32_t first, int32_t last) = 0;
  // The size the content needs (pixels); 0 leaves the default.
  virtual int32_t CalculateBestFit() = 0;
  virtual void InvalidateBestFit() {}
  // Columns take the width, rows the height.
  virtual void AssignSize(int32_t width, int32_t height) = 0;
  // Sets the best-fit size; only for a visible item.
  void ApplyBestFit();

  // 0 when hidden; the own size, else the collection's default size.
  int32_t Size() const;
  void SetSize(int32_t value);
  // A size measured for the content (here or by the program that wrote the file): the item
  // stays fitted, so that a change of its content measures it again.
  void SetFittedSize(int32_t value);
  int32_t CustomSize() const { return size_; }
  bool DefaultSize() const { return defaultSize_; }
  void SetDefaultSize(bool value);
  bool IsCustomSize() const { return isCustomSize_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // Undo's restore of the size state, without recording.
  void RestoreState(int32_t size, bool defaultSize, bool customSize, bool visible);
  String DisplayText() const;
  SpreadSheetTableItems& Owner() const;
  SpreadSheetTableView* View() const;
  // The own style (made on first use); new cells inherit it.
  SpreadSheetCellStyle& Style();
  SpreadSheetCellStyleHandle* StyleHandle() const;
  bool HasDefaultStyle() const;

  // ---- Style owner ---------------------------------------------------------------------
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override;
  void CellStyleChanged() override {}
  void CellStyleChanging() override;
  void ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                           SpreadSheetCellStyleHandle* newStyle) override;
  SpreadSheetCellStyles& GetCellStyles() override;

 protected:
  virtual void DoApplyBestFit();
  // Records the size, visibility and style before they change.
  void RecordChange();

 private:
  friend class SpreadSheetTableItems;
  std::unique_ptr<SpreadSheetCellStyle> style_;
  int32_t size_ = 0;
  bool visible_ = true;
  bool defaultSize_ = true;
  bool isCustomSize_ = false;
};

// The cells of one row, by column index; pooled, as the rows and cells are.
class SpreadSheetTableRowCells final : public DynamicItemList,
                                       public PooledItem<SpreadSheetTableRowCells> {
 public:
  explicit SpreadSheetTableRowCells(SpreadSheetTableRow* row) : row_(row) {}
  ~SpreadSheetTableRowCells() override;
  SpreadSheetTableRow* Row() const { return row_; }
  SpreadSheetCell* First() const;
  SpreadSheetCell* Last() const;
  SpreadSheetCell* Cell(int32_t column);
  SpreadSheetCell* CellNeeded(int32_t column);

 protected:
  DynamicListItem* CreateItem(int32_t index) override;
  void ItemCreated(DynamicListItem* item) override;

 private:
  SpreadSheetTableRow* row_;
};

class SpreadSheetTableRow final : public SpreadSheetTableItem,
                                  public PooledItem<SpreadSheetTableRow> {
 public:
  using SpreadSheetTableItem::SpreadSheetTableItem;
  ~SpreadSheetTableRow() override;

  SpreadSheetCell* GetCell(int32_t index) override;
  int32_t GetCellCount() override;
  SpreadSheetCell* CreateCell(int32_t index) override;
  // The same where GetCell found no cell at the index.
  SpreadSheetCell* CreateMissingCell(int32_t index);
  // CreateCell followed by the cell's SetStyleHandle (nothing for a null style). A load's new
  // cell is made with the style at once, not with the default one first.
  SpreadSheetCell* CreateCell(int32_t index, SpreadSheetCellStyleHandle* style);
  void EnumCells(const std::function<void(SpreadSheetCell*)>& proc) override;
  bool HasCells() override { return cells_ && !cells_->IsEmpty(); }
  bool HasNonEmptyCells(int32_t first, int32_t last) override;
  int32_t CalculateBestFit() override;
  // The height the cells' content needs (pixels), without the rows' default height.
  int32_t ContentHeight();
  void InvalidateBestFit() override;
  void AssignSize(int32_t, int32_t height) override { SetSize(height); }

  SpreadSheetCell* FirstCell() const;
  SpreadSheetCell* LastCell() const;
  // Made on the first cell.
  SpreadSheetTableRowCells& CellsNeeded();
  SpreadSheetTableRowCells* Cells() const { return cells_.get(); }
  void FreeCells() { cells_.reset(); }
  bool BestFitIsDirty() const { return bestFitIsDirty_; }
  void SetBestFitIsDirty(bool v) { bestFitIsDirty_ = v; }
  // A cell was made in the row.
  void CellCreated(SpreadSheetCell* cell);
  SpreadSheetTableRow* Next() const { return static_cast<SpreadSheetTableRow*>(NextItem()); }
  SpreadSheetTableRow* Prev() const { return static_cast<SpreadSheetTableRow*>(PrevItem()); }

 protected:
  void DoApplyBestFit() override;

 private:
  // The flag first: it takes the item's last padding byte, keeping the row 8 bytes smaller.
  bool bestFitIsDirty_ = false;
  std::unique_ptr<SpreadSheetTableRowCells> cells_;
};

class SpreadSheetTableColumn final : public SpreadSheetTableItem {
 public:
  using SpreadSheetTableItem::SpreadSheetTableItem;

  void ShiftIndex(int32_t delta) override;
  SpreadSheetCell* GetCell(int32_t index) override;
  int32_t GetCellCount() override;
  SpreadSheetCell* CreateCell(int32_t index) override;
  void EnumCells(const std::function<void(SpreadSheetCell*)>& proc) override;
  bool HasCells() override;
  bool HasNonEmptyCells(int32_t first, int32_t last) override;
  int32_t CalculateBestFit() override;
  void AssignSize(int32_t width, int32_t) override { SetSize(width); }
  SpreadSheetTableColumn* Next() const { return static_cast<SpreadSheetTableColumn*>(NextItem()); }
  SpreadSheetTableColumn* Prev() const { return static_cast<SpreadSheetTableColumn*>(PrevItem()); }
};

// The rows or the columns of a sheet.
class SpreadSheetTableItems : public DynamicItemList {
 public:
  explicit SpreadSheetTableItems(SpreadSheetTableView* view);
  ~SpreadSheetTableItems() override;
  SpreadSheetTableView* View() const { return view_; }
  // The outline groups of these rows or columns.
  SpreadSheetTableItemGroups& Groups();

  virtual int32_t GetMaxItemIndex() const = 0;
  virtual int32_t GetFrozenIndex() const = 0;
  virtual SpreadSheetTableItems& GetOppositeItems() const = 0;
  virtual String GetItemText(int32_t index) const = 0;
  virtual bool IsItemSelected(int32_t) const { return false; }
  virtual int32_t DefaultSize() const = 0;
  virtual void SetDefaultSize(int32_t value) = 0;

  // The existing item or null; CreateItem makes it when missing.
  SpreadSheetTableItem* Items(int32_t index) {
    return static_cast<SpreadSheetTableItem*>(GetItem(index));
  }
  SpreadSheetTableItem* ItemAt(int32_t index) {
    return static_cast<SpreadSheetTableItem*>(ItemNeeded(index));
  }
  // Copies the item into the one at the index (made when missing).
  void SetItems(int32_t index, const SpreadSheetTableItem& item);
  SpreadSheetTableItem* First() const { return static_cast<SpreadSheetTableItem*>(FirstItem()); }
  SpreadSheetTableItem* Last() const { return static_cast<SpreadSheetTableItem*>(LastItem()); }

  // Pixels before the index (defaults for missing items, 0 for hidden ones), plus the
  // frozen-pane separator beyond the frozen index.
  int32_t GetPosition(int32_t index);
  // The sizes of start..finish inclusive; 0 when finish < start.
  int32_t GetDistance(int32_t startIndex, int32_t finishIndex);
  int32_t GetItemIndexFromDistance(int32_t startIndex, int32_t distance);
  int32_t GetNextVisibleItemIndex(int32_t index, bool goForward);
  // The largest index whose position is not above the pixel offset.
  int32_t GetIndexAtPosition(int32_t position);

  int32_t GetItemSize(int32_t index);
  bool IsItemVisible(int32_t index);
  // The size when shown.
  int32_t GetItemSizeIfVisible(int32_t index);
  int32_t GetVisibleCount(int32_t first, int32_t last);
  // A border drag by the delta.
  void Resize(int32_t index, int32_t delta);

  // Pixels before the index without the frozen-pane separator (sheet coordinates); the
  // index whose span holds the position, -1 past the last item.
  int32_t GetAbsolutePosition(int32_t index) { return RawPosition(index); }
  int32_t GetAbsoluteIndexAt(int32_t position);

  // Every size or visibility change ends here: the positions are recomputed.
  virtual void Changed();
  // Around a size change: the sheet's drawing objects keep their place.
  void BeginResize();
  void EndResize();
  // Column items shift without their cells (the cells shift row by row).
  void ShiftItemsOnly(int32_t from, int32_t delta);
  bool ShiftingItemsOnly() const { return shiftingItemsOnly_; }

 protected:
  // The position without the separator.
  int32_t RawPosition(int32_t index);
  // The largest index whose raw position is not above the offset.
  int32_t RawIndexAt(int32_t position);

 private:
  struct SizeEntry {
    int32_t Index;
    int32_t Before;  // raw position of Index
    int32_t Size;
  };
  void BuildSizeIndex();
  SpreadSheetTableView* view_;
  std::unique_ptr<SpreadSheetTableItemGroups> groups_;
  // The items whose size differs from the default, with their positions; rebuilt after a
  // change (empty and valid while no item differs).
  std::vector<SizeEntry> sizeIndex_;
  bool sizeIndexValid_ = false;
  int32_t sizeIndexDefault_ = 0;
  bool shiftingItemsOnly_ = false;
};

class SpreadSheetTableRows final : public SpreadSheetTableItems {
 public:
  using SpreadSheetTableItems::SpreadSheetTableItems;
  ~SpreadSheetTableRows() override { Clear(); }
  int32_t GetMaxItemIndex() const override { return kMaxRowIndex; }
  int32_t GetFrozenIndex() const override;
  SpreadSheetTableItems& GetOppositeItems() const override;
  String GetItemText(int32_t index) const override;
  int32_t DefaultSize() const override;
  void SetDefaultSize(int32_t value) override;

  SpreadSheetTableRow* Items(int32_t index) {
    return static_cast<SpreadSheetTableRow*>(GetItem(index));
  }
  SpreadSheetTableRow* CreateRow(int32_t index) {
    return static_cast<SpreadSheetTableRow*>(ItemNeeded(index));
  }
  // The same where Items found no row at the index.
  SpreadSheetTableRow* CreateMissingRow(int32_t index) {
    return static_cast<SpreadSheetTableRow*>(CreateMissingItem(index));
  }
  SpreadSheetTableRow* First() const { return static_cast<SpreadSheetTableRow*>(FirstItem()); }
  SpreadSheetTableRow* Last() const { return static_cast<SpreadSheetTableRow*>(LastItem()); }
  // The automatic heights of the rows marked dirty (unless custom).
  void UpdateAutoHeights();
  void MarkAllBestFitDirty();
  void FreeAllCells();
  // Every existing cell of the area; the next row and cell are taken before each call.
  void ForEachCell(const Area& area, const std::function<void(SpreadSheetCell*)>& proc,
                   bool rowsForward = true, bool cellsForward = true);

 protected:
  DynamicListItem* CreateItem(int32_t index) override;
  void ItemCreated(DynamicListItem* item) override;
};

class SpreadSheetTableColumns final : public SpreadSheetTableItems {
 public:
  using SpreadSheetTableItems::SpreadSheetTableItems;
  ~SpreadSheetTableColumns() override { Clear(); }
  int32_t GetMaxItemIndex() const override { return kMaxColumnIndex; }
  int32_t GetFrozenIndex() const override;
  SpreadSheetTableItems& GetOppositeItems() const override;
  String GetItemText(int32_t index) const override;
  int32_t DefaultSize() const override;
  void SetDefaultSize(int32_t value) override;

  SpreadSheetTableColumn* Items(int32_t index) {
    return static_cast<SpreadSheetTableColumn*>(GetItem(index));
  }
  SpreadSheetTableColumn* CreateColumn(int32_t index) {
    return static_cast<SpreadSheetTableColumn*>(ItemNeeded(index));
  }
  // By column name (A1 letters); "The "%s" column index is invalid" otherwise.
  SpreadSheetTableColumn* CreateColumn(StringView name);
  SpreadSheetTableColumn* First() const {
    return static_cast<SpreadSheetTableColumn*>(FirstItem());
  }

 protected:
  DynamicListItem* CreateItem(int32_t index) override;
};

// Inline: a cell's every change and measure asks its row for the sheet.
inline SpreadSheetTableItems& SpreadSheetTableItem::Owner() const {
  return *static_cast<SpreadSheetTableItems*>(OwnerList());
}

inline SpreadSheetTableView* SpreadSheetTableItem::View() const {
  return Owner().View();
}

}  // namespace qv::sheet
