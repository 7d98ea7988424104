// How a field's result is formatted: the numeric picture and the general switches of the
// field code. Kinds of results that compute their value (note numbers and the like) derive
// from it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class FieldResultFormatting {
 public:
  FieldResultFormatting(std::optional<core::String> numericFormatting,
                        std::vector<core::String> generalFormatting)
      : numericFormatting_(std::move(numericFormatting)),
        generalFormatting_(std::move(generalFormatting)) {}
  virtual ~FieldResultFormatting() = default;

  const std::optional<core::String>& NumericFormatting() const { return numericFormatting_; }
  virtual bool GetRecalculateOnSecondaryFormatting() const { return false; }
  virtual const std::vector<core::String>& GetGeneralFormatting() const {
    return generalFormatting_;
  }
  virtual std::unique_ptr<FieldResultFormatting> Clone() const = 0;

 private:
  std::optional<core::String> numericFormatting_;
  std::vector<core::String> generalFormatting_;
};

}  // namespace qv::wp
