// The report PDF export at scale: 10,000 pages with a bookmark and two links each;
// 1,000 pages with ten distinct pictures and one logo repeated on every page, both plain
// and protected; 1,000 pages of text and pictures (memos in three fonts, rotated text, five
// distinct pictures and a logo) with embedded subset fonts, in pages per second; shaping
// 1,000,000 characters into glyphs; and the writer's digests and cipher in MB/s: MD5
// (keying images), RC4 (every protected string and stream) and Whirlpool, over 64 MB.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/fonts/font_subset.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "reports/export/pdf/crypto_hashes.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/export/pdf/truetype_collection.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/prepared/preview_pages.h"

namespace {

namespace rp = qv::report;
namespace pg = qv::platform::graphics;
namespace pi = qv::platform::imaging;

std::vector<uint8_t> Data() {
  // 64 << 20 is 67,108,864 bytes before scaling.
  std::vector<uint8_t> data(static_cast<size_t>(qv::bench::Scaled32(64 << 20)));
  // The product alone would repeat every 256 bytes; the shifted term adds one more after each 512,
  // so byte 512 is 1 where byte 0 is 0. The cast keeps the low eight bits.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  return data;
}

void Digest(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> data = Data();
  for (auto _ : state) {
    // A new hash in each iteration starts from the initial state, and the buffer takes its length
    // from the hash, so this function serves digests of any size.
    std::unique_ptr<rp::CryptoHash> hash = rp::CryptoHash::Create(name);
    std::vector<uint8_t> digest(hash->DigestSize());
    hash->Push(data.data(), data.size());
    hash->GetDigest(digest.data(), digest.size());
    benchmark::DoNotOptimize(digest.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Md5(benchmark::State& state) {
  Digest(state, "MD5");
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
void BM_Whirlpool(benchmark::State& state) {
  Digest(state, "Whirlpool");
}
BENCHMARK(BM_Whirlpool)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Rc4(benchmark::State& state) {
  const std::vector<uint8_t> data = Data();
  std::vector<uint8_t> out(data.size());
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    // RC4 changes its state with each byte it processes, so a new cipher is keyed in every
    // iteration and starts the same key stream again. The output goes to a buffer of its own,
    // which leaves the input the same for all runs.
    rp::RC4 rc4;
    rc4.Start(key, 16);
    rc4.Crypt(data.data(), out.data(), data.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Rc4)->Unit(benchmark::kMillisecond);

// A report whose prepared pages carry one bookmark per page; the pages themselves are
// handed to the filter directly, so that only the export is timed.
struct BenchDocument {
  BenchDocument() {
    // The registration runs before the report is made. BM_OutlineAndLinks counts on it when it
    // casts the report's preview pages to rp::PreviewPages.
    rp::RegisterPreviewPages();
    report = std::make_unique<rp::Report>();
    page = std::make_unique<rp::ReportPage>(report.get());
  }
  // The report is declared before the page, so the page, which was given a pointer to it, is
  // destroyed first.
  std::unique_ptr<rp::Report> report;
  std::unique_ptr<rp::ReportPage> page;
};

int64_t ExportPages(BenchDocument& doc, int32_t pages, bool protect,
                    const std::function<void(rp::PDFExport&, int32_t)>& objects, bool outline) {
  // Everything that shapes the file, the stream, the outline and the password, is set before
  // Start. Then each page is opened, filled by the callback and closed, and Finish completes the
  // file whose size is returned. A new export for each call means that no pictures or fonts are
  // carried over from an earlier one.
  rp::PDFExport e;
  e.SetReport(doc.report.get());
  qv::core::MemoryStream out;
  e.Stream = &out;
  e.Outline = outline;
  // The password is what makes the output protected, so the plain case sets none.
  if (protect) e.SetUserPassword(u"bench");
  e.Start();
  for (int32_t i = 0; i < pages; ++i) {
    e.StartPage(doc.page.get(), i);
    objects(e, i);
    e.FinishPage(doc.page.get(), i);
  }
  e.Finish();
  return out.Size();
}

void BM_OutlineAndLinks(benchmark::State& state) {
  const bool protect = state.range(0) != 0;
  const int32_t pages = qv::bench::Scaled32(10000);
  BenchDocument doc;
  // The cast is unchecked and holds because BenchDocument registered this type before it made the
  // report.
  auto& preview = static_cast<rp::PreviewPages&>(*doc.report->PreviewPages());
  rp::CustomOutline& outline = *preview.Outline();
  for (int32_t i = 0; i < pages; ++i) {
    // AddItem is given a title and a position but no page, so the current page is moved first.
    // Going back to the root before each item keeps the chapters in one flat list.
    preview.CurPage = i;
    outline.LevelRoot();
    outline.AddItem(u"Chapter " + qv::core::IntToStr(i + 1), 40);
  }
  outline.LevelRoot();
  // The memos have no owner and live on the stack. The same two objects are exported on every
  // page, so building them costs the timed loop nothing.
  rp::MemoView toPage(nullptr), toWeb(nullptr);
  toPage.SetBounds(10, 10, 100, 20);
  toPage.GetHyperlink().Kind = rp::HyperlinkKind::PageNumber;
  toPage.GetHyperlink().Value = u"1";
  toWeb.SetBounds(10, 40, 100, 20);
  toWeb.GetHyperlink().Value = u"https://example.org/report?page=1";
  int64_t bytes = 0;
  for (auto _ : state)
    bytes = ExportPages(
        doc, pages, protect,
        [&](rp::PDFExport& e, int32_t) {
          e.ExportObject(&toPage);
          e.ExportObject(&toWeb);
        },
        true);
  state.counters["pages"] = pages;
  // The size is that of the last iteration, in units of 1,000,000 bytes.
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_OutlineAndLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

std::unique_ptr<pg::GraphicBitmap> BenchBitmap(int32_t seed, bool alpha) {
  pi::Bitmap pixels(96, 96);
  for (int32_t y = 0; y < 96; ++y)
    for (int32_t x = 0; x < 96; ++x)
      pixels.SetPixel(x, y,
                      pi::MakeArgb(static_cast<uint8_t>(x * 2 + seed * 20),
                                   static_cast<uint8_t>(y * 2), static_cast<uint8_t>(seed * 25),
                                   alpha ? static_cast<uint8_t>((x + y) & 0xFF) : 255));
  auto bitmap = std::make_unique<pg::GraphicBitmap>();
  bitmap->SetPixelFormat(pg::PixelFormat::pf32bit);
  bitmap->SetPixels(std::move(pixels));
  return bitmap;
}

void BM_PicturesAndLogo(benchmark::State& state) {
  const bool protect = state.range(0) != 0;
  const int32_t pages = qv::bench::Scaled32(1000);
  BenchDocument doc;
  std::vector<std::unique_ptr<rp::PictureView>> pictures;
  for (int32_t i = 0; i < 10; ++i) {
    auto view = std::make_unique<rp::PictureView>(nullptr);
    // The bitmap is a temporary that is destroyed at the end of this statement, so the view must
    // have its own copy of the picture once SetGraphic returns.
    view->GetPicture().SetGraphic(BenchBitmap(i, false).get());
    view->SetBounds(100, 100, 300, 300);
    pictures.push_back(std::move(view));
  }
  rp::PictureView logo(nullptr);
  // The logo has the colours of picture 3 but a varying alpha, so the two differ in transparency
  // alone.
  logo.GetPicture().SetGraphic(BenchBitmap(3, true).get());
  logo.SetBounds(10, 10, 60, 60);
  int64_t bytes = 0;
  for (auto _ : state)
    bytes = ExportPages(
        doc, pages, protect,
        [&](rp::PDFExport& e, int32_t i) {
          // The logo comes on each page and the ten pictures take turns, so at 1,000 pages each
          // picture is exported 100 times and the logo 1,000 times.
          e.ExportObject(&logo);
          e.ExportObject(pictures[static_cast<size_t>(i % 10)].get());
        },
        false);
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PicturesAndLogo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

const char16_t* const kBenchLines[] = {
    u"Invoice 2041 for the quarter, net amount due within thirty days of receipt.",
    u"Отчёт о продажах за квартал: итоговая сумма и остаток по счетам клиентов.",
    u"Αναφορά πωλήσεων τριμήνου με τα σύνολα και τα υπόλοιπα των πελατών.",
};

void BM_TextAndPicturePages(benchmark::State& state) {
  const int32_t pages = qv::bench::Scaled32(1000);
  BenchDocument doc;
  const char16_t* const fonts[] = {u"DejaVu Sans", u"Liberation Serif", u"Liberation Mono"};
  std::vector<std::unique_ptr<rp::MemoView>> memos;
  for (int32_t i = 0; i < 12; ++i) {
    auto memo = std::make_unique<rp::MemoView>(nullptr);
    memo->SetBounds(40, 40 + 30 * i, 500, 28);
    // Font and line are chosen by the same remainder, so each font always gets the same script:
    // DejaVu Sans the Latin line, Liberation Serif the Cyrillic and Liberation Mono the Greek,
    // four memos each.
    memo->Font().SetName(fonts[i % 3]);
    memo->SetWordWrap(true);
    memo->SetText(kBenchLines[i % 3]);
    memos.push_back(std::move(memo));
  }
  rp::MemoView turned(nullptr);
  turned.SetBounds(600, 40, 40, 400);
  turned.SetRotation(90);
  turned.SetText(u"Rotated side text of the page");
  std::vector<std::unique_ptr<rp::PictureView>> pictures;
  for (int32_t i = 0; i < 5; ++i) {
    auto view = std::make_unique<rp::PictureView>(nullptr);
    view->GetPicture().SetGraphic(BenchBitmap(i, false).get());
    view->SetBounds(40 + 110 * i, 500, 100, 100);
    pictures.push_back(std::move(view));
  }
  rp::PictureView logo(nullptr);
  // Seed 7 is outside the 0 to 4 of the pictures, so the logo shares its colours with none of
  // them.
  logo.GetPicture().SetGraphic(BenchBitmap(7, true).get());
  logo.SetBounds(680, 10, 60, 60);
  int64_t bytes = 0;
  for (auto _ : state) {
    // The steps of ExportPages are repeated here because that function has no switch for embedded
    // fonts. The export is new in each iteration, so the font subsets are built again and belong
    // to the measured time.
    rp::PDFExport e;
    e.SetReport(doc.report.get());
    qv::core::MemoryStream out;
    e.Stream = &out;
    e.SetEmbeddedFonts(true);
    e.Start();
    for (int32_t i = 0; i < pages; ++i) {
      e.StartPage(doc.page.get(), i);
      for (auto& m : memos) e.ExportObject(m.get());
      e.ExportObject(&turned);
      for (auto& p : pictures) e.ExportObject(p.get());
      e.ExportObject(&logo);
      e.FinishPage(doc.page.get(), i);
    }
    e.Finish();
    bytes = out.Size();
  }
  state.counters["pages"] = pages;
  // The counter is a rate: the pages of all iterations divided by the elapsed time.
  state.counters["pages/s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TextAndPicturePages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Shaping(benchmark::State& state) {
  const int64_t total = qv::bench::Scaled32(1000000);
  qv::platform::fonts::Font font;
  font.SetName(u"DejaVu Sans");
  // The font object is made once, outside the loop, so its construction is not in the figure, and
  // later lines are shaped by an object that has already been used.
  rp::PDFFont pdfFont(font);
  int64_t glyphs = 0;
  for (auto _ : state) {
    int64_t done = 0;
    // Whole lines are shaped until the total is reached, so the last one may go past it by less
    // than its own length. Lengths are counted in UTF-16 units.
    for (size_t i = 0; done < total; ++i) {
      const std::u16string_view line = kBenchLines[i % 3];
      glyphs += int64_t(pdfFont.SoftRemapString(line, false, false).Data.size());
      done += int64_t(line.size());
    }
  }
  benchmark::DoNotOptimize(glyphs);
  state.counters["chars/s"] =
      benchmark::Counter(double(total) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Shaping)->Unit(benchmark::kMillisecond)->Iterations(2);

// The font program an export embeds: DejaVu Sans cut to 200 glyphs spread over the font,
// beside HarfBuzz cutting the same font to the same glyphs (indices kept) in the same run.
const std::vector<uint8_t>& SubsetBenchFont() {
  // The file is read once, on the first call, which both cases make before their timed loops. If
  // it cannot be opened the vector is empty, and the callers test for that.
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

std::vector<uint16_t> SubsetBenchGlyphs(uint16_t glyphCount) {
  std::vector<uint16_t> glyphs;
  // The indices are evenly spread, begin at glyph 0 and stay below the count: with 6,000 glyphs
  // they are 0, 30, 60 up to 5,970. A font of fewer than 200 glyphs would give duplicates.
  for (int32_t g = 0; g < 200; ++g) glyphs.push_back(uint16_t(g * glyphCount / 200));
  return glyphs;
}

void BM_SubsetFontProgram(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = SubsetBenchFont();
  if (bytes.empty()) return state.SkipWithError("fonts-dejavu is not installed");
  size_t size = 0;
  for (auto _ : state) {
    // Parsing is inside the loop, since the HarfBuzz case is also given the raw font bytes in each
    // iteration.
    rp::TrueTypeCollection collection;
    collection.Initialize(bytes.data(), bytes.size());
    rp::TrueTypeFont& face = collection.Face(0);
    face.Prepare({});
    size = collection.PackFont(face, SubsetBenchGlyphs(face.NumGlyphs())).size();
  }
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SubsetFontProgram)->Unit(benchmark::kMillisecond);

void BM_SubsetFontProgramHarfBuzz(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = SubsetBenchFont();
  if (bytes.empty()) return state.SkipWithError("fonts-dejavu is not installed");
  // The collection serves here only to learn the glyph count, so that both cases ask for the same
  // glyphs; it stays outside the timing.
  rp::TrueTypeCollection collection;
  collection.Initialize(bytes.data(), bytes.size());
  collection.Face(0).Prepare({});
  const std::vector<uint16_t> glyphs = SubsetBenchGlyphs(collection.Face(0).NumGlyphs());
  // The glyph numbers are widened from 16 to 32 bits, the type the call takes.
  const std::vector<uint32_t> wanted(glyphs.begin(), glyphs.end());
  size_t size = 0;
  for (auto _ : state) {
    // A new vector each time, so no run profits from memory allocated by the one before.
    std::vector<uint8_t> out;
    if (!qv::platform::fonts::SubsetFontProgram(bytes, 0, {}, wanted, out))
      return state.SkipWithError("HarfBuzz did not subset the font");
    size = out.size();
  }
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SubsetFontProgramHarfBuzz)->Unit(benchmark::kMillisecond);

}  // namespace
