// The CSS reader: declaration lists and style sheets through a keyword table that records
// what its handlers receive, selector texts, and lengths and angles in model units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "wordprocessor/formats/docx/import/css/css_parser.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// Each declaration of a known name as "NAME=value|value"; the style sheet's rules keep a
// raw property so that they make elements.
class RecordingCssParser : public CustomCssParser {
 public:
  std::vector<std::string> Calls;

 protected:
  const CssKeywordTranslatorTable& CssKeywordTable() override {
    if (!ready_) {
      for (const char16_t* name : {u"WIDTH", u"FONT-FAMILY", u"BACKGROUND", u"COLOR", u"MARGIN"})
        table_.Add(
            name, [this, name](CssProperties& properties, const std::vector<core::String>& values) {
              std::string call = core::U8(name) + "=";
              for (size_t i = 0; i < values.size(); ++i)
                call += (i ? "|" : "") + core::U8(values[i]);
              Calls.push_back(call);
              properties.SetRawProperty(name, values.back());
            });
      ready_ = true;
    }
    return table_;
  }

 private:
  CssKeywordTranslatorTable table_;
  bool ready_ = false;
};

std::vector<std::string> Declarations(const char16_t* text) {
  RecordingCssParser parser;
  parser.ParseAttribute(text);
  return parser.Calls;
}

TEST(DocxCssParser, DeclarationLists) {
  struct Case {
    const char16_t* Text;
    std::vector<std::string> Expected;
  };
  const Case cases[] = {
      // An empty declaration between two, white space around ":".
      {u"width : 10pt;; color:red", {"WIDTH=10pt", "COLOR=red"}},
      // Quotes and apostrophes are dropped, their ";" kept; parentheses are kept with theirs.
      {u"font-family:'a;b';background:url(x;y) no-repeat",
       {"FONT-FAMILY=a;b", "BACKGROUND=url(x;y) no-repeat"}},
      {u"font-family:\"Times New Roman\"", {"FONT-FAMILY=Times New Roman"}},
      // Comments go; a "/" that starts none stays in the value.
      {u"width:10pt/* note */;color:a/b", {"WIDTH=10pt", "COLOR=a/b"}},
      {u"/* lead */width:1pt", {"WIDTH=1pt"}},
      // Values split at commas; only the last is trimmed.
      {u"font-family: Arial ,Helvetica , serif ", {"FONT-FAMILY=Arial |Helvetica |serif"}},
      // "!important" has no effect; unknown names and empty values none either.
      {u"color:red !important;unknown:1;width:", {"COLOR=red"}},
      // A nested block is skipped to its matching "}"; what follows is read.
      {u"width:1pt;{a{b}c;color:x};color:blue", {"WIDTH=1pt", "COLOR=blue"}},
      // The second word of a name is dropped.
      {u"margin left:2pt", {"MARGIN=2pt"}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Declarations(c.Text), c.Expected) << core::U8(c.Text);

  // A declaration list that sets something is one element with an empty selector.
  RecordingCssParser parser;
  const std::vector<CssElement> elements = parser.ParseAttribute(u"color:red");
  ASSERT_EQ(elements.size(), 1u);
  ASSERT_EQ(elements[0].Selector.Elements.size(), 1u);
  EXPECT_TRUE(elements[0].Selector.Elements[0].SimpleSelector.Name.empty());
  EXPECT_EQ(elements[0].Properties.RawProperties().at(u"COLOR"), u"red");
  RecordingCssParser nothing;
  EXPECT_TRUE(nothing.ParseAttribute(u"unknown:1").empty());
}

TEST(DocxCssParser, StyleSheetRules) {
  RecordingCssParser parser;
  const std::vector<CssElement> elements =
      parser.Parse(u"/* sheet */ p.note, h1 { color: red } td {} a:hover { width: 2px }");
  EXPECT_EQ(parser.Calls, (std::vector<std::string>{"COLOR=red", "WIDTH=2px"}));
  // One element per selector of a rule that sets something, indexed in order; the empty
  // rule makes none.
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].Selector.Elements[0].SimpleSelector.Name, u"P");
  EXPECT_EQ(elements[0].Selector.Elements[0].SimpleSelector.Classes,
            std::vector<core::String>{u"note"});
  EXPECT_EQ(elements[1].Selector.Elements[0].SimpleSelector.Name, u"H1");
  EXPECT_EQ(elements[2].Index, 2);
  EXPECT_EQ(elements[2].Properties.RawProperties().count(u"COLOR"), 0u);
}

std::string Describe(const std::vector<Selector>& selectors) {
  std::string text;
  for (const Selector& selector : selectors) {
    text += "[";
    for (const SelectorElement& element : selector.Elements) {
      const SimpleSelector& s = element.SimpleSelector;
      text += "(" + std::to_string(static_cast<int>(element.Combinator)) + core::U8(s.Name);
      for (const core::String& c : s.Classes) text += "." + core::U8(c);
      for (const core::String& c : s.PseudoClasses) text += ":" + core::U8(c);
      if (!s.Id.empty()) text += "#" + core::U8(s.Id);
      for (const SelectorAttribute& a : s.SelectorAttributes)
        text += "[" + core::U8(a.AttributeName) + core::U8(a.AttributeConnector) +
                core::U8(a.AttributeValue) + "]";
      text += ")";
    }
    text += "]";
  }
  return text;
}

TEST(DocxCssParser, Selectors) {
  struct Case {
    const char16_t* Text;
    const char* Expected;  // per selector: (combinator NAME .class :pseudo #ID [attribute])
  };
  const Case cases[] = {
      {u"div.box > a:hover, p", "[(0DIV.box)(2A:hover)][(0P)]"},
      {u"a:hover:focus", "[(0A:hover:focus)]"},
      {u"ul li", "[(0UL)(1LI)]"},
      {u"h1 + p", "[(0H1)(3P)]"},
      // A trailing combinator drops the last selector.
      {u"a, b >", "[(0A)]"},
      {u"#main .x.y", "[(0#MAIN)(1.x.y)]"},
      {u"input[type = \"text\"]", "[(0INPUT[TYPE=text])]"},
      {u"a[href^='http'][title]", "[(0A[HREF^=http][TITLE])]"},
      {u"  ", "[(0)]"},
      {u"1abc, em", "[(0EM)]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe(SelectorParser(c.Text).Parse()), c.Expected) << core::U8(c.Text);
}

TEST(DocxCssParser, LengthsAndAngles) {
  auto model = DocumentModel::CreateNew();
  const auto& units = *model->GetUnitConverter();
  struct Case {
    const char16_t* Text;
    float Reference;
    int32_t Expected;
  };
  const Case cases[] = {
      {u"12", 12, 180},  {u"1in", 12, 1440}, {u"2.54cm", 12, 1440}, {u"10em", 12, 2400},
      {u"50%", 20, 200}, {u"2ex", 12, 240},  {u"1pc", 12, 240},     {u"25.4MM", 12, 1440},
      {u"none", 12, 0},  {u"-3pt", 12, -60},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CssLengthToModelUnits(units, c.Text, c.Reference), c.Expected) << core::U8(c.Text);
  EXPECT_THROW(CssLengthToModelUnits(units, u"3zz", 12), core::Exception);
  EXPECT_THROW(CssLengthToModelUnits(units, u"40000pt", 12), core::Exception);

  EXPECT_EQ(CssAngleToModelUnits(units, u"45"), 45 * 60000);
  EXPECT_EQ(CssAngleToModelUnits(units, u"45.9"), 45 * 60000);
  EXPECT_EQ(CssAngleToModelUnits(units, u"5898240fd"), 90 * 60000);
  EXPECT_THROW(CssAngleToModelUnits(units, u"1deg"), core::Exception);
}

}  // namespace
}  // namespace qv::wp
