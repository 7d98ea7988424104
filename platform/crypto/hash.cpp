// Digests through OpenSSL's EVP interface.
#include "platform/crypto/hash.h"

#include <openssl/evp.h>

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {

const EVP_MD* DigestOf(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::SHA256:
      return EVP_sha256();
    case HashAlgorithm::SHA384:
      return EVP_sha384();
    case HashAlgorithm::SHA512:
      return EVP_sha512();
  }
  return EVP_sha256();
}

[[noreturn]] void HashFailed() {
  throw core::Exception(std::string_view("The message digest could not be computed."));
}

}  // namespace

int32_t HashSize(HashAlgorithm algorithm) {
  return EVP_MD_get_size(DigestOf(algorithm));
}

struct Hash::Impl {
  const EVP_MD* md = nullptr;
  EVP_MD_CTX* ctx = nullptr;
  ~Impl() { EVP_MD_CTX_free(ctx); }
  void Start() {
    if (EVP_DigestInit_ex(ctx, md, nullptr) != 1) HashFailed();
  }
};

Hash::Hash(HashAlgorithm algorithm) : impl_(std::make_unique<Impl>()) {
  impl_->md = DigestOf(algorithm);
  impl_->ctx = EVP_MD_CTX_new();
  if (!impl_->ctx) HashFailed();
  impl_->Start();
}

Hash::~Hash() = default;

void Hash::Update(std::span<const uint8_t> data) {
  if (!data.empty() && EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1) HashFailed();
}

std::vector<uint8_t> Hash::Final() {
  std::vector<uint8_t> digest(static_cast<size_t>(EVP_MD_get_size(impl_->md)));
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length) != 1) HashFailed();
  digest.resize(length);
  impl_->Start();
  return digest;
}

std::vector<uint8_t> ComputeHash(HashAlgorithm algorithm, std::span<const uint8_t> data) {
  std::vector<uint8_t> digest(static_cast<size_t>(EVP_MD_get_size(DigestOf(algorithm))));
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, DigestOf(algorithm), nullptr) !=
      1)
    HashFailed();
  digest.resize(length);
  return digest;
}

}  // namespace qv::platform::crypto
