// The report PDF export's objects as values of the PDF object layer: the export's layout of
// white space, its dictionaries and arrays with the spacing each kind of object has in its
// files, the values whose written form is the export's own (numbers as the export formats
// them, UTF-16 text strings, names escaped by the export's rule) and the RC4 encryption of
// strings per object over the standard security handler.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/writer.h"

namespace qv::report {

// How a dictionary of the export places its entries.
enum class PDFEntryLayout : uint8_t {
  // "<<" CR LF, the entries on lines of their own, CR LF ">>" (an object's dictionary).
  Lines,
  // "<< /A 1 /B 2 >>" (a dictionary inside another one).
  Inline,
  // "<< ", each entry followed by CR LF, ">>" (a page's resources).
  LinesAfterSpace,
};

// How an array of the export places its elements.
enum class PDFElementLayout : uint8_t {
  Tight,          // "[a b]"
  Padded,         // "[ a b ]", "[ ]" when empty
  TrailingSpace,  // "[a b ]"
  Lines,          // "[" CR LF, each element followed by CR LF, "]"
};

// The export's layout: the object layer's dictionaries one entry a line in an object and
// on one line inside another, "[a b]" arrays, "stream" after CR LF and the data ended by a
// lone LF. A dictionary of the export (PDFReportDictionary) places its own entries as its
// entry layout says.
class PDFReportLayout : public pdf::PDFWriterLayout {
 public:
  void OpenDictionary(pdf::PDFWriter& writer, int depth, size_t count) const override;
  void BeforeKey(pdf::PDFWriter& writer, int depth, size_t index) const override;
  void BeforeValue(pdf::PDFWriter& writer, const pdf::PDFBase& value, int depth) const override;
  void CloseDictionary(pdf::PDFWriter& writer, int depth, size_t count) const override;
  void BeginStreamData(pdf::PDFWriter& writer) const override;
  void EndStreamData(pdf::PDFWriter& writer) const override;
};

// A dictionary of the export with its entry layout. Entries added after MarkStreamEntries
// (a stream's length and filter) follow one another without separators, and without a
// space before a value that begins with a delimiter ("/Length 9/Filter/FlateDecode").
class PDFReportDictionary : public pdf::PDFDictionary {
 public:
  // Room for the entries most of the export's dictionaries have, taken at once: they are
  // written once and then let go.
  explicit PDFReportDictionary(PDFEntryLayout layout = PDFEntryLayout::Lines) : layout_(layout) {
    Reserve(8);
  }
  PDFEntryLayout EntryLayout() const { return layout_; }
  // The number of entries before the stream's own (all when there are none).
  size_t OwnCount() const { return ownCount_; }
  void MarkStreamEntries() { ownCount_ = static_cast<size_t>(Count()); }
  // How one entry stands apart from its neighbours, where it is not as the layout says.
  enum EntryForm : uint8_t {
    kOnSameLine = 1,       // on the line of the entry before it, after a space
    kValueAfterKey = 2,    // the value right after the key ("/Opt[")
    kSpaceAfterValue = 4,  // a space after the value, before what follows
  };
  void AddWithForm(core::StringView key, pdf::PDFBase* value, uint8_t form);
  template <typename T>
  void AddWithForm(core::StringView key, const pdf::Ref<T>& value, uint8_t form) {
    AddWithForm(key, static_cast<pdf::PDFBase*>(value.get()), form);
  }
  void AddOnSameLine(core::StringView key, pdf::PDFBase* value) {
    AddWithForm(key, value, kOnSameLine);
  }
  // The entry's form (0 for one added without).
  uint8_t FormOf(size_t index) const { return index < forms_.size() ? forms_[index] : 0; }
  // The caller wrote "<<" (and any entries before these) itself.
  void OpenedByCaller() { openedByCaller_ = true; }
  bool IsOpenedByCaller() const { return openedByCaller_; }
  // ">>" on the last entry's line (after a space, or right after the value) rather than
  // on a line of its own.
  void CloseOnLastLine(bool space = true) { closeOnLastLine_ = space ? 1 : 2; }
  // 0: on a line of its own, 1: after a space, 2: right after the last value.
  uint8_t CloseForm() const { return closeOnLastLine_; }
  // The data written after the dictionary as its stream (encrypted for the object under
  // protection), ended by LF, or by CR LF when `crlf`.
  void SetStreamData(std::unique_ptr<core::Stream> data, bool crlf = false);
  void SetStreamData(std::string_view data, bool crlf = false);
  void Write(pdf::PDFWriter& writer) override;
  void WriteStreamData(pdf::PDFWriter& writer) override;

  using PDFDictionary::AddName;
  // A name of bytes, escaped by the layer's rule as it is added, and a number in the
  // export's digits.
  void AddName(core::StringView key, std::string_view name);
  void AddNumber(core::StringView key, std::string digits);

 private:
  PDFEntryLayout layout_;
  size_t ownCount_ = SIZE_MAX;
  std::vector<uint8_t> forms_;
  uint8_t closeOnLastLine_ = 0;
  bool openedByCaller_ = false;
  bool dataEndsWithCRLF_ = false;
  std::unique_ptr<core::Stream> streamData_;
};

// An array of the export with its element layout.
class PDFReportArray : public pdf::PDFArray {
 public:
  explicit PDFReportArray(PDFElementLayout layout = PDFElementLayout::Tight) : layout_(layout) {}
  void Write(pdf::PDFWriter& writer) override;
  void AddNumber(std::string digits);
  void AddRefs(std::span<const int32_t> numbers);
  // Numbers the export formatted, separated by spaces ("0 0 595.00 842.00").
  void AddNumbers(std::string_view spaced);

 private:
  PDFElementLayout layout_;
};

// A token the export formatted itself, written as it is: a number in the export's digits
// (a fixed count of decimals, or trailing zeros dropped), a name escaped by the export's
// own rule (a MIME type's "/" as "#2f"), a link target as PrepareLinkTarget forms it.
class PDFReportToken : public pdf::PDFValue {
 public:
  PDFReportToken(std::string text, pdf::PDFBaseType type) : text_(std::move(text)), type_(type) {}
  pdf::PDFBaseType ObjectType() const override { return type_; }
  void Write(pdf::PDFWriter& writer) override { writer.WriteAscii(text_); }
  bool StartsWithDelimiter() const override;

 private:
  std::string text_;
  pdf::PDFBaseType type_;
};

// A text string as the export writes it: FE FF and the UTF-16BE code units, encrypted for
// the object under protection, in hexadecimal.
class PDFReportText : public pdf::PDFValue {
 public:
  explicit PDFReportText(core::String text) : text_(std::move(text)) {}
  pdf::PDFBaseType ObjectType() const override { return pdf::PDFBaseType::String; }
  void Write(pdf::PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }
  // The bytes before encryption.
  static std::string Bytes(core::StringView text);

 private:
  core::String text_;
};

// A number in the export's digits, a name ("/" and the bytes the export escaped), a
// string token.
pdf::Ref<PDFReportToken> PDFReportNumber(std::string digits);
pdf::Ref<PDFReportToken> PDFReportEscapedName(std::string_view escaped);
pdf::Ref<PDFReportToken> PDFReportStringToken(std::string token);

// Room kept in the written object for what is known only when the file is complete (a
// signature's byte range and contents): the opening text, `length` fill characters and
// the closing text, never encrypted, with the output positions after the opening and
// after the closing text recorded as written.
class PDFReportPlaceholder : public pdf::PDFValue {
 public:
  PDFReportPlaceholder(std::string open, char fill, size_t length, std::string close)
      : open_(std::move(open)), close_(std::move(close)), fill_(fill), length_(length) {}
  void Write(pdf::PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }
  int64_t Start() const { return start_; }
  int64_t End() const { return end_; }

 private:
  std::string open_, close_;
  char fill_;
  size_t length_;
  int64_t start_ = -1, end_ = -1;
};

// Bytes encrypted for the object under protection, written as hexadecimal.
pdf::PDFBytes* PDFReportHexString(std::string_view bytes);
// Bytes written as a literal string (escaped), encrypted for the object under protection.
pdf::PDFString* PDFReportLiteral(std::string_view bytes);

// RC4 with the file key for each object (the standard security handler, revision 3).
class PDFReportEncryption : public pdf::IPDFEncryptionInfo {
 public:
  explicit PDFReportEncryption(std::string fileKey) : fileKey_(std::move(fileKey)) {}
  pdf::PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number,
                             int32_t generation) override;
  pdf::PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number,
                                   int32_t generation) override;
  pdf::PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number,
                             int32_t generation) override;
  bool EncryptMetadata() const override { return true; }

 private:
  std::string fileKey_;
};

// "n 0 obj" (unless `header` is false: the caller wrote it), the value and the object's
// end, written through the writer (in its layout, its strings encrypted for object n when
// it encrypts); its buffered bytes then go to its stream.
void WritePDFObject(pdf::PDFWriter& writer, int32_t number, pdf::PDFBase& value,
                    bool header = true);

}  // namespace qv::report
