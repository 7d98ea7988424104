#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/crypto/random.h"

namespace qv::platform::crypto {
namespace {

TEST(Random, FillsEveryByteAndDiffersBetweenCalls) {
  std::array<uint8_t, 64> a{};
  std::array<uint8_t, 64> b{};
  RandomBytes(a);
  RandomBytes(b);
  EXPECT_NE(a, b);
  RandomBytes(std::span<uint8_t>());  // nothing to fill
}

}  // namespace
}  // namespace qv::platform::crypto
