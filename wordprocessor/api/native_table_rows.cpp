// Row objects and the row collection of a table object.
#include "wordprocessor/api/native_table_rows.h"

#include "core/exception.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

// Row objects.

NativeTableRow::NativeTableRow(std::weak_ptr<NativeTable> table, int32_t rowIndex)
    : table_(std::move(table)), rowIndex_(rowIndex) {}

NativeTableRow::~NativeTableRow() = default;

// Every access to the table goes through here, so an error about the table comes before one about
// the row.
std::shared_ptr<NativeTable> NativeTableRow::OwnerTable() const {
  return NativeTable::Lock(table_);
}

std::shared_ptr<NativeTableRow> NativeTableRow::Lock(const std::weak_ptr<NativeTableRow>& row,
                                                     const std::weak_ptr<NativeTable>& table) {
  std::shared_ptr<NativeTableRow> locked = row.lock();
  if (locked) return locked;
  // Called for its error alone: when it returns, the table is still alive, and only the row's own
  // error is left to raise.
  NativeTable::Lock(table);
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableRowError));
}

NativeSubDocument* NativeTableRow::Document() const {
  return OwnerTable()->Document();
}

void NativeTableRow::Check() const {
  // Fetched before the flag is looked at, so a row already marked invalid still reports a deleted
  // table as the table's error.
  const std::shared_ptr<NativeTable> table = OwnerTable();
  // The count is compared only while the flag is true, so the flag can fall but never rise again.
  // An object for row 2 of three rows, checked after one row is deleted, finds 2 < 2 false and
  // stays invalid even if a later insert brings the count back to 3. Without a check in between,
  // it notices nothing and goes on working.
  if (isValid_) isValid_ = rowIndex_ < table->CheckedModelTable().Rows().Count();
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableRowError));
}

// The pointer is looked up anew on each call and belongs to the model; fetch it again after rows
// are inserted or deleted rather than keeping it.
TableRow* NativeTableRow::ModelRow() const {
  Check();
  return OwnerTable()->ModelTable()->Rows().Items(rowIndex_);
}

std::shared_ptr<IRichTextTableCellCollection> NativeTableRow::Cells() {
  Check();
  // The cells get a weak reference to this row, since a strong one would form a cycle with
  // `cells_` and neither would be freed. The row must itself be held by a shared_ptr, or that
  // reference is empty.
  if (!cells_) cells_ = std::make_shared<NativeTableCellCollection>(weak_from_this());
  return cells_;
}

std::shared_ptr<IRichTextTableCell> NativeTableRow::FirstCell() {
  return Cells()->First();
}

std::shared_ptr<IRichTextTableCell> NativeTableRow::LastCell() {
  return Cells()->Last();
}

std::shared_ptr<IRichTextTableCell> NativeTableRow::GetItem(int32_t column) {
  return Cells()->GetItem(column);
}

int32_t NativeTableRow::GridAfter() const {
  return ModelRow()->GridAfter();
}

int32_t NativeTableRow::GridBefore() const {
  return ModelRow()->GridBefore();
}

float NativeTableRow::Height() const {
  const TableRow* row = ModelRow();
  return Document()->ModelUnitsToUnits(row->Properties().Height().Value());
}

RichTextHeightType NativeTableRow::HeightType() const {
  // The number is carried over as it is, so the two height type enumerations must agree value for
  // value; SetHeightType casts the other way under the same rule.
  return static_cast<RichTextHeightType>(ModelRow()->Height().Type());
}

bool NativeTableRow::IsLast() const {
  // Only the table is checked here: with three rows, index 2 gives 3 == 3, while a row past the
  // end answers false instead of raising.
  return OwnerTable()->CheckedModelTable().Rows().Count() == rowIndex_ + 1;
}

int32_t NativeTableRow::NestingLevel() const {
  return OwnerTable()->NestingLevel();
}

std::shared_ptr<IRichTextTableRow> NativeTableRow::Next() {
  Check();
  const std::shared_ptr<IRichTextTableRowCollection> rows = OwnerTable()->Rows();
  // In a table of three rows, row 2 gives 3 >= 3 and ends the walk with null, so GetItem is never
  // asked for an index that it would raise on.
  if (rowIndex_ + 1 >= rows->Count()) return nullptr;
  return rows->GetItem(rowIndex_ + 1);
}

std::shared_ptr<IRichTextTableRow> NativeTableRow::Previous() {
  Check();
  if (rowIndex_ < 1) return nullptr;
  return OwnerTable()->Rows()->GetItem(rowIndex_ - 1);
}

std::shared_ptr<NativeDocumentRange> NativeTableRow::Range() const {
  const TableRow* row = ModelRow();
  NativeSubDocument* document = Document();
  CustomPieceTable* story = document->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(
      document, DocumentModelPosition::FromParagraphStart(story, row->StartParagraphIndex()),
      DocumentModelPosition::FromParagraphEnd(story, row->EndParagraphIndex()));
}

std::shared_ptr<IRichTextTable> NativeTableRow::Table() const {
  // Tests only that the table object is still alive, not its validity flag or this row's index,
  // unlike the members that go through Check.
  const std::shared_ptr<NativeTable> table = table_.lock();
  if (!table) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableError));
  return table;
}

RichTextTableRowAlignment NativeTableRow::TableRowAlignment() const {
  return ModelRow()->TableRowAlignment();
}

void NativeTableRow::SetHeight(float value) {
  TableRow* row = ModelRow();
  row->Properties().Height().SetValue(Document()->UnitsToModelUnits(value));
}

void NativeTableRow::SetHeightType(RichTextHeightType value) {
  ModelRow()->Properties().Height().SetType(static_cast<HeightUnitType>(value));
}

void NativeTableRow::SetTableRowAlignment(RichTextTableRowAlignment value) {
  ModelRow()->SetTableRowAlignment(value);
}

void NativeTableRow::Delete() {
  // The collection ignores an index outside the rows, so without this check a stale row object
  // would do nothing instead of raising its error. After a deletion that leaves rows behind it,
  // this object stands for the row that moved up: deleting B from A, B, C leaves it at C.
  Check();
  OwnerTable()->Rows()->Delete(rowIndex_);
}

// The collection.

NativeTableRowCollection::NativeTableRowCollection(std::weak_ptr<NativeTable> table)
    : table_(std::move(table)) {}

NativeTableRowCollection::~NativeTableRowCollection() = default;

std::shared_ptr<NativeTable> NativeTableRowCollection::OwnerTable() const {
  return NativeTable::Lock(table_);
}

Table& NativeTableRowCollection::ModelTable() const {
  return OwnerTable()->CheckedModelTable();
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::GetItem(int32_t index) const {
  const int32_t count = Count();
  if (index >= 0 && index < count) {
    // The subscript adds an empty entry for an index not seen before, so it must come after the
    // range test.
    std::shared_ptr<NativeTableRow>& row = cachedItems_[index];
    if (!row) row = std::make_shared<NativeTableRow>(table_, index);
    return row;
  }
  // A negative index never gets an entry, so only indexes past the end can have a kept object to
  // drop.
  if (index >= count) cachedItems_.erase(index);
  throw core::ArgumentOutOfRangeException(u"Argument out of range");
}

int32_t NativeTableRowCollection::Count() const {
  return ModelTable().Rows().Count();
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::First() const {
  if (Count() < 1) return nullptr;
  return GetItem(0);
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::Last() const {
  const int32_t count = Count();
  if (count < 1) return nullptr;
  return GetItem(count - 1);
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::Append() {
  wp::Table& table = ModelTable();
  if (table.Rows().Count() == 0) return nullptr;
  OwnerTable()->Document()->GetPieceTable()->InsertTableRowBelow(table.LastRow(), false);
  // Counts the rows again after the insertion, so the last index is now that of the new row.
  return Last();
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::InsertBefore(int32_t rowIndex) {
  wp::Table& table = ModelTable();
  if (rowIndex < 0 || rowIndex >= table.Rows().Count()) return nullptr;
  OwnerTable()->Document()->GetPieceTable()->InsertTableRowAbove(table.Rows().Items(rowIndex),
                                                                 false);
  // The new row takes over the index and the old one moves to the next. In A, B, C,
  // InsertBefore(1) puts the new row at 1 and B at 2, and an object handed out earlier for index 1
  // is returned again, now standing for the new row.
  return GetItem(rowIndex);
}

std::shared_ptr<IRichTextTableRow> NativeTableRowCollection::InsertAfter(int32_t rowIndex) {
  wp::Table& table = ModelTable();
  if (rowIndex < 0 || rowIndex >= table.Rows().Count()) return nullptr;
  OwnerTable()->Document()->GetPieceTable()->InsertTableRowBelow(table.Rows().Items(rowIndex),
                                                                 false);
  return GetItem(rowIndex + 1);
}

void NativeTableRowCollection::Delete(int32_t rowIndex) {
  wp::Table& table = ModelTable();
  if (rowIndex < 0 || rowIndex >= table.Rows().Count()) return;
  PieceTable* story = OwnerTable()->Document()->GetPieceTable();
  // Both pointers are taken before the update opens, so an error from the table's checks cannot
  // leave it open. The final EndUpdate also needs no table object, which may be invalid by then.
  DocumentModel* model = OwnerTable()->Document()->GetDocumentModel();
  model->BeginUpdate();
  try {
    // The only row takes the table with it, and `table` must not be used after that call.
    if (table.Rows().Count() == 1) {
      // The table object is marked deleted by the collection's notification.
      story->DeleteTableWithContent(&table);
    } else {
      story->DeleteTableRowWithContent(table.Rows().Items(rowIndex));
      // Has to follow the deletion, so that it works on the remaining rows, and stays inside the
      // same update.
      table.NormalizeCellColumnSpans();
    }
  } catch (...) {
    // Each BeginUpdate needs its EndUpdate on the failing path too; the error then goes on to the
    // caller.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

}  // namespace qv::wp
