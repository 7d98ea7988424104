// The nestable update bracket: BeginUpdate/EndUpdate/CancelUpdate calls turned into
// six notifications to a handler. The document model and the property objects use it
// for their editing brackets.
#pragma once

#include <cstdint>

namespace qv::wp {

class BatchUpdateHelper;

// Receives the bracket's notifications. Implementers do not count references: their
// lifetime belongs to their owner.
class IBatchUpdateHandler {
 public:
  virtual ~IBatchUpdateHandler() = default;
  virtual void OnFirstBeginUpdate() = 0;
  virtual void OnBeginUpdate() = 0;
  virtual void OnEndUpdate() = 0;
  virtual void OnLastEndUpdate() = 0;
  virtual void OnCancelUpdate() = 0;
  virtual void OnLastCancelUpdate() = 0;
};

class IBatchUpdatable {
 public:
  virtual ~IBatchUpdatable() = default;
  virtual bool IsUpdateLocked() const = 0;
  virtual BatchUpdateHelper* GetBatchUpdateHelper() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void CancelUpdate() = 0;
};

// The initialisation counterpart of the update handler (readers filling new objects).
class IBatchInitHandler {
 public:
  virtual ~IBatchInitHandler() = default;
  virtual void OnBeginInit() = 0;
  virtual void OnEndInit() = 0;
  virtual void OnFirstBeginInit() = 0;
  virtual void OnLastEndInit() = 0;
  virtual void OnCancelInit() = 0;
  virtual void OnLastCancelInit() = 0;
};

// Counts open bracket levels. While a first-begin or a last-end (last-cancel)
// notification runs, the helper ignores every call, so a handler may bracket its own
// object while it reacts without recursion. With FreeAfterTransaction the handler
// frees the helper inside the last notification, and the helper touches nothing
// afterwards.
class BatchUpdateHelper {
 public:
  enum class LifetimeStrategy : uint8_t { Persistent, FreeAfterTransaction };

  BatchUpdateHelper(IBatchUpdateHandler* handler, LifetimeStrategy lifetimeStrategy)
      : batchUpdateHandler_(handler), lifetimeStrategy_(lifetimeStrategy) {}
  BatchUpdateHelper(const BatchUpdateHelper&) = delete;
  BatchUpdateHelper& operator=(const BatchUpdateHelper&) = delete;
  virtual ~BatchUpdateHelper() = default;

  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();

  bool IsUpdateLocked() const { return suspendUpdateCount_ > 0; }
  int32_t SuspendUpdateCount() const { return suspendUpdateCount_; }
  bool OverlappedTransaction() const { return overlappedTransaction_; }
  IBatchUpdateHandler* BatchUpdateHandler() const { return batchUpdateHandler_; }
  void SetBatchUpdateHandler(IBatchUpdateHandler* handler) { batchUpdateHandler_ = handler; }
  LifetimeStrategy GetLifetimeStrategy() const { return lifetimeStrategy_; }

 private:
  void End(bool cancel);

  IBatchUpdateHandler* batchUpdateHandler_;
  LifetimeStrategy lifetimeStrategy_;
  int32_t suspendUpdateCount_ = 0;
  bool overlappedTransaction_ = false;
};

}  // namespace qv::wp
