// Preparing a story for export and for fields switched off: nested fields processed and
// unwrapped to their results, pictures loaded completely.
#include <vector>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

std::vector<Field*> PieceTable::GetChildFields(const Field* parent) const {
  std::vector<Field*> result;
  const FieldCollectionBase& fields = Fields();
  for (int32_t i = 0; i < fields.Count(); ++i)
    if (fields.GetItem(i)->Parent() == parent) result.push_back(fields.GetItem(i));
  return result;
}

void PieceTable::UnlinkField(Field& field) {
  DeleteFieldWithoutResult(field);
}

void PieceTable::ProcessFieldsRecursive(const Field* parent,
                                        const std::function<bool(const Field&)>& validation) {
  BeforeProcessFields();
  // Unlinking moves the remaining fields and hands an unlinked field's children to its
  // parent: pass again until a pass changes nothing.
  bool changed = true;
  while (changed) {
    changed = false;
    for (Field* child : GetChildFields(parent)) {
      if (child->DisableUpdate()) continue;
      if (validation(*child)) {
        ProcessFieldsRecursive(child, validation);
      } else {
        UnlinkField(*child);
        changed = true;
      }
    }
  }
}

void PieceTable::EnsureImagesLoadComplete() {
  const TextRunCollection& runs = Runs();
  for (int32_t i = 0; i < runs.Count(); ++i)
    if (auto* picture = dynamic_cast<InlinePictureRun*>(runs.Items(i)))
      if (OfficeImageReference* image = picture->Image()) image->EnsureLoadComplete(-1);
}

}  // namespace qv::wp
