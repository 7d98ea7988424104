// The interpreter's XML items and documents, and their reader and writer.
#include "reports/script/xml_document.h"

#include <algorithm>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "reports/script/messages.h"

namespace qv::script {

namespace script_xml {

constexpr size_t kBlockSize = 4096;

// Windows-1252 characters 0x80..0x9F; the other bytes are their Latin-1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

String NameFromBytes(std::string_view bytes) {
  String name;
  name.reserve(bytes.size());
  for (char b : bytes) {
    const auto c = static_cast<uint8_t>(b);
    name.push_back(c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char16_t>(c));
  }
  return name;
}

void AppendNameBytes(StringView name, std::string& out) {
  for (char16_t c : name) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    const auto* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
    out.push_back(hit != std::end(kCp1252High)
                      ? static_cast<char>(0x80 + (hit - std::begin(kCp1252High)))
                      : '?');
  }
}

bool IsAscii(StringView s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

// Names compare without regard to case; ASCII names (nearly all) without ICU.
bool SameName(StringView a, StringView b) {
  if (a.size() == b.size() && IsAscii(a) && IsAscii(b)) return core::AsciiEqualsIgnoreCase(a, b);
  return platform::text::EqualsIgnoreCase(a, b);
}

bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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

XMLItem::~XMLItem() {
  Clear();
  if (parent_) {
    auto& siblings = parent_->items_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) siblings.erase(it);
  }
}

XMLItem* XMLItem::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

XMLItem* XMLItem::Root() {
  XMLItem* item = this;
  while (item->parent_) item = item->parent_;
  return item;
}

XMLItem* XMLItem::Add() {
  return Add(String());
}

XMLItem* XMLItem::Add(String name) {
  auto* item = new XMLItem(std::move(name));
  item->parent_ = this;
  items_.push_back(item);
  return item;
}

void XMLItem::AddItem(XMLItem* item) {
  InsertItem(Count(), item);
}

void XMLItem::InsertItem(int32_t index, XMLItem* item) {
  if (!item) return;
  if (item->parent_) {
    XMLItem* old = item->parent_;
    const int32_t at = old->IndexOf(item);
    if (old == this && at < index) --index;
    old->Extract(at);
  }
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void XMLItem::Clear() {
  if (items_.empty()) return;
  // Depth first with an explicit stack: each item is freed childless, its children
  // detached and waiting on the stack, so freeing a deep tree costs no native stack.
  std::vector<XMLItem*> pending;
  pending.swap(items_);
  while (!pending.empty()) {
    XMLItem* item = pending.back();
    pending.pop_back();
    item->parent_ = nullptr;
    pending.insert(pending.end(), item->items_.begin(), item->items_.end());
    item->items_.clear();
    delete item;
  }
}

XMLItem* XMLItem::Extract(int32_t index) {
  XMLItem* item = Items(index);
  if (!item) return nullptr;
  items_.erase(items_.begin() + index);
  item->parent_ = nullptr;
  return item;
}

int32_t XMLItem::Find(StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (script_xml::SameName(items_[i]->name_, name)) return static_cast<int32_t>(i);
  return -1;
}

XMLItem* XMLItem::FindItem(StringView name) {
  const int32_t index = Find(name);
  return index >= 0 ? items_[static_cast<size_t>(index)] : Add(String(name));
}

int32_t XMLItem::IndexOf(const XMLItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

size_t XMLItem::FindValue(StringView name) const {
  if (name.empty()) return String::npos;
  const StringView text = text_;
  for (size_t i = 0; i + name.size() + 2 <= text.size(); ++i) {
    if (i > 0 && text[i - 1] != u' ') continue;
    if (text[i + name.size()] != u'=' || text[i + name.size() + 1] != u'"') continue;
    if (core::AsciiEqualsIgnoreCase(text.substr(i, name.size()), name) ||
        (!script_xml::IsAscii(name) && script_xml::SameName(text.substr(i, name.size()), name)))
      return i + name.size() + 2;
  }
  return String::npos;
}

String XMLItem::Prop(StringView name) const {
  const size_t start = FindValue(name);
  if (start == String::npos) return String();
  size_t end = text_.find(u'"', start);
  if (end == String::npos) end = text_.size();
  return XMLUnescape(StringView(text_).substr(start, end - start));
}

void XMLItem::SetProp(StringView name, StringView value) {
  String pair(name);
  pair += u"=\"";
  pair += XMLEscape(value);
  pair.push_back(u'"');
  const size_t start = FindValue(name);
  if (start != String::npos) {
    const size_t nameStart = start - name.size() - 2;
    size_t end = text_.find(u'"', start);
    end = end == String::npos ? text_.size() : end + 1;
    text_.replace(nameStart, end - nameStart, pair);
    return;
  }
  if (!text_.empty() && text_.back() != u' ') text_.push_back(u' ');
  text_ += pair;
}

bool XMLItem::PropExists(StringView name) const {
  return FindValue(name) != String::npos;
}

void XMLItem::Assign(const XMLItem& item) {
  if (&item == this) return;
  Clear();
  name_ = item.name_;
  text_ = item.text_;
  data_ = item.data_;
  // Copied level by level with an explicit stack, so deep trees cost no native stack.
  std::vector<std::pair<const XMLItem*, XMLItem*>> pending{{&item, this}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (const XMLItem* child : from->items_) {
      XMLItem* copy = to->Add(child->name_);
      copy->text_ = child->text_;
      copy->data_ = child->data_;
      if (!child->items_.empty()) pending.emplace_back(child, copy);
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

XMLReader::XMLReader(core::Stream& stream) : stream_(stream) {
  size_ = stream_.Size();
  position_ = stream_.Position();
}

XMLReader::~XMLReader() {
  try {
    stream_.SetPosition(Position());
  } catch (...) {
    // The stream refused to move back; its position is then where reading stopped.
  }
}

int64_t XMLReader::Position() const {
  return position_ - static_cast<int64_t>(bufEnd_ - bufPos_);
}

void XMLReader::SetPosition(int64_t position) {
  stream_.SetPosition(position);
  position_ = position;
  bufPos_ = bufEnd_ = 0;
}

void XMLReader::RaiseException() {
  RaiseScriptError(msg::kInvalidFileFormat);
}

bool XMLReader::Fill() {
  if (buffer_.size() < script_xml::kBlockSize) buffer_.resize(script_xml::kBlockSize);
  const int64_t got = stream_.Read(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  bufPos_ = 0;
  bufEnd_ = got > 0 ? static_cast<size_t>(got) : 0;
  position_ += static_cast<int64_t>(bufEnd_);
  return bufEnd_ > 0;
}

bool XMLReader::NextByte(uint8_t& byte) {
  if (bufPos_ == bufEnd_ && !Fill()) return false;
  byte = buffer_[bufPos_++];
  return true;
}

XMLReader::TagKind XMLReader::ReadTag(String& name, String& text) {
  uint8_t b = 0;
  for (;;) {
    do {
      if (!NextByte(b)) return TagKind::End;
    } while (b != '<');
    tag_.clear();
    for (;;) {
      if (!NextByte(b)) RaiseException();
      if (b == '>') break;
      if (b == '<') RaiseException();
      tag_.push_back(static_cast<char>(b));
      if (tag_.size() == 3 && tag_ == "!--") {
        // A comment runs to the next "-->", whatever it holds.
        int dashes = 0;
        for (;;) {
          if (!NextByte(b)) RaiseException();
          if (b == '>' && dashes >= 2) break;
          dashes = b == '-' ? dashes + 1 : 0;
        }
        break;
      }
    }
    if (tag_ != "!--") break;
  }
  while (!tag_.empty() && script_xml::IsBlankByte(tag_.back())) tag_.pop_back();
  size_t split = 0;
  while (split < tag_.size() && !script_xml::IsBlankByte(tag_[split])) ++split;
  std::string_view nameBytes(tag_.data(), split);
  std::string_view textBytes;
  if (split < tag_.size()) textBytes = std::string_view(tag_).substr(split + 1);
  if (!nameBytes.empty() && nameBytes.front() == '/') {
    name = script_xml::NameFromBytes(nameBytes);
    text.clear();
    return TagKind::Close;
  }
  bool selfClosed = false;
  if (!textBytes.empty() && textBytes.back() == '/') {
    textBytes.remove_suffix(1);
    selfClosed = true;
  } else if (!nameBytes.empty() && nameBytes.back() == '/') {
    nameBytes.remove_suffix(1);
    selfClosed = true;
  }
  name = script_xml::NameFromBytes(nameBytes);
  text = core::U16(textBytes);
  return selfClosed ? TagKind::SelfClosed : TagKind::Open;
}

void XMLReader::ReadHeader() {
  String name, text;
  const TagKind kind = ReadTag(name, text);
  if (kind == TagKind::End || !core::StartsWith(name, u"?xml")) RaiseException();
}

void XMLReader::ReadRootItem(XMLItem& item) {
  String name, text;
  TagKind kind = ReadTag(name, text);
  if (kind == TagKind::End) return;  // an empty document: nothing is open
  if (kind == TagKind::Close) RaiseException();
  item.SetName(std::move(name));
  item.SetText(std::move(text));
  if (kind == TagKind::SelfClosed) return;
  // Read without recursion; every open element waits on the stack for its closing tag.
  std::vector<XMLItem*> open{&item};
  while (!open.empty()) {
    kind = ReadTag(name, text);
    if (kind == TagKind::End) RaiseException();  // ended before its closing tags
    if (kind == TagKind::Close) {
      const StringView closing = StringView(name).substr(1);
      if (!script_xml::SameName(closing, open.back()->Name())) RaiseException();
      open.pop_back();
      continue;
    }
    XMLItem* child = open.back()->Add(std::move(name));
    child->SetText(std::move(text));
    name.clear();
    if (kind == TagKind::Open) {
      if (static_cast<int32_t>(open.size()) >= kMaxXMLDepth) RaiseException();
      open.push_back(child);
    }
  }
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
  script_xml::AppendNameBytes(item.Name(), buffer_);
  if (!closing) {
    if (!item.Text().empty()) {
      if (item.Text().front() != u' ') buffer_.push_back(' ');
      buffer_ += core::U8(item.Text());
    }
    if (item.Count() == 0) buffer_.push_back('/');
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
