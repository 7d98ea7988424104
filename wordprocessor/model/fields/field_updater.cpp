// Updating a story's fields.
#include "wordprocessor/model/fields/field_updater.h"

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

void FieldUpdater::UpdateFields(UpdateFieldOperationType updateType) {
  const auto& all = pieceTable_->Fields().InnerList();
  std::vector<Field*> fields;
  fields.reserve(all.size());
  for (const auto& field : all) fields.push_back(field.get());
  UpdateFields(fields, nullptr, updateType);
}

void FieldUpdater::UpdateFields(const std::vector<Field*>& fields, const Field* parent,
                                UpdateFieldOperationType updateType) {
  UpdateFields(GetFieldsToUpdate(fields, parent), updateType);
}

void FieldUpdater::UpdateFields(const std::vector<Field*>& fieldsToUpdate,
                                UpdateFieldOperationType updateType) {
  InModelBatch(pieceTable_->DocumentModel(), [&] {
    for (Field* field : fieldsToUpdate) PrepareFieldAndNestedFields(*field, updateType);
    for (Field* field : fieldsToUpdate) UpdateFieldRecursive(*field, updateType);
  });
}

std::vector<Field*> FieldUpdater::GetFieldsToUpdate(const std::vector<Field*>& fields,
                                                    const Field* parent) {
  std::vector<Field*> result;
  for (Field* field : fields)
    if (field->Parent() == parent) result.push_back(field);
  return result;
}

std::vector<Field*> FieldUpdater::GetInnerCodeFields(const std::vector<Field*>& fields,
                                                     const Field& field) const {
  std::vector<Field*> result;
  for (Field* child : fields)
    if (child->Parent() == &field && child->LastRunIndex() < field.Code().End())
      result.push_back(child);
  return result;
}

void FieldUpdater::PrepareFieldUpdate(Field& field, UpdateFieldOperationType updateType) {
  auto calculator = pieceTable_->DocumentModel()->GetService<IFieldCalculatorService>();
  if (calculator) calculator->PrepareField(pieceTable_, field, updateType);
}

void FieldUpdater::PrepareFieldAndNestedFields(Field& field, UpdateFieldOperationType updateType) {
  PrepareNestedFieldsUpdate(field, updateType);
  PrepareFieldUpdate(field, updateType);
}

int32_t FieldUpdater::FirstNestedFieldIndex(const Field& field) const {
  // Fields are ordered by their last run: those nested in the field come right before it,
  // from the first one ending at or after the field's first run.
  const int32_t index = pieceTable_->FindFieldIndexByRunIndexCore(field.FirstRunIndex());
  if (index < 0) RaiseInternalError();
  return index;
}

void FieldUpdater::PrepareNestedFieldsUpdate(Field& field, UpdateFieldOperationType updateType) {
  const FieldCollectionBase& fields = pieceTable_->Fields();
  for (int32_t i = FirstNestedFieldIndex(field); i < fields.Count() && fields.GetItem(i) != &field;
       ++i)
    PrepareFieldUpdate(*fields.GetItem(i), updateType);
}

void FieldUpdater::UpdateFieldRecursive(Field& field, UpdateFieldOperationType updateType) {
  if (field.DisableUpdate()) return;
  const FieldCollectionBase& fields = pieceTable_->Fields();
  std::vector<Field*> children;
  for (int32_t i = FirstNestedFieldIndex(field); i < fields.Count() && fields.GetItem(i) != &field;
       ++i)
    if (fields.GetItem(i)->Parent() == &field) children.push_back(fields.GetItem(i));
  for (Field* inner : GetInnerCodeFields(children, field)) UpdateFieldRecursive(*inner, updateType);
  UpdateField(field, updateType);
}

}  // namespace qv::wp
