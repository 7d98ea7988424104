// Certificates and signed messages through OpenSSL.
#include "platform/crypto/certificate.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

namespace qv::platform::crypto {

namespace {

X509* Cert(void* p) {
  return static_cast<X509*>(p);
}
EVP_PKEY* Key(void* p) {
  return static_cast<EVP_PKEY*>(p);
}

}  // namespace

X509Certificate::~X509Certificate() {
  X509_free(Cert(cert_));
  EVP_PKEY_free(Key(key_));
}

std::unique_ptr<X509Certificate> X509Certificate::FromPkcs12(std::span<const uint8_t> data,
                                                             core::StringView password) {
  const unsigned char* p = data.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(data.size()));
  if (!p12) {
    ERR_clear_error();
    throw CertificateException(std::string_view("The file is not a PKCS#12 certificate file"));
  }
  const std::string pass = core::U8(password);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  const int ok = PKCS12_parse(p12, pass.c_str(), &key, &cert, &chain);
  PKCS12_free(p12);
  sk_X509_pop_free(chain, X509_free);
  ERR_clear_error();
  if (!ok || !cert) {
    EVP_PKEY_free(key);
    X509_free(cert);
    throw CertificateException(
        std::string_view("The certificate file cannot be opened: wrong password or damaged file"));
  }
  std::unique_ptr<X509Certificate> result(new X509Certificate());
  result->cert_ = cert;
  result->key_ = key;
  return result;
}

std::unique_ptr<X509Certificate> X509Certificate::FromDer(std::span<const uint8_t> der) {
  const unsigned char* p = der.data();
  X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!cert) {
    ERR_clear_error();
    throw CertificateException(std::string_view("The certificate is damaged"));
  }
  std::unique_ptr<X509Certificate> result(new X509Certificate());
  result->cert_ = cert;
  return result;
}

std::unique_ptr<X509Certificate> X509Certificate::Clone() const {
  std::unique_ptr<X509Certificate> copy(new X509Certificate());
  if (cert_) {
    X509_up_ref(Cert(cert_));
    copy->cert_ = cert_;
  }
  if (key_) {
    EVP_PKEY_up_ref(Key(key_));
    copy->key_ = key_;
  }
  return copy;
}

std::string X509Certificate::SignatureAlgorithmName() const {
  if (!cert_) return {};
  const int nid = X509_get_signature_nid(Cert(cert_));
  if (nid == NID_undef) return {};
  const char* name = OBJ_nid2ln(nid);
  return name ? name : std::string();
}

core::String X509Certificate::SubjectName() const {
  if (!cert_) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  X509_NAME_print_ex(bio, X509_get_subject_name(Cert(cert_)), 0,
                     XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* text = nullptr;
  const long n = BIO_get_mem_data(bio, &text);
  std::string line(text ? text : "", text ? static_cast<size_t>(n) : 0);
  BIO_free(bio);
  return core::U16(line);
}

std::vector<uint8_t> X509Certificate::Der() const {
  if (!cert_) return {};
  unsigned char* out = nullptr;
  const int n = i2d_X509(Cert(cert_), &out);
  if (n <= 0) return {};
  std::vector<uint8_t> der(out, out + n);
  OPENSSL_free(out);
  return der;
}

std::vector<uint8_t> SignMessage(const X509Certificate& signer, std::span<const uint8_t> data,
                                 std::string_view hashAlgorithmOid) {
  if (!signer.Handle() || !signer.HasPrivateKey()) return {};
  // A signature algorithm's identifier names its digest.
  ASN1_OBJECT* object = OBJ_txt2obj(std::string(hashAlgorithmOid).c_str(), 1);
  int nid = object ? OBJ_obj2nid(object) : NID_undef;
  ASN1_OBJECT_free(object);
  int digestNid = NID_undef, keyNid = NID_undef;
  if (nid != NID_undef && OBJ_find_sigid_algs(nid, &digestNid, &keyNid)) nid = digestNid;
  const EVP_MD* md = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
  if (!md) return {};

  std::vector<uint8_t> result;
  BIO* in = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  PKCS7* p7 =
      in ? PKCS7_sign(nullptr, nullptr, nullptr, in, PKCS7_BINARY | PKCS7_PARTIAL) : nullptr;
  if (p7 &&
      PKCS7_sign_add_signer(p7, Cert(signer.Handle()), Key(signer.KeyHandle()), md, PKCS7_BINARY) &&
      PKCS7_final(p7, in, PKCS7_BINARY)) {
    unsigned char* out = nullptr;
    const int n = i2d_PKCS7(p7, &out);
    if (n > 0) result.assign(out, out + n);
    OPENSSL_free(out);
  }
  PKCS7_free(p7);
  BIO_free(in);
  ERR_clear_error();
  return result;
}

}  // namespace qv::platform::crypto
