// Fields in content copied between stories: how a run range relates to a field, the
// widening of a source range so that a copy never takes half a field, and the new fields
// the copied content gets in the target (nesting, hyperlink data, update).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/options_base.h"

namespace qv::wp {

class Field;
class RunInfo;
class SimpleDocumentModel;
class SimplePieceTable;

// Tests of a run range against a field; all compare run indexes of the normalized range.
class FieldsOperation {
 public:
  // The range covers the field from its code start mark to its result end mark.
  static bool IsEntireFieldAffected(const RunInfo& runInfo, const Field& field);
  // The range lies strictly inside the code, both marks excluded.
  static bool IsFieldCodeTextAffectedOnly(const RunInfo& runInfo, const Field& field);
  // The range lies inside the result, its end mark excluded.
  static bool IsFieldResultTextAffectedOnly(const RunInfo& runInfo, const Field& field);
  // The range is exactly the non-empty result of a field shown with its result.
  static bool IsEntireFieldResultAffected(const RunInfo& runInfo, const Field& field);
  // Widens the range to start at the field's first run and to end no earlier than the
  // start of its last run; never narrows it.
  static void EnsureIntervalContainsField(RunInfo& interval, const Field& field);
};

// Copies the fields of a source range into a target story. Refers to both stories without
// owning them.
class CopyFieldsOperation : public FieldsOperation {
 public:
  // What Execute made: the new fields in the target (not owned), the target field that
  // encloses the pasted content (or null) and the new fields that must stop being fields.
  class UpdateFieldsParameters {
   public:
    UpdateFieldsParameters(std::vector<Field*> fields, Field* parent,
                           std::vector<Field*> fieldsToDelete)
        : fields_(std::move(fields)), parent_(parent), fieldsToDelete_(std::move(fieldsToDelete)) {}
    std::vector<Field*>& Fields() { return fields_; }
    Field* Parent() const { return parent_; }
    std::vector<Field*>& FieldsToDelete() { return fieldsToDelete_; }

   private:
    std::vector<Field*> fields_;
    Field* parent_;
    std::vector<Field*> fieldsToDelete_;
  };

  CopyFieldsOperation(SimplePieceTable* sourcePieceTable, SimplePieceTable* targetPieceTable);
  CopyFieldsOperation(const CopyFieldsOperation&) = delete;
  CopyFieldsOperation& operator=(const CopyFieldsOperation&) = delete;
  virtual ~CopyFieldsOperation();

  SimplePieceTable* SourcePieceTable() const { return sourcePieceTable_; }
  SimplePieceTable* TargetPieceTable() const { return targetPieceTable_; }
  SimpleDocumentModel* SourceModel() const;
  SimpleDocumentModel* TargetModel() const;
  bool AllowCopyWholeFieldResult() const { return allowCopyWholeFieldResult_; }
  void SetAllowCopyWholeFieldResult(bool value) { allowCopyWholeFieldResult_ = value; }
  bool SuppressFieldsUpdate() const { return suppressFieldsUpdate_; }
  void SetSuppressFieldsUpdate(bool value) { suppressFieldsUpdate_ = value; }
  UpdateFieldOperationType GetUpdateFieldOperationType() const { return updateFieldOperationType_; }
  void SetUpdateFieldOperationType(UpdateFieldOperationType value) {
    updateFieldOperationType_ = value;
  }

  // Widens the source range, before the copy, over every field it cuts: first for the
  // fields around its end run, then for those around its start run, each from the
  // innermost field out to the outermost.
  void RecalculateRunInfo(RunInfo& runInfo);
  // After the text was copied: a copy in the target of every source field lying whole in
  // the range, its runs moved to the copied content that begins at the target run, nested
  // as in the source and, at the top, under the target field holding the content; hyperlink
  // data comes along where the target allows hyperlinks (elsewhere the copy is to lose its
  // field status). Earlier results are dropped; none are made without such fields.
  void Execute(const RunInfo& runInfo, int32_t runIndex);
  // The copies marked for it lose their code (their result stays as text); then, unless
  // suppressed, the target's field updater updates the other copies under the parent.
  void UpdateCopiedFields();
  // Null before Execute and when it found no field to copy.
  UpdateFieldsParameters* GetUpdateFieldsParameters() const {
    return updateFieldsParameters_.get();
  }

 protected:
  // False when the range holds the whole field, lies inside its code, or lies inside its
  // result without being exactly the whole result (unless whole-result copies are allowed).
  virtual bool ShouldExtendInterval(const RunInfo& runInfo, const Field& field) const;

 private:
  void ExtendForField(RunInfo& runInfo, Field* field) const;

  SimplePieceTable* sourcePieceTable_;
  SimplePieceTable* targetPieceTable_;
  bool allowCopyWholeFieldResult_ = false;
  bool suppressFieldsUpdate_ = false;
  UpdateFieldOperationType updateFieldOperationType_ = UpdateFieldOperationType::Copy;
  std::unique_ptr<UpdateFieldsParameters> updateFieldsParameters_;
};

}  // namespace qv::wp
