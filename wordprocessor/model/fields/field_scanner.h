// Reading a field's code as tokens: the character iterator walks the code runs of one
// field (a nested field gives its result, never its code) and the scanner turns the
// characters into tokens. The first token is the field's type word.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class Field;
class SimplePieceTable;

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

class Token {
 public:
  Token(TokenKind kind, int32_t position, int32_t length, core::String value)
      : kind_(kind), position_(position), length_(length), value_(std::move(value)) {}
  TokenKind Kind() const { return kind_; }
  // The log position of the first character and the log positions covered.
  int32_t Position() const { return position_; }
  int32_t Length() const { return length_; }
  const core::String& Value() const { return value_; }

 private:
  TokenKind kind_;
  int32_t position_;
  int32_t length_;
  core::String value_;
};

// The characters of a field's code.
class IFieldIterator {
 public:
  virtual ~IFieldIterator() = default;
  virtual int32_t Position() const = 0;
  virtual char16_t ReadNextChar() = 0;
  virtual bool IsEnd() const = 0;
  // Character 0 at the end.
  virtual char16_t PeekNextChar() const = 0;
  virtual void AdvanceNextChar(bool skipNestedFields = true) = 0;
};

class DocumentFieldIterator : public IFieldIterator {
 public:
  DocumentFieldIterator(const SimplePieceTable* pieceTable, const Field& field);

  int32_t Position() const override;
  char16_t ReadNextChar() override;
  bool IsEnd() const override { return runIndex_ >= lastRunIndex_; }
  char16_t PeekNextChar() const override;
  void AdvanceNextChar(bool skipNestedFields = true) override;

 private:
  // A nested code is passed over (its result is read), a nested result's end mark too.
  void SkipNestedFields();
  void LoadRunText();

  const SimplePieceTable* pieceTable_;
  int32_t runIndex_;
  int32_t offset_ = 0;
  int32_t lastRunIndex_;
  int32_t nestedLevel_ = 0;
  core::String currentRunText_;
};

// Scans the type word first; then words, quoted texts and switches.
class FieldScanner {
 public:
  FieldScanner(IFieldIterator& iterator, bool supportFieldCommonStringFormat, bool enableFieldNames,
               int32_t maxFieldSwitchLength);

  // The next token; Eof at the end.
  std::unique_ptr<Token> Scan();
  static bool IsWhiteSpace(char16_t c);
  // The kind of an upper-cased first word; Invalid when it names no field.
  static TokenKind GetTokenKindByVal(const core::String& word);

 private:
  std::unique_ptr<Token> ScanFirstToken();
  std::unique_ptr<Token> ScanInstruction();
  std::unique_ptr<Token> ScanSwitch(int32_t position);
  std::unique_ptr<Token> ScanQuotedText();

  IFieldIterator& iterator_;
  bool supportFieldCommonStringFormat_;
  bool enableFieldNames_;
  int32_t maxFieldSwitchLength_;
  bool first_ = true;
};

}  // namespace qv::wp
