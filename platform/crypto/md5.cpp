// MD5 over OpenSSL's EVP digests.
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include <new>

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {
// Wraps one OpenSSL digest context, held as an untyped pointer that Ctx casts back, for MD5 in
// pieces: the constructor and Final both call Init, so Update can follow either directly, and Of
// runs the whole sequence on one span.
EVP_MD_CTX* Ctx(void* p) {
  return static_cast<EVP_MD_CTX*>(p);
}
}  // namespace

Md5::Md5() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::bad_alloc();
  Init();
}

Md5::~Md5() {
  EVP_MD_CTX_free(Ctx(context_));
}

void Md5::Init() {
  if (EVP_DigestInit_ex(Ctx(context_), EVP_md5(), nullptr) != 1)
    throw core::Exception("MD5 is not available");
}

void Md5::Update(const void* data, size_t length) {
  // An empty span may have a null pointer; nothing is passed on.
  if (length == 0) return;
  if (EVP_DigestUpdate(Ctx(context_), data, length) != 1)
    throw core::Exception("MD5 update failed");
}

Md5Digest Md5::Final() {
  Md5Digest out{};
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(Ctx(context_), out.data(), &n) != 1 || n != out.size())
    throw core::Exception("MD5 final failed");
  Init();
  return out;
}

Md5Digest Md5::Of(std::span<const uint8_t> data) {
  Md5 md5;
  md5.Update(data);
  return md5.Final();
}

}  // namespace qv::platform::crypto
