// The table-of-contents and caption commands: tables of contents, figures, tables and
// equations inserted as TOC fields and laid out twice so that their page numbers settle,
// captions as a label and a SEQ field, Update Table over every TOC of the main body, the
// heading and outline-level commands, and the menu entries that only group them.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"

namespace qv::wp {

class CommandTable;
class Paragraph;

// A TOC field at the caret, updated twice with the temporary layout reset before, between
// and after, so that the second pass sees the pages the first pass's entries make. Only in
// the main body.
class InsertTableOfContentsCoreBaseCommand : public InsertFieldCoreCommand {
 public:
  InsertTableOfContentsCoreBaseCommand(IRichTextControl* control, core::String fieldCode)
      : InsertFieldCoreCommand(control, std::move(fieldCode)) {}
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The table goes into paragraphs of its own: in the caret's paragraph when that one is
  // empty, otherwise in a new plain paragraph put after it (the caret at its end) or before
  // it (the caret elsewhere, which stays in it), so that paragraph (a heading, say) keeps
  // its text, style and list.
  void InsertTextCore() override;

 protected:
  void UpdateInsertedField(Field& field) override;
};

#define QV_WP_TOC_CORE_COMMAND(ClassName, Name, Image, Code)                        \
  class ClassName : public InsertTableOfContentsCoreBaseCommand {                   \
   public:                                                                          \
    explicit ClassName(IRichTextControl* control)                                   \
        : InsertTableOfContentsCoreBaseCommand(control, Code) {}                    \
    QV_WP_COMMAND_CLASS(ClassName, None, u"sqeRichTextCommand" #Name "MenuCaption", \
                        u"sqeRichTextCommand" #Name "Description", Image)           \
  };
QV_WP_TOC_CORE_COMMAND(InsertTableOfContentsCoreCommand, InsertTableOfContents,
                       u"RichText\\InsertTableOfContents.png", u"TOC \\h")
QV_WP_TOC_CORE_COMMAND(InsertTableOfEquationsCoreCommand, InsertTableOfEquations,
                       u"RichText\\InsertTableOfEquations.png", u"TOC \\h \\c \"Equation\"")
QV_WP_TOC_CORE_COMMAND(InsertTableOfFiguresCoreCommand, InsertTableOfFigures,
                       u"RichText\\InsertTableOfFigures.png", u"TOC \\h \\c \"Figure\"")
QV_WP_TOC_CORE_COMMAND(InsertTableOfTablesCoreCommand, InsertTableOfTables,
                       u"RichText\\InsertTableCaption.png", u"TOC \\h \\c \"Table\"")
#undef QV_WP_TOC_CORE_COMMAND

#define QV_WP_TOC_COMMAND(ClassName, Inner, Name)                                               \
  class ClassName : public TransactedInsertCommand<ClassName, Inner, RichTextCommandId::Name> { \
   public:                                                                                      \
    using TransactedInsertCommand::TransactedInsertCommand;                                     \
  };
QV_WP_TOC_COMMAND(InsertTableOfContentsCommand, InsertTableOfContentsCoreCommand,
                  InsertTableOfContents)
QV_WP_TOC_COMMAND(InsertTableOfEquationsCommand, InsertTableOfEquationsCoreCommand,
                  InsertTableOfEquations)
QV_WP_TOC_COMMAND(InsertTableOfFiguresCommand, InsertTableOfFiguresCoreCommand,
                  InsertTableOfFigures)
QV_WP_TOC_COMMAND(InsertTableOfTablesCommand, InsertTableOfTablesCoreCommand, InsertTableOfTables)
#undef QV_WP_TOC_COMMAND

// The SEQ field of a caption; captions may go into any story.
#define QV_WP_CAPTION_CORE_COMMAND(ClassName, Name, Image, Code)                             \
  class ClassName : public InsertFieldCoreCommand {                                          \
   public:                                                                                   \
    explicit ClassName(IRichTextControl* control) : InsertFieldCoreCommand(control, Code) {} \
    QV_WP_COMMAND_CLASS(ClassName, None, u"sqeRichTextCommand" #Name "MenuCaption",          \
                        u"sqeRichTextCommand" #Name "Description", Image)                    \
  };
QV_WP_CAPTION_CORE_COMMAND(InsertEquationCaptionCoreCommand, InsertEquationCaption,
                           u"RichText\\InsertEquationCaption.png", u"SEQ Equation \\* ARABIC")
QV_WP_CAPTION_CORE_COMMAND(InsertFigureCaptionCoreCommand, InsertFigureCaption,
                           u"RichText\\InsertFigureCaption.png", u"SEQ Figure \\* ARABIC")
QV_WP_CAPTION_CORE_COMMAND(InsertTableCaptionCoreCommand, InsertTableCaption,
                           u"RichText\\InsertTableCaption.png", u"SEQ Table \\* ARABIC")
#undef QV_WP_CAPTION_CORE_COMMAND

// A caption: the selection deleted, the label and a space typed, then the SEQ field, one
// undo step. The texts and the availability are the field's.
class InsertCaptionCommandBase : public TransactedInsertObjectCommand {
 public:
  using TransactedInsertObjectCommand::TransactedInsertObjectCommand;
  void AddInsertCommand() override;
  Command* GetInsertCommand() const override;
  // The localizable label ("Equation", "Figure", "Table").
  virtual core::String GetCaptionLabel() const = 0;
  virtual std::unique_ptr<Command> CreateFieldCommand() = 0;
  std::unique_ptr<Command> CreateInsertCommand() override { return CreateFieldCommand(); }
};

template <typename Inner, RichTextCommandId IdValue>
class InsertCaptionCommand : public InsertCaptionCommandBase {
 public:
  // The children are made by the most derived class, which answers the label.
  explicit InsertCaptionCommand(IRichTextControl* control) : InsertCaptionCommandBase(control) {}
  static RichTextCommandId Id() { return IdValue; }
  static core::String GetMenuCaption() { return Inner::GetMenuCaption(); }
  static core::String GetDescription() { return Inner::GetDescription(); }
  static core::String GetImageName() { return Inner::GetImageName(); }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  core::String ClassImageName() const override { return GetImageName(); }
  std::unique_ptr<Command> CreateFieldCommand() override {
    return std::make_unique<Inner>(RichTextControl());
  }
};

#define QV_WP_CAPTION_COMMAND(ClassName, Inner, Name, Label)                        \
  class ClassName : public InsertCaptionCommand<Inner, RichTextCommandId::Name> {   \
   public:                                                                          \
    explicit ClassName(IRichTextControl* control) : InsertCaptionCommand(control) { \
      Initialize();                                                                 \
    }                                                                               \
    core::String GetCaptionLabel() const override {                                 \
      return CommandText(u"sqeRichTextCommandCaptionPrefix" Label);                 \
    }                                                                               \
  };
QV_WP_CAPTION_COMMAND(InsertEquationCaptionCommand, InsertEquationCaptionCoreCommand,
                      InsertEquationCaption, "Equation")
QV_WP_CAPTION_COMMAND(InsertFigureCaptionCommand, InsertFigureCaptionCoreCommand,
                      InsertFigureCaption, "Figure")
QV_WP_CAPTION_COMMAND(InsertTableCaptionCommand, InsertTableCaptionCoreCommand, InsertTableCaption,
                      "Table")
#undef QV_WP_CAPTION_COMMAND

// Update Table: with the caret in any field, every TOC field of the main body (tables of
// figures too, nested ones included) is updated in field order, the temporary layout reset
// before and after each.
class UpdateTableOfContentsCommand : public FieldBasedRichTextMenuItemSimpleCommand {
 public:
  explicit UpdateTableOfContentsCommand(IRichTextControl* control)
      : FieldBasedRichTextMenuItemSimpleCommand(control) {}
  QV_WP_COMMAND_CLASS(UpdateTableOfContentsCommand, UpdateTableOfContents,
                      u"sqeRichTextCommandUpdateTableOfContentsMenuCaption",
                      u"sqeRichTextCommandUpdateTableOfContentsDescription",
                      u"RichText\\UpdateTableOfContents.png")
  // Editable, visible, disabled in a comment's story.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

class UpdateTableOfFiguresCommand : public UpdateTableOfContentsCommand {
 public:
  using UpdateTableOfContentsCommand::UpdateTableOfContentsCommand;
  QV_WP_COMMAND_CLASS(UpdateTableOfFiguresCommand, UpdateTableOfFigures,
                      u"sqeRichTextCommandUpdateTableOfFiguresMenuCaption",
                      u"sqeRichTextCommandUpdateTableOfFiguresDescription",
                      u"RichText\\UpdateTableOfContents.png")
};

// Heading levels for every selected paragraph: a heading style (its own properties
// cleared) or, for a negative heading level, the paragraph's own outline level.
class ChangeHeadingLevelCommandBase : public ChangeParagraphStyleCommandBase {
 public:
  using ChangeParagraphStyleCommandBase::ChangeParagraphStyleCommandBase;
  void ApplyParagraphStyle(Paragraph& paragraph) override;
  // "Heading N" for 1 to 9, the default paragraph style for 0.
  int32_t GetParagraphStyleIndex(const Paragraph& paragraph) const override;
  virtual int32_t GetHeadingLevel(const Paragraph& paragraph) const = 0;
  virtual int32_t GetOutlineLevel(const Paragraph& paragraph) const = 0;

 protected:
  // The paragraph's own outline level (with `zeroCounts` false only one other than 0), else
  // -1.
  static int32_t OwnOutlineLevel(const Paragraph& paragraph, bool zeroCounts);
  // The outline level of the paragraph's style.
  static int32_t StyleOutlineLevel(const Paragraph& paragraph);
};

class IncrementParagraphOutlineLevelCommand : public ChangeHeadingLevelCommandBase {
 public:
  using ChangeHeadingLevelCommandBase::ChangeHeadingLevelCommandBase;
  QV_WP_COMMAND_CLASS(IncrementParagraphOutlineLevelCommand, IncrementParagraphOutlineLevel,
                      u"sqeRichTextCommandIncrementParagraphOutlineLevelMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphOutlineLevelDescription", {})
  int32_t GetHeadingLevel(const Paragraph& paragraph) const override;
  int32_t GetOutlineLevel(const Paragraph& paragraph) const override;
};

class DecrementParagraphOutlineLevelCommand : public ChangeHeadingLevelCommandBase {
 public:
  using ChangeHeadingLevelCommandBase::ChangeHeadingLevelCommandBase;
  QV_WP_COMMAND_CLASS(DecrementParagraphOutlineLevelCommand, DecrementParagraphOutlineLevel,
                      u"sqeRichTextCommandDecrementParagraphOutlineLevelMenuCaption",
                      u"sqeRichTextCommandDecrementParagraphOutlineLevelDescription", {})
  int32_t GetHeadingLevel(const Paragraph& paragraph) const override;
  int32_t GetOutlineLevel(const Paragraph& paragraph) const override;
};

class SetParagraphHeadingLevelCommandBase : public ChangeHeadingLevelCommandBase {
 public:
  using ChangeHeadingLevelCommandBase::ChangeHeadingLevelCommandBase;
  virtual int32_t GetLevel() const = 0;
  int32_t GetHeadingLevel(const Paragraph&) const override { return GetLevel(); }
  int32_t GetOutlineLevel(const Paragraph&) const override { return GetLevel(); }
};

class SetParagraphBodyTextLevelCommand : public SetParagraphHeadingLevelCommandBase {
 public:
  using SetParagraphHeadingLevelCommandBase::SetParagraphHeadingLevelCommandBase;
  QV_WP_COMMAND_CLASS(SetParagraphBodyTextLevelCommand, SetParagraphBodyTextLevel,
                      u"sqeRichTextCommandSetParagraphBodyTextLevelMenuCaption",
                      u"sqeRichTextCommandSetParagraphBodyTextLevelDescription", {})
  int32_t GetLevel() const override { return 0; }
};

// The resource text with its %d replaced by the level.
core::String HeadingLevelText(core::StringView resourceName, int32_t level);

// "Level %d" with the level.
template <int32_t kLevel, RichTextCommandId IdValue>
class SetParagraphHeadingLevelCommand : public SetParagraphHeadingLevelCommandBase {
 public:
  using SetParagraphHeadingLevelCommandBase::SetParagraphHeadingLevelCommandBase;
  static RichTextCommandId Id() { return IdValue; }
  static core::String GetMenuCaption() {
    return HeadingLevelText(u"sqeRichTextCommandSetParagraphHeadingLevelMenuCaption", kLevel);
  }
  static core::String GetDescription() {
    return HeadingLevelText(u"sqeRichTextCommandSetParagraphHeadingLevelDescription", kLevel);
  }
  static core::String GetImageName() { return {}; }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  core::String ClassImageName() const override { return GetImageName(); }
  int32_t GetLevel() const override { return kLevel; }
};

#define QV_WP_HEADING_LEVEL_COMMAND(N)         \
  using SetParagraphHeading##N##LevelCommand = \
      SetParagraphHeadingLevelCommand<N, RichTextCommandId::SetParagraphHeading##N##Level>;
QV_WP_HEADING_LEVEL_COMMAND(1)
QV_WP_HEADING_LEVEL_COMMAND(2)
QV_WP_HEADING_LEVEL_COMMAND(3)
QV_WP_HEADING_LEVEL_COMMAND(4)
QV_WP_HEADING_LEVEL_COMMAND(5)
QV_WP_HEADING_LEVEL_COMMAND(6)
QV_WP_HEADING_LEVEL_COMMAND(7)
QV_WP_HEADING_LEVEL_COMMAND(8)
QV_WP_HEADING_LEVEL_COMMAND(9)
#undef QV_WP_HEADING_LEVEL_COMMAND

// The menu groups: running them does nothing.
class AddParagraphsToTableOfContentsCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(AddParagraphsToTableOfContentsCommand, AddParagraphsToTableOfContents,
                      u"sqeRichTextCommandAddParagraphsToTableOfContentsMenuCaption",
                      u"sqeRichTextCommandAddParagraphsToTableOfContentsDescription",
                      u"RichText\\AddParagraphToTableOfContents.png")
  void ExecuteCore() override {}
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class InsertTableOfFiguresPlaceholderCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(InsertTableOfFiguresPlaceholderCommand, InsertTableOfFiguresPlaceholder,
                      u"sqeRichTextCommandInsertTableOfFiguresPlaceholderMenuCaption",
                      u"sqeRichTextCommandInsertTableOfFiguresPlaceholderDescription",
                      u"RichText\\InsertTableOfCaptions.png")
  void ExecuteCore() override {}
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class InsertCaptionPlaceholderCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(InsertCaptionPlaceholderCommand, InsertCaptionPlaceholder,
                      u"sqeRichTextCommandInsertCaptionPlaceholderMenuCaption",
                      u"sqeRichTextCommandInsertCaptionPlaceholderDescription",
                      u"RichText\\InsertCaption.png")
  void ExecuteCore() override {}
  void UpdateUIStateCore(ICommandUIState& state) override;
};

void RegisterTableOfContentsCommands(CommandTable& table);

}  // namespace qv::wp
