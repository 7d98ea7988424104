// The Project host window: one project plan in the Gantt control, opened from and saved
// to ".qvmpp" files (MS Project XML). The planning view and the ribbon are not built yet;
// the window holds the document operations and the framework's bookkeeping.
#pragma once

#include <memory>

#include "apps/project/gantt_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::project {

class GanttControl;

class FormGantt : public platform::ui::Form {
 public:
  FormGantt();
  ~FormGantt() override;
  GanttFormDesigner& Designer() const { return *designer_; }
  GanttControl& Gantt() const { return *ganttControl_; }

  // The window's commands (the actions' handlers).
  void ActionNewExecute();
  void ActionOpenExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionExportToFileExecute();
  void ActionUndoExecute();
  void ActionRedoExecute();
  bool ActionUndoEnabled() const;
  bool ActionRedoEnabled() const;

  // Reads `fileName` into the model; a file that cannot be read leaves a new empty
  // project without a file name, so saving cannot write it over the file.
  void LoadFile(const core::String& fileName);
  // Writes the whole project to `fileName` atomically; false (after the two messages)
  // when it fails, with any previous file left as it was.
  bool WriteProject(const core::String& fileName);
  bool SaveFile(const core::String& fileName);
  // The designer's Init callback: loads the designer's file and applies read-only mode.
  void Init();

 private:
  bool Save();
  bool SaveAs();
  bool ExecuteSaveDialog(core::String& fileName);
  void ApplyReadOnlyMode();
  bool CloseQuery();

  std::unique_ptr<GanttFormDesigner> designer_;
  std::unique_ptr<GanttControl> ganttControl_;
};

}  // namespace qv::apps::project
