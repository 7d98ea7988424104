// The reminder manager.
#include "calendar/storage/reminders.h"

#include "core/date_time.h"

namespace qv::cal {

double Reminders::GetNow() {
  return core::DateTimeNow();
}

}  // namespace qv::cal
