// A table built through the document interface (cells merged across and down, a split cell,
// own cell and table borders, a background, percent widths and a table nested in a cell):
// the plain text of ranges over, into and out of it, each cell's paragraphs on their own
// lines; and its DOCX, saved through the document server, where xmllint counts the spans,
// vertical merges, cell borders and the nested table as the model holds them and
// LibreOffice's HTML form shows the rows and cells with their spans and texts. Each peer is
// skipped when it is not installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_document_server.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/api/table_properties.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using F = RichTextDocumentFormat;

class ApiTablesExportFixture : public ::testing::Test {
 protected:
  ApiTablesExportFixture() {
    RegisterWordProcessorFormats();
    server = NativeRichTextDocumentServer::Create();
    document = server->NativeInnerServer()->GetNativeDocument();
    Build();
  }
  ~ApiTablesExportFixture() override {
    nested.reset();
    table.reset();
    document.reset();
    server.reset();
    UnregisterWordProcessorFormats();
  }

  // After "Before the table", a 3 x 3 table whose cells first hold their row and column
  // ("r0c1"); then, by grid column:
  //   | r0c0 r0c1 (3 columns)  | r0c2 |
  //   | r1c0 r2c0 | r1c1 | new | r1c2 |   r1c0 merged down over row 2; r1c1 split in two
  //   | (merged)  | r2c1 (2)   | r2c2 |
  // The merges and the split are one batch. Each cell takes a quarter of the table per grid
  // column, the table the whole width. The merged r0c0 has own top and bottom borders; r1c1
  // has own top and left borders and a background and starts with a 2 x 2 table whose last
  // cell, written after it was made, holds "Inner"; the table's bottom border is its own.
  void Build() {
    document->AppendText(u"Before the table");
    table = document->Tables()->Add(*document->EndPosition(), 3, 3,
                                    RichTextAutoFitBehaviorType::FixedColumnWidth, 0);
    ASSERT_NE(table, nullptr);
    for (int32_t row = 0; row < 3; ++row)
      for (int32_t column = 0; column < 3; ++column)
        document->InsertText(table->Cell(row, column)->ContentRange()->Start(),
                             core::U16("r" + std::to_string(row) + "c" + std::to_string(column)));
    table->SetPreferredWidth(5000, RichTextWidthType::FiftiethsOfPercent);
    table->BeginUpdate();
    table->MergeCells(table->Cell(0, 0), table->Cell(0, 1));
    table->MergeCells(table->Cell(1, 0), table->Cell(2, 0));
    table->Cell(1, 1)->Split(1, 2);
    table->EndUpdate();
    table->ForEachCell([](const std::shared_ptr<IRichTextTableCell>& cell, int32_t, int32_t) {
      cell->SetPreferredWidthType(RichTextWidthType::FiftiethsOfPercent);
      cell->SetPreferredWidth(static_cast<float>(1250 * cell->ColumnSpan()));
    });
    std::shared_ptr<IRichTextTableCell> wide = table->Cell(0, 0);
    wide->Borders()->Top()->SetLineStyle(RichTextTableBorderLineStyle::Double);
    wide->Borders()->Bottom()->SetLineThickness(1.5f);
    std::shared_ptr<IRichTextTableCell> cell = table->Cell(1, 1);
    cell->Borders()->Top()->SetLineStyle(RichTextTableBorderLineStyle::Double);
    cell->Borders()->Left()->SetLineColor(0xFFFF0000);
    cell->SetBackgroundColor(0xFF00FF00);
    table->Borders()->Bottom()->SetLineThickness(3);
    nested = document->Tables()->Add(cell->ContentRange()->Start(), 2, 2,
                                     RichTextAutoFitBehaviorType::AutoFitToContents, 0);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->NestingLevel(), 1);
    document->InsertText(nested->Cell(1, 1)->ContentRange()->Start(), u"Inner");
  }

  // The cells spanning grid columns and the vertically merged ones (a merge's start and its
  // continuations) in every table of the model.
  struct Made {
    int32_t spans = 0, merges = 0;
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

  core::String Save() {
    const core::String docx = dir.File(u"tables.docx");
    document->SaveDocument(docx, F::OpenXml);
    return docx;
  }

  // The value of the XPath expression over the main part of our DOCX; "w:" before a name
  // stands for the WordprocessingML namespace.
  std::string Evaluate(const std::string& xmllint, std::string expression) {
    platform::storage::ZipArchiveReader package(core::ReadFileBytes(Save()));
    const int32_t index = package.Find(u"word/document.xml");
    EXPECT_GE(index, 0);
    if (index < 0) return {};
    const std::vector<uint8_t> part = package.Extract(index);
    const core::String main = dir.Write(
        u"document.xml", std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    for (size_t at = expression.find("w:"); at != std::string::npos;
         at = expression.find("w:", at)) {
      const size_t end = expression.find_first_of("/[]() ", at);
      const std::string test =
          "*[local-name()='" + expression.substr(at + 2, end - at - 2) +
          "' and namespace-uri()='http://schemas.openxmlformats.org/wordprocessingml/2006/main']";
      expression.replace(at, end - at, test);
      at += test.size();
    }
    std::string output;
    EXPECT_EQ(qv::test::RunProgram({xmllint, "--xpath", expression, core::U8(main)}, output), 0)
        << output;
    return output.substr(0, output.find_first_of("\r\n"));
  }

  std::shared_ptr<NativeRichTextDocumentServer> server;
  std::shared_ptr<NativeDocument> document;
  std::shared_ptr<IRichTextTable> table;
  std::shared_ptr<IRichTextTable> nested;
  qv::test::TempDir dir;
};

TEST_F(ApiTablesExportFixture, PlainTextOfRangesOverIntoAndOutOfTheTable) {
  const int32_t end = document->Range()->Length();
  // Log positions of the cells' texts.
  const auto start = [&](int32_t row, int32_t column) {
    return table->Cell(row, column)->ContentRange()->NormalizedStart().LogPosition();
  };
  const int32_t into = start(0, 1) + 2;   // inside r0c2
  const int32_t outOf = start(1, 3) + 2;  // inside r1c2
  const int32_t r1c1 = start(1, 2) - 5;   // the paragraph right before the split's new cell
  struct Case {
    const char* name;
    std::shared_ptr<NativeDocumentRange> range;
    const char* text;
  };
  const Case cases[] = {
      {"the whole document", document->Range(),
       "Before the table\r\nr0c0\r\nr0c1\r\nr0c2\r\nr1c0\r\nr2c0\r\n\r\n\r\n\r\nInner\r\nr1c1\r\n"
       "\r\nr1c2\r\n\r\nr2c1\r\nr2c2\r\n"},
      {"the table", table->Range(),
       "r0c0\r\nr0c1\r\nr0c2\r\nr1c0\r\nr2c0\r\n\r\n\r\n\r\nInner\r\nr1c1\r\n"
       "\r\nr1c2\r\n\r\nr2c1\r\nr2c2\r\n"},
      {"the nested table", nested->Range(), "\r\n\r\n\r\nInner\r\n"},
      {"from the paragraph before into a cell", document->CreateRange(7, into - 7),
       "the table\r\nr0c0\r\nr0c1\r\nr0"},
      {"from inside a cell to the end", document->CreateRange(outOf, end - outOf),
       "c2\r\n\r\nr2c1\r\nr2c2\r\n"},
      {"within one cell", document->CreateRange(r1c1, 4), "r1c1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::U8(document->GetText(*c.range)), c.text);
  }
}

TEST_F(ApiTablesExportFixture, XmllintCountsTheTableStructureAsMade) {
  const std::string xmllint = qv::test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  // The model holds what the counts of spans and merges below expect: the merged r0c0 and
  // r2c1 widened by the split, the merged-down cell's start and continuation.
  const Made made = CountMade();
  EXPECT_EQ(made.spans, 2);
  EXPECT_EQ(made.merges, 2);
  const std::string val = "@*[local-name()='val']", type = "@*[local-name()='type']";
  struct Case {
    std::string expression;
    const char* value;
  };
  for (const Case& c : {
           Case{"count(//w:tbl)", "2"},
           Case{"count(//w:tc/w:tbl)", "1"},
           Case{"count(/*/w:body/w:tbl/w:tr)", "3"},
           Case{"count(/*/w:body/w:tbl/w:tr/w:tc)", "9"},
           Case{"count(//w:gridSpan)", "2"},
           Case{"sum(//w:gridSpan/" + val + ")", "5"},
           Case{"count(//w:vMerge)", "2"},
           Case{"count(//w:tr[2]/w:tc[1]//w:vMerge[" + val + "='restart'])", "1"},
           Case{"count(//w:tcBorders)", "2"},
           Case{"count(//w:tcBorders/w:top[" + val + "='double'])", "2"},
           Case{"count(//w:tcPr/w:shd)", "1"},
           Case{"count(/*/w:body/w:tbl/w:tblPr/w:tblW[" + type + "='pct'])", "1"},
           Case{"count(//w:tblW[" + type + "='pct'])", "1"},
           Case{"count(/*/w:body/w:tbl/w:tr/w:tc/w:tcPr/w:tcW[" + type + "='pct'])", "9"},
           Case{"count(/*/w:body/w:tbl/w:tblPr/w:tblBorders/w:bottom)", "1"},
       }) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Evaluate(xmllint, c.expression), c.value);
  }
}

TEST_F(ApiTablesExportFixture, LibreOfficeShowsTheRowsAndCellsWithTheirSpans) {
  const std::string soffice = qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const core::String docx = Save();
  std::string output;
  ASSERT_EQ(
      qv::test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "html", "--outdir", core::U8(dir.File(u"out")), core::U8(docx)},
          output),
      0)
      << output;
  const std::string html = qv::test::ReadFile(dir.File(u"out/tables.html"));
  ASSERT_FALSE(html.empty()) << output;
  const auto count = [&](const std::string& what) {
    int32_t n = 0;
    for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  // The table grid is written without columns, so LibreOffice puts a row's spare grid
  // columns on its last cells: the spans are counted, not matched to their cells.
  EXPECT_EQ(count("<table"), 2) << html;
  // Three rows of the outer table, two of the nested one; 2 + 4 + 2 cells of the outer
  // table (the merged-down cell once), 4 of the nested one.
  EXPECT_EQ(count("<tr"), 5) << html;
  EXPECT_EQ(count("<td"), 12) << html;
  EXPECT_EQ(count("<td rowspan=\"2\""), 1) << html;
  EXPECT_EQ(count("<td colspan=\"3\""), 1) << html;
  EXPECT_EQ(count("<td colspan=\"2\""), 1) << html;
  for (const char* text : {"Before the table", "r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2",
                           "r2c0", "r2c1", "r2c2", "Inner"})
    EXPECT_NE(html.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::wp
