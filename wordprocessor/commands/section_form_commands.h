// The Page Setup, Columns and Line Numbers forms: the selected sections' merged values handed
// to the control's dialog, and the commands that write back what the dialog leaves set, over
// the sections its "Apply to" names, in one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/section_commands.h"
#include "wordprocessor/model/sections/column_presets.h"

namespace qv::wp {

// The page the Page Setup dialog opens on.
enum class PageSetupFormPage : uint8_t { Margins, Paper, Layout };

class PageSetupFormUIState : public DefaultObjectValueBasedCommandUIState<PageSetupInfo> {
 public:
  PageSetupFormPage InitialPage = PageSetupFormPage::Margins;
};

// The columns value and the line between the columns (empty: mixed, left as it is).
class ColumnsFormUIState : public DefaultObjectValueBasedCommandUIState<ColumnsInfoUI> {
 public:
  std::optional<bool> LineBetween;
};

// The sections an apply type covers, as a range of the main story: the whole document, the
// section of the selection's end, the sections from the selection's start on, or (for the
// selected sections) none, so that the command takes the selection's own ranges.
struct SectionFormRange {
  int32_t Start = 0;
  int32_t Length = 0;
};
std::optional<SectionFormRange> SectionRangeOfApplyType(DocumentModel& model,
                                                        SectionPropertiesApplyType applyType);
// The apply types the dialog offers for the selection: the whole document always; the
// current section when the document has several and the selection lies in one, else the
// selected sections. `preferred` is the one it opens with.
SectionPropertiesApplyTypes AvailableSectionApplyTypes(DocumentModel& model,
                                                       SectionPropertiesApplyType& preferred);

class ChangeSectionPageSetupFormCommand : public ChangeSectionPageSetupCommand {
 public:
  using ChangeSectionPageSetupCommand::ChangeSectionPageSetupCommand;
  void ModifyItems(ICommandUIState& state) override;
};

class ChangeSectionColumnsFormCommand : public ChangeSectionColumnsCommand {
 public:
  using ChangeSectionColumnsCommand::ChangeSectionColumnsCommand;
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void ModifyItems(ICommandUIState& state) override;
};

class ShowPageSetupFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowPageSetupFormCommand, ShowPageSetupForm,
                      u"sqeRichTextCommandShowPageSetupFormMenuCaption",
                      u"sqeRichTextCommandShowPageSetupFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
  void OnFormAccepted() override { AcceptFormAsOneStep(); }
  virtual PageSetupFormPage InitialPage() const { return PageSetupFormPage::Margins; }
};

class ShowPageMarginsSetupFormCommand : public ShowPageSetupFormCommand {
 public:
  using ShowPageSetupFormCommand::ShowPageSetupFormCommand;
  QV_WP_COMMAND_CLASS(ShowPageMarginsSetupFormCommand, ShowPageMarginsSetupForm,
                      u"sqeRichTextCommandShowPageMarginsSetupFormMenuCaption",
                      u"sqeRichTextCommandShowPageMarginsSetupFormDescription", {})
};

class ShowPagePaperSetupFormCommand : public ShowPageSetupFormCommand {
 public:
  using ShowPageSetupFormCommand::ShowPageSetupFormCommand;
  QV_WP_COMMAND_CLASS(ShowPagePaperSetupFormCommand, ShowPagePaperSetupForm,
                      u"sqeRichTextCommandShowPagePaperSetupFormMenuCaption",
                      u"sqeRichTextCommandShowPagePaperSetupFormDescription", {})

 protected:
  PageSetupFormPage InitialPage() const override { return PageSetupFormPage::Paper; }
};

class ShowColumnsSetupFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowColumnsSetupFormCommand, ShowColumnsSetupForm,
                      u"sqeRichTextCommandShowColumnsSetupFormMenuCaption",
                      u"sqeRichTextCommandShowColumnsSetupFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
  void OnFormAccepted() override { AcceptFormAsOneStep(); }
};

class ShowLineNumberingFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowLineNumberingFormCommand, ShowLineNumberingForm,
                      u"sqeRichTextCommandShowLineNumberingFormMenuCaption",
                      u"sqeRichTextCommandShowLineNumberingFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
  void OnFormAccepted() override { AcceptFormAsOneStep(); }
};

// The five forms, registered with the dialog commands.
void RegisterSectionFormCommands(CommandTable& table);

}  // namespace qv::wp
