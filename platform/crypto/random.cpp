// Random bytes from the kernel's generator (getrandom): strong from the first call, with no
// generator of our own to set up, which the first call through OpenSSL's cost at start-up.
// Where the call is missing (older kernels) or refused (sandboxes), the bytes come from
// /dev/urandom.
#include "platform/crypto/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {

// Fills `bytes` from /dev/urandom; false with the reason when it cannot.
bool ReadRandomDevice(std::span<uint8_t> bytes, std::string& reason) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      reason = got < 0 ? std::strerror(errno) : "it gave no more bytes";
      close(fd);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  close(fd);
  return true;
}

}  // namespace

void RandomBytes(std::span<uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A call gives at most 32 MiB, fewer when a signal interrupts it.
    const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      const std::string refused = std::strerror(errno);
      std::string reason;
      if (ReadRandomDevice(bytes.subspan(done), reason)) return;
      throw core::Exception("The random number generator failed (getrandom: " + refused +
                            "; /dev/urandom: " + reason + ").");
    }
    done += static_cast<size_t>(got);
  }
}

}  // namespace qv::platform::crypto
