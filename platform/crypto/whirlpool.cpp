// Whirlpool and the padded one-at-a-time hash.
#include "platform/crypto/whirlpool.h"

namespace qv::platform::crypto {

namespace {

// GF(2^8) with the polynomial x^8 + x^4 + x^3 + x^2 + 1.
uint8_t Mul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1D : 0));
    b >>= 1;
  }
  return product;
}

struct Tables {
  std::array<uint8_t, 256> S{};
  // For the byte in column k of a row before the S-box: its contribution to the whole
  // row after the S-box and the circulant matrix cir(1, 1, 4, 1, 8, 5, 2, 9), byte j of
  // the row in bits 8j.
  std::array<std::array<uint64_t, 256>, 8> Row{};
  Tables() {
    // The S-box from the exponential mini-box E, its inverse and the random mini-box R.
    static constexpr uint8_t E[16] = {1, 0xB, 9, 0xC, 0xD, 6, 0xF, 3, 0xE, 8, 7, 4, 0xA, 2, 5, 0};
    static constexpr uint8_t R[16] = {7, 0xC, 0xB, 0xD, 0xE, 4, 9, 0xF, 6, 3, 8, 0xA, 2, 5, 1, 0};
    uint8_t inverse[16] = {};
    for (uint8_t i = 0; i < 16; ++i) inverse[E[i]] = i;
    for (int u = 0; u < 256; ++u) {
      const uint8_t a = E[u >> 4], b = inverse[u & 15];
      const uint8_t r = R[a ^ b];
      S[static_cast<size_t>(u)] = static_cast<uint8_t>((E[a ^ r] << 4) | inverse[b ^ r]);
    }
    static constexpr uint8_t kRow[8] = {1, 1, 4, 1, 8, 5, 2, 9};
    for (int k = 0; k < 8; ++k)
      for (int v = 0; v < 256; ++v) {
        uint64_t row = 0;
        for (int j = 0; j < 8; ++j)
          row |= static_cast<uint64_t>(Mul(S[static_cast<size_t>(v)], kRow[(j - k + 8) % 8]))
                 << (8 * j);
        Row[static_cast<size_t>(k)][static_cast<size_t>(v)] = row;
      }
  }
};

const Tables& T() {
  static const Tables tables;
  return tables;
}

using Matrix = std::array<uint8_t, 64>;  // row by row

// One round ρ[k]: the S-box, each column j turned down by j, each row times the
// circulant matrix, then the key added.
void Round(Matrix& a, const Matrix& key) {
  const Tables& t = T();
  Matrix out;
  for (int i = 0; i < 8; ++i) {
    uint64_t row = 0;
    for (int k = 0; k < 8; ++k) row ^= t.Row[static_cast<size_t>(k)][a[((i - k + 8) & 7) * 8 + k]];
    for (int j = 0; j < 8; ++j)
      out[static_cast<size_t>(i * 8 + j)] =
          static_cast<uint8_t>(row >> (8 * j)) ^ key[static_cast<size_t>(i * 8 + j)];
  }
  a = out;
}

}  // namespace

void Whirlpool::Init() {
  state_.fill(0);
  used_ = 0;
  length_ = 0;
}

void Whirlpool::Block(const uint8_t* block) {
  const Tables& t = T();
  Matrix key = state_;
  Matrix m;
  for (int i = 0; i < 64; ++i) m[i] = block[i];
  Matrix s = m;
  for (int i = 0; i < 64; ++i) s[i] ^= key[i];
  for (int r = 1; r <= 10; ++r) {
    Matrix constant{};
    for (int j = 0; j < 8; ++j) constant[j] = t.S[8 * (r - 1) + j];
    Round(key, constant);
    Round(s, key);
  }
  for (int i = 0; i < 64; ++i) state_[i] ^= s[i] ^ m[i];
}

void Whirlpool::Update(std::span<const uint8_t> data) {
  length_ += data.size();
  for (uint8_t b : data) {
    buffer_[used_++] = b;
    if (used_ == 64) {
      Block(buffer_.data());
      used_ = 0;
    }
  }
}

std::vector<uint8_t> Whirlpool::Final() {
  const uint64_t bits = length_ * 8;
  buffer_[used_++] = 0x80;
  if (used_ > 32) {
    while (used_ < 64) buffer_[used_++] = 0;
    Block(buffer_.data());
    used_ = 0;
  }
  while (used_ < 64) buffer_[used_++] = 0;
  for (int i = 0; i < 8; ++i) buffer_[63 - i] = static_cast<uint8_t>(bits >> (8 * i));
  Block(buffer_.data());
  std::vector<uint8_t> digest(state_.begin(), state_.end());
  Init();
  return digest;
}

void PaddedJenkins::Add(uint8_t b) {
  hash_ += b;
  hash_ += hash_ << 10;
  hash_ ^= hash_ >> 6;
  ++length_;
}

void PaddedJenkins::Update(std::span<const uint8_t> data) {
  for (uint8_t b : data) Add(b);
}

std::vector<uint8_t> PaddedJenkins::Final() {
  const uint64_t bits = (length_ * 8) & 0xFFFFFFFFu;  // a 32-bit length, higher bytes 0
  Add(0x80);
  while (length_ % 64 != 32) Add(0);
  for (int i = 0; i < 32; ++i) Add(i < 4 ? static_cast<uint8_t>(bits >> (8 * i)) : 0);
  uint32_t h = hash_;
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  Init();
  return {static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h >> 16),
          static_cast<uint8_t>(h >> 24)};
}

}  // namespace qv::platform::crypto
