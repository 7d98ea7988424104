// The streaming XML reader of the OpenStreetMap and GPX readers: the header and the root
// element's tag, then the top-level elements under the root one at a time, each with its
// subtree, so that a large file never stands in memory as a whole. Every tag is an element
// with its attribute text kept raw; files quoting attribute values with apostrophes are
// read as if they used double quotes; comments, processing instructions, document types
// and character data sections are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "reports/foundation/xml_document.h"
#include "reports/foundation/xml_reader_writer.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

using core::String;
using core::StringView;

enum class ValueDlm : uint8_t { vdUnknown, vdApostrophe, vdQuote };

class MapXMLReader : public foundation::XMLReader {
 public:
  explicit MapXMLReader(core::Stream& stream) : XMLReader(stream) {}
  ValueDlm Delimiter() const { return valueDlm_; }

  // The next tag that has a name or attributes into the item (name, attribute text, the
  // text before it as value); whether it opens an element.
  bool IsReadMapXMLRootItem(foundation::XMLItem& item);
  // An element with its children; the closing tag's preceding text becomes its value.
  bool IsReadMapXMLItem(foundation::XMLItem& item);

 private:
  bool ReadElement(foundation::XMLItem& item, int depth);
  // One tag; false at the end of the input.
  bool ReadTag(String& name, String& text, String& before, bool& selfClosing);
  void SkipUntil(std::string_view terminator);

  ValueDlm valueDlm_ = ValueDlm::vdUnknown;
  std::string bytes_;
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
  bool OldVersion() const { return oldVersion_; }

 private:
  void StartReading(std::unique_ptr<core::Stream> stream, bool declarationRequired);

  std::unique_ptr<core::Stream> stream_;
  std::unique_ptr<MapXMLReader> reader_;
  foundation::XMLItem root_;
  bool oldVersion_ = false;
};

}  // namespace qv::report
