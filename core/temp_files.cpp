// Temporary files through mkstemps, private folders through mkdtemp.
#include "core/temp_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/environment.h"
#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::core {

String GetTempPath() {
  const std::optional<std::string> env = EnvironmentVariable("TMPDIR");
  if (env && !env->empty()) {
    const String dir = U16(*env);
    // A TMPDIR that is unset, empty or names no existing folder falls through to /tmp/.
    if (DirectoryExists(dir)) return IncludeTrailingPathDelimiter(dir);
  }
  return u"/tmp/";
}

String GetTempFileName(StringView folder, StringView prefix) {
  String dir(folder);
  if (dir.empty() || !DirectoryExists(dir)) dir = GetTempPath();
  std::string tmpl = U8(IncludeTrailingPathDelimiter(dir)) + U8(prefix) + "XXXXXX.tmp";
  // The 4 is the length of ".tmp", which must follow the six X's. mkstemps creates the file and
  // writes the chosen characters into `tmpl`, so the string then holds the real name.
  const int fd = ::mkstemps(tmpl.data(), 4);
  if (fd < 0)
    throw IOException(u"Cannot create a temporary file in \"" + dir + u"\": " +
                      U16(std::strerror(errno)));
  ::close(fd);
  // The file stays on disk, closed and empty; removing it is up to the caller.
  return U16(tmpl);
}

String GetTempFileName(StringView folder) {
  return GetTempFileName(folder, u"rf");
}

String DefaultTempFileName() {
  return GetTempFileName(GetTempPath(), u"ol");
}

String CreatePrivateTempFolder(StringView prefix, StringView folder) {
  // Unlike GetTempFileName, a given folder that doesn't exist is not replaced by the temporary
  // one: mkdtemp fails and the exception follows.
  const String dir = folder.empty() ? GetTempPath() : IncludeTrailingPathDelimiter(folder);
  std::string pattern = U8(dir) + U8(prefix) + "XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw IOException(u"Cannot create a temporary folder in \"" + dir + u"\": " +
                      U16(std::strerror(errno)));
  return U16(pattern);
}

}  // namespace qv::core
