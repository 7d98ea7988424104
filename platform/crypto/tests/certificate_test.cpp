// Certificates from PKCS#12 files and attached PKCS#7 signed messages, checked with the
// openssl tool.
#include "platform/crypto/certificate.h"

#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "platform/crypto/hash.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::platform::crypto {
namespace {

// Checks loading certificates from PKCS#12 and DER, signing with them, and listing a folder of
// them. The tests build their PKCS#12 files in memory through helpers, open them as
// X509Certificate and compare what comes back. A file that cannot be loaded shows as a
// CertificateException, whereas a signature that cannot be made is an empty vector. Where a test
// goes on to the openssl program, it writes the data to a temporary folder and takes the exit code
// as the verdict; without the program that stretch is skipped and the test can still pass.
TEST(CertificateTest, Pkcs12FilesAndTheirErrors) {
  const std::vector<uint8_t> p12 = test::MakeTestPkcs12("secret", "Signer One");
  const auto cert = X509Certificate::FromPkcs12(p12, u"secret");
  EXPECT_TRUE(cert->HasPrivateKey());
  EXPECT_EQ(cert->SignatureAlgorithmName(), "sha256WithRSAEncryption");
  EXPECT_NE(cert->SubjectName().find(u"CN = Signer One"), core::String::npos)
      << core::U8(cert->SubjectName());
  const auto copy = cert->Clone();
  EXPECT_EQ(copy->Der(), cert->Der());
  EXPECT_TRUE(copy->HasPrivateKey());
  // The DER form holds only the public certificate, so one reopened from it has no private key and
  // cannot sign, unlike the clone above.
  const auto alone = X509Certificate::FromDer(cert->Der());
  EXPECT_FALSE(alone->HasPrivateKey());
  EXPECT_TRUE(SignMessage(*alone, std::vector<uint8_t>{1, 2}, "1.3.14.3.2.26").empty());

  EXPECT_THROW(X509Certificate::FromPkcs12(p12, u"wrong"), CertificateException);
  // 0x30 is the DER tag of a SEQUENCE, so the junk begins like a real file and has to fail in the
  // parsing, not at the first byte.
  const std::vector<uint8_t> garbage(100, 0x30);
  EXPECT_THROW(X509Certificate::FromPkcs12(garbage, u""), CertificateException);
  EXPECT_THROW(X509Certificate::FromDer(garbage), CertificateException);
  EXPECT_TRUE(SignMessage(*cert, garbage, "1.2.3.4.5").empty());  // no digest of that name
}

// Files in the schemes older tools write and in the current one: the MAC check, the
// signer with its key and issuers, the names as stored, and what the signer's DER parts
// give for a CMS built by hand.
TEST(CertificateTest, Pkcs12SchemesOfCommonToolsAndThePasswordCheck) {
  const struct {
    const char* certPbe;
    const char* keyPbe;
    // Counts the signer itself, so 1 means a file without issuer certificates.
    int chain;
    const char* password;
  } cases[] = {
      {"PBE-SHA1-RC2-40", "PBE-SHA1-3DES", 3, "secret"},
      {"PBE-SHA1-3DES", "PBE-SHA1-3DES", 1, ""},
      {"", "PBE-SHA1-2DES", 2, "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},
      {"PBE-SHA1-RC2-128", "", 1, "pw"},
      {"AES-256-CBC", "AES-256-CBC", 2, "pw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.certPbe) + "/" + c.keyPbe);
    test::LegacyPkcs12Options options;
    options.CertPbe = c.certPbe;
    options.KeyPbe = c.keyPbe;
    options.ChainLength = c.chain;
    options.CommonName = "Ivan";
    const std::vector<uint8_t> bytes = test::MakeLegacyPkcs12(c.password, options);
    // The file is made with the UTF-8 text and opened with its UTF-16 form; the third case does
    // this with six Cyrillic letters, 12 bytes in UTF-8.
    const core::String password = core::U16(c.password);
    // Runs for the case with the empty password too: a file that needs no password must still
    // refuse a wrong one.
    EXPECT_EQ(CheckPkcs12Password(bytes, u"wrong"), Pkcs12PasswordCheck::Wrong);
    ASSERT_EQ(CheckPkcs12Password(bytes, password), Pkcs12PasswordCheck::Correct);
    const auto cert = X509Certificate::FromPkcs12(bytes, password);
    EXPECT_TRUE(cert->HasPrivateKey());
    // X500Stored keeps the order of the parts in the certificate, and X500 on the next line
    // reverses it.
    EXPECT_EQ(cert->Subject(X509Certificate::NameFormat::X500Stored), u"C=RU, O=Org, CN=Ivan");
    EXPECT_EQ(cert->Subject(X509Certificate::NameFormat::X500), u"CN=Ivan, O=Org, C=RU");
    // The signer is not among the extra certificates: a chain of 3 leaves 2, a chain of 1 leaves
    // none.
    EXPECT_EQ(static_cast<int>(cert->ExtraCertificates().size()), c.chain - 1);
    // The issuer's name is the next certificate's subject, byte for byte.
    if (c.chain > 1) {
      bool issued = false;
      // Looks through the whole list, so the test does not depend on the order of the extra
      // certificates.
      for (const auto& extra : cert->ExtraCertificates())
        issued = issued || extra->SubjectDer() == cert->IssuerDer();
      EXPECT_TRUE(issued);
    }
    // The name comes with its own SEQUENCE tag and length, so it can be put into a CMS structure
    // whole.
    EXPECT_EQ(cert->IssuerDer().front(), 0x30);
  }
  // Without MAC data the password cannot be checked; junk is no PKCS#12 file.
  test::LegacyPkcs12Options noMac;
  noMac.MacDigest = "";
  // The password is the right one, yet the answer is Wrong: a caller cannot tell a missing MAC
  // from a bad password by this result.
  EXPECT_EQ(CheckPkcs12Password(test::MakeLegacyPkcs12("pw", noMac), u"pw"),
            Pkcs12PasswordCheck::Wrong);
  EXPECT_EQ(CheckPkcs12Password(std::vector<uint8_t>(100, 0x30), u""),
            Pkcs12PasswordCheck::NotPkcs12);

  // A digest signature is PKCS #1 v1.5: the public key recovers the DigestInfo.
  const auto signer = X509Certificate::FromPkcs12(test::MakeTestPkcs12("", "Digest", 1024), u"");
  const std::vector<uint8_t> digest = ComputeHash(HashAlgorithm::SHA256, std::vector<uint8_t>{1});
  const std::vector<uint8_t> signature = SignDigest(*signer, digest, "2.16.840.1.101.3.4.2.1");
  // An RSA signature is as long as the modulus: 1024 bits are 128 bytes.
  EXPECT_EQ(signature.size(), 128u);
  // SHA-256 digests have 32 bytes, so 5 bytes do not fit the algorithm and nothing is signed.
  EXPECT_TRUE(SignDigest(*signer, std::vector<uint8_t>(5), "2.16.840.1.101.3.4.2.1").empty());
  // The right digest, but a certificate reopened from DER and so without a key.
  EXPECT_TRUE(SignDigest(*X509Certificate::FromDer(signer->Der()), digest, "2.16.840.1.101.3.4.2.1")
                  .empty());
  if (test::FindProgram("openssl").empty()) return;
  test::TempDir dir;
  const std::string folder = core::U8(dir.Path());
  // Returns the full path, so that a call can stand directly in an argument list, as it does for
  // the signature below.
  const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    core::WriteFileAtomic(
        core::U16(folder + "/" + name),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return folder + "/" + name;
  };
  const std::string cert = write("signer.der", signer->Der());
  std::string out;
  // The recovery step below reads a public key from a file, so the key is first taken out of the
  // certificate.
  ASSERT_EQ(test::RunProgram({"openssl", "x509", "-inform", "DER", "-in", cert, "-pubkey", "-noout",
                              "-out", folder + "/key.pem"},
                             out),
            0)
      << out;
  ASSERT_EQ(test::RunProgram(
                {"openssl", "pkeyutl", "-verifyrecover", "-pubin", "-inkey", folder + "/key.pem",
                 "-in", write("signature", signature), "-out", folder + "/recovered"},
                out),
            0)
      << out;
  const std::vector<uint8_t> recovered = core::ReadFileBytes(core::U16(folder + "/recovered"));
  // SEQUENCE { SEQUENCE { sha256, NULL }, OCTET STRING digest }.
  ASSERT_EQ(recovered.size(), 19u + 32u);
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), recovered.end() - 32));
}

// The message carries its content, so openssl gets one file and must print the same bytes again.
// Each row names the algorithm by identifier and the digest expected in the message; the first is
// a signature algorithm, SHA-1 with RSA, and must lead to the plain digest.
TEST(CertificateTest, SignedMessagesVerifyInOpenssl) {
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12(""), u"");
  // The zero byte and 0xFF would show a content cut short or treated as text.
  const std::vector<uint8_t> content = {'d', 'i', 'g', 'e', 's', 't', 0, 1, 2, 0xFF};
  const struct {
    const char* oid;
    const char* digest;
  } cases[] = {{"1.2.840.113549.1.1.5", "sha1"},
               {"1.3.14.3.2.26", "sha1"},
               {"2.16.840.1.101.3.4.2.1", "sha256"}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> message = SignMessage(*cert, content, c.oid);
    ASSERT_GT(message.size(), 256u) << c.oid;
    // The outermost element of a DER message is a SEQUENCE.
    EXPECT_EQ(message[0], 0x30);
    if (test::FindProgram("openssl").empty()) continue;
    test::TempDir dir;
    const std::string path = core::U8(dir.Path()) + "/message.p7";
    core::WriteFileAtomic(
        core::U16(path),
        std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
    std::string out;
    // The -noverify option leaves out only the check of the signer's certificate chain; the
    // signature over the content is still checked. With -binary, openssl does not convert line
    // ends.
    ASSERT_EQ(test::RunProgram({"openssl", "smime", "-verify", "-binary", "-inform", "DER", "-in",
                                path, "-noverify"},
                               out),
              0)
        << out;
    // Built from a pair of iterators so that the search includes the zero byte; a C string would
    // end there.
    EXPECT_NE(out.find(std::string(content.begin(), content.end())), std::string::npos) << out;
    ASSERT_EQ(test::RunProgram(
                  {"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", path}, out),
              0)
        << out;
    // A valid signature alone does not show which digest was used, so the printed structure is
    // searched for its name.
    EXPECT_NE(out.find(std::string("algorithm: ") + c.digest), std::string::npos) << out;
    EXPECT_NE(out.find("CN=QV Office Test"), std::string::npos) << out;
  }
}

// Covers the forms of a name, the plain fields, a round trip through PKCS#12 and a signature kept
// apart from its data. The test certificate is its own issuer, so the issuer shows the same parts
// as the subject.
TEST(CertificateTest, NamesDatesAndTheDetachedCmsSignature) {
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12("", "Ivan"), u"");
  EXPECT_EQ(cert->Subject(X509Certificate::NameFormat::X500), u"O=QV Office, CN=Ivan");
  // Simple gives the values without their type labels, in the same order as X500.
  EXPECT_EQ(cert->Subject(X509Certificate::NameFormat::Simple), u"QV Office, Ivan");
  EXPECT_EQ(cert->Issuer(X509Certificate::NameFormat::X500Lines), u"O=QV Office\r\nCN=Ivan");
  EXPECT_EQ(cert->SerialNumber(), std::vector<uint8_t>{1});
  EXPECT_EQ(cert->PublicKeyAlgorithmOid(), "1.2.840.113549.1.1.1");
  // The dates are subtracted as seconds: 364 days are 31,449,600, which leaves a margin below a
  // full year.
  EXPECT_GT(cert->NotAfter() - cert->NotBefore(), 364LL * 24 * 3600);
  // The file is written under a new password although the first one had an empty password;
  // certificate and key must both survive.
  const auto reopened = X509Certificate::FromPkcs12(cert->ToPkcs12("pw"), u"pw");
  EXPECT_EQ(reopened->Der(), cert->Der());
  EXPECT_TRUE(reopened->HasPrivateKey());

  const std::vector<uint8_t> content = {'s', 'i', 'g', 'n', 'e', 'd', 0, 7};
  const std::vector<uint8_t> cms = SignCms(*cert, content, "2.16.840.1.101.3.4.2.1", true, true);
  ASSERT_FALSE(cms.empty());
  // An unknown digest identifier gives an empty result and no exception.
  EXPECT_TRUE(SignCms(*cert, content, "1.2.3", true, false).empty());
  if (test::FindProgram("openssl").empty()) return;
  test::TempDir dir;
  const std::string sig = core::U8(dir.Path()) + "/sig.der", data = core::U8(dir.Path()) + "/data";
  core::WriteFileAtomic(core::U16(sig),
                        std::string_view(reinterpret_cast<const char*>(cms.data()), cms.size()));
  core::WriteFileAtomic(
      core::U16(data),
      std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  std::string out;
  // The signature file does not contain the data, so -content hands it over separately; the copy
  // that openssl would print goes to /dev/null.
  EXPECT_EQ(test::RunProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", sig,
                              "-content", data, "-noverify", "-out", "/dev/null"},
                             out),
            0)
      << out;
}

// A signature over a digest hashed by the caller verifies over the data it came from; a
// digest of the wrong size or an unknown algorithm signs nothing.
TEST(CertificateTest, DetachedCmsOverAGivenDigest) {
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12("", "Digest", 1024), u"");
  EXPECT_TRUE(cert->AllowsDigitalSignature());  // no key-usage extension
  // Only the 32-byte digest of these 100,000 bytes reaches the signing call; openssl later hashes
  // the full data itself and must arrive at the same value.
  const std::vector<uint8_t> content(100000, 'q');
  const std::vector<uint8_t> digest = ComputeHash(HashAlgorithm::SHA256, content);
  constexpr const char* kSha256 = "2.16.840.1.101.3.4.2.1";
  const std::vector<uint8_t> cms = SignCmsDigest(*cert, digest, kSha256, false);
  ASSERT_FALSE(cms.empty());
  // 20 bytes is the size of a SHA-1 digest, which does not match the SHA-256 identifier.
  EXPECT_TRUE(SignCmsDigest(*cert, std::vector<uint8_t>(20, 0), kSha256, false).empty());
  EXPECT_TRUE(SignCmsDigest(*cert, digest, "1.2.3", false).empty());
  // The digest and identifier are good here, so the missing private key alone is what empties the
  // result.
  EXPECT_TRUE(
      SignCmsDigest(*X509Certificate::FromDer(cert->Der()), digest, kSha256, false).empty());
  if (test::FindProgram("openssl").empty()) return;
  test::TempDir dir;
  const std::string sig = core::U8(dir.Path()) + "/sig.der", data = core::U8(dir.Path()) + "/data";
  core::WriteFileAtomic(core::U16(sig),
                        std::string_view(reinterpret_cast<const char*>(cms.data()), cms.size()));
  core::WriteFileAtomic(
      core::U16(data),
      std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
  std::string out;
  EXPECT_EQ(test::RunProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", sig,
                              "-content", data, "-noverify", "-out", "/dev/null"},
                             out),
            0)
      << out;
  // Other data does not verify.
  core::WriteFileAtomic(core::U16(data), std::string_view("other"));
  // The signature file is the same as before, so the failure comes from the changed data and shows
  // that the success above depended on the content.
  EXPECT_NE(test::RunProgram({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", sig,
                              "-content", data, "-noverify", "-out", "/dev/null"},
                             out),
            0);
}

// The folder holds two files that open without a password, one that needs one, and one that is no
// certificate file. One file that cannot be opened must not stop the listing of the others.
TEST(CertificateTest, PersonalStoreFolderListsFilesWithoutPassword) {
  test::TempDir dir;
  const std::string folder = core::U8(dir.Path());
  const auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    core::WriteFileAtomic(
        core::U16(folder + "/" + name),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  put("b.p12", test::MakeTestPkcs12("", "Second", 1024));
  // Written after b.p12 but expected first, so the result follows the file names and not the order
  // of writing. The capital letters show that the case of the extension does not matter.
  put("a.PFX", test::MakeTestPkcs12("", "First", 1024));
  put("locked.pfx", test::MakeTestPkcs12("secret", "Locked", 1024));
  put("notes.txt", {'x'});
  std::vector<std::string> skipped;
  const auto store = OpenPersonalStore(folder, &skipped);
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store[0]->Subject(X509Certificate::NameFormat::Simple), u"QV Office, First");
  EXPECT_TRUE(store[1]->HasPrivateKey());
  // Only the locked file is reported; notes.txt is passed over by its extension without an entry.
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_NE(skipped[0].find("locked.pfx"), std::string::npos);
  // A folder that does not exist counts as an empty store, not as an error.
  EXPECT_TRUE(OpenPersonalStore(folder + "/missing").empty());
  // Sets the variable so that the expected path does not depend on the settings of the user who
  // runs the test.
  test::ScopedEnv env("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(PersonalStoreFolder(), "/cfg/QVOffice/certificates/my");
}

}  // namespace
}  // namespace qv::platform::crypto
