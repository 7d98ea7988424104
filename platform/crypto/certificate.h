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

  // The certificate and private key of a PKCS#12 file, in the current schemes and in those
  // older tools write (RC2, Triple DES, SHA-1); throws CertificateException when the
  // password is wrong or the data are no PKCS#12 file with a certificate.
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
  // Names as text: only the values joined by ", " (Simple), "type=value" pairs joined by
  // ", " (X500) or one pair a line (X500Lines), most specific attribute first; or
  // "type=value" pairs joined by ", " in the order the certificate stores them (X500Stored).
  enum class NameFormat : uint8_t { Simple, X500, X500Lines, X500Stored };
  core::String Subject(NameFormat format) const;
  core::String Issuer(NameFormat format) const;
  // The validity bounds in seconds since 1970 (UTC); 0 when unreadable.
  int64_t NotBefore() const;
  int64_t NotAfter() const;
  // The issuer's distinguished name as its DER encoding; empty when unreadable.
  std::vector<uint8_t> IssuerDer() const;
  std::vector<uint8_t> SubjectDer() const;
  // The serial number's big-endian bytes.
  std::vector<uint8_t> SerialNumber() const;
  // The dotted identifier of the public key's algorithm ("1.2.840.113549.1.1.1" for RSA).
  std::string PublicKeyAlgorithmOid() const;
  // The further certificates that came with a PKCS#12 file (issuers of the signer).
  const std::vector<std::unique_ptr<X509Certificate>>& ExtraCertificates() const { return extra_; }
  // The certificate with its private key (and the further certificates) as a PKCS#12
  // file protected by the password; empty when that fails.
  std::vector<uint8_t> ToPkcs12(std::string_view password) const;
  bool HasPrivateKey() const { return key_ != nullptr; }
  // Whether the key usage allows digital signatures (a certificate without the key-usage
  // extension allows every use).
  bool AllowsDigitalSignature() const;
  std::vector<uint8_t> Der() const;

  void* Handle() const { return cert_; }
  void* KeyHandle() const { return key_; }

 private:
  X509Certificate() = default;
  void* cert_ = nullptr;  // X509
  void* key_ = nullptr;   // EVP_PKEY
  std::vector<std::unique_ptr<X509Certificate>> extra_;
};

// Whether the password opens a PKCS#12 file: its MAC checked (a file without MAC data
// cannot be checked, and counts as a wrong password), or data that are no PKCS#12 file.
enum class Pkcs12PasswordCheck : uint8_t { Correct, Wrong, NotPkcs12 };
Pkcs12PasswordCheck CheckPkcs12Password(std::span<const uint8_t> data, core::StringView password);

// The signature of a digest (computed by the algorithm the dotted identifier names) with
// the certificate's private key: PKCS #1 v1.5 over the DigestInfo for an RSA key. Empty
// when the key cannot sign it.
std::vector<uint8_t> SignDigest(const X509Certificate& signer, std::span<const uint8_t> digest,
                                std::string_view digestOid);

// A DER-encoded PKCS#7 signed message over the data, the data attached, signed with the
// certificate's private key and including the certificate. The hash is named by an object
// identifier: a digest's ("1.3.14.3.2.26") or a signature algorithm's
// ("1.2.840.113549.1.1.5", SHA-1 with RSA). Empty when signing fails, with the reason in
// `error` when given.
std::vector<uint8_t> SignMessage(const X509Certificate& signer, std::span<const uint8_t> data,
                                 std::string_view hashAlgorithmOid, std::string* error = nullptr);

// A CMS signed message (RFC 5652) over the data with signed attributes (content type,
// signing time, message digest): detached or with the data inside, the digest named by
// its dotted identifier, carrying the signer's certificate and, with `chain`, the issuers
// that came with it (the self-signed root left out). Empty when signing fails.
std::vector<uint8_t> SignCms(const X509Certificate& signer, std::span<const uint8_t> data,
                             std::string_view digestOid, bool detached, bool chain);

// A detached CMS signed message (RFC 5652) over data whose digest was computed by the
// caller (by the algorithm the dotted identifier names): signed attributes content type,
// signing time and that message digest; the signer's certificate included. Lets large
// data be hashed piece by piece. Empty when signing fails or the digest has the wrong
// size.
std::vector<uint8_t> SignCmsDigest(const X509Certificate& signer, std::span<const uint8_t> digest,
                                   std::string_view digestOid, bool chain);

// The personal certificate store: the PKCS#12 files (".pfx", ".p12") of a folder that the
// user keeps private, each protected by an empty password, in the order of their file
// names. A file that does not open so is passed over and its name given in `skipped`.
// The folder is "$XDG_CONFIG_HOME/QVOffice/certificates/my" unless one is given.
std::string PersonalStoreFolder();
std::vector<std::unique_ptr<X509Certificate>> OpenPersonalStore(
    const std::string& folder, std::vector<std::string>* skipped = nullptr);

}  // namespace qv::platform::crypto
