// Binary RC4 encryption of Office documents.
#include "platform/crypto/binary_rc4.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/crypto/cipher.h"
#include "platform/crypto/md5.h"

namespace qv::platform::crypto {

BinaryRC4::BinaryRC4(core::StringView password, std::span<const uint8_t> salt,
                     std::span<const uint8_t> verifier) {
  // Shorter input leaves the rest of the array zero, and bytes past the sixteenth are ignored.
  std::copy_n(salt.begin(), std::min<size_t>(16, salt.size()), salt_.begin());
  std::copy_n(verifier.begin(), std::min<size_t>(16, verifier.size()), verifier_.begin());
  std::vector<uint8_t> utf16;
  for (const char16_t c : password) {
    // Low byte first: 'A' becomes 41 00.
    utf16.push_back(static_cast<uint8_t>(c & 0xFF));
    utf16.push_back(static_cast<uint8_t>(c >> 8));
  }
  const Md5Digest h0 = Md5::Of(utf16);
  // 16 times the first 5 bytes of the password's hash and the salt.
  std::vector<uint8_t> buffer;
  // Each turn adds 5 + 16 bytes, so 336 bytes are hashed.
  for (int i = 0; i < 16; ++i) {
    buffer.insert(buffer.end(), h0.begin(), h0.begin() + 5);
    buffer.insert(buffer.end(), salt_.begin(), salt_.end());
  }
  const Md5Digest h1 = Md5::Of(buffer);
  std::copy_n(h1.begin(), 5, keyBase_.begin());
  Initialize(0);
  // The hash must be taken before the next step, because Apply overwrites the clear verifier.
  const Md5Digest hash = Md5::Of(verifier_);
  std::copy(hash.begin(), hash.end(), verifierHash_.begin());
  Apply(verifier_);
  // Continues the same key stream: the verifier used bytes 0 to 15 of block 0 and its hash uses 16
  // to 31. Call Initialize before processing data that starts at a block's beginning.
  Apply(verifierHash_);
}

// Defined here because RC4 is an incomplete type in the header.
BinaryRC4::~BinaryRC4() = default;

void BinaryRC4::Initialize(uint32_t block) {
  uint8_t key[9];
  std::memcpy(key, keyBase_.data(), 5);
  // The block number follows the 5 base bytes, low byte first: block 258 adds 02 01 00 00.
  for (int i = 0; i < 4; ++i) key[5 + i] = static_cast<uint8_t>(block >> (8 * i));
  const Md5Digest digest = Md5::Of(std::span<const uint8_t>(key, 9));
  rc4_ = std::make_unique<RC4>(digest);
  tail_ = 1024;
  block_ = block;
}

void BinaryRC4::Run(uint8_t* data, size_t count) {
  std::vector<uint8_t> scratch;
  while (count > 0) {
    // The next block is keyed only when another byte is needed. After Initialize(0), 1,500 bytes
    // take 1,024 from block 0 and 476 from block 1, leaving tail_ at 548.
    if (tail_ == 0) Initialize(block_ + 1);
    const size_t n = std::min(count, tail_);
    if (data) {
      rc4_->Apply(std::span<uint8_t>(data, n));
      data += n;
    } else {
      // RC4 advances only by processing bytes, so skipped ones are replaced by throwaway zeros, at
      // most one block at a time.
      scratch.assign(n, 0);
      rc4_->Apply(scratch);
    }
    tail_ -= n;
    count -= n;
  }
}

void BinaryRC4::Apply(std::span<uint8_t> data) {
  Run(data.data(), data.size());
}

void BinaryRC4::Skip(size_t count) {
  Run(nullptr, count);
}

}  // namespace qv::platform::crypto
