// PDF font facades at scale: 500 facades over installed programs (TrueType, CFF, Type 1),
// OpenType programs built from 1,000 CFF programs, 1,000 fonts registered and removed, and
// 10,000 rounds of writing text with one editable font (its subset rebuilt each time).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "pdf/fonts/editable_font.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/font_registrator.h"
#include "pdf/fonts/pdf_font.h"
#include "platform/fonts/private_fonts.h"

namespace qv::pdf {
namespace {

// Returns the whole file, or an empty vector when it cannot be opened, which is what Complete()
// looks for.
std::vector<uint8_t> FacadesRead(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FacadesFixtures {
  std::vector<uint8_t> trueType =
      FacadesRead("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  std::vector<uint8_t> cff = FontFile::GetCFFData(
      FacadesRead("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
  std::vector<uint8_t> type1 =
      FacadesRead("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  bool Complete() const { return !trueType.empty() && !cff.empty() && !type1.empty(); }
};

const FacadesFixtures& Fixtures() {
  // Read on the first call and kept. The benchmarks call Complete() before their loops, so the
  // reading from disk falls outside the timing.
  static const FacadesFixtures fixtures;
  return fixtures;
}

// A font of the kind (0 TrueType, 1 CFF, 2 Type 1) with its embedded program.
Ref<PDFCustomFont> FacadesFont(int kind) {
  const FacadesFixtures& f = Fixtures();
  // A TrueType font takes the whole file as its program. The other two kinds share the code
  // further down, which differs only in where the program goes.
  if (kind == 0) {
    auto font = MakeRef<PDFTrueTypeFont>();
    auto descriptor = MakeRef<PDFTrueTypeFontDescriptor>(font.get());
    descriptor->Flags = 32;
    descriptor->FontFileData = f.trueType;
    font->SetFontDescriptor(descriptor.get());
    font->SetEncoding(MakeRef<PDFWinAnsiEncoding>(font.get()).get());
    return font;
  }
  auto font = MakeRef<PDFType1Font>();
  font->SetBaseFont(u"NimbusSans-Regular");
  font->SetEncoding(MakeRef<PDFStandardEncoding>(font.get()).get());
  auto descriptor = MakeRef<PDFType1FontDescriptor>(font.get());
  descriptor->FontBBox = PDFRectangle(-200, -300, 1200, 1000);
  // The CFF program goes into the compact field and the Type 1 program into the plain one; a
  // descriptor made here has just one of them set.
  if (kind == 1)
    descriptor->CompactFontFileData = f.cff;
  else
    descriptor->FontFileData =
        PDFType1FontFileData::Create(f.type1, static_cast<int32_t>(f.type1.size()), 0, 0);
  font->SetFontDescriptor(descriptor.get());
  return font;
}

void BM_FiveHundredFacades(benchmark::State& state) {
  if (!Fixtures().Complete()) return state.SkipWithError("installed fonts missing");
  const int count = qv::bench::Scaled32(500);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      // A new font each time, so its facade has to be built anew. The kinds take turns: 500 fonts
      // are 167 TrueType, 167 CFF and 166 Type 1. Making the font is part of the time.
      const Ref<PDFCustomFont> font = FacadesFont(i % 3);
      benchmark::DoNotOptimize(font->FontProgramFacade());
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FiveHundredFacades)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenTypeFromThousandCFFPrograms(benchmark::State& state) {
  if (!Fixtures().Complete()) return state.SkipWithError("installed fonts missing");
  const Ref<PDFCustomFont> font = FacadesFont(1);
  // The facade is obtained before the loop, so the loop times only the building of OpenType files
  // and their bytes.
  const auto* facade = dynamic_cast<const PDFCFFFontProgramFacade*>(font->FontProgramFacade());
  const int count = qv::bench::Scaled32(1000);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      std::unique_ptr<FontFile> file = FontFileHelper::CreateOpenTypeFile(*facade, *font);
      benchmark::DoNotOptimize(file->GetData());
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OpenTypeFromThousandCFFPrograms)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RegisterAndRemoveThousandFonts(benchmark::State& state) {
  if (!Fixtures().Complete()) return state.SkipWithError("installed fonts missing");
  const int count = qv::bench::Scaled32(1000);
  std::vector<Ref<PDFCustomFont>> fonts;
  for (int i = 0; i < count; ++i) {
    // Alternates TrueType and CFF programs; no Type 1 font is registered here.
    fonts.push_back(FacadesFont(i % 2));
    // Called for its effect: the facade is asked for here so that its first use does not fall into
    // the timed loop.
    fonts.back()->FontProgramFacade();
  }
  const core::String folder = PDFFontCustomRegistrator::NewTemporaryFolder();
  for (auto _ : state) {
    // Keeps every registrator alive until the whole set is registered, so the fonts are all
    // registered together and not one at a time.
    std::vector<std::unique_ptr<PDFFontCustomRegistrator>> registrators;
    for (const Ref<PDFCustomFont>& font : fonts) {
      registrators.push_back(PDFFontCustomRegistrator::CreateRegistrator(nullptr, *font, folder));
      benchmark::DoNotOptimize(registrators.back()->Register());
    }
    // Destroys the registrators inside the loop, which puts the removal into the measured time.
    registrators.clear();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RegisterAndRemoveThousandFonts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EditableFontTenThousandRounds(benchmark::State& state) {
  PDFGDIEditableFontDataCache cache;
  // The data belongs to a cache that lives through the whole benchmark, so the characters written
  // in one round are still there in the next.
  PDFEditableFontData* data = cache.SearchFontData(u"Liberation Sans", {});
  if (!data) return state.SkipWithError("fonts-liberation missing");
  const int rounds = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      // A character not written before in the first rounds (Latin, Greek, Cyrillic), so
      // the subset is rebuilt with every new glyph; later rounds add nothing new.
      const auto c = static_cast<char16_t>(0x21 + i % 0x4E0);
      const core::String text = u"Field value " + core::String(1, c);
      benchmark::DoNotOptimize(data->ProcessString(text, 0, true));
      // Follows each string, so every round pays for an update even when the string brought no new
      // character.
      data->UpdateFont();
    }
  }
  state.SetItemsProcessed(state.iterations() * rounds);
}
// One iteration, because the cache is not emptied between them: a second would find all the
// characters already written.
BENCHMARK(BM_EditableFontTenThousandRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::pdf
