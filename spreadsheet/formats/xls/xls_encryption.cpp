// XLS stream encryption: the block-keyed RC4 key stream, its verifier check, and the two
// ways of deriving the keys.
#include "spreadsheet/formats/xls/xls_encryption.h"

#include <algorithm>
#include <utility>

#include "core/stream.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/crypto/random.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace crypto = platform::crypto;

namespace {

constexpr char16_t kXlsUnsupportedEncryption[] = u"Unsupported Encryption Algorithm";
// Algorithm ids of CryptoAPI as they stand in the encryption header; XLSStrongEncryptor::Load
// accepts RC4 with either of the two hashes and refuses the rest.
constexpr uint32_t kXlsCalgRc4 = 0x6801;
constexpr uint32_t kXlsCalgMd5 = 0x8003;
constexpr uint32_t kXlsCalgSha1 = 0x8004;

[[noreturn]] void ThrowXlsInternalError(core::StringView className) {
  throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetInternalError") + u"\"" +
                               core::String(className) + u"\"");
}

// Low byte first and without a closing zero. Both key derivations hash exactly these bytes, so any
// change here would make every password fail.
std::vector<uint8_t> XlsUtf16Bytes(core::StringView text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

void XlsAppend32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Random bytes from 1 to 255.
std::vector<uint8_t> XlsRandomBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  crypto::RandomBytes(bytes);
  for (uint8_t& b : bytes)
    while (b == 0) crypto::RandomBytes(std::span<uint8_t>(&b, 1));
  return bytes;
}

// Cuts `count` bytes off the front of `data`, so successive calls read successive fields. If too
// few are left it throws before `data` is changed.
std::vector<uint8_t> XlsTake(std::span<const uint8_t>& data, size_t count) {
  if (data.size() < count)
    throw SpreadSheetReaderError(u"The encryption record ends before its " +
                                 core::IntToStr(int64_t(count)) + u" bytes.");
  std::vector<uint8_t> bytes(data.begin(), data.begin() + static_cast<ptrdiff_t>(count));
  data = data.subspan(count);
  return bytes;
}

uint16_t XlsTake16(std::span<const uint8_t>& data) {
  const std::vector<uint8_t> b = XlsTake(data, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

XLSAbstractEncryptor::~XLSAbstractEncryptor() = default;

// ---- The shared key stream ---------------------------------------------------------------

void XLSCustomEncryptor::LoadBlockKey(int64_t block) {
  blockNumber_ = block;
  SetBlockKey(passwordHash_, block);
}

// Brings the key stream to position + count. If the target lies in another block, that block's key
// is loaded and only the offset within it has to be skipped; otherwise the count itself is. RC4
// cannot jump, so the bytes are used up by running it over a scratch buffer. Within one block the
// stream only moves forward.
void XLSCustomEncryptor::SkipKeyStream(int64_t position, int64_t count) {
  const int64_t target = position + count;
  const int64_t block = target / kBlockSize;
  int64_t skip = count;
  if (block != blockNumber_) {
    LoadBlockKey(block);
    skip = target - kBlockSize * block;
  }
  std::vector<uint8_t> dummy(
      static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(skip, 0), kBlockSize)));
  while (skip > 0) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(skip, kBlockSize));
    DecryptBlock(dummy.data(), n);
    skip -= static_cast<int64_t>(n);
  }
}

// Aligns the key stream with `position`, then works block by block, as each block has its own key.
// For 30 bytes starting 10 before a block's end, the loop handles 10 and loads the next key, and
// the last call handles the other 20. Data ending exactly on a boundary leaves the next block's
// key loaded. position_ finally holds the end of the data, so a read that continues there skips
// nothing.
void XLSCustomEncryptor::Decrypt(uint8_t* data, int64_t position, size_t count) {
  SkipKeyStream(position_, position - position_);
  int64_t left = static_cast<int64_t>(count);
  while ((position + left) / kBlockSize != blockNumber_ && left > 0) {
    const int64_t d = std::min(left, kBlockSize - position % kBlockSize);
    DecryptBlock(data, static_cast<size_t>(d));
    LoadBlockKey(blockNumber_ + 1);
    position += d;
    data += d;
    left -= d;
  }
  if (left > 0) DecryptBlock(data, static_cast<size_t>(left));
  position_ = position + left;
}

// Derives the hash from the password and the stored salt, decrypts the verifier and its hash, and
// compares the latter with a fresh hash of the former. passwordHash_ stays set even if the check
// fails, and a later call replaces it.
bool XLSCustomEncryptor::CheckPassword(core::StringView password) {
  passwordHash_ = DerivePasswordHash(password, salt_);
  LoadBlockKey(0);
  std::vector<uint8_t> verifier = encryptedVerifier_;
  std::vector<uint8_t> verifierHash = encryptedVerifierHash_;
  // Verifier and hash were encrypted in one run of the key stream of block 0, so they must be
  // decrypted in this order without reloading the key. Copies are used, which allows another
  // password to be tried.
  DecryptBlock(verifier.data(), verifier.size());
  DecryptBlock(verifierHash.data(), verifierHash.size());
  // The stream starts afresh for the records.
  blockNumber_ = -1;
  position_ = 0;
  const std::vector<uint8_t> hash = HashOf(verifier);
  return hash == verifierHash;
}

// ---- RC4 encryption ----------------------------------------------------------------------

XLSStandardEncryptor::XLSStandardEncryptor() = default;

XLSStandardEncryptor::XLSStandardEncryptor(core::StringView password) {
  Initialize(password);
}

XLSStandardEncryptor::~XLSStandardEncryptor() = default;

std::vector<uint8_t> XLSStandardEncryptor::HashOf(std::span<const uint8_t> data) {
  const crypto::Md5Digest d = crypto::Md5::Of(data);
  return {d.begin(), d.end()};
}

// Hashes the first 255 characters of the password, then hashes 16 repetitions of the first 5 bytes
// of that digest followed by the salt: 16 * (5 + 16) = 336 bytes. The salt must have 16 bytes.
std::vector<uint8_t> XLSStandardEncryptor::DerivePasswordHash(core::StringView password,
                                                              std::span<const uint8_t> salt) {
  if (salt.size() != 16) ThrowXlsInternalError(u"TqeXLSStandardEncryptor");
  const crypto::Md5Digest h0 = crypto::Md5::Of(XlsUtf16Bytes(password.substr(0, 255)));
  std::vector<uint8_t> buffer;
  buffer.reserve(16 * 21);
  for (int i = 0; i < 16; ++i) {
    buffer.insert(buffer.end(), h0.begin(), h0.begin() + 5);
    buffer.insert(buffer.end(), salt.begin(), salt.end());
  }
  return HashOf(buffer);
}

// Only the first 5 bytes of the password hash enter the key. With the 4 bytes of the block number
// they make 9 bytes, whose MD5 digest is the 16-byte RC4 key of this block.
void XLSStandardEncryptor::SetBlockKey(const std::vector<uint8_t>& passwordHash, int64_t block) {
  std::vector<uint8_t> key(passwordHash.begin(), passwordHash.begin() + 5);
  XlsAppend32(key, static_cast<uint32_t>(block));
  const crypto::Md5Digest digest = crypto::Md5::Of(key);
  rc4Key_ = std::make_unique<crypto::RC4>(digest);
}

void XLSStandardEncryptor::DecryptBlock(uint8_t* data, size_t size) {
  rc4Key_->Apply(std::span<uint8_t>(data, size));
}

// Sets up a new encryption: random salt and verifier, with the verifier's hash taken while it is
// still plain. Both are then encrypted in the order in which CheckPassword decrypts them, and the
// stream is reset for the records.
void XLSStandardEncryptor::Initialize(core::StringView password) {
  salt_ = XlsRandomBytes(16);
  passwordHash_ = DerivePasswordHash(password, salt_);
  encryptedVerifier_ = XlsRandomBytes(16);
  encryptedVerifierHash_ = HashOf(encryptedVerifier_);
  LoadBlockKey(0);
  DecryptBlock(encryptedVerifier_.data(), encryptedVerifier_.size());
  DecryptBlock(encryptedVerifierHash_.data(), encryptedVerifierHash_.size());
  blockNumber_ = -1;
  position_ = 0;
}

// RC4 combines data and key stream by XOR, so the same operation encrypts and decrypts.
void XLSStandardEncryptor::Encrypt(uint8_t* data, int64_t position, size_t count) {
  Decrypt(data, position, count);
}

// Reads 50 bytes: a word that has to be 1, then salt, verifier and verifier hash of 16 bytes each.
// Save writes the same fields in the same order.
void XLSStandardEncryptor::Load(std::span<const uint8_t>& data) {
  if (XlsTake16(data) != 1) throw SpreadSheetReaderError(kXlsUnsupportedEncryption);
  salt_ = XlsTake(data, 16);
  encryptedVerifier_ = XlsTake(data, 16);
  encryptedVerifierHash_ = XlsTake(data, 16);
}

void XLSStandardEncryptor::Save(std::vector<uint8_t>& out) {
  out.push_back(1);
  out.push_back(0);
  for (const std::vector<uint8_t>* part : {&salt_, &encryptedVerifier_, &encryptedVerifierHash_})
    out.insert(out.end(), part->begin(), part->end());
}

// ---- RC4 through CryptoAPI ---------------------------------------------------------------

namespace {

// Reads the CryptoAPI encryption header and verifier as the document container does.
class XLSStrongEncryptionHelper final : public crypto::OLECryptoContainerEncryptorStandard {
 public:
  using OLECryptoContainerEncryptorStandard::OLECryptoContainerEncryptorStandard;
};

}  // namespace

XLSStrongEncryptor::XLSStrongEncryptor() = default;
XLSStrongEncryptor::~XLSStrongEncryptor() = default;

// This class only reads: setting up, encrypting and saving all throw, while loading, checking a
// password and decrypting work.
void XLSStrongEncryptor::Initialize(core::StringView) {
  ThrowXlsInternalError(u"TqeXLSStrongEncryptor");
}

void XLSStrongEncryptor::Encrypt(uint8_t*, int64_t, size_t) {
  ThrowXlsInternalError(u"TqeXLSStrongEncryptor");
}

void XLSStrongEncryptor::Save(std::vector<uint8_t>&) {
  ThrowXlsInternalError(u"TqeXLSStrongEncryptor");
}

void XLSStrongEncryptor::Load(std::span<const uint8_t>& data) {
  if (XlsTake16(data) != 2) ThrowXlsInternalError(u"TqeXLSStrongEncryptor");
  core::ReadOnlyMemoryStream stream(data);
  XLSStrongEncryptionHelper helper;
  try {
    helper.LoadInfo(stream);
  } catch (const core::Exception& e) {
    throw SpreadSheetReaderError(e.Message());
  }
  // Moves `data` past the bytes the helper has read, so that the caller goes on right after the
  // encryption header and verifier.
  data = data.subspan(static_cast<size_t>(stream.Position()));
  cipherAlgorithm_ = helper.CipherAlgorithm();
  hashAlgorithm_ = helper.HashAlgorithm();
  // A key size of 0 in the header means 40 bits.
  keySize_ = helper.KeySize() == 0 ? 40 : helper.KeySize();
  salt_ = helper.Salt();
  encryptedVerifier_ = helper.EncryptedVerifier();
  encryptedVerifierHash_ = helper.EncryptedVerifierHash();
  if (cipherAlgorithm_ != kXlsCalgRc4 ||
      (hashAlgorithm_ != kXlsCalgSha1 && hashAlgorithm_ != kXlsCalgMd5) || keySize_ < 40 ||
      keySize_ > 128 || keySize_ % 8 != 0)
    throw SpreadSheetReaderError(kXlsUnsupportedEncryption);
  // CheckPassword compares whole vectors, so the stored hash must be as long as the digest: 16
  // bytes for MD5, 20 for SHA-1. Bytes beyond that are dropped before decryption, which a stream
  // cipher allows.
  encryptedVerifierHash_.resize(hashAlgorithm_ == kXlsCalgMd5 ? 16 : 20);
}

std::vector<uint8_t> XLSStrongEncryptor::HashOf(std::span<const uint8_t> data) {
  return crypto::ComputeHash(
      hashAlgorithm_ == kXlsCalgMd5 ? crypto::HashAlgorithm::MD5 : crypto::HashAlgorithm::SHA1,
      data);
}

// The salt comes before the password, and one hash is taken over both; here the password is not
// shortened.
std::vector<uint8_t> XLSStrongEncryptor::DerivePasswordHash(core::StringView password,
                                                            std::span<const uint8_t> salt) {
  std::vector<uint8_t> buffer(salt.begin(), salt.end());
  const std::vector<uint8_t> utf16 = XlsUtf16Bytes(password);
  buffer.insert(buffer.end(), utf16.begin(), utf16.end());
  return HashOf(buffer);
}

void XLSStrongEncryptor::SetBlockKey(const std::vector<uint8_t>& passwordHash, int64_t block) {
  std::vector<uint8_t> buffer = passwordHash;
  XlsAppend32(buffer, static_cast<uint32_t>(block));
  std::vector<uint8_t> key = HashOf(buffer);
  // The key is the start of the digest: 128 bits take 16 bytes, which even the shorter MD5 digest
  // provides, and 40 bits take 5.
  key.resize(static_cast<size_t>(keySize_ / 8));
  // CryptoAPI keys a 40-bit RC4 key as 128 bits, the rest zeros (MS-OFFCRYPTO).
  if (keySize_ == 40) key.resize(16, 0);
  cipherKey_ = std::make_unique<crypto::RC4>(key);
}

void XLSStrongEncryptor::DecryptBlock(uint8_t* data, size_t size) {
  cipherKey_->Apply(std::span<uint8_t>(data, size));
}

// ---- The factory -------------------------------------------------------------------------

std::unique_ptr<XLSCustomEncryptor> XLSEncryptors::CreateEncryptor(uint16_t majorVersion) {
  if (majorVersion == 1) return std::make_unique<XLSStandardEncryptor>();
  if (majorVersion >= 2 && majorVersion <= 4) return std::make_unique<XLSStrongEncryptor>();
  throw SpreadSheetReaderError(kXlsUnsupportedEncryption);
}

}  // namespace qv::sheet
