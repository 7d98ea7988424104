// The Web Browser application's record and designer.
#include "apps/webbrowser/webbrowser_designer.h"

#include "shell/base_settings.h"

namespace qv::apps::webbrowser {

WebBrowserApplication::WebBrowserApplication() {
  Code = 7;
  Folder = u"/qvwebbrowser";
  Name = u"Web Browser";
  Ext1 = u".url";
  Ext2 = u".html";
  FileDialogFilter = u"Url Files (*.url)|*.url|HTML Files (*.html)|*.html";
}

WebBrowserFormDesigner::WebBrowserFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<WebBrowserApplication>());
  Settings().FillFilePaths();
}

}  // namespace qv::apps::webbrowser
