// Tokens of PDF output.
#include "pdf/objects/writer.h"

#include <charconv>
#include <string>

#include "pdf/objects/cross_reference.h"
#include "pdf/objects/syntax.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

// Turns PDF values into the bytes of an output stream. The writer supplies the tokens (numbers,
// names, strings, brackets), and the layout decides what surrounds them by calling back into the
// writer that it is handed. Objects are written between BeginWriteObject and EndWriteObject, which
// keep the current object number that Encrypt passes on. The stream is either owned, and released
// with the writer, or borrowed, and then only flushed at the end.
PDFWriter::PDFWriter(PDFDocumentCustomStream* stream, bool freeStream,
                     PDFEncryptionInfoPtr encryptionInfo)
    : stream_(stream), encryptionInfo_(std::move(encryptionInfo)) {
  if (freeStream) owned_.reset(stream);
}

// The caller's stream is wrapped, and the wrapper is always owned; freeStream is passed on to the
// wrapper. Members are initialized in declaration order, so owned_ must be declared before
// stream_, which takes its pointer from it.
PDFWriter::PDFWriter(core::Stream* stream, bool freeStream, PDFEncryptionInfoPtr encryptionInfo)
    : owned_(std::make_unique<PDFDocumentCustomStream>(stream, freeStream)),
      stream_(owned_.get()),
      encryptionInfo_(std::move(encryptionInfo)) {}

PDFWriter::~PDFWriter() {
  encryptionInfo_.reset();
  // Only a borrowed stream is flushed here; an owned one is left to its own destructor, which runs
  // after this body. An exception leaving a destructor would end the program, hence the catch.
  if (!owned_) {
    try {
      stream_->Flush();
    } catch (...) {
      // The caller's stream stays with the caller, who sees its state.
    }
  }
}

// --- Layout ----------------------------------------------------------------------------

const PDFWriterLayout& PDFWriterLayout::Default() {
  // Built on the first call and shared by all later callers, so the layout must stay free of
  // per-document state.
  static const PDFWriterLayout layout;
  return layout;
}

void PDFWriterLayout::OpenDictionary(PDFWriter& writer, int, size_t) const {
  writer.WriteOpenDictionary();
}

void PDFWriterLayout::BeforeKey(PDFWriter& writer, int, size_t index) const {
  // Separates entries without a space after the opening token; the key at index 0 follows it
  // directly.
  if (index > 0) writer.WriteSpace();
}

void PDFWriterLayout::BeforeValue(PDFWriter& writer, const PDFBase&, int) const {
  writer.WriteSpace();
}

void PDFWriterLayout::CloseDictionary(PDFWriter& writer, int, size_t) const {
  writer.WriteCloseDictionary();
}

void PDFWriterLayout::OpenArray(PDFWriter& writer, size_t) const {
  writer.WriteOpenBracket();
}

void PDFWriterLayout::BeforeElement(PDFWriter& writer, const PDFBase&, size_t index) const {
  if (index > 0) writer.WriteSpace();
}

void PDFWriterLayout::CloseArray(PDFWriter& writer, size_t) const {
  writer.WriteCloseBracket();
}

void PDFWriterLayout::WriteReal(PDFWriter& writer, double value) const {
  writer.WriteDouble(value);
}

void PDFWriterLayout::BeginObject(PDFWriter& writer, int32_t number) const {
  writer.WriteInteger(number);
  // The generation is always 0, as in "12 0 obj", and must agree with the 0 that Encrypt passes.
  writer.WriteAscii(" 0 obj\r\n");
}

void PDFWriterLayout::EndObject(PDFWriter& writer) const {
  writer.WriteAscii("\r\n");
  writer.WriteAscii(cross_reference::kObjectEnd);
  writer.WriteAscii("\r\n");
}

void PDFWriterLayout::BeginStreamData(PDFWriter& writer) const {
  // The line break after the keyword belongs to the syntax; the data starts right behind it.
  writer.WriteAscii("\r\nstream\r\n");
}

void PDFWriterLayout::EndStreamData(PDFWriter& writer) const {
  writer.WriteAscii("\r\nendstream");
}

// --- Writer ----------------------------------------------------------------------------

void PDFWriter::BeginWriteObject(int32_t number) {
  // Set before the layout runs, so that anything encrypted from its hook already uses this
  // object's number.
  currentObjectNumber_ = number;
  layout_->BeginObject(*this, number);
}

void PDFWriter::EndWriteObject() {
  layout_->EndObject(*this);
  currentObjectNumber_ = kNotSetValue;
}

PDFBytesArray PDFWriter::Encrypt(std::span<const uint8_t> bytes) {
  // Without encryption the result is a plain copy, so callers can write it the same way in both
  // cases.
  if (!encryptionInfo_) return PDFBytesArray(bytes.begin(), bytes.end());
  return encryptionInfo_->Encrypt(bytes, currentObjectNumber_, 0);
}

void PDFWriter::WriteInteger(int64_t value) {
  // Straight into the stream's buffer: at most 20 characters ("-9223372036854775808").
  constexpr size_t kLongest = 20;
  if (uint8_t* room = stream_->Room(kLongest)) {
    char* out = reinterpret_cast<char*>(room);
    const auto result = std::to_chars(out, out + kLongest, value);
    // Only the characters produced are committed: -42 takes 3 of the 20 bytes requested.
    stream_->Commit(static_cast<size_t>(result.ptr - out));
    return;
  }
  char text[kLongest];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  stream_->WriteArray(text, static_cast<size_t>(result.ptr - text));
}

void PDFWriter::WriteDouble(double value) {
  stream_->WriteDouble(value);
}

void PDFWriter::WriteName(core::StringView value) {
  // Most names need no escape: written straight into the stream's buffer.
  if (uint8_t* out = stream_->Room(value.size() + 1)) {
    out[0] = '/';
    bool escape = false;
    for (size_t i = 0; i < value.size(); ++i) {
      const auto b = static_cast<uint8_t>(value[i] & 0xFF);
      // The bytes are copied even when an escape turns up, since nothing counts as written until
      // Commit. The slower path then starts again from the value.
      escape |= syntax::kNameEscape[b];
      out[i + 1] = b;
    }
    if (!escape) {
      stream_->Commit(value.size() + 1);
      return;
    }
  }
  std::string bytes(value.size(), '\0');
  // Only the low byte of a character is kept, as above: U+0141 becomes 0x41, "A".
  for (size_t i = 0; i < value.size(); ++i) bytes[i] = static_cast<char>(value[i] & 0xFF);
  std::string text = "/";
  syntax::AppendNameEscaped(text, bytes);
  WriteAscii(text);
}

// Writes bare text with no delimiters or escapes, unlike WriteStringValue. One character from 0x80
// up sends the whole text through code page 1252, where U+00E9 becomes the byte E9.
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

// The bytes are written as given, only escaped; encryption has to be applied beforehand through
// Encrypt.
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
