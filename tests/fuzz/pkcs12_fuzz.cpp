// PKCS#12 files as the signing code opens them through platform/crypto: the password
// check, then the certificate and key under an empty password and under the first input
// line.
#include <string>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/crypto/certificate.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace crypto = qv::platform::crypto;
  if (size > 256 * 1024) return 0;
  const std::span<const uint8_t> bytes(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& password : {std::string(), text.substr(0, text.find('\n'))}) {
    const qv::core::String unicode = qv::core::U16(password);
    crypto::CheckPkcs12Password(bytes, unicode);
    try {
      const auto certificate = crypto::X509Certificate::FromPkcs12(bytes, unicode);
      certificate->Subject(crypto::X509Certificate::NameFormat::X500Stored);
      certificate->IssuerDer();
      certificate->SerialNumber();
    } catch (const qv::core::Exception&) {
      // refused
    }
  }
  return 0;
}
