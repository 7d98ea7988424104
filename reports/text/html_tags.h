// Inline formatting of report text: HTML-like tags in angle brackets or BBCode-like tags
// in square brackets turned into plain text plus one formatting record per character,
// kept per laid-out line; the same handler carries the syntax colouring of tag markup,
// bracketed expressions and SQL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/components/enum_set.h"
#include "platform/fonts/font.h"

namespace qv::report::text {

enum class SubStyle : uint8_t { ssNormal, ssSubscript, ssSuperscript };
enum class InterpretationType : uint8_t { itHTML, itBBCode };
enum class HightlightingType : uint8_t { ihHTML, ihBBCode, ihExpressions, ihSQL };

template <typename E>
using EnumSet = platform::components::EnumSet<E>;

using InterpretationsTypes = EnumSet<InterpretationType>;
using HightlightingsTypes = EnumSet<HightlightingType>;

// The formatting of one character.
struct HTMLTag {
  int32_t Position = 0;  // 1-based in the object's source text, tags included, CR LF as two
  int32_t Size = 0;      // points
  int32_t AddY = 0;      // 1 in a subscript: AddY * Size is the downward baseline shift
  platform::fonts::FontStyles Style;
  uint32_t Color = 0;
  bool Default = false;  // no formatting change starts here
  bool Small = false;    // Size differs from the default size
  bool DontWRAP = false;
  SubStyle SubType = SubStyle::ssNormal;

  // Copies every field but DontWRAP.
  void Assign(const HTMLTag& source) {
    const bool dontWrap = DontWRAP;
    *this = source;
    DontWRAP = dontWrap;
  }
};

// The records of one laid-out line. A split line's parts share one record store, so that
// splitting a long paragraph into many lines moves no records; appending to a part that
// does not end the store first gives it a store of its own.
class HTMLTags {
 public:
  int32_t Count() const { return static_cast<int32_t>(count_); }
  HTMLTag& GetItems(int32_t index) { return (*store_)[offset_ + static_cast<size_t>(index)]; }
  const HTMLTag& GetItems(int32_t index) const {
    return (*store_)[offset_ + static_cast<size_t>(index)];
  }
  HTMLTag& Items(int32_t index) { return GetItems(index); }
  const HTMLTag& Items(int32_t index) const { return GetItems(index); }
  void Add(const HTMLTag& tag);
  void Clear();
  // Keeps the first `count` records.
  void Truncate(int32_t count) {
    count_ = std::min(count_, static_cast<size_t>(std::max(count, 0)));
  }
  // Moves the records from `index` on into `rest` (which shares the store).
  void SplitInto(int32_t index, HTMLTags& rest);
  // The handler hands stores from its pool to lists and takes them back for the next text.
  bool HasStore() const { return store_ != nullptr; }
  void SetStore(std::shared_ptr<std::vector<HTMLTag>> store);
  std::shared_ptr<std::vector<HTMLTag>> TakeStore();

 private:
  std::shared_ptr<std::vector<HTMLTag>> store_;
  size_t offset_ = 0;
  size_t count_ = 0;
};

// The SQL dialect whose comments, strings and keywords the SQL colouring shows: each
// block-comment text holds its opening marker in its first half and its closing marker in
// its last half ("/*,*/"); Keywords is comma-separated.
class ISynDialectStyle {
 public:
  virtual ~ISynDialectStyle() = default;
  virtual core::String BlockComment1() const = 0;
  virtual core::String BlockComment2() const = 0;
  virtual core::String StringQuote() const = 0;
  virtual core::String LineComment() const = 0;
  virtual core::String Keywords() const = 0;
};

// Interprets tags and colours text, one source line per ExpandTags call, appending the
// records of the remaining characters to the last line list. Owns its fonts and lists;
// the dialect style is not owned.
class BaseHandler {
 public:
  BaseHandler();
  virtual ~BaseHandler();
  BaseHandler(const BaseHandler&) = delete;
  BaseHandler& operator=(const BaseHandler&) = delete;

  // Starts a text: the defaults become the current state, the position 1, the lists go.
  void SetDefaults(uint32_t color, int32_t size, platform::fonts::FontStyles style);
  // Interprets the tags of one source line: recognised tags are deleted from s. A
  // malformed hexadecimal colour value throws core::ConvertException.
  void ExpandTags(core::String& s);
  // Starts a new line list when there is at least one.
  void NewLine();
  // Splits the last line list before `index`; with addHyphen the first part gains a copy
  // of its last record for the hyphen drawn at the break.
  void SplitLine(int32_t index, bool addHyphen);
  void Clear();
  int32_t Count() const { return count_; }
  HTMLTags& GetItems(int32_t index) { return lists_[static_cast<size_t>(index)]; }
  HTMLTags& Items(int32_t index) { return GetItems(index); }
  // The record before the last one, across the last two lists; null when none.
  HTMLTag* PrevTag();

  ISynDialectStyle* SynDialectStyle() const { return synDialectStyle_; }
  void SetSynDialectStyle(ISynDialectStyle* style);
  const platform::fonts::Font& CommentAttr() const { return *commentAttr_; }
  void SetCommentAttr(const platform::fonts::Font& font);
  const platform::fonts::Font& KeywordAttr() const { return *keywordAttr_; }
  void SetKeywordAttr(const platform::fonts::Font& font);
  const platform::fonts::Font& NumberAttr() const { return *numberAttr_; }
  void SetNumberAttr(const platform::fonts::Font& font);
  const platform::fonts::Font& StringAttr() const { return *stringAttr_; }
  void SetStringAttr(const platform::fonts::Font& font);
  const platform::fonts::Font& TextAttr() const { return *textAttr_; }
  void SetTextAttr(const platform::fonts::Font& font);
  int32_t Position() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  bool AllowTags() const { return !interpretationType_.Empty() || !hightlightingType_.Empty(); }
  void SetAllowTags(bool allow);
  InterpretationsTypes InterpretationType() const { return interpretationType_; }
  void SetInterpretationType(InterpretationsTypes types) { interpretationType_ = types; }
  HightlightingsTypes HightlightingType() const { return hightlightingType_; }
  void SetHightlightingType(HightlightingsTypes types) { hightlightingType_ = types; }
  int32_t ColorOffset() const { return colorOffset_; }
  void SetColorOffset(int32_t offset) { colorOffset_ = offset; }
  const core::String& LeftDlm() const { return leftDlm_; }
  void SetLeftDlm(const core::String& dlm) { leftDlm_ = dlm; }
  const core::String& RightDlm() const { return rightDlm_; }
  void SetRightDlm(const core::String& dlm) { rightDlm_ = dlm; }

  uint32_t DefColor() const { return defColor_; }
  uint32_t DefOffsColor() const { return defOffsColor_; }
  int32_t DefSize() const { return defSize_; }
  platform::fonts::FontStyles DefStyle() const { return defStyle_; }
  void SetDefStyle(platform::fonts::FontStyles style) { defStyle_ = style; }

  // The per-character width buffer of the drawing code: 32768 entries at first, only
  // ever enlarged.
  std::vector<int32_t>& TempArray() { return tempArray_; }

 protected:
  // Records the character at the current position with the current formatting.
  virtual void AddTag();

 private:
  struct Scan;
  HTMLTags& LastList();
  bool InterpretTag(Scan& scan, char16_t l, char16_t r);
  bool InterpretFontColor(Scan& scan, char16_t r);
  void CloseTag(Scan& scan, const char16_t* name, char16_t l, char16_t r);
  void RecordChars(Scan& scan, int32_t count);
  void ColorChars(Scan& scan, int32_t count, uint32_t color);
  void FontChars(Scan& scan, int32_t count, const platform::fonts::Font& font);
  bool HighlightTag(Scan& scan, char16_t l, char16_t r);
  bool HighlightExpression(Scan& scan);
  bool HighlightSQL(Scan& scan);

  std::vector<core::String> sqlKeyWordsList_;  // upper case, sorted
  ISynDialectStyle* synDialectStyle_ = nullptr;
  std::unique_ptr<platform::fonts::Font> commentAttr_, keywordAttr_, numberAttr_, stringAttr_,
      textAttr_;
  // Returns every list's store to the pool.
  void ReleaseLists();
  std::vector<HTMLTags> lists_;  // the first count_ are in use
  int32_t count_ = 0;
  std::vector<std::shared_ptr<std::vector<HTMLTag>>> storePool_;
  std::vector<int32_t> tempArray_;
  int32_t addY_ = 0;
  uint32_t color_ = 0;
  uint32_t defColor_ = 0;
  uint32_t defOffsColor_ = 0;
  int32_t defSize_ = 0;
  platform::fonts::FontStyles defStyle_;
  int32_t position_ = 1;
  int32_t size_ = 0;
  platform::fonts::FontStyles style_;
  bool dontWrap_ = false;
  SubStyle subStyle_ = SubStyle::ssNormal;
  int32_t colorOffset_ = 0;
  InterpretationsTypes interpretationType_{InterpretationType::itHTML};
  HightlightingsTypes hightlightingType_;
  core::String leftDlm_, rightDlm_;
};

// The handler as exports use it to get plain text out of tagged text.
class HTMLTagsList : public BaseHandler {
 public:
  void ExpandHTMLTags(core::String& s) { ExpandTags(s); }
};

}  // namespace qv::report::text
