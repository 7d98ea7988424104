// The workbook's undo history, so far: locking, clearing and the action limit. It accepts
// no commands yet (the commands and actions come with the undo history's own work).
#pragma once

#include <cstdint>

#include "spreadsheet/model/workbook_infrastructure.h"

namespace qv::sheet {

class SpreadSheetHistory final : public SpreadSheetPersistentObject {
 public:
  using SpreadSheetPersistentObject::SpreadSheetPersistentObject;

  void Lock() { ++lockCount_; }
  void Unlock() {
    if (lockCount_ > 0) --lockCount_;
  }
  bool IsLocked() const { return lockCount_ > 0; }
  // Drops the undo and redo actions.
  void Clear();
  // False while locked, replaying, or switched off; no commands are recorded yet.
  bool CanAddCommand() const { return false; }
  bool InProcess() const { return inProcessRefCount_ > 0; }
  int32_t MaxActionCount() const { return maxActionCount_; }
  // At least 0 (no limit).
  void SetMaxActionCount(int32_t v) { maxActionCount_ = v < 0 ? 0 : v; }
  int32_t UndoActionCount() const { return 0; }
  int32_t RedoActionCount() const { return 0; }
  // How often the history was cleared (the actions themselves come later).
  int32_t ClearCount() const { return clearCount_; }

 private:
  int32_t inProcessRefCount_ = 0;
  int32_t lockCount_ = 0;
  int32_t maxActionCount_ = 0;
  int32_t clearCount_ = 0;
};

}  // namespace qv::sheet
