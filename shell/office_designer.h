// The shell's designer and its tab host: the application table, routing files to
// applications by extension, one tab, page and connector per open document, and
// showing an application in a modal window of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "shell/base_connector.h"

namespace qv::platform::ui {
class Container;
class PageControl;
class TabStrip;
class TabStripTab;
}  // namespace qv::platform::ui

namespace qv::shell {

class ConnectorFactories;
class OfficeFormDesigner;
class OfficeFormDesignerHelper;

// One row of the application table; owns its record.
class OfficeAppItem {
 public:
  OfficeAppItem(OfficeFormDesignerHelper& helper, std::unique_ptr<BaseApplicationInfo> info)
      : helper_(helper), info_(std::move(info)) {}
  BaseApplicationInfo& ApplicationInfo() const { return *info_; }
  OfficeFormDesignerHelper& Helper() const { return helper_; }

 private:
  OfficeFormDesignerHelper& helper_;
  std::unique_ptr<BaseApplicationInfo> info_;
};

// One open document: its tab, its hidden page and its connector (which owns the
// window). Destroying it closes the document: the connector goes first, then the page;
// the tab strip removes the tab itself.
class OfficeTagObject {
 public:
  explicit OfficeTagObject(OfficeFormDesignerHelper& designer);
  ~OfficeTagObject();
  OfficeTagObject(const OfficeTagObject&) = delete;
  OfficeTagObject& operator=(const OfficeTagObject&) = delete;

  OfficeFormDesignerHelper& Designer() const { return designer_; }
  platform::ui::TabStripTab* ChromeTab = nullptr;
  std::unique_ptr<platform::ui::Container> TabSheet;
  std::unique_ptr<BaseConnector> Connector;

  // Asks the document's window whether it may close (its close query).
  bool CheckDocumentClosing();
  // The connector's after-load event: the file name, or the application's name and its
  // next number ("Calendar 1"), which the document goes by until it is saved.
  void UpdateTabCaption();
  // The connector's after-save event: the file name; the counter stays.
  void UpdateTabCaptionAfterSave();

  // While the window comes up in its tab; the file the tab was opened for did not open (the
  // tab closes once the window's work has returned).
  bool ShowingForm = false;
  bool FileOpenFailed = false;

 private:
  OfficeFormDesignerHelper& designer_;
};

// The tab host. The main window hands it the tab strip and the page control (tab 0
// and page 0 are the Home tab) and wires the strip's events to its handlers.
class OfficeFormDesignerHelper {
 public:
  explicit OfficeFormDesignerHelper(OfficeFormDesigner& designer);
  ~OfficeFormDesignerHelper();
  OfficeFormDesignerHelper(const OfficeFormDesignerHelper&) = delete;
  OfficeFormDesignerHelper& operator=(const OfficeFormDesignerHelper&) = delete;

  OfficeFormDesigner& FormDesigner() const { return designer_; }
  // How many new documents of the application have been numbered (each counts its own).
  int32_t DocCounter(int32_t code) const;
  int32_t NextDocCounter(int32_t code) { return ++docCounters_[code]; }
  const std::vector<std::unique_ptr<OfficeAppItem>>& AppsCollection() const { return apps_; }

  // None while the Files page of the Home tab is selected.
  OfficeAppItem* ActiveHomeApp = nullptr;
  platform::ui::TabStrip* ChromeTabs = nullptr;
  platform::ui::PageControl* PageControl = nullptr;
  // Runs whenever the Home tab becomes active (the Home lists are read again).
  std::function<void()> OnHomeTabActivated;
  // Said for a file no application opens; "%s" stands for its extension. The main window
  // sets it from its language table.
  String NoApplicationText = u"No application of QV Office opens files of type %s.";

  // The applications the table is made of (not owned).
  void SetFactories(const ConnectorFactories* factories) { factories_ = factories; }
  // Fills the table with the applications of codes 1 to 10, in this order.
  void InitApps();
  OfficeAppItem* FindAppByCode(int32_t code) const;
  // Compares after lower-casing `ext` with the user's locale; none for an empty one.
  OfficeAppItem* FindAppByExtension(StringView ext) const;
  // The application of a file: by its extension, else by its first kilobytes (an MS
  // Project XML file goes to Project); none when neither tells.
  OfficeAppItem* FindAppForFile(const String& path) const;
  // A new connector of the application, or null for a code without one.
  std::unique_ptr<BaseConnector> CreateConnector(int32_t code) const;

  // Opens a file in a tab (a relative path from the working folder); a path with no file
  // behind it says "File not exists." and goes on as a new document of the active Home
  // application; a file open in a tab already brings that tab forward.
  void OpenFile(const String& path);
  // A new document of the application of `ext` (".scanner" for the Scanner), or of the
  // active Home application when it is empty.
  // `prepare`, when set, configures the new tab's connector before its window shows.
  void NewFile(const String& ext, const BaseConnector::PrepareConnectorProc& prepare = {});
  void OpenFileInTab(const String& path, const BaseConnector::PrepareConnectorProc& prepare = {});
  // Shows the application modally in a window of its own with a new document; the Web
  // Browser opens in a new tab instead.
  void LanchApp(int32_t code);

  // The tag object of a tab (none for the Home tab).
  OfficeTagObject* TagOf(int index) const;
  // The tab whose document is the file (the same file reached by any path), other than
  // `except`; null for none.
  OfficeTagObject* TagOfFile(const String& path, const OfficeTagObject* except = nullptr) const;
  // Asks every document tab from the last to the first whether it may close; when all of
  // them agree they all close (true), otherwise none does.
  bool CloseAllTabs();

  // The tab strip's events.
  void ActiveTabChanged(int index);
  void CloseTabClick(int index, bool& close);
  void StartTabDrag(int index, bool& allow);
  void EndTabDrag(int index);

 private:
  void FreeTag(OfficeTagObject* tag);
  // After a save: the other tabs that held the file saved to close (none holds changes).
  void CloseOtherTabsOfFile(OfficeTagObject* saved);
  // Closes the tab of a document whose file did not open (nothing when it is gone).
  void CloseFailedTag(OfficeTagObject* tag);
  String AppPath(const String& root, const BaseApplicationInfo& info) const;

  OfficeFormDesigner& designer_;
  const ConnectorFactories* factories_ = nullptr;
  std::map<int32_t, int32_t> docCounters_;
  std::vector<std::unique_ptr<OfficeAppItem>> apps_;
  std::vector<std::unique_ptr<OfficeTagObject>> tags_;
};

// The shell's designer: the base designer with the tab host.
class OfficeFormDesigner : public BaseFormDesigner {
 public:
  explicit OfficeFormDesigner(platform::ui::Form* form);
  ~OfficeFormDesigner() override;
  OfficeFormDesignerHelper& Helper() const { return *helper_; }

 private:
  std::unique_ptr<OfficeFormDesignerHelper> helper_;
};

}  // namespace qv::shell
