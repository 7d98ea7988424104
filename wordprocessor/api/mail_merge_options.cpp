// The interface's mail-merge options copied into the options of a merge run.
#include "wordprocessor/api/mail_merge_options.h"

namespace qv::wp {

std::unique_ptr<MailMergeOptions> NativeMailMergeOptions::GetInternalMailMergeOptions() const {
  auto options = std::make_unique<MailMergeOptions>();
  options->SetMergeMode(mergeMode_);
  options->SetDataSource(dataSource_);
  options->SetCopyTemplateStyles(copyTemplateStyles_);
  options->SetHeaderFooterLinkToPrevious(headerFooterLinkToPrevious_);
  options->SetMergeRecords(mergeRecords_);
  return options;
}

}  // namespace qv::wp
