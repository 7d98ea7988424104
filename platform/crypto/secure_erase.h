// Erasing secrets (passwords, keys) from memory in a way the compiler keeps (OpenSSL).
#pragma once

#include <cstddef>

namespace qv::platform::crypto {

// Overwrites `size` bytes at `data` with zeros, even where the memory is not read again.
void SecureErase(void* data, size_t size);

}  // namespace qv::platform::crypto
