// The RTF writer as a whole: the header it writes from the export tables, font names in
// their encodings, and documents saved through the model and read back by our reader and
// by LibreOffice.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "core/variant.h"
#include "platform/text/encoding.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/export/rtf_exporter.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/chunked_string_builder.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp::test {
namespace {

// Exports the fixture's model to RTF and describes its paragraphs, so that a test can read a
// document, write it, read the result and compare. Write calls the exporter directly without
// options, while some tests save through the model's internal API instead. The model member is
// shared by reading and writing, so what a test wants to compare has to be copied out before the
// second Read.
class RtfWriterFixture : public RtfReaderFixture {
 protected:
  std::string Write() {
    RtfExporter exporter(model.get(), nullptr);
    return core::U8(exporter.ExportToString());
  }
  // Each paragraph's number (when it has one) and text.
  RtfDocumentExporterOptions saveOptions;
  // Gives the paragraphs joined by bars, a list number and a space before the text of a list item,
  // as in "1. first|a) inner|2. second". The numbers are computed from the list and are not part
  // of the paragraph text, so comparing this string checks numbering as well as content.
  core::String Listed() const {
    core::String text;
    for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
      if (i > 0) text += u"|";
      Paragraph* p = ParagraphAt(i);
      if (p->IsInList()) text += p->GetNumberingListText() + u" ";
      text += Paragraphs()[static_cast<size_t>(i)];
    }
    return text;
  }
};

// The fixture's model is written without reading anything into it, so the output shows what the
// writer emits of its own accord.
TEST_F(RtfWriterFixture, HeaderOfAnEmptyDocument) {
  const std::string rtf = Write();
  // A backward search from position 0 can match only at the very start, so this is a starts-with
  // test: the header has to open with exactly these words in this order.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\deff0{\\fonttbl{\\f0 Calibri;}}{\\colortbl ;", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("{\\*\\defchp"), std::string::npos);
  EXPECT_NE(rtf.find("{\\stylesheet"), std::string::npos);
  // The override table is written even when it is empty, whereas the list table below is left out.
  EXPECT_NE(rtf.find("{\\*\\listoverridetable}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\fet"), std::string::npos);
  EXPECT_EQ(rtf.find("\\facingp"), std::string::npos);
  EXPECT_EQ(rtf.find("\\*\\listtable"), std::string::npos);
  EXPECT_EQ(rtf.find("\\*\\protusertbl"), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
}

// Covers a plain name, a name with characters that RTF reserves and a Cyrillic name given as bytes
// under charset 204. The variables check the same escaping outside the font table.
TEST_F(RtfWriterFixture, FontNamesAndDocumentVariables) {
  Read(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Semi;}{\\f2\\fcharset204 "
      "\\'c0\\'f0\\'e8\\'e0\\'eb;}}\\pard\\f0 a{\\f1 b}{\\f2 c}\\par}");
  // A name from an opened document may hold what RTF escapes.
  Main()->Runs().GetItem(1)->GetCharacterProperties().SetFontName(u"Semi;Colon{x}");
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  model->Variables().Add(u"first", core::Variant(u"one"));
  model->Variables().Add(u"second", core::Variant(u"t}wo"));
  const std::string rtf = Write();
  // A semicolon ends a font table entry and braces delimit groups, so inside a name they go out as
  // hex escapes: 3b, 7b and 7d. Left as they are, they would cut the name short or unbalance the
  // groups.
  EXPECT_NE(rtf.find(" Semi\\'3bColon\\'7bx\\'7d;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\docvar{first}{one}}"), std::string::npos) << rtf;
  // The brace within the value is escaped too, or it would close the variable's group after the t.
  EXPECT_NE(rtf.find("{\\*\\docvar{second}{t\\'7dwo}}"), std::string::npos) << rtf;
  // The output is read again to show that the escaped header still parses, and that the odd and
  // even pages setting and the third run's font survive.
  Read(rtf);
  EXPECT_TRUE(model->GetDocumentSettings().DifferentOddAndEvenPages());
  // The Cyrillic name goes through a code page that holds it, and reads back.
  EXPECT_EQ(FontAt(2), u"\u0410\u0440\u0438\u0430\u043B");
}

// A save holds the writer's text in the options' code page: byte for byte where that code
// page writes 7-bit text as itself, through the encoding where it does not; a run whose text
// crosses the story's text chunks is written whole.
TEST_F(RtfWriterFixture, SavedBytesAreTheTextInTheCodePage) {
  Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 \\'c0\\'f0;}}\\pard\\f0 a{\\f1 b}\\par}");
  // With 5 characters before the filler and 8 after it, the run is 13 longer than a default chunk
  // and cannot fit into one. The accented letter near its end needs an escape.
  const core::String run =
      u"begin" + core::String(ChunkedStringBuilder::kDefaultMaxChunkSize, u'x') + u"caf\u00E9 end";
  Main()->InsertText(1, run);
  // The test would prove nothing about crossing chunks if the buffer still held a single one, so
  // this stops it early.
  ASSERT_GT(Main()->TextBuffer().ChunkCount(), 1);
  // Code pages 1252 and 1251 write 7-bit text as the same bytes; 1200 is UTF-16, where a character
  // takes two bytes, so the text has to pass through the encoding.
  for (const uint32_t codePage : {1252u, 1251u, 1200u}) {
    SCOPED_TRACE(codePage);
    const platform::text::Encoding& encoding = platform::text::Encoding::GetEncoding(codePage);
    RtfDocumentExporterOptions options;
    options.SetActualEncoding(&encoding);
    core::MemoryStream saved;
    model->InternalAPI()->SaveDocumentRtfContent(saved, options);
    // The pointer aliases an empty owner: it refers to the local options without owning them and
    // will not delete them. The options must therefore outlive the exporter, which they do as both
    // end with this loop pass.
    RtfExporter exporter(model.get(),
                         std::shared_ptr<IExporterOptions>(std::shared_ptr<void>(), &options));
    const core::String text = exporter.ExportToString();
    // The filler must appear in one unbroken piece, so a group or command written at a chunk
    // boundary would make the search fail. The accented letter, U+00E9, is decimal 233 and appears
    // as an escape.
    EXPECT_NE(text.find(u"begin" + core::String(ChunkedStringBuilder::kDefaultMaxChunkSize, u'x') +
                        u"caf\\u233"),
              core::String::npos);
    // The string export encoded as a whole is the reference for the bytes that the save produced.
    EXPECT_EQ(saved.Data(), encoding.GetBytes(text));
    // A stream derived from a memory stream is written to, not handed the bytes.
    struct Relaying : core::MemoryStream {
      // Collects what arrives through the overridden Write. The base class's own buffer is
      // bypassed, so bytes placed there directly would be missing from this vector and the
      // comparison below would fail.
      std::vector<uint8_t> written;
      int64_t Write(const void* buffer, int64_t count) override {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        written.insert(written.end(), bytes, bytes + count);
        return count;
      }
    } relaying;
    // The same document and options are saved again, so a difference can come only from the way
    // the bytes reach the stream.
    model->InternalAPI()->SaveDocumentRtfContent(relaying, options);
    EXPECT_EQ(relaying.written, saved.Data());
  }
}

// Styles, lists, a table with a nested table and formatting, saved through the model.
constexpr const char* kRichDocument =
    "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
    "{\\stylesheet{\\fs22 Normal;}{\\s1\\sbasedon0\\b\\fs32 Heading 1;}{\\*\\cs2\\i Quote;}}"
    "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
    "\\fi-360\\li720}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}"
    "\\fi-360\\li1440}\\listid3}}"
    "{\\*\\listoverridetable{\\listoverride\\listid3\\ls1}}"
    "\\pard\\s1\\b\\fs32 Title\\par"
    "\\pard\\ls1 first\\par\\pard\\ls1\\ilvl1 inner\\par\\pard\\ls1 second\\par"
    "\\pard\\f1\\cf1 Red {\\cs2\\i quoted} text\\par"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A1\\cell\\pard\\intbl B1\\cell\\row"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A2\\cell\\pard\\intbl\\itap2 N1\\nestcell "
    "N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx4000\\cellx5000\\nestrow}{\\nonesttables\\par}"
    "\\pard\\intbl B2\\cell\\row"
    "\\pard Last\\par}";

// Runs the rich sample through the model's own save call and back, then checks the list numbers,
// tables, paragraph style, direct formatting and character style.
TEST_F(RtfWriterFixture, SavedDocumentsReadBack) {
  Read(kRichDocument);
  const core::String listed = Listed();
  // The first level numbers with digits and a full stop, the second with letters and a bracket,
  // and returning to the first level continues at 2. The nested cells N1 and N2 stand before B2
  // because their table lies inside the second row's first cell.
  EXPECT_EQ(listed, u"Title|1. first|a) inner|2. second|Red quoted text|A1|B1|A2|N1|N2|B2|Last");
  // The count is kept as a number before the model is read into again. The text alone would not
  // show a nested table that had been flattened into its neighbours.
  const int32_t tables = Main()->Tables().Count();
  const std::string rtf = core::U8(model->InternalAPI()->GetDocumentRtfContent());
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;

  Read(rtf);
  EXPECT_EQ(Listed(), listed) << rtf;
  EXPECT_EQ(Main()->Tables().Count(), tables);
  EXPECT_TRUE(CharactersAt(0).FontBold());
  EXPECT_EQ(ParagraphAt(0)->GetParagraphStyle()->StyleName(), u"Heading 1");
  // Position of the first character of the red paragraph: the lengths of the four paragraphs
  // before it plus one for each of their marks. Here that is 5 + 5 + 5 + 6 + 4 = 25.
  const int32_t red = static_cast<int32_t>(Paragraphs()[0].size() + Paragraphs()[1].size() +
                                           Paragraphs()[2].size() + Paragraphs()[3].size() + 4);
  EXPECT_EQ(FontAt(red), u"Courier New");
  // The mask drops the top byte and leaves red, green and blue; red 200 is C8 in hex.
  EXPECT_EQ(CharactersAt(red).ForeColor() & 0xFFFFFFu, 0xC80000u);
  // The run in the character style keeps it.
  const int32_t quote = model->CharacterStyles().GetStyleIndexByName(u"Quote");
  ASSERT_GE(quote, 0);
  // One run, the word "quoted", should carry the style. None would mean that the style was lost,
  // more than one that it spread or that the run was split.
  int32_t styled = 0;
  for (int32_t r = 0; r < Main()->Runs().Count(); ++r)
    if (Main()->Runs().GetItem(r)->CharacterStyleIndex() == quote) ++styled;
  EXPECT_EQ(styled, 1) << rtf;
}

// One field has a plain result, the other a switch in its code and a bold result, so the result's
// formatting is written inside the field as well.
TEST_F(RtfWriterFixture, FieldsReadBackWithTheirCodesAndResults) {
  Read(
      "{\\rtf1\\pard page {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} of "
      "{\\field{\\*\\fldinst NUMPAGES \\\\* Arabic}{\\fldrslt {\\b 9}}}\\par}");
  ASSERT_EQ(Main()->Fields().Count(), 2);
  // The paragraph is copied before writing and compared as a whole afterwards, so a change in the
  // text around the fields is noticed too.
  const core::String text = Paragraphs()[0];
  const std::string rtf = Write();
  EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{"), std::string::npos) << rtf;
  Read(rtf);
  ASSERT_EQ(Main()->Fields().Count(), 2);
  EXPECT_EQ(Paragraphs()[0], text);
}

// Reads one footnote of two paragraphs and one endnote, which RTF marks by \ftnalt within an
// ordinary footnote group. The body and both note stories are compared before and after.
TEST_F(RtfWriterFixture, NotesReadBackWithTheirReferences) {
  Read(
      "{\\rtf1\\pard a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} first note\\par second}b"
      "{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} end note}c\\par}");
  ASSERT_EQ(model->FootNotes().Count(), 1);
  ASSERT_EQ(model->EndNotes().Count(), 1);
  // These are copies of the text. The notes themselves may not be used after the second Read, so
  // they are looked up again there.
  const core::String text = Text();
  const core::String foot = StoryText(*model->FootNotes().GetItem(0)->GetPieceTable());
  const core::String end = StoryText(*model->EndNotes().GetItem(0)->GetPieceTable());
  const std::string rtf = Write();
  // The value 2 tells a reader that the document has both footnotes and endnotes.
  EXPECT_NE(rtf.find("\\fet2"), std::string::npos) << rtf;
  Read(rtf);
  // Counts are asserted before the items are fetched, as the lines below take item 0 of either
  // collection.
  ASSERT_EQ(model->FootNotes().Count(), 1) << rtf;
  ASSERT_EQ(model->EndNotes().Count(), 1);
  EXPECT_EQ(Text(), text) << rtf;
  EXPECT_EQ(StoryText(*model->FootNotes().GetItem(0)->GetPieceTable()), foot);
  EXPECT_EQ(StoryText(*model->EndNotes().GetItem(0)->GetPieceTable()), end);
}

// One bookmark spans two paragraphs and the other is empty and lies within it, so their starts and
// ends interleave in the output.
TEST_F(RtfWriterFixture, BookmarksReadBackAtTheirPlaces) {
  Read(
      "{\\rtf1\\pard one {\\*\\bkmkstart Whole}two {\\*\\bkmkstart Empty}{\\*\\bkmkend Empty}"
      "three\\par four{\\*\\bkmkend Whole} five\\par}");
  ASSERT_EQ(Main()->Bookmarks().Count(), 2);
  const std::string rtf = Write();
  Read(rtf);
  BookmarkCollection& bookmarks = Main()->Bookmarks();
  ASSERT_EQ(bookmarks.Count(), 2) << rtf;
  // Looked up by name, so the test does not depend on the order in which the bookmarks are read
  // back.
  Bookmark* whole = bookmarks.FindByName(u"Whole");
  Bookmark* empty = bookmarks.FindByName(u"Empty");
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(empty, nullptr);
  // "one " fills positions 0 to 3, so Whole starts at 4. "two " ends at 7, which puts Empty at 8.
  // "three" runs to 12, the paragraph mark is 13 and "four" ends at 17, so Whole ends at 18, the
  // position after its last character.
  EXPECT_EQ(whole->NormalizedStart(), 4);
  EXPECT_EQ(whole->NormalizedEnd(), 18);
  EXPECT_EQ(empty->NormalizedStart(), 8);
  EXPECT_EQ(empty->NormalizedEnd(), 8);
}

// A page break opening a paragraph is written as its page break before, once; in a paragraph
// that breaks before already it stays a break of its own. A bookmark right after the break
// keeps its place.
TEST_F(RtfWriterFixture, APageBreakOpeningAParagraphIsWrittenOnceWithTheBookmarkAfterIt) {
  // Counts a control word only where no letter follows, since a longer word may begin with the
  // same letters. In "\pagebb" the search for "\page" finds a match followed by b and passes over
  // it.
  const auto count = [](const std::string& rtf, const std::string& keyword) {
    int n = 0;
    for (size_t at = rtf.find(keyword); at != std::string::npos; at = rtf.find(keyword, at + 1))
      if (at + keyword.size() >= rtf.size() || !std::isalpha(rtf[at + keyword.size()])) ++n;
    return n;
  };
  const struct {
    const char* Name;
    const char* Rtf;
    bool BreakInText;
  } cases[] = {
      {"a break alone",
       "{\\rtf1\\pard one\\par\\pard \\page{\\*\\bkmkstart B}two{\\*\\bkmkend B}\\par}", false},
      {"a break in a paragraph breaking before",
       "{\\rtf1\\pard one\\par\\pard\\pagebb \\page{\\*\\bkmkstart B}two{\\*\\bkmkend B}\\par}",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case, and each read of written output, starts from a new model, so a page break
    // property set by an earlier document cannot make a check pass.
    model = DocumentModel::CreateNew();
    Read(c.Rtf);
    // Both samples first read as a break character within the text; it is the writer that turns
    // the first one into a property.
    ASSERT_EQ(Paragraphs()[1], u"\ftwo");
    const std::string rtf = Write();
    // Both cases write the property once. A separate \page is expected just in the second, where
    // the property was already set and the character is a further break.
    EXPECT_EQ(count(rtf, "\\pagebb"), 1) << rtf;
    EXPECT_EQ(count(rtf, "\\page"), c.BreakInText ? 1 : 0) << rtf;
    model = DocumentModel::CreateNew();
    Read(rtf);
    EXPECT_TRUE(ParagraphAt(1)->PageBreakBefore());
    EXPECT_EQ(Paragraphs()[1], c.BreakInText ? u"\ftwo" : u"two") << rtf;
    Bookmark* bookmark = Main()->Bookmarks().FindByName(u"B");
    ASSERT_NE(bookmark, nullptr);
    // The bookmark has to start at "two" whether or not the break character is still there: at 4
    // when it became a property, at 5 when it stays in the text.
    EXPECT_EQ(bookmark->NormalizedStart(), static_cast<int32_t>(Text().find(u"two"))) << rtf;
    EXPECT_EQ(bookmark->NormalizedEnd(), static_cast<int32_t>(Text().find(u"two")) + 3);
  }
}

// One range belongs to a named user, the other to a group, and the document is protected. The
// user's name is stored in the table at the head of the file and the range refers to it by number.
TEST_F(RtfWriterFixture, RangePermissionsAndProtectionReadBack) {
  Read(
      "{\\rtf1{\\*\\protusertbl{Alice}}\\enforceprot1\\annotprot\\readprot\\protlevel3"
      "\\pard one {\\*\\protstart 0100010000000000}two{\\*\\protend 0100010000000000} "
      "{\\*\\protstart FAFF010001000000}three{\\*\\protend FAFF010001000000}\\par}");
  RangePermissionCollection& read = Main()->RangePermissions();
  ASSERT_EQ(read.Count(), 2);
  const std::string rtf = Write();
  EXPECT_NE(rtf.find("{\\*\\protusertbl{Alice}}"), std::string::npos) << rtf;
  Read(rtf);
  EXPECT_TRUE(model->ProtectionProperties().EnforceProtection());
  RangePermissionCollection& permissions = Main()->RangePermissions();
  ASSERT_EQ(permissions.Count(), 2) << rtf;
  // The range's own mark holds no name, so getting Alice back shows that the number still points
  // at the right entry of the user table.
  EXPECT_EQ(permissions.GetItem(0)->UserName(), u"Alice");
  // "one " takes positions 0 to 3, so "two" covers 4 up to 7, with the end exclusive.
  EXPECT_EQ(permissions.GetItem(0)->NormalizedStart(), 4);
  EXPECT_EQ(permissions.GetItem(0)->NormalizedEnd(), 7);
  EXPECT_EQ(permissions.GetItem(1)->Group(), read.GetItem(1)->Group());
  // Two empty names would also be equal, so the group is checked to have one.
  EXPECT_FALSE(permissions.GetItem(1)->Group().empty());
}

// Goes through two writes: first the short Word 2003 hash, then, on the model just read, a salted
// hash with its algorithm and iteration count.
TEST_F(RtfWriterFixture, PasswordHashesReadBack) {
  DocumentProtectionProperties& protection = model->ProtectionProperties();
  protection.SetEnforceProtection(true);
  protection.SetWord2003PasswordHash({0x12, 0x34, 0x56, 0x78});
  std::string rtf = Write();
  // The bytes 12 34 56 78 are written last to first, as 78563412, and the reader has to turn them
  // round again, which the check below confirms.
  EXPECT_NE(rtf.find("{\\info{\\*\\password 78563412}}"), std::string::npos) << rtf;
  Read(rtf);
  EXPECT_EQ(ProtectionBytesOf(model->ProtectionProperties().Word2003PasswordHash()),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));

  // Fetched anew from the model after reading. The four values are set together because the hash
  // can be checked against a password only with its algorithm, count and prefix.
  DocumentProtectionProperties& strong = model->ProtectionProperties();
  strong.SetHashAlgorithmType(HashAlgorithmType::SHA512);
  strong.SetHashIterationCount(100000);
  strong.SetPasswordHash({1, 2, 3, 4});
  strong.SetPasswordPrefix({9, 8});
  rtf = Write();
  Read(rtf);
  const DocumentProtectionProperties& read = model->ProtectionProperties();
  EXPECT_EQ(read.HashAlgorithmType(), HashAlgorithmType::SHA512) << rtf;
  EXPECT_EQ(read.HashIterationCount(), 100000);
  EXPECT_EQ(ProtectionBytesOf(read.PasswordHash()), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(ProtectionBytesOf(read.PasswordPrefix()), (std::vector<uint8_t>{9, 8}));
}

// The first section is landscape with a header and a footer, the second portrait with its own
// margin, numbering and columns. Different values on either side show whether a setting leaks into
// the neighbour.
TEST_F(RtfWriterFixture, SectionsWithTheirPagesAndMargins) {
  Read(
      "{\\rtf1\\sectd\\pgwsxn16838\\pghsxn11906\\lndscpsxn\\marglsxn720{\\headerr\\pard Head"
      "\\par}{\\footerr\\pard Foot\\par}one\\sect\\sectd\\margtsxn2000\\pgnstarts5\\pgnrestart"
      "\\cols2\\colsx400\\linebetcol two\\par}");
  ASSERT_EQ(model->Sections()->Count(), 2);
  const std::string rtf = Write();
  Read(rtf);
  ASSERT_EQ(model->Sections()->Count(), 2) << rtf;
  EXPECT_EQ(Text(), u"one|two");
  auto* first = static_cast<Section*>(model->Sections()->GetItem(0));
  auto* second = static_cast<Section*>(model->Sections()->GetItem(1));
  // The sample gives twips and the model keeps its own units, so the expected sizes go through the
  // model's converter rather than being compared as raw numbers.
  const DocumentModelUnitConverter& units = *model->GetUnitConverter();
  EXPECT_TRUE(first->Page().Landscape());
  EXPECT_EQ(first->Page().Width(), units.TwipsToModelUnits(16838));
  EXPECT_EQ(first->Margins().Left(), units.TwipsToModelUnits(720));
  // The second section resets to defaults with \sectd, so the landscape flag of the first must not
  // carry over.
  EXPECT_FALSE(second->Page().Landscape());
  EXPECT_EQ(second->Margins().Top(), units.TwipsToModelUnits(2000));
  // A restart is the opposite of continued numbering, so this flag has to be false for the
  // starting number 5 to count.
  EXPECT_FALSE(second->PageNumbering().Info().GetContinueNumbering());
  EXPECT_EQ(second->PageNumbering().Info().FirstPageNumber, 5);
  EXPECT_EQ(second->Columns().Info().ColumnCount, 2);
  EXPECT_EQ(second->Columns().Info().Space, units.TwipsToModelUnits(400));
  EXPECT_TRUE(second->Columns().DrawVerticalSeparator());
  EXPECT_EQ(first->Columns().Info().ColumnCount, 1);
  // \headerr and \footerr are the right-hand page's variants, which the model holds under Odd.
  SectionHeader* header = first->Headers().GetObject(RichTextHeaderFooterType::Odd);
  SectionFooter* footer = first->Footers().GetObject(RichTextHeaderFooterType::Odd);
  ASSERT_NE(header, nullptr) << rtf;
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(StoryText(*static_cast<PieceTable*>(header->PieceTable())), u"Head");
  EXPECT_EQ(StoryText(*static_cast<PieceTable*>(footer->PieceTable())), u"Foot");
}

// Section and document settings that differ from their defaults survive a save and a read.
TEST_F(RtfWriterFixture, SectionAndNoteSettingsReadBack) {
  Read(
      "{\\rtf1\\ftnnruc\\ftnstart3\\ftnrstcont\\aftnnalc\\aendnotes\\aftnrestart"
      "\\sectd\\sbkodd\\vertalc\\titlepg\\binfsxn2\\binsxn3\\pgnucrm\\pgnhnsp\\pgnhn2"
      "\\linemod5\\linex360\\linestarts4\\linerestart\\psz9\\stextflow1\\sftnnrlc\\sftnstart7"
      "\\saftnnruc\\saftnrstcont one\\par}");
  // Our reader takes the background up with the shapes; the writer's group is checked.
  model->GetDocumentSettings().SetPageBackColor(0xFFFF0000u);
  // Gathers the settings as plain integers from the current model; it captures the fixture, so it
  // can be called again after the second Read. The order of the entries matters only in that both
  // calls use the same one.
  const auto values = [this]() {
    auto* s = static_cast<Section*>(model->Sections()->GetItem(0));
    const GeneralSectionInfo& g = s->GeneralSettings().Info();
    const PageNumberingInfo& n = s->PageNumbering().Info();
    const LineNumberingInfo& l = s->LineNumbering().Info();
    const FootNoteInfo& f = s->FootNote().Info();
    const FootNoteInfo& e = s->EndNote().Info();
    return std::vector<int32_t>{static_cast<int32_t>(g.StartType),
                                static_cast<int32_t>(g.VerticalTextAlignment),
                                g.DifferentFirstPage,
                                g.FirstPagePaperSource,
                                g.OtherPagePaperSource,
                                static_cast<int32_t>(g.TextDirection),
                                static_cast<int32_t>(n.NumberingFormat),
                                n.ChapterSeparator,
                                n.ChapterHeaderStyle,
                                l.Step,
                                l.Distance,
                                l.StartingLineNumber,
                                static_cast<int32_t>(l.NumberingRestartType),
                                static_cast<int32_t>(s->Page().Info().PaperKind),
                                static_cast<int32_t>(f.NumberingFormat),
                                f.StartingNumber,
                                static_cast<int32_t>(f.NumberingRestartType),
                                static_cast<int32_t>(e.NumberingFormat),
                                static_cast<int32_t>(e.Position),
                                static_cast<int32_t>(e.NumberingRestartType)};
  };
  // The reference is what the first read produced. A setting that the writer leaves out comes back
  // as its default and makes the two lists differ.
  const std::vector<int32_t> read = values();
  const std::string rtf = Write();
  EXPECT_NE(rtf.find("\\vertalc"), std::string::npos) << rtf;
  // The fill colour has red in its lowest byte, so the opaque red 0xFFFF0000 is written as 255.
  EXPECT_NE(rtf.find("{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}}}"),
            std::string::npos)
      << rtf;
  Read(rtf);
  EXPECT_EQ(values(), read) << rtf;

  // Default settings write none of their keywords but the margins, which another reader
  // would take as RTF's own.
  model = DocumentModel::CreateNew();
  const std::string plain = Write();
  EXPECT_NE(plain.find("\\marglsxn1700\\margrsxn850\\margtsxn1133\\margbsxn1133"),
            std::string::npos)
      << plain;
  // These are searched as prefixes, so "\sbk" also catches \sbkodd and "\pgn" catches the whole
  // family of page number words.
  for (const char* keyword : {"\\sbk", "\\vertal", "\\pgn", "\\line", "\\sftn", "\\saftn", "\\ftn",
                              "\\aftn", "\\aend", "\\background", "\\psz"})
    EXPECT_EQ(plain.find(keyword), std::string::npos) << keyword << "\n" << plain;
}

// What closes a paragraph group: the text from the end of `text` to the next group end.
std::string AfterText(const std::string& rtf, const std::string& text) {
  const size_t at = rtf.find(text + "}");
  if (at == std::string::npos) return "(not found)";
  const size_t from = at + text.size() + 1;
  return rtf.substr(from, rtf.find_first_of("{}", from) - from);
}

// The marks, list numbers, kept code views, kerning and hidden text of the body.
TEST_F(RtfWriterFixture, BodyOptionsAndMarkers) {
  Read(
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid1}{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00);}"
      "{\\levelnumbers\\'01;}}\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
      "{\\listoverride\\listid2\\ls2}}"
      "{\\headerr\\pard head\\par}\\pard\\ls2 one\\par\\pard\\ls2 two {\\v hidden}"
      "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\sect\\pard last\\par}");
  // Put into code view here so that the default export can be seen to leave the state out.
  Main()->Fields().GetItem(0)->SetIsCodeView(true);
  model->GetDocumentSettings().SetUpdateDocVariablesBeforePrint(
      UpdateDocVariablesBeforePrint::Never);

  std::string rtf = Write();
  // Each number as a group of its own before the paragraph, its separator after it.
  EXPECT_NE(rtf.find("{\\listtext\\pard"), std::string::npos) << rtf;
  // The bracket comes from the second list's format, where the first list would give a full stop.
  // The number's group closes before the paragraph's own formatting begins.
  EXPECT_NE(rtf.find(" 1)\\tab }\\pard\\plain"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" 2)\\tab }"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\v"), std::string::npos);
  EXPECT_NE(rtf.find("\\sect\\sectd"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\docvar{__qe_updateDocVarBeforePrint}{never}}"), std::string::npos);
  // The first list is used by nothing: only the second is written.
  EXPECT_EQ(rtf.find("\\listid1"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\qvfldcodeview"), std::string::npos);
  EXPECT_EQ(rtf.find("\\kerning"), std::string::npos);
  EXPECT_NE(AfterText(rtf, "last").find("\\par"), std::string::npos) << rtf;
  Read(rtf);
  // The 16 characters are "1) one", the bar and "2) two hi". The cut falls inside the hidden word,
  // before the field, so the check covers numbering and hidden text but not the field.
  EXPECT_EQ(Listed().substr(0, 16), u"1) one|2) two hi") << rtf;

  // A copy that keeps the code view (fields not updated on paste), with kerning, and
  // without the final mark: headers keep theirs.
  model->GetFieldOptions().SetUpdateFieldsOnPaste(false);
  // Set once more, because the document now in the model came from an output that did not record
  // the code view.
  Main()->Fields().GetItem(0)->SetIsCodeView(true);
  auto options = std::make_shared<RtfDocumentExporterOptions>();
  options->SetExportFinalParagraphMark(ExportFinalParagraphMark::Never);
  options->Compatibility().SetKerning(true);
  {
    RtfExporter exporter(model.get(), options);
    // Has to be set before the export call, which writes the fields.
    exporter.KeepFieldCodeViewState = true;
    rtf = core::U8(exporter.ExportToString());
  }
  EXPECT_NE(rtf.find("{\\field\\qvfldcodeview{\\*\\fldinst"), std::string::npos) << rtf;
  // Kerning is switched on before the run's text and off after it, inside the run's group. That is
  // why the texts looked up below end in \kerning0.
  EXPECT_NE(rtf.find("\\kerning1 one\\kerning0}"), std::string::npos) << rtf;
  EXPECT_NE(AfterText(rtf, "head\\kerning0").find("\\par"), std::string::npos) << rtf;
  // Leaving out the final mark concerns the end of the body; the header's paragraph above still
  // closes with its own.
  EXPECT_EQ(AfterText(rtf, "last\\kerning0").find("\\par"), std::string::npos) << rtf;
}

// A permission for everyone is numbered as the group: FFFF, then 0100.
TEST_F(RtfWriterFixture, PermissionForEveryone) {
  Read(
      "{\\rtf1\\pard body {\\*\\protstart FFFF010000000000}open"
      "{\\*\\protend FFFF010000000000}\\par}");
  ASSERT_EQ(Main()->RangePermissions().Count(), 1);
  const std::string rtf = Write();
  // The end mark has to repeat the digits of the start mark, since they are what ties the two
  // together.
  EXPECT_NE(rtf.find("{\\*\\protstart FFFF010000000000}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\*\\protend FFFF010000000000}"), std::string::npos);
}

// Saves the rich sample to a file and has LibreOffice convert it three times. The text output is
// compared line by line; for odt and pdf it is enough that the conversion produces a file.
TEST_F(RtfWriterFixture, LibreOfficeReadsOurRtf) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  Read(kRichDocument);
  // Each paragraph as LibreOffice's text gives it: the list number, a space, the text.
  std::vector<std::string> expected;
  for (int32_t i = 0; i < Main()->Paragraphs().Count(); ++i) {
    core::String line = Paragraphs()[static_cast<size_t>(i)];
    if (ParagraphAt(i)->IsInList()) line = ParagraphAt(i)->GetNumberingListText() + u" " + line;
    if (!line.empty()) expected.push_back(core::U8(line));
  }
  ::qv::test::TempDir dir;
  {
    // The stream goes out of scope, and so is closed, before LibreOffice opens the file.
    core::FileStream out(dir.File(u"ours.rtf"), core::FileMode::Create);
    model->InternalAPI()->SaveDocumentRtfContent(out, saveOptions);
  }
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  std::string output;
  // The runs follow one another and share the profile directory. A failed one ends the test, since
  // the checks below need the files.
  for (const char* target : {"txt:Text (encoded):UTF8,LF", "odt", "pdf"})
    ASSERT_EQ(
        ::qv::test::RunProgram({soffice, profile, "--headless", "--convert-to", target, "--outdir",
                                core::U8(dir.File(u"out")), core::U8(dir.File(u"ours.rtf"))},
                               output),
        0)
        << output;
  const std::vector<uint8_t> txt = core::ReadFileBytes(dir.File(u"out/ours.txt"));
  std::string text(txt.begin(), txt.end());
  // A UTF-8 byte order mark at the start would otherwise become part of the first line and spoil
  // its comparison.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Indents come first on LibreOffice's lines; a tab after a number reads as a space.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
    // Done after the leading blanks are removed, so it affects just the tabs within a line: "1.",
    // a tab and "first" become "1. first", the form built for the expected lines.
    for (char& c : line)
      if (c == '\t') c = ' ';
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(core::FileExists(dir.File(u"out/ours.odt")));
  EXPECT_TRUE(core::FileExists(dir.File(u"out/ours.pdf")));
}

}  // namespace
}  // namespace qv::wp::test
