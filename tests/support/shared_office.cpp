// The test programs' shared LibreOffice: the environment of tests/support/office/soffice.
#include "tests/support/shared_office.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_program.h"

namespace qv::test {

namespace {
std::string& SharedOfficeFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

void ShareOfficeStarts() {
  const char* shim = std::getenv("QV_TEST_OFFICE");
  const char* path = std::getenv("PATH");
  // Without LibreOffice the tests see no soffice at all, and say so.
  if (!shim || !*shim || !path || FindOptionalProgram("soffice").empty()) return;
  // Named here, made by the first conversion: most programs never start an office.
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-office-" + std::to_string(getpid()) + "-" +
      std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
  SharedOfficeFolder() = folder;
  setenv("QV_TEST_OFFICE_DIR", folder.c_str(), 1);
  setenv("QV_TEST_OFFICE_OWNER", std::to_string(getpid()).c_str(), 1);
  setenv("PATH", (std::string(shim) + ":" + path).c_str(), 1);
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
