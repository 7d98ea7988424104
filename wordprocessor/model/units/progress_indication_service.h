// The model's progress reporting service: long operations (loading, saving, layout) report
// their progress through it, and the text interface silences it while it replaces the
// whole document programmatically. A host registers it among the model's services.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::wp {

class IRichTextProgressIndicationService {
 public:
  virtual ~IRichTextProgressIndicationService() = default;
  virtual void Begin(const core::String& displayName, int32_t minProgress, int32_t maxProgress,
                     int32_t currentProgress) = 0;
  virtual void SetProgress(int32_t currentProgress) = 0;
  virtual void End() = 0;
  // Progress reporting off until the matching resume.
  virtual void SuspendProgressIndication() = 0;
  virtual void ResumeProgressIndication() = 0;
};

}  // namespace qv::wp
