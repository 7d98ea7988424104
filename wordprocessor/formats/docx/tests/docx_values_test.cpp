// The WordprocessingML value tables: every enumeration table round-trips through its writer
// form, writer defaults, WordML forms, wrong case and the keyed tables.
#include <gtest/gtest.h>

#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {
namespace {

// Every row read back through the readers' lookup gives the row, unless another row of the
// table shares its text (then the lookup's rule decides, checked below).
template <typename E>
void ExpectRoundTrip(const MLDictionary<E>& table, const char* name) {
  for (int32_t i = 0; i < table.Size(); ++i) {
    const E key = static_cast<E>(i);
    if (!table.ContainsKey(key)) continue;
    const WordProcessingMLValue& value = table[key];
    bool shared = false;
    for (int32_t j = 0; j < table.Size(); ++j) {
      const E other = static_cast<E>(j);
      if (j == i || !table.ContainsKey(other)) continue;
      for (const core::String* text : {&table[other].OpenXmlValue, &table[other].WordMLValue})
        shared = shared || *text == value.OpenXmlValue || *text == value.WordMLValue;
    }
    if (shared) continue;
    EXPECT_EQ(table.GetKeyByStringDef(value.OpenXmlValue, static_cast<E>(0)), key)
        << name << " row " << i;
    EXPECT_EQ(table.GetKeyByStringDef(value.WordMLValue, static_cast<E>(0)), key)
        << name << " WordML row " << i;
    // What the writer writes reads back as the key, unless the writer writes another row.
    if (&table.WriterValue(key) == &value) {
      EXPECT_EQ(table.GetKeyByStringDef(table.WriterValue(key).OpenXmlValue, static_cast<E>(0)),
                key)
          << name << " written row " << i;
    }
  }
}

TEST(WordProcessingMLValues, EveryEnumerationTableRoundTripsThroughItsText) {
  ExpectRoundTrip(HorizontalAnchorTypeTable(), "anchor");
  ExpectRoundTrip(BorderLineStyleTable(), "border");
  ExpectRoundTrip(ConditionalTableStyleTypeTable(), "conditional");
  ExpectRoundTrip(VmlRelativeFromHorizontalTable(), "vml horizontal");
  ExpectRoundTrip(VmlRelativeFromVerticalTable(), "vml vertical");
  ExpectRoundTrip(ShapeHorizontalAlignmentTable(), "shape horizontal");
  ExpectRoundTrip(ShapeRelativeHorizontalPositionTable(), "shape relative horizontal");
  ExpectRoundTrip(DrawingRelativeFromHorizontalTable(), "drawing horizontal");
  ExpectRoundTrip(DrawingRelativeFromVerticalTable(), "drawing vertical");
  ExpectRoundTrip(TextWrapSideTable(), "wrap side");
  ExpectRoundTrip(TextWrapTypeTable(), "wrap type");
  ExpectRoundTrip(ShapeVerticalAlignmentTable(), "shape vertical");
  ExpectRoundTrip(ShapeRelativeVerticalPositionTable(), "shape relative vertical");
  ExpectRoundTrip(FootNotePositionTable(), "note position");
  ExpectRoundTrip(HeightUnitTypeTable(), "height");
  ExpectRoundTrip(HorizontalAlignModeTable(), "align mode");
  ExpectRoundTrip(LineNumberingRestartTable(), "line numbering");
  ExpectRoundTrip(ListNumberAlignmentTable(), "list alignment");
  ExpectRoundTrip(MergingStateTable(), "merging");
  ExpectRoundTrip(NumberingTypeTable(), "numbering type");
  ExpectRoundTrip(NumberingFormatTable(), "numbering format");
  ExpectRoundTrip(ParagraphAlignmentTable(), "paragraph alignment");
  ExpectRoundTrip(LineSpacingTable(), "line spacing");
  ExpectRoundTrip(SectionStartTypeTable(), "section start");
  ExpectRoundTrip(ShadingPatternTable(), "shading");
  ExpectRoundTrip(TabAlignmentTable(), "tab alignment");
  ExpectRoundTrip(TabLeaderTable(), "tab leader");
  ExpectRoundTrip(TableLayoutTable(), "table layout");
  ExpectRoundTrip(TableRowAlignmentTable(), "row alignment");
  ExpectRoundTrip(TextAnchorTable(), "text anchor");
  ExpectRoundTrip(TextDirectionTable(), "text direction");
  ExpectRoundTrip(UnderlineTypeTable(), "underline");
  ExpectRoundTrip(VerticalAlignmentTable(), "vertical alignment");
  ExpectRoundTrip(VerticalAlignModeTable(), "vertical align mode");
  ExpectRoundTrip(VerticalAnchorTypeTable(), "vertical anchor");
  ExpectRoundTrip(WidthUnitTypeTable(), "width unit");
  EXPECT_EQ(BorderLineStyleTable().Count(), 192);
  EXPECT_EQ(NumberingFormatTable().Count(), 60);
  EXPECT_EQ(ShadingPatternTable().Count(), 38);
}

TEST(WordProcessingMLValues, TextsWriterDefaultsAndSharedRows) {
  // Texts of telling rows.
  EXPECT_EQ(BorderLineStyleTable()[BorderLineStyle::Nil].OpenXmlValue, u"nil");
  EXPECT_EQ(BorderLineStyleTable()[BorderLineStyle::DashDotStroked].OpenXmlValue,
            u"dashDotStroked");
  EXPECT_EQ(BorderLineStyleTable()[BorderLineStyle::Balloons3Colors].OpenXmlValue,
            u"balloons3Colors");
  EXPECT_EQ(BorderLineStyleTable()[BorderLineStyle::Disabled].OpenXmlValue, u"disabled");
  EXPECT_EQ(NumberingFormatTable()[RichTextNumberingFormat::AIUEOHiragana].OpenXmlValue, u"aiueo");
  EXPECT_EQ(
      NumberingFormatTable()[RichTextNumberingFormat::DecimalEnclosedParentheses].OpenXmlValue,
      u"decimalEnclosedParen");
  EXPECT_EQ(NumberingFormatTable()[RichTextNumberingFormat::VietnameseDescriptive].OpenXmlValue,
            u"vietnameseCounting");
  EXPECT_EQ(NumberingFormatTable()[RichTextNumberingFormat::UpperRoman].OpenXmlValue,
            u"upperRoman");
  EXPECT_EQ(
      ConditionalTableStyleTypeTable()[ConditionalTableStyleFormattingType::FirstRow].WordMLValue,
      u"firstRow");

  // Writer defaults for values without a row, and the writer's own choices.
  EXPECT_EQ(UnderlineTypeTable().WriterValue(RichTextUnderlineType::DashSmallGap).OpenXmlValue,
            u"single");
  EXPECT_EQ(
      SectionStartTypeTable().WriterValue(static_cast<RichTextSectionStartType>(9)).OpenXmlValue,
      u"nextPage");
  EXPECT_EQ(MergingStateTable().WriterValue(MergingState::None).OpenXmlValue, u"restart");
  EXPECT_EQ(LevelSuffixTable().WriterValue(u'x', u'\0').OpenXmlValue, u"nothing");
  EXPECT_EQ(ChapterSeparatorTable().WriterValue(u'x', u'.').OpenXmlValue, u"period");
  EXPECT_EQ(TabLeaderTable().WriterValue(RichTextTabLeaderType::EqualSign).OpenXmlValue, u"hyphen");
  EXPECT_EQ(TableRowAlignmentTable().WriterValue(RichTextTableRowAlignment::Both).OpenXmlValue,
            u"center");
  EXPECT_THROW(MergingStateTable()[MergingState::None], core::Exception);

  // Rows that share a text: the reader's rule picks one.
  EXPECT_EQ(TabLeaderTable().GetKeyByStringDef(u"hyphen", RichTextTabLeaderType::None),
            RichTextTabLeaderType::Hyphens);
  EXPECT_EQ(LineSpacingTable().GetKeyByStringDef(u"auto", RichTextParagraphLineSpacing::Double),
            RichTextParagraphLineSpacing::Single);
  EXPECT_EQ(NumberingTypeTable().GetKeyByStringDef(u"hybridMultilevel",
                                                   RichTextNumberingType::MultiLevel),
            RichTextNumberingType::Bullet);
  EXPECT_EQ(NumberingTypeTable().GetKeyByOpenXmlStringDef(u"hybridMultilevel",
                                                          RichTextNumberingType::MultiLevel),
            RichTextNumberingType::Simple);
  RichTextShapeRelativeHorizontalPosition position = RichTextShapeRelativeHorizontalPosition::Page;
  EXPECT_TRUE(ShapeRelativeHorizontalPositionTable().TryGetKeyByWordMLString(u"page", position));
  EXPECT_EQ(position, RichTextShapeRelativeHorizontalPosition::OutsideMargin);
  EXPECT_EQ(ShapeRelativeHorizontalPositionTable().GetKeyByWordMLStringDef(
                u"page", RichTextShapeRelativeHorizontalPosition::Margin),
            RichTextShapeRelativeHorizontalPosition::Page);
  EXPECT_FALSE(ShapeRelativeHorizontalPositionTable().TryGetKeyByOpenXmlString(u"char", position));
}

TEST(WordProcessingMLValues, WordMLFormsAndLetterCase) {
  struct Case {
    const char16_t* text;
    BorderLineStyle expected;
  };
  const Case cases[] = {
      {u"dotDash", BorderLineStyle::DotDash},
      {u"dot-dash", BorderLineStyle::DotDash},
      {u"DotDash", BorderLineStyle::Triple},
      {u"", BorderLineStyle::Triple},
      {u"three-d-emboss", BorderLineStyle::ThreeDEmboss},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BorderLineStyleTable().GetKeyByStringDef(c.text, BorderLineStyle::Triple), c.expected)
        << core::U8(c.text);
  EXPECT_EQ(TextWrapSideTable().GetKeyByStringDef(u"bothSides", DrawingObjectTextWrapSide::Left),
            DrawingObjectTextWrapSide::Both);
  EXPECT_EQ(TextWrapSideTable().GetKeyByStringDef(u"both-sides", DrawingObjectTextWrapSide::Left),
            DrawingObjectTextWrapSide::Both);
  EXPECT_EQ(ShadingPatternTable().GetKeyByStringDef(u"ThinDiagStripe", ShadingPattern::Solid),
            ShadingPattern::Solid);
  EXPECT_EQ(ShadingPatternTable().GetKeyByStringDef(u"thinDiagStripe", ShadingPattern::Solid),
            ShadingPattern::ThinDiagStripe);
  EXPECT_EQ(ShadingPatternTable().GetKeyByOpenXmlStringDef(u"pct-5", ShadingPattern::Solid),
            ShadingPattern::Solid);
  EXPECT_EQ(ShadingPatternTable().GetKeyByWordMLStringDef(u"pct5", ShadingPattern::Solid),
            ShadingPattern::Pct5);
  EXPECT_EQ(WordProcessingMLValue(u"dotDash").WordMLValue, u"dot-dash");
  EXPECT_FALSE(WordProcessingMLValue(u"dotDash").ValuesAreEqual);
  EXPECT_TRUE(WordProcessingMLValue(u"single").ValuesAreEqual);
}

TEST(WordProcessingMLValues, KeyedTables) {
  uint32_t color = 0;
  EXPECT_TRUE(HighlightColorTable().TryGetKey(u"darkYellow", color));
  EXPECT_EQ(color, 0xFF808000u);
  EXPECT_TRUE(HighlightColorTable().TryGetKey(u"dark-yellow", color));
  EXPECT_FALSE(HighlightColorTable().TryGetKey(u"Yellow", color));
  char16_t character = 0;
  EXPECT_TRUE(BreakTypeTable().TryGetKey(u"page", character));
  EXPECT_EQ(character, u'\u000C');
  EXPECT_TRUE(ChapterSeparatorTable().TryGetKey(u"em-dash", character));
  EXPECT_EQ(character, u'\u2014');
  EXPECT_EQ(RangePermissionGroupFromText(u"current"), u"Current User");
  EXPECT_EQ(RangePermissionGroupFromText(u"Everyone"), u"Everyone");
  struct Preset {
    const char16_t* name;
    uint32_t color;
  };
  const Preset presets[] = {{u"dkOliveGreen", 0xFF556B2F},
                            {u"lime", 0xFF00FF00},
                            {u"navy", 0xFF000080},
                            {u"springGreen", 0xFF00FF7F},
                            {u"ltGoldenrodYellow", 0xFFFAFAD2},
                            {u"green", 0xFF008000},
                            {u"gray", 0xFF808080},
                            {u"medAquamarine", 0xFF66CDAA}};
  for (const Preset& p : presets) {
    ASSERT_TRUE(LookupPresetColor(p.name, color)) << core::U8(p.name);
    EXPECT_EQ(color, p.color) << core::U8(p.name);
  }
  EXPECT_FALSE(LookupPresetColor(u"darkOliveGreen", color));
  EXPECT_FALSE(LookupPresetColor(u"Lime", color));
}

}  // namespace
}  // namespace qv::wp
