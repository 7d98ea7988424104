// The system's cryptographically strong random source (the kernel's generator).
#pragma once

#include <cstdint>
#include <span>

namespace qv::platform::crypto {

// Fills `bytes` with random bytes; throws core::Exception when the generator fails.
void RandomBytes(std::span<uint8_t> bytes);

}  // namespace qv::platform::crypto
