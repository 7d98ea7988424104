// The script tokenizer's reads: white space and comments, words, numbers, strings,
// report references and positions by line and column.
#include "reports/script/tokenizer.h"

#include <algorithm>

namespace qv::script {

namespace script_tokenizer {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

char16_t LowerAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Three-way comparison of a word with a lower-cased keyword, the word lower-cased on the
// fly (ASCII), so a lookup allocates nothing.
int CompareLowered(StringView word, StringView keyword) {
  const size_t n = std::min(word.size(), keyword.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t a = LowerAscii(word[i]);
    if (a != keyword[i]) return a < keyword[i] ? -1 : 1;
  }
  return word.size() == keyword.size() ? 0 : (word.size() < keyword.size() ? -1 : 1);
}

// The first comma splits the pair: "{,}" gives "{" and "}". Without a comma the whole string is
// the opener and the closer is empty, which makes SkipUncached run such a comment to the end of
// the text.
void SplitBlock(StringView block, String& open, String& close) {
  const size_t comma = block.find(u',');
  if (comma == StringView::npos) {
    open = String(block);
    close.clear();
  } else {
    open = String(block.substr(0, comma));
    close = String(block.substr(comma + 1));
  }
}

// Codes above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and
// 0xDE00. Callers cap an overlong code at 0x110000, which lands in the first branch and yields
// U+FFFD.
void AppendCode(String& out, uint32_t code) {
  if (code > 0x10FFFF) {
    out.push_back(0xFFFD);
  } else if (code > 0xFFFF) {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

// Valid only after IsHexDigit has accepted the character; there is no result for failure.
uint32_t HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}

}  // namespace script_tokenizer

Parser::Parser() {
  Clear();
  SetText(StringView());
}

// Resets the keywords and the language settings but keeps the text, the position and the line
// starts, so a parser can be configured before or after SetText. Settings assigned directly here
// bypass their setters, hence the ForgetSkips at the end.
void Parser::Clear() {
  keywords_.clear();
  caseSensitive_ = false;
  specStrChar_ = false;
  commentLine1_ = u"//";
  commentLine2_.clear();
  SetCommentBlock1(u"{,}");
  SetCommentBlock2(u"(*,*)");
  hexSequence_ = u"$";
  identChars_.reset();
  for (char16_t c = u'0'; c <= u'9'; ++c) identChars_.set(c);
  for (char16_t c = u'A'; c <= u'Z'; ++c) identChars_.set(c);
  for (char16_t c = u'a'; c <= u'z'; ++c) identChars_.set(c);
  identChars_.set(u'_');
  skipChar_.clear();
  skipEOL_ = true;
  stringQuotes_ = u"'";
  skipSpace_ = true;
  ForgetSkips();
}

// Positions count UTF-16 units from 1, while lineStarts_ holds the number of units before each
// line: "ab\ncd" gives 0 and 3. The first entry exists even for an empty text, and PointAt relies
// on it.
void Parser::SetText(StringView text) {
  text_ = String(text);
  position_ = lastPosition_ = 1;
  ForgetSkips();
  lineStarts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == u'\n') lineStarts_.push_back(static_cast<int32_t>(i + 1));
}

// Size() + 1 is a valid position and means the whole text has been read.
void Parser::SetPosition(int32_t position) {
  position_ = lastPosition_ = std::clamp(position, 1, Size() + 1);
}

// The list stays sorted and without duplicates because IsKeyWord searches it by halves. The
// keyword is stored in the form the current case setting compares with, so set case sensitivity
// before adding keywords whose capitals matter.
void Parser::AddKeyword(StringView keyword) {
  String k = caseSensitive_ ? String(keyword) : core::AsciiLower(keyword);
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), k);
  if (it == keywords_.end() || *it != k) keywords_.insert(it, std::move(k));
}

// Turning sensitivity on cannot restore capitals already lowered: "While" added before the switch
// then matches only "while". Turning it off can change the order and make entries equal, such as
// "If" and "if", so the list is sorted and thinned again.
void Parser::SetCaseSensitive(bool on) {
  if (caseSensitive_ == on) return;
  caseSensitive_ = on;
  if (!on)
    for (String& k : keywords_) k = core::AsciiLower(k);
  std::sort(keywords_.begin(), keywords_.end());
  keywords_.erase(std::unique(keywords_.begin(), keywords_.end()), keywords_.end());
}

bool Parser::IsKeyWord(StringView s) const {
  if (s.empty()) return false;
  if (caseSensitive_) return std::binary_search(keywords_.begin(), keywords_.end(), s);
  auto it = std::lower_bound(
      keywords_.begin(), keywords_.end(), s,
      [](const String& k, StringView w) { return script_tokenizer::CompareLowered(w, k) > 0; });
  return it != keywords_.end() && script_tokenizer::CompareLowered(s, *it) == 0;
}

void Parser::SetSkipEOL(bool on) {
  skipEOL_ = on;
  ForgetSkips();
}

void Parser::SetSkipChar(StringView s) {
  skipChar_ = String(s);
  ForgetSkips();
}

void Parser::SetCommentLine1(StringView s) {
  commentLine1_ = String(s);
  ForgetSkips();
}

void Parser::SetCommentLine2(StringView s) {
  commentLine2_ = String(s);
  ForgetSkips();
}

void Parser::SetCommentBlock1(StringView s) {
  commentBlock1_ = String(s);
  script_tokenizer::SplitBlock(s, block1Open_, block1Close_);
  ForgetSkips();
}

void Parser::SetCommentBlock2(StringView s) {
  commentBlock2_ = String(s);
  script_tokenizer::SplitBlock(s, block2Open_, block2Close_);
  ForgetSkips();
}

// Replaces the whole set, so digits and the underscore belong to words only when listed in the
// argument.
void Parser::ConstructCharset(StringView s) {
  identChars_.reset();
  for (char16_t c : s) identChars_.set(c & 0xFF);
}

// An empty marker matches nowhere, which is how an unset comment marker or hexadecimal prefix is
// switched off.
bool Parser::MatchesAt(int32_t position, StringView marker) const {
  if (marker.empty() || position < 1 || position - 1 + marker.size() > text_.size()) return false;
  return StringView(text_).substr(static_cast<size_t>(position - 1), marker.size()) == marker;
}

bool Parser::IsHexDigit(char16_t c) const {
  return script_tokenizer::IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Remembers the last two computed answers, so rules that go back to the same place do not scan a
// long comment again. An answer depends on the text and on the skip and comment settings, so a
// change to those must call ForgetSkips. The method is const but writes the cache.
int32_t Parser::SkipFrom(int32_t position) const {
  for (const SkipAnswer& answer : skipCache_)
    if (answer.From == position) return answer.To;
  const int32_t end = SkipUncached(position);
  skipCache_[skipCacheNext_] = {position, end};
  skipCacheNext_ ^= 1;
  return end;
}

// Returns the first position that is not skipped, or Size() + 1. Each round removes one kind of
// thing and starts over, since blanks, comments and continuations may follow one another in any
// order.
int32_t Parser::SkipUncached(int32_t p) const {
  const int32_t size = Size();
  const StringView text = text_;
  const char16_t continuation = skipChar_.empty() ? 0 : skipChar_[0];
  // After a line-continuation character, the white space and comments up to the next
  // run of line ends are skipped together with that run.
  bool wantLineEnd = false;
  for (;;) {
    while (p <= size && IsWhite(At(p))) ++p;
    // For "_\r\n  y" the underscore is passed, then the line end at 824, then the blanks, and the
    // result is 6, the position of "y". The underscore stays consumed even when other text follows
    // it on the line.
    if (continuation != 0 && p <= size && At(p) == continuation) {
      ++p;
      wantLineEnd = true;
      continue;
    }
    if (p > size) return p;
    const bool line1 = MatchesAt(p, commentLine1_);
    if (line1 || MatchesAt(p, commentLine2_)) {
      // To the line feed; when line ends count and the comment follows other text on its
      // line, to the carriage return, so the line end still ends the statement.
      const bool stopAtReturn = !skipEOL_ && p != 1 && At(p - 1) != u'\n';
      p += static_cast<int32_t>((line1 ? commentLine1_ : commentLine2_).size());
      while (p <= size && At(p) != u'\n' && !(stopAtReturn && At(p) == u'\r')) ++p;
      continue;
    }
    const String* close = nullptr;
    if (MatchesAt(p, block1Open_)) {
      p += static_cast<int32_t>(block1Open_.size());
      close = &block1Close_;
    } else if (MatchesAt(p, block2Open_)) {
      p += static_cast<int32_t>(block2Open_.size());
      close = &block2Close_;
    }
    // Block comments do not nest and end at the first closer; without one they take the rest of
    // the text. In "{ b } x" the closer is found at offset 4, so p becomes 4 + 1 + 1 = 6, the
    // blank after it.
    if (close) {
      const size_t at =
          close->empty() ? StringView::npos : text.find(*close, static_cast<size_t>(p - 1));
      p = at == StringView::npos ? size + 1 : static_cast<int32_t>(at + close->size()) + 1;
      continue;
    }
    if (wantLineEnd && (At(p) == u'\r' || At(p) == u'\n')) {
      while (At(p) == u'\r' || At(p) == u'\n') ++p;
      wantLineEnd = false;
      continue;
    }
    return p;
  }
}

// Also records lastPosition_, the place ReadIdent returns to when the word is a keyword.
void Parser::SkipSpaces() {
  position_ = lastPosition_ = SkipFrom(position_);
}

// A run of line ends counts as one, so empty lines go with it. When the answer is false, the
// blanks and comments before the position stay skipped.
bool Parser::GetEOL() {
  SkipSpaces();
  if (At(position_) != u'\r' && At(position_) != u'\n') return false;
  while (At(position_) == u'\r' || At(position_) == u'\n') ++position_;
  return true;
}

// Accepts ASCII punctuation only and skips no white space first. The view points into text_, so it
// must not be used after the next SetText.
StringView Parser::ReadChar() {
  const char16_t c = At(position_);
  const bool punctuation = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                           (c >= 123 && c <= 126);
  if (!punctuation) return StringView();
  return StringView(text_).substr(static_cast<size_t>(position_++ - 1), 1);
}

String Parser::GetChar() {
  return String(ReadChar());
}

StringView Parser::ReadWord() {
  if (skipSpace_) SkipSpaces();
  const int32_t start = position_;
  const char16_t first = At(start);
  // Characters above 126 may start a word without a lookup in identChars_; a digit may not, even
  // when the set contains it. On failure the position stays after the skipped white space.
  if (!(first > 126 || (identChars_[first] && !script_tokenizer::IsDigit(first))) || start > Size())
    return StringView();
  int32_t p = start + 1;
  while (p <= Size() && IsIdentChar(At(p))) ++p;
  position_ = p;
  return StringView(text_).substr(static_cast<size_t>(start - 1), static_cast<size_t>(p - start));
}

String Parser::GetWord() {
  return String(ReadWord());
}

// A keyword is given back, not consumed: for "  begin" the result is empty and the position is 3,
// at the word, so another rule can read it.
StringView Parser::ReadIdent() {
  const StringView word = ReadWord();
  if (!word.empty() && IsKeyWord(word)) {
    position_ = lastPosition_;
    return StringView();
  }
  return word;
}

String Parser::GetIdent() {
  return String(ReadIdent());
}

// Returns p itself when there is no number. A prefix without a hexadecimal digit after it falls
// through to the decimal scan, so with the prefix "0x" the text "0x" ends after its "0".
int32_t Parser::ScanInteger(int32_t p) const {
  if (MatchesAt(p, hexSequence_)) {
    int32_t q = p + static_cast<int32_t>(hexSequence_.size());
    if (IsHexDigit(At(q))) {
      while (IsHexDigit(At(q))) ++q;
      return q;
    }
  }
  while (script_tokenizer::IsDigit(At(p))) ++p;
  return p;
}

String Parser::GetNumber() {
  SkipSpaces();
  const int32_t start = position_;
  const int32_t integerEnd = ScanInteger(start);
  if (integerEnd == start) return String();
  int32_t end = integerEnd;
  bool fractionFailed = false;
  if (At(end) == u'.') {
    if (script_tokenizer::IsDigit(At(end + 1))) {
      end += 1;
      while (script_tokenizer::IsDigit(At(end))) ++end;
    } else {
      fractionFailed = true;  // "1..5": the number is the integer alone
    }
  }
  // The exponent counts only with at least one digit. In "1.5e" the scan at q finds none, so end
  // stays at 4 and the "e" is left for the next read.
  if (!fractionFailed && (At(end) == u'e' || At(end) == u'E')) {
    int32_t q = end + 1;
    if (At(q) == u'+' || At(q) == u'-') ++q;
    if (script_tokenizer::IsDigit(At(q))) {
      while (script_tokenizer::IsDigit(At(q))) ++q;
      end = q;
    }
  }
  position_ = end;
  String number = text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
  // Callers get one notation for every language: "0xFF" comes back as "$FF".
  if (hexSequence_ != u"$" && !hexSequence_.empty())
    number = core::ReplaceAll(number, hexSequence_, u"$");
  return number;
}

// Appends the part's contents without its quotes. On failure neither out nor position_ changes,
// which lets GetString keep the parts it has already read.
bool Parser::ReadQuotedPart(String& out) {
  const char16_t quote = stringQuotes_.empty() ? 0 : stringQuotes_[0];
  if (quote == 0 || At(position_) != quote || position_ > Size()) return false;
  const size_t keep = out.size();
  int32_t p = position_ + 1;
  for (;;) {
    if (p > Size()) break;
    const char16_t c = At(p);
    if (c == quote) {
      // A doubled quote stands for one quote only when backslash escapes are off. With them on,
      // the quote closes the part, and GetString joins an adjacent part: "a""b" reads as ab.
      if (!specStrChar_ && At(p + 1) == quote) {
        out.push_back(quote);
        p += 2;
        continue;
      }
      position_ = p + 1;
      return true;
    }
    if (c < 32 && c != u'\t') break;
    if (specStrChar_ && c == u'\\') {
      const char16_t e = At(p + 1);
      if (p + 1 > Size() || (e < 32 && e != u'\t')) break;
      p += 2;
      if (e == u'n' || e == u'N') {
        out.push_back(u'\n');
      } else if (e == u'r' || e == u'R') {
        out.push_back(u'\r');
      } else if (e == u'x') {
        uint32_t code = 0;
        bool any = false;
        while (IsHexDigit(At(p))) {
          // The cap keeps the multiplication within 32 bits however many digits follow. All of
          // them are taken, so \x41b is the single code 0x41B.
          code = std::min<uint32_t>(code * 16 + script_tokenizer::HexValue(At(p)), 0x110000);
          any = true;
          ++p;
        }
        if (any) script_tokenizer::AppendCode(out, code);
      } else {
        // An unknown escape stands for the character itself: \q gives q, and an escaped quote does
        // not end the string.
        out.push_back(e);
      }
      continue;
    }
    // A run of plain characters is copied in one step.
    int32_t end = p + 1;
    while (end <= Size()) {
      const char16_t d = At(end);
      if (d == quote || (d < 32 && d != u'\t') || (specStrChar_ && d == u'\\')) break;
      ++end;
    }
    out.append(text_, static_cast<size_t>(p - 1), static_cast<size_t>(end - p));
    p = end;
  }
  out.resize(keep);  // unterminated, or a line end inside: the part fails
  return false;
}

// Reads codes such as #13 or, with the prefix "$", #$41. Without digits the position stays on the
// "#", so 'ok'# ends at 5.
bool Parser::ReadCharCode(String& out) {
  if (At(position_) != u'#') return false;
  int32_t p = position_ + 1;
  uint32_t code = 0;
  bool any = false;
  if (MatchesAt(p, hexSequence_) && IsHexDigit(At(p + static_cast<int32_t>(hexSequence_.size())))) {
    p += static_cast<int32_t>(hexSequence_.size());
    while (IsHexDigit(At(p))) {
      code = std::min<uint32_t>(code * 16 + script_tokenizer::HexValue(At(p)), 0x110000);
      any = true;
      ++p;
    }
  } else {
    while (script_tokenizer::IsDigit(At(p))) {
      code = std::min<uint32_t>(code * 10 + (At(p) - u'0'), 0x110000);
      any = true;
      ++p;
    }
  }
  if (!any) return false;
  script_tokenizer::AppendCode(out, code);
  position_ = p;
  return true;
}

// Parts must touch, as white space is skipped only before the first. Quotes inside are not doubled
// again, so remove just the first and last character to get the value. An empty result means no
// string was found; an empty literal returns two quotes.
String Parser::GetString() {
  SkipSpaces();
  String result(1, u'\'');
  bool any = false;
  while (ReadQuotedPart(result) || ReadCharCode(result)) any = true;
  if (!any) return String();
  result.push_back(u'\'');
  return result;
}

// Call it with the position just after the opening bracket, which is why depth starts at 1. Both
// bracket kinds share one count: in "<a<b>c>" it goes 2, 1, 0 and the position stops on the last
// ">", which is left unread. Without a closer, the rest of the text is returned.
String Parser::GetFRString() {
  const int32_t start = position_;
  int32_t depth = 1;
  bool inSingle = false, inDouble = false;
  int32_t p = start;
  for (; p <= Size(); ++p) {
    const char16_t c = At(p);
    if (c == u'"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == u'\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (!inSingle && !inDouble) {
      if (c == u'<' || c == u'[') {
        ++depth;
      } else if ((c == u'>' || c == u']') && --depth == 0) {
        break;
      }
    }
  }
  position_ = p;
  return text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(p - start));
}

TextPoint Parser::PointAt(int32_t position) const {
  // The line is the number of line starts before the position, so a line feed belongs to
  // the line it ends.
  const auto it = std::lower_bound(lineStarts_.begin(), lineStarts_.end(), position);
  const auto line = static_cast<int32_t>(it - lineStarts_.begin());
  return {std::max(line, 1), position - lineStarts_[static_cast<size_t>(std::max(line, 1) - 1)]};
}

String Parser::FormatPoint(TextPoint point) {
  return core::IntToStr(point.Line) + u":" + core::IntToStr(point.Column);
}

String Parser::GetXYPosition() const {
  return FormatPoint(PointAt(position_));
}

int32_t Parser::GetPlainPosition(TextPoint point) const {
  if (point.Line < 1 || point.Line > static_cast<int32_t>(lineStarts_.size())) return -1;
  return point.Column + lineStarts_[static_cast<size_t>(point.Line - 1)];
}

}  // namespace qv::script
