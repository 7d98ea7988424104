// The workbook's undo history: commands that put one model change back and forth, grouped
// into actions (one user step each, with its description and the selection and modified
// state from before it), the undo and redo lists, brackets, merging and trimming.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/model/workbook_infrastructure.h"

namespace qv::sheet {

class SpreadSheetHistory;
class SpreadSheetHistoryAction;
class SpreadSheetTableView;

// Makes an action of one kind (the class reference of an action kind).
using SpreadSheetHistoryActionClass =
    std::unique_ptr<SpreadSheetHistoryAction> (*)(SpreadSheetHistory& history);

// One recorded change. The action that holds it owns it.
class SpreadSheetHistoryCustomCommand {
 public:
  virtual ~SpreadSheetHistoryCustomCommand() = default;
  SpreadSheetHistoryAction* Owner() const { return owner_; }
  // The sheet that was active when the action was made.
  SpreadSheetTableView* View() const;

  // Right after the command joins an action.
  virtual void Initialize() {}
  // The action kind a command opens when it starts a step of its own.
  virtual SpreadSheetHistoryActionClass ActionClass() const;
  // Whether `command` may join a step whose first command is this one.
  virtual bool CompatibleWith(const SpreadSheetHistoryCustomCommand& /*command*/) const {
    return false;
  }
  virtual void Redo() {}
  virtual void Undo() {}
  // The action's shared cell-state buffer dropped `delta` leading bytes.
  virtual void RebaseData(size_t /*delta*/) {}

 private:
  friend class SpreadSheetHistory;
  SpreadSheetHistoryAction* owner_ = nullptr;
};

// The kinds of action; each has its description as a resource string.
enum class SpreadSheetHistoryActionKind : uint8_t {
  None,
  EditCell,
  EditComment,
  ExpandGroup,
  MergeCells,
  ClearCells,
  DeleteCells,
  DeleteComments,
  FillCells,
  MoveCells,
  InsertCells,
  FormatCells,
  Replace,
  Sorting,
  CutToClipboard,
  PasteFromClipboard,
  AddGroup,
  ChangeGroup,
  DeleteGroup,
  DragAndDrop,
  ChangeRowColumnItem,
  ChangeContainer,
  ChangeConditionalFormatting,
  ChangePrintingOptions,
  CreateDefinedName,
  ChangeDefinedName,
  DeleteDefinedName,
  AutoFill,
  ChangeHyperlink,
};

// One undoable step: its commands in the order recorded, the sheet active when it began,
// the workbook's Modified flag then, and that sheet's selection (its stream form).
class SpreadSheetHistoryAction {
 public:
  SpreadSheetHistoryAction(SpreadSheetHistory& history, SpreadSheetHistoryActionKind kind);
  virtual ~SpreadSheetHistoryAction();
  SpreadSheetHistoryAction(const SpreadSheetHistoryAction&) = delete;
  SpreadSheetHistoryAction& operator=(const SpreadSheetHistoryAction&) = delete;

  virtual bool AcceptsCommand(const SpreadSheetHistoryCustomCommand& /*command*/) const {
    return true;
  }
  core::String Description() const;
  SpreadSheetHistoryActionKind Kind() const { return kind_; }
  SpreadSheetHistory& History() const { return history_; }
  SpreadSheetTableView* View() const { return view_; }
  bool Modified() const { return modified_; }
  int32_t CommandCount() const { return static_cast<int32_t>(commands_.size()); }
  SpreadSheetHistoryCustomCommand* Commands(int32_t index) const {
    return commands_[static_cast<size_t>(index)].get();
  }

  // Undoes (redoes) the action when it is the last undo (redo) action, and moves it to
  // the other list.
  void Undo();
  void Redo();

  // The cell states the action's cell commands share: one growing block, each command
  // keeping its offset. A swap pass appends the swapped states; a pass that completes
  // drops the bytes from before it.
  std::vector<uint8_t>& CellData() { return cellData_; }
  // A scratch block for a state being written (kept to avoid an allocation per cell).
  std::vector<uint8_t>& Scratch() { return scratch_; }

 protected:
  virtual void DoUndo();
  virtual void DoRedo();

 private:
  friend class SpreadSheetHistory;
  void Replay(bool undo);
  void CompactCellData(size_t passStart);

  std::vector<std::unique_ptr<SpreadSheetHistoryCustomCommand>> commands_;
  std::vector<uint8_t> data_;  // the selection
  SpreadSheetHistory& history_;
  bool modified_ = false;
  SpreadSheetTableView* view_ = nullptr;
  SpreadSheetHistoryActionKind kind_;
  std::vector<uint8_t> cellData_;
  std::vector<uint8_t> scratch_;
};

// The action of one kind.
template <SpreadSheetHistoryActionKind K>
class SpreadSheetHistoryKindAction final : public SpreadSheetHistoryAction {
 public:
  explicit SpreadSheetHistoryKindAction(SpreadSheetHistory& history)
      : SpreadSheetHistoryAction(history, K) {}
  static std::unique_ptr<SpreadSheetHistoryAction> Create(SpreadSheetHistory& history) {
    return std::make_unique<SpreadSheetHistoryKindAction>(history);
  }
};

// "Insert Cells" takes no style command (the inserted cells take their neighbours' styles
// again when the insertion is replayed).
class SpreadSheetHistoryInsertCellsAction final : public SpreadSheetHistoryAction {
 public:
  explicit SpreadSheetHistoryInsertCellsAction(SpreadSheetHistory& history)
      : SpreadSheetHistoryAction(history, SpreadSheetHistoryActionKind::InsertCells) {}
  bool AcceptsCommand(const SpreadSheetHistoryCustomCommand& command) const override;
  static std::unique_ptr<SpreadSheetHistoryAction> Create(SpreadSheetHistory& history) {
    return std::make_unique<SpreadSheetHistoryInsertCellsAction>(history);
  }
};

using SpreadSheetHistoryPlainAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::None>;
using SpreadSheetHistoryEditCellAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::EditCell>;
using SpreadSheetHistoryEditCommentAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::EditComment>;
using SpreadSheetHistoryExpandGroupAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ExpandGroup>;
using SpreadSheetHistoryMergeCellsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::MergeCells>;
using SpreadSheetHistoryClearCellsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ClearCells>;
using SpreadSheetHistoryDeleteCellsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::DeleteCells>;
using SpreadSheetHistoryDeleteCommentsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::DeleteComments>;
using SpreadSheetHistoryFillCellsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::FillCells>;
using SpreadSheetHistoryMoveCellsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::MoveCells>;
using SpreadSheetHistoryFormatCellAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::FormatCells>;
using SpreadSheetHistoryReplaceAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::Replace>;
using SpreadSheetHistorySortingAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::Sorting>;
using SpreadSheetHistoryCutToClipboardAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::CutToClipboard>;
using SpreadSheetHistoryPasteFromClipboardAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::PasteFromClipboard>;
using SpreadSheetHistoryAddGroupAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::AddGroup>;
using SpreadSheetHistoryChangeGroupAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeGroup>;
using SpreadSheetHistoryDeleteGroupAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::DeleteGroup>;
using SpreadSheetHistoryDragAndDropAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::DragAndDrop>;
using SpreadSheetHistoryChangeRowColumnItemAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeRowColumnItem>;
using SpreadSheetHistoryChangeContainerAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeContainer>;
using SpreadSheetHistoryChangeConditionalFormattingAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeConditionalFormatting>;
using SpreadSheetHistoryChangePrintingOptionsAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangePrintingOptions>;
using SpreadSheetHistoryCreateDefinedNameAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::CreateDefinedName>;
using SpreadSheetHistoryChangeDefinedNameAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeDefinedName>;
using SpreadSheetHistoryDeleteDefinedNameAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::DeleteDefinedName>;
using SpreadSheetHistoryAutoFillAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::AutoFill>;
using SpreadSheetHistoryChangeHyperlinkAction =
    SpreadSheetHistoryKindAction<SpreadSheetHistoryActionKind::ChangeHyperlink>;

// What a sheet's controller offers the history and the selection: while an in-place cell
// editor is open it takes undo and redo and reports its own counts; it knows the first
// visible cell, scrolls a cell into view and may force a selection without asking.
class ISpreadSheetTextEdit;
class SpreadSheetContainer;
class SpreadSheetHyperlink;

class ISpreadSheetViewController {
 public:
  virtual ~ISpreadSheetViewController() = default;
  // True when the controller handled the request (an editor is open).
  virtual bool TryUndo(int32_t count) = 0;
  virtual bool TryRedo(int32_t count) = 0;
  // True with the count to report instead of the history's.
  virtual bool TryGetUndoActionCount(int32_t& count) = 0;
  virtual bool TryGetRedoActionCount(int32_t& count) = 0;
  virtual int32_t FirstVisibleRow() = 0;
  virtual int32_t FirstVisibleColumn() = 0;
  virtual void MakeVisible(int32_t row, int32_t column) = 0;
  // While forced, a new focus is not offered to OnActiveCellChanging.
  virtual bool IsForcedSelection() = 0;
  // The in-place editor the formula commands write into; none without one.
  virtual ISpreadSheetTextEdit* InplaceEditor() { return nullptr; }
  // The in-place editor's entry points (the grid view opens and closes its editor); the
  // mouse point comes in unscaled sheet pixels.
  virtual void ShowEdit() {}
  virtual void ShowEditByKey(char16_t /*key*/) {}
  virtual void ShowEditByMouse(int32_t /*x*/, int32_t /*y*/, uint8_t /*shift*/) {}
  virtual void HideEdit(bool /*accept*/) {}
  // The modal dialogs the sheet's operations open: true when the user accepted.
  virtual bool CustomizeContainer(SpreadSheetContainer* /*container*/) { return false; }
  virtual bool EditHyperlink(SpreadSheetHyperlink* /*link*/) { return false; }
};

class SpreadSheetHistory final : public SpreadSheetPersistentObject {
 public:
  explicit SpreadSheetHistory(CustomSpreadSheet* spreadSheet);
  ~SpreadSheetHistory() override;

  // Nestable; while locked nothing is recorded, and the last Unlock clears the history.
  void Lock() { ++lockCount_; }
  void Unlock();
  // Ends a lock without clearing (a lock around one step of a recorded change).
  void UnlockKeeping() {
    if (lockCount_ > 0) --lockCount_;
  }
  // Locked by Lock, by loading or destroying the workbook, or by the History option off.
  // Inline for its usual answer (a load locks the history): every cell change asks.
  bool IsLocked() const { return lockCount_ > 0 || LockedByBook(); }
  // Not locked and no undo or redo running: model code tests it before building a command.
  bool CanAddCommand() const { return !IsLocked() && inProcessRefCount_ == 0; }
  bool InProcess() const { return inProcessRefCount_ > 0; }

  // Takes the command: stores it in an action or frees it at once.
  void AddCommand(std::unique_ptr<SpreadSheetHistoryCustomCommand> command);
  // Brackets one user operation; only the outermost pair makes and stores the action.
  void BeginAction(SpreadSheetHistoryActionClass actionClass);
  void EndAction(bool canceled = false);
  int32_t ActionLockCount() const { return actionLockCount_; }
  // Raised by a pack inside an open action so its commands join that action.
  void IncActionLockCount() { ++actionLockCount_; }
  void DecActionLockCount() { --actionLockCount_; }
  SpreadSheetHistoryAction* CurrentAction() const { return currentAction_; }

  void Undo(int32_t undoCount = 1);
  void Redo(int32_t redoCount = 1);
  void Clear();

  SpreadSheetHistoryAction* UndoActions(int32_t index) const;
  SpreadSheetHistoryAction* RedoActions(int32_t index) const;
  int32_t UndoActionCount() const;
  int32_t RedoActionCount() const;
  int32_t MaxActionCount() const { return maxActionCount_; }
  // At least 0 (no limit); trims at once.
  void SetMaxActionCount(int32_t v);
  // How often the history was cleared.
  int32_t ClearCount() const { return clearCount_; }

 private:
  // The workbook's state keeps the history from recording.
  bool LockedByBook() const;
  friend class SpreadSheetHistoryAction;
  ISpreadSheetViewController* ActiveController() const;
  void Changed();
  // Drops the oldest undo actions while there are more actions than allowed.
  bool Trim();
  // Frees an action (the current action becomes none when it was that one).
  void FreeAction(std::unique_ptr<SpreadSheetHistoryAction> action);
  void ClearRedo();
  void ClearList(std::vector<std::unique_ptr<SpreadSheetHistoryAction>>& list);

  SpreadSheetHistoryAction* currentAction_ = nullptr;
  std::unique_ptr<SpreadSheetHistoryAction> pendingAction_;  // opened by BeginAction
  int32_t inProcessRefCount_ = 0;
  int32_t lockCount_ = 0;
  int32_t maxActionCount_ = 0;
  std::vector<std::unique_ptr<SpreadSheetHistoryAction>> redoActions_;
  std::vector<std::unique_ptr<SpreadSheetHistoryAction>> undoActions_;
  int32_t actionLockCount_ = 0;
  int32_t clearCount_ = 0;
};

}  // namespace qv::sheet
