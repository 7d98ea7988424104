// The word processor's editor control: the engine's control interfaces over one document
// model and its active view, with the key table, the mouse states, the context menu built
// from the commands' UI states and the dialog calls. Qt-free: the editor widget's adapter
// hands it keys, characters and mouse events in physical pixels of the view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "apps/docs/rich_text_control_dialogs.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "platform/ui/services/clipboard.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/document_form_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_selection_history_items.h"

namespace qv::wp {
class FloatingObjectAnchorRun;
class InternalRichTextDocumentServer;
class NativeDocument;
class NativeSubDocument;
class PlaceCaretToPhysicalPointCommand;
class TableRow;
class VirtualTableColumn;
}  // namespace qv::wp

namespace qv::apps::docs {

// One row of the key table: a Windows virtual-key code with the Shift, Ctrl and Alt bits
// (platform::ui::ShiftBits) that must be held exactly, and the command it runs: made from its
// class where the command has no table entry, else asked of the command table by id.
struct RichTextKeyBinding {
  uint16_t Key = 0;
  uint32_t Shift = 0;
  wp::RichTextCommandId Id = wp::RichTextCommandId::None;
  std::unique_ptr<wp::Command> (*Create)(wp::IRichTextControl* control) = nullptr;
};

// The default key table: navigation (with Shift extending), editing, clipboard, formatting,
// history and the keys the command families name.
const std::vector<RichTextKeyBinding>& DefaultRichTextKeyTable();

// The control's command table: the engine's batches, then what the control's user-interface
// layer adds (the replace commands, the dialog commands, page orientation and paper kind).
void PopulateRichTextControlCommands(wp::CommandTable& table);

// What a mouse press started; each state has its cursor.
enum class RichTextMouseState : uint8_t {
  None,
  // A press in text: the drag extends by characters, words (after a double click),
  // paragraphs (after a triple click) or text rows (from the zone left of the text).
  SelectingCharacters,
  SelectingWords,
  SelectingParagraphs,
  SelectingLines,
  // A press inside the selection: a drag moves (Ctrl: copies) the selected text, a release
  // without a drag places the caret.
  DragTextWait,
  DraggingText,
  // A press on an inline picture selected it: a drag moves (Ctrl: copies) it, a release
  // keeps it selected.
  DragPictureWait,
  // A floating object taken by its body (moved) or by a corner handle (sized).
  MovingFloatingObject,
  ResizingFloatingObject,
  // A table border taken: a row's bottom border or a column border.
  ResizingTableRow,
  ResizingTableColumn,
};

// A mouse event in physical pixels of the view; Shift is a set of ShiftBits; ClickCount is
// 1 for a press, 2 for a double and 3 for a triple click.
struct RichTextMouseEvent {
  core::Point Point;
  platform::ui::MouseButton Button = platform::ui::MouseButton::Left;
  uint32_t Shift = 0;
  int32_t ClickCount = 1;
};

// An item of the context menu as the commands' UI states give it; a separator before the
// item where BeginGroup is set.
struct RichTextMenuItem {
  wp::RichTextCommandId Id = wp::RichTextCommandId::None;
  core::String Caption;
  bool Enabled = false;
  bool Checked = false;
  bool BeginGroup = false;
  // The items of its submenu (the wrapping and stacking of a picture); none for a plain item.
  std::vector<RichTextMenuItem> Children;
};

// The control over a document model it does not own. The view of the active view type is
// made by the factory the host gives (the print-layout, draft and simple views in the
// application, a view over a fixed layout in tests); the control owns it. The forms open the
// control's dialogs and the messages and questions show message boxes once the host enables
// the dialogs; without them, and for the forms without a dialog, the user cancels: no form
// calls `accepted`, questions answer No and the picture dialog chooses nothing.
class RichTextControl : public wp::IRichTextControl,
                        public wp::InnerRichTextControl,
                        public wp::IRichTextValueFormHost,
                        public wp::IRichTextDocumentFormHost,
                        public wp::ITableSelectionControl {
 public:
  using ViewFactory =
      std::function<std::unique_ptr<wp::RichTextView>(wp::RichTextViewType, wp::DocumentModel&)>;
  RichTextControl(wp::DocumentModel& model, ViewFactory viewFactory);
  // Over the editor's own views: print layout, draft and simple.
  explicit RichTextControl(wp::DocumentModel& model);
  // The editor's view of the type over the model (its background layout not started).
  static std::unique_ptr<wp::RichTextView> CreateEditorView(wp::RichTextViewType type,
                                                            wp::DocumentModel& model);
  // Counts the views made, so that a host sees a new one even at the old one's address.
  uint32_t ViewGeneration() const { return viewGeneration_; }
  ~RichTextControl() override;
  RichTextControl(const RichTextControl&) = delete;
  RichTextControl& operator=(const RichTextControl&) = delete;

  wp::CommandTable& Commands() { return table_; }
  // The key table the control looks keys up in (the default one unless the host sets one).
  const std::vector<RichTextKeyBinding>& KeyTable() const { return *keyTable_; }
  void SetKeyTable(const std::vector<RichTextKeyBinding>* table);

  // Input. A key runs the command of its row (true when a row matched, whether or not the
  // command could run); a character is typed over the selection (overtyping in overtype mode);
  // a committed input-method text is one insert.
  bool KeyDown(uint16_t key, uint32_t shift);
  bool KeyPress(char16_t ch);
  void CommitText(const core::String& text);
  void MouseDown(const RichTextMouseEvent& event);
  void MouseMove(const RichTextMouseEvent& event);
  void MouseUp(const RichTextMouseEvent& event);
  // Outside data dropped at the point: pasted there as one undo step (true when it was).
  bool DropData(core::Point point, const platform::ui::ClipboardContent& data);
  RichTextMouseState MouseState() const { return mouseState_; }
  // The cursor over the point while no button is held (or the state's while one is).
  platform::ui::RichTextCursor CursorAt(core::Point point, uint32_t shift);
  // The tooltip of the hyperlink under the point: its tooltip text, else its address with the
  // hint to follow it by Ctrl+click; empty elsewhere.
  core::String ToolTipAt(core::Point point);
  // The context menu at the selection: clipboard items, the hyperlink, table and floating
  // object items where they apply, then the font and paragraph forms; Enabled and Checked
  // from each command's UI state, items whose state is invisible left out.
  std::vector<RichTextMenuItem> ContextMenuItems();
  // Runs a menu item's command; false when it has none or could not run.
  bool ExecuteCommand(wp::RichTextCommandId id);

  // Called after each command the control runs and at the end of its outermost update, so
  // that the host repaints and updates its status.
  std::function<void()> OnChanged;
  // Called before each command the control runs (and before Find Again), while the host
  // needs it; false drops the command. The window reads the whole file of a document it shows
  // only the start of, and drops the command made over that start.
  std::function<bool()> BeforeCommand;

  // wp::IRichTextControl.
  wp::RichTextView* ActiveView() const override { return view_.get(); }
  wp::InnerRichTextControl* InnerControl() const override {
    return const_cast<RichTextControl*>(this);
  }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  void BeginUpdate() override { ++updateLevel_; }
  void EndUpdate() override;
  void RedrawSelection() override;
  void ShowForm(wp::RichTextForm form, const std::function<void()>& accepted) override;
  bool ShowImageImportForm(wp::ImageImportSource& source) override;
  void ShowMessage(const core::String& text) override;
  void ShowHyperlinkForm(const wp::HyperlinkInfo& info, const wp::RunInfo& range,
                         const core::String& title,
                         const wp::HyperlinkFormCallback& callback) override;
  void ShowInsertMergeFieldForm() override;
  // Merges the document with the chosen records through the document server's mail merge:
  // into the document OnMergeToNewDocument answers (the window's new Docs tab), or, for the
  // File destination and without that callback, into a file chosen in a save dialog (shown
  // once the dialogs are enabled), its format by extension and written atomically. A failure
  // shows its message as an error; without a server nothing is merged.
  void MergeRecords(const wp::MergeRecordsParameters& parameters) override;
  bool ConfirmOpenHyperlink(const core::String& target) override;
  bool ShowConfirmation(const core::String& text) override;
  void ShowInformation(const core::String& text) override;
  void ShowError(const core::String& text) override;
  // The forms and messages asked for, in order, for the host's status and for tests.
  std::vector<wp::RichTextForm> FormsShown;
  std::vector<core::String> MessagesShown;

  // wp::IRichTextValueFormHost.
  void ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state,
                     const std::function<void()>& accepted) override;
  std::vector<wp::RichTextValueForm> ValueFormsShown;

  // wp::IRichTextDocumentFormHost.
  void ShowDocumentForm(wp::RichTextDocumentForm form) override;
  std::vector<wp::RichTextDocumentForm> DocumentFormsShown;

  // The document server over the control's model, which Merge Records runs through (not
  // owned; none merges nothing).
  void SetDocumentServer(wp::InternalRichTextDocumentServer* server) { documentServer_ = server; }
  wp::InternalRichTextDocumentServer* DocumentServer() const { return documentServer_; }
  // Asked for the document that receives a merge into a new document: the window opens a
  // new Docs tab and answers its document model (null: none opened, nothing merged).
  std::function<wp::DocumentModel*()> OnMergeToNewDocument;

  // The dialogs the forms open (made on the first call; the host calls it once it shows
  // windows); null before.
  RichTextControlDialogs& EnableDialogs();
  RichTextControlDialogs* Dialogs() const { return dialogs_.get(); }

  // wp::ITableSelectionControl.
  void SelectTableColumns(wp::TableRowCollection& rows, int32_t startColumnIndex,
                          int32_t endColumnIndex) override;
  void SelectTableRows(wp::TableRowCollection& rows, int32_t startRowIndex,
                       int32_t endRowIndex) override;

  // wp::InnerRichTextControl.
  wp::DocumentModel* DocumentModel() const override { return &model_; }
  wp::RichTextViewType ActiveViewType() const override { return viewType_; }
  // Makes the view of the type through the factory (the old view goes).
  void SetActiveViewType(wp::RichTextViewType value) override;
  wp::RichTextControlOptionsBase* Options() const override { return options_; }
  void SetOptions(wp::RichTextControlOptionsBase* value) { options_ = value; }
  bool IsEditable() const override { return !readOnly_ && enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Modified() const override { return modified_; }
  void SetModified(bool value) override { modified_ = value; }
  bool Overtype() const override { return overtype_; }
  void SetOvertype(bool value) override { overtype_ = value; }
  bool CanUndo() const override;
  bool CanRedo() const override;
  std::unique_ptr<wp::RichTextCommand> CreateCommand(wp::RichTextCommandId id) override;
  // A click on a hyperlink without the modifier test (Enter on a link): the hyperlink-click
  // event, then the link is followed.
  void ActivateHyperlink(wp::Field* field) override;
  // The document interface's object of a hyperlink of a story (over a document interface
  // the control makes on first use): of the main story, or of a header, a footer or a text
  // box through a sub-document kept until the next click or lookup.
  std::shared_ptr<wp::IRichTextHyperlink> FindHyperlink(wp::PieceTable* story,
                                                        int32_t fieldIndex) const override;

 private:
  // Hit-tests the point in the active story down to characters (strict: on a page).
  std::unique_ptr<wp::RichTextHitTestResultCore> HitTestAt(core::Point point, bool strict) const;
  void RunCommand(wp::Command& command, wp::CommandSourceType source);
  // A click in another story of the body (a note, or the main text from a note), a double
  // click in a header or footer (or, from one, in the body) makes that story the active one.
  // The clicks the press then counts as in it (a double click that only entered counts as
  // one), or 0 when no story was entered.
  int32_t EnterStoryAt(const RichTextMouseEvent& event);
  // A double click in the top or bottom margin of a page without a header or footer there makes
  // one for the page's section and enters it; true when it did.
  bool EnterNewHeaderFooterAt(const RichTextMouseEvent& event,
                              const wp::RichTextHitTestResultCore& hit);
  // What a press does in the active story: selection, a drag, a hyperlink.
  void PressInActiveStory(const RichTextMouseEvent& event);
  void BeginTextSelection(const RichTextMouseEvent& event,
                          const wp::RichTextHitTestResultCore& hit);
  // Selects the floating object or the inline picture under the hit; false when there is none.
  bool SelectObjectAt(const wp::RichTextHitTestResultCore& hit);
  bool BeginTableBorderDrag(const RichTextMouseEvent& event,
                            const wp::RichTextHitTestResultCore& hit);
  bool BeginFloatingObjectDrag(const RichTextMouseEvent& event,
                               const wp::RichTextHitTestResultCore& hit);
  bool ClickHyperlink(const RichTextMouseEvent& event, const wp::RichTextHitTestResultCore& hit);
  void DropText(const RichTextMouseEvent& event);
  void FinishFloatingObjectDrag(const RichTextMouseEvent& event);
  void FinishTableBorderDrag(const RichTextMouseEvent& event);
  bool InsideSelection(int32_t logPosition) const;
  // Places the caret at the physical point as a press does. The press starts a selection of
  // its own: the items of an earlier one (the rows of a cell selection), which the caret
  // placement alone keeps, are dropped first.
  void PlaceCaretAt(core::Point point);
  // The physical rectangle of the floating object's box and the corner (0 top-left, 1
  // top-right, 2 bottom-right, 3 bottom-left) whose handle holds the point, or -1.
  int32_t HandleAt(const wp::RichTextHitTestResultCore& hit, core::Point point,
                   core::Rect* physicalBounds) const;
  void EndMouseState();
  void MakeView();

  wp::DocumentModel& model_;
  wp::InternalRichTextDocumentServer* documentServer_ = nullptr;
  ViewFactory viewFactory_;
  std::unique_ptr<wp::RichTextView> view_;
  std::unique_ptr<RichTextControlDialogs> dialogs_;
  wp::CommandTable table_;
  const std::vector<RichTextKeyBinding>* keyTable_;
  wp::RichTextViewType viewType_ = wp::RichTextViewType::PrintLayout;
  wp::RichTextControlOptionsBase* options_ = nullptr;
  bool readOnly_ = false;
  bool enabled_ = true;
  bool modified_ = false;
  bool overtype_ = false;
  int32_t updateLevel_ = 0;
  uint32_t viewGeneration_ = 0;
  mutable std::unique_ptr<wp::NativeDocument> apiDocument_;
  // The sub-document over another story whose hyperlink object a click hands out.
  mutable std::shared_ptr<wp::NativeSubDocument> storyDocument_;

  // The mouse state and what it keeps between the press and the release.
  RichTextMouseState mouseState_ = RichTextMouseState::None;
  core::Point pressPoint_;
  std::unique_ptr<wp::PlaceCaretToPhysicalPointCommand> dragCommand_;
  wp::FloatingObjectAnchorRun* floatingRun_ = nullptr;
  int32_t floatingRunIndex_ = -1;
  int32_t floatingCorner_ = -1;
  core::Rect floatingBounds_;  // physical, at the press
  core::Rect floatingLogicalBounds_;
  wp::TableRow* resizedRow_ = nullptr;
  int32_t resizedRowTop_ = 0;
  std::unique_ptr<wp::VirtualTableColumn> resizedColumn_;
  core::Point pressLogicalOffset_;  // physical minus logical on the pressed page
};

}  // namespace qv::apps::docs
