// The updater of one story's fields: which fields an update takes (the children of a given
// parent), the prepare pass through the document's field calculator (fields nested in a
// field first) and the update pass, which handles nested fields in their order: the fields
// in a code first (their results are part of the outer code), then the field, then the
// fields of its new result. A field switched off from updates is passed over with
// everything inside it; a field whose update fails keeps its result and the others go on.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/fields/field_result_replacement.h"

namespace qv::wp {

class Field;
class FieldCollectionBase;
class PieceTable;
enum class MailMergeDataMode : uint8_t;

class FieldUpdater {
 public:
  explicit FieldUpdater(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  FieldUpdater(const FieldUpdater&) = delete;
  FieldUpdater& operator=(const FieldUpdater&) = delete;
  virtual ~FieldUpdater() = default;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  // Every top-level field of the story.
  void UpdateFields(UpdateFieldOperationType updateType);
  // The fields of the list whose parent is the given one (null: top-level), in list order.
  void UpdateFields(const std::vector<Field*>& fields, const Field* parent,
                    UpdateFieldOperationType updateType);
  // Inside one model update: the prepare pass, then the update pass over the list.
  void UpdateFields(const std::vector<Field*>& fieldsToUpdate, UpdateFieldOperationType updateType);
  // Inside one model update, a normal update of the field with the fields nested in it (the
  // fields around it stay as they are).
  void UpdateFieldAndNestedFields(Field& field);
  // The field alone, its nested fields left as they are.
  UpdateFieldOperationResult UpdateField(
      Field& field, MailMergeDataMode mailMergeDataMode,
      UpdateFieldOperationType updateType = UpdateFieldOperationType::Normal);
  // Fields are updated where they are asked for; nothing runs in the background.
  void UpdateFieldsAsync(const std::vector<Field*>& /*fields*/,
                         UpdateFieldOperationType /*updateType*/) {}
  // A new list of the fields whose parent is the given one, in order.
  static std::vector<Field*> GetFieldsToUpdate(const std::vector<Field*>& fields,
                                               const Field* parent);
  static std::vector<Field*> GetFieldsToUpdate(const FieldCollectionBase& fields,
                                               const Field* parent);
  // The field's children that lie in its code.
  virtual std::vector<Field*> GetInnerCodeFields(const std::vector<Field*>& fields,
                                                 const Field& field) const;
  // The field's children that lie in its result.
  std::vector<Field*> GetInnerResultFields(const std::vector<Field*>& fields,
                                           const Field& field) const;
  // The calculator's preparation of the field; nothing without a calculator.
  virtual void PrepareFieldUpdate(Field& field, UpdateFieldOperationType updateType);
  // The fields nested in the field (innermost first), then the field.
  void PrepareFieldAndNestedFields(Field& field, UpdateFieldOperationType updateType);

 protected:
  // The document's current mode.
  virtual MailMergeDataMode GetMailMergeDataMode() const;

 private:
  // The fields nested in the field, in collection order (innermost first).
  std::vector<Field*> GetNestedFields(const Field& field) const;
  int32_t FirstNestedFieldIndex(const Field& field) const;
  void PrepareNestedFieldsUpdate(Field& field, UpdateFieldOperationType updateType);
  void UpdateFieldRecursive(Field& field, UpdateFieldOperationType updateType);
  // Whether a field of a new result is updated too: it has a kind, and that kind does not
  // leave its updates to the field that made it (PAGEREF, updated by its TOC).
  bool ShouldUpdateResultField(const Field& field) const;

  PieceTable* pieceTable_;
};

// Updates the fields of a merged copy: merge fields are replaced by their values.
class MailMergeFieldUpdater : public FieldUpdater {
 public:
  using FieldUpdater::FieldUpdater;

 protected:
  MailMergeDataMode GetMailMergeDataMode() const override;
};

}  // namespace qv::wp
