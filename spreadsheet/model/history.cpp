// The undo history, its actions and the base of the commands.
#include "spreadsheet/model/history.h"

#include <algorithm>

#include "core/stream.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// The resource name of each action kind's description, by kind.
constexpr const char16_t* kActionDescriptionNames[] = {
    u"",
    u"sqeActionCellEditing",
    u"sqeActionEditComment",
    u"sqeActionExpandCollapseGroup",
    u"sqeActionCellsMerge",
    u"sqeActionClearCells",
    u"sqeActionDeleteCells",
    u"sqeActionDeleteComment",
    u"sqeActionFillCells",
    u"sqeActionMoveCells",
    u"sqeActionInsertCells",
    u"sqeActionFormatCells",
    u"sqeActionReplace",
    u"sqeActionSortCells",
    u"sqeActionCutCells",
    u"sqeActionPasteCells",
    u"sqeActionAddGroup",
    u"sqeActionChangeGroup",
    u"sqeActionDeleteGroup",
    u"sqeActionDragAndDrop",
    u"sqeActionChangeRowColumn",
    u"sqeActionChangeContainer",
    u"sqeActionChangeConditionalFormatting",
    u"sqeActionChangePrintingOptions",
    u"sqeActionCreateDefinedName",
    u"sqeActionChangeDefinedName",
    u"sqeActionDeleteDefinedName",
    u"sqeActionAutoFill",
    u"sqeActionChangeHyperlink",
};

// A null view gives an empty vector.
std::vector<uint8_t> SaveSelectionBytes(SpreadSheetTableView* view) {
  core::MemoryStream stream;
  if (view) {
    Writer writer(stream);
    view->Selection().SaveToStream(writer);
  }
  return std::move(stream.Data());
}

}  // namespace

// ---- Command ------------------------------------------------------------------------------

SpreadSheetTableView* SpreadSheetHistoryCustomCommand::View() const {
  return owner_ ? owner_->View() : nullptr;
}

// AddCommand calls the returned factory when a command has no action to join; this default makes a
// plain action.
SpreadSheetHistoryActionClass SpreadSheetHistoryCustomCommand::ActionClass() const {
  return &SpreadSheetHistoryPlainAction::Create;
}

// ---- Action -------------------------------------------------------------------------------

SpreadSheetHistoryAction::SpreadSheetHistoryAction(SpreadSheetHistory& history,
                                                   SpreadSheetHistoryActionKind kind)
    : history_(history), kind_(kind) {
  // The view, modified flag and selection are captured as the action is made, before a command is
  // added to it; Replay puts them back on undo.
  CustomSpreadSheet* book = history.SpreadSheet();
  view_ = book->ActiveSheetAsTable();
  modified_ = book->Modified();
  data_ = SaveSelectionBytes(view_);
}

// The history holds the current action by raw pointer, so a dying action takes itself out of it.
// The history's own members must therefore still be alive when an action is destroyed.
SpreadSheetHistoryAction::~SpreadSheetHistoryAction() {
  if (history_.currentAction_ == this) history_.currentAction_ = nullptr;
}

core::String SpreadSheetHistoryAction::Description() const {
  // The kind is the index into the table, so a new kind needs its name at the matching position.
  // An empty name gives an empty description without a resource lookup.
  const char16_t* name = kActionDescriptionNames[static_cast<size_t>(kind_)];
  return *name ? SpreadSheetText(name) : core::String();
}

// AddCommand discards a command refused here, so cell style changes made while this action is
// current are not recorded in it.
bool SpreadSheetHistoryInsertCellsAction::AcceptsCommand(
    const SpreadSheetHistoryCustomCommand& command) const {
  return dynamic_cast<const SpreadSheetHistoryChangeCellStyleCommand*>(&command) == nullptr;
}

void SpreadSheetHistoryAction::DoUndo() {
  CustomSpreadSheet* book = history_.SpreadSheet();
  if (view_) book->SetActiveSheet(view_);
  const size_t passStart = cellData_.size();
  // Backwards, because a later command worked on what the earlier ones left. With three commands i
  // takes 2, 1, 0; the test comes before the decrement, so an empty list ends at once despite the
  // unsigned index.
  for (size_t i = commands_.size(); i-- > 0;) commands_[i]->Undo();
  CompactCellData(passStart);
}

void SpreadSheetHistoryAction::DoRedo() {
  CustomSpreadSheet* book = history_.SpreadSheet();
  if (view_) book->SetActiveSheet(view_);
  const size_t passStart = cellData_.size();
  for (auto& command : commands_) command->Redo();
  CompactCellData(passStart);
}

// A pass appends the data for the opposite pass behind the old, which is then spent. If cellData_
// held 1000 elements and the pass added 800, the first 1000 are erased and each command is told
// 1000 to rebase its positions. The commands must not shorten cellData_ during a pass.
void SpreadSheetHistoryAction::CompactCellData(size_t passStart) {
  if (passStart == 0) return;
  cellData_.erase(cellData_.begin(), cellData_.begin() + static_cast<std::ptrdiff_t>(passStart));
  for (auto& command : commands_) command->RebaseData(passStart);
  // Memory goes back only when much is spare: for 1000 elements kept, once the capacity is over
  // 6096.
  if (cellData_.capacity() > 2 * cellData_.size() + 4096) cellData_.shrink_to_fit();
}

void SpreadSheetHistoryAction::Undo() {
  Replay(true);
}

void SpreadSheetHistoryAction::Redo() {
  Replay(false);
}

// Moves the action from one list to the other while replaying it. Only the last action of its list
// is replayed, since older ones expect the newer to be reversed first; for another action the call
// merely clears the current action.
void SpreadSheetHistoryAction::Replay(bool undo) {
  SpreadSheetHistory& h = history_;
  h.currentAction_ = nullptr;
  auto& from = undo ? h.undoActions_ : h.redoActions_;
  auto& to = undo ? h.redoActions_ : h.undoActions_;
  if (from.empty() || from.back().get() != this) return;
  CustomSpreadSheet* book = h.SpreadSheet();
  book->BeginUpdate();
  // While this count is above zero, BeginAction opens no action, so a replay does not record
  // itself through brackets.
  ++h.inProcessRefCount_;
  try {
    std::vector<uint8_t> current = SaveSelectionBytes(book->ActiveSheetAsTable());
    try {
      if (undo)
        DoUndo();
      else
        DoRedo();
    } catch (...) {
      // On failure the selection is still restored, but data_ and the lists stay as they were, so
      // the action remains where it was.
      if (view_) view_->Selection().LoadFromBytes(data_);
      throw;
    }
    if (view_) {
      view_->Selection().LoadFromBytes(data_);
      view_->Selection().MakeFocusedCellVisible();
    }
    // The selections swap at each replay. If the action began with A1 selected and C5 is selected
    // at undo, undo restores A1 and keeps C5, which the redo then restores.
    data_ = std::move(current);
    std::unique_ptr<SpreadSheetHistoryAction> self = std::move(from.back());
    from.pop_back();
    to.push_back(std::move(self));
  } catch (...) {
    --h.inProcessRefCount_;
    if (undo) book->SetModified(modified_);
    book->EndUpdate();
    throw;
  }
  --h.inProcessRefCount_;
  if (undo) book->SetModified(modified_);
  book->EndUpdate();
  // This must stay the last step, as it may free this action. With a limit of 3 and five actions
  // all undone, Trim had no undo action to drop; the one just redone is the first it can.
  if (!undo) h.Trim();
}

// ---- History ------------------------------------------------------------------------------

SpreadSheetHistory::SpreadSheetHistory(CustomSpreadSheet* spreadSheet)
    : SpreadSheetPersistentObject(spreadSheet) {}

SpreadSheetHistory::~SpreadSheetHistory() {
  // Emptied here, while the members are still alive, because each action's destructor writes to
  // currentAction_.
  pendingAction_.reset();
  undoActions_.clear();
  redoActions_.clear();
}

bool SpreadSheetHistory::LockedByBook() const {
  CustomSpreadSheet* book = SpreadSheet();
  return book->IsDestroying() || book->IsLoading() || !book->OptionsBehavior().History();
}

// Surplus calls are ignored. Releasing the last lock clears the history, because actions from
// before the lock may no longer fit a book changed without a record.
void SpreadSheetHistory::Unlock() {
  if (lockCount_ == 0) return;
  if (--lockCount_ == 0) Clear();
}

ISpreadSheetViewController* SpreadSheetHistory::ActiveController() const {
  CustomSpreadSheet* book = SpreadSheet();
  if (book->IsDestroying()) return nullptr;
  SpreadSheetCustomView* sheet = book->ActiveSheet();
  return sheet ? sheet->Controller() : nullptr;
}

void SpreadSheetHistory::Changed() {
  CustomSpreadSheet* book = SpreadSheet();
  if (!book->IsLoading() && !book->IsDestroying() && book->OnHistoryChanged)
    book->OnHistoryChanged(book);
}

void SpreadSheetHistory::FreeAction(std::unique_ptr<SpreadSheetHistoryAction> action) {
  if (action && action.get() == currentAction_) currentAction_ = nullptr;
}

// Each action leaves the list before it is destroyed, newest first.
void SpreadSheetHistory::ClearList(std::vector<std::unique_ptr<SpreadSheetHistoryAction>>& list) {
  while (!list.empty()) {
    std::unique_ptr<SpreadSheetHistoryAction> last = std::move(list.back());
    list.pop_back();
    FreeAction(std::move(last));
  }
}

void SpreadSheetHistory::ClearRedo() {
  ClearList(redoActions_);
}

// The limit counts both lists, but only the oldest undo actions are dropped: with a limit of 100,
// 60 undo and 41 redo actions lose one undo action. A limit below 1 drops nothing.
bool SpreadSheetHistory::Trim() {
  if (maxActionCount_ < 1) return false;
  bool dropped = false;
  while (!undoActions_.empty() &&
         undoActions_.size() + redoActions_.size() > static_cast<size_t>(maxActionCount_)) {
    std::unique_ptr<SpreadSheetHistoryAction> oldest = std::move(undoActions_.front());
    undoActions_.erase(undoActions_.begin());
    FreeAction(std::move(oldest));
    dropped = true;
  }
  return dropped;
}

void SpreadSheetHistory::SetMaxActionCount(int32_t v) {
  v = std::max(v, 0);
  if (v == maxActionCount_) return;
  maxActionCount_ = v;
  if (Trim()) Changed();
}

// Takes ownership; a command that is not accepted is destroyed. Inside a bracket it joins the
// current action. Outside one it joins the newest undo action when that action's first command is
// compatible, else it gets a new action.
void SpreadSheetHistory::AddCommand(std::unique_ptr<SpreadSheetHistoryCustomCommand> command) {
  if (!command || !CanAddCommand()) return;
  if (currentAction_ && !currentAction_->AcceptsCommand(*command)) return;
  if (!currentAction_ || actionLockCount_ == 0) {
    currentAction_ = nullptr;
    if (!undoActions_.empty()) {
      SpreadSheetHistoryAction* last = undoActions_.back().get();
      if (!last->commands_.empty() && last->commands_.front()->CompatibleWith(*command))
        currentAction_ = last;
    }
    ClearRedo();
    if (!currentAction_) {
      std::unique_ptr<SpreadSheetHistoryAction> action = command->ActionClass()(*this);
      currentAction_ = action.get();
      undoActions_.push_back(std::move(action));
      Trim();
      Changed();
      if (!currentAction_) return;  // trimmed away at once (a limit of 0 actions left)
    }
  }
  // The owner is set before Initialize because the command reaches its view through it.
  command->owner_ = currentAction_;
  SpreadSheetHistoryCustomCommand* added = command.get();
  currentAction_->commands_.push_back(std::move(command));
  added->Initialize();
}

void SpreadSheetHistory::BeginAction(SpreadSheetHistoryActionClass actionClass) {
  // Counted before the early returns, so that each EndAction has its match even when no action is
  // opened. Nested brackets add to the outermost action, and their actionClass is unused.
  ++actionLockCount_;
  if (inProcessRefCount_ > 0) return;
  if (IsLocked()) {
    currentAction_ = nullptr;
    return;
  }
  if (actionLockCount_ == 1) {
    // Kept out of the undo list until EndAction, so a canceled or empty bracket leaves no entry
    // there.
    pendingAction_ = actionClass(*this);
    currentAction_ = pendingAction_.get();
  }
  ClearRedo();
}

// Only the outermost call decides; canceled from an inner one has no effect. Canceling discards
// the record but does not reverse the commands.
void SpreadSheetHistory::EndAction(bool canceled) {
  if (actionLockCount_ == 0) return;
  const bool outermost = actionLockCount_ == 1;
  --actionLockCount_;
  if (!outermost) return;
  std::unique_ptr<SpreadSheetHistoryAction> action = std::move(pendingAction_);
  if (!action || action.get() != currentAction_) {
    if (action && !canceled && !action->commands_.empty()) {
      // The bracket's action stopped receiving (a replay set the current action aside).
      undoActions_.push_back(std::move(action));
      Trim();
      Changed();
    }
    return;
  }
  currentAction_ = nullptr;
  if (canceled || action->commands_.empty()) return;
  undoActions_.push_back(std::move(action));
  Trim();
  Changed();
}

void SpreadSheetHistory::Undo(int32_t undoCount) {
  if (undoCount <= 0 || undoActions_.empty()) return;
  if (ISpreadSheetViewController* controller = ActiveController())
    if (controller->TryUndo(undoCount)) return;
  CustomSpreadSheet* book = SpreadSheet();
  // Lowered again directly rather than through Unlock, which would clear the history at zero.
  ++lockCount_;
  currentAction_ = nullptr;
  bool modified = book->Modified();
  ++inProcessRefCount_;
  book->BeginUpdate();
  book->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout});
  try {
    const int32_t count = static_cast<int32_t>(undoActions_.size());
    const int32_t last = std::max(0, count - undoCount);
    // Each replay moves the last action away, so index i is again the last. With 5 actions and
    // undoCount 2, last is 3 and i takes 4, 3; a count of 10 gives last 0 and undoes all five.
    for (int32_t i = count - 1; i >= last; --i) undoActions_[static_cast<size_t>(i)]->Undo();
    // Read after the replays and set again after EndUpdate, so the flag the oldest undone action
    // restored is the one that stays. On failure the flag from before the undo is used.
    modified = book->Modified();
    for (int32_t i = 0; i < book->SheetCount(); ++i) book->Sheets(i)->Pack();
  } catch (...) {
    --lockCount_;
    book->EndUpdate();
    book->SetModified(modified);
    inProcessRefCount_ = 0;
    Changed();
    throw;
  }
  --lockCount_;
  book->EndUpdate();
  book->SetModified(modified);
  inProcessRefCount_ = 0;
  Changed();
}

void SpreadSheetHistory::Redo(int32_t redoCount) {
  if (redoCount <= 0 || redoActions_.empty()) return;
  if (ISpreadSheetViewController* controller = ActiveController())
    if (controller->TryRedo(redoCount)) return;
  CustomSpreadSheet* book = SpreadSheet();
  currentAction_ = nullptr;
  ++lockCount_;
  ++inProcessRefCount_;
  book->BeginUpdate();
  book->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout});
  try {
    const int32_t count = static_cast<int32_t>(redoActions_.size());
    const int32_t last = std::max(0, count - redoCount);
    // The last redo action is the most recently undone: after undoing C and then B, B is redone
    // first. The modified flag is left as the commands set it.
    for (int32_t i = count - 1; i >= last; --i) redoActions_[static_cast<size_t>(i)]->Redo();
  } catch (...) {
    --lockCount_;
    book->EndUpdate();
    inProcessRefCount_ = 0;
    Changed();
    throw;
  }
  --lockCount_;
  book->EndUpdate();
  inProcessRefCount_ = 0;
  Changed();
}

void SpreadSheetHistory::Clear() {
  ++clearCount_;
  currentAction_ = nullptr;
  // Also drops an open bracket's action; its EndAction then finds none and adds nothing.
  pendingAction_.reset();
  ClearList(undoActions_);
  ClearList(redoActions_);
  Changed();
}

// Index 0 is the oldest action; an index out of range gives null.
SpreadSheetHistoryAction* SpreadSheetHistory::UndoActions(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < undoActions_.size()
             ? undoActions_[static_cast<size_t>(index)].get()
             : nullptr;
}

SpreadSheetHistoryAction* SpreadSheetHistory::RedoActions(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < redoActions_.size()
             ? redoActions_[static_cast<size_t>(index)].get()
             : nullptr;
}

// A controller's own count takes precedence, so it need not match the actions that UndoActions can
// return.
int32_t SpreadSheetHistory::UndoActionCount() const {
  if (ISpreadSheetViewController* controller = ActiveController()) {
    int32_t count = 0;
    if (controller->TryGetUndoActionCount(count)) return count;
  }
  return static_cast<int32_t>(undoActions_.size());
}

int32_t SpreadSheetHistory::RedoActionCount() const {
  if (ISpreadSheetViewController* controller = ActiveController()) {
    int32_t count = 0;
    if (controller->TryGetRedoActionCount(count)) return count;
  }
  return static_cast<int32_t>(redoActions_.size());
}

}  // namespace qv::sheet
