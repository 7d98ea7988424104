// The per-user data root and its migration from the previous version.
#include "shell/data_root.h"

#include <filesystem>
#include <system_error>

#include "platform/ui/services/paths.h"

namespace qv::shell {

namespace fs = std::filesystem;

namespace {
// Finds or makes a data root in one of three ways: it keeps the one that exists, copies the older
// folder, or creates an empty one. PrepareDataRoot builds both folder names, and CopyTree copies
// with error codes, so the first failure comes back as false. The copy is filled under another
// name and renamed last, so a root under its final name means that no copy is needed.
fs::path P(const String& s) {
  return fs::path(core::U8(s));
}

bool CopyTree(const fs::path& source, const fs::path& destination) {
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return false;
  fs::directory_iterator it(source, ec);
  if (ec) return false;
  for (const fs::directory_iterator end; it != end;) {
    const fs::path from = it->path();
    const fs::path to = destination / from.filename();
    const fs::file_status st = it->symlink_status(ec);
    if (ec) return false;
    if (fs::is_symlink(st)) {
      // copy_symlink fails when the name is taken, so the old entry goes first. symlink_status
      // looks at the link itself and so also finds one whose target is gone.
      if (fs::exists(fs::symlink_status(to, ec))) fs::remove(to, ec);
      fs::copy_symlink(from, to, ec);
    } else if (fs::is_directory(st)) {
      if (!CopyTree(from, to)) return false;
    } else if (fs::is_regular_file(st)) {
      fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return false;
    it.increment(ec);
    if (ec) return false;
  }
  return true;
}
}  // namespace

String ShellDataBase() {
  return platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" + u"QV Office";
}

String DataVersionFolder(const String& base, int version) {
  return base + u"/" + u"version " + core::IntToStr(version);
}

bool CopyFolder(const String& source, const String& destination) {
  return CopyTree(P(source), P(destination));
}

bool PrepareDataRoot(const String& base) {
  const fs::path root = P(DataVersionFolder(base, kDataVersion));
  const fs::path old = P(DataVersionFolder(base, kDataVersion - 1));
  std::error_code ec;
  if (fs::exists(fs::symlink_status(root, ec))) return true;
  if (!fs::is_directory(fs::symlink_status(old, ec))) {
    fs::create_directories(root, ec);
    return !ec;
  }
  fs::path partial = root;
  // For version 1 this is "version 1.copying" in the same parent folder, so the rename needs no
  // second copy.
  partial += ".copying";
  fs::remove_all(partial, ec);  // what an interrupted copy left behind
  ec.clear();
  if (CopyTree(old, partial)) {
    fs::rename(partial, root, ec);
    if (!ec) return true;
  }
  fs::remove_all(partial, ec);
  return fs::exists(fs::symlink_status(root, ec));
}

}  // namespace qv::shell
