// Splitting an embedded Type 1 program into its three parts.
#include "pdf/fonts/type1_file_data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

uint32_t Type1FileLittleEndian32(std::span<const uint8_t> data, size_t offset) {
  if (offset + 6 > data.size()) PDFUtils::Abort();
  return static_cast<uint32_t>(data[offset + 2]) | static_cast<uint32_t>(data[offset + 3]) << 8 |
         static_cast<uint32_t>(data[offset + 4]) << 16 |
         static_cast<uint32_t>(data[offset + 5]) << 24;
}

int64_t Type1FileFind(std::span<const uint8_t> data, const char* token, bool last) {
  const size_t n = std::strlen(token);
  if (data.size() < n) return -1;
  const auto* begin = reinterpret_cast<const char*>(data.data());
  const std::string_view text(begin, data.size());
  const size_t p = last ? text.rfind(token) : text.find(token);
  return p == std::string_view::npos ? -1 : static_cast<int64_t>(p);
}

bool Type1FileIsHexSymbol(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || (c >= '0' && c <= '9') ||
         (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool PDFType1FontFileData::IsPfbData(std::span<const uint8_t> data) {
  return data.size() >= 2 && data[0] == 128 && data[1] == 1;
}

void PDFType1FontFileData::Reset() {
  Null = true;
  Data.reset();
}

PDFType1FontFileData PDFType1FontFileData::Parse(const PDFDictionary& fontDescriptor) {
  PDFType1FontFileData result;
  const auto* stream = dynamic_cast<const PDFStream*>(fontDescriptor.GetObject(u"FontFile"));
  if (!stream || !stream->Dictionary()) return result;
  const PDFDictionary& dictionary = *stream->Dictionary();
  const PDFBase* lengths[3] = {dictionary.GetObject(u"Length1"), dictionary.GetObject(u"Length2"),
                               dictionary.GetObject(u"Length3")};
  std::vector<uint8_t> data = stream->UncompressedData();
  int64_t values[3] = {};
  bool usable = true;
  for (int i = 0; i < 3; ++i) {
    usable = usable && dynamic_cast<const PDFNumericObject*>(lengths[i]);
    if (usable) values[i] = PDFUtils::ConvertToInt(lengths[i]);
    usable = usable && values[i] >= 0;
  }
  // Lengths that are missing, negative, past the data or without an encrypted part: the
  // parts are found in the data (the clear text ends after "eexec", the trailer is the
  // zeros before "cleartomark").
  const auto size = static_cast<int64_t>(data.size());
  if (!usable || values[1] == 0 || values[0] + values[1] + values[2] > size)
    return Create(std::move(data), 0, static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)), 0);
  return Create(std::move(data), static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                static_cast<int32_t>(values[2]));
}

PDFType1FontFileData PDFType1FontFileData::Create(std::vector<uint8_t> data, int32_t length1,
                                                  int32_t length2, int32_t length3) {
  PDFType1FontFileData result;
  result.Null = false;
  // Negative lengths, or lengths that add up past the data, abort.
  if (length1 < 0 || length2 < 0 || length3 < 0 ||
      static_cast<int64_t>(data.size()) < static_cast<int64_t>(length1) + length2 + length3)
    PDFUtils::Abort();
  if (IsPfbData(data)) {
    // Segments of one kind that follow each other are joined: writers split the binary
    // part into blocks. The clear text, the binary part and the trailer become the three
    // parts; a last length past the data is cut to it.
    const std::span<const uint8_t> pfb(data);
    const int64_t size = static_cast<int64_t>(pfb.size());
    std::vector<uint8_t> parts[3];
    int part = 0;
    int64_t offset = 0;
    while (offset + 2 <= size && pfb[static_cast<size_t>(offset)] == 128) {
      const uint8_t type = pfb[static_cast<size_t>(offset) + 1];
      if (type == 3) break;
      if (offset + 6 > size) PDFUtils::Abort();
      int64_t length = Type1FileLittleEndian32(pfb, static_cast<size_t>(offset));
      offset += 6;
      if (length > size - offset) {
        // Only the trailer may be cut.
        if (part < 2 && !(part == 1 && type == 1)) PDFUtils::Abort();
        length = size - offset;
      }
      if (part == 0 && type == 2)
        part = 1;
      else if (part == 1 && type == 1)
        part = 2;
      parts[part].insert(parts[part].end(), pfb.begin() + offset, pfb.begin() + offset + length);
      offset += length;
    }
    length1 = static_cast<int32_t>(parts[0].size());
    length2 = static_cast<int32_t>(parts[1].size());
    length3 = static_cast<int32_t>(parts[2].size());
    std::vector<uint8_t> joined = std::move(parts[0]);
    joined.insert(joined.end(), parts[1].begin(), parts[1].end());
    joined.insert(joined.end(), parts[2].begin(), parts[2].end());
    data = std::move(joined);
  }
  // The clear-text part ends one character after the first "eexec".
  const int64_t p = Type1FileFind(data, "eexec", false);
  if (p >= 0) {
    const auto d =
        static_cast<int32_t>(std::min<int64_t>(p + 6, static_cast<int64_t>(data.size())));
    if (d != length1) {
      length2 = std::max(length2 + length1 - d, 0);
      length1 = d;
    }
    // Without a trailer length, the zeros before the last "cleartomark" are the trailer.
    if (length3 == 0) {
      const int64_t k = Type1FileFind(data, "cleartomark", true);
      if (k >= 0) {
        int64_t start = k - 1;
        while (start > 0) {
          const uint8_t ch = data[static_cast<size_t>(start - 1)];
          if (ch != '0' && ch != ' ' && ch != 0 && ch != 9 && ch != 10 && ch != 12 && ch != 13)
            break;
          --start;
        }
        // In a hexadecimal section, zeros glued to its last line are its own digits: the
        // trailer starts after them.
        if (length1 + 4 <= static_cast<int64_t>(data.size()) &&
            std::all_of(data.begin() + length1, data.begin() + length1 + 4, Type1FileIsHexSymbol))
          while (start < k - 1 && data[static_cast<size_t>(start)] == '0') ++start;
        const auto trailer = static_cast<int32_t>(k + 11 - start);
        length3 = std::min(trailer, length2);
        length2 -= length3;
      }
    }
  }
  result.PlainTextLength = length1;
  result.CipherTextLength = length2;
  result.NullSegmentLength = length3;
  result.Data = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  return result;
}

}  // namespace qv::pdf
