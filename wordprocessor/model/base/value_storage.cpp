// Hashing helpers of the value caches.
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

size_t HashStringIgnoreCase(core::StringView text) {
  // FNV-1a over the ASCII-lower-cased code units.
  uint64_t hash = 0xCBF29CE484222325ull;
  for (char16_t c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    hash = (hash ^ c) * 0x100000001B3ull;
  }
  return static_cast<size_t>(hash);
}

}  // namespace qv::wp
