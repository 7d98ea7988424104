// The Web Browser host window: a tool bar (home, back, forward, reload, stop, search, the
// address box, go, open in the desktop's browser and the menu of diagnostic commands)
// over the web view.
#pragma once

#include <memory>
#include <vector>

#include "apps/webbrowser/webbrowser_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/widget.h"
#include "platform/web/web_view.h"

namespace qv::apps::webbrowser {

class FormWebBrowser : public platform::ui::Form {
 public:
  FormWebBrowser();
  ~FormWebBrowser() override;
  WebBrowserFormDesigner& Designer() const { return *designer_; }

  // The texts of the inline page shown instead of a blocked domain.
  static constexpr char16_t kBlockedByUserPage[] =
      u"<h1>Domain Blocked</h1><p>You've attempted to navigate to a domain in the blocked sites "
      u"list. Press back to return to the previous page.</p>";
  static constexpr char16_t kBlockedPage[] =
      u"<h1>Domain Blocked</h1><p>That domain is in the blocked sites list. Press back to return "
      u"to the previous page.</p>";

  // The window's controls, by the names of its resource.
  platform::ui::Container ToolBar;
  platform::ui::Button ToolButton1, tbBack, tbForward, tbReload, tbCancel, ToolButton2;
  platform::ui::Edit EditAddress;
  platform::ui::Button tbGo, tbOpenInWebBrowser, tbMenu;
  platform::ui::Container WebViewArea;  // holds the web view at its size ratio
  platform::web::WebView EdgeBrowser;
  platform::ui::SaveDialogRequest dlgSaveScreenshot;

  platform::ui::Action ActionHome, ActionBack, ActionForward, ActionRefresh, ActionStop, ActionGo,
      ActionSearch, ActionOpenInDefaultWebBrowser;

  // The menu of tbMenu and its groups.
  platform::ui::PopupMenu MenuFile, MenuScript, MenuWindow, MenuViewWebViewArea,
      MenuViewWebViewZoom, MenuView, MenuProcess, MenuSettingsJavaScriptDialogs, MenuSettings;
  platform::ui::PopupMenu PopupMenu;

  bool AllowFullScreen() const { return allowFullScreen_; }
  bool BlockImages() const { return blockImages_; }
  // Windows opened with Create New Window, while they are open.
  const std::vector<std::unique_ptr<FormWebBrowser>>& NewWindows() const { return newWindows_; }

  // The handlers, as the window's events call them.
  void Init();
  void FormShow();
  void HideMenu();
  // Opens a start address, an internet shortcut (".url") or an HTML file (".html"); an
  // empty address opens the default home page.
  void OpenAddress(const core::String& address);
  void ActionGoExecute();
  void ActionFileSaveScreenShotExecute();
  void ActionFileGetDocumentTitleExecute();
  void ActionFileGetBrowserVersionExecute();
  void ActionScriptInjectScriptExecute();
  void ActionWindowCreateWebViewExecute();
  void ActionWindowCloseWebViewExecute();
  void ActionWindowCreateNewWindowExecute();
  // A page asked for a new window: the address opens in a new tab of the suite, or without
  // tabs in a new window; this window keeps its page and history.
  void OpenNewWindow(const core::String& address);
  // The address the window opens at its first show instead of its home page (a page's new
  // window); opened at once when the window has been shown.
  void StartAt(const core::String& address);
  void ActionWindowCloseWindowExecute();
  void mniViewToggleVisibilityClick();
  void ActionViewGetBoundsExecute();
  void SetWebViewSizeRatio(double ratio);
  void SetWebViewZoom(double factor);
  void ActionViewSetFocusExecute();
  void ActionViewTabInExecute();
  void ActionViewReverseTabInExecute();
  void ActionProcessBrowserInfoExecute();
  void ActionProcessCrashBrowserExecute();
  void ActionSettingsToggleFullscreenExecute();
  void ActionSettingsToggleStatusBarExecute();
  void ActionSettingsToggleDevToolsExecute();
  void ActionSettingsToggleBlockImagesExecute();
  void ActionSettingsJavaScriptDialogsDefaultExecute();
  void ActionSettingsJavaScriptDialogsCustomExecute();

 private:
  void BuildToolBar();
  void BuildMenu();
  void WireBrowserEvents();
  void LayoutWebView();
  void CloseNewWindow(FormWebBrowser* window);
  FormWebBrowser& CreateNewWindow();

  std::unique_ptr<WebBrowserFormDesigner> designer_;
  bool showFormDone_ = false;
  core::String startAddress_;
  // The address box takes the keys when the web view is ready (a new tab at the home page).
  bool focusAddress_ = false;
  // The user has typed into the address box since it last showed the page's address.
  bool addressEdited_ = false;
  bool settingAddress_ = false;
  bool allowFullScreen_ = false;
  bool blockImages_ = false;
  double sizeRatio_ = 1.0;
  std::vector<std::unique_ptr<FormWebBrowser>> newWindows_;
};

}  // namespace qv::apps::webbrowser
