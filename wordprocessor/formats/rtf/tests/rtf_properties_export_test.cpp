// The character, paragraph and border property exporters: model values and the RTF they give.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "wordprocessor/formats/rtf/common/rtf_art_border_styles.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp::test {
namespace {

// The exporters made here write into one builder and take font, colour and style numbers from one
// helper. A test exports something, then calls Rtf() to take the text. Replacing the helper starts
// the numbering again, and Paragraphs() here hides the reader fixture's method of that name.
class RtfPropertiesExportFixture : public RtfReaderFixture {
 protected:
  // Tests that read no RTF still need a model for the exporters.
  RtfPropertiesExportFixture() {
    model = DocumentModel::CreateNew();
    helper = std::make_shared<RtfExportHelper>();
  }
  std::string Rtf() {
    std::string rtf = core::U8(builder.RtfContent().ToString());
    // Clearing makes each check see just what was written since the one before. The helper is left
    // alone, so numbers already given stay in force.
    builder.Clear();
    return rtf;
  }
  // Each call builds a new exporter from the current helper and options, so a test changes those
  // first and calls this afterwards.
  RtfCharacterPropertiesExporter Characters() {
    return RtfCharacterPropertiesExporter(model.get(), exportOptions, builder, helper);
  }
  RtfParagraphPropertiesExporter Paragraphs() {
    return RtfParagraphPropertiesExporter(model.get(), builder, helper);
  }

  RtfBuilder builder{1252};
  std::shared_ptr<RtfExportHelper> helper;
  RtfDocumentExporterOptions exportOptions;
};

// A character value with every option used.
CharacterFormattingInfo PlainCharacters(int32_t doubleFontSize = 24) {
  CharacterFormattingInfo info;
  info.SetFontName(u"Calibri");
  // Sizes are in half points: 24 is 12 pt, RTF's default, and writes no \fs, while 22 is 11 pt and
  // gives \fs22.
  info.SetDoubleFontSize(doubleFontSize);
  // Colour 0 means no back colour, which keeps \highlight and \chcbpat out of the cases that don't
  // test them.
  info.SetBackColor(0);
  return info;
}

TEST_F(RtfPropertiesExportFixture, CharacterProperties) {
  using Option = RichTextUsedCharacterFormattingOption;
  struct Case {
    // A case starts from PlainCharacters, changes it through set and names the RTF expected. The
    // lambdas capture nothing, as they must to become plain function pointers. With skipZeroColor
    // an automatic text colour writes nothing; without it, \cf0.
    const char* name;
    void (*set)(CharacterFormattingInfo&);
    bool skipZeroColor;
    const char* rtf;
  };
  const Case cases[] = {
      {"12 pt in the default font", [](CharacterFormattingInfo&) {}, false, "\\cf0"},
      {"11 pt", [](CharacterFormattingInfo& i) { i.SetDoubleFontSize(22); }, false, "\\fs22\\cf0"},
      {"automatic colour in a style", [](CharacterFormattingInfo&) {}, true, ""},
      {"a colour in a style", [](CharacterFormattingInfo& i) { i.SetForeColor(0xFFFF0000); }, true,
       "\\cf1"},
      {"white as no colour", [](CharacterFormattingInfo& i) { i.SetForeColor(0x00FFFFFF); }, false,
       "\\cf0"},
      {"flags in order",
       [](CharacterFormattingInfo& i) {
         // The setters run in another order than the expected words, which shows that the writer's
         // order is its own and not that of the calls.
         i.SetFontItalic(true);
         i.SetFontBold(true);
         i.SetHidden(true);
         i.SetAllCaps(true);
         i.SetNoProof(true);
         i.SetFontStrikeoutType(RichTextStrikeoutType::Double);
         i.SetScript(CharacterFormattingScript::Superscript);
       },
       true, "\\noproof\\caps\\v\\b\\i\\striked1\\super"},
      {"dash small gap underline",
       [](CharacterFormattingInfo& i) {
         // This kind has no keyword of its own here and falls back to the plain underline.
         i.SetFontUnderlineType(RichTextUnderlineType::DashSmallGap);
       },
       true, "\\ul"},
      {"words only with a double underline",
       [](CharacterFormattingInfo& i) {
         i.SetFontUnderlineType(RichTextUnderlineType::Double);
         i.SetUnderlineWordsOnly(true);
       },
       true, "\\uldb"},
      {"words only with a single underline",
       [](CharacterFormattingInfo& i) {
         i.SetFontUnderlineType(RichTextUnderlineType::Single);
         i.SetUnderlineWordsOnly(true);
       },
       true, "\\ulw"},
      {"font and underline colour",
       [](CharacterFormattingInfo& i) {
         i.SetFontName(u"Arial");
         i.SetUnderlineColor(0x800000FF);
       },
       true, "\\f1\\ulc1"},
      {"back colour", [](CharacterFormattingInfo& i) { i.SetBackColor(0xFF00FF00); }, true,
       "\\chcbpat1"},
  };
  for (const Case& c : cases) {
    // A new helper for each case makes its first colour or font number 1. With a shared one the
    // numbers would depend on the cases before.
    helper = std::make_shared<RtfExportHelper>();
    CharacterFormattingInfo info = PlainCharacters();
    c.set(info);
    // With all options marked as used, what gets written depends on the values and not on which of
    // them are set.
    Characters().ExportCharacterProperties(
        MergedCharacterProperties(info, CharacterFormattingOptions::AllOptions()), c.skipZeroColor,
        false, false);
    EXPECT_EQ(Rtf(), c.rtf) << c.name;
  }
  // The underline colour was blended onto white before it was numbered.
  EXPECT_EQ(helper->ColorCollection().back(), 0xFF00FF00u);

  helper = std::make_shared<RtfExportHelper>();
  CharacterFormattingInfo arial = PlainCharacters(20);
  arial.SetFontName(u"Arial");
  arial.SetBackColor(0xFF0000FF);
  // In this mode one back colour gives both \highlight and \chcbpat, with the same number; the
  // last case above, under the default mode, gave \chcbpat alone. The setting stays for the rest
  // of the test.
  exportOptions.Compatibility().SetBackColorExportMode(RtfRunBackColorExportMode::Both);
  Characters().ExportCharacterProperties(
      MergedCharacterProperties(arial, CharacterFormattingOptions::AllOptions()), false, false,
      false);
  EXPECT_EQ(Rtf(), "\\f1\\fs20\\cf0\\highlight1\\chcbpat1");
  EXPECT_EQ(helper->FontCharsetTable().at(1), 0);

  // A list level writes its font and size only when it sets them.
  CharacterFormattingOptions sizeOnly;
  // Just the size is marked as set, so Arial's \f1 is missing below. The automatic colour is
  // skipped by the second argument. The back colour is written although its option is unset, again
  // as number 1 because the helper is the same.
  sizeOnly.SetValue(Option::UseDoubleFontSize, true);
  Characters().ExportCharacterProperties(MergedCharacterProperties(arial, sizeOnly), true, true,
                                         true);
  EXPECT_EQ(Rtf(), "\\fs20\\highlight1\\chcbpat1");

  // The paragraph mark writes its colour only when it has one, even as number 0.
  CharacterFormattingInfo mark = PlainCharacters();
  Characters().ExportParagraphMarkProperties(
      MergedCharacterProperties(mark, CharacterFormattingOptions::AllOptions()));
  EXPECT_EQ(Rtf(), "");
  // The old helper has already given number 1 to blue, so a new one is needed for this colour to
  // become \cf1.
  helper = std::make_shared<RtfExportHelper>();
  mark.SetForeColor(0xFF112233);
  Characters().ExportParagraphMarkProperties(
      MergedCharacterProperties(mark, CharacterFormattingOptions::AllOptions()));
  EXPECT_EQ(Rtf(), "\\cf1");
}

TEST_F(RtfPropertiesExportFixture, Borders) {
  using S = BorderLineStyle;
  struct Case {
    BorderInfo border;
    const char* rtf;
  };
  // The arguments after the style are colour, width, space, frame and shadow. A width up to 255 is
  // written as it is; a larger one is halved and marked \brdrth, so 300 gives 150, and 600 gives
  // 300, cut to 255. Width 0 and black write nothing. The thin-thick keywords name their parts in
  // the opposite order to the enum.
  const Case cases[] = {
      {BorderInfo(S::Nil, 0xFF000000, 40), "\\brdrnil"},
      {BorderInfo(S::Single, 0xFF000000, 0), "\\brdrs"},
      {BorderInfo(S::Single, 0xFF000000, 255), "\\brdrs\\brdrw255"},
      {BorderInfo(S::Single, 0xFF000000, 300), "\\brdrs\\brdrw150\\brdrth"},
      {BorderInfo(S::Single, 0xFF000000, 600), "\\brdrs\\brdrw255\\brdrth"},
      {BorderInfo(S::Thick, 0xFFFF0000, 30, 20), "\\brdrw30\\brsp20\\brdrcf1"},
      {BorderInfo(S::Double, 0, 10, 0, true, true), "\\brdrdb\\brdrw10\\brdrframe\\brdrsh"},
      {BorderInfo(S::DashSmallGap, 0xFF000000, 0), "\\brdrdashsm"},
      {BorderInfo(S::ThinThickSmallGap, 0xFF000000, 0), "\\brdrthtnsg"},
      {BorderInfo(S::ThickThinSmallGap, 0xFF000000, 0), "\\brdrtnthsg"},
      {BorderInfo(S::Apples, 0xFF000000, 0), "\\brdrart1"},
      {BorderInfo(S::ZigZagStitch, 0xFF000000, 0), "\\brdrart164"},
      {BorderInfo(S::Disabled, 0xFF000000, 0), ""},
  };
  // One helper is enough for the whole table, since the red of the Thick border is the one colour
  // that gets a number.
  for (const Case& c : cases) {
    Paragraphs().WriteBorderProperties(c.border);
    EXPECT_EQ(Rtf(), c.rtf) << c.rtf;
  }
  // Every art style reads back as itself.
  for (int32_t ordinal = static_cast<int32_t>(S::Apples);
       ordinal <= static_cast<int32_t>(S::ZigZagStitch); ++ordinal) {
    // Stepping through the ordinals relies on the art styles standing together in the enum, from
    // Apples to ZigZagStitch.
    const auto style = static_cast<S>(ordinal);
    const int32_t number = GetArtBorderNumber(style);
    ASSERT_GE(number, 1) << ordinal;
    // If two styles shared a number, at least one of them would come back as the other and fail
    // here.
    EXPECT_EQ(GetArtBorderStyle(number), style) << ordinal;
  }
  // 0 stands for a style that is no art border.
  EXPECT_EQ(GetArtBorderNumber(S::Single), 0);
}

TEST_F(RtfPropertiesExportFixture, ParagraphPropertiesCore) {
  using Spacing = RichTextParagraphLineSpacing;
  struct Case {
    const char* name;
    void (*set)(ParagraphFormattingInfo&);
    const char* rtf;
  };
  // The model counts outline levels from 1 and RTF from 0, and level 10 writes nothing. Multiple
  // spacing is in 240ths of a line: 1.15 gives 276 and 1.5 gives 360, both with \slmult1.
  const Case cases[] = {
      {"defaults", [](ParagraphFormattingInfo&) {}, ""},
      {"outline level 1", [](ParagraphFormattingInfo& p) { p.SetOutlineLevel(1); },
       "\\outlinelevel0"},
      {"outline level 10", [](ParagraphFormattingInfo& p) { p.SetOutlineLevel(10); }, ""},
      {"multiple 1.15",
       [](ParagraphFormattingInfo& p) {
         p.SetLineSpacingType(Spacing::Multiple);
         p.SetLineSpacing(1.15f);
       },
       "\\sl276\\slmult1"},
      {"multiple 1.5",
       [](ParagraphFormattingInfo& p) {
         p.SetLineSpacingType(Spacing::Multiple);
         p.SetLineSpacing(1.5f);
       },
       "\\sl360\\slmult1"},
      {"exactly 240",
       [](ParagraphFormattingInfo& p) {
         p.SetLineSpacingType(Spacing::Exactly);
         // An exact height is written as a negative \sl, which tells it apart from the positive
         // value of "at least".
         p.SetLineSpacing(240);
       },
       "\\sl-240\\slmult0"},
      {"at least and double",
       [](ParagraphFormattingInfo& p) {
         p.SetLineSpacingType(Spacing::AtLeast);
         // The fraction is cut, not rounded: 300.7 gives 300.
         p.SetLineSpacing(300.7f);
       },
       "\\sl300\\slmult0"},
      {"hanging indent",
       [](ParagraphFormattingInfo& p) {
         p.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
         // The model holds the hanging indent as a positive amount and its kind separately; in RTF
         // the sign carries the kind, so 360 becomes \fi-360.
         p.SetFirstLineIndent(360);
         p.SetLeftIndent(720);
         p.SetRightIndent(-20);
       },
       "\\fi-360\\li720\\lin720\\ri-20\\rin-20"},
      {"flags",
       [](ParagraphFormattingInfo& p) {
         p.SetSuppressHyphenation(true);
         p.SetSuppressLineNumbers(true);
         p.SetContextualSpacing(true);
         p.SetPageBreakBefore(true);
         p.SetBeforeAutoSpacing(true);
         p.SetAfterAutoSpacing(true);
         p.SetKeepWithNext(true);
         p.SetKeepLinesTogether(true);
       },
       "\\hyphpar0\\noline\\contextualspace\\pagebb1\\sbauto1\\saauto1\\keepn1\\keep1"},
      {"widow control off, back colour and spacing",
       [](ParagraphFormattingInfo& p) {
         p.SetWidowOrphanControl(false);
         p.SetBackColor(0x80FF0000);
         p.SetSpacingBefore(120);
         p.SetSpacingAfter(200);
       },
       "\\nowidctlpar\\cbpat1\\sb120\\sa200"},
      {"right aligned with a nil and a none border",
       [](ParagraphFormattingInfo& p) {
         p.SetAlignment(RichTextParagraphAlignment::Right);
         p.SetTopBorder(BorderInfo(BorderLineStyle::Nil, 0, 0));
         p.SetBottomBorder(BorderInfo(BorderLineStyle::Single, 0xFF000000, 10));
       },
       "\\brdrt\\brdrnil\\brdrb\\brdrs\\brdrw10\\qr"},
  };
  for (const Case& c : cases) {
    helper = std::make_shared<RtfExportHelper>();
    ParagraphFormattingInfo info;
    // Set before the case runs, because widow control that is off writes \nowidctlpar and would
    // appear in each expected string. The case that tests it switches it off again.
    info.SetWidowOrphanControl(true);
    c.set(info);
    Paragraphs().ExportParagraphPropertiesCore(info, true);
    EXPECT_EQ(Rtf(), c.rtf) << c.name;
  }
  // The back colour is numbered as it is, not blended.
  ParagraphFormattingInfo shaded;
  shaded.SetWidowOrphanControl(true);
  shaded.SetBackColor(0x80FF0000);
  // With false as the second argument left alignment is written as \ql; the cases above pass true,
  // where it is left out.
  Paragraphs().ExportParagraphPropertiesCore(shaded, false);
  EXPECT_EQ(Rtf(), "\\ql\\cbpat1");
  EXPECT_EQ(helper->ColorCollection().back(), 0x80FF0000u);
}

TEST_F(RtfPropertiesExportFixture, ParagraphNestingTabsStyleAndFrame) {
  Read(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s5 Quote;}}"
      "\\pard\\s5\\qc\\tqr\\tldot\\tx720\\tqdec\\tx1440 a\\par"
      "\\pard\\posx100\\posy200\\absh-300\\absw400\\pvpg\\phmrg\\wraparound b\\par}");
  // The number written comes from this map by style name, not from the file read: Quote was \s5
  // there and is written as \s3.
  helper->ParagraphStylesCollectionIndex()[u"Quote"] = 3;
  // The file read has RTF's spacing and widow control, the model's defaults are others.
  Paragraphs().ExportParagraphProperties(*ParagraphAt(0), 0);
  EXPECT_EQ(Rtf(), "\\s3\\qc\\widctlpar\\sl0\\sa0\\tqr\\tldot\\tx720\\tqdec\\tx1440");
  // Nesting level 1 adds \intbl, and level 2 below adds \itap2 as well. The frame's words come
  // first and in the writer's order, with \pvpg and \phmrg ahead of the position although the
  // input has them last.
  Paragraphs().ExportParagraphProperties(*ParagraphAt(1), 1);
  EXPECT_EQ(Rtf(),
            "\\pvpg\\phmrg\\posx100\\posy200\\absh-"
            "300\\absw400\\wraparound\\ql\\intbl\\widctlpar\\sl0\\sa0");
  // A style without an entry in the map writes no \s word, and the rest of the paragraph is
  // unchanged.
  helper->ParagraphStylesCollectionIndex().clear();
  Paragraphs().ExportParagraphProperties(*ParagraphAt(0), 2);
  EXPECT_EQ(Rtf(), "\\qc\\intbl\\itap2\\widctlpar\\sl0\\sa0\\tqr\\tldot\\tx720\\tqdec\\tx1440");
  // With tables disabled in the model, the nesting level passed in is ignored and neither \intbl
  // nor \itap2 is written.
  model->DocumentCapabilities()->SetTables(DocumentCapability::Disabled);
  Paragraphs().ExportParagraphProperties(*ParagraphAt(0), 2);
  EXPECT_EQ(Rtf(), "\\qc\\widctlpar\\sl0\\sa0\\tqr\\tldot\\tx720\\tqdec\\tx1440");
}

// One exporter writes a run of paragraphs, each differing from the one before in one thing its
// merged formatting or tabs come from, as a new exporter writes each of them.
TEST_F(RtfPropertiesExportFixture, ConsecutiveParagraphsWriteWhatEachWritesAlone) {
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}"
      "{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid5}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
      "{\\stylesheet{\\s0 Normal;}{\\s5\\qc\\sb120 Quote;}{\\s6\\qc\\sb120\\tx2880 Tabbed;}}"
      "\\pard a\\par\\pard\\li200 b\\par\\pard\\s5 c\\par\\pard\\s6 d\\par"
      "\\pard\\s6\\tx720 e\\par\\pard\\ls1 f\\par\\pard\\ls1\\ilvl1 g\\par"
      "\\pard\\s5 h\\par\\pard i\\par}");
  helper->ParagraphStylesCollectionIndex()[u"Quote"] = 5;
  helper->ParagraphStylesCollectionIndex()[u"Tabbed"] = 6;
  // This exporter lives through the whole loop, so anything it keeps from one paragraph and
  // wrongly uses for the next shows as a difference from the new exporter's text.
  RtfParagraphPropertiesExporter shared = Paragraphs();
  std::string previous;
  // Nine paragraphs, a to i: plain, indented, style Quote, style Tabbed, Tabbed with a tab of its
  // own, list level 0, list level 1, Quote again and plain again.
  for (int32_t i = 0; i < 9; ++i) {
    Paragraphs().ExportParagraphProperties(*ParagraphAt(i), 0);
    const std::string alone = Rtf();
    shared.ExportParagraphProperties(*ParagraphAt(i), 0);
    EXPECT_EQ(Rtf(), alone) << i;
    // Neighbours must differ, or the comparison above would pass even if the shared exporter
    // repeated its last output.
    EXPECT_NE(alone, previous) << i;
    previous = alone;
  }
}

// A paragraph like the one written before it writes the same words with the same row count
// as a new exporter: like paragraphs in a row, a frame between them, nesting levels and tables
// switched off between like ones.
TEST_F(RtfPropertiesExportFixture, ALikeParagraphWritesWhatItWritesAloneWithItsRowCount) {
  Read(
      "{\\rtf1\\pard\\li200\\sb120\\tx720 a\\par\\pard\\li200\\sb120\\tx720 b\\par"
      "\\pard\\li200\\sb120\\tx720\\posx100\\absw400 c\\par\\pard\\li200\\sb120\\tx720 d\\par}");
  struct Step {
    int32_t paragraph;
    int32_t nesting;
    bool tables;
  };
  // Paragraphs 0, 1 and 3 are alike and 2 has the frame. The steps repeat like ones, write the
  // frame twice and leave it, then change the level. The last two steps differ just in the tables
  // switch, so text kept from the first of them would lack \intbl in the second.
  const Step steps[] = {{0, 0, true}, {1, 0, true},  {2, 0, true},  {2, 0, true},
                        {3, 0, true}, {1, 1, true},  {0, 1, true},  {0, 2, true},
                        {1, 0, true}, {1, 1, false}, {0, 1, false}, {0, 1, true}};
  RtfParagraphPropertiesExporter shared = Paragraphs();
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.paragraph << " at level " << step.nesting);
    model->DocumentCapabilities()->SetTables(step.tables ? DocumentCapability::Enabled
                                                         : DocumentCapability::Disabled);
    // The builder's count is compared as a difference, since the two exports need not start from
    // the same value.
    int32_t row = builder.RowLength();
    Paragraphs().ExportParagraphProperties(*ParagraphAt(step.paragraph), step.nesting);
    const int32_t aloneRow = builder.RowLength() - row;
    const std::string alone = Rtf();
    row = builder.RowLength();
    shared.ExportParagraphProperties(*ParagraphAt(step.paragraph), step.nesting);
    // Checked before Rtf(), which clears the builder; the lone exporter's count was taken before
    // its own Rtf() call for the same reason.
    EXPECT_EQ(builder.RowLength() - row, aloneRow);
    EXPECT_EQ(Rtf(), alone);
  }
}

}  // namespace
}  // namespace qv::wp::test
