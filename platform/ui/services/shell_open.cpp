// Opening files with xdg-open, started with an argument vector and not waited for.
#include "platform/ui/services/shell_open.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <thread>

extern char** environ;

namespace qv::platform::ui {

namespace {
ShellOpener& Opener() {
  static ShellOpener opener;
  return opener;
}
}  // namespace

bool ShellOpen(const core::String& target) {
  if (Opener()) return Opener()(target);
  if (target.empty()) return false;
  std::string program = "xdg-open";
  std::string argument = core::U8(target);
  // A target that begins with '-' would read as an option: name files by a path.
  if (argument[0] == '-') argument = "./" + argument;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reaps the opener when it ends, so it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

bool IsProgramOrDesktopEntry(const core::String& path) {
  std::string name = core::U8(path);
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower.size() >= 8 && lower.compare(lower.size() - 8, 8, ".desktop") == 0) return true;
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

ShellOpener SetShellOpener(ShellOpener opener) {
  ShellOpener old = std::move(Opener());
  Opener() = std::move(opener);
  return old;
}

}  // namespace qv::platform::ui
