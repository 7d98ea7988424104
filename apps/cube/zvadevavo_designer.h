// The ZVadeVavo application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::cube {

// The ZVadeVavo application's fixed facts.
class ZVadeVavoApplication : public shell::BaseApplicationInfo {
 public:
  ZVadeVavoApplication();
};

// The ZVadeVavo window's state and file bookkeeping.
class ZVadeVavoFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit ZVadeVavoFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::cube
