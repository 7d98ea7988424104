// Reading XML item files: tags, elements with the unload marker, and the forgiving reader of
// foreign XML files.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "core/stream.h"
#include "platform/storage/xml_item_codecs.h"
#include "platform/storage/xml_item_reader_writer.h"
#include "platform/text/encoding.h"

namespace qv::platform::storage {

namespace {

constexpr int32_t kReaderBufferSize = 4096;

bool IsBlankByte(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Element names are written in the system ANSI code page (Windows-1252).
String DecodeAnsi(std::string_view bytes) {
  if (IsAscii(bytes)) return String(bytes.begin(), bytes.end());
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  return platform::text::Encoding::GetEncoding(1252).GetString({p, bytes.size()});
}

// The position of the unload marker ld="0" as a whole attribute, compared without
// regard to case, that `skip` does not reject; npos when absent.
template <typename Char, typename Skip>
size_t FindUnloadMarker(std::basic_string_view<Char> text, Skip skip) {
  constexpr Char kValue[] = {'=', '"', '0', '"'};
  const std::basic_string_view<Char> value(kValue, 4);
  for (size_t p = text.find(value); p != text.npos; p = text.find(value, p + 1)) {
    if (p < 2) continue;
    const size_t start = p - 2;
    if (start > 0 && text[start - 1] != ' ') continue;
    const Char l = text[start], d = text[start + 1];
    if ((l == 'l' || l == 'L') && (d == 'd' || d == 'D') && !skip(start)) return start;
  }
  return text.npos;
}

size_t FindUnloadMarker(StringView text) {
  return FindUnloadMarker(text, [](size_t) { return false; });
}

}  // namespace

XMLReader::XMLReader(core::Stream& stream) : stream_(stream), buffer_(kReaderBufferSize) {
  size_ = stream_.Size();
  position_ = stream_.Position();
}

XMLReader::~XMLReader() {
  try {
    stream_.SetPosition(position_);
  } catch (const core::Exception&) {
    // A stream that can no longer seek is left where it is.
  }
}

void XMLReader::SetPosition(int64_t position) {
  position_ = position < 0 ? 0 : position;
  stream_.SetPosition(position_);
  bufPos_ = bufEnd_ = 0;
}

void XMLReader::RefillBuffer() {
  const int64_t n = stream_.Read(buffer_.data(), kReaderBufferSize);
  bufPos_ = 0;
  bufEnd_ = static_cast<int32_t>(n > 0 ? n : 0);
}

bool XMLReader::NextByte(uint8_t& b) {
  if (position_ >= size_) return false;
  if (bufPos_ >= bufEnd_) {
    RefillBuffer();
    if (bufEnd_ == 0) {
      // A stream shorter than its reported size ends the input here.
      size_ = position_;
      return false;
    }
  }
  ++position_;
  b = buffer_[static_cast<size_t>(bufPos_++)];
  return true;
}

std::span<const uint8_t> XMLReader::Buffered() {
  if (position_ >= size_) return {};
  if (bufPos_ >= bufEnd_) {
    RefillBuffer();
    if (bufEnd_ == 0) {
      size_ = position_;
      return {};
    }
  }
  const int64_t n = std::min<int64_t>(bufEnd_ - bufPos_, size_ - position_);
  return {buffer_.data() + bufPos_, static_cast<size_t>(n)};
}

void XMLReader::Consume(size_t count) {
  bufPos_ += static_cast<int32_t>(count);
  position_ += static_cast<int64_t>(count);
}

void XMLReader::RaiseException() const {
  throw InvalidXMLException();
}

String XMLReader::DecodeText(std::string_view bytes) const {
  if (bytes.empty()) return String();
  if (oldFormat_) return DecodeAnsi(bytes);
  if (IsAscii(bytes)) return String(bytes.begin(), bytes.end());
  return core::U16(bytes);
}

// Skips a processing instruction ("<?" ... "?>") or a document type declaration, its
// internal subset, quoted literals and comments included, without interpreting any of it.
void XMLReader::SkipDeclaration(bool doctype) {
  int subsetDepth = 0;
  uint8_t quote = 0;
  uint8_t prev = 0;
  uint8_t b = 0;
  while (NextByte(b)) {
    if (!doctype) {
      if (b == '>' && prev == '?') return;
      prev = b;
      continue;
    }
    if (quote) {
      if (b == quote) quote = 0;
    } else if (b == '"' || b == '\'') {
      quote = b;
    } else if (b == '[') {
      ++subsetDepth;
    } else if (b == ']') {
      if (subsetDepth > 0) --subsetDepth;
    } else if (b == '<' && subsetDepth > 0) {
      // A declaration, processing instruction or comment inside the subset: its own
      // quotes must not leak into ours, so comments are skipped whole.
      std::string head;
      uint8_t c = 0;
      while (head.size() < 3 && NextByte(c)) {
        head.push_back(static_cast<char>(c));
        if (head[0] != '!' || (head.size() >= 2 && head[1] != '-')) break;
      }
      if (head == "!--") {
        int dashes = 0;
        while (NextByte(c)) {
          if (c == '>' && dashes >= 2) break;
          dashes = c == '-' ? dashes + 1 : 0;
        }
      } else if (!head.empty() && (head.back() == '"' || head.back() == '\'')) {
        quote = static_cast<uint8_t>(head.back());
      }
    } else if (b == '>' && subsetDepth == 0) {
      return;
    }
  }
  RaiseException();
}

bool XMLReader::ReadTag(String& name, String& text, String& value) {
  enum class State { Text, Tag, Comment };
  State state = State::Text;
  text.clear();
  tagBytes_.clear();
  keptBytes_.clear();
  markCandidates_.clear();
  unloadMarker_ = String::npos;
  valueBytes_.clear();
  bool valueHasContent = false;
  const bool skipDeclarations = headerRead_ && dialect_.SkipDeclarations;
  bool complete = false;
  int dashes = 0;
  uint8_t b = 0;
  while (!complete) {
    // Runs of plain bytes are taken from the buffer at once: text up to the next '<', and
    // a tag, once past the prefixes that make it a comment or a declaration, up to the
    // next '<' or '>'.
    if (state == State::Text || (state == State::Tag && tagBytes_.size() >= 8)) {
      const std::span<const uint8_t> run = Buffered();
      size_t n = 0;
      if (state == State::Text) {
        const void* lt = run.empty() ? nullptr : std::memchr(run.data(), '<', run.size());
        n = lt ? static_cast<size_t>(static_cast<const uint8_t*>(lt) - run.data()) : run.size();
        if (dialect_.Values && n > 0) {
          valueBytes_.append(reinterpret_cast<const char*>(run.data()), n);
          if (!valueHasContent)
            valueHasContent =
                std::any_of(run.begin(), run.begin() + n, [](uint8_t c) { return c > ' '; });
        }
      } else {
        while (n < run.size() && run[n] != '<' && run[n] != '>') ++n;
        tagBytes_.append(reinterpret_cast<const char*>(run.data()), n);
      }
      Consume(n);
    }
    if (!NextByte(b)) break;
    switch (state) {
      case State::Text:
        if (b == '<') {
          state = State::Tag;
        } else if (dialect_.Values) {
          valueBytes_.push_back(static_cast<char>(b));
          if (b > ' ') valueHasContent = true;
        }
        break;
      case State::Tag:
        if (b == '>') {
          complete = true;
          break;
        }
        if (b == '<') {
          if (!dialect_.EscapedBytes || !NextByte(b)) RaiseException();
          // A '?' is marked first in a name, also an end tag's.
          if (b == '<' || b == '>' || (b == '?' && (tagBytes_.empty() || tagBytes_ == "/"))) {
            keptBytes_.push_back(tagBytes_.size());
            tagBytes_.push_back(static_cast<char>(b));
            break;
          }
          // A byte the writer marks only in some places: whether this '<' marks it is known
          // once the whole tag is read. Before any other byte the '<' is one of the tag's
          // own, as older files wrote it.
          if (b == '/' || IsTagBlank(b) || ((b == 'l' || b == 'L') && dialect_.UnloadMarkers))
            markCandidates_.push_back(tagBytes_.size());
          tagBytes_.push_back('<');
        }
        tagBytes_.push_back(static_cast<char>(b));
        if (tagBytes_.size() == 3 && tagBytes_ == "!--") {
          tagBytes_.clear();
          state = State::Comment;
          dashes = 0;
        } else if (!skipDeclarations) {
          // Tags of every kind are read as tags.
        } else if (tagBytes_.size() == 1 && tagBytes_[0] == '?') {
          SkipDeclaration(false);
          tagBytes_.clear();
          state = State::Text;
        } else if (tagBytes_.size() == 8 && tagBytes_ == "!DOCTYPE") {
          SkipDeclaration(true);
          tagBytes_.clear();
          state = State::Text;
        }
        break;
      case State::Comment:
        if (dialect_.StrictComments) {
          // The comment runs to the first "-->", more dashes before it included.
          if (b == '>' && dashes >= 2)
            state = State::Text;
          else
            dashes = b == '-' ? dashes + 1 : 0;
        } else if (dashes >= 2) {
          // "--" not followed by '>' starts the count again, so "--->" goes on.
          if (b == '>') state = State::Text;
          dashes = 0;
        } else {
          dashes = b == '-' ? dashes + 1 : 0;
        }
        break;
    }
  }
  if (!complete) {
    // The input ends inside a tag (or, strictly, inside a comment): a truncated file.
    if (state == State::Tag || (state == State::Comment && dialect_.StrictComments))
      RaiseException();
    name.clear();
  } else {
    if (!markCandidates_.empty()) ResolveMarks();
    size_t len = tagBytes_.size();
    // Bytes taken as they are stay, and never separate.
    const size_t kept = keptBytes_.empty() ? 0 : keptBytes_.back() + 1;
    const char* blanks = dialect_.AnyBlank ? " \t\r\n" : " ";
    if (dialect_.AnyBlank) {
      while (len > kept && IsBlankByte(tagBytes_[len - 1])) --len;
    } else if (len > kept && tagBytes_[len - 1] == ' ') {
      --len;
    }
    size_t blank = tagBytes_.find_first_of(blanks);
    while (blank != std::string::npos && Kept(blank))
      blank = tagBytes_.find_first_of(blanks, blank + 1);
    const std::string_view tag(tagBytes_);
    if (blank == std::string::npos || blank >= len) {
      name = DecodeAnsi(tag.substr(0, len));
      nameEnd_ = textEnd_ = len;
    } else {
      name = DecodeAnsi(tag.substr(0, blank));
      const std::string_view textBytes = tag.substr(blank + 1, len - blank - 1);
      text = DecodeText(textBytes);
      nameEnd_ = blank;
      textEnd_ = len;
      if (dialect_.UnloadMarkers) unloadMarker_ = FindTextUnloadMarker(text, textBytes, blank + 1);
    }
  }
  value = valueHasContent ? XMLUnescape(DecodeText(valueBytes_)) : String();
  return complete;
}

bool XMLReader::IsTagBlank(uint8_t b) const {
  return b == ' ' || (dialect_.AnyBlank && IsBlankByte(static_cast<char>(b)));
}

// A '<' marks a blank or '/' where the writer marks one: a blank of the name, and the final
// blank or '/' of the name or the text (a '/' also before the '/' that closes the element),
// and it marks the 'l' of an ld="0" of the text. Anywhere else it is a byte of the tag.
void XMLReader::ResolveMarks() {
  const std::string& bytes = tagBytes_;
  const size_t n = bytes.size();
  // What each byte is: 0 plain, 1 kept, 2 a '<' that may mark the next one.
  std::string kind(n, '\0');
  for (const size_t k : keptBytes_) kind[k] = 1;
  for (const size_t c : markCandidates_) kind[c] = 2;
  const auto marked = [&](size_t i) { return i > 0 && kind[i - 1] == 2; };
  const auto plain = [&](size_t i) { return kind[i] == 0 && !marked(i); };
  // Every marked byte counts as kept for the tag's form; the name ends at the first other
  // blank, and the tag's blanks at its end are dropped as ReadTag drops them.
  size_t nameEnd = 0;
  while (nameEnd < n && !(plain(nameEnd) && IsTagBlank(static_cast<uint8_t>(bytes[nameEnd]))))
    ++nameEnd;
  size_t len = n;
  if (dialect_.AnyBlank) {
    while (len > 0 && plain(len - 1) && IsTagBlank(static_cast<uint8_t>(bytes[len - 1]))) --len;
  } else if (len > 0 && plain(len - 1) && bytes[len - 1] == ' ') {
    --len;
  }
  if (nameEnd > len) nameEnd = len;
  const size_t closeEnd = len > 0 && plain(len - 1) && bytes[len - 1] == '/' ? len - 1 : len;
  std::string compact;
  compact.reserve(n);
  std::vector<size_t> kept;
  for (size_t i = 0; i < n; ++i) {
    if (kind[i] == 2) {
      const size_t end = i + 2;  // just past the byte it may mark
      const char b = bytes[i + 1];
      bool mark = false;
      if (b == '/')
        mark = end == nameEnd || end == len || end == closeEnd;
      else if (b == 'l' || b == 'L')
        mark = i > nameEnd && (i == nameEnd + 1 || bytes[i - 1] == ' ') &&
               (bytes.compare(end, 5, "d=\"0\"") == 0 || bytes.compare(end, 5, "D=\"0\"") == 0);
      else
        mark = end <= nameEnd || end == len;
      if (mark) {
        kind[i + 1] = 1;
        continue;
      }
    }
    if (kind[i] == 1) kept.push_back(compact.size());
    compact.push_back(bytes[i]);
  }
  tagBytes_ = std::move(compact);
  keptBytes_ = std::move(kept);
}

size_t XMLReader::FindTextUnloadMarker(StringView text, std::string_view bytes,
                                       size_t offset) const {
  // Without marked bytes the text is searched as files have always been read.
  if (keptBytes_.empty()) return FindUnloadMarker(text);
  const size_t at = FindUnloadMarker(bytes, [&](size_t start) { return Kept(offset + start); });
  if (at == std::string_view::npos) return String::npos;
  const std::string_view before = bytes.substr(0, at);
  const size_t index = IsAscii(before) ? at : DecodeText(before).size();
  // The bytes before an ASCII blank decode alone as they do in the whole text.
  return index < text.size() && FindUnloadMarker(text.substr(index)) == 0 ? index
                                                                          : FindUnloadMarker(text);
}

void XMLReader::ReadHeader() {
  String name, text, value;
  ReadTag(name, text, value);
  if (name.substr(0, 4) != u"?xml") RaiseException();
  const size_t v = text.find(u"version=");
  if (v != String::npos && v + 9 <= text.size()) {
    const String version = text.substr(v + 9, 3);
    if (version == u"1.0" && text.find(u"standalone=") == String::npos) oldFormat_ = true;
  }
  headerRead_ = true;
}

XMLReader::TagKind XMLReader::ReadItemTag(String& name, String& text, String& value) {
  const bool complete = ReadTag(name, text, value);
  if (!complete || (name.empty() && !dialect_.EmptyNames)) return TagKind::End;
  if (!name.empty() && name[0] == u'/') return TagKind::End;
  size_t nameEnd = nameEnd_, textEnd = textEnd_;
  if (dialect_.AnySlashCloses) {
    if (EndsInSlash(text, textEnd)) {
      text.pop_back();
      return TagKind::Complete;
    }
    if (EndsInSlash(name, nameEnd)) {
      name.pop_back();
      return TagKind::Complete;
    }
    return TagKind::Open;
  }
  bool open = true;
  if (EndsInSlash(name, nameEnd)) {
    // "<a/ b>" ends the element before its attributes.
    if (!text.empty()) RaiseException();
    name.pop_back();
    --nameEnd;
    open = false;
  } else if (EndsInSlash(text, textEnd)) {
    text.pop_back();
    --textEnd;
    open = false;
  }
  // "<a//>" and "<a b//>": a name or an attribute text that ends in '/' could not be
  // written back (it would close the element).
  if (EndsInSlash(name, nameEnd) || EndsInSlash(text, textEnd)) RaiseException();
  return open ? TagKind::Open : TagKind::Complete;
}

bool XMLReader::Kept(size_t index) const {
  // The positions are recorded in order.
  return std::binary_search(keptBytes_.begin(), keptBytes_.end(), index);
}

bool XMLReader::EndsInSlash(const String& s, size_t end) const {
  return !s.empty() && s.back() == u'/' && end > 0 && !Kept(end - 1);
}

void XMLReader::FinishItem(XMLItem& item, int64_t start, size_t marker, bool readChildren) {
  if (!dialect_.UnloadMarkers || marker == String::npos) return;
  if (marker == 0)
    item.text_.erase(0, item.text_.size() > 6 && item.text_[6] == u' ' ? 7 : 6);
  else
    item.text_.erase(marker - 1, 7);
  // Read whole or not, the element stays unloadable: saved again it keeps its marker.
  item.unloadable_ = true;
  if (!readChildren) {
    item.Clear();
    item.offset_ = start;
    item.loaded_ = false;
    item.store_ = store_;
  }
}

bool XMLReader::ReadRootItem(XMLItem& root, bool readChildren) {
  headerRead_ = true;
  // Each open element waits here for its closing tag; a child joins its parent only once
  // it is read whole, so a fault frees the unfinished ones and leaves the rest as read.
  struct OpenItem {
    std::unique_ptr<XMLItem> Owned;  // null for the root
    XMLItem* Item;
    int64_t Start;
    size_t Marker;  // where its text holds the unload marker
  };
  std::vector<OpenItem> open;
  const int64_t rootStart = position_;
  switch (ReadItemTag(root.name_, root.text_, root.value_)) {
    case TagKind::End:
      return false;
    case TagKind::Complete:
      FinishItem(root, rootStart, unloadMarker_, readChildren);
      return true;
    case TagKind::Open:
      break;
  }
  if (dialect_.MaxDepth <= 0) RaiseException();
  open.push_back({nullptr, &root, rootStart, unloadMarker_});
  // Each tag is read here first, so a closing tag makes no element.
  String name, text, value;
  while (!open.empty()) {
    OpenItem& parent = open.back();
    const int64_t start = position_;
    const TagKind kind = ReadItemTag(name, text, value);
    if (kind == TagKind::End) {
      // The text before the tag is the element's value, even when the tag is wrong; an
      // element still open at the end of the input is a truncated file.
      parent.Item->value_ = std::move(value);
      const StringView end(name);
      if (end.empty() || end[0] != u'/' || !XMLSameName(end.substr(1), parent.Item->name_))
        RaiseException();
      FinishItem(*parent.Item, parent.Start, parent.Marker, readChildren);
      std::unique_ptr<XMLItem> done = std::move(parent.Owned);
      open.pop_back();
      if (done) open.back().Item->AddItem(done.release());
      continue;
    }
    std::unique_ptr<XMLItem> child = parent.Item->NewItem();
    child->name_ = std::move(name);
    child->text_ = std::move(text);
    child->value_ = std::move(value);
    if (kind == TagKind::Complete) {
      FinishItem(*child, start, unloadMarker_, readChildren);
      parent.Item->AddItem(child.release());
      continue;
    }
    if (static_cast<int64_t>(open.size()) >= dialect_.MaxDepth) RaiseException();
    XMLItem* item = child.get();
    open.push_back({std::move(child), item, start, unloadMarker_});
  }
  return true;
}

// ---- ValuedXMLReader ----

void ValuedXMLReader::ReadValuedTag(String& name, String& value, String& text) {
  name.clear();
  value.clear();
  text.clear();
  if (EndOfStream()) return;
  std::string valueBytes;
  valueBytes.reserve(512);
  bool sawTag = false;
  uint8_t b = 0;
  while (NextByte(b)) {
    if (b == '<') {
      sawTag = true;
      break;
    }
    valueBytes.push_back(static_cast<char>(b));
  }
  value = core::U16(valueBytes);
  if (!sawTag) return;
  std::string tag;
  tag.reserve(512);
  bool closed = false;
  while (NextByte(b)) {
    if (b == '>') {
      closed = true;
      break;
    }
    if (b == '<') {
      SkipNestedTag();
      continue;
    }
    tag.push_back(static_cast<char>(b));
    if (tag.size() == 3 && tag == "!--") tag.push_back(' ');
  }
  if (!closed) {
    name = DecodeAnsi(tag);
    return;
  }
  const size_t sep = tag.find_first_of(" \t\r\n");
  if (sep == std::string::npos) {
    name = DecodeAnsi(tag);
    return;
  }
  name = DecodeAnsi(tag.substr(0, sep));
  size_t rest = sep + 1;
  if (tag[sep] == '\r' && rest < tag.size() && tag[rest] == '\n') ++rest;
  text = core::U16(std::string_view(tag).substr(rest));
}

std::unique_ptr<XMLItem> ValuedXMLReader::NewElement() {
  return std::make_unique<XMLItem>();
}

bool ValuedXMLReader::IsReadValuedXMLRootItem(XMLItem& item) {
  String name, value, text, collected;
  for (;;) {
    ReadValuedTag(name, value, text);
    const String piece = core::Trim(value);
    if (!piece.empty()) {
      if (!collected.empty()) collected.push_back(u' ');
      collected += piece;
    }
    if (!(name.empty() && text.empty()) && name != u"?xml" && name != u"!--" && name != u"!DOCTYPE")
      break;
    if (EndOfStream()) break;
  }
  // Single-quoted values become double-quoted (their double quotes become apostrophes).
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') {
      const size_t close = text.find(u'"', i + 1);
      if (close == String::npos) break;
      i = close;
    } else if (text[i] == u'\'') {
      const size_t close = text.find(u'\'', i + 1);
      if (close == String::npos) break;
      text[i] = u'"';
      for (size_t k = i + 1; k < close; ++k)
        if (text[k] == u'"') text[k] = u'\'';
      text[close] = u'"';
      i = close;
    }
  }
  const bool opened = !(name.empty() && text.empty()) && (name.empty() || name[0] != u'/');
  item.SetData(std::move(name), std::move(text), std::move(collected));
  return opened;
}

bool ValuedXMLReader::IsReadValuedXMLItem(XMLItem& item) {
  return ReadValuedItem(item, 0);
}

bool ValuedXMLReader::ReadValuedItem(XMLItem& item, int depth) {
  const bool opened = IsReadValuedXMLRootItem(item);
  const String& name = item.Name();
  const String& text = item.Text();
  if (!opened || (!text.empty() && text.back() == u'/') || (!name.empty() && name[0] == u'#') ||
      (!name.empty() && name.back() == u'/') || name == u"![CDATA[")
    return opened;
  if (depth >= kMaxXMLDepth) RaiseException();
  for (;;) {
    std::unique_ptr<XMLItem> child = NewElement();
    if (ReadValuedItem(*child, depth + 1)) {
      item.AddItem(child.release());
      continue;
    }
    if (!child->Name().empty() && child->Name()[0] == u'/') item.SetValue(child->Value());
    break;
  }
  return opened;
}

// ---- ValuedXMLDocument ----

ValuedXMLDocument::ValuedXMLDocument() = default;

ValuedXMLDocument::~ValuedXMLDocument() {
  reader_.reset();
  file_.reset();
}

void ValuedXMLDocument::InitValuedXMLFile(const String& fileName) {
  DeleteTempFile();
  reader_.reset();
  file_ = std::make_unique<core::FileStream>(fileName, core::FileMode::OpenRead);
  reader_ = CreateValuedXMLReader(*file_);
  Root().Clear();
  Root().SetOffset(0);
  PrepareValuedXMLFile();
  reader_->IsReadValuedXMLRootItem(Root());
}

bool ValuedXMLDocument::IsReadItem(XMLItem& item) {
  return reader_ && reader_->IsReadValuedXMLItem(item);
}

void ValuedXMLDocument::DoneValuedXMLFile() {
  reader_.reset();
  if (file_) AdoptSourceStream(std::move(file_), false);
}

}  // namespace qv::platform::storage
