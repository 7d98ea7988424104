// The commands that change character formatting over the selection: bold, italic, the
// underline and strike-out kinds, super- and subscript, font name, size and colours, the
// font size steps and the case changes. A non-empty range is formatted; an empty one inside
// a word takes the whole word; an empty one elsewhere changes the formatting the next typed
// text takes (and the paragraph mark when the caret stands on it).
#pragma once

#include <memory>

#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/formatting/pattern_lines.h"

namespace qv::wp {

// Turns a UI command into a run modifier and applies it to the selection. The bases fix the path:
// the command gets an ICommandUIState, its ModifyRange receives a start, an end and that state,
// CreateRunModifier builds the modifier, and ApplyRunModifier takes it over the range or on to
// ModifyCaretInputPosition when the range is empty. Concrete commands mostly add a factory, the
// value that counts as checked, and their resource names. The new value travels in the state, not
// in a member of the command. The mouse highlight command stands outside this path.
class CommandTable;

// Root of the formatting commands, without a value type, so that commands with one property, with
// many properties and with no stored property (the case changes) can share the protection check
// and the choice between range and caret. It stays abstract until a branch says what happens at a
// lone caret.
class ChangeCharacterPropertiesCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  // The character-formatting capability, then the protection of the selection.
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  // The modifier over a range, or over the caret's typing formatting for an empty one.
  virtual DocumentModelChangeActions ApplyRunModifier(const DocumentModelPosition& start,
                                                      const DocumentModelPosition& end,
                                                      RunPropertyModifierBase& modifier);
  // Called for the empty range, where there is no run to change. Pure virtual because the branches
  // differ: the typed commands and the font form change the typing formatting, the case commands
  // do nothing. The modifier comes as its untyped base since this class knows no value type.
  virtual void ModifyCaretInputPosition(RunPropertyModifierBase& modifier) = 0;
};

// T is the type of the one property the command reads and writes: bool for bold, float for a size,
// an enum for the underline kinds. A command that changes several properties at once does not fit
// here and derives from the untyped base, as ChangeFontPropertiesCommand does.
template <typename T>
class ChangeCharacterFormattingCommandBase : public ChangeCharacterPropertiesCommandBase {
 public:
  using ChangeCharacterPropertiesCommandBase::ChangeCharacterPropertiesCommandBase;
  // The state is passed along with the range because the class keeps no value of its own;
  // CreateRunModifier takes the same interface and finds there what to write.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  // The first run's value of the first range; true when every run of every range has it.
  // A lone caret answers its typing formatting.
  bool GetSelectionPropertyValue(T& value);

 protected:
  // The caller owns the modifier returned. Its type keeps T, unlike the factory of the case
  // commands, which hands back the untyped base.
  virtual std::unique_ptr<RunPropertyModifier<T>> CreateRunModifier(ICommandUIState& state) = 0;
  // The parameter is the untyped base because the declaration it overrides lies outside the
  // template; a RunPropertyModifier<T>& here would be a different function and leave the class
  // abstract.
  void ModifyCaretInputPosition(RunPropertyModifierBase& modifier) override;
};

// A toggle is checked when the whole selection has the checked value; executing a checked
// toggle switches the property off, an unchecked one on.
template <typename T>
class ToggleChangeCharacterFormattingCommandBase : public ChangeCharacterFormattingCommandBase<T> {
 public:
  using ChangeCharacterFormattingCommandBase<T>::ChangeCharacterFormattingCommandBase;
  // Shows the check mark, which also decides what the next execution does. With one bold and one
  // regular run selected the toggle is unchecked, so executing it makes both bold; it is then
  // checked, and executing it again removes bold from both.
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Needs two answers: that the runs agree on a value, and that IsCheckedValue accepts it. Runs
  // that differ make it false even when the first one has the checked value.
  bool IsSelectionChecked();

 protected:
  // Judges a single value and knows nothing of the selection; whether the runs agree is settled by
  // GetSelectionPropertyValue.
  virtual bool IsCheckedValue(const T& value) const = 0;
};

// For properties that are plainly on or off. A subclass is left with its factory and its names,
// since the check needs no further hook.
class ToggleCharacterFormattingBoolPropertyCommand
    : public ToggleChangeCharacterFormattingCommandBase<bool> {
 public:
  using ToggleChangeCharacterFormattingCommandBase::ToggleChangeCharacterFormattingCommandBase;

 protected:
  // The property's value is itself the answer: true is checked, false is not.
  bool IsCheckedValue(const bool& value) const override { return value; }
};

// Bold is a flag of its own, so toggling it does not compete with another command's value, as the
// two underline commands do.
class ToggleFontBoldCommand : public ToggleCharacterFormattingBoolPropertyCommand {
 public:
  using ToggleCharacterFormattingBoolPropertyCommand::ToggleCharacterFormattingBoolPropertyCommand;
  // The arguments are the class, its command id, the resource names of the menu caption and the
  // description, and the image; a command without an image passes {}.
  QV_WP_COMMAND_CLASS(ToggleFontBoldCommand, ToggleFontBold,
                      u"sqeRichTextCommandToggleFontBoldMenuCaption",
                      u"sqeRichTextCommandToggleFontBoldDescription", u"Format\\Bold.png")

 protected:
  // Builds the modifier for bold alone. The state is handed in because the same command has to
  // switch the property on at one time and off at another.
  std::unique_ptr<RunPropertyModifier<bool>> CreateRunModifier(ICommandUIState& state) override;
};

class ToggleFontItalicCommand : public ToggleCharacterFormattingBoolPropertyCommand {
 public:
  using ToggleCharacterFormattingBoolPropertyCommand::ToggleCharacterFormattingBoolPropertyCommand;
  QV_WP_COMMAND_CLASS(ToggleFontItalicCommand, ToggleFontItalic,
                      u"sqeRichTextCommandToggleFontItalicMenuCaption",
                      u"sqeRichTextCommandToggleFontItalicDescription", u"Format\\Italic.png")

 protected:
  // Same contract as the bold factory: a new modifier, owned by the caller, for this one flag.
  std::unique_ptr<RunPropertyModifier<bool>> CreateRunModifier(ICommandUIState& state) override;
};

// Single and double underline are two values of one property, so a run cannot have both. On
// single-underlined text the single command is checked and the double one is not; executing the
// double one replaces the single line instead of adding to it.
class ToggleFontUnderlineCommandBase
    : public ToggleChangeCharacterFormattingCommandBase<RichTextUnderlineType> {
 public:
  using ToggleChangeCharacterFormattingCommandBase::ToggleChangeCharacterFormattingCommandBase;

 protected:
  // The one point, apart from names, in which the subclasses differ. The check below compares with
  // it, and a further underline kind needs just a subclass that returns it.
  virtual RichTextUnderlineType GetToggleType() const = 0;
  // Exact comparison: another underline kind counts as unchecked just as no underline does.
  bool IsCheckedValue(const RichTextUnderlineType& value) const override {
    return value == GetToggleType();
  }
  // Overridden here once for both kinds, so the subclasses do not repeat it.
  std::unique_ptr<RunPropertyModifier<RichTextUnderlineType>> CreateRunModifier(
      ICommandUIState& state) override;
};

class ToggleFontUnderlineCommand : public ToggleFontUnderlineCommandBase {
 public:
  using ToggleFontUnderlineCommandBase::ToggleFontUnderlineCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontUnderlineCommand, ToggleFontUnderline,
                      u"sqeRichTextCommandToggleFontUnderlineMenuCaption",
                      u"sqeRichTextCommandToggleFontUnderlineDescription", u"Format\\Underline.png")

 protected:
  // Single is the checked value; double-underlined text therefore leaves this command unchecked.
  RichTextUnderlineType GetToggleType() const override { return RichTextUnderlineType::Single; }
};

class ToggleFontDoubleUnderlineCommand : public ToggleFontUnderlineCommandBase {
 public:
  using ToggleFontUnderlineCommandBase::ToggleFontUnderlineCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontDoubleUnderlineCommand, ToggleFontDoubleUnderline,
                      u"sqeRichTextCommandToggleFontDoubleUnderlineMenuCaption",
                      u"sqeRichTextCommandToggleFontDoubleUnderlineDescription",
                      u"Format\\UnderlineDouble.png")

 protected:
  // Must differ from the value of the single command, or both would show as checked together.
  RichTextUnderlineType GetToggleType() const override { return RichTextUnderlineType::Double; }
};

// Built like the underline base, over the strike-out property. The two properties are separate
// types, so underlining text does not alter its strike-out.
class ToggleFontStrikeoutCommandBase
    : public ToggleChangeCharacterFormattingCommandBase<RichTextStrikeoutType> {
 public:
  using ToggleChangeCharacterFormattingCommandBase::ToggleChangeCharacterFormattingCommandBase;

 protected:
  // Names the strike-out kind that the subclass stands for.
  virtual RichTextStrikeoutType GetToggleType() const = 0;
  // Text struck out with the other kind is unchecked here, so executing the command changes the
  // kind instead of clearing it.
  bool IsCheckedValue(const RichTextStrikeoutType& value) const override {
    return value == GetToggleType();
  }
  // Shared by the single and the double command, which supply only their kind.
  std::unique_ptr<RunPropertyModifier<RichTextStrikeoutType>> CreateRunModifier(
      ICommandUIState& state) override;
};

class ToggleFontStrikeoutCommand : public ToggleFontStrikeoutCommandBase {
 public:
  using ToggleFontStrikeoutCommandBase::ToggleFontStrikeoutCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontStrikeoutCommand, ToggleFontStrikeout,
                      u"sqeRichTextCommandToggleFontStrikeoutMenuCaption",
                      u"sqeRichTextCommandToggleFontStrikeoutDescription", u"Format\\Strikeout.png")

 protected:
  RichTextStrikeoutType GetToggleType() const override { return RichTextStrikeoutType::Single; }
};

class ToggleFontDoubleStrikeoutCommand : public ToggleFontStrikeoutCommandBase {
 public:
  using ToggleFontStrikeoutCommandBase::ToggleFontStrikeoutCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontDoubleStrikeoutCommand, ToggleFontDoubleStrikeout,
                      u"sqeRichTextCommandToggleFontDoubleStrikeoutMenuCaption",
                      u"sqeRichTextCommandToggleFontDoubleStrikeoutDescription",
                      u"Format\\StrikeoutDouble.png")

 protected:
  RichTextStrikeoutType GetToggleType() const override { return RichTextStrikeoutType::Double; }
};

// Super- and subscript share the script: switching one on switches the other off.
class ToggleFontScriptCommandBase
    : public ToggleChangeCharacterFormattingCommandBase<CharacterFormattingScript> {
 public:
  using ToggleChangeCharacterFormattingCommandBase::ToggleChangeCharacterFormattingCommandBase;

 protected:
  // The script value that counts as checked for the subclass.
  virtual CharacterFormattingScript GetToggleScript() const = 0;
  // On superscript text the superscript command compares equal and is checked; the subscript
  // command compares Superscript with Subscript and is not.
  bool IsCheckedValue(const CharacterFormattingScript& value) const override {
    return value == GetToggleScript();
  }
  // One script value is written per run, which is why no second step is needed to clear the
  // opposite script.
  std::unique_ptr<RunPropertyModifier<CharacterFormattingScript>> CreateRunModifier(
      ICommandUIState& state) override;
};

class ToggleFontSuperscriptCommand : public ToggleFontScriptCommandBase {
 public:
  using ToggleFontScriptCommandBase::ToggleFontScriptCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontSuperscriptCommand, ToggleFontSuperscript,
                      u"sqeRichTextCommandFontSuperscriptMenuCaption",
                      u"sqeRichTextCommandFontSuperscriptDescription", u"Format\\Superscript.png")

 protected:
  CharacterFormattingScript GetToggleScript() const override {
    return CharacterFormattingScript::Superscript;
  }
};

class ToggleFontSubscriptCommand : public ToggleFontScriptCommandBase {
 public:
  using ToggleFontScriptCommandBase::ToggleFontScriptCommandBase;
  QV_WP_COMMAND_CLASS(ToggleFontSubscriptCommand, ToggleFontSubscript,
                      u"sqeRichTextCommandFontSubscriptMenuCaption",
                      u"sqeRichTextCommandFontSubscriptDescription", u"Format\\Subscript.png")

 protected:
  CharacterFormattingScript GetToggleScript() const override {
    return CharacterFormattingScript::Subscript;
  }
};

// Value commands: the state carries the value; its Value shows the selection's (the empty
// name and size -1 for a mixed selection, a colour read back either way).
class ChangeFontNameCommand : public ChangeCharacterFormattingCommandBase<String> {
 public:
  using ChangeCharacterFormattingCommandBase::ChangeCharacterFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeFontNameCommand, ChangeFontName,
                      u"sqeRichTextCommandChangeFontNameMenuCaption",
                      u"sqeRichTextCommandChangeFontNameDescription",
                      u"Format\\ChangeFontStyle.png")
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // An empty name stands for runs with different fonts, not for a font with no name.
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  // Takes the name to apply from the state given at execution, so the command object itself holds
  // no font.
  std::unique_ptr<RunPropertyModifier<String>> CreateRunModifier(ICommandUIState& state) override;
};

// The font form's result: every property its value uses, over the selection (the caret's
// typing formatting for an empty one).
class ChangeFontPropertiesCommand : public ChangeCharacterPropertiesCommandBase {
 public:
  using ChangeCharacterPropertiesCommandBase::ChangeCharacterPropertiesCommandBase;
  // Borrows the caption and description of the command that shows the font form, and has None as
  // its id and no image.
  QV_WP_COMMAND_CLASS(ChangeFontPropertiesCommand, None,
                      u"sqeRichTextCommandShowFontFormMenuCaption",
                      u"sqeRichTextCommandShowFontFormDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // Overridden directly because there is no single T and so no typed factory to call: the state's
  // value may use several properties, and those it leaves unused stay as they are in the text.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  // The first selection item's properties, those that differ over it left unused.
  std::unique_ptr<MergedCharacterProperties> GetSelectionProperties();

 protected:
  // Needed here because this class does not pass through the typed base, which would otherwise
  // supply it.
  void ModifyCaretInputPosition(RunPropertyModifierBase& modifier) override;
};

// The size is a float, so a fractional size such as 10.5 can be given directly.
class ChangeFontSizeCommand : public ChangeCharacterFormattingCommandBase<float> {
 public:
  using ChangeCharacterFormattingCommandBase::ChangeCharacterFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeFontSizeCommand, ChangeFontSize,
                      u"sqeRichTextCommandChangeFontSizeMenuCaption",
                      u"sqeRichTextCommandChangeFontSizeDescription", u"Format\\FontSize.png")
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // With runs of 11 and 12 points the value shown is -1, which cannot be mistaken for a real size.
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  std::unique_ptr<RunPropertyModifier<float>> CreateRunModifier(ICommandUIState& state) override;
};

// Holds what text colour and highlight have in common, the state and its reading. It leaves
// CreateRunModifier pure, so it cannot be created itself; the subclass's modifier decides which of
// the two colours is meant.
class ChangeFontColorCommandBase : public ChangeCharacterFormattingCommandBase<AlphaColor> {
 public:
  using ChangeCharacterFormattingCommandBase::ChangeCharacterFormattingCommandBase;
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // No marker exists here for a mixed selection, unlike the name and the size: with a red run
  // followed by a blue one, red is shown.
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class ChangeFontColorCommand : public ChangeFontColorCommandBase {
 public:
  using ChangeFontColorCommandBase::ChangeFontColorCommandBase;
  QV_WP_COMMAND_CLASS(ChangeFontColorCommand, ChangeFontForeColor,
                      u"sqeRichTextCommandChangeFontColorMenuCaption",
                      u"sqeRichTextCommandChangeFontColorDescription", u"RichText\\FontColor.png")

 protected:
  // Changes the colour of the text and leaves the highlight behind it alone.
  std::unique_ptr<RunPropertyModifier<AlphaColor>> CreateRunModifier(
      ICommandUIState& state) override;
};

class ChangeFontBackColorCommand : public ChangeFontColorCommandBase {
 public:
  using ChangeFontColorCommandBase::ChangeFontColorCommandBase;
  // The id speaks of the back colour while the user reads the caption and description of
  // highlighting.
  QV_WP_COMMAND_CLASS(ChangeFontBackColorCommand, ChangeFontBackColor,
                      u"sqeRichTextCommandHighlightTextMenuCaption",
                      u"sqeRichTextCommandHighlightTextDescription", u"RichText\\Highlight.png")

 protected:
  std::unique_ptr<RunPropertyModifier<AlphaColor>> CreateRunModifier(
      ICommandUIState& state) override;
};

// The highlight command a mouse selection could run: it is never run by the mouse
// (IsChangeByMouse is false) and executing it changes nothing.
class ChangeFontBackColorByMouseCommand : public RichTextCommand {
 public:
  // Explicit, so that a control pointer is not converted silently into a command.
  explicit ChangeFontBackColorByMouseCommand(IRichTextControl* control);
  // No id, texts or image: nothing here gives the command an appearance in a menu.
  QV_WP_COMMAND_CLASS(ChangeFontBackColorByMouseCommand, None, u"", u"", {})
  static bool IsChangeByMouse() { return false; }
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The empty body holds even for a caller that does not ask IsChangeByMouse first.
  void ForceExecute(ICommandUIState&) override {}

 private:
  // Owned by this command, which is not a highlight command itself. Executing this class does not
  // reach it, because ForceExecute above is empty.
  std::unique_ptr<ChangeFontBackColorCommand> internalCommand_;
};

// Font size steps: Grow and Shrink through the predefined sizes, Increment by one point,
// Decrement by half a point.
class FontSizeStepCommandBase : public ChangeCharacterFormattingCommandBase<int32_t> {
 public:
  using ChangeCharacterFormattingCommandBase::ChangeCharacterFormattingCommandBase;
  // The sizes Grow and Shrink step through.
  static const PredefinedFontSizeCollection& PredefinedFontSizes();
};

// The Grow step: how far the size moves depends on the neighbouring entry in the predefined sizes,
// not on a fixed amount.
class IncreaseFontSizeCommand : public FontSizeStepCommandBase {
 public:
  using FontSizeStepCommandBase::FontSizeStepCommandBase;
  QV_WP_COMMAND_CLASS(IncreaseFontSizeCommand, IncreaseFontSize,
                      u"sqeRichTextCommandIncreaseFontSizeMenuCaption",
                      u"sqeRichTextCommandIncreaseFontSizeDescription",
                      u"Format\\FontSizeIncrease.png")

 protected:
  std::unique_ptr<RunPropertyModifier<int32_t>> CreateRunModifier(ICommandUIState&) override;
};

// The Shrink step, the counterpart over the same collection, so a change to that collection
// affects both commands.
class DecreaseFontSizeCommand : public FontSizeStepCommandBase {
 public:
  using FontSizeStepCommandBase::FontSizeStepCommandBase;
  QV_WP_COMMAND_CLASS(DecreaseFontSizeCommand, DecreaseFontSize,
                      u"sqeRichTextCommandDecreaseFontSizeMenuCaption",
                      u"sqeRichTextCommandDecreaseFontSizeDescription",
                      u"Format\\FontSizeDecrease.png")

 protected:
  std::unique_ptr<RunPropertyModifier<int32_t>> CreateRunModifier(ICommandUIState&) override;
};

// Goes from 11 to 12 points, whatever the predefined sizes hold.
class IncrementFontSizeCommand : public FontSizeStepCommandBase {
 public:
  using FontSizeStepCommandBase::FontSizeStepCommandBase;
  QV_WP_COMMAND_CLASS(IncrementFontSizeCommand, IncrementFontSize,
                      u"sqeRichTextCommandIncrementFontSizeMenuCaption",
                      u"sqeRichTextCommandIncrementFontSizeDescription", {})

 protected:
  std::unique_ptr<RunPropertyModifier<int32_t>> CreateRunModifier(ICommandUIState&) override;
};

// Not the exact reverse of Increment: 11 points become 12 and then 11.5, so two decrements are
// needed to come back to 11.
class DecrementFontSizeCommand : public FontSizeStepCommandBase {
 public:
  using FontSizeStepCommandBase::FontSizeStepCommandBase;
  QV_WP_COMMAND_CLASS(DecrementFontSizeCommand, DecrementFontSize,
                      u"sqeRichTextCommandDecrementFontSizeMenuCaption",
                      u"sqeRichTextCommandDecrementFontSizeDescription", {})

 protected:
  std::unique_ptr<RunPropertyModifier<int32_t>> CreateRunModifier(ICommandUIState&) override;
};

// Case changes: only text; the caret's typing formatting stays.
class ChangeCaseCommandBase : public ChangeCharacterPropertiesCommandBase {
 public:
  using ChangeCharacterPropertiesCommandBase::ChangeCharacterPropertiesCommandBase;
  // Overridden apart from the typed version because a case change has no property value to read
  // from or show in the state.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;

 protected:
  // Shares its name with the typed factory but does not override it: the classes are on separate
  // branches. Owned by the caller.
  virtual std::unique_ptr<RunPropertyModifierBase> CreateRunModifier(ICommandUIState& state) = 0;
  // Empty on purpose: a caret outside a word has no text whose case could change, and the next
  // typed text is not affected.
  void ModifyCaretInputPosition(RunPropertyModifierBase&) override {}
};

class MakeTextUpperCaseCommand : public ChangeCaseCommandBase {
 public:
  using ChangeCaseCommandBase::ChangeCaseCommandBase;
  QV_WP_COMMAND_CLASS(MakeTextUpperCaseCommand, MakeTextUpperCase,
                      u"sqeRichTextCommandMakeTextUpperCaseMenuCaption",
                      u"sqeRichTextCommandMakeTextUpperCaseDescription", {})

 protected:
  std::unique_ptr<RunPropertyModifierBase> CreateRunModifier(ICommandUIState&) override;
};

class MakeTextLowerCaseCommand : public ChangeCaseCommandBase {
 public:
  using ChangeCaseCommandBase::ChangeCaseCommandBase;
  QV_WP_COMMAND_CLASS(MakeTextLowerCaseCommand, MakeTextLowerCase,
                      u"sqeRichTextCommandMakeTextLowerCaseMenuCaption",
                      u"sqeRichTextCommandMakeTextLowerCaseDescription", {})

 protected:
  std::unique_ptr<RunPropertyModifierBase> CreateRunModifier(ICommandUIState&) override;
};

// Despite the name it is not one of the checkable toggles above: it comes from the case base, so
// it has no checked value and no on or off state.
class ToggleTextCaseCommand : public ChangeCaseCommandBase {
 public:
  using ChangeCaseCommandBase::ChangeCaseCommandBase;
  QV_WP_COMMAND_CLASS(ToggleTextCaseCommand, ToggleTextCase,
                      u"sqeRichTextCommandToggleTextCaseMenuCaption",
                      u"sqeRichTextCommandToggleTextCaseDescription", {})

 protected:
  std::unique_ptr<RunPropertyModifierBase> CreateRunModifier(ICommandUIState&) override;
};

// The drop-down holding the three case commands: executing it does nothing.
class ChangeTextCasePlaceholderCommand : public ChangeCaseCommandBase {
 public:
  using ChangeCaseCommandBase::ChangeCaseCommandBase;
  // Has an id, a caption and a description of its own so that the menu entry can be shown and
  // updated like a real command.
  QV_WP_COMMAND_CLASS(ChangeTextCasePlaceholderCommand, ChangeTextCasePlaceholder,
                      u"sqeRichTextCommandChangeTextCaseMenuCaption",
                      u"sqeRichTextCommandChangeTextCaseDescription", {})
  void ForceExecute(ICommandUIState&) override {}

 protected:
  // Present because the base declares it pure. Execution never asks for it, since ForceExecute is
  // empty; a direct call of ModifyRange would have no modifier to work with.
  std::unique_ptr<RunPropertyModifierBase> CreateRunModifier(ICommandUIState&) override {
    return nullptr;
  }
};

// The character formatting commands of the table's formatting batch, and the case commands
// of its last batch.
void RegisterCharacterFormattingCommands(CommandTable& table);
// Kept apart from the function above because the two groups enter the table in different batches.
// Declaring a command class does not put it in the table; a registration function has to name it,
// as RegisterClipboardCommands does with RegisterCommand.
void RegisterChangeCaseCommands(CommandTable& table);

}  // namespace qv::wp
