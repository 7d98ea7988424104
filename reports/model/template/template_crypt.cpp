// The crypter and compressor registrations, the "rij" template cipher and the compressor's
// working stream.
#include "reports/model/template/template_crypt.h"

#include <algorithm>
#include <mutex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/cipher.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/text_functions.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace {

// One mutex guards both factories. It is not recursive, and the constructors of crypters and
// compressors lock it, so a factory must not be called while it is held.
struct CryptRegistry {
  std::mutex Mutex;
  CrypterFactory Crypter;
  CompressorFactory Compressor;
};

CryptRegistry& CryptClasses() {
  // Made on first use, so a component created during static initialization in another source file
  // already finds the registry.
  static CryptRegistry registry;
  return registry;
}

constexpr uint8_t kRijMark[3] = {'r', 'i', 'j'};
constexpr size_t kCryptBlock = 16;

}  // namespace

CrypterFactory CrypterClass() {
  // The factory is copied out under the lock and called by the receiver afterwards. Calling it
  // here would deadlock, because the new object registers itself.
  std::lock_guard lock(CryptClasses().Mutex);
  return CryptClasses().Crypter;
}

CompressorFactory CompressorClass() {
  std::lock_guard lock(CryptClasses().Mutex);
  return CryptClasses().Compressor;
}

std::string CryptKeyOfBytes(const std::string& password) {
  // A password of 3 bytes gets 13 zero bytes, one of 20 bytes loses its last 4. The cut counts
  // bytes, so it can fall inside a multi-byte character.
  std::string key = password.substr(0, kCryptBlock);
  key.resize(kCryptBlock, '\0');
  return key;
}

std::string CryptKey(const String& password) {
  return CryptKeyOfBytes(core::U8(password));
}

// 20 bytes of input grow to 32 with 12 blanks and give 35 bytes with the mark; 16 bytes stay 16
// and give 19. The size check after the cipher call makes sure that no further padding block was
// added.
std::vector<uint8_t> EncryptTemplate(std::span<const uint8_t> plain, const std::string& key) {
  if (key.size() != kCryptBlock) throw CryptError(u"Key error.");
  std::vector<uint8_t> padded(plain.begin(), plain.end());
  // Blanks fill the last block; the XML reader skips them after decryption.
  padded.resize((padded.size() + kCryptBlock - 1) / kCryptBlock * kCryptBlock, ' ');
  const uint8_t iv[kCryptBlock] = {};
  std::vector<uint8_t> cipher;
  try {
    cipher = platform::crypto::AesCbcEncrypt(
        std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()), iv, padded, false);
  } catch (const core::Exception&) {
    throw CryptError(u"EnCrypt error.");
  }
  if (cipher.size() != padded.size()) throw CryptError(u"EnCrypt error.");
  std::vector<uint8_t> out(std::begin(kRijMark), std::end(kRijMark));
  out.insert(out.end(), cipher.begin(), cipher.end());
  return out;
}

// The mark is optional here: 35 bytes with it and 32 bytes without it both leave two blocks. The
// result keeps the length of the blocks, trailing blanks included.
std::vector<uint8_t> DecryptTemplate(std::span<const uint8_t> encrypted, const std::string& key) {
  if (key.size() != kCryptBlock) throw CryptError(u"Key error.");
  std::span<const uint8_t> blocks = encrypted;
  if (blocks.size() >= 3 && std::equal(blocks.begin(), blocks.begin() + 3, kRijMark))
    blocks = blocks.subspan(3);
  if (blocks.empty() || blocks.size() % kCryptBlock != 0)
    throw CryptError(u"Wrong message length.");
  // Must equal the vector used by EncryptTemplate, or the first block would come out wrong.
  const uint8_t iv[kCryptBlock] = {};
  std::vector<uint8_t> plain;
  try {
    plain = platform::crypto::AesCbcDecrypt(
        std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size()), iv, blocks, false);
  } catch (const core::Exception&) {
    throw CryptError(u"DeCrypt error.");
  }
  if (plain.size() != blocks.size()) throw CryptError(u"DeCrypt error.");
  return plain;
}

// ---- crypter ----

CustomCrypter::CustomCrypter(platform::components::Component* owner, CrypterFactory ownClass)
    : platform::components::Component(owner) {
  // The crypter created last wins. An instance made by the factory registers the same factory
  // again, which changes nothing.
  std::lock_guard lock(CryptClasses().Mutex);
  CryptClasses().Crypter = std::move(ownClass);
}

CustomCrypter::~CustomCrypter() = default;

void CustomCrypter::CreateStream() {
  stream_ = std::make_unique<core::MemoryStream>();
}

core::Stream& CustomCrypter::Stream() {
  if (!stream_) CreateStream();
  return *stream_;
}

Crypter::Crypter(platform::components::Component* owner)
    : CustomCrypter(owner, [] { return std::make_unique<Crypter>(); }) {}

bool Crypter::Decrypt(core::Stream& source, const std::string& key) {
  core::Stream& out = Stream();
  out.SetPosition(0);
  uint8_t mark[3] = {};
  const int64_t start = source.Position();
  const int64_t got = source.Read(mark, 3);
  // The mark was only peeked at. After a false result the caller can read the source from where it
  // stood, and ReadToEnd below still gets the mark, which DecryptTemplate strips.
  source.SetPosition(start);
  if (got != 3 || !std::equal(std::begin(mark), std::end(mark), kRijMark)) return false;
  std::string usedKey;
  if (key.empty() && AskForPassword) {
    String password;
    platform::ui::PasswordQuery(foundation::ResourceString(u"rpPassword"),
                                foundation::ResourceString(u"rpEnterPassword"), password);
    usedKey = CryptKey(password);
  } else {
    usedKey = CryptKeyOfBytes(key);
  }
  const std::vector<uint8_t> encrypted = source.ReadToEnd();
  // Decryption comes before the working stream is cleared, so an exception leaves its old content
  // in place.
  const std::vector<uint8_t> plain = DecryptTemplate(encrypted, usedKey);
  // Without this a shorter template would keep the tail of a longer one read earlier.
  out.SetSize(0);
  out.WriteBuffer(plain.data(), static_cast<int64_t>(plain.size()));
  out.SetPosition(0);
  return true;
}

void Crypter::Crypt(core::Stream& destination, const std::string& key) {
  core::Stream& in = Stream();
  // The whole working stream is encrypted, wherever its position was left; the result goes to the
  // destination's current position.
  in.SetPosition(0);
  const std::vector<uint8_t> plain = in.ReadToEnd();
  const std::vector<uint8_t> encrypted = EncryptTemplate(plain, CryptKeyOfBytes(key));
  destination.WriteBuffer(encrypted.data(), static_cast<int64_t>(encrypted.size()));
}

// ---- compressor ----

CustomCompressor::CustomCompressor(platform::components::Component* owner,
                                   CompressorFactory ownClass)
    : platform::components::Component(owner),
      filter_(owner ? std::make_unique<SaveToCompressedFilter>(owner)
                    : SaveToCompressedFilter::CreateNoRegister()) {
  std::lock_guard lock(CryptClasses().Mutex);
  // Each compressor keeps the factory it replaced, which forms a chain. Instances have to be
  // destroyed in reverse order of creation for the earlier registrations to come back correctly.
  oldCompressor_ = std::move(CryptClasses().Compressor);
  CryptClasses().Compressor = std::move(ownClass);
}

CustomCompressor::~CustomCompressor() {
  {
    std::lock_guard lock(CryptClasses().Mutex);
    CryptClasses().Compressor = std::move(oldCompressor_);
  }
  // The stream is closed before its file is deleted, since some platforms refuse to delete an open
  // file.
  stream_.reset();
  if (!tempFile_.empty()) core::DeleteFileAt(tempFile_);
}

// Set this before the first Stream() call: CreateStream reads the flag when it picks memory or a
// file, and an existing stream is not changed.
void CustomCompressor::SetIsTemplateFile(bool on) {
  isTemplateFile_ = on;
  filter_->SetIsTemplateFile(on);
}

core::Stream& CustomCompressor::Stream() {
  if (!stream_) CreateStream();
  return *stream_;
}

void CustomCompressor::CreateStream() {
  // A repeated call drops the former content and its temporary file, again closing before
  // deleting.
  stream_.reset();
  if (!tempFile_.empty()) {
    core::DeleteFileAt(tempFile_);
    tempFile_.clear();
  }
  if (isTemplateFile_ || !report_ || !report_->GetEngineOptions().UseFileCache) {
    stream_ = std::make_unique<core::MemoryStream>();
    return;
  }
  String folder = report_->GetEngineOptions().TempDir;
  if (folder.empty()) folder = foundation::GetTempPath();
  // The name is stored before the file is opened, so it is still known for deletion if opening
  // throws.
  tempFile_ = foundation::GetTempFileName(folder);
  stream_ = std::make_unique<core::FileStream>(tempFile_, core::FileMode::CreateReadWrite);
}

}  // namespace qv::report
