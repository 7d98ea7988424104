// The formula parser: a table-driven lexer run as a state machine, sequence clean-up,
// conversion to reverse Polish order by priority and validation. Parsing never raises:
// the first error and its position are recorded on the formula. The virtual operations
// are extension points for parsers of other formula grammars.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/like_formula_key.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/format_settings.h"

namespace qv::sheet {

enum class SpreadSheetFormulaParserErrorCode : uint8_t {
  pecNone,
  pecUnknownIdentifier,
  pecUnknownIdentifierInParameterList,
  pecUnexpectedEndOfExternalReference,
  pecUnexpectedEndOfString,
  pecUnexpectedEndOfExpression,
  pecUnexpectedEndOfArray,
  pecInvalidReference,
  pecInvalidExpression,
};

// The lexical kinds.
namespace parser_token_kind {
inline constexpr int32_t kArray = 1;
inline constexpr int32_t kError = 2;
inline constexpr int32_t kFloat = 3;
inline constexpr int32_t kName = 4;
inline constexpr int32_t kInteger = 5;
inline constexpr int32_t kOperation = 6;
inline constexpr int32_t kReference = 7;
inline constexpr int32_t kRefError = 8;
inline constexpr int32_t kExclamation = 9;
inline constexpr int32_t kColumnArea = 10;
inline constexpr int32_t kQuotedText = 11;
inline constexpr int32_t kParentheses = 12;
inline constexpr int32_t kBracket = 13;
inline constexpr int32_t kTextRun = 14;
}  // namespace parser_token_kind

// One lexical token: positions are 1-based in the text after the "=".
struct SpreadSheetFormulaParserToken {
  int32_t ID = 0;
  int64_t Data = 0;
  int64_t Data2 = 0;
  int32_t StartPosition = 0;
  int32_t FinishPosition = 0;

  void Initialize(int32_t id, int32_t start, int32_t finish) {
    *this = SpreadSheetFormulaParserToken{};
    ID = id;
    StartPosition = start;
    FinishPosition = finish;
  }
  void Reset() { *this = SpreadSheetFormulaParserToken{}; }
  int32_t GetLength() const { return FinishPosition - StartPosition + 1; }
  bool Equals(core::StringView text, core::StringView s) const;
  // The characters; quoted text with doubled quote characters collapsed.
  core::String GetString(core::StringView text) const;
};

using SpreadSheetFormulaParserTokenList = std::vector<SpreadSheetFormulaParserToken>;
using SpreadSheetFormulaParserTokenController =
    std::function<bool(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token)>;
using SpreadSheetFormulaParserTokenCreator =
    std::function<SpreadSheetFormulaToken*(SpreadSheetFormulaParserTokenList& stack)>;
using SpreadSheetFormulaParserCheckFunc = std::function<bool(int32_t position, int32_t finish)>;

class SpreadSheetFormulaParserState {
 public:
  bool GetNextToken(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token) const;
  bool GetNextState(int32_t kind, int32_t& state) const;
  SpreadSheetFormulaToken* CreateToken(SpreadSheetFormulaParserTokenList& stack) const;
  void SetNextState(int32_t kind, int32_t state) { nextState_[kind] = state; }
  void AddTokenController(SpreadSheetFormulaParserTokenController controller) {
    tokenControllers_.push_back(std::move(controller));
  }
  void ClearTokenControllers() { tokenControllers_.clear(); }
  void SetTokenCreator(SpreadSheetFormulaParserTokenCreator creator) {
    tokenCreator_ = std::move(creator);
  }

 private:
  std::map<int32_t, int32_t> nextState_;
  std::vector<SpreadSheetFormulaParserTokenController> tokenControllers_;
  SpreadSheetFormulaParserTokenCreator tokenCreator_;
};

class SpreadSheetFormulaParserStateMachine {
 public:
  SpreadSheetFormulaParserState* CreateState(int32_t id);
  SpreadSheetFormulaParserState* GetState(int32_t id) const;

 private:
  std::map<int32_t, std::unique_ptr<SpreadSheetFormulaParserState>> states_;
};

// Identifiers with data, longest first when searched.
class SpreadSheetFormulaParserIdentList {
 public:
  void Add(core::StringView identifier, int32_t data);
  // The longest identifier at the position; the position moves past it.
  bool Find(core::StringView text, int32_t& position, int32_t finish, int32_t& data) const;
  bool Contains(core::StringView identifier) const;
  void Clear() { items_.clear(); }
  void Remove(int32_t data);

 private:
  std::vector<std::pair<core::String, int32_t>> items_;  // by length, then ordinal
};

// The state machine, error recording, sequences, parameter lists and reverse Polish order.
class SpreadSheetAbstractFormulaParser {
 public:
  SpreadSheetAbstractFormulaParser();
  virtual ~SpreadSheetAbstractFormulaParser();
  SpreadSheetAbstractFormulaParser(const SpreadSheetAbstractFormulaParser&) = delete;
  SpreadSheetAbstractFormulaParser& operator=(const SpreadSheetAbstractFormulaParser&) = delete;

  // False only when the text lacks the "=" prefix; a text that does not parse leaves
  // the formula without tokens and with its error.
  virtual bool ParseFormula(core::StringView text, SpreadSheetCustomFormula* formula);

  SpreadSheetFormatSettings& FormatSettings() { return formatSettings_; }
  SpreadSheetFormulaParserErrorCode ErrorCode() const { return errorCode_; }
  int32_t ErrorIndex() const { return errorIndex_; }
  bool R1C1Reference() const { return formatSettings_.R1C1Reference; }

 protected:
  virtual bool CheckFormulaPrefix(core::StringView text);
  virtual SpreadSheetFormulaToken* ParseExpression(int32_t start, int32_t finish);
  virtual SpreadSheetFormulaToken* ParseSequenceToRPN(
      int32_t& position, int32_t finish, const SpreadSheetFormulaParserCheckFunc& check);
  virtual void Initialize(core::StringView text, int32_t anchorRow, int32_t anchorColumn);
  virtual void InitializeParser();
  virtual SpreadSheetFormulaToken* ParseNextToken(int32_t& position, int32_t finish);
  virtual void ParseParameters(SpreadSheetFormulaToken* parent, int32_t& position,
                               const SpreadSheetFormulaParserCheckFunc& check, int32_t finish);
  virtual SpreadSheetFormulaToken* ParseSequence(int32_t& position, int32_t& finish,
                                                 const SpreadSheetFormulaParserCheckFunc& check);
  virtual void InitializeStateMachine() = 0;
  virtual void SetError(int32_t position, SpreadSheetFormulaParserErrorCode code);
  virtual SpreadSheetFormulaToken* PrepareSequence(SpreadSheetFormulaToken* chain);
  virtual bool ValidateRPN(SpreadSheetFormulaToken* chain);

  // The upper-cased character at a 1-based position, 0 outside the text.
  char16_t CharAt(int32_t position) const;
  bool IsChar(int32_t position, char16_t c) const { return CharAt(position) == c; }
  bool IsBreakChar(char16_t c) const;
  // The position before the next `quote` that is not doubled, or -1.
  int32_t FindQuoteEnd(int32_t position, int32_t finish, char16_t quote) const;
  void SkipBlanks(int32_t& position, int32_t finish) const;
  // Sets the formula as owner and the source range of a created token.
  void FinishToken(SpreadSheetFormulaToken* token, int32_t start, int32_t finish);
  bool HasError() const { return errorCode_ != SpreadSheetFormulaParserErrorCode::pecNone; }
  // Nested groups past the formula depth limit stop the parse.
  bool EnterNesting(int32_t position);
  void LeaveNesting() { --nesting_; }

  SpreadSheetFormatSettings formatSettings_;
  SpreadSheetCustomFormula* formula_ = nullptr;
  int32_t formulaOffset_ = 0;
  bool parserInitialized_ = false;
  std::unique_ptr<SpreadSheetFormulaParserStateMachine> stateMachine_;
  int32_t anchorRow_ = 0;
  int32_t anchorColumn_ = 0;
  bool canSpaceBeSignificant_ = false;
  SpreadSheetFormulaParserErrorCode errorCode_ = SpreadSheetFormulaParserErrorCode::pecNone;
  int32_t errorIndex_ = 0;
  core::String formulaSourceText_;
  core::String formulaText_;  // upper case
  SpreadSheetFormulaParserCheckFunc parameterSeparatorCheckFunc_;
  int32_t nesting_ = 0;
  // The ASCII break characters as bits, made from the settings' BreakChars at the start of
  // a parse when they changed; the rest are looked up in the text.
  uint64_t breakMask_[2] = {0, 0};
  core::String breakMaskChars_;
  bool breakMaskReady_ = false;
  // Arrays reused from token to token: the lexical stacks of the nesting levels, and the
  // reverse Polish ordering's.
  std::vector<std::unique_ptr<SpreadSheetFormulaParserTokenList>> tokenStacks_;
  size_t tokenStackDepth_ = 0;
  std::vector<SpreadSheetFormulaToken*> rpnTokens_, rpnOutput_, rpnOperators_;
};

// The controllers, creators, known operations and errors and the default state table.
class SpreadSheetCustomFormulaParser : public SpreadSheetAbstractFormulaParser {
 public:
  // The text with each relative A1 reference replaced by its offsets from the anchor and
  // its length: two texts with the same key at their anchors parse into the same tokens,
  // since tokens keep relative references as offsets. False where the grammar's
  // references are not known to look so (R1C1, a form of None, a text holding the
  // marker character). Words that may be names, functions or sheets stay as written.
  // Where a key's text writes its relative rows: the digits of each relative cell row, as
  // an offset from the anchor. `Complete` is false where the key holds another relative
  // row (a whole row's), which no digits here stand for.
  struct RelativeRows {
    struct Digits {
      uint32_t Start = 0, Size = 0;
      int32_t Offset = 0;
    };
    std::vector<Digits> Cells;
    bool Complete = true;
  };
  // The key in a grammar's form (KeyForm() for this parser's): it reads nothing else, so
  // any thread may call it. With `rows`, also where the text writes its relative rows.
  static bool RelativeFormKey(SpreadSheetRelativeReferenceForm form, core::StringView text,
                              int32_t anchorRow, int32_t anchorColumn, core::String& key,
                              RelativeRows* rows = nullptr);
  // Whether `text` at its anchor has the key `keyed` had at its own, `rows` being what
  // RelativeFormKey gave for it: the same text but for each relative row's digits, which
  // are as many and give the same offset from this anchor, in the same column. False
  // says nothing (the key may still be the same); true only where it is.
  static bool HasKeyOf(SpreadSheetRelativeReferenceForm form, core::StringView text,
                       int32_t anchorRow, int32_t anchorColumn, core::StringView keyed,
                       int32_t keyedColumn, const RelativeRows& rows);
  // The form this parser's keys are made in: None where references are R1C1.
  SpreadSheetRelativeReferenceForm KeyForm() const {
    return R1C1Reference() ? SpreadSheetRelativeReferenceForm::None : relativeReferenceForm_;
  }

  // A row/column pair and link of a token that can be a range end.
  using TokenToReferenceAdapter =
      std::function<bool(SpreadSheetFormulaToken* token, SpreadSheetReference& row,
                         SpreadSheetReference& column, SpreadSheet3DReferenceCustomLink*& link)>;

  // The parser's settings start as a copy of `settings` (the invariant ones when null).
  explicit SpreadSheetCustomFormulaParser(const SpreadSheetFormatSettings* settings = nullptr);

 protected:
  void InitializeParser() override;
  void InitializeStateMachine() override;
  SpreadSheetFormulaToken* ParseNextToken(int32_t& position, int32_t finish) override;

  virtual int32_t FindCharOutsideQuotes(int32_t position, int32_t finish, char16_t c) const;
  virtual SpreadSheetFormulaToken* CreateNameToken(SpreadSheetFormulaParserTokenList& stack);
  virtual std::unique_ptr<SpreadSheet3DReferenceCustomLink> GetDefaultLink();
  virtual std::unique_ptr<SpreadSheet3DReferenceCustomLink> CreateExternalLink(
      int32_t bookIndex, const core::String& sheetName);
  virtual SpreadSheetFormulaToken* TryCreateDefinedNameToken(
      const core::String& name, std::unique_ptr<SpreadSheet3DReferenceCustomLink>& link);
  virtual bool TryGetSheetByName(const core::String& name, LinkedObject*& sheet);
  virtual void InitializeKnownErrors();
  virtual void InitializeKnownOperations();
  virtual void InitializeTokenToReferenceAdapters();

  // ---- Controllers --------------------------------------------------------------------
  bool ArrayController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool NumberController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool QuotedTextController(int32_t& position, int32_t finish,
                            SpreadSheetFormulaParserToken& token);
  bool ParenthesesController(int32_t& position, int32_t finish,
                             SpreadSheetFormulaParserToken& token);
  bool ErrorController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool BracketController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool OperationController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool ReferenceController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool NameController(int32_t& position, int32_t finish, SpreadSheetFormulaParserToken& token);
  bool ExclamationController(int32_t& position, int32_t finish,
                             SpreadSheetFormulaParserToken& token);
  bool SpacedParenthesesController(int32_t& position, int32_t finish,
                                   SpreadSheetFormulaParserToken& token);

  // ---- Creators -----------------------------------------------------------------------
  SpreadSheetFormulaToken* CreateArray(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateErrorConstant(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateFunctionCall(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateNumber(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateOperation(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateString(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateParentheses(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateReference(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateColumnArea(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateExternalName(SpreadSheetFormulaParserTokenList& stack);
  SpreadSheetFormulaToken* CreateExternalFunctionCall(SpreadSheetFormulaParserTokenList& stack);

  // A whole lexical token read as a reference (column-only words refused in A1).
  bool NameAsReference(const SpreadSheetFormulaParserToken& token, SpreadSheetReference& row,
                       SpreadSheetReference& column);
  // The link the lexical tokens before a reference name; null for none.
  std::unique_ptr<SpreadSheet3DReferenceCustomLink> LinkFromStack(
      SpreadSheetFormulaParserTokenList& stack, bool& failed);
  SpreadSheetFormulaToken* MakeReference(const SpreadSheetReference& row,
                                         const SpreadSheetReference& column,
                                         std::unique_ptr<SpreadSheet3DReferenceCustomLink> link);
  SpreadSheetFormulaToken* MakeArea(const SpreadSheetReference& row,
                                    const SpreadSheetReference& column,
                                    const SpreadSheetReference& row2,
                                    const SpreadSheetReference& column2,
                                    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link,
                                    std::unique_ptr<SpreadSheet3DReferenceCustomLink> link2);
  // Relative A1 parts become offsets from the anchor.
  void AdjustToAnchor(SpreadSheetReference& row, SpreadSheetReference& column) const;
  core::String SourceString(const SpreadSheetFormulaParserToken& token) const;
  bool ParseBookIndex(const SpreadSheetFormulaParserToken& bracket, int32_t& index);

  bool isRangeOperatorSupported_ = false;
  SpreadSheetRelativeReferenceForm relativeReferenceForm_ = SpreadSheetRelativeReferenceForm::Words;
  SpreadSheetFormulaParserIdentList knownErrors_;
  SpreadSheetFormulaParserIdentList knownOperations_;
  std::unordered_map<std::type_index, TokenToReferenceAdapter> tokenToReferenceAdapters_;
};

// The keys of formula texts of one form, each a function of the text and its cell's place
// alone (no workbook, no parser). A text that is its column's last keyed one moved down (a
// column of like formulas) is told so without making its key again, and shares that key.
// One object serves one thread at a time; the keys it gives may go to any thread.
class SpreadSheetLikeFormulaKeys {
 public:
  explicit SpreadSheetLikeFormulaKeys(
      SpreadSheetRelativeReferenceForm form = SpreadSheetRelativeReferenceForm::None)
      : form_(form) {}
  SpreadSheetRelativeReferenceForm Form() const { return form_; }
  // The key of `text` in the cell at (row, column), null where it has none (a form of
  // None gives none). It stays this column's last key until the next text of a column
  // that shares its slot.
  const std::shared_ptr<const core::String>& KeyOf(core::StringView text, int32_t row,
                                                   int32_t column);
  // The key as a reader hands it on, for the cell at (row, column).
  SpreadSheetLikeFormulaKey Make(core::StringView text, int32_t row, int32_t column) {
    return {KeyOf(text, row, column), form_, row, column};
  }

 private:
  struct KeyedText {
    core::String Text;
    std::shared_ptr<const core::String> Key;
    int32_t Column = 0;
    SpreadSheetCustomFormulaParser::RelativeRows Rows;
  };
  // A few columns keep theirs, as a load reads a row's formulas of several columns in turn.
  static constexpr size_t kKeyedColumns = 8;
  SpreadSheetRelativeReferenceForm form_;
  KeyedText keyed_[kKeyedColumns];
  core::String scratch_;
  std::shared_ptr<const core::String> none_;
};

// Drops a leading "=" / adds one when it is missing; the empty text stays empty.
core::String RemoveFormulaPrefix(core::StringView text);
core::String AddFormulaPrefix(core::StringView text);

}  // namespace qv::sheet
