// Settings file, recent and pinned lists, and their server copies.
#include "shell/base_settings.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/gallery.h"
#include "platform/ui/services/settings_file.h"

namespace qv::shell {

namespace {
// Derives the paths of an application's settings, recent and pinned files from its designer's
// roots and user id, then reads and writes those files. FillFilePaths must have run with a
// non-empty program root before the other operations have paths to work on; an empty path turns
// them into no-ops. When a transfer callback and a server path are both present, a read is
// preceded by a download and a write is followed by an upload, so the local file is the working
// copy. The lists are plain text with one path per line, newest first, and each change loads and
// rewrites the whole list.
constexpr char16_t kSection[] = u"app";
constexpr int kMaxListLines = 50;

// False means there is no path or the load raised an IOException; `lines` is then left as the
// caller passed it. Other exception types pass through.
bool ReadList(const String& file, std::vector<String>& lines) {
  if (file.empty()) return false;
  try {
    lines = core::LoadLinesUtf8(file);
    return true;
  } catch (const core::IOException&) {
    return false;
  }
}

// The lists are a convenience: a list that cannot be written is left as it was.
void WriteList(const String& file, const std::vector<String>& lines) {
  try {
    core::SaveLinesUtf8(file, lines);
  } catch (const core::IOException&) {
  }
}

// Ignoring case makes "/a/X.docx" and "/a/x.docx" one entry, so reopening a file under another
// spelling does not list it twice.
int IndexOfIgnoreCase(const std::vector<String>& lines, const String& path) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (platform::text::EqualsIgnoreCase(lines[i], path)) return static_cast<int>(i);
  return -1;
}
}  // namespace

// Paths are computed here, so a designer that already has a root must also have its application
// record in place. With a null designer nothing is filled.
BaseSettings::BaseSettings(BaseFormDesigner* designer) : designer_(designer) {
  FillFilePaths();
}

BaseSettings::~BaseSettings() = default;

// Builds a private designer with no window, carrying the given user and the roots of `info`,
// because FillFilePaths reads its input from a designer. The result owns that designer.
std::unique_ptr<BaseSettings> BaseSettings::CreateForAppInfo(const BaseFormDesigner& designer,
                                                             BaseApplicationInfo& info) {
  auto settings = std::make_unique<BaseSettings>();
  settings->ownedDesigner_ = std::make_unique<BaseFormDesigner>(nullptr);
  BaseFormDesigner& own = *settings->ownedDesigner_;
  own.userId_ = designer.UserID();
  own.rootPath_ = info.RootPath;
  own.localAppDataRootPath_ = info.LocalAppDataRootPath;
  settings->designer_ = &own;
  // The override is needed only while the paths are computed. Clearing it afterwards keeps no
  // pointer to `info`, which may then be destroyed before the settings.
  settings->appInfoOverride_ = &info;
  settings->FillFilePaths();
  settings->appInfoOverride_ = nullptr;
  return settings;
}

// Path pieces here often bring their own leading '/' and are joined with another, so doubled
// separators are expected and are collapsed afterwards.
String BaseSettings::NormalisePath(StringView path) {
  return core::ReplaceAll(core::ReplaceAll(path, u"//", u"/"), u"//", u"/");
}

// An empty id is accepted and selects the shared data folder. ".." is refused anywhere, so "a..b"
// fails as well.
bool BaseSettings::IsSafeUserId(StringView userId) {
  if (userId.find(u"..") != StringView::npos) return false;
  for (char16_t c : userId)
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Also writes the trimmed, normalised roots back into the designer. Without a program root it
// stops there, and paths from an earlier call stay as they were.
void BaseSettings::FillFilePaths() {
  BaseFormDesigner* d = designer_;
  if (!d) return;
  d->rootPath_ = core::Trim(NormalisePath(d->rootPath_));
  d->localAppDataRootPath_ = core::Trim(NormalisePath(d->localAppDataRootPath_));
  if (d->rootPath_.empty()) return;
  const BaseApplicationInfo& info = appInfoOverride_ ? *appInfoOverride_ : d->ApplicationInfo();

  LanguageFile = d->rootPath_ + u"/data" + u"/" + u"/lang.xml";
  const String userId = core::Trim(d->userId_);
  // Emptied before rebuilding, so a refused user id or a missing data root cannot leave the
  // previous user's paths in use.
  settingsFile_.clear(), recentFile_.clear(), pinnedFile_.clear();
  serverSettingsFile_.clear(), serverRecentFile_.clear(), serverPinnedFile_.clear();
  // A user id that could leave its folder gets no paths at all: nothing is read or
  // written for it, and it never falls back to the shared folder. Without a data root
  // (a window made without a connector by a host that keeps no data of its own) there
  // is no user folder either: the files would land at the filesystem root.
  const bool safeUser = IsSafeUserId(userId);
  if (safeUser && !d->localAppDataRootPath_.empty()) {
    const String userBase = userId.empty()
                                ? d->localAppDataRootPath_
                                : d->localAppDataRootPath_ + u"/users" + u"/" + d->userId_ + u"/";
    // With data root "/d" and user "u1" this gives "/d/users/u1//data//settings.ini", which the
    // last loop turns into "/d/users/u1/data/settings.ini". Without a user it is
    // "/d/data/settings.ini".
    settingsFile_ = userBase + u"/data" + u"/" + u"/settings.ini";
    recentFile_ = userBase + u"/data" + u"/" + u"/recent.ini";
    pinnedFile_ = userBase + u"/data" + u"/" + u"/pinned.ini";
  }
  if (BaseConnector* c = d->GetBaseConnector()) {
    serverUsersRoot_ = c->ServerInfo().UsersRootPath;
    if (safeUser && !core::Trim(serverUsersRoot_).empty() && !userId.empty()) {
      const String serverData = serverUsersRoot_ + u"/" + d->userId_ + u"/" +
                                c->ServerInfo().AppFolder + u"/" + u"/apps" + u"/" + info.Folder +
                                u"/" + u"/data";
      serverSettingsFile_ = serverData + u"/" + u"/settings.ini";
      serverRecentFile_ = serverData + u"/" + u"/recent.ini";
      serverPinnedFile_ = serverData + u"/" + u"/pinned.ini";
    } else {
      // An empty server root is what HasServer tests, so clearing it switches off the server
      // copies in Load and Save.
      serverUsersRoot_.clear();
    }
  } else {
    serverUsersRoot_.clear();
  }
  for (String* p : {&LanguageFile, &settingsFile_, &recentFile_, &pinnedFile_, &serverSettingsFile_,
                    &serverRecentFile_, &serverPinnedFile_})
    *p = NormalisePath(*p);
}

bool BaseSettings::HasServer() const {
  return !core::Trim(serverUsersRoot_).empty();
}

// The callback is told not to throw and its result is dropped, so callers carry on with whatever
// the local file holds. The empty-path checks let callers skip HasServer.
void BaseSettings::Download(const String& server, const String& local) {
  if (DownloadFunc && !server.empty() && !local.empty()) DownloadFunc(server, local, true);
}

void BaseSettings::Upload(const String& local, const String& server) {
  if (UploadFunc && !server.empty() && !local.empty()) UploadFunc(local, server, true);
}

core::IniFile BaseSettings::OpenSettingsForRead() const {
  return core::IniFile(settingsFile_);
}

std::unique_ptr<core::IniFile> BaseSettings::OpenSettingsForWrite() {
  settingsFile_ = core::Trim(NormalisePath(settingsFile_));
  if (settingsFile_.empty()) return nullptr;
  return std::make_unique<core::IniFile>(settingsFile_);
}

// Server copies are fetched before the language is read, so the value comes from the fetched file.
// Without a settings path the current LanguageCode is kept.
void BaseSettings::Load() {
  if (settingsFile_.empty()) return;
  if (DownloadFunc && HasServer()) {
    Download(serverSettingsFile_, settingsFile_);
    Download(serverRecentFile_, recentFile_);
    Download(serverPinnedFile_, pinnedFile_);
  }
  LanguageCode = OpenSettingsForRead().ReadString(kSection, u"language", u"eng");
}

bool BaseSettings::Save() {
  std::unique_ptr<core::IniFile> ini = OpenSettingsForWrite();
  // Having nowhere to save counts as success, so a window without a data root is not reported as a
  // failed save.
  if (!ini) return true;
  WriteKeys(*ini);
  ini->WriteString(kSection, u"language", LanguageCode);
  // Returning here keeps a failed local write from being followed by uploads.
  if (!platform::ui::SaveSettingsFile(*ini)) return false;
  if (UploadFunc && HasServer()) {
    Upload(settingsFile_, serverSettingsFile_);
    Upload(recentFile_, serverRecentFile_);
    Upload(pinnedFile_, serverPinnedFile_);
  }
  return true;
}

// Moves an existing file to the front of the list, adding it if new, and drops a file that no
// longer exists. With A, B, C listed, opening B gives B, A, C.
void BaseSettings::AppendFileToList(const String& listFileIn, const String& pathIn) {
  if (core::Trim(pathIn).empty()) return;
  const String listFile = NormalisePath(listFileIn);
  const String path = NormalisePath(pathIn);
  if (listFile.empty()) return;
  const String folderName = core::Trim(core::ExtractFileName(core::ExtractFileDir(path)));
  const String fileName = core::ExtractFileName(path);
  // Cuts the extension by length: "report.docx" has 11 characters, less 5 leaves "report". The
  // emptiness test below must come before front(), which needs at least one character.
  const String baseName = core::Trim(
      StringView(fileName).substr(0, fileName.size() - core::ExtractFileExt(fileName).size()));
  // Temporary copies never enter a list.
  if (baseName.empty() || baseName.front() == u'{' || folderName == u"tmp" || folderName == u"temp")
    return;
  // ReadList fails on a missing file, so an empty list is created first. If that write fails, the
  // read below fails too and the call ends without a change.
  if (!core::FileExists(listFile)) {
    core::ForceDirectories(core::ExtractFileDir(listFile));
    WriteList(listFile, {});
  }
  std::vector<String> lines;
  if (!ReadList(listFile, lines)) return;
  int index = IndexOfIgnoreCase(lines, path);
  if (core::FileExists(path)) {
    if (index < 0) {
      lines.push_back(path);
      index = static_cast<int>(lines.size()) - 1;
    }
    String entry = std::move(lines[static_cast<size_t>(index)]);  // keeps its stored spelling
    lines.erase(lines.begin() + index);
    lines.insert(lines.begin(), std::move(entry));
  } else if (index >= 0) {
    lines.erase(lines.begin() + index);
  }
  while (lines.size() > kMaxListLines) lines.pop_back();
  // At 50 entries a new path makes 51 and the oldest, at the end, has just been dropped. The file
  // is rewritten even if its order did not change.
  WriteList(listFile, lines);
}

void BaseSettings::AppendToRecentFiles(const String& path) {
  AppendFileToList(recentFile_, path);
  if (UploadFunc && HasServer()) Upload(recentFile_, serverRecentFile_);
}

void BaseSettings::AppendToPinnedFiles(const String& path) {
  // Fetching the server's list first matters when there is no local one: otherwise a new list
  // holding just this path would be uploaded over it.
  if (!core::FileExists(pinnedFile_) && DownloadFunc) Download(serverPinnedFile_, pinnedFile_);
  AppendFileToList(pinnedFile_, path);
  if (UploadFunc) Upload(pinnedFile_, serverPinnedFile_);
}

// `path` is compared as given, apart from case; the gallery items carry the stored line, which
// matches. The upload runs even when nothing was removed, but not when the list could not be read.
void BaseSettings::DeleteFileFromList(const String& listFile, const String& server,
                                      const String& path) {
  std::vector<String> lines;
  if (!ReadList(listFile, lines)) return;
  const int index = IndexOfIgnoreCase(lines, path);
  if (index >= 0) {
    lines.erase(lines.begin() + index);
    WriteList(listFile, lines);
  }
  if (UploadFunc) Upload(listFile, server);
}

void BaseSettings::DeleteFromRecentFiles(const String& path) {
  DeleteFileFromList(recentFile_, serverRecentFile_, path);
}

void BaseSettings::DeleteFromPinnedFiles(const String& path) {
  DeleteFileFromList(pinnedFile_, serverPinnedFile_, path);
}

// Shows the stored lines as they are, without checking that the files still exist. Each item is
// labelled with the file name and carries the full path.
void BaseSettings::LoadFilesToGallery(platform::ui::Gallery& gallery, const String& serverList,
                                      bool pinned, const String& localList) {
  gallery.Clear();
  platform::ui::GalleryGroup& group = gallery.AddGroup();
  if (DownloadFunc) Download(serverList, localList);
  std::vector<String> lines;
  if (!ReadList(localList, lines)) return;
  for (const String& line : lines)
    group.items.push_back({core::ExtractFileName(line), line, pinned, true});
  gallery.NotifyChanged();
}

void BaseSettings::LoadRecentFilesToGallery(platform::ui::Gallery& gallery) {
  LoadFilesToGallery(gallery, serverRecentFile_, false, recentFile_);
}

void BaseSettings::LoadPinnedFilesToGallery(platform::ui::Gallery& gallery) {
  LoadFilesToGallery(gallery, serverPinnedFile_, true, pinnedFile_);
}

void BaseSettings::LoadLanguageToComboBox(platform::ui::ComboBox& combo) const {
  combo.Clear();
  combo.SetSorted(true);
  combo.AddItem(u"English", u"eng");
  combo.AddItem(u"Srpski (latinica)", u"srb_lat");
  combo.AddItem(u"Српски (ћирилица)", u"srb_cyr");
  // The box is sorted, so an item's position need not follow the order of insertion; the selection
  // is therefore looked up by code.
  combo.SetItemIndex(combo.IndexOfCode(LanguageCode));
}

}  // namespace qv::shell
