// The PDF token writer: numbers, names, strings, brackets, dictionary delimiters and
// object headers written to a byte stream, with the string data of the open object
// encrypted when the document is.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/custom_stream.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

// Tokens go straight to the stream, one by one; each value class writes itself through
// the writer (PDFBase::Write). One writer is used by one thread at a time.
class PDFWriter {
 public:
  // Writes to the document stream (freed with the writer when `freeStream`); the
  // encryption interface, when given, encrypts string and stream data per object.
  PDFWriter(PDFDocumentCustomStream* stream, bool freeStream,
            PDFEncryptionInfoPtr encryptionInfo = nullptr);
  // Wraps a plain stream (freed with the writer when `freeStream`).
  PDFWriter(core::Stream* stream, bool freeStream, PDFEncryptionInfoPtr encryptionInfo = nullptr);
  virtual ~PDFWriter();
  PDFWriter(const PDFWriter&) = delete;
  PDFWriter& operator=(const PDFWriter&) = delete;

  PDFDocumentCustomStream& Stream() { return *stream_; }
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  // The number of the indirect object being written, kNotSetValue between objects.
  int32_t CurrentObjectNumber() const { return currentObjectNumber_; }
  // Makes an object current without writing its header (an object written on its own
  // into a memory stream).
  void SetCurrentObjectNumber(int32_t number) { currentObjectNumber_ = number; }

  // "n 0 obj" and CR LF; the object becomes current.
  void BeginWriteObject(int32_t number);
  // CR LF, the object's end keyword, CR LF; no object is current any more.
  void EndWriteObject();
  // The bytes encrypted for the current object, unchanged without encryption.
  PDFBytesArray Encrypt(std::span<const uint8_t> bytes);

  void WriteByte(uint8_t value) { stream_->WriteByte(value); }
  void WriteBytes(std::span<const uint8_t> bytes) { stream_->WriteArray(bytes); }
  void WriteSpace() { stream_->WriteByte(' '); }
  void WriteLineFeed() { WriteAscii("\r\n"); }
  void WriteOpenBracket() { stream_->WriteByte('['); }
  void WriteCloseBracket() { stream_->WriteByte(']'); }
  void WriteOpenDictionary() { WriteAscii("<<"); }
  void WriteCloseDictionary() { WriteAscii(">> "); }
  void WriteInteger(int64_t value);
  void WriteDouble(double value);
  // "/" and the name, with "#", delimiters, white space and bytes outside 0x21..0x7E
  // written as #xx, so that it reads back unchanged.
  void WriteName(core::StringView value);
  // The text in code page 1252 (ASCII for every token the writers produce), then
  // CR LF when asked.
  void WriteString(core::StringView value, bool writeCRLF = false);
  void WriteAscii(std::string_view text) { stream_->WriteString(text); }
  // A literal string: "(", the bytes with LF, CR, "(", ")" and "\" escaped, ")".
  void WriteStringValue(std::span<const uint8_t> value);
  // "<", two upper-case hexadecimal digits per byte, ">".
  void WriteHexadecimalString(std::span<const uint8_t> value);

 private:
  std::unique_ptr<PDFDocumentCustomStream> owned_;
  PDFDocumentCustomStream* stream_;
  int32_t currentObjectNumber_ = kNotSetValue;
  PDFEncryptionInfoPtr encryptionInfo_;
};

}  // namespace qv::pdf
