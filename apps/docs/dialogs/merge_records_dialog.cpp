/*
 * Edits a copy of the merge parameters and writes it to the caller's only on Accept, which refuses
 * a record count of zero or less.
 */
#include "apps/docs/dialogs/merge_records_dialog.h"

namespace qv::apps::docs {

MergeRecordsDialog::MergeRecordsDialog(const wp::MergeRecordsParameters& shown, int32_t recordCount)
    : value_(shown), recordCount_(recordCount) {}

bool MergeRecordsDialog::Accept(wp::MergeRecordsParameters& parameters,
                                core::String& message) const {
  message.clear();
  if (recordCount_ <= 0) {
    message = kNoRecords;
    return false;
  }
  parameters = value_;
  return true;
}

}  // namespace qv::apps::docs
