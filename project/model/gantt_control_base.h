// What the engine needs of the Gantt control: the owner of the data model and of the
// history, whose outermost update is one history transaction. The Project host's view
// adapter derives from it.
#pragma once

#include <cstdint>
#include <memory>

namespace qv::prj {

class GanttControlDataModel;
class GanttControlHistory;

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

  // Closes an open in-place editor without storing its value (before undo and redo).
  virtual void HideEditing() {}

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
};

}  // namespace qv::prj
