// The table object: a grid of columns and rows whose rows hold one cell per column; a
// cell is a text object that may hold other objects and span several columns and rows.
// The table keeps its columns first and then its rows among its children, corrects the
// spans after every change of its structure and lays its cells out from the widths of
// the columns and the heights of the rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/model/tree/aggregate_list.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

class TableObject;
class CustomTableRow;
class CustomTableBuilder;
class CellData;

enum class TablePagination : uint8_t {
  tpAcrossThenDown,
  tpDownThenAcross,
  tpDownThenAcrossWrapped
};
enum class TablePrintData : uint8_t { pdNone, pdRow, pdColumn };
enum class TableBandType : uint8_t {
  tbData,
  tbHeader,
  tbFooter,
  tbAggregateFooter,
  tbLocalAggregateFooter
};

// The size of new cells: two centimetres by half a centimetre at 96 pixels per inch.
inline constexpr long double kTableDefaultCellWidth = 75.5906L;
inline constexpr long double kTableDefaultCellHeight = 18.89765L;

// The four inner paddings of a cell.
class ContainerPadding : public platform::components::Persistent {
 public:
  String ClassName() const override { return u"TrpContainerPadding"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies the four values of another padding; any other source is ignored.
  void Assign(const platform::components::Persistent& source) override;
  bool IsZero() const {
    return LeftPading == 0 && TopPading == 0 && RightPading == 0 && BottomPading == 0;
  }

  long double LeftPading = 0, TopPading = 0, RightPading = 0, BottomPading = 0;
};

// The common base of columns and rows.
class TableRowColumnBase : public Component {
 public:
  using Component::Component;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool AutoSize = false;
  bool PageBreak = false;
  TableBandType BandType = TableBandType::tbData;
  // The position in its table's list, written on every fetch.
  int32_t Index = 0;
  TableObject* Table() const;
  // Looks the element up in its table.
  virtual void UpdateIndex() = 0;
};

class TableColumn : public TableRowColumnBase {
 public:
  explicit TableColumn(platform::components::Component* owner);
  ~TableColumn() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Only a table (or none) is accepted; the column goes in front of the table's rows.
  void SetParent(Component* parent) override;
  void UpdateIndex() override;
  bool IsLeftStored() const override { return false; }
  bool IsTopStored() const override { return false; }
  bool IsHeightStored() const override { return false; }
  void SetWidth(long double value) override;
  // The column's look; with assignChilds every cell of the source column is applied to
  // the cell of the same row of this one.
  void AssignApperence(Component* source, bool assignChilds) override;
  using Component::AssignApperence;

  long double MinWidth = 0, MaxWidth = kTableDefaultCellWidth;
};

class TableCell;

class CustomTableRow : public TableRowColumnBase {
 public:
  explicit CustomTableRow(platform::components::Component* owner);
  ~CustomTableRow() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void SetParent(Component* parent) override;
  void UpdateIndex() override;
  bool IsLeftStored() const override { return false; }
  bool IsTopStored() const override { return false; }
  bool IsWidthStored() const override { return false; }
  // A row always starts at the table's left edge.
  void SetLeft(long double value) override;
  void SetHeight(long double value) override;

  int32_t CellCount() const { return ObjectCount(); }
  // Null outside 0..CellCount-1; writes the cell's Index.
  TableCell* GetCell(int32_t index) const;
  // Creates or frees cells at the end until there are n.
  void SetCellCount(int32_t n);
  // delta >= 1: a new cell at index; otherwise the cell at index is freed.
  void InsertDeleteCell(int32_t index, int32_t delta);
  TableCell* CreateTableCell(int32_t index, bool setUniqueName);

  // Printing keeps the height and puts it back.
  void BeforePrint() { storedHeight_ = Height(); }
  void AfterPrint();

  // ---- table_split.cpp ----
  // A new row with the part of this one that fits into `height` (its cells' text divided
  // where the space ends), this one keeping the rest; none for a row that may not split.
  std::unique_ptr<CustomTableRow> GetSplitPart(long double height, bool& isLastPart);
  bool IsSplitPart() const { return IsSplit; }

  long double MinHeight = 0, MaxHeight = 0;
  bool AllowSplit = false;
  bool IsSplit = false;

 private:
  long double storedHeight_ = 0;
};

class TableRow : public CustomTableRow {
 public:
  using CustomTableRow::CustomTableRow;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A cell: a text object with spans and inner padding. It publishes the text object's
// attributes (it is a MemoView for that), is always visible and cannot be deleted alone.
class TableCell : public MemoView, public IAggregateObject {
 public:
  explicit TableCell(platform::components::Component* owner);
  ~TableCell() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void SetParent(Component* parent) override;
  void SetVisible(bool value) override;
  Restrictions GetRestrictions() const override;
  bool IsLeftStored() const override { return false; }
  bool IsTopStored() const override { return false; }
  bool IsWidthStored() const override { return false; }
  bool IsHeightStored() const override { return false; }
  // The rectangle less the paddings.
  foundation::RectF GetClientArea() const override;
  bool IsAcceptAsChild(Component* parent) const override;
  bool IsAcceptControl(Component* control) override;

  int32_t ColSpan() const { return colSpan_; }
  int32_t RowSpan() const { return rowSpan_; }
  // Raised to 1; outside template loading cut so that the span ends at the last column
  // (row).
  void SetColSpan(int32_t value);
  void SetRowSpan(int32_t value);
  bool Hidden() const { return hidden_; }
  void SetHidden(bool on) { hidden_ = on; }
  report::ContainerPadding& GetContainerPadding() const { return *padding_; }
  CustomTableRow* ParentRow() const;
  TableObject* ParentTable() const;
  // The column index, written by the row on every fetch.
  int32_t Index = 0;

  // ---- table_layout.cpp ----
  // The height its text needs or, while the report runs, the height its children need
  // once stretched inside it as a band's objects are, whichever is larger.
  long double CalcHeight() override;
  // Printing: the spans are kept and put back; the events of the cell and of the objects
  // inside it run through the report, and the children get their state back after.
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // The table paints its cells.
  bool IsOwnerDraw() const override { return true; }
  // The text object's differences, then the spans and paddings that differ.
  String Diff(Component* dictionaryObject) override;
  // ---- table_split.cpp ----
  // Lays out the part of the text and of the children that fits into `height`; its
  // height (0 and isSplit when nothing fits).
  long double SplitObjects(long double height, bool& isSplit);
  // Gives the cell back the children it set aside while it was divided.
  void DoneSplit();

  // ---- built_table.cpp ----
  // Aggregates written in a cell belong to the band that owns the table, or for a built
  // table to the template table it stands for.
  String AggregateExpression() const override { return GetText(); }
  String AggregateFunction() const override { return String(); }
  Component* AggregateContainer() const override;
  // A built template's cells are printed by its builder, not by the engine's band pass.
  bool SkipsPrintCycle() const;
  // The spans as a built table's cell data gives them, unclamped.
  void SetSpansUnclamped(int32_t colSpan, int32_t rowSpan) {
    colSpan_ = colSpan;
    rowSpan_ = rowSpan;
  }

 private:
  int32_t colSpan_ = 1, rowSpan_ = 1;
  int32_t savedColSpan_ = 1, savedRowSpan_ = 1;
  bool splitting_ = false;
  bool hidden_ = false;
  // While divided: every child of the cell, and those not printed completely yet.
  bool splitLists_ = false;
  std::vector<Component*> savedObjects_, splitObjects_;
  long double lastSplitHeight_ = 0;
  std::unique_ptr<report::ContainerPadding> padding_;
  // The table whose batch follows this spanning cell's position (none when untracked).
  TableObject* spanTracker_ = nullptr;
  friend class TableObject;
};

// A span: the columns Left..Right-1 and rows Top..Bottom-1 covered by one cell.
struct TableSpan {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TableSpan&) const = default;
};

class TableObject : public Stretcheable {
 public:
  explicit TableObject(platform::components::Component* owner);
  ~TableObject() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  bool IsAcceptAsChild(Component* parent) const override;
  bool IsWidthStored() const override { return false; }
  bool IsHeightStored() const override { return false; }
  void Loaded() override;
  // Deletes every column and row.
  void Clear() override;

  int32_t ColumnCount() const;
  int32_t RowCount() const;
  // Adds or deletes columns (rows) at the end; spans reaching past the end are cut.
  void SetColumnCount(int32_t n);
  void SetRowCount(int32_t n);
  // Null outside the range; the element's Index is written.
  TableColumn* GetColumn(int32_t index) const;
  CustomTableRow* GetRow(int32_t index) const;
  TableCell* GetCell(int32_t x, int32_t y) const;

  void AddColumn(TableColumn* column);
  void InsertColumn(int32_t index, TableColumn* column);
  void DeleteColumn(int32_t index);
  void MoveColumn(int32_t index, int32_t newIndex);
  TableColumn* CreateNewColumn(int32_t index);
  void AddRow(CustomTableRow* row);
  void InsertRow(int32_t index, CustomTableRow* row);
  void DeleteRow(int32_t index);
  // Moves a row to another position, its cells with it, spans corrected after.
  void MoveRow(int32_t index, int32_t newIndex);
  CustomTableRow* CreateNewRow(int32_t index);
  // Exchanges the two rows (cells and heights) as two moves would, then corrects spans.
  void SwapRows(int32_t row1, int32_t row2);
  // The cell (topX, topY) spans to (bottomX, bottomY).
  void JoinSelection(int32_t topX, int32_t topY, int32_t bottomX, int32_t bottomY);
  void SplitCell(TableCell* cell);

  // Corrects the spans, places columns, rows and cells, and sizes the table.
  void UpdateBounds(bool isDesigning) override;
  // Clamps every span and marks the cells that other spans cover as hidden; the spans
  // are written into the list of SetSpanFillList when one was handed in.
  void CorrectSpans();
  void SetSpanFillList(std::vector<TableSpan>* list) { spanList_ = list; }
  // Suspends (resumes) span correction and designer refresh over a batch of changes.
  // Inside a batch the span fix-ups of inserts, deletes and moves still apply, to the
  // spanning cells alone (found once, their positions followed through the batch), so
  // a batch leaves the spans a change-by-change run would.
  void LockObjectsUpdate();
  void UnlockObjectsUpdate();
  bool SpansLocked() const { return lockCorrectSpans_; }
  bool InBatch() const { return batch_; }
  // A script's changes of the structure: one batch from the first of them until the
  // script run ends (EndScriptBatches), the table is laid out or printed, or the batch
  // is unlocked; the spans are corrected once then. Nothing when a batch is open.
  void BeginScriptBatch();
  // Ends the script batches of this thread's tables.
  static void EndScriptBatches();

  long double TableWidth() const { return Width(); }
  long double TableHeight() const { return Height(); }
  // Spreads the difference evenly over the columns (rows).
  void SetTableWidth(long double value);
  void SetTableHeight(long double value);
  long double DefaultCellWidth = kTableDefaultCellWidth;
  long double DefaultCellHeight = kTableDefaultCellHeight;
  // New columns and rows copy their neighbour's font, frame and fill.
  bool CopyAppearance = false;
  String OnManualBuild;

  // A new column of the table (not yet placed), a new row of the table's row class.
  TableColumn* CreateTableColumn();
  virtual CustomTableRow* CreateTableRow();

  // ---- table_layout.cpp ----
  // The height the table needs: spans corrected, auto-size columns and then rows sized.
  long double CalcHeight() override;
  // Auto-size columns take the widest of their cells (within MinWidth and MaxWidth), a
  // spanning cell widens the rightmost auto-size column it spans, rotated text widens
  // its column; rows likewise with heights.
  void AutoSizeColumns();
  void AutoSizeRows();
  // Spreads the height up to `target` over the rows that are not auto-size, may be split
  // and have room below their MaxHeight.
  void StretchRowsTo(long double target);
  bool AlignToBottom(int32_t flags, long double bottom) override;
  // Printing a static table: rows and cells prepared, cells evaluated row by row with
  // the engine's table position set ("TableRow", "TableColumn"), everything put back.
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // Every visible cell's fill and frame, then every text.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // To a filter that processes containers: every shown cell and the views inside it,
  // clipped to the cell; to any other the whole table drawn as one picture.
  bool ExportInternal(void* filter) override;

  // ---- table_split.cpp ----
  // Printing in parts: the columns and rows are parked in a state table; each part takes
  // whole rows while they fit and a piece of a row that may split, spans that continue
  // start again at the part's first row; AfterPrint gives everything back.
  void InitPart() override;
  long double DrawPart() override;
  bool HasNextDataPart(long double freeSpace) const override;
  // The first row not printed completely yet.
  int32_t BreakRowIndex() const { return breakRowIndex_; }

  // Column and row fix-ups after one was inserted (+1) or removed (-1) at index.
  void ColumnsChanged(int32_t index, int32_t delta);
  void RowsChanged(int32_t index, int32_t delta);

  // ---- table_builder.cpp ----
  // The builder of the running manual build (made on first use); outside the build's
  // event it raises "The table builder availeble only in OnManualBuild event".
  CustomTableBuilder* TableBuilder();
  // The table is being built or is a built table.
  bool IsDynamicTable() const { return tableBuilder_ != nullptr; }
  CustomTableBuilder* CurrentBuilder() const { return tableBuilder_; }
  // The template table of a manual build (not the builder's result table).
  bool IsBuildTemplate() const;
  // The host's and then the script's manual-build event; true when one built the table.
  bool RunManualBuild();
  // The builder freed and the template's columns and rows given back.
  void RestoreAfterManualBuild();
  // The built table's first part placed into this table, its height, the other parts
  // printed after the band.
  void PrepareBuiltFirstPart();
  long double BuiltPartHeight() const;
  void PrintBuiltParts();

 protected:
  void ObjectListNotify(void* item, platform::components::ListNotification action) override;

 private:
  friend class TableColumn;
  friend class TableCell;
  friend class CustomTableRow;
  void CountChildren() const;
  void NotifyDesigner();
  // ---- the spanning cells a batch follows
  struct SpanCellAt {
    TableCell* Cell;
    int32_t X, Y;
  };
  void EnsureSpanCells();
  void ForgetSpanCells();
  void ForgetSpanCell(TableCell* cell);
  // After one column (row) was inserted (delta > 0) or removed (delta < 0) at index.
  void ShiftSpanCells(bool columns, int32_t index, int32_t delta);
  // After a column (row) went from `from` to `to`: exchanged, or moved with the others
  // closing up.
  void MoveSpanCells(bool columns, int32_t from, int32_t to, bool exchange);
  // The table's own whole-table changes inside a batch keep their fix-ups to themselves.
  struct BatchFixUpsOff {
    TableObject& T;
    bool Was;
    explicit BatchFixUpsOff(TableObject& t) : T(t), Was(t.batchFixUpsOff_) {
      t.batchFixUpsOff_ = true;
    }
    ~BatchFixUpsOff() { T.batchFixUpsOff_ = Was; }
  };
  // Columns and rows moved to and from the state table keep their names indexed.
  struct PartMoves {
    TableObject& T;
    bool Was;
    explicit PartMoves(TableObject& t) : T(t), Was(t.partMoves_) { t.partMoves_ = true; }
    ~PartMoves() { T.partMoves_ = Was; }
    PartMoves(const PartMoves&) = delete;
    PartMoves& operator=(const PartMoves&) = delete;
  };
  void GiveBackPart();
  void EndParts();
  void EndScriptBatch();

  std::unique_ptr<TableObject> brakeTo_;
  std::vector<TableColumn*> stateColumns_;
  std::vector<CustomTableRow*> stateRows_;
  std::vector<TableSpan> stateSpans_;
  std::vector<std::unique_ptr<CustomTableRow>> brakeToRows_;
  // Cells that stand in for the top of a span continued from an earlier part, with their
  // own state to go back to.
  std::vector<std::pair<TableCell*, std::unique_ptr<TableCell>>> spanCopies_;
  int32_t breakRowIndex_ = 0;
  long double brakeToRowHeight_ = 0;

  mutable int32_t columnCount_ = 0, rowCount_ = 0;
  mutable bool countsValid_ = true;
  bool lockCorrectSpans_ = false;
  bool lockObjectsUpdate_ = false;
  bool boundsUpdating_ = false;
  bool destroying_ = false;
  bool batch_ = false;
  bool batchFixUpsOff_ = false;
  bool scriptBatch_ = false;
  // Children come and go without their names entering or leaving the tree's index.
  bool partMoves_ = false;
  bool spanCellsValid_ = false;
  std::vector<SpanCellAt> spanCells_;
  std::vector<TableSpan>* spanList_ = nullptr;
  // A manual build: the builder (shared with the state table and the result table, owned
  // by the template table), the state table holding the template's columns and rows.
  struct BuilderDeleter {
    void operator()(CustomTableBuilder* builder) const;
  };
  CustomTableBuilder* tableBuilder_ = nullptr;
  std::unique_ptr<CustomTableBuilder, BuilderDeleter> ownedBuilder_;
  std::unique_ptr<TableObject> savedTable_;
  bool isManualBuild_ = false;
  friend class CustomTableBuilder;
  friend class ResultTableObject;
};

// Registers the table classes for templates and offers the table on the palette.
void RegisterTableObjects();

}  // namespace qv::report
