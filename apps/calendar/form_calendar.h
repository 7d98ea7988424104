// The Calendar host window. Its calendar engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/calendar/calendar_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar {

class FormCalendar : public platform::ui::Form {
 public:
  FormCalendar();
  ~FormCalendar() override;
  CalendarFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<CalendarFormDesigner> designer_;
};

}  // namespace qv::apps::calendar
