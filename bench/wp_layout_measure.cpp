// The word processor's measuring: MeasureText from the text view cache and shaped afresh,
// a million distinct words in one cache, font indexes, font substitution for CJK
// characters, the character formatter over 100,000 paragraphs (then with valid caches), and
// the installed-font loader's run at start-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// Distinct words of 4 to 9 letters.
std::vector<String> MeasureBenchWords(int64_t count) {
  // The seed is local and fixed, so each call gives the same sequence, and a shorter list is the
  // beginning of a longer one.
  std::vector<String> words;
  words.reserve(static_cast<size_t>(count));
  uint32_t seed = 12345;
  for (int64_t i = 0; i < count; ++i) {
    String word;
    // The index is written in base 26 with the lowest digit first: 0 gives "a", 27 gives "bb" and
    // 28 gives "cb". A do loop is needed because index 0 would otherwise get no letter.
    int64_t n = i;
    do {
      word.push_back(static_cast<char16_t>(u'a' + n % 26));
      n /= 26;
    } while (n > 0);
    // Unsigned arithmetic wraps at 2^32. The upper half of the seed picks the least length: for
    // index 0 the new seed is 3554416254, its upper half 54236 leaves 2 when divided by 6, and "a"
    // is padded to six letters, "aeeeee". A word already long enough is left as it is.
    seed = seed * 1103515245u + 12345u;
    while (word.size() < 4 + (seed >> 16) % 6) word.push_back(u'e');
    words.push_back(std::move(word));
  }
  return words;
}

// The measurer is built from the model's pointer, so the model must stay declared before it:
// members are made in this order and destroyed in reverse. The font points into the model's font
// cache and must not be used once the document is gone.
struct MeasureBenchDocument {
  MeasureBenchDocument() : model(DocumentModel::CreateNew()), measurer(model.get()) {
    font = &model->GetFontCache()->GetItem(model->GetFontCache()->CalcFontIndex(
        u"Liberation Serif", 24, FontCacheStyle::Regular, CharacterFormattingScript::Normal));
  }
  std::unique_ptr<DocumentModel> model;
  GdiBoxMeasurer measurer;
  const FontInfo* font;
};

void BM_MeasureTextHit(benchmark::State& state) {
  MeasureBenchDocument doc;
  // Measured once before the loop, so that the timed calls only repeat a request already answered.
  doc.measurer.MeasureText(u"measured", *doc.font);
  for (auto _ : state) benchmark::DoNotOptimize(doc.measurer.MeasureText(u"measured", *doc.font));
}
BENCHMARK(BM_MeasureTextHit);

void BM_MeasureTextMiss(benchmark::State& state) {
  MeasureBenchDocument doc;
  const std::vector<String> words = MeasureBenchWords(qv::bench::Scaled(100000));
  size_t next = 0;
  for (auto _ : state) {
    // When the words run out, the measurer is told of a layout unit change before the first word
    // comes round again, with the clock stopped so that this is not counted. The list needs at
    // least one word, since index 0 is read right after the restart.
    if (next == words.size()) {
      state.PauseTiming();
      doc.measurer.OnLayoutUnitChanged();
      next = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(doc.measurer.MeasureText(words[next++], *doc.font));
  }
}
BENCHMARK(BM_MeasureTextMiss);

// A million distinct words measured into one cache, then looked up again.
void BM_MillionDistinctWords(benchmark::State& state) {
  const std::vector<String> words = MeasureBenchWords(qv::bench::Scaled(1000000));
  for (auto _ : state) {
    // Made inside the timed loop, so creating and destroying the document count too, but each pass
    // starts with a new measurer.
    MeasureBenchDocument doc;
    for (const String& word : words) doc.measurer.MeasureText(word, *doc.font);
    for (const String& word : words)
      benchmark::DoNotOptimize(doc.measurer.TextViewInfoCache().TryGetTextViewInfo(word, doc.font));
    // Read here because the document ends with the loop body.
    state.counters["buckets"] = static_cast<double>(doc.measurer.TextViewInfoCache().TableSize());
  }
  state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(BM_MillionDistinctWords)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CalcFontIndex(benchmark::State& state) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const char16_t* faces[] = {u"Liberation Serif", u"carlito", u"CALADEA", u"Times New Roman"};
  // Each face is asked for once before timing, with the size, style and script used in the loop.
  // The 4 in the loop has to follow the number of faces.
  for (const char16_t* face : faces)
    cache.CalcFontIndex(face, 24, FontCacheStyle::Bold, CharacterFormattingScript::Normal);
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(cache.CalcFontIndex(faces[i++ % 4], 24, FontCacheStyle::Bold,
                                                 CharacterFormattingScript::Normal));
}
BENCHMARK(BM_CalcFontIndex);

// 10,000 CJK characters a face lacks, asked once each (the first pass decides, later
// passes hit the kept answers).
void BM_FindSubstituteFontCjk(benchmark::State& state) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const int32_t count = qv::bench::Scaled32(10000);
  cache.GetFontCharacterSet(u"Liberation Serif");
  for (auto _ : state) {
    const FontCharacterSet* set = nullptr;
    // At full size a pass runs from 0x4E00 to 0x750F, which stays inside the CJK Unified
    // Ideographs block and fits 16 bits.
    for (int32_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(
          cache.FindSubstituteFont(u"Liberation Serif", static_cast<char16_t>(0x4E00 + i), set));
  }
  state.counters["characters"] = count;
}
BENCHMARK(BM_FindSubstituteFontCjk)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 paragraphs of ten words each cut into boxes; the second benchmark finds every
// cache valid.
struct FormatterBenchDocument {
  explicit FormatterBenchDocument(int32_t paragraphs)
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    const std::vector<String> words = MeasureBenchWords(2000);
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      for (int32_t w = 0; w < 10; ++w) {
        // Paragraph 300, word 9 takes (2100 + 117) % 2000 = 217. The text repeats after 2,000
        // paragraphs.
        text += words[static_cast<size_t>((p * 7 + w * 13) % 2000)];
        text += w == 9 ? u'\r' : u' ';
      }
    }
    // The last mark is dropped so that no empty paragraph follows the last one. This needs at
    // least one paragraph, as the text may not be empty here.
    text.pop_back();
    story->InsertPlainText(0, text);
  }
  void FormatAll(bool force) {
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
      ParagraphCharacterFormatter::FormatParagraph(*story->Paragraphs().GetItem(i), measurer,
                                                   force);
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
};

void BM_CharacterFormatter(benchmark::State& state) {
  FormatterBenchDocument doc(qv::bench::Scaled32(100000));
  for (auto _ : state) doc.FormatAll(true);
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
}
BENCHMARK(BM_CharacterFormatter)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CharacterFormatterValidCaches(benchmark::State& state) {
  FormatterBenchDocument doc(qv::bench::Scaled32(100000));
  // The forced pass fills the caches outside the timing; the loop then passes false, so that valid
  // ones may be kept.
  doc.FormatAll(true);
  for (auto _ : state) doc.FormatAll(false);
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
}
BENCHMARK(BM_CharacterFormatterValidCaches)->Unit(benchmark::kMillisecond);

// The loader's run started with the program: listing every installed outline family and
// reading each one's characters and PANOSE class.
void BM_FontLoaderStartUp(benchmark::State& state) {
  FontCache::CheckInitialize();
  for (auto _ : state) benchmark::DoNotOptimize(FontCache::CreateSystemTrueTypeFonts());
  // This is the loader's own time, turned from seconds into milliseconds, and is separate from the
  // time of the loop.
  state.counters["loader_ms"] = FontCache::LoaderRunSeconds() * 1000;
  state.counters["families"] = static_cast<double>(FontCache::CreateSystemTrueTypeFonts().size());
}
BENCHMARK(BM_FontLoaderStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
