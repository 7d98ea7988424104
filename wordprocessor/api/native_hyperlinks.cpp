// Hyperlink objects over the model's hyperlink fields and the sub-document's mirror of them.
#include "wordprocessor/api/native_hyperlinks.h"

#include <algorithm>

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

NativeHyperlink::NativeHyperlink(NativeSubDocument* document, Field* field,
                                 std::shared_ptr<IRichTextField> nativeField)
    : document_(document), field_(field), nativeField_(std::move(nativeField)) {}

NativeHyperlink::~NativeHyperlink() = default;

void NativeHyperlink::CheckValid() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedHyperlinkError));
}

const HyperlinkInfo& NativeHyperlink::Info() const {
  CheckValid();
  HyperlinkInfo* info = nullptr;
  document_->GetPieceTable()->HyperlinkInfos().TryGetHyperlinkInfo(field_->Index(), info);
  return info ? *info : HyperlinkInfo::Empty();
}

core::String NativeHyperlink::Anchor() const {
  return Info().Anchor();
}
core::String NativeHyperlink::NavigateUri() const {
  return Info().NavigateUri();
}
std::shared_ptr<NativeDocumentRange> NativeHyperlink::Range() const {
  CheckValid();
  return nativeField_->Range();
}
core::String NativeHyperlink::Target() const {
  return Info().Target();
}
core::String NativeHyperlink::ToolTip() const {
  return Info().ToolTip();
}
bool NativeHyperlink::Visited() const {
  return Info().Visited();
}

NativeHyperlinkCollection::NativeHyperlinkCollection(NativeSubDocument* document)
    : document_(document) {}

NativeHyperlinkCollection::~NativeHyperlinkCollection() = default;

const std::shared_ptr<NativeHyperlink>& NativeHyperlinkCollection::Item(int32_t index) const {
  MirrorSequence<Slot>::CheckIndex(index, Count() - 1);
  Slot& slot = slots_.At(index);
  if (!slot.object) {
    // The field's object of the story's field mirror, or a new one.
    std::shared_ptr<IRichTextField> field;
    const auto& fields = document_->Fields();
    if (fields && slot.fieldIndex < fields->Count()) field = fields->Item(slot.fieldIndex);
    Field* model = document_->GetPieceTable()->Fields().GetItem(slot.fieldIndex);
    if (!field) field = std::make_shared<NativeField>(document_, model);
    slot.object = std::make_shared<NativeHyperlink>(document_, model, std::move(field));
    ++made_;
  }
  return slot.object;
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::GetItem(int32_t index) const {
  return Item(index);
}

int32_t NativeHyperlinkCollection::Count() const {
  return slots_.Count();
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::Create(
    const NativeDocumentPosition& position, int32_t length) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  const int32_t count = Count();
  document_->GetPieceTable()->CreateHyperlink(position.LogPosition(), length, false,
                                              HyperlinkInfo());
  return Count() > count ? Item(count) : nullptr;
}

std::shared_ptr<IRichTextHyperlink> NativeHyperlinkCollection::Create(
    const NativeDocumentRange& range) {
  return Create(range.Start(), range.Length());
}

int32_t NativeHyperlinkCollection::SlotOf(int32_t fieldIndex) const {
  int32_t found = -1;
  int32_t i = 0;
  slots_.ForEach([&](const Slot& slot) {
    if (found < 0 && slot.fieldIndex == fieldIndex) found = i;
    ++i;
  });
  return found;
}

bool NativeHyperlinkCollection::FindHyperlink(
    int32_t fieldIndex, std::shared_ptr<IRichTextHyperlink>& hyperlink) const {
  const int32_t index = SlotOf(fieldIndex);
  if (index < 0) return false;
  hyperlink = Item(index);
  return true;
}

void NativeHyperlinkCollection::Remove(const std::shared_ptr<IRichTextHyperlink>& hyperlink) {
  NativeSubDocument::CheckValid(document_);
  auto* native = dynamic_cast<NativeHyperlink*>(hyperlink.get());
  if (!native) RaiseArgumentExceptionObject(u"AHyperlink", hyperlink.get());
  if (!native->IsValid())
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedHyperlinkError));
  document_->GetPieceTable()->DeleteHyperlink(*native->ModelField());
  native->SetIsValid(false);
}

void NativeHyperlinkCollection::Populate() {
  InvalidateAndClear();
  const HyperlinkInfoCollection& infos = document_->GetPieceTable()->HyperlinkInfos();
  for (const int32_t key : infos.Keys())
    if (infos.IsHyperlink(key)) HyperlinkInserted(key);
}

void NativeHyperlinkCollection::HyperlinkInserted(int32_t fieldIndex) {
  slots_.Insert(Count(), Slot{fieldIndex, nullptr});
  maxFieldIndex_ = std::max(maxFieldIndex_, fieldIndex);
}

void NativeHyperlinkCollection::HyperlinkDeleted(int32_t fieldIndex) {
  const int32_t index = SlotOf(fieldIndex);
  if (index < 0) return;
  if (const std::shared_ptr<NativeHyperlink> gone = slots_.Erase(index).object)
    gone->SetIsValid(false);
}

void NativeHyperlinkCollection::FieldInserted(int32_t fieldIndex) {
  // Fields appended after every hyperlink (a load) move none of them.
  if (fieldIndex > maxFieldIndex_) return;
  ++maxFieldIndex_;
  for (int32_t i = 0; i < Count(); ++i)
    if (Slot& slot = slots_.At(i); slot.fieldIndex >= fieldIndex) ++slot.fieldIndex;
}

void NativeHyperlinkCollection::FieldRemoved(int32_t fieldIndex) {
  // A hyperlink whose field went without its own event goes with it.
  HyperlinkDeleted(fieldIndex);
  if (fieldIndex > maxFieldIndex_) return;
  --maxFieldIndex_;
  for (int32_t i = 0; i < Count(); ++i)
    if (Slot& slot = slots_.At(i); slot.fieldIndex > fieldIndex) --slot.fieldIndex;
}

void NativeHyperlinkCollection::InvalidateAndClear() {
  slots_.ForEach([](const Slot& slot) {
    if (slot.object) slot.object->SetIsValid(false);
  });
  slots_.Clear();
  made_ = 0;
  maxFieldIndex_ = -1;
}

}  // namespace qv::wp
