// XML tree reading over libxml2, configured for untrusted input.
#include "platform/storage/xml_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <limits>
#include <mutex>

#include "core/file_utils.h"

namespace qv::platform::storage {

namespace {

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;  // never fetch DTDs or external entities, from disk or the network
}

void SilentStructuredError(void*, xmlErrorPtr) {}

void InitLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

xmlNodePtr N(void* p) {
  return static_cast<xmlNodePtr>(p);
}

void CollectText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr c = node->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) out += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      CollectText(c, out);
    }
  }
}

std::string QualifiedName(xmlNodePtr n) {
  std::string name = reinterpret_cast<const char*>(n->name);
  if (n->ns && n->ns->prefix)
    name = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + name;
  return name;
}

xmlNodePtr NextElement(xmlNodePtr n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

}  // namespace

String XmlElement::Name() const {
  return node_ ? core::U16(QualifiedName(N(node_))) : String();
}

std::string XmlElement::NameUtf8() const {
  return node_ ? QualifiedName(N(node_)) : std::string();
}

String XmlElement::Text() const {
  if (!node_) return String();
  std::string out;
  CollectText(N(node_), out);
  return core::U16(out);
}

XmlElement XmlElement::FirstChild() const {
  return XmlElement(node_ ? NextElement(N(node_)->children) : nullptr);
}

XmlElement XmlElement::NextSibling() const {
  return XmlElement(node_ ? NextElement(N(node_)->next) : nullptr);
}

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> out;
  for (XmlElement c = FirstChild(); c; c = c.NextSibling()) out.push_back(c);
  return out;
}

XmlElement XmlElement::Child(StringView name) const {
  const std::string want = core::U8(name);
  for (XmlElement c = FirstChild(); c; c = c.NextSibling())
    if (QualifiedName(N(c.node_)) == want) return c;
  return XmlElement();
}

bool XmlElement::HasAttribute(StringView name) const {
  if (!node_) return false;
  const std::string want = core::U8(name);
  for (xmlAttrPtr a = N(node_)->properties; a; a = a->next)
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == want) return true;
  return false;
}

String XmlElement::Attribute(StringView name) const {
  if (!node_) return String();
  const std::string want = core::U8(name);
  for (xmlAttrPtr a = N(node_)->properties; a; a = a->next) {
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) != want) continue;
    std::string out;
    CollectText(reinterpret_cast<xmlNodePtr>(a), out);
    return core::U16(out);
  }
  return String();
}

std::unique_ptr<XmlDocument> XmlDocument::Parse(std::span<const uint8_t> bytes,
                                                const String& sourceName) {
  InitLibxml();
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw XmlException(u"XML document \"" + sourceName + u"\" is too large");
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw XmlException(u"Out of memory reading XML document \"" + sourceName + u"\"");
  xmlSetStructuredErrorFunc(nullptr, SilentStructuredError);
  // No NOENT (entities stay references), no DTDLOAD/DTDATTR, no network.
  const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), nullptr, nullptr, options);
  if (!doc || !ctxt->wellFormed) {
    const xmlError* err = xmlCtxtGetLastError(ctxt);
    std::string detail = err && err->message ? err->message : "not well-formed";
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    const int line = err ? err->line : 0;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    throw XmlException(u"Error reading XML document \"" + sourceName + u"\", line " +
                       core::IntToStr(line) + u": " + core::U16(detail));
  }
  xmlFreeParserCtxt(ctxt);
  return std::unique_ptr<XmlDocument>(new XmlDocument(doc));
}

std::unique_ptr<XmlDocument> XmlDocument::LoadFromFile(const String& path) {
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  return Parse(bytes, path);
}

XmlDocument::~XmlDocument() {
  xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

XmlElement XmlDocument::DocumentElement() const {
  return XmlElement(xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_)));
}

std::vector<XmlElement> XmlDocument::TopLevelElements() const {
  std::vector<XmlElement> out;
  for (xmlNodePtr n = static_cast<xmlDocPtr>(doc_)->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) out.emplace_back(n);
  return out;
}

}  // namespace qv::platform::storage
