// What the holidays component tells the objects that watch it.
#pragma once

namespace qv::cal {

class SchedulerHolidays;

class IHolidaysListener {
 public:
  virtual ~IHolidaysListener() = default;
  virtual void HolidaysChanged(SchedulerHolidays* sender) = 0;
  virtual void HolidaysRemoved(SchedulerHolidays* sender) = 0;
};

}  // namespace qv::cal
