// PDF fonts at scale: a CMap of 10,000 ranges and one full two-byte CID range parsed, 1 MB
// of codes split through such a CMap and through Identity-H, a "W" array of 100,000
// entries, the 3,500 fonts of a generated document read through the font factory, and the
// fonts of a 3,500-page document LibreOffice writes from text, read page by page.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"

#include "core/stream.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/font_factory.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/parser.h"

namespace qv::pdf {
namespace {

// Returns a view and copies nothing, so the string must outlive every use of the span.
std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string Hex4(uint32_t value) {
  char buffer[8];
  // The mask keeps the text at four digits, since %04X sets a minimum width and not a maximum:
  // 0x1A2B3 becomes A2B3. Four digits and the terminator fit in the buffer.
  std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFF);
  return buffer;
}

// 10,000 bfrange entries of four codes each over 0000 to 9C3F.
const std::string& TenThousandRanges() {
  static const std::string text = [] {
    std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n";
    // The entries are split into blocks of 100 because that is the most a CMap allows in one
    // beginbfrange section.
    for (int block = 0; block < 100; ++block) {
      cmap += "100 beginbfrange\n";
      for (int i = 0; i < 100; ++i) {
        // Ranges follow each other without gaps or overlaps. Block 1, entry 2 is number 102, so
        // low is 408: <0198> <019B> <4F98>. The last range starts at 9C3C and maps to EA3C, so
        // neither side goes beyond four hex digits.
        const uint32_t low = static_cast<uint32_t>(block * 100 + i) * 4;
        cmap += "<" + Hex4(low) + "> <" + Hex4(low + 3) + "> <" + Hex4(0x4E00 + low) + ">\n";
      }
      cmap += "endbfrange\n";
    }
    return cmap + "endcmap\n";
  }();
  return text;
}

const std::vector<uint8_t>& MegabyteOfCodes() {
  static const std::vector<uint8_t> codes = [] {
    std::vector<uint8_t> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); i += 2) {
      // Consecutive codes lie far apart, so neighbouring lookups hit different ranges: 0, 7919,
      // 15838 and so on, wrapping at 40,000. As 7919 shares no factor with 40,000, all codes
      // appear before one repeats. The limit matches the end of TenThousandRanges, 9C3F, so every
      // code falls inside one of its ranges.
      const uint32_t code = static_cast<uint32_t>(i * 7919 / 2) % 40000;
      // High byte first, the order in which PDF strings hold two-byte codes.
      bytes[i] = static_cast<uint8_t>(code >> 8);
      bytes[i + 1] = static_cast<uint8_t>(code);
    }
    return bytes;
  }();
  return codes;
}

void BM_ParseCMapOf10000Ranges(benchmark::State& state) {
  for (auto _ : state) {
    const Ref<PDFCharacterMapping> mapping =
        PDFCMapStreamParser::Parse(AsBytes(TenThousandRanges()));
    benchmark::DoNotOptimize(mapping.get());
  }
}
BENCHMARK(BM_ParseCMapOf10000Ranges)->Unit(benchmark::kMillisecond);

void BM_ParseFullCidRange(benchmark::State& state) {
  // A single range spans all 65,536 two-byte codes, so the time shows whether the parser's cost
  // depends on the width of a range or on the number of entries.
  const std::string cmap = "1 begincidrange <0000> <FFFF> 0 endcidrange endcmap";
  for (auto _ : state) {
    const Ref<PDFCharacterMapping> mapping = PDFCMapStreamParser::Parse(AsBytes(cmap));
    benchmark::DoNotOptimize(mapping.get());
  }
}
BENCHMARK(BM_ParseFullCidRange)->Unit(benchmark::kMicrosecond);

void BM_SplitMegabyteThroughCMap(benchmark::State& state) {
  // Parsed once before the loop, so the time is that of splitting the codes and not of reading the
  // CMap.
  const Ref<PDFCharacterMapping> mapping = PDFCMapStreamParser::Parse(AsBytes(TenThousandRanges()));
  for (auto _ : state) {
    const PDFStringCommandData data = mapping->GetStringData(MegabyteOfCodes(), {});
    benchmark::DoNotOptimize(data.Str.data());
  }
  // The factor 1 << 20 is the size of MegabyteOfCodes and must change along with it, here and in
  // the two benchmarks below.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SplitMegabyteThroughCMap)->Unit(benchmark::kMillisecond);

void BM_SplitMegabyteThroughFullCidRange(benchmark::State& state) {
  // The temporary string lives until the end of this statement, so the span into it is valid while
  // Parse runs.
  const Ref<PDFCharacterMapping> mapping = PDFCMapStreamParser::Parse(
      AsBytes(std::string("1 begincidrange <0000> <FFFF> 0 endcidrange")));
  for (auto _ : state) {
    const PDFStringCommandData data = mapping->GetStringData(MegabyteOfCodes(), {});
    benchmark::DoNotOptimize(data.Str.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SplitMegabyteThroughFullCidRange)->Unit(benchmark::kMillisecond);

void BM_SplitMegabyteThroughIdentityH(benchmark::State& state) {
  // The predefined encoding needs no CMap text. Run over the same codes, it gives a base against
  // which to read the two parsed mappings above.
  PDFHorizontalIdentityEncoding identity;
  for (auto _ : state) {
    const PDFStringCommandData data = identity.GetStringData(MegabyteOfCodes(), {});
    benchmark::DoNotOptimize(data.Str.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_SplitMegabyteThroughIdentityH)->Unit(benchmark::kMillisecond);

void BM_WidthsOf100000Entries(benchmark::State& state) {
  // 25,000 runs "c [w w]" and 25,000 ranges "c c w": 100,000 elements of "W".
  std::string font = "<< /Subtype /Type0 /DescendantFonts [<< /Subtype /CIDFontType2 /W [";
  // Run i gives widths to CIDs 2i and 2i + 1: for i = 3, "6 [500 600]" sets CID 6 to 500 and CID 7
  // to 600. The runs end at CID 49999 and the ranges below start at 50000, so no CID gets two
  // widths.
  for (int i = 0; i < 25000; ++i) font += std::to_string(i * 2) + " [500 600] ";
  for (int i = 0; i < 25000; ++i)
    font += std::to_string(50000 + i) + " " + std::to_string(50000 + i) + " 700 ";
  font += "] >>] >>";
  // Neither the parser nor CreateFont gets a document here. That works because the text holds
  // direct objects alone, with no reference to resolve.
  PDFStructureParser parser(nullptr);
  const Ref<PDFBase> object = parser.ReadObject(AsBytes(font), 0);
  // The cast relies on the text starting with "<<". The raw pointer stays valid as long as object
  // holds its reference.
  auto* dictionary = static_cast<PDFDictionary*>(object.get());
  for (auto _ : state) {
    const Ref<PDFCustomFont> read = PDFFontFactory::Instance().CreateFont(nullptr, *dictionary);
    benchmark::DoNotOptimize(read.get());
  }
}
BENCHMARK(BM_WidthsOf100000Entries)->Unit(benchmark::kMillisecond);

// A document of 3,500 pages, each with a TrueType font of 95 widths, a descriptor and a
// ToUnicode CMap of its own.
const std::string& DocumentOfFonts() {
  static const std::string file = [] {
    constexpr int kPages = 3500;
    std::string pdf = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    // Notes the offset before writing, then uses the new list size as the object number. Numbers
    // thus follow the order of the add calls, and the references written below depend on that
    // order.
    const auto add = [&](const std::string& body) {
      offsets.push_back(pdf.size());
      pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::string widths;
    // The 95 widths, 332 to 426, must match /FirstChar 32 and /LastChar 126 in the font
    // dictionary.
    for (int c = 32; c < 127; ++c) widths += std::to_string(300 + c) + " ";
    std::string cmap = "1 beginbfrange <20> <7E> <0020> endbfrange endcmap";
    // Must be added first and the page tree second: the trailer names object 1 as the root, and
    // the pages name object 2 as their parent.
    add("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    // Each page takes four objects: page, font, descriptor and CMap. Page 0 has 3 to 6, page 1 has
    // 7 to 10, and the last CMap is object 14002.
    for (int p = 0; p < kPages; ++p) kids += std::to_string(3 + p * 4) + " 0 R ";
    add("<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>");
    for (int p = 0; p < kPages; ++p) {
      const int page = 3 + p * 4;
      add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 " +
          std::to_string(page + 1) + " 0 R >> >> >>");
      add("<< /Type /Font /Subtype /TrueType /BaseFont /BAAAAA+LiberationSans /FirstChar 32 "
          "/LastChar 126 /Widths [" +
          widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(page + 2) +
          " 0 R /ToUnicode " + std::to_string(page + 3) + " 0 R >>");
      add("<< /Type /FontDescriptor /FontName /BAAAAA+LiberationSans /Flags 4 /FontBBox "
          "[-543 -303 1302 980] /ItalicAngle 0 /Ascent 905 /Descent -211 /CapHeight 1409 "
          "/StemV 80 >>");
      // The length counts the CMap text alone; the line breaks around it belong to the stream
      // syntax.
      add("<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream");
    }
    // Taken before the table is appended, because startxref must point at the word xref itself.
    const size_t xref = pdf.size();
    // The count is one more than the objects written, since the free entry for object 0 comes
    // first.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
      char line[24];
      // A cross-reference entry must be exactly 20 bytes, which the space before the newline
      // completes. Readers find an entry by multiplying, so a shorter line would shift all that
      // follow.
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
      pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
  }();
  return file;
}

void BM_FontsOf3500PageDocument(benchmark::State& state) {
  const std::string& file = DocumentOfFonts();
  for (auto _ : state) {
    // A new document for each iteration, so objects read in the last pass are not found ready in
    // this one.
    PDFDocument document;
    core::MemoryStream stream(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    document.LoadFromStream(stream);
    PDFDocumentRepository& repository = document.Repository();
    int64_t fonts = 0;
    // Fonts are objects 4, 8, 12 and so on to 14000, given the four objects per page in
    // DocumentOfFonts. Adding an object to its layout would make this stride miss them.
    for (int32_t n = 4; n <= repository.MaxObjectNumber(); n += 4) {
      auto* dictionary = dynamic_cast<PDFDictionary*>(repository.GetObject(n));
      if (!dictionary) continue;
      const Ref<PDFCustomFont> font =
          PDFFontFactory::Instance().CreateFont(repository.Parent(), *dictionary);
      benchmark::DoNotOptimize(font->GetCMap());
      ++fonts;
    }
    state.counters["fonts"] = static_cast<double>(fonts);
  }
}
BENCHMARK(BM_FontsOf3500PageDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every font the pages of LibreOffice's document name, read once through the pages'
// resources (fonts are shared by object number) with its ToUnicode CMap, as a viewer
// meets them page by page.
void BM_FontsOfLibreOfficeDocument(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(3500);
  if (path.empty()) return state.SkipWithError("LibreOffice could not make the file");
  const std::string bytes = test::ReadFile(core::U16(path));
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    // Keyed by address, which identifies a font while the document lives; the set is therefore
    // made anew along with the document.
    std::set<PDFObject*> fonts;
    int64_t uses = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFResources* resources = document.Pages().GetPage(i)->GetResources();
      if (!resources) continue;
      resources->Fonts().Enum([&](const core::String&, PDFObject* object) {
        // Counts each font entry of each page, while the set counts different fonts. Two fonts
        // shared by 3,500 pages would give 7,000 uses and 2 fonts.
        ++uses;
        // The insertion succeeds only the first time a font is met, so its CMap is requested once
        // and later pages pay just for the lookup.
        if (fonts.insert(object).second)
          benchmark::DoNotOptimize(static_cast<PDFCustomFont*>(object)->GetCMap());
      });
    }
    state.counters["fonts"] = static_cast<double>(fonts.size());
    state.counters["uses"] = static_cast<double>(uses);
  }
}
BENCHMARK(BM_FontsOfLibreOfficeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
