// The application framework: designer bookkeeping and the connector's configuration.
#include "shell/base_connector.h"

#include <filesystem>
#include <system_error>

#include "core/file_utils.h"
#include "platform/memory/allocator.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"
#include "platform/ui/widget.h"
#include "shell/base_settings.h"
#include "shell/host_dropped_content.h"
#include "shell/language_loader.h"

namespace qv::shell {

using platform::ui::Container;
using platform::ui::Form;

// ---- BaseFormDesigner ----

BaseFormDesigner::BaseFormDesigner(Form* form)
    : applicationInfo_(std::make_unique<BaseApplicationInfo>()),
      formData_(std::make_unique<BaseSourceFormData>(form)),
      languageLoader_(std::make_unique<LanguageLoader>()),
      rootPath_(platform::ui::ProgramFolder()) {
  // A document's window shows the faults of its own work, in its language.
  if (form) {
    // The notice looks up the language code when a fault is shown, so a language set later is
    // used. It captures this designer and is therefore removed in the destructor.
    form->SetShowsFaults(true);
    form->FaultNotice = [this](const String& message) {
      return core::Format(HostLanguageText(u"TXT_FAULT_NOTICE", settings_->LanguageCode),
                          {message});
    };
  }
  // The settings read the designer's paths, so they come after every member.
  settings_ = std::make_unique<BaseSettings>(this);
}

// The window can outlive the designer, and its notice would then call into a destroyed object.
BaseFormDesigner::~BaseFormDesigner() {
  if (Form* form = formData_->Form()) form->FaultNotice = nullptr;
}

// The info must not be null, as DocumentName and the path setters use it unchecked. Its two root
// paths are written by SetRootPath and SetLocalAppDataRootPath, so a new info keeps its own values
// until they run.
void BaseFormDesigner::SetApplicationInfo(std::unique_ptr<BaseApplicationInfo> info) {
  applicationInfo_ = std::move(info);
}

void BaseFormDesigner::UseStandaloneDataRoot(StringView appFolder) {
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          String(appFolder));
}

// Takes ownership and destroys the settings held before, so references from Settings() end here.
// The link to the designer is set first because the paths are filled from it.
void BaseFormDesigner::SetSettings(std::unique_ptr<BaseSettings> settings) {
  settings_ = std::move(settings);
  settings_->SetBaseFormDesigner(this);
  settings_->FillFilePaths();
}

// An empty path stands for the current folder, and the result ends with a path delimiter, so
// callers can append a name directly.
String BaseFormDesigner::NormaliseRoot(StringView path) {
  String s = path.empty() ? core::CurrentDirectory() + u"/" : String(path);
  return core::IncludeTrailingPathDelimiter(s);
}

// The root is kept here and in the application info; both are set before the settings derive their
// file paths.
void BaseFormDesigner::SetRootPath(StringView path) {
  rootPath_ = NormaliseRoot(path);
  applicationInfo_->RootPath = rootPath_;
  UpdatePaths();
}

void BaseFormDesigner::SetLocalAppDataRootPath(StringView path) {
  localAppDataRootPath_ = NormaliseRoot(path);
  applicationInfo_->LocalAppDataRootPath = localAppDataRootPath_;
  UpdatePaths();
}

void BaseFormDesigner::SetUserID(StringView userId) {
  userId_ = String(userId);
  UpdatePaths();
}

// Normalising again does no harm to a finished path, and it gives a root that was never set the
// current folder.
void BaseFormDesigner::UpdatePaths() {
  rootPath_ = NormaliseRoot(rootPath_);
  localAppDataRootPath_ = NormaliseRoot(localAppDataRootPath_);
  settings_->FillFilePaths();
}

String BaseFormDesigner::ExternalFileName() const {
  return baseConnector_ ? baseConnector_->FileName : String();
}

// True when the connector fixes the file name; the document then keeps that name whatever path is
// loaded or saved.
bool BaseFormDesigner::IsExternalFileNameStatic() const {
  return baseConnector_ && baseConnector_->FileNameIsStatic;
}

void BaseFormDesigner::AppendToRecentFiles(const String& path) {
  settings_->AppendToRecentFiles(path);
}

void BaseFormDesigner::LoadSettings() {
  settings_->Load();
}
void BaseFormDesigner::SaveSettings() {
  settings_->Save();
}

// Open comes last, since the loader must have the file and the language code by then.
void BaseFormDesigner::LoadLanguage() {
  languageLoader_->FileXML = settings_->LanguageFile;
  languageLoader_->LanguageCode = settings_->LanguageCode;
  languageLoader_->Open();
}

// The file's name comes first, then the title, then the application's name, so a new document has
// something to show too.
String BaseFormDesigner::DocumentName() const {
  if (!fileName_.empty()) return core::ExtractFileName(fileName_);
  if (!documentTitle_.empty()) return documentTitle_;
  return applicationInfo_->Name;
}

String BaseFormDesigner::ProposedFileName() const {
  const String name = DocumentName();
  if (fileName_.empty()) return name;
  // Only the last extension goes: "sales.v2.txt" gives "sales.v2". A name such as ".profile",
  // whose one dot comes first, stays whole, and so does a title, because it did not come from a
  // file.
  const size_t dot = name.rfind(u'.');
  return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

void BaseFormDesigner::UpdateFormTitle() {
  Form* form = formData_->Form();
  if (!form) return;
  // Starts from the default caption each time, or the file names of successive documents would
  // pile up behind each other.
  form->SetCaption(formData_->FormDefaultCaption);
  if (!fileName_.empty())
    form->SetCaption(form->Caption() + u" (" + core::ExtractFileName(fileName_) + u")");
}

// Shared by load, save and close. A close passes an empty path, which brings back the plain
// caption unless the connector fixes the name.
void BaseFormDesigner::UpdateCurrentFileName(const String& path) {
  const String name = IsExternalFileNameStatic() ? baseConnector_->FileName : path;
  fileName_ = name;
  AppendToRecentFiles(name);
  UpdateFormTitle();
}

void BaseFormDesigner::RecordFileStamp(const String& path) {
  // Cleared first, so that a failed query leaves an empty path, which MayWriteFile reads as
  // "nothing to compare with". The error_code overloads report failures without throwing.
  fileStamp_ = {};
  if (path.empty()) return;
  std::error_code error;
  const std::filesystem::path file(core::U8(path));
  const auto time = std::filesystem::last_write_time(file, error);
  if (error) return;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return;
  fileStamp_ = {path, static_cast<int64_t>(time.time_since_epoch().count()), size};
}

// Returns true when another tab has the file and was brought to the front, so the caller need not
// open it. Both callbacks are required, as finding the tab without showing it would leave the user
// with nothing.
bool BaseFormDesigner::ShowFileOpenElsewhere(const String& path) {
  if (!baseConnector_ || !baseConnector_->FindFileInOtherTab ||
      !baseConnector_->ShowFileInOtherTab || path.empty())
    return false;
  if (baseConnector_->FindFileInOtherTab(path) == FileInOtherTab::None) return false;
  baseConnector_->ShowFileInOtherTab(path);
  return true;
}

bool BaseFormDesigner::MayWriteFile(const String& path) {
  using platform::ui::MsgDlgBtn;
  const String name = core::ExtractFileName(path);
  // Two tabs of one file would each save over the other: a tab with changes of its own keeps
  // the file until they are saved or dropped there.
  if (baseConnector_ && baseConnector_->FindFileInOtherTab &&
      baseConnector_->FindFileInOtherTab(path) == FileInOtherTab::Modified) {
    platform::ui::MessageDlg(
        core::Format(HostLanguageText(u"TXT_FILE_IN_OTHER_TAB", settings_->LanguageCode), {name}),
        platform::ui::MsgDlgType::Warning, {MsgDlgBtn::OK});
    return false;
  }
  // Another program (or another window) wrote the file since this one read it.
  if (fileStamp_.path.empty() || !HostSameFile(path, fileStamp_.path)) return true;
  // RecordFileStamp writes its result into fileStamp_, so the old stamp is set aside and put back.
  // After a "No" the change on disk is still noticed at the next attempt.
  const FileStamp read = fileStamp_;
  RecordFileStamp(path);
  const FileStamp now = fileStamp_;
  fileStamp_ = read;
  // An empty path here means the file can no longer be queried, for instance because it was
  // deleted; there is then no newer content to overwrite.
  if (now.path.empty() || (now.time == read.time && now.size == read.size)) return true;
  const String captions[] = {HostLanguageText(u"TXT_YES", settings_->LanguageCode),
                             HostLanguageText(u"TXT_NO", settings_->LanguageCode)};
  return platform::ui::MessageDlg(
             core::Format(HostLanguageText(u"TXT_FILE_CHANGED_ON_DISK", settings_->LanguageCode),
                          {name}),
             platform::ui::MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No},
             captions) == platform::ui::ButtonModalResult(MsgDlgBtn::Yes);
}

void BaseFormDesigner::DoFileAfterLoad(const String& path) {
  // The stamp belongs to the path that was read, which may differ from the fixed name the
  // connector gives.
  RecordFileStamp(path);
  if (formData_->FormProcedureSetModifyToFalse) formData_->FormProcedureSetModifyToFalse();
  modified_ = IsExternalFileNameStatic();  // a caller-owned file counts as changed at once
  // The name and caption are updated before the event, so that a listener finds the new state.
  UpdateCurrentFileName(path);
  if (baseConnector_ && baseConnector_->OnFileAfterLoadEvent)
    baseConnector_->OnFileAfterLoadEvent();
}

// A handler of the connector replaces the message box and gets empty messages too; without one an
// empty message shows nothing.
void BaseFormDesigner::DoFileOpenFailed(const String& message) {
  if (baseConnector_ && baseConnector_->OnFileOpenFailed) {
    baseConnector_->OnFileOpenFailed(message);
    return;
  }
  if (!message.empty()) platform::ui::ShowMessage(message);
}

void BaseFormDesigner::DoFileAfterSave(const String& path) {
  // Taken again after each save, or the designer's own writing would look like a change by another
  // program.
  RecordFileStamp(path);
  if (formData_->FormProcedureSetModifyToFalse) formData_->FormProcedureSetModifyToFalse();
  modified_ = false;
  UpdateCurrentFileName(path);
  if (baseConnector_ && baseConnector_->OnFileAfterSaveEvent)
    baseConnector_->OnFileAfterSaveEvent();
}

void BaseFormDesigner::DoFileAfterClose() {
  fileStamp_ = {};
  modified_ = false;
  UpdateCurrentFileName(String());
  if (baseConnector_ && baseConnector_->OnFileFileAfterClose)
    baseConnector_->OnFileFileAfterClose();
}

void BaseFormDesigner::DoFileUploadToServer() {
  if (ConnectedToServer()) {
    if (baseConnector_ && baseConnector_->OnFileUploadToServerEvent)
      baseConnector_->OnFileUploadToServerEvent();
    return;
  }
  // Without a server the command has only saved: said so, nobody takes the file for uploaded.
  platform::ui::MessageDlg(
      core::Format(HostLanguageText(u"TXT_UPLOAD_NO_SERVER", settings_->LanguageCode),
                   {core::ExtractFileName(FileName())}),
      platform::ui::MsgDlgType::Information, {platform::ui::MsgDlgBtn::OK});
}

void BaseFormDesigner::DoFormAfterClose() {
  if (baseConnector_ && baseConnector_->OnFormAfterCloseEvent)
    baseConnector_->OnFormAfterCloseEvent();
}

void BaseFormDesigner::DoFormEmbedding(Container* parent) {
  if (Form* form = formData_->Form()) form->EmbedIn(parent);
}

// Returns true when the document may close. The flag is synchronised first because the next line
// decides by it, and a read-only document closes without a question.
bool BaseFormDesigner::CheckDocumentClosing() {
  SyncModified();
  if (readOnlyMode_ || !modified_) return true;
  using platform::ui::MsgDlgBtn;
  const String captions[] = {settings_->ButtonYesCaption, settings_->ButtonNoCaption,
                             settings_->ButtonCancelCaption};
  String question = settings_->SaveDocumentQueryText;
  // Puts the document's name in place of the first %s; a text without one is shown as it stands.
  if (const size_t at = question.find(u"%s"); at != String::npos)
    question.replace(at, 2, DocumentName());
  const int answer =
      languageLoader_->MessageDlgLang(question, platform::ui::MsgDlgType::Warning, captions,
                                      {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel});
  // "Yes" closes only if the save succeeds, so a failed or cancelled save keeps the document open,
  // as does a missing save procedure. Of the other answers only "No" lets it close.
  if (answer == platform::ui::ModalResult::Yes)
    return formData_->FormProcedureSave ? formData_->FormProcedureSave() : false;
  return answer == platform::ui::ModalResult::No;
}

// ---- BaseConnector ----

BaseConnector::BaseConnector(std::unique_ptr<platform::ui::Form> form)
    : form_(std::move(form)), serverInfo_(std::make_unique<BaseServerInfo>()) {
  // The window asks to be freed through this callback, which is how the connector learns that it
  // must give up its pointer.
  if (form_) form_->OnFreeRequested = [this] { ReleaseClosedForm(); };
}

BaseConnector::~BaseConnector() {
  // The designer may have been given to another connector since; its link is cleared only if it
  // still points here. This comes before the window is destroyed, so that closing work finds no
  // half-destroyed connector.
  if (formDesigner_ && formDesigner_->GetBaseConnector() == this)
    formDesigner_->SetBaseConnector(nullptr);
  form_.reset();
}

void BaseConnector::SetFormDesigner(BaseFormDesigner* designer) {
  formDesigner_ = designer;
  if (designer) designer->SetBaseConnector(this);
}

void BaseConnector::ReleaseClosedForm() {
  // The window closed and frees itself: from now on the connector has no window. The
  // destruction waits until the close event that asked for it has finished.
  std::shared_ptr<platform::ui::Form> closing(form_.release());
  // Forgotten together with the window, so the destructor and later calls do not reach for the
  // designer.
  formDesigner_ = nullptr;
  // The window dies with the batch of UI work this item runs in, so later items of that
  // batch still find it. Then the memory it and its document held goes back to the system
  // (the allocator would otherwise keep it for a document that may never come): the item
  // posts that to the next batch.
  if (platform::ui::Application::Instance())
    platform::ui::PostToUiThread(
        [closing] { platform::ui::PostToUiThread([] { platform::memory::ReleaseFreeMemory(); }); });
}

int BaseConnector::ShowForm() {
  return ShowFormInternal(false);
}
int BaseConnector::ShowFormModal() {
  return ShowFormInternal(true);
}

// Returns the dialog's result for a modal window, and 0 in all other cases, also when there is no
// window.
int BaseConnector::ShowFormInternal(bool modal) {
  if (!form_) return 0;
  // What the window starts while it is configured and opens its file is its own work.
  const platform::threading::FaultScope faults(form_->FaultOwner());
  if (formParent_) {
    form_->EmbedIn(formParent_);
    form_->SetState(platform::ui::WindowState::Maximized);
  }
  ApplyToDesigner();
  if (!form_) return 0;  // the window closed itself during Init
  // An embedded window is shown as part of its parent, even when a modal one was asked for.
  if (modal && !formParent_) return form_->ShowModal();
  form_->ShowWindow();
  return 0;
}

// Hands the connector's values to the designer each time the window is shown. The order matters:
// paths and user before loading the settings, language after it, the form's own start last.
void BaseConnector::ApplyToDesigner() {
  BaseFormDesigner* d = formDesigner_;
  if (!d) return;
  d->SetRootPath(RootPath);
  d->SetLocalAppDataRootPath(LocalAppDataRootPath);
  d->FormData().FormRibbonColorSchemeName = u"OfficeWhite";
  d->SetUserID(UserID);
  d->SetUserDetails(UserDetail);
  BaseSettings& settings = d->Settings();
  settings.SetBaseFormDesigner(d);
  settings.LanguageCode = LanguageCode;
  settings.SetServerUsersRoot(serverInfo_->UsersRootPath);
  // Run again because the language code and the server's users folder were set directly on the
  // settings, after the last filling of the paths.
  d->UpdatePaths();
  settings.DownloadFunc = DownloadFunc;
  settings.UploadFunc = UploadFunc;
  d->SetReadOnlyMode(ReadOnlyMode);
  // A blank name leaves the designer's current file name in place.
  if (!core::Trim(FileName).empty()) d->SetFileName(FileName);
  if (!core::Trim(HomePage).empty()) d->SetHomePage(HomePage);
  d->LoadSettings();
  // Loading may have replaced the language code, so a caller that gives a root or a user gets its
  // own set again, "eng" if it named none. Without either, the loaded language stays.
  if (!RootPath.empty() || !UserID.empty()) {
    if (LanguageCode.empty()) LanguageCode = u"eng";
    settings.LanguageCode = LanguageCode;
    if (d->FormData().FormProcedureLoadLanguage) d->FormData().FormProcedureLoadLanguage();
  }
  // The events are copied as they are now; one assigned to the connector later does not reach
  // these members until the window is shown again.
  d->OnFileAfterLoadEvent = OnFileAfterLoadEvent;
  d->OnFileFileAfterClose = OnFileFileAfterClose;
  d->OnFileAfterSaveEvent = OnFileAfterSaveEvent;
  d->OnFileUploadToServerEvent = OnFileUploadToServerEvent;
  d->OnFormAfterCloseEvent = OnFormAfterCloseEvent;
  d->FormData().FormRibbonShowTabGroups = FormRibbonShowTabGroups;
  // Comes last because the window can close itself in here, which makes the connector drop the
  // window and the designer. Nothing after it may use d, and ShowFormInternal checks the window
  // again.
  if (d->FormData().FormProcedureInit) d->FormData().FormProcedureInit();
}

}  // namespace qv::shell
