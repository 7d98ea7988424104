// UTF-8 text files and line lists.
#include "core/text_file.h"

#include "core/file_utils.h"

namespace qv::core {

String DecodeUtf8Text(std::span<const uint8_t> bytes) {
  // The size is tested first, so shorter input is not read past its end. A mark further inside the
  // text is left alone.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    bytes = bytes.subspan(3);
  return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<String> SplitLines(StringView text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      // Skipping the LF makes CR LF one break; otherwise "a\r\nb" would give an empty line between
      // a and b.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // After "a\n" start is 2, equal to the size, so no empty line is added.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<String> LoadLinesUtf8(const String& path) {
  return SplitLines(DecodeUtf8Text(ReadFileBytes(path)));
}

void SaveLinesUtf8(const String& path, const std::vector<String>& lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const String& line : lines) {
    out += U8(line);
    out += "\r\n";
  }
  // The text is complete before the file is touched, so one replacement covers it.
  WriteFileAtomic(path, out);
}

}  // namespace qv::core
