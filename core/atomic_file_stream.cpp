// The committing file stream: a temporary file beside the target, renamed over it.
#include "core/atomic_file_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"

namespace qv::core {

namespace {

// Saves a file by writing to a hidden temporary file beside the target and renaming it into place.
// The constructor creates the temporary file, reads and writes pass through File to it, and Commit
// closes and renames it. Without a successful Commit the destructor removes it. This constant is
// the 1 MiB of writes after which write-back is started.
constexpr int64_t kWriteBackBytes = int64_t{1} << 20;

[[noreturn]] void ThrowAtomicWriteError(const String& path, int err) {
  throw IOException(U16("Cannot write file \"") + path + U16("\": ") + U16(std::strerror(err)));
}
}  // namespace

AtomicFileStream::AtomicFileStream(const String& targetPath) : target_(targetPath) {
  const String dir = ExtractFileDir(targetPath);
  // The same folder keeps the rename within one file system. For "a/b.txt" the pattern is
  // "a/.b.txt.XXXXXX"; mkstemp overwrites the X's in this buffer, so it must be writable and is
  // the real path afterwards.
  std::string tmpl =
      U8(dir.empty() ? String(u".") : dir) + "/." + U8(ExtractFileName(targetPath)) + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) ThrowAtomicWriteError(targetPath, errno);
  // Keep the permissions of the file being replaced; new files get 0666 less the umask.
  struct stat st;
  if (::stat(U8(targetPath).c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  temp_ = U16(tmpl);
  // A throwing constructor runs no destructor, so the temporary file has to be removed here.
  try {
    file_ = std::make_unique<FileStream>(temp_, FileMode::OpenReadWrite);
  } catch (...) {
    ::unlink(tmpl.c_str());
    throw;
  }
}

AtomicFileStream::~AtomicFileStream() {
  if (committed_) return;
  file_.reset();
  ::unlink(U8(temp_).c_str());
}

// file_ is null once Commit has closed it, so every access comes through this check.
FileStream& AtomicFileStream::File() {
  if (!file_) throw IOException(U16("The file \"") + target_ + U16("\" is already committed"));
  return *file_;
}

int64_t AtomicFileStream::Read(void* buffer, int64_t count) {
  return File().Read(buffer, count);
}

int64_t AtomicFileStream::Write(const void* buffer, int64_t count) {
  FileStream& file = File();
  const int64_t written = file.Write(buffer, count);
  unsent_ += written;
  if (unsent_ >= kWriteBackBytes) {
    file.StartWriteBack();
    unsent_ = 0;
  }
  return written;
}

int64_t AtomicFileStream::Seek(int64_t offset, SeekOrigin origin) {
  return File().Seek(offset, origin);
}

void AtomicFileStream::SetSize(int64_t size) {
  File().SetSize(size);
}

void AtomicFileStream::Commit() {
  FileStream& file = File();
  try {
    file.Flush();
  } catch (const IOException&) {
    // Saved first, because closing and unlinking can change errno.
    const int err = errno;
    file_.reset();
    ::unlink(U8(temp_).c_str());
    ThrowAtomicWriteError(target_, err);
  }
  // Closed before the rename, so nothing can be written through this stream once the file bears
  // the target's name.
  file_.reset();
  if (::rename(U8(temp_).c_str(), U8(target_).c_str()) != 0) {
    const int err = errno;
    ::unlink(U8(temp_).c_str());
    ThrowAtomicWriteError(target_, err);
  }
  // Set only after the rename succeeded; it stops the destructor from unlinking.
  committed_ = true;
}

}  // namespace qv::core
