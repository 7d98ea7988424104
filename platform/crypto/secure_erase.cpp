// Erasing secrets from memory.
#include "platform/crypto/secure_erase.h"

#include <openssl/crypto.h>

namespace qv::platform::crypto {

void SecureErase(void* data, size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

}  // namespace qv::platform::crypto
