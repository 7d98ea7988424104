/*
 * Turns parsed ASN.1 trees into certificates and RSA private keys, links them to each other and
 * signs with the keys. X509Certificate::Load copies the tree first, and the issuer and subject
 * lists then point at nodes inside that copy. Once both sides are read, CheckPrivateKey and
 * CheckOwner match them and store plain pointers, so the key and the owner must outlive the
 * certificate's use of them. ReadCrypted decrypts a key and passes the result to Read. A malformed
 * certificate body raises SignException, while most problems with keys come back as a status.
 */
#include "reports/export/pdf/x509.h"

#include <span>

#include "core/exception.h"
#include "platform/crypto/block_cipher.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/export/pdf/pkcs12.h"

namespace qv::report {

namespace {

[[noreturn]] void BadCertificate(const char* message) {
  throw SignException(std::string_view(message));
}

// Flattens a name, which is a sequence of sets of type and value pairs, into one list in stored
// order. Sets or pairs of the wrong shape are skipped; only a node that is no container at all
// throws. The list keeps pointers to the value nodes, so the tree must outlive it.
void ReadName(ASN1Base* node, X509KeyValueList& list) {
  auto* name = AsContainer(node);
  if (!name) BadCertificate("Invalid name of certificate");
  for (int32_t i = 0; i < name->Count(); ++i) {
    auto* rdn = AsContainer(name->GetItems(i));
    if (!rdn) continue;
    for (int32_t j = 0; j < rdn->Count(); ++j) {
      auto* pair = AsContainer(rdn->GetItems(j));
      if (!pair || pair->Count() < 2) continue;
      auto* type = AsObjectID(pair->GetItems(0));
      if (!type) continue;
      list.AddX509KeyValue(type->GetOIDName(), pair->GetItems(1));
    }
  }
}

// Supplies the label that DistinguishedName puts before "=". A type without a case here shows up
// as "=value".
const char16_t* LabelOf(OIDName key) {
  switch (key) {
    case OIDName::OID_pkcs9_emailAddress:
      return u"MAIL";
    case OIDName::OID_commonName:
      return u"CN";
    case OIDName::OID_surname:
      return u"Surname";
    case OIDName::OID_serialNumber:
      return u"SERIALNUMBER";
    case OIDName::OID_countryName:
      return u"C";
    case OIDName::OID_localityName:
      return u"L";
    case OIDName::OID_stateOrProvinceName:
      return u"ST";
    case OIDName::OID_streetAddress:
      return u"STREET";
    case OIDName::OID_organizationName:
      return u"O";
    case OIDName::OID_organizationUnitName:
      return u"OU";
    case OIDName::OID_title:
      return u"T";
    case OIDName::OID_postalCode:
      return u"PC";
    case OIDName::OID_givenName:
      return u"GivenName";
    case OIDName::OID_initials:
      return u"Initials";
    case OIDName::OID_generationQualifier:
      return u"GQ";
    case OIDName::OID_dnQualifier:
      return u"DNQ";
    case OIDName::OID_pseudonym:
      return u"Pseudonym";
    default:
      return u"";
  }
}

}  // namespace

// A pair with a null value equals nothing, not even itself.
bool X509KeyValue::IsEqual(const X509KeyValue& other) const {
  return key_ == other.key_ && value_ && other.value_ && value_->IsEqual(*other.value_);
}

void X509KeyValueList::AddX509KeyValue(OIDName key, ASN1Base* value) {
  list_.push_back(std::make_unique<X509KeyValue>(key, value));
}

const X509KeyValue* X509KeyValueList::GetX509KeyValue(int32_t index) const {
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

// The comparison depends on order: the same attributes in a different sequence are not equal.
bool X509KeyValueList::IsEqual(const X509KeyValueList& other) const {
  if (Count() != other.Count()) return false;
  for (size_t i = 0; i < list_.size(); ++i)
    if (!list_[i]->IsEqual(*other.list_[i])) return false;
  return true;
}

int32_t X509Certificate::GetVersionShift(const ASN1Base* version) {
  return version && version->IsTag(0) && version->IsClass(ASN1_CLASS_CONTEXT) ? 1 : 0;
}

ASN1Container* X509Certificate::TBSCertificate() const {
  return asn1Certificate_ ? AsContainer(asn1Certificate_->GetItems(0)) : nullptr;
}

// Throws while the certificate body is checked, but returns a status once it reaches the public
// key. After such a status the names are already filled and publicKey_ is null, so CheckPrivateKey
// refuses the certificate.
SignatureSatus X509Certificate::Load(const ASN1Container& container) {
  // The lists point into the old tree, so they are emptied before it is replaced.
  issuer_.Clear();
  subject_.Clear();
  publicKey_.reset();
  asn1Certificate_.reset(static_cast<ASN1Container*>(container.CreateCopy().release()));
  ASN1Container* tbs = TBSCertificate();
  if (!tbs) BadCertificate("Invalid certificate");
  // The version field is optional, and every later index is shifted by s. With it, the serial
  // number is item 1, the issuer 3, the validity 4, the subject 5 and the key 6, so at least 7
  // items are needed; without it, at least 6.
  const int32_t s = GetVersionShift(tbs->GetItems(0));
  if (s == 1) {
    auto* explicitVersion = AsContainer(tbs->GetItems(0));
    auto* version = explicitVersion ? AsInteger(explicitVersion->GetItems(0)) : nullptr;
    // The stored numbers 1 and 2 mean versions 2 and 3. Version 1 is the default and is expressed
    // by leaving the field out.
    if (!version || version->IsOver64Bit() || (version->Value() != 1 && version->Value() != 2))
      BadCertificate("Invalid certificate version");
  }
  if (tbs->Count() < s + 6) BadCertificate("Invalid certificate");
  if (!AsInteger(tbs->GetItems(s))) BadCertificate("Invalid serial number of certificate");
  ReadName(tbs->GetItems(s + 2), issuer_);
  ReadName(tbs->GetItems(s + 4), subject_);
  auto* validity = AsContainer(tbs->GetItems(s + 3));
  if (!validity || validity->Count() < 2) BadCertificate("Wrong validity data");

  auto* info = AsContainer(tbs->GetItems(s + 5));
  if (!info || info->Count() < 2) return SignatureSatus::ssInvalidCertificateName;
  auto* algorithm = AsContainer(info->GetItems(0));
  auto* oid = algorithm ? AsObjectID(algorithm->GetItems(0)) : nullptr;
  if (!oid) return SignatureSatus::ssInvalidCertificateName;
  if (oid->GetOIDName() != OIDName::OID_rsaEncryption)
    return SignatureSatus::ssUnsupportedAlgorithm;
  auto* bits = AsData(info->GetItems(1));
  if (!bits || bits->Data().empty()) return SignatureSatus::ssInvalidCertificateName;
  // Parsing starts at offset 1, past the octet that counts unused bits at the head of a BIT
  // STRING.
  std::unique_ptr<ASN1Base> key = ReadASN1Object(bits->Data(), 1);
  if (!AsContainer(key.get())) return SignatureSatus::ssInvalidCertificateName;
  publicKey_.reset(static_cast<ASN1Container*>(key.release()));
  return SignatureSatus::ssOK;
}

// Compares the modulus octets exactly, so a leading zero octet counts as well. When they differ,
// an earlier link stays as it was.
bool X509Certificate::CheckPrivateKey(RSAPrivateKey* privateKey) {
  if (!privateKey || !publicKey_) return false;
  auto* modulus = AsData(publicKey_->GetItems(0));
  ASN1Integer* keyModulus = privateKey->Modulus();
  if (!modulus || !keyModulus || modulus->Data() != keyModulus->Data()) return false;
  privateKey_ = privateKey;
  return true;
}

// The link rests on equal names in equal order. A certificate whose issuer equals its subject
// accepts itself as its owner.
bool X509Certificate::CheckOwner(X509Certificate* owner) {
  if (!owner || !issuer_.IsEqual(owner->subject_)) return false;
  owner_ = owner;
  return true;
}

// The first common name wins; without one the result is empty.
core::String X509Certificate::CommonName() const {
  for (int32_t i = 0; i < subject_.Count(); ++i) {
    const X509KeyValue* kv = subject_.GetX509KeyValue(i);
    if (kv->Key() == OIDName::OID_commonName) return kv->Value()->DataToWide();
  }
  return {};
}

core::String X509Certificate::DistinguishedName() const {
  core::String text;
  for (int32_t i = 0; i < subject_.Count(); ++i) {
    const X509KeyValue* kv = subject_.GetX509KeyValue(i);
    if (i) text += u", ";
    text += LabelOf(kv->Key());
    text += u"=";
    text += kv->Value()->DataToWide();
  }
  return text;
}

// The index is the position in the RSAPrivateKey SEQUENCE. Item 0 is its version, which is why the
// modulus is 1. Before a successful read the result is null.
ASN1Integer* RSAPrivateKey::Component(int32_t index) const {
  return key_ ? AsInteger(key_->GetItems(index)) : nullptr;
}

// Expects version, algorithm and an octet string that itself holds the DER of the key. key_ is
// replaced only on success, while version_ and algorithmName_ may already have changed when a
// later check fails.
SignatureSatus RSAPrivateKey::Read(const ASN1Container& privateKeyInfo, const ASN1Container*) {
  if (privateKeyInfo.Count() <= 2) return SignatureSatus::ssInvalidPrivateKey;
  auto* version = AsInteger(privateKeyInfo.GetItems(0));
  auto* algorithm = AsContainer(privateKeyInfo.GetItems(1));
  auto* octets = AsData(privateKeyInfo.GetItems(2));
  if (!version || !algorithm || !algorithm->IsTag(ASN1_TAG_SEQUENCE) || !octets ||
      !octets->IsTag(ASN1_TAG_OCTET_STRING))
    return SignatureSatus::ssInvalidPrivateKey;
  version_ = static_cast<int32_t>(version->Value());
  auto* oid = AsObjectID(algorithm->GetItems(0));
  if (!oid) return SignatureSatus::ssInvalidPrivateKey;
  algorithmName_ = oid->GetOIDName();
  if (algorithmName_ != OIDName::OID_rsaEncryption) return SignatureSatus::ssUnsupportedAlgorithm;
  std::unique_ptr<ASN1Base> node;
  try {
    node = ReadASN1Object(octets->Data());
  } catch (const SignException&) {
    return SignatureSatus::ssInvalidPrivateKey;  // damaged key octets are a bad key
  }
  auto* key = AsContainer(node.get());
  if (!key || key->Count() <= 7) return SignatureSatus::ssInvalidPrivateKey;
  // Items 0 to 7 must be integers. Item 8, which Coeficient returns, is not checked here.
  for (int32_t i = 0; i <= 7; ++i)
    if (!AsInteger(key->GetItems(i))) return SignatureSatus::ssInvalidPrivateKey;
  key_.reset(static_cast<ASN1Container*>(node.release()));
  return SignatureSatus::ssOK;
}

SignatureSatus RSAPrivateKey::ReadCrypted(const ASN1Container& encryptedKey,
                                          const ASN1Container* attributes,
                                          const std::string& password) {
  auto* info = AsContainer(encryptedKey.GetItems(0));
  if (!info || !info->IsTag(ASN1_TAG_SEQUENCE) || info->Count() < 2)
    return SignatureSatus::ssInvalidEncryptedData;
  std::string plain;
  // Item 0 describes the encryption and item 1 holds the encrypted bytes.
  const SignatureSatus status = DecryptPBE(*info->GetItems(0), *info->GetItems(1), password, plain);
  if (status != SignatureSatus::ssOK) return status;
  std::unique_ptr<ASN1Base> node;
  try {
    node = ReadASN1Object(plain);
  } catch (const SignException&) {
    return SignatureSatus::ssInvalidPrivateKey;  // what a wrong key decrypts to
  }
  auto* container = AsContainer(node.get());
  if (!container) return SignatureSatus::ssInvalidPrivateKey;
  return Read(*container, attributes);
}

std::string RSASignDigestInfo(const RSAPrivateKey& key, const ASN1Container& digestInfo) {
  const std::string t = digestInfo.ToAnsi();
  ASN1Integer* modulus = key.Modulus();
  std::string n = modulus ? modulus->Data() : std::string();
  // A DER integer whose top bit is set carries a leading zero octet, which is not part of the
  // modulus length: 257 stored octets give k = 256.
  size_t lead = 0;
  while (lead < n.size() && n[lead] == 0) ++lead;
  const size_t k = n.size() - lead;
  // The padding needs 3 fixed octets and at least 8 of FF. Testing k < 11 first keeps k - 11 from
  // wrapping. A key that was never read gives k = 0 and stops here, before Key() is dereferenced
  // below.
  if (k < 11 || k - 11 < t.size())
    throw SignException(std::string_view("Small modulus size for Digital Signature"));
  std::string em;
  em.reserve(k);
  em += '\x00';
  em += '\x01';
  // Fills the block to exactly k octets: for k = 256 and a DigestInfo of 51 octets there are 202
  // of FF, and 2 + 202 + 1 + 51 = 256.
  em.append(k - 3 - t.size(), '\xFF');
  em += '\x00';
  em += t;
  const std::string der = key.Key()->ToAnsi();
  try {
    const std::vector<uint8_t> s = platform::crypto::RSAPrivateTransform(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(der.data()), der.size()),
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(em.data()), em.size()));
    // A result shorter than the modulus is padded with zeros on the left, since the signature must
    // have exactly k octets. The min keeps the count from wrapping.
    std::string out(k - std::min(k, s.size()), '\0');
    out.append(reinterpret_cast<const char*>(s.data()), s.size());
    return out;
  } catch (const core::Exception& e) {
    // Callers then have one exception type to handle for signing.
    throw SignException(e.Message());
  }
}

}  // namespace qv::report
