// The Web Browser application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::webbrowser {

// The Web Browser application's fixed facts.
class WebBrowserApplication : public shell::BaseApplicationInfo {
 public:
  WebBrowserApplication();
};

// The Web Browser window's state and file bookkeeping.
class WebBrowserFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit WebBrowserFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::webbrowser
