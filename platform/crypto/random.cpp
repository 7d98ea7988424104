// Random bytes from the kernel's generator (getrandom): strong from the first call, with no
// generator of our own to set up, which the first call through OpenSSL's cost at start-up.
#include "platform/crypto/random.h"

#include <sys/random.h>

#include <cerrno>

#include "core/exception.h"

namespace qv::platform::crypto {

void RandomBytes(std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A call gives at most 32 MiB, fewer when a signal interrupts it.
    const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw core::Exception(std::string_view("The random number generator failed."));
    }
    done += static_cast<size_t>(got);
  }
}

}  // namespace qv::platform::crypto
