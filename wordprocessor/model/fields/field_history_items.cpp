// Field and hyperlink info history items.
#include "wordprocessor/model/fields/field_history_items.h"

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"

namespace qv::wp {

// Children.

void RichTextFieldHistoryItem::CaptureChildren(Field& field) {
  FieldCollectionBase& fields = PieceTable()->Fields();
  // Both redo paths call this before the field enters the collection, and ReleaseChildren runs
  // after it has left, so the stored indexes mean positions without the field both times.
  childFieldIndices_ = PieceTable()->GetChildFieldIndexes(field);
  for (const int32_t index : childFieldIndices_) {
    Field* child = fields.GetItem(index);
    // The field's parent must be set before this. Only fields that share it move under the new
    // field; deeper ones keep theirs. If F is put around A inside P, and A holds B, then A moves
    // from P to F and B stays with A.
    if (child->Parent() == field.Parent()) child->SetParent(&field);
  }
}

void RichTextFieldHistoryItem::ReleaseChildren(Field& field) {
  FieldCollectionBase& fields = PieceTable()->Fields();
  for (const int32_t index : childFieldIndices_) {
    Field* child = fields.GetItem(index);
    // Fields that were not moved under this one are left alone. The others get the parent the
    // field has at the time of the call.
    if (child->Parent() == &field) child->SetParent(field.Parent());
  }
}

// Inserting a field object.

InsertFieldHistoryItem::InsertFieldHistoryItem(SimplePieceTable* pieceTable, int32_t index,
                                               std::unique_ptr<Field> field)
    : RichTextFieldHistoryItem(pieceTable),
      insertedField_(field.get()),
      ownedField_(std::move(field)),
      insertedFieldIndex_(index) {}

InsertFieldHistoryItem::~InsertFieldHistoryItem() = default;

// Hands the object to the collection; insertedField_ goes on pointing to it. The parent and the
// children are not set here: RedoCore does that before it calls this.
void InsertFieldHistoryItem::Execute() {
  SimplePieceTable* pieceTable = PieceTable();
  insertedField_->SetIndex(insertedFieldIndex_);
  pieceTable->Fields().Insert(insertedFieldIndex_, std::move(ownedField_));
  pieceTable->OnFieldInserted(pieceTable, insertedFieldIndex_);
}

void InsertFieldHistoryItem::RedoCore() {
  // Looked up while the field is outside the collection, so the search cannot return the field
  // itself.
  insertedField_->SetParent(PieceTable()->FindFieldByRunIndex(insertedField_->FirstRunIndex()));
  CaptureChildren(*insertedField_);
  Execute();
  // The flag can only be toggled, so it is compared first with the state that UndoCore saved.
  if (insertedField_->DisableUpdate() != disableUpdate_) insertedField_->ToggleDisableUpdate();
}

void InsertFieldHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  insertedField_->SetParent(nullptr);
  disableUpdate_ = insertedField_->DisableUpdate();
  // Ownership comes back to this item, so a later redo inserts the same object and pointers to it
  // stay valid.
  ownedField_ = pieceTable->Fields().ExtractAt(insertedFieldIndex_);
  ReleaseChildren(*insertedField_);
  insertedField_->SetIndex(-1);
  pieceTable->OnFieldRemoved(pieceTable, insertedFieldIndex_);
}

// Creating a field over its marks.

void AddFieldHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  FieldCollectionBase& fields = pieceTable->Fields();
  // Each redo makes a new object, so other code must not rely on the field's address across undo
  // and redo. The index stays -1 until the position is known.
  auto created = std::make_unique<Field>(pieceTable, -1);
  Field* field = created.get();
  field->SetIsCodeView(true);
  field->Code().SetInterval(CodeStartRunIndex, CodeEndRunIndex);
  // The result starts right after the code's last run: with code runs 10 to 14 and a result end of
  // 18, the result is 15 to 18.
  field->Result().SetInterval(CodeEndRunIndex + 1, ResultEndRunIndex);
  // A result of zero or more is the index of the enclosing field, which becomes the parent. A
  // negative one is the complement of the insert position: -4 means position 3.
  int32_t index = pieceTable->GetInsertIndex(*field);
  if (index >= 0) {
    field->SetParent(fields.GetItem(index));
  } else {
    index = ~index;
    Field* parent = index < fields.Count() ? fields.GetItem(index) : nullptr;
    // Climbs from the field at the insert position until one starts before and ends after the new
    // field. Both comparisons are strict, so a shared boundary run does not count as enclosing.
    // Without such a field the parent is null.
    while (parent && !(parent->FirstRunIndex() < field->FirstRunIndex() &&
                       parent->LastRunIndex() > field->LastRunIndex()))
      parent = parent->Parent();
    field->SetParent(parent);
  }
  CaptureChildren(*field);
  // Fields are ordered by their last run, so the new field must follow the fields inside it: with
  // children at 2 and 4 it goes to 5. Without children it takes the index found above, which for
  // an enclosing field at 5 puts it at 5 and moves that field to 6.
  if (!ChildFieldIndices().empty()) index = ChildFieldIndices().back() + 1;
  field->SetIndex(index);
  fields.Insert(index, std::move(created));
  insertedFieldIndex_ = index;
  pieceTable->ApplyChanges(DocumentModelChangeType::Fields, field->FirstRunIndex(),
                           field->LastRunIndex());
  pieceTable->OnFieldInserted(pieceTable, index);
}

void AddFieldHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // The extracted field still has its parent, which ReleaseChildren reads. The object is destroyed
  // when this method returns.
  std::unique_ptr<Field> field = pieceTable->Fields().ExtractAt(insertedFieldIndex_);
  ReleaseChildren(*field);
  pieceTable->ApplyChanges(DocumentModelChangeType::Fields, 0, 0);
  pieceTable->OnFieldRemoved(pieceTable, insertedFieldIndex_);
}

// Removing a field.

RemoveFieldHistoryItem::~RemoveFieldHistoryItem() = default;

void RemoveFieldHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  FieldCollectionBase& fields = pieceTable->Fields();
  // The item owns the field until undo. Only lower indexes are visited below, and those do not
  // shift when it is taken out.
  deletedField_ = fields.ExtractAt(removedFieldIndex_);
  childFields_.clear();
  // Fields are ordered by their last run: once one ends before the removed field starts,
  // neither it nor any earlier one lies inside it.
  const int32_t firstRun = deletedField_->FirstRunIndex();
  for (int32_t i = removedFieldIndex_ - 1; i >= 0; --i) {
    Field* field = fields.GetItem(i);
    if (field->LastRunIndex() < firstRun) break;
    // Only direct children change parent. A field nested deeper keeps its own parent, which stays
    // in the collection.
    if (field->Parent() != deletedField_.get()) continue;
    childFields_.push_back(field);
    field->SetParent(deletedField_->Parent());
  }
  deletedField_->SetIndex(-1);
  pieceTable->ApplyChanges(DocumentModelChangeType::Fields, 0, 0);
  pieceTable->OnFieldRemoved(pieceTable, removedFieldIndex_);
}

void RemoveFieldHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  // Taken before the move below empties deletedField_; the children and the change range still
  // need it.
  Field* field = deletedField_.get();
  field->SetIndex(removedFieldIndex_);
  pieceTable->Fields().Insert(removedFieldIndex_, std::move(deletedField_));
  for (Field* child : childFields_) child->SetParent(field);
  childFields_.clear();
  pieceTable->ApplyChanges(DocumentModelChangeType::Fields, field->FirstRunIndex(),
                           field->LastRunIndex());
  pieceTable->OnFieldInserted(pieceTable, removedFieldIndex_);
}

// Removing fields together.

RemoveFieldsHistoryItem::RemoveFieldsHistoryItem(SimplePieceTable* pieceTable,
                                                 std::vector<int32_t> fieldIndexes)
    : RichTextHistoryItem(pieceTable), fieldIndexes_(std::move(fieldIndexes)) {}

RemoveFieldsHistoryItem::~RemoveFieldsHistoryItem() = default;

void RemoveFieldsHistoryItem::RedoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  FieldCollectionBase& fields = pieceTable->Fields();
  // With nothing to remove, neither the collection nor the listeners are touched; UndoCore leaves
  // early in the same way.
  if (fieldIndexes_.empty()) return;
  // The children as the removals one by one from the last would find them: a removed
  // field's parent has already given its children (this field among them) its own parent.
  children_.clear();
  // Relies on ascending indexes, so that an outer field, which ends later, is handled before the
  // fields inside it. Say A lies in B, B in C, and B and C are removed. C goes first: B is noted
  // under C and gets C's parent. Then A is noted under B and gets that same parent.
  for (size_t r = fieldIndexes_.size(); r-- > 0;) {
    Field* removed = fields.GetItem(fieldIndexes_[r]);
    const int32_t firstRun = removed->FirstRunIndex();
    for (int32_t i = fieldIndexes_[r] - 1; i >= 0; --i) {
      Field* field = fields.GetItem(i);
      if (field->LastRunIndex() < firstRun) break;
      if (field->Parent() != removed) continue;
      // `r` is the position in fieldIndexes_, not the field's index; UndoCore uses it to find the
      // restored parent. A field is noted at most once, since its new parent is never one still to
      // be removed.
      children_.emplace_back(field, r);
      field->SetParent(removed->Parent());
    }
  }
  // The keys are removed while the fields are still in the collection. UndoCore mirrors this by
  // restoring the keys after the fields are back.
  removedKeys_ = pieceTable->HyperlinkInfos().RemoveKeysOfFields(fieldIndexes_);
  deletedFields_ = fields.ExtractMany(fieldIndexes_);
  for (const std::unique_ptr<Field>& field : deletedFields_) field->SetIndex(-1);
  pieceTable->ApplyChanges(DocumentModelChangeType::Fields, 0, 0);
  pieceTable->OnFieldsRemoved(fieldIndexes_, removedKeys_);
}

void RemoveFieldsHistoryItem::UndoCore() {
  SimplePieceTable* pieceTable = PieceTable();
  if (fieldIndexes_.empty()) return;
  // Plain pointers are kept because the owning ones are moved into the collection before the
  // parents are set.
  std::vector<Field*> restored;
  restored.reserve(deletedFields_.size());
  for (size_t r = 0; r < deletedFields_.size(); ++r) {
    restored.push_back(deletedFields_[r].get());
    deletedFields_[r]->SetIndex(fieldIndexes_[r]);
  }
  pieceTable->Fields().InsertMany(fieldIndexes_, std::move(deletedFields_));
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  deletedFields_.clear();
  // The removed fields have kept their own parent links or are listed here as children themselves,
  // so this rebuilds the nesting: in the example above, B goes back under C and A under B.
  for (const auto& [child, r] : children_) child->SetParent(restored[r]);
  children_.clear();
  pieceTable->HyperlinkInfos().RestoreKeysOfFields(fieldIndexes_, removedKeys_);
  for (const Field* field : restored)
    pieceTable->ApplyChanges(DocumentModelChangeType::Fields, field->FirstRunIndex(),
                             field->LastRunIndex());
  pieceTable->OnFieldsInserted(fieldIndexes_, removedKeys_);
  // Cleared last, because both the restore and the notification read the keys.
  removedKeys_.clear();
}

// Flags.

void ToggleFieldCodesHistoryItem::RedoCore() {
  Field* field = PieceTable()->Fields().GetItem(fieldIndex_);
  // Flips the flag instead of setting a stored value, so a second run brings the earlier state
  // back.
  field->SetIsCodeView(!field->IsCodeView());
  PieceTable()->ApplyChanges(DocumentModelChangeType::ToggleFieldCodes, field->FirstRunIndex(),
                             field->LastRunIndex());
}

void ToggleFieldLockedHistoryItem::RedoCore() {
  Field* field = PieceTable()->Fields().GetItem(fieldIndex_);
  field->SetLocked(!field->Locked());
  PieceTable()->ApplyChanges(DocumentModelChangeType::ToggleFieldLocked, field->FirstRunIndex(),
                             field->LastRunIndex());
}

void DisableUpdateChangedHistoryItem::RedoCore() {
  // Unlike the two flag items above, this applies no document change for the field's runs.
  PieceTable()->Fields().GetItem(FieldIndex)->ToggleDisableUpdate();
}

// Hyperlink infos.

InsertHyperlinkInfoHistoryItem::InsertHyperlinkInfoHistoryItem(SimplePieceTable* pieceTable,
                                                               int32_t fieldIndex,
                                                               const HyperlinkInfo& info)
    : RichTextHistoryItem(pieceTable), fieldIndex_(fieldIndex), pending_(CloneAs(info)) {}

InsertHyperlinkInfoHistoryItem::~InsertHyperlinkInfoHistoryItem() = default;

void InsertHyperlinkInfoHistoryItem::RedoCore() {
  HyperlinkInfoCollection& infos = PieceTable()->HyperlinkInfos();
  // Only the first run has a pending copy. It goes into the collection's keeping, and later redos
  // reuse the pointer that Hold returned.
  if (pending_) info_ = infos.Hold(std::move(pending_));
  infos.SetItem(fieldIndex_, info_);
  DocumentModel()->RaiseHyperlinkInfoInserted(PieceTable(), fieldIndex_);
}

void InsertHyperlinkInfoHistoryItem::UndoCore() {
  // Only the field's entry goes; info_ is kept because the next redo sets it again.
  PieceTable()->HyperlinkInfos().Remove(fieldIndex_);
  DocumentModel()->RaiseHyperlinkInfoDeleted(PieceTable(), fieldIndex_);
}

void DeleteHyperlinkInfoHistoryItem::RedoCore() {
  // The removed info is remembered, so undo can put the same object back under the same field
  // index.
  deletedHyperlinkInfo_ = PieceTable()->HyperlinkInfos().Remove(fieldIndex_);
  DocumentModel()->RaiseHyperlinkInfoDeleted(PieceTable(), fieldIndex_);
}

void DeleteHyperlinkInfoHistoryItem::UndoCore() {
  PieceTable()->HyperlinkInfos().SetItem(fieldIndex_, deletedHyperlinkInfo_);
  DocumentModel()->RaiseHyperlinkInfoInserted(PieceTable(), fieldIndex_);
}

ReplaceHyperlinkInfoHistoryItem::ReplaceHyperlinkInfoHistoryItem(SimplePieceTable* pieceTable,
                                                                 int32_t fieldIndex,
                                                                 const HyperlinkInfo& newInfo)
    : RichTextHistoryItem(pieceTable), fieldIndex_(fieldIndex), pending_(CloneAs(newInfo)) {}

ReplaceHyperlinkInfoHistoryItem::~ReplaceHyperlinkInfoHistoryItem() = default;

void ReplaceHyperlinkInfoHistoryItem::RedoCore() {
  HyperlinkInfoCollection& infos = PieceTable()->HyperlinkInfos();
  // Cleared before the lookup, so no pointer from an earlier run is carried over. The lookup must
  // come before SetItem, which puts the new info under the same index.
  oldInfo_ = nullptr;
  infos.TryGetHyperlinkInfo(fieldIndex_, oldInfo_);
  if (pending_) newInfo_ = infos.Hold(std::move(pending_));
  // Replacing raises neither the inserted nor the deleted notification that the two items above
  // send.
  infos.SetItem(fieldIndex_, newInfo_);
}

void ReplaceHyperlinkInfoHistoryItem::UndoCore() {
  PieceTable()->HyperlinkInfos().SetItem(fieldIndex_, oldInfo_);
}

}  // namespace qv::wp
