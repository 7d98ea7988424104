// Whole-stream zlib compression and decompression, and unpacking of gzip-wrapped
// resources whose header carries the zlib checksum (zlib).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/exception.h"
#include "core/stream.h"

namespace qv::platform::storage {

// A zlib failure, or output past the caller's limit.
class ZlibStreamError : public core::IOException {
 public:
  using core::IOException::IOException;
};

// The whole source, from its beginning, as one zlib stream (window bits 15) at `level`
// (0-9, -1 the default).
void ZCompressStream(core::Stream& source, core::Stream& dest, int level);
// The whole source, from its beginning, as one zlib stream; raises ZlibStreamError once
// the output would pass `outputLimit` bytes, before writing more.
void ZDecompressStream(core::Stream& source, core::Stream& dest, int64_t outputLimit);
// A gzip header (magic 1F 8B 08, the modification-time field holding the big-endian zlib
// checksum of the data, an optional stored name) over raw deflate data and the usual
// eight-byte trailer: the data is unpacked into `dest` under `outputLimit`. Returns the
// stored name (empty when none).
std::string UnpackGzipResource(core::Stream& source, core::Stream& dest, int64_t outputLimit);

// A write stream that deflates what it is given into `dest` (not owned) as one zlib stream
// at `level` (0-9, -1 the default; window bits 15, memory level 8). Finish ends the zlib
// stream; without it the output is left unfinished. Only the position can be sought.
class ZDeflateWriteStream : public core::Stream {
 public:
  ZDeflateWriteStream(core::Stream& dest, int level);
  ~ZDeflateWriteStream() override;
  ZDeflateWriteStream(const ZDeflateWriteStream&) = delete;
  ZDeflateWriteStream& operator=(const ZDeflateWriteStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override;
  int64_t Size() override { return written_; }
  void Finish();

 private:
  void Deflate(int flush);
  core::Stream& dest_;
  struct State;
  std::unique_ptr<State> state_;
  int64_t written_ = 0;
  bool finished_ = false;
};

// A read stream that inflates one zlib stream from `source` (not owned, read from its
// position) as it is read, so that nothing is inflated whole. Reads come back short at the
// end of the zlib stream or of the source; damaged data raises ZlibStreamError. Only the
// position can be sought, and forward by reading; Size is unknown (-1).
class ZInflateReadStream : public core::Stream {
 public:
  explicit ZInflateReadStream(core::Stream& source);
  ~ZInflateReadStream() override;
  ZInflateReadStream(const ZInflateReadStream&) = delete;
  ZInflateReadStream& operator=(const ZInflateReadStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override;
  int64_t Size() override { return -1; }
  // The zlib stream ended (its checksum checked) and every byte of it was read.
  bool Ended() const;

 private:
  int64_t Inflate(uint8_t* out, int64_t count);
  core::Stream& source_;
  struct State;
  std::unique_ptr<State> state_;
  int64_t delivered_ = 0;
  bool ended_ = false;
  bool sourceDone_ = false;
};

}  // namespace qv::platform::storage
