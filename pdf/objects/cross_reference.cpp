// Cross-reference entries and tables.
#include "pdf/objects/cross_reference.h"

#include "core/exception.h"

namespace qv::pdf::cross_reference {

namespace {

void AppendDigits(std::string& out, uint64_t value, size_t width) {
  const size_t at = out.size();
  out.resize(at + width, '0');
  for (size_t k = width; k-- > 0 && value; value /= 10)
    out[at + k] = static_cast<char>('0' + value % 10);
}

}  // namespace

void AppendEntry(std::string& out, int64_t offset, int32_t generation, bool inUse) {
  if (offset < 0 || offset > kMaxEntryOffset)
    throw core::ArgumentException(
        std::string_view("A cross-reference offset does not fit in ten digits."));
  AppendDigits(out, static_cast<uint64_t>(offset), 10);
  out += ' ';
  AppendDigits(out, static_cast<uint64_t>(generation & 0xFFFF), 5);
  out += inUse ? " n" : " f";
}

void AppendSubsectionHeader(std::string& out, int32_t first, int32_t count) {
  out += std::to_string(first);
  out += ' ';
  out += std::to_string(count);
}

void AppendSequentialTable(std::string& out, std::span<const int64_t> offsets,
                           std::string_view lineEnd) {
  out.reserve(out.size() + 32 + (offsets.size() + 1) * (18 + lineEnd.size()));
  out += "xref";
  out += lineEnd;
  AppendSubsectionHeader(out, 0, static_cast<int32_t>(offsets.size() + 1));
  out += lineEnd;
  AppendEntry(out, 0, 65535, false);
  out += lineEnd;
  for (int64_t offset : offsets) {
    AppendEntry(out, offset, 0, true);
    out += lineEnd;
  }
}

}  // namespace qv::pdf::cross_reference
