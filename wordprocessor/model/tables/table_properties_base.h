// The base of table, row and cell properties: an undoable use mask (which values this
// level sets) over sub-objects that hold the values. A sub-object about to change a value
// has its use bit set here, the bit and the value change forming one undo step; a
// properties batch groups many changes into one step and applies their layout work once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

// A properties container that answers for its use mask.
class IPropertiesContainerWithMask : public virtual IPropertiesContainer {
 public:
  // Whether any bit of `mask` is set.
  virtual bool GetUse(int32_t mask) const = 0;
};

// Ends a container's properties batch also when an exception passes.
class PropertiesUpdateScope {
 public:
  explicit PropertiesUpdateScope(IPropertiesContainer& container) : container_(container) {
    container_.BeginPropertiesUpdate();
  }
  ~PropertiesUpdateScope() { container_.EndPropertiesUpdate(); }
  PropertiesUpdateScope(const PropertiesUpdateScope&) = delete;
  PropertiesUpdateScope& operator=(const PropertiesUpdateScope&) = delete;

 private:
  IPropertiesContainer& container_;
};

// One use bit of a mask: reads and writes it.
template <typename TOptions>
struct BoolPropertyAccessor {
  int32_t Mask = 0;
  bool Get(const TOptions& options) const { return options.GetValue(Mask); }
  void Set(TOptions& options, bool value) const { options.SetValue(Mask, value); }
};

template <typename TOptions>
class PropertiesBase : public RichTextIndexBasedObject<TOptions>,
                       public virtual IPropertiesContainerWithMask {
 public:
  using Base = RichTextIndexBasedObject<TOptions>;
  using Accessor = BoolPropertyAccessor<TOptions>;

  explicit PropertiesBase(CustomPieceTable* pieceTable) : Base(pieceTable) {}

  CustomPieceTable* PieceTable() const { return this->GetDocumentModelPart(); }
  bool IsSuspended() const { return suspendCount_ > 0; }
  // Whether any bit of `mask` is set.
  bool GetUse(int32_t mask) const override { return this->Info().GetValue(mask); }
  int32_t UseValue() const { return this->Info().Value(); }
  // Clears the bits of `mask` (values stay), undoably.
  void ResetUse(int32_t mask) {
    TOptions options(this->Info().Value() & ~mask);
    ReplaceMask(options);
  }
  // The mask of nothing set (item 0 of the options cache), undoably.
  void ResetAllUse() { ReplaceMask(this->GetCache(this->DocumentModel()).GetItem(0)); }

  // The use bit of the property is set; outside a properties batch a history transaction
  // opens (also for a property without a bit) and PropertyChanged closes it.
  void BeginChanging(Properties property) override {
    std::unique_ptr<TOptions> clone;
    TOptions* mask = GetOptionsWithUse(property, true, clone);
    if (!IsSuspended() && History()) History()->BeginTransaction();
    if (mask) this->ReplaceInfo(*mask, this->BatchUpdateChangeActions());
  }
  void EndChanging() override {
    if (!IsSuspended() && History() && History()->TransactionLevel() > 0)
      History()->EndTransaction();
  }
  // Nestable; the outer pair is one transaction, edits the mask as one copy and applies
  // the union of the collected change actions once at its end.
  void BeginPropertiesUpdate() override {
    if (++suspendCount_ != 1) return;
    if (History()) History()->BeginTransaction();
    this->BeginUpdate();
    deferredChanges_ = {};
  }
  void EndPropertiesUpdate() override {
    if (suspendCount_ == 0) return;  // no batch is open
    if (--suspendCount_ > 0) return;
    if (!deferredChanges_.Empty()) Base::ApplyChanges(deferredChanges_);
    deferredChanges_ = {};
    this->EndUpdate();
    if (History()) History()->EndTransaction();
  }
  // The holder fills in the run range a change touches.
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    Base::RaiseObtainAffectedRange(args);
  }
  // Clears the property's use bit; no transaction of its own.
  void ResetPropertyUse(Properties property) override {
    std::unique_ptr<TOptions> clone;
    if (TOptions* mask = GetOptionsWithUse(property, false, clone))
      this->ReplaceInfo(*mask, this->BatchUpdateChangeActions());
  }
  // At once outside a properties batch, else collected; an empty set asks for nothing.
  void ApplyChanges(DocumentModelChangeActions changeActions) override {
    if (changeActions.Empty()) return;
    if (IsSuspended())
      deferredChanges_ |= changeActions;
    else
      Base::ApplyChanges(changeActions);
  }

 protected:
  // The use bit of a property; none for a property the kind has no bit for.
  virtual std::optional<Accessor> GetAccessor(Properties /*property*/) const {
    return std::nullopt;
  }
  // The mask being edited: the batch copy while an update is open, else a clone of the
  // cached mask (kept in `clone`).
  TOptions& GetEditableInfo(std::unique_ptr<TOptions>& clone) {
    if (this->IsUpdateLocked()) return *this->helper_->DeferredNotifications();
    clone = CloneAs(this->InfoCore());
    return *clone;
  }
  DocumentHistory* History() const { return this->DocumentModel()->History(); }
  // The mask becomes the other's (the batch copy inside a properties batch).
  void CopyMaskFrom(const PropertiesBase& other) { ReplaceMask(other.Info()); }

 private:
  // The edited mask with the property's bit set to `value`; null when the bit already
  // holds it or the property has no bit.
  TOptions* GetOptionsWithUse(Properties property, bool value, std::unique_ptr<TOptions>& clone) {
    const std::optional<Accessor> accessor = GetAccessor(property);
    if (!accessor) return nullptr;
    TOptions& mask = GetEditableInfo(clone);
    if (accessor->Get(mask) == value) {
      clone.reset();
      return nullptr;
    }
    accessor->Set(mask, value);
    return &mask;
  }
  void ReplaceMask(const TOptions& options) {
    std::unique_ptr<TOptions> clone;
    TOptions& mask = GetEditableInfo(clone);
    mask.CopyFrom(options);
    this->ReplaceInfo(mask, this->BatchUpdateChangeActions());
  }

  int32_t suspendCount_ = 0;
  DocumentModelChangeActions deferredChanges_;
};

// The general settings of a properties kind: an undoable value whose writes announce their
// property to the owner (which marks its use bit, also for an unchanged value, and makes
// bit and value one undo step) and whose change actions and affected range go through the
// owner.
template <typename TInfo>
class TableSettingsBase : public RichTextIndexBasedObject<TInfo> {
 public:
  TableSettingsBase(CustomPieceTable* pieceTable, IPropertiesContainer* owner)
      : RichTextIndexBasedObject<TInfo>(pieceTable), owner_(owner) {}
  IPropertiesContainer* Owner() const { return owner_; }

 protected:
  void ApplyChanges(DocumentModelChangeActions changeActions) override {
    owner_->ApplyChanges(changeActions);
  }
  void RaiseObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override {
    owner_->RaiseObtainAffectedRange(args);
  }
  virtual void BeginChange(Properties property) { owner_->BeginChanging(property); }
  virtual void EndChange() { owner_->EndChanging(); }

  // Announces the property, writes the value when it differs from `current`, and ends the
  // announcement also when the write fails.
  template <typename V>
  void Write(Properties property, V value, V current, void (TInfo::*set)(V),
             DocumentModelChangeActions actions) {
    BeginChange(property);
    try {
      if (current != value)
        this->SetPropertyValue(
            [set, actions](TInfo& info, const V& v) {
              (info.*set)(v);
              return actions;
            },
            value);
    } catch (...) {
      EndChange();
      throw;
    }
    EndChange();
  }
  // `body` inside one properties batch of the owner and one update of this object.
  template <typename Body>
  void InBatch(Body body) {
    PropertiesUpdateScope batch(*owner_);
    this->BeginUpdate();
    try {
      body();
    } catch (...) {
      this->EndUpdate();
      throw;
    }
    this->EndUpdate();
  }

 private:
  IPropertiesContainer* owner_;
};

}  // namespace qv::wp
