// The Merge Records dialog's logic, without Qt: which records the merge takes (all, or the
// current one) and where its result goes (a new document or a file), from the state's
// parameters; OK refuses data without records.
#pragma once

#include "core/strings.h"
#include "wordprocessor/model/sections/column_presets.h"

namespace qv::apps::docs {

class MergeRecordsDialog {
 public:
  // `recordCount` is the number of records the data holds.
  MergeRecordsDialog(const wp::MergeRecordsParameters& shown, int32_t recordCount);

  wp::RichTextMergeRecords Records() const { return value_.MergeRecords; }
  void SetRecords(wp::RichTextMergeRecords value) { value_.MergeRecords = value; }
  wp::MergeDestination Destination() const { return value_.MergeDestination; }
  void SetDestination(wp::MergeDestination value) { value_.MergeDestination = value; }
  int32_t RecordCount() const { return recordCount_; }

  // OK merges even when nothing was changed; false with the message when there is nothing
  // to merge, and the parameters are left as they were.
  bool Accept(wp::MergeRecordsParameters& parameters, core::String& message) const;

  static constexpr char16_t kNoRecords[] = u"The data source holds no records to merge.";

 private:
  wp::MergeRecordsParameters value_;
  int32_t recordCount_;
};

}  // namespace qv::apps::docs
