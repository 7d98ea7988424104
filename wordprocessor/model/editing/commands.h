// The piece-table commands: each public insertion of a story runs as one command, which
// wraps its work in one model update and one history transaction (so nested commands
// make one undo step), finds its paragraph before it changes anything and reports the runs
// it touched to the story before and after the change.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class CustomDocumentModel;
class CustomPieceTable;
class Field;
class HistoryTransaction;
class IInlineCustomObject;
class InputPosition;
class OfficeImageReference;
class RunBase;
class SimplePieceTable;

// Single use: created, executed once, freed by its creator. Refers to its story without
// owning it.
class CustomPieceTableCommand {
 public:
  explicit CustomPieceTableCommand(CustomPieceTable* pieceTable);
  CustomPieceTableCommand(const CustomPieceTableCommand&) = delete;
  CustomPieceTableCommand& operator=(const CustomPieceTableCommand&) = delete;
  virtual ~CustomPieceTableCommand();

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  CustomDocumentModel* DocumentModel() const;
  // What the command hands back (not owned).
  RunBase* Result() const { return result_; }

  // BeginExecute, ExecuteCore, then EndExecute, also when ExecuteCore raises (nothing is
  // rolled back; the exception passes on).
  virtual void Execute();

 protected:
  // A model update and a history transaction open; when preparing fails they are closed
  // again before the exception passes on.
  virtual void BeginExecute();
  virtual void EndExecute();
  virtual void ExecuteCore() = 0;
  virtual void PrepareExecution() = 0;
  virtual void PrepareChanges() = 0;
  virtual void FinishChanges() = 0;
  void SetResult(RunBase* value) { result_ = value; }

 private:
  void CloseExecution();

  CustomPieceTable* pieceTable_;
  RunBase* result_ = nullptr;
  std::unique_ptr<HistoryTransaction> transaction_;
};

// Inserts something at one place: reports the target paragraph's runs (and the previous
// paragraph's when it is the last of a section other than the first).
class PieceTableInsertObjectCommand : public CustomPieceTableCommand {
 public:
  using CustomPieceTableCommand::CustomPieceTableCommand;
  int32_t ParagraphIndex() const { return paragraphIndex_; }
  // For a caller that holds a model update and a history transaction open around many
  // insertions and knows the target paragraph: the changes told and the insertion made as
  // Execute makes them inside its own update and transaction, without the paragraph search.
  void ExecuteInOpenUpdate(int32_t paragraphIndex);

 protected:
  virtual DocumentModelChangeType GetDocumentChangeType() const = 0;
  virtual int32_t FindTargetParagraphIndex() = 0;
  void PrepareExecution() override { paragraphIndex_ = FindTargetParagraphIndex(); }
  void PrepareChanges() override;
  void FinishChanges() override;
  // The runs of the paragraphs from the one changes are told from to the target one, and
  // as many runs after them.
  void ApplyChangesToParagraphs(int32_t runsAfter);

  int32_t paragraphIndex_ = 0;
  int32_t applyChangesParagraphIndex_ = 0;
};

// At a log position; the argument error for "logPosition" for a negative one.
class PieceTableInsertObjectAtLogPositionCommand : public PieceTableInsertObjectCommand {
 public:
  PieceTableInsertObjectAtLogPositionCommand(CustomPieceTable* pieceTable, int32_t logPosition,
                                             bool forceVisible);

 protected:
  int32_t FindTargetParagraphIndex() override;
  bool forceVisible_;
  int32_t logPosition_;
};

// The bases with the simple story's types.
class SimplePieceTableCommand : public CustomPieceTableCommand {
 public:
  using CustomPieceTableCommand::CustomPieceTableCommand;
  SimplePieceTable* PieceTable() const;
};

class SimplePieceTableInsertObjectCommand : public PieceTableInsertObjectCommand {
 public:
  using PieceTableInsertObjectCommand::PieceTableInsertObjectCommand;
  SimplePieceTable* PieceTable() const;
};

class SimplePieceTableInsertObjectAtLogPositionCommand
    : public PieceTableInsertObjectAtLogPositionCommand {
 public:
  using PieceTableInsertObjectAtLogPositionCommand::PieceTableInsertObjectAtLogPositionCommand;
  SimplePieceTable* PieceTable() const;
};

// The argument error for "text" for an empty text.
class PieceTableInsertTextAtLogPositionCommand
    : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  PieceTableInsertTextAtLogPositionCommand(SimplePieceTable* pieceTable, int32_t logPosition,
                                           String text, bool forceVisible);

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  void ExecuteCore() override;
  String text_;
};

// Lines split at CR, LF or CR LF: each line is text, each break a paragraph; later lines
// take the first line's formatting.
class PieceTableInsertPlainTextAtLogPositionCommand
    : public PieceTableInsertTextAtLogPositionCommand {
 public:
  using PieceTableInsertTextAtLogPositionCommand::PieceTableInsertTextAtLogPositionCommand;

 protected:
  void ExecuteCore() override { InsertLines(); }
  virtual void InsertLines();
};

// At an input position, whose paragraph is taken without a search.
class PieceTableInsertObjectAtInputPositionCommand : public SimplePieceTableInsertObjectCommand {
 public:
  PieceTableInsertObjectAtInputPositionCommand(SimplePieceTable* pieceTable,
                                               InputPosition* position, bool forceVisible);

 protected:
  int32_t FindTargetParagraphIndex() override;
  bool forceVisible_;
  InputPosition* position_;
};

class PieceTableInsertTextAtInputPositionCommand
    : public PieceTableInsertObjectAtInputPositionCommand {
 public:
  PieceTableInsertTextAtInputPositionCommand(SimplePieceTable* pieceTable, InputPosition* position,
                                             const String& text, bool forceVisible);

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  void ExecuteCore() override;
  String text_;
};

// Every line takes the input position's formatting; the position follows.
class PieceTableInsertPlainTextAtInputPositionCommand
    : public PieceTableInsertObjectAtInputPositionCommand {
 public:
  PieceTableInsertPlainTextAtInputPositionCommand(SimplePieceTable* pieceTable,
                                                  InputPosition* position, const String& text,
                                                  bool forceVisible);

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  void ExecuteCore() override { InsertLines(); }
  virtual void InsertLines();
  String text_;
};

class PieceTableInsertParagraphAtLogPositionCommand
    : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  using SimplePieceTableInsertObjectAtLogPositionCommand::
      SimplePieceTableInsertObjectAtLogPositionCommand;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertParagraph;
  }
  void ExecuteCore() override;
};

// The new mark takes the input position's formatting.
class PieceTableInsertParagraphAtInputPositionCommand
    : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  PieceTableInsertParagraphAtInputPositionCommand(SimplePieceTable* pieceTable,
                                                  InputPosition* inputPosition, int32_t logPosition,
                                                  bool forceVisible);

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertParagraph;
  }
  void ExecuteCore() override;
  InputPosition* inputPosition_;
};

// An inline picture with its scales; holds a reference to the image made for the model's
// image cache. The new run is the result.
class PieceTableInsertInlinePictureAtLogPositionCommand
    : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  PieceTableInsertInlinePictureAtLogPositionCommand(SimplePieceTable* pieceTable,
                                                    int32_t logPosition,
                                                    const OfficeImageReference& image,
                                                    int32_t scaleX, int32_t scaleY,
                                                    bool forceVisible);
  ~PieceTableInsertInlinePictureAtLogPositionCommand() override;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertInlinePicture;
  }
  void ExecuteCore() override;

 private:
  int32_t scaleX_;
  int32_t scaleY_;
  std::unique_ptr<OfficeImageReference> image_;
};

// An inline custom object with its scales (percent); holds a counted reference to the
// object.
class PieceTableInsertInlineCustomObjectAtLogPositionCommand
    : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  PieceTableInsertInlineCustomObjectAtLogPositionCommand(
      SimplePieceTable* pieceTable, int32_t logPosition,
      std::shared_ptr<IInlineCustomObject> customObject, int32_t scaleX, int32_t scaleY,
      bool forceVisible);
  ~PieceTableInsertInlineCustomObjectAtLogPositionCommand() override;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertInlineCustomObject;
  }
  void ExecuteCore() override;

 private:
  std::shared_ptr<IInlineCustomObject> customObject_;
  int32_t scaleX_;
  int32_t scaleY_;
};

// A field over the range from the log position: "{" before it, "}" right after it (at the
// story's end at most) and the result end mark one further; the range becomes the code and
// the result is empty.
class PieceTableCreateFieldCommand : public SimplePieceTableInsertObjectAtLogPositionCommand {
 public:
  PieceTableCreateFieldCommand(SimplePieceTable* pieceTable, int32_t logPosition, int32_t length,
                               bool forceVisible);
  Field* InsertedField() const { return insertedField_; }

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  void ExecuteCore() override;

 private:
  int32_t length_;
  Field* insertedField_ = nullptr;
};

// A field over text already in the story: the code from the start of code to the end of
// code (just behind its last character), then `resultLength` characters of result.
class PieceTableCreateFieldWithResultCommand : public SimplePieceTableInsertObjectCommand {
 public:
  PieceTableCreateFieldWithResultCommand(SimplePieceTable* pieceTable, int32_t startCode,
                                         int32_t endCode, int32_t resultLength, bool forceVisible);
  Field* InsertedField() const { return insertedField_; }

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertText;
  }
  int32_t FindTargetParagraphIndex() override;
  void ExecuteCore() override;
  virtual int32_t InsertCodeStartRun();
  virtual int32_t InsertCodeEndRun();
  virtual int32_t InsertResultEndRun();

 private:
  Field* insertedField_ = nullptr;
  int32_t startCode_;
  int32_t endCode_;
  int32_t resultLength_;
  bool forceVisible_;
  int32_t codeEndPosition_ = 0;
};

// Removes the field with its code and marks; the result text stays.
class PieceTableDeleteFieldWithoutResultCommand : public SimplePieceTableCommand {
 public:
  PieceTableDeleteFieldWithoutResultCommand(SimplePieceTable* pieceTable, Field* field);

 protected:
  void PrepareExecution() override {}
  void PrepareChanges() override;
  void ExecuteCore() override;
  void FinishChanges() override;

 private:
  Field* field_;
  int32_t runIndex_ = 0;
};

// Deletes a range through the story's content deletion (the argument error for
// "logPosition" when negative). The caller sets the flags before executing.
class PieceTableDeleteTextCommand : public SimplePieceTableCommand {
 public:
  PieceTableDeleteTextCommand(SimplePieceTable* pieceTable, int32_t logPosition, int32_t length);

  bool ForceRemoveInnerFields = false;
  bool BackspacePressed = false;
  bool DocumentLastParagraphSelected = false;
  bool AllowPartiallyDeletingField = false;
  bool LeaveFieldIfResultIsRemoved = false;
  bool SectionBreakDeleted() const { return sectionBreakDeleted_; }

 protected:
  void PrepareExecution() override {}
  void PrepareChanges() override;
  void ExecuteCore() override;
  void FinishChanges() override;

 private:
  int32_t length_;
  int32_t logPosition_;
  int32_t paragraphIndex_ = 0;
  // The story's paragraphs before the deletion: when none went, nothing after the
  // paragraph changed.
  int32_t paragraphCount_ = 0;
  bool sectionBreakDeleted_ = false;
};

}  // namespace qv::wp
