// This writer's layout and text values, its containers, streams, the cross-reference
// table and the trailer.
#include "pdf/writers/imagepdf/objects.h"

#include <algorithm>
#include <array>
#include <string>

#include "pdf/objects/cross_reference.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F; 0 where the byte is unused.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Streams up to kFlateThreshold bytes stay uncompressed: 99 bytes are written plain, 100 go
// through zlib.
constexpr int kFlateLevel = 7;
constexpr size_t kFlateThreshold = 99;

}  // namespace

char16_t Windows1252ToUnicode(uint8_t code) {
  // Only 0x80 to 0x9F differ from Unicode; 0x80 gives 0x20AC. An unused byte such as 0x81 gives 0.
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
  return char16_t(code);
}

int32_t UnicodeToWindows1252(char16_t c) {
  // Zero marks the unused places in the table, so without this test a NUL would be found there and
  // come back as 0x81.
  if (c == 0) return -1;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  // A code point from 0x80 to 0x9F also ends up here and, not being in the table, gives -1. 0x201A
  // sits at index 2 and gives 0x82.
  const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), c);
  return it == kCp1252High.end() ? -1 : int32_t(0x80 + (it - kCp1252High.begin()));
}

bool TryEncodeWindows1252(core::StringView text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (char16_t u : text) {
    // NUL is a valid byte of a text although UnicodeToWindows1252 refuses it, so it is handled
    // apart.
    const int32_t code = u == 0 ? 0 : UnicodeToWindows1252(u);
    // On failure `out` keeps the part converted so far, so use it only when the result is true.
    if (code < 0) return false;
    out.push_back(char(code));
  }
  return true;
}

// ---- Layout ----

const PdfLayout& PdfLayout::Instance() {
  static const PdfLayout layout;
  return layout;
}

void PdfLayout::OpenDictionary(PDFWriter& writer, int, size_t) const {
  writer.WriteOpenDictionary();
}

void PdfLayout::BeforeKey(PDFWriter&, int, size_t) const {}

void PdfLayout::BeforeValue(PDFWriter& writer, const PDFBase& value, int) const {
  // A space is needed only where key and value would run together: "/F 4", but "/Type/Annot".
  if (!value.StartsWithDelimiter()) writer.WriteSpace();
}

void PdfLayout::CloseDictionary(PDFWriter& writer, int, size_t) const {
  writer.WriteAscii(">>");
}

void PdfLayout::OpenArray(PDFWriter& writer, size_t) const {
  writer.WriteOpenBracket();
}

void PdfLayout::BeforeElement(PDFWriter& writer, const PDFBase& element, size_t index) const {
  // The first element follows the bracket directly; later ones need a space unless their own
  // delimiter separates them.
  if (index > 0 && !element.StartsWithDelimiter()) writer.WriteSpace();
}

void PdfLayout::CloseArray(PDFWriter& writer, size_t) const {
  writer.WriteCloseBracket();
}

void PdfLayout::WriteReal(PDFWriter& writer, double value) const {
  writer.WriteAscii(PdfRealText(value));
}

void PdfLayout::BeginObject(PDFWriter& writer, int32_t number) const {
  writer.WriteInteger(number);
  writer.WriteAscii(" 0 obj\n");
}

void PdfLayout::EndObject(PDFWriter& writer) const {
  writer.WriteByte('\n');
  writer.WriteAscii(cross_reference::kObjectEnd);
  writer.WriteByte('\n');
}

void PdfLayout::BeginStreamData(PDFWriter& writer) const {
  writer.WriteAscii("\nstream\n");
}

void PdfLayout::EndStreamData(PDFWriter& writer) const {
  writer.WriteAscii("\nendstream");
}

// ---- Values ----

namespace {

core::String ImagePdfKey(std::string_view key) {
  return core::String(key.begin(), key.end());
}

// The value under the key (one character per byte) among the entries, or null. Compared in
// place: the writer's dictionaries are small and looked up often.
template <typename Entries>
PDFBase* ImagePdfFind(const Entries& entries, std::string_view key) {
  // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended, so key byte 0xE9
  // matches the character 0x00E9.
  for (const auto& e : entries)
    if (e.Key.size() == key.size() &&
        std::equal(key.begin(), key.end(), e.Key.begin(),
                   [](char a, char16_t b) { return char16_t(uint8_t(a)) == b; }))
      return e.Value.get();
  return nullptr;
}

bool IsImagePdfReference(const PDFBase& object) {
  return object.ObjectType() == PDFBaseType::IndirectReference;
}

// An indirect object goes into a container as a reference to it.
PDFBase* ImagePdfHolder(const PdfObjectPtr& item) {
  // Returns a raw pointer, either a new reference or the item itself, that the caller must hand to
  // a container at once. Direct objects go in as they are.
  if (!IsImagePdfReference(*item) && IsIndirect(*item)) return new PDFReference(item->Number(), 0);
  return item.get();
}

// Looks a reference up by number and passes anything else through. Without an object manager a
// reference resolves to null.
PDFBase* ImagePdfResolved(PDFBase* object, const PdfObjectMgr* objectMgr) {
  if (!object || !IsImagePdfReference(*object)) return object;
  return objectMgr ? objectMgr->GetObject(object->Number()) : nullptr;
}

std::span<const uint8_t> ImagePdfBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// "(", the bytes with every escape this writer uses (NUL as \000), ")".
void WriteImagePdfLiteral(PDFWriter& writer, std::string_view bytes) {
  std::string text = "(";
  syntax::AppendLiteralEscaped(text, bytes, true, true);
  text += ')';
  writer.WriteAscii(text);
}

void WriteImagePdfEncryptedLiteral(PDFWriter& writer, std::string_view bytes) {
  // Empty strings are written plain even in an encrypted document.
  if (!writer.EncryptionInfo() || bytes.empty()) return WriteImagePdfLiteral(writer, bytes);
  const PDFBytesArray encrypted = writer.Encrypt(ImagePdfBytes(bytes));
  // Escaping comes after encryption, because the encrypted bytes may themselves contain
  // parentheses or backslashes that would end or alter the literal.
  WriteImagePdfLiteral(writer, {reinterpret_cast<const char*>(encrypted.data()), encrypted.size()});
}

}  // namespace

Ref<PDFName> MakeName(std::string_view bytes) {
  // A name ends at its first NUL; with none, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\0'));
  core::String name(bytes.size(), u'\0');
  // One character per byte, without sign extension; NameBytes turns this back into the same bytes.
  for (size_t i = 0; i < bytes.size(); ++i) name[i] = char16_t(uint8_t(bytes[i]));
  return MakeRef<PDFName>(std::move(name));
}

std::string NameBytes(const PDFName& name) {
  const core::String& value = name.Value();
  std::string bytes(value.size(), '\0');
  for (size_t i = 0; i < value.size(); ++i) bytes[i] = char(value[i] & 0xFF);
  return bytes;
}

void PdfText::Write(PDFWriter& writer) {
  WriteImagePdfEncryptedLiteral(writer, value_);
}

// Text that fits Windows-1252 becomes a literal with one byte per character; anything else becomes
// a hexadecimal string in UTF-16. U+00E9 is the single byte E9, while U+03A9 gives <FEFF03A9> when
// not encrypted.
void PdfTextUTF8::Write(PDFWriter& writer) {
  const core::String utf16 = core::U16(value_);
  std::string ansi;
  if (TryEncodeWindows1252(utf16, ansi)) return WriteImagePdfEncryptedLiteral(writer, ansi);
  // The byte-order mark and the big-endian units, encrypted together.
  PDFBytesArray bytes = {0xFE, 0xFF};
  bytes.reserve(2 + utf16.size() * 2);
  for (char16_t u : utf16) {
    bytes.push_back(uint8_t(u >> 8));
    bytes.push_back(uint8_t(u & 0xFF));
  }
  writer.WriteHexadecimalString(writer.EncryptionInfo() ? writer.Encrypt(bytes) : bytes);
}

// The value is held as UTF-8 in the base class, so writing is shared with PdfTextUTF8; only the
// accessors convert.
PdfTextString::PdfTextString(core::StringView value) : PdfTextUTF8(core::U8(value)) {}

core::String PdfTextString::Value() const {
  return core::U16(value_);
}

void PdfTextString::SetValue(core::StringView value) {
  value_ = core::U8(value);
}

void PdfRawText::Write(PDFWriter& writer) {
  writer.WriteAscii(value_);
}

// Unlike PdfText, this stays readable in an encrypted document, since it bypasses the writer's
// encryption.
void PdfClearText::Write(PDFWriter& writer) {
  WriteImagePdfLiteral(writer, value_);
}

// ---- PdfArray ----

PdfArray::PdfArray(PdfObjectMgr* objectMgr, const std::vector<int32_t>& values)
    : objectMgr_(objectMgr) {
  for (int32_t v : values) Add(new PdfNumber(v));
}

Ref<PdfArray> PdfArray::CreateNames(PdfObjectMgr* objectMgr,
                                    const std::vector<std::string>& names) {
  auto a = MakeRef<PdfArray>(objectMgr);
  // The temporary Ref lives until the end of this statement, so the name is still alive while the
  // array takes it over.
  for (const std::string& n : names) a->Add(MakeName(n).get());
  return a;
}

Ref<PdfArray> PdfArray::CreateReals(PdfObjectMgr* objectMgr, const std::vector<double>& values) {
  auto a = MakeRef<PdfArray>(objectMgr);
  for (double v : values) a->Add(new PdfReal(v));
  return a;
}

// Works like a set for identical objects: adding the same one again returns the index it already
// has. Separate objects with equal values are all kept, so [0 0] can be built from two numbers.
int32_t PdfArray::AddItem(const PdfObjectPtr& item) {
  if (!item) throw PdfInvalidValue("AddItem");
  // Indirect objects are stored as references, so their address is not in the array and they must
  // be recognised by number. Adding object 7 finds an earlier reference to 7.
  const bool numbered = IsImagePdfReference(*item) || IsIndirect(*item);
  for (int32_t i = 0; i < Count(); ++i) {
    const PDFBase* it = Elements(i);
    if (it == item.get()) return i;
    if (numbered && IsImagePdfReference(*it) && it->Number() == item->Number()) return i;
  }
  Add(ImagePdfHolder(item));
  return Count() - 1;
}

void PdfArray::InsertItem(int32_t index, const PdfObjectPtr& item) {
  if (!item) throw PdfInvalidValue("InsertItem");
  // An index outside the array is moved to the nearest end. Unlike AddItem, this does not look for
  // duplicates.
  Insert(std::clamp<int32_t>(index, 0, Count()), ImagePdfHolder(item));
}

// Gives null for an index out of range, which lets callers probe the place after the last element.
// A reference comes back as the object it names.
PDFBase* PdfArray::GetItems(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return ImagePdfResolved(Elements(index), objectMgr_);
}

PDFName* PdfArray::FindName(std::string_view name) const {
  const core::String key = ImagePdfKey(name);
  for (int32_t i = 0; i < Count(); ++i)
    if (auto* n = dynamic_cast<PDFName*>(GetItems(i)); n && n->Value() == key) return n;
  return nullptr;
}

bool PdfArray::RemoveName(std::string_view name) {
  const core::String key = ImagePdfKey(name);
  for (int32_t i = 0; i < Count(); ++i) {
    // Looks at the stored elements without resolving references, and deletes only the first match.
    auto* n = dynamic_cast<PDFName*>(Elements(i));
    if (n && n->Value() == key) {
      Delete(i);
      return true;
    }
  }
  return false;
}

// ---- PdfDictionary ----

void PdfDictionary::AddItem(std::string_view key, const PdfObjectPtr& value, bool isInternal) {
  if (!value) throw PdfInvalidValue("TPdfDictionaryElement");
  const core::String k = ImagePdfKey(key);
  // The key is cleared from both sets of entries first, so it lives in just one, even when a value
  // changes between internal and ordinary.
  Remove(k);
  internal_.Remove(k);
  // `value` keeps the object alive through the removals above, so storing again what the key
  // already held works.
  PDFBase* stored = ImagePdfHolder(value);
  if (isInternal)
    internal_.AddOrSetValue(k, stored);
  else
    Add(k, stored);
}

void PdfDictionary::AddItem(std::string_view key, std::string_view nameValue) {
  AddItem(key, MakeName(nameValue));
}

void PdfDictionary::AddItem(std::string_view key, int32_t value) {
  AddItem(key, MakeRef<PdfNumber>(value));
}

void PdfDictionary::AddItemText(std::string_view key, std::string value) {
  AddItem(key, MakeRef<PdfText>(std::move(value)));
}

void PdfDictionary::AddItemTextUTF8(std::string_view key, std::string utf8) {
  AddItem(key, MakeRef<PdfTextUTF8>(std::move(utf8)));
}

void PdfDictionary::AddItemTextString(std::string_view key, core::StringView value) {
  AddItem(key, MakeRef<PdfTextString>(value));
}

void PdfDictionary::RemoveItem(std::string_view key) {
  const core::String k = ImagePdfKey(key);
  Remove(k);
  internal_.Remove(k);
}

PDFBase* PdfDictionary::ValueByName(std::string_view key) const {
  // Ordinary entries come first, then the internal ones. The typed getters below build on this and
  // give null both for a missing key and for a value of another type.
  PDFBase* value = ImagePdfFind(Entries(), key);
  if (!value) value = ImagePdfFind(internal_.Entries(), key);
  return ImagePdfResolved(value, objectMgr_);
}

PdfNumber* PdfDictionary::PdfNumberByName(std::string_view key) const {
  return dynamic_cast<PdfNumber*>(ValueByName(key));
}
PdfText* PdfDictionary::PdfTextByName(std::string_view key) const {
  return dynamic_cast<PdfText*>(ValueByName(key));
}
// A missing key and an empty text look the same here; use PdfTextByName to tell them apart.
std::string PdfDictionary::PdfTextValueByName(std::string_view key) const {
  const PdfText* t = PdfTextByName(key);
  return t ? t->Value() : std::string();
}
core::String PdfDictionary::PdfTextStringValueByName(std::string_view key) const {
  const auto* t = dynamic_cast<PdfTextString*>(ValueByName(key));
  return t ? t->Value() : core::String();
}
std::string PdfDictionary::PdfTextUTF8ValueByName(std::string_view key) const {
  // PdfTextString derives from PdfTextUTF8, so this also reads values stored with
  // AddItemTextString. The reverse does not hold: PdfTextStringValueByName gives an empty string
  // for a plain PdfTextUTF8.
  const auto* t = dynamic_cast<PdfTextUTF8*>(ValueByName(key));
  return t ? t->Value() : std::string();
}
PdfReal* PdfDictionary::PdfRealByName(std::string_view key) const {
  return dynamic_cast<PdfReal*>(ValueByName(key));
}
PDFName* PdfDictionary::PdfNameByName(std::string_view key) const {
  return dynamic_cast<PDFName*>(ValueByName(key));
}
PdfDictionary* PdfDictionary::PdfDictionaryByName(std::string_view key) const {
  return dynamic_cast<PdfDictionary*>(ValueByName(key));
}
PdfArray* PdfDictionary::PdfArrayByName(std::string_view key) const {
  return dynamic_cast<PdfArray*>(ValueByName(key));
}
PdfBoolean* PdfDictionary::PdfBooleanByName(std::string_view key) const {
  return dynamic_cast<PdfBoolean*>(ValueByName(key));
}

std::string PdfDictionary::TypeOf() const {
  const PDFName* n = PdfNameByName("Type");
  return n ? NameBytes(*n) : std::string();
}

void PdfDictionary::WriteIndirect(PDFWriter& writer) {
  // Only an object with a number can stand on its own in the file, so it must have been registered
  // first.
  if (!IsIndirect(*this)) throw PdfInvalidOperation("WriteValueTo");
  writer.BeginWriteObject(Number());
  Write(writer);
  writer.EndWriteObject();
}

// ---- PdfStream ----

PdfStream::PdfStream(PdfDocument* doc)
    : PdfDictionary(doc ? &doc->Xref() : nullptr),
      data_(std::make_unique<core::MemoryStream>()),
      writer_(std::make_unique<PdfWrite>(*data_)) {
  // A placeholder that puts "Length" into the dictionary; Write sets the real size once
  // compression and encryption are done.
  AddItem("Length", 0);
  if (doc && doc->CompressionMethod() == PdfCompressionMethod::cmFlateDecode)
    filter_ = "FlateDecode";
}

PdfStream::~PdfStream() = default;

void PdfStream::Register(PdfDocument* doc, PdfStream* self, bool dontAddToFXref) {
  // The table keeps its own Ref to the stream. With `dontAddToFXref` the stream gets no object
  // number here.
  if (doc && !dontAddToFXref) doc->Xref().AddObject(Ref<PdfDictionary>(self));
}

Ref<PdfStream> PdfStream::Create(PdfDocument* doc, bool dontAddToFXref) {
  auto s = MakeRef<PdfStream>(doc);
  Register(doc, s.get(), dontAddToFXref);
  return s;
}

// Runs its work once: a second pass would compress data that is already compressed.
void PdfStream::PrepareData() {
  if (prepared_) return;
  // writer_ writes into data_, so it has to finish before the buffer is read.
  writer_->Save();
  std::vector<uint8_t>& data = data_->Data();
  if (filter_ == "FlateDecode") {
    if (data.size() > kFlateThreshold) {
      try {
        // The buffer is replaced only when compression succeeds. On failure prepared_ stays false
        // and the error goes on as PdfInvalidOperation.
        data = platform::storage::ZCompress(data, kFlateLevel);
      } catch (const platform::storage::ZlibStreamError&) {
        throw PdfInvalidOperation("Cannot compress a stream");
      }
    } else {
      // The data stays plain, so the filter name must go too, or a reader would try to inflate it.
      filter_.clear();
    }
  }
  prepared_ = true;
}

// The order matters: compress, encrypt, then set "Length" and "Filter", and only then write the
// dictionary, which must describe the final bytes. A stream is written once, since its data is
// given up here.
void PdfStream::Write(PDFWriter& writer) {
  PrepareData();
  std::vector<uint8_t>& data = data_->Data();
  // "Length" is stored as an int32_t, so a size beyond that range cannot be expressed.
  if (data.size() > size_t(INT32_MAX)) throw PdfInvalidValue("The stream is too long");
  if (writer.EncryptionInfo() && !doNotEncrypt_ && !data.empty())
    written_ = writer.Encrypt(data);
  else
    written_ = std::move(data);
  // Empties the buffer and returns its memory, so that the plain and the encrypted copy are not
  // both kept while writing.
  data_->Clear();
  data.clear();
  data.shrink_to_fit();
  if (PdfNumber* length = PdfNumberByName("Length"))
    length->SetValue(int32_t(written_.size()));
  else
    AddItem("Length", int32_t(written_.size()));
  if (!filter_.empty()) AddItem("Filter", std::string_view(filter_));
  PdfDictionary::Write(writer);
}

void PdfStream::WriteStreamData(PDFWriter& writer) {
  writer.Layout().BeginStreamData(writer);
  writer.WriteBytes(written_);
  writer.Layout().EndStreamData(writer);
  // Releases the bytes as soon as they are out, which keeps memory low when a document has many
  // large streams.
  written_.clear();
  written_.shrink_to_fit();
}

// ---- Cross-reference table and trailer ----

void PdfXrefEntry::AppendRow(std::string& out) const {
  // An entry not written yet stands at offset 0.
  cross_reference::AppendEntry(out, std::max<int64_t>(ByteOffset, 0), GenerationNumber,
                               EntryType != 'f');
  // The space and line feed complete the fixed 20-byte row that the PDF format requires, the same
  // 20 for which PdfXref::WriteTo reserves.
  out += " \n";
}

PdfXref::PdfXref() {
  // Entry 0 is the head of the free list that the format requires. It holds no object, so real
  // objects are numbered from 1.
  PdfXrefEntry head;
  head.EntryType = 'f';
  head.GenerationNumber = 65535;
  entries_.push_back(std::move(head));
}

void PdfXref::AddObject(const Ref<PdfDictionary>& object) {
  // An object that already has a number is refused, as registering it twice would give it two
  // rows.
  if (!object || object->Number() != kNotSetValue) throw PdfInvalidOperation("AddObject");
  PdfXrefEntry e;
  e.Value = object;
  entries_.push_back(std::move(e));
  // The number is the index in entries_, which GetObject relies on; entries must not be removed or
  // reordered.
  object->SetNumber(int32_t(entries_.size() - 1));
  object->SetGeneration(0);
}

PdfDictionary* PdfXref::GetObject(int32_t objectNumber) const {
  // Number 0 is within range but gives null, as the head entry has no value.
  if (objectNumber < 0 || objectNumber >= ItemCount()) return nullptr;
  return entries_[size_t(objectNumber)].Value.get();
}

void PdfXref::WriteTo(PDFWriter& writer) const {
  std::string table = "xref\n";
  cross_reference::AppendSubsectionHeader(table, 0, ItemCount());
  table += '\n';
  table.reserve(table.size() + entries_.size() * 20);
  for (const PdfXrefEntry& e : entries_) e.AppendRow(table);
  writer.WriteAscii(table);
}

PdfTrailer::PdfTrailer(PdfXref* xref) : attributes_(MakeRef<PdfDictionary>(xref)), xref_(xref) {
  attributes_->AddItem("Size", 0);
}

void PdfTrailer::WriteTo(PDFWriter& writer) {
  // The size counts the head entry too: five objects give 6. It is set only now, when no more
  // objects are to come.
  if (PdfNumber* size = attributes_->PdfNumberByName("Size")) size->SetValue(xref_->ItemCount());
  writer.WriteAscii("trailer\n");
  attributes_->Write(writer);
  // xrefAddress_ has to hold the table's offset before this call, since a reader starts from this
  // number.
  writer.WriteAscii("\nstartxref\n" + std::to_string(xrefAddress_) + "\n%%EOF\n");
}

}  // namespace qv::pdf
