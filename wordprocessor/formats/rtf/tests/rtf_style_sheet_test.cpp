// The RTF style sheet: paragraph, character and table styles, their references and links.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_style_destinations.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {
namespace {

// Reads short RTF documents through the importer and checks which styles end up in the model and
// how they refer to each other. StyleRtf puts the entries behind a colour table whose colour 1 is
// red, so entries can use it, and appends a body that can apply the styles. The fixture looks
// styles up by name, because an RTF number such as \s5 is not the style's index in the collection.
// ReadFresh swaps the model between documents, so styles have to be fetched again after it.
std::string StyleRtf(const std::string& styles, const std::string& body = "X\\par") {
  return "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet " + styles + "}" + body +
         "}";
}

class RtfStyleSheetFixture : public test::RtfReaderFixture {
 public:
  ParagraphStyleCollection& ParagraphStyles() const { return model->ParagraphStyles(); }
  CharacterStyleCollection& CharacterStyles() const { return model->CharacterStyles(); }
  TableStyleCollection& TableStyles() const { return model->TableStyles(); }
  // An unknown name gives a negative index, turned into nullptr here, so a test can assert that an
  // entry made no style.
  ParagraphStyle* ParagraphNamed(const char16_t* name) const {
    const int32_t i = ParagraphStyles().GetStyleIndexByName(name);
    return i < 0 ? nullptr : ParagraphStyles().GetItem(i);
  }
  CharacterStyle* CharacterNamed(const char16_t* name) const {
    const int32_t i = CharacterStyles().GetStyleIndexByName(name);
    return i < 0 ? nullptr : CharacterStyles().GetItem(i);
  }
  TableStyle* TableStyleNamed(const char16_t* name) const {
    const int32_t i = TableStyles().GetStyleIndexByName(name);
    return i < 0 ? nullptr : TableStyles().GetItem(i);
  }
  // Walks the whole collection, since a lookup by name yields one index and cannot show that a
  // name is there twice.
  int32_t Count(const StyleCollectionBase& styles, const char16_t* name) const {
    int32_t n = 0;
    for (int32_t i = 0; i < styles.Count(); ++i) n += styles.GetItem(i)->StyleName() == name;
    return n;
  }
  void ReadFresh(const std::string& rtf) {
    model = DocumentModel::CreateNew();
    Read(rtf);
  }
};

// Aliases follow the name after commas, and the first part that is not blank wins: in "  , Second
// ,Third" the first part is blank and Second is trimmed. A comma inside single or double quotes
// does not split, and the quotes stay in the name. A line break ends the name; blank or empty text
// gives an empty one.
TEST_F(RtfStyleSheetFixture, StyleNames) {
  const struct {
    const char16_t* text;
    const char16_t* name;
  } cases[] = {
      {u"Heading 1,h1,Alias", u"Heading 1"},
      {u"  , Second ,Third", u"Second"},
      {u"\"a, b\",c", u"\"a, b\""},
      {u"'x,y'", u"'x,y'"},
      {u"One\r\nTwo", u"One"},
      {u" \t ", u""},
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StyleSheetDestination::ExtractStyleName(c.text), c.name)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST_F(RtfStyleSheetFixture, ParagraphStyles) {
  const int32_t before = ParagraphStyles().Count();
  Read(StyleRtf("{\\s0\\b Normal;}{\\s1\\sbasedon0\\snext1\\b\\i\\fi360 Heading A,h1,Alias;}",
                "\\pard\\s1 X\\par"));
  // Two entries add one style: \s0 goes to the default style already at index 0, so Heading A
  // alone is new.
  EXPECT_EQ(ParagraphStyles().Count(), before + 1);
  EXPECT_EQ(Count(ParagraphStyles(), u"Normal"), 1);
  ParagraphStyle* normal = ParagraphStyles().GetItem(0);
  EXPECT_EQ(normal->StyleName(), u"Normal");
  EXPECT_TRUE(normal->GetCharacterProperties().FontBold());
  ParagraphStyle* heading = ParagraphNamed(u"Heading A");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->Parent(), normal);
  EXPECT_EQ(heading->NextParagraphStyle(), heading);
  EXPECT_TRUE(heading->GetCharacterProperties().FontItalic());
  // Bold, as in the parent, is not set on the heading itself.
  EXPECT_TRUE(heading->GetMergedCharacterProperties()->Info().FontBold());
  EXPECT_FALSE(heading->GetCharacterProperties().UseFontBold());
  const auto* paragraph = static_cast<const class Paragraph*>(Main()->Paragraphs().GetItem(0));
  EXPECT_EQ(paragraph->ParagraphStyleIndex(), ParagraphStyles().IndexOf(heading));

  // Based on a later number: no parent. A missing \s names the base style.
  ReadFresh(StyleRtf("{\\s2\\sbasedon3 Two;}{\\s3 Three;}{Base;}"));
  ASSERT_NE(ParagraphNamed(u"Two"), nullptr);
  EXPECT_EQ(ParagraphNamed(u"Two")->Parent(), nullptr);
  EXPECT_EQ(ParagraphStyles().GetItem(0)->StyleName(), u"Base");

  // A repeated number: the first entry's style, list and link; the last \snext.
  ReadFresh(
      StyleRtf("{\\s5\\ls1\\slink10\\snext5 Five;}{\\s5\\ls2\\slink11\\snext6 Again;}{\\s6 Six;}"
               "{\\*\\cs10 Ten;}{\\*\\cs11 Eleven;}"));
  ParagraphStyle* five = ParagraphNamed(u"Five");
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(ParagraphNamed(u"Again"), nullptr);
  // Next styles and links may point forward, unlike \sbasedon: style 6 and character style 10 come
  // later in the sheet and are still found.
  EXPECT_EQ(five->NextParagraphStyle(), ParagraphNamed(u"Six"));
  EXPECT_EQ(five->GetLinkedStyle(), CharacterNamed(u"Ten"));
  auto& lists = importer->ParagraphStyleListOverrideIndexMap();
  // The map is keyed by collection index, not by the RTF number 5. This check must come before the
  // subscript below, which would insert an empty entry for a missing key.
  ASSERT_TRUE(lists.contains(ParagraphStyles().IndexOf(five)));
  EXPECT_EQ(lists[ParagraphStyles().IndexOf(five)]->RtfNumberingListIndex, 1);

  // Stray text before an entry joins its name; a plain nested group is an entry of its own.
  ReadFresh(StyleRtf("Junk{\\s1 A;}"));
  EXPECT_NE(ParagraphNamed(u"JunkA"), nullptr);
  ReadFresh(StyleRtf("{\\s1 Outer{\\b Inner};}"));
  ASSERT_NE(ParagraphNamed(u"OuterInner"), nullptr);
  EXPECT_TRUE(ParagraphNamed(u"OuterInner")->GetCharacterProperties().FontBold());
  EXPECT_EQ(ParagraphStyles().Count(), before + 1);
}

TEST_F(RtfStyleSheetFixture, CharacterStylesAndLinks) {
  const int32_t before = CharacterStyles().Count();
  Read(StyleRtf(
      "{\\s1 Para;}{\\*\\cs15\\sqformat\\slink1\\b Strong;}{\\*\\cs16\\sbasedon15\\b\\i Emph;}",
      "\\pard\\s1 X\\cs16 Y\\par"));
  CharacterStyle* strong = CharacterNamed(u"Strong");
  CharacterStyle* emph = CharacterNamed(u"Emph");
  ASSERT_NE(strong, nullptr);
  ASSERT_NE(emph, nullptr);
  EXPECT_EQ(CharacterStyles().Count(), before + 2);
  EXPECT_EQ(strong->Parent(), nullptr);
  EXPECT_TRUE(strong->Primary());
  EXPECT_EQ(emph->Parent(), strong);
  EXPECT_FALSE(emph->GetCharacterProperties().UseFontBold());
  // The paragraph entry has no \slink; the link comes from \slink1 in the character entry, so one
  // side is enough.
  EXPECT_EQ(ParagraphNamed(u"Para")->GetLinkedStyle(), strong);
  // The run after \cs16 has the style.
  const TextRunBase* run = Main()->Runs().GetItem(1);
  EXPECT_EQ(run->CharacterStyleIndex(), CharacterStyles().IndexOf(emph));

  // The paragraph entry's own \slink, recorded first, wins.
  ReadFresh(StyleRtf("{\\s1\\slink16 Para;}{\\*\\cs15\\slink1 C15;}{\\*\\cs16 C16;}"));
  EXPECT_EQ(ParagraphNamed(u"Para")->GetLinkedStyle(), CharacterNamed(u"C16"));

  // A repeated number is ignored; a known name is reused.
  ReadFresh(StyleRtf("{\\*\\cs20 Twenty;}{\\*\\cs20 Other;}{\\*\\cs21 Twenty;}"));
  EXPECT_EQ(CharacterNamed(u"Other"), nullptr);
  EXPECT_EQ(Count(CharacterStyles(), u"Twenty"), 1);
}

// The entry adds no style whatever the option says: it stands for the existing style at index 0.
// The option decides whether the entry's size and colour reach that style.
TEST_F(RtfStyleSheetFixture, DefaultParagraphFontAppearance) {
  const std::string styles = "{\\*\\cs10\\additive\\fs30\\cf1 Default Paragraph Font;}";
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply);
    model = DocumentModel::CreateNew();
    // Set before Read, since it decides how the style sheet is taken in; ReadFresh leaves no room
    // for that.
    model->SetShouldApplyAppearanceProperties(apply);
    const int32_t before = CharacterStyles().Count();
    const int32_t size = CharacterStyles().GetItem(0)->GetCharacterProperties().DoubleFontSize();
    Read(StyleRtf(styles, "\\cs10 X\\par"));
    EXPECT_EQ(CharacterStyles().Count(), before);
    CharacterProperties& properties =
        CharacterNamed(u"Default Paragraph Font")->GetCharacterProperties();
    // \fs counts half-points, as DoubleFontSize does, so 30 stands for 15 points.
    EXPECT_EQ(properties.DoubleFontSize(), apply ? 30 : size);
    if (apply) {
      EXPECT_EQ(properties.ForeColor(), 0xFFFF0000u);
    }
    EXPECT_EQ(Main()->Runs().GetItem(0)->CharacterStyleIndex(), 0);
  }
  // Without a colour table first, the colour stays.
  model = DocumentModel::CreateNew();
  model->SetShouldApplyAppearanceProperties(true);
  const AlphaColor color = CharacterStyles().GetItem(0)->GetCharacterProperties().ForeColor();
  Read("{\\rtf1{\\stylesheet{\\*\\cs10 Default Paragraph Font;}}X}");
  EXPECT_EQ(CharacterStyles().GetItem(0)->GetCharacterProperties().ForeColor(), color);
}

TEST_F(RtfStyleSheetFixture, TableStyles) {
  const int32_t before = TableStyles().Count();
  Read(
      StyleRtf("{\\*\\ts11\\tsrowd Normal Table;}"
               "{\\*\\ts20\\tsrowd\\trbrdrt\\brdrs\\brdrw10\\b Grid, Plain;}"
               "{\\*\\ts20\\tscfirstrow\\tsrowd\\clcbpat1\\i Grid, Plain;}"
               "{\\*\\ts30\\tscfirstrow\\i Orphan;}"
               "{\\*\\ts40\\tsrowd\\sbasedon41 Early;}{\\*\\ts41\\tsrowd Late;}"
               "{\\*\\ts42\\tsrowd\\sbasedon20 Child;}",
               "\\trowd\\ts20\\cellx1000\\intbl a\\cell\\row\\pard\\par"));
  // Of the six numbers four make new styles: 20, 40, 41 and 42. Number 11 is the Normal Table the
  // model already has, and 30 has a conditional part with no style to belong to.
  EXPECT_EQ(TableStyles().Count(), before + 4);
  EXPECT_EQ(Count(TableStyles(), u"Normal Table"), 1);
  // Unlike a paragraph style's name, a table style's name is not cut at the comma.
  TableStyle* grid = TableStyleNamed(u"Grid, Plain");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetTableProperties().Borders().TopBorder().Style(), BorderLineStyle::Single);
  EXPECT_TRUE(grid->GetCharacterProperties().FontBold());
  // The second \ts20 entry makes no second style: \tscfirstrow sends its formatting to the first
  // row part of the style made before.
  TableConditionalStyle* firstRow =
      grid->ConditionalStyleProperties().GetItem(ConditionalTableStyleFormattingType::FirstRow);
  ASSERT_NE(firstRow, nullptr);
  EXPECT_EQ(firstRow->GetTableCellProperties().BackgroundColor(), 0xFFFF0000u);
  EXPECT_TRUE(firstRow->GetCharacterProperties().FontItalic());
  EXPECT_FALSE(firstRow->GetCharacterProperties().UseFontBold());
  EXPECT_EQ(TableStyleNamed(u"Orphan"), nullptr);
  EXPECT_EQ(TableStyleNamed(u"Early")->Parent(), nullptr);
  EXPECT_EQ(TableStyleNamed(u"Child")->Parent(), grid);
  // The body's \ts finds the style.
  ASSERT_EQ(Main()->Tables().Count(), 1);
  EXPECT_EQ(Main()->Tables().Items(0)->StyleIndex(), TableStyles().IndexOf(grid));

  // Of two rows the last one's style is the table's.
  ReadFresh(
      "{\\rtf1{\\stylesheet{\\*\\ts20\\tsrowd Grid;}{\\*\\ts21\\tsrowd Other;}}"
      "\\trowd\\ts20\\cellx1000\\intbl a\\cell\\row\\trowd\\ts21\\cellx1000\\intbl b\\cell\\row"
      "\\pard\\par}");
  ASSERT_EQ(Main()->Tables().Count(), 1);
  EXPECT_EQ(Main()->Tables().Items(0)->StyleIndex(), TableStyles().GetStyleIndexByName(u"Other"));

  // The capability has to be switched off between creating the model and reading, so ReadFresh,
  // which does both at once, does not fit.
  model = DocumentModel::CreateNew();
  model->DocumentCapabilities()->SetTableStyle(DocumentCapability::Disabled);
  Read(
      "{\\rtf1{\\stylesheet{\\*\\ts20\\tsrowd Grid;}}"
      "\\trowd\\ts20\\cellx1000\\intbl a\\cell\\row\\pard\\par}");
  ASSERT_EQ(Main()->Tables().Count(), 1);
  EXPECT_EQ(Main()->Tables().Items(0)->StyleIndex(), 0);
}

// Runs of the same own formatting reduced against their own parents: in a cell of a bold
// table style the bold is inherited; in a cell without one and in the body it stays the run's.
TEST_F(RtfStyleSheetFixture, RunsInCellsReducedAgainstTheirTableStyle) {
  // Run b is bold in a table without a style of its own, and \plain clears that before the second
  // table. There \yts20 ties the cell's text to the bold style and \b repeats the bold. Run d is
  // bold in the body. All three say \b, so a difference in their flags comes from the parents
  // alone.
  Read(
      "{\\rtf1{\\stylesheet{\\*\\ts20\\tsrowd\\b Bold;}}"
      "\\trowd\\cellx1000\\intbl\\b b\\cell\\row\\pard\\plain\\par"
      "\\trowd\\ts20\\cellx1000\\intbl\\yts20\\b a\\cell\\row"
      "\\pard\\plain\\b d\\par}");
  PieceTable* story = Main();
  // The paragraph between the rows keeps them two tables; rows that follow each other directly
  // join into one, as in the TableStyles test.
  ASSERT_EQ(story->Tables().Count(), 2);
  // Keyed by text, so the checks need no run indexes. Runs with equal text overwrite one another,
  // so the letters looked up must be unique in the document.
  std::map<core::String, bool> ownBold;
  for (int32_t r = 0; r < story->Runs().Count(); ++r)
    ownBold[story->GetRunText(r)] =
        story->Runs().GetItem(r)->GetCharacterProperties().UseFontBold();
  EXPECT_FALSE(ownBold[u"a"]);
  EXPECT_TRUE(ownBold[u"b"]);
  EXPECT_TRUE(ownBold[u"d"]);
}

}  // namespace
}  // namespace qv::wp
