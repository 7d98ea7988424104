// The section commands of the page layout tab: orientation, paper size, line numbering
// presets and one, two or three columns, and the bases through which the page setup,
// columns and line numbering dialogs apply their results. Each changes the sections of the
// selection (the column counts only the section holding the selection's end) in one model
// update.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class ColumnsInfoUI;
class CommandTable;
class PageSetupInfo;
class Section;
template <typename T>
class SectionPropertyModifier;

// The line numbering value of the presets that turns the numbering off.
inline constexpr auto kSectionLineNumberingOff = static_cast<RichTextLineNumberingRestart>(255);

template <typename T>
class ChangeSectionFormattingCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  // The Sections capability, then the protection of the selection's sections.
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  virtual void ApplySectionModifier(int32_t start, int32_t end,
                                    SectionPropertyModifier<T>& modifier);
  virtual std::unique_ptr<SectionPropertyModifier<T>> CreateSectionModifier(
      ICommandUIState& state) = 0;
};

// Checked (in the main story only) when every selection item's sections share the value
// and it is the command's.
template <typename T>
class ToggleChangeSectionFormattingCommandBase : public ChangeSectionFormattingCommandBase<T> {
 public:
  using ChangeSectionFormattingCommandBase<T>::ChangeSectionFormattingCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
  virtual bool IsSelectionChecked();
  virtual bool IsCheckedValue(const T& value) const = 0;
};

class SetPortraitPageOrientationCommand : public ToggleChangeSectionFormattingCommandBase<bool> {
 public:
  using ToggleChangeSectionFormattingCommandBase::ToggleChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(SetPortraitPageOrientationCommand, SetPortraitPageOrientation,
                      u"sqeRichTextCommandSetPortraitPageOrientationMenuCaption",
                      u"sqeRichTextCommandSetPortraitPageOrientationDescription",
                      u"Pages\\PageOrientationPortrait.png")
  std::unique_ptr<SectionPropertyModifier<bool>> CreateSectionModifier(ICommandUIState&) override;
  bool IsCheckedValue(const bool& landscape) const override { return !landscape; }
};

class SetLandscapePageOrientationCommand : public ToggleChangeSectionFormattingCommandBase<bool> {
 public:
  using ToggleChangeSectionFormattingCommandBase::ToggleChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(SetLandscapePageOrientationCommand, SetLandscapePageOrientation,
                      u"sqeRichTextCommandSetLandscapePageOrientationMenuCaption",
                      u"sqeRichTextCommandSetLandscapePageOrientationDescription",
                      u"Pages\\PageOrientationLandscape.png")
  std::unique_ptr<SectionPropertyModifier<bool>> CreateSectionModifier(ICommandUIState&) override;
  bool IsCheckedValue(const bool& landscape) const override { return landscape; }
};

// Serves for its state and its paper kind lists; paper sizes are applied through the page
// setup dialog, so running it raises "Not implemented".
class ChangeSectionPaperKindCommand
    : public ToggleChangeSectionFormattingCommandBase<RichTextPaperKind> {
 public:
  using ToggleChangeSectionFormattingCommandBase::ToggleChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeSectionPaperKindCommand, ChangeSectionPaperKind,
                      u"sqeRichTextCommandChangeSectionPagePaperKindMenuCaption",
                      u"sqeRichTextCommandChangeSectionPagePaperKindDescription", {})
  RichTextPaperKind PaperKind = RichTextPaperKind::Letter;
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void ForceExecute(ICommandUIState& state) override;
  std::unique_ptr<SectionPropertyModifier<RichTextPaperKind>> CreateSectionModifier(
      ICommandUIState&) override;
  bool IsCheckedValue(const RichTextPaperKind& value) const override { return value == PaperKind; }
  // Letter, Legal, Folio, A4, B5, Executive, A5, A6.
  static const std::vector<RichTextPaperKind>& DefaultPaperKindList();
  // Every kind but Custom and the two reserved ones, in order.
  static const std::vector<RichTextPaperKind>& FullPaperKindList();
};

// Each preset sets the restart kind and a step of 1, or turns the numbering off.
class SetPredefinedSectionLineNumberingCommand
    : public ToggleChangeSectionFormattingCommandBase<RichTextLineNumberingRestart> {
 public:
  using ToggleChangeSectionFormattingCommandBase::ToggleChangeSectionFormattingCommandBase;
  virtual RichTextLineNumberingRestart PredefinedValue() const = 0;
  std::unique_ptr<SectionPropertyModifier<RichTextLineNumberingRestart>> CreateSectionModifier(
      ICommandUIState&) override;
  bool IsCheckedValue(const RichTextLineNumberingRestart& value) const override {
    return value == PredefinedValue();
  }
};

#define QV_WP_LINE_NUMBERING_COMMAND(ClassName, IdValue, Name, Value)                         \
  class ClassName : public SetPredefinedSectionLineNumberingCommand {                         \
   public:                                                                                    \
    using SetPredefinedSectionLineNumberingCommand::SetPredefinedSectionLineNumberingCommand; \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" Name "MenuCaption",         \
                        u"sqeRichTextCommand" Name "Description", {})                         \
    RichTextLineNumberingRestart PredefinedValue() const override { return Value; }           \
  };
QV_WP_LINE_NUMBERING_COMMAND(SetSectionLineNumberingNoneCommand, SetSectionLineNumberingNone,
                             "SetSectionLineNumberingNone", kSectionLineNumberingOff)
QV_WP_LINE_NUMBERING_COMMAND(SetSectionLineNumberingContinuousCommand,
                             SetSectionLineNumberingContinuous, "SetSectionLineNumberingContinuous",
                             RichTextLineNumberingRestart::Continuous)
QV_WP_LINE_NUMBERING_COMMAND(SetSectionLineNumberingRestartNewPageCommand,
                             SetSectionLineNumberingRestartNewPage,
                             "SetSectionLineNumberingRestartNewPage",
                             RichTextLineNumberingRestart::NewPage)
QV_WP_LINE_NUMBERING_COMMAND(SetSectionLineNumberingRestartNewSectionCommand,
                             SetSectionLineNumberingRestartNewSection,
                             "SetSectionLineNumberingRestartNewSection",
                             RichTextLineNumberingRestart::NewSection)
#undef QV_WP_LINE_NUMBERING_COMMAND

// The Line Numbers drop-down: runs nothing.
class ChangeSectionLineNumberingCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ChangeSectionLineNumberingCommand, ChangeSectionLineNumbering,
                      u"sqeRichTextCommandChangeSectionLineNumberingMenuCaption",
                      u"sqeRichTextCommandChangeSectionLineNumberingDescription",
                      u"RichText\\LineNumbering.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override {}
};

// Sets the column count of the section holding the selection's end (in a header or footer,
// the active section) with equal widths; the spacing stays.
class SetSectionColumnCountCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition&, const DocumentModelPosition&,
                                         ICommandUIState&) override {
    return {};
  }
  void ModifyItems(ICommandUIState& state) override;
  // -1 for the placeholder.
  virtual int32_t ColumnCount() const = 0;
  virtual void UpdateUIStateForSection(ICommandUIState&, Section*) {}
};

#define QV_WP_COLUMN_COUNT_COMMAND(ClassName, IdValue, Name, Image, Count)            \
  class ClassName : public SetSectionColumnCountCommandBase {                         \
   public:                                                                            \
    using SetSectionColumnCountCommandBase::SetSectionColumnCountCommandBase;         \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" Name "MenuCaption", \
                        u"sqeRichTextCommand" Name "Description", Image)              \
    int32_t ColumnCount() const override { return Count; }                            \
  };
QV_WP_COLUMN_COUNT_COMMAND(SetSectionOneColumnCommand, SetSectionOneColumn, "SetSectionOneColumn",
                           u"RichText\\ColumnsOne.png", 1)
QV_WP_COLUMN_COUNT_COMMAND(SetSectionTwoColumnsCommand, SetSectionTwoColumns,
                           "SetSectionTwoColumns", u"RichText\\ColumnsTwo.png", 2)
QV_WP_COLUMN_COUNT_COMMAND(SetSectionThreeColumnsCommand, SetSectionThreeColumns,
                           "SetSectionThreeColumns", u"RichText\\ColumnsThree.png", 3)
#undef QV_WP_COLUMN_COUNT_COMMAND

// The columns drop-down: changes nothing; disabled while a comment is edited.
class SetSectionColumnsPlaceholderCommand : public SetSectionColumnCountCommandBase {
 public:
  using SetSectionColumnCountCommandBase::SetSectionColumnCountCommandBase;
  static RichTextCommandId Id() { return RichTextCommandId::SetSectionColumnsPlaceholder; }
  static core::String GetMenuCaption() { return u"Split text into two or more columns."; }
  static core::String GetDescription() { return GetMenuCaption(); }
  static core::String GetImageName() { return {}; }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  core::String ClassImageName() const override { return GetImageName(); }
  int32_t ColumnCount() const override { return -1; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyItems(ICommandUIState&) override {}
};

// The dialogs' bases: the UI state carries the dialog's result, whose set parts are applied.
class ChangeSectionPageSetupCommand
    : public ChangeSectionFormattingCommandBase<std::unique_ptr<PageSetupInfo>> {
 public:
  using ChangeSectionFormattingCommandBase::ChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeSectionPageSetupCommand, None,
                      u"sqeRichTextCommandShowPageSetupFormMenuCaption",
                      u"sqeRichTextCommandShowPageSetupFormDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  std::unique_ptr<SectionPropertyModifier<std::unique_ptr<PageSetupInfo>>> CreateSectionModifier(
      ICommandUIState& state) override;
};

class ChangeSectionColumnsCommand
    : public ChangeSectionFormattingCommandBase<std::unique_ptr<ColumnsInfoUI>> {
 public:
  using ChangeSectionFormattingCommandBase::ChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeSectionColumnsCommand, None,
                      u"sqeRichTextCommandShowColumnsSetupFormMenuCaption",
                      u"sqeRichTextCommandShowColumnsSetupFormDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  std::unique_ptr<SectionPropertyModifier<std::unique_ptr<ColumnsInfoUI>>> CreateSectionModifier(
      ICommandUIState& state) override;
};

class ChangeSectionLineNumberingInfoCommand
    : public ChangeSectionFormattingCommandBase<std::unique_ptr<LineNumberingInfo>> {
 public:
  using ChangeSectionFormattingCommandBase::ChangeSectionFormattingCommandBase;
  QV_WP_COMMAND_CLASS(ChangeSectionLineNumberingInfoCommand, None,
                      u"sqeRichTextCommandShowLineNumberingFormMenuCaption",
                      u"sqeRichTextCommandShowLineNumberingFormDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  // The fields the value changes against the one the range shows (its last section's, as
  // the dialog shows it) are written to each section of the range; the rest stay.
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  std::unique_ptr<SectionPropertyModifier<std::unique_ptr<LineNumberingInfo>>>
  CreateSectionModifier(ICommandUIState& state) override;
};

// The section commands of the table's last batch.
void RegisterSectionCommands(CommandTable& table);

}  // namespace qv::wp
