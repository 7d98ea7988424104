// File-system helpers over paths in the engines' string type ('/' separated).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/strings.h"

namespace qv::core {

inline constexpr char16_t kPathDelim = u'/';

bool FileExists(const String& path);  // exists and is not a directory
bool DirectoryExists(const String& path);
// Creates the folder and every missing parent; false when it cannot be made.
bool ForceDirectories(const String& path);
String CurrentDirectory();
bool DeleteFileAt(const String& path);

// Reads a whole file; throws IOException naming the file when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const String& path);

// Reads a regular file of at most `maxBytes` bytes (symbolic links followed); nullopt for a
// missing file, a folder, a FIFO, a device or socket, a larger file, or a read error. The
// check is made on the opened file, and opening does not wait for a FIFO's writer.
std::optional<std::vector<uint8_t>> ReadRegularFile(const String& path, int64_t maxBytes);

// Writes `data` to a temporary file in the target's folder, flushes it to disk and
// renames it over `path`, so the previous file survives any failure. Throws
// IOException naming the file when the write cannot be completed.
void WriteFileAtomic(const String& path, std::span<const uint8_t> data);
void WriteFileAtomic(const String& path, std::string_view data);

// Path pieces, as the Delphi routines of the same names: the folder part keeps its
// trailing delimiter in ExtractFilePath and drops it in ExtractFileDir; the extension
// includes its dot.
String ExtractFileName(StringView path);
String ExtractFilePath(StringView path);
String ExtractFileDir(StringView path);
String ExtractFileExt(StringView path);
String ChangeFileExt(StringView path, StringView ext);
String IncludeTrailingPathDelimiter(StringView path);
String ExcludeTrailingPathDelimiter(StringView path);

}  // namespace qv::core
