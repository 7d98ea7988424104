// Tokens of PDF output.
#include "pdf/objects/writer.h"

#include <charconv>

#include "platform/text/encoding.h"

namespace qv::pdf {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes of a name that are written as #xx: "#" itself, the delimiters, white space and
// everything outside the regular characters 0x21..0x7E.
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

}  // namespace

PDFWriter::PDFWriter(PDFDocumentCustomStream* stream, bool freeStream,
                     PDFEncryptionInfoPtr encryptionInfo)
    : stream_(stream), encryptionInfo_(std::move(encryptionInfo)) {
  if (freeStream) owned_.reset(stream);
}

PDFWriter::PDFWriter(core::Stream* stream, bool freeStream, PDFEncryptionInfoPtr encryptionInfo)
    : owned_(std::make_unique<PDFDocumentCustomStream>(stream, freeStream)),
      stream_(owned_.get()),
      encryptionInfo_(std::move(encryptionInfo)) {}

PDFWriter::~PDFWriter() {
  encryptionInfo_.reset();
  if (!owned_) {
    try {
      stream_->Flush();
    } catch (...) {
      // The caller's stream stays with the caller, who sees its state.
    }
  }
}

void PDFWriter::BeginWriteObject(int32_t number) {
  currentObjectNumber_ = number;
  WriteInteger(number);
  WriteAscii(" 0 obj\r\n");
}

void PDFWriter::EndWriteObject() {
  WriteAscii("\r\nendobj\r\n");
  currentObjectNumber_ = kNotSetValue;
}

PDFBytesArray PDFWriter::Encrypt(std::span<const uint8_t> bytes) {
  if (!encryptionInfo_) return PDFBytesArray(bytes.begin(), bytes.end());
  return encryptionInfo_->Encrypt(bytes, currentObjectNumber_, 0);
}

void PDFWriter::WriteInteger(int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  stream_->WriteArray(text, static_cast<size_t>(result.ptr - text));
}

void PDFWriter::WriteDouble(double value) {
  stream_->WriteDouble(value);
}

void PDFWriter::WriteName(core::StringView value) {
  stream_->WriteByte('/');
  for (char16_t c : value) {
    const auto b = static_cast<uint8_t>(c & 0xFF);
    if (NeedsNameEscape(b)) {
      stream_->WriteByte('#');
      stream_->WriteByte(static_cast<uint8_t>(kHexDigits[b >> 4]));
      stream_->WriteByte(static_cast<uint8_t>(kHexDigits[b & 0x0F]));
    } else {
      stream_->WriteByte(b);
    }
  }
}

void PDFWriter::WriteString(core::StringView value, bool writeCRLF) {
  bool ascii = true;
  for (char16_t c : value) ascii = ascii && c < 0x80;
  if (ascii) {
    stream_->WriteString(value);
  } else {
    stream_->WriteArray(platform::text::Encoding::GetEncoding(1252).GetBytes(value));
  }
  if (writeCRLF) WriteLineFeed();
}

void PDFWriter::WriteStringValue(std::span<const uint8_t> value) {
  stream_->WriteByte('(');
  for (uint8_t b : value) {
    switch (b) {
      case '\n':
        WriteAscii("\\n");
        break;
      case '\r':
        WriteAscii("\\r");
        break;
      case '(':
      case ')':
      case '\\':
        stream_->WriteByte('\\');
        stream_->WriteByte(b);
        break;
      default:
        stream_->WriteByte(b);
        break;
    }
  }
  stream_->WriteByte(')');
}

void PDFWriter::WriteHexadecimalString(std::span<const uint8_t> value) {
  stream_->WriteByte('<');
  for (uint8_t b : value) {
    stream_->WriteByte(static_cast<uint8_t>(kHexDigits[b >> 4]));
    stream_->WriteByte(static_cast<uint8_t>(kHexDigits[b & 0x0F]));
  }
  stream_->WriteByte('>');
}

}  // namespace qv::pdf
