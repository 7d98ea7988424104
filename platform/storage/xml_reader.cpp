// The XML pull reader over libxml2's xmlTextReader.
#include "platform/storage/xml_reader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <mutex>

#include "core/stream.h"

namespace qv::platform::storage {

namespace {

xmlParserInputPtr XmlReaderRefuseEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;  // no DTD or external entity is ever fetched, from disk or the network
}

void XmlReaderInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(XmlReaderRefuseEntity);
  });
}

xmlTextReaderPtr XmlReaderOf(void* p) {
  return static_cast<xmlTextReaderPtr>(p);
}

std::string_view XmlView(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

String XmlTake(xmlChar* text) {
  if (!text) return {};
  String result = core::U16(reinterpret_cast<const char*>(text));
  xmlFree(text);
  return result;
}

std::string XmlUtf8(StringView text) {
  return core::U8(text);
}

// A name as NUL-terminated UTF-8: ASCII names (all XML names a reader asks for in practice)
// are copied into the inline buffer without allocating.
class XmlName {
 public:
  explicit XmlName(StringView text) {
    if (text.size() < sizeof(inline_)) {
      size_t i = 0;
      for (; i < text.size() && text[i] < 0x80; ++i) inline_[i] = static_cast<char>(text[i]);
      if (i == text.size()) {
        inline_[i] = 0;
        data_ = inline_;
        return;
      }
    }
    heap_ = core::U8(text);
    data_ = heap_.c_str();
  }
  const xmlChar* Get() const { return reinterpret_cast<const xmlChar*>(data_); }
  bool Empty() const { return data_[0] == 0; }

 private:
  char inline_[128];
  std::string heap_;
  const char* data_;
};

// Whether a UTF-8 name is the UTF-16 one: ASCII compared unit by unit (equal ASCII
// prefixes sit at the same places in both forms), the rest through a conversion.
bool XmlSameName(const xmlChar* utf8, StringView utf16) {
  size_t i = 0;
  for (; utf8[i] != 0 && i < utf16.size(); ++i) {
    if (utf8[i] >= 0x80 || utf16[i] >= 0x80)
      return core::U16(reinterpret_cast<const char*>(utf8)) == utf16;
    if (utf8[i] != utf16[i]) return false;
  }
  return utf8[i] == 0 && i == utf16.size();
}

bool XmlSameName(const xmlChar* utf8, std::string_view text) {
  const std::string_view name = XmlView(utf8);
  return name == text;
}

std::string XmlUtf8Of(std::string_view text) {
  return std::string(text);
}

std::string XmlUtf8Of(StringView text) {
  return core::U8(text);
}

constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// The attribute of the element by local name and namespace (empty: none). Namespace
// declarations are no attributes of libxml2's tree: the caller asks the reader for those.
template <typename Name, typename Uri>
xmlAttrPtr XmlFindAttribute(xmlNodePtr element, const Name& localName, const Uri& namespaceUri) {
  for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
    if (!XmlSameName(attribute->name, localName)) continue;
    if (namespaceUri.empty() ? attribute->ns == nullptr
                             : attribute->ns && attribute->ns->href &&
                                   XmlSameName(attribute->ns->href, namespaceUri))
      return attribute;
  }
  return nullptr;
}

template <typename Uri>
bool XmlIsXmlnsNamespace(const Uri& namespaceUri) {
  return XmlSameName(BAD_CAST kXmlnsNamespace.data(), namespaceUri);
}

// The attribute's value when it is one text node (or empty); false for entity references.
bool XmlPlainValue(xmlAttrPtr attribute, std::string_view& value) {
  const xmlNodePtr child = attribute->children;
  if (!child) {
    value = {};
    return true;
  }
  if (child->type != XML_TEXT_NODE || child->next) return false;
  value = XmlView(child->content);
  return true;
}

// The attribute's value the reader itself gives (entity references resolved as it does).
template <typename Name, typename Uri>
bool XmlAttributeUtf8(xmlTextReaderPtr reader, xmlNodePtr element, const Name& localName,
                      const Uri& namespaceUri, std::string& buffer, std::string_view& value) {
  value = {};
  if (XmlIsXmlnsNamespace(namespaceUri)) {
    const std::string local = XmlUtf8Of(localName);
    xmlChar* text = xmlTextReaderGetAttributeNs(reader, BAD_CAST local.c_str(),
                                                BAD_CAST kXmlnsNamespace.data());
    if (!text) return false;
    buffer.assign(XmlView(text));
    xmlFree(text);
    value = buffer;
    return true;
  }
  const xmlAttrPtr attribute = XmlFindAttribute(element, localName, namespaceUri);
  if (!attribute) return false;
  if (XmlPlainValue(attribute, value)) return true;
  buffer.clear();
  if (xmlTextReaderMoveToAttributeNs(reader, attribute->name,
                                     attribute->ns ? attribute->ns->href : nullptr) == 1) {
    buffer.assign(XmlView(xmlTextReaderConstValue(reader)));
    xmlTextReaderMoveToElement(reader);
  } else if (xmlChar* text = xmlTextReaderGetAttributeNs(reader, attribute->name, nullptr)) {
    buffer.assign(XmlView(text));  // an attribute without namespace
    xmlFree(text);
  }
  value = buffer;
  return true;
}

// Keeps the first message of a fault.
void XmlReaderRecordError(void* arg, xmlErrorPtr error) {
  auto* message = static_cast<String*>(arg);
  if (!message || !error || !message->empty()) return;
  std::string text = error->message ? error->message : "malformed XML";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  *message = core::U16(text) + u" (line " + core::IntToStr(error->line) + u")";
}

}  // namespace

XmlReader::XmlReader(std::span<const uint8_t> bytes, String sourceName)
    : XmlReader(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(sourceName)) {}

XmlReader::XmlReader(std::vector<uint8_t> bytes, String sourceName)
    : bytes_(std::move(bytes)), sourceName_(std::move(sourceName)) {
  XmlReaderInit();
  if (bytes_.size() > static_cast<size_t>(INT_MAX)) {
    state_ = XmlReadState::Error;
    error_ = u"XML part \"" + sourceName_ + u"\" is too large";
    return;
  }
  static const char kEmpty = 0;
  // No NOENT (entities stay references), no DTDLOAD or DTDATTR, no network, no HUGE.
  reader_ =
      xmlReaderForMemory(bytes_.empty() ? &kEmpty : reinterpret_cast<const char*>(bytes_.data()),
                         static_cast<int>(bytes_.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!reader_) {
    state_ = XmlReadState::Error;
    error_ = u"XML part \"" + sourceName_ + u"\" cannot be read";
    return;
  }
  xmlTextReaderSetStructuredErrorHandler(XmlReaderOf(reader_), XmlReaderRecordError, &error_);
}

std::unique_ptr<XmlReader> XmlReader::Open(core::Stream& stream, String sourceName) {
  return std::make_unique<XmlReader>(stream.ReadToEnd(), std::move(sourceName));
}

XmlReader::~XmlReader() {
  if (reader_) xmlFreeTextReader(XmlReaderOf(reader_));
}

void XmlReader::Fail() {
  state_ = XmlReadState::Error;
  nodeType_ = XmlNodeType::None;
  if (error_.empty()) error_ = u"malformed XML";
  error_ = u"XML part \"" + sourceName_ + u"\": " + error_;
}

// Maps the node the reader stands on, moving on past the dropped kinds.
bool XmlReader::Settle(int status) {
  for (;;) {
    if (status < 0) {
      Fail();
      return false;
    }
    if (status == 0) {
      state_ = XmlReadState::EndOfFile;
      nodeType_ = XmlNodeType::None;
      return false;
    }
    switch (xmlTextReaderNodeType(XmlReaderOf(reader_))) {
      case XML_READER_TYPE_ELEMENT:
        nodeType_ = XmlNodeType::Element;
        return true;
      case XML_READER_TYPE_END_ELEMENT:
        nodeType_ = XmlNodeType::EndElement;
        return true;
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      case XML_READER_TYPE_WHITESPACE: {
        // Blank text counts only where xml:space="preserve" is in scope.
        const std::string_view text = XmlView(xmlTextReaderConstValue(XmlReaderOf(reader_)));
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
          nodeType_ = XmlNodeType::Text;
          return true;
        }
        const xmlNodePtr node = xmlTextReaderCurrentNode(XmlReaderOf(reader_));
        if (node && node->parent && xmlNodeGetSpacePreserve(node->parent) == 1) {
          nodeType_ = XmlNodeType::SignificantWhitespace;
          return true;
        }
        status = xmlTextReaderRead(XmlReaderOf(reader_));
        continue;
      }
      case XML_READER_TYPE_CDATA:
        nodeType_ = XmlNodeType::CData;
        return true;
      case XML_READER_TYPE_COMMENT:
      case XML_READER_TYPE_PROCESSING_INSTRUCTION:
        status = xmlTextReaderRead(XmlReaderOf(reader_));
        continue;
      default:
        nodeType_ = XmlNodeType::Other;
        return true;
    }
  }
}

bool XmlReader::Read() {
  if (state_ == XmlReadState::Error || state_ == XmlReadState::EndOfFile) return false;
  state_ = XmlReadState::Interactive;
  return Settle(xmlTextReaderRead(XmlReaderOf(reader_)));
}

bool XmlReader::Skip() {
  if (state_ != XmlReadState::Interactive) return Read();
  return Settle(xmlTextReaderNext(XmlReaderOf(reader_)));
}

bool XmlReader::ReadToFollowing(StringView localName, StringView namespaceUri) {
  const std::string local = XmlUtf8(localName), ns = XmlUtf8(namespaceUri);
  while (Read())
    if (nodeType_ == XmlNodeType::Element && LocalNameUtf8() == local && NamespaceUriUtf8() == ns)
      return true;
  return false;
}

int64_t XmlReader::BytesConsumed() const {
  return reader_ ? static_cast<int64_t>(xmlTextReaderByteConsumed(XmlReaderOf(reader_))) : 0;
}

int32_t XmlReader::Depth() const {
  return state_ == XmlReadState::Interactive ? xmlTextReaderDepth(XmlReaderOf(reader_)) : 0;
}

bool XmlReader::IsEmptyElement() const {
  return state_ == XmlReadState::Interactive && nodeType_ == XmlNodeType::Element &&
         xmlTextReaderIsEmptyElement(XmlReaderOf(reader_)) == 1;
}

std::string_view XmlReader::LocalNameUtf8() const {
  return state_ == XmlReadState::Interactive
             ? XmlView(xmlTextReaderConstLocalName(XmlReaderOf(reader_)))
             : std::string_view();
}

std::string_view XmlReader::NamespaceUriUtf8() const {
  return state_ == XmlReadState::Interactive
             ? XmlView(xmlTextReaderConstNamespaceUri(XmlReaderOf(reader_)))
             : std::string_view();
}

String XmlReader::LocalName() const {
  return core::U16(LocalNameUtf8());
}

String XmlReader::Name() const {
  return state_ == XmlReadState::Interactive
             ? core::U16(XmlView(xmlTextReaderConstName(XmlReaderOf(reader_))))
             : String();
}

String XmlReader::Prefix() const {
  return state_ == XmlReadState::Interactive
             ? core::U16(XmlView(xmlTextReaderConstPrefix(XmlReaderOf(reader_))))
             : String();
}

String XmlReader::NamespaceUri() const {
  return core::U16(NamespaceUriUtf8());
}

std::string_view XmlReader::ValueUtf8() const {
  if (state_ != XmlReadState::Interactive) return {};
  return XmlView(xmlTextReaderConstValue(XmlReaderOf(reader_)));
}

String XmlReader::Value() const {
  if (state_ != XmlReadState::Interactive) return {};
  return core::U16(XmlView(xmlTextReaderConstValue(XmlReaderOf(reader_))));
}

// The attribute straight from the element's list, its names compared as they stand.
String XmlReader::GetAttribute(StringView localName, StringView namespaceUri) const {
  const auto element = static_cast<xmlNodePtr>(ElementNode());
  if (!element) return {};
  std::string_view value;
  if (!XmlAttributeUtf8(XmlReaderOf(reader_), element, localName, namespaceUri, attributeValue_,
                        value))
    return {};
  return core::U16(value);
}

String XmlReader::GetAttribute(StringView name) const {
  if (state_ != XmlReadState::Interactive || nodeType_ != XmlNodeType::Element) return {};
  const XmlName qualified(name);
  xmlTextReaderPtr reader = XmlReaderOf(reader_);
  if (xmlTextReaderMoveToAttribute(reader, qualified.Get()) != 1) return {};
  String value = core::U16(XmlView(xmlTextReaderConstValue(reader)));
  xmlTextReaderMoveToElement(reader);
  return value;
}

bool XmlReader::GetAttributeUtf8(std::string_view name, std::string& value) const {
  value.clear();
  if (state_ != XmlReadState::Interactive || nodeType_ != XmlNodeType::Element) return false;
  char qualified[128];
  if (name.size() >= sizeof qualified) return false;
  name.copy(qualified, name.size());
  qualified[name.size()] = 0;
  xmlTextReaderPtr reader = XmlReaderOf(reader_);
  if (xmlTextReaderMoveToAttribute(reader, BAD_CAST qualified) != 1) return false;
  value.assign(XmlView(xmlTextReaderConstValue(reader)));
  xmlTextReaderMoveToElement(reader);
  return true;
}

void* XmlReader::ElementNode() const {
  if (state_ != XmlReadState::Interactive || nodeType_ != XmlNodeType::Element) return nullptr;
  const xmlNodePtr node = xmlTextReaderCurrentNode(XmlReaderOf(reader_));
  return node && node->type == XML_ELEMENT_NODE ? node : nullptr;
}

bool XmlReader::GetAttributeUtf8(std::string_view localName, std::string_view namespaceUri,
                                 std::string_view& value) const {
  const auto element = static_cast<xmlNodePtr>(ElementNode());
  if (!element) {
    value = {};
    return false;
  }
  return XmlAttributeUtf8(XmlReaderOf(reader_), element, localName, namespaceUri, attributeValue_,
                          value);
}

bool XmlReader::GetAttributeUtf8(StringView localName, std::string_view namespaceUri,
                                 std::string_view& value) const {
  const auto element = static_cast<xmlNodePtr>(ElementNode());
  if (!element) {
    value = {};
    return false;
  }
  return XmlAttributeUtf8(XmlReaderOf(reader_), element, localName, namespaceUri, attributeValue_,
                          value);
}

bool XmlReader::HasAttribute(StringView localName, StringView namespaceUri) const {
  const auto element = static_cast<xmlNodePtr>(ElementNode());
  if (!element) return false;
  if (XmlIsXmlnsNamespace(namespaceUri)) {
    std::string_view value;
    return XmlAttributeUtf8(XmlReaderOf(reader_), element, localName, namespaceUri, attributeValue_,
                            value);
  }
  return XmlFindAttribute(element, localName, namespaceUri) != nullptr;
}

bool XmlReader::HasAttribute(StringView name) const {
  if (state_ != XmlReadState::Interactive || nodeType_ != XmlNodeType::Element) return false;
  const std::string qualified = XmlUtf8(name);
  xmlChar* value = xmlTextReaderGetAttribute(XmlReaderOf(reader_),
                                             reinterpret_cast<const xmlChar*>(qualified.c_str()));
  if (!value) return false;
  xmlFree(value);
  return true;
}

void XmlReader::ForEachAttribute(
    const std::function<void(std::string_view, std::string_view, const String&)>& action) const {
  if (state_ != XmlReadState::Interactive || nodeType_ != XmlNodeType::Element) return;
  xmlTextReaderPtr reader = XmlReaderOf(reader_);
  if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return;
  // Back on the element whatever the action does.
  struct Back {
    xmlTextReaderPtr reader;
    ~Back() { xmlTextReaderMoveToElement(reader); }
  } back{reader};
  do {
    action(XmlView(xmlTextReaderConstLocalName(reader)), XmlView(xmlTextReaderConstName(reader)),
           core::U16(XmlView(xmlTextReaderConstValue(reader))));
  } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
}

String XmlReader::LookupNamespace(StringView prefix) const {
  if (state_ != XmlReadState::Interactive) return {};
  const std::string p = XmlUtf8(prefix);
  return XmlTake(xmlTextReaderLookupNamespace(
      XmlReaderOf(reader_), p.empty() ? nullptr : reinterpret_cast<const xmlChar*>(p.c_str())));
}

}  // namespace qv::platform::storage
