// Commands that change no text: the undo history, formatting marks, Increase and Decrease
// Indent's choice between list and paragraph indents, rulers, zoom, the active view and the
// page colour.
#pragma once

#include <memory>
#include <optional>

#include "wordprocessor/commands/command.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class CommandTable;
class DocumentHistory;
class RulerOptions;

class HistoryCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // One model update: the step, then the caret kept visible.
  void ExecuteCore() override;
  virtual bool IsHistoryOperationAvailable(const DocumentHistory& history) const = 0;
  virtual void PerformHistoryOperation(DocumentHistory& history) = 0;

 protected:
  virtual DocumentCapability UndoCapability() const;
};

class UndoCommand : public HistoryCommandBase {
 public:
  using HistoryCommandBase::HistoryCommandBase;
  QV_WP_COMMAND_CLASS(UndoCommand, Undo, u"sqeRichTextCommandUndoMenuCaption",
                      u"sqeRichTextCommandUndoDescription", u"History\\Undo.png")
  bool IsHistoryOperationAvailable(const DocumentHistory& history) const override;
  void PerformHistoryOperation(DocumentHistory& history) override;
};

class RedoCommand : public HistoryCommandBase {
 public:
  using HistoryCommandBase::HistoryCommandBase;
  QV_WP_COMMAND_CLASS(RedoCommand, Redo, u"sqeRichTextCommandRedoMenuCaption",
                      u"sqeRichTextCommandRedoDescription", u"History\\Redo.png")
  bool IsHistoryOperationAvailable(const DocumentHistory& history) const override;
  void PerformHistoryOperation(DocumentHistory& history) override;
};

// The control's capabilities, which are the document model's.
class ClearUndoCommand : public HistoryCommandBase {
 public:
  using HistoryCommandBase::HistoryCommandBase;
  QV_WP_COMMAND_CLASS(ClearUndoCommand, ClearUndo, u"sqeRichTextCommandClearUndoMenuCaption",
                      u"sqeRichTextCommandClearUndoDescription", {})
  bool IsHistoryOperationAvailable(const DocumentHistory&) const override { return true; }
  void PerformHistoryOperation(DocumentHistory& history) override;
};

// Show/Hide ¶: hidden text shown or not; a selection end in text that becomes hidden moves
// to the visible text before it.
class ToggleShowWhitespaceCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  // Its texts are its own, not resources.
  static RichTextCommandId Id() { return RichTextCommandId::ToggleShowWhitespace; }
  static core::String GetMenuCaption() { return u"Show/Hide \u00B6"; }
  static core::String GetDescription() {
    return u"Show paragraph marks and other hidden formatting symbols.";
  }
  static core::String GetImageName() { return u"Format\\ShowHidden.png"; }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  core::String ClassImageName() const override { return GetImageName(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  virtual void ValidateSelectionVisibility();
};

// Increase and Decrease Indent: list paragraphs change their list's indent or level, other
// selections the paragraphs' left indent.
class ChangeIndentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ChangeIndentCommand, None, u"sqeRichTextCommandChangeIndentMenuCaption",
                      u"sqeRichTextCommandChangeIndentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  int32_t StartParagraphIndex() const;
  // The paragraph of the last selected character (the start paragraph's for a caret).
  int32_t EndParagraphIndex() const;
  virtual bool AllSelectedParagraphsInList() const;
  // No paragraph before the start one is in its list: one pass over the list indexes.
  virtual bool IsStartParagraphFirstInList() const;
  virtual bool SelectionBeginFirstRowStartPos() const;
  virtual void ChangeListIndent();
  virtual void ShiftWholeListIndent() {}
  virtual void ChangeListItemsLevel() {}
  virtual void ChangeParagraphsLeftIndent() {}
};

class IncrementIndentCommand : public ChangeIndentCommand {
 public:
  using ChangeIndentCommand::ChangeIndentCommand;
  QV_WP_COMMAND_CLASS(IncrementIndentCommand, IncreaseIndent,
                      u"sqeRichTextCommandIncrementIndentMenuCaption",
                      u"sqeRichTextCommandIncrementIndentDescription",
                      u"Format\\IndentIncrease.png")
  // The step commands run through Execute: their own states decide.
  void ShiftWholeListIndent() override;
  void ChangeListItemsLevel() override;
  void ChangeParagraphsLeftIndent() override;
};

class DecrementIndentCommand : public ChangeIndentCommand {
 public:
  using ChangeIndentCommand::ChangeIndentCommand;
  QV_WP_COMMAND_CLASS(DecrementIndentCommand, DecreaseIndent,
                      u"sqeRichTextCommandDecrementIndentMenuCaption",
                      u"sqeRichTextCommandDecrementIndentDescription",
                      u"Format\\IndentDecrease.png")
  // The step commands run through ForceExecute, without their own tests.
  void ShiftWholeListIndent() override;
  void ChangeListItemsLevel() override;
  void ChangeParagraphsLeftIndent() override;
};

// Increase and Decrease Indent as the Tab keys run them: the same choice of list steps, the
// paragraph's left indent moved by the paragraph indent commands.
class IncrementIndentByTheTabCommand : public IncrementIndentCommand {
 public:
  using IncrementIndentCommand::IncrementIndentCommand;
  void ChangeParagraphsLeftIndent() override;
  virtual std::unique_ptr<Command> CreateIncrementParagraphIndentCommand();
};

class DecrementIndentByTheTabCommand : public DecrementIndentCommand {
 public:
  using DecrementIndentCommand::DecrementIndentCommand;
  void ChangeParagraphsLeftIndent() override;
  virtual std::unique_ptr<Command> CreateDecrementParagraphIndentCommand();
};

class ToggleShowRulersCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Hidden when shown, else Auto.
  void ExecuteCore() override;
  virtual bool GetShowRulerByDefault() const = 0;
  bool IsRulerVisible(RichTextRulerVisibility visibility) const;
  virtual RulerOptions* GetRulerOptions() const = 0;
};

class ToggleShowHorizontalRulerCommand : public ToggleShowRulersCommandBase {
 public:
  using ToggleShowRulersCommandBase::ToggleShowRulersCommandBase;
  QV_WP_COMMAND_CLASS(ToggleShowHorizontalRulerCommand, ToggleShowHorizontalRuler,
                      u"sqeRichTextCommandToggleShowHorizontalRulerMenuCaption",
                      u"sqeRichTextCommandToggleShowHorizontalRulerDescription",
                      u"RichText\\RulerHorizontal.png")
  bool GetShowRulerByDefault() const override;
  RulerOptions* GetRulerOptions() const override;
};

class ToggleShowVerticalRulerCommand : public ToggleShowRulersCommandBase {
 public:
  using ToggleShowRulersCommandBase::ToggleShowRulersCommandBase;
  QV_WP_COMMAND_CLASS(ToggleShowVerticalRulerCommand, ToggleShowVerticalRuler,
                      u"sqeRichTextCommandToggleShowVerticalRulerMenuCaption",
                      u"sqeRichTextCommandToggleShowVerticalRulerDescription",
                      u"RichText\\RulerVertical.png")
  bool GetShowRulerByDefault() const override;
  RulerOptions* GetRulerOptions() const override;
};

class ZoomCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  std::optional<float> Delta;
  float ActualDelta() const { return Delta.value_or(0.1f); }
  float ZoomFactor() const;
  void SetZoomFactor(float value);
  // Available on read-only documents too, under the zooming capability.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  virtual float CalculateNewZoomFactor(float current) const = 0;

 protected:
  float MinZoomFactor() const;
  float MaxZoomFactor() const;
};

class ZoomInCommand : public ZoomCommandBase {
 public:
  using ZoomCommandBase::ZoomCommandBase;
  QV_WP_COMMAND_CLASS(ZoomInCommand, ZoomIn, u"sqeRichTextCommandZoomInMenuCaption",
                      u"sqeRichTextCommandZoomInDescription", u"Zoom\\ZoomIn.png")
  // The default maximum 5.0 counts as no limit.
  float CalculateNewZoomFactor(float current) const override;
};

class ZoomOutCommand : public ZoomCommandBase {
 public:
  using ZoomCommandBase::ZoomCommandBase;
  QV_WP_COMMAND_CLASS(ZoomOutCommand, ZoomOut, u"sqeRichTextCommandZoomOutMenuCaption",
                      u"sqeRichTextCommandZoomOutDescription", u"Zoom\\ZoomOut.png")
  float CalculateNewZoomFactor(float current) const override;
};

// The factor (or percentage) the state carries.
class ZoomCommand : public ZoomCommandBase {
 public:
  using ZoomCommandBase::ZoomCommandBase;
  QV_WP_COMMAND_CLASS(ZoomCommand, Zoom, u"sqeRichTextCommandZoomMenuCaption",
                      u"sqeRichTextCommandZoomDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  float CalculateNewZoomFactor(float) const override { return zoomFactor_; }

 private:
  float zoomFactor_ = 0;
};

class ZoomPercentCommand : public ZoomCommandBase {
 public:
  using ZoomCommandBase::ZoomCommandBase;
  QV_WP_COMMAND_CLASS(ZoomPercentCommand, ZoomPercent, u"sqeRichTextCommandZoomMenuCaption",
                      u"sqeRichTextCommandZoomDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  float CalculateNewZoomFactor(float) const override { return zoomPercent_ * 0.01f; }

 private:
  float zoomPercent_ = 0;
};

class SwitchActiveViewCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  virtual RichTextViewType ViewType() const = 0;
};

#define QV_WP_SWITCH_VIEW_COMMAND(ClassName, Type, Image)                             \
  class ClassName : public SwitchActiveViewCommand {                                  \
   public:                                                                            \
    using SwitchActiveViewCommand::SwitchActiveViewCommand;                           \
    QV_WP_COMMAND_CLASS(ClassName, SwitchTo##Type##View,                              \
                        u"sqeRichTextCommandSwitchTo" #Type "ViewMenuCaption",        \
                        u"sqeRichTextCommandSwitchTo" #Type "ViewDescription", Image) \
    RichTextViewType ViewType() const override { return RichTextViewType::Type; }     \
  };
QV_WP_SWITCH_VIEW_COMMAND(SwitchToSimpleViewCommand, Simple, u"RichText\\SimpleView.png")
QV_WP_SWITCH_VIEW_COMMAND(SwitchToDraftViewCommand, Draft, u"RichText\\DraftView.png")
QV_WP_SWITCH_VIEW_COMMAND(SwitchToPrintLayoutViewCommand, PrintLayout,
                          u"RichText\\PrintLayoutView.png")
#undef QV_WP_SWITCH_VIEW_COMMAND

// The page colour the state carries, one undo step; a state without one does nothing.
class ChangePageColorCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ChangePageColorCommand, ChangePageColor,
                      u"sqeRichTextCommandChangePageColorMenuCaption",
                      u"sqeRichTextCommandChangePageColorDescription",
                      u"Format\\FillBackground.png")
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  void ExecuteCore() override;
  AlphaColor Color = 0;
};

// The history, view and zoom commands of the table's batches.
void RegisterHistoryViewCommands(CommandTable& table);

}  // namespace qv::wp
