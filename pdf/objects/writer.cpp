// Tokens of PDF output.
#include "pdf/objects/writer.h"

#include <charconv>
#include <string>

#include "pdf/objects/cross_reference.h"
#include "pdf/objects/syntax.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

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
  WriteAscii("\r\n");
  WriteAscii(cross_reference::kObjectEnd);
  WriteAscii("\r\n");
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
  std::string bytes(value.size(), '\0');
  for (size_t i = 0; i < value.size(); ++i) bytes[i] = static_cast<char>(value[i] & 0xFF);
  std::string text = "/";
  syntax::AppendNameEscaped(text, bytes);
  WriteAscii(text);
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
  std::string text = "(";
  syntax::AppendLiteralEscaped(
      text, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
  text += ')';
  WriteAscii(text);
}

void PDFWriter::WriteHexadecimalString(std::span<const uint8_t> value) {
  std::string text = "<";
  syntax::AppendHexBytes(
      text, std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
  text += '>';
  WriteAscii(text);
}

}  // namespace qv::pdf
