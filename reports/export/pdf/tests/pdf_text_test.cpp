// Memo text written line by line: block lines justified with TJ except the last of each
// paragraph, lines without spaces with Tj, and the text read back by pdftotext.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

int MemoOccurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ExportMemos(std::initializer_list<MemoView*> memos) {
  Report report;
  ReportPage page(&report);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  EXPECT_TRUE(e.Start());
  e.StartPage(&page, 0);
  for (MemoView* m : memos) e.ExportObject(m);
  e.FinishPage(&page, 0);
  e.Finish();
  return std::string(out.Data().begin(), out.Data().end());
}

TEST(PDFTextTest, BlockLinesAndTheTextBack) {
  MemoView block(nullptr);
  block.SetBounds(20, 20, 160, 200);
  block.SetHAlign(HAlign::haBlock);
  block.SetWordWrap(true);
  block.SetText(u"one two three four five six seven eight nine ten eleven twelve\nlast paragraph");
  const std::string pdf = ExportMemos({&block});
  const int justified = MemoOccurrences(pdf, "] TJ\r\n"), plain = MemoOccurrences(pdf, "> Tj\r\n");
  EXPECT_GE(justified, 1) << pdf.substr(0, 3000);
  // The last line of each paragraph: the end of the first one and "last paragraph".
  EXPECT_EQ(plain, 2) << pdf.substr(0, 3000);

  MemoView word(nullptr);
  word.SetBounds(20, 20, 300, 40);
  word.SetHAlign(HAlign::haBlock);
  word.SetText(u"Supercalifragilistic");
  const std::string single = ExportMemos({&word});
  EXPECT_EQ(MemoOccurrences(single, "] TJ\r\n"), 0);
  EXPECT_EQ(MemoOccurrences(single, "> Tj\r\n"), 1);

  if (test::FindProgram("pdftotext").empty()) return;
  MemoView mixed(nullptr);
  mixed.SetBounds(20, 400, 400, 60);
  mixed.SetText(u"Отчёт Report Αναφορά");
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/memo.pdf";
  const std::string text = ExportMemos({&mixed, &block});
  core::WriteFileAtomic(core::U16(path), std::string_view(text));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  EXPECT_NE(back.find("Отчёт Report Αναφορά"), std::string::npos) << back;
  EXPECT_NE(back.find("last paragraph"), std::string::npos) << back;
}

}  // namespace
}  // namespace qv::report
