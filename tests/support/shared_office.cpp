// The test programs' shared LibreOffice: the environment of tests/support/office/soffice.
#include "tests/support/shared_office.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace qv::test {

namespace {
std::string& SharedOfficeFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

void ShareOfficeStarts(char** argv, bool offscreen) {
  // The variables the program and its children need, added to the inherited environment.
  std::vector<std::string> added;
  if (offscreen && !std::getenv("QT_QPA_PLATFORM")) added.push_back("QT_QPA_PLATFORM=offscreen");
  // The tests' servers listen on the loopback: no proxy between them and their clients.
  const char* noProxy = std::getenv("no_proxy");
  const std::string direct = noProxy && *noProxy ? noProxy : "";
  if (direct.find("127.0.0.1") == std::string::npos)
    added.push_back("no_proxy=" + (direct.empty() ? "" : direct + ",") + "127.0.0.1,localhost");
  const char* shim = std::getenv("QV_TEST_OFFICE");
  const char* path = std::getenv("PATH");
  const char* owner = std::getenv("QV_TEST_OFFICE_OWNER");
  const char* dir = std::getenv("QV_TEST_OFFICE_DIR");
  if (owner && dir && *dir && std::string(owner) == std::to_string(getpid())) {
    // This program set the office up before it started itself again.
    SharedOfficeFolder() = dir;
  } else if (shim && *shim && path && !FindOptionalProgram("soffice").empty()) {
    // Without LibreOffice the tests see no soffice at all, and say so. The folder is named
    // here and made by the first conversion: most programs never start an office.
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-office-" + std::to_string(getpid()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    added.push_back("QV_TEST_OFFICE_DIR=" + folder);
    added.push_back("QV_TEST_OFFICE_OWNER=" + std::to_string(getpid()));
    added.push_back("PATH=" + std::string(shim) + ":" + path);
    SharedOfficeFolder() = folder;
  }
  if (added.empty()) return;
  // Changing the environment of a running process races with the threads that read it (the
  // libraries start a font loader before main, and fontconfig reads the environment), so
  // the program starts itself again, under the same process id, with the new environment.
  std::vector<char*> environment = EnvironmentWith(added);
  execve("/proc/self/exe", argv, environment.data());
  // Not started again: the variables are set in place, as the last resort.
  for (const std::string& a : added) {
    const size_t name = a.find('=');
    setenv(a.substr(0, name).c_str(), a.c_str() + name + 1, 1);
  }
}

void StopSharedOffices() {
  std::string& folder = SharedOfficeFolder();
  if (folder.empty()) return;
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  std::ofstream(folder + "/stop").put('\n');
  // Each office's keeper removes its ".ready" mark once the office has ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    bool running = false;
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.path().extension() == ".ready") running = true;
    if (!running || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fs::remove_all(folder, error);
  folder.clear();
}

}  // namespace qv::test
