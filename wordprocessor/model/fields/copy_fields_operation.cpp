// Field copying: range tests, widening and the copied fields.
#include "wordprocessor/model/fields/copy_fields_operation.h"

#include <algorithm>
#include <unordered_map>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The examples here use a field whose code takes runs 3 to 6 and whose result takes runs 7 to 9,
// marks included. A range of 3 to 9 or wider passes.
bool FieldsOperation::IsEntireFieldAffected(const RunInfo& runInfo, const Field& field) {
  return field.Code().Start() >= runInfo.NormalizedStart().RunIndex &&
         runInfo.NormalizedEnd().RunIndex >= field.Result().End();
}

// Runs 4 to 5 pass; 3 to 5 fails because it takes in the start mark.
bool FieldsOperation::IsFieldCodeTextAffectedOnly(const RunInfo& runInfo, const Field& field) {
  return field.Code().Start() < runInfo.NormalizedStart().RunIndex &&
         runInfo.NormalizedEnd().RunIndex < field.Code().End();
}

// Runs 7 to 8 pass, and so does 8 alone; 7 to 9 fails because 9 is the end mark.
bool FieldsOperation::IsFieldResultTextAffectedOnly(const RunInfo& runInfo, const Field& field) {
  return runInfo.NormalizedStart().RunIndex >= field.Result().Start() &&
         runInfo.NormalizedEnd().RunIndex < field.Result().End();
}

bool FieldsOperation::IsEntireFieldResultAffected(const RunInfo& runInfo, const Field& field) {
  if (field.IsCodeView()) return false;
  // An empty result has its start equal to its end and is refused first. In the example only runs
  // 7 to 8 match.
  return field.Result().End() - 1 >= field.Result().Start() &&
         runInfo.NormalizedStart().RunIndex == field.Result().Start() &&
         runInfo.NormalizedEnd().RunIndex + 1 == field.Result().End();
}

void FieldsOperation::EnsureIntervalContainsField(RunInfo& interval, const Field& field) {
  // Work on whichever end is first in document order, so a backward range widens too.
  const bool forward = interval.Start <= interval.End;
  // These are references into the interval, so the assignments below change the caller's range in
  // place and keep its direction.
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

CopyFieldsOperation::~CopyFieldsOperation() = default;

SimpleDocumentModel* CopyFieldsOperation::SourceModel() const {
  return sourcePieceTable_->DocumentModel();
}

SimpleDocumentModel* CopyFieldsOperation::TargetModel() const {
  return targetPieceTable_->DocumentModel();
}

// What is left to widen is a range that crosses a field mark, such as runs 5 to 8 in the example,
// which becomes 3 to 9. Runs 7 to 8, the whole result, are widened as well unless whole-result
// copies are allowed; in code view they are not, since the whole-result test then fails.
bool CopyFieldsOperation::ShouldExtendInterval(const RunInfo& runInfo, const Field& field) const {
  if (IsEntireFieldAffected(runInfo, field)) return false;
  if (IsFieldCodeTextAffectedOnly(runInfo, field)) return false;
  if (IsFieldResultTextAffectedOnly(runInfo, field) &&
      (allowCopyWholeFieldResult_ || !IsEntireFieldResultAffected(runInfo, field)))
    return false;
  return true;
}

// A null field leaves the range as it is.
void CopyFieldsOperation::ExtendForField(RunInfo& runInfo, Field* field) const {
  // Each ancestor is tested against the range as the inner fields left it.
  for (; field; field = field->Parent())
    if (ShouldExtendInterval(runInfo, *field)) EnsureIntervalContainsField(runInfo, *field);
}

void CopyFieldsOperation::RecalculateRunInfo(RunInfo& runInfo) {
  ExtendForField(runInfo, sourcePieceTable_->FindFieldByRunIndex(runInfo.NormalizedEnd().RunIndex));
  // The start is read again from the range as the first call left it, so the search begins at the
  // widened start.
  ExtendForField(runInfo,
                 sourcePieceTable_->FindFieldByRunIndex(runInfo.NormalizedStart().RunIndex));
}

// The runs must already be in the target, in the same sequence as in the source, because the
// copies are placed by a constant shift of their run indexes.
void CopyFieldsOperation::Execute(const RunInfo& runInfo, int32_t runIndex) {
  // Dropped before any early return, so that UpdateCopiedFields cannot act on the fields of a
  // previous run.
  updateFieldsParameters_.reset();
  auto* source = dynamic_cast<wp::PieceTable*>(sourcePieceTable_);
  auto* target = dynamic_cast<wp::PieceTable*>(targetPieceTable_);
  if (!source || !target) RaiseInternalError();
  const int32_t startRunIndex = runInfo.NormalizedStart().RunIndex;
  const std::vector<Field*> sourceFields =
      source->GetEntireFieldsFromInterval(startRunIndex, runInfo.NormalizedEnd().RunIndex);
  if (sourceFields.empty()) return;

  // With a source range starting at run 4 and the content placed at run 10, the shift is 6, and a
  // code at runs 5 to 7 lands at 11 to 13.
  const int32_t delta = runIndex - startRunIndex;
  std::vector<std::unique_ptr<Field>> copies;
  copies.reserve(sourceFields.size());
  // Leads from a source field to its copy, so that nesting can be rebuilt among the copies.
  std::unordered_map<const Field*, Field*> copyOf;
  for (const Field* field : sourceFields) {
    std::unique_ptr<Field> copy = field->CloneToNewPieceTable(target);
    copy->Code().ShiftRunIndex(delta);
    copy->Result().ShiftRunIndex(delta);
    copyOf.emplace(field, copy.get());
    copies.push_back(std::move(copy));
  }
  // Looked up before the copies enter the table; afterwards the search could find one of them
  // instead of the enclosing field.
  const int32_t enclosingIndex = target->FindFieldIndexByRunIndex(runIndex);
  Field* parent = enclosingIndex >= 0 ? target->Fields().GetItem(enclosingIndex) : nullptr;
  for (size_t k = 0; k < copies.size(); ++k) {
    // A source parent that is null or was not copied has no entry here, and the copy goes under
    // the enclosing target field, or to the top level when there is none.
    const auto found = copyOf.find(sourceFields[k]->Parent());
    copies[k]->SetParent(found != copyOf.end() ? found->second : parent);
  }
  // The copies go before the fields that end at or after the content's first run.
  int32_t first = ~enclosingIndex;
  // A negative search result is the complement of the insertion index, so -1 gives 0. Otherwise
  // the walk starts at the enclosing field and goes back: if that is field 5, fields 3 and 4 end
  // at runs 20 and 30, field 2 ends at 12 and the content starts at 15, the copies begin at index
  // 3.
  if (enclosingIndex >= 0) {
    first = enclosingIndex;
    while (first > 0 && target->Fields().GetItem(first - 1)->LastRunIndex() >= runIndex) --first;
  }

  const bool hyperlinksAllowed =
      target->DocumentModel()->DocumentCapabilities()->HyperlinksAllowed();
  std::vector<Field*> fields;
  std::vector<Field*> fieldsToDelete;
  fields.reserve(copies.size());
  for (size_t k = 0; k < copies.size(); ++k) {
    // Taken before the move below, which hands ownership to the table and empties the entry.
    Field* copy = copies[k].get();
    const int32_t index = first + static_cast<int32_t>(k);
    target->AddFieldToTable(std::move(copies[k]), index);
    fields.push_back(copy);
    HyperlinkInfo* info = nullptr;
    // Hyperlink data is found by the source field's index and stored under the copy's. That index
    // stays right because later copies are inserted behind it.
    if (!source->HyperlinkInfos().TryGetHyperlinkInfo(sourceFields[k]->Index(), info) || !info)
      continue;
    if (hyperlinksAllowed)
      target->InsertHyperlinkInfo(index, *info);
    else
      fieldsToDelete.push_back(copy);
  }
  updateFieldsParameters_ = std::make_unique<UpdateFieldsParameters>(std::move(fields), parent,
                                                                     std::move(fieldsToDelete));
}

void CopyFieldsOperation::UpdateCopiedFields() {
  if (!updateFieldsParameters_) return;
  // The cast needs no check: parameters exist only after Execute has verified the target's type.
  auto* target = static_cast<wp::PieceTable*>(targetPieceTable_);
  std::vector<Field*>& fields = updateFieldsParameters_->Fields();
  std::vector<Field*>& fieldsToDelete = updateFieldsParameters_->FieldsToDelete();
  // Going backwards removes the later fields first, so the table positions of those still to be
  // removed are not shifted.
  for (auto it = fieldsToDelete.rbegin(); it != fieldsToDelete.rend(); ++it) {
    Field* field = *it;
    // The field leaves the update list before it is deleted, so the updater is not handed a
    // pointer to a removed field. This happens even when the update itself is suppressed.
    fields.erase(std::find(fields.begin(), fields.end(), field));
    target->DeleteFieldWithoutResult(*field);
  }
  // A second call must not delete the same fields again.
  fieldsToDelete.clear();
  if (!suppressFieldsUpdate_)
    target->GetFieldUpdater().UpdateFields(fields, updateFieldsParameters_->Parent(),
                                           updateFieldOperationType_);
}

}  // namespace qv::wp
