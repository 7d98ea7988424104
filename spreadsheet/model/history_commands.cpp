// The undo history's commands.
#include "spreadsheet/model/history_commands.h"

#include <cstring>
#include <span>

#include "core/stream.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// A writer into a byte vector that keeps its capacity between uses.
class ByteSink final : public core::Stream {
 public:
  // Starting a write empties the vector but leaves its allocation, so the shared scratch block
  // grows to the largest state seen and is then reused.
  explicit ByteSink(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
  int64_t Read(void*, int64_t) override { return 0; }
  // Bytes go on the end whatever was sought before.
  int64_t Write(const void* buffer, int64_t count) override {
    const auto* p = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), p, p + count);
    return count;
  }
  // The position is the end at all times: both arguments are ignored and the size is the answer. A
  // caller can learn how much was written but cannot go back to patch earlier bytes.
  int64_t Seek(int64_t, core::SeekOrigin) override { return static_cast<int64_t>(bytes_.size()); }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  void SetSize(int64_t size) override { bytes_.resize(static_cast<size_t>(size)); }

 private:
  std::vector<uint8_t>& bytes_;
};

// Replaces the content of `out` with the cell's stream form. With no cell it writes the single
// type byte of a blank one, so a state is never empty and loading it later gives a blank cell.
void WriteCellState(SpreadSheetCell* cell, std::vector<uint8_t>& out) {
  ByteSink sink(out);
  Writer writer(sink);
  if (cell)
    cell->SaveToStream(writer);
  else
    writer.WriteByte(static_cast<uint8_t>(SpreadSheetCellDataType::cdtBlank));
}

}  // namespace

// ---- Cell commands ------------------------------------------------------------------------

SpreadSheetHistoryCellCommand::SpreadSheetHistoryCellCommand(SpreadSheetCell* cell)
    : column_(cell->ColumnIndex()), row_(cell->RowIndex()), sheet_(cell->View()) {}

SpreadSheetHistoryActionClass SpreadSheetHistoryCellCommand::ActionClass() const {
  return &SpreadSheetHistoryEditCellAction::Create;
}

// Two changes belong to one step when they hit the same cell of the same sheet. A style command of
// a row or column never matches: its owner is the item collection, not the sheet, and its Y is -1,
// while a cell's is its row.
bool SpreadSheetHistoryCellCommand::CompatibleWith(
    const SpreadSheetHistoryCustomCommand& command) const {
  if (const auto* c = dynamic_cast<const SpreadSheetHistoryCellCommand*>(&command))
    return c->sheet_ == sheet_ && c->row_ == row_ && c->column_ == column_;
  if (const auto* s = dynamic_cast<const SpreadSheetHistoryChangeCellStyleCommand*>(&command))
    return s->StyleOwner() == sheet_ && s->Point().X == column_ && s->Point().Y == row_;
  return false;
}

// Notes what stood here before the creation, so the command has to be added before the cell is
// made; otherwise hasCell_ comes out true and both Undo and Redo do nothing. The row and column
// are looked up only for a missing cell, the one case in which Undo reads the two flags.
void SpreadSheetHistoryCreateCellCommand::Initialize() {
  hasCell_ = sheet_->GetCell(row_, column_) != nullptr;
  if (!hasCell_) {
    hasColumn_ = sheet_->Columns().Items(column_) != nullptr;
    hasRow_ = sheet_->Rows().Items(row_) != nullptr;
  }
}

void SpreadSheetHistoryCreateCellCommand::Undo() {
  if (hasCell_) return;
  SpreadSheetCell* cell = sheet_->GetCell(row_, column_);
  // A cell that a container uses has to stay, and its row and column stay with it.
  if (cell && sheet_->Containers().IsCellUsed(cell)) return;
  // The cell goes before the row is tested, so that it does not itself count among the row's
  // cells. Deleting null is harmless when the cell is already gone.
  delete cell;
  if (!hasRow_) {
    SpreadSheetTableRow* row = sheet_->Rows().Items(row_);
    // Other cells may have been put in the row since, so it goes only when it is empty.
    if (row && !row->HasCells()) delete row;
  }
  if (!hasColumn_) delete sheet_->Columns().Items(column_);
}

void SpreadSheetHistoryCreateCellCommand::Redo() {
  if (!hasCell_) sheet_->CreateCell(row_, column_);
}

SpreadSheetHistoryChangeCellCommand::SpreadSheetHistoryChangeCellCommand(SpreadSheetCell* cell)
    : SpreadSheetHistoryCellCommand(cell), pending_(cell) {}

// The state is taken here and not in the constructor because the shared block belongs to the
// action, which is known only once the command has joined it. Until then pending_ carries the
// cell; it is dropped afterwards because the cell may be freed during the history's life. With 40
// bytes in the block and a state of 12, offset_ becomes 40, size_ 12 and the block 52 bytes long.
void SpreadSheetHistoryChangeCellCommand::Initialize() {
  std::vector<uint8_t>& data = Owner()->CellData();
  std::vector<uint8_t>& scratch = Owner()->Scratch();
  WriteCellState(pending_, scratch);
  pending_ = nullptr;
  offset_ = data.size();
  size_ = static_cast<uint32_t>(scratch.size());
  data.insert(data.end(), scratch.begin(), scratch.end());
}

// Serves both directions: the cell takes the stored state and the state it had becomes the stored
// one. The replaced bytes stay in the block until the action compacts it, so only offset_ and
// size_ move. Say the block has 30 bytes and the old state is 8 bytes at 10; a current state of 14
// bytes then lands at offset 30 and the block ends at 44.
void SpreadSheetHistoryChangeCellCommand::SwapCellData() {
  std::vector<uint8_t>& data = Owner()->CellData();
  std::vector<uint8_t>& scratch = Owner()->Scratch();
  // The cell may have been removed since the change, so it is asked for by position and not kept
  // as a pointer.
  SpreadSheetCell* cell = sheet_->CreateCell(row_, column_);
  // This has to come before the load below, which overwrites the cell.
  WriteCellState(cell, scratch);
  {
    // The stream reads straight from the shared block without a copy, so nothing may be appended
    // to the block until the load is over: growing the vector can move its memory.
    core::ReadOnlyMemoryStream stream(std::span<const uint8_t>(data.data() + offset_, size_));
    Reader reader(stream);
    SpreadSheetFormulaAsTextInfoList formulas(sheet_->SpreadSheet());
    cell->LoadFromStream(reader, &formulas);
    // Formulas are collected during the load and their references resolved once the whole cell has
    // been read.
    if (formulas.Count() > 0) formulas.ResolveReferences();
  }
  offset_ = data.size();
  size_ = static_cast<uint32_t>(scratch.size());
  data.insert(data.end(), scratch.begin(), scratch.end());
}

// ---- Style commands -----------------------------------------------------------------------

SpreadSheetHistoryAbstractChangeCellStyleCommand::
    ~SpreadSheetHistoryAbstractChangeCellStyleCommand() {
  // The command holds one reference on its stored handle, which keeps the style alive after the
  // last cell has stopped using it.
  if (handle_) handle_->Release();
}

void SpreadSheetHistoryAbstractChangeCellStyleCommand::StoreHandle(
    SpreadSheetCellStyleHandle* handle) {
  SwapHandle(handle_, handle);
}

// Exchanges the stored style with the one in use, so the same call undoes and redoes. The three
// virtual steps decide where the style lives and how it is kept. The extra reference on `kept` is
// needed because StoreHandle replaces handle_, which may have been the last holder of that style,
// before SetCurrentHandle puts it to use.
void SpreadSheetHistoryAbstractChangeCellStyleCommand::Swap() {
  SpreadSheetCellStyleHandle* kept = handle_;
  if (kept) kept->AddRef();
  StoreHandle(GetCurrentHandle());
  SetCurrentHandle(kept);
  if (kept) kept->Release();
}

SpreadSheetHistoryChangeCellStyleCommand::SpreadSheetHistoryChangeCellStyleCommand(
    SpreadSheetCell* cell)
    : sheet_(cell->View()), owner_(cell->View()), point_{cell->ColumnIndex(), cell->RowIndex()} {
  // For a cell the sheet is the owner and the point is (column, row).
  StoreHandle(cell->StyleHandle());
}

SpreadSheetHistoryChangeCellStyleCommand::SpreadSheetHistoryChangeCellStyleCommand(
    SpreadSheetTableItem* item)
    : sheet_(item->View()),
      items_(&item->Owner()),
      owner_(&item->Owner()),
      point_{item->Index(), -1} {
  // A row or column is marked by Y = -1, with its index in X. The owner tells the two apart: row 3
  // and column 3 both have the point (3, -1) but come from different collections.
  StoreHandle(item->StyleHandle());
}

SpreadSheetHistoryActionClass SpreadSheetHistoryChangeCellStyleCommand::ActionClass() const {
  return &SpreadSheetHistoryEditCellAction::Create;
}

// A cell command makes the comparison itself, so the answer is the same whichever of the two came
// first. Two style commands match on owner and point together, since the point alone does not tell
// a row from a column or one sheet from another.
bool SpreadSheetHistoryChangeCellStyleCommand::CompatibleWith(
    const SpreadSheetHistoryCustomCommand& command) const {
  if (const auto* c = dynamic_cast<const SpreadSheetHistoryCellCommand*>(&command))
    return c->CompatibleWith(*this);
  if (const auto* s = dynamic_cast<const SpreadSheetHistoryChangeCellStyleCommand*>(&command))
    return s->owner_ == owner_ && s->point_ == point_;
  return false;
}

SpreadSheetCellStyleHandle* SpreadSheetHistoryChangeCellStyleCommand::GetCurrentHandle() {
  if (point_.Y < 0) return items_->ItemAt(point_.X)->StyleHandle();
  return sheet_->CreateCell(point_.Y, point_.X)->StyleHandle();
}

void SpreadSheetHistoryChangeCellStyleCommand::SetCurrentHandle(
    SpreadSheetCellStyleHandle* handle) {
  // Without a stored style the current one stays.
  if (!handle) return;
  if (point_.Y < 0) {
    SpreadSheetTableItem* item = items_->ItemAt(point_.X);
    // The cells were recorded one by one: the row's or column's own style alone comes back.
    sheet_->BeginMergeCellStyles();
    // The bracket must be closed on the error path too, or the sheet would stay in the merging
    // state for later style changes.
    try {
      item->Style().SetHandle(handle);
    } catch (...) {
      sheet_->EndMergeCellStyles();
      throw;
    }
    sheet_->EndMergeCellStyles();
    return;
  }
  sheet_->CreateCell(point_.Y, point_.X)->SetStyleHandle(handle);
}

// The swap has to come first: it reads the style from the cell, which must still exist, and keeps
// it in the command for the way back. Then the cell can go.
void SpreadSheetHistoryDeleteCellCommand::Redo() {
  Swap();
  delete sheet_->GetCell(point_.Y, point_.X);
}

SpreadSheetHistoryChangeDefaultCellStyleCommand::SpreadSheetHistoryChangeDefaultCellStyleCommand(
    CustomSpreadSheet* spreadSheet)
    : spreadSheet_(spreadSheet) {
  StoreHandle(spreadSheet->CellStyles().DefaultStyle());
}

SpreadSheetHistoryActionClass SpreadSheetHistoryChangeDefaultCellStyleCommand::ActionClass() const {
  return &SpreadSheetHistoryEditCellAction::Create;
}

void SpreadSheetHistoryChangeDefaultCellStyleCommand::StoreHandle(
    SpreadSheetCellStyleHandle* handle) {
  // The default handle changes in place: keep a private copy of its content.
  SpreadSheetCellStyleHandle* clone = handle ? handle->Clone() : nullptr;
  // Since each store clones, Swap here keeps a copy of the present default before the earlier copy
  // is applied. Holding the live handle instead would make the stored style change along with the
  // default.
  SwapHandle(handle_, clone);
}

SpreadSheetCellStyleHandle* SpreadSheetHistoryChangeDefaultCellStyleCommand::GetCurrentHandle() {
  return spreadSheet_->CellStyles().DefaultStyle();
}

void SpreadSheetHistoryChangeDefaultCellStyleCommand::SetCurrentHandle(
    SpreadSheetCellStyleHandle* handle) {
  if (handle) spreadSheet_->DefaultCellStyle().SetHandle(handle);
}

// ---- Merged cells -------------------------------------------------------------------------

SpreadSheetHistoryMergeCellsCommand::SpreadSheetHistoryMergeCellsCommand(
    SpreadSheetTableView* sheet, SpreadSheetMergedCell* cell, const Area& area)
    : area_(cell ? area : kInvalidArea),
      prevArea_(cell ? cell->GetArea() : area),
      cellId_(cell ? cell->Id() : 0),
      sheet_(sheet) {}

SpreadSheetHistoryActionClass SpreadSheetHistoryMergeCellsCommand::ActionClass() const {
  return &SpreadSheetHistoryMergeCellsAction::Create;
}

// area_ is the area the merge has now and prevArea_ the one it is to get; an invalid area stands
// for "no merge". An invalid prevArea_ removes the merge, a found merge is resized, and otherwise
// one is added. For a removed A1:B2 the constructor got no cell, so area_ is invalid and prevArea_
// is A1:B2: undo adds it, the areas trade places, and redo deletes it again.
void SpreadSheetHistoryMergeCellsCommand::Swap() {
  SpreadSheetMergedCellList& list = sheet_->MergedCells();
  SpreadSheetMergedCell* cell = cellId_ ? list.FindById(cellId_) : nullptr;
  // The id can be out of date when another command has removed and added the merge again; the area
  // it should cover now then identifies it.
  if (!cell && IsValidArea(area_))
    for (SpreadSheetMergedCell* c = list.First(); c; c = c->Next())
      if (c->GetArea() == area_) {
        cell = c;
        break;
      }
  if (!IsValidArea(prevArea_)) {
    delete cell;
  } else if (cell) {
    cell->SetArea(prevArea_);
  } else if (SpreadSheetMergedCell* added = list.Add(prevArea_)) {
    // An added merge has an id of its own, which the next pass needs to find it.
    cellId_ = added->Id();
  }
  std::swap(area_, prevArea_);
}

// ---- Rows and columns ---------------------------------------------------------------------

SpreadSheetHistoryChangeItemCommand::SpreadSheetHistoryChangeItemCommand(SpreadSheetTableItem* item)
    : itemIndex_(item->Index()), items_(&item->Owner()) {
  StoreItemState(*item);
}

SpreadSheetHistoryChangeItemCommand::~SpreadSheetHistoryChangeItemCommand() {
  // Drops the reference the command holds on the item's style.
  if (styleHandle_) styleHandle_->Release();
}

SpreadSheetHistoryActionClass SpreadSheetHistoryChangeItemCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeRowColumnItemAction::Create;
}

// Packs the three switches into bits: 1 custom size, 2 default size, 4 visible. A visible item
// with a custom size that does not use the default gives 1 + 4 = 5.
void SpreadSheetHistoryChangeItemCommand::StoreItemState(SpreadSheetTableItem& item) {
  SwapHandle(styleHandle_, item.StyleHandle());
  flags_ = static_cast<uint8_t>((item.IsCustomSize() ? 1 : 0) | (item.DefaultSize() ? 2 : 0) |
                                (item.Visible() ? 4 : 0));
  size_ = item.CustomSize();
}

void SpreadSheetHistoryChangeItemCommand::ApplyState(SpreadSheetTableItem& item,
                                                     SpreadSheetCellStyleHandle* style,
                                                     uint8_t flags, int32_t size) {
  // Takes the default-size bit before the custom-size bit, the reverse of their bit order: flags 5
  // arrive as false, true, true.
  item.RestoreState(size, (flags & 2) != 0, (flags & 1) != 0, (flags & 4) != 0);
  // With no stored style the item keeps its present one. The merge bracket limits the change to
  // the item's own style, as cells have commands of their own.
  if (style) {
    SpreadSheetTableView* view = item.View();
    view->BeginMergeCellStyles();
    try {
      item.Style().SetHandle(style);
    } catch (...) {
      view->EndMergeCellStyles();
      throw;
    }
    view->EndMergeCellStyles();
  }
}

// Exchanges the item's state with the stored one. StoreItemState overwrites all the fields, so the
// old values go into locals first, and the old style gets a reference of its own to outlive its
// replacement. That reference is given back on both ways out.
void SpreadSheetHistoryChangeItemCommand::Restore() {
  SpreadSheetCellStyleHandle* style = styleHandle_;
  if (style) style->AddRef();
  const uint8_t flags = flags_;
  const int32_t size = size_;
  SpreadSheetTableItem* item = items_->ItemAt(itemIndex_);
  StoreItemState(*item);
  try {
    ApplyState(*item, style, flags, size);
  } catch (...) {
    if (style) style->Release();
    throw;
  }
  if (style) style->Release();
}

// Unlike the base, it does not store the item's present state: after a deletion that is only a
// newly made item, and saving it would lose the recorded size, flags and style. The stored state
// therefore serves every later undo as well.
void SpreadSheetHistoryDeleteItemCommand::Restore() {
  ApplyState(*items_->ItemAt(itemIndex_), styleHandle_, flags_, size_);
}

void SpreadSheetHistoryDeleteItemCommand::Redo() {
  // Items may give null when the item is not there, and the delete then does nothing.
  delete items_->Items(itemIndex_);
}

SpreadSheetHistoryChangeDefaultSizeCommand::SpreadSheetHistoryChangeDefaultSizeCommand(
    SpreadSheetTableItems* items)
    : size_(items->DefaultSize()), items_(items) {}

void SpreadSheetHistoryChangeDefaultSizeCommand::Swap() {
  // The present size is read before it is overwritten, so a second call brings it back: with 20
  // stored and 25 in use, the first call leaves 25 stored.
  const int32_t current = items_->DefaultSize();
  items_->SetDefaultSize(size_);
  size_ = current;
}

// ---- Outline groups -----------------------------------------------------------------------

SpreadSheetHistoryCustomGroupCommand::SpreadSheetHistoryCustomGroupCommand(
    SpreadSheetTableItemGroup* group)
    : groups_(&group->Owner()->Groups()), indexes_(PathOf(group)) {}

// Gives the group's place as child indexes from the root down, the root itself left out. The
// second child of the first top-level group is {0, 1}; the root is the empty path. A path stays
// usable after groups have been freed and made again, which a pointer would not.
std::vector<int32_t> SpreadSheetHistoryCustomGroupCommand::PathOf(
    SpreadSheetTableItemGroup* group) {
  std::vector<int32_t> path;
  for (SpreadSheetTableItemGroup* g = group; g && g->Parent(); g = g->Parent())
    path.insert(path.begin(), g->Index());
  return path;
}

// Walks the path down from the root, so an empty path gives the root. An index outside the present
// children gives null, and callers then skip their change.
SpreadSheetTableItemGroup* SpreadSheetHistoryCustomGroupCommand::FindByPath(
    const std::vector<int32_t>& path) const {
  SpreadSheetTableItemGroup* g = groups_->Root();
  for (int32_t index : path) {
    if (index < 0 || index >= g->Count()) return nullptr;
    g = g->Items(index);
  }
  return g;
}

SpreadSheetHistoryChangeGroupRangeCommand::SpreadSheetHistoryChangeGroupRangeCommand(
    SpreadSheetTableItemGroup* group)
    : SpreadSheetHistoryCustomGroupCommand(group),
      finishIndex_(group->FinishIndex()),
      startIndex_(group->StartIndex()) {}

void SpreadSheetHistoryChangeGroupRangeCommand::Apply() {
  // The root has no parent and its range is left alone.
  if (SpreadSheetTableItemGroup* g = FindByPath(indexes_))
    if (g->Parent()) g->ExchangeRange(startIndex_, finishIndex_);
}

SpreadSheetHistoryChangeGroupParentCommand::SpreadSheetHistoryChangeGroupParentCommand(
    SpreadSheetTableItemGroup* group, bool isNew)
    : SpreadSheetHistoryChangeGroupRangeCommand(group) {
  // A new group has no earlier place, which the empty path records.
  if (isNew) indexes_.clear();
}

// Has to be called once the change is made and before the first Apply. Afterwards indexes_ is
// where the group is now and prevIndexes_ where it was, empty meaning "nowhere". A new group at
// {2} ends with {2} and {}; a freed one that stood at {2} ends with {} and {2}. A freed group is
// not touched, since only its old path is used.
void SpreadSheetHistoryChangeGroupParentCommand::Changed(SpreadSheetTableItemGroup* group,
                                                         bool freed) {
  prevIndexes_ = freed ? std::vector<int32_t>() : PathOf(group);
  std::swap(prevIndexes_, indexes_);
}

// Takes the group from indexes_ to prevIndexes_: two filled paths mean a move, an empty
// prevIndexes_ a removal, and an empty indexes_ a re-creation. The last index of the target path
// is dropped because InsertChild is given a parent but no position.
void SpreadSheetHistoryChangeGroupParentCommand::Apply() {
  std::vector<int32_t> parentPath = prevIndexes_;
  if (!parentPath.empty()) parentPath.pop_back();
  if (!indexes_.empty() && !prevIndexes_.empty()) {
    // Both ends are looked up before anything moves, since taking the group out can shift the
    // indexes the paths rely on.
    SpreadSheetTableItemGroup* g = FindByPath(indexes_);
    SpreadSheetTableItemGroup* parent = FindByPath(parentPath);
    if (g && parent && g->Parent()) {
      SpreadSheetTableItemGroup* oldParent = g->Parent();
      parent->InsertChild(oldParent->ExtractChild(g));
      oldParent->EndUpdate();
    }
  } else if (!indexes_.empty()) {
    SpreadSheetTableItemGroup* g = FindByPath(indexes_);
    if (g && g->Parent()) {
      SpreadSheetTableItemGroup* oldParent = g->Parent();
      // ExtractChild hands over ownership, and the reset frees the group before the parent's
      // update ends.
      oldParent->ExtractChild(g).reset();
      oldParent->EndUpdate();
    }
  } else if (SpreadSheetTableItemGroup* parent = FindByPath(parentPath)) {
    parent->BeginUpdate();
    // The old object is gone, so a new group is built from the range recorded with the command.
    parent->InsertChild(
        std::make_unique<SpreadSheetTableItemGroup>(groups_->Owner(), startIndex_, finishIndex_));
    parent->EndUpdate();
  }
  // The two places trade roles, so the next call goes the other way.
  std::swap(indexes_, prevIndexes_);
}

// ---- Conditional formatting rules --------------------------------------------------------

SpreadSheetHistoryConditionalFormattingRuleCustomCommand::
    SpreadSheetHistoryConditionalFormattingRuleCustomCommand(
        SpreadSheetCustomConditionalFormattingRule* rule)
    : ruleIndex_(rule->Index()),
      sheet_(static_cast<SpreadSheetConditionalFormatting&>(rule->Owner()).View()) {}

SpreadSheetHistoryActionClass
SpreadSheetHistoryConditionalFormattingRuleCustomCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeConditionalFormattingAction::Create;
}

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetHistoryConditionalFormattingRuleCustomCommand::RuleAtIndex() const {
  // The rule is found by index each time, because undoing a deletion makes a new object and a kept
  // pointer would then be dangling.
  return sheet_->ConditionalFormatting().GetRule(ruleIndex_);
}

// Replaces the stored bytes with the rule's stream form. No rule leaves them empty, which LoadInto
// takes as nothing to load.
void SpreadSheetHistoryConditionalFormattingRuleCustomCommand::StoreRule(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  data_.clear();
  if (!rule) return;
  ByteSink sink(data_);
  Writer writer(sink);
  rule->SaveToStream(writer);
}

void SpreadSheetHistoryConditionalFormattingRuleCustomCommand::LoadInto(
    SpreadSheetCustomConditionalFormattingRule* rule, const std::vector<uint8_t>& data) {
  if (!rule || data.empty()) return;
  core::ReadOnlyMemoryStream stream(data);
  Reader reader(stream);
  rule->LoadFromStream(reader);
}

void SpreadSheetHistoryConditionalFormattingRuleCustomCommand::RestoreRule() {
  LoadInto(RuleAtIndex(), data_);
}

// Takes the rule's state on joining the action, so the command has to be added before the rule is
// changed.
void SpreadSheetHistoryChangeConditionalFormattingRuleCommand::Initialize() {
  StoreRule(RuleAtIndex());
}

void SpreadSheetHistoryChangeConditionalFormattingRuleCommand::Swap() {
  SpreadSheetCustomConditionalFormattingRule* rule = RuleAtIndex();
  if (!rule) return;
  // The old bytes are moved out first because StoreRule clears data_ before it writes the present
  // state.
  std::vector<uint8_t> old = std::move(data_);
  StoreRule(rule);
  LoadInto(rule, old);
}

SpreadSheetHistoryCreateConditionalFormattingRuleCommand::
    SpreadSheetHistoryCreateConditionalFormattingRuleCommand(
        SpreadSheetCustomConditionalFormattingRule* rule)
    : SpreadSheetHistoryConditionalFormattingRuleCustomCommand(rule),
      ruleClass_(rule->RuleClass()) {}

void SpreadSheetHistoryCreateConditionalFormattingRuleCommand::FreeRule() {
  if (SpreadSheetCustomConditionalFormattingRule* rule = RuleAtIndex())
    sheet_->ConditionalFormatting().Remove(rule);
}

SpreadSheetCustomConditionalFormattingRule*
SpreadSheetHistoryCreateConditionalFormattingRuleCommand::CreateRule() {
  // Add takes only the class, so the rule is moved to its recorded index afterwards. Rules at and
  // after that place depend on it for their own commands, which also go by index.
  SpreadSheetCustomConditionalFormattingRule* rule =
      sheet_->ConditionalFormatting().Add(ruleClass_);
  rule->SetIndex(ruleIndex_);
  return rule;
}

SpreadSheetHistoryDeleteConditionalFormattingRuleCommand::
    SpreadSheetHistoryDeleteConditionalFormattingRuleCommand(
        SpreadSheetCustomConditionalFormattingRule* rule)
    : SpreadSheetHistoryCreateConditionalFormattingRuleCommand(rule) {
  StoreRule(rule);  // the rule is whole only now
}

void SpreadSheetHistoryDeleteConditionalFormattingRuleCommand::Undo() {
  // An object of the right class has to exist before the saved bytes can be read into it.
  LoadInto(CreateRule(), data_);
}

SpreadSheetHistoryActionClass
SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeConditionalFormattingAction::Create;
}

// After the change the rule sits at newIndex_, so undo looks there and redo looks at oldIndex_.
// For a move from 1 to 4, undo takes the rule at 4 back to 1.
void SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::Undo() {
  if (auto* rule = sheet_->ConditionalFormatting().GetRule(newIndex_)) rule->SetIndex(oldIndex_);
}

void SpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand::Redo() {
  if (auto* rule = sheet_->ConditionalFormatting().GetRule(oldIndex_)) rule->SetIndex(newIndex_);
}

// ---- Formulas -----------------------------------------------------------------------------

SpreadSheetHistoryFormulaChangedCommand::SpreadSheetHistoryFormulaChangedCommand(
    SpreadSheetFormula* formula, StringView sourceText)
    : sourceText_(sourceText) {
  // The formula object may be replaced later, so its place is kept instead: caption and scope for
  // a defined name, sheet, row and column for a cell.
  if (auto* nameFormula = dynamic_cast<SpreadSheetDefinedNameFormula*>(formula)) {
    name_ = nameFormula->Owner()->Caption();
    nameScope_ = nameFormula->Owner()->Scope();
    spreadSheet_ = nameFormula->Owner()->SpreadSheet();
    return;
  }
  if (SpreadSheetCell* cell = formula->Cell()) {
    columnIndex_ = cell->ColumnIndex();
    rowIndex_ = cell->RowIndex();
    sheet_ = cell->View();
  }
}

void SpreadSheetHistoryFormulaChangedCommand::Undo() {
  // A recorded caption marks the formula of a defined name. If that name no longer exists nothing
  // happens; a cell, by contrast, is created when missing.
  if (!name_.empty()) {
    SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
    if (SpreadSheetDefinedName* name = names.GetItemByName(name_, nameScope_))
      name->SetReference(sourceText_);
    return;
  }
  if (sheet_) sheet_->CreateCell(rowIndex_, columnIndex_)->SetText(sourceText_, true);
}

// ---- Print options ------------------------------------------------------------------------

SpreadSheetHistoryChangePrintingOptionsCommand::SpreadSheetHistoryChangePrintingOptionsCommand() =
    default;
SpreadSheetHistoryChangePrintingOptionsCommand::~SpreadSheetHistoryChangePrintingOptionsCommand() =
    default;

SpreadSheetHistoryActionClass SpreadSheetHistoryChangePrintingOptionsCommand::ActionClass() const {
  return &SpreadSheetHistoryChangePrintingOptionsAction::Create;
}

void SpreadSheetHistoryChangePrintingOptionsCommand::Initialize() {
  // The sheet comes from the owning action, so it can be asked for only after joining. Without a
  // sheet source_ stays empty and Swap does nothing.
  if (!View()) return;
  source_ = std::make_unique<SpreadSheetTableViewOptionsPrint>(View());
  source_->BeginUpdate();  // the copy never reports to the sheet
  source_->Assign(View()->OptionsPrint());
}

void SpreadSheetHistoryChangePrintingOptionsCommand::Swap() {
  if (!source_ || !View()) return;
  // A third copy is needed for the exchange: the sheet's present options are saved in it before
  // the stored ones are applied, and only then does source_ take them over.
  SpreadSheetTableViewOptionsPrint current(View());
  current.BeginUpdate();
  current.Assign(View()->OptionsPrint());
  View()->OptionsPrint().Assign(*source_);
  source_->Assign(current);
}

// ---- Defined names ------------------------------------------------------------------------

SpreadSheetHistoryCreateDefinedNameCommand::SpreadSheetHistoryCreateDefinedNameCommand(
    SpreadSheetDefinedName* name)
    : caption_(name->Caption()),
      comment_(name->Comment()),
      index_(name->Index()),
      reference_(name->Reference()),
      scope_(name->Scope()),
      spreadSheet_(name->SpreadSheet()) {}

SpreadSheetHistoryActionClass SpreadSheetHistoryCreateDefinedNameCommand::ActionClass() const {
  return &SpreadSheetHistoryCreateDefinedNameAction::Create;
}

void SpreadSheetHistoryCreateDefinedNameCommand::Remove() {
  SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
  // The name is found by caption and scope, and deleting null does nothing when it has already
  // gone.
  delete names.GetItemByName(caption_, scope_);
}

// Rebuilds the name from the recorded texts. Add takes no position, so the name is moved to its
// old index afterwards when it landed elsewhere. The update bracket covers all the steps and is
// closed on failure too.
void SpreadSheetHistoryCreateDefinedNameCommand::Recreate() {
  SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
  names.BeginUpdate();
  try {
    SpreadSheetDefinedName* name = names.Add(caption_, reference_, scope_);
    name->SetComment(comment_);
    if (name->Index() != index_) names.Move(name->Index(), index_);
  } catch (...) {
    names.EndUpdate();
    throw;
  }
  names.EndUpdate();
}

SpreadSheetHistoryActionClass SpreadSheetHistoryChangeDefinedNameCommand::ActionClass() const {
  return &SpreadSheetHistoryChangeDefinedNameAction::Create;
}

// The New fields describe the name as it stands and are what it is found by, so they must hold the
// state after the change before the first call. If "Rate" became "Total", undo looks for "Total",
// sets "Rate" and trades the values, so redo looks for "Rate".
void SpreadSheetHistoryChangeDefinedNameCommand::Exchange() {
  SpreadSheetDefinedNames& names = spreadSheet_->DefinedNames();
  SpreadSheetDefinedName* name = names.GetItemByName(NewCaption, NewScope);
  if (!name) return;
  names.BeginUpdate();
  try {
    name->SetCaption(caption_);
    name->SetComment(comment_);
    name->SetReference(reference_);
    name->SetScope(scope_);
  } catch (...) {
    names.EndUpdate();
    throw;
  }
  names.EndUpdate();
  // The values trade places only after all the setters succeeded; when the name is missing or a
  // setter throws, the command keeps its fields as they were.
  std::swap(NewCaption, caption_);
  std::swap(NewComment, comment_);
  std::swap(NewReference, reference_);
  std::swap(NewScope, scope_);
}

SpreadSheetHistoryActionClass SpreadSheetHistoryDeleteDefinedNameCommand::ActionClass() const {
  return &SpreadSheetHistoryDeleteDefinedNameAction::Create;
}

}  // namespace qv::sheet
