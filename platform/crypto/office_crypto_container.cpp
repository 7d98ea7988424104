// The encrypted Office document container, its encryptor registry and the Standard and
// Agile encryptors.
#include "platform/crypto/office_crypto_container.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

#include "core/base64.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/password_hash.h"
#include "platform/crypto/random.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/xml_document.h"

namespace qv::platform::crypto {

namespace {

// Reads and writes password-protected Office packages: a compound file with an EncryptionInfo
// stream that describes the keys and an EncryptedPackage stream with the enciphered document.
// Decrypt takes the method's ID from the start of the info and has the registry create the
// matching encryptor. LoadInfo, CheckPassword and DecryptPackage must then run in that order,
// since each relies on fields set by the one before; CheckPassword leaves the data key behind.
// Writing goes through InitializeForEncryption, SaveInfo and EncryptPackage, which the Standard
// method supports and the Agile one refuses. Encrypt also adds the data-space streams, whose
// contents are fixed.
constexpr char16_t kInternalErrorText[] =
    u"Internal error occurred while processing a password protected document.";
constexpr char16_t kWrongPasswordText[] = u"The password you supplied is not correct.";
constexpr char16_t kDefaultCspName[] =
    u"Microsoft Enhanced RSA and AES Cryptographic Provider (Prototype)";

// CryptoAPI identifiers. The Standard header stores them as they are; the Agile loader translates
// its attribute texts into the same numbers, so HashOfId serves both methods.
constexpr uint32_t kCalgAes128 = 0x660E;
constexpr uint32_t kCalgAes192 = 0x660F;
constexpr uint32_t kCalgAes256 = 0x6610;
constexpr uint32_t kCalgRc4 = 0x6801;
constexpr uint32_t kCalgSha1 = 0x8004;
constexpr uint32_t kCalgSha256 = 0x800C;
constexpr uint32_t kCalgSha384 = 0x800D;
constexpr uint32_t kCalgSha512 = 0x800E;
constexpr uint32_t kProvRsaFull = 1;
constexpr uint32_t kProvRsaAes = 0x18;
constexpr uint32_t kModeCbc = 1;
constexpr uint32_t kModeEcb = 2;
constexpr uint32_t kModeCfb = 4;

[[noreturn]] void ThrowContainerInternalError() {
  throw OLECryptoContainerError(core::String(kInternalErrorText));
}

std::vector<uint8_t> ContainerUtf16Le(core::StringView text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

void ContainerPut32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t ContainerRead32(core::Stream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

std::vector<uint8_t> ContainerReadBytes(core::Stream& stream, uint64_t count) {
  // Compared before the allocation, so a huge count in a damaged file throws instead of claiming
  // the memory.
  if (count > static_cast<uint64_t>(stream.Size() - stream.Position()))
    throw core::IOException("Stream read error: unexpected end of data");
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(count));
  return bytes;
}

// Reads until the buffer is full or the source ends; the count read.
int64_t FillContainerBuffer(core::Stream& source, std::vector<uint8_t>& buffer) {
  int64_t filled = 0;
  const auto size = static_cast<int64_t>(buffer.size());
  while (filled < size) {
    // One Read may return less than was asked. Looping makes a short count mean the end of the
    // source, which the callers' loops rely on.
    const int64_t read = source.Read(buffer.data() + filled, size - filled);
    if (read <= 0) break;
    filled += read;
  }
  return filled;
}

// Cut to `size`, or padded to it with `fill`.
std::vector<uint8_t> FitBytes(std::vector<uint8_t> bytes, size_t size, uint8_t fill) {
  bytes.resize(size, fill);
  return bytes;
}

crypto::HashAlgorithm HashOfId(uint32_t id) {
  switch (id) {
    case kCalgSha1:
      return crypto::HashAlgorithm::SHA1;
    case kCalgSha256:
      return crypto::HashAlgorithm::SHA256;
    case kCalgSha384:
      return crypto::HashAlgorithm::SHA384;
    case kCalgSha512:
      return crypto::HashAlgorithm::SHA512;
    default:
      ThrowContainerInternalError();
  }
}

// The algorithm's ID decides the key length; the keySize_ read from the Standard header has no say
// in it. RC4 has no entry here, so it throws.
size_t AesKeyLengthOfId(uint32_t id) {
  switch (id) {
    case kCalgAes128:
      return 16;
    case kCalgAes192:
      return 24;
    case kCalgAes256:
      return 32;
    default:
      ThrowContainerInternalError();
  }
}

AesMode AesModeOf(uint32_t chaining) {
  switch (chaining) {
    case kModeCbc:
      return AesMode::CBC;
    case kModeEcb:
      return AesMode::ECB;
    case kModeCfb:
      return AesMode::CFB8;
    default:
      ThrowContainerInternalError();
  }
}

// The registry, filled with the built-in methods on first use.
struct EncryptorRegistry {
  std::mutex Lock;
  std::vector<OLECryptoContainerEncryptorClass> Classes;
};

EncryptorRegistry& Registry() {
  // Built once, even when threads race for it, and never freed, so it can still be used while
  // other statics are destroyed at exit.
  static EncryptorRegistry* registry = [] {
    auto* r = new EncryptorRegistry;
    r->Classes.push_back(OLECryptoContainerEncryptorAgile::Class());
    r->Classes.push_back(OLECryptoContainerEncryptorStandard::Class());
    return r;
  }();
  return *registry;
}

}  // namespace

// Encryptor base.

void OLECryptoContainerEncryptor::DecryptPackage(core::Stream& source, core::Stream& target) {
  // The package goes in at the target's current position; what stands before it is kept.
  const int64_t start = target.Position();
  uint8_t sizeBytes[8];
  source.ReadBuffer(sizeBytes, 8);
  uint64_t streamSize = 0;
  // The size is stored low byte first, so the last byte is taken first: hexadecimal 10 27 and six
  // zero bytes give 10000.
  for (int i = 7; i >= 0; --i) streamSize = (streamSize << 8) | sizeBytes[i];
  // The size decides the target's allocation: it may not claim more than the data holds.
  if (streamSize > static_cast<uint64_t>(source.Size() - source.Position()))
    throw OLECryptoContainerError(
        u"The encrypted package is damaged: its size exceeds the encrypted data.");
  // A memory target only reserves the room: the data overwrites it anyway.
  if (auto* memory = dynamic_cast<core::MemoryStream*>(&target))
    memory->Data().reserve(static_cast<size_t>(start) + static_cast<size_t>(streamSize) + 16);
  else
    target.SetSize(start + static_cast<int64_t>(streamSize));
  // DecryptData may write padding as well, so the target can run past the real size. The Standard
  // method stores a package of 100 bytes as 112, and the SetSize that follows cuts it back to 100.
  DecryptData(source, target);
  target.SetSize(start + static_cast<int64_t>(streamSize));
}

void OLECryptoContainerEncryptor::EncryptPackage(core::Stream& source, core::Stream& target) {
  const auto size = static_cast<uint64_t>(source.Size() - source.Position());
  uint8_t sizeBytes[8];
  for (int i = 0; i < 8; ++i) sizeBytes[i] = static_cast<uint8_t>(size >> (8 * i));
  target.WriteBuffer(sizeBytes, 8);
  EncryptData(source, target);
}

std::unique_ptr<OLECryptoContainerEncryptor> OLECryptoContainerEncryptorClass::CreateForEncryption(
    core::StringView password) const {
  std::unique_ptr<OLECryptoContainerEncryptor> encryptor = Create();
  encryptor->InitializeForEncryption(password);
  return encryptor;
}

// Registry.

bool OLECryptoContainerEncryptors::FindByID(uint32_t id, OLECryptoContainerEncryptorClass& result) {
  EncryptorRegistry& registry = Registry();
  const std::lock_guard<std::mutex> lock(registry.Lock);
  for (const auto& c : registry.Classes)
    if (c.ID == id) {
      // Copied under the lock, so the result outlives a later Unregister.
      result = c;
      return true;
    }
  return false;
}

OLECryptoContainerEncryptorClass OLECryptoContainerEncryptors::GetByID(uint32_t id) {
  OLECryptoContainerEncryptorClass result;
  if (!FindByID(id, result))
    throw OLECryptoContainerError(
        core::Format(u"Unsupported encryptor (Code: %d).", {core::IntToStr(id)}));
  return result;
}

bool OLECryptoContainerEncryptors::CanWrite(uint32_t id) {
  return id == OLECryptoContainerEncryptorStandard::kID;
}

void OLECryptoContainerEncryptors::Register(OLECryptoContainerEncryptorClass encryptorClass) {
  EncryptorRegistry& registry = Registry();
  const std::lock_guard<std::mutex> lock(registry.Lock);
  // Appended, and searches run from the front: a class whose ID is already present takes effect
  // only after Unregister has removed the earlier one.
  registry.Classes.push_back(std::move(encryptorClass));
}

void OLECryptoContainerEncryptors::Unregister(uint32_t id) {
  EncryptorRegistry& registry = Registry();
  const std::lock_guard<std::mutex> lock(registry.Lock);
  auto& classes = registry.Classes;
  auto it = std::find_if(classes.begin(), classes.end(),
                         [id](const OLECryptoContainerEncryptorClass& c) { return c.ID == id; });
  if (it != classes.end()) classes.erase(it);
}

// CryptoAPI-style base.

std::vector<uint8_t> OLECryptoContainerEncryptorCryptoAPI::CalculateHash(
    std::span<const uint8_t> bytes, uint32_t hashId) const {
  // Zero stands for the encryptor's own hash. The Agile segments pass their algorithm explicitly,
  // as keyData may name another one.
  return ComputeHash(HashOfId(hashId ? hashId : hashAlgorithm_), bytes);
}

// Standard encryption.

OLECryptoContainerEncryptorClass OLECryptoContainerEncryptorStandard::Class() {
  return {kID, [] { return std::make_unique<OLECryptoContainerEncryptorStandard>(); }};
}

OLECryptoContainerEncryptorStandard::OLECryptoContainerEncryptorStandard() {
  // The settings of a new document: AES-128 with SHA-1. LoadInfo replaces them with those of the
  // file, except the chaining mode, which the header does not carry.
  hashAlgorithm_ = kCalgSha1;
  cspName_ = kDefaultCspName;
  flags_ = 0x24;
  cipherChainingMode_ = kModeEcb;
  cipherAlgorithm_ = kCalgAes128;
  cipherProvider_ = kProvRsaAes;
  keySize_ = 128;
}

void OLECryptoContainerEncryptorStandard::LoadInfo(core::Stream& stream) {
  const auto remaining = [&stream] {
    return static_cast<uint64_t>(stream.Size() - stream.Position());
  };
  flags_ = ContainerRead32(stream);
  const uint32_t headerSize = ContainerRead32(stream);
  // Eight 4-byte fields make 32 bytes, and the rest is a UTF-16 name, thus even: 34 passes, 35
  // does not. The test against 32 must come first, since headerSize - 32 would wrap round for a
  // smaller size.
  if (headerSize < 32 || (headerSize - 32) % 2 != 0 || headerSize > remaining())
    throw OLECryptoContainerError(
        u"The encryption information is damaged: its header has a wrong size.");
  flags_ = ContainerRead32(stream);
  ContainerRead32(stream);  // SizeExtra
  cipherAlgorithm_ = ContainerRead32(stream);
  hashAlgorithm_ = ContainerRead32(stream);
  keySize_ = static_cast<int32_t>(ContainerRead32(stream));
  if (keySize_ == 0) keySize_ = 40;
  cipherProvider_ = ContainerRead32(stream);
  ContainerRead32(stream);  // Reserved1
  ContainerRead32(stream);  // Reserved2
  const std::vector<uint8_t> name = ContainerReadBytes(stream, headerSize - 32);
  core::String cspName;
  for (size_t i = 0; i + 1 < name.size(); i += 2)
    cspName.push_back(static_cast<char16_t>(name[i] | (name[i + 1] << 8)));
  // Trimmed of control characters and blanks at both ends, the terminating zero with them.
  size_t first = 0, last = cspName.size();
  while (first < last && cspName[first] < 0x21) ++first;
  while (last > first && cspName[last - 1] < 0x21) --last;
  cspName = cspName.substr(first, last - first);
  cspName_ = std::move(cspName);
  const uint32_t saltSize = ContainerRead32(stream);
  if (saltSize > remaining())
    throw OLECryptoContainerError(
        u"The encryption information is damaged: its salt exceeds the stream.");
  salt_ = ContainerReadBytes(stream, saltSize);
  encryptedVerifier_ = ContainerReadBytes(stream, 16);
  verifierHashSize_ = ContainerRead32(stream);
  // RC4 keeps the hash at its own size, whatever the provider; AES pads it to its blocks.
  const uint64_t hashBytes = cipherAlgorithm_ == kCalgRc4      ? verifierHashSize_
                             : cipherProvider_ == kProvRsaFull ? 20
                                                               : 32;
  if (hashBytes > remaining())
    throw OLECryptoContainerError(
        u"The encryption information is damaged: its verifier hash exceeds the stream.");
  encryptedVerifierHash_ = ContainerReadBytes(stream, static_cast<size_t>(hashBytes));
}

// Derives the key from the password and the salt, which must be set by then. The password hash
// gets a block number appended and is hashed again, and the result is stretched to the key's
// length.
void OLECryptoContainerEncryptorStandard::CreateCipherKey(core::StringView password) {
  if (hashAlgorithm_ != kCalgSha1) ThrowContainerInternalError();
  const size_t keyLength = AesKeyLengthOfId(cipherAlgorithm_);
  Hash hash(crypto::HashAlgorithm::SHA1);
  std::vector<uint8_t> h =
      PasswordHashCodeCalculator::CalculatePasswordHash(password, salt_, 50000, hash, true);
  // Block number 0: one key serves the whole package.
  const uint8_t block[4] = {0, 0, 0, 0};
  hash.Update(h);
  hash.Update(block);
  h = hash.Final();
  // The key derivation of CryptDeriveKey: two padded digests, the key their leading bytes.
  std::vector<uint8_t> key;
  // SHA-1 works on 64-byte blocks and yields 20 bytes, which alter only the start of each buffer.
  // One digest would do for a 16-byte key; the two together give 40 bytes, enough for the 32 of
  // AES-256.
  for (uint8_t pad : {uint8_t{0x36}, uint8_t{0x5C}}) {
    std::vector<uint8_t> buffer(64, pad);
    for (size_t i = 0; i < h.size(); ++i) buffer[i] ^= h[i];
    const std::vector<uint8_t> x = ComputeHash(crypto::HashAlgorithm::SHA1, buffer);
    key.insert(key.end(), x.begin(), x.end());
  }
  key.resize(keyLength);
  cipherKey_ = std::move(key);
  cipherChainingMode_ = kModeEcb;
}

// Deciphers the random verifier, hashes it and compares that with the deciphered stored hash.
// cipherKey_ is replaced even when the password is wrong, so DecryptData may run only after a true
// result.
bool OLECryptoContainerEncryptorStandard::CheckPassword(core::StringView password) {
  CreateCipherKey(password);
  const std::vector<uint8_t> verifier = FitBytes(
      AesDecrypt(AesMode::ECB, cipherKey_, {}, FitBytes(encryptedVerifier_, 16, 0)), 16, 0);
  const std::vector<uint8_t> computed = CalculateHash(verifier);
  std::vector<uint8_t> encryptedHash = encryptedVerifierHash_;
  encryptedHash.resize((encryptedHash.size() + 15) / 16 * 16, 0);
  const std::vector<uint8_t> expected = AesDecrypt(AesMode::ECB, cipherKey_, {}, encryptedHash);
  // Only the leading bytes count: SHA-1 gives 20, while the stored hash was padded to whole
  // blocks, 32 bytes.
  return expected.size() >= computed.size() &&
         std::equal(computed.begin(), computed.end(), expected.begin());
}

void OLECryptoContainerEncryptorStandard::InitializeForEncryption(core::StringView password) {
  salt_.assign(16, 0);
  // The salt goes into the password hash, so it must be filled before the key is derived;
  // otherwise a reader would derive another key from the saved salt.
  RandomBytes(salt_);
  CreateCipherKey(password);
  std::vector<uint8_t> verifier(16);
  RandomBytes(verifier);
  encryptedVerifier_ = AesEncrypt(AesMode::ECB, cipherKey_, {}, verifier);
  const std::vector<uint8_t> hash = CalculateHash(verifier);
  // The true size, 20 for SHA-1, is recorded before the hash is padded to two whole blocks, 32
  // bytes.
  verifierHashSize_ = static_cast<uint32_t>(hash.size());
  encryptedVerifierHash_ = AesEncrypt(AesMode::ECB, cipherKey_, {}, FitBytes(hash, 32, 0));
  if (cipherProvider_ == kProvRsaFull) encryptedVerifierHash_.resize(20);
}

// Writes the fields in the order in which LoadInfo reads them; the two must change together. The
// method's ID ahead of them is the caller's work.
void OLECryptoContainerEncryptorStandard::SaveInfo(core::Stream& stream) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> name = ContainerUtf16Le(cspName_);
  ContainerPut32(out, flags_);
  // The two extra bytes are the terminating zero of the name: three characters give 32 + 6 + 2 =
  // 40.
  ContainerPut32(out, static_cast<uint32_t>(32 + name.size() + 2));
  ContainerPut32(out, flags_);
  ContainerPut32(out, 0);  // SizeExtra
  ContainerPut32(out, cipherAlgorithm_);
  ContainerPut32(out, hashAlgorithm_);
  ContainerPut32(out, static_cast<uint32_t>(keySize_));
  ContainerPut32(out, cipherProvider_);
  ContainerPut32(out, 0);
  ContainerPut32(out, 0);
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  out.push_back(0);
  ContainerPut32(out, static_cast<uint32_t>(salt_.size()));
  out.insert(out.end(), salt_.begin(), salt_.end());
  out.insert(out.end(), encryptedVerifier_.begin(), encryptedVerifier_.end());
  ContainerPut32(out, verifierHashSize_);
  out.insert(out.end(), encryptedVerifierHash_.begin(), encryptedVerifierHash_.end());
  stream.WriteBytes(out);
}

void OLECryptoContainerEncryptorStandard::DecryptData(core::Stream& source, core::Stream& target) {
  // ECB ties no block to another, so pieces can be deciphered one by one, as long as the piece
  // size is a multiple of 16.
  std::vector<uint8_t> buffer(1 << 20);
  for (;;) {
    const int64_t read = FillContainerBuffer(source, buffer);
    if (read <= 0) break;
    std::vector<uint8_t> piece(buffer.begin(), buffer.begin() + read);
    // A cut last block decrypts padded; only StreamSize bytes are kept.
    piece.resize((piece.size() + 15) / 16 * 16, 0);
    target.WriteBytes(AesDecrypt(AesMode::ECB, cipherKey_, {}, piece));
  }
}

// Full buffers go out without padding, and the tail is handled when a buffer comes back short. A
// source that ends exactly on a buffer's edge brings one more round with no bytes, which writes
// the padding block.
void OLECryptoContainerEncryptorStandard::EncryptData(core::Stream& source, core::Stream& target) {
  std::vector<uint8_t> buffer(1 << 20);
  for (;;) {
    const int64_t filled = FillContainerBuffer(source, buffer);
    if (filled == static_cast<int64_t>(buffer.size())) {
      target.WriteBytes(AesEncrypt(AesMode::ECB, cipherKey_, {}, buffer));
      continue;
    }
    // The end: PKCS #7 padding, a whole block of it after a whole number of blocks.
    std::vector<uint8_t> last(buffer.begin(), buffer.begin() + filled);
    // Ranges from 1 to 16: a tail of 100 bytes gets 12 bytes of 12, an empty one 16 bytes of 16.
    const auto pad = static_cast<uint8_t>(16 - last.size() % 16);
    last.insert(last.end(), pad, pad);
    target.WriteBytes(AesEncrypt(AesMode::ECB, cipherKey_, {}, last));
    return;
  }
}

// Agile encryption.

namespace {

// Fixed by the format. Each is appended to the password hash before hashing, so the verifier
// input, the verifier hash and the document key are enciphered under three different keys.
constexpr uint8_t kBlockKeyVerifierInput[8] = {0xFE, 0xA7, 0xD2, 0x76, 0x3B, 0x4B, 0x9E, 0x79};
constexpr uint8_t kBlockKeyVerifierValue[8] = {0xD7, 0xAA, 0x0F, 0x6D, 0x30, 0x61, 0x34, 0x4E};
constexpr uint8_t kBlockKeyEncryptedKey[8] = {0x14, 0x6E, 0x0B, 0xE7, 0xAB, 0xAC, 0xD0, 0xD6};

struct AgileKeyInfo {
  std::vector<uint8_t> Salt;
  uint32_t HashAlgorithm = 0;
  uint32_t ChainingMode = kModeCbc;
  uint32_t Provider = 0;
  uint32_t CipherAlgorithm = 0;
  int32_t KeyBits = 0;
  int32_t BlockSize = 0;
  int32_t HashSize = 0;
};

int32_t AgileIntAttribute(const storage::XmlElement& element, core::StringView name) {
  // A missing attribute reads as 0, which the size checks of LoadAgileKeyInfo refuse; a missing
  // spin count stays 0.
  if (!element.HasAttribute(name)) return 0;
  const std::string text = core::U8(element.Attribute(name));
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: an empty text, 16px or a value too large for 32 bits throws.
  if (error != std::errc() || end != text.data() + text.size()) ThrowContainerInternalError();
  return value;
}

core::String AgileTextAttribute(const storage::XmlElement& element, core::StringView name,
                                core::StringView fallback) {
  // The fallback stands in for a missing attribute only; one that is present but empty is returned
  // empty and then matches no known name.
  return element.HasAttribute(name) ? element.Attribute(name) : core::String(fallback);
}

// Accepts only combinations that the cipher and hash code here can handle and throws for the
// others: AES with 128, 192 or 256 bits, 16-byte blocks, CBC or CFB, and a hash whose name and
// size agree.
AgileKeyInfo LoadAgileKeyInfo(const storage::XmlElement& element) {
  if (element.IsNull()) ThrowContainerInternalError();
  AgileKeyInfo info;
  const std::string salt = core::Base64Decode(core::U8(element.Attribute(u"saltValue")));
  info.Salt.assign(salt.begin(), salt.end());
  const core::String chaining = AgileTextAttribute(element, u"cipherChaining", u"ChainingModeCBC");
  if (chaining == u"ChainingModeCBC")
    info.ChainingMode = kModeCbc;
  else if (chaining == u"ChainingModeCFB")
    info.ChainingMode = kModeCfb;
  else
    ThrowContainerInternalError();
  info.BlockSize = AgileIntAttribute(element, u"blockSize");
  info.KeyBits = AgileIntAttribute(element, u"keyBits");
  const core::String cipher = AgileTextAttribute(element, u"cipherAlgorithm", u"AES");
  // RC4 is refused: the stream cipher has no blocks for the segment scheme used here.
  if (cipher != u"AES") ThrowContainerInternalError();
  switch (info.KeyBits) {
    case 128:
      info.CipherAlgorithm = kCalgAes128;
      break;
    case 192:
      info.CipherAlgorithm = kCalgAes192;
      break;
    case 256:
      info.CipherAlgorithm = kCalgAes256;
      break;
    default:
      ThrowContainerInternalError();
  }
  info.Provider = kProvRsaAes;
  // The block size sizes the IVs and the padding: AES has 16-byte blocks only.
  if (info.BlockSize != 16) ThrowContainerInternalError();
  info.HashSize = AgileIntAttribute(element, u"hashSize");
  const core::String hash = AgileTextAttribute(element, u"hashAlgorithm", u"SHA1");
  const struct {
    const char16_t* Name;
    int32_t Bits;
    uint32_t Id;
  } hashes[] = {{u"SHA1", 160, kCalgSha1},
                {u"SHA256", 256, kCalgSha256},
                {u"SHA384", 384, kCalgSha384},
                {u"SHA512", 512, kCalgSha512}};
  // Name and size must agree: SHA512 with 64 bytes makes 512 bits and passes, with 32 it is
  // refused. The product is taken in 64 bits so that a large size cannot overflow.
  for (const auto& h : hashes)
    if (hash == h.Name && static_cast<int64_t>(info.HashSize) * 8 == h.Bits)
      info.HashAlgorithm = h.Id;
  if (info.HashAlgorithm == 0) ThrowContainerInternalError();
  return info;
}

}  // namespace

OLECryptoContainerEncryptorClass OLECryptoContainerEncryptorAgile::Class() {
  return {kID, [] { return std::make_unique<OLECryptoContainerEncryptorAgile>(); }};
}

// The stream must stand behind the method's ID, which Decrypt has read. Two sets of settings come
// out of the XML: keyData for the package itself, encryptedKey for unlocking the package key with
// the password.
void OLECryptoContainerEncryptorAgile::LoadInfo(core::Stream& stream) {
  const std::vector<uint8_t> rest = stream.ReadToEnd();
  // The reserved field ahead of the descriptor is skipped with whatever precedes the first tag.
  const auto tag = std::find(rest.begin(), rest.end(), '<');
  const std::span<const uint8_t> xml(rest.data() + (tag - rest.begin()),
                                     static_cast<size_t>(rest.end() - tag));
  const std::unique_ptr<storage::XmlDocument> document =
      storage::XmlDocument::Parse(xml, u"EncryptionInfo");
  const storage::XmlElement encryption = document->DocumentElement();
  if (encryption.IsNull() || encryption.Name() != u"encryption") ThrowContainerInternalError();
  const AgileKeyInfo keyData = LoadAgileKeyInfo(encryption.Child(u"keyData"));
  keyDataSalt_ = keyData.Salt;
  keyDataHashAlgorithm_ = keyData.HashAlgorithm;
  keyDataCipherChainingMode_ = keyData.ChainingMode;
  keyDataCipherProvider_ = keyData.Provider;
  keyDataCipherAlgorithm_ = keyData.CipherAlgorithm;
  keyDataKeyBits_ = keyData.KeyBits;
  keyDataBlockSize_ = keyData.BlockSize;

  const storage::XmlElement encryptedKey =
      encryption.Child(u"keyEncryptors").Child(u"keyEncryptor").Child(u"p:encryptedKey");
  const AgileKeyInfo password = LoadAgileKeyInfo(encryptedKey);
  salt_ = password.Salt;
  hashAlgorithm_ = password.HashAlgorithm;
  cipherChainingMode_ = password.ChainingMode;
  cipherProvider_ = password.Provider;
  cipherAlgorithm_ = password.CipherAlgorithm;
  keySize_ = password.KeyBits;
  blockSize_ = password.BlockSize;
  hashSize_ = password.HashSize;
  spinCount_ = AgileIntAttribute(encryptedKey, u"spinCount");
  // Each round is a digest: beyond MS-OFFCRYPTO's limit the load would seem to freeze.
  if (spinCount_ < 0 || spinCount_ > kMaxSpinCount) ThrowContainerInternalError();
  encryptedVerifierHashInput_ = core::U8(encryptedKey.Attribute(u"encryptedVerifierHashInput"));
  encryptedVerifierHashValue_ = core::U8(encryptedKey.Attribute(u"encryptedVerifierHashValue"));
  encryptedKey_ = core::U8(encryptedKey.Attribute(u"encryptedKeyValue"));
}

std::vector<uint8_t> OLECryptoContainerEncryptorAgile::DecryptWithBlockKey(
    std::span<const uint8_t> passwordHash, std::span<const uint8_t> blockKey,
    const std::string& base64) const {
  std::vector<uint8_t> input(passwordHash.begin(), passwordHash.end());
  input.insert(input.end(), blockKey.begin(), blockKey.end());
  // A long hash is cut to the key's length and a short one filled with 0x36: SHA-512 gives 64
  // bytes for a 32-byte key, SHA-1 gives 20 and needs 12 more.
  const std::vector<uint8_t> key =
      FitBytes(CalculateHash(input), static_cast<size_t>(keySize_ / 8), 0x36);
  const std::vector<uint8_t> iv = FitBytes(salt_, static_cast<size_t>(blockSize_), 0x36);
  const std::string decoded = core::Base64Decode(base64);
  std::vector<uint8_t> data(decoded.begin(), decoded.end());
  const auto block = static_cast<size_t>(blockSize_);
  // Rounded up to whole blocks, which CBC needs: 30 bytes become 32, 32 stay 32, and none stay
  // none.
  data.resize((data.size() + block - 1) / block * block, 0);
  return AesDecrypt(AesModeOf(cipherChainingMode_), key, iv, data);
}

// Compares hashes of the verifier and, on success, also recovers cryptoKey_. That key does not
// come from the password; it is stored in the file, enciphered under a key that does. DecryptData
// therefore needs a successful check first.
bool OLECryptoContainerEncryptorAgile::CheckPassword(core::StringView password) {
  Hash hash(HashOfId(hashAlgorithm_));
  const std::vector<uint8_t> passwordHash =
      PasswordHashCodeCalculator::CalculatePasswordHash(password, salt_, spinCount_, hash, true);
  const std::vector<uint8_t> input =
      DecryptWithBlockKey(passwordHash, kBlockKeyVerifierInput, encryptedVerifierHashInput_);
  const std::vector<uint8_t> computed = CalculateHash(input);
  // The deciphered hash fills whole blocks, and vectors of unequal length never match: SHA-1's 20
  // bytes arrive as 32 and must be cut.
  const std::vector<uint8_t> expected = FitBytes(
      DecryptWithBlockKey(passwordHash, kBlockKeyVerifierValue, encryptedVerifierHashValue_),
      static_cast<size_t>(hashSize_), 0);
  if (computed != expected) return false;
  std::vector<uint8_t> keyValue =
      DecryptWithBlockKey(passwordHash, kBlockKeyEncryptedKey, encryptedKey_);
  // The length comes from keyData, not from keySize_, which belongs to the password's key. Too few
  // bytes here mean a damaged file, not a wrong password, so it throws.
  const auto keyLength = static_cast<size_t>(keyDataKeyBits_ / 8);
  if (keyValue.size() < keyLength) ThrowContainerInternalError();
  keyValue.resize(keyLength);
  cryptoKey_ = std::move(keyValue);
  return true;
}

// Each 4096-byte segment is deciphered on its own, with a vector made from the salt and the
// segment's number, so the segments must be read in order from the start of the data.
void OLECryptoContainerEncryptorAgile::DecryptData(core::Stream& source, core::Stream& target) {
  constexpr int64_t kSegment = 4096;
  const auto block = static_cast<size_t>(keyDataBlockSize_);
  const AesMode mode = AesModeOf(keyDataCipherChainingMode_);
  std::vector<uint8_t> segment(kSegment);
  for (uint32_t n = 0;; ++n) {
    const int64_t filled = FillContainerBuffer(source, segment);
    if (filled == 0) break;
    std::vector<uint8_t> ivInput = keyDataSalt_;
    // The number goes in low byte first: segment 1 adds 01 00 00 00.
    for (int i = 0; i < 4; ++i) ivInput.push_back(static_cast<uint8_t>(n >> (8 * i)));
    const std::vector<uint8_t> iv =
        FitBytes(CalculateHash(ivInput, keyDataHashAlgorithm_), block, 0x36);
    std::vector<uint8_t> data(segment.begin(), segment.begin() + filled);
    data.resize((data.size() + block - 1) / block * block, 0);
    const std::vector<uint8_t> plain = AesDecrypt(mode, cryptoKey_, iv, data);
    // Only as many bytes as were read are written, though the last segment was padded for the
    // cipher; DecryptPackage then cuts to the real size.
    target.WriteBuffer(plain.data(), filled);
    if (filled < kSegment) break;
  }
}

// Agile documents are read but not written: the three writing methods throw, and CanWrite answers
// true only for the Standard ID.
void OLECryptoContainerEncryptorAgile::EncryptData(core::Stream&, core::Stream&) {
  ThrowContainerInternalError();
}

void OLECryptoContainerEncryptorAgile::InitializeForEncryption(core::StringView) {
  ThrowContainerInternalError();
}

void OLECryptoContainerEncryptorAgile::SaveInfo(core::Stream&) {
  ThrowContainerInternalError();
}

// Data spaces.

namespace {

// UNICODE-LP-P4: the byte count, the UTF-16LE characters, padding to four bytes.
void PutLengthPrefixedText(std::vector<uint8_t>& out, core::StringView text) {
  const std::vector<uint8_t> bytes = ContainerUtf16Le(text);
  ContainerPut32(out, static_cast<uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  // The stored count leaves the padding out. It is even, so 0 or 2 bytes are missing: 25
  // characters make 50 bytes and get 2 zeros.
  if (bytes.size() % 4 == 2) out.insert(out.end(), 2, 0);
}

void PutVersions(std::vector<uint8_t>& out) {
  for (uint32_t v : {1, 0, 1, 0, 1, 0}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(0);
  }
}

void PatchLength(std::vector<uint8_t>& out, size_t at, size_t end) {
  // The length counts from the field itself, its own four bytes included.
  const auto length = static_cast<uint32_t>(end - at);
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
}

}  // namespace

void OLECryptoContainerDataSpaces::WriteVersion(core::Stream& stream) {
  std::vector<uint8_t> out;
  PutLengthPrefixedText(out, u"Microsoft.Container.DataSpaces");
  PutVersions(out);
  stream.WriteBytes(out);
}

void OLECryptoContainerDataSpaces::WriteDataSpaceMap(core::Stream& stream) {
  std::vector<uint8_t> out;
  ContainerPut32(out, 8);
  ContainerPut32(out, 1);
  // Remembered so that the length can be filled in once the names are written: 12 bytes of
  // numbers, then 36 and 56 for the two texts, make 104.
  const size_t entry = out.size();
  ContainerPut32(out, 0);
  ContainerPut32(out, 1);
  ContainerPut32(out, 0);
  // These names link the parts: the map names the package stream and the data space, whose
  // definition names the transform. Encrypt uses them as stream names and in paths, so a rename
  // must be made in both places.
  PutLengthPrefixedText(out, u"EncryptedPackage");
  PutLengthPrefixedText(out, u"StrongEncryptionDataSpace");
  PatchLength(out, entry, out.size());
  stream.WriteBytes(out);
}

void OLECryptoContainerDataSpaces::WriteDataSpaceDefinition(core::Stream& stream) {
  std::vector<uint8_t> out;
  ContainerPut32(out, 8);
  ContainerPut32(out, 1);
  PutLengthPrefixedText(out, u"StrongEncryptionTransform");
  stream.WriteBytes(out);
}

void OLECryptoContainerDataSpaces::WriteDataTransformInfo(core::Stream& stream) {
  std::vector<uint8_t> out;
  ContainerPut32(out, 0);
  ContainerPut32(out, 1);
  PutLengthPrefixedText(out, u"{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}");
  // Patched at this point, as the length covers the part up to the identifier only: 12 bytes and
  // 76 of text make 88.
  PatchLength(out, 0, out.size());
  PutLengthPrefixedText(out, u"Microsoft.Container.EncryptionTransform");
  PutVersions(out);
  ContainerPut32(out, 0);
  ContainerPut32(out, 0);
  ContainerPut32(out, 0);
  ContainerPut32(out, 4);
  stream.WriteBytes(out);
}

// The container.

namespace {

// The two numbers are entry IDs within Reader and mean nothing without it; kNoEntry marks a stream
// that was not found.
struct OpenedContainer {
  std::unique_ptr<storage::CompoundFileReader> Reader;
  int32_t Info = storage::CompoundFileReader::kNoEntry;
  int32_t Package = storage::CompoundFileReader::kNoEntry;
};

bool LooksLikeCompoundFile(core::Stream& stream) {
  const int64_t start = stream.Position();
  if (stream.Size() - start <= 1024) return false;
  uint8_t signature[8];
  const int64_t read = stream.Read(signature, 8);
  stream.SetPosition(start);
  return read == 8 && storage::CompoundFileReader::HasSignature(signature);
}

// Null members when the compound file lacks one of the two streams.
OpenedContainer OpenContainer(core::Stream& stream) {
  OpenedContainer opened;
  const int64_t start = stream.Position();
  opened.Reader = storage::CompoundFileReader::Open(stream);
  stream.SetPosition(start);
  const auto streamChild = [&](core::StringView name) {
    const int32_t id = opened.Reader->FindChild(opened.Reader->Root(), name);
    // A storage with the right name does not count; the entry must be a stream.
    return id != storage::CompoundFileReader::kNoEntry &&
                   opened.Reader->Entry(id).Type == storage::CompoundFileEntryType::Stream
               ? id
               : storage::CompoundFileReader::kNoEntry;
  };
  opened.Info = streamChild(u"EncryptionInfo");
  opened.Package = streamChild(u"EncryptedPackage");
  return opened;
}

}  // namespace

bool OLECryptoContainer::IsOurStream(core::Stream& stream) {
  const int64_t start = stream.Position();
  bool result = false;
  try {
    if (LooksLikeCompoundFile(stream)) {
      const OpenedContainer opened = OpenContainer(stream);
      result = opened.Info != storage::CompoundFileReader::kNoEntry &&
               opened.Package != storage::CompoundFileReader::kNoEntry;
    }
  } catch (const std::exception&) {
    // A damaged compound file is simply not ours; the position is still restored below.
    result = false;
  }
  stream.SetPosition(start);
  return result;
}

bool OLECryptoContainer::Decrypt(core::Stream& source, std::unique_ptr<core::MemoryStream>& target,
                                 core::String& password,
                                 const OLECryptoContainerGetPasswordFunc& getPassword,
                                 int32_t attemptCount, uint32_t* encryptorID) {
  // False tells the caller that this is no encrypted container, and leaves target as it was.
  // Failures after the two checks throw.
  if (!LooksLikeCompoundFile(source)) return false;
  const OpenedContainer opened = OpenContainer(source);
  if (opened.Info == storage::CompoundFileReader::kNoEntry ||
      opened.Package == storage::CompoundFileReader::kNoEntry)
    return false;
  core::MemoryStream info(opened.Reader->ReadStream(opened.Info));
  // These four bytes are the method's ID, written by Encrypt ahead of the encryptor's own fields.
  const uint32_t version = ContainerRead32(info);
  const std::unique_ptr<OLECryptoContainerEncryptor> encryptor =
      OLECryptoContainerEncryptors::GetByID(version).Create();
  target = std::make_unique<core::MemoryStream>();
  try {
    encryptor->LoadInfo(info);
    for (;;) {
      // An empty password is never tried and leads straight to the question. With attemptCount 2
      // and no password given, the callback is asked twice, and a second wrong answer throws the
      // wrong-password error; with 0 it is not asked.
      if (!password.empty() && encryptor->CheckPassword(password)) {
        core::MemoryStream package(opened.Reader->ReadStream(opened.Package));
        encryptor->DecryptPackage(package, *target);
        target->SetPosition(0);
        if (encryptorID) *encryptorID = encryptor->ID();
        return true;
      }
      if (attemptCount < 1) throw OLECryptoContainerError(core::String(kWrongPasswordText));
      if (!getPassword || !getPassword(password)) throw core::AbortException(u"");
      --attemptCount;
    }
  } catch (...) {
    // No half-deciphered package is left to the caller.
    target.reset();
    throw;
  }
}

bool OLECryptoContainer::Decrypt(core::Stream& source, std::unique_ptr<core::MemoryStream>& target,
                                 const OLECryptoContainerGetPasswordFunc& getPassword,
                                 int32_t attemptCount) {
  core::String password;
  return Decrypt(source, target, password, getPassword, attemptCount);
}

bool OLECryptoContainer::Decrypt(core::Stream& source, core::StringView password,
                                 std::unique_ptr<core::MemoryStream>& target) {
  // A writable copy, as the full form changes its password argument. With no callback and 0
  // attempts, a wrong or empty password throws at once.
  core::String tried(password);
  return Decrypt(source, target, tried, nullptr, 0);
}

// The encryptor must already be initialized, as SaveInfo stores its salt and verifier. Decrypt
// depends on the two stream names and on the ID standing first.
void OLECryptoContainer::Encrypt(core::Stream& source, core::Stream& target,
                                 OLECryptoContainerEncryptor& encryptor) {
  storage::CompoundFileWriter file;
  core::MemoryStream info;
  std::vector<uint8_t> id;
  ContainerPut32(id, encryptor.ID());
  info.WriteBytes(id);
  encryptor.SaveInfo(info);
  file.AddStream(file.Root(), u"EncryptionInfo", std::move(info.Data()));
  source.SetPosition(0);
  core::MemoryStream package;
  package.Data().reserve(static_cast<size_t>(source.Size()) + 8 + 16);
  encryptor.EncryptPackage(source, package);
  file.AddStream(file.Root(), u"EncryptedPackage", std::move(package.Data()));
  // The control character stands in a literal of its own because a hex escape takes in all hex
  // digits that follow, and the D of DataSpaces is one.
  const struct {
    const char16_t* Path;
    void (*Write)(core::Stream&);
  } dataSpaces[] = {
      {u"\x0006"
       u"DataSpaces/Version",
       OLECryptoContainerDataSpaces::WriteVersion},
      {u"\x0006"
       u"DataSpaces/DataSpaceMap",
       OLECryptoContainerDataSpaces::WriteDataSpaceMap},
      {u"\x0006"
       u"DataSpaces/DataSpaceInfo/StrongEncryptionDataSpace",
       OLECryptoContainerDataSpaces::WriteDataSpaceDefinition},
      {u"\x0006"
       u"DataSpaces/TransformInfo/StrongEncryptionTransform/\x0006"
       u"Primary",
       OLECryptoContainerDataSpaces::WriteDataTransformInfo},
  };
  for (const auto& d : dataSpaces) {
    core::MemoryStream stream;
    d.Write(stream);
    file.AddStreamByPath(d.Path, std::move(stream.Data()));
  }
  // The target is first touched here, so an error while enciphering leaves it unchanged.
  file.Save(target);
}

void OLECryptoContainer::Encrypt(core::Stream& source, core::Stream& target,
                                 core::StringView password,
                                 const OLECryptoContainerEncryptorClass& encryptorClass) {
  const std::unique_ptr<OLECryptoContainerEncryptor> encryptor =
      encryptorClass.CreateForEncryption(password);
  Encrypt(source, target, *encryptor);
}

}  // namespace qv::platform::crypto
