// The control's dialogs: a value form of a command opens its window filled from the
// command's state (mixed values blank); on OK the state keeps only what the user changed, so
// the command applies it as one undo step; Cancel, or OK with nothing changed, runs nothing.
// The document dialogs (Find and Replace, protection, encryption, range permissions) and the
// Hyperlink and Bookmark dialogs act through the control themselves.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {
class Form;
}

namespace qv::wp {
class DocumentModel;
class HyperlinkInfo;
class ICommandUIState;
class IRichTextControl;
struct ImageImportSource;
class RunInfo;
enum class RichTextDocumentForm : uint8_t;
enum class RichTextForm : uint8_t;
enum class RichTextValueForm : uint8_t;
enum class TextToDisplaySource : uint8_t;
}  // namespace qv::wp

namespace qv::apps::docs {

class DialogForm;
class PictureDialog;
class FindReplaceDialog;
class FindReplaceDialogForm;

class RichTextControlDialogs {
 public:
  explicit RichTextControlDialogs(wp::DocumentModel& model);
  ~RichTextControlDialogs();
  RichTextControlDialogs(const RichTextControlDialogs&) = delete;
  RichTextControlDialogs& operator=(const RichTextControlDialogs&) = delete;

  // Shows the window modally and says whether it closed by OK. Tests replace it to work the
  // window's controls and press OK or Cancel as the user does.
  std::function<bool(DialogForm&)> RunModal;
  // The window the modeless Find and Replace window stays above (none by default).
  platform::ui::Form* Owner = nullptr;
  // The Insert Merge Field dialog, inserting through the control's commands; true when a
  // field was inserted.
  bool ShowInsertMergeFieldForm(wp::IRichTextControl& control);

  // Opens the form's dialog over the state; true when the command is to apply the state.
  // Forms without a dialog here answer false.
  bool ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state);
  // Opens a form that acts through the control's commands (the Bookmark dialog); false for
  // the forms without a dialog here.
  bool ShowForm(wp::RichTextForm form, wp::IRichTextControl& control);
  // The Hyperlink dialog over the link's info and the text of its range; OK calls back with
  // the new info, where the text to show comes from and that text.
  using HyperlinkCallback =
      std::function<void(const wp::HyperlinkInfo& info, wp::TextToDisplaySource source,
                         const core::String& text, const wp::RunInfo& range)>;
  void ShowHyperlinkForm(const wp::HyperlinkInfo& info, const wp::RunInfo& range,
                         const core::String& title, const HyperlinkCallback& callback,
                         wp::IRichTextControl& control);
  // Find and Replace opens modeless on its page (the same window each time); the password
  // dialogs and Range Editing Permissions modally, each applying its own OK.
  void ShowDocumentForm(wp::RichTextDocumentForm form, wp::IRichTextControl& control);
  // F3 and Shift+F3: the last search again with the Find and Replace settings; the Find page
  // opens when nothing has been searched for yet.
  void FindAgain(bool backward, wp::IRichTextControl& control);
  // The Find and Replace window once opened; null before.
  FindReplaceDialogForm* FindReplaceWindow() const { return findWindow_.get(); }
  FindReplaceDialog* FindReplace() const { return find_.get(); }

  // The picture file dialog; a file no picture format takes is reported through the control.
  // The importers the source refers to live as long as this object.
  bool ShowImageImportForm(wp::ImageImportSource& source, wp::IRichTextControl& control);
  // The value forms opened, in order.
  std::vector<wp::RichTextValueForm> Opened;

 private:
  FindReplaceDialog& FindReplaceLogic(wp::IRichTextControl& control);

  wp::DocumentModel& model_;
  std::unique_ptr<FindReplaceDialog> find_;
  std::unique_ptr<FindReplaceDialogForm> findWindow_;
  std::unique_ptr<PictureDialog> picture_;
};

}  // namespace qv::apps::docs
