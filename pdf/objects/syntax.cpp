// String and name escapes of the PDF writers.
#include "pdf/objects/syntax.h"

#include <cstring>

namespace qv::pdf::syntax {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

}  // namespace

char* WriteLiteralEscaped(char* out, std::string_view bytes, bool controls, bool octalNul) {
  for (char c : bytes) {
    switch (c) {
      case '\0':
        if (octalNul) {
          std::memcpy(out, "\\000", 4);
          out += 4;
        } else {
          *out++ = c;
        }
        break;
      case '(':
      case ')':
      case '\\':
        *out++ = '\\';
        *out++ = c;
        break;
      case '\r':
        *out++ = '\\';
        *out++ = 'r';
        break;
      case '\n':
        *out++ = '\\';
        *out++ = 'n';
        break;
      case '\b':
      case '\t':
      case '\f':
        if (controls) {
          *out++ = '\\';
          *out++ = c == '\b' ? 'b' : c == '\t' ? 't' : 'f';
        } else {
          *out++ = c;
        }
        break;
      default:
        *out++ = c;
    }
  }
  return out;
}

void AppendLiteralEscaped(std::string& out, std::string_view bytes, bool controls, bool octalNul) {
  out.reserve(out.size() + bytes.size() + 8);
  char chunk[1024];
  while (!bytes.empty()) {
    const std::string_view part = bytes.substr(0, sizeof chunk / 4);
    out.append(chunk, WriteLiteralEscaped(chunk, part, controls, octalNul));
    bytes.remove_prefix(part.size());
  }
}

std::string EscapeLiteral(std::string_view bytes, bool controls) {
  std::string out;
  AppendLiteralEscaped(out, bytes, controls);
  return out;
}

void AppendHexBytes(std::string& out, std::string_view bytes, bool upper) {
  const char* digits = upper ? kUpperHex : kLowerHex;
  const size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  char* p = out.data() + at;
  for (unsigned char b : bytes) {
    *p++ = digits[b >> 4];
    *p++ = digits[b & 15];
  }
}

char* WriteHexText(char* out, std::u16string_view text) {
  // Two digits per byte from a table: glyph runs are long and written often.
  static constexpr auto kPairs = [] {
    std::array<char, 512> pairs{};
    for (size_t i = 0; i < 256; ++i) {
      pairs[2 * i] = kUpperHex[i >> 4];
      pairs[2 * i + 1] = kUpperHex[i & 15];
    }
    return pairs;
  }();
  for (char16_t c : text) {
    std::memcpy(out, &kPairs[2 * size_t(c >> 8)], 2);
    std::memcpy(out + 2, &kPairs[2 * size_t(c & 0xFF)], 2);
    out += 4;
  }
  return out;
}

void AppendHexText(std::string& out, std::u16string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size() * 4);
  WriteHexText(out.data() + at, text);
}

void AppendNameEscaped(std::string& out, std::string_view bytes) {
  // Runs of plain bytes are appended whole.
  size_t plain = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!kNameEscape[b]) continue;
    out.append(bytes.data() + plain, i - plain);
    const char escaped[3] = {'#', kUpperHex[b >> 4], kUpperHex[b & 15]};
    out.append(escaped, 3);
    plain = i + 1;
  }
  out.append(bytes.data() + plain, bytes.size() - plain);
}

size_t ReadLiteralEscaped(std::span<const uint8_t> data, size_t position, std::vector<uint8_t>& out,
                          bool lineEndAsLineFeed) {
  const size_t size = data.size();
  int32_t nesting = 1;
  while (position < size) {
    uint8_t c = data[position++];
    if (c == '(') {
      ++nesting;
    } else if (c == ')') {
      if (--nesting == 0) break;
    } else if (c == '\\' && position < size) {
      c = data[position++];
      switch (c) {
        case 'n':
          c = '\n';
          break;
        case 'r':
          c = '\r';
          break;
        case 't':
          c = '\t';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case '\r':
          if (position < size && data[position] == '\n') ++position;
          continue;
        case '\n':
          continue;
        default:
          if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int k = 0;
                 k < 2 && position < size && data[position] >= '0' && data[position] <= '7'; ++k)
              value = value * 8 + (data[position++] - '0');
            c = static_cast<uint8_t>(value);
          }
          break;
      }
    } else if (c == '\r' && lineEndAsLineFeed) {
      if (position < size && data[position] == '\n') ++position;
      c = '\n';
    }
    out.push_back(c);
  }
  return position;
}

}  // namespace qv::pdf::syntax
