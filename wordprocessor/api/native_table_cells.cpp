// Cell objects and the cell collection of a row object.
#include "wordprocessor/api/native_table_cells.h"

#include "core/exception.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_borders.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

namespace {

// The model's four vertical alignments read as the interface's three: Both reads Top.
RichTextTableCellVerticalAlignment CellAlignmentFromModel(VerticalAlignment value) {
  // No default case: each model value is named, and Top and Both meet at the return below.
  switch (value) {
    case VerticalAlignment::Center:
      return RichTextTableCellVerticalAlignment::Center;
    case VerticalAlignment::Bottom:
      return RichTextTableCellVerticalAlignment::Bottom;
    case VerticalAlignment::Top:
    case VerticalAlignment::Both:
      break;
  }
  return RichTextTableCellVerticalAlignment::Top;
}

// The way back has no source for Both. A cell whose model value is Both reads as Top, and writing
// that answer back stores Top, so reading and writing the same value can change the model.
VerticalAlignment CellAlignmentToModel(RichTextTableCellVerticalAlignment value) {
  switch (value) {
    case RichTextTableCellVerticalAlignment::Center:
      return VerticalAlignment::Center;
    case RichTextTableCellVerticalAlignment::Bottom:
      return VerticalAlignment::Bottom;
    case RichTextTableCellVerticalAlignment::Top:
      break;
  }
  return VerticalAlignment::Top;
}

// The owner interface the model's split and delete commands measure the grid through; null
// without a server.
IInnerRichTextDocumentServerOwner* CellCommandsOwner(const NativeSubDocument* document) {
  return document->Server() ? document->Server()->Owner() : nullptr;
}

// The table object of a row object, to tell a removed table from a removed row later.
std::weak_ptr<NativeTable> TableOfRow(const std::weak_ptr<NativeTableRow>& row) {
  // Both constructors call this from the table_ initializer with row_, which is declared first and
  // so already set; swapping the two members would hand over an unset pointer. The table has to be
  // noted at construction, because a row object that is gone can no longer name it. An expired row
  // gives an empty reference.
  const std::shared_ptr<NativeTableRow> locked = row.lock();
  return locked ? locked->WeakTable() : std::weak_ptr<NativeTable>();
}

}  // namespace

// Cell objects.

NativeTableCell::NativeTableCell(std::weak_ptr<NativeTableRow> row, int32_t columnIndex)
    : row_(std::move(row)), table_(TableOfRow(row_)), columnIndex_(columnIndex) {}

NativeTableCell::~NativeTableCell() = default;

// Checks only that the row object exists, not this cell's index; methods that depend on the cell
// call Check or ModelCell first.
std::shared_ptr<NativeTableRow> NativeTableCell::OwnerRow() const {
  return NativeTableRow::Lock(row_, table_);
}

NativeSubDocument* NativeTableCell::Document() const {
  return OwnerRow()->Document();
}

// The result is latched. With index 3, a row of 4 cells passes (3 < 4); if a check runs after the
// row has shrunk to 3, the object turns invalid and stays so even when a later insert brings the
// count back to 4.
void NativeTableCell::Check() const {
  // Asked for before the flag is looked at, so that a removed table or row raises its own error
  // even for a cell already known to be invalid.
  const TableRow* row = OwnerRow()->ModelRow();
  if (isValid_) isValid_ = columnIndex_ < row->Cells().Count();
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableCellError));
}

// The pointer is looked up anew each time and should not be kept across a change of the row. After
// cell 1 is deleted, the object with index 1 stands for the cell that moved into its place.
TableCell* NativeTableCell::ModelCell() const {
  Check();
  return OwnerRow()->ModelRow()->Cells().Items(columnIndex_);
}

AlphaColor NativeTableCell::BackgroundColor() const {
  return ModelCell()->BackgroundColor();
}

// Only the first call checks the cell; later ones return the kept set, whose sides run the check
// when they are used. The set refers back to the cell weakly, so the two do not keep each other
// alive.
std::shared_ptr<IRichTextTableCellBorders> NativeTableCell::Borders() {
  if (!borders_) {
    Check();
    // shared_from_this needs the cell to be owned by a shared_ptr already, as the cells made by
    // the collection's GetItem are.
    borders_ = std::make_shared<NativeTableCellBorders>(shared_from_this());
  }
  return borders_;
}

// The four padding getters read the effective margin, while the setters write the cell's own one.
// ModelCell comes first so that an invalid cell raises before any conversion.
float NativeTableCell::BottomPadding() const {
  const TableCell* cell = ModelCell();
  return Document()->GetWidthUnitFixedValue(cell->GetActualBottomMargin());
}

float NativeTableCell::LeftPadding() const {
  const TableCell* cell = ModelCell();
  return Document()->GetWidthUnitFixedValue(cell->GetActualLeftMargin());
}

float NativeTableCell::RightPadding() const {
  const TableCell* cell = ModelCell();
  return Document()->GetWidthUnitFixedValue(cell->GetActualRightMargin());
}

float NativeTableCell::TopPadding() const {
  const TableCell* cell = ModelCell();
  return Document()->GetWidthUnitFixedValue(cell->GetActualTopMargin());
}

int32_t NativeTableCell::ColumnSpan() const {
  return ModelCell()->ColumnSpan();
}

std::shared_ptr<NativeDocumentRange> NativeTableCell::Range() const {
  const TableCell* cell = ModelCell();
  NativeSubDocument* document = Document();
  CustomPieceTable* story = document->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(
      document, DocumentModelPosition::FromParagraphStart(story, cell->StartParagraphIndex()),
      DocumentModelPosition::FromParagraphEnd(story, cell->EndParagraphIndex()));
}

// Ends one position before Range does. If the cell's paragraphs run from position 10 to 15, Range
// is 10 to 15 and this is 10 to 14; a cell holding nothing but its mark, 10 to 11, gives the empty
// range 10 to 10.
std::shared_ptr<NativeDocumentRange> NativeTableCell::ContentRange() const {
  const TableCell* cell = ModelCell();
  NativeSubDocument* document = Document();
  CustomPieceTable* story = document->GetPieceTable();
  const DocumentModelPosition end =
      DocumentModelPosition::FromParagraphEnd(story, cell->EndParagraphIndex());
  return std::make_shared<NativeDocumentRange>(
      document, DocumentModelPosition::FromParagraphStart(story, cell->StartParagraphIndex()),
      DocumentModelPosition::FromLogPosition(story, end.LogPosition - 1));
}

// Height and height type belong to the row, so the four methods for them pass straight through;
// setting one on a cell changes it for the whole row.
float NativeTableCell::Height() const {
  return OwnerRow()->Height();
}

RichTextHeightType NativeTableCell::HeightType() const {
  return OwnerRow()->HeightType();
}

void NativeTableCell::SetHeight(float value) {
  OwnerRow()->SetHeight(value);
}

void NativeTableCell::SetHeightType(RichTextHeightType value) {
  OwnerRow()->SetHeightType(value);
}

int32_t NativeTableCell::NestingLevel() const {
  Check();
  return OwnerRow()->OwnerTable()->NestingLevel();
}

// The neighbour comes from the row's collection, so repeated calls give the same kept object as
// asking by index. In a row of 3, index 2 gives null because 2 + 1 reaches the count; testing
// first avoids GetItem's exception.
std::shared_ptr<IRichTextTableCell> NativeTableCell::Next() {
  Check();
  const std::shared_ptr<IRichTextTableCellCollection> cells = OwnerRow()->Cells();
  if (columnIndex_ + 1 >= cells->Count()) return nullptr;
  return cells->GetItem(columnIndex_ + 1);
}

std::shared_ptr<IRichTextTableCell> NativeTableCell::Previous() {
  Check();
  if (columnIndex_ < 1) return nullptr;
  return OwnerRow()->Cells()->GetItem(columnIndex_ - 1);
}

float NativeTableCell::PreferredWidth() const {
  const TableCell* cell = ModelCell();
  return Document()->GetWidthValue(cell->GetPreferredWidth());
}

// The cast relies on both enumerations using the same numbers for the same types, and
// SetPreferredWidthType relies on it in the other direction; a new type must be added to both with
// equal values.
RichTextWidthType NativeTableCell::PreferredWidthType() const {
  return static_cast<RichTextWidthType>(ModelCell()->GetPreferredWidth().Type());
}

std::shared_ptr<IRichTextTableRow> NativeTableCell::Row() const {
  Check();
  return OwnerRow();
}

// In a const method shared_from_this gives a pointer to const, which the cast turns into the type
// the lookup is called with.
std::shared_ptr<IRichTextTableStyle> NativeTableCell::Style() const {
  Check();
  return Document()->GetTableCellStyle(
      std::const_pointer_cast<NativeTableCell>(shared_from_this()));
}

std::shared_ptr<IRichTextTable> NativeTableCell::Table() const {
  return OwnerRow()->Table();
}

RichTextTableCellVerticalAlignment NativeTableCell::VerticalAlignment() const {
  return CellAlignmentFromModel(ModelCell()->VerticalAlignment());
}

// The model stores the opposite flag, so both the getter and SetWordWrap negate it.
bool NativeTableCell::WordWrap() const {
  return !ModelCell()->NoWrap();
}

void NativeTableCell::SetBackgroundColor(AlphaColor value) {
  ModelCell()->SetBackgroundColor(value);
}

void NativeTableCell::SetBottomPadding(float value) {
  TableCell* cell = ModelCell();
  Document()->SetWidthUnitFixedValue(cell->Properties().CellMargins().Bottom(), value);
}

void NativeTableCell::SetLeftPadding(float value) {
  TableCell* cell = ModelCell();
  Document()->SetWidthUnitFixedValue(cell->Properties().CellMargins().Left(), value);
}

void NativeTableCell::SetRightPadding(float value) {
  TableCell* cell = ModelCell();
  Document()->SetWidthUnitFixedValue(cell->Properties().CellMargins().Right(), value);
}

void NativeTableCell::SetTopPadding(float value) {
  TableCell* cell = ModelCell();
  Document()->SetWidthUnitFixedValue(cell->Properties().CellMargins().Top(), value);
}

// To change both type and width, set the type first, since the number is taken in the type in
// force at the time of the call.
void NativeTableCell::SetPreferredWidth(float value) {
  TableCell* cell = ModelCell();
  Document()->SetWidthValue(cell->Properties().PreferredWidth(), value);
}

void NativeTableCell::SetPreferredWidthType(RichTextWidthType value) {
  ModelCell()->Properties().PreferredWidth().SetType(static_cast<WidthUnitType>(value));
}

void NativeTableCell::SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) {
  // The cell is checked before the style is looked up, so a deleted cell raises its own error and
  // not the one for the style index.
  TableCell* cell = ModelCell();
  const TableCellStyle* style = value ? Document()->GetInnerTableCellStyle(value) : nullptr;
  // No style (the only answer of the lookup) is index -1, which the model refuses.
  const int32_t index =
      style ? Document()->GetDocumentModel()->TableCellStyles().IndexOf(style) : -1;
  cell->SetStyleIndex(index);
}

void NativeTableCell::SetVerticalAlignment(RichTextTableCellVerticalAlignment value) {
  ModelCell()->SetVerticalAlignment(CellAlignmentToModel(value));
}

void NativeTableCell::SetWordWrap(bool value) {
  ModelCell()->SetNoWrap(!value);
}

// Columns first, then rows: Split(2, 3) makes three cells side by side and then cuts these into
// two rows, six cells in all. The column count goes to the second command too, so that it covers
// the cells the first one made.
void NativeTableCell::Split(int32_t rowCount, int32_t columnCount) {
  TableCell* cell = ModelCell();
  NativeSubDocument* document = Document();
  PieceTable* story = document->GetPieceTable();
  DocumentModel* model = document->GetDocumentModel();
  // Both commands run inside one update. It must be closed on each way out, hence the catch block
  // that ends it and rethrows; an unmatched BeginUpdate would leave the model in its update state.
  model->BeginUpdate();
  try {
    story->SplitTableCellsHorizontally(cell, columnCount, false, CellCommandsOwner(document));
    // The first of the new cells stands where the split cell stood.
    story->SplitTableCellsVertically(ModelCell(), rowCount, columnCount, false);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// The object survives the call. Afterwards it stands for the cell that moved to its index, or, if
// it was the last in the row, fails its next check.
void NativeTableCell::Delete() {
  Check();
  OwnerRow()->Cells()->Delete(columnIndex_);
}

// The collection.

NativeTableCellCollection::NativeTableCellCollection(std::weak_ptr<NativeTableRow> row)
    : row_(std::move(row)), table_(TableOfRow(row_)) {}

NativeTableCellCollection::~NativeTableCellCollection() = default;

std::shared_ptr<NativeTableRow> NativeTableCellCollection::OwnerRow() const {
  return NativeTableRow::Lock(row_, table_);
}

TableRow& NativeTableCellCollection::ModelRow() const {
  return *OwnerRow()->ModelRow();
}

// Count runs the row's check, so a removed row raises its own error before the index is judged.
std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::GetItem(int32_t index) const {
  const int32_t count = Count();
  if (index >= 0 && index < count) {
    // The map's operator adds an empty slot for a new index, and the next line fills it; the
    // reference saves a second lookup.
    std::shared_ptr<NativeTableCell>& cell = cachedItems_[index];
    if (!cell) cell = std::make_shared<NativeTableCell>(row_, index);
    return cell;
  }
  // The kept object may have been found invalid for good. Dropping it lets a row that grows again
  // hand out a fresh one: asking for index 3 of 3 cells raises, and after an insert the same index
  // gets a new object. Negative indexes are never stored, so there is nothing to drop for them.
  if (index >= count) cachedItems_.erase(index);
  throw core::ArgumentOutOfRangeException(u"Argument out of range");
}

int32_t NativeTableCellCollection::Count() const {
  return ModelRow().Cells().Count();
}

// First and Last test the count themselves, so an empty row gives null where GetItem would raise.
std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::First() const {
  if (Count() < 1) return nullptr;
  return GetItem(0);
}

std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::Last() const {
  const int32_t count = Count();
  if (count < 1) return nullptr;
  return GetItem(count - 1);
}

// Last reads the count again after the insert, so it finds the new cell and not the one that was
// last before. The empty row is turned away first because there is no last cell to insert beside.
std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::Append() {
  TableRow& row = ModelRow();
  if (row.Cells().Count() == 0) return nullptr;
  OwnerRow()->Document()->GetPieceTable()->InsertColumnToTheRight(row.LastCell(), false);
  return Last();
}

// The new cell takes over the index of the one it was put before: InsertBefore(1) on A, B, C gives
// A, new, B, C, and index 1 is the new cell. An object already handed out for index 1 stood for B
// and now stands for the new cell.
std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::InsertBefore(int32_t columnIndex) {
  TableRow& row = ModelRow();
  if (columnIndex < 0 || columnIndex >= row.Cells().Count()) return nullptr;
  OwnerRow()->Document()->GetPieceTable()->InsertColumnToTheLeft(row.Cells().Items(columnIndex),
                                                                 false);
  return GetItem(columnIndex);
}

// Here the cell at the index stays put and the new one is at the next index, which exists even
// when the insert was made after the last cell.
std::shared_ptr<IRichTextTableCell> NativeTableCellCollection::InsertAfter(int32_t columnIndex) {
  TableRow& row = ModelRow();
  if (columnIndex < 0 || columnIndex >= row.Cells().Count()) return nullptr;
  OwnerRow()->Document()->GetPieceTable()->InsertColumnToTheRight(row.Cells().Items(columnIndex),
                                                                  false);
  return GetItem(columnIndex + 1);
}

// The cell objects already handed out are left as they are; being positional, those behind the
// deleted cell now stand for its former neighbours, and one whose index is past the new end fails
// its next check.
void NativeTableCellCollection::Delete(int32_t columnIndex) {
  TableRow& row = ModelRow();
  if (columnIndex < 0 || columnIndex >= row.Cells().Count()) return;
  NativeSubDocument* document = OwnerRow()->Document();
  document->GetPieceTable()->DeleteTableCellWithContent(row.Cells().Items(columnIndex),
                                                        CellCommandsOwner(document));
}

}  // namespace qv::wp
