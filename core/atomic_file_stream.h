// A file written in place of another only when the whole write succeeded.
#pragma once

#include <memory>

#include "core/stream.h"

namespace qv::core {

// Writes go to a temporary file in the target's folder; Commit flushes it to disk and
// renames it over the target, so a failed or abandoned save leaves the previous file as
// it was. Destroying the stream without Commit deletes the temporary file. The stream
// reads back what it wrote, so writers may seek and re-read. The disk is given each
// megabyte written as the save goes on, so that Commit waits only for the last.
class AtomicFileStream : public Stream {
 public:
  // Throws IOException naming the target when the temporary file cannot be made.
  explicit AtomicFileStream(const String& targetPath);
  ~AtomicFileStream() override;
  AtomicFileStream(const AtomicFileStream&) = delete;
  AtomicFileStream& operator=(const AtomicFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // Flushes, closes and renames over the target; throws IOException naming the target
  // on failure (the temporary file is then gone and the target untouched). Once
  // committed, the stream accepts no more reads or writes.
  void Commit();
  bool Committed() const { return committed_; }
  const String& TargetPath() const { return target_; }

 private:
  FileStream& File();

  String target_;
  String temp_;
  std::unique_ptr<FileStream> file_;
  int64_t unsent_ = 0;  // bytes written since the disk was last given them
  bool committed_ = false;
};

}  // namespace qv::core
