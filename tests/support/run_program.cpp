// Peer programs run through posix_spawn with their output piped back.
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "core/environment.h"

extern char** environ;

namespace qv::test {

void (*MissingProgramHook)(const std::string& name) = nullptr;
void (*ProgramOverrunHook)(const std::string& message) = nullptr;

std::string FindProgram(const std::string& name) {
  std::string path = FindOptionalProgram(name);
  if (path.empty() && MissingProgramHook) MissingProgramHook(name);
  return path;
}

std::string FindOptionalProgram(const std::string& name) {
  if (name.find('/') != std::string::npos)
    return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::vector<char*> EnvironmentWith(std::vector<std::string>& entries) {
  // The variables a test put in place (core::OverrideEnvironmentVariable) come first; a
  // variable they unset is left out.
  std::vector<std::string> unset;
  std::vector<std::string> given;
  for (auto& [name, value] : core::EnvironmentOverrides()) {
    if (value)
      given.push_back(name + "=" + *value);
    else
      unset.push_back(name + "=");
  }
  for (const std::string& e : entries) {
    const std::string_view name(e.data(), e.find('=') + 1);
    std::erase_if(given, [&](const std::string& g) { return g.starts_with(name); });
  }
  entries.insert(entries.begin(), given.begin(), given.end());
  std::vector<char*> environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const auto named = [&](const std::string& a) {
      const size_t name = a.find('=') + 1;
      return entry.substr(0, std::min(entry.size(), name)) == std::string_view(a).substr(0, name);
    };
    if (std::none_of(entries.begin(), entries.end(), named) &&
        std::none_of(unset.begin(), unset.end(), named))
      environment.push_back(*e);
  }
  for (std::string& a : entries) environment.push_back(a.data());
  environment.push_back(nullptr);
  return environment;
}

int RunProgram(const std::vector<std::string>& argv, std::string& output,
               const ProgramOptions& options) {
  const int timeoutSeconds = options.TimeoutSeconds;
  output.clear();
  if (argv.empty()) return -1;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return -1;
  // Only the program's output is the pipe: what it leaves running in the background (an
  // office kept for later calls) must not hold the pipe's end open.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // A process group of its own, so that a program that overruns is stopped with whatever it
  // started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::vector<std::string> added = options.Environment;
  std::vector<char*> environment = EnvironmentWith(added);
  pid_t pid = 0;
  const int rc =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, raw.data(), environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(std::max(timeoutSeconds, 0));
  bool overran = false;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      overran = true;
      break;
    }
    pollfd readable{fds[0], POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buf, size_t(n));
  }
  close(fds[0]);
  int status = 0;
  // The output has ended: the program still has the rest of its time to exit, as one that
  // closed or redirected its output may yet hang.
  bool exited = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
      exited = true;
      break;
    }
    if (waited < 0 && errno != EINTR) return -1;
    if (overran || std::chrono::steady_clock::now() >= deadline) {
      overran = true;
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  if (!overran) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Past the time: the program, or what it left behind holding the output (its group).
  kill(-pid, SIGKILL);
  if (!exited)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  // Output cut off by the time limit fails too, also when the program itself had exited.
  const std::string limit = std::to_string(timeoutSeconds) + " s";
  const std::string message =
      exited
          ? program + " exited, but what it left running still held its output after " + limit +
                " and was stopped with its process group"
          : program + " did not finish within " + limit + " and was stopped with its process group";
  output += "\n" + message + "\n";
  if (ProgramOverrunHook)
    ProgramOverrunHook(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
  return -1;
}

}  // namespace qv::test
