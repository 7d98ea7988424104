// Font files at scale: every installed TrueType and OpenType font (fonts-liberation,
// fonts-dejavu, fonts-crosextra, fonts-urw-base35) read into the font-file model, the
// advance width of every glyph of each, 1,000,000 code lookups on DejaVu Sans (through
// the table's cache and record by record), its format 4 glyph mapping, a subset of 200
// glyphs and the font renamed and written whole; a generated 65,535-glyph font (10.5 MB)
// subset to 200 glyphs and written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_file_glyf.h"
#include "pdf/fonts/glyph_subset.h"
#include "platform/fonts/font_subset.h"

namespace qv::pdf {
namespace {

// The list is built once, on the first call, and later calls return the same vectors. The
// benchmarks that use it therefore see the same bytes in the same order, and disk reading stays
// out of their timed loops. On a machine with none of the four folders the list is empty, which
// callers must test for.
const std::vector<std::vector<uint8_t>>& InstalledFonts() {
  static const std::vector<std::vector<uint8_t>> fonts = [] {
    std::vector<std::vector<uint8_t>> list;
    for (const char* folder :
         {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
          "/usr/share/fonts/truetype/crosextra", "/usr/share/fonts/opentype/urw-base35"}) {
      std::error_code error;
      // With the error_code overload a missing folder gives an end iterator instead of an
      // exception, so the loop body is skipped and the next folder is tried.
      for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto extension = entry.path().extension();
        if (extension != ".ttf" && extension != ".otf") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        list.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    return list;
  }();
  return fonts;
}

void BM_ReadInstalledFonts(benchmark::State& state) {
  const auto& fonts = InstalledFonts();
  // The check comes before the state loop: SkipWithError marks the run as failed, and the return
  // leaves without timing anything.
  if (fonts.empty()) return state.SkipWithError("no fonts installed");
  size_t bytes = 0;
  // Sums one pass over the fonts; the total is multiplied by the iteration count below to give the
  // throughput.
  for (const auto& font : fonts) bytes += font.size();
  for (auto _ : state)
    for (const auto& font : fonts) {
      FontFile file(font);
      benchmark::DoNotOptimize(file.Tables().size());
    }
  state.counters["fonts"] = double(fonts.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ReadInstalledFonts)->Unit(benchmark::kMillisecond);

void BM_WidthOfEveryGlyph(benchmark::State& state) {
  const auto& fonts = InstalledFonts();
  if (fonts.empty()) return state.SkipWithError("no fonts installed");
  // The fonts are parsed here, before the timed loop, so the loop measures the width lookups and
  // not the construction of the FontFile objects.
  std::vector<std::unique_ptr<FontFile>> files;
  for (const auto& font : fonts) files.push_back(std::make_unique<FontFile>(font));
  int64_t glyphs = 0;
  for (auto _ : state) {
    // Reset on each iteration so that it ends as the count of a single pass. SetItemsProcessed
    // multiplies it by the iterations, so a running total would count the glyphs many times over.
    glyphs = 0;
    float sum = 0;
    for (const auto& file : files) {
      // A font without a maxp table has no known glyph count and adds nothing to the sum or to the
      // item count.
      const int32_t count = file->MaxpTable() ? file->MaxpTable()->NumGlyphs() : 0;
      for (int32_t g = 0; g < count; ++g) sum += file->GetCharacterWidth(g);
      glyphs += count;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_WidthOfEveryGlyph)->Unit(benchmark::kMillisecond);

// If the file cannot be opened, the stream iterator equals the end iterator at once and the vector
// comes out empty. The benchmarks below use empty() as their test for a missing font.
const std::vector<uint8_t>& DejaVuSans() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
  }();
  return bytes;
}

void BM_MapCodeCached(benchmark::State& state) {
  if (DejaVuSans().empty()) return state.SkipWithError("fonts-dejavu is not installed");
  FontFile file(DejaVuSans());
  FontFileCMapTable& cmap = *file.CMapTable();
  for (auto _ : state) {
    int64_t sum = 0;
    // The codes run from 0x20 to 0x201F, 8,192 different values, and then start again: i = 8192
    // asks for 0x20 once more. A million lookups make 122 full rounds and 576 codes more, so
    // nearly all of them repeat a code already asked for.
    for (uint32_t i = 0; i < 1000000; ++i) sum += cmap.MapCode(0x20 + i % 0x2000);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MapCodeCached)->Unit(benchmark::kMillisecond);

void BM_MapCodeUncached(benchmark::State& state) {
  if (DejaVuSans().empty()) return state.SkipWithError("fonts-dejavu is not installed");
  FontFile file(DejaVuSans());
  const FontFileCMapCustomFormatRecord* record = nullptr;
  // The loop has no break, so when several subtables match, the last one is kept. If none does,
  // record stays null and the run is skipped below.
  for (const auto& candidate : file.CMapTable()->CMapTables())
    if (candidate->GetFormat() == 4 && candidate->EncodingId() == 1) record = candidate.get();
  if (!record) return state.SkipWithError("no (3,1) format 4 subtable");
  for (auto _ : state) {
    int64_t sum = 0;
    // Uses the same code sequence as BM_MapCodeCached, but asks the subtable directly instead of
    // the cmap table, so the two times can be compared. Change both loops together.
    for (uint32_t i = 0; i < 1000000; ++i) sum += record->MapCode(0x20 + i % 0x2000);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MapCodeUncached)->Unit(benchmark::kMillisecond);

void BM_CreateGlyphMapping(benchmark::State& state) {
  if (DejaVuSans().empty()) return state.SkipWithError("fonts-dejavu is not installed");
  FontFile file(DejaVuSans());
  // The record and the glyph names are fetched once, so the timed loop covers just the building of
  // the mapping from them.
  FontFileCMapSegmentMappingRecord* record = file.CMapTable()->Validate(false, false);
  const std::vector<std::string>& names = file.PostTable()->GlyphNames();
  size_t entries = 0;
  for (auto _ : state) {
    const auto mapping = record->CreateGlyphMapping(names);
    // A null mapping is reported as 0 entries. The counter shows the value of the last iteration.
    entries = mapping ? mapping->size() : 0;
  }
  state.counters["names"] = double(entries);
}
BENCHMARK(BM_CreateGlyphMapping)->Unit(benchmark::kMillisecond);

// DejaVu Sans read and subset to 200 glyphs spread over the font, as an embedding does.
void BM_Subset200Glyphs(benchmark::State& state) {
  const auto& bytes = DejaVuSans();
  if (bytes.empty()) return state.SkipWithError("DejaVu Sans not installed");
  for (auto _ : state) {
    FontFile file(bytes);
    // Without maxp the count falls back to 1; then g * 1 / 200 is 0 for all g, and the set holds
    // glyph 0 alone.
    const int32_t count = file.MaxpTable() ? file.MaxpTable()->NumGlyphs() : 1;
    std::set<int32_t> glyphs;
    // Multiplying before dividing spreads the indices evenly: with 6,000 glyphs they are 0, 30, 60
    // and so on up to 5970. A font of fewer than 200 glyphs yields repeated indices, which the set
    // drops. The largest product, 199 * 65535, fits easily in 32 bits.
    for (int32_t g = 0; g < 200; ++g) glyphs.insert(g * count / 200);
    benchmark::DoNotOptimize(file.CreateSubset(glyphs).Data.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Subset200Glyphs)->Unit(benchmark::kMillisecond);

// The whole program the image writer embeds: the same font cut to the same glyphs (indices
// kept, no character map).
void BM_SubsetTrueTypeProgram200Glyphs(benchmark::State& state) {
  const auto& bytes = DejaVuSans();
  if (bytes.empty()) return state.SkipWithError("DejaVu Sans not installed");
  // A temporary FontFile supplies the glyph count before timing starts. The timed call takes the
  // raw bytes, so reading the font is still part of what it measures.
  const int32_t count = FontFile(bytes).MaxpTable()->NumGlyphs();
  std::vector<uint16_t> glyphs;
  // The same index formula as in BM_Subset200Glyphs, so both benchmarks cut the same glyphs. The
  // count in maxp is a 16-bit field, so the cast to uint16_t loses nothing.
  for (int32_t g = 0; g < 200; ++g) glyphs.push_back(uint16_t(g * count / 200));
  for (auto _ : state) benchmark::DoNotOptimize(SubsetTrueTypeProgram(bytes, glyphs, {}).size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SubsetTrueTypeProgram200Glyphs)->Unit(benchmark::kMillisecond);

// The peer: HarfBuzz cutting the same font to the same glyphs, indices kept.
void BM_Subset200GlyphsHarfBuzz(benchmark::State& state) {
  const auto& bytes = DejaVuSans();
  if (bytes.empty()) return state.SkipWithError("DejaVu Sans not installed");
  const int32_t count = FontFile(bytes).MaxpTable()->NumGlyphs();
  std::vector<uint32_t> glyphs;
  for (int32_t g = 0; g < 200; ++g) glyphs.push_back(uint32_t(g * count / 200));
  for (auto _ : state) {
    // A new output vector per iteration makes each pass pay for its own allocation, as the other
    // subset benchmarks do with their returned data.
    std::vector<uint8_t> out;
    if (!platform::fonts::SubsetFontProgram(bytes, 0, {}, glyphs, out))
      return state.SkipWithError("HarfBuzz did not subset the font");
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Subset200GlyphsHarfBuzz)->Unit(benchmark::kMillisecond);

// DejaVu Sans read, renamed and written whole (every table copied, the checksums summed).
void BM_RenameAndWrite(benchmark::State& state) {
  const auto& bytes = DejaVuSans();
  if (bytes.empty()) return state.SkipWithError("DejaVu Sans not installed");
  for (auto _ : state) {
    // The font is read again in each iteration so that AddName starts from the original name table
    // and does not work on an already renamed font.
    FontFile file(bytes);
    // When either table is absent the renaming is left out and the font is still written.
    if (file.NameTable() && file.CMapTable())
      file.NameTable()->AddName(*file.CMapTable(), u"Renamed");
    benchmark::DoNotOptimize(file.GetData().size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RenameAndWrite)->Unit(benchmark::kMillisecond);

// A generated TrueType font of 65,535 glyphs of 160 bytes each (10.5 MB): head with long
// loca offsets, maxp, one horizontal metric, loca and glyf.
const std::vector<uint8_t>& LargeFont() {
  static const std::vector<uint8_t> bytes = [] {
    constexpr uint32_t kGlyphs = 65535, kGlyphSize = 160;
    FontFile file;
    // Takes the bytes by value and moves them into a raw table, which is handed over to the file;
    // callers can pass a copy, a temporary or a moved vector.
    const auto add = [&](const char* tag, std::vector<uint8_t> data) {
      auto table = std::make_unique<FontFileBinaryTable>(std::move(data));
      table->SetName(tag);
      file.AddTable(std::move(table));
    };
    std::vector<uint8_t> head(54, 0);
    // Font fields are big-endian: 0x08 followed by the zero at byte 19 reads as 0x0800, or 2048.
    // The long offset format must agree with the 32-bit entries written to loca below.
    head[18] = 0x08, head[51] = 1;  // unitsPerEm 2048, long offsets
    add("head", head);
    // The glyph count is the last pair, 0xFFFF or 65,535, and must equal kGlyphs, since loca is
    // laid out for that many glyphs.
    std::vector<uint8_t> maxp = {0, 1, 0, 0, 0xFF, 0xFF};
    maxp.resize(32, 0);
    add("maxp", maxp);
    std::vector<uint8_t> hhea(36, 0);
    hhea[35] = 1;
    add("hhea", hhea);
    // One advance of 0x0400, or 1024, serves the whole font: glyphs past the last metric take its
    // advance.
    add("hmtx", {0x04, 0x00, 0, 0});
    std::vector<uint8_t> loca, glyf;
    FontTableWriter l(loca), g(glyf);
    // There is one entry more than there are glyphs, because glyph i lies between entries i and i
    // + 1. Glyph 2 spans 320 to 480, and the final entry, 10,485,600, is the length of glyf.
    for (uint32_t i = 0; i <= kGlyphs; ++i) l.ULong(i * kGlyphSize);
    for (uint32_t i = 0; i < kGlyphs; ++i) {
      // Contour count and bounding box, ten bytes in all. A positive contour count marks a simple
      // glyph, so a subset has no component glyphs to follow. xMax varies with the index: glyph
      // 1234 gets 234.
      g.Short(1), g.Short(0), g.Short(0), g.Short(static_cast<int16_t>(i % 1000)), g.Short(700);
      // Zeros fill the remaining 150 bytes, so each glyph starts exactly where loca says it does.
      // The writer shares this vector and must go on at its new end.
      glyf.resize(glyf.size() + kGlyphSize - 10, 0);
    }
    add("loca", std::move(loca));
    add("glyf", std::move(glyf));
    return file.GetData();
  }();
  return bytes;
}

// The generated font read and subset to 200 glyphs spread over it.
void BM_Subset200Of65535Glyphs(benchmark::State& state) {
  const auto& bytes = LargeFont();
  for (auto _ : state) {
    FontFile file(bytes);
    std::set<int32_t> glyphs;
    // Here 65535 repeats kGlyphs from LargeFont. The indices are 0, 327, 655 and so on up to
    // 65207, with no duplicates.
    for (int32_t g = 0; g < 200; ++g) glyphs.insert(g * 65535 / 200);
    benchmark::DoNotOptimize(file.CreateSubset(glyphs).Data.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Subset200Of65535Glyphs)->Unit(benchmark::kMillisecond);

// GetData of the generated 10.5 MB font with glyf and loca laid out anew.
void BM_GetDataOf10MBFont(benchmark::State& state) {
  const auto& bytes = LargeFont();
  FontFile file(bytes);
  for (auto _ : state) {
    // One FontFile serves all iterations, so the flags are set before each GetData to ask for both
    // tables again. They are marked together because loca holds the offsets into glyf.
    file.GlyphTable()->SetNeedWrite(true);
    file.LocaTable()->SetNeedWrite(true);
    benchmark::DoNotOptimize(file.GetData().size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_GetDataOf10MBFont)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
