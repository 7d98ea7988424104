// Tables, rows and cells: navigation, grid columns, style indexes, affected run ranges,
// the story's table collection and the reset of cached row and column types.
#include "wordprocessor/model/tables/table.h"

#include <algorithm>

#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table_cell_history_items.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_history_items.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace table_impl {
// Linear search for rows up to this count; every row-index question goes through it.
constexpr int32_t kBinarySearchRowCount = 32;

// Shared by the style changes of tables and of cells, so both invalidate the same things.
DocumentModelChangeActions StyleChangeActions() {
  return {DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetPrimaryLayout,
          DocumentModelChangeAction::ResetSecondaryLayout, DocumentModelChangeAction::ResetRuler};
}

// Both ends are clamped to the paragraphs that exist: with 10 paragraphs, 8 to 15 resets 8 and 9.
// An end before the start resets nothing.
void ResetParagraphIndices(SimplePieceTable& pieceTable, int32_t start, int32_t end) {
  SimpleParagraphCollection& paragraphs = pieceTable.Paragraphs();
  end = std::min(end, paragraphs.Count() - 1);
  for (int32_t i = std::max(start, 0); i <= end; ++i)
    paragraphs.GetItem(i)->ResetCachedIndices(ResetFormattingCacheType::All);
}

// The runs from the start paragraph's first to the end paragraph's last, when both
// paragraphs exist.
void SetParagraphRunRange(const SimplePieceTable& pieceTable, int32_t start, int32_t end,
                          ObtainAffectedRangeEventArgs& args) {
  const SimpleParagraphCollection& paragraphs = pieceTable.Paragraphs();
  // On a missing paragraph args stays as it came in; the style setters recognise this by testing
  // Start() before they apply changes.
  if (start < 0 || end < 0 || start >= paragraphs.Count() || end >= paragraphs.Count()) return;
  args.SetStart(paragraphs.GetItem(start)->FirstRunIndex());
  args.SetEnd(paragraphs.GetItem(end)->LastRunIndex());
}
// A cell that its first paragraph leads back to is found again by it; a cell not (yet) in
// the story's cells map records a plain index change.
class CellPropertiesOwner : public ICellPropertiesOwner {
 public:
  explicit CellPropertiesOwner(TableCell& cell) : cell_(cell) {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateCellPropertiesChangedHistoryItem(
      TableCellProperties&) override {
    // A story that is not a full PieceTable gives null here, which stands for the plain index
    // change, as do a cell without paragraphs and one without a table.
    auto* pieceTable = dynamic_cast<wp::PieceTable*>(cell_.PieceTable());
    if (!pieceTable || cell_.StartParagraphIndex() < 0 || !cell_.GetTable()) return nullptr;
    auto item = std::make_unique<TableCellPropertiesChangedHistoryItem>(
        pieceTable, cell_.StartParagraphIndex(), cell_.GetTable()->NestedLevel());
    // The item identifies the cell by paragraph and nesting level, not by pointer. The trial
    // lookup shows whether that really leads to this cell; if another cell or none answers,
    // undoing the item would change the wrong one.
    if (item->LookupCell() != &cell_) return nullptr;
    return item;
  }

 private:
  TableCell& cell_;
};
}  // namespace table_impl

// Cells.

TableCell::TableCell(TableRow* row)
    : row_(row),
      propertiesOwner_(std::make_unique<table_impl::CellPropertiesOwner>(*this)),
      properties_(std::make_unique<TableCellProperties>(row->Table()->PieceTable(),
                                                        propertiesOwner_.get())) {
  // The handler captures this. The properties belong to the cell, so the subscription does not
  // outlive it.
  properties_->OnObtainAffectedRange.Add([this](void* sender, ObtainAffectedRangeEventArgs& args) {
    OnCellPropertiesObtainAffectedRange(sender, args);
  });
}

TableCell::~TableCell() = default;

wp::Table* TableCell::GetTable() const {
  return row_ ? row_->Table() : nullptr;
}
SimplePieceTable* TableCell::PieceTable() const {
  return GetTable()->PieceTable();
}
SimpleDocumentModel* TableCell::DocumentModel() const {
  return GetTable()->DocumentModel();
}
CustomTableRow* TableCell::GetRowCore() const {
  return row_;
}
CustomTable* TableCell::GetTableCore() const {
  return GetTable();
}

int32_t TableCell::IndexInRow() const {
  return row_->Cells().IndexOf(this);
}
int32_t TableCell::RowIndex() const {
  return row_->IndexInTable();
}
bool TableCell::IsFirstCellInRow() const {
  return row_->FirstCell() == this;
}
bool TableCell::IsLastCellInRow() const {
  return row_->LastCell() == this;
}
bool TableCell::IsFirstRow() const {
  return GetTable()->FirstRow() == row_;
}
bool TableCell::IsLastRow() const {
  return GetTable()->LastRow() == row_;
}
bool TableCell::IsFirstCellInTable() const {
  const TableRow* first = GetTable()->FirstRow();
  // A table without rows has no first cell. DeleteTablesByNestedLevel relies on this test to judge
  // each table once.
  return first && first->FirstCell() == this;
}
bool TableCell::IsLastCellInTable() const {
  const TableRow* last = GetTable()->LastRow();
  return last && last->LastCell() == this;
}

TableCell* TableCell::NextCellInRow() const {
  const int32_t index = IndexInRow();
  // An index of -1, for a cell its row does not list, counts as having no next cell.
  return index >= 0 && index + 1 < row_->Cells().Count() ? row_->Cells().Items(index + 1) : nullptr;
}

// Continues with the first cell of the following row. Only that one row is tried, so a row without
// cells there ends the walk with null.
TableCell* TableCell::Next() const {
  if (TableCell* next = NextCellInRow()) return next;
  const TableRow* row = row_->Next();
  return row ? row->FirstCell() : nullptr;
}

TableCell* TableCell::Previous() const {
  const int32_t index = IndexInRow();
  if (index > 0) return row_->Cells().Items(index - 1);
  const TableRow* row = row_->Previous();
  return row ? row->LastCell() : nullptr;
}

// GridBefore 1 and spans 2 and 3 put the third cell at column 6. A cell not in the row's list
// would get the column after the last cell.
int32_t TableCell::GetStartColumnIndexConsiderRowGrid() const {
  int32_t column = row_->GridBefore();
  const TableCellCollection& cells = row_->Cells();
  for (int32_t i = 0; i < cells.Count() && cells.Items(i) != this; ++i)
    column += cells.Items(i)->ColumnSpan();
  return column;
}

// The end column is inclusive: a cell starting at 4 with span 3 ends at 6.
int32_t TableCell::GetEndColumnIndexConsiderRowGrid(int32_t startColumnIndex) const {
  return startColumnIndex + ColumnSpan() - 1;
}

// The result begins with the cell itself and grows downwards only from the head of a merge; for a
// None or Continue cell it holds that cell alone.
std::vector<TableCell*> TableCell::GetVerticalSpanCells() const {
  std::vector<TableCell*> result{const_cast<TableCell*>(this)};
  if (VerticalMerging() != MergingState::Restart) return result;
  const int32_t column = GetStartColumnIndexConsiderRowGrid();
  for (const TableRow* row = row_->Next(); row; row = row->Next()) {
    TableCell* below = nullptr;
    const TableCellCollection& cells = row->Cells();
    // Takes the first cell starting at or after the column, not just one starting exactly there:
    // for column 4 and cells at 0, 3 and 5, it is the one at 5.
    for (int32_t i = 0; i < cells.Count() && !below; ++i)
      if (cells.Items(i)->GetStartColumnIndexConsiderRowGrid() >= column) below = cells.Items(i);
    // The first row that does not continue the merge ends it; Continue cells further down belong
    // to another merge.
    if (!below || below->VerticalMerging() != MergingState::Continue) break;
    result.push_back(below);
  }
  return result;
}

int32_t TableCell::ColumnSpan() const {
  return properties_->ColumnSpan();
}
void TableCell::SetColumnSpan(int32_t value) {
  properties_->SetColumnSpan(value);
}
MergingState TableCell::VerticalMerging() const {
  return properties_->VerticalMerging();
}
void TableCell::SetVerticalMerging(MergingState value) {
  properties_->SetVerticalMerging(value);
}
bool TableCell::IsContinueVerticalMerging() const {
  return VerticalMerging() == MergingState::Continue;
}
void TableCell::SetBackgroundColor(uint32_t value) {
  properties_->SetBackgroundColor(value);
}

void TableCell::SetForegroundColor(uint32_t value) {
  properties_->SetForegroundColor(value);
}
void TableCell::SetCellConditionalFormatting(uint16_t value) {
  properties_->SetCellConditionalFormatting(value);
}
void TableCell::SetFitText(bool value) {
  properties_->SetFitText(value);
}
void TableCell::SetHideCellMark(bool value) {
  properties_->SetHideCellMark(value);
}
void TableCell::SetNoWrap(bool value) {
  properties_->SetNoWrap(value);
}
void TableCell::SetShading(ShadingPattern value) {
  properties_->SetShading(value);
}
void TableCell::SetTextDirection(wp::TextDirection value) {
  properties_->SetTextDirection(value);
}
void TableCell::SetVerticalAlignment(wp::VerticalAlignment value) {
  properties_->SetVerticalAlignment(value);
}

void TableCell::SetStyleIndex(int32_t value) {
  if (value < 0) RaiseArgumentException(u"TableStyleIndex", value);
  // An unchanged index returns before any history item is made.
  if (value == styleIndex_) return;
  Table* table = GetTable();
  auto* pieceTable = dynamic_cast<wp::PieceTable*>(table->PieceTable());
  // A table outside its story's collection cannot be found again by an undo step.
  if (!pieceTable || table->Index() < 0) {
    SetTableCellStyleIndexCore(value);
    return;
  }
  InModelBatch(DocumentModel(), [&] {
    // Table, row and cell are recorded by index, so the item holds no pointer to a cell that a
    // later step might delete. The style changes when the item is executed, not when it is added.
    auto item = std::make_unique<ChangeTableCellStyleIndexHistoryItem>(
        pieceTable, table->Index(), RowIndex(), IndexInRow(), styleIndex_, value);
    DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  });
}

// A source whose style index points past its document's styles keeps this cell's style.
void TableCell::CopyProperties(const TableCell& source) {
  properties_->CopyFrom(source.Properties());
  // A style index has meaning only within its own document, so the style is copied into this one
  // and the index it gets here is used.
  if (TableCellStyle* style = source.GetTableCellStyle())
    SetStyleIndex(style->Copy(DocumentModel()));
}

void TableCell::SetTableCellStyleIndexCore(int32_t value) {
  styleIndex_ = value;
  // A cell without paragraphs just keeps the new index, as it has no cached formatting or layout
  // to refresh.
  if (StartParagraphIndex() < 0) return;
  SimplePieceTable& pieceTable = *PieceTable();
  // The cell's own paragraphs are reset at once, while the reset for the whole table on the next
  // line may be put off by a hold on the table.
  table_impl::ResetParagraphIndices(pieceTable, StartParagraphIndex(), EndParagraphIndex());
  TableConditionalFormattingReset(GetTable()).ResetFromRow(0);
  ObtainAffectedRangeEventArgs range;
  table_impl::SetParagraphRunRange(pieceTable, StartParagraphIndex(), EndParagraphIndex(), range);
  if (range.Start() >= 0)
    pieceTable.ApplyChangesCore(table_impl::StyleChangeActions(), range.Start(), range.End());
}

void TableCell::OnCellPropertiesObtainAffectedRange(void*, ObtainAffectedRangeEventArgs& args) {
  table_impl::SetParagraphRunRange(*PieceTable(), StartParagraphIndex(), EndParagraphIndex(), args);
}

// Rows.

TableRow::TableRow(wp::Table* table, int32_t cellCount)
    : table_(table),
      properties_(std::make_unique<TableRowProperties>(table->PieceTable())),
      tablePropertiesException_(std::make_unique<TableProperties>(table->PieceTable())) {
  // The cell constructor asks this row for its table, so table_ has to be set before the cells are
  // made; the initialiser list sees to that.
  for (int32_t i = 0; i < cellCount; ++i) cells_.AddInternal(std::make_unique<TableCell>(this));
  SubscribeRowPropertiesEvents();
}

void TableRow::SubscribeRowPropertiesEvents() {
  // A token of 0 means not subscribed. Testing it keeps a repeated call from adding a second
  // handler, and clearing it on removal lets the row subscribe again.
  if (propertiesToken_ != 0) return;
  propertiesToken_ = properties_->OnObtainAffectedRange.Add(
      [this](void* sender, ObtainAffectedRangeEventArgs& args) {
        OnRowPropertiesObtainAffectedRange(sender, args);
      });
}

void TableRow::UnsubscribeRowPropertiesEvents() {
  if (propertiesToken_ == 0) return;
  properties_->OnObtainAffectedRange.Remove(propertiesToken_);
  propertiesToken_ = 0;
}

TableRow::~TableRow() = default;

int32_t TableRow::IndexInTable() const {
  return table_->Rows().IndexOf(this);
}
bool TableRow::IsFirstRowInTable() const {
  return table_->FirstRow() == this;
}
bool TableRow::IsLastRowInTable() const {
  return table_->LastRow() == this;
}
TableRow* TableRow::Next() const {
  const int32_t index = IndexInTable();
  const TableRowCollection& rows = table_->Rows();
  // A row its table does not list has index -1 and therefore no next row; Previous returns null
  // for it too.
  return index >= 0 && index + 1 < rows.Count() ? rows.Items(index + 1) : nullptr;
}
TableRow* TableRow::Previous() const {
  const int32_t index = IndexInTable();
  return index > 0 ? table_->Rows().Items(index - 1) : nullptr;
}
// Needs a row with at least one cell. Unlike the table's own StartParagraphIndex there is no -1
// for the empty case, so callers test FirstCell beforehand, as DeleteTableRowWithContent does.
int32_t TableRow::StartParagraphIndex() const {
  return FirstCell()->StartParagraphIndex();
}
int32_t TableRow::EndParagraphIndex() const {
  return LastCell()->EndParagraphIndex();
}
int32_t TableRow::FirstRunIndex() const {
  return table_->PieceTable()->Paragraphs().GetItem(StartParagraphIndex())->FirstRunIndex();
}
int32_t TableRow::LastRunIndex() const {
  return table_->PieceTable()->Paragraphs().GetItem(EndParagraphIndex())->LastRunIndex();
}

void TableRow::SetCantSplit(bool value) {
  properties_->SetCantSplit(value);
}
void TableRow::SetGridAfter(int32_t value) {
  properties_->SetGridAfter(value);
}
void TableRow::SetGridBefore(int32_t value) {
  properties_->SetGridBefore(value);
}
void TableRow::SetHeader(bool value) {
  properties_->SetHeader(value);
}
void TableRow::SetHideCellMark(bool value) {
  properties_->SetHideCellMark(value);
}
void TableRow::SetTableRowAlignment(RichTextTableRowAlignment value) {
  properties_->SetTableRowAlignment(value);
}

void TableRow::OnRowPropertiesObtainAffectedRange(void*, ObtainAffectedRangeEventArgs& args) {
  // The row's index limits the reset of cached types to this row and those below it, but the
  // affected range reported still covers the whole table.
  table_->OnPropertiesObtainAffectedRangeCore(args, IndexInTable());
}

TableRowCollection::TableRowCollection(wp::Table* table, int32_t cellCount, int32_t rowCount)
    : table_(table) {
  // Runs while the Table is still being constructed. Each row asks it for its piece table, so that
  // member has to be initialised before the row collection.
  for (int32_t i = 0; i < rowCount; ++i)
    items_.push_back(std::make_unique<TableRow>(table, cellCount));
  Renumber(0);
}

TableRow* TableRowCollection::AddRowCore(int32_t index, std::unique_ptr<TableRow> row) {
  // Pending shifts are kept by slot and the insertion changes the slots, so they are first written
  // into the cells.
  FoldRowShifts();
  TableRow* result = InsertItem(index, std::move(row));
  // Rows before the insertion point keep their slots; the new row and those after it are numbered
  // afresh.
  Renumber(index);
  return result;
}

std::unique_ptr<TableRow> TableRowCollection::ExtractRowCore(int32_t index) {
  // Folding before the extraction lets the leaving row's cells take their share of the shift with
  // them; afterwards this collection no longer reaches them.
  FoldRowShifts();
  std::unique_ptr<TableRow> row = ExtractItem(index);
  // Marks the row as standing in no collection, so a lookup by slot fails at once.
  row->slot_ = -1;
  Renumber(index);
  return row;
}

// Zeroes the shift tree as well, so any pending shifts have to be folded before this is called.
// The tree has one entry more than there are rows because its positions count from 1.
void TableRowCollection::Renumber(int32_t from) {
  for (auto i = static_cast<size_t>(std::max(from, 0)); i < items_.size(); ++i)
    items_[i]->slot_ = static_cast<int32_t>(i);
  // Folded or fresh: every step is 0.
  shiftTree_.assign(items_.size() + 1, 0);
}

// The shift tree is a Fenwick tree over the row slots. It holds steps, and a row's shift is the
// sum of the steps up to its slot: a step of 2 at slot 3 moves row 3 and all later rows by 2,
// while rows 0 to 2 still read 0.
int32_t TableRowCollection::RowShift(const TableRow* row) const {
  // The slot must lead back to this very row. One that is unnumbered or now numbered by another
  // table's collection gets 0.
  if (!shifted_ || !row || row->slot_ < 0 || row->slot_ >= Count() ||
      items_[static_cast<size_t>(row->slot_)].get() != row)
    return 0;
  int32_t sum = 0;
  // Clearing the lowest set bit moves to the preceding block. For slot 5, k runs through 6 and 4:
  // entry 6 sums slots 4 and 5, entry 4 sums slots 0 to 3.
  for (int32_t k = row->slot_ + 1; k > 0; k &= k - 1) sum += shiftTree_[static_cast<size_t>(k)];
  return sum;
}

// Moves the paragraph indexes of all rows from slot to the end without visiting their cells.
void TableRowCollection::AddRowShift(int32_t slot, int32_t delta) {
  const int32_t n = Count();
  // A slot just past the last row is ignored, as no row would be moved by it.
  if (slot < 0 || slot >= n || delta == 0) return;
  // Adding the lowest set bit climbs to the larger blocks holding the slot: with 8 rows, slot 2
  // updates entries 3, 4 and 8.
  for (int32_t k = slot + 1; k <= n; k += k & -k) shiftTree_[static_cast<size_t>(k)] += delta;
  shifted_ = true;
}

// Writes the pending shifts into the cells' stored indexes and empties the tree. A cell's shift is
// the same afterwards, only kept in another place.
void TableRowCollection::FoldRowShifts() {
  if (!shifted_) return;
  const int32_t n = Count();
  // From the tree's partial sums back to the steps, then their running sums into the cells.
  for (int32_t k = n; k > 0; --k) {
    // High to low matters: an entry must be taken whole from its parent before its own parts are
    // taken from it. Entry 4 starts as the sum of slots 0 to 3 and, less entries 3 and 2, is left
    // with the step of slot 3.
    const int32_t parent = k + (k & -k);
    if (parent <= n) shiftTree_[static_cast<size_t>(parent)] -= shiftTree_[static_cast<size_t>(k)];
  }
  int32_t shift = 0;
  for (int32_t k = 1; k <= n; ++k) {
    // Steps of 0, 2, 0 and -1 give the rows shifts of 0, 2, 2 and 1.
    shift += shiftTree_[static_cast<size_t>(k)];
    shiftTree_[static_cast<size_t>(k)] = 0;
    TableRow& row = *items_[static_cast<size_t>(k - 1)];
    // A row moved to another table can still be listed here, but its cells are then counted by
    // that table and must not be shifted from this one.
    if (shift == 0 || row.Table() != table_) continue;
    const TableCellCollection& cells = items_[static_cast<size_t>(k - 1)]->Cells();
    // Only cells in the cells manager's tree are subject to pending shifts; the stored indexes of
    // the others are left alone.
    for (int32_t c = 0; c < cells.Count(); ++c)
      if (cells.Items(c)->inCellTree_) cells.Items(c)->MoveStoredIndexes(shift);
  }
  shifted_ = false;
}

// The slot from the last renumbering answers directly if it still leads to this row. The searches
// below serve a row whose slot does not, such as one numbered by another collection.
int32_t TableRowCollection::IndexOf(const TableRow* row) const {
  if (row && row->slot_ >= 0 && row->slot_ < Count() &&
      items_[static_cast<size_t>(row->slot_)].get() == row)
    return row->slot_;
  // Short tables, a null row and a row without cells, which offers no search key, go straight to
  // the linear search.
  if (Count() < table_impl::kBinarySearchRowCount || !row || !row->FirstCell())
    return LinearIndexOf(row);
  // Rows lie in paragraph order, keyed by their first cell's start. A probed row without
  // cells, an equal key on another row or a miss (keys out of order) falls back to the
  // linear search, so a row present is always found.
  const int32_t key = row->FirstCell()->StartParagraphIndex();
  int32_t low = 0;
  int32_t high = Count() - 1;
  while (low <= high) {
    const int32_t probe = low + (high - low) / 2;
    const TableRow* candidate = items_[static_cast<size_t>(probe)].get();
    const TableCell* first = candidate->FirstCell();
    if (!first) break;
    const int32_t difference = first->StartParagraphIndex() - key;
    if (difference == 0) {
      if (candidate == row) return probe;
      break;
    }
    if (difference < 0)
      low = probe + 1;
    else
      high = probe - 1;
  }
  return LinearIndexOf(row);
}

// Tables.

Table::Table(SimplePieceTable* pieceTable, int32_t cellCount, int32_t rowCount,
             TableCell* parentCell)
    : pieceTable_(pieceTable),
      parentCell_(parentCell),
      properties_(std::make_unique<wp::TableProperties>(pieceTable)),
      rows_(this, cellCount, rowCount) {
  RecalcNestedLevel();
  // Table properties bear on all rows, so the reset starts at row 0, where a row's own handler
  // passes its index.
  properties_->OnObtainAffectedRange.Add([this](void*, ObtainAffectedRangeEventArgs& args) {
    OnPropertiesObtainAffectedRangeCore(args, 0);
  });
}

Table::~Table() {
  // The cells manager keeps an entry for this table while it is its shift owner; the entry has to
  // go before the table is freed.
  if (shiftOwner_) shiftOwner_->ReleaseTable(this);
  // A row moved to another table is freed by that table.
  for (int32_t i = rows_.Count() - 1; i >= 0; --i)
    if (rows_.Items(i)->Table() != this) rows_.ExtractRowCore(i).release();
}

SimpleDocumentModel* Table::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

// The shift has two parts: one kept in the table and one the cells manager keeps under the table's
// slot, which counts only while the manager holds the table.
int32_t Table::ParagraphShift() const {
  return shiftOwner_ ? ownShift_ + shiftOwner_->ShiftAt(shiftSlot_) : ownShift_;
}

void TableRow::SetTable(wp::Table* table) {
  // Setting the same table again must not count the cells out and in.
  if (table == table_) return;
  // The cells in the cells manager's tree leave the old table's count and join the new one's,
  // keeping their indexes.
  TableCellsManager* manager = table && table->shiftOwner_ ? table->shiftOwner_
                               : table_                    ? table_->shiftOwner_
                                                           : nullptr;
  // Remembers which cells were in the tree, so that exactly these are counted in again and cells
  // outside it stay outside.
  std::vector<TableCell*> moved;
  for (int32_t i = 0; i < cells_.Count(); ++i) {
    TableCell* cell = cells_.Items(i);
    if (!cell->inCellTree_) continue;
    // Done while table_ still names the old table, because counting a cell out depends on the
    // table its row belongs to. Counting in follows after the switch for the same reason.
    TableCellsManager::CountOut(cell);
    moved.push_back(cell);
  }
  table_ = table;
  // The new table's manager is preferred and the old one's is the fallback. With neither, or with
  // a null table, the cells stay out of the tree.
  if (manager && table)
    for (TableCell* cell : moved) manager->CountIn(cell);
}

// A table without rows, or with a first row without cells, gives -1, and so does EndParagraphIndex
// for the last row. Callers test for a negative value before they look up a paragraph.
int32_t Table::StartParagraphIndex() const {
  const TableRow* row = FirstRow();
  return row && row->FirstCell() ? row->FirstCell()->StartParagraphIndex() : -1;
}

int32_t Table::EndParagraphIndex() const {
  const TableRow* row = LastRow();
  return row && row->LastCell() ? row->LastCell()->EndParagraphIndex() : -1;
}

// A negative index marks a table that is in no collection; that state cannot be set from here.
void Table::SetIndex(int32_t value) {
  if (value < 0) RaiseArgumentException(u"Index", value);
  index_ = value;
}

void Table::SetStyleIndex(int32_t value) {
  if (value < 0) RaiseArgumentException(u"TableStyleIndex", value);
  if (value == styleIndex_) return;
  auto* pieceTable = dynamic_cast<wp::PieceTable*>(pieceTable_);
  // A table outside its story's collection cannot be found again by an undo step.
  if (!pieceTable || index_ < 0) {
    SetTableStyleIndexCore(value);
    return;
  }
  InModelBatch(DocumentModel(), [&] {
    auto item =
        std::make_unique<ChangeTableStyleIndexHistoryItem>(pieceTable, index_, styleIndex_, value);
    DocumentModel()->AddHistoryItem(std::move(item))->Execute();
    styleIndex_ = value;
  });
}

// Applies the style without recording history; SetStyleIndex calls it directly for a table that an
// undo step could not find.
void Table::SetTableStyleIndexCore(int32_t value) {
  styleIndex_ = value;
  const int32_t start = StartParagraphIndex();
  const int32_t end = EndParagraphIndex();
  // Without cells there is nothing cached or laid out, so only the index is stored.
  if (start < 0 || end < 0) return;
  // Done here even though ResetFromRow visits the same paragraphs, because ResetFromRow just notes
  // the row while resets are held.
  table_impl::ResetParagraphIndices(*pieceTable_, start, end);
  TableConditionalFormattingReset(this).ResetFromRow(0);
  ObtainAffectedRangeEventArgs range;
  table_impl::SetParagraphRunRange(*pieceTable_, start, end, range);
  if (range.Start() >= 0)
    pieceTable_->ApplyChangesCore(table_impl::StyleChangeActions(), range.Start(), range.End());
}

// Brings this table's level up to date and does not touch the levels stored in tables nested
// inside it.
void Table::SetParentCell(TableCell* value) {
  parentCell_ = value;
  RecalcNestedLevel();
}

void Table::RecalcNestedLevel() {
  // Builds on the parent table's stored level, which must be current: a top-level table has 0, a
  // table in one of its cells 1, and one inside that 2.
  nestedLevel_ =
      parentCell_ && parentCell_->GetTable() ? parentCell_->GetTable()->NestedLevel() + 1 : 0;
}

// Climbs from the given table through parent cells up to this table's level and compares there:
// from level 3 to level 1 takes two steps. Equal levels fail the first test, so a table does not
// contain itself.
bool Table::ContainsTable(const Table* table) const {
  if (!table || nestedLevel_ >= table->NestedLevel()) return false;
  while (table && table->NestedLevel() > nestedLevel_)
    table = table->ParentCell() ? table->ParentCell()->GetTable() : nullptr;
  return table == this;
}

int32_t Table::GetAbsoluteCellIndexInRow(const TableRow* row, int32_t columnIndex,
                                         bool layoutIndex) const {
  const TableCellCollection& cells = row->Cells();
  // An empty row has no position to return and raises an error; GetCell skips such rows before
  // calling.
  if (cells.Count() == 0) RaiseInternalError();
  // GridBefore and the spans must come from the same set of values, either the layout's or the
  // properties', or the columns would not add up.
  int32_t remaining =
      columnIndex - (layoutIndex ? row->LayoutProperties().GridBefore : row->GridBefore());
  int32_t position = 0;
  // For spans 2, 3, 1 and column 3, remaining goes 3, 1, -2 and the position stays at 1, the cell
  // over columns 2 to 4. Column 2 leaves exactly 0 and also gives 1. A column beyond the row gives
  // the cell count, and one within GridBefore gives 0.
  while (remaining > 0 && position < cells.Count()) {
    const TableCell* cell = cells.Items(position);
    remaining -= layoutIndex ? cell->LayoutProperties().ColumnSpan : cell->ColumnSpan();
    if (remaining >= 0) ++position;
  }
  return position;
}

// If the row is too short for the column or has no cells, the rows above are tried in turn; null
// means that none of them reaches it.
TableCell* Table::GetCell(const TableRow* row, int32_t columnIndex) const {
  for (; row; row = row->Previous()) {
    if (row->Cells().Count() == 0) continue;
    const int32_t position = GetAbsoluteCellIndexInRow(row, columnIndex, false);
    if (position < row->Cells().Count()) return row->Cells().Items(position);
  }
  return nullptr;
}

TableCell* Table::GetCell(int32_t rowIndex, int32_t columnIndex) const {
  // A row index out of range is an error, whereas a column too far to the right falls back to the
  // rows above.
  if (rowIndex < 0 || rowIndex >= rows_.Count()) RaiseInternalError();
  return GetCell(rows_.Items(rowIndex), columnIndex);
}

// Gives the first column after the last cell, not the last cell's own: GridBefore 1 with spans 2
// and 3 gives 6.
int32_t Table::GetLastCellColumnIndexConsiderRowGrid(const TableRow* row, bool layoutIndex) const {
  int32_t column = layoutIndex ? row->LayoutProperties().GridBefore : row->GridBefore();
  row->Cells().ForEach([&](const TableCell& cell) {
    column += layoutIndex ? cell.LayoutProperties().ColumnSpan : cell.ColumnSpan();
  });
  return column;
}

// Adds the unused columns at the row's end, so a row that ends at 6 with GridAfter 2 is 8 columns
// wide.
int32_t Table::GetTotalCellsInRowConsiderGrid(const TableRow* row) const {
  return GetLastCellColumnIndexConsiderRowGrid(row, false) + row->GridAfter();
}

void Table::ForEachCell(const std::function<void(TableCell&)>& action) const {
  rows_.ForEach([&](TableRow& row) { row.Cells().ForEach(action); });
}

void Table::SetCachedTableLayoutInfo(std::unique_ptr<TableLayoutInfo> value) {
  cachedTableLayoutInfo_ = std::move(value);
}

// A source whose style index points past its document's styles keeps this table's style.
void Table::CopyProperties(const Table& source) {
  properties_->CopyFrom(source.GetTableProperties());
  // As with cells, the style is copied into this table's document and the copy's index is used.
  if (TableStyle* style = source.GetTableStyle()) SetStyleIndex(style->Copy(DocumentModel()));
  properties_->SetTableLayout(source.TableLayout());
}

void Table::ResetCachedLayoutInfo() {
  cachedTableLayoutInfo_.reset();
}

void Table::SetBackgroundColor(uint32_t value) {
  properties_->SetBackgroundColor(value);
}
void Table::SetTableLayout(RichTextTableLayoutType value) {
  properties_->SetTableLayout(value);
}
void Table::SetTableAlignment(RichTextTableRowAlignment value) {
  properties_->SetTableAlignment(value);
}
void Table::SetTableLook(uint8_t value) {
  properties_->SetTableLook(value);
}
void Table::SetTableStyleColBandSize(int32_t value) {
  properties_->SetTableStyleColBandSize(value);
}
void Table::SetTableStyleRowBandSize(int32_t value) {
  properties_->SetTableStyleRowBandSize(value);
}
void Table::SetIsTableOverlap(bool value) {
  properties_->SetIsTableOverlap(value);
}

// Compares the frames against the first paragraph's. One difference sets the default frame
// properties on all the table's paragraphs; a uniform table is left as it is.
void Table::EnsureTableHasSameFrameProperties() {
  const int32_t start = StartParagraphIndex();
  const int32_t end = EndParagraphIndex();
  if (start < 0 || end < start) return;
  SimpleParagraphCollection& paragraphs = pieceTable_->Paragraphs();
  const std::unique_ptr<MergedFrameProperties> reference =
      paragraphs.GetItem(start)->GetActualFrameProperties(false);
  bool differ = false;
  // The last paragraph is not compared.
  for (int32_t i = start + 1; i < end && !differ; ++i) {
    const std::unique_ptr<MergedFrameProperties> frame =
        paragraphs.GetItem(i)->GetMergedFrameProperties();
    // Two missing frames count as equal, while a frame on just one side is a difference.
    differ = reference ? !frame || !reference->Equals(*frame) : frame != nullptr;
  }
  if (!differ) return;
  // This pass includes the last paragraph, although it took no part in the comparison.
  for (int32_t i = start; i <= end; ++i) paragraphs.GetItem(i)->SetDefaultFrameProperties();
  isContainsFrame_ = true;
}

bool Table::UseFloatingPosition() const {
  // A floating position in use is not enough: text must also wrap around the table.
  return properties_->UseFloatingPosition() &&
         properties_->FloatingPosition().TextWrapping() == TextWrapping::Around;
}

void Table::OnPropertiesObtainAffectedRangeCore(ObtainAffectedRangeEventArgs& args,
                                                int32_t firstRowIndex) {
  // Comes before the test for cells, so cached types are reset even if no run range can be
  // reported and args is left unchanged.
  TableConditionalFormattingReset(this).ResetFromRow(firstRowIndex);
  const TableRow* first = FirstRow();
  const TableRow* last = LastRow();
  if (!first || !first->FirstCell() || !last || !last->LastCell()) return;
  table_impl::SetParagraphRunRange(*pieceTable_, StartParagraphIndex(), EndParagraphIndex(), args);
}

CustomTableCell* Table::GetCellCore(int32_t rowIndex, int32_t columnIndex) const {
  if (rowIndex < 0 || columnIndex < 0) return nullptr;
  // Here columnIndex is the cell's place in the row, not a grid column as in GetCell; spans play
  // no part.
  return rows_.Items(rowIndex)->Cells().Items(columnIndex);
}

int32_t Table::GetIndexCore() const {
  const auto* pieceTable = dynamic_cast<const wp::PieceTable*>(pieceTable_);
  // Searches the collection by pointer instead of reading the stored index, so a table that is not
  // in it gives -1.
  return pieceTable ? pieceTable->Tables().IndexOf(this) : -1;
}

// The story's tables.

int32_t TableCollection::IndexOf(const Table* table) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == table) return static_cast<int32_t>(i);
  return -1;
}

Table* TableCollection::Add(std::unique_ptr<Table> table) {
  Table* result = table.get();
  // A table that has never been given an index is appended; one that has an index goes back to
  // that place.
  if (table->Index() < 0) {
    table->SetIndex(Count());
    items_.push_back(std::move(table));
  } else {
    // An index past the end appends at the end, where the table's index then points.
    const int32_t at = std::min(table->Index(), Count());
    table->SetIndex(at);
    items_.insert(items_.begin() + at, std::move(table));
    // Adding a table with index 1 to three tables turns the old 1 and 2 into 2 and 3.
    for (int32_t i = at + 1; i < Count(); ++i) Items(i)->SetIndex(Items(i)->Index() + 1);
  }
  // Raised after the renumbering, so listeners find the indexes matching the positions.
  CollectionChanged.Invoke(result, TableCollectionChangedAction::Added);
  return result;
}

std::unique_ptr<Table> TableCollection::Remove(int32_t index) {
  // Later tables move down by one while their positions still match their indexes; the erase below
  // then closes the gap.
  for (int32_t i = index + 1; i < Count(); ++i) Items(i)->SetIndex(Items(i)->Index() - 1);
  std::unique_ptr<Table> table = std::move(items_.at(static_cast<size_t>(index)));
  items_.erase(items_.begin() + index);
  // Out of the story, out of the cells manager's order (its cells keep their indexes).
  if (table->shiftOwner_) table->shiftOwner_->ReleaseTable(table.get());
  CollectionChanged.Invoke(table.get(), TableCollectionChangedAction::Removed);
  // The caller becomes the owner. The table keeps the index it had, so passing it to Add puts it
  // back in the same place.
  return table;
}

// Nothing follows the last table, so no renumbering is needed. An empty collection gives null and
// raises no event.
std::unique_ptr<Table> TableCollection::RemoveLast() {
  if (items_.empty()) return nullptr;
  std::unique_ptr<Table> table = std::move(items_.back());
  items_.pop_back();
  if (table->shiftOwner_) table->shiftOwner_->ReleaseTable(table.get());
  CollectionChanged.Invoke(table.get(), TableCollectionChangedAction::Removed);
  return table;
}

// Frees the tables from last to first without renumbering or raising CollectionChanged; each
// table's destructor takes it out of the cells manager.
void TableCollection::Clear() {
  while (!items_.empty()) items_.pop_back();
}

void TableCollection::ForEach(const std::function<void(Table&)>& action) const {
  // The action must not add or remove tables, since that would invalidate the iteration over the
  // vector.
  for (const std::unique_ptr<Table>& table : items_) action(*table);
}

// Cached row and column types.

void Table::ReleaseConditionalFormattingResets() {
  // Holds nest: just the release that brings the count to 0 goes on to reset, and a release
  // without a hold does nothing.
  if (conditionalResetHolds_ == 0 || --conditionalResetHolds_ > 0) return;
  // The noted row is cleared before the reset runs. INT32_MAX means that no reset was asked for
  // during the hold.
  const int32_t row = heldConditionalResetRow_;
  heldConditionalResetRow_ = INT32_MAX;
  if (row != INT32_MAX) TableConditionalFormattingReset(this).ResetFromRow(row);
}

// Ends a hold like the release above, but the outermost call forgets the noted row instead of
// resetting from it.
void Table::DropConditionalFormattingResets() {
  if (conditionalResetHolds_ == 0 || --conditionalResetHolds_ > 0) return;
  heldConditionalResetRow_ = INT32_MAX;
}

// Returns true if the caller should reset now. During a hold it keeps the smallest row asked for:
// requests for 5, 2 and 7 leave 2, and one reset from there covers all three.
bool Table::NoteConditionalFormattingReset(int32_t firstRowIndex) {
  if (conditionalResetHolds_ == 0) return true;
  heldConditionalResetRow_ = std::min(heldConditionalResetRow_, std::max(0, firstRowIndex));
  return false;
}

void TableConditionalFormattingReset::ResetFromRow(int32_t firstRowIndex) {
  if (!table_->NoteConditionalFormattingReset(firstRowIndex)) return;
  const TableRowCollection& rows = table_->Rows();
  int32_t start = std::max(0, firstRowIndex);
  // After the last row is deleted its index equals the row count: with 4 rows left and a start of
  // 4, row 3 is reset, because it is now the last one and its type may differ.
  if (start == rows.Count() && start > 0) --start;
  for (int32_t i = start; i < rows.Count(); ++i) ResetRow(*rows.Items(i));
}

// The types of the row and its cells and the caches of the cells' paragraphs go together, as the
// paragraphs' cached formatting builds on those types.
void TableConditionalFormattingReset::ResetRow(TableRow& row) {
  row.ResetConditionalType();
  row.Cells().ForEach([this](TableCell& cell) {
    cell.ResetConditionalType();
    ResetCellParagraphs(cell);
  });
}

void TableConditionalFormattingReset::ResetCellParagraphs(const TableCell& cell) {
  if (cell.EndParagraphIndex() < 0) return;
  table_impl::ResetParagraphIndices(*table_->PieceTable(), cell.StartParagraphIndex(),
                                    cell.EndParagraphIndex());
}

// Goes through ResetFromRow, so a table whose resets are held just notes the request and does the
// work on release.
void TableConditionalFormattingReset::ResetAllTables(CustomDocumentModel* documentModel) {
  for (CustomPieceTable* story : documentModel->GetPieceTables(true))
    if (auto* pieceTable = dynamic_cast<wp::PieceTable*>(story))
      pieceTable->Tables().ForEach(
          [](Table& table) { TableConditionalFormattingReset(&table).ResetFromRow(0); });
}

}  // namespace qv::wp
