// The PDF token writer: numbers, names, strings, brackets, dictionary delimiters and
// object headers written to a byte stream, with the string data of the open object
// encrypted when the document is; and the layout that says where a writer puts its white
// space and how it writes reals.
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

class PDFWriter;

// Where a writer puts white space around dictionaries, arrays, objects and streams, and
// how it writes a real. Readers take any white space, so the PDF writers differ only here;
// each keeps its own layout so that its files stay as they were. The base is the document
// writer's: "<</A 1 /B /N>> ", "[1 /N (s)]", "n 0 obj" CR LF ... CR LF "endobj" CR LF.
class PDFWriterLayout {
 public:
  virtual ~PDFWriterLayout() = default;

  // The layout of a writer made without one.
  static const PDFWriterLayout& Default();

  // `depth` is 0 for the outermost dictionary of a value, 1 for one nested in it, and so
  // on; `count` is the number of entries written (entries without a value are skipped).
  virtual void OpenDictionary(PDFWriter& writer, int depth, size_t count) const;
  // Before the key of entry `index` (0 for the first).
  virtual void BeforeKey(PDFWriter& writer, int depth, size_t index) const;
  // Between a key and its value.
  virtual void BeforeValue(PDFWriter& writer, const PDFBase& value, int depth) const;
  virtual void CloseDictionary(PDFWriter& writer, int depth, size_t count) const;
  virtual void OpenArray(PDFWriter& writer, size_t count) const;
  // Before element `index` (0 for the first).
  virtual void BeforeElement(PDFWriter& writer, const PDFBase& element, size_t index) const;
  virtual void CloseArray(PDFWriter& writer, size_t count) const;
  // A real value (an integer value is always written as its digits).
  virtual void WriteReal(PDFWriter& writer, double value) const;
  // "n 0 obj" and what follows it; what comes before and after the object's end keyword.
  virtual void BeginObject(PDFWriter& writer, int32_t number) const;
  virtual void EndObject(PDFWriter& writer) const;
  // Between a stream's dictionary and its data, and after the data.
  virtual void BeginStreamData(PDFWriter& writer) const;
  virtual void EndStreamData(PDFWriter& writer) const;
};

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

  // The layout values are written in; it must outlive the writer. The default layout
  // unless set.
  const PDFWriterLayout& Layout() const { return *layout_; }
  void SetLayout(const PDFWriterLayout& layout) { layout_ = &layout; }
  // How deep the dictionary being written is nested (0 outside any).
  int DictionaryDepth() const { return dictionaryDepth_; }
  void EnterDictionary() { ++dictionaryDepth_; }
  void LeaveDictionary() { --dictionaryDepth_; }

  // The object's header as the layout writes it ("n 0 obj" and CR LF by default); the
  // object becomes current.
  void BeginWriteObject(int32_t number);
  // The object's end as the layout writes it (CR LF, the end keyword, CR LF by default);
  // no object is current any more.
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
  // A number as the stream writes it (content streams); values go through WriteReal.
  void WriteDouble(double value);
  // A real value as the layout writes it.
  void WriteReal(double value) { layout_->WriteReal(*this, value); }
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
  const PDFWriterLayout* layout_ = &PDFWriterLayout::Default();
  int dictionaryDepth_ = 0;
};

}  // namespace qv::pdf
