// Temporary folders and environment variables for tests.
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/file_utils.h"
#include "core/temp_files.h"

namespace qv::test {

TempDir::TempDir() : path_(core::CreatePrivateTempFolder(u"qvtest.")) {}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(core::U8(path_), ec);
}

core::String TempDir::File(core::StringView relative) const {
  return path_ + u"/" + core::String(relative);
}

core::String TempDir::Write(core::StringView relative, std::string_view content) const {
  const core::String p = File(relative);
  // Lets `relative` name subfolders: for "a/b.txt" the folder "a" is made first, as ofstream
  // creates none.
  core::ForceDirectories(core::ExtractFileDir(p));
  std::ofstream out(core::U8(p), std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return p;
}

void EnterProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read or the folder cannot be entered, the working directory stays as it
  // was.
  if (!error) std::filesystem::current_path(program.parent_path(), error);
}

std::string ReadFile(const core::String& path) {
  std::ifstream in(core::U8(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// `previous_` is initialised from `name_`, so `name_` must stay declared first in the class.
ScopedEnv::ScopedEnv(const char* name, const char* value)
    : name_(name),
      previous_(core::OverrideEnvironmentVariable(
          name_, value ? std::optional<std::string>(value) : std::nullopt)) {}

ScopedEnv::~ScopedEnv() {
  // Nested scopes end in reverse order, so each puts back what it found.
  core::RestoreEnvironmentVariable(name_, std::move(previous_));
}

}  // namespace qv::test
