// The reader-side field builder.
#include "wordprocessor/formats/core/import_field_helper.h"

#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Writes a field's mark runs into the story as the reader meets them and ties the Field object to
// their run indexes at the end. ImportFieldInfo carries the indexes and flags from call to call,
// so one field needs the same info throughout, in the order begin, optional separator, end.
void ImportFieldHelper::ProcessFieldBegin(ImportFieldInfo& fieldInfo, InputPosition& position) {
  fieldInfo.CodeStartIndex = pieceTable_->InsertFieldCodeStartRunCore(position);
}

void ImportFieldHelper::ProcessFieldSeparator(ImportFieldInfo& fieldInfo, InputPosition& position) {
  fieldInfo.CodeEndIndex = pieceTable_->InsertFieldCodeEndRunCore(position);
}

Field* ImportFieldHelper::ProcessFieldEnd(ImportFieldInfo& fieldInfo, InputPosition& position) {
  // Without a separator CodeEndIndex still has its initial 0, which is not above any start index
  // (0 >= 0 holds too), so the missing mark is written first.
  if (fieldInfo.CodeStartIndex >= fieldInfo.CodeEndIndex)
    ProcessFieldSeparator(fieldInfo, position);
  fieldInfo.ResultEndIndex = pieceTable_->InsertFieldResultEndRunCore(position);
  Field* field = fieldInfo.Field();
  field->SetDisableUpdate(fieldInfo.DisableUpdate);
  field->SetHideByParent(fieldInfo.HideByParent);
  field->SetLocked(fieldInfo.Locked);
  field->Code().SetInterval(fieldInfo.CodeStartIndex, fieldInfo.CodeEndIndex);
  // With code marks at runs 4 and 7 and the end mark at 9, the code is 4 to 7 and the result 8 to
  // 9. An empty result holds just its end mark.
  field->Result().SetInterval(fieldInfo.CodeEndIndex + 1, fieldInfo.ResultEndIndex);
  FieldCollectionBase& fields = pieceTable_->Fields();
  field->SetIndex(fields.Count());
  // Only ownership moves here, so the raw pointer returned below stays usable while the collection
  // keeps the field. Nothing is added when the info's own field was already taken or replaced.
  if (std::unique_ptr<Field> owned = fieldInfo.TakeField()) fields.Add(std::move(owned));
  return field;
}

void ImportFieldHelper::InsertHyperlinkInstruction(const HyperlinkInfo& hyperlinkInfo,
                                                   InputPosition& position) {
  pieceTable_->InsertTextCore(
      position, HyperlinkInstructionBuilder(hyperlinkInfo).GetFieldInstruction(), false);
}

core::String RemoveControlCharacters(core::StringView text) {
  core::String result;
  result.reserve(text.size());
  for (const char16_t c : text)
    if (c > 31) result += c;
  return result;
}

}  // namespace qv::wp
