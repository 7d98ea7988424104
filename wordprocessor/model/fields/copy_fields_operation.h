// Fields in content copied between stories: how a run range relates to a field, and the
// widening of a source range so that a copy never takes half a field.
#pragma once

#include <cstdint>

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
  CopyFieldsOperation(SimplePieceTable* sourcePieceTable, SimplePieceTable* targetPieceTable);
  CopyFieldsOperation(const CopyFieldsOperation&) = delete;
  CopyFieldsOperation& operator=(const CopyFieldsOperation&) = delete;
  virtual ~CopyFieldsOperation() = default;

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
};

}  // namespace qv::wp
