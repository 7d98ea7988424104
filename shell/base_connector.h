// The application framework: application and server records, the window's side of the
// designer, the designer with its file bookkeeping, and the connector that creates an
// application's window and configures it from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"

namespace qv::platform::ui {
class Form;
class Container;
}  // namespace qv::platform::ui

namespace qv::shell {

using core::String;
using core::StringView;

class BaseSettings;
class LanguageLoader;
class BaseConnector;

// Callables bound to an object; an empty one is never called.
using BaseHandlerProc = std::function<void()>;
using BaseHandlerFuncBoolean = std::function<bool()>;
// Copies one file from `source` to `destination`; supplied by an outside host.
using BaseDownloadUploadHandlerFunc =
    std::function<bool(const String& source, const String& destination, bool noException)>;

// One application's fixed facts. Each application derives a record whose constructor
// fills them.
class BaseApplicationInfo {
 public:
  virtual ~BaseApplicationInfo() = default;

  int32_t Code = 0;             // 1 to 10; also the tab icon index
  String Folder;                // with a leading '/', e.g. "/qvdocs"
  String RootPath;              // program-side root; its "/data" holds "/lang.xml"
  String LocalAppDataRootPath;  // per-user data root
  String Name;                  // display name, e.g. "Docs"
  String Ext1, Ext2, Ext3;      // lower-case extensions with the dot; empty when unused
  String FileDialogFilter;      // "caption (*.x)|*.x|..." filter of open and save dialogs
};

// Whether another tab of a host of tabs holds a file, and with changes not saved.
enum class FileInOtherTab { None, Unchanged, Modified };

// The application's folders on a server of an outside host.
struct BaseServerInfo {
  String AppFolder;
  String UsersRootPath;
};

// The window's side of the designer: the window and its four callbacks. Owns nothing.
class BaseSourceFormData {
 public:
  explicit BaseSourceFormData(platform::ui::Form* form) : form_(form) {}

  platform::ui::Form* Form() const { return form_; }

  String FormRibbonColorSchemeName = u"OfficeWhite";
  bool FormRibbonShowTabGroups = true;
  String FormDefaultCaption;

  BaseHandlerProc FormProcedureInit;
  BaseHandlerProc FormProcedureLoadLanguage;
  BaseHandlerFuncBoolean FormProcedureSave;
  BaseHandlerProc FormProcedureSetModifyToFalse;

 private:
  platform::ui::Form* form_;
};

// Per-window state and file bookkeeping. Owns its application record, form data,
// settings and language loader; refers to its connector without owning it.
class BaseFormDesigner {
 public:
  explicit BaseFormDesigner(platform::ui::Form* form);
  virtual ~BaseFormDesigner();
  BaseFormDesigner(const BaseFormDesigner&) = delete;
  BaseFormDesigner& operator=(const BaseFormDesigner&) = delete;

  BaseApplicationInfo& ApplicationInfo() const { return *applicationInfo_; }
  BaseSourceFormData& FormData() const { return *formData_; }
  BaseSettings& Settings() const { return *settings_; }
  LanguageLoader& GetLanguageLoader() const { return *languageLoader_; }

  BaseConnector* GetBaseConnector() const { return baseConnector_; }
  void SetBaseConnector(BaseConnector* connector) { baseConnector_ = connector; }

  const String& UserID() const { return userId_; }
  void SetUserID(StringView userId);
  const String& UserDetails() const { return userDetails_; }
  void SetUserDetails(StringView details) { userDetails_ = String(details); }
  const String& RootPath() const { return rootPath_; }
  void SetRootPath(StringView path);
  const String& LocalAppDataRootPath() const { return localAppDataRootPath_; }
  void SetLocalAppDataRootPath(StringView path);

  const String& FileName() const { return fileName_; }
  void SetFileName(StringView fileName) { fileName_ = String(fileName); }
  const String& HomePage() const { return homePage_; }
  void SetHomePage(StringView homePage) { homePage_ = String(homePage); }
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  // The flag with the document's own changes taken in first (see SyncModified).
  bool DocumentModified() {
    SyncModified();
    return modified_;
  }
  bool ReadOnlyMode() const { return readOnlyMode_; }
  void SetReadOnlyMode(bool readOnly) { readOnlyMode_ = readOnly; }
  // The connector's FileName; empty without a connector.
  String ExternalFileName() const;
  // The name a new document goes by until it is saved (its tab's caption, "Docs 1").
  const String& DocumentTitle() const { return documentTitle_; }
  void SetDocumentTitle(StringView title) { documentTitle_ = String(title); }
  // What the user calls the document: its file's name without the folder, else its title,
  // else the application's name.
  String DocumentName() const;
  // The name a save dialog proposes: the document's name without its extension.
  String ProposedFileName() const;

  // Copies of the connector's five events, taken when the connector configures this.
  BaseHandlerProc OnFileAfterLoadEvent;
  BaseHandlerProc OnFileFileAfterClose;
  BaseHandlerProc OnFileAfterSaveEvent;
  BaseHandlerProc OnFileUploadToServerEvent;
  BaseHandlerProc OnFormAfterCloseEvent;

  void UpdatePaths();
  bool IsExternalFileNameStatic() const;
  bool ConnectedToServer() const { return static_cast<bool>(OnFileUploadToServerEvent); }
  void AppendToRecentFiles(const String& path);
  void LoadSettings();
  void SaveSettings();
  void LoadLanguage();
  void UpdateFormTitle();
  void UpdateCurrentFileName(const String& path);

  void DoFileAfterLoad(const String& path);
  // The file the window was made for did not open: the connector's host takes `message`
  // (and the window's tab) when it asked to; otherwise it is shown here. Empty when the user
  // cancelled the opening (nothing to say).
  void DoFileOpenFailed(const String& message);
  void DoFileAfterSave(const String& path);
  void DoFileAfterClose();
  void DoFileUploadToServer();
  void DoFormAfterClose();
  void DoFormEmbedding(platform::ui::Container* parent);
  // True when the window may close: read-only or unchanged, or the user answered the
  // save question with No, or Yes and the save succeeded.
  bool CheckDocumentClosing();
  // Before the window opens `path` in place of its document: when another tab of its host
  // holds the file, that tab comes forward and true is returned (nothing opens here).
  bool ShowFileOpenElsewhere(const String& path);
  // Before the window writes its document to `path`: false, after saying why, while another
  // tab of its host holds the file with changes not saved (that tab closes once this save
  // has succeeded when it holds none); false too when the file changed on disk since this
  // window read or wrote it and the user does not want to save over it.
  bool MayWriteFile(const String& path);

 protected:
  // Sets the flag when the document itself reports changes the window has not told the
  // designer of; the close question and the tab host ask after it. Nothing by default.
  virtual void SyncModified() {}
  // An application designer puts its own record and settings classes in place.
  void SetApplicationInfo(std::unique_ptr<BaseApplicationInfo> info);
  // Keeps the data of a window made without a connector in the user's roaming folder,
  // below "Terrow Soft" and `appFolder` ("/qvdocs"); a connector's roots replace it.
  void UseStandaloneDataRoot(StringView appFolder);
  void SetSettings(std::unique_ptr<BaseSettings> settings);

 private:
  friend class BaseSettings;
  static String NormaliseRoot(StringView path);

  std::unique_ptr<BaseApplicationInfo> applicationInfo_;
  std::unique_ptr<BaseSourceFormData> formData_;
  std::unique_ptr<BaseSettings> settings_;
  std::unique_ptr<LanguageLoader> languageLoader_;
  BaseConnector* baseConnector_ = nullptr;
  String userId_;
  String userDetails_;
  String rootPath_;
  String localAppDataRootPath_;
  String fileName_;
  String homePage_;
  String documentTitle_;
  // The file as this window last read or wrote it: its modification time and size.
  struct FileStamp {
    String path;
    int64_t time = 0;
    uintmax_t size = 0;
  };
  FileStamp fileStamp_;
  void RecordFileStamp(const String& path);
  bool modified_ = false;
  bool readOnlyMode_ = false;
};

// Creates an application's window, embeds it or shows it on its own, and pushes the
// caller's configuration into its designer. Owns the window (until the window frees
// itself on closing) and the server record.
class BaseConnector {
 public:
  explicit BaseConnector(std::unique_ptr<platform::ui::Form> form);
  virtual ~BaseConnector();
  BaseConnector(const BaseConnector&) = delete;
  BaseConnector& operator=(const BaseConnector&) = delete;

  // Null once the window has closed and freed itself.
  platform::ui::Form* Form() const { return form_.get(); }
  BaseFormDesigner* FormDesigner() const { return formDesigner_; }

  platform::ui::Container* FormParent() const { return formParent_; }
  void SetFormParent(platform::ui::Container* parent) { formParent_ = parent; }

  // Set by the caller between construction and ShowForm; nothing reaches the designer
  // before ShowForm or ShowFormModal.
  bool FormRibbonShowTabGroups = true;
  bool FileNameIsStatic = false;
  String FileName;
  String HomePage;
  String UserID;
  String UserDetail;
  String RootPath;
  BaseServerInfo& ServerInfo() const { return *serverInfo_; }
  String LocalAppDataRootPath;
  bool ReadOnlyMode = false;
  String LanguageCode;

  BaseHandlerProc OnFileAfterLoadEvent;
  BaseHandlerProc OnFileFileAfterClose;
  BaseHandlerProc OnFileAfterSaveEvent;
  BaseHandlerProc OnFileUploadToServerEvent;
  BaseHandlerProc OnFormAfterCloseEvent;
  BaseDownloadUploadHandlerFunc DownloadFunc;
  BaseDownloadUploadHandlerFunc UploadFunc;
  // Set by a host of tabs: opens a new document of the application of `ext` (".docx") in a
  // tab of its own and answers its connector; null when none opened. `prepare`, when set,
  // configures the new connector before its window shows. Unset without tabs.
  using PrepareConnectorProc = std::function<void(BaseConnector& opened)>;
  std::function<BaseConnector*(const String& ext, const PrepareConnectorProc& prepare)>
      OpenNewDocumentInTab;
  // Set by a host of tabs: the window's document took a title of its own (a web page's),
  // which its tab shows. Unset without tabs.
  std::function<void(const String& title)> OnDocumentTitleChanged;
  // Set by a host of tabs: opens a file in a tab of its own (a PDF a window wrote, say);
  // false when no application of the host opens files of its type. Unset without tabs.
  std::function<bool(const String& path)> OpenFileInTab;
  // Set by a host of tabs: the file the window was made for did not open; `message` says
  // so. The host tells the user and closes the window's tab, which shows nothing asked for.
  // Unset without tabs: the window says it and goes on with a new document.
  std::function<void(const String& message)> OnFileOpenFailed;
  // Set by a host of tabs: whether another of its tabs holds the file, and with changes not
  // saved; and bringing that tab forward. Unset without tabs.
  std::function<FileInOtherTab(const String& path)> FindFileInOtherTab;
  std::function<void(const String& path)> ShowFileInOtherTab;

  // Shows the window without modality; returns 0.
  int ShowForm();
  // Shows the window modally when it has no parent and returns its modal result; an
  // embedded window is shown non-modally and 0 is returned.
  int ShowFormModal();

 protected:
  // The concrete connector hands over the designer its window made for itself.
  void SetFormDesigner(BaseFormDesigner* designer);

 private:
  int ShowFormInternal(bool modal);
  void ApplyToDesigner();
  void ReleaseClosedForm();

  std::unique_ptr<platform::ui::Form> form_;
  std::unique_ptr<BaseServerInfo> serverInfo_;
  BaseFormDesigner* formDesigner_ = nullptr;
  platform::ui::Container* formParent_ = nullptr;
};

}  // namespace qv::shell
