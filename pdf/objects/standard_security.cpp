// The standard security handler's RC4 and MD5 algorithms (revisions 2 to 4).
#include "pdf/objects/standard_security.h"

#include <algorithm>

#include "core/exception.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/md5.h"

namespace qv::pdf::standard_security {

namespace {

namespace crypto = platform::crypto;

// Used in two roles: it fills up short passwords, and it is the known text from which UserValue
// builds its result.
constexpr uint8_t kPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

Bytes Md5Bytes(std::span<const uint8_t> data) {
  const crypto::Md5Digest digest = crypto::Md5::Of(data);
  return Bytes(digest.begin(), digest.end());
}

// RC4 in place under the key with each byte XOR `pass`.
void Rc4Pass(std::span<uint8_t> data, std::span<const uint8_t> key, uint8_t pass) {
  uint8_t k[32];
  // The buffer bounds the key at 32 bytes. Keys made in this file have at most 16, so they are
  // used whole.
  const size_t n = std::min(key.size(), sizeof k);
  // Pass 0 leaves the key as it is, which makes it plain RC4.
  for (size_t i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(key[i] ^ pass);
  crypto::RC4(std::span<const uint8_t>(k, n)).Apply(data);
}

void Append(Bytes& to, std::span<const uint8_t> bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// An MD5 digest has 16 bytes, so a longer key could not be cut from it: resize would fill up with
// zeros, and first(length) in FileKey would run past the end.
size_t CheckedKeyLength(size_t keyLength) {
  if (keyLength == 0 || keyLength > 16)
    throw core::ArgumentException(std::string_view("The key length must be 1 to 16 bytes."));
  return keyLength;
}

}  // namespace

std::span<const uint8_t> PasswordPadding() {
  return kPasswordPadding;
}

Bytes PadPassword(std::span<const uint8_t> password) {
  // Bytes after the 32nd are ignored. A password of 5 bytes is followed by the first 27 padding
  // bytes, and an empty one becomes the whole padding.
  Bytes padded(password.begin(), password.begin() + std::min<size_t>(password.size(), 32));
  padded.insert(padded.end(), kPasswordPadding, kPasswordPadding + (32 - padded.size()));
  return padded;
}

Bytes OwnerKey(std::span<const uint8_t> paddedOwner, int32_t revision, size_t keyLength) {
  const size_t length = CheckedKeyLength(keyLength);
  Bytes digest = Md5Bytes(paddedOwner);
  // These rounds hash all 16 bytes and the cut comes after them, unlike FileKey, which hashes only
  // the key's length in each round.
  if (revision >= 3)
    for (int k = 0; k < 50; ++k) digest = Md5Bytes(digest);
  digest.resize(length);
  return digest;
}

Bytes OwnerValue(std::span<const uint8_t> paddedOwner, std::span<const uint8_t> paddedUser,
                 int32_t revision, size_t keyLength) {
  const Bytes key = OwnerKey(paddedOwner, revision, keyLength);
  Bytes value(paddedUser.begin(), paddedUser.end());
  Rc4Pass(value, key, 0);
  if (revision >= 3)
    for (uint8_t i = 1; i <= 19; ++i) Rc4Pass(value, key, i);
  return value;
}

Bytes UserPasswordFromOwnerValue(std::span<const uint8_t> ownerKey,
                                 std::span<const uint8_t> ownerValue, int32_t revision) {
  if (ownerKey.empty()) throw core::ArgumentException(std::string_view("The owner key is empty."));
  Bytes user(ownerValue.begin(), ownerValue.end());
  if (revision == 2) {
    Rc4Pass(user, ownerKey, 0);
  } else {
    // Undoes the twenty passes of OwnerValue, as applying RC4 again with the same key restores the
    // data. The counter is signed because the loop ends when it falls below 0.
    for (int i = 19; i >= 0; --i) Rc4Pass(user, ownerKey, static_cast<uint8_t>(i));
  }
  // The password comes back still padded, so it can go to FileKey without PadPassword.
  return user;
}

Bytes FileKey(std::span<const uint8_t> paddedUser, std::span<const uint8_t> ownerValue,
              int32_t permissions, std::span<const uint8_t> firstID, int32_t revision,
              size_t keyLength, bool encryptMetadata) {
  const size_t length = CheckedKeyLength(keyLength);
  Bytes input(paddedUser.begin(), paddedUser.end());
  input.reserve(input.size() + ownerValue.size() + 8 + firstID.size());
  Append(input, ownerValue);
  // The flags go in low byte first, through an unsigned type so that a negative value shifts in
  // zeros: -4 becomes FC FF FF FF. The order of all the parts matters, since any change gives
  // another key.
  for (int k = 0; k < 4; ++k)
    input.push_back(static_cast<uint8_t>(static_cast<uint32_t>(permissions) >> (8 * k)));
  Append(input, firstID);
  // Metadata left clear changes the file key itself, so a wrong flag makes the right password
  // fail.
  if (revision >= 4 && !encryptMetadata) input.insert(input.end(), 4, 0xFF);
  Bytes digest = Md5Bytes(input);
  if (revision >= 3)
    for (int k = 0; k < 50; ++k) digest = Md5Bytes(std::span(digest).first(length));
  digest.resize(length);
  return digest;
}

Bytes UserValue(std::span<const uint8_t> fileKey, std::span<const uint8_t> firstID,
                int32_t revision) {
  if (fileKey.empty()) throw core::ArgumentException(std::string_view("The file key is empty."));
  // Revision 2 does not use the document's ID here; later revisions hash it together with the
  // padding.
  if (revision == 2) {
    Bytes value(std::begin(kPasswordPadding), std::end(kPasswordPadding));
    Rc4Pass(value, fileKey, 0);
    return value;
  }
  Bytes input(std::begin(kPasswordPadding), std::end(kPasswordPadding));
  Append(input, firstID);
  Bytes value = Md5Bytes(input);
  for (uint8_t i = 0; i <= 19; ++i) Rc4Pass(value, fileKey, i);
  // Only the first 16 bytes depend on the key. The rest is filler that brings the value to 32
  // bytes, so a password check for these revisions has to compare the first half alone.
  value.insert(value.end(), kPasswordPadding, kPasswordPadding + 16);
  return value;
}

Bytes ObjectKey(std::span<const uint8_t> fileKey, int32_t number, int32_t generation, bool aes) {
  if (fileKey.empty()) throw core::ArgumentException(std::string_view("The file key is empty."));
  Bytes input(fileKey.begin(), fileKey.end());
  const auto n = static_cast<uint32_t>(number);
  const auto g = static_cast<uint32_t>(generation);
  // Object 258, generation 0 adds 02 01 00 00 00. Higher bytes are dropped, so numbers that differ
  // only above 24 bits share a key.
  const uint8_t tail[] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(g),
                          uint8_t(g >> 8)};
  Append(input, tail);
  if (aes) Append(input, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("sAlT"), 4));
  Bytes key = Md5Bytes(input);
  // A 5-byte file key gives a 10-byte object key; a 16-byte one stays at 16, the size of the
  // digest.
  key.resize(std::min<size_t>(fileKey.size() + 5, 16));
  return key;
}

void EncryptObjectData(std::span<const uint8_t> fileKey, int32_t number, int32_t generation,
                       std::span<uint8_t> data) {
  // Empty data returns before the key is built, so an empty file key raises nothing in that case.
  if (data.empty()) return;
  // RC4 keeps the length and is its own inverse, so the same call also decrypts.
  crypto::RC4(ObjectKey(fileKey, number, generation, false)).Apply(data);
}

}  // namespace qv::pdf::standard_security
