// One table of a story in the document interface: its effective formatting read, its own
// properties written, its rows, cells and borders, merging, walks over rows and cells, and
// its own nestable batch, which reaches the document model only at the outermost level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "wordprocessor/api/api_enumerations.h"
#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class IRichTextTableBorders;
class IRichTextTableCell;
class IRichTextTableCellCollection;
class IRichTextTableRow;
class IRichTextTableRowCollection;
class IRichTextTableStyle;
class DocumentModel;
class NativeDocumentRange;
class NativeSubDocument;
class Table;

// Bit n stands for the option of ordinal n; the model's bits differ and are translated.
using RichTextTablePropertiesMask = uint32_t;

// Called with each cell, its row's index and its index in the row.
using RichTextTableCellProcessorDelegate = std::function<void(
    const std::shared_ptr<IRichTextTableCell>& cell, int32_t rowIndex, int32_t cellIndex)>;
// Called with each row and its index.
using RichTextTableRowProcessorDelegate =
    std::function<void(const std::shared_ptr<IRichTextTableRow>& row, int32_t rowIndex)>;

// Getters read the effective value (own properties, else the table style, else the document
// defaults); setters write the table's own properties, each change undoable. Lengths are in
// the sub-document's unit; a padding, indent or spacing that is not a fixed width reads 0.
class IRichTextTable {
 public:
  virtual ~IRichTextTable() = default;
  // The same object on every call.
  virtual std::shared_ptr<IRichTextTableBorders> Borders() = 0;
  virtual float BottomPadding() const = 0;
  // Null for a table without rows.
  virtual std::shared_ptr<IRichTextTableRow> FirstRow() = 0;
  virtual float Indent() const = 0;
  // Cell `column` of row `row`; "Argument out of range" outside.
  virtual std::shared_ptr<IRichTextTableCell> GetItem(int32_t row, int32_t column) = 0;
  virtual std::shared_ptr<IRichTextTableRow> LastRow() = 0;
  virtual float LeftPadding() const = 0;
  // 0 in body text, the containing table's level + 1 inside a cell.
  virtual int32_t NestingLevel() const = 0;
  // The cell holding this table; null for a table in body text.
  virtual std::shared_ptr<IRichTextTableCell> ParentCell() = 0;
  // A fixed width converts to the unit; any other kind reads its raw number.
  virtual float PreferredWidth() const = 0;
  virtual RichTextWidthType PreferredWidthType() const = 0;
  // From the start of the first cell's paragraph to the end of the last cell's.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual float RightPadding() const = 0;
  // The same object on every call.
  virtual std::shared_ptr<IRichTextTableRowCollection> Rows() = 0;
  virtual std::shared_ptr<IRichTextTableStyle> Style() const = 0;
  virtual RichTextTableRowAlignment TableAlignment() const = 0;
  virtual AlphaColor TableBackgroundColor() const = 0;
  virtual float TableCellSpacing() const = 0;
  virtual RichTextTableLayoutType TableLayout() const = 0;
  virtual RichTextTableLookTypes TableLook() const = 0;
  virtual float TopPadding() const = 0;
  virtual void SetBottomPadding(float value) = 0;
  virtual void SetIndent(float value) = 0;
  virtual void SetLeftPadding(float value) = 0;
  // Read in the width's current kind.
  virtual void SetPreferredWidth(float value) = 0;
  virtual void SetPreferredWidthType(RichTextWidthType value) = 0;
  virtual void SetRightPadding(float value) = 0;
  // A style of the document's table styles; null or another document's style raises the
  // model's argument error for "TableStyleIndex" and changes nothing.
  virtual void SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) = 0;
  virtual void SetTableAlignment(RichTextTableRowAlignment value) = 0;
  // The table and every cell, as one undo step.
  virtual void SetTableBackgroundColor(AlphaColor value) = 0;
  virtual void SetTableCellSpacing(float value) = 0;
  virtual void SetTableLayout(RichTextTableLayoutType value) = 0;
  virtual void SetTableLook(RichTextTableLookTypes value) = 0;
  virtual void SetTopPadding(float value) = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual std::shared_ptr<IRichTextTableCell> Cell(int32_t row, int32_t column) = 0;
  // "Error: using deleted table" once the model table is gone.
  virtual void Validate() const = 0;
  // The rectangle the two cells span merged into its top-left cell, as one undo step.
  virtual void MergeCells(const std::shared_ptr<IRichTextTableCell>& mergeFrom,
                          const std::shared_ptr<IRichTextTableCell>& mergeTo) = 0;
  // The kind first, so the number is read in the new kind.
  virtual void SetPreferredWidth(float width, RichTextWidthType widthType) = 0;
  // Rows and cells are fetched by index at each step: a processor that removes some makes a
  // later fetch raise "Argument out of range".
  virtual void ForEachCell(const RichTextTableCellProcessorDelegate& cellProcessor) = 0;
  virtual void ForEachRow(const RichTextTableRowProcessorDelegate& rowProcessor) = 0;
  // Clears the use flags of every own property (Reset()) or of those in the mask.
  virtual void Reset() = 0;
  virtual void Reset(RichTextTablePropertiesMask mask) = 0;
};

// Over a model table it does not own, made by the table collection (always as a
// shared_ptr). Rows, cells and borders hold it weakly. Once the collection marks it invalid
// (its model table deleted or extracted, the mirror emptied or rebuilt) every operation,
// checked or not, raises "Error: using deleted table" instead of reaching the model.
class NativeTable : public IRichTextTable,
                    public IBatchUpdatable,
                    public std::enable_shared_from_this<NativeTable> {
 public:
  NativeTable(NativeSubDocument* document, Table* table);
  ~NativeTable() override;
  NativeTable(const NativeTable&) = delete;
  NativeTable& operator=(const NativeTable&) = delete;

  std::shared_ptr<IRichTextTableBorders> Borders() override;
  float BottomPadding() const override;
  std::shared_ptr<IRichTextTableRow> FirstRow() override;
  float Indent() const override;
  std::shared_ptr<IRichTextTableCell> GetItem(int32_t row, int32_t column) override;
  std::shared_ptr<IRichTextTableRow> LastRow() override;
  float LeftPadding() const override;
  int32_t NestingLevel() const override;
  std::shared_ptr<IRichTextTableCell> ParentCell() override;
  float PreferredWidth() const override;
  RichTextWidthType PreferredWidthType() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  float RightPadding() const override;
  std::shared_ptr<IRichTextTableRowCollection> Rows() override;
  std::shared_ptr<IRichTextTableStyle> Style() const override;
  RichTextTableRowAlignment TableAlignment() const override;
  AlphaColor TableBackgroundColor() const override;
  float TableCellSpacing() const override;
  RichTextTableLayoutType TableLayout() const override;
  RichTextTableLookTypes TableLook() const override;
  float TopPadding() const override;
  void SetBottomPadding(float value) override;
  void SetIndent(float value) override;
  void SetLeftPadding(float value) override;
  void SetPreferredWidth(float value) override;
  void SetPreferredWidthType(RichTextWidthType value) override;
  void SetRightPadding(float value) override;
  void SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) override;
  void SetTableAlignment(RichTextTableRowAlignment value) override;
  void SetTableBackgroundColor(AlphaColor value) override;
  void SetTableCellSpacing(float value) override;
  void SetTableLayout(RichTextTableLayoutType value) override;
  void SetTableLook(RichTextTableLookTypes value) override;
  void SetTopPadding(float value) override;
  std::shared_ptr<IRichTextTableCell> Cell(int32_t row, int32_t column) override;
  void Validate() const override;
  void MergeCells(const std::shared_ptr<IRichTextTableCell>& mergeFrom,
                  const std::shared_ptr<IRichTextTableCell>& mergeTo) override;
  void SetPreferredWidth(float width, RichTextWidthType widthType) override;
  void ForEachCell(const RichTextTableCellProcessorDelegate& cellProcessor) override;
  void ForEachRow(const RichTextTableRowProcessorDelegate& rowProcessor) override;
  void Reset() override;
  void Reset(RichTextTablePropertiesMask mask) override;

  // The table's batch: only the outermost BeginUpdate opens the document model's update;
  // the outermost EndUpdate or CancelUpdate closes it (nothing is rolled back) and then
  // raises "Error: using deleted table" when the table went meanwhile, the counter back at
  // zero. An end without an open batch does nothing.
  bool IsUpdateLocked() const override;
  BatchUpdateHelper* GetBatchUpdateHelper() override { return &batchUpdateHelper_; }
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;

  bool IsValid() const { return isValid_; }
  // Once false, false for good.
  void SetIsValid(bool value) { isValid_ = isValid_ && value; }
  // The pointer as stored: it may point to a freed table once the object is invalid.
  Table* ModelTable() const { return table_; }
  // Validate, then the model table.
  Table& CheckedModelTable() const;
  NativeSubDocument* Document() const { return document_; }

  // The table behind a weak owner reference: "Error: using deleted table" when the object
  // has gone or is invalid.
  static std::shared_ptr<NativeTable> Lock(const std::weak_ptr<NativeTable>& table);

 private:
  class BatchUpdateHandler : public IBatchUpdateHandler {
   public:
    explicit BatchUpdateHandler(NativeTable* table) : table_(table) {}
    void OnFirstBeginUpdate() override;
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnLastEndUpdate() override;
    void OnCancelUpdate() override {}
    void OnLastCancelUpdate() override;

   private:
    NativeTable* table_;
    // The model whose update the outermost BeginUpdate opened.
    DocumentModel* model_ = nullptr;
  };

  BatchUpdateHandler batchUpdateHandler_;
  BatchUpdateHelper batchUpdateHelper_;
  NativeSubDocument* document_;
  bool isValid_ = true;
  Table* table_;
  std::shared_ptr<IRichTextTableBorders> borders_;
  std::shared_ptr<IRichTextTableRowCollection> rows_;
};

}  // namespace qv::wp
