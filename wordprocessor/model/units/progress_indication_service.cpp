// The progress indication object, forwarding to the user interface's progress service.
#include "wordprocessor/model/units/progress_indication_service.h"

#include <memory>

#include "wordprocessor/model/units/service_manager.h"

namespace qv::wp {

// A service registered between two calls receives the later ones, even without having seen Begin.
std::shared_ptr<IRichTextProgressIndicationService> ProgressIndication::GetService() const {
  // Null here makes the three forwarding methods do nothing.
  if (!serviceProvider_) return nullptr;
  return serviceProvider_->GetService<IRichTextProgressIndicationService>();
}

void ProgressIndication::Begin(const core::String& displayName, int32_t minProgress,
                               int32_t maxProgress, int32_t currentProgress) {
  // The shared pointer lives until the call returns, so the service survives even if the provider
  // drops it meanwhile.
  if (const auto service = GetService())
    service->Begin(displayName, minProgress, maxProgress, currentProgress);
}

void ProgressIndication::SetProgress(int32_t currentProgress) {
  if (const auto service = GetService()) service->SetProgress(currentProgress);
}

// Ends whatever service is registered now, which may differ from the one that began.
void ProgressIndication::End() {
  if (const auto service = GetService()) service->End();
}

}  // namespace qv::wp
