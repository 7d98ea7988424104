// RTF lists: levels read in \listlevel groups, the list and override tables, their
// conversion to the model's numbering and the numbers paragraphs get.
#include <gtest/gtest.h>

#include <string>

#include "wordprocessor/formats/rtf/common/rtf_numbering_formats.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_lists.h"

namespace qv::wp::test {
namespace {

using NF = RichTextNumberingFormat;

// A list table of one list holding the level keywords, and no override table (nothing is
// converted, the records stay).
std::string ListTableOf(const std::string& levels, const std::string& listKeywords = "") {
  return "{\\rtf1{\\*\\listtable{\\list" + listKeywords + levels + "\\listid7}}x}";
}

class RtfListsFixture : public RtfReaderFixture {
 protected:
  std::vector<std::unique_ptr<RtfNumberingList>>& Lists() const {
    return importer->DocumentProperties().ListTable();
  }
  RtfListLevel& FirstLevel() const { return *Lists().at(0)->Levels.at(0); }
  ListLevelProperties& LevelProperties(int32_t list, int32_t level) const {
    return model->AbstractNumberingLists()
        .GetItem(list)
        ->Levels()
        .GetItem(level)
        ->GetListLevelProperties();
  }
  // Each paragraph's number text and text, "1.|a" for a numbered paragraph "a".
  core::String NumberedText() const {
    core::String text;
    for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
      if (i > 0) text += u"|";
      Paragraph* p = ParagraphAt(i);
      if (p->GetNumberingListIndex() >= 0) text += p->GetNumberingListText() + u" ";
      text += Paragraphs()[static_cast<size_t>(i)];
    }
    return text;
  }
};

TEST(RtfNumberingFormatsTest, ValuesAndTheirInverse) {
  const auto& table = RtfNumberingFormats();
  EXPECT_EQ(table[0], NF::Decimal);
  EXPECT_EQ(table[23], NF::Bullet);
  EXPECT_EQ(table[56], NF::RussianUpper);
  EXPECT_EQ(table[65], NF::None);
  // Every value a format has reads back as the format; no number is 255 both ways (8 to 11
  // are formats the model lacks, and 8 in a file would show numbers elsewhere).
  for (size_t v = 0; v < table.size(); ++v)
    if (table[v] != NF::None)
      EXPECT_EQ(table[static_cast<size_t>(RtfNumberingFormatsIndexOf(table[v]))], table[v]) << v;
  EXPECT_EQ(RtfNumberingFormatsIndexOf(NF::None), 255);
  NF format = NF::Decimal;
  EXPECT_TRUE(RtfNumberingFormatOf(255, format));
  EXPECT_EQ(format, NF::None);
  EXPECT_FALSE(RtfNumberingFormatOf(66, format));
  EXPECT_FALSE(RtfNumberingFormatOf(-1, format));
  EXPECT_EQ(RtfNumberingFormatsIndexOf(NF::Hex), -1);
  EXPECT_EQ(RtfNumberingFormatsIndexOf(NF::DecimalFullWidth), -1);
}

TEST(RtfListLevelTest, DisplayFormatFromLevelTextAndNumbers) {
  struct Case {
    std::u16string text;
    std::u16string numbers;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"", u"\x01", u""},
      {std::u16string{2, 0, '.'}, u"\x01", u"%0:s."},
      {std::u16string{4, 0, '.', 1, '.'}, std::u16string{1, 3}, u"%0:s.%1:s."},
      {std::u16string{3, 0, '%', ')'}, u"\x01", u"%0:s%%)"},
      {u"\x01\u2022", u"", u"\u2022"},
      // A position past the text is dropped; one at its end reads as level 0.
      {std::u16string{2, 0, '.'}, std::u16string{1, 9}, u"%0:s."},
      {std::u16string{2, 5, '.'}, std::u16string{1, 3}, u"%5:s.%0:s"},
      // Control characters other than tab, line feed and carriage return are removed.
      {std::u16string{3, 0, 0x1F, '\t'}, u"\x01", u"%0:s\t"},
  };
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  for (const Case& c : cases) {
    RtfListLevel level(model.get());
    level.Text = c.text;
    level.Number = c.numbers;
    EXPECT_EQ(level.CreateDisplayFormatString(), c.expected);
  }
  // Only the first nine numbers count.
  RtfListLevel level(model.get());
  level.Text = std::u16string{20, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  level.Number = std::u16string{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(level.CreateDisplayFormatString(), u"%0:s%1:s%2:s%3:s%4:s%5:s%6:s%7:s%8:s\t");
}

TEST_F(RtfListsFixture, LevelKeywords) {
  struct Case {
    std::string keywords;
    NF format;
    char16_t separator;
    bool legacy;
    int32_t start;
  };
  const Case cases[] = {
      {"\\levelnfc23", NF::Bullet, u'\t', false, 1},
      // 255 is a level without a number (LibreOffice's unnumbered outline levels).
      {"\\levelnfc4\\levelnfc255", NF::None, u'\t', false, 1},
      {"\\levelnfc4\\levelnfcn8", NF::None, u'\t', false, 1},
      {"\\levelnfc66", NF::Decimal, u'\t', false, 1},
      {"\\levelfollow2", NF::Decimal, u'\0', false, 1},
      {"\\levelfollow1\\levelfollow", NF::Decimal, u' ', false, 1},
      {"\\levelold0", NF::Decimal, u'\t', false, 1},
      {"\\levelold", NF::Decimal, u'\t', true, 1},
      {"\\levelstartat5\\levelstartat", NF::Decimal, u'\t', false, 5},
      {"\\levelstartat-3", NF::Decimal, u'\t', false, 1},
  };
  for (const Case& c : cases) {
    Read(ListTableOf("{\\listlevel" + c.keywords + "}"));
    ListLevelProperties& p = FirstLevel().GetListLevelProperties();
    EXPECT_EQ(p.Format(), c.format) << c.keywords;
    EXPECT_EQ(p.Separator(), c.separator) << c.keywords;
    EXPECT_EQ(p.Legacy(), c.legacy) << c.keywords;
    EXPECT_EQ(p.Start(), c.start) << c.keywords;
  }

  Read(
      ListTableOf("{\\listlevel\\leveljc2\\levellegal1\\levelnorestart1\\levelpicturenosize"
                  "\\levelindent360\\levelspace120\\levelfuture7\\b"
                  "{\\leveltext\\leveltemplateid67698703\\'02\\'00.;ignored}{\\levelnumbers\\'01;}"
                  "\\f0\\fs32\\fi-360\\li720}"
                  "{\\listlevel{\\leveltext\\'01\\u8226 ?;}}"));
  RtfListLevel& level = FirstLevel();
  ListLevelProperties& p = level.GetListLevelProperties();
  EXPECT_EQ(p.Alignment(), ListNumberAlignment::Right);
  EXPECT_TRUE(p.ConvertPreviousLevelNumberingToDecimal());
  EXPECT_TRUE(p.SuppressRestart());
  EXPECT_TRUE(p.SuppressBulletResize());
  EXPECT_EQ(p.LegacyIndent(), model->GetUnitConverter()->TwipsToModelUnits(360));
  EXPECT_EQ(p.LegacySpace(), model->GetUnitConverter()->TwipsToModelUnits(120));
  EXPECT_EQ(p.TemplateCode(), 67698703);
  EXPECT_EQ(level.Text, (std::u16string{2, 0, '.'}));
  EXPECT_EQ(level.Number, u"\x01");
  EXPECT_EQ(level.CreateDisplayFormatString(), u"%0:s.");
  // Fonts and indents read in the level are its own; an unknown keyword is not taken
  // from the default table, and \b after it still counts.
  EXPECT_EQ(level.GetCharacterProperties().Info().DoubleFontSize(), 32);
  EXPECT_TRUE(level.GetCharacterProperties().Info().FontBold());
  EXPECT_EQ(level.GetParagraphProperties().LeftIndent(),
            model->GetUnitConverter()->TwipsToModelUnits(720));
  EXPECT_EQ(level.GetParagraphProperties().FirstLineIndent(),
            model->GetUnitConverter()->TwipsToModelUnits(360));
  // A text without \leveltemplateid gives template code 0.
  RtfListLevel& bullet = *Lists()[0]->Levels.at(1);
  EXPECT_EQ(bullet.GetListLevelProperties().TemplateCode(), 0);
  EXPECT_EQ(bullet.CreateDisplayFormatString(), u"\u2022");
  EXPECT_EQ(Text(), u"x");
}

TEST_F(RtfListsFixture, ListAndOverrideRecordsInReadingOrder) {
  Read(
      "{\\rtf1{\\*\\listtable"
      "{\\list\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc1}"
      "{\\listname First;rest}\\listid10}"
      "{\\list\\listsimple{\\listlevel\\levelnfc23}{\\*\\liststylename Style A;}\\liststyleid0"
      "\\listid20}{\\listlevel\\levelnfc2}\\listid99}"
      "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid20\\ls2{\\lfolevel\\listoverridestartat\\levelstartat5}}"
      "{\\listoverride\\listid10\\ls3}{\\lfolevel\\levelstartat4}}x}");
  auto& lists = importer->DocumentProperties().ListTable();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->ID, 10);
  EXPECT_EQ(lists[0]->Name, u"First");
  EXPECT_EQ(lists[0]->NumberingListType, RtfNumberingListType::Hybrid);
  EXPECT_EQ(lists[0]->Levels.size(), 2u);
  EXPECT_EQ(lists[1]->ID, 20);
  EXPECT_EQ(lists[1]->StyleName, u"Style A");
  EXPECT_EQ(lists[1]->NumberingListType, RtfNumberingListType::Unknown);
  EXPECT_EQ(lists[1]->ParentStyleID, 0);
  EXPECT_EQ(lists[1]->Levels.size(), 1u);
  // A level outside an entry is dropped; so is an \lfolevel outside an override.
  EXPECT_TRUE(importer->RtfLevels().empty());

  auto& overrides = importer->DocumentProperties().ListOverrideTable();
  ASSERT_EQ(overrides.size(), 3u);
  EXPECT_EQ(overrides[0]->ID, 1);
  EXPECT_TRUE(overrides[0]->Levels.empty());
  EXPECT_EQ(overrides[1]->ListId, 20);
  ASSERT_EQ(overrides[1]->Levels.size(), 1u);
  EXPECT_TRUE(overrides[1]->Levels[0]->OverrideStartAt);
  EXPECT_EQ(overrides[1]->Levels[0]->StartAt, 5);
  EXPECT_EQ(overrides[1]->Levels[0]->Level, nullptr);
  EXPECT_EQ(overrides[2]->ID, 3);
  EXPECT_TRUE(overrides[2]->Levels.empty());
}

TEST_F(RtfListsFixture, ConversionToNumberingLists) {
  // One definition, two overrides on it.
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}"
      "{\\levelnumbers\\'01;}}\\listid5}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}{\\listoverride\\listid5\\ls2}"
      "{\\listoverride\\listid6\\ls3}}"
      "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls2 c\\par\\pard\\ls3 d\\par\\pard e}");
  ASSERT_EQ(model->AbstractNumberingLists().Count(), 1);
  EXPECT_EQ(model->AbstractNumberingLists().GetItem(0)->GetId(), 5);
  ASSERT_EQ(model->NumberingLists().Count(), 2);
  EXPECT_EQ(model->NumberingLists().GetItem(0)->GetId(), 1);
  EXPECT_EQ(model->NumberingLists().GetItem(1)->GetId(), 2);
  EXPECT_EQ(importer->ListOverrideIndexToNumberingListIndexMap(),
            (std::unordered_map<int32_t, int32_t>{{1, 0}, {2, 1}}));
  EXPECT_EQ(LevelProperties(0, 0).DisplayFormatString(), u"%0:s.");
  EXPECT_EQ(LevelProperties(0, 1).Format(), NF::LowerLetter);
  // Lists over one definition count together; \ls3 names a missing definition.
  EXPECT_EQ(NumberedText(), u"1. a|a) b|2. c|d|e");

  // Start and format overrides.
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}"
      "{\\levelnumbers\\'01;}}\\listid5}}"
      "{\\*\\listoverridetable"
      "{\\listoverride\\listid5\\ls1{\\lfolevel\\listoverridestartat\\levelstartat3}}"
      "{\\listoverride\\listid5\\ls2{\\lfolevel\\listoverrideformat{\\listlevel\\levelnfc1"
      "\\levelstartat7{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}}}}"
      "{\\listoverride\\listid5\\ls3{\\lfolevel\\listoverrideformat\\listoverridestartat"
      "{\\listlevel\\levelnfc3\\levelstartat7{\\leveltext\\'02\\'00:;}{\\levelnumbers\\'01;}}}"
      "{\\lfolevel\\listoverridestartat\\levelstartat4}}"
      "{\\listoverride\\listid5\\ls4{\\lfolevel\\listoverrideformat\\listoverridestartat"
      "\\levelstartat9}}}"
      "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls2 c\\par\\pard\\ls3 d\\par"
      "\\pard\\ls3\\ilvl1 e\\par\\pard\\ls4 f\\par}");
  ASSERT_EQ(model->NumberingLists().Count(), 4);
  // \ls2 takes the level's format but not its start (it counts on from \ls1); \ls3 takes
  // both; a format override without a level only restarts. A list restarts once, at its
  // first paragraph, so \ls3's second level keeps its start override unused.
  EXPECT_EQ(NumberedText(), u"3. a|1. b|IV) c|G: d|1. e|9. f");
  AbstractListLevel* second = model->NumberingLists().GetItem(2)->Levels().GetItem(1);
  EXPECT_TRUE(second->OverrideStart());
  EXPECT_EQ(second->NewStart(), 4);
  EXPECT_FALSE(model->NumberingLists().GetItem(1)->Levels().GetItem(0)->OverrideStart());
}

TEST_F(RtfListsFixture, StylesHybridListsAndDuplicateIds) {
  Read(
      "{\\rtf1{\\*\\listtable"
      "{\\list\\listhybrid{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
      "{\\listlevel{\\leveltext\\leveltemplateid77"
      "\\'02\\'01.;}}{\\*\\liststylename Outline;}\\listid8}"
      "{\\list{\\listlevel\\levelnfc0}\\liststyleid8\\listid9}"
      "{\\list{\\listlevel\\levelnfc0}{\\*\\liststylename Second;}\\listid8}}"
      "{\\*\\listoverridetable{\\listoverride\\listid8\\ls1"
      "{\\lfolevel\\listoverridestartat\\levelstartat6}}{\\listoverride\\listid9\\ls2}}"
      "\\pard\\ls1 a\\par}");
  // The duplicate id does not end the load: its style is still made, the first keeps the id.
  ASSERT_EQ(model->AbstractNumberingLists().Count(), 3);
  NumberingListStyleCollection& styles = model->NumberingListStyles();
  ASSERT_EQ(styles.Count(), 2);
  EXPECT_EQ(styles.GetItem(0)->StyleName(), u"Outline");
  EXPECT_EQ(styles.GetItem(1)->StyleName(), u"Second");
  AbstractNumberingList* first = model->AbstractNumberingLists().GetItem(0);
  AbstractNumberingList* second = model->AbstractNumberingLists().GetItem(1);
  EXPECT_EQ(first->StyleLinkIndex(), 0);
  EXPECT_EQ(second->NumberingStyleReferenceIndex(), 0);
  EXPECT_EQ(model->AbstractNumberingLists().GetItem(2)->StyleLinkIndex(), 1);
  // Hybrid: every level gets a template code, the given one stays.
  EXPECT_EQ(LevelProperties(0, 1).TemplateCode(), 77);
  for (int32_t level = 0; level < 9; ++level)
    EXPECT_NE(LevelProperties(0, level).TemplateCode(), 0) << level;
  EXPECT_EQ(model->AbstractNumberingLists()
                .GetItem(1)
                ->OwnLevels()
                .GetItem(0)
                ->GetListLevelProperties()
                .TemplateCode(),
            0);
  // The style-linked override gives the style its list without its level overrides; the
  // style without an override gets a list of its own; \ls2 is an ordinary override.
  const auto& map = importer->ListOverrideIndexToNumberingListIndexMap();
  ASSERT_EQ(map.count(1), 1u);
  EXPECT_EQ(styles.GetItem(0)->NumberingListIndex(), map.at(1));
  EXPECT_GE(styles.GetItem(1)->NumberingListIndex(), 0);
  ASSERT_EQ(map.count(2), 1u);
  EXPECT_EQ(model->NumberingLists().Count(), 3);
  EXPECT_EQ(NumberedText(), u"1. a");
}

TEST_F(RtfListsFixture, ParagraphStylesLinkToListsAtTheEnd) {
  Read(
      "{\\rtf1{\\stylesheet{\\s1\\ls1\\ilvl1 Listed;}{\\s2\\ls9 Dangling;}}"
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc4}\\listid3}}"
      "{\\*\\listoverridetable{\\listoverride\\listid3\\ls1}}\\pard\\s1 a\\par}");
  ParagraphStyle* listed = model->ParagraphStyles().GetItem(1);
  EXPECT_EQ(listed->StyleName(), u"Listed");
  EXPECT_EQ(listed->GetNumberingListIndex(), 0);
  EXPECT_EQ(listed->GetListLevelIndex(), 1);
  EXPECT_LT(model->ParagraphStyles().GetItem(2)->GetNumberingListIndex(), 0);
}

TEST_F(RtfListsFixture, OldParagraphNumbering) {
  struct Case {
    const char* body;
    const char16_t* expected;
  };
  const Case cases[] = {
      // Levels from the section's descriptions, the second with the first in front.
      {"{\\*\\pnseclvl1\\pndec\\pnstart1{\\pntxta .}}{\\*\\pnseclvl2\\pnlcltr\\pnprev"
       "{\\pntxta )}}"
       "\\pard{\\*\\pn\\pnlvl1}a\\par\\pard{\\*\\pn\\pnlvl2}b\\par"
       "\\pard{\\*\\pn\\pnlvl2}c\\par",
       u"1. a|1.1) b|1.2) c"},
      // Body-level lists: equal texts continue, other texts start anew, \\pnlvlcont keeps
      // the list going without a number.
      {"\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par"
       "\\pard{\\*\\pn\\pnlvlcont}x\\par"
       "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}b\\par"
       "\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta )}}c\\par",
       u"1. a|x|2. b|I) c"},
      // A paragraph without numbering ends the list.
      {"\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}a\\par\\pard plain\\par"
       "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}b\\par",
       u"1. a|plain|1. b"},
      // Bullets: the text before and after, nothing else.
      // A symbol font's byte is its private-use glyph code.
      {"\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb \\'b7}}a\\par", u"\uF0B7 a"},
      // A "%" in the text before is text.
      {"\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxtb %}{\\pntxta .}}a\\par", u"%1. a"},
      // A \\pn without level keywords numbers from the section's (empty) descriptions.
      {"\\pard{\\*\\pn\\pndec}a\\par", u"1 a"},
      // Levels outside the section's ten are ignored.
      {"{\\*\\pnseclvl2000000000\\pnucrm}{\\*\\pnseclvl-1\\pnucrm}"
       "\\pard{\\*\\pn\\pnlvl2000000000\\pnlvlbody\\pndec{\\pntxta .}}a\\par",
       u"1. a"},
  };
  for (const Case& c : cases) {
    Read(std::string("{\\rtf1{\\fonttbl{\\f0 Times;}{\\f1\\fcharset2 Symbol;}}") + c.body + "}");
    EXPECT_EQ(NumberedText(), c.expected) << c.body;
  }
  EXPECT_LE(importer->Position().OldListLevelInfoCollection().Count(), 10);

  // \\ls and \\ilvl in the group take the list table's list.
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}"
      "{\\levelnumbers\\'01;}}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
      "\\pard{\\*\\pn\\pnlvlbody\\ls1\\ilvl1}a\\par}");
  EXPECT_EQ(NumberedText(), u"a) a");
  EXPECT_EQ(model->NumberingLists().Count(), 1);
}

}  // namespace
}  // namespace qv::wp::test
