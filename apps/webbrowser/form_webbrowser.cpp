// The Web Browser host window: its controls, the menu of diagnostic commands, and the
// handlers of the web view's events.
#include "apps/webbrowser/form_webbrowser.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "apps/webbrowser/web_addresses.h"
#include "apps/webbrowser/webbrowser_settings.h"
#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "platform/ui/suite_style.h"
#include "shell/base_settings.h"

namespace qv::apps::webbrowser {

namespace ui = platform::ui;
namespace web = platform::web;
using core::String;
using core::StringView;

namespace form_webbrowser_detail {

constexpr char16_t kCaption[] = u"QV Web Browser";
constexpr char16_t kSettingsChange[] = u"Settings change";

void Inform(StringView text, StringView caption) {
  ui::MessageBox(text, caption, ui::MsgDlgType::Information, {ui::MsgDlgBtn::OK});
}

void SettingsMessage(StringView pattern, StringView state) {
  Inform(core::Format(pattern, {state}), kSettingsChange);
}

String PermissionName(web::PermissionKind kind) {
  switch (kind) {
    case web::PermissionKind::Microphone:
      return u"Microphone";
    case web::PermissionKind::Camera:
      return u"Camera";
    case web::PermissionKind::Geolocation:
      return u"Geolocation";
    case web::PermissionKind::Notifications:
      return u"Notifications";
    case web::PermissionKind::OtherSensors:
      return u"Generic Sensors";
    case web::PermissionKind::ClipboardRead:
      return u"Clipboard Read";
    default:
      return u"Unknown resources";
  }
}

String Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", value);
  return core::U16(buffer);
}

}  // namespace form_webbrowser_detail

FormWebBrowser::FormWebBrowser() {
  using namespace form_webbrowser_detail;
  // FormCreate: a maximised window with its designer and callbacks, then Init.
  SetCaption(kCaption);
  SetSize(1100, 760);
  BuildToolBar();
  WebViewArea.SetParent(*this, ui::Align::Client);
  EdgeBrowser.SetParent(WebViewArea, ui::Align::None);
  WebViewArea.OnResize = [this] { LayoutWebView(); };
  BuildMenu();
  WireBrowserEvents();
  SetState(ui::WindowState::Maximized);

  designer_ = std::make_unique<WebBrowserFormDesigner>(this);
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  data.FormProcedureInit = [this] { Init(); };
  // The browser saves nothing and has no modified flag of its own.
  data.FormProcedureSetModifyToFalse = [] {};
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  OnShow = [this] { FormShow(); };
  Init();
  showFormDone_ = false;
}

FormWebBrowser::~FormWebBrowser() {
  // Windows opened from this one close with it; the web view goes before the designer.
  newWindows_.clear();
  EdgeBrowser.CloseWebView();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormWebBrowser::BuildToolBar() {
  ToolBar.SetParent(*this, ui::Align::Top);
  ToolBar.SetHeight(34);
  ToolBar.SetPadding(4, 3, 4, 3);
  ToolBar.SetSpacing(2);
  struct Tool {
    ui::Button& button;
    ui::Action& action;
    const char16_t* caption;
    std::function<void()> run;
  };
  const Tool left[] = {
      {ToolButton1, ActionHome, u"Home", [this] { OpenAddress(designer_->HomePage()); }},
      {tbBack, ActionBack, u"Back", [this] { EdgeBrowser.GoBack(); }},
      {tbForward, ActionForward, u"Forward", [this] { EdgeBrowser.GoForward(); }},
      {tbReload, ActionRefresh, u"Refresh", [this] { EdgeBrowser.Refresh(); }},
      {tbCancel, ActionStop, u"Stop", [this] { EdgeBrowser.Stop(); }},
      {ToolButton2, ActionSearch, u"Search",
       [this] { OpenAddress(designer_->BrowserSettings().HomePage); }},
  };
  // The buttons show their commands' pictures and take the width they need.
  const char16_t* leftCommands[] = {u"Home", u"Back", u"Forward", u"Refresh", u"Stop", u"Search"};
  for (size_t i = 0; i < std::size(left); ++i) {
    const Tool& t = left[i];
    t.action.SetCaption(t.caption);
    t.action.OnExecute = t.run;
    t.action.Bind(t.button);
    t.action.SetCommand(leftCommands[i]);
    ui::SetStyleRole(t.button, ui::StyleRole::RibbonButton);
    t.button.SetFlat(true);
    t.button.SetImageAbove(false);
    t.button.SetParent(ToolBar, ui::Align::Left);
  }
  ToolButton2.SetHint(u"Search engine");
  // Right-aligned children are placed from the right edge in the order they are added.
  tbMenu.SetCaption(u"Menu");
  ui::SetStyleRole(tbMenu, ui::StyleRole::RibbonButton);
  tbMenu.SetFlat(true);
  tbMenu.SetParent(ToolBar, ui::Align::Right);
  tbMenu.SetWidth(56);
  // The menu opens under its button, inside the window (the button is at its right edge).
  tbMenu.OnClick = [this] { PopupMenu.PopupBelow(tbMenu); };
  const Tool right[] = {
      {tbOpenInWebBrowser, ActionOpenInDefaultWebBrowser, u"Open in Web Browser",
       [this] { ui::ShellOpen(EditAddress.Text()); }},
      {tbGo, ActionGo, u"Go", [this] { ActionGoExecute(); }},
  };
  const char16_t* rightCommands[] = {u"OpenInDefaultWebBrowser", u"Go"};
  for (size_t i = 0; i < std::size(right); ++i) {
    const Tool& t = right[i];
    t.action.SetCaption(t.caption);
    t.action.OnExecute = t.run;
    t.action.Bind(t.button);
    t.action.SetCommand(rightCommands[i]);
    ui::SetStyleRole(t.button, ui::StyleRole::RibbonButton);
    t.button.SetFlat(true);
    t.button.SetImageAbove(false);
    t.button.SetParent(ToolBar, ui::Align::Right);
  }
  // The address box takes the rest of the bar (the window's resize handler in a
  // layout of fixed positions); Enter in it is Go.
  EditAddress.SetParent(ToolBar, ui::Align::Client);
  EditAddress.OnReturn = [this] { tbGo.Click(); };
  EditAddress.OnChange = [this] {
    if (!settingAddress_) addressEdited_ = true;
  };

  // Until the web view exists the navigation controls stay disabled.
  for (ui::Action* a : {&ActionBack, &ActionForward, &ActionStop, &ActionRefresh, &ActionGo})
    a->SetEnabled(false);
  EditAddress.SetEnabled(false);

  dlgSaveScreenshot.Filter = u"PNG File|*.png";
  dlgSaveScreenshot.DefaultExt = u".png";
}

void FormWebBrowser::BuildMenu() {
  MenuFile.AddItem(u"Save Screenshot", [this] { ActionFileSaveScreenShotExecute(); });
  MenuFile.AddItem(u"Get Document Title", [this] { ActionFileGetDocumentTitleExecute(); });
  MenuFile.AddItem(u"Get Browser Version", [this] { ActionFileGetBrowserVersionExecute(); });

  MenuScript.AddItem(u"Inject Script", [this] { ActionScriptInjectScriptExecute(); });

  MenuWindow.AddItem(u"Create WebView", [this] { ActionWindowCreateWebViewExecute(); });
  MenuWindow.AddItem(u"Close WebView", [this] { ActionWindowCloseWebViewExecute(); });
  MenuWindow.AddItem(u"Create New Window", [this] { ActionWindowCreateNewWindowExecute(); });
  MenuWindow.AddItem(u"Close Window", [this] { ActionWindowCloseWindowExecute(); });

  // The size ratios are the square roots of the area fractions.
  const std::pair<const char16_t*, double> areas[] = {
      {u"25%", 0.5}, {u"50%", 0.7071}, {u"75%", 0.866}, {u"100%", 1.0}};
  for (const auto& [caption, ratio] : areas)
    MenuViewWebViewArea.AddItem(caption, [this, r = ratio] { SetWebViewSizeRatio(r); });
  const std::pair<const char16_t*, double> zooms[] = {
      {u"1.0 x", 1.0}, {u"2.0 x", 2.0}, {u"0.5 x", 0.5}};
  for (const auto& [caption, factor] : zooms)
    MenuViewWebViewZoom.AddItem(caption, [this, f = factor] { SetWebViewZoom(f); });
  MenuView.AddItem(u"Toggle Visibility", [this] { mniViewToggleVisibilityClick(); });
  MenuView.AddItem(u"Get Bounds", [this] { ActionViewGetBoundsExecute(); });
  MenuView.AddSubMenu(u"WebView Area", MenuViewWebViewArea);
  MenuView.AddSubMenu(u"WebView Zoom", MenuViewWebViewZoom);
  MenuView.AddItem(u"Set Focus", [this] { ActionViewSetFocusExecute(); });
  MenuView.AddItem(u"Tab In", [this] { ActionViewTabInExecute(); });
  MenuView.AddItem(u"Reverse Tab In", [this] { ActionViewReverseTabInExecute(); });

  MenuProcess.AddItem(u"Browser Info", [this] { ActionProcessBrowserInfoExecute(); });
  MenuProcess.AddItem(u"Crash Browser Process", [this] { ActionProcessCrashBrowserExecute(); });

  MenuSettings.AddItem(u"Toggle Full Screen Allowed",
                       [this] { ActionSettingsToggleFullscreenExecute(); });
  MenuSettings.AddItem(u"Toggle Status Bar", [this] { ActionSettingsToggleStatusBarExecute(); });
  MenuSettings.AddItem(u"Toggle Dev Tools", [this] { ActionSettingsToggleDevToolsExecute(); });
  MenuSettings.AddItem(u"Toggle Block Images",
                       [this] { ActionSettingsToggleBlockImagesExecute(); });
  MenuSettingsJavaScriptDialogs.AddItem(
      u"Default", [this] { ActionSettingsJavaScriptDialogsDefaultExecute(); });
  MenuSettingsJavaScriptDialogs.AddItem(u"Custom",
                                        [this] { ActionSettingsJavaScriptDialogsCustomExecute(); });
  MenuSettings.AddSubMenu(u"JavaScript Dialogs", MenuSettingsJavaScriptDialogs);

  PopupMenu.AddSubMenu(u"File", MenuFile);
  PopupMenu.AddSubMenu(u"Script", MenuScript);
  PopupMenu.AddSubMenu(u"Window", MenuWindow);
  PopupMenu.AddSubMenu(u"View", MenuView);
  PopupMenu.AddSubMenu(u"Process", MenuProcess);
  PopupMenu.AddSubMenu(u"Settings", MenuSettings);
}

void FormWebBrowser::LayoutWebView() {
  const int w = WebViewArea.Width(), h = WebViewArea.Height();
  EdgeBrowser.SetBounds({0, 0, static_cast<int>(std::lround(w * sizeRatio_)),
                         static_cast<int>(std::lround(h * sizeRatio_))});
}

// ---------------------------------------------------------------------------------------
// The window's handlers

void FormWebBrowser::Init() {
  EditAddress.SetEnabled(!designer_->ReadOnlyMode());
  if (auto& clear = designer_->FormData().FormProcedureSetModifyToFalse) clear();
  designer_->SetModified(false);
}

void FormWebBrowser::FormShow() {
  if (showFormDone_) return;
  showFormDone_ = true;
  allowFullScreen_ = true;
  blockImages_ = false;
  // The profile (history, cache, cookies) lives below the per-user data root; a window
  // without a data root keeps it in memory.
  const String& root = designer_->LocalAppDataRootPath();
  if (!root.empty())
    EdgeBrowser.SetUserDataFolder(shell::BaseSettings::NormalisePath(root + u"/CustomCache"));
  // Without a file or page of its own the window is a new tab: its address box has the keys.
  focusAddress_ = designer_->FileName().empty() && startAddress_.empty();
  if (focusAddress_) SetActiveControl(&EditAddress);
  if (core::Trim(designer_->HomePage()).empty())
    designer_->SetHomePage(designer_->BrowserSettings().HomePage);
  OpenAddress(startAddress_.empty() ? designer_->HomePage() : startAddress_);
}

void FormWebBrowser::StartAt(const String& address) {
  startAddress_ = address;
  if (showFormDone_) OpenAddress(address);
}

void FormWebBrowser::HideMenu() {
  tbMenu.Hide();
}

void FormWebBrowser::OpenAddress(const String& addressIn) {
  String address = addressIn.empty() ? designer_->BrowserSettings().HomePage : addressIn;
  const String ext = core::AsciiLower(core::ExtractFileExt(address));
  String documentName;
  if (ext == u".url" || ext == u".html") documentName = address;
  if (ext == u".url") {
    const String url = core::Trim(GetUrlFromShortcutFile(address));
    if (!IsShortcutAddressAllowed(url)) {
      // A shortcut may come from anywhere: only web, file and blank addresses open, so
      // a downloaded one cannot run script. The window stays as a new document.
      const String name = core::ExtractFileName(address);
      ui::MessageDlg(url.empty()
                         ? core::Format(u"The internet shortcut \"%s\" holds no address.", {name})
                         : core::Format(u"The internet shortcut \"%s\" is not opened: its "
                                        u"address \"%s\" is not a web or file address.",
                                        {name, url}),
                     ui::MsgDlgType::Error, {ui::MsgDlgBtn::OK});
      designer_->DoFileAfterLoad(u"");
      return;
    }
    address = url;
  }
  if (!documentName.empty()) designer_->DoFileAfterLoad(documentName);
  EdgeBrowser.Show();
  EdgeBrowser.Navigate(BrowserAddressOf(address));
}

void FormWebBrowser::ActionGoExecute() {
  // The box shows the address opened from now on.
  addressEdited_ = false;
  EdgeBrowser.Navigate(AddressForGo(EditAddress.Text()));
}

void FormWebBrowser::ActionFileSaveScreenShotExecute() {
  String file;
  if (ui::ExecuteSaveDialog(dlgSaveScreenshot, file)) EdgeBrowser.CapturePreview(file);
}

void FormWebBrowser::ActionFileGetDocumentTitleExecute() {
  form_webbrowser_detail::Inform(EdgeBrowser.DocumentTitle(), u"Document Title");
}

void FormWebBrowser::ActionFileGetBrowserVersionExecute() {
  const String when = EdgeBrowser.WebViewCreated() ? u"After" : u"Before";
  form_webbrowser_detail::Inform(web::WebView::BrowserVersionInfo(),
                                 u"Browser Version Info " + when + u" WebView Creation");
}

void FormWebBrowser::ActionScriptInjectScriptExecute() {
  String code = u"window.getComputedStyle(document.body).backgroundColor";
  if (ui::InputQuery(u"Inject Script",
                     u"Enter script code:\nEnter the JavaScript code to run in the WebView.", code))
    EdgeBrowser.ExecuteScript(code);
}

void FormWebBrowser::ActionWindowCreateWebViewExecute() {
  if (EdgeBrowser.WebViewCreated()) EdgeBrowser.CloseWebView();
  EdgeBrowser.CreateWebView();
}

void FormWebBrowser::ActionWindowCloseWebViewExecute() {
  if (EdgeBrowser.WebViewCreated()) EdgeBrowser.CloseWebView();
}

void FormWebBrowser::ActionWindowCreateNewWindowExecute() {
  CreateNewWindow().ShowWindow();
}

void FormWebBrowser::OpenNewWindow(const String& address) {
  // In the suite a tab of the browser's own (its first extension names no other
  // application); the new tab has the address before it shows, so it opens that page
  // alone, with no home page before it.
  shell::BaseConnector* connector = designer_->GetBaseConnector();
  if (connector && connector->OpenNewDocumentInTab) {
    connector->OpenNewDocumentInTab(designer_->ApplicationInfo().Ext1,
                                    [&address](shell::BaseConnector& opened) {
                                      if (auto* tab = dynamic_cast<FormWebBrowser*>(opened.Form()))
                                        tab->StartAt(address);
                                    });
    return;
  }
  FormWebBrowser& window = CreateNewWindow();
  window.StartAt(address);
  window.ShowWindow();
}

FormWebBrowser& FormWebBrowser::CreateNewWindow() {
  auto window = std::make_unique<FormWebBrowser>();
  FormWebBrowser* w = window.get();
  // The new window shares this one's data root, so it uses the same profile and
  // settings instead of a folder of its own in the working directory.
  WebBrowserFormDesigner& d = w->Designer();
  d.SetRootPath(designer_->RootPath());
  d.SetLocalAppDataRootPath(designer_->LocalAppDataRootPath());
  d.LoadSettings();
  w->OnFreeRequested = [this, w] { CloseNewWindow(w); };
  newWindows_.push_back(std::move(window));
  w->SetState(ui::WindowState::Normal);
  return *w;
}

void FormWebBrowser::CloseNewWindow(FormWebBrowser* window) {
  // Freed after the close event that asked for it has finished.
  for (auto it = newWindows_.begin(); it != newWindows_.end(); ++it) {
    if (it->get() != window) continue;
    std::shared_ptr<FormWebBrowser> closing(it->release());
    newWindows_.erase(it);
    ui::PostToUiThread([closing] {});
    return;
  }
}

void FormWebBrowser::ActionWindowCloseWindowExecute() {
  Close();
}

void FormWebBrowser::mniViewToggleVisibilityClick() {
  EdgeBrowser.SetVisible(!EdgeBrowser.Visible());
}

void FormWebBrowser::ActionViewGetBoundsExecute() {
  const ui::Rect r = EdgeBrowser.Bounds();
  const String text = u"Left:\t" + core::IntToStr(r.Left) + u"\nTop:\t" + core::IntToStr(r.Top) +
                      u"\nRight:\t" + core::IntToStr(r.Left + r.Width) + u"\nBottom:\t" +
                      core::IntToStr(r.Top + r.Height);
  form_webbrowser_detail::Inform(text, u"WebView Bounds");
}

void FormWebBrowser::SetWebViewSizeRatio(double ratio) {
  sizeRatio_ = ratio;
  LayoutWebView();
}

void FormWebBrowser::SetWebViewZoom(double factor) {
  EdgeBrowser.SetZoomFactor(factor);
}

void FormWebBrowser::ActionViewSetFocusExecute() {
  EdgeBrowser.SetFocus();
}

void FormWebBrowser::ActionViewTabInExecute() {
  EdgeBrowser.MoveFocusOut(true);
}

void FormWebBrowser::ActionViewReverseTabInExecute() {
  EdgeBrowser.MoveFocusOut(false);
}

void FormWebBrowser::ActionProcessBrowserInfoExecute() {
  form_webbrowser_detail::Inform(u"Process ID: " + core::IntToStr(EdgeBrowser.BrowserProcessID()),
                                 u"Process Info");
}

void FormWebBrowser::ActionProcessCrashBrowserExecute() {
  EdgeBrowser.Navigate(u"chrome://crash");
}

void FormWebBrowser::ActionSettingsToggleFullscreenExecute() {
  allowFullScreen_ = !allowFullScreen_;
  form_webbrowser_detail::SettingsMessage(u"Full screen is now %s.",
                                          allowFullScreen_ ? u"allowed" : u"disallowed");
}

void FormWebBrowser::ActionSettingsToggleStatusBarExecute() {
  EdgeBrowser.SetStatusBarEnabled(!EdgeBrowser.StatusBarEnabled());
  form_webbrowser_detail::SettingsMessage(
      u"Status bar will be %s after the next navigation.",
      EdgeBrowser.StatusBarEnabled() ? u"enabled" : u"disabled");
}

void FormWebBrowser::ActionSettingsToggleDevToolsExecute() {
  EdgeBrowser.SetDevToolsEnabled(!EdgeBrowser.DevToolsEnabled());
  form_webbrowser_detail::SettingsMessage(u"Dev tools will be %s after the next navigation.",
                                          EdgeBrowser.DevToolsEnabled() ? u"enabled" : u"disabled");
}

void FormWebBrowser::ActionSettingsToggleBlockImagesExecute() {
  blockImages_ = !blockImages_;
  form_webbrowser_detail::SettingsMessage(u"Image blocking has been %s.",
                                          blockImages_ ? u"enabled" : u"disabled");
}

void FormWebBrowser::ActionSettingsJavaScriptDialogsDefaultExecute() {
  if (EdgeBrowser.DefaultScriptDialogsEnabled()) return;
  EdgeBrowser.SetDefaultScriptDialogsEnabled(true);
  form_webbrowser_detail::Inform(u"Default script dialogs will be used after the next navigation.",
                                 form_webbrowser_detail::kSettingsChange);
}

void FormWebBrowser::ActionSettingsJavaScriptDialogsCustomExecute() {
  if (!EdgeBrowser.DefaultScriptDialogsEnabled()) return;
  EdgeBrowser.SetDefaultScriptDialogsEnabled(false);
  form_webbrowser_detail::Inform(
      u"Custom script dialogs without deferral will be used after the next navigation.",
      form_webbrowser_detail::kSettingsChange);
}

// ---------------------------------------------------------------------------------------
// The web view's events

void FormWebBrowser::WireBrowserEvents() {
  // The window answers the pages' script dialogs itself unless Default is chosen.
  EdgeBrowser.SetDefaultScriptDialogsEnabled(false);

  EdgeBrowser.OnCreateWebViewCompleted = [this](bool success) {
    if (!success) return;
    for (ui::Action* a : {&ActionStop, &ActionRefresh, &ActionGo}) a->SetEnabled(true);
    // Read-only mode keeps the address box disabled.
    EditAddress.SetEnabled(!designer_->ReadOnlyMode());
    EdgeBrowser.AddWebResourceRequestedFilter(web::WebResourceContext::Image);
    // A new tab at the home page waits for an address: the box takes the keys once it can,
    // unless the user has gone elsewhere meanwhile.
    if (focusAddress_ && EditAddress.Enabled() && HasFocusWithin()) {
      EditAddress.SetFocus();
      EditAddress.SelectAll();
    }
    focusAddress_ = false;
  };
  EdgeBrowser.OnNavigationStarting = [this](web::NavigationStartingArgs& args) {
    ActionStop.SetEnabled(true);
    if (!IsBlockedHost(args.Uri, designer_->BrowserSettings().BlockedDomains)) return;
    ActionStop.SetEnabled(false);
    args.Cancel = true;
    EdgeBrowser.NavigateToString(args.IsUserInitiated ? kBlockedByUserPage : kBlockedPage);
  };
  EdgeBrowser.OnFrameNavigationStarting = [this](web::NavigationStartingArgs& args) {
    if (IsBlockedHost(args.Uri, designer_->BrowserSettings().BlockedDomains)) args.Cancel = true;
  };
  EdgeBrowser.OnNavigationCompleted = [this](bool) { ActionStop.SetEnabled(false); };
  EdgeBrowser.OnHistoryChanged = [this] {
    ActionBack.SetEnabled(EdgeBrowser.CanGoBack());
    ActionForward.SetEnabled(EdgeBrowser.CanGoForward());
  };
  EdgeBrowser.OnSourceChanged = [this] {
    // What the user is typing is not overwritten; otherwise the box shows the address, and
    // while it has the keys (a new tab at its blank page) the address is selected, so that
    // what is typed next replaces it instead of being added to "about:blank".
    const bool typing = EditAddress.HasFocusWithin();
    if (typing && addressEdited_) return;
    settingAddress_ = true;
    EditAddress.SetText(EdgeBrowser.LocationURL());
    settingAddress_ = false;
    addressEdited_ = false;
    if (typing) EditAddress.SelectAll();
  };
  EdgeBrowser.OnDocumentTitleChanged = [this] {
    SetCaption(EdgeBrowser.DocumentTitle());
    // The tab follows the page shown, not the first page's name.
    if (shell::BaseConnector* c = designer_->GetBaseConnector(); c && c->OnDocumentTitleChanged)
      c->OnDocumentTitleChanged(EdgeBrowser.DocumentTitle());
  };
  EdgeBrowser.OnZoomFactorChanged = [this] {
    const auto percent = static_cast<int64_t>(std::trunc(EdgeBrowser.ZoomFactor() * 100));
    SetCaption(u"EdgeBrowser (Zoom: " + core::IntToStr(percent) + u"%)");
  };
  EdgeBrowser.OnContainsFullScreenElementChanged = [this](bool contains) {
    // A window embedded in a tab keeps its place; the element fills the view.
    if (EmbeddedIn()) return;
    const bool full = contains && allowFullScreen_;
    SetBorderless(full);
    SetState(full ? ui::WindowState::Maximized : ui::WindowState::Normal);
    ShowWindow();
  };
  EdgeBrowser.OnWebResourceRequested = [this](web::WebResourceRequestedArgs& args) {
    if (blockImages_ && args.ResourceContext == web::WebResourceContext::Image) args.Block = true;
  };
  EdgeBrowser.OnPermissionRequested = [](web::PermissionRequestedArgs& args) {
    const String text =
        core::Format(u"Do you want to grant permission for %s to the website at %s?",
                     {form_webbrowser_detail::PermissionName(args.Kind), args.Uri});
    const int answer = ui::MessageBox(text, u"Permission Request", ui::MsgDlgType::Warning,
                                      {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No});
    args.State =
        answer == ui::ModalResult::Yes ? web::PermissionState::Allow : web::PermissionState::Deny;
  };
  EdgeBrowser.OnScriptDialogOpening = [](web::ScriptDialogOpeningArgs& args) {
    const String text = u"The page at '" + args.Uri + u"' says:\n\n" + args.Message;
    switch (args.Kind) {
      case web::ScriptDialogKind::Alert:
        ui::MessageBox(text, u"Script Dialog", ui::MsgDlgType::Warning, {ui::MsgDlgBtn::OK});
        break;
      case web::ScriptDialogKind::Confirm:
        args.Accepted =
            ui::MessageBox(text, u"Script Dialog", ui::MsgDlgType::Confirmation,
                           {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) == ui::ModalResult::Yes;
        break;
      case web::ScriptDialogKind::Prompt: {
        String value = args.DefaultText;
        if (ui::InputQuery(u"Script dialog", text, value)) {
          args.ResultText = value;
          args.Accepted = true;
        }
        break;
      }
    }
  };
  EdgeBrowser.OnProcessFailed = [this](web::ProcessFailedKind) {
    // The engine runs in this process; the page's renderer is what can exit.
    const int answer = ui::MessageBox(u"Browser process exited unexpectedly. Recreate webview?",
                                      u"Browser process exited", ui::MsgDlgType::Confirmation,
                                      {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No});
    if (answer == ui::ModalResult::Yes)
      EdgeBrowser.ReinitializeWebView();
    else
      EdgeBrowser.CloseWebView();
  };
  EdgeBrowser.OnCapturePreviewCompleted = [](bool success) {
    form_webbrowser_detail::Inform(
        success ? u"Preview captured successfully" : u"Preview not captured successfully",
        u"Preview Capture");
  };
  EdgeBrowser.OnExecuteScript = [](int32_t errorCode, const String& json) {
    form_webbrowser_detail::Inform(
        u"The script has completed:\nResult = $" +
            form_webbrowser_detail::Hex(static_cast<uint32_t>(errorCode)) + u"\nResultObject = " +
            json,
        u"Script execution");
  };
  EdgeBrowser.OnNewWindowRequested = [this](const web::NewWindowRequestedArgs& args) {
    // Only a click or key opens a tab or window: a page's script alone (window.open as it
    // loads) opens nothing, as browsers block such pop-ups.
    if (args.IsUserInitiated) OpenNewWindow(args.Uri);
  };
  EdgeBrowser.OnWindowCloseRequested = [this] { Close(); };
}

}  // namespace qv::apps::webbrowser
