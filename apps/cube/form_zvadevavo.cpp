// The ZVadeVavo host window.
#include "apps/cube/form_zvadevavo.h"

#include "shell/empty_host_form.h"

namespace qv::apps::cube {

FormZVadeVavo::FormZVadeVavo() : designer_(std::make_unique<ZVadeVavoFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV ZVadeVavo");
}

FormZVadeVavo::~FormZVadeVavo() = default;

}  // namespace qv::apps::cube
