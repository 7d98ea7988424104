// The RTF table reader: its two states, the controllers of tables, rows and cells, nesting,
// and the definitions applied to finished rows.
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_table_converter.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// ---- Definitions ----

RtfTableProperties::RtfTableProperties(CustomPieceTable* pieceTable) : TableProperties(pieceTable) {
  // IsChanged counts the layout as a change only when it is Autofit, so a table that still has
  // this starting value can take the definitions of a finished row.
  SetTableLayout(RichTextTableLayoutType::Fixed);
}

// The half space belongs to the RTF class alone, so it is copied only when the source is of that
// class and has one set. Otherwise the value this object already holds stays.
void RtfTableProperties::CopyFrom(const TableProperties& other) {
  TableProperties::CopyFrom(other);
  if (const auto* rtf = dynamic_cast<const RtfTableProperties*>(&other))
    if (rtf->useHalfSpace_) SetHalfSpace(rtf->halfSpace_);
}

// ApplyRowDefinitions asks this before it copies definitions into a table. Once one of these
// values is set, later rows of the table no longer replace its properties.
bool RtfTableProperties::IsChanged() const {
  return useHalfSpace_ || UseLeftMargin() || UseRightMargin() || UseTopMargin() ||
         UseBottomMargin() || UseCellSpacing() || UseIsTableOverlap() || UsePreferredWidth() ||
         UseTableIndent() || UseTableLook() || UseTableStyleColBandSize() ||
         UseTableStyleRowBandSize() || TableLayout() == RichTextTableLayoutType::Autofit ||
         UseBottomBorder() || UseInsideHorizontalBorder() || UseInsideVerticalBorder() ||
         UseLeftBorder() || UseRightBorder() || UseTopBorder();
}

RtfTableRowProperties::RtfTableRowProperties(CustomPieceTable* pieceTable)
    : TableRowProperties(pieceTable) {
  FloatingPosition.CopyFrom(static_cast<class DocumentModel*>(pieceTable->DocumentModel())
                                ->Cache()
                                .GetTableFloatingPositionInfoCache()
                                .DefaultItem());
  // The anchor is set after the copy of the default item, which would otherwise overwrite it.
  FloatingPosition.SetHorizontalAnchor(HorizontalAnchorTypes::Column);
}

void RtfTableRowProperties::CopyFrom(const RtfTableRowProperties& other) {
  TableRowProperties::CopyFrom(other);
  Left = other.Left;
  FloatingPosition.CopyFrom(other.FloatingPosition);
}

RtfTableCellProperties::RtfTableCellProperties(CustomPieceTable* pieceTable,
                                               ICellPropertiesOwner* owner)
    : TableCellProperties(pieceTable, owner) {}

// The Shared mark is not copied here. PopParentTable relies on that when it makes a copy that
// later keywords may change.
void RtfTableCellProperties::CopyFrom(const RtfTableCellProperties& other) {
  TableCellProperties::CopyFrom(other);
  Right = other.Right;
  HorizontalMerging = other.HorizontalMerging;
}

// ---- Cell definitions compared and cleared by their values' cache indexes ----

TableCellPropertiesIndexes IndexesOfCellProperties(const TableCellProperties& cell) {
  const CellMargins& margins = cell.CellMargins();
  const TableCellBorders& borders = cell.Borders();
  // The order of these fifteen values is a contract with SetCellPropertiesIndexes, which reads
  // them back by position. A property added to one function must be added at the same place in the
  // other, or borders and margins would swap values.
  return {cell.Index(),
          cell.PreferredWidth().Index(),
          cell.GeneralSettings().Index(),
          margins.Top().Index(),
          margins.Left().Index(),
          margins.Right().Index(),
          margins.Bottom().Index(),
          borders.TopBorder().Index(),
          borders.LeftBorder().Index(),
          borders.RightBorder().Index(),
          borders.BottomBorder().Index(),
          borders.InsideHorizontalBorder().Index(),
          borders.InsideVerticalBorder().Index(),
          borders.TopLeftDiagonalBorder().Index(),
          borders.TopRightDiagonalBorder().Index()};
}

void SetCellPropertiesIndexes(TableCellProperties& cell,
                              const TableCellPropertiesIndexes& indexes) {
  const CellMargins& margins = cell.CellMargins();
  const TableCellBorders& borders = cell.Borders();
  size_t i = 0;
  cell.SetIndexInitial(indexes[i++]);
  cell.PreferredWidth().SetIndexInitial(indexes[i++]);
  cell.GeneralSettings().SetIndexInitial(indexes[i++]);
  margins.Top().SetIndexInitial(indexes[i++]);
  margins.Left().SetIndexInitial(indexes[i++]);
  margins.Right().SetIndexInitial(indexes[i++]);
  margins.Bottom().SetIndexInitial(indexes[i++]);
  borders.TopBorder().SetIndexInitial(indexes[i++]);
  borders.LeftBorder().SetIndexInitial(indexes[i++]);
  borders.RightBorder().SetIndexInitial(indexes[i++]);
  borders.BottomBorder().SetIndexInitial(indexes[i++]);
  borders.InsideHorizontalBorder().SetIndexInitial(indexes[i++]);
  borders.InsideVerticalBorder().SetIndexInitial(indexes[i++]);
  borders.TopLeftDiagonalBorder().SetIndexInitial(indexes[i++]);
  borders.TopRightDiagonalBorder().SetIndexInitial(indexes[i++]);
}

// ---- Tables, rows and cells ----

int32_t RoundRtfTableBoundary(int32_t twips) {
  // Rounds to the nearest multiple of 120: 1000 / 120 is 8.33, which gives 960. In the default
  // rounding mode ties go to the even multiple, so 60 gives 0 and 180 gives 240. Boundaries that
  // differ by a few twips thus mostly fall on the same value.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(twips) / 120.0)) * 120;
}

int32_t RtfTableCell::ActualRight() const {
  return RoundRtfTableBoundary(Right);
}

RtfTableRow::RtfTableRow(RtfTable* table, CustomPieceTable* pieceTable)
    : Table(table), Properties(pieceTable) {}
RtfTableRow::~RtfTableRow() = default;

int32_t RtfTableRow::ActualLeft() const {
  return RoundRtfTableBoundary(Left);
}

RtfTable::RtfTable(CustomPieceTable* pieceTable, RtfTableCell* parentCell)
    : Properties(pieceTable), ParentCell(parentCell) {}
RtfTable::~RtfTable() = default;

// A table with no parent cell is at level 1, and each enclosing cell adds one. The level is
// counted from the ParentCell links on every call, so it follows any change made to them.
int32_t RtfTable::NestingLevel() const {
  int32_t level = 1;
  for (const RtfTableCell* cell = ParentCell; cell; cell = cell->Row->Table->ParentCell) ++level;
  return level;
}

// ---- States ----

class RtfTableReaderState {
 public:
  explicit RtfTableReaderState(RtfTableReader* reader) : reader_(reader) {}
  virtual ~RtfTableReaderState() = default;
  virtual void OnStartNestedTableProperties() = 0;
  virtual void OnEndParagraph(const RtfParagraphFormattingInfo& formatting) = 0;
  virtual void OnEndRow() = 0;
  virtual void OnEndCell() = 0;
  virtual void OnEndNestedRow() = 0;
  virtual void OnEndNestedCell() = 0;
  virtual void OnTableRowDefaults() = 0;

 protected:
  RtfTableReader* reader_;
};

// The state while a table is open. Making it opens the table at once, so the handlers below can
// count on a current table, row and cell.
class RtfInTableReaderState : public RtfTableReaderState {
 public:
  explicit RtfInTableReaderState(RtfTableReader* reader) : RtfTableReaderState(reader) {
    reader->StartNewTable();
  }
  void OnStartNestedTableProperties() override {}
  void OnEndParagraph(const RtfParagraphFormattingInfo& formatting) override {
    // A paragraph without table marks still belongs to the table while a row is unfinished. Ending
    // the table there would cut the row in two.
    if (formatting.InTableParagraph || formatting.NestingLevel > 0 || reader_->IsRowUnfinished()) {
      reader_->ProcessParagraph(formatting.NestingLevel);
      return;
    }
    // The empty rows go first, because ResetState clears the current table that this call works
    // on.
    reader_->RemoveTrailingEmptyRows();
    // ResetState replaces the reader's state and so destroys this object. Nothing may touch its
    // members after this call.
    reader_->ResetState();
  }
  // A \row inside a nested table ends the nested tables first; a \nestrow with no nested
  // table open (a writer's stray one) ends nothing. Either way no text is lost.
  void OnEndRow() override {
    if (reader_->currentTable_->NestingLevel() > 1) reader_->ChangeTable(1);
    reader_->EndRow();
  }
  // A \cell closes a cell of the top-level table, so level 1 is passed whatever the paragraph
  // says. EndCell then leaves any nested tables that are still open.
  void OnEndCell() override { reader_->EndCell(1); }
  void OnEndNestedRow() override {
    if (reader_->currentTable_->NestingLevel() == 1) return;
    reader_->EndRow();
  }
  void OnEndNestedCell() override {
    reader_->EndCell(reader_->importer_->Position().ParagraphFormattingInfo().NestingLevel);
  }
  void OnTableRowDefaults() override {
    // Row defaults read among nested table properties describe the nested row, so its table has to
    // stay open. Elsewhere they begin a top-level row, and the nested tables are left first.
    if (reader_->IsNestedTablePropertiesReading) return;
    if (reader_->currentTable_ && reader_->currentTable_->NestingLevel() > 1)
      reader_->ChangeTable(1);
  }
};

// Row ends and nested definitions outside any table end nothing: the text around them
// stays as it is.
class RtfNoTableReaderState : public RtfTableReaderState {
 public:
  using RtfTableReaderState::RtfTableReaderState;
  void OnStartNestedTableProperties() override {}
  void OnEndParagraph(const RtfParagraphFormattingInfo& formatting) override {
    if (!formatting.InTableParagraph) return;
    // The paragraph that opens the table is also its first content, so the same event is handed on
    // to the new state.
    SwitchToTable().OnEndParagraph(formatting);
  }
  void OnEndRow() override {}
  // A \cell may come before any paragraph was seen as part of a table. It opens the table and then
  // ends the first cell in it.
  void OnEndCell() override { SwitchToTable().OnEndCell(); }
  void OnEndNestedRow() override {}
  void OnEndNestedCell() override { SwitchToTable().OnEndNestedCell(); }
  void OnTableRowDefaults() override {}

 private:
  // The new state replaces this one: only the returned state may be used afterwards.
  RtfTableReaderState& SwitchToTable() {
    // ChangeState destroys this object, so the reader pointer is kept in a local for the return
    // below.
    RtfTableReader* reader = reader_;
    reader->ChangeState(std::make_unique<RtfInTableReaderState>(reader));
    return *reader->state_;
  }
};

// ---- The reader ----

RtfTableReader::RtfTableReader(RtfImporter* importer) : importer_(importer) {
  state_ = std::make_unique<RtfNoTableReaderState>(this);
  ResetProperties();
}

RtfTableReader::~RtfTableReader() = default;

template <typename T, typename... Args>
T* RtfTableReader::Make(Args&&... args) {
  // The shared pointer stored in objects_ is the owner. Tables, rows and definitions refer to one
  // another by raw pointers, which hold as long as that list keeps the objects.
  auto object = std::make_shared<T>(std::forward<Args>(args)...);
  T* result = object.get();
  objects_.push_back(std::move(object));
  return result;
}

CustomPieceTable* RtfTableReader::StoryPieceTable() const {
  return importer_->PieceTable();
}

std::unique_ptr<IndexChangedHistoryItemCore> RtfTableReader::CreateCellPropertiesChangedHistoryItem(
    TableCellProperties& properties) {
  return std::make_unique<IndexChangedHistoryItem>(properties.PieceTable(), &properties);
}

// Only the pointers are dropped. The definitions stay alive in objects_, since cells of finished
// rows and saved table states may still refer to them.
void RtfTableReader::ResetProperties() {
  tableProperties_ = nullptr;
  rowProperties_ = nullptr;
  cellProperties_ = nullptr;
  cellPropertiesCollection_.clear();
  ProcessedBorder = nullptr;
}

RtfTableProperties& RtfTableReader::TableProperties() {
  if (!tableProperties_) tableProperties_ = Make<RtfTableProperties>(StoryPieceTable());
  return *tableProperties_;
}

RtfTableRowProperties& RtfTableReader::RowProperties() {
  if (!rowProperties_) rowProperties_ = Make<RtfTableRowProperties>(StoryPieceTable());
  return *rowProperties_;
}

// The current definition comes from one of three places: the one in progress, a cleared spare left
// by SharedCellDefinition, or a new object.
RtfTableCellProperties& RtfTableReader::CellProperties() {
  if (cellProperties_) return *cellProperties_;
  if (spareCellProperties_) {
    cellProperties_ = std::exchange(spareCellProperties_, nullptr);
    return *cellProperties_;
  }
  cellProperties_ = Make<RtfTableCellProperties>(StoryPieceTable(), this);
  if (!hasDefaultCellIndexes_) {
    // The indexes are taken before any keyword can change the first definition.
    // SharedCellDefinition writes them back to turn a used definition into a blank one.
    defaultCellIndexes_ = IndexesOfCellProperties(*cellProperties_);
    hasDefaultCellIndexes_ = true;
  }
  return *cellProperties_;
}

size_t RtfTableReader::CellDefinitionKeyHash::operator()(const CellDefinitionKey& key) const {
  // The cast to 32 unsigned bits keeps a negative boundary from being sign-extended into the upper
  // half of the hash.
  size_t h = static_cast<size_t>(static_cast<uint32_t>(key.Right)) * 31u +
             static_cast<size_t>(key.HorizontalMerging);
  for (const int32_t index : key.Indexes)
    h = h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(index));
  return h;
}

// Returns one object for all definitions with the same boundary, merging and property indexes. If
// two rows both define a plain cell ending at 5000, the second row gets the first row's object,
// and the second object is cleared and kept as the spare.
RtfTableCellProperties* RtfTableReader::SharedCellDefinition(RtfTableCellProperties& cell) {
  const auto [found, added] = cellDefinitions_.try_emplace(
      CellDefinitionKey{cell.Right, cell.HorizontalMerging, IndexesOfCellProperties(cell)}, &cell);
  RtfTableCellProperties* kept = found->second;
  // The mark is set on the first use too, because a later equal definition may come to refer to
  // the same object. From here on it must not be changed in place.
  kept->Shared = true;
  if (added || kept == &cell) return kept;
  // Everything that makes up the key is put back to its starting value. A value left behind would
  // leak into the next cell that takes the spare.
  SetCellPropertiesIndexes(cell, defaultCellIndexes_);
  cell.Right = 0;
  cell.HorizontalMerging = MergingState::None;
  spareCellProperties_ = &cell;
  return kept;
}

void RtfTableReader::ChangeState(std::unique_ptr<RtfTableReaderState> state) {
  state_ = std::move(state);
}

void RtfTableReader::OnTableRowDefaults() {
  // The state goes first, as it may return to the outer table and bring back that table's saved
  // definitions. ResetProperties then clears them for the new row. In the other order the old
  // definitions would survive.
  state_->OnTableRowDefaults();
  ResetProperties();
}

// Closes the current cell definition at the given right boundary and adds it to the row's list.
// DefineMissingCells calls this as well, to supply boundaries the input did not give.
void RtfTableReader::OnCellxProperty(int32_t value) {
  RtfTableCellProperties& cell = CellProperties();
  cell.Right = value;
  // After a return from a nested table the current definition can already be the last in the list.
  // This \cellx then changes its boundary and adds no second entry.
  if (cellPropertiesCollection_.empty() || cellPropertiesCollection_.back() != &cell)
    cellPropertiesCollection_.push_back(SharedCellDefinition(cell));
  // The next definition is made (or the cleared one taken) when a keyword first needs it.
  cellProperties_ = nullptr;
  ProcessedBorder = nullptr;
}

void RtfTableReader::OnEndParagraph() {
  state_->OnEndParagraph(importer_->Position().ParagraphFormattingInfo());
}

void RtfTableReader::OnEndCell() {
  state_->OnEndCell();
}
void RtfTableReader::OnEndNestedCell() {
  state_->OnEndNestedCell();
}
void RtfTableReader::OnEndRow() {
  state_->OnEndRow();
}

void RtfTableReader::OnEndNestedRow() {
  // The flag is cleared before the state is asked, so it also ends when the state ignores the row.
  // Otherwise the next row defaults would be taken for nested ones.
  IsNestedTablePropertiesReading = false;
  state_->OnEndNestedRow();
}

void RtfTableReader::OnStartNestedTableProperties() {
  IsNestedTablePropertiesReading = true;
  state_->OnStartNestedTableProperties();
}

// The saved states of nested tables still open when their top-level table ends are dropped
// too: a later table would otherwise pop into a table of an earlier one.
void RtfTableReader::ResetState() {
  // The definitions are left as they are; only row defaults clear them. Finished tables also stay
  // in tables_ until InsertTables converts them.
  state_ = std::make_unique<RtfNoTableReaderState>(this);
  tableStack_.clear();
  currentTable_ = nullptr;
  currentRow_ = nullptr;
  // With no current cell, the next table gets no parent and starts again at level 1.
  currentCell_ = nullptr;
}

void RtfTableReader::InsertTables() {
  if (tables_.empty()) return;
  if (importer_->DocumentModel()->DocumentCapabilities()->TablesAllowed()) {
    RtfTableConverter converter(this);
    converter.ConvertTables(tables_, importer_->Options().CopySingleCellAsText());
  }
  // The list is emptied even when the document does not allow tables, so a later call does not
  // meet the same tables again.
  tables_.clear();
}

// ---- Controllers ----

void RtfTableReader::StartNewTable() {
  // The cell current at this moment becomes the parent, so it must still be the outer table's
  // cell. StartNewRow below replaces it.
  currentTable_ = Make<RtfTable>(StoryPieceTable(), currentCell_);
  if (currentCell_) parentCellMap_[currentCell_].push_back(currentTable_);
  tables_.push_back(currentTable_);
  StartNewRow();
}

void RtfTableReader::StartNewRow() {
  // The new row is not yet in the table's list; AddCurrentRow puts it there. A row that is opened
  // after the last \row and never filled therefore leaves no trace.
  currentRow_ = Make<RtfTableRow>(currentTable_, StoryPieceTable());
  StartNewCell();
}

void RtfTableReader::StartNewCell() {
  // Rows, nested tables and parentCellMap_ keep pointers to cells, so cells_ must be a container
  // whose items do not move when another is appended.
  currentCell_ = &cells_.emplace_back(currentRow_);
}

void RtfTableReader::FinishCell() {
  std::vector<RtfTableCell*>& cells = currentRow_->Cells;
  // The cell can be listed already. Opening a nested table lists the parent cell, and the \cell
  // that ends the parent comes here again after the nested table is left.
  if (!cells.empty() && cells.back() == currentCell_) return;
  currentCell_->Index = static_cast<int32_t>(cells.size());
  cells.push_back(currentCell_);
}

void RtfTableReader::AddCurrentRow() {
  std::vector<RtfTableRow*>& rows = currentTable_->Rows;
  if (!rows.empty() && rows.back() == currentRow_) return;
  currentRow_->Index = static_cast<int32_t>(rows.size());
  rows.push_back(currentRow_);
}

void RtfTableReader::FinishRow() {
  // The row is listed before its definitions are applied, so that DefineMissingCells can find it
  // and search backwards from it.
  AddCurrentRow();
  ApplyRowDefinitions(*currentRow_);
}

// Lists the open cell and row without applying definitions. PopParentTable later finds them again
// as the last row and the last cell of the table, so this has to run before a nested table starts.
void RtfTableReader::FinishTable() {
  FinishCell();
  AddCurrentRow();
}

void RtfTableReader::ApplyRowDefinitions(RtfTableRow& row) {
  RtfTable& table = *row.Table;
  RtfTableProperties& definitions = TableProperties();
  // The first row whose definitions change something settles the table's properties. The style
  // index below is taken from every row, so the last finished row decides it.
  if (!table.Properties.IsChanged()) {
    table.Properties.CopyFrom(definitions);
  }
  table.Properties.TableStyleIndex = definitions.TableStyleIndex;
  row.Properties.CopyFrom(RowProperties());
  row.Left = RowProperties().Left;
  if (cellPropertiesCollection_.empty()) DefineMissingCells(row);
  // The count is read after DefineMissingCells, which fills the list. That list stays in force for
  // following rows until row defaults clear it.
  const size_t count = cellPropertiesCollection_.size();
  // Surplus leading cells fold into the first cell kept, in one pass; then the cells are
  // numbered again, so that horizontal merging counts the cells that remain.
  std::vector<RtfTableCell*>& cells = row.Cells;
  if (cells.size() > count && cells.size() > 1) {
    // With five cells and three definitions the surplus is 2. The first two cells fold into the
    // third, which takes over the first cell's start paragraph and keeps its own end, and the
    // remaining three cells match the three definitions.
    const size_t surplus = cells.size() - std::max<size_t>(count, 1);
    RtfTableCell* kept = cells[surplus];
    kept->StartParagraphIndex = cells[0]->StartParagraphIndex;
    // Nested tables of a folded cell hang in the cell it was folded into.
    for (size_t i = 0; i < surplus; ++i) {
      auto nested = parentCellMap_.find(cells[i]);
      if (nested == parentCellMap_.end()) continue;
      std::vector<RtfTable*>& into = parentCellMap_[kept];
      for (RtfTable* t : nested->second) {
        // The nesting level and the paragraph ranges of outer cells are found through ParentCell,
        // so it has to change together with the map entry.
        t->ParentCell = kept;
        into.push_back(t);
      }
      parentCellMap_.erase(cells[i]);
    }
    cells.erase(cells.begin(), cells.begin() + static_cast<ptrdiff_t>(surplus));
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->Index = static_cast<int32_t>(i);
  }
  // A row may have fewer cells than definitions. The definitions left over are then not used by
  // this row.
  for (size_t k = 0; k < cells.size() && k < count; ++k) {
    RtfTableCellProperties& definition = *cellPropertiesCollection_[k];
    RtfTableCell& cell = *cells[k];
    // One definition can serve many cells, so these values are copied into the cell. Work on a
    // single cell can then use its own copy and leave the shared object alone.
    cell.Right = definition.Right;
    cell.Definition = &definition;
    cell.HorizontalMerging = definition.HorizontalMerging;
    cell.PreferredWidthType = definition.PreferredWidth().Type();
    cell.PreferredWidth = definition.PreferredWidth().Value();
  }
}

// A row ended before any \cellx of its own (its definition comes later, in another story, or
// never): the cells take the boundaries of the table's previous row of as many cells, else
// share the width of a page's text evenly, so that the row is still a row.
void RtfTableReader::DefineMissingCells(const RtfTableRow& row) {
  constexpr int32_t kTextWidth = 9000;
  const std::vector<RtfTableRow*>& rows = row.Table->Rows;
  const auto self = std::find(rows.begin(), rows.end(), &row);
  // Searches from the nearest earlier row upwards. A row with another number of cells, or whose
  // last boundary is not positive, cannot serve as a pattern and is passed over.
  for (auto previous = self; previous != rows.begin();) {
    const RtfTableRow& earlier = **--previous;
    if (earlier.Cells.size() != row.Cells.size() || earlier.Cells.empty()) continue;
    if (earlier.Cells.back()->Right <= 0) continue;
    for (const RtfTableCell* cell : earlier.Cells) OnCellxProperty(cell->Right);
    return;
  }
  const auto n = static_cast<int32_t>(std::max<size_t>(row.Cells.size(), 1));
  // Multiplying before dividing keeps the integer loss small and makes the last boundary exact.
  // Four cells end at 2250, 4500, 6750 and 9000 past the row's left edge; with seven, the first
  // ends at 1285 and the last still at 9000.
  for (int32_t k = 1; k <= n; ++k) OnCellxProperty(RowProperties().Left + kTextWidth * k / n);
}

void RtfTableReader::ChangeTable(int32_t nestingLevel) {
  // Deeper levels than any document needs stay in the deepest table.
  nestingLevel = std::min(nestingLevel, kMaxRtfTableNestingLevel);
  const int32_t difference = nestingLevel - currentTable_->NestingLevel();
  if (difference > 0) {
    for (int32_t i = 0; i < difference; ++i) {
      // Going from level 1 to level 3 runs this twice. The first cell of the level 2 table is
      // listed in the second pass and becomes the parent of the level 3 table.
      FinishTable();
      // The two calls make the definitions if there are none yet, so the saved pointers are never
      // null.
      tableStack_.push_back(SavedTableState{currentTable_, &TableProperties(), &RowProperties(),
                                            cellPropertiesCollection_});
      StartNewTable();
    }
  } else if (difference < 0) {
    PopParentTable(-difference);
  } else {
    FinishTable();
    StartNewTable();
  }
}

// Goes back the given number of levels and restores what ChangeTable saved. From level 3 to level
// 1 two entries are taken off, and only the last one, that of the level 1 table, is used.
void RtfTableReader::PopParentTable(int32_t levels) {
  // At the top level there is nothing to return to. A paragraph at level 0 inside an unfinished
  // row gets here and leaves the table as it is.
  if (tableStack_.empty()) return;
  SavedTableState state{};
  for (int32_t i = 0; i < levels && !tableStack_.empty(); ++i) {
    state = std::move(tableStack_.back());
    tableStack_.pop_back();
  }
  currentTable_ = state.Table;
  tableProperties_ = state.TableProperties;
  rowProperties_ = state.RowProperties;
  cellPropertiesCollection_ = std::move(state.CellPropertiesCollection);
  cellProperties_ = cellPropertiesCollection_.empty() ? nullptr : cellPropertiesCollection_.back();
  // The keywords that follow change the last definition; one kept for equal definitions is
  // copied first, so that the rows referring to it keep their values.
  if (cellProperties_ && cellProperties_->Shared) {
    RtfTableCellProperties* copy = Make<RtfTableCellProperties>(StoryPieceTable(), this);
    copy->CopyFrom(*cellProperties_);
    cellPropertiesCollection_.back() = copy;
    cellProperties_ = copy;
  }
  CellProperties();
  // FinishTable listed the row and cell before the nested table began, so the last ones in the
  // lists are those the reader was in.
  currentRow_ = currentTable_->Rows.empty() ? nullptr : currentTable_->Rows.back();
  if (!currentRow_) {
    StartNewRow();
    return;
  }
  currentCell_ = currentRow_->Cells.empty() ? nullptr : currentRow_->Cells.back();
  if (!currentCell_) StartNewCell();
}

void RtfTableReader::SetParagraphIndex(int32_t paragraphIndex) {
  // The index goes to the enclosing cells too, so that an outer cell spans the paragraphs of the
  // tables nested in it. A negative start means not yet set: paragraphs 4, 5 and 6 leave a cell
  // with start 4 and end 6.
  for (RtfTableCell* cell = currentCell_; cell; cell = cell->Row->Table->ParentCell) {
    if (cell->StartParagraphIndex < 0) cell->StartParagraphIndex = paragraphIndex;
    cell->EndParagraphIndex = paragraphIndex;
  }
}

// Rows and cells are only ever appended, so the current one is in its list exactly when it
// is the last item there.
bool RtfTableReader::IsRowUnfinished() const {
  if (!currentRow_ || !currentTable_) return false;
  const std::vector<RtfTableRow*>& rows = currentTable_->Rows;
  const std::vector<RtfTableCell*>& cells = currentRow_->Cells;
  // A row not yet listed is unfinished as soon as it has a finished cell or its open cell has
  // received a paragraph.
  if (rows.empty() || rows.back() != currentRow_) {
    const bool cellFinished = !cells.empty() && cells.back() == currentCell_;
    return !cells.empty() || (!cellFinished && currentCell_ && !currentCell_->IsEmpty());
  }
  // A row can be listed early because a nested table was opened in it. It then counts as
  // unfinished while it has fewer cells than definitions, for example one cell out of three.
  return !cells.empty() && cells.size() < cellPropertiesCollection_.size();
}

void RtfTableReader::RemoveTrailingEmptyRows() {
  if (!currentTable_) return;
  std::vector<RtfTableRow*>& rows = currentTable_->Rows;
  while (!rows.empty() && rows.back()->Cells.empty()) rows.pop_back();
  // A table left without rows is taken off the list, so the converter is not given a table with
  // nothing in it.
  if (rows.empty())
    tables_.erase(std::remove(tables_.begin(), tables_.end(), currentTable_), tables_.end());
}

void RtfTableReader::ProcessParagraph(int32_t nestingLevel) {
  // The table is changed before the index is recorded, since SetParagraphIndex writes to the
  // current cell. In the other order the paragraph would be counted in the cell of the table being
  // left.
  if (nestingLevel != currentTable_->NestingLevel()) ChangeTable(nestingLevel);
  SetParagraphIndex(importer_->Position().ParagraphIndex());
}

void RtfTableReader::EndCell(int32_t nestingLevel) {
  // The paragraph that carries the cell mark is part of the cell, so it is recorded before the
  // cell is closed.
  ProcessParagraph(nestingLevel);
  FinishCell();
  StartNewCell();
}

void RtfTableReader::EndRow() {
  // The cell opened after the last \cell was never listed, so it adds no column to the row.
  // StartNewRow then replaces it with the first cell of the next row.
  FinishRow();
  StartNewRow();
}

}  // namespace qv::wp
