// Font files at scale: every installed TrueType and OpenType font (fonts-liberation,
// fonts-dejavu, fonts-crosextra, fonts-urw-base35) read into the font-file model, the
// advance width of every glyph of each, 1,000,000 code lookups on DejaVu Sans (through
// the table's cache and record by record), its format 4 glyph mapping, a subset of 200
// glyphs and the font renamed and written whole.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"

namespace qv::pdf {
namespace {

const std::vector<std::vector<uint8_t>>& InstalledFonts() {
  static const std::vector<std::vector<uint8_t>> fonts = [] {
    std::vector<std::vector<uint8_t>> list;
    for (const char* folder :
         {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
          "/usr/share/fonts/truetype/crosextra", "/usr/share/fonts/opentype/urw-base35"}) {
      std::error_code error;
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
  if (fonts.empty()) return state.SkipWithError("no fonts installed");
  size_t bytes = 0;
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
  std::vector<std::unique_ptr<FontFile>> files;
  for (const auto& font : fonts) files.push_back(std::make_unique<FontFile>(font));
  int64_t glyphs = 0;
  for (auto _ : state) {
    glyphs = 0;
    float sum = 0;
    for (const auto& file : files) {
      const int32_t count = file->MaxpTable() ? file->MaxpTable()->NumGlyphs() : 0;
      for (int32_t g = 0; g < count; ++g) sum += file->GetCharacterWidth(g);
      glyphs += count;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * glyphs);
}
BENCHMARK(BM_WidthOfEveryGlyph)->Unit(benchmark::kMillisecond);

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
  for (const auto& candidate : file.CMapTable()->CMapTables())
    if (candidate->GetFormat() == 4 && candidate->EncodingId() == 1) record = candidate.get();
  if (!record) return state.SkipWithError("no (3,1) format 4 subtable");
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t i = 0; i < 1000000; ++i) sum += record->MapCode(0x20 + i % 0x2000);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MapCodeUncached)->Unit(benchmark::kMillisecond);

void BM_CreateGlyphMapping(benchmark::State& state) {
  if (DejaVuSans().empty()) return state.SkipWithError("fonts-dejavu is not installed");
  FontFile file(DejaVuSans());
  FontFileCMapSegmentMappingRecord* record = file.CMapTable()->Validate(false, false);
  const std::vector<std::string>& names = file.PostTable()->GlyphNames();
  size_t entries = 0;
  for (auto _ : state) {
    const auto mapping = record->CreateGlyphMapping(names);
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
    const int32_t count = file.MaxpTable() ? file.MaxpTable()->NumGlyphs() : 1;
    std::set<int32_t> glyphs;
    for (int32_t g = 0; g < 200; ++g) glyphs.insert(g * count / 200);
    benchmark::DoNotOptimize(file.CreateSubset(glyphs).Data.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Subset200Glyphs)->Unit(benchmark::kMillisecond);

// DejaVu Sans read, renamed and written whole (every table copied, the checksums summed).
void BM_RenameAndWrite(benchmark::State& state) {
  const auto& bytes = DejaVuSans();
  if (bytes.empty()) return state.SkipWithError("DejaVu Sans not installed");
  for (auto _ : state) {
    FontFile file(bytes);
    if (file.NameTable() && file.CMapTable())
      file.NameTable()->AddName(*file.CMapTable(), u"Renamed");
    benchmark::DoNotOptimize(file.GetData().size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RenameAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
