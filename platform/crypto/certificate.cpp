// Certificates and signed messages through OpenSSL.
#include "platform/crypto/certificate.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/environment.h"

namespace qv::platform::crypto {

namespace {

X509* Cert(void* p) {
  return static_cast<X509*>(p);
}

// PKCS#12 files of older tools encrypt with RC2 (and derive keys with SHA-1), which
// OpenSSL 3 keeps in its legacy provider; loading it explicitly stops the default one from
// loading by itself, so both are loaded, once for the process.
// The providers stay loaded (and reachable) for the life of the process.
struct LoadedProviders {
  OSSL_PROVIDER* Legacy = nullptr;
  OSSL_PROVIDER* Default = nullptr;
};

void LoadLegacySchemes() {
  static const LoadedProviders providers = [] {
    LoadedProviders loaded;
    loaded.Legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    loaded.Default = OSSL_PROVIDER_load(nullptr, "default");
    ERR_clear_error();
    return loaded;
  }();
  (void)providers;
}

std::string Utf8Password(core::StringView password) {
  return core::U8(password);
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
  LoadLegacySchemes();
  const unsigned char* p = data.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(data.size()));
  if (!p12) {
    ERR_clear_error();
    throw CertificateException(std::string_view("The file is not a PKCS#12 certificate file"));
  }
  const std::string pass = Utf8Password(password);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  const int ok = PKCS12_parse(p12, pass.c_str(), &key, &cert, &chain);
  PKCS12_free(p12);
  ERR_clear_error();
  if (!ok || !cert) {
    sk_X509_pop_free(chain, X509_free);
    EVP_PKEY_free(key);
    X509_free(cert);
    throw CertificateException(
        std::string_view("The certificate file cannot be opened: wrong password or damaged file"));
  }
  std::unique_ptr<X509Certificate> result(new X509Certificate());
  result->cert_ = cert;
  result->key_ = key;
  for (int i = 0; chain && i < sk_X509_num(chain); ++i) {
    std::unique_ptr<X509Certificate> extra(new X509Certificate());
    extra->cert_ = sk_X509_value(chain, i);
    result->extra_.push_back(std::move(extra));
  }
  sk_X509_free(chain);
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
  for (const auto& extra : extra_) copy->extra_.push_back(extra->Clone());
  return copy;
}

bool X509Certificate::AllowsDigitalSignature() const {
  if (!cert_) return false;
  // UINT32_MAX when the certificate has no key-usage extension.
  return (X509_get_key_usage(Cert(cert_)) & KU_DIGITAL_SIGNATURE) != 0;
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

namespace {

std::vector<uint8_t> NameDer(X509_NAME* name) {
  unsigned char* out = nullptr;
  const int n = name ? i2d_X509_NAME(name, &out) : 0;
  std::vector<uint8_t> der;
  if (n > 0) der.assign(out, out + n);
  OPENSSL_free(out);
  ERR_clear_error();
  return der;
}

}  // namespace

std::vector<uint8_t> X509Certificate::IssuerDer() const {
  return cert_ ? NameDer(X509_get_issuer_name(Cert(cert_))) : std::vector<uint8_t>();
}

std::vector<uint8_t> X509Certificate::SubjectDer() const {
  return cert_ ? NameDer(X509_get_subject_name(Cert(cert_))) : std::vector<uint8_t>();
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

namespace {

core::String NameText(X509_NAME* name, X509Certificate::NameFormat format) {
  if (!name) return {};
  std::vector<std::pair<std::string, std::string>> pairs;
  const int count = X509_NAME_entry_count(name);
  const bool stored = format == X509Certificate::NameFormat::X500Stored;
  for (int k = 0; k < count; ++k) {
    X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, stored ? k : count - 1 - k);
    const ASN1_OBJECT* object = X509_NAME_ENTRY_get_object(entry);
    const int nid = OBJ_obj2nid(object);
    std::string type;
    if (nid == NID_pkcs9_emailAddress) {
      type = "E";
    } else if (nid != NID_undef && OBJ_nid2sn(nid)) {
      type = OBJ_nid2sn(nid);
    } else {
      char buffer[80];
      OBJ_obj2txt(buffer, sizeof buffer, object, 1);
      type = buffer;
    }
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    std::string value = n > 0 ? std::string(reinterpret_cast<char*>(utf8), n) : std::string();
    OPENSSL_free(utf8);
    pairs.emplace_back(type, value);
  }
  ERR_clear_error();
  std::string text;
  for (const auto& [type, value] : pairs) {
    if (!text.empty()) text += format == X509Certificate::NameFormat::X500Lines ? "\r\n" : ", ";
    text += format == X509Certificate::NameFormat::Simple ? value : type + "=" + value;
  }
  return core::U16(text);
}

int64_t TimeOf(const ASN1_TIME* time) {
  struct tm tm {};
  if (!time || ASN1_TIME_to_tm(time, &tm) != 1) return 0;
  return static_cast<int64_t>(timegm(&tm));
}

}  // namespace

core::String X509Certificate::Subject(NameFormat format) const {
  return cert_ ? NameText(X509_get_subject_name(Cert(cert_)), format) : core::String();
}

core::String X509Certificate::Issuer(NameFormat format) const {
  return cert_ ? NameText(X509_get_issuer_name(Cert(cert_)), format) : core::String();
}

int64_t X509Certificate::NotBefore() const {
  return cert_ ? TimeOf(X509_get0_notBefore(Cert(cert_))) : 0;
}

int64_t X509Certificate::NotAfter() const {
  return cert_ ? TimeOf(X509_get0_notAfter(Cert(cert_))) : 0;
}

std::vector<uint8_t> X509Certificate::SerialNumber() const {
  if (!cert_) return {};
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(Cert(cert_)), nullptr);
  std::vector<uint8_t> bytes(bn ? static_cast<size_t>(BN_num_bytes(bn)) : 0);
  if (bn) BN_bn2bin(bn, bytes.data());
  BN_free(bn);
  if (bytes.empty()) bytes.push_back(0);
  return bytes;
}

std::string X509Certificate::PublicKeyAlgorithmOid() const {
  if (!cert_) return {};
  X509_PUBKEY* pub = X509_get_X509_PUBKEY(Cert(cert_));
  ASN1_OBJECT* object = nullptr;
  if (!pub || X509_PUBKEY_get0_param(&object, nullptr, nullptr, nullptr, pub) != 1 || !object)
    return {};
  char buffer[80];
  const int n = OBJ_obj2txt(buffer, sizeof buffer, object, 1);
  return n > 0 ? std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1))
               : std::string();
}

std::vector<uint8_t> X509Certificate::ToPkcs12(std::string_view password) const {
  if (!cert_) return {};
  STACK_OF(X509)* ca = sk_X509_new_null();
  for (const auto& extra : extra_)
    if (extra->cert_) sk_X509_push(ca, Cert(extra->cert_));
  const std::string pass(password);
  PKCS12* p12 = PKCS12_create(pass.c_str(), nullptr, Key(key_), Cert(cert_), ca, 0, 0, 0, 0, 0);
  sk_X509_free(ca);
  std::vector<uint8_t> bytes;
  unsigned char* out = nullptr;
  const int n = p12 ? i2d_PKCS12(p12, &out) : 0;
  if (n > 0) bytes.assign(out, out + n);
  OPENSSL_free(out);
  PKCS12_free(p12);
  ERR_clear_error();
  return bytes;
}

Pkcs12PasswordCheck CheckPkcs12Password(std::span<const uint8_t> data, core::StringView password) {
  LoadLegacySchemes();
  const unsigned char* p = data.data();
  PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(data.size()));
  if (!p12) {
    ERR_clear_error();
    return Pkcs12PasswordCheck::NotPkcs12;
  }
  const std::string pass = Utf8Password(password);
  const bool ok = PKCS12_mac_present(p12) &&
                  PKCS12_verify_mac(p12, pass.c_str(), static_cast<int>(pass.size())) == 1;
  PKCS12_free(p12);
  ERR_clear_error();
  return ok ? Pkcs12PasswordCheck::Correct : Pkcs12PasswordCheck::Wrong;
}

std::vector<uint8_t> SignDigest(const X509Certificate& signer, std::span<const uint8_t> digest,
                                std::string_view digestOid) {
  if (!signer.HasPrivateKey()) return {};
  ASN1_OBJECT* object = OBJ_txt2obj(std::string(digestOid).c_str(), 1);
  const int nid = object ? OBJ_obj2nid(object) : NID_undef;
  ASN1_OBJECT_free(object);
  const EVP_MD* md = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
  if (!md || static_cast<int>(digest.size()) != EVP_MD_get_size(md)) return {};
  std::vector<uint8_t> signature;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(Key(signer.KeyHandle()), nullptr);
  size_t size = 0;
  if (ctx && EVP_PKEY_sign_init(ctx) == 1 && EVP_PKEY_CTX_set_signature_md(ctx, md) == 1 &&
      EVP_PKEY_sign(ctx, nullptr, &size, digest.data(), digest.size()) == 1) {
    signature.resize(size);
    if (EVP_PKEY_sign(ctx, signature.data(), &size, digest.data(), digest.size()) == 1)
      signature.resize(size);
    else
      signature.clear();
  }
  EVP_PKEY_CTX_free(ctx);
  ERR_clear_error();
  return signature;
}

std::vector<uint8_t> SignCms(const X509Certificate& signer, std::span<const uint8_t> data,
                             std::string_view digestOid, bool detached, bool chain) {
  if (!signer.Handle() || !signer.HasPrivateKey()) return {};
  ASN1_OBJECT* object = OBJ_txt2obj(std::string(digestOid).c_str(), 1);
  const int nid = object ? OBJ_obj2nid(object) : NID_undef;
  ASN1_OBJECT_free(object);
  const EVP_MD* md = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
  if (!md) return {};
  std::vector<uint8_t> result;
  const unsigned flags = CMS_BINARY | CMS_PARTIAL | (detached ? CMS_DETACHED : 0u);
  BIO* in = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  CMS_ContentInfo* cms = in ? CMS_sign(nullptr, nullptr, nullptr, nullptr, flags) : nullptr;
  bool ok = cms && CMS_add1_signer(cms, Cert(signer.Handle()), Key(signer.KeyHandle()), md,
                                   CMS_BINARY) != nullptr;
  if (ok && chain) {
    for (const auto& extra : signer.ExtraCertificates()) {
      X509* c = Cert(extra->Handle());
      const bool selfSigned = X509_NAME_cmp(X509_get_subject_name(c), X509_get_issuer_name(c)) == 0;
      if (!selfSigned) ok = ok && CMS_add1_cert(cms, c) == 1;
    }
  }
  if (ok && CMS_final(cms, in, nullptr, flags) == 1) {
    unsigned char* out = nullptr;
    const int n = i2d_CMS_ContentInfo(cms, &out);
    if (n > 0) result.assign(out, out + n);
    OPENSSL_free(out);
  }
  CMS_ContentInfo_free(cms);
  BIO_free(in);
  ERR_clear_error();
  return result;
}

namespace {

// The digest of a dotted identifier; null for an unknown one.
const EVP_MD* DigestOfOid(std::string_view digestOid) {
  ASN1_OBJECT* object = OBJ_txt2obj(std::string(digestOid).c_str(), 1);
  const int nid = object ? OBJ_obj2nid(object) : NID_undef;
  ASN1_OBJECT_free(object);
  return nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
}

}  // namespace

std::vector<uint8_t> SignCmsDigest(const X509Certificate& signer, std::span<const uint8_t> digest,
                                   std::string_view digestOid, bool chain) {
  if (!signer.Handle() || !signer.HasPrivateKey()) return {};
  const EVP_MD* md = DigestOfOid(digestOid);
  if (!md || static_cast<int>(digest.size()) != EVP_MD_get_size(md)) return {};
  std::vector<uint8_t> result;
  const unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_DETACHED;
  CMS_ContentInfo* cms = CMS_sign(nullptr, nullptr, nullptr, nullptr, flags);
  // The signer is finished here rather than by CMS_final, which would hash the content:
  // the attributes take the given digest, then the signer info is signed.
  CMS_SignerInfo* info =
      cms ? CMS_add1_signer(cms, Cert(signer.Handle()), Key(signer.KeyHandle()), md, flags)
          : nullptr;
  bool ok = info != nullptr;
  ok = ok && CMS_signed_add1_attr_by_NID(info, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                         OBJ_nid2obj(NID_pkcs7_data), -1) == 1;
  ok = ok && CMS_signed_add1_attr_by_NID(info, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING,
                                         digest.data(), static_cast<int>(digest.size())) == 1;
  if (ok && chain) {
    for (const auto& extra : signer.ExtraCertificates()) {
      X509* c = Cert(extra->Handle());
      const bool selfSigned = X509_NAME_cmp(X509_get_subject_name(c), X509_get_issuer_name(c)) == 0;
      if (!selfSigned) ok = ok && CMS_add1_cert(cms, c) == 1;
    }
  }
  if (ok && CMS_SignerInfo_sign(info) == 1) {
    unsigned char* out = nullptr;
    const int n = i2d_CMS_ContentInfo(cms, &out);
    if (n > 0) result.assign(out, out + n);
    OPENSSL_free(out);
  }
  CMS_ContentInfo_free(cms);
  ERR_clear_error();
  return result;
}

std::string PersonalStoreFolder() {
  const std::optional<std::string> config = core::EnvironmentVariable("XDG_CONFIG_HOME");
  std::string base;
  if (config && config->starts_with('/')) {
    base = *config;
  } else {
    base = core::EnvironmentVariable("HOME").value_or("") + "/.config";
  }
  return base + "/QVOffice/certificates/my";
}

std::vector<std::unique_ptr<X509Certificate>> OpenPersonalStore(const std::string& folder,
                                                                std::vector<std::string>* skipped) {
  std::vector<std::unique_ptr<X509Certificate>> result;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if ((ext == ".pfx" || ext == ".p12") && entry.is_regular_file(ec))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    try {
      result.push_back(X509Certificate::FromPkcs12(bytes, core::StringView()));
    } catch (const CertificateException&) {
      if (skipped) skipped->push_back(file.string());
    }
  }
  return result;
}

std::vector<uint8_t> SignMessage(const X509Certificate& signer, std::span<const uint8_t> data,
                                 std::string_view hashAlgorithmOid, std::string* error) {
  auto fail = [&](std::string_view reason) {
    if (error) {
      const unsigned long code = ERR_peek_error();
      char text[256] = {};
      if (code) ERR_error_string_n(code, text, sizeof text);
      *error = code ? std::string(reason) + " (" + text + ")" : std::string(reason);
    }
    ERR_clear_error();
    return std::vector<uint8_t>{};
  };
  if (!signer.Handle()) return fail("no certificate");
  if (!signer.HasPrivateKey()) return fail("the certificate has no private key");
  // A signature algorithm's identifier names its digest.
  ASN1_OBJECT* object = OBJ_txt2obj(std::string(hashAlgorithmOid).c_str(), 1);
  int nid = object ? OBJ_obj2nid(object) : NID_undef;
  ASN1_OBJECT_free(object);
  int digestNid = NID_undef, keyNid = NID_undef;
  if (nid != NID_undef && OBJ_find_sigid_algs(nid, &digestNid, &keyNid)) nid = digestNid;
  const EVP_MD* md = nid == NID_undef ? nullptr : EVP_get_digestbynid(nid);
  if (!md) return fail("unknown hash algorithm " + std::string(hashAlgorithmOid));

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
  if (result.empty()) return fail("the signer refused");
  ERR_clear_error();
  return result;
}

}  // namespace qv::platform::crypto
