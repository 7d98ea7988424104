// Opening files with xdg-open, started with an argument vector and not waited for.
#include "platform/ui/shell_open.h"

#include <spawn.h>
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

ShellOpener SetShellOpener(ShellOpener opener) {
  ShellOpener old = std::move(Opener());
  Opener() = std::move(opener);
  return old;
}

}  // namespace qv::platform::ui
