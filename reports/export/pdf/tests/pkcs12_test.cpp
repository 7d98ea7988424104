// Certificates, keys and PKCS#12 files as the signing code reads them: files in the
// schemes older tools write, the MAC check, the pairing and chain, and the errors.
#include "reports/export/pdf/pkcs12.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "core/stream.h"
#include "platform/crypto/certificate.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "tests/support/test_certificate.h"

namespace qv::report {
namespace {

std::string Str(const std::vector<uint8_t>& v) {
  return std::string(v.begin(), v.end());
}

// Shared by the tests that read whole files. It stops after the structure is read, so the password
// check and Parse stay with the caller, in that order.
void Load(PKCS12Document& doc, const std::vector<uint8_t>& bytes) {
  core::MemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end of the data, so the stream is rewound before the
  // document reads it.
  stream.SetPosition(0);
  doc.LoadFromStream(stream);
}

// Gives the message of the SignException that loading throws, or an empty string when loading
// succeeds. No password is tried, so what it reports is found in the structure alone. Other
// exception types pass through and fail the test.
std::string LoadError(const std::vector<uint8_t>& bytes) {
  PKCS12Document doc;
  try {
    Load(doc, bytes);
  } catch (const SignException& e) {
    return core::U8(e.Message());
  }
  return "";
}

TEST(PKCS12Test, FilesOfCommonToolsGiveTheSignerAndItsChain) {
  const struct {
    const char* certPbe;
    const char* keyPbe;
    int chain;
    const char* password;
  } cases[] = {
      {"PBE-SHA1-RC2-40", "PBE-SHA1-3DES", 3, "secret"},
      {"PBE-SHA1-3DES", "PBE-SHA1-3DES", 1, ""},
      {"", "PBE-SHA1-2DES", 2, "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},
      {"PBE-SHA1-RC2-128", "", 1, "pw"},
  };
  for (const auto& c : cases) {
    // Names the schemes in a failure message, such as PBE-SHA1-RC2-40/PBE-SHA1-3DES, since the
    // checks below are the same for each row.
    SCOPED_TRACE(std::string(c.certPbe) + "/" + c.keyPbe);
    test::LegacyPkcs12Options options;
    options.CertPbe = c.certPbe;
    options.KeyPbe = c.keyPbe;
    options.ChainLength = c.chain;
    options.CommonName = "Ivan";
    const auto bytes = test::MakeLegacyPkcs12(c.password, options);
    // Declared before the document, which holds its address, so it is destroyed after it.
    LogList log;
    PKCS12Document doc(&log);
    Load(doc, bytes);
    // The iteration count is known right after loading, before a password has been given.
    EXPECT_EQ(doc.MacIterations(), 2048);
    // The wrong password goes first, so the accepted one also shows that a failed check leaves the
    // document usable.
    EXPECT_FALSE(doc.IsCheckPassword("wrong"));
    ASSERT_TRUE(doc.IsCheckPassword(c.password));
    // Parse takes no password. The only one the document has been given came through
    // IsCheckPassword, so that call has to succeed first.
    doc.Parse();
    EXPECT_EQ(doc.Status(), SignatureSatus::ssOK);
    ASSERT_NE(doc.Chain(), nullptr);
    EXPECT_EQ(doc.Chain()->CommonName(), u"Ivan");
    EXPECT_EQ(doc.Chain()->DistinguishedName(), u"C=RU, O=Org, CN=Ivan");
    EXPECT_EQ(doc.ChainLen(), c.chain);
    // Chain length and certificate count agree, so no certificate of the file is left outside the
    // signer's chain.
    EXPECT_EQ(static_cast<int>(doc.Certificates().size()), c.chain);
    EXPECT_EQ(doc.PrivateKeys().size(), 1u);
    // Compares addresses, not key contents: the signer points at the key object in the document's
    // own list, so the document must outlive uses of that key.
    EXPECT_EQ(doc.Chain()->PrivateKey(), doc.PrivateKeys()[0].get());
  }
}

TEST(PKCS12Test, StructureErrorsAndUnsupportedSchemes) {
  test::LegacyPkcs12Options sha256;
  sha256.MacDigest = "sha256";
  EXPECT_EQ(LoadError(test::MakeLegacyPkcs12("pw", sha256)), "Unsupported digest algorithm.");
  std::vector<uint8_t> v2 = test::MakeLegacyPkcs12("pw");
  // The version INTEGER follows the outer SEQUENCE's identifier and length.
  const size_t at = v2[1] & 0x80 ? 2 + (v2[1] & 0x7F) : 2;
  // Tag at at, length at at + 1, value at at + 2. Checking for 3 first makes sure the patch below
  // hits the version and not some other byte.
  ASSERT_EQ(v2[at + 2], 3);
  v2[at + 2] = 2;
  EXPECT_EQ(LoadError(v2), "Invalid version of document.");
  // A lone INTEGER has no outer SEQUENCE to open.
  EXPECT_EQ(LoadError({0x02, 0x01, 0x01}), "ASN1 sequence not found.");
  // The version is a valid 3 here, so loading gets past that check and stops because nothing
  // follows it.
  EXPECT_EQ(LoadError({0x30, 0x03, 0x02, 0x01, 0x03}), "Unknown structure.");

  // PBES2 (what current tools write by default) is refused with a status.
  test::LegacyPkcs12Options pbes2;
  pbes2.CertPbe = "AES-256-CBC";
  pbes2.KeyPbe = "AES-256-CBC";
  PKCS12Document doc;
  // The MAC is separate from the encryption of the contents, so loading and the password check
  // both succeed. Only Parse meets the scheme, and it reports a status instead of throwing.
  Load(doc, test::MakeLegacyPkcs12("pw", pbes2));
  ASSERT_TRUE(doc.IsCheckPassword("pw"));
  doc.Parse();
  EXPECT_EQ(doc.Status(), SignatureSatus::ssUnknownEncryptionAlgorithm);

  // Without MAC data the password cannot be checked.
  test::LegacyPkcs12Options noMac;
  noMac.MacDigest = "";
  PKCS12Document unchecked;
  Load(unchecked, test::MakeLegacyPkcs12("pw", noMac));
  // Even the right password gives false here, so false alone does not tell a wrong password from a
  // missing MAC.
  EXPECT_FALSE(unchecked.IsCheckPassword("pw"));
}

TEST(PKCS12Test, KeyDerivationOfRfc7292) {
  // Empty and non-ASCII passwords become UTF-16BE with a closing zero pair.
  const std::string salt("\x0a\x58\xcf\x64\x53\x0d\x82\x3f", 8);
  const std::string k1 = PKCS12Document::DerivingKey("", salt, 24, 1, OIDName::OID_sha1, 1);
  EXPECT_EQ(k1.size(), 24u);
  EXPECT_NE(k1, PKCS12Document::DerivingKey("a", salt, 24, 1, OIDName::OID_sha1, 1));
  // SHA-1 yields 20 bytes a block, so 30 bytes need a second block. Asking for more must not
  // change the first 20.
  EXPECT_EQ(PKCS12Document::DerivingKey("x", salt, 30, 3, OIDName::OID_sha1, 1).substr(0, 20),
            PKCS12Document::DerivingKey("x", salt, 20, 3, OIDName::OID_sha1, 1));
  EXPECT_TRUE(PKCS12Document::DerivingKey("x", salt, 0, 1, OIDName::OID_sha1, 1).empty());
  // An identifier that is not a digest gives an empty key, not an exception, so callers have to
  // look at the size.
  EXPECT_TRUE(PKCS12Document::DerivingKey("x", salt, 8, 1, OIDName::OID_rsaEncryption, 1).empty());
  // SHA-256 yields 32 bytes, cut here to 16. Derivation accepts this digest although a file whose
  // MAC uses it is refused at loading.
  EXPECT_EQ(PKCS12Document::DerivingKey("x", salt, 16, 1, OIDName::OID_sha256, 3).size(), 16u);
}

// A TBSCertificate with or without the explicit version, and a key of a given modulus.
std::unique_ptr<ASN1Container> MakeCertificate(int64_t version, bool withVersion) {
  // Used for both issuer and subject, which makes the certificate its own issuer by name.
  auto name = [] {
    auto n = ASN1Container::CreateSEQUENCE();
    const struct {
      OIDName oid;
      const char* value;
    } attrs[] = {{OIDName::OID_countryName, "RU"},
                 {OIDName::OID_organizationName, "Org"},
                 {OIDName::OID_undef, "x"},
                 {OIDName::OID_commonName, "Ivan"}};
    for (const auto& a : attrs) {
      // An X.501 name is a SEQUENCE of SETs, each holding identifier and value pairs. Every
      // attribute gets a SET of its own here.
      auto set = ASN1Container::CreateSET();
      auto pair = ASN1Container::CreateSEQUENCE();
      // The raw identifier puts an attribute without a known short name into the name. It is not
      // dropped when printed: the test expects "=x" in its place.
      if (a.oid == OIDName::OID_undef)  // 1.2.840.113549.1.9.2, not in the table
        pair->Add(ASN1ObjectID::FromData("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x02"));
      else
        pair->Add(std::make_unique<ASN1ObjectID>(a.oid));
      pair->Add(std::make_unique<ASN1Data>(19, a.value));
      set->Add(std::move(pair));
      n->Add(std::move(set));
    }
    return n;
  };
  auto tbs = ASN1Container::CreateSEQUENCE();
  // The stored number is one below the version, so 2 means v3. The default v1 is written by
  // leaving the field out, and an explicit 0 is what the test expects to be refused.
  if (withVersion) {
    auto v = std::make_unique<ASN1Container>(0, ASN1_CLASS_CONTEXT);
    v->Add(std::make_unique<ASN1Integer>(version));
    tbs->Add(std::move(v));
  }
  // Fields are found by position, so the order is fixed: serial number, signature algorithm (left
  // empty), issuer, validity, subject, public key.
  tbs->Add(std::make_unique<ASN1Integer>(77));
  tbs->Add(ASN1Container::CreateSEQUENCE());
  tbs->Add(name());
  auto validity = ASN1Container::CreateSEQUENCE();
  validity->Add(std::make_unique<ASN1Data>(23, "250101000000Z"));
  validity->Add(std::make_unique<ASN1Data>(23, "350101000000Z"));
  tbs->Add(std::move(validity));
  tbs->Add(name());
  auto spki = ASN1Container::CreateSEQUENCE();
  auto alg = ASN1Container::CreateSEQUENCE();
  alg->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_rsaEncryption));
  alg->Add(std::make_unique<ASN1Null>());
  spki->Add(std::move(alg));
  auto pub = ASN1Container::CreateSEQUENCE();
  // The explicit length 2 keeps the zero octet, which would otherwise end the literal. DER needs
  // that zero because 0xC3 has its top bit set and would read as negative. The modulus is 2 + 60 =
  // 62 octets.
  pub->Add(ASN1Integer::FromData(std::string("\x00\xC3", 2) + std::string(60, '\x11')));
  pub->Add(std::make_unique<ASN1Integer>(65537));
  // The first octet of a BIT STRING counts the unused bits at its end. It is zero, and the encoded
  // key follows.
  spki->Add(std::make_unique<ASN1Data>(ASN1_TAG_BIT_STRING, std::string(1, '\0') + pub->ToAnsi()));
  tbs->Add(std::move(spki));
  auto cert = ASN1Container::CreateSEQUENCE();
  cert->Add(std::move(tbs));
  cert->Add(ASN1Container::CreateSEQUENCE());
  // The signature has no bits, so the certificate serves for reading and pairing, not for
  // verification.
  cert->Add(std::make_unique<ASN1Data>(ASN1_TAG_BIT_STRING, std::string(1, '\0')));
  return cert;
}

// A PKCS#8 key info around an RSA key. The modulus octets are stored as given, so a test can
// choose whether there is a leading zero.
std::unique_ptr<ASN1Container> MakeKeyInfo(const std::string& modulus) {
  auto key = ASN1Container::CreateSEQUENCE();
  key->Add(std::make_unique<ASN1Integer>(0));
  key->Add(ASN1Integer::FromData(modulus));
  // Filler numbers: the key can be paired by its modulus and measured, but cannot make a real
  // signature.
  for (int i = 0; i < 6; ++i) key->Add(std::make_unique<ASN1Integer>(3));
  auto info = ASN1Container::CreateSEQUENCE();
  info->Add(std::make_unique<ASN1Integer>(0));
  auto alg = ASN1Container::CreateSEQUENCE();
  alg->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_rsaEncryption));
  info->Add(std::move(alg));
  info->Add(std::make_unique<ASN1Data>(key->ToAnsi()));
  return info;
}

TEST(X509Test, VersionsNamesAndKeyPairing) {
  X509Certificate v1;
  EXPECT_EQ(v1.Load(*MakeCertificate(0, false)), SignatureSatus::ssOK);
  EXPECT_EQ(v1.CommonName(), u"Ivan");
  EXPECT_EQ(v1.DistinguishedName(), u"C=RU, O=Org, =x, CN=Ivan");
  X509Certificate v0;
  try {
    v0.Load(*MakeCertificate(0, true));
    // Reached only when Load does not throw. Without it a missing exception would let the test
    // pass.
    FAIL();
  } catch (const SignException& e) {
    EXPECT_EQ(e.Message(), u"Invalid certificate version");
  }
  X509Certificate v3;
  EXPECT_EQ(v3.Load(*MakeCertificate(2, true)), SignatureSatus::ssOK);
  // Same issuer as subject: both are each other's owner candidates, never their own.
  EXPECT_TRUE(v1.CheckOwner(&v3));

  // The modulus octets must match exactly, a leading zero included.
  RSAPrivateKey same, shorter;
  EXPECT_EQ(same.Read(*MakeKeyInfo(std::string("\x00\xC3", 2) + std::string(60, '\x11')), nullptr),
            SignatureSatus::ssOK);
  EXPECT_EQ(shorter.Read(*MakeKeyInfo(std::string("\xC3", 1) + std::string(60, '\x11')), nullptr),
            SignatureSatus::ssOK);
  // Both certificates carry the 62-octet modulus. The shorter key holds the same number in 61
  // octets without the zero, so a comparison by value would wrongly pair it.
  EXPECT_TRUE(v1.CheckPrivateKey(&same));
  EXPECT_FALSE(v3.CheckPrivateKey(&shorter));

  // 61 octets of modulus cannot carry a SHA-256 DigestInfo of 51.
  auto digestInfo = ASN1Container::CreateSEQUENCE();
  auto alg = ASN1Container::CreateSEQUENCE();
  alg->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_sha256));
  alg->Add(std::make_unique<ASN1Null>());
  digestInfo->Add(std::move(alg));
  digestInfo->Add(std::make_unique<ASN1Data>(std::string(32, '\x5A')));
  // 2 for the outer header, 15 for the algorithm and 34 for the digest make 51. PKCS#1 v1.5
  // padding adds at least 11, and 62 is one more than the 61 octets available.
  ASSERT_EQ(digestInfo->ToAnsi().size(), 51u);
  try {
    RSASignDigestInfo(shorter, *digestInfo);
    FAIL();
  } catch (const SignException& e) {
    EXPECT_EQ(e.Message(), u"Small modulus size for Digital Signature");
  }
  RSAPrivateKey bad;
  auto dsa = ASN1Container::CreateSEQUENCE();
  dsa->Add(std::make_unique<ASN1Integer>(0));
  auto dsaAlg = ASN1Container::CreateSEQUENCE();
  dsaAlg->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_sha1));
  dsa->Add(std::move(dsaAlg));
  // These contents are not a key at all, yet the expected status names the algorithm, which is
  // therefore judged first.
  dsa->Add(std::make_unique<ASN1Data>("x"));
  EXPECT_EQ(bad.Read(*dsa, nullptr), SignatureSatus::ssUnsupportedAlgorithm);
  EXPECT_EQ(bad.Read(*ASN1Container::CreateSEQUENCE(), nullptr),
            SignatureSatus::ssInvalidPrivateKey);
}

// PKCS#1 v1.5 signing uses no random data, so two implementations with the same key and input must
// agree byte for byte. That allows a direct comparison with OpenSSL.
TEST(X509Test, SignatureEqualsPkcs1OfTheSameKey) {
  const auto bytes = test::MakeLegacyPkcs12("pw");
  PKCS12Document doc;
  Load(doc, bytes);
  ASSERT_TRUE(doc.IsCheckPassword("pw"));
  doc.Parse();
  auto digestInfo = ASN1Container::CreateSEQUENCE();
  auto alg = ASN1Container::CreateSEQUENCE();
  alg->Add(std::make_unique<ASN1ObjectID>(OIDName::OID_sha256));
  alg->Add(std::make_unique<ASN1Null>());
  digestInfo->Add(std::move(alg));
  digestInfo->Add(std::make_unique<ASN1Data>(std::string(32, '\x01')));
  const std::string sig = RSASignDigestInfo(*doc.Chain()->PrivateKey(), *digestInfo);
  // A 1024-bit modulus gives a signature of 128 bytes, the size of the buffer below.
  ASSERT_EQ(sig.size(), 128u);

  const auto platformCert = platform::crypto::X509Certificate::FromPkcs12(bytes, u"pw");
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(static_cast<EVP_PKEY*>(platformCert->KeyHandle()), nullptr);
  ASSERT_EQ(EVP_PKEY_sign_init(ctx), 1);
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
  // No digest is set on the context, so OpenSSL pads the input as it stands. It must therefore get
  // the whole DigestInfo, not just the hash.
  const std::string t = digestInfo->ToAnsi();
  std::vector<uint8_t> expected(128);
  // Holds the buffer's capacity on entry and the written length on return.
  size_t size = expected.size();
  ASSERT_EQ(EVP_PKEY_sign(ctx, expected.data(), &size,
                          reinterpret_cast<const unsigned char*>(t.data()), t.size()),
            1);
  EVP_PKEY_CTX_free(ctx);
  EXPECT_EQ(sig, Str(expected));
}

}  // namespace
}  // namespace qv::report
