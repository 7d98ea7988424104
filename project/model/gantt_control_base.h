// What the engine needs of the Gantt control: the owner of the data model and of the
// history, whose outermost update is one history transaction. The Project host's view
// adapter derives from it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"

namespace qv::prj {

class GanttControlDataModel;
class GanttControlHistory;
class GanttControlView;
enum class GanttControlViewType : uint8_t;

// The modal boxes of the commands: a question with Yes and No, a warning or an
// information with OK.
enum class GanttControlMessageKind : uint8_t { Confirmation, Warning, Information };
// Shows the box; the answer is true for Yes (and for OK).
using GanttControlMessageBoxHandler =
    std::function<bool(GanttControlMessageKind kind, const core::String& text)>;

class GanttControlBase {
 public:
  GanttControlBase();
  GanttControlBase(const GanttControlBase&) = delete;
  GanttControlBase& operator=(const GanttControlBase&) = delete;
  virtual ~GanttControlBase();

  GanttControlDataModel& DataModel() const { return *dataModel_; }
  GanttControlHistory& History() const { return *history_; }

  // The outermost update opens a history transaction and its end closes it.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return updateCount_ > 0; }

  // Enabled and not read-only.
  virtual bool IsEditable() const { return enabled_ && !readOnly_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  // The behaviour option ReadOnly.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  // The behaviour option ConfirmDelete: deleting a task or resource asks first.
  bool ConfirmDelete() const { return confirmDelete_; }
  void SetConfirmDelete(bool value) { confirmDelete_ = value; }
  // Where the commands' boxes go (the host shows them through platform/ui). Without a
  // handler a question is answered Yes and a message is not shown.
  void SetMessageBoxHandler(GanttControlMessageBoxHandler handler) {
    messageBoxHandler_ = std::move(handler);
  }
  bool ShowMessageBox(GanttControlMessageKind kind, const core::String& text) const {
    return messageBoxHandler_ ? messageBoxHandler_(kind, text) : true;
  }

  // Closes an open in-place editor without storing its value (before undo and redo).
  virtual void HideEditing() {}

  // The views a host's control shows (chart, resource sheet, timeline); a control
  // without views has none active.
  virtual GanttControlView* ActiveView() const { return nullptr; }
  virtual GanttControlView* View(GanttControlViewType) const { return nullptr; }
  // Makes the view of that type the active one (the activate-view items call it).
  virtual void MakeViewActive(GanttControlViewType) {}

 protected:
  // Runs when the outermost update has ended: the views take up what changed.
  virtual void ProcessViewChanges() {}

 private:
  // The data model outlives the history, whose entries may hold its elements.
  std::unique_ptr<GanttControlDataModel> dataModel_;
  std::unique_ptr<GanttControlHistory> history_;
  int32_t updateCount_ = 0;
  bool enabled_ = true;
  bool readOnly_ = false;
  bool confirmDelete_ = true;
  GanttControlMessageBoxHandler messageBoxHandler_;
};

}  // namespace qv::prj
