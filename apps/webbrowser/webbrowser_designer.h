// The Web Browser application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::webbrowser {

class WebBrowserFormDesignerSettings;

// The Web Browser application's fixed facts.
class WebBrowserApplication : public shell::BaseApplicationInfo {
 public:
  WebBrowserApplication();
  core::String ProgramFileName = u"QVWebBrowser.exe";  // stored only
};

// The Web Browser window's state and file bookkeeping. The start address is the base
// designer's HomePage; the roots stay the base designer's until a connector sets them.
class WebBrowserFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit WebBrowserFormDesigner(platform::ui::Form* form);
  WebBrowserFormDesignerSettings& BrowserSettings() const;
};

}  // namespace qv::apps::webbrowser
