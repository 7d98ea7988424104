// The bases every editing command shares: the UI state a command fills in, the command
// root with its run protocol, the control commands with their class-level id, captions and
// image, and the rich-text command with the restriction rules (capabilities, read-only mode,
// document protection) and its context accessors.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/command_id.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

enum class DocumentLayoutDetailsLevel : int32_t;
class CaretPosition;
class CustomPieceTable;
class DocumentModel;
class InnerRichTextControl;
class IRichTextControl;
class PieceTable;
class RichTextControlOptionsBase;
class RichTextView;
class SelectedCellsCollection;
class Table;

enum class CommandSourceType : uint8_t { Unknown, Menu, Keyboard, Mouse };

// The look of a command's user-interface element. Shared: whoever asks holds a reference.
class ICommandUIState {
 public:
  virtual ~ICommandUIState() = default;
  virtual bool Enabled() const = 0;
  virtual bool Visible() const = 0;
  virtual bool Checked() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual void SetVisible(bool value) = 0;
  virtual void SetChecked(bool value) = 0;
};

class DefaultCommandUIState : public ICommandUIState {
 public:
  bool Enabled() const override { return enabled_; }
  bool Visible() const override { return visible_; }
  bool Checked() const override { return checked_; }
  void SetEnabled(bool value) override { enabled_ = value; }
  void SetVisible(bool value) override { visible_ = value; }
  void SetChecked(bool value) override { checked_ = value; }

 private:
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
};

// The root of the commands. A command lives for one UI-state query or one run; its creator
// owns and frees it.
class Command {
 public:
  Command() = default;
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  virtual ~Command() = default;

  virtual CommandSourceType GetCommandSourceType() const { return commandSourceType_; }
  virtual void SetCommandSourceType(CommandSourceType value) { commandSourceType_ = value; }
  bool HideDisabled() const { return hideDisabled_; }
  void SetHideDisabled(bool value) { hideDisabled_ = value; }
  virtual bool ShowsModalDialog() const { return false; }

  virtual void UpdateUIStateCore(ICommandUIState& state) = 0;
  // Runs the command when a fresh state is both enabled and visible; nothing otherwise.
  virtual void Execute();
  // Exactly when a fresh state is enabled and visible.
  virtual bool CanExecute();
  virtual std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState();
  // Runs with the caller's state, without testing it.
  virtual void ForceExecute(ICommandUIState& state) = 0;
  // UpdateUIStateCore; a disabled command is hidden while HideDisabled is set.
  virtual void UpdateUIState(ICommandUIState& state);
  virtual bool NeedUseObjectLocalization() const { return false; }
  // The instance's texts: the class's unless a command shows instance data.
  virtual core::String GetObjectDescription() const { return ClassDescription(); }
  virtual core::String GetObjectMenuCaption() const { return ClassMenuCaption(); }

  // The class-level id, texts and image, as the instance's class answers them.
  virtual RichTextCommandId CommandId() const = 0;
  virtual core::String ClassMenuCaption() const = 0;
  virtual core::String ClassDescription() const = 0;
  virtual core::String ClassImageName() const = 0;

 private:
  CommandSourceType commandSourceType_ = CommandSourceType::Unknown;
  bool hideDisabled_ = false;
};

// The text of a command resource string; an empty name is the empty text.
core::String CommandText(core::StringView resourceName);

// A concrete command class answers its id, texts and image at class level (static) and
// through its instances. Captions and descriptions are resource names.
#define QV_WP_COMMAND_CLASS(ClassName, IdValue, CaptionName, DescriptionName, Image) \
  static RichTextCommandId Id() {                                                    \
    return RichTextCommandId::IdValue;                                               \
  }                                                                                  \
  static core::String GetMenuCaption() {                                             \
    return ::qv::wp::CommandText(CaptionName);                                       \
  }                                                                                  \
  static core::String GetDescription() {                                             \
    return ::qv::wp::CommandText(DescriptionName);                                   \
  }                                                                                  \
  static core::String GetImageName() {                                               \
    return Image;                                                                    \
  }                                                                                  \
  RichTextCommandId CommandId() const override {                                     \
    return ClassName::Id();                                                          \
  }                                                                                  \
  core::String ClassMenuCaption() const override {                                   \
    return ClassName::GetMenuCaption();                                              \
  }                                                                                  \
  core::String ClassDescription() const override {                                   \
    return ClassName::GetDescription();                                              \
  }                                                                                  \
  core::String ClassImageName() const override {                                     \
    return ClassName::GetImageName();                                                \
  }

// A command working for one control, which it keeps for its whole life.
class ControlCommand : public Command {
 public:
  explicit ControlCommand(IRichTextControl* control) : richTextControl_(control) {}
  IRichTextControl* RichTextControl() const { return richTextControl_; }

  static RichTextCommandId Id() { return RichTextCommandId::None; }
  static core::String GetImageName() { return {}; }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassImageName() const override { return GetImageName(); }

 private:
  IRichTextControl* richTextControl_;
};

// The base of every editing command: the context and the restriction rules.
class RichTextCommand : public ControlCommand {
 public:
  using ControlCommand::ControlCommand;

  // Enabled: editable and the capability allowed; Visible: the capability not hidden. Both
  // are overwritten.
  virtual void ApplyCapabilityRestriction(ICommandUIState& state, DocumentCapability capability);
  virtual void ApplyCapabilityRestriction(ICommandUIState& state, DocumentCapability capability,
                                          bool additionalCondition);
  virtual void ApplyReadOnlyRestriction(ICommandUIState& state);
  virtual void ApplyProtectionToSelection(ICommandUIState& state);
  virtual void ApplyProtectionToSections(ICommandUIState& state);
  virtual bool CanEditSelection();
  virtual bool IsEditable();
  // Like the capability restriction without the editability test: for commands that work
  // on read-only documents.
  void ApplyAvailabilityRestriction(ICommandUIState& state, DocumentCapability capability,
                                    bool condition);
  // Under protection, the whole paragraphs of every selection item must be editable.
  void ApplyProtectionToParagraphs(ICommandUIState& state);
  void ApplyProtectionToTable(ICommandUIState& state, Table* table);
  bool CanEditTable(Table* table);

  wp::InnerRichTextControl* InnerControl() const;
  wp::DocumentModel* DocumentModel() const;
  wp::PieceTable* ActivePieceTable() const;
  RichTextView* ActiveView() const;
  RichTextViewType ActiveViewType() const;
  RichTextControlOptionsBase* Options() const;
};

// Most commands: ForceExecute runs ExecuteCore, which opens what the change needs.
class RichTextMenuItemSimpleCommand : public RichTextCommand {
 public:
  using RichTextCommand::RichTextCommand;
  void ForceExecute(ICommandUIState& state) override;
  virtual void ExecuteCore() = 0;
  // Inserted content is made visible: the command came from the user and hidden text is
  // not shown.
  bool ForceVisible() const;
  // A new collection of the selected cells (the caller owns it); null when the selection
  // has several items and one of them starts or ends outside a table.
  std::unique_ptr<SelectedCellsCollection> GetSelectedCells() const;
};

// A command that reads and moves the active view's caret position.
class RichTextCaretBasedCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  wp::CaretPosition* CaretPosition() const;
  // A negative index is ignored.
  virtual void ApplyPreferredPageIndex(int32_t pageIndex);
  virtual bool UpdateCaretPosition(DocumentLayoutDetailsLevel detailsLevel);
};

}  // namespace qv::wp
