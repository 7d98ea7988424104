// The whole-document text with the pages recognized and their texts made on the workers, under
// load: the same text as page by page on one thread, while another thread recognizes and lets
// go of the same pages as a viewer does; pages joined in the direction the text before them
// ended in. Built with ThreadSanitizer by scripts/test-threads.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/model/text/recognition_ahead.h"
#include "pdf/model/text/recognized_text.h"
#include "platform/threading/parallel_visit.h"

namespace qv::pdf {
namespace {

// `count` pages of Helvetica (F1) lines: words, a hyphenated word across two lines, text
// drawn twice, and on every fifth page a line of Hebrew letters (F2, codes 200 to 202).
std::string ThreadPagesFile(int count) {
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {4,
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 200 /LastChar 202 "
       "/Widths [600 600 600] /Encoding << /Differences [200 /uni05D0 /uni05D1 /uni05D2] >> >>"}};
  std::string kids;
  int number = 10;
  for (int page = 0; page < count; ++page) {
    std::string content;
    double y = 780;
    const auto line = [&](const std::string& font, const std::string& text) {
      content += "BT /" + font + " 10 Tf 20 " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
      y -= 14;
    };
    line("F1", "Page " + std::to_string(page + 1) + " of the document");
    for (int k = 0; k < 12; ++k)
      line("F1", "line " + std::to_string(k) + " with words, numbers " + std::to_string(page * k) +
                     " and more");
    line("F1", "a hyphenated exam-");
    line("F1", "ple after the break");
    line("F1", "twice");
    y += 14;
    line("F1", "twice");
    if (page % 5 == 0) line("F2", "\310\311\312 \312\311");
    objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                      std::to_string(number + 1) +
                      " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>";
    objects[number + 1] = test::StreamBody("", content);
    kids += std::to_string(number) + " 0 R ";
    number += 2;
  }
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
  return test::ObjectsFile(objects);
}

std::string WholeText(PDFDocument& document) {
  PDFPageTextRanges ranges;
  for (int32_t i = 0; i < document.PageCount(); ++i) ranges.push_back(PDFPageTextRange::Create(i));
  return core::U8(PDFTextUtils::ConvertToString(ranges, document.Pages()));
}

TEST(TextThreads, WholeDocumentTextOnTheWorkersIsTheTextPageByPage) {
  constexpr int kPages = 120;
  const std::string file = ThreadPagesFile(kPages);
  std::string inTurn;
  {
    PDFDocument document;
    test::LoadBytes(document, file);
    platform::threading::SetMultithreadingAllowed(false);
    inTurn = WholeText(document);
    platform::threading::SetMultithreadingAllowed(true);
  }
  ASSERT_NE(inTurn.find("Page 120 of the document"), std::string::npos);
  ASSERT_NE(inTurn.find("exam-\r\nple"), std::string::npos);
  for (int round = 0; round < 4; ++round) {
    PDFDocument document;
    test::LoadBytes(document, file);
    // A viewer's renderer: recognizes pages and lets go of their content meanwhile.
    std::atomic<bool> done{false};
    std::thread viewer([&] {
      for (int32_t i = 0; !done; i = (i + 7) % kPages) {
        PDFPage* page = document.Pages().GetPage(i);
        page->CreateRecognizedContent({PDFRecognitionObject::rmText}, true);
        page->PackData();
      }
    });
    const std::string text = WholeText(document);
    done = true;
    viewer.join();
    EXPECT_EQ(text, inTurn) << "round " << round;
  }
}

// Recognition that parsed the page lets go of the page data again; page data a renderer
// loaded meanwhile stays, since the check and the release are one step under the page lock.
// The renderer here loads the page while a worker recognizes it over and over, and finds its
// data still there after two more recognitions.
TEST(TextThreads, RecognitionLeavesPageDataARendererLoadedMeanwhile) {
  PDFDocument document;
  test::LoadBytes(document, ThreadPagesFile(1));
  PDFPage* page = document.Pages().GetPage(0);
  std::atomic<bool> done{false};
  std::atomic<int64_t> recognitions{0};
  std::thread worker([&] {
    while (!done) {
      RecognizePageText(*page);
      ++recognitions;
    }
  });
  bool lost = false;
  int round = 0;
  for (; round < 300 && !lost; ++round) {
    page->GetPageData();
    const int64_t seen = recognitions;
    while (recognitions < seen + 2) std::this_thread::yield();
    lost = !page->DataResolved();
    page->PackData();
  }
  done = true;
  worker.join();
  EXPECT_FALSE(lost) << "the recognition released the page data loaded meanwhile, round " << round;
}

// A line without letters (digits and spaces), on the page after one that ends in
// right-to-left text, comes out in that direction, as one builder of the whole text makes
// it; the page after that one, which has a Latin letter, is left to right again. The same with the
// pages' texts made on the workers and on this thread.
TEST(TextThreads, PagesAfterRightToLeftTextJoinInItsDirection) {
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [10 0 R 12 0 R 14 0 R] /Count 3 >>"},
      {3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {4,
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 200 /LastChar 202 "
       "/Widths [600 600 600] /Encoding << /Differences [200 /uni05D0 /uni05D1 /uni05D2] >> >>"}};
  const char* const contents[] = {
      "BT /F1 10 Tf 10 180 Td (left to right) Tj ET BT /F2 10 Tf 10 166 Td (\310\311\312) Tj ET",
      "BT /F1 10 Tf 10 180 Td (12 34) Tj ET", "BT /F1 10 Tf 10 180 Td (56 \\(y) Tj ET"};
  for (int i = 0; i < 3; ++i) {
    objects[10 + 2 * i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                          std::to_string(11 + 2 * i) +
                          " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>";
    objects[11 + 2 * i] = test::StreamBody("", contents[i]);
  }
  const std::string file = test::ObjectsFile(objects);
  for (const bool workers : {true, false}) {
    SCOPED_TRACE(workers ? "on the workers" : "on this thread");
    platform::threading::SetMultithreadingAllowed(workers);
    PDFDocument document;
    test::LoadBytes(document, file);
    EXPECT_EQ(WholeText(document), "left to right\r\n\u05D2\u05D1\u05D0\r\n34 12\r\n56 (y\r\n");
    platform::threading::SetMultithreadingAllowed(true);
  }
}

}  // namespace
}  // namespace qv::pdf
