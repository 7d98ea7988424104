// A forward-only pull reader for large XML parts: a tokenizer of its own over the bytes in
// UTF-8 (UTF-16 and declared 8-bit encodings are converted first), checking that the document
// is well formed as it goes. Comments, processing instructions and whitespace-only text are
// dropped; white space that xml:space="preserve" makes significant is kept. Character
// references and the five predefined entities are decoded; other entities are never
// substituted (a reference declared in the document's DTD is a node of its own), no DTD is
// loaded and nothing is fetched. Names, text and attribute values have fixed limits,
// depth one that a caller may raise.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

enum class XmlNodeType : uint8_t {
  None,
  Element,
  Text,
  CData,
  SignificantWhitespace,
  EndElement,
  // Entity references, document types and the like.
  Other,
};

enum class XmlReadState : uint8_t { Initial, Interactive, Error, EndOfFile };

// What a reader does with text that is only white space outside xml:space="preserve":
// drops it (the rule of most vocabularies) or keeps it as significant whitespace (for
// vocabularies whose blank text is content, a spreadsheet cell's " " say).
enum class XmlBlankText : uint8_t { Drop, Keep };

class XmlReader {
 public:
  // Reads a copy of the bytes; `sourceName` names the part in messages.
  XmlReader(std::span<const uint8_t> bytes, String sourceName);
  XmlReader(std::vector<uint8_t> bytes, String sourceName);
  // Everything from the stream's position to its end.
  static std::unique_ptr<XmlReader> Open(core::Stream& stream, String sourceName);
  // Reads what `source` gives as the reader goes, for parts too large to hold whole: it fills
  // up to the count asked of the buffer and returns how much, 0 at the end; what it throws
  // passes out of Read. The reader holds only the bytes of the node it is on and those read
  // ahead (`step` at a time, more for a longer node), so names and values are as with the
  // whole bytes. A part in another encoding than UTF-8 is read whole and converted.
  using Source = std::function<size_t(uint8_t* buffer, size_t count)>;
  static constexpr size_t kStreamStep = 256 * 1024;
  XmlReader(Source source, String sourceName, size_t step = kStreamStep);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The next node kept; false at the end of the document or on a fault, which leaves the
  // Error state and its message.
  bool Read();
  XmlReadState ReadState() const { return state_; }
  // How far the parser has read into the bytes (for progress).
  int64_t BytesConsumed() const;
  // The parser's message for the Error state, naming the part and the line.
  const String& ErrorMessage() const { return error_; }

  XmlNodeType NodeType() const { return nodeType_; }
  int32_t Depth() const { return state_ == XmlReadState::Interactive ? depth_ : 0; }
  bool IsEmptyElement() const { return OnElement() && empty_; }
  // Names and value in UTF-8, valid until the next move (empty when absent).
  std::string_view LocalNameUtf8() const {
    return state_ == XmlReadState::Interactive ? local_ : std::string_view();
  }
  std::string_view NamespaceUriUtf8() const {
    return state_ == XmlReadState::Interactive ? uri_ : std::string_view();
  }
  String LocalName() const;
  String Name() const;  // qualified, as written
  String Prefix() const;
  String NamespaceUri() const;
  // The text of a text, CDATA or significant-whitespace node.
  String Value() const;
  // The same in UTF-8, valid until the next move.
  std::string_view ValueUtf8() const {
    return state_ == XmlReadState::Interactive ? value_ : std::string_view();
  }
  // A text node's bytes as written (references undecoded, line ends as in the input), in
  // UTF-8, valid until the next move: for vocabularies whose readers decode text later.
  std::string_view RawValueUtf8() const { return rawValue_; }

  // An attribute by local name and namespace URI, or by its name as written; empty when
  // absent (HasAttribute tells the difference).
  String GetAttribute(StringView localName, StringView namespaceUri) const;
  String GetAttribute(StringView name) const;
  bool HasAttribute(StringView localName, StringView namespaceUri) const;
  bool HasAttribute(StringView name) const;
  // Every attribute of the element in document order (namespace declarations too): its
  // local name and qualified name in UTF-8 (valid during the call) and its value.
  void ForEachAttribute(
      const std::function<void(std::string_view localName, std::string_view qualifiedName,
                               const String& value)>& action) const;
  // The attribute of that name as written, in UTF-8, into `value` (a buffer the caller
  // reuses, so that reading attributes allocates nothing once it has grown); false when
  // the attribute is absent.
  bool GetAttributeUtf8(std::string_view name, std::string& value) const;
  // An attribute by local name and namespace URI (empty: no namespace), both compared with
  // the element's names as bytes, nothing converted: its UTF-8 value into `value`, valid
  // until the next move or attribute read; false when absent. For values read as numbers or
  // keywords. The UTF-16 local name is compared unit by unit.
  bool GetAttributeUtf8(std::string_view localName, std::string_view namespaceUri,
                        std::string_view& value) const;
  bool GetAttributeUtf8(StringView localName, std::string_view namespaceUri,
                        std::string_view& value) const;
  // The element's attributes by place, in document order (namespace declarations too), for
  // a reader that takes many of them in one pass: the local name, the namespace URI (empty:
  // none) and the value in UTF-8, valid until the next move. 0 attributes off an element.
  size_t AttributeCount() const { return OnElement() ? attributes_.size() : 0; }
  void AttributeUtf8(size_t index, std::string_view& localName, std::string_view& namespaceUri,
                     std::string_view& value) const {
    const Attribute& attribute = attributes_[index];
    localName = attribute.Local;
    namespaceUri = attribute.Uri;
    value = attribute.Value;
  }
  // The same attribute's name as written.
  std::string_view AttributeQualifiedUtf8(size_t index) const {
    return attributes_[index].Qualified;
  }
  // The namespace URI bound to the prefix in scope (the default namespace for an empty
  // prefix); empty when unbound.
  String LookupNamespace(StringView prefix) const;

  // Whitespace-only text is kept (as significant whitespace) while this is on, for
  // vocabularies whose blank text is content; it may change between reads.
  void SetKeepBlankText(bool keep) { keepBlankText_ = keep; }
  // How deep elements may nest before the document is refused (256 unless set), for
  // vocabularies whose readers allow more.
  void SetMaxDepth(size_t depth) { maxDepth_ = depth; }

  // For a reader that scans a vocabulary's most common shapes itself: the bytes at hand after
  // the current node, with a NUL byte after them (empty off the document's content, or when
  // elements `levels` deeper than the current node's siblings would pass the depth limit).
  // PassOver moves past the
  // first `count` of them, which the caller has checked are whole elements and blank text
  // that read as they would here and change nothing of the reader's state: well-formed
  // elements of unprefixed names (or of prefixes the caller has looked up where the bytes
  // begin) whose attributes declare no namespace, set no xml:space
  // and hold no reference, text without references, and no comment, CDATA section,
  // processing instruction or document type. Anything else the caller leaves to Read.
  std::string_view BytesAhead(size_t levels) const;
  void PassOver(size_t count);

  // Past the current node and its subtree, onto the next node kept; false at the end.
  bool Skip();
  // Forward to the next element of this local name and namespace; false when none follows.
  bool ReadToFollowing(StringView localName, StringView namespaceUri);

 private:
  struct Attribute {
    // Made in place with each member written once; an unprefixed name is its own local
    // name, in no namespace until the namespaces are resolved.
    Attribute(std::string_view qualified, std::string_view value, uint32_t poolOffset,
              uint32_t poolSize, uint32_t colon)
        : Qualified(qualified),
          Local(qualified),
          Value(value),
          PoolOffset(poolOffset),
          PoolSize(poolSize),
          Colon(colon) {}
    std::string_view Qualified, Local, Uri, Value;
    // A decoded value's place in attributePool_ (offset kInInput: the value is in the input).
    uint32_t PoolOffset, PoolSize;
    uint32_t Colon;  // the first ':' of the qualified name, or kNoColon
  };
  struct OpenElement {
    std::string_view Qualified, Local, Prefix, Uri;
    uint32_t Bindings;  // namespace bindings in force before the element
    bool Preserve;      // xml:space="preserve" in force
  };
  struct Binding {
    std::string_view Prefix, Uri;
    std::unique_ptr<std::string> Owned;  // a URI written with references, decoded
  };
  struct NamespaceCacheEntry {
    std::string_view Prefix, Uri;
    uint32_t Version = 0;
    bool Found = false;
  };
  static constexpr uint32_t kInInput = UINT32_MAX;
  static constexpr uint32_t kNoColon = UINT32_MAX;

  void Prepare();
  bool Advance();
  // One node of the bytes at hand; in a stream, `needMore_` says the node may go on past
  // them.
  bool AdvanceInWindow();
  // Whether the source may give more bytes than those at hand.
  bool Streaming() const { return source_ && !sourceDone_; }
  // Drops the bytes before the current place and reads on from the source; names kept
  // past it (open elements, bindings, entities) move to storage of their own first.
  bool Refill();
  void KeepName(std::string_view& name);
  bool AtEnd();
  bool ParseStartTag();
  bool ParseEndTag();
  // 1 a node, 0 dropped (blank), -1 a fault.
  int ParseText();
  bool ParseCData();
  bool ParseDoctype();
  bool SkipComment();
  bool SkipProcessingInstruction();
  bool ParseDeclaration(const uint8_t* p);
  // The name at `p`, moving past it; empty (after a fault) when there is none. `colon`
  // receives the place of its first ':' (kNoColon: none).
  std::string_view ScanName(const uint8_t*& p, uint32_t& colon);
  // The same, inline for the usual name of ASCII letters, digits, '_', '-' and '.'.
  std::string_view ScanNameQuickly(const uint8_t*& p, uint32_t& colon);
  std::string_view ScanName(const uint8_t*& p) {
    uint32_t colon;
    return ScanName(p, colon);
  }
  // The reference at `p` ('&'), decoded into `out` and moved past; false after a fault.
  // `entity` receives the name of an entity that is neither predefined nor a character.
  bool DecodeReference(const uint8_t*& p, std::string& out, std::string_view& entity);
  bool EntityAllowed(std::string_view name) const;
  // The URI bound to a prefix of the input (cached), and the same for any prefix.
  std::string_view FindNamespace(std::string_view prefix, bool& found) const;
  std::string_view SearchNamespace(std::string_view prefix, bool& found) const;
  bool OnElement() const {
    return state_ == XmlReadState::Interactive && nodeType_ == XmlNodeType::Element;
  }
  const Attribute* FindAttribute(std::string_view localName, std::string_view namespaceUri) const;
  const Attribute* FindAttribute(StringView localName, std::string_view namespaceUri) const;
  const Attribute* FindAttribute(StringView localName, StringView namespaceUri) const;
  const Attribute* FindQualified(std::string_view name) const;
  const Attribute* FindQualified(StringView name) const;
  void PopElement();
  bool Fail(std::string_view message, const uint8_t* at);
  bool Fail(std::string_view message) { return Fail(message, cur_); }

  std::vector<uint8_t> bytes_;  // the document in UTF-8, a NUL after its end (end_)
  String sourceName_;
  // A streamed document: bytes_ holds its part from begin_ on.
  Source source_;
  size_t step_ = kStreamStep;
  bool sourceDone_ = true;
  bool needMore_ = false;
  int64_t discarded_ = 0;    // bytes before begin_
  int64_t linesBefore_ = 0;  // line ends in them
  int64_t bom_ = 0;          // the byte-order mark's size
  std::deque<std::string> keptNames_;
  const uint8_t* begin_ = nullptr;
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  XmlReadState state_ = XmlReadState::Initial;
  XmlNodeType nodeType_ = XmlNodeType::None;
  String error_;
  // The current node.
  int32_t depth_ = 0;
  bool empty_ = false;
  bool popPending_ = false;  // the current element ends (empty, or an end tag) at the next move
  std::string_view qualified_, local_, prefix_, uri_, value_;
  std::string_view rawValue_;  // the text node as written
  std::vector<Attribute> attributes_;
  std::string attributePool_;
  std::string text_;
  // The document.
  bool keepBlankText_ = false;
  size_t maxDepth_ = 256;
  bool rootSeen_ = false;
  bool rootDone_ = false;
  bool hasDoctype_ = false;
  bool externalSubset_ = false;
  // The general entities the internal subset declares, sorted (views into the bytes).
  std::vector<std::string_view> entities_;
  std::vector<OpenElement> open_;
  std::vector<Binding> bindings_;
  uint32_t bindingsVersion_ = 1;
  // Room for the prefixes one element and its attributes use in turn (an OpenDocument
  // cell names four), replaced in rotation.
  static constexpr uint8_t kNamespaceCacheSize = 8;
  mutable NamespaceCacheEntry namespaceCache_[kNamespaceCacheSize];
  mutable uint8_t namespaceCacheNext_ = 0;
  std::string_view defaultUri_;
  uint32_t defaultVersion_ = 0;
};

// Steps over plain markup in the bytes a reader has at hand (XmlReader::BytesAhead, a NUL
// after them), for a reader that takes a vocabulary's commonest shapes itself: tags of ASCII
// names without prefix (up to 64 bytes), attributes of such names, none twice and none
// declaring a namespace, whose values (up to 4 KiB) hold no reference, control character or
// byte past ASCII; text (up to 1 MiB) without references, CR, ']', control characters but
// tab and line feed, or bytes past ASCII; blanks. A step moves `p` past what it took; one
// that returns false leaves `p` as it was, the bytes being for the reader to read (or to
// report as faults) in its own way.
struct XmlPlainScan {
  struct Attribute {
    std::string_view Name, Value;
  };
  static void SkipBlanks(const char*& p) {
    // Most steps meet no blank: one comparison tells for every byte past a space.
    while (static_cast<unsigned char>(*p) <= ' ' &&
           (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
      ++p;
  }
  // A start tag at `p` ('<'): its name, whether it is empty, its attributes added to the list.
  static bool StartTag(const char*& p, std::string_view& name, bool& empty,
                       std::vector<Attribute>& attributes) {
    // A name of one letter or '_' without attributes (a cell's value) is taken without a call;
    // the byte after such a letter is at hand, the NUL after the bytes at the latest.
    const auto first = static_cast<unsigned char>(p[1]);
    if (((first | 0x20u) - 'a' < 26u || first == '_') && p[2] == '>') {
      name = std::string_view(p + 1, 1);
      empty = false;
      p += 3;
      return true;
    }
    return TagWithAttributes(p, name, empty, attributes);
  }
  // The end tag of `name` at `p`, blanks allowed before its '>'. Always inlined: a cell's
  // walk passes one or two for each of its tags.
  [[gnu::always_inline]] static bool EndTag(const char*& p, std::string_view name) {
    if (p[0] != '<' || p[1] != '/') return false;
    const char* q = p + 2;
    for (const char c : name)
      if (*q++ != c) return false;  // the NUL after the bytes differs from every name byte
    SkipBlanks(q);
    if (*q != '>') return false;
    p = q + 1;
    return true;
  }
  // Text up to the next '<' at `p`; `tabOrLineFeed` says whether it holds one.
  static bool Text(const char*& p, std::string_view& text, bool& tabOrLineFeed);
  // The same, passing 16 bytes at a time over those before `end` (where the NUL is).
  [[gnu::always_inline]] static bool Text(const char*& p, const char* end, std::string_view& text,
                                          bool& tabOrLineFeed) {
    constexpr std::ptrdiff_t kLongestText = 1 << 20;
    const char* const q = SkipPlainRun<']'>(p, end);
    // Stopped short of '<': a tab, a line feed or a fault, which the byte scan tells apart.
    if (*q != '<' || q - p > kLongestText) return Text(p, text, tabOrLineFeed);
    text = std::string_view(p, static_cast<size_t>(q - p));
    tabOrLineFeed = false;
    p = q;
    return true;
  }

  // The attribute names a caller takes for one tag, for KnownTag. Each is matched as the bytes
  // ` name="` producers mostly write, compared as one to three words; the tag as `<name`. A
  // name may have a prefix ("x14ac:dyDescent"): the caller takes it only where it knows the
  // prefix bound, as the reader would look it up for the tag.
  template <size_t N>
  struct KnownNames {
    struct Pattern {
      uint64_t Head = 0, Middle = 0, Tail = 0, Mask = 0;
      uint8_t Size = 0;
      // Whether the bytes at `q` (Reach at hand at least) begin with the pattern.
      [[gnu::always_inline]] bool At(const char* q) const {
        uint64_t head, tail;
        std::memcpy(&head, q, 8);
        if (Size <= 8) return (head & Mask) == Head;
        std::memcpy(&tail, q + Size - 8, 8);
        if (head != Head || tail != Tail) return false;
        if (Size <= 16) return true;
        uint64_t middle;
        std::memcpy(&middle, q + 8, 8);
        return middle == Middle;
      }
    };
    consteval KnownNames(std::string_view tag, const std::string_view (&names)[N]) {
      static_assert(N >= 1 && N <= 64);
      if (!Plain(tag) || tag.size() > 7) throw "the tag is no plain name of up to 7 bytes";
      Tag = Make("<", tag, "");
      for (size_t k = 0; k < N; ++k) {
        const std::string_view name = names[k];
        if (!Named(name) || name.size() > 21)
          throw "an attribute is no plain name of up to 21 bytes, nor two joined by ':'";
        for (size_t j = 0; j < k; ++j)
          if (names[j] == name) throw "an attribute is named twice";
        Names[k] = Make(" ", name, "=\"");
        if (Names[k].Size > Reach) Reach = Names[k].Size;
      }
    }
    Pattern Tag;
    Pattern Names[N];
    // The bytes a name's match looks at: 16 but for a name of more than 13 bytes.
    uint8_t Reach = 16;

   private:
    static consteval bool Plain(std::string_view name) {
      const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      };
      if (name.empty() || !letter(name[0])) return false;
      for (const char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.') return false;
      return true;
    }
    // A plain name, or two joined by ':' whose first declares no namespace.
    static consteval bool Named(std::string_view name) {
      const size_t colon = name.find(':');
      if (colon == std::string_view::npos) return Plain(name) && name != "xmlns";
      return Plain(name.substr(0, colon)) && Plain(name.substr(colon + 1)) &&
             !name.substr(0, colon).starts_with("xml");
    }
    static consteval Pattern Make(std::string_view before, std::string_view name,
                                  std::string_view after) {
      std::array<char, 24> bytes{};
      size_t n = 0;
      for (const std::string_view part : {before, name, after})
        for (const char c : part) bytes[n++] = c;
      const auto word = [&bytes](size_t from, size_t count) {
        std::array<char, 8> w{};
        for (size_t i = 0; i < count; ++i) w[i] = bytes[from + i];
        return std::bit_cast<uint64_t>(w);
      };
      std::array<char, 8> mask{};
      for (size_t i = 0; i < 8 && i < n; ++i) mask[i] = static_cast<char>(0xFF);
      Pattern pattern;
      pattern.Size = static_cast<uint8_t>(n);
      pattern.Mask = std::bit_cast<uint64_t>(mask);
      pattern.Head = word(0, n < 8 ? n : 8);
      if (n > 8) pattern.Tail = word(n - 8, 8);
      if (n > 16) pattern.Middle = word(8, 8);
      return pattern;
    }
  };
  // A start tag of the names' tag at `p` whose attributes are all among the names, each
  // written ` name="value"` (one space before it, none around '=', double quotes) and none
  // twice, ending in '>' or "/>": the values in the names' order, none for those absent.
  // Whatever this takes, StartTag takes alike (PrefixedStartTag where a name has a prefix);
  // anything else (another name, another way of writing, a name given twice, fewer than the
  // names' Reach bytes before `end` at an attribute) returns false with `p` as it was, for
  // StartTag to take or refuse. Only bytes before `end` (where
  // the NUL is) are looked at. The first name not yet met is tried first: the names are best
  // listed in the order producers write them.
  template <size_t N>
  [[gnu::always_inline]] static bool KnownTag(
      const char*& p, const char* end, const KnownNames<N>& names,
      std::array<std::optional<std::string_view>, N>& values, bool& empty) {
    constexpr std::ptrdiff_t kLongestValue = 4096;
    const char* q = p;
    if (end - q < 16 || !names.Tag.At(q)) return false;
    q += names.Tag.Size;
    values = {};
    uint64_t seen = 0;
    size_t next = 0;
    // Whether a name came before one it follows in the list: only then may the one tried
    // first have been met already.
    bool unordered = false;
    for (;;) {
      if (*q == '>') {
        empty = false;
        ++q;
        break;
      }
      if (*q != ' ') {
        if (*q != '/' || q[1] != '>') return false;
        empty = true;
        q += 2;
        break;
      }
      if (end - q < names.Reach) return false;
      size_t k = next;
      if (k >= N || !names.Names[k].At(q)) {
        for (k = 0; k < N && !names.Names[k].At(q);) ++k;
        if (k == N) return false;
        unordered = unordered || k < next;
      }
      // StartTag refuses a name given twice.
      const uint64_t bit = uint64_t{1} << k;
      if (unordered && (seen & bit) != 0) return false;
      seen |= bit;
      const char* const from = q + names.Names[k].Size;
      q = SkipPlainRun<'"'>(from, end);
      // What a value takes within '"': ASCII from the space on but '<', '&' and the quote.
      while (*q != '"' && static_cast<signed char>(*q) >= 0x20 && *q != '<' && *q != '&') ++q;
      if (*q != '"' || q - from > kLongestValue) return false;
      values[k] = std::string_view(from, static_cast<size_t>(q - from));
      next = k + 1;
      ++q;
    }
    p = q;
    return true;
  }
  // The same as StartTag for names that may have a prefix ("table:table-cell": ASCII parts,
  // one ':' between them), given as written; no attribute name may begin with "xml" (which
  // namespace declarations and xml:space do). What the prefixes stand for is the caller's to
  // look up where the bytes begin (LookupNamespace).
  // `end` is the end of the bytes at hand (where their NUL is).
  static bool PrefixedStartTag(const char*& p, const char* end, std::string_view& name, bool& empty,
                               std::vector<Attribute>& attributes);
  // For a caller that reads the prefixes it knows itself: the rest of an attribute after its
  // prefix and ':', written without blanks around its '=' (a local name of ASCII, '=', the
  // quoted value), as PrefixedStartTag takes it; `p` moves past the closing quote.
  static bool LocalAttribute(const char*& p, const char* end, std::string_view& local,
                             std::string_view& value);

 private:
  // Past the bytes at `q` that plain text (kStop ']') or a value within '"' (kStop '"') takes,
  // 16 at a time while as many lie before `end`; it stops at or before the first that may end
  // them (a control byte, one past ASCII, '<', '&' or kStop), for the caller's byte loop.
  template <char kStop>
  [[gnu::always_inline]] static const char* SkipPlainRun(const char* q, const char* end) {
#if defined(__SSE2__)
    while (end - q >= 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const auto eq = [&b](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
      // Control bytes and those past ASCII are, as signed bytes, below the space.
      const __m128i stop =
          _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(0x20)), eq('<')),
                       _mm_or_si128(eq('&'), eq(kStop)));
      const int stops = _mm_movemask_epi8(stop);
      if (stops) return q + __builtin_ctz(static_cast<unsigned>(stops));
      q += 16;
    }
#else
    (void)end;
#endif
    return q;
  }
  static bool TagWithAttributes(const char*& p, std::string_view& name, bool& empty,
                                std::vector<Attribute>& attributes);
};

}  // namespace qv::platform::storage
