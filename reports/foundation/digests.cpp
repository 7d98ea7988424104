// MD5 through platform/crypto, CRC-32 through platform/storage, the ELF hash.
#include "reports/foundation/digests.h"

#include "core/stream.h"
#include "platform/crypto/md5.h"
#include "platform/storage/zlib_streams.h"

namespace qv::report::foundation {

namespace {

// Computes MD5 digests, a checksum and a string hash, leaving the MD5 and CRC arithmetic to the
// platform classes. The stream functions share one reader that passes successive pieces to a
// callback, so memory use does not grow with the stream. Digest text is built high nibble first,
// so the byte 0x0A gives "0a".
std::string DigestHex(const std::array<uint8_t, 16>& d) {
  static constexpr char kHexLower[] = "0123456789abcdef";
  std::string s;
  s.reserve(32);
  for (const uint8_t b : d) {
    s.push_back(kHexLower[b >> 4]);
    s.push_back(kHexLower[b & 15]);
  }
  return s;
}

// Reads a whole stream from its start in pieces, restoring the position afterwards.
template <typename Fn>
void ForEachPiece(core::Stream& stream, size_t pieceSize, Fn&& fn) {
  const int64_t saved = stream.Position();
  stream.SetPosition(0);
  std::string piece(pieceSize, '\0');
  for (;;) {
    const int64_t n = stream.Read(piece.data(), static_cast<int64_t>(pieceSize));
    // A short read is passed on with its actual length; only zero or a negative result ends the
    // loop.
    if (n <= 0) break;
    fn(reinterpret_cast<const uint8_t*>(piece.data()), static_cast<size_t>(n));
  }
  stream.SetPosition(saved);
}

}  // namespace

MD5::MD5() : md5_(std::make_unique<platform::crypto::Md5>()) {}

MD5::~MD5() = default;

void MD5::Init() {
  md5_->Init();
}

void MD5::Update(const void* data, size_t length) {
  md5_->Update(data, length);
}

void MD5::Finalize() {
  // The result is kept apart from md5_, so Digest still answers it while further data is fed.
  digest_ = md5_->Final();
}

std::string MD5String(std::string_view bytes) {
  return DigestHex(
      platform::crypto::Md5::Of({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
}

std::string MD5Stream(core::Stream& stream) {
  platform::crypto::Md5 md5;
  ForEachPiece(stream, 256, [&](const uint8_t* p, size_t n) { md5.Update(p, n); });
  return DigestHex(md5.Final());
}

void MD5Buffer(const void* data, size_t length, uint8_t digest[16]) {
  platform::crypto::Md5 md5;
  md5.Update(data, length);
  const auto d = md5.Final();
  std::copy(d.begin(), d.end(), digest);
}

uint32_t StreamCRC32(core::Stream& stream) {
  uint32_t crc = 0;
  ForEachPiece(stream, 65536, [&](const uint8_t* p, size_t n) {
    // The previous result seeds the next call, which makes the pieces add up to one checksum; an
    // empty stream gives 0.
    crc = platform::storage::Crc32({p, n}, crc);
  });
  return crc;
}

uint32_t ELFHash(core::StringView text) {
  uint32_t h = 0;
  for (const char16_t c : text) {
    h = (h << 4) + c;
    const uint32_t g = h & 0xF0000000u;
    // Folds the top four bits into bits 4 to 7 and clears them, so the next shift drops no bits.
    if (g != 0) h = (h ^ (g >> 24)) & ~0xF0000000u;
  }
  return h;
}

}  // namespace qv::report::foundation
