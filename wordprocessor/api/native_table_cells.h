// The cells of a table row in the document interface: a cell object stands for a position
// in its row (not a grid column) and looks the model cell up on every call; the collection
// hands out one object per index, keeps it, and inserts and deletes columns and cells.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class IRichTextTable;
class IRichTextTableCellBorders;
class IRichTextTableRow;
class IRichTextTableStyle;
class NativeDocumentRange;
class NativeSubDocument;
class NativeTable;
class NativeTableRow;
class TableCell;
class TableRow;

class IRichTextTableCell {
 public:
  virtual ~IRichTextTableCell() = default;
  virtual AlphaColor BackgroundColor() const = 0;
  // The same object on every call.
  virtual std::shared_ptr<IRichTextTableCellBorders> Borders() = 0;
  // Margins in the sub-document's unit; 0 for a margin that is not a fixed length.
  virtual float BottomPadding() const = 0;
  virtual int32_t ColumnSpan() const = 0;
  // The cell's text without its final cell mark.
  virtual std::shared_ptr<NativeDocumentRange> ContentRange() const = 0;
  // The row's.
  virtual float Height() const = 0;
  virtual RichTextHeightType HeightType() const = 0;
  virtual int32_t Index() const = 0;
  virtual float LeftPadding() const = 0;
  virtual int32_t NestingLevel() const = 0;
  // The neighbours in the same row; null past either end of it.
  virtual std::shared_ptr<IRichTextTableCell> Next() = 0;
  // In the sub-document's unit when fixed, else the model's number (5000 for 100 %).
  virtual float PreferredWidth() const = 0;
  virtual RichTextWidthType PreferredWidthType() const = 0;
  virtual std::shared_ptr<IRichTextTableCell> Previous() = 0;
  // From the start of the cell's first paragraph to the end of its last, the cell mark
  // included.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual float RightPadding() const = 0;
  virtual std::shared_ptr<IRichTextTableRow> Row() const = 0;
  // Cells carry no interface style: always null.
  virtual std::shared_ptr<IRichTextTableStyle> Style() const = 0;
  virtual std::shared_ptr<IRichTextTable> Table() const = 0;
  virtual float TopPadding() const = 0;
  // The model's Both reads Top.
  virtual RichTextTableCellVerticalAlignment VerticalAlignment() const = 0;
  virtual bool WordWrap() const = 0;
  virtual void SetBackgroundColor(AlphaColor value) = 0;
  virtual void SetBottomPadding(float value) = 0;
  virtual void SetHeight(float value) = 0;
  virtual void SetHeightType(RichTextHeightType value) = 0;
  virtual void SetLeftPadding(float value) = 0;
  // Read in the width's current type.
  virtual void SetPreferredWidth(float value) = 0;
  virtual void SetPreferredWidthType(RichTextWidthType value) = 0;
  virtual void SetRightPadding(float value) = 0;
  // Raises the model's argument error for "TableStyleIndex": no interface style maps to a
  // cell style.
  virtual void SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) = 0;
  virtual void SetTopPadding(float value) = 0;
  virtual void SetVerticalAlignment(RichTextTableCellVerticalAlignment value) = 0;
  virtual void SetWordWrap(bool value) = 0;
  // `columnCount` cells side by side, each then split into `rowCount` rows; one undo step.
  virtual void Split(int32_t rowCount, int32_t columnCount) = 0;
  // Deletes the cell as the row's collection's Delete(Index) does.
  virtual void Delete() = 0;
};

class IRichTextTableCellCollection : public virtual IReadOnlyList<IRichTextTableCell> {
 public:
  // Null for a row without cells.
  virtual std::shared_ptr<IRichTextTableCell> First() const = 0;
  virtual std::shared_ptr<IRichTextTableCell> Last() const = 0;
  // A column right of the row's last cell (a cell in every row); null without cells.
  virtual std::shared_ptr<IRichTextTableCell> Append() = 0;
  // This row's cell with its text, the cells after it moving left; a bad index is ignored.
  virtual void Delete(int32_t columnIndex) = 0;
  // A column left (right) of the cell at the index; null for an index outside the cells.
  virtual std::shared_ptr<IRichTextTableCell> InsertBefore(int32_t columnIndex) = 0;
  virtual std::shared_ptr<IRichTextTableCell> InsertAfter(int32_t columnIndex) = 0;
};

// Stands for cell `columnIndex` of its row object, which it holds weakly, as it does the row's
// table object: once the row object is gone every check raises "Error: using deleted table"
// when the table went too, else "Error: using deleted table row". Invalid for good once a
// check finds its index past the row's cells.
class NativeTableCell : public IRichTextTableCell,
                        public std::enable_shared_from_this<NativeTableCell> {
 public:
  NativeTableCell(std::weak_ptr<NativeTableRow> row, int32_t columnIndex);
  ~NativeTableCell() override;
  NativeTableCell(const NativeTableCell&) = delete;
  NativeTableCell& operator=(const NativeTableCell&) = delete;

  AlphaColor BackgroundColor() const override;
  std::shared_ptr<IRichTextTableCellBorders> Borders() override;
  float BottomPadding() const override;
  int32_t ColumnSpan() const override;
  std::shared_ptr<NativeDocumentRange> ContentRange() const override;
  float Height() const override;
  RichTextHeightType HeightType() const override;
  int32_t Index() const override { return columnIndex_; }
  float LeftPadding() const override;
  int32_t NestingLevel() const override;
  std::shared_ptr<IRichTextTableCell> Next() override;
  float PreferredWidth() const override;
  RichTextWidthType PreferredWidthType() const override;
  std::shared_ptr<IRichTextTableCell> Previous() override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  float RightPadding() const override;
  std::shared_ptr<IRichTextTableRow> Row() const override;
  std::shared_ptr<IRichTextTableStyle> Style() const override;
  std::shared_ptr<IRichTextTable> Table() const override;
  float TopPadding() const override;
  RichTextTableCellVerticalAlignment VerticalAlignment() const override;
  bool WordWrap() const override;
  void SetBackgroundColor(AlphaColor value) override;
  void SetBottomPadding(float value) override;
  void SetHeight(float value) override;
  void SetHeightType(RichTextHeightType value) override;
  void SetLeftPadding(float value) override;
  void SetPreferredWidth(float value) override;
  void SetPreferredWidthType(RichTextWidthType value) override;
  void SetRightPadding(float value) override;
  void SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) override;
  void SetTopPadding(float value) override;
  void SetVerticalAlignment(RichTextTableCellVerticalAlignment value) override;
  void SetWordWrap(bool value) override;
  void Split(int32_t rowCount, int32_t columnCount) override;
  void Delete() override;

  // The validity check: the row's (which runs the table's first), then this index against
  // the row's cells ("Error: using deleted table cell").
  void Check() const;
  // The model cell at the index, after the check.
  TableCell* ModelCell() const;
  // The row object; once it is gone the table's or the row's error (NativeTableRow::Lock).
  std::shared_ptr<NativeTableRow> OwnerRow() const;
  NativeSubDocument* Document() const;
  bool IsValid() const { return isValid_; }
  const std::weak_ptr<NativeTableRow>& WeakRow() const { return row_; }
  const std::weak_ptr<NativeTable>& WeakTable() const { return table_; }

 private:
  std::weak_ptr<NativeTableRow> row_;
  std::weak_ptr<NativeTable> table_;
  int32_t columnIndex_;
  std::shared_ptr<IRichTextTableCellBorders> borders_;
  mutable bool isValid_ = true;
};

// One cell object per index of the row, made on first request and kept; positional like
// the rows.
class NativeTableCellCollection : public IRichTextTableCellCollection {
 public:
  explicit NativeTableCellCollection(std::weak_ptr<NativeTableRow> row);
  ~NativeTableCellCollection() override;
  NativeTableCellCollection(const NativeTableCellCollection&) = delete;
  NativeTableCellCollection& operator=(const NativeTableCellCollection&) = delete;

  // As the rows' GetItem: the kept object, else a new one; an index at or past the count
  // drops its kept object first; outside the cells "Argument out of range".
  std::shared_ptr<IRichTextTableCell> GetItem(int32_t index) const override;
  // The row's cell count, after the row's check.
  int32_t Count() const override;
  std::shared_ptr<IRichTextTableCell> First() const override;
  std::shared_ptr<IRichTextTableCell> Last() const override;
  std::shared_ptr<IRichTextTableCell> Append() override;
  void Delete(int32_t columnIndex) override;
  std::shared_ptr<IRichTextTableCell> InsertBefore(int32_t columnIndex) override;
  std::shared_ptr<IRichTextTableCell> InsertAfter(int32_t columnIndex) override;

 private:
  std::shared_ptr<NativeTableRow> OwnerRow() const;
  TableRow& ModelRow() const;

  std::weak_ptr<NativeTableRow> row_;
  std::weak_ptr<NativeTable> table_;
  mutable std::unordered_map<int32_t, std::shared_ptr<NativeTableCell>> cachedItems_;
};

}  // namespace qv::wp
