// Digests through OpenSSL's EVP interface.
#include "platform/crypto/hash.h"

#include <openssl/evp.h>

#include "core/exception.h"
#include "platform/crypto/legacy_digests.h"

namespace qv::platform::crypto {

namespace {

// Computes message digests, whole or in pieces, behind one interface for two sources. DigestOf
// decides the source: a non-null result is an OpenSSL digest run through an EVP context, while
// null sends MD4 and MD2 to the suite's own classes. Hash holds whichever one it needs in its
// Impl, takes data through Update and gives the digest from Final, after which it is ready for new
// data. ComputeHash does the same in one call.
const EVP_MD* DigestOf(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::SHA256:
      return EVP_sha256();
    case HashAlgorithm::SHA384:
      return EVP_sha384();
    case HashAlgorithm::SHA512:
      return EVP_sha512();
    case HashAlgorithm::SHA1:
      return EVP_sha1();
    case HashAlgorithm::MD5:
      return EVP_md5();
    case HashAlgorithm::MD4:
    case HashAlgorithm::MD2:
      return nullptr;
  }
  return EVP_sha256();
}

[[noreturn]] void HashFailed() {
  throw core::Exception(std::string_view("The message digest could not be computed."));
}

}  // namespace

int32_t HashSize(HashAlgorithm algorithm) {
  const EVP_MD* md = DigestOf(algorithm);
  return md ? EVP_MD_get_size(md) : 16;
}

// Either md and ctx are set, or exactly one of md4 and md2; Update and Final test the latter two
// first.
struct Hash::Impl {
  const EVP_MD* md = nullptr;
  EVP_MD_CTX* ctx = nullptr;
  std::unique_ptr<Md4> md4;
  std::unique_ptr<Md2> md2;
  ~Impl() { EVP_MD_CTX_free(ctx); }
  void Start() {
    if (md && EVP_DigestInit_ex(ctx, md, nullptr) != 1) HashFailed();
  }
};

Hash::Hash(HashAlgorithm algorithm) : impl_(std::make_unique<Impl>()) {
  impl_->md = DigestOf(algorithm);
  if (algorithm == HashAlgorithm::MD4) {
    impl_->md4 = std::make_unique<Md4>();
    return;
  }
  if (algorithm == HashAlgorithm::MD2) {
    impl_->md2 = std::make_unique<Md2>();
    return;
  }
  impl_->ctx = EVP_MD_CTX_new();
  if (!impl_->ctx) HashFailed();
  impl_->Start();
}

Hash::~Hash() = default;

void Hash::Update(std::span<const uint8_t> data) {
  if (impl_->md4) return impl_->md4->Update(data);
  if (impl_->md2) return impl_->md2->Update(data);
  // An empty span may carry a null pointer, so it never reaches the library.
  if (!data.empty() && EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1) HashFailed();
}

std::vector<uint8_t> Hash::Final() {
  if (impl_->md4) return impl_->md4->Final();
  if (impl_->md2) return impl_->md2->Final();
  std::vector<uint8_t> digest(static_cast<size_t>(EVP_MD_get_size(impl_->md)));
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length) != 1) HashFailed();
  digest.resize(length);
  // A finalised EVP context takes no more data until it is initialised again.
  impl_->Start();
  return digest;
}

std::vector<uint8_t> ComputeHash(HashAlgorithm algorithm, std::span<const uint8_t> data) {
  // No EVP digest exists for these two, so they take the piecewise way.
  if (!DigestOf(algorithm)) {
    Hash hash(algorithm);
    hash.Update(data);
    return hash.Final();
  }
  std::vector<uint8_t> digest(static_cast<size_t>(EVP_MD_get_size(DigestOf(algorithm))));
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, DigestOf(algorithm), nullptr) !=
      1)
    HashFailed();
  digest.resize(length);
  return digest;
}

}  // namespace qv::platform::crypto
