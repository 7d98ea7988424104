// The field code iterator and scanner.
#include "wordprocessor/model/fields/field_scanner.h"

#include <algorithm>
#include <unordered_map>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

// Iterator.

DocumentFieldIterator::DocumentFieldIterator(const SimplePieceTable* pieceTable, const Field& field)
    : pieceTable_(pieceTable),
      runIndex_(field.Code().Start() + 1),
      lastRunIndex_(field.Code().End()) {
  // A code that opens with a nested field starts at that field's result, so the nested code has to
  // be passed before any text is loaded. The start mark of the field itself is left out by the + 1
  // above, and its code end mark serves as the exclusive bound.
  SkipNestedFields();
  LoadRunText();
}

const TextRunBase* DocumentFieldIterator::CurrentRun() const {
  return IsEnd() ? nullptr : GetPieceTable()->Runs().GetItem(runIndex_);
}

bool DocumentFieldIterator::IsCodeStartRun(const TextRunBase* run) const {
  return dynamic_cast<const FieldCodeStartRun*>(run) != nullptr;
}

bool DocumentFieldIterator::IsNestedResultEnd(const TextRunBase* run) const {
  return nestedLevel_ > 0 && dynamic_cast<const FieldResultEndRun*>(run) != nullptr;
}

// Entered on a nested code start mark and left one run past the matching code end mark, on the
// first run of the nested result. Marks are counted because the nested code may hold fields of its
// own, which are passed whole with their results. With the start at run 5, text at 6 and the code
// end at 7, reading goes on at run 8. A code end that never comes stops the walk at the outer
// code's bound.
void DocumentFieldIterator::SkipNestedCode() {
  const TextRunCollection& runs = GetPieceTable()->Runs();
  int32_t count = 1;
  int32_t index = runIndex_ + 1;
  for (; index < lastRunIndex_ && count > 0; ++index) {
    const TextRunBase* next = runs.GetItem(index);
    if (dynamic_cast<const FieldCodeStartRun*>(next)) ++count;
    if (dynamic_cast<const FieldCodeEndRun*>(next)) --count;
  }
  runIndex_ = index;
  // Counts the nested results now being read. IsNestedResultEnd needs it above zero, so a result
  // end mark met at level 0 is not swallowed here; ScanEntireFieldToken relies on that to see
  // where its field ends.
  ++nestedLevel_;
}

void DocumentFieldIterator::LeaveNestedResult() {
  ++runIndex_;
  --nestedLevel_;
}

// Repeats until a run is neither kind of mark, since marks can follow one another directly: an
// empty nested result has its end mark right after the code, and a result may open with another
// field. Afterwards the iterator is on readable text, on a mark that is not skipped, or at the
// end.
void DocumentFieldIterator::SkipNestedFields() {
  for (;;) {
    const TextRunBase* run = CurrentRun();
    if (!run) return;
    if (IsCodeStartRun(run)) {
      SkipNestedCode();
      continue;
    }
    if (IsNestedResultEnd(run)) {
      LeaveNestedResult();
      continue;
    }
    return;
  }
}

void DocumentFieldIterator::LoadRunText() {
  offset_ = 0;
  const auto load = [this] {
    if (IsEnd()) return core::String();
    // A field mark has no text of its own; its one log position reads as its mark
    // character (reached only when nested fields are not skipped).
    if (IsFieldCodeStart() || IsFieldCodeEnd() || IsFieldEnd())
      return GetPieceTable()->GetRunNonEmptyText(runIndex_);
    return GetPieceTable()->GetRunText(runIndex_);
  };
  currentRunText_ = load();
  // An empty run (none is expected) is stepped over.
  while (!IsEnd() && currentRunText_.empty()) {
    // The next run may be a field mark, so the nested fields are passed again before its text is
    // loaded. On leaving the loop there is a character at offset 0 or the code is at its end,
    // which PeekNextChar depends on when it indexes without a bounds check.
    ++runIndex_;
    SkipNestedFields();
    currentRunText_ = load();
  }
}

// A position in the story's log positions, not a count of the characters read, so two positions
// taken around a nested field differ by its code and marks too. At the end it is the log position
// of the code end mark.
int32_t DocumentFieldIterator::Position() const {
  const int32_t run = std::min(runIndex_, lastRunIndex_);
  return GetPieceTable()->GetRunLogPosition(run) + (run == runIndex_ ? offset_ : 0);
}

// The zero character at the end matches none of the characters the scanner compares with, so
// callers may look ahead without asking IsEnd first.
char16_t DocumentFieldIterator::PeekNextChar() const {
  return IsEnd() ? u'\0' : currentRunText_[static_cast<size_t>(offset_)];
}

char16_t DocumentFieldIterator::ReadNextChar() {
  // Taken before the step, which may move to another run and replace the loaded text.
  const char16_t c = PeekNextChar();
  AdvanceNextChar(true);
  return c;
}

// Within a run only the offset moves; past its last character the next run is loaded. With
// skipNestedFields false the iterator can come to rest on a nested field's mark, which then reads
// as one character. With true it goes straight on into the nested result.
void DocumentFieldIterator::AdvanceNextChar(bool skipNestedFields) {
  if (IsEnd()) return;
  if (++offset_ < static_cast<int32_t>(currentRunText_.size())) return;
  ++runIndex_;
  if (skipNestedFields) SkipNestedFields();
  LoadRunText();
}

bool DocumentFieldIterator::IsFieldCodeStart() const {
  return dynamic_cast<const FieldCodeStartRun*>(CurrentRun()) != nullptr;
}

bool DocumentFieldIterator::IsFieldEnd() const {
  return dynamic_cast<const FieldResultEndRun*>(CurrentRun()) != nullptr;
}

bool DocumentFieldIterator::IsFieldCodeEnd() const {
  return dynamic_cast<const FieldCodeEndRun*>(CurrentRun()) != nullptr;
}

// Scanner.

namespace field_scanner_impl {

// The keys are upper case and the lookup is exact, so a word has to be upper-cased first, as the
// simple state does. The map is built on the first call and deliberately never freed, so it stays
// usable while other static objects are being destroyed.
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

// Tokens.

Token::~Token() {
  // Frees the chain in a loop. Left to the members' own destructors, each token would destroy the
  // next from inside its own destructor, and a long code would nest as many calls as it has
  // tokens. Each pass takes the link out of a token nobody else holds before that token dies; the
  // loop stops at the first token still held elsewhere, whose tail then belongs to that holder.
  std::shared_ptr<Token> next = std::move(next_);
  while (next && next.use_count() == 1) next = std::move(next->next_);
}

// Scanner.

namespace {

// Changes only a to z, whatever the user's locale, so that a field name is matched the same way
// everywhere.
char16_t UpperLatin(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}
char16_t LowerLatin(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}
bool IsAsciiDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

// The chain begins with an Invalid token that stands for no text. Both cursors start on it, so the
// first Scan or Peek can follow Next() like any later one, with no special case for an empty
// chain.
FieldScanner::FieldScanner(IFieldIterator& iterator, bool supportFieldCommonStringFormat,
                           bool enableFieldNames, int32_t maxFieldSwitchLength)
    : iterator_(iterator),
      supportFieldCommonStringFormat_(supportFieldCommonStringFormat),
      enableFieldNames_(enableFieldNames),
      maxFieldSwitchLength_(maxFieldSwitchLength),
      decimalSeparator_(platform::text::UserDecimalSeparator()),
      state_(std::make_unique<ScannerStateSimpleToken>(*this)),
      start_(std::make_shared<Token>(TokenKind::Invalid, 0, 0, core::String())),
      currentScanToken_(start_),
      currentPeekToken_(start_) {}

FieldScanner::FieldScanner(IFieldIterator& iterator, const SimplePieceTable* pieceTable)
    : FieldScanner(iterator, pieceTable->SupportFieldCommonStringFormat(),
                   pieceTable->DocumentModel()->EnableFieldNames(),
                   pieceTable->DocumentModel()->MaxFieldSwitchLength()) {}

FieldScanner::~FieldScanner() = default;

char16_t FieldScanner::GetSeparatorChar() const {
  // The list separator must differ from the decimal separator, or a number would be cut in two:
  // with a decimal comma, "1,5;2" is the two values 1,5 and 2.
  return GetDecimalSeparator() == u',' ? u';' : u',';
}

bool FieldScanner::IsUnicodeWhiteSpace(char16_t c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool FieldScanner::IsWhiteSpace(char16_t c) const {
  return IsUnicodeWhiteSpace(c);
}

TokenKind FieldScanner::GetTokenKindByVal(const core::String& word) {
  const auto& names = field_scanner_impl::FieldNames();
  const auto it = names.find(word);
  return it == names.end() ? TokenKind::Invalid : it->second;
}

bool FieldScanner::IsSwitchToken(TokenKind kind) const {
  switch (kind) {
    case TokenKind::DateAndTimeFormattingSwitch:
    case TokenKind::GeneralFormattingSwitch:
    case TokenKind::NumericFormattingSwitch:
    case TokenKind::CommonStringFormatSwitch:
    case TokenKind::FieldSwitch:
      return true;
    default:
      return false;
  }
}

bool FieldScanner::IsValidFirstToken(const Token& token) {
  return GetTokenKindByVal(token.Value()) != TokenKind::Invalid;
}

// Destroys the current state object, so it must not be called from within that state's own
// methods. Peek calls it only after GetNextState has returned.
void FieldScanner::SwitchState(ScannerStateType stateType) {
  switch (stateType) {
    case ScannerStateType::Simple:
      state_ = std::make_unique<ScannerStateSimpleToken>(*this);
      break;
    case ScannerStateType::Expression:
      state_ = std::make_unique<ScannerStateExpression>(*this);
      break;
    case ScannerStateType::Instructions:
      state_ = std::make_unique<ScannerStateInstructions>(*this);
      break;
    case ScannerStateType::EqSwitches:
      state_ = std::make_unique<ScannerStateEqSwitches>(*this);
      break;
    case ScannerStateType::EqInstructions:
      state_ = std::make_unique<ScannerStateEqInstructions>(*this);
      break;
  }
}

// Registers the token but does not link it to the chain; Peek does the linking for the tokens it
// reads.
std::shared_ptr<Token> FieldScanner::CreateToken(TokenKind kind, int32_t position, int32_t length,
                                                 core::String value) {
  auto token = std::make_shared<Token>(kind, position, length, std::move(value));
  tokens_.Add(token);
  return token;
}

// Reads a token only if the chain has none after the peek cursor, so each piece of the code is
// read once however often it is peeked. The iterator moves forward only: after a peek it already
// stands behind the peeked token, though Scan has not delivered it yet.
std::shared_ptr<Token> FieldScanner::Peek() {
  if (!currentPeekToken_->Next()) {
    std::shared_ptr<Token> token = PeekCore();
    currentPeekToken_->SetNext(token);
    // The state changes as soon as a token is read, even by a peek, because the next token has to
    // be read under the new rules. The end of the code changes nothing, and a further call there
    // yields another Eof.
    if (token->Kind() != TokenKind::Eof) {
      const ScannerStateType next = state_->GetNextState(*token);
      if (next != state_->GetStateType()) SwitchState(next);
    }
  }
  currentPeekToken_ = currentPeekToken_->Next();
  return currentPeekToken_;
}

std::shared_ptr<Token> FieldScanner::Scan() {
  if (!currentScanToken_->Next()) {
    // The scan cursor is at the tail of the chain, so the peek cursor is brought there first and
    // Peek reads and links exactly the next token. A token peeked earlier is handed out again as
    // the same object.
    currentPeekToken_ = currentScanToken_;
    Peek();
  }
  currentScanToken_ = currentScanToken_->Next();
  // Every Scan also restarts peeking: the next Peek gives the token after the one just scanned.
  currentPeekToken_ = currentScanToken_;
  return currentScanToken_;
}

void FieldScanner::ResetPeek() {
  currentPeekToken_ = currentScanToken_;
}

void FieldScanner::SkipWhitespaces(bool skipNestedFields) {
  while (!iterator_.IsEnd() && IsWhiteSpace(iterator_.PeekNextChar()))
    iterator_.AdvanceNextChar(skipNestedFields);
}

// Not a pure question: it consumes the white space ahead and, when true, leaves the iterator on
// the nested code start mark, where ScanEntireFieldToken expects it. White space is passed without
// skipping nested fields, or the mark would be gone before it could be seen.
bool FieldScanner::IsFieldStart() {
  SkipWhitespaces(false);
  return iterator_.IsFieldCodeStart();
}

// Takes a nested field as one token covering its code without the marks, and passes over its
// result. With the start mark at log position 10, DATE at 11 to 14 and the code end mark at 15,
// the token has position 11 and length 4. It is returned directly and not linked, so neither
// cursor moves and Scan will not deliver it again.
std::shared_ptr<Token> FieldScanner::ScanEntireFieldToken() {
  const int32_t position = iterator_.Position() + 1;
  int32_t codeEnd = position;
  iterator_.AdvanceNextChar(true);
  while (!iterator_.IsEnd() && !iterator_.IsFieldEnd()) {
    if (iterator_.IsFieldCodeEnd()) codeEnd = iterator_.Position();
    iterator_.AdvanceNextChar(true);
  }
  // Past the nested result's end mark, which is no text of the outer code.
  if (!iterator_.IsEnd()) iterator_.AdvanceNextChar(true);
  return CreateToken(TokenKind::EntireField, position, codeEnd - position, core::String());
}

std::shared_ptr<Token> FieldScanner::PeekCore() {
  SkipWhitespaces(true);
  if (iterator_.IsEnd()) return CreateToken(TokenKind::Eof, iterator_.Position(), 1, {});
  // Quotes are handled before the state is asked, so quoted text reads alike in every state. This
  // holds only for a quote that opens a token; within a word it is an ordinary character.
  if (iterator_.PeekNextChar() == u'"') {
    // Taken before the step, which also steps over a nested field right after the quote.
    const int32_t position = iterator_.Position() + 1;
    iterator_.AdvanceNextChar();
    return ReadQuotedText(position);
  }
  return state_->ReadNextToken();
}

// The position is that of the first character after the opening quote. For "abc" with that quote
// at 20 the token has position 21 and length 3, the closing quote being at 24. White space and
// backslashes inside are plain text. Without a closing quote the text runs to the end of the code.
std::shared_ptr<Token> FieldScanner::ReadQuotedText(int32_t position) {
  core::String value;
  while (!iterator_.IsEnd() && iterator_.PeekNextChar() != u'"') value += iterator_.ReadNextChar();
  // The log positions up to the closing quote, so that a nested field inside counts whole
  // (its code and marks, not only the result text the value holds).
  int32_t length = static_cast<int32_t>(value.size());
  if (!iterator_.IsEnd()) {
    length = iterator_.Position() - position;
    iterator_.AdvanceNextChar();
  }
  return CreateToken(TokenKind::QuotedText, position, length, std::move(value));
}

// The caller has already stepped over the backslash and passes its position, so the length
// includes it: \* at 30 gives position 30, length 2 and the value \*.
std::shared_ptr<Token> FieldScanner::ReadSwitch(int32_t position) {
  const char16_t c = iterator_.PeekNextChar();
  TokenKind kind = TokenKind::Invalid;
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
      break;
  }
  if (kind != TokenKind::Invalid) {
    iterator_.AdvanceNextChar();
    return CreateToken(kind, position, iterator_.Position() - position, core::String(u"\\") + c);
  }
  core::String value = u"\\";
  // The backslash is not counted against the limit. Letters are lowered, so \H and \h give the
  // same value; with a limit of 2, \abc gives \ab and leaves c for the next token. If no letter
  // follows, the value is the backslash alone.
  while (static_cast<int32_t>(value.size()) - 1 < maxFieldSwitchLength_ && !iterator_.IsEnd()) {
    const char16_t next = LowerLatin(iterator_.PeekNextChar());
    if (next < u'a' || next > u'z') break;
    value += next;
    iterator_.AdvanceNextChar();
  }
  return CreateToken(TokenKind::FieldSwitch, position, iterator_.Position() - position,
                     std::move(value));
}

// States.

namespace {

// A Text token of the characters up to one that `stops` accepts, or the end.
template <typename Stop>
std::shared_ptr<Token> ReadWord(FieldScanner& scanner, TokenKind kind, Stop stops) {
  IFieldIterator& iterator = scanner.Iterator();
  const int32_t position = iterator.Position();
  core::String word;
  // The first character is taken before the stop test, so every call moves the iterator on and no
  // empty word can arise. The length comes from log positions and so may exceed the word's size
  // when a nested field was crossed.
  do {
    word += iterator.ReadNextChar();
  } while (!iterator.IsEnd() && !stops(iterator.PeekNextChar()));
  return scanner.CreateToken(kind, position, iterator.Position() - position, std::move(word));
}

std::shared_ptr<Token> OneCharToken(FieldScanner& scanner, TokenKind kind) {
  IFieldIterator& iterator = scanner.Iterator();
  const int32_t position = iterator.Position();
  const char16_t c = iterator.ReadNextChar();
  return scanner.CreateToken(kind, position, iterator.Position() - position, core::String(1, c));
}

}  // namespace

std::shared_ptr<Token> ScannerStateSimpleToken::ReadNextToken() {
  FieldScanner& scanner = Scanner();
  IFieldIterator& iterator = scanner.Iterator();
  // An equals sign that opens the code is a token by itself, even with text right behind it, and
  // GetNextState then turns to the expression rules.
  if (iterator.PeekNextChar() == u'=') return OneCharToken(scanner, TokenKind::Equal);
  const int32_t position = iterator.Position();
  core::String word;
  do {
    // Upper-cased for the name lookup, so date is found as DATE. The word also ends at a
    // backslash, which lets a switch follow the name without a space.
    word += UpperLatin(iterator.ReadNextChar());
  } while (!iterator.IsEnd() && !scanner.IsWhiteSpace(iterator.PeekNextChar()) &&
           iterator.PeekNextChar() != u'\\');
  const TokenKind kind = FieldScanner::GetTokenKindByVal(word);
  return scanner.CreateToken(kind, position, iterator.Position() - position, std::move(word));
}

// The simple state reads one token only: whatever the first token is, quoted text included,
// another state takes over.
ScannerStateType ScannerStateSimpleToken::GetNextState(const Token& token) const {
  if (token.Kind() == TokenKind::Equal) return ScannerStateType::Expression;
  if (token.Kind() == TokenKind::Eq) return ScannerStateType::EqSwitches;
  return ScannerStateType::Instructions;
}

std::shared_ptr<Token> ScannerStateInstructions::ReadNextToken() {
  FieldScanner& scanner = Scanner();
  IFieldIterator& iterator = scanner.Iterator();
  if (iterator.PeekNextChar() == u'\\') {
    const int32_t position = iterator.Position();
    iterator.AdvanceNextChar();
    return scanner.ReadSwitch(position);
  }
  // A backslash ends a word and starts a switch, so C:\dir without quotes is the text C: followed
  // by a switch; within quotes it stays whole.
  return ReadWord(scanner, TokenKind::Text,
                  [&](char16_t c) { return scanner.IsWhiteSpace(c) || c == u'\\'; });
}

ScannerStateType ScannerStateInstructions::GetNextState(const Token&) const {
  return ScannerStateType::Instructions;
}

std::shared_ptr<Token> ScannerStateExpression::ReadNextToken() {
  FieldScanner& scanner = Scanner();
  IFieldIterator& iterator = scanner.Iterator();
  const char16_t separator = scanner.SeparatorChar();
  const char16_t decimal = scanner.DecimalSeparator();
  const int32_t position = iterator.Position();
  const char16_t c = iterator.PeekNextChar();
  const auto isSpecial = [&](char16_t ch) {
    switch (ch) {
      case u'(':
      case u')':
      case u'*':
      case u'+':
      case u'-':
      case u'/':
      case u'^':
      case u'=':
      case u'<':
      case u'>':
        return true;
      default:
        return ch == separator;
    }
  };
  switch (c) {
    case u'(':
      return OneCharToken(scanner, TokenKind::OpenParenthesis);
    case u')':
      return OneCharToken(scanner, TokenKind::CloseParenthesis);
    case u'*':
      return OneCharToken(scanner, TokenKind::Multiply);
    case u'+':
      return OneCharToken(scanner, TokenKind::Plus);
    case u'-':
      return OneCharToken(scanner, TokenKind::Minus);
    case u'/':
      return OneCharToken(scanner, TokenKind::Divide);
    case u'^':
      return OneCharToken(scanner, TokenKind::Power);
    case u'=':
      return OneCharToken(scanner, TokenKind::Equal);
    case u'%':
      return OneCharToken(scanner, TokenKind::Percent);
    case u'<':
    case u'>': {
      iterator.AdvanceNextChar();
      // Only a directly following character joins the operator: <= is one token, < = with a space
      // is two. At the end of the code the peek gives zero and the single sign stands.
      const char16_t next = iterator.PeekNextChar();
      TokenKind kind = c == u'<' ? TokenKind::Less : TokenKind::Greater;
      core::String value(1, c);
      if (next == u'=' || (c == u'<' && next == u'>')) {
        kind = next == u'=' ? (c == u'<' ? TokenKind::LessOrEqual : TokenKind::GreaterOrEqual)
                            : TokenKind::NotEqual;
        value += next;
        iterator.AdvanceNextChar();
      }
      return scanner.CreateToken(kind, position, iterator.Position() - position, std::move(value));
    }
    case u'\\':
      iterator.AdvanceNextChar();
      return scanner.ReadSwitch(position);
    default:
      break;
  }
  // Tested outside the switch because the separator depends on the user's settings and cannot be a
  // case label.
  if (c == separator) return OneCharToken(scanner, TokenKind::ListSeparator);
  // A number may begin with the decimal separator. It ends at the first other character, so 50% is
  // the constant 50 and then a Percent token.
  if (IsAsciiDigit(c) || c == decimal)
    return ReadWord(scanner, TokenKind::Constant,
                    [&](char16_t ch) { return !IsAsciiDigit(ch) && ch != decimal; });
  core::String word;
  // A bracketed name is taken whole, with its brackets, spaces and operators: [Unit Price] is one
  // token. Inner brackets are counted, so only the matching one closes it; if that is missing, the
  // name runs to the end.
  if (scanner.EnableFieldNames() && c == u'[') {
    int32_t depth = 0;
    do {
      const char16_t ch = iterator.ReadNextChar();
      word += ch;
      if (ch == u'[') ++depth;
      if (ch == u']') --depth;
    } while (depth > 0 && !iterator.IsEnd());
  } else {
    do {
      word += iterator.ReadNextChar();
    } while (!iterator.IsEnd() && !isSpecial(iterator.PeekNextChar()) &&
             !scanner.IsWhiteSpace(iterator.PeekNextChar()));
  }
  // Measured before the white space is passed, so blanks after the word are not part of it. The
  // blanks are skipped to see whether a parenthesis follows: SUM ( gives a function name as SUM(
  // does. The parenthesis itself stays for the next token.
  const int32_t length = iterator.Position() - position;
  scanner.SkipWhitespaces(true);
  const TokenKind kind =
      iterator.PeekNextChar() == u'(' ? TokenKind::FunctionName : TokenKind::Text;
  return scanner.CreateToken(kind, position, length, std::move(word));
}

// A switch ends the formula for good, since the instructions state never hands back. In =1+2 \#
// 0.00 the last part is therefore read as Text and not as a Constant.
ScannerStateType ScannerStateExpression::GetNextState(const Token& token) const {
  return Scanner().IsSwitchToken(token.Kind()) ? ScannerStateType::Instructions
                                               : ScannerStateType::Expression;
}

std::shared_ptr<Token> ScannerStateEqSwitches::ReadNextToken() {
  FieldScanner& scanner = Scanner();
  IFieldIterator& iterator = scanner.Iterator();
  if (iterator.PeekNextChar() == u'(') return OneCharToken(scanner, TokenKind::OpenParenthesis);
  if (iterator.PeekNextChar() == u'\\') {
    const int32_t position = iterator.Position();
    iterator.AdvanceNextChar();
    return scanner.ReadSwitch(position);
  }
  return ReadWord(scanner, TokenKind::Text, [&](char16_t c) { return scanner.IsWhiteSpace(c); });
}

ScannerStateType ScannerStateEqSwitches::GetNextState(const Token& token) const {
  return token.Kind() == TokenKind::OpenParenthesis ? ScannerStateType::EqInstructions
                                                    : ScannerStateType::EqSwitches;
}

// Arguments may hold spaces; only a closing parenthesis or the separator ends one. With a decimal
// point, (1 2,3) gives "1 2", a separator and "3" between the parentheses. White space before an
// argument has already been dropped by PeekCore.
std::shared_ptr<Token> ScannerStateEqInstructions::ReadNextToken() {
  FieldScanner& scanner = Scanner();
  IFieldIterator& iterator = scanner.Iterator();
  const char16_t separator = scanner.SeparatorChar();
  const char16_t c = iterator.PeekNextChar();
  if (c == u')') return OneCharToken(scanner, TokenKind::CloseParenthesis);
  if (c == separator) return OneCharToken(scanner, TokenKind::ListSeparator);
  return ReadWord(scanner, TokenKind::Text,
                  [&](char16_t ch) { return ch == u')' || ch == separator; });
}

// The first closing parenthesis token returns to reading switches. One inside quoted text does
// not, as it is part of a QuotedText token.
ScannerStateType ScannerStateEqInstructions::GetNextState(const Token& token) const {
  return token.Kind() == TokenKind::CloseParenthesis ? ScannerStateType::EqSwitches
                                                     : ScannerStateType::EqInstructions;
}

}  // namespace qv::wp
