#include "tests/support/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace qv::test {

std::vector<uint8_t> MakeTestPkcs12(const std::string& password, const std::string& commonName,
                                    int rsaBits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(rsaBits));
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("test certificate");
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("QV Office"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509_sign(cert, key, EVP_sha256());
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

}  // namespace qv::test
