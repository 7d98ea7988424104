// Font programs at scale: 1,000 Type 1 programs parsed (the fonts-urw-base35 programs in
// turn), a 65,535-glyph CID-keyed CFF program parsed and written back, the simple-font
// mapping of a 3,000-glyph Type 1 program, and the bidirectional builder over 1,000,000
// characters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pdf/fonts/bidi.h"
#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/fonts/type1_program.h"

namespace qv::pdf {
namespace {

const std::vector<std::vector<uint8_t>>& UrwPrograms() {
  static const std::vector<std::vector<uint8_t>> programs = [] {
    std::vector<std::vector<uint8_t>> list;
    const std::filesystem::path folder = "/usr/share/fonts/type1/urw-base35";
    // This directory_iterator takes no error_code and would throw on a missing folder, so the
    // folder is checked first and the list is left empty instead.
    if (std::filesystem::exists(folder))
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".t1") {
          std::ifstream in(entry.path(), std::ios::binary);
          list.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return list;
  }();
  return programs;
}

void BM_ParseType1Programs(benchmark::State& state) {
  const auto& programs = UrwPrograms();
  // The check also protects the modulo in the loop, which would divide by zero on an empty list.
  if (programs.empty()) {
    state.SkipWithError("fonts-urw-base35 is not installed");
    return;
  }
  for (auto _ : state) {
    size_t glyphs = 0;
    for (int i = 0; i < 1000; ++i) {
      // Cycles through the list: with 35 programs, 1,000 parses make 28 full rounds and 20
      // programs more.
      const auto& bytes = programs[static_cast<size_t>(i) % programs.size()];
      // The whole file is passed as the first length and the other two are 0, because the sizes of
      // its sections are not known here. LargeType1Program passes real section lengths.
      const auto file =
          PDFType1FontFileData::Create(bytes, static_cast<int32_t>(bytes.size()), 0, 0);
      const auto program = PDFType1FontClassicFontProgram::Parse(u"", file);
      // A null program adds no glyphs, yet its parse still counts among the 1,000 items.
      glyphs += program ? static_cast<size_t>(program->GlyphNumbers().size()) : 0;
    }
    benchmark::DoNotOptimize(glyphs);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
// One iteration is already 1,000 parses, so the count is fixed at 1 instead of letting the library
// search for one.
BENCHMARK(BM_ParseType1Programs)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<uint8_t> LargeCidProgram() {
  constexpr int32_t kGlyphs = 65535;
  auto strings = std::make_unique<CompactFontFormatStringIndex>();
  // Both strings must be added before the index is moved into the program below, which leaves this
  // pointer null. They are the values later set as Registry and Ordering.
  strings->AddSID(u"Adobe");
  strings->AddSID(u"Identity");
  Ref<Type1FontCompactCIDFontProgram> program(
      new Type1FontCompactCIDFontProgram(1, {}, std::move(strings), u"BenchCID", 0));
  program->Registry = u"Adobe";
  program->Ordering = u"Identity";
  program->CIDCount = kGlyphs;
  // Each glyph a small outline: rmoveto, three rlinetos, endchar.
  const PDFBytesArray outline = {139, 139, 21, 239, 139, 5, 139, 239, 5, 39, 139, 5, 14};
  // All glyphs get the same 13 bytes, so the cost comes from their number and not from the variety
  // of the outlines.
  program->SetCharStrings(PDFBytesList(kGlyphs, outline));
  // A CFF range holds its first CID and the number that follow it: 1 plus 65,533 more covers 1 to
  // 65534. With glyph 0, which a charset leaves out, that makes 65,535 glyphs.
  program->SetCharset(std::make_unique<Type1FontCustomRangeCharset>(
      true, std::vector<Type1FontCharsetRange>{{1, kGlyphs - 2}}));
  std::vector<Type1FontGlyphGroupRange> ranges;
  // Four groups start at glyphs 0, 16383, 32766 and 49149. The division rounds down, so the last
  // group is slightly larger, with 16,386 glyphs. Each range refers to its group by index, so a
  // group and its range must be added in the same pass.
  for (uint8_t i = 0; i < 4; ++i) {
    auto fd = std::make_unique<Type1FontCIDGlyphGroupData>();
    fd->PrivateData = std::make_unique<Type1FontCompactFontPrivateData>();
    fd->PrivateData->BlueValues = {{-10, 0}, {500, 510}};
    program->GlyphGroupData.push_back(std::move(fd));
    ranges.push_back({static_cast<uint16_t>(i * (kGlyphs / 4)), i});
  }
  program->GlyphGroupSelector =
      std::make_unique<Type1FontCIDGlyphGroupRangeSelector>(std::move(ranges), kGlyphs, kGlyphs);
  return PDFCompactFontFormatTopDictIndexWriter::Write(*program);
}

void BM_CidCffParseAndRewrite(benchmark::State& state) {
  // Static because the library may call this function several times while it settles on an
  // iteration count; the large program is then built just once.
  static const std::vector<uint8_t> data = LargeCidProgram();
  for (auto _ : state) {
    const auto program = Type1FontCompactFontProgram::Parse(data);
    // The parse result is dereferenced unchecked, so the data must be a program that Parse
    // accepts.
    const std::vector<uint8_t> written = CompactFontFormatTopDictIndexWriter::Write(*program);
    benchmark::DoNotOptimize(written.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_CidCffParseAndRewrite)->Unit(benchmark::kMillisecond);

// Builds the font in two parts: clear text up to and including the eexec line, then the private
// part, encrypted. Their sizes tell PDFType1FontFileData where one ends and the other begins.
Ref<PDFType1FontClassicFontProgram> LargeType1Program() {
  std::string clear =
      "%!PS-AdobeFont-1.0: Bench 001\n11 dict begin\n/FontName /Bench def\n/FontType 1 def\n"
      "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for\n";
  // Code 255 gives /g2805, so all 256 encoded names are among the glyphs g0 to g2999 defined
  // below.
  for (int code = 0; code < 256; ++code)
    clear += "dup " + std::to_string(code) + " /g" + std::to_string(code * 11) + " put\n";
  clear += "readonly def\ncurrentdict end\ncurrentfile eexec\n";
  // The dictionary size of 3001 covers the 3,000 numbered glyphs and .notdef. The 4 before RD must
  // equal the number of bytes after the single space. Type 1 decryption drops four leading bytes
  // by default, so the glyph programs come out empty.
  std::string eexec =
      "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly "
      "def\n"
      "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
      "2 index /CharStrings 3001 dict dup begin\n/.notdef 4 RD abcd ND\n";
  for (int g = 0; g < 3000; ++g) eexec += "/g" + std::to_string(g) + " 4 RD abcd ND\n";
  eexec +=
      "end readonly put noaccess put\ndup /FontName get exch definefont pop\nmark currentfile "
      "closefile\n";
  const std::vector<uint8_t> plain(eexec.begin(), eexec.end());
  PDFType1FontEexecBinaryCipher cipher{std::span<const uint8_t>(plain)};
  std::vector<uint8_t> data(clear.begin(), clear.end());
  const std::vector<uint8_t> encrypted = cipher.Encrypt();
  data.insert(data.end(), encrypted.begin(), encrypted.end());
  // The first length is exactly where the encrypted bytes start in data. The 0 says that no
  // trailing section follows them.
  const auto file = PDFType1FontFileData::Create(data, static_cast<int32_t>(clear.size()),
                                                 static_cast<int32_t>(encrypted.size()), 0);
  return PDFType1FontClassicFontProgram::Parse(u"Bench", file);
}

void BM_Type1SimpleMapping(benchmark::State& state) {
  static const Ref<PDFType1FontClassicFontProgram> program = LargeType1Program();
  PDFStandardEncoding embedded;
  // Every third code, 86 in all, is given a name other than its built-in one: code 3 changes from
  // g33 to g2996. The names run from g2999 down to g2744, and all of them exist in the program.
  for (int code = 0; code < 256; code += 3)
    embedded.Differences()[code] = u"g" + core::U16(std::to_string(2999 - code));
  for (auto _ : state) {
    // A fresh program numbers its glyphs once; the mapping then looks every name up.
    const auto mapping = program->GetSimpleMapping(&embedded);
    benchmark::DoNotOptimize(mapping.get());
  }
}
BENCHMARK(BM_Type1SimpleMapping)->Unit(benchmark::kMicrosecond);

void BM_BiDiMillionCharacters(benchmark::State& state) {
  // Latin words, Hebrew words and numbers, lines of 80 characters.
  std::vector<core::String> characters;
  const core::String latin = u"office ", hebrew = u"\u05E9\u05DC\u05D5\u05DD ", digits = u"2026 ";
  // Each pass adds 22 characters (7 + 5 + 5 + 5) and the size is tested only between passes, so
  // the loop ends at 1,000,010. The resize after it cuts the last 10.
  while (characters.size() < 1'000'000)
    for (const core::String* word : {&latin, &hebrew, &digits, &hebrew})
      for (char16_t c : *word) characters.emplace_back(1, c);
  characters.resize(1'000'000);
  for (auto _ : state) {
    // A new builder per iteration, since text would otherwise pile up from one pass to the next.
    BiDiStringBuilder builder;
    for (size_t i = 0; i < characters.size(); ++i) {
      builder.Append(characters[i]);
      // Breaks after indices 79, 159 and so on, 12,500 lines in all. Since 80 is not a multiple of
      // the 22-character pattern, lines start at varying points in it, often inside a word. The
      // last break follows the final character, so the closing call ends an empty line.
      if (i % 80 == 79) builder.AppendLine();
    }
    benchmark::DoNotOptimize(builder.EndCurrentLineAndGetString().size());
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_BiDiMillionCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
