/*
 * Turns the report's PDF values into bytes with exact control over white space. WritePDFObject
 * tells the writer which object is current and calls the value's Write; dictionaries and arrays
 * then write their separators and call Write on what they hold, and a dictionary ends with its
 * stream data. Text strings and streams pass through the writer's encryption, whose key depends on
 * the current object number, so that number must be set before anything is written. Tokens and
 * placeholders go out as they are, unencrypted.
 */
#include "reports/export/pdf/pdf_values.h"

#include <algorithm>
#include <typeinfo>

#include "core/stream.h"
#include "pdf/objects/standard_security.h"
#include "pdf/objects/syntax.h"

namespace qv::report {

namespace {

// The span views the text without copying it, so the text must outlive the span; a temporary lasts
// to the end of the full expression that uses it.
std::span<const uint8_t> ValueBytes(std::string_view text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// RC4 is its own inverse: the same call encrypts and decrypts.
pdf::PDFBytesArray Crypt(const std::string& key, std::span<const uint8_t> data, int32_t number,
                         int32_t generation) {
  // The cipher works in place, so the input is copied first and the caller's bytes stay unchanged.
  pdf::PDFBytesArray out(data.begin(), data.end());
  pdf::standard_security::EncryptObjectData(ValueBytes(key), number, generation, out);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- layout

// The export's own dictionaries place their entries themselves (PDFReportDictionary::Write);
// the layout places those of the object layer: an object's own dictionary one entry a line,
// a nested one inline.

void PDFReportLayout::OpenDictionary(pdf::PDFWriter& writer, int depth, size_t) const {
  writer.WriteAscii(depth == 0 ? "<<\r\n" : "<< ");
}

void PDFReportLayout::BeforeKey(pdf::PDFWriter& writer, int depth, size_t index) const {
  // The first key needs no separator, because OpenDictionary has already written the white space
  // after "<<".
  if (index > 0) writer.WriteAscii(depth == 0 ? "\r\n" : " ");
}

void PDFReportLayout::BeforeValue(pdf::PDFWriter& writer, const pdf::PDFBase&, int) const {
  writer.WriteSpace();
}

void PDFReportLayout::CloseDictionary(pdf::PDFWriter& writer, int depth, size_t count) const {
  // An empty dictionary closes directly, the white space from its opening being enough. A nested
  // one with a single entry comes out as "<< /A 1 >>".
  writer.WriteAscii(count == 0 ? ">>" : depth == 0 ? "\r\n>>" : " >>");
}

void PDFReportLayout::BeginStreamData(pdf::PDFWriter& writer) const {
  writer.WriteAscii("\r\nstream\r\n");
}

void PDFReportLayout::EndStreamData(pdf::PDFWriter& writer) const {
  writer.WriteAscii("\nendstream");
}

// ---------------------------------------------------------------- containers

void PDFReportDictionary::Write(pdf::PDFWriter& writer) {
  // Written by another writer, the dictionary takes that writer's layout.
  const pdf::PDFWriterLayout& current = writer.Layout();
  // Compares the exact type, so a layout derived from PDFReportLayout also takes the base class's
  // way of writing.
  if (typeid(current) != typeid(PDFReportLayout)) {
    PDFDictionary::Write(writer);
    return;
  }
  size_t count = 0;
  // Entries without a value are not written, so they count neither here nor in `index` below.
  for (const auto& entry : Entries()) count += entry.Value ? 1 : 0;
  const bool oneLine = layout_ == PDFEntryLayout::Inline;
  if (!openedByCaller_) {
    if (layout_ != PDFEntryLayout::Lines)
      writer.WriteAscii("<< ");
    else
      writer.WriteAscii(ownCount_ == 0 ? "<<" : "<<\r\n");
  }
  writer.EnterDictionary();
  size_t index = 0;
  // With one own entry and two stream entries in the Lines layout this gives "<<", a line "/Type
  // /X", then "/Length 9/Filter/FlateDecode>>". Index 1 equals ownCount_ and still gets a line
  // break, index 2 gets none, and only 9 needs a space before it.
  for (const auto& entry : Entries()) {
    if (!entry.Value) continue;
    const uint8_t form = FormOf(index);
    if (index > 0 && (FormOf(index - 1) & kSpaceAfterValue)) writer.WriteSpace();
    // Between own entries, and once after the last of them before the stream's.
    if (index > 0 && index <= ownCount_)
      writer.WriteAscii(oneLine || (form & kOnSameLine) ? " " : "\r\n");
    writer.WriteName(entry.Key);
    // A stream's entries put no space before a value that begins with a delimiter.
    if (!(form & kValueAfterKey) && !(index >= ownCount_ && entry.Value->StartsWithDelimiter()))
      writer.WriteSpace();
    entry.Value->Write(writer);
    ++index;
  }
  writer.LeaveDictionary();
  if (count > 0 && (FormOf(count - 1) & kSpaceAfterValue)) writer.WriteSpace();
  // When stream entries were written, or nothing at all, ">>" follows directly and the requested
  // closing form is not used.
  if (count == 0 || count > ownCount_) {
    writer.WriteAscii(">>");
  } else {
    const uint8_t close = oneLine ? 1 : closeOnLastLine_;
    writer.WriteAscii(close == 1 ? " >>" : close == 2 ? ">>" : "\r\n>>");
  }
  WriteStreamData(writer);
}

void PDFReportDictionary::AddWithForm(core::StringView key, pdf::PDFBase* value, uint8_t form) {
  // Must be read before Add, while Count() is still the index the new entry will get. Entries
  // added earlier without a form are filled in as 0: a form of 1 on the third entry gives 0, 0, 1.
  const size_t index = static_cast<size_t>(Count());
  if (forms_.size() <= index) forms_.resize(index + 1, 0);
  forms_[index] = form;
  Add(key, value);
}

void PDFReportDictionary::SetStreamData(std::unique_ptr<core::Stream> data, bool crlf) {
  streamData_ = std::move(data);
  dataEndsWithCRLF_ = crlf;
}

void PDFReportDictionary::SetStreamData(std::string_view data, bool crlf) {
  SetStreamData(std::make_unique<core::MemoryStream>(data.data(), data.size()), crlf);
}

void PDFReportDictionary::WriteStreamData(pdf::PDFWriter& writer) {
  if (!streamData_) return;
  writer.Layout().BeginStreamData(writer);
  core::Stream& data = *streamData_;
  if (writer.EncryptionInfo()) {
    // Encryption takes the data in one piece, so the whole stream is read. RC4 keeps the length,
    // so a length entry worked out from the plain data still holds.
    data.SetPosition(0);
    writer.WriteBytes(writer.Encrypt(data.ReadToEnd()));
  } else if (auto* memory = dynamic_cast<core::MemoryStream*>(&data)) {
    writer.WriteBytes(memory->Data());
  } else {
    // Copied in blocks of at most 1 MiB; a small stream does not pay for a whole block.
    constexpr int64_t kBlock = int64_t{1} << 20;
    // The stream may have been left at its end by whoever filled it, so reading starts over from
    // the beginning.
    data.SetPosition(0);
    // The lower bound of 1 keeps the buffer from being empty when the size is 0; the first read
    // then returns nothing and the loop ends.
    std::vector<uint8_t> block(static_cast<size_t>(std::clamp<int64_t>(data.Size(), 1, kBlock)));
    for (;;) {
      const int64_t got = data.Read(block.data(), static_cast<int64_t>(block.size()));
      if (got <= 0) break;
      // Only the bytes actually read are written, so a short read does no harm.
      writer.WriteBytes(std::span(block.data(), static_cast<size_t>(got)));
    }
  }
  if (dataEndsWithCRLF_)
    writer.WriteAscii("\r\nendstream");
  else
    writer.Layout().EndStreamData(writer);
}

void PDFReportDictionary::AddName(core::StringView key, std::string_view name) {
  // Escaped here, once, rather than from UTF-16 text when written.
  std::string token = "/";
  pdf::syntax::AppendNameEscaped(token, name);
  // The token begins with "/", which makes StartsWithDelimiter true and lets the name follow its
  // key without a space among a stream's entries.
  Add(key, pdf::MakeRef<PDFReportToken>(std::move(token), pdf::PDFBaseType::Name));
}

void PDFReportDictionary::AddNumber(core::StringView key, std::string digits) {
  Add(key, PDFReportNumber(std::move(digits)));
}

void PDFReportArray::Write(pdf::PDFWriter& writer) {
  const bool padded = layout_ == PDFElementLayout::Padded;
  const bool lines = layout_ == PDFElementLayout::Lines;
  writer.WriteAscii(padded ? "[ " : lines ? "[\r\n" : "[");
  bool first = true;
  for (const pdf::Ref<pdf::PDFBase>& element : *this) {
    if (!first && !lines) writer.WriteSpace();
    first = false;
    // A null element writes nothing, but its separator stays.
    if (element) element->Write(writer);
    if (lines) writer.WriteAscii("\r\n");
  }
  // An empty padded array already has its one space from the opening and gets no second, so it
  // comes out as "[ ]".
  if (layout_ == PDFElementLayout::TrailingSpace || (padded && !first)) writer.WriteSpace();
  writer.WriteCloseBracket();
}

void PDFReportArray::AddNumber(std::string digits) {
  Add(PDFReportNumber(std::move(digits)));
}

void PDFReportArray::AddNumbers(std::string_view spaced) {
  // Numbers separated by single spaces are written as they are, as one token: the same
  // bytes as one element each, where the elements are separated by spaces.
  const bool single = !spaced.empty() && spaced.front() != ' ' && spaced.back() != ' ' &&
                      spaced.find("  ") == std::string_view::npos;
  // The array then holds a single element however many numbers the text has, so its element count
  // is not the count of numbers. The Lines layout needs separate elements to break the line after
  // each.
  if (single && layout_ != PDFElementLayout::Lines) {
    Add(PDFReportNumber(std::string(spaced)));
    return;
  }
  size_t at = 0;
  while (at < spaced.size()) {
    // The minimum turns "not found" into the end of the text. Leading and repeated spaces give end
    // == at and add no element, so " 0  595" yields "0" and "595".
    const size_t end = std::min(spaced.find(' ', at), spaced.size());
    if (end > at) AddNumber(std::string(spaced.substr(at, end - at)));
    at = end + 1;
  }
}

void PDFReportArray::AddRefs(std::span<const int32_t> numbers) {
  for (const int32_t n : numbers) AddReference(n);
}

// ---------------------------------------------------------------- values

std::string PDFReportText::Bytes(core::StringView text) {
  std::string bytes = "\xFE\xFF";
  bytes.reserve(2 + text.size() * 2);
  // Goes by UTF-16 code units, high byte first: "A" becomes FE FF 00 41, and a surrogate pair
  // simply gives four bytes.
  for (const char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

void PDFReportText::Write(pdf::PDFWriter& writer) {
  // Encrypted before the conversion to hexadecimal, so the digits written stand for the encrypted
  // bytes.
  writer.WriteHexadecimalString(writer.Encrypt(ValueBytes(Bytes(text_))));
}

bool PDFReportToken::StartsWithDelimiter() const {
  return !text_.empty() && std::string_view("/(<[").find(text_[0]) != std::string_view::npos;
}

pdf::Ref<PDFReportToken> PDFReportNumber(std::string digits) {
  // The type is reported as Double even for whole digits; the text is still written unchanged, so
  // "9" stays "9".
  return pdf::MakeRef<PDFReportToken>(std::move(digits), pdf::PDFBaseType::Double);
}

pdf::Ref<PDFReportToken> PDFReportEscapedName(std::string_view escaped) {
  // The name must come already escaped and without its slash, which is added here.
  return pdf::MakeRef<PDFReportToken>("/" + std::string(escaped), pdf::PDFBaseType::Name);
}

pdf::Ref<PDFReportToken> PDFReportStringToken(std::string token) {
  // The token must bring its own delimiters and is written as given, without escaping or
  // encryption.
  return pdf::MakeRef<PDFReportToken>(std::move(token), pdf::PDFBaseType::String);
}

void PDFReportPlaceholder::Write(pdf::PDFWriter& writer) {
  writer.WriteAscii(open_);
  // With the output at 100, a one-character opening, 10 fill characters and a one-character
  // closing, start_ is 101 and end_ 112. Both stay -1 until written, and a second Write replaces
  // them.
  start_ = writer.Stream().Position();
  writer.WriteAscii(std::string(length_, fill_));
  writer.WriteAscii(close_);
  end_ = writer.Stream().Position();
}

pdf::PDFBytes* PDFReportHexString(std::string_view bytes) {
  // No Ref holds the new object here, so the caller must pass it on to an owner.
  return new pdf::PDFBytes(pdf::PDFBytesArray(bytes.begin(), bytes.end()));
}

pdf::PDFString* PDFReportLiteral(std::string_view bytes) {
  return new pdf::PDFString(ValueBytes(bytes));
}

// ---------------------------------------------------------------- encryption

pdf::PDFBytesArray PDFReportEncryption::Decrypt(std::span<const uint8_t> data, int32_t number,
                                                int32_t generation) {
  return Crypt(fileKey_, data, number, generation);
}

pdf::PDFBytesArray PDFReportEncryption::DecryptString(std::span<const uint8_t> data, int32_t number,
                                                      int32_t generation) {
  return Crypt(fileKey_, data, number, generation);
}

pdf::PDFBytesArray PDFReportEncryption::Encrypt(std::span<const uint8_t> data, int32_t number,
                                                int32_t generation) {
  // Object number and generation enter the key, so equal bytes in two objects encrypt differently.
  return Crypt(fileKey_, data, number, generation);
}

// ---------------------------------------------------------------- objects

void WritePDFObject(pdf::PDFWriter& writer, int32_t number, pdf::PDFBase& value, bool header) {
  // Even when the caller wrote the header itself, the writer must learn the number, or strings and
  // streams would be encrypted for the wrong object.
  if (header)
    writer.BeginWriteObject(number);
  else
    writer.SetCurrentObjectNumber(number);
  value.Write(writer);
  writer.EndWriteObject();
  // The output is written to directly between objects and its position read.
  writer.Stream().Flush();
}

}  // namespace qv::report
