// The commands over a whole document model (a section break at a log position) and the
// full-story commands that insert one special object at a log position (a separator, the
// one-character result of a SYMBOL field) or apply one autocorrect replacement. A
// document-model command runs the same three steps as a story command on the model's main
// story: one model update and one history transaction around the change, the runs touched
// reported before and after it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/editing/commands.h"

namespace qv::wp {

class DocumentModel;
class HistoryTransaction;
class ISpellCheckerAutoCorrectCustomRule;
class PieceTable;

// Single use: created, executed once, freed by its creator. Refers to its model without
// owning it; its story is always the model's main story.
class DocumentModelCommand {
 public:
  explicit DocumentModelCommand(wp::DocumentModel* documentModel);
  DocumentModelCommand(const DocumentModelCommand&) = delete;
  DocumentModelCommand& operator=(const DocumentModelCommand&) = delete;
  virtual ~DocumentModelCommand();

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  wp::PieceTable* PieceTable() const;

  // BeginExecute, ExecuteCore, then EndExecute. The update and the transaction are closed on
  // every path: when preparing raises, and when ExecuteCore raises (nothing is rolled back;
  // the exception passes on), so a failing command never leaves the model locked.
  void Execute();

 protected:
  virtual void BeginExecute();
  virtual void EndExecute();
  virtual void ExecuteCore() = 0;
  virtual void PrepareExecution() = 0;
  virtual void PrepareChanges() = 0;
  virtual void FinishChanges() = 0;

 private:
  void CloseExecution();

  wp::DocumentModel* documentModel_;
  std::unique_ptr<HistoryTransaction> transaction_;
};

// Inserts something at one place of the main story: reports the runs of one paragraph, the
// target's or, when the target is the last of its section and not the first paragraph, the
// one before it.
class DocumentModelInsertObjectCommand : public DocumentModelCommand {
 public:
  using DocumentModelCommand::DocumentModelCommand;
  int32_t ParagraphIndex() const { return paragraphIndex_; }

 protected:
  virtual DocumentModelChangeType GetDocumentChangeType() const = 0;
  virtual int32_t FindTargetParagraphIndex() = 0;
  void PrepareExecution() override { paragraphIndex_ = FindTargetParagraphIndex(); }
  void PrepareChanges() override;
  void FinishChanges() override;

  int32_t paragraphIndex_ = 0;
  int32_t applyChangesParagraphIndex_ = 0;
};

// At a log position; the argument error for "logPosition" for a negative one, before any
// batch is opened.
class DocumentModelInsertObjectAtLogPositionCommand : public DocumentModelInsertObjectCommand {
 public:
  DocumentModelInsertObjectAtLogPositionCommand(wp::DocumentModel* documentModel,
                                                int32_t logPosition, bool forceVisible);

 protected:
  int32_t FindTargetParagraphIndex() override;
  bool forceVisible_;
  int32_t logPosition_;
};

// A section break: a section mark at the position with the section split after its
// paragraph, or a plain paragraph mark where the document allows no sections. Either way
// the new paragraph takes over the numbering of the paragraph it was split from.
class DocumentModelInsertSectionAtLogPositionCommand
    : public DocumentModelInsertObjectAtLogPositionCommand {
 public:
  using DocumentModelInsertObjectAtLogPositionCommand::
      DocumentModelInsertObjectAtLogPositionCommand;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertSection;
  }
  void ExecuteCore() override;
};

// The base of the full story's commands: the simple command with the full story's types.
class PieceTableCommand : public SimplePieceTableCommand {
 public:
  explicit PieceTableCommand(wp::PieceTable* pieceTable);
  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* DocumentModel() const;
};

// One autocorrect replacement as one undo step: the rule's own undo is recorded first, then
// the replaced characters are deleted and the replacement is inserted as plain text. The
// argument error for "logPosition" for a negative position.
class PieceTableApplyAutoCorrectCommand : public PieceTableCommand {
 public:
  PieceTableApplyAutoCorrectCommand(wp::PieceTable* pieceTable, int32_t logPosition, int32_t length,
                                    const String& text,
                                    std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule);
  ~PieceTableApplyAutoCorrectCommand() override;

 protected:
  void ExecuteCore() override;
  void PrepareExecution() override {}
  void PrepareChanges() override {}
  void FinishChanges() override {}

 private:
  int32_t length_;
  int32_t logPosition_;
  String text_;
  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule_;
};

// One separator run ("|") at the position.
class PieceTableInsertSeparatorAtLogPositionCommand
    : public PieceTableInsertObjectAtLogPositionCommand {
 public:
  using PieceTableInsertObjectAtLogPositionCommand::PieceTableInsertObjectAtLogPositionCommand;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  void ExecuteCore() override;
};

// The symbol becomes a one-character run of a field's result; reported as inserted text.
class PieceTableInsertFieldSymbolResultAtInputPositionCommand
    : public PieceTableInsertTextAtLogPositionCommand {
 public:
  PieceTableInsertFieldSymbolResultAtInputPositionCommand(wp::PieceTable* pieceTable,
                                                          int32_t logPosition, char16_t symbol);

 protected:
  void ExecuteCore() override;

 private:
  char16_t symbol_;
};

}  // namespace qv::wp
