// Paragraphs and tables written by the RTF writer, in a header of the writer's own font and
// colour tables, as LibreOffice reads them: the same paragraph and cell texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp::test {
namespace {

// Writes the main story through the content exporter, then wraps it in a small header built from
// the shared helper. Exporting the body is what fills the helper's font and colour collections, so
// WriteBody has to run before Document; in Document(WriteBody()) the argument is evaluated first
// and keeps that order.
class RtfWriterPeerFixture : public RtfReaderFixture {
 protected:
  // The main story written paragraph by paragraph, each outermost table whole.
  std::string WriteBody() {
    RtfContentExporter exporter(model.get(), exportOptions, helper);
    RtfBuilder& builder = exporter.Builder();
    const int32_t count = Main()->Paragraphs().Count();
    for (int32_t i = 0; i < count; ++i) {
      Paragraph* paragraph = ParagraphAt(i);
      if (paragraph->IsInCell()) {
        // The returned index replaces i and the loop then adds one, so it has to be that of the
        // table's last paragraph; a smaller one would write cells twice.
        i = exporter.ExportRtfTable(*static_cast<TableCell*>(paragraph->GetCellCore())->GetTable());
        continue;
      }
      exporter.ExportParagraphCore(*paragraph, 0, 0, -1);
      // The mark goes between paragraphs, so the last one gets none.
      if (i + 1 < count) builder.WriteCommand(u"\\par");
    }
    return core::U8(builder.RtfContent().ToString());
  }
  // The font and colour tables the helper gathered, then the body.
  std::string Document(const std::string& body) const {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    // A font's place in the collection becomes its \f number, so the order must stay as the
    // exporter left it.
    const auto& fonts = helper->FontNamesCollection();
    for (size_t i = 0; i < fonts.size(); ++i)
      rtf += "{\\f" + std::to_string(i) + " " + core::U8(fonts[i]) + ";}";
    rtf += "}{\\colortbl;";
    const auto& colors = helper->ColorCollection();
    // Entry 0 is already there as the bare semicolon after \colortbl, the automatic colour;
    // writing it again would shift the later numbers. An entry of 0xC80000 gives
    // \red200\green0\blue0.
    for (size_t i = 1; i < colors.size(); ++i) {
      const uint32_t c = colors[i];
      rtf += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" +
             std::to_string((c >> 8) & 0xFF) + "\\blue" + std::to_string(c & 0xFF) + ";";
    }
    return rtf + "}" + body + "}";
  }

  std::shared_ptr<RtfExportHelper> helper = std::make_shared<RtfExportHelper>();
  RtfDocumentExporterOptions exportOptions;
};

std::vector<std::string> NonEmptyLines(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> lines;
  size_t start = 0;
  // An end at the text's size sets start one past it, which ends the loop, also for empty text.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST_F(RtfWriterPeerFixture, LibreOfficeReadsWrittenParagraphsAndTables) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  Read(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
      "\\pard\\qc\\sb120\\sa240\\b\\fs32 Heading text\\par"
      "\\pard\\fi-360\\li720\\f1\\cf1 Indented {\\i red} courier \\u233?t\\u8364?\\par"
      "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl A1\\cell\\pard\\intbl B1\\cell\\row"
      "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl A2\\cell"
      "\\pard\\intbl\\itap2 N1\\nestcell N2\\nestcell{\\*\\nesttableprops\\trowd\\cellx4000"
      "\\cellx5000\\nestrow}{\\nonesttables\\par}\\pard\\intbl B2\\cell\\row"
      "\\pard After the table\\par}");
  // Taken from the model before writing, so LibreOffice's text is compared with what our reader
  // understood.
  const std::vector<core::String> paragraphs = Paragraphs();
  const std::string rtf = Document(WriteBody());

  ::qv::test::TempDir dir;
  // A profile inside the temporary directory keeps the run apart from the user's own LibreOffice
  // settings and instances.
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  {
    // The inner scope closes the stream before LibreOffice opens the file.
    core::FileStream out(dir.File(u"written.rtf"), core::FileMode::Create);
    out.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
  }
  std::string output;
  ASSERT_EQ(::qv::test::RunProgram(
                {soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF",
                 "--outdir", core::U8(dir.File(u"txt")), core::U8(dir.File(u"written.rtf"))},
                output),
            0)
      << output;
  // Empty paragraphs are left out here because NonEmptyLines drops empty lines on the other side.
  std::vector<std::string> expected;
  for (const core::String& p : paragraphs)
    if (!p.empty()) expected.push_back(core::U8(p));
  EXPECT_EQ(NonEmptyLines(core::ReadFileBytes(dir.File(u"txt/written.txt"))), expected) << rtf;
}

}  // namespace
}  // namespace qv::wp::test
