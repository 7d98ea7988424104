// The Project host window.
#include "apps/project/form_gantt.h"

#include "apps/project/gantt_control.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_dialog.h"
#include "project/model/data_model.h"
#include "project/model/history.h"

namespace qv::apps::project {

namespace ui = platform::ui;
using core::String;

namespace {

constexpr char16_t kFormGanttExt[] = u".qvmpp";
constexpr char16_t kFormGanttFilter[] = u"QV Project files | *.qvmpp";

String FormGanttErrorText(const std::exception& error) {
  if (auto* own = dynamic_cast<const core::Exception*>(&error)) return own->Message();
  return core::U16(error.what());
}

}  // namespace

FormGantt::FormGantt()
    : designer_(std::make_unique<GanttFormDesigner>(this)),
      ganttControl_(std::make_unique<GanttControl>()) {
  SetCaption(u"QV PROJECT");
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = u"QV PROJECT";
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return Save(); };
  data.FormProcedureSetModifyToFalse = [this] { designer_->SetModified(false); };
  OnCloseQuery = [this] { return CloseQuery(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  Gantt().DataModel().Properties()->SetMarkNewTasksAsManuallyScheduled(false);
}

FormGantt::~FormGantt() = default;

void FormGantt::Init() {
  LoadFile(designer_->FileName());
  ApplyReadOnlyMode();
  designer_->SetModified(false);
  designer_->UpdateFormTitle();
}

void FormGantt::ApplyReadOnlyMode() { Gantt().SetReadOnly(designer_->ReadOnlyMode()); }

bool FormGantt::CloseQuery() {
  // The window tracks no changes of its own, so closing always offers to save, except
  // for a file whose name the caller fixed.
  if (!designer_->IsExternalFileNameStatic()) designer_->SetModified(true);
  return designer_->CheckDocumentClosing();
}

void FormGantt::LoadFile(const String& fileName) {
  if (fileName.empty()) return;
  String loadedName = fileName;
  try {
    core::FileStream stream(fileName, core::FileMode::OpenRead);
    stream.SetPosition(0);
    Gantt().DataModel().LoadFromStream(stream);
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error opening file. File is not open.");
    ui::ShowMessage(FormGanttErrorText(error));
    Gantt().DataModel().Reset();
    Gantt().History().Clear();
    loadedName.clear();
  }
  designer_->DoFileAfterLoad(loadedName);
}

bool FormGantt::WriteProject(const String& fileName) {
  try {
    core::MemoryStream buffer;
    Gantt().DataModel().SaveToStream(buffer);
    core::WriteFileAtomic(fileName, buffer.Data());
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error saving file. File is not saved.");
    ui::ShowMessage(FormGanttErrorText(error));
    return false;
  }
  return true;
}

bool FormGantt::SaveFile(const String& fileName) {
  if (!WriteProject(fileName)) return false;
  designer_->DoFileAfterSave(fileName);
  return true;
}

bool FormGantt::Save() {
  if (designer_->ReadOnlyMode()) return false;
  if (!designer_->FileName().empty()) return SaveFile(designer_->FileName());
  return SaveAs();
}

bool FormGantt::ExecuteSaveDialog(String& fileName) {
  ui::SaveDialogRequest request;
  request.DefaultExt = kFormGanttExt;
  request.Filter = kFormGanttFilter;
  request.FileName = u"Project";
  return ui::ExecuteSaveDialog(request, fileName);
}

bool FormGantt::SaveAs() {
  if (designer_->ReadOnlyMode()) return false;
  String fileName;
  if (!ExecuteSaveDialog(fileName)) return false;
  return SaveFile(fileName);
}

void FormGantt::ActionNewExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  Gantt().DataModel().Reset();
  Gantt().History().Clear();
  designer_->DoFileAfterLoad(String());
}

void FormGantt::ActionOpenExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  ui::OpenDialogRequest request;
  request.Filter = kFormGanttFilter;
  String fileName;
  if (ui::ExecuteOpenDialog(request, fileName)) LoadFile(fileName);
}

bool FormGantt::ActionSaveExecute() {
  auto& save = designer_->FormData().FormProcedureSave;
  return save && save();
}

bool FormGantt::ActionSaveAsExecute() { return SaveAs(); }

void FormGantt::ActionExportToFileExecute() {
  // A copy under another name: nothing about the document's own file changes.
  if (designer_->FileName().empty()) return;
  String fileName;
  if (ExecuteSaveDialog(fileName)) WriteProject(fileName);
}

void FormGantt::ActionUndoExecute() {
  Gantt().HideEditing();
  if (Gantt().History().CanUndo()) Gantt().History().Undo();
}

void FormGantt::ActionRedoExecute() {
  Gantt().HideEditing();
  if (Gantt().History().CanRedo()) Gantt().History().Redo();
}

bool FormGantt::ActionUndoEnabled() const { return Gantt().History().CanUndo(); }
bool FormGantt::ActionRedoEnabled() const { return Gantt().History().CanRedo(); }

}  // namespace qv::apps::project
