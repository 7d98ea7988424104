// Field objects over the model's fields and the sub-document's mirror of them.
#include "wordprocessor/api/native_fields.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

const Field& NativeField::Inner() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedFieldError));
  return *field_;
}

std::shared_ptr<NativeDocumentRange> NativeField::RunRange(int32_t firstRun, int32_t endRun) const {
  CustomPieceTable* story = document_->GetPieceTable();
  return std::make_shared<NativeDocumentRange>(document_,
                                               DocumentModelPosition::FromRunStart(story, firstRun),
                                               DocumentModelPosition::FromRunStart(story, endRun));
}

std::shared_ptr<NativeDocumentRange> NativeField::CodeRange() const {
  const Field& field = Inner();
  return RunRange(field.Code().Start() + 1, field.Code().End());
}

bool NativeField::Locked() const {
  return Inner().Locked();
}

std::shared_ptr<NativeDocumentRange> NativeField::Range() const {
  const Field& field = Inner();
  return RunRange(field.FirstRunIndex(), field.LastRunIndex() + 1);
}

std::shared_ptr<NativeDocumentRange> NativeField::ResultRange() const {
  const Field& field = Inner();
  return RunRange(field.Result().Start(), field.Result().End());
}

bool NativeField::ShowCodes() const {
  return Inner().IsCodeView();
}

NativeFieldCollection::NativeFieldCollection(NativeSubDocument* document)
    : document_(document), mirror_([document](int32_t index) {
        return std::make_shared<NativeField>(document,
                                             document->GetPieceTable()->Fields().GetItem(index));
      }) {}

std::shared_ptr<IRichTextField> NativeFieldCollection::GetItem(int32_t index) const {
  return mirror_.Get(index);
}

int32_t NativeFieldCollection::Count() const {
  return mirror_.Count();
}

void NativeFieldCollection::Populate() {
  InvalidateAndClear();
  mirror_.Fill(document_->GetPieceTable()->Fields().Count());
}

void NativeFieldCollection::FieldInserted(int32_t index) {
  mirror_.InsertSlot(index);
}

void NativeFieldCollection::FieldRemoved(int32_t index) {
  if (const std::shared_ptr<NativeField> gone = mirror_.RemoveSlot(index)) gone->SetIsValid(false);
}

void NativeFieldCollection::InvalidateAndClear() {
  mirror_.ForEachMade([](const std::shared_ptr<NativeField>& field) { field->SetIsValid(false); });
  mirror_.Clear();
}

}  // namespace qv::wp
