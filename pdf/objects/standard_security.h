// The byte algorithms of the standard security handler for revisions 2 to 4 (RC4 and MD5):
// password padding, the owner and user values, the file key and the object keys. The
// reading side's algorithms and every writer (the document model, the export writer, the
// report export) compute them here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::pdf::standard_security {

using Bytes = std::vector<uint8_t>;

// The 32-byte padding string.
std::span<const uint8_t> PasswordPadding();
// The first 32 bytes of the password, then the padding up to 32 bytes.
Bytes PadPassword(std::span<const uint8_t> password);

// The RC4 key made from the padded owner password: its MD5, hashed 50 more times from
// revision 3, cut to the key length (1 to 16 bytes).
Bytes OwnerKey(std::span<const uint8_t> paddedOwner, int32_t revision, size_t keyLength);
// "O": the padded user password under the owner key (19 further passes with the key's
// bytes XOR 1 to 19 from revision 3).
Bytes OwnerValue(std::span<const uint8_t> paddedOwner, std::span<const uint8_t> paddedUser,
                 int32_t revision, size_t keyLength);
// The padded user password back from "O" and the owner key.
Bytes UserPasswordFromOwnerValue(std::span<const uint8_t> ownerKey,
                                 std::span<const uint8_t> ownerValue, int32_t revision);
// The file key from the padded user password, "O", "P" and the first identifier string;
// revision 4 with clear metadata adds four 0xFF bytes.
Bytes FileKey(std::span<const uint8_t> paddedUser, std::span<const uint8_t> ownerValue,
              int32_t permissions, std::span<const uint8_t> firstID, int32_t revision,
              size_t keyLength, bool encryptMetadata = true);
// "U": revision 2, the padding under the file key (32 bytes); from revision 3, the MD5 of
// the padding and the identifier under 20 RC4 passes (16 bytes), then the first 16 bytes
// of the padding (the tail is arbitrary: writers may put other bytes there).
Bytes UserValue(std::span<const uint8_t> fileKey, std::span<const uint8_t> firstID,
                int32_t revision);
// How many leading bytes of "U" a password check compares.
inline size_t UserValueCheckedBytes(int32_t revision) {
  return revision == 2 ? 32 : 16;
}

// The key of one object: the file key with the number's three low bytes and the
// generation's two (and "sAlT" for AES), hashed and cut to the file key's length plus 5
// (16 at most).
Bytes ObjectKey(std::span<const uint8_t> fileKey, int32_t number, int32_t generation, bool aes);
// RC4 of the data under the key of the object, in place.
void EncryptObjectData(std::span<const uint8_t> fileKey, int32_t number, int32_t generation,
                       std::span<uint8_t> data);

}  // namespace qv::pdf::standard_security
