// DOCX files other programs write: LibreOffice's conversions of text, HTML and a flat
// OpenDocument text with styles, lists, notes, fields, hyperlinks, merged cells and
// protection, a Standard-encrypted copy of one, and documents python-docx builds with
// breaks, sections and headers, and with styles, lists and merged cells. Each loads with the
// paragraph texts of LibreOffice's own text conversion and the source's structure. Skipped
// when the peers are not installed.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/crypto/office_crypto_container.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using Strings = std::vector<std::string>;

// Each test here takes a DOCX from another program or builds one, loads it into a DocumentModel
// and compares its lines with the text LibreOffice makes of the same file. Convert runs soffice
// and LibreOfficeLines uses it to get the expected lines; OurLines and VisibleLines make ours,
// both through SplitLines so that the two sides are cut alike. The other helpers look at what
// plain text can't show: styles, lists, notes and table shapes. SetUp has to find soffice before
// Convert can run, and all files of a test lie in dir_.
class DocxPeerFixture : public ::testing::Test {
 protected:
  // Registration sits in the constructor and its reverse in the destructor, so the pair stays
  // balanced even when SetUp ends the test early. gtest makes a new fixture object for each test.
  DocxPeerFixture() { RegisterWordProcessorFormats(); }
  ~DocxPeerFixture() override { UnregisterWordProcessorFormats(); }

  void SetUp() override {
    soffice_ = test::FindProgram("soffice");
    if (soffice_.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  }
  // LibreOffice converts the files into the folder; false when it fails.
  bool Convert(const std::vector<std::string>& options, const std::vector<core::String>& files,
               const core::String& outDir) {
    // A profile inside the temporary folder keeps this run apart from a LibreOffice the user has
    // open: instances sharing a profile hand work to each other, and the user's settings could
    // change the output.
    std::vector<std::string> argv = {
        soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")), "--headless"};
    // Every option and its value are separate elements, so filter names with spaces need no
    // quoting here. The input files must come last, after the output folder.
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("--outdir");
    argv.push_back(core::U8(outDir));
    for (const core::String& file : files) argv.push_back(core::U8(file));
    // RunProgram needs somewhere to put the program's output, but Convert drops it and judges by
    // the exit code alone.
    std::string output;
    return test::RunProgram(argv, output) == 0;
  }
  // The lines of LibreOffice's text conversion of a DOCX file, without empty ones.
  Strings LibreOfficeLines(const core::String& docx) {
    // This is an EXPECT because gtest's ASSERT macros need a function returning void. After a
    // failed conversion the method records the failure and still goes on to read the text file, so
    // callers can check for an empty result.
    EXPECT_TRUE(Convert({"--convert-to", "txt:Text (encoded):UTF8,LF"}, {docx}, dir_.File(u"txt")));
    // Takes the file name after the last slash and swaps its extension: "docx/page.docx" gives
    // "page.docx", and less five characters plus ".txt" it is read as "txt/page.txt". The name
    // must therefore end in ".docx". Without a slash, npos + 1 wraps to 0 and the whole string is
    // the name.
    const core::String name = docx.substr(docx.find_last_of(u'/') + 1);
    std::string text =
        test::ReadFile(dir_.File(u"txt/" + name.substr(0, name.size() - 5) + u".txt"));
    // The text may begin with a UTF-8 byte order mark, which would otherwise stick to the first
    // line and make it differ from ours.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    Strings lines;
    size_t start = 0;
    // The test is <= so that a last line without a newline is still taken. If the text ends in a
    // newline, the extra round yields an empty line, which is dropped below; start then becomes
    // size + 1 and the loop ends.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // List items start with their bullet or number.
      const size_t lead = line.find_first_not_of(' ');
      // Only lines that begin with a space are treated as list items. In "  1. First" lead is 2
      // and gap is 4, so "First" remains. "Second with  two spaces" has lead 0 and stays whole, as
      // does a line starting with a tab, since the search looks for spaces alone.
      if (lead != std::string::npos && lead > 0) {
        const size_t gap = line.find(' ', lead);
        if (gap != std::string::npos) line = line.substr(gap + 1);
      }
      // SplitLines leaves out empty lines too, so the comparison doesn't notice a different number
      // of blank paragraphs.
      if (!line.empty()) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  // Our paragraphs as lines: line breaks split them, page and column breaks go, empty ones
  // are left out.
  static Strings OurLines(const DocumentModel& model) {
    // Field codes and note references pass through here as Texts gives them, so documents that
    // contain them are compared through VisibleLines instead.
    return SplitLines(docx_test::Texts(model));
  }
  static Strings SplitLines(const Strings& paragraphs) {
    Strings lines;
    for (const std::string& paragraph : paragraphs) {
      std::string line;
      // The added '\v' closes the last line, so nothing has to be flushed after the loop:
      // "Line\vbreak" becomes "Line" and "break". An empty paragraph meets just this '\v' and adds
      // no line.
      for (char c : paragraph + '\v') {
        if (c == '\v') {
          if (!line.empty()) lines.push_back(line);
          line.clear();
        } else if (c != '\f' && c != '\x0E') {
          line += c;
        }
      }
    }
    return lines;
  }
  // Our paragraphs as a reader sees them: field codes left out, note references shown as
  // their numbers in the first section's formats; then split as OurLines does.
  static Strings VisibleLines(DocumentModel& model) {
    PieceTable& story = *static_cast<PieceTable*>(model.MainPart());
    // One flag per run of the story, set for runs that belong to a field's code. They are marked
    // before the paragraphs are walked, because fields give their extent as run indexes and not by
    // paragraph.
    std::vector<bool> code(static_cast<size_t>(story.Runs().Count()), false);
    for (int32_t i = 0; i < story.Fields().Count(); ++i) {
      const Field& field = *story.Fields().GetItem(i);
      // The End of a field's code range is included. The paragraph loop below differs: it stops
      // before LastRunIndex, so that run adds no text.
      for (int32_t run = field.Code().Start(); run <= field.Code().End(); ++run)
        code[static_cast<size_t>(run)] = true;
    }
    // Footnotes and endnotes have separate counters, each starting at its own StartingNumber. A
    // reference shows the current value and then moves it on: from 1, the first footnote prints 1
    // and the second 2, however many endnotes stand between them.
    const Section& section = *static_cast<Section*>(model.Sections()->Items(0));
    int32_t footNotes = section.FootNote().StartingNumber();
    int32_t endNotes = section.EndNote().StartingNumber();
    Strings paragraphs;
    for (int32_t p = 0; p < story.Paragraphs().Count(); ++p) {
      // Runs are visited in story order, and the note counters live outside this loop, so
      // numbering carries on from one paragraph to the next. A field's result runs are not marked
      // and so stay visible.
      const SimpleParagraph& paragraph = *story.Paragraphs().GetItem(p);
      core::String text;
      for (int32_t run = paragraph.FirstRunIndex(); run < paragraph.LastRunIndex(); ++run) {
        if (code[static_cast<size_t>(run)]) continue;
        const TextRunBase* item = story.Runs().GetItem(run);
        if (dynamic_cast<const FootNoteRun*>(item))
          text += section.FootNote().FormatCounterValue(footNotes++);
        else if (dynamic_cast<const EndNoteRun*>(item))
          text += section.EndNote().FormatCounterValue(endNotes++);
        else
          text += story.GetRunText(run);
      }
      paragraphs.push_back(core::U8(text));
    }
    return SplitLines(paragraphs);
  }
  // Matches the whole text of a paragraph, and the first match wins. The position in Texts is used
  // as the index into Paragraphs, so both must list the main story's paragraphs one for one and in
  // the same order.
  static class Paragraph& ParagraphWithText(DocumentModel& model, const std::string& text) {
    const Strings texts = docx_test::Texts(model);
    const auto at = std::find(texts.begin(), texts.end(), text);
    // A missing text is recorded as a failure, and the first paragraph is returned in its place,
    // because the method has to return a reference. Later failures in the same test may follow
    // from that.
    EXPECT_NE(at, texts.end()) << text;
    auto& paragraphs = static_cast<PieceTable*>(model.MainPart())->Paragraphs();
    return *static_cast<class Paragraph*>(
        paragraphs.GetItem(at == texts.end() ? 0 : static_cast<int32_t>(at - texts.begin())));
  }
  // The texts of the notes of a list, each note's paragraphs joined.
  static Strings NoteTexts(const FootNoteBaseCollection& notes) {
    // One entry per note, in the order of the collection. Paragraphs are joined without a
    // separator, so a note of two paragraphs reads as one string.
    Strings texts;
    for (int32_t i = 0; i < notes.Count(); ++i) {
      std::string text;
      for (const std::string& paragraph : docx_test::Texts(*notes.GetItem(i)->GetPieceTable()))
        text += paragraph;
      texts.push_back(text);
    }
    return texts;
  }
  // Per row, the column span of each cell and whether it starts (R) or continues (C) a
  // vertical merge, as "2 1R|1 1 1C".
  static std::string TableShape(Table& table) {
    std::string shape;
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      if (r > 0) shape += '|';
      TableRow& row = *table.Rows().Items(r);
      for (int32_t c = 0; c < row.Cells().Count(); ++c) {
        // Cells merged across are a single cell with a larger span, while a cell continuing a
        // vertical merge keeps its own place in its row. A cell outside any vertical merge is
        // written as its span alone.
        const TableCellProperties& cell = row.Cells().Items(c)->Properties();
        if (c > 0) shape += ' ';
        shape += std::to_string(cell.ColumnSpan());
        if (cell.VerticalMerging() == MergingState::Restart) shape += 'R';
        if (cell.VerticalMerging() == MergingState::Continue) shape += 'C';
      }
    }
    return shape;
  }
  static std::vector<uint8_t> Bytes(const core::String& file) {
    const std::string text = test::ReadFile(file);
    return std::vector<uint8_t>(text.begin(), text.end());
  }

  // Sources, converted files and the LibreOffice profile all go here. Each fixture object has its
  // own folder, so two tests can both write a "make.py".
  test::TempDir dir_;
  std::string soffice_;
};

TEST_F(DocxPeerFixture, LibreOfficeConversionsOfTextAndHtml) {
  // The text has an empty paragraph, a double space, non-ASCII letters and a leading tab, which
  // careless whitespace or encoding handling would change. The literal is split after \x9F because
  // a hex escape takes every hex digit that follows, and the "e" would become part of it.
  dir_.Write(u"text.txt",
             "First paragraph\nSecond with  two spaces\n\nAfter an empty one\n"
             "Stra\xC3\x9F"
             "e und \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\n\tTabbed\n");
  // Covers character formatting, a line break inside a paragraph, both kinds of list and a cell
  // over two columns. The <br> should give two lines on both sides: a newline in LibreOffice's
  // text and a '\v' in ours.
  dir_.Write(u"page.html",
             "<html><body><h1>Title</h1><p>Some <b>bold</b>, <i>italic</i> and "
             "<u>underlined</u> text.</p><p>Line<br>break</p><ul><li>item one</li><li>item "
             "two</li></ul><ol><li>first</li></ol><table border=1><tr><td>c1</td><td>c2</td></tr>"
             "<tr><td colspan=2>wide</td></tr></table><p style=\"text-align:center\">Centred</p>"
             "</body></html>");
  // The filter names the encoding, so LibreOffice doesn't have to guess how to read the UTF-8
  // bytes.
  ASSERT_TRUE(
      Convert({"--infilter=Text (encoded):UTF8,LF", "--convert-to", "docx:MS Word 2007 XML"},
              {dir_.File(u"text.txt")}, dir_.File(u"docx")));
  // LibreOffice would by default open HTML as a Writer/Web document. This filter loads it as an
  // ordinary text document, which the DOCX export works from.
  ASSERT_TRUE(Convert({"--infilter=HTML (StarWriter)", "--convert-to", "docx:MS Word 2007 XML"},
                      {dir_.File(u"page.html")}, dir_.File(u"docx")));
  for (const char16_t* name : {u"docx/text.docx", u"docx/page.docx"}) {
    const Strings expected = LibreOfficeLines(dir_.File(name));
    // Two empty results would compare equal, so an empty expectation stops the test before it can
    // pass without checking anything.
    ASSERT_FALSE(expected.empty()) << core::U8(name);
    auto model = docx_test::Load(Bytes(dir_.File(name)));
    EXPECT_EQ(OurLines(*model), expected) << core::U8(name);
  }

  // A Standard-encrypted copy opens with its password and only with it.
  core::MemoryStream package(Bytes(dir_.File(u"docx/page.docx")));
  core::MemoryStream encrypted;
  platform::crypto::OLECryptoContainer::Encrypt(
      package, encrypted, u"pass word",
      platform::crypto::OLECryptoContainerEncryptorStandard::Class());
  auto model = DocumentModel::CreateNew();
  // The password has to be on the model before loading, since the package is decrypted as part of
  // the load.
  model->EncryptionProperties().SetPassword(u"pass word");
  docx_test::Load(*model, encrypted.Data());
  EXPECT_EQ(OurLines(*model), LibreOfficeLines(dir_.File(u"docx/page.docx")));
  // A fresh model, so that nothing from the successful load, its password included, can affect
  // this one. The wrong password must raise the container's own error and not give an empty
  // document.
  auto wrong = DocumentModel::CreateNew();
  wrong->EncryptionProperties().SetPassword(u"other");
  EXPECT_THROW(docx_test::Load(*wrong, encrypted.Data()),
               platform::crypto::OLECryptoContainerError);
}

TEST_F(DocxPeerFixture, PythonDocxBreaksSectionsAndHeaders) {
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string output;
  // The interpreter may be there without the docx module, in which case the import exits with a
  // non-zero code. The empty check comes first, so no program is started from an empty path.
  if (python.empty() || test::RunProgram({python, "-c", "import docx"}, output) != 0)
    QV_PEER_MISSING() << "python3-docx is not installed";
  // The second section must be unlinked before its header is set, or the text would go into the
  // first section's header. Setting the orientation in python-docx doesn't change the page size,
  // so the script swaps width and height itself. The file is saved to the path passed as its
  // argument.
  const core::String script = dir_.Write(u"make.py", R"(import sys
from docx import Document
from docx.enum.text import WD_BREAK
from docx.enum.section import WD_SECTION, WD_ORIENT
d = Document()
d.sections[0].header.paragraphs[0].text = "Header of the first section"
d.sections[0].footer.paragraphs[0].text = "Footer text"
d.add_paragraph("Plain paragraph")
d.add_paragraph().add_run("Bold run").bold = True
p = d.add_paragraph("Before break")
p.add_run().add_break(WD_BREAK.LINE)
p.add_run("after line break")
d.add_paragraph("Page follows").add_run().add_break(WD_BREAK.PAGE)
d.add_paragraph("On the next page")
s = d.add_section(WD_SECTION.NEW_PAGE)
s.orientation = WD_ORIENT.LANDSCAPE
s.page_width, s.page_height = s.page_height, s.page_width
s.header.is_linked_to_previous = False
s.header.paragraphs[0].text = "Second header"
d.add_paragraph("Second section text")
d.save(sys.argv[1])
)");
  const core::String docx = dir_.File(u"built.docx");
  ASSERT_EQ(test::RunProgram({python, core::U8(script), core::U8(docx)}, output), 0) << output;
  auto model = docx_test::Load(Bytes(docx));
  EXPECT_EQ(OurLines(*model), LibreOfficeLines(docx));
  // Items(1) is read next, so a wrong count has to stop the test here.
  ASSERT_EQ(model->Sections()->Count(), 2);
  auto& first = *static_cast<Section*>(model->Sections()->Items(0));
  auto& second = *static_cast<Section*>(model->Sections()->Items(1));
  // A header or footer that doesn't exist becomes "(none)", so its absence shows as an ordinary
  // mismatch and no null pointer is followed.
  auto text = [](const ContentTypeBase* object) {
    return object ? docx_test::Texts(*static_cast<const SimplePieceTable*>(object->PieceTable()))
                  : Strings{"(none)"};
  };
  EXPECT_EQ(text(first.GetOddPageHeader()), Strings{"Header of the first section"});
  EXPECT_EQ(text(first.GetOddPageFooter()), Strings{"Footer text"});
  EXPECT_EQ(text(second.GetOddPageHeader()), Strings{"Second header"});
  EXPECT_FALSE(first.Page().Landscape());
  EXPECT_TRUE(second.Page().Landscape());
  // The unit is the twip, 1440 to the inch. python-docx starts from a Letter page of 8.5 by 11
  // inches; after the swap the width is 11 × 1440 = 15840.
  EXPECT_EQ(second.Page().Width(), 15840);
}

TEST_F(DocxPeerFixture, LibreOfficeStylesListsNotesFieldsAndMergedCells) {
  // Style names are stored encoded, with _20_ for a space, next to the display name a user sees.
  // The list nests three levels and then returns to the first. In the table, covered cells hold
  // the places taken up by the column and row spans.
  dir_.Write(u"content.fodt", R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:styles>
  <style:style style:name="Quote_20_Style" style:display-name="Quote Style" style:family="paragraph">
   <style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="Strong_20_Char" style:display-name="Strong Char" style:family="text">
   <style:text-properties fo:font-weight="bold"/></style:style>
  <text:list-style style:name="Outline_20_List" style:display-name="Outline List">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>
   <text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="a"/>
   <text:list-level-style-number text:level="3" style:num-suffix="." style:num-format="i"/>
  </text:list-style>
 </office:styles>
 <office:body><office:text>
  <text:p text:style-name="Quote_20_Style">A quoted paragraph with <text:span
   text:style-name="Strong_20_Char">strong</text:span> words.</text:p>
  <text:list text:style-name="Outline_20_List">
   <text:list-item><text:p>Level one</text:p><text:list><text:list-item><text:p>Level two</text:p>
    <text:list><text:list-item><text:p>Level three</text:p></text:list-item></text:list>
   </text:list-item></text:list></text:list-item>
   <text:list-item><text:p>Level one again</text:p></text:list-item>
  </text:list>
  <text:p>See <text:a xlink:type="simple" xlink:href="https://example.com/docs">the site</text:a>
   and a note<text:note text:id="ftn1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Footnote text</text:p></text:note-body></text:note>
   and an end note<text:note text:id="edn1" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Endnote text</text:p></text:note-body></text:note>.</text:p>
  <text:p>Author: <text:author-name text:fixed="true">Ada</text:author-name></text:p>
  <table:table table:name="Merged"><table:table-column table:number-columns-repeated="3"/>
   <table:table-row><table:table-cell table:number-columns-spanned="2"><text:p>wide</text:p>
    </table:table-cell><table:covered-table-cell/><table:table-cell table:number-rows-spanned="2">
    <text:p>tall</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell><text:p>a</text:p></table:table-cell><table:table-cell>
    <text:p>b</text:p></table:table-cell><table:covered-table-cell/></table:table-row>
  </table:table>
  <text:p>After the table</text:p>
  <text:section text:name="Locked" text:protected="true"><text:p>Protected part</text:p></text:section>
 </office:text></office:body>
</office:document>
)");
  ASSERT_TRUE(Convert({"--convert-to", "docx:MS Word 2007 XML"}, {dir_.File(u"content.fodt")},
                      dir_.File(u"docx")));
  const core::String docx = dir_.File(u"docx/content.docx");
  auto model = docx_test::Load(Bytes(docx));
  // The raw paragraph texts would include the hyperlink's field code and the notes' reference
  // marks, which LibreOffice's text shows differently, so this document needs VisibleLines.
  EXPECT_EQ(VisibleLines(*model), LibreOfficeLines(docx));

  // The style is expected under its display name, "Quote Style", and not under the encoded name in
  // the source. The span inside the paragraph must not split its text.
  EXPECT_TRUE(ParagraphWithText(*model, "A quoted paragraph with strong words.")
                  .GetParagraphStyle()
                  ->StyleName() == u"Quote Style");
  // These two styles are checked for presence alone: an index of 0 or more counts as found.
  EXPECT_GE(model->CharacterStyles().GetStyleIndexByName(u"Strong Char"), 0);
  EXPECT_GE(model->NumberingListStyles().GetStyleIndexByName(u"Outline List"), 0);
  // Levels count from 0 in the model and from 1 in the source, so text:level="2" is expected as 1.
  const struct {
    const char* text;
    int32_t level;
  } items[] = {{"Level one", 0}, {"Level two", 1}, {"Level three", 2}, {"Level one again", 0}};
  // The first item's list index is the reference for all four. Nested items must be levels of that
  // same list, and "Level one again" must continue it after the nesting instead of starting a new
  // one.
  const int32_t list = ParagraphWithText(*model, "Level one").GetNumberingListIndex();
  EXPECT_GE(list, 0);
  for (const auto& item : items) {
    class Paragraph& paragraph = ParagraphWithText(*model, item.text);
    EXPECT_EQ(paragraph.GetNumberingListIndex(), list) << item.text;
    EXPECT_EQ(paragraph.GetListLevelIndex(), item.level) << item.text;
  }

  // The stored text of a note begins with "#" and a tab, ahead of the words from the source.
  // Searching for the entry, not comparing the whole list, leaves room for other notes in the
  // collection.
  const Strings footNotes = NoteTexts(model->FootNotes());
  EXPECT_NE(std::find(footNotes.begin(), footNotes.end(), "#\tFootnote text"), footNotes.end());
  const Strings endNotes = NoteTexts(model->EndNotes());
  EXPECT_NE(std::find(endNotes.begin(), endNotes.end(), "#\tEndnote text"), endNotes.end());

  // The hyperlink and the author as fields, with their results.
  PieceTable& main = *static_cast<PieceTable*>(model->MainPart());
  // Each field becomes "code=result", built from two run ranges whose ends are both included. The
  // author field has the code " USERNAME " and the result "Ada", giving " USERNAME =Ada"; the
  // spaces around the code are kept. Comparing the whole list also shows that no further fields
  // turn up.
  Strings codes;
  for (int32_t i = 0; i < main.Fields().Count(); ++i) {
    const Field& field = *main.Fields().GetItem(i);
    std::string code;
    for (int32_t run = field.Code().Start(); run <= field.Code().End(); ++run)
      code += core::U8(main.GetRunText(run));
    std::string result;
    for (int32_t run = field.Result().Start(); run <= field.Result().End(); ++run)
      result += core::U8(main.GetRunText(run));
    codes.push_back(code + "=" + result);
  }
  EXPECT_EQ(codes, (Strings{"HYPERLINK \"https://example.com/docs\"=the site", " USERNAME =Ada"}));

  ASSERT_EQ(main.Tables().Count(), 1);
  // In the first row "wide" spans two columns (2) and "tall" starts a vertical merge (1R). In the
  // second, "a" and "b" are single cells and the last continues "tall" (1C). Both rows add up to
  // three columns.
  EXPECT_EQ(TableShape(*main.Tables().Items(0)), "2 1R|1 1 1C");
  // A protected section makes LibreOffice protect the document's forms.
  EXPECT_TRUE(model->ProtectionProperties().EnforceProtection());
}

TEST_F(DocxPeerFixture, PythonDocxStylesListsAndMergedCells) {
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string output;
  if (python.empty() || test::RunProgram({python, "-c", "import docx"}, output) != 0)
    QV_PEER_MISSING() << "python3-docx is not installed";
  // Merging in python-docx gathers the text of the merged cells, and assigning text to the result
  // replaces it, so "r0c0" and "r0c1" give way to "merged across". The custom style is based on
  // Normal and sets bold and 14 pt itself, which the checks below look up on the style and not on
  // the paragraph.
  const core::String script = dir_.Write(u"make.py", R"(import sys
from docx import Document
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Pt
d = Document()
custom = d.styles.add_style("Custom Body", WD_STYLE_TYPE.PARAGRAPH)
custom.base_style = d.styles["Normal"]
custom.font.bold = True
custom.font.size = Pt(14)
d.add_paragraph("Title text", style="Heading 1")
d.add_paragraph("Styled body", style="Custom Body")
d.add_paragraph("First number", style="List Number")
d.add_paragraph("Second number", style="List Number")
d.add_paragraph("A bullet", style="List Bullet")
t = d.add_table(rows=3, cols=3)
t.style = "Table Grid"
for r in range(3):
    for c in range(3):
        t.cell(r, c).text = "r%dc%d" % (r, c)
t.cell(0, 0).merge(t.cell(0, 1)).text = "merged across"
t.cell(1, 2).merge(t.cell(2, 2)).text = "merged down"
d.add_paragraph("After the table")
d.save(sys.argv[1])
)");
  const core::String docx = dir_.File(u"styled.docx");
  ASSERT_EQ(test::RunProgram({python, core::U8(script), core::U8(docx)}, output), 0) << output;
  auto model = docx_test::Load(Bytes(docx));
  EXPECT_EQ(VisibleLines(*model), LibreOfficeLines(docx));

  // python-docx accepts the name "Heading 1" but the file stores Word's built-in name in lower
  // case, so "heading 1" is what must be read.
  const struct {
    const char* text;
    const char* style;
  } styled[] = {{"Title text", "heading 1"},
                {"Styled body", "Custom Body"},
                {"First number", "List Number"},
                {"A bullet", "List Bullet"}};
  for (const auto& item : styled)
    EXPECT_EQ(core::U8(ParagraphWithText(*model, item.text).GetParagraphStyle()->StyleName()),
              item.style)
        << item.text;
  ParagraphStyle& custom = *ParagraphWithText(*model, "Styled body").GetParagraphStyle();
  EXPECT_TRUE(custom.GetCharacterProperties().FontBold());
  // The size is held in half points, so 14 pt is 28.
  EXPECT_EQ(custom.GetCharacterProperties().DoubleFontSize(), 28);
  // The parent is dereferenced on the next line, so a missing one has to end the test here.
  ASSERT_NE(custom.Parent(), nullptr);
  EXPECT_EQ(custom.Parent()->StyleName(), u"Normal");
  // The list styles number their paragraphs.
  const int32_t numbers = ParagraphWithText(*model, "First number").GetNumberingListIndex();
  EXPECT_GE(numbers, 0);
  // Two paragraphs of one list style must share a list, or the second would start again at 1. The
  // bullets, checked below, must have a list of their own.
  EXPECT_EQ(ParagraphWithText(*model, "Second number").GetNumberingListIndex(), numbers);
  const int32_t bullets = ParagraphWithText(*model, "A bullet").GetNumberingListIndex();
  EXPECT_GE(bullets, 0);
  EXPECT_NE(bullets, numbers);

  PieceTable& main = *static_cast<PieceTable*>(model->MainPart());
  ASSERT_EQ(main.Tables().Count(), 1);
  Table& table = *main.Tables().Items(0);
  // The first row has the pair merged across (2) and one plain cell. The merge down starts in the
  // third column of the second row (1R) and continues in the third row (1C).
  EXPECT_EQ(TableShape(table), "2 1|1 1 1R|1 1 1C");
  ASSERT_NE(table.GetTableStyle(), nullptr);
  EXPECT_EQ(table.GetTableStyle()->StyleName(), u"Table Grid");
}

// Word's markup-compatibility blocks in a numbering level and in run properties, Japanese
// ruby, an HTML alternative-format chunk and tracked insertions, deletions and moves: each
// package reads as the lines of LibreOffice's text of it, but that LibreOffice shows the
// deleted and moved-away text which the accepted view here leaves out.
TEST_F(DocxPeerFixture, CompatibilityBlocksRubyChunksAndTrackedChanges) {
  // Replaces the content of the first part, so the list must not be empty and must begin with the
  // content types part. The replacement declares the htm extension and the numbering part, which
  // the packages below use. The parts are taken by value, so the change stays inside this call.
  const auto write = [this](const char16_t* name, std::vector<docx_test::Part> parts) {
    parts[0].Content =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/><Default Extension=\"htm\" "
        "ContentType=\"application/xhtml+xml\"/><Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
        "document.main+xml\"/><Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
        "numbering+xml\"/></Types>";
    const std::vector<uint8_t> bytes = docx_test::Zip(parts);
    return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  };
  // A reader that understands the namespace named in Requires takes the Choice, and any other
  // takes the Fallback. Exactly one branch should have effect.
  const auto block = [](const std::string& choice, const std::string& fallback) {
    return "<mc:AlternateContent xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/"
           "wordml\"><mc:Choice Requires=\"w14\">" +
           choice + "</mc:Choice><mc:Fallback>" + fallback + "</mc:Fallback></mc:AlternateContent>";
  };
  // A paragraph at the first level of list 1. Its number is not part of its text, which is why
  // LibreOfficeLines strips the marker from its own lines.
  const auto item = [](const std::string& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
           "<w:r><w:t>" +
           text + "</w:t></w:r></w:p>";
  };
  // The number format itself sits inside a compatibility block, with decimal as the fallback. The
  // elements after it, such as the level text and indent, belong to the same level and must still
  // be read once the block ends.
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>" +
      block("<w:numFmt w:val=\"custom\" w:format=\"\xCE\xB1, \xCE\xB2, \xCE\xB3, ...\"/>",
            "<w:numFmt w:val=\"decimal\"/>") +
      "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" "
      "w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
      "w:val=\"0\"/></w:num>";
  // The numbering part is reached through the relationship rId3, without which the items' list
  // would have no definition. The second block stands inside run properties, so the run's text
  // follows it.
  const core::String blocks =
      write(u"blocks.docx",
            docx_test::Package(docx_test::Paragraph("Compatibility blocks") + item("First item") +
                                   item("Second item") + "<w:p><w:r><w:rPr>" +
                                   block("<w14:glow w14:rad=\"63500\"/>", "<w:b/>") +
                                   "</w:rPr><w:t>Bold by the fallback</w:t></w:r></w:p>",
                               {{"rId3", "numbering", "numbering.xml"}},
                               {{"word/numbering.xml", docx_test::Root("numbering", numbering)}}));
  // The guide text goes into w:rt and the text it annotates into w:rubyBase, each with a run of
  // its own inside the outer run. What a line shows of the two is decided by LibreOffice's text.
  const auto ruby = [](const std::string& guide, const std::string& base) {
    return "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps "
           "w:val=\"10\"/><w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"21\"/><w:lid "
           "w:val=\"ja-JP\"/></w:rubyPr><w:rt><w:r><w:t>" +
           guide + "</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>" + base +
           "</w:t></w:r></w:rubyBase></w:ruby></w:r>";
  };
  // Two rubies stand side by side in one paragraph, so their texts must join in order on a single
  // line. The plain paragraphs around them show that reading resumes normally afterwards.
  const core::String rubyDocx =
      write(u"ruby.docx",
            docx_test::Package(docx_test::Paragraph("Ruby below") + "<w:p>" +
                               ruby("\xE3\x81\xA8\xE3\x81\x86", "\xE6\x9D\xB1") +
                               ruby("\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86", "\xE4\xBA\xAC") +
                               "</w:p>" + docx_test::Paragraph("After the ruby")));
  // The chunk element holds nothing but a relationship id; its content is a separate HTML part.
  // The id here must equal the one in the relationship list.
  const core::String chunk = write(
      u"chunk.docx",
      docx_test::Package(docx_test::Paragraph("Before the chunk") + "<w:altChunk r:id=\"rIdA\"/>" +
                             docx_test::Paragraph("After the chunk"),
                         {{"rIdA", "aFChunk", "afchunk.htm"}},
                         {{"word/afchunk.htm", "<html><body><p>Chunk in HTML</p></body></html>"}}));
  for (const core::String& file : {blocks, rubyDocx, chunk}) {
    const Strings expected = LibreOfficeLines(file);
    ASSERT_FALSE(expected.empty()) << core::U8(file);
    auto model = docx_test::Load(Bytes(file));
    EXPECT_EQ(OurLines(*model), expected) << core::U8(file);
  }
  // The models of the loop are gone by now, so the chunk is loaded again to look at its record of
  // dropped content. The size is asserted before the first entry is read.
  auto chunked = docx_test::Load(Bytes(chunk));
  ASSERT_EQ(chunked->GetDroppedContent().Parts().size(), 1u);
  EXPECT_EQ(chunked->GetDroppedContent().Parts()[0], u"word/afchunk.htm");

  // The first paragraph has an insertion and a deletion between kept words. The second holds
  // nothing but text moved away, and the last receives it, the shared name "move1" tying the two
  // ends together. The preserved trailing spaces keep the words apart whichever pieces remain.
  const core::String tracked =
      write(u"tracked.docx",
            docx_test::Package(
                "<w:p><w:r><w:t xml:space=\"preserve\">Kept </w:t></w:r><w:ins w:id=\"1\" "
                "w:author=\"Ann\" w:date=\"2024-05-01T10:00:00Z\"><w:r><w:t xml:space=\"preserve\">"
                "inserted </w:t></w:r></w:ins><w:del w:id=\"2\" w:author=\"Ann\" "
                "w:date=\"2024-05-01T10:00:00Z\"><w:r><w:delText xml:space=\"preserve\">deleted "
                "</w:delText></w:r></w:del><w:r><w:t>text.</w:t></w:r></w:p><w:p>"
                "<w:moveFromRangeStart w:id=\"3\" w:author=\"Ann\" w:name=\"move1\"/><w:moveFrom "
                "w:id=\"4\" w:author=\"Ann\"><w:r><w:t>Moved sentence.</w:t></w:r></w:moveFrom>"
                "<w:moveFromRangeEnd w:id=\"3\"/></w:p>" +
                docx_test::Paragraph("Middle paragraph") +
                "<w:p><w:moveToRangeStart w:id=\"5\" w:author=\"Ann\" w:name=\"move1\"/><w:moveTo "
                "w:id=\"6\" w:author=\"Ann\"><w:r><w:t>Moved sentence.</w:t></w:r></w:moveTo>"
                "<w:moveToRangeEnd w:id=\"5\"/></w:p>"));
  // This pins down LibreOffice's reading, which keeps the deleted word and shows the moved
  // sentence at both places, so the difference from our result is deliberate and visible.
  EXPECT_EQ(LibreOfficeLines(tracked), (Strings{"Kept inserted deleted text.", "Moved sentence.",
                                                "Middle paragraph", "Moved sentence."}));
  auto model = docx_test::Load(Bytes(tracked));
  // With the changes accepted, "Kept ", "inserted " and "text." join into one line. The second
  // paragraph has lost its whole text and gives no line, so the sentence appears once, at its new
  // place.
  EXPECT_EQ(OurLines(*model),
            (Strings{"Kept inserted text.", "Middle paragraph", "Moved sentence."}));
  // The model also has to record that it accepted the changes, since the remaining text no longer
  // shows that there were any.
  EXPECT_TRUE(model->GetDroppedContent().TrackedChangesAccepted());
}

}  // namespace
}  // namespace qv::wp
