// The XML pull reader: a tokenizer over the document's bytes in UTF-8 that checks
// well-formedness as it reads, resolves namespaces from a stack of bindings and hands out
// names and values as views into the bytes (or into a reused buffer when decoded).
#include "platform/storage/xml_reader.h"

#include <iconv.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/stream.h"
#include "platform/storage/utf8_append.h"

namespace qv::platform::storage {

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
// The limits of a document read without its huge-document allowance.
constexpr size_t kXmlMaxNameLength = 50'000;
constexpr size_t kXmlMaxTextLength = 10'000'000;
// How far before the end of a stream's bytes at hand a fault may come of the cut: a name or a
// reference running into it is reported at its start.
constexpr std::ptrdiff_t kXmlCutReach = kXmlMaxNameLength + 16;
// Past this many attributes an element's duplicates are found through a hash.
constexpr size_t kXmlLinearDuplicateCheck = 16;

constexpr uint8_t kPlainSpaced = 2;

// Byte classes: where a fast scan of character data, an attribute value or a name stops.
struct XmlByteTables {
  std::array<bool, 256> TextStop{};
  std::array<bool, 256> ValueStop{};
  std::array<bool, 256> NameStart{};
  std::array<bool, 256> NameChar{};
  std::array<bool, 256> NameAscii{};  // NameChar below 0x80 but ':'
  std::array<bool, 256> Space{};
  // What XmlPlainScan takes in attribute values (the quotes aside) and in text.
  std::array<bool, 256> PlainValue{};
  // PlainValue with the quote that does not close the value: [0] within '"', [1] within '\''.
  std::array<std::array<bool, 256>, 2> PlainQuoted{};
  // A plain name's first byte: a letter or '_'.
  std::array<bool, 256> PlainNameStart{};
  // 0 for a byte that stops plain text, kPlainSpaced for a tab or line feed, else 1.
  std::array<uint8_t, 256> PlainText{};
};

constexpr XmlByteTables MakeXmlByteTables() {
  XmlByteTables t;
  for (int c = 0; c < 256; ++c) {
    const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    t.TextStop[c] = control || c >= 0x80 || c == '<' || c == '&' || c == ']' || c == '\r';
    t.ValueStop[c] = control || c >= 0x80 || c == '<' || c == '&' || c == '"' || c == '\'' ||
                     c == '\t' || c == '\n' || c == '\r';
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    t.NameStart[c] = letter || c == '_' || c == ':' || c >= 0x80;
    t.NameChar[c] = t.NameStart[c] || (c >= '0' && c <= '9') || c == '-' || c == '.';
    t.NameAscii[c] = t.NameChar[c] && c < 0x80 && c != ':';
    t.Space[c] = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    const bool plain = c >= 0x20 && c < 0x80 && c != '<' && c != '&';
    t.PlainValue[c] = plain && c != '"' && c != '\'';
    t.PlainQuoted[0][c] = plain && c != '"';
    t.PlainQuoted[1][c] = plain && c != '\'';
    t.PlainNameStart[c] = t.NameStart[c] && t.NameAscii[c];
    t.PlainText[c] = c == '\t' || c == '\n' ? kPlainSpaced : plain && c != ']' ? 1 : 0;
  }
  return t;
}

constexpr XmlByteTables kXmlBytes = MakeXmlByteTables();

// The scans of text and attribute values pass 16 bytes at a time over those that cannot
// stop them, up to the first byte that may (a superset of the table's stops), where the
// table goes on byte by byte. Only bytes before `end` are looked at.
enum class XmlScan { Text, Value };

template <XmlScan kind>
inline const uint8_t* XmlSkipPlain(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto eq = [&b](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
    // Control bytes and those of 0x80 and more, as signed bytes below 0x20.
    __m128i stop =
        _mm_or_si128(_mm_cmplt_epi8(b, _mm_set1_epi8(0x20)), _mm_or_si128(eq('<'), eq('&')));
    if constexpr (kind == XmlScan::Text)
      stop = _mm_or_si128(stop, eq(']'));
    else
      stop = _mm_or_si128(stop, _mm_or_si128(eq('"'), eq('\'')));
    const int stops = _mm_movemask_epi8(stop);
    if (stops) return p + __builtin_ctz(static_cast<unsigned>(stops));
    p += 16;
  }
#else
  (void)end;
#endif
  return p;
}

// Past the ASCII name characters (NameAscii) at `p`, 16 bytes at a time before `end`.
inline const char* XmlSkipNameAscii(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto eq = [&b](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
    const auto within = [](__m128i v, char low, char high) {
      return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                           _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
    };
    // A letter of either case is a lower-case one with the 0x20 bit set.
    const __m128i name = _mm_or_si128(
        _mm_or_si128(within(_mm_or_si128(b, _mm_set1_epi8(0x20)), 'a', 'z'), within(b, '0', '9')),
        _mm_or_si128(eq('-'), _mm_or_si128(eq('.'), eq('_'))));
    const auto others = static_cast<unsigned>(~_mm_movemask_epi8(name)) & 0xFFFFu;
    if (others) return p + __builtin_ctz(others);
    p += 16;
  }
#else
  (void)end;
#endif
  while (kXmlBytes.NameAscii[static_cast<uint8_t>(*p)]) ++p;
  return p;
}

// Short names compared without a call out of line.
inline bool XmlEq(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The same for names of the input, which are mostly of different lengths or differ in their
// first or last eight bytes: those are compared as words, a longer middle byte by byte.
inline bool XmlSameBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  const auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n >= 8) {
    if (word(a.data()) != word(b.data()) || word(a.data() + n - 8) != word(b.data() + n - 8))
      return false;
    return n <= 16 || std::memcmp(a.data() + 8, b.data() + 8, n - 16) == 0;
  }
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool XmlIsSpace(uint8_t c) {
  return kXmlBytes.Space[c];
}

bool XmlIsBlank(std::string_view text) {
  for (const char c : text)
    if (!XmlIsSpace(static_cast<uint8_t>(c))) return false;
  return true;
}

bool XmlAllowedChar(uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `p` (a lead byte of 0x80 or more) when it encodes a
// character XML allows; 0 otherwise. The NUL after the document ends any sequence cut there.
size_t XmlUtf8Length(const uint8_t* p) {
  const uint8_t lead = p[0];
  size_t length;
  uint32_t code;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead < 0xF0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead < 0xF5) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000)) return 0;
  return XmlAllowedChar(code) ? length : 0;
}

// The line ends in the bytes; most parts have few, so they are looked for, not counted
// byte by byte.
int64_t XmlCountLines(const uint8_t* from, const uint8_t* to) {
  int64_t lines = 0;
  while (from < to) {
    const void* found = std::memchr(from, '\n', static_cast<size_t>(to - from));
    if (!found) break;
    ++lines;
    from = static_cast<const uint8_t*>(found) + 1;
  }
  return lines;
}

std::string_view XmlView(const uint8_t* from, const uint8_t* to) {
  return std::string_view(reinterpret_cast<const char*>(from), static_cast<size_t>(to - from));
}

// Byte by byte, so that the NUL after the document stops the comparison there.
bool XmlStartsWith(const uint8_t* p, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (p[i] != static_cast<uint8_t>(text[i])) return false;
  return true;
}

// Whether a UTF-8 name is the UTF-16 one: ASCII compared unit by unit (equal ASCII
// prefixes sit at the same places in both forms), the rest through a conversion.
bool XmlSameName(std::string_view utf8, StringView utf16) {
  if (utf8.size() < utf16.size()) return false;  // UTF-8 is never the shorter form
  for (size_t i = 0; i < utf16.size(); ++i) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if (byte >= 0x80 || utf16[i] >= 0x80) return core::U16(utf8) == utf16;
    if (byte != utf16[i]) return false;
  }
  // An ASCII name matched: its UTF-8 form is as long.
  return utf8.size() == utf16.size();
}

bool XmlAsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

// UTF-16 (either order) to UTF-8; false on a lone surrogate.
bool XmlUtf16ToUtf8(const uint8_t* data, size_t size, bool bigEndian, std::vector<uint8_t>& out) {
  out.clear();
  out.reserve(size + size / 2);
  std::string chunk;
  auto unit = [&](size_t i) -> uint32_t {
    return bigEndian ? (static_cast<uint32_t>(data[i]) << 8 | data[i + 1])
                     : (static_cast<uint32_t>(data[i + 1]) << 8 | data[i]);
  };
  for (size_t i = 0; i + 1 < size; i += 2) {
    uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 3 >= size) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    chunk.clear();
    AppendUtf8(chunk, code);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return size % 2 == 0;
}

// The bytes in the named encoding to UTF-8 through iconv; false when it is unknown or the
// bytes do not fit it.
bool XmlConvertToUtf8(const std::string& encoding, const uint8_t* data, size_t size,
                      std::vector<uint8_t>& out, bool& unknown) {
  unknown = false;
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    unknown = true;
    return false;
  }
  out.assign(size * 4 + 16, 0);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(data));
  size_t inLeft = size;
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - outLeft);
  return true;
}

// The value of a pseudo-attribute of the XML declaration at the start of `text` (which must
// start "<?xml"), or empty.
std::string XmlDeclarationValue(std::string_view text, std::string_view name) {
  const size_t close = text.find("?>");
  const std::string_view declaration = text.substr(0, close);
  for (size_t at = declaration.find(name); at != std::string_view::npos;
       at = declaration.find(name, at + 1)) {
    if (at == 0 || !XmlIsSpace(static_cast<uint8_t>(declaration[at - 1]))) continue;
    size_t i = at + name.size();
    while (i < declaration.size() && XmlIsSpace(static_cast<uint8_t>(declaration[i]))) ++i;
    if (i >= declaration.size() || declaration[i] != '=') continue;
    ++i;
    while (i < declaration.size() && XmlIsSpace(static_cast<uint8_t>(declaration[i]))) ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) continue;
    const size_t end = declaration.find(declaration[i], i + 1);
    if (end == std::string_view::npos) return {};
    return std::string(declaration.substr(i + 1, end - i - 1));
  }
  return {};
}

// Whether the document's first bytes tell another encoding than UTF-8 (a byte-order mark or
// the first bytes of UTF-16, or the declaration's encoding), which Prepare converts whole.
bool XmlNeedsConversion(const uint8_t* data, size_t size) {
  if (size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE)))
    return true;
  if (size >= 4 && ((data[0] == '<' && data[1] == 0 && data[2] == '?' && data[3] == 0) ||
                    (data[0] == 0 && data[1] == '<' && data[2] == 0 && data[3] == '?')))
    return true;
  if (size >= 3 && XmlStartsWith(data, "\xEF\xBB\xBF")) return false;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!text.starts_with("<?xml") || text.size() <= 5 || !XmlIsSpace(text[5])) return false;
  const std::string encoding = XmlDeclarationValue(text.substr(0, 512), "encoding");
  return !encoding.empty() && !XmlAsciiEqualNoCase(encoding, "UTF-8") &&
         !XmlAsciiEqualNoCase(encoding, "UTF8") && !XmlAsciiEqualNoCase(encoding, "US-ASCII") &&
         !XmlAsciiEqualNoCase(encoding, "ASCII") && !XmlAsciiEqualNoCase(encoding, "UTF-16");
}

}  // namespace

// The copy has room for the NUL that Prepare adds, so the part is copied once, not twice.
XmlReader::XmlReader(std::span<const uint8_t> bytes, String sourceName)
    : XmlReader(
          [bytes] {
            std::vector<uint8_t> copy;
            copy.reserve(bytes.size() + 1);
            copy.assign(bytes.begin(), bytes.end());
            return copy;
          }(),
          std::move(sourceName)) {}

XmlReader::XmlReader(std::vector<uint8_t> bytes, String sourceName)
    : bytes_(std::move(bytes)), sourceName_(std::move(sourceName)) {
  Prepare();
}

XmlReader::XmlReader(Source source, String sourceName, size_t step)
    : sourceName_(std::move(sourceName)),
      source_(std::move(source)),
      step_(std::max<size_t>(step, 1)),
      sourceDone_(false) {
  // The first bytes tell the encoding (a declaration within its first 512 bytes); a
  // document to convert is read whole.
  size_t filled = 0;
  const auto fill = [&](size_t want) {
    bytes_.resize(want);
    while (filled < want && !sourceDone_) {
      const size_t n = std::min(source_(bytes_.data() + filled, want - filled), want - filled);
      sourceDone_ = n == 0;
      filled += n;
    }
    bytes_.resize(filled);
  };
  fill(std::max<size_t>(step_, 5));
  const std::string_view start(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  if (filled < 512 && (start.starts_with("<?xml") || start.starts_with("\xEF\xBB\xBF"))) fill(512);
  if (!sourceDone_ && XmlNeedsConversion(bytes_.data(), bytes_.size())) {
    uint8_t buffer[64 * 1024];
    while (const size_t n = std::min(source_(buffer, sizeof buffer), sizeof buffer))
      bytes_.insert(bytes_.end(), buffer, buffer + n);
    sourceDone_ = true;
  }
  if (sourceDone_) source_ = nullptr;
  Prepare();
}

std::unique_ptr<XmlReader> XmlReader::Open(core::Stream& stream, String sourceName) {
  return std::make_unique<XmlReader>(stream.ReadToEnd(), std::move(sourceName));
}

XmlReader::~XmlReader() = default;

// Brings the bytes to UTF-8 with a NUL after them: a byte-order mark or the first bytes
// tell UTF-16, the declaration names any other encoding.
void XmlReader::Prepare() {
  auto start = [this] {
    bytes_.push_back(0);
    begin_ = cur_ = bytes_.data();
    end_ = bytes_.data() + bytes_.size() - 1;
    bom_ = end_ - begin_ >= 3 && XmlStartsWith(begin_, "\xEF\xBB\xBF") ? 3 : 0;
    cur_ += bom_;
  };
  auto refuse = [&](std::string_view message) {
    bytes_.clear();
    start();
    Fail(message, begin_);
  };
  if (bytes_.size() > static_cast<size_t>(INT_MAX)) {
    bytes_.clear();
    start();
    state_ = XmlReadState::Error;
    error_ = u"XML part \"" + sourceName_ + u"\" is too large";
    return;
  }
  const size_t size = bytes_.size();
  const uint8_t* data = bytes_.data();
  bool utf16 = false, bigEndian = false;
  size_t skip = 0;
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    utf16 = bigEndian = true;
    skip = 2;
  } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    utf16 = true;
    skip = 2;
  } else if (size >= 4 && data[0] == '<' && data[1] == 0 && data[2] == '?' && data[3] == 0) {
    utf16 = true;
  } else if (size >= 4 && data[0] == 0 && data[1] == '<' && data[2] == 0 && data[3] == '?') {
    utf16 = bigEndian = true;
  }
  if (utf16) {
    std::vector<uint8_t> converted;
    if (!XmlUtf16ToUtf8(data + skip, size - skip, bigEndian, converted))
      return refuse("Input is not proper UTF-16");
    bytes_ = std::move(converted);
    start();
    return;
  }
  const size_t bom = size >= 3 && XmlStartsWith(data, "\xEF\xBB\xBF") ? 3 : 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + bom, size - bom);
  if (text.starts_with("<?xml") && text.size() > 5 && XmlIsSpace(text[5])) {
    const std::string encoding = XmlDeclarationValue(text.substr(0, 512), "encoding");
    if (!encoding.empty() && !XmlAsciiEqualNoCase(encoding, "UTF-8") &&
        !XmlAsciiEqualNoCase(encoding, "UTF8") && !XmlAsciiEqualNoCase(encoding, "US-ASCII") &&
        !XmlAsciiEqualNoCase(encoding, "ASCII") && !XmlAsciiEqualNoCase(encoding, "UTF-16") &&
        bom == 0) {
      std::vector<uint8_t> converted;
      bool unknown = false;
      if (!XmlConvertToUtf8(encoding, data, size, converted, unknown))
        return refuse(unknown ? "Unsupported encoding " + encoding
                              : "Input is not proper " + encoding);
      bytes_ = std::move(converted);
    }
  }
  start();
}

bool XmlReader::Fail(std::string_view message, const uint8_t* at) {
  state_ = XmlReadState::Error;
  nodeType_ = XmlNodeType::None;
  // In a stream a fault near where the bytes at hand end may be the cut: the node is parsed
  // again with more of them, and only a fault that stands then is told. One further back
  // stands as it is, without reading on.
  if (Streaming() && (needMore_ || end_ - std::min(at, end_) <= kXmlCutReach)) {
    needMore_ = true;
    return false;
  }
  if (!error_.empty()) return false;
  at = std::clamp(at, begin_, end_);
  const int64_t line = 1 + linesBefore_ + XmlCountLines(begin_, at);
  error_ = u"XML part \"" + sourceName_ + u"\": " + core::U16(message) + u" (line " +
           core::IntToStr(line) + u")";
  return false;
}

inline void XmlReader::PopElement() {
  const uint32_t bindings = open_.back().Bindings;
  if (bindings_.size() != bindings) {
    bindings_.resize(bindings);
    ++bindingsVersion_;
  }
  open_.pop_back();
  if (open_.empty()) rootDone_ = true;
}

bool XmlReader::Read() {
  if (state_ == XmlReadState::Error || state_ == XmlReadState::EndOfFile) return false;
  state_ = XmlReadState::Interactive;
  return Advance();
}

bool XmlReader::Advance() {
  if (popPending_) {
    popPending_ = false;
    PopElement();
  }
  empty_ = false;
  if (!source_) return AdvanceInWindow();
  for (;;) {
    if (!Streaming()) return AdvanceInWindow();
    // A node that reaches the end of the bytes at hand, or a fault near it, is parsed again
    // from its start once more bytes are read: the fault may be the cut.
    const bool hadDoctype = hasDoctype_;
    const size_t entities = entities_.size();
    needMore_ = false;
    if (AdvanceInWindow() && !needMore_) return true;
    if (!needMore_) return false;
    state_ = XmlReadState::Interactive;
    error_.clear();
    hasDoctype_ = hadDoctype;
    entities_.resize(entities);
    Refill();
  }
}

bool XmlReader::AdvanceInWindow() {
  for (;;) {
    if (cur_ >= end_) {
      if (Streaming()) {
        needMore_ = true;
        return false;
      }
      return AtEnd();
    }
    if (*cur_ == '<') {
      switch (cur_[1]) {
        case '/':
          return ParseEndTag();
        case '?':
          if (!SkipProcessingInstruction()) return false;
          continue;
        case '!':
          if (XmlStartsWith(cur_, "<!--")) {
            if (!SkipComment()) return false;
            continue;
          }
          if (XmlStartsWith(cur_, "<![CDATA[")) return ParseCData();
          if (XmlStartsWith(cur_, "<!DOCTYPE")) return ParseDoctype();
          return Fail("StartTag: invalid element name");
        default:
          return ParseStartTag();
      }
    }
    if (open_.empty()) {
      // Outside the root only white space may stand between markup.
      while (cur_ < end_ && XmlIsSpace(*cur_)) ++cur_;
      if (cur_ < end_ && *cur_ != '<')
        return Fail(rootSeen_ ? "Extra content at the end of the document"
                              : "Start tag expected, '<' not found");
      continue;
    }
    const int text = ParseText();
    if (text > 0) return true;
    if (text < 0) return false;
  }
}

bool XmlReader::AtEnd() {
  if (!open_.empty())
    return Fail("Premature end of data in tag " + std::string(open_.back().Qualified), end_);
  if (!rootSeen_)
    return Fail(discarded_ == 0 && begin_ == end_ ? "Document is empty"
                                                  : "Start tag expected, '<' not found",
                end_);
  state_ = XmlReadState::EndOfFile;
  nodeType_ = XmlNodeType::None;
  return false;
}

std::string_view XmlReader::ScanName(const uint8_t*& p, uint32_t& colon) {
  const uint8_t* start = p;
  colon = kNoColon;
  if (!kXmlBytes.NameStart[*p]) {
    Fail("invalid name", p);
    return {};
  }
  for (;;) {
    // Names are short (a letter or two in a worksheet): byte by byte is quicker for them.
    while (kXmlBytes.NameAscii[*p]) ++p;
    if (*p == ':') {
      if (colon == kNoColon) colon = static_cast<uint32_t>(p - start);
      ++p;
      continue;
    }
    if (*p < 0x80) break;
    const size_t length = XmlUtf8Length(p);
    if (!length) {
      Fail("Input is not proper UTF-8", p);
      return {};
    }
    p += length;
  }
  if (static_cast<size_t>(p - start) > kXmlMaxNameLength) {
    Fail("Name too long", start);
    return {};
  }
  return XmlView(start, p);
}

inline std::string_view XmlReader::ScanNameQuickly(const uint8_t*& p, uint32_t& colon) {
  const uint8_t* start = p;
  // A letter or '_' first, then what NameAscii holds; a ':' or a byte of 0x80 and more where
  // it stops, or a name too long, goes the whole way from the start.
  if (kXmlBytes.NameStart[*p] && kXmlBytes.NameAscii[*p]) {
    const uint8_t* q = p + 1;
    while (kXmlBytes.NameAscii[*q]) ++q;
    if (*q != ':' && *q < 0x80 && static_cast<size_t>(q - start) <= kXmlMaxNameLength) {
      colon = kNoColon;
      p = q;
      return XmlView(start, q);
    }
  }
  return ScanName(p, colon);
}

bool XmlReader::EntityAllowed(std::string_view name) const {
  if (!hasDoctype_) return false;
  return externalSubset_ || std::binary_search(entities_.begin(), entities_.end(), name);
}

bool XmlReader::DecodeReference(const uint8_t*& p, std::string& out, std::string_view& entity) {
  entity = {};
  const uint8_t* at = p;
  ++p;
  if (*p == '#') {
    ++p;
    uint32_t code = 0;
    const bool hex = *p == 'x';
    if (hex) ++p;
    const uint8_t* digits = p;
    for (;; ++p) {
      uint32_t digit;
      if (*p >= '0' && *p <= '9')
        digit = *p - '0';
      else if (hex && *p >= 'a' && *p <= 'f')
        digit = *p - 'a' + 10;
      else if (hex && *p >= 'A' && *p <= 'F')
        digit = *p - 'A' + 10;
      else
        break;
      code = code * (hex ? 16 : 10) + digit;
      if (code > 0x10FFFF) code = 0x110000;  // stays out of range without overflowing
    }
    if (p == digits || *p != ';') {
      // The digits may go on past the bytes at hand.
      if (*p == 0 && p >= end_) needMore_ = Streaming();
      return Fail("CharRef: invalid decimal value", at);
    }
    ++p;
    if (!XmlAllowedChar(code)) return Fail("CharRef: invalid xmlChar value", at);
    AppendUtf8(out, code);
    return true;
  }
  if (!kXmlBytes.NameStart[*p]) return Fail("EntityRef: no name", at);
  const std::string_view name = ScanName(p);
  if (name.empty()) return false;
  if (*p != ';') return Fail("EntityRef: expecting ';'", at);
  ++p;
  char predefined = 0;
  if (name == "lt")
    predefined = '<';
  else if (name == "gt")
    predefined = '>';
  else if (name == "amp")
    predefined = '&';
  else if (name == "apos")
    predefined = '\'';
  else if (name == "quot")
    predefined = '"';
  if (predefined) {
    out.push_back(predefined);
    return true;
  }
  if (!EntityAllowed(name)) return Fail("Entity '" + std::string(name) + "' not defined", at);
  entity = name;
  return true;
}

std::string_view XmlReader::FindNamespace(std::string_view prefix, bool& found) const {
  for (NamespaceCacheEntry& entry : namespaceCache_) {
    if (entry.Version == bindingsVersion_ && XmlEq(entry.Prefix, prefix)) {
      found = entry.Found;
      return entry.Uri;
    }
  }
  const std::string_view uri = SearchNamespace(prefix, found);
  NamespaceCacheEntry& entry = namespaceCache_[namespaceCacheNext_];
  namespaceCacheNext_ = (namespaceCacheNext_ + 1) % kNamespaceCacheSize;
  entry = {prefix, uri, bindingsVersion_, found};
  return uri;
}

std::string_view XmlReader::SearchNamespace(std::string_view prefix, bool& found) const {
  std::string_view uri;
  found = false;
  for (size_t i = bindings_.size(); i-- > 0;) {
    if (XmlEq(bindings_[i].Prefix, prefix)) {
      uri = bindings_[i].Uri;
      found = true;
      break;
    }
  }
  if (!found && prefix == "xml") {
    uri = kXmlNamespace;
    found = true;
  }
  if (!found && prefix.empty()) found = true;  // no default namespace
  return uri;
}

bool XmlReader::ParseStartTag() {
  if (rootDone_) return Fail("Extra content at the end of the document");
  if (open_.size() > maxDepth_)
    return Fail("Excessive depth in document: " + std::to_string(maxDepth_));
  const uint8_t* p = cur_ + 1;
  uint32_t elementColon;
  const std::string_view qualified = ScanNameQuickly(p, elementColon);
  if (qualified.empty()) return false;
  attributes_.clear();
  attributePool_.clear();
  const auto bindingsBefore = static_cast<uint32_t>(bindings_.size());
  bool preserve = !open_.empty() && open_.back().Preserve;
  bool empty = false;
  // Whether an attribute has a prefix or declares the default namespace, and whether a value
  // was decoded: most elements have neither, and skip the passes these need.
  bool prefixedOrXmlns = false, pooled = false;
  for (;;) {
    const uint8_t* beforeSpace = p;
    while (XmlIsSpace(*p)) ++p;
    if (*p == '>') {
      ++p;
      break;
    }
    if (*p == '/') {
      if (p[1] != '>') return Fail("Couldn't find end of Start Tag", p);
      p += 2;
      empty = true;
      break;
    }
    if (p >= end_) return Fail("Couldn't find end of Start Tag " + std::string(qualified), p);
    if (p == beforeSpace) return Fail("attributes construct error", p);
    uint32_t colon;
    const std::string_view name = ScanNameQuickly(p, colon);
    if (name.empty()) return false;
    while (XmlIsSpace(*p)) ++p;
    if (*p != '=') return Fail("Attribute without a value: " + std::string(name), p);
    ++p;
    while (XmlIsSpace(*p)) ++p;
    const uint8_t quote = *p;
    if (quote != '"' && quote != '\'') return Fail("AttValue: \" or ' expected", p);
    ++p;
    const uint8_t* valueStart = p;
    const uint8_t* segment = p;
    uint32_t poolOffset = kInInput;
    for (;;) {
      p = XmlSkipPlain<XmlScan::Value>(p, end_);
      while (!kXmlBytes.ValueStop[*p]) ++p;
      const uint8_t c = *p;
      if (c == quote) break;
      if (c == '"' || c == '\'') {
        ++p;
        continue;
      }
      if (c >= 0x80) {
        const size_t length = XmlUtf8Length(p);
        if (!length) return Fail("Input is not proper UTF-8", p);
        p += length;
        continue;
      }
      if (c == '<') return Fail("Unescaped '<' not allowed in attributes values", p);
      if (c == 0 && p >= end_) return Fail("AttValue: ' expected", p);
      if (c != '&' && c != '\t' && c != '\n' && c != '\r')
        return Fail("invalid character in attribute value", p);
      // A value that needs decoding is built in the pool.
      if (poolOffset == kInInput) poolOffset = static_cast<uint32_t>(attributePool_.size());
      attributePool_.append(reinterpret_cast<const char*>(segment),
                            static_cast<size_t>(p - segment));
      if (c == '&') {
        const uint8_t* reference = p;
        std::string_view entity;
        if (!DecodeReference(p, attributePool_, entity)) return false;
        // An entity of the DTD stays as written.
        if (!entity.empty())
          attributePool_.append(reinterpret_cast<const char*>(reference),
                                static_cast<size_t>(p - reference));
      } else {
        // Literal white space is normalized to one space each (CR LF counts once).
        attributePool_.push_back(' ');
        p += c == '\r' && p[1] == '\n' ? 2 : 1;
      }
      segment = p;
    }
    std::string_view value;
    uint32_t poolSize = 0;
    if (poolOffset == kInInput) {
      value = XmlView(valueStart, p);
    } else {
      attributePool_.append(reinterpret_cast<const char*>(segment),
                            static_cast<size_t>(p - segment));
      poolSize = static_cast<uint32_t>(attributePool_.size() - poolOffset);
    }
    if (std::max<size_t>(value.size(), poolSize) > kXmlMaxTextLength)
      return Fail("AttValue length too long", valueStart);
    ++p;  // the closing quote
    // Made in place: a copy of a record just written stalls on its own stores.
    attributes_.emplace_back(name, value, poolOffset, poolSize, colon);
    prefixedOrXmlns |= colon != kNoColon || XmlEq(name, "xmlns");
    pooled |= poolOffset != kInInput;
  }
  // Decoded values are views into the pool, which no longer grows for this element.
  if (pooled)
    for (Attribute& attribute : attributes_)
      if (attribute.PoolOffset != kInInput)
        attribute.Value =
            std::string_view(attributePool_).substr(attribute.PoolOffset, attribute.PoolSize);
  // Duplicates, namespace declarations and xml:space.
  if (attributes_.size() <= kXmlLinearDuplicateCheck) {
    // A name is compared with those before it only when one of them has its length, first
    // and last byte in common (a bit of 64 each): most elements have none such.
    uint64_t kinds = 0;
    for (size_t i = 0; i < attributes_.size(); ++i) {
      const std::string_view name = attributes_[i].Qualified;
      const uint64_t kind = uint64_t{1} << ((name.size() * 7 + static_cast<uint8_t>(name[0]) +
                                             static_cast<uint8_t>(name.back()) * 3) &
                                            63);
      if (kinds & kind)
        for (size_t j = 0; j < i; ++j)
          if (XmlSameBytes(name, attributes_[j].Qualified))
            return Fail("Attribute " + std::string(name) + " redefined", p);
      kinds |= kind;
    }
  } else {
    std::unordered_set<std::string_view> seen;
    seen.reserve(attributes_.size());
    for (const Attribute& attribute : attributes_)
      if (!seen.insert(attribute.Qualified).second)
        return Fail("Attribute " + std::string(attribute.Qualified) + " redefined", p);
  }
  for (Attribute& attribute : prefixedOrXmlns ? std::span(attributes_) : std::span<Attribute>()) {
    const std::string_view name = attribute.Qualified;
    const bool declaresDefault = attribute.Colon == kNoColon && XmlEq(name, "xmlns");
    if (declaresDefault || (attribute.Colon == 5 && std::memcmp(name.data(), "xmlns", 5) == 0)) {
      Binding binding;
      if (!declaresDefault) binding.Prefix = std::string_view(name.data() + 6, name.size() - 6);
      if (attribute.PoolOffset == kInInput) {
        binding.Uri = attribute.Value;
      } else {
        binding.Owned = std::make_unique<std::string>(attribute.Value);
        binding.Uri = *binding.Owned;
      }
      bindings_.push_back(std::move(binding));
    } else if (attribute.Colon == 3 && XmlEq(name, "xml:space")) {
      if (XmlEq(attribute.Value, "preserve"))
        preserve = true;
      else if (XmlEq(attribute.Value, "default"))
        preserve = false;
    }
  }
  if (bindings_.size() != bindingsBefore) ++bindingsVersion_;
  // Names resolved against the bindings in scope, the element's own included. A prefix bound
  // nowhere leaves the qualified name as the local one, in no namespace.
  for (Attribute& attribute : prefixedOrXmlns ? std::span(attributes_) : std::span<Attribute>()) {
    const std::string_view name = attribute.Qualified;
    if (attribute.Colon == kNoColon) {
      if (XmlEq(name, "xmlns")) attribute.Uri = kXmlnsNamespace;
      continue;
    }
    const std::string_view prefix(name.data(), attribute.Colon);
    attribute.Local =
        std::string_view(name.data() + attribute.Colon + 1, name.size() - attribute.Colon - 1);
    if (XmlEq(prefix, "xmlns")) {
      attribute.Uri = kXmlnsNamespace;
      continue;
    }
    bool found = false;
    attribute.Uri = FindNamespace(prefix, found);
    if (!found) attribute.Local = name;
  }
  if (elementColon == kNoColon) {
    prefix_ = {};
    local_ = qualified;
  } else {
    prefix_ = std::string_view(qualified.data(), elementColon);
    local_ =
        std::string_view(qualified.data() + elementColon + 1, qualified.size() - elementColon - 1);
  }
  // The default namespace, which most elements of a part are in, is kept apart from the
  // cache of prefixes.
  bool found = true;
  if (prefix_.empty()) {
    if (defaultVersion_ != bindingsVersion_) {
      defaultUri_ = SearchNamespace({}, found);
      defaultVersion_ = bindingsVersion_;
    }
    uri_ = defaultUri_;
  } else {
    uri_ = FindNamespace(prefix_, found);
  }
  if (!found) {
    local_ = qualified;
    prefix_ = {};
  }
  qualified_ = qualified;
  value_ = {};
  nodeType_ = XmlNodeType::Element;
  depth_ = static_cast<int32_t>(open_.size());
  empty_ = empty;
  open_.push_back({qualified_, local_, prefix_, uri_, bindingsBefore, preserve});
  rootSeen_ = true;
  popPending_ = empty;
  cur_ = p;
  return true;
}

bool XmlReader::ParseEndTag() {
  const uint8_t* p = cur_ + 2;
  // The open element's name, checked when its start tag was read, followed by a byte no
  // name holds, is the name a scan would find.
  std::string_view name;
  if (!open_.empty()) {
    const std::string_view open = open_.back().Qualified;
    const uint8_t after = p[std::min<size_t>(open.size(), static_cast<size_t>(end_ - p))];
    if (static_cast<size_t>(end_ - p) > open.size() && (after == '>' || XmlIsSpace(after)) &&
        XmlSameBytes(XmlView(p, p + open.size()), open)) {
      name = XmlView(p, p + open.size());
      p += open.size();
    }
  }
  // The open element's name matched needs no second comparison.
  const bool matched = !name.empty();
  if (!matched) name = ScanName(p);
  if (name.empty()) return false;
  while (XmlIsSpace(*p)) ++p;
  if (*p != '>') return Fail("expected '>'", p);
  if (open_.empty()) return Fail("Extra content at the end of the document");
  const OpenElement& element = open_.back();
  if (!matched && element.Qualified != name)
    return Fail("Opening and ending tag mismatch: " + std::string(element.Qualified) + " and " +
                std::string(name));
  qualified_ = element.Qualified;
  local_ = element.Local;
  prefix_ = element.Prefix;
  uri_ = element.Uri;
  value_ = {};
  attributes_.clear();
  nodeType_ = XmlNodeType::EndElement;
  depth_ = static_cast<int32_t>(open_.size()) - 1;
  popPending_ = true;
  cur_ = p + 1;
  return true;
}

int XmlReader::ParseText() {
  const uint8_t* start = cur_;
  const uint8_t* p = cur_;
  const uint8_t* segment = p;
  bool decoded = false;
  std::string_view entity;
  for (;;) {
    p = XmlSkipPlain<XmlScan::Text>(p, end_);
    while (!kXmlBytes.TextStop[*p]) ++p;
    const uint8_t c = *p;
    if (c == '<') break;
    if (c >= 0x80) {
      const size_t length = XmlUtf8Length(p);
      if (!length) {
        Fail("Input is not proper UTF-8", p);
        return -1;
      }
      p += length;
      continue;
    }
    if (c == ']') {
      if (p[1] == ']' && p[2] == '>') {
        Fail("Sequence ']]>' not allowed in content", p);
        return -1;
      }
      ++p;
      continue;
    }
    if (c == 0 && p >= end_) {
      // The text may go on in the bytes not read yet.
      if (Streaming()) {
        needMore_ = true;
        return -1;
      }
      break;  // cut: the end reports it
    }
    if (c != '&' && c != '\r') {
      Fail("PCDATA invalid Char value " + std::to_string(c), p);
      return -1;
    }
    if (!decoded) {
      text_.clear();
      decoded = true;
    }
    text_.append(reinterpret_cast<const char*>(segment), static_cast<size_t>(p - segment));
    if (c == '\r') {
      text_.push_back('\n');
      p += p[1] == '\n' ? 2 : 1;
      segment = p;
      continue;
    }
    const uint8_t* reference = p;
    if (!DecodeReference(p, text_, entity)) return -1;
    if (!entity.empty()) {
      // A reference to an entity of the DTD: the text before it is a node, then the
      // reference is one.
      if (!text_.empty()) {
        p = reference;
        entity = {};
      }
      segment = p;
      break;
    }
    segment = p;
  }
  if (!entity.empty()) {
    qualified_ = local_ = entity;
    prefix_ = uri_ = value_ = {};
    nodeType_ = XmlNodeType::Other;
    depth_ = static_cast<int32_t>(open_.size());
    cur_ = p;
    return 1;
  }
  if (decoded) {
    text_.append(reinterpret_cast<const char*>(segment), static_cast<size_t>(p - segment));
    value_ = text_;
  } else {
    value_ = XmlView(start, p);
  }
  rawValue_ = XmlView(start, p);
  cur_ = p;
  if (value_.size() > kXmlMaxTextLength) {
    Fail("huge text node", start);
    return -1;
  }
  if (value_.empty()) return 0;
  if (XmlIsBlank(value_)) {
    if (!open_.back().Preserve && !keepBlankText_) return 0;
    nodeType_ = XmlNodeType::SignificantWhitespace;
  } else {
    nodeType_ = XmlNodeType::Text;
  }
  qualified_ = local_ = prefix_ = uri_ = {};
  depth_ = static_cast<int32_t>(open_.size());
  return 1;
}

bool XmlReader::ParseCData() {
  if (open_.empty()) return Fail("CData section outside the root element");
  const uint8_t* start = cur_ + 9;
  const uint8_t* p = start;
  const uint8_t* segment = p;
  bool decoded = false;
  for (;;) {
    const uint8_t c = *p;
    if (c == ']' && p[1] == ']' && p[2] == '>') break;
    if (c >= 0x80) {
      const size_t length = XmlUtf8Length(p);
      if (!length) return Fail("Input is not proper UTF-8", p);
      p += length;
      continue;
    }
    if (c == 0 && p >= end_) {
      needMore_ = Streaming();  // the section may go on past the bytes at hand
      return Fail("CData section not finished", start);
    }
    if (c == '\r') {
      if (!decoded) text_.clear();
      decoded = true;
      text_.append(reinterpret_cast<const char*>(segment), static_cast<size_t>(p - segment));
      text_.push_back('\n');
      p += p[1] == '\n' ? 2 : 1;
      segment = p;
      continue;
    }
    if (c < 0x20 && c != '\t' && c != '\n') return Fail("PCDATA invalid Char value", p);
    ++p;
  }
  if (decoded) {
    text_.append(reinterpret_cast<const char*>(segment), static_cast<size_t>(p - segment));
    value_ = text_;
  } else {
    value_ = XmlView(start, p);
  }
  if (value_.size() > kXmlMaxTextLength) return Fail("huge text node", start);
  qualified_ = local_ = prefix_ = uri_ = {};
  nodeType_ = XmlNodeType::CData;
  depth_ = static_cast<int32_t>(open_.size());
  cur_ = p + 3;
  return true;
}

// Characters up to `terminator`, checked; `p` ends past it. False (after a fault) when the
// document ends first.
namespace {
bool XmlSkipTo(const uint8_t*& p, const uint8_t* end, std::string_view terminator,
               const char*& fault) {
  for (;;) {
    const uint8_t c = *p;
    if (c == static_cast<uint8_t>(terminator[0]) && XmlStartsWith(p, terminator)) {
      p += terminator.size();
      return true;
    }
    if (c >= 0x80) {
      const size_t length = XmlUtf8Length(p);
      if (!length) {
        fault = "Input is not proper UTF-8";
        return false;
      }
      p += length;
      continue;
    }
    if (c == 0 && p >= end) {
      fault = nullptr;
      return false;
    }
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      fault = "invalid character";
      return false;
    }
    ++p;
  }
}
}  // namespace

bool XmlReader::SkipComment() {
  const uint8_t* p = cur_ + 4;
  for (;;) {
    const char* fault = nullptr;
    if (!XmlSkipTo(p, end_, "--", fault)) return Fail(fault ? fault : "Comment not terminated", p);
    if (*p != '>') return Fail("Double hyphen within comment", p);
    cur_ = p + 1;
    return true;
  }
}

bool XmlReader::SkipProcessingInstruction() {
  const uint8_t* p = cur_ + 2;
  const std::string_view target = ScanName(p);
  if (target.empty()) return false;
  if (XmlAsciiEqualNoCase(target, "xml")) {
    // Only at the document's start (after a byte-order mark).
    if (target != "xml" || BytesConsumed() != bom_ || rootSeen_ || hasDoctype_)
      return Fail("XML declaration allowed only at the start of the document");
    return ParseDeclaration(p);
  }
  if (!XmlIsSpace(*p) && !(p[0] == '?' && p[1] == '>'))
    return Fail("ParsePI: PI " + std::string(target) + " space expected", p);
  const char* fault = nullptr;
  if (!XmlSkipTo(p, end_, "?>", fault)) return Fail(fault ? fault : "PI not terminated", p);
  cur_ = p;
  return true;
}

// version, then encoding and standalone, each once and in that order.
bool XmlReader::ParseDeclaration(const uint8_t* p) {
  static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
  size_t next = 0;
  for (;;) {
    const uint8_t* beforeSpace = p;
    while (XmlIsSpace(*p)) ++p;
    if (p[0] == '?' && p[1] == '>') break;
    if (p == beforeSpace) return Fail("parsing XML declaration: '?>' expected", p);
    const uint8_t* nameStart = p;
    while ((*p >= 'a' && *p <= 'z')) ++p;
    const std::string_view name = XmlView(nameStart, p);
    size_t index = next;
    while (index < std::size(kNames) && kNames[index] != name) ++index;
    if (index == std::size(kNames) || (next == 0 && index != 0))
      return Fail(next == 0 ? "Malformed declaration expecting version"
                            : "parsing XML declaration: '?>' expected",
                  nameStart);
    next = index + 1;
    while (XmlIsSpace(*p)) ++p;
    if (*p != '=') return Fail("Malformed XML declaration", p);
    ++p;
    while (XmlIsSpace(*p)) ++p;
    const uint8_t quote = *p;
    if (quote != '"' && quote != '\'') return Fail("Malformed XML declaration", p);
    ++p;
    while (*p != quote && *p >= 0x20 && *p < 0x80 && *p != '<') ++p;
    if (*p != quote) return Fail("Malformed XML declaration", p);
    ++p;
  }
  if (next == 0) return Fail("Malformed declaration expecting version", p);
  cur_ = p + 2;
  return true;
}

// The document type is a node of its own; its internal subset is passed over, keeping the
// names of the general entities it declares (their references become nodes, never text).
bool XmlReader::ParseDoctype() {
  if (rootSeen_ || hasDoctype_) return Fail("Misplaced DOCTYPE declaration");
  const uint8_t* p = cur_ + 9;
  if (!XmlIsSpace(*p)) return Fail("Space required after 'DOCTYPE'", p);
  while (XmlIsSpace(*p)) ++p;
  const std::string_view name = ScanName(p);
  if (name.empty()) return false;
  hasDoctype_ = true;
  bool inSubset = false;
  for (;;) {
    const uint8_t c = *p;
    if (c == 0 && p >= end_) return Fail("DOCTYPE improperly terminated", p);
    if (c == '"' || c == '\'') {
      const uint8_t* close = static_cast<const uint8_t*>(std::memchr(p + 1, c, end_ - p - 1));
      if (!close) {
        needMore_ = Streaming();  // the literal may go on past the bytes at hand
        return Fail("DOCTYPE improperly terminated", p);
      }
      p = close + 1;
      continue;
    }
    if (!inSubset) {
      if (c == '[') {
        inSubset = true;
      } else if (c == '>') {
        ++p;
        break;
      } else if (XmlStartsWith(p, "SYSTEM") || XmlStartsWith(p, "PUBLIC")) {
        externalSubset_ = true;
        p += 6;
        continue;
      }
      ++p;
      continue;
    }
    if (c == ']') {
      inSubset = false;
      ++p;
      continue;
    }
    if (c == '%') externalSubset_ = true;  // parameter entities may declare anything
    if (XmlStartsWith(p, "<!--")) {
      const char* fault = nullptr;
      p += 4;
      if (!XmlSkipTo(p, end_, "-->", fault))
        return Fail(fault ? fault : "Comment not terminated", p);
      continue;
    }
    if (XmlStartsWith(p, "<?")) {
      const char* fault = nullptr;
      p += 2;
      if (!XmlSkipTo(p, end_, "?>", fault)) return Fail(fault ? fault : "PI not terminated", p);
      continue;
    }
    if (XmlStartsWith(p, "<!ENTITY") && XmlIsSpace(p[8])) {
      p += 8;
      while (XmlIsSpace(*p)) ++p;
      if (*p != '%') {
        const std::string_view entity = ScanName(p);
        if (entity.empty()) return false;
        entities_.push_back(entity);
      }
      continue;
    }
    ++p;
  }
  std::sort(entities_.begin(), entities_.end());
  qualified_ = local_ = name;
  prefix_ = uri_ = value_ = {};
  attributes_.clear();
  nodeType_ = XmlNodeType::Other;
  depth_ = 0;
  cur_ = p;
  return true;
}

bool XmlReader::Skip() {
  if (state_ != XmlReadState::Interactive) return Read();
  if (nodeType_ == XmlNodeType::Element && !empty_) {
    const int32_t depth = depth_;
    while (Advance())
      if (nodeType_ == XmlNodeType::EndElement && depth_ == depth) break;
    if (state_ != XmlReadState::Interactive) return false;
  }
  return Advance();
}

bool XmlReader::ReadToFollowing(StringView localName, StringView namespaceUri) {
  const std::string local = core::U8(localName), ns = core::U8(namespaceUri);
  while (Read())
    if (nodeType_ == XmlNodeType::Element && local_ == local && uri_ == ns) return true;
  return false;
}

std::string_view XmlReader::BytesAhead(size_t levels) const {
  if (state_ != XmlReadState::Interactive) return {};
  // What follows an end tag or an empty element sits where its pop leaves the open ones.
  const size_t open = open_.size() - (popPending_ ? 1 : 0);
  if (open == 0 || open + levels - 1 > maxDepth_) return {};
  return XmlView(cur_, end_);
}

void XmlReader::PassOver(size_t count) {
  cur_ += std::min(count, static_cast<size_t>(end_ - cur_));
}

bool XmlPlainScan::TagWithAttributes(const char*& p, std::string_view& name, bool& empty,
                                     std::vector<Attribute>& attributes) {
  constexpr size_t kLongestName = 64, kLongestValue = 4096;
  const auto at = [](const char* q) { return static_cast<uint8_t>(*q); };
  // Letters and '_' first, then NameAscii: a ':' or a byte past ASCII stops the name where no
  // blank, '=' or tag end may follow.
  const auto& nameStart = kXmlBytes.PlainNameStart;
  const auto& nameByte = kXmlBytes.NameAscii;
  const char* q = p + 1;
  if (!nameStart[at(q)]) return false;
  const char* nameFrom = q;
  while (nameByte[at(q)]) ++q;
  name = XmlView(reinterpret_cast<const uint8_t*>(nameFrom), reinterpret_cast<const uint8_t*>(q));
  if (name.size() > kLongestName) return false;
  const size_t first = attributes.size();
  // A name is compared with the others only when one shares its length and first byte.
  uint64_t kinds = 0;
  for (;;) {
    const char* beforeBlank = q;
    if (*q == ' ') ++q;  // the one blank mostly written
    SkipBlanks(q);
    if (!nameStart[at(q)]) {
      if (*q == '>') {
        empty = false;
        ++q;
        break;
      }
      if (*q != '/' || q[1] != '>') return false;
      empty = true;
      q += 2;
      break;
    }
    if (q == beforeBlank) return false;
    const char* attributeFrom = q;
    while (nameByte[at(q)]) ++q;
    const size_t attributeSize = static_cast<size_t>(q - attributeFrom);
    if (attributeSize > kLongestName ||
        (attributeSize == 5 && std::memcmp(attributeFrom, "xmlns", 5) == 0))
      return false;
    // Blanks around '=' are rare: looked for only where the next byte is not the one due.
    if (*q != '=') {
      SkipBlanks(q);
      if (*q != '=') return false;
    }
    ++q;
    if (*q != '"' && *q != '\'') SkipBlanks(q);
    const char quote = *q;
    if (quote != '"' && quote != '\'') return false;
    // The other quote is plain within the value.
    const auto& valueByte = kXmlBytes.PlainQuoted[quote == '\''];
    const char* valueFrom = ++q;
    while (valueByte[at(q)]) ++q;
    if (*q != quote || static_cast<size_t>(q - valueFrom) > kLongestValue) return false;
    const uint64_t kind = uint64_t{1} << ((attributeSize * 5 + at(attributeFrom)) & 63);
    const std::string_view attribute(attributeFrom, attributeSize);
    if (kinds & kind)
      for (size_t i = first; i < attributes.size(); ++i)
        if (XmlSameBytes(attributes[i].Name, attribute)) return false;
    kinds |= kind;
    attributes.push_back(
        {attribute, std::string_view(valueFrom, static_cast<size_t>(q - valueFrom))});
    ++q;
  }
  p = q;
  return true;
}

bool XmlPlainScan::Text(const char*& p, std::string_view& text, bool& tabOrLineFeed) {
  constexpr size_t kLongestText = 1 << 20;
  const char* q = p;
  uint8_t seen = 0;
  for (uint8_t kind; (kind = kXmlBytes.PlainText[static_cast<uint8_t>(*q)]) != 0; ++q) seen |= kind;
  if (*q != '<' || static_cast<size_t>(q - p) > kLongestText) return false;
  text = std::string_view(p, static_cast<size_t>(q - p));
  tabOrLineFeed = (seen & kPlainSpaced) != 0;
  p = q;
  return true;
}

namespace {

// The quoted value at `p` (its quote) as the plain scans take it; `p` moves past the closing
// quote.
inline bool XmlPlainQuotedValue(const char*& p, const char* end, std::string_view& value) {
  constexpr size_t kLongestValue = 4096;
  const char quote = *p;
  if (quote != '"' && quote != '\'') return false;
  const char* q = p + 1;
  const char* const valueFrom = q;
  for (;;) {
    q = reinterpret_cast<const char*>(XmlSkipPlain<XmlScan::Value>(
        reinterpret_cast<const uint8_t*>(q), reinterpret_cast<const uint8_t*>(end)));
    while (kXmlBytes.PlainValue[static_cast<uint8_t>(*q)]) ++q;
    if (*q == quote) break;
    if (*q != '"' && *q != '\'') return false;
    ++q;  // the other quote
  }
  if (static_cast<size_t>(q - valueFrom) > kLongestValue) return false;
  value = std::string_view(valueFrom, static_cast<size_t>(q - valueFrom));
  p = q + 1;
  return true;
}

}  // namespace

bool XmlPlainScan::PrefixedStartTag(const char*& p, const char* end, std::string_view& name,
                                    bool& empty, std::vector<Attribute>& attributes) {
  constexpr size_t kLongestName = 64;
  const auto at = [](const char* q) { return static_cast<uint8_t>(*q); };
  const auto nameStart = [&](const char* q) {
    return kXmlBytes.NameStart[at(q)] && kXmlBytes.NameAscii[at(q)];
  };
  // ASCII parts, two at most, joined by ':'; null when the name is of no such form. What may
  // follow it is checked as in StartTag.
  const auto scanName = [&](const char* q) -> const char* {
    if (!nameStart(q)) return nullptr;
    q = XmlSkipNameAscii(q + 1, end);
    if (*q != ':') return q;
    if (!nameStart(++q)) return nullptr;
    q = XmlSkipNameAscii(q + 1, end);
    return *q == ':' ? nullptr : q;
  };
  const char* q = scanName(p + 1);
  if (!q || static_cast<size_t>(q - (p + 1)) > kLongestName) return false;
  name = std::string_view(p + 1, static_cast<size_t>(q - (p + 1)));
  const size_t first = attributes.size();
  uint64_t kinds = 0;
  for (;;) {
    const char* beforeBlank = q;
    SkipBlanks(q);
    if (*q == '>') {
      empty = false;
      ++q;
      break;
    }
    if (*q == '/') {
      if (q[1] != '>') return false;
      empty = true;
      q += 2;
      break;
    }
    if (q == beforeBlank) return false;
    const char* attributeFrom = q;
    q = scanName(q);
    if (!q) return false;
    const std::string_view attribute(attributeFrom, static_cast<size_t>(q - attributeFrom));
    // Namespace declarations and the xml attributes (xml:space above all) change what the
    // reader reads: names of those letters, reserved, are left to it.
    if (attribute.size() > kLongestName || (attribute.size() >= 3 && attribute[0] == 'x' &&
                                            attribute[1] == 'm' && attribute[2] == 'l'))
      return false;
    SkipBlanks(q);
    if (*q != '=') return false;
    ++q;
    SkipBlanks(q);
    std::string_view value;
    if (!XmlPlainQuotedValue(q, end, value)) return false;
    // Prefixed names share their first bytes: the last one tells them apart.
    const uint64_t kind = uint64_t{1} << ((attribute.size() * 5 + at(&attribute.back())) & 63);
    if (kinds & kind)
      for (size_t i = first; i < attributes.size(); ++i)
        if (XmlSameBytes(attributes[i].Name, attribute)) return false;
    kinds |= kind;
    attributes.push_back({attribute, value});
  }
  p = q;
  return true;
}

bool XmlPlainScan::LocalAttribute(const char*& p, const char* end, std::string_view& local,
                                  std::string_view& value) {
  const uint8_t c = static_cast<uint8_t>(*p);
  if (!kXmlBytes.NameStart[c] || !kXmlBytes.NameAscii[c]) return false;
  const char* q = XmlSkipNameAscii(p + 1, end);
  if (*q != '=') return false;
  const char* const name = p;
  const char* valueAt = q + 1;
  if (!XmlPlainQuotedValue(valueAt, end, value)) return false;
  local = std::string_view(name, static_cast<size_t>(q - name));
  p = valueAt;
  return true;
}

int64_t XmlReader::BytesConsumed() const {
  return discarded_ + static_cast<int64_t>(cur_ - begin_);
}

void XmlReader::KeepName(std::string_view& name) {
  const auto* data = reinterpret_cast<const uint8_t*>(name.data());
  // Only a name in the bytes at hand is moved: past end_ the buffer holds no live bytes.
  if (name.empty() || data < bytes_.data() || data >= end_) return;
  name = keptNames_.emplace_back(name);
}

bool XmlReader::Refill() {
  if (!Streaming()) return false;
  // Names that outlive the bytes they were read from.
  for (OpenElement& element : open_) {
    const std::string_view qualified = element.Qualified;
    KeepName(element.Qualified);
    // The local name and prefix are parts of the qualified name.
    if (element.Qualified.data() != qualified.data()) {
      const size_t local = static_cast<size_t>(element.Local.data() - qualified.data());
      if (local <= qualified.size())
        element.Local = element.Qualified.substr(local, element.Local.size());
      else
        KeepName(element.Local);
      if (!element.Prefix.empty())
        element.Prefix = element.Qualified.substr(0, element.Prefix.size());
    }
    KeepName(element.Uri);
  }
  for (Binding& binding : bindings_) {
    KeepName(binding.Prefix);
    KeepName(binding.Uri);
  }
  for (std::string_view& entity : entities_) KeepName(entity);
  // The cache holds views into the bytes dropped.
  ++bindingsVersion_;
  const size_t keep = static_cast<size_t>(end_ - cur_);
  linesBefore_ += XmlCountLines(begin_, cur_);
  discarded_ += cur_ - begin_;
  std::memmove(bytes_.data(), cur_, keep);
  // A node longer than the bytes at hand doubles them. The buffer keeps its size, so only
  // new room is cleared.
  const size_t want = keep + std::max(step_, keep);
  if (bytes_.size() < want + 1) bytes_.resize(want + 1);
  size_t filled = keep;
  while (filled < want) {
    const size_t n = std::min(source_(bytes_.data() + filled, want - filled), want - filled);
    if (n == 0) {
      sourceDone_ = true;
      break;
    }
    filled += n;
  }
  bytes_[filled] = 0;
  begin_ = cur_ = bytes_.data();
  end_ = bytes_.data() + filled;
  return true;
}

String XmlReader::LocalName() const {
  return core::U16(LocalNameUtf8());
}

String XmlReader::Name() const {
  return state_ == XmlReadState::Interactive ? core::U16(qualified_) : String();
}

String XmlReader::Prefix() const {
  return state_ == XmlReadState::Interactive ? core::U16(prefix_) : String();
}

String XmlReader::NamespaceUri() const {
  return core::U16(NamespaceUriUtf8());
}

String XmlReader::Value() const {
  return core::U16(ValueUtf8());
}

// Unprefixed attributes are in no namespace (an empty URI).
const XmlReader::Attribute* XmlReader::FindAttribute(std::string_view localName,
                                                     std::string_view namespaceUri) const {
  for (const Attribute& attribute : attributes_)
    if (XmlEq(attribute.Local, localName) && XmlEq(attribute.Uri, namespaceUri)) return &attribute;
  return nullptr;
}

const XmlReader::Attribute* XmlReader::FindAttribute(StringView localName,
                                                     std::string_view namespaceUri) const {
  for (const Attribute& attribute : attributes_)
    if (attribute.Uri == namespaceUri && XmlSameName(attribute.Local, localName)) return &attribute;
  return nullptr;
}

const XmlReader::Attribute* XmlReader::FindAttribute(StringView localName,
                                                     StringView namespaceUri) const {
  for (const Attribute& attribute : attributes_)
    if (XmlSameName(attribute.Local, localName) && XmlSameName(attribute.Uri, namespaceUri))
      return &attribute;
  return nullptr;
}

const XmlReader::Attribute* XmlReader::FindQualified(std::string_view name) const {
  for (const Attribute& attribute : attributes_)
    if (XmlEq(attribute.Qualified, name)) return &attribute;
  return nullptr;
}

const XmlReader::Attribute* XmlReader::FindQualified(StringView name) const {
  for (const Attribute& attribute : attributes_)
    if (XmlSameName(attribute.Qualified, name)) return &attribute;
  return nullptr;
}

String XmlReader::GetAttribute(StringView localName, StringView namespaceUri) const {
  if (!OnElement()) return {};
  const auto* attribute = FindAttribute(localName, namespaceUri);
  return attribute ? core::U16(attribute->Value) : String();
}

String XmlReader::GetAttribute(StringView name) const {
  if (!OnElement()) return {};
  const auto* attribute = FindQualified(name);
  return attribute ? core::U16(attribute->Value) : String();
}

bool XmlReader::HasAttribute(StringView localName, StringView namespaceUri) const {
  if (!OnElement()) return false;
  return FindAttribute(localName, namespaceUri) != nullptr;
}

bool XmlReader::HasAttribute(StringView name) const {
  return OnElement() && FindQualified(name) != nullptr;
}

bool XmlReader::GetAttributeUtf8(std::string_view name, std::string& value) const {
  value.clear();
  if (!OnElement()) return false;
  const auto* attribute = FindQualified(name);
  if (!attribute) return false;
  value.assign(attribute->Value);
  return true;
}

bool XmlReader::GetAttributeUtf8(std::string_view localName, std::string_view namespaceUri,
                                 std::string_view& value) const {
  value = {};
  if (!OnElement()) return false;
  const auto* attribute = FindAttribute(localName, namespaceUri);
  if (!attribute) return false;
  value = attribute->Value;
  return true;
}

bool XmlReader::GetAttributeUtf8(StringView localName, std::string_view namespaceUri,
                                 std::string_view& value) const {
  value = {};
  if (!OnElement()) return false;
  const auto* attribute = FindAttribute(localName, namespaceUri);
  if (!attribute) return false;
  value = attribute->Value;
  return true;
}

void XmlReader::ForEachAttribute(
    const std::function<void(std::string_view, std::string_view, const String&)>& action) const {
  if (!OnElement()) return;
  for (const Attribute& attribute : attributes_)
    action(attribute.Local, attribute.Qualified, core::U16(attribute.Value));
}

String XmlReader::LookupNamespace(StringView prefix) const {
  if (state_ != XmlReadState::Interactive) return {};
  const std::string p = core::U8(prefix);
  if (p == "xmlns") return core::U16(kXmlnsNamespace);
  bool found = false;
  return core::U16(SearchNamespace(p, found));
}

}  // namespace qv::platform::storage
