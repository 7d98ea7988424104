// The Web Browser application's record and designer.
#include "apps/webbrowser/webbrowser_designer.h"

#include "apps/webbrowser/webbrowser_settings.h"

namespace qv::apps::webbrowser {

// Describes the Web Browser application and builds its designer, which installs that record and
// the settings before filling the file paths through them.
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
  SetSettings(std::make_unique<WebBrowserFormDesignerSettings>(this));
  Settings().FillFilePaths();
}

WebBrowserFormDesignerSettings& WebBrowserFormDesigner::BrowserSettings() const {
  // The cast is unchecked; it holds because the constructor installs settings of exactly this
  // type, so changing one means changing both.
  return static_cast<WebBrowserFormDesignerSettings&>(Settings());
}

}  // namespace qv::apps::webbrowser
