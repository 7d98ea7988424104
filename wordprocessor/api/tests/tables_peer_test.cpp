// A table built through the interface, saved as DOCX: merged and split cells, cell borders,
// a background, percent widths and a table nested in a cell. xmllint counts in the package's
// main part the column spans, vertical merges, cell borders and nested tables as the model
// holds them, and LibreOffice's HTML form of the file shows the rows and cells with their
// column and row spans. Each peer is skipped when it is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_table_rows.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/table_properties.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

constexpr char kTablesMainNamespace[] =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

class ApiTablesPeerFixture : public ::testing::Test {
 protected:
  ApiTablesPeerFixture() {
    RegisterWordProcessorFormats();
    server = NativeRichTextDocumentServer::Create();
    document = server->NativeInnerServer()->GetNativeDocument();
    Build();
  }
  ~ApiTablesPeerFixture() override {
    table.reset();
    document.reset();
    server.reset();
    UnregisterWordProcessorFormats();
  }

  void Write(const std::shared_ptr<IRichTextTableCell>& cell, const core::String& text) {
    document->InsertText(cell->ContentRange()->NormalizedStart(), text);
  }

  // Before:          After the merges and the split:
  //   |o|o|o|          |oo|o|      "Wide" spans two columns
  //   |o|o|o|    ->    |o|o|R|     "Tall" starts a merge of two rows
  //   |o|o|o|          |o|o|o|C|   "Left" split into two cells
  void Build() {
    document->AppendText(u"Before the table");
    table = document->Tables()->Add(*document->EndPosition(), 3, 3,
                                    RichTextAutoFitBehaviorType::AutoFitToWindow, 0);
    ASSERT_NE(table, nullptr);
    table->SetPreferredWidth(5000.0f, RichTextWidthType::FiftiethsOfPercent);
    table->SetTableBackgroundColor(0xFFCCE0FF);
    table->BeginUpdate();
    table->MergeCells(table->GetItem(0, 0), table->GetItem(0, 1));
    table->MergeCells(table->GetItem(1, 2), table->GetItem(2, 2));
    table->GetItem(2, 0)->Split(1, 2);
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{2, 1}}) {
      auto borders = table->GetItem(row, column)->Borders();
      borders->Top()->SetLineStyle(RichTextTableBorderLineStyle::Double);
      borders->Bottom()->SetLineThickness(1.5f);
    }
    table->EndUpdate();
    Write(table->GetItem(0, 0), u"Wide");
    Write(table->GetItem(1, 2), u"Tall");
    Write(table->GetItem(2, 0), u"Left");
    Write(table->GetItem(1, 0), u"Plain");
    auto host = table->GetItem(1, 1);
    auto nested = document->Tables()->Add(host->ContentRange()->NormalizedStart(), 2, 2,
                                          RichTextAutoFitBehaviorType::AutoFitToContents, 0);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->NestingLevel(), 1);
    Write(nested->GetItem(1, 1), u"Inner");
  }

  // What the model holds, counted as the DOCX writer should write it.
  struct Made {
    int32_t spans = 0, merges = 0, borders = 0;
  };
  Made CountMade() const {
    Made made;
    document->GetPieceTable()->Tables().ForEach([&](Table& model) {
      model.ForEachCell([&](TableCell& cell) {
        made.spans += cell.ColumnSpan() > 1;
        made.merges += cell.VerticalMerging() != MergingState::None;
      });
    });
    return made;
  }

  std::string Count(const std::string& xmllint, const std::string& path) {
    const core::String docx = dir.File(u"built.docx");
    document->SaveDocument(docx, RichTextDocumentFormat::OpenXml);
    platform::storage::ZipArchiveReader package(core::ReadFileBytes(docx));
    const int32_t index = package.Find(u"word/document.xml");
    EXPECT_GE(index, 0);
    if (index < 0) return {};
    const std::vector<uint8_t> part = package.Extract(index);
    const core::String main = dir.Write(
        u"document.xml", std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    std::string output;
    EXPECT_EQ(
        qv::test::RunProgram({xmllint, "--xpath", "count(" + path + ")", core::U8(main)}, output),
        0)
        << output;
    return output.substr(0, output.find_first_of("\r\n"));
  }

  static std::string W(const std::string& name) {
    return "*[local-name()='" + name + "' and namespace-uri()='" + kTablesMainNamespace + "']";
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  std::shared_ptr<NativeDocument> document;
  std::shared_ptr<IRichTextTable> table;
  qv::test::TempDir dir;
};

TEST_F(ApiTablesPeerFixture, XmllintCountsSpansMergesBordersAndTheNestedTableAsMade) {
  const std::string xmllint = qv::test::FindProgram("xmllint");
  if (xmllint.empty()) GTEST_SKIP() << "xmllint is not installed";
  const Made made = CountMade();
  // The merge of the first row and the split of the last widen the grid, so cells of the
  // other rows span columns too; a vertical merge is a start and a continuation.
  EXPECT_GE(made.spans, 1);
  EXPECT_EQ(made.merges, 2);
  struct Case {
    std::string path;
    int32_t count;
  };
  for (const Case& c : {Case{"//" + W("gridSpan"), made.spans},
                        Case{"//" + W("vMerge"), made.merges}, Case{"//" + W("tcBorders"), 2},
                        Case{"//" + W("tbl"), 2}, Case{"//" + W("tc") + "/" + W("tbl"), 1},
                        Case{"//" + W("tblW") + "[@*[local-name()='type']='pct']", 1}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Count(xmllint, c.path), std::to_string(c.count));
  }
}

TEST_F(ApiTablesPeerFixture, LibreOfficeShowsTheRowsAndCellsWithTheirSpans) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "LibreOffice is not installed";
  const core::String docx = dir.File(u"tables.docx");
  document->SaveDocument(docx, RichTextDocumentFormat::OpenXml);
  std::string output;
  ASSERT_EQ(
      qv::test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "html", "--outdir", core::U8(dir.File(u"out")), core::U8(docx)},
          output),
      0)
      << output;
  const std::string html = qv::test::ReadFile(dir.File(u"out/tables.html"));
  auto count = [&](const std::string& what) {
    int32_t n = 0;
    for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<table"), 2) << html;
  // The outer table's three rows and the nested table's two.
  EXPECT_EQ(count("<tr"), 5) << html;
  EXPECT_GE(count("colspan=\"2\""), 1) << html;
  EXPECT_GE(count("rowspan=\"2\""), 1) << html;
  for (const char* words : {"Before the table", "Wide", "Tall", "Left", "Plain", "Inner"})
    EXPECT_NE(html.find(words), std::string::npos) << words;
}

}  // namespace
}  // namespace qv::wp
