// Zlib stream routines.
#include "platform/storage/zlib_streams.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/stream.h"

namespace qv::platform::storage {

namespace {
// Caps both buffers of ZCompressStream, and is the input size used when the source reports a
// negative Size.
constexpr size_t kBlock = 1 << 20;
// zlib counts in 32 bits: larger data goes to it in pieces.
constexpr size_t kMaxPiece = size_t{1} << 30;
// The most ZInflatePrefix adds to its result per pass, so memory grows with what really comes out
// and not with the caller's limit.
constexpr size_t kInflateChunk = 64 * 1024;

// Frees zlib's state on every way out of ZCompress, thrown errors included. Create it only after
// deflateInit2 succeeded, and declare it after the z_stream it refers to.
struct EndDeflate {
  z_stream& z;
  ~EndDeflate() { deflateEnd(&z); }
};
struct EndInflate {
  z_stream& z;
  ~EndInflate() { inflateEnd(&z); }
};

[[noreturn]] void Fail(const char* what, int code) {
  throw ZlibStreamError(std::string("zlib: ") + what + " (" + std::to_string(code) + ")");
}

// Feeds input to an inflate stream and writes what comes out under the limit.
class Inflater {
 public:
  // When inflateInit fails the destructor does not run, so inflateEnd is called only for a stream
  // that was set up. Copying is barred because two copies would end the same zlib state twice.
  Inflater(core::Stream& dest, int64_t limit) : dest_(dest), limit_(limit), out_(65536) {
    if (const int rc = inflateInit(&z_); rc != Z_OK) Fail("inflateInit", rc);
  }
  ~Inflater() { inflateEnd(&z_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // True once the zlib stream has ended.
  bool Feed(const uint8_t* data, size_t size) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(size);
    // One input piece can inflate to many output buffers, so the loop goes on after the input is
    // used up until a pass yields nothing. Z_BUF_ERROR then only means that zlib needs more input,
    // which the next Feed may bring.
    while (z_.avail_in > 0 || !ended_) {
      z_.next_out = out_.data();
      z_.avail_out = static_cast<uInt>(out_.size());
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) Fail("inflate", rc);
      const size_t produced = out_.size() - z_.avail_out;
      if (produced) {
        // Checked before the write, so `dest_` never holds more than the limit. With a limit of
        // 100000, a first chunk of 65536 is written; a second full one would make 131072 and
        // throws with nothing of it written.
        if (written_ + static_cast<int64_t>(produced) > limit_)
          throw ZlibStreamError("zlib: the unpacked data exceeds its limit");
        dest_.WriteBuffer(out_.data(), static_cast<int64_t>(produced));
        written_ += static_cast<int64_t>(produced);
      }
      if (rc == Z_STREAM_END) ended_ = true;
      // Input left over once the stream has ended is dropped.
      if (ended_ || (produced == 0 && (rc == Z_BUF_ERROR || z_.avail_in == 0))) break;
    }
    return ended_;
  }
  void Finish() {
    if (!ended_) Fail("inflate: the data ends early", Z_DATA_ERROR);
  }

 private:
  core::Stream& dest_;
  int64_t limit_;
  int64_t written_ = 0;
  bool ended_ = false;
  z_stream z_{};
  std::vector<uint8_t> out_;
};

// Read may return fewer bytes than asked, so this repeats until `count` bytes arrived; a result of
// zero or less before that is an error.
void ReadAll(core::Stream& source, void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const int64_t n = source.Read(p, count);
    if (n <= 0) throw ZlibStreamError("gzip resource: the data ends early");
    p += n;
    count -= n;
  }
}
}  // namespace

uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc) {
  uLong sum = crc;
  // Empty data skips the loop and returns `crc` unchanged. Calling zlib's crc32 with a null
  // pointer would instead return its start value and lose the running sum.
  for (size_t at = 0; at < data.size();) {
    const size_t n = std::min<size_t>(data.size() - at, kMaxPiece);
    sum = crc32(sum, data.data() + at, static_cast<uInt>(n));
    at += n;
  }
  return static_cast<uint32_t>(sum);
}

std::vector<uint8_t> ZCompress(std::span<const uint8_t> data, int level) {
  z_stream z{};
  if (const int rc = deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY); rc != Z_OK)
    Fail("deflateInit", rc);
  const EndDeflate end{z};
  // Room for the whole result at once, as zlib bounds it; larger data grows it as needed.
  std::vector<uint8_t> out(
      deflateBound(&z, static_cast<uLong>(std::min<size_t>(data.size(), kMaxPiece))) + 16);
  size_t fed = 0;
  for (;;) {
    // `fed` counts bytes handed to zlib, not bytes it has used, so the next piece is set only once
    // the previous one is drained.
    if (z.avail_in == 0 && fed < data.size()) {
      const size_t n = std::min<size_t>(data.size() - fed, kMaxPiece);
      z.next_in = const_cast<Bytef*>(data.data() + fed);
      z.avail_in = static_cast<uInt>(n);
      fed += n;
    }
    // Grows by half, but by at least 65536: a full buffer of 1000 bytes becomes 66536. The resize
    // may move the buffer, which is why next_out is set again from total_out on every pass.
    if (z.total_out == out.size()) out.resize(out.size() + std::max<size_t>(out.size() / 2, 65536));
    const size_t room = std::min<size_t>(out.size() - z.total_out, kMaxPiece);
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(room);
    // Z_FINISH starts with the last piece and, since `fed` no longer changes, is repeated until
    // Z_STREAM_END, as zlib requires. Empty data finishes on the first pass and gives a valid
    // empty stream.
    const int rc = deflate(&z, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) Fail("deflate", rc);
  }
  out.resize(z.total_out);
  return out;
}

std::vector<uint8_t> ZInflatePrefix(std::span<const uint8_t> data, int64_t outputLimit,
                                    bool* ended) {
  if (ended) *ended = false;
  std::vector<uint8_t> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return out;
  const EndInflate end{z};
  size_t consumed = 0;
  for (;;) {
    const size_t feed = std::min<size_t>(data.size() - consumed, kMaxPiece);
    z.next_in = const_cast<Bytef*>(data.data() + consumed);
    z.avail_in = static_cast<uInt>(feed);
    const size_t before = out.size();
    // Room for one byte past the limit at most.
    const auto room = static_cast<size_t>(std::clamp<int64_t>(
        outputLimit - static_cast<int64_t>(before) + 1, 1, static_cast<int64_t>(kInflateChunk)));
    // With a limit of 100000 the first pass has room for 65536 bytes and the second for 34465, so
    // the result can reach 100001 and show the caller that the limit was passed.
    out.resize(before + room);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    consumed += feed - z.avail_in;
    // Trimmed before `rc` is looked at, so the bytes that came out ahead of damage are kept.
    out.resize(before + (room - z.avail_out));
    // This can be true even when the result is one byte over the limit, so `ended` does not
    // replace the caller's size check.
    if (rc == Z_STREAM_END && ended) *ended = true;
    if (rc != Z_OK || static_cast<int64_t>(out.size()) > outputLimit) break;
    if (out.size() == before && z.avail_in == 0 && consumed >= data.size()) break;
  }
  return out;
}

void ZCompressStream(core::Stream& source, core::Stream& dest, int level) {
  z_stream z{};
  if (const int rc = deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY); rc != Z_OK)
    Fail("deflateInit", rc);
  // Buffers sized for the source, so that compressing many small streams does not clear
  // two whole blocks for each.
  const int64_t size = source.Size();
  // At least one byte, because an empty buffer could never receive data. A source of 300 bytes
  // gets a 300-byte buffer, one of 5 MiB gets 1 MiB.
  const size_t inSize =
      size >= 0 ? std::clamp<size_t>(static_cast<size_t>(size), 1, kBlock) : kBlock;
  const size_t outSize =
      std::clamp<size_t>(deflateBound(&z, static_cast<uLong>(inSize)), 64, kBlock);
  std::vector<uint8_t> in(inSize), out(outSize);
  try {
    source.SetPosition(0);
    int flush = Z_NO_FLUSH;
    do {
      const int64_t n = source.Read(in.data(), static_cast<int64_t>(in.size()));
      // Only a read that returns nothing ends the data; a short read does not. The last pass
      // therefore runs with no input, just to flush what zlib still holds.
      flush = n <= 0 ? Z_FINISH : Z_NO_FLUSH;
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n > 0 ? n : 0);
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z, flush);
        // Z_BUF_ERROR is let through: it occurs when the previous pass filled the output buffer
        // exactly and nothing was left to write.
        if (rc == Z_STREAM_ERROR) Fail("deflate", rc);
        const size_t produced = out.size() - z.avail_out;
        if (produced) dest.WriteBuffer(out.data(), static_cast<int64_t>(produced));
      } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
}

void ZDecompressStream(core::Stream& source, core::Stream& dest, int64_t outputLimit) {
  source.SetPosition(0);
  Inflater inflater(dest, outputLimit);
  std::vector<uint8_t> in(65536);
  for (;;) {
    const int64_t n = source.Read(in.data(), static_cast<int64_t>(in.size()));
    if (n <= 0) break;
    // The source is read in blocks, so its position afterwards can lie beyond the end of the zlib
    // stream.
    if (inflater.Feed(in.data(), static_cast<size_t>(n))) break;
  }
  inflater.Finish();
}

// Turns the gzip data into a zlib stream for Inflater by feeding a made-up zlib header, the raw
// deflate data, then the checksum from the gzip header as the trailer. Unlike the functions above,
// it starts at the source's current position.
std::string UnpackGzipResource(core::Stream& source, core::Stream& dest, int64_t outputLimit) {
  uint8_t head[4];
  ReadAll(source, head, 4);
  if (head[0] != 0x1F || head[1] != 0x8B || head[2] != 0x08)
    throw ZlibStreamError("gzip resource: no gzip header");
  uint8_t checksum[4], extra[2];
  ReadAll(source, checksum, 4);
  ReadAll(source, extra, 2);
  std::string name;
  if (head[3] & 0x08) {
    for (;;) {
      uint8_t c = 0;
      ReadAll(source, &c, 1);
      if (c == 0) break;
      name.push_back(static_cast<char>(c));
    }
  }
  // Leaves out the eight-byte trailer, which is never read. A 100-byte resource starting at
  // position 0 with a four-letter name has 10 + 5 bytes of header, so 77 remain.
  int64_t left = source.Size() - source.Position() - 8;
  if (left < 0) throw ZlibStreamError("gzip resource: the data ends early");
  Inflater inflater(dest, outputLimit);
  // 0x78 means deflate with a 32 KiB window; 0xDA makes the pair a multiple of 31 (30938 = 31 *
  // 998), which inflate checks.
  static const uint8_t kHeader[2] = {0x78, 0xDA};
  bool ended = inflater.Feed(kHeader, 2);
  std::vector<uint8_t> in(65536);
  while (left > 0 && !ended) {
    const int64_t want =
        left < static_cast<int64_t>(in.size()) ? left : static_cast<int64_t>(in.size());
    ReadAll(source, in.data(), want);
    left -= want;
    ended = inflater.Feed(in.data(), static_cast<size_t>(want));
  }
  // After the deflate data inflate waits for these four bytes and compares them with its own
  // Adler-32; a mismatch throws from Feed.
  if (!ended) inflater.Feed(checksum, 4);
  inflater.Finish();
  return name;
}

// ---- the streaming forms

// Small writes are gathered in `in` so that deflate sees large pieces.
struct ZDeflateWriteStream::State {
  z_stream z{};
  std::vector<uint8_t> in;
  std::vector<uint8_t> out = std::vector<uint8_t>(1 << 16);
};
constexpr size_t kDeflateGather = 1 << 16;

ZDeflateWriteStream::ZDeflateWriteStream(core::Stream& dest, int level)
    : dest_(dest), state_(std::make_unique<State>()) {
  if (const int rc = deflateInit2(&state_->z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
      rc != Z_OK)
    Fail("deflateInit", rc);
}

// Does not flush: bytes still gathered in `in` are lost unless Finish ran, and `dest_` is not
// touched here.
ZDeflateWriteStream::~ZDeflateWriteStream() {
  deflateEnd(&state_->z);
}

int64_t ZDeflateWriteStream::Read(void*, int64_t) {
  throw ZlibStreamError("zlib: a deflating stream cannot be read");
}

void ZDeflateWriteStream::Deflate(int flush) {
  z_stream& z = state_->z;
  z.next_in = state_->in.data();
  z.avail_in = static_cast<uInt>(state_->in.size());
  do {
    z.next_out = state_->out.data();
    z.avail_out = static_cast<uInt>(state_->out.size());
    const int rc = deflate(&z, flush);
    if (rc == Z_STREAM_ERROR) Fail("deflate", rc);
    const size_t produced = state_->out.size() - z.avail_out;
    if (produced) dest_.WriteBuffer(state_->out.data(), static_cast<int64_t>(produced));
  } while (z.avail_out == 0 || z.avail_in > 0);
  // Cleared only after the loop, since next_in points into this buffer until zlib has taken
  // everything.
  state_->in.clear();
}

int64_t ZDeflateWriteStream::Write(const void* buffer, int64_t count) {
  if (finished_) throw ZlibStreamError("zlib: the deflating stream is finished");
  if (count <= 0) return 0;
  const auto* p = static_cast<const uint8_t*>(buffer);
  int64_t left = count;
  while (left > 0) {
    // Never zero, because a full buffer is deflated at once. With 65000 bytes gathered, a write of
    // 2000 adds 536, runs Deflate and leaves 1464 waiting.
    const size_t room = kDeflateGather - state_->in.size();
    const size_t piece = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(room)));
    state_->in.insert(state_->in.end(), p, p + piece);
    p += piece;
    left -= static_cast<int64_t>(piece);
    if (state_->in.size() == kDeflateGather) Deflate(Z_NO_FLUSH);
  }
  written_ += count;
  return count;
}

// Accepts only seeks that stay where the stream is, so callers can ask for the position, which
// counts bytes before compression.
int64_t ZDeflateWriteStream::Seek(int64_t offset, core::SeekOrigin origin) {
  if ((origin == core::SeekOrigin::Current && offset == 0) ||
      (origin == core::SeekOrigin::Begin && offset == written_))
    return written_;
  throw ZlibStreamError("zlib: a deflating stream cannot seek");
}

void ZDeflateWriteStream::Finish() {
  if (finished_) return;
  Deflate(Z_FINISH);
  finished_ = true;
}

// Inflated bytes wait in `out` (from `next`) so that small reads do not each run inflate.
struct ZInflateReadStream::State {
  z_stream z{};
  std::vector<uint8_t> in = std::vector<uint8_t>(1 << 16);
  std::vector<uint8_t> out = std::vector<uint8_t>(1 << 16);
  size_t next = 0;
  size_t filled = 0;
};

ZInflateReadStream::ZInflateReadStream(core::Stream& source)
    : source_(source), state_(std::make_unique<State>()) {
  if (const int rc = inflateInit(&state_->z); rc != Z_OK) Fail("inflateInit", rc);
}

ZInflateReadStream::~ZInflateReadStream() {
  inflateEnd(&state_->z);
}

int64_t ZInflateReadStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  auto* to = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (state_->next == state_->filled) {
      // Buffered bytes are always handed out first. A request for 100000 with 1000 waiting copies
      // those, then leaves the loop, as the other 99000 exceed the buffer and are inflated
      // directly into the caller's memory.
      if (ended_ || count - done >= static_cast<int64_t>(state_->out.size())) break;
      state_->next = 0;
      state_->filled = static_cast<size_t>(
          Inflate(state_->out.data(), static_cast<int64_t>(state_->out.size())));
      if (state_->filled == 0) break;
    }
    const size_t n =
        std::min<size_t>(state_->filled - state_->next, static_cast<size_t>(count - done));
    std::memcpy(to + done, state_->out.data() + state_->next, n);
    state_->next += n;
    done += static_cast<int64_t>(n);
  }
  // A large read goes straight to the caller's buffer.
  if (done < count && state_->next == state_->filled && !ended_)
    done += Inflate(to + done, count - done);
  delivered_ += done;
  return done;
}

int64_t ZInflateReadStream::Inflate(uint8_t* out, int64_t count) {
  if (count <= 0 || ended_) return 0;
  z_stream& z = state_->z;
  int64_t done = 0;
  while (done < count && !ended_) {
    // Refilled only when empty, because next_in points into `in`. Once the source is done inflate
    // is still called, as it may hold output that did not fit earlier.
    if (z.avail_in == 0 && !sourceDone_) {
      const int64_t n = source_.Read(state_->in.data(), static_cast<int64_t>(state_->in.size()));
      if (n <= 0) {
        sourceDone_ = true;
      } else {
        z.next_in = state_->in.data();
        z.avail_in = static_cast<uInt>(n);
      }
    }
    const uInt want = static_cast<uInt>(std::min<int64_t>(count - done, 1 << 30));
    z.next_out = out + done;
    z.avail_out = want;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) Fail("inflate", rc);
    const uInt produced = want - z.avail_out;
    done += produced;
    if (rc == Z_STREAM_END) ended_ = true;
    // No input left and nothing more came out: the source ends inside the zlib stream.
    if (produced == 0 && z.avail_in == 0 && sourceDone_) break;
  }
  return done;
}

bool ZInflateReadStream::Ended() const {
  // `ended_` alone is not enough: inflate can reach the end while inflated bytes still wait in
  // `out`.
  return ended_ && state_->next == state_->filled;
}

int64_t ZInflateReadStream::Write(const void*, int64_t) {
  throw ZlibStreamError("zlib: an inflating stream cannot be written");
}

int64_t ZInflateReadStream::Seek(int64_t offset, core::SeekOrigin origin) {
  // A seek from the end becomes -1 and so always throws, the size being unknown.
  int64_t target = origin == core::SeekOrigin::Begin     ? offset
                   : origin == core::SeekOrigin::Current ? delivered_ + offset
                                                         : -1;
  if (target < delivered_) throw ZlibStreamError("zlib: an inflating stream cannot seek back");
  uint8_t skip[4096];
  while (delivered_ < target) {
    const int64_t n = Read(skip, std::min<int64_t>(target - delivered_, sizeof skip));
    // Seeking past the end stops there without an error: on a 1000-byte stream a seek to 5000
    // returns 1000, so callers must check the result.
    if (n <= 0) break;
  }
  return delivered_;
}

}  // namespace qv::platform::storage
