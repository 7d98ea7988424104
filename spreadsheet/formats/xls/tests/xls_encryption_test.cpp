// XLS stream encryption: records encrypted around their clear headers decrypt again, and
// the key stream matches MS-OFFCRYPTO's binary RC4 (block keys every 1,024 bytes); the
// password check, the 255-character limit, RC4 through CryptoAPI with a 40-bit key, and
// the refusals of unknown versions.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/crypto/binary_rc4.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/model/formats_repository.h"

namespace qv::sheet {
namespace {

// A stream of records: the header's 4 bytes stay clear, the data is encrypted.
struct XlsTestRecord {
  int64_t Position;  // of the header
  size_t Size;       // of the data
};
// One record across the first block boundary, one right after it, and, after a gap left
// in the clear, one across the third boundary.
const XlsTestRecord kXlsTestRecords[] = {{0, 1200}, {1204, 8}, {1216, 40}, {2000, 900}};

std::vector<uint8_t> XlsTestPlain() {
  std::vector<uint8_t> plain(3000);
  std::iota(plain.begin(), plain.end(), uint8_t{7});
  return plain;
}

void XlsTestRun(XLSAbstractEncryptor& e, std::vector<uint8_t>& stream, bool encrypt) {
  for (const XlsTestRecord& r : kXlsTestRecords) {
    uint8_t* data = stream.data() + r.Position + 4;
    if (encrypt)
      e.Encrypt(data, r.Position + 4, r.Size);
    else
      e.Decrypt(data, r.Position + 4, r.Size);
  }
}

std::unique_ptr<XLSCustomEncryptor> XlsTestLoad(const std::vector<uint8_t>& filePass) {
  auto e = XLSEncryptors::CreateEncryptor(1);
  std::span<const uint8_t> data(filePass);
  e->Load(data);
  EXPECT_TRUE(data.empty());
  return e;
}

TEST(XlsEncryptionTest, RecordsEncryptWithBinaryRc4sBlockKeysAndDecryptWithThePassword) {
  XLSStandardEncryptor writer(u"secret");
  std::vector<uint8_t> filePass;
  writer.Save(filePass);
  ASSERT_EQ(filePass.size(), 2u + 48u);
  EXPECT_EQ(filePass[0], 1);  // the minor version
  for (uint8_t b : writer.Salt()) EXPECT_NE(b, 0);

  const std::vector<uint8_t> plain = XlsTestPlain();
  std::vector<uint8_t> stream = plain;
  XlsTestRun(writer, stream, true);

  // The same stream through the platform's binary RC4, walking every byte: the clear
  // bytes advance its key stream too.
  std::vector<uint8_t> expected = plain;
  platform::crypto::BinaryRC4 reference(u"secret", writer.Salt(), std::vector<uint8_t>(16, 1));
  reference.Initialize(0);
  int64_t at = 0;
  for (const XlsTestRecord& r : kXlsTestRecords) {
    reference.Skip(size_t(r.Position + 4 - at));
    reference.Apply(std::span<uint8_t>(expected.data() + r.Position + 4, r.Size));
    at = r.Position + 4 + int64_t(r.Size);
  }
  EXPECT_EQ(stream, expected);
  EXPECT_EQ(std::vector<uint8_t>(stream.begin(), stream.begin() + 4),
            std::vector<uint8_t>(plain.begin(), plain.begin() + 4));

  auto reader = XlsTestLoad(filePass);
  EXPECT_FALSE(reader->CheckPassword(u"Secret"));
  ASSERT_TRUE(reader->CheckPassword(u"secret"));
  XlsTestRun(*reader, stream, false);
  EXPECT_EQ(stream, plain);
}

TEST(XlsEncryptionTest, APasswordCountsItsFirst255CharactersOnly) {
  const core::String password(300, u'\u0436');
  XLSStandardEncryptor writer(password);
  std::vector<uint8_t> filePass;
  writer.Save(filePass);
  auto reader = XlsTestLoad(filePass);
  EXPECT_TRUE(reader->CheckPassword(password.substr(0, 255)));
  EXPECT_FALSE(reader->CheckPassword(password.substr(0, 254)));
}

TEST(XlsEncryptionTest, Rc4ThroughCryptoApiWithA40BitKeyIsRead) {
  // A FILEPASS body after the major version as MS-OFFCRYPTO lays out RC4 CryptoAPI.
  std::vector<uint8_t> salt(16), verifier(16);
  std::iota(salt.begin(), salt.end(), uint8_t{1});
  std::iota(verifier.begin(), verifier.end(), uint8_t{100});
  const core::String password = u"Kennwort";
  using platform::crypto::ComputeHash;
  using platform::crypto::HashAlgorithm;
  const auto append = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  std::vector<uint8_t> h0 = salt;
  for (char16_t c : password) append(h0, c, 2);
  h0 = ComputeHash(HashAlgorithm::SHA1, h0);
  const auto blockKey = [&](uint32_t block) {
    std::vector<uint8_t> b = h0;
    append(b, block, 4);
    std::vector<uint8_t> key = ComputeHash(HashAlgorithm::SHA1, b);
    key.resize(5);
    key.resize(16, 0);
    return key;
  };
  std::vector<uint8_t> sealed = verifier;
  std::vector<uint8_t> hash = ComputeHash(HashAlgorithm::SHA1, verifier);
  platform::crypto::RC4 rc4(blockKey(0));
  rc4.Apply(sealed);
  rc4.Apply(hash);

  // The header by its size fields, whatever provider wrote it: the hash takes the size
  // its field gives, not the padded one of AES.
  const struct {
    const char16_t* Csp;
    uint32_t Provider;
  } providers[] = {{u"Microsoft Enhanced RSA and AES Cryptographic Provider", 0x18},
                   {u"Microsoft Base Cryptographic Provider v1.0", 1}};
  std::unique_ptr<XLSCustomEncryptor> reader;
  for (const auto& provider : providers) {
    std::vector<uint8_t> body;
    append(body, 2, 2);  // minor version
    append(body, 4, 4);  // flags
    const core::String csp = provider.Csp;
    append(body, uint32_t(32 + 2 * (csp.size() + 1)), 4);
    for (uint32_t v : {4u, 0u, 0x6801u, 0x8004u, 0u, provider.Provider, 0u, 0u}) append(body, v, 4);
    for (char16_t c : csp) append(body, c, 2);
    append(body, 0, 2);
    append(body, 16, 4);
    body.insert(body.end(), salt.begin(), salt.end());
    body.insert(body.end(), sealed.begin(), sealed.end());
    append(body, 20, 4);
    body.insert(body.end(), hash.begin(), hash.end());

    reader = XLSEncryptors::CreateEncryptor(3);
    std::span<const uint8_t> data(body);
    reader->Load(data);
    EXPECT_TRUE(data.empty()) << provider.Provider;
    EXPECT_FALSE(reader->CheckPassword(u"kennwort")) << provider.Provider;
    ASSERT_TRUE(reader->CheckPassword(password)) << provider.Provider;
  }

  // A record across the first boundary: block 1 has a key of its own.
  const std::vector<uint8_t> plain = XlsTestPlain();
  std::vector<uint8_t> stream = plain;
  platform::crypto::RC4 first(blockKey(0)), second(blockKey(1));
  std::vector<uint8_t> skip(1004);
  first.Apply(skip);
  first.Apply(std::span<uint8_t>(stream.data() + 1004, 20));
  second.Apply(std::span<uint8_t>(stream.data() + 1024, 30));
  reader->Decrypt(stream.data() + 1004, 1004, 50);
  EXPECT_EQ(stream, plain);
  EXPECT_THROW(reader->Encrypt(stream.data(), 0, 4), SpreadSheetReaderError);
}

TEST(XlsEncryptionTest, UnknownVersionsAndShortRecordsAreRefused) {
  for (uint16_t major : {0, 5}) {
    try {
      XLSEncryptors::CreateEncryptor(major);
      ADD_FAILURE() << major;
    } catch (const SpreadSheetReaderError& e) {
      EXPECT_EQ(e.Message(), u"Unsupported Encryption Algorithm");
    }
  }
  struct RefusedBody {
    uint16_t Major;
    std::vector<uint8_t> Body;
  };
  const RefusedBody bodies[] = {
      {1, {2, 0}},  // RC4 with another minor version
      {1, {1, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},  // cut short
      {2, {1, 0}},                          // CryptoAPI with another minor version
      {2, {2, 0, 4, 0, 0, 0, 40, 0, 0, 0}}  // a header past the record's end
  };
  for (const RefusedBody& b : bodies) {
    auto e = XLSEncryptors::CreateEncryptor(b.Major);
    std::span<const uint8_t> data(b.Body);
    EXPECT_THROW(e->Load(data), SpreadSheetReaderError) << b.Major << " " << b.Body.size();
  }
}

}  // namespace
}  // namespace qv::sheet
