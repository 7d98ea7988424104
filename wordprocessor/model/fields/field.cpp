// Field intervals, fields and the field collection.
#include "wordprocessor/model/fields/field.h"

#include <algorithm>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

FieldRunInterval& FieldRunInterval::operator=(const FieldRunInterval& other) {
  if (this != &other) {
    const int32_t shift = Shift();
    start_ = other.Start() - shift;
    end_ = other.End() - shift;
  }
  return *this;
}

void FieldRunInterval::SetInterval(int32_t start, int32_t end) {
  if (start < 0) RaiseArgumentException(u"start", start);
  if (end < 0 || end < start) RaiseArgumentException(u"end", end);
  const int32_t shift = Shift();
  start_ = start - shift;
  end_ = end - shift;
}

bool FieldRunInterval::Contains(const Field& field) const {
  return field.FirstRunIndex() >= Start() && field.LastRunIndex() <= End();
}

void FieldRunInterval::ShiftRunIndex(int32_t offset) {
  if (Start() + offset < 0) RaiseArgumentException(u"offset", offset);
  start_ += offset;
  end_ += offset;
}

void FieldRunInterval::ShiftEndRunIndex(int32_t offset) {
  if (end_ + offset < start_) RaiseArgumentException(u"offset", offset);
  end_ += offset;
}

core::String FieldRunInterval::GetText(const SimplePieceTable& pieceTable) const {
  core::String text;
  const int32_t end = End();
  for (int32_t i = Start(); i <= end; ++i) text += pieceTable.GetRunPlainText(i);
  return text;
}

void FieldRunInterval::CopyFrom(const Cloneable& source) {
  *this = static_cast<const FieldRunInterval&>(source);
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
  const int32_t end = result_.End();
  for (int32_t i = result_.Start(); i < end; ++i)
    length += pieceTable.Runs().GetItem(i)->GetLength();
  return length;
}

Field* Field::GetTopLevelParent() {
  Field* field = this;
  while (field->parent_) field = field->parent_;
  return field;
}

int32_t FieldCollectionBase::ShiftPrefix(int32_t count) const {
  int32_t sum = 0;
  for (int32_t k = count; k > 0; k &= k - 1) sum += shiftTree_[static_cast<size_t>(k)];
  return sum;
}

void FieldCollectionBase::Attach(Field& field, int32_t slot) {
  // A node of the tree covers the steps (k - lowbit(k), k]; the new last step is 0.
  const auto k = static_cast<int32_t>(shiftTree_.size());
  const int32_t treeShift = shifted_ ? ShiftPrefix(k - 1) : 0;
  shiftTree_.push_back(shifted_ ? treeShift - ShiftPrefix(k - (k & -k)) : 0);
  const int32_t shift = baseShift_ + treeShift;
  for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
    interval->start_ -= shift;
    interval->end_ -= shift;
  }
  field.collection_ = this;
  field.slot_ = slot;
}

void FieldCollectionBase::Detach(Field& field) {
  const int32_t shift = RunShiftAt(field.slot_);
  for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
    interval->start_ += shift;
    interval->end_ += shift;
  }
  field.index_ = field.slot_;
  field.collection_ = nullptr;
  field.slot_ = -1;
}

void FieldCollectionBase::FoldShifts() {
  FoldShiftsAround(-1);
}

bool FieldCollectionBase::FoldsWhole(int32_t slot) const {
  const auto n = static_cast<int64_t>(shiftTree_.size()) - 1;
  return slot <= 0 || (n - slot) * 16 > n;
}

void FieldCollectionBase::FoldShiftsAround(int32_t gap) {
  if (!shifted_) return;
  // The tree back into its steps (the linear build run backwards), then their running sums
  // into the fields. With a gap (a field just put in the list at it, not yet in the tree),
  // the fields from the gap on sit one place later and take their new places.
  const auto n = static_cast<int32_t>(shiftTree_.size()) - 1;
  for (int32_t k = n; k > 0; --k) {
    const int32_t parent = k + (k & -k);
    if (parent <= n) shiftTree_[static_cast<size_t>(parent)] -= shiftTree_[static_cast<size_t>(k)];
  }
  int32_t shift = 0;
  for (int32_t k = 1; k <= n; ++k) {
    shift += shiftTree_[static_cast<size_t>(k)];
    shiftTree_[static_cast<size_t>(k)] = 0;
    const int32_t place = gap >= 0 && k - 1 >= gap ? k : k - 1;
    Field& field = *fields_[static_cast<size_t>(place)];
    for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
      interval->start_ += shift;
      interval->end_ += shift;
    }
    field.slot_ = place;
  }
  shifted_ = false;
}

void FieldCollectionBase::FoldShiftsFrom(int32_t slot) {
  if (!shifted_) return;
  const auto n = static_cast<int32_t>(shiftTree_.size()) - 1;
  if (slot >= n) return;
  // Near the front the whole fold is cheaper than a tree update per later field.
  if (FoldsWhole(slot)) {
    FoldShifts();
    return;
  }
  // The fields from the slot on take their shifts into their indexes; their steps change
  // so that their prefix sums become 0 while the earlier ones keep theirs.
  std::vector<int32_t>& sums = foldSums_;
  sums.resize(static_cast<size_t>(n - slot) + 1);
  sums[0] = ShiftPrefix(slot);
  for (int32_t k = slot + 1; k <= n; ++k) sums[static_cast<size_t>(k - slot)] = ShiftPrefix(k);
  for (int32_t k = slot + 1; k <= n; ++k) {
    const int32_t shift = sums[static_cast<size_t>(k - slot)];
    Field& field = *fields_[static_cast<size_t>(k - 1)];
    for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
      interval->start_ += shift;
      interval->end_ += shift;
    }
    const int32_t step = shift - sums[static_cast<size_t>(k - slot - 1)];
    const int32_t wanted = k == slot + 1 ? -sums[0] : 0;
    if (const int32_t delta = wanted - step; delta != 0)
      for (int32_t j = k; j <= n; j += j & -j) shiftTree_[static_cast<size_t>(j)] += delta;
  }
}

void FieldCollectionBase::Renumber(int32_t from) {
  for (auto i = static_cast<size_t>(from); i < fields_.size(); ++i)
    fields_[i]->slot_ = static_cast<int32_t>(i);
}

int32_t FieldCollectionBase::FirstFieldEndingAtOrAfter(int32_t runIndex) const {
  const auto at = std::lower_bound(
      fields_.begin(), fields_.end(), runIndex,
      [](const std::unique_ptr<Field>& field, int32_t run) { return field->LastRunIndex() < run; });
  return static_cast<int32_t>(at - fields_.begin());
}

void FieldCollectionBase::ShiftRunIndexes(int32_t runIndex, int32_t delta) {
  if (fields_.empty() || fields_.back()->LastRunIndex() < runIndex) return;
  const int32_t first = FirstFieldEndingAtOrAfter(runIndex);
  // The fields holding the run are the field found, when it starts before the run, and its
  // ancestors that do: they keep their indexes before the run. A run inside the code moves
  // the code end and the result; inside the result, only the result end. Checked before
  // anything moves.
  Field* const found = fields_[static_cast<size_t>(first)].get();
  for (const Field* field = found; field; field = field->Parent()) {
    if (field->Code().Start() >= runIndex) continue;
    const bool inCode = runIndex <= field->Code().End();
    if (!inCode && runIndex < field->Result().Start()) continue;
    const FieldRunInterval& part = inCode ? field->Code() : field->Result();
    if (part.End() + delta < part.Start()) RaiseArgumentException(u"offset", delta);
  }
  bool codeHeld = false;
  for (Field* field = found; field; field = field->Parent()) {
    if (field->Code().Start() >= runIndex) continue;
    const bool inCode = runIndex <= field->Code().End();
    if (!inCode && runIndex < field->Result().Start()) continue;
    field->code_.start_ -= delta;
    if (inCode) {
      codeHeld = true;
      continue;
    }
    field->code_.end_ -= delta;
    field->result_.start_ -= delta;
  }
  if (first == 0) {
    baseShift_ += delta;
  } else {
    const auto n = static_cast<int32_t>(shiftTree_.size()) - 1;
    for (int32_t k = first + 1; k <= n; k += k & -k) shiftTree_[static_cast<size_t>(k)] += delta;
    shifted_ = true;
  }
  if (codeHeld) ClearCounters();
}

void FieldCollectionBase::CopyTo(std::vector<Field*>& array, int32_t arrayIndex) const {
  if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) + fields_.size() > array.size())
    RaiseArgumentException(u"arrayIndex", arrayIndex);
  for (size_t i = 0; i < fields_.size(); ++i)
    array[static_cast<size_t>(arrayIndex) + i] = fields_[i].get();
}

void FieldCollectionBase::Add(std::unique_ptr<Field> field) {
  Insert(Count(), std::move(field));
}

void FieldCollectionBase::Insert(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index > Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  Field& added = *field;
  if (index < Count() && shifted_ && FoldsWhole(index)) {
    // The fold and the renumbering of the later fields in one pass over them.
    fields_.insert(fields_.begin() + index, std::move(field));
    FoldShiftsAround(index);
    Attach(added, index);
    return;
  }
  if (index < Count()) FoldShiftsFrom(index);
  fields_.insert(fields_.begin() + index, std::move(field));
  Attach(added, index);
  Renumber(index);
}

void FieldCollectionBase::RemoveAt(int32_t index) {
  ExtractAt(index);
}

std::unique_ptr<Field> FieldCollectionBase::ExtractCore(int32_t index) {
  if (index + 1 < Count()) FoldShiftsFrom(index);
  std::unique_ptr<Field> field = std::move(fields_[static_cast<size_t>(index)]);
  Detach(*field);
  fields_.erase(fields_.begin() + index);
  shiftTree_.pop_back();
  Renumber(index);
  if (fields_.empty()) {
    shifted_ = false;
    baseShift_ = 0;
  }
  return field;
}

std::unique_ptr<Field> FieldCollectionBase::ExtractAt(int32_t index) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  return ExtractCore(index);
}

std::vector<std::unique_ptr<Field>> FieldCollectionBase::ExtractMany(
    const std::vector<int32_t>& indexes) {
  std::vector<std::unique_ptr<Field>> extracted;
  if (indexes.empty()) return extracted;
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] < 0 || indexes[i] >= Count() || (i > 0 && indexes[i] <= indexes[i - 1]))
      RaiseArgumentException(u"index", indexes[i]);
  ClearCounters();
  const int32_t first = indexes.front();
  if (first + 1 < Count()) FoldShiftsFrom(first);
  extracted.reserve(indexes.size());
  // The kept fields slide down over the gaps in one pass.
  auto to = static_cast<size_t>(first);
  size_t next = 0;
  for (auto from = static_cast<size_t>(first); from < fields_.size(); ++from) {
    if (next < indexes.size() && from == static_cast<size_t>(indexes[next])) {
      Detach(*fields_[from]);
      extracted.push_back(std::move(fields_[from]));
      ++next;
      continue;
    }
    if (to != from) fields_[to] = std::move(fields_[from]);
    ++to;
  }
  fields_.resize(to);
  // The places from the first on hold no shift after the fold, so the last nodes go.
  shiftTree_.resize(fields_.size() + 1);
  Renumber(first);
  if (fields_.empty()) {
    shifted_ = false;
    baseShift_ = 0;
  }
  return extracted;
}

void FieldCollectionBase::InsertMany(const std::vector<int32_t>& indexes,
                                     std::vector<std::unique_ptr<Field>> fields) {
  if (indexes.size() != fields.size()) RaiseArgumentException(u"fields", 0);
  if (indexes.empty()) return;
  const auto total = static_cast<int32_t>(fields_.size() + fields.size());
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] < 0 || indexes[i] >= total || (i > 0 && indexes[i] <= indexes[i - 1]))
      RaiseArgumentException(u"index", indexes[i]);
  ClearCounters();
  const int32_t first = indexes.front();
  if (first < Count()) FoldShiftsFrom(first);
  // Each new field takes a new last node: its places and all after the first hold the
  // same shift (none after a fold, the tail's when all go at the end).
  for (size_t i = 0; i < fields.size(); ++i)
    Attach(*fields[i], static_cast<int32_t>(shiftTree_.size()) - 1);
  std::vector<std::unique_ptr<Field>> tail(std::make_move_iterator(fields_.begin() + first),
                                           std::make_move_iterator(fields_.end()));
  fields_.resize(static_cast<size_t>(first));
  fields_.reserve(static_cast<size_t>(total));
  size_t next = 0;
  size_t kept = 0;
  for (int32_t place = first; place < total; ++place) {
    if (next < indexes.size() && indexes[next] == place)
      fields_.push_back(std::move(fields[next++]));
    else
      fields_.push_back(std::move(tail[kept++]));
  }
  Renumber(first);
}

void FieldCollectionBase::SetItem(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  // Freed below; its replacement takes its place and its shift.
  std::unique_ptr<Field> old = std::move(fields_[static_cast<size_t>(index)]);
  Detach(*old);
  const int32_t shift = RunShiftAt(index);
  for (FieldRunInterval* interval : {&field->code_, &field->result_}) {
    interval->start_ -= shift;
    interval->end_ -= shift;
  }
  field->collection_ = this;
  field->slot_ = index;
  fields_[static_cast<size_t>(index)] = std::move(field);
}

bool FieldCollectionBase::Remove(const Field* field) {
  ClearCounters();
  const int32_t index = IndexOf(field);
  if (index < 0) return false;
  ExtractCore(index);
  return true;
}

std::unique_ptr<Field> FieldCollectionBase::Extract(const Field* field) {
  const int32_t index = IndexOf(field);
  if (index < 0) return nullptr;
  return ExtractCore(index);
}

void FieldCollectionBase::Clear() {
  ClearCounters();
  for (const auto& field : fields_) {
    field->index_ = field->slot_;
    field->collection_ = nullptr;
    field->slot_ = -1;
  }
  fields_.clear();
  shiftTree_.assign(1, 0);
  shifted_ = false;
  baseShift_ = 0;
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
  const DocumentModelPosition position =
      DocumentModelPosition::FromLogPosition(&pieceTable, logPosition);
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
