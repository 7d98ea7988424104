// One application's settings file "settings.ini" and its file lists "recent.ini" and
// "pinned.ini": where they lie for the current roots and user, their server copies, and
// the texts of the save question.
#pragma once

#include <memory>
#include <vector>

#include "core/ini_file.h"
#include "shell/base_connector.h"

namespace qv::platform::ui {
class ComboBox;
class Gallery;
}  // namespace qv::platform::ui

namespace qv::shell {

// Owned by a designer (an application's subclass adds its keys to the same file), or
// made by CreateForAppInfo for one operation on another application's lists.
class BaseSettings {
 public:
  explicit BaseSettings(BaseFormDesigner* designer = nullptr);
  virtual ~BaseSettings();
  BaseSettings(const BaseSettings&) = delete;
  BaseSettings& operator=(const BaseSettings&) = delete;

  // Settings bound to another application's record: the paths are those of `info` for
  // the user of `designer`. No connector, so no server copies and no callbacks.
  static std::unique_ptr<BaseSettings> CreateForAppInfo(const BaseFormDesigner& designer,
                                                        BaseApplicationInfo& info);

  BaseFormDesigner* GetBaseFormDesigner() const { return designer_; }
  void SetBaseFormDesigner(BaseFormDesigner* designer) { designer_ = designer; }

  String LanguageFile;
  String LanguageCode = u"eng";
  // "%s" stands for the document's name.
  String SaveDocumentQueryText = u"Do you want to save changes to \"%s\"?";
  String ButtonOKCaption = u"OK";
  String ButtonYesCaption = u"Yes";
  String ButtonNoCaption = u"No";
  String ButtonCancelCaption = u"Cancel";
  BaseDownloadUploadHandlerFunc DownloadFunc;
  BaseDownloadUploadHandlerFunc UploadFunc;

  const String& SettingsFilePath() const { return settingsFile_; }
  const String& RecentFilesPath() const { return recentFile_; }
  const String& PinnedFilesPath() const { return pinnedFile_; }
  const String& ServerUsersRoot() const { return serverUsersRoot_; }
  void SetServerUsersRoot(StringView root) { serverUsersRoot_ = String(root); }
  const String& ServerSettingsFilePath() const { return serverSettingsFile_; }
  const String& ServerRecentFilesPath() const { return serverRecentFile_; }
  const String& ServerPinnedFilesPath() const { return serverPinnedFile_; }

  // Recomputes every path from the designer's roots, user id and records.
  void FillFilePaths();

  // Reads the settings (after fetching the server copies). Subclasses read their own
  // keys after calling this.
  virtual void Load();
  // Writes the settings file, creating its folder (then sends the server copies). A write
  // that fails keeps the previous file, is shown to the user and answers false.
  bool Save();

  void AppendToRecentFiles(const String& path);
  void AppendToPinnedFiles(const String& path);
  void DeleteFromRecentFiles(const String& path);
  void DeleteFromPinnedFiles(const String& path);
  void LoadRecentFilesToGallery(platform::ui::Gallery& gallery);
  void LoadPinnedFilesToGallery(platform::ui::Gallery& gallery);
  void LoadLanguageToComboBox(platform::ui::ComboBox& combo) const;

  // Every run of doubled '/' reduced (twice, so up to four become one).
  static String NormalisePath(StringView path);
  // A user id from an outside host is used in paths only when it holds no path
  // separator, no ".." and no control character.
  static bool IsSafeUserId(StringView userId);

 protected:
  // The settings file for reading; empty values when there is no path.
  core::IniFile OpenSettingsForRead() const;
  // Subclasses put their own keys into the file Save writes, beside the language.
  virtual void WriteKeys(core::IniFile& /*ini*/) const {}

 private:
  // Normalises the settings-file path; null when there is no path.
  std::unique_ptr<core::IniFile> OpenSettingsForWrite();

  bool HasServer() const;
  void Download(const String& server, const String& local);
  void Upload(const String& local, const String& server);
  void AppendFileToList(const String& listFile, const String& path);
  void DeleteFileFromList(const String& listFile, const String& server, const String& path);
  void LoadFilesToGallery(platform::ui::Gallery& gallery, const String& serverList, bool pinned,
                          const String& localList);

  BaseFormDesigner* designer_ = nullptr;
  std::unique_ptr<BaseFormDesigner> ownedDesigner_;
  BaseApplicationInfo* appInfoOverride_ = nullptr;
  String settingsFile_, recentFile_, pinnedFile_;
  String serverUsersRoot_;
  String serverSettingsFile_, serverRecentFile_, serverPinnedFile_;
};

}  // namespace qv::shell
