// The Project window's Gantt control.
#include "apps/project/gantt_control.h"

#include "platform/ui/message_dialog.h"
#include "platform/ui/widget.h"
#include "project/model/data_model.h"
#include "project/model/history.h"

namespace qv::apps::project {

GanttControl::GanttControl() {
  namespace ui = platform::ui;
  SetMessageBoxHandler([](prj::GanttControlMessageKind kind, const core::String& text) {
    switch (kind) {
      case prj::GanttControlMessageKind::Confirmation:
        return ui::MessageDlg(text, ui::MsgDlgType::Confirmation,
                              {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) == ui::ModalResult::Yes;
      case prj::GanttControlMessageKind::Warning:
        ui::MessageDlg(text, ui::MsgDlgType::Warning, {ui::MsgDlgBtn::OK});
        return true;
      case prj::GanttControlMessageKind::Information:
        ui::MessageDlg(text, ui::MsgDlgType::Information, {ui::MsgDlgBtn::OK});
        return true;
    }
    return true;
  });
  // The history's items hold tasks that a reset or a load frees, so both clear it. The
  // model is owned here and dies with the control, so the listeners are never removed.
  DataModel().AfterResetHandlers().Add([this](prj::GanttControlPersistent*) { History().Clear(); });
  DataModel().LoadedHandlers().Add([this](prj::GanttControlDataModel*) { History().Clear(); });
}

GanttControl::~GanttControl() = default;

}  // namespace qv::apps::project
