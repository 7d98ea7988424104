// Header and footer commands: entering a section's header or footer from the main body
// (creating a missing one, shared with the neighbours that shared its empty slot), leaving
// it, going between a header and its footer, Link to Previous, the different-first-page and
// different-odd-and-even toggles, Show Next and Show Previous with their calculators, and
// the nearest activation the document interface asks for. Each public command is one undo
// step.
#pragma once

#include <functional>
#include <memory>

#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/multi_commands.h"

namespace qv::wp {

class Page;
class Section;
class SectionHeaderFooterBase;
enum class RichTextHeaderFooterType : uint8_t;

enum class HeaderFooterKind : uint8_t { Header, Footer };

// The story to activate: its piece table, its section and the preferred page index.
class IPieceTableProvider {
 public:
  virtual ~IPieceTableProvider() = default;
  virtual PieceTable* GetPieceTable() const = 0;
  virtual Section* GetSection() const = 0;
  virtual int32_t GetPreferredPageIndex() const = 0;
};

class ExplicitPieceTableProvider : public IPieceTableProvider {
 public:
  ExplicitPieceTableProvider(PieceTable* pieceTable, Section* section, int32_t preferredPageIndex)
      : pieceTable_(pieceTable), section_(section), preferredPageIndex_(preferredPageIndex) {}
  PieceTable* GetPieceTable() const override { return pieceTable_; }
  Section* GetSection() const override { return section_; }
  int32_t GetPreferredPageIndex() const override { return preferredPageIndex_; }

 private:
  PieceTable* pieceTable_;
  Section* section_;
  int32_t preferredPageIndex_;
};

// Reads its answers when asked: an insert command hands one out before it has run.
class FakePieceTableProvider : public IPieceTableProvider {
 public:
  FakePieceTableProvider(std::function<PieceTable*()> getPieceTable,
                         std::function<Section*()> getSection,
                         std::function<int32_t()> getPreferredPageIndex)
      : getPieceTable_(std::move(getPieceTable)),
        getSection_(std::move(getSection)),
        getPreferredPageIndex_(std::move(getPreferredPageIndex)) {}
  PieceTable* GetPieceTable() const override { return getPieceTable_(); }
  Section* GetSection() const override { return getSection_(); }
  int32_t GetPreferredPageIndex() const override { return getPreferredPageIndex_(); }

 private:
  std::function<PieceTable*()> getPieceTable_;
  std::function<Section*()> getSection_;
  std::function<int32_t()> getPreferredPageIndex_;
};

// The answer of a navigation step.
struct NextHeaderFooterInfo {
  SectionHeaderFooterBase* HeaderFooter = nullptr;
  wp::Page* Page = nullptr;
  wp::Section* Section = nullptr;
  RichTextHeaderFooterType Type{1};
  bool CanGo() const { return HeaderFooter && Page && Section; }
  bool CanGoOrCreate() const { return Page && Section; }
};

// Creates the header or footer of its type in the section of the selection's end (or the
// given section) and relinks the neighbours that shared the empty slot.
class InsertPageHeaderFooterCoreCommand : public InsertObjectCommandBase {
 public:
  InsertPageHeaderFooterCoreCommand(IRichTextControl* control, HeaderFooterKind kind,
                                    RichTextHeaderFooterType type);
  static core::String GetMenuCaption() {
    return CommandText(u"sqeRichTextCommandEditPageHeaderMenuCaption");
  }
  static core::String GetDescription() {
    return CommandText(u"sqeRichTextCommandEditPageHeaderDescription");
  }
  core::String ClassMenuCaption() const override;
  core::String ClassDescription() const override;
  RichTextHeaderFooterType Type() const { return type_; }
  void ModifyModelCore() override;
  void AfterUpdate() override;
  // The new story, its section, page index -1; read when asked.
  std::unique_ptr<IPieceTableProvider> GetPieceTableProvider();
  // Creates the story in the section; null for no section.
  SectionHeaderFooterBase* InsertToSection(Section* section);
  SectionHeaderFooterBase* InsertedHeaderFooter() const { return inserted_; }

 private:
  HeaderFooterKind kind_;
  RichTextHeaderFooterType type_;
  Section* section_ = nullptr;
  SectionHeaderFooterBase* inserted_ = nullptr;
};

class MakeHeaderFooterActiveCommand : public RichTextMenuItemSimpleCommand {
 public:
  MakeHeaderFooterActiveCommand(IRichTextControl* control,
                                std::unique_ptr<IPieceTableProvider> provider)
      : RichTextMenuItemSimpleCommand(control), provider_(std::move(provider)) {}
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void UpdateUIStateCore(ICommandUIState&) override {}
  void ExecuteCore() override;

 private:
  std::unique_ptr<IPieceTableProvider> provider_;
};

// The work runs inside the transaction of the multi-command; the shared availability.
class HeaderFooterRelatedMultiCommandBase : public TransactedMultiCommand {
 public:
  using TransactedMultiCommand::TransactedMultiCommand;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
  void UpdateUIState(ICommandUIState& state) override { UpdateUIStateCore(state); }
  // Editable, the HeadersFooters capability, protection, the main body active (or not, as
  // the command needs) and the print layout.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecuteCore(ICommandUIState&) override { ExecuteWork(); }
  virtual void ExecuteWork() = 0;
  virtual bool RequiresMainBody() const { return false; }
  // The caret down to its page area; false when its layout position is not valid.
  bool UpdateCaretPosition();
  void ActivateProvider(std::unique_ptr<IPieceTableProvider> provider);
  void Activate(SectionHeaderFooterBase* headerFooter, int32_t preferredPageIndex,
                Section* section);
  // The position's page is the first of its section.
  bool IsFirstPageOfSection() const;
  static HeaderFooterKind KindOf(const PieceTable& pieceTable);
};

class EditPageHeaderFooterCommand : public HeaderFooterRelatedMultiCommandBase {
 public:
  EditPageHeaderFooterCommand(IRichTextControl* control, HeaderFooterKind kind)
      : HeaderFooterRelatedMultiCommandBase(control), kind_(kind) {}
  bool ForceCreateNewHeader = false;
  bool RequiresMainBody() const override { return true; }
  void ExecuteWork() override;

 private:
  HeaderFooterKind kind_;
};

class EditPageHeaderCommand : public EditPageHeaderFooterCommand {
 public:
  explicit EditPageHeaderCommand(IRichTextControl* control)
      : EditPageHeaderFooterCommand(control, HeaderFooterKind::Header) {}
  QV_WP_COMMAND_CLASS(EditPageHeaderCommand, EditPageHeader,
                      u"sqeRichTextCommandEditPageHeaderMenuCaption",
                      u"sqeRichTextCommandEditPageHeaderDescription", u"RichText\\Header.png")
};

class EditPageFooterCommand : public EditPageHeaderFooterCommand {
 public:
  explicit EditPageFooterCommand(IRichTextControl* control)
      : EditPageHeaderFooterCommand(control, HeaderFooterKind::Footer) {}
  QV_WP_COMMAND_CLASS(EditPageFooterCommand, EditPageFooter,
                      u"sqeRichTextCommandEditPageFooterMenuCaption",
                      u"sqeRichTextCommandEditPageFooterDescription", u"RichText\\Footer.png")
};

class ClosePageHeaderFooterCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ClosePageHeaderFooterCommand, ClosePageHeaderFooter,
                      u"sqeRichTextCommandClosePageHeaderFooterMenuCaption",
                      u"sqeRichTextCommandClosePageHeaderFooterDescription", u"Actions\\Close.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// From a footer to its section's header of the same type (or the other way), creating it.
class GoToPageHeaderFooterCommand : public TransactedInsertObjectCommand {
 public:
  GoToPageHeaderFooterCommand(IRichTextControl* control, HeaderFooterKind target);
  void CreateCommands() override;
  std::unique_ptr<Command> CreateInsertCommand() override { return nullptr; }
  Command* GetInsertCommand() const override;
  void UpdateUIState(ICommandUIState& state) override;
  bool IsActiveStoryOfOtherKind() const;

 private:
  HeaderFooterKind target_;
};

class GoToPageHeaderCommand : public GoToPageHeaderFooterCommand {
 public:
  explicit GoToPageHeaderCommand(IRichTextControl* control)
      : GoToPageHeaderFooterCommand(control, HeaderFooterKind::Header) {}
  QV_WP_COMMAND_CLASS(GoToPageHeaderCommand, GoToPageHeader,
                      u"sqeRichTextCommandGoToPageHeaderMenuCaption",
                      u"sqeRichTextCommandGoToPageHeaderDescription", u"RichText\\GoToHeader.png")
};

class GoToPageFooterCommand : public GoToPageHeaderFooterCommand {
 public:
  explicit GoToPageFooterCommand(IRichTextControl* control)
      : GoToPageHeaderFooterCommand(control, HeaderFooterKind::Footer) {}
  QV_WP_COMMAND_CLASS(GoToPageFooterCommand, GoToPageFooter,
                      u"sqeRichTextCommandGoToPageFooterMenuCaption",
                      u"sqeRichTextCommandGoToPageFooterDescription", u"RichText\\GoToFooter.png")
};

class ToggleHeaderFooterLinkToPreviousCommand : public HeaderFooterRelatedMultiCommandBase {
 public:
  using HeaderFooterRelatedMultiCommandBase::HeaderFooterRelatedMultiCommandBase;
  QV_WP_COMMAND_CLASS(ToggleHeaderFooterLinkToPreviousCommand, ToggleHeaderFooterLinkToPrevious,
                      u"sqeRichTextCommandToggleHeaderFooterLinkToPreviousMenuCaption",
                      u"sqeRichTextCommandToggleHeaderFooterLinkToPreviousDescription",
                      u"RichText\\LinkToPrevious.png")
  // The shared availability; then a previous section needed, checked while linked.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteWork() override;
};

class ToggleHeaderFooterCommandBase : public HeaderFooterRelatedMultiCommandBase {
 public:
  using HeaderFooterRelatedMultiCommandBase::HeaderFooterRelatedMultiCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteWork() override;
  virtual bool GetValue(const Section& section) const = 0;
  virtual void SetValue(Section& section, bool value) = 0;
};

class ToggleDifferentFirstPageCommand : public ToggleHeaderFooterCommandBase {
 public:
  using ToggleHeaderFooterCommandBase::ToggleHeaderFooterCommandBase;
  QV_WP_COMMAND_CLASS(ToggleDifferentFirstPageCommand, ToggleDifferentFirstPage,
                      u"sqeRichTextCommandToggleDifferentFirstPageMenuCaption",
                      u"sqeRichTextCommandToggleDifferentFirstPageDescription",
                      u"RichText\\DifferentFirstPage.png")
  bool GetValue(const Section& section) const override;
  void SetValue(Section& section, bool value) override;
};

class ToggleDifferentOddAndEvenPagesCommand : public ToggleHeaderFooterCommandBase {
 public:
  using ToggleHeaderFooterCommandBase::ToggleHeaderFooterCommandBase;
  QV_WP_COMMAND_CLASS(ToggleDifferentOddAndEvenPagesCommand, ToggleDifferentOddAndEvenPages,
                      u"sqeRichTextCommandToggleDifferentOddAndEvenPagesMenuCaption",
                      u"sqeRichTextCommandToggleDifferentOddAndEvenPagesDescription",
                      u"RichText\\DifferentOddEvenPages.png")
  bool GetValue(const Section& section) const override;
  void SetValue(Section& section, bool value) override;
};

// Computes where Show Next or Show Previous goes from the caret's page for the active
// story; the view lays out one further page at a time.
class PrevNextHeaderFooterInfoCalculator : public RichTextCaretBasedCommand {
 public:
  PrevNextHeaderFooterInfoCalculator(IRichTextControl* control, HeaderFooterKind kind, bool next)
      : RichTextCaretBasedCommand(control), kind_(kind), next_(next) {}
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  const std::unique_ptr<NextHeaderFooterInfo>& Info() const { return info_; }
  // A jump to the story on the first page from `page` on in the direction that shows it.
  std::unique_ptr<NextHeaderFooterInfo> CalculateNextPageHeaderFooterInfoForHeaderFooter(
      SectionHeaderFooterBase* headerFooter, Page* page);
  // Creates the answer's missing story in the section of its page; null when none results.
  SectionHeaderFooterBase* CreateNewHeaderFooter(const NextHeaderFooterInfo& info);

 private:
  Page* AdjacentPage(Page* page) const;
  Section* SectionOfPage(const Page& page) const;
  std::unique_ptr<NextHeaderFooterInfo> Calculate(SectionHeaderFooterBase& headerFooter,
                                                  Page* page);
  std::unique_ptr<NextHeaderFooterInfo> SearchSection(RichTextHeaderFooterType type, Page* page,
                                                      Section* section);
  std::unique_ptr<NextHeaderFooterInfo> JumpToNeighbourSection(Page* page, Section* section);

  HeaderFooterKind kind_;
  bool next_;
  std::unique_ptr<NextHeaderFooterInfo> info_;
};

class GoToPrevNextPageHeaderFooterCommand : public HeaderFooterRelatedMultiCommandBase {
 public:
  GoToPrevNextPageHeaderFooterCommand(IRichTextControl* control, bool next)
      : HeaderFooterRelatedMultiCommandBase(control), next_(next) {}
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteWork() override;

 private:
  bool next_;
};

class GoToNextPageHeaderFooterCommand : public GoToPrevNextPageHeaderFooterCommand {
 public:
  explicit GoToNextPageHeaderFooterCommand(IRichTextControl* control)
      : GoToPrevNextPageHeaderFooterCommand(control, true) {}
  QV_WP_COMMAND_CLASS(GoToNextPageHeaderFooterCommand, GoToNextHeaderFooter,
                      u"sqeRichTextCommandGoToNextHeaderFooterMenuCaption",
                      u"sqeRichTextCommandGoToNextHeaderFooterDescription",
                      u"RichText\\GoToNextHeaderFooter.png")
};

class GoToPreviousPageHeaderFooterCommand : public GoToPrevNextPageHeaderFooterCommand {
 public:
  explicit GoToPreviousPageHeaderFooterCommand(IRichTextControl* control)
      : GoToPrevNextPageHeaderFooterCommand(control, false) {}
  QV_WP_COMMAND_CLASS(GoToPreviousPageHeaderFooterCommand, GoToPreviousHeaderFooter,
                      u"sqeRichTextCommandGoToPreviousHeaderFooterMenuCaption",
                      u"sqeRichTextCommandGoToPreviousHeaderFooterDescription",
                      u"RichText\\GoToPreviousHeaderFooter.png")
};

// Activates the header or footer story on the caret's page, else on the nearest page that
// shows it (backwards first).
class MakeNearestHeaderFooterActiveCommand : public RichTextCaretBasedCommand {
 public:
  MakeNearestHeaderFooterActiveCommand(IRichTextControl* control, PieceTable* targetTable)
      : RichTextCaretBasedCommand(control), targetTable_(targetTable) {}
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

 private:
  PieceTable* targetTable_;
};

// The header and footer commands of the table's last batch.
void RegisterHeaderFooterCommands(CommandTable& table);

}  // namespace qv::wp
