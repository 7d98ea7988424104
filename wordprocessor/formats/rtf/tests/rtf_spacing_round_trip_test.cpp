// Paragraph spacing and font sizes of RTF files read and saved again: we read our save as we
// read the source, and LibreOffice lays our RTF and DOCX saves out line for line as it lays
// out the source. The sources: RTF without a style sheet (RTF's own defaults), RTF as Word
// writes it (style sheet, document defaults, style values repeated in each paragraph) and
// LibreOffice's RTF of a flat OpenDocument text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp::test {
namespace {

// Sentences enough for two or three lines a paragraph, each paragraph of its own length.
std::string FillerText(int paragraph) {
  std::string text = "Paragraph " + std::to_string(paragraph) + " says";
  for (int w = 0; w < 30 + (paragraph * 7) % 20; ++w) text += w % 3 ? " words" : " and more";
  return text + ".";
}

// No style sheet and no defaults: every paragraph starts from RTF's own (no spacing, single
// lines); a few set spacing, line spacing or indents of their own; one is empty. The page and
// widow control are set: where a file says nothing of them we read other margins and widow
// control than LibreOffice does, which is not what this compares.
std::string RtfWithoutStyleSheet(bool withPage = true) {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
      "Sans;}}\n";
  if (withPage)
    rtf +=
        "\\sectd\\pgwsxn12240\\pghsxn15840\\marglsxn1440\\margrsxn1440\\margtsxn1440\\margbsxn1440"
        "\n";
  for (int p = 0; p < 36; ++p) {
    static const char* const kOwn[] = {
        "", "", "\\sa240", "", "\\sl360\\slmult1", "", "\\li720\\fi-360", "\\sb120", "\\f1"};
    rtf += std::string("\\pard\\plain\\nowidctlpar") + kOwn[p % 9] + "\\f0\\fs22 " + FillerText(p) +
           "\\par\n";
    if (p == 10) rtf += "\\pard\\plain\\nowidctlpar\\f0\\fs22\\par\n";
  }
  return rtf + "}";
}

// As Word writes RTF: the defaults and the style sheet give spacing and sizes, and each
// paragraph repeats its style's values; "No Spacing" paragraphs have none, over a Normal
// style with spacing (1.25 lines, which LibreOffice holds exactly in RTF and DOCX alike).
std::string RtfAsWordWrites() {
  const std::string normal = "\\ql\\li0\\ri0\\sa160\\sl300\\slmult1\\widctlpar\\f1\\fs22";
  const std::string none = "\\s15\\ql\\li0\\ri0\\sa0\\sl240\\slmult1\\widctlpar\\f1\\fs22";
  const std::string heading =
      "\\s1\\ql\\li0\\ri0\\sb240\\sa0\\sl300\\slmult1\\keepn\\widctlpar"
      "\\outlinelevel0\\f1\\fs32";
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0 Times "
      "New Roman;}{\\f1\\fswiss\\fcharset0 Liberation Sans;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\*\\defchp \\f1\\fs22}{\\*\\defpap \\ql\\li0\\ri0\\sa160\\sl300\\slmult1\\widctlpar}\n"
      "{\\stylesheet{" +
      normal + "\\snext0 Normal;}{" + heading + "\\sbasedon0\\snext0 heading 1;}{" + none +
      "\\sbasedon0\\snext15 No Spacing;}}\n"
      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
  for (int p = 0; p < 30; ++p) {
    if (p % 10 == 0) rtf += "\\pard\\plain" + heading + " Heading " + std::to_string(p) + "\\par\n";
    const std::string& style = p % 10 < 5 ? normal : none;
    rtf += "\\pard\\plain" + style + " " + FillerText(p) + "\\par\n";
  }
  return rtf + "}";
}

// A flat OpenDocument text whose default style has spacing below and 115 % lines, some
// paragraphs none of either.
std::string FlatTextForLibreOffice() {
  std::string body;
  for (int p = 0; p < 30; ++p)
    body += std::string(p % 4 == 3 ? "<text:p text:style-name=\"P1\">" : "<text:p>") +
            FillerText(p) + "</text:p>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
         "<office:styles><style:default-style style:family=\"paragraph\">"
         "<style:paragraph-properties fo:margin-top=\"0cm\" fo:margin-bottom=\"0.35cm\" "
         "fo:line-height=\"115%\"/><style:text-properties style:font-name=\"Liberation Serif\" "
         "fo:font-size=\"11pt\"/></style:default-style>"
         "<style:style style:name=\"Standard\" style:family=\"paragraph\"/></office:styles>"
         "<office:automatic-styles><style:style style:name=\"P1\" style:family=\"paragraph\" "
         "style:parent-style-name=\"Standard\"><style:paragraph-properties fo:margin-top=\"0cm\" "
         "fo:margin-bottom=\"0cm\" fo:line-height=\"100%\"/></style:style>"
         "</office:automatic-styles><office:body><office:text>" +
         body + "</office:text></office:body></office:document>";
}

class RtfSpacingRoundTripFixture : public ::testing::Test {
 protected:
  RtfSpacingRoundTripFixture() { RegisterWordProcessorFormats(); }
  ~RtfSpacingRoundTripFixture() override { UnregisterWordProcessorFormats(); }

  static std::unique_ptr<DocumentModel> Load(const std::string& bytes,
                                             RichTextDocumentFormat format) {
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    model->LoadDocument(stream, format,
                        format == RichTextDocumentFormat::Rtf ? u"in.rtf" : u"in.docx");
    return model;
  }
  static std::string Save(DocumentModel& model, RichTextDocumentFormat format) {
    core::MemoryStream stream;
    model.SaveDocument(stream, format,
                       format == RichTextDocumentFormat::Rtf ? u"out.rtf" : u"out.docx");
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  // Each paragraph's spacing, indents and the sizes of its first run and its mark.
  static std::vector<std::string> Spacing(DocumentModel& model) {
    auto& story = *static_cast<PieceTable*>(model.MainPieceTable());
    std::vector<std::string> result;
    for (int32_t i = 0; i < story.Paragraphs().Count(); ++i) {
      auto* paragraph = static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
      const ParagraphFormattingInfo p = paragraph->MergedParagraphFormatting();
      std::string line = "sb" + std::to_string(p.SpacingBefore()) + " sa" +
                         std::to_string(p.SpacingAfter()) + " line" +
                         std::to_string(static_cast<int>(p.LineSpacingType()));
      if (p.LineSpacingType() != RichTextParagraphLineSpacing::Single)
        line += "x" + std::to_string(static_cast<int>(static_cast<double>(p.LineSpacing()) * 240));
      line += " li" + std::to_string(p.LeftIndent()) + " fi" +
              std::to_string(static_cast<int>(p.FirstLineIndentType())) + "/" +
              std::to_string(p.FirstLineIndent());
      const auto size = [&story](int32_t run) {
        return std::to_string(
            story.Runs().GetItem(run)->GetMergedCharacterProperties()->Info().DoubleFontSize());
      };
      line += " fs" + size(paragraph->FirstRunIndex()) + "/" + size(paragraph->LastRunIndex());
      result.push_back(line);
    }
    return result;
  }
};

// We read our save of each source as we read the source, and the source without a style
// sheet as RTF's defaults give it.
TEST_F(RtfSpacingRoundTripFixture, OurSaveReadsBackWithTheSpacingRead) {
  for (const std::string& source : {RtfWithoutStyleSheet(), RtfAsWordWrites()}) {
    std::unique_ptr<DocumentModel> read = Load(source, RichTextDocumentFormat::Rtf);
    const std::vector<std::string> spacing = Spacing(*read);
    const std::string saved = Save(*read, RichTextDocumentFormat::Rtf);
    EXPECT_EQ(Spacing(*Load(saved, RichTextDocumentFormat::Rtf)), spacing) << saved;
  }
  const std::vector<std::string> plain =
      Spacing(*Load(RtfWithoutStyleSheet(), RichTextDocumentFormat::Rtf));
  ASSERT_GT(plain.size(), 11u);
  EXPECT_EQ(plain[0], "sb0 sa0 line0 li0 fi0/0 fs22/22");
  EXPECT_EQ(plain[11], "sb0 sa0 line0 li0 fi0/0 fs22/22");  // the empty paragraph
}

class RtfSpacingPeerFixture : public RtfSpacingRoundTripFixture {
 protected:
  void SetUp() override {
    soffice_ = ::qv::test::FindProgram("soffice");
    if (soffice_.empty() || ::qv::test::FindProgram("pdftotext").empty())
      QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  }
  // LibreOffice's conversion of `name` (written from `bytes`) to the filter's format.
  std::string Convert(const std::string& name, const std::string& bytes, const std::string& filter,
                      const std::string& extension) {
    const core::String in = dir_.Write(core::U16(name), bytes);
    const core::String out = dir_.File(core::U16(name + "-" + extension));
    std::string output;
    EXPECT_EQ(::qv::test::RunProgram(
                  {soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", filter, "--outdir", core::U8(out), core::U8(in)},
                  output),
              0)
        << output;
    const std::string stem = name.substr(0, name.rfind('.'));
    return ::qv::test::ReadFile(out + u"/" + core::U16(stem + "." + extension));
  }
  // The text lines on each page of LibreOffice's PDF of the file.
  std::vector<int> LinesPerPage(const std::string& name, const std::string& bytes) {
    const core::String pdf =
        dir_.Write(core::U16(name + ".pdf"), Convert(name, bytes, "pdf", "pdf"));
    const core::String text = dir_.File(core::U16(name + ".txt"));
    std::string output;
    EXPECT_EQ(
        ::qv::test::RunProgram({"pdftotext", "-layout", core::U8(pdf), core::U8(text)}, output), 0)
        << output;
    std::vector<int> lines{0};
    std::string line;
    for (char c : ::qv::test::ReadFile(text)) {
      if (c == '\f') {
        lines.push_back(0);
      } else if (c == '\n') {
        if (line.find_first_not_of(' ') != std::string::npos) ++lines.back();
        line.clear();
      } else {
        line += c;
      }
    }
    while (!lines.empty() && lines.back() == 0) lines.pop_back();
    return lines;
  }
  // The source's pages as LibreOffice lays them out, and our RTF and DOCX saves of it.
  void Compare(const std::string& name, const std::string& source) {
    SCOPED_TRACE(name);
    const std::vector<int> expected = LinesPerPage(name + ".rtf", source);
    ASSERT_GT(expected.size(), 1u) << "the source fills more than a page";
    std::unique_ptr<DocumentModel> model = Load(source, RichTextDocumentFormat::Rtf);
    EXPECT_EQ(LinesPerPage(name + "-ours.rtf", Save(*model, RichTextDocumentFormat::Rtf)),
              expected);
    EXPECT_EQ(LinesPerPage(name + "-ours.docx", Save(*model, RichTextDocumentFormat::OpenXml)),
              expected);
  }

  ::qv::test::TempDir dir_;
  std::string soffice_;
};

TEST_F(RtfSpacingPeerFixture, LibreOfficeLaysOurSavesOutAsTheSource) {
  Compare("plain", RtfWithoutStyleSheet());
  Compare("word", RtfAsWordWrites());
  const std::string fromOffice = Convert("office.fodt", FlatTextForLibreOffice(), "rtf", "rtf");
  ASSERT_FALSE(fromOffice.empty());
  Compare("office", fromOffice);
}

// A file that gives no margins has the model's in our reading: our RTF save carries them, as
// our DOCX save does, where a reader would otherwise take RTF's own.
TEST_F(RtfSpacingPeerFixture, LibreOfficeLaysOurRtfOutAsOurDocxWhereTheSourceSetsNoPage) {
  std::unique_ptr<DocumentModel> model =
      Load(RtfWithoutStyleSheet(false), RichTextDocumentFormat::Rtf);
  const std::vector<int> docx =
      LinesPerPage("unset-ours.docx", Save(*model, RichTextDocumentFormat::OpenXml));
  ASSERT_GT(docx.size(), 1u);
  EXPECT_EQ(LinesPerPage("unset-ours.rtf", Save(*model, RichTextDocumentFormat::Rtf)), docx);
}

}  // namespace
}  // namespace qv::wp::test
