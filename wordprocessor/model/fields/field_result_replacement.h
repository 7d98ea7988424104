// Writing one field's calculated value into its story: the old result goes and the new text
// or content comes in its place, with the old result's formatting carried over when the value
// asks for it (MERGEFORMAT) and the field code's formatting given to new plain text otherwise;
// bookmarks and the selection follow the new text, an inline picture keeps its size on load,
// the field returns to result view, and a final mail merge replaces a merge field (code and
// result) by its value. Each field's replacement is one history transaction; one that fails
// half-way is rolled back, so the field keeps its old result.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class CalculateFieldResult;
class DocumentModel;
class Field;
class PieceTable;
class TextRunBase;
enum class MailMergeDataMode : uint8_t;
enum class UpdateFieldOperationType : uint8_t;

enum class UpdateFieldResult : uint8_t {
  FieldNotUpdated,
  FieldUpdated,
  FieldUpdatedAndCodeDeleted
};

// What one field's update did, and whether the fields nested in its new result are to be
// left alone.
class UpdateFieldOperationResult {
 public:
  constexpr UpdateFieldOperationResult(wp::UpdateFieldResult updateFieldResult,
                                       bool suppressUpdateInnerCodeFields)
      : updateFieldResult_(updateFieldResult),
        suppressUpdateInnerCodeFields_(suppressUpdateInnerCodeFields) {}

  // A field passed over: not updated, and nothing nested in it either.
  static const UpdateFieldOperationResult& Skipped();

  wp::UpdateFieldResult GetUpdateFieldResult() const { return updateFieldResult_; }
  bool SuppressUpdateInnerCodeFields() const { return suppressUpdateInnerCodeFields_; }

 private:
  wp::UpdateFieldResult updateFieldResult_;
  bool suppressUpdateInnerCodeFields_;
};

// The update of one field. Single use per field; refers to its story without owning it.
class UpdateFieldOperation {
 public:
  UpdateFieldOperation(PieceTable* pieceTable, MailMergeDataMode mailMergeDataMode);
  UpdateFieldOperation(const UpdateFieldOperation&) = delete;
  UpdateFieldOperation& operator=(const UpdateFieldOperation&) = delete;
  virtual ~UpdateFieldOperation();

  PieceTable* GetPieceTable() const { return pieceTable_; }
  MailMergeDataMode GetMailMergeDataMode() const { return mailMergeDataMode_; }

  // Calculates the field and writes its result. A failure, in the calculation or in the
  // writing, answers FieldNotUpdated and leaves the field's runs as they were.
  UpdateFieldOperationResult Execute(Field& field, UpdateFieldOperationType updateType);

 protected:
  // Null, a disallowed update type and KeepOldResult change nothing.
  UpdateFieldOperationResult InsertResult(Field& field, CalculateFieldResult* result,
                                          UpdateFieldOperationType updateType);
  // Holds the field and the old result's bounds and opens the field's history transaction.
  virtual void BeginFieldUpdate(Field& field);
  virtual void EndFieldUpdate();
  virtual UpdateFieldOperationResult ReplaceResult(CalculateFieldResult& result,
                                                   UpdateFieldOperationType updateType);
  // The size of the old result when it is exactly one inline picture; else (0, 0).
  virtual core::Size GetOldPictureSize() const;
  // The paragraph where the content's last paragraph landed takes that paragraph's
  // formatting (a content of one paragraph changes nothing).
  virtual void CopyLastParagraphFormatting(DocumentModel& model,
                                           const DocumentModelPosition& start);
  // Inside one model update: the fields lying wholly within the runs go, then the
  // characters from the start to the end, both included; `out` becomes the start.
  virtual void DeleteRange(const DocumentModelPosition& start, const DocumentModelPosition& end,
                           DocumentModelPosition& out, bool suppressMergeUseFirstParagraphStyle);
  // The code start mark (whole field) or the first character of the old result.
  virtual DocumentModelPosition GetStartPosition(bool replaceWholeField) const;
  // The result end mark (whole field) or the last character of the old result.
  virtual DocumentModelPosition GetEndPosition(bool replaceWholeField) const;
  // Walks the old result and the model group by group, each group of the model taking the
  // formatting of the old run in step; what the old result has no room for takes the code's.
  virtual void CopyCharacterFormatting(DocumentModel& model);
  // From the position's run to the one before the last of its story: the code's formatting.
  virtual void ApplyCodeFormattingToModel(const DocumentModelPosition& position);
  // The runs from the one holding the log position up to (not including) the one holding
  // the position after the text: the run's formatting. Nothing for no run or no length.
  virtual void ApplyCodeFormattingToRange(PieceTable* pieceTable, const TextRunBase* run,
                                          int32_t length, int32_t logPosition);
  // The run of the code's first character that is no white space; null for a blank code.
  virtual TextRunBase* GetCodeFormattingRun() const;
  // Paragraph by paragraph, the old result's paragraph formatting onto the model's.
  virtual void CopyParagraphFormatting(DocumentModel& model);
  // Splits the position's run there (nothing at a run start).
  virtual void SplitRunAt(const DocumentModelPosition& position);

  Field* CurrentField() const { return field_; }
  const DocumentModelPosition& StartResultPos() const { return startResultPos_; }
  int32_t EndResultLogPos() const { return endResultLogPos_; }

 private:
  // Final merging: the value (the model's content, else its text) right after the field,
  // and the bookmarks that ended there moved behind it. The answer: whether the insertion
  // added a paragraph mark of its own (before a table of the content) that is to go too.
  bool InsertMergedValue(const CalculateFieldResult& result, DocumentModel* model,
                         const DocumentModelPosition& end);
  // Plain text at the position: run merging reset first, then the code's formatting unless
  // the value keeps its own. The inserted length.
  int32_t InsertPlainResultText(const CalculateFieldResult& result, int32_t logPosition,
                                const TextRunBase* codeRun);
  // The run's character formatting onto another run, the style copied when the runs
  // belong to different models.
  static void ApplyRunFormatting(const TextRunBase& source, TextRunBase& target);

  PieceTable* pieceTable_;
  MailMergeDataMode mailMergeDataMode_;
  Field* field_ = nullptr;
  DocumentModelPosition startResultPos_;
  int32_t endResultLogPos_ = -1;
  int32_t rollBackMark_ = 0;
};

}  // namespace qv::wp
