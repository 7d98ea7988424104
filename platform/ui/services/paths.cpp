// System folders on Linux.
#include "platform/ui/services/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/environment.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"

namespace qv::platform::ui {

// A HOME that is unset or relative is passed over in favour of the password database; "/" remains
// when that has no folder either.
core::String HomeFolder() {
  const std::optional<std::string> home = core::EnvironmentVariable("HOME");
  if (home && home->starts_with('/')) return core::ExcludeTrailingPathDelimiter(core::U16(*home));
  // getpwuid answers from storage that a later call may overwrite, so the folder is copied into a
  // string and the pointer is not kept.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
    return core::ExcludeTrailingPathDelimiter(core::U16(pw->pw_dir));
  return u"/";
}

core::String RoamingAppDataFolder() {
  const std::optional<std::string> xdg = core::EnvironmentVariable("XDG_CONFIG_HOME");
  if (xdg && xdg->starts_with('/')) return core::ExcludeTrailingPathDelimiter(core::U16(*xdg));
  return HomeFolder() + u"/.config";
}

core::String DocumentsFolder() {
  const core::String home = HomeFolder();
  std::vector<core::String> lines;
  // An unreadable file counts as no setting. Other exceptions pass to the caller.
  try {
    lines = core::LoadLinesUtf8(RoamingAppDataFolder() + u"/user-dirs.dirs");
  } catch (const core::IOException&) {
    return home;
  }
  // Lines read XDG_DOCUMENTS_DIR="$HOME/Documents" or XDG_DOCUMENTS_DIR="/abs/path".
  for (const core::String& raw : lines) {
    const core::String line = core::Trim(raw);
    const core::StringView key = u"XDG_DOCUMENTS_DIR=";
    if (!core::StartsWith(line, key)) continue;
    core::String value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
      value = value.substr(1, value.size() - 2);
    // The five characters of "$HOME" give way to the real folder: with home "/home/ann",
    // "$HOME/Documents" becomes "/home/ann/Documents". Other relative values are skipped.
    if (core::StartsWith(value, u"$HOME"))
      value = home + value.substr(5);
    else if (value.empty() || value.front() != u'/')
      continue;
    value = core::ExcludeTrailingPathDelimiter(value);
    // A folder that does not exist does not end the search; a later line may still name one that
    // does.
    if (core::DirectoryExists(value)) return value;
  }
  return home;
}

core::String ProgramFileName() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return core::String();
  // readlink writes no terminating zero, so its count sets the length.
  buf.resize(static_cast<size_t>(n));
  return core::U16(buf);
}

core::String ProgramFolder() {
  const core::String exe = ProgramFileName();
  if (exe.empty()) return core::IncludeTrailingPathDelimiter(core::CurrentDirectory());
  return core::ExtractFilePath(exe);
}

}  // namespace qv::platform::ui
