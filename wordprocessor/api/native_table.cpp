// The table object: effective formatting read, own properties written, rows, cells and
// borders handed out, merging, walks and the table's own batch.
#include "wordprocessor/api/native_table.h"

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/native_table_borders.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/api/table_properties.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// The handler is declared before the helper, so it is already built when the helper receives its
// address. Document and table are raw pointers that are not owned. Rows and borders can't be made
// here, because weak_from_this gives an empty reference until a shared_ptr owns the object.
NativeTable::NativeTable(NativeSubDocument* document, Table* table)
    : batchUpdateHandler_(this),
      batchUpdateHelper_(&batchUpdateHandler_, BatchUpdateHelper::LifetimeStrategy::Persistent),
      document_(document),
      table_(table) {}

NativeTable::~NativeTable() = default;

// The flag is the only sign that the model table is gone. The stored pointer isn't cleared, so it
// must not be followed before this check.
void NativeTable::Validate() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableError));
}

// Getters and setters reach the model table through here. The reference is mutable even from a
// const object, and it should not be kept across a call that could delete the table.
Table& NativeTable::CheckedModelTable() const {
  Validate();
  return *table_;
}

// An expired reference and an invalid object raise the same error, so a row or cell need not tell
// them apart. The result keeps the table object alive for the caller, but not the model table
// behind it.
std::shared_ptr<NativeTable> NativeTable::Lock(const std::weak_ptr<NativeTable>& table) {
  std::shared_ptr<NativeTable> locked = table.lock();
  if (!locked || !locked->isValid_)
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedTableError));
  return locked;
}

// Rows, cells and borders.

std::shared_ptr<IRichTextTableBorders> NativeTable::Borders() {
  Validate();
  // Made on first use and then kept. The borders get only a weak reference back: a shared one
  // would form a cycle with borders_, and neither object would ever be freed. Rows follows the
  // same pattern.
  if (!borders_) borders_ = std::make_shared<NativeTableBorders>(weak_from_this());
  return borders_;
}

std::shared_ptr<IRichTextTableRowCollection> NativeTable::Rows() {
  Validate();
  if (!rows_) rows_ = std::make_shared<NativeTableRowCollection>(weak_from_this());
  return rows_;
}

std::shared_ptr<IRichTextTableRow> NativeTable::FirstRow() {
  return Rows()->First();
}

std::shared_ptr<IRichTextTableRow> NativeTable::LastRow() {
  return Rows()->Last();
}

// The row is looked up first, then the column among that row's own cells. The table's validity is
// checked by Rows.
std::shared_ptr<IRichTextTableCell> NativeTable::GetItem(int32_t row, int32_t column) {
  return Rows()->GetItem(row)->Cells()->GetItem(column);
}

std::shared_ptr<IRichTextTableCell> NativeTable::Cell(int32_t row, int32_t column) {
  return GetItem(row, column);
}

int32_t NativeTable::NestingLevel() const {
  return CheckedModelTable().NestedLevel();
}

std::shared_ptr<IRichTextTableCell> NativeTable::ParentCell() {
  const TableCell* parent = CheckedModelTable().ParentCell();
  if (!parent) return nullptr;
  // The mirror's entry i is the object of model table i.
  const std::shared_ptr<NativeTableCollection>& tables = document_->Tables();
  // For a table nested in the cell at row 2, index 1 of model table 4, this takes mirror entry 4
  // and returns its GetItem(2, 1).
  const Table* parentTable = parent->GetTable();
  const int32_t index = parentTable->Index();
  // The mirror may be absent or have no entry for this index; the answer is then null, the same as
  // for a table in body text.
  if (!tables || index < 0 || index >= tables->Count()) return nullptr;
  const std::shared_ptr<NativeTable>& owner = tables->MirrorItem(index);
  // Guards against a mirror out of step with the model: entry i must really stand for the parent
  // table, or a cell of another table would be returned.
  if (owner->ModelTable() != parentTable) return nullptr;
  return owner->GetItem(parent->RowIndex(), parent->IndexInRow());
}

std::shared_ptr<NativeDocumentRange> NativeTable::Range() const {
  const Table& table = CheckedModelTable();
  CustomPieceTable* story = document_->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(
      document_, DocumentModelPosition::FromParagraphStart(story, table.StartParagraphIndex()),
      DocumentModelPosition::FromParagraphEnd(story, table.EndParagraphIndex()));
}

// Effective values.

float NativeTable::BottomPadding() const {
  // Reads through the table's own accessor, which gives the effective margin, while
  // SetBottomPadding writes to GetTableProperties. A value read here may therefore come from the
  // style, and setting it back turns it into an own property. The other paddings, the indent and
  // the spacing work the same way.
  return document_->GetWidthUnitFixedValue(CheckedModelTable().BottomMargin());
}

float NativeTable::LeftPadding() const {
  return document_->GetWidthUnitFixedValue(CheckedModelTable().LeftMargin());
}

float NativeTable::RightPadding() const {
  return document_->GetWidthUnitFixedValue(CheckedModelTable().RightMargin());
}

float NativeTable::TopPadding() const {
  return document_->GetWidthUnitFixedValue(CheckedModelTable().TopMargin());
}

float NativeTable::Indent() const {
  return document_->GetWidthUnitFixedValue(CheckedModelTable().GetTableIndent());
}

float NativeTable::TableCellSpacing() const {
  return document_->GetWidthUnitFixedValue(CheckedModelTable().GetCellSpacing());
}

float NativeTable::PreferredWidth() const {
  // Uses GetWidthValue, not the fixed variant, since a width of another kind also has a number to
  // report. PreferredWidthType tells how to read it.
  return document_->GetWidthValue(CheckedModelTable().GetPreferredWidth());
}

RichTextWidthType NativeTable::PreferredWidthType() const {
  // The cast, like the one in SetPreferredWidthType, relies on both enumerations giving the same
  // number to the same kind. Reordering either one would silently change the meaning.
  return static_cast<RichTextWidthType>(CheckedModelTable().GetPreferredWidth().Type());
}

std::shared_ptr<IRichTextTableStyle> NativeTable::Style() const {
  const Table& table = CheckedModelTable();
  // Style objects come from the main document's collection, whichever story the table is in.
  // Without a main document or its styles the result is null, but a deleted table has already
  // raised by then.
  NativeDocument* main = document_->MainDocument();
  if (!main || !main->TableStyles()) return nullptr;
  return main->TableStyles()->GetStyle(table.GetTableStyle());
}

RichTextTableRowAlignment NativeTable::TableAlignment() const {
  return CheckedModelTable().TableAlignment();
}

AlphaColor NativeTable::TableBackgroundColor() const {
  return CheckedModelTable().BackgroundColor();
}

RichTextTableLayoutType NativeTable::TableLayout() const {
  return CheckedModelTable().TableLayout();
}

RichTextTableLookTypes NativeTable::TableLook() const {
  return CheckedModelTable().TableLook();
}

// Own properties.

void NativeTable::SetBottomPadding(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().CellMargins().Bottom(),
                                    value);
}

void NativeTable::SetLeftPadding(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().CellMargins().Left(),
                                    value);
}

void NativeTable::SetRightPadding(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().CellMargins().Right(),
                                    value);
}

void NativeTable::SetTopPadding(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().CellMargins().Top(),
                                    value);
}

void NativeTable::SetIndent(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().TableIndent(), value);
}

void NativeTable::SetTableCellSpacing(float value) {
  document_->SetWidthUnitFixedValue(CheckedModelTable().GetTableProperties().CellSpacing(), value);
}

void NativeTable::SetPreferredWidth(float value) {
  document_->SetWidthValue(CheckedModelTable().GetTableProperties().PreferredWidth(), value);
}

void NativeTable::SetPreferredWidthType(RichTextWidthType value) {
  CheckedModelTable().GetTableProperties().PreferredWidth().SetType(
      static_cast<WidthUnitType>(value));
}

void NativeTable::SetPreferredWidth(float width, RichTextWidthType widthType) {
  // In the other order, setting 50 with a new kind on a table of fixed width would first convert
  // the 50 as a length, and only then change the kind.
  SetPreferredWidthType(widthType);
  SetPreferredWidth(width);
}

void NativeTable::SetStyle(const std::shared_ptr<IRichTextTableStyle>& value) {
  Table& table = CheckedModelTable();
  // Stays -1 for null, for an object of another class and for a style without an inner style. The
  // value is passed on all the same, so that the model raises its error instead of the call being
  // silently ignored.
  int32_t index = -1;
  if (const auto* style = dynamic_cast<const NativeTableStyle*>(value.get()))
    if (style->InnerStyle())
      index = document_->GetDocumentModel()->TableStyles().IndexOf(style->InnerStyle());
  table.SetStyleIndex(index);
}

void NativeTable::SetTableAlignment(RichTextTableRowAlignment value) {
  CheckedModelTable().SetTableAlignment(value);
}

void NativeTable::SetTableLayout(RichTextTableLayoutType value) {
  CheckedModelTable().SetTableLayout(value);
}

void NativeTable::SetTableLook(RichTextTableLookTypes value) {
  CheckedModelTable().SetTableLook(value);
}

void NativeTable::SetTableBackgroundColor(AlphaColor value) {
  // Fetched before the update opens, so a deleted table raises with no update left to close.
  Table& table = CheckedModelTable();
  document_->BeginUpdate();
  try {
    table.SetBackgroundColor(value);
    // Each cell's own colour, as the cell objects would set it, without making one.
    table.ForEachCell([value](TableCell& cell) { cell.SetBackgroundColor(value); });
  } catch (...) {
    // Closes the update on failure too, since an open one would hold the document in its batch.
    // Nothing is rolled back here: cells already coloured keep the new colour.
    document_->EndUpdate();
    throw;
  }
  document_->EndUpdate();
}

void NativeTable::Reset() {
  CheckedModelTable().GetTableProperties().ResetAllUse();
}

void NativeTable::Reset(RichTextTablePropertiesMask mask) {
  // The mask has to be translated, because the two sides number their bits differently. A caller's
  // mask of 4 means the option of ordinal 2, whatever bit the model uses for it.
  CheckedModelTable().GetTableProperties().ResetUse(ApiMaskToModelMask(mask));
}

// Merging and walks.

namespace {
// The model cell behind a cell object of this interface, after the cell's checks.
TableCell* MergeArgumentCell(const std::shared_ptr<IRichTextTableCell>& cell, StringView name) {
  // The cast gives null both for a null cell and for a cell of another class, so both raise the
  // argument error under the name passed in.
  const auto* native = dynamic_cast<const NativeTableCell*>(cell.get());
  if (!native) RaiseArgumentExceptionObject(name, cell.get());
  return native->ModelCell();
}
}  // namespace

void NativeTable::MergeCells(const std::shared_ptr<IRichTextTableCell>& mergeFrom,
                             const std::shared_ptr<IRichTextTableCell>& mergeTo) {
  Validate();
  TableCell* from = MergeArgumentCell(mergeFrom, u"AMergeFrom");
  TableCell* to = MergeArgumentCell(mergeTo, u"AMergeTo");
  PieceTable* story = document_->GetPieceTable();
  // Raises the internal error for cells of two tables before anything changes.
  std::unique_ptr<SelectedCellsCollection> selected =
      TableSelectionCalculator(story).CalculateSelectedCells(from, to);
  // Opened only after the selection has been worked out, so an error there leaves no update
  // behind. The single update makes the merge one undo step.
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    // Only a plain pointer is passed; the selection stays owned by this method and lives until it
    // returns.
    story->MergeCells(selected.get());
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeTable::ForEachCell(const RichTextTableCellProcessorDelegate& cellProcessor) {
  const std::shared_ptr<IRichTextTableRowCollection> rows = Rows();
  // The number of rows is read once, and the number of cells once per row, so whatever the
  // processor adds does not lengthen the walk.
  const int32_t rowCount = rows->Count();
  for (int32_t i = 0; i < rowCount; ++i) {
    const std::shared_ptr<IRichTextTableCellCollection> cells = rows->GetItem(i)->Cells();
    const int32_t cellCount = cells->Count();
    for (int32_t j = 0; j < cellCount; ++j) cellProcessor(cells->GetItem(j), i, j);
  }
}

void NativeTable::ForEachRow(const RichTextTableRowProcessorDelegate& rowProcessor) {
  const std::shared_ptr<IRichTextTableRowCollection> rows = Rows();
  const int32_t rowCount = rows->Count();
  // If the processor deletes row 0 of three at the first step, the second step fetches index 1,
  // which is now the former row 2, so the former row 1 is skipped. The third step finds no index 2
  // and raises.
  for (int32_t i = 0; i < rowCount; ++i) rowProcessor(rows->GetItem(i), i);
}

// The batch.

bool NativeTable::IsUpdateLocked() const {
  return batchUpdateHelper_.IsUpdateLocked();
}

void NativeTable::BeginUpdate() {
  // The helper counts the nesting: two begins followed by two ends reach the handler's first-begin
  // and last-end steps once each, and so open and close the model's update once.
  batchUpdateHelper_.BeginUpdate();
}

void NativeTable::EndUpdate() {
  batchUpdateHelper_.EndUpdate();
}

void NativeTable::CancelUpdate() {
  batchUpdateHelper_.CancelUpdate();
}

void NativeTable::BatchUpdateHandler::OnFirstBeginUpdate() {
  // The model is remembered so that the closing step ends the update on the very model where it
  // was opened.
  model_ = table_->document_->GetDocumentModel();
  model_->BeginUpdate();
}

// The model's update is closed first, so a table removed inside the batch leaves neither the
// update nor the counter open when the check raises.
void NativeTable::BatchUpdateHandler::OnLastEndUpdate() {
  // Validity is read before the model's update closes, so only a table lost during the batch
  // raises. As an invalid object never becomes valid again, the later Validate call is then
  // certain to raise.
  const bool valid = table_->isValid_;
  model_->EndUpdate();
  if (!valid) table_->Validate();
}

void NativeTable::BatchUpdateHandler::OnLastCancelUpdate() {
  // Cancelling ends the model's update in the ordinary way, so changes made inside the batch stay,
  // and a table lost meanwhile raises here too.
  OnLastEndUpdate();
}

}  // namespace qv::wp
