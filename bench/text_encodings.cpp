// Code-page conversions of short strings (names, keys, cell texts) through the shared
// encodings, on one thread and on four at once, beside ICU's own conversion through a
// converter opened once, the least a conversion can cost.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/text/encoding.h"

namespace {

using qv::platform::text::Encoding;

const qv::core::String& ShortText() {
  static const qv::core::String text = u"Invoice total \u00E9\u20AC 2024";
  return text;
}

void BM_EncodingGetBytes(benchmark::State& state) {
  const Encoding& e = Encoding::GetEncoding(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(e.GetBytes(ShortText()));
}
BENCHMARK(BM_EncodingGetBytes)->Arg(1252)->Arg(932)->ThreadRange(1, 4)->UseRealTime();

void BM_EncodingGetStringMultiByte(benchmark::State& state) {
  const Encoding& e = Encoding::GetEncoding(932);
  const std::vector<uint8_t> bytes = e.GetBytes(u"\u3042\u3044\u3046 A 12 \u6F22\u5B57");
  for (auto _ : state) benchmark::DoNotOptimize(e.GetString(bytes));
}
BENCHMARK(BM_EncodingGetStringMultiByte)->ThreadRange(1, 4)->UseRealTime();

// The reference: one converter of the thread's own, opened once.
void BM_IcuKeptConverterFromUChars(benchmark::State& state) {
  const std::string name = state.range(0) == 932 ? "windows-932" : "windows-1252";
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(name.c_str(), &status);
  const qv::core::String& text = ShortText();
  std::vector<char> out(static_cast<size_t>(
      UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv)) + 1));
  for (auto _ : state) {
    status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()),
                                             reinterpret_cast<const UChar*>(text.data()),
                                             static_cast<int32_t>(text.size()), &status));
  }
  ucnv_close(cnv);
}
BENCHMARK(BM_IcuKeptConverterFromUChars)->Arg(1252)->Arg(932)->ThreadRange(1, 4)->UseRealTime();

}  // namespace
