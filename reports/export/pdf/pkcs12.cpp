/*
 * Reads a PKCS#12 store and finds the certificate that belongs to one of its private keys, along
 * with the length of its issuer chain. The calls build on each other: LoadFromStream takes the
 * outer structure and the MAC data apart, IsCheckPassword tests a password against the MAC and
 * keeps it, and Parse uses the kept password to open the bags. DerivingKey turns the password into
 * key material for both the MAC and the decryption. Broken structure mostly raises SignException,
 * while content that cannot be handled is reported through status_.
 */
#include "reports/export/pdf/pkcs12.h"

#include <set>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/export/pdf/signature_hashes.h"

namespace qv::report {

namespace {

// Real files use a few thousand; far more would only stall the export.
constexpr int32_t kMaxIterations = 10000000;

[[noreturn]] void Raise(const char* message) {
  throw SignException(std::string_view(message));
}

// Returns null for an algorithm not listed here, including OID_undef; callers must test for it.
std::unique_ptr<Hash> HashOf(OIDName name) {
  switch (name) {
    case OIDName::OID_md5:
      return MD5Hash::New();
    case OIDName::OID_sha1:
      return SHA1Hash::New();
    case OIDName::OID_sha256:
      return SHA256Hash::New();
    default:
      return nullptr;
  }
}

// PKCS#12 hashes the password as big-endian UTF-16 with its two-byte terminator: "ab" becomes 00
// 61 00 62 00 00.
std::string Utf16BigEndianPassword(const std::string& password) {
  const core::String wide = core::U16(password);
  std::string out;
  out.reserve(2 * wide.size() + 2);
  for (const char16_t c : wide) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  out.append(2, '\0');
  return out;
}

// Repeats s up to the next multiple of 64 bytes, the last copy cut short: a 20-byte salt gives
// three copies and 4 bytes more. An empty string must return early, since adding it would never
// make out grow.
std::string RepeatToBlocks(const std::string& s) {
  if (s.empty() || s.size() % 64 == 0) return s;
  const size_t n = (s.size() + 63) / 64 * 64;
  std::string out;
  out.reserve(n);
  while (out.size() < n) out += s.substr(0, n - out.size());
  return out;
}

// block := (block + b + 1) mod 2^512, big-endian.
void AddBlock(char* block, const std::string& b) {
  // The starting carry is the "+ 1" of the formula. Bytes are added from the last to the first:
  // 0xFF + 0x01 + 1 is 0x101, so 0x01 is stored and 1 carried. The carry out of the first byte is
  // dropped, which is the modulo.
  unsigned carry = 1;
  for (size_t i = 64; i-- > 0;) {
    const unsigned sum = static_cast<uint8_t>(block[i]) + static_cast<uint8_t>(b[i]) + carry;
    block[i] = static_cast<char>(sum & 0xFF);
    carry = sum >> 8;
  }
}

}  // namespace

PKCS12Document::PKCS12Document(LogList* debugLog) : debugLog_(debugLog) {}
PKCS12Document::~PKCS12Document() = default;

// Always throws. With log false the message is not written to the log first.
void PKCS12Document::Fail(const char* message, bool log) {
  if (log) LogList::SafeAdd(debugLog_, core::U16(message));
  Raise(message);
}

// The key derivation of PKCS#12. The id separates the uses, so one password and salt give
// unrelated results: 1 for a cipher key, 2 for an initialisation vector, 3 for a MAC key. An empty
// result means failure: an unknown hash, a length below 1 or too many iterations.
std::string PKCS12Document::DerivingKey(const std::string& password, const std::string& salt,
                                        int32_t keyLength, int32_t iterations, OIDName hashOIDName,
                                        uint8_t id) {
  std::unique_ptr<Hash> hash = HashOf(hashOIDName);
  if (keyLength <= 0 || !hash || iterations > kMaxIterations) return {};
  // The hash input is a block filled with the id, then the padded salt, then the padded password.
  // The 64 bytes are the block size of MD5, SHA-1 and SHA-256, so a hash with another block size
  // would need a different figure.
  const std::string d(64, static_cast<char>(id));
  const std::string s = RepeatToBlocks(salt);
  const std::string p = RepeatToBlocks(Utf16BigEndianPassword(password));
  std::string i = s + p;
  std::string out;
  for (;;) {
    hash->Iterate(d + i, iterations < 1 ? 1 : iterations);
    const std::string a(reinterpret_cast<const char*>(hash->Digest().data()),
                        static_cast<size_t>(hash->DigestSize()));
    out += a;
    // A 24-byte key from 20-byte SHA-1 digests takes two rounds, 40 bytes, cut to 24 at the end.
    // The last round leaves here because its feedback would not be used.
    if (out.size() >= static_cast<size_t>(keyLength)) break;
    std::string b;
    while (b.size() < 64) b += a;
    // The digest, repeated and cut to 64 bytes, is added to each block of salt and password, so
    // the next round hashes different input.
    b.resize(64);
    for (size_t pos = 0; pos + 64 <= i.size(); pos += 64) AddBlock(&i[pos], b);
  }
  out.resize(static_cast<size_t>(keyLength));
  return out;
}

void PKCS12Document::LoadFromFile(const core::String& fileName) {
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadFromStream(stream);
}

void PKCS12Document::LoadFromStream(core::Stream& stream) {
  // Everything from an earlier load is dropped first, so the object can be used again. The chain_
  // pointer refers to an element of certificates_ and must not outlive it.
  validPassword_.clear();
  contentInfo_.clear();
  macSalt_.clear();
  macDigest_.clear();
  macAlgorithmName_ = OIDName::OID_undef;
  macIterations_ = 1;
  certificates_.clear();
  privateKeys_.clear();
  chain_ = nullptr;
  chainLen_ = 0;
  status_ = SignatureSatus::ssOK;

  ASN1Document doc;
  doc.LoadFromStream(stream);
  auto* pfx = AsContainer(doc.GetItems(0));
  if (!pfx || !pfx->IsTag(ASN1_TAG_SEQUENCE)) Fail("ASN1 sequence not found.");
  if (pfx->Count() < 2) Fail("Unknown structure.", false);
  auto* version = AsInteger(pfx->GetItems(0));
  if (!version || version->IsOver64Bit() || version->Value() != 3)
    Fail("Invalid version of document.");
  auto* safe = AsContainer(pfx->GetItems(1));
  if (!safe || !safe->IsTag(ASN1_TAG_SEQUENCE)) Fail("PKCS#7 information not found.");
  // Only the outer wrapping is removed here. The resulting bytes are kept as they are, because the
  // MAC is computed over them and Parse decodes them later.
  status_ = ExtractPKCS7Info(*safe, std::string(), contentInfo_, debugLog_);
  // The MAC part is optional. Without it macAlgorithmName_ stays OID_undef and IsCheckPassword
  // returns false for any password.
  if (status_ == SignatureSatus::ssOK && pfx->Count() > 2) {
    auto* mac = AsContainer(pfx->GetItems(2));
    if (!mac || !mac->IsTag(ASN1_TAG_SEQUENCE)) Fail("MacData information not found.");
    ReadMacData(*mac);
  }
}

// Expects a sequence of digest info, salt and an optional iteration count, where the digest info
// holds the algorithm and the digest.
void PKCS12Document::ReadMacData(const ASN1Container& macData) {
  if (macData.Count() < 2) Fail("MacData.Count < 2: Unknown MacData structure.");
  auto* mac = AsContainer(macData.GetItems(0));
  if (!mac || !mac->IsTag(ASN1_TAG_SEQUENCE))
    Fail("MacData[0].IsNot(ASN1_TAG_SEQUENCE): Unknown MacData structure.");
  if (mac->Count() != 2) Fail("Mac.Count <> 2: Unknown digest structure.");
  auto* algorithm = AsContainer(mac->GetItems(0));
  if (!algorithm || !algorithm->IsTag(ASN1_TAG_SEQUENCE))
    Fail("Mac[0].IsNot(ASN1_TAG_SEQUENCE)Unknown digest structure.");
  auto* oid = AsObjectID(algorithm->GetItems(0));
  if (!oid) Fail("Unknown digest structure.");
  // HashOf knows other algorithms, but a MAC is accepted only with SHA-1.
  if (oid->GetOIDName() != OIDName::OID_sha1) Fail("Unsupported digest algorithm.");
  auto* digest = AsData(mac->GetItems(1));
  if (!digest || !digest->IsTag(ASN1_TAG_OCTET_STRING))
    Fail("Digest.IsNot(ASN1_TAG_OCTET_STRING): Unknown digest structure.");
  auto* salt = AsData(macData.GetItems(1));
  if (!salt || !salt->IsTag(ASN1_TAG_OCTET_STRING))
    Fail("MacSalt.IsNot(ASN1_TAG_OCTET_STRING):Unknown MacData structure.");
  // The count may be left out, and 1 is its default value.
  int32_t iterations = 1;
  if (macData.Count() > 2) {
    auto* count = AsInteger(macData.GetItems(2));
    if (!count || count->IsOver64Bit()) Fail("Unknown MacData structure.");
    iterations = static_cast<int32_t>(static_cast<uint32_t>(count->Value() & 0xFFFFFFFF));
  }
  // The members are set only after all checks have passed, so a failure leaves none of them half
  // filled.
  macAlgorithmName_ = oid->GetOIDName();
  macDigest_ = digest->Data();
  macSalt_ = salt->Data();
  macIterations_ = iterations;
}

// Derives a MAC key as long as the digest, 20 bytes for SHA-1, and compares the HMAC of
// contentInfo_ with the stored digest. The password is kept only on a match; Parse depends on it
// for encrypted parts and key bags.
bool PKCS12Document::IsCheckPassword(const std::string& password) {
  std::unique_ptr<Hash> hash = HashOf(macAlgorithmName_);
  if (!hash) return false;
  const std::string key =
      DerivingKey(password, macSalt_, hash->DigestSize(), macIterations_, macAlgorithmName_, 3);
  if (key.empty()) return false;
  if (hash->GetHMACAnsi(contentInfo_, key) != macDigest_) return false;
  validPassword_ = password;
  return true;
}

// Unwraps one ContentInfo, a type identifier followed by content under an explicit context tag 0.
// Plain data is handed over directly and encrypted data goes through DecryptPBE. The result is
// left in data, which is emptied first.
SignatureSatus ExtractPKCS7Info(const ASN1Container& contentInfo, const std::string& password,
                                std::string& data, LogList* log) {
  data.clear();
  const auto fail = [log](const char* message) {
    LogList::SafeAdd(log, core::U16(message));
    Raise(message);
  };
  if (contentInfo.IsEmpty()) fail("ContentInfo.IsEmpty: Unknown structure.");
  auto* type = AsObjectID(contentInfo.GetItems(0));
  if (!type) fail("ContentType.IsNot(ASN1_TAG_OBJECT_ID): Unknown structure.");
  // The content is optional; a bare type counts as success with empty data.
  if (contentInfo.Count() < 2) return SignatureSatus::ssOK;
  auto* explicitContent = AsContainer(contentInfo.GetItems(1));
  if (!explicitContent || !explicitContent->IsTag(0) ||
      !explicitContent->IsClass(ASN1_CLASS_CONTEXT) || explicitContent->IsEmpty())
    fail("ExtractPKCS7Info: Unknown structure.");
  if (type->GetOIDName() == OIDName::OID_pkcs7_data) {
    ASN1Base* node = explicitContent->GetItems(0);
    // An OCTET STRING may be constructed, with further octet strings inside. The loop goes down
    // through the first child until it reaches a node that is not a container.
    while (auto* constructed = AsContainer(node)) {
      if (!constructed->IsTag(ASN1_TAG_OCTET_STRING) || constructed->IsEmpty())
        return SignatureSatus::ssUnknownSertificateStructure;
      node = constructed->GetItems(0);
    }
    auto* octets = AsData(node);
    if (!octets || !octets->IsTag(ASN1_TAG_OCTET_STRING) || !octets->IsClass(ASN1_CLASS_UNIVERSAL))
      return SignatureSatus::ssUnknownSertificateStructure;
    data = octets->Data();
    return SignatureSatus::ssOK;
  }
  if (type->GetOIDName() == OIDName::OID_pkcs7_encryptedData) {
    auto* encrypted = AsContainer(explicitContent->GetItems(0));
    if (!encrypted || !encrypted->IsTag(ASN1_TAG_SEQUENCE) || encrypted->Count() < 2)
      Raise("Invalid Encrypted Data.");
    auto* version = AsInteger(encrypted->GetItems(0));
    if (!version || version->IsOver64Bit() || version->Value() != 0)
      Raise("Invalid Encryption Algorithm Version.");
    auto* info = AsContainer(encrypted->GetItems(1));
    if (!info || info->Count() < 3) Raise("Invalid Encrypted Data.");
    // Item 0 of the encrypted content info is the content type; items 1 and 2 are the algorithm
    // and the encrypted bytes.
    return DecryptPBE(*info->GetItems(1), *info->GetItems(2), password, data);
  }
  fail("TrpASN1ObjectID(ContentType).OIDName: Unsupported document.");
  // Not reached, since fail throws. The lambda is not marked noreturn, so the compiler still
  // expects a value here.
  return SignatureSatus::ssOK;
}

SignatureSatus DecryptPBE(const ASN1Base& algorithmIdentifier, const ASN1Base& encryptedContent,
                          const std::string& password, std::string& plain) {
  plain.clear();
  std::string cipherText;
  // The encrypted bytes may come as one value or as a list of pieces, which are joined in order
  // before decryption.
  if (const auto* pieces = dynamic_cast<const ASN1Container*>(&encryptedContent)) {
    for (int32_t i = 0; i < pieces->Count(); ++i) {
      auto* piece = AsData(pieces->GetItems(i));
      if (!piece) Raise("Invalid Encrypted Data.");
      cipherText += piece->Data();
    }
  } else if (const auto* single = dynamic_cast<const ASN1Data*>(&encryptedContent)) {
    cipherText = single->Data();
  } else {
    Raise("Invalid Encrypted Data.");
  }
  const auto* algorithm = dynamic_cast<const ASN1Container*>(&algorithmIdentifier);
  if (!algorithm || !algorithm->IsTag(ASN1_TAG_SEQUENCE) || algorithm->Count() < 2)
    Raise("Invalid Encrypted Data.");
  auto* oid = AsObjectID(algorithm->GetItems(0));
  if (!oid) Raise("Invalid Encrypted Data.");
  // Key lengths are in bytes: 24 for three DES keys, 16 for two, and for RC2 16 or 5, that is 128
  // or 40 bits.
  int32_t keyBytes = 0;
  bool des = true;
  switch (oid->GetOIDName()) {
    case OIDName::OID_pbeWithSHA1And3_KeyTripleDES_CBC:
      keyBytes = 24;
      break;
    case OIDName::OID_pbeWithSHA1And2_KeyTripleDES_CBC:
      keyBytes = 16;
      break;
    case OIDName::OID_pbeWithSHA1And128BitRC2_CBC:
      keyBytes = 16;
      des = false;
      break;
    case OIDName::OID_pbeWithSHA1And40BitRC2_CBC:
      keyBytes = 5;
      des = false;
      break;
    default:
      // PBES2 and RC4 among others; their parameters are not ours to read.
      return SignatureSatus::ssUnknownEncryptionAlgorithm;
  }
  auto* params = AsContainer(algorithm->GetItems(1));
  if (!params || !params->IsTag(ASN1_TAG_SEQUENCE)) Raise("Invalid Encrypted Data.");
  auto* salt = AsData(params->GetItems(0));
  if (!salt || !salt->IsTag(ASN1_TAG_OCTET_STRING)) Raise("Invalid Encrypted Data.");
  int32_t iterations = 1;
  if (auto* count = AsInteger(params->GetItems(1)); count && !count->IsOver64Bit())
    iterations = static_cast<int32_t>(static_cast<uint32_t>(count->Value() & 0xFFFFFFFF));
  // The vector has 8 bytes because both triple DES and RC2 work on 8-byte blocks. It uses the same
  // password, salt and count as the key and differs by the id.
  const std::string iv =
      PKCS12Document::DerivingKey(password, salt->Data(), 8, iterations, OIDName::OID_sha1, 2);
  const std::string key = PKCS12Document::DerivingKey(password, salt->Data(), keyBytes, iterations,
                                                      OIDName::OID_sha1, 1);
  // The hash and the key length are valid at this point, so an empty key means that the iteration
  // count was over the limit.
  if (key.empty()) return SignatureSatus::ssInvalidEncryptedData;
  if (des)
    plain = DES3Cipher(key, iv).DecodeToStr(cipherText);
  else
    plain = RC2Cipher(key, iv).DecodeToStr(cipherText);
  return SignatureSatus::ssOK;
}

// Takes one certificate out of its wrappers and adds it to certificates_. A bag that does not have
// the expected form is passed over, so one odd entry does not spoil the rest.
void PKCS12Document::HandleCertBag(const ASN1Container& bagValue) {
  if (bagValue.IsEmpty()) {
    LogList::SafeAdd(debugLog_, u"BagValue.IsEmpty");
    return;
  }
  auto* certBag = AsContainer(bagValue.GetItems(0));
  if (!certBag) {
    LogList::SafeAdd(debugLog_, u"not (BagValue[0] is TrpASN1Container)");
    return;
  }
  auto* type = certBag->Count() >= 2 ? AsObjectID(certBag->GetItems(0)) : nullptr;
  auto* certValue = certBag->Count() >= 2 ? AsContainer(certBag->GetItems(1)) : nullptr;
  if (!type || type->GetOIDName() != OIDName::OID_x509Certificate || !certValue ||
      certValue->IsEmpty()) {
    LogList::SafeAdd(debugLog_, u"CertBag: Exit");
    return;
  }
  auto* octets = AsData(certValue->GetItems(0));
  if (!octets || !octets->IsTag(ASN1_TAG_OCTET_STRING)) {
    LogList::SafeAdd(debugLog_, u"CertValue[0].IsNot(ASN1_TAG_OCTET_STRING)");
    return;
  }
  if (octets->Data().empty()) {
    LogList::SafeAdd(debugLog_, u"CertValue[0]: empty certificate data");
    return;
  }
  std::unique_ptr<ASN1Base> node;
  try {
    node = ReadASN1Object(octets->Data());
  } catch (const SignException&) {
    return;
  }
  auto* certificate = AsContainer(node.get());
  if (!certificate || certificate->IsEmpty() || !AsContainer(certificate->GetItems(0))) {
    LogList::SafeAdd(debugLog_, u"CertObj: Exit");
    return;
  }
  auto cert = std::make_unique<X509Certificate>();
  try {
    // An exception leaves status_ untouched and just skips this certificate. A returned status
    // other than ssOK is kept and makes Parse stop.
    status_ = cert->Load(*certificate);
  } catch (const SignException&) {
    return;
  }
  if (status_ == SignatureSatus::ssOK) certificates_.push_back(std::move(cert));
}

// Handles one bag, made of an identifier, a value and attributes, and sorts its content into
// privateKeys_ or certificates_. Does nothing once status_ holds an error.
void PKCS12Document::HandleBag(const ASN1Container& bag) {
  // The attributes are optional: tools leave them off the issuers' certificate bags.
  if (status_ != SignatureSatus::ssOK || bag.Count() < 2) return;
  auto* bagId = AsObjectID(bag.GetItems(0));
  auto* bagValue = AsContainer(bag.GetItems(1));
  if (!bagId || !bagValue) return;
  const ASN1Container* attributes = AsContainer(bag.GetItems(2));
  switch (bagId->GetOIDName()) {
    case OIDName::OID_keyBag:
    case OIDName::OID_pkcs_8ShroudedKeyBag: {
      auto key = std::make_unique<RSAPrivateKey>();
      if (bagId->GetOIDName() == OIDName::OID_keyBag) {
        auto* info = AsContainer(bagValue->GetItems(0));
        status_ = info ? key->Read(*info, attributes) : SignatureSatus::ssInvalidPrivateKey;
      } else {
        // A shrouded key is encrypted on its own, even inside an already decrypted part, and is
        // opened with the password that IsCheckPassword kept.
        status_ = key->ReadCrypted(*bagValue, attributes, validPassword_);
      }
      if (status_ == SignatureSatus::ssOK) privateKeys_.push_back(std::move(key));
      break;
    }
    case OIDName::OID_certBag:
      HandleCertBag(*bagValue);
      break;
    case OIDName::OID_safeContentsBag:
      if (auto* nested = AsContainer(bagValue->GetItems(0))) {
        // Bags can be nested to any depth. The loop stops at the first error so that a later bag
        // cannot overwrite status_.
        for (int32_t i = 0; i < nested->Count() && status_ == SignatureSatus::ssOK; ++i) {
          auto* inner = AsContainer(nested->GetItems(i));
          if (inner && inner->IsTag(ASN1_TAG_SEQUENCE)) HandleBag(*inner);
        }
      }
      break;
    default:
      break;
  }
}

// Walks the parts of contentInfo_ and collects their bags, then pairs a key with its certificate.
// It adds to the lists, which are emptied by LoadFromStream and not here. On an early return the
// reason is in status_ and chain_ stays null.
void PKCS12Document::Parse() {
  std::unique_ptr<ASN1Base> node;
  try {
    node = ReadASN1Object(contentInfo_);
  } catch (const SignException& e) {
    LogList::SafeAdd(debugLog_, e.Message());
    Fail("Parse - ReadASN1Object: AuthenticatedSafe cannot loaded");
  }
  chain_ = nullptr;
  chainLen_ = 0;
  auto* safe = AsContainer(node.get());
  for (int32_t i = 0; safe && i < safe->Count(); ++i) {
    auto* element = AsContainer(safe->GetItems(i));
    if (!element || !element->IsTag(ASN1_TAG_SEQUENCE)) continue;
    std::string data;
    // Each part is wrapped separately, so plain and encrypted parts can stand side by side; the
    // password matters only for the encrypted ones.
    status_ = ExtractPKCS7Info(*element, validPassword_, data, debugLog_);
    if (status_ != SignatureSatus::ssOK) return;
    std::unique_ptr<ASN1Base> contents = ReadASN1Object(data);
    auto* bags = AsContainer(contents.get());
    if (!bags || !bags->IsTag(ASN1_TAG_SEQUENCE)) continue;
    for (int32_t j = 0; j < bags->Count(); ++j) {
      auto* bag = AsContainer(bags->GetItems(j));
      if (bag && bag->IsTag(ASN1_TAG_SEQUENCE)) HandleBag(*bag);
      if (status_ != SignatureSatus::ssOK) return;
    }
  }
  if (certificates_.empty()) Fail("Certificates not found in pfx document");
  if (privateKeys_.empty()) Fail("Private key not found in pfx document");
  // The first key, in file order, that fits a certificate decides the result. chain_ only borrows
  // the pointer; certificates_ remains the owner.
  for (const auto& key : privateKeys_) {
    for (const auto& cert : certificates_) {
      if (cert->CheckPrivateKey(key.get())) {
        chain_ = cert.get();
        break;
      }
    }
    if (chain_) break;
  }
  if (!chain_) Fail("Not found pair certificate and private key");
  // Looks for the issuer of each certificate among the others and stops at the first match. A
  // certificate is not compared with itself, so a self-signed one does not become its own issuer
  // here.
  for (const auto& cert : certificates_)
    for (const auto& other : certificates_)
      if (other != cert && cert->CheckOwner(other.get())) break;
  std::set<const X509Certificate*> seen;
  // Counts from the paired certificate upwards: a leaf, an intermediate and a root give 3. The set
  // ends the walk if the issuers form a loop, so two certificates that name each other count as 2.
  for (X509Certificate* c = chain_; c && seen.insert(c).second; c = c->Owner()) ++chainLen_;
}

}  // namespace qv::report
