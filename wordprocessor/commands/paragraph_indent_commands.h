// The paragraph indent steps: the left or first-line indent of the selected paragraphs moves
// to the next or previous stop (the start paragraph's tab stops and the neighbours' indents)
// or default tab, and Increase and Decrease Indent choose between the steps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/commands/selection_based_commands.h"

namespace qv::wp {

class Paragraph;
class ParagraphPropertyModifierBase;

// One step over the selection's paragraphs, one undo step.
class ChangeParagraphIndentCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  // Editable and the whole selected paragraphs unprotected; no capability test.
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;

  int32_t StartParagraphIndex() const;
  int32_t EndParagraphIndex() const;
  Paragraph& StartParagraph() const;
  // Below 1 counts as 720.
  int32_t DefaultTabWidth() const;
  int32_t GetNextDefaultTabPosition(int32_t x) const;
  int32_t GetPrevDefaultTabPosition(int32_t x) const;
  // The first stop above x, the last below; x itself when there is none.
  int32_t GetNextTabPosition(int32_t x) const;
  int32_t GetPrevTabPosition(int32_t x) const;
  // The start paragraph's tab stops and the indents of the paragraphs around the range,
  // ascending.
  virtual void FillTabsList();
  virtual void AddParagraphIndents(const Paragraph& paragraph);
  const std::vector<int32_t>& TabsList() const { return tabsList_; }

 protected:
  virtual std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() = 0;
  // Adds a stop, keeping the list ascending.
  void AddStop(int32_t position);
  // The caret's column width in model units; `fallback` without a laid-out caret.
  int32_t MaxIndent(int32_t fallback);

 private:
  std::vector<int32_t> tabsList_;
};

class IncrementParagraphLeftIndentCommand : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(IncrementParagraphLeftIndentCommand, None,
                      u"sqeRichTextCommandIncrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphLeftIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

class IncrementParagraphFirstLineIndentCommand : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(IncrementParagraphFirstLineIndentCommand, None,
                      u"sqeRichTextCommandIncrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphLeftIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

class DecrementParagraphLeftIndentCommand : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(DecrementParagraphLeftIndentCommand, None,
                      u"sqeRichTextCommandDecrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandDecrementParagraphLeftIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

class DecrementParagraphFirstLineIndentCommand : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(DecrementParagraphFirstLineIndentCommand, None,
                      u"sqeRichTextCommandIncrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphLeftIndentDescription", {})

 protected:
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

// Increase Indent at a paragraph's start with a short first line indents the first line;
// otherwise the left indent.
class IncrementParagraphIndentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(IncrementParagraphIndentCommand, None,
                      u"sqeRichTextCommandIncrementIndentMenuCaption",
                      u"sqeRichTextCommandIncrementIndentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Decrease Indent: a first line indented from a zero left indent steps back first; then the
// first line at a paragraph's start, else the left indent.
class DecrementParagraphIndentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(DecrementParagraphIndentCommand, None,
                      u"sqeRichTextCommandDecrementIndentMenuCaption",
                      u"sqeRichTextCommandDecrementIndentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

}  // namespace qv::wp
