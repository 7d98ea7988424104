// DOCX styles and numbering: styles matched by name and looked up by id (duplicates both
// ways), parents defined later, cycles, links, "Normal Table", conditional regions, the
// numbering of styles; abstract and instance lists (order, duplicates, overrides in both
// orders), level texts, formats, restarts, list ids and the capability rules.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using docx_test::Load;
using docx_test::Package;
using docx_test::Part;
using docx_test::Root;
using docx_test::Zip;

// Fixture for tests that write small WordprocessingML fragments as strings, zip them into a
// package in memory, load it and look at the resulting model. The helpers fall into two groups:
// builders that return XML text, and accessors that reach into a loaded model. The accessors
// return references owned by the model, so the model must outlive them.
class DocxStylesFixture : public ::testing::Test {
 protected:
  // Loading and saving go through the registered formats, so they are registered before a test
  // body runs. GoogleTest builds a new fixture for each test, which pairs this with the
  // destructor's unregistration.
  DocxStylesFixture() { RegisterWordProcessorFormats(); }
  ~DocxStylesFixture() override { UnregisterWordProcessorFormats(); }

  // A package with the styles and numbering parts (each left out when empty).
  static std::vector<uint8_t> Bytes(const std::string& body, const std::string& styles,
                                    const std::string& numbering = "") {
    // A part and its relation are added together, because a part that no relation points to would
    // not be found. The relation target is relative to the word folder ("styles.xml") while the
    // part name carries the whole path ("word/styles.xml").
    std::vector<std::vector<std::string>> relations;
    std::vector<Part> parts;
    if (!styles.empty()) {
      relations.push_back({"rId1", "styles", "styles.xml"});
      parts.push_back({"word/styles.xml", Root("styles", styles)});
    }
    // The relation id stays rId2 even when there are no styles, so the two ids can't clash
    // whichever parts are present.
    if (!numbering.empty()) {
      relations.push_back({"rId2", "numbering", "numbering.xml"});
      parts.push_back({"word/numbering.xml", Root("numbering", numbering)});
    }
    return Zip(Package(body, relations, parts));
  }
  static std::unique_ptr<DocumentModel> LoadParts(const std::string& body,
                                                  const std::string& styles,
                                                  const std::string& numbering = "") {
    return Load(Bytes(body, styles, numbering));
  }
  static std::string Style(const std::string& type, const std::string& id,
                           const std::string& content, const std::string& extra = "") {
    // Both content and extra go in unescaped. The extra attributes follow the closing quote of
    // w:styleId directly, so the caller must start them with a space, as in " w:default=\"1\"".
    return "<w:style w:type=\"" + type + "\" w:styleId=\"" + id + "\"" + extra + ">" + content +
           "</w:style>";
  }
  static std::string Name(const std::string& name) { return "<w:name w:val=\"" + name + "\"/>"; }
  // Paragraphs with the given paragraph style ids, each with the text of its id.
  static std::string StyledParagraphs(const std::vector<std::string>& ids) {
    // The ids are written as given, whether or not a style has them, so a test can also ask for an
    // id that was dropped or was never defined.
    std::string body;
    for (const std::string& id : ids)
      body += "<w:p><w:pPr><w:pStyle w:val=\"" + id + "\"/></w:pPr><w:r><w:t>" + id +
              "</w:t></w:r></w:p>";
    return body;
  }
  static SimpleParagraph& ParagraphAt(DocumentModel& model, int32_t index) {
    // The index counts from 0 in body order. The cast is unchecked and relies on the main part
    // being a SimplePieceTable.
    return *static_cast<SimplePieceTable*>(model.MainPart())->Paragraphs().GetItem(index);
  }
  static class Paragraph& FullParagraphAt(DocumentModel& model, int32_t index) {
    // Another unchecked downcast, needed because the numbering getters used by the tests are
    // called on the full paragraph class.
    return *static_cast<class Paragraph*>(&ParagraphAt(model, index));
  }
  static ParagraphStyle& ParagraphStyleNamed(DocumentModel& model, const char* name) {
    const int32_t index = model.ParagraphStyles().GetStyleIndexByName(core::U16(name), false);
    // EXPECT is used because the ASSERT macros return without a value and won't compile in a
    // function that returns a reference. After a failure the first style stands in, so the
    // reference is still valid and the test can run on.
    EXPECT_GE(index, 0) << name;
    return *model.ParagraphStyles().GetItem(index < 0 ? 0 : index);
  }
  static int32_t CountNamed(StyleCollectionBase& styles, const char* name) {
    // A lookup by name yields a single index and can't reveal a second style of the same name, so
    // duplicates are found by walking the whole collection.
    int32_t count = 0;
    for (int32_t i = 0; i < styles.Count(); ++i)
      if (styles.GetItem(i)->StyleName() == core::U16(name)) ++count;
    return count;
  }
  // The level of the model's numbering list at the index.
  static AbstractListLevel& InstanceLevel(DocumentModel& model, int32_t list, int32_t level) {
    // The list argument is a position in the model's collection, not a w:numId. In
    // ListsInstancesAndOverrides, for example, w:numId 20 is list 3.
    return *model.NumberingLists().GetItem(list)->Levels().GetItem(level);
  }
  static AbstractListLevel& AbstractLevel(DocumentModel& model, int32_t list, int32_t level) {
    // Here too the list is a position: the definition with w:abstractNumId 12 in
    // ListsInstancesAndOverrides is list 3.
    return *model.AbstractNumberingLists().GetItem(list)->Levels().GetItem(level);
  }
  static std::string Level(int32_t index, const std::string& content,
                           const std::string& extra = "") {
    // The index isn't checked against the nine levels, 0 to 8, so that tests can write a level 9
    // on purpose. Extra attributes need a leading space.
    return "<w:lvl w:ilvl=\"" + std::to_string(index) + "\"" + extra + ">" + content + "</w:lvl>";
  }
  static std::string Abstract(const std::string& id, const std::string& content) {
    return "<w:abstractNum w:abstractNumId=\"" + id + "\">" + content + "</w:abstractNum>";
  }
  static std::string Num(const std::string& id, const std::string& abstractId,
                         const std::string& overrides = "") {
    // Overrides come after w:abstractNumId, the order the schema asks for.
    return "<w:num w:numId=\"" + id + "\"><w:abstractNumId w:val=\"" + abstractId + "\"/>" +
           overrides + "</w:num>";
  }
  static std::string Numbered(const std::string& numId, int32_t level, const std::string& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) +
           "\"/><w:numId w:val=\"" + numId + "\"/></w:numPr></w:pPr><w:r><w:t>" + text +
           "</w:t></w:r></w:p>";
  }
};

TEST_F(DocxStylesFixture, StylesMatchByNameAndIdsFindTheFirst) {
  const std::string styles =
      // The first default paragraph style renames and fills the model's default; a second
      // default is taken by its name.
      Style("paragraph", "N", Name("Normal") + "<w:rPr><w:b/></w:rPr>", " w:default=\"1\"") +
      Style("paragraph", "D2", Name("Second default") + "<w:rPr><w:i/></w:rPr>",
            " w:default=\"1\"") +
      // Two ids, one name: one style with the last properties.
      Style("paragraph", "A", Name("Quote") + "<w:rPr><w:i/></w:rPr>") +
      Style("paragraph", "B", Name("Quote") + "<w:rPr><w:caps/></w:rPr>") +
      // One id, two names: two styles, the id finds the first.
      Style("paragraph", "C", Name("X")) + Style("paragraph", "C", Name("Y")) +
      // Dropped: no id, a type of another case, an unknown type.
      "<w:style w:type=\"paragraph\">" + Name("No id") + "</w:style>" +
      Style("Paragraph", "P", Name("Upper")) + Style("picture", "Q", Name("Picture")) +
      // An empty type is a paragraph style.
      "<w:style w:styleId=\"E\">" + Name("Typeless") + "</w:style>" +
      // Nameless styles of one kind share one model style.
      Style("character", "U1", "") + Style("character", "U2", "");
  // Paragraph 6 uses "P", dropped for its capitalised type, and paragraph 7 uses an id that no
  // style has. Both still load, and the table of uses below expects them in Normal.
  auto model = LoadParts(StyledParagraphs({"N", "D2", "A", "B", "C", "E", "P", "missing"}), styles);
  ParagraphStyleCollection& paragraphStyles = model->ParagraphStyles();
  // Index 0 holds the model's default paragraph style, which the file's first default fills
  // instead of adding a style next to it.
  EXPECT_EQ(paragraphStyles.GetItem(0)->StyleName(), u"Normal");
  EXPECT_TRUE(paragraphStyles.GetItem(0)->GetCharacterProperties().FontBold());
  const int32_t quote = paragraphStyles.GetStyleIndexByName(u"Quote", false);
  EXPECT_EQ(CountNamed(paragraphStyles, "Quote"), 1);
  // The second "Quote" replaces the properties of the first and doesn't merge with them: its
  // capitals are there and the first one's italic is gone.
  EXPECT_TRUE(paragraphStyles.GetItem(quote)->GetCharacterProperties().AllCaps());
  EXPECT_FALSE(paragraphStyles.GetItem(quote)->GetCharacterProperties().FontItalic());
  // A shared id doesn't merge styles, since the name is what matches: both X and Y exist although
  // both were written with the id C.
  EXPECT_EQ(CountNamed(paragraphStyles, "X"), 1);
  EXPECT_EQ(CountNamed(paragraphStyles, "Y"), 1);
  for (const char* dropped : {"No id", "Upper", "Picture"})
    EXPECT_EQ(CountNamed(paragraphStyles, dropped), 0) << dropped;
  // The empty name is matched like any other name, so U1 and U2 end as one style.
  EXPECT_EQ(CountNamed(model->CharacterStyles(), ""), 1);

  // Expected style name for each paragraph, in the order of the ids above. Ids A and B both lead
  // to the one "Quote", while C leads to X, the first style written with that id.
  const struct {
    int32_t paragraph;
    const char* style;
  } uses[] = {{0, "Normal"}, {1, "Second default"}, {2, "Quote"},  {3, "Quote"},
              {4, "X"},      {5, "Typeless"},       {6, "Normal"}, {7, "Normal"}};
  for (const auto& use : uses)
    EXPECT_EQ(ParagraphAt(*model, use.paragraph).GetParagraphStyle()->StyleName(),
              core::U16(use.style))
        << use.paragraph;
  // An index above 0 shows that the second default became a style of its own and didn't overwrite
  // the model's default.
  EXPECT_GT(paragraphStyles.GetStyleIndexByName(u"Second default", false), 0);
}

TEST_F(DocxStylesFixture, ParentsLinksAndNextStyles) {
  const std::string styles =
      // Parents named before they are defined, a self-parent and a two-style cycle.
      Style("paragraph", "Child", Name("Child") + "<w:basedOn w:val=\"Later\"/>") +
      Style("paragraph", "Later", Name("Later")) +
      Style("paragraph", "Self", Name("Self") + "<w:basedOn w:val=\"Self\"/>") +
      Style("paragraph", "P1", Name("P1") + "<w:basedOn w:val=\"P2\"/>") +
      Style("paragraph", "P2", Name("P2") + "<w:basedOn w:val=\"P1\"/>") +
      // Unknown and other-kind parents are ignored.
      Style("paragraph", "Odd", Name("Odd") + "<w:basedOn w:val=\"Chars\"/>") +
      Style("table", "TChild", Name("TChild") + "<w:basedOn w:val=\"TLater\"/>") +
      Style("table", "TLater", Name("TLater")) +
      // A character style linking to a paragraph style is linked; the other way is not.
      Style("character", "Chars", Name("Chars") + "<w:link w:val=\"Later\"/>") +
      Style("paragraph", "Linking", Name("Linking") + "<w:link w:val=\"Lone\"/>") +
      Style("character", "Lone", Name("Lone")) +
      Style("paragraph", "Nexted", Name("Nexted") + "<w:next w:val=\"Later\"/>") +
      Style("paragraph", "NoNext", Name("NoNext") + "<w:next w:val=\"Chars\"/>");
  // The body uses none of these styles, so they reach the model from the styles part alone.
  auto model = LoadParts("<w:p/>", styles);
  ParagraphStyle& child = ParagraphStyleNamed(*model, "Child");
  ParagraphStyle& later = ParagraphStyleNamed(*model, "Later");
  ASSERT_NE(child.Parent(), nullptr);
  // Child comes before Later in the file, so its parent can't be resolved while Child itself is
  // being read; it has to be set once the later style is known.
  EXPECT_EQ(child.Parent(), &later);
  // A style based on itself would make a loop of one, so it ends without a parent.
  EXPECT_EQ(ParagraphStyleNamed(*model, "Self").Parent(), nullptr);
  ParagraphStyle& p1 = ParagraphStyleNamed(*model, "P1");
  ParagraphStyle& p2 = ParagraphStyleNamed(*model, "P2");
  // The cycle is cut at one link. P1 keeps P2 as its parent, and the link from P2 back to P1,
  // which would close the loop, is left out. Without that cut, a walk up the parents would not
  // end.
  EXPECT_EQ(p1.Parent(), &p2);
  EXPECT_EQ(p2.Parent(), nullptr);
  // The id "Chars" does exist, but as a character style, and a paragraph style can't take its
  // parent from another kind.
  EXPECT_EQ(ParagraphStyleNamed(*model, "Odd").Parent(), nullptr);

  TableStyleCollection& tableStyles = model->TableStyles();
  TableStyle* tableChild = tableStyles.GetItem(tableStyles.GetStyleIndexByName(u"TChild", false));
  TableStyle* tableLater = tableStyles.GetItem(tableStyles.GetStyleIndexByName(u"TLater", false));
  // Table styles resolve a parent defined later just as paragraph styles do.
  EXPECT_EQ(tableChild->Parent(), tableLater);

  CharacterStyleCollection& characterStyles = model->CharacterStyles();
  CharacterStyle* chars =
      characterStyles.GetItem(characterStyles.GetStyleIndexByName(u"Chars", false));
  // The single w:link on the character style sets both directions, so each of the two styles
  // returns the other.
  EXPECT_EQ(chars->GetLinkedStyle(), &later);
  EXPECT_EQ(later.GetLinkedStyle(), chars);
  // "Linking" names an existing character style, yet it stays unlinked because a w:link written on
  // the paragraph side is not followed.
  EXPECT_FALSE(ParagraphStyleNamed(*model, "Linking").HasLinkedStyle());
  EXPECT_EQ(ParagraphStyleNamed(*model, "Nexted").NextParagraphStyle(), &later);
  // A next style must be a paragraph style; naming a character style leaves it null.
  EXPECT_EQ(ParagraphStyleNamed(*model, "NoNext").NextParagraphStyle(), nullptr);
}

TEST_F(DocxStylesFixture, TableStylesNormalTableAndRegions) {
  // Uses the name as the id too, which is enough here because no style refers to another.
  auto table = [](const std::string& name, const std::string& content) {
    return Style("table", name, Name(name) + content);
  };
  // The two property blocks carry the same indent of 300 twentieths of a point and differ only in
  // the cell margin, so any difference in the result comes from the margin.
  const std::string indent = "<w:tblPr><w:tblInd w:w=\"300\" w:type=\"dxa\"/></w:tblPr>";
  const std::string margin =
      "<w:tblPr><w:tblInd w:w=\"300\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"40\" "
      "w:type=\"dxa\"/></w:tblCellMar></w:tblPr>";
  // Loads a new model per call, so one variant of "Normal Table" can't leave properties behind for
  // the next. The count of 1 shows that the file's style doesn't end up as a second style of that
  // name.
  auto normalTableIndent = [&](const std::string& properties) {
    auto model = LoadParts("<w:p/>", table("Normal Table", properties));
    TableStyleCollection& styles = model->TableStyles();
    EXPECT_EQ(CountNamed(styles, "Normal Table"), 1);
    return styles.GetItem(styles.GetStyleIndexByName(u"Normal Table", false))
        ->GetTableProperties()
        .TableIndent()
        .Value();
  };
  // "Normal Table" keeps its own table properties unless the file sets a cell margin.
  EXPECT_EQ(normalTableIndent(indent), 0);
  // Same indent as in the previous check, but now it is taken over, because the top cell margin
  // makes the file's table properties count.
  EXPECT_EQ(normalTableIndent(margin), 300);

  // Two regions of one type: the second one's properties; no type fills the whole table.
  auto model =
      LoadParts("<w:p/>", table("Banded",
                                "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr>"
                                "</w:tblStylePr><w:tblStylePr w:type=\"firstRow\"><w:rPr>"
                                "<w:i/></w:rPr></w:tblStylePr><w:tblStylePr><w:rPr><w:caps/>"
                                "</w:rPr></w:tblStylePr>") +
                              table("Indented", indent));
  TableStyleCollection& styles = model->TableStyles();
  TableStyle& banded = *styles.GetItem(styles.GetStyleIndexByName(u"Banded", false));
  TableConditionalStyle* firstRow =
      banded.ConditionalStyleProperties().GetItem(ConditionalTableStyleFormattingType::FirstRow);
  ASSERT_NE(firstRow, nullptr);
  // The first region set bold and the second italic. Only italic is left, so a repeated region
  // replaces the earlier one as a whole.
  EXPECT_TRUE(firstRow->GetCharacterProperties().FontItalic());
  EXPECT_FALSE(firstRow->GetCharacterProperties().FontBold());
  TableConditionalStyle* whole =
      banded.ConditionalStyleProperties().GetItem(ConditionalTableStyleFormattingType::WholeTable);
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->GetCharacterProperties().AllCaps());
  // This style has the indent without a cell margin and still gets 300, so the margin condition
  // belongs to "Normal Table" and not to table styles in general.
  EXPECT_EQ(styles.GetItem(styles.GetStyleIndexByName(u"Indented", false))
                ->GetTableProperties()
                .TableIndent()
                .Value(),
            300);
}

TEST_F(DocxStylesFixture, DocumentDefaults) {
  // An empty w:rPrDefault still gives Times New Roman 10 points; without it nothing changes.
  auto model = LoadParts("<w:p/>", "<w:docDefaults><w:rPrDefault/></w:docDefaults>");
  EXPECT_EQ(model->DefaultCharacterProperties().FontName(), u"Times New Roman");
  // The size is stored in half points, so 10 points reads as 20.
  EXPECT_EQ(model->DefaultCharacterProperties().DoubleFontSize(), 20);
  auto untouched = DocumentModel::CreateNew();
  // The font name is copied before the load, to be compared with the name the same model has
  // afterwards.
  const core::String fontName = untouched->DefaultCharacterProperties().FontName();
  // This form of Load fills a model that already exists. The w:docDefaults element is present but
  // holds no w:rPrDefault, and that inner element is what brings in the defaults.
  Load(*untouched, Bytes("<w:p/>", "<w:docDefaults/>"));
  EXPECT_EQ(untouched->DefaultCharacterProperties().FontName(), fontName);
  auto sized = LoadParts(
      "<w:p/>",
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"28\"/>"
      "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"120\"/></w:pPr>"
      "</w:pPrDefault></w:docDefaults>");
  EXPECT_EQ(sized->DefaultCharacterProperties().FontName(), u"Arial");
  // w:sz is in half points as well, so 28 passes through unchanged and means 14 points. The
  // spacing of 120 twentieths of a point is also kept as written.
  EXPECT_EQ(sized->DefaultCharacterProperties().DoubleFontSize(), 28);
  EXPECT_EQ(sized->DefaultParagraphProperties().SpacingAfter(), 120);
}

TEST_F(DocxStylesFixture, NumberingOfStyles) {
  // Builds the numbering properties of a style. Both values are strings and go in as they are.
  auto numPr = [](const char* numId, const char* level) {
    return std::string("<w:pPr><w:numPr><w:ilvl w:val=\"") + level + "\"/><w:numId w:val=\"" +
           numId + "\"/></w:numPr></w:pPr>";
  };
  const std::string styles = Style("paragraph", "Removed", Name("Removed") + numPr("0", "3")) +
                             Style("paragraph", "Unknown", Name("Unknown") + numPr("99", "4")) +
                             Style("paragraph", "Listed", Name("Listed") + numPr("7", "2")) +
                             Style("numbering", "NumStyle", Name("NumStyle") + numPr("7", "0"));
  // The ids cross over: w:numId 7 uses definition "2", at index 1, and w:numId 8 uses definition
  // "1", at index 0. NumStyle points to w:numId 7, so definition "1" borrows its numbering through
  // the style from definition "2".
  const std::string numbering =
      Abstract("1", "<w:numStyleLink w:val=\"NumStyle\"/>" + Level(0, "<w:start w:val=\"4\"/>")) +
      Abstract("2", Level(0, "<w:start w:val=\"3\"/>")) + Num("7", "2") + Num("8", "1");
  auto model = LoadParts("<w:p/>", styles, numbering);
  ParagraphStyle& removed = ParagraphStyleNamed(*model, "Removed");
  // A w:numId of 0 takes numbering away and is stored as -2, apart from the -1 of a style with no
  // list of its own. The level is still read from w:ilvl.
  EXPECT_EQ(removed.GetOwnNumberingListIndex(), -2);
  EXPECT_EQ(removed.GetOwnListLevelIndex(), 3);
  ParagraphStyle& unknown = ParagraphStyleNamed(*model, "Unknown");
  // No instance has the id 99, so the style is left as if it had no numbering, level included.
  EXPECT_EQ(unknown.GetOwnNumberingListIndex(), -1);
  EXPECT_EQ(unknown.GetOwnListLevelIndex(), 0);  // the default, not its w:ilvl
  ParagraphStyle& listed = ParagraphStyleNamed(*model, "Listed");
  ASSERT_GE(listed.GetOwnNumberingListIndex(), 0);
  // The chain is w:numId 7, then w:abstractNumId 2, then the second definition in the file, which
  // has index 1. What is compared is an index, not an id.
  EXPECT_EQ(model->NumberingLists()
                .GetItem(listed.GetOwnNumberingListIndex())
                ->AbstractNumberingListIndex(),
            1);
  EXPECT_EQ(listed.GetOwnListLevelIndex(), 2);

  NumberingListStyleCollection& numberingStyles = model->NumberingListStyles();
  const int32_t numStyle = numberingStyles.GetStyleIndexByName(u"NumStyle", false);
  ASSERT_GE(numStyle, 0);
  // The numbering style and the paragraph style both name w:numId 7 and must share one list, not
  // get a copy each.
  EXPECT_EQ(numberingStyles.GetItem(numStyle)->NumberingListIndex(),
            listed.GetOwnNumberingListIndex());
  // The linking definition keeps its nine default levels; the linked one knows its style.
  AbstractNumberingList& linking = *model->AbstractNumberingLists().GetItem(0);
  EXPECT_EQ(linking.NumberingStyleReferenceIndex(), numStyle);
  // The linking definition does contain a level 0 that starts at 4, but the start stays at the
  // default 1: levels written next to w:numStyleLink are not taken.
  EXPECT_EQ(linking.OwnLevels().GetItem(0)->GetListLevelProperties().Start(), 1);
  // The link is known from both ends: the linking definition refers to the style, and the
  // definition behind the style's list records that style.
  EXPECT_EQ(model->AbstractNumberingLists().GetItem(1)->StyleLinkIndex(), numStyle);
}

TEST_F(DocxStylesFixture, ListsInstancesAndOverrides) {
  const std::string numbering =
      // Instances before their definitions; two instances with one id; two definitions
      // with one id; an instance of a missing definition; dropped records.
      Num("1", "10") + Num("1", "11") + Num("2", "12") + Num("3", "missing") +
      "<w:num><w:abstractNumId w:val=\"10\"/></w:num><w:num w:numId=\"4\"/>" +
      Abstract("10", Level(0, "<w:start w:val=\"5\"/>")) +
      Abstract("11", Level(0, "<w:start w:val=\"6\"/>")) +
      Abstract("10", Level(0, "<w:start w:val=\"7\"/>")) + "<w:abstractNum/>" +
      Abstract("12", Level(1, "<w:start w:val=\"2\"/>") + Level(9, "<w:start w:val=\"9\"/>")) +
      // Overrides: a start alone, a start and a level in both orders, an empty one, one
      // outside the levels.
      Num("20", "12",
          "<w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride>"
          "<w:lvlOverride w:ilvl=\"1\"><w:startOverride w:val=\"5\"/>" +
              Level(1, "<w:numFmt w:val=\"upperRoman\"/>") +
              "</w:lvlOverride><w:lvlOverride w:ilvl=\"2\">" +
              Level(2, "<w:numFmt w:val=\"upperRoman\"/>") +
              "<w:startOverride w:val=\"5\"/></w:lvlOverride><w:lvlOverride w:ilvl=\"3\"/>"
              "<w:lvlOverride w:ilvl=\"9\"><w:startOverride w:val=\"5\"/></w:lvlOverride>");
  auto model = LoadParts(Numbered("1", 0, "one") + Numbered("3", 0, "three") +
                             Numbered("20", 1, "twenty") + Numbered("4", 0, "four"),
                         "", numbering);
  // Lists for the instances 1, 1, 2 and 20; "missing" makes none.
  ASSERT_EQ(model->NumberingLists().Count(), 4);
  // The definitions are 10, 11, the second 10 and 12, at indexes 0 to 3. The w:abstractNum without
  // an id is dropped and takes no index.
  ASSERT_EQ(model->AbstractNumberingLists().Count(), 4);
  // Two definitions have the id 10, and the first one is found. The start of 5 checked below
  // confirms it, since the second one starts at 7.
  EXPECT_EQ(model->NumberingLists().GetItem(0)->AbstractNumberingListIndex(), 0);
  EXPECT_EQ(model->NumberingLists().GetItem(1)->AbstractNumberingListIndex(), 1);
  EXPECT_EQ(InstanceLevel(*model, 0, 0).GetListLevelProperties().Start(), 5);
  // Definition 12 is the fourth one kept. Its other level has the index 9, past the last level 8,
  // and does no harm to level 1.
  EXPECT_EQ(AbstractLevel(*model, 3, 1).GetListLevelProperties().Start(), 2);
  // Two instances have the id 1; the paragraph gets the first, list 0, and not list 1.
  EXPECT_EQ(FullParagraphAt(*model, 0).GetNumberingListIndex(), 0);
  // The instance exists in the file but its definition doesn't, so the paragraph loads without
  // numbering.
  EXPECT_EQ(FullParagraphAt(*model, 1).GetNumberingListIndex(), -1);
  // The lists made are for 1, 1, 2 and 20 in file order, which puts w:numId 20 at index 3.
  EXPECT_EQ(FullParagraphAt(*model, 2).GetNumberingListIndex(), 3);
  EXPECT_EQ(FullParagraphAt(*model, 2).GetListLevelIndex(), 1);
  // Instance 4 names no definition at all and was dropped, with the same result for its paragraph.
  EXPECT_EQ(FullParagraphAt(*model, 3).GetNumberingListIndex(), -1);

  // The start alone: still the abstract level, with the start override.
  AbstractListLevel& startOnly = InstanceLevel(*model, 3, 0);
  // The type of the level tells where its properties come from: a reference level goes on using
  // those of the abstract level, while an override level has its own.
  EXPECT_NE(dynamic_cast<NumberingListReferenceLevel*>(&startOnly), nullptr);
  EXPECT_TRUE(startOnly.OverrideStart());
  EXPECT_EQ(startOnly.NewStart(), 5);
  // A level and a start, in either order: the override's own level.
  for (int32_t index : {1, 2}) {
    AbstractListLevel& own = InstanceLevel(*model, 3, index);
    EXPECT_NE(dynamic_cast<OverrideListLevel*>(&own), nullptr) << index;
    EXPECT_TRUE(own.OverrideStart()) << index;
    // The start lands in the level's own properties. For level 1 this gives 5 although the
    // abstract level starts at 2.
    EXPECT_EQ(own.GetListLevelProperties().Start(), 5) << index;
    EXPECT_EQ(own.GetListLevelProperties().Format(), RichTextNumberingFormat::UpperRoman) << index;
  }
  // An empty w:lvlOverride changes nothing.
  EXPECT_FALSE(InstanceLevel(*model, 3, 3).OverrideStart());
}

TEST_F(DocxStylesFixture, ADefinitionOfFewerLevelsStaysSoThroughASave) {
  const std::string numbering =
      Abstract("0", Level(0, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>")) +
      Abstract("1", Level(0, "") + Level(2, "")) + Abstract("2", "") + Num("1", "0") +
      Num("2", "1") + Num("3", "2");
  // Only the first two instances are used by paragraphs; the third definition has to survive the
  // save without any use.
  auto model = LoadParts(Numbered("1", 0, "one") + Numbered("2", 0, "two"), "", numbering);
  ASSERT_EQ(model->AbstractNumberingLists().Count(), 3);
  // Up to the last level given; a definition without levels keeps the nine.
  const int32_t expected[] = {1, 3, 9};
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(model->AbstractNumberingLists().GetItem(i)->DefinedLevelCount(), expected[i]) << i;
  // Written with those levels only, so read back alike.
  core::MemoryStream saved;
  // Saves to memory and loads the same bytes again, so the counts are checked on what was really
  // written.
  model->SaveDocument(saved, RichTextDocumentFormat::OpenXml, u"saved.docx");
  auto again = Load(saved.Data());
  ASSERT_EQ(again->AbstractNumberingLists().Count(), 3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(again->AbstractNumberingLists().GetItem(i)->DefinedLevelCount(), expected[i]) << i;
  // Shows that the level's content survived too, not just the count: "%1." with the decimal format
  // gives "1." for the first item.
  EXPECT_EQ(FullParagraphAt(*again, 0).GetNumberingListText(), u"1.");
  // A copy of a list defines what the list did.
  auto copy = AbstractNumberingList::Clone(model->AbstractNumberingLists().GetItem(0));
  // A copy that lost the count would report the nine default levels here.
  EXPECT_EQ(copy->DefinedLevelCount(), 1);
}

TEST_F(DocxStylesFixture, LevelValues) {
  // One level definition and what it must become. A null displayFormat means that the text isn't
  // checked, as in the cases about number formats.
  struct Case {
    const char* name;
    std::string level;
    const char* displayFormat;
    RichTextNumberingFormat format;
  };
  auto text = [](const char* value) { return std::string("<w:lvlText w:val=\"") + value + "\"/>"; };
  // Placeholders go from one-based to zero-based, so "%1.%2." becomes "%0:s.%1:s.". One digit is
  // read after the percent sign: "%10" is the placeholder 1 followed by a literal 0, giving
  // "%0:s0". "%0" can't go lower and also gives "%0:s". A percent sign without a digit is doubled
  // so that it stays literal.
  const Case cases[] = {
      {"two placeholders", text("%1.%2."), "%0:s.%1:s.", RichTextNumberingFormat::Decimal},
      {"a lone percent sign", text("%1 %"), "%0:s %%", RichTextNumberingFormat::Decimal},
      {"two digits read as one", text("%10"), "%0:s0", RichTextNumberingFormat::Decimal},
      {"the digit 0", text("(%0)"), "(%0:s)", RichTextNumberingFormat::Decimal},
      {"an empty text", text(""), "", RichTextNumberingFormat::Decimal},
      {"roman", "<w:numFmt w:val=\"upperRoman\"/>", nullptr, RichTextNumberingFormat::UpperRoman},
      {"unknown format", "<w:numFmt w:val=\"klingon\"/>", nullptr,
       RichTextNumberingFormat::Decimal},
  };
  for (const Case& c : cases) {
    auto model = LoadParts("<w:p/>", "", Abstract("1", Level(0, c.level)));
    ListLevelProperties& level = AbstractLevel(*model, 0, 0).GetListLevelProperties();
    if (c.displayFormat) {
      EXPECT_EQ(level.DisplayFormatString(), core::U16(c.displayFormat)) << c.name;
    }
    EXPECT_EQ(level.Format(), c.format) << c.name;
  }

  // Restart levels, legacy values, suffix, legal numbering and the list ids and types.
  auto model = LoadParts(
      "<w:p/>", "",
      Abstract("1", "<w:nsid w:val=\"FFFFFFFF\"/><w:multiLevelType w:val=\"singleLevel\"/>" +
                        Level(2,
                              "<w:lvlRestart w:val=\"0\"/><w:suff w:val=\"space\"/>"
                              "<w:isLgl/><w:legacy w:legacy=\"0\" w:legacySpace=\"20\"/>") +
                        Level(3, "<w:lvlRestart w:val=\"2\"/><w:suff w:val=\"other\"/>")) +
          Abstract("2", "<w:nsid w:val=\"0000002A\"/><w:multiLevelType w:val=\"multilevel\"/>") +
          Abstract("3", "<w:multiLevelType w:val=\"hybridMultilevel\"/>"));
  AbstractNumberingList& single = *model->AbstractNumberingLists().GetItem(0);
  ListLevelProperties& level2 = AbstractLevel(*model, 0, 2).GetListLevelProperties();
  // This level and level 3 reach the same relative value from different input: w:lvlRestart 0 here
  // and 2 there.
  EXPECT_EQ(level2.RelativeRestartLevel(), 2);
  EXPECT_EQ(level2.Separator(), u' ');
  EXPECT_TRUE(level2.ConvertPreviousLevelNumberingToDecimal());
  EXPECT_TRUE(level2.Legacy());
  EXPECT_EQ(level2.LegacySpace(), 20);
  ListLevelProperties& level3 = AbstractLevel(*model, 0, 3).GetListLevelProperties();
  EXPECT_EQ(level3.RelativeRestartLevel(), 2);
  // An unknown w:suff value falls back to the tab, while "space" above gives a blank.
  EXPECT_EQ(level3.Separator(), u'\t');
  // The w:nsid FFFFFFFF is not kept as the id; the list gets 1 instead.
  EXPECT_EQ(single.GetId(), 1);
  // A single-level list counts as hybrid, the same as hybridMultilevel; of the three types used
  // here, multilevel is the one that doesn't.
  EXPECT_TRUE(NumberingListHelper::IsHybridList(single));
  // w:nsid is hexadecimal: 2A is 2 * 16 + 10 = 42.
  EXPECT_EQ(model->AbstractNumberingLists().GetItem(1)->GetId(), 42);
  EXPECT_FALSE(NumberingListHelper::IsHybridList(*model->AbstractNumberingLists().GetItem(1)));
  EXPECT_TRUE(NumberingListHelper::IsHybridList(*model->AbstractNumberingLists().GetItem(2)));
}

TEST_F(DocxStylesFixture, LevelsFollowTheCapabilities) {
  // One level of each sort that the capabilities treat differently: a bullet, a number with a
  // text, and a number whose text is empty.
  const std::string numbering =
      Abstract("1", Level(0, "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xEF\x82\xB7\"/>") +
                        Level(1, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%2.\"/>") +
                        Level(2, "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"\"/>"));
  // The settings for one load and the expected results, where texts[i] and formats[i] belong to
  // level i.
  struct Case {
    const char* name;
    DocumentCapability bulleted;
    DocumentCapability simple;
    const char* texts[3];
    RichTextNumberingFormat formats[3];
    bool symbolFont;
  };
  using F = RichTextNumberingFormat;
  // With bullets off, the bullet level turns into a decimal one with "%0:s."; the empty text is
  // replaced the same way, while "%2." keeps its own "%1:s.". With simple numbering off, the three
  // levels all become bullets. With both allowed, the empty text stays empty.
  const Case cases[] = {
      {"both allowed",
       DocumentCapability::Enabled,
       DocumentCapability::Enabled,
       {"\xEF\x82\xB7", "%1:s.", ""},
       {F::Bullet, F::Decimal, F::Decimal},
       false},
      {"no bullets",
       DocumentCapability::Disabled,
       DocumentCapability::Enabled,
       {"%0:s.", "%1:s.", "%0:s."},
       {F::Decimal, F::Decimal, F::Decimal},
       false},
      {"bullets only",
       DocumentCapability::Enabled,
       DocumentCapability::Disabled,
       {"\xC2\xB7", "\xC2\xB7", "\xC2\xB7"},
       {F::Bullet, F::Bullet, F::Bullet},
       true},
  };
  for (const Case& c : cases) {
    auto model = DocumentModel::CreateNew();
    // The capabilities must be set before the load, because the levels are adapted while the file
    // is read. That is why the model is created here and not by LoadParts, which offers no chance
    // to set them.
    model->DocumentCapabilities()->Numbering().SetBulleted(c.bulleted);
    model->DocumentCapabilities()->Numbering().SetSimple(c.simple);
    Load(*model, Bytes("<w:p/>", "", numbering));
    for (int32_t i = 0; i < 3; ++i) {
      AbstractListLevel& level = AbstractLevel(*model, 0, i);
      EXPECT_EQ(level.GetListLevelProperties().DisplayFormatString(), core::U16(c.texts[i]))
          << c.name << " " << i;
      EXPECT_EQ(level.GetListLevelProperties().Format(), c.formats[i]) << c.name << " " << i;
      // The font is checked just where levels are turned into bullets, since the replacement
      // bullet has to come with the Symbol font; the other cases make no claim about it.
      if (c.symbolFont) {
        EXPECT_EQ(level.FontName(), u"Symbol") << c.name << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qv::wp
