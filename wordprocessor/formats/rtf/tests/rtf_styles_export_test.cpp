// The RTF writer's style sheet: numbers across the three kinds, parents before children,
// duplicate names, escaped names, and the entries read back by our reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_style_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp::test {
namespace {

class RtfStylesExportFixture : public RtfReaderFixture {
 protected:
  // The style sheet group of the document's styles.
  std::string ExportStyles(bool withTableStyles = true) {
    helper = std::make_shared<RtfExportHelper>();
    RtfStyleExporter exporter(model.get(), exportOptions, helper,
                              RtfContentExporter::CreateRtfBuilder(exportOptions));
    exporter.ExportStyleSheet(model->ParagraphStyles(), model->CharacterStyles(),
                              withTableStyles ? &model->TableStyles() : nullptr);
    std::string rtf = "{\\stylesheet";
    for (const core::String& entry : helper->StylesCollection()) rtf += core::U8(entry);
    return rtf + "}";
  }
  int32_t NumberOf(const char16_t* name) const {
    const auto& paragraphs = helper->ParagraphStylesCollectionIndex();
    if (auto it = paragraphs.find(name); it != paragraphs.end()) return it->second;
    const auto& characters = helper->CharacterStylesCollectionIndex();
    if (auto it = characters.find(name); it != characters.end()) return it->second;
    const auto& tables = helper->TableStylesCollectionIndex();
    if (auto it = tables.find(name); it != tables.end()) return it->second;
    return -1;
  }

  std::shared_ptr<RtfExportHelper> helper;
  RtfDocumentExporterOptions exportOptions;
};

TEST_F(RtfStylesExportFixture, NumbersOrderAndNames) {
  Read("{\\rtf1{\\stylesheet{\\fs22 Normal;}{\\*\\cs10\\b\\sqformat Strong;}}x}");
  // Body stands before its parent Heading 1 in the collection; "Dup" is there twice.
  ParagraphStyleCollection& styles = model->ParagraphStyles();
  auto add = [&](const char16_t* name) {
    return styles.GetItem(styles.Add(std::make_unique<ParagraphStyle>(model.get(), name)));
  };
  ParagraphStyle* normal = styles.GetItem(0);
  auto* body = static_cast<ParagraphStyle*>(add(u"Body"));
  auto* heading = static_cast<ParagraphStyle*>(add(u"Heading 1"));
  auto* odd = static_cast<ParagraphStyle*>(add(u"Odd; {name}"));
  add(u"Dup");
  add(u"Dup");
  heading->SetParent(normal);
  body->SetParent(heading);
  odd->SetParent(normal);
  heading->SetNextParagraphStyle(body);
  heading->GetParagraphProperties().SetSpacingBefore(
      model->GetUnitConverter()->TwipsToModelUnits(240));
  heading->GetCharacterProperties().SetFontBold(true);
  heading->SetPrimary(true);
  const std::string sheet = ExportStyles(false);

  // Roots in collection order, then their children, then the grandchild.
  EXPECT_EQ(NumberOf(u"Normal"), 0);
  EXPECT_EQ(NumberOf(u"Dup"), 1);
  EXPECT_EQ(NumberOf(u"Heading 1"), 2);
  EXPECT_EQ(NumberOf(u"Odd; {name}"), 3);
  EXPECT_EQ(NumberOf(u"Body"), 4);
  // Character styles go on from there.
  EXPECT_GT(NumberOf(u"Strong"), 4);
  // Normal carries no \\s; Heading 1 names its parent and next style; a name is escaped
  // character by character (its ";" as it is) before the closing ";"; the second "Dup" is
  // not written.
  EXPECT_EQ(sheet.rfind("{\\stylesheet{\\ql", 0), 0u) << sheet;
  EXPECT_NE(sheet.find("{\\s2\\sbasedon0\\snext4\\sqformat"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("Odd; \\{name\\};}"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("Dup;"), sheet.rfind("Dup;"));
  EXPECT_NE(sheet.find("\\sqformat\\b"), std::string::npos) << sheet;

  // Read back: the same parents, next style and formatting.
  Read("{\\rtf1" + sheet + "\\pard\\s2 x\\par}");
  ParagraphStyleCollection& read = model->ParagraphStyles();
  const int32_t readHeading = read.GetStyleIndexByName(u"Heading 1");
  const int32_t readBody = read.GetStyleIndexByName(u"Body");
  ASSERT_GE(readHeading, 0);
  ASSERT_GE(readBody, 0);
  EXPECT_EQ(read.GetItem(readBody)->Parent(), read.GetItem(readHeading));
  EXPECT_EQ(read.GetItem(readHeading)->Parent(), read.GetItem(0));
  EXPECT_EQ(read.GetItem(readHeading)->NextParagraphStyle(), read.GetItem(readBody));
  EXPECT_TRUE(read.GetItem(readHeading)->Primary());
  EXPECT_EQ(ParagraphAt(0)->ParagraphStyleIndex(), readHeading);
  // RTF restates a paragraph's formatting after \\s: the style carries its own.
  EXPECT_EQ(read.GetItem(readHeading)->GetMergedParagraphProperties()->Info().SpacingBefore(),
            model->GetUnitConverter()->TwipsToModelUnits(240));
  EXPECT_TRUE(read.GetItem(readHeading)->GetMergedCharacterProperties()->Info().FontBold());
  const int32_t strong = model->CharacterStyles().GetStyleIndexByName(u"Strong");
  ASSERT_GE(strong, 0);
  EXPECT_TRUE(
      model->CharacterStyles().GetItem(strong)->GetMergedCharacterProperties()->Info().FontBold());
}

TEST_F(RtfStylesExportFixture, TableStylesFollowTheOtherKinds) {
  Read(
      "{\\rtf1{\\stylesheet{Normal;}{\\*\\cs1 Strong;}{\\*\\ts2\\tsrowd\\tscellpaddl100 Grid;}}x}");
  const std::string sheet = ExportStyles();
  const int32_t grid = NumberOf(u"Grid");
  EXPECT_GT(grid, NumberOf(u"Strong"));
  EXPECT_NE(sheet.find("{\\*\\ts" + std::to_string(grid) + "\\tsrowd"), std::string::npos) << sheet;
  Read("{\\rtf1" + sheet + "x}");
  EXPECT_GE(model->TableStyles().GetStyleIndexByName(u"Grid"), 0);
}

// A table style's conditional parts follow the style itself under its number and name, in
// the order of their kinds, each with its own row and cell properties.
TEST_F(RtfStylesExportFixture, TableStyleConditionalParts) {
  Read(
      "{\\rtf1{\\stylesheet{Normal;}{\\*\\ts1\\tsrowd\\trkeep\\trqc Grid;}"
      "{\\*\\ts1\\tsrowd\\b\\trhdr\\tscfirstrow Grid;}"
      "{\\*\\ts1\\tsrowd\\tscellcbpat1\\tscbandhorzodd Grid;}}x}");
  const std::string sheet = ExportStyles();
  const std::string n = std::to_string(NumberOf(u"Grid"));
  const size_t whole = sheet.find("{\\*\\ts" + n + "\\tsrowd");
  const size_t odd = sheet.find("\\tscbandhorzodd Grid;}");
  const size_t first = sheet.find("\\tscfirstrow Grid;}");
  ASSERT_NE(whole, std::string::npos) << sheet;
  ASSERT_NE(odd, std::string::npos) << sheet;
  ASSERT_NE(first, std::string::npos) << sheet;
  EXPECT_LT(whole, odd);
  EXPECT_LT(odd, first);
  EXPECT_NE(sheet.find("\\trqc"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\\trkeep"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\\trhdr"), std::string::npos) << sheet;

  Read("{\\rtf1" + sheet + "x}");
  const int32_t index = model->TableStyles().GetStyleIndexByName(u"Grid");
  ASSERT_GE(index, 0);
  TableStyle* grid = model->TableStyles().GetItem(index);
  using T = ConditionalTableStyleFormattingType;
  TableConditionalStyleProperties& parts = grid->ConditionalStyleProperties();
  ASSERT_TRUE(parts.ContainsStyle(T::FirstRow)) << sheet;
  EXPECT_TRUE(parts.ContainsStyle(T::OddRowBanding));
  EXPECT_FALSE(parts.ContainsStyle(T::LastRow));
  EXPECT_TRUE(parts.GetItem(T::FirstRow)->GetMergedCharacterProperties()->Info().FontBold());
  EXPECT_TRUE(grid->GetTableRowProperties().CantSplit());
}

}  // namespace
}  // namespace qv::wp::test
