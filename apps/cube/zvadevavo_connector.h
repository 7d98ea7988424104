// The ZVadeVavo connector: creates the ZVadeVavo window and configures it from outside.
#pragma once

#include "apps/cube/form_zvadevavo.h"
#include "shell/base_connector.h"

namespace qv::apps::cube {

class ZVadeVavoConnector : public shell::BaseConnector {
 public:
  ZVadeVavoConnector();
  // The window, while it has not closed itself.
  FormZVadeVavo* Window() const { return static_cast<FormZVadeVavo*>(Form()); }
};

}  // namespace qv::apps::cube
