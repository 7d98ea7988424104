// The tables of a story: tables, rows and cells laid over ranges of whole paragraphs, each
// with its own properties, nested tables inside cells, the story's table collection and the
// reset of the row and column types cached for table-style lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/event.h"
#include "wordprocessor/model/tables/custom_table.h"
#include "wordprocessor/model/tables/widths_info.h"

namespace qv::wp {

class BorderBase;
class BorderInfo;
class CharacterProperties;
class CustomDocumentModel;
class HeightUnit;
class MarginUnitBase;
class MergedCharacterProperties;
class MergedParagraphProperties;
class MergedTableCellProperties;
class MergedTableProperties;
class MergedTableRowProperties;
class ObtainAffectedRangeEventArgs;
class ParagraphProperties;
class SimpleDocumentModel;
class SimplePieceTable;
class Table;
class ICellPropertiesOwner;
class TableCellProperties;
class TableCellStyle;
class TableLayoutInfo;
struct TableGridInterval;
class TableGridIntervalIterator;
enum class TableAutoFitBehaviorType : uint8_t;
class TableProperties;
class TableRow;
class TableRowProperties;
class TableStyle;
class WidthUnit;
class WidthUnitInfo;
enum class MergingState : uint8_t;
enum class RichTextTableLayoutType : uint8_t;
enum class RichTextTableRowAlignment : uint8_t;
enum class RichTextUsedCharacterFormattingOption : uint8_t;
enum class RichTextUsedParagraphFormattingOption : uint8_t;
enum class ShadingPattern : uint8_t;
enum class TextDirection : uint8_t;
enum class VerticalAlignment : uint8_t;
using RichTextConditionalTableStyleFormattingTypes = uint16_t;
using RichTextTableLookTypes = uint8_t;

// A row's and a cell's classification for table-style lookups; Unknown: not computed yet.
enum class ConditionalRowType : uint8_t {
  Unknown,
  FirstRow,
  LastRow,
  EvenRowBand,
  OddRowBand,
  Normal
};
enum class ConditionalColumnType : uint8_t {
  Unknown,
  FirstColumn,
  LastColumn,
  EvenColumnBand,
  OddColumnBand,
  Normal
};

// Grid before and after as the layout last computed them.
struct TableRowLayoutProperties {
  int32_t GridBefore = 0;
  int32_t GridAfter = 0;
};
// The span and widths as the layout and the widths calculation last computed them.
struct TableCellLayoutProperties {
  int32_t ColumnSpan = 0;
  WidthsContentInfo ContainerWidthsInfo;
  WidthsContentInfo ContentWidthsInfo;
};

// Owned by its row; owns its properties.
class TableCell : public CustomTableCell {
 public:
  explicit TableCell(TableRow* row);
  ~TableCell() override;

  TableRow* Row() const { return row_; }
  wp::Table* GetTable() const;
  SimplePieceTable* PieceTable() const;
  SimpleDocumentModel* DocumentModel() const;
  TableCellProperties& Properties() const { return *properties_; }
  TableCellLayoutProperties& LayoutProperties() { return layoutProperties_; }
  const TableCellLayoutProperties& LayoutProperties() const { return layoutProperties_; }

  // -1 while unset. A cell in the cells manager's tree keeps them relative to its table's
  // paragraph shift (see TableCellsManager) and its row's (see TableRowCollection), so that
  // a paragraph inserted before a table or a row moves all its cells at once; a cell out of
  // the tree keeps them as they are.
  int32_t StartParagraphIndex() const { return Absolute(startParagraphIndex_); }
  int32_t EndParagraphIndex() const { return Absolute(endParagraphIndex_); }
  void SetStartParagraphIndex(int32_t value) { startParagraphIndex_ = Stored(value); }
  void SetEndParagraphIndex(int32_t value) { endParagraphIndex_ = Stored(value); }
  // Negative when the cell ends before the paragraph, 0 when it holds it, positive when it
  // starts after it: both ends with one look at the shifts.
  int32_t CompareWithParagraph(int32_t paragraphIndex) const {
    const int32_t shift = inCellTree_ ? ParagraphShift() : 0;
    const int32_t start = startParagraphIndex_ == kUnsetIndex ? -1 : startParagraphIndex_ + shift;
    if (paragraphIndex < start) return 1;
    const int32_t end = endParagraphIndex_ == kUnsetIndex ? -1 : endParagraphIndex_ + shift;
    return end < paragraphIndex ? -1 : 0;
  }
  ConditionalColumnType ConditionalType() const { return conditionalType_; }
  void SetConditionalType(ConditionalColumnType value) { conditionalType_ = value; }
  void ResetConditionalType() { conditionalType_ = ConditionalColumnType::Unknown; }

  // Index into the document's cell styles; 0 at creation. Setting it is one undo step; the
  // argument error for "TableStyleIndex" below 0.
  int32_t StyleIndex() const { return styleIndex_; }
  void SetStyleIndex(int32_t value);
  // The change itself, without history: the cell's paragraphs and the table's row and
  // column types are reset and the cell's runs laid out again.
  void SetTableCellStyleIndexCore(int32_t value);
  // The source's own properties, and its cell style copied by name into this document
  // (the source may belong to another document).
  void CopyProperties(const TableCell& source);

  // Position in the row (linear); the row's position in the table.
  int32_t IndexInRow() const;
  int32_t RowIndex() const;
  bool IsFirstCellInRow() const;
  bool IsLastCellInRow() const;
  bool IsFirstRow() const;
  bool IsLastRow() const;
  bool IsFirstCellInTable() const;
  bool IsLastCellInTable() const;
  // The neighbours in reading order across rows; null past either end of the table.
  TableCell* Next() const;
  TableCell* Previous() const;
  TableCell* NextCellInRow() const;
  // Grid columns from the row's grid-before and the spans of the cells before this one.
  int32_t GetStartColumnIndexConsiderRowGrid() const;
  int32_t GetEndColumnIndexConsiderRowGrid(int32_t startColumnIndex) const;
  int32_t GetEndColumnIndexConsiderRowGrid() const {
    return GetEndColumnIndexConsiderRowGrid(GetStartColumnIndexConsiderRowGrid());
  }
  // This cell and, when it restarts a vertical merge, the cells below that continue it.
  std::vector<TableCell*> GetVerticalSpanCells() const;

  // The cell's own values, without style lookup.
  int32_t ColumnSpan() const;
  void SetColumnSpan(int32_t value);
  MergingState VerticalMerging() const;
  void SetVerticalMerging(MergingState value);
  // Writers of the own properties (each sets its use bit).
  void SetBackgroundColor(uint32_t value);
  void SetForegroundColor(uint32_t value);
  void SetCellConditionalFormatting(uint16_t value);
  void SetFitText(bool value);
  void SetHideCellMark(bool value);
  void SetNoWrap(bool value);
  void SetShading(ShadingPattern value);
  void SetTextDirection(wp::TextDirection value);
  void SetVerticalAlignment(wp::VerticalAlignment value);

  // Effective values: the own properties, then the cell style, the table style's regions
  // for the cell's row and column type, the document defaults.
  TableCellStyle* GetTableCellStyle() const;
  TableCellProperties& GetCellPropertiesSource(int32_t mask) const;
  WidthUnit& GetPreferredWidth() const;
  bool HideCellMark() const;
  bool NoWrap() const;
  bool FitText() const;
  wp::TextDirection TextDirection() const;
  wp::VerticalAlignment VerticalAlignment() const;
  RichTextConditionalTableStyleFormattingTypes CellConditionalFormatting() const;
  uint32_t BackgroundColor() const;
  uint32_t ForegroundColor() const;
  ShadingPattern Shading() const;
  // The table style's regions that apply to the cell.
  RichTextConditionalTableStyleFormattingTypes CellConditionalFormattingMasks() const;
  // The borders, from the own, cell style, table style, row exception and table sources
  // (outer or inside by the cell's place and the table's cell spacing); a nested table's
  // doubled top or bottom border is empty when the table avoids double borders.
  const BorderInfo& GetActualLeftCellBorder() const;
  const BorderInfo& GetActualRightCellBorder() const;
  const BorderInfo& GetActualTopCellBorder() const;
  const BorderInfo& GetActualBottomCellBorder() const;
  // The margins through the cell style chain, the table style chain's cell margins, the
  // row exception, the table, the table style chain's table margins and the defaults.
  MarginUnitBase& GetActualLeftMargin() const;
  MarginUnitBase& GetActualRightMargin() const;
  MarginUnitBase& GetActualTopMargin() const;
  MarginUnitBase& GetActualBottomMargin() const;
  // The foreground colour under solid shading, else the background; the table's own
  // background when that is empty.
  uint32_t GetActualBackgroundColor() const;
  // The table's own setting.
  bool AvoidDoubleBorders() const;
  // Both margins and both side borders.
  int32_t GetMinCellWidth() const;
  // The cell style's merged formatting; new accumulators owned by the caller.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties() const;
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties() const;
  // Cell style, table style regions, defaults.
  std::unique_ptr<MergedTableCellProperties> GetParentMergedTableCellProperties() const;

  bool IsContinueVerticalMerging() const override;
  int32_t GetEndParagraphIndexCore() const override { return EndParagraphIndex(); }
  int32_t GetIndexCore() const override { return IndexInRow(); }
  CustomTableRow* GetRowCore() const override;
  CustomTable* GetTableCore() const override;

 private:
  friend class TableRow;
  friend class TableRowCollection;
  friend class TableCellsManager;
  static constexpr int32_t kUnsetIndex = INT32_MIN;
  // Moves the stored indexes; unset ones stay unset.
  void MoveStoredIndexes(int32_t delta) {
    if (startParagraphIndex_ != kUnsetIndex) startParagraphIndex_ += delta;
    if (endParagraphIndex_ != kUnsetIndex) endParagraphIndex_ += delta;
  }
  inline int32_t ParagraphShift() const;
  int32_t Absolute(int32_t stored) const {
    if (stored == kUnsetIndex) return -1;
    return inCellTree_ ? stored + ParagraphShift() : stored;
  }
  int32_t Stored(int32_t value) const {
    if (value == -1) return kUnsetIndex;
    return inCellTree_ ? value - ParagraphShift() : value;
  }
  // In the cells manager's tree and counted among its table's cells there.
  bool inCellTree_ = false;
  void OnCellPropertiesObtainAffectedRange(void* sender, ObtainAffectedRangeEventArgs& args);

  int32_t styleIndex_ = 0;
  TableRow* row_;
  // Records the properties' changes as steps that find this cell again by its first
  // paragraph and its table's nesting level.
  std::unique_ptr<ICellPropertiesOwner> propertiesOwner_;
  std::unique_ptr<TableCellProperties> properties_;
  TableCellLayoutProperties layoutProperties_;
  ConditionalColumnType conditionalType_ = ConditionalColumnType::Unknown;
  int32_t startParagraphIndex_ = kUnsetIndex;
  int32_t endParagraphIndex_ = kUnsetIndex;
};

// The owned items of a table or a row, in order.
template <typename T>
class TableItemCollectionCore {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  T* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  T* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  void ForEach(const std::function<void(T&)>& action) const {
    for (const std::unique_ptr<T>& item : items_) action(*item);
  }

 protected:
  T* InsertItem(int32_t index, std::unique_ptr<T> item) {
    T* result = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    return result;
  }
  T* AppendItem(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  std::unique_ptr<T> ExtractItem(int32_t index) {
    std::unique_ptr<T> item = std::move(items_.at(static_cast<size_t>(index)));
    items_.erase(items_.begin() + index);
    return item;
  }
  int32_t LinearIndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int32_t>(i);
    return -1;
  }

  std::vector<std::unique_ptr<T>> items_;
};

// The cells of a row.
class TableCellCollection : public TableItemCollectionCore<TableCell> {
 public:
  TableCell* AddCellCore(int32_t index, std::unique_ptr<TableCell> cell) {
    return InsertItem(index, std::move(cell));
  }
  TableCell* AddInternal(std::unique_ptr<TableCell> cell) { return AppendItem(std::move(cell)); }
  void DeleteInternal(TableCell* cell) { ExtractInternal(cell); }
  // Takes the cell out; the caller owns it (null when absent).
  std::unique_ptr<TableCell> ExtractInternal(TableCell* cell) {
    const int32_t index = LinearIndexOf(cell);
    return index < 0 ? nullptr : ExtractItem(index);
  }
  // Linear; -1 when absent.
  int32_t IndexOf(const TableCell* cell) const { return LinearIndexOf(cell); }
};

// Owned by its table (see Table's destructor for rows moved to another table); owns its
// cells, its properties and the table properties it overrides.
class TableRow : public CustomTableRow {
 public:
  TableRow(wp::Table* table, int32_t cellCount);
  ~TableRow() override;

  wp::Table* Table() const { return table_; }
  // Moves the row to another table; nothing else changes (its cells keep their indexes).
  void SetTable(wp::Table* table);
  TableCellCollection& Cells() { return cells_; }
  const TableCellCollection& Cells() const { return cells_; }
  TableCell* FirstCell() const { return cells_.First(); }
  TableCell* LastCell() const { return cells_.Last(); }
  TableRowProperties& Properties() const { return *properties_; }
  TableProperties& TablePropertiesException() const { return *tablePropertiesException_; }
  TableRowLayoutProperties& LayoutProperties() { return layoutProperties_; }
  const TableRowLayoutProperties& LayoutProperties() const { return layoutProperties_; }
  ConditionalRowType ConditionalType() const { return conditionalType_; }
  void SetConditionalType(ConditionalRowType value) { conditionalType_ = value; }
  void ResetConditionalType() { conditionalType_ = ConditionalRowType::Unknown; }

  // The row's handler on its own properties' affected-range requests (hooked at creation).
  void SubscribeRowPropertiesEvents();
  void UnsubscribeRowPropertiesEvents();

  int32_t IndexInTable() const;
  int32_t GetIndexCore() const override { return IndexInTable(); }
  bool IsFirstRowInTable() const;
  bool IsLastRowInTable() const;
  TableRow* Next() const;
  TableRow* Previous() const;
  // The first cell's start and the last cell's end; the runs at those ends.
  int32_t StartParagraphIndex() const;
  int32_t EndParagraphIndex() const;
  int32_t FirstRunIndex() const;
  int32_t LastRunIndex() const;

  // Effective values: the own properties, then the table style's regions for the row's
  // type, the document defaults.
  TableRowProperties& GetRowPropertiesSource(int32_t mask) const;
  HeightUnit& Height() const;
  bool CantSplit() const;
  bool HideCellMark() const;
  int32_t GridBefore() const;
  int32_t GridAfter() const;
  // Writers of the own properties (each sets its use bit).
  void SetCantSplit(bool value);
  void SetGridAfter(int32_t value);
  void SetGridBefore(int32_t value);
  void SetHeader(bool value);
  void SetHideCellMark(bool value);
  void SetTableRowAlignment(RichTextTableRowAlignment value);
  WidthUnit& GetWidthBefore() const;
  WidthUnit& GetWidthAfter() const;
  bool Header() const;
  // The own spacing, the exception's, the table's; the style's row spacing only when the
  // table's is the document default's own object.
  WidthUnit& GetCellSpacing() const;
  RichTextTableRowAlignment TableRowAlignment() const;
  // The exception's margin when it sets one, else the table's.
  MarginUnitBase& GetLeftCellMarginConsiderExceptions() const;
  MarginUnitBase& GetRightCellMarginConsiderExceptions() const;
  MarginUnitBase& GetTopCellMarginConsiderExceptions() const;
  MarginUnitBase& GetBottomCellMarginConsiderExceptions() const;
  // The table style's row formatting for the row's type, then the defaults.
  std::unique_ptr<MergedTableRowProperties> GetParentMergedTableRowProperties() const;

 private:
  friend class TableRowCollection;
  void OnRowPropertiesObtainAffectedRange(void* sender, ObtainAffectedRangeEventArgs& args);

  wp::Table* table_;
  // Its place in the rows of the table that holds it, -1 while out of one.
  int32_t slot_ = -1;
  ConditionalRowType conditionalType_ = ConditionalRowType::Unknown;
  std::unique_ptr<TableRowProperties> properties_;
  uint64_t propertiesToken_ = 0;
  TableRowLayoutProperties layoutProperties_;
  TableCellCollection cells_;
  std::unique_ptr<TableProperties> tablePropertiesException_;
};

// The rows of a table, in paragraph order.
class TableRowCollection : public TableItemCollectionCore<TableRow> {
 public:
  TableRowCollection(wp::Table* table, int32_t cellCount, int32_t rowCount);

  wp::Table* Table() const { return table_; }
  TableRow* AddRowCore(int32_t index, std::unique_ptr<TableRow> row);
  TableRow* AddInternal(std::unique_ptr<TableRow> row) {
    return AddRowCore(Count(), std::move(row));
  }
  void DeleteRowCore(int32_t index) { ExtractRowCore(index); }
  // Takes the row out; the caller owns it.
  std::unique_ptr<TableRow> ExtractRowCore(int32_t index);
  // Removes and frees the row when present.
  void RemoveInternal(TableRow* row) {
    const int32_t index = IndexOf(row);
    if (index >= 0) ExtractRowCore(index);
  }
  // The row's position, -1 when absent. Large tables search by the rows' first paragraphs;
  // rows without cells or out of paragraph order are still found, by a linear search.
  int32_t IndexOf(const TableRow* row) const;

  // What the stored paragraph indexes of the row's cells in the cells manager's tree are off
  // by besides the table's shift: the steps a Fenwick tree holds over the rows, so that a
  // paragraph inserted or removed in a row moves every later row of the table at once.
  int32_t RowShift(const TableRow* row) const;
  // Moves the rows from `slot` on by `delta`.
  void AddRowShift(int32_t slot, int32_t delta);

 private:
  // Every row shift into the cells' stored indexes; the tree is all zero afterwards. Rows
  // come and go only so, each row's shift stays what it was.
  void FoldRowShifts();
  void Renumber(int32_t from);

  wp::Table* table_;
  std::vector<int32_t> shiftTree_;
  bool shifted_ = false;
};

// Owns its rows, properties and cached layout info. A nested table lies inside its parent
// cell, whose table is one nesting level up.
class Table : public CustomTable {
 public:
  // `rowCount` rows of `cellCount` cells whose paragraph indexes are -1.
  Table(SimplePieceTable* pieceTable, int32_t cellCount, int32_t rowCount,
        TableCell* parentCell = nullptr);
  ~Table() override;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  SimpleDocumentModel* DocumentModel() const;
  wp::TableProperties& GetTableProperties() const { return *properties_; }
  TableRowCollection& Rows() { return rows_; }
  const TableRowCollection& Rows() const { return rows_; }
  TableRow* FirstRow() const { return rows_.First(); }
  TableRow* LastRow() const { return rows_.Last(); }
  // The first row's first cell's start, the last row's last cell's end; -1 without them.
  int32_t StartParagraphIndex() const;
  int32_t EndParagraphIndex() const;

  // The place in the story's tables; -1 until added there. The argument error for "Index"
  // below 0.
  int32_t Index() const { return index_; }
  void SetIndex(int32_t value);
  // Index into the document's table styles; 0 at creation. Setting it is one undo step; the
  // argument error for "TableStyleIndex" below 0.
  int32_t StyleIndex() const { return styleIndex_; }
  void SetStyleIndex(int32_t value);
  // The change itself, without history: the table's paragraphs and row and column types
  // are reset and its runs laid out again.
  void SetTableStyleIndexCore(int32_t value);
  // The source's own properties, its table style copied by name into this document (the
  // source may belong to another document), and its effective layout type as an own value.
  void CopyProperties(const Table& source);

  TableCell* ParentCell() const { return parentCell_; }
  // Moves the table into another cell (null: the top level); its nesting level follows.
  void SetParentCell(TableCell* value);
  void RecalcNestedLevel();
  // 0 for a top-level table.
  int32_t NestedLevel() const { return nestedLevel_; }
  // What every stored paragraph index of the table's cells is off by: the table's own part
  // plus the shift the cells manager holds for its place.
  int32_t ParagraphShift() const;
  // Whether `table` lies (at any depth) inside a cell of this table.
  bool ContainsTable(const Table* table) const;

  // The cell of the row that covers the grid column, else that of the nearest earlier row
  // that reaches it; null when none does.
  TableCell* GetCell(const TableRow* row, int32_t columnIndex) const;
  // The internal error for a row index not below the row count.
  TableCell* GetCell(int32_t rowIndex, int32_t columnIndex) const;
  // The position in the row of the cell covering the grid column: 0 before the first cell,
  // the cell count past the last. With `layoutIndex` the layout's grid-before and spans
  // count. The internal error for a row without cells.
  int32_t GetAbsoluteCellIndexInRow(const TableRow* row, int32_t columnIndex,
                                    bool layoutIndex) const;
  int32_t GetCellColumnIndexConsiderRowGrid(const TableCell* cell) const {
    return cell->GetStartColumnIndexConsiderRowGrid();
  }
  int32_t GetStartCellColumnIndexConsiderRowGrid(const TableRow* row) const {
    return row->GridBefore();
  }
  int32_t GetEndColumnIndex(const TableCell* lastCell) const {
    return lastCell->GetEndColumnIndexConsiderRowGrid();
  }
  int32_t GetLastCellColumnIndexConsiderRowGrid(const TableRow* row, bool layoutIndex) const;
  int32_t GetTotalCellsInRowConsiderGrid(const TableRow* row) const;
  void ForEachRow(const std::function<void(TableRow&)>& action) const { rows_.ForEach(action); }
  void ForEachCell(const std::function<void(TableCell&)>& action) const;

  // The head of the cell's vertical merge: the cell itself unless it continues one, else
  // the nearest cell above at its start column that does not continue; null without one.
  virtual TableCell* GetFirstCellInVerticalMergingGroup(TableCell* tableCell) const;
  // The merged width intervals of all rows, from a grid calculator without a layout.
  std::vector<TableGridInterval> GetGridIntervals() const;

  // Normalisation. Vertical merges that start nowhere or run off the table are cleared
  // (the last row too with `fixLastRow`), then the last row's restarts.
  virtual void Normalize() { Normalize(false); }
  virtual void Normalize(bool fixLastRow);
  virtual void RemoveInvalidVerticalSpans(bool fixLastRow);
  void RemoveInvalidVerticalSpansFromTableWithOneRow(TableRowCollection& rows);
  virtual void RemoveVerticalSpanFromLastRowCells();
  // After copying and splitting: the first row's continuations restart or end, the last
  // row's restarts end.
  virtual void NormalizeTableCellVerticalMerging();
  // True for a row without cells.
  bool AllCellsHasVerticalMerge(const TableRow& row) const;
  // Rows whose cells all continue merges go with their paragraphs, last first; a fixed or
  // minimum height such a row had is added to the row above. Structure changes are
  // forwarded meanwhile also in set-content mode (the cells map must follow them). The
  // rows after the first that goes lose their conditional formatting once, at the end.
  void NormalizeRows();
  // While held, resets of the conditional formatting from a row on are collected and run
  // once, from the lowest row, when the last hold ends.
  void HoldConditionalFormattingResets() { ++conditionalResetHolds_; }
  void ReleaseConditionalFormattingResets();
  // The same for a table that left its story meanwhile: the collected resets are dropped.
  void DropConditionalFormattingResets();
  // False while held: the row is noted for the release.
  bool NoteConditionalFormattingReset(int32_t firstRowIndex);
  // Every row ends at the same grid column (grid-after fills up).
  void NormalizeTableGrid();
  // The common left and right empty columns trimmed, then every row's spans rewritten so
  // that every merged interval is one grid column.
  void NormalizeCellColumnSpans() { NormalizeCellColumnSpans(true); }
  void NormalizeCellColumnSpans(bool canNormalizeWidthBeforeAndWidthAfter);
  void NormalizeRowsGridBefore(TableRowCollection& rows, bool canNormalizeWidthBeforeAndWidthAfter);
  void NormalizeRowGridBeforeCore(TableRow& row, bool canNormalizeWidthBeforeAndWidthAfter,
                                  int32_t minGridAfter, int32_t minGridBefore);
  void NormalizeTableRow(TableRow& row, const std::vector<TableGridInterval>& gridIntervals);
  // The number of intervals an old span covers, consumed from the iterator; stops at the
  // end of the intervals.
  static int32_t CalculateNewSpan(int32_t oldSpan, TableGridIntervalIterator& intervalIterator);

  // The widths of a new table's cells.
  void InitializeColumnWidths(TableAutoFitBehaviorType autoFitBehavior, int32_t fixedColumnWidths,
                              int32_t columnWidth, bool matchHorizontalTableIndentsToTextEdge);
  // False for 0 and the integer extremes.
  static bool IsCellWidthDefined(int32_t fixedColumnWidths);
  virtual void SetAllColumnsWidthsToFixedColumnWidths(int32_t fixedColumnWidths);
  virtual void DistributeHundredPercentToAllColumns();
  // The width split evenly, the remainder to the later columns, each at least 1.
  static std::vector<int32_t> DistributeWidthsToAllColumns(int32_t width, int32_t count);
  static void ApplyWidthModelUnits(TableCell& cell, int32_t fixedColumnWidths);
  static void ApplyWidthPercentBased(TableCell& cell, int32_t columnWidthInFiftiethsOfPercent,
                                     int32_t lastColumnCorrection);
  int32_t FindTotalColumnsCountInTable() const;
  static int32_t GetTableWidth(const Table& table, int32_t columnWidth,
                               bool matchHorizontalTableIndentsToTextEdge);
  // 0, every row's inner cell boundaries (spans only), the widest row's total; sorted.
  std::vector<int32_t> GetExistingValidColumnsPositions() const;

  // The grid the grid calculator cached; null until stored.
  TableLayoutInfo* CachedTableLayoutInfo() const { return cachedTableLayoutInfo_.get(); }
  void SetCachedTableLayoutInfo(std::unique_ptr<TableLayoutInfo> value);
  void ResetCachedLayoutInfo();

  // Writers of the own properties (each sets its use bit).
  void SetBackgroundColor(uint32_t value);
  void SetTableLayout(RichTextTableLayoutType value);
  void SetTableAlignment(RichTextTableRowAlignment value);
  void SetTableLook(uint8_t value);
  void SetTableStyleColBandSize(int32_t value);
  void SetTableStyleRowBandSize(int32_t value);
  void SetIsTableOverlap(bool value);

  // The document's table style at StyleIndex; null without one.
  TableStyle* GetTableStyle() const;
  // Whether the style or one of its parents makes the first or last row (column) special.
  static bool HasRowStyle(const TableStyle* style, ConditionalRowType type);
  static bool HasColumnStyle(const TableStyle* style, ConditionalColumnType type);
  // The row's (the cell's, by position in its row) type, computed once and cached.
  ConditionalRowType GetRowTypeByIndex(int32_t rowIndex) const;
  ConditionalColumnType GetColumnTypeByIndex(int32_t rowIndex, int32_t columnIndex) const;
  ConditionalRowType GetCellRowType(const TableCell& cell) const;
  ConditionalColumnType GetCellColumnType(const TableCell& cell) const;
  RichTextConditionalTableStyleFormattingTypes GetTableCellConditionalTypes(
      const TableCell& cell) const;

  // The first of the own properties, the table style (regions for the types, then the
  // chain) and the document defaults that sets the mask. For a cell off the table's edge
  // (not isBorderCell) a border mask stands for the inside border; insideBorder tells the
  // caller to read the inside border.
  virtual TableProperties& GetTablePropertiesSource(int32_t mask, ConditionalRowType rowType,
                                                    bool& insideBorder, bool isBorderCell,
                                                    ConditionalColumnType columnType) const;
  TableProperties& GetTablePropertiesSource(int32_t mask) const;
  TableProperties& GetTablePropertiesSource(int32_t mask, ConditionalRowType rowType,
                                            ConditionalColumnType columnType) const;
  TableProperties& GetTablePropertiesSource(int32_t mask, int32_t rowIndex, bool& insideBorder,
                                            bool isBorderCell, int32_t columnIndex) const;
  TableProperties& GetTablePropertiesSource(int32_t mask, int32_t rowIndex,
                                            int32_t columnIndex) const;
  TableProperties& GetTablePropertiesSourceForCell(int32_t mask, const TableCell& cell,
                                                   bool& insideBorder, bool isBorderCell) const;
  TableProperties& GetTablePropertiesSourceForCell(int32_t mask, const TableCell& cell) const;
  // The table style's masked lookups for the cell's (row's) types; null without a value.
  TableCellProperties* GetTableCellProperties(int32_t mask, const TableCell& cell) const;
  TableRowProperties* GetTableRowProperties(int32_t mask, const TableRow& row) const;
  CharacterProperties* GetCharacterProperties(RichTextUsedCharacterFormattingOption mask,
                                              const TableCell& cell) const;
  ParagraphProperties* GetParagraphProperties(RichTextUsedParagraphFormattingOption mask,
                                              const TableCell& cell) const;

  // Effective values, through the property sources.
  MarginUnitBase& LeftMargin() const;
  MarginUnitBase& RightMargin() const;
  MarginUnitBase& TopMargin() const;
  MarginUnitBase& BottomMargin() const;
  WidthUnit& GetCellSpacing() const;
  WidthUnit& GetTableIndent() const;
  RichTextTableLayoutType TableLayout() const;
  RichTextTableLookTypes TableLook() const;
  WidthUnit& GetPreferredWidth() const;
  int32_t TableStyleColBandSize() const;
  int32_t TableStyleRowBandSize() const;
  bool IsTableOverlap() const;
  BorderBase& GetActualLeftBorder() const;
  BorderBase& GetActualRightBorder() const;
  BorderBase& GetActualTopBorder() const;
  BorderBase& GetActualBottomBorder() const;
  BorderBase& GetActualInsideHorizontalBorder() const;
  BorderBase& GetActualInsideVerticalBorder() const;
  uint32_t BackgroundColor() const;
  RichTextTableRowAlignment TableAlignment() const;
  // Zero model units read as Nil.
  WidthUnitInfo GetActualPreferredWidth() const;
  // The effective background, else the own one.
  uint32_t GetActualBackgroundColor() const;
  // A margin in model units, else 0.
  static int32_t GetLayoutMarginValue(const WidthUnit& margin);
  // New accumulators owned by the caller: the own values over the style's; the style's
  // over the defaults; the style's character and paragraph formatting for the cell.
  virtual std::unique_ptr<MergedTableProperties> GetMergedWithStyleTableProperties() const;
  virtual std::unique_ptr<MergedTableProperties> GetParentMergedTableProperties() const;
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      const TableCell& cell) const;
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties(
      const TableCell& cell) const;
  // The given style's formatting for a normal cell.
  std::unique_ptr<MergedCharacterProperties> GetMergedCharacterProperties(
      const TableCell& cell, TableStyle& tableStyle) const;
  std::unique_ptr<MergedParagraphProperties> GetMergedParagraphProperties(
      TableStyle& tableStyle, const TableCell& cell) const;

  // When the paragraphs before the last do not all share the first one's frame, every
  // paragraph of the table loses its frame and the table counts as containing one.
  void EnsureTableHasSameFrameProperties();
  bool IsContainsFrame() const override { return isContainsFrame_; }
  // Set by the own properties, with text wrapping around the table.
  bool UseFloatingPosition() const override;

  // The runs a change of the table's or a row's properties touches, after resetting the
  // row and column types from that row on.
  void OnPropertiesObtainAffectedRangeCore(ObtainAffectedRangeEventArgs& args,
                                           int32_t firstRowIndex);

  CustomTableCell* GetCellCore(int32_t rowIndex, int32_t columnIndex) const override;
  // The position in the story's tables, searched.
  int32_t GetIndexCore() const override;
  CustomTableCell* GetParentCellCore() const override { return parentCell_; }

 private:
  friend class TableCellsManager;
  friend class TableRow;
  friend class TableCollection;
  ConditionalRowType GetRowTypeByIndexCore(int32_t rowIndex) const;
  ConditionalColumnType GetColumnTypeByIndexCore(int32_t rowIndex, int32_t columnIndex) const;

  // The rows and properties are made for the piece table, so it comes first.
  SimplePieceTable* pieceTable_;
  int32_t index_ = -1;
  int32_t styleIndex_ = 0;
  TableCell* parentCell_ = nullptr;
  int32_t nestedLevel_ = 0;
  bool isContainsFrame_ = false;
  std::unique_ptr<wp::TableProperties> properties_;
  TableRowCollection rows_;
  std::unique_ptr<TableLayoutInfo> cachedTableLayoutInfo_;
  // The cells manager that orders the table among the story's tables, and the place there.
  class TableCellsManager* shiftOwner_ = nullptr;
  int32_t shiftSlot_ = -1;
  int32_t ownShift_ = 0;
  int32_t cellsInTree_ = 0;
  int32_t conditionalResetHolds_ = 0;
  int32_t heldConditionalResetRow_ = INT32_MAX;
};

inline int32_t TableCell::ParagraphShift() const {
  const wp::Table* table = row_ ? row_->Table() : nullptr;
  return table ? table->ParagraphShift() + table->Rows().RowShift(row_) : 0;
}

enum class TableCollectionChangedAction : uint8_t { Added, Removed, Extracted };

// The tables of one story, each at the position its Index names. Owns the tables it holds;
// a table taken out is handed to the caller.
class TableCollection {
 public:
  TableCollection() = default;
  TableCollection(const TableCollection&) = delete;
  TableCollection& operator=(const TableCollection&) = delete;
  ~TableCollection() { Clear(); }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  Table* Items(int32_t index) const { return items_.at(static_cast<size_t>(index)).get(); }
  Table* First() const { return items_.empty() ? nullptr : items_.front().get(); }
  Table* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  int32_t IndexOf(const Table* table) const;
  bool Contains(const Table* table) const { return IndexOf(table) >= 0; }
  // Appended when its Index is negative (which becomes the count), else inserted at its
  // Index, the tables after it renumbered.
  Table* Add(std::unique_ptr<Table> table);
  // The tables after it renumbered, then taken out.
  std::unique_ptr<Table> Remove(int32_t index);
  // Undoes an append: no renumbering.
  std::unique_ptr<Table> RemoveLast();
  // Frees every table, the last first.
  void Clear();
  void ForEach(const std::function<void(Table&)>& action) const;

  core::Event<Table*, TableCollectionChangedAction> CollectionChanged;

 private:
  std::vector<std::unique_ptr<Table>> items_;
};

// Clears the row and column types cached in one table (a row inserted, removed or restyled
// changes the types of the rows after it) and the paragraphs' cached formatting indices.
class TableConditionalFormattingReset {
 public:
  explicit TableConditionalFormattingReset(Table* table) : table_(table) {}
  // From the row on (the previous last row too when the index is the row count).
  void ResetFromRow(int32_t firstRowIndex);
  void ResetRow(TableRow& row);
  void ResetCellParagraphs(const TableCell& cell);
  // Every table of every story of the model, from row 0.
  static void ResetAllTables(CustomDocumentModel* documentModel);

 private:
  Table* table_;
};

}  // namespace qv::wp
