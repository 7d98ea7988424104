// A measurer provider that hands out the measurer it was given (a printer's, a server's
// or a test's), owning it when asked to.
#pragma once

#include <memory>

#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/model/base/layout_interfaces.h"

namespace qv::wp {

class ExplicitBoxMeasurerProvider : public IBoxMeasurerProvider {
 public:
  explicit ExplicitBoxMeasurerProvider(GdiBoxMeasurer* measurer) : measurer_(measurer) {}
  explicit ExplicitBoxMeasurerProvider(std::unique_ptr<GdiBoxMeasurer> measurer)
      : owned_(std::move(measurer)), measurer_(owned_.get()) {}
  BoxMeasurer* GetMeasurer() override { return measurer_; }
  GdiBoxMeasurer* Measurer() const { return measurer_; }

 private:
  std::unique_ptr<GdiBoxMeasurer> owned_;
  GdiBoxMeasurer* measurer_;
};

}  // namespace qv::wp
