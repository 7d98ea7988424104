// The control's dialogs: a value form of a command opens its window filled from the
// command's state (mixed values blank); on OK the state keeps only what the user changed, so
// the command applies it as one undo step; Cancel, or OK with nothing changed, runs nothing.
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {
class DocumentModel;
class ICommandUIState;
class IRichTextControl;
enum class RichTextForm : uint8_t;
enum class RichTextValueForm : uint8_t;
}  // namespace qv::wp

namespace qv::apps::docs {

class DialogForm;

class RichTextControlDialogs {
 public:
  explicit RichTextControlDialogs(wp::DocumentModel& model);

  // Shows the window modally and says whether it closed by OK. Tests replace it to work the
  // window's controls and press OK or Cancel as the user does.
  std::function<bool(DialogForm&)> RunModal;

  // Opens the form's dialog over the state; true when the command is to apply the state.
  // Forms without a dialog here answer false.
  bool ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state);
  // Opens a form that acts through the control's commands (the Bookmark dialog); false for
  // the forms without a dialog here.
  bool ShowForm(wp::RichTextForm form, wp::IRichTextControl& control);
  // The value forms opened, in order.
  std::vector<wp::RichTextValueForm> Opened;

 private:
  wp::DocumentModel& model_;
};

}  // namespace qv::apps::docs
