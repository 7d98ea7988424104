// The streaming map XML reader: tags, quote styles, elements one at a time.
#include "reports/maps/map_xml_reader.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/text/encoding.h"

namespace qv::report {

namespace {

String MapXMLUtf8(const std::string& bytes) {
  return platform::text::Encoding::UTF8().GetString(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Tag names are ASCII in both formats; the rest of the code page is taken as Windows-1252.
String MapXMLAnsi(const std::string& bytes) {
  return platform::text::Encoding::GetEncoding(1252).GetString(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool MapXMLSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the text starts with an XML declaration (after a byte order mark and white
// space); the stream is left where it was.
bool MapXMLHasDeclaration(core::Stream& stream) {
  const int64_t start = stream.Position();
  char head[64] = {};
  const int64_t got = stream.Read(head, sizeof head);
  stream.SetPosition(start);
  std::string_view text(head, got > 0 ? static_cast<size_t>(got) : 0);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && MapXMLSpace(text.front())) text.remove_prefix(1);
  return text.starts_with("<?xml");
}

}  // namespace

void MapXMLReader::SkipUntil(std::string_view terminator) {
  std::string tail;
  uint8_t b = 0;
  while (NextByte(b)) {
    tail.push_back(static_cast<char>(b));
    if (tail.size() > terminator.size()) tail.erase(0, 1);
    if (tail == terminator) return;
  }
  RaiseException();
}

bool MapXMLReader::ReadTag(String& name, String& text, String& before, bool& selfClosing) {
  uint8_t b = 0;
  while (true) {
    if (EndOfStream()) return false;
    bytes_.clear();
    bool opened = false;
    while (NextByte(b)) {
      if (b == '<') {
        opened = true;
        break;
      }
      bytes_.push_back(static_cast<char>(b));
    }
    const String preceding = MapXMLUtf8(bytes_);
    if (!opened) return false;
    bytes_.clear();
    bool closed = false;
    while (NextByte(b)) {
      if (b == '>') {
        closed = true;
        break;
      }
      if (b == '<') RaiseException();
      bytes_.push_back(static_cast<char>(b));
      // Comments and character data may hold '<' and '>': they are skipped whole.
      if (bytes_ == "!--") {
        SkipUntil("-->");
        break;
      }
      if (bytes_ == "![CDATA[") {
        SkipUntil("]]>");
        break;
      }
    }
    if (bytes_ == "!--" || bytes_ == "![CDATA[") continue;
    if (!closed) RaiseException();
    // Processing instructions and document types are no elements.
    if (!bytes_.empty() && (bytes_[0] == '?' || bytes_[0] == '!')) continue;
    before = preceding;
    selfClosing = !bytes_.empty() && bytes_.back() == '/';
    const auto space = std::find_if(bytes_.begin(), bytes_.end(), MapXMLSpace);
    std::string namePart(bytes_.begin(), space);
    if (space == bytes_.end() && selfClosing) namePart.pop_back();
    name = MapXMLAnsi(namePart);
    text = space == bytes_.end() ? String() : MapXMLUtf8(std::string(space + 1, bytes_.end()));
    if (valueDlm_ == ValueDlm::vdUnknown) {
      const size_t apostrophe = text.find(u'\'');
      const size_t quote = text.find(u'"');
      valueDlm_ = apostrophe == String::npos || quote < apostrophe ? ValueDlm::vdQuote
                                                                   : ValueDlm::vdApostrophe;
    }
    if (valueDlm_ == ValueDlm::vdApostrophe)
      for (char16_t& c : text) c = c == u'\'' ? u'"' : (c == u'"' ? u'\'' : c);
    return true;
  }
}

bool MapXMLReader::IsReadMapXMLRootItem(foundation::XMLItem& item) {
  String name, text, before;
  bool selfClosing = false;
  do {
    if (!ReadTag(name, text, before, selfClosing)) return false;
  } while (name.empty() && text.empty());
  item.SetData(name, text, before);
  item.SetData(reinterpret_cast<void*>(selfClosing ? 1 : 0));
  return !name.empty() && name[0] != u'/';
}

bool MapXMLReader::ReadElement(foundation::XMLItem& item, int depth) {
  if (!IsReadMapXMLRootItem(item)) return false;
  const bool selfClosing = item.Data() != nullptr;
  item.SetData(nullptr);
  if (selfClosing) return true;
  if (depth >= foundation::kMaxXMLDepth) RaiseException();
  while (true) {
    auto child = std::make_unique<foundation::XMLItem>();
    if (!ReadElement(*child, depth + 1)) {
      // The tag that is no opening one ends the element.
      if (!child->Name().empty() && child->Name()[0] == u'/') item.SetValue(child->Value());
      return true;
    }
    item.AddItem(child.release());
  }
}

bool MapXMLReader::IsReadMapXMLItem(foundation::XMLItem& item) {
  return ReadElement(item, 1);
}

// ---- the document

MapXMLDocument::MapXMLDocument() = default;

MapXMLDocument::~MapXMLDocument() {
  reader_.reset();
}

void MapXMLDocument::StartReading(std::unique_ptr<core::Stream> stream, bool declarationRequired) {
  reader_.reset();
  stream_ = std::move(stream);
  const bool declared = declarationRequired || MapXMLHasDeclaration(*stream_);
  reader_ = std::make_unique<MapXMLReader>(*stream_);
  root_.Clear();
  root_.SetOffset(0);
  oldVersion_ = false;
  if (declared) {
    reader_->ReadHeader();
    oldVersion_ = reader_->OldFormat();
  }
  // Without a declaration the text must at least open an element.
  if (!reader_->IsReadMapXMLRootItem(root_) && !declared) reader_->RaiseException();
}

void MapXMLDocument::InitMapXMLFile(const String& fileName, bool declarationRequired) {
  reader_.reset();
  stream_.reset();
  StartReading(std::make_unique<core::FileStream>(fileName, core::FileMode::OpenRead),
               declarationRequired);
}

void MapXMLDocument::InitMapXMLStream(core::Stream& stream, bool declarationRequired) {
  reader_.reset();
  stream_.reset();
  const int64_t left = std::max<int64_t>(stream.Size() - stream.Position(), 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(left));
  if (left > 0) stream.ReadBuffer(bytes.data(), left);
  StartReading(std::make_unique<core::MemoryStream>(std::move(bytes)), declarationRequired);
}

bool MapXMLDocument::IsReadItem(foundation::XMLItem& item) {
  return reader_ && reader_->IsReadMapXMLItem(item);
}

void MapXMLDocument::DoneMapXMLFile() {
  reader_.reset();
}

}  // namespace qv::report
