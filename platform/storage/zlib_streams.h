// Whole-stream and in-memory zlib compression and decompression, the CRC-32, and
// unpacking of gzip-wrapped resources whose header carries the zlib checksum (zlib).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// The CRC-32 of `data` (the one zlib, gzip, PNG and ZIP use), continued from `crc` (0 to
// start), so that data can be summed piece by piece.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0);

// `data` as one zlib stream (window bits 15, memory level 8) at `level` (0-9, -1 the
// default); raises ZlibStreamError when zlib fails.
std::vector<uint8_t> ZCompress(std::span<const uint8_t> data, int level);

// The zlib stream in `data` inflated as far as it is sound: damaged or truncated data give
// what came out before the damage, and data after the stream's end is ignored. Inflating
// stops once more than `outputLimit` bytes came out, so the result holds at most
// outputLimit + 1 bytes: a caller that finds more than its limit refuses the stream.
// `ended`, when given, tells whether the stream reached its end with its checksum.
std::vector<uint8_t> ZInflatePrefix(std::span<const uint8_t> data, int64_t outputLimit,
                                    bool* ended = nullptr);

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
