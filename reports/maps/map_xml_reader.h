// The XML reader of the OpenStreetMap and GPX readers, over the platform's pull reader,
// which works on the file's bytes in memory (read whole at the start): the header and the
// root element's tag, then the top-level elements under the root one at a time, each with
// its subtree, so that a large file never stands in memory as a tree. Each element becomes an item
// whose attribute text holds its attributes as name="value" (for the item's attribute lookup) and
// whose value is the text before its closing tag as written (character references undecoded);
// comments, processing instructions and character data sections are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/foundation/xml_document.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XmlReader;
}

namespace qv::report {

using core::String;
using core::StringView;

class MapXMLReader {
 public:
  // Reads the bytes (UTF-8, UTF-16 or a declared 8-bit encoding); `sourceName` names the
  // file in messages.
  MapXMLReader(std::vector<uint8_t> bytes, const String& sourceName);
  ~MapXMLReader();
  MapXMLReader(const MapXMLReader&) = delete;
  MapXMLReader& operator=(const MapXMLReader&) = delete;

  // The next tag into the item (name, attribute text, the text before it as value);
  // whether it opens an element. At the end of the document the item is left as it was.
  // Raises the invalid-format error on malformed XML, with the parser's message (the file,
  // the fault and its line).
  bool IsReadMapXMLRootItem(foundation::XMLItem& item);
  // An element with its children; the closing tag's preceding text becomes its value.
  bool IsReadMapXMLItem(foundation::XMLItem& item);

 private:
  bool ReadElement(foundation::XMLItem& item, int depth);

  std::unique_ptr<platform::storage::XmlReader> reader_;
  String preceding_;  // the text since the last tag, as written
};

// A document read element by element: InitMapXMLFile or InitMapXMLStream, then IsReadItem
// until it answers false, then DoneMapXMLFile.
class MapXMLDocument : public foundation::XMLDocument {
 public:
  MapXMLDocument();
  ~MapXMLDocument() override;

  // Raises core::Exception when the file cannot be opened, and the invalid-format error
  // for a file without an XML declaration (unless `declarationRequired` is false: then
  // for one that opens no element).
  void InitMapXMLFile(const String& fileName, bool declarationRequired = true);
  // Reads from a copy of the stream's bytes from its position on.
  void InitMapXMLStream(core::Stream& stream, bool declarationRequired = true);
  bool IsReadItem(foundation::XMLItem& item);
  void DoneMapXMLFile();
  // The root element's tag (name and attributes, no children).
  foundation::XMLItem& MapRoot() { return root_; }
  // The declaration is the old one: version 1.0 without "standalone=".
  bool OldVersion() const { return oldVersion_; }

 private:
  void StartReading(std::vector<uint8_t> bytes, const String& sourceName, bool declarationRequired);

  std::unique_ptr<MapXMLReader> reader_;
  foundation::XMLItem root_;
  bool oldVersion_ = false;
};

}  // namespace qv::report
