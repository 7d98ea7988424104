// MD2 and MD4 as their RFCs describe them.
#include "platform/crypto/legacy_digests.h"

#include <cstring>

namespace qv::platform::crypto {

namespace {

// The permutation of 0..255 built from the digits of pi (RFC 1319).
constexpr uint8_t kMd2Substitution[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20};

// n must lie between 1 and 31, as a shift by 32 is undefined. The shifts used here run from 3 to
// 19.
inline uint32_t Md4Rotate(uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

}  // namespace

void Md2::Init() {
  state_.fill(0);
  checksum_.fill(0);
  used_ = 0;
}

// state_ holds three 16-byte parts: the running digest, the block, and the XOR of both. Eighteen
// passes stir all 48 bytes, and only the first 16 leave as the digest.
void Md2::Block(const uint8_t* block) {
  uint8_t last = checksum_[15];
  for (int j = 0; j < 16; ++j) {
    // The checksum is chained: each byte depends on the one before it, and the first on the last
    // byte left by the previous block.
    checksum_[j] ^= kMd2Substitution[block[j] ^ last];
    last = checksum_[j];
  }
  for (int j = 0; j < 16; ++j) {
    state_[16 + j] = block[j];
    state_[32 + j] = static_cast<uint8_t>(state_[16 + j] ^ state_[j]);
  }
  uint32_t t = 0;
  for (int round = 0; round < 18; ++round) {
    for (int k = 0; k < 48; ++k) {
      state_[k] ^= kMd2Substitution[t];
      t = state_[k];
    }
    // The mask keeps the table index in 0 to 255: 250 in round 17 gives 267, thus 11.
    t = (t + static_cast<uint32_t>(round)) & 0xFF;
  }
}

void Md2::Update(std::span<const uint8_t> data) {
  for (const uint8_t b : data) {
    buffer_[used_++] = b;
    if (used_ == 16) {
      Block(buffer_.data());
      used_ = 0;
    }
  }
}

std::vector<uint8_t> Md2::Final() {
  // Update empties a full buffer at once, so used_ is 0 to 15 and at least one byte is added: 13
  // bytes held get three bytes of 3, none held get sixteen of 16.
  const uint8_t pad = static_cast<uint8_t>(16 - used_);
  for (size_t i = used_; i < 16; ++i) buffer_[i] = pad;
  Block(buffer_.data());
  // A copy is needed because Block changes checksum_ while it reads its argument.
  const std::array<uint8_t, 16> checksum = checksum_;
  Block(checksum.data());
  std::vector<uint8_t> digest(state_.begin(), state_.begin() + 16);
  Init();
  return digest;
}

void Md4::Init() {
  state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  length_ = 0;
  used_ = 0;
}

void Md4::Block(const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i)
    x[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
           (static_cast<uint32_t>(block[i * 4 + 2]) << 16) |
           (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  auto f = [](uint32_t x1, uint32_t y, uint32_t z) { return (x1 & y) | (~x1 & z); };
  // A bit of the result is set where at least two of the three inputs have it.
  auto g = [](uint32_t x1, uint32_t y, uint32_t z) { return (x1 & y) | (x1 & z) | (y & z); };
  auto h = [](uint32_t x1, uint32_t y, uint32_t z) { return x1 ^ y ^ z; };
  static constexpr int kRound1Shifts[4] = {3, 7, 11, 19};
  for (int i = 0; i < 16; ++i) {
    const uint32_t t = Md4Rotate(a + f(b, c, d) + x[i], kRound1Shifts[i % 4]);
    // The four words change places instead of the formula changing its operands. After four steps
    // each is back in its own role, so sixteen steps end in order.
    a = d, d = c, c = b, b = t;
  }
  static constexpr int kRound2Order[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
  static constexpr int kRound2Shifts[4] = {3, 5, 9, 13};
  for (int i = 0; i < 16; ++i) {
    const uint32_t t =
        Md4Rotate(a + g(b, c, d) + x[kRound2Order[i]] + 0x5A827999u, kRound2Shifts[i % 4]);
    a = d, d = c, c = b, b = t;
  }
  static constexpr int kRound3Order[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  static constexpr int kRound3Shifts[4] = {3, 9, 11, 15};
  for (int i = 0; i < 16; ++i) {
    const uint32_t t =
        Md4Rotate(a + h(b, c, d) + x[kRound3Order[i]] + 0x6ED9EBA1u, kRound3Shifts[i % 4]);
    a = d, d = c, c = b, b = t;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md4::Update(std::span<const uint8_t> data) {
  length_ += data.size();
  for (const uint8_t byte : data) {
    buffer_[used_++] = byte;
    if (used_ == 64) {
      Block(buffer_.data());
      used_ = 0;
    }
  }
}

std::vector<uint8_t> Md4::Final() {
  // Taken before padding, since Update counts the padding bytes in length_ too.
  const uint64_t bits = length_ * 8;
  const uint8_t one = 0x80;
  Update(std::span<const uint8_t>(&one, 1));
  // Zeros up to byte 56 leave eight for the length. With 56 bytes held, the 0x80 makes 57, so the
  // zeros fill that block, and a second one takes 56 more and the length.
  const uint8_t zero = 0;
  while (used_ != 56) Update(std::span<const uint8_t>(&zero, 1));
  uint8_t tail[8];
  // The bit count goes low byte first: 3 bytes of data are 24 bits, stored as hexadecimal 18 and
  // seven zero bytes.
  for (int i = 0; i < 8; ++i) tail[i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(tail);
  std::vector<uint8_t> digest(16);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
  Init();
  return digest;
}

}  // namespace qv::platform::crypto
