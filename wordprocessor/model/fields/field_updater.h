// The updater of one story's fields: which fields an update takes (the children of a given
// parent), the prepare pass through the document's field calculator (fields nested in a
// field first) and the update pass, in which a field switched off from updates is passed
// over with everything inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/model/base/options_base.h"

namespace qv::wp {

class Field;
class PieceTable;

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
  // A new list of the fields whose parent is the given one, in order.
  static std::vector<Field*> GetFieldsToUpdate(const std::vector<Field*>& fields,
                                               const Field* parent);
  // The field's children that lie in its code.
  std::vector<Field*> GetInnerCodeFields(const std::vector<Field*>& fields,
                                         const Field& field) const;
  // The calculator's preparation of the field; nothing without a calculator.
  virtual void PrepareFieldUpdate(Field& field, UpdateFieldOperationType updateType);
  // The fields nested in the field (innermost first), then the field.
  void PrepareFieldAndNestedFields(Field& field, UpdateFieldOperationType updateType);

 protected:
  // Writes the field's new result. The calculation and the writing of results come with the
  // field engine; until then a field keeps the result it has.
  virtual void UpdateField(Field& /*field*/, UpdateFieldOperationType /*updateType*/) {}

 private:
  int32_t FirstNestedFieldIndex(const Field& field) const;
  void PrepareNestedFieldsUpdate(Field& field, UpdateFieldOperationType updateType);
  void UpdateFieldRecursive(Field& field, UpdateFieldOperationType updateType);

  PieceTable* pieceTable_;
};

}  // namespace qv::wp
