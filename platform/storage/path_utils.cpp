// Removing folder trees without following symbolic links.
#include "platform/storage/path_utils.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace qv::platform::storage {

namespace {

// Works depth first, since a folder can only be removed once it is empty. The caller has checked
// that `folder` is a real folder. A listing that fails part-way just ends early.
void DeleteFolderTree(const std::filesystem::path& folder) {
  // The entries are listed first: removing while reading the folder may skip some.
  std::vector<std::pair<std::filesystem::path, bool>> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code statusError;
    // Asks about the entry itself: a link to a folder counts as no folder, so it is removed below
    // and not entered. An entry whose status cannot be read goes the same way.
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

namespace {

// Expects a leading '/' and starts after it. Empty parts are dropped, so "/a/b/" gives a and b; a
// caller that needs the trailing '/' must note it separately.
std::vector<core::String> PathSegments(const core::String& path) {
  std::vector<core::String> parts;
  size_t start = 1;
  while (start < path.size()) {
    size_t end = path.find(u'/', start);
    if (end == core::String::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

// With base "/a/b" and path "/a/c/d" one folder is common: b turns into "../", then c/d follows,
// giving "../c/d". The same folder on both sides gives an empty text.
core::String ExtractRelativePath(const core::String& baseFolder, const core::String& path) {
  if (path.empty() || path.front() != u'/' || baseFolder.empty() || baseFolder.front() != u'/')
    return path;
  const std::vector<core::String> base = PathSegments(NormalizePath(baseFolder));
  const core::String target = NormalizePath(path);
  const bool folderTarget = target.size() > 1 && target.back() == u'/';
  const std::vector<core::String> parts = PathSegments(target);
  size_t common = 0;
  while (common < base.size() && common < parts.size() && base[common] == parts[common]) ++common;
  core::String out;
  for (size_t i = common; i < base.size(); ++i) out += u"../";
  for (size_t i = common; i < parts.size(); ++i) {
    out += parts[i];
    if (i + 1 < parts.size() || folderTarget) out += u'/';
  }
  return out;
}

core::String NormalizePath(const core::String& path) {
  if (path.empty() || path.front() != u'/') return path;
  std::vector<core::String> parts;
  size_t start = 1;
  // With `<=` a trailing '/' yields one more, empty part, which is kept, so "/a/" stays "/a/".
  // Empty parts elsewhere are dropped: "/a//b" gives "/a/b".
  while (start <= path.size()) {
    size_t end = path.find(u'/', start);
    if (end == core::String::npos) end = path.size();
    const core::StringView part = core::StringView(path).substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != u"." && !(part.empty() && end < path.size())) {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  core::String out;
  for (const core::String& p : parts) out += u"/" + p;
  return out.empty() ? core::String(u"/") : out;
}

void DeleteFolder(const core::String& folder) {
  if (folder.empty()) return;
  const std::filesystem::path path(core::U8(folder));
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(status)) return;
  // A plain file under this name is left alone.
  if (std::filesystem::is_symlink(status) || !std::filesystem::is_directory(status)) {
    // A link named as the folder goes as a link; its target stays.
    if (std::filesystem::is_symlink(status)) std::filesystem::remove(path, ec);
    return;
  }
  DeleteFolderTree(path);
}

}  // namespace qv::platform::storage
