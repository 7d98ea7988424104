// Field copying: range tests and widening.
#include "wordprocessor/model/fields/copy_fields_operation.h"

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

bool FieldsOperation::IsEntireFieldAffected(const RunInfo& runInfo, const Field& field) {
  return field.Code().Start() >= runInfo.NormalizedStart().RunIndex &&
         runInfo.NormalizedEnd().RunIndex >= field.Result().End();
}

bool FieldsOperation::IsFieldCodeTextAffectedOnly(const RunInfo& runInfo, const Field& field) {
  return field.Code().Start() < runInfo.NormalizedStart().RunIndex &&
         runInfo.NormalizedEnd().RunIndex < field.Code().End();
}

bool FieldsOperation::IsFieldResultTextAffectedOnly(const RunInfo& runInfo, const Field& field) {
  return runInfo.NormalizedStart().RunIndex >= field.Result().Start() &&
         runInfo.NormalizedEnd().RunIndex < field.Result().End();
}

bool FieldsOperation::IsEntireFieldResultAffected(const RunInfo& runInfo, const Field& field) {
  if (field.IsCodeView()) return false;
  return field.Result().End() - 1 >= field.Result().Start() &&
         runInfo.NormalizedStart().RunIndex == field.Result().Start() &&
         runInfo.NormalizedEnd().RunIndex + 1 == field.Result().End();
}

void FieldsOperation::EnsureIntervalContainsField(RunInfo& interval, const Field& field) {
  // Work on whichever end is first in document order, so a backward range widens too.
  const bool forward = interval.Start <= interval.End;
  DocumentModelPosition& start = forward ? interval.Start : interval.End;
  DocumentModelPosition& end = forward ? interval.End : interval.Start;
  const DocumentModelPosition first =
      DocumentModelPosition::FromRunStart(start.PieceTable, field.FirstRunIndex());
  if (first < start) start = first;
  const DocumentModelPosition last =
      DocumentModelPosition::FromRunStart(end.PieceTable, field.LastRunIndex());
  if (end < last) end = last;
}

CopyFieldsOperation::CopyFieldsOperation(SimplePieceTable* sourcePieceTable,
                                         SimplePieceTable* targetPieceTable)
    : sourcePieceTable_(sourcePieceTable), targetPieceTable_(targetPieceTable) {}

SimpleDocumentModel* CopyFieldsOperation::SourceModel() const {
  return sourcePieceTable_->DocumentModel();
}

SimpleDocumentModel* CopyFieldsOperation::TargetModel() const {
  return targetPieceTable_->DocumentModel();
}

bool CopyFieldsOperation::ShouldExtendInterval(const RunInfo& runInfo, const Field& field) const {
  if (IsEntireFieldAffected(runInfo, field)) return false;
  if (IsFieldCodeTextAffectedOnly(runInfo, field)) return false;
  if (IsFieldResultTextAffectedOnly(runInfo, field) &&
      (allowCopyWholeFieldResult_ || !IsEntireFieldResultAffected(runInfo, field)))
    return false;
  return true;
}

void CopyFieldsOperation::ExtendForField(RunInfo& runInfo, Field* field) const {
  // Each ancestor is tested against the range as the inner fields left it.
  for (; field; field = field->Parent())
    if (ShouldExtendInterval(runInfo, *field)) EnsureIntervalContainsField(runInfo, *field);
}

void CopyFieldsOperation::RecalculateRunInfo(RunInfo& runInfo) {
  ExtendForField(runInfo, sourcePieceTable_->FindFieldByRunIndex(runInfo.NormalizedEnd().RunIndex));
  ExtendForField(runInfo,
                 sourcePieceTable_->FindFieldByRunIndex(runInfo.NormalizedStart().RunIndex));
}

}  // namespace qv::wp
