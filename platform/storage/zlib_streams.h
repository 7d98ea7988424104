// Whole-stream zlib compression and decompression, and unpacking of gzip-wrapped
// resources whose header carries the zlib checksum (zlib).
#pragma once

#include <cstdint>
#include <string>

#include "core/exception.h"

namespace qv::core {
class Stream;
}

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

}  // namespace qv::platform::storage
