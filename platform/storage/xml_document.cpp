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

// Builds, walks, edits and saves libxml2 trees through light handles. Parse and Create both run
// InitLibxml first, so this refusing loader is in place before any input is read. XmlDocument owns
// the tree and frees it in its destructor, while an XmlElement is just a node pointer into it, so
// a handle dies with the document, with a removed ancestor or with a replaced root. Callers'
// strings become UTF-8 before they meet the tree, and names are matched as written, prefix
// included, not by namespace URI.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;  // never fetch DTDs or external entities, from disk or the network
}

void SilentStructuredError(void*, xmlErrorPtr) {}

// The entity loader is a process-wide libxml2 setting; call_once lets threads that open their
// first documents together install it one time.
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

// Walks depth first in document order, so <p>a<b>c</b>d</p> gives "acd"; comments and entity
// references match neither branch and add nothing. It serves attributes too, because libxml2 keeps
// an attribute's value as text nodes below it.
void CollectText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr c = node->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) out += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      CollectText(c, out);
    }
  }
}

// The tree stores the local name and the namespace apart, so "w:p" is put together again here.
// Attributes come in cast to xmlNodePtr, which works because xmlAttr begins with the same fields
// as xmlNode, up to and including ns.
std::string QualifiedName(xmlNodePtr n) {
  std::string name = reinterpret_cast<const char*>(n->name);
  if (n->ns && n->ns->prefix)
    name = std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" + name;
  return name;
}

// The node passed in counts as a candidate, so callers start from the first child or the next
// sibling, not from the current element.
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

// The handles are gathered before the caller sees them, so a loop over the result may Remove
// elements; calling NextSibling on a removed element would read freed memory.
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

// A missing attribute and one with an empty value both give an empty string; HasAttribute tells
// them apart.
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

namespace {

// The pointer lives only as long as the string: a temporary passed to X lasts to the end of the
// full expression, enough for the libxml2 call that copies it.
const xmlChar* X(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

// The node for a qualified name: the prefix's namespace when one is in scope, else the
// whole name as a plain name.
xmlNodePtr NewElement(xmlDocPtr doc, xmlNodePtr parent, const std::string& name) {
  // For "dc:title" the colon is at 2, giving prefix "dc" and local name "title". If "dc" is not in
  // scope the node is named "dc:title" as a whole, and QualifiedName answers the same in both
  // cases.
  const size_t colon = name.find(':');
  if (colon != std::string::npos && parent) {
    const std::string prefix = name.substr(0, colon);
    if (xmlNsPtr ns = xmlSearchNs(doc, parent, X(prefix)))
      return xmlNewDocNode(doc, ns, X(name.substr(colon + 1)), nullptr);
  }
  return xmlNewDocNode(doc, nullptr, X(name), nullptr);
}

}  // namespace

XmlElement XmlElement::AddChild(StringView qualifiedName) const {
  if (!node_) return {};
  xmlNodePtr parent = N(node_);
  xmlNodePtr child = NewElement(parent->doc, parent, core::U8(qualifiedName));
  return XmlElement(xmlAddChild(parent, child));
}

void XmlElement::SetAttribute(StringView qualifiedName, StringView value) const {
  if (!node_) return;
  // xmlNewProp and xmlNewNsProp append without looking for an existing attribute, so the old one
  // must go first or the element would carry the name twice.
  RemoveAttribute(qualifiedName);
  const std::string name = core::U8(qualifiedName);
  const std::string text = core::U8(value);
  xmlNodePtr node = N(node_);
  const size_t colon = name.find(':');
  if (colon != std::string::npos && name.compare(0, colon, "xmlns") != 0)
    if (xmlNsPtr ns = xmlSearchNs(node->doc, node, X(name.substr(0, colon)))) {
      xmlNewNsProp(node, ns, X(name.substr(colon + 1)), X(text));
      return;
    }
  if (name.rfind("xmlns:", 0) == 0) {
    // A namespace declaration: declared on the element, so children can use it.
    if (!xmlSearchNs(node->doc, node, X(name.substr(6))))
      xmlNewNs(node, X(text), X(name.substr(6)));
    return;
  }
  // Also reached by a prefixed name whose prefix is not in scope, which is then stored whole;
  // declare the prefix on the element or an ancestor before setting such attributes.
  xmlNewProp(node, X(name), X(text));
}

void XmlElement::RemoveAttribute(StringView qualifiedName) const {
  if (!node_) return;
  const std::string want = core::U8(qualifiedName);
  for (xmlAttrPtr a = N(node_)->properties; a;) {
    // Read before the removal, because xmlRemoveProp frees the attribute.
    xmlAttrPtr next = a->next;
    if (QualifiedName(reinterpret_cast<xmlNodePtr>(a)) == want) xmlRemoveProp(a);
    a = next;
  }
}

void XmlElement::SetText(StringView text) const {
  if (!node_) return;
  const std::string value = core::U8(text);
  // Encoded as the text of the element, so "<" and "&" stay characters.
  xmlChar* encoded = xmlEncodeSpecialChars(N(node_)->doc, X(value));
  // This frees the element's former children, so handles to them are invalid afterwards.
  xmlNodeSetContent(N(node_), encoded);
  xmlFree(encoded);
}

void XmlElement::Remove() const {
  if (!node_) return;
  // xmlFreeNode does not detach the node, so without the unlink the parent and siblings would
  // still point at freed memory.
  xmlUnlinkNode(N(node_));
  xmlFreeNode(N(node_));
}

std::unique_ptr<XmlDocument> XmlDocument::Create() {
  InitLibxml();
  return std::unique_ptr<XmlDocument>(new XmlDocument(xmlNewDoc(X("1.0"))));
}

XmlElement XmlDocument::CreateRoot(StringView qualifiedName) {
  auto* doc = static_cast<xmlDocPtr>(doc_);
  xmlNodePtr root = xmlNewDocNode(doc, nullptr, X(core::U8(qualifiedName)), nullptr);
  // Setting the root hands the former one back unlinked, and it is ours to free; handles into the
  // old tree die here.
  if (xmlNodePtr old = xmlDocSetRootElement(doc, root)) xmlFreeNode(old);
  return XmlElement(root);
}

std::vector<uint8_t> XmlDocument::SaveRoot() const {
  auto* doc = static_cast<xmlDocPtr>(doc_);
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (!root) return {};
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlNodeDump(buffer, doc, root, 0, 1);
  const auto* content = xmlBufferContent(buffer);
  // Copied out while the buffer still exists, since the content pointer belongs to it.
  std::vector<uint8_t> bytes(content, content + xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return bytes;
}

std::unique_ptr<XmlDocument> XmlDocument::Parse(std::span<const uint8_t> bytes,
                                                const String& sourceName) {
  InitLibxml();
  // xmlCtxtReadMemory takes the length as an int; a larger size would be cut by the cast below.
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
    // The error record belongs to the parser context, so its message and line are copied before
    // the context is freed.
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
