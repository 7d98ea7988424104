/*
 * Turns the export's objects, references, cross-reference entries, texts and logs into the bytes
 * that go to a stream. An object's number and offset come from UpdateXRef, which reads the
 * output's position, so it has to be called just before the object's header is written. Both
 * WriteObject and WriteStreamObject pass through WriterFor, which reuses one token writer until
 * the output stream or the encryption changes. Once the objects are written, PrepareToOut sorts
 * the collected entries, and only then can the table be put out. The reference and image registers
 * hold plain numbers and indexes, so that an object used repeatedly can be found and referred to
 * again.
 */
#include "reports/export/pdf/pdf_objects_helper.h"

#include <algorithm>
#include <cstring>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/standard_security.h"
#include "pdf/objects/syntax.h"
#include "platform/text/code_pages.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/crypto_hashes.h"
#include "reports/model/views/shapes.h"

namespace qv::report {

namespace {

// Indexed by the enum's numeric value and searched to turn a name back into that value, so the
// order here must match the declaration of PDFColorSpace; the same holds for the two tables below.
constexpr std::string_view kColorSpaceNames[] = {"DeviceRGB", "DeviceCMYK", "DeviceGray"};
constexpr std::string_view kVersionNames[] = {"1.4", "1.5", "1.6", "1.7"};
struct StandardInfo {
  std::string_view Name, Part, Conformance;
};
constexpr StandardInfo kStandards[] = {
    {"None", "", ""},       {"PDF/A-1a", "1", "A"}, {"PDF/A-1b", "1", "B"},
    {"PDF/A-2a", "2", "A"}, {"PDF/A-2b", "2", "B"}, {"PDF/A-2u", "2", "U"},
    {"PDF/A-3a", "3", "A"}, {"PDF/A-3b", "3", "B"}, {"PDF/A-3u", "3", "U"},
};

// A view of the key's bytes, not a copy: it is valid only while the string lives and stays
// unchanged.
std::span<const uint8_t> KeyBytes(const std::string& key) {
  return std::span(reinterpret_cast<const uint8_t*>(key.data()), key.size());
}

// Being noreturn, this lets the FromName functions end with a call to it instead of a return
// value.
[[noreturn]] void Unknown(std::string_view what, std::string_view name) {
  std::string message(what);
  message += '"';
  message += name;
  message += '"';
  throw PDFObjectsException(std::string_view(message));
}

}  // namespace

std::string_view PDFColorSpaceName(PDFColorSpace space) {
  return kColorSpaceNames[static_cast<size_t>(space)];
}
std::string_view PDFVersionName(PDFVersion version) {
  return kVersionNames[static_cast<size_t>(version)];
}
std::string_view PDFStandardName(PDFStandard standard) {
  return kStandards[static_cast<size_t>(standard)].Name;
}
std::string_view PDFStandardPart(PDFStandard standard) {
  return kStandards[static_cast<size_t>(standard)].Part;
}
std::string_view PDFStandardConformance(PDFStandard standard) {
  return kStandards[static_cast<size_t>(standard)].Conformance;
}

// The position of the matching name is the enum value: "DeviceCMYK" is found at 1, which is
// csDeviceCMYK. Case counts, so "devicecmyk" raises the exception.
PDFColorSpace PDFColorSpaceFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kColorSpaceNames); ++i)
    if (kColorSpaceNames[i] == name) return static_cast<PDFColorSpace>(i);
  Unknown("Unknown PDF ColorSpace: ", name);
}
PDFVersion PDFVersionFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kVersionNames); ++i)
    if (kVersionNames[i] == name) return static_cast<PDFVersion>(i);
  Unknown("Unknown/unsupported PDF version: ", name);
}
PDFStandard PDFStandardFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kStandards); ++i)
    if (kStandards[i].Name == name) return static_cast<PDFStandard>(i);
  Unknown("Unknown/unsupported PDF standard: ", name);
}

bool IsPDFAStandard(PDFStandard standard) {
  return standard != PDFStandard::psNone;
}
bool IsPDFA1Standard(PDFStandard standard) {
  return standard == PDFStandard::psPDFA_1a || standard == PDFStandard::psPDFA_1b;
}
bool PDFVersionForStandard(PDFStandard standard, PDFVersion& version) {
  if (standard == PDFStandard::psNone) return false;
  version = IsPDFA1Standard(standard) ? PDFVersion::pv14 : PDFVersion::pv17;
  return true;
}

void WriteAnsi(core::Stream& stream, std::string_view s) {
  stream.WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}
void WriteAnsiLn(core::Stream& stream, std::string_view s) {
  WriteAnsi(stream, s);
  WriteAnsi(stream, "\r\n");
}
void WriteObjectEnd(core::Stream& stream) {
  WriteAnsiLn(stream, pdf::cross_reference::kObjectEnd);
}
std::string ObjHeader(int32_t number) {
  return pdf::cross_reference::ObjectHeader(number);
}
std::string ObjRef(int32_t number) {
  return pdf::cross_reference::ObjectReference(number);
}

std::string BytesToHex(const void* buffer, size_t size, bool upper) {
  std::string out;
  pdf::syntax::AppendHexBytes(out, std::string_view(static_cast<const char*>(buffer), size), upper);
  return out;
}
std::string AnsiToHex(std::string_view s, bool upper) {
  return BytesToHex(s.data(), s.size(), upper);
}

std::string AnsiStringOfChar(char c, size_t n) {
  return std::string(n, c);
}
std::string IntToAnsi(int64_t v) {
  return std::to_string(v);
}

uint32_t ByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
// Swaps the bytes in each half and exchanges the halves: 0x0102030405060708 becomes
// 0x0807060504030201.
uint64_t ByteSwap64(uint64_t v) {
  return (static_cast<uint64_t>(ByteSwap32(static_cast<uint32_t>(v))) << 32) |
         ByteSwap32(static_cast<uint32_t>(v >> 32));
}
// Counts are taken modulo the width, so a rotation by the width or 0 leaves v unchanged.
uint16_t RotateRight16(uint16_t v, unsigned n) {
  n &= 15;
  // The cast drops the bits that the left shift pushes above bit 15: 0x1234 rotated by 4 is 0x0123
  // | 0x4000 = 0x4123.
  return n == 0 ? v : static_cast<uint16_t>((v >> n) | (v << (16 - n)));
}
uint16_t RotateLeft16(uint16_t v, unsigned n) {
  n &= 15;
  return n == 0 ? v : static_cast<uint16_t>((v << n) | (v >> (16 - n)));
}
uint32_t RotateLeft32(uint32_t v, unsigned n) {
  n &= 31;
  // The zero case needs its own branch, because shifting a 32-bit value right by 32 is undefined.
  return n == 0 ? v : (v << n) | (v >> (32 - n));
}

// The capacity is raised to at least 1 because Append grows the buffer by doubling, and doubling
// zero would never end.
QuickAnsiFragment::QuickAnsiFragment(char start, size_t capacity, char finish)
    : start_(start), finish_(finish), text_(std::max<size_t>(capacity, 1), '\0') {}

void QuickAnsiFragment::Append(std::string_view s) {
  if (count_ + s.size() > text_.size()) {
    // The size doubles until the text fits: with 4 bytes of room, 3 used and 6 to add, 9 are
    // needed, so it goes from 4 to 8 to 16.
    size_t size = text_.size();
    while (count_ + s.size() > size) size *= 2;
    text_.resize(size);
  }
  std::memcpy(text_.data() + count_, s.data(), s.size());
  count_ += s.size();
}

std::string QuickAnsiFragment::Compose() const {
  std::string out;
  out.reserve(count_ + 2);
  out += start_;
  // The buffer is usually longer than its content, so just the first count_ bytes are taken; the
  // rest is padding.
  out.append(text_.data(), count_);
  out += finish_;
  return out;
}

// ---------------------------------------------------------------- cross-reference section

CrossReferenceSection::CrossReferenceSection(bool singleCharacterEOL)
    : singleCharacterEOL_(singleCharacterEOL) {
  // The section offset is still 0 here, so the free entry starts with 0; an offset set later
  // reaches that entry only through another Init.
  Init();
}

void CrossReferenceSection::PrepareToOut() {
  if (!Prepare())
    throw PDFObjectsException(
        std::string_view("Cross Reference Error: Entries with the same Id's"));
}

bool CrossReferenceSection::IsSubsection(size_t i, std::string& header) const {
  const CrossReferenceEntry& entry = Entry(i);
  if (!entry.Subsection.Start) return false;
  // The header text is appended below, so the string is emptied first and a caller can pass the
  // same one for each entry. When the result is false it keeps its old content.
  header.clear();
  pdf::cross_reference::AppendSubsectionHeader(header, entry.Id, entry.Subsection.Length);
  return true;
}

namespace {

void CheckEntryOffset(const CrossReferenceEntry& entry) {
  // The entry has ten digits for the offset; a longer one would shift every later entry.
  if (entry.Offset < 0 || entry.Offset > pdf::cross_reference::kMaxEntryOffset)
    throw PDFObjectsException(std::string_view("Cross Reference Error: offset beyond ten digits"));
}

}  // namespace

std::string CrossReferenceSection::OutLine(size_t i) const {
  const CrossReferenceEntry& entry = Entry(i);
  CheckEntryOffset(entry);
  std::string line;
  pdf::cross_reference::AppendEntry(line, entry.Offset, entry.GenerationNumber, !entry.FreeEntry);
  // Pads the entry for a one-byte line end: 18 + 1 + 1 gives the same 20 bytes as 18 with CR LF,
  // the fixed entry size that readers use to find an entry by its number.
  if (singleCharacterEOL_) line += ' ';
  return line;
}

void CrossReferenceSection::AppendTo(std::string& out) const {
  // All offsets are checked before the first byte is appended, so a bad one raises the exception
  // with the output string unchanged.
  for (size_t i = 0; i < Count(); ++i) CheckEntryOffset(Entry(i));
  AppendTable(out, "\r\n", singleCharacterEOL_ ? " " : "");
}

// ---------------------------------------------------------------- reference lists

int32_t ReferenceArray::Add(int32_t n) {
  // A linear search keeps the numbers distinct: adding 7, 9 and 7 returns 0, 1 and 0. Entries are
  // never moved or removed singly, so an index stays valid until Clear.
  auto it = std::find(data_.begin(), data_.end(), n);
  if (it != data_.end()) return static_cast<int32_t>(it - data_.begin());
  data_.push_back(n);
  return Count() - 1;
}

void ReferenceArray::WriteAsArray(core::Stream& stream, std::string_view caption) const {
  if (data_.empty()) return;
  std::string line(caption);
  line += " [";
  for (size_t i = 0; i < data_.size(); ++i) {
    if (i > 0) line += ' ';
    line += ObjRef(data_[i]);
  }
  line += ']';
  WriteAnsiLn(stream, line);
}

// The two vectors start with the same number of slots and are resized together in Grow, so one
// size serves both.
PageByPageReferenceArray::PageByPageReferenceArray() : data_(32), contents_(32, 0) {}

// Callers must rule out negative pages first, since the cast would make a huge index of one.
// Growing moves the owning pointers but not the arrays, so pointers from GetData stay valid.
void PageByPageReferenceArray::Grow(int32_t page) {
  const size_t index = static_cast<size_t>(page);
  if (index < data_.size()) return;
  // At least doubles, or jumps straight to a distant page: from 32 slots, page 32 gives 64 slots
  // and page 100 gives 101.
  const size_t size = std::max(index + 1, data_.size() * 2);
  data_.resize(size);
  contents_.resize(size, 0);
}

void PageByPageReferenceArray::SetData(int32_t page, std::unique_ptr<ReferenceArray> array) {
  // A negative page is ignored, and the array passed in is freed on return.
  if (page < 0) return;
  Grow(page);
  data_[static_cast<size_t>(page)] = std::move(array);
}

ReferenceArray* PageByPageReferenceArray::GetData(int32_t page) const {
  if (page < 0 || static_cast<size_t>(page) >= data_.size()) return nullptr;
  return data_[static_cast<size_t>(page)].get();
}

void PageByPageReferenceArray::SetContents(int32_t page, int32_t number) {
  if (page < 0) return;
  Grow(page);
  contents_[static_cast<size_t>(page)] = number;
}

int32_t PageByPageReferenceArray::GetContents(int32_t page) const {
  // A page outside the slots gives 0, just as a page whose number was never set, so callers can't
  // tell the two apart.
  if (page < 0 || static_cast<size_t>(page) >= contents_.size()) return 0;
  return contents_[static_cast<size_t>(page)];
}

// The first eight digest bytes serve as the hash, as MD5 output is already well spread. Digests
// that share them are still told apart, because the map compares all 16 bytes.
size_t PDFXObjectArray::HashOf::operator()(const PDFXObjectHash& h) const {
  uint64_t v;
  std::memcpy(&v, h.data(), sizeof v);
  return static_cast<size_t>(v);
}

PDFXObjectArray::PDFXObjectArray() {
  ids_.reserve(32);
  hashes_.reserve(32);
}

int32_t PDFXObjectArray::Add(int32_t id, const PDFXObjectHash& hash) {
  const int32_t index = Count();
  ids_.push_back(id);
  hashes_.push_back(hash);
  // emplace leaves an existing key alone, so a digest added at indexes 2 and 5 is still found at
  // 2, while both ids stay reachable by index.
  first_.emplace(hash, index);
  return index;
}

int32_t PDFXObjectArray::Find(const PDFXObjectHash& hash) const {
  auto it = first_.find(hash);
  return it == first_.end() ? -1 : it->second;
}

// The map holds indexes into the two vectors, so all three must be emptied together.
void PDFXObjectArray::Clear() {
  ids_.clear();
  hashes_.clear();
  first_.clear();
}

PDFXObjectHash StreamDigestMD5(core::Stream& stream) {
  auto md5 = CryptoHash::Create("MD5");
  md5->Push(stream);
  PDFXObjectHash digest;
  md5->GetDigest(digest.data(), digest.size());
  return digest;
}

// ---------------------------------------------------------------- text and geometry

std::string TextTo1252(core::StringView s, bool* lossless) {
  std::string out;
  out.reserve(s.size());
  bool exact = true;
  size_t i = 0;
  // The leading ASCII part is copied as it is, as code page 1252 has the same bytes there; the
  // encoder is created only for a text with a character beyond it.
  for (; i < s.size() && s[i] < 0x80; ++i) out += static_cast<char>(s[i]);
  if (i < s.size()) {
    platform::text::CodePageEncoder encoder;
    std::string bytes;
    for (; i < s.size(); ++i) {
      if (s[i] < 0x80) {
        out += static_cast<char>(s[i]);
        continue;
      }
      encoder.EncodeChar(1252, s[i], bytes);
      // A "?" here can only be the substitute for a character without a 1252 byte: a real question
      // mark is below 0x80 and was copied above, so it doesn't make the text count as lossy.
      if (bytes == "?") exact = false;
      out += bytes;
    }
  }
  if (lossless) *lossless = exact;
  return out;
}

void WriteText(core::Stream& stream, core::StringView s) {
  WriteAnsi(stream, TextTo1252(s));
}

void WriteTextLn(core::Stream& stream, core::StringView s) {
  WriteAnsiLn(stream, TextTo1252(s));
}

std::string FormatPDFRect(const PDFRectF& r, int digits) {
  auto num = [digits](long double v) { return core::U8(FormatPDFNumber(digits, v)); };
  // The right and bottom edges become sizes: the edges 10, 20, 110, 70 give "10 20 100 50".
  return num(r.Left) + ' ' + num(r.Top) + ' ' + num(r.Right - r.Left) + ' ' + num(r.Bottom - r.Top);
}

ObjectBounds GetObjectBounds(const View& view) {
  ObjectBounds b;
  b.Left = view.AbsLeft();
  b.Top = view.AbsTop();
  // The shadow comes off the size before the far edges are computed: left 10, width 100 and shadow
  // 4 give width 96 and right edge 106.
  b.Width = view.Width() - view.ShadowSize();
  b.Height = view.Height() - view.ShadowSize();
  b.Right = b.Left + b.Width;
  b.Bottom = b.Top + b.Height;
  return b;
}

bool IsShapeKind(const View& view, std::initializer_list<ShapeKind> kinds) {
  // A view that is not a ShapeView gives null here and so false below, whatever kinds are asked
  // for.
  const auto* shape = dynamic_cast<const ShapeView*>(&view);
  return shape && std::find(kinds.begin(), kinds.end(), shape->Shape) != kinds.end();
}

bool IsClosedShape(const View& view) {
  return IsShapeKind(view, {ShapeKind::Rectangle, ShapeKind::RoundRectangle, ShapeKind::Ellipse,
                            ShapeKind::Triangle, ShapeKind::Diamond});
}

void LogList::SafeAdd(LogList* list, const core::String& s) {
  if (list) list->Add(s);
}

void LogList::SafeAddStrings(LogList* list, const platform::components::StringList& lines) {
  if (list) list->AddStrings(lines);
}

namespace {
// The last line gets its CR LF too, so another block can be appended directly; an empty list gives
// an empty text.
std::string LogLines(const LogList& list) {
  std::string out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    out += core::U8(list.Strings(i));
    out += "\r\n";
  }
  return out;
}
}  // namespace

void LogList::Save(const core::String& fileName) const {
  core::WriteFileAtomic(fileName, std::string_view(LogLines(*this)));
}

void LogList::SaveAppend(const core::String& fileName) const {
  if (!core::FileExists(fileName)) {
    Save(fileName);
    return;
  }
  const std::vector<uint8_t> old = core::ReadFileBytes(fileName);
  std::string text(old.begin(), old.end());
  text += LogLines(*this);
  // The additional break comes after the new lines, so each appended block ends in a blank line:
  // "a" on file and "b" appended give a, b and an empty line. A file first created through Save
  // has none.
  text += "\r\n";
  core::WriteFileAtomic(fileName, std::string_view(text));
}

// ---------------------------------------------------------------- writer state

PDFObjectsHelper::PDFObjectsHelper() = default;

pdf::PDFWriter& PDFObjectsHelper::WriterFor(core::Stream& out) const {
  pdf::PDFEncryptionInfoPtr encryption = Encryption();
  // The encryption is compared as a pointer, not by its key: SetEncKey makes a new object, so even
  // the same key leads to a new writer under protection, as does switching protection on or off.
  if (!writer_ || writerStream_ != &out || writer_->EncryptionInfo() != encryption) {
    writer_ = std::make_unique<pdf::PDFWriter>(&out, false, std::move(encryption));
    writer_->SetLayout(layout_);
    writerStream_ = &out;
  }
  return *writer_;
}

// Settings, the key, the output stream and the register pointers are kept, so the caller must
// replace those that belong to the finished export.
void PDFObjectsHelper::Clear() {
  // The writer must go as well, since it is matched by stream address and a later stream could be
  // created at the same one.
  writer_.reset();
  writerStream_ = nullptr;
  acroFonts_.clear();
  bboxFonts_.clear();
  isBBoxReleative_ = false;
  bboxOpen_ = false;
  crs_.Clear();
  crs_.Init();
}

int32_t PDFObjectsHelper::UpdateXRef() {
  // Writing anything between this call and the object's header would make the recorded offset
  // wrong. Without an output stream the offset is 0.
  return crs_.AddNext(pdfStream_ ? pdfStream_->Position() : 0);
}

void PDFObjectsHelper::SetEncKey(std::string key) {
  encKey_ = std::move(key);
  // Built whether or not protection is on; Encryption hands it out only while it is on.
  encryption_ = std::make_shared<PDFReportEncryption>(encKey_);
}

void PDFObjectsHelper::WriteObject(core::Stream& out, int32_t n, pdf::PDFBase& value) const {
  WritePDFObject(WriterFor(out), n, value);
}

void PDFObjectsHelper::WriteStreamObject(core::Stream& out, int32_t n,
                                         PDFReportDictionary& dictionary,
                                         std::unique_ptr<core::Stream> data, bool compress,
                                         bool header) const {
  if (compress) {
    // The data may have just been written and stand at its end, so it is rewound for ReadToEnd to
    // deliver all of it.
    data->SetPosition(0);
    data = std::make_unique<core::MemoryStream>(
        pdf::PDFFlateDecodeFilter::Encode(data->ReadToEnd(), 1));
  }
  // Must come after the caller's own entries and before Length and Filter, so that the mark
  // separates the two groups.
  dictionary.MarkStreamEntries();
  // The length is that of the bytes as stored, so it is taken after deflating, and before the data
  // is moved into the dictionary. RC4 doesn't change it.
  dictionary.Add(u"Length", pdf::MakeRef<pdf::PDFInteger>(data->Size()));
  if (compress) dictionary.AddName(u"Filter", "FlateDecode");
  dictionary.SetStreamData(std::move(data));
  WritePDFObject(WriterFor(out), n, dictionary, header);
}

std::array<uint8_t, 16> PDFObjectsHelper::ObjectKey(int32_t n) const {
  const pdf::standard_security::Bytes bytes =
      pdf::standard_security::ObjectKey(KeyBytes(encKey_), n, 0, false);
  // Starts as zeros because the derived key can be shorter than 16 bytes: a five-byte document key
  // gives ten, and the last six stay zero.
  std::array<uint8_t, 16> key{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

// Encrypts whether or not protection is on, unlike EncryptString. The work is done on a copy, so
// the source keeps its bytes, though its position moves; dest is written from its current
// position.
void PDFObjectsHelper::EncryptStreamRC4(core::Stream& source, core::Stream& dest, int32_t n) const {
  source.SetPosition(0);
  std::vector<uint8_t> data = source.ReadToEnd();
  pdf::standard_security::EncryptObjectData(KeyBytes(encKey_), n, 0, data);
  dest.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

std::string PDFObjectsHelper::EncryptString(int32_t n, std::string_view s) const {
  std::string out(s);
  // Without protection the text comes back unchanged. With it the result has the same length but
  // can hold any byte value, zeros included, so it can't be treated as readable text.
  if (!protection_) return out;
  pdf::standard_security::EncryptObjectData(
      KeyBytes(encKey_), n, 0, std::span(reinterpret_cast<uint8_t*>(out.data()), out.size()));
  return out;
}

void PDFObjectsHelper::WriteStreamObject(core::Stream& target, std::unique_ptr<core::Stream> source,
                                         bool compress, int32_t n) const {
  auto dictionary = pdf::MakeRef<PDFReportDictionary>();
  // The caller has already written the opening of the dictionary, so this one adds only the stream
  // entries, and the header is left out below. The number n must be the one in that header, since
  // the encryption key is derived from it.
  dictionary->OpenedByCaller();
  WriteStreamObject(target, n, *dictionary, std::move(source), compress, false);
}

}  // namespace qv::report
