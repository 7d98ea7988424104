// An application's settings files as another program or a server copy may leave them:
// "settings.ini", "recent.ini" and "pinned.ini" (the input's parts, split at 0xFF bytes,
// which UTF-8 never holds), read and updated as the shell does at start and on opening a
// file.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "core/exception.h"
#include "core/strings.h"
#include "core/temp_files.h"
#include "shell/base_connector.h"
#include "shell/base_settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::filesystem::path& SettingsFolder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveSettingsFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(SettingsFolder(), ignored);
}

void WriteSettingsPart(const qv::core::String& path, std::span<const uint8_t> bytes) {
  std::ofstream out(qv::core::U8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SettingsFolder() = qv::core::U8(qv::core::CreatePrivateTempFolder(u"qv-fuzz-settings-"));
  std::filesystem::create_directories(SettingsFolder() / "data");
  atexit(RemoveSettingsFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace shell = qv::shell;
  if (size > 64 * 1024) return 0;
  const qv::core::String root = qv::core::U16(SettingsFolder().string());
  shell::BaseFormDesigner designer(nullptr);
  designer.SetRootPath(root);
  designer.SetLocalAppDataRootPath(root);
  shell::BaseApplicationInfo info;
  info.Folder = u"/qvfuzz";
  auto settings = shell::BaseSettings::CreateForAppInfo(designer, info);
  qv::fuzz::FuzzInput input(data, size);
  WriteSettingsPart(settings->SettingsFilePath(), input.Until(0xFF));
  WriteSettingsPart(settings->RecentFilesPath(), input.Until(0xFF));
  WriteSettingsPart(settings->PinnedFilesPath(), input.Until(0xFF));
  const qv::core::String opened = qv::core::U16(qv::fuzz::AsString(input.Rest()));
  try {
    settings->Load();
    settings->AppendToRecentFiles(opened);
    settings->AppendToPinnedFiles(u"/home/user/report.zrt");
    settings->DeleteFromRecentFiles(u"/home/user/plan.xml");
    settings->DeleteFromPinnedFiles(opened);
    settings->Save();
  } catch (const qv::core::Exception&) {
    // a settings file that cannot be written: what the shell reports
  }
  return 0;
}
