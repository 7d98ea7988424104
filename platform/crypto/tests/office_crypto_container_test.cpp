// The encrypted Office container: Standard containers written and read back field by
// field, the password attempts, Agile containers built here as MS-OFFCRYPTO describes
// them, and damaged or hostile descriptions refused.
#include "platform/crypto/office_crypto_container.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/base64.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/password_hash.h"
#include "platform/crypto/random.h"
#include "platform/storage/compound_file.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::crypto {
namespace {

using storage::CompoundFileReader;
using storage::CompoundFileWriter;

// Repeatable test data. The low byte of i * 13 alone repeats after 256 bytes; adding i >> 8 shifts
// each run, so byte 0 is 0, byte 256 is 1 and byte 4096 is 16. Swapped or repeated segments
// therefore show up in a comparison.
std::vector<uint8_t> PackageBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
  return bytes;
}

// Returns the whole compound file, not just the encrypted package; ContainerStream takes single
// streams out of it.
std::vector<uint8_t> EncryptStandard(const std::vector<uint8_t>& package,
                                     core::StringView password) {
  core::MemoryStream source(package);
  core::MemoryStream target;
  OLECryptoContainer::Encrypt(source, target, password,
                              OLECryptoContainerEncryptorStandard::Class());
  return target.Data();
}

// Walks from the root through the storages named before each slash and reads the last name as a
// stream. Without a slash the loop does not run and the whole path is looked up in the root. The
// path has to exist, as the ids found are passed on without a check.
std::vector<uint8_t> ContainerStream(const std::vector<uint8_t>& file, core::StringView path) {
  const CompoundFileReader reader(file);
  int32_t id = reader.Root();
  size_t start = 0;
  for (size_t slash; (slash = path.find(u'/', start)) != core::StringView::npos; start = slash + 1)
    id = reader.FindChild(id, path.substr(start, slash - start));
  return reader.ReadStream(reader.FindChild(id, path.substr(start)));
}

// The bytes are copied in the machine's own order, so the little-endian fields read correctly on a
// little-endian machine. Four bytes must be left at the offset.
uint32_t Le32At(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}

// A container of the given EncryptionInfo and EncryptedPackage streams.
std::vector<uint8_t> MakeContainer(const std::vector<uint8_t>& info,
                                   const std::vector<uint8_t>& package) {
  // Both streams sit directly in the root and no DataSpaces storages are added, so decrypting such
  // a container also shows that reading does not depend on them.
  CompoundFileWriter writer;
  writer.AddStream(writer.Root(), u"EncryptionInfo", info);
  writer.AddStream(writer.Root(), u"EncryptedPackage", package);
  core::MemoryStream out;
  writer.Save(out);
  return out.Data();
}

TEST(OfficeCryptoContainer, StandardContainersRoundTripWithTheirWrittenFields) {
  // An empty package, exactly one AES block, a part block, and more than three runs of 4096 bytes
  // with a short end.
  for (const size_t size : {size_t{0}, size_t{16}, size_t{100}, size_t{3 * 4096 + 5}}) {
    const std::vector<uint8_t> package = PackageBytes(size);
    const std::vector<uint8_t> file = EncryptStandard(package, u"Secret ü");
    const std::vector<uint8_t> info = ContainerStream(file, u"EncryptionInfo");
    // The sum of the parts: 12 bytes of version, flags and header size, the header of 164, then 4
    // + 16 for the salt, 16 for the verifier, 4 for the hash size and 32 for the encrypted hash.
    // The 20-byte hash takes 32 bytes because AES needs whole blocks.
    ASSERT_EQ(info.size(), 248u);
    EXPECT_EQ(Le32At(info, 0), 0x00020004u);  // version 4.2
    EXPECT_EQ(Le32At(info, 4), 0x24u);
    // The header starts at offset 12, so its 164 bytes end at 176, where the salt size is read
    // below.
    EXPECT_EQ(Le32At(info, 8), 164u);
    // The offsets 20, 24 and 28 hold the third to fifth header fields: cipher algorithm, hash
    // algorithm and key size in bits.
    EXPECT_EQ(Le32At(info, 20), 0x660Eu);
    EXPECT_EQ(Le32At(info, 24), 0x8004u);
    EXPECT_EQ(Le32At(info, 28), 128u);
    EXPECT_EQ(Le32At(info, 176), 16u);                // SaltSize
    EXPECT_EQ(Le32At(info, 176 + 4 + 16 + 16), 20u);  // VerifierHashSize
    const std::vector<uint8_t> encrypted = ContainerStream(file, u"EncryptedPackage");
    // 8 bytes of size come first, then the blocks, with a further block even when the last one is
    // full. Size 0 gives 8 + 16 = 24, size 16 gives 8 + 32 = 40 and size 100 gives 8 + 112 = 120.
    EXPECT_EQ(encrypted.size(), 8 + (size / 16 + 1) * 16) << size;
    // The true length is stored in front of the data, since the block count alone cannot tell
    // where the package ends.
    EXPECT_EQ(Le32At(encrypted, 0), size);
    // The storage name begins with the character 6. The literal is split after it because a hex
    // escape takes in every hex digit that follows and would swallow the "Da" of DataSpaces.
    const std::vector<uint8_t> map = ContainerStream(file,
                                                     u"\x0006"
                                                     u"DataSpaces/DataSpaceMap");
    EXPECT_EQ(Le32At(map, 8), 104u);
    const std::vector<uint8_t> transform =
        ContainerStream(file,
                        u"\x0006"
                        u"DataSpaces/TransformInfo/StrongEncryptionTransform/\x0006"
                        u"Primary");
    EXPECT_EQ(Le32At(transform, 0), 88u);

    core::MemoryStream source(file);
    EXPECT_TRUE(OLECryptoContainer::IsOurStream(source));
    std::unique_ptr<core::MemoryStream> target;
    core::String password = u"Secret ü";
    uint32_t method = 0;
    // No callback and no attempts are needed when the first password is right. The assertion stops
    // the test on failure, because target is dereferenced next.
    ASSERT_TRUE(OLECryptoContainer::Decrypt(source, target, password, nullptr, 0, &method));
    // The result is handed over rewound, so a caller can read it from the start at once.
    EXPECT_EQ(target->Position(), 0);
    EXPECT_EQ(target->Data(), package) << size;
    EXPECT_EQ(method, OLECryptoContainerEncryptorStandard::kID);
    EXPECT_TRUE(OLECryptoContainerEncryptors::CanWrite(method));
  }
}

// The password passed in is tried first and does not count as an attempt; each attempt then allows
// one question to the callback. With 2 attempts, the answers "bad1" and "bad2" use them up and
// "right" is never asked for, while "bad1" and "right" succeed at the second call. Attempts left
// without a callback end in an abort, just as a cancelled question does.
TEST(OfficeCryptoContainer, PasswordAttemptsAndTheCallback) {
  const std::vector<uint8_t> package = PackageBytes(50);
  const std::vector<uint8_t> file = EncryptStandard(package, u"right");
  struct Case {
    const char16_t* given;
    int32_t attempts;
    std::vector<core::String> answers;  // the callback's answers; "" cancels
    bool noCallback;
    int expected;  // 0 decrypted, 1 wrong password, 2 abort
    int calls;
  } cases[] = {
      {u"right", 0, {}, true, 0, 0},
      {u"", 0, {}, false, 1, 0},
      {u"wrong", 2, {u"bad1", u"bad2", u"right"}, false, 1, 2},
      {u"wrong", 2, {u"bad1", u"right"}, false, 0, 2},
      {u"", 3, {u""}, false, 2, 1},
      {u"wrong", 3, {}, true, 2, 0},
  };
  for (const Case& c : cases) {
    int calls = 0;
    const OLECryptoContainerGetPasswordFunc callback = [&](core::String& password) {
      // Taken with at(), so a callback asked more often than the row has answers throws and fails
      // the test. The counter also rises for an answer that cancels.
      const core::String answer = c.answers.at(static_cast<size_t>(calls++));
      if (answer.empty()) return false;
      password = answer;
      return true;
    };
    core::MemoryStream source(file);
    std::unique_ptr<core::MemoryStream> target;
    core::String password = c.given;
    // Captures by reference, so each run writes into this row's target and password, which are
    // checked afterwards.
    const auto run = [&] {
      return OLECryptoContainer::Decrypt(source, target, password,
                                         c.noCallback ? nullptr : callback, c.attempts);
    };
    switch (c.expected) {
      case 0:
        EXPECT_TRUE(run());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Data(), package);
        // The password that opened the file comes back through the reference, even when it was the
        // callback that supplied it.
        EXPECT_EQ(password, u"right");
        break;
      case 1:
        try {
          run();
          ADD_FAILURE() << "no error";
        } catch (const OLECryptoContainerError& e) {
          EXPECT_EQ(e.Message(), u"The password you supplied is not correct.");
        }
        // A failed attempt must not leave a half-decrypted stream behind.
        EXPECT_EQ(target, nullptr);
        break;
      default:
        EXPECT_THROW(run(), core::AbortException);
        EXPECT_EQ(target, nullptr);
    }
    EXPECT_EQ(calls, c.calls) << core::U8(c.given) << " " << c.attempts;
  }
}

TEST(OfficeCryptoContainer, OtherStreamsAreNoContainers) {
  // A ZIP package, a small compound file, and one without the encrypted package.
  std::vector<uint8_t> zip = PackageBytes(3000);
  // Gives the data the two letters a ZIP file begins with; at 3000 bytes it is not turned away for
  // being short.
  zip[0] = 'P';
  zip[1] = 'K';
  CompoundFileWriter small;
  // The four bytes are a valid version 4.2, but nothing follows them and there is no
  // EncryptedPackage stream.
  small.AddStream(small.Root(), u"EncryptionInfo", {4, 0, 2, 0});
  core::MemoryStream smallFile;
  small.Save(smallFile);
  CompoundFileWriter noPackage;
  // 5000 bytes put this file well above the 1024 a container needs, so its size is not what rules
  // it out.
  noPackage.AddStream(noPackage.Root(), u"EncryptionInfo", PackageBytes(5000));
  core::MemoryStream noPackageFile;
  noPackage.Save(noPackageFile);
  for (const std::vector<uint8_t>& bytes : {zip, smallFile.Data(), noPackageFile.Data()}) {
    core::MemoryStream stream(bytes);
    stream.SetPosition(0);
    EXPECT_FALSE(OLECryptoContainer::IsOurStream(stream));
    std::unique_ptr<core::MemoryStream> target;
    // This overload takes no callback. A foreign stream gives false and no exception, with the
    // position still at 0, so a caller can go on to read the same stream as an ordinary document.
    EXPECT_FALSE(OLECryptoContainer::Decrypt(stream, u"x", target));
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(target, nullptr);
  }
}

TEST(OfficeCryptoContainer, DamagedOrUnknownEncryptionInfoIsRefused) {
  const std::vector<uint8_t> file = EncryptStandard(PackageBytes(40), u"pw");
  const std::vector<uint8_t> info = ContainerStream(file, u"EncryptionInfo");
  const std::vector<uint8_t> package = ContainerStream(file, u"EncryptedPackage");
  // Takes the bytes by value and returns the changed copy, so each row starts from the same
  // undamaged streams.
  const auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  // The offsets follow the layout checked in the round trip test: 0 is the version, 8 the header
  // size and 176 the salt size. The code in a message is the whole version field in decimal:
  // 0x00030004 is 3 * 65536 + 4 = 196612. A header of 163 bytes leaves 163 - 32 = 131 for the
  // name, which is no whole number of 16-bit characters. The very large sizes would overflow or
  // turn negative in careless 32-bit sums.
  const struct {
    const char* what;
    std::vector<uint8_t> info, package;
    const char16_t* message;  // null: any container error
  } cases[] = {
      {"version 4.3", patched(info, 0, 0x00030004), package,
       u"Unsupported encryptor (Code: 196612)."},
      {"version 3.2", patched(info, 0, 0x00020003), package,
       u"Unsupported encryptor (Code: 131075)."},
      {"a header below 32 bytes", patched(info, 8, 20), package, nullptr},
      {"an odd provider name", patched(info, 8, 163), package, nullptr},
      {"a header past the stream", patched(info, 8, 0x7FFFFFF0), package, nullptr},
      {"a salt past the stream", patched(info, 176, 0xFFFFFF00), package, nullptr},
      {"a package size past its data", info, patched(package, 0, 0xFFFFFFF0), nullptr},
  };
  for (const auto& c : cases) {
    // Padding keeps the file above the 1024 bytes a container needs.
    std::vector<uint8_t> container = MakeContainer(c.info, c.package);
    core::MemoryStream source(container);
    std::unique_ptr<core::MemoryStream> target;
    try {
      // The password is the right one, so only the damage can cause the error. An exception of
      // another type is not caught below and fails the test.
      OLECryptoContainer::Decrypt(source, u"pw", target);
      ADD_FAILURE() << c.what;
    } catch (const OLECryptoContainerError& e) {
      if (c.message) {
        EXPECT_EQ(e.Message(), c.message) << c.what;
      }
    }
    EXPECT_EQ(target, nullptr) << c.what;
  }
}

// The binary spreadsheet's RC4 description: a 40-bit default key and a 20-byte hash.
TEST(OfficeCryptoContainer, StandardInfoReaderTakesTheRc4ProviderCase) {
  std::vector<uint8_t> info;
  // Writes the lowest byte first by shifting, whatever the byte order of the machine.
  const auto put = [&info](uint32_t v) {
    for (int i = 0; i < 4; ++i) info.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0x04);     // Flags
  put(32 + 10);  // HeaderSize: the name " RC4" and its terminator
  // Eight fields of 4 bytes make up the 32 fixed bytes counted in HeaderSize. The fifth, the key
  // size, is 0 here and must be read as 40 bits.
  for (uint32_t v : {0x04u, 0u, 0x6801u, 0x8004u, 0u, 1u, 0u, 0u}) put(v);
  // The length 5 is given because a string built from the literal alone would stop at the zero and
  // lose the terminator. Each character becomes its low byte and a 0, which gives the 10 bytes
  // counted above.
  for (char16_t c : std::u16string(u" RC4\0", 5)) {
    info.push_back(static_cast<uint8_t>(c));
    info.push_back(0);
  }
  put(16);
  info.insert(info.end(), 16, 0xAA);  // salt
  info.insert(info.end(), 16, 0xBB);  // verifier
  put(20);
  // Exactly 20 bytes: RC4 is a stream cipher, so the hash is not filled up to 32 as it is with
  // AES.
  info.insert(info.end(), 20, 0xCC);
  OLECryptoContainerEncryptorStandard standard;
  core::MemoryStream stream(info);
  // LoadInfo begins at Flags, so the version field is not part of this stream.
  standard.LoadInfo(stream);
  // Reading must stop right at the end, which shows that 20 bytes of hash were taken and not a
  // whole number of AES blocks.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(standard.CipherAlgorithm(), 0x6801u);
  EXPECT_EQ(standard.CipherProvider(), 1u);
  EXPECT_EQ(standard.KeySize(), 40);
  // The name was stored with a leading space, which is gone here.
  EXPECT_EQ(standard.CSPName(), u"RC4");
  EXPECT_EQ(standard.Salt(), std::vector<uint8_t>(16, 0xAA));
  EXPECT_EQ(standard.EncryptedVerifierHash(), std::vector<uint8_t>(20, 0xCC));
  EXPECT_EQ(standard.VerifierHashSize(), 20u);
}

// An Agile container as MS-OFFCRYPTO describes it, built independently of the reader.
struct AgileSpec {
  const char* Chaining = "ChainingModeCBC";  // null: attribute left out
  int KeyBits = 256;
  // This text only goes into the XML. The hash really used is chosen by HashSize, so a misspelt
  // name still describes correctly encrypted data.
  const char* Hash = "SHA512";
  // 20 builds with SHA1 and any other value with SHA512. A size of 32 therefore gives SHA512 data
  // whose description claims 32 bytes.
  int HashSize = 64;
  int SpinCount = 100000;
  // Only written into the XML; the builder works in blocks of 16 whatever is set here.
  int BlockSize = 16;
  bool Integrity = true;
  bool CertificateFirst = false;
  size_t KeyValueBytes = 0;  // 0: the whole key
};

std::string AgileB64(const std::vector<uint8_t>& bytes) {
  return core::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Cuts a hash that is too long and fills up one that is too short: 64 bytes of SHA512 become a key
// of 32, while 20 bytes of SHA1 would need 12 fill bytes for the same key.
std::vector<uint8_t> AgileFit(std::vector<uint8_t> bytes, size_t size, uint8_t fill) {
  bytes.resize(size, fill);
  return bytes;
}

// Two layers of keys are built. The password hash h leads to three keys, which encrypt a random
// verifier, the verifier's hash and the package key; the package key then encrypts the data. The
// XML carries the salts and the three encrypted values, from which a reader can check the password
// and regain the package key.
std::vector<uint8_t> MakeAgileContainer(core::StringView password,
                                        const std::vector<uint8_t>& plain, const AgileSpec& spec) {
  const HashAlgorithm hash = spec.HashSize == 20 ? HashAlgorithm::SHA1 : HashAlgorithm::SHA512;
  const HashAlgorithmType type =
      spec.HashSize == 20 ? HashAlgorithmType::SHA1 : HashAlgorithmType::SHA512;
  // Without a chaining attribute the data is encrypted as CBC, so the reader has to take that as
  // its default. An unknown name also falls to CBC here and differs only in the description.
  const AesMode mode = spec.Chaining && std::string(spec.Chaining) == "ChainingModeCFB"
                           ? AesMode::CFB8
                           : AesMode::CBC;
  const size_t keyBytes = static_cast<size_t>(spec.KeyBits / 8);
  std::vector<uint8_t> passwordSalt(16), keySalt(16), packageKey(keyBytes), verifier(16);
  RandomBytes(passwordSalt);
  RandomBytes(keySalt);
  RandomBytes(packageKey);
  RandomBytes(verifier);
  const std::vector<uint8_t> h = PasswordHashCodeCalculator::CalculatePasswordHash(
      password, passwordSalt, spec.SpinCount, type, true);
  // The key is the hash of h followed by the 8-byte block, cut or filled to the key length, with
  // the password salt as the IV. Data is filled with zeros to whole blocks, so a SHA1 hash of 20
  // bytes becomes 32 and a SHA512 hash stays at 64.
  const auto encryptWith = [&](const uint8_t(&block)[8], std::vector<uint8_t> data) {
    std::vector<uint8_t> input = h;
    input.insert(input.end(), block, block + 8);
    const std::vector<uint8_t> key = AgileFit(ComputeHash(hash, input), keyBytes, 0x36);
    data.resize((data.size() + 15) / 16 * 16, 0);
    return AesEncrypt(mode, key, passwordSalt, data);
  };
  // A different block for each purpose gives three different keys from the same h. The reader
  // derives its keys from the same blocks, so they must not change.
  static const uint8_t kInput[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
  static const uint8_t kValue[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
  static const uint8_t kKey[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};
  const std::vector<uint8_t> keyValue(
      packageKey.begin(),
      packageKey.begin() +
          static_cast<std::ptrdiff_t>(spec.KeyValueBytes ? spec.KeyValueBytes : keyBytes));

  // The plain size goes in front unencrypted, lowest byte first. The last segment is filled with
  // zeros, so only this number tells where the package ends.
  std::vector<uint8_t> encrypted(8);
  const uint64_t size = plain.size();
  for (int i = 0; i < 8; ++i)
    encrypted[static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  // Each segment of 4096 bytes is encrypted on its own, with an IV hashed from the key salt and
  // the segment number. A package of 2 * 4096 + 7 bytes gives segments of 4096, 4096 and 7, the
  // last filled to 16, so the stream is 8 + 8192 + 16 = 8216 bytes long.
  for (size_t offset = 0, n = 0; offset < plain.size(); offset += 4096, ++n) {
    std::vector<uint8_t> ivInput = keySalt;
    for (int i = 0; i < 4; ++i) ivInput.push_back(static_cast<uint8_t>(n >> (8 * i)));
    const std::vector<uint8_t> iv = AgileFit(ComputeHash(hash, ivInput), 16, 0x36);
    std::vector<uint8_t> segment(
        plain.begin() + static_cast<std::ptrdiff_t>(offset),
        plain.begin() + static_cast<std::ptrdiff_t>(std::min(offset + 4096, plain.size())));
    segment.resize((segment.size() + 15) / 16 * 16, 0);
    const std::vector<uint8_t> out = AesEncrypt(mode, packageKey, iv, segment);
    encrypted.insert(encrypted.end(), out.begin(), out.end());
  }

  const std::string chaining =
      spec.Chaining ? std::string(" cipherChaining=\"") + spec.Chaining + "\"" : "";
  // Used for both keyData and encryptedKey, so a bad value from the spec stands in both elements.
  const std::string common = " blockSize=\"" + std::to_string(spec.BlockSize) + "\" keyBits=\"" +
                             std::to_string(spec.KeyBits) + "\" hashSize=\"" +
                             std::to_string(spec.HashSize) + "\" cipherAlgorithm=\"AES\"" +
                             chaining + " hashAlgorithm=\"" + spec.Hash + "\"";
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
      "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<keyData saltSize=\"16\"" +
      common + " saltValue=\"" + AgileB64(keySalt) + "\"/>";
  // The two values are filler and not computed from the package; a container decrypts with them or
  // without the element.
  if (spec.Integrity)
    xml += "<dataIntegrity encryptedHmacKey=\"" + AgileB64(std::vector<uint8_t>(64, 1)) +
           "\" encryptedHmacValue=\"" + AgileB64(std::vector<uint8_t>(64, 2)) + "\"/>";
  xml += "<keyEncryptors>";
  if (spec.CertificateFirst)
    xml +=
        "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\"/>";
  xml +=
      "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
      "<p:encryptedKey spinCount=\"" +
      std::to_string(spec.SpinCount) + "\" saltSize=\"16\"" + common + " saltValue=\"" +
      AgileB64(passwordSalt) + "\" encryptedVerifierHashInput=\"" +
      AgileB64(encryptWith(kInput, verifier)) + "\" encryptedVerifierHashValue=\"" +
      AgileB64(encryptWith(kValue, ComputeHash(hash, verifier))) + "\" encryptedKeyValue=\"" +
      AgileB64(encryptWith(kKey, keyValue)) + "\"/></keyEncryptor></keyEncryptors></encryption>";
  // Version 4.4 and a flags field, 8 bytes in all, stand in front of the XML.
  std::vector<uint8_t> info = {4, 0, 4, 0, 0x40, 0, 0, 0};
  info.insert(info.end(), xml.begin(), xml.end());
  return MakeContainer(info, encrypted);
}

// Returns false for a wrong password only and leaves plain untouched then. Other container errors
// are thrown on, so that a caller can check their message.
bool DecryptAgile(const std::vector<uint8_t>& file, core::StringView password,
                  std::vector<uint8_t>& plain) {
  core::MemoryStream source(file);
  std::unique_ptr<core::MemoryStream> target;
  core::String tried(password);
  uint32_t method = 0;
  try {
    OLECryptoContainer::Decrypt(source, target, tried, nullptr, 0, &method);
  } catch (const OLECryptoContainerError& e) {
    // Both kinds of failure have the same exception type, so the message has to tell them apart.
    if (e.Message() == u"The password you supplied is not correct.") return false;
    throw;
  }
  // The method is told, so that a save can tell it cannot write it.
  EXPECT_EQ(method, OLECryptoContainerEncryptorAgile::kID);
  EXPECT_FALSE(OLECryptoContainerEncryptors::CanWrite(method));
  plain = target->Data();
  return true;
}

TEST(OfficeCryptoContainer, AgileContainersDecrypt) {
  const std::vector<uint8_t> plain = PackageBytes(2 * 4096 + 7);  // a short last segment
  AgileSpec sha1Cfb;
  sha1Cfb.KeyBits = 128;
  sha1Cfb.Hash = "SHA1";
  sha1Cfb.HashSize = 20;
  sha1Cfb.SpinCount = 1000;
  sha1Cfb.Chaining = "ChainingModeCFB";
  // Copied from the SHA1 case, but with the chaining attribute and the integrity element left out.
  AgileSpec defaultChaining = sha1Cfb;
  defaultChaining.Chaining = nullptr;
  defaultChaining.Integrity = false;
  for (const AgileSpec& spec : {AgileSpec{}, sha1Cfb, defaultChaining}) {
    const std::vector<uint8_t> file = MakeAgileContainer(u"pässword", plain, spec);
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecryptAgile(file, u"pässword", out)) << spec.Hash;
    EXPECT_EQ(out, plain) << spec.Hash;
    EXPECT_FALSE(DecryptAgile(file, u"password", out)) << spec.Hash;
  }
}

TEST(OfficeCryptoContainer, AgileDescriptionsOutsideTheRulesAreRefused) {
  const std::vector<uint8_t> plain = PackageBytes(100);
  // 10 rounds in place of 100000 keep the rows quick to build. The change is applied last, so a
  // row can set its own spin count.
  const auto with = [](auto change) {
    AgileSpec spec;
    spec.SpinCount = 10;
    change(spec);
    return spec;
  };
  const struct {
    const char* what;
    AgileSpec spec;
  } cases[] = {
      {"a hash name in lower case", with([](AgileSpec& s) { s.Hash = "sha512"; })},
      {"a hash name with a hyphen", with([](AgileSpec& s) { s.Hash = "SHA-512"; })},
      {"a hash size that does not fit", with([](AgileSpec& s) { s.HashSize = 32; })},
      {"an unknown chaining", with([](AgileSpec& s) { s.Chaining = "ChainingModeECB"; })},
      {"a certificate encryptor first", with([](AgileSpec& s) { s.CertificateFirst = true; })},
      {"a spin count past the limit", with([](AgileSpec& s) { s.SpinCount = 10000001; })},
      {"a block size of 0", with([](AgileSpec& s) { s.BlockSize = 0; })},
      {"a block size of 32", with([](AgileSpec& s) { s.BlockSize = 32; })},
      {"a key value shorter than the key", with([](AgileSpec& s) { s.KeyValueBytes = 16; })},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file;
    if (c.spec.SpinCount > OLECryptoContainerEncryptorAgile::kMaxSpinCount) {
      // Not built with that many rounds: the count is patched into a small container.
      AgileSpec small = c.spec;
      small.SpinCount = 1;
      file = MakeAgileContainer(u"pw", plain, small);
      const std::vector<uint8_t> info = ContainerStream(file, u"EncryptionInfo");
      std::string text(info.begin(), info.end());
      // The 13 characters replaced include both quotes, so the whole attribute is exchanged. The
      // verifier still belongs to 1 round, but the error expected is not that of a wrong password,
      // so the count must be refused before the password is judged.
      text.replace(text.find("spinCount=\"1\""), 13, "spinCount=\"10000001\"");
      file = MakeContainer(std::vector<uint8_t>(text.begin(), text.end()),
                           ContainerStream(file, u"EncryptedPackage"));
    } else {
      file = MakeAgileContainer(u"pw", plain, c.spec);
    }
    std::vector<uint8_t> out;
    try {
      DecryptAgile(file, u"pw", out);
      ADD_FAILURE() << c.what;
    } catch (const OLECryptoContainerError& e) {
      // The password is right in every row. Had the reader called it wrong, DecryptAgile would
      // have returned false and the line above would report the failure.
      EXPECT_EQ(e.Message(),
                u"Internal error occurred while processing a password protected document.")
          << c.what;
    }
  }
  // Writing with the Agile method fails before anything is written.
  core::MemoryStream source(plain);
  core::MemoryStream target;
  EXPECT_THROW(
      OLECryptoContainer::Encrypt(source, target, u"pw", OLECryptoContainerEncryptorAgile::Class()),
      OLECryptoContainerError);
  EXPECT_EQ(target.Size(), 0);
}

// LibreOffice opens a DOCX it made from text once we have encrypted it, with the password
// only.
TEST(OfficeCryptoContainer, LibreOfficeOpensOurStandardContainer) {
  const std::string soffice = test::FindProgram("soffice");
  std::string output;
  // The empty path is tested first, so Python is not started when LibreOffice is absent.
  if (soffice.empty() || test::RunProgram({"/usr/bin/python3", "-c", "import uno"}, output) != 0)
    QV_PEER_MISSING() << "LibreOffice or its Python bridge is not installed";
  const char* data = std::getenv("QV_TEST_DATA");
  // Stops here when the variable is not set, since a std::string must not be built from a null
  // pointer.
  ASSERT_NE(data, nullptr);
  const std::string script = std::string(data) + "/../support/libreoffice_password.py";
  test::TempDir dir;
  dir.Write(u"letter.txt", "Dear reader,\nthis package was encrypted by us.\n");
  // A profile inside the temporary directory keeps the run apart from the user's own LibreOffice
  // settings.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  ASSERT_EQ(test::RunProgram({soffice, profile, "--headless", "--convert-to", "docx", "--outdir",
                              core::U8(dir.Path()), core::U8(dir.File(u"letter.txt"))},
                             output),
            0)
      << output;
  std::ifstream docx(core::U8(dir.File(u"letter.docx")), std::ios::binary);
  const std::vector<uint8_t> package((std::istreambuf_iterator<char>(docx)),
                                     std::istreambuf_iterator<char>());
  // A file that could not be opened reads as empty, so a missing letter.docx is noticed here.
  ASSERT_GT(package.size(), 100u);
  const std::vector<uint8_t> encrypted = EncryptStandard(package, u"Pass wörd 7");
  const std::string path = core::U8(dir.File(u"encrypted.docx"));
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the script opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(encrypted.data()),
             static_cast<std::streamsize>(encrypted.size()));
  const std::string text = core::U8(dir.File(u"out.txt"));
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", script, path, text, "Pass wörd 7"}, output), 0)
      << output;
  std::ifstream in(text, std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Drops a UTF-8 byte order mark if the exported text starts with one, as the comparison is byte
  // for byte.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
  EXPECT_EQ(content, "Dear reader,\nthis package was encrypted by us.\n");
  // A wrong password has an exit status of its own, so a script that fails for another reason does
  // not pass as a refusal.
  EXPECT_EQ(test::RunProgram({"/usr/bin/python3", script, path, text, "wrong"}, output), 2)
      << output;
}

}  // namespace
}  // namespace qv::platform::crypto
