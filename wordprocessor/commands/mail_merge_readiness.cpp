// Whether the document's mail-merge data source is ready, for the field commands' states.
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

bool IsMailMergeDataReady(const DocumentModel& model) {
  return model.MailMergeDataController().IsReady();
}

}  // namespace qv::wp
