// The classic cross-reference table every PDF writer ends a file with: the 18 characters
// of one entry, a subsection's header, and the table of a file whose objects are numbered
// 1 to n in order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qv::pdf::cross_reference {

// The largest offset an entry's ten digits hold.
inline constexpr int64_t kMaxEntryOffset = 9999999999;

// Appends ten offset digits, a space, five generation digits, a space and "n" (in use) or
// "f" (free); an offset outside 0..kMaxEntryOffset raises core::ArgumentException, since
// a longer entry would shift every later one. The caller adds the line end, which makes
// the entry 20 bytes with two characters.
void AppendEntry(std::string& out, int64_t offset, int32_t generation, bool inUse);
// "first count".
void AppendSubsectionHeader(std::string& out, int32_t first, int32_t count);
// "xref", one subsection from 0: the free head of the list (generation 65535), then object
// 1, 2 ... at the offsets, each line ended by `lineEnd`.
void AppendSequentialTable(std::string& out, std::span<const int64_t> offsets,
                           std::string_view lineEnd = "\r\n");

}  // namespace qv::pdf::cross_reference
