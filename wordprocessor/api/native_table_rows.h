// The rows of a table in the document interface: a row object stands for a row position of
// its table and looks the model row up on every call; the collection hands out one object
// per index, keeps it, and inserts and deletes model rows.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_lists.h"

namespace qv::wp {

class IRichTextTable;
class IRichTextTableCell;
class IRichTextTableCellCollection;
class NativeDocumentRange;
class NativeSubDocument;
class NativeTable;
class Table;
class TableRow;
enum class RichTextTableRowAlignment : uint8_t;

class IRichTextTableRow {
 public:
  virtual ~IRichTextTableRow() = default;
  virtual std::shared_ptr<IRichTextTableCellCollection> Cells() = 0;
  // Null for a row without cells.
  virtual std::shared_ptr<IRichTextTableCell> FirstCell() = 0;
  virtual int32_t GridAfter() const = 0;
  virtual int32_t GridBefore() const = 0;
  // The row's own height value, set or not, in the sub-document's unit.
  virtual float Height() const = 0;
  virtual RichTextHeightType HeightType() const = 0;
  virtual int32_t Index() const = 0;
  virtual bool IsFirst() const = 0;
  virtual bool IsLast() const = 0;
  virtual std::shared_ptr<IRichTextTableCell> GetItem(int32_t column) = 0;
  virtual std::shared_ptr<IRichTextTableCell> LastCell() = 0;
  virtual int32_t NestingLevel() const = 0;
  // Null past either end of the table.
  virtual std::shared_ptr<IRichTextTableRow> Next() = 0;
  virtual std::shared_ptr<IRichTextTableRow> Previous() = 0;
  // From the start of the first cell's paragraph to the end of the last cell's.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual std::shared_ptr<IRichTextTable> Table() const = 0;
  virtual RichTextTableRowAlignment TableRowAlignment() const = 0;
  virtual void SetHeight(float value) = 0;
  virtual void SetHeightType(RichTextHeightType value) = 0;
  virtual void SetTableRowAlignment(RichTextTableRowAlignment value) = 0;
  // Deletes the row as the collection's Delete(Index) does.
  virtual void Delete() = 0;
};

class IRichTextTableRowCollection : public virtual IReadOnlyList<IRichTextTableRow> {
 public:
  // Null for a table without rows.
  virtual std::shared_ptr<IRichTextTableRow> First() const = 0;
  virtual std::shared_ptr<IRichTextTableRow> Last() const = 0;
  // A row below the last one, formatted as it is; null (nothing inserted) without rows.
  virtual std::shared_ptr<IRichTextTableRow> Append() = 0;
  // The row with its text, or the whole table when it is the only row; a bad index is
  // ignored. One undo step.
  virtual void Delete(int32_t rowIndex) = 0;
  // A new row above (below) the one at the index, formatted as it is; null for an index
  // outside the rows.
  virtual std::shared_ptr<IRichTextTableRow> InsertBefore(int32_t rowIndex) = 0;
  virtual std::shared_ptr<IRichTextTableRow> InsertAfter(int32_t rowIndex) = 0;
};

// Stands for row `rowIndex` of its table, whichever model row is there at the time. Holds
// its table object weakly: once that object is gone every check raises the table's error.
// Invalid for good once a check finds its index past the rows.
class NativeTableRow : public IRichTextTableRow,
                       public std::enable_shared_from_this<NativeTableRow> {
 public:
  NativeTableRow(std::weak_ptr<NativeTable> table, int32_t rowIndex);
  ~NativeTableRow() override;
  NativeTableRow(const NativeTableRow&) = delete;
  NativeTableRow& operator=(const NativeTableRow&) = delete;

  std::shared_ptr<IRichTextTableCellCollection> Cells() override;
  std::shared_ptr<IRichTextTableCell> FirstCell() override;
  int32_t GridAfter() const override;
  int32_t GridBefore() const override;
  float Height() const override;
  RichTextHeightType HeightType() const override;
  int32_t Index() const override { return rowIndex_; }
  bool IsFirst() const override { return rowIndex_ == 0; }
  // Reads the table's row count: raises the table's error once the table is gone.
  bool IsLast() const override;
  std::shared_ptr<IRichTextTableCell> GetItem(int32_t column) override;
  std::shared_ptr<IRichTextTableCell> LastCell() override;
  int32_t NestingLevel() const override;
  std::shared_ptr<IRichTextTableRow> Next() override;
  std::shared_ptr<IRichTextTableRow> Previous() override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  std::shared_ptr<IRichTextTable> Table() const override;
  RichTextTableRowAlignment TableRowAlignment() const override;
  void SetHeight(float value) override;
  void SetHeightType(RichTextHeightType value) override;
  void SetTableRowAlignment(RichTextTableRowAlignment value) override;
  void Delete() override;

  // The validity check: the table's, then this index against the row count ("Error: using
  // deleted table row").
  void Check() const;
  // The model row at the index, after the check.
  TableRow* ModelRow() const;
  // The table object, after its own check; "Error: using deleted table" once it is gone.
  std::shared_ptr<NativeTable> OwnerTable() const;
  const std::weak_ptr<NativeTable>& WeakTable() const { return table_; }
  // The row behind a weak reference. A row object goes with its table object, so once it is
  // gone a removed table raises "Error: using deleted table" first, else "Error: using
  // deleted table row".
  static std::shared_ptr<NativeTableRow> Lock(const std::weak_ptr<NativeTableRow>& row,
                                              const std::weak_ptr<NativeTable>& table);
  NativeSubDocument* Document() const;
  bool IsValid() const { return isValid_; }

 private:
  std::weak_ptr<NativeTable> table_;
  int32_t rowIndex_;
  std::shared_ptr<IRichTextTableCellCollection> cells_;
  mutable bool isValid_ = true;
};

// One row object per index, made on first request and kept: rows are positional, so an
// insert or delete leaves the kept objects standing for their indexes.
class NativeTableRowCollection : public IRichTextTableRowCollection {
 public:
  explicit NativeTableRowCollection(std::weak_ptr<NativeTable> table);
  ~NativeTableRowCollection() override;
  NativeTableRowCollection(const NativeTableRowCollection&) = delete;
  NativeTableRowCollection& operator=(const NativeTableRowCollection&) = delete;

  // The kept object of the index, else a new one kept from now on. An index at or past the
  // count first drops the object kept for it; any index outside the rows raises "Argument
  // out of range".
  std::shared_ptr<IRichTextTableRow> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextTableRow> First() const override;
  std::shared_ptr<IRichTextTableRow> Last() const override;
  std::shared_ptr<IRichTextTableRow> Append() override;
  void Delete(int32_t rowIndex) override;
  std::shared_ptr<IRichTextTableRow> InsertBefore(int32_t rowIndex) override;
  std::shared_ptr<IRichTextTableRow> InsertAfter(int32_t rowIndex) override;

 private:
  // The table object after its check and its model table.
  std::shared_ptr<NativeTable> OwnerTable() const;
  wp::Table& ModelTable() const;

  std::weak_ptr<NativeTable> table_;
  mutable std::unordered_map<int32_t, std::shared_ptr<NativeTableRow>> cachedItems_;
};

}  // namespace qv::wp
