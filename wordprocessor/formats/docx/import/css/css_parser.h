// A small CSS reader: style sheets of rules (a selector text and a block of declarations) and
// bare declaration lists such as the style attribute of a VML shape. Property names are
// looked up, upper-cased, in a keyword table the subclass supplies, whose handlers receive
// the declaration's values. Selector texts are parsed into selectors of simple selectors with
// combinators; lengths and angles convert to model units.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class IDocumentModelUnitConverter;

enum class CssParserState : uint8_t {
  ReadSelector,
  ReadPropertiesName,
  WaitColonSymbol,
  SkipProperties,
  WaitPropertiesValue,
  ReadPropertiesValueInQuotes,
  ReadPropertiesValueInApostrophe,
  ReadPropertiesValueInParentheses,
  ReadPropertiesValue,
  WaitPropertiesKeyword,
  ReadPropertiesKeyword,
  WaitStartComment,
  ReadComment,
  WaitEndComment,
  SkipNestedProperties,
};

enum class HtmlCssFloat : uint8_t { NotSet, Left, Right, None };

// What a rule's declarations set that no handler wrote into a record of its own: the raw
// values by property name, the relative units and the float. A record with nothing set is
// at its defaults and makes no element.
class CssProperties {
 public:
  bool IsDefault() const {
    return rawProperties_.empty() && relativeUnits_.empty() && cssFloat_ == HtmlCssFloat::NotSet;
  }
  void Reset();
  // Upper-cased name to its last value.
  const std::unordered_map<core::String, core::String>& RawProperties() const {
    return rawProperties_;
  }
  void SetRawProperty(const core::String& name, const core::String& value) {
    rawProperties_[name] = value;
  }
  // Property name ("FONT-SIZE", "WIDTH" and so on) to the relative unit of its value.
  const std::unordered_map<core::String, core::String>& RelativeUnits() const {
    return relativeUnits_;
  }
  void SetRelativeUnit(const core::String& property, const core::String& unit) {
    relativeUnits_[property] = unit;
  }
  HtmlCssFloat CssFloat() const { return cssFloat_; }
  void SetCssFloat(HtmlCssFloat value) { cssFloat_ = value; }

 private:
  std::unordered_map<core::String, core::String> rawProperties_;
  std::unordered_map<core::String, core::String> relativeUnits_;
  HtmlCssFloat cssFloat_ = HtmlCssFloat::NotSet;
};

using CssPropertiesTranslateHandler =
    std::function<void(CssProperties& properties, const std::vector<core::String>& values)>;

// Upper-cased property names to their handlers.
class CssKeywordTranslatorTable {
 public:
  // core::Exception "Duplicates not allowed" for a name added before.
  void Add(const core::String& name, CssPropertiesTranslateHandler handler);
  const CssPropertiesTranslateHandler* Find(const core::String& name) const;

 private:
  std::unordered_map<core::String, CssPropertiesTranslateHandler> handlers_;
};

enum class Combinator : uint8_t { None, WhiteSpace, RightAngle, PlusSign };

struct SelectorAttribute {
  core::String AttributeName;       // upper-cased
  core::String AttributeConnector;  // the operator as written, empty without one
  core::String AttributeValue;      // as written
};

struct SimpleSelector {
  core::String Name;  // upper-cased, empty for none
  std::vector<core::String> Classes;
  std::vector<core::String> PseudoClasses;
  core::String Id;  // upper-cased
  std::vector<SelectorAttribute> SelectorAttributes;
};

// One simple selector and its relation to the element before it.
struct SelectorElement {
  wp::SimpleSelector SimpleSelector;
  wp::Combinator Combinator = Combinator::None;
};

struct Selector {
  std::vector<SelectorElement> Elements;
};

// A rule's selector with a copy of the properties its declarations gave.
struct CssElement {
  int32_t Index = 0;
  wp::Selector Selector;
  CssProperties Properties;
};

enum class SelectorParserState : uint8_t {
  StartState,
  ReadSelectorName,
  ReadClassName,
  ReadId,
  SkipWord,
  AutoSpace,
  ReadChildElement,
  ReadAttribute,
  ReadPseudoClass,
};

// A selector text ("p.note > a:hover, h1") as a list of selectors.
class SelectorParser {
 public:
  explicit SelectorParser(core::StringView rawText) : rawText_(rawText) {}
  std::vector<Selector> Parse();

 private:
  void Handle(char16_t c);
  void EndElement(wp::Combinator next);
  void EndSelector();
  void StorePending();
  void AddClass();
  void AddPseudoClass();
  void CompleteAttribute();

  core::String rawText_;
  core::String className_;
  core::String pseudoClassName_;
  core::String attribute_;
  core::String id_;
  core::String name_;
  Selector selector_;
  SelectorElement element_;
  wp::Combinator nextCombinator_ = Combinator::None;
  std::vector<Selector> selectors_;
  SelectorParserState state_ = SelectorParserState::StartState;
};

class CustomCssParser {
 public:
  CustomCssParser();
  virtual ~CustomCssParser();

  // A style sheet: its rules whose declarations set something, in order.
  std::vector<CssElement> Parse(core::StringView text);
  // A declaration list, as one rule with an empty selector.
  std::vector<CssElement> ParseAttribute(core::StringView text);

  CssParserState State() const { return state_; }

 protected:
  virtual const CssKeywordTranslatorTable& CssKeywordTable() = 0;
  virtual void SetState(CssParserState state);
  // The pending declaration to its handler; then the declaration is cleared.
  virtual void FinishDeclaration();
  CssProperties& Properties() { return properties_; }

 private:
  void Handle(char16_t c);
  // The four characters several states test first; true when consumed.
  bool HandleSpecial(char16_t c);
  void FinishRule();
  void ClearDeclaration();

  core::String selectorsText_;
  std::vector<Selector> selectors_;
  std::vector<CssElement> elements_;
  CssParserState state_ = CssParserState::ReadSelector;
  CssParserState parentState_ = CssParserState::ReadSelector;
  core::String name_;
  core::String value_;
  core::String keyword_;
  std::vector<core::String> values_;
  CssProperties properties_;
  int32_t bracketCount_ = 0;
};

// A CSS length in model units (truncated); percentages, "em" and "ex" are of the reference in
// points. RichTextException for an unknown unit ("'%s' is not a valid value for 'UnitType'")
// and the internal error outside -32768 to 32767.
int32_t CssLengthToModelUnits(const IDocumentModelUnitConverter& converter, core::StringView text,
                              float referencePoints);
// An angle in model units: whole degrees without unit, 1/65536 degree with "fd".
int32_t CssAngleToModelUnits(const IDocumentModelUnitConverter& converter, core::StringView text);

}  // namespace qv::wp
