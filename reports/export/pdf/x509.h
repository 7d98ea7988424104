// X.509 certificates (RFC 5280) and RSA private keys (PKCS #8) as the signing code reads
// them from PKCS#12 files: serial number, issuer and subject names and the RSA modulus;
// keys paired with certificates, certificates linked to their issuers, and the PKCS #1
// v1.5 signature of a DigestInfo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/asn1.h"
#include "reports/export/pdf/signature_status.h"

namespace qv::report {

// One attribute of a distinguished name; the value node lives in the certificate's tree.
class X509KeyValue {
 public:
  X509KeyValue(OIDName key, ASN1Base* value) : key_(key), value_(value) {}
  OIDName Key() const { return key_; }
  ASN1Base* Value() const { return value_; }
  bool IsEqual(const X509KeyValue& other) const;

 private:
  OIDName key_;
  ASN1Base* value_;
};

class X509KeyValueList {
 public:
  void AddX509KeyValue(OIDName key, ASN1Base* value);
  const X509KeyValue* GetX509KeyValue(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  bool IsEqual(const X509KeyValueList& other) const;
  void Clear() { list_.clear(); }

 private:
  std::vector<std::unique_ptr<X509KeyValue>> list_;
};

class RSAPrivateKey;

class X509Certificate {
 public:
  // Reads a Certificate SEQUENCE (kept as a deep copy); a status for the public key part,
  // SignException for a malformed certificate.
  SignatureSatus Load(const ASN1Container& container);
  // 1 when the node is the explicit version field [0], else 0.
  static int32_t GetVersionShift(const ASN1Base* version);
  // True (and the key linked) when the key's modulus octets equal this certificate's.
  bool CheckPrivateKey(RSAPrivateKey* privateKey);
  // True (and the owner linked) when this certificate's issuer is the owner's subject.
  bool CheckOwner(X509Certificate* owner);

  ASN1Container* ASN1Certificate() const { return asn1Certificate_.get(); }
  RSAPrivateKey* PrivateKey() const { return privateKey_; }
  X509Certificate* Owner() const { return owner_; }
  const X509KeyValueList& Issuer() const { return issuer_; }
  const X509KeyValueList& Subject() const { return subject_; }
  // The TBSCertificate and its serial number and issuer nodes (null before Load).
  ASN1Container* TBSCertificate() const;
  core::String CommonName() const;
  // "C=RU, O=Org, CN=Ivan" in stored order; unknown types with an empty label.
  core::String DistinguishedName() const;

 private:
  std::unique_ptr<ASN1Container> asn1Certificate_;
  X509KeyValueList issuer_, subject_;
  std::unique_ptr<ASN1Container> publicKey_;
  RSAPrivateKey* privateKey_ = nullptr;
  X509Certificate* owner_ = nullptr;
};

class RSAPrivateKey {
 public:
  // From a PrivateKeyInfo SEQUENCE; `attributes` (the bag's, or null) is not used.
  SignatureSatus Read(const ASN1Container& privateKeyInfo, const ASN1Container* attributes);
  // From a shrouded key bag's value: the EncryptedPrivateKeyInfo decrypted with the
  // UTF-8 password.
  SignatureSatus ReadCrypted(const ASN1Container& encryptedKey, const ASN1Container* attributes,
                             const std::string& password);
  int32_t Version() const { return version_; }
  OIDName AlgorithmName() const { return algorithmName_; }
  // The RSAPrivateKey SEQUENCE.
  ASN1Container* Key() const { return key_.get(); }
  ASN1Integer* Modulus() const { return Component(1); }
  ASN1Integer* PublicExponent() const { return Component(2); }
  ASN1Integer* PrivateExponent() const { return Component(3); }
  ASN1Integer* Prime1() const { return Component(4); }
  ASN1Integer* Prime2() const { return Component(5); }
  ASN1Integer* Exponent1() const { return Component(6); }
  ASN1Integer* Exponent2() const { return Component(7); }
  ASN1Integer* Coeficient() const { return Component(8); }

 private:
  ASN1Integer* Component(int32_t index) const;
  int32_t version_ = 0;
  OIDName algorithmName_ = OIDName::OID_undef;
  std::unique_ptr<ASN1Container> key_;
};

// The EMSA-PKCS1-v1_5 signature of the DigestInfo's DER under the key, as many bytes as
// the modulus; SignException "Small modulus size for Digital Signature" when it does not
// fit, or for a key the platform cannot use.
std::string RSASignDigestInfo(const RSAPrivateKey& key, const ASN1Container& digestInfo);

}  // namespace qv::report
