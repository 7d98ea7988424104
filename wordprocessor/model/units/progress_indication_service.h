// Progress reporting: the user interface's service that a host registers among a model's
// services, the progress service a long operation reports to, and the progress indication
// object that forwards the second to the first.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::wp {

class IServiceProvider;

// The model's progress reporting service: long operations (loading, saving, layout) report
// their progress through it, and the text interface silences it while it replaces the
// whole document programmatically. A host registers it among the model's services.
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

// What a long operation reports: it begins with a range, moves within it and ends.
class IProgressIndicationService {
 public:
  virtual ~IProgressIndicationService() = default;
  virtual void Begin(const core::String& displayName, int32_t minProgress, int32_t maxProgress,
                     int32_t currentProgress) = 0;
  virtual void SetProgress(int32_t currentProgress) = 0;
  virtual void End() = 0;
};

// The progress of a long operation over a service provider (not owned, which must outlive
// it): each call goes to the provider's registered IRichTextProgressIndicationService,
// looked up at the call, and nowhere when none is registered. Without a provider, as a
// writer's default, it shows nothing. Writers' progress ranges are at least 1.
class ProgressIndication : public IProgressIndicationService {
 public:
  ProgressIndication() = default;
  explicit ProgressIndication(IServiceProvider* serviceProvider)
      : serviceProvider_(serviceProvider) {}

  void Begin(const core::String& displayName, int32_t minProgress, int32_t maxProgress,
             int32_t currentProgress) override;
  void SetProgress(int32_t currentProgress) override;
  void End() override;

 private:
  std::shared_ptr<IRichTextProgressIndicationService> GetService() const;

  IServiceProvider* serviceProvider_ = nullptr;
};

}  // namespace qv::wp
