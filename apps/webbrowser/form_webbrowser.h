// The Web Browser host window. Its web browser engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/webbrowser/webbrowser_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::webbrowser {

class FormWebBrowser : public platform::ui::Form {
 public:
  FormWebBrowser();
  ~FormWebBrowser() override;
  WebBrowserFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<WebBrowserFormDesigner> designer_;
};

}  // namespace qv::apps::webbrowser
