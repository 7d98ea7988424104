// Fields as the story sees them: a field is a stretch of runs made of a code part
// ("{" mark, code, "}" mark) and a result part (the result and its closing mark), held
// as two intervals of run indexes, with its parent field and its place in the story's
// field collection, which keeps the fields ordered by their last run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/sequential_field_custom_manager.h"

namespace qv::wp {

class CustomPieceTable;
class SimpleSelection;
class SimplePieceTable;
class IRichTextHitTestResult;
class Field;

// An inclusive range of run indexes; -1 and -1 while unset. The interval of a field in a
// collection keeps its ends relative to the shift the collection holds for the field's
// place, so that a run inserted or removed moves every later field at once; a copy holds
// the absolute indexes and belongs to no field.
class FieldRunInterval : public CloneableOf<FieldRunInterval> {
 public:
  FieldRunInterval() = default;
  FieldRunInterval(int32_t start, int32_t end) { SetInterval(start, end); }
  FieldRunInterval(const FieldRunInterval& other)
      : CloneableOf<FieldRunInterval>(), start_(other.Start()), end_(other.End()) {}
  FieldRunInterval& operator=(const FieldRunInterval& other);

  int32_t Start() const { return start_ + Shift(); }
  int32_t End() const { return end_ + Shift(); }
  // The argument error for "start" below 0, for "end" below 0 or below the start; the
  // interval stays as it was.
  void SetInterval(int32_t start, int32_t end);
  bool Contains(int32_t runIndex) const { return Start() <= runIndex && runIndex <= End(); }
  bool Contains(const class Field& field) const;
  // Both ends; the argument error for "offset" when the start would drop below 0.
  void ShiftRunIndex(int32_t offset);
  // The end only; the argument error for "offset" when it would drop below the start.
  void ShiftEndRunIndex(int32_t offset);
  // The plain texts of the runs from the start to the end (the marks give U+0013, U+0015
  // and nothing).
  core::String GetText(const SimplePieceTable& pieceTable) const;

  void CopyFrom(const Cloneable& source) override;

 private:
  friend class Field;
  friend class FieldCollectionBase;
  inline int32_t Shift() const;

  int32_t start_ = -1;
  int32_t end_ = -1;
  // The field whose collection shift applies; null for a free interval.
  const Field* field_ = nullptr;
};

// A run of consecutive fields of a field collection.
struct FieldCollectionChunk {
  std::vector<std::unique_ptr<Field>> fields;
  // The place of the first field in the collection.
  int32_t start = 0;
  // The chunk's own place among the chunks.
  int32_t ordinal = 0;
  // Added to the stored indexes of every field of the chunk.
  int32_t shift = 0;
};

// One field of one story. The collection owns it.
class Field : public Cloneable {
 public:
  Field(CustomPieceTable* pieceTable, int32_t index) : pieceTable_(pieceTable), index_(index) {
    code_.field_ = this;
    result_.field_ = this;
  }
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  ~Field() override;

  std::unique_ptr<Cloneable> CreateInstance() const override {
    return std::make_unique<Field>(pieceTable_, -1);
  }
  // The intervals and the flags; never the parent or the index.
  void CopyFrom(const Cloneable& source) override;
  // A copy with index -1, of this story or of another one.
  std::unique_ptr<Field> CloneField() const;
  std::unique_ptr<Field> CloneToNewPieceTable(CustomPieceTable* pieceTable) const;

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  // The code start mark to the code end mark.
  FieldRunInterval& Code() { return code_; }
  const FieldRunInterval& Code() const { return code_; }
  // The first result run to the result end mark.
  FieldRunInterval& Result() { return result_; }
  const FieldRunInterval& Result() const { return result_; }
  int32_t FirstRunIndex() const { return code_.Start(); }
  int32_t LastRunIndex() const { return result_.End(); }
  // The innermost field strictly containing this one; null at the top level.
  Field* Parent() const { return parent_; }
  void SetParent(Field* value) { parent_ = value; }
  Field* GetTopLevelParent();
  // The place in the collection (kept by the collection); outside one, the index last set
  // or the place it left, -1 for a new field.
  inline int32_t Index() const;
  void SetIndex(int32_t value) { index_ = value; }
  // Shows its code instead of its result.
  bool IsCodeView() const { return (bitProperties_ & kCodeViewBit) != 0; }
  void SetIsCodeView(bool value) { SetBit(kCodeViewBit, value); }
  // Keeps its result when fields are updated.
  bool Locked() const { return (bitProperties_ & kLockedBit) != 0; }
  void SetLocked(bool value) { SetBit(kLockedBit, value); }
  bool DisableUpdate() const { return disableUpdate_; }
  // Nothing when unchanged; in a collection, undoably inside one model update.
  void SetDisableUpdate(bool value);
  // Without history.
  void ToggleDisableUpdate() { disableUpdate_ = !disableUpdate_; }
  bool HideByParent() const { return hideByParent_; }
  void SetHideByParent(bool value) { hideByParent_ = value; }
  // The field kind the prepare pass made, kept for the next calculation; null otherwise.
  CustomCalculatedField* PreparedCalculatedField() const { return preparedCalculatedField_.get(); }
  void SetPreparedCalculatedField(std::unique_ptr<CustomCalculatedField> value);
  std::unique_ptr<CustomCalculatedField> TakePreparedCalculatedField() {
    return std::move(preparedCalculatedField_);
  }

  // Strictly: a field never contains itself or one with the same first run.
  bool ContainsField(const Field& field) const {
    return FirstRunIndex() < field.FirstRunIndex() && field.LastRunIndex() < LastRunIndex();
  }
  bool Inside(const Field& field) const { return field.ContainsField(*this); }
  // The result's runs without the result end mark; 0 for an empty result.
  int32_t GetResultLength(const SimplePieceTable& pieceTable) const;

 private:
  friend class FieldRunInterval;
  friend class FieldCollectionBase;
  static constexpr uint8_t kCodeViewBit = 1;
  // The shift the owning collection holds for this field's place; 0 outside one.
  inline int32_t RunShift() const;
  static constexpr uint8_t kLockedBit = 2;
  void SetBit(uint8_t bit, bool value) {
    bitProperties_ = value ? static_cast<uint8_t>(bitProperties_ | bit)
                           : static_cast<uint8_t>(bitProperties_ & ~bit);
  }

  FieldRunInterval code_;
  FieldRunInterval result_;
  CustomPieceTable* pieceTable_;
  uint8_t bitProperties_ = 0;
  Field* parent_ = nullptr;
  int32_t index_;
  bool disableUpdate_ = false;
  std::unique_ptr<CustomCalculatedField> preparedCalculatedField_;
  bool hideByParent_ = false;
  // The collection holding the field, its chunk there and its place in the chunk (kept by
  // the collection itself).
  const class FieldCollectionBase* collection_ = nullptr;
  FieldCollectionChunk* chunk_ = nullptr;
  int32_t slot_ = -1;
};

// A list of fields that does not own them.
using FieldList = std::vector<Field*>;

// The fields of one story, ordered by last run index: a nested field comes before the
// field containing it. Owns its fields. Every change first clears the counters.
//
// The fields lie in chunks of a bounded size, each knowing the place of its first field
// and one run shift for all of its fields: a field keeps only its place in its chunk and
// its indexes relative to that shift. A field going in or out moves the entries of its
// chunk and the start of each later chunk, and a run inserted or removed before fields
// adds to the shift of each later chunk, so neither touches the fields of other chunks.
class FieldCollectionBase {
 public:
  explicit FieldCollectionBase(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}
  FieldCollectionBase(const FieldCollectionBase&) = delete;
  FieldCollectionBase& operator=(const FieldCollectionBase&) = delete;
  virtual ~FieldCollectionBase();

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  int32_t Count() const { return count_; }
  // std::out_of_range for an index outside the collection.
  Field* GetItem(int32_t index) const;
  Field* First() const { return count_ == 0 ? nullptr : chunks_.front()->fields.front().get(); }
  Field* Last() const { return count_ == 0 ? nullptr : chunks_.back()->fields.back().get(); }
  Field* GetLast() const { return Last(); }
  // -1 when absent.
  int32_t IndexOf(const Field* field) const {
    return field && field->collection_ == this ? field->chunk_->start + field->slot_ : -1;
  }
  // The fields from the array index on (the array must have room).
  void CopyTo(std::vector<Field*>& array, int32_t arrayIndex) const;

  bool Contains(const Field* field) const { return IndexOf(field) >= 0; }

  void Add(std::unique_ptr<Field> field);
  void Insert(int32_t index, std::unique_ptr<Field> field);
  void RemoveAt(int32_t index);
  std::unique_ptr<Field> ExtractAt(int32_t index);
  // The old field at the index is freed.
  void SetItem(int32_t index, std::unique_ptr<Field> field);
  // The fields at the indexes (strictly ascending) taken out at once, in that order; many
  // of them rebuild the chunks in one pass.
  std::vector<std::unique_ptr<Field>> ExtractMany(const std::vector<int32_t>& indexes);
  // The reverse: each field goes in at its index (strictly ascending, each one's place in
  // the collection that results).
  void InsertMany(const std::vector<int32_t>& indexes, std::vector<std::unique_ptr<Field>> fields);
  // True when the field was there (it is freed).
  bool Remove(const Field* field);
  // The field taken out without clearing the counters; null when absent.
  std::unique_ptr<Field> Extract(const Field* field);
  void Clear();
  void ForEach(const std::function<void(Field&)>& action) const;
  // The first field from the index on without a parent: the top-level field that closes
  // the nesting group holding the index (the caller guarantees there is one).
  int32_t LookupParentFieldIndex(int32_t index) const;

  // The first field whose last run is at or after the run; Count() when none is.
  int32_t FirstFieldEndingAtOrAfter(int32_t runIndex) const;
  // The indexes of a run inserted (delta 1) or removed (delta -1) at the run index: the
  // fields from it on move, those holding it grow or shrink (a field's own code start
  // stays when the run lies inside the field).
  void ShiftRunIndexes(int32_t runIndex, int32_t delta);

  // The most fields a chunk holds before it splits in two (at least 2); small values let
  // tests reach the chunk edges with few fields.
  void SetChunkCapacity(int32_t value) { chunkCapacity_ = value < 2 ? 2 : value; }

  // The counters of numbered fields (SEQ) that a change makes stale; nothing here.
  virtual void ClearCounters() {}

 private:
  friend class Field;
  using Chunk = FieldCollectionChunk;
  // The chunk holding the place (0 <= place < Count()).
  Chunk& ChunkAt(int32_t place) const;
  // Takes the field in at the chunk's slot, its indexes unchanged.
  void Attach(Field& field, Chunk& chunk, int32_t slot);
  // Lets the field go with its indexes made absolute.
  void Detach(Field& field);
  // The slots of the chunk's fields from the slot on.
  static void RenumberSlots(Chunk& chunk, int32_t from);
  // The starts and ordinals of the chunks from the ordinal on.
  void RenumberChunks(int32_t from);
  // A chunk over its capacity splits in two; one left small joins a neighbour.
  void SplitIfFull(Chunk& chunk);
  void JoinIfSmall(Chunk& chunk);
  // The fields of the second chunk (the one after the first) move to the end of the first.
  void JoinNext(Chunk& first);
  // Every field taken out of the chunks, its indexes made absolute, still attached.
  std::vector<std::unique_ptr<Field>> TakeAll();
  // The chunks built anew over the fields (their indexes absolute).
  void Rebuild(std::vector<std::unique_ptr<Field>> fields);
  std::unique_ptr<Field> ExtractCore(int32_t index);

  CustomPieceTable* pieceTable_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  int32_t count_ = 0;
  int32_t chunkCapacity_ = 128;
};

inline int32_t Field::Index() const {
  return collection_ ? collection_->IndexOf(this) : index_;
}

inline int32_t FieldRunInterval::Shift() const {
  return field_ ? field_->RunShift() : 0;
}

inline int32_t Field::RunShift() const {
  return chunk_ ? chunk_->shift : 0;
}

// The collection of every full story: it also owns the story's SEQ counter manager
// (none until the SEQ kind gives one) and clears its counters with every change.
class FieldCollection : public FieldCollectionBase {
 public:
  FieldCollection(CustomPieceTable* pieceTable,
                  std::unique_ptr<SequentialFieldCustomManager> sequentialFieldManager)
      : FieldCollectionBase(pieceTable),
        sequentialFieldManager_(std::move(sequentialFieldManager)) {}
  ~FieldCollection() override;

  SequentialFieldCustomManager* SequentialFieldManager() const {
    return sequentialFieldManager_.get();
  }
  void ClearCounters() override {
    if (sequentialFieldManager_) sequentialFieldManager_->ClearCounters();
  }

 private:
  std::unique_ptr<SequentialFieldCustomManager> sequentialFieldManager_;
};

// The field under a hit point or a selection, for the editor's commands and views.
class FieldController {
 public:
  // Null unless the hit test reached a box; else the field of the run the box starts in.
  static Field* FindFieldByHitTestResult(const IRichTextHitTestResult& hitTestResult);
  // The field of the run at the selection start, when the selection ends inside that field
  // or right behind it; else null.
  static Field* FindFieldBySelection(const SimpleSelection& selection);
  // The same, but when the selection's ends lie in two fields, the one containing the
  // other; null when neither does.
  static Field* FindTopmostFieldBySelection(const SimpleSelection& selection);
};

}  // namespace qv::wp
