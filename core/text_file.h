// UTF-8 text files: decoding with an optional byte-order mark and line lists written
// with a byte-order mark and CR LF line ends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::core {

// Decodes UTF-8 bytes, skipping a leading byte-order mark.
String DecodeUtf8Text(std::span<const uint8_t> bytes);

// Splits at CR LF, LF or CR. A line break at the very end adds no empty line.
std::vector<String> SplitLines(StringView text);

// Reads a UTF-8 line list; throws IOException when the file cannot be read.
std::vector<String> LoadLinesUtf8(const String& path);

// Writes the lines as UTF-8 with a byte-order mark, each ended by CR LF, through an
// atomic replace of the file. Throws IOException on failure.
void SaveLinesUtf8(const String& path, const std::vector<String>& lines);

}  // namespace qv::core
