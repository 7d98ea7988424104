// Writing XML item files: the header, start tags with the unload marker, values and end
// tags, one line each with AutoIndent.
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/stream.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/text/encoding.h"

namespace qv::platform::storage {

namespace {

constexpr size_t kWriterFlushSize = 4096;

// The reader takes a byte after a '<' inside a tag as it is. This puts a '<' before each of
// the tag bytes from `start` that `marked` names (given the bytes and the index); bytes that
// need no mark stay as files always had them.
template <typename Marked>
void MarkTagBytes(std::string& out, size_t start, Marked marked) {
  const std::string_view written = std::string_view(out).substr(start);
  size_t first = 0;
  while (first < written.size() && !marked(written, first)) ++first;
  if (first == written.size()) return;
  const std::string bytes(written);
  out.resize(start + first);
  for (size_t i = first; i < bytes.size(); ++i) {
    if (marked(std::string_view(bytes), i)) out.push_back('<');
    out.push_back(bytes[i]);
  }
}

// An ld="0" at `i` that the reader would take for the unload marker.
bool StartsUnloadMarker(std::string_view bytes, size_t i) {
  return (i == 0 || bytes[i - 1] == ' ') && i + 6 <= bytes.size() &&
         (bytes[i] == 'l' || bytes[i] == 'L') && (bytes[i + 1] == 'd' || bytes[i + 1] == 'D') &&
         bytes.compare(i + 2, 4, "=\"0\"") == 0;
}

// Names are written in code page 1252. A blank, '<' or '>' in a name and a final '/' are
// marked: they would split the tag, end it or close the element; so is a first '?', which
// would start a declaration.
void AppendName(std::string& out, StringView name) {
  if (!name.empty() && name[0] == u'?') out.push_back('<');
  const size_t start = out.size();
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; })) {
    out.append(name.begin(), name.end());
  } else {
    const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(name);
    out.append(bytes.begin(), bytes.end());
  }
  MarkTagBytes(out, start, [](std::string_view bytes, size_t i) {
    const char c = bytes[i];
    return c == ' ' || c == '<' || c == '>' || (c == '/' && i + 1 == bytes.size());
  });
}

void AppendUtf8(std::string& out, StringView text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
    out.append(text.begin(), text.end());
  else
    out += core::U8(text);
}

// What ends the tag after an element's attribute text.
enum class TextEnd { Marker, SelfClose, Close };

// Attribute texts are written in UTF-8. Each '<' and '>' is marked, and so is a final '/'
// unless the unload marker follows (it would close the element, or make "//>", which is
// refused) and a final blank before a plain '>' (the reader drops one), and the 'l' of
// each ld="0" the reader would take for the unload marker.
void AppendTagText(std::string& out, StringView text, TextEnd end) {
  const size_t start = out.size();
  AppendUtf8(out, text);
  const char last = out.size() > start ? out.back() : '\0';
  const bool markLast =
      end != TextEnd::Marker && (last == '/' || (last == ' ' && end == TextEnd::Close));
  MarkTagBytes(out, start, [markLast](std::string_view bytes, size_t i) {
    const char c = bytes[i];
    return c == '<' || c == '>' || (markLast && i + 1 == bytes.size()) ||
           ((c == 'l' || c == 'L') && StartsUnloadMarker(bytes, i));
  });
}

// Values are written escaped; one made only of blanks has its first written as a
// character reference, since the reader takes blanks alone between tags for layout.
void AppendValue(std::string& out, StringView value) {
  const String escaped = XMLEscape(value);
  const size_t start = out.size();
  AppendUtf8(out, escaped);
  if (std::any_of(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                  [](char c) { return static_cast<unsigned char>(c) > ' '; }))
    return;
  const std::string blanks = out.substr(start + 1);
  out.resize(start);
  out += "&#" + std::to_string(static_cast<unsigned char>(escaped[0])) + ";" + blanks;
}

}  // namespace

XMLWriter::XMLWriter(core::Stream& stream) : stream_(stream), outPosition_(stream.Position()) {}

void XMLWriter::EmitLine(std::string_view line) {
  buffer_.append(line);
  EndLine();
}

void XMLWriter::EndLine(bool lineEnd) {
  if (autoIndent_ && lineEnd) buffer_ += "\r\n";
  if (buffer_.size() > kWriterFlushSize) EmptyBuffer();
}

void XMLWriter::EmptyBuffer() {
  if (buffer_.empty()) return;
  // Unloaded elements may be read back from this very stream between two flushes, so
  // every flush goes to where the last one ended.
  stream_.SetPosition(outPosition_);
  stream_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
  outPosition_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
}

void XMLWriter::WriteHeader() {
  EmitLine(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)");
}

// Lines are built straight in the output buffer.
void XMLWriter::WriteStartTag(const XMLItem& item, int level, bool lineEnd) {
  if (autoIndent_) buffer_.append(static_cast<size_t>(level), ' ');
  buffer_.push_back('<');
  AppendName(buffer_, item.name_);
  if (!item.text_.empty() || item.unloadable_) {
    // A blank before the attributes; the marker brings its own. The reader takes the one
    // blank after the name as the separator, so a text that starts with blanks keeps them.
    if (!item.text_.empty()) {
      buffer_.push_back(' ');
      const TextEnd end = item.unloadable_                             ? TextEnd::Marker
                          : item.items_.empty() && item.value_.empty() ? TextEnd::SelfClose
                                                                       : TextEnd::Close;
      AppendTagText(buffer_, item.text_, end);
    }
    if (item.unloadable_) buffer_ += R"( ld="0")";
  }
  if (!item.items_.empty()) {
    buffer_.push_back('>');
  } else if (!item.value_.empty()) {
    buffer_.push_back('>');
    AppendValue(buffer_, item.value_);
    buffer_ += "</";
    AppendName(buffer_, item.name_);
    buffer_.push_back('>');
  } else {
    buffer_ += "/>";
  }
  EndLine(lineEnd);
}

void XMLWriter::WriteItem(XMLItem& item, int level, bool lineEnd) {
  if (!autoIndent_) level = 0;
  bool reread = false;
  if (item.unloadable_ && !item.loaded_) {
    XMLStoreRef store;
    if (tempStream_)
      store.Stream = tempStream_;
    else if (lookup_)
      store = lookup_(item.store_);
    if (store.Stream) {
      const uint32_t storeId = item.store_;
      const int64_t offset = item.offset_;
      XMLReader reader(*store.Stream);
      reader.SetOldFormat(store.OldFormat);
      reader.SetPosition(offset);
      reader.ReadRootItem(item, true);
      item.store_ = storeId;
      item.offset_ = offset;
      reread = true;
    }
  }
  const size_t count = item.items_.size();
  WriteStartTag(item, level, lineEnd || count > 0);
  // The reader takes the text just before an end tag for the element's value, so a value
  // beside children follows the last child's line without a line end or indentation.
  const bool valueAfterChildren = count > 0 && !item.value_.empty();
  for (size_t i = 0; i < count; ++i)
    WriteItem(*item.items_[i], level + 2, !(valueAfterChildren && i + 1 == count));
  if (count > 0) {
    if (valueAfterChildren)
      AppendValue(buffer_, item.value_);
    else if (autoIndent_)
      buffer_.append(static_cast<size_t>(level), ' ');
    buffer_ += "</";
    AppendName(buffer_, item.name_);
    buffer_.push_back('>');
    EndLine(lineEnd);
  }
  if (reread) item.Clear();
}

void XMLWriter::WriteRootItem(XMLItem& item) {
  WriteItem(item, 0, true);
  EmptyBuffer();
}

}  // namespace qv::platform::storage
