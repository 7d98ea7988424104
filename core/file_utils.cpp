// File-system helpers: existence, folders, whole-file reads and atomic writes.
#include "core/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/exception.h"

namespace qv::core {

namespace fs = std::filesystem;

namespace {
// Wraps POSIX file calls and std::filesystem for paths held as String, converting them to UTF-8 at
// each call. Queries and ReadRegularFile report failure through their result, while ReadFileBytes
// and WriteFileAtomic throw an IOException that names the path and the system's reason. The path
// functions further down work on the text alone and never touch the disk; the atomic write uses
// them to place its temporary file.
fs::path ToPath(const String& p) {
  return fs::path(U8(p));
}

// The error number comes in as an argument because errno may be overwritten by the calls made
// before the message is built.
[[noreturn]] void ThrowErrno(const String& path, const char* action, int err) {
  throw IOException(U16(std::string(action) + " \"") + path + U16("\": ") +
                    U16(std::strerror(err)));
}

size_t LastDelim(StringView path) {
  return path.find_last_of(kPathDelim);
}
}  // namespace

bool FileExists(const String& path) {
  if (path.empty()) return false;
  struct stat st;
  // stat follows symbolic links, so a dangling link does not exist here. Whatever is not a folder
  // counts as a file, devices and pipes included.
  return ::stat(U8(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(U8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(ToPath(path), ec);
  // The answer is whether the folder is there afterwards, not what ec says, so a folder that
  // already existed counts as success.
  return DirectoryExists(ExcludeTrailingPathDelimiter(path)) || DirectoryExists(path);
}

String CurrentDirectory() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? String() : U16(p.string());
}

bool DeleteFileAt(const String& path) {
  return ::unlink(U8(path).c_str()) == 0;
}

std::vector<uint8_t> ReadFileBytes(const String& path) {
  const std::string p = U8(path);
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(path, "Cannot open file", errno);
  // The bytes are read straight into the result: a regular file's size and one byte more,
  // so that the read which finds its end needs no further room. What states no size (a
  // pipe, a file under /proc) and a file that grows while it is read get room as they fill
  // it; one that shrinks ends where its reads do.
  struct stat st;
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  std::vector<uint8_t> out(sized ? static_cast<size_t>(st.st_size) + 1 : 0);
  size_t filled = 0;
  for (;;) {
    // There must be room before each read: a read of zero bytes returns 0 and would pass for the
    // end of the file.
    if (filled == out.size()) out.resize(std::max<size_t>(out.size() * 2, 65536));
    const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since close may change errno.
      const int err = errno;
      ::close(fd);
      ThrowErrno(path, "Cannot read file", err);
    }
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(filled);
  return out;
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const String& path, int64_t maxBytes) {
  if (path.empty() || maxBytes < 0) return std::nullopt;
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is checked afterwards on the open
  // descriptor, so the file checked is the file read.
  const int fd = ::open(U8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t filled = 0;
    bool failed = false;
    // A file that grows while it is read is read up to the cap and refused beyond it.
    for (;;) {
      if (filled == bytes.size()) {
        // The buffer may grow to one byte past the cap, which tells a full file from one too long.
        // With a cap of 100, a file of 100 bytes gets room for 101, reads 0 more and is accepted;
        // a 101st byte ends the loop and is refused below.
        if (static_cast<int64_t>(bytes.size()) >= maxBytes + 1) break;
        bytes.resize(std::min<size_t>(static_cast<size_t>(maxBytes) + 1,
                                      std::max<size_t>(bytes.size() * 2, 65536)));
      }
      const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (n < 0) {
        if (errno == EINTR) continue;
        failed = true;
        break;
      }
      if (n == 0) break;
      filled += static_cast<size_t>(n);
    }
    if (!failed && static_cast<int64_t>(filled) <= maxBytes) {
      bytes.resize(filled);
      out = std::move(bytes);
    }
  }
  ::close(fd);
  return out;
}

void WriteFileAtomic(const String& path, std::span<const uint8_t> data) {
  const std::string target = U8(path);
  const String dir = ExtractFileDir(path);
  // The temporary file lies in the target's own folder because rename cannot move a file across
  // file systems.
  std::string tmpl =
      U8(dir.empty() ? String(u".") : dir) + "/." + U8(ExtractFileName(path)) + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) ThrowErrno(path, "Cannot write file", errno);
  // For failures while fd is still open: closes it, removes the temporary file and throws, so it
  // does not return to the caller.
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    ThrowErrno(path, "Cannot write file", err);
  };
  // Keep the permissions of the file being replaced; new files get the usual 0666 & umask.
  struct stat st;
  // mkstemp creates the file readable and writable by its owner only, so the mode has to be set in
  // either case.
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than asked; the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete content.
  if (::fsync(fd) != 0) fail(errno);
  // close can still report a failed write. The descriptor is not to be closed a second time, so
  // this path cleans up without fail().
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    ThrowErrno(path, "Cannot write file", err);
  }
  // The rename replaces the target in one step: another process opening it finds the old content
  // or the whole new one.
  if (::rename(tmpl.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmpl.c_str());
    ThrowErrno(path, "Cannot write file", err);
  }
}

void WriteFileAtomic(const String& path, std::string_view data) {
  WriteFileAtomic(
      path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

String ExtractFileName(StringView path) {
  const size_t d = LastDelim(path);
  return String(d == StringView::npos ? path : path.substr(d + 1));
}

String ExtractFilePath(StringView path) {
  const size_t d = LastDelim(path);
  return d == StringView::npos ? String() : String(path.substr(0, d + 1));
}

String ExtractFileDir(StringView path) {
  const size_t d = LastDelim(path);
  if (d == StringView::npos) return String();
  // The delimiter of the root is kept: "/a" gives "/", where an empty result would mean a path
  // without a folder.
  if (d == 0) return String(u"/");
  return String(path.substr(0, d));
}

String ExtractFileExt(StringView path) {
  const size_t d = LastDelim(path);
  const size_t dot = path.find_last_of(u'.');
  // A dot before the last delimiter belongs to a folder's name: "/a.b/c" has no extension.
  if (dot == StringView::npos || (d != StringView::npos && dot < d)) return String();
  return String(path.substr(dot));
}

String ChangeFileExt(StringView path, StringView ext) {
  const String cur = ExtractFileExt(path);
  // `ext` brings its own dot: "a.txt" with ".bak" gives "a.bak", and an empty `ext` removes the
  // extension.
  return String(path.substr(0, path.size() - cur.size())) + String(ext);
}

String IncludeTrailingPathDelimiter(StringView path) {
  String s(path);
  // An empty path becomes the delimiter alone.
  if (s.empty() || s.back() != kPathDelim) s.push_back(kPathDelim);
  return s;
}

String ExcludeTrailingPathDelimiter(StringView path) {
  // The loop below stops at one character, so a path made only of delimiters keeps one and does
  // not become empty.
  String s(path);
  while (s.size() > 1 && s.back() == kPathDelim) s.pop_back();
  return s;
}

}  // namespace qv::core
