// Guessing the encoding of text bytes that declare none (plain-text files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::platform::text {

class Encoding;

// The encoding of text whose start is `bytes` (only the first 64 KB are examined): a
// byte-order mark wins; bytes that are valid UTF-8 are UTF-8; otherwise the statistical
// detector's answer when it is confident and names an encoding we have. Null when nothing
// was found.
const Encoding* DetectEncoding(std::span<const uint8_t> bytes);

// The length of `encoding`'s byte-order mark at the start of `bytes` (0 when absent or
// when the encoding has none).
size_t EncodingPreambleLength(std::span<const uint8_t> bytes, const Encoding& encoding);

}  // namespace qv::platform::text
