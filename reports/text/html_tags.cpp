// Tag interpretation: the open-tag stack, re-inserted openings of tags still open, font
// colour values, per-character records and line splits.
#include "reports/text/html_tags.h"

#include <cmath>

#include "core/exception.h"
#include "platform/graphics/color.h"
#include "platform/graphics/color_names.h"
#include "platform/text/case_mapping.h"
#include "reports/text/tag_scan.h"

namespace qv::report::text {

using platform::fonts::FontStyle;

namespace {

// Half values round to even, as everywhere in tag sizes.
int32_t HtmlTagsRoundEven(double v) {
  // nearbyint follows the current rounding mode, to even by default: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::nearbyint(v));
}

// Accepts one to eight digits, so the 32-bit shift below loses none. After a bad digit value holds
// a partial result; use it only when the function returns true.
bool HtmlTagsHexValue(core::StringView hex, uint32_t& value) {
  if (hex.empty() || hex.size() > 8) return false;
  value = 0;
  for (char16_t c : hex) {
    uint32_t d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return false;
    // For 1F the value is 1 after the first digit, then 16 + 15 = 31.
    value = value << 4 | d;
  }
  return true;
}

}  // namespace

void HTMLTags::Add(const HTMLTag& tag) {
  if (!store_) store_ = std::make_shared<std::vector<HTMLTag>>();
  // Appending in place is right only for a list that ends its store. After a split of 10 records
  // at 4, the first part has 0 + 4 != 10 and copies its 4 records out, or the new record would
  // land behind the second part's; the second has 4 + 6 == 10 and appends directly.
  if (offset_ + count_ != store_->size()) {
    auto own = std::make_shared<std::vector<HTMLTag>>(
        store_->begin() + static_cast<std::ptrdiff_t>(offset_),
        store_->begin() + static_cast<std::ptrdiff_t>(offset_ + count_));
    store_ = std::move(own);
    offset_ = 0;
  }
  store_->push_back(tag);
  ++count_;
}

void HTMLTags::Clear() {
  // A store shared with another part of a split line still holds that part's records, so it is let
  // go, not emptied.
  if (store_ && store_.use_count() == 1)
    store_->clear();  // keeps the memory for the next text
  else
    store_.reset();
  offset_ = 0;
  count_ = 0;
}

// The store must be non-null and used by no other list, because it is emptied here.
void HTMLTags::SetStore(std::shared_ptr<std::vector<HTMLTag>> store) {
  store_ = std::move(store);
  store_->clear();
  offset_ = 0;
  count_ = 0;
}

// Moving the pointer out leaves this list without a store, so HasStore() turns false and AddTag
// supplies a new one.
std::shared_ptr<std::vector<HTMLTag>> HTMLTags::TakeStore() {
  offset_ = 0;
  count_ = 0;
  return std::move(store_);
}

// Clamps index to 0..Count() and moves no record. With 10 records and index 4, this list keeps 4
// and rest gets offset 4 and count 6. Whatever store rest held before is released.
void HTMLTags::SplitInto(int32_t index, HTMLTags& rest) {
  const size_t at = std::min(count_, static_cast<size_t>(std::max(index, 0)));
  rest.store_ = store_;
  rest.offset_ = offset_ + at;
  // Needs the old count, so count_ shrinks last.
  rest.count_ = count_ - at;
  count_ = at;
}

BaseHandler::BaseHandler()
    : commentAttr_(std::make_unique<platform::fonts::Font>()),
      keywordAttr_(std::make_unique<platform::fonts::Font>()),
      numberAttr_(std::make_unique<platform::fonts::Font>()),
      stringAttr_(std::make_unique<platform::fonts::Font>()),
      textAttr_(std::make_unique<platform::fonts::Font>()),
      tempArray_(32768) {}

BaseHandler::~BaseHandler() = default;

// A null style empties the keyword list and switches SQL colouring off in ExpandTags. The style is
// kept as a bare pointer and must outlive its use here, while the keywords are copied once, so
// later changes to them need another call.
void BaseHandler::SetSynDialectStyle(ISynDialectStyle* style) {
  synDialectStyle_ = style;
  sqlKeyWordsList_.clear();
  if (!style) return;
  const core::String words = platform::text::ToUpper(style->Keywords());
  size_t start = 0;
  while (start <= words.size()) {
    size_t end = words.find(u',', start);
    if (end == core::String::npos) end = words.size();
    // Empty entries are dropped: A,,B gives two words.
    if (end > start) sqlKeyWordsList_.push_back(words.substr(start, end - start));
    start = end + 1;
  }
  std::sort(sqlKeyWordsList_.begin(), sqlKeyWordsList_.end());
}

void BaseHandler::SetCommentAttr(const platform::fonts::Font& font) {
  commentAttr_->Assign(font);
}
void BaseHandler::SetKeywordAttr(const platform::fonts::Font& font) {
  keywordAttr_->Assign(font);
}
void BaseHandler::SetNumberAttr(const platform::fonts::Font& font) {
  numberAttr_->Assign(font);
}
void BaseHandler::SetStringAttr(const platform::fonts::Font& font) {
  stringAttr_->Assign(font);
}
void BaseHandler::SetTextAttr(const platform::fonts::Font& font) {
  textAttr_->Assign(font);
}

// Switches only the angle-bracket interpretation. AllowTags() stays true while BBCode or any
// colouring is on.
void BaseHandler::SetAllowTags(bool allow) {
  if (allow)
    interpretationType_.Include(InterpretationType::itHTML);
  else
    interpretationType_.Exclude(InterpretationType::itHTML);
}

// Set the colour offset before this call, since defOffsColor_ is computed only here.
// Interpretation and colouring types, fonts and dialect carry over from text to text.
void BaseHandler::SetDefaults(uint32_t color, int32_t size, platform::fonts::FontStyles style) {
  defColor_ = color;
  defSize_ = size;
  defStyle_ = style;
  // The offset colour moves each channel by half the offset (a percentage of 255).
  const uint32_t rgb = platform::graphics::ColorToRGB(color);
  // An offset of 20 gives 25. A channel of 100 becomes 125; one of 240 would reach 265, so it
  // moves down to 215 instead.
  const int32_t d = static_cast<int32_t>(std::trunc(colorOffset_ * 2.55 / 2));
  uint32_t offs = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t v = static_cast<int32_t>((rgb >> shift) & 0xFF);
    const int32_t moved = v + d < 256 ? v + d : v - d;
    offs |= static_cast<uint32_t>(moved & 0xFF) << shift;
  }
  defOffsColor_ = offs;
  color_ = color;
  size_ = size;
  style_ = style;
  addY_ = 0;
  dontWrap_ = false;
  subStyle_ = SubStyle::ssNormal;
  position_ = 1;
  ReleaseLists();
}

void BaseHandler::Clear() {
  ReleaseLists();
}

void BaseHandler::ReleaseLists() {
  for (HTMLTags& list : lists_) {
    std::shared_ptr<std::vector<HTMLTag>> store = list.TakeStore();
    // A store shared by three split lines shows counts of 3, 2 and 1 as the lists give it up, so
    // it enters the pool once, with its last holder. The list objects stay in lists_ for reuse.
    if (store && store.use_count() == 1) storePool_.push_back(std::move(store));
  }
  count_ = 0;
}

// Creates the first list on demand. That is why NewLine does nothing while no list is in use.
HTMLTags& BaseHandler::LastList() {
  if (count_ == 0) {
    if (lists_.empty()) lists_.emplace_back();
    lists_[0].Clear();
    count_ = 1;
  }
  return lists_[static_cast<size_t>(count_ - 1)];
}

void BaseHandler::NewLine() {
  if (count_ == 0) return;
  if (static_cast<size_t>(count_) == lists_.size()) lists_.emplace_back();
  lists_[static_cast<size_t>(count_)].Clear();
  ++count_;
}

// AddTag calls this after appending, so the last record is the new one and its predecessor is
// either next to it or at the end of the line before. The pointer is good only until records are
// added again.
HTMLTag* BaseHandler::PrevTag() {
  if (count_ == 0) return nullptr;
  HTMLTags& last = lists_[static_cast<size_t>(count_ - 1)];
  if (last.Count() >= 2) return &last.Items(last.Count() - 2);
  if (count_ < 2) return nullptr;
  HTMLTags& before = lists_[static_cast<size_t>(count_ - 2)];
  return before.Count() > 0 ? &before.Items(before.Count() - 1) : nullptr;
}

void BaseHandler::AddTag() {
  HTMLTags& list = LastList();
  // The second part of a split line already shares a store and must keep it.
  if (!list.HasStore()) {
    if (storePool_.empty()) {
      list.SetStore(std::make_shared<std::vector<HTMLTag>>());
    } else {
      list.SetStore(std::move(storePool_.back()));
      storePool_.pop_back();
    }
  }
  HTMLTag tag;
  tag.Position = position_;
  tag.Size = size_;
  tag.Style = style_;
  tag.Color = color_;
  tag.AddY = addY_;
  tag.DontWRAP = dontWrap_;
  tag.SubType = subStyle_;
  tag.Small = size_ != defSize_;
  list.Add(tag);
  // Fetched after Add, which can move the records to other memory.
  HTMLTag& added = list.Items(list.Count() - 1);
  if (!AllowTags()) {
    added.Default = true;
  } else if (const HTMLTag* prev = PrevTag()) {
    added.Default = added.Style == prev->Style && added.Color == prev->Color &&
                    added.Size == prev->Size && added.AddY == prev->AddY &&
                    added.DontWRAP == prev->DontWRAP;
  } else {
    // The very first record has no predecessor and is measured against the defaults.
    added.Default = added.Style == defStyle_ && added.Color == defColor_ && added.Size == defSize_;
  }
}

// Keeps records, output characters and position_ in step: one record per character, made before
// position_ moves on. Stops early at the end of the input.
void BaseHandler::RecordChars(Scan& scan, int32_t count) {
  for (int32_t n = 0; n < count && scan.Pos < scan.In.size(); ++n) {
    AddTag();
    scan.Out.push_back(scan.In[scan.Pos++]);
    ++position_;
  }
}

void BaseHandler::SplitLine(int32_t index, bool addHyphen) {
  if (count_ == 0) return;
  if (index < 0 || index >= lists_[static_cast<size_t>(count_ - 1)].Count()) return;
  // Must come before the two references below, because growing the vector would leave them
  // dangling.
  if (static_cast<size_t>(count_) == lists_.size()) lists_.emplace_back();
  HTMLTags& last = lists_[static_cast<size_t>(count_ - 1)];
  HTMLTags& next = lists_[static_cast<size_t>(count_)];
  next.Clear();
  ++count_;
  last.SplitInto(index, next);
  // The whole line moved on, so there is no earlier record to copy, and no hyphen is added either.
  if (index == 0) return;
  const HTMLTag before = last.Items(index - 1);
  if (addHyphen) {
    HTMLTag hyphen;
    hyphen.Assign(before);
    // The index check above leaves next at least one record, so last no longer ends the shared
    // store and Add gives it its own. The hyphen's DontWRAP stays false, since Assign skips it.
    last.Add(hyphen);
  } else if (next.Items(0).Default) {
    // The copy brings the predecessor's Position and Default flag along; DontWRAP stays the
    // record's own.
    next.Items(0).Assign(before);
  }
}

void BaseHandler::ExpandTags(core::String& s) {
  if (s.empty()) return;
  if (!AllowTags()) {
    for (size_t i = 0; i < s.size(); ++i) {
      AddTag();
      ++position_;
    }
    return;
  }
  // The stack of open tags lives for this one call, but style_, color_, size_ and the other
  // current values are members: a tag left open still formats the next source line.
  Scan scan;
  scan.In = std::move(s);
  scan.Out.reserve(scan.In.size());
  const bool html = interpretationType_.Has(InterpretationType::itHTML);
  const bool bbcode = interpretationType_.Has(InterpretationType::itBBCode);
  const bool hlHtml = hightlightingType_.Has(HightlightingType::ihHTML);
  const bool hlBBCode = hightlightingType_.Has(HightlightingType::ihBBCode);
  const bool hlExpr = hightlightingType_.Has(HightlightingType::ihExpressions);
  const bool hlSql = hightlightingType_.Has(HightlightingType::ihSQL) && synDialectStyle_;
  if (hlSql) {
    const auto halves = [](const core::String& pair, core::String& open, core::String& close) {
      // For a five-character text half is 2, so the middle separator belongs to neither marker.
      const size_t half = pair.size() / 2;
      open = pair.substr(0, half);
      close = pair.substr(pair.size() - half);
    };
    halves(synDialectStyle_->BlockComment1(), scan.Open1, scan.Close1);
    halves(synDialectStyle_->BlockComment2(), scan.Open2, scan.Close2);
    scan.Quote = synDialectStyle_->StringQuote();
    scan.LineComment = synDialectStyle_->LineComment();
  }
  // A handler that returns true has dealt with the text at scan.Pos, and the loop looks again from
  // there, which is how openings re-inserted by CloseTag get read. Interpretation goes before
  // colouring, so a recognised tag is removed and not coloured.
  while (scan.Pos < scan.In.size()) {
    if (html && InterpretTag(scan, u'<', u'>')) continue;
    if (bbcode && InterpretTag(scan, u'[', u']')) continue;
    if (hlHtml && HighlightTag(scan, u'<', u'>')) continue;
    if (hlBBCode && HighlightTag(scan, u'[', u']')) continue;
    if (hlExpr && HighlightExpression(scan)) continue;
    if (hlSql && HighlightSQL(scan)) continue;
    RecordChars(scan, 1);
  }
  s = std::move(scan.Out);
  // A line of nothing but tags becomes one space with one record, keeping its formatting.
  // position_ does not move, as no source character stands behind the space.
  if (s.empty()) {
    AddTag();
    s = u" ";
  }
}

// Tells the short tags apart by where the closing bracket stands, then compares words. Each
// recognised tag is deleted and its length added to position_, so positions still count the source
// text. Returning false leaves the tag to the later handlers or to be recorded as plain text.
bool BaseHandler::InterpretTag(Scan& scan, char16_t l, char16_t r) {
  if (scan.At(0) != l) return false;
  const auto letterStyle = [](char16_t c, FontStyle& style) {
    switch (Scan::UpperAscii(c)) {
      case u'B':
        style = FontStyle::Bold;
        return true;
      case u'I':
        style = FontStyle::Italic;
        return true;
      case u'U':
        style = FontStyle::Underline;
        return true;
      default:
        return false;
    }
  };
  // One upper-case spelling per style lets CloseTag match names whatever case the source uses.
  const auto letterName = [](FontStyle style) {
    return style == FontStyle::Bold ? u"B" : style == FontStyle::Italic ? u"I" : u"U";
  };
  FontStyle style;
  if (scan.At(2) == r) {
    if (!letterStyle(scan.At(1), style)) return false;
    style_.Include(style);
    scan.Stack.emplace_back(letterName(style), core::String());
    scan.Delete(3);
    position_ += 3;
    return true;
  }
  const bool closing = scan.At(1) == u'/';
  if (closing && scan.At(3) == r) {
    if (!letterStyle(scan.At(2), style)) return false;
    style_.Exclude(style);
    scan.Delete(4);
    position_ += 4;
    // Runs after the deletion, so that re-inserted openings take the closing tag's place.
    CloseTag(scan, letterName(style), l, r);
    return true;
  }
  const auto wordR = [&](size_t k, core::StringView word) {
    return scan.WordAt(k, word) && scan.At(k + word.size()) == r;
  };
  if (closing) {
    if (wordR(2, u"STRIKE")) {
      style_.Exclude(FontStyle::StrikeOut);
      scan.Delete(9);
      position_ += 9;
      CloseTag(scan, u"STRIKE", l, r);
      return true;
    }
    if (wordR(2, u"NOWRAP")) {
      dontWrap_ = false;
      scan.Delete(9);
      position_ += 9;
      CloseTag(scan, u"NOWRAP", l, r);
      return true;
    }
    if (wordR(2, u"FONT")) {
      // Goes back to the default first; if an outer FONT is still open, CloseTag re-inserts it and
      // its colour returns when it is read again.
      color_ = defColor_;
      scan.Delete(7);
      position_ += 7;
      CloseTag(scan, u"FONT", l, r);
      return true;
    }
    const bool sub = wordR(2, u"SUB");
    if (sub || wordR(2, u"SUP")) {
      scan.Delete(6);
      position_ += 6;
      CloseTag(scan, sub ? u"SUB" : u"SUP", l, r);
      size_ = defSize_;
      addY_ = 0;
      subStyle_ = SubStyle::ssNormal;
      return true;
    }
  }
  if (scan.At(4) == r) {
    const bool sub = scan.WordAt(1, u"SUB");
    if (!sub && !scan.WordAt(1, u"SUP")) return false;
    // Taken from the default size, not the current one, so nesting does not shrink further: 12
    // gives 8, and 10 gives 7.
    size_ = HtmlTagsRoundEven(defSize_ / 1.5);
    addY_ = sub ? 1 : 0;
    subStyle_ = sub ? SubStyle::ssSubscript : SubStyle::ssSuperscript;
    scan.Stack.emplace_back(sub ? u"SUB" : u"SUP", core::String());
    scan.Delete(5);
    position_ += 5;
    return true;
  }
  if (Scan::UpperAscii(scan.At(1)) == u'N' && wordR(1, u"NOWRAP")) {
    dontWrap_ = true;
    scan.Stack.emplace_back(u"NOWRAP", core::String());
    scan.Delete(8);
    position_ += 8;
    return true;
  }
  if (Scan::UpperAscii(scan.At(1)) == u'S' && wordR(1, u"STRIKE")) {
    style_.Include(FontStyle::StrikeOut);
    scan.Stack.emplace_back(u"STRIKE", core::String());
    scan.Delete(8);
    position_ += 8;
    return true;
  }
  if (scan.WordAt(1, u"FONT COLOR")) return InterpretFontColor(scan, r);
  return false;
}

bool BaseHandler::InterpretFontColor(Scan& scan, char16_t r) {
  const core::String& in = scan.In;
  // Skips the bracket and the ten characters of FONT COLOR.
  size_t k = scan.Pos + 11;
  while (k < in.size() && in[k] != u'=') ++k;
  if (k < in.size()) ++k;
  while (k < in.size() && in[k] == u' ') ++k;
  size_t end = k;
  while (end < in.size() && in[end] != r) ++end;
  // Kept as written, quotes included, so that a re-inserted opening parses the same way.
  const core::String written = in.substr(k, end - k);
  scan.Stack.emplace_back(u"FONT", u"COLOR = " + written);
  if (written.empty()) return false;
  core::StringView value = written;
  if (value.size() > 3 && value.front() == u'"' && value.back() == u'"')
    value = value.substr(1, value.size() - 2);
  uint32_t color = 0;
  if (!value.empty() && value.front() == u'#') {
    uint32_t rgb = 0;
    if (!HtmlTagsHexValue(value.substr(1), rgb))
      throw core::ConvertException("'" + core::U8(value) + "' is not a valid colour value");
    // Swaps the outer channels, as colours here hold red in the low byte: #FF8000 becomes
    // 0x0080FF.
    color = (rgb & 0xFF00FF00u) | ((rgb & 0xFF) << 16) | ((rgb >> 16) & 0xFF);
  } else if (!platform::graphics::IdentToColor(u"cl" + core::String(value), color)) {
    return false;
  }
  color_ = color;
  // With no closing bracket, end is in.size() and the tag takes the rest of the line.
  const size_t length = std::min(end + 1, in.size()) - scan.Pos;
  scan.Delete(length);
  position_ += static_cast<int32_t>(length);
  return true;
}

// Walks the stack from the innermost tag. Tags above the matching one are taken off and written
// back into the input as openings, to be read and stacked again. With red and blue FONT tags open,
// closing FONT drops blue and writes red back, so the following text is red.
void BaseHandler::CloseTag(Scan& scan, const char16_t* name, char16_t l, char16_t r) {
  auto& stack = scan.Stack;
  const auto reopen = [&](size_t index) {
    core::String text(1, l);
    text += stack[index].first;
    if (!stack[index].second.empty()) text += u' ' + stack[index].second;
    text += r;
    scan.Insert(text);
    // Balances what reading the opening adds later: FONT COLOR = red with its brackets takes off
    // 18 and then adds 18, so following characters keep their source positions.
    position_ -= static_cast<int32_t>(text.size());
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(index));
  };
  size_t index = stack.size();
  while (index > 0) {
    --index;
    if (stack[index].first != name) {
      reopen(index);
      continue;
    }
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the nearest earlier tag of the same name is reopened, because the closing tag has just
    // reset its effect. Tags of other names passed on the way stay on the stack.
    while (index > 0) {
      --index;
      if (stack[index].first == name) {
        reopen(index);
        break;
      }
    }
    break;
  }
}

}  // namespace qv::report::text
