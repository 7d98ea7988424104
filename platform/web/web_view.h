// The browser control: an embedded web view with navigation, settings, a filter of
// resource requests, permission and script-dialog events, page captures and script runs
// (Qt WebEngine behind it; nothing of it shows in this header).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/widget.h"

namespace qv::platform::web {

using core::String;
using core::StringView;

enum class PermissionKind {
  UnknownPermission,
  Microphone,
  Camera,
  Geolocation,
  Notifications,
  OtherSensors,
  ClipboardRead
};

// Default leaves the engine's own answer, which here is a refusal.
enum class PermissionState { Default, Allow, Deny };

enum class ScriptDialogKind { Alert, Confirm, Prompt };

// What a resource request fetches: the document of a page or frame, a picture (favicons
// count as pictures), or anything else (scripts, style sheets, fonts, data requests).
enum class WebResourceContext { Document, Image, Other };

enum class ProcessFailedKind { BrowserProcessExited, RenderProcessExited };

// A navigation of the page or of one of its frames that is about to start.
struct NavigationStartingArgs {
  String Uri;
  bool IsUserInitiated = false;  // typed (Navigate) or a clicked link
  bool IsRedirected = false;     // the server redirected an earlier navigation here
  bool Cancel = false;           // set by the handler to stop the navigation
};

// A page asks for a window of its own (a link with a target of its own, window.open).
struct NewWindowRequestedArgs {
  String Uri;
  bool IsUserInitiated = false;  // asked by a click or key, not by script alone
};

// A page asks for a permission; the handler sets State.
struct PermissionRequestedArgs {
  String Uri;  // the origin that asks, e.g. "https://example.com/"
  PermissionKind Kind = PermissionKind::UnknownPermission;
  PermissionState State = PermissionState::Default;
};

// A page opens alert, confirm or prompt while the engine's own dialogs are off.
struct ScriptDialogOpeningArgs {
  ScriptDialogKind Kind = ScriptDialogKind::Alert;
  String Uri;  // the origin of the frame that opens it
  String Message;
  String DefaultText;     // a prompt's proposal
  String ResultText;      // a prompt's answer, when accepted
  bool Accepted = false;  // OK or Yes; a confirm or prompt that is not accepted is cancelled
};

// A resource request in a context the view filters; Block answers it with a refusal, so
// nothing is fetched (the engine offers no responses of our own, so there is no status
// code and reason to give).
struct WebResourceRequestedArgs {
  String Uri;
  WebResourceContext ResourceContext = WebResourceContext::Other;
  bool Block = false;
};

class WebView : public ui::Widget {
 public:
  WebView();
  ~WebView() override;

  // The folder that keeps the profile (cache, cookies, site storage). Views of one
  // folder share one profile. Takes effect when the web view is created; without a
  // folder the data stay in memory.
  void SetUserDataFolder(StringView folder);
  const String& UserDataFolder() const;

  // Creates the engine's view when there is none and raises OnCreateWebViewCompleted.
  void CreateWebView();
  // Ends the engine's view; the control stays, empty.
  void CloseWebView();
  // Closes and re-creates the view, and opens the address it showed (about:blank when
  // it showed none).
  void ReinitializeWebView();
  bool WebViewCreated() const;

  // Opens an address (creating the view first when needed).
  void Navigate(StringView uri);
  // Shows an HTML text as a page of its own; its address is "about:blank".
  void NavigateToString(StringView html);
  void GoBack();
  void GoForward();
  void Refresh();
  void Stop();
  bool CanGoBack() const;
  bool CanGoForward() const;
  String LocationURL() const;
  String DocumentTitle() const;

  // Raises OnZoomFactorChanged when the factor changes (the engine reports no changes
  // of its own, so only those made here are reported).
  double ZoomFactor() const;
  void SetZoomFactor(double factor);

  // The hovered link's address at the bottom of the view (default on).
  bool StatusBarEnabled() const { return statusBar_; }
  void SetStatusBarEnabled(bool enabled);
  // "Inspect" in the page's context menu and F12 open the developer tools in a window
  // of their own (default on).
  bool DevToolsEnabled() const { return devTools_; }
  void SetDevToolsEnabled(bool enabled);
  void OpenDevToolsWindow();
  // The engine answers alert, confirm and prompt itself; when off, OnScriptDialogOpening
  // answers them (default on).
  bool DefaultScriptDialogsEnabled() const { return defaultScriptDialogs_; }
  void SetDefaultScriptDialogsEnabled(bool enabled);

  // Requests of this context are passed to OnWebResourceRequested.
  void AddWebResourceRequestedFilter(WebResourceContext context);

  // Writes what the view shows as a PNG file (atomically) and raises
  // OnCapturePreviewCompleted; false when there is no view or the file cannot be written.
  bool CapturePreview(const String& pngFile);
  // Runs script in the page; OnExecuteScript receives the result code (0 = success) and
  // the result as JSON ("null" for undefined and for values JSON cannot hold).
  void ExecuteScript(StringView code);
  // The process that renders the page; 0 when there is none.
  uint32_t BrowserProcessID() const;
  // The engine's version (its Chromium version).
  static String BrowserVersionInfo();

  // Moves the keyboard focus to the next (or previous) control outside the view.
  void MoveFocusOut(bool forward);

  std::function<void(bool success)> OnCreateWebViewCompleted;
  std::function<void(NavigationStartingArgs&)> OnNavigationStarting;
  std::function<void(NavigationStartingArgs&)> OnFrameNavigationStarting;
  std::function<void(bool success)> OnNavigationCompleted;
  std::function<void()> OnHistoryChanged;
  std::function<void()> OnSourceChanged;
  std::function<void()> OnDocumentTitleChanged;
  std::function<void()> OnZoomFactorChanged;
  // An element of the page entered (true) or left full screen; it fills the view either
  // way, the window decides about its own state.
  std::function<void(bool contains)> OnContainsFullScreenElementChanged;
  std::function<void(WebResourceRequestedArgs&)> OnWebResourceRequested;
  std::function<void(PermissionRequestedArgs&)> OnPermissionRequested;
  std::function<void(ScriptDialogOpeningArgs&)> OnScriptDialogOpening;
  // Raised after the event that reported the failure, so the handler may re-create or
  // close the view.
  std::function<void(ProcessFailedKind)> OnProcessFailed;
  std::function<void(bool success)> OnCapturePreviewCompleted;
  std::function<void(int32_t errorCode, const String& resultJson)> OnExecuteScript;
  // A page asked for a new window (raised after the page's event, like OnProcessFailed);
  // the view stays as it is and the handler opens the address where it wants. Unset, the
  // address opens in this view as a navigation of its own, after the pages before it.
  std::function<void(const NewWindowRequestedArgs&)> OnNewWindowRequested;
  // The page asked to close its window (raised after the page's event, like
  // OnProcessFailed).
  std::function<void()> OnWindowCloseRequested;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  bool statusBar_ = true;
  bool devTools_ = true;
  bool defaultScriptDialogs_ = true;
};

}  // namespace qv::platform::web
