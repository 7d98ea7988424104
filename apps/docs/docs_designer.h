// The Docs application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::docs {

// The Docs application's fixed facts.
class DocsApplication : public shell::BaseApplicationInfo {
 public:
  DocsApplication();
};

// The Docs window's state and file bookkeeping.
class DocsFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit DocsFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::docs
