// X.509 certificates with their private keys and PKCS#7 signed messages (OpenSSL). Linux
// has no system store of signing certificates: a certificate comes from a PKCS#12 file
// (".pfx", ".p12") that the user picks and unlocks with its password.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::platform::crypto {

class CertificateException : public core::Exception {
 public:
  using core::Exception::Exception;
};

class X509Certificate {
 public:
  ~X509Certificate();
  X509Certificate(const X509Certificate&) = delete;
  X509Certificate& operator=(const X509Certificate&) = delete;

  // The certificate and private key of a PKCS#12 file; throws CertificateException when
  // the password is wrong or the data are no PKCS#12 file with a certificate.
  static std::unique_ptr<X509Certificate> FromPkcs12(std::span<const uint8_t> data,
                                                     core::StringView password);
  // A certificate alone (DER); throws CertificateException on damaged data.
  static std::unique_ptr<X509Certificate> FromDer(std::span<const uint8_t> der);
  std::unique_ptr<X509Certificate> Clone() const;

  // The name of the algorithm the issuer signed the certificate with, such as
  // "sha256WithRSAEncryption"; empty when unknown.
  std::string SignatureAlgorithmName() const;
  // The subject as one line ("CN=..., O=...").
  core::String SubjectName() const;
  bool HasPrivateKey() const { return key_ != nullptr; }
  std::vector<uint8_t> Der() const;

  void* Handle() const { return cert_; }
  void* KeyHandle() const { return key_; }

 private:
  X509Certificate() = default;
  void* cert_ = nullptr;  // X509
  void* key_ = nullptr;   // EVP_PKEY
};

// A DER-encoded PKCS#7 signed message over the data, the data attached, signed with the
// certificate's private key and including the certificate. The hash is named by an object
// identifier: a digest's ("1.3.14.3.2.26") or a signature algorithm's
// ("1.2.840.113549.1.1.5", SHA-1 with RSA). Empty when signing fails.
std::vector<uint8_t> SignMessage(const X509Certificate& signer, std::span<const uint8_t> data,
                                 std::string_view hashAlgorithmOid);

}  // namespace qv::platform::crypto
