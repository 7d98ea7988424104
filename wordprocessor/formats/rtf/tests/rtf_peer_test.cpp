// LibreOffice's RTF of a formatted flat ODT document: the properties it gives and the text
// LibreOffice itself reads from that RTF.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

using test::RtfReaderFixture;
using test::Texts;

// Bold, italic and underline kinds, fonts and a colour, indents and spacing, a footnote, an
// endnote, a page field, a bookmark, and a second section with two columns.
constexpr const char* kFormattedFlatOdt = R"FODT(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Arial" svg:font-family="Arial" style:font-family-generic="swiss"/>
  <style:font-face style:name="Courier New" svg:font-family="'Courier New'" style:font-family-generic="modern"/>
 </office:font-face-decls>
 <office:styles>
  <style:style style:name="Standard" style:family="paragraph"><style:text-properties style:font-name="Arial" fo:font-size="12pt"/></style:style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-type="double" style:text-underline-width="auto"/></style:style>
  <style:style style:name="T4" style:family="text"><style:text-properties style:font-name="Courier New" fo:color="#ff0000"/></style:style>
  <style:style style:name="T5" style:family="text"><style:text-properties style:text-underline-style="wave" style:text-underline-type="single"/></style:style>
  <style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-left="1in" fo:margin-top="0.25in" fo:margin-bottom="0.125in"/></style:style>
  <style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard" style:master-page-name="Second"><style:paragraph-properties fo:text-align="center"/></style:style>
  <style:style style:name="Sect1" style:family="section"><style:section-properties><style:columns fo:column-count="2" fo:column-gap="0.5in"/></style:section-properties></style:style>
  <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-left="1in" fo:margin-right="1in" fo:margin-top="1in" fo:margin-bottom="1in"/><style:header-style/></style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="pm1"><style:header><text:p>Header One</text:p></style:header></style:master-page>
  <style:master-page style:name="Second" style:page-layout-name="pm1"><style:header><text:p>Header Two</text:p></style:header></style:master-page>
 </office:master-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="P1"><text:span text:style-name="T1">Bold</text:span> <text:span text:style-name="T2">italic</text:span> <text:span text:style-name="T3">double</text:span> <text:span text:style-name="T5">wave</text:span> <text:span text:style-name="T4">red courier</text:span></text:p>
   <text:p>A note<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Footnote text</text:p></text:note-body></text:note> and an end<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Endnote text</text:p></text:note-body></text:note> here.</text:p>
   <text:p>Page <text:page-number text:select-page="current">1</text:page-number> with <text:bookmark-start text:name="Mark"/>marked<text:bookmark-end text:name="Mark"/> words.</text:p>
   <text:section text:style-name="Sect1" text:name="Columns"><text:p>Column text one.</text:p><text:p>Column text two.</text:p></text:section>
   <text:p text:style-name="P2">Second section</text:p>
  </office:text>
 </office:body>
</office:document>
)FODT";

// A paragraph's text without note references and fields, cut at their places.
std::vector<core::String> VisiblePieces(PieceTable& story, int32_t paragraphIndex) {
  // Run indexes that belong to a field, from the start of its code to the end of its result with
  // both ends included, so its marks are left out along with its code and shown value. A set takes
  // an index twice without harm, as when one field lies inside another.
  std::set<int32_t> fieldRuns;
  FieldCollectionBase& fields = story.Fields();
  for (int32_t f = 0; f < fields.Count(); ++f)
    for (int32_t r = fields.GetItem(f)->Code().Start(); r <= fields.GetItem(f)->Result().End(); ++r)
      fieldRuns.insert(r);
  // One empty piece is there from the start, so back() is valid at the first run and the result
  // has at least one element, even for a blank paragraph.
  std::vector<core::String> pieces(1);
  const SimpleParagraph* paragraph = story.Paragraphs().GetItem(paragraphIndex);
  // The last run is left out: it is the paragraph mark or section break, which has no characters
  // in LibreOffice's line.
  for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r) {
    if (fieldRuns.count(r) || dynamic_cast<FootNoteRunBase*>(story.Runs().GetItem(r))) {
      // A row of skipped runs makes one cut, not one per run, because a new piece is opened only
      // after a filled one. "A note", the footnote, " and an end", the endnote and " here." give
      // three pieces.
      if (!pieces.back().empty()) pieces.emplace_back();
      continue;
    }
    pieces.back() += story.GetRunText(r);
  }
  // A note or field just before the paragraph mark has opened a piece that nothing filled. A sole
  // empty piece stays, and it agrees with an empty line and no other.
  if (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// The pieces stand in the line in order, the first at its start and the last at its end.
bool AgreesWithLine(const std::vector<core::String>& pieces, const core::String& line) {
  // End of the piece matched last. Searching from here keeps the pieces in order and free of
  // overlap, and whatever stands between two of them, such as a page number or a note mark, is
  // accepted unread.
  size_t at = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const size_t found = line.find(pieces[i], at);
    if (found == core::String::npos || (i == 0 && found != 0)) return false;
    at = found + pieces[i].size();
  }
  // For "Page " and " with marked words." in "Page 1 with marked words." the pieces are found at 0
  // and 6, so the end is 6 + 19 = 25, the length of the line.
  return at == line.size();
}

// LibreOffice runs twice: it turns the flat ODT into RTF, then that RTF into plain text. Our
// reader loads the same RTF, and its model is checked first against the values declared in the
// ODT, then line by line against the text.
TEST_F(RtfReaderFixture, LibreOfficeRtfOfFormattedDocument) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ::qv::test::TempDir dir;
  // A profile inside the temporary directory keeps the user's own settings out, and keeps soffice
  // from handing the job to an instance already running on the default profile. The option takes a
  // file URL, hence the prefix.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  {
    // The block ends the stream's life before soffice opens the file.
    core::FileStream out(dir.File(u"formatted.fodt"), core::FileMode::Create);
    out.WriteBuffer(kFormattedFlatOdt,
                    static_cast<int64_t>(std::string_view(kFormattedFlatOdt).size()));
  }
  std::string output;
  ASSERT_EQ(
      ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", "rtf", "--outdir",
                              core::U8(dir.File(u"rtf")), core::U8(dir.File(u"formatted.fodt"))},
                             output),
      0)
      << output;
  // The converter keeps the input's base name and changes the extension, so both results are
  // called "formatted" and go to output directories of their own.
  const core::String rtfFile = dir.File(u"rtf/formatted.rtf");
  // The text is made from the RTF and not from the ODT, so anything LibreOffice changed while
  // writing RTF is the same for both readers. The filter options fix UTF-8 and line feeds, on
  // which the splitting below relies.
  ASSERT_EQ(::qv::test::RunProgram(
                {soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF",
                 "--outdir", core::U8(dir.File(u"txt")), core::U8(rtfFile)},
                output),
            0)
      << output;
  const std::vector<uint8_t> rtf = core::ReadFileBytes(rtfFile);
  model->BehaviorOptions().SetUseFontSubstitution(false);
  updateFields = false;
  Read(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));

  // Character formatting of the first paragraph's words.
  const core::String first = Paragraphs()[0];
  // Offset of a word in the first paragraph, which is also its position in the story since that
  // paragraph starts at 0. A word that is not found gives -1.
  const auto at = [&first](const char16_t* word) { return static_cast<int32_t>(first.find(word)); };
  EXPECT_TRUE(CharactersAt(at(u"Bold")).FontBold());
  EXPECT_TRUE(CharactersAt(at(u"italic")).FontItalic());
  EXPECT_EQ(CharactersAt(at(u"double")).FontUnderlineType(), RichTextUnderlineType::Double);
  EXPECT_EQ(CharactersAt(at(u"wave")).FontUnderlineType(), RichTextUnderlineType::Wave);
  EXPECT_EQ(CharactersAt(at(u"red")).FontName(), u"Courier New");
  EXPECT_EQ(CharactersAt(at(u"red")).ForeColor(), 0xFFFF0000u);
  // Offset 5 is past "Bold" and the space, on the first letter of "italic", so this shows that
  // bold ends where its span does.
  EXPECT_FALSE(CharactersAt(at(u"Bold") + 5).FontBold());
  // Indent and spacing of the first paragraph.
  const ParagraphFormattingInfo values = ParagraphValues(0);
  // Twips, 1440 to the inch: the declared 1in, 0.25in and 0.125in are 1440, 360 and 180.
  EXPECT_EQ(values.LeftIndent(), 1440);
  EXPECT_EQ(values.SpacingBefore(), 360);
  EXPECT_EQ(values.SpacingAfter(), 180);
  // The notes, the field, the bookmark.
  ASSERT_EQ(model->FootNotes().Count(), 1);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  // The text is searched for, not compared whole, because a note's story can also hold its own
  // reference mark.
  EXPECT_NE(StoryText(*model->FootNotes().GetItem(0)->GetPieceTable()).find(u"Footnote text"),
            core::String::npos);
  EXPECT_NE(StoryText(*model->EndNotes().GetItem(0)->GetPieceTable()).find(u"Endnote text"),
            core::String::npos);
  ASSERT_EQ(Main()->Fields().Count(), 1);
  core::String code;
  const Field& field = *Main()->Fields().GetItem(0);
  // The code lies between the field's first mark and the run at Code().End(), and may be split
  // over several runs, so they are joined before the search.
  for (int32_t r = field.Code().Start() + 1; r < field.Code().End(); ++r)
    code += Main()->GetRunText(r);
  EXPECT_NE(code.find(u"PAGE"), core::String::npos);
  ASSERT_EQ(Main()->Bookmarks().Count(), 1);
  const Bookmark* mark = Main()->Bookmarks().GetItem(0);
  EXPECT_EQ(mark->Name(), u"Mark");
  // "marked" has six characters; the difference of the two positions does not depend on what the
  // notes and the field before it take up.
  EXPECT_EQ(mark->End() - mark->Start(), 6);
  // Two sections: the first with its header, the second with two columns.
  ASSERT_GE(model->Sections()->Count(), 2);
  // The count was asserted as at least two, not exactly two, because the change of master page
  // before the last paragraph can add a section. Items 0 and 1 are all that is used here.
  auto* firstSection = static_cast<Section*>(model->Sections()->GetItem(0));
  ASSERT_NE(firstSection->GetOddPageHeader(), nullptr);
  EXPECT_EQ(StoryText(*static_cast<PieceTable*>(firstSection->GetOddPageHeader()->PieceTable())),
            u"Header One");
  const ColumnsInfo& columns =
      static_cast<Section*>(model->Sections()->GetItem(1))->Columns().Info();
  EXPECT_EQ(columns.ColumnCount, 2);

  // The text agrees with LibreOffice's own text of the RTF file.
  const std::vector<uint8_t> txt = core::ReadFileBytes(dir.File(u"txt/formatted.txt"));
  std::string text(txt.begin(), txt.end());
  // A byte order mark would become the first character of the first line, and the first piece
  // would no longer be found at offset 0.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Texts lines;
  size_t start = 0;
  // A line counts when its line feed is found, so "a\nb\n" gives two lines and no empty third.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(core::U16(text.substr(start, end - start)));
  // LibreOffice writes a section break as "\\par \\sect": the empty paragraph that holds the
  // break is a paragraph here (as in Word) but no line of LibreOffice's text.
  std::vector<int32_t> paragraphs;
  for (int32_t p = 0; p < Main()->Paragraphs().Count(); ++p) {
    const SimpleParagraph* paragraph = Main()->Paragraphs().GetItem(p);
    const bool sectionBreak =
        dynamic_cast<SectionRun*>(Main()->Runs().GetItem(paragraph->LastRunIndex())) != nullptr;
    // Length 1 means the break stands alone; a paragraph with text before its section break is
    // kept. Indexes are collected, so lines[i] is paired with paragraphs[i] and not with paragraph
    // i.
    if (!(sectionBreak && paragraph->Length() == 1)) paragraphs.push_back(p);
  }
  // Equal sizes also keep lines[i] in range in the loop below, so a mismatch ends the test here
  // and prints both texts.
  ASSERT_EQ(lines.size(), paragraphs.size()) << core::U8(Text()) << "\n" << text;
  for (size_t i = 0; i < paragraphs.size(); ++i)
    EXPECT_TRUE(AgreesWithLine(VisiblePieces(*Main(), paragraphs[i]), lines[i]))
        << core::U8(lines[i]);
}

}  // namespace
}  // namespace qv::wp
