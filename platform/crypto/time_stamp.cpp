// RFC 3161 queries and replies through OpenSSL's time-stamp and CMS layers.
#include "platform/crypto/time_stamp.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/crypto/hash.h"
#include "platform/crypto/random.h"

namespace qv::platform::crypto {
namespace {

// The free function is a template argument, so the deleter holds no state. unique_ptr does not
// call it for a null pointer, which lets failed allocations be wrapped directly.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
  void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)>
using OpenSslPtr = std::unique_ptr<T, OpenSslDeleter<T, Free>>;

using TsReq = OpenSslPtr<TS_REQ, TS_REQ_free>;
using TsResp = OpenSslPtr<TS_RESP, TS_RESP_free>;
using TsVerifyCtx = OpenSslPtr<TS_VERIFY_CTX, TS_VERIFY_CTX_free>;
using Cms = OpenSslPtr<CMS_ContentInfo, CMS_ContentInfo_free>;
using Asn1Object = OpenSslPtr<ASN1_OBJECT, ASN1_OBJECT_free>;

// Common exit for a refused reply. It empties the thread's OpenSSL error queue, so that a later,
// unrelated call does not report these errors as its own.
std::vector<uint8_t> Refuse(std::string* error, const char* text) {
  ERR_clear_error();
  if (error) *error = text;
  return {};
}

// The DER of an OpenSSL object through its i2d function.
template <typename T, typename Encode>
std::vector<uint8_t> ToDer(T* object, Encode encode) {
  // A null pointer asks the i2d function to allocate the buffer itself, which is why it is
  // released with OPENSSL_free after the copy.
  unsigned char* out = nullptr;
  const int n = encode(object, &out);
  if (n <= 0) return {};
  std::vector<uint8_t> der(out, out + n);
  OPENSSL_free(out);
  return der;
}

// d2i advances the pointer it is given, hence the local copy. The result is null when the bytes do
// not parse.
Cms ReadCms(std::span<const uint8_t> cms) {
  const unsigned char* p = cms.data();
  return Cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(cms.size())));
}

// Accepts null, so a failed ReadCms can be passed straight in. The signer belongs to the message
// and is valid only while the message lives.
CMS_SignerInfo* FirstSigner(CMS_ContentInfo* cms) {
  STACK_OF(CMS_SignerInfo)* signers = cms ? CMS_get0_SignerInfos(cms) : nullptr;
  return signers && sk_CMS_SignerInfo_num(signers) > 0 ? sk_CMS_SignerInfo_value(signers, 0)
                                                       : nullptr;
}

}  // namespace

TimeStampQuery CreateTimeStampQuery(std::span<const uint8_t> data) {
  TimeStampQuery query;
  query.Imprint = ComputeHash(HashAlgorithm::SHA256, data);
  uint8_t nonce[8];
  RandomBytes(nonce);
  // Most significant byte first: the bytes 01 02 would give 0x0102.
  for (const uint8_t b : nonce) query.Nonce = (query.Nonce << 8) | b;
  query.Nonce &= 0x7FFF'FFFF'FFFF'FFFFull;  // a positive INTEGER of at most eight bytes

  TsReq request(TS_REQ_new());
  OpenSslPtr<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free> imprint(TS_MSG_IMPRINT_new());
  OpenSslPtr<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
  OpenSslPtr<ASN1_INTEGER, ASN1_INTEGER_free> nonceValue(ASN1_INTEGER_new());
  // The caller sees a failure as an empty Der, here and when a later step fails.
  if (!request || !imprint || !algorithm || !nonceValue) return {};
  bool ok = TS_REQ_set_version(request.get(), 1) == 1;
  // set0 takes over the object it is given. OBJ_nid2obj returns an entry of OpenSSL's own table,
  // so nothing needs freeing for it.
  ok = ok && X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) == 1;
  ok = ok && TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) == 1;
  ok = ok && TS_MSG_IMPRINT_set_msg(imprint.get(), query.Imprint.data(),
                                    static_cast<int>(query.Imprint.size())) == 1;
  // The request stores a copy, so the imprint must have its algorithm and digest before this step.
  // The local pointers go on owning the originals.
  ok = ok && TS_REQ_set_msg_imprint(request.get(), imprint.get()) == 1;
  ok = ok && ASN1_INTEGER_set_uint64(nonceValue.get(), query.Nonce) == 1;
  ok = ok && TS_REQ_set_nonce(request.get(), nonceValue.get()) == 1;
  // The signature check in ReadTimeStampReply supplies no certificates of its own and so depends
  // on the one asked for here.
  ok = ok && TS_REQ_set_cert_req(request.get(), 1) == 1;
  if (ok) query.Der = ToDer(request.get(), i2d_TS_REQ);
  ERR_clear_error();
  return query;
}

std::vector<uint8_t> ReadTimeStampReply(std::span<const uint8_t> reply, const TimeStampQuery& query,
                                        std::string* error) {
  const unsigned char* p = reply.data();
  TsResp response(d2i_TS_RESP(nullptr, &p, static_cast<long>(reply.size())));
  if (!response) return Refuse(error, "The time-stamp reply cannot be read");
  // The expected digest and nonce are read back from the DER that was sent; the Imprint and Nonce
  // members are not consulted.
  const unsigned char* q = query.Der.data();
  TsReq request(d2i_TS_REQ(nullptr, &q, static_cast<long>(query.Der.size())));
  if (!request) return Refuse(error, "The time-stamp query cannot be read");
  // The status, the version, our digest and our nonce; the signature below.
  TsVerifyCtx context(TS_REQ_to_TS_VERIFY_CTX(request.get(), nullptr));
  if (!context) return Refuse(error, "The time-stamp reply cannot be checked");
  // This replaces the flags that the conversion from the request set. TS_VFY_SIGNATURE stays out
  // because it would need a store of root certificates.
  TS_VERIFY_CTX_set_flags(context.get(), TS_VFY_VERSION | TS_VFY_IMPRINT | TS_VFY_NONCE);
  if (TS_RESP_verify_response(context.get(), response.get()) != 1)
    return Refuse(error,
                  "The time-stamp authority did not grant the query or answered another one");
  // The token still belongs to the response and must not be freed here.
  PKCS7* token = TS_RESP_get_token(response.get());
  if (!token) return Refuse(error, "The time-stamp reply holds no token");
  std::vector<uint8_t> der = ToDer(token, i2d_PKCS7);
  // The token's signature over its content, with the certificate it carries.
  Cms signedToken = ReadCms(der);
  // CMS_verify writes out the content it has checked; the null BIO discards it.
  OpenSslPtr<BIO, BIO_free_all> sink(BIO_new(BIO_s_null()));
  if (!signedToken || !sink ||
      CMS_verify(signedToken.get(), nullptr, nullptr, nullptr, sink.get(),
                 CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1)
    return Refuse(error, "The time-stamp token's signature is not intact");
  ERR_clear_error();
  return der;
}

// The signature is borrowed from the message, so its bytes are copied out before the message is
// freed on return.
std::vector<uint8_t> CmsSignerSignatureValue(std::span<const uint8_t> cms) {
  Cms message = ReadCms(cms);
  CMS_SignerInfo* signer = FirstSigner(message.get());
  ASN1_OCTET_STRING* value = signer ? CMS_SignerInfo_get0_signature(signer) : nullptr;
  ERR_clear_error();
  if (!value) return {};
  const unsigned char* bytes = ASN1_STRING_get0_data(value);
  return std::vector<uint8_t>(bytes, bytes + ASN1_STRING_length(value));
}

std::vector<uint8_t> AddCmsUnsignedAttribute(std::span<const uint8_t> cms, std::string_view oid,
                                             std::span<const uint8_t> valueDer) {
  Cms message = ReadCms(cms);
  CMS_SignerInfo* signer = FirstSigner(message.get());
  // OBJ_txt2obj needs a terminated string, which a string_view does not promise. Its second
  // argument, 1, admits dotted numbers only, not names.
  const std::string oidText(oid);
  Asn1Object type(OBJ_txt2obj(oidText.c_str(), 1));
  // The value must be one whole DER structure: a SEQUENCE.
  const unsigned char* v = valueDer.data();
  long length = 0;
  int tag = 0;
  int tagClass = 0;
  // For 30 03 02 01 07 the call moves v past the two header bytes and sets length to 3, so v +
  // length is the end of the value. For 30 05 02 it returns the error bit 0x80, and bytes left
  // over after the structure fail the last comparison.
  const bool structure =
      !valueDer.empty() &&
      (ASN1_get_object(&v, &length, &tag, &tagClass, static_cast<long>(valueDer.size())) & 0x80) ==
          0 &&
      tag == V_ASN1_SEQUENCE && v + length == valueDer.data() + valueDer.size();
  std::vector<uint8_t> result;
  if (signer && type && structure &&
      CMS_unsigned_add1_attr_by_OBJ(signer, type.get(), V_ASN1_SEQUENCE, valueDer.data(),
                                    static_cast<int>(valueDer.size())) == 1)
    result = ToDer(message.get(), i2d_CMS_ContentInfo);
  ERR_clear_error();
  return result;
}

}  // namespace qv::platform::crypto
