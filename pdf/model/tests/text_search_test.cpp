// Finding text over pages: the query's words, whole words and delimiters, the order of
// pages with the wrap-around, backward passes, the continuous cycle, Arabic-Indic digits,
// a direction change, progress and abort; and the text of ranges over several pages.
#include "pdf/model/text/text_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "platform/threading/parallel_visit.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Pages of 200 × 200, each line of a page one string of Helvetica (F1) 10 units high, 14
// apart. F2 shows the Arabic-Indic digits one to three at codes 200 to 202.
std::string PagesFile(const std::vector<std::vector<std::string>>& pages) {
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
      {4,
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 200 /LastChar 202 "
       "/Widths [556 556 556] /Encoding << /Differences [200 /uni0661 /uni0662 /uni0663] >> >>"}};
  std::string kids;
  int number = 10;
  for (const auto& lines : pages) {
    std::string content;
    double y = 180;
    for (const std::string& line : lines) {
      const bool digits = !line.empty() && static_cast<unsigned char>(line[0]) >= 200;
      content += "BT /" + std::string(digits ? "F2" : "F1") + " 10 Tf 10 " + std::to_string(y) +
                 " Td (" + line + ") Tj ET\n";
      y -= 14;
    }
    objects[number] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                      std::to_string(number + 1) +
                      " 0 R /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>";
    objects[number + 1] = test::StreamBody("", content);
    kids += std::to_string(number) + " 0 R ";
    number += 2;
  }
  objects[2] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return test::ObjectsFile(objects);
}

using Options = PDFDocumentTextSearchOptions;
using Status = PDFDocumentTextSearchStatus;
constexpr auto kBackward = PDFDocumentTextSearchDirection::tsdBackward;

std::string Words(const std::vector<core::String>& words) {
  std::string text;
  for (const core::String& word : words) text += "[" + core::U8(word) + "]";
  return text;
}

TEST(TextSearch, QuerySplitsIntoWords) {
  const struct {
    const char16_t* query;
    const char* words;
  } cases[] = {
      {u"a, b", "[a,][][b]"},
      {u"one two", "[one][two]"},
      {u"a\tb", "[a][b]"},
      {u" ", ""},
      {u"", ""},
      {u"x=y", "[x=][][y]"},
      {u"a||b", "[a|][|][][b]"},
      {u"end.", "[end.]"},
      {u"\u4E2D\u6587", "[\u4E2D][\u6587]"},
      {u"(c)", "[(][c)]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Words(PDFDocumentSequentialTextSearch::SplitWords(c.query)), c.words)
        << core::U8(c.query);
}

struct Searched {
  PDFDocument document;
  explicit Searched(const std::vector<std::vector<std::string>>& pages) {
    test::LoadBytes(document, PagesFile(pages));
  }
};

// "page:word" of a found result, else the status.
std::string Describe(const PDFDocumentTextSearchResult& result) {
  switch (result.Status) {
    case Status::tssFound:
      return std::to_string(result.Range.PageIndex) + ":" +
             std::to_string(result.Range.StartPosition.WordIndex) + "-" +
             std::to_string(result.Range.EndPosition.WordIndex) + "/" +
             std::to_string(result.Range.EndPosition.Offset);
    case Status::tssNotFound:
      return "not found";
    case Status::tssFinished:
      return "finished";
  }
  return {};
}

std::vector<std::string> Steps(PDFDocumentSequentialTextSearch& search, PDFDocument& document,
                               const char16_t* query, Options options, int32_t page, int steps) {
  std::vector<std::string> results;
  for (int i = 0; i < steps; ++i)
    results.push_back(Describe(search.Find(&document, query, options, page)));
  return results;
}

TEST(TextSearch, MatchesOfWordsAndWholeWords) {
  Searched run({{"find word, here", "Quick brown fox", "Arabic", "\xc8\xc9\xca"}});
  const struct {
    const char16_t* query;
    bool wholeWords;
    bool caseSensitive;
    const char* result;
  } cases[] = {
      {u"word", true, false, "not found"},  // the comma stays with the word
      {u"word", false, false, "0:2-2/4"},   // a match ends where its letters end
      {u"word,", true, false, "0:2-2/5"},
      {u"WORD", false, true, "not found"},
      {u"or", false, false, "0:2-2/3"},
      {u"or", true, false, "not found"},
      {u"ick brown f", false, false, "0:4-6/1"},
      {u"ick brown f", true, false, "not found"},
      {u"quick brown fox", true, false, "0:4-6/3"},
      {u"brown quick", false, false, "not found"},
      {u"123", true, false, "0:8-8/3"},  // Arabic-Indic digits read as ASCII ones
      {u"fox Arabic", false, false, "0:6-7/6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.query));
    PDFDocumentSequentialTextSearch search;
    Options options;
    options.WholeWords = c.wholeWords;
    options.CaseSensitive = c.caseSensitive;
    EXPECT_EQ(Describe(search.Find(&run.document, c.query, options, 0)), c.result);
  }
}

TEST(TextSearch, SequentialOrderWrapsAroundAndFinishes) {
  Searched run({{"zero match"}, {"one match"}, {"two match"}, {"three match"}, {"four match"}});
  PDFDocumentSequentialTextSearch search;
  int completions = 0;
  search.OnComplete = [&] { ++completions; };
  EXPECT_EQ(Steps(search, run.document, u"match", {}, 3, 7),
            (std::vector<std::string>{"3:2-2/5", "4:2-2/5", "0:2-2/5", "1:2-2/5", "2:2-2/5",
                                      "finished", "3:2-2/5"}));
  EXPECT_EQ(completions, 2);  // completed, then going on again

  // Backward from word -1 of page 2: the last word of page 1 first, page 2 last.
  PDFDocumentSequentialTextSearch backward;
  Options options;
  options.Direction = kBackward;
  EXPECT_EQ(Steps(backward, run.document, u"match", options, 2, 6),
            (std::vector<std::string>{"1:2-2/5", "0:2-2/5", "4:2-2/5", "3:2-2/5", "2:2-2/5",
                                      "finished"}));

  // Changing only the direction continues from the current match.
  PDFDocumentSequentialTextSearch turning;
  EXPECT_EQ(Steps(turning, run.document, u"match", {}, 0, 3),
            (std::vector<std::string>{"0:2-2/5", "1:2-2/5", "2:2-2/5"}));
  EXPECT_EQ(Steps(turning, run.document, u"match", options, 0, 2),
            (std::vector<std::string>{"1:2-2/5", "0:2-2/5"}));
  // A new query starts over at the page given.
  EXPECT_EQ(Steps(turning, run.document, u"one", {}, 4, 2),
            (std::vector<std::string>{"1:1-1/3", "finished"}));
}

TEST(TextSearch, NothingToFind) {
  Searched run({{}, {"text"}, {}});
  Searched empty({{}, {}});
  PDFDocumentSequentialTextSearch search;
  EXPECT_EQ(Describe(search.Find(&run.document, u"", {}, 0)), "not found");
  EXPECT_EQ(Describe(search.Find(nullptr, u"text", {}, 0)), "not found");
  EXPECT_EQ(Describe(search.Find(&empty.document, u"text", {}, 0)), "not found");
  EXPECT_TRUE(search.Completed());
  // Empty pages are stepped over, both ways.
  EXPECT_EQ(Steps(search, run.document, u"text", {}, 2, 3),
            (std::vector<std::string>{"1:1-1/4", "finished", "1:1-1/4"}));
  EXPECT_EQ(Describe(search.Find(&run.document, u"absent", {}, 0)), "not found");
}

TEST(TextSearch, ContinuousCycleAndFoundRanges) {
  Searched run({{"a match"}, {"no"}, {"match match"}});
  PDFDocumentContinuousTextSearch search;
  EXPECT_EQ(Steps(search, run.document, u"match", {}, 0, 5),
            (std::vector<std::string>{"0:2-2/5", "2:1-1/5", "2:2-2/5", "finished", "0:2-2/5"}));
  ASSERT_EQ(search.FoundRanges().size(), 3u);
  EXPECT_EQ(search.FoundRanges()[1].PageIndex, 2);
  // Backward from the first match: the others before the closing record.
  Options options;
  options.Direction = kBackward;
  EXPECT_EQ(Steps(search, run.document, u"match", options, 0, 4),
            (std::vector<std::string>{"2:2-2/5", "2:1-1/5", "0:2-2/5", "finished"}));

  PDFDocumentContinuousTextSearch none;
  EXPECT_EQ(Steps(none, run.document, u"absent", {}, 0, 2),
            (std::vector<std::string>{"not found", "not found"}));
  EXPECT_TRUE(none.FoundRanges().empty());
}

TEST(TextSearch, ProgressAndAbort) {
  Searched run({{"one"}, {"two"}, {"three"}, {"four"}});
  PDFDocumentSequentialTextSearch search;
  std::vector<int32_t> percents;
  bool abort = false;
  search.OnProgress = [&](PDFDocument* sender, int32_t, int32_t percent) {
    EXPECT_EQ(sender, &run.document);
    percents.push_back(percent);
    if (abort) throw PDFAbortException(u"stopped");
  };
  EXPECT_EQ(Describe(search.Find(&run.document, u"four", {}, 0)), "3:1-1/4");
  EXPECT_EQ(percents, (std::vector<int32_t>{25, 50, 75}));
  // An abort ends the search with the last result; the next search starts over.
  abort = true;
  EXPECT_EQ(Describe(search.Find(&run.document, u"two", {}, 0)), "not found");
  abort = false;
  EXPECT_EQ(Describe(search.Find(&run.document, u"two", {}, 0)), "1:1-1/3");
}

// The document's own search keeps its position between calls and starts over when the
// document is cleared; the all-matches form runs a search of its own.
TEST(TextSearch, DocumentFindText) {
  Searched run({{"alpha beta"}, {"beta"}, {"alpha"}});
  PDFDocument& document = run.document;
  std::vector<std::string> steps;
  for (int i = 0; i < 3; ++i) steps.push_back(Describe(document.FindText(u"alpha")));
  EXPECT_EQ(steps, (std::vector<std::string>{"0:1-1/5", "2:1-1/5", "finished"}));
  Options options;
  options.WholeWords = true;
  EXPECT_EQ(Describe(document.FindText(u"beta", options, 1)), "1:1-1/4");
  EXPECT_EQ(Describe(document.FindText(u"beta", options)), "0:2-2/4");  // kept position
  std::vector<int32_t> percents;
  document.SetOnSearchProgress([&](PDFDocument* sender, int32_t, int32_t percent) {
    EXPECT_EQ(sender, &document);
    percents.push_back(percent);
  });
  PDFPageTextRanges all;
  document.FindText(u"BETA", {}, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].PageIndex, 1);
  EXPECT_FALSE(percents.empty());
  // The own search reports through the same event from now on.
  percents.clear();
  EXPECT_EQ(Describe(document.FindText(u"alpha", {}, 1)), "2:1-1/5");
  EXPECT_EQ(percents, (std::vector<int32_t>{33}));
  document.Clear();
  EXPECT_EQ(Describe(document.FindText(u"alpha")), "not found");
  test::LoadBytes(document, PagesFile({{"gamma"}, {"alpha"}}));
  EXPECT_EQ(Describe(document.FindText(u"alpha")), "1:1-1/5");
}

// Holds page 1 (as the renderer does) while a search of another thread reaches it.
class HoldingInterpreter : public PDFCustomCommandInterpreter {
 public:
  std::function<void()> whileHeld;

 protected:
  void DrawString(const PDFStringData&) override {
    if (whileHeld) std::exchange(whileHeld, nullptr)();
  }
};

// The search and the text of ranges wait for a page the renderer holds instead of finding
// nothing on it.
TEST(TextSearch, BusyPageIsWaitedFor) {
  Searched run({{"alpha"}, {"beta"}});
  PDFPage* page = run.document.Pages().GetPage(1);
  std::string found, text;
  std::thread searcher;
  HoldingInterpreter interpreter;
  interpreter.whileHeld = [&] {
    searcher = std::thread([&] {
      PDFDocumentSequentialTextSearch search;
      found = Describe(search.Find(&run.document, u"beta", {}, 0));
      text = core::U8(
          PDFTextUtils::ConvertToString({PDFPageTextRange::Create(1)}, run.document.Pages()));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  PDFExportParameters parameters;
  interpreter.Export(*page, parameters);
  searcher.join();
  EXPECT_EQ(found, "1:1-1/4");
  EXPECT_EQ(text, "beta\r\n");
}

// Pages recognized ahead on the workers give the search the same matches, in both
// directions and both modes, and ranges over pages the same text, as recognizing each
// page in turn; nothing of that work outlives the call (the document goes right after it).
TEST(TextSearch, PagesAheadOnWorkersFindTheSameMatches) {
  std::vector<std::vector<std::string>> pages;
  for (int i = 0; i < 30; ++i) {
    if (i % 7 == 3) {
      pages.push_back({});
      continue;
    }
    pages.push_back({"page " + std::to_string(i) + " word", i % 5 == 0 ? "rare word" : "word"});
  }
  const auto run = [&] {
    auto searched = std::make_unique<Searched>(pages);
    std::vector<std::string> results;
    for (const auto direction : {PDFDocumentTextSearchDirection::tsdForward, kBackward}) {
      Options options;
      options.Direction = direction;
      PDFDocumentContinuousTextSearch all;
      for (const std::string& step : Steps(all, searched->document, u"word", options, 11, 3))
        results.push_back(step);
      results.push_back(std::to_string(all.FoundRanges().size()));
      PDFDocumentSequentialTextSearch rare;
      for (const std::string& step : Steps(rare, searched->document, u"rare", options, 12, 9))
        results.push_back(step);
    }
    Options caseSensitive;
    caseSensitive.CaseSensitive = true;
    PDFDocumentContinuousTextSearch upper;
    upper.Find(&searched->document, u"WORD", caseSensitive, 0);
    results.push_back(std::to_string(upper.FoundRanges().size()));
    // The text of every page, two ranges of one page among them, then of page 9 again.
    PDFPageTextRanges ranges;
    for (int32_t i = 0; i < 30; ++i) ranges.push_back(PDFPageTextRange::Create(i));
    ranges.insert(ranges.begin() + 5, PDFPageTextRange::Create(4, 1, 0, 2, 2));
    ranges.push_back(PDFPageTextRange::Create(9, 1, 0, 3, 2));
    results.push_back(core::U8(PDFTextUtils::ConvertToString(ranges, searched->document.Pages())));
    return results;
  };
  platform::threading::SetMultithreadingAllowed(false);
  const std::vector<std::string> inTurn = run();
  platform::threading::SetMultithreadingAllowed(true);
  EXPECT_EQ(run(), inTurn);
  EXPECT_EQ(inTurn[3], "52");        // every word
  EXPECT_EQ(inTurn[4], "15:4-4/4");  // the first rare word after the start
  EXPECT_EQ(inTurn[inTurn.size() - 2], "0");
  EXPECT_NE(inTurn.back().find("page 29 word"), std::string::npos);
  EXPECT_NE(inTurn.back().find("page 4 word\r\nword\r\npage 4\r\npage 5 word"), std::string::npos)
      << inTurn.back();

  // A page the renderer holds is waited for by the worker that recognizes it ahead.
  Searched held(pages);
  std::vector<std::string> found;
  std::thread searcher;
  HoldingInterpreter interpreter;
  interpreter.whileHeld = [&] {
    searcher = std::thread([&] {
      PDFDocumentSequentialTextSearch rare;
      found = Steps(rare, held.document, u"rare", {}, 12, 9);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  PDFExportParameters parameters;
  interpreter.Export(*held.document.Pages().GetPage(20), parameters);
  searcher.join();
  EXPECT_EQ(found, std::vector<std::string>(inTurn.begin() + 4, inTurn.begin() + 13));
}

TEST(TextUtils, TextOfRangesOverPages) {
  Searched run({{"first line here", "second line"}, {"next page"}});
  const PDFPageList& pages = run.document.Pages();
  const struct {
    const char* name;
    PDFPageTextRanges ranges;
    const char* text;
  } cases[] = {
      {"no ranges", {}, ""},
      {"two ranges on a page, the first ending mid-line",
       {PDFPageTextRange::Create(0, 1, 0, 2, 4), PDFPageTextRange::Create(0, 4, 0, 5, 4)},
       "first line\r\nsecond line"},
      {"a range in mid-line", {PDFPageTextRange::Create(0, 2, 1, 3, 2)}, "ine he"},
      {"whole pages one after another",
       {PDFPageTextRange::Create(0), PDFPageTextRange::Create(1)},
       "first line here\r\nsecond line\r\nnext page\r\n"},  // one break between pages
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::U8(PDFTextUtils::ConvertToString(c.ranges, pages)), c.text);
  }
  EXPECT_THROW(PDFTextUtils::ConvertToString({PDFPageTextRange::Create(2)}, pages), PDFException);
  Ref<PDFRecognizedContent> content =
      pages.GetPage(1)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  EXPECT_EQ(core::U8(content->Text()), "next page\r\n");
}

// A whole-word search over pages LibreOffice writes finds a word as often as it stands
// alone in pdftotext's raw text; Arabic-Indic digits are found by ASCII ones.
TEST(TextSearch, LibreOfficeWordsAsOftenAsPdftotextFindsThem) {
  if (qv::test::FindProgram("soffice").empty() || qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "LibreOffice or pdftotext is not installed";
  qv::test::TempDir dir;
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += "Paragraph " + std::to_string(i) +
            " alpha beta, alpha gamma alphabet delta alpha. Beta alpha\n"
            "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d alpha\n"
            "\xd9\xa1\xd9\xa2\xd9\xa3 items and 123\n";
  dir.Write(u"text.txt", text);
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf:writer_pdf_Export", "--outdir",
                 core::U8(dir.Path()), core::U8(dir.File(u"text.txt"))},
                log),
            0)
      << log;
  const std::string pdf = core::U8(dir.File(u"text.pdf"));
  ASSERT_EQ(
      qv::test::RunProgram(
          {"pdftotext", "-q", "-raw", "-enc", "UTF-8", pdf, core::U8(dir.File(u"raw.txt"))}, log),
      0);
  std::istringstream raw(qv::test::ReadFile(dir.File(u"raw.txt")));
  std::map<std::string, size_t> alone;
  for (std::string token; raw >> token;) {
    // pdftotext wraps right-to-left words in embedding marks.
    for (const char* mark : {"\xe2\x80\xab", "\xe2\x80\xac"})
      for (size_t at; (at = token.find(mark)) != std::string::npos;) token.erase(at, 3);
    ++alone[token];
  }
  PDFDocument document;
  test::LoadBytes(document, qv::test::ReadFile(dir.File(u"text.pdf")));
  ASSERT_GT(document.PageCount(), 1);
  Options options;
  options.WholeWords = true;
  options.CaseSensitive = true;
  const struct {
    const char16_t* query;
    std::string token;
  } cases[] = {{u"alpha", "alpha"},
               {u"Beta", "Beta"},
               {u"\u05E2\u05D5\u05DC\u05DD", "\xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"},
               {u"123", "123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    PDFDocumentContinuousTextSearch search;
    search.Find(&document, c.query, options, 0);
    size_t expected = alone[c.token];
    if (c.token == "123") expected += alone["\xd9\xa1\xd9\xa2\xd9\xa3"];
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(search.FoundRanges().size(), expected);
  }
}

}  // namespace
}  // namespace qv::pdf
