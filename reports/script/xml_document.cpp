// The interpreter's XML items and documents, and their reader and writer.
#include "reports/script/xml_document.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/text/code_page_conversions.h"
#include "reports/script/messages.h"

namespace qv::script {

namespace script_xml {

constexpr size_t kBlockSize = 4096;

// Tag bytes with a '<' before each byte the reader would otherwise take as part of the
// tag's form: every '<' and '>', and with `markLast` a final blank (which the reader drops)
// or '/' (which would close the element).
void AppendMarkedBytes(std::string_view bytes, bool markLast, std::string& out) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool last = markLast && i + 1 == bytes.size() &&
                      (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/');
    if (c == '<' || c == '>' || last) out.push_back('<');
    out.push_back(c);
  }
}

// Names are written in the system ANSI code page; characters it lacks become '?'. In the
// start tag of an element with children a final '/' is marked.
void AppendNameBytes(StringView name, bool open, std::string& out) {
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }))
    AppendMarkedBytes(std::string(name.begin(), name.end()), open, out);
  else
    AppendMarkedBytes(platform::text::StrToAnsiCP(name, platform::text::kAnsiCodePage), open, out);
}

// Texts are written in UTF-8; in the start tag of an element with children a final blank
// or '/' is marked.
void AppendTextBytes(StringView text, bool open, std::string& out) {
  AppendMarkedBytes(core::U8(text), open, out);
}

void AppendCodePoint(String& out, uint32_t code) {
  if (code <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(code));
  } else {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  }
}

}  // namespace script_xml

void AppendXMLEscaped(String& out, StringView value) {
  auto special = [](char16_t c) {
    return c < 32 || c == u'"' || c == u'<' || c == u'>' || c == u'&';
  };
  size_t i = 0;
  while (i < value.size()) {
    size_t end = i;
    while (end < value.size() && !special(value[end])) ++end;
    out.append(value.substr(i, end - i));
    if (end == value.size()) break;
    out += u"&#";
    out += core::IntToStr(value[end]);
    out.push_back(u';');
    i = end + 1;
  }
}

String XMLEscape(StringView value) {
  String out;
  out.reserve(value.size());
  AppendXMLEscaped(out, value);
  return out;
}

String XMLUnescape(StringView text) {
  if (text.find(u'&') == StringView::npos) return String(text);
  String out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u'&') {
      if (text.substr(i, 6) == u"&quot;") {
        out.push_back(u'"');
        i += 6;
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == u'#') {
        size_t j = i + 2;
        uint32_t code = 0;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9' && code <= 0x10FFFF) {
          code = code * 10 + (text[j] - u'0');
          ++j;
        }
        if (j > i + 2 && j < text.size() && text[j] == u';' && code <= 0x10FFFF) {
          script_xml::AppendCodePoint(out, code);
          i = j + 1;
          continue;
        }
      }
    }
    // Up to the next ampersand in one step.
    size_t end = text.find(u'&', i + 1);
    if (end == StringView::npos) end = text.size();
    out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

// ---- XMLItem ----

XMLItem::~XMLItem() = default;

std::unique_ptr<XMLItem::Element> XMLItem::NewItem() const {
  return std::unique_ptr<Element>(new XMLItem);
}

XMLItem* XMLItem::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<XMLItem*>(Element::Items()[index]);
}

XMLItem* XMLItem::Add() {
  return Add(String());
}

XMLItem* XMLItem::Add(String name) {
  auto* item = new XMLItem(std::move(name));
  Element::AddItem(item);
  return item;
}

void XMLItem::AddItem(XMLItem* item) {
  if (item) Element::AddItem(item);
}

void XMLItem::InsertItem(int32_t index, XMLItem* item) {
  if (!item) return;
  // The place counts the children without the item, and a move within this item counts
  // from before the item was taken out.
  int32_t others = Count();
  if (item->Parent() == this) {
    if (IndexOf(item) < index) --index;
    --others;
  }
  Element::InsertItem(std::clamp(index, 0, others), item);
}

int32_t XMLItem::Find(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::storage::XMLSameName(Items(i)->Name(), name)) return i;
  return -1;
}

XMLItem* XMLItem::FindItem(StringView name) {
  const int32_t index = Find(name);
  return index >= 0 ? Items(index) : Add(String(name));
}

size_t XMLItem::FindValue(StringView name) const {
  if (name.empty()) return String::npos;
  const StringView text = Text();
  for (size_t i = 0; i + name.size() + 2 <= text.size(); ++i) {
    if (i > 0 && text[i - 1] != u' ') continue;
    if (text[i + name.size()] != u'=' || text[i + name.size() + 1] != u'"') continue;
    if (platform::storage::XMLSameName(text.substr(i, name.size()), name))
      return i + name.size() + 2;
  }
  return String::npos;
}

String XMLItem::Prop(StringView name) const {
  const size_t start = FindValue(name);
  if (start == String::npos) return String();
  const StringView text = Text();
  size_t end = text.find(u'"', start);
  if (end == StringView::npos) end = text.size();
  return XMLUnescape(text.substr(start, end - start));
}

void XMLItem::SetProp(StringView name, StringView value) {
  String pair(name);
  pair += u"=\"";
  pair += XMLEscape(value);
  pair.push_back(u'"');
  const size_t start = FindValue(name);
  String& text = MutableText();
  if (start != String::npos) {
    const size_t nameStart = start - name.size() - 2;
    size_t end = text.find(u'"', start);
    end = end == String::npos ? text.size() : end + 1;
    text.replace(nameStart, end - nameStart, pair);
    return;
  }
  if (!text.empty() && text.back() != u' ') text.push_back(u' ');
  text += pair;
}

bool XMLItem::PropExists(StringView name) const {
  return FindValue(name) != String::npos;
}

void XMLItem::Assign(const XMLItem& item) {
  if (&item == this) return;
  Clear();
  SetName(item.Name());
  SetText(item.Text());
  SetData(item.Data());
  // Copied level by level with an explicit stack, so deep trees cost no native stack.
  std::vector<std::pair<const XMLItem*, XMLItem*>> pending{{&item, this}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < from->Count(); ++i) {
      const XMLItem* child = from->Items(i);
      XMLItem* copy = to->Add(child->Name());
      copy->SetText(child->Text());
      copy->SetData(child->Data());
      if (child->Count() > 0) pending.emplace_back(child, copy);
    }
  }
}

// ---- XMLDocument ----

XMLDocument::XMLDocument() : root_(std::make_unique<XMLItem>()) {
  root_->ownedByDocument_ = true;
}
XMLDocument::~XMLDocument() = default;

void XMLDocument::Clear() {
  root_->Clear();
}

std::unique_ptr<XMLItem> XMLDocument::ReleaseRoot() {
  auto root = std::move(root_);
  root->ownedByDocument_ = false;
  root_ = std::make_unique<XMLItem>();
  root_->ownedByDocument_ = true;
  return root;
}

void XMLDocument::LoadFromStream(core::Stream& stream) {
  Clear();
  try {
    XMLReader reader(stream);
    reader.ReadHeader();
    reader.ReadRootItem(*root_);
  } catch (...) {
    Clear();
    throw;
  }
}

void XMLDocument::SaveToStream(core::Stream& stream) const {
  XMLWriter writer(stream);
  writer.SetAutoIndent(autoIndent_);
  writer.WriteHeader();
  writer.WriteRootItem(*root_);
}

void XMLDocument::LoadFromFile(const String& fileName) {
  core::FileStream stream(fileName, core::FileMode::OpenRead);
  LoadFromStream(stream);
}

void XMLDocument::SaveToFile(const String& fileName) const {
  core::MemoryStream stream;
  SaveToStream(stream);
  core::WriteFileAtomic(fileName, std::span<const uint8_t>(stream.Data()));
}

// ---- XMLReader ----

namespace script_xml {

// The model's form of the item files: deep nesting, no values between tags, no unload
// markers, no declarations after the header (a name may start with '?'), nameless
// elements, comments that end at the first "-->" and must end, tags split at any blank and
// closed by any final '/', and bytes of the text marked by a '<' taken as they are.
platform::storage::XMLReaderDialect ReaderDialect() {
  platform::storage::XMLReaderDialect dialect;
  dialect.MaxDepth = kMaxXMLDepth;
  dialect.Values = false;
  dialect.UnloadMarkers = false;
  dialect.SkipDeclarations = false;
  dialect.EmptyNames = true;
  dialect.StrictComments = true;
  dialect.AnySlashCloses = true;
  dialect.AnyBlank = true;
  dialect.EscapedBytes = true;
  return dialect;
}

}  // namespace script_xml

XMLReader::XMLReader(core::Stream& stream)
    : reader_(std::make_unique<platform::storage::XMLReader>(stream)) {
  reader_->SetDialect(script_xml::ReaderDialect());
}

// The platform reader puts the stream back after what it consumed.
XMLReader::~XMLReader() = default;

int64_t XMLReader::Size() const {
  return reader_->Size();
}

int64_t XMLReader::Position() const {
  return reader_->Position();
}

void XMLReader::SetPosition(int64_t position) {
  reader_->SetPosition(position);
}

void XMLReader::RaiseException() {
  RaiseScriptError(msg::kInvalidFileFormat);
}

void XMLReader::ReadHeader() {
  try {
    reader_->ReadHeader();
  } catch (const platform::storage::InvalidXMLException&) {
    RaiseException();
  }
  // Attribute texts are UTF-8 whatever the header says.
  reader_->SetOldFormat(false);
}

void XMLReader::ReadRootItem(XMLItem& item) {
  String name = item.Name();
  String text = item.Text();
  bool opened = false;
  try {
    opened = reader_->ReadRootItem(item, true);
  } catch (const platform::storage::InvalidXMLException&) {
    RaiseException();
  }
  if (opened) return;
  // An empty document leaves the item as it was; a closing tag first is a fault.
  const bool closing = !item.Name().empty() && item.Name().front() == u'/';
  item.SetName(std::move(name));
  item.SetText(std::move(text));
  if (closing) RaiseException();
}

// ---- XMLWriter ----

void XMLWriter::Flush() {
  if (buffer_.empty()) return;
  stream_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  buffer_.clear();
}

void XMLWriter::WriteHeader() {
  buffer_ += "<?xml version=\"1.0\"?>";
  if (autoIndent_) buffer_ += "\r\n";
}

void XMLWriter::WriteLine(const XMLItem& item, int32_t level, bool closing) {
  if (autoIndent_) buffer_.append(static_cast<size_t>(level) * 2, ' ');
  buffer_.push_back('<');
  if (closing) buffer_.push_back('/');
  script_xml::AppendNameBytes(item.Name(), !closing && item.Count() > 0, buffer_);
  if (!closing) {
    // The reader takes the one blank after the name as the separator, so a text that
    // starts with blanks keeps them.
    if (!item.Text().empty()) {
      buffer_.push_back(' ');
      script_xml::AppendTextBytes(item.Text(), item.Count() > 0, buffer_);
    }
    if (item.Count() == 0) {
      // "</>" would read as a closing tag: an empty element without a name is "< />".
      if (item.Name().empty() && item.Text().empty()) buffer_.push_back(' ');
      buffer_.push_back('/');
    }
  }
  buffer_.push_back('>');
  if (autoIndent_) buffer_ += "\r\n";
  if (buffer_.size() > script_xml::kBlockSize) Flush();
}

void XMLWriter::WriteRootItem(const XMLItem& rootItem) {
  // Depth-first without recursion: each entry is an element and its next child.
  std::vector<std::pair<const XMLItem*, int32_t>> open;
  WriteLine(rootItem, 0, false);
  if (rootItem.Count() > 0) open.emplace_back(&rootItem, 0);
  while (!open.empty()) {
    auto& [item, next] = open.back();
    if (next == item->Count()) {
      const XMLItem* done = item;
      open.pop_back();
      WriteLine(*done, static_cast<int32_t>(open.size()), true);
      continue;
    }
    const XMLItem* child = item->Items(next++);
    const auto level = static_cast<int32_t>(open.size());
    WriteLine(*child, level, false);
    if (child->Count() > 0) open.emplace_back(child, 0);
  }
  Flush();
}

}  // namespace qv::script
