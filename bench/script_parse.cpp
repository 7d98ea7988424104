// The script parser at scale: a 10,000-line script in each of the four languages turned
// into its intermediate tree, one expression of 1,000,000 characters, a small one as
// reports evaluate them, and the intermediate tree's XML form loaded and saved.
#include <benchmark/benchmark.h>

#include <string>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/script/il_parser.h"
#include "reports/script/languages.h"
#include "reports/script/script.h"
#include "reports/script/xml_document.h"

namespace {

using qv::core::String;
namespace sc = qv::script;

// Each parse benchmark builds its source text first and hands it to Parse, which times the parser
// alone on an unchanged text. The long scripts come from one ten-line block per language, repeated
// between a head and a tail, and a single language index picks the source, the name and the label
// together. The two tree benchmarks start from bytes that ILTreeBytes makes by parsing the index 0
// script once and saving its tree, so no parsing falls into their timed loops.
constexpr int kLines = 10000;

// Blocks of ten lines each: assignments, calls, conditions, loops, selections, handlers.
constexpr const char* kPascalBlock =
    "  s := s + i * 2 - (j div 3);\n"
    "  if (s > 100) and not Done then s := 0 else s := s + 1;\n"
    "  for i := 1 to 10 do Add(i, 'text');\n"
    "  while j < 10 do j := j + 1;\n"
    "  case s of 1: j := 2; 2, 3..5: j := 3 else j := 4 end;\n"
    "  Memo1.Lines.Add('line ' + IntToStr(s) + #13#10);\n"
    "  try s := s div j; except s := 0 end;\n"
    "  repeat j := j - 1 until j <= 0;\n"
    "  { a comment } x := Abs(a[1] + 1.5) * <Report.Total>;\n"
    "  with Page1.Band1 do Visible := s in [1, 2, 3];\n";

// Has ten lines like the Pascal block, since Script10000Lines counts on that. Ranges are spelled
// out here: Pascal's 3..5 becomes stacked case labels, and the set test becomes two comparisons
// joined by ||.
constexpr const char* kCppBlock =
    "  s = s + i * 2 - (j % 3);\n"
    "  if (s > 100 && !done) s = 0; else s += 1;\n"
    "  for (i = 1; i <= 10; i++) Add(i, \"text\");\n"
    "  while (j < 10) j++;\n"
    "  switch (s) { case 1: j = 2; break; case 2: case 3: j = 3; break; default: j = 4; }\n"
    "  Memo1.Lines.Add(\"line \" + IntToStr(s) + \"\\n\");\n"
    "  try { s = s / j; } except { s = 0; }\n"
    "  do j--; while (j > 0);\n"
    "  /* a comment */ x = Abs(a[1] + 1.5) * <Report.Total>;\n"
    "  Page1.Band1.Visible = s == 1 || s == 2;\n";

// Colons join the parts of loops, selections and handlers, so each stays on one line and the block
// keeps its ten. The doubled backslash is a C++ escape; the parser sees one. In the last line the
// first = assigns and the later ones compare.
constexpr const char* kBasicBlock =
    "s = s + i * 2 - (j \\ 3)\n"
    "if s > 100 and not done then s = 0 else s = s + 1\n"
    "for i = 1 to 10 step 1 : Add(i, \"text\") : next\n"
    "while j < 10 : j = j + 1 : wend\n"
    "select case s : case 1: j = 2 : case 2, 3 to 5: j = 3 : case else: j = 4 : end select\n"
    "Memo1.Lines.Add(\"line \" & IntToStr(s))\n"
    "try : s = s / j : catch : s = 0 : end try\n"
    "do : j = j - 1 : loop until j <= 0\n"
    "x = Abs(a[1] + 1.5) * <Report.Total> ' a comment\n"
    "Page1.Band1.Visible = s = 1 or s = 2\n";

// Some statements end without a semicolon, before a closing brace or after the do loop's
// condition, so the parser has to accept both forms.
constexpr const char* kJScriptBlock =
    "  s = s + i * 2 - (j % 3);\n"
    "  if (s > 100 && !done) s = 0; else s += 1;\n"
    "  for (var i = 1; i <= 10; i++) Add(i, \"text\");\n"
    "  while (j < 10) j++;\n"
    "  switch (s) { case 1: j = 2; break; case 2: case 3: j = 3; break; default: j = 4 }\n"
    "  Memo1.Lines.Add(\"line \" + IntToStr(s) + \"\\n\");\n"
    "  try { s = s / j } except { s = 0 }\n"
    "  do j--; while (j > 0)\n"
    "  /* a comment */ x = Abs(a[1] + 1.5) * <Report.Total>;\n"
    "  Page1.Band1.Visible = s == 1 || s == 2;\n";

// A script is Head, then Block repeated, then Tail. Head and Tail are empty strings, not null,
// where a language needs no frame, because Script10000Lines appends them unconditionally.
struct LanguageSource {
  const char* Head;
  const char* Block;
  const char* Tail;
};

// The position is the language index and must match kNames in LanguageName; reordering one table
// alone would parse a source under another language's name.
constexpr LanguageSource kSources[] = {
    {"var i, j, s: Integer;\nbegin\n", kPascalBlock, "end.\n"},
    {"int i, j, s;\n{\n", kCppBlock, "}\n"},
    {"", kBasicBlock, ""},
    {"", kJScriptBlock, ""},
};

// 10000 / 10 gives 1,000 copies of a ten-line block. Index 0 adds two head lines and one tail
// line, 10,003 in all; index 2 adds none and stays at 10,000.
std::string Script10000Lines(int language) {
  const LanguageSource& source = kSources[language];
  std::string text = source.Head;
  for (int i = 0; i < kLines / 10; ++i) text += source.Block;
  return text + source.Tail;
}

const char16_t* LanguageName(int language) {
  static const char16_t* const kNames[] = {sc::kDiraruRizazu, sc::kRIvozor, sc::kRurazAzazoz,
                                           sc::kJScript};
  return kNames[language];
}

// Sets the script up once and times creating a parser, selecting the language and building the
// tree. The text is read back from Lines() before the loop, so the byte count belongs to exactly
// what is parsed.
void Parse(benchmark::State& state, const char16_t* language, const std::string& source) {
  sc::Script script;
  script.SetSyntaxType(language);
  script.Lines().SetText(qv::core::U16(source));
  const String text = script.Lines().Text();
  for (auto _ : state) {
    sc::ILParser parser(script);
    parser.SelectLanguage(language);
    if (!parser.MakeILScript(text)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError(qv::core::U8(script.ErrorMsg() + u" at " + script.ErrorPos()).c_str());
      break;
    }
    benchmark::DoNotOptimize(parser.ILScript().Root().Count());
  }
  // Counts UTF-16 bytes, two per code unit, so a text of 1,000,000 characters counts as 2,000,000
  // bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size() * sizeof(char16_t)));
}

void BM_Parse10000Lines(benchmark::State& state) {
  const auto language = static_cast<int>(state.range(0));
  state.SetLabel(qv::core::U8(LanguageName(language)));
  Parse(state, LanguageName(language), Script10000Lines(language));
}
// Runs the indices 0 to 3, both ends included, one for each entry of kSources.
BENCHMARK(BM_Parse10000Lines)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A report expression as the script object wraps it for evaluation.
void BM_ParseSmallExpression(benchmark::State& state) {
  Parse(state, sc::kDiraruRizazu,
        "function scEvaluateFUNC: Variant; begin Result := [Sum(Amount)] * 1.2 + 1 end; begin "
        "end.");
}
BENCHMARK(BM_ParseSmallExpression)->Unit(benchmark::kMicrosecond);

// One assignment whose expression has 1,000,000 characters (and a quarter of that, to
// show the time grows linearly).
void BM_ParseLongExpression(benchmark::State& state) {
  std::string source = "begin x := ";
  // Each piece has 26 characters and the start has 11, so the loop overshoots slightly: for
  // 250,000 it stops after 9,615 pieces at 250,001 characters.
  while (source.size() < static_cast<size_t>(state.range(0)))
    source += "a + b * (c - 1) - d / 2 + ";
  // Each piece ends in a plus, so the closing 1 supplies the last operand.
  source += "1 end.";
  Parse(state, sc::kDiraruRizazu, source);
}
BENCHMARK(BM_ParseLongExpression)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The intermediate tree of the 10,000-line Pascal script (about 170,000 elements) in the
// model's XML form: loaded from its bytes, and saved.
std::string ILTreeBytes() {
  // Returns an empty string if the script doesn't parse. The bytes are copied out because the
  // stream ends with this function.
  sc::Script script;
  script.SetSyntaxType(sc::kDiraruRizazu);
  script.Lines().SetText(qv::core::U16(Script10000Lines(0)));
  sc::ILParser parser(script);
  parser.SelectLanguage(sc::kDiraruRizazu);
  if (!parser.MakeILScript(script.Lines().Text())) return {};
  qv::core::MemoryStream out;
  parser.ILScript().SaveToStream(out);
  return std::string(out.Data().begin(), out.Data().end());
}

void BM_ILTreeLoad(benchmark::State& state) {
  const std::string bytes = ILTreeBytes();
  for (auto _ : state) {
    sc::XMLDocument doc;
    // A new stream for each iteration makes every load start at the first byte.
    qv::core::MemoryStream in(bytes.data(), bytes.size());
    doc.LoadFromStream(in);
    benchmark::DoNotOptimize(doc.Root().Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ILTreeLoad)->Unit(benchmark::kMillisecond);

void BM_ILTreeSave(benchmark::State& state) {
  const std::string bytes = ILTreeBytes();
  sc::XMLDocument doc;
  qv::core::MemoryStream in(bytes.data(), bytes.size());
  doc.LoadFromStream(in);
  for (auto _ : state) {
    // A fresh stream keeps the output of one save from piling up on the last. Throughput is
    // counted on the bytes loaded above, not on the size written here.
    qv::core::MemoryStream out;
    doc.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ILTreeSave)->Unit(benchmark::kMillisecond);

}  // namespace
