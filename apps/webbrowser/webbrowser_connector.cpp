// The Web Browser connector.
#include "apps/webbrowser/webbrowser_connector.h"

namespace qv::apps::webbrowser {

WebBrowserConnector::WebBrowserConnector() : BaseConnector(std::make_unique<FormWebBrowser>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::webbrowser
