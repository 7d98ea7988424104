// Our DOCX in other programs: LibreOffice converts it to text with our paragraph texts and to
// PDF without error, python-docx reads its paragraphs, runs, tables and style names, and
// msoffcrypto-tool decrypts our encrypted save to a package our reader opens with the same
// content. Each peer is skipped when it is not installed.
#include <gtest/gtest.h>

#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/docx/tests/docx_test_package.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tests/picture_fixtures.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using PeerLines = std::vector<std::string>;

// A document of styled paragraphs, runs, a list, a table with a merged and a spanned cell, a
// footnote and a second section.
std::unique_ptr<DocumentModel> PeerDocument() {
  // Paragraphs refer to the styleId (Heading1) while other programs show the name (heading 1), so
  // the two are kept different here. Heading1 and Quote build on Normal, which the tests expect
  // for the unstyled paragraphs.
  const std::string styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:rPr><w:i/></w:rPr></w:style>";
  // Two steps lead from a paragraph to its number: numId 1 names the w:num, which points to
  // abstract list 0. The level text "%1." is what gives "1." and "2.".
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
      "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>";
  // The properties come before the paragraph because w:tcPr has to be first in a w:tc. A cell also
  // needs a paragraph, so even the merged continuation cell gets one, with empty text.
  auto cell = [](const std::string& properties, const std::string& text) {
    return "<w:tc>" + properties + docx_test::Paragraph(text) + "</w:tc>";
  };
  // The tests rely on this order and count: seven body paragraphs and three table rows, the last
  // with one cell over both columns. The literal with \xC3\x9F is split because the following "e"
  // is a hex digit and would otherwise be read as part of the escape.
  const std::string body =
      "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>The title</w:t></w:r></w:p>"
      "<w:p><w:r><w:t xml:space=\"preserve\">Plain and </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>"
      "<w:t>bold</w:t></w:r><w:r><w:t xml:space=\"preserve\"> text</w:t></w:r>"
      "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr><w:r><w:t>A quoted line</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
      "<w:r><w:t>First item</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
      "<w:r><w:t>Second item</w:t></w:r></w:p>"
      "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
      "<w:tr>" +
      cell("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>", "A1") + cell("", "B1") +
      "</w:tr><w:tr>" + cell("<w:tcPr><w:vMerge/></w:tcPr>", "") + cell("", "B2") +
      "</w:tr><w:tr>" + cell("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>", "Wide") +
      "</w:tr></w:tbl>"
      "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>End of the first section</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>Stra\xC3\x9F"
      "e in the second</w:t></w:r></w:p>";
  return docx_test::Load(docx_test::Zip(docx_test::Package(
      body,
      {{"s", "styles", "styles.xml"},
       {"n", "numbering", "numbering.xml"},
       {"f", "footnotes", "footnotes.xml"}},
      {{"word/styles.xml", docx_test::Root("styles", styles)},
       {"word/numbering.xml", docx_test::Root("numbering", numbering)},
       {"word/footnotes.xml",
        docx_test::Root("footnotes",
                        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>"
                        "<w:r><w:t>The note</w:t></w:r></w:p></w:footnote>")}})));
}

// The string holds the raw bytes of the saved file, zeros included, so it is built from the data's
// range and not from a C string. If the model has a password, the bytes are those of the encrypted
// file.
std::string SaveToText(DocumentModel& model) {
  core::MemoryStream stream;
  model.SaveDocument(stream, RichTextDocumentFormat::OpenXml, u"peer.docx");
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Copies the bytes unchanged into the vector form that docx_test::Load takes.
std::vector<uint8_t> FileBytes(const core::String& path) {
  const std::string text = qv::test::ReadFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Drops lines that are empty or hold only spaces, and strips leading spaces from the rest;
// trailing ones stay. An empty table cell therefore leaves no entry: the merged cell before "B2"
// is simply absent from the expected list.
PeerLines SplitOutput(const std::string& text) {
  PeerLines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t lead = line.find_first_not_of(' ');
    if (lead != std::string::npos) lines.push_back(line.substr(lead));
  }
  return lines;
}

// Paragraphs around an inline picture of 40 by 20 pixels, a floating picture and a text box.
std::unique_ptr<DocumentModel> DrawingsPeerDocument() {
  // Builds the story through the model's own editing calls, with no DOCX read first, so the
  // drawings in the saved file come from the writer alone.
  auto model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->InsertText(0, u"Before the pictures");
  // "Before the pictures" is 19 characters, so the paragraph mark goes in at 19 and the second
  // text starts at 20.
  story->InsertParagraphs(19, 1);
  story->InsertText(20, u"After them");
  auto png = [](int seed) {
    return OfficeImage::CreateImage(
        wp::test::Encoded(platform::imaging::ImageFormat::Png, 40, 20, seed));
  };
  // The drawings are inserted from back to front, at 6, 3 and 1. Each insertion moves only what
  // comes after it, so every position can be counted in the plain text. In the other order, the
  // later positions would have to allow for the runs already there.
  story->InsertInlinePicture(6, png(1));
  FloatingObjectAnchorRun* floating = story->InsertFloatingObjectAnchor(3);
  std::unique_ptr<OfficeImage> image = png(2);
  std::unique_ptr<OfficeImageReference> reference =
      wp::test::CreateImage(*model->GetImageCache(), image);
  floating->SetContent(std::make_unique<PictureFloatingObjectContent>(floating, *reference));
  // Sizes are in twips: 1440 by 720 is 1 by 0.5 inch, and the text box below is 2 by 1 inch, set 1
  // inch off in both directions.
  floating->GetFloatingObjectProperties().SetActualSize({1440, 720});
  floating->GetFloatingObjectProperties().SetTextWrapType(DrawingObjectTextWrapType::Square);
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(1);
  // The box is created as a story of the model first and filled, and only then tied to its anchor
  // by the content object.
  TextBoxContentType* box = TextBoxContentType::Create(model.get());
  box->GetPieceTable()->InsertText(0, u"Inside the text box");
  anchor->SetContent(std::make_unique<TextBoxFloatingObjectContent>(anchor, box));
  anchor->GetFloatingObjectProperties().SetActualSize({2880, 1440});
  anchor->GetFloatingObjectProperties().SetOffset({1440, 1440});
  anchor->GetShape().SetOutlineColor(0xFF000000);
  return model;
}

// Registration has to come before PeerDocument, which loads a DOCX, and before any save.
class DocxWriterPeerFixture : public ::testing::Test {
 protected:
  DocxWriterPeerFixture() { RegisterWordProcessorFormats(); }
  ~DocxWriterPeerFixture() override { UnregisterWordProcessorFormats(); }

  // A new directory for each test, so names such as ours.docx and drawn.docx can be used again
  // without meeting another test's files.
  qv::test::TempDir dir_;
};

TEST_F(DocxWriterPeerFixture, LibreOfficeConvertsOurDocxToTextAndPdf) {
  // An empty path means that the program was not found.
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  auto model = PeerDocument();
  const core::String docx = dir_.Write(u"ours.docx", SaveToText(*model));
  std::string output;
  // The text target names the extension, the filter and its options: UTF-8 with LF line ends. The
  // results take the base name of the input, hence ours.txt and ours.pdf. UserInstallation puts
  // the profile in the temporary directory, so the run depends neither on the user's settings nor
  // on a LibreOffice that is already open.
  for (const char* target : {"txt:Text (encoded):UTF8,LF", "pdf"})
    ASSERT_EQ(qv::test::RunProgram(
                  {soffice, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", target, "--outdir", core::U8(dir_.File(u"out")),
                   core::U8(docx)},
                  output),
              0)
        << output;
  std::string text = qv::test::ReadFile(dir_.File(u"out/ours.txt"));
  // A byte order mark, if there is one, is removed; otherwise it would stick to "The title" and
  // the first entry would not match.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // LibreOffice writes list numbers before their items and the note's number after its mark.
  EXPECT_EQ(SplitOutput(text),
            (PeerLines{"The title", "Plain and bold text1", "A quoted line", "1. First item",
                       "2. Second item", "A1", "B1", "B2", "Wide", "End of the first section",
                       "Stra\xC3\x9F"
                       "e in the second"}))
      << text;
  const std::string pdf = qv::test::ReadFile(dir_.File(u"out/ours.pdf"));
  // rfind with position 0 looks only at the start of the text, so this asks whether the file
  // begins with the PDF signature.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  const std::string pdftotext = qv::test::FindProgram("pdftotext");
  // pdftotext is an extra: without it the test ends here as passed, with the conversions already
  // checked.
  if (pdftotext.empty()) return;
  // The "-" sends the text to standard output, which RunProgram collects in output.
  ASSERT_EQ(qv::test::RunProgram({pdftotext, core::U8(dir_.File(u"out/ours.pdf")), "-"}, output),
            0);
  // Pieces are searched for, as line breaks depend on the page layout. "The note" is looked for
  // here because the text conversion above shows the footnote's mark but not its text.
  for (const char* piece : {"The title", "Plain and bold text", "The note", "Wide"})
    EXPECT_NE(output.find(piece), std::string::npos) << piece << "\n" << output;
}

TEST_F(DocxWriterPeerFixture, LibreOfficeShowsOurPicturesAndTextBoxes) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  auto model = DrawingsPeerDocument();
  const core::String docx = dir_.Write(u"drawn.docx", SaveToText(*model));
  std::string output;
  // The odt target is not only a third check: it is the source of the DOCX converted further down
  // and of the content.xml examined at the end.
  for (const char* target : {"txt:Text (encoded):UTF8,LF", "pdf", "odt"})
    ASSERT_EQ(qv::test::RunProgram(
                  {soffice, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", target, "--outdir", core::U8(dir_.File(u"out")),
                   core::U8(docx)},
                  output),
              0)
        << output;
  // Its text conversion holds the body's text only (no shape's), so the text box is looked
  // for in its own document below.
  const std::string text = qv::test::ReadFile(dir_.File(u"out/drawn.txt"));
  // The first phrase is found unbroken although the inline picture and both anchors were inserted
  // in the middle of it.
  for (const char* piece : {"Before the pictures", "After them"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  // For the PDF only the signature is checked; the drawings themselves are checked through the two
  // other documents.
  EXPECT_EQ(qv::test::ReadFile(dir_.File(u"out/drawn.pdf")).rfind("%PDF-", 0), 0u);
  // LibreOffice's own DOCX of it loads with the two pictures and the text box's text.
  ASSERT_EQ(qv::test::RunProgram(
                {soffice, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                 "--headless", "--convert-to", "docx:MS Word 2007 XML", "--outdir",
                 core::U8(dir_.File(u"again")), core::U8(dir_.File(u"out/drawn.odt"))},
                output),
            0)
      << output;
  // This file has been through our writer, LibreOffice's import, its ODT and its DOCX export, so a
  // drawing missing at any of these steps shows up here. The separate output directory keeps it
  // apart from the other results.
  auto again = docx_test::Load(FileBytes(dir_.File(u"again/drawn.docx")));
  auto* story = static_cast<PieceTable*>(again->MainPart());
  int32_t pictures = 0;
  std::string boxed;
  for (int32_t i = 0; i < story->Runs().Count(); ++i) {
    TextRunBase* run = story->Runs().GetItem(i);
    // Inline and floating pictures go into one count, so the total of 2 does not depend on which
    // kind each became on the way.
    if (dynamic_cast<InlinePictureRun*>(run)) ++pictures;
    if (auto* anchor = dynamic_cast<FloatingObjectAnchorRun*>(run)) {
      if (anchor->PictureContent()) ++pictures;
      // A run's content may be a picture or a text box, and the cast gives null for anything but a
      // box. The paragraphs are joined without a separator, so extra empty ones would not change
      // the result.
      if (auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(anchor->GetContent()))
        for (const std::string& line : docx_test::Texts(*box->TextBox()->GetPieceTable()))
          boxed += line;
    }
  }
  EXPECT_EQ(pictures, 2);
  EXPECT_EQ(boxed, "Inside the text box");
  // LibreOffice's own document holds the two pictures as frames and the text box as a shape
  // with its text.
  platform::storage::ZipArchiveReader odt(core::ReadFileBytes(dir_.File(u"out/drawn.odt")));
  // An ODT file is a ZIP archive whose body is in content.xml. Find gives a negative index when
  // there is no such entry, which must be ruled out before Extract.
  const int32_t content = odt.Find(u"content.xml");
  ASSERT_GE(content, 0);
  const std::vector<uint8_t> xml = odt.Extract(content);
  output.assign(xml.begin(), xml.end());
  size_t frames = 0;
  // The leading "<" limits the count to start tags, as an end tag begins with "</". Going on from
  // at + 1 keeps the search from finding the same tag again.
  for (size_t at = output.find("<draw:frame"); at != std::string::npos;
       at = output.find("<draw:frame", at + 1))
    ++frames;
  EXPECT_EQ(frames, 2u) << output;
  const size_t shape = output.find("<draw:custom-shape");
  ASSERT_NE(shape, std::string::npos) << output;
  // The search starts at the shape, so the phrase must come after the shape's start tag to count.
  EXPECT_NE(output.find("Inside the text box", shape), std::string::npos) << output;
}

TEST_F(DocxWriterPeerFixture, PythonDocxReadsParagraphsRunsTablesAndStyles) {
  const std::string python = qv::test::FindProgram("/usr/bin/python3");
  std::string output;
  // The order matters: the import is tried only if there is an interpreter to run. A non-zero exit
  // code means that the module could not be loaded.
  if (python.empty() || qv::test::RunProgram({python, "-c", "import docx"}, output) != 0)
    QV_PEER_MISSING() << "python3-docx is not installed";
  auto model = PeerDocument();
  const core::String docx = dir_.Write(u"ours.docx", SaveToText(*model));
  // Cells through each row's w:tc elements: python-docx's column-based cells need a grid.
  const core::String script = dir_.Write(u"read.py", R"(import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    print('P|%s|%s|%s' % (p.style.name, p.text, ','.join('%s%s' % (r.text, '*' if r.bold else '') for r in p.runs)))
for t in d.tables:
    for row in t._tbl.tr_lst:
        print('R|' + '|'.join(''.join(x.text or '' for x in tc.iter(qn('w:t'))) for tc in row.tc_lst))
print('S|' + ','.join(sorted(s.name for s in d.styles if s.type == docx.enum.style.WD_STYLE_TYPE.PARAGRAPH)))
)");
  ASSERT_EQ(qv::test::RunProgram({python, core::U8(script), core::U8(docx)}, output), 0) << output;
  const PeerLines lines = SplitOutput(output);
  // Seven body paragraphs, three table rows and one line of styles make 11. The check is fatal
  // because fixed indexes are used below.
  ASSERT_EQ(lines.size(), 11u) << output;
  // python-docx shows the built-in "heading 1" under its user interface name.
  EXPECT_EQ(lines[0], "P|Heading 1|The title|The title");
  // Four runs give three commas. The last run holds only the footnote reference, which has no
  // text, so the line ends with a comma.
  EXPECT_EQ(lines[1], "P|Normal|Plain and bold text|Plain and ,bold*, text,") << output;
  EXPECT_EQ(lines[2], "P|Quote|A quoted line|A quoted line");
  // The number is not part of a list item's text here, unlike in LibreOffice's output, where the
  // same paragraph reads "1. First item".
  EXPECT_EQ(lines[3], "P|Normal|First item|First item");
  EXPECT_EQ(lines[6],
            "P|Normal|Stra\xC3\x9F"
            "e in the second|Stra\xC3\x9F"
            "e in the second");
  EXPECT_EQ(lines[7], "R|A1|B1");
  // The continuation cell of the vertical merge is still written as a cell of its own, with no
  // text, so "A1" is not repeated.
  EXPECT_EQ(lines[8], "R||B2");
  // A spanned cell is one w:tc with a gridSpan, so the row has one entry and not two.
  EXPECT_EQ(lines[9], "R|Wide");
  // The list must match exactly, so a paragraph style added by the writer would fail the test as
  // surely as a lost one.
  EXPECT_EQ(lines[10], "S|Heading 1,Normal,Quote");
}

TEST_F(DocxWriterPeerFixture, MsoffcryptoDecryptsOurEncryptedSave) {
  const std::string tool = qv::test::FindProgram("msoffcrypto-tool");
  if (tool.empty()) QV_PEER_MISSING() << "msoffcrypto-tool is not installed";
  auto model = PeerDocument();
  // The password is set before the save, which then writes an encrypted file through the same call
  // the other tests use.
  model->EncryptionProperties().SetPassword(u"peer secret");
  const core::String encrypted = dir_.Write(u"locked.docx", SaveToText(*model));
  std::string output;
  ASSERT_EQ(qv::test::RunProgram(
                {tool, "-p", "peer secret", core::U8(encrypted), core::U8(dir_.File(u"open.docx"))},
                output),
            0)
      << output;
  const std::vector<uint8_t> package = FileBytes(dir_.File(u"open.docx"));
  // Makes sure there are bytes to index. A DOCX package is a ZIP file and starts with "PK", while
  // an encrypted one is a compound file with another signature, so the first byte shows that the
  // tool really decrypted it.
  ASSERT_GT(package.size(), 2u);
  EXPECT_EQ(package[0], 'P');
  // Loaded without a password, as an ordinary package, and compared with the texts of the model
  // that was saved.
  auto back = docx_test::Load(package);
  EXPECT_EQ(docx_test::Texts(*back), docx_test::Texts(*model));
  // A wrong password is refused.
  EXPECT_NE(
      qv::test::RunProgram(
          {tool, "-p", "wrong", core::U8(encrypted), core::U8(dir_.File(u"bad.docx"))}, output),
      0);
}

}  // namespace
}  // namespace qv::wp

namespace qv::wp {
namespace {

TEST_F(DocxWriterPeerFixture, PythonDocxReadsOurInlineShapes) {
  const std::string python = qv::test::FindProgram("/usr/bin/python3");
  std::string output;
  if (python.empty() || qv::test::RunProgram({python, "-c", "import docx"}, output) != 0)
    QV_PEER_MISSING() << "python3-docx is not installed";
  auto model = DrawingsPeerDocument();
  const core::String docx = dir_.Write(u"drawn.docx", SaveToText(*model));
  // Prints one line for each inline shape, with its size in EMU, and the raw type value instead of
  // "picture" if the type is another one.
  const core::String script = dir_.Write(u"shapes.py", R"(import sys, docx
d = docx.Document(sys.argv[1])
for s in d.inline_shapes:
    print(s.width, s.height, 'picture' if s.type == docx.enum.shape.WD_INLINE_SHAPE.PICTURE else s.type)
)");
  ASSERT_EQ(qv::test::RunProgram({python, core::U8(script), core::U8(docx)}, output), 0) << output;
  // 40 by 20 pixels at 96 dpi: 381000 by 190500 EMU; the floating ones are no inline shapes.
  EXPECT_EQ(SplitOutput(output), PeerLines{"381000 190500 picture"}) << output;
}

}  // namespace
}  // namespace qv::wp
