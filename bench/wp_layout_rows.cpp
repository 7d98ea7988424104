// Breaking paragraphs into rows: the rows of 100,000 paragraphs (left and justified), a
// word of 5,000 characters in a narrow column, rows of ten tabs of the four alignments, the
// same text hyphenated with the en-US patterns of hyphen-en-us, and a million Hyphenate
// calls.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/hyphenation/hyphenator.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/rows/paragraph_alignment_calculators.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/hyphenation_service.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// Words of 3 to 12 letters, some of them long enough to hyphenate.
std::vector<String> RowsBenchWords() {
  static const char16_t* const kWords[] = {
      u"the",         u"formatting", u"paragraph",   u"hyphenation", u"of",        u"columns",
      u"measurement", u"and",        u"typesetting", u"rows",        u"algorithm", u"document",
      u"processor",   u"layout",     u"characters",  u"with",        u"justified", u"computer",
  };
  // The two pointers select the vector's range constructor, which makes one String from each table
  // entry. Callers take the number of words from the vector, so the table can grow freely.
  return {std::begin(kWords), std::end(kWords)};
}

// The en-US patterns in the hyphenator's form (UTF-16 LE, prefixes first); none without the
// package.
std::unique_ptr<Hyphenator> EnUsHyphenator() {
  // A file that cannot be opened gives null, which the callers must test before using the
  // hyphenator.
  std::ifstream file("/usr/share/hyphen/hyph_en_US.dic");
  if (!file) return nullptr;
  std::string line;
  // The first line of a dictionary in this format names its character set and is not a pattern, so
  // it is read and dropped.
  std::getline(file, line);
  // The map sorts by the letters alone, which puts a key before every longer key that begins with
  // it, such as "hy" before "hyph".
  std::map<String, String> byKey;
  while (std::getline(file, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Besides blank lines and comments, this drops patterns with a replacement part after a slash,
    // and directives in capitals such as LEFTHYPHENMIN.
    if (line.empty() || line[0] == '%' || line.find('/') != std::string::npos ||
        line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
      continue;
    const String pattern = qv::core::U16(line);
    // The key is the pattern without its digits: "hy3ph" is stored under "hyph". Of two patterns
    // with the same letters, such as "1na" and "n2a", emplace keeps the one read first.
    String key;
    for (const char16_t c : pattern)
      if (c < u'0' || c > u'9') key += c;
    byKey.emplace(key, pattern);
  }
  // The bytes begin with the little-endian byte order mark, and each unit follows low byte first,
  // so "h" becomes 0x68 0x00.
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  for (const auto& [key, pattern] : byKey)
    for (const char16_t c : pattern + u"\n") {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  qv::core::MemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position behind the last byte, so it goes back to the start for the reader.
  stream.SetPosition(0);
  // The stream is local to this function, so the hyphenator has to finish reading it in its
  // constructor.
  return std::make_unique<Hyphenator>(&stream, nullptr);
}

// Text goes in first, then its boxes are made, then LayOut can run any number of times.
// AddParagraphs makes the boxes itself; a benchmark that inserts text directly has to call
// PrepareBoxes.
struct RowsBenchDocument {
  RowsBenchDocument()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  }
  // Paragraphs of `words` words each.
  void AddParagraphs(int32_t paragraphs, int32_t words) {
    const std::vector<String> list = RowsBenchWords();
    String text;
    for (int32_t p = 0; p < paragraphs; ++p)
      for (int32_t w = 0; w < words; ++w) {
        // Paragraph 1, word 3 takes (7 + 15) % 18 = 4, which is "of". Steps of 5 share no factor
        // with the 18 words, so a paragraph goes through the whole list before it repeats a word.
        text += list[static_cast<size_t>((p * 7 + w * 5) % static_cast<int32_t>(list.size()))];
        text += w == words - 1 ? u'\r' : u' ';
      }
    // Removes the final mark, which would open an empty paragraph. Both counts must be at least 1,
    // or there is nothing to remove.
    text.pop_back();
    story->InsertPlainText(0, text);
    PrepareBoxes();
  }
  void PrepareBoxes() {
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
      ParagraphCharacterFormatter::FormatParagraph(*story->Paragraphs().GetItem(i), measurer, true);
  }
  // Lays the story out in a column of the width; the number of rows.
  int64_t LayOut(int32_t width, bool justify = false) {
    // The height of 2^30 - 1 leaves the width to decide the rows, and the bottom edge still fits a
    // signed 32-bit integer. The controllers are local, so each call lays the story out from the
    // beginning.
    FixedColumnController columns(qv::core::Rect{0, 0, width, 0x3FFFFFFF});
    RowsController rows(*story, columns, measurer);
    rows.Reset(static_cast<Section*>(model->Sections()->Items(0)));
    DocumentFormatter formatter(*story, rows, measurer);
    formatter.FormatAll();
    int64_t count = 0;
    ParagraphAlignmentCalculatorBase& alignment =
        ParagraphAlignmentCalculatorBase::GetAlignmentCalculator(
            RichTextParagraphAlignment::Justify);
    // The rows are walked only after the formatter has finished. Justifying is a separate step on
    // the finished rows, without changing the paragraphs' own alignment, and a row is counted
    // whether or not it is aligned.
    for (const Column* column : columns.Columns())
      for (Row* row : column->Rows()) {
        if (justify) alignment.AlignRow(*row);
        ++count;
      }
    return count;
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
};

// About six and a half inches of text.
constexpr int32_t kColumnWidth = 1950;

void BM_RowsOfParagraphs(benchmark::State& state) {
  RowsBenchDocument doc;
  doc.AddParagraphs(qv::bench::Scaled32(100000), 30);
  // The benchmark is registered with 0 and 1, so it runs once as laid out and once with the
  // justifying step. The boxes are made before the loop and are not timed.
  const bool justify = state.range(0) != 0;
  int64_t rows = 0;
  for (auto _ : state) rows = doc.LayOut(kColumnWidth, justify);
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RowsOfParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LongWordInANarrowColumn(benchmark::State& state) {
  RowsBenchDocument doc;
  // One unbroken run of a single letter offers no space to break at, so the row ends have to fall
  // inside the word.
  doc.story->InsertText(0, String(5000, u'w'));
  doc.PrepareBoxes();
  int64_t rows = 0;
  for (auto _ : state) rows = doc.LayOut(200);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LongWordInANarrowColumn)->Unit(benchmark::kMillisecond);

// Rows of ten tabs whose stops are left, centre, right and decimal in turn.
void BM_RowsOfTabs(benchmark::State& state) {
  RowsBenchDocument doc;
  const int32_t paragraphs = qv::bench::Scaled32(10000);
  String text;
  for (int32_t p = 0; p < paragraphs; ++p) {
    // Each tab is followed by a number with a decimal point, which gives the decimal stops
    // something to align on.
    for (int32_t t = 0; t < 10; ++t) text += u"\t12.5";
    text += u'\r';
  }
  text.pop_back();
  doc.story->InsertPlainText(0, text);
  TabFormattingInfo stops;
  const RichTextTabAlignmentType kinds[] = {
      RichTextTabAlignmentType::Left, RichTextTabAlignmentType::Center,
      RichTextTabAlignmentType::Right, RichTextTabAlignmentType::Decimal};
  // The kinds repeat after four stops: stop 0 is left at 720, stop 3 decimal at 2880, stop 4 left
  // again at 3600, and stop 9 centred at 7200.
  for (int32_t t = 0; t < 10; ++t) stops.Add(TabInfo::Create(720 * (t + 1), kinds[t % 4]));
  // The paragraphs exist only once the text is in, and their stops are set before the boxes are
  // made and the rows laid out.
  for (int32_t p = 0; p < doc.story->Paragraphs().Count(); ++p)
    doc.story->Paragraphs().GetItem(p)->SetOwnTabs(stops);
  doc.PrepareBoxes();
  int64_t rows = 0;
  for (auto _ : state) rows = doc.LayOut(8 * 300);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RowsOfTabs)->Unit(benchmark::kMillisecond);

// The paragraphs of BM_RowsOfParagraphs in a narrow column, hyphenated with the en-US
// patterns.
void BM_HyphenatedRows(benchmark::State& state) {
  std::unique_ptr<Hyphenator> hyphenator = EnUsHyphenator();
  // SkipWithError does not leave the function, so the return is needed to keep the null hyphenator
  // from being used.
  if (!hyphenator) {
    state.SkipWithError("hyphen-en-us is not installed");
    return;
  }
  RowsBenchDocument doc;
  // The service already registered under this interface is removed before the new one is added.
  // The service and the setting are both in place before the paragraphs are added, since that call
  // also makes the boxes.
  doc.model->RemoveService<IHyphenationService>();
  doc.model->AddService<IHyphenationService>(
      std::make_shared<HyphenationService>(std::move(hyphenator)));
  doc.model->GetDocumentSettings().SetHyphenateDocument(true);
  doc.AddParagraphs(qv::bench::Scaled32(10000), 30);
  int64_t rows = 0;
  // A third of the usual width, 650, gives more row ends and so more places where a word may need
  // hyphenating.
  for (auto _ : state) rows = doc.LayOut(kColumnWidth / 3);
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HyphenatedRows)->Unit(benchmark::kMillisecond);

void BM_MillionHyphenateCalls(benchmark::State& state) {
  std::unique_ptr<Hyphenator> hyphenator = EnUsHyphenator();
  if (!hyphenator) {
    state.SkipWithError("hyphen-en-us is not installed");
    return;
  }
  const std::vector<String> words = RowsBenchWords();
  const int64_t calls = qv::bench::Scaled(1000000);
  for (auto _ : state) {
    size_t breaks = 0;
    // One iteration is the whole batch of calls, so the reported time is for the batch. Call 20
    // takes word 20 % 18 = 2, "paragraph". Adding up the break counts and handing over the sum
    // keeps the compiler from dropping the work.
    for (int64_t i = 0; i < calls; ++i)
      breaks += hyphenator->Hyphenate(words[static_cast<size_t>(i) % words.size()]).size();
    benchmark::DoNotOptimize(breaks);
  }
  state.counters["calls"] = static_cast<double>(calls);
  state.counters["patterns"] = hyphenator->PatternCount();
}
BENCHMARK(BM_MillionHyphenateCalls)->Unit(benchmark::kMillisecond);

}  // namespace
