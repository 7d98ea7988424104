// The formula parser: lexical controllers, the state table, token creators, range
// combination, sequences, parameter lists, reverse Polish order and error recording.
#include "spreadsheet/formulas/formula_parser.h"

#include <algorithm>
#include <cstring>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/function_token.h"
#include "spreadsheet/formulas/reference_tokens.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using core::String;
using core::StringView;
using Pec = SpreadSheetFormulaParserErrorCode;
namespace kind = parser_token_kind;

// ---- Lexical tokens and tables ----------------------------------------------------------

bool SpreadSheetFormulaParserToken::Equals(StringView text, StringView s) const {
  // Positions are 1-based and inclusive, so a token is usable when it starts at 1 or later and
  // ends within the text. The length test comes first, which lets the comparison below cut out
  // exactly s.size() characters.
  if (GetLength() != static_cast<int32_t>(s.size()) || StartPosition < 1 ||
      FinishPosition > static_cast<int32_t>(text.size()))
    return false;
  return text.substr(static_cast<size_t>(StartPosition - 1), s.size()) == s;
}

String SpreadSheetFormulaParserToken::GetString(StringView text) const {
  // A token with no length or outside the text gives an empty string instead of an exception from
  // substr.
  if (StartPosition < 1 || GetLength() <= 0 || FinishPosition > static_cast<int32_t>(text.size()))
    return String();
  String s(text.substr(static_cast<size_t>(StartPosition - 1), static_cast<size_t>(GetLength())));
  // Quoted tokens alone need undoubling; other kinds are returned as cut.
  if (ID != kind::kQuotedText) return s;
  // QuotedTextController stores the quote character in Data, so the same routine serves both quote
  // marks. A token holding a""b with a double quote in Data comes out as a"b.
  const char16_t quote = static_cast<char16_t>(Data);
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out.push_back(s[i]);
    // The first quote of a pair has just been copied, and this steps over its twin. A lone quote
    // is kept.
    if (s[i] == quote && i + 1 < s.size() && s[i + 1] == quote) ++i;
  }
  return out;
}

// Controllers are tried in the order they were added and the first match wins, so that order
// decides between overlapping kinds. A controller may also record an error and return false. The
// loop does not look at that; ParseNextToken checks for it afterwards.
bool SpreadSheetFormulaParserState::GetNextToken(int32_t& position, int32_t finish,
                                                 SpreadSheetFormulaParserToken& token) const {
  for (const auto& controller : tokenControllers_)
    if (controller(position, finish, token)) return true;
  return false;
}

// False means that no transition leaves this state for the kind, which ParseNextToken takes as the
// signal to build the token now. The output is left untouched in that case, so it must not be
// read.
bool SpreadSheetFormulaParserState::GetNextState(int32_t kindId, int32_t& state) const {
  auto it = nextState_.find(kindId);
  if (it == nextState_.end()) return false;
  state = it->second;
  return true;
}

// A state without a creator is an intermediate one. Stopping there gives null, which
// ParseNextToken reports as an unknown identifier.
SpreadSheetFormulaToken* SpreadSheetFormulaParserState::CreateToken(
    SpreadSheetFormulaParserTokenList& stack) const {
  return tokenCreator_ ? tokenCreator_(stack) : nullptr;
}

// Calling this twice with one id returns the same state, so transitions may name ids before their
// states are set up. The states are held by pointer, and the returned address stays good while
// more are added.
SpreadSheetFormulaParserState* SpreadSheetFormulaParserStateMachine::CreateState(int32_t id) {
  auto& state = states_[id];
  if (!state) state = std::make_unique<SpreadSheetFormulaParserState>();
  return state.get();
}

SpreadSheetFormulaParserState* SpreadSheetFormulaParserStateMachine::GetState(int32_t id) const {
  auto it = states_.find(id);
  return it == states_.end() ? nullptr : it->second.get();
}

// Entries are kept sorted by length and then by text, and Find relies on this. Empty identifiers
// are ignored, and for a repeated identifier the data added first stays.
void SpreadSheetFormulaParserIdentList::Add(StringView identifier, int32_t data) {
  if (identifier.empty() || Contains(identifier)) return;
  const auto before = [](const std::pair<String, int32_t>& item, StringView id) {
    if (item.first.size() != id.size()) return item.first.size() < id.size();
    return StringView(item.first) < id;
  };
  auto it = std::lower_bound(items_.begin(), items_.end(), identifier, before);
  items_.insert(it, {String(identifier), data});
}

// Walks from the longest identifier to the shortest, so with both "<" and "<=" known, the text
// "<=1" matches "<=" and position moves by 2. On failure position and data are left as they were.
bool SpreadSheetFormulaParserIdentList::Find(StringView text, int32_t& position, int32_t finish,
                                             int32_t& data) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const String& id = it->first;
    // The last position the identifier would cover, worked out in 64 bits so that a position near
    // the int32 limit cannot wrap round and pass the range test.
    const int64_t end = int64_t{position} + static_cast<int64_t>(id.size()) - 1;
    if (position < 1 || end > finish || end > static_cast<int64_t>(text.size())) continue;
    // A cheap look at the first character saves the full comparison for entries that cannot match.
    if (!id.empty() && text[static_cast<size_t>(position - 1)] != id[0]) continue;
    if (text.substr(static_cast<size_t>(position - 1), id.size()) != id) continue;
    data = it->second;
    position += static_cast<int32_t>(id.size());
    return true;
  }
  return false;
}

bool SpreadSheetFormulaParserIdentList::Contains(StringView identifier) const {
  return std::any_of(items_.begin(), items_.end(),
                     [identifier](const auto& item) { return item.first == identifier; });
}

// Takes out the first entry in sort order that carries this data. Other entries with the same data
// stay, and a missing one is no error.
void SpreadSheetFormulaParserIdentList::Remove(int32_t data) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [data](const auto& item) { return item.second == data; });
  if (it != items_.end()) items_.erase(it);
}

String RemoveFormulaPrefix(StringView text) {
  if (!text.empty() && text[0] == u'=') return String(text.substr(1));
  return String(text);
}

// An empty text stays empty and does not become a bare "=". Text that already starts with "=" is
// returned as it is, so applying this twice changes nothing more.
String AddFormulaPrefix(StringView text) {
  if (text.empty() || text[0] == u'=') return String(text);
  return u"=" + String(text);
}

// ---- The abstract parser ----------------------------------------------------------------

SpreadSheetAbstractFormulaParser::SpreadSheetAbstractFormulaParser()
    : stateMachine_(std::make_unique<SpreadSheetFormulaParserStateMachine>()) {}

SpreadSheetAbstractFormulaParser::~SpreadSheetAbstractFormulaParser() = default;

// Reads the upper-cased text with a 1-based position and gives 0 outside it. Callers lean on this
// when they look one character before or after their range. The bound is the end of the whole
// text, not the finish of the range being parsed.
char16_t SpreadSheetAbstractFormulaParser::CharAt(int32_t position) const {
  if (position < 1 || position > static_cast<int32_t>(formulaText_.size())) return 0;
  return formulaText_[static_cast<size_t>(position - 1)];
}

bool SpreadSheetAbstractFormulaParser::IsBreakChar(char16_t c) const {
  // The mask holds one bit for each ASCII character: bits 0 to 63 in the first word and 64 to 127
  // in the second. For "+" (43) that is word 0, bit 43; for "[" (91) it is word 1, bit 27. Zero is
  // no break character, so callers that scan by this test handle the end of text themselves.
  if (c < 128 && breakMaskReady_) return c != 0 && ((breakMask_[c >> 6] >> (c & 63)) & 1) != 0;
  return c != 0 && formatSettings_.BreakChars.find(c) != String::npos;
}

// Expects the position just after the opening quote and returns the last position of the contents,
// one before the closing quote, or -1 when the quote is not closed. For "ab" in quotes at 1 to 4,
// a start of 2 gives 3; for an empty pair at 1 and 2, a start of 2 gives 1.
int32_t SpreadSheetAbstractFormulaParser::FindQuoteEnd(int32_t position, int32_t finish,
                                                       char16_t quote) const {
  for (int32_t p = position; p <= finish; ++p) {
    if (CharAt(p) != quote) continue;
    // Two quotes in a row stand for one quote inside the text, so both are passed over and the
    // search goes on.
    if (p + 1 <= finish && CharAt(p + 1) == quote) {
      ++p;
      continue;
    }
    return p - 1;
  }
  return -1;
}

// Line breaks are passed over in every case. Spaces are too, unless a space is itself an operator;
// then a run of spaces is skipped only where it cannot be one.
void SpreadSheetAbstractFormulaParser::SkipBlanks(int32_t& position, int32_t finish) const {
  while (position <= finish) {
    const char16_t c = CharAt(position);
    if (c == u'\n' || c == u'\r') {
      ++position;
      continue;
    }
    if (c != u' ') return;
    if (!canSpaceBeSignificant_) {
      ++position;
      continue;
    }
    int32_t end = position;
    while (end + 1 <= finish && CharAt(end + 1) == u' ') ++end;
    // A run at the start, at the end or beside a break character separates nothing. Where "+" is a
    // break character, the spaces in "A1 + B1" are skipped, while the one in "A1 B1" stops the
    // loop and is left for OperationController to read.
    const bool skip = position == 1 || end >= finish || IsBreakChar(CharAt(position - 1)) ||
                      (CharAt(end + 1) != u' ' && IsBreakChar(CharAt(end + 1)));
    if (!skip) return;
    position = end + 1;
  }
}

// Formulas must begin with the configured text of the equality operation. Its length becomes
// formulaOffset_, the difference between positions in the parsed text and positions in the text as
// given. On failure the previous offset is kept.
bool SpreadSheetAbstractFormulaParser::CheckFormulaPrefix(StringView text) {
  const String& prefix = formatSettings_.Operation(SpreadSheetFormulaOperation::opEQ);
  if (prefix.empty() || !core::StartsWith(text, prefix)) return false;
  formulaOffset_ = static_cast<int32_t>(prefix.size());
  return true;
}

// Prepares the parser for one text, given without its prefix. The tables are built once per
// parser, so separators and operation texts are fixed by the first call, while the break
// characters are compared on each call and the mask rebuilt when they differ.
void SpreadSheetAbstractFormulaParser::Initialize(StringView text, int32_t anchorRow,
                                                  int32_t anchorColumn) {
  if (!parserInitialized_) {
    InitializeParser();
    parserInitialized_ = true;
  }
  if (!breakMaskReady_ || breakMaskChars_ != formatSettings_.BreakChars) {
    breakMaskChars_ = formatSettings_.BreakChars;
    breakMask_[0] = breakMask_[1] = 0;
    for (const char16_t c : breakMaskChars_)
      if (c < 128) breakMask_[c >> 6] |= uint64_t{1} << (c & 63);
    breakMaskReady_ = true;
  }
  errorCode_ = Pec::pecNone;
  errorIndex_ = 0;
  nesting_ = 0;
  anchorRow_ = anchorRow;
  anchorColumn_ = anchorColumn;
  // Two copies are kept: matching runs on the upper-cased one, while strings and names are cut
  // from the source one by the same positions. This works only as long as upper-casing keeps the
  // length of the text.
  formulaSourceText_ = String(text);
  formulaText_ = platform::text::ToUpperBuffer(text);
}

void SpreadSheetAbstractFormulaParser::InitializeParser() {
  InitializeStateMachine();
}

// Returns false, with the formula untouched, when there is no formula or no prefix. True means the
// text was taken as a formula, not that it parsed: a failure is recorded in the formula by
// SetError, which then has no tokens.
bool SpreadSheetAbstractFormulaParser::ParseFormula(StringView text,
                                                    SpreadSheetCustomFormula* formula) {
  if (!formula || !CheckFormulaPrefix(text)) return false;
  // Set before parsing because SetError and FinishToken write to this formula and give it as the
  // owner of the tokens.
  formula_ = formula;
  Initialize(text.substr(static_cast<size_t>(formulaOffset_)), formula->AnchorRow(),
             formula->AnchorColumn());
  // Old tokens, error and limit flag are cleared before the length test, so a refused text leaves
  // nothing of the previous formula behind. The source text is stored first as well, and a refused
  // formula still shows what was typed.
  formula->DestroyTokens();
  formula->SetError(FormulaError::ecNone, 0);
  formula->SetExceedsLimits(false);
  formula->SetSourceText(String(text));
  // A text beyond the length limit is refused before it is parsed.
  if (static_cast<int64_t>(text.size()) > kMaxFormulaTextLength) {
    formula->SetExceedsLimits(true);
    // Position 1 plus the prefix length: with a one-character prefix the recorded index is 2.
    SetError(1, Pec::pecInvalidExpression);
    return true;
  }
  SpreadSheetFormulaToken* root = ParseExpression(1, static_cast<int32_t>(formulaText_.size()));
  if (HasError()) {
    SpreadSheetFormulaToken::DestroyTokens(root);
    formula->DestroyTokens();
  } else {
    formula->SetTokens(root);
  }
  formula_ = nullptr;
  return true;
}

// The first error is the one that stays: later calls still drop the formula's tokens but change
// neither code nor index. Errors do not unwind by themselves, so each caller must test HasError
// and free what it has built.
void SpreadSheetAbstractFormulaParser::SetError(int32_t position, Pec code) {
  if (formula_) formula_->DestroyTokens();
  if (HasError()) return;
  errorCode_ = code;
  // The index counts in the text as given, prefix included. Position 3 after a one-character
  // prefix is recorded as 4, and positions below 1 count as 1.
  errorIndex_ = std::max(position, 1) + formulaOffset_;
  if (!formula_) return;
  // Errors about names and references also show as a name error value. The others leave the value
  // at ecNone, and then the non-zero index is what marks the formula as wrong.
  const bool nameError =
      code == Pec::pecUnknownIdentifier || code == Pec::pecUnknownIdentifierInParameterList ||
      code == Pec::pecUnexpectedEndOfExternalReference || code == Pec::pecInvalidReference;
  formula_->SetError(nameError ? FormulaError::ecName : FormulaError::ecNone, errorIndex_);
}

// The counter goes up even when the limit is passed and false is returned. A caller must therefore
// balance it with LeaveNesting on both outcomes, which is why the callers set up their guard
// object before calling this.
bool SpreadSheetAbstractFormulaParser::EnterNesting(int32_t position) {
  if (++nesting_ <= kMaxFormulaDepth) return true;
  if (formula_) formula_->SetExceedsLimits(true);
  SetError(position, Pec::pecInvalidExpression);
  return false;
}

// Takes positions in the parsed text and stores them shifted by the prefix length. A finish one
// below the start marks a token that covers no characters, as used for omitted values.
void SpreadSheetAbstractFormulaParser::FinishToken(SpreadSheetFormulaToken* token, int32_t start,
                                                   int32_t finish) {
  if (!token) return;
  token->SetOwner(formula_);
  token->SetSourceRange(start + formulaOffset_, finish + formulaOffset_);
}

// Runs the state machine over one token. Starting in state 0, the current state's controllers read
// a lexical token onto the stack and its kind selects the next state. When nothing more matches,
// the state reached builds the result from the stack. Null without an error means only blanks or a
// zero character were found.
SpreadSheetFormulaToken* SpreadSheetAbstractFormulaParser::ParseNextToken(int32_t& position,
                                                                          int32_t finish) {
  SkipBlanks(position, finish);
  if (position > finish) return nullptr;
  // A zero character in the text is stepped over without an error. Position has to move here, or
  // ParseSequence would call again at the same place for ever.
  if (CharAt(position) == 0) {
    ++position;
    return nullptr;
  }
  const int32_t start = position;
  // A token's lexical stack, kept per nesting level (a function's parameters parse within
  // it) so that no token allocates one.
  if (tokenStackDepth_ == tokenStacks_.size())
    tokenStacks_.push_back(std::make_unique<SpreadSheetFormulaParserTokenList>());
  // The list is reached through its own pointer, so this reference stays valid when a nested call
  // adds another level to the vector.
  SpreadSheetFormulaParserTokenList& stack = *tokenStacks_[tokenStackDepth_];
  stack.clear();
  // Raises the level for the duration of this call and lowers it on every way out. A creator that
  // parses parameters comes back into this method, and without the raise the inner call would
  // clear the stack the outer creator is still reading.
  struct TokenStackLevel {
    size_t& Depth;
    explicit TokenStackLevel(size_t& depth) : Depth(depth) { ++Depth; }
    ~TokenStackLevel() { --Depth; }
  } level(tokenStackDepth_);
  int32_t stateId = 0;
  SpreadSheetFormulaToken* result = nullptr;
  while (!HasError()) {
    const SpreadSheetFormulaParserState* state = stateMachine_->GetState(stateId);
    SpreadSheetFormulaParserToken token;
    // No controller matched, so the token ends here. After the name in "Total+1" the state for
    // names finds neither "!" nor "(" and builds a name token from the single entry on the stack.
    if (!state || !state->GetNextToken(position, finish, token)) {
      if (state && !HasError()) result = state->CreateToken(stack);
      break;
    }
    stack.push_back(token);
    int32_t next;
    // A kind without a transition also ends the token, but this time the creator finds that last
    // lexical token on the stack too.
    if (!state->GetNextState(token.ID, next)) {
      result = state->CreateToken(stack);
      break;
    }
    stateId = next;
  }
  // A controller or creator may have recorded an error while still returning something, so the
  // result is deleted here. Creators can therefore return a half-built token after an error.
  if (HasError()) {
    delete result;
    return nullptr;
  }
  // Nothing was built and no error was recorded, for example because a state without a creator was
  // left unfinished. The error points at the start of the token, not at the place where reading
  // stopped.
  if (!result) {
    SetError(start, Pec::pecUnknownIdentifier);
    return nullptr;
  }
  // Creators whose token includes delimiters, such as quotes or braces, set their own range. A
  // source start of 0 means none was set, since real positions begin at 1, and the characters read
  // are used instead.
  if (result->SourceStart() == 0) FinishToken(result, start, position - 1);
  return result;
}

// Reads tokens into a linked list in written order until the check function accepts a position or
// the range ends. The separator itself is not consumed. The caller owns the returned list; null
// goes with a recorded error.
SpreadSheetFormulaToken* SpreadSheetAbstractFormulaParser::ParseSequence(
    int32_t& position, int32_t& finish, const SpreadSheetFormulaParserCheckFunc& check) {
  SkipBlanks(position, finish);
  const int32_t start = position;
  // A separator right at the start means an omitted value, which becomes a null token of no
  // length. A range that is merely empty does not come here and ends as an invalid expression
  // below.
  if (position <= finish && check(position, finish)) {
    auto* empty = new SpreadSheetFormulaNullToken;
    FinishToken(empty, position, position - 1);
    return empty;
  }
  SpreadSheetFormulaToken* head = nullptr;
  SpreadSheetFormulaToken* last = nullptr;
  while (position <= finish && !HasError() && !check(position, finish)) {
    SpreadSheetFormulaToken* token = ParseNextToken(position, finish);
    if (!token) {
      if (HasError()) break;
      SkipBlanks(position, finish);
      continue;
    }
    if (last)
      SpreadSheetFormulaToken::Add(last, token);
    else
      head = token;
    last = token;
    SkipBlanks(position, finish);
  }
  // Tokens read before the error are not yet attached to a formula, so they have to be freed here.
  if (HasError()) {
    SpreadSheetFormulaToken::DestroyTokens(head);
    return nullptr;
  }
  head = PrepareSequence(head);
  // Null here means that nothing was read or that an operator did not fit its neighbours.
  if (!head) SetError(start, Pec::pecInvalidExpression);
  return head;
}

SpreadSheetFormulaToken* SpreadSheetAbstractFormulaParser::PrepareSequence(
    SpreadSheetFormulaToken* chain) {
  using Op = SpreadSheetFormulaOperation;
  SpreadSheetFormulaToken* head = chain;
  for (SpreadSheetFormulaToken* t = head; t;) {
    // Taken first because the current token may be removed from the list further down.
    SpreadSheetFormulaToken* next = t->Next();
    auto* operation = dynamic_cast<SpreadSheetFormulaOperationToken*>(t);
    if (!operation) {
      t = next;
      continue;
    }
    SpreadSheetFormulaToken* prev = t->Prev();
    if (operation->Operation() == Op::opIsect) {
      // A space was read as the intersection operator, but without a fitting operand on both sides
      // it is just a blank and is dropped. If that leaves two operands side by side, ValidateRPN
      // rejects the sequence later.
      if (!prev || !next || !prev->SupportsIsect() || !next->SupportsIsect())
        SpreadSheetFormulaToken::Remove(head, t);
    } else if (!operation->CheckNeighbors()) {
      // The list is freed here, so the caller must not touch the chain it passed in after getting
      // null.
      SpreadSheetFormulaToken::DestroyTokens(head);
      return nullptr;
    } else if (auto* number = dynamic_cast<SpreadSheetFormulaNumericValueToken*>(next)) {
      // A sign in front of a number can be taken into the number. When the number accepts it, the
      // operator goes and one operand remains in place of an operator and an operand.
      if (number->CombineWithUnaryOperation(operation->Operation()))
        SpreadSheetFormulaToken::Remove(head, t);
    }
    t = next;
  }
  return head;
}

// Turns the written order into reverse Polish order with an operator stack. With "*" ranking above
// "+", the list 1 + 2 * 3 becomes 1 2 3 * +. Parentheses and function calls are single operands
// here, their contents held as children, so the stack never sees a bracket.
SpreadSheetFormulaToken* SpreadSheetAbstractFormulaParser::ParseSequenceToRPN(
    int32_t& position, int32_t finish, const SpreadSheetFormulaParserCheckFunc& check) {
  using Op = SpreadSheetFormulaOperation;
  const int32_t start = position;
  int32_t end = finish;
  SpreadSheetFormulaToken* chain = ParseSequence(position, end, check);
  if (!chain) return nullptr;
  // The sequence is parsed: nothing below parses again, so the parser's own arrays serve.
  std::vector<SpreadSheetFormulaToken*>& tokens = rpnTokens_;
  std::vector<SpreadSheetFormulaToken*>& output = rpnOutput_;
  std::vector<SpreadSheetFormulaToken*>& operators = rpnOperators_;
  tokens.clear();
  output.clear();
  operators.clear();
  // The pointers are gathered before anything is unlinked, as extracting a token breaks the links
  // this walk follows.
  for (auto* t = chain; t; t = t->Next()) tokens.push_back(t);
  for (auto* t : tokens) SpreadSheetFormulaToken::ExtractFromList(t);
  // Picks out the signs written before their operand. In A1^-B1 the sign goes on top of the
  // waiting "^", giving A1 B1 - ^. If it moved "^" out first, "^" would stand before its second
  // operand.
  const auto isPrefix = [](SpreadSheetFormulaToken* t) {
    auto* op = dynamic_cast<SpreadSheetFormulaOperationToken*>(t);
    return op && (op->Operation() == Op::opUplus || op->Operation() == Op::opUminus);
  };
  for (auto* t : tokens) {
    const int32_t priority = t->Priority();
    // A negative priority marks an operand, which goes straight to the output.
    if (priority < 0) {
      output.push_back(t);
      continue;
    }
    // A prefix sign binds to what follows it, so it moves nothing out.
    if (!isPrefix(t))
      while (!operators.empty() && operators.back()->Priority() >= priority) {
        output.push_back(operators.back());
        operators.pop_back();
      }
    operators.push_back(t);
  }
  // Operators still waiting follow the last operand, the innermost first.
  while (!operators.empty()) {
    output.push_back(operators.back());
    operators.pop_back();
  }
  // The links are rebuilt in output order. From here on the head is the first output token, not
  // the first one written.
  for (size_t i = 1; i < output.size(); ++i) SpreadSheetFormulaToken::Add(output[i - 1], output[i]);
  SpreadSheetFormulaToken* head = output.empty() ? nullptr : output.front();
  if (!ValidateRPN(head)) {
    SpreadSheetFormulaToken::DestroyTokens(head);
    SetError(start, Pec::pecInvalidExpression);
    return nullptr;
  }
  return head;
}

// Checks from the back that the operators and operands fit together, counting the values still
// wanted. For 1 2 + the count starts at 1, is 2 after "+", 1 after the 2 and 0 after the 1, which
// is valid. An empty chain is not.
bool SpreadSheetAbstractFormulaParser::ValidateRPN(SpreadSheetFormulaToken* chain) {
  using Op = SpreadSheetFormulaOperation;
  if (!chain) return false;
  int64_t needed = 1;
  for (SpreadSheetFormulaToken* t = chain->LastSibling(); t; t = t->Prev()) {
    // The value wanted is already complete but tokens are left over, as with two operands and no
    // operator between them.
    if (needed <= 0) return false;
    --needed;
    if (auto* op = dynamic_cast<SpreadSheetFormulaOperationToken*>(t)) {
      const Op o = op->Operation();
      // An operator supplies one value and asks for its operands in turn: one for the signs and
      // percent, two for the rest.
      needed += o == Op::opUplus || o == Op::opUminus || o == Op::opPercent ? 1 : 2;
    }
  }
  return needed == 0;
}

// Parses a range that is either one expression or a list of them. It first reads up to a list
// separator; when one with something after it is found, the result is discarded and the whole
// range is read again as a list. Used for the formula as a whole and for the contents of
// parentheses.
SpreadSheetFormulaToken* SpreadSheetAbstractFormulaParser::ParseExpression(int32_t start,
                                                                           int32_t finish) {
  // Declared before EnterNesting is called so that the counter is lowered on every return, the
  // refused one included.
  struct Nesting {
    SpreadSheetAbstractFormulaParser* Parser;
    ~Nesting() { Parser->LeaveNesting(); }
  } nesting{this};
  if (!EnterNesting(start)) return nullptr;
  const char16_t listSeparator = formatSettings_.ListSeparator();
  const auto listCheck = [this, listSeparator](int32_t p, int32_t) {
    return CharAt(p) == listSeparator;
  };
  int32_t position = start;
  SpreadSheetFormulaToken* chain = ParseSequenceToRPN(position, finish, listCheck);
  if (HasError() || position > finish || CharAt(position) != listSeparator) return chain;
  if (position == finish) return chain;  // a separator that ends the text is ignored
  // The first item is not reused: ParseParameters starts again from the beginning and wraps each
  // item in a container, which this plain chain lacks.
  SpreadSheetFormulaToken::DestroyTokens(chain);
  auto* list = new SpreadSheetListToken;
  FinishToken(list, start, finish);
  int32_t p = start;
  ParseParameters(list, p, parameterSeparatorCheckFunc_, finish);
  if (HasError()) {
    delete list;
    return nullptr;
  }
  list->SetOwner(formula_);
  return list;
}

// Splits the range at separators and hangs each item below the parent in its own container. An
// empty range adds no children, so a call with nothing between its parentheses has no parameters.
// On an error the items added so far stay with the parent, which the caller has to free.
void SpreadSheetAbstractFormulaParser::ParseParameters(
    SpreadSheetFormulaToken* parent, int32_t& position,
    const SpreadSheetFormulaParserCheckFunc& check, int32_t finish) {
  struct Nesting {
    SpreadSheetAbstractFormulaParser* Parser;
    ~Nesting() { Parser->LeaveNesting(); }
  } nesting{this};
  if (!EnterNesting(position)) return;
  const char16_t listSeparator = formatSettings_.ListSeparator();
  const char16_t arraySeparator = formatSettings_.ArraySeparator;
  const auto addItem = [this, parent](SpreadSheetFormulaToken* chain, int32_t start, int32_t end) {
    std::unique_ptr<SpreadSheetFormulaToken> container = MakeContainerToken(chain);
    FinishToken(container.get(), start, end);
    SpreadSheetFormulaToken::AddChild(parent, container.release());
  };
  const auto addEmpty = [this, &addItem](int32_t at) {
    auto* empty = new SpreadSheetFormulaNullToken;
    // An omitted item gets a range of no length at the place where it would have stood.
    FinishToken(empty, at, at - 1);
    addItem(empty, at, at - 1);
  };
  SkipBlanks(position, finish);
  while (!HasError() && position <= finish) {
    const int32_t itemStart = position;
    // If the range starts with a separator, this returns a null token and the omitted first item
    // is counted like the others.
    SpreadSheetFormulaToken* chain = ParseSequenceToRPN(position, finish, check);
    if (HasError()) {
      SpreadSheetFormulaToken::DestroyTokens(chain);
      return;
    }
    addItem(chain, itemStart, position - 1);
    if (position > finish) break;
    const char16_t c = CharAt(position);
    if (c == listSeparator) {
      ++position;
      SkipBlanks(position, finish);
      // Each further separator in a row stands for one more omitted item. In "1,,2" the second
      // comma adds an empty item between 1 and 2.
      while (position <= finish && CharAt(position) == listSeparator) {
        addEmpty(position);
        ++position;
        SkipBlanks(position, finish);
      }
      // A list separator at the very end also leaves an omitted item after it, so "1," gives two
      // items and "1,," gives three.
      if (position > finish) addEmpty(position);
    } else if (c == arraySeparator) {
      // A row break becomes a child of its own between the items, so readers of the children must
      // expect separators among the containers. Unlike a list separator, one at the end adds no
      // empty item.
      SpreadSheetFormulaToken::AddChild(parent, new SpreadSheetFormulaArrayRowSeparator);
      ++position;
      SkipBlanks(position, finish);
    } else {
      // Reached when the check function stops at a character that is neither separator. Without
      // the error the loop would go on without moving.
      SetError(position, Pec::pecUnknownIdentifierInParameterList);
    }
  }
}

// ---- The custom parser --------------------------------------------------------------------

SpreadSheetCustomFormulaParser::SpreadSheetCustomFormulaParser(
    const SpreadSheetFormatSettings* settings) {
  // The settings are copied in before the first parse builds its tables from them. Without
  // settings the parser keeps the ones it was created with.
  if (settings) formatSettings_.Assign(*settings);
}

// Builds the lookup tables from the format settings. The operations have to be loaded first,
// because the two flags below are read from them. The separators are captured by value, so the
// check function keeps the ones in force at this moment.
void SpreadSheetCustomFormulaParser::InitializeParser() {
  InitializeKnownOperations();
  InitializeKnownErrors();
  InitializeStateMachine();
  InitializeTokenToReferenceAdapters();
  canSpaceBeSignificant_ = knownOperations_.Contains(u" ");
  isRangeOperatorSupported_ = knownOperations_.Contains(u":");
  const char16_t listSeparator = formatSettings_.ListSeparator();
  const char16_t arraySeparator = formatSettings_.ArraySeparator;
  // With ":" as both range operator and row separator, treating it as a separator would cut
  // "A1:B2" in two. Parameters are then split at the list separator alone; CreateArray brings its
  // own check, so array constants still split at both.
  if (isRangeOperatorSupported_ && arraySeparator == u':')
    parameterSeparatorCheckFunc_ = [this, listSeparator](int32_t p, int32_t) {
      return CharAt(p) == listSeparator;
    };
  else
    parameterSeparatorCheckFunc_ = [this, listSeparator, arraySeparator](int32_t p, int32_t) {
      const char16_t c = CharAt(p);
      return c == listSeparator || c == arraySeparator;
    };
}

// The data stored with each text is its index, which CreateOperation casts straight back to the
// operation, so the table and the enumeration must keep the same order. Where two operations share
// a text, the one with the lower index is found.
void SpreadSheetCustomFormulaParser::InitializeKnownOperations() {
  knownOperations_.Clear();
  for (int32_t i = 0; i < kFormulaOperationCount; ++i)
    knownOperations_.Add(formatSettings_.Operations[static_cast<size_t>(i)], i);
}

// The error texts are upper-cased because they are searched for in the upper-cased formula.
void SpreadSheetCustomFormulaParser::InitializeKnownErrors() {
  knownErrors_.Clear();
  for (FormulaError code :
       {FormulaError::ecDivByZero, FormulaError::ecNA, FormulaError::ecName, FormulaError::ecNull,
        FormulaError::ecNUM, FormulaError::ecRefErr, FormulaError::ecValue})
    knownErrors_.Add(platform::text::ToUpperBuffer(ErrorCodeToText(code)),
                     static_cast<int32_t>(code));
}

// Each adapter reads a token as one end of a range, giving row, column and link, or returns false
// if it cannot be one. They are looked up by exact dynamic type, so a derived token class needs
// its own entry.
void SpreadSheetCustomFormulaParser::InitializeTokenToReferenceAdapters() {
  tokenToReferenceAdapters_.clear();
  tokenToReferenceAdapters_[typeid(SpreadSheetFormula3DReferenceToken)] =
      [](SpreadSheetFormulaToken* token, SpreadSheetReference& row, SpreadSheetReference& column,
         SpreadSheet3DReferenceCustomLink*& link) {
        auto* ref = static_cast<SpreadSheetFormula3DReferenceToken*>(token);
        row = ref->Row();
        column = ref->Column();
        // The link is lent, not handed over: it still belongs to the token and is gone when the
        // token is deleted.
        link = ref->Link();
        return true;
      };
  tokenToReferenceAdapters_[typeid(SpreadSheetFormulaReferenceToken)] =
      [](SpreadSheetFormulaToken* token, SpreadSheetReference& row, SpreadSheetReference& column,
         SpreadSheet3DReferenceCustomLink*& link) {
        auto* ref = static_cast<SpreadSheetFormulaReferenceToken*>(token);
        row = ref->Row();
        column = ref->Column();
        link = nullptr;
        return true;
      };
  // Makes whole rows out of numbers, as in "1:3". In R1C1 style a bare number does not name a row,
  // and there are no rows below 1.
  tokenToReferenceAdapters_[typeid(SpreadSheetFormulaIntegerValueToken)] =
      [this](SpreadSheetFormulaToken* token, SpreadSheetReference& row,
             SpreadSheetReference& column, SpreadSheet3DReferenceCustomLink*& link) {
        const int32_t n = static_cast<SpreadSheetFormulaIntegerValueToken*>(token)->Value();
        if (n < 1 || R1C1Reference()) return false;
        row = SpreadSheetReference(n - 1, false);
        // The relative row is kept as its distance from the anchor. The number 3 in a formula
        // anchored at 0-based row 1 gives index 2 and offset 1.
        row.SetOffset(n - 1 - anchorRow_);
        column = SpreadSheetReference::AllItems();
        link = nullptr;
        return true;
      };
  tokenToReferenceAdapters_[typeid(SpreadSheetFormulaErrorValueToken)] =
      [](SpreadSheetFormulaToken* token, SpreadSheetReference& row, SpreadSheetReference& column,
         SpreadSheet3DReferenceCustomLink*& link) {
        // A reference error may stand at one end of a range and makes that corner invalid; other
        // error values cannot.
        if (static_cast<SpreadSheetFormulaErrorValueToken*>(token)->ErrorCode() !=
            FormulaError::ecRefErr)
          return false;
        row = SpreadSheetReference::Invalid();
        column = SpreadSheetReference::Invalid();
        link = nullptr;
        return true;
      };
  // A finished area is refused as an end, so A1:B2:C3 combines the first two cells and leaves the
  // second colon to be read as an operation.
  tokenToReferenceAdapters_[typeid(SpreadSheetFormulaAreaReferenceToken)] =
      [](SpreadSheetFormulaToken*, SpreadSheetReference&, SpreadSheetReference&,
         SpreadSheet3DReferenceCustomLink*&) { return false; };
}

// Defines which lexical tokens may follow one another. State 0 starts a token; states with a
// creator are places where one may end, and those without must be followed by something more.
// Adding a kind means adding its controller, its transition and a creator that expects the
// resulting stack.
void SpreadSheetCustomFormulaParser::InitializeStateMachine() {
  using P = SpreadSheetCustomFormulaParser;
  using Token = SpreadSheetFormulaParserToken;
  // The wrappers hold this parser's address, so the state machine must not outlive the parser or
  // be passed to another one.
  const auto controller = [this](bool (P::*method)(int32_t&, int32_t, Token&)) {
    return [this, method](int32_t& p, int32_t f, Token& t) { return (this->*method)(p, f, t); };
  };
  const auto creator =
      [this](SpreadSheetFormulaToken* (P::*method)(SpreadSheetFormulaParserTokenList&)) {
        return [this, method](SpreadSheetFormulaParserTokenList& s) { return (this->*method)(s); };
      };
  SpreadSheetFormulaParserStateMachine& m = *stateMachine_;
  SpreadSheetFormulaParserState* s0 = m.CreateState(0);
  // The order matters here: the name controller accepts any run of characters without a break, so
  // it comes last, after those for numbers, operations and references.
  for (auto method : {&P::ArrayController, &P::NumberController, &P::QuotedTextController,
                      &P::ParenthesesController, &P::ErrorController, &P::BracketController,
                      &P::OperationController, &P::ReferenceController, &P::NameController})
    s0->AddTokenController(controller(method));
  const std::pair<int32_t, int32_t> start[] = {{1, 1},   {2, 2},  {3, 6},   {4, 5},
                                               {5, 6},   {6, 8},  {7, 11},  {8, 3},
                                               {10, 16}, {11, 9}, {12, 10}, {13, 14}};
  for (auto [k, s] : start) s0->SetNextState(k, s);
  m.CreateState(1)->SetTokenCreator(creator(&P::CreateArray));
  m.CreateState(2)->SetTokenCreator(creator(&P::CreateErrorConstant));
  // After a reference error. It may stand alone as a constant, or take the place of a lost sheet
  // name with a cell or name right behind it, as in "#REF!A1".
  SpreadSheetFormulaParserState* s3 = m.CreateState(3);
  for (auto method :
       {&P::NumberController, &P::ErrorController, &P::ReferenceController, &P::NameController})
    s3->AddTokenController(controller(method));
  for (auto [k, s] : {std::pair{4, 11}, {5, 11}, {7, 11}, {8, 11}, {10, 16}})
    s3->SetNextState(k, s);
  s3->SetTokenCreator(creator(&P::CreateErrorConstant));
  m.CreateState(4)->SetTokenCreator(creator(&P::CreateFunctionCall));
  // After a name: "!" makes it a sheet name, an opening parenthesis makes it a function, and
  // otherwise it is a name or a plain cell reference.
  SpreadSheetFormulaParserState* s5 = m.CreateState(5);
  s5->AddTokenController(controller(&P::ExclamationController));
  s5->AddTokenController(controller(&P::SpacedParenthesesController));
  s5->SetNextState(9, 13);
  s5->SetNextState(12, 4);
  s5->SetTokenCreator([this](SpreadSheetFormulaParserTokenList& s) { return CreateNameToken(s); });
  m.CreateState(6)->SetTokenCreator(creator(&P::CreateNumber));
  m.CreateState(8)->SetTokenCreator(creator(&P::CreateOperation));
  // Quoted text followed by "!" is a sheet name; anything else leaves it a string.
  SpreadSheetFormulaParserState* s9 = m.CreateState(9);
  s9->AddTokenController(controller(&P::ExclamationController));
  s9->SetNextState(9, 13);
  s9->SetTokenCreator(creator(&P::CreateString));
  m.CreateState(10)->SetTokenCreator(creator(&P::CreateParentheses));
  m.CreateState(11)->SetTokenCreator(creator(&P::CreateReference));
  // A book in brackets and a sheet name have been read. There is no creator, so text that does not
  // go on with "!" is an error.
  SpreadSheetFormulaParserState* s12 = m.CreateState(12);
  s12->AddTokenController(controller(&P::ExclamationController));
  s12->SetNextState(9, 13);
  // After the "!" of a sheet there must be a cell, a name or an error value; the sheet part waits
  // on the stack for LinkFromStack.
  SpreadSheetFormulaParserState* s13 = m.CreateState(13);
  for (auto method : {&P::ErrorController, &P::ReferenceController, &P::NameController})
    s13->AddTokenController(controller(method));
  for (auto [k, s] : {std::pair{4, 11}, {7, 11}, {8, 11}, {10, 16}}) s13->SetNextState(k, s);
  // After a bracket: a name gives the sheet in the book, as in "[1]Sheet1!A1", while "!" straight
  // away leads to a name of the book itself, as in "[1]!Rate".
  SpreadSheetFormulaParserState* s14 = m.CreateState(14);
  s14->AddTokenController(controller(&P::ExclamationController));
  s14->AddTokenController(controller(&P::NameController));
  s14->SetNextState(9, 15);
  s14->SetNextState(4, 12);
  SpreadSheetFormulaParserState* s15 = m.CreateState(15);
  s15->AddTokenController(controller(&P::NameController));
  s15->SetNextState(4, 17);
  m.CreateState(16)->SetTokenCreator(creator(&P::CreateColumnArea));
  // A name that belongs to a book: with parentheses it becomes an external function call, without
  // them an external name.
  SpreadSheetFormulaParserState* s17 = m.CreateState(17);
  s17->AddTokenController(controller(&P::SpacedParenthesesController));
  s17->SetNextState(12, 18);
  s17->SetTokenCreator(creator(&P::CreateExternalName));
  m.CreateState(18)->SetTokenCreator(creator(&P::CreateExternalFunctionCall));
}

// ---- Controllers ----------------------------------------------------------------------------

namespace formula_parser_detail {

bool IsQuote(char16_t c) {
  return c == u'"' || c == u'\'';
}

}  // namespace formula_parser_detail

// Returns -1 both when the character is missing and when a quote is left open. The wanted
// character is tested before the quote check, so a quote could itself be searched for.
int32_t SpreadSheetCustomFormulaParser::FindCharOutsideQuotes(int32_t position, int32_t finish,
                                                              char16_t c) const {
  for (int32_t p = position; p <= finish; ++p) {
    const char16_t ch = CharAt(p);
    if (ch == c) return p;
    if (formula_parser_detail::IsQuote(ch)) {
      const int32_t end = FindQuoteEnd(p + 1, finish, ch);
      if (end < 0) return -1;
      // FindQuoteEnd gives the last character inside the quotes, so this lands on the closing
      // quote and the loop steps past it.
      p = end + 1;
    }
  }
  return -1;
}

namespace formula_parser_detail {

// The position of the closer that matches the opener at `position`, quoted texts and
// nested groups skipped; 0 when the text ends first (`quoteError` when inside a quote).
template <typename CharAtFn, typename QuoteEndFn>
int32_t FindGroupEnd(int32_t position, int32_t finish, char16_t closer, CharAtFn charAt,
                     QuoteEndFn quoteEnd, bool& quoteError) {
  quoteError = false;
  // A stack of the closers still owed, the innermost last. In "(a{b}c)" the brace adds "}", its
  // closer removes it, and the ")" at position 7 empties the stack and is returned. A closer that
  // is not the innermost one owed is passed over.
  std::vector<char16_t> expected{closer};
  for (int32_t p = position + 1; p <= finish; ++p) {
    const char16_t c = charAt(p);
    if (IsQuote(c)) {
      const int32_t end = quoteEnd(p + 1, finish, c);
      if (end < 0) {
        quoteError = true;
        return 0;
      }
      p = end + 1;
      continue;
    }
    if (c == u'(')
      expected.push_back(u')');
    else if (c == u'{')
      expected.push_back(u'}');
    else if (c == expected.back()) {
      expected.pop_back();
      if (expected.empty()) return p;
    }
  }
  return 0;
}

}  // namespace formula_parser_detail

// Takes a whole array constant as one lexical token covering the contents without the braces; "{}"
// gives a token of no length. The contents are read later by CreateArray. Unclosed braces record
// an error, and an open quote inside is reported as such.
bool SpreadSheetCustomFormulaParser::ArrayController(int32_t& position, int32_t finish,
                                                     SpreadSheetFormulaParserToken& token) {
  if (CharAt(position) != u'{') return false;
  bool quoteError;
  const int32_t end = formula_parser_detail::FindGroupEnd(
      position, finish, u'}', [this](int32_t p) { return CharAt(p); },
      [this](int32_t p, int32_t f, char16_t q) { return FindQuoteEnd(p, f, q); }, quoteError);
  if (end == 0) {
    SetError(position, quoteError ? Pec::pecUnexpectedEndOfString : Pec::pecUnexpectedEndOfArray);
    return false;
  }
  token.Initialize(kind::kArray, position + 1, end - 1);
  position = end + 1;
  return true;
}

// Reads an unsigned number with a small transition table; a sign in front is an operation and is
// handled in PrepareSequence. A digit run that goes on into other characters is no number, so
// false leaves it to the later controllers.
bool SpreadSheetCustomFormulaParser::NumberController(int32_t& position, int32_t finish,
                                                      SpreadSheetFormulaParserToken& token) {
  if (!platform::text::IsDigitChar(CharAt(position))) return false;
  const char16_t decimal = formatSettings_.DecimalSeparator();
  // The states are: 0 whole digits, 1 after the decimal separator, 2 just after the E, 3 in the
  // exponent. "1.5E+3" runs through 0, 1, 1, 2, 3, 3 and ends as a float. In "1+2" the plus stops
  // the number in state 0, since a sign belongs to it only right after the E.
  int state = 0;
  int32_t p = position;
  for (; p <= finish; ++p) {
    const char16_t c = CharAt(p);
    int cls;
    if (platform::text::IsDigitChar(c))
      cls = 0;
    else if (c == u'+')
      cls = 1;
    else if (c == u'-')
      cls = 2;
    else if (c == decimal)
      cls = 3;
    else if (c == u'E')
      cls = 4;
    else if (IsBreakChar(c) || c == u'\r' || c == u'\n')
      cls = 5;
    else
      cls = 6;
    // -1 stops, -2 fails.
    static constexpr int kNext[4][7] = {
        {0, -1, -1, 1, 2, -1, -2},
        {1, -1, -1, -2, 2, -1, -2},
        {3, 3, 3, -2, -2, -1, -2},
        {3, -1, -1, -2, -2, -1, -2},
    };
    const int next = kNext[state][cls];
    if (next == -2) return false;
    if (next == -1) break;
    state = next;
  }
  // A number that never left state 0 is an integer; one with a decimal separator or an exponent is
  // a float even if its value is whole.
  token.Initialize(state == 0 ? kind::kInteger : kind::kFloat, position, p - 1);
  position = p;
  return true;
}

bool SpreadSheetCustomFormulaParser::QuotedTextController(int32_t& position, int32_t finish,
                                                          SpreadSheetFormulaParserToken& token) {
  const char16_t quote = CharAt(position);
  if (!formula_parser_detail::IsQuote(quote)) return false;
  const int32_t end = FindQuoteEnd(position + 1, finish, quote);
  if (end < 0) {
    SetError(position, Pec::pecUnexpectedEndOfString);
    return false;
  }
  token.Initialize(kind::kQuotedText, position + 1, end);
  // GetString needs to know which quote was used to undouble the right one.
  token.Data = quote;
  // Steps over the last character of the contents and the closing quote.
  position = end + 2;
  return true;
}

// Takes a balanced group as one lexical token without its parentheses. Its contents are parsed
// afterwards by the creator, within the limits found here, so a nested parse cannot run past the
// closing parenthesis.
bool SpreadSheetCustomFormulaParser::ParenthesesController(int32_t& position, int32_t finish,
                                                           SpreadSheetFormulaParserToken& token) {
  if (CharAt(position) != u'(') return false;
  bool quoteError;
  const int32_t end = formula_parser_detail::FindGroupEnd(
      position, finish, u')', [this](int32_t p) { return CharAt(p); },
      [this](int32_t p, int32_t f, char16_t q) { return FindQuoteEnd(p, f, q); }, quoteError);
  if (end == 0) {
    SetError(position,
             quoteError ? Pec::pecUnexpectedEndOfString : Pec::pecUnexpectedEndOfExpression);
    return false;
  }
  token.Initialize(kind::kParentheses, position + 1, end - 1);
  position = end + 1;
  return true;
}

bool SpreadSheetCustomFormulaParser::ErrorController(int32_t& position, int32_t finish,
                                                     SpreadSheetFormulaParserToken& token) {
  if (CharAt(position) != u'#') return false;
  int32_t p = position, data = 0;
  if (!knownErrors_.Find(formulaText_, p, finish, data)) return false;
  // A reference error has a kind of its own because it can also stand where a sheet name was,
  // which the other error values cannot.
  token.Initialize(
      data == static_cast<int32_t>(FormulaError::ecRefErr) ? kind::kRefError : kind::kError,
      position, p - 1);
  token.Data = data;
  position = p;
  return true;
}

// Takes the contents of a bracket, the place for a book's number, as one token. What stands inside
// is checked later by ParseBookIndex.
bool SpreadSheetCustomFormulaParser::BracketController(int32_t& position, int32_t finish,
                                                       SpreadSheetFormulaParserToken& token) {
  if (CharAt(position) != u'[') return false;
  const int32_t end = FindCharOutsideQuotes(position + 1, finish, u']');
  if (end < 0) {
    SetError(position, Pec::pecUnexpectedEndOfExternalReference);
    return false;
  }
  token.Initialize(kind::kBracket, position + 1, end - 1);
  position = end + 1;
  return true;
}

bool SpreadSheetCustomFormulaParser::OperationController(int32_t& position, int32_t finish,
                                                         SpreadSheetFormulaParserToken& token) {
  int32_t p = position, data = 0;
  if (!knownOperations_.Find(formulaText_, p, finish, data)) return false;
  token.Initialize(kind::kOperation, position, p - 1);
  token.Data = data;
  position = p;
  return true;
}

// Turns parsed cell indices into distances from the anchor, leaving absolute, whole-line and
// invalid parts alone. With the anchor at row 1 and column 1, both 0-based, C5 goes from row 4 and
// column 2 to offsets 3 and 1. R1C1 text is already written as distances, so it is left as parsed.
void SpreadSheetCustomFormulaParser::AdjustToAnchor(SpreadSheetReference& row,
                                                    SpreadSheetReference& column) const {
  if (R1C1Reference()) return;
  if (!row.GetIsAbsolute() && !row.GetIsAllItems() && !row.GetIsError())
    row.SetOffset(static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{row.GetOffset()} - anchorRow_, INT32_MIN + 1, INT32_MAX - 1)));
  if (!column.GetIsAbsolute() && !column.GetIsAllItems() && !column.GetIsError())
    column.SetOffset(static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{column.GetOffset()} - anchorColumn_, INT32_MIN + 1, INT32_MAX - 1)));
}

// Claims references that cannot be a name: R1C1 ones, those with an absolute part, and column
// ranges such as "A:C". A plain "A1" is refused and falls to the name controller, so that
// CreateNameToken can try a defined name first.
bool SpreadSheetCustomFormulaParser::ReferenceController(int32_t& position, int32_t finish,
                                                         SpreadSheetFormulaParserToken& token) {
  int32_t p = position;
  SpreadSheetReference row, column;
  const bool r1c1 = R1C1Reference();
  if (!SpreadSheetReferenceParser::Parse(formulaText_, p, finish, row, column, r1c1)) return false;
  // The reference must not run on into a name.
  if (p <= finish && !IsBreakChar(CharAt(p)) && CharAt(p) != u'\r' && CharAt(p) != u'\n')
    return false;
  AdjustToAnchor(row, column);
  // An absolute column alone is not enough when the row stands for all rows: "$A" still has to be
  // the start of a column range.
  if (r1c1 || (row.GetIsAbsolute() && !row.GetIsAllItems()) ||
      (column.GetIsAbsolute() && !row.GetIsAllItems())) {
    token.Initialize(kind::kReference, position, p - 1);
    // The packed values travel in the lexical token and are turned back into references by the
    // creators, which saves parsing the text again.
    token.Data = static_cast<int64_t>(row.Value);
    token.Data2 = static_cast<int64_t>(column.Value);
    position = p;
    return true;
  }
  // What is left should be a lone column such as "A" or "$A". It counts here only as the first
  // half of a column range, so a colon must follow, with blanks allowed around it.
  if (!row.GetIsAllItems() || column.GetIsAllItems() || column.GetIsError()) return false;
  int32_t q = p;
  SkipBlanks(q, finish);
  if (CharAt(q) != u':') return false;
  ++q;
  SkipBlanks(q, finish);
  SpreadSheetReference row2, column2;
  int32_t r = q;
  if (!SpreadSheetReferenceParser::Parse(formulaText_, r, finish, row2, column2, false))
    return false;
  if (r <= finish && !IsBreakChar(CharAt(r))) return false;
  // The second half must be a column as well; "A:B2" is refused as a whole and read another way.
  if (!row2.GetIsAllItems() || column2.GetIsAllItems() || column2.GetIsError()) return false;
  AdjustToAnchor(row2, column2);
  token.Initialize(kind::kColumnArea, position, r - 1);
  token.Data = static_cast<int64_t>(column.Value);
  token.Data2 = static_cast<int64_t>(column2.Value);
  position = r;
  return true;
}

// Takes the longest run up to a break character or the end, without judging what the name means.
// Since nearly anything passes, it belongs after the stricter controllers.
bool SpreadSheetCustomFormulaParser::NameController(int32_t& position, int32_t finish,
                                                    SpreadSheetFormulaParserToken& token) {
  int32_t p = position;
  while (p <= finish) {
    const char16_t c = CharAt(p);
    if (c == 0 || IsBreakChar(c)) break;
    ++p;
  }
  if (p == position) return false;
  token.Initialize(kind::kName, position, p - 1);
  position = p;
  return true;
}

bool SpreadSheetCustomFormulaParser::ExclamationController(int32_t& position, int32_t,
                                                           SpreadSheetFormulaParserToken& token) {
  if (CharAt(position) != u'!') return false;
  token.Initialize(kind::kExclamation, position, position);
  ++position;
  return true;
}

// Allows blanks and line breaks between a name and its parenthesis, so "SUM (A1)" is still a call.
// Position is moved only when a complete group follows; otherwise the blanks remain for the
// caller.
bool SpreadSheetCustomFormulaParser::SpacedParenthesesController(
    int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token) {
  int32_t p = position;
  while (p <= finish && (CharAt(p) == u' ' || CharAt(p) == u'\r' || CharAt(p) == u'\n')) ++p;
  if (CharAt(p) != u'(') return false;
  if (!ParenthesesController(p, finish, token)) return false;
  position = p;
  return true;
}

// ---- Creators ------------------------------------------------------------------------------

String SpreadSheetCustomFormulaParser::SourceString(
    const SpreadSheetFormulaParserToken& token) const {
  // The positions were found in the upper-cased text but are applied to the original, so strings
  // and names keep the case they were written in.
  return token.GetString(formulaSourceText_);
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::MakeReference(
    const SpreadSheetReference& row, const SpreadSheetReference& column,
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link) {
  // The two constructors take row and column in opposite order; mixing them up would still
  // compile, as both have the same type.
  if (link) return new SpreadSheetFormula3DReferenceToken(std::move(link), column, row);
  return new SpreadSheetFormulaReferenceToken(row, column);
}

// Builds the area token, plain or with links, and takes ownership of both links. The area gets its
// owner before Check runs.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::MakeArea(
    const SpreadSheetReference& row, const SpreadSheetReference& column,
    const SpreadSheetReference& row2, const SpreadSheetReference& column2,
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link,
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link2) {
  SpreadSheetFormulaAreaReferenceToken* area;
  if (link || link2) {
    // When only the second end names a sheet, its link is moved to the front, so a linked area has
    // its first link set in each case.
    if (!link) std::swap(link, link2);
    // This constructor expects the second corner before the first and the column before the row,
    // unlike the plain area below.
    area = new SpreadSheetFormula3DAreaReferenceToken(std::move(link), column2, row2, column, row,
                                                      std::move(link2));
  } else {
    area = new SpreadSheetFormulaAreaReferenceToken(row, column, row2, column2);
  }
  area->SetOwner(formula_);
  area->Check();
  return area;
}

// Tries to read a lexical token as one cell. Already parsed references are unpacked, and a
// reference error gives an invalid cell. The method may change row and column even when it returns
// false.
bool SpreadSheetCustomFormulaParser::NameAsReference(const SpreadSheetFormulaParserToken& token,
                                                     SpreadSheetReference& row,
                                                     SpreadSheetReference& column) {
  if (token.ID == kind::kRefError) {
    row = SpreadSheetReference::Invalid();
    column = SpreadSheetReference::Invalid();
    return true;
  }
  if (token.ID == kind::kReference) {
    row = SpreadSheetReference(static_cast<uint64_t>(token.Data));
    column = SpreadSheetReference(static_cast<uint64_t>(token.Data2));
    return true;
  }
  int32_t p = token.StartPosition;
  const bool r1c1 = R1C1Reference();
  if (!SpreadSheetReferenceParser::Parse(formulaText_, p, token.FinishPosition, row, column, r1c1))
    return false;
  // The reference must use up the whole token, so a name that merely starts like a cell stays a
  // name.
  if (p != token.FinishPosition + 1) return false;
  // A lone column or row is not a cell in A1 style; such text is left to become an unknown name.
  if (!r1c1 && (row.GetIsAllItems() || column.GetIsAllItems())) return false;
  AdjustToAnchor(row, column);
  return true;
}

bool SpreadSheetCustomFormulaParser::ParseBookIndex(const SpreadSheetFormulaParserToken& bracket,
                                                    int32_t& index) {
  const String text = core::Trim(SourceString(bracket));
  if (!core::TryStrToInt(text, index) || index < 1) {
    // The token starts after the bracket, so one is taken off to point the error at the bracket
    // itself.
    SetError(bracket.StartPosition - 1, Pec::pecInvalidReference);
    return false;
  }
  return true;
}

// Works out the sheet or book written before a reference. The caller has already popped the
// reference, so the stack ends with its prefix, which is read from the back. A null link without
// failure is a valid result meaning no sheet; failed is set when an error was recorded.
std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheetCustomFormulaParser::LinkFromStack(
    SpreadSheetFormulaParserTokenList& stack, bool& failed) {
  failed = false;
  if (stack.empty()) return GetDefaultLink();
  SpreadSheetFormulaParserToken t = stack.back();
  stack.pop_back();
  // The "!" carries no information. A reference error used as a sheet has none behind it, so its
  // token is found directly.
  if (t.ID == kind::kExclamation) {
    if (stack.empty()) return GetDefaultLink();
    t = stack.back();
    stack.pop_back();
  }
  // A sheet or book that cannot be found is no syntax error: the reference is kept, but linked to
  // the invalid object.
  const auto invalid = [] {
    return std::make_unique<SpreadSheet3DReferenceLink>(SpreadSheetInvalidObject::Instance());
  };
  if (t.ID == kind::kRefError) return invalid();
  const auto external = [this, &invalid](int32_t book, const String& sheet) {
    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link = CreateExternalLink(book, sheet);
    return link ? std::move(link) : invalid();
  };
  if (t.ID == kind::kQuotedText) {
    const String inside = SourceString(t);
    // In quotes, book and sheet form a single token. For "[12]Data" the bracket closes at index 3,
    // so the two characters from index 1 give book 12 and the rest from index 4 gives "Data".
    if (!inside.empty() && inside[0] == u'[') {
      const size_t close = inside.find(u']');
      int32_t book = 0;
      if (close == String::npos ||
          !core::TryStrToInt(core::Trim(StringView(inside).substr(1, close - 1)), book) ||
          book < 1) {
        SetError(t.StartPosition, Pec::pecInvalidReference);
        failed = true;
        return nullptr;
      }
      return external(book, inside.substr(close + 1));
    }
  }
  if (t.ID == kind::kBracket) {
    int32_t book;
    if (!ParseBookIndex(t, book)) {
      failed = true;
      return nullptr;
    }
    return external(book, String());
  }
  // Without quotes, the book's bracket is a separate token below the sheet name and has to be
  // popped too.
  if (t.ID == kind::kName && !stack.empty() && stack.back().ID == kind::kBracket) {
    const SpreadSheetFormulaParserToken bracket = stack.back();
    stack.pop_back();
    int32_t book;
    if (!ParseBookIndex(bracket, book)) {
      failed = true;
      return nullptr;
    }
    return external(book, SourceString(t));
  }
  LinkedObject* sheet = nullptr;
  if (TryGetSheetByName(SourceString(t), sheet) && sheet)
    return std::make_unique<SpreadSheet3DReferenceLink>(sheet);
  return invalid();
}

// Parses the contents between the braces into children of an array token. After an error the
// partly filled array is still returned, and ParseNextToken deletes it.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateArray(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.front();
  auto* array = new SpreadSheetFormulaArrayToken;
  FinishToken(array, t.StartPosition - 1, t.FinishPosition + 1);
  const char16_t listSeparator = formatSettings_.ListSeparator();
  const char16_t arraySeparator = formatSettings_.ArraySeparator;
  int32_t p = t.StartPosition;
  ParseParameters(
      array, p,
      [this, listSeparator, arraySeparator](int32_t q, int32_t) {
        const char16_t c = CharAt(q);
        return c == listSeparator || c == arraySeparator;
      },
      t.FinishPosition);
  array->SetOwner(formula_);
  return array;
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateErrorConstant(
    SpreadSheetFormulaParserTokenList& stack) {
  return new SpreadSheetFormulaErrorValueToken(static_cast<FormulaError>(stack.front().Data));
}

// Expects the name and then the parenthesis group on the stack. Functions are looked up by their
// upper-cased name; an unknown one becomes a token of its own that keeps the spelling as written,
// so it is not a parse error.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateFunctionCall(
    SpreadSheetFormulaParserTokenList& stack) {
  if (stack.size() < 2) return nullptr;
  const SpreadSheetFormulaParserToken name = stack[0];
  const SpreadSheetFormulaParserToken group = stack[1];
  const String upper = name.GetString(formulaText_);
  SpreadSheetFunctionInfo* info = SpreadSheetFunctionsRepository::Instance().GetInfoByName(upper);
  SpreadSheetFormulaToken* call;
  if (info)
    call = new SpreadSheetFormulaFunctionToken(info);
  else
    call = new SpreadSheetFormulaUnknownFunctionToken(SourceString(name), nullptr);
  FinishToken(call, name.StartPosition, group.FinishPosition + 1);
  int32_t p = group.StartPosition;
  ParseParameters(call, p, parameterSeparatorCheckFunc_, group.FinishPosition);
  call->SetOwner(formula_);
  // Done after the parameters have been added, so the function token already has its children at
  // this point.
  if (auto* function = dynamic_cast<SpreadSheetFormulaFunctionToken*>(call))
    function->InitializeParamInfo();
  return call;
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateNumber(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.front();
  const String text = t.GetString(formulaText_);
  int32_t integer;
  // A whole number that does not convert to an integer goes on to the conversion below and becomes
  // a float, so long digit runs are not rejected here.
  if (t.ID == kind::kInteger && core::TryStrToInt(text, integer))
    return new SpreadSheetFormulaIntegerValueToken(integer);
  double value;
  // Null without an error of its own makes ParseNextToken report an unknown identifier at the
  // start of the number.
  if (!core::TryStrToFloat(text, value, formatSettings_.DecimalSeparator())) return nullptr;
  return new SpreadSheetFormulaFloatValueToken(value);
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateOperation(
    SpreadSheetFormulaParserTokenList& stack) {
  return new SpreadSheetFormulaOperationToken(
      static_cast<SpreadSheetFormulaOperation>(stack.front().Data));
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateString(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.front();
  auto* token = new SpreadSheetFormulaStringValueToken(SourceString(t));
  // The source range includes both quotes, while the value does not.
  FinishToken(token, t.StartPosition - 1, t.FinishPosition + 1);
  return token;
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateParentheses(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.front();
  auto* group = new SpreadSheetFormulaParenthesesToken;
  FinishToken(group, t.StartPosition - 1, t.FinishPosition + 1);
  // Empty parentheses give a group without a child. The length test is needed because
  // ParseExpression would record an error for an empty range.
  if (t.GetLength() > 0) {
    SpreadSheetFormulaToken* inner = ParseExpression(t.StartPosition, t.FinishPosition);
    if (inner) SpreadSheetFormulaToken::AddChild(group, inner);
  }
  group->SetOwner(formula_);
  return group;
}

// The order sets the precedence: the boolean words, then defined names, then cells, and last an
// unknown name. A defined name spelled like a cell therefore wins over the cell, and a name that
// fits nothing is kept instead of failing the parse.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateNameToken(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.back();
  const String upper = t.GetString(formulaText_);
  if (upper == u"TRUE" || upper == u"FALSE")
    return new SpreadSheetFormulaBooleanValueToken(upper == u"TRUE");
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> none;
  const String name = SourceString(t);
  if (SpreadSheetFormulaToken* definedName = TryCreateDefinedNameToken(name, none))
    return definedName;
  SpreadSheetReference row, column;
  if (NameAsReference(t, row, column)) return MakeReference(row, column, GetDefaultLink());
  return new SpreadSheetFormulaUnknownNameToken(name, nullptr);
}

// Builds a reference or name that may have a sheet in front. The token itself is popped first
// because LinkFromStack reads the rest of the stack from its end.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateReference(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.back();
  stack.pop_back();
  bool failed;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link = LinkFromStack(stack, failed);
  if (failed) return nullptr;
  SpreadSheetReference row, column;
  if (t.ID == kind::kReference) {
    row = SpreadSheetReference(static_cast<uint64_t>(t.Data));
    column = SpreadSheetReference(static_cast<uint64_t>(t.Data2));
    return MakeReference(row, column, std::move(link));
  }
  const String name = SourceString(t);
  // The link is passed by reference, so a defined name token can take it over. When null comes
  // back, the link must still be there, because the lines below use it.
  if (t.ID == kind::kName)
    if (SpreadSheetFormulaToken* definedName = TryCreateDefinedNameToken(name, link))
      return definedName;
  if (NameAsReference(t, row, column)) return MakeReference(row, column, std::move(link));
  return new SpreadSheetFormulaUnknownNameToken(name, std::move(link));
}

// A column range covers all rows at both ends, with the two columns unpacked from the one lexical
// token that ReferenceController made.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateColumnArea(
    SpreadSheetFormulaParserTokenList& stack) {
  const SpreadSheetFormulaParserToken t = stack.back();
  stack.pop_back();
  bool failed;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link = LinkFromStack(stack, failed);
  if (failed) return nullptr;
  const SpreadSheetReference column(static_cast<uint64_t>(t.Data));
  const SpreadSheetReference column2(static_cast<uint64_t>(t.Data2));
  return MakeArea(SpreadSheetReference::AllItems(), column, SpreadSheetReference::AllItems(),
                  column2, std::move(link), nullptr);
}

// Expects bracket, "!" and name on the stack, as in "[1]!Rate". The name is not looked up in the
// other book; it stays an unknown name that carries the link.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateExternalName(
    SpreadSheetFormulaParserTokenList& stack) {
  if (stack.size() < 3) return nullptr;
  int32_t book;
  if (!ParseBookIndex(stack[0], book)) return nullptr;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link = CreateExternalLink(book, String());
  if (!link)
    link = std::make_unique<SpreadSheet3DReferenceLink>(SpreadSheetInvalidObject::Instance());
  return new SpreadSheetFormulaUnknownNameToken(SourceString(stack[2]), std::move(link));
}

// Expects bracket, "!", name and parenthesis group, four entries. The function is kept by name
// with its link, while its parameters are parsed as for a local call.
SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::CreateExternalFunctionCall(
    SpreadSheetFormulaParserTokenList& stack) {
  if (stack.size() < 4) return nullptr;
  int32_t book;
  if (!ParseBookIndex(stack[0], book)) return nullptr;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> link = CreateExternalLink(book, String());
  if (!link)
    link = std::make_unique<SpreadSheet3DReferenceLink>(SpreadSheetInvalidObject::Instance());
  auto* call = new SpreadSheetFormulaUnknownFunctionToken(SourceString(stack[2]), std::move(link));
  // The range runs from the opening bracket of the book to the closing parenthesis, hence one off
  // at each end.
  FinishToken(call, stack[0].StartPosition - 1, stack[3].FinishPosition + 1);
  int32_t p = stack[3].StartPosition;
  ParseParameters(call, p, parameterSeparatorCheckFunc_, stack[3].FinishPosition);
  call->SetOwner(formula_);
  return call;
}

// With this result a reference without a sheet is built as a plain one, as MakeReference chooses
// the 3D token only when there is a link.
std::unique_ptr<SpreadSheet3DReferenceCustomLink> SpreadSheetCustomFormulaParser::GetDefaultLink() {
  return nullptr;
}

std::unique_ptr<SpreadSheet3DReferenceCustomLink>
SpreadSheetCustomFormulaParser::CreateExternalLink(int32_t, const String&) {
  // Null tells the callers to use the invalid object, so an external reference still parses but
  // leads nowhere.
  return nullptr;
}

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::TryCreateDefinedNameToken(
    const String&, std::unique_ptr<SpreadSheet3DReferenceCustomLink>&) {
  // Null means that no such name is defined, and the caller goes on to try the text as a cell.
  return nullptr;
}

bool SpreadSheetCustomFormulaParser::TryGetSheetByName(const String&, LinkedObject*& sheet) {
  // The output is cleared as well as false returned. In LinkFromStack the reference is then tied
  // to the invalid object.
  sheet = nullptr;
  return false;
}

// ---- Range combination ---------------------------------------------------------------------

SpreadSheetFormulaToken* SpreadSheetCustomFormulaParser::ParseNextToken(int32_t& position,
                                                                        int32_t finish) {
  // Reads a token and, if it can be the end of a range and the range operator follows, reads the
  // second end and replaces both by one area token. Ranges are thus formed before operators are
  // ordered and do not take part in the reverse Polish step.
  SpreadSheetFormulaToken* token =
      SpreadSheetAbstractFormulaParser::ParseNextToken(position, finish);
  if (!token || !isRangeOperatorSupported_ || HasError()) return token;
  const auto adapt = [this](SpreadSheetFormulaToken* t, SpreadSheetReference& row,
                            SpreadSheetReference& column, SpreadSheet3DReferenceCustomLink*& link) {
    auto it = tokenToReferenceAdapters_.find(typeid(*t));
    return it != tokenToReferenceAdapters_.end() && it->second(t, row, column, link);
  };
  SpreadSheetReference row1, column1, row2, column2;
  SpreadSheet3DReferenceCustomLink *link1 = nullptr, *link2 = nullptr;
  if (!adapt(token, row1, column1, link1)) return token;
  // A copy is moved over the blanks and the operator, so position is unchanged when no range
  // follows.
  int32_t p = position;
  SkipBlanks(p, finish);
  const String& rangeText = formatSettings_.Operation(SpreadSheetFormulaOperation::opRange);
  if (rangeText.empty() || p > finish ||
      formulaText_.compare(static_cast<size_t>(p - 1), rangeText.size(), rangeText) != 0)
    return token;
  const int32_t colon = p;
  p += static_cast<int32_t>(rangeText.size());
  // The base version is called so that the second end is a single token. Calling this override
  // would combine later ranges first, from right to left.
  SpreadSheetFormulaToken* second = SpreadSheetAbstractFormulaParser::ParseNextToken(p, finish);
  if (HasError()) {
    delete second;
    delete token;
    return nullptr;
  }
  if (!second || !adapt(second, row2, column2, link2)) {
    delete second;
    // The second part is no usable end, for instance a function call. Its token is thrown away and
    // reading resumes at the operator, which then becomes an ordinary operation with the second
    // part read again after it.
    position = colon;
    return token;
  }
  // An automatic link gives way to the other side's written one.
  if (link1 && link2) {
    if (dynamic_cast<SpreadSheet3DReferenceAutoLink*>(link1) &&
        !dynamic_cast<SpreadSheet3DReferenceAutoLink*>(link2))
      link1 = nullptr;
    else if (dynamic_cast<SpreadSheet3DReferenceAutoLink*>(link2) &&
             !dynamic_cast<SpreadSheet3DReferenceAutoLink*>(link1))
      link2 = nullptr;
  }
  // The links belong to the two tokens deleted below, so the area needs copies made before that.
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> clone1 = link1 ? link1->Clone() : nullptr;
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> clone2 = link2 ? link2->Clone() : nullptr;
  // Both ends on one sheet, as in Sheet1!A1:Sheet1!B2, need one link; a second remains only when
  // the ends differ.
  if (clone1 && clone2 && clone1->Data() == clone2->Data()) clone2.reset();
  // Token positions already include the prefix length, which FinishToken adds again, so it is
  // taken off here. They must be read before the tokens are deleted.
  const int32_t start = token->SourceStart() - formulaOffset_;
  const int32_t end = second->SourceFinish() - formulaOffset_;
  delete token;
  delete second;
  SpreadSheetFormulaToken* area =
      MakeArea(row1, column1, row2, column2, std::move(clone1), std::move(clone2));
  FinishToken(area, start, end);
  position = p;
  return area;
}

// ---- Relative form ---------------------------------------------------------------------------

namespace formula_parser_detail {

// Opens each rewritten reference in a key. A text that contains this character gets no key, so a
// marker in a key cannot have come from the formula's own text.
constexpr char16_t kRelativeKeyMarker = u'\x01';

// The dot is left out, so "Sheet1.A1" splits into two words. Everything from 0x80 up counts as
// part of a word, which keeps names in other scripts in one piece.
inline bool IsReferenceWordChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
         c == u'$' || c == u'_' || c == u'\\' || c >= 0x80;
}

// An A1 cell reference inside the sheet and nothing else: "$"? 1-3 letters "$"? digits.
struct A1Word {
  bool ColumnAbsolute = false, RowAbsolute = false;
  int32_t Column = 0, Row = 0;  // 0-based
  size_t LettersEnd = 0;        // the column part's end in the word
};

// Reads letters as a base-26 number and digits as a row. "AB12" gives 1 * 26 + 2 = 28, so column
// 27, row 11 and LettersEnd 2. On false the output may be partly filled and must not be used.
bool ReadA1Word(StringView word, A1Word& out) {
  out = A1Word{};
  size_t i = 0;
  if (i < word.size() && word[i] == u'$') {
    out.ColumnAbsolute = true;
    ++i;
  }
  int64_t column = 0;
  const size_t lettersStart = i;
  // Up to four letters are read so that a fourth can be seen and refused below.
  while (i < word.size() && i - lettersStart < 4) {
    char16_t c = word[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c < u'A' || c > u'Z') break;
    column = column * 26 + (c - u'A' + 1);
    ++i;
  }
  if (i == lettersStart || i - lettersStart > 3 || column - 1 > kMaxColumnIndex) return false;
  out.LettersEnd = i;
  if (i < word.size() && word[i] == u'$') {
    out.RowAbsolute = true;
    ++i;
  }
  const size_t digitsStart = i;
  int64_t row = 0;
  // Stopping after eight digits keeps the row small; a ninth digit leaves the word unfinished and
  // fails the test below.
  while (i < word.size() && word[i] >= u'0' && word[i] <= u'9' && i - digitsStart < 8) {
    row = row * 10 + (word[i] - u'0');
    ++i;
  }
  if (i == digitsStart || i != word.size() || row < 1 || row - 1 > kMaxRowIndex) return false;
  out.Column = static_cast<int32_t>(column - 1);
  out.Row = static_cast<int32_t>(row - 1);
  return true;
}

// One reference's part of a key, made in place and added to the key at once.
class KeyPiece {
 public:
  void Add(char16_t c) { text_[size_++] = c; }
  void Add(StringView text) {
    for (char16_t c : text) text_[size_++] = c;
  }
  // The tag and a signed number's digits.
  void AddNumber(char16_t tag, int64_t value) {
    text_[size_++] = tag;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
    // positive counterpart. With the tag "r" the value -42 is written as r-42.
    uint64_t magnitude = static_cast<uint64_t>(value);
    if (value < 0) {
      text_[size_++] = u'-';
      magnitude = 0 - magnitude;
    }
    char16_t digits[20];
    size_t n = 0;
    do {
      // The digits come out last first, and the loop after this writes them back in reverse.
      // Running at least once makes zero a "0".
      digits[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    while (n > 0) text_[size_++] = digits[--n];
  }
  void AppendTo(String& key) const { key.append(text_, size_); }

 private:
  // A marker, a cell word's two parts (each at most its written text or a tag, a sign and
  // 19 digits) and the word's length.
  char16_t text_[96];
  // The adding methods rely on their callers to stay within the array. The longest piece is a
  // marker, two numbers of up to 21 characters and a length of up to 20, 63 in total.
  size_t size_ = 0;
};

// A whole row's number or a whole column's letters, "$" first when absolute.
struct LineWord {
  bool IsRow = false, Absolute = false;
  int32_t Index = 0;  // 0-based
};

// Reads "3" as row 2, "$12" as absolute row 11 and "C" as column 2. The first character after the
// "$" decides between row and column, and a mix of both fails. The limit of seven characters keeps
// the value from overflowing.
bool ReadLineWord(StringView word, LineWord& out) {
  out = LineWord{};
  size_t i = 0;
  if (i < word.size() && word[i] == u'$') {
    out.Absolute = true;
    ++i;
  }
  if (i >= word.size() || word.size() - i > 7) return false;
  int64_t value = 0;
  const bool digits = word[i] >= u'0' && word[i] <= u'9';
  for (; i < word.size(); ++i) {
    char16_t c = word[i];
    if (digits) {
      if (c < u'0' || c > u'9') return false;
      value = value * 10 + (c - u'0');
    } else {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (c < u'A' || c > u'Z') return false;
      value = value * 26 + (c - u'A' + 1);
    }
  }
  out.IsRow = digits;
  if (value < 1 || value - 1 > (digits ? kMaxRowIndex : kMaxColumnIndex)) return false;
  out.Index = static_cast<int32_t>(value - 1);
  return true;
}

// Letters (at most three) and digits, each after an optional "$", whatever the numbers.
bool HasCellShape(StringView word) {
  // Judges the shape only, so a word whose column or row lies beyond the sheet still returns true,
  // while one with letters after its digits does not.
  size_t i = 0;
  if (i < word.size() && word[i] == u'$') ++i;
  const size_t lettersStart = i;
  while (i < word.size() &&
         ((word[i] >= u'A' && word[i] <= u'Z') || (word[i] >= u'a' && word[i] <= u'z')))
    ++i;
  if (i == lettersStart || i - lettersStart > 3) return false;
  if (i < word.size() && word[i] == u'$') ++i;
  const size_t digitsStart = i;
  while (i < word.size() && word[i] >= u'0' && word[i] <= u'9') ++i;
  return i > digitsStart && i == word.size();
}

inline size_t ReferenceWordEnd(StringView text, size_t i) {
  while (i < text.size() && IsReferenceWordChar(text[i])) ++i;
  return i;
}

}  // namespace formula_parser_detail

// Builds a key that is equal for formulas that are the same relative to their cells. "=A2*2" at
// row 1, column 1 (0-based) and "=A3*2" at row 2 both turn the cell into marker, c-1r0;2. False
// means no such form can be given, and key and rows are then incomplete.
bool SpreadSheetCustomFormulaParser::RelativeFormKey(SpreadSheetRelativeReferenceForm form,
                                                     StringView text, int32_t anchorRow,
                                                     int32_t anchorColumn, String& key,
                                                     RelativeRows* rows) {
  using namespace formula_parser_detail;
  if (form == SpreadSheetRelativeReferenceForm::None) return false;
  if (rows) {
    rows->Cells.clear();
    // Assumed until a relative row turns up that Cells cannot describe.
    rows->Complete = true;
  }
  key.clear();
  key.reserve(text.size() + 16);
  const size_t n = text.size();
  int32_t brackets = 0, braces = 0;
  size_t i = 0;
  while (i < n) {
    const char16_t c = text[i];
    if (c == kRelativeKeyMarker) return false;
    if (c == u'"' || c == u'\'') {
      // Quoted text or a quoted sheet name, doubled quotes inside, as written.
      size_t j = i + 1;
      while (j < n) {
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        if (text[j] == kRelativeKeyMarker) return false;
        ++j;
      }
      // A quote left open runs to the end of the text, where j + 1 would be one too far.
      const size_t end = std::min(j + 1, n);
      key.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == u'[') {
      // Without bracketed references, a bracket holds a book's number ("[1]Sheet1!A1");
      // any other (a table's columns, "[#This Row]") may mean the formula's row.
      if (form == SpreadSheetRelativeReferenceForm::Words) {
        // Digits with a closing bracket right behind them are accepted, as in "[1]"; an empty
        // bracket is not.
        size_t j = i + 1;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') ++j;
        if (j == i + 1 || j >= n || text[j] != u']') return false;
      }
      ++brackets;
    }
    if (c == u']' && brackets > 0) --brackets;
    // An array constant holds constants only, whatever its separators.
    if (c == u'{') ++braces;
    if (c == u'}' && braces > 0) --braces;
    // Characters outside words, and everything inside braces, go into the key as written.
    if (!IsReferenceWordChar(c) || braces > 0) {
      key.push_back(c);
      ++i;
      continue;
    }
    const size_t end = ReferenceWordEnd(text, i);
    const StringView word = text.substr(i, end - i);
    const char16_t before = i > 0 ? text[i - 1] : 0;
    const char16_t after = end < n ? text[end] : 0;
    bool candidate, sheetRange = false;
    if (form == SpreadSheetRelativeReferenceForm::Bracketed) {
      // In this form a cell stands in brackets after a dot, as in "[.A1:.B2]", so the neighbours
      // on both sides decide.
      candidate = brackets > 0 && before == u'.' && (after == u':' || after == u']');
    } else {
      // Blanks are skipped in the search for a parenthesis, as SpacedParenthesesController does,
      // so that "LOG10 (" is not taken for a cell.
      size_t k = end;
      while (k < n && (text[k] == u' ' || text[k] == u'\r' || text[k] == u'\n')) ++k;
      const char16_t next = k < n ? text[k] : 0;
      candidate = brackets == 0 && before != u'.' && next != u'(' && after != u'!' &&
                  after != u'.' && after != u'[' && after != u'\'';
      // "A1:B2!C3" names sheets: an end followed by a sheet mark is no cell.
      if (after == u':') {
        const size_t secondEnd = ReferenceWordEnd(text, end + 1);
        sheetRange = secondEnd < n && text[secondEnd] == u'!';
        candidate = candidate && !sheetRange;
      }
    }
    A1Word ref;
    LineWord line;
    const bool bracketed = form == SpreadSheetRelativeReferenceForm::Bracketed;
    const bool cell = ReadA1Word(word, ref);
    if (!cell && ReadLineWord(word, line) &&
        (bracketed ? brackets > 0 : before == u':' || after == u':')) {
      // A whole row or column ("1:3", "A:$C") is relative to the anchor as a cell is: a
      // relative one is written as its offset where it is one end of two of a kind, and
      // anything else (a bracketed one, one beside a colon otherwise) gives no form.
      bool paired = false;
      if (candidate && !bracketed) {
        // When the colon is in front, i - 1 is its index and also the end of the partner word,
        // whose start is then searched backwards. At i = 0 the subtraction wraps, but then the
        // colon must come after the word and both values are replaced.
        size_t from = i - 1, to = i - 1;
        if (after == u':') {
          from = end + 1;
          to = ReferenceWordEnd(text, from);
        } else {
          while (from > 0 && IsReferenceWordChar(text[from - 1])) --from;
        }
        LineWord partner;
        paired = ReadLineWord(text.substr(from, to - from), partner) && partner.IsRow == line.IsRow;
      }
      // An absolute line reads the same from any anchor, so its text can stay.
      if (line.Absolute) {
        key.append(word);
      } else if (!paired) {
        return false;
      } else {
        // Whole rows are not recorded in Cells, so HasKeyOf could not check them and has to be
        // told to decline.
        if (rows && line.IsRow) rows->Complete = false;
        KeyPiece piece;
        piece.Add(kRelativeKeyMarker);
        // Capital tags keep whole lines apart from the small c and r of cells. Seen from row 0,
        // "1:3" gives R0;1 and R2;1 around the colon.
        piece.AddNumber(line.IsRow ? u'R' : u'C',
                        int64_t{line.Index} - (line.IsRow ? anchorRow : anchorColumn));
        piece.AddNumber(u';', static_cast<int64_t>(word.size()));
        piece.AppendTo(key);
      }
      i = end;
      continue;
    }
    if (!cell) {
      // A cell's shape past the sheet's edge still reads as a reference, relative to the
      // anchor where it is one, and so may one after a sheet's name: no form.
      if (HasCellShape(word) && (candidate || (before == u'!' && after == u'('))) return false;
      // Function names, defined names and plain numbers are copied as they stand.
      key.append(word);
      i = end;
      continue;
    }
    if (!candidate) {
      // A cell's shape that is a function's or a sheet's name stays as written; any other
      // place (after a dot or a sheet's name, before a space and a parenthesis) may still
      // make it a cell.
      if (bracketed || !(after == u'(' || after == u'!' || sheetRange) ||
          (after == u'(' && before == u'!'))
        return false;
      // With LOG a column inside the sheet, the word "LOG10" before its parenthesis comes here and
      // is kept as a function name.
      key.append(word);
      i = end;
      continue;
    }
    KeyPiece piece;
    piece.Add(kRelativeKeyMarker);
    // An absolute part keeps its text and a relative one becomes an offset: "$B3" anchored at row
    // 1 gives the marker, $B, r1 and ;3.
    if (ref.ColumnAbsolute)
      piece.Add(word.substr(0, ref.LettersEnd));
    else
      piece.AddNumber(u'c', int64_t{ref.Column} - anchorColumn);
    if (ref.RowAbsolute) {
      piece.Add(word.substr(ref.LettersEnd));
    } else {
      piece.AddNumber(u'r', int64_t{ref.Row} - anchorRow);
      if (rows)
        rows->Cells.push_back({static_cast<uint32_t>(i + ref.LettersEnd),
                               static_cast<uint32_t>(word.size() - ref.LettersEnd),
                               ref.Row - anchorRow});
    }
    // The length keeps the tokens' source positions the same.
    piece.AddNumber(u';', static_cast<int64_t>(word.size()));
    // For this reason "=A9" at row 8 and "=A10" at row 9 get different keys although both offsets
    // are 0: the word lengths are 2 and 3.
    piece.AppendTo(key);
    i = end;
  }
  return true;
}

// Tells without building a key whether this text would get the key already made for another. If
// "=A2*2" was keyed at row 1, its digits are noted at index 2 with offset 0; "=A3*2" at row 2 has
// the same characters around them and 2 - 2 = 0. False only means that the key has to be built to
// find out.
bool SpreadSheetCustomFormulaParser::HasKeyOf(SpreadSheetRelativeReferenceForm form,
                                              StringView text, int32_t anchorRow,
                                              int32_t anchorColumn, StringView keyed,
                                              int32_t keyedColumn, const RelativeRows& rows) {
  if (form == SpreadSheetRelativeReferenceForm::None) return false;
  // The key reads nothing but the characters, each relative cell row's offset and the
  // anchor's column: with these the same, each word reads as the same kind of word.
  if (!rows.Complete || anchorColumn != keyedColumn || text.size() != keyed.size()) return false;
  // Equal runs of characters, compared as bytes.
  const auto same = [&](size_t from, size_t to) {
    // Both texts have the same length, and the callers keep from at or below to, so the byte count
    // stays inside both.
    return std::memcmp(text.data() + from, keyed.data() + from, (to - from) * sizeof(char16_t)) ==
           0;
  };
  size_t from = 0;
  for (const RelativeRows::Digits& digits : rows.Cells) {
    // Keeps the runs in order and inside the text, which the comparison and the digit loop below
    // depend on.
    if (digits.Start < from || digits.Start + digits.Size > text.size()) return false;
    if (!same(from, digits.Start)) return false;
    int64_t row = 0;
    for (size_t k = digits.Start; k < digits.Start + digits.Size; ++k) {
      const char16_t c = text[k];
      if (c < u'0' || c > u'9') return false;
      row = row * 10 + (c - u'0');
    }
    // The 0-based row, as a cell word's digits give it: within the sheet.
    if (row < 1 || row - 1 > kMaxRowIndex || row - 1 - anchorRow != digits.Offset) return false;
    from = digits.Start + digits.Size;
  }
  // Compares what follows the last row number. Without relative cell rows this is the whole text,
  // which must then be identical.
  return same(from, text.size());
}

// Returns the shared key for a formula, or the empty pointer when it has no relative form. The
// last keyed text is kept for each column slot, so a formula repeated down a column is usually
// settled by HasKeyOf. The reference points into the slot and changes when that slot is filled
// again.
const std::shared_ptr<const String>& SpreadSheetLikeFormulaKeys::KeyOf(StringView text, int32_t row,
                                                                       int32_t column) {
  // Columns that are a multiple of kKeyedColumns apart share a slot. They replace each other's
  // entry but cannot be confused, since HasKeyOf compares the column too.
  KeyedText& keyed = keyed_[static_cast<size_t>(column) % kKeyedColumns];
  if (keyed.Key && SpreadSheetCustomFormulaParser::HasKeyOf(form_, text, row, column, keyed.Text,
                                                            keyed.Column, keyed.Rows))
    return keyed.Key;
  // A new key is a new string: the last one may be held by another thread.
  keyed.Key.reset();
  if (!SpreadSheetCustomFormulaParser::RelativeFormKey(form_, text, row, column, scratch_,
                                                       &keyed.Rows))
    return none_;
  keyed.Key = std::make_shared<const String>(scratch_);
  // Text, column and rows describe the stored key together, so they are updated with it and only
  // after a key was made.
  keyed.Text.assign(text);
  keyed.Column = column;
  return keyed.Key;
}

}  // namespace qv::sheet
