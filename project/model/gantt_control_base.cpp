// The Gantt control's update bracket around history transactions.
#include "project/model/gantt_control_base.h"

#include "project/model/data_model.h"
#include "project/model/history.h"

namespace qv::prj {

GanttControlBase::GanttControlBase()
    : dataModel_(CreateObject<GanttControlDataModel>()),
      history_(std::make_unique<GanttControlHistory>(this)) {}

GanttControlBase::~GanttControlBase() {
  history_.reset();
}

void GanttControlBase::BeginUpdate() {
  if (updateCount_++ == 0) history_->BeginTransaction();
}

void GanttControlBase::EndUpdate() {
  if (updateCount_ <= 0) return;
  // The transaction ends while the count is still 1, so IsUpdating stays true until its entry is
  // stored.
  if (updateCount_ == 1) {
    try {
      history_->EndTransaction();
    } catch (...) {
      // A failed end still brings the count to 0, so the next BeginUpdate opens a transaction
      // again; ProcessViewChanges is skipped.
      --updateCount_;
      throw;
    }
  }
  if (--updateCount_ == 0) ProcessViewChanges();
}

}  // namespace qv::prj
