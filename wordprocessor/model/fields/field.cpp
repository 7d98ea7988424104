// Field intervals, fields and the field collection.
#include "wordprocessor/model/fields/field.h"

#include <algorithm>

#include "wordprocessor/layout/hit_test_result.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

void FieldRunInterval::SetInterval(int32_t start, int32_t end) {
  if (start < 0) RaiseArgumentException(u"start", start);
  if (end < 0 || end < start) RaiseArgumentException(u"end", end);
  start_ = start;
  end_ = end;
}

bool FieldRunInterval::Contains(const Field& field) const {
  return field.FirstRunIndex() >= start_ && field.LastRunIndex() <= end_;
}

void FieldRunInterval::ShiftRunIndex(int32_t offset) {
  if (start_ + offset < 0) RaiseArgumentException(u"offset", offset);
  start_ += offset;
  end_ += offset;
}

void FieldRunInterval::ShiftEndRunIndex(int32_t offset) {
  if (end_ + offset < start_) RaiseArgumentException(u"offset", offset);
  end_ += offset;
}

core::String FieldRunInterval::GetText(const SimplePieceTable& pieceTable) const {
  core::String text;
  for (int32_t i = start_; i <= end_; ++i) text += pieceTable.GetRunPlainText(i);
  return text;
}

void FieldRunInterval::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const FieldRunInterval&>(source);
  start_ = s.start_;
  end_ = s.end_;
}

Field::~Field() = default;

void Field::SetPreparedCalculatedField(std::unique_ptr<CustomCalculatedField> value) {
  preparedCalculatedField_ = std::move(value);
}

void Field::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const Field&>(source);
  code_.CopyFrom(s.code_);
  result_.CopyFrom(s.result_);
  bitProperties_ = s.bitProperties_;
  disableUpdate_ = s.disableUpdate_;
  hideByParent_ = s.hideByParent_;
}

std::unique_ptr<Field> Field::CloneField() const {
  return CloneToNewPieceTable(pieceTable_);
}

std::unique_ptr<Field> Field::CloneToNewPieceTable(CustomPieceTable* pieceTable) const {
  auto field = std::make_unique<Field>(pieceTable, -1);
  field->CopyFrom(*this);
  return field;
}

void Field::SetDisableUpdate(bool value) {
  if (value == disableUpdate_) return;
  if (index_ < 0) {
    disableUpdate_ = value;
    return;
  }
  auto* story = static_cast<SimplePieceTable*>(pieceTable_);
  SimpleDocumentModel* model = story->DocumentModel();
  model->BeginUpdate();
  try {
    auto item = std::make_unique<DisableUpdateChangedHistoryItem>(story);
    item->FieldIndex = index_;
    model->AddHistoryItem(std::move(item))->Execute();
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

int32_t Field::GetResultLength(const SimplePieceTable& pieceTable) const {
  int32_t length = 0;
  for (int32_t i = result_.Start(); i < result_.End(); ++i)
    length += pieceTable.Runs().GetItem(i)->GetLength();
  return length;
}

Field* Field::GetTopLevelParent() {
  Field* field = this;
  while (field->parent_) field = field->parent_;
  return field;
}

int32_t FieldCollectionBase::IndexOf(const Field* field) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].get() == field) return static_cast<int32_t>(i);
  return -1;
}

void FieldCollectionBase::CopyTo(std::vector<Field*>& array, int32_t arrayIndex) const {
  if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + fields_.size() > array.size())
    RaiseArgumentException(u"arrayIndex", arrayIndex);
  for (size_t i = 0; i < fields_.size(); ++i)
    array[static_cast<size_t>(arrayIndex) + i] = fields_[i].get();
}

void FieldCollectionBase::Add(std::unique_ptr<Field> field) {
  ClearCounters();
  fields_.push_back(std::move(field));
}

void FieldCollectionBase::Insert(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index > Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  fields_.insert(fields_.begin() + index, std::move(field));
}

void FieldCollectionBase::RemoveAt(int32_t index) {
  ExtractAt(index);
}

std::unique_ptr<Field> FieldCollectionBase::ExtractAt(int32_t index) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  std::unique_ptr<Field> field = std::move(fields_[static_cast<size_t>(index)]);
  fields_.erase(fields_.begin() + index);
  return field;
}

void FieldCollectionBase::SetItem(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  fields_[static_cast<size_t>(index)] = std::move(field);
}

bool FieldCollectionBase::Remove(const Field* field) {
  ClearCounters();
  const int32_t index = IndexOf(field);
  if (index < 0) return false;
  fields_.erase(fields_.begin() + index);
  return true;
}

std::unique_ptr<Field> FieldCollectionBase::Extract(const Field* field) {
  const int32_t index = IndexOf(field);
  if (index < 0) return nullptr;
  std::unique_ptr<Field> result = std::move(fields_[static_cast<size_t>(index)]);
  fields_.erase(fields_.begin() + index);
  return result;
}

void FieldCollectionBase::Clear() {
  ClearCounters();
  fields_.clear();
}

void FieldCollectionBase::ForEach(const std::function<void(Field&)>& action) const {
  for (const auto& field : fields_) action(*field);
}

int32_t FieldCollectionBase::LookupParentFieldIndex(int32_t index) const {
  for (int32_t i = std::max(index, 0); i < Count(); ++i)
    if (!fields_[static_cast<size_t>(i)]->Parent()) return i;
  RaiseInternalError();
}

FieldCollection::~FieldCollection() = default;

// Field lookups of the editor.

namespace field_controller_impl {

Field* FieldAtLogPosition(SimplePieceTable& pieceTable, int32_t logPosition) {
  const DocumentModelPosition position = DocumentModelPosition::FromLogPosition(&pieceTable, logPosition);
  return pieceTable.FindFieldByRunIndex(position.RunIndex);
}

// The normalized ends, each clamped to the story's end.
void SelectionEnds(const SimpleSelection& selection, SimplePieceTable& pieceTable, int32_t& start,
                   int32_t& end) {
  const int32_t last = pieceTable.DocumentEndLogPosition();
  start = std::clamp(selection.NormalizedStart(), 0, last);
  end = std::clamp(selection.NormalizedEnd(), 0, last);
}

// The selection ends at the start of the run after the field's result end mark.
bool EndsRightBehind(SimplePieceTable& pieceTable, const Field& field, int32_t end) {
  return end == pieceTable.GetRunLogPosition(field.LastRunIndex()) + 1;
}

}  // namespace field_controller_impl

Field* FieldController::FindFieldByHitTestResult(const IRichTextHitTestResult& hitTestResult) {
  if (hitTestResult.DetailsLevel() < DocumentLayoutDetailsLevel::Box) return nullptr;
  auto* pieceTable = static_cast<SimplePieceTable*>(hitTestResult.PieceTable());
  return pieceTable ? pieceTable->FindFieldByRunIndex(hitTestResult.BoxStartRunIndex()) : nullptr;
}

Field* FieldController::FindFieldBySelection(const SimpleSelection& selection) {
  using namespace field_controller_impl;
  auto* pieceTable = static_cast<SimplePieceTable*>(selection.PieceTable());
  int32_t start = 0, end = 0;
  SelectionEnds(selection, *pieceTable, start, end);
  Field* field = FieldAtLogPosition(*pieceTable, start);
  if (!field) return nullptr;
  if (EndsRightBehind(*pieceTable, *field, end)) return field;
  return FieldAtLogPosition(*pieceTable, end) == field ? field : nullptr;
}

Field* FieldController::FindTopmostFieldBySelection(const SimpleSelection& selection) {
  using namespace field_controller_impl;
  auto* pieceTable = static_cast<SimplePieceTable*>(selection.PieceTable());
  int32_t start = 0, end = 0;
  SelectionEnds(selection, *pieceTable, start, end);
  Field* startField = FieldAtLogPosition(*pieceTable, start);
  if (!startField) return nullptr;
  if (EndsRightBehind(*pieceTable, *startField, end)) return startField;
  Field* endField = FieldAtLogPosition(*pieceTable, end);
  if (!endField) return nullptr;
  if (startField == endField || startField->ContainsField(*endField)) return startField;
  if (endField->ContainsField(*startField)) return endField;
  return nullptr;
}

}  // namespace qv::wp
