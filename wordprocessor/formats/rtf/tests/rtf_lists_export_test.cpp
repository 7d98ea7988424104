// The RTF writer's list table and override table: level texts, the entries of lists read
// from RTF, and those entries read back by our reader to the same numbering.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/stream.h"

#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_numbering_list_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_lists.h"

namespace qv::wp::test {
namespace {

using NF = RichTextNumberingFormat;

// BuildLevelText is static and needs no document, so these cases run without the fixture. Each
// turns a display format into the body of \leveltext, the body of \levelnumbers and the character
// count.
TEST(RtfLevelTextTest, DisplayFormatsAsLevelTexts) {
  // Length counts characters of the level text, not of its RTF spelling: a placeholder or an
  // escaped character is one. Numbers holds the 1-based position of each placeholder. For
  // "%0:s.%1:s" the text is placeholder, dot, placeholder, so the length is 3 and the positions
  // are 1 and 3. In the case that opens with "%%" the escaped percent takes position 1 and moves
  // the placeholder to 2.
  struct Case {
    std::u16string format;
    std::u16string text;
    std::u16string numbers;
    int32_t length;
  };
  const Case cases[] = {
      {u"%0:s.", u"\\'00.", u"\\'01", 2},
      {u"%0:s.%1:s", u"\\'00.\\'01", u"\\'01\\'03", 3},
      {u"%0s)", u"\\'00)", u"\\'01", 2},
      {u"%%%0:s{}\\", u"\\'25\\'00\\'7b\\'7d\\'5c", u"\\'02", 5},
      {u"\uF0B7", u"\uF0B7", u"", 1},
      // A "%" that starts no placeholder stays a percent sign.
      {u"%x", u"\\'25x", u"", 2},
  };
  for (const Case& c : cases) {
    const RtfLevelText level = RtfNumberingListExporter::BuildLevelText(c.format);
    EXPECT_EQ(level.Text, c.text);
    EXPECT_EQ(level.Number, c.numbers);
    EXPECT_EQ(level.TextLength, c.length);
  }
}

// Adds to the reader fixture the means to write a document's lists and put them back together as
// RTF. ExportLists gives the tables and Body the paragraphs; "{\\rtf1" + tables + body is a whole
// document that Read accepts.
class RtfListsExportFixture : public RtfReaderFixture {
 protected:
  // The list and override tables of the document's lists.
  std::string ExportLists() {
    // A new helper for each export, so its collections hold the entries of this call only.
    helper = std::make_shared<RtfExportHelper>();
    RtfContentExporter exporter(model.get(), exportOptions, helper);
    RtfNumberingListExporter lists(exporter);
    lists.Export(model->NumberingLists(), 0, model->NumberingLists().Count());
    std::string rtf = "{\\*\\listtable";
    // The list collection is keyed by id and the override collection is a plain sequence. Entries
    // of both bring their own braces; only the enclosing table groups are added here.
    for (const auto& [id, entry] : helper->ListCollection()) rtf += core::U8(entry);
    rtf += "}{\\*\\listoverridetable";
    for (const core::String& entry : helper->ListOverrideCollection()) rtf += core::U8(entry);
    return rtf + "}";
  }
  // Flattens the document to one string for comparing before and after a round trip: paragraphs
  // are joined by "|", and a numbered one starts with its number text and a space.
  core::String NumberedText() const {
    core::String text;
    for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
      if (i > 0) text += u"|";
      Paragraph* p = ParagraphAt(i);
      // A negative index means no list applies, so the paragraph appears without a number.
      if (p->GetNumberingListIndex() >= 0) text += p->GetNumberingListText() + u" ";
      text += Paragraphs()[static_cast<size_t>(i)];
    }
    return text;
  }

  // Each paragraph with the \\ls of its list's id, as the writer numbers lists.
  std::string Body() const {
    std::string body;
    for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
      Paragraph* p = ParagraphAt(i);
      body += "\\pard";
      // The id comes from the model, not from the \ls of the input, because the two can differ: in
      // the round trip below the restarted list is read as \ls2 and written as \ls3.
      if (p->GetNumberingListIndex() >= 0)
        body += "\\ls" +
                std::to_string(model->NumberingLists().GetItem(p->GetNumberingListIndex())->Id()) +
                "\\ilvl" + std::to_string(p->GetListLevelIndex());
      body += " " + core::U8(Paragraphs()[static_cast<size_t>(i)]) + "\\par";
    }
    // Closes the "{\\rtf1" group that the caller opens, as kListsBody does too.
    return body + "}";
  }

  // Kept after ExportLists returns so that a test can also count the collected entries.
  std::shared_ptr<RtfExportHelper> helper;
  RtfDocumentExporterOptions exportOptions;
};

constexpr const char* kListsBody =
    "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls2 c\\par\\pard\\ls3 d\\par\\pard\\ls3 "
    "e\\par}";

TEST_F(RtfListsExportFixture, ListsWrittenReadBackToTheSameNumbers) {
  // Three overrides over two definitions: \ls1 uses list 5 as it is, \ls2 restarts its first level
  // at 7, and \ls3 is the bullet list.
  Read(
      "{\\rtf1{\\*\\listtable{\\list\\listhybrid{\\listlevel\\levelnfc1\\levelfollow1"
      "{\\leveltext\\leveltemplateid12\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc4\\levelstartat2{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'"
      "03;}"
      "\\fs18}\\listid5}"
      "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}}"
      "{\\*\\liststylename Bullets;}\\listid6}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}"
      "{\\listoverride\\listid5\\ls2{\\lfolevel\\listoverridestartat\\levelstartat7}}"
      "{\\listoverride\\listid6\\ls3}}" +
      std::string(kListsBody));
  const core::String numbered = NumberedText();
  // A symbol-font code stays the font's code.
  EXPECT_EQ(numbered, u"I. a|I.b) b|VII. c|\uF0B7 d|\uF0B7 e");
  // A style name from an opened document may hold braces and backslashes.
  model->NumberingListStyles().GetItem(0)->SetStyleName(u"Odd {name}\\");
  // Body and tables must both come from this model before the next Read, since the \ls numbers in
  // one have to match the overrides in the other.
  const std::string body = Body();
  const std::string tables = ExportLists();

  // Two definitions and one of the restarted list's own (LibreOffice reads no start from an
  // override), which its override names; the style name is escaped.
  EXPECT_NE(tables.find("\\listoverridecount1\\ls3{\\lfolevel\\listoverridestartat"
                        "\\levelstartat7}"),
            std::string::npos)
      << tables;
  // Only the definition can match here: in the override, \levelstartat7 is followed by a closing
  // brace and not by \leveltext.
  EXPECT_NE(tables.find("\\levelstartat7{\\leveltext\\leveltemplateid12 \\'02\\'00.;}"),
            std::string::npos)
      << tables;
  EXPECT_NE(tables.find("{\\listoverride\\listid1\\listoverridecount1\\ls3"), std::string::npos)
      << tables;
  EXPECT_NE(tables.find("{\\*\\liststylename Odd \\{name\\}\\\\}"), std::string::npos) << tables;
  EXPECT_NE(tables.find("\\levelnfc1\\levelnfcn1"), std::string::npos);
  EXPECT_NE(tables.find("{\\leveltext\\leveltemplateid12 \\'02\\'00.;}{\\levelnumbers \\'01;}"),
            std::string::npos)
      << tables;

  Read("{\\rtf1" + tables + body);
  EXPECT_EQ(NumberedText(), numbered);
  // The reader keeps the escaped backslash (escaped braces are not text in a list style name).
  EXPECT_EQ(model->NumberingListStyles().GetItem(0)->StyleName(), u"Odd name\\");
  EXPECT_EQ(model->AbstractNumberingLists().Count(), 3);
  ListLevelProperties& second =
      model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(1)->GetListLevelProperties();
  EXPECT_EQ(second.Start(), 2);
  // The input gives this level no \leveltemplateid, so a nonzero code was supplied along the way.
  EXPECT_EQ(second.TemplateCode() != 0, true);
}

// A paragraph that switches its style's list off writes list 0, which reads back as off.
TEST_F(RtfListsExportFixture, NumberingSwitchedOffOverAStylesList) {
  const std::string tables =
      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
      "{\\stylesheet{\\s0 Normal;}{\\s1\\ls1 Listed;}}";
  Read("{\\rtf1" + tables + "\\pard\\s1 on\\par\\pard\\s1\\ls0 off\\par}");
  EXPECT_EQ(NumberedText(), u"1. on|off");
  // -2 is the paragraph's own "no list" value, which overrides the list of style 1. The rest of
  // the test depends on it, so a mismatch stops here.
  ASSERT_EQ(ParagraphAt(1)->GetOwnNumberingListIndex(), -2);
  core::MemoryStream stream;
  // A full save, because the stylesheet and paragraph properties matter here, not just the list
  // tables.
  model->SaveDocument(stream, RichTextDocumentFormat::Rtf, u"lists.rtf");
  const std::string written(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(written.find("\\ls0"), std::string::npos);
  Read(written);
  EXPECT_EQ(NumberedText(), u"1. on|off");

  // So does a style over a listed style: \ls0 in its entry.
  Read("{\\rtf1" + tables.substr(0, tables.size() - 1) +
       "{\\s2\\sbasedon1\\ls0 Unlisted;}}\\pard\\s1 on\\par\\pard\\s2 off\\par}");
  EXPECT_EQ(NumberedText(), u"1. on|off");
  core::MemoryStream second;
  model->SaveDocument(second, RichTextDocumentFormat::Rtf, u"lists.rtf");
  const std::string styles(second.Data().begin(), second.Data().end());
  EXPECT_NE(styles.find("\\ls0 Unlisted;"), std::string::npos) << styles;
  Read(styles);
  EXPECT_EQ(NumberedText(), u"1. on|off");
}

// Two overrides without a restart share one definition, so one list entry and two override entries
// are expected, though no paragraph uses \ls2. The formats are set on the model after reading: Hex
// is written as decimal (0) and None as 255.
TEST_F(RtfListsExportFixture, FormatsRtfCannotHoldAndSharedDefinitions) {
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc0}\\listid5}}"
      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}{\\listoverride\\listid5\\ls2}}"
      "\\pard\\ls1 a\\par}");
  AbstractNumberingList& list = *model->AbstractNumberingLists().GetItem(0);
  list.Levels().GetItem(0)->GetListLevelProperties().SetFormat(NF::UpperRoman);
  list.Levels().GetItem(1)->GetListLevelProperties().SetFormat(NF::Hex);
  list.Levels().GetItem(2)->GetListLevelProperties().SetFormat(NF::None);
  const std::string tables = ExportLists();
  EXPECT_EQ(helper->ListCollection().size(), 1u);
  EXPECT_EQ(helper->ListOverrideCollection().size(), 2u);
  const size_t first = tables.find("\\levelnfc1\\levelnfcn1");
  // Each search starts at the previous match, so the codes must appear in level order. A failed
  // search returns npos, which makes the following ones fail as well.
  const size_t second = tables.find("\\levelnfc0\\levelnfcn0", first);
  const size_t third = tables.find("\\levelnfc255\\levelnfcn255", second);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(third, std::string::npos);
  EXPECT_NE(tables.find("\\listid5\\listoverridecount0\\ls1}"), std::string::npos) << tables;
  EXPECT_NE(tables.find("\\listid5\\listoverridecount0\\ls2}"), std::string::npos) << tables;
}

}  // namespace
}  // namespace qv::wp::test
