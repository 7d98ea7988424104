// Base64 (RFC 4648) of byte strings, shared by every engine that stores bytes as text.
#pragma once

#include <string>
#include <string_view>

namespace qv::core {

// With padding.
std::string Base64Encode(std::string_view bytes);
// Forgiving decode: trailing "=" are dropped, the rest gives three bytes per four
// characters (a partial group its whole bytes), and characters outside the alphabet
// count as zero bits.
std::string Base64Decode(std::string_view text);

}  // namespace qv::core
