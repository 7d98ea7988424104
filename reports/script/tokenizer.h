// The script tokenizer: reads one token kind at a time at the current position, so a
// failed rule only moves the position back.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::script {

using core::String;
using core::StringView;

// The 8-bit character codes allowed in identifiers.
using IdentifierCharset = std::bitset<256>;

// A line and a column, both from 1.
struct TextPoint {
  int32_t Line = 1;
  int32_t Column = 1;
};

// Reads tokens from a script text on demand; it keeps no token stream, so every read is
// a function of the text, the settings and the position. Positions are character
// indexes from 1 (Size() + 1 is the end); a read that finds nothing returns an empty
// text and leaves the position where the token would have started (after white space).
class Parser {
 public:
  Parser();

  // Back to the default settings: no keywords, "//" line comments, "{,}" and "(*,*)"
  // block comments, "$" hexadecimal numbers, "'" quotes, letters, digits and "_" in
  // identifiers, line ends as white space, not case-sensitive.
  void Clear();

  // The text; the position returns to 1.
  void SetText(StringView text);
  const String& Text() const { return text_; }
  int32_t Size() const { return static_cast<int32_t>(text_.size()); }
  int32_t Position() const { return position_; }
  // Sets the position and the token start.
  void SetPosition(int32_t position);
  // Where the token being read started (set by SkipSpaces and SetPosition).
  int32_t LastPosition() const { return lastPosition_; }

  // Settings.
  void AddKeyword(StringView keyword);
  bool IsKeyWord(StringView s) const;
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on);
  bool SpecStrChar() const { return specStrChar_; }
  void SetSpecStrChar(bool on) { specStrChar_ = on; }
  bool SkipEOL() const { return skipEOL_; }
  void SetSkipEOL(bool on);
  bool SkipSpace() const { return skipSpace_; }
  void SetSkipSpace(bool on) { skipSpace_ = on; }
  // The line-continuation character (only its first character counts; empty: none).
  const String& SkipChar() const { return skipChar_; }
  void SetSkipChar(StringView s);
  const String& StringQuotes() const { return stringQuotes_; }
  void SetStringQuotes(StringView s) { stringQuotes_ = String(s); }
  const String& HexSequence() const { return hexSequence_; }
  void SetHexSequence(StringView s) { hexSequence_ = String(s); }
  const String& CommentLine1() const { return commentLine1_; }
  void SetCommentLine1(StringView s);
  const String& CommentLine2() const { return commentLine2_; }
  void SetCommentLine2(StringView s);
  // A block comment as its opening and closing marker separated by a comma.
  const String& CommentBlock1() const { return commentBlock1_; }
  void SetCommentBlock1(StringView s);
  const String& CommentBlock2() const { return commentBlock2_; }
  void SetCommentBlock2(StringView s);
  // The identifier characters become exactly those of `s` (their low eight bits).
  void ConstructCharset(StringView s);
  IdentifierCharset& IdentifierChars() { return identChars_; }
  const IdentifierCharset& IdentifierChars() const { return identChars_; }

  // Skips white space (codes 0 to 32; a carriage return is no white space when line
  // ends are significant), line continuations and comments.
  void SkipSpaces();
  // After white space: a run of carriage returns and line feeds.
  bool GetEOL();
  // One printable ASCII punctuation character at the position (no white space skipped).
  String GetChar();
  String GetWord();
  // A word that is not a keyword.
  String GetIdent();
  // The number as written, hexadecimal numbers always with "$" in front.
  String GetNumber();
  // Adjacent quoted parts and character codes, joined and put in single quotes.
  String GetString();
  // Called after a "<": the text up to the matching ">" or "]" outside quotes.
  String GetFRString();

  // "line:column" of the current position.
  String GetXYPosition() const;
  // The position X plus the start of line Y; -1 when there is no such line.
  int32_t GetPlainPosition(TextPoint point) const;

  // The same without copying, for the grammar interpreter. Word-like reads return the
  // token as a view into the text (empty: nothing found).
  StringView ReadChar();
  StringView ReadWord();
  StringView ReadIdent();
  // Where white space from `position` ends (the settings apply; the position stays).
  int32_t SkipFrom(int32_t position) const;
  TextPoint PointAt(int32_t position) const;
  static String FormatPoint(TextPoint point);

 private:
  char16_t At(int32_t position) const {
    return position >= 1 && position <= Size() ? text_[static_cast<size_t>(position - 1)] : 0;
  }
  bool MatchesAt(int32_t position, StringView marker) const;
  bool IsIdentChar(char16_t c) const { return c > 126 || identChars_[c]; }
  bool IsWhite(char16_t c) const { return c <= 32 && !(c == 13 && !skipEOL_); }
  bool IsHexDigit(char16_t c) const;
  // The end of an integer at `position` (hexadecimal with the prefix, or decimal), or
  // `position` when there is none.
  int32_t ScanInteger(int32_t position) const;
  // Reads one quoted part at position_ into `out`; false (nothing consumed) otherwise.
  bool ReadQuotedPart(String& out);
  bool ReadCharCode(String& out);
  int32_t SkipUncached(int32_t position) const;

  String text_;
  int32_t position_ = 1;
  int32_t lastPosition_ = 1;
  std::vector<int32_t> lineStarts_;  // 0, then the position of every line feed

  std::vector<String> keywords_;  // sorted; lower-cased unless case-sensitive
  bool caseSensitive_ = false;
  bool specStrChar_ = false;
  bool skipEOL_ = true;
  bool skipSpace_ = true;
  String skipChar_;
  String stringQuotes_;
  String hexSequence_;
  String commentLine1_, commentLine2_;
  String commentBlock1_, commentBlock2_;
  String block1Open_, block1Close_, block2Open_, block2Close_;
  IdentifierCharset identChars_;

  // The last two white-space skips: rules that fail go back and skip the same white
  // space (a long comment, say) again, so the answers are kept.
  void ForgetSkips() const { skipCache_[0].From = skipCache_[1].From = -1; }
  struct SkipAnswer {
    int32_t From = -1;
    int32_t To = -1;
  };
  mutable SkipAnswer skipCache_[2];
  mutable uint8_t skipCacheNext_ = 0;
};

}  // namespace qv::script
