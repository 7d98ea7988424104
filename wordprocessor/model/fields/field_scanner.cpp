// The field code iterator and scanner.
#include "wordprocessor/model/fields/field_scanner.h"

#include <algorithm>
#include <unordered_map>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

// Iterator.

DocumentFieldIterator::DocumentFieldIterator(const SimplePieceTable* pieceTable, const Field& field)
    : pieceTable_(pieceTable),
      runIndex_(field.Code().Start() + 1),
      lastRunIndex_(field.Code().End()) {
  SkipNestedFields();
  LoadRunText();
}

void DocumentFieldIterator::SkipNestedFields() {
  const TextRunCollection& runs = pieceTable_->Runs();
  for (;;) {
    if (runIndex_ >= lastRunIndex_) return;
    const TextRunBase* run = runs.GetItem(runIndex_);
    if (dynamic_cast<const FieldCodeStartRun*>(run)) {
      int32_t count = 1;
      int32_t index = runIndex_ + 1;
      for (; index < lastRunIndex_ && count > 0; ++index) {
        const TextRunBase* next = runs.GetItem(index);
        if (dynamic_cast<const FieldCodeStartRun*>(next)) ++count;
        if (dynamic_cast<const FieldCodeEndRun*>(next)) --count;
      }
      runIndex_ = index;
      ++nestedLevel_;
      continue;
    }
    if (nestedLevel_ > 0 && dynamic_cast<const FieldResultEndRun*>(run)) {
      ++runIndex_;
      --nestedLevel_;
      continue;
    }
    return;
  }
}

void DocumentFieldIterator::LoadRunText() {
  offset_ = 0;
  currentRunText_ = IsEnd() ? core::String() : pieceTable_->GetRunText(runIndex_);
  // An empty run (none is expected) is stepped over.
  while (!IsEnd() && currentRunText_.empty()) {
    ++runIndex_;
    SkipNestedFields();
    currentRunText_ = IsEnd() ? core::String() : pieceTable_->GetRunText(runIndex_);
  }
}

int32_t DocumentFieldIterator::Position() const {
  const int32_t run = std::min(runIndex_, lastRunIndex_);
  return pieceTable_->GetRunLogPosition(run) + (run == runIndex_ ? offset_ : 0);
}

char16_t DocumentFieldIterator::PeekNextChar() const {
  return IsEnd() ? u'\0' : currentRunText_[static_cast<size_t>(offset_)];
}

char16_t DocumentFieldIterator::ReadNextChar() {
  const char16_t c = PeekNextChar();
  AdvanceNextChar(true);
  return c;
}

void DocumentFieldIterator::AdvanceNextChar(bool skipNestedFields) {
  if (IsEnd()) return;
  if (++offset_ < static_cast<int32_t>(currentRunText_.size())) return;
  ++runIndex_;
  if (skipNestedFields) SkipNestedFields();
  LoadRunText();
}

// Scanner.

namespace field_scanner_impl {

const std::unordered_map<core::String, TokenKind>& FieldNames() {
  static const auto* names = [] {
    auto* map = new std::unordered_map<core::String, TokenKind>();
    const char16_t* group14[] = {u"IF",           u"COMPARE",      u"CREATEDATE",
                                 u"DATE",         u"EDITTIME",     u"PRINTDATE",
                                 u"SAVEDATE",     u"TIME",         u"DOCVARIABLE",
                                 u"GOTOBUTTON",   u"MACROBUTTON",  u"PRINT",
                                 u"ADVANCE",      u"SYMBOL",       u"INDEX",
                                 u"RD",           u"TA",           u"TC",
                                 u"TOA",          u"TOC",          u"XE",
                                 u"AUTOTEXT",     u"AUTOTEXTLIST", u"BIBLIOGRAPHY",
                                 u"CITATION",     u"HYPERLINK",    u"INCLUDEPICTURE",
                                 u"INCLUDETEXT",  u"LINK",         u"NOTEREF",
                                 u"PAGEREF",      u"QUOTE",        u"REF",
                                 u"STYLEREF",     u"ADDRESSBLOCK", u"ASK",
                                 u"DATABASE",     u"FILLIN",       u"GREETINGLINE",
                                 u"MERGEFIELD",   u"MERGEREC",     u"MERGESEQ",
                                 u"NEXT",         u"SET",          u"SKIPIF",
                                 u"NEXTIF",       u"AUTONUM",      u"AUTONUMLGL",
                                 u"AUTONUMOUT",   u"BARCODE",      u"LISTNUM",
                                 u"PAGE",         u"REVNUM",       u"SECTION",
                                 u"SECTIONPAGES", u"SEQ",          u"USERADDRESS",
                                 u"USERINITIALS", u"USERNAME",     u"FORMCHECKBOX",
                                 u"FORMDROPDOWN", u"FORMTEXT"};
    const char16_t* group15[] = {u"AUTHOR",  u"COMMENTS", u"KEYWORDS", u"LASTSAVEDBY",
                                 u"SUBJECT", u"TEMPLATE", u"TITLE"};
    const char16_t* group16[] = {u"BYTES",         u"CATEGORY",
                                 u"CHARACTERS",    u"CHARACTERSWITHSPACES",
                                 u"COMPANY",       u"CREATETIME",
                                 u"HYPERLINKBASE", u"LASTPRINTED",
                                 u"LASTSAVEDTIME", u"LINES",
                                 u"MANAGER",       u"NAMEOFAPPLICATION",
                                 u"ODMADOCID",     u"PAGES",
                                 u"PARAGRAPHS",    u"REVISIONNUMBER",
                                 u"SECURITY",      u"TOTALEDITINGTIME",
                                 u"WORDS"};
    const char16_t* group18[] = {u"FILENAME", u"FILESIZE", u"INFO",
                                 u"NUMCHARS", u"NUMPAGES", u"NUMWORDS"};
    for (const char16_t* name : group14) map->emplace(name, TokenKind::FieldName);
    for (const char16_t* name : group15) map->emplace(name, TokenKind::SummaryInfoFieldName);
    for (const char16_t* name : group16) map->emplace(name, TokenKind::DocumentPropertyName);
    map->emplace(u"DOCPROPERTY", TokenKind::DocProperty);
    for (const char16_t* name : group18) map->emplace(name, TokenKind::DocumentInfoFieldName);
    map->emplace(u"EQ", TokenKind::Eq);
    return map;
  }();
  return *names;
}

}  // namespace field_scanner_impl

FieldScanner::FieldScanner(IFieldIterator& iterator, bool supportFieldCommonStringFormat,
                           bool enableFieldNames, int32_t maxFieldSwitchLength)
    : iterator_(iterator),
      supportFieldCommonStringFormat_(supportFieldCommonStringFormat),
      enableFieldNames_(enableFieldNames),
      maxFieldSwitchLength_(maxFieldSwitchLength) {}

bool FieldScanner::IsWhiteSpace(char16_t c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

TokenKind FieldScanner::GetTokenKindByVal(const core::String& word) {
  const auto& names = field_scanner_impl::FieldNames();
  const auto it = names.find(word);
  return it == names.end() ? TokenKind::Invalid : it->second;
}

std::unique_ptr<Token> FieldScanner::Scan() {
  while (!iterator_.IsEnd() && IsWhiteSpace(iterator_.PeekNextChar())) iterator_.AdvanceNextChar();
  if (iterator_.IsEnd())
    return std::make_unique<Token>(TokenKind::Eof, iterator_.Position(), 1, u"");
  if (iterator_.PeekNextChar() == u'"') {
    first_ = false;
    return ScanQuotedText();
  }
  if (first_) {
    first_ = false;
    return ScanFirstToken();
  }
  return ScanInstruction();
}

std::unique_ptr<Token> FieldScanner::ScanQuotedText() {
  iterator_.AdvanceNextChar();
  const int32_t position = iterator_.Position();
  core::String value;
  while (!iterator_.IsEnd() && iterator_.PeekNextChar() != u'"') value += iterator_.ReadNextChar();
  const int32_t length = static_cast<int32_t>(value.size());
  if (!iterator_.IsEnd()) iterator_.AdvanceNextChar();
  return std::make_unique<Token>(TokenKind::QuotedText, position, length, std::move(value));
}

std::unique_ptr<Token> FieldScanner::ScanFirstToken() {
  const int32_t position = iterator_.Position();
  if (iterator_.PeekNextChar() == u'=') {
    iterator_.AdvanceNextChar();
    return std::make_unique<Token>(TokenKind::Equal, position, 1, u"=");
  }
  core::String word;
  do {
    char16_t c = iterator_.ReadNextChar();
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    word += c;
  } while (!iterator_.IsEnd() && !IsWhiteSpace(iterator_.PeekNextChar()) &&
           iterator_.PeekNextChar() != u'\\');
  const TokenKind kind = GetTokenKindByVal(word);
  return std::make_unique<Token>(kind, position, static_cast<int32_t>(word.size()),
                                 std::move(word));
}

std::unique_ptr<Token> FieldScanner::ScanInstruction() {
  const int32_t position = iterator_.Position();
  if (iterator_.PeekNextChar() == u'\\') {
    iterator_.AdvanceNextChar();
    return ScanSwitch(position);
  }
  core::String word;
  do {
    word += iterator_.ReadNextChar();
  } while (!iterator_.IsEnd() && !IsWhiteSpace(iterator_.PeekNextChar()) &&
           iterator_.PeekNextChar() != u'\\');
  return std::make_unique<Token>(TokenKind::Text, position, static_cast<int32_t>(word.size()),
                                 std::move(word));
}

std::unique_ptr<Token> FieldScanner::ScanSwitch(int32_t position) {
  const char16_t c = iterator_.PeekNextChar();
  TokenKind kind = TokenKind::FieldSwitch;
  switch (c) {
    case u'@':
      kind = TokenKind::DateAndTimeFormattingSwitch;
      break;
    case u'#':
      kind = TokenKind::NumericFormattingSwitch;
      break;
    case u'*':
      kind = TokenKind::GeneralFormattingSwitch;
      break;
    case u'!':
      kind = TokenKind::FieldSwitch;
      break;
    case u'$':
      if (supportFieldCommonStringFormat_) kind = TokenKind::CommonStringFormatSwitch;
      break;
    default:
      kind = TokenKind::Invalid;
      break;
  }
  if (kind != TokenKind::Invalid && !(c == u'$' && !supportFieldCommonStringFormat_)) {
    iterator_.AdvanceNextChar();
    return std::make_unique<Token>(kind, position, 2, core::String(u"\\") + c);
  }
  core::String value = u"\\";
  while (static_cast<int32_t>(value.size()) - 1 < maxFieldSwitchLength_ && !iterator_.IsEnd()) {
    char16_t next = iterator_.PeekNextChar();
    if (next >= u'A' && next <= u'Z') next = static_cast<char16_t>(next + 32);
    if (next < u'a' || next > u'z') break;
    value += next;
    iterator_.AdvanceNextChar();
  }
  return std::make_unique<Token>(TokenKind::FieldSwitch, position,
                                 static_cast<int32_t>(value.size()), std::move(value));
}

}  // namespace qv::wp
