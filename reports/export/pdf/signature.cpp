/*
 * Turns message bytes into a CMS SignedData message and, for a PDF, into hex text. A wrapper
 * builds one of two engines from the signing settings, and that engine copies the certificate and
 * checks what it can in its constructor. The built-in engine assembles an ASN.1 tree with empty
 * slots for digest and signature, then fills them; the other hands the bytes to the platform and
 * may add a time stamp. Engine failures land in a shared status that is not reset here, so after a
 * failure each later signing call returns it at once. A change of hash has to come before signing.
 */
#include "reports/export/pdf/signature.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/time_stamp.h"
#include "platform/net/url_fetch.h"
#include "reports/export/pdf/certificates.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/foundation/resources.h"

namespace qv::report {

namespace {

// The largest detached message the system engine hands back.
constexpr size_t kMaxDetachedSignature = 0x80000;
// Bounds each hash update. A message of 1,200,000 bytes is fed as 524,288, 524,288 and 151,424
// bytes, and the digest is the same as for one single update.
constexpr size_t kHashChunk = 0x80000;

// Registers the texts before each lookup, so callers need no set-up of their own, whichever one
// runs first.
core::String Label(const char16_t* name) {
  RegisterSignatureTexts();
  return foundation::ReportMessages().Get(name);
}

// The explicit NULL after the object identifier is the customary parameters field for RSA and the
// hash algorithms used here.
std::unique_ptr<ASN1Container> AlgorithmIdentifier(OIDName oid) {
  auto alg = ASN1Container::CreateSEQUENCE();
  alg->Add(std::make_unique<ASN1ObjectID>(oid));
  alg->Add(std::make_unique<ASN1Null>());
  return alg;
}

// Attribute { type, SET { value } }; the value node is returned.
ASN1Base* AddAttribute(ASN1Container& into, OIDName type, std::unique_ptr<ASN1Base> value) {
  auto attribute = ASN1Container::CreateSEQUENCE();
  attribute->Add(std::make_unique<ASN1ObjectID>(type));
  auto set = ASN1Container::CreateSET();
  // The raw pointer is taken before the set is moved into the attribute. Moving a unique_ptr
  // leaves its object in place, so the node stays valid for as long as the tree that owns it.
  ASN1Base* node = set->Add(std::move(value));
  attribute->Add(std::move(set));
  into.Add(std::move(attribute));
  return node;
}

}  // namespace

// CAdES-BES is also the name given to a value outside the enumeration.
core::String SignatureFormatName(SignatureFormat format) {
  switch (format) {
    case SignatureFormat::sfCADES_T:
      return u"CAdES-T";
    case SignatureFormat::sfCADES_X_LONG_TYPE_1:
      return u"CAdES-X Long Type 1";
    default:
      return u"CAdES-BES";
  }
}

core::String SigningMethodName(SigningMethod method) {
  switch (method) {
    case SigningMethod::simCryptoAPI:
      return u"CryptoAPI";
    case SigningMethod::simCryptoPRO:
      return u"CryptoPRO";
    case SigningMethod::simCryptoAPICryptoPRO:
      return u"Combined";
    default:
      return u"Rava Vodavi";
  }
}

void SetSignatureData(SignatureFormat format, SigningMethod signing, const core::String& tsaUrl,
                      SignatureData& data, bool chain, bool detached) {
  data.Format = format;
  data.Signing = signing;
  data.TSAURL = tsaUrl;
  data.Chain = chain;
  data.Detached = detached;
}

core::String SignatureDataDescription(const SignatureData& sd) {
  core::String text = Label(u"sdFormat") + u": " + SignatureFormatName(sd.Format) + u"\r\n";
  text += Label(u"sdMethod") + u": " + SigningMethodName(sd.Signing) + u", " +
          Label(sd.Detached ? u"sdDetached" : u"sdAttached");
  if (sd.Chain) text += u", " + Label(u"sdChain");
  // Both time-stamped formats get this line, even when the URL is empty.
  if (sd.Format != SignatureFormat::sfCADES_BES) text += u"\r\nTSA URL: " + sd.TSAURL;
  return text;
}

// Works on its own copy of the certificate. Without one, certificate_ stays null and the status is
// set, which is why derived constructors test status_ before touching certificate_.
SignatureEngine::SignatureEngine(const SignatureData& sd, LogList* debugLog,
                                 const Certificate* certificate)
    : debugLog_(debugLog), sd_(sd) {
  if (!certificate) {
    SetStatus(SignatureSatus::ssCertificateNotAssigned);
    return;
  }
  certificate_ = certificate->Copy();
}

// Defined here because the header only forward-declares Certificate, and a unique_ptr needs the
// complete type to delete it. The other defaulted destructors in this source have the same reason.
SignatureEngine::~SignatureEngine() = default;

// Returning the status lets a caller fail in one statement. Sign in both engines tests status_
// first, so a failure set here also ends later calls on the same engine.
SignatureSatus SignatureEngine::SetStatus(SignatureSatus status) {
  status_ = status;
  if (status != SignatureSatus::ssOK) LogList::SafeAdd(debugLog_, StatusText(status));
  return status;
}

int32_t SignatureEngine::SignatureTypeByFormat(SignatureFormat format) {
  switch (format) {
    case SignatureFormat::sfCADES_T:
      return 5;
    case SignatureFormat::sfCADES_X_LONG_TYPE_1:
      return 0x5D;
    default:
      return 1;
  }
}

// Inverse of SignatureTypeByFormat for its three numbers. Anything else, such as 7, falls back to
// CAdES-BES rather than failing.
SignatureFormat SignatureEngine::FormatBySignatureType(int32_t signatureType) {
  if (signatureType == 5) return SignatureFormat::sfCADES_T;
  if (signatureType == 0x5D) return SignatureFormat::sfCADES_X_LONG_TYPE_1;
  return SignatureFormat::sfCADES_BES;
}

// Goes from the cheapest checks to opening the file, and the first failure decides the status.
// Only when all pass are signer_ and chain_ filled, so an OK status means there is a signer to
// work with.
SignatureEngineRavaVodavi::SignatureEngineRavaVodavi(const SignatureData& sd, LogList* debugLog,
                                                     const Certificate* certificate)
    : SignatureEngine(sd, debugLog, certificate) {
  namespace crypto = platform::crypto;
  if (status_ != SignatureSatus::ssOK) return;
  SignatureHashSHA256();
  if (certificate_->StoreKind() != CertificateStoreKind::csPFXFile) {
    SetStatus(SignatureSatus::ssRavaVodaviEngineRequireCertInPFX);
    return;
  }
  if (sd_.Format != SignatureFormat::sfCADES_BES) {
    SetStatus(SignatureSatus::ssRavaVodaviEngineRequireCADES_BES);
    return;
  }
  if (certificate_->PFXFile().empty()) {
    SetStatus(SignatureSatus::ssPFXFileNotSpecified);
    return;
  }
  std::error_code ec;
  // The error_code overload does not throw on a file system error. It gives false, so an
  // unreachable path is reported as not found, as is a directory.
  if (!std::filesystem::is_regular_file(core::U8(certificate_->PFXFile()), ec)) {
    SetStatus(SignatureSatus::ssPFXFileNotFound);
    return;
  }
  std::vector<uint8_t> file;
  try {
    file = core::ReadFileBytes(certificate_->PFXFile());
  } catch (const core::Exception&) {
    SetStatus(SignatureSatus::ssInvalidASN1File);
    return;
  }
  const core::String password = core::U16(certificate_->Password());
  // Checked ahead of opening the file so that a wrong password and a malformed file get different
  // statuses.
  switch (crypto::CheckPkcs12Password(file, password)) {
    case crypto::Pkcs12PasswordCheck::NotPkcs12:
      SetStatus(SignatureSatus::ssInvalidASN1File);
      return;
    case crypto::Pkcs12PasswordCheck::Wrong:
      SetStatus(SignatureSatus::ssWrongPassword);
      return;
    case crypto::Pkcs12PasswordCheck::Correct:
      break;
  }
  try {
    signer_ = crypto::X509Certificate::FromPkcs12(file, password);
  } catch (const crypto::CertificateException& e) {
    LogList::SafeAdd(debugLog_, e.Message());
    SetStatus(SignatureSatus::ssCantParseCertificate);
    return;
  }
  // The signer, then each issuer the file holds, up to the root.
  chain_.push_back(signer_.get());
  // Each pass appends at most one issuer, matched by comparing the encoded names byte for byte.
  // With signer A issued by B and B by root R, the passes add B, then R, and the third stops at R.
  // A missing issuer ends the loop too, leaving a shorter chain that is still used.
  for (bool found = true; found;) {
    found = false;
    const crypto::X509Certificate* last = chain_.back();
    // A certificate that names itself as issuer is the root, so nothing can follow it.
    if (last->IssuerDer() == last->SubjectDer()) break;
    for (const auto& extra : signer_->ExtraCertificates()) {
      // Without this skip, two certificates that name each other as issuer would be appended in
      // turn forever.
      if (std::find(chain_.begin(), chain_.end(), extra.get()) != chain_.end()) continue;
      if (extra->SubjectDer() == last->IssuerDer()) {
        chain_.push_back(extra.get());
        found = true;
        break;
      }
    }
  }
}

SignatureEngineRavaVodavi::~SignatureEngineRavaVodavi() = default;

// Gives an empty string when the constructor stopped before opening the signer.
core::String SignatureEngineRavaVodavi::GetCertificateCommonName() const {
  return signer_ ? Certificate(signer_.get()).SubjectCommonName() : core::String();
}

core::String SignatureEngineRavaVodavi::GetCertificateDistinguishedName() const {
  return signer_ ? signer_->Subject(platform::crypto::X509Certificate::NameFormat::X500Stored)
                 : core::String();
}

// The identifier and the hash class must change together: the first is written into the message
// and passed to the signing call, the second computes the digests. The same holds for the two
// setters below.
void SignatureEngineRavaVodavi::SignatureHashMD5() {
  hashOIDName_ = OIDName::OID_md5;
  hashClass_ = MD5Hash::New;
}

void SignatureEngineRavaVodavi::SignatureHashSHA1() {
  hashOIDName_ = OIDName::OID_sha1;
  hashClass_ = SHA1Hash::New;
}

void SignatureEngineRavaVodavi::SignatureHashSHA256() {
  hashOIDName_ = OIDName::OID_sha256;
  hashClass_ = SHA256Hash::New;
}

// Builds a new tree on each call and leaves two empty octet strings in it. digest_ and
// signedDigest_ point at these and are owned by sign_, so they are valid only until the next
// build. ComputeSignature must fill both before the tree is encoded.
void SignatureEngineRavaVodavi::BuildSignedData() {
  if (!signer_) throw SignException(std::string_view("No signer certificate"));
  sign_ = ASN1Container::CreateSEQUENCE();
  sign_->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_pkcs7_signedData));
  auto* content = static_cast<ASN1Container*>(
      sign_->Add(std::make_unique<ASN1Container>(0, ASN1_CLASS_CONTEXT)));
  auto* signedData = static_cast<ASN1Container*>(content->Add(ASN1Container::CreateSEQUENCE()));
  signedData->Add(std::make_unique<ASN1Integer>(1));
  auto digestAlgorithms = ASN1Container::CreateSET();
  digestAlgorithms->Add(AlgorithmIdentifier(hashOIDName_));
  signedData->Add(std::move(digestAlgorithms));
  // Only the content type goes in, without the data itself. The result is therefore detached, and
  // a verifier must supply the message bytes.
  auto encap = ASN1Container::CreateSEQUENCE();
  encap->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_pkcs7_data));
  signedData->Add(std::move(encap));
  // The certificates in chain order, the signer first.
  auto certificates = std::make_unique<ASN1Container>(0, ASN1_CLASS_CONTEXT);
  for (const platform::crypto::X509Certificate* c : chain_)
    certificates->Add(ASN1Encoded::FromDer(c->Der()));
  signedData->Add(std::move(certificates));

  auto signerInfos = ASN1Container::CreateSET();
  auto signerInfo = ASN1Container::CreateSEQUENCE();
  signerInfo->Add(std::make_unique<ASN1Integer>(1));
  // Tells a verifier which of the certificates signed. The issuer name is copied in its encoded
  // form, because re-encoding could change string types and break the comparison with the
  // certificate.
  auto issuerAndSerial = ASN1Container::CreateSEQUENCE();
  issuerAndSerial->Add(ASN1Encoded::FromDer(signer_->IssuerDer()));
  std::vector<uint8_t> serial = signer_->SerialNumber();
  // A DER integer is signed, so a leading byte with its top bit set would read as negative. Serial
  // 9C 01 becomes 00 9C 01, while 1C 01 stays as it is.
  if (serial.front() & 0x80) serial.insert(serial.begin(), 0);
  issuerAndSerial->Add(ASN1Integer::FromData(std::string(serial.begin(), serial.end())));
  signerInfo->Add(std::move(issuerAndSerial));
  signerInfo->Add(AlgorithmIdentifier(hashOIDName_));
  // In CMS the context tag 0 replaces the SET tag of the signed attributes here. ComputeSignature
  // hashes them under the SET tag instead.
  auto signedAttrs = std::make_unique<ASN1Container>(0, ASN1_CLASS_CONTEXT);
  digest_ = static_cast<ASN1Data*>(AddAttribute(*signedAttrs, OIDName::OID_pkcs9_messageDigest,
                                                std::make_unique<ASN1Data>(std::string())));
  AddAttribute(*signedAttrs, OIDName::OID_pkcs9_contentType,
               std::make_unique<ASN1ObjectID>(OIDName::OID_pkcs7_data));
  signerInfo->Add(std::move(signedAttrs));
  signerInfo->Add(AlgorithmIdentifier(OIDName::OID_rsaEncryption));
  signedDigest_ =
      static_cast<ASN1Data*>(signerInfo->Add(std::make_unique<ASN1Data>(std::string())));
  signerInfos->Add(std::move(signerInfo));
  signedData->Add(std::move(signerInfos));
}

// Works in two stages: the message digest goes into the attributes, and the digest of those
// attributes is what the key signs. The message is thus covered indirectly. Needs the tree from
// BuildSignedData, since it writes through digest_ and signedDigest_.
void SignatureEngineRavaVodavi::ComputeSignature(const std::vector<uint8_t>& messageData) {
  std::unique_ptr<Hash> hash = hashClass_();
  for (size_t pos = 0; pos < messageData.size(); pos += kHashChunk)
    hash->Update(messageData.data() + pos, std::min(kHashChunk, messageData.size() - pos));
  hash->Finalize();
  const std::string digest(reinterpret_cast<const char*>(hash->Digest().data()),
                           static_cast<size_t>(hash->DigestSize()));
  digest_->SetData(digest);

  // CMS requires the signature to cover the attributes encoded with the SET tag, not the context
  // tag they carry in the message. This second copy must keep the same attributes, values and
  // order as the one in BuildSignedData, or verification fails.
  auto attributes = ASN1Container::CreateSET();
  AddAttribute(*attributes, OIDName::OID_pkcs9_messageDigest, std::make_unique<ASN1Data>(digest));
  AddAttribute(*attributes, OIDName::OID_pkcs9_contentType,
               std::make_unique<ASN1ObjectID>(OIDName::OID_pkcs7_data));
  std::unique_ptr<Hash> attributeHash = hashClass_();
  const std::string attributeDigest = attributeHash->DigestFromAnsiToAnsi(attributes->ToAnsi());
  if (!signer_->HasPrivateKey()) throw SignException(std::string_view("No private key"));
  const std::vector<uint8_t> signature = platform::crypto::SignDigest(
      *signer_,
      std::span(reinterpret_cast<const uint8_t*>(attributeDigest.data()), attributeDigest.size()),
      OIDDottedText(hashOIDName_));
  // An empty result is turned into an exception, so Sign reports it as ssSignDigestError instead
  // of emitting a message without a signature.
  if (signature.empty()) throw SignException(std::string_view("The key cannot sign the digest"));
  signedDigest_->SetData(std::string(signature.begin(), signature.end()));
}

// The two steps have separate try blocks so that a failure to build the structure and a failure to
// sign get different statuses. The output is cleared first and assigned only at the end, so it is
// empty after any failure.
SignatureSatus SignatureEngineRavaVodavi::Sign(const std::vector<uint8_t>& messageData,
                                               std::vector<uint8_t>& signedMessage) {
  signedMessage.clear();
  if (status_ != SignatureSatus::ssOK) return status_;
  try {
    BuildSignedData();
  } catch (const core::Exception& e) {
    LogList::SafeAdd(debugLog_, e.Message());
    return SetStatus(SignatureSatus::ssPrepareSignError);
  }
  try {
    ComputeSignature(messageData);
  } catch (const core::Exception& e) {
    LogList::SafeAdd(debugLog_, e.Message());
    return SetStatus(SignatureSatus::ssSignDigestError);
  }
  const std::string der = sign_->ToAnsi();
  signedMessage.assign(der.begin(), der.end());
  return SignatureSatus::ssOK;
}

SignatureEngineCrypto::SignatureEngineCrypto(const SignatureData& sd, LogList* debugLog,
                                             const Certificate* certificate)
    : SignatureEngine(sd, debugLog, certificate) {
  if (status_ != SignatureSatus::ssOK) return;
  // Refused at construction, so Sign returns this status before it reaches the certificate or the
  // network.
  if (sd_.Signing == SigningMethod::simCryptoAPI &&
      sd_.Format == SignatureFormat::sfCADES_X_LONG_TYPE_1)
    SetStatus(SignatureSatus::ssCryptoAPICADES_X_LONG_TYPE_1);
}

core::String SignatureEngineCrypto::GetCertificateCommonName() const {
  return certificate_ ? certificate_->SubjectCommonName() : core::String();
}

core::String SignatureEngineCrypto::GetCertificateDistinguishedName() const {
  return certificate_ ? certificate_->Subject(kCertX500Name) : core::String();
}

SignatureSatus SignatureEngineCrypto::CryptoAPISign(const std::vector<uint8_t>& messageData,
                                                    std::vector<uint8_t>& signedMessage) {
  // A GOST certificate dictates its own hash, so a choice made through the SignatureHash setters
  // has no effect for it.
  const std::string digest = certificate_->IsGOST() ? certificate_->HashOID() : hashOID_;
  signedMessage = platform::crypto::SignCms(*certificate_->Context(), messageData, digest,
                                            sd_.Detached, sd_.Chain);
  if (signedMessage.empty()) return SetStatus(SignatureSatus::ssCryptSignMessageFailed);
  // An attached message carries the data as well, so the limit grows with it. For 1,000,000 bytes
  // of data it is 1,524,288, and for a detached message it stays 524,288. A longer result is
  // discarded.
  const size_t limit =
      sd_.Detached ? kMaxDetachedSignature : messageData.size() + kMaxDetachedSignature;
  if (signedMessage.size() > limit) {
    signedMessage.clear();
    return SetStatus(SignatureSatus::ssWrongLen);
  }
  return SignatureSatus::ssOK;
}

// Each step reports its own status, and signedMessage is replaced only after the last one
// succeeds. On failure it still holds the unstamped message, which Sign then clears.
SignatureSatus SignatureEngineCrypto::AddTimeStamp(std::vector<uint8_t>& signedMessage) {
  // The first signer's signature value is stamped, its digest always SHA-256.
  const std::vector<uint8_t> signature = platform::crypto::CmsSignerSignatureValue(signedMessage);
  if (signature.empty()) return SetStatus(SignatureSatus::ssCryptMsgGetParamFailed);
  const platform::crypto::TimeStampQuery query = platform::crypto::CreateTimeStampQuery(signature);
  if (query.Der.empty()) return SetStatus(SignatureSatus::ssCryptRetrieveTimeStampFailed);
  const platform::net::FetchResult reply =
      platform::net::PostUrl(core::U8(url_), query.Der, "application/timestamp-query");
  std::vector<uint8_t> token;
  std::string error;
  // A failed request and an unusable reply both leave the token empty, so they share one status.
  // The log entry keeps the difference.
  if (!reply.Ok())
    error = reply.Message;
  else
    token = platform::crypto::ReadTimeStampReply(reply.Body, query, &error);
  if (token.empty()) {
    LogList::SafeAdd(debugLog_, u"Time stamp: " + core::U16(error));
    return SetStatus(SignatureSatus::ssCryptRetrieveTimeStampFailed);
  }
  std::vector<uint8_t> stamped = platform::crypto::AddCmsUnsignedAttribute(
      signedMessage, platform::crypto::kTimeStampTokenAttributeOid, token);
  if (stamped.empty()) return SetStatus(SignatureSatus::ssCryptMsgControlFailed);
  signedMessage = std::move(stamped);
  return SignatureSatus::ssOK;
}

SignatureSatus SignatureEngineCrypto::Sign(const std::vector<uint8_t>& messageData,
                                           std::vector<uint8_t>& signedMessage) {
  signedMessage.clear();
  if (status_ != SignatureSatus::ssOK) return status_;
  if (!certificate_->Context()) return SetStatus(SignatureSatus::ssCertificateNotFound);
  const bool timeStamp = sd_.Format != SignatureFormat::sfCADES_BES;
  // Tested before signing, so a missing URL fails without using the key. CAdES-BES needs no URL
  // and ignores this field.
  if (timeStamp) {
    if (sd_.TSAURL.empty()) return SetStatus(SignatureSatus::ssWrongTSAURL);
    url_ = sd_.TSAURL;
  }
  switch (sd_.Signing) {
    case SigningMethod::simCryptoAPI:
      // The helper has already stored its failure through SetStatus, so status_ is the value to
      // return.
      if (CryptoAPISign(messageData, signedMessage) != SignatureSatus::ssOK) return status_;
      // A message that could not be stamped is dropped, so the caller never receives a plain
      // signature when a time stamp was asked for.
      if (timeStamp && AddTimeStamp(signedMessage) != SignatureSatus::ssOK) {
        signedMessage.clear();
        return status_;
      }
      return SignatureSatus::ssOK;
    // Signs by the same route as CryptoAPI, so a signing error is reported first. Only CAdES-BES
    // yields a message here; the time-stamped formats end in a status and an empty output.
    case SigningMethod::simCryptoAPICryptoPRO:
      if (CryptoAPISign(messageData, signedMessage) != SignatureSatus::ssOK) return status_;
      if (!timeStamp) return SignatureSatus::ssOK;
      signedMessage.clear();
      return SetStatus(SignatureSatus::ssCryptoProSDKNotFound);
    default:
      // The CryptoPro CAdES library is a Windows component.
      return SetStatus(SignatureSatus::ssCryptoProSDKNotFound);
  }
}

// The log is created first because the engine keeps a raw pointer to it. It is also declared
// before the engine in the class, so it is destroyed after it. The status is copied once the
// engine exists, which makes constructor failures visible through Status.
Signature::Signature(const SignatureData& sd, const Certificate* certificate)
    : debugLog_(std::make_unique<LogList>()) {
  if (sd.Signing == SigningMethod::simRavaVodavi)
    signatureEngine_ =
        std::make_unique<SignatureEngineRavaVodavi>(sd, debugLog_.get(), certificate);
  else
    signatureEngine_ = std::make_unique<SignatureEngineCrypto>(sd, debugLog_.get(), certificate);
  status_ = signatureEngine_->Status();
}

Signature::~Signature() = default;

SignatureFormat Signature::Format() const {
  return signatureEngine_->Format();
}

namespace {

// Takes the settings by value, so the caller's own are untouched, and does its work inside the
// base initializer, before the engine copies them.
SignatureData DetachedWithoutChain(SignatureData sd) {
  sd.Detached = true;
  sd.Chain = false;
  return sd;
}

}  // namespace

PDFSignature::PDFSignature(const SignatureData& sd, const Certificate* certificate)
    : Signature(DetachedWithoutChain(sd), certificate) {}

// Signs everything but the gap that will hold the signature. With 1000 bytes and a gap from 200 to
// 700, bytes 0-199 and 700-999 are joined into 500 bytes. An empty gap is accepted and signs the
// whole stream.
std::string PDFSignature::CalcPDFSign(core::Stream& stream, int64_t contentPosition,
                                      int64_t contentEndPosition) {
  const int64_t size = stream.Size();
  // The order of the tests guarantees 0 <= start <= end <= size, so neither the buffer size nor a
  // read length below can be negative. A bad range sets only this object's status, not the
  // engine's, so a later call with a correct range can still succeed.
  if (contentPosition < 0 || contentEndPosition < contentPosition || contentEndPosition > size) {
    status_ = SignatureSatus::ssReadMessageDataFailed;
    LogList::SafeAdd(debugLog_.get(), StatusText(status_));
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(contentPosition + size - contentEndPosition));
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), contentPosition);
  stream.SetPosition(contentEndPosition);
  stream.ReadBuffer(bytes.data() + contentPosition, size - contentEndPosition);
  std::vector<uint8_t> signedMessage;
  status_ = signatureEngine_->Sign(bytes, signedMessage);
  if (status_ != SignatureSatus::ssOK) return {};
  return BytesToHex(signedMessage.data(), signedMessage.size(), true);
}

core::String PDFSignature::CertificateCommonName() const {
  return signatureEngine_->GetCertificateCommonName();
}

core::String PDFSignature::CertificateDistinguishedName() const {
  return signatureEngine_->GetCertificateDistinguishedName();
}

}  // namespace qv::report
