// Byte streams: the abstract stream, an in-memory stream and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::core {

enum class SeekOrigin { Begin, Current, End };

// A sequence of bytes with a position. Read and Write move at most `count` bytes and
// return how many moved; ReadBuffer and WriteBuffer move all or throw IOException.
class Stream {
 public:
  virtual ~Stream() = default;
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position; throws IOException for a position before the start.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  virtual int64_t Size();
  // Cuts or extends the stream to `size` bytes (new bytes are zeros); the position stays
  // unless it lies beyond the new end. Throws IOException for streams of fixed size.
  virtual void SetSize(int64_t size);

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  void SetPosition(int64_t pos) { Seek(pos, SeekOrigin::Begin); }
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  void WriteBytes(std::span<const uint8_t> bytes) {
    WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
  // Everything from the current position to the end.
  std::vector<uint8_t> ReadToEnd();
  // Copies `count` bytes from `source` (all that remains when count < 0).
  int64_t CopyFrom(Stream& source, int64_t count = -1);
};

// A growable buffer in memory.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  MemoryStream(const void* data, size_t size);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;

  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }
  void Clear() {
    data_.clear();
    pos_ = 0;
  }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// A read-only view over bytes the caller keeps alive (embedded resources, mapped data).
class ReadOnlyMemoryStream : public Stream {
 public:
  explicit ReadOnlyMemoryStream(std::span<const uint8_t> data) : data_(data) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Create and CreateReadWrite truncate or make the file; CreateReadWrite also reads.
enum class FileMode { OpenRead, Create, OpenReadWrite, CreateReadWrite };

// A file on disk; errors throw IOException naming it. Reads and writes may alternate
// freely. One window of the file is buffered: seeks cost nothing, and small reads and
// writes near each other (appends, patches just behind the end) reach the disk in
// blocks.
class FileStream : public Stream {
 public:
  FileStream(const String& path, FileMode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t size) override;
  // Writes buffered data through to the disk.
  void Flush();
  // Has the system start writing what the file holds so far to the disk, without waiting for
  // it: a later Flush then waits only for what is written after.
  void StartWriteBack();
  const String& Path() const { return path_; }

 private:
  static constexpr size_t kWindow = size_t{1} << 16;
  // Writes the window's changed bytes.
  void WriteBack();
  String path_;
  int fd_ = -1;
  bool readable_ = false;
  bool writable_ = false;
  int64_t pos_ = 0;
  int64_t size_ = 0;
  // The buffered window: window_[0, windowLength_) holds the file from windowStart_.
  std::vector<uint8_t> window_;
  int64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  bool dirty_ = false;
};

}  // namespace qv::core
