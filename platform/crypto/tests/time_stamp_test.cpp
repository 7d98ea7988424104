// Time stamps from a local authority run by the openssl tool: the query, the checks of its
// reply and the token added to a detached CMS signature, verified again by openssl.
#include "platform/crypto/time_stamp.h"

#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "platform/crypto/certificate.h"
#include "platform/crypto/hash.h"
#include "platform/net/url_fetch.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"
#include "tests/support/test_time_stamp_authority.h"

namespace qv::platform::crypto {
namespace {

// Two digits for each byte, the high half first: 0x3A gives "3a". The openssl ts command in the
// last test takes its -digest argument in this form.
std::string TimeStampHex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

// The view carries an explicit length, so zero bytes inside the DER do not cut the content short.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  core::WriteFileAtomic(
      core::U16(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(TimeStampTest, QueriesAndTheAttributeOfMalformedInput) {
  const std::vector<uint8_t> data = {1, 2, 3};
  const TimeStampQuery a = CreateTimeStampQuery(data);
  const TimeStampQuery b = CreateTimeStampQuery(data);
  ASSERT_FALSE(a.Der.empty());
  EXPECT_EQ(a.Imprint, ComputeHash(HashAlgorithm::SHA256, data));
  // Equal data gives equal digests, so the random nonce is what tells the two queries apart.
  EXPECT_NE(a.Nonce, b.Nonce);
  std::string error;
  // The bytes open a SEQUENCE (0x30) that claims 0x30 = 48 bytes of content where only 38 follow,
  // so the reply already fails at its outer header.
  EXPECT_TRUE(ReadTimeStampReply(std::vector<uint8_t>(40, 0x30), a, &error).empty());
  EXPECT_FALSE(error.empty());
  // Well-formed DER, a SEQUENCE holding the INTEGER 1, but not a CMS message, so there is no
  // signer to take a value from.
  EXPECT_TRUE(CmsSignerSignatureValue(std::vector<uint8_t>{0x30, 0x03, 0x02, 0x01, 0x01}).empty());
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12(""), u"");
  const std::vector<uint8_t> cms = SignCms(*cert, data, "2.16.840.1.101.3.4.2.1", true, false);
  // The value must be one whole structure.
  EXPECT_TRUE(AddCmsUnsignedAttribute(cms, kTimeStampTokenAttributeOid, {}).empty());
  // The header promises five content bytes and one follows.
  EXPECT_TRUE(AddCmsUnsignedAttribute(cms, kTimeStampTokenAttributeOid,
                                      std::vector<uint8_t>{0x30, 0x05, 0x02})
                  .empty());
  // Three bytes promised and three present. The INTEGER 7 is accepted because the function checks
  // the framing of the value, not that it is a token.
  EXPECT_FALSE(AddCmsUnsignedAttribute(cms, kTimeStampTokenAttributeOid,
                                       std::vector<uint8_t>{0x30, 0x03, 0x02, 0x01, 0x07})
                   .empty());
}

// The fatal assertions guard what later steps build on: without a token or a stamped message the
// openssl runs would have nothing meaningful to judge.
TEST(TimeStampTest, AnAuthoritysTokenStampsTheSignatureAndOpensslVerifiesBoth) {
  test::TestTimeStampAuthority authority;
  if (!authority.Available()) QV_PEER_MISSING() << "the openssl tool is not installed";
  const auto cert = X509Certificate::FromPkcs12(test::MakeTestPkcs12("", "Signer"), u"");
  const std::vector<uint8_t> content = {'r', 'e', 'p', 'o', 'r', 't'};
  const std::vector<uint8_t> cms = SignCms(*cert, content, "2.16.840.1.101.3.4.2.1", true, false);
  const std::vector<uint8_t> signature = CmsSignerSignatureValue(cms);
  ASSERT_EQ(signature.size(), 256u);

  // The stamp covers the signature value and not the document, so it is the signature that gets
  // dated.
  const TimeStampQuery query = CreateTimeStampQuery(signature);
  const net::FetchResult reply =
      net::PostUrl(authority.Url(), query.Der, "application/timestamp-query");
  ASSERT_TRUE(reply.Ok()) << reply.Message;
  std::string error;
  const std::vector<uint8_t> token = ReadTimeStampReply(reply.Body, query, &error);
  ASSERT_FALSE(token.empty()) << error;

  // A reply to another query (its nonce and digest) or with a damaged signature is refused.
  const TimeStampQuery other = CreateTimeStampQuery(content);
  EXPECT_TRUE(ReadTimeStampReply(reply.Body, other, &error).empty());
  // The change leaves the DER framing alone, so the refusal has to come from the signature check
  // and not from parsing.
  std::vector<uint8_t> damaged = reply.Body;
  damaged[damaged.size() - 10] ^= 0x55;  // inside the token's signature value
  EXPECT_TRUE(ReadTimeStampReply(damaged, query, &error).empty());

  const std::vector<uint8_t> stamped =
      AddCmsUnsignedAttribute(cms, kTimeStampTokenAttributeOid, token);
  ASSERT_FALSE(stamped.empty());
  // Unsigned attributes lie outside the signed bytes, so adding one must leave the signature value
  // as it was.
  EXPECT_EQ(CmsSignerSignatureValue(stamped), signature);

  test::TempDir dir;
  const std::string path = core::U8(dir.Path());
  WriteBytes(path + "/sig.der", stamped);
  WriteBytes(path + "/content", content);
  WriteBytes(path + "/token.der", token);
  std::string out;
  // -content supplies the detached document. -noverify skips the signer's certificate chain, while
  // the signature over the content is still checked.
  EXPECT_EQ(test::RunProgram(
                {"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in", path + "/sig.der",
                 "-content", path + "/content", "-noverify", "-out", "/dev/null"},
                out),
            0)
      << out;
  ASSERT_EQ(
      test::RunProgram(
          {"openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", path + "/sig.der"}, out),
      0);
  // This is openssl's own name for kTimeStampTokenAttributeOid.
  EXPECT_NE(out.find("id-smime-aa-timeStampToken"), std::string::npos) << out;
  // The token stamps the SHA-256 digest of the signature value, from the authority we ran.
  EXPECT_EQ(
      test::RunProgram({"openssl", "ts", "-verify", "-in", path + "/token.der", "-token_in",
                        "-digest", TimeStampHex(ComputeHash(HashAlgorithm::SHA256, signature)),
                        "-CAfile", authority.CertificatePath()},
                       out),
      0)
      << out;
  // This run checks the chain too, against the authority's certificate, which ReadTimeStampReply
  // leaves out. -token_in says that the file is a bare token and not a whole reply.
  EXPECT_NE(out.find("Verification: OK"), std::string::npos) << out;
}

}  // namespace
}  // namespace qv::platform::crypto
