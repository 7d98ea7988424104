// The declaration and selector state machines, the keyword table and the length and angle
// conversions of the CSS reader.
#include "wordprocessor/formats/docx/import/css/css_parser.h"

#include <cmath>

#include "core/exception.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/typed_values.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace css_parser {

// Wider than CSS's own white space: vertical tab, next line, no-break space and the line and
// paragraph separators count too. Trimming, the declaration states and the selector states share
// this test, so a change here moves token borders in all of them.
bool IsCssWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
         c == u'\x85' || c == u'\xA0' || c == u'\x2028' || c == u'\x2029';
}

// Only a to z change, whatever the locale; a letter such as "é" stays as it is. Table lookups are
// exact, so a name given to CssKeywordTranslatorTable::Add has to be spelled the way this returns
// it.
core::String Upper(core::StringView text) {
  core::String result(text);
  for (char16_t& c : result)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return result;
}

// A text of blanks only gives an empty string: the first loop takes start up to end, and the
// second then has nothing to do.
core::String Trim(core::StringView text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && IsCssWhiteSpace(text[start])) ++start;
  while (end > start && IsCssWhiteSpace(text[end - 1])) --end;
  return core::String(text.substr(start, end - start));
}

// Every code unit from 0xC0 up passes, both halves of a surrogate pair included, so names in other
// scripts can start a selector.
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0;
}

bool IsWordCharacter(char16_t c) {
  return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

}  // namespace css_parser

// Properties and keywords.

void CssProperties::Reset() {
  // Runs at the "{" that opens a rule; without it a rule would also carry what the rule before it
  // had set.
  rawProperties_.clear();
  relativeUnits_.clear();
  cssFloat_ = HtmlCssFloat::NotSet;
}

void CssKeywordTranslatorTable::Add(const core::String& name,
                                    CssPropertiesTranslateHandler handler) {
  // emplace leaves an existing entry alone, so the first handler stays registered when the
  // exception is thrown.
  if (!handlers_.emplace(name, std::move(handler)).second)
    throw core::Exception(u"Duplicates not allowed");
}

const CssPropertiesTranslateHandler* CssKeywordTranslatorTable::Find(
    const core::String& name) const {
  // Null means that no handler knows the property. Otherwise the pointer is to the table's own
  // entry, which later additions to the map do not move.
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

// Declarations.

CustomCssParser::CustomCssParser() = default;
CustomCssParser::~CustomCssParser() = default;

// Only one earlier state is remembered. The comment states therefore assign state_ directly on
// their way in and out, so that parentState_ still names the state to return to.
void CustomCssParser::SetState(CssParserState state) {
  parentState_ = state_;
  state_ = state;
}

void CustomCssParser::ClearDeclaration() {
  name_.clear();
  value_.clear();
  values_.clear();
  keyword_.clear();
}

// Values before a comma are already in values_; this adds the last one and hands them over
// together. "a: x, y" reaches the handler of "A" as {"x", "y"}. A declaration without a value or
// without a handler is dropped silently.
void CustomCssParser::FinishDeclaration() {
  if (!value_.empty()) values_.push_back(css_parser::Trim(value_));
  if (!values_.empty()) {
    if (const CssPropertiesTranslateHandler* handler =
            CssKeywordTable().Find(css_parser::Upper(name_)))
      (*handler)(properties_, values_);
  }
  // Cleared even when no handler ran, so that the next name and values start empty. A keyword
  // after "!" is discarded here and never reaches the handler.
  ClearDeclaration();
}

// One element results for each selector of the rule, so "h1, h2 { ... }" gives two, each with its
// own copy of the properties and consecutive indexes.
void CustomCssParser::FinishRule() {
  for (Selector& selector : selectors_) {
    // A rule whose handlers left the properties at their defaults yields nothing, and takes no
    // index.
    if (selector.Elements.empty() || properties_.IsDefault()) continue;
    CssElement element;
    element.Index = static_cast<int32_t>(elements_.size());
    element.Selector = std::move(selector);
    element.Properties = properties_;
    elements_.push_back(std::move(element));
  }
  selectors_.clear();
}

// The quoted and parenthesised value states do not call this, which keeps "url(a;b/c)" whole
// instead of ending it at the semicolon.
bool CustomCssParser::HandleSpecial(char16_t c) {
  switch (c) {
    case u'/':
      SetState(CssParserState::WaitStartComment);
      return true;
    case u';':
      FinishDeclaration();
      SetState(CssParserState::ReadPropertiesName);
      return true;
    case u'{':
      // The brace that leads here is not counted in bracketCount_, which holds only the braces
      // opened deeper inside.
      SetState(CssParserState::SkipNestedProperties);
      return true;
    case u'}':
      // The last declaration may lack its semicolon. It must be finished before the rule, because
      // FinishRule copies the properties its handler writes.
      FinishDeclaration();
      FinishRule();
      SetState(CssParserState::ReadSelector);
      return true;
    default:
      return false;
  }
}

void CustomCssParser::Handle(char16_t c) {
  using S = CssParserState;
  using css_parser::IsCssWhiteSpace;
  switch (state_) {
    case S::ReadSelector:
      if (c == u'{') {
        // The selector text is collected raw and parsed only once the brace shows that it is
        // complete.
        selectors_ = SelectorParser(selectorsText_).Parse();
        selectorsText_.clear();
        properties_.Reset();
        SetState(S::ReadPropertiesName);
      } else if (c == u'/') {
        SetState(S::WaitStartComment);
      } else {
        selectorsText_ += c;
      }
      return;
    case S::ReadPropertiesName:
      if (HandleSpecial(c)) return;
      if (IsCssWhiteSpace(c)) {
        // Blanks before a name are skipped; the first one after it ends the name.
        if (!name_.empty()) SetState(S::WaitColonSymbol);
      } else if (c == u':') {
        SetState(S::WaitPropertiesValue);
      } else {
        name_ += c;
      }
      return;
    case S::WaitColonSymbol:
      if (c == u':')
        SetState(S::WaitPropertiesValue);
      else
        HandleSpecial(c);
      return;
    case S::SkipProperties:
      return;
    case S::WaitPropertiesValue:
      if (HandleSpecial(c) || IsCssWhiteSpace(c)) return;
      // Quotes are recognised only at the start of a value and are not stored. A comma between
      // them does not split: "Times New Roman", serif gives two values, the first without its
      // quotes.
      if (c == u'"') {
        SetState(S::ReadPropertiesValueInQuotes);
      } else if (c == u'\'') {
        SetState(S::ReadPropertiesValueInApostrophe);
      } else {
        SetState(S::ReadPropertiesValue);
        // The character is fed again in the new state, so that a value starting with "(" or "!"
        // gets that state's treatment.
        Handle(c);
      }
      return;
    case S::ReadPropertiesValueInQuotes:
      if (c == u'"')
        SetState(S::ReadPropertiesValue);
      else
        value_ += c;
      return;
    case S::ReadPropertiesValueInApostrophe:
      if (c == u'\'')
        SetState(S::ReadPropertiesValue);
      else
        value_ += c;
      return;
    case S::ReadPropertiesValueInParentheses:
      value_ += c;
      // The first ")" ends the group, as nesting is not counted. Commas inside are kept, so
      // "rgb(1, 2, 3)" stays one value.
      if (c == u')') SetState(S::ReadPropertiesValue);
      return;
    case S::ReadPropertiesValue:
      if (HandleSpecial(c)) return;
      if (c == u'!') {
        SetState(S::WaitPropertiesKeyword);
      } else if (c == u'(') {
        value_ += c;
        SetState(S::ReadPropertiesValueInParentheses);
      } else if (c == u',') {
        values_.push_back(value_);
        value_.clear();
        // The waiting state skips the blanks after the comma and lets the next value open with a
        // quote of its own.
        SetState(S::WaitPropertiesValue);
      } else {
        value_ += c;
      }
      return;
    case S::WaitPropertiesKeyword:
      if (HandleSpecial(c) || IsCssWhiteSpace(c)) return;
      keyword_.clear();
      SetState(S::ReadPropertiesKeyword);
      Handle(c);
      return;
    case S::ReadPropertiesKeyword:
      if (!HandleSpecial(c)) keyword_ += c;
      return;
    case S::WaitStartComment:
      if (c == u'*') {
        // The state before the "/" stays remembered for the comment's end.
        state_ = S::ReadComment;
        return;
      }
      // The slash began no comment. Inside a value it is put back and the current character is
      // read again, so "12px/14px" comes through unchanged.
      state_ = parentState_;
      if (state_ == S::ReadPropertiesValue) {
        value_ += u'/';
        Handle(c);
      }
      return;
    case S::ReadComment:
      if (c == u'*') state_ = S::WaitEndComment;
      return;
    case S::WaitEndComment:
      state_ = c == u'/' ? parentState_ : S::ReadComment;
      return;
    case S::SkipNestedProperties:
      if (c == u'{') {
        ++bracketCount_;
      } else if (c == u'}') {
        // For "{ a { b } c }" the inner pair takes the count to 1 and back to 0; the last brace
        // then finds 0 and leaves the block.
        if (bracketCount_ > 0) {
          --bracketCount_;
        } else {
          // The text read as a declaration before the nested block was that block's heading, so it
          // is thrown away with it.
          ClearDeclaration();
          SetState(S::ReadPropertiesName);
        }
      }
      return;
  }
}

// Only a "}" completes a rule here, so one still open at the end of the text gives no element.
std::vector<CssElement> CustomCssParser::Parse(core::StringView text) {
  if (text.empty()) return {};
  for (char16_t c : text) Handle(c);
  return std::move(elements_);
}

std::vector<CssElement> CustomCssParser::ParseAttribute(core::StringView text) {
  if (text.empty()) return {};
  // There is no selector and no opening brace to wait for, so reading begins at a property name.
  SetState(CssParserState::ReadPropertiesName);
  for (char16_t c : text) Handle(c);
  FinishDeclaration();
  // The single empty element is needed: FinishRule passes over a selector that has no elements.
  selectors_.assign(1, Selector{{SelectorElement{}}});
  FinishRule();
  return std::move(elements_);
}

// Selectors.

void SelectorParser::AddClass() {
  // Classes and pseudo-classes keep their case as written, unlike names and ids. Empty ones are
  // ignored.
  if (!className_.empty()) element_.SimpleSelector.Classes.push_back(className_);
  className_.clear();
}

void SelectorParser::AddPseudoClass() {
  if (!pseudoClassName_.empty()) element_.SimpleSelector.PseudoClasses.push_back(pseudoClassName_);
  pseudoClassName_.clear();
}

// Picks up a part that ended without a blank, as "note" does in ".note, h1", where the comma
// closes the selector while the name is still in its buffer.
void SelectorParser::StorePending() {
  AddClass();
  AddPseudoClass();
  if (!id_.empty()) element_.SimpleSelector.Id = css_parser::Upper(id_);
  id_.clear();
}

// The combinator passed in stands after this element and belongs to the next one, so it waits in
// nextCombinator_. In "p > a", p is stored with None and a with RightAngle.
void SelectorParser::EndElement(wp::Combinator next) {
  StorePending();
  element_.SimpleSelector.Name = css_parser::Upper(name_);
  name_.clear();
  element_.Combinator = nextCombinator_;
  selector_.Elements.push_back(std::move(element_));
  // The element was moved from, so it is replaced before the next one is collected.
  element_ = SelectorElement{};
  nextCombinator_ = next;
}

void SelectorParser::EndSelector() {
  // None also resets nextCombinator_, so the first element of the following selector starts
  // without a relation.
  EndElement(Combinator::None);
  selectors_.push_back(std::move(selector_));
  selector_ = Selector{};
  state_ = SelectorParserState::StartState;
}

// Optional white space, a name of word characters, optional white space, then optionally an
// operator ("=", "^=", "$=", "~=", "*=", "|="), optional white space, optional quotes, a
// value without quotes, optional quotes and white space. A linear scan: no backtracking.
void SelectorParser::CompleteAttribute() {
  using css_parser::IsCssWhiteSpace;
  const core::String& text = attribute_;
  size_t i = 0;
  while (i < text.size() && IsCssWhiteSpace(text[i])) ++i;
  const size_t nameStart = i;
  while (i < text.size() && css_parser::IsWordCharacter(text[i])) ++i;
  SelectorAttribute attribute;
  attribute.AttributeName =
      css_parser::Upper(core::StringView(text).substr(nameStart, i - nameStart));
  while (i < text.size() && IsCssWhiteSpace(text[i])) ++i;
  // For type="text" the name is TYPE, the operator "=" and the value text; whatever follows the
  // closing quote is ignored. Without an operator, as in [disabled], connector and value stay
  // empty.
  size_t operatorLength = 0;
  if (i < text.size() && text[i] == u'=') {
    operatorLength = 1;
  } else if (i + 1 < text.size() && text[i + 1] == u'=' &&
             core::StringView(u"^$~*|").find(text[i]) != core::StringView::npos) {
    operatorLength = 2;
  }
  if (operatorLength > 0) {
    attribute.AttributeConnector = text.substr(i, operatorLength);
    i += operatorLength;
    while (i < text.size() && IsCssWhiteSpace(text[i])) ++i;
    if (i < text.size() && text[i] == u'"') ++i;
    if (i < text.size() && text[i] == u'\'') ++i;
    const size_t valueStart = i;
    while (i < text.size() && text[i] != u'"' && text[i] != u'\'') ++i;
    attribute.AttributeValue = text.substr(valueStart, i - valueStart);
  }
  element_.SimpleSelector.SelectorAttributes.push_back(std::move(attribute));
  attribute_.clear();
}

void SelectorParser::Handle(char16_t c) {
  using S = SelectorParserState;
  using css_parser::IsCssWhiteSpace;
  // Returns true when the character opened a new part and was consumed; the part's text then
  // gathers in that state's own buffer.
  auto startsPart = [this](char16_t ch) {
    switch (ch) {
      case u'#':
        state_ = S::ReadId;
        return true;
      case u'.':
        state_ = S::ReadClassName;
        return true;
      case u':':
        state_ = S::ReadPseudoClass;
        return true;
      case u'[':
        state_ = S::ReadAttribute;
        return true;
      default:
        return false;
    }
  };
  auto combinator = [this](char16_t ch) {
    if (ch == u'+' || ch == u'>') {
      EndElement(ch == u'+' ? Combinator::PlusSign : Combinator::RightAngle);
      state_ = S::StartState;
      return true;
    }
    if (ch == u',') {
      EndSelector();
      return true;
    }
    return false;
  };
  switch (state_) {
    case S::StartState:
      if (IsCssWhiteSpace(c) || startsPart(c)) return;
      // "@" is accepted as a first character, so "@page" is read as a name.
      if (css_parser::IsLetter(c) || c == u'*' || c == u'@') {
        name_ += c;
        state_ = S::ReadSelectorName;
      } else {
        // A word starting with any other character, a digit for example, is dropped up to the next
        // blank or comma.
        state_ = S::SkipWord;
      }
      return;
    case S::ReadSelectorName:
      if (IsCssWhiteSpace(c)) {
        // A blank may be the descendant combinator or mere padding before ">", "+" or ",".
        // AutoSpace decides at the next character that is not blank.
        state_ = S::AutoSpace;
      } else if (!startsPart(c) && !combinator(c)) {
        name_ += c;
      }
      return;
    case S::ReadClassName:
      if (IsCssWhiteSpace(c)) {
        AddClass();
        state_ = S::AutoSpace;
      } else if (c == u',') {
        EndSelector();
      } else if (c == u'.') {
        AddClass();
      } else {
        className_ += c;
      }
      return;
    case S::ReadId:
      if (IsCssWhiteSpace(c)) {
        element_.SimpleSelector.Id = css_parser::Upper(id_);
        id_.clear();
        state_ = S::AutoSpace;
      } else if (c == u',') {
        EndSelector();
      } else {
        id_ += c;
      }
      return;
    case S::SkipWord:
      if (IsCssWhiteSpace(c) || c == u',') state_ = S::StartState;
      return;
    case S::AutoSpace:
      if (IsCssWhiteSpace(c) || combinator(c)) return;
      // No explicit combinator followed the blank, so it was one itself. In "a b" this closes a,
      // and b is fed again as the start of the next element.
      EndElement(Combinator::WhiteSpace);
      state_ = S::ReadSelectorName;
      Handle(c);
      return;
    case S::ReadChildElement:
      return;
    case S::ReadAttribute:
      if (c == u']') {
        CompleteAttribute();
        // Back to the name state, so that another part, a combinator or a comma can follow the
        // bracket.
        state_ = S::ReadSelectorName;
      } else {
        attribute_ += c;
      }
      return;
    case S::ReadPseudoClass:
      if (IsCssWhiteSpace(c)) {
        AddPseudoClass();
        state_ = S::AutoSpace;
      } else if (c == u':') {
        // A double colon reads like a single one: in "::before" the second colon finds an empty
        // name, which is not stored.
        AddPseudoClass();
      } else if (c == u',') {
        EndSelector();
      } else {
        pseudoClassName_ += c;
      }
      return;
  }
}

std::vector<Selector> SelectorParser::Parse() {
  const core::String text = css_parser::Trim(rawText_);
  // A rule without selector text still gets one selector with an empty element, so its properties
  // are not lost in FinishRule.
  if (text.empty()) return {Selector{{SelectorElement{}}}};
  for (char16_t c : text) Handle(c);
  // A text that ends in a comma, such as "h1,", is already back in StartState and adds no empty
  // selector.
  if (state_ != SelectorParserState::StartState) EndSelector();
  return std::move(selectors_);
}

// Units.

int32_t CssLengthToModelUnits(const IDocumentModelUnitConverter& converter, core::StringView text,
                              float referencePoints) {
  const Unit unit(text);
  const double value = unit.Value();
  double points = 0;
  switch (unit.Type()) {
    case UnitType::Pixel:
      // 96 pixels and 72 points make an inch, so 16px is 12 points.
      points = value * 72 / 96;
      break;
    case UnitType::Point:
      points = value;
      break;
    case UnitType::Pica:
      points = value * 12;
      break;
    case UnitType::Inch:
      points = value * 72;
      break;
    case UnitType::Millimeter:
      points = value * 72 / 25.4;
      break;
    case UnitType::Centimeter:
      points = value * 10 * 72 / 25.4;
      break;
    case UnitType::Percentage:
      points = value * referencePoints / 100;
      break;
    case UnitType::Em:
      // The reference is the size of one em: 1.5em of 12 points is 18. A percentage takes
      // hundredths of it instead, so 50% is 6.
      points = value * referencePoints;
      break;
    case UnitType::Ex:
      // An ex is taken as half an em, not measured from a font: 2ex of 12 points is 12.
      points = value * referencePoints * 0.5;
      break;
    default:
      break;
  }
  // Truncation goes toward zero for both signs: 1.7 becomes 1 and -1.7 becomes -1.
  return static_cast<int32_t>(
      std::trunc(converter.PointsToModelUnitsF(static_cast<float>(points))));
}

int32_t CssAngleToModelUnits(const IDocumentModelUnitConverter& converter, core::StringView text) {
  // A float just below 2^31 is still an int32; 2^31 itself is refused as out of range.
  const RotationUnit unit(text, -2147483648.0, 2147483647.0);
  // The fraction goes before the unit is looked at, so 45.9 without a unit counts as 45 degrees.
  // With "fd", 5898240 stands for 90 degrees (90 * 65536).
  const int32_t value = static_cast<int32_t>(std::trunc(unit.Value()));
  return unit.Type() == UnitType::Fd ? converter.FDToModelUnits(value)
                                     : converter.DegreeToModelUnits(static_cast<float>(value));
}

}  // namespace qv::wp
