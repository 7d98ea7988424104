// The Web Browser host window.
#include "apps/webbrowser/form_webbrowser.h"

#include "shell/empty_host_form.h"

namespace qv::apps::webbrowser {

FormWebBrowser::FormWebBrowser() : designer_(std::make_unique<WebBrowserFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV Web Browser");
}

FormWebBrowser::~FormWebBrowser() = default;

}  // namespace qv::apps::webbrowser
