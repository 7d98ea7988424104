// Byte streams over memory and files.
#include "core/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/exception.h"

namespace qv::core {

namespace {
// Implements byte streams over memory and over a file descriptor, with helpers built on Read,
// Write and Seek. The streams share ComputeSeek, which turns an origin and offset into an absolute
// position and refuses a negative one, but lets it pass the end. FileStream serves small transfers
// through one window of the file, which reads fill and writes make dirty; WriteBack must save a
// dirty window before it is moved or the file is resized or synced. FileStream passes explicit
// offsets to the system, so pos_ is its only position, and size_ may run ahead of the disk.
int64_t ComputeSeek(int64_t pos, int64_t size, int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? pos : size;
  const int64_t target = base + offset;
  if (target < 0) throw IOException("Seek before the start of a stream");
  return target;
}

String ErrnoText(const String& path, const char* action) {
  return U16(std::string(action) + " \"") + path + U16(std::string("\": ") + std::strerror(errno));
}
}  // namespace

void Stream::SetSize(int64_t) {
  throw IOException("The stream cannot change its size");
}

int64_t Stream::Size() {
  const int64_t pos = Position();
  const int64_t end = Seek(0, SeekOrigin::End);
  Seek(pos, SeekOrigin::Begin);
  return end;
}

// Makes a single Read call, so a Read that returns fewer bytes than asked counts as the end of
// data. A count of zero or less does nothing.
void Stream::ReadBuffer(void* buffer, int64_t count) {
  if (count <= 0) return;
  if (Read(buffer, count) != count) throw IOException("Stream read error: unexpected end of data");
}

void Stream::WriteBuffer(const void* buffer, int64_t count) {
  if (count <= 0) return;
  if (Write(buffer, count) != count) throw IOException("Stream write error");
}

std::vector<uint8_t> Stream::ReadToEnd() {
  std::vector<uint8_t> out;
  // Read what the size promises straight into place, then whatever follows it.
  const int64_t position = Position();
  const int64_t size = Size();
  if (size > position) {
    out.resize(static_cast<size_t>(size - position));
    size_t filled = 0;
    while (filled < out.size()) {
      const int64_t got = Read(out.data() + filled, static_cast<int64_t>(out.size() - filled));
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    out.resize(filled);
    // A short fill means the data ended early. After a full one the loop below still reads on, for
    // a source that holds more than its size reported.
    if (filled < static_cast<size_t>(size - position)) return out;
  }
  uint8_t chunk[65536];
  for (;;) {
    const int64_t got = Read(chunk, sizeof chunk);
    if (got <= 0) break;
    out.insert(out.end(), chunk, chunk + got);
  }
  return out;
}

// A negative count copies until the source ends; otherwise exactly count bytes must come. For
// 100000 bytes the first read asks for 65536 and, if that is met, the next for 34464. Bytes
// written before a failure stay in the target.
int64_t Stream::CopyFrom(Stream& source, int64_t count) {
  uint8_t chunk[65536];
  int64_t total = 0;
  while (count < 0 || total < count) {
    int64_t want = sizeof chunk;
    if (count >= 0) want = std::min<int64_t>(want, count - total);
    const int64_t got = source.Read(chunk, want);
    if (got <= 0) {
      if (count >= 0) throw IOException("Stream read error: unexpected end of data");
      break;
    }
    WriteBuffer(chunk, got);
    total += got;
  }
  return total;
}

MemoryStream::MemoryStream(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size) {}

int64_t MemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || pos_ >= data_.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(count), data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return static_cast<int64_t>(n);
}

int64_t MemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const size_t n = static_cast<size_t>(count);
  // Writing after a seek past the end fills the gap with zeros: with 4 bytes held and pos_ at 10,
  // writing 2 bytes gives a size of 12, where bytes 4 to 9 are zero.
  if (pos_ + n > data_.size()) data_.resize(pos_ + n);
  std::memcpy(data_.data() + pos_, buffer, n);
  pos_ += n;
  return count;
}

void MemoryStream::SetSize(int64_t size) {
  if (size < 0) throw IOException("Negative stream size");
  data_.resize(static_cast<size_t>(size));
  pos_ = std::min(pos_, data_.size());
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  pos_ = static_cast<size_t>(
      ComputeSeek(static_cast<int64_t>(pos_), static_cast<int64_t>(data_.size()), offset, origin));
  return static_cast<int64_t>(pos_);
}

int64_t ReadOnlyMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || pos_ >= data_.size()) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(count), data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return static_cast<int64_t>(n);
}

int64_t ReadOnlyMemoryStream::Write(const void*, int64_t) {
  throw IOException("Stream is read-only");
}

int64_t ReadOnlyMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  pos_ = static_cast<size_t>(
      ComputeSeek(static_cast<int64_t>(pos_), static_cast<int64_t>(data_.size()), offset, origin));
  return static_cast<int64_t>(pos_);
}

FileStream::FileStream(const String& path, FileMode mode) : path_(path) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::OpenRead:
      flags |= O_RDONLY;
      readable_ = true;
      break;
    case FileMode::Create:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      writable_ = true;
      break;
    case FileMode::CreateReadWrite:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      readable_ = writable_ = true;
      break;
    case FileMode::OpenReadWrite:
      flags |= O_RDWR;
      readable_ = writable_ = true;
      break;
  }
  fd_ = ::open(U8(path).c_str(), flags, 0666);
  if (fd_ < 0) throw IOException(ErrnoText(path, "Cannot open file"));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    // For a folder fstat has succeeded and left no reason in errno, so one is supplied for the
    // message.
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    // Built before close, which may change errno. The descriptor must be closed here because the
    // destructor does not run when the constructor throws.
    const String message = ErrnoText(path, "Cannot open file");
    ::close(fd_);
    throw IOException(message);
  }
  size_ = static_cast<int64_t>(st.st_size);
}

FileStream::~FileStream() {
  try {
    WriteBack();
  } catch (const IOException&) {
    // A destructor cannot report it; callers that must know call Flush first.
  }
  ::close(fd_);
}

// Writes the window at its own file offset and leaves pos_ alone. dirty_ is cleared only once all
// bytes are out, so after a failure the next call writes the whole window again, to the same
// offsets. The window's contents stay valid for reads.
void FileStream::WriteBack() {
  if (!dirty_) return;
  size_t done = 0;
  while (done < windowLength_) {
    const ssize_t n = ::pwrite(fd_, window_.data() + done, windowLength_ - done,
                               static_cast<off_t>(windowStart_ + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw IOException(ErrnoText(path_, "Cannot write file"));
    done += static_cast<size_t>(n);
  }
  dirty_ = false;
}

int64_t FileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (!readable_) {
    errno = EBADF;
    throw IOException(ErrnoText(path_, "Cannot read file"));
  }
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count && pos_ < size_) {
    const int64_t inWindow = pos_ - windowStart_;
    if (inWindow >= 0 && inWindow < static_cast<int64_t>(windowLength_)) {
      const size_t n = static_cast<size_t>(
          std::min<int64_t>(count - done, static_cast<int64_t>(windowLength_) - inWindow));
      std::memcpy(out + done, window_.data() + inWindow, n);
      done += static_cast<int64_t>(n);
      pos_ += static_cast<int64_t>(n);
      continue;
    }
    // The window is about to be replaced, or the file read around it, so pending bytes must reach
    // the file first; otherwise they would be lost or pread could return old data.
    WriteBack();
    const int64_t want = std::min(count - done, size_ - pos_);
    if (want >= static_cast<int64_t>(kWindow)) {
      // Large reads go straight to the caller's memory.
      const ssize_t n =
          ::pread(fd_, out + done, static_cast<size_t>(want), static_cast<off_t>(pos_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw IOException(ErrnoText(path_, "Cannot read file"));
      if (n == 0) break;
      done += n;
      pos_ += n;
      continue;
    }
    window_.resize(kWindow);
    ssize_t n;
    do {
      n = ::pread(fd_, window_.data(), kWindow, static_cast<off_t>(pos_));
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw IOException(ErrnoText(path_, "Cannot read file"));
    windowStart_ = pos_;
    windowLength_ = static_cast<size_t>(n);
    // size_ promised more, but the file ended; without this the loop would repeat forever on an
    // empty window.
    if (n == 0) break;
  }
  return done;
}

int64_t FileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (!writable_) {
    errno = EBADF;
    throw IOException(ErrnoText(path_, "Cannot write file"));
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  const int64_t offset = pos_ - windowStart_;
  // The write must start inside the window or right at its end, so that no unset gap forms, and
  // must end within kWindow. With windowStart_ 1000 and windowLength_ 50, a start at 1050 passes
  // the offset tests but 1051 does not.
  const bool fits = offset >= 0 && offset <= static_cast<int64_t>(windowLength_) &&
                    offset + count <= static_cast<int64_t>(kWindow);
  if (!fits) {
    WriteBack();
    if (count >= static_cast<int64_t>(kWindow)) {
      windowLength_ = 0;  // the window may hold bytes this write replaces
      for (int64_t done = 0; done < count;) {
        const ssize_t n = ::pwrite(fd_, in + done, static_cast<size_t>(count - done),
                                   static_cast<off_t>(pos_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw IOException(ErrnoText(path_, "Cannot write file"));
        done += n;
      }
      pos_ += count;
      size_ = std::max(size_, pos_);
      return count;
    }
    windowStart_ = pos_;
    windowLength_ = 0;
  }
  window_.resize(kWindow);
  const size_t at = static_cast<size_t>(pos_ - windowStart_);
  std::memcpy(window_.data() + at, in, static_cast<size_t>(count));
  // Overwriting the middle must not shorten the window: 10 bytes at offset 20 of a 50-byte window
  // leave 50, while at offset 45 they give 55.
  windowLength_ = std::max(windowLength_, at + static_cast<size_t>(count));
  dirty_ = true;
  pos_ += count;
  size_ = std::max(size_, pos_);
  return count;
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  pos_ = ComputeSeek(pos_, size_, offset, origin);
  return pos_;
}

void FileStream::SetSize(int64_t size) {
  if (size < 0) throw IOException(ErrnoText(path_, "Cannot resize file"));
  // Pending bytes go out before ftruncate; written later, they could lengthen the file again.
  WriteBack();
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw IOException(ErrnoText(path_, "Cannot resize file"));
  size_ = size;
  // Drops window bytes beyond the new end, so reads after a later growth do not return them. A
  // window of 50 bytes starting at 100 keeps 20 when the size becomes 120, and none at 80.
  if (windowStart_ + static_cast<int64_t>(windowLength_) > size)
    windowLength_ = static_cast<size_t>(std::max<int64_t>(0, size - windowStart_));
  pos_ = std::min(pos_, size);
}

// fsync covers only what the system has been given, so the window goes first.
void FileStream::Flush() {
  WriteBack();
  if (::fsync(fd_) != 0) throw IOException(ErrnoText(path_, "Cannot write file"));
}

void FileStream::StartWriteBack() {
  WriteBack();
  // Only a request: a failure to write shows in the Flush that follows.
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

}  // namespace qv::core
