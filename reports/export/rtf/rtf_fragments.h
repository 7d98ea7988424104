// A byte-level reader of RTF fragments: groups, control words, control symbols,
// hexadecimal bytes and text runs as a tree of slices of the source text, with the font
// and colour tables, searching, regrouping and serialising back to RTF. It cuts and
// renumbers rich-text fragments for the RTF export; it is not a document reader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"

namespace qv::report {

// Every failure of the reader: a bad range, a bad colour table, nesting too deep, a
// control word read without a number.
class GmlRtfError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Groups nested deeper than this end the parse with a GmlRtfError.
inline constexpr int32_t kGmlRtfMaxDepth = 1000;

// A slice of the source text, or replaced bytes when HasData is set.
struct GmlStr {
  int32_t Pos = 0;
  int32_t Len = 0;
  std::string Data;
  bool HasData = false;
};

class GmlRtf;

enum class GmlRtfKind : uint8_t { Root, Group, Text, Control, Number, Symbol };

// A node of the tree. Each node owns its children; the document owns the root.
class GmlRtfNode {
 public:
  GmlRtfNode(GmlRtf* doc, GmlRtfKind kind) : doc_(doc), kind_(kind) {}
  virtual ~GmlRtfNode();
  GmlRtfNode(const GmlRtfNode&) = delete;
  GmlRtfNode& operator=(const GmlRtfNode&) = delete;

  GmlRtfKind Kind() const { return kind_; }
  GmlRtf* Doc() const { return doc_; }
  // Replaced text when set, else the slice of the source.
  std::string_view Header() const;
  std::string_view Body() const;
  void SetHeader(std::string text);
  void SetBody(std::string text);
  GmlStr& HeaderSlice() { return header_; }
  GmlStr& BodySlice() { return body_; }

  GmlRtfNode* Parent() const { return parent_; }
  int32_t NodesCount() const { return static_cast<int32_t>(nodes_.size()); }
  // Null outside the list.
  GmlRtfNode* Node(int32_t index) const;
  bool Empty() const { return nodes_.empty(); }
  void Append(std::unique_ptr<GmlRtfNode> node);
  // Sets the parent of every descendant.
  void UpdateParent();
  // Frees every descendant.
  void DestroyTree() { nodes_.clear(); }
  // Takes the node out of its parent's list: destroyed with `destroyItself` (null is
  // returned), otherwise handed to the caller.
  std::unique_ptr<GmlRtfNode> Remove(bool destroyItself);
  // The index in the parent's list; -1 without parent.
  int32_t SelfSubIndex() const;
  // The children first to last (-1: the last child).
  std::vector<GmlRtfNode*> Select(int32_t first, int32_t last) const;
  // The first descendant (depth first, document order, not the node itself) whose header
  // equals `hdr`, or null.
  GmlRtfNode* Find(std::string_view hdr) const;
  // The node itself and its descendants whose header equals `hdr` (every node for an
  // empty one), at most `maxCount` when above 0.
  std::vector<GmlRtfNode*> FindAll(std::string_view hdr, int32_t maxCount = 0);

  virtual void Serialize(std::string& out) const;
  // The children first to last (-1: the last); a blank after a control word followed by
  // a text run.
  void SerializeSubNodes(std::string& out, int32_t first, int32_t last) const;

 protected:
  friend class GmlRtf;
  GmlRtf* doc_;
  GmlRtfKind kind_;
  GmlStr header_, body_;
  GmlRtfNode* parent_ = nullptr;
  std::vector<std::unique_ptr<GmlRtfNode>> nodes_;
};

class GmlRtfGroup : public GmlRtfNode {
 public:
  explicit GmlRtfGroup(GmlRtf* doc) : GmlRtfNode(doc, GmlRtfKind::Group) {}
  void Serialize(std::string& out) const override;
};

class GmlRtfText : public GmlRtfNode {
 public:
  explicit GmlRtfText(GmlRtf* doc) : GmlRtfNode(doc, GmlRtfKind::Text) {}
  // The body with every CR and LF removed.
  void Serialize(std::string& out) const override;
};

class GmlRtfControl : public GmlRtfNode {
 public:
  explicit GmlRtfControl(GmlRtf* doc) : GmlRtfNode(doc, GmlRtfKind::Control) {}
  bool HasArg() const { return arg_; }
  // GmlRtfError when the word has no number.
  int64_t Value() const;
  void SetValue(int64_t value) {
    argValue_ = value;
    arg_ = true;
  }
  void Serialize(std::string& out) const override;

 private:
  friend class GmlRtf;
  bool arg_ = false;
  int64_t argValue_ = 0;
};

class GmlRtfNumber : public GmlRtfNode {
 public:
  GmlRtfNumber(GmlRtf* doc, uint8_t value) : GmlRtfNode(doc, GmlRtfKind::Number), value_(value) {}
  uint8_t Value() const { return value_; }
  void Serialize(std::string& out) const override;

 private:
  uint8_t value_;
};

class GmlRtfSymbol : public GmlRtfNode {
 public:
  GmlRtfSymbol(GmlRtf* doc, char symbol) : GmlRtfNode(doc, GmlRtfKind::Symbol), symbol_(symbol) {}
  char Symbol() const { return symbol_; }
  void Serialize(std::string& out) const override;

 private:
  char symbol_;
};

// One font of the font table: a view of its group.
class GmlRtfFont {
 public:
  explicit GmlRtfFont(GmlRtfNode* group) : group_(group) {}
  // The number of its first "f", or -1.
  int64_t Index() const;
  // The number of its first "fcharset", or 0.
  int64_t Charset() const;
  // Its first direct text run without one trailing ";", or empty.
  std::string Name() const;
  GmlRtfNode* Group() const { return group_; }

 private:
  GmlRtfNode* group_;
};

// One colour of the colour table: its red, green and blue words.
class GmlRtfColor {
 public:
  GmlRtfColor(GmlRtfControl* red, GmlRtfControl* green, GmlRtfControl* blue)
      : red_(red), green_(green), blue_(blue) {}
  // "\red%d\green%d\blue%d".
  std::string Serialize() const;
  GmlRtfControl* Red() const { return red_; }
  GmlRtfControl* Green() const { return green_; }
  GmlRtfControl* Blue() const { return blue_; }

 private:
  GmlRtfControl *red_, *green_, *blue_;
};

// The parsed text and its tree.
class GmlRtf {
 public:
  // Parses the whole text (GmlRtfError for a text of fewer than two bytes, a bad colour
  // table or nesting deeper than kGmlRtfMaxDepth).
  explicit GmlRtf(std::string text);
  ~GmlRtf();
  GmlRtf(const GmlRtf&) = delete;
  GmlRtf& operator=(const GmlRtf&) = delete;

  GmlRtfNode& Root() const { return *root_; }
  const std::string& Text() const { return text_; }
  int32_t Length() const { return static_cast<int32_t>(text_.size()); }
  // GmlRtfError outside the text.
  char Char(int32_t pos) const;
  // Up to `len` bytes from `pos` (fewer at the end; none when fewer than 1 remain).
  std::string Copy(int32_t pos, int32_t len) const;
  std::string_view View(const GmlStr& str) const;
  void Serialize(std::string& out) const { root_->Serialize(out); }

  int32_t FontsCount() const { return static_cast<int32_t>(fonts_.size()); }
  // Null outside the list.
  const GmlRtfFont* Font(int32_t index) const;
  int32_t ColorsCount() const { return static_cast<int32_t>(colors_.size()); }
  const GmlRtfColor* Color(int32_t index) const;

 private:
  struct Parser;
  void BuildFontList();
  void BuildColorList();

  std::string text_;
  std::unique_ptr<GmlRtfNode> root_;
  std::vector<GmlRtfFont> fonts_;
  std::vector<GmlRtfColor> colors_;
};

}  // namespace qv::report
