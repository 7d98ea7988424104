// Reading a field's code as tokens: the character iterator walks the code runs of one
// field (a nested field gives its result, never its code) and the scanner turns the
// characters into tokens. The first token is the field's type word; after it come
// arguments, switches and, in a formula, operators, numbers and function names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class Field;
class SimplePieceTable;
class TextRunBase;

enum class TokenKind : uint8_t {
  Eof = 0,
  Equal = 1,
  NotEqual = 2,
  Less = 3,
  LessOrEqual = 4,
  Greater = 5,
  GreaterOrEqual = 6,
  Plus = 7,
  Minus = 8,
  Multiply = 9,
  Divide = 10,
  Power = 11,
  OpenParenthesis = 12,
  CloseParenthesis = 13,
  FieldName = 14,
  SummaryInfoFieldName = 15,
  DocumentPropertyName = 16,
  DocProperty = 17,
  DocumentInfoFieldName = 18,
  Eq = 19,
  DateAndTimeFormattingSwitch = 20,
  GeneralFormattingSwitch = 21,
  NumericFormattingSwitch = 22,
  CommonStringFormatSwitch = 23,
  Text = 24,
  QuotedText = 25,
  FieldSwitch = 26,
  Constant = 27,
  Percent = 28,
  ListSeparator = 29,
  FunctionName = 30,
  EntireField = 31,
  Invalid = 255
};

// One token of a field code. Tokens are shared: the scanner keeps every token it made, and
// each links to the one scanned after it.
class Token {
 public:
  Token(TokenKind kind, int32_t position, int32_t length, core::String value)
      : kind_(kind), position_(position), length_(length), value_(std::move(value)) {}
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  // Unlinks the chain after it one token at a time (no recursion on long chains).
  ~Token();

  TokenKind ActualKind() const { return kind_; }
  TokenKind Kind() const { return kind_; }
  int32_t KindValue() const { return static_cast<int32_t>(kind_); }
  const core::String& Value() const { return value_; }
  // The log position of the first character and the log positions covered.
  int32_t Position() const { return position_; }
  int32_t Length() const { return length_; }
  // The token scanned after this one; null until it is scanned.
  const std::shared_ptr<Token>& Next() const { return next_; }

  void SetValue(core::String value) { value_ = std::move(value); }
  void SetLength(int32_t value) { length_ = value; }
  void SetNext(std::shared_ptr<Token> value) { next_ = std::move(value); }

 private:
  TokenKind kind_;
  int32_t position_;
  int32_t length_;
  core::String value_;
  std::shared_ptr<Token> next_;
};

// One argument of a field instruction, as a token's text and place (the form in which the
// host receives a document variable's arguments).
class Argument : public IArgument {
 public:
  explicit Argument(std::shared_ptr<Token> token) : token_(std::move(token)) {}
  core::String Value() const override { return token_->Value(); }
  int32_t StartPosition() const override { return token_->Position(); }
  int32_t Length() const override { return token_->Length(); }
  const std::shared_ptr<Token>& GetToken() const { return token_; }

 private:
  std::shared_ptr<Token> token_;
};

class TokenList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const std::shared_ptr<Token>& GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)];
  }
  // Null when the list is empty.
  std::shared_ptr<Token> First() const { return items_.empty() ? nullptr : items_.front(); }
  std::shared_ptr<Token> Last() const { return items_.empty() ? nullptr : items_.back(); }
  void Add(std::shared_ptr<Token> token) { items_.push_back(std::move(token)); }

 private:
  std::vector<std::shared_ptr<Token>> items_;
};

// The characters of a field's code.
class IFieldIterator {
 public:
  virtual ~IFieldIterator() = default;
  virtual int32_t Position() const = 0;
  // The next character, then one step on, nested fields skipped.
  virtual char16_t ReadNextChar() = 0;
  virtual bool IsEnd() const = 0;
  // Character 0 at the end.
  virtual char16_t PeekNextChar() const = 0;
  virtual void AdvanceNextChar(bool skipNestedFields = true) = 0;
  // Whether the current run is a code start mark, a result end mark or a code end mark;
  // false at the end.
  virtual bool IsFieldCodeStart() const = 0;
  virtual bool IsFieldEnd() const = 0;
  virtual bool IsFieldCodeEnd() const = 0;
};

// The code of one field of a piece table, from the run after its code start mark to its
// code end mark.
class DocumentFieldIterator : public IFieldIterator {
 public:
  DocumentFieldIterator(const SimplePieceTable* pieceTable, const Field& field);

  int32_t Position() const override;
  char16_t ReadNextChar() override;
  bool IsEnd() const override { return runIndex_ >= lastRunIndex_; }
  char16_t PeekNextChar() const override;
  void AdvanceNextChar(bool skipNestedFields = true) override;
  bool IsFieldCodeStart() const override;
  bool IsFieldEnd() const override;
  bool IsFieldCodeEnd() const override;

 protected:
  virtual const SimplePieceTable* GetPieceTable() const { return pieceTable_; }
  virtual bool IsCodeStartRun(const TextRunBase* run) const;
  // A result end mark while a nested result is open.
  virtual bool IsNestedResultEnd(const TextRunBase* run) const;
  // From a nested code start mark to the run after its code end mark.
  virtual void SkipNestedCode();
  // Past the end mark of a nested result.
  virtual void LeaveNestedResult();
  // Until neither a nested code start nor a nested result end is current.
  virtual void SkipNestedFields();

 private:
  const TextRunBase* CurrentRun() const;
  void LoadRunText();

  const SimplePieceTable* pieceTable_;
  int32_t runIndex_;
  int32_t offset_ = 0;
  int32_t lastRunIndex_;
  int32_t nestedLevel_ = 0;
  core::String currentRunText_;
};

class FieldScanner;

enum class ScannerStateType { Simple, Expression, Instructions, EqSwitches, EqInstructions };

// How the scanner reads the token at hand, after white space and quoted text (which every
// state reads alike).
class ScannerStateBase {
 public:
  explicit ScannerStateBase(FieldScanner& scanner) : scanner_(scanner) {}
  virtual ~ScannerStateBase() = default;
  virtual ScannerStateType GetStateType() const = 0;
  virtual std::shared_ptr<Token> ReadNextToken() = 0;
  // The state for the token after `token`.
  virtual ScannerStateType GetNextState(const Token& token) const = 0;

 protected:
  FieldScanner& Scanner() const { return scanner_; }

 private:
  FieldScanner& scanner_;
};

// The first token: "=" or the field's type word.
class ScannerStateSimpleToken : public ScannerStateBase {
 public:
  using ScannerStateBase::ScannerStateBase;
  ScannerStateType GetStateType() const override { return ScannerStateType::Simple; }
  std::shared_ptr<Token> ReadNextToken() override;
  ScannerStateType GetNextState(const Token& token) const override;
};

// A formula after "=": operators, numbers, words and function names, until a switch.
class ScannerStateExpression : public ScannerStateBase {
 public:
  using ScannerStateBase::ScannerStateBase;
  ScannerStateType GetStateType() const override { return ScannerStateType::Expression; }
  std::shared_ptr<Token> ReadNextToken() override;
  ScannerStateType GetNextState(const Token& token) const override;
};

// Words and switches.
class ScannerStateInstructions : public ScannerStateBase {
 public:
  using ScannerStateBase::ScannerStateBase;
  ScannerStateType GetStateType() const override { return ScannerStateType::Instructions; }
  std::shared_ptr<Token> ReadNextToken() override;
  ScannerStateType GetNextState(const Token& token) const override;
};

// After EQ: switches and words until "(".
class ScannerStateEqSwitches : public ScannerStateInstructions {
 public:
  using ScannerStateInstructions::ScannerStateInstructions;
  ScannerStateType GetStateType() const override { return ScannerStateType::EqSwitches; }
  std::shared_ptr<Token> ReadNextToken() override;
  ScannerStateType GetNextState(const Token& token) const override;
};

// Inside the brackets of an EQ switch: texts separated by the list separator until ")".
class ScannerStateEqInstructions : public ScannerStateBase {
 public:
  using ScannerStateBase::ScannerStateBase;
  ScannerStateType GetStateType() const override { return ScannerStateType::EqInstructions; }
  std::shared_ptr<Token> ReadNextToken() override;
  ScannerStateType GetNextState(const Token& token) const override;
};

// Turns a field code into tokens on demand. Tokens are made once and linked, so looking
// ahead never reads text again.
class FieldScanner {
 public:
  FieldScanner(IFieldIterator& iterator, bool supportFieldCommonStringFormat, bool enableFieldNames,
               int32_t maxFieldSwitchLength);
  // The three settings from the piece table and its model.
  FieldScanner(IFieldIterator& iterator, const SimplePieceTable* pieceTable);
  FieldScanner(const FieldScanner&) = delete;
  FieldScanner& operator=(const FieldScanner&) = delete;
  virtual ~FieldScanner();

  // The next token; Eof at the end (and again after it).
  std::shared_ptr<Token> Scan();
  // The token after the last scanned or peeked one, not consumed.
  std::shared_ptr<Token> Peek();
  // The look-ahead back to the last scanned token.
  void ResetPeek();

  void SkipWhitespaces(bool skipNestedFields = true);
  // After white space (nested fields not skipped): whether a nested field's code starts.
  bool IsFieldStart();
  // The nested field at hand as one token covering its code text; the iterator ends past
  // the nested field's result end mark.
  std::shared_ptr<Token> ScanEntireFieldToken();
  // The kind of an upper-cased first word; Invalid when it names no field.
  static TokenKind GetTokenKindByVal(const core::String& word);
  virtual bool IsSwitchToken(TokenKind kind) const;
  static bool IsValidFirstToken(const Token& token);
  virtual bool IsWhiteSpace(char16_t c) const;
  static bool IsUnicodeWhiteSpace(char16_t c);

  void SwitchState(ScannerStateType stateType);
  ScannerStateBase& State() const { return *state_; }
  IFieldIterator& Iterator() const { return iterator_; }
  char16_t DecimalSeparator() const { return GetDecimalSeparator(); }
  char16_t SeparatorChar() const { return GetSeparatorChar(); }
  bool EnableFieldNames() const { return enableFieldNames_; }
  int32_t MaxFieldSwitchLength() const { return maxFieldSwitchLength_; }
  bool SupportFieldCommonStringFormat() const { return supportFieldCommonStringFormat_; }
  const TokenList& Tokens() const { return tokens_; }

  // For the states: a token kept in the list, and a switch read after its "\".
  std::shared_ptr<Token> CreateToken(TokenKind kind, int32_t position, int32_t length,
                                     core::String value);
  std::shared_ptr<Token> ReadSwitch(int32_t position);

 protected:
  // ";" when the decimal separator is ",", else ",".
  virtual char16_t GetSeparatorChar() const;
  // The decimal separator of the user's format settings.
  virtual char16_t GetDecimalSeparator() const { return decimalSeparator_; }

 private:
  std::shared_ptr<Token> PeekCore();
  // From `position`, the log position right after the opening quote.
  std::shared_ptr<Token> ReadQuotedText(int32_t position);

  IFieldIterator& iterator_;
  bool supportFieldCommonStringFormat_;
  bool enableFieldNames_;
  int32_t maxFieldSwitchLength_;
  char16_t decimalSeparator_;
  std::unique_ptr<ScannerStateBase> state_;
  TokenList tokens_;
  // Before the first token; its successor is the first token.
  std::shared_ptr<Token> start_;
  std::shared_ptr<Token> currentScanToken_;
  std::shared_ptr<Token> currentPeekToken_;
};

}  // namespace qv::wp
