// The cross-tab matrix: the distinct row and column key tuples kept in the order of their
// axis (ascending, descending, in order of first appearance, or grouped by leading keys);
// per row one chain of cells for each column it meets, indexed by the column's creation
// order so that a column inserted at its sorted place moves no cells; the header trees
// with their subtotal and grand-total nodes; and the totals' two-pass calculation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/variant.h"
#include "platform/components/collection.h"

namespace qv::report {

enum class CrossFunction : uint8_t { cfNone, cfSum, cfMin, cfMax, cfAvg, cfCount };
enum class CrossSortOrder : uint8_t { soAscending, soDescending, soNone, soGrouping };
// The sort order of each of the 64 levels.
using CrossSortArray = std::array<CrossSortOrder, 64>;

class IndexItem : public platform::components::CollectionItem {
 public:
  // One key per level.
  std::vector<core::Variant> Indexes;
};

// Items kept ordered by Find. Only the first level's sort order decides how a tuple is
// searched: binary search on sorted axes; on the others the first equal item in order,
// else (grouped axes) after the last item of the longest run of equal leading keys. Those
// are found through buckets of the tuples' leading keys in the classes the comparison
// calls equal (numbers by value, texts that read as numbers by that value, other texts by
// their text), each bucket in the items' order; the ordered scan serves where a
// comparison could fail (numbers and other texts on one level) or after an item was
// inserted elsewhere than Find placed it.
class IndexCollection : public platform::components::Collection {
 public:
  explicit IndexCollection(ItemFactory factory);
  ~IndexCollection() override;
  int32_t IndexesCount = 1;
  CrossSortArray SortOrder{};

  // Whether the tuple is present: its position when it is, else where it belongs.
  bool Find(std::span<const core::Variant> indexes, int32_t& index) const;
  // A new item at `index` (appended at or past the end) with IndexesCount keys of
  // `indexes` (missing keys are null).
  virtual IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes);
  IndexItem* Items(int32_t index) const;
  // The comparison Find orders by: 0 for an equal tuple, negative when the item comes
  // before the searched tuple; above 2 (2 + the number of equal leading keys) for an item
  // of the same leading keys on a grouped axis.
  int32_t CompareItem(const IndexItem& item, std::span<const core::Variant> indexes) const;
  // Whether unsorted and grouped searches may use the buckets (tests compare them with
  // the scan).
  void SetBucketsEnabled(bool on) { bucketsEnabled_ = on; }
  // Whether the next unsorted or grouped search goes through the buckets.
  bool UsesBuckets() const;

 private:
  struct Buckets;
  bool ScanFind(std::span<const core::Variant> indexes, int32_t& index) const;
  bool BucketFind(std::span<const core::Variant> indexes, int32_t& index) const;
  void BucketInsert(IndexItem* item, int32_t index);
  bool bucketsEnabled_ = true;
  std::unique_ptr<Buckets> buckets_;
};

// A value of one cell level, linked to the next level's.
struct CrossCell {
  core::Variant Value;  // null while nothing was added
  int32_t Count = 1;    // the values behind Value, for averages
  CrossCell* Next = nullptr;
};

class CrossRow : public IndexItem {
 public:
  int32_t CellLevels = 1;
  // The chain of the column of that creation index (made on the way); null for a
  // negative index.
  CrossCell* GetCell(int32_t index);
  // Null outside the chains or past the chain's length.
  core::Variant GetCellValue(int32_t index, int32_t level) const;
  // Stores the value in a null cell, else adds it to the cell's value.
  void SetCellValue(int32_t index, int32_t level, const core::Variant& value);
  int32_t ChainCount() const { return static_cast<int32_t>(cells_.size()); }

 private:
  void EnsureCells(int32_t index);
  std::vector<std::unique_ptr<CrossCell[]>> cells_;
};

class CrossColumn : public IndexItem {
 public:
  // The number of columns before this one was made: its cells' index in every row.
  int32_t CellIndex = 0;
};

class CrossRows : public IndexCollection {
 public:
  CrossRows();
  int32_t CellLevels = 1;
  IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes) override;
  CrossRow* Items(int32_t index) const;
  // The row of the tuple, inserted at its place when missing.
  CrossRow* Row(std::span<const core::Variant> indexes);
};

class CrossColumns : public IndexCollection {
 public:
  CrossColumns();
  IndexItem* InsertItem(int32_t index, std::span<const core::Variant> indexes) override;
  CrossColumn* Items(int32_t index) const;
  CrossColumn* Column(std::span<const core::Variant> indexes);
};

class CustomMemoView;
using CrossFunctions = std::array<CrossFunction, 64>;

// A node of a header tree; the root stands for the whole axis. Nodes own their children.
class CrossHeader {
 public:
  explicit CrossHeader(int32_t cellLevels);
  virtual ~CrossHeader();
  CrossHeader(const CrossHeader&) = delete;
  CrossHeader& operator=(const CrossHeader&) = delete;

  struct BoundsF {
    float Left = 0, Top = 0, Width = 0, Height = 0;
  } Bounds;
  std::vector<CustomMemoView*> Memos, TotalMemos;  // the root's: one per level
  std::vector<core::Variant> Counts;
  int32_t CellIndex = 0;
  int32_t CellLevels = 1;
  std::vector<core::Variant> FuncValues;
  bool HasCellHeaders = false;
  int32_t Index = 0;
  bool IsCellHeader = false, IsIndex = false, IsTotal = false;
  int32_t LevelsCount = 1;
  CustomMemoView* Memo = nullptr;
  bool NoLevels = false;
  CrossHeader* Parent = nullptr;
  long double SizeX = 0, SizeY = 0;
  // 0, or for a total made at level k the levels count less k (a grand total's is the
  // levels count).
  int32_t TotalIndex = 0;
  core::Variant Value;
  bool Visible = true;
  int32_t DefaultHeight = 0;
  bool RecalcSizes = false;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CrossHeader* Items(int32_t index) const;
  // -1 for the root, 0 for its children.
  int32_t Level() const;
  // The first child whose value reads as the same text; -1 when none.
  int32_t Find(const core::Variant& value) const;
  // The nodes with a memo in pre-order; without those that have children; the leaves
  // standing for rows or columns.
  std::vector<CrossHeader*> AllItems();
  std::vector<CrossHeader*> TerminalItems();
  std::vector<CrossHeader*> IndexItems();
  // Per level the position among its siblings (or the value) of the node's ancestor at
  // that level; null below the node.
  std::vector<core::Variant> GetIndexes() const;
  std::vector<core::Variant> GetValues() const;
  // Follows and extends the tree along one key per level; a key "@@@" + caption makes a
  // total node and ends the path.
  void AddPath(std::span<const core::Variant> values, bool unsorted);
  CrossHeader* AddCornerItem(CustomMemoView* memo);
  CrossHeader* AddCellLevelItem(const std::vector<CustomMemoView*>& memos, int32_t index,
                                int32_t cellIndex);
  void ClearAggregates(const CrossFunctions& functions);
  void Accumulate(std::span<const core::Variant> values, std::span<const core::Variant> counts,
                  const CrossFunctions& functions);

  // Called on a root: measures the tree's nodes from their memos (maxWidth -1 measures
  // again the nodes whose width an event changed), and positions them from (0, 0).
  virtual void CalcSizes(int32_t maxWidth, int32_t minWidth, bool autoSize);
  virtual void CalcBounds();

 protected:
  // A new node of this tree's class.
  virtual std::unique_ptr<CrossHeader> MakeNode() const;

 private:
  CrossHeader* Append(std::unique_ptr<CrossHeader> child);
  void CollectItems(std::vector<CrossHeader*>& out);
  std::vector<std::unique_ptr<CrossHeader>> items_;
};

class CrossColumnHeader : public CrossHeader {
 public:
  using CrossHeader::CrossHeader;
  CrossHeader* Corner = nullptr;
  void CalcSizes(int32_t maxWidth, int32_t minWidth, bool autoSize) override;
  void CalcBounds() override;

 protected:
  std::unique_ptr<CrossHeader> MakeNode() const override;
};

class CrossRowHeader : public CrossHeader {
 public:
  using CrossHeader::CrossHeader;
  CrossHeader* Corner = nullptr;
  void CalcSizes(int32_t maxWidth, int32_t minWidth, bool autoSize) override;
  void CalcBounds() override;

 protected:
  std::unique_ptr<CrossHeader> MakeNode() const override;
};

class CrossCorner : public CrossColumnHeader {
 public:
  using CrossColumnHeader::CrossColumnHeader;

 protected:
  std::unique_ptr<CrossHeader> MakeNode() const override;
};

// The first "[VALUE]" (in any case) replaced by the value's text.
core::String ExpandTotalCaption(const core::String& text, const core::Variant& value);

// The matrix a cross-tab object fills: its settings (levels, functions, sort orders, the
// memo lists), the rows and columns, the corner and the two header trees.
class CrossMatrix {
 public:
  int32_t RowLevels = 0, ColumnLevels = 0, CellLevels = 1;
  CrossFunctions CellFunctions{};
  CrossSortArray RowSort{}, ColumnSort{};
  bool AllowDuplicates = true, SuppressNullRecords = false, PlainCells = false;
  std::vector<CustomMemoView*> RowMemos, RowTotalMemos, ColumnMemos, ColumnTotalMemos, CornerMemos;

  // Discards the previous matrix and begins an empty one.
  void InitMatrix();
  // One record; ignored before InitMatrix and, with SuppressNullRecords, when every key
  // and value is null.
  void AddValue(std::span<const core::Variant> rows, std::span<const core::Variant> columns,
                std::span<const core::Variant> cells);
  void BuildHeaders();
  void CalcTotals();
  core::Variant GetValue(int32_t row, int32_t column, int32_t cell);
  int32_t ColCount() const { return columns_ ? columns_->Count() : 0; }
  int32_t RowCount() const { return rows_ ? rows_->Count() : 0; }
  bool IsGrandTotalColumn(int32_t index) const { return index == ColCount() - 1; }
  bool IsGrandTotalRow(int32_t index) const { return index == RowCount() - 1; }
  bool IsTotalColumn(int32_t index) const;
  bool IsTotalRow(int32_t index) const;
  std::vector<core::Variant> GetColumnIndexes(int32_t column) const;
  std::vector<core::Variant> GetRowIndexes(int32_t row) const;

  CrossRows* Rows() const { return rows_.get(); }
  CrossColumns* Columns() const { return columns_.get(); }
  CrossRowHeader* RowHeader() const { return rowHeader_.get(); }
  CrossColumnHeader* ColumnHeader() const { return columnHeader_.get(); }
  CrossCorner* Corner() const { return corner_.get(); }
  bool NoRows() const { return noRows_; }
  bool NoColumns() const { return noColumns_; }

 private:
  void BuildAxisHeader(CrossHeader& header, IndexCollection& collection, bool addGrandTotal,
                       const std::vector<CustomMemoView*>& totalMemos);
  void CalcAxisTotals(CrossHeader& header, IndexCollection& collection);
  CustomMemoView* CornerMemo(size_t index) const;
  // The function of a cell level (cfNone past the 64 levels).
  CrossFunction FunctionOf(size_t level) const;

  std::unique_ptr<CrossRows> rows_;
  std::unique_ptr<CrossColumns> columns_;
  std::unique_ptr<CrossCorner> corner_;
  std::unique_ptr<CrossRowHeader> rowHeader_;
  std::unique_ptr<CrossColumnHeader> columnHeader_;
  bool noRows_ = false, noColumns_ = false;
};

}  // namespace qv::report
