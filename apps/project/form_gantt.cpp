// The Project host window.
#include "apps/project/form_gantt.h"

#include "shell/empty_host_form.h"

namespace qv::apps::project {

FormGantt::FormGantt() : designer_(std::make_unique<GanttFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV PROJECT");
}

FormGantt::~FormGantt() = default;

}  // namespace qv::apps::project
