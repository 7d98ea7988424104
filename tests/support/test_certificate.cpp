/*
 * Builds RSA certificates with OpenSSL and returns them with their private key as the DER bytes of
 * a PKCS#12 file. MakeTestPkcs12 makes one self-signed certificate and can patch its encoding to
 * name an unknown signature algorithm. MakeLegacyPkcs12 makes a chain from the root down to the
 * signer, each certificate signed with the key before it, and lets the caller choose the
 * encryption and MAC algorithms. Both throw std::runtime_error when no bytes result.
 */
#include "tests/support/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace qv::test {

namespace {

// The certificate again with its signature algorithm (sha256WithRSAEncryption, in the
// signed part and outside it) replaced by an identifier of the same length no one assigns.
X509* WithUnknownSignatureAlgorithm(X509* cert) {
  unsigned char* der = nullptr;
  // With a null `der`, OpenSSL allocates the buffer, which is freed below. A negative result means
  // failure and is treated as an empty encoding.
  const int n = i2d_X509(cert, &der);
  std::vector<uint8_t> bytes(der, der + (n > 0 ? n : 0));
  OPENSSL_free(der);
  const uint8_t sha256WithRsa[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                   0xF7, 0x0D, 0x01, 0x01, 0x0B};
  // The search goes on after a match, since the identifier occurs in both places. Only its last
  // byte changes, so the DER lengths stay right, but the signature is not made again and no longer
  // matches the signed part.
  for (size_t i = 0; i + sizeof sha256WithRsa <= bytes.size(); ++i)
    if (std::equal(std::begin(sha256WithRsa), std::end(sha256WithRsa), bytes.begin() + i))
      bytes[i + sizeof sha256WithRsa - 1] = 0x7F;  // 1.2.840.113549.1.1.127
  const unsigned char* p = bytes.data();
  X509* odd = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
  if (!odd) throw std::runtime_error("test certificate");
  // Takes over `cert`: the caller must go on with the returned certificate alone.
  X509_free(cert);
  return odd;
}

}  // namespace

std::vector<uint8_t> MakeTestPkcs12(const std::string& password, const std::string& commonName,
                                    int rsaBits, bool unknownSignatureAlgorithm) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(rsaBits));
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("test certificate");
  // The version field counts from zero, so 2 means X.509 version 3.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starting an hour back keeps a small clock difference from making the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("QV Office"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  // The signature covers the fields set above, so signing comes after them.
  X509_sign(cert, key, EVP_sha256());
  if (unknownSignatureAlgorithm) cert = WithUnknownSignatureAlgorithm(cert);
  // The zeros select OpenSSL's default algorithms and iteration counts.
  PKCS12* p12 =
      PKCS12_create(password.c_str(), commonName.c_str(), key, cert, nullptr, 0, 0, 0, 0, 0);
  std::vector<uint8_t> bytes;
  unsigned char* out = nullptr;
  const int n = p12 ? i2d_PKCS12(p12, &out) : 0;
  if (n > 0) bytes.assign(out, out + n);
  OPENSSL_free(out);
  PKCS12_free(p12);
  X509_free(cert);
  EVP_PKEY_free(key);
  if (bytes.empty()) throw std::runtime_error("test certificate");
  return bytes;
}

namespace {

X509* MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                      EVP_PKEY* issuerKey, long serial) {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "C", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("RU"),
                             -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("Org"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // Without an issuer the certificate names itself, so its own subject must be complete by now.
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
  return cert;
}

int NidOf(const std::string& name) {
  // PKCS12_create takes -1 as no encryption for that part, and 0, which OBJ_sn2nid returns for an
  // unknown name, as its default algorithm.
  return name.empty() ? -1 : OBJ_sn2nid(name.c_str());
}

}  // namespace

std::vector<uint8_t> MakeLegacyPkcs12(const std::string& password,
                                      const LegacyPkcs12Options& options) {
  // RC2 lives in the legacy provider; the default one stays available beside it.
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  // Loading a provider explicitly stops OpenSSL from loading the default one by itself. Being
  // static, both are loaded once and kept.
  static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
  (void)legacy;
  (void)standard;
  std::vector<EVP_PKEY*> keys;
  std::vector<X509*> certs;  // root first
  // With ChainLength 3 this gives a self-signed "Test Root", a "Test Intermediate" signed by it,
  // and the signer, with serials 1 to 3. With 1 the signer signs itself. The length must be at
  // least 1, as keys.back() is used below.
  for (int i = 0; i < options.ChainLength; ++i) {
    keys.push_back(EVP_RSA_gen(static_cast<unsigned int>(options.RsaBits)));
    const bool signer = i == options.ChainLength - 1;
    const std::string cn =
        signer ? options.CommonName : (i == 0 ? std::string("Test Root") : "Test Intermediate");
    certs.push_back(MakeCertificate(keys.back(), cn, i ? certs.back() : nullptr,
                                    i ? keys[static_cast<size_t>(i) - 1] : nullptr, i + 1));
  }
  STACK_OF(X509)* ca = sk_X509_new_null();
  // Pushed from the signer's issuer up to the root: certs[1], then certs[0] for a chain of 3.
  for (int i = options.ChainLength - 2; i >= 0; --i)
    sk_X509_push(ca, certs[static_cast<size_t>(i)]);
  // -1 makes PKCS12_create write no MAC; otherwise PKCS12_set_mac below sets it again with the
  // chosen digest.
  const int macIter = options.MacDigest.empty() ? -1 : options.MacIterations;
  PKCS12* p12 =
      PKCS12_create(password.c_str(), options.CommonName.c_str(), keys.back(), certs.back(), ca,
                    NidOf(options.KeyPbe), NidOf(options.CertPbe), 2048, macIter, 0);
  if (p12 && !options.MacDigest.empty())
    PKCS12_set_mac(p12, password.c_str(), -1, nullptr, 0, options.MacIterations,
                   EVP_get_digestbyname(options.MacDigest.c_str()));
  std::vector<uint8_t> bytes;
  unsigned char* out = nullptr;
  const int n = p12 ? i2d_PKCS12(p12, &out) : 0;
  if (n > 0) bytes.assign(out, out + n);
  OPENSSL_free(out);
  PKCS12_free(p12);
  // Frees only the stack; the certificates in it belong to `certs`.
  sk_X509_free(ca);
  for (X509* c : certs) X509_free(c);
  for (EVP_PKEY* k : keys) EVP_PKEY_free(k);
  if (bytes.empty()) throw std::runtime_error("legacy test certificate");
  return bytes;
}

}  // namespace qv::test
