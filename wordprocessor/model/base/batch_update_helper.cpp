// The nestable update bracket.
#include "wordprocessor/model/base/batch_update_helper.h"

namespace qv::wp {

namespace {
// Clears the overlap flag when the notification ends, also by an exception.
class OverlapScope {
 public:
  explicit OverlapScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~OverlapScope() { flag_ = false; }
  OverlapScope(const OverlapScope&) = delete;
  OverlapScope& operator=(const OverlapScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

void BatchUpdateHelper::BeginUpdate() {
  if (overlappedTransaction_) return;
  if (suspendUpdateCount_ == 0) {
    OverlapScope overlap(overlappedTransaction_);
    batchUpdateHandler_->OnFirstBeginUpdate();
  }
  batchUpdateHandler_->OnBeginUpdate();
  ++suspendUpdateCount_;
}

void BatchUpdateHelper::EndUpdate() {
  End(false);
}

void BatchUpdateHelper::CancelUpdate() {
  End(true);
}

void BatchUpdateHelper::End(bool cancel) {
  if (overlappedTransaction_ || suspendUpdateCount_ == 0) return;
  if (cancel)
    batchUpdateHandler_->OnCancelUpdate();
  else
    batchUpdateHandler_->OnEndUpdate();
  --suspendUpdateCount_;
  if (suspendUpdateCount_ > 0) return;
  IBatchUpdateHandler* const handler = batchUpdateHandler_;
  if (lifetimeStrategy_ == LifetimeStrategy::FreeAfterTransaction) {
    // The handler frees this helper inside the notification: nothing may follow.
    overlappedTransaction_ = true;
    if (cancel)
      handler->OnLastCancelUpdate();
    else
      handler->OnLastEndUpdate();
    return;
  }
  // A persistent helper stays usable even when the last notification fails.
  OverlapScope overlap(overlappedTransaction_);
  if (cancel)
    handler->OnLastCancelUpdate();
  else
    handler->OnLastEndUpdate();
}

}  // namespace qv::wp
