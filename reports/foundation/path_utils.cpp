// Removing folder trees without following symbolic links.
#include "reports/foundation/path_utils.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace qv::report::foundation {

namespace {

void DeleteFolderTree(const std::filesystem::path& folder) {
  // The entries are listed first: removing while reading the folder may skip some.
  std::vector<std::pair<std::filesystem::path, bool>> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code statusError;
    const std::filesystem::file_status status = it->symlink_status(statusError);
    entries.emplace_back(it->path(), !statusError && std::filesystem::is_directory(status));
  }
  for (const auto& [path, isFolder] : entries) {
    std::error_code removeError;
    if (isFolder)
      DeleteFolderTree(path);
    else
      std::filesystem::remove(path, removeError);
  }
  std::error_code removeError;
  std::filesystem::remove(folder, removeError);
}

}  // namespace

void DeleteFolder(const core::String& folder) {
  if (folder.empty()) return;
  const std::filesystem::path path(core::U8(folder));
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) return;
  if (std::filesystem::is_symlink(status) || !std::filesystem::is_directory(status)) {
    // A link named as the folder goes as a link; its target stays.
    if (std::filesystem::is_symlink(status)) std::filesystem::remove(path, ec);
    return;
  }
  DeleteFolderTree(path);
}

}  // namespace qv::report::foundation
