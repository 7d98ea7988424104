// The PDF object layer at scale: serializing objects, dictionary lookups, number
// formatting and saving a document of 3,000 pages.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "core/stream.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"
#include "tests/support/pdf_test_model.h"

namespace qv::pdf {
namespace {

// 1,000,000 objects of every common kind, in one array.
Ref<PDFArray> MixedObjects() {
  auto array = MakeRef<PDFArray>();
  for (int32_t i = 0; i < 1000000; ++i) {
    // The remainder picks the kind, so each of the eight gets 125,000 objects, evenly mixed.
    switch (i % 8) {
      case 0:
        array->Add(i);
        break;
      case 1:
        // An eighth is exact in binary, so these reals have short decimals: i = 9 gives 1.125.
        array->Add(i * 0.125);
        break;
      case 2:
        // Names repeat, as they do in real files: with i % 8 equal to 2, the remainder takes 25
        // different values.
        array->AddName(u"Name" + core::IntToStr(i % 100));
        break;
      case 3:
        // Parentheses and backslashes have a meaning of their own in a PDF literal string, so the
        // writer has to deal with them.
        array->Add(u"A string (with parens) and \\ backslash");
        break;
      case 4:
        array->AddReference(i);
        break;
      case 5:
        array->Add(MakeRef<PDFString>(PDFBytesArray{0x00, 0xFF, 0x10, 0x80}).get());
        break;
      case 6: {
        auto dictionary = MakeRef<PDFDictionary>();
        dictionary->AddName(u"Type", u"Annot");
        dictionary->Add(u"Rect", PDFRectangle(1, 2, 300, 400), false);
        array->Add(dictionary.get());
        break;
      }
      default:
        array->Add(true);
        break;
    }
  }
  return array;
}

void BM_SerializeMixedObjects(benchmark::State& state) {
  const Ref<PDFArray> objects = MixedObjects();
  size_t bytes = 0;
  for (auto _ : state) {
    PDFMemoryStream stream;
    {
      // The writer is destroyed before the size is read, so output it might hold until its end is
      // counted too.
      PDFWriter writer(&stream, false);
      objects->Write(writer);
    }
    bytes = stream.Data().size();
    benchmark::DoNotOptimize(bytes);
  }
  // Counts the array's elements; entries inside the dictionaries are extra.
  state.counters["objects"] = 1000000;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SerializeMixedObjects)->Unit(benchmark::kMillisecond);

void BM_DictionaryLookups(benchmark::State& state) {
  auto page = MakeRef<PDFDictionary>();
  const char16_t* keys[] = {u"Type",      u"Parent",   u"MediaBox",      u"CropBox",
                            u"Resources", u"Contents", u"Rotate",        u"Annots",
                            u"Group",     u"Tabs",     u"StructParents", u"UserUnit"};
  // The 12 is the number of keys, here and in the lookup loop. Each key holds its own index, so
  // one round of lookups adds 66.
  for (int32_t i = 0; i < 12; ++i) page->Add(keys[i], i);
  // One iteration adds about 55 million, so 32 bits would overflow after some forty iterations.
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < 10000000; ++i) sum += page->GetInteger(keys[i % 12], 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["lookups"] = 10000000;
}
BENCHMARK(BM_DictionaryLookups)->Unit(benchmark::kMillisecond);

void BM_FormatDouble(benchmark::State& state) {
  char buffer[kFormatDoubleBufferSize];
  size_t length = 0;
  for (auto _ : state) {
    // The values run from about -61,728 to 61,728 through zero, covering both signs and several
    // lengths.
    for (int32_t i = 0; i < 10000000; ++i)
      length += FormatDouble((i - 5000000) * 0.0123457, buffer);
    benchmark::DoNotOptimize(length);
  }
  state.counters["reals"] = 10000000;
}
BENCHMARK(BM_FormatDouble)->Unit(benchmark::kMillisecond);

void BM_Save3000Pages(benchmark::State& state) {
  test::TestDocument document;
  document.info->title = u"Three thousand pages";
  for (int i = 0; i < 3000; ++i) document.AddPage("Page " + std::to_string(i + 1));
  // The process id keeps two runs at the same time from writing to one file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("qv_bench_pages_" + std::to_string(getpid()) + ".pdf");
  const core::String path = core::U16(file.string());
  size_t bytes = 0;
  for (auto _ : state) {
    core::MemoryStream stream;
    {
      test::TestDocumentWriter writer(&stream, document);
      writer.Write();
    }
    // Writing to disk is part of the time, and each iteration replaces the same file.
    PDFUtils::SaveToFile(path, stream.Data());
    bytes = stream.Data().size();
  }
  std::filesystem::remove(file);
  state.counters["pages"] = 3000;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Save3000Pages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
