// The rules that give a cell a differential style when a test holds: cell value against
// one or two formulas, a free formula, above or below the average, top or bottom values,
// duplicate and unique values. Each owns its style and its formulas.
#pragma once

#include <array>
#include <memory>

#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {

// Declares the rules that test a cell and, where the test holds, lay a differential style over it.
// The style-based class holds the style and hears of its changes as the style's owner, while each
// concrete rule supplies IsMatch with its own settings. The formula rule adds two formula slots,
// and the cell-value rule builds on it and compares through the same slots. Every concrete rule
// has a static Create whose address serves as its rule class, and a ClassName by which saved rules
// are found again. A rule's fields, properties and streaming must stay in step.
class SpreadSheetConditionalFormattingRuleStyleBased;

// One rule formula: evaluated afresh on every read, in the sheet of the list's owner with
// the owner's formula controller, its relative references taken from its anchor.
class SpreadSheetConditionalFormattingExpression final : public SpreadSheetCustomFormula {
 public:
  explicit SpreadSheetConditionalFormattingExpression(
      SpreadSheetCustomConditionalFormatting& owner);
  ~SpreadSheetConditionalFormattingExpression() override;
  SpreadSheetFormulaResult* ResultValue() override;
  core::Variant GetValue() override;
  LinkedObject* GetView() const override;
  SpreadSheetCustomConditionalFormatting& Owner() const { return *owner_; }

 private:
  // Not owned, and never null because the constructor takes a reference. The list has to outlive
  // its expressions, since a read of the value goes back to it for the sheet and the formula
  // controller.
  SpreadSheetCustomConditionalFormatting* owner_;
};

// Parses a rule formula text (trimmed, "=" put in front) into a new expression of the
// list; raises "The "%s" reference at position %d is invalid" when it does not parse.
std::unique_ptr<SpreadSheetConditionalFormattingExpression> ParseConditionalFormattingExpression(
    SpreadSheetCustomConditionalFormatting& owner, core::StringView text, int32_t anchorRow,
    int32_t anchorColumn);

// The style of a style-based rule; its changes reach the rule as one rule change.
class SpreadSheetConditionalFormattingStyle final : public SpreadSheetCellStyle {
 public:
  using SpreadSheetCellStyle::SpreadSheetCellStyle;
};

// The style-owner interface is inherited privately: the style calls back through that interface,
// while users of the rule cannot reach the callbacks. A rule without settings of its own needs
// none of the assignment, streaming or stored-property overrides.
class SpreadSheetConditionalFormattingRuleStyleBased
    : public SpreadSheetConditionalFormattingCustomRule,
      private ISpreadSheetCellStyleOwner {
 public:
  ~SpreadSheetConditionalFormattingRuleStyleBased() override;
  SpreadSheetCellStyle& Style() { return *style_; }
  const SpreadSheetCellStyle& Style() const { return *style_; }
  // Assigns into the style the rule already holds instead of swapping the pointer, so the style
  // keeps this rule as its owner and references taken from Style() stay valid.
  void SetStyle(const SpreadSheetCellStyle& style) { style_->Assign(style); }

  void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style,
                        const ISpreadSheetCellData* cell) override;
  void DrawPreview(platform::graphics::Canvas& canvas, const core::Rect& bounds) override;
  // Names listed here are the ones a caller can pass to the getter and the setter below, so a
  // class that adds a name has to handle it in all three methods.
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  explicit SpreadSheetConditionalFormattingRuleStyleBased(
      SpreadSheetCustomConditionalFormatting& owner);
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  // Has to write the fields in the order in which DoLoadFromStream takes them back. In a binary
  // workbook the rule's data is framed by its size: reading past that size fails the load, while
  // unread bytes at the end are skipped.
  void DoSaveToStream(Writer& writer) const override;

 private:
  // The style's owner.
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override;
  void CellStyleChanged() override;
  void CellStyleChanging() override;
  // The old and new handles need no work here: the rule learns of a style change through
  // CellStyleChanging and CellStyleChanged.
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {}
  SpreadSheetCellStyles& GetCellStyles() override;

  std::unique_ptr<SpreadSheetConditionalFormattingStyle> style_;
  bool styleBracketOpen_ = false;
};

enum class SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator : uint8_t {
  abacoAboveAverage,
  abacoAboveOrEqualAverage,
  abacoBelowAverage,
  abacoBelowOrEqualAverage,
  abacoAboveAverageOnStandardDeviation,
  abacoBelowAverageOnStandardDeviation,
};

class SpreadSheetConditionalFormattingRuleAboveOrBelowAverage final
    : public SpreadSheetConditionalFormattingRuleStyleBased {
 public:
  using ComparisonOperator =
      SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator;
  explicit SpreadSheetConditionalFormattingRuleAboveOrBelowAverage(
      SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleStyleBased(owner) {}
  // Makes a new rule for the given list and hands it back as its base type. Its address is also
  // the value of RuleClass, so the signature has to stay that of
  // SpreadSheetConditionalFormattingRuleClass.
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  // The name the binary writer puts before the rule's data and the reader looks the class up by. A
  // name that the lookup does not know makes the reader pass over the rule, so a renamed class
  // would lose the rules of existing files.
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  ComparisonOperator GetComparisonOperator() const { return comparisonOperator_; }
  void SetComparisonOperator(ComparisonOperator value);
  int32_t StandardDeviationLevel() const { return standardDeviationLevel_; }
  // Kept within 1 to 3.
  void SetStandardDeviationLevel(int32_t value);

  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;

 private:
  ComparisonOperator comparisonOperator_ = ComparisonOperator::abacoAboveAverage;
  int32_t standardDeviationLevel_ = 1;
};

// The formula rule: applies where formula 1, evaluated at the cell, gives a non-zero number.
class SpreadSheetConditionalFormattingRuleExpression
    : public SpreadSheetConditionalFormattingRuleStyleBased {
 public:
  explicit SpreadSheetConditionalFormattingRuleExpression(
      SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleStyleBased(owner) {}
  ~SpreadSheetConditionalFormattingRuleExpression() override;
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  // The texts of formula 1 and 2 with their "=", empty for an empty slot.
  core::String Expression() const { return GetExpression(0); }
  // Slots count from 0 while the property names count from 1: this is slot 0, SetExpression2 is
  // slot 1.
  void SetExpression(core::StringView text) { SetExpressionText(0, text); }
  core::String Expression2() const { return GetExpression(1); }
  void SetExpression2(core::StringView text) { SetExpressionText(1, text); }
  core::String GetExpression(int32_t slot) const;
  void SetExpressionText(int32_t slot, core::StringView text);
  // The parsed formula of a slot (0 or 1), null for an empty one; file writers read its
  // tokens.
  SpreadSheetConditionalFormattingExpression* Formula(int32_t slot) const {
    // The range is tested before the cast, so -1 or 2 gives null just as an empty slot does. The
    // rule keeps ownership, and the pointer is good only until the slot gets a new formula or the
    // rule goes.
    return slot >= 0 && slot < 2 ? formulas_[size_t(slot)].get() : nullptr;
  }

  // Not const, since evaluating a formula at a cell moves its anchor there and back. With areas
  // starting at B2, a relative A2 in the formula is read as A5 when the rule is asked about B5:
  // the anchor moves three rows down and the reference moves with it.
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
  // Tells the free formula rule from the cell-value rule. A dynamic_cast to this class does not,
  // because SpreadSheetConditionalFormattingRuleCellIs derives from it and answers false here.
  bool IsFormulaKind() const override { return true; }
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  // The formulas are anchored at the top-left cell of the areas, so a change of the areas can
  // shift what their relative references mean.
  void AreasChanged() override;
  void Changed() override;
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;
  virtual void ParseExpression(core::StringView text, int32_t slot);
  // The slot's value at the cell, null for an empty slot; both formulas are anchored
  // back at the areas' top-left cell afterwards.
  core::Variant EvaluateExpression(int32_t slot, int32_t row, int32_t column);
  // The formula text without its "=".
  core::String DetailsText(int32_t slot) const;
  // The formula texts of another formula rule.
  void AssignExpressions(const SpreadSheetCustomConditionalFormattingRule& source);
  // Each formula belongs to one rule and is bound to that rule's list, so it cannot be shared with
  // a copy of the rule; AssignExpressions goes by the texts instead. A null entry is an empty
  // slot.
  std::array<std::unique_ptr<SpreadSheetConditionalFormattingExpression>, 2> formulas_;

 private:
  void AnchorFormulas();
};

// Only cicoBetween and cicoNotBetween use formula 2; with the other six, a formula in slot 1 has
// no part in the comparison.
enum class SpreadSheetConditionalFormattingRuleCellIsComparisonOperator : uint8_t {
  cicoBetween,
  cicoEqual,
  cicoGreaterThan,
  cicoGreaterThanOrEqual,
  cicoLessThan,
  cicoLessThanOrEqual,
  cicoNotBetween,
  cicoNotEqual,
};

// The cell-value rule: the cell's value compared with formula 1 (and 2 for the between
// operators).
class SpreadSheetConditionalFormattingRuleCellIs final
    : public SpreadSheetConditionalFormattingRuleExpression {
 public:
  using ComparisonOperator = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
  explicit SpreadSheetConditionalFormattingRuleCellIs(SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleExpression(owner) {}
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  // Needed although the base has one: inherited as it stands, it would return the base's Create,
  // and a rule made from it would be a free formula rule.
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  ComparisonOperator GetComparisonOperator() const { return comparisonOperator_; }
  void SetComparisonOperator(ComparisonOperator value);

  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
  // False although the class has formula slots: here they hold the operands, and the cell's own
  // value is what is tested.
  bool IsFormulaKind() const override { return false; }
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;
  void ParseExpression(core::StringView text, int32_t slot) override;

 private:
  ComparisonOperator comparisonOperator_ = ComparisonOperator::cicoBetween;
};

enum class SpreadSheetConditionalFormattingRuleTopBottomValuesDirection : uint8_t {
  tbvdTop,
  tbvdBottom
};
enum class SpreadSheetConditionalFormattingRuleTopBottomValuesValueType : uint8_t {
  tbvvtRank,
  tbvvtPercent
};

class SpreadSheetConditionalFormattingRuleTopBottomValues final
    : public SpreadSheetConditionalFormattingRuleStyleBased {
 public:
  using Direction = SpreadSheetConditionalFormattingRuleTopBottomValuesDirection;
  using ValueType = SpreadSheetConditionalFormattingRuleTopBottomValuesValueType;
  explicit SpreadSheetConditionalFormattingRuleTopBottomValues(
      SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleStyleBased(owner) {}
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }

  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction value);
  ValueType GetValueType() const { return valueType_; }
  // Clamps the present value again for the new type.
  void SetValueType(ValueType value);
  int32_t Value() const { return value_; }
  // Kept within 1 to 1000 for ranks, 1 to 100 for percents.
  void SetValue(int32_t value);

  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
  void GetStoredPropertyNames(std::vector<core::String>& names) const override;
  core::Variant GetStoredPropertyValue(core::StringView name) const override;
  void SetStoredPropertyValue(core::StringView name, const core::Variant& value) override;

 protected:
  void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source) override;
  void DoLoadFromStream(Reader& reader) override;
  void DoSaveToStream(Writer& writer) const override;

 private:
  // Goes by the present valueType_, which makes the order of the setters count. On a percent rule,
  // SetValue(500) gives 100, and a later switch to ranks leaves 100; switching to ranks first and
  // then setting 500 keeps 500. A value of 0 or below becomes 1 with either type.
  int32_t ClampValue(int32_t value) const;
  Direction direction_ = Direction::tbvdTop;
  ValueType valueType_ = ValueType::tbvvtRank;
  // Within the limits of both value types, so a new rule starts out valid whichever type is
  // chosen.
  int32_t value_ = 10;
};

// Has no settings beyond the style, so assignment, streaming and stored properties come unchanged
// from the style-based class.
class SpreadSheetConditionalFormattingRuleDuplicateValues final
    : public SpreadSheetConditionalFormattingRuleStyleBased {
 public:
  explicit SpreadSheetConditionalFormattingRuleDuplicateValues(
      SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleStyleBased(owner) {}
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
};

class SpreadSheetConditionalFormattingRuleUniqueValues final
    : public SpreadSheetConditionalFormattingRuleStyleBased {
 public:
  explicit SpreadSheetConditionalFormattingRuleUniqueValues(
      SpreadSheetCustomConditionalFormatting& owner)
      : SpreadSheetConditionalFormattingRuleStyleBased(owner) {}
  static SpreadSheetCustomConditionalFormattingRule* Create(
      SpreadSheetCustomConditionalFormatting& owner);
  core::String ClassName() const override;
  SpreadSheetConditionalFormattingRuleClass RuleClass() const override { return &Create; }
  bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) override;
  core::String GetDetails() override;
};

}  // namespace qv::sheet
