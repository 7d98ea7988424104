// The event pull reader over libxml2's SAX2 push parser.
#include "platform/storage/xml_event_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/storage/utf8_append.h"

namespace qv::platform::storage {

namespace {

// Input handed to the parser at a time: small enough to keep the queue short.
constexpr size_t kSliceSize = 64 * 1024;

// Signature of libxml2's external entity loader; a null result means there is no input for the
// entity.
xmlParserInputPtr XmlEventReaderRefuseEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;  // no DTD or external entity is ever fetched, from disk or the network
}

// Must run before a parser is created. The loader is shared by the whole process, and the one
// installed in xml_document.cpp refuses in the same way, so it does not matter which of the two is
// set last.
void XmlEventReaderInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(XmlEventReaderRefuseEntity);
  });
}

xmlParserCtxtPtr ParserOf(void* p) {
  return static_cast<xmlParserCtxtPtr>(p);
}

// libxml2 passes null for an absent prefix or namespace URI, and a string_view must not be built
// from a null pointer.
std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool EventTextIsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Character references and the five predefined entities of an attribute value; any other
// reference stays as written.
std::string DecodeReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '&' with no ';' after it finds no end and is copied like any other character.
    const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      out.push_back(text[i]);
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    uint32_t code = 0;
    bool known = true;
    if (name == "lt")
      code = '<';
    else if (name == "gt")
      code = '>';
    else if (name == "amp")
      code = '&';
    else if (name == "quot")
      code = '"';
    else if (name == "apos")
      code = '\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      // "&#x41;" has the name "#x41": the digits start at index 2, code goes 4, then 4 * 16 + 1 =
      // 65, which is 'A'. A decimal reference starts at index 1.
      for (size_t k = hex ? 2 : 1; k < name.size() && known; ++k) {
        const char c = name[k];
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
        // The bound is tested before each multiplication, so code is at most 0x10FFFF * 16 + 15
        // and cannot wrap around 32 bits. A bad digit ends the loop before the value it spoils is
        // used.
        known = digit >= 0 && code <= 0x10FFFF;
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      }
      // The last digit can still push code past the Unicode range, and "&#x;" has no digits at
      // all; both count as unknown.
      known = known && code <= 0x10FFFF && name.size() > (hex ? 2u : 1u);
    } else {
      known = false;
    }
    if (!known) {
      // Only the '&' is written; the following rounds copy the rest, so "&foo;" comes out
      // unchanged.
      out.push_back(text[i]);
      continue;
    }
    AppendUtf8(out, code);
    // Continues after the ';', so decoded text is not decoded again: "&#38;lt;" becomes "&lt;",
    // not "<".
    i = end;
  }
  return out;
}

}  // namespace

// The parser's callbacks, which run inside the xmlParseChunk call in Fill and turn markup into
// queued events. Events and attributes hold offsets and sizes into pool_, the one buffer for their
// text. The depth, the preserved-space stack and the pending text live in the reader, so they
// carry over from one slice to the next.
struct XmlEventReader::Sink {
  static XmlEventReader& Of(void* ctx) { return *static_cast<XmlEventReader*>(ctx); }

  // Returns an offset, not a pointer, because later appends may move the pool's storage. Offsets
  // hold until Read clears the pool together with the queue.
  static uint32_t Put(XmlEventReader& r, std::string_view text) {
    const auto at = static_cast<uint32_t>(r.pool_.size());
    r.pool_.append(text);
    return at;
  }

  // The text since the last tag becomes a node, unless it is blank outside preserved space
  // and blank text is dropped.
  static void FlushText(XmlEventReader& r) {
    if (r.pendingText_.empty()) return;
    const bool preserve = r.keepBlankText_ || (!r.preserve_.empty() && r.preserve_.back());
    const bool blank = EventTextIsBlank(r.pendingText_);
    // Blank text is dropped by default, but survives when it is to be kept, lies in preserved
    // space or came from a CDATA section.
    if (!blank || preserve || r.pendingCData_) {
      Event e{};
      e.Type = r.pendingCData_ ? XmlNodeType::CData
               : blank         ? XmlNodeType::SignificantWhitespace
                               : XmlNodeType::Text;
      e.Depth = r.depth_;
      e.Text = Put(r, r.pendingText_);
      e.TextSize = static_cast<uint32_t>(r.pendingText_.size());
      r.events_.push_back(e);
    }
    r.pendingText_.clear();
    r.pendingCData_ = false;
  }

  static void StartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix,
                           const xmlChar* uri, int /*namespaceCount*/,
                           const xmlChar** /*namespaces*/, int attributeCount,
                           int /*defaultedCount*/, const xmlChar** attributes) {
    XmlEventReader& r = Of(ctx);
    if (r.depth_ >= static_cast<int32_t>(xmlParserMaxDepth)) {
      // The tree builder's bound, which a SAX parser does not apply by itself.
      if (r.error_.empty())
        r.error_ = u"Excessive depth in document: " + core::IntToStr(r.depth_ + 1);
      // Makes Read end in the Error state, though only after the events queued before this point
      // have been walked.
      r.failed_ = true;
      xmlStopParser(ParserOf(r.parser_));
      return;
    }
    // Text before this tag belongs to the enclosing element, so it has to be queued first and at
    // the depth before the increment below.
    FlushText(r);
    Event e{};
    e.Type = XmlNodeType::Element;
    e.Depth = r.depth_;
    const std::string_view local = View(localName), pre = View(prefix), ns = View(uri);
    e.Local = Put(r, local);
    e.LocalSize = static_cast<uint32_t>(local.size());
    e.Prefix = Put(r, pre);
    e.PrefixSize = static_cast<uint32_t>(pre.size());
    e.Uri = Put(r, ns);
    e.UriSize = static_cast<uint32_t>(ns.size());
    e.FirstAttribute = static_cast<uint32_t>(r.attributes_.size());
    // An element inherits its parent's setting, and its own xml:space attribute overrides it in
    // either direction. The stack holds one entry per open element, which EndElement takes off
    // again.
    bool preserve = !r.preserve_.empty() && r.preserve_.back();
    for (int i = 0; i < attributeCount; ++i) {
      const xmlChar** a = attributes + 5 * i;  // local, prefix, URI, value, value end
      const std::string_view aLocal = View(a[0]), aPrefix = View(a[1]), aUri = View(a[2]);
      // The value is not null-terminated; it runs from a[3] up to a[4].
      std::string_view value(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
      // Without entity substitution the parser hands "&" on as a character reference.
      std::string decoded;
      if (value.find('&') != std::string_view::npos) {
        decoded = DecodeReferences(value);
        // The view now points into decoded, which is declared outside this block so that it lives
        // until Put copies the value.
        value = decoded;
      }
      Attribute attribute{};
      attribute.Qualified = static_cast<uint32_t>(r.pool_.size());
      if (!aPrefix.empty()) {
        r.pool_.append(aPrefix);
        r.pool_.push_back(':');
      }
      r.pool_.append(aLocal);
      attribute.QualifiedSize = static_cast<uint32_t>(r.pool_.size()) - attribute.Qualified;
      // The local name is the tail of the qualified one: "w:val" has QualifiedSize 5 and LocalSize
      // 3. GetAttribute relies on this to find it without a second copy.
      attribute.LocalSize = static_cast<uint32_t>(aLocal.size());
      attribute.Uri = Put(r, aUri);
      attribute.UriSize = static_cast<uint32_t>(aUri.size());
      attribute.Value = Put(r, value);
      attribute.ValueSize = static_cast<uint32_t>(value.size());
      r.attributes_.push_back(attribute);
      if (aPrefix == "xml" && aLocal == "space") preserve = value == "preserve";
    }
    e.AttributeCount = static_cast<uint32_t>(attributeCount);
    r.events_.push_back(e);
    r.preserve_.push_back(preserve);
    ++r.depth_;
  }

  static void EndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix,
                         const xmlChar* uri) {
    XmlEventReader& r = Of(ctx);
    FlushText(r);
    // Lowered before the event is made, so an end event has the same depth as its start; the
    // root's are both 0.
    --r.depth_;
    if (!r.preserve_.empty()) r.preserve_.pop_back();
    // An element that holds nothing is an empty element. The reader is never on such an
    // element yet: Read waits for the event after an element before it stops on it.
    if (!r.events_.empty() && r.events_.back().Type == XmlNodeType::Element &&
        r.events_.back().Depth == r.depth_ && !r.events_.back().Empty) {
      // For <r><a/></r>, the end of a finds a last in the queue at depth 1 and marks it. The end
      // of r, at depth 0, finds a again, does not match and gets an EndElement event. <a></a>
      // counts as empty too, as does <a> </a> when its blank is dropped.
      r.events_.back().Empty = true;
      return;
    }
    Event e{};
    e.Type = XmlNodeType::EndElement;
    e.Depth = r.depth_;
    const std::string_view local = View(localName), pre = View(prefix), ns = View(uri);
    e.Local = Put(r, local);
    e.LocalSize = static_cast<uint32_t>(local.size());
    e.Prefix = Put(r, pre);
    e.PrefixSize = static_cast<uint32_t>(pre.size());
    e.Uri = Put(r, ns);
    e.UriSize = static_cast<uint32_t>(ns.size());
    r.events_.push_back(e);
  }

  // One run of text may arrive in several calls, for instance when a slice ends inside it.
  // Appending until the next tag yields a single event, and also joins text on both sides of a
  // comment, for which no callback is set.
  static void Characters(void* ctx, const xmlChar* text, int size) {
    XmlEventReader& r = Of(ctx);
    r.pendingText_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  }

  static void CData(void* ctx, const xmlChar* text, int size) {
    XmlEventReader& r = Of(ctx);
    r.pendingText_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    r.pendingCData_ = true;
  }

  // Keeps the first message of a fault.
  static void Error(void* ctx, xmlErrorPtr error) {
    XmlEventReader& r = Of(ctx);
    // Warnings are passed over, and later errors are often just consequences of the first.
    if (!error || error->level < XML_ERR_ERROR || !r.error_.empty()) return;
    std::string text = error->message ? error->message : "malformed XML";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    r.error_ = core::U16(text) + u" (line " + core::IntToStr(error->line) + u")";
  }
};

XmlEventReader::XmlEventReader(std::vector<uint8_t> bytes, String sourceName,
                               XmlBlankText blankText)
    : bytes_(std::move(bytes)),
      sourceName_(std::move(sourceName)),
      keepBlankText_(blankText == XmlBlankText::Keep) {
  StartParser();
}

XmlEventReader::XmlEventReader(Source source, String sourceName, XmlBlankText blankText)
    : source_(std::move(source)),
      sourceName_(std::move(sourceName)),
      keepBlankText_(blankText == XmlBlankText::Keep) {
  StartParser();
}

// Nothing is parsed yet; input flows only when Read calls Fill. The parser keeps this as its
// callback context, so the reader must stay at the same address while the parser lives.
void XmlEventReader::StartParser() {
  XmlEventReaderInit();
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  // Without this mark libxml2 would not use the namespace-aware element callbacks or serror. The
  // handler is copied into the context, so a local one is enough.
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = &Sink::StartElement;
  sax.endElementNs = &Sink::EndElement;
  sax.characters = &Sink::Characters;
  sax.ignorableWhitespace = &Sink::Characters;
  sax.cdataBlock = &Sink::CData;
  sax.serror = &Sink::Error;
  xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
  if (!parser) {
    // A failed start does not throw; the first Read returns false in this state.
    state_ = XmlReadState::Error;
    error_ = u"XML part \"" + sourceName_ + u"\" cannot be read";
    return;
  }
  // No NOENT (entities stay references), no DTDLOAD or DTDATTR, no network, no HUGE.
  xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  parser_ = parser;
}

XmlEventReader::~XmlEventReader() {
  if (parser_) {
    xmlParserCtxtPtr parser = ParserOf(parser_);
    // xmlFreeParserCtxt does not free a document the parser may have made, so that goes first.
    if (parser->myDoc) xmlFreeDoc(parser->myDoc);
    xmlFreeParserCtxt(parser);
  }
}

// Feeds one slice and returns whether it did, not whether events came of it or the parse went
// well. A fault still returns true; finished_ then makes the next call return false, which ends
// the loops in Read.
bool XmlEventReader::Fill() {
  if (finished_ || !parser_) return false;
  static const char kNothing = 0;
  size_t n = 0;
  bool last = false;
  const char* data = &kNothing;
  if (source_) {
    // The source's slice replaces the one before; its end is the document's.
    bytes_.resize(kSliceSize);
    n = std::min(source_(bytes_.data(), kSliceSize), kSliceSize);
    // A source ends with a read of 0 bytes, not with a short one, so even a small document takes
    // at least two calls.
    last = n == 0;
    if (n) data = reinterpret_cast<const char*>(bytes_.data());
  } else {
    n = std::min(kSliceSize, bytes_.size() - fed_);
    // 150000 bytes go in as 65536, 65536 and 18928, the third flagged as last. Empty input is a
    // single last slice of size 0, with data pointing at kNothing.
    last = fed_ + n == bytes_.size();
    if (n) data = reinterpret_cast<const char*>(bytes_.data() + fed_);
  }
  const int status = xmlParseChunk(ParserOf(parser_), data, static_cast<int>(n), last ? 1 : 0);
  fed_ += n;
  if (last) finished_ = true;
  if (status != 0 || !ParserOf(parser_)->wellFormed) {
    finished_ = true;
    if (error_.empty()) error_ = u"malformed XML";
    failed_ = true;
  }
  return true;
}

// Steps to the next event, parsing more only when the queue is used up or an element's emptiness
// is still open. Both clearing the pool and parsing on can move its text, so views from the Utf8
// getters hold only until the next Read.
bool XmlEventReader::Read() {
  if (state_ == XmlReadState::Error || state_ == XmlReadState::EndOfFile) return false;
  // The first call must stop on event 0, so the position moves only from the second call on.
  if (started_) ++position_;
  started_ = true;
  if (position_ >= events_.size()) {
    // Everything read so far was walked: the queue starts again.
    events_.clear();
    attributes_.clear();
    pool_.clear();
    position_ = 0;
    while (events_.empty() && Fill()) {
    }
    if (events_.empty()) {
      // The events before a fault have all been delivered by now. Input that ends with elements
      // still open is an error as well, not an end of file.
      if (failed_ || !finished_ || depth_ != 0) {
        state_ = XmlReadState::Error;
        if (error_.empty()) error_ = u"malformed XML";
        // The source name is added just once, because later calls return at the top in the Error
        // state.
        error_ = u"XML part \"" + sourceName_ + u"\": " + error_;
      } else {
        state_ = XmlReadState::EndOfFile;
      }
      return false;
    }
  }
  // An element is known to be empty only once the event after it is known.
  while (events_[position_].Type == XmlNodeType::Element && position_ + 1 >= events_.size() &&
         Fill()) {
  }
  state_ = XmlReadState::Interactive;
  return true;
}

// Null before the first Read, after the end and after an error, which is why the getters fall back
// to None, 0 or empty text.
const XmlEventReader::Event* XmlEventReader::Current() const {
  return state_ == XmlReadState::Interactive && position_ < events_.size() ? &events_[position_]
                                                                           : nullptr;
}

XmlNodeType XmlEventReader::NodeType() const {
  const Event* e = Current();
  return e ? e->Type : XmlNodeType::None;
}

int32_t XmlEventReader::Depth() const {
  const Event* e = Current();
  return e ? e->Depth : 0;
}

bool XmlEventReader::IsEmptyElement() const {
  const Event* e = Current();
  return e && e->Type == XmlNodeType::Element && e->Empty;
}

std::string_view XmlEventReader::LocalNameUtf8() const {
  const Event* e = Current();
  return e ? Pool(e->Local, e->LocalSize) : std::string_view();
}

std::string_view XmlEventReader::PrefixUtf8() const {
  const Event* e = Current();
  return e ? Pool(e->Prefix, e->PrefixSize) : std::string_view();
}

std::string_view XmlEventReader::NamespaceUriUtf8() const {
  const Event* e = Current();
  return e ? Pool(e->Uri, e->UriSize) : std::string_view();
}

std::string_view XmlEventReader::ValueUtf8() const {
  const Event* e = Current();
  return e ? Pool(e->Text, e->TextSize) : std::string_view();
}

// Matches the name as written in the document, prefix included, and leaves value empty when it
// returns false.
bool XmlEventReader::GetAttributeUtf8(std::string_view name, std::string& value) const {
  value.clear();
  const Event* e = Current();
  if (!e || e->Type != XmlNodeType::Element) return false;
  for (uint32_t i = 0; i < e->AttributeCount; ++i) {
    const Attribute& a = attributes_[e->FirstAttribute + i];
    if (Pool(a.Qualified, a.QualifiedSize) == name) {
      value.assign(Pool(a.Value, a.ValueSize));
      return true;
    }
  }
  return false;
}

String XmlEventReader::GetAttribute(StringView name) const {
  std::string value;
  return GetAttributeUtf8(core::U8(name), value) ? core::U16(value) : String();
}

// Finds the attribute whatever prefix the document chose for the namespace. An attribute without a
// prefix has no namespace, even under a default one, so it is found with an empty namespaceUri.
String XmlEventReader::GetAttribute(StringView localName, StringView namespaceUri) const {
  const Event* e = Current();
  if (!e || e->Type != XmlNodeType::Element) return String();
  const std::string local = core::U8(localName), ns = core::U8(namespaceUri);
  for (uint32_t i = 0; i < e->AttributeCount; ++i) {
    const Attribute& a = attributes_[e->FirstAttribute + i];
    const std::string_view qualified = Pool(a.Qualified, a.QualifiedSize);
    // For "w:val" this takes substr(5 - 3), which is "val".
    if (qualified.substr(qualified.size() - a.LocalSize) == local && Pool(a.Uri, a.UriSize) == ns)
      return core::U16(Pool(a.Value, a.ValueSize));
  }
  return String();
}

// Needed to tell an empty attribute from a missing one, since GetAttribute answers both with empty
// text.
bool XmlEventReader::HasAttribute(StringView name) const {
  std::string value;
  return GetAttributeUtf8(core::U8(name), value);
}

}  // namespace qv::platform::storage
