// The script library's class bindings at scale: 1,000,000 TStringList.Add calls through a
// script, 1,000,000 reads and writes of a string list's indexed Strings, and 100,000 lines
// stored in and read back from an ini section.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "platform/components/string_list.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace {

namespace sc = qv::script;

void ReportBindingsPrepare(sc::Script& s, const std::string& source) {
  sc::library::RegisterScriptLibrary();
  s.AddRTTI();
  s.Lines().SetText(qv::core::U16(source));
  if (!s.Compile()) throw std::runtime_error(qv::core::U8(s.ErrorMsg()));
}

void BM_StringListAdd1M(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var sl: TStringList; i: Integer; begin sl := TStringList.Create; for i "
                        ":= 1 to 1000000 do sl.Add('line'); sl.Free end.");
  for (auto _ : state) s.Execute();
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StringListAdd1M)->Unit(benchmark::kMillisecond);

void BM_StringListIndexed1M(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var sl: TStringList; i: Integer; t: String; begin sl := "
                        "TStringList.Create; for i := 0 to 999 do sl.Add(''); for i := 0 to "
                        "499999 do begin t := sl[i mod 1000]; sl[i mod 1000] := 'x' end; sl.Free "
                        "end.");
  for (auto _ : state) s.Execute();
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StringListIndexed1M)->Unit(benchmark::kMillisecond);

void BM_MemIniStrings100K(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var ini: TMemIniFile; sl: TStringList; i: Integer; begin ini := "
                        "TMemIniFile.Create(''); sl := TStringList.Create; for i := 1 to 100000 "
                        "do sl.Add('value'); ini.WriteTStrings('S', sl); sl.Clear; "
                        "ini.ReadTStrings('S', sl); sl.Free; ini.Free end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_MemIniStrings100K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
