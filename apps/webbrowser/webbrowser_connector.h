// The Web Browser connector: creates the Web Browser window and configures it from outside.
#pragma once

#include "apps/webbrowser/form_webbrowser.h"
#include "shell/base_connector.h"

namespace qv::apps::webbrowser {

class WebBrowserConnector : public shell::BaseConnector {
 public:
  WebBrowserConnector();
  // The window, while it has not closed itself.
  FormWebBrowser* Window() const { return static_cast<FormWebBrowser*>(Form()); }
};

}  // namespace qv::apps::webbrowser
