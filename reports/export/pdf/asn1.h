// A tree model of ASN.1 (X.690) and its DER writer, of which the built-in signature engine
// builds its CMS SignedData; certificates and names read by platform/crypto go in as
// elements already encoded. Object identifiers come from a table of known ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

namespace qv::report {

enum class OIDName : uint8_t {
  OID_undef,
  OID_rsaEncryption,
  OID_pkcs7_data,
  OID_pkcs7_signedData,
  OID_pkcs7_envelopedData,
  OID_pkcs7_signedAndEnvelopedData,
  OID_pkcs7_digestedData,
  OID_pkcs7_encryptedData,
  OID_pkcs9_emailAddress,
  OID_pkcs9_contentType,
  OID_pkcs9_messageDigest,
  OID_friendlyName,
  OID_localKeyID,
  OID_x509Certificate,
  OID_pbeWithSHA1And128BitRC4,
  OID_pbeWithSHA1And40BitRC4,
  OID_pbeWithSHA1And3_KeyTripleDES_CBC,
  OID_pbeWithSHA1And2_KeyTripleDES_CBC,
  OID_pbeWithSHA1And128BitRC2_CBC,
  OID_pbeWithSHA1And40BitRC2_CBC,
  OID_keyBag,
  OID_pkcs_8ShroudedKeyBag,
  OID_certBag,
  OID_crlBag,
  OID_secretBag,
  OID_safeContentsBag,
  OID_md5,
  OID_sha1,
  OID_commonName,
  OID_surname,
  OID_serialNumber,
  OID_countryName,
  OID_localityName,
  OID_stateOrProvinceName,
  OID_streetAddress,
  OID_organizationName,
  OID_organizationUnitName,
  OID_title,
  OID_postalCode,
  OID_givenName,
  OID_initials,
  OID_generationQualifier,
  OID_dnQualifier,
  OID_pseudonym,
  OID_sha256
};

// The dotted text and the content octets of a known identifier.
std::string_view OIDDottedText(OIDName name);
std::string_view OIDOctets(OIDName name);

inline constexpr uint32_t ASN1_TAG_BOOLEAN = 1;
inline constexpr uint32_t ASN1_TAG_INTEGER = 2;
inline constexpr uint32_t ASN1_TAG_BIT_STRING = 3;
inline constexpr uint32_t ASN1_TAG_OCTET_STRING = 4;
inline constexpr uint32_t ASN1_TAG_NULL = 5;
inline constexpr uint32_t ASN1_TAG_OBJECT_ID = 6;
inline constexpr uint32_t ASN1_TAG_UTF8STRING = 12;
inline constexpr uint32_t ASN1_TAG_SEQUENCE = 16;
inline constexpr uint32_t ASN1_TAG_SET = 17;
inline constexpr uint8_t ASN1_CLASS_UNIVERSAL = 0;
inline constexpr uint8_t ASN1_CLASS_CONTEXT = 2;

class ASN1Base {
 public:
  ASN1Base(uint32_t tag, uint8_t asn1Class) : tag_(tag), class_(asn1Class) {}
  virtual ~ASN1Base() = default;
  ASN1Base(const ASN1Base&) = delete;
  ASN1Base& operator=(const ASN1Base&) = delete;

  uint32_t Tag() const { return tag_; }
  uint8_t ASN1Class() const { return class_; }
  bool IsTag(uint32_t tag) const { return tag_ == tag; }
  bool IsNot(uint32_t tag) const { return tag_ != tag; }
  bool IsClass(uint8_t asn1Class) const { return class_ == asn1Class; }

  // The writer's pieces: identifier and length octet counts, content size, the
  // constructed bit (0 or 0x20), the length octets and the content octets.
  size_t IdentifierSize() const;
  virtual size_t LengthSize() const;
  virtual size_t DataSize() const = 0;
  virtual uint8_t ConstructedBit() const { return 0; }
  virtual std::string LengthToAnsi() const;
  virtual std::string DataToAnsi() const = 0;
  virtual std::unique_ptr<ASN1Base> CreateCopy() const = 0;
  virtual bool IsEqual(const ASN1Base& other) const;
  // The whole encoding: identifier, length and content octets.
  std::string ToAnsi() const;
  void AppendTo(std::string& out) const;

 private:
  uint32_t tag_;
  uint8_t class_;
};

class ASN1Null : public ASN1Base {
 public:
  ASN1Null() : ASN1Base(ASN1_TAG_NULL, ASN1_CLASS_UNIVERSAL) {}
  size_t DataSize() const override { return 0; }
  std::string DataToAnsi() const override { return {}; }
  std::unique_ptr<ASN1Base> CreateCopy() const override { return std::make_unique<ASN1Null>(); }
};

class ASN1Container : public ASN1Base {
 public:
  ASN1Container(uint32_t tag, uint8_t asn1Class) : ASN1Base(tag, asn1Class) {}
  static std::unique_ptr<ASN1Container> CreateSEQUENCE(uint8_t asn1Class = ASN1_CLASS_UNIVERSAL);
  static std::unique_ptr<ASN1Container> CreateSET();

  // Takes ownership; returns the node added.
  ASN1Base* Add(std::unique_ptr<ASN1Base> node);
  // Null outside the list.
  ASN1Base* GetItems(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  bool IsEmpty() const { return list_.empty(); }
  bool UnknowLength() const { return unknowLength_; }
  void SetUnknowLength(bool on) { unknowLength_ = on; }

  size_t LengthSize() const override;
  size_t DataSize() const override;
  uint8_t ConstructedBit() const override { return 0x20; }
  std::string LengthToAnsi() const override;
  std::string DataToAnsi() const override;
  std::unique_ptr<ASN1Base> CreateCopy() const override;
  bool IsEqual(const ASN1Base& other) const override;

 private:
  std::vector<std::unique_ptr<ASN1Base>> list_;
  bool unknowLength_ = false;
};

class ASN1Data : public ASN1Base {
 public:
  ASN1Data(uint32_t tag, std::string value, uint8_t asn1Class = ASN1_CLASS_UNIVERSAL)
      : ASN1Base(tag, asn1Class), data_(std::move(value)) {}
  // An OCTET STRING.
  explicit ASN1Data(std::string value) : ASN1Data(ASN1_TAG_OCTET_STRING, std::move(value)) {}
  const std::string& Data() const { return data_; }
  virtual void SetData(std::string value) { data_ = std::move(value); }
  size_t DataSize() const override { return data_.size(); }
  std::string DataToAnsi() const override { return data_; }
  std::unique_ptr<ASN1Base> CreateCopy() const override;
  bool IsEqual(const ASN1Base& other) const override;

 protected:
  std::string data_;
};

// Boolean, integer and object identifier nodes: their content is fixed at creation.
class ASN1ImmutableData : public ASN1Data {
 public:
  using ASN1Data::ASN1Data;
  // SignException "Cannot change ASN.1 value for this class".
  void SetData(std::string value) override;
};

class ASN1Boolean : public ASN1ImmutableData {
 public:
  explicit ASN1Boolean(bool value);
  bool Value() const { return value_; }
  std::unique_ptr<ASN1Base> CreateCopy() const override;

 private:
  bool value_;
};

class ASN1Integer : public ASN1ImmutableData {
 public:
  // The shortest two's-complement form.
  explicit ASN1Integer(int64_t value);
  // From content octets (a big-endian two's-complement number of any size).
  static std::unique_ptr<ASN1Integer> FromData(std::string data);
  int64_t Value() const { return value_; }
  bool IsOver64Bit() const { return isOver64Bit_; }
  std::unique_ptr<ASN1Base> CreateCopy() const override;

 private:
  ASN1Integer(std::string data, int);
  int64_t value_ = 0;
  bool isOver64Bit_ = false;
};

class ASN1ObjectID : public ASN1ImmutableData {
 public:
  explicit ASN1ObjectID(OIDName name);
  OIDName GetOIDName() const { return oidName_; }
  std::unique_ptr<ASN1Base> CreateCopy() const override;

 private:
  OIDName oidName_ = OIDName::OID_undef;
};

// An element encoded elsewhere in DER (a certificate, a distinguished name), written back
// as it came.
class ASN1Encoded : public ASN1Base {
 public:
  // The element of the bytes: a tag below 31 and a definite length that spans the rest;
  // SignException otherwise.
  static std::unique_ptr<ASN1Encoded> FromDer(const std::vector<uint8_t>& der);
  size_t DataSize() const override { return content_.size(); }
  uint8_t ConstructedBit() const override { return constructed_ ? 0x20 : 0; }
  std::string DataToAnsi() const override { return content_; }
  std::unique_ptr<ASN1Base> CreateCopy() const override;
  bool IsEqual(const ASN1Base& other) const override;

 private:
  ASN1Encoded(uint32_t tag, uint8_t asn1Class, bool constructed, std::string content);
  bool constructed_;
  std::string content_;
};

// Typed views of a node: null when it is of another kind.
inline ASN1Container* AsContainer(ASN1Base* node) {
  return dynamic_cast<ASN1Container*>(node);
}
inline ASN1Data* AsData(ASN1Base* node) {
  return dynamic_cast<ASN1Data*>(node);
}
inline ASN1Integer* AsInteger(ASN1Base* node) {
  return dynamic_cast<ASN1Integer*>(node);
}
inline ASN1ObjectID* AsObjectID(ASN1Base* node) {
  return dynamic_cast<ASN1ObjectID*>(node);
}

}  // namespace qv::report
