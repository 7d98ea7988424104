// Updating a story's fields.
#include "wordprocessor/model/fields/field_updater.h"

#include <memory>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Brings fields up to date in two passes inside one model batch: fields are first prepared through
// the calculator service, then computed one by one. Callers start from fields that share one
// parent, and the recursion reaches the deeper ones. For each field it goes through the fields in
// its code, then the field itself, then the fields in the result just made, so a code is read with
// its inner values already in place. Nested fields are found by position in the piece table's
// collection, which is ordered by last run.
void FieldUpdater::UpdateFields(UpdateFieldOperationType updateType) {
  UpdateFields(GetFieldsToUpdate(pieceTable_->Fields(), nullptr), updateType);
}

void FieldUpdater::UpdateFields(const std::vector<Field*>& fields, const Field* parent,
                                UpdateFieldOperationType updateType) {
  UpdateFields(GetFieldsToUpdate(fields, parent), updateType);
}

// Takes the list as given, with no filter by parent. Each entry brings its nested fields along, so
// a list holding both a field and one nested in it would handle the nested one twice.
void FieldUpdater::UpdateFields(const std::vector<Field*>& fieldsToUpdate,
                                UpdateFieldOperationType updateType) {
  InModelBatch(pieceTable_->DocumentModel(), [&] {
    // This pass ends before the first update, so preparation sees the fields as they were before
    // any result was replaced. It does not look at DisableUpdate.
    for (Field* field : fieldsToUpdate) PrepareFieldAndNestedFields(*field, updateType);
    for (Field* field : fieldsToUpdate) UpdateFieldRecursive(*field, updateType);
  });
}

void FieldUpdater::UpdateFieldAndNestedFields(Field& field) {
  InModelBatch(pieceTable_->DocumentModel(), [&] {
    PrepareFieldAndNestedFields(field, UpdateFieldOperationType::Normal);
    UpdateFieldRecursive(field, UpdateFieldOperationType::Normal);
  });
}

UpdateFieldOperationResult FieldUpdater::UpdateField(Field& field,
                                                     MailMergeDataMode mailMergeDataMode,
                                                     UpdateFieldOperationType updateType) {
  // Checked here as well as in the recursion, because this method can be called directly for a
  // single field.
  if (field.DisableUpdate()) return UpdateFieldOperationResult::Skipped();
  UpdateFieldOperationResult result = UpdateFieldOperationResult::Skipped();
  InModelBatch(pieceTable_->DocumentModel(), [&] {
    UpdateFieldOperation operation(pieceTable_, mailMergeDataMode);
    result = operation.Execute(field, updateType);
  });
  return result;
}

// Keeps direct children of the parent only; a null parent selects the top-level fields.
std::vector<Field*> FieldUpdater::GetFieldsToUpdate(const std::vector<Field*>& fields,
                                                    const Field* parent) {
  std::vector<Field*> result;
  for (Field* field : fields)
    if (field->Parent() == parent) result.push_back(field);
  return result;
}

std::vector<Field*> FieldUpdater::GetFieldsToUpdate(const FieldCollectionBase& fields,
                                                    const Field* parent) {
  std::vector<Field*> result;
  fields.ForEach([&](Field& field) {
    if (field.Parent() == parent) result.push_back(&field);
  });
  return result;
}

std::vector<Field*> FieldUpdater::GetInnerCodeFields(const std::vector<Field*>& fields,
                                                     const Field& field) const {
  std::vector<Field*> result;
  // With a Code().End() of 9, a direct child whose last run is 7 is taken and one ending at run 12
  // is not. Grandchildren fail the parent test and are left to the recursion.
  for (Field* child : fields)
    if (child->Parent() == &field && child->LastRunIndex() < field.Code().End())
      result.push_back(child);
  return result;
}

std::vector<Field*> FieldUpdater::GetInnerResultFields(const std::vector<Field*>& fields,
                                                       const Field& field) const {
  std::vector<Field*> result;
  for (Field* child : fields)
    if (child->Parent() == &field && child->FirstRunIndex() >= field.Result().Start())
      result.push_back(child);
  return result;
}

void FieldUpdater::PrepareFieldUpdate(Field& field, UpdateFieldOperationType updateType) {
  auto calculator = pieceTable_->DocumentModel()->GetService<IFieldCalculatorService>();
  // Without a registered service, preparation is silently skipped.
  if (calculator) calculator->PrepareField(pieceTable_, field, updateType);
}

void FieldUpdater::PrepareFieldAndNestedFields(Field& field, UpdateFieldOperationType updateType) {
  PrepareNestedFieldsUpdate(field, updateType);
  PrepareFieldUpdate(field, updateType);
}

MailMergeDataMode FieldUpdater::GetMailMergeDataMode() const {
  return pieceTable_->DocumentModel()->GetMailMergeDataMode();
}

int32_t FieldUpdater::FirstNestedFieldIndex(const Field& field) const {
  // Fields are ordered by their last run: those nested in the field come right before it,
  // from the first one ending at or after the field's first run.
  const int32_t index = pieceTable_->FindFieldIndexByRunIndexCore(field.FirstRunIndex());
  if (index < 0) RaiseInternalError();
  return index;
}

std::vector<Field*> FieldUpdater::GetNestedFields(const Field& field) const {
  const FieldCollectionBase& fields = pieceTable_->Fields();
  std::vector<Field*> nested;
  // Collects every depth, inner before outer. If A covers runs 0 to 20, B 3 to 8 and C 4 to 6, the
  // order is C, B, A, and A yields C and B.
  for (int32_t i = FirstNestedFieldIndex(field); i < fields.Count() && fields.GetItem(i) != &field;
       ++i)
    nested.push_back(fields.GetItem(i));
  return nested;
}

void FieldUpdater::PrepareNestedFieldsUpdate(Field& field, UpdateFieldOperationType updateType) {
  for (Field* nested : GetNestedFields(field)) PrepareFieldUpdate(*nested, updateType);
}

void FieldUpdater::UpdateFieldRecursive(Field& field, UpdateFieldOperationType updateType) {
  // Leaves the whole subtree alone: fields inside a disabled field are not updated either.
  if (field.DisableUpdate()) return;
  const MailMergeDataMode mode = GetMailMergeDataMode();
  for (Field* inner : GetInnerCodeFields(GetNestedFields(field), field))
    UpdateFieldRecursive(*inner, updateType);
  const UpdateFieldOperationResult result = UpdateField(field, mode, updateType);
  // A field replaced by its value is gone; the fields of a result that asks so stay as made.
  if (result.GetUpdateFieldResult() == UpdateFieldResult::FieldUpdatedAndCodeDeleted ||
      result.SuppressUpdateInnerCodeFields())
    return;
  // The nested fields are looked up again because the update may have replaced the result and the
  // fields in it.
  for (Field* inner : GetInnerResultFields(GetNestedFields(field), field))
    if (ShouldUpdateResultField(*inner)) UpdateFieldRecursive(*inner, updateType);
}

bool FieldUpdater::ShouldUpdateResultField(const Field& field) const {
  // A field that reads (a PAGEREF is never updated here, so its switches are not read).
  try {
    return FieldCalculatorService::ParseFieldOfKind(pieceTable_, field,
                                                    [](const CalculatedFieldBase& kind) {
                                                      return kind.GetFieldTypeName() != u"PAGEREF";
                                                    }) != nullptr;
  } catch (...) {
    // A field that fails to parse stays as it is, and the loop goes on to its siblings.
    return false;
  }
}

// Answers final merging whatever mode the document model is in.
MailMergeDataMode MailMergeFieldUpdater::GetMailMergeDataMode() const {
  return MailMergeDataMode::FinalMerging;
}

}  // namespace qv::wp
