// Field objects over the model's fields and the sub-document's mirror of them.
#include "wordprocessor/api/native_fields.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Presents the model's fields as objects that check their validity and then read the model afresh
// on each call. The sub-document's collection keeps one slot per model field and makes the object
// on first access, so slot numbers must follow every insertion and removal in the story. Parent
// and range queries make further objects tied to the mirror's object at the same index, so a
// single removal invalidates them all. A detached collection holds a plain list instead and
// refuses to create fields.
Field& NativeField::Inner() const {
  if (!IsValid()) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedFieldError));
  return *field_;
}

std::shared_ptr<NativeDocumentRange> NativeField::RunRange(int32_t firstRun, int32_t endRun) const {
  CustomPieceTable* story = document_->GetPieceTable();
  // Both ends are run starts, so endRun itself lies outside the range.
  return std::make_shared<NativeDocumentRange>(document_,
                                               DocumentModelPosition::FromRunStart(story, firstRun),
                                               DocumentModelPosition::FromRunStart(story, endRun));
}

std::shared_ptr<NativeDocumentRange> NativeField::CodeRange() const {
  const Field& field = Inner();
  // Adding 1 steps over the mark that opens the code, and the run at End() is left out as the
  // closing mark. Code runs 4 to 7 thus give the text of runs 5 and 6.
  return RunRange(field.Code().Start() + 1, field.Code().End());
}

bool NativeField::Locked() const {
  return Inner().Locked();
}

std::shared_ptr<NativeDocumentRange> NativeField::Range() const {
  const Field& field = Inner();
  // LastRunIndex is inclusive, so the range ends where the next run starts: a field over runs 4 to
  // 9 ends at the start of run 10.
  return RunRange(field.FirstRunIndex(), field.LastRunIndex() + 1);
}

std::shared_ptr<NativeDocumentRange> NativeField::ResultRange() const {
  const Field& field = Inner();
  // No adjustment is needed here: the result has no opening mark, and its end run is already
  // excluded. Equal start and end give an empty range.
  return RunRange(field.Result().Start(), field.Result().End());
}

bool NativeField::ShowCodes() const {
  return Inner().IsCodeView();
}

std::shared_ptr<IRichTextField> NativeField::Parent() const {
  // A removed field may have been freed with its parent: nothing of it is read then.
  if (!IsValid()) return nullptr;
  Field* parent = field_->Parent();
  if (!parent) return nullptr;
  const std::shared_ptr<NativeFieldCollection>& mirror = document_->Fields();
  const int32_t index = document_->GetPieceTable()->Fields().IndexOf(parent);
  // The parent's index in the story is also its mirror slot. Without a mirror, or with an index
  // outside it, there is no object to share validity with, so none is returned.
  if (!mirror || index < 0 || index >= mirror->Count()) return nullptr;
  // Passing the mirror's object, made now if missing, lets this new one turn invalid when the
  // parent field is removed.
  return std::make_shared<NativeField>(document_, parent, mirror->Item(index));
}

void NativeField::SetLocked(bool value) {
  const Field& field = Inner();
  if (field.Locked() != value) document_->GetPieceTable()->ToggleFieldLocked(field);
}

void NativeField::SetShowCodes(bool value) {
  const Field& field = Inner();
  if (field.IsCodeView() != value)
    document_->GetPieceTable()->ToggleFieldCodesFromCommandOrApi(field);
}

void NativeField::Update() {
  // Raises for a removed field before any updater is made.
  Field& field = Inner();
  FieldUpdater(document_->GetPieceTable()).UpdateFieldAndNestedFields(field);
}

NativeFieldCollection::NativeFieldCollection(NativeSubDocument* document)
    : document_(document), mirror_([document](int32_t index) {
        // Looks the field up when the slot is first read, not when it is created, so the slot
        // number must match the model index at that time.
        return std::make_shared<NativeField>(document,
                                             document->GetPieceTable()->Fields().GetItem(index));
      }) {}

// The mirror's maker is only a placeholder here; a detached list answers from items_.
NativeFieldCollection::NativeFieldCollection(NativeSubDocument* document, DetachedTag)
    : document_(document), mirror_([](int32_t) { return nullptr; }), detached_(true) {}

std::shared_ptr<IRichTextField> NativeFieldCollection::GetItem(int32_t index) const {
  if (!detached_) return mirror_.Get(index);
  // Must run before the cast to size_t, which would turn a negative index into a huge one. For an
  // empty list the upper bound is -1.
  MirrorSequence<std::shared_ptr<NativeField>>::CheckIndex(index, Count() - 1);
  return items_[static_cast<size_t>(index)];
}

int32_t NativeFieldCollection::Count() const {
  return detached_ ? static_cast<int32_t>(items_.size()) : mirror_.Count();
}

std::shared_ptr<IRichTextReadOnlyFieldCollection> NativeFieldCollection::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  // The limits are runs, not characters, so an end in the middle of a run counts that whole run.
  // For runs 3 to 10, a field over 3 to 10 is taken and one over 2 to 6 is skipped.
  const int32_t firstRun = range.NormalizedStart().Position().RunIndex;
  const int32_t lastRun = range.NormalizedEnd().Position().RunIndex;
  std::shared_ptr<NativeFieldCollection> found(new NativeFieldCollection(document_, DetachedTag{}));
  const FieldCollectionBase& fields = document_->GetPieceTable()->Fields();
  const std::shared_ptr<NativeFieldCollection>& mirror = document_->Fields();
  // The story keeps its fields ordered by last run: the first one ending after the range
  // ends the walk.
  for (int32_t i = 0; i < fields.Count(); ++i) {
    Field* field = fields.GetItem(i);
    if (field->LastRunIndex() > lastRun) break;
    // Skips rather than stops, because a later field can still start inside the range: after a
    // field over runs 1 to 4 may come one over 5 to 8.
    if (field->FirstRunIndex() < firstRun) continue;
    // Index i serves both the story's list and the mirror, so the two must be in step here.
    found->Add(std::make_shared<NativeField>(document_, field, mirror->Item(i)));
  }
  return found;
}

void NativeFieldCollection::CheckMirror() const {
  NativeSubDocument::CheckValid(document_);
  // Both CreateField overloads pass through here, so a detached list raises before the story is
  // touched.
  if (detached_) RaiseInternalError();
}

std::shared_ptr<IRichTextField> NativeFieldCollection::CreateField(
    const NativeDocumentRange& codeRange) {
  CheckMirror();
  document_->CheckDocumentRange(codeRange);
  // From the range's first position, so that a range made end first covers its own text.
  Field* field = document_->GetPieceTable()->CreateField(codeRange.NormalizedStart().LogPosition(),
                                                         codeRange.Length());
  // A null field becomes -1 and raises below. The mirror must already have received the slot for
  // the new field by this point, or the index falls outside Count() or reaches the wrong object.
  const int32_t index = field ? document_->GetPieceTable()->Fields().IndexOf(field) : -1;
  if (index < 0 || index >= Count()) RaiseInternalError();
  return mirror_.Get(index);
}

std::shared_ptr<IRichTextField> NativeFieldCollection::CreateField(
    const NativeDocumentPosition& start, const core::String& code) {
  CheckMirror();
  document_->CheckDocumentPosition(start);
  std::shared_ptr<IRichTextField> field;
  // One batch spans the text insertion and the field creation. The inserted text's range goes
  // straight to the other overload, which makes it the field's code.
  InModelBatch(document_->GetDocumentModel(),
               [&] { field = CreateField(*document_->InsertText(start, code)); });
  return field;
}

void NativeFieldCollection::Update() {
  NativeSubDocument::CheckValid(document_);
  PieceTable* story = document_->GetPieceTable();
  // Leaves before a batch is opened when the story has no fields.
  if (story->Fields().Count() == 0) return;
  InModelBatch(document_->GetDocumentModel(),
               [&] { FieldUpdater(story).UpdateFields(UpdateFieldOperationType::Normal); });
}

void NativeFieldCollection::Add(std::shared_ptr<IRichTextField> value) {
  // A mirror's slots stand for model fields, so only a detached list accepts appended objects.
  if (!detached_) RaiseInternalError();
  items_.push_back(std::move(value));
}

void NativeFieldCollection::Populate() {
  // Objects handed out earlier must be invalidated before the slots are replaced, since callers
  // may still hold them.
  InvalidateAndClear();
  mirror_.Fill(document_->GetPieceTable()->Fields().Count());
}

void NativeFieldCollection::FieldInserted(int32_t index) {
  mirror_.InsertSlot(index);
}

void NativeFieldCollection::FieldRemoved(int32_t index) {
  // The slot goes even if its object was never made. An object that was made may still be held by
  // callers, so it is marked invalid and its later calls raise instead of reading the removed
  // field.
  if (const std::shared_ptr<NativeField> gone = mirror_.RemoveSlot(index)) gone->SetIsValid(false);
}

void NativeFieldCollection::InvalidateAndClear() {
  // Marking must come before Clear, after which the mirror no longer reaches the objects.
  mirror_.ForEachMade([](const std::shared_ptr<NativeField>& field) { field->SetIsValid(false); });
  mirror_.Clear();
}

}  // namespace qv::wp
