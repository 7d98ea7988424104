// The clock a document model may be given in its service container: DATE fields ask it
// for the current date and time. The program registers none; hosts and tests may.
#pragma once

namespace qv::wp {

class IDateTimeService {
 public:
  virtual ~IDateTimeService() = default;
  // Days since 1899-12-30, local wall time.
  virtual double GetCurrentDateTime() const = 0;
};

}  // namespace qv::wp
