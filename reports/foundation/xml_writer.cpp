// Writing report XML: the header, start tags with the unload marker, values and end
// tags, one line each with AutoIndent.
#include <algorithm>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_reader_writer.h"

namespace qv::report::foundation {

namespace {

// The limit is tested after a whole line has been added, so the buffer can pass it by the length
// of one line before it is flushed.
constexpr size_t kWriterFlushSize = 4096;

std::string EncodeName(StringView name) {
  if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(name.begin(), name.end());
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

void AppendUtf8(std::string& out, StringView text) {
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
    out.append(text.begin(), text.end());
  else
    out += core::U8(text);
}

}  // namespace

// Output starts at the stream's current position, so a document can follow data already in the
// stream.
XMLWriter::XMLWriter(core::Stream& stream) : stream_(stream), outPosition_(stream.Position()) {}

void XMLWriter::EmitLine(std::string_view line) {
  buffer_.append(line);
  if (autoIndent_) buffer_ += "\r\n";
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

// Children win over a value: an item with child items gets an open tag and its value_ is not
// written. With a value alone the whole element fits on one line; with neither, the tag closes
// itself. value_ is escaped here, text_ goes out as it stands.
void XMLWriter::WriteStartTag(const XMLItem& item, int level) {
  std::string line(autoIndent_ ? static_cast<size_t>(level) : 0, ' ');
  line.push_back('<');
  const std::string name = EncodeName(item.name_);
  line += name;
  if (!item.text_.empty() || item.unloadable_) {
    std::string attributes;
    AppendUtf8(attributes, item.text_);
    if (item.unloadable_) attributes += R"( ld="0")";
    // The marker literal brings its own leading space, so an item without text_ still gets exactly
    // one space after the name. front() is valid because text_ or the marker has put something in.
    if (attributes.front() != ' ') line.push_back(' ');
    line += attributes;
  }
  if (!item.items_.empty()) {
    line.push_back('>');
  } else if (!item.value_.empty()) {
    line.push_back('>');
    AppendUtf8(line, XMLEscape(item.value_));
    line += "</";
    line += name;
    line.push_back('>');
  } else {
    line += "/>";
  }
  EmitLine(line);
}

void XMLWriter::WriteItem(XMLItem& item, int level) {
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
      // The item keeps pointing at its stored copy, whatever the read did to these two fields.
      item.store_ = storeId;
      item.offset_ = offset;
      reread = true;
    }
  }
  WriteStartTag(item, level);
  for (XMLItem* child : item.items_) WriteItem(*child, level + 2);
  if (!item.items_.empty()) {
    std::string line(autoIndent_ ? static_cast<size_t>(level) : 0, ' ');
    line += "</";
    line += EncodeName(item.name_);
    line.push_back('>');
    EmitLine(line);
  }
  // Only an item read back here is cleared, and only once its children and end tag are out.
  if (reread) item.Clear();
}

// EmitLine can leave up to 4096 bytes waiting, so the last flush happens here, and a header
// written earlier may reach the stream only now.
void XMLWriter::WriteRootItem(XMLItem& item) {
  WriteItem(item, 0);
  EmptyBuffer();
}

}  // namespace qv::report::foundation
