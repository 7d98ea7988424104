// The \* switch: the general formatter that runs one keyword (ROMAN, Ordinal, Upper and
// the like) on a field's value or text, the three keyword formatters and their tables.
#pragma once

#include <memory>
#include <unordered_map>
#include <variant>

#include "core/variant.h"
#include "wordprocessor/model/fields/field_formatter.h"

namespace qv::wp {

class SimplePieceTable;

// What a keyword works on: a number (the number keywords), the field's text (the string
// keywords) or a result piece table (the document-model keywords).
using FormatKeywordValue = std::variant<double, String, SimplePieceTable*>;

using FormatKeywordHandler = void (*)(const FormatKeywordValue& value, const CultureInfo& culture,
                                      String& result);

// Keyword text to handler, compared exactly. Built once; never changed.
class FormatKeywordTable {
 public:
  struct Entry {
    const char16_t* Keyword;
    FormatKeywordHandler Handler;
  };
  FormatKeywordTable(std::initializer_list<Entry> entries);

  // Null when the table has no such key.
  FormatKeywordHandler Find(StringView keyword) const;
  bool Contains(StringView keyword) const { return Find(keyword) != nullptr; }

 private:
  std::unordered_map<String, FormatKeywordHandler> handlers_;
};

// A keyword formatter: looks a keyword up in its class's table and runs it with a copy of
// the culture taken when it was made.
class GeneralFormatterBase {
 public:
  explicit GeneralFormatterBase(CultureInfo culture) : culture_(std::move(culture)) {}
  virtual ~GeneralFormatterBase() = default;

  virtual const FormatKeywordTable& GetKeywordTable() const = 0;
  // The key is the keyword upper-cased when its first character is an upper-case letter,
  // else lower-cased; the lower-cased keyword is tried next. Empty when neither is a key.
  String Format(const FormatKeywordValue& value, StringView keyword) const;
  const CultureInfo& Culture() const { return culture_; }

 protected:
  // The upper- or the lower-cased keyword is a key of the table.
  static bool ContainsKeyword(const FormatKeywordTable& table, StringView keyword);

 private:
  CultureInfo culture_;
};

// ALPHABETIC, arabic, cardtext, circlenum, dbchar, hex, Ordinal, ROMAN and the others of
// the 23 number keywords. A number that does not round into the 32-bit range is refused.
class GeneralNumberFormatter : public GeneralFormatterBase {
 public:
  using GeneralFormatterBase::GeneralFormatterBase;
  static const FormatKeywordTable& KeywordTable();
  const FormatKeywordTable& GetKeywordTable() const override { return KeywordTable(); }
  static bool ContainsKeyword(StringView keyword, const CultureInfo&) {
    return GeneralFormatterBase::ContainsKeyword(KeywordTable(), keyword);
  }
};

// caps, firstcap, lower and upper on the field's text.
class GeneralStringFormatter : public GeneralFormatterBase {
 public:
  using GeneralFormatterBase::GeneralFormatterBase;
  static const FormatKeywordTable& KeywordTable();
  const FormatKeywordTable& GetKeywordTable() const override { return KeywordTable(); }
  static bool ContainsKeyword(StringView keyword, const CultureInfo&) {
    return GeneralFormatterBase::ContainsKeyword(KeywordTable(), keyword);
  }
};

// The same four keywords on a result piece table, whose text buffer they change in place
// (no history, no notification).
class GeneralDocumentModelStringFormatter : public GeneralFormatterBase {
 public:
  using GeneralFormatterBase::GeneralFormatterBase;
  static const FormatKeywordTable& KeywordTable();
  const FormatKeywordTable& GetKeywordTable() const override { return KeywordTable(); }
  static bool ContainsKeyword(StringView keyword, const CultureInfo&) {
    return GeneralFormatterBase::ContainsKeyword(KeywordTable(), keyword);
  }
};

// Made by the caller per field and used for all of the field's keywords; its keyword
// formatters exist only during one Format or FormatPieceTable.
class GeneralFieldFormatter : public FieldFormatter {
 public:
  using FieldFormatter::FieldFormatter;
  ~GeneralFieldFormatter() override;

  // One keyword on the field's value and the text the field has produced so far. An
  // unknown keyword raises the unknown-switch error.
  String Format(const core::Variant& value, StringView formattedValue, StringView keyword);
  bool IsGeneralDocumentModelStringFormatter(StringView keyword) const;
  // A document-model keyword on a result piece table; other keywords do nothing.
  void FormatPieceTable(SimplePieceTable* pieceTable, StringView keyword);

 protected:
  virtual void CreateFormatters();
  virtual void FreeFormatters();
  virtual String FormatCore(const core::Variant& value, StringView formattedValue,
                            StringView keyword);
  virtual String FormatAsNumber(const core::Variant& value, StringView formattedValue,
                                StringView keyword);
  virtual String FormatAsString(const core::Variant& value, StringView formattedValue,
                                StringView keyword);
  // The text evaluated by the expression calculator; false when it is empty or fails.
  virtual bool TryCalculateValue(StringView text, double& value);

 private:
  std::unique_ptr<GeneralNumberFormatter> numberFormatter_;
  std::unique_ptr<GeneralStringFormatter> stringFormatter_;
  std::unique_ptr<GeneralDocumentModelStringFormatter> documentModelStringFormatter_;
};

}  // namespace qv::wp
