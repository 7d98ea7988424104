// String and name escapes of the PDF writers.
#include "pdf/objects/syntax.h"

namespace qv::pdf::syntax {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

}  // namespace

void AppendLiteralEscaped(std::string& out, std::string_view bytes, bool controls, bool octalNul) {
  out.reserve(out.size() + bytes.size() + 8);
  for (char c : bytes) {
    switch (c) {
      case '\0':
        if (octalNul)
          out += "\\000";
        else
          out += c;
        break;
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\b':
      case '\t':
      case '\f':
        if (controls) {
          out += '\\';
          out += c == '\b' ? 'b' : c == '\t' ? 't' : 'f';
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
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

void AppendHexText(std::string& out, std::u16string_view text) {
  const size_t at = out.size();
  out.resize(at + text.size() * 4);
  char* p = out.data() + at;
  for (char16_t c : text) {
    *p++ = kUpperHex[(c >> 12) & 15];
    *p++ = kUpperHex[(c >> 8) & 15];
    *p++ = kUpperHex[(c >> 4) & 15];
    *p++ = kUpperHex[c & 15];
  }
}

bool NeedsNameEscape(uint8_t b) {
  if (b < 0x21 || b > 0x7E) return true;
  switch (b) {
    case '#':
    case '/':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '%':
      return true;
    default:
      return false;
  }
}

void AppendNameEscaped(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    if (NeedsNameEscape(b)) {
      out += '#';
      out += kUpperHex[b >> 4];
      out += kUpperHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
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
