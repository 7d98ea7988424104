// Random edits of valid files for the bounded mutation tests of readers and decoders.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace qv::test {

// One to eight edits of `seed`: flipped bits, random, 0x00 and 0xFF bytes, little-endian
// 32-bit values that readers treat specially (0, 1, -1, 2^31, large counts), truncation,
// inserted and deleted bytes. Half of the edits land in the first 64 bytes, where headers
// keep their sizes and counts.
inline std::vector<uint8_t> MutateBytes(const std::vector<uint8_t>& seed, std::mt19937& rng) {
  static constexpr uint32_t kSpecial[] = {0,          1,      0xFFFFFFFF, 0x80000000,
                                          0x7FFFFFFF, 0xFFFF, 0x10000};
  std::vector<uint8_t> v = seed;
  auto pick = [&](size_t n) {
    return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
  };
  const int edits = 1 + int(pick(8));
  for (int i = 0; i < edits && !v.empty(); ++i) {
    const size_t at = pick(2) ? pick(std::min<size_t>(v.size(), 64)) : pick(v.size());
    switch (pick(7)) {
      case 0:
        v[at] ^= uint8_t(1u << pick(8));
        break;
      case 1:
        v[at] = uint8_t(pick(256));
        break;
      case 2:
        v[at] = pick(2) ? 0xFF : 0x00;
        break;
      case 3: {
        const uint32_t x = kSpecial[pick(std::size(kSpecial))];
        for (size_t k = 0; k < 4 && at + k < v.size(); ++k) v[at + k] = uint8_t(x >> (8 * k));
        break;
      }
      case 4:
        v.resize(at + 1);
        break;
      case 5:
        v.insert(v.begin() + std::ptrdiff_t(at), uint8_t(pick(256)));
        break;
      default:
        v.erase(v.begin() + std::ptrdiff_t(at));
        break;
    }
  }
  return v;
}

}  // namespace qv::test
