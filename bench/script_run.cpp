// The script interpreter running: a 10,000,000-step loop, a recursive Fibonacci of 25,
// building a 1,000,000-character text, 1,000,000 calls of a bound host method, and
// compiling a 10,000-line script.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/components/string_list.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace {

using qv::core::String;
using qv::core::Variant;
namespace sc = qv::script;

// Runs scripts that are compiled once, outside the timed loop, so that those benchmarks measure
// Execute alone; the compile benchmark instead puts the whole setup of a new script inside its
// loop. The order is the same throughout: register the library, add the RTTI, set the source,
// compile, then execute. A script that fails to compile throws with its own message, so no
// benchmark goes on with a broken one.
void ScriptRunPrepare(sc::Script& s, const std::string& source) {
  sc::library::RegisterScriptLibrary();
  s.AddRTTI();
  s.Lines().SetText(qv::core::U16(source));
  if (!s.Compile()) throw std::runtime_error(qv::core::U8(s.ErrorMsg()));
}

void BM_ScriptLoop10M(benchmark::State& state) {
  sc::Script s;
  // The script sets n to 0 itself, so each Execute repeats the same 10,000,000 additions.
  ScriptRunPrepare(s, "var i, n: Integer; begin n := 0; for i := 1 to 10000000 do n := n + 1 end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_ScriptLoop10M)->Unit(benchmark::kMillisecond);

void BM_ScriptFibonacci25(benchmark::State& state) {
  sc::Script s;
  // Without memoization Fib(25) takes 242,785 calls to reach 75,025, so the time is mostly that of
  // calls and returns.
  ScriptRunPrepare(
      s,
      "var r: Integer; function Fib(n: Integer): Integer; begin if n < 2 then "
      "Result := n else Result := Fib(n - 1) + Fib(n - 2) end; begin r := Fib(25) end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_ScriptFibonacci25)->Unit(benchmark::kMillisecond);

void BM_ScriptBuildText1M(benchmark::State& state) {
  sc::Script s;
  // Clearing t first keeps the text at 1,000,000 characters per run; otherwise it could go on
  // growing from one Execute to the next.
  ScriptRunPrepare(
      s, "var i: Integer; t: String; begin t := ''; for i := 1 to 1000000 do t := t + 'x' end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_ScriptBuildText1M)->Unit(benchmark::kMillisecond);

void BM_ScriptArrayFill1M(benchmark::State& state) {
  sc::Script s;
  // Covers two kinds of array: the first loop fills a declared one, the second copies it element
  // by element into an array held in a Variant, which each run creates anew.
  ScriptRunPrepare(s,
                   "var i: Integer; a: array[0..999999] of Integer; v: Variant; begin for i := 0 "
                   "to 999999 do a[i] := i; v := VarArrayCreate([0, 999999], 12); for i := 0 to "
                   "999999 do v[i] := a[i] end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_ScriptArrayFill1M)->Unit(benchmark::kMillisecond);

void BM_ScriptHostCalls1M(benchmark::State& state) {
  sc::Script s;
  sc::library::RegisterScriptLibrary();
  s.AddRTTI();
  int64_t total = 0;
  // The method is added before Compile, so the name HostAdd is known when the source is compiled.
  // This is why the setup is written out here.
  s.AddMethod(u"procedure HostAdd(x: Integer)",
              sc::CallMethodEvent([&total](sc::HostObject*, const String&, const String&,
                                           std::vector<Variant>& params) {
                // One run adds 1 to 1,000,000, which is 500,000,500,000 and beyond 32 bits; total
                // also carries on over all iterations.
                total += qv::report::foundation::VarToInt64(params[0]);
                // The callback has to return a Variant even though the script declares a
                // procedure.
                return Variant(0);
              }));
  s.Lines().SetText(u"var i: Integer; begin for i := 1 to 1000000 do HostAdd(i) end.");
  if (!s.Compile()) throw std::runtime_error(qv::core::U8(s.ErrorMsg()));
  for (auto _ : state) s.Execute();
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_ScriptHostCalls1M)->Unit(benchmark::kMillisecond);

void BM_ScriptCompile10kLines(benchmark::State& state) {
  std::string source = "var s, i, j: Integer; t: String;\nbegin\n";
  // 1,000 copies of ten lines, plus two lines before and one after.
  for (int k = 0; k < 1000; ++k)
    source +=
        "  s := s + i * 2 - (j div 3);\n"
        "  if (s > 100) and (j < 5) then s := 0 else s := s + 1;\n"
        "  for i := 1 to 10 do j := j + i;\n"
        "  while j < 10 do j := j + 1;\n"
        "  case s of 1: j := 2; 2, 3..5: j := 3 else j := 4 end;\n"
        "  t := 'line ' + IntToStr(s) + #13#10;\n"
        "  try s := s div (j + 1); except s := 0 end;\n"
        "  repeat j := j - 1 until j <= 0;\n"
        "  t := Copy(t, 1, 3) + Uppercase(t);\n"
        "  s := Round(Abs(s + 1.5));\n";
  source += "end.\n";
  sc::library::RegisterScriptLibrary();
  for (auto _ : state) {
    // A new Script per iteration, so adding the RTTI and converting the source to UTF-16 are timed
    // together with the compile.
    sc::Script s;
    s.AddRTTI();
    s.Lines().SetText(qv::core::U16(source));
    if (!s.Compile()) throw std::runtime_error(qv::core::U8(s.ErrorMsg()));
  }
}
BENCHMARK(BM_ScriptCompile10kLines)->Unit(benchmark::kMillisecond);

}  // namespace
