// The tab host: application table, routing, document tabs and Launch.
#include "shell/office_designer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/text/case_mapping.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/page_control.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/widget.h"
#include "shell/connector_factories.h"
#include "shell/file_routing.h"
#include "shell/host_dropped_content.h"

namespace qv::shell {

namespace {
constexpr int32_t kScannerCode = 4;
constexpr int32_t kWebBrowserCode = 7;
constexpr int32_t kReportViewerCode = 9;
constexpr int32_t kReportDesignerCode = 10;
}  // namespace

// ---- OfficeTagObject ----

OfficeTagObject::OfficeTagObject(OfficeFormDesignerHelper& designer) : designer_(designer) {}

OfficeTagObject::~OfficeTagObject() {
  Connector.reset();  // frees the window and its document
  TabSheet.reset();
}

bool OfficeTagObject::CheckDocumentClosing() {
  platform::ui::Form* form = Connector ? Connector->Form() : nullptr;
  return !form || form->CloseQuery();
}

void OfficeTagObject::UpdateTabCaption() {
  if (!ChromeTab) return;
  BaseFormDesigner* d = Connector ? Connector->FormDesigner() : nullptr;
  if (d && !d->FileName().empty()) {
    ChromeTab->SetCaption(core::ExtractFileName(d->FileName()));
    return;
  }
  // The tab's picture is its application's code.
  const int32_t code = ChromeTab->ImageIndex();
  String title = d ? d->ApplicationInfo().Name : String();
  if (OfficeAppItem* app = designer_.FindAppByCode(code)) title = app->ApplicationInfo().Name;
  title += u" " + core::IntToStr(designer_.NextDocCounter(code));
  if (d) d->SetDocumentTitle(title);
  ChromeTab->SetCaption(title);
}

void OfficeTagObject::UpdateTabCaptionAfterSave() {
  if (!ChromeTab) return;
  BaseFormDesigner* d = Connector ? Connector->FormDesigner() : nullptr;
  if (d && !d->FileName().empty()) ChromeTab->SetCaption(core::ExtractFileName(d->FileName()));
}

// ---- OfficeFormDesignerHelper ----

OfficeFormDesignerHelper::OfficeFormDesignerHelper(OfficeFormDesigner& designer)
    : designer_(designer) {}

OfficeFormDesignerHelper::~OfficeFormDesignerHelper() {
  // Documents still open when the shell goes away close with it.
  while (!tags_.empty()) tags_.pop_back();
}

String OfficeFormDesignerHelper::AppPath(const String& root,
                                         const BaseApplicationInfo& info) const {
  return root + u"/apps" + u"/" + info.Folder;
}

void OfficeFormDesignerHelper::InitApps() {
  apps_.clear();
  ActiveHomeApp = nullptr;
  if (!factories_) return;
  for (int32_t code = 1; code <= 10; ++code) {
    const ApplicationFactory* f = factories_->Find(code);
    if (!f || !f->CreateApplicationInfo) continue;
    std::unique_ptr<BaseApplicationInfo> info = f->CreateApplicationInfo();
    if (!info) continue;
    info->RootPath = AppPath(designer_.RootPath(), *info);
    info->LocalAppDataRootPath = AppPath(designer_.LocalAppDataRootPath(), *info);
    apps_.push_back(std::make_unique<OfficeAppItem>(*this, std::move(info)));
  }
}

int32_t OfficeFormDesignerHelper::DocCounter(int32_t code) const {
  const auto it = docCounters_.find(code);
  return it == docCounters_.end() ? 0 : it->second;
}

OfficeAppItem* OfficeFormDesignerHelper::FindAppByCode(int32_t code) const {
  for (const auto& app : apps_)
    if (app->ApplicationInfo().Code == code) return app.get();
  return nullptr;
}

OfficeAppItem* OfficeFormDesignerHelper::FindAppByExtension(StringView ext) const {
  if (ext.empty()) return nullptr;
  const String lower = platform::text::ToLower(ext);
  for (const auto& app : apps_) {
    const BaseApplicationInfo& info = app->ApplicationInfo();
    if (info.Ext1 == lower || info.Ext2 == lower || info.Ext3 == lower) return app.get();
  }
  return nullptr;
}

OfficeAppItem* OfficeFormDesignerHelper::FindAppForFile(const String& path) const {
  if (OfficeAppItem* app = FindAppByExtension(core::ExtractFileExt(path))) return app;
  if (!core::FileExists(path)) return nullptr;
  const int32_t code = ApplicationCodeByContent(path);
  return code ? FindAppByCode(code) : nullptr;
}

std::unique_ptr<BaseConnector> OfficeFormDesignerHelper::CreateConnector(int32_t code) const {
  const ApplicationFactory* f = factories_ ? factories_->Find(code) : nullptr;
  if (!f || !f->CreateConnector) return nullptr;
  return f->CreateConnector();
}

void OfficeFormDesignerHelper::OpenFile(const String& pathIn) {
  String path = pathIn;
  // A relative path (the command line's) names a file of the working folder: the window that
  // opens it may look it up from another folder (the web view does).
  if (!path.empty() && path.front() != u'/') {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(core::U8(path), error);
    if (!error) path = core::U16(absolute.lexically_normal().string());
  }
  if (!core::FileExists(path)) {
    platform::ui::ShowMessage(u"File not exists.");
    path.clear();
  } else if (OfficeTagObject* open = TagOfFile(path)) {
    // One tab per file: a file already open is shown, not opened a second time.
    if (open->ChromeTab && ChromeTabs)
      ChromeTabs->SetActiveTabIndex(ChromeTabs->IndexOf(open->ChromeTab));
    return;
  }
  OpenFileInTab(path);
}

OfficeTagObject* OfficeFormDesignerHelper::TagOfFile(const String& path,
                                                     const OfficeTagObject* except) const {
  for (const auto& tag : tags_) {
    if (tag.get() == except) continue;
    BaseFormDesigner* designer = tag->Connector ? tag->Connector->FormDesigner() : nullptr;
    if (designer && HostSameFile(designer->FileName(), path)) return tag.get();
  }
  return nullptr;
}

void OfficeFormDesignerHelper::NewFile(const String& ext,
                                       const BaseConnector::PrepareConnectorProc& prepare) {
  OpenFileInTab(ext, prepare);
}

void OfficeFormDesignerHelper::OpenFileInTab(const String& pathIn,
                                             const BaseConnector::PrepareConnectorProc& prepare) {
  if (!ChromeTabs || !PageControl) return;
  String path = pathIn;
  const String lowerPath = platform::text::ToLower(path);
  const String lowerExt = platform::text::ToLower(core::ExtractFileExt(path));
  OfficeAppItem* app = nullptr;
  if (path.empty())
    app = ActiveHomeApp;
  else if (lowerPath == u".scanner")
    app = FindAppByCode(kScannerCode);
  else if (lowerExt == lowerPath)
    app = FindAppByExtension(lowerExt);
  else
    app = FindAppForFile(path);
  if (!app) {
    if (path.empty()) return;  // the Files page: no application chosen
    // Said, not swallowed: the user chose this file and should learn why nothing opens.
    String text = NoApplicationText;
    const String shown = lowerExt.empty() ? core::ExtractFileName(path) : lowerExt;
    if (const size_t at = text.find(u"%s"); at != String::npos) text.replace(at, 2, shown);
    platform::ui::ShowMessage(text);
    return;
  }
  // Report templates always open in the designer, prepared reports in the viewer.
  if (lowerExt == u".zrt" && app->ApplicationInfo().Code == kReportViewerCode)
    if (OfficeAppItem* designerApp = FindAppByCode(kReportDesignerCode)) app = designerApp;
  if (lowerExt == lowerPath) path.clear();  // a bare extension: a new document
  const BaseApplicationInfo& info = app->ApplicationInfo();

  std::unique_ptr<BaseConnector> connector = CreateConnector(info.Code);
  if (!connector) return;

  auto tagOwner = std::make_unique<OfficeTagObject>(*this);
  OfficeTagObject* tag = tagOwner.get();
  tags_.push_back(std::move(tagOwner));
  platform::ui::TabStripTab& tab = ChromeTabs->Add();
  tab.SetImageIndex(info.Code);
  tab.SetData(tag);
  tag->ChromeTab = &tab;
  tag->TabSheet = std::make_unique<platform::ui::Container>();
  PageControl->AddPage(*tag->TabSheet);
  tag->Connector = std::move(connector);

  BaseConnector& c = *tag->Connector;
  if (info.Code == kWebBrowserCode) c.HomePage = path;
  c.SetFormParent(tag->TabSheet.get());
  c.FileName = path;
  c.UserID = designer_.UserID();
  c.RootPath = AppPath(designer_.RootPath(), info);
  c.LocalAppDataRootPath = AppPath(designer_.LocalAppDataRootPath(), info);
  if (BaseConnector* shell = designer_.GetBaseConnector()) {
    c.ServerInfo().AppFolder = shell->ServerInfo().AppFolder;
    c.ServerInfo().UsersRootPath = shell->ServerInfo().UsersRootPath;
    c.DownloadFunc = shell->DownloadFunc;
    c.UploadFunc = shell->UploadFunc;
  }
  // A tab about to close for a file that did not open takes no number.
  c.OnFileAfterLoadEvent = [tag] {
    if (!tag->FileOpenFailed) tag->UpdateTabCaption();
  };
  c.OnFileAfterSaveEvent = [this, tag] {
    tag->UpdateTabCaptionAfterSave();
    CloseOtherTabsOfFile(tag);
  };
  c.FindFileInOtherTab = [this, tag](const String& file) {
    OfficeTagObject* other = TagOfFile(file, tag);
    if (!other) return FileInOtherTab::None;
    BaseFormDesigner* d = other->Connector->FormDesigner();
    return d->DocumentModified() && !d->ReadOnlyMode() ? FileInOtherTab::Modified
                                                       : FileInOtherTab::Unchanged;
  };
  c.ShowFileInOtherTab = [this, tag](const String& file) {
    if (OfficeTagObject* other = TagOfFile(file, tag); other && other->ChromeTab)
      ChromeTabs->SetActiveTabIndex(ChromeTabs->IndexOf(other->ChromeTab));
  };
  c.OpenNewDocumentInTab =
      [this](const String& ext,
             const BaseConnector::PrepareConnectorProc& prepare) -> BaseConnector* {
    const size_t before = tags_.size();
    NewFile(ext, prepare);
    return tags_.size() > before ? tags_.back()->Connector.get() : nullptr;
  };
  c.OpenFileInTab = [this](const String& file) {
    if (!FindAppForFile(file)) return false;
    OpenFile(file);
    return true;
  };
  c.OnDocumentTitleChanged = [tag](const String& title) {
    if (!title.empty() && tag->ChromeTab) tag->ChromeTab->SetCaption(title);
  };
  c.OnFileOpenFailed = [this, tag](const String& message) {
    if (!message.empty()) platform::ui::ShowMessage(message);
    // The tab would show an empty document the user did not ask for: it goes, once the
    // window's own work has returned.
    tag->FileOpenFailed = true;
    if (!tag->ShowingForm)
      platform::threading::PostToUiThread(tag, [this, tag] { CloseFailedTag(tag); });
  };
  c.ReadOnlyMode = false;
  if (prepare) prepare(c);
  try {
    tag->ShowingForm = true;
    c.ShowForm();
    tag->ShowingForm = false;
  } catch (const std::exception& e) {
    // A window that fails to come up takes its tab with it.
    const int index = ChromeTabs->IndexOf(&tab);
    FreeTag(tag);
    ChromeTabs->Delete(index);
    const core::Exception* qe = dynamic_cast<const core::Exception*>(&e);
    platform::ui::MessageDlg(qe ? qe->Message() : core::U16(e.what()),
                             platform::ui::MsgDlgType::Error, {platform::ui::MsgDlgBtn::OK});
    return;
  }
  if (tag->FileOpenFailed) {
    CloseFailedTag(tag);
    return;
  }
  if (path.empty()) tag->UpdateTabCaption();
  ChromeTabs->SetActiveTabIndex(-1);
  ChromeTabs->SetActiveTabIndex(ChromeTabs->IndexOf(&tab));
}

void OfficeFormDesignerHelper::LanchApp(int32_t code) {
  OfficeAppItem* app = FindAppByCode(code);
  if (!app) return;
  // The browser lives in tabs (links that ask for a new window open one beside it): it is
  // launched as a new tab, not as a window over the shell's.
  if (code == kWebBrowserCode && ChromeTabs) {
    NewFile(app->ApplicationInfo().Ext1);
    return;
  }
  std::unique_ptr<BaseConnector> connector = CreateConnector(code);
  if (!connector) return;
  const BaseApplicationInfo& info = app->ApplicationInfo();
  connector->UserID = designer_.UserID();
  connector->RootPath = AppPath(designer_.RootPath(), info);
  connector->LocalAppDataRootPath = AppPath(designer_.LocalAppDataRootPath(), info);
  connector->ShowFormModal();
  // A window that closed has freed itself; the connector frees only one still there.
  connector.reset();
}

OfficeTagObject* OfficeFormDesignerHelper::TagOf(int index) const {
  if (!ChromeTabs || index <= 0 || index >= ChromeTabs->Count()) return nullptr;
  return static_cast<OfficeTagObject*>(ChromeTabs->Tab(index).Data());
}

void OfficeFormDesignerHelper::CloseFailedTag(OfficeTagObject* tag) {
  const auto it =
      std::find_if(tags_.begin(), tags_.end(), [tag](const auto& t) { return t.get() == tag; });
  if (it == tags_.end() || !ChromeTabs) return;
  const int index = tag->ChromeTab ? ChromeTabs->IndexOf(tag->ChromeTab) : -1;
  FreeTag(tag);
  if (index > 0) ChromeTabs->Delete(index);
}

void OfficeFormDesignerHelper::CloseOtherTabsOfFile(OfficeTagObject* saved) {
  BaseFormDesigner* d = saved->Connector ? saved->Connector->FormDesigner() : nullptr;
  if (!d || d->FileName().empty() || !ChromeTabs) return;
  // The copy the user chose to replace goes: its tab would save the old content over the
  // new. One with changes of its own was refused before the save and stays.
  while (OfficeTagObject* other = TagOfFile(d->FileName(), saved)) {
    BaseFormDesigner* od = other->Connector->FormDesigner();
    if (od->DocumentModified() && !od->ReadOnlyMode()) return;
    const int index = other->ChromeTab ? ChromeTabs->IndexOf(other->ChromeTab) : -1;
    FreeTag(other);
    if (index > 0) ChromeTabs->Delete(index);
  }
}

void OfficeFormDesignerHelper::FreeTag(OfficeTagObject* tag) {
  platform::threading::RemoveUiThreadWork(tag);
  auto it =
      std::find_if(tags_.begin(), tags_.end(), [tag](const auto& t) { return t.get() == tag; });
  if (it == tags_.end()) return;
  std::unique_ptr<OfficeTagObject> owned = std::move(*it);
  tags_.erase(it);
  if (owned->ChromeTab) owned->ChromeTab->SetData(nullptr);
  owned.reset();
}

bool OfficeFormDesignerHelper::CloseAllTabs() {
  if (!ChromeTabs) return true;
  // Every document is asked first, from the last tab down, each shown while its question
  // is asked; one that refuses (Cancel, a failed save) keeps every tab open. Only then do
  // they all close, without a second question.
  for (int i = ChromeTabs->Count() - 1; i >= 1; --i) {
    OfficeTagObject* tag = TagOf(i);
    if (!tag) continue;
    BaseFormDesigner* d = tag->Connector ? tag->Connector->FormDesigner() : nullptr;
    if (d && d->DocumentModified() && !d->ReadOnlyMode()) ChromeTabs->SetActiveTabIndex(i);
    if (!tag->CheckDocumentClosing()) {
      ChromeTabs->SetActiveTabIndex(ChromeTabs->IndexOf(tag->ChromeTab));
      return false;
    }
  }
  for (int i = ChromeTabs->Count() - 1; i >= 1; --i) {
    FreeTag(TagOf(i));
    ChromeTabs->Delete(i);
  }
  return true;
}

void OfficeFormDesignerHelper::ActiveTabChanged(int index) {
  if (!PageControl) return;
  if (index == 0) {
    PageControl->SetActivePageIndex(0);
    if (OnHomeTabActivated) OnHomeTabActivated();
    return;
  }
  if (OfficeTagObject* tag = TagOf(index); tag && tag->TabSheet) {
    PageControl->SetActivePage(*tag->TabSheet);
    // The shown document takes the keys (its editor, grid or viewer).
    if (platform::ui::Form* form = tag->Connector ? tag->Connector->Form() : nullptr)
      form->FocusActiveControl();
  }
}

void OfficeFormDesignerHelper::CloseTabClick(int index, bool& close) {
  close = false;
  if (index <= 0) return;  // the Home tab never closes
  OfficeTagObject* tag = TagOf(index);
  if (tag && !tag->CheckDocumentClosing()) return;
  FreeTag(tag);
  close = true;
}

void OfficeFormDesignerHelper::StartTabDrag(int, bool& allow) {
  allow = ChromeTabs && ChromeTabs->ActiveTabIndex() != 0;
}

void OfficeFormDesignerHelper::EndTabDrag(int) {
  // The Home tab stays first.
  if (ChromeTabs && ChromeTabs->ActiveTabIndex() == 0 && ChromeTabs->Count() > 1)
    ChromeTabs->Move(0, 1);
}

// ---- OfficeFormDesigner ----

OfficeFormDesigner::OfficeFormDesigner(platform::ui::Form* form)
    : BaseFormDesigner(form), helper_(std::make_unique<OfficeFormDesignerHelper>(*this)) {}

OfficeFormDesigner::~OfficeFormDesigner() = default;

}  // namespace qv::shell
