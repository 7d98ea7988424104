// The RTF fragment reader: parsing into slices, the tree operations, serialising, and
// the font and colour table views.
#include "reports/export/rtf/rtf_fragments.h"

#include <charconv>
#include <cstdio>

#include "core/strings.h"

namespace qv::report {

namespace {

// Turns an RTF string into a tree of nodes by recursive descent and writes the tree, or a range of
// one node's children, back as RTF. Parsed headers and bodies are positions in the text the
// document keeps, so they can be read only while that document lives. The constructor parses first
// and then builds the font and colour lists, whose entries are plain pointers into the same tree.
// Text set on a node takes the place of its slice, so a fragment can change while the source stays
// as it was.
bool IsRtfLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsRtfHexDigit(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a byte that passed IsRtfHexDigit; whatever is not 0-9 or a-f is taken as an upper-case
// digit.
int RtfHexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Formats may use one to four of the numbers, since snprintf ignores surplus arguments. They must
// use %lld, the type each number is cast to.
[[noreturn]] void RaiseGmlRtf(const char* format, int64_t a, int64_t b = 0, int64_t c = 0,
                              int64_t d = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, static_cast<long long>(a), static_cast<long long>(b),
                static_cast<long long>(c), static_cast<long long>(d));
  throw GmlRtfError(std::string_view(text));
}

void AppendRtfNumber(std::string& out, int64_t value) {
  // The longest int64_t has 20 characters with its sign, so to_chars cannot run out of room.
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void FindAllInto(GmlRtfNode& node, std::string_view hdr, int32_t maxCount,
                 std::vector<GmlRtfNode*>& found) {
  // The limit counts the matches of the whole search, because the recursion shares one result
  // list.
  if (maxCount > 0 && static_cast<int32_t>(found.size()) >= maxCount) return;
  if (hdr.empty() || node.Header() == hdr) found.push_back(&node);
  for (int32_t i = 0; i < node.NodesCount(); ++i) {
    if (maxCount > 0 && static_cast<int32_t>(found.size()) >= maxCount) return;
    FindAllInto(*node.Node(i), hdr, maxCount, found);
  }
}

}  // namespace

// ---- nodes ----

GmlRtfNode::~GmlRtfNode() = default;

std::string_view GmlRtfNode::Header() const {
  return doc_ ? doc_->View(header_) : std::string_view(header_.Data);
}

std::string_view GmlRtfNode::Body() const {
  return doc_ ? doc_->View(body_) : std::string_view(body_.Data);
}

// The slice positions stay, but HasData gives the new text precedence, even when it is empty.
void GmlRtfNode::SetHeader(std::string text) {
  header_.Data = std::move(text);
  header_.HasData = true;
}

void GmlRtfNode::SetBody(std::string text) {
  body_.Data = std::move(text);
  body_.HasData = true;
}

GmlRtfNode* GmlRtfNode::Node(int32_t index) const {
  if (index < 0 || index >= NodesCount()) return nullptr;
  return nodes_[static_cast<size_t>(index)].get();
}

// The node keeps its doc_, so one taken from another document still reads its slices from that
// document's text.
void GmlRtfNode::Append(std::unique_ptr<GmlRtfNode> node) {
  node->parent_ = this;
  nodes_.push_back(std::move(node));
}

void GmlRtfNode::UpdateParent() {
  for (auto& node : nodes_) {
    node->parent_ = this;
    node->UpdateParent();
  }
}

// Searches the parent's list on each call, so the cost grows with the number of siblings. The
// throw means that parent_ and nodes_ no longer agree.
int32_t GmlRtfNode::SelfSubIndex() const {
  if (!parent_) return -1;
  for (size_t i = 0; i < parent_->nodes_.size(); ++i)
    if (parent_->nodes_[i].get() == this) return static_cast<int32_t>(i);
  throw GmlRtfError(std::string_view("RTF node is not contained in the list of parent's subnodes"));
}

std::unique_ptr<GmlRtfNode> GmlRtfNode::Remove(bool destroyItself) {
  if (!parent_) return nullptr;
  const int32_t index = SelfSubIndex();
  auto& list = parent_->nodes_;
  // The pointer is moved out before the erase, which would otherwise destroy this node while it is
  // still in use. With destroyItself the node dies on return.
  std::unique_ptr<GmlRtfNode> self = std::move(list[static_cast<size_t>(index)]);
  list.erase(list.begin() + index);
  parent_ = nullptr;
  if (destroyItself) return nullptr;
  return self;
}

std::vector<GmlRtfNode*> GmlRtfNode::Select(int32_t first, int32_t last) const {
  // On a node without children -1 becomes an end of -1, below any valid first, so even the default
  // range raises.
  const int32_t end = last == -1 ? NodesCount() - 1 : last;
  if (first < 0 || end < first || end >= NodesCount())
    RaiseGmlRtf("Invalid range of subnodes [%lld, %lld]", first, last);
  std::vector<GmlRtfNode*> list;
  list.reserve(static_cast<size_t>(end - first + 1));
  for (int32_t i = first; i <= end; ++i) list.push_back(nodes_[static_cast<size_t>(i)].get());
  return list;
}

GmlRtfNode* GmlRtfNode::Find(std::string_view hdr) const {
  // A child is tested before its own descendants, and those before the next sibling. The parser
  // gives a header to control words alone, so a search by name in a freshly parsed tree finds
  // controls.
  for (const auto& node : nodes_) {
    if (node->Header() == hdr) return node.get();
    if (GmlRtfNode* found = node->Find(hdr)) return found;
  }
  return nullptr;
}

std::vector<GmlRtfNode*> GmlRtfNode::FindAll(std::string_view hdr, int32_t maxCount) {
  std::vector<GmlRtfNode*> found;
  FindAllInto(*this, hdr, maxCount, found);
  return found;
}

void GmlRtfNode::Serialize(std::string& out) const {
  if (!nodes_.empty()) SerializeSubNodes(out, 0, -1);
}

void GmlRtfNode::SerializeSubNodes(std::string& out, int32_t first, int32_t last) const {
  // Without this return an empty group would fail the range check below instead of being written
  // as "{}".
  if (nodes_.empty()) return;
  const int32_t end = last == -1 ? NodesCount() - 1 : last;
  if (first < 0 || end < first || end >= NodesCount())
    RaiseGmlRtf("Invalid range [%lld, %lld] for serialization", first, last);
  for (int32_t i = first; i <= end; ++i) {
    const GmlRtfNode& node = *nodes_[static_cast<size_t>(i)];
    node.Serialize(out);
    // The parser swallowed the blank that ended the word, so it is put back here: "\b" followed by
    // the run "x" must not become "\bx". The look-ahead uses the whole list, so a range that stops
    // at the word still ends with the blank.
    if (node.kind_ == GmlRtfKind::Control && i + 1 < NodesCount() &&
        nodes_[static_cast<size_t>(i + 1)]->kind_ == GmlRtfKind::Text)
      out.push_back(' ');
  }
}

void GmlRtfGroup::Serialize(std::string& out) const {
  out.push_back('{');
  SerializeSubNodes(out, 0, -1);
  out.push_back('}');
}

void GmlRtfText::Serialize(std::string& out) const {
  // Line ends in RTF source are not part of the text, so dropping them leaves the content
  // unchanged.
  for (char c : Body())
    if (c != '\r' && c != '\n') out.push_back(c);
}

int64_t GmlRtfControl::Value() const {
  if (!arg_) throw GmlRtfError(std::string_view("RTF control word doesn't have a value"));
  return argValue_;
}

void GmlRtfControl::Serialize(std::string& out) const {
  out.push_back('\\');
  out.append(Header());
  if (arg_) AppendRtfNumber(out, argValue_);
}

void GmlRtfNumber::Serialize(std::string& out) const {
  // Digits come out in lower case whatever the source had: \'C3 holds 195 and is written as \'c3.
  static const char kDigits[] = "0123456789abcdef";
  out += "\\'";
  out.push_back(kDigits[value_ >> 4]);
  out.push_back(kDigits[value_ & 15]);
}

void GmlRtfSymbol::Serialize(std::string& out) const {
  out.push_back('\\');
  out.push_back(symbol_);
}

// ---- tables ----

int64_t GmlRtfFont::Index() const {
  // The whole header is compared, so "fcharset" does not match "f". The cast relies on named
  // headers belonging to control words; an "f" without a number makes Value() throw.
  GmlRtfNode* f = group_->Find("f");
  return f ? static_cast<GmlRtfControl*>(f)->Value() : -1;
}

int64_t GmlRtfFont::Charset() const {
  GmlRtfNode* charset = group_->Find("fcharset");
  return charset ? static_cast<GmlRtfControl*>(charset)->Value() : 0;
}

std::string GmlRtfFont::Name() const {
  // Looks at direct children only, so text in nested groups is passed over. "Courier New;" gives
  // "Courier New".
  for (int32_t i = 0; i < group_->NodesCount(); ++i) {
    GmlRtfNode* node = group_->Node(i);
    if (node->Kind() != GmlRtfKind::Text) continue;
    std::string name(node->Body());
    if (!name.empty() && name.back() == ';') name.pop_back();
    return name;
  }
  return std::string();
}

// Writes no closing ";", and throws if one of the three words has no number.
std::string GmlRtfColor::Serialize() const {
  std::string out = "\\red";
  AppendRtfNumber(out, red_->Value());
  out += "\\green";
  AppendRtfNumber(out, green_->Value());
  out += "\\blue";
  AppendRtfNumber(out, blue_->Value());
  return out;
}

// ---- the document ----

// A recursive descent over [pos, last]; a failed group fails every enclosing group, so
// the parse ends at the outermost failed group's brace with what came before it kept.
struct GmlRtf::Parser {
  GmlRtf& doc;
  const std::string& text;
  int32_t pos;
  int32_t last;
  bool failed = false;

  // Past the end this gives 0, which matches no digit, letter or brace, so look-ahead needs no
  // bounds check of its own.
  uint8_t At(int32_t at) const {
    return at <= last ? static_cast<uint8_t>(text[static_cast<size_t>(at)]) : 0;
  }

  // Reads elements into `into` until none can be read; false when a group failed.
  void ReadList(GmlRtfNode& into, int32_t depth) {
    while (pos <= last && !failed) {
      const uint8_t c = At(pos);
      if (c == '\\') {
        if (pos + 1 > last) return;  // a backslash at the end starts nothing
        const uint8_t next = At(pos + 1);
        if (IsRtfLetter(next)) {
          into.Append(ReadControl());
        } else if (next == '\'' && pos + 3 <= last && IsRtfHexDigit(At(pos + 2)) &&
                   IsRtfHexDigit(At(pos + 3))) {
          // For \'e9 this gives 14 * 16 + 9 = 233.
          into.Append(std::make_unique<GmlRtfNumber>(
              &doc,
              static_cast<uint8_t>(RtfHexValue(At(pos + 2)) * 16 + RtfHexValue(At(pos + 3)))));
          pos += 4;
        } else {
          // Takes the backslash and one byte together, so an escaped brace neither opens nor
          // closes a group. A \' without two hex digits also lands here.
          into.Append(std::make_unique<GmlRtfSymbol>(&doc, static_cast<char>(next)));
          pos += 2;
        }
      } else if (c == '{') {
        // The root list has depth 0, so 1000 nested groups pass and the 1001st raises. This bounds
        // the recursion here and in later walks of the tree.
        if (depth >= kGmlRtfMaxDepth)
          RaiseGmlRtf("RTF groups are nested deeper than %lld levels", kGmlRtfMaxDepth);
        const int32_t open = pos;
        auto group = std::make_unique<GmlRtfGroup>(&doc);
        ++pos;
        // The body lies between the braces: for "{ab}" at position 0, Pos is 1 and Len is 2.
        group->body_.Pos = pos;
        ReadList(*group, depth + 1);
        if (failed || At(pos) != '}' || pos > last) {
          // The half-read group is dropped, since it was not yet appended; what `into` already
          // holds stays.
          failed = true;
          pos = open;
          return;
        }
        group->body_.Len = pos - group->body_.Pos;
        ++pos;
        into.Append(std::move(group));
      } else if (c == '}' || c == 0) {
        // The brace is left for the caller, which checks and skips it. At root level there is no
        // such caller, so a stray "}" or a zero byte ends the parse without an error.
        return;
      } else {
        // The first byte is none of the stop bytes, so a run has at least one byte and the outer
        // loop moves on.
        const int32_t start = pos;
        while (pos <= last) {
          const uint8_t b = At(pos);
          if (b == 0 || b == '\\' || b == '{' || b == '}') break;
          ++pos;
        }
        auto run = std::make_unique<GmlRtfText>(&doc);
        run->body_.Pos = start;
        run->body_.Len = pos - start;
        into.Append(std::move(run));
      }
    }
  }

  // Expects pos at a backslash followed by a letter. "\f1 A" gives the header "f" and the value 1,
  // and leaves pos at "A".
  std::unique_ptr<GmlRtfNode> ReadControl() {
    auto word = std::make_unique<GmlRtfControl>(&doc);
    ++pos;  // the backslash
    const int32_t start = pos;
    while (pos <= last && pos - start < 32 && IsRtfLetter(At(pos))) ++pos;
    word->header_.Pos = start;
    word->header_.Len = pos - start;
    bool negative = false;
    if (At(pos) == '+' || At(pos) == '-') {
      negative = At(pos) == '-';
      ++pos;
    }
    int64_t value = 0;
    int32_t digits = 0;
    // Ten digits reach at most 9999999999, which fits int64_t without overflow.
    while (digits < 10 && At(pos) >= '0' && At(pos) <= '9') {
      value = value * 10 + (At(pos) - '0');
      ++pos, ++digits;
    }
    if (digits > 0) word->SetValue(negative ? -value : value);
    // One blank belongs to the word as its delimiter; a second one would start a text run.
    if (At(pos) == ' ') ++pos;
    return word;
  }
};

GmlRtf::GmlRtf(std::string text) : text_(std::move(text)) {
  root_ = std::make_unique<GmlRtfNode>(this, GmlRtfKind::Root);
  root_->body_.Pos = 0;
  root_->body_.Len = Length();
  const int64_t first = 0, last = static_cast<int64_t>(text_.size()) - 1;
  // The upper limit keeps every position within int32_t before last is narrowed below. One byte
  // gives last = 0, which is not above first, so it is refused too.
  if (text_.size() > 0x7FFFFFF0u || first >= last)
    RaiseGmlRtf("Range for parsing [%lld, %lld) is out of bounds [%lld, %lld)", first, last + 1, 0,
                static_cast<int64_t>(text_.size()));
  Parser parser{*this, text_, 0, static_cast<int32_t>(last)};
  // The failed flag is not turned into an error: broken text leaves a shorter or empty tree.
  parser.ReadList(*root_, 0);
  if (!root_->Empty()) {
    BuildFontList();
    BuildColorList();
  }
}

GmlRtf::~GmlRtf() = default;

char GmlRtf::Char(int32_t pos) const {
  if (pos < 0 || pos >= Length())
    RaiseGmlRtf("The specified index %lld is out of bounds [%lld, %lld]", pos, 0, Length() - 1);
  return text_[static_cast<size_t>(pos)];
}

std::string GmlRtf::Copy(int32_t pos, int32_t len) const {
  if (pos < 0 || pos >= Length() || len < 1) return std::string();
  return text_.substr(static_cast<size_t>(pos), static_cast<size_t>(len));
}

std::string_view GmlRtf::View(const GmlStr& str) const {
  // The view points into str or the document's text, so it must not outlive either or a change of
  // Data.
  if (str.HasData) return str.Data;
  if (str.Len <= 0 || str.Pos < 0 || str.Pos >= Length()) return std::string_view();
  return std::string_view(text_).substr(static_cast<size_t>(str.Pos), static_cast<size_t>(str.Len));
}

const GmlRtfFont* GmlRtf::Font(int32_t index) const {
  if (index < 0 || index >= FontsCount()) return nullptr;
  return &fonts_[static_cast<size_t>(index)];
}

const GmlRtfColor* GmlRtf::Color(int32_t index) const {
  if (index < 0 || index >= ColorsCount()) return nullptr;
  return &colors_[static_cast<size_t>(index)];
}

// Font groups are later siblings of the fonttbl word, as in "{\fonttbl{\f0 A;}{\f1 B;}}". A font's
// place in the list is its order there, not its \f number.
void GmlRtf::BuildFontList() {
  GmlRtfNode* table = root_->Find("fonttbl");
  if (!table || !table->Parent()) return;
  GmlRtfNode* parent = table->Parent();
  for (int32_t i = table->SelfSubIndex() + 1; i < parent->NodesCount(); ++i)
    if (parent->Node(i)->Kind() == GmlRtfKind::Group) fonts_.emplace_back(parent->Node(i));
}

// Collects the three words in any order and adds a colour once all are present. The ";" separators
// are text and are skipped, so "\colortbl;\red0\green128\blue0;" yields one colour, and the empty
// first entry has no place in the list.
void GmlRtf::BuildColorList() {
  GmlRtfNode* table = root_->Find("colortbl");
  if (!table || !table->Parent()) return;
  GmlRtfNode* parent = table->Parent();
  GmlRtfControl* slots[3] = {nullptr, nullptr, nullptr};
  static const std::string_view kNames[3] = {"red", "green", "blue"};
  for (int32_t i = table->SelfSubIndex() + 1; i < parent->NodesCount(); ++i) {
    GmlRtfNode* node = parent->Node(i);
    if (node->Kind() != GmlRtfKind::Control) continue;
    for (int k = 0; k < 3; ++k) {
      if (node->Header() != kNames[k]) continue;
      // A repeated component before the colour is complete, such as "\red1\red2", makes the whole
      // construction fail.
      if (slots[k]) throw GmlRtfError(std::string_view("Invalid RTF color table"));
      slots[k] = static_cast<GmlRtfControl*>(node);
    }
    if (slots[0] && slots[1] && slots[2]) {
      colors_.emplace_back(slots[0], slots[1], slots[2]);
      slots[0] = slots[1] = slots[2] = nullptr;
    }
  }
  // The table ended in the middle of a colour.
  if (slots[0] || slots[1] || slots[2])
    throw GmlRtfError(std::string_view("Invalid RTF color table"));
}

}  // namespace qv::report
