// The paragraph formatting commands over the selected paragraphs: the alignment toggles,
// the line spacing presets, the ruler's indent commands, the base of the paragraph style
// commands and the quick styles gallery.
#pragma once

#include <memory>

#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::wp {

// Defines a small family of templates in which the base owns the path from selection to story and
// a concrete command adds little more than a modifier. The toggle layer on top adds the check
// mark, and the alignment and line spacing commands are stamped out from it by macros. Form and
// ruler commands use the base directly, taking their value from the UI state or from the
// constructor. Style commands stand apart: they replace the range calculation too and work by
// paragraph index.
class CommandTable;
class Paragraph;

// Every paragraph the range touches changes, an empty range the one holding it; one undo
// step per run.
template <typename T>
class ChangeParagraphFormattingCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  // Override this where another capability option governs the command, as the tabs command does.
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;

 protected:
  // The one thing a concrete command must supply. ModifyRange calls it to change paragraphs, but
  // the toggle base also calls it once for each item it examines, just to read values, so an
  // implementation must have no side effects and must cope with a default state.
  virtual std::unique_ptr<ParagraphPropertyModifier<T>> CreateParagraphModifier(
      ICommandUIState& state) = 0;
};

// Checked when every paragraph of every selection item has the checked value.
template <typename T>
class ToggleChangeParagraphFormattingCommandBase : public ChangeParagraphFormattingCommandBase<T> {
 public:
  using ChangeParagraphFormattingCommandBase<T>::ChangeParagraphFormattingCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Reads the selection without needing a state, and leaves the story as it is.
  bool IsSelectionChecked();

 protected:
  // Receives the first paragraph's value of an item, after the item's other paragraphs were found
  // equal to it.
  virtual bool IsCheckedValue(const T& value) const = 0;
};

// Alignment() does double duty: it is the value applied while unchecked and the value that makes
// the command checked. UncheckedAlignment() must therefore differ from it, or running a checked
// command would change nothing.
class ToggleParagraphAlignmentCommandBase
    : public ToggleChangeParagraphFormattingCommandBase<RichTextParagraphAlignment> {
 public:
  using ToggleChangeParagraphFormattingCommandBase::ToggleChangeParagraphFormattingCommandBase;

 protected:
  virtual RichTextParagraphAlignment Alignment() const = 0;
  // Executed while checked: Justify for Left, Left for the others.
  virtual RichTextParagraphAlignment UncheckedAlignment() const {
    // This default would not do for the Left command, which would replace Left with Left. The
    // macro below overrides it in the classes it makes, so it matters to a class derived by hand.
    return RichTextParagraphAlignment::Left;
  }
  bool IsCheckedValue(const RichTextParagraphAlignment& value) const override {
    return value == Alignment();
  }
  std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphAlignment>> CreateParagraphModifier(
      ICommandUIState& state) override;
};

// Name is pasted into the command id and turned into text for the resource keys; Value and
// Unchecked are enumerator names. With Center as Name, the id is ToggleParagraphAlignmentCenter
// and the caption key is sqeRichTextCommandParagraphAlignmentCenterMenuCaption, the neighbouring
// literals joining into one UTF-16 string. Renaming an argument thus also changes which id and
// which resource the command uses.
#define QV_WP_ALIGNMENT_COMMAND(ClassName, Name, Value, Image, Unchecked)                   \
  class ClassName : public ToggleParagraphAlignmentCommandBase {                            \
   public:                                                                                  \
    using ToggleParagraphAlignmentCommandBase::ToggleParagraphAlignmentCommandBase;         \
    QV_WP_COMMAND_CLASS(ClassName, ToggleParagraphAlignment##Name,                          \
                        u"sqeRichTextCommandParagraphAlignment" #Name "MenuCaption",        \
                        u"sqeRichTextCommandParagraphAlignment" #Name "Description", Image) \
                                                                                            \
   protected:                                                                               \
    RichTextParagraphAlignment Alignment() const override {                                 \
      return RichTextParagraphAlignment::Value;                                             \
    }                                                                                       \
    RichTextParagraphAlignment UncheckedAlignment() const override {                        \
      return RichTextParagraphAlignment::Unchecked;                                         \
    }                                                                                       \
  };
// Left and Justify lead to each other when run while checked, so repeating either one alternates
// between the two. Center and Right fall back to Left.
QV_WP_ALIGNMENT_COMMAND(ToggleParagraphAlignmentLeftCommand, Left, Left, u"Format\\AlignLeft.png",
                        Justify)
QV_WP_ALIGNMENT_COMMAND(ToggleParagraphAlignmentCenterCommand, Center, Center,
                        u"Format\\AlignCenter.png", Left)
QV_WP_ALIGNMENT_COMMAND(ToggleParagraphAlignmentRightCommand, Right, Right,
                        u"Format\\AlignRight.png", Left)
QV_WP_ALIGNMENT_COMMAND(ToggleParagraphAlignmentJustifyCommand, Justify, Justify,
                        u"Format\\AlignJustify.png", Left)
#undef QV_WP_ALIGNMENT_COMMAND

// A preset always applies its own line spacing kind; the amount stays.
class SetParagraphSpacingCommandBase
    : public ToggleChangeParagraphFormattingCommandBase<RichTextParagraphLineSpacing> {
 public:
  using ToggleChangeParagraphFormattingCommandBase::ToggleChangeParagraphFormattingCommandBase;

 protected:
  // Used both to build the modifier and to test for the check mark, so the mark cannot disagree
  // with what the command applies.
  virtual RichTextParagraphLineSpacing Spacing() const = 0;
  // Only the kind of spacing is compared, so an amount stored with the paragraph has no influence
  // on the mark.
  bool IsCheckedValue(const RichTextParagraphLineSpacing& value) const override {
    return value == Spacing();
  }
  // The state is not consulted, unlike in the alignment commands: running a checked preset applies
  // the same kind again and does not switch it off.
  std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphLineSpacing>> CreateParagraphModifier(
      ICommandUIState& state) override;
};

// Name builds the id and the resource keys, and Value picks the enumerator. For Double, the id is
// SetDoubleParagraphSpacing and the caption key is
// sqeRichTextCommandSetDoubleParagraphSpacingMenuCaption. The empty braces mean that no image is
// named.
#define QV_WP_SPACING_COMMAND(ClassName, Name, Value)                                     \
  class ClassName : public SetParagraphSpacingCommandBase {                               \
   public:                                                                                \
    using SetParagraphSpacingCommandBase::SetParagraphSpacingCommandBase;                 \
    QV_WP_COMMAND_CLASS(ClassName, Set##Name##ParagraphSpacing,                           \
                        u"sqeRichTextCommandSet" #Name "ParagraphSpacingMenuCaption",     \
                        u"sqeRichTextCommandSet" #Name "ParagraphSpacingDescription", {}) \
                                                                                          \
   protected:                                                                             \
    RichTextParagraphLineSpacing Spacing() const override {                               \
      return RichTextParagraphLineSpacing::Value;                                         \
    }                                                                                     \
  };
QV_WP_SPACING_COMMAND(SetSingleParagraphSpacingCommand, Single, Single)
QV_WP_SPACING_COMMAND(SetSesquialteralParagraphSpacingCommand, Sesquialteral, Sesquialteral)
QV_WP_SPACING_COMMAND(SetDoubleParagraphSpacingCommand, Double, Double)
#undef QV_WP_SPACING_COMMAND

// The paragraph form's result: every property its value uses, over the selected paragraphs.
class ChangeParagraphPropertiesCommand
    : public ChangeParagraphFormattingCommandBase<std::unique_ptr<MergedParagraphProperties>> {
 public:
  using ChangeParagraphFormattingCommandBase::ChangeParagraphFormattingCommandBase;
  // The captions are those of ShowParagraphForm and the id is None, so this command cannot be told
  // apart by an id of its own.
  QV_WP_COMMAND_CLASS(ChangeParagraphPropertiesCommand, None,
                      u"sqeRichTextCommandShowParagraphFormMenuCaption",
                      u"sqeRichTextCommandShowParagraphFormDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // Nothing without a value.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  // The properties the selected paragraphs share, those that differ left unused.
  std::unique_ptr<MergedParagraphProperties> GetSelectionProperties();

 protected:
  // Precondition: the state holds a non-null value. ModifyRange makes sure of it, so call this
  // through ModifyRange and not directly.
  std::unique_ptr<ParagraphPropertyModifier<std::unique_ptr<MergedParagraphProperties>>>
  CreateParagraphModifier(ICommandUIState& state) override;
};

// The tabs form's result: the stops and the document's default tab width.
class ParagraphTabsUIState : public DefaultObjectValueBasedCommandUIState<TabFormattingInfo> {
 public:
  // Zero means that no width was given, and the document's own width then applies.
  // CreateDefaultCommandUIState fills in the current one.
  int32_t DefaultTabWidth = 0;
};

// The selected paragraphs' stops become the state's (their style's others marked deleted).
class ChangeParagraphTabsCommand
    : public ChangeParagraphFormattingCommandBase<std::unique_ptr<TabFormattingInfo>> {
 public:
  using ChangeParagraphFormattingCommandBase::ChangeParagraphFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeParagraphTabsCommand, None,
                      u"sqeRichTextCommandShowTabsFormMenuCaption",
                      u"sqeRichTextCommandShowTabsFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Returns a ParagraphTabsUIState and not the plain value state, since the width travels beside
  // the stops. Both are taken from the present document, the stops from the first selection item.
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // Nothing without a list of stops.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  // The stops every selected paragraph has; an empty list when they differ.
  std::unique_ptr<TabFormattingInfo> GetSelectionTabs();

 protected:
  // Needs a state with a list of stops, which ModifyRange checks beforehand. The width is looked
  // up separately, so a plain value state works too.
  std::unique_ptr<ParagraphPropertyModifier<std::unique_ptr<TabFormattingInfo>>>
  CreateParagraphModifier(ICommandUIState& state) override;
};

// The ruler's indents: the dragged value for every selected paragraph.
class ChangeParagraphIndentValueCommandBase : public ChangeParagraphFormattingCommandBase<int32_t> {
 public:
  // The indent is fixed when the command is made and does not come from the UI state, so a new
  // value needs a new command object. The derived classes inherit this constructor and cannot be
  // made from a control alone.
  ChangeParagraphIndentValueCommandBase(IRichTextControl* control, int32_t newIndent)
      : ChangeParagraphFormattingCommandBase(control), newIndent_(newIndent) {}
  int32_t NewIndent() const { return newIndent_; }

 private:
  int32_t newIndent_;
};

// The three indent commands differ in the modifier they build. This one also passes its modifier
// an upper limit, which the left and right ones do not.
class ChangeParagraphFirstLineIndentCommand : public ChangeParagraphIndentValueCommandBase {
 public:
  using ChangeParagraphIndentValueCommandBase::ChangeParagraphIndentValueCommandBase;
  QV_WP_COMMAND_CLASS(ChangeParagraphFirstLineIndentCommand, None,
                      u"sqeRichTextCommandChangeParagraphFirstLineIndentMenuCaption",
                      u"sqeRichTextCommandChangeParagraphFirstLineIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifier<int32_t>> CreateParagraphModifier(
      ICommandUIState&) override;
};

// Changes the left indent through its own modifier; the first line indent has a separate command
// and is not passed along.
class ChangeParagraphLeftIndentCommand : public ChangeParagraphIndentValueCommandBase {
 public:
  using ChangeParagraphIndentValueCommandBase::ChangeParagraphIndentValueCommandBase;
  QV_WP_COMMAND_CLASS(ChangeParagraphLeftIndentCommand, None,
                      u"sqeRichTextCommandChangeParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandChangeParagraphLeftIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifier<int32_t>> CreateParagraphModifier(
      ICommandUIState&) override;
};

// Mirrors the left indent command for the other side, with the same stored value and no use of the
// state.
class ChangeParagraphRightIndentCommand : public ChangeParagraphIndentValueCommandBase {
 public:
  using ChangeParagraphIndentValueCommandBase::ChangeParagraphIndentValueCommandBase;
  QV_WP_COMMAND_CLASS(ChangeParagraphRightIndentCommand, None,
                      u"sqeRichTextCommandChangeParagraphRightIndentMenuCaption",
                      u"sqeRichTextCommandChangeParagraphRightIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifier<int32_t>> CreateParagraphModifier(
      ICommandUIState&) override;
};

// A style over whole paragraphs: a selection ending at a paragraph's start leaves that
// paragraph out. The paragraph's own properties are cleared.
class ChangeParagraphStyleCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  // Governed by the capability option for paragraph styles, so styles can be restricted while
  // direct paragraph formatting stays allowed, or the other way round.
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelPosition CalculateStartPosition(const SelectionItem& item,
                                               bool allowExpanding) override;
  // The paragraph index in the result is exclusive, one past the last paragraph to change, except
  // for a caret at a paragraph's start, where it equals the start index. ModifyRange depends on
  // this meaning, so the two must be changed together.
  DocumentModelPosition CalculateEndPosition(const SelectionItem& item,
                                             bool allowExpanding) override;
  // Works from the paragraph indices alone and ignores the log positions and the state.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  // Called once for each paragraph in the range. An override that skips the base version has to
  // clear the paragraph's own properties itself if the style is to show fully.
  virtual void ApplyParagraphStyle(Paragraph& paragraph);
  // Asked separately for each paragraph, so a command may give different paragraphs of one
  // selection different styles.
  virtual int32_t GetParagraphStyleIndex(const Paragraph& paragraph) const = 0;
};

// The styles gallery belongs to the platform: nothing to do here.
class QuickStylesGalleryCommand : public RichTextCommand {
 public:
  using RichTextCommand::RichTextCommand;
  // The id is None and the description is empty; the class carries a caption and an image.
  QV_WP_COMMAND_CLASS(QuickStylesGalleryCommand, None,
                      u"sqeRichTextCommandQuickStylesGalleryCaption", u"",
                      u"Format\\ChangeFontStyle.png")
  void UpdateUIStateCore(ICommandUIState&) override {}
  // Both overrides are empty on purpose of the class: the state passed in stays as the caller set
  // it, and running the command changes no document.
  void ForceExecute(ICommandUIState&) override {}
};

// The alignment and spacing commands of the table's formatting batch.
void RegisterParagraphFormattingCommands(CommandTable& table);

}  // namespace qv::wp
