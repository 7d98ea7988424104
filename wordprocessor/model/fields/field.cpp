// Field intervals, fields and the field collection.
#include "wordprocessor/model/fields/field.h"

#include <algorithm>
#include <stdexcept>

#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Keeps a story's fields ordered by their last run and their run indexes right as runs and fields
// come and go, and finds the field at a hit point or selection. An interval stores its ends less
// the shift of its field's chunk and adds that shift back on reading; outside a collection the
// shift is 0. Attach and Detach convert one field between the two forms, TakeAll and Rebuild
// convert all of them. An insert may split a chunk and an extraction may join or drop one, after
// which places are renumbered. ShiftRunIndexes relies on the order and on the parent links, which
// the callers set.
FieldRunInterval& FieldRunInterval::operator=(const FieldRunInterval& other) {
  if (this != &other) {
    const int32_t shift = Shift();
    start_ = other.Start() - shift;
    end_ = other.End() - shift;
  }
  return *this;
}

// Takes absolute indexes and checks both before storing either. In a chunk with shift 5, the
// interval 12 to 14 is stored as 7 and 9, and Start() and End() give 12 and 14 again.
void FieldRunInterval::SetInterval(int32_t start, int32_t end) {
  if (start < 0) RaiseArgumentException(u"start", start);
  if (end < 0 || end < start) RaiseArgumentException(u"end", end);
  const int32_t shift = Shift();
  start_ = start - shift;
  end_ = end - shift;
}

// Both ends are inclusive, so an interval equal to the field's whole range contains it, unlike
// Field::ContainsField, which is strict.
bool FieldRunInterval::Contains(const Field& field) const {
  return field.FirstRunIndex() >= Start() && field.LastRunIndex() <= End();
}

// The chunk shift stays the same during the call, so adding to the stored ends moves the absolute
// ones by as much. Only the check needs the absolute start.
void FieldRunInterval::ShiftRunIndex(int32_t offset) {
  if (Start() + offset < 0) RaiseArgumentException(u"offset", offset);
  start_ += offset;
  end_ += offset;
}

void FieldRunInterval::ShiftEndRunIndex(int32_t offset) {
  // Both stored ends lack the same shift, so comparing them directly gives the same answer as
  // comparing absolute indexes.
  if (end_ + offset < start_) RaiseArgumentException(u"offset", offset);
  end_ += offset;
}

core::String FieldRunInterval::GetText(const SimplePieceTable& pieceTable) const {
  core::String text;
  const int32_t end = End();
  for (int32_t i = Start(); i <= end; ++i) text += pieceTable.GetRunPlainText(i);
  return text;
}

// The source must be a FieldRunInterval, as the cast is unchecked. The assignment leaves field_
// alone, so the interval stays with its own field and re-expresses the indexes against that
// field's shift.
void FieldRunInterval::CopyFrom(const Cloneable& source) {
  *this = static_cast<const FieldRunInterval&>(source);
}

Field::~Field() = default;

void Field::SetPreparedCalculatedField(std::unique_ptr<CustomCalculatedField> value) {
  preparedCalculatedField_ = std::move(value);
}

// The source must be a Field. The intervals go over as absolute indexes: a start stored as 2 under
// shift 10 becomes 12 in a field outside any collection. The prepared calculated field isn't
// copied, so a copy starts without one.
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

// The copy belongs to no collection and has no parent. Its run indexes are those of the source
// even when the piece table is another one, so the caller must move them to fit the new story.
std::unique_ptr<Field> Field::CloneToNewPieceTable(CustomPieceTable* pieceTable) const {
  auto field = std::make_unique<Field>(pieceTable, -1);
  field->CopyFrom(*this);
  return field;
}

void Field::SetDisableUpdate(bool value) {
  if (value == disableUpdate_) return;
  const int32_t index = Index();
  // A negative index gives a history item no place to find the field by, so the flag is set
  // directly and without undo.
  if (index < 0) {
    disableUpdate_ = value;
    return;
  }
  auto* story = static_cast<SimplePieceTable*>(pieceTable_);
  SimpleDocumentModel* model = story->DocumentModel();
  model->BeginUpdate();
  try {
    auto item = std::make_unique<DisableUpdateChangedHistoryItem>(story);
    // The item is told the field's place but not the wanted value. The early return above
    // guarantees that the wanted value is the opposite of the current one.
    item->FieldIndex = index;
    model->AddHistoryItem(std::move(item))->Execute();
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the model would stay inside an open
    // update.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// The loop stops before the last run, which is the result end mark. A result of runs 5 to 8 sums
// runs 5, 6 and 7; one of run 5 alone gives 0.
int32_t Field::GetResultLength(const SimplePieceTable& pieceTable) const {
  int32_t length = 0;
  const int32_t end = result_.End();
  for (int32_t i = result_.Start(); i < end; ++i)
    length += pieceTable.Runs().GetItem(i)->GetLength();
  return length;
}

// Returns the field itself when it has no parent. The parent links must form no cycle, or the walk
// wouldn't end.
Field* Field::GetTopLevelParent() {
  Field* field = this;
  while (field->parent_) field = field->parent_;
  return field;
}

FieldCollectionBase::~FieldCollectionBase() = default;

Field* FieldCollectionBase::GetItem(int32_t index) const {
  if (index < 0 || index >= count_) throw std::out_of_range("field index");
  const Chunk& chunk = ChunkAt(index);
  return chunk.fields[static_cast<size_t>(index - chunk.start)].get();
}

FieldCollectionBase::Chunk& FieldCollectionBase::ChunkAt(int32_t place) const {
  // Finds the first chunk starting after the place and steps back one. With starts 0, 64 and 129,
  // place 64 stops at 129 and gives the second chunk. The first chunk starts at 0, so for a valid
  // place there is always one to step back to.
  const auto at = std::upper_bound(
      chunks_.begin(), chunks_.end(), place,
      [](int32_t value, const std::unique_ptr<Chunk>& chunk) { return value < chunk->start; });
  return **(at - 1);
}

// The field must come in with absolute indexes, that is, from outside any chunk. This sets only
// its own links; the caller puts it into the chunk's vector and renumbers the slots behind it.
void FieldCollectionBase::Attach(Field& field, Chunk& chunk, int32_t slot) {
  for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
    interval->start_ -= chunk.shift;
    interval->end_ -= chunk.shift;
  }
  field.collection_ = this;
  field.chunk_ = &chunk;
  field.slot_ = slot;
}

// The pointer stays in the chunk's vector for the caller to move or erase. Parent links aren't
// touched, neither the field's own nor those of fields nested in it.
void FieldCollectionBase::Detach(Field& field) {
  const int32_t shift = field.chunk_->shift;
  for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
    interval->start_ += shift;
    interval->end_ += shift;
  }
  // Keeps the place the field leaves, so Index() still answers afterwards. It must be worked out
  // before the chunk link and the slot are cleared.
  field.index_ = field.chunk_->start + field.slot_;
  field.collection_ = nullptr;
  field.chunk_ = nullptr;
  field.slot_ = -1;
}

void FieldCollectionBase::RenumberSlots(Chunk& chunk, int32_t from) {
  for (auto i = static_cast<size_t>(from); i < chunk.fields.size(); ++i)
    chunk.fields[i]->slot_ = static_cast<int32_t>(i);
}

// Each start is the previous chunk's start plus its size, so the chunk before the given ordinal
// must already have the right start and size.
void FieldCollectionBase::RenumberChunks(int32_t from) {
  int32_t start = 0;
  if (from > 0) {
    const Chunk& before = *chunks_[static_cast<size_t>(from - 1)];
    start = before.start + static_cast<int32_t>(before.fields.size());
  }
  for (auto i = static_cast<size_t>(from); i < chunks_.size(); ++i) {
    chunks_[i]->start = start;
    chunks_[i]->ordinal = static_cast<int32_t>(i);
    start += static_cast<int32_t>(chunks_[i]->fields.size());
  }
}

void FieldCollectionBase::SplitIfFull(Chunk& chunk) {
  if (static_cast<int32_t>(chunk.fields.size()) <= chunkCapacity_) return;
  // The second half goes to a new chunk with the same shift, so no index changes.
  auto next = std::make_unique<Chunk>();
  next->shift = chunk.shift;
  // At the default capacity of 128 the split comes at 129 fields: the old chunk keeps 64 and the
  // new one takes 65.
  const size_t half = chunk.fields.size() / 2;
  next->fields.assign(std::make_move_iterator(chunk.fields.begin() + static_cast<ptrdiff_t>(half)),
                      std::make_move_iterator(chunk.fields.end()));
  chunk.fields.resize(half);
  for (size_t i = 0; i < next->fields.size(); ++i) {
    next->fields[i]->chunk_ = next.get();
    next->fields[i]->slot_ = static_cast<int32_t>(i);
  }
  const int32_t ordinal = chunk.ordinal;
  // The vector holds pointers to chunks, so growing it doesn't move the chunks themselves, and the
  // chunk_ links of their fields stay valid.
  chunks_.insert(chunks_.begin() + ordinal + 1, std::move(next));
  RenumberChunks(ordinal + 1);
}

void FieldCollectionBase::JoinNext(Chunk& first) {
  Chunk& second = *chunks_[static_cast<size_t>(first.ordinal + 1)];
  // Stored indexes are rebased so that the absolute ones don't change. With shifts 2 and 5, a
  // stored 10 in the second chunk means 15; it becomes 13, and 13 plus 2 is 15 again.
  const int32_t delta = second.shift - first.shift;
  for (std::unique_ptr<Field>& field : second.fields) {
    for (FieldRunInterval* interval : {&field->code_, &field->result_}) {
      interval->start_ += delta;
      interval->end_ += delta;
    }
    field->chunk_ = &first;
    field->slot_ = static_cast<int32_t>(first.fields.size());
    first.fields.push_back(std::move(field));
  }
  const int32_t ordinal = first.ordinal;
  // Frees the emptied second chunk, so no reference to it may be used from here on. ExtractCore
  // therefore joins only as its last step on the chunk.
  chunks_.erase(chunks_.begin() + ordinal + 1);
  RenumberChunks(ordinal + 1);
}

void FieldCollectionBase::JoinIfSmall(Chunk& chunk) {
  const auto size = static_cast<int32_t>(chunk.fields.size());
  const int32_t ordinal = chunk.ordinal;
  // An empty chunk must not stay: First, Last and the search by last run read the front or back
  // field of a chunk without checking for one.
  if (size == 0) {
    chunks_.erase(chunks_.begin() + ordinal);
    RenumberChunks(ordinal);
    return;
  }
  // Two neighbours that fit in half a chunk join, so the chunks stay well filled.
  const int32_t limit = chunkCapacity_ / 2;
  // With capacity 128 the limit is 64, so a chunk looks for a neighbour only at 32 fields or
  // fewer, and the joined chunk holds at most 64. That leaves ample room before the next split, so
  // alternating inserts and removals don't split and join each time.
  if (size > limit / 2) return;
  if (static_cast<size_t>(ordinal + 1) < chunks_.size() &&
      size + static_cast<int32_t>(chunks_[static_cast<size_t>(ordinal + 1)]->fields.size()) <=
          limit) {
    JoinNext(chunk);
  } else if (ordinal > 0 && size + static_cast<int32_t>(
                                       chunks_[static_cast<size_t>(ordinal - 1)]->fields.size()) <=
                                limit) {
    JoinNext(*chunks_[static_cast<size_t>(ordinal - 1)]);
  }
}

std::vector<std::unique_ptr<Field>> FieldCollectionBase::TakeAll() {
  std::vector<std::unique_ptr<Field>> fields;
  fields.reserve(static_cast<size_t>(count_));
  for (const std::unique_ptr<Chunk>& chunk : chunks_) {
    for (std::unique_ptr<Field>& field : chunk->fields) {
      for (FieldRunInterval* interval : {&field->code_, &field->result_}) {
        interval->start_ += chunk->shift;
        interval->end_ += chunk->shift;
      }
      fields.push_back(std::move(field));
    }
  }
  // The fields still point at the chunks freed here. Until Rebuild or the caller resets those
  // links, Start(), End() and Index() must not be called on them.
  chunks_.clear();
  count_ = 0;
  return fields;
}

void FieldCollectionBase::Rebuild(std::vector<std::unique_ptr<Field>> fields) {
  chunks_.clear();
  count_ = static_cast<int32_t>(fields.size());
  // Chunks are filled just over half, 65 fields at capacity 128, which leaves room for inserts
  // before a split. 200 fields make chunks of 65, 65, 65 and 5.
  const auto fill = static_cast<size_t>(chunkCapacity_ / 2 + 1);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i % fill == 0) {
      chunks_.push_back(std::make_unique<Chunk>());
      chunks_.back()->fields.reserve(fill);
    }
    Chunk& chunk = *chunks_.back();
    Field& field = *fields[i];
    // A new chunk has shift 0, so the absolute indexes the fields come with are already right as
    // stored values.
    field.collection_ = this;
    field.chunk_ = &chunk;
    field.slot_ = static_cast<int32_t>(chunk.fields.size());
    chunk.fields.push_back(std::move(fields[i]));
  }
  RenumberChunks(0);
}

// Two binary searches, first over the last field of each chunk, then inside the chunk found; both
// need the order by last run. With last runs 4, 9 and 15, run 9 gives field 1 and run 10 gives
// field 2.
int32_t FieldCollectionBase::FirstFieldEndingAtOrAfter(int32_t runIndex) const {
  const auto chunk = std::lower_bound(chunks_.begin(), chunks_.end(), runIndex,
                                      [](const std::unique_ptr<Chunk>& c, int32_t run) {
                                        return c->fields.back()->LastRunIndex() < run;
                                      });
  if (chunk == chunks_.end()) return count_;
  const std::vector<std::unique_ptr<Field>>& fields = (*chunk)->fields;
  const auto at = std::lower_bound(
      fields.begin(), fields.end(), runIndex,
      [](const std::unique_ptr<Field>& field, int32_t run) { return field->LastRunIndex() < run; });
  return (*chunk)->start + static_cast<int32_t>(at - fields.begin());
}

void FieldCollectionBase::ShiftRunIndexes(int32_t runIndex, int32_t delta) {
  // The last field has the greatest last run, so when it ends before the run, no field holds the
  // run or lies after it.
  if (count_ == 0 || Last()->LastRunIndex() < runIndex) return;
  const int32_t first = FirstFieldEndingAtOrAfter(runIndex);
  // The fields holding the run are the field found, when it starts before the run, and its
  // ancestors that do: they keep their indexes before the run. A run inside the code moves
  // the code end and the result; inside the result, only the result end. Checked before
  // anything moves.
  Field* const found = GetItem(first);
  for (const Field* field = found; field; field = field->Parent()) {
    if (field->Code().Start() >= runIndex) continue;
    const bool inCode = runIndex <= field->Code().End();
    if (!inCode && runIndex < field->Result().Start()) continue;
    const FieldRunInterval& part = inCode ? field->Code() : field->Result();
    // Removing the only run of a part would put its end before its start: a part of run 4 alone
    // with delta -1 would end at 3. Such a call is refused.
    if (part.End() + delta < part.Start()) RaiseArgumentException(u"offset", delta);
  }
  bool codeHeld = false;
  for (Field* field = found; field; field = field->Parent()) {
    if (field->Code().Start() >= runIndex) continue;
    const bool inCode = runIndex <= field->Code().End();
    if (!inCode && runIndex < field->Result().Start()) continue;
    // The general move below adds delta to the whole field, so the ends that must stay are lowered
    // by delta first. With code 2 to 5 and result 6 to 8, a run inserted at 4 gives code 2 to 6
    // and result 7 to 9; one inserted at 7 gives code 2 to 5 and result 6 to 9.
    field->code_.start_ -= delta;
    if (inCode) {
      codeHeld = true;
      continue;
    }
    field->code_.end_ -= delta;
    field->result_.start_ -= delta;
  }
  // The found field's chunk moves from it on, every later chunk as a whole.
  Chunk& chunk = *found->chunk_;
  // When the found field opens its chunk, the whole chunk moves by its shift. Otherwise the fields
  // before it must stay, so the rest of the chunk is rewritten one by one, which the chunk
  // capacity bounds.
  if (found->slot_ == 0) {
    chunk.shift += delta;
  } else {
    for (auto i = static_cast<size_t>(found->slot_); i < chunk.fields.size(); ++i) {
      Field& field = *chunk.fields[i];
      for (FieldRunInterval* interval : {&field.code_, &field.result_}) {
        interval->start_ += delta;
        interval->end_ += delta;
      }
    }
  }
  for (auto i = static_cast<size_t>(chunk.ordinal) + 1; i < chunks_.size(); ++i)
    chunks_[i]->shift += delta;
  // Counters are cleared only when the run lies in a field's code; runs in results or outside
  // fields leave them valid.
  if (codeHeld) ClearCounters();
}

// Hands out plain pointers in collection order. The collection keeps ownership, so they last only
// as long as their fields do.
void FieldCollectionBase::CopyTo(std::vector<Field*>& array, int32_t arrayIndex) const {
  if (arrayIndex < 0 ||
      static_cast<size_t>(arrayIndex) + static_cast<size_t>(count_) > array.size())
    RaiseArgumentException(u"arrayIndex", arrayIndex);
  auto to = static_cast<size_t>(arrayIndex);
  for (const std::unique_ptr<Chunk>& chunk : chunks_)
    for (const std::unique_ptr<Field>& field : chunk->fields) array[to++] = field.get();
}

void FieldCollectionBase::Add(std::unique_ptr<Field> field) {
  Insert(Count(), std::move(field));
}

// The caller must choose the index that keeps the order by last run, as only the range is checked.
// The field comes in with absolute indexes, and its parent link is left as it is.
void FieldCollectionBase::Insert(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index > Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  if (chunks_.empty()) {
    chunks_.push_back(std::make_unique<Chunk>());
    RenumberChunks(0);
  }
  // ChunkAt takes only places already filled, so an append goes to the last chunk directly.
  Chunk& chunk = index == count_ ? *chunks_.back() : ChunkAt(index);
  const int32_t slot = index - chunk.start;
  Attach(*field, chunk, slot);
  chunk.fields.insert(chunk.fields.begin() + slot, std::move(field));
  ++count_;
  RenumberSlots(chunk, slot + 1);
  for (auto i = static_cast<size_t>(chunk.ordinal) + 1; i < chunks_.size(); ++i)
    ++chunks_[i]->start;
  SplitIfFull(chunk);
}

void FieldCollectionBase::RemoveAt(int32_t index) {
  // The returned field is discarded, which frees it.
  ExtractAt(index);
}

// The index must be valid, and clearing the counters is left to the callers.
std::unique_ptr<Field> FieldCollectionBase::ExtractCore(int32_t index) {
  Chunk& chunk = ChunkAt(index);
  const int32_t slot = index - chunk.start;
  std::unique_ptr<Field> field = std::move(chunk.fields[static_cast<size_t>(slot)]);
  // Detach comes before the erase and the renumbering, since it reads the place from the chunk's
  // start and the field's slot.
  Detach(*field);
  chunk.fields.erase(chunk.fields.begin() + slot);
  --count_;
  RenumberSlots(chunk, slot);
  for (auto i = static_cast<size_t>(chunk.ordinal) + 1; i < chunks_.size(); ++i)
    --chunks_[i]->start;
  JoinIfSmall(chunk);
  return field;
}

std::unique_ptr<Field> FieldCollectionBase::ExtractAt(int32_t index) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  return ExtractCore(index);
}

// Few fields go one by one; many rebuild the chunks in one pass, so K fields among T cost
// O(K) chunk edits or O(T), whichever is less.
namespace field_collection_impl {
// Among 1000 fields, 15 go one by one, as 960 is below 1000, while 16 give 1024 and rebuild.
bool FieldsGoOneByOne(size_t moved, int32_t count) {
  return moved * 64 < static_cast<size_t>(count);
}
}  // namespace field_collection_impl

std::vector<std::unique_ptr<Field>> FieldCollectionBase::ExtractMany(
    const std::vector<int32_t>& indexes) {
  std::vector<std::unique_ptr<Field>> extracted;
  if (indexes.empty()) return extracted;
  // The whole list is checked before anything is taken out, so a bad, repeated or unordered index
  // leaves the collection unchanged.
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] < 0 || indexes[i] >= Count() || (i > 0 && indexes[i] <= indexes[i - 1]))
      RaiseArgumentException(u"index", indexes[i]);
  ClearCounters();
  extracted.resize(indexes.size());
  if (field_collection_impl::FieldsGoOneByOne(indexes.size(), count_)) {
    // Goes from the highest index down, so that each removal leaves the lower indexes still to
    // come valid.
    for (size_t i = indexes.size(); i-- > 0;) extracted[i] = ExtractCore(indexes[i]);
    return extracted;
  }
  std::vector<std::unique_ptr<Field>> fields = TakeAll();
  size_t to = 0;
  size_t next = 0;
  for (size_t from = 0; from < fields.size(); ++from) {
    if (next < indexes.size() && from == static_cast<size_t>(indexes[next])) {
      Field& field = *fields[from];
      // Does by hand what Detach would: TakeAll has already made the run indexes absolute, and the
      // old chunk can no longer be asked for the place.
      field.index_ = static_cast<int32_t>(from);
      field.collection_ = nullptr;
      field.chunk_ = nullptr;
      field.slot_ = -1;
      extracted[next++] = std::move(fields[from]);
      continue;
    }
    if (to != from) fields[to] = std::move(fields[from]);
    ++to;
  }
  fields.resize(to);
  Rebuild(std::move(fields));
  return extracted;
}

void FieldCollectionBase::InsertMany(const std::vector<int32_t>& indexes,
                                     std::vector<std::unique_ptr<Field>> fields) {
  if (indexes.size() != fields.size()) RaiseArgumentException(u"fields", 0);
  if (indexes.empty()) return;
  const auto total = static_cast<int32_t>(static_cast<size_t>(count_) + fields.size());
  for (size_t i = 0; i < indexes.size(); ++i)
    if (indexes[i] < 0 || indexes[i] >= total || (i > 0 && indexes[i] <= indexes[i - 1]))
      RaiseArgumentException(u"index", indexes[i]);
  ClearCounters();
  if (field_collection_impl::FieldsGoOneByOne(indexes.size(), count_)) {
    // Ascending order makes each index right at its turn, since the new fields before it are
    // already in. Into A, B, placing X at 0 gives X, A, B, and then Y at 2 gives X, A, Y, B.
    for (size_t i = 0; i < indexes.size(); ++i) {
      // Insert clears the counters again; the rest is the single insert.
      Insert(indexes[i], std::move(fields[i]));
    }
    return;
  }
  std::vector<std::unique_ptr<Field>> tail = TakeAll();
  std::vector<std::unique_ptr<Field>> all;
  all.reserve(static_cast<size_t>(total));
  size_t next = 0;
  size_t kept = 0;
  // Every place takes either the new field meant for it or the next old one, so old fields keep
  // their relative order. The checks above ensure that both lists run out exactly at the total.
  for (int32_t place = 0; place < total; ++place) {
    if (next < indexes.size() && indexes[next] == place)
      all.push_back(std::move(fields[next++]));
    else
      all.push_back(std::move(tail[kept++]));
  }
  Rebuild(std::move(all));
}

// The chunk's size doesn't change, so no slot or start needs renumbering. The new field must fit
// the order by last run at this place.
void FieldCollectionBase::SetItem(int32_t index, std::unique_ptr<Field> field) {
  if (index < 0 || index >= Count()) RaiseArgumentException(u"index", index);
  ClearCounters();
  // Freed below; its replacement takes its place and its shift.
  Chunk& chunk = ChunkAt(index);
  const int32_t slot = index - chunk.start;
  std::unique_ptr<Field> old = std::move(chunk.fields[static_cast<size_t>(slot)]);
  Detach(*old);
  Attach(*field, chunk, slot);
  chunk.fields[static_cast<size_t>(slot)] = std::move(field);
}

// The counters are cleared even when the field turns out to be absent. A null field, or one of
// another collection, has index -1 and gives false.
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
  for (const std::unique_ptr<Chunk>& chunk : chunks_) {
    for (const std::unique_ptr<Field>& field : chunk->fields) {
      // The fields are freed with their chunks just below, so their run indexes aren't made
      // absolute as Detach would do.
      field->index_ = chunk->start + field->slot_;
      field->collection_ = nullptr;
      field->chunk_ = nullptr;
      field->slot_ = -1;
    }
  }
  chunks_.clear();
  count_ = 0;
}

// The action may change a field but must not add or remove any, since that would alter the vectors
// being walked.
void FieldCollectionBase::ForEach(const std::function<void(Field&)>& action) const {
  for (const std::unique_ptr<Chunk>& chunk : chunks_)
    for (const std::unique_ptr<Field>& field : chunk->fields) action(*field);
}

// A container comes after the fields nested in it, so searching forward reaches the top-level one.
// With an inner field at 0 inside an outer one at 1, index 0 gives 1. A negative index searches
// from 0.
int32_t FieldCollectionBase::LookupParentFieldIndex(int32_t index) const {
  for (int32_t i = std::max(index, 0); i < Count(); ++i)
    if (!GetItem(i)->Parent()) return i;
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
  // The end mark takes one position, so with the mark at 20 the selection ends at 21. This needs
  // its own test because a lookup at 21 starts from the run after the field.
  return end == pieceTable.GetRunLogPosition(field.LastRunIndex()) + 1;
}

}  // namespace field_controller_impl

Field* FieldController::FindFieldByHitTestResult(const IRichTextHitTestResult& hitTestResult) {
  // Below box detail the hit has no box whose start run could be looked up.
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
  // A different field found at the end gives null, even when it is nested in the first one;
  // FindTopmostFieldBySelection accepts that case.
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
  // Two fields side by side end here even when both lie in a common parent, as that parent isn't
  // tried.
  return nullptr;
}

}  // namespace qv::wp
