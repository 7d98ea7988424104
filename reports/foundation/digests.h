// Digests and encodings of the report side: MD5 (incremental, and as hexadecimal text),
// Base64, CRC-32 of a stream and the ELF name hash.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base64.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::crypto {
class Md5;
}

namespace qv::report::foundation {

// An MD5 digest fed in pieces (RFC 1321). Finalize completes the digest, which Digest
// then answers, and starts over; Init starts over at any time.
class MD5 {
 public:
  MD5();
  ~MD5();
  MD5(const MD5&) = delete;
  MD5& operator=(const MD5&) = delete;

  void Init();
  void Update(const void* data, size_t length);
  void Finalize();
  const std::array<uint8_t, 16>& Digest() const { return digest_; }

 private:
  std::unique_ptr<platform::crypto::Md5> md5_;
  std::array<uint8_t, 16> digest_{};
};

// MD5 as 32 lower-case hexadecimal digits.
std::string MD5String(std::string_view bytes);
// Of a whole stream, read from its start; the stream's position is restored.
std::string MD5Stream(core::Stream& stream);
void MD5Buffer(const void* data, size_t length, uint8_t digest[16]);

// RFC 4648 Base64 (core/base64.h).
using core::Base64Decode;
using core::Base64Encode;

// CRC-32 as in ZIP (zlib) of a whole stream, read from its start; the position is
// restored.
uint32_t StreamCRC32(core::Stream& stream);

// The ELF hash of the System V ABI over 16-bit code units (below 2^28).
uint32_t ELFHash(core::StringView text);

}  // namespace qv::report::foundation
