// Shared strings, rich-text runs, shared images and the render cache.
#include "spreadsheet/model/shared_strings.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {

// ---- Plain strings --------------------------------------------------------------------

void SpreadSheetSharedString::CalculateHash(uint32_t& key) const {
  HashFoldText(key, value_);
}

bool SpreadSheetSharedString::DoIsEqual(const HashTableItem& other) const {
  const auto* o = dynamic_cast<const SpreadSheetSharedString*>(&other);
  return o && o->GetKind() == GetKind() && o->value_ == value_;
}

SpreadSheetSharedString* SpreadSheetSharedString::CreateObject(String value) const {
  return new SpreadSheetSharedString(std::move(value));
}

void SpreadSheetSharedString::LoadFromStream(Reader& reader) {
  const int32_t count = reader.ReadInteger();
  if (count < 1) {
    value_.clear();
    return;
  }
  if (static_cast<int64_t>(count) * 2 > reader.BytesLeft())
    throw SpreadSheetFormatError(u"The record holds a count beyond its data");
  value_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    value_[static_cast<size_t>(i)] = static_cast<char16_t>(reader.ReadWord());
}

void SpreadSheetSharedString::SaveToStream(Writer& writer) const {
  writer.WriteInteger(GetKind());
  writer.WriteWideString(value_);
}

// ---- Runs -----------------------------------------------------------------------------

SpreadSheetFormattedSharedStringRun::SpreadSheetFormattedSharedStringRun(
    int32_t startIndex, SpreadSheetFontHandle* font, uint32_t tag)
    : startIndex_(startIndex), tag_(tag) {
  SetFontHandle(font);
}

SpreadSheetFormattedSharedStringRun::~SpreadSheetFormattedSharedStringRun() {
  SetFontHandle(nullptr);
}

SpreadSheetFormattedSharedStringRun* SpreadSheetFormattedSharedStringRuns::Add() {
  items_.push_back(std::make_unique<SpreadSheetFormattedSharedStringRun>());
  return items_.back().get();
}

SpreadSheetFormattedSharedStringRun* SpreadSheetFormattedSharedStringRuns::Add(
    int32_t startIndex, SpreadSheetFontHandle* font, uint32_t tag) {
  items_.push_back(std::make_unique<SpreadSheetFormattedSharedStringRun>(startIndex, font, tag));
  return items_.back().get();
}

void SpreadSheetFormattedSharedStringRuns::Append(
    const SpreadSheetFormattedSharedStringRuns& source) {
  items_.reserve(items_.size() + source.items_.size());
  for (const auto& run : source.items_) Add(run->StartIndex(), run->FontHandle(), run->Tag());
}

void SpreadSheetFormattedSharedStringRuns::Assign(
    const SpreadSheetFormattedSharedStringRuns& source) {
  if (&source == this) return;
  Clear();
  Append(source);
}

void SpreadSheetFormattedSharedStringRuns::Offset(int32_t delta) {
  for (auto& run : items_) run->SetStartIndex(run->StartIndex() + delta);
}

// ---- Formatted strings ----------------------------------------------------------------

void SpreadSheetFormattedSharedString::CalculateHash(uint32_t& key) const {
  SpreadSheetSharedString::CalculateHash(key);
  for (int32_t i = 0; i < runs_.Count(); ++i) {
    const SpreadSheetFormattedSharedStringRun* run = runs_.GetItem(i);
    HashFoldInteger(key, run->StartIndex());
    HashFoldInteger(key, static_cast<int32_t>(run->FontHandle() ? run->FontHandle()->Key() : 0));
  }
}

bool SpreadSheetFormattedSharedString::DoIsEqual(const HashTableItem& other) const {
  if (!SpreadSheetSharedString::DoIsEqual(other)) return false;
  const auto& o = static_cast<const SpreadSheetFormattedSharedString&>(other);
  if (o.runs_.Count() != runs_.Count()) return false;
  for (int32_t i = 0; i < runs_.Count(); ++i)
    if (runs_.GetItem(i)->StartIndex() != o.runs_.GetItem(i)->StartIndex() ||
        runs_.GetItem(i)->FontHandle() != o.runs_.GetItem(i)->FontHandle())
      return false;
  return true;
}

SpreadSheetSharedString* SpreadSheetFormattedSharedString::CreateObject(String value) const {
  return new SpreadSheetFormattedSharedString(std::move(value));
}

void SpreadSheetFormattedSharedString::LoadFromStream(Reader& reader) {
  SpreadSheetSharedString::LoadFromStream(reader);
  auto* table = static_cast<SpreadSheetSharedStringTable*>(Table());
  if (!table) throw core::InvalidOperationException(u"The string is bound to no table");
  // Each run takes at least its start index and a font record of 15 bytes.
  const int32_t count = reader.ReadCount(4 + 15);
  runs_.Clear();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = reader.ReadInteger();
    runs_.Add(start, table->FontTable().CreateFromStream(reader), 0);
  }
}

void SpreadSheetFormattedSharedString::SaveToStream(Writer& writer) const {
  SpreadSheetSharedString::SaveToStream(writer);
  writer.WriteInteger(runs_.Count());
  for (int32_t i = 0; i < runs_.Count(); ++i) {
    const SpreadSheetFormattedSharedStringRun* run = runs_.GetItem(i);
    writer.WriteInteger(run->StartIndex());
    run->FontHandle()->SaveToStream(writer);
  }
}

void SpreadSheetFormattedSharedString::UpdateRunFonts(SpreadSheetFontHandle* prevFont,
                                                      SpreadSheetFontHandle* newFont) {
  auto* table = static_cast<SpreadSheetSharedStringTable*>(Table());
  for (int32_t i = 0; i < runs_.Count(); ++i) {
    SpreadSheetFormattedSharedStringRun* run = runs_.GetItem(i);
    SpreadSheetFontHandle* font = run->FontHandle()->Clone();
    if (prevFont->Charset != newFont->Charset) font->Charset = newFont->Charset;
    if (prevFont->Color != newFont->Color) font->Color = newFont->Color;
    if (!SameTextIgnoringAsciiCase(prevFont->Name, newFont->Name)) font->Name = newFont->Name;
    if (prevFont->Pitch != newFont->Pitch) font->Pitch = newFont->Pitch;
    if (prevFont->Script != newFont->Script) font->Script = newFont->Script;
    if (prevFont->Size != newFont->Size) font->Size = newFont->Size;
    for (const FontStyle flag :
         {FontStyle::fsBold, FontStyle::fsItalic, FontStyle::fsUnderline, FontStyle::fsStrikeOut})
      if (HasStyle(prevFont->Style, flag) != HasStyle(newFont->Style, flag))
        font->Style = WithStyle(font->Style, flag, HasStyle(newFont->Style, flag));
    SpreadSheetFonts* fonts =
        table ? &table->FontTable() : static_cast<SpreadSheetFonts*>(run->FontHandle()->Table());
    run->SetFontHandle(fonts->AddFont(font));
  }
}

// ---- Table ----------------------------------------------------------------------------

SpreadSheetSharedString* FileTextString(SpreadSheetSharedStringTable& table,
                                        SpreadSheetSharedString* text) {
  if (!text || text->GetKind() != 0 || text->Value().empty() || text->Value()[0] != u'\'')
    return text;
  return table.Add(StringView(text->Value()).substr(1));
}

SpreadSheetSharedString* SpreadSheetSharedStringTable::Add(StringView text) {
  // A text met before (most of a sheet's) is found by its key and content before a string
  // is made for it: the plain string AddItem would take it for, the first in its chain.
  const uint32_t key = SpreadSheetSharedString::PlainKey(text);
  // Every item of this table is a shared string (its Add and load take nothing else).
  if (HashTableItem* found = FindStored(key, [text](const HashTableItem& item) {
        const auto& stored = static_cast<const SpreadSheetSharedString&>(item);
        return stored.GetKind() == 0 && stored.Value() == text;
      }))
    return static_cast<SpreadSheetSharedString*>(found);
  return Add(new SpreadSheetSharedString(String(text)));
}

SpreadSheetSharedString* SpreadSheetSharedStringTable::CreateItem(int32_t kind) const {
  if (kind == 1) return new SpreadSheetFormattedSharedString();
  return new SpreadSheetSharedString();
}

SpreadSheetSharedString* SpreadSheetSharedStringTable::LoadItemFromStream(Reader& reader) {
  const int32_t kind = reader.ReadInteger();
  std::unique_ptr<SpreadSheetSharedString> item(CreateItem(kind));
  item->SetTable(this);
  item->LoadFromStream(reader);
  return Add(item.release());
}

// ---- Images ---------------------------------------------------------------------------

SpreadSheetSharedImageHandle::SpreadSheetSharedImageHandle()
    : image_(std::make_unique<platform::graphics::Image>()) {}

SpreadSheetSharedImageHandle::~SpreadSheetSharedImageHandle() = default;

const std::vector<uint8_t>& SpreadSheetSharedImageHandle::Bytes() const {
  static const std::vector<uint8_t> kNoBytes;
  if (undecoded_) return undecodedBytes_;
  return image_->Empty() ? kNoBytes : image_->Data();
}

void SpreadSheetSharedImageHandle::CalculateHash(uint32_t& key) const {
  const std::vector<uint8_t>& bytes = Bytes();
  HashFold(key, bytes.data(), bytes.size());
}

bool SpreadSheetSharedImageHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetSharedImageHandle&>(other);
  return undecoded_ == o.undecoded_ && Bytes() == o.Bytes();
}

void SpreadSheetSharedImageHandle::LoadFromBytes(std::vector<uint8_t> bytes) {
  try {
    image_->LoadFromBytes(bytes);
    undecoded_ = false;
    undecodedBytes_.clear();
  } catch (const core::Exception&) {
    image_->Clear();
    undecoded_ = !bytes.empty();
    undecodedBytes_ = std::move(bytes);
  }
}

void SpreadSheetSharedImageHandle::Assign(const platform::graphics::Image& image) {
  try {
    image_->Assign(image);
  } catch (const core::Exception&) {
    image_->Clear();
  }
  undecoded_ = false;
  undecodedBytes_.clear();
}

SpreadSheetSharedImageHandle* SpreadSheetSharedImages::Add(core::Stream& stream) {
  auto* handle = new SpreadSheetSharedImageHandle();
  std::vector<uint8_t> bytes;
  try {
    bytes = stream.ReadToEnd();
  } catch (const core::Exception&) {
    bytes.clear();
  }
  handle->LoadFromBytes(std::move(bytes));
  return static_cast<SpreadSheetSharedImageHandle*>(AddItem(handle));
}

SpreadSheetSharedImageHandle* SpreadSheetSharedImages::Add(const String& fileName) {
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  return Add(stream);
}

SpreadSheetSharedImageHandle* SpreadSheetSharedImages::Add(const platform::graphics::Image& image) {
  auto* handle = new SpreadSheetSharedImageHandle();
  handle->Assign(image);
  return static_cast<SpreadSheetSharedImageHandle*>(AddItem(handle));
}

// ---- Render cache ---------------------------------------------------------------------

void SpreadSheetFormattedSharedStringCache::AddRender(
    SpreadSheetSharedString* string, SpreadSheetFontHandle* defaultFont,
    std::unique_ptr<SpreadSheetPreparedText> render) {
  const CacheKey key{string, defaultFont};
  if (items_.count(key)) return;  // the new object is freed
  string->AddRef();
  if (defaultFont) defaultFont->AddRef();
  items_.emplace(key, std::move(render));
  order_.push_back(key);
  if (order_.size() > kCapacity) RemoveAt(0);
}

bool SpreadSheetFormattedSharedStringCache::TryGetRender(SpreadSheetSharedString* string,
                                                         SpreadSheetFontHandle* defaultFont,
                                                         SpreadSheetPreparedText*& render) const {
  const auto it = items_.find(CacheKey{string, defaultFont});
  if (it == items_.end()) return false;
  render = it->second.get();
  return true;
}

void SpreadSheetFormattedSharedStringCache::RemoveAt(size_t orderIndex) {
  const CacheKey key = order_[orderIndex];
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(orderIndex));
  items_.erase(key);
  key.String->Release();
  if (key.Font) key.Font->Release();
}

void SpreadSheetFormattedSharedStringCache::RemoveItems(SpreadSheetFontHandle* defaultFont) {
  for (size_t i = order_.size(); i-- > 0;)
    if (order_[i].Font == defaultFont) RemoveAt(i);
}

void SpreadSheetFormattedSharedStringCache::RemoveItems(SpreadSheetSharedString* string) {
  for (size_t i = order_.size(); i-- > 0;)
    if (order_[i].String == string) RemoveAt(i);
}

void SpreadSheetFormattedSharedStringCache::Clear() {
  while (!order_.empty()) RemoveAt(order_.size() - 1);
}

}  // namespace qv::sheet
