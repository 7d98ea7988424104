// An RTF document with a table and a text box, read and saved as DOCX: we read our DOCX back
// with the table's indent and cell margins and the box's placement and text as read from
// the RTF, and LibreOffice places the box and its text in our DOCX where it places them in
// the source, and the cells where RTF's row definition puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

std::string Filler(int paragraph) {
  std::string text = "Paragraph " + std::to_string(paragraph) + " says";
  for (int w = 0; w < 24; ++w) text += w % 3 ? " words" : " and more";
  return text + ".";
}

// A page with RTF's own margins set, body paragraphs, a two-cell row with the usual half
// gap and no left edge, and a square-wrapped text box that names no anchor (RTF's defaults:
// the column and the paragraph), its text in the formatting where it stands.
std::string TableAndBoxRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Liberation "
      "Sans;}}\n\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1440\\margrsxn1440\\margtsxn1440"
      "\\margbsxn1440\n";
  for (int p = 0; p < 3; ++p) rtf += "\\pard\\plain\\f0\\fs22 " + Filler(p) + "\\par\n";
  rtf +=
      "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\plain\\intbl\\f1\\fs20 Alpha cell\\cell "
      "Beta cell\\cell\\row\n";
  rtf += "\\pard\\plain\\f0\\fs22 Spacer paragraph.\\par\n";
  rtf +=
      "\\pard\\plain\\f0\\fs22 {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2600"
      "\\shpbottom1200\\shpwr2{\\shptxt\\pard Boxed words in their box\\par}}}" +
      Filler(3) + "\\par\n";
  for (int p = 4; p < 7; ++p) rtf += "\\pard\\plain\\f0\\fs22 " + Filler(p) + "\\par\n";
  return rtf + "}";
}

class DocxRtfLayoutFixture : public ::testing::Test {
 protected:
  DocxRtfLayoutFixture() { RegisterWordProcessorFormats(); }
  ~DocxRtfLayoutFixture() override { UnregisterWordProcessorFormats(); }

  static std::unique_ptr<DocumentModel> Load(const std::string& bytes,
                                             RichTextDocumentFormat format) {
    auto model = DocumentModel::CreateNew();
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    model->LoadDocument(stream, format,
                        format == RichTextDocumentFormat::Rtf ? u"in.rtf" : u"in.docx");
    return model;
  }
  static std::string SaveDocx(DocumentModel& model) {
    core::MemoryStream stream;
    model.SaveDocument(stream, RichTextDocumentFormat::OpenXml, u"out.docx");
    return std::string(stream.Data().begin(), stream.Data().end());
  }

  // The table's indent and its first cell's margins as laid out, the box's anchors, offset,
  // size, wrap and distances, and the size and font of its text.
  static std::vector<std::string> Layout(DocumentModel& model) {
    auto* story = static_cast<PieceTable*>(model.MainPieceTable());
    std::vector<std::string> result;
    if (Table* table = story->Tables().First()) {
      const WidthUnit& indent = table->GetTableIndent();
      TableCell& cell = *table->Rows().First()->Cells().First();
      result.push_back("indent " + std::to_string(static_cast<int>(indent.Type())) + "/" +
                       std::to_string(indent.Value()) + " margins " +
                       std::to_string(cell.GetActualLeftMargin().Value()) + "/" +
                       std::to_string(cell.GetActualRightMargin().Value()));
    }
    for (int32_t i = 0; i < story->Runs().Count(); ++i) {
      auto* run = dynamic_cast<FloatingObjectAnchorRun*>(story->Runs().GetItem(i));
      if (!run) continue;
      const FloatingObjectProperties& f = run->GetFloatingObjectProperties();
      result.push_back(
          "box h" + std::to_string(static_cast<int>(f.HorizontalPositionType())) + " v" +
          std::to_string(static_cast<int>(f.VerticalPositionType())) + " at " +
          std::to_string(f.Offset().X) + "," + std::to_string(f.Offset().Y) + " size " +
          std::to_string(f.ActualSize().Width) + "x" + std::to_string(f.ActualSize().Height) +
          " wrap " + std::to_string(static_cast<int>(f.TextWrapType())) + " distances " +
          std::to_string(f.LeftDistance()) + "/" + std::to_string(f.RightDistance()) + "/" +
          std::to_string(f.TopDistance()) + "/" + std::to_string(f.BottomDistance()));
      auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
      if (!box) continue;
      PieceTable& inside = *box->TextBox()->GetPieceTable();
      const auto merged = inside.Runs().GetItem(0)->GetMergedCharacterProperties();
      result.push_back("box text " + std::to_string(merged->Info().DoubleFontSize()) + " " +
                       core::U8(merged->Info().FontName()));
    }
    return result;
  }
};

TEST_F(DocxRtfLayoutFixture, OurDocxReadsBackWithTheTableAndBoxAsRead) {
  std::unique_ptr<DocumentModel> read = Load(TableAndBoxRtf(), RichTextDocumentFormat::Rtf);
  const std::vector<std::string> layout = Layout(*read);
  // Text 108 twips in from the row's left edge; the box across from the column (2), down
  // from the paragraph (2), wrapped square (4) at 1/8 inch, in the paragraph's 11 pt.
  EXPECT_EQ(layout, (std::vector<std::string>{
                        "indent 3/108 margins 108/108",
                        "box h2 v2 at 0,0 size 2600x1200 wrap 4 distances 180/180/0/0",
                        "box text 22 Liberation Serif"}));
  EXPECT_EQ(Layout(*Load(SaveDocx(*read), RichTextDocumentFormat::OpenXml)), layout);
}

struct PdfWord {
  int Page;
  double X;
  double Y;
  std::string Text;
};

class DocxRtfLayoutPeerFixture : public DocxRtfLayoutFixture {
 protected:
  void SetUp() override {
    soffice_ = ::qv::test::FindProgram("soffice");
    if (soffice_.empty() || ::qv::test::FindProgram("pdftotext").empty())
      QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  }
  // The words of LibreOffice's PDF of the file, with their pages and top left corners.
  std::vector<PdfWord> Words(const std::string& name, const std::string& bytes) {
    const core::String in = dir_.Write(core::U16(name), bytes);
    const core::String out = dir_.File(core::U16(name + "-pdf"));
    std::string output;
    EXPECT_EQ(::qv::test::RunProgram(
                  {soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                   "--headless", "--convert-to", "pdf", "--outdir", core::U8(out), core::U8(in)},
                  output),
              0)
        << output;
    const core::String pdf = out + u"/" + core::U16(name.substr(0, name.rfind('.')) + ".pdf");
    const core::String html = dir_.File(core::U16(name + ".html"));
    EXPECT_EQ(::qv::test::RunProgram({"pdftotext", "-bbox", core::U8(pdf), core::U8(html)}, output),
              0)
        << output;
    std::vector<PdfWord> words;
    const std::string text = ::qv::test::ReadFile(html);
    static const std::regex kItem(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    int page = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kItem);
         it != std::sregex_iterator(); ++it) {
      if ((*it)[1].length() == 0) {
        ++page;
        continue;
      }
      words.push_back({page, std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    }
    return words;
  }
  static const PdfWord* Find(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& word : words)
      if (word.Text == text) return &word;
    return nullptr;
  }
  // The words on the line of the first `text`.
  static std::string LineOf(const std::vector<PdfWord>& words, const std::string& text) {
    const PdfWord* first = Find(words, text);
    std::string line;
    if (!first) return line;
    for (const PdfWord& word : words)
      if (word.Page == first->Page && std::abs(word.Y - first->Y) < 0.5 && word.X >= first->X &&
          word.X < first->X + 130)
        line += (line.empty() ? "" : " ") + word.Text;
    return line;
  }

  ::qv::test::TempDir dir_;
  std::string soffice_;
};

// The box and its text stand where they stand in the source; the cells stand at the page
// margin plus the row's half gap of 108 twips, as we lay them out. (LibreOffice places a
// row of the RTF source half a gap further left.)
TEST_F(DocxRtfLayoutPeerFixture, LibreOfficePlacesOurDocxBoxAsTheSourceAndCellsAsTheRow) {
  const std::string source = TableAndBoxRtf();
  const std::vector<PdfWord> expected = Words("source.rtf", source);
  const std::vector<PdfWord> ours =
      Words("ours.docx", SaveDocx(*Load(source, RichTextDocumentFormat::Rtf)));
  constexpr double kTolerance = 1.5;  // points

  const PdfWord* sourceBox = Find(expected, "Boxed");
  const PdfWord* ourBox = Find(ours, "Boxed");
  ASSERT_TRUE(sourceBox && ourBox);
  EXPECT_EQ(ourBox->Page, sourceBox->Page);
  EXPECT_NEAR(ourBox->X, sourceBox->X, kTolerance);
  EXPECT_NEAR(ourBox->Y, sourceBox->Y, kTolerance);
  EXPECT_EQ(LineOf(ours, "Boxed"), LineOf(expected, "Boxed"));

  const PdfWord* body = Find(ours, "Paragraph");  // the first, at the margin
  ASSERT_NE(body, nullptr);
  const double margin = body->X;
  for (const auto& [text, left] : {std::pair{"Alpha", 0.0}, std::pair{"Beta", 150.0}}) {
    SCOPED_TRACE(text);
    const PdfWord* sourceCell = Find(expected, text);
    const PdfWord* ourCell = Find(ours, text);
    ASSERT_TRUE(sourceCell && ourCell);
    EXPECT_NEAR(ourCell->Y, sourceCell->Y, kTolerance);
    EXPECT_NEAR(ourCell->X, margin + left + 5.4, kTolerance);
  }
}

}  // namespace
}  // namespace qv::wp
