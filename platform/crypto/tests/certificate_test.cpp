// Certificates from PKCS#12 files and attached PKCS#7 signed messages, checked with the
// openssl tool.
#include "platform/crypto/certificate.h"

#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::platform::crypto {
namespace {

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
  const auto alone = X509Certificate::FromDer(cert->Der());
  EXPECT_FALSE(alone->HasPrivateKey());
  EXPECT_TRUE(SignMessage(*alone, std::vector<uint8_t>{1, 2}, "1.3.14.3.2.26").empty());

  EXPECT_THROW(X509Certificate::FromPkcs12(p12, u"wrong"), CertificateException);
  const std::vector<uint8_t> garbage(100, 0x30);
  EXPECT_THROW(X509Certificate::FromPkcs12(garbage, u""), CertificateException);
  EXPECT_THROW(X509Certificate::FromDer(garbage), CertificateException);
  EXPECT_TRUE(SignMessage(*cert, garbage, "1.2.3.4.5").empty());  // no digest of that name
}

TEST(CertificateTest, SignedMessagesVerifyInOpenssl) {
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12(""), u"");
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
    EXPECT_EQ(message[0], 0x30);
    if (test::FindProgram("openssl").empty()) continue;
    test::TempDir dir;
    const std::string path = core::U8(dir.Path()) + "/message.p7";
    core::WriteFileAtomic(
        core::U16(path),
        std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
    std::string out;
    ASSERT_EQ(test::RunProgram({"openssl", "smime", "-verify", "-binary", "-inform", "DER", "-in",
                                path, "-noverify"},
                               out),
              0)
        << out;
    EXPECT_NE(out.find(std::string(content.begin(), content.end())), std::string::npos) << out;
    ASSERT_EQ(test::RunProgram(
                  {"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", path}, out),
              0)
        << out;
    EXPECT_NE(out.find(std::string("algorithm: ") + c.digest), std::string::npos) << out;
    EXPECT_NE(out.find("CN=QV Office Test"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace qv::platform::crypto
