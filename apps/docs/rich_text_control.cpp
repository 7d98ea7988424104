// The editor control: key table, mouse states, context menu and the least dialogs.
#include "apps/docs/rich_text_control.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <type_traits>

#include "apps/docs/docs_files.h"
#include "core/exception.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_hyperlinks.h"
#include "wordprocessor/commands/caret_placement_commands.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/enhanced_selection_manager.h"
#include "wordprocessor/commands/file_commands.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/keyboard_commands.h"
#include "wordprocessor/commands/search_commands.h"
#include "wordprocessor/commands/section_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/selection_extension_commands.h"
#include "wordprocessor/commands/table_element_accessors.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_layout_modifier.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {

using wp::RichTextCommandId;
namespace Bits = platform::ui::ShiftBits;

namespace {

// Each command class gets its own instantiation with one shared signature, so a key table row can
// hold it as a plain function pointer. The address also identifies the class: KeyDown compares a
// row's Create with the instantiations for the two find-again commands, so a row that made those
// commands through another function would bypass the dialogs.
template <typename T>
std::unique_ptr<wp::Command> MakeKeyCommand(wp::IRichTextControl* control) {
  return std::make_unique<T>(control);
}

// Windows virtual-key codes.
namespace Vk {
constexpr uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Space = 0x20, Prior = 0x21, Next = 0x22,
                   End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                   Insert = 0x2D, Delete = 0x2E, F3 = 0x72, Plus = 0xBB, Comma = 0xBC,
                   Period = 0xBE, OpenBracket = 0xDB, CloseBracket = 0xDD;
// Windows gives the keys A to Z and 0 to 9 the codes of their ASCII capitals and digits, so
// Letter('C') is 0x43. Pass capitals: 'c' is 0x63, which is the code of the numeric keypad's 3.
constexpr uint16_t Letter(char c) {
  return static_cast<uint16_t>(c);
}
}  // namespace Vk

constexpr uint32_t kShift = Bits::Shift, kCtrl = Bits::Ctrl, kAlt = Bits::Alt;
// KeyDown masks its modifier argument with this before it compares, so any other bits that come
// with the key cannot keep a row from matching.
constexpr uint32_t kModifierMask = Bits::Shift | Bits::Ctrl | Bits::Alt;

// By class: the commands the command table has no entry for; by id: the rest.
#define QV_KEY_CLASS(key, shift, Class) \
  { key, shift, RichTextCommandId::None, &MakeKeyCommand<Class> }
// The null Create is what makes KeyDown fall back to CreateCommand with the row's id.
#define QV_KEY_ID(key, shift, IdValue) \
  { key, shift, RichTextCommandId::IdValue, nullptr }

// KeyDown scans from the top and takes the first row whose key and modifiers both match exactly,
// so a second row for the same combination would never run. Since the match is exact, a key that
// works with and without Shift needs two rows, as Backspace has.
const std::vector<RichTextKeyBinding> kDefaultKeyTable = {
    // Caret movement; Shift extends the selection by the same unit.
    QV_KEY_CLASS(Vk::Left, 0, wp::PreviousCharacterCommand),
    QV_KEY_CLASS(Vk::Right, 0, wp::NextCharacterCommand),
    QV_KEY_CLASS(Vk::Left, kShift, wp::ExtendPreviousCharacterCommand),
    QV_KEY_CLASS(Vk::Right, kShift, wp::ExtendNextCharacterCommand),
    QV_KEY_CLASS(Vk::Left, kCtrl, wp::PreviousWordCommand),
    QV_KEY_CLASS(Vk::Right, kCtrl, wp::NextWordCommand),
    QV_KEY_CLASS(Vk::Left, kCtrl | kShift, wp::ExtendPreviousWordCommand),
    QV_KEY_CLASS(Vk::Right, kCtrl | kShift, wp::ExtendNextWordCommand),
    QV_KEY_CLASS(Vk::Up, 0, wp::PreviousLineCommand),
    QV_KEY_CLASS(Vk::Down, 0, wp::NextLineCommand),
    QV_KEY_CLASS(Vk::Up, kShift, wp::ExtendPreviousLineCommand),
    QV_KEY_CLASS(Vk::Down, kShift, wp::ExtendNextLineCommand),
    QV_KEY_CLASS(Vk::Up, kCtrl, wp::PreviousParagraphCommand),
    QV_KEY_CLASS(Vk::Down, kCtrl, wp::NextParagraphCommand),
    QV_KEY_CLASS(Vk::Up, kCtrl | kShift, wp::ExtendPreviousParagraphCommand),
    QV_KEY_CLASS(Vk::Down, kCtrl | kShift, wp::ExtendNextParagraphCommand),
    QV_KEY_CLASS(Vk::Home, 0, wp::StartOfLineCommand),
    QV_KEY_CLASS(Vk::End, 0, wp::EndOfLineCommand),
    QV_KEY_CLASS(Vk::Home, kShift, wp::ExtendStartOfLineCommand),
    QV_KEY_CLASS(Vk::End, kShift, wp::ExtendEndOfLineCommand),
    QV_KEY_ID(Vk::Home, kCtrl, StartOfDocument),
    QV_KEY_ID(Vk::End, kCtrl, EndOfDocument),
    QV_KEY_ID(Vk::Home, kCtrl | kShift, ExtendStartOfDocument),
    QV_KEY_ID(Vk::End, kCtrl | kShift, ExtendEndOfDocument),
    QV_KEY_CLASS(Vk::Prior, 0, wp::PreviousScreenCommand),
    QV_KEY_CLASS(Vk::Next, 0, wp::NextScreenCommand),
    QV_KEY_CLASS(Vk::Prior, kShift, wp::ExtendPreviousScreenCommand),
    QV_KEY_CLASS(Vk::Next, kShift, wp::ExtendNextScreenCommand),
    QV_KEY_CLASS(Vk::Prior, kCtrl, wp::PreviousPageCommand),
    QV_KEY_CLASS(Vk::Next, kCtrl, wp::NextPageCommand),
    QV_KEY_CLASS(Vk::Prior, kCtrl | kShift, wp::ExtendPreviousPageCommand),
    QV_KEY_CLASS(Vk::Next, kCtrl | kShift, wp::ExtendNextPageCommand),
    QV_KEY_ID(Vk::Letter('A'), kCtrl, SelectAll),
    // The single keys and their commands.
    QV_KEY_CLASS(Vk::Return, 0, wp::EnterKeyCommand),
    QV_KEY_ID(Vk::Return, kShift, InsertLineBreak),
    QV_KEY_ID(Vk::Return, kCtrl, InsertPageBreak),
    QV_KEY_ID(Vk::Return, kCtrl | kShift, InsertColumnBreak),
    QV_KEY_CLASS(Vk::Tab, 0, wp::TabKeyCommand),
    QV_KEY_CLASS(Vk::Tab, kShift, wp::ShiftTabKeyCommand),
    QV_KEY_CLASS(Vk::Insert, 0, wp::ToggleOvertypeCommand),
    QV_KEY_ID(Vk::Space, kCtrl | kShift, InsertNonBreakingSpace),
    QV_KEY_ID(Vk::Letter('C'), kCtrl | kAlt, InsertCopyrightSymbol),
    QV_KEY_ID(Vk::Letter('R'), kCtrl | kAlt, InsertRegisteredTrademarkSymbol),
    QV_KEY_ID(Vk::Letter('T'), kCtrl | kAlt, InsertTrademarkSymbol),
    QV_KEY_ID(Vk::Period, kCtrl | kAlt, InsertEllipsis),
    // Deleting.
    QV_KEY_ID(Vk::Delete, 0, Delete),
    QV_KEY_ID(Vk::Back, 0, BackSpaceKey),
    QV_KEY_ID(Vk::Back, kShift, BackSpaceKey),
    QV_KEY_ID(Vk::Delete, kCtrl, DeleteWord),
    QV_KEY_ID(Vk::Back, kCtrl, DeleteWordBack),
    // The clipboard.
    QV_KEY_ID(Vk::Letter('C'), kCtrl, CopySelection),
    QV_KEY_ID(Vk::Insert, kCtrl, CopySelection),
    QV_KEY_ID(Vk::Letter('V'), kCtrl, PasteSelection),
    QV_KEY_ID(Vk::Insert, kShift, PasteSelection),
    QV_KEY_ID(Vk::Letter('X'), kCtrl, CutSelection),
    QV_KEY_ID(Vk::Delete, kShift, CutSelection),
    // History.
    QV_KEY_CLASS(Vk::Letter('Z'), kCtrl, wp::UndoCommand),
    QV_KEY_CLASS(Vk::Back, kAlt, wp::UndoCommand),
    QV_KEY_ID(Vk::Letter('Y'), kCtrl, Redo),
    // Character formatting.
    QV_KEY_CLASS(Vk::Letter('B'), kCtrl, wp::ToggleFontBoldCommand),
    QV_KEY_ID(Vk::Letter('I'), kCtrl, ToggleFontItalic),
    QV_KEY_ID(Vk::Letter('U'), kCtrl, ToggleFontUnderline),
    QV_KEY_ID(Vk::Letter('D'), kCtrl | kShift, ToggleFontDoubleUnderline),
    QV_KEY_ID(Vk::Plus, kCtrl, ToggleFontSubscript),
    QV_KEY_ID(Vk::Plus, kCtrl | kShift, ToggleFontSuperscript),
    QV_KEY_ID(Vk::Period, kCtrl | kShift, IncreaseFontSize),
    QV_KEY_ID(Vk::Comma, kCtrl | kShift, DecreaseFontSize),
    QV_KEY_ID(Vk::CloseBracket, kCtrl, IncrementFontSize),
    QV_KEY_ID(Vk::OpenBracket, kCtrl, DecrementFontSize),
    QV_KEY_ID(Vk::Letter('D'), kCtrl, ShowFontForm),
    // Paragraph formatting.
    QV_KEY_ID(Vk::Letter('L'), kCtrl, ToggleParagraphAlignmentLeft),
    QV_KEY_ID(Vk::Letter('E'), kCtrl, ToggleParagraphAlignmentCenter),
    QV_KEY_ID(Vk::Letter('R'), kCtrl, ToggleParagraphAlignmentRight),
    QV_KEY_ID(Vk::Letter('J'), kCtrl, ToggleParagraphAlignmentJustify),
    QV_KEY_ID(Vk::Letter('1'), kCtrl, SetSingleParagraphSpacing),
    QV_KEY_ID(Vk::Letter('2'), kCtrl, SetDoubleParagraphSpacing),
    QV_KEY_ID(Vk::Letter('5'), kCtrl, SetSesquialteralParagraphSpacing),
    QV_KEY_ID(Vk::Letter('M'), kCtrl, IncreaseIndent),
    QV_KEY_ID(Vk::Letter('M'), kCtrl | kShift, DecreaseIndent),
    QV_KEY_ID(Vk::Letter('8'), kCtrl | kShift, ToggleShowWhitespace),
    // Paragraph styles: the first three headings and Normal.
    QV_KEY_ID(Vk::Letter('1'), kCtrl | kAlt, SetParagraphHeading1Level),
    QV_KEY_ID(Vk::Letter('2'), kCtrl | kAlt, SetParagraphHeading2Level),
    QV_KEY_ID(Vk::Letter('3'), kCtrl | kAlt, SetParagraphHeading3Level),
    QV_KEY_ID(Vk::Letter('N'), kCtrl | kShift, SetParagraphBodyTextLevel),
    // Links, searching and files.
    QV_KEY_ID(Vk::Letter('K'), kCtrl, ShowHyperlinkForm),
    QV_KEY_CLASS(Vk::Letter('F'), kCtrl, wp::FindCommand),
    QV_KEY_CLASS(Vk::Letter('H'), kCtrl, wp::ReplaceCommand),
    QV_KEY_CLASS(Vk::F3, 0, wp::FindAndSelectForwardCommand),
    QV_KEY_CLASS(Vk::F3, kShift, wp::FindAndSelectBackwardCommand),
    QV_KEY_CLASS(Vk::Letter('N'), kCtrl, wp::CreateEmptyDocumentCommand),
    QV_KEY_CLASS(Vk::Letter('O'), kCtrl, wp::LoadDocumentCommand),
    QV_KEY_CLASS(Vk::Letter('S'), kCtrl, wp::SaveDocumentCommand),
};

#undef QV_KEY_CLASS
#undef QV_KEY_ID

using Level = wp::DocumentLayoutDetailsLevel;

// The pixels a press must move before it becomes a drag, and the size of a floating object's
// corner handles.
constexpr int32_t kDragThreshold = 4;
// Both constants are physical pixels, not layout units. HandleAt compares this one with an
// object's physical bounds, and FinishFloatingObjectDrag divides it by the view's scale, so a
// handle keeps its size on the screen at each zoom.
constexpr int32_t kHandleSize = 8;

// The stories a click moves between: the body (the main text and its notes) and the page's
// margins (headers and footers). A text box is entered through its object.
enum class StoryLayer : uint8_t { Body, Margin, Other };

// A null story, or one without a content type, counts as Other. EnterStoryAt refuses a move that
// has Other on either side, so such stories are neither entered nor left by a plain click.
StoryLayer LayerOf(const wp::CustomPieceTable* story) {
  const wp::ContentTypeBase* type = story ? story->ContentType() : nullptr;
  if (!type) return StoryLayer::Other;
  if (type->IsMain() || type->IsNote()) return StoryLayer::Body;
  return type->IsHeaderFooter() ? StoryLayer::Margin : StoryLayer::Other;
}

// The modifier flags the hyperlink options compare (Shift, Ctrl, Alt).
uint16_t HyperlinkModifiers(uint32_t shift) {
  // The bits add up: Shift with Ctrl gives 0x2000 | 0x4000 = 0x6000. ClickHyperlink passes the
  // result on, and any bit of the argument beyond the three is dropped.
  uint16_t flags = 0;
  if (shift & Bits::Shift) flags |= 0x2000;
  if (shift & Bits::Ctrl) flags |= 0x4000;
  if (shift & Bits::Alt) flags |= 0x8000;
  return flags;
}

// A corner resize: after the move of the top-left corner the object takes its new size, in
// the same undo step.
class FloatingObjectResizeModifier : public wp::FloatingObjectLayoutModifier {
 public:
  // The size is in model units; FinishFloatingObjectDrag converts it from layout units before it
  // makes this object.
  FloatingObjectResizeModifier(wp::IRichTextControl* control, int32_t runIndex,
                               wp::FloatingObjectAnchorRun* run, core::Size size)
      : FloatingObjectLayoutModifier(control, runIndex, run), size_(size) {}

 protected:
  // The base class moves the object first. The size is set only when that returns, so a move that
  // throws leaves the old size alone.
  void CommitCore(core::Point physicalPoint) override {
    FloatingObjectLayoutModifier::CommitCore(physicalPoint);
    Run()->SetActualSize(size_);
  }

 private:
  core::Size size_;
};

// A run of the model's update, ended also when the step throws.
struct ModelUpdateScope {
  // Declare it in a block of its own when something after it must see the finished change:
  // SelectObjectAt closes the scope before it calls RedrawSelection, so the host is told after the
  // model's update has ended.
  explicit ModelUpdateScope(wp::DocumentModel& model) : model(model) { model.BeginUpdate(); }
  ~ModelUpdateScope() { model.EndUpdate(); }
  wp::DocumentModel& model;
};

}  // namespace

// This is the table that SetKeyTable(nullptr) goes back to. It lives as long as the program, so a
// caller may keep the reference or copy the rows into a table of its own.
const std::vector<RichTextKeyBinding>& DefaultRichTextKeyTable() {
  return kDefaultKeyTable;
}

// Fills the table in which CreateCommand looks up ids for the key table, the context menu and
// ExecuteCommand. Each of these checks for a null command, so an id with no registration leaves a
// key without effect and drops out of the menu.
void PopulateRichTextControlCommands(wp::CommandTable& table) {
  wp::PopulateCommandTable(table);
  wp::RegisterSearchCommands(table);
  wp::RegisterDialogCommands(table);
  table.RegisterCommand<wp::SetPortraitPageOrientationCommand>();
  table.RegisterCommand<wp::SetLandscapePageOrientationCommand>();
  table.RegisterCommand<wp::ChangeSectionPaperKindCommand>();
}

// The command table is filled before MakeView, because MakeView hands this control to the view,
// which may then use it to create commands. The model is held by reference and must outlive the
// control.
RichTextControl::RichTextControl(wp::DocumentModel& model, ViewFactory viewFactory)
    : model_(model), viewFactory_(std::move(viewFactory)), keyTable_(&kDefaultKeyTable) {
  PopulateRichTextControlCommands(table_);
  MakeView();
}

RichTextControl::RichTextControl(wp::DocumentModel& model)
    : RichTextControl(model, &RichTextControl::CreateEditorView) {}

// Types other than Draft and Simple all get the print layout view, so a newly added type shows
// pages until it has a case here.
std::unique_ptr<wp::RichTextView> RichTextControl::CreateEditorView(wp::RichTextViewType type,
                                                                    wp::DocumentModel& model) {
  switch (type) {
    case wp::RichTextViewType::Draft:
      return std::make_unique<wp::DraftView>(model);
    case wp::RichTextViewType::Simple:
      return std::make_unique<wp::SimpleView>(model);
    default:
      return std::make_unique<wp::PrintLayoutView>(model);
  }
}

// The old view is destroyed before the factory runs, so two views of this control never share the
// model. A caller must end the mouse state first, because a drag command refers to the view. If
// the factory returns null, the cast yields null too, and the key, text and press handlers return
// early while there is no view.
void RichTextControl::MakeView() {
  view_.reset();
  view_ = viewFactory_(viewType_, model_);
  // A new view can be allocated at the old one's address, so comparing pointers would not reveal
  // the change; this count does.
  ++viewGeneration_;
  // The editor's views run their caret commands for the control.
  if (auto* editorView = dynamic_cast<wp::RichTextViewBase*>(view_.get()))
    editorView->SetControl(this);
}

RichTextControl::~RichTextControl() {
  // The drag commands refer to the view.
  dragCommand_.reset();
  resizedColumn_.reset();
  view_.reset();
  // The sub-document goes before the document that created it in FindHyperlink.
  storyDocument_.reset();
  apiDocument_.reset();
}

// Follows a link without a click: it passes false and no modifiers, where ClickHyperlink passes
// true and the keys held. A failure ends in a message and does not reach the caller as an
// exception.
void RichTextControl::ActivateHyperlink(wp::Field* field) {
  if (!field) return;
  try {
    wp::HandleHyperlinkClick(this, *field, false, 0);
  } catch (const std::exception& error) {
    ShowError(core::U16(error.what()));
  }
  // FindHyperlink may have made a sub-document while the link was being handled. The catch above
  // does not return, so it is dropped after a failure as well.
  storyDocument_.reset();
}

// Resolves a field index within a story to the API's hyperlink object. The main story is looked up
// in one document wrapper, made at the first call and then kept; another story needs a
// sub-document made for it. Null means no story, a foreign story or no hyperlink at that index.
// The method is const although it fills these two cached wrappers.
std::shared_ptr<wp::IRichTextHyperlink> RichTextControl::FindHyperlink(wp::PieceTable* story,
                                                                       int32_t fieldIndex) const {
  auto* main = static_cast<wp::PieceTable*>(model_.MainPart());
  if (!story) return nullptr;
  if (!apiDocument_)
    apiDocument_ = std::make_unique<wp::NativeDocument>(main, wp::RichTextDocumentUnit::Document);
  // At most one sub-document is kept: each call drops the one before, even when this call is about
  // the main story. The new one stays in the member after the return, until the next call or until
  // the link handling is done.
  storyDocument_.reset();
  std::shared_ptr<wp::IRichTextHyperlink> hyperlink;
  if (story == main) {
    if (!apiDocument_->Hyperlinks()->FindHyperlink(fieldIndex, hyperlink)) return nullptr;
    return hyperlink;
  }
  // A story without a content type, or one that belongs to another model, cannot be wrapped by
  // this control's document, so it is refused before CreateSubDocument.
  if (!story->ContentType() || story->DocumentModel() != &model_) return nullptr;
  storyDocument_ = apiDocument_->CreateSubDocument(story);
  if (!storyDocument_->Hyperlinks()->FindHyperlink(fieldIndex, hyperlink)) return nullptr;
  return hyperlink;
}

// The table is not copied: it must stay alive, at the same address, for as long as the control
// uses it. Null restores the default keys.
void RichTextControl::SetKeyTable(const std::vector<RichTextKeyBinding>* table) {
  keyTable_ = table ? table : &kDefaultKeyTable;
}

void RichTextControl::SetActiveViewType(wp::RichTextViewType value) {
  // The test of view_ lets a call with the current type still make a view when there is none.
  if (value == viewType_ && view_) return;
  // This must come before MakeView: a drag command kept from a press refers to the view that is
  // about to be destroyed.
  EndMouseState();
  viewType_ = value;
  MakeView();
  if (OnChanged) OnChanged();
}

// Nested updates report once, at the outermost end: from level 2 to 1 nothing is said, from 1 to 0
// the host is told. A call without a matching BeginUpdate leaves the level at 0 and still
// notifies.
void RichTextControl::EndUpdate() {
  if (updateLevel_ > 0) --updateLevel_;
  if (updateLevel_ == 0 && OnChanged) OnChanged();
}

// Silent inside an update, because the EndUpdate that brings the level to 0 notifies anyway.
void RichTextControl::RedrawSelection() {
  if (updateLevel_ == 0 && OnChanged) OnChanged();
}

bool RichTextControl::CanUndo() const {
  return model_.History()->CanUndo();
}

bool RichTextControl::CanRedo() const {
  return model_.History()->CanRedo();
}

std::unique_ptr<wp::RichTextCommand> RichTextControl::CreateCommand(wp::RichTextCommandId id) {
  return table_.CreateCommand(id, this);
}

// The common path for commands from keys, typed text, mouse and menu. BeforeCommand may refuse,
// and then nothing runs and the host is not notified. Otherwise the command runs under a layout
// hold, and a standard exception turns into a message. The caller gets no result, so one that
// needs to know checks the outcome itself, as EnterStoryAt does with the active story.
void RichTextControl::RunCommand(wp::Command& command, wp::CommandSourceType source) {
  if (BeforeCommand) {
    // A copy is called, so the callback may replace or clear BeforeCommand while it runs without
    // destroying the function being executed.
    auto before = BeforeCommand;
    if (!before()) return;
  }
  command.SetCommandSourceType(source);
  try {
    // A command reads the layout (the caret, scrolling) and may change the view.
    const wp::DocumentLayoutHold hold(model_);
    // The hold above belongs to the try block, so when this throws it is released before the
    // handler shows a message, and no dialog is open while the layout is held.
    command.Execute();
  } catch (const std::exception& error) {
    // A command that cannot do what was asked says so; the document stays as the model's
    // update left it. One that failed because the layout stopped on an error is that
    // fault again: the layout reported it to the window when it stopped, so nothing more
    // is said with each key.
    wp::BackgroundFormatter* formatter = view_ ? view_->Formatter() : nullptr;
    if (!formatter || !formatter->WorkerError()) ShowError(core::U16(error.what()));
  }
  // Reached after a failed command too, since it may have changed something before it threw.
  if (updateLevel_ == 0 && OnChanged) OnChanged();
}

// True means that the key is bound here, not that something happened: it is also returned when
// BeforeCommand refuses or the bound id has no command. False, for an unbound key or a control
// without a view, leaves the key to the host.
bool RichTextControl::KeyDown(uint16_t key, uint32_t shift) {
  if (!view_) return false;
  shift &= kModifierMask;
  for (const RichTextKeyBinding& binding : *keyTable_) {
    if (binding.Key != key || binding.Shift != shift) continue;
    // With the dialogs, searching again goes through the Find and Replace settings, which
    // answer the search's questions.
    const bool findForward = binding.Create == &MakeKeyCommand<wp::FindAndSelectForwardCommand>;
    // Without dialogs these rows run their own commands like any other. With them, F3 calls
    // FindAgain(false) and Shift+F3 calls FindAgain(true), since the argument is the negation of
    // forward.
    if (dialogs_ &&
        (findForward || binding.Create == &MakeKeyCommand<wp::FindAndSelectBackwardCommand>)) {
      // FindAgain does not pass through RunCommand, so BeforeCommand is asked here, and the host
      // is notified afterwards, to match what other keys do.
      if (BeforeCommand) {
        auto before = BeforeCommand;
        if (!before()) return true;
      }
      dialogs_->FindAgain(!findForward, *this);
      if (OnChanged) OnChanged();
      return true;
    }
    std::unique_ptr<wp::Command> command =
        binding.Create ? binding.Create(this)
                       : std::unique_ptr<wp::Command>(CreateCommand(binding.Id));
    // A key bound to an id without a command does nothing.
    if (command) RunCommand(*command, wp::CommandSourceType::Keyboard);
    return true;
  }
  return false;
}

// Ctrl combinations also produce control characters: Ctrl+A arrives as 0x01 after KeyDown has
// already run SelectAll, and Ctrl+Backspace as 0x7F. Accepting them would insert stray characters
// beside the command's effect.
bool RichTextControl::KeyPress(char16_t ch) {
  // Control characters come as keys (Enter, Tab, Backspace).
  if (ch < 0x20 || ch == 0x7F) return false;
  CommitText(core::String(1, ch));
  return true;
}

// The text goes to one command as a whole, so BeforeCommand is asked and the host notified once,
// however many characters arrive together.
void RichTextControl::CommitText(const core::String& text) {
  if (text.empty() || !view_) return;
  if (overtype_) {
    wp::OvertypeTextCommand command(this);
    command.SetText(text);
    RunCommand(command, wp::CommandSourceType::Keyboard);
  } else {
    wp::InsertTextCommand command(this);
    command.SetText(text);
    RunCommand(command, wp::CommandSourceType::Keyboard);
  }
}

// Searches the active story only, unlike EnterStoryAt, which searches any. Presses, drops and the
// cursor ask without strict, so a point beside the text can still resolve to something near it;
// the tooltip asks with strict. Null means no view or no hit. A result may stop at a coarse level,
// so callers check IsValid for the level they read.
std::unique_ptr<wp::RichTextHitTestResultCore> RichTextControl::HitTestAt(core::Point point,
                                                                          bool strict) const {
  if (!view_) return nullptr;
  wp::RichTextHitTestRequest request;
  request.PieceTable = model_.GetActivePieceTableCore();
  request.PhysicalPoint = point;
  request.DetailsLevel = Level::Character;
  request.Accuracy = strict ? view_->DefaultHitTestPageAccuracy() : 0;
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = view_->HitTest(request);
  if (hit) hit->PhysicalPoint = point;
  return hit;
}

// The end is exclusive: with positions 10 to 15 selected, 14 is inside and 15 is not. Empty items,
// a bare caret for instance, contain nothing. The normalized ends make a selection extended
// backwards count the same way.
bool RichTextControl::InsideSelection(int32_t logPosition) const {
  const wp::Selection& selection = *model_.GetSelection();
  for (int32_t i = 0; i < selection.Items().Count(); ++i) {
    const wp::SelectionItem& item = *selection.Items().Items(i);
    if (item.Length() > 0 && logPosition >= item.NormalizedStart() &&
        logPosition < item.NormalizedEnd())
      return true;
  }
  return false;
}

void RichTextControl::PlaceCaretAt(core::Point point) {
  wp::Selection& selection = *model_.GetSelection();
  // A selection of several parts is cut down to one before the caret moves. The update scope
  // closes before the command runs, so the command meets a finished selection.
  if (selection.Items().Count() > 1) {
    ModelUpdateScope update(model_);
    selection.ClearMultiSelection(0);
  }
  wp::PlaceCaretToPhysicalPointCommand place(this);
  place.PhysicalPoint = point;
  RunCommand(place, wp::CommandSourceType::Mouse);
}

// Back to the idle state. The run and the row are plain pointers into the document, valid only for
// the drag that set them, so they must not survive it. Called when a press begins, when a release
// has been handled and before the view is replaced. The press point stays, since the next press
// overwrites it.
void RichTextControl::EndMouseState() {
  mouseState_ = RichTextMouseState::None;
  dragCommand_.reset();
  floatingRun_ = nullptr;
  floatingRunIndex_ = -1;
  floatingCorner_ = -1;
  resizedRow_ = nullptr;
  resizedColumn_.reset();
}

// Moves the caret to the story under a left press without Shift. Zero means no move, and the press
// keeps its own click count. Otherwise the result is the count the press should act with: a double
// click from the body into an existing header returns 1 and just places the caret, while one from
// the main text into a footnote returns 2 and selects a word.
int32_t RichTextControl::EnterStoryAt(const RichTextMouseEvent& event) {
  if (event.Button != platform::ui::MouseButton::Left || (event.Shift & Bits::Shift)) return 0;
  wp::RichTextHitTestRequest request;
  request.PieceTable = model_.GetActivePieceTableCore();
  request.PhysicalPoint = event.Point;
  request.DetailsLevel = Level::PageArea;
  request.Accuracy = view_->DefaultHitTestPageAccuracy();
  // Without this the search would stay in the active story, and the press could never find another
  // one to enter.
  request.SearchAnyPieceTable = true;
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = view_->HitTest(request);
  if (!hit || !hit->IsValid(Level::PageArea)) return 0;
  auto* target = dynamic_cast<wp::PieceTable*>(hit->PageArea->PieceTable());
  wp::CustomPieceTable* active = model_.GetActivePieceTableCore();
  // A double click that still lands in the active main text may lie in an empty margin, where
  // there is no header or footer to hit yet.
  if (target && target == active && target->IsMain() && event.ClickCount == 2)
    return EnterNewHeaderFooterAt(event, *hit) ? 1 : 0;
  if (!target || target == active) return 0;
  const StoryLayer from = LayerOf(active);
  const StoryLayer to = LayerOf(target);
  if (from == StoryLayer::Other || to == StoryLayer::Other) return 0;
  // Between the body and the margins it takes a double click, as the dimmed side shows; that
  // double click only enters. Within the body or the margins a click moves, and a double click
  // that moves still selects a word.
  if (from != to && event.ClickCount != 2) return 0;
  // The section matters for headers and footers only; for the body and its notes the command gets
  // null.
  wp::Section* section = to == StoryLayer::Margin ? hit->PageArea->GetSection() : nullptr;
  // The story's caret starts at its start, which the command scrolls to; the view goes back to
  // where it was, so that the press places the caret at the point the user saw.
  wp::IRichTextScrollController* vertical = view_->VerticalScrollController();
  wp::IRichTextScrollController* horizontal = view_->HorizontalScrollController();
  const int64_t top = vertical ? vertical->Value() : 0;
  const int64_t left = horizontal ? horizontal->Value() : 0;
  wp::ChangeActivePieceTableCommand change(this, target, section, hit->Page->PageIndex);
  RunCommand(change, wp::CommandSourceType::Mouse);
  // Either controller can be null. The view is told to scroll only when the value really differs,
  // so entering a story that is already in sight causes no extra scrolling.
  if (vertical && vertical->Value() != top) {
    vertical->SetValue(top);
    view_->OnVerticalScroll();
  }
  if (horizontal && horizontal->Value() != left) {
    horizontal->SetValue(left);
    view_->OnHorizontalScroll();
  }
  // RunCommand does not report a refusal by BeforeCommand or a failed command, so the active story
  // is what tells whether the move took place.
  if (model_.GetActivePieceTableCore() != target) return 0;
  return from != to ? 1 : event.ClickCount;
}

// Makes the missing header or footer of a page when its empty margin is double-clicked. The hit
// must already be valid down to the page area, as EnterStoryAt has checked. A page that has a
// header is left alone at the top, because that header can be hit and entered directly.
bool RichTextControl::EnterNewHeaderFooterAt(const RichTextMouseEvent& event,
                                             const wp::RichTextHitTestResultCore& hit) {
  wp::Page& page = *hit.Page;
  if (page.Areas().Empty()) return false;
  const core::Rect& body = page.Areas().First()->Bounds;
  // The body's bounds include the top and exclude the bottom: with a body from 100 to 900, Y 99 is
  // the header's margin, 100 and 899 are the body, and 900 is the footer's margin.
  const bool top = hit.LogicalPoint.Y < body.Top && !page.Header();
  const bool bottom = hit.LogicalPoint.Y >= body.Bottom && !page.Footer();
  if (!top && !bottom) return false;
  // The caret goes to the page first: the command makes the header or footer of its section.
  PlaceCaretAt(event.Point);
  const RichTextCommandId id =
      top ? RichTextCommandId::EditPageHeader : RichTextCommandId::EditPageFooter;
  std::unique_ptr<wp::RichTextCommand> edit = CreateCommand(id);
  if (!edit) return false;
  RunCommand(*edit, wp::CommandSourceType::Mouse);
  // Leaving the main story is the sign of success, since the command may have been refused or have
  // failed without an exception here.
  return !model_.GetActivePieceTableCore()->IsMain();
}

void RichTextControl::MouseDown(const RichTextMouseEvent& event) {
  // Clears what an earlier press left behind if its release never arrived; a stale state would
  // make the next move or release act on an old drag.
  EndMouseState();
  if (!view_) return;
  // The origin for the drag threshold and for the distance an object is dragged.
  pressPoint_ = event.Point;
  // The host shows the story entered only once the press has placed the caret in it: shown
  // before, with the caret at the story's start, the view could scroll away from the point.
  BeginUpdate();
  // The update must end on both ways out: a level left above 0 would silence the host's
  // notifications for good.
  try {
    const int32_t clicks = EnterStoryAt(event);
    RichTextMouseEvent press = event;
    // The press that entered a story acts in it.
    if (clicks) press.ClickCount = clicks;
    // Runs after the story has been entered, because its hit test looks in the story that is
    // active by then.
    PressInActiveStory(press);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void RichTextControl::PressInActiveStory(const RichTextMouseEvent& event) {
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = HitTestAt(event.Point, false);
  if (!hit || !hit->IsValid(Level::Page)) return;
  pressLogicalOffset_ = {event.Point.X - hit->LogicalPoint.X, event.Point.Y - hit->LogicalPoint.Y};
  if (event.Button == platform::ui::MouseButton::Right) {
    // The context menu works on the selection: a click on an object selects it, a click
    // outside the selection first places the caret.
    if (SelectObjectAt(*hit)) return;
    if (hit->IsValid(Level::Character) &&
        InsideSelection(hit->Character->GetFirstPosition(hit->GetPieceTable()).LogPosition))
      return;
    PlaceCaretAt(event.Point);
    return;
  }
  // Other buttons change nothing and leave the mouse state idle.
  if (event.Button != platform::ui::MouseButton::Left) return;
  // Borders, objects and links are tried on a single click only; a multiple click goes straight to
  // text selection. The first method that returns true owns the press. A Ctrl click on a link that
  // is not followed returns false and goes on as an ordinary click.
  if (event.ClickCount <= 1) {
    if (BeginTableBorderDrag(event, *hit)) return;
    if (BeginFloatingObjectDrag(event, *hit)) return;
    if ((event.Shift & Bits::Ctrl) && ClickHyperlink(event, *hit)) return;
  }
  BeginTextSelection(event, *hit);
}

// Selects an object by the one position it takes up in the text: the anchor run of a floating
// object or the first position of an inline picture's box. False means that nothing selectable was
// hit and the selection is untouched.
bool RichTextControl::SelectObjectAt(const wp::RichTextHitTestResultCore& hit) {
  auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore());
  if (!story) return false;
  // Stays -1 when no object is found, also when a floating box has no run. The inline picture is
  // then not considered, since the floating object lies over it.
  int32_t at = -1;
  if (hit.FloatingObjectBox &&
      wp::EnhancedSelectionManager(story).ShouldSelectFloatingObject(hit)) {
    if (wp::FloatingObjectAnchorRun* run = hit.FloatingObjectBox->GetFloatingObjectRun())
      at = story->GetRunLogPosition(run);
  } else if (hit.IsValid(Level::Box) && hit.Box->IsInlinePicture() &&
             hit.GetPieceTable() == story) {
    at = hit.Box->GetFirstPosition(story).LogPosition;
  }
  if (at < 0) return false;
  {
    ModelUpdateScope update(model_);
    model_.GetSelection()->SetInterval(at, at + 1);
  }
  RedrawSelection();
  return true;
}

// Records which border is being dragged; the document changes at the release, in
// FinishTableBorderDrag. A row border wins over a column border where both are near. With Shift,
// Ctrl or Alt held the press is left to links and selection.
bool RichTextControl::BeginTableBorderDrag(const RichTextMouseEvent& event,
                                           const wp::RichTextHitTestResultCore& hit) {
  if (event.Shift & kModifierMask) return false;
  auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore());
  if (!story) return false;
  wp::EnhancedSelectionManager manager(story);
  if (wp::TableRowViewInfoBase* row = manager.CalculateTableRowToResize(hit)) {
    // The new height is measured from the row's top anchor, so a row without one cannot be dragged
    // and the column test gets its turn.
    if (manager.ShouldResizeTableRow(this, hit, row) && row->TopAnchor()) {
      resizedRow_ = row->Row();
      resizedRowTop_ = row->TopAnchor()->VerticalPosition();
      mouseState_ = RichTextMouseState::ResizingTableRow;
      return true;
    }
  }
  std::unique_ptr<wp::VirtualTableColumn> column =
      manager.CalculateTableCellsToResizeHorizontally(hit);
  if (column && manager.ShouldResizeTableCellsHorizontally(this, hit, column.get())) {
    // The control takes ownership, because the column must live until the release; EndMouseState
    // frees it.
    resizedColumn_ = std::move(column);
    mouseState_ = RichTextMouseState::ResizingTableColumn;
    return true;
  }
  return false;
}

// Returns the corner handle under a physical point, numbered clockwise: 0 top-left, 1 top-right, 2
// bottom-right, 3 bottom-left, or -1 for none. The bounds are written even when no handle is hit,
// but not when there is no object or its page is not in the view.
int32_t RichTextControl::HandleAt(const wp::RichTextHitTestResultCore& hit, core::Point point,
                                  core::Rect* physicalBounds) const {
  wp::FloatingObjectBox* box = hit.FloatingObjectBox;
  if (!box) return -1;
  // The page the object lies on is preferred to the page under the point, since the box's bounds
  // must be converted with its own page.
  wp::Page* page = hit.FloatingObjectBoxPage ? hit.FloatingObjectBoxPage : hit.Page;
  wp::PageViewInfo* info = page ? view_->LookupPageViewInfoByPage(page) : nullptr;
  if (!info) return -1;
  const core::Rect bounds = view_->CreatePhysicalRectangle(*info, box->ActualSizeBounds());
  if (physicalBounds) *physicalBounds = bounds;
  // The handles lie inside the corners, where the hit test still finds the object.
  const bool left = point.X < bounds.Left + kHandleSize;
  const bool right = point.X >= bounds.Right - kHandleSize;
  const bool top = point.Y < bounds.Top + kHandleSize;
  const bool bottom = point.Y >= bounds.Bottom - kHandleSize;
  // On a small object the handles overlap, and this order decides. In a box from 0 to 10 the left
  // handle covers x below 8 and the right one x from 2 up, so at x 5 the left corner wins.
  if (top && left) return 0;
  if (top && right) return 1;
  if (bottom && right) return 2;
  if (bottom && left) return 3;
  return -1;
}

// Selects the object, then prepares a move or, from a corner handle, a resize. Nothing moves until
// the release, when FinishFloatingObjectDrag works from the bounds recorded here.
bool RichTextControl::BeginFloatingObjectDrag(const RichTextMouseEvent& event,
                                              const wp::RichTextHitTestResultCore& hit) {
  wp::FloatingObjectBox* box = hit.FloatingObjectBox;
  auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore());
  if (!box || !story || !wp::EnhancedSelectionManager(story).ShouldSelectFloatingObject(hit))
    return false;
  wp::FloatingObjectAnchorRun* run = box->GetFloatingObjectRun();
  if (!run) return false;
  const int32_t logPosition = story->GetRunLogPosition(run);
  // A press selects the object (its anchor run).
  {
    ModelUpdateScope update(model_);
    model_.GetSelection()->SetInterval(logPosition, logPosition + 1);
  }
  RedrawSelection();
  // In a read-only document the object is still selected and the press is used up, so no text
  // selection starts, but no drag state is set.
  if (!IsEditable()) return true;
  floatingRun_ = run;
  floatingRunIndex_ = story->CalculateRunIndex(run, -1);
  floatingCorner_ = HandleAt(hit, event.Point, &floatingBounds_);
  floatingLogicalBounds_ = box->ActualSizeBounds();
  mouseState_ = floatingCorner_ >= 0 ? RichTextMouseState::ResizingFloatingObject
                                     : RichTextMouseState::MovingFloatingObject;
  return true;
}

// Reached only with Ctrl held. The modifiers go along, so the hyperlink options decide whether
// this combination follows the link. False means that there is no link or it was not followed, and
// the caller goes on to select text.
bool RichTextControl::ClickHyperlink(const RichTextMouseEvent& event,
                                     const wp::RichTextHitTestResultCore& hit) {
  auto* story = dynamic_cast<wp::PieceTable*>(hit.GetPieceTable());
  if (!story || !hit.IsValid(Level::Character)) return false;
  wp::Field* field = story->GetHyperlinkField(hit.Character->StartPos().RunIndex);
  if (!field) return false;
  bool followed = false;
  try {
    followed = wp::HandleHyperlinkClick(this, *field, true, HyperlinkModifiers(event.Shift));
  } catch (const std::exception& error) {
    storyDocument_.reset();
    ShowError(core::U16(error.what()));
    // A link that failed still used up the press; returning false would also move the caret under
    // the message.
    return true;
  }
  storyDocument_.reset();
  if (followed && OnChanged) OnChanged();
  return followed;
}

// The rest of a left press, tried in this order: an inline picture, the whole document, words or
// paragraphs, rows, a possible drag of the selection, and last the caret or a Shift extension.
// Branches that support dragging leave a command in dragCommand_, which MouseMove runs again for
// each new point.
void RichTextControl::BeginTextSelection(const RichTextMouseEvent& event,
                                         const wp::RichTextHitTestResultCore& hit) {
  auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore());
  if (!story) return;
  const wp::EnhancedSelectionManager manager(story);
  const bool inRowZone = manager.ShouldSelectEntireRow(hit);
  const bool shift = (event.Shift & Bits::Shift) != 0;
  wp::Box* box = hit.IsValid(Level::Box) ? hit.Box.Get() : nullptr;

  // With Shift the picture is passed over, so that the selection can be extended across it; a
  // triple click goes on to select the paragraph.
  if (!shift && event.ClickCount <= 2 && box && box->IsInlinePicture() && SelectObjectAt(hit)) {
    // A click on an inline picture selects it, as an object; a drag from it moves it.
    if (IsEditable()) mouseState_ = RichTextMouseState::DragPictureWait;
    return;
  }
  if (event.ClickCount >= 3 && inRowZone) {
    // A triple click left of the text selects the whole document.
    wp::SelectAllCommand all(this);
    RunCommand(all, wp::CommandSourceType::Mouse);
    // No state or drag command is set, so moving the mouse afterwards leaves the whole document
    // selected.
    return;
  }
  if (event.ClickCount >= 2) {
    // A double click selects the word (in the row zone, the paragraph), a triple click the
    // paragraph; dragging on extends by that unit.
    std::unique_ptr<wp::ExtendSelectionByRangesCommand> command;
    // A double click in the text gives words; a double click in the row zone and a triple click in
    // the text both give paragraphs. A triple click in the zone has already returned above.
    if (event.ClickCount == 2 && !inRowZone) {
      command = std::make_unique<wp::ExtendSelectionByWordsCommand>(this);
      mouseState_ = RichTextMouseState::SelectingWords;
    } else {
      command = std::make_unique<wp::ExtendSelectionByParagraphsCommand>(this);
      mouseState_ = RichTextMouseState::SelectingParagraphs;
    }
    // The caret goes to the point first, which drops the old selection; the command then extends
    // from the new place.
    PlaceCaretAt(event.Point);
    if (inRowZone) {
      // The point lies left of the text: the row's first box stands for it.
      std::unique_ptr<wp::RichTextHitTestResultCore> again = HitTestAt(event.Point, false);
      box = again && again->IsValid(Level::Row) && !again->Row->Boxes().Empty()
                ? again->Row->Boxes().First()
                : box;
    }
    command->SetInitialBox(box);
    command->PhysicalPoint = event.Point;
    RunCommand(*command, wp::CommandSourceType::Mouse);
    // The same object is kept and not made anew at each move: its initial box is the fixed end, so
    // dragging back past the start keeps the first word or paragraph selected.
    dragCommand_ = std::move(command);
    return;
  }
  if (inRowZone) {
    // The zone left of a text row selects the row; a drag extends by rows.
    if (shift) {
      wp::ExtendSelectionToPhysicalPointCommand extend(this);
      extend.PhysicalPoint = event.Point;
      RunCommand(extend, wp::CommandSourceType::Mouse);
    } else {
      wp::SelectLineCommand line(this);
      line.PhysicalPoint = event.Point;
      RunCommand(line, wp::CommandSourceType::Mouse);
    }
    // Made for a later drag and not run now, since the row has just been selected. It starts from
    // the row's first box; an empty row gives it none.
    auto lines = std::make_unique<wp::ExtendSelectionByLinesCommand>(this);
    if (hit.IsValid(Level::Row) && !hit.Row->Boxes().Empty())
      lines->SetInitialBox(hit.Row->Boxes().First());
    dragCommand_ = std::move(lines);
    mouseState_ = RichTextMouseState::SelectingLines;
    return;
  }
  // The press could begin a drag of the selected text, so the selection must stay as it is for
  // now. MouseUp places the caret if no drag follows.
  if (!shift && hit.IsValid(Level::Character) &&
      InsideSelection(hit.Character->GetFirstPosition(hit.GetPieceTable()).LogPosition)) {
    mouseState_ = RichTextMouseState::DragTextWait;
    return;
  }
  if (shift) {
    wp::ExtendSelectionToPhysicalPointCommand extend(this);
    extend.PhysicalPoint = event.Point;
    RunCommand(extend, wp::CommandSourceType::Mouse);
  } else {
    PlaceCaretAt(event.Point);
  }
  // Kept for dragging; the press itself needs no run of it, as the caret or the extension is
  // already in place.
  dragCommand_ = std::make_unique<wp::ExtendSelectionToPhysicalPointCommand>(this);
  mouseState_ = RichTextMouseState::SelectingCharacters;
}

// Only selecting works while the mouse moves. Moving or resizing an object and dragging a table
// border wait for the release, so each becomes a single change of the document.
void RichTextControl::MouseMove(const RichTextMouseEvent& event) {
  switch (mouseState_) {
    case RichTextMouseState::SelectingCharacters:
    case RichTextMouseState::SelectingWords:
    case RichTextMouseState::SelectingParagraphs:
    case RichTextMouseState::SelectingLines:
      if (dragCommand_) {
        dragCommand_->PhysicalPoint = event.Point;
        RunCommand(*dragCommand_, wp::CommandSourceType::Mouse);
      }
      break;
    case RichTextMouseState::DragTextWait:
    case RichTextMouseState::DragPictureWait:
      // The distance must exceed the threshold on one axis: 4 pixels to the right still waits, 5
      // starts the drag. Once started, it stays a drag even if the mouse returns to the press
      // point.
      if (std::abs(event.Point.X - pressPoint_.X) > kDragThreshold ||
          std::abs(event.Point.Y - pressPoint_.Y) > kDragThreshold)
        mouseState_ = RichTextMouseState::DraggingText;
      break;
    default:
      break;
  }
}

// Completes what the press began. The finishing methods read the state and the recorded objects,
// so EndMouseState runs after them. A press on a picture that never became a drag falls to the
// default and leaves the picture selected.
void RichTextControl::MouseUp(const RichTextMouseEvent& event) {
  const RichTextMouseState state = mouseState_;
  switch (state) {
    case RichTextMouseState::DragTextWait: {
      // A press in the selection that did not drag places the caret.
      EndMouseState();
      PlaceCaretAt(event.Point);
      return;
    }
    case RichTextMouseState::DraggingText:
      DropText(event);
      break;
    case RichTextMouseState::MovingFloatingObject:
    case RichTextMouseState::ResizingFloatingObject:
      FinishFloatingObjectDrag(event);
      break;
    case RichTextMouseState::ResizingTableRow:
    case RichTextMouseState::ResizingTableColumn:
      FinishTableBorderDrag(event);
      break;
    default:
      break;
  }
  EndMouseState();
}

// A drop beside the text, or over a story other than the active one, changes nothing. The target
// is built as a document position before either command runs, so both take it in the same form.
void RichTextControl::DropText(const RichTextMouseEvent& event) {
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = HitTestAt(event.Point, false);
  if (!hit || !hit->IsValid(Level::Character) ||
      hit->GetPieceTable() != model_.GetActivePieceTableCore())
    return;
  const int32_t logPosition = hit->Character->GetFirstPosition(hit->GetPieceTable()).LogPosition;
  wp::DocumentModelPosition target =
      wp::DocumentModelPosition::FromLogPosition(hit->GetPieceTable(), logPosition);
  // Ctrl copies; the command refuses a drop inside the selection or at its ends.
  if (event.Shift & Bits::Ctrl) {
    wp::DragCopyContentCommand copy(this, target);
    RunCommand(copy, wp::CommandSourceType::Mouse);
  } else {
    wp::DragMoveContentCommand move(this, target);
    RunCommand(move, wp::CommandSourceType::Mouse);
  }
}

// Takes data dragged in from outside the editor. False means that it cannot be placed at this
// point and the document is unchanged. True means that the paste was run: a failure is shown by
// RunCommand and not returned here.
bool RichTextControl::DropData(core::Point point, const platform::ui::ClipboardContent& data) {
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = HitTestAt(point, false);
  if (!hit || !hit->IsValid(Level::Character) ||
      hit->GetPieceTable() != model_.GetActivePieceTableCore())
    return false;
  const int32_t logPosition = hit->Character->GetFirstPosition(hit->GetPieceTable()).LogPosition;
  wp::DocumentModelPosition target =
      wp::DocumentModelPosition::FromLogPosition(hit->GetPieceTable(), logPosition);
  wp::DragCopyExternalContentCommand paste(this, data, target);
  // Asked here because RunCommand gives no result, and the host needs to know whether the data was
  // accepted.
  if (!paste.CanExecute()) return false;
  RunCommand(paste, wp::CommandSourceType::Mouse);
  return true;
}

// Applies a move or a resize at the release: the mouse distance becomes layout units, the recorded
// bounds are shifted or stretched by it, and a layout modifier commits the new corner and, for a
// resize, the new size.
void RichTextControl::FinishFloatingObjectDrag(const RichTextMouseEvent& event) {
  if (!floatingRun_) return;
  const double scale = view_->ScaleFactor() > 0 ? view_->ScaleFactor() : 1.0;
  // Physical pixels divided by the zoom give layout units, truncated toward zero: 30 pixels at a
  // scale of 1.5 are 20 units. The fallback to 1.0 above keeps a scale of zero out of the
  // division.
  const int32_t dx = static_cast<int32_t>((event.Point.X - pressPoint_.X) / scale);
  const int32_t dy = static_cast<int32_t>((event.Point.Y - pressPoint_.Y) / scale);
  // A plain click on the object ends here, with the object selected and nothing written to the
  // document.
  if (dx == 0 && dy == 0) return;
  core::Rect bounds = floatingLogicalBounds_;
  if (mouseState_ == RichTextMouseState::MovingFloatingObject) {
    bounds = {bounds.Left + dx, bounds.Top + dy, bounds.Right + dx, bounds.Bottom + dy};
  } else {
    // The corner follows the mouse; the opposite corner stays, and the object keeps at least
    // one handle's size.
    const int32_t minimum = static_cast<int32_t>(kHandleSize / scale) + 1;
    // Corners 0 and 3 lie on the left edge, 0 and 1 on the top edge. The limit keeps an edge from
    // crossing its opposite: with an object from 100 to 200 at a scale of 1, dragging the left
    // edge by 150 stops at min(250, 191) = 191.
    if (floatingCorner_ == 0 || floatingCorner_ == 3)
      bounds.Left = std::min(bounds.Left + dx, bounds.Right - minimum);
    else
      bounds.Right = std::max(bounds.Right + dx, bounds.Left + minimum);
    if (floatingCorner_ == 0 || floatingCorner_ == 1)
      bounds.Top = std::min(bounds.Top + dy, bounds.Bottom - minimum);
    else
      bounds.Bottom = std::max(bounds.Bottom + dy, bounds.Top + minimum);
  }
  const core::Point physicalTopLeft{
      pressLogicalOffset_.X + static_cast<int32_t>(bounds.Left * scale),
      pressLogicalOffset_.Y + static_cast<int32_t>(bounds.Top * scale)};
  const wp::DocumentModelUnitToLayoutUnitConverter& converter =
      *model_.ToDocumentLayoutUnitConverter();
  std::unique_ptr<wp::FloatingObjectLayoutModifier> modifier;
  if (mouseState_ == RichTextMouseState::ResizingFloatingObject)
    modifier = std::make_unique<FloatingObjectResizeModifier>(
        this, floatingRunIndex_, floatingRun_,
        core::Size{converter.ToModelUnits(bounds.Width()),
                   converter.ToModelUnits(bounds.Height())});
  else
    modifier =
        std::make_unique<wp::FloatingObjectLayoutModifier>(this, floatingRunIndex_, floatingRun_);
  // Both corners are given in layout units: the one recorded at the press and the new one. A
  // resize from corner 2 leaves them equal, and just the size changes.
  modifier->SetOldTopLeftCorner({floatingLogicalBounds_.Left, floatingLogicalBounds_.Top});
  modifier->SetCurrentTopLeftCorner({bounds.Left, bounds.Top});
  modifier->SetMinAffectedRunIndex(floatingRunIndex_);
  try {
    modifier->Commit(physicalTopLeft);
  } catch (const std::exception& error) {
    ShowError(core::U16(error.what()));
    // After a failure the selection is left as it is, because the object's position is not looked
    // up again.
    return;
  }
  // The object stays selected at its (possibly new) anchor.
  if (auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore())) {
    // The position is read afresh, since the commit may have moved the anchor and the position
    // found at the press would then select something else.
    const int32_t logPosition = story->GetRunLogPosition(floatingRun_);
    ModelUpdateScope update(model_);
    model_.GetSelection()->SetInterval(logPosition, logPosition + 1);
  }
  RedrawSelection();
}

// Turns the release into one command for the border recorded at the press. The row or column is
// checked for null as well as the state, since the commands need it.
void RichTextControl::FinishTableBorderDrag(const RichTextMouseEvent& event) {
  const double scale = view_->ScaleFactor() > 0 ? view_->ScaleFactor() : 1.0;
  const core::Point logical{static_cast<int32_t>((event.Point.X - pressLogicalOffset_.X) / scale),
                            static_cast<int32_t>((event.Point.Y - pressLogicalOffset_.Y) / scale)};
  if (mouseState_ == RichTextMouseState::ResizingTableRow && resizedRow_) {
    // The bottom never goes above the row's top.
    const int32_t height = std::max(logical.Y - resizedRowTop_, 0);
    const int32_t value = model_.ToDocumentLayoutUnitConverter()->ToModelUnits(height);
    // The height is at least one model unit, even when the border is dropped on or above the row's
    // top or a tiny height converts to 0.
    wp::ChangeTableRowHeightCommand command(this, std::max(value, 1), resizedRow_);
    RunCommand(command, wp::CommandSourceType::Mouse);
  } else if (mouseState_ == RichTextMouseState::ResizingTableColumn && resizedColumn_) {
    wp::ChangeTableVirtualColumnRightCommand command(this, logical.X, resizedColumn_.get());
    RunCommand(command, wp::CommandSourceType::Mouse);
  }
}

// While a drag is going on, its state alone decides and no hit test is made, so the cursor holds
// steady wherever the mouse goes. The other selecting states, and a press waiting in the
// selection, show the text beam. When idle, the cursor announces what a press at this point would
// do.
platform::ui::RichTextCursor RichTextControl::CursorAt(core::Point point, uint32_t shift) {
  using platform::ui::RichTextCursor;
  // The corners' diagonals: top-left and bottom-right, top-right and bottom-left.
  auto corner = [](int32_t index) {
    return index == 0 || index == 2 ? RichTextCursor::SizeDiagonal
                                    : RichTextCursor::SizeAntiDiagonal;
  };
  switch (mouseState_) {
    case RichTextMouseState::DraggingText:
      return (shift & Bits::Ctrl) ? RichTextCursor::Copy : RichTextCursor::Move;
    case RichTextMouseState::MovingFloatingObject:
      return RichTextCursor::SizeAll;
    case RichTextMouseState::ResizingFloatingObject:
      return corner(floatingCorner_);
    case RichTextMouseState::ResizingTableRow:
      return RichTextCursor::SizeVertical;
    case RichTextMouseState::ResizingTableColumn:
      return RichTextCursor::SizeHorizontal;
    case RichTextMouseState::SelectingLines:
      return RichTextCursor::SelectLine;
    case RichTextMouseState::DragPictureWait:
      return RichTextCursor::Arrow;
    case RichTextMouseState::None:
      break;
    default:
      return RichTextCursor::IBeam;
  }
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = HitTestAt(point, false);
  if (!hit || !hit->IsValid(Level::Page)) return RichTextCursor::Arrow;
  auto* story = dynamic_cast<wp::PieceTable*>(model_.GetActivePieceTableCore());
  if (!story) return RichTextCursor::Arrow;
  // The order of the press's decisions.
  const wp::EnhancedSelectionManager manager(story);
  if (wp::TableRowViewInfoBase* row = manager.CalculateTableRowToResize(*hit))
    if (manager.ShouldResizeTableRow(this, *hit, row)) return RichTextCursor::SizeVertical;
  if (auto column = manager.CalculateTableCellsToResizeHorizontally(*hit))
    if (manager.ShouldResizeTableCellsHorizontally(this, *hit, column.get()))
      return RichTextCursor::SizeHorizontal;
  if (hit->FloatingObjectBox && manager.ShouldSelectFloatingObject(*hit)) {
    // A read-only document cannot resize, so its corners show the same cursor as the rest of the
    // object.
    const int32_t handle = IsEditable() ? HandleAt(*hit, point, nullptr) : -1;
    return handle >= 0 ? corner(handle) : RichTextCursor::SizeAll;
  }
  if (manager.ShouldSelectEntireRow(*hit)) return RichTextCursor::SelectLine;
  if (!hit->IsValid(Level::Character)) return RichTextCursor::IBeam;
  auto* hitStory = dynamic_cast<wp::PieceTable*>(hit->GetPieceTable());
  if ((shift & Bits::Ctrl) && hitStory &&
      hitStory->GetHyperlinkField(hit->Character->StartPos().RunIndex))
    return RichTextCursor::Hand;
  // An arrow over selected text tells that a press there can drag it and does not place the caret
  // at once.
  if (InsideSelection(hit->Character->GetFirstPosition(hit->GetPieceTable()).LogPosition))
    return RichTextCursor::Arrow;
  return RichTextCursor::IBeam;
}

// Gives the tip of the hyperlink under the point, with the hint how to follow it on a second line.
// A link without a tip of its own shows the hint alone; an empty string means no tooltip.
core::String RichTextControl::ToolTipAt(core::Point point) {
  std::unique_ptr<wp::RichTextHitTestResultCore> hit = HitTestAt(point, true);
  if (!hit || !hit->IsValid(Level::Character)) return {};
  auto* story = dynamic_cast<wp::PieceTable*>(hit->GetPieceTable());
  wp::Field* field =
      story ? story->GetHyperlinkField(hit->Character->StartPos().RunIndex) : nullptr;
  if (!field) return {};
  const core::String text = wp::GetHyperlinkToolTip(story->GetHyperlinkInfo(*field));
  const core::String hint =
      u"Ctrl+" + wp::GetResString(u"sqeRichTextToolTipFooter_ClickToFollowHyperlink");
  return text.empty() ? hint : text + u"\n" + hint;
}

// Builds the menu for the current selection. A fixed list gives the items and their order; each
// entry's command is then made and asked for its state, and those that are not visible are left
// out. Nothing is executed here: the host runs the chosen item by its id.
std::vector<RichTextMenuItem> RichTextControl::ContextMenuItems() {
  using Id = RichTextCommandId;
  using Maker = std::unique_ptr<wp::RichTextCommand> (*)(wp::IRichTextControl*);
  // Where the selection has no hyperlink the menu offers to make one, where it has one, to
  // edit, open or remove it.
  enum class Link : uint8_t { Any, With, Without };
  struct Entry {
    // The id the item reports to the host, also where Make builds the command that supplies its
    // caption and state.
    Id Command;
    bool BeginGroup = false;
    Link Hyperlink = Link::Any;
    // A command made by its class (the menu variants of the placeholders, which hide
    // themselves where they do not apply); null: by id.
    Maker Make = nullptr;
    std::vector<Id> Children = {};
  };
  // The argument is a null pointer that carries just a type and is never read. The inner lambda
  // captures nothing, which is what lets it convert to the function pointer in Entry.
  const auto make = [](auto* tag) -> Maker {
    using T = std::remove_pointer_t<decltype(tag)>;
    return [](wp::IRichTextControl* control) -> std::unique_ptr<wp::RichTextCommand> {
      return std::make_unique<T>(control);
    };
  };
  // Items whose commands hide themselves where they do not apply (a table, a picture or a
  // floating object) drop out of the menu.
  static const std::vector<Entry> kEntries = {
      {Id::CutSelection},
      {Id::CopySelection},
      {Id::PasteSelection},
      {Id::EditHyperlink, true, Link::With},
      {Id::OpenHyperlink, false, Link::With},
      {Id::RemoveHyperlink, false, Link::With},
      {Id::InsertTableRowAbove, true},
      {Id::InsertTableRowBelow},
      {Id::InsertTableColumnToTheLeft},
      {Id::InsertTableColumnToTheRight},
      {Id::DeleteTableRowsMenuItem},
      {Id::DeleteTableColumnsMenuItem},
      {Id::MergeTableCells},
      {Id::ShowSplitTableCellsFormMenuItem},
      {Id::ShowTablePropertiesFormMenuItem},
      {Id::ChangeFloatingObjectTextWrapType,
       true,
       Link::Any,
       make(static_cast<wp::ChangeFloatingObjectTextWrapTypeMenuCommand*>(nullptr)),
       {Id::SetFloatingObjectSquareTextWrapType, Id::SetFloatingObjectTightTextWrapType,
        Id::SetFloatingObjectThroughTextWrapType, Id::SetFloatingObjectTopAndBottomTextWrapType,
        Id::SetFloatingObjectBehindTextWrapType, Id::SetFloatingObjectInFrontOfTextWrapType}},
      {Id::FloatingObjectBringForwardPlaceholder,
       false,
       Link::Any,
       make(static_cast<wp::FloatingObjectBringForwardMenuCommand*>(nullptr)),
       {Id::FloatingObjectBringForward, Id::FloatingObjectBringToFront,
        Id::FloatingObjectBringInFrontOfText}},
      {Id::FloatingObjectSendBackwardPlaceholder,
       false,
       Link::Any,
       make(static_cast<wp::FloatingObjectSendBackwardMenuCommand*>(nullptr)),
       {Id::FloatingObjectSendBackward, Id::FloatingObjectSendToBack,
        Id::FloatingObjectSendBehindText}},
      {Id::ShowFloatingObjectLayoutOptionsForm},
      {Id::ShowFontForm, true},
      {Id::ShowParagraphForm},
      {Id::ShowHyperlinkForm, true, Link::Without},
      {Id::CreateBookmark},
  };
  // Asked once for the whole menu, so that the items for making and for editing a link cannot both
  // appear.
  const bool hasLink = !wp::GetSelectionHyperlinkFields(this).empty();
  // The item of a command, when its state shows it.
  const auto itemOf =
      [&](Id id, std::unique_ptr<wp::RichTextCommand> command) -> std::optional<RichTextMenuItem> {
    if (!command) return std::nullopt;
    std::shared_ptr<wp::ICommandUIState> state = command->CreateDefaultCommandUIState();
    // A command that throws a core exception while it works out its state loses its own item, and
    // the rest of the menu still opens.
    try {
      command->UpdateUIState(*state);
    } catch (const core::Exception&) {
      return std::nullopt;
    }
    if (!state->Visible()) return std::nullopt;
    RichTextMenuItem item;
    item.Id = id;
    item.Caption = command->GetObjectMenuCaption();
    item.Enabled = state->Enabled();
    item.Checked = state->Checked();
    return item;
  };
  std::vector<RichTextMenuItem> items;
  bool pendingGroup = false;
  for (const Entry& entry : kEntries) {
    // The group mark outlives a skipped item. Without a link, EditHyperlink is left out but its
    // mark passes to the next item shown; if the table and object items are hidden too,
    // ShowFontForm gets the one separator.
    pendingGroup = pendingGroup || entry.BeginGroup;
    if ((entry.Hyperlink == Link::With && !hasLink) ||
        (entry.Hyperlink == Link::Without && hasLink))
      continue;
    std::optional<RichTextMenuItem> item =
        itemOf(entry.Command, entry.Make ? entry.Make(this) : CreateCommand(entry.Command));
    if (!item) continue;
    // The submenu keeps the visible children only. A parent stays in the menu even if none of them
    // is shown.
    for (Id child : entry.Children)
      if (std::optional<RichTextMenuItem> sub = itemOf(child, CreateCommand(child)))
        item->Children.push_back(std::move(*sub));
    // The first item never begins a group, so the menu does not open with a separator.
    item->BeginGroup = pendingGroup && !items.empty();
    pendingGroup = false;
    items.push_back(std::move(*item));
  }
  return items;
}

// False means that there is no such command or it cannot run now. True means that it was handed to
// RunCommand, which may still meet a refusal or show an error.
bool RichTextControl::ExecuteCommand(wp::RichTextCommandId id) {
  std::unique_ptr<wp::RichTextCommand> command = CreateCommand(id);
  if (!command || !command->CanExecute()) return false;
  RunCommand(*command, wp::CommandSourceType::Menu);
  return true;
}

// The dialogs, once the host enables them; else the user cancels.

void RichTextControl::ShowForm(wp::RichTextForm form, const std::function<void()>& accepted) {
  // Recorded before the dialogs are consulted, so the list holds each request even while dialogs
  // are off. The accepted callback runs only when the dialog reports acceptance.
  FormsShown.push_back(form);
  if (dialogs_ && dialogs_->ShowForm(form, *this) && accepted) accepted();
}

bool RichTextControl::ShowImageImportForm(wp::ImageImportSource& source) {
  return dialogs_ && dialogs_->ShowImageImportForm(source, *this);
}

void RichTextControl::ShowMessage(const core::String& text) {
  MessagesShown.push_back(text);
  if (dialogs_) platform::ui::ShowMessage(text);
}

void RichTextControl::ShowHyperlinkForm(const wp::HyperlinkInfo& info, const wp::RunInfo& range,
                                        const core::String& title,
                                        const wp::HyperlinkFormCallback& callback) {
  FormsShown.push_back(wp::RichTextForm::Hyperlink);
  // The callback goes to the dialog. While dialogs are off it is not called, which equals
  // cancelling.
  if (dialogs_) dialogs_->ShowHyperlinkForm(info, range, title, callback, *this);
}

void RichTextControl::ShowInsertMergeFieldForm() {
  if (dialogs_) dialogs_->ShowInsertMergeFieldForm(*this);
}

bool RichTextControl::ConfirmOpenHyperlink(const core::String& target) {
  MessagesShown.push_back(target);
  // While dialogs are off the answer is no and no box opens, so a link is never opened without
  // someone confirming it. Any result other than Yes counts as no.
  return dialogs_ &&
         platform::ui::MessageDlg(target, platform::ui::MsgDlgType::Confirmation,
                                  {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No}) ==
             platform::ui::ModalResult::Yes;
}

bool RichTextControl::ShowConfirmation(const core::String& text) {
  MessagesShown.push_back(text);
  return dialogs_ &&
         platform::ui::MessageDlg(text, platform::ui::MsgDlgType::Confirmation,
                                  {platform::ui::MsgDlgBtn::Yes, platform::ui::MsgDlgBtn::No}) ==
             platform::ui::ModalResult::Yes;
}

void RichTextControl::ShowInformation(const core::String& text) {
  MessagesShown.push_back(text);
  if (dialogs_)
    platform::ui::MessageDlg(text, platform::ui::MsgDlgType::Information,
                             {platform::ui::MsgDlgBtn::OK});
}

// Merges the chosen records into a new document or a file. Without a document server nothing
// happens. Standard and core exceptions end as messages, so the caller sees no exception from a
// failed merge.
void RichTextControl::MergeRecords(const wp::MergeRecordsParameters& parameters) {
  wp::InnerRichTextDocumentServer* server =
      documentServer_ ? documentServer_->InnerServer() : nullptr;
  if (!server) return;
  // The records of the data bound to the document, joined as new paragraphs.
  wp::MailMergeOptions options;
  options.SetMergeRecords(parameters.MergeRecords);
  // The server holds the background layouts of the document and of a target tab while it
  // reads the one and writes the other.
  try {
    // Without a handler for new documents this destination falls through to the file. With one, a
    // null target means that no document was provided, and the merge ends quietly.
    if (parameters.MergeDestination == wp::MergeDestination::NewTab && OnMergeToNewDocument) {
      if (wp::DocumentModel* target = OnMergeToNewDocument()) server->MailMerge(options, target);
      return;
    }
    core::String path;
    // A file needs the save dialog, so with dialogs off or the dialog cancelled nothing is
    // written.
    if (!dialogs_ || !platform::ui::ExecuteSaveDialog(DocsMergeToFileDialogRequest(), path)) return;
    const wp::RichTextDocumentFormat format = DocsSaveFormatOf(*documentServer_, path);
    // Checked before the merge starts, so that a path with no known format raises an error before
    // any record is processed.
    if (format == wp::RichTextDocumentFormat::Undefined) wp::RaiseUnsupportedFormat();
    server->MailMerge(options, path, format);
  } catch (const core::AbortException&) {
    // Declined by the user: nothing to report.
  } catch (const core::Exception& e) {
    ShowError(e.Message());
  } catch (const std::exception& e) {
    ShowError(core::Utf8ToUtf16(e.what()));
  }
}

void RichTextControl::ShowError(const core::String& text) {
  MessagesShown.push_back(text);
  if (dialogs_)
    platform::ui::MessageDlg(text, platform::ui::MsgDlgType::Error, {platform::ui::MsgDlgBtn::OK});
}

void RichTextControl::ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state,
                                    const std::function<void()>& accepted) {
  ValueFormsShown.push_back(form);
  // The dialog works on the caller's own state object, so accepted runs after it has closed with a
  // positive result and can read the values from there.
  if (dialogs_ && dialogs_->ShowValueForm(form, state)) accepted();
}

void RichTextControl::ShowDocumentForm(wp::RichTextDocumentForm form) {
  DocumentFormsShown.push_back(form);
  if (dialogs_) dialogs_->ShowDocumentForm(form, *this);
}

// Until this is called, messages are recorded but not shown, confirmations answer no, and F3 runs
// the plain search command. Later calls return the same object, so its settings, such as those for
// Find and Replace, are kept.
RichTextControlDialogs& RichTextControl::EnableDialogs() {
  if (!dialogs_) dialogs_ = std::make_unique<RichTextControlDialogs>(model_);
  return *dialogs_;
}

// The work is done by a helper made for this one call, which acts on the control's selection; the
// control keeps nothing of it.
void RichTextControl::SelectTableColumns(wp::TableRowCollection& rows, int32_t startColumnIndex,
                                         int32_t endColumnIndex) {
  wp::RichTextTableSelectionControl(this).SelectTableColumns(rows, startColumnIndex,
                                                             endColumnIndex);
}

void RichTextControl::SelectTableRows(wp::TableRowCollection& rows, int32_t startRowIndex,
                                      int32_t endRowIndex) {
  wp::RichTextTableSelectionControl(this).SelectTableRows(rows, startRowIndex, endRowIndex);
}

}  // namespace qv::apps::docs
