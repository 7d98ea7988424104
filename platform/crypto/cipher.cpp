// AES-CBC through OpenSSL's EVP interface; RC4 as the published key schedule and
// keystream generator.
#include "platform/crypto/cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {

const EVP_CIPHER* AesOf(AesMode mode, size_t keyLength) {
  const int bits = keyLength == 16 ? 128 : keyLength == 24 ? 192 : keyLength == 32 ? 256 : 0;
  if (bits == 0)
    throw core::Exception(std::string_view("An AES key must be 16, 24 or 32 bytes long."));
  switch (mode) {
    case AesMode::ECB:
      return bits == 128 ? EVP_aes_128_ecb() : bits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case AesMode::CBC:
      return bits == 128 ? EVP_aes_128_cbc() : bits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case AesMode::CFB1:
      return bits == 128   ? EVP_aes_128_cfb1()
             : bits == 192 ? EVP_aes_192_cfb1()
                           : EVP_aes_256_cfb1();
    case AesMode::CFB8:
      return bits == 128   ? EVP_aes_128_cfb8()
             : bits == 192 ? EVP_aes_192_cfb8()
                           : EVP_aes_256_cfb8();
  }
  return nullptr;
}

const EVP_CIPHER* AesCbcOf(size_t keyLength) {
  return AesOf(AesMode::CBC, keyLength);
}

[[noreturn]] void CipherFailed() {
  throw core::Exception(std::string_view("The data could not be encrypted or decrypted."));
}

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

std::vector<uint8_t> AesCbc(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                            std::span<const uint8_t> data, bool padding, bool encrypt) {
  const EVP_CIPHER* cipher = AesCbcOf(key.size());
  if (iv.size() != 16)
    throw core::Exception(std::string_view("An AES initialization vector must be 16 bytes long."));
  if (data.size() > static_cast<size_t>(INT_MAX) - 32) CipherFailed();
  if (!padding && data.size() % 16 != 0)
    throw core::Exception(std::string_view("AES data without padding must fill whole blocks."));
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0) != 1)
    CipherFailed();
  std::vector<uint8_t> out(data.size() + 16);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(),
                       static_cast<int>(data.size())) != 1)
    CipherFailed();
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) CipherFailed();
  out.resize(static_cast<size_t>(written + last));
  return out;
}

std::vector<uint8_t> AesModeRun(AesMode mode, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv, std::span<const uint8_t> data,
                                bool encrypt) {
  const EVP_CIPHER* cipher = AesOf(mode, key.size());
  const uint8_t zero[16] = {};
  if (mode == AesMode::ECB)
    iv = zero;
  else if (iv.size() != 16)
    throw core::Exception(std::string_view("An AES initialization vector must be 16 bytes long."));
  if (data.size() > static_cast<size_t>(INT_MAX) - 32) CipherFailed();
  if (mode != AesMode::CFB1 && mode != AesMode::CFB8 && data.size() % 16 != 0)
    throw core::Exception(std::string_view("AES data without padding must fill whole blocks."));
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
    CipherFailed();
  std::vector<uint8_t> out(data.size() + 16);
  int written = 0;
  if (!data.empty() && EVP_CipherUpdate(ctx.get(), out.data(), &written, data.data(),
                                        static_cast<int>(data.size())) != 1)
    CipherFailed();
  int last = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) CipherFailed();
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace

std::vector<uint8_t> AesEncrypt(AesMode mode, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv, std::span<const uint8_t> data) {
  return AesModeRun(mode, key, iv, data, true);
}

std::vector<uint8_t> AesDecrypt(AesMode mode, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv, std::span<const uint8_t> data) {
  return AesModeRun(mode, key, iv, data, false);
}

std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> data, bool padding) {
  return AesCbc(key, iv, data, padding, true);
}

std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> data, bool padding) {
  return AesCbc(key, iv, data, padding, false);
}

RC4::RC4(std::span<const uint8_t> key) {
  if (key.empty() || key.size() > 256)
    throw core::ArgumentException(std::string_view("An RC4 key must be 1 to 256 bytes long."));
  for (int k = 0; k < 256; ++k) s_[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
  uint8_t j = 0;
  for (size_t k = 0; k < 256; ++k) {
    j = static_cast<uint8_t>(j + s_[k] + key[k % key.size()]);
    std::swap(s_[k], s_[j]);
  }
}

void RC4::Apply(std::span<const uint8_t> input, std::span<uint8_t> output) {
  const size_t n = std::min(input.size(), output.size());
  for (size_t k = 0; k < n; ++k) {
    i_ = static_cast<uint8_t>(i_ + 1);
    j_ = static_cast<uint8_t>(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    output[k] = input[k] ^ s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
  }
}

std::vector<uint8_t> RC4Transform(std::span<const uint8_t> key, std::span<const uint8_t> data) {
  std::vector<uint8_t> out(data.begin(), data.end());
  RC4(key).Apply(out);
  return out;
}

}  // namespace qv::platform::crypto
