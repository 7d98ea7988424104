// Formatting stored as values: cloneable values with value equality, kept once per
// document in per-kind caches (item 0 is the kind's default), and the undoable
// property objects that hold a cache index and record every change of it in the
// history, so undo and redo only swap indexes. Readers fill new objects inside an
// initialisation bracket that records nothing.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class IDocumentModelUnitConverter;

// Hashing helpers for the kinds' GetHashCode, which must agree with their Equals.
inline size_t HashCombine(size_t seed, size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}
// IEEE equality: 0.0 and -0.0 are equal and hash alike.
inline size_t HashFloat(float value) {
  if (value == 0) value = 0;
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return std::hash<uint32_t>()(bits);
}
inline size_t HashDouble(double value) {
  if (value == 0) value = 0;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return std::hash<uint64_t>()(bits);
}
// For names compared without regard to ASCII case.
size_t HashStringIgnoreCase(core::StringView text);

// The base of every value: a virtual constructor, copying and value equality.
class Cloneable {
 public:
  Cloneable() = default;
  virtual ~Cloneable() = default;

  // A new, default instance of the receiver's own class.
  virtual std::unique_ptr<Cloneable> CreateInstance() const = 0;
  // Copies another value of the same kind into this one (nothing in the base).
  virtual void CopyFrom(const Cloneable& /*source*/) {}
  std::unique_ptr<Cloneable> Clone() const {
    std::unique_ptr<Cloneable> clone = CreateInstance();
    clone->CopyFrom(*this);
    return clone;
  }
  // Field-wise in every kind; the caches rely on it. The base compares identity.
  virtual bool Equals(const Cloneable& other) const { return this == &other; }
  // Agrees with Equals: equal values hash alike. The caches' hash index relies on it;
  // 0 (the base) keeps the kind's lookups linear.
  virtual size_t GetHashCode() const { return 0; }

 protected:
  // Kinds that are plain values may be copied; the engine clones through Clone.
  Cloneable(const Cloneable&) = default;
  Cloneable& operator=(const Cloneable&) = default;
};

// The value as kind T, or null. A value of exactly T's class (what the caches compare
// and copy almost always) is told by its type alone, without a walk through the class
// tree.
template <typename T, typename U>
const T* AsKind(const U& value) {
  if (typeid(value) == typeid(T)) return static_cast<const T*>(&value);
  return dynamic_cast<const T*>(&value);
}

// Supplies CreateInstance for a default-constructible value class.
template <typename Derived, typename Base = Cloneable>
class CloneableOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Cloneable> CreateInstance() const override { return std::make_unique<Derived>(); }
};

template <typename T>
std::unique_ptr<T> CloneAs(const T& value) {
  return std::unique_ptr<T>(static_cast<T*>(value.Clone().release()));
}

// A value that combines an info with the option flags saying which of its fields are
// set explicitly. (The non-generic IndexBasedObject below is the base of property
// objects; C++ cannot give a class and a template the same name.)
template <typename TInfo, typename TOptions>
class IndexBasedObjectT : public Cloneable {
 public:
  IndexBasedObjectT() = default;
  // A null info is allowed: then none is cloned.
  IndexBasedObjectT(CustomDocumentModel* documentModel, const TInfo* info, TOptions options)
      : info_(info ? CloneAs(*info) : nullptr), options_(options), documentModel_(documentModel) {}

  const TInfo* Info() const { return info_.get(); }
  TInfo* MutableInfo() { return info_.get(); }
  TOptions Options() const { return options_; }
  void SetOptions(TOptions options) { options_ = options; }
  CustomDocumentModel* DocumentModel() const { return documentModel_; }

  void ReplaceInfo(const TInfo& info) {
    if (&info == info_.get()) return;
    if (!info_)
      info_ = CloneAs(info);
    else
      info_->CopyFrom(info);
  }
  void ReplaceInfo(const TInfo& info, TOptions options) {
    ReplaceInfo(info);
    options_ = options;
  }

  void CopyFrom(const Cloneable& source) override {
    // A source of this object's own class (the usual one) needs no cast search.
    const auto* s = typeid(source) == typeid(*this) ? static_cast<const IndexBasedObjectT*>(&source)
                                                    : AsKind<IndexBasedObjectT>(source);
    if (s) CopyValueFrom(*s);
  }

  // Same class; for the same model equal infos and bitwise equal options, for another
  // model the kind's own comparison.
  bool Equals(const Cloneable& other) const override {
    if (typeid(other) != typeid(*this)) return false;
    const auto& o = static_cast<const IndexBasedObjectT&>(other);
    if (o.documentModel_ != documentModel_) return EqualsForDifferentDocumentModel(o);
    const bool infosEqual = (!info_ && !o.info_) || (info_ && o.info_ && info_->Equals(*o.info_));
    return infosEqual && options_ == o.options_;
  }

  void BeginUpdate() {}
  void EndUpdate() {}
  void CancelUpdate() {}

 protected:
  // What CopyFrom takes from a source of this kind.
  void CopyValueFrom(const IndexBasedObjectT& s) {
    options_ = s.options_;
    documentModel_ = s.documentModel_;
    if (s.info_) ReplaceInfo(*s.info_);
  }

 protected:
  virtual bool EqualsForDifferentDocumentModel(const IndexBasedObjectT& /*other*/) const {
    return false;
  }

 private:
  std::unique_ptr<TInfo> info_;
  TOptions options_{};
  CustomDocumentModel* documentModel_ = nullptr;
};

// The same value belonging to one story.
template <typename TInfo, typename TOptions>
class IndexBasedObjectB : public IndexBasedObjectT<TInfo, TOptions> {
 public:
  IndexBasedObjectB() = default;
  IndexBasedObjectB(CustomPieceTable* pieceTable, CustomDocumentModel* documentModel,
                    const TInfo* info, TOptions options)
      : IndexBasedObjectT<TInfo, TOptions>(documentModel, info, options), pieceTable_(pieceTable) {}
  CustomPieceTable* PieceTable() const { return pieceTable_; }

  void CopyFrom(const Cloneable& source) override {
    IndexBasedObjectT<TInfo, TOptions>::CopyFrom(source);
    const auto* s = typeid(source) == typeid(*this) ? static_cast<const IndexBasedObjectB*>(&source)
                                                    : AsKind<IndexBasedObjectB>(source);
    if (s) pieceTable_ = s->pieceTable_;
  }

 protected:
  void CopyValueFrom(const IndexBasedObjectB& s) {
    IndexBasedObjectT<TInfo, TOptions>::CopyValueFrom(s);
    pieceTable_ = s.pieceTable_;
  }

 private:
  CustomPieceTable* pieceTable_ = nullptr;
};

// One info and options gathered from several sources (the merge rules are the kind's).
template <typename TInfo, typename TOptions>
class MergedProperties {
 public:
  MergedProperties() : info_(std::make_unique<TInfo>()) {}
  MergedProperties(const TInfo& info, TOptions options) : info_(CloneAs(info)), options_(options) {}
  TInfo& Info() { return *info_; }
  const TInfo& Info() const { return *info_; }
  TOptions& Options() { return options_; }
  const TOptions& Options() const { return options_; }

 private:
  std::unique_ptr<TInfo> info_;
  TOptions options_{};
};

// The unique values of one kind in one document. Item 0 is the kind's default; equal
// values are stored once and indexes stay valid while the document lives (a cache only
// grows). A lookup returns the newest equal item, as a search from the newest item
// backwards would, but through a hash index kept beside the items (values must hash as
// they compare); the index is kept in step with every append. Cached values never
// change after they were appended.
//
// Threads: a layout worker and the user-interface thread both fill a cache as they read
// formatting (a run's merged value is looked up on first use). Lookups and appends take
// the cache's lock; an item, once appended, never moves (the items live in blocks that are
// never reallocated), so GetItem of an index someone was handed reads without the lock.
template <typename T>
class UniqueItemsCache {
 public:
  UniqueItemsCache(const IDocumentModelUnitConverter* unitConverter,
                   CustomDocumentModel* documentModel)
      : unitConverter_(unitConverter), documentModel_(documentModel) {}
  UniqueItemsCache(const UniqueItemsCache&) = delete;
  UniqueItemsCache& operator=(const UniqueItemsCache&) = delete;
  virtual ~UniqueItemsCache() {
    const int32_t count = count_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i) delete *Slot(i);
    for (auto& block : blocks_) delete[] block.load(std::memory_order_relaxed);
  }

  CustomDocumentModel* DocumentModel() const { return documentModel_; }
  int32_t Count() {
    EnsureItems();
    return count_.load(std::memory_order_acquire);
  }
  bool IsIndexValid(int32_t index) { return index >= 0 && index < Count(); }
  // core::ArgumentOutOfRangeException outside the list.
  const T& GetItem(int32_t index) {
    if (!IsIndexValid(index))
      throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                              u" is outside the cache");
    return **Slot(index);
  }
  const T& DefaultItem() { return GetItem(0); }

  // The index of the newest equal value; a clone of the value is appended when none is
  // equal. The caller keeps its value.
  int32_t GetItemIndex(const T& value) {
    EnsureItems();
    std::lock_guard lock(mutex_);
    const int32_t found = Find(value);
    return found >= 0 ? found : AppendClone(value);
  }
  int32_t AddItem(const T& value) { return GetItemIndex(value); }

  // Without the hash index every lookup searches from the newest item backwards, as the
  // engine did originally (for comparisons).
  bool UseHashIndex() const { return useHashIndex_; }
  void SetUseHashIndex(bool value) { useHashIndex_ = value; }

 protected:
  // Appends the default item (each kind's descendant may append more). Runs once, under
  // the lock, when the cache is first used, since a base constructor cannot reach the
  // override.
  virtual void InitItems(const IDocumentModelUnitConverter* unitConverter) {
    if (std::unique_ptr<T> item = CreateDefaultItem(unitConverter)) Append(std::move(item));
  }
  virtual std::unique_ptr<T> CreateDefaultItem(
      const IDocumentModelUnitConverter* unitConverter) = 0;
  // Appends a clone; -1 for null.
  virtual int32_t AppendItem(const T* value) {
    EnsureItems();
    std::lock_guard lock(mutex_);
    return value ? AppendClone(*value) : -1;
  }
  // Takes a value; every append ends here, so the hash index stays in step. Under the
  // lock (InitItems holds it).
  int32_t Append(std::unique_ptr<T> item) {
    const int32_t index = count_.load(std::memory_order_relaxed);
    const size_t hash = item->GetHashCode();
    auto [slot, inserted] = newestByHash_.try_emplace(hash, index);
    previousWithSameHash_.push_back(inserted ? -1 : slot->second);
    slot->second = index;
    *Slot(index, true) = item.release();
    // Published: a reader that sees the count sees the item.
    count_.store(index + 1, std::memory_order_release);
    return index;
  }

 private:
  // Block b holds kFirstBlock << b items, so the items never move and 24 blocks hold more
  // than any document makes.
  static constexpr int32_t kFirstBlockBits = 8;
  static constexpr size_t kBlocks = 24;

  // The slot of an index (its block made first when asked, under the lock).
  T** Slot(int32_t index, bool create = false) {
    const auto biased = (static_cast<uint32_t>(index) >> kFirstBlockBits) + 1;
    const int block = std::bit_width(biased) - 1;
    const int32_t offset = index - static_cast<int32_t>(((1u << block) - 1) << kFirstBlockBits);
    T** items = blocks_[static_cast<size_t>(block)].load(std::memory_order_acquire);
    if (!items && create) {
      items = new T*[size_t{1} << (kFirstBlockBits + block)]();
      blocks_[static_cast<size_t>(block)].store(items, std::memory_order_release);
    }
    return items + offset;
  }
  void EnsureItems() {
    if (initialized_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    // A kind's defaults that look the cache up again find what is there so far.
    if (initialized_.load(std::memory_order_relaxed) || initializing_) return;
    initializing_ = true;
    InitItems(unitConverter_);
    initialized_.store(true, std::memory_order_release);
  }
  int32_t AppendClone(const T& value) { return Append(CloneAs(value)); }
  int32_t Find(const T& value) {
    if (useHashIndex_) {
      const auto slot = newestByHash_.find(value.GetHashCode());
      if (slot == newestByHash_.end()) return -1;
      for (int32_t i = slot->second; i >= 0; i = previousWithSameHash_[static_cast<size_t>(i)])
        if (value.Equals(**Slot(i))) return i;
      return -1;
    }
    for (int32_t i = count_.load(std::memory_order_relaxed) - 1; i >= 0; --i)
      if (value.Equals(**Slot(i))) return i;
    return -1;
  }

  const IDocumentModelUnitConverter* unitConverter_;
  CustomDocumentModel* documentModel_;
  // Recursive: a kind's InitItems may look up other items of its own cache.
  std::recursive_mutex mutex_;
  std::atomic<bool> initialized_{false};
  bool initializing_ = false;
  bool useHashIndex_ = true;
  std::atomic<int32_t> count_{0};
  std::atomic<T**> blocks_[kBlocks] = {};
  std::unordered_map<size_t, int32_t> newestByHash_;
  std::vector<int32_t> previousWithSameHash_;
};

// The non-generic base of property objects, through which history items address them.
class IndexBasedObject {
 public:
  virtual ~IndexBasedObject() = default;
  CustomPieceTable* DocumentModelPart() const { return GetDocumentModelPart(); }
  virtual CustomPieceTable* GetDocumentModelPart() const = 0;
  virtual int32_t GetIndex() const = 0;
  virtual void SetIndex(int32_t index, DocumentModelChangeActions changeActions) = 0;
};

// An index change: undo and redo set the old and the new index with the same actions.
class IndexChangedHistoryItemCore : public HistoryItem {
 public:
  using HistoryItem::HistoryItem;
  int32_t OldIndex = 0;
  int32_t NewIndex = 0;
  DocumentModelChangeActions ChangeActions;

  bool NeedStoreSelection() const override { return false; }
  virtual IndexBasedObject* GetObject() const = 0;

 protected:
  void UndoCore() override { GetObject()->SetIndex(OldIndex, ChangeActions); }
  void RedoCore() override { GetObject()->SetIndex(NewIndex, ChangeActions); }
};

// Refers to its property object without owning it; the owners keep property objects
// alive while the history can reach them.
class IndexChangedHistoryItem : public IndexChangedHistoryItemCore {
 public:
  IndexChangedHistoryItem(CustomPieceTable* pieceTable, IndexBasedObject* object)
      : IndexChangedHistoryItemCore(pieceTable), object_(object) {}
  IndexBasedObject* GetObject() const override { return object_; }

 private:
  IndexBasedObject* object_;
};

// The update bracket of a property object: holds the editable copy while it is open.
// (Named apart from the model's non-generic BatchUpdateHelper, its base.)
template <typename T>
class BatchUpdateHelperT : public BatchUpdateHelper {
 public:
  BatchUpdateHelperT(IBatchUpdateHandler* handler, LifetimeStrategy lifetimeStrategy)
      : BatchUpdateHelper(handler, lifetimeStrategy) {}

  T* DeferredNotifications() const { return deferredNotifications_.get(); }
  void SetDeferredNotifications(std::unique_ptr<T> value) {
    deferredNotifications_ = std::move(value);
  }
  bool FakeAssignDetected() const { return fakeAssignDetected_; }
  void SetFakeAssignDetected(bool value) { fakeAssignDetected_ = value; }
  bool IsDirectNotificationsEnabled() const { return suppressDirectNotificationsCount_ == 0; }
  bool IsIndexRecalculationOnEndInitEnabled() const {
    return suppressIndexRecalculationOnEndInitCount_ == 0;
  }
  void SuppressDirectNotifications() { ++suppressDirectNotificationsCount_; }
  void ResumeDirectNotifications() { --suppressDirectNotificationsCount_; }
  void SuppressIndexRecalculationOnEndInit() { ++suppressIndexRecalculationOnEndInitCount_; }
  void ResumeIndexRecalculationOnEndInit() { --suppressIndexRecalculationOnEndInitCount_; }

 private:
  std::unique_ptr<T> deferredNotifications_;
  bool fakeAssignDetected_ = false;
  int32_t suppressDirectNotificationsCount_ = 0;
  int32_t suppressIndexRecalculationOnEndInitCount_ = 0;
};

// The initialisation bracket: an update bracket whose notifications go to the init
// handler through an inner handler it owns.
template <typename T>
class BatchInitHelper : public BatchUpdateHelperT<T> {
 public:
  explicit BatchInitHelper(IBatchInitHandler* handler)
      : BatchUpdateHelperT<T>(nullptr, BatchUpdateHelper::LifetimeStrategy::FreeAfterTransaction),
        inner_(handler) {
    this->SetBatchUpdateHandler(&inner_);
  }

 private:
  class InnerBatchUpdateHandler : public IBatchUpdateHandler {
   public:
    explicit InnerBatchUpdateHandler(IBatchInitHandler* owner) : owner_(owner) {}
    void OnFirstBeginUpdate() override { owner_->OnFirstBeginInit(); }
    void OnBeginUpdate() override { owner_->OnBeginInit(); }
    void OnEndUpdate() override { owner_->OnEndInit(); }
    void OnLastEndUpdate() override { owner_->OnLastEndInit(); }
    void OnCancelUpdate() override { owner_->OnCancelInit(); }
    void OnLastCancelUpdate() override { owner_->OnLastCancelInit(); }

   private:
    IBatchInitHandler* owner_;
  };
  InnerBatchUpdateHandler inner_;
};

// A property object: the index of its value in the kind's cache. A change clones the
// value, edits the clone, looks it up (appending when new) and records the change of
// index as one history item inside a model batch. Inside an update bracket edits go to
// an editable copy applied once at the end (one history item); inside an
// initialisation bracket the final index is set directly, with no history.
template <typename T>
class UndoableIndexBasedObject : public IndexBasedObject,
                                 public IBatchInitHandler,
                                 public IBatchUpdateHandler {
 public:
  // core::ArgumentNullException for "DocumentModelPart" without a story.
  explicit UndoableIndexBasedObject(CustomPieceTable* documentModelPart)
      : documentModelPart_(documentModelPart) {
    if (!documentModelPart_) throw core::ArgumentNullException(u"DocumentModelPart");
  }
  UndoableIndexBasedObject(const UndoableIndexBasedObject&) = delete;
  UndoableIndexBasedObject& operator=(const UndoableIndexBasedObject&) = delete;

  CustomPieceTable* GetDocumentModelPart() const override { return documentModelPart_; }
  CustomDocumentModel* DocumentModel() const { return documentModelPart_->DocumentModel(); }
  int32_t GetIndex() const override { return index_; }
  int32_t Index() const { return index_; }
  // The editable copy inside a bracket, else the cached value.
  const T& Info() const {
    if (helper_ && helper_->DeferredNotifications()) return *helper_->DeferredNotifications();
    return InfoCore();
  }
  const T& InfoCore() const { return GetCache(DocumentModel()).GetItem(index_); }
  bool IsUpdateLocked() const { return helper_ && helper_->IsUpdateLocked(); }
  BatchUpdateHelperT<T>* GetBatchUpdateHelper() const { return helper_.get(); }
  DocumentModelChangeActions BatchUpdateChangeActions() const {
    return GetBatchUpdateChangeActions();
  }

  // Stores an index known at creation: no history, no notification.
  void SetIndexInitial(int32_t index) { index_ = index; }
  // Sets the index without history (history items and CopyFromCore use it).
  void SetIndex(int32_t index, DocumentModelChangeActions changeActions) override {
    if (index == index_) return;
    OnIndexChanging();
    index_ = index;
    ApplyChanges(changeActions);
    OnIndexChanged();
  }
  // Looks the value up and changes the index with history; false (and nothing done)
  // when the index stays or a bracket is open.
  bool ReplaceInfo(const T& value, DocumentModelChangeActions changeActions) {
    if (IsUpdateLocked()) return false;
    const int32_t index = GetCache(DocumentModel()).GetItemIndex(value);
    if (index == index_) return false;
    ChangeIndexCore(index, changeActions);
    return true;
  }
  // ReplaceInfo with the cache's item at `index`, found through GetItemIndex before (so the
  // newest equal value there): the same change without looking the value up again.
  bool ReplaceInfoAt(int32_t index, DocumentModelChangeActions changeActions) {
    if (IsUpdateLocked()) return false;
    if (index == index_) return false;
    ChangeIndexCore(index, changeActions);
    return true;
  }
  // From another object of the same kind, with history.
  void CopyFrom(const UndoableIndexBasedObject& source) {
    if (source.index_ == index_)
      NotifyFakeAssign();
    else
      ChangeIndexCore(source.index_, BatchUpdateChangeActions());
  }
  // From another object, without history.
  void CopyFromCore(const UndoableIndexBasedObject& source) {
    if (source.index_ != index_) SetIndex(source.index_, BatchUpdateChangeActions());
  }
  // From a value.
  void CopyFrom(const T& value) {
    std::unique_ptr<T> clone;
    T* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
    if (!edited) {
      clone = CloneAs(InfoCore());
      edited = clone.get();
    }
    edited->CopyFrom(value);
    if (!ReplaceInfo(*edited, BatchUpdateChangeActions())) NotifyFakeAssign();
  }

  void BeginUpdate() {
    if (!helper_)
      helper_ = std::make_unique<BatchUpdateHelperT<T>>(
          this, BatchUpdateHelper::LifetimeStrategy::FreeAfterTransaction);
    helper_->BeginUpdate();
  }
  void EndUpdate() {
    if (helper_) helper_->EndUpdate();
  }
  void CancelUpdate() {
    if (helper_) helper_->CancelUpdate();
  }
  void BeginInit() {
    if (!helper_) helper_ = std::make_unique<BatchInitHelper<T>>(this);
    helper_->BeginUpdate();
  }
  void EndInit() {
    if (helper_) helper_->EndUpdate();
  }
  void CancelInit() {
    if (helper_) helper_->CancelUpdate();
  }
  // Only inside a bracket.
  void SuppressDirectNotifications() { helper_->SuppressDirectNotifications(); }
  void ResumeDirectNotifications() { helper_->ResumeDirectNotifications(); }
  void SuppressIndexRecalculationOnEndInit() { helper_->SuppressIndexRecalculationOnEndInit(); }
  void ResumeIndexRecalculationOnEndInit() { helper_->ResumeIndexRecalculationOnEndInit(); }

 protected:
  virtual void ApplyChanges(DocumentModelChangeActions changeActions) = 0;
  virtual std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() {
    return std::make_unique<IndexChangedHistoryItem>(documentModelPart_, this);
  }
  // The kind's cache in a document model (from its document cache).
  virtual UniqueItemsCache<T>& GetCache(CustomDocumentModel* documentModel) const = 0;
  // An assignment that left the index as it was.
  virtual void NotifyFakeAssign() {
    if (IsUpdateLocked()) {
      helper_->SetFakeAssignDetected(true);
      return;
    }
    CustomDocumentModel* model = DocumentModel();
    model->BeginUpdate();
    try {
      OnBeginAssign();
      OnEndAssign();
    } catch (...) {
      model->EndUpdate();
      throw;
    }
    model->EndUpdate();
  }
  virtual void OnIndexChanging() {}
  // Kinds notify their owner here.
  virtual void OnIndexChanged() {}
  virtual void OnBeginAssign() {}
  virtual void OnEndAssign() {}
  virtual DocumentModelChangeActions GetBatchUpdateChangeActions() const = 0;

  // Changes the index with history: one item, added and executed inside a model batch.
  // Where no undo or roll-back can reach an item added now (a document being loaded),
  // the index is set alone, as the item would have set it.
  virtual void ChangeIndexCore(int32_t newIndex, DocumentModelChangeActions changeActions) {
    CustomDocumentModel* model = DocumentModel();
    DocumentHistory* history = model->History();
    const bool record = !history || history->RecordsItemsAddedNow();
    model->BeginUpdate();
    try {
      OnBeginAssign();
      try {
        if (record) {
          std::unique_ptr<IndexChangedHistoryItemCore> item = CreateIndexChangedHistoryItem();
          item->OldIndex = index_;
          item->NewIndex = newIndex;
          item->ChangeActions = changeActions;
          model->AddHistoryItem(std::move(item))->Execute();
        } else {
          SetIndex(newIndex, changeActions);
          history->ChangeAppliedWithoutItem();
        }
      } catch (...) {
        OnEndAssign();
        throw;
      }
      OnEndAssign();
    } catch (...) {
      model->EndUpdate();
      throw;
    }
    model->EndUpdate();
  }

  // The bracket's notifications.
  void OnFirstBeginUpdate() override { helper_->SetDeferredNotifications(CloneAs(InfoCore())); }
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override {
    // The helper (and its copy) is freed at the end, inside its own EndUpdate.
    std::unique_ptr<BatchUpdateHelperT<T>> helper = std::move(helper_);
    const bool changed = ReplaceInfo(*helper->DeferredNotifications(), BatchUpdateChangeActions());
    if (!changed && helper->FakeAssignDetected()) NotifyFakeAssign();
  }
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override { helper_.reset(); }

  void OnFirstBeginInit() override { helper_->SetDeferredNotifications(CloneAs(InfoCore())); }
  void OnBeginInit() override {}
  void OnEndInit() override {}
  void OnLastEndInit() override { EndInitCore(); }
  void OnCancelInit() override {}
  void OnLastCancelInit() override { EndInitCore(); }

 private:
  // The index of the edited value, set directly: no history, no change actions.
  void EndInitCore() {
    std::unique_ptr<BatchUpdateHelperT<T>> helper = std::move(helper_);
    if (helper->IsIndexRecalculationOnEndInitEnabled())
      index_ = GetCache(DocumentModel()).GetItemIndex(*helper->DeferredNotifications());
  }

  CustomPieceTable* documentModelPart_;
  int32_t index_ = 0;

 protected:
  std::unique_ptr<BatchUpdateHelperT<T>> helper_;
};

class ObtainAffectedRangeEventArgs : public EventArgs {
 public:
  int32_t Start() const { return start_; }
  void SetStart(int32_t value) { start_ = value; }
  int32_t End() const { return end_; }
  void SetEnd(int32_t value) { end_ = value; }

 private:
  int32_t start_ = -1;
  int32_t end_ = -1;
};

using ObtainAffectedRangeEvent = core::Event<void*, ObtainAffectedRangeEventArgs&>;

// Fills the run range a property object covers (its owner, a run or a paragraph).
class IObtainAffectedRangeListener {
 public:
  virtual ~IObtainAffectedRangeListener() = default;
  virtual void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) = 0;
};

// The base of the concrete property classes: a change reaches the layout through the
// run range its owner reports (directly, or through the event's subscribers).
template <typename T>
class RichTextIndexBasedObject : public UndoableIndexBasedObject<T> {
 public:
  using UndoableIndexBasedObject<T>::UndoableIndexBasedObject;

  // Writes one property through `setter` (value being edited, new property value) ->
  // the change actions it causes. Inside a bracket it edits the editable copy.
  template <typename Setter, typename V>
  void SetPropertyValue(Setter&& setter, const V& value) {
    if (!IsPropertyChangeAllowed()) return;
    if (this->IsUpdateLocked()) {
      setter(*this->helper_->DeferredNotifications(), value);
      return;
    }
    std::unique_ptr<T> edited = CloneAs(this->InfoCore());
    const DocumentModelChangeActions actions = setter(*edited, value);
    const int32_t index = this->GetCache(this->DocumentModel()).GetItemIndex(*edited);
    if (index != this->Index()) this->ChangeIndexCore(index, actions);
  }

  virtual IObtainAffectedRangeListener* GetObtainAffectedRangeListener() { return nullptr; }

  ObtainAffectedRangeEvent OnObtainAffectedRange;

 protected:
  virtual bool IsPropertyChangeAllowed() const { return true; }
  virtual void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) {
    if (!OnObtainAffectedRange.Empty()) OnObtainAffectedRange.Invoke(this, args);
  }

  void ApplyChanges(DocumentModelChangeActions changeActions) override {
    ObtainAffectedRangeEventArgs args;
    IObtainAffectedRangeListener* listener = GetObtainAffectedRangeListener();
    const bool direct = !this->IsUpdateLocked() || this->helper_->IsDirectNotificationsEnabled();
    if (listener && direct)
      listener->NotifyObtainAffectedRange(args);
    else
      RaiseObtainAffectedRange(args);
    if (args.Start() >= 0)
      this->GetDocumentModelPart()->ApplyChangesCore(changeActions, args.Start(), args.End());
  }
};

}  // namespace qv::wp
