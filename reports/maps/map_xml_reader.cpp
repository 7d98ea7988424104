// The map XML reader: elements one at a time over the pull reader.
#include "reports/maps/map_xml_reader.h"

#include <algorithm>
#include <string_view>

#include "core/stream.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/storage/xml_reader.h"

namespace qv::report {

namespace {

using platform::storage::XmlNodeType;

bool MapXMLSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The XML declaration the bytes start with (after a byte order mark and white space), up
// to its closing "?>"; empty when they start with none.
std::string_view MapXMLDeclaration(const std::vector<uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && MapXMLSpace(text.front())) text.remove_prefix(1);
  if (!text.starts_with("<?xml")) return {};
  const size_t end = text.find("?>");
  return text.substr(0, end == std::string_view::npos ? text.size() : end);
}

// The old declaration: version 1.0 without "standalone=".
bool MapXMLOldDeclaration(std::string_view declaration) {
  const size_t v = declaration.find("version=");
  return v != std::string_view::npos && v + 9 <= declaration.size() &&
         declaration.substr(v + 9, 3) == "1.0" &&
         declaration.find("standalone=") == std::string_view::npos;
}

}  // namespace

MapXMLReader::MapXMLReader(std::vector<uint8_t> bytes, const String& sourceName)
    : reader_(std::make_unique<platform::storage::XmlReader>(std::move(bytes), sourceName)) {
  // Blank text is kept: it is the value of the elements it precedes or closes.
  reader_->SetKeepBlankText(true);
  // Map files nest as deep as item files may.
  reader_->SetMaxDepth(platform::storage::kMaxXMLDepth);
}

MapXMLReader::~MapXMLReader() = default;

bool MapXMLReader::IsReadMapXMLRootItem(foundation::XMLItem& item) {
  while (reader_->Read()) {
    switch (reader_->NodeType()) {
      case XmlNodeType::Text:
      case XmlNodeType::SignificantWhitespace:
        preceding_ = core::U16(reader_->RawValueUtf8());
        break;
      case XmlNodeType::Element: {
        String text;
        reader_->ForEachAttribute(
            [&text](std::string_view, std::string_view qualifiedName, const String& value) {
              if (!text.empty()) text.push_back(u' ');
              text += core::U16(qualifiedName);
              text += u"=\"";
              text += platform::storage::XMLEscape(value);
              text.push_back(u'"');
            });
        item.SetData(reader_->Name(), std::move(text), std::move(preceding_));
        item.SetData(reinterpret_cast<void*>(reader_->IsEmptyElement() ? 1 : 0));
        preceding_.clear();
        return true;
      }
      case XmlNodeType::EndElement:
        item.SetData(u"/" + reader_->Name(), String(), std::move(preceding_));
        preceding_.clear();
        return false;
      default:
        // Character data sections and entity references are skipped as tags are.
        preceding_.clear();
        break;
    }
  }
  // The parser's message names the file, the fault and its line.
  if (reader_->ReadState() == platform::storage::XmlReadState::Error)
    throw foundation::InvalidXMLException(reader_->ErrorMessage());
  return false;
}

bool MapXMLReader::ReadElement(foundation::XMLItem& item, int depth) {
  if (!IsReadMapXMLRootItem(item)) return false;
  const bool selfClosing = item.Data() != nullptr;
  item.SetData(nullptr);
  if (selfClosing) return true;
  // Elements below the root nest kMaxXMLDepth levels deep (the top-level one is the first),
  // as the pull reader's limit allows; the check bounds the recursion whatever that limit.
  if (depth > platform::storage::kMaxXMLDepth) throw foundation::InvalidXMLException();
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

void MapXMLDocument::StartReading(std::vector<uint8_t> bytes, const String& sourceName,
                                  bool declarationRequired) {
  reader_.reset();
  const std::string_view declaration = MapXMLDeclaration(bytes);
  if (declarationRequired && declaration.empty()) throw foundation::InvalidXMLException();
  oldVersion_ = MapXMLOldDeclaration(declaration);
  const bool declared = !declaration.empty();
  reader_ = std::make_unique<MapXMLReader>(std::move(bytes), sourceName);
  root_.Clear();
  root_.SetOffset(0);
  // Without a declaration the text must at least open an element.
  if (!reader_->IsReadMapXMLRootItem(root_) && !declared) throw foundation::InvalidXMLException();
}

void MapXMLDocument::InitMapXMLFile(const String& fileName, bool declarationRequired) {
  reader_.reset();
  core::FileStream file(fileName, core::FileMode::OpenRead);
  StartReading(file.ReadToEnd(), fileName, declarationRequired);
}

void MapXMLDocument::InitMapXMLStream(core::Stream& stream, bool declarationRequired) {
  reader_.reset();
  const int64_t left = std::max<int64_t>(stream.Size() - stream.Position(), 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(left));
  if (left > 0) stream.ReadBuffer(bytes.data(), left);
  StartReading(std::move(bytes), u"map", declarationRequired);
}

bool MapXMLDocument::IsReadItem(foundation::XMLItem& item) {
  return reader_ && reader_->IsReadMapXMLItem(item);
}

void MapXMLDocument::DoneMapXMLFile() {
  reader_.reset();
}

}  // namespace qv::report
