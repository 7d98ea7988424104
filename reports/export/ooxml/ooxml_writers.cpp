// The Office Open XML text writers, the de-duplicating list and the small routines.
#include "reports/export/ooxml/ooxml_writers.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/text/encoding.h"
#include "reports/model/template/io_transports.h"

namespace qv::report {

namespace {

// Turns UTF-16 report text into the bytes of package parts and keeps the lists that hold each text
// once. Writer collects encoded pieces in memory and passes them on when this many bytes (65536)
// are reached, on Flush or on destruction, so the stream lags behind the calls until then.
// Escaping is a separate step, which callers apply to content before writing it. The two lists
// return stable positions counted from 0, which hold until Clear.
constexpr size_t kFlushAt = 1 << 16;

void WriteAll(core::Stream& stream, std::string_view bytes) {
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string AnsiBytes(StringView text) {
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
  return std::string(bytes.begin(), bytes.end());
}

// The UTF-8 bytes of a code point above U+007F.
void AppendOfficeCodePoint(std::string& out, uint32_t c) {
  // Lead byte by range, then six bits per trailing byte: U+00E9 gives C3 A9, and U+20AC gives E2
  // 82 AC.
  if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
  }
  out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

// What escaping makes of a character: its entity, empty for a control character XML 1.0
// cannot hold, null for the character itself.
const char* OfficeEscape(char16_t c) {
  switch (c) {
    case u'&':
      return "&amp;";
    case u'"':
      return "&quot;";
    case u'<':
      return "&lt;";
    case u'>':
      return "&gt;";
    default:
      return c < 32 && c != u'\t' && c != u'\n' && c != u'\r' ? "" : nullptr;
  }
}

}  // namespace

void AppendUtf8(std::string& out, StringView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins the halves, ten bits from each: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    AppendOfficeCodePoint(out, c);
  }
}

Writer::Writer(core::Stream* stream, bool own) : stream_(stream), own_(own) {
  // The extra 4096 bytes let a piece cross the flush threshold without the buffer having to grow.
  buffer_.reserve(kFlushAt + 4096);
}

Writer::~Writer() {
  // A failing flush while unwinding must not end the program; callers that need to know
  // flush themselves.
  try {
    Flush();
  } catch (const core::Exception&) {
  }
  if (own_) delete stream_;
}

void Writer::Flush() {
  if (stream_) WriteAll(*stream_, buffer_);
  buffer_.clear();
}

void Writer::WriteBytes(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Writer::Write(StringView text, bool utf8) {
  if (text.empty()) return;
  if (utf8)
    AppendUtf8(buffer_, text);
  else
    buffer_ += AnsiBytes(text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Writer::Write(std::initializer_list<StringView> texts, bool utf8) {
  for (StringView text : texts) Write(text, utf8);
}

// Lines are written as they stand, so any escaping is up to the caller.
void Writer::Write(StringView sectionName, const std::vector<String>& lines) {
  Write(String(u"<") + String(sectionName) + u" count=\"" + core::IntToStr(lines.size()) + u"\">",
        false);
  for (const String& line : lines) {
    AppendUtf8(buffer_, line);
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushAt) Flush();
  }
  Write(String(u"</") + String(sectionName) + u">", false);
}

FileWriter::FileWriter(const String& fileName)
    : Writer(new core::FileStream(fileName, core::FileMode::Create), true) {}

int32_t StrList::Add(const String& text) {
  // The new position is the size before the push below, so adding "a", "b", "a" gives 0, 1, 0.
  const auto [it, added] = index_.try_emplace(text, static_cast<int32_t>(items_.size()));
  if (added) items_.push_back(text);
  return it->second;
}

int32_t StrList::IndexOf(const String& text) const {
  const auto it = index_.find(text);
  return it == index_.end() ? -1 : it->second;
}

void StrList::Clear() {
  items_.clear();
  index_.clear();
}

// An item starts where the previous one ends: "ab" and "cde" give ends 2 and 5, so item 1 is bytes
// 2 to 4. The view points into the buffer, and a later Add may move it.
std::string_view Utf8ItemList::operator[](int32_t index) const {
  const size_t i = static_cast<size_t>(index);
  const size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(bytes_).substr(begin, ends_[i] - begin);
}

// Cut to 32 bits because a slot has just its upper half for the hash. Add compares that half with
// the whole value passed in, so hashes must come from here.
uint64_t Utf8ItemList::HashOf(std::string_view item) {
  return static_cast<uint32_t>(std::hash<std::string_view>()(item));
}

int32_t Utf8ItemList::Add(std::string_view item, uint64_t hash) {
  // Keeps the table at most half full, so the probe below always meets an empty slot. Sizes start
  // at 1024 and double, staying powers of two as the mask requires; the 513th item brings 2048.
  if ((ends_.size() + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(1024, slots_.size() * 2));
  const size_t mask = slots_.size() - 1;
  // A slot holds the low half of the item's hash above its index + 1, so most items of
  // other texts are passed without reading their bytes.
  for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
    const uint64_t held = slots_[at];
    if (held == 0) {
      bytes_.append(item);
      ends_.push_back(bytes_.size());
      // The end was pushed first, so the size is already index + 1 and an occupied slot can never
      // be 0.
      slots_[at] = hash << 32 | static_cast<uint64_t>(ends_.size());
      return Count() - 1;
    }
    const auto index = static_cast<int32_t>(held & 0xFFFFFFFFu) - 1;
    if (held >> 32 == hash && (*this)[index] == item) return index;
  }
}

// Moves slots by their stored hash alone; the items are known to be distinct, so no bytes are
// compared.
void Utf8ItemList::Rehash(size_t slots) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(slots, 0);
  const size_t mask = slots - 1;
  for (uint64_t held : old) {
    if (held == 0) continue;
    size_t at = static_cast<size_t>(held >> 32) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = held;
  }
}

void Utf8ItemList::Clear() {
  bytes_.clear();
  ends_.clear();
  // Must go with the items, as old slots would point at positions that no longer exist.
  slots_.clear();
}

namespace {

String LowerAscii(String text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

}  // namespace

String UniqueSheetName(const String& wanted, std::unordered_set<String>& used) {
  String name;
  for (char16_t c : wanted) {
    if (name.size() == 31) break;
    const bool bad = c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' ||
                     c == u'\\' || c < 32;
    name.push_back(bad ? u'_' : c);
  }
  if (name.empty()) name = u"Sheet";
  String candidate = name;
  // Each try starts again from the base name, so suffixes do not pile up. A 31-character name is
  // cut to 27 to make room for " (2)". The set holds lowered names, so a caller that fills it
  // beforehand must lower them too.
  for (int32_t n = 2; used.count(LowerAscii(candidate)); ++n) {
    const String suffix = u" (" + core::IntToStr(n) + u")";
    candidate = name.substr(0, 31 - suffix.size()) + suffix;
  }
  used.insert(LowerAscii(candidate));
  return candidate;
}

// Goes straight to the stream; a Writer open on the same stream must be flushed first to keep the
// order.
void WriteStreamText(core::Stream& stream, StringView text, bool utf8) {
  if (text.empty()) return;
  if (utf8) {
    std::string bytes;
    AppendUtf8(bytes, text);
    WriteAll(stream, bytes);
  } else {
    WriteAll(stream, AnsiBytes(text));
  }
}

String EscapeOfficeText(StringView text) {
  String out;
  out.reserve(text.size());
  AppendEscapedOfficeText(out, text);
  return out;
}

void AppendEscapedOfficeText(String& out, StringView text) {
  for (char16_t c : text) {
    if (const char* escaped = OfficeEscape(c))
      for (; *escaped; ++escaped) out.push_back(static_cast<char16_t>(*escaped));
    else
      out.push_back(c);
  }
}

void AppendEscapedOfficeUtf8(std::string& out, StringView text, bool dropTabs) {
  // A high surrogate waits for the next character kept: characters dropped by escaping
  // are gone before the text is encoded, so the halves around them pair.
  uint32_t high = 0;
  for (const char16_t unit : text) {
    const char* escaped = unit == u'\t' && dropTabs ? "" : OfficeEscape(unit);
    // Skipped without touching the waiting half, so D83D, 0001, DE00 still gives U+1F600.
    if (escaped && !*escaped) continue;
    uint32_t c = unit;
    if (high != 0) {
      const bool low = c >= 0xDC00 && c <= 0xDFFF;
      // When no low half follows, U+FFFD stands for the waiting one and the current character is
      // then handled as usual; it may itself be a high half.
      AppendOfficeCodePoint(out, low ? 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00) : 0xFFFD);
      high = 0;
      if (low) continue;
    }
    if (escaped) {
      out += escaped;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c >= 0xD800 && c <= 0xDBFF) {
      high = c;
    } else {
      AppendOfficeCodePoint(out, c >= 0xDC00 && c <= 0xDFFF ? 0xFFFD : c);  // a lone low half
    }
  }
  if (high != 0) AppendOfficeCodePoint(out, 0xFFFD);
}

// Removes one pair at most: a text ending in two line breaks keeps the first, and a lone line feed
// stays.
String CutTrailingLineBreak(StringView text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n")
    return String(text.substr(0, text.size() - 2));
  return String(text);
}

void CreatePackageFolders(CustomIOTransport& store, const std::vector<String>& folders) {
  for (const String& folder : folders) store.CreateContainer(folder);
}

void ExchangeIntegers(int32_t& a, int32_t& b) {
  std::swap(a, b);
}

// Counts differing bits by weight, not numeric distance: 0x7F and 0x80 give 255, and the largest
// result is 4 * 255 = 1020.
uint32_t ColorDistance(uint32_t a, uint32_t b) {
  const uint32_t x = a ^ b;
  return (x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + (x >> 24);
}

}  // namespace qv::report
