// The list commands that work on the paragraphs already in lists: taking them out of their
// lists and moving them one list level down or up.
#pragma once

#include <cstdint>

#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"

namespace qv::wp {

class AbstractNumberingList;
class CommandTable;

// Over the paragraphs of every selection item; the selection stays as it is.
class NumberingListCommandBase : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  void ChangeSelection(Selection&) override {}
  virtual void ModifyParagraphRange(int32_t first, int32_t last) = 0;
};

class DeleteNumerationFromParagraphCommand : public NumberingListCommandBase {
 public:
  using NumberingListCommandBase::NumberingListCommandBase;
  QV_WP_COMMAND_CLASS(DeleteNumerationFromParagraphCommand, None,
                      u"sqeRichTextCommandDeleteNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandDeleteNumerationFromParagraphDescription", {})
  void ModifyParagraphRange(int32_t first, int32_t last) override;
};

// One level deeper (up to level 8) or higher (down to level 0), the level's indents used.
class ChangeNumerationLevelCommandBase : public NumberingListCommandBase {
 public:
  using NumberingListCommandBase::NumberingListCommandBase;
  void ModifyParagraphRange(int32_t first, int32_t last) override;

 protected:
  virtual int32_t LevelStep() const = 0;
};

class IncrementNumerationFromParagraphCommand : public ChangeNumerationLevelCommandBase {
 public:
  using ChangeNumerationLevelCommandBase::ChangeNumerationLevelCommandBase;
  QV_WP_COMMAND_CLASS(IncrementNumerationFromParagraphCommand, IncrementNumerationFromParagraph,
                      u"sqeRichTextCommandIncrementNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandIncrementNumerationFromParagraphDescription", {})

 protected:
  int32_t LevelStep() const override { return 1; }
};

class DecrementNumerationFromParagraphCommand : public ChangeNumerationLevelCommandBase {
 public:
  using ChangeNumerationLevelCommandBase::ChangeNumerationLevelCommandBase;
  QV_WP_COMMAND_CLASS(DecrementNumerationFromParagraphCommand, DecrementNumerationFromParagraph,
                      u"sqeRichTextCommandDecrementNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandDecrementNumerationFromParagraphDescription", {})

 protected:
  int32_t LevelStep() const override { return -1; }
};

// Moves a whole list: its level 0 number position goes to the next (previous) stop or
// default tab, every level's indent by the same amount.
class NumerationParagraphIndentCommandBase : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  void ModifyItems(ICommandUIState& state) override;
  // Stops beyond the usual ones, added after the list is filled.
  virtual void AddExtraStops() {}
  virtual int32_t NewNumberPosition(int32_t position) const = 0;
  // Every level's left indent by the change; level 0 first, a hanging first line kept.
  virtual void ShiftListLevels(AbstractNumberingList& list, int32_t change);

 protected:
  // Never built: the list moves instead.
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

class IncrementNumerationParagraphIndentCommand : public NumerationParagraphIndentCommandBase {
 public:
  using NumerationParagraphIndentCommandBase::NumerationParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(IncrementNumerationParagraphIndentCommand, None,
                      u"sqeRichTextCommandIncrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphLeftIndentDescription", {})
  // A hanging first line ends at a stop too.
  void AddExtraStops() override;
  int32_t NewNumberPosition(int32_t position) const override;
};

class DecrementNumerationParagraphIndentCommand : public NumerationParagraphIndentCommandBase {
 public:
  using NumerationParagraphIndentCommandBase::NumerationParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(DecrementNumerationParagraphIndentCommand, None,
                      u"sqeRichTextCommandDecrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandDecrementParagraphLeftIndentDescription", {})
  int32_t NewNumberPosition(int32_t position) const override;
};

// The level commands of the table's formatting batch.
void RegisterNumberingListCommands(CommandTable& table);

}  // namespace qv::wp
