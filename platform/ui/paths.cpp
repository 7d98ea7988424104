// System folders on Linux.
#include "platform/ui/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/file_utils.h"

namespace qv::platform::ui {

// Finds the home, settings and program folders from the environment, the user database and /proc,
// each with a fallback when its first source gives nothing usable.
core::String HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return core::ExcludeTrailingPathDelimiter(core::U16(home));
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
    return core::ExcludeTrailingPathDelimiter(core::U16(pw->pw_dir));
  return u"/";
}

core::String RoamingAppDataFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative or empty value is ignored, as for HOME.
  if (xdg && xdg[0] == '/') return core::ExcludeTrailingPathDelimiter(core::U16(xdg));
  return HomeFolder() + u"/.config";
}

core::String ProgramFolder() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return core::IncludeTrailingPathDelimiter(core::CurrentDirectory());
  // readlink adds no terminator, so the count it returned cuts the buffer.
  buf.resize(static_cast<size_t>(n));
  return core::ExtractFilePath(core::U16(buf));
}

}  // namespace qv::platform::ui
