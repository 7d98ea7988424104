// PDF values, containers, streams, the cross-reference table and the trailer.
#include "pdf/writers/imagepdf/objects.h"

#include <algorithm>
#include <array>
#include <string>

#include "pdf/objects/cross_reference.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/security.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80 to 0x9F; 0 where the byte is unused.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr int kFlateLevel = 7;
constexpr size_t kFlateThreshold = 99;

}  // namespace

char16_t Windows1252ToUnicode(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kCp1252High[code - 0x80];
  return char16_t(code);
}

int32_t UnicodeToWindows1252(char16_t c) {
  if (c == 0) return -1;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), c);
  return it == kCp1252High.end() ? -1 : int32_t(0x80 + (it - kCp1252High.begin()));
}

bool TryEncodeWindows1252(core::StringView text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (char16_t u : text) {
    const int32_t code = u == 0 ? 0 : UnicodeToWindows1252(u);
    if (code < 0) return false;
    out.push_back(char(code));
  }
  return true;
}

// ---- PdfObject ----

void PdfObject::SetObjectNumber(int32_t number) {
  objectNumber_ = number;
  objectType_ = number >= 1 ? PdfObjectType::otIndirectObject : PdfObjectType::otDirectObject;
}

void PdfObject::WriteTo(PdfWrite& w) {
  if (objectType_ == PdfObjectType::otDirectObject) {
    WriteBody(w);
    return;
  }
  w.Add(objectNumber_).Add(' ').Add(generationNumber_).Add(std::string_view(" R"));
}

void PdfObject::WriteValueTo(PdfWrite& w) {
  if (objectType_ != PdfObjectType::otIndirectObject) throw PdfInvalidOperation("WriteValueTo");
  w.Add(objectNumber_).Add(' ').Add(generationNumber_).Add(std::string_view(" obj\n"));
  WriteBody(w);
  w.Add('\n').Add(cross_reference::kObjectEnd).Add('\n');
}

void PdfObject::WriteBody(PdfWrite& w) {
  if (objectNumber_ >= 1 && w.Doc()) w.Doc()->SetCurrentObject(objectNumber_, generationNumber_);
}

PdfVirtualObject::PdfVirtualObject(int32_t number) {
  objectNumber_ = number;
  objectType_ = PdfObjectType::otVirtualObject;
}

void PdfNull::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(std::string_view("null"));
}

void PdfBoolean::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(std::string_view(value_ ? "true" : "false"));
}

void PdfNumber::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(value_);
}

void PdfReal::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(value_);
}

void PdfText::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add('(').AddEscapeContent(value_).Add(')');
}

void PdfTextUTF8::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  const core::String utf16 = core::U16(value_);
  std::string ansi;
  if (TryEncodeWindows1252(utf16, ansi))
    w.Add('(').AddEscapeContent(ansi).Add(')');
  else
    w.AddUnicodeHex(utf16);
}

PdfTextString::PdfTextString(core::StringView value) : PdfTextUTF8(core::U8(value)) {}

core::String PdfTextString::Value() const {
  return core::U16(value_);
}

void PdfTextString::SetValue(core::StringView value) {
  value_ = core::U8(value);
}

void PdfRawText::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(std::string_view(value_));
}

void PdfClearText::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add('(').AddEscape(value_).Add(')');
}

void PdfName::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add('/').AddEscapeName(value_);
}

// ---- PdfArray ----

PdfArray::PdfArray(PdfObjectMgr* objectMgr, const std::vector<int32_t>& values)
    : objectMgr_(objectMgr) {
  for (int32_t v : values) items_.push_back(std::make_shared<PdfNumber>(v));
}

std::shared_ptr<PdfArray> PdfArray::CreateNames(PdfObjectMgr* objectMgr,
                                                const std::vector<std::string>& names) {
  auto a = std::make_shared<PdfArray>(objectMgr);
  for (const std::string& n : names) a->items_.push_back(std::make_shared<PdfName>(n));
  return a;
}

std::shared_ptr<PdfArray> PdfArray::CreateReals(PdfObjectMgr* objectMgr,
                                                const std::vector<double>& values) {
  auto a = std::make_shared<PdfArray>(objectMgr);
  for (double v : values) a->items_.push_back(std::make_shared<PdfReal>(v));
  return a;
}

PdfObjectPtr PdfArray::Holder(const PdfObjectPtr& item) const {
  if (item->ObjectType() == PdfObjectType::otIndirectObject)
    return std::make_shared<PdfVirtualObject>(item->ObjectNumber());
  return item;
}

int32_t PdfArray::AddItem(const PdfObjectPtr& item) {
  if (!item) throw PdfInvalidValue("AddItem");
  for (size_t i = 0; i < items_.size(); ++i) {
    const PdfObjectPtr& it = items_[i];
    if (it == item) return int32_t(i);
    if (item->ObjectType() != PdfObjectType::otDirectObject &&
        it->ObjectType() == PdfObjectType::otVirtualObject &&
        it->ObjectNumber() == item->ObjectNumber())
      return int32_t(i);
  }
  items_.push_back(Holder(item));
  return int32_t(items_.size() - 1);
}

void PdfArray::InsertItem(int32_t index, const PdfObjectPtr& item) {
  if (!item) throw PdfInvalidValue("InsertItem");
  index = std::clamp<int32_t>(index, 0, ItemCount());
  items_.insert(items_.begin() + index, Holder(item));
}

PdfObject* PdfArray::GetItems(int32_t index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  PdfObject* o = items_[size_t(index)].get();
  if (o->ObjectType() == PdfObjectType::otVirtualObject)
    return objectMgr_ ? objectMgr_->GetObject(o->ObjectNumber()) : nullptr;
  return o;
}

PdfName* PdfArray::FindName(std::string_view name) const {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (auto* n = dynamic_cast<PdfName*>(GetItems(i)); n && n->Value() == name) return n;
  return nullptr;
}

bool PdfArray::RemoveName(std::string_view name) {
  for (size_t i = 0; i < items_.size(); ++i) {
    auto* n = dynamic_cast<PdfName*>(items_[i].get());
    if (n && n->Value() == name) {
      items_.erase(items_.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  return false;
}

void PdfArray::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add('[');
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i > 0 && !items_[i]->StartsWithDelimiter()) w.Add(' ');
    items_[i]->WriteTo(w);
  }
  w.Add(']');
}

// ---- PdfDictionary ----

PdfDictionaryElement::PdfDictionaryElement(std::string key, PdfObjectPtr value, bool isInternal)
    : Key(std::move(key)), Value(std::move(value)), IsInternal(isInternal) {
  if (!Value) throw PdfInvalidValue("TPdfDictionaryElement");
}

void PdfDictionary::AddItem(std::string_view key, const PdfObjectPtr& value, bool isInternal) {
  if (!value) throw PdfInvalidValue("TPdfDictionaryElement");
  RemoveItem(key);
  PdfObjectPtr stored = value;
  if (value->ObjectType() == PdfObjectType::otIndirectObject)
    stored = std::make_shared<PdfVirtualObject>(value->ObjectNumber());
  elements_.emplace_back(std::string(key), std::move(stored), isInternal);
}

void PdfDictionary::AddItem(std::string_view key, std::string_view nameValue) {
  AddItem(key, std::make_shared<PdfName>(std::string(nameValue)));
}

void PdfDictionary::AddItem(std::string_view key, int32_t value) {
  AddItem(key, std::make_shared<PdfNumber>(value));
}

void PdfDictionary::AddItemText(std::string_view key, std::string value) {
  AddItem(key, std::make_shared<PdfText>(std::move(value)));
}

void PdfDictionary::AddItemTextUTF8(std::string_view key, std::string utf8) {
  AddItem(key, std::make_shared<PdfTextUTF8>(std::move(utf8)));
}

void PdfDictionary::AddItemTextString(std::string_view key, core::StringView value) {
  AddItem(key, std::make_shared<PdfTextString>(value));
}

void PdfDictionary::RemoveItem(std::string_view key) {
  std::erase_if(elements_, [&](const PdfDictionaryElement& e) { return e.Key == key; });
}

PdfObject* PdfDictionary::ValueByName(std::string_view key) const {
  for (const PdfDictionaryElement& e : elements_) {
    if (e.Key != key) continue;
    PdfObject* o = e.Value.get();
    if (o->ObjectType() == PdfObjectType::otVirtualObject)
      return objectMgr_ ? objectMgr_->GetObject(o->ObjectNumber()) : nullptr;
    return o;
  }
  return nullptr;
}

PdfNumber* PdfDictionary::PdfNumberByName(std::string_view key) const {
  return dynamic_cast<PdfNumber*>(ValueByName(key));
}
PdfText* PdfDictionary::PdfTextByName(std::string_view key) const {
  return dynamic_cast<PdfText*>(ValueByName(key));
}
std::string PdfDictionary::PdfTextValueByName(std::string_view key) const {
  const PdfText* t = PdfTextByName(key);
  return t ? t->Value() : std::string();
}
core::String PdfDictionary::PdfTextStringValueByName(std::string_view key) const {
  const auto* t = dynamic_cast<PdfTextString*>(ValueByName(key));
  return t ? t->Value() : core::String();
}
std::string PdfDictionary::PdfTextUTF8ValueByName(std::string_view key) const {
  const auto* t = dynamic_cast<PdfTextUTF8*>(ValueByName(key));
  return t ? t->Value() : std::string();
}
PdfReal* PdfDictionary::PdfRealByName(std::string_view key) const {
  return dynamic_cast<PdfReal*>(ValueByName(key));
}
PdfName* PdfDictionary::PdfNameByName(std::string_view key) const {
  return dynamic_cast<PdfName*>(ValueByName(key));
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
  const PdfName* n = PdfNameByName("Type");
  return n ? n->Value() : std::string();
}

void PdfDictionary::WriteEntries(PdfWrite& w) const {
  for (const PdfDictionaryElement& e : elements_) {
    if (e.IsInternal) continue;
    w.Add('/').AddEscapeName(e.Key);
    if (!e.Value->StartsWithDelimiter()) w.Add(' ');
    e.Value->WriteTo(w);
  }
}

void PdfDictionary::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  w.Add(std::string_view("<<"));
  WriteEntries(w);
  if (secondary_) secondary_->WriteEntries(w);
  w.Add(std::string_view(">>"));
}

// ---- PdfStream ----

PdfStream::PdfStream(PdfDocument* doc)
    : attributes_(std::make_shared<PdfDictionary>(doc ? &doc->Xref() : nullptr)),
      data_(std::make_unique<core::MemoryStream>()),
      writer_(std::make_unique<PdfWrite>(doc, *data_)) {
  attributes_->AddItem("Length", 0);
  if (doc && doc->CompressionMethod() == PdfCompressionMethod::cmFlateDecode)
    filter_ = "FlateDecode";
}

PdfStream::~PdfStream() = default;

void PdfStream::Register(PdfDocument* doc, const std::shared_ptr<PdfStream>& self,
                         bool dontAddToFXref) {
  if (doc && !dontAddToFXref) doc->Xref().AddObject(self);
}

std::shared_ptr<PdfStream> PdfStream::Create(PdfDocument* doc, bool dontAddToFXref) {
  auto s = std::make_shared<PdfStream>(doc);
  Register(doc, s, dontAddToFXref);
  return s;
}

void PdfStream::PrepareData() {
  if (prepared_) return;
  writer_->Save();
  std::vector<uint8_t>& data = data_->Data();
  if (filter_ == "FlateDecode") {
    if (data.size() > kFlateThreshold) {
      try {
        data = platform::storage::ZCompress(data, kFlateLevel);
      } catch (const platform::storage::ZlibStreamError&) {
        throw PdfInvalidOperation("Cannot compress a stream");
      }
    } else {
      filter_.clear();
    }
  }
  prepared_ = true;
}

void PdfStream::WriteBody(PdfWrite& w) {
  PdfObject::WriteBody(w);
  PrepareData();
  std::vector<uint8_t>& data = data_->Data();
  if (data.size() > size_t(INT32_MAX)) throw PdfInvalidValue("The stream is too long");
  if (PdfEncryption* encryption = w.Doc() ? w.Doc()->Encryption() : nullptr;
      encryption && !doNotEncrypt_ && !data.empty())
    data = encryption->Encrypt(data, w.Doc()->CurrentObjectNumber(),
                               w.Doc()->CurrentGenerationNumber());
  if (PdfNumber* length = attributes_->PdfNumberByName("Length"))
    length->SetValue(int32_t(data.size()));
  else
    attributes_->AddItem("Length", int32_t(data.size()));
  if (!filter_.empty()) attributes_->AddItem("Filter", std::string_view(filter_));
  attributes_->WriteTo(w);
  w.Add(std::string_view("\nstream\n"));
  w.Add(data.data(), data.size());
  w.Add(std::string_view("\nendstream"));
  data_->Clear();
  data.shrink_to_fit();
}

// ---- Cross-reference table and trailer ----

void PdfXrefEntry::SaveToPdfWrite(PdfWrite& w) const {
  // An entry not written yet stands at offset 0.
  std::string entry;
  cross_reference::AppendEntry(entry, std::max<int64_t>(ByteOffset, 0), GenerationNumber,
                               EntryType != 'f');
  entry += " \n";
  w.Add(std::string_view(entry));
}

PdfXref::PdfXref() {
  PdfXrefEntry head;
  head.EntryType = 'f';
  head.GenerationNumber = 65535;
  entries_.push_back(std::move(head));
}

void PdfXref::AddObject(const PdfObjectPtr& object) {
  if (!object || object->ObjectType() != PdfObjectType::otDirectObject)
    throw PdfInvalidOperation("AddObject");
  PdfXrefEntry e;
  e.GenerationNumber = object->GenerationNumber();
  e.Value = object;
  entries_.push_back(std::move(e));
  object->SetObjectNumber(int32_t(entries_.size() - 1));
}

PdfObject* PdfXref::GetObject(int32_t objectNumber) const {
  if (objectNumber < 0 || objectNumber >= ItemCount()) return nullptr;
  return entries_[size_t(objectNumber)].Value.get();
}

void PdfXref::SaveToPdfWrite(PdfWrite& w) const {
  std::string header = "xref\n";
  cross_reference::AppendSubsectionHeader(header, 0, ItemCount());
  header += '\n';
  w.Add(std::string_view(header));
  for (const PdfXrefEntry& e : entries_) e.SaveToPdfWrite(w);
}

PdfTrailer::PdfTrailer(PdfXref* xref)
    : attributes_(std::make_shared<PdfDictionary>(xref)), xref_(xref) {
  attributes_->AddItem("Size", 0);
}

void PdfTrailer::SaveToPdfWrite(PdfWrite& w) {
  if (PdfNumber* size = attributes_->PdfNumberByName("Size")) size->SetValue(xref_->ItemCount());
  w.Add(std::string_view("trailer\n"));
  attributes_->WriteTo(w);
  w.Add(std::string_view("\nstartxref\n"))
      .Add(std::string_view(std::to_string(xrefAddress_)))
      .Add(std::string_view("\n%%EOF\n"));
}

}  // namespace qv::pdf
