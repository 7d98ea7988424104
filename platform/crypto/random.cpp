// Random bytes through RAND_bytes.
#include "platform/crypto/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "core/exception.h"

namespace qv::platform::crypto {

void RandomBytes(std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t chunk = std::min<size_t>(bytes.size() - done, INT_MAX);
    if (RAND_bytes(bytes.data() + done, static_cast<int>(chunk)) != 1)
      throw core::Exception(std::string_view("The random number generator failed."));
    done += chunk;
  }
}

}  // namespace qv::platform::crypto
