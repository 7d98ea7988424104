// Byte streams over memory and files.
#include "core/stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/exception.h"

namespace qv::core {

namespace {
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
  const char* m = mode == FileMode::OpenRead          ? "rb"
                  : mode == FileMode::Create          ? "wb"
                  : mode == FileMode::CreateReadWrite ? "w+b"
                                                      : "r+b";
  file_ = std::fopen(U8(path).c_str(), m);
  if (!file_) throw IOException(ErrnoText(path, "Cannot open file"));
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

int64_t FileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (lastOp_ == LastOp::Write && std::fflush(file_) != 0)
    throw IOException(ErrnoText(path_, "Cannot write file"));
  lastOp_ = LastOp::Read;
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(count), file_);
  if (n == 0 && std::ferror(file_)) throw IOException(ErrnoText(path_, "Cannot read file"));
  return static_cast<int64_t>(n);
}

int64_t FileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (lastOp_ == LastOp::Read && fseeko(file_, 0, SEEK_CUR) != 0)
    throw IOException(ErrnoText(path_, "Cannot seek in file"));
  lastOp_ = LastOp::Write;
  const size_t n = std::fwrite(buffer, 1, static_cast<size_t>(count), file_);
  if (n != static_cast<size_t>(count)) throw IOException(ErrnoText(path_, "Cannot write file"));
  return static_cast<int64_t>(n);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                     : origin == SeekOrigin::Current ? SEEK_CUR
                                                     : SEEK_END;
  if (fseeko(file_, offset, whence) != 0)
    throw IOException(ErrnoText(path_, "Cannot seek in file"));
  lastOp_ = LastOp::None;
  return ftello(file_);
}

void FileStream::SetSize(int64_t size) {
  if (size < 0) throw IOException(ErrnoText(path_, "Cannot resize file"));
  const int64_t pos = Position();
  if (std::fflush(file_) != 0 || ftruncate(fileno(file_), static_cast<off_t>(size)) != 0)
    throw IOException(ErrnoText(path_, "Cannot resize file"));
  Seek(std::min(pos, size), SeekOrigin::Begin);
}

void FileStream::Flush() {
  if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0)
    throw IOException(ErrnoText(path_, "Cannot write file"));
}

}  // namespace qv::core
